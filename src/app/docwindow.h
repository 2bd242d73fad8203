#pragma once
// The document windows: the common base of the diagram, parameter,
// project, report and source windows, and the registry in which the
// application finds them for its window-wide commands (save all, save or
// close all sources, store all placements, refresh all captions when the
// working directory changes).
#include <QLabel>
#include <string>
#include <vector>

#include "app/selfsizing.h"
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

// The window of a diagram until the diagram window itself is part of the
// program: it shows the diagram's name, saves and opens diagram files, and
// asks to save a changed diagram before it is replaced or closed.
class TDiagramStandInWindow : public TDocumentWindow {
 public:
  // With a view, the frame shows the diagram window and cannot be closed
  // (New and Open reuse it); without one it shows the diagram's name.
  explicit TDiagramStandInWindow(TTimingDiagram& diagram, QWidget* view = nullptr);

  void WndSave() override;
  void WndSaveAs() override;
  void UpdateCaption() override;
  bool CanClose() override;

  // The save question: IDYES (saved, or nothing to save), IDNO or IDCANCEL.
  int SaveSessionCheck();
  // Replaces the diagram by the file; false when it could not be read (the
  // diagram stays as it was).
  bool OpenFile(const std::string& path);
  void CmFileNew();
  void CmFileOpen();
  // The name the diagram is shown and saved under ("" while untitled).
  std::string FileName() const;
  std::string Title() const;
  // The document goes before the window at shutdown; from then on the
  // window shows nothing more of it.
  void DetachDiagram() { fDiagram = nullptr; }

  // A picture another program asked for: written once, at the next save.
  // A later request replaces one that is still pending.
  void SetPendingImage(const std::string& file, const std::string& kind);
  const std::string& PendingImageFile() const { return fPendingImageFile; }
  const std::string& PendingImageKind() const { return fPendingImageKind; }
  // Writes the pending picture of the saved diagram and forgets the request;
  // false (with the reason shown) when it could not be written.
  bool SaveImageFileIfNecessary();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool SaveTo(const std::string& path);
  TTimingDiagram* fDiagram;
  QLabel* fName;
  std::string fUntitled;
  std::string fPendingImageFile;
  std::string fPendingImageKind;
};
