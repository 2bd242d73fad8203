#include "core/prop.h"

#include <cstring>
#include <ostream>

#include "core/active.h"
#include "core/runtime.h"

namespace {

const char kEndMultiLine[] = "EndMultiLineProp";
constexpr std::size_t kEndMultiLineLen = sizeof(kEndMultiLine) - 1;

bool StartsWithEndMark(const char* p, std::size_t n) {
  return n >= kEndMultiLineLen && std::memcmp(p, kEndMultiLine, kEndMultiLineLen) == 0;
}

// A value line that would end the value early: it begins with the end mark
// after zero or more backslashes.  Such lines get one more backslash.
bool NeedsStuffing(const char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n && p[i] == '\\') ++i;
  return StartsWithEndMark(p + i, n - i);
}

bool EqualsIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
    if (!x) return true;
  }
}

}  // namespace

bool IsEndMultiLinePropLine(const char* line, std::size_t n) { return StartsWithEndMark(line, n); }

bool IsStuffedPropValueLine(const char* line, std::size_t n) {
  return n && line[0] == '\\' && NeedsStuffing(line, n);
}

// ---------------------------------------------------------------------------
// TProp

static_assert(sizeof(TProp) <= kSmallObjectSlotSize, "a property no longer fits a small-object slot");

TProp::TProp(const TProp& p) : TNamedObj() {
  // Plain copies, so fixed texts stay shared: copying a row copies its list.
  name = p.name;
  value = p.value;
}

void TProp::SetValue(const char* v) {
  // Saving rewrites a row's bookkeeping properties with what they mostly
  // hold already; an equal text keeps its storage.
  if (std::strcmp(value, v ? v : "") == 0) return;
  value = v;
}

long double TProp::GetDoubleValue() const { return kv::_atold(value); }

bool TProp::NameAlreadyUsed(const char* text) const {
  if (!owner) return false;
  for (const DListElement<TProp*>* e = owner->head.next; e != &owner->tail; e = e->next)
    if (e->item != this && e->item->name == text) return true;
  return false;
}

void TProp::printOn(std::ostream& os) const {
  const char* v = value;
  // A tab would cut the value when the line is split at tabs, so such a
  // value takes the multi-line form, whose lines are read whole.
  if (!std::strpbrk(v, "\n\t")) {
    // One write per line: every snapshot of the diagram writes some twenty
    // properties per row.
    const char* n = name;
    const std::size_t nn = std::strlen(n), vn = std::strlen(v);
    char line[256];
    if (nn + vn + 2 > sizeof line) {
      os << n << '\t' << v << '\n';
      return;
    }
    std::memcpy(line, n, nn);
    line[nn] = '\t';
    std::memcpy(line + nn + 1, v, vn);
    line[nn + 1 + vn] = '\n';
    os.write(line, static_cast<std::streamsize>(nn + vn + 2));
    return;
  }
  os << name << '\n';
  for (const char* line = v;;) {
    const char* end = std::strchr(line, '\n');
    std::size_t n = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
    if (NeedsStuffing(line, n)) os << '\\';
    os.write(line, static_cast<std::streamsize>(n));
    os << '\n';
    if (!end) break;
    line = end + 1;
  }
  os << kEndMultiLine << '\n';
}

// ---------------------------------------------------------------------------
// TPropList

TPropList::~TPropList() {
  // A property's destructor frees its texts and looks at no list, so the
  // nodes go without being unlinked one by one: emptying a diagram destroys
  // some twenty properties per row.
  for (DListElement<TProp*>* e = head.next; e != &tail;) {
    DListElement<TProp*>* next = e->next;
    delete e->item;
    delete e;
    e = next;
  }
  initList();
}

void TPropList::Add(TProp* p) {
  if (!p) return;
  p->SetOwner(this);
  addAtTail(p);
}

TProp* TPropList::AddNoDup(const char* name, const char* value) {
  if (TProp* p = Find(name)) {
    p->SetValue(value);
    return p;
  }
  return AddNew(name, value);
}

TProp* TPropList::AddNew(const char* name, const char* value) {
  TProp* p = new TProp;
  p->SetName(name);
  p->SetValue(value);
  Add(p);
  return p;
}

TProp* TPropList::AddNew(TMyString name, TMyString value) {
  TProp* p = new TProp;
  p->name = static_cast<TMyString&&>(name);
  p->value = static_cast<TMyString&&>(value);
  Add(p);
  return p;
}

void TPropList::AddNewCopies(const TMyString* names, const TMyString* values, int n) {
  for (int i = 0; i < n; ++i) {
    TProp* p = new TProp;
    p->name = names[i];
    p->value = values[i];
    Add(p);
  }
}

TProp* TPropList::Find(const char* name) const {
  if (!name) name = "";
  // Most names in a list differ from the wanted one in the first two
  // letters, which settle them without a full comparison (a row's names
  // share first letters: "Set", "StateEquation", "SignalActionType").
  const char first = name[0];
  const char second = first ? name[1] : '\0';
  for (const DListElement<TProp*>* e = head.next; e != &tail; e = e->next) {
    const char* n = e->item->name;
    if (n[0] != first) continue;
    if (!first) return e->item;
    if (n[1] == second && (!second || std::strcmp(n + 2, name + 2) == 0)) return e->item;
  }
  return nullptr;
}

TProp* TPropList::FindAndExtract(const char* name) {
  TProp* p = Find(name);
  if (p) detach(p, 0);
  return p;
}

const char* TPropList::GetValueOrBlank(const char* name) const {
  const TProp* p = Find(name);
  return p ? static_cast<const char*>(p->value) : BLANK;
}

const char* TPropList::GetValueOrDefault(const char* name) const {
  if (const TProp* p = Find(name)) return p->value;
  // The active diagram's defaults, also when this is that diagram's own list.
  if (const TPropList* defaults = gActiveDiagram().props) {
    TMyString defaultName = TMyString("Default") + name;
    if (const TProp* p = defaults->Find(defaultName)) return p->value;
  }
  return BLANK;
}

bool TPropList::Is(const char* name) const {
  const TProp* p = Find(name);
  return p && EqualsIgnoringCase(p->value, "TRUE");
}

void TPropList::SetBoolean(const char* name, bool b) { AddNoDup(name, b ? "True" : "False"); }

void TPropList::SetSimulationDefaults() {
  AddNoDup("DefaultTimingModel", "minmax");
  AddNoDup("DefaultClock", "Unclocked");
  AddNoDup("DefaultEdgeLevel", "neg");
  AddNoDup("DefaultSet", "Not Used");
  AddNoDup("DefaultClear", "Not Used");
  AddNoDup("DefaultClockEnable", "Not Used");
  AddNoDup("DefaultClockToOutLH", "0");
  AddNoDup("DefaultClockToOutHL", "0");
  AddNoDup("DefaultSetup", "0");
  AddNoDup("DefaultHold", "0");
  AddNoDup("DefaultRegStartupState", "unknown");
  SetBoolean("DefaultActiveLowSetClear", true);
  SetBoolean("DefaultAsyncSetClear", true);
  SetBoolean("DefaultActiveLowClockEnable", true);
}

void TPropList::GetListAsLine(TMyString& line) const {
  for (const DListElement<TProp*>* e = head.next; e != &tail; e = e->next) {
    if (e != head.next) line += '\t';
    line += e->item->name;
    line += '\t';
    line += e->item->value;
  }
}

void TPropList::Copy(const TPropList* other) {
  if (other == this) return;
  flush(1);
  if (!other) return;
  for (const DListElement<TProp*>* e = other->head.next; e != &other->tail; e = e->next)
    Add(new TProp(*e->item));
}

void TPropList::printOn(std::ostream& os) const {
  for (const DListElement<TProp*>* e = head.next; e != &tail; e = e->next) e->item->printOn(os);
  os << "PROPS!\n";
}
