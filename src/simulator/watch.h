#pragma once
// Diagram rows that follow nets of the running design: the link from a net's
// value changes to the row's events, the rows' starting states, and the rows
// the design's watched nets and module-under-test ports become.
#include <string>

class TSignal;
class TSignalObj;
class TSigObjList;
class TSigObjIterator;
class TTreeConnectionInst;
class TSimulationProject;
namespace zembl {
struct tree_node;
}

// What a row follows: a whole declaration, or the bits of a vector that
// its name selects (count[0], count[7:4]).
struct TWatchedNet {
  zembl::tree_node* decl = nullptr;
  // The selected bits as offsets in the declaration's storage (the lowest
  // one and how many); width 0 follows the whole declaration.
  unsigned low = 0;
  unsigned width = 0;
  explicit operator bool() const { return decl != nullptr; }
};

// The net a (dotted, full) name names in the design, with the bit or part
// it selects; empty when the design has none (or the select lies outside
// the net's range).
TWatchedNet FindWatchedNet(const char* fullName);

// Links a row to a net: from now on each value change of the net (of its
// selected bits) becomes an event of the row.  Gives the row its starting
// events.
void LinkWatch(TSignal* row, const TWatchedNet& net);
// Ends the link of the row (nothing when it has none).
void UnlinkWatch(TSignal* row);
// Ends the links of rows that left the active diagram since the last call,
// so that no value change reaches a deleted row.
void ValidateWatchLinks();
// True while SignalMonitorAll links every row of the diagram.
bool IsLinkingEveryRow();
// A slice of the run begins: value changes wait for its end.
void BeginWatchSlice();
// The slice ends: every watched row is brought up to date with its changes
// (before anything outside the engine reads the rows).
void FlushWatchLinks();
// Every link ends (a new compile starts over).
void ForgetWatchLinks();
bool HasWatchLink(const TSignal* row);
// At the end of a run: the row's last value ends at t, when its link can
// move its end itself (false: the caller moves the row's last event).
bool EndWatchedRowAt(TSignal* row, double t);

void UnregisterWatchedSignals(TSigObjList& rows);
void MarkSimulatedSignalHandlesAsBad();
void ClearSimulatedSignals();
void ClearAnySimulatedOnceFlags();
int SignalMonitorAll(int, int);

// The current value of a declaration in binary ("x" digits for unknown),
// most significant bit first.
std::string GetCurrentBinaryValue(zembl::tree_node* decl);
// The value shown in the project tree's State column (hexadecimal).
const char* GetCurrentSignalValueFromHandle(TTreeConnectionInst* connection);

// Rows of the design in the diagram.
bool AddWatchSignalToDiagram(TSimulationProject* project, TTreeConnectionInst* connection);
bool AddMutPortToDiagram(TSimulationProject* project, TTreeConnectionInst* port, bool add);
TSignalObj* FindNextMatchingSignal(TSigObjIterator& it, const char* name);
TSignalObj* FindNextMatchingSignal(TSigObjIterator& it, const char* name, int actionType);
const char* ReverseDirection(const char* direction);

char ConvertExStateToState(const char* text);

// The project's way to its design tree and to the diagram rows of the
// design: the program's project host derives from this one (or forwards to
// its operations), so that trees are made and deleted by the library that
// knows them.
#include "project/projecthost.h"
class TDesignTreeProjectHost : public IProjectHost {
 public:
  TTreeSuperModule* NewSuperModule() override;
  void DeleteSuperModule(TTreeSuperModule* root) override;
  TTreeModule* GetTheTopModule(TTreeSuperModule* root) override;
  bool AddWatchSignalToDiagram(TSimulationProject* p, TTreeConnectionInst* c) override;
  bool AddMutPortToDiagram(TSimulationProject* p, TTreeConnectionInst* c, bool add) override;
};
