#pragma once
// How the windows of this library (the report window and its tabs) and the
// libraries below the editors reach the open source editors: through one
// interface that the editor windows install when the program starts.
// Until then every call does nothing, so headless users need no editors.
#include <string>

class TTerControl;

class ISourceEditors {
 public:
  virtual ~ISourceEditors() = default;
  // Opens the file in an editor (or brings its editor to the front) and
  // marks the line counted from 1 (0: no line); exec marks where the
  // simulation stands rather than a jump.
  virtual void ZoomTo(const std::string& path, long line, bool exec) { (void)path, (void)line, (void)exec; }
  // Points the shared find dialog at a text control and shows it.
  virtual void ShowSearchDialog(TTerControl* control) { (void)control; }
  // Aims the find dialog at a control when the dialog exists (a window that
  // became active); no dialog is made.
  virtual void AimSearchDialog(TTerControl* control) { (void)control; }
  // Redraws every editor's breakpoint bar (breakpoints changed).
  virtual void UpdateAllDisplays() {}
  // An editor showing the file reloads it (another part rewrote it).
  virtual void FileUpdated(const std::string& path) { (void)path; }
  // Removes the current-line mark of the simulation.
  virtual void ZoomOff() {}
};

ISourceEditors& GetSourceEditors();
// Installs the editors' implementation (null: the do-nothing one).
void SetSourceEditors(ISourceEditors* editors);

// Opens a file at a line (1-based; 0 for none) in a source editor: what the
// Errors, Breakpoints and Grep tabs call.
inline void OpenSourceAtLine(const std::string& path, long line) { GetSourceEditors().ZoomTo(path, line, false); }
