/*
 * Runs the report window: a strip of tabs along the bottom and one tab widget above it, of which
 * SelectTab shows one and hides the rest. TabWindows is the ordered list of tabs, and each tab's
 * TabIndex must equal its place both there and in the strip, so code that adds or removes a tab
 * changes all three together. SetupWindow has to run once after construction, since it puts the
 * list tabs into TabWindows and opens the logs. Files are matched to tabs by canonical path. Most
 * requests from outside go to CurrentTab or to a remembered tab such as ErrorTab, and these
 * pointers are null once that tab is closed.
 */
#include "editor/reportwnd.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <QDir>
#include <algorithm>
#include <memory>
#include <fstream>

#include "editor/reportbreakdlg.h"
#include "editor/reporttabs.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "platform/qt/sfttree.h"

const char* const REPORT_WINDOW_TITLE = "Report";

namespace {

TReportWindow* gReportWindow = nullptr;

}  // namespace

// The stored colour, or white while there are no options yet. The unit functions below have the
// same kind of fallback, to the current units.
unsigned long ReportBackground() {
  const TOptions* options = GetOptions();
  return options ? options->ReportWndBackColor : RGB(255, 255, 255);
}

TUnit ReportDisplayUnit() {
  const TOptions* options = GetOptions();
  return options ? options->GetDisplayTimeUnit() : CurrentDisplayTimeUnit();
}

TUnit ReportBaseUnit() {
  const TOptions* options = GetOptions();
  return options ? options->GetBaseTimeUnit() : CurrentBaseTimeUnit();
}

TReportWindow* GetReportWnd() { return gReportWindow; }
void SetReportWnd(TReportWindow* window) { gReportWindow = window; }

// Gives one spelling per file, so that two paths can be compared as strings. Qt returns an empty
// canonical path for a file that does not exist; the cleaned absolute path then stands in, so a
// log not yet written can still be matched to its tab. An empty path stays empty.
std::string ReportCanonical(const std::string& path) {
  if (path.empty()) return path;
  const QFileInfo info(QString::fromStdString(path));
  const QString canonical = info.canonicalFilePath();
  return (canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical).toStdString();
}

// What follows the last slash: "src/a.v" gives "a.v", a path without a slash is returned whole,
// and one ending in a slash gives an empty string.
std::string ReportBaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Shortens a path below the current directory to its relative part. With "/home/u/proj" as the
// directory, "/home/u/proj/a.v" becomes "a.v", but "/home/u/project/a.v" is kept, because the
// character after the prefix is 'e' and not a slash. Other paths longer than 1024 bytes keep their
// last 1024, the end that holds the file name.
std::string ReportDisplayName(const std::string& path) {
  const std::string cwd = QDir::currentPath().toStdString();
  if (!cwd.empty() && cwd != "/" && path.size() > cwd.size() + 1 && path.compare(0, cwd.size(), cwd) == 0 &&
      path[cwd.size()] == '/')
    return path.substr(cwd.size() + 1);
  return path.size() > 1024 ? path.substr(path.size() - 1024) : path;
}

// --- IReportTab ------------------------------------------------------------

IReportTab::~IReportTab() = default;

// A new name also selects the tab, because UpdateTabTitle ends in SelectTab. The early return for
// an unchanged name is what lets UpdateFile reload a tab in the background without bringing it
// forward.
void IReportTab::SetFileName(const std::string& path) {
  if (path == FileName) return;
  FileName = path;
  if (fWindow) fWindow->UpdateTabTitle(this);
}

// --- the tab strip -----------------------------------------------------------

TKeyPassTabManager::TKeyPassTabManager(TReportWindow* parent) : QTabBar(parent), fWindow(parent) {
  setObjectName("IDC_REPORT_TABS");
  setShape(QTabBar::RoundedSouth);
  setDrawBase(false);
  setExpanding(false);
  setUsesScrollButtons(true);
  setFocusPolicy(Qt::StrongFocus);
}

void TKeyPassTabManager::keyPressEvent(QKeyEvent* e) { EvKeyDown(e); }

void TKeyPassTabManager::EvKeyDown(QKeyEvent* e) {
  QTabBar::keyPressEvent(e);
  // The strip's own keys move its selection; the selected tab still sees
  // every key, as if it had the focus.
  fWindow->EvKeyDown(e);
}

// --- the window ------------------------------------------------------------

TReportWindow::TReportWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("TReportWindow");
  TabManager = new TKeyPassTabManager(this);
  // One pick of a tab selects it once.
  connect(TabManager, &QTabBar::tabBarClicked, this, [this](int index) {
    // Qt passes -1 for a click on the strip that hits no tab.
    if (index >= 0) SelectTab(index);
  });
  // The list tabs exist from here on, but they join TabWindows and the strip only in SetupWindow.
  BreakTab = new TBreakTab(this);
  ErrorTab = new TErrorTab(this);
  DiffTab = new TDiffTab(this);
  GrepTab = new TGrepTab(this);
  setAcceptDrops(true);
  resize(640, 300);
  // The first window made becomes the one GetReportWnd returns; a later one does not replace it.
  if (!gReportWindow) gReportWindow = this;
}

TReportWindow::~TReportWindow() {
  // The window owns the tabs in its list. The global pointer is cleared only if it names this
  // window, so destroying a second window leaves the first one registered.
  for (IReportTab* tab : TabWindows) delete tab;
  TabWindows.clear();
  if (gReportWindow == this) gReportWindow = nullptr;
}

void TReportWindow::AddListTab(IReportTab* tab, const char* label, bool acceptsLines) {
  TabManager->addTab(label);
  // UpdateFile passes over a tab that is not reloadable.
  tab->Reloadable = false;
  tab->AcceptsLines = acceptsLines;
  TabWindows.push_back(tab);
  // The tab is already in the list, so its index is the size less one, the same place addTab gave
  // it in the strip. It stays hidden until SelectTab shows it.
  tab->TabIndex = static_cast<int>(TabWindows.size()) - 1;
  tab->Window()->hide();
}

// Builds the fixed tabs in strip order: simulation log 0, Perl log 1, breakpoints 2, errors 3,
// differences 4, grep 5, and then the model file, if there is one, at 6.
void TReportWindow::SetupWindow() {
  IReportHost& host = GetReportHost();
  OpenFile(host.GetSimLogFile(), false, false, true, true);
  // OpenFile was asked to select the new tab, so CurrentTab is that tab. With select false this
  // would remember the wrong one.
  SimLogTab = CurrentTab;
  // A tab that is not savable is never marked modified by TextChanged, so closing a log asks no
  // question about saving.
  static_cast<TEditTab*>(SimLogTab)->Savable = false;
  OpenFile(host.GetPerlLogFile(), true, false, true, true);
  PerlLogTab = CurrentTab;
  static_cast<TEditTab*>(PerlLogTab)->Savable = false;
  AddListTab(BreakTab, "Breakpoints", false);
  InitBreakDialog();
  AddListTab(ErrorTab, "Errors", false);
  AddListTab(DiffTab, "Differences", false);
  AddListTab(GrepTab, "Grep", true);
  const std::string model = host.GetSimFile();
  if (!model.empty()) OpenFile(model, true, true, true, true);
  SelectTab(0);
  EvSize();
  // Set last, so that the OpenFile calls above do not bring the window up.
  fSetUp = true;
}

// Adds a new tab without looking for an existing one on the same file; OpenFileNoDup does that.
bool TReportWindow::OpenFile(const std::string& path, bool reload, bool closable, bool select, bool savable) {
  // The window (and the frame that shows it) comes up for a file opened
  // after start-up to be seen; the start-up's own tabs, and a tab opened
  // behind the others (the model named after a diagram just opened or
  // imported), leave it where it is.
  if (fSetUp && select) {
    show();
    if (fShowSink) fShowSink();
  }
  auto* tab = new TEditTab(this, path, reload);
  // Read before addTab, the strip's count is the index the new tab is about to get.
  tab->TabIndex = TabManager->count();
  TabWindows.push_back(tab);
  tab->Closable = closable;
  tab->Savable = savable;
  tab->SetBkColor(ReportBackground());
  const QString label = QString::fromStdString(ReportBaseName(path));
  if (select) {
    TabManager->addTab(label);
    SelectTab(tab);
  } else {
    // Behind the others: the strip keeps its current tab and sends no signal about the change, and
    // CurrentTab is not touched.
    const QSignalBlocker block(TabManager);
    const int current = TabManager->currentIndex();
    TabManager->addTab(label);
    TabManager->setCurrentIndex(current);
    tab->hide();
  }
  EvSize();
  return true;
}

// Returns true when a new tab was made and false when the file already had one. An existing
// reloadable tab is read again from disk, so edits in it that were not saved give way to the
// file's text.
bool TReportWindow::OpenFileNoDup(const std::string& path, bool reload, bool closable, bool select, bool savable) {
  IReportTab* tab = GetTabPointerByFileName(path);
  if (!tab) return OpenFile(path, reload, closable, select, savable);
  UpdateFile(tab, tab->GetFileName());
  tab->SetModified(false);
  if (select) SelectTab(tab);
  tab->UpdateCaption(nullptr);
  if (tab == CurrentTab) SetWindowCaption(tab->GetCaption());
  return false;
}

void TReportWindow::UpdateFile(IReportTab* tab, const std::string& path) {
  if (!tab || !tab->Reloadable) return;
  auto* text = dynamic_cast<TEditTab*>(tab);
  if (!text) return;
  int line = 0, column = 0;
  // The caret is kept across the reload, so that a file rewritten on disk does not send the reader
  // back to its start.
  text->GetCaret(line, column);
  tab->SetFileName(path);
  text->ReadFile(ReportCanonical(path));
  text->SetCaret(line, column);
  tab->ColorHighlightSyntax();
}

// Reloads the first tab that shows this file, passing over the given exception and the tabs
// without a file name.
void TReportWindow::UpdateFile(const std::string& path, const IReportTab* except) {
  const std::string canonical = ReportCanonical(path);
  for (IReportTab* tab : TabWindows) {
    if (tab == except || tab->GetFileName().empty()) continue;
    if (ReportCanonical(tab->GetFileName()) == canonical) {
      UpdateFile(tab, tab->GetFileName());
      return;
    }
  }
}

// The one place where CurrentTab is set to a tab. All widgets are hidden before the chosen one is
// shown, so two are never visible together, and the strip, the caption and the layout are then
// brought into line with it.
bool TReportWindow::SelectTab(IReportTab* tab) {
  if (!tab) return false;
  for (IReportTab* t : TabWindows) t->Window()->hide();
  CurrentTab = tab;
  IReportHost& host = GetReportHost();
  host.PointFindInFilesDialog(tab->Window());
  tab->Window()->show();
  {
    // The strip follows the selection here, so its own change signal is held back.
    const QSignalBlocker block(TabManager);
    TabManager->setCurrentIndex(tab->TabIndex);
  }
  tab->UpdateCaption(nullptr);
  tab->ColorHighlightSyntax();
  SetWindowCaption(tab->GetCaption());
  EvSize();
  return true;
}

bool TReportWindow::SelectTab(int position) {
  if (position < 0) return false;
  auto it = TabWindows.begin();
  // TabWindows is a linked list, so the position is reached by walking. A position past the end
  // gives false and leaves the current tab alone.
  for (int i = 0; i < position && it != TabWindows.end(); ++i) ++it;
  if (it == TabWindows.end()) return false;
  return SelectTab(*it);
}

bool TReportWindow::SelectTab(const std::string& path) {
  IReportTab* tab = GetTabPointerByFileName(path);
  return tab ? SelectTab(tab) : false;
}

// Compares canonical paths, so a relative path or a symbolic link finds the tab of the same file.
// Tabs without a file name are skipped and an empty path finds nothing; otherwise an empty name
// could match a list tab.
IReportTab* TReportWindow::GetTabPointerByFileName(const std::string& path) const {
  if (path.empty()) return nullptr;
  const std::string canonical = ReportCanonical(path);
  for (IReportTab* tab : TabWindows)
    if (!tab->GetFileName().empty() && ReportCanonical(tab->GetFileName()) == canonical) return tab;
  return nullptr;
}

// Needed after a removal, because the strip moves later tabs down: when tab 6 of 0 to 7 goes, the
// old 7 becomes 6, and a stale TabIndex would rename or remove the wrong label.
void TReportWindow::ResetIndexes() {
  int i = 0;
  for (IReportTab* tab : TabWindows) tab->TabIndex = i++;
}

// Must run before the tab is deleted. The methods that pass work on to these tabs test for null,
// so after this they do nothing.
void TReportWindow::Forget(IReportTab* tab) {
  if (tab == SimLogTab) SimLogTab = nullptr;
  if (tab == PerlLogTab) PerlLogTab = nullptr;
  if (tab == ErrorTab) ErrorTab = nullptr;
  if (tab == BreakTab) BreakTab = nullptr;
  if (tab == DiffTab) DiffTab = nullptr;
  if (tab == GrepTab) GrepTab = nullptr;
  if (tab == CurrentTab) CurrentTab = nullptr;
}

// Closes one tab without choosing a successor, which is left to the caller. It returns false only
// when the user asked to save and the write failed; the tab is then still open with its edits. A
// null tab counts as closed.
bool TReportWindow::RawClose(IReportTab* tab) {
  if (!tab) return true;
  if (tab->IsModified()) {
    const std::string name = ReportDisplayName(tab->GetFileName());
    if (kv::MessageBox("File has been modified. Save?", name, kv::MB_YESNO) == kv::IDYES) {
      auto* text = dynamic_cast<TEditTab*>(tab);
      if (text && !text->WriteFile(ReportCanonical(tab->GetFileName()))) {
        // The edits are still only in the tab: it stays open.
        kv::MessageBox("The file could not be saved; the tab stays open.", name, kv::MB_OK | kv::MB_ICONEXCLAMATION);
        return false;
      }
    }
    // The host is told after either answer, saved or discarded, but not when the save failed.
    GetReportHost().SourceFileChanged(tab->GetFileName());
  }
  {
    const QSignalBlocker block(TabManager);
    // The strip needs TabIndex, so the label goes while the tab still exists. The list entry and
    // the remembered pointers follow, then the tab itself, and last the remaining tabs are
    // renumbered.
    TabManager->removeTab(tab->TabIndex);
    TabManager->setCurrentIndex(0);
  }
  TabWindows.remove(tab);
  Forget(tab);
  delete tab;
  ResetIndexes();
  return true;
}

bool TReportWindow::Close(IReportTab* tab) {
  if (!tab) return true;
  if (tab == CurrentTab) CurrentTab = nullptr;
  RawClose(tab);
  // The first tab in the list takes over, which is the simulation log as long as it is open.
  if (!TabWindows.empty()) SelectTab(TabWindows.front());
  return true;
}

bool TReportWindow::Close() {
  if (!CurrentTab) return false;
  return Close(CurrentTab);
}

// A path with no tab gives a null pointer, which Close answers with true: nothing is left to
// close.
bool TReportWindow::CloseFile(const std::string& path) { return Close(GetTabPointerByFileName(path)); }

bool TReportWindow::CloseAll() {
  // A tab whose edits could not be saved stays; the others still go.
  const std::list<IReportTab*> tabs = TabWindows;
  for (IReportTab* tab : tabs) RawClose(tab);
  CurrentTab = nullptr;
  ResetIndexes();
  return true;
}

void TReportWindow::WndSave() {
  if (CurrentTab) CurrentTab->Save();
}

void TReportWindow::WndSaveAs() { GetReportHost().ReportSaveAs(); }

void TReportWindow::SaveAs(const std::string& path) {
  if (CurrentTab) CurrentTab->SaveAs(path);
}

void TReportWindow::Print() {
  if (CurrentTab) CurrentTab->Print();
}

bool TReportWindow::SaveAnyModifiedFiles() {
  bool any = false;
  for (IReportTab* tab : TabWindows)
    if (tab->Save()) any = true;
  return any;
}

// Only text tabs are written to here. The grep tab is marked as accepting lines too, but the cast
// leaves it alone.
void TReportWindow::WriteLine(IReportTab* tab, const char* text) {
  if (!tab || !tab->AcceptsLines) return;
  if (auto* edit = dynamic_cast<TEditTab*>(tab)) edit->WriteLine(text);
}

// Opens a tab for the file when there is none, selected and with the window brought up once
// start-up is over. The second lookup is needed because OpenFileNoDup does not return the tab.
void TReportWindow::WriteLine(const std::string& path, const char* text) {
  IReportTab* tab = GetTabPointerByFileName(path);
  if (!tab) {
    OpenFileNoDup(path, true, true, true, true);
    tab = GetTabPointerByFileName(path);
  }
  WriteLine(tab, text);
}

bool TReportWindow::ClearFile(const std::string& path) {
  auto* text = dynamic_cast<TEditTab*>(GetTabPointerByFileName(path));
  if (!text) return false;
  text->ClearAll();
  return true;
}

void TReportWindow::FollowSimLogFile() {
  auto* text = dynamic_cast<TEditTab*>(SimLogTab);
  if (!text) return;
  const std::string log = GetReportHost().GetSimLogFile();
  // Another spelling of the same file is no change, so the tab is not reloaded for it.
  if (ReportCanonical(log) == ReportCanonical(text->GetFileName())) return;
  text->SetFileName(log);
  // ReadFile keeps the old text when it fails, which would leave the previous log's lines under
  // the new name.
  if (!text->ReadFile(ReportCanonical(log))) text->ClearAll();
  // The tab and the window name the file the log goes to now.
  text->UpdateCaption(nullptr);
  if (text == CurrentTab) SetWindowCaption(text->GetCaption());
}

void TReportWindow::UpdateBreakPoints() {
  if (BreakTab) BreakTab->UpdateBreakPoints();
}

bool TReportWindow::UpdateDifferences() { return DiffTab ? DiffTab->UpdateDifferences() : false; }

void TReportWindow::ClearDifferences() {
  if (DiffTab) DiffTab->ClearDifferences();
}

void TReportWindow::ErrorListCleared() {
  if (ErrorTab) ErrorTab->ErrorListCleared();
}

void TReportWindow::ErrorAdded(const TReportError& error) {
  if (ErrorTab) ErrorTab->ErrorAdded(error);
}

void TReportWindow::BringErrorTabToFront() {
  if (!ErrorTab) return;
  if (fShowSink) fShowSink();
  setFocus();
  // SelectTab shows the tab, so the focus is handed to it only afterwards.
  SelectTab(ErrorTab);
  ErrorTab->setFocus();
  ErrorTab->BringToFront();
}

void TReportWindow::BringPerlLogTabToFront() {
  if (!PerlLogTab) return;
  if (fShowSink) fShowSink();
  setFocus();
  SelectTab(PerlLogTab);
  PerlLogTab->Window()->setFocus();
}

// Zero means no new colour: the stored one is kept and applied to all tabs again.
void TReportWindow::SetBackground(unsigned long colour) {
  if (colour != 0)
    if (TOptions* options = GetOptions()) options->ReportWndBackColor = static_cast<COLORREF>(colour);
  for (IReportTab* tab : TabWindows) tab->SetBkColor(ReportBackground());
  if (CurrentTab) CurrentTab->Window()->update();
}

void TReportWindow::SetWindowCaption(const std::string& text) {
  fCaption = text;
  setWindowTitle(QString::fromStdString(text));
  if (fCaptionSink) fCaptionSink(text);
}

void TReportWindow::UpdateCaption() {
  if (CurrentTab) SetWindowCaption(CurrentTab->GetCaption());
}

// The label becomes the display name, relative to the current directory where possible, while
// OpenFile starts a tab with the base name alone. An index past the strip's end has no label yet,
// so nothing is done.
void TReportWindow::UpdateTabTitle(IReportTab* tab) {
  if (!tab || tab->TabIndex >= TabManager->count()) return;
  TabManager->setTabText(tab->TabIndex, QString::fromStdString(ReportDisplayName(tab->GetFileName())));
  SelectTab(tab);
}

void TReportWindow::MakeSearchDialog() {
  if (CurrentTab && CurrentTab->IsTextTab()) GetReportHost().MakeSearchDialog(CurrentTab->Window());
}

long TReportWindow::CreateSearchDialog(QWidget* control) {
  GetReportHost().MakeSearchDialog(control);
  return 0;
}

void TReportWindow::TextChanged(IReportTab* tab) {
  if (!tab) return;
  // Only the first edit marks the tab and renews the captions; later ones just have the text
  // coloured again.
  if (tab == CurrentTab && tab->IsTextTab() && tab->IsSavable() && !tab->IsModified()) {
    tab->SetModified(true);
    tab->UpdateCaption(nullptr);
    SetWindowCaption(tab->GetCaption());
  }
  tab->ColorHighlightSyntax();
}

// Gives every tab, hidden or not, the whole area above the strip, so switching needs no further
// layout. In a window lower than the strip the tabs get height 0, not a negative one.
void TReportWindow::EvSize() {
  const int w = width();
  const int h = std::max(0, height() - kStripHeight);
  for (IReportTab* tab : TabWindows) tab->Window()->setGeometry(0, 0, w, h);
  TabManager->setGeometry(0, h, w, kStripHeight);
  // Tabs are created after the strip and would otherwise be stacked over it.
  TabManager->raise();
}

void TReportWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  EvSize();
}

void TReportWindow::EvKeyDown(QKeyEvent* e) {
  // A key the tab leaves alone comes back up to the window: it goes no
  // further.
  static bool forwarding = false;
  if (!CurrentTab || forwarding) return;
  forwarding = true;
  // sendEvent returns only after the key has been handled, so the copy can live on the stack. If
  // the tab ignores it, Qt offers it to this window again, and the flag ends the round there.
  QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), static_cast<ushort>(e->count()));
  QCoreApplication::sendEvent(CurrentTab->Window(), &copy);
  forwarding = false;
}

void TReportWindow::keyPressEvent(QKeyEvent* e) { EvKeyDown(e); }

// Each event scrolls three single steps, down for a negative delta, however large the delta is;
// the return value is in notches, so -240 gives -2. A list tab is not a scroll area itself, so its
// tree is scrolled instead.
int TReportWindow::EvOnMouseWheel(int delta) {
  if (CurrentTab) {
    QAbstractScrollArea* area = qobject_cast<QAbstractScrollArea*>(CurrentTab->Window());
    if (!area) {
      if (auto* list = dynamic_cast<TListTab*>(CurrentTab)) area = list->Tree();
    }
    if (area)
      for (int i = 0; i < 3; ++i)
        area->verticalScrollBar()->triggerAction(delta < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                           : QAbstractSlider::SliderSingleStepSub);
  }
  return delta / 120;
}

void TReportWindow::wheelEvent(QWheelEvent* e) {
  EvOnMouseWheel(e->angleDelta().y());
  e->accept();
}

void TReportWindow::EvActivate() {
  if (CurrentTab) CurrentTab->Window()->setFocus();
}

void TReportWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TReportWindow::dropEvent(QDropEvent* e) {
  std::vector<std::string> files;
  // Only local files are passed on; other dropped links are left out.
  for (const QUrl& url : e->mimeData()->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  GetReportHost().DropFiles(files);
  e->acceptProposedAction();
}

// Returns null for the tabs that build menus of their own. The caller owns the result.
QMenu* TReportWindow::BuildContextMenu(IReportTab* tab, QWidget* under) {
  if (!tab || tab == BreakTab || tab == DiffTab || tab == GrepTab) return nullptr;
  auto* menu = new QMenu(this);
  auto* text = dynamic_cast<TEditTab*>(tab);
  auto* underText = dynamic_cast<TEditTab*>(under);
  const bool selected = underText ? underText->HasSelection() : (text && text->HasSelection());
  int index = 0;
  auto item = [&](const char* label, bool enabled) {
    QAction* a = menu->addAction(QString::fromUtf8(label));
    // Separators use up an index too, and ContextMenuChoice depends on these numbers: Cut is 0,
    // the first separator 4, Find 5, the second separator 8, Open 9 and Add to Project 14. An
    // entry put in the middle shifts all the cases after it.
    a->setData(index++);
    a->setEnabled(enabled);
  };
  auto separator = [&]() { menu->addSeparator()->setData(index++); };
  item("Cut\tCtrl-X", selected);
  item("Copy\tCtrl-C", selected);
  item("Paste\tCtrl-V", true);
  item("Undo\tCtrl-Z", true);
  separator();
  item("Find...\tCtrl-F", tab->IsTextTab());
  item("Text Slide In...", tab->IsTextTab());
  item("Text Slide Out...", tab->IsTextTab());
  separator();
  item("Open...\tCtrl-O", true);
  item("Save\tCtrl-S", tab->IsSavable());
  item("Save As...", tab->IsSavable());
  item("Print...\tCtrl-P", tab->IsPrintable());
  item("Close File", tab->IsClosable());
  if (tab->IsTextTab() && tab->Reloadable) item("Add to Project", true);
  return menu;
}

// Save, Save As, Print and Close act on CurrentTab and not on the argument, so the two must be the
// same tab, as they are when EvContextMenu calls this. Text commands chosen on the error tab do
// nothing.
void TReportWindow::ContextMenuChoice(IReportTab* tab, int index) {
  if (!tab) return;
  auto* text = dynamic_cast<TEditTab*>(tab);
  switch (index) {
    case 0: if (text) text->Command(628); break;
    case 1: if (text) text->Command(629); break;
    case 2: if (text) text->Command(630); break;
    case 3: if (text) text->Command(638); break;
    case 5: if (text) text->Command(633); break;
    case 6: if (text) text->TextSlideIn(); break;
    case 7: if (text) text->TextSlideOut(); break;
    case 9:
      GetReportHost().ReportOpen();
      break;
    case 10: WndSave(); break;
    case 11: WndSaveAs(); break;
    case 12: Print(); break;
    // This can delete the tab, so nothing after the switch may use it.
    case 13: Close(); break;
    case 14:
      // A log that is not savable is added as it is on disk, not written
      // over with the tab's text.
      if (tab->IsSavable()) WndSave();
      GetReportHost().AddFileToProject(ReportCanonical(tab->GetFileName()));
      break;
    default:
      break;
  }
}

void TReportWindow::EvContextMenu(QWidget* window, const QPoint& global) {
  IReportTab* tab = nullptr;
  for (IReportTab* t : TabWindows)
    if (t->Window() == window || t->Window()->isAncestorOf(window)) tab = t;
  // The menu always belongs to the current tab, since the choices act on that one. The widget
  // under the pointer only decides whether Cut and Copy are enabled.
  if (!tab || tab != CurrentTab) tab = CurrentTab;
  std::unique_ptr<QMenu> menu(BuildContextMenu(tab, window));
  if (!menu) return;
  const int chosen = RunReportMenu(*menu, global);
  if (chosen >= 0) ContextMenuChoice(CurrentTab, chosen);
}

// --- free functions ----------------------------------------------------------

void CloseReportTab(const std::string& path) {
  if (!path.empty() && GetReportWnd()) GetReportWnd()->CloseFile(path);
}

void CloseAllUserCreatedTextTabs() {
  TReportWindow* w = GetReportWnd();
  if (!w) return;
  // Close changes the window's list, so a copy is walked. The logs and the list tabs are not
  // closable and stay.
  const std::list<IReportTab*> tabs = w->GetTabWindows();
  for (IReportTab* tab : tabs)
    if (tab->IsClosable()) w->Close(tab);
}

// Empties the log on disk even when there is no report window. The inner braces close the stream
// before the window turns to the file.
void ClearLogFile() {
  TReportWindow* w = GetReportWnd();
  const std::string log = GetReportHost().GetSimLogFile();
  { std::ofstream empty(ReportCanonical(log), std::ios::trunc); }
  if (w) w->OpenFileNoDup(log, true, true, true, true);
}
