#pragma once
// The document windows: the common base of the diagram, parameter,
// project, report and source windows, and the registry in which the
// application finds them for its window-wide commands (save all, save or
// close all sources, store all placements, refresh all captions when the
// working directory changes).
#include <string>
#include <vector>

#include "app/controls/selfsizing.h"
#include "platform/docview.h"

class TTimingDiagram;

class TDocumentWindow : public TSelfSizingMDIChild, public kv::ISelfSizingMDIChild {
 public:
  // The window enters the registry; the working directory of this moment
  // becomes the one the captions were made for.
  explicit TDocumentWindow(const char* title);
  ~TDocumentWindow() override;

  virtual void WndSave() = 0;
  virtual void WndSaveAs() = 0;
  void UpdateCaption() override {}
  // Source windows: asks to save, then closes; true when it closed.
  virtual bool WndClose();
  // Source windows: whether the text has unsaved changes.
  virtual bool IsTextModified() const { return false; }
  // Source windows: whether the window has a file name (untitled ones have none).
  virtual bool HasFileName() const { return true; }
  // Source windows: an edit command of their text (cut 628, copy 629, paste
  // 630, undo 638, redo 747); false when the window has none.
  virtual bool TextCommand(int command) { (void)command; return false; }
  // Source windows: whether their text has an undo (redo) step.
  virtual bool TextUndoEnabled(bool undo) const { (void)undo; return false; }

  bool IsSourceWindow = false;

  static const std::vector<TDocumentWindow*>& Children() { return sChildren; }
  static void WndSaveAll();
  static void WndSaveAllWindowPositions();
  static void WndReadAddWndSizeFromINI();
  static void WndSaveAllSource();
  static bool IsModified();
  static void SaveModified();
  static void WndCloseAll();
  static void UpdateAllCaptions();
  static void setCWDForUpdates(const std::string& dir) { sCWDForUpdates = dir; }
  static std::string getCWDForUpdates() { return sCWDForUpdates; }

 private:
  static std::vector<TDocumentWindow*> sChildren;
  static std::string sCWDForUpdates;
};

// Refreshes every caption when the working directory is not the one the
// captions were made for (always, with force).
void HandleCWDChange(bool force);
// The current working directory ("" when it cannot be read).
std::string CurrentDir();
// A path as captions show it: relative to the working directory when it
// lies below it, else whole.
std::string DisplayFileName(const std::string& path);

// The frame of a diagram window.  It lives as long as the program: a close
// request only restores it, and New and Open reuse its diagram window.  Its
// caption is "Diagram - " and the diagram's name, with "*" while the
// diagram has unsaved changes.
class TDgmView;
class TDgmMDIChild : public TDocumentWindow {
 public:
  TDgmMDIChild(TTimingDiagram& diagram, TDgmView& view);
  ~TDgmMDIChild() override;

  // Save and Save As of the diagram window.
  void WndSave() override;
  void WndSaveAs() override;
  void UpdateCaption() override;
  bool CanClose() override;

  TDgmView* View() const { return fView; }
  // What the shell's commands and other programs' requests ask of the
  // diagram window.
  int SaveSessionCheck();
  bool OpenFile(const std::string& path);
  // The same after the question about unsaved changes.
  bool OpenFileAfterAsking(const std::string& path, bool* cancelled = nullptr);
  // Writes the open diagram through the export filter of that 1-based index.
  bool ConvertFile(int filterIndex);
  std::string ConvertedFileName(int filterIndex) const;
  void CmFileNew();
  void CmFileOpen();
  // The diagram's file name (the untitled name until it has a file).
  std::string FileName() const;
  // The document goes before the window at shutdown; from then on the
  // frame shows nothing more of it.
  void DetachDiagram() { fDiagram = nullptr; }

  // A picture another program asked for: written once, at the next save.
  // A later request replaces one that is still pending.
  void SetPendingImage(const std::string& file, const std::string& kind);
  std::string PendingImageFile() const;
  std::string PendingImageKind() const;
  // A path that a picture request may name (TDgmWindow::MayWriteImageFile).
  bool MayWriteImageFile(const std::string& path) const;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  TTimingDiagram* fDiagram;
  TDgmView* fView;
};
