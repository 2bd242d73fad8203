#pragma once
// What the importers need of the windows above them.
//
// The importers and the signal loaders run headless; the program's shell
// installs a host that opens the import waveform dialog, repaints the
// diagram after rows were loaded and shows status texts.  The default host
// opens nothing (a test or a tool chooses the signals itself), repaints
// nothing and passes status texts to the reader's host.
#include <functional>

class TSignalLoader;

class IImportHost {
 public:
  IImportHost() = default;
  virtual ~IImportHost();
  IImportHost(const IImportHost&) = delete;
  IImportHost& operator=(const IImportHost&) = delete;

  // The first step of a two-step import has filled the loader's tree and
  // the filter file is not in use: the user chooses (the dialog takes the
  // loader and frees it on OK or Cancel).  The default leaves the loader in
  // gSignalLoader for its caller.
  virtual void OpenImportDialog(TSignalLoader* loader) { (void)loader; }
  // The diagram on screen was replaced by the file whose import dialog has
  // just opened: putBack shows it again as it was, should the import be
  // given up before any of the file came in.  The default drops it.
  virtual void KeepReplacedDiagram(std::function<void()> putBack) { (void)putBack; }
  // A new import begins: an import dialog still open on an earlier loader
  // is cancelled (which frees that loader).
  virtual void CancelOpenImport() {}
  // Rows were appended without growing the scroll range: the drawing window
  // sets its vertical range for the row count and the diagram repaints.
  virtual void RowsLoaded() {}
  // A short text in the status bar.
  virtual void ShowStatusText(const char* text);
  // A long read has come so far (its line and the rows it loads): the
  // status bar shows it and the windows repaint, all without leaving the
  // import.  The default passes it to the reader's host's read message.
  virtual void ShowReadProgress(const char* fileName, long line, int rows);
  // Whether the user has asked to stop the read in progress (from the
  // progress it shows): the reader then stops at once and the import
  // leaves the diagram as it was.  Asked after each ShowReadProgress; the
  // default never stops.
  virtual bool StopRequested() { return false; }
  // The import is over: the status bar's normal text again, and the
  // progress gone (a stop asked for now counts for no later import).
  virtual void RestoreStatus();
  // The rows an import loaded span from..to (base time units): the drawing
  // window shows that span.  The default shows nothing.
  virtual void ZoomToData(double from, double to) { (void)from, (void)to; }
};

// The host in force (never null: the default one until another is set).
IImportHost& GetImportHost();
// Installs a host (null: the default again) and answers the previous one
// (null when that was the default).  The host must outlive its installation.
IImportHost* SetImportHost(IImportHost* host);
