#pragma once
// The report window: one window with a tab strip along its bottom edge, in
// which the program shows its text output.  The fixed tabs are the
// simulation log, the script log, the Breakpoints, Errors, Differences and
// Grep lists and the simulation model; any text file can be opened as a
// further tab.  The window lives from start-up to the end of the program;
// the shell wraps it in a document window that a close request only
// minimizes.
#include <QTabBar>
#include <QWidget>
#include <functional>
#include <list>
#include <string>

#include "editor/reporthost.h"
#include "options/fixtime.h"

class QMenu;
class TReportWindow;
class TEditTab;
class TBreakTab;
class TErrorTab;
class TDiffTab;
class TGrepTab;

// The caption the window shows before the tab's own part.
extern const char* const REPORT_WINDOW_TITLE;

// A tab of the report window.  The tab's widget is Window(): the text
// control of a text tab, the list's frame of a list tab.
class IReportTab {
 public:
  virtual ~IReportTab();

  virtual QWidget* Window() = 0;
  virtual bool Save() = 0;
  virtual void SaveAs(const std::string& path) = 0;
  virtual void Print() = 0;
  virtual bool IsPrintable() const = 0;
  virtual bool IsClosable() const = 0;
  virtual bool IsSavable() const = 0;
  virtual bool IsTextTab() const = 0;
  virtual void SetBkColor(unsigned long colour) = 0;
  virtual void SetFgColor(unsigned long colour) = 0;
  virtual void UpdateCaption(const char* text) = 0;
  virtual void ColorHighlightSyntax() {}

  bool IsModified() const { return Modified; }
  void SetModified(bool modified) { Modified = modified; }
  const char* GetCaption() const { return Caption.c_str(); }
  // The full path of the file shown, empty for a list tab.
  const std::string& GetFileName() const { return FileName; }
  // A new file retitles the tab in the window's strip.
  void SetFileName(const std::string& path);

  int TabIndex = 0;
  bool Reloadable = false;
  bool AcceptsLines = true;

 protected:
  explicit IReportTab(TReportWindow* window) : fWindow(window) {}
  TReportWindow* fWindow;
  std::string FileName;
  std::string Caption;
  bool Modified = false;
};

// The tab strip: keys it gets also reach the selected tab.
class TKeyPassTabManager : public QTabBar {
 public:
  explicit TKeyPassTabManager(TReportWindow* parent);
  void EvKeyDown(QKeyEvent* e);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TReportWindow* fWindow;
};

class TReportWindow : public QWidget {
 public:
  // The height of the tab strip; the tabs take the rest of the window.
  static constexpr int kStripHeight = 25;

  explicit TReportWindow(QWidget* parent = nullptr);
  ~TReportWindow() override;
  // Opens the two logs, adds the list tabs and the simulation model, and
  // selects the simulation log.
  void SetupWindow();

  // --- files in tabs (flags: reload, closable, select, savable)
  bool OpenFile(const std::string& path, bool reload, bool closable, bool select, bool savable);
  bool OpenFileNoDup(const std::string& path, bool reload, bool closable, bool select, bool savable);
  bool OpenFile(const std::string& path) { return OpenFile(path, true, true, true, true); }
  bool OpenFileNoDup(const std::string& path) { return OpenFileNoDup(path, true, true, true, true); }
  void UpdateFile(IReportTab* tab, const std::string& path);
  // Reloads the first tab that shows the file, other than except.
  void UpdateFile(const std::string& path, const IReportTab* except);

  // --- selection and closing
  bool SelectTab(IReportTab* tab);
  bool SelectTab(int position);
  bool SelectTab(const std::string& path);
  bool Close();
  bool Close(IReportTab* tab);
  bool CloseFile(const std::string& path);
  bool CloseAll();
  bool RawClose(IReportTab* tab);
  IReportTab* GetTabPointerByFileName(const std::string& path) const;
  const std::list<IReportTab*>& GetTabWindows() const { return TabWindows; }
  int NumberOfTabs() const { return TabWindows.empty() ? 0 : TabWindows.back()->TabIndex + 1; }
  void ResetIndexes();
  IReportTab* GetCurrentTab() const { return CurrentTab; }

  // --- the selected tab
  void WndSave();
  void WndSaveAs();
  void SaveAs(const std::string& path);
  void Print();
  bool SaveAnyModifiedFiles();

  // --- lines and clearing
  void WriteLine(IReportTab* tab, const char* text);
  void WriteLine(const std::string& path, const char* text);
  bool ClearFile(const std::string& path);

  // --- the list tabs
  void UpdateBreakPoints();
  bool UpdateDifferences();
  void ClearDifferences();
  void ErrorListCleared();
  void ErrorAdded(const TReportError& error);
  void BringErrorTabToFront();
  void BringPerlLogTabToFront();

  void SetBackground(unsigned long colour);
  void UpdateCaption();
  void UpdateTabTitle(IReportTab* tab);
  void MakeSearchDialog();
  long CreateSearchDialog(QWidget* control);

  // A text tab's text changed through a key or command of the user.
  void TextChanged(IReportTab* tab);

  // The caption the window's frame shows.
  const std::string& WindowCaption() const { return fCaption; }
  // The frame that shows the caption and takes the minimize.
  void SetCaptionSink(std::function<void(const std::string&)> sink) { fCaptionSink = std::move(sink); }
  // Shows the frame when the window has something to show.
  void SetShowSink(std::function<void()> sink) { fShowSink = std::move(sink); }

  // --- the user's side: layout, keys, wheel, context menu
  void EvSize();
  void EvKeyDown(QKeyEvent* e);
  int EvOnMouseWheel(int delta);
  void EvActivate();
  // The context menu over the tab's window; null for the list tabs that
  // show their own.  Items carry their index as data.
  QMenu* BuildContextMenu(IReportTab* tab, QWidget* under);
  void ContextMenuChoice(IReportTab* tab, int index);
  void EvContextMenu(QWidget* window, const QPoint& global);

  TKeyPassTabManager* TabManager = nullptr;
  IReportTab* SimLogTab = nullptr;
  IReportTab* PerlLogTab = nullptr;
  TErrorTab* ErrorTab = nullptr;
  TBreakTab* BreakTab = nullptr;
  TDiffTab* DiffTab = nullptr;
  TGrepTab* GrepTab = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void AddListTab(IReportTab* tab, const char* label, bool acceptsLines);
  // A fixed tab that leaves the window is forgotten, so nothing reaches it
  // afterwards.
  void Forget(IReportTab* tab);
  void SetWindowCaption(const std::string& text);

  std::list<IReportTab*> TabWindows;
  IReportTab* CurrentTab = nullptr;
  std::string fCaption;
  std::function<void(const std::string&)> fCaptionSink;
  std::function<void()> fShowSink;
  bool fSetUp = false;
};

// The one report window (null until the shell makes it).
TReportWindow* GetReportWnd();
void SetReportWnd(TReportWindow* window);
void CloseReportTab(const std::string& path);
void CloseAllUserCreatedTextTabs();
// Empties the simulation log file and selects its tab (whose text stays).
void ClearLogFile();
// The report window's background and the time units its tabs show and read.
unsigned long ReportBackground();
TUnit ReportDisplayUnit();
TUnit ReportBaseUnit();
// A path as the tab captions show it: relative to the working directory
// when it lies below it, else whole.
std::string ReportDisplayName(const std::string& path);
// The name with extension, without the folder.
std::string ReportBaseName(const std::string& path);
// The canonical form used to compare files ("" stays "").
std::string ReportCanonical(const std::string& path);
