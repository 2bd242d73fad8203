// The bus, difference and display-filter commands: each goes on to the
// active diagram window, or opens a filter dialog over it.
#include "app/app.h"
#include "dialogs/misc/filterdlg.h"
#include "view/ui/dgmwindow.h"

void TTimingApp::CmAddBus() {
  if (TDgmView* v = GetDgmView()) v->MergeSignals();
}

void TTimingApp::CmDeleteBus() {
  if (TDgmView* v = GetDgmView()) v->ExpandSelections();
}

void TTimingApp::CmConvertBus() {
  if (TDgmView* v = GetDgmView()) v->CmConvertBus();
}

void TTimingApp::CeConvertBus(TCommandEnabler& ce) { ce.Enable(GetDgmView() != nullptr); }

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
