#pragma once
// What the report window needs of the subsystems above it (source editors,
// the project's breakpoints, the simulator, the diagram's comparison, the
// shell's dialogs).  The program installs a host; the default one answers
// as a program without those parts would: no project, no breakpoints, no
// differences, and no editor to open a line in.
#include <string>
#include <vector>

class QWidget;

// One compiler or run-time message of the simulator, as the Errors tab
// lists it.
struct TReportError {
  bool warning = false;
  std::string file;  // full path; empty when the message has no file
  long line = 0;
  std::string text;
};

// The line of a message about a statement typed into the simulation
// console, which has no file.
constexpr long kConsoleLine = -1;

// One breakpoint of the open project, in the project's list order.
struct TReportBreakPoint {
  bool isTime = false;  // else a source-line breakpoint
  std::string file;     // canonical path (source line)
  long line = 0;        // counted from 1 (source line)
  double time = -1.0;   // base time units (time)
  bool enabled = true;
};

// One row of the Differences tab.
struct TReportDifference {
  std::string signal;
  double start = 0;  // base time units
  double end = 0;
  std::string referenceState;
  std::string compareState;
};

class IReportHost {
 public:
  virtual ~IReportHost() = default;

  // The files of the fixed text tabs.
  virtual std::string GetSimLogFile();
  virtual std::string GetPerlLogFile();
  // The simulation model of the current diagram; empty when there is none.
  virtual std::string GetSimFile();

  // Opens the file in a source editor at the line (counted from 1).
  virtual void ZoomTo(const std::string& path, long line);
  // A source editor that shows the file redraws its breakpoint marks.
  virtual void RedrawSource(const std::string& path, bool recalc);
  // The open source editors take the file again from disk, except the
  // report tab that just wrote it.
  virtual void SourceFileChanged(const std::string& path);

  // The breakpoints of the current project.  create: make an empty project
  // when none is open; false when there is none.
  virtual bool HaveProject(bool create);
  virtual std::vector<TReportBreakPoint> GetBreakPoints();
  // index: position in GetBreakPoints().
  virtual void SetBreakPointEnabled(int index, bool enabled);
  virtual void DeleteBreakPoint(int index);
  virtual void AddBreakPoint(const TReportBreakPoint& bp);
  virtual void ChangeBreakPoint(int index, const TReportBreakPoint& bp);
  // Whether the file (or the diagram it was generated from) is in the
  // project; adding it refreshes the project window.
  virtual bool IsFileInProject(const std::string& path);
  virtual void AddFileToProject(const std::string& path);
  // A saved report tab's file is a project source: the project must build
  // again.
  virtual void ProjectSourceSaved(const std::string& path);

  // The diagram's comparison, recomputed; and going to the n-th difference
  // (false when that row leads nowhere any more).
  virtual std::vector<TReportDifference> RebuildDifferences();
  virtual bool GotoDifference(int row);
  virtual bool DifferenceExists(int row);

  // The shell's dialogs: find in files, Report Open, Save Report Tab As,
  // and the text find dialog over a text control.
  virtual void CreateFindInFilesDialog();
  virtual void PointFindInFilesDialog(QWidget* control);
  virtual void ReportOpen();
  virtual void ReportSaveAs();
  virtual void MakeSearchDialog(QWidget* control);
  // Dropped files go to the main window.
  virtual void DropFiles(const std::vector<std::string>& files);
};

IReportHost& GetReportHost();
// Installs a host (null: the default) and returns the previous one.
IReportHost* SetReportHost(IReportHost* host);
