#pragma once
// Which harbor controls count as visible: a record per control name, kept in
// the settings file's section "Button Visibility Records".
#include "core/dlist.h"
#include "core/mystring.h"

class QToolBar;
class QAction;

class TButtonVisibility {
 public:
  TButtonVisibility(const char* name, bool visible) : fName(name), fVisible(visible) {}
  const TMyString& GetName() const { return fName; }
  void SetName(const char* name) { fName = name; }
  bool GetVisible() const { return fVisible; }
  void SetVisible(bool visible) { fVisible = visible; }

 private:
  TMyString fName;
  bool fVisible;
};

class TButtonVisibilityList : public DList<TButtonVisibility*> {
 public:
  TButtonVisibilityList() = default;
  ~TButtonVisibilityList() override;
  TButtonVisibilityList(const TButtonVisibilityList&) = delete;
  TButtonVisibilityList& operator=(const TButtonVisibilityList&) = delete;

  static constexpr int kDefaultCount = 32;
  // The records are read back when the section holds exactly the default
  // number of them; anything else (none, a hand-cut section) gives the
  // default list, every control visible.
  void ReadFromINI(const char* iniFile);
  void WriteToINI(const char* iniFile);
  void CreateDefaultButtonList();
  // The flag of the first record of exactly that name; false without one.
  bool VisibleButton(const char* name) const;
};

void SetUpButtonVisibilityList();
TButtonVisibilityList* GetButtonVisibilityList();

// Appends the control to the bar whatever the records say.
void AttemptControlBarInsert(QToolBar* bar, QAction* gadget, const char* name);
