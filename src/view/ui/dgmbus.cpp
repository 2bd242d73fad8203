// The diagram window's bus commands: Group Bus <-> Virtual Bus, Convert
// Signals To Buses, Add Tri-State Enables, Add Bus and Delete Bus, and the
// difference navigation commands.
#include <cstdlib>
#include <string>

#include "core/active.h"
#include "document/diagrammanager.h"
#include "model/signals/bus.h"
#include "model/signals/naming.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "view/busconv.h"
#include "view/selection.h"
#include "view/ui/busdialogs.h"
#include "view/ui/dgmwindow.h"

namespace {
// Bus commands start from the rows selected in the label window, build or convert buses through
// free helper functions, put new rows into the active diagram's signal list, then repaint and
// record an undo step. MergeSignals is the main entry: it groups selected rows through
// MergeSelections, adds a row that holds an equation through SimulateSelections, or asks for a new
// bus when nothing is selected. The difference commands hand the same row list, and mostly the
// selection and drawing core, to Diffs. A null row list is a valid state that several commands
// test for.
TSigObjList* Rows() { return gActiveDiagram().scrSignals; }

bool HideOnMerge() { return GetOptions() && GetOptions()->HideBusSignalsOnMerge; }

void EquationTooLong(QWidget* owner) {
  (void)owner;
  kv::MessageBox("Resulting simulation equation is too long.", "Operation Aborted", kv::MB_OK);
}
}  // namespace

TSelection& TDgmWindow::Selection() const { return SelectionOf(&fDiagram); }

// --- Group Bus <-> Virtual Bus ------------------------------------------------------------------

void TDgmWindow::CmConvertBus() {
  const int answer = kv::MessageBox(
      "Selected group buses will be converted to virtual buses and\nselected virtual buses will be converted to "
      "group buses.\n\nAll group bus member signals that are not members of other\nbuses will be deleted.",
      "Group Bus <-> Virtual Bus", kv::MB_OKCANCEL | kv::MB_ICONINFORMATION);
  if (answer != kv::IDOK) return;
  TSigObjList* rows = Rows();
  // Conversion works on the selected rows, so it has to run before the selection is cleared. A
  // missing row list counts as 0 conversions and so records no undo step.
  const int converted = rows ? ConvertSelectedBuses(*rows) : 0;
  LabelWnd->ClearSelections();
  UnkinkAndRepaint();
  DrawWnd->Invalidate(true);
  // Nothing converted leaves nothing to undo.
  if (converted > 0) TimingDocSaveAction("Group Bus <-> Virtual Bus");
}

TSignal* TDgmWindow::ConvertGroupBusToVirtualBus(TBus* bus) {
  TSigObjList* rows = Rows();
  // The leading :: picks the free function; the member of the same name would otherwise hide it
  // and does not take these arguments. Null comes back when there is no row list.
  return rows ? ::ConvertGroupBusToVirtualBus(*rows, bus) : nullptr;
}

TBus* TDgmWindow::ConvertVirtualBusToGroupBus(TSignal* s) {
  TSigObjList* rows = Rows();
  return rows ? ::ConvertVirtualBusToGroupBus(*rows, s) : nullptr;
}

void TDgmWindow::CmConvertSignalsToBuses() {
  // With no rows selected the command applies to all unfiltered signals.
  if (!LabelWnd->SignalsAreSelected) LabelWnd->SelectAllUnfilteredSignals();
  // Each gathered group comes back through MergeSelections as a non-null list, which also keeps
  // the warning about skipped rows from appearing.
  GatherSignalsIntoBuses(LabelWnd->SelectedSignals, [this](TSigObjList& members) { return MergeSelections(&members); });
  LabelWnd->ClearSelections();
  Selection().EraseAndClearValid();
  RedrawDgm();
  TimingDocSaveAction("Convert Signals To Buses");
}

void TDgmWindow::CmAddTriStateEnablesForSelectedSignals() {
  if (!LabelWnd->SignalsAreSelected) LabelWnd->SelectAllUnfilteredSignals();
  TSigObjIterator it(LabelWnd->SelectedSignals);
  AddTriStateEnablesForSelectedSignals(it);
  DrawWnd->Invalidate(true);
  LabelWnd->Invalidate(true);
  TimingDocSaveAction("Add Tri-State Enables");
}

// --- Add Bus and Delete Bus ---------------------------------------------------------------------

bool TDgmWindow::MergeSelections(DList<TSignalObj*>* list) {
  // A null list means the user's own selection; otherwise the caller's group is merged. The return
  // value tells whether a bus was made, and callers use it to decide on an undo step.
  DList<TSignalObj*>& from = list ? *list : LabelWnd->SelectedSignals;
  TSigObjList given(false);
  for (auto* e = from.head.next; e != &from.tail; e = e->next) given.addAtTail(e->item);
  TSigObjList members(false);
  bool skipped = false;
  CollectBusMembers(given, members, skipped);
  // Empties the temporary list only; the signals stay in the diagram's rows.
  given.flush(0);
  if (skipped && !list)
    kv::MessageBox("Clocks & spacers cannot be included in a bus.\nSelected clocks & spacers will be ignored.",
                   "Warning: Selected clocks & spacers ignored", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  TBus* bus = MakeGroupBus(members, HideOnMerge());
  if (bus) {
    // After the last member, as the selection that made it would place it.
    TSigObjList* rows = Rows();
    DListElement<TSignalObj*>* after = nullptr;
    // Walks the rows in diagram order, so the last match wins: members at positions 2 and 5 put
    // the bus after position 5, whatever the order of picking.
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (members.getPos(e->item) != -1) after = e;
    TSigObjIterator at(rows);
    // The tail element is only a placeholder when no member is found among the rows; the bus is
    // then appended and the iterator is not used for placing.
    at.SetElement(after ? after : rows->tail.prev);
    if (after) rows->Add(bus, at);
    else rows->Add(bus, true);
  }
  members.flush(0);
  return bus != nullptr;
}

// The equation must be built before this call, because adding the row clears the selection it was
// built from. A null name leaves the new signal's name untouched.
void TDgmWindow::SimulateSelections(const char* equation, int count, const char* name) {
  auto* n = new TSignal();
  if (name) n->SetName(name);
  AddSignalAfterLastSelectedSignal(n, true, true);
  // The highest bit is one less than the count: 8 signals give MSB 7.
  n->SetMSB(std::to_string(count - 1).c_str());
  n->Props.AddNoDup("BooleanEquation", equation);
  n->Props.AddNoDup("Simulate", "true");
  n->SetSignalActionType(1);
  // The diagram simulation computes the new row's waveform once the
  // simulator is part of the program; until then the row keeps its equation.
  DrawWnd->Invalidate(true);
}

void TDgmWindow::MergeSignals() {
  // Selected rows become the bus at once, after a choice of bus type; the bus dialog further down
  // is for an empty selection.
  if (LabelWnd->SignalsAreSelected) {
    CreateChooseBusTypeDialog();
    if (!OKAddBus) return;
    if (gBusType == 0) {
      if (MergeSelections(nullptr)) TimingDocSaveAction("Add Group Bus");
    } else {
      TMyString equation;
      int count = 0;
      if (!GetBoolEqnString(LabelWnd->SelectedSignals, equation, count)) {
        EquationTooLong(this);
        return;
      }
      SimulateSelections(equation, count, nullptr);
      TimingDocSaveAction("Add Simulated Bus");
    }
    if (HideOnMerge()) DrawWnd->Invalidate(true);
    RedrawDgm();
    return;
  }

  // The prototype supplies the automatic name and serves the dialog. It becomes a row itself only
  // for a group bus; every other way out deletes it.
  auto* prototype = new TBus();
  const TMyString autoName(prototype->GetAutoName());
  TBufferAddBusDlg record;
  record.BusName = static_cast<const char*>(autoName);
  record.Lsb = "0";
  record.Msb = "7";
  record.HideSignals = HideOnMerge();
  record.GroupBus = false;
  record.VirtualBus = true;
  {
    TAddBusDialog dialog(this, record, *prototype, 523);
    if (kv::ExecDialog(dialog) != QDialog::Accepted) {
      delete prototype;
      return;
    }
  }
  TimingDocSetDirtyFlag(true);
  const int lsb = std::atoi(record.Lsb.c_str());
  const int msb = std::atoi(record.Msb.c_str());
  // Bits run from LSB to MSB in either direction: 0 to 7 steps by 1, 7 to 0 by -1. Equal ends also
  // give -1, but the loops stop after their first signal and never use it.
  const int step = lsb < msb ? 1 : -1;
  TSigObjList* rows = Rows();
  if (record.VirtualBus) {
    auto* v = new TSignal();
    v->SetName(prototype->name);
    delete prototype;
    v->SetLSB(record.Lsb.c_str());
    v->SetMSB(record.Msb.c_str());
    AddSignalAfterLastSelectedSignal(v, false, true);
  } else if (record.GroupBus) {
    // The size is checked before any member row is created, so a refusal has only the prototype to
    // delete.
    if (!GroupBusSizeAllowed(lsb, msb)) {
      delete prototype;
      kv::MessageBox("Max group bus size is " + std::to_string(kMaxGroupBusSize) + ". Operation aborted.", "Warning",
                     kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
      return;
    }
    prototype->SetLSB(record.Lsb.c_str());
    prototype->SetMSB(record.Msb.c_str());
    std::string base = record.BusName;
    // An automatic name left unchanged gets an underscore before the bit numbers are applied; a
    // name the user typed is used as it stands.
    if (base == static_cast<const char*>(autoName)) base += "_";
    TSigObjList members(false);
    // The test for the last bit sits at the end of the body, so both ends are included: LSB 3 and
    // MSB 0 create 3, 2, 1, 0.
    for (int j = lsb;; j += step) {
      auto* m = new TSignal();
      AutoCreateName(*m, TMyString(base.c_str()), j);
      rows->Add(m, true);
      members.addAtTail(m);
      if (j == msb) break;
    }
    prototype->AddBusSignals(members, record.HideSignals);
    members.flush(0);
    AddSignalAfterLastSelectedSignal(prototype, false, true);
  } else {
    // The new member rows stand in as the selection, so that the equation covers exactly them and
    // the simulated row lands below the lowest one.
    LabelWnd->SelectedSignals.flush(0);
    const std::string base = record.BusName + "_";
    for (int j = lsb;; j += step) {
      auto* m = new TSignal();
      AutoCreateName(*m, TMyString(base.c_str()), j);
      rows->Add(m, true);
      LabelWnd->SelectedSignals.addAtTail(m);
      if (j == msb) break;
    }
    TMyString equation;
    int count = 0;
    if (!GetBoolEqnString(LabelWnd->SelectedSignals, equation, count)) {
      EquationTooLong(this);
      // The member rows are already in the diagram and must be taken out again. The list is
      // flushed afterwards, since it names the rows to remove.
      rows->RemoveSignals(LabelWnd->SelectedSignals);
      LabelWnd->SelectedSignals.flush(0);
      delete prototype;
      return;
    }
    SimulateSelections(equation, count, record.BusName.c_str());
    // ClearSelection empties the label selection only when the selection type is signals, so the
    // entries added here by hand are flushed explicitly.
    LabelWnd->SelectedSignals.flush(0);
    delete prototype;
  }
  TimingDocSaveAction("Add Bus");
  if (!record.HideSignals) LabelWnd->Invalidate(true);
  RedrawDgm();
}

void TDgmWindow::ExpandSelections() {
  TSigObjList buses(false);
  // The buses go into a separate list, so other selected rows are neither expanded nor removed.
  for (auto* e = LabelWnd->SelectedSignals.head.next; e != &LabelWnd->SelectedSignals.tail; e = e->next)
    if (e->item->IsBus()) buses.addAtTail(e->item);
  if (buses.head.next == &buses.tail) {
    kv::MessageBox("No bus selected to expand.", "Cannot Expand", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return;
  }
  // All buses are expanded while they are still rows of the diagram; removal follows.
  for (auto* e = buses.head.next; e != &buses.tail; e = e->next) e->item->Expand();
  if (TSigObjList* rows = Rows()) rows->RemoveSignals(buses);
  buses.flush(0);
  LabelWnd->ClearSelections();
  Selection().EraseAndClearValid();
  UnkinkAndRepaint();
  DrawWnd->Invalidate(true);
  // The removed bus rows can be brought back by Undo Delete, as after deleting signals.
  UndoDeleteEnabled = true;
  TimingDocSaveAction("Expand and Delete Bus");
  RedrawDgm();
}

// --- Differences --------------------------------------------------------------------------------

void TDgmWindow::CmDiffCompare() {
  if (TSigObjList* rows = Rows()) Diffs.CmDiffCompare(*rows);
  RedrawDgm();
}

void TDgmWindow::CmDiffFirst() {
  if (TSigObjList* rows = Rows()) Diffs.CmDiffFirst(*rows, Selection(), DrawWnd->Core());
}

void TDgmWindow::CmDiffNext() {
  if (TSigObjList* rows = Rows()) Diffs.CmDiffNext(*rows, Selection(), DrawWnd->Core());
}

void TDgmWindow::CmDiffPrev() {
  if (TSigObjList* rows = Rows()) Diffs.CmDiffPrev(*rows, Selection(), DrawWnd->Core());
}

void TDgmWindow::CmCompareProps() {
  if (TSigObjList* rows = Rows()) rows->SelectAllCompareSigs();
}

void TDgmWindow::RebuildDifferences() {
  if (TSigObjList* rows = Rows()) Diffs.RebuildDifferences(*rows);
}

void TDgmWindow::SelectDifference() {
  if (TSigObjList* rows = Rows()) Diffs.SelectDifference(*rows, Selection(), DrawWnd->Core());
}

void TDgmWindow::SetDifferenceToSelection() {
  TSigObjList* rows = Rows();
  // A difference list that no longer matches the current rows is dropped before the selection is
  // looked up in it.
  if (rows && !Diffs.ListIsLive(*rows)) Diffs.Clear();
  Diffs.SetDifferenceToSelection(Selection());
}

void ScrollToSelection() {
  // Does nothing while there is no diagram view; otherwise the overload taking a core and a
  // selection does the scrolling.
  if (TDgmView* v = GetDgmView()) ScrollToSelection(v->DrawWnd->Core(), v->Selection());
}
