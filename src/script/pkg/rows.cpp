// Row iterators, row lists, the selection and the row package
// (TSigObjIteratorPtr, TSigIteratorPtr, TCharsIteratorPtr, TSigObjListPtr,
// TSigListPtr, TSelectionPtr, TSignalObjPtr).
#include <string>

#include "model/events/eventiterator.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "view/selection.h"
#include "script/bindtypes.h"
#include "script/pkg/listpkg.h"
#include "script/pkg/packages.h"

namespace {


using TSigList = DList<TSignal*>;
using TSigIterator = DListIterator<TSignal*>;
using TCharsIterator = DListIterator<char*>;

// Signals and rows share one export test, so a signal cursor and a row cursor skip the same
// entries. The Ex steps below call it just for an element they know is not an end node of the
// list.
bool NotExported(const TSignal* s) { return TSigObjIterator::IsNotExported(s); }

// The Ex steps of a signal list, as the row list has them.
TSignal* SigPreIncEx(TSigIterator* it) {
  // The loop body runs before any test, so the cursor always leaves its present element, exported
  // or not. With A, a hidden B and C, a cursor on A goes to B, skips it and returns C; a further
  // call reaches the tail and gives null.
  TSignal* s = nullptr;
  do {
    s = it->PreInc();
  } while (it->NotAtTail() && NotExported(s));
  // The loop also ends at the tail, where the last value of s is not a signal of the list, so the
  // end has to be tested again before s is handed out.
  return it->NotAtTail() ? s : nullptr;
}

// Returns the element the cursor stands on and leaves the cursor on the next exported one, or at
// the tail. The returned signal itself is not tested for export, so a walk has to begin with
// SigGoNextValidEx if a hidden first signal is to be left out.
TSignal* SigPostIncEx(TSigIterator* it) {
  TSignal* s = it->Current();
  if (!it->NotAtTail()) return nullptr;
  // This step is unconditional because the loop below stops at once on an exported element;
  // without it the cursor would stay on the signal just returned.
  it->PreInc();
  while (it->NotAtTail() && NotExported(it->Current())) it->PreInc();
  return s;
}

// The list keeps its head and tail as nodes inside itself, so the front end is recognised by
// address and not by a null pointer. NotAtTail has no counterpart for this end, which the backward
// steps need.
bool AtHead(const TSigIterator* it) { return it->GetElement() == &it->GetList()->head; }

// The mirror of SigPreIncEx: it moves back at least once, passes over hidden signals and gives
// null on reaching the head node. With a hidden A before B, a cursor on B steps to A, then to the
// head, and returns null.
TSignal* SigPreDecEx(TSigIterator* it) {
  do {
    it->PreDec();
  } while (!AtHead(it) && NotExported(it->Current()));
  return AtHead(it) ? nullptr : it->Current();
}

// Returns the present signal and moves back to the previous exported one. After the first exported
// signal has been returned the cursor rests on the head node, and the next call answers null
// without moving.
TSignal* SigPostDecEx(TSigIterator* it) {
  TSignal* s = AtHead(it) ? nullptr : it->Current();
  if (AtHead(it)) return nullptr;
  do {
    it->PreDec();
  } while (!AtHead(it) && NotExported(it->Current()));
  return s;
}

// Despite the name, this starts again from the front on each call; it does not go on from where
// the cursor was. A hidden first signal is passed over by SigPreIncEx, an exported one is returned
// as it stands, and an empty list, or one with nothing exported, gives null.
TSignal* SigGoNextValidEx(TSigIterator* it) {
  it->Restart();
  if (it->NotAtTail() && NotExported(it->Current())) return SigPreIncEx(it);
  return it->NotAtTail() ? it->Current() : nullptr;
}

// A cursor made with no list answers as one at the end of an empty list.
bool Attached(const DListIterator<TSignal*>* it) { return it->GetList() && it->GetElement(); }

// Serves both addAtTail and Push of the signal list. Adopt settles who owns the signal before the
// list holds it, the same order as in Add of the row list.
void PushSignal(TSigList* l, TSignal* s) {
  kvbind::Adopt(l, s);
  l->addAtTail(s);
}

}  // namespace

// The row iterator brings its own Ex steps, which are bound directly. Current is guarded so that a
// script gets undef at the end and not the content of the tail node. What findF returns is not
// passed on; a script reads the outcome from the cursor with NotAtTail or Current.
void Register_TSigObjIteratorPtr(kvbind::TRegistry& r) {
  r.Package("TSigObjIteratorPtr")
      .Def("GoNextValidEx", "THIS", kvbind::On<TSigObjIterator, &TSigObjIterator::GoNextValidEx>)
      .Def("PostIncEx", "THIS", kvbind::On<TSigObjIterator, &TSigObjIterator::PostIncEx>)
      .Def("Restart", "THIS", [](TSigObjIterator* it) { it->Restart(); })
      .Def("PostInc", "THIS", [](TSigObjIterator* it) { return it->PostInc(); })
      .Def("Current", "THIS", [](TSigObjIterator* it) { return it->NotAtTail() ? it->Current() : nullptr; })
      .Def("NotAtTail", "THIS", [](TSigObjIterator* it) { return it->NotAtTail(); })
      .Def("findF", "THIS, sig", [](TSigObjIterator* it, TSignalObj* sig) { it->findF(sig); });
}

// The helpers above dereference the list and the element without checking them, so each method
// here goes through Attached first. A detached cursor then gives undef from the steps and false
// from NotAtTail, which ends a script's loop before its first pass.
void Register_TSigIteratorPtr(kvbind::TRegistry& r) {
  r.Package("TSigIteratorPtr")
      .Def("Restart", "THIS",
           [](TSigIterator* it) {
             if (Attached(it)) it->Restart();
           })
      .Def("PostInc", "THIS", [](TSigIterator* it) { return Attached(it) ? it->PostInc() : nullptr; })
      .Def("Current", "THIS", [](TSigIterator* it) { return Attached(it) ? it->Current() : nullptr; })
      .Def("NotAtTail", "THIS", [](TSigIterator* it) { return Attached(it) && it->NotAtTail(); })
      .Def("PreIncEx", "THIS", [](TSigIterator* it) { return Attached(it) ? SigPreIncEx(it) : nullptr; })
      .Def("PostIncEx", "THIS", [](TSigIterator* it) { return Attached(it) ? SigPostIncEx(it) : nullptr; })
      .Def("PreDecEx", "THIS", [](TSigIterator* it) { return Attached(it) ? SigPreDecEx(it) : nullptr; })
      .Def("PostDecEx", "THIS", [](TSigIterator* it) { return Attached(it) ? SigPostDecEx(it) : nullptr; })
      .Def("GoNextValidEx", "THIS", [](TSigIterator* it) { return Attached(it) ? SigGoNextValidEx(it) : nullptr; });
}

// Attached takes signal cursors, so the same two checks are written out here for text cursors. The
// package has no Restart: a script walks the texts once, forward.
void Register_TCharsIteratorPtr(kvbind::TRegistry& r) {
  r.Package("TCharsIteratorPtr")
      .Def("PostInc", "THIS",
           [](TCharsIterator* it) -> const char* { return it->GetList() && it->GetElement() ? it->PostInc() : nullptr; })
      .Def("NotAtTail", "THIS", [](TCharsIterator* it) { return it->GetList() && it->GetElement() && it->NotAtTail(); });
}

void Register_TSigObjListPtr(kvbind::TRegistry& r) {
  r.Package("TSigObjListPtr")
      .Def("SetVisibleSignals", "THIS, time", [](TSigObjList* l, double t) { l->SetVisibleSignals(t); })
      .Def("Add", "THIS, signal",
           [](TSigObjList* l, TSignalObj* row, kvbind::TCall& c) {
             // Lists that own their rows and lists that merely hold them have different reasons to
             // refuse a row. A true result ends the call before anything has changed: the row is
             // neither adopted nor linked, and stays with whoever had it.
             if (l->OwnsRows() ? kvpkg::RefuseOwned(l, row, c) : kvpkg::RefuseHeld(l, row, c)) return;
             // A row that goes into a list of the program is the program's.
             if (l->OwnsRows()) kvbind::Adopt(l, row);
             // Both kinds of list arrive here. For a list that does not own its rows no Adopt has
             // taken place, so linking the row leaves its ownership as it was.
             l->Add(row, true);
           })
      .Def("GetSignal", "THIS, name", [](TSigObjList* l, const char* name) { return l->GetSignal(name); })
      .Def("isEmpty", "THIS", [](TSigObjList* l) { return l->head.next == &l->tail; })
      .Def("RecalculateClocks", "THIS", [](TSigObjList* l) { l->RecalculateClocks(); });
}

// Push and addAtTail are one function, and Pop takes from that same end, so the list works as a
// stack: after pushing A and B, Pop gives B, then A, then undef.
void Register_TSigListPtr(kvbind::TRegistry& r) {
  r.Package("TSigListPtr")
      .Def("addAtTail", "THIS, signal", &PushSignal)
      .Def("isEmpty", "THIS", [](TSigList* l) { return l->head.next == &l->tail; })
      .Def("peekHead", "THIS", [](TSigList* l) { return l->head.next->item; })
      // An empty list stays as it is: there is no last element to take.
      .Def("Pop", "THIS",
           [](TSigList* l) -> TSignal* {
             if (l->tail.prev == &l->head) return nullptr;
             TSignal* s = l->tail.prev->item;
             // This must come before detachLast. Cursors standing on the last node would otherwise
             // be left on a node that is no longer in the list, and after the detach tail.prev
             // already names a different node. The signal was read out first for the same reason.
             kvbind::ForgetCursorsOn<TSignal*>(l->tail.prev);
             l->detachLast();
             return s;
           })
      .Def("Push", "THIS, signal", &PushSignal);
}

// GetEventI and GetSignalI hand out the addresses of the cursors the selection gives by reference,
// not copies, so a script that steps one moves the selection's own cursor. The selection type
// reaches the script as a plain number.
void Register_TSelectionPtr(kvbind::TRegistry& r) {
  r.Package("TSelectionPtr")
      .Def("GetValidSelType", "THIS", [](TSelection* s) { return static_cast<int>(s->GetValidSelType()); })
      .Def("GetEventI", "THIS", [](TSelection* s) { return &s->GetEventI(); })
      .Def("GetSignalI", "THIS", [](TSelection* s) { return &s->GetSignalI(); })
      .Def("GetSignalList", "THIS", [](TSelection* s) { return s->GetSignalList(); })
      .Def("GetValidSelectedParm", "THIS", [](TSelection* s) { return s->GetValidSelectedParm(); });
}

// A row's name is read from its hash key. GetPropList gives the address of the Props member, so
// changes made through it are changes to the row, and it must not be used after the row is gone.
// The driver name is copied into a string of its own before it is returned.
void Register_TSignalObjPtr(kvbind::TRegistry& r) {
  r.Package("TSignalObjPtr")
      .Def("GetSignalActionType", "THIS", [](TSignalObj* s) { return s->GetSignalActionType(); })
      .Def("IsClock", "THIS", [](TSignalObj* s) { return s->IsClock(); })
      .Def("IsBus", "THIS", [](TSignalObj* s) { return s->IsBus(); })
      .Def("ToSignal", "THIS", [](TSignalObj* s) { return s->ToSignal(); })
      .Def("ToClock", "THIS", [](TSignalObj* s) { return s->ToClock(); })
      .Def("ToBus", "THIS", [](TSignalObj* s) { return s->ToBus(); })
      .Def("GetName", "THIS", [](TSignalObj* s) -> const char* { return s->GetHashKey(); })
      .Def("SetName", "THIS, name", [](TSignalObj* s, const char* name) { s->SetName(name); })
      .Def("GetExState", "THIS, eventI,radix",
           [](TSignalObj* s, TEventIterator* eventI, const char* radix) { return s->GetExState(eventI, radix); })
      .Def("SetExState", "THIS, eventI,exState,radix",
           [](TSignalObj* s, TEventIterator* eventI, const char* exState, const char* radix) {
             s->SetExState(eventI, exState, radix);
           })
      .Def("GetPropList", "THIS", [](TSignalObj* s) { return &s->Props; })
      .Def("GetDirection", "THIS", [](TSignalObj* s) { return s->GetDirection(); })
      .Def("SetDirection", "THIS, dir", [](TSignalObj* s, const char* dir) { s->SetDirection(dir); })
      .Def("GetMSB", "THIS", [](TSignalObj* s) { return s->GetMSB(); })
      .Def("SetMSB", "THIS, msb", [](TSignalObj* s, const char* msb) { s->SetMSB(msb); })
      .Def("GetLSB", "THIS", [](TSignalObj* s) { return s->GetLSB(); })
      .Def("SetLSB", "THIS, lsb", [](TSignalObj* s, const char* lsb) { s->SetLSB(lsb); })
      .Def("GetBitSize", "THIS",
           [](TSignalObj* s) {
             // Reading the width gives a row without a bit range its defaults.
             s->GetMSB();
             s->GetLSB();
             // The two results above are thrown away on purpose: the calls are made for their
             // effect on the row, and the width has to be read after them. Asking for the width
             // can therefore change a row.
             return s->GetBitSize();
           })
      .Def("GetVerilogMapping", "THIS", [](TSignalObj* s) { return s->GetVerilogMapping(); })
      .Def("GetRadix", "THIS", [](TSignalObj* s) { return s->GetRadix(); })
      .Def("RadixIsUserDefined", "THIS", [](TSignalObj* s) { return s->RadixIsUserDefined(); })
      .Def("SetVerilogMapping", "THIS, mapping", [](TSignalObj* s, const char* m) { s->SetVerilogMapping(m); })
      .Def("GetVhdlMapping", "THIS", [](TSignalObj* s) { return s->GetVhdlMapping(); })
      .Def("SetVhdlMapping", "THIS, mapping", [](TSignalObj* s, const char* m) { s->SetVhdlMapping(m); })
      .Def("IsSelected", "THIS", [](TSignalObj* s) { return s->IsSelected(); })
      .Def("GetVerilogDriverName", "THIS", [](TSignalObj* s) { return std::string(s->GetVerilogDriverName()); });
}

