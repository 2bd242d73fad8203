#pragma once
// What the source editors need of the project, the simulator and the
// shell, which sit beside or above them: one interface, installed by the
// program, with a stand-in that keeps breakpoints in memory, has no
// simulation and makes no frames (an editor then is a window of its own).
#include <QString>
#include <string>
#include <vector>

class QWidget;
class TSourceEdit;
class TTerControl;

// The file filter of the source file dialogs.
extern const QString kHdlFileFilter;

struct TSourceBreakPoint {
  std::string file;  // canonical path
  long line = 0;     // from 1
  bool enabled = true;
};

class ISourceHost {
 public:
  virtual ~ISourceHost() = default;

  // --- the open project's breakpoints (lines from 1); without a project
  // they are kept here for the run
  virtual std::vector<TSourceBreakPoint> BreakPointsOf(const std::string& file);
  // Null when the line has none.
  virtual const TSourceBreakPoint* GetBreakPoint(const std::string& file, long line);
  virtual void AddBreakPoint(const std::string& file, long line, bool enabled);
  virtual void DeleteBreakPoint(const std::string& file, long line);
  virtual void SetBreakPointLine(const std::string& file, long line, long newLine);
  // The report window refills its Breakpoints tab.
  virtual void UpdateBreakPoints() {}

  // --- the simulation
  // The file and line (from 1) at which the simulation stands; false when
  // there is none.
  virtual bool GetCurrentLine(std::string& file, long& line) { (void)file, (void)line; return false; }
  // Stopped at a break: the tooltip text for a name under the mouse
  // ("name = 'b0101"), empty when it names no variable.
  virtual std::string VariableTooltip(const std::string& word) { (void)word; return {}; }
  // The full path of an include file named by the word, empty when none.
  virtual std::string IncludeFileFullPath(const std::string& word) { (void)word; return {}; }

  // --- the project
  virtual bool IsInProject(const std::string& file);
  virtual void SetModifiedSinceLastHalfSimulation() {}
  virtual void AddFileToProject(const std::string& file) { (void)file; }
  virtual void RenameFileInProject(const std::string& oldFile, const std::string& newFile) {
    (void)oldFile, (void)newFile;
  }

  // --- the shell and the report window
  // The frame that shows an editor (an MDI child of the main window); null:
  // the editor is a window of its own.
  virtual QWidget* CreateFrame(TSourceEdit& editor) { (void)editor; return nullptr; }
  virtual void FindInFiles() {}
  virtual void AimFindInFiles(TTerControl* control) { (void)control; }
  virtual void InsertDiagramCalls() {}
  virtual void HandleCWDChange() {}
  // Report tabs that show the file reload it.
  virtual void UpdateReportFile(const std::string& file) { (void)file; }
  // The report window's text tabs besides its own ones; closing the project
  // closes them.
  virtual int UserTextTabCount() { return 0; }
  virtual void CloseAllUserCreatedTextTabs() {}
  virtual void ClearLogFile() {}

 private:
  std::vector<TSourceBreakPoint> fBreakPoints;
  TSourceBreakPoint fFound;
};

ISourceHost& GetSourceHost();
// Installs the program's host (null: the stand-in).
void SetSourceHost(ISourceHost* host);

// A path as captions show it: relative to the working directory when it
// lies below it.
std::string DisplayName(const std::string& path);
// The canonical form of a path (absolute, "." and ".." resolved, links
// followed when the file exists).
std::string CanonicalPath(const std::string& path);
