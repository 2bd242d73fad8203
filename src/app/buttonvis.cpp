#include "app/buttonvis.h"

#include <QToolBar>
#include <string>

#include "core/dlistiter.h"
#include "options/propcache.h"

namespace {

constexpr const char* kSection = "Button Visibility Records";

const char* const kDefaultNames[TButtonVisibilityList::kDefaultCount] = {
    "Simulate Diagram and Project Toggle",
    "Automatic Simulation Toggle",
    "Generate Test Bench",
    "Build Test Bench",
    "Build Active Project",
    "Run/Resume Simulation",
    "Single Step",
    "Single Step with Log Trace",
    "Pause Simulation",
    "Restart Simulation",
    "Zoom to Current Execution Point",
    "Select HDL Language",
    "Global Scope",
    "Local Scope",
    "Expand Tree to Current Scope",
    "Simulation Terminal",
    "Compare All Compare Signals",
    "First Difference",
    "Previous Difference",
    "Next Difference",
    "Edit Compare Signals",
    "Open Timing Diagram",
    "Save Timing Diagram",
    "Save All Files",
    "OLE Copy Image",
    "Print",
    "Zoom In",
    "Zoom Out",
    "Zoom Full",
    "Zoom Range",
    "Change View",
    "Simulate Diagram",
};

TButtonVisibilityList* gButtonVisibilityList = nullptr;

std::string Key(int n, const char* what) { return "Button " + std::to_string(n) + what; }

}  // namespace

TButtonVisibilityList::~TButtonVisibilityList() { flush(1); }

void TButtonVisibilityList::CreateDefaultButtonList() {
  for (const char* name : kDefaultNames) addAtTail(new TButtonVisibility(name, true));
}

void TButtonVisibilityList::ReadFromINI(const char* iniFile) {
  if (!gPropCache) {
    CreateDefaultButtonList();
    return;
  }
  const int count = gPropCache->GetPrivateProfileIntA(kSection, "MAXBUTTONVISIBILITIES", 0, iniFile);
  if (count != kDefaultCount) {
    CreateDefaultButtonList();
    return;
  }
  for (int n = 1; n <= kDefaultCount; ++n) {
    std::string name, visible;
    gPropCache->GetCacheValue(kSection, Key(n, " name").c_str(), name);
    gPropCache->GetCacheValue(kSection, Key(n, " is visible").c_str(), visible);
    addAtTail(new TButtonVisibility(name.c_str(), visible == "YES"));
  }
}

void TButtonVisibilityList::WriteToINI(const char* iniFile) {
  if (!gPropCache) return;
  // A write without key asks for the section to go; the cache ignores it, so
  // keys of records above the new count stay, unread.
  gPropCache->WritePrivateProfileStringA(kSection, nullptr, nullptr, iniFile);
  gPropCache->WritePrivateProfileStringA(kSection, "MAXBUTTONVISIBILITIES", std::to_string(getItemsInContainer()).c_str(), iniFile);
  int n = 0;
  for (DListIterator<TButtonVisibility*> it(*this); it.NotAtTail(); it.PreInc()) {
    const TButtonVisibility* b = it.Current();
    ++n;
    gPropCache->WritePrivateProfileStringA(kSection, Key(n, " name").c_str(), b->GetName(), iniFile);
    gPropCache->WritePrivateProfileStringA(kSection, Key(n, " is visible").c_str(), b->GetVisible() ? "YES" : "NO",
                                           iniFile);
  }
}

bool TButtonVisibilityList::VisibleButton(const char* name) const {
  if (!name) return false;
  auto* self = const_cast<TButtonVisibilityList*>(this);
  for (DListIterator<TButtonVisibility*> it(*self); it.NotAtTail(); it.PreInc())
    if (std::string(static_cast<const char*>(it.Current()->GetName())) == name) return it.Current()->GetVisible();
  return false;
}

void SetUpButtonVisibilityList() {
  delete gButtonVisibilityList;
  gButtonVisibilityList = new TButtonVisibilityList;
}

TButtonVisibilityList* GetButtonVisibilityList() { return gButtonVisibilityList; }

void AttemptControlBarInsert(QToolBar* bar, QAction* gadget, const char* name) {
  (void)name;
  if (bar && gadget) bar->addAction(gadget);
}
