#pragma once
// The application's command table and the menus made from it.
//
// Every menu item, accelerator and (later) tool button carries a command id.
// A command goes first to the main frame (the menu-script items), then to
// the application's table, which names its handler and, for many commands,
// an enabler.  Enablers run whenever a menu opens and from the idle step,
// so a greyed command never runs.  Commands whose subsystem is not there
// yet keep their place in the table with a handler that does nothing and
// an enabler that greys them.
#include <QString>
#include <vector>

class TTimingApp;

// Command ids the shell itself refers to.
enum : int {
  CM_WINDOWSAVEALL = 15,
  CM_FILENEW = 16,
  CM_FILEOPEN = 17,
  CM_WINDOWSAVE = 20,
  CM_WINDOWSAVEAS = 21,
  CM_EXIT = 25,
  CM_SAVECURRENT = 26,
  CM_UNDO = 30,
  CM_REDO = 31,
  CM_EDITDELETE = 32,
  CM_OPTBASETIMECHANGE = 133,
  CM_STATUSBARONOFF = 135,
  CM_HELPABOUT = 191,
  CM_ADDSCRIPT = 214,
  CM_FIRSTMENUSCRIPT = 215,
  CM_LASTMENUSCRIPT = 239,
  CM_FILEHISTORY1 = 240,
  CM_FILEPROJECT1 = 288,
  CM_FILESOURCE1 = 320,
  CM_GRAYED = 2323,
  // The MDI frame's own window commands (not in the application's table).
  CM_CASCADECHILDREN = 24361,
  CM_TILECHILDREN = 24362,
  CM_ARRANGEICONS = 24364,
};

// What an enabler may do to a menu item or button: grey it, tick it, or
// change its text.  An enabler that calls nothing leaves it enabled.
class TCommandEnabler {
 public:
  explicit TCommandEnabler(int id) : fId(id) {}
  int GetId() const { return fId; }
  void Enable(bool enable = true) { fEnabled = enable; }
  // 0 unchecked, 1 checked.
  void SetCheck(int state) { fCheck = state; }
  void SetText(const char* text);

  bool IsEnabled() const { return fEnabled; }
  int GetCheck() const { return fCheck; }        // -1 while no enabler set it
  bool TextChanged() const { return fTextSet; }
  const QString& GetText() const { return fText; }
  // Set by the dispatch when some table entry or window handled the query.
  bool handled = false;

 private:
  int fId;
  bool fEnabled = true;
  int fCheck = -1;
  bool fTextSet = false;
  QString fText;
};

using TCmHandler = void (TTimingApp::*)();
using TCeHandler = void (TTimingApp::*)(TCommandEnabler&);

struct TCommandEntry {
  int id;
  const char* handler;  // the handler's name (tests and traces)
  const char* enabler;  // the enabler's name, or null where the command has none
  TCmHandler cm;        // null: an enabler-only entry
  TCeHandler ce;        // null: always enabled
};

// The table in id order of its groups; constant for the whole run.
const std::vector<TCommandEntry>& CommandTable();
// The entry of a command id, or null.
const TCommandEntry* FindCommand(int id);

// One line of a menu.  A separator has id 0 and no text; a submenu line
// has id kSubMenu and its items follow with level + 1.
inline constexpr int kSubMenu = -1;
struct TMenuLine {
  int level;
  int id;
  const char* text;  // with its mnemonic "&"
  const char* key;   // accelerator ("Ctrl+O"), or null
  const char* hint;  // status-bar help, or null
};
struct TMenuSpec {
  const char* title;  // "&File"
  std::vector<TMenuLine> lines;
};
// The main menu, left to right.
const std::vector<TMenuSpec>& MainMenu();

// The status-bar help of a command id (the string resource of the id), or
// null when it has none.
const char* CommandHint(int id);
