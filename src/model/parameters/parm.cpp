// The parameter instance: construction, value binding and sharing,
// renaming, edges, distances along delay chains, removal.
#include "model/parameters/parm.h"

#include <cstring>
#include <unordered_set>

#include "core/active.h"
#include "core/hashtable.h"
#include "options/fixtime.h"
#include "model/parameters/correlation.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmhost.h"
#include "model/signals/tsignal.h"
#include "options/style.h"
#include "platform/msgbox.h"

// Read by the constructor that takes a ready value: while false, that constructor does not report
// a visible value to the host. InitParmData reports its new values regardless of this flag.
bool TParm::AddParmToGridWnd = true;

namespace {

TParmDataList* OwnList() { return gActiveDiagram().parmDatas; }

// Decides how a value is let go once an instance leaves it: these types call RemIfNoInstances, the
// others RemIfNoInstancesAndUndefined. Renaming and removal both rely on it.
bool IsSampleKind(TParmType t) { return t == kParmSample || t == kParmSampleDelay || t == kParmTriggeredSample; }

// The walk up a chain of dominant delays stops when it comes back to an
// event it has seen (a file may hold a loop that no edit would allow).
struct TChainWalk {
  std::unordered_set<void*> seen;
  // True on the first visit to a valid event, false on an invalid or repeated one. Validity is
  // tested first, so an invalid iterator is never asked for its hash key.
  bool Enter(const TEventIterator& it) { return it.Valid() && seen.insert(it.GetHashKey()).second; }
};

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TParm::TParm(TParmType type) : Type(type) { AddDefaultProperties(true); }

// For an instance newly drawn between two edges. InitParmData comes last because the search for a
// similar instance reads the type and both edges. The events' own lists are not entered here;
// AddToEventParmLists does that.
TParm::TParm(TParmType type, const TSmartEvent& start, const TSmartEvent& end)
    : StartEvent(start), EndEvent(end), Type(type) {
  const TDiagramStyle* style = GetDiagramStyle();
  CustDispString = style->CustDispString;
  CustDispStringRTF = style->CustomDisplayStringRTF;
  AddDefaultProperties(false);
  InitParmData();
}

TParm::TParm(TParmType type, const TSmartEvent& start, const TSmartEvent& end, TParmData* value, bool)
    : ParmData(value), StartEvent(start), EndEvent(end), Type(type) {
  // The instance is tied to the given value by pointer only; AddInstance is not called here as it
  // is in SetParmData.
  AddDefaultProperties(false);
  if (value && !value->hidden && AddParmToGridWnd) GetParmHost().VisibleParmDataAdded();
}

TParm::~TParm() = default;

void TParm::LeaveEventParmLists() {
  for (TSmartEvent* edge : {&StartEvent, &EndEvent}) {
    if (!edge->EventI.Valid()) continue;
    const TParmList* list = edge->EventI.GetParmList();
    // The list is asked first, so this may be called for an instance that is in one event's list,
    // in both or in neither.
    if (list && list->getPos(this) != -1) edge->EventI.DeleteParm(this);
  }
}

void TParm::AddDefaultProperties(bool typeOnly) {
  // Each property is looked up before it is added, so a value that is already there is kept.
  // FullExpect is the exception to the common set: a sample gets it only from the constructor that
  // takes a type alone.
  if (!Props.Find("EnableHdlCodeGeneration")) Props.AddNoDup("EnableHdlCodeGeneration", "True");
  if (Type == kParmDelay && !Props.Find("TimeoutValue")) Props.AddNoDup("TimeoutValue", "0");
  if (typeOnly && Type == kParmSample && !Props.Find("FullExpect")) Props.AddNoDup("FullExpect", "True");
}

// ---------------------------------------------------------------------------
// Value binding

void TParm::InitParmData() {
  // With sharing switched on, a second delay between the same rows and edge states uses the first
  // one's value, so editing one changes both. Otherwise a new value goes into the diagram's table.
  // Either way the instance is entered with the value at the end.
  TParm* similar = OptSmartParameterSharing() ? FindSimilarParm() : nullptr;
  if (similar && similar->ParmData) {
    ParmData = similar->ParmData;
  } else {
    auto* value = new TParmData;
    ParmData = value;
    if (TParmDataList* own = OwnList()) own->Add(value);
    if (!value->hidden) GetParmHost().VisibleParmDataAdded();
  }
  ParmData->AddInstance(this);
}

void TParm::SetParmData(TParmData* value) {
  // The former value is not told. A caller that replaces a bound value must detach the instance
  // from it first, as InstanceNameChanged does.
  ParmData = value;
  if (value) value->AddInstance(this);
}

// Returns the first match in list order, or null. Type, both rows and the states of both edges
// must agree; the edge times play no part, so delays in different clock cycles can match.
TParm* TParm::FindSimilarParm() {
  TParmList* parms = gActiveDiagram().parms;
  if (!parms) return nullptr;
  const TParmType type = GetParmType();
  for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) {
    TParm* p = e->item;
    if (p == this || p->GetParmType() != type || !p->ParmData) continue;
    if (!(p->StartEvent.SignalI == StartEvent.SignalI) || !(p->EndEvent.SignalI == EndEvent.SignalI)) continue;
    if (p->StartEvent.EventI.GetState() != StartEvent.EventI.GetState()) continue;
    if (p->EndEvent.EventI.GetState() != EndEvent.EventI.GetState()) continue;
    // Compares the first 11 characters, the whole length of the prefix, so "$$ZERODELAY" followed
    // by any suffix is passed over and its value is never shared this way.
    if (std::strncmp(p->ParmData->name, "$$ZERODELAY", 11) == 0) continue;
    return p;
  }
  return nullptr;
}

// Null means no index is in use, and ConnectToParmData then searches the diagram's list itself.
TParmNameIndex* TParmNameIndex::Active = nullptr;

TParmData* TParmNameIndex::Find(const char* name) const {
  // A null name is looked up as the empty name.
  auto it = fByName.find(name ? name : "");
  return it == fByName.end() ? nullptr : it->second;
}

void TParmNameIndex::Add(TParmData* value) {
  // emplace leaves an existing entry alone, so adding a second value named "tpd" does not hide the
  // first.
  if (value) fByName.emplace(static_cast<const char*>(value->name), value);
}

void TParmNameIndex::Rebuild(TParmDataList* list) {
  fByName.clear();
  fList = list;
  if (!list) return;
  // The first of equal names wins, as the list's own search finds it.
  for (DListElement<TParmData*>* e = list->head.next; e != &list->tail; e = e->next) Add(e->item);
}

void TParm::ConnectToParmData(const char* name) {
  TParmDataList* own = OwnList();
  TParmNameIndex* index = TParmNameIndex::Active;
  // An index built for another list would return another diagram's values, so it is ignored and
  // the list is searched instead.
  if (index && index->List() != own) index = nullptr;
  TParmData* value = index ? index->Find(name) : own ? own->FindParmData(name) : nullptr;
  // An unknown name makes a value at once, without a question or a type check. It goes into the
  // list and the index together, so the next instance that names "tpd" finds this value and shares
  // it. Without a diagram table each call makes its own value.
  if (!value) {
    value = new TParmData;
    value->SetName(name);
    value->NameRTF = PlainToRTF(name);
    if (own) own->addAtTail(value);
    if (index) index->Add(value);
  }
  ParmData = value;
  value->AddInstance(this);
}

// Returns 0 when the value, or a copy split off for this instance, was given the name, 1 when the
// name is unchanged, 2 when the instance joined an existing value, -1 when there is no value or
// the name is bad, and -3 when the types clash or the user declines to share.
int TParm::InstanceNameChanged(const TMyString& newName) {
  IParmHost& host = GetParmHost();
  if (!ParmData) return -1;
  if (newName == ParmData->name) {
    host.SetCurCellPt(this);
    host.ParmDataChanged(ParmData, 0);
    return 1;
  }
  if (int code = ParmData->IsBadName(newName)) {
    host.NameErrorMessages(code);
    return -1;
  }

  TParmDataList* own = OwnList();
  TParmData* existing = own ? own->FindParmData(newName) : nullptr;
  bool fromLibrary = false;
  // Libraries are asked only when the diagram has no value of that name, which keeps the diagram's
  // own values first.
  if (!existing) {
    if (TParmData* lib = host.ReferenceParmData(nullptr, newName)) {
      const int answer = kv::MessageBox(
          "A library parameter of the same name already exists.\n"
          "Do you wish to use the library parameter's value?\n",
          "Note: Duplicate Parameter in Library", kv::MB_YESNO | kv::MB_ICONQUESTION);
      if (answer == kv::IDYES) {
        // The copy is moved into the diagram's table, so from here on it is treated like any other
        // existing value. If the host returns null, the code goes on with a plain rename.
        existing = host.CopyReferenceParmToProject(lib);
        fromLibrary = existing != nullptr;
      }
    }
  }

  int result = 0;
  if (existing) {
    const TParmType type = existing->GetParmType();
    // A free parameter may be joined by an instance of any type; otherwise the two types must be
    // equal.
    if (type != ParmData->GetParmType() && type != kParmFree) {
      kv::MessageBox("Cannot have different parameter types with same name.\nEnter new name.",
                     "Warning: Duplicate Parmeter Name", kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
      return -3;
    }
    // After a yes to the library question the user is not asked a second time.
    if (OptWarnOnDuplicateParameters() && !fromLibrary) {
      const int answer = kv::MessageBox(
          "Another parameter of the same type exists with this name.\n"
          "Do you want this parameter to become an instance of the existing\nparameter?",
          "Warning: Duplicate Parameter Name", kv::MB_YESNO | kv::MB_ICONQUESTION);
      if (answer == kv::IDNO) return -3;
    }
    TParmData* old = ParmData;
    // Detached before the removal test, which would otherwise still count this instance. The old
    // value may be gone after that test, so it is not used again.
    old->DetachInstance(this);
    // The old value follows the rule of a removed instance: a delay's,
    // setup's or hold's value with formulas stays as a free parameter.
    if (IsSampleKind(Type)) old->RemIfNoInstances();
    else old->RemIfNoInstancesAndUndefined();
    existing->AddInstance(this);
    ParmData = existing;
    host.SetCurCellPt(this);
    MinExprRecalculated();
    result = 2;
  } else if (ParmData->HasMultipleInstances()) {
    // Other instances keep the old name, so this one gets a copy of the value. With three
    // instances of "tpd", renaming one to "tph" leaves two on "tpd" and one on the new "tph".
    TParmData* old = ParmData;
    old->DetachInstance(this);
    auto* copy = new TParmData(*old);
    copy->ReparseExprs();
    // The copy has to be in the table before all formulas are read again, so that a formula naming
    // the new name can find it.
    if (own) own->addAtTail(copy);
    ParmData = copy;
    copy->AddInstance(this);
    copy->TryName(newName);
    ReparseAllFormulas();
    if (!copy->hidden) host.VisibleParmDataAdded();
    host.SetCurCellPt(this);
  } else {
    // A sole instance needs no copy: the value itself is renamed, and formulas are read again
    // because they refer to values by name.
    ParmData->TryName(newName);
    ReparseAllFormulas();
  }
  host.ParmDataChanged(ParmData, 0);
  host.InvalidateRect(SelectRect, true);
  return result;
}

// ---------------------------------------------------------------------------
// Forwarders

namespace {
// Getters that return a reference need an object that outlives the call when there is no value to
// refer to.
const TMyString& Blank() {
  static const TMyString blank;
  return blank;
}
TMyString& ScratchBlank() {
  static TMyString scratch;
  // The caller can write to this string, so it is emptied on each request. All callers share the
  // one object, and text written here belongs to no parameter.
  scratch = "";
  return scratch;
}
}  // namespace

const char* TParm::GetName() const { return ParmData ? static_cast<const char*>(ParmData->name) : ""; }
const TMyString& TParm::GetNameString() const { return ParmData ? ParmData->name : Blank(); }
const TMyString& TParm::GetMinExprStr() const { return ParmData ? ParmData->GetMinExprStr() : Blank(); }
// Without a value the text is dropped and the result is EXPR_EMPTY, the same code GetMinError
// gives for such an instance.
int TParm::SetMinExprStr(const TMyString& text) { return ParmData ? ParmData->SetMinExprStr(text) : EXPR_EMPTY; }
const TMyString& TParm::GetMaxExprStr() const { return ParmData ? ParmData->GetMaxExprStr() : Blank(); }
int TParm::SetMaxExprStr(const TMyString& text) { return ParmData ? ParmData->SetMaxExprStr(text) : EXPR_EMPTY; }
const TMyString& TParm::GetMinExprStrRTF() const { return ParmData ? ParmData->GetMinExprStrRTF() : Blank(); }
void TParm::SetMinExprStrRTF(const char* rtf) {
  if (ParmData) ParmData->SetMinExprStrRTF(rtf);
}
const TMyString& TParm::GetMaxExprStrRTF() const { return ParmData ? ParmData->GetMaxExprStrRTF() : Blank(); }
void TParm::SetMaxExprStrRTF(const char* rtf) {
  if (ParmData) ParmData->SetMaxExprStrRTF(rtf);
}
TMyString& TParm::GetCommentRTF() { return ParmData ? ParmData->GetCommentRTF() : ScratchBlank(); }
void TParm::SetCommentRTF(const char* rtf) {
  if (ParmData) ParmData->SetCommentRTF(rtf);
}
TMyString TParm::GetComment() const { return ParmData ? ParmData->GetComment() : TMyString(); }
void TParm::SetComment(const char* text) {
  if (ParmData) ParmData->SetComment(text);
}
const TMyString& TParm::GetNameRTF() const { return ParmData ? ParmData->NameRTF : Blank(); }
void TParm::SetNameRTF(const char* rtf) {
  if (ParmData) ParmData->NameRTF = rtf;
}
bool TParm::GetMinResultStr(TMyString& out) const { return ParmData && ParmData->GetMinResultStr(out); }
bool TParm::GetMaxResultStr(TMyString& out) const { return ParmData && ParmData->GetMaxResultStr(out); }
int TParm::GetMinError() const { return ParmData ? ParmData->GetMinError() : EXPR_EMPTY; }
int TParm::GetMaxError() const { return ParmData ? ParmData->GetMaxError() : EXPR_EMPTY; }
bool TParm::HasDependents() const { return ParmData && ParmData->HasDependents(); }
bool TParm::IsInternal() const { return ParmData && ParmData->IsInternal(); }
// Points into the value itself, so the pointer must not be kept across a rename or removal, either
// of which may replace or delete the value.
DList<TCorrelationGroup*>* TParm::GetCorGroups() const { return ParmData ? &ParmData->CorGroups : nullptr; }
// A missing value also gives 0.0, so the number alone does not tell whether anything is defined;
// GetMinError does.
double TParm::GetMinResult() const { return ParmData ? ParmData->GetMinResult(true, 0.0) : 0.0; }
double TParm::GetMaxResult() const { return ParmData ? ParmData->GetMaxResult(true, 0.0) : 0.0; }

// An empty formula is not a bad one, so an instance without a value, which reports EXPR_EMPTY on
// both sides, gives false.
bool TParm::HasBadFormula() const {
  const int a = GetMinError(), b = GetMaxError();
  return (a != EXPR_OK && a != EXPR_EMPTY) || (b != EXPR_OK && b != EXPR_EMPTY);
}

// One good side is enough: a delay with min "5" and an empty max is a defined delay and a defined
// min delay, but not a defined max delay.
bool TParm::IsDefinedDelay() const { return Type == kParmDelay && (GetMinError() == EXPR_OK || GetMaxError() == EXPR_OK); }
bool TParm::IsDefinedMinDelay() const { return Type == kParmDelay && GetMinError() == EXPR_OK; }
bool TParm::IsDefinedMaxDelay() const { return Type == kParmDelay && GetMaxError() == EXPR_OK; }

bool TParm::GetEnableHdlCodeGeneration() const { return Props.Is("EnableHdlCodeGeneration"); }

void TParm::SetEnableHdlCodeGeneration(bool on) { Props.SetBoolean("EnableHdlCodeGeneration", on); }

TParmLabel TParm::GetEffectiveDisplayAs() const {
  // The instance's own setting wins over the diagram style. A style that is itself set to
  // kLabelStyle falls back to the name, so callers never get kLabelStyle.
  if (DisplayAs != kLabelStyle) return DisplayAs;
  const TParmLabel style = GetDiagramStyle()->ParamDispPref;
  return style == kLabelStyle ? kLabelName : style;
}

// ---------------------------------------------------------------------------
// Hooks of the value and the custom label

void TParm::CommentChanged() {
  // A custom label is repainted on any comment change, without checking whether its text uses the
  // comment.
  const TParmLabel style = GetDiagramStyle()->ParamDispPref;
  if (DisplayAs == kLabelComment || (DisplayAs == kLabelStyle && style == kLabelComment) || DisplayAs == kLabelCustom)
    InvalidatePaintRect();
}

void TParm::ParmDataNameChanged() {
  const TParmLabel style = GetDiagramStyle()->ParamDispPref;
  if (DisplayAs == kLabelName || (DisplayAs == kLabelStyle && style == kLabelName) || DisplayAs == kLabelCustom)
    InvalidatePaintRect();
}

void TParm::SetCustom(const char* text) {
  // The plain and RTF forms are set as a pair, one derived from the other, here and in
  // SetCustomRTF. Writing one field alone would let them drift apart. Null counts as empty text.
  CustDispString = text ? text : "";
  CustDispStringRTF = PlainToRTF(CustDispString);
}

void TParm::SetCustomRTF(const char* rtf) {
  CustDispStringRTF = rtf ? rtf : "";
  CustDispString = RTFToPlain(CustDispStringRTF);
}

// ---------------------------------------------------------------------------
// Names

TMyString TParm::GetInstanceName() { return GetNameString() + ": " + GetInstanceFromToString(); }

// Gives text of the form "from CLK(t1) to D(t2)", where both times are the latest times of the
// edges. An edge without a row leaves its name empty but still shows its time.
TMyString TParm::GetInstanceFromToString() {
  auto rowName = [](const TSmartEvent& e) {
    const TSignalObj* row = e.GetSignal();
    return row ? TMyString(row->name) : TMyString();
  };
  return TMyString("from ") + rowName(StartEvent) + "(" + TimeText(StartEvent.EventI.GetMaxTime()) + ") to " +
         rowName(EndEvent) + "(" + TimeText(EndEvent.EventI.GetMaxTime()) + ")";
}

TMyString TParm::TimeText(double t) {
  TMyString out;
  TFixTime(t).StrValue(out);
  return out;
}

// ---------------------------------------------------------------------------
// Edges

TSmartEvent& TParm::GetOtherEvent(const TEventIterator& it) {
  // Any event other than the starting one yields StartEvent, even one foreign to this instance, so
  // pass one of its two events.
  return it == StartEvent.EventI ? EndEvent : StartEvent;
}

bool TParm::EdgesAreEqual(const TParm* other) const {
  return other && StartEvent.EventI == other->StartEvent.EventI && EndEvent.EventI == other->EndEvent.EventI;
}

// On failure the user sees a message and edge is left as it was. On success the event may still be
// invalid, since the result of GetEventI is not checked here; SetSource and SetTarget test it
// before use.
bool GetSmartEvent(const char* rowName, long long n, TSmartEvent& edge) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  TSignalObj* row = rows ? rows->GetSignal(rowName) : nullptr;
  if (!row) {
    kv::MessageBox(rowName ? rowName : "", "Signal Not Found", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return false;
  }
  // The edge holds the row as a position in the diagram's list, so an iterator is moved to the row
  // found by name.
  TSigObjIterator it(rows);
  it.findF(row);
  edge.SignalI = it;
  edge.EventI = row->GetEventI(n);
  return true;
}

bool TParm::SetSource(const char* rowName, long long n) {
  // The new edge is built in a local first, so an unknown row leaves the instance untouched.
  // Unlike SetStartEvent, this neither tests for a delay loop nor calls ProcessParm.
  TSmartEvent edge;
  if (!GetSmartEvent(rowName, n, edge)) return false;
  if (StartEvent.EventI.Valid()) StartEvent.EventI.DeleteParm(this);
  StartEvent = edge;
  if (StartEvent.EventI.Valid()) StartEvent.EventI.AddParm(this);
  return true;
}

bool TParm::SetTarget(const char* rowName, long long n) {
  TSmartEvent edge;
  if (!GetSmartEvent(rowName, n, edge)) return false;
  if (EndEvent.EventI.Valid()) EndEvent.EventI.DeleteParm(this);
  EndEvent = edge;
  if (EndEvent.EventI.Valid()) EndEvent.EventI.AddParm(this);
  return true;
}

namespace {
// Moves one of the instance's edges to the new edge, entering the instance
// in the new event's list.
void Retarget(TParm* p, TSmartEvent& own, const TSmartEvent& to) {
  // The old event has to drop the instance before own is overwritten, because afterwards nothing
  // here leads back to that event.
  if (own.EventI.Valid()) own.EventI.DeleteParm(p);
  own = to;
  if (own.EventI.Valid()) own.EventI.AddParm(p);
}
}  // namespace

bool TParm::SetStartEvent(TSmartEvent* edge) {
  if (!edge) return false;
  // Kept by value because Retarget overwrites StartEvent, and a refused move has to restore it.
  const TSmartEvent old = StartEvent;
  Retarget(this, StartEvent, *edge);
  // The loop test needs the edge already in its new place, so the move is made first and undone if
  // it closes a loop. ProcessParm runs in both cases; false means a null edge or a refused move.
  const bool loop = CausesDelayLoop();
  if (loop) Retarget(this, StartEvent, old);
  ProcessParm();
  return !loop;
}

bool TParm::SetEndEvent(TSmartEvent* edge) {
  if (!edge) return false;
  TSmartEvent old = EndEvent;
  Retarget(this, EndEvent, *edge);
  const bool loop = CausesDelayLoop();
  if (loop) {
    Retarget(this, EndEvent, old);
  } else if (old.EventI.Valid() && old.EventI.GetMinTime() != old.EventI.GetMaxTime()) {
    // The event that the instance left keeps no window of its own: it
    // collapses to its latest time and the delays still ending there place
    // it again.
    TSmartEvent moved(old);
    // An event with the window 10 to 14 becomes 14 to 14 before MoveEndingEdge lets the remaining
    // delays place it. An event whose two times are equal has nothing to collapse and skips this
    // branch.
    old.EventI.SetMinTime(old.EventI.GetMaxTime());
    old.EventI.MoveEndingEdge();
    MovedEvents.AddCopyAtTail(moved);
  }
  ProcessParm();
  return !loop;
}

void TParm::AddToEventParmLists() {
  // A sample's end is recorded with the row instead of the event's list, and its start counts only
  // when the sample is relative. The other types enter the lists of both events.
  if (Type == kParmSample) {
    if (TSignalObj* row = EndEvent.GetSignal()) row->AddEndingSample(this);
    if (IsRelative() && StartEvent.EventI.Valid()) StartEvent.EventI.AddParm(this);
    return;
  }
  if (StartEvent.EventI.Valid()) StartEvent.EventI.AddParm(this);
  if (EndEvent.EventI.Valid()) EndEvent.EventI.AddParm(this);
}

void TParm::RemoveFromEventParmLists() {
  if (Type == kParmSample) {
    if (IsRelative() && StartEvent.EventI.Valid()) StartEvent.EventI.DeleteParm(this);
    return;
  }
  if (StartEvent.EventI.Valid()) StartEvent.EventI.DeleteParm(this);
  if (EndEvent.EventI.Valid()) EndEvent.EventI.DeleteParm(this);
}

bool TParm::IsAttachedTo(const TSignalObj* row) const {
  // The null test matters: an edge without a row also returns null and would otherwise match.
  return row && (StartEvent.GetSignal() == row || EndEvent.GetSignal() == row);
}

TSigObjIterator TParm::LowerRow(const TSigObjIterator& a, const TSigObjIterator& b) {
  // The lower row is the later one in the iterators' order: of rows 2 and 5 this gives 5 and
  // UpperRow gives 2. If either iterator has no list there is nothing to compare, and the first
  // argument comes back.
  if (a == b || !a.GetList() || !b.GetList()) return a;
  return b >= a ? b : a;
}

TSigObjIterator TParm::UpperRow(const TSigObjIterator& a, const TSigObjIterator& b) {
  if (a == b || !a.GetList() || !b.GetList()) return a;
  return b >= a ? a : b;
}

void TParm::SetContainingSignalToBottom() { ContainingSignal = LowerRow(StartEvent.SignalI, EndEvent.SignalI); }

bool TParm::CreateZeroDelays() {
  TSignalObj* start = StartEvent.GetSignal();
  TSignalObj* end = EndEvent.GetSignal();
  // Only binds the events of the two rows. A missing row counts as success, and the end row is not
  // tried once the start row has failed.
  if (start && !start->BindEventsIfBus()) return false;
  return !end || end->BindEventsIfBus();
}

// ---------------------------------------------------------------------------
// Distance

void TParm::ComputeDistance(double& dmin, double& dmax, bool endMinusStart) {
  // A valid correlation result replaces the plain calculation below, including its correction for
  // common uncertainty.
  const TCorrelationInterface correlation(this, &StartEvent, &EndEvent, endMinusStart);
  if (correlation.Valid) {
    dmin = correlation.ResultMin;
    dmax = correlation.ResultMax;
    return;
  }
  const TEventIterator& s = StartEvent.EventI;
  const TEventIterator& e = EndEvent.EventI;
  // Takes the widest interval. With start 10 to 12 and end 30 to 35, end minus start is 30-12=18
  // to 35-10=25; the other direction gives -25 to -18.
  if (endMinusStart) {
    dmin = e.GetMinTime() - s.GetMaxTime();
    dmax = e.GetMaxTime() - s.GetMinTime();
  } else {
    dmin = s.GetMinTime() - e.GetMaxTime();
    dmax = s.GetMaxTime() - e.GetMinTime();
  }
  // Uncertainty inherited from a shared ancestor shifts both edges together, yet the interval
  // above counted it at both ends. With u = 2, the interval 18 to 25 narrows to 20 to 23.
  const double u = CalcCommonUncertainty();
  dmin += u;
  dmax -= u;
}

TSmartDelayPtr TParm::MoveUpChain(TDelay* delay) {
  if (!delay) return TSmartDelayPtr();
  // Steps from a delay to the dominant delay of the event it starts on. An empty handle means the
  // chain has ended, which is what stops the loops below.
  return delay->GetStartingEvent().GetDominantDelay();
}

bool TParm::IsDominantAncestor(TSmartEvent& a, TSmartEvent& b) {
  TChainWalk walk;
  for (TSmartDelayPtr d = b.GetDominantDelay(); d; d = MoveUpChain(d.Get())) {
    const TEventIterator& start = d->GetStartingEvent().EventI;
    // Compared before the loop check, so a is recognised when the walk reaches it. Only starting
    // events of delays are compared; an event without a dominant delay has no ancestors.
    if (start == a.EventI) return true;
    if (!walk.Enter(start)) break;
  }
  return false;
}

double TParm::CalcCommonUncertainty() {
  if (!StartEvent.EventI.Valid() || !EndEvent.EventI.Valid()) return 0.0;
  // If one edge lies on the other's chain, it is itself the common ancestor, so these two cases
  // come before the general search.
  if (IsDominantAncestor(StartEvent, EndEvent)) return StartEvent.EventI.CalcUncertainty();
  if (IsDominantAncestor(EndEvent, StartEvent)) return EndEvent.EventI.CalcUncertainty();
  // The starting events of the ending edge's chain; then the first delay of
  // the starting edge's chain that starts on one of them names the common
  // ancestor.  (This is the pairwise search with each chain walked once.)
  std::unordered_set<void*> endChain;
  {
    TChainWalk walk;
    for (TSmartDelayPtr q = EndEvent.GetDominantDelay(); q; q = MoveUpChain(q.Get())) {
      const TEventIterator& start = q->GetStartingEvent().EventI;
      if (!walk.Enter(start)) break;
      endChain.insert(start.GetHashKey());
    }
  }
  // An ending edge without a dominant delay shares no ancestor, so there is no need to walk the
  // other chain.
  if (endChain.empty()) return 0.0;
  TChainWalk walk;
  for (TSmartDelayPtr p = StartEvent.GetDominantDelay(); p; p = MoveUpChain(p.Get())) {
    const TEventIterator& start = p->GetStartingEvent().EventI;
    if (!walk.Enter(start)) break;
    // The match nearest the starting edge wins. With delays A to B, B to start and A to end, the
    // end chain holds A; the walk from the start passes B, then finds A and returns A's
    // uncertainty.
    if (endChain.count(start.GetHashKey())) return start.CalcUncertainty();
  }
  return 0.0;
}

TSmartEvent* TParm::GetDelayChainHead(TSmartEvent& edge) {
  // The head may be the edge of a clock buffer delay, which lives only as
  // long as its handle: the answer is a copy that lasts until the next call.
  static TSmartEvent head;
  // An edge that no delay places is its own head, and then the caller's object is returned instead
  // of the static copy.
  TSmartDelayPtr d = edge.GetDominantDelay();
  if (!d) return &edge;
  TChainWalk walk;
  for (;;) {
    TSmartDelayPtr up = MoveUpChain(d.Get());
    // For delays A to B and B to C, asking for C moves from the second delay to the first and
    // answers A. In a loop the walk stops at the first event seen twice and answers with the last
    // delay reached.
    if (!up || !walk.Enter(up->GetStartingEvent().EventI)) break;
    d = up;
  }
  head = d->GetStartingEvent();
  return &head;
}

// ---------------------------------------------------------------------------
// Lifecycle

void TParm::ProcessParm() {
  MinExprRecalculated();
  EventMoved(TEventIterator(), false);
}

void TParm::ProcessParmWithoutRepaint() { ProcessParm(); }

void TParm::AssignHashId(const char* id) {
  if (TIdHash* ids = gActiveDiagram().ids) ids->NewId(id, this);
}

void TParm::Remove(TParmIterator& at) {
  // Starts a fresh set of removed objects. Rem adds to the current set, so several instances that
  // go together need one clearing and then one Rem each.
  ClearRemLists();
  Rem(at);
}

void TParm::Rem(TParmIterator& at) {
  // The area is invalidated while the instance is still attached to its events and value.
  InvalidatePaintRect();
  RemoveFromEventParmLists();
  if (TParmData* value = ParmData) {
    // ParmData itself is left set, because JustUndeleted uses it to enter the instance with its
    // value again.
    value->DetachInstance(this);
    if (IsSampleKind(Type)) value->RemIfNoInstances();
    else value->RemIfNoInstancesAndUndefined();
  }
  // Works on a copy of the iterator, which is taken out of the list and then kept in RemParms. The
  // instance is not deleted here.
  TParmIterator kept(at);
  kept.remove();
  RemParms.Add(kept);
  if (TParmList* parms = gActiveDiagram().parms; parms && kept.GetList() == parms) parms->NotifyObserver(2, this);
}

void TParm::JustUndeleted() {
  if (ParmData) ParmData->AddInstance(this);
}

void TParm::AddNeededObjects(TParmList*, TParmDataList* values) {
  // Instances that share a value add it once: two delays on "tpd" put a single "tpd" into the
  // list.
  if (values && ParmData) values->AddAtTailNoDup(ParmData);
}

// ---------------------------------------------------------------------------

bool operator==(const TParm& a, const TParm& b) { return a.GetNameString() == b.GetNameString(); }
bool operator!=(const TParm& a, const TParm& b) { return !(a == b); }
// Ordering goes by SpaceLevel while equality goes by name, so two instances with neither less than
// the other need not be equal.
bool operator<(const TParm& a, const TParm& b) { return a.SpaceLevel < b.SpaceLevel; }
