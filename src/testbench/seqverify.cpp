/*
 * Turns the active diagram's edge-sensitive signals into the expected-sequence table of a test
 * bench. The constructor first collects the signals and counts their bits, then walks their edges
 * in time order, merging overlapping edge windows into cycles and building one bit string per
 * cycle. Start times, end times and table entries are stored together, so index k means the same
 * cycle in all three. The two time queries read just these stored windows and rely on their
 * ascending order.
 */
#include "testbench/seqverify.h"

#include <algorithm>

#include "document/diagrammanager.h"
#include "model/events/eventiterator.h"
#include "model/parameters/parmtypes.h"
#include "model/signals/edgewalk.h"
#include "model/signals/tsignal.h"
#include "testbench/tbhost.h"

ExpectedStateBitLocator::ExpectedStateBitLocator(TSigObjList* list, int n) {
  if (!list) return;
  for (TSigObjIterator it(*list); it.NotAtTail() && Length() < n; it.PreInc()) {
    TSignal* s = it.Current() ? it.Current()->ToSignal() : nullptr;
    if (!s) continue;
    if (s->IsFallingEdgeSensitive()) fSignals.push_back(s), fEdges.push_back(0);
    // The length is tested again because the falling edge may have taken the last slot: with n =
    // 1, a signal sensitive to both edges gets its falling slot alone.
    if (s->IsRisingEdgeSensitive() && Length() < n) fSignals.push_back(s), fEdges.push_back(1);
  }
}

int ExpectedStateBitLocator::Find(TSignal* signal, int edge) const {
  for (size_t j = 0; j < fSignals.size(); ++j)
    if (fSignals[j] == signal && fEdges[j] == edge) return static_cast<int>(j);
  return 0;
}

int ExpectedStateBitLocator::GetFallingEdgeBitLocation(TSignal* signal) const { return Find(signal, 0); }
int ExpectedStateBitLocator::GetRisingEdgeBitLocation(TSignal* signal) const { return Find(signal, 1); }

TSequenceVerification::TSequenceVerification() {
  CreateSequenceVerificationSignalList();
  // Must follow the signal list, which supplies the bit count, the signals to walk and the locator
  // that the edge loop dereferences.
  if (fNeedVerifier) CreateExpectedSequenceVariableInitialization();
}

TSequenceVerification::~TSequenceVerification() { fSignals.Flush(false); }

void TSequenceVerification::CreateSequenceVerificationSignalList() {
  fSignals.Flush(false);
  fBitCount = 0;
  if (TSigObjList* rows = GetScrSignals())
    for (TSigObjIterator it(*rows); it.NotAtTail(); it.PreInc()) {
      TSignalObj* row = it.Current();
      if (!row || !row->IsPlainSignal()) continue;
      TSignal* s = row->ToSignal();
      const bool falling = s->IsFallingEdgeSensitive();
      const bool rising = s->IsRisingEdgeSensitive();
      if (!falling && !rising) continue;
      fNeedVerifier = true;
      fSignals.Add(s, true);
      fBitCount += (falling ? 1 : 0) + (rising ? 1 : 0);
    }
  fLocator = std::make_unique<ExpectedStateBitLocator>(&fSignals, fBitCount);
}

void TSequenceVerification::CreateExpectedSequenceVariableInitialization() {
  const std::string language = TestBenchHost().GetSimulationLanguage();
  const std::string prefix = std::to_string(fBitCount) + "'b";
  std::string state = ResetCurrentState();
  std::vector<std::string> entries;
  fCycleCount = 1;
  fStarts.clear();
  fEnds.clear();
  double start = 0.0;
  double end = 0.0;
  // A cycle is open from its first edge on.  (Testing its end against zero
  // instead would merge an edge at time 0 with the next one and leave the
  // table's first entry unwritten.)
  bool open = false;
  auto close = [&] {
    fEnds.push_back(end);
    fStarts.push_back(start);
    entries.push_back(state);
  };

  // The walk starts before time 0 so that an edge at 0 is still met. The marks it returns go back
  // to EndGetNextEdge after the loop, so leave the loop by break, not by return.
  TEdgeWalkMarks marks = StartGetNextEdgeAfter(fSignals, -1.0, kEdgeAtMin);
  double t = 0.0;
  for (;;) {
    TSigObjIterator row;
    TEventIterator edge;
    int isMin = 1;
    t = GetNextEdge(fSignals, t, marks, row, edge, isMin);
    if (t >= kNoMoreEdges || !edge.Valid() || !row.NotAtTail()) break;
    TSignal* s = row.Current()->ToSignal();
    const char from = edge.GetState();
    const char to = edge.GetFutureState();
    const bool falling = s->IsFallingEdgeSensitive() && from == '1' && to == '0';
    const bool rising = s->IsRisingEdgeSensitive() && from == '0' && to == '1';
    if (!falling && !rising) continue;
    const double tmin = edge.GetMinTime();
    const double tmax = edge.GetMaxTime();
    // Strictly later than the window's end starts a new cycle; an edge exactly at the end still
    // joins. Edge windows 10-12, 11-14 and 20-21 give two cycles: 11 is not past 12, so the first
    // grows to 10-14, and 20 is past 14.
    if (open && t > end) {
      close();
      ++fCycleCount;
      start = tmin;
      state = ResetCurrentState();
    } else if (!open) {
      open = true;
      ++fCycleCount;
      start = tmin;
    }
    start = std::min(start, tmin);
    end = std::max(end, tmax);
    const int bit = falling ? fLocator->GetFallingEdgeBitLocation(s) : fLocator->GetRisingEdgeBitLocation(s);
    // The bit index counts from the left of the string. If A is sensitive to both edges and B to
    // the rising one, the slots are A falling, A rising, B rising; a cycle in which both rise
    // reads "011".
    if (bit >= 0 && bit < static_cast<int>(state.size())) state[static_cast<size_t>(bit)] = '1';
  }
  EndGetNextEdge(fSignals, marks);
  // Without a single qualifying edge there is no cycle to close: an entry
  // of index -1 would lie outside any table the bench declares.
  if (open) close();

  fInit.clear();
  fHasInit = false;
  if (entries.empty()) return;
  // Verilog gets one assignment statement per entry, VHDL a single aggregate. Another language
  // leaves the text unset, although the cycle windows are still filled.
  if (language == "verilog") {
    for (size_t k = 0; k < entries.size(); ++k)
      fInit += "      tb_expectedSequence[" + std::to_string(k) + "] = " + prefix + entries[k] + ";\n";
    fHasInit = true;
  } else if (language == "vhdl") {
    // A parenthesised single string is no aggregate in VHDL; one entry
    // needs its index named.
    if (entries.size() == 1) {
      fInit = "(0 => \"" + entries[0] + "\")";
    } else {
      fInit = "(";
      for (size_t k = 0; k < entries.size(); ++k) {
        fInit += "\"" + entries[k] + "\"";
        fInit += k + 1 < entries.size() ? ",\n" + std::string(50, ' ') : ")";
      }
    }
    fHasInit = true;
  }
}

// With windows 10-12 and 20-25, time 5 gives 0, 11 gives 1, 12 and 15 give 1, 22 gives 2 and 30
// gives 2. A time equal to an end counts that cycle as over.
int TSequenceVerification::GetCycleNumAtTime(double& time) const {
  const size_t n = fEnds.size();
  size_t passed = 0;
  while (passed < n && (time > fEnds[passed] || IsReallyEqual(time, fEnds[passed]))) ++passed;
  if (passed == n) return static_cast<int>(passed);
  if (time > fStarts[passed] || IsReallyEqual(time, fStarts[passed])) return static_cast<int>(passed + 1);
  return static_cast<int>(passed);
}

// Stops at the first window whose end is not before the time, so with windows 10-12 and 20-25 time
// 12 is inside and 15 is not.
bool TSequenceVerification::IsWithinCycleChange(double& time) const {
  size_t k = 0;
  while (k < fEnds.size() && time > fEnds[k]) ++k;
  if (k == fEnds.size()) return false;
  return time > fStarts[k] || IsReallyEqual(time, fStarts[k]);
}
