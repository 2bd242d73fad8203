#pragma once
// What the native reader needs of the windows, the options and the active
// diagram's rows.
//
// The reader runs in the program, in tests and in command-line tools, and it
// lies below the row model, the windows and the status bar that it reports
// to.  It reaches all of them through this interface.  The document layer
// installs a host that works on the active diagram's rows
// (document/docfileparsehost.h), and the program one that also forwards to
// its windows; until then the default host below stands in: it keeps what a
// test wants to look at and does nothing else.
#include <string>

class TFileParse;

class IFileParseHost {
 public:
  IFileParseHost() = default;
  virtual ~IFileParseHost();
  IFileParseHost(const IFileParseHost&) = delete;
  IFileParseHost& operator=(const IFileParseHost&) = delete;

  // --- Status bar and cursor ---------------------------------------------
  // "Reading File " + name + ": Line " + lines + ", Signal " + rows +
  // ", Parameter " + parameters.
  virtual void ShowFileReadMessage(const char* name, int lines, int rows, int parms) {
    (void)name, (void)lines, (void)rows, (void)parms;
  }
  // The status bar's normal text again.
  virtual void RestoreStatusBar() {}
  // A short message in the status bar (the document layer's commands
  // report through here too).
  virtual void ShowStatusText(const char* text) { (void)text; }
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  // The active diagram's window and its parameter window repaint at once
  // (after an error message covered them).
  virtual void RepaintAfterError() {}

  // --- Options --------------------------------------------------------------
  virtual bool UsesFilterFile() { return fUsesFilterFile; }          // "Uses Filter File"
  virtual bool GetStyleFromProject() { return fStyleFromProject; }   // "Get Style From Project"
  virtual int GetBaseTimeUnit() { return fBaseTimeUnit; }
  virtual int GetDisplayTimeUnit() { return fDisplayTimeUnit; }
  // The options take the selected rows from their list of positions.
  virtual void SetSelectedSigsFromList() {}

  // --- The active diagram -------------------------------------------------
  // Number of rows of the active diagram.
  virtual int GetScrSignalCount() { return fRowCount; }
  // Every row of the active diagram, in row order, finishes itself after a
  // read (ProcessSignal: a bus binds its members and evaluates, a clock
  // resolves its reference clock).
  virtual void ProcessSignals(TFileParse& reader) { (void)reader; }
  // The list of duplicate signal names collected while merging is emptied.
  virtual void FlushDupSigList() {}
  // Every row that carries a spacer's file name ("$$SPACER_" and digits)
  // becomes a spacer again: its name is emptied.
  virtual void ClearSpacerNames() {}
  // The rows follow the order of the signal filter file.
  virtual void ReorderAccordingToFilter() {}
  // The shared pens of the rows are made anew; the diagram style works out
  // its slant in pixels from its angle.
  virtual void InitSignalPens() {}
  virtual void SetPixelSlantFromAngle() {}

  // --- Drawing window ---------------------------------------------------------
  // The drawing window's time-axis compression list is emptied.
  virtual void DeleteCompressionList() {}
  // The three scroll values of a PROJECT block go back where they came
  // from: the diagram window's scroll position, then the drawing window's
  // time mapping.
  virtual void ApplyScrollPos(double a, double b, double c) { (void)a, (void)b, (void)c; }
  // The drawing window shows this range of time (base units).
  virtual void ApplyZoomRange(double from, double to) { (void)from, (void)to; }

  // --- Clipboard --------------------------------------------------------------
  // The clipboard's text; false when there is none or it cannot be opened.
  virtual bool GetClipboardText(std::string& text) {
    text = fClipboard;
    return fHasClipboardText;
  }

  // What the default host answers (tests set them).
  bool fUsesFilterFile = false;
  bool fStyleFromProject = true;
  int fBaseTimeUnit = 1;     // ps
  int fDisplayTimeUnit = 2;  // ns
  int fRowCount = 0;
  bool fHasClipboardText = false;
  std::string fClipboard;
};

// The host the reader uses; the built-in default until one is installed.
IFileParseHost& GetFileParseHost();
// Installs a host (null: back to the default) and returns the previous one
// (null when that was the default).  The host must outlive its installation.
IFileParseHost* SetFileParseHost(IFileParseHost* host);
