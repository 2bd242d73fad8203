/*
 * Turns the command table into menus and accelerators, passes fired commands to the application
 * and keeps the items' enabled, checked and text states current. Actions are found by command id
 * in fActions, which the menu builder, the recent-file and script lists and the state update
 * share. SetMenuAndAccelerators has to run before SetupWindow, which looks up the finished menus
 * to attach those lists. A fired command enters EvCommand, which asks its enabler, hands it to the
 * application and then refreshes the states. Qt's close, activation and drop events are translated
 * into calls on the application or the disk check.
 */
#include "app/mainframe.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstring>

#include "app/app.h"
#include "app/diskwatch.h"
#include "app/mdiclient.h"
#include "app/menuscript.h"
#include "app/statusbar.h"
#include "document/diagrammanager.h"
#include "graphics/rtf.h"
#include "options/options.h"
#include "platform/qt/qtplatform.h"

// Cleared by the destructor of the frame it points to, so comparing it with this tells whether
// that frame still exists.
TMyMDIFrame* gMainWindow = nullptr;

namespace {
// The text a menu item shows: what comes before a tab (the accelerator's
// text comes from its shortcut).
QString ItemText(const QString& text) {
  // "Undo\tCtrl+Z" becomes "Undo"; without a tab indexOf gives -1 and the whole text is kept.
  qsizetype tab = text.indexOf('\t');
  return tab < 0 ? text : text.left(tab);
}
}  // namespace

// A recent-file list's view of its submenu.
class TMyMDIFrame::THistoryMenu : public IHistoryMenu {
 public:
  THistoryMenu(TMyMDIFrame& frame, QMenu& menu) : fFrame(frame), fMenu(menu) {}
  void AppendSeparator() override { fMenu.addSeparator(); }
  void AppendItem(int id, const char* text) override {
    // The line has neither text nor key: AddAction makes an empty action under the id, and the
    // text is set afterwards. The item thereby fires EvCommand like one from the table.
    TMenuLine line{0, id, nullptr, nullptr, nullptr};
    QAction* a = fFrame.AddAction(&fMenu, line);
    a->setText(kv::ToQt(text));
  }
  void ModifyItem(int id, const char* text) override {
    // Looks the id up in the frame's map; an id that was never appended is ignored.
    if (QAction* a = fFrame.ActionOf(id)) a->setText(kv::ToQt(text));
  }

 private:
  TMyMDIFrame& fFrame;
  QMenu& fMenu;
};

class TMyMDIFrame::TScriptMenu : public IScriptMenu {
 public:
  TScriptMenu(TMyMDIFrame& frame, QMenu& menu) : fFrame(frame), fMenu(menu) {}
  void AppendItem(int id, const char* text) override {
    TMenuLine line{0, id, nullptr, nullptr, "Runs this script"};
    QAction* a = fFrame.AddAction(&fMenu, line);
    a->setText(kv::ToQt(text));
  }
  void DeleteItem(int id) override {
    auto it = fFrame.fActions.find(id);
    if (it == fFrame.fActions.end()) return;
    // AddAction put the action into both the menu and the frame, so it leaves both before it is
    // deleted. The map entry goes last because the iterator is needed until then, and an entry
    // left behind would give UpdateCommandStates a dead pointer.
    fMenu.removeAction(it->second);
    fFrame.removeAction(it->second);
    delete it->second;
    fFrame.fActions.erase(it);
  }

 private:
  TMyMDIFrame& fFrame;
  QMenu& fMenu;
};

// QMainWindow is the first base and already constructed when TSelfSizingWindow receives *this.
// setCentralWidget gives the client to Qt, which deletes it with the frame; fClient only refers to
// it.
TMyMDIFrame::TMyMDIFrame(const char* title, TTimingMDIClient& client, bool trackMenuSelection, bool restoreSize)
    : TSelfSizingWindow(*this, title, restoreSize), fClient(client), fTrackMenuSelection(trackMenuSelection) {
  PlacementSection = "MyMDIFrame";
  setObjectName("TMyMDIFrame");
  setWindowTitle(QString::fromUtf8(title));
  setCentralWidget(&client);
  setAcceptDrops(true);
}

TMyMDIFrame::~TMyMDIFrame() {
  // Runs at most once, as an if with its own variable. The histories were given plain pointers to
  // objects in fHistoryMenus, which are destroyed after this body, so they are detached first.
  for (TOptions* o = GetOptions(); o; o = nullptr) {
    o->FileHistory.SetMenu(nullptr);
    o->ProjectHistory.SetMenu(nullptr);
    o->EditorHistory.SetMenu(nullptr);
  }
  if (gMainWindow == this) gMainWindow = nullptr;
}

QAction* TMyMDIFrame::AddAction(QMenu* menu, const TMenuLine& line) {
  auto* a = new QAction(line.text ? QString::fromUtf8(line.text) : QString(), menu);
  a->setData(line.id);
  a->setObjectName(QString("CM_%1").arg(line.id));
  if (line.key) {
    a->setShortcut(QKeySequence(QString::fromUtf8(line.key)));
    a->setShortcutContext(Qt::ApplicationShortcut);
  }
  // Copied because the lambdas outlive the line, which is a local variable in the AppendItem
  // methods.
  int id = line.id;
  connect(a, &QAction::triggered, this, [this, id] { EvCommand(id); });
  connect(a, &QAction::hovered, this, [this, id] { EvMenuSelect(id, false); });
  menu->addAction(a);
  addAction(a);  // accelerators work while the menu is closed
  // One action per id: a second item with the same id would take over the entry, and the first
  // would no longer have its state updated.
  fActions[id] = a;
  return a;
}

void TMyMDIFrame::SetMenuAndAccelerators() {
  QMenuBar* bar = menuBar();
  bar->clear();
  fActions.clear();
  fWindowEntries.clear();
  for (const TMenuSpec& spec : MainMenu()) {
    QMenu* top = bar->addMenu(QString::fromUtf8(spec.title));
    connect(top, &QMenu::aboutToShow, this, [this, top] { UpdateCommandStates(top); });
    connect(top->menuAction(), &QAction::hovered, this, [this] { EvMenuSelect(0, true); });
    // A closed menu leaves no help behind in the status bar.
    connect(top, &QMenu::aboutToHide, this, [this] { EvMenuSelect(0, true); });
    // The title is compared exactly, ampersand included. Renaming the menu in the table would end
    // the list of open windows.
    if (std::strcmp(spec.title, "&Window") == 0)
      connect(top, &QMenu::aboutToShow, this, [this, top] { ListChildWindows(*top); });
    // levels[k] is the menu that takes lines of level k. In the Edit menu the State line pushes
    // its submenu, the level 1 lines keep the size at two, and the next level 0 line cuts it back
    // to one. A line may be only one level deeper than its predecessor, and only after a submenu
    // line; otherwise resize would add null menus.
    std::vector<QMenu*> levels{top};
    for (const TMenuLine& line : spec.lines) {
      levels.resize(static_cast<size_t>(line.level) + 1);
      QMenu* menu = levels.back();
      if (line.id == 0) {
        menu->addSeparator();
      } else if (line.id == kSubMenu) {
        QMenu* sub = menu->addMenu(QString::fromUtf8(line.text));
        connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdateCommandStates(sub); });
        connect(sub->menuAction(), &QAction::hovered, this, [this] { EvMenuSelect(0, true); });
        levels.push_back(sub);
      } else {
        AddAction(menu, line);
      }
    }
  }
  UpdateCommandStates();
}

void TMyMDIFrame::ListChildWindows(QMenu& menu) {
  // The list is made anew at each opening. Its entries are not commands and stay out of fActions,
  // so the old ones are deleted here.
  for (QAction* a : fWindowEntries) {
    menu.removeAction(a);
    delete a;
  }
  fWindowEntries.clear();
  QMdiSubWindow* active = fClient.activeSubWindow();
  int n = 0;
  for (QMdiSubWindow* w : fClient.subWindowList(QMdiArea::CreationOrder)) {
    if (w->isHidden()) continue;
    // The separator comes with the first visible window, so that an empty list leaves no line at
    // the menu's end.
    if (n == 0) fWindowEntries.push_back(menu.addSeparator());
    QString title = w->windowTitle();
    title.replace("[*]", w->isWindowModified() ? "*" : "");
    // A doubled ampersand is shown as one instead of marking a mnemonic. This precedes the
    // numbering, whose own ampersand must remain a mnemonic.
    title.replace('&', "&&");
    ++n;
    // The first nine are reached by their digit, as in every MDI program.
    QAction* a = menu.addAction(n <= 9 ? QString("&%1 %2").arg(n).arg(title) : title);
    a->setCheckable(true);
    a->setChecked(w == active);
    // Becomes null when the window is destroyed, which the handler tests before using it.
    QPointer<QMdiSubWindow> child(w);
    connect(a, &QAction::triggered, this, [this, child] {
      if (!child) return;
      fClient.BringToFront(child);
      if (QWidget* inside = child->widget()) inside->setFocus();
    });
    fWindowEntries.push_back(a);
  }
}

QAction* TMyMDIFrame::ActionOf(int id) const {
  auto it = fActions.find(id);
  return it == fActions.end() ? nullptr : it->second;
}

// Positions count from 0 along the menu bar; an item without a submenu also gives null.
QMenu* TMyMDIFrame::MenuAt(unsigned position) const {
  QList<QAction*> items = menuBar()->actions();
  if (position >= static_cast<unsigned>(items.size())) return nullptr;
  return items[position]->menu();
}

void TMyMDIFrame::PerformCreate() {
  ReadWndSizeFromINI();
  if (NoSavedPlacement) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A 1920 by 1040 area at the origin gives an outer rectangle at 10,10 of 1900 by 1020.
    QRect outer = (windowState() & Qt::WindowMaximized)
                      ? area
                      : QRect(area.x() + 10, area.y() + 10, area.width() - 20, area.height() - 20);
    // The rectangle is the outer one, title bar included: the window
    // manager's frame is taken off the client size once it is known.
    move(outer.topLeft());
    resize(outer.size());
    showNormal();
    // Twenty tries 25 ms apart wait about half a second for the window manager's frame.
    FitFrameInto(outer, 20);
    fClient.TileChildren();
  }
}

void TMyMDIFrame::FitFrameInto(QRect outer, int tries) {
  // The window manager adds its frame some time after the window shows.
  QTimer::singleShot(25, this, [this, outer, tries] {
    // A size the user (or a command) gave the window meanwhile is kept.
    if (size() != outer.size()) return;
    // Zero while no frame has been added. With a frame 2 wide and 30 high, an outer size of 1900
    // by 1020 gives a client size of 1898 by 990, and no further try is started.
    QSize extra = frameGeometry().size() - geometry().size();
    if (extra.width() > 0 || extra.height() > 0) {
      if (!isMaximized()) resize(outer.size() - extra);
    } else if (tries > 1) {
      FitFrameInto(outer, tries - 1);
    }
  });
}

void TMyMDIFrame::SetupWindow() {
  TOptions* options = GetOptions();
  if (options) {
    struct {
      const char* title;
      TFileHistory* history;
    } menus[] = {{"&File", &options->FileHistory}, {"&Project", &options->ProjectHistory},
                 {"E&ditor", &options->EditorHistory}};
    for (auto& m : menus) {
      unsigned pos = 0;
      QMenu* menu = GetMainMenuBasedOnString(m.title, pos) ? MenuAt(pos) : nullptr;
      if (!menu) continue;
      // Held by pointer, so the object's address given to SetMenu stays valid when the vector
      // grows.
      fHistoryMenus.push_back(std::make_unique<THistoryMenu>(*this, *menu));
      m.history->SetMenu(fHistoryMenus.back().get());
      m.history->UpdateMenu();
    }
  }
  menuBar()->update();
  if (options && options->DynamicScripts) {
    unsigned pos = 0;
    if (QMenu* menu = GetMainMenuBasedOnString("E&xport", pos) ? MenuAt(pos) : nullptr) {
      fScriptMenu = std::make_unique<TScriptMenu>(*this, *menu);
      options->DynamicScripts->AddScriptsToMenu(*fScriptMenu);
    }
  }
  fClient.SetupWindow();
  UpdateCommandStates();
}

namespace {

// Qt's own cascade gives each window its size hint, which for the
// program's panes is little more than a title bar: here each window keeps
// two thirds of the client area, one title bar below and right of the one
// under it, starting again at the corner when the next would leave it.
void CascadeChildren(QMdiArea& area) {
  // With a room of 900 by 600 each window gets 600 by 400. At a step of 28 the eighth still fits
  // (196 + 400), the ninth (224 + 400) would not and starts at the corner again. The lower bound
  // of 1 keeps the size valid in an empty area.
  const QSize room = area.viewport()->size();
  const QSize size(std::max(1, room.width() * 2 / 3), std::max(1, room.height() * 2 / 3));
  const int step = area.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
  int k = 0;
  // Stacking order runs from the bottom up, so raising each in turn leaves the front window in
  // front.
  for (QMdiSubWindow* w : area.subWindowList(QMdiArea::StackingOrder)) {
    if (w->isHidden() || w->isMinimized()) continue;
    if (w->isMaximized()) w->showNormal();
    if (k * step + size.height() > room.height() || k * step + size.width() > room.width()) k = 0;
    w->setGeometry(QRect(QPoint(k * step, k * step), size));
    w->raise();
    ++k;
  }
}

}  // namespace

void TMyMDIFrame::EvCommand(int id) {
  if (id >= CM_FIRSTMENUSCRIPT && id <= CM_LASTMENUSCRIPT) {
    // Script numbers start at 1: CM_FIRSTMENUSCRIPT runs script 1.
    ExecuteMenuScript(id - (CM_FIRSTMENUSCRIPT - 1));
    return;
  }
  switch (id) {
    case CM_CASCADECHILDREN: CascadeChildren(fClient); return;
    case CM_TILECHILDREN: fClient.TileChildren(); return;
    case CM_ARRANGEICONS: fClient.tileSubWindows(); return;
    default: break;
  }
  // An accelerator may fire while its item's state is stale: ask first.
  TCommandEnabler ce(id);
  EvCommandEnable(ce);
  if (!ce.IsEnabled()) return;
  if (gApplication) gApplication->ProcessCommand(id);
  // The command may have destroyed this frame; only the pointer is compared before a member is
  // touched.
  if (gMainWindow == this) UpdateCommandStates();
}

void TMyMDIFrame::EvCommandEnable(TCommandEnabler& ce) {
  int id = ce.GetId();
  // Lists the commands EvCommand carries out itself, without the application. The two must be
  // changed together.
  if ((id >= CM_FIRSTMENUSCRIPT && id <= CM_LASTMENUSCRIPT) || id == CM_CASCADECHILDREN || id == CM_TILECHILDREN ||
      id == CM_ARRANGEICONS) {
    ce.handled = true;
    return;
  }
  if (gApplication) gApplication->ProcessEnabler(ce);
}

void TMyMDIFrame::UpdateCommandStates(QMenu* menu) {
  for (auto& [id, action] : fActions) {
    // Only the opened menu's direct items are refreshed; a submenu does its own when it opens.
    // Null refreshes all.
    if (menu && !menu->actions().contains(action)) continue;
    TCommandEnabler ce(id);
    EvCommandEnable(ce);
    action->setEnabled(ce.IsEnabled());
    // A negative check state leaves the item as it is; 1 sets the mark, another value clears it.
    if (ce.GetCheck() >= 0) {
      action->setCheckable(true);
      action->setChecked(ce.GetCheck() == 1);
    }
    if (ce.TextChanged()) action->setText(ItemText(ce.GetText()));
  }
}

void TMyMDIFrame::EvMenuSelect(int id, bool popupOrSeparator) {
  if (!fTrackMenuSelection) return;
  ITimingStatusBar* bar = GetStatusBar();
  if (!bar) return;
  if (popupOrSeparator)
    bar->Restore();
  else
    bar->ShowMessage(id);
}

void TMyMDIFrame::EvActivate(bool active) {
  // Coming back from another program: the diagram's file may have been
  // changed there.
  if (active) CheckDiagramFileOnDisk();
}

void TMyMDIFrame::EvDropFiles(const QMimeData* data) {
  if (!data || !gApplication) return;
  std::vector<std::string> files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  gApplication->EvDropFiles(files);
}

bool TMyMDIFrame::CanClose() {
  // Stored before the questions, so the placement is kept even when the user cancels.
  SavePosition();
  // Every document window asks to save its own changes; one Cancel keeps
  // the program running.
  for (QMdiSubWindow* w : fClient.subWindowList())
    if (auto* s = dynamic_cast<TSelfSizingMDIChild*>(w); s && !s->CanClose()) return false;
  return true;
}

void TMyMDIFrame::closeEvent(QCloseEvent* e) {
  OleShutdown();
  if (gApplication && !gApplication->CanClose()) {
    e->ignore();
    return;
  }
  e->accept();
  // The program ends with its main window, even while an about box is open.
  if (gMainWindow == this) QCoreApplication::quit();
}

void TMyMDIFrame::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Qt sends this event on gaining and on losing activation; isActiveWindow tells which.
  if (e->type() == QEvent::ActivationChange) EvActivate(isActiveWindow());
}

void TMyMDIFrame::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TMyMDIFrame::dropEvent(QDropEvent* e) {
  EvDropFiles(e->mimeData());
  e->acceptProposedAction();
}

void TMyMDIFrame::EnableAccels(bool enable) {
  if (!enable) {
    // A second switch-off would find no shortcuts and overwrite the saved ones with nothing. The
    // table is keyed by plain action pointers, so the actions have to live until the accelerators
    // return.
    if (fAccelsOff) return;
    SavedAccelTable.clear();
    for (auto& [id, action] : fActions) {
      if (action->shortcut().isEmpty()) continue;
      SavedAccelTable[action] = action->shortcut();
      action->setShortcut(QKeySequence());
    }
    fAccelsOff = true;
  } else if (fAccelsOff) {
    for (auto& [action, key] : SavedAccelTable) action->setShortcut(key);
    SavedAccelTable.clear();
    fAccelsOff = false;
  }
}

void TextToRTFString(const char* text, TMyString& rtf, HFONT font) {
  LOGFONT lf{};
  // GetObject returns the number of bytes it filled in; anything but a whole LOGFONT falls back to
  // the default font.
  bool haveFont = font && GetObject(font, sizeof lf, &lf) == static_cast<int>(sizeof lf);
  rtf = rtf::TextToRtf(text ? text : "", haveFont ? &lf : nullptr).c_str();
}

void RTFToTextString(const char* rtf, TMyString& text) { text = rtf::RtfToText(rtf ? rtf : "").c_str(); }
