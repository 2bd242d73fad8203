// The bus, difference and display-filter commands: each goes on to the
// active diagram window, or opens a filter dialog over it.
#include "app/app.h"
#include "dialogs/misc/filterdlg.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "view/ui/dgmwindow.h"
#include "core/active.h"
#include "document/diagrammanager.h"

void TTimingApp::CmAddBus() {
  if (TDgmView* v = GetDgmView()) v->MergeSignals();
}

void TTimingApp::CmDeleteBus() {
  if (TDgmView* v = GetDgmView()) v->ExpandSelections();
}

void TTimingApp::CmConvertBus() {
  if (TDgmView* v = GetDgmView()) v->CmConvertBus();
}

// Only a bus, or a signal named with a bit range, has anything to convert.
// The rows are asked, not the name column's list: an undo reloads them.
void TTimingApp::CeConvertBus(TCommandEnabler& ce) {
  TSigObjList* rows = GetDgmView() && GetTimingDocument() ? gActiveDiagram().scrSignals : nullptr;
  bool any = false;
  if (rows)
    for (TSigObjIterator it(rows); !any && it.NotAtTail(); it.PreInc()) {
      const TSignalObj* row = it.Current();
      any = row->IsSelected() && (row->IsBus() || row->GetIntMsb() > 0 || row->GetIntLsb() > 0);
    }
  ce.Enable(any);
}

void TTimingApp::CmConvertSignalsToBuses() {
  if (TDgmView* v = GetDgmView()) v->CmConvertSignalsToBuses();
}

void TTimingApp::CeConvertSigs(TCommandEnabler& ce) { ce.Enable(GetDgmView() != nullptr); }

void TTimingApp::CmAddTriStateEnablesForSelectedSignals() {
  if (TDgmView* v = GetDgmView()) v->CmAddTriStateEnablesForSelectedSignals();
}

void TTimingApp::CmDiffCompare() {
  if (TDgmView* v = GetDgmView()) v->CmDiffCompare();
}

void TTimingApp::CeDiffCompare(TCommandEnabler& ce) { ce.Enable(GetDgmView() != nullptr); }

void TTimingApp::CmDiffFirst() {
  if (TDgmView* v = GetDgmView()) v->CmDiffFirst();
}

void TTimingApp::CeDiffFirst(TCommandEnabler& ce) {
  TDgmView* v = GetDgmView();
  ce.Enable(v && v->HasDifferences());
}

void TTimingApp::CmDiffNext() {
  if (TDgmView* v = GetDgmView()) v->CmDiffNext();
}

void TTimingApp::CeDiffNext(TCommandEnabler& ce) { CeDiffFirst(ce); }

void TTimingApp::CmDiffPrev() {
  if (TDgmView* v = GetDgmView()) v->CmDiffPrev();
}

void TTimingApp::CeDiffPrev(TCommandEnabler& ce) { CeDiffFirst(ce); }

void TTimingApp::CmCompareProps() {
  if (TDgmView* v = GetDgmView()) v->CmCompareProps();
}

void TTimingApp::CmFilterParameters() {
  if (TDgmView* v = GetDgmView()) CreateFilterDialog(v, "Parameters");
}

void TTimingApp::CeFilterParameters(TCommandEnabler& ce) { ce.Enable(GetDgmView() != nullptr); }

void TTimingApp::CmFilterSignals() {
  if (TDgmView* v = GetDgmView()) CreateFilterDialog(v, "Signals");
}

void TTimingApp::CeFilterSignals(TCommandEnabler& ce) { ce.Enable(GetDgmView() != nullptr); }
