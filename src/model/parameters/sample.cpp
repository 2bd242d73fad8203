// Samples and triggered samples: construction, conditions and actions,
// times, the lists of sample delays and triggered samples, removal.
#include "model/parameters/sample.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "core/active.h"
#include "core/hashtable.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/sampledelay.h"
#include "model/signals/naming.h"
#include "model/signals/tsignal.h"

const char* const kActionDoNothing = "Do Nothing";
const char* const kActionDisplayMessage = "Display Message";
const char* const kActionDelayedTransition = "Do Delayed Transition";
const char* const kActionTriggerSample = "Trigger Sample";

const char* TSample::AutoNamePrefix = "SAMPLE";

namespace {

bool AtRow(const TSigObjIterator& it) { return it.GetList() && it.GetElement() && it.NotAtTail(); }

// Pairs the text kept in a sample's condition or action type with the name of the routine that
// carries it out.
struct TRegistryEntry {
  const char* description;
  const char* routine;
};

constexpr TRegistryEntry kConditionalRoutines[] = {
    {"Sample state matches", "SampleStateMatches"},
    {"Sample state doesn't match", "VerifySampleState"},
    {"User-defined condition", "UserDefinedCondition"},
};

// The kAction constants must match descriptions in this table, apart from case. A text that
// matches no entry has no routine, and the Get...Routine methods then answer null.
constexpr TRegistryEntry kActionRoutines[] = {
    {"Do Nothing", "DoNothing"},
    {"Display Message", "DisplayMessage"},
    {"End Diagram (set status to DONE)", "EndDiagramCode"},
    {"Pause simulation (Verilog only)", "StopSimulation"},
    {"Do Delayed Transition", "DoDelayedTransition"},
    {"Trigger Sample", "TriggerSample"},
    {"User-defined action (enter below)", "UserDefinedAction"},
};

// Longer texts are cut: every consumer (records, test benches, scripts)
// expects one bounded line.
TMyString Bounded(const char* text) {
  // Null becomes empty text, so the text setters can be called with null.
  if (!text) return TMyString();
  return TMyString(text, 0, static_cast<unsigned>(std::min<std::size_t>(std::strlen(text), TSample::kMaxText)));
}

// The older action names that became "Display Message".
const char* ActionName(const char* text) {
  // Null passes through unchanged and is handled by Bounded.
  if (text && (strcasecmp(text, "Log and assert warning") == 0 || strcasecmp(text, "Assert warning") == 0))
    return kActionDisplayMessage;
  return text;
}

ISampleHost& DefaultSampleHost() {
  static ISampleHost host;
  return host;
}
// Null means that the built-in default host is used.
ISampleHost* gSampleHost = nullptr;

// A value of the instance's own, in the diagram's list.
TParmData* NewOwnValue() {
  auto* value = new TParmData;
  // Without a list in the active diagram the value is still created and returned, just not listed.
  if (TParmDataList* own = gActiveDiagram().parmDatas) own->Add(value);
  return value;
}

template <class T>
void UnlinkAll(DList<T*>& list) {
  list.flush(0);
}

}  // namespace

ISampleHost::~ISampleHost() = default;

// Matching ignores case. Null comes back for a null description as well as for an unknown one, so
// callers must test the result.
const char* ISampleHost::GetScriptNameFromDescription(TSampleRegistry registry, const char* description) {
  if (!description) return nullptr;
  auto find = [description](const auto& table) -> const char* {
    for (const TRegistryEntry& e : table)
      if (strcasecmp(e.description, description) == 0) return e.routine;
    return nullptr;
  };
  return registry == TSampleRegistry::Conditional ? find(kConditionalRoutines) : find(kActionRoutines);
}

ISampleHost& GetSampleHost() { return gSampleHost ? *gSampleHost : DefaultSampleHost(); }

// Does not delete the host it replaces. The previous pointer is returned so that a caller can put
// it back later; passing null returns to the default host.
ISampleHost* SetSampleHost(ISampleHost* host) {
  ISampleHost* previous = gSampleHost;
  gSampleHost = host;
  return previous;
}

// ---------------------------------------------------------------------------
// Construction

TSample::TSample(TParmType type, double time, const TSigObjIterator& row) : TParm(type) {
  EndEvent.SignalI = row;
  ParmData = NewOwnValue();
  // The value must be attached before Init, because Init gives an unnamed value its automatic name
  // through ParmData.
  ParmData->AddInstance(this);
  if (!ParmData->hidden) GetParmHost().VisibleParmDataAdded();
  Init();
  // Min and max start out equal, so a new sample is a single point in time.
  SetTimeFormulas(time, time);
}

TSample::TSample(bool relative, double time, const TSigObjIterator& row, const TSmartEvent& edge)
    : TParm(kParmSample) {
  Relative = relative;
  if (relative) {
    StartEvent = edge;
    // A relative sample stores its distance from the edge, since BaseTime adds the edge time back.
    // Placed at 120 with the edge at 100, it gets the formula 20.
    if (edge.EventI.Valid()) time -= edge.EventI.GetMaxTime();
  }
  EndEvent.SignalI = row;
  ParmData = NewOwnValue();
  ParmData->AddInstance(this);
  if (!ParmData->hidden) GetParmHost().VisibleParmDataAdded();
  Init();
  SetTimeFormulas(time, time);
}

// Builds a sample around a copy of an existing value. With newValue the copy gets a fresh name and
// joins the diagram's value list; without it the copy keeps its name and is not listed here.
TSample::TSample(bool relative, double time, const TSigObjIterator& row, const TSmartEvent& edge, TParmData* value,
                 bool newValue)
    : TParm(kParmSample) {
  Relative = relative;
  auto* copy = value ? new TParmData(*value) : new TParmData;
  copy->ReparseExprs();
  ParmData = copy;
  if (newValue) {
    // The name is cleared so that Init, which names only unnamed values, creates a new one.
    copy->SetName("");
    Init();
  } else if (TIdHash* ids = gActiveDiagram().ids) {
    ids->NewId(this);
  }
  if (relative) {
    StartEvent = edge;
  } else if (value) {
    // Only an absolute sample has its formulas shifted: a value of 30 moved by 50 becomes 80. A
    // relative one keeps them, because its new edge already moves the base time. Asking for the
    // formula value alone keeps clock edges from being counted into the shift.
    SetTimeFormulas(value->GetMinResult(true, 0.0) + time, value->GetMaxResult(true, 0.0) + time);
  }
  EndEvent.SignalI = row;
  if (newValue) {
    copy->AddInstance(this);
    if (TParmDataList* own = gActiveDiagram().parmDatas) own->Add(copy);
    if (!copy->hidden) GetParmHost().VisibleParmDataAdded();
  } else {
    // The copy keeps the name; the paste decides where it goes.
    copy->AddInstance(this);
  }
}

TSample::TSample() : TSample(kParmSample) {}

// Creates no TParmData, which is why the time, clock and formula methods test ParmData before
// using it.
TSample::TSample(TParmType type) : TParm(type) { Init(); }

// Followers are the delays and triggered samples that name this sample as their owner. Each must
// forget it here, because ~TTriggeredSample calls back into its owner and would otherwise reach a
// destroyed object.
TSample::~TSample() {
  while (Followers.head.next != &Followers.tail) {
    TParm* p = Followers.head.next->item;
    // The element goes before the follower is told, so the loop advances whatever DropOwner does.
    Followers.detachFirst();
    if (p->GetParmType() == kParmTriggeredSample) static_cast<TTriggeredSample*>(p)->DropOwner();
    else if (p->GetParmType() == kParmSampleDelay) static_cast<TSampleDelay*>(p)->DropOwner();
  }
  UnlinkAll(ThenSampleDelays);
  UnlinkAll(ElseSampleDelays);
  UnlinkAll(ThenTriggeredSamples);
  UnlinkAll(ElseTriggeredSamples);
  if (TSignalObj* row = EndEvent.GetSignal(); row && row->EndingSamples.getPos(this) != -1)
    row->DetachEndingSample(this);
  LeaveEventParmLists();
}

// Sets the starting state shared by the constructors. It reads ParmData for the name, so a
// constructor that creates a value has to assign it first.
void TSample::Init() {
  SpaceLevel = 1;
  PrevSpaceLevel = 1;
  UserPlaced = false;
  AcceptingThenTrigger = false;
  AcceptingElseTrigger = false;
  TextPlacement = 0;
  PrevTextPlacement = 0;
  // DoPopupCopyMenu stores 0 for the then branch and 1 for the else branch; 2 is neither, meaning
  // no branch has been chosen yet.
  NextDelayedTransitionBranch = 2;
  // The defaults pass through the setters, so they get the same length limit and renaming of older
  // actions as other texts.
  SetIfType(OptSampleIfDefault());
  SetThenType(OptSampleThenDefault());
  SetElseType(OptSampleElseDefault());
  IfText = "";
  ThenText = "";
  ElseText = "";
  ThenSeverity = "Warning";
  ElseSeverity = "Warning";
  // A value that already has a name keeps it.
  if (ParmData && ParmData->name.Len() == 0) {
    AutoCreateName(*ParmData, AutoNamePrefix, 0);
    ParmData->NameRTF = PlainToRTF(ParmData->name);
  }
  // Copy links a sample with its duplicate while AddTriggeredParmsToList works.
  Copy = nullptr;
}

// Each formula is held as plain text and as RTF; both are written from the same string so that
// they cannot drift apart.
void TSample::SetTimeFormulas(double minTime, double maxTime) {
  if (!ParmData) return;
  const TMyString a = TimeText(minTime);
  const TMyString b = TimeText(maxTime);
  ParmData->SetMinExprStr(a);
  ParmData->SetMaxExprStr(b);
  ParmData->SetMinExprStrRTF(PlainToRTF(a));
  ParmData->SetMaxExprStrRTF(PlainToRTF(b));
}

// ---------------------------------------------------------------------------
// Conditions and actions

void TSample::SetIfType(const char* text) { IfType = Bounded(text); }
void TSample::SetIfText(const char* text) { IfText = Bounded(text); }
// Action types are translated from their older names before being cut; condition types have no
// such names and are only cut.
void TSample::SetThenType(const char* text) { ThenType = Bounded(ActionName(text)); }
void TSample::SetThenText(const char* text) { ThenText = Bounded(text); }
void TSample::SetElseType(const char* text) { ElseType = Bounded(ActionName(text)); }
void TSample::SetElseText(const char* text) { ElseText = Bounded(text); }
void TSample::SetThenSeverityLevel(const char* text) { ThenSeverity = Bounded(text); }
void TSample::SetElseSeverityLevel(const char* text) { ElseSeverity = Bounded(text); }

// The routine is looked up on each call, so a change of host or of the type text takes effect at
// once.
const char* TSample::GetIfRoutine() const {
  return GetSampleHost().GetScriptNameFromDescription(TSampleRegistry::Conditional, IfType);
}
const char* TSample::GetThenRoutine() const {
  return GetSampleHost().GetScriptNameFromDescription(TSampleRegistry::Action, ThenType);
}
const char* TSample::GetElseRoutine() const {
  return GetSampleHost().GetScriptNameFromDescription(TSampleRegistry::Action, ElseType);
}

// The return value says whether the condition could be evaluated, and holds says how it turned
// out. When no routine matches or the host fails to run it, the answer is false and holds is left
// untouched.
bool TSample::EvaluateCondition(bool& holds) {
  const char* routine = GetIfRoutine();
  if (!routine) return false;
  bool result = false;
  if (!GetSampleHost().RunSampleRoutine(*this, routine, result)) return false;
  holds = result;
  return true;
}

// ---------------------------------------------------------------------------
// Properties

bool TSample::IsFileOutputEnabled() const { return Props.Is("SampleFileOutput"); }

TMyString TSample::GetOutputFileHandle() const {
  const TProp* p = Props.Find("SampleFileHandle");
  return p ? TMyString(p->value) : TMyString("NO_DATA");
}

bool TSample::IsFullExpect() const { return Props.Is("FullExpect"); }
bool TSample::IsSubroutineOutput() const { return Props.Is("SubroutineOutput"); }
void TSample::SetSubroutineOutput(bool on) { Props.SetBoolean("SubroutineOutput", on); }

bool TSample::IsClocked() const { return ParmData && ParmData->IsClocked(); }
TMyString TSample::GetClockName() const { return ParmData ? ParmData->ClockName : TMyString(); }
TMyString TSample::GetClockEdge() const { return ParmData ? ParmData->ClockEdge : TMyString(); }

void TSample::SetEnableHdlCodeGeneration(bool on) {
  // The flag is passed down to everything attached. Triggered samples run this same method, so it
  // reaches the whole chain below them. Objects attached later as triggered samples take it from
  // their owner in SetOwner.
  TParm::SetEnableHdlCodeGeneration(on);
  for (auto* e = ThenTriggeredSamples.head.next; e != &ThenTriggeredSamples.tail; e = e->next)
    e->item->SetEnableHdlCodeGeneration(on);
  for (auto* e = ElseTriggeredSamples.head.next; e != &ElseTriggeredSamples.tail; e = e->next)
    e->item->SetEnableHdlCodeGeneration(on);
  for (auto* e = ThenSampleDelays.head.next; e != &ThenSampleDelays.tail; e = e->next)
    e->item->SetEnableHdlCodeGeneration(on);
  for (auto* e = ElseSampleDelays.head.next; e != &ElseSampleDelays.tail; e = e->next)
    e->item->SetEnableHdlCodeGeneration(on);
}

// ---------------------------------------------------------------------------
// Times

double TSample::BaseTime() const {
  // An absolute sample, or a relative one without a valid edge, measures from time 0.
  if (Relative && StartEvent.EventI.Valid()) return StartEvent.EventI.GetMaxTime();
  return 0.0;
}

// The base is used twice: a clocked value counts its edges from it, and the resulting duration is
// then added to it. With base 100 and the second counted edge at 130, the result is 30 and the
// sample time 130. Without a value the sample sits at its base.
double TSample::GetMinSampleTime() const {
  const double b = BaseTime();
  return ParmData ? b + ParmData->GetMinResult(false, b) : b;
}

double TSample::GetMaxSampleTime() const {
  const double b = BaseTime();
  return ParmData ? b + ParmData->GetMaxResult(false, b) : b;
}

// The moment from which triggered samples are measured. Between 100 and 140 it is the midpoint
// 120, but with FullExpect it is the end, 140.
double TSample::GetSamplePoint() const {
  if (IsFullExpect()) return GetMaxSampleTime();
  return 0.5 * (GetMinSampleTime() + GetMaxSampleTime());
}

void TSample::GetDistance(double& dmin, double& dmax) {
  dmin = GetMinSampleTime();
  dmax = GetMaxSampleTime();
}

// A sample has no margins; the arguments are left as they were.
bool TSample::GetMargins(double&, double&) { return false; }

// ---------------------------------------------------------------------------
// Names

TMyString TSample::GetInstanceFromToString() {
  TMyString out;
  if (Relative) {
    TSignalObj* from = StartEvent.GetSignal();
    out += "from ";
    // A missing row prints as an empty name and a missing edge as time 0, so the text can be built
    // for a half-connected sample.
    out += from ? static_cast<const char*>(from->name) : "";
    out += "(" + TimeText(StartEvent.EventI.Valid() ? StartEvent.EventI.GetMinTime() : 0.0) + ") to ";
  }
  TSignalObj* row = EndEvent.GetSignal();
  out += row ? static_cast<const char*>(row->name) : "";
  out += "(" + TimeText(GetMinSampleTime()) + ")";
  return out;
}

TMyString TSample::GetInstanceName() { return TMyString(GetNameString()) + ": " + GetInstanceFromToString(); }

// ---------------------------------------------------------------------------
// Rows and edges

TSigObjIterator TSample::GetContainingSignalI() { return AtRow(ContainingSignal) ? ContainingSignal : EndEvent.SignalI; }

// The starting row counts only for a relative sample, as an absolute one does not measure from an
// edge.
bool TSample::IsAttachedTo(const TSignalObj* row) const {
  if (!row) return false;
  if (EndEvent.GetSignal() == row) return true;
  return Relative && StartEvent.GetSignal() == row;
}

bool TSample::IsEndingSignalSelected() const {
  const TSignalObj* row = EndEvent.GetSignal();
  return row && row->IsSelected();
}

void TSample::AddToEventParmLists() {
  if (TSignalObj* row = EndEvent.GetSignal()) row->AddEndingSample(this);
  if (Relative && StartEvent.EventI.Valid()) StartEvent.EventI.AddParm(this);
}

// Undoes AddToEventParmLists. Membership is checked first, so it can be called for a sample that
// is not in these lists.
void TSample::RemoveFromEventParmLists() {
  if (TSignalObj* row = EndEvent.GetSignal(); row && row->EndingSamples.getPos(this) != -1)
    row->DetachEndingSample(this);
  if (Relative && StartEvent.EventI.Valid()) {
    const TParmList* list = StartEvent.EventI.GetParmList();
    if (list && list->getPos(this) != -1) StartEvent.EventI.DeleteParm(this);
  }
}

void TSample::AddNeededObjects(TParmList* parms, TParmDataList* values) {
  // The copy holds the rows the writer numbered: a member of a copied bus
  // goes along without being selected itself.
  const TSignalObj* row = EndEvent.GetSignal();
  // A negative SavePosition marks a row that is not being written; the sample and whatever hangs
  // on it then add nothing.
  if (!row || row->SavePosition < 0) return;
  TParm::AddNeededObjects(parms, values);
  // What an object needs is added before the object itself. The list refuses duplicates because
  // the same object can be reached along more than one path.
  auto add = [parms, values](TParm* p) {
    p->AddNeededObjects(parms, values);
    if (parms) parms->AddAtTailNoDup(p);
  };
  for (DList<TSampleDelay*>* list : {&ThenSampleDelays, &ElseSampleDelays})
    for (auto* e = list->head.next; e != &list->tail; e = e->next) add(e->item);
  for (DList<TTriggeredSample*>* list : {&ThenTriggeredSamples, &ElseTriggeredSamples})
    for (auto* e = list->head.next; e != &list->tail; e = e->next) add(e->item);
}

// ---------------------------------------------------------------------------
// Reactions

void TSample::MinExprRecalculated() {
  CalcTextLength();
  InvalidatePaintRect();
}

// Both formulas appear in one label, so a change to either calls for the same remeasuring and
// repainting.
void TSample::MaxExprRecalculated() { MinExprRecalculated(); }

void TSample::EventMoved(TEventIterator, bool) { InvalidatePaintRect(); }

bool TSample::ParmTypeShown() const { return OptShowSamples(); }

// Switching samples off in the options hides them without touching each sample's own hidden state.
bool TSample::IsHidden() const { return TParm::IsHidden() || !OptShowSamples(); }

// ---------------------------------------------------------------------------
// Removal

void TSample::Rem(TParmIterator& at) {
  // The file-output settings stay with the removed sample: an undelete
  // brings it back as it was, and a removed sample is in no list that
  // the test-bench output reads.
  ClearAllSampleDelays();
  // The attached objects go before the sample does, while their owner is still in place.
  ClearAllTriggeredSamples();
  // The list may have changed under the cursor: find the sample again.
  TParmIterator self(at);
  // Removing the attached objects may have taken elements out of the list that the cursor walks.
  // The cursor is kept if it still points at this sample; otherwise the list is searched from its
  // start.
  if (self.GetList() && (!self.GetElement() || !self.NotAtTail() || self.Current() != this)) {
    auto* list = static_cast<TParmList*>(self.GetList());
    TParmIterator it(list);
    // If the sample is no longer in the list there is nothing left to remove.
    if (!it.FindFromStart(this)) return;
    self = it;
  }
  TParm::Rem(self);
}

// ---------------------------------------------------------------------------
// Sample delays

void TSample::BeginAcceptingThenEvent() { ThenSampleDelays.addAtHead(new TSampleDelay(this, 0)); }

// The new delay has no ending edge yet and must sit at the head, because that is where
// IsAcceptingElseEvent looks for a waiting one.
void TSample::BeginAcceptingElseEvent() { ElseSampleDelays.addAtHead(new TSampleDelay(this, 1)); }

// Waiting for an edge is not stored as a flag: it is true while the first delay of the branch has
// no valid ending edge. Putting another delay in front of a waiting one would end the wait.
bool TSample::IsAcceptingThenEvent() const {
  const auto* first = ThenSampleDelays.head.next;
  return first != &ThenSampleDelays.tail && first->item && !first->item->GetEndingEvent().EventI.Valid();
}

bool TSample::IsAcceptingElseEvent() const {
  const auto* first = ElseSampleDelays.head.next;
  return first != &ElseSampleDelays.tail && first->item && !first->item->GetEndingEvent().EventI.Valid();
}

// Gives the waiting delay its edge, which completes it. If both branches are waiting, then is
// served first. The call does nothing when neither is.
void TSample::SetSampleDelayEvent(TSmartEvent* edge) {
  const bool then = IsAcceptingThenEvent();
  if (!then && !IsAcceptingElseEvent()) return;
  DList<TSampleDelay*>& list = then ? ThenSampleDelays : ElseSampleDelays;
  TSampleDelay* d = list.head.next->item;
  // The value is named after the sample and the branch: for a sample called CHECK the name asked
  // for is CHECK_THEN or CHECK_ELSE.
  if (TParmData* value = d->GetParmData())
    SetNameOrClosest(*value, TMyString(GetNameString()) + (then ? "_THEN" : "_ELSE"));
  if (TParmData* value = d->GetParmData()) value->NameRTF = PlainToRTF(value->name);
  d->Setup(edge);
  // Only now does the delay join the diagram's parameters; while it was waiting it was known to
  // this sample alone.
  if (TParmList* parms = gActiveDiagram().parms) parms->Add(d);
  if (then) ThenType = kActionDelayedTransition;
  else ElseType = kActionDelayedTransition;
}

// Drops delays that are still waiting for an edge and leaves completed ones alone. At most one per
// branch is dropped, the one at the head.
void TSample::AbortSampleDelays(bool) {
  for (bool then : {true, false}) {
    if (then ? !IsAcceptingThenEvent() : !IsAcceptingElseEvent()) continue;
    DList<TSampleDelay*>& list = then ? ThenSampleDelays : ElseSampleDelays;
    TSampleDelay* d = list.head.next->item;
    if (TParmData* value = d->GetParmData()) {
      // The instance leaves the value and its pointer is cleared before RemIfNoInstances, which
      // may do away with the value.
      value->DetachInstance(d);
      d->ParmData = nullptr;
      value->RemIfNoInstances();
    }
    // Detaching comes before the delete so that the branch list never holds a dead pointer. It
    // also resets the action when this was the last delay.
    DetachSampleDelay(d);
    delete d;
  }
}

// Takes the delay out of whichever branch holds it. A branch left without delays goes back to "Do
// Nothing"; null or a delay in neither list changes nothing.
void TSample::DetachSampleDelay(TSampleDelay* d) {
  if (!d) return;
  if (ThenSampleDelays.getPos(d) != -1) {
    ThenSampleDelays.detach(d);
    if (ThenSampleDelays.getItemsInContainer() == 0) ThenType = kActionDoNothing;
  } else if (ElseSampleDelays.getPos(d) != -1) {
    ElseSampleDelays.detach(d);
    if (ElseSampleDelays.getItemsInContainer() == 0) ElseType = kActionDoNothing;
  }
}

// Attaches an existing delay. Adding the same one twice is harmless to the list, since duplicates
// are refused.
void TSample::SetThenSampleDelay(TSampleDelay* d) {
  if (!d) return;
  ThenSampleDelays.AddAtHeadNoDup(d);
  d->SetOwner(this);
  ThenType = kActionDelayedTransition;
}

void TSample::SetElseSampleDelay(TSampleDelay* d) {
  if (!d) return;
  ElseSampleDelays.AddAtHeadNoDup(d);
  d->SetOwner(this);
  ElseType = kActionDelayedTransition;
}

// Builds a finished delay in one step, tied to the value of the given name, without the waiting
// stage of BeginAcceptingThenEvent. ThenType is left as it is.
TSampleDelay* TSample::CreateThenSampleDelay(TSmartEvent* edge, const TMyString& name) {
  auto* d = new TSampleDelay(this, 0, name);
  d->ConnectToParmData(name);
  d->Setup(edge);
  if (TParmList* parms = gActiveDiagram().parms) parms->Add(d);
  ThenSampleDelays.addAtHead(d);
  return d;
}

TSampleDelay* TSample::CreateElseSampleDelay(TSmartEvent* edge, const TMyString& name) {
  auto* d = new TSampleDelay(this, 1, name);
  d->ConnectToParmData(name);
  d->Setup(edge);
  if (TParmList* parms = gActiveDiagram().parms) parms->Add(d);
  ElseSampleDelays.addAtHead(d);
  return d;
}

namespace {

// Each object leaves the list first, so that its removal (which may ask its
// owner) never finds itself still listed.
template <class List>
void RemoveEvery(List& list) {
  // The head is read afresh on each round, because removing one item may also take others out of
  // the list.
  while (list.head.next != &list.tail) {
    auto* item = list.head.next->item;
    list.detachFirst();
    item->Rem();
  }
}

}  // namespace

void TSample::ClearAllSampleDelays() {
  // Waiting delays are not in the diagram's parameter list yet, so they are deleted directly
  // first; the completed ones are then removed through Rem.
  AbortSampleDelays(false);
  ClearAllThenSampleDelays();
  ClearAllElseSampleDelays();
}

void TSample::ClearAllThenSampleDelays() {
  RemoveEvery(ThenSampleDelays);
  // RemoveEvery has already unlinked each delay before its Rem, so DetachSampleDelay no longer
  // finds it and would not reset the action. It is set here instead.
  ThenType = kActionDoNothing;
}

void TSample::ClearAllElseSampleDelays() {
  RemoveEvery(ElseSampleDelays);
  ElseType = kActionDoNothing;
}

// ---------------------------------------------------------------------------
// Triggered samples

void TSample::AddThenTriggeredSample(TTriggeredSample* t) {
  if (!t) return;
  // Triggered samples go to the tail, so they stay in the order in which they were attached.
  ThenTriggeredSamples.addAtTail(t);
  t->SetOwner(this);
  ThenType = kActionTriggerSample;
}

void TSample::AddElseTriggeredSample(TTriggeredSample* t) {
  if (!t) return;
  ElseTriggeredSamples.addAtTail(t);
  t->SetOwner(this);
  ElseType = kActionTriggerSample;
}

void TSample::ClearAllTriggeredSamples() {
  ClearAllThenTriggeredSamples();
  ClearAllElseTriggeredSamples();
}

void TSample::ClearAllThenTriggeredSamples() {
  RemoveEvery(ThenTriggeredSamples);
  // As with the delays, the items were unlinked before their removal, so the action text has to be
  // reset here.
  ThenType = kActionDoNothing;
}

void TSample::ClearAllElseTriggeredSamples() {
  RemoveEvery(ElseTriggeredSamples);
  ElseType = kActionDoNothing;
}

// Called from the removal and the destructor of a triggered sample. The branch's action falls back
// to "Do Nothing" once its last triggered sample has left.
void TSample::DetachTriggeredSample(TTriggeredSample* t) {
  if (!t) return;
  if (ThenTriggeredSamples.getPos(t) != -1) {
    ThenTriggeredSamples.detach(t);
    if (ThenTriggeredSamples.getItemsInContainer() == 0) ThenType = kActionDoNothing;
  } else if (ElseTriggeredSamples.getPos(t) != -1) {
    ElseTriggeredSamples.detach(t);
    if (ElseTriggeredSamples.getItemsInContainer() == 0) ElseType = kActionDoNothing;
  }
}

// Duplicates the triggered samples below this one whose time lies in the range, adds the
// duplicates to list and rebuilds the owner links among them. This sample's own Copy should be set
// beforehand, since it becomes the owner of the duplicates.
void TSample::AddTriggeredParmsToList(TParmList* list, double from, double to) {
  if (!list) return;
  for (DList<TTriggeredSample*>* branch : {&ThenTriggeredSamples, &ElseTriggeredSamples}) {
    for (auto* e = branch->head.next; e != &branch->tail; e = e->next) {
      TTriggeredSample* t = e->item;
      const double m = t->GetMinResult();
      // The range excludes from and includes to: for 100 to 200, a sample at 100 is skipped and
      // one at 200 is taken, so adjoining ranges do not take the same sample twice. A skipped
      // sample also cuts off whatever it triggers.
      if (!(m > from && m <= to) || !t->IsEndingSignalSelected()) continue;
      auto* c = new TTriggeredSample(t, t->GetTriggerType(), m, t->GetEndingEvent().SignalI);
      t->SetOwner(this);
      // The duplicate was constructed with t as owner, which also bases its name on t; here it
      // moves under the duplicate of this sample.
      c->SetOwner(Copy);
      // Must be set before the recursive call below, where t's Copy becomes the owner of the next
      // level's duplicates.
      t->Copy = c;
      c->Copy = t;
      list->addAtTail(c);
      c->CustDispString = t->CustDispString;
      c->CustDispStringRTF = t->CustDispStringRTF;
      c->DisplayAs = t->DisplayAs;
      c->hidden = t->hidden;
      c->UserPlaced = t->UserPlaced;
      t->AddTriggeredParmsToList(list, from, to);
    }
  }
}

// Shows the popup and carries out the chosen item. The first four entries need something attached
// to the matching branch, while the two delete entries are available at any time.
void TSample::DoPopupCopyMenu(TSampleDelay* d) {
  ISampleHost& host = GetSampleHost();
  const bool enabled[6] = {ThenSampleDelays.getItemsInContainer() != 0, ElseSampleDelays.getItemsInContainer() != 0,
                           ThenTriggeredSamples.getItemsInContainer() != 0,
                           ElseTriggeredSamples.getItemsInContainer() != 0, true, true};
  const int item = host.TrackPopup(enabled);
  // A greyed item never runs, whatever the popup answered.
  if (item < 0 || item > 5 || !enabled[item]) return;
  switch (item) {
    case 0:
    case 1:
      // The item number doubles as the branch number, 0 for then and 1 for else.
      NextDelayedTransitionBranch = item;
      host.StartCreateMultiSampleDelayMode();
      break;
    case 2:
      AcceptingThenTrigger = true;
      break;
    case 3:
      AcceptingElseTrigger = true;
      break;
    case 4:
      ClearAllSampleDelays();
      ClearAllTriggeredSamples();
      host.SaveAction("Delete All Attached Parameters");
      // The sample itself survives this item, so it can be selected again; after the last item the
      // selection is cleared instead.
      host.SetSelectedParm(this);
      host.UnkinkAndRepaint();
      break;
    case 5:
      // When the popup was opened for a delay, just that delay goes; otherwise it is this sample,
      // with everything attached to it.
      if (d) {
        d->Rem();
      } else if (TParmList* parms = gActiveDiagram().parms) {
        TParmIterator it(parms);
        if (it.FindFromStart(this)) Rem(it);
      }
      host.SaveAction("Delete Selected Parm");
      host.ClearValidSelection();
      host.UnkinkAndRepaint();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Triggered sample

TTriggeredSample::TTriggeredSample() : TSample(kParmTriggeredSample) { Props.SetBoolean("FullExpect", true); }

TTriggeredSample::TTriggeredSample(TSample* owner, TTriggeredSampleType type, double time, const TSigObjIterator& row)
    : TSample(kParmTriggeredSample, time, row), TrigType(type) {
  // The time is measured from the owner's sample point rather than from an edge, see BaseTime.
  Relative = false;
  // The base constructor has already given the value an automatic name; with an owner it is
  // replaced by the owner's name plus the branch.
  if (ParmData && owner) {
    const char* suffix = type == kTrigThen ? "_THEN" : type == kTrigElse ? "_ELSE" : "_TRIG";
    SetNameOrClosest(*ParmData, TMyString(owner->GetNameString()) + suffix);
    ParmData->NameRTF = PlainToRTF(ParmData->name);
  }
  SetOwner(owner);
  // The label is measured last, after the name and the owner have been settled.
  CalcTextLength();
}

// Leaves both the branch list and Followers, so that the owner keeps no pointer to a destroyed
// sample.
TTriggeredSample::~TTriggeredSample() {
  if (Owner) {
    Owner->DetachTriggeredSample(this);
    Owner->Followers.detach(this);
  }
}

// Keeps Owner and the owner's Followers in step, so the owner should be changed through here. It
// does not touch the then and else lists; the Add...TriggeredSample methods fill those.
void TTriggeredSample::SetOwner(TSample* owner) {
  if (owner != Owner) {
    if (Owner) Owner->Followers.detach(this);
    Owner = owner;
    if (owner) owner->Followers.AddAtTailNoDup(this);
  }
  // Runs for an unchanged owner too, so a repeated call refreshes the flag.
  if (owner) Props.SetBoolean("EnableHdlCodeGeneration", owner->GetEnableHdlCodeGeneration());
  Props.SetBoolean("FullExpect", true);
}

// Times chain upward through the owners: with an owner sampling at 120 and a formula of 10, this
// sample lies at 130, and moving the first sample moves the whole chain.
double TTriggeredSample::BaseTime() const { return Owner ? Owner->GetSamplePoint() : 0.0; }

// Looks the sample up in the diagram's parameter list and removes it there. Nothing happens
// without a list or when the sample is not in it.
void TTriggeredSample::Rem() {
  TParmList* parms = gActiveDiagram().parms;
  if (!parms) return;
  TParmIterator it(parms);
  if (it.FindFromStart(this)) Rem(it);
}

void TTriggeredSample::Rem(TParmIterator& at) {
  // The owner lets go first, so its action text is up to date before the sample and its own
  // attachments are removed.
  if (Owner) Owner->DetachTriggeredSample(this);
  TSample::Rem(at);
}
