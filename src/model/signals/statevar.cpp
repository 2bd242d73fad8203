#include "model/signals/statevar.h"

#include <cstring>
#include <string>

#include "core/active.h"
#include "model/events/clockblock.h"
#include "model/signals/clock.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"

namespace {

bool IsBit(char c) { return c == '0' || c == '1'; }

// The four bits a hex digit stands for, or a state repeated four times;
// null for the lower-case x, which leaves its bits as they are.
const char* DigitBits(char c, char repeated[5]) {
  static const char* const kBits[16] = {"0000", "0001", "0010", "0011", "0100", "0101",
                                        "0110", "0111", "1000", "1001", "1010", "1011",
                                        "1100", "1101", "1110", "1111"};
  if (c >= '0' && c <= '9') return kBits[c - '0'];
  if (c >= 'A' && c <= 'F') return kBits[c - 'A' + 10];
  if (c >= 'a' && c <= 'f') return kBits[c - 'a' + 10];
  if (c == 'x') return nullptr;
  char state;
  switch (c) {
    case 'H': case 'h': state = 'H'; break;
    case 'L': case 'l': state = 'L'; break;
    case 'V': case 'v': state = 'V'; break;
    case 'X': state = 'X'; break;
    case 'Z': case 'z': state = 'Z'; break;
    default: state = 'X'; break;  // no digit: unknown bits
  }
  for (int i = 0; i < 4; ++i) repeated[i] = state;
  repeated[4] = '\0';
  return repeated;
}

TStateVariableList& FallbackStateVariables() {
  static TStateVariableList list;
  return list;
}

}  // namespace

TBusDrawState GetBitDrawState(char state) {
  switch (state) {
    case 'X': return kBusDrawAllX;
    case 'V': return kBusDrawAllV;
    case 'Z': return kBusDrawAllZ;
    default: return kBusDrawNormal;
  }
}

// ---------------------------------------------------------------------------
// TStateVector

TStateVector::TStateVector() : Length(1), States(new char[1]) {}

TStateVector::TStateVector(int length) : Length(length > 0 ? length : 0), States(new char[Length ? Length : 1]) {}

TStateVector::TStateVector(char state, int length) : TStateVector(length) {
  std::memset(States, state, static_cast<std::size_t>(Length));
}

TStateVector::TStateVector(const TStateVector& other) : TStateVector(other.Length) {
  std::memcpy(States, other.States, static_cast<std::size_t>(Length));
}

TStateVector& TStateVector::operator=(const TStateVector& other) {
  if (this == &other) return *this;
  char* copy = new char[other.Length ? other.Length : 1];
  std::memcpy(copy, other.States, static_cast<std::size_t>(other.Length));
  delete[] States;
  States = copy;
  Length = other.Length;
  return *this;
}

TStateVector::~TStateVector() { delete[] States; }

void TStateVector::SetState(char state, int length) {
  if (length < 0) length = 0;
  char* fresh = new char[length ? length : 1];
  std::memset(fresh, state, static_cast<std::size_t>(length));
  delete[] States;
  States = fresh;
  Length = length;
}

void TStateVector::GetBinary(char** out) const {
  char* text = new char[static_cast<std::size_t>(Length) + 1];
  std::memcpy(text, States, static_cast<std::size_t>(Length));
  text[Length] = '\0';
  *out = text;
}

void TStateVector::GetHex(char** out) const {
  static const char kHex[] = "0123456789ABCDEF";
  int digits = Length > 0 ? (Length - 1) / 4 + 1 : 0;
  char* text = new char[static_cast<std::size_t>(digits) + 1];
  text[digits] = '\0';
  for (int d = 0; d < digits; ++d) {
    // Digit d from the right covers bits [Length - 4(d+1), Length - 4d).
    int hi = Length - 4 * d;        // one past the group's rightmost bit
    int lo = hi - 4 < 0 ? 0 : hi - 4;
    bool binary = true;
    bool uniform = true;
    int value = 0;
    char right = States[hi - 1];
    for (int i = lo; i < hi; ++i) {
      char c = States[i];
      if (!IsBit(c)) binary = false;
      if (c != right) uniform = false;
      value = (value << 1) | (c == '1');
    }
    char digit = binary ? kHex[value] : uniform ? right : 'X';
    text[digits - 1 - d] = digit;
  }
  *out = text;
}

void TStateVector::SetBinary(const char* text) {
  if (!text) return;
  for (int i = 0; i < Length && text[i]; ++i) States[i] = text[i];
}

void TStateVector::SetHex(const char* text) {
  if (!text) return;
  int pos = Length - 1;  // the rightmost bit not yet written
  for (std::size_t i = std::strlen(text); i-- > 0 && pos >= 0;) {
    char repeated[5];
    const char* bits = DigitBits(text[i], repeated);
    for (int b = 3; b >= 0 && pos >= 0; --b, --pos)
      if (bits) States[pos] = bits[b];
  }
}

bool TStateVector::operator==(const TStateVector& other) const {
  return Length == other.Length &&
         std::memcmp(States, other.States, static_cast<std::size_t>(Length)) == 0;
}

TBusDrawState TStateVector::GetDrawState() const {
  if (Length <= 0) return kBusDrawNormal;
  TBusDrawState candidate = GetBitDrawState(States[0]);
  if (candidate == kBusDrawNormal) return kBusDrawNormal;
  for (int i = 1; i < Length; ++i)
    if (GetBitDrawState(States[i]) != candidate) return kBusDrawNormal;
  return candidate;
}

// ---------------------------------------------------------------------------
// TStateVariable

TStateVariable::~TStateVariable() {
  if (fOwnsRows) delete Rows;
}

void TStateVariable::SetSignalObjList(TStateVariableRows* rows) {
  if (fOwnsRows && rows != Rows) delete Rows;
  Rows = rows;
  fOwnsRows = false;
}

void TStateVariable::AddSignalObjToList(TSignalObj* row) {
  if (!Rows) {
    Rows = new TStateVariableRows;
    fOwnsRows = true;
  }
  Rows->addAtTail(row);
}

// ---------------------------------------------------------------------------
// Collecting the state variables

namespace {

// The row joins the variable named by an extended state of "$$" form: the
// first of that name in the list, or a new one at its tail.
void AddStateVariableRef(TSignalObj* row, const char* ex, TStateVariableIterator* it, TStateVariableList* list) {
  if (!ex || !(ex[0] == '$' && ex[1] == '$')) return;
  TStateVariable* found = nullptr;
  TStateVariableIterator local(list);
  TStateVariableIterator& walk = it ? *it : local;
  for (walk.Restart(); walk.NotAtTail(); walk.PostInc()) {
    if (walk.Current()->GetName() == ex) {
      found = walk.Current();
      break;
    }
  }
  if (!found) {
    found = new TStateVariable(ex);
    list->addAtTail(found);
  }
  found->AddSignalObjToList(row);
}

}  // namespace

void TSignalObj::GetStateVariables(TStateVariableIterator* it, TStateVariableList* list) {
  if (!list) return;
  for (TEventIterator e = GetFirstEventI(); e.Valid(); e.GoNext()) AddStateVariableRef(this, e.GetExStateRaw(), it, list);
}

// A clock's computed edges never end; only its materialised edges can carry
// an extended state, and there are finitely many of them.
void TClock::GetStateVariables(TStateVariableIterator* it, TStateVariableList* list) {
  if (!list) return;
  TClockEventBlock* block = GetClockEventBlock();
  if (!block) return;
  for (TBigEvent* e = block->RealEvents.GetFirst(); e; e = static_cast<TBigEvent*>(e->next))
    AddStateVariableRef(this, e->ExState, it, list);
}

TStateVariableList* GetStateVariableList() {
  TStateVariableList* list = gActiveDiagram().stateVariables;
  return list ? list : &FallbackStateVariables();
}

void FlushStateVariables(TStateVariableList& list) { list.flush(1); }

TStateVariableIterator* GetStateVariablesIter() {
  TStateVariableList* list = GetStateVariableList();
  FlushStateVariables(*list);
  auto* it = new TStateVariableIterator(list);
  GetSignalHost().ForEachRow([&](TSignalObj* row) {
    if (row) row->GetStateVariables(it, list);
  });
  it->Restart();
  return it;
}
