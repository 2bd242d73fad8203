#include "script/qorhelp.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

#include "core/mystring.h"
#include "core/sfilename.h"
#include "document/diagrammanager.h"
#include "document/textinput.h"
#include "io/hdl/regparms.h"
#include "io/hdl/verclock.h"
#include "io/hdl/vhdlclock.h"
#include "io/hdl/vernames.h"
#include "model/events/eventiterator.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/radix.h"
#include "model/signals/siglist.h"
#include "options/histlist.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "reader/eventline.h"
#include "script/bind.h"
#include "view/drawwnd.h"


namespace {
char gScratch[kScratchSize];
int gFileCount = 0;
std::string gExecutionDir;
std::string gTrueName;

std::string GoodName(const char* name) {
  std::string s = name ? name : "";
  if (s.size() > kvbind::kOwningTextLimit) s.resize(kvbind::kOwningTextLimit);
  for (char& c : s)
    if (c == ',') c = '_';
  return s;
}

char* HdlOf(const TExpr* expr) {
  TMyString text;
  if (expr) expr->GetHdlString(text);
  return ToScratch(text.Len() ? static_cast<const char*>(text) : "-1");
}
}  // namespace

char* Scratch() { return gScratch; }

char* ToScratch(const std::string& text) {
  const std::size_t n = text.size() < kScratchSize - 1 ? text.size() : kScratchSize - 1;
  std::memcpy(gScratch, text.data(), n);
  gScratch[n] = '\0';
  return gScratch;
}

THistoryList* GetHistoryList(const char* name) {
  return gHistoryListList ? gHistoryListList->GetList(name ? name : "") : nullptr;
}

int OperatingSystemIsUNIX() { return 1; }

// The user's own folder for temporary files, as the platform call
// GetTempPath answers it: $TMPDIR when the user set one, else the program's
// scratch folder (0700).  Never the shared /tmp, where fixed names such as
// the equations file would be seen, or replaced by a link, by another user
// or another run of the program.
char* InternalGetTempPath() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = dir && *dir ? dir : kv::ScratchDir();
  if (path.back() != '/') path += '/';
  return ToScratch(path);
}

// As the platform call GetTempFileName: with unique 0 a new empty file of a
// name not yet taken is made; otherwise the name is built from the number
// and nothing is made.
char* InternalGetTempFile(const char* path, const char* prefix, int unique) {
  std::string dir = path ? path : "";
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string pre = std::string(prefix ? prefix : "").substr(0, 3);
  char number[16];
  // A name the scratch text cannot hold whole would come back cut, naming
  // another file: such a folder gets no name ("").
  if (dir.size() + pre.size() + 4 + 4 >= kScratchSize) return ToScratch("");
  if (unique != 0) {
    std::snprintf(number, sizeof number, "%X", static_cast<unsigned>(unique) & 0xffffu);
    return ToScratch(dir + pre + number + ".tmp");
  }
  for (unsigned n = (static_cast<unsigned>(getpid()) & 0xffffu) | 1u, tries = 0; tries < 0x10000u; ++tries, ++n) {
    std::snprintf(number, sizeof number, "%X", n & 0xffffu);
    const std::string name = dir + pre + number + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return ToScratch(name);
    }
    // Only a name that is taken is worth another number; a folder that is
    // missing or closed, or a name too long, fails every number alike.
    if (errno != EEXIST) break;
  }
  return ToScratch("");
}

const char* GetExecutionDirectory() {
  gExecutionDir = kv::ExecutableDir();
  if (gExecutionDir.empty() || gExecutionDir.back() != '/') gExecutionDir += '/';
  return gExecutionDir.c_str();
}

char* GetQORTempFileName() {
  ++gFileCount;
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxy";
  std::string number;
  for (unsigned n = static_cast<unsigned>(gFileCount); n; n /= 35) number.insert(number.begin(), digits[n % 35]);
  return ToScratch(std::string(GetExecutionDirectory()) + "qor#" + number + ".tmp");
}

const char* GetVersionNumber() { return VERSIONNUM; }

bool SaveFile(const char* fname, const char* script) {
  TOptions* options = GetOptions();
  if (!options || !options->ExportFilters) return false;
  TSFileName file(fname ? fname : "", true);
  return options->ExportFilters->FileConvWrite(&file, script ? script : "");
}

void SetDirtyFlag(int flag) { TimingDocSetDirtyFlag(flag != 0); }

int AppMessageBox(const char* text, const char* caption, int style) {
  return kv::MessageBox(text ? text : "", caption ? caption : "", static_cast<unsigned>(style));
}

const char* GetTrueNameForScript(const char* badname) {
  const std::string key = badname ? badname : "";
  const std::string* found = gParmNames().Find(key);
  if (!found) {
    gParmNames().Set(key, GoodName(badname));
    found = gParmNames().Find(key);
  }
  gTrueName = found ? *found : key;
  return gTrueName.c_str();
}

const char* SetTrueNameForScript(const char* badName, const char* goodName) {
  gParmNames().Set(badName ? badName : "", GoodName(goodName));
  gTrueName = GoodName(goodName);
  return gTrueName.c_str();
}

bool IsHierarchName(const char* name) { return IsHierarchicalName(name ? name : ""); }

bool RegistersInDiagram() { return AreRegisters(); }

char* GetMinExprHdlString(TParmData* data) { return HdlOf(data ? data->GetMinExprPtr() : nullptr); }
char* GetMaxExprHdlString(TParmData* data) { return HdlOf(data ? data->GetMaxExprPtr() : nullptr); }

char* SignedToBinaryText(const char* text, int size) {
  TMyString out;
  SignedToBinary(size, text ? text : "", out);
  return ToScratch(static_cast<const char*>(out));
}

bool ModifyTS(TEdgeWalkMarks* marks, int index, int value) {
  if (!marks || index < 0 || static_cast<std::size_t>(index) >= marks->size()) return false;
  (*marks)[static_cast<std::size_t>(index)] = value;
  return true;
}

// The rows join the bus from the list's last to its first, so the members
// come in the reverse of the list's order.  A bus among the rows adds its
// own members; the bus itself among them is passed over, since adding it to
// itself would append its members while walking them without end.
void AddBusSignals(TBus* bus, TSigObjList* rows, bool hide) {
  if (!bus || !rows) return;
  for (DListElement<TSignalObj*>* e = rows->tail.prev; e != &rows->head; e = e->prev) {
    TSignalObj* row = e->item;
    if (!row || row == bus) continue;
    row->AddTo(bus);
    if (hide) row->SetHide(true);
  }
}

int SignalsToPixels(TDrawWndCore* window, TSigObjIterator* position) {
  return window && position ? window->SignalsToPixels(*position) : 0;
}

TSigObjList* NewSigObjList() {
  auto* list = new TSigObjList(true);
  // The rows the script puts into its own list stay the script's (or the
  // diagram's): the list lets go of them before it goes.
  kvbind::RecordOwned(
      list, [](void* q) { delete static_cast<TSigObjList*>(q); }, kvbind::kOwnedObject,
      [](void* q) { static_cast<TSigObjList*>(q)->Flush(false); });
  return list;
}
TSigIterator* NewUnattachedSigIterator() { return kvbind::NewCursor<TSigIterator>(); }
TSigIterator* NewSigIterator(TSigList* list) { return kvbind::NewCursor<TSigIterator>(list); }

TEventIterator* NewClockEventIterator(TClock* clock) {
  return kvbind::NewCursor<TEventIterator>(clock->GetFirstEventI());
}

TEventIterator* NewUnattachedEventIterator() { return kvbind::NewCursor<TEventIterator>(); }
TSigObjIterator* NewSigObjIterator(TSigObjList* list) { return kvbind::NewCursor<TSigObjIterator>(*list); }
TParmIterator* NewParmIterator(TParmList* list) { return kvbind::NewCursor<TParmIterator>(list); }
TParmDataIterator* NewParmDataIterator(TParmDataList* list) { return kvbind::NewCursor<TParmDataIterator>(list); }
TAttachableIterator* NewAttachableIterator(TAttachableList* list) {
  return kvbind::NewCursor<TAttachableIterator>(*list);
}
DListIterator<TTimeMarker*>* NewMarkerIterator(DList<TTimeMarker*>* list) {
  return kvbind::NewCursor<DListIterator<TTimeMarker*>>(list);
}
DListIterator<TSample*>* NewSampleIterator(DSList<TSample*>* list) {
  return kvbind::NewCursor<DListIterator<TSample*>>(static_cast<DList<TSample*>*>(list));
}
DListIterator<TDelay*>* NewDelayIterator(TDelayList* list) {
  return kvbind::NewCursor<DListIterator<TDelay*>>(static_cast<DList<TDelay*>*>(list));
}
namespace {
// A list of the script's that holds without owning: it lets go of its items
// when a diagram lets go of its objects, which it may hold.
template <class L, class... A>
L* NewScriptList(A... a) {
  auto* list = new L(a...);
  kvbind::RecordOwned(
      list, [](void* q) { delete static_cast<L*>(q); }, kvbind::kOwnedObject,
      [](void* q) { static_cast<L*>(q)->flush(0); });
  return list;
}
}  // namespace

DList<TTimeMarker*>* NewMarkerList() { return NewScriptList<DList<TTimeMarker*>>(); }
DSList<TSample*>* NewSampleList() { return NewScriptList<DSList<TSample*>>(); }
TDelayList* NewDelayList() { return NewScriptList<TDelayList>(); }
TParmList* NewParmList() { return NewScriptList<TParmList>(false); }
TSigList* NewSigList() { return NewScriptList<TSigList>(); }

void AddCompleteEvent(TSignal* signal, char state, double min, double max, const char* exState, int delayRule,
                      double minUncertainty, int driven, bool locked) {
  TFileEventInfo info;
  info.State = state;
  info.MinTime = min;
  info.MaxTime = max;
  info.ExState = exState ? exState : "";
  info.DelayRule = delayRule;
  info.MinUncertainty = minUncertainty;
  info.Driven = driven;
  info.Locked = locked;
  signal->AddEvent(info);
}

void AddCompleteEventNoDup(TSignal* signal, char state, double min, double max, const char* exState, int delayRule,
                           double minUncertainty, int driven, bool locked) {
  if (signal->HasEvents()) {
    TEventIterator last = signal->GetLastEvent();
    const char* lastEx = last.GetExStateRaw();
    if (last.GetState() == state && std::strcmp(lastEx ? lastEx : "", exState ? exState : "") == 0) {
      last.SetMinTime(min);
      last.SetMaxTime(max);
      return;
    }
  }
  AddCompleteEvent(signal, state, min, max, exState, delayRule, minUncertainty, driven, locked);
}

namespace {
template <class F>
std::string ClockText(F write) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  write(os);
  return os.str();
}
}  // namespace

std::string GetVerilogClockDeclarationString(TClock* clock) {
  return ClockText([&](std::ostream& os) { VERshowClock(os, clock, true); });
}

std::string GetVerilogClockParametersString(TClock* clock) {
  return ClockText([&](std::ostream& os) { VERshowClockParms(os, clock); });
}

std::string GetVerilogClockProcessString(TClock* clock) {
  return ClockText([&](std::ostream& os) { VERshowHarrowquillClock(os, clock, true, 1); });
}

std::string GetVhdlClockDeclarationString(TClock* clock, int loopUntilStatusDone) {
  return ClockText([&](std::ostream& os) { VHDLshowClock(os, clock, loopUntilStatusDone != 0); });
}

std::string GetVhdlClockProcessString(TClock* clock, int loopUntilStatusDone) {
  return ClockText([&](std::ostream& os) { VHDLshowClockNoParms(os, clock, loopUntilStatusDone != 0); });
}

std::string GetVhdlClockParametersDeclarationsString(TClock* clock) {
  return ClockText([&](std::ostream& os) { VHDLshowClockParmDecls(os, clock); });
}
