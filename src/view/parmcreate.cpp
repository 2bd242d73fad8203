// Objects made with the mouse in the waveform window: delays, setups and
// holds between two picked edges, segments appended past a row's end,
// samples and triggered samples at the pointer, and the pick modes in which
// the window follows the pointer to find the edge or segment an object is
// attached to or made from.  Each completed change is one undo step.
#include <cmath>
#include <utility>

#include "core/active.h"
#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/parameters/smartevent.h"
#include "model/signals/naming.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/style.h"
#include "platform/msgbox.h"
#include "view/drawwnd.h"
#include "view/selection.h"

bool InLockedMode = false;

namespace {

TSignalObj* RowOf(const TSigObjIterator& row) {
  if (!row.GetSigList() || !row.NotAtTail() || row.BeforeStart()) return nullptr;
  return row.Current();
}

void Exclamation(const char* text, const char* caption) {
  kv::MessageBox(text, caption, kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

}  // namespace

// --- delays, setups and holds -----------------------------------------------------

void TDrawWndCore::CreateNewParm(TSmartEvent start, TSmartEvent end) {
  TParm* parm = nullptr;
  const char* label = nullptr;
  const int mode = Side->ButtonMode();
  // Setups and holds are measured from the data edge to the clock edge,
  // whichever of the two the user picked first.
  if (mode == 1 || mode == 2) {
    const TSignalObj* startRow = start.GetSignal();
    const TSignalObj* endRow = end.GetSignal();
    if (startRow && endRow && startRow->IsClock() && !endRow->IsClock()) {
      std::swap(start, end);
      // The edge that now starts the parameter carries it; the rows
      // differ, so the clock edge's cursor stays where it is.
      start.EventI.ConvertToBigEvent();
    }
  }
  switch (mode) {
    case 0: {
      TSignalObj* endRow = end.GetSignal();
      if (endRow && endRow->IsClock()) {
        Exclamation("Cannot end a delay on a clock edge.\n", "Warning");
        return;
      }
      parm = new TDelay(start, end);
      label = "Add Delay";
      break;
    }
    case 1: {
      auto* hold = new THold(start, end);
      hold->Init();
      parm = hold;
      label = "Add Hold";
      break;
    }
    case 2: {
      auto* setup = new TSetup(start, end);
      setup->Init();
      parm = setup;
      label = "Add Setup";
      break;
    }
    default:
      // The other modes make no parameter, so there is nothing to register.
      return;
  }
  parm->AddToEventParmLists();
  if (parm->CausesDelayLoop()) {
    parm->RemoveFromEventParmLists();
    if (TParmData* value = parm->GetParmData()) {
      value->DetachInstance(parm);
      parm->ParmData = nullptr;
      value->RemIfNoInstances();
    }
    delete parm;
    return;
  }
  if (TParmList* parms = gActiveDiagram().parms) parms->Add(parm);
  parm->ProcessParm();
  RecordEdit(label);
}

void TDrawWndCore::RightClickCreateParm(int x, TSigObjIterator& row, bool inWaveform) {
  TSelection* sel = GetSelection();
  if (!inWaveform || !RowOf(row)) {
    sel->ClearValid();
    return;
  }
  if (sel->GetValidSelType() != SelEdge) {
    // The first click picks the start edge: the edge nearest the pointer.
    sel->IsEventOrSegment(true, x, row);
    return;
  }
  TSmartEvent start(sel->GetSignalI(), sel->GetEventI());
  if (!sel->IsEventOrSegment(true, x, row)) return;
  sel->Erase();
  TSmartEvent end(sel->GetSignalI(), sel->GetEventI());
  if (end == start) {
    Side->ShowStatus(5108);
  } else {
    start.EventI.ConvertToBigEvent();
    // The conversion may rebuild the row's events under the end edge's
    // cursor, so the end edge is picked again.
    sel->IsEventOrSegment(true, x, row);
    end = TSmartEvent(sel->GetSignalI(), sel->GetEventI());
    CreateNewParm(start, end);
    UnkinkAndRepaint();
  }
  sel->ClearValid();
}

// --- segments appended past the end ----------------------------------------------------

void TDrawWndCore::AppendNewSegment(double t, TSigObjIterator& row) {
  TSignalObj* r = RowOf(row);
  if (!r || r->IsSpacer()) return;
  const TOptions* o = GetOptions();
  t = RoundToClosestTime(t, o ? o->EdgeGridX : 0.0);
  // The row invalidates the stretch from its old last edge to the new one.
  r->AppendNewSegment(t, Side->ButtonState());
  SimulateIfNecessary();
}

// --- samples -----------------------------------------------------------------------------

void TDrawWndCore::CreateSample(bool relative, int x, const TSigObjIterator& row) {
  TParmList* parms = gActiveDiagram().parms;
  if (!RowOf(row) || !parms) return;
  const double t = PixelsToTime(x);
  TSelection* sel = GetSelection();
  const TSmartEvent reference(sel->GetSignalI(), sel->GetEventI());
  auto* sample = new TSample(relative, t, row, relative ? reference : TSmartEvent());
  parms->Add(sample);
  sample->AddToEventParmLists();
  sample->ProcessParm();
  RecordEdit("Add Sample");
}

void TDrawWndCore::CreateTriggeredSample(TSample* s, int type, int x, const TSigObjIterator& row) {
  TParmList* parms = gActiveDiagram().parms;
  if (!s || !RowOf(row) || !parms) return;
  const double t = PixelsToTime(x);
  const double lo = s->GetMinSampleTime(), hi = s->GetMaxSampleTime();
  const double offset = s->IsFullExpect() ? t - hi : t - 0.5 * (hi + lo);
  auto* trig = new TTriggeredSample(s, type, offset, row);
  if (type == kTrigThen) s->AddThenTriggeredSample(trig);
  else if (type == kTrigElse) s->AddElseTriggeredSample(trig);
  parms->Add(trig);
  trig->AddToEventParmLists();
  s->ProcessParm();
  RecordEdit("Add Triggered Sample");
}

bool TDrawWndCore::RightClickPlaceTriggeredSample(int x, TSigObjIterator& row, bool inWaveform) {
  TSelection* sel = GetSelection();
  if (sel->RawSelType() != SelParm || !sel->Parm) return false;
  TParm* p = sel->Parm;
  if (!p->IsSample() && !p->IsTriggeredSample()) return false;
  auto* s = static_cast<TSample*>(p);
  if (!s->AcceptingThenTrigger && !s->AcceptingElseTrigger) return false;
  TSignalObj* r = RowOf(row);
  if (!inWaveform || !r || r->IsSpacer()) {
    kv::MessageBox("Triggered Samples can only be placed on signals.\nPlease try again.", "Operation Not Allowed",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return true;
  }
  // One click places one triggered sample, the THEN one first.
  if (s->AcceptingThenTrigger) {
    CreateTriggeredSample(s, kTrigThen, x, row);
    s->AcceptingThenTrigger = false;
  } else {
    CreateTriggeredSample(s, kTrigElse, x, row);
    s->AcceptingElseTrigger = false;
  }
  const bool done = !s->AcceptingThenTrigger && !s->AcceptingElseTrigger;
  if (done) sel->ClearValid();
  UnkinkAndRepaint();
  if (done) Side->ReshowParmDlgIfHid();
  return true;
}

void TDrawWndCore::RightClickCreateSample(int x, TSigObjIterator& row, bool inWaveform) {
  TSelection* sel = GetSelection();
  TSignalObj* r = RowOf(row);
  if (inWaveform && r && !r->IsSpacer()) {
    CreateSample(sel->GetValidSelType() == SelEdge, x, row);
    UnkinkAndRepaint();
  } else {
    kv::MessageBox("Samples can only be placed on signals.", "Operation Not Allowed",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION);
  }
  sel->ClearValid();
}

// --- the pick modes -------------------------------------------------------------------------

void TDrawWndCore::ContinuousSelection_Setup(TDrawWndSelectionMode mode) {
  SelectionMode = mode;
  Side->CaptureMouse(true);
  int x = 0, y = 0;
  const bool known = Side->PointerPosition(x, y);
  if (!known || !(Client.left <= x && x < Client.right && Client.top <= y && y < Client.bottom))
    Side->SetPointerPosition(Client.left, Client.top);
  Side->FocusDrawWnd();
  InLockedMode = true;
  TSelection* sel = GetSelection();
  sel->ContinuousSelection_Setup();
  sel->ClearFakeSelectionIfNec();
}

void TDrawWndCore::ContinuousSelection_MoveFakeSelection(const TPoint& p) {
  const double t = PixelsToTime(p.x);
  TSigObjIterator row = PixelsToSignals(p.y, nullptr);
  if (row.GetSigList() && !row.NotAtTail()) row.PreDecSkipHid();
  TSignalObj* r = RowOf(row);
  if (!r || !(r->IsClock() || r->HasEvents())) return;
  TSelection* sel = GetSelection();
  if (SelectionMode == AttachTextToSegmentMode) {
    TEventIterator next;
    if (r->GetNextEvent(t, next) && next.Valid() && IsVisibleTime(next.GetMinTime())) {
      sel->HighlightCloseSegment(next, row);
      Side->ShowStatus(5007);
    }
    return;
  }
  TEventIterator near = r->GetNearestEvent(t);
  if (near.Valid() && IsVisibleTime(near.GetMinTime())) {
    sel->HighlightCloseEvent(near, row);
    Side->ShowStatus(SelectionMode == AttachTextToEdgeMode ? 5005 : 648);
  }
}

void TDrawWndCore::ContinuousSelection_Complete() {
  TSelection* sel = GetSelection();
  if (sel->IsValid() && sel->GetEventI().Valid()) {
    TSmartEvent se(sel->GetSignalI(), sel->GetEventI());
    switch (SelectionMode) {
      case AttachTextToSegmentMode:
        sel->FixToEdge(&se, true);
        Side->ShowStatus(5008);
        break;
      case AttachTextToEdgeMode:
        sel->FixToEdge(&se, false);
        Side->ShowStatus(5006);
        break;
      case ParmToEdgeMode: {
        int x = 0, y = 0;
        Side->PointerPosition(x, y);
        if (sel->IsSameParmHandle(x, y)) {
          Side->ShowStatus(650);
        } else if (sel->FixParmToNewEdge(&se)) {
          // (A change that would close a delay loop is refused and says so.)
          Side->ShowStatus(649);
          RecordEdit("Change Parm Attachment");
          UnkinkAndRepaint();
        }
        break;
      }
      case SelectDelaySampleEdgeMode: {
        TParm* pending = sel->Parm;
        if (sel->GetValidSelType() != SelEdge || !pending || !pending->IsSample()) break;
        auto* sample = static_cast<TSample*>(pending);
        sample->SetSampleDelayEvent(&se);
        if (sample->IsAcceptingElseEvent()) {
          // The ELSE branch still waits for its edge: the mode goes on.
          sel->SetSelectedParm(sample);
          sel->SetSelType(SelEdge);
          StartSelectDelaySampleEdgeMode();
          UnkinkAndRepaint();
          RecordEdit("Create New Delayed Transition");
          return;
        }
        Side->ReshowParmDlgIfHid();
        RecordEdit("Create New Delayed Transition");
        UnkinkAndRepaint();
        break;
      }
      case CreateMultiSampleDelayMode:
        CreateFurtherSampleDelay(se);
        break;
      default:
        break;
    }
  }
  ContinuousSelection_Clear();
}

void TDrawWndCore::CreateFurtherSampleDelay(TSmartEvent& se) {
  TSelection* sel = GetSelection();
  TParm* s = sel->GetValidSelectedParm();
  int x = 0, y = 0;
  Side->PointerPosition(x, y);
  if (sel->IsSameParmHandle(x, y)) {
    // A plain click on the handle the gesture started from makes nothing.
    const bool noHandle = s && (s->IsSampleDelay() || s->IsSample()) && s->GetParmHandle(x, y) == 0;
    if (!noHandle) {
      Side->ShowStatus(650);
      return;
    }
  }
  TSample* sample = nullptr;
  TSampleDelay* source = nullptr;
  if (s && (s->IsSample() || s->IsTriggeredSample())) {
    sample = static_cast<TSample*>(s);
  } else if (s && s->IsSampleDelay()) {
    source = static_cast<TSampleDelay*>(s);
    sample = source->GetOwner();
  }
  TParmList* parms = gActiveDiagram().parms;
  if (!sample || !parms) return;
  int branch = sample->NextDelayedTransitionBranch;
  if (branch == 2) branch = source ? source->GetKind() : 0;
  auto* d = new TSampleDelay(sample, branch);
  sel->SetSelectedParm(d);
  if (TParmData* value = d->GetParmData(); value && value->name.Len() == 0) {
    AutoCreateName(*value, TMyString(sample->GetNameString()) + (branch == 0 ? "_THEN" : "_ELSE"), 0);
    value->NameRTF = PlainToRTF(value->name);
  }
  d->Setup(&se);
  parms->Add(d);
  if (branch == 0) sample->SetThenSampleDelay(d);
  else sample->SetElseSampleDelay(d);
  sample->NextDelayedTransitionBranch = 2;
  Side->ShowStatus(649);
  RecordEdit("Create New Delayed Transition");
  UnkinkAndRepaint();
}

void TDrawWndCore::ContinuousSelection_Clear() {
  SelectionMode = NoSelectionMode;
  Side->CaptureMouse(false);
  InLockedMode = false;
}

// --- the rows host: a segment inserted under the mouse ------------------------------------

bool TDrawWndCore::SelectInsertedEdge(TSignalObj& row, TEventIterator& edge) {
  TSelection* sel = GetSelection();
  if (!sel->InsertingSegment) return false;
  TSigObjList* rows = Rows();
  if (!rows) return false;
  TSigObjIterator it(rows);
  while (it.NotAtTail() && it.Current() != &row) it.PreInc();
  if (!it.NotAtTail()) return false;
  sel->SetEdge(it, edge, true);
  return true;
}
