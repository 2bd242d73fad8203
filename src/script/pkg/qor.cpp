// The main scripting package qor: the application, the project, the active
// diagram's lists, cursors, lists and model objects made for scripts, the
// edge walk, HDL texts, legal names, radix conversions and state tests.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/mystring.h"
#include "core/prop.h"
#include "core/sfilename.h"
#include "document/diagrammanager.h"
#include "document/shellexec.h"
#include "io/hdl/hdlevents.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/rowwave.h"
#include "io/hdl/vernames.h"
#include "io/hdl/vhdlnames.h"
#include "io/nextonclock.h"
#include "model/events/eventiterator.h"
#include "model/expr/macrolist.h"
#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/textobject.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/rowshost.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/edgewalk.h"
#include "model/signals/radix.h"
#include "model/signals/siglist.h"
#include "model/signals/statevar.h"
#include "model/signals/tsignal.h"
#include "options/histlist.h"
#include "options/options.h"
#include "project/simproject.h"
#include "script/bind.h"
#include "script/hdltext.h"
#include "script/perlhost.h"
#include "script/pkg/packages24.h"
#include "script/pkg/qorhost.h"
#include "script/windowhost.h"
#include "view/drawwnd.h"
#include "view/selection.h"
#include "script/qorhelp.h"
#include "script/scripthooks.h"
#include "simulator/backend.h"
#include "simulator/designtree.h"
#include "testbench/seqverify.h"
#include "testbench/tbgenerate.h"

namespace {

IQorHost gDefaultQorHost;
IQorHost* gQorHost = &gDefaultQorHost;

using kvbind::TCall;

// A cursor or list made with new for the script: it is the script's.
template <class T>
T* ScriptOwned(T* p) {
  if (p) kvbind::RecordOwned(p, [](void* q) { delete static_cast<T*>(q); });
  return p;
}

// A cursor the model made with new: the script's, let go before its lists.
template <class T>
T* ScriptCursor(T* p) {
  if (p) kvbind::RecordOwned(p, [](void* q) { delete static_cast<T*>(q); }, kvbind::kOwnedCursor);
  return p;
}

template <class T, class... A>
T* NewModel(A&&... a) {
  return kvbind::NewOwned<T>(std::forward<A>(a)...);
}

// --- VHDL register models and signals -------------------------------------------

const char* const kRegisterKinds[] = {"registerN_Asyn", "registerP_Asyn", "registerB_Asyn", "registerN_Syn",
                                      "registerP_Syn",  "registerB_Syn",  "latchL_Syn",     "latchH_Syn",
                                      "latchL_Asyn",    "latchH_Asyn"};
std::set<std::string> gDeclaredRegisterKinds;
int gRegisterModels = 0;

void DeclareVHDLRegister(const char* kind) {
  for (const char* k : kRegisterKinds)
    if (kind && std::strcmp(kind, k) == 0) gDeclaredRegisterKinds.insert(k);
}

void AddVHDLRegisterSignals(const char* sig1, const char* sig2, const char* bits) {
  TTimingDiagramDocument* doc = GetTimingDocument();
  if (!doc) return;
  for (const char* name : {sig1, sig2}) {
    const std::string line = "signal " + MakeLegalVhdlName(name ? name : "") + " : std_logic_vector (" +
                             (bits ? bits : "") + " downto 0);\n";
    doc->RegisterSignalDeclarations.addAtTail(new TMyString(line.c_str()));
  }
}

// The hexadecimal text goes into the script's rbuf as an assignment would
// put it there, never into rbuf's own storage: that may be shared with
// other variables or be shorter than the result.
std::string PerlBinaryToHexFor(const char* str, const char* rbuf, TCall& c) {
  (void)rbuf;
  TMyString out;
  const char* hex = PerlBinaryToHex(str ? str : "", out);
  const std::string result = hex ? hex : "";
  c.SetArgumentText(1, result);
  return result;
}

// --- the edge walk ----------------------------------------------------------------

using TSigList = DList<TSignal*>;
using TSigIterator = DListIterator<TSignal*>;

// A walk in progress: the list it was started on and its flag table.  The
// handle a script holds is the walk's address, taken only while the walk
// is known here.
struct TWalk {
  TSigList* list;
  TEdgeWalkMarks marks;
};
std::map<std::uintptr_t, std::unique_ptr<TWalk>> gWalks;

TWalk* FindWalk(long long ts, const TSigList* list, TCall& c) {
  auto it = gWalks.find(static_cast<std::uintptr_t>(ts));
  if (it == gWalks.end()) {
    c.Fail("ts is not the handle of an edge walk in progress");
    return nullptr;
  }
  if (list && it->second->list != list) {
    c.Fail("ts is the handle of a walk over another signal list");
    return nullptr;
  }
  return it->second.get();
}

// The signals of the list as the row list the walk works on (it owns none
// of them).
void RowsOf(TSigList* list, TSigObjList& rows) {
  for (auto* e = list->head.next; e != &list->tail; e = e->next) rows.addAtTail(e->item);
}

long long StartGetNextEdgeAfterFor(TSigList* list, double time, int rule) {
  TSigObjList rows(false);
  RowsOf(list, rows);
  auto walk = std::make_unique<TWalk>();
  walk->list = list;
  walk->marks = StartGetNextEdgeAfter(rows, time, rule);
  const auto ts = reinterpret_cast<std::uintptr_t>(walk.get());
  gWalks[ts] = std::move(walk);
  return static_cast<long long>(ts);
}

double GetNextEdgeFor(TSigList* list, double time, long long ts, TSigIterator* nextSigI, TEventIterator* nextEventI,
                      int isMin, TCall& c) {
  (void)isMin;
  TWalk* walk = FindWalk(ts, list, c);
  if (!walk) return 0;
  TSigObjList rows(false);
  RowsOf(list, rows);
  if (rows.getItemsInContainer() == 0) return kNoMoreEdges;
  TSigObjIterator row(rows);
  int min = 0;
  const double t = GetNextEdge(rows, time, walk->marks, row, *nextEventI, min);
  int pos = row.NotAtTail() ? row.getPos() : -1;
  if (pos < 0) pos = rows.getItemsInContainer() - 1;
  *nextSigI = TSigIterator(list);
  nextSigI->setPos(pos);
  c.SetArgumentText(5, (gGetEdgeTime == kEdgeAtBoth && min) ? "1" : "0");
  return t;
}

void EndGetNextEdgeFor(TSigList* list, long long ts, TCall& c) {
  TWalk* walk = FindWalk(ts, list, c);
  if (!walk) return;
  TSigObjList rows(false);
  RowsOf(list, rows);
  EndGetNextEdge(rows, walk->marks);
  gWalks.erase(static_cast<std::uintptr_t>(ts));
}

void ModifyTSFor(long long ts, int index, int value, TCall& c) {
  TWalk* walk = FindWalk(ts, nullptr, c);
  if (walk && !ModifyTS(&walk->marks, index, value))
    c.Fail("index " + std::to_string(index) + " is outside the edge walk's table of " +
           std::to_string(walk->marks.size()) + " signals");
}

// The active diagram's rows that are neither clocks nor spacers, in order.
TSigList* ScriptSignalList() {
  auto* list = new TSigList;
  kvbind::RecordOwned(
      list, [](void* q) { delete static_cast<TSigList*>(q); }, kvbind::kOwnedObject,
      [](void* q) { static_cast<TSigList*>(q)->flush(0); });
  if (TSigObjList* rows = GetScrSignals())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignal* s = e->item ? e->item->ToSignal() : nullptr;
      if (s && !s->IsClockRow() && !s->IsSpacer()) list->addAtTail(s);
    }
  return list;
}

// --- state variables ------------------------------------------------------------

// The list is rebuilt on every call: the variables, their row lists and the
// cursors handed out before are deleted or stand on deleted elements, so
// their handles are forgotten first.
std::vector<const void*> gStateVariableCursors;

DListIterator<TStateVariable*>* StateVariablesIter() {
  for (const void* c : gStateVariableCursors) kvbind::ForgetObject(c);
  if (TStateVariableList* list = GetStateVariableList())
    for (auto* e = list->head.next; e != &list->tail; e = e->next) {
      kvbind::ForgetObject(e->item);
      if (e->item) kvbind::ForgetObject(e->item->GetSignalObjList());
    }
  auto* it = GetStateVariablesIter();
  gStateVariableCursors.push_back(it);
  // The cursor is the script's; once it is deleted its address is nobody's.
  kvbind::RecordOwned(
      it,
      [](void* q) {
        auto& all = gStateVariableCursors;
        all.erase(std::remove(all.begin(), all.end(), q), all.end());
        delete static_cast<DListIterator<TStateVariable*>*>(q);
      },
      kvbind::kOwnedCursor);
  return it;
}

// --- input box --------------------------------------------------------------------

constexpr std::size_t kInputLimit = 15999;

std::string AppInputDialogFor(const char* prompt, const char* title, const char* text, const char* history, TCall& c) {
  std::string value = text ? text : "";
  if (value.size() > kInputLimit) value.resize(kInputLimit);
  // Any fourth argument, an empty one or undef too, names a history list.
  THistoryList* list = c.Has(3) ? GetHistoryList(history ? history : "") : nullptr;
  std::string entered = gQorHost->AppInputDialog(prompt ? prompt : "", title ? title : "", value, list);
  if (entered.size() > kInputLimit) entered.resize(kInputLimit);
  return entered;
}

// --- state tests ---------------------------------------------------------------------

const char* AfterPrefix(const char* s, char letter) {
  if (s[0] == '\'' && s[1] == letter) return s + 2;
  return s;
}

bool AllOf(const char* s, bool (*ok)(char)) {
  if (!*s) return false;
  for (; *s; ++s)
    if (!ok(*s)) return false;
  return true;
}

bool IsBinaryState(const char* state) {
  return AllOf(AfterPrefix(state ? state : "", 'b'),
               [](char ch) { return std::strchr("01LHXZ", std::toupper(static_cast<unsigned char>(ch))) && ch; });
}
bool IsHexState(const char* state) {
  return AllOf(AfterPrefix(state ? state : "", 'h'),
               [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) || std::strchr("XxZz", ch); });
}
bool IsDecimalState(const char* state) {
  return AllOf(AfterPrefix(state ? state : "", 'd'), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; });
}
bool IsRealState(const char* state) {
  const char* s = state ? state : "";
  if (*s == '-') ++s;
  if (!*s) return false;
  int points = 0;
  for (; *s; ++s) {
    if (*s == '.') ++points;
    else if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
  }
  return points <= 1;
}

}  // namespace

IQorHost& GetQorHost() { return *gQorHost; }

IQorHost* SetQorHost(IQorHost* host) {
  IQorHost* previous = gQorHost == &gDefaultQorHost ? nullptr : gQorHost;
  gQorHost = host ? host : &gDefaultQorHost;
  return previous;
}

void RegisterQorPackage(kvbind::TRegistry& r) {
  using As = kvbind::As<TEventIterator, "TClockEventIteratorPtr">;
  r.Package("qor")
      .Def("GetLibs", "", []() { return GetLibs(); })
      .Def("GetCPointer", "svPtr", [](kvbind::TRawArg ref, TCall& c) { c.CopyReferent(ref.index); })
      .Def("FileUpdateNotification", "fileNameString",
           [](const char* path) { gQorHost->FileUpdateNotification(path ? path : ""); })
      .Def("FileUpdateNotificationUsingTSFileName", "sFileName",
           [](TSFileName* f) { gQorHost->FileUpdateNotification(f); })
      .Def("GetSimulationProject", "", []() { return GetSimulationProject(); })
      .Def("DeclareVHDLRegister", "registerType", DeclareVHDLRegister)
      .Def("AddVhdlRegister", "", []() { ++gRegisterModels; })
      .Def("AddVHDLRegisterSignals", "sig1,sig2,BitsInSignal", AddVHDLRegisterSignals)
      .Def("PerlBinaryToHex", "str,rbuf", PerlBinaryToHexFor)
      .Def("SignedToBinary", "str,size", [](const char* s, int size) -> const char* { return SignedToBinaryText(s, size); })
      .Def("RegsOrLatchesUsed", "", []() { return gRegisterModels > 0; })
      .Def("GetPerlArgumentBuffer", "", []() { return std::string(GetPerlArgumentBuffer()); })
      .Def("SetPerlReturnBuffer", "ret", [](const char* text) { SetPerlReturnBuffer(text); })
      .Def("IsDiagramFile", "fileName", [](const char* f) { return IsDiagramFile(f ? f : ""); })
      .Def("IsTemplateFile", "fileName", [](const char* f) { return IsTemplateFile(f ? f : ""); })
      .Def("IsGeneratingTestBench", "", []() { return gGeneratingTB; })
      .Def("GetProjectFileListIter", "", []() { return ScriptCursor(GetProjectFileListIter()); })
      .Def("GetMarkerListIter", "", []() { return ScriptCursor(GetMarkerListIter()); })
      .Def("GetSampleListIter", "", []() { return ScriptCursor(GetSampleListIter()); })
      .Def("GetTimeConstraintListIter", "", []() { return ScriptCursor(GetTimeConstraintListIter()); })
      .Def("GetDelayListIter", "", []() { return ScriptCursor(GetDelayListIter()); })
      .Def("GetRegisterSignalIter", "", []() { return ScriptCursor(GetRegisterSignalIter()); })
      .Def("GetStateVariablesIter", "", StateVariablesIter)
      .Def("GetTimFileTemplate", "", []() { return GetTimFileTemplate(); })
      .Def("GetExecutionDirectory", "", []() { return GetExecutionDirectory(); })
      .Def("GetAppName", "", []() { return gQorHost->GetAppName(); })
      .Def("GetVersionNumber", "", []() { return GetVersionNumber(); })
      .Def("GetHistoryList", "listName", [](const char* name) { return GetHistoryList(name); })
      .Def("OperatingSystemIsUNIX", "", []() { return OperatingSystemIsUNIX(); })
      .Def("ToVectorStateFromSigObj", "sigObj,state",
           [](TSignalObj* row, char state) { return ToVectorStateFromSigObj(row, state); })
      .Def("ModifyTS", "ts,index,value", ModifyTSFor)
      .Def("NewClockEventIterator", "clock", [](TClock* clock) { return As{NewClockEventIterator(clock)}; })
      .Def("InternalGetTempPath", "", []() -> const char* { return InternalGetTempPath(); })
      .Def("InternalGetTempFile", "path,prefix,unique=0",
           [](const char* path, const char* prefix, int unique) -> const char* {
             return InternalGetTempFile(path, prefix, unique);
           })
      .Def("GetQORTempFileName", "", []() -> const char* { return GetQORTempFileName(); })
      .Def("GetTrueName", "badname", [](const char* name) { return GetTrueNameForScript(name); })
      .Def("SetTrueName", "badName,goodName",
           [](const char* bad, const char* good) { return SetTrueNameForScript(bad, good); })
      .Def("OpenFile", "fname", [](const char* f) { return gQorHost->OpenFile(f ? f : ""); })
      .Def("SaveFile", "fname,script", [](const char* f, const char* script) { return SaveFile(f, script); })
      .Def("GetIndirectPerlSub", "", []() { return gQorHost->GetIndirectPerlSub(); })
      .Def("GetDgmView", "", []() { return ScriptDgmView(); })
      .Def("GetDrawWnd", "", []() { return ScriptDrawWnd(); })
      .Def("GetReportWnd", "", []() { return ScriptReportWnd(); })
      .Def("GetOptions", "", []() { return GetOptions(); })
      .Def("GetScrSignals", "", []() { return GetScrSignals(); })
      .Def("GetParms", "", []() { return GetParms(); })
      .Def("GetParmDatas", "", []() { return static_cast<TParmDataList*>(GetParmDatas()); })
      .Def("GetAttachableList", "", []() { return GetAttachableList(); })
      .Def("GetSelection", "", []() { return GetSelection(); })
      .Def("GetLastOutputTime", "", []() { return GetLastOutputTime(); })
      .Def("GetAppPropList", "", []() { return GetAppPropList(); })
      .Def("GetProjPropList", "", []() { return GetProjPropList(); })
      .Def("GetMacros", "", []() { return static_cast<TPropList*>(GetMacros()); })
      // --- cursor and list factories
      .Def("NewSigObjIterator", "signals", [](TSigObjList* l) { return NewSigObjIterator(l); })
      .Def("NewUnattachedSigIterator", "", []() { return NewUnattachedSigIterator(); })
      .Def("NewSigIterator", "siglist", [](TSigList* l) { return NewSigIterator(l); })
      .Def("NewUnattachedEventIterator", "", []() { return NewUnattachedEventIterator(); })
      .Def("NewParmIterator", "parmList", [](TParmList* l) { return NewParmIterator(l); })
      .Def("NewParmDataIterator", "parmDataList", [](TParmDataList* l) { return NewParmDataIterator(l); })
      .Def("NewAttachableIterator", "attachList", [](TAttachableList* l) { return NewAttachableIterator(l); })
      .Def("NewMarkerIterator", "markerList", [](DList<TTimeMarker*>* l) { return NewMarkerIterator(l); })
      .Def("NewSampleIterator", "sampleList", [](DSList<TSample*>* l) { return NewSampleIterator(l); })
      .Def("NewDelayIterator", "delayList", [](TDelayList* l) { return NewDelayIterator(l); })
      .Def("NewTreeConnectionInstIter", "connectionList",
           [](TTreeConnectionInstList* l) { return kvbind::NewCursor<TTreeConnectionInstIter>(l); })
      .Def("NewNextHDLEvent", "", []() { return kvbind::NewOwned<TNextHDLEvent>(); })
      .Def("NewSequenceVerification", "", []() { return kvbind::NewOwned<TSequenceVerification>(); })
      .Def("NewNextEventOnClock", "", []() { return ScriptOwned(NewNextEventOnClock()); })
      .Def("NewNextClockEvent", "", []() { return kvbind::NewOwned<TNextClockEvent>(); })
      .Def("NewSigObjList", "", []() { return NewSigObjList(); })
      .Def("NewSigList", "", []() { return NewSigList(); })
      .Def("NewMarkerList", "", []() { return NewMarkerList(); })
      .Def("NewSampleList", "", []() { return NewSampleList(); })
      .Def("NewDelayList", "", []() { return NewDelayList(); })
      .Def("NewParmList", "", []() { return NewParmList(); })
      // --- model objects, in no diagram until a script hands them over
      .Def("NewSignal", "", []() { return NewModel<TSignal>(); })
      .Def("NewClock", "", []() { return NewModel<TClock>(false); })
      .Def("NewBus", "", []() { return NewModel<TBus>(); })
      .Def("NewParmData", "", []() { return NewModel<TParmData>(); })
      .Def("NewDelay", "",
           []() {
             TDelay* d = NewModel<TDelay>();
             d->Init();
             return d;
           })
      .Def("NewSetup", "",
           []() {
             TSetup* s = NewModel<TSetup>();
             s->Init();
             return s;
           })
      .Def("NewHold", "",
           []() {
             THold* h = NewModel<THold>();
             h->Init();
             return h;
           })
      .Def("NewProp", "", []() { return NewModel<TProp>(); })
      .Def("NewText", "", []() { return NewModel<TTextObject>(); })
      .Def("NewSample", "",
           []() {
             TSample* s = NewModel<TSample>();
             s->Init();
             return s;
           })
      // --- the edge walk
      .Def("StartGetNextEdgeAfter", "sigList,time,getEdgeType", StartGetNextEdgeAfterFor)
      .Def("GetNextEdge", "sigList,time,ts,nextSigI,nextEventI,isMin", GetNextEdgeFor)
      .Def("EndGetNextEdge", "sigList,ts", EndGetNextEdgeFor)
      // --- the active diagram and the application
      // A script's edits may be names as well as edges: both panes repaint.
      .Def("UnkinkAndRepaint", "",
           []() {
             UnkinkAndRepaint();
             GetRowsHost().InvalidateLabelWnd(true);
             GetRowsHost().InvalidateDrawWnd(true);
           })
      .Def("ReparseAll", "", []() { ReparseAll(); })
      .Def("ShellExecuteHidden", "executable, arguments, workingdir = 0",
           [](const char* exe, const char* args, const char* dir) { return ShellExecuteHidden(exe, args, dir); })
      .Def("SetDirtyFlag", "isDirty", [](int dirty) { SetDirtyFlag(dirty); })
      .Def("TimingDocIsDirty", "", []() { return TimingDocIsDirty(); })
      .Def("GetCurrentSignalObj", "", []() { return gQorHost->GetCurrentSignalObj(); })
      .Def("MakeLegalVerilogName", "name,suffix = 0",
           [](const char* name, const char* suffix) { return MakeLegalVerilogName(name ? name : "", suffix); })
      .Def("MakeLegalVhdlName", "name", [](const char* name) { return MakeLegalVhdlName(name ? name : ""); })
      .Def("ParseForLegalVhdlNames", "inputString",
           [](const char* text) { return ParseForLegalVhdlNames(text ? text : ""); })
      .Def("AppMessageBox", "text,title,style=MB_OK",
           [](const char* text, const char* title, int style) { return AppMessageBox(text, title, style); })
      .Def("AppInputDialog", "prompt,title,defaultBuffer,historyList = 0", AppInputDialogFor)
      .Def("GetFindInFilesDialog", "", []() { return ScriptFindInFilesDialog(); })
      .Def("CreateSignalList", "", ScriptSignalList)
      // --- HDL texts
      // A real row's segment as the number literal the HDL writers give it
      // (undef where it holds none).
      .Def("RealLiteral", "state,value",
           [](const char* state, const char* value) {
             return RealLiteral(state && *state ? state[0] : '!', value ? value : "");
           })
      .Def("GetVhdlParmAssignmentsString", "", GetVhdlParmAssignmentsString)
      .Def("GetVerParmAssignmentsString", "", GetVerParmAssignmentsString)
      .Def("GetVeraParmAssignmentsString", "", GetVeraParmAssignmentsString)
      .Def("GetVerilogClockDeclarationString", "clock", GetVerilogClockDeclarationString)
      .Def("GetVerilogClockParametersString", "clock", GetVerilogClockParametersString)
      .Def("GetVeraClockParameterDeclarationsString", "clock", GetVeraClockParameterDeclarationsString)
      .Def("GetVeraClockProcessString", "clock", GetVeraClockProcessString)
      .Def("GetVerilogClockParameterDeclarationsString", "clock", GetVerilogClockParameterDeclarationsString)
      .Def("GetVerilogClockParameterDefinitionsString", "clock", GetVerilogClockParameterDefinitionsString)
      .Def("GetVerilogClockProcessString", "clock", GetVerilogClockProcessString)
      .Def("GetVhdlClockDeclarationString", "clock,loopUntilStatusDone", GetVhdlClockDeclarationString)
      .Def("GetVhdlClockProcessString", "clock,loopUntilStatusDone", GetVhdlClockProcessString)
      .Def("GetVhdlParametersVariableDeclarationsString", "", GetVhdlParametersVariableDeclarationsString)
      .Def("GetVhdlClockParametersDeclarationsString", "clock", GetVhdlClockParametersDeclarationsString)
      .Def("ConvertUserDefinedRadixToExState", "exState,oldRadix", ConvertUserDefinedRadixToExState)
      .Def("GetVerilogParmDeclarationString", "", GetVerilogParmDeclarationString)
      .Def("GetVhdlParmDeclarationString", "", GetVhdlParmDeclarationString)
      .Def("AddRegisterExpression", "str,signalName,exprType", AddRegisterExpression)
      .Def("GetRegisterEquationVer", "str,IsClockToOutMax", GetRegisterEquationVer)
      .Def("GetRegisterEquationVhdl", "str,IsClockToOutMax", GetRegisterEquationVhdl)
      .Def("ConvertExpressionToTimeVhdl", "str", ConvertExpressionToTimeVhdl)
      .Def("VerPrintRegisterParmDeclarations", "", VerPrintRegisterParmDeclarations)
      .Def("VhdlPrintRegisterParmDeclarations", "", VhdlPrintRegisterParmDeclarations)
      .Def("RegistersInDiagram", "", []() { return RegistersInDiagram(); })
      // --- names, time, radix and state tests
      .Def("IsHierarchName", "name", [](const char* name) { return IsHierarchName(name); })
      .Def("TimeInDTU", "timeValue", [](double t) { return TimeInDTU(t); })
      .Def("PerlConvertExStateToRadix", "exState, oldRadix, newRadix, lowVoltage, highVoltage, bitSize",
           PerlConvertExStateToRadix)
      .Def("IsHex", "state", IsHexState)
      .Def("IsBinary", "state", IsBinaryState)
      .Def("IsReal", "state", IsRealState)
      .Def("IsDecimal", "state", IsDecimalState);
}
