#pragma once
// The project window: the open simulation project as a tree with four
// columns (hierarchy, direction, type, state), filled from a depth-first
// walk of the project's design root.  The file view lists the project's
// files with the modules each defines; the hierarchy view lists the
// compiled design's modules with their ports, signals and instances.
//
// The window owns its project and carries the project commands (new, open,
// save, add and remove files), watching and the in-place edit of values.
#include <QImage>
#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <string>

#include "core/mystring.h"
#include "platform/docview.h"
#include "project/projectfile.h"
#include "simulator/treewalk.h"

class TSimulationProject;
class TSFileName;
class TSftTree;
class TProjectView;
class TProjectEdit;

inline constexpr const char* PROJECT_EXTENSION = ".hpj";
extern const char* const PROJ_FILE_FILTER;

class TProjectWindow : public QWidget {
  Q_OBJECT
 public:
  // A new empty project of that file name and language.
  TProjectWindow(TSFileName* file, const TMyString& language, QWidget* parent = nullptr);
  // A project the project file reader built.
  explicit TProjectWindow(TSimulationProject* project, QWidget* parent = nullptr);
  ~TProjectWindow() override;

  TSimulationProject* GetProject() const { return fProject; }
  TSftTree* GetTree() const { return fTree; }

  // --- rows
  void Refresh();
  bool GetRebuildTreeFlag() const { return fRebuild; }
  void SetRebuildTreeFlag(bool on) { fRebuild = on; }
  void RefreshTreeControl(TReadTreeTraveler& walk, bool collapse);
  void UpdateTreeControl(TReadTreeTraveler& walk, bool unused);
  void GetTreeControlIndex(int row, CallStackItem& out);
  void ToggleTreeControlView();
  void ToggleTreeControlViewWithUpdate();
  void ToggleHiddenItemsWithUpdate();
  void SetStartingPoint();
  void ResetStartingPoint();
  int GetStartingPointOffset() const { return fOffset; }
  void SetSelectedItem(int row) { fSelected = row; }
  int GetSelectedItem() const { return fSelected; }
  void UpdateFocus(int row);
  void SetCallStackRef(const CallStackItem& cursor);
  void SetCallStackRef(TTreeSuperModule* root);
  void MarchThruTreeAndSetMyBitmaps();
  // Each row's picture from its node, in one walk of the tree.
  void SetEveryRowsBitmap();
  void SetMyBitmaps(int row, CallStackItem& node);
  int GetMyBitmapKind(int row) const;
  const QImage& GetMyBitmaps(int kind) const { return fBitmaps[kind]; }
  void HandleLibraryToggle();
  void ExpandItemWithUpdate();
  void ExpandAtGivenString(const char* path);
  void EvLButtonDoubleClick();
  void EvLButtonExpandCollapse();
  void EvRButtonDown();
  int EvVKeyToItem(int key);

  // --- project commands (the class functions act on the current view)
  static bool SaveSessionCheck();
  static TProjectView* NewProject(const char* file, const TMyString& language, const TMyString& dir, bool unused);
  static TProjectView* NewProject(TSimulationProject* project, bool check);
  static TProjectView* OpenProject(const char* name);
  static void LoadFile(const char* path);
  static bool UpdateProjectIfNeccessary(bool unused);
  int WndSave();
  int WndSaveAs();
  int WndSaveNewProject();
  void AddFilesWithUpdate(int filterIndex);
  int AddFiles(int filterIndex);
  void AddFilesToProjectWithUpdate(const char* path);
  void RemoveFileWithUpdate();
  bool RemoveFile(int row);
  void RenameFileInProjectWithUpdate(const char* oldName, const char* newName);
  void SetModifiedSinceLastHalfSimulation(bool on) { fModifiedSinceSim = on; }
  bool IsModified() const { return fModifiedSinceSim; }
  void SetSimProject(TSimulationProject* project);
  void ClearProject(TSimulationProject* project);
  // The desktop file's record of this window and the source editors.
  TDesktopLayout MakeDesktopLayout();
  void ApplyDesktopLayout(const TDesktopLayout& layout);
  void UpdateCaption();

  // --- watching and editing values
  void WatchCurrentSignal(ITreeScope* node);
  void WatchCurrentList(TCastTreeList<TTreeConnectionInst*, ITreeScope*>* list);
  void WatchCurrentList(TCastTreeList<TTreeComponentInst*, ITreeScope*>* list);
  void WatchCurrentListWithRecurse(TCastTreeList<TTreeComponentInst*, ITreeScope*>* list);
  void WatchCurrentModule(TTreeComponentInst* instance);
  void WatchCurrentModuleWithRecurse(TTreeComponentInst* instance);
  void WatchCurrentModuleWithRecurse(TTreeSuperModule* root);
  void GetInstancesAndWatchThem(bool recurse);
  void StartEditValue(int row, int column);
  void EvValidateEditValue();
  void EvQuitEditValue();
  TProjectEdit* GetEdit() const { return fEdit; }

  static bool ValidFileName;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Init();
  void OnNotify(int id, int code, int row);
  void RebuildFromWalk();
  bool FileViewShown() const;

  TSimulationProject* fProject = nullptr;
  bool fModifiedSinceSim = false;
  int fOffset = 0;
  int fSelected = 0;
  CallStackItem fCursor;
  TSftTree* fTree = nullptr;
  QImage fBitmaps[8];
  int fEditRow = -1, fEditColumn = -1;
  TProjectEdit* fEdit = nullptr;
  bool fRebuild = true;
  // Walks start from here while a starting point is set.
  std::unique_ptr<TReadTreeTraveler> fStartWalk;
};

// The project window in its role of document view.
class TProjectView : public kv::TView {
 public:
  TProjectView(kv::TDocument& doc, TProjectWindow* window) : kv::TView(doc), fWindow(window) {}
  ~TProjectView() override;
  const char* GetViewName() override { return "TProjectView"; }
  TProjectWindow* GetWindow() const { return fWindow; }
  // The window is going away by itself (its frame closed).
  void ForgetWindow() { fWindow = nullptr; }

 private:
  TProjectWindow* fWindow;
};

// The current project view; with create, an untitled project is made when
// none is open.
TProjectView* GetCurrentProjectView(bool create);
void SetCurrentProjectView(TProjectView* view);
// Closes the project view and its window (the program's end, tests).
void DestroyProjectView();
// Refresh of the current project window, when there is one.
void RefreshProject();

// The single-line edit of a State cell: Return commits, Return and Tab
// insert no character.
class TProjectEdit : public QLineEdit {
  Q_OBJECT
 public:
  TProjectEdit(TProjectWindow* owner, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TProjectWindow* fOwner;
};

// The value record of a typed value text (format codes of the engine's
// value setter); width sizes the vector form.
struct TProjectEditValue;
TProjectEditValue ParseEditValue(const std::string& text, int width);
