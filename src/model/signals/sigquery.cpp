// Small queries of a row: its compare partner, edge locks and tri-state
// enables.
#include <cstring>

#include "core/active.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"

TSignal* TSignal::GetComparedSignal() {
  if (GetSignalActionType() != kActionCompare) return nullptr;
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return nullptr;
  TSignalObj* answer = nullptr;
  rows->ForEachNamed(name, [&](TSignalObj* r) {
    if (r != this) {
      answer = r;
      return false;
    }
    return true;
  });
  return answer ? answer->ToSignal() : nullptr;
}

void TSignal::LockEdges(bool lock) {
  if (IsClock()) return;
  for (TEventIterator it = Events.peekHead(); it.Valid(); it.GoNext()) it.SetEdgeLockedDirect(lock);
}

bool IsTriState(const char* text) { return text && (std::strchr(text, 'z') || std::strchr(text, 'Z')); }

bool IsTriStated(TSignalObj* row, TEventIterator& it) {
  if (it.GetState() == 'Z') return true;
  const TMyString bits = row->GetExState(&it, "bin");
  return IsTriState(bits);
}

void AddTriStateEnablesForSelectedSignals(TSigObjIterator& it) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  for (TSignalObj* row = it.GoNextValidEx(); it.NotAtTail() && row; row = it.PreIncEx()) {
    if (row->IsClockRow()) continue;
    TEventIterator e = row->GetFirstEventI();
    double before = 0.0;
    while (e.Valid() && !IsTriStated(row, e)) {
      before = e.GetMinTime();
      e.GoNext();
    }
    if (!e.Valid()) continue;
    TMyString enableName(row->name);
    enableName += "_TRISTATE_ENABLE";
    auto* enable = new TSignal(enableName, ' ');
    rows->Add(enable, true);
    if (before > 0.0) enable->AddSingleBitEvent('0', before);
    for (; e.Valid(); e.GoNext()) enable->AddSingleBitEventNoDup(IsTriStated(row, e) ? '1' : '0', e.GetMinTime());
  }
}

void TSigObjList::SelectAllCompareSigs() {
  IRowsHost& host = GetRowsHost();
  host.ClearLabelSelection();
  TSigObjIterator last;
  bool found = false;
  for (TSigObjIterator c(*this); c.NotAtTail(); c.PreInc()) {
    TSignalObj* row = c.Current();
    if (row->GetSignalActionType() != kActionCompare) continue;
    row->SetSelected(true);
    host.AddLabelSelection(row);
    last = c;
    found = true;
  }
  if (found) host.EditSelectedRows(last);
}

TEventIterator* TSignal::NewFirstEventI() { return new TEventIterator(GetFirstEventI()); }

void TSignal::GetExStateAtTime(double t, const char** state, const char** exState) {
  TEventIterator it = GetFirstEventI();
  it.GetExStateAtTime(t, state, exState);
}

namespace {
// The top module of the model the program generates around the diagram.
constexpr const char* kGeneratedTopScope = "velmor_top";
}  // namespace

void TSignal::GetFullVerilogSignalName(TMyString& out) {
  const TOptions* options = GetOptions();
  if ((options && options->ContinuousCreateModelOff) || GetRowsHost().SimulatesIndependently()) {
    out = name;
    return;
  }
  out = kGeneratedTopScope;
  out += ".";
  out += name;
}
