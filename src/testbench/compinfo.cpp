/*
 * Keeps the book of what a test bench reads and writes: file columns, the files that hold them,
 * and the monitored signals with their port numbers. A signal joins a column only after its width
 * and real type have been checked, and the column then counts it as a reference. Files are listed
 * by use, and reading one hands it to a host script through the current node. The monitor list
 * holds the nodes, while the port list is a numbered view of the same nodes, rebuilt from their
 * port numbers when these change order. Nodes taken out of a list are set aside rather than
 * deleted at once, so pointers to them held elsewhere still refer to a node.
 */
#include "testbench/compinfo.h"

#include <cstdlib>
#include <string>

#include "core/numformat.h"
#include "core/sfilename.h"
#include "model/signals/tsignal.h"
#include "platform/msgbox.h"
#include "testbench/tbhost.h"

namespace {
ITestBenchHost gDefaultHost;
// Never null: SetTestBenchHost puts the default host back when it is given null, so TestBenchHost
// can dereference it unchecked.
ITestBenchHost* gHost = &gDefaultHost;

int IntOf(const std::string& text) { return kv::ParseInt(text.c_str()); }
// Only the empty text and exactly one space count as blank; two spaces do not.
bool EmptyOrBlank(const std::string& t) { return t.empty() || t == " "; }
void Modified() { gHost->SetProjectModified(); }

// The signal's type in the project's language.
std::string SignalType(TSignalObj* s) {
  // Every language other than "vhdl" gets the Verilog type.
  return TestBenchHost().GetSimulationLanguage() == "vhdl" ? s->GetVhdlType() : s->GetVerilogType();
}
}  // namespace

// Returns null when the default host was in place. Passing the returned value back in a later call
// therefore restores the earlier state in either case. The host is only pointed to, so it must
// outlive its use here.
ITestBenchHost* SetTestBenchHost(ITestBenchHost* host) {
  ITestBenchHost* old = gHost == &gDefaultHost ? nullptr : gHost;
  gHost = host ? host : &gDefaultHost;
  return old;
}
ITestBenchHost& TestBenchHost() { return *gHost; }

// --- columns -----------------------------------------------------------------

TFileColumnNode::TFileColumnNode(const std::string& name, int number, const char* msb, const char* lsb,
                                 const std::string& radix)
    : fName(name), fNumber(number), fLSB(lsb ? lsb : ""), fMSB(msb ? msb : ""), fRadix(radix) {}

TFileColumnNode* GetNewColumnNode() { return new TFileColumnNode; }

void TFileColumnNode::SetColumnNumber(int n) {
  fNumber = n;
  Modified();
}
void TFileColumnNode::SetMSB(const char* msb) {
  fMSB = msb ? msb : "";
  Modified();
}
void TFileColumnNode::SetLSB(const char* lsb) {
  fLSB = lsb ? lsb : "";
  Modified();
}
void TFileColumnNode::SetType(const char* verilogType, const char* vhdlType) {
  fVerilogType = verilogType ? verilogType : "";
  fVhdlType = vhdlType ? vhdlType : "";
  Modified();
}
void TFileColumnNode::SetReferenceCount(int n) {
  fReferenceCount = n;
  Modified();
}
// "real" fixes the type in both languages, "dec" only the VHDL one. Any other radix leaves both
// types as they were.
void TFileColumnNode::SetRadix(const char* radix) {
  fRadix = radix ? radix : "";
  if (fRadix == "real") {
    fVerilogType = "real";
    fVhdlType = "real";
  } else if (fRadix == "dec") {
    fVhdlType = "integer";
  }
  Modified();
}

// Both ends count and the direction does not matter: 7 and 0 give 8, and so do 0 and 7.
int TFileColumnNode::GetBitSize() const { return std::abs(IntOf(fMSB) - IntOf(fLSB)) + 1; }

std::string TFileColumnNode::GetType() const {
  return TestBenchHost().GetSimulationLanguage() == "verilog" ? fVerilogType : fVhdlType;
}

bool TFileColumnNode::HasSignalData() const { return !fMSB.empty() || fFileInfo == 1; }

// The signal is only tested for null; the column keeps a count and no pointer to it.
void TFileColumnNode::AddReference(TSignalObj* signal) {
  if (!signal) return;
  ++fReferenceCount;
  Modified();
}

// Stops at zero, so a surplus call does not make the count negative.
void TFileColumnNode::RemoveReference() {
  if (fReferenceCount > 0) --fReferenceCount;
  Modified();
}

// Takes the signal's whole width as the range: 8 bits give MSB "7" and LSB "0". It also counts the
// reference, so a caller must not call AddReference for the same signal.
void TFileColumnNode::SetDataBySignal(TSignalObj* signal) {
  if (!signal) return;
  fLSB = "0";
  fMSB = std::to_string(signal->GetBitSize() - 1);
  ++fReferenceCount;
  Modified();
}

void TFileColumnNode::SetTypeBySignal(TSignalObj* signal) {
  if (!signal) return;
  fVerilogType = signal->GetVerilogType();
  fVhdlType = signal->GetVhdlType();
}

// A column and a signal agree when both are real or neither is. When both are, the column's types
// are set to "real" as a side effect; otherwise the code tells which side is the real one.
int TFileColumnNode::CheckRealData(TSignalObj* signal) {
  if (!signal) return kColumnOk;
  const bool realColumn = fRadix == "real";
  const bool realSignal = SignalType(signal) == "real";
  if (!realColumn && !realSignal) return kColumnOk;
  if (realColumn && realSignal) {
    fVerilogType = "real";
    fVhdlType = "real";
    return kColumnOk;
  }
  return realColumn ? kColumnNotReal : kColumnNeedsReal;
}

// Besides checking, this can widen the column, and the wider range stays even if a later check
// refuses the signal.
int TFileColumnNode::SignalDataMatches(TSignalObj* signal) {
  if (!signal) return kColumnOk;
  if (!EmptyOrBlank(fMSB) && !EmptyOrBlank(fLSB) && !IsRealOrDec()) {
    const int size = signal->GetBitSize();
    // A range that came from the file is binding. A file column 3:0 refuses an 8-bit signal, while
    // a column whose range was not set by the file goes on to the next line and gets MSB "7".
    if (GetBitSize() < size && IsBitInfoSetByFile()) return kColumnRange;
    if (IntOf(fMSB) < size - 1) fMSB = std::to_string(size - 1);
  }
  // A column without a type yet has nothing to compare, so the signal passes here; AddSignal still
  // runs CheckRealData afterwards.
  if (EmptyOrBlank(GetType())) return kColumnOk;
  if (fRadix == "real" || SignalType(signal) == "real") return CheckRealData(signal);
  return kColumnOk;
}

// The slice is given in the column's own bit positions. With a file column 7:0, slice 7:4 fits,
// but 8:5 is refused because 8 lies above the MSB. Columns without a file range accept any slice.
int TFileColumnNode::SliceBitsMatch(int sliceMsb, int sliceLsb) const {
  if (IsRealOrDec() || !IsBitInfoSetByFile() || fMSB.empty() || fLSB.empty()) return kColumnOk;
  const int m = IntOf(fMSB), l = IntOf(fLSB);
  if (std::abs(m) - std::abs(l) + 1 < std::abs(sliceMsb - sliceLsb) + 1 || sliceMsb > m || sliceLsb < l)
    return kColumnRange;
  return kColumnOk;
}

int TFileColumnNode::SliceBitsMatch(TSignalObj* signal, int sliceMsb, int sliceLsb) const {
  // An integer signal needs only a slice inside the column's bounds; its own bit size is not
  // compared with the slice width.
  if (signal && SignalType(signal) == "integer") {
    const int m = IntOf(fMSB), l = IntOf(fLSB);
    return sliceMsb > m || sliceLsb < l ? kColumnRange : kColumnOk;
  }
  // The range comes first and its error wins. This test relies on kColumnOk being zero.
  if (const int code = SliceBitsMatch(sliceMsb, sliceLsb)) return code;
  // The signal must fill the slice exactly: slice 7:4 takes a 4-bit signal and gives
  // kColumnSliceWidth for an 8-bit one.
  if (signal && signal->GetBitSize() != std::abs(sliceMsb - sliceLsb) + 1) return kColumnSliceWidth;
  return kColumnOk;
}

// The first signal gives an empty column its range; later ones must fit what is there. The reason
// for a refusal is reduced to false, so a caller that wants the code must call the checks itself.
bool TFileColumnNode::AddSignal(TSignalObj* signal) {
  if (!signal) return false;
  if (!HasSignalData()) {
    SetDataBySignal(signal);
    return true;
  }
  int code = SignalDataMatches(signal);
  if (code == kColumnOk) code = CheckRealData(signal);
  if (code != kColumnOk) return false;
  // SignalDataMatches passes over real and decimal columns, so they are widened here.
  if (!IsBitInfoSetByFile() && signal->GetBitSize() > GetBitSize()) fMSB = std::to_string(signal->GetBitSize() - 1);
  AddReference(signal);
  return true;
}

bool TFileColumnNode::AddSignal(TSignalObj* signal, const char* sliceMsb, const char* sliceLsb) {
  if (!signal) return false;
  const int sm = kv::ParseInt(sliceMsb ? sliceMsb : ""), sl = kv::ParseInt(sliceLsb ? sliceLsb : "");
  if (!HasSignalData()) {
    if (CheckRealData(signal) != kColumnOk) return false;
    SetDataBySignal(signal);
    fLSB = "0";
    // Replaces the full signal range set just before with the slice's width, counted from bit 0:
    // slice 7:4 gives MSB "3" and LSB "0".
    fMSB = std::to_string(std::abs(sm) - std::abs(sl));
    return true;
  }
  int code = SliceBitsMatch(signal, sm, sl);
  if (code == kColumnOk) code = CheckRealData(signal);
  if (code != kColumnOk) return false;
  if (!IsBitInfoSetByFile() && signal->GetBitSize() > GetBitSize()) fMSB = std::to_string(signal->GetBitSize() - 1);
  AddReference(signal);
  return true;
}

// --- associations ------------------------------------------------------------

TFileAssocNode::TFileAssocNode() = default;
TFileAssocNode::TFileAssocNode(const std::string& handle, const std::string& fileName)
    : fHandle(handle), fFileName(fileName) {}
TFileAssocNode::~TFileAssocNode() { fColumns.flush(1); }

// The error flag is set even when reports are off, so a silent read still leaves its failure on
// the node.
void TFileAssocNode::SetFileError(const char* message) {
  fReadError = true;
  if (!fReportErrors) return;
  kv::MessageBox(message ? message : "", "Error Reading Specified File", kv::MB_OK);
  Modified();
}

// Names are unique within a file: a known name returns the existing node, whose number stays as it
// was.
TFileColumnNode* TFileAssocNode::AddColumnNode(const std::string& name, int number) {
  if (TFileColumnNode* c = FindColumnNode(name)) return c;
  auto* c = new TFileColumnNode(name, number);
  fColumns.addAtTail(c);
  return c;
}

TFileColumnNode* TFileAssocNode::AddColumnNodeWithData(const std::string& name, int number, const char* msb,
                                                       const char* lsb, const std::string& radix) {
  if (TFileColumnNode* c = FindColumnNode(name)) return c;
  auto* c = new TFileColumnNode(name, number, msb, lsb, radix);
  fColumns.addAtTail(c);
  return c;
}

// The node moves to fRemoved instead of being deleted, so a pointer obtained from an earlier
// lookup still refers to it.
void TFileAssocNode::RemoveColumnNode(const std::string& name) {
  TFileColumnNode* c = FindColumnNode(name);
  if (!c) return;
  fColumns.detach(c);
  fRemoved.emplace_back(c);
  Modified();
}

TFileColumnNode* TFileAssocNode::FindColumnNode(const std::string& name) const {
  for (auto* e = fColumns.head.next; e != &fColumns.tail; e = e->next)
    if (e->item->GetColumnName() == name) return e->item;
  return nullptr;
}

TFileColumnNode* TFileAssocNode::FindColumnNodeByNumber(int number) const {
  for (auto* e = fColumns.head.next; e != &fColumns.tail; e = e->next)
    if (e->item->GetColumnNumber() == number) return e->item;
  return nullptr;
}

// --- monitored signals -------------------------------------------------------

TMonitorNode::TMonitorNode(const std::string& name, bool monitored)
    : SignalName(name), Monitored(monitored), FileName(name + ".vec") {}
// Takes the file name as given, where the shorter constructor derives it from the signal: clk
// becomes clk.vec.
TMonitorNode::TMonitorNode(const std::string& name, const std::string& fileName, bool monitored)
    : SignalName(name), Monitored(monitored), FileName(fileName) {}

int TMonitorNode::GetMSBInt() const { return IntOf(MSB); }
int TMonitorNode::GetLSBInt() const { return IntOf(LSB); }

// --- the component information -----------------------------------------------

TComponentInformation::TComponentInformation() { Init(); }

TComponentInformation::~TComponentInformation() {
  // The port list shares the monitored nodes.
  if (fPorts) fPorts->flush(0);
  if (fMonitors) fMonitors->flush(1);
  for (TAssocList* l : {fInput.get(), fOutput.get(), fRam.get()})
    if (l) l->flush(1);
}

void TComponentInformation::Init() {
  fInput = std::make_unique<TAssocList>();
  fOutput = std::make_unique<TAssocList>();
  fRam = std::make_unique<TAssocList>();
  fCurrent = nullptr;
  fMonitors = std::make_unique<TMonitorList>();
  fPorts = std::make_unique<TMonitorList>();
  fDirty = false;
}

// Creates only the lists that are absent and leaves filled ones alone, so it may be called before
// any operation.
void TComponentInformation::EnsureLists() {
  for (auto* l : {&fInput, &fOutput, &fRam})
    if (!*l) *l = std::make_unique<TAssocList>();
  if (!fMonitors) fMonitors = std::make_unique<TMonitorList>();
  if (!fPorts) fPorts = std::make_unique<TMonitorList>();
}

// The caller detaches the node from its list first or discards that list. Clearing fCurrent keeps
// a retired node from remaining the current one.
void TComponentInformation::Retire(TFileAssocNode* node) {
  if (fCurrent == node) fCurrent = nullptr;
  fRetiredAssocs.emplace_back(node);
}
void TComponentInformation::Retire(TMonitorNode* node) { fRetiredMonitors.emplace_back(node); }

TComponentInformation::TAssocList* TComponentInformation::GetFileAssocList(const std::string& type) {
  EnsureLists();
  if (type == kSignalInputType) return fInput.get();
  if (type == kSampleOutputType) return fOutput.get();
  if (type == kStoreInMemoryType) return fRam.get();
  return nullptr;
}

// The iterator is allocated for the caller, who must delete it; an unknown type gives null.
DListIterator<TFileAssocNode*>* TComponentInformation::GetFileAssocIter(const std::string& type) {
  TAssocList* l = GetFileAssocList(type);
  return l ? new DListIterator<TFileAssocNode*>(*l) : nullptr;
}

TFileAssocNode* TComponentInformation::FindAssocNode(const std::string& handle, TAssocList* list) const {
  if (!list) return nullptr;
  for (auto* e = list->head.next; e != &list->tail; e = e->next)
    if (e->item->GetFileHandle() == handle) return e->item;
  return nullptr;
}

TFileAssocNode* TComponentInformation::FindAssocNode(const std::string& handle, const std::string& type) {
  return FindAssocNode(handle, GetFileAssocList(type));
}

// Puts the node in the list without reading its file or looking for an equal handle; AddFileAssoc
// does both. The node must not be null.
void TComponentInformation::AddInputFileAssoc(TFileAssocNode* node) {
  EnsureLists();
  node->SetStoreDataInMemory(false);
  fInput->addAtTail(node);
}
void TComponentInformation::AddOutputFileAssoc(TFileAssocNode* node) {
  EnsureLists();
  node->SetStoreDataInMemory(false);
  fOutput->addAtTail(node);
}
void TComponentInformation::AddRamFileAssoc(TFileAssocNode* node) {
  EnsureLists();
  node->SetStoreDataInMemory(true);
  fRam->addAtTail(node);
}

// The script call carries no node, so fCurrent has to be set before it. It still points to the
// node after the script returns.
void TComponentInformation::ReadFileAssoc(TFileAssocNode* node) {
  fCurrent = node;
  TestBenchHost().ExecutePerlScript(kAddColumnsScript);
}

void TComponentInformation::AddFileAssoc(TSFileName* file, TAssocList* list, bool storeInMemory) {
  if (!list || !file) return;
  std::string handle = file->GetNameOnly();
  const std::string fullName = file->GetCanonical();
  // Two different files with the same base name would share a handle, so the later one gets its
  // extension added. Adding the same path again keeps the plain handle.
  if (TFileAssocNode* dup = IsDupFileHandle(handle, list); dup && dup->GetFileName() != fullName)
    handle += file->GetExtOnly();
  auto* node = new TFileAssocNode(handle, fullName);
  node->SetStoreDataInMemory(storeInMemory);
  list->addAtTail(node);
  ReadFileAssoc(node);
}

// Starts at the iterator's present position, not at the head. Reports are off during each read, so
// a missing file raises no message box but still sets the node's error flag.
void TComponentInformation::ValidateFileAssocList(DListIterator<TFileAssocNode*>* iter) {
  if (!iter) return;
  for (; iter->NotAtTail(); iter->PreInc()) {
    TFileAssocNode* n = iter->Current();
    if (n->GetFileName().empty()) continue;
    n->SetReportErrors(false);
    ReadFileAssoc(n);
    n->SetReportErrors(true);
  }
}

void TComponentInformation::DeleteFileAssoc(TFileAssocNode* node, TAssocList* list) {
  // A node outside this list is left alone; otherwise it could be detached from the wrong list or
  // retired twice.
  if (!node || !list || list->getPos(node) < 0) return;
  list->detach(node);
  Retire(node);
}

void TComponentInformation::ClearFileAssocList() {
  for (auto* l : {&fInput, &fOutput, &fRam}) {
    if (*l)
      for (auto* e = (*l)->head.next; e != &(*l)->tail; e = e->next) Retire(e->item);
    *l = std::make_unique<TAssocList>();
  }
  fCurrent = nullptr;
}

TMonitorNode* TComponentInformation::FindMonitorNode(const std::string& name) const {
  if (name.empty() || !fMonitors) return nullptr;
  for (auto* e = fMonitors->head.next; e != &fMonitors->tail; e = e->next)
    if (e->item->SignalName == name) return e->item;
  return nullptr;
}

TMonitorNode* TComponentInformation::FindTBPort(const std::string& name) const {
  if (name.empty() || !fPorts) return nullptr;
  for (auto* e = fPorts->head.next; e != &fPorts->tail; e = e->next)
    if (e->item->SignalName == name) return e->item;
  return nullptr;
}

bool TComponentInformation::HoldsMonitorNode(const TMonitorNode* node) const {
  if (!node || !fMonitors) return false;
  for (auto* e = fMonitors->head.next; e != &fMonitors->tail; e = e->next)
    if (e->item == node) return true;
  return false;
}

// False means the node was not taken, because it is null or its name is already monitored; the
// caller then still has to deal with it.
bool TComponentInformation::AddMonitorNode(TMonitorNode* node) {
  EnsureLists();
  if (!node || FindMonitorNode(node->SignalName)) return false;
  fMonitors->addAtTail(node);
  return true;
}

// Nodes that are not user defined stay where they are. The search goes by name, so the node
// retired may be another object than the one passed in.
void TComponentInformation::DeleteMonitorNode(TMonitorNode* node) {
  EnsureLists();
  if (!node || !node->UserDefined) return;
  // The port leaves the numbering while it is still listed, so the ports behind it move up:
  // deleting 2 of 1, 2, 3 turns 3 into 2.
  if (node->PortDirection != "internal") RemoveTBPort(node);
  for (auto* e = fMonitors->head.next; e != &fMonitors->tail; e = e->next) {
    if (e->item->SignalName != node->SignalName) continue;
    TMonitorNode* found = e->item;
    fMonitors->detach(found);
    // A port list built before still refers to it.
    if (fPorts->getPos(found) >= 0) fPorts->detach(found);
    Retire(found);
    break;
  }
}

void TComponentInformation::AddTBPortAtTail(TMonitorNode* node, bool number) {
  EnsureLists();
  if (!node || node->PortDirection == "internal") return;
  int count = 0;
  for (auto* e = fPorts->head.next; e != &fPorts->tail; e = e->next, ++count)
    if (e->item->SignalName == node->SignalName) return;
  // The loop has counted all the ports by now, so with three ports the new one gets number 4.
  // Without the flag the node keeps the number it brings.
  if (number) node->PortNumber = count + 1;
  fPorts->addAtTail(node);
}

// When no port has the number, the last port is returned instead, so a result does not prove that
// n exists. Null comes back only for an empty list.
TMonitorNode* TComponentInformation::GetTBPortNodeByNumber(int n) const {
  if (!fPorts) return nullptr;
  for (auto* e = fPorts->head.next; e != &fPorts->tail; e = e->next)
    if (e->item->PortNumber == n) return e->item;
  return fPorts->tail.prev == &fPorts->head ? nullptr : fPorts->tail.prev->item;
}

// Swaps numbers with the port before it: moving 3 in 1, 2, 3 makes it 2 and the old 2 becomes 3.
// The swap depends on neighbours having consecutive numbers.
void TComponentInformation::MoveTBPortAbove(TMonitorNode* node) {
  EnsureLists();
  if (!node || node->PortNumber <= 1) return;
  for (auto* p = fPorts->head.next; p != &fPorts->tail && p->next != &fPorts->tail; p = p->next) {
    auto* q = p->next;
    if (q->item->PortNumber != node->PortNumber) continue;
    --q->item->PortNumber;
    ++p->item->PortNumber;
    // Rebuilding replaces the list that p and q belong to, so the loop must end right after it.
    BuildTBPortList();
    return;
  }
}

// The mirror of MoveTBPortAbove: the port swaps with its successor. The last port has none, so
// nothing changes.
void TComponentInformation::MoveTBPortBelow(TMonitorNode* node) {
  EnsureLists();
  if (!node) return;
  for (auto* p = fPorts->head.next; p != &fPorts->tail && p->next != &fPorts->tail; p = p->next) {
    auto* q = p->next;
    if (p->item->PortNumber != node->PortNumber) continue;
    --q->item->PortNumber;
    ++p->item->PortNumber;
    BuildTBPortList();
    return;
  }
}

// Step 2 of RemoveTBPort: false when no port has the node's number.
bool TComponentInformation::UnnumberPort(TMonitorNode* node) {
  auto* e = fPorts->head.next;
  for (; e != &fPorts->tail; e = e->next)
    if (e->item->PortNumber == node->PortNumber) break;
  if (e == &fPorts->tail) return false;
  e->item->PortNumber = -1;
  e->item->PortDirection = "internal";
  // Closes the gap by lowering every port behind the removed one, which needs the list to be in
  // number order.
  for (e = e->next; e != &fPorts->tail; e = e->next) --e->item->PortNumber;
  return true;
}

// Takes the node out of the ports only; it stays monitored, now with direction "internal" and
// number -1.
void TComponentInformation::RemoveTBPort(TMonitorNode* node) {
  EnsureLists();
  if (!node || node->PortDirection == "internal" || node->PortNumber < 0) return;
  if (UnnumberPort(node)) BuildTBPortList();
}

void TComponentInformation::DeleteTBPort(TMonitorNode* node) {
  EnsureLists();
  if (!node) return;
  // This also makes the matched port "internal", so DeleteMonitorNode does not remove and renumber
  // it a second time.
  UnnumberPort(node);
  DeleteMonitorNode(node);
  BuildTBPortList();
}

// The numbers on the monitored nodes decide the order. Gaps are skipped without renumbering, and
// if two nodes share a number only the first one monitored gets in. Numbers below 1 are left out.
void TComponentInformation::BuildTBPortList() {
  EnsureLists();
  auto ports = std::make_unique<TMonitorList>();
  int max = -1;
  for (auto* e = fMonitors->head.next; e != &fMonitors->tail; e = e->next)
    if (e->item->PortNumber > max) max = e->item->PortNumber;
  for (int k = 1; k <= max; ++k)
    for (auto* e = fMonitors->head.next; e != &fMonitors->tail; e = e->next)
      if (e->item->PortNumber == k) {
        ports->addAtTail(e->item);
        break;
      }
  fPorts = std::move(ports);
}

namespace {
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n\f\v");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(b, e - b + 1);
}
}  // namespace

// Works by mark and sweep: all marks are cleared, names found in the hash are marked, and unmarked
// nodes are then sorted out. If the keys cannot be had, no existing node is marked.
void TComponentInformation::ImportPerlMasterDeclarationList() {
  EnsureLists();
  for (auto* e = fMonitors->head.next; e != &fMonitors->tail; e = e->next) e->item->InDiagramCacheList = false;
  std::vector<std::string> keys;
  if (TestBenchHost().GetPerlHashKeys(kMasterDeclarationHash, keys)) {
    for (const std::string& key : keys) {
      // The key is found trimmed and a new node is named trimmed as well,
      // so that the next import finds it again instead of replacing it.
      const std::string name = Trimmed(key);
      if (TMonitorNode* n = FindMonitorNode(name)) n->InDiagramCacheList = true;
      else if (!name.empty()) fMonitors->addAtTail(new TMonitorNode(name, false));
    }
  }
  for (auto* e = fMonitors->head.next; e != &fMonitors->tail;) {
    // Taken before the sweep, because detaching n removes the entry the loop stands on.
    auto* next = e->next;
    TMonitorNode* n = e->item;
    if (!n->InDiagramCacheList && !n->UserDefined) {
      if (n->PortDirection == "internal") {
        fMonitors->detach(n);
        if (fPorts->getPos(n) >= 0) fPorts->detach(n);
        Retire(n);
      } else {
        // A port that has left the declarations is kept as user defined, so it keeps its number
        // and later imports do not drop it.
        n->UserDefined = true;
      }
    }
    e = next;
  }
  fDirty = false;
}

void TComponentInformation::ClearTBMonitorList() {
  // Empties only the view; the nodes themselves are retired through the monitor list below, once
  // each.
  if (fPorts) fPorts->flush(0);
  if (fMonitors)
    for (auto* e = fMonitors->head.next; e != &fMonitors->tail; e = e->next) Retire(e->item);
  fMonitors = std::make_unique<TMonitorList>();
  fPorts = std::make_unique<TMonitorList>();
}
