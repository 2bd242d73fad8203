#pragma once
// The main window: the menus made from the command table, the MDI client,
// the status bar; it keeps its placement under "MyMDIFrame", fills the
// recent-file menus, shows the help of the highlighted menu item in the
// status bar and asks the application before it closes.
#include "options/scriptmgr.h"
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <map>
#include <memory>
#include <vector>

#include "app/commands.h"
#include "app/controls/selfsizing.h"
#include "options/filehistory.h"
#include "platform/gdi.h"

class TTimingMDIClient;

class TMyMDIFrame : public QMainWindow, public TSelfSizingWindow {
 public:
  TMyMDIFrame(const char* title, TTimingMDIClient& client, bool trackMenuSelection, bool restoreSize);
  ~TMyMDIFrame() override;

  // Builds the menus and accelerators of the command table.
  void SetMenuAndAccelerators();
  // The window exists: stored placement, else the default one.
  void PerformCreate();
  // Fills the recent-file menus.
  void SetupWindow();

  // Commands from menus and accelerators.
  void EvCommand(int id);
  void EvCommandEnable(TCommandEnabler& ce);
  // Runs the enablers of every menu item (a menu opening, the idle step).
  void UpdateCommandStates(QMenu* menu = nullptr);
  void EvMenuSelect(int id, bool popupOrSeparator);
  void EvActivate(bool active);
  void EvDropFiles(const QMimeData* data);
  bool CanClose() override;
  void EnableAccels(bool enable);

  QAction* ActionOf(int id) const;
  // The submenu under the top-level item at that position, or null.
  QMenu* MenuAt(unsigned position) const;
  TTimingMDIClient& Client() const { return fClient; }
  // The Export menu, where the menu scripts are listed (null before the
  // window is set up).
  IScriptMenu* ScriptMenu() const { return fScriptMenu.get(); }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  class THistoryMenu;
  class TScriptMenu;
  void FitFrameInto(QRect outer, int tries);
  QAction* AddAction(QMenu* menu, const TMenuLine& line);
  // The Window menu ends with one entry per open window.
  void ListChildWindows(QMenu& menu);
  std::vector<QAction*> fWindowEntries;
  TTimingMDIClient& fClient;
  std::map<int, QAction*> fActions;
  std::vector<std::unique_ptr<THistoryMenu>> fHistoryMenus;
  std::unique_ptr<IScriptMenu> fScriptMenu;
  bool fTrackMenuSelection;
  // The accelerators while they are switched off (none at construction).
  std::map<QAction*, QKeySequence> SavedAccelTable;
  bool fAccelsOff = false;
};

extern TMyMDIFrame* gMainWindow;

// Plain text in a font (null: the default) to rich text, and back; the
// conversions the labels, editors and scripts share.
void TextToRTFString(const char* text, TMyString& rtf, HFONT font);
void RTFToTextString(const char* rtf, TMyString& text);
