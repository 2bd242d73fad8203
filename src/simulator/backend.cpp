/*
 * Keeps a back end's run state and its compile and run-time error lists, ties diagram rows to the
 * top module's ports and signals, and manages the list of back ends with the current one. State
 * changes and new error records go to a replaceable host, which lets windows follow along. The run
 * state also picks the list a message lands in, so InitializeCompile has to come before the
 * messages of a new compile. The open project is reached through whichever back end is current.
 */
#include "simulator/backend.h"

#include <strings.h>

#include <cstring>

#include "document/diagrammanager.h"
#include "editor/reporthost.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "project/simproject.h"
#include "simulator/designtree.h"
#include "simulator/watch.h"
#include "zemblsrc/io.h"

// Indexed by run state, in step with kStateColours; the last entry also serves states outside 0 to
// 8.
const char* const SimStateStrings[9] = {" Simulation Inactive", " Simulation Inactive", " Simulation Built",
                                        " Simulation Running",  " Compile Error",       " Simulation Error",
                                        " Simulation Stopped",  " Simulation Good",     ""};

namespace {
struct TStateColour {
  int r, g, b;
};
constexpr TStateColour kStateColours[9] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 0},
                                           {0, 128, 0},     {255, 0, 0},     {255, 0, 0},
                                           {0, 255, 0},     {255, 255, 255}, {255, 255, 255}};

ISimulatorHost gDefaultHost;
// Never null, so calls through it need no check.
ISimulatorHost* gHost = &gDefaultHost;

void DeleteRecords(DList<TSimulatorError*>* list) {
  if (list) list->flush(1);
}
}  // namespace

void ISimulatorHost::Inform(const char* text, const char* caption) {
  kv::MessageBox(text ? text : "", caption ? caption : "", kv::MB_OK | kv::MB_ICONINFORMATION);
}

void ISimulatorHost::SetContinuousSimulationState(bool on) {
  // The option is stored negated: switching on clears it.
  if (TOptions* o = GetOptions()) o->ContinuousSimulationOff = !on;
}

ISimulatorHost& GetSimulatorHost() { return *gHost; }
ISimulatorHost* SetSimulatorHost(ISimulatorHost* host) {
  // The default host is reported as null, and passing that null back later installs it again.
  ISimulatorHost* previous = gHost == &gDefaultHost ? nullptr : gHost;
  gHost = host ? host : &gDefaultHost;
  return previous;
}

// ---- ISimulatorBackEnd ----

ISimulatorBackEnd::ISimulatorBackEnd(const char* name)
    : fFileName(TSFileName::NewTSFileName("")), fName(name ? name : "") {}

ISimulatorBackEnd::~ISimulatorBackEnd() {
  DeleteRecords(&fCompileErrors);
  DeleteRecords(&fRunTimeErrors);
}

bool ISimulatorBackEnd::IsUnfinishedSimulation() const {
  // Inactive, failed and good runs count as finished; AdjustSignalsEndTime restores the attached
  // objects only for those.
  return fRunState == kSimBuilt || fRunState == kSimRunning || fRunState == kSimStopped;
}

void ISimulatorBackEnd::RestoreParmsAndSelection() { RestoreAttachedObjects(); }

void ISimulatorBackEnd::SetRunState(int state) {
  if (state == fRunState) return;
  fRunState = state;
  // Only the table lookup is bent: state 12 is stored and announced as 12, with the empty text and
  // white of entry 8.
  const int i = state >= 0 && state <= 8 ? state : 8;
  const TStateColour& c = kStateColours[i];
  gHost->RunStateChanged(state, SimStateStrings[i], c.r, c.g, c.b);
}

void ISimulatorBackEnd::SetFileName(const char* text) {
  fFileName = TSFileName::NewTSFileName(text ? text : "");
  gHost->HandleCWDChange(false);
}

void ISimulatorBackEnd::InitializeCompile() {
  // Left at a run-time state, the next compile errors would be filed as run-time errors.
  SetRunState(kSimInactive);
  ClearCompileErrors();
  ClearRuntimeErrors();
  fErrorFound = false;
}

void ISimulatorBackEnd::ClearCompileErrors() {
  DeleteRecords(GetCompileErrors());
  gHost->ErrorListCleared();
}

void ISimulatorBackEnd::ClearRuntimeErrors() {
  DeleteRecords(GetRunTimeErrors());
  gHost->ErrorListCleared();
}

// The record is in its list before the host hears of the new state or the record, so a host that
// reads the lists then finds it there.
void ISimulatorBackEnd::Error(TSFileName* file, int line, const char* text) {
  fErrorFound = true;
  // The run state stays as it is: a stopped simulation is still stopped after a bad console
  // statement.
  if (fInteractiveEvaluation) {
    // The statement came from the console, not from the file the engine
    // read last; the engine has already written the message to the log.
    auto* e = new TSimulatorError(text, int(kConsoleLine), TSFileName::NewTSFileName(""), GetSimulationTime(), 0);
    GetRunTimeErrors()->addAtTail(e);
    gHost->ErrorAdded(e);
    return;
  }
  // kSimCompileError belongs here because the first error sets it; a second error of the same
  // compile must reach the same list.
  if (fRunState == kSimInactive0 || fRunState == kSimInactive || fRunState == kSimCompileError) {
    // No simulation time applies yet, hence -1.0.
    auto* e = new TSimulatorError(text, line, file, -1.0, 0);
    GetCompileErrors()->addAtTail(e);
    SetRunState(kSimCompileError);
    gHost->ErrorAdded(e);
    return;
  }
  auto* e = new TSimulatorError(text, line, file, GetSimulationTime(), 0);
  GetRunTimeErrors()->addAtTail(e);
  SetRunState(kSimRunError);
  gHost->ErrorAdded(e);
}

// Unlike Error, this changes neither the run state nor fErrorFound, and warnings from console
// statements are dropped. The final 1 in the record tells it from an error, which carries 0.
void ISimulatorBackEnd::Warn(TSFileName* file, int line, const char* text) {
  if (fInteractiveEvaluation) return;
  auto* e = new TSimulatorError(text, line, file, GetSimulationTime(), 1);
  const bool compiling = fRunState == kSimInactive0 || fRunState == kSimInactive || fRunState == kSimCompileError;
  (compiling ? GetCompileErrors() : GetRunTimeErrors())->addAtTail(e);
  gHost->ErrorAdded(e);
}

// Matches the row's hash key with the port names, case included; the first match gives the row its
// node. Without a project, top module or match, only the flag is cleared. The row must not be
// null.
bool ISimulatorBackEnd::SetMutPortFlag(TSignalObj* row) {
  TTreeModule* top = fProject ? fProject->GetTheTopModule() : nullptr;
  if (top) {
    auto* ports = top->GetPorts();
    for (auto* e = ports->head.next; e != &ports->tail; e = e->next) {
      if (std::strcmp(e->item->GetName(), row->GetHashKey()) != 0) continue;
      row->SetOstrivanNode(e->item->GetOstrivanNode());
      row->Props.SetBoolean("MutPort", true);
      return true;
    }
  }
  row->Props.SetBoolean("MutPort", false);
  return false;
}

void ISimulatorBackEnd::UpdatePortAndPliWatchFlagsForDiagramSignals() {
  TSigObjList* rows = GetScrSignals();
  if (!rows) return;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
    if (e->item) SetMutPortFlag(e->item);
}

void ISimulatorBackEnd::BuildHDLTree() {
  TTreeModule* top = fProject ? fProject->GetTheTopModule() : nullptr;
  if (!top || !fProject->GetAddTopLevelSignals()) return;
  // A top module with ports shows just those; one without any, such as a closed test bench, shows
  // its inner signals instead.
  if (top->GetPorts()->IsEmpty()) AddTopLevelMutSignalsToDiagram(top);
  else AddModulePortsToDiagram(top);
}

void ISimulatorBackEnd::AddModulePortsToDiagram(TTreeModule* module) {
  auto* ports = module->GetPorts();
  // The cast is unchecked, so the port list must hold only TTreeConnectionInst items.
  for (auto* e = ports->head.next; e != &ports->tail; e = e->next)
    fProject->AddMutPortToDiagram(static_cast<TTreeConnectionInst*>(e->item), true);
}

void ISimulatorBackEnd::AddTopLevelMutSignalsToDiagram(TTreeModule* module) {
  auto* signals = module->GetSignals();
  for (auto* e = signals->head.next; e != &signals->tail; e = e->next) {
    auto* c = static_cast<TTreeConnectionInst*>(e->item);
    if (fProject->GetIncludeParameters() || !c->IsParameterDecl()) fProject->AddWatchSignalToDiagram(c);
  }
}

// Brings the watched rows up to the current simulation time. If a row's last event ended at 200
// and the time is 250, its minimum and maximum both become 250.
void ISimulatorBackEnd::AdjustSignalsEndTime() {
  FlushWatchLinks();
  const double t = GetSimulationTime();
  if (TSigObjList* rows = GetScrSignals()) {
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignal* s = e->item ? e->item->ToSignal() : nullptr;
      if (!s || !s->IsWatchedNowWithGoodHandle()) continue;
      // True means the row's end has been dealt with there, so its events are left alone here.
      if (EndWatchedRowAt(s, t)) continue;
      if (s->HasEvents()) {
        TEventIterator last = s->GetLastEvent();
        // With time moving forward, setting the maximum first keeps the minimum from passing it.
        last.SetMaxTime(t);
        last.SetMinTime(t);
      } else {
        s->AddSingleBitEvent('X', t);
      }
    }
  }
  if (!IsUnfinishedSimulation()) RestoreParmsAndSelection();
  TOptions* options = GetOptions();
  // After an error the project tree is not announced as changed.
  if (!fErrorFound && options && !options->ContinuousCreateModelOff) gHost->ProjectTreeChanged(false);
}

// ---- TSimulatorManager ----

TSimulatorManager::TSimulatorManager() {
  // Must stay first in the list: FindSimulator returns the first item for an unknown name.
  fBackEnds.addAtTail(new TNullSimulator);
  fCurrent = CreateVerilogSimulator();
  fBackEnds.addAtTail(fCurrent);
}

TSimulatorManager::~TSimulatorManager() = default;

bool TSimulatorManager::AddSimulator(ISimulatorBackEnd* backEnd, bool makeCurrent) {
  // On false the back end was not added and stays the caller's. Names compare without regard to
  // case, so two that differ only in case clash.
  if (!backEnd || IsDuplicate(backEnd->GetName())) return false;
  fBackEnds.addAtTail(backEnd);
  if (makeCurrent) fCurrent = backEnd;
  return true;
}

bool TSimulatorManager::IsDuplicate(const char* name) const {
  for (auto* e = fBackEnds.head.next; e != &fBackEnds.tail; e = e->next)
    if (strcasecmp(e->item->GetName(), name ? name : "") == 0) return true;
  return false;
}

ISimulatorBackEnd* TSimulatorManager::FindSimulator(const char* name) const {
  for (auto* e = fBackEnds.head.next; e != &fBackEnds.tail; e = e->next)
    if (strcasecmp(e->item->GetName(), name ? name : "") == 0) return e->item;
  // Relies on the list never being empty, which the constructor ensures.
  return fBackEnds.head.next->item;
}

// An unknown name falls back to the do-nothing back end; that is reported as
// a failure, not as the success of loading what was asked for.
bool TSimulatorManager::LoadSimulator(const char* name) {
  fCurrent = FindSimulator(name);
  // FindSimulator's result can't show whether the name was known, so the list is searched again.
  // The current back end has changed even when this gives false.
  return IsDuplicate(name);
}

// Does not add the back end to the list, so FindSimulator won't find it by name unless
// AddSimulator took it. The returned one lets a caller switch back.
ISimulatorBackEnd* TSimulatorManager::MakeCurrent(ISimulatorBackEnd* backEnd) {
  ISimulatorBackEnd* previous = fCurrent;
  fCurrent = backEnd ? backEnd : CreateVerilogSimulator();
  return previous;
}

TSimulatorManager* GetSimulatorManager() {
  // Never destroyed: back ends may still be asked while the program ends.
  static TSimulatorManager* manager = new TSimulatorManager;
  return manager;
}

ISimulatorBackEnd* GetSimulator() { return GetSimulatorManager()->GetSimulator(); }

// Asked anew on each call, so the answer can change after LoadSimulator or MakeCurrent.
TSimulationProject* GetSimulationProject() { return GetSimulator()->GetSimProject(); }
