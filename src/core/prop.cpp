#include "core/prop.h"

#include <cstring>
#include <ostream>
#include <sstream>

#include "core/active.h"
#include "core/runtime.h"
#include "core/textmemo.h"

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
  if (owner->FindShared(text)) return true;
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
// TPropBlock

const TPropBlock* TPropBlock::Make(const TMyString* names, const TMyString* values, int n) {
  TPropBlock* b = new TPropBlock;
  b->props.resize(static_cast<std::size_t>(n));
  std::ostringstream text;
  b->ends.push_back(0);
  for (int i = 0; i < n; ++i) {
    TProp& p = b->props[static_cast<std::size_t>(i)];
    p.name = names[i];
    p.value = values[i];
    p.printOn(text);
    b->ends.push_back(static_cast<std::size_t>(text.tellp()));
    b->firsts += static_cast<const char*>(p.name)[0];
  }
  b->text = text.str();
  return b;
}

void TPropBlock::Unref() const {
  if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

const TProp* TPropBlock::Find(const char* name, std::size_t count) const {
  if (!name) name = "";
  // Most names asked for begin with a letter no shared name begins with:
  // one search of the first letters settles them.
  const char* letters = firsts.data();
  const std::size_t n = count < firsts.size() ? count : firsts.size();
  for (const void* at = std::memchr(letters, name[0], n); at;) {
    const std::size_t i = static_cast<std::size_t>(static_cast<const char*>(at) - letters);
    if (std::strcmp(props[i].name, name) == 0) return &props[i];
    at = std::memchr(letters + i + 1, name[0], n - i - 1);
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// TPropList

void TPropList::ShareDefaults(const TPropBlock* block) {
  if (!block) return;
  if (head.next != &tail || fBlock) {
    for (const TProp& p : block->props) Add(new TProp(p));
    return;
  }
  block->Ref();
  fBlock = block;
  fShared = block->props.size();
}

void TPropList::OwnShared() const { OwnSharedFrom(0); }

void TPropList::OwnSharedFrom(std::size_t from) const {
  if (from >= fShared) return;
  // A const reader that may hand out a property to change (Find) makes the
  // copies: what the list holds does not change, only where it is kept.
  // They go ahead of the elements, the last first, so the order stays.
  TPropList& self = const_cast<TPropList&>(*this);
  for (std::size_t i = fShared; i-- > from;) {
    TProp* copy = new TProp(fBlock->props[i]);
    copy->SetOwner(&self);
    self.addAtHead(copy);
  }
  fShared = from;
}

void TPropList::DropBlock() {
  if (!fBlock) return;
  fBlock->Unref();
  fBlock = nullptr;
  fShared = 0;
}

int TPropList::getItemsInContainer() const {
  return static_cast<int>(fShared) + DList<TProp*>::getItemsInContainer();
}

void TPropList::flush(int del) {
  DropBlock();
  DList<TProp*>::flush(del);
}

const TMyString* TPropList::ValueOf(const char* name) const {
  if (const TProp* p = FindShared(name)) return &p->value;
  if (const TProp* p = FindElement(name)) return &p->value;
  return nullptr;
}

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
  DropBlock();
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

TProp* TPropList::Find(const char* name) const {
  // The caller may change what it finds: a shared one is copied first, with
  // the shared ones after it (the shared ones are the first properties).
  if (const TProp* p = FindShared(name)) OwnSharedFrom(static_cast<std::size_t>(p - fBlock->props.data()));
  return FindElement(name);
}

TProp* TPropList::FindElement(const char* name) const {
  if (!name) name = "";
  // Most names in a list differ from the wanted one in the first two
  // letters, which settle them without a full comparison (a row's names
  // share first letters: "Set", "StateEquation", "SignalActionType").
  const char first = name[0];
  const char second = first ? name[1] : '\0';
  // Each node is read once, as a copy: every read through the node pointer
  // was checked again in the sanitized builds, and the fuzzer traced each
  // check, for every property a record line is looked up among.
  for (const DListElement<TProp*>* e = head.next; e != &tail;) {
    const DListElement<TProp*> node = *e;
    const char* n = node.item->name;
    if (n[0] == first) {
      if (!first) return node.item;
      if (n[1] == second && (!second || std::strcmp(n + 2, name + 2) == 0)) return node.item;
    }
    e = node.next;
  }
  return nullptr;
}

TProp* TPropList::FindAndExtract(const char* name) {
  TProp* p = Find(name);
  if (p) detach(p, 0);
  return p;
}

const char* TPropList::GetValueOrBlank(const char* name) const {
  const TMyString* v = ValueOf(name);
  return v ? static_cast<const char*>(*v) : BLANK;
}

const char* TPropList::GetValueOrDefault(const char* name) const {
  if (const TMyString* v = ValueOf(name)) return *v;
  // The active diagram's defaults, also when this is that diagram's own list.
  if (const TPropList* defaults = gActiveDiagram().props) {
    TMyString defaultName = TMyString("Default") + name;
    if (const TProp* p = defaults->Find(defaultName)) return p->value;
  }
  return BLANK;
}

bool TPropList::Is(const char* name) const {
  const TMyString* v = ValueOf(name);
  return v && EqualsIgnoringCase(*v, "TRUE");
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
  bool first = true;
  auto add = [&](const TProp& p) {
    if (!first) line += '\t';
    first = false;
    line += p.name;
    line += '\t';
    line += p.value;
  };
  for (std::size_t i = 0; i < fShared; ++i) add(fBlock->props[i]);
  for (const DListElement<TProp*>* e = head.next; e != &tail; e = e->next) add(*e->item);
}

void TPropList::Copy(const TPropList* other) {
  if (other == this) return;
  flush(1);
  if (!other) return;
  if (other->SharesDefaults()) {
    other->fBlock->Ref();
    fBlock = other->fBlock;
    fShared = other->fShared;
  }
  for (const DListElement<TProp*>* e = other->head.next; e != &other->tail; e = e->next)
    Add(new TProp(*e->item));
}

void TPropList::printOn(std::ostream& os) const {
  if (fShared) os.write(fBlock->text.data(), static_cast<std::streamsize>(fBlock->ends[fShared]));
  // The one-line properties and the end line in one write: every save and
  // undo step writes some twenty properties per row, and the stream's cost
  // per call was most of each line's.  A value of several lines is written
  // by itself, after the lines before it.  The text's room is kept.
  static thread_local std::string text;
  text.clear();
  for (const DListElement<TProp*>* e = head.next; e != &tail; e = e->next) {
    const TProp& p = *e->item;
    const char* v = p.value;
    if (std::strpbrk(v, "\n\t")) {
      os.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
      p.printOn(os);
      continue;
    }
    kv::AppendLine(text, static_cast<const char*>(p.name), v);
  }
  text += "PROPS!\n";
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}
