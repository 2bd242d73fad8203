#pragma once
// Expected-sequence verification of a generated test bench.
//
// The signals of the active diagram that are marked edge-sensitive must
// change in the diagram's order.  TSequenceVerification walks their edges in
// time order and groups edges whose time windows overlap into cycles; each
// cycle is a state string with one bit per sensitive edge (a signal's
// falling edge before its rising edge, signals in display order, bit 0
// leftmost).  The generator scripts take the initialisation of the bench's
// table tb_expectedSequence from it and ask which cycle a simulation time
// falls in.
//
// The object is built from the diagram active when it is made and does not
// follow later changes.  It uses the diagram's edge walk while it is made,
// so no other walk may be in progress then.
#include <memory>
#include <string>
#include <vector>

#include "model/signals/siglist.h"

class TSignal;

// The bit of each signal edge in a cycle state.
class ExpectedStateBitLocator {
 public:
  // Fills at most n slots from the list's plain signals.
  ExpectedStateBitLocator(TSigObjList* list, int n);
  // The first slot of the signal's falling (rising) edge; 0 when it has none.
  int GetFallingEdgeBitLocation(TSignal* signal) const;
  int GetRisingEdgeBitLocation(TSignal* signal) const;
  int Length() const { return static_cast<int>(fSignals.size()); }

 private:
  int Find(TSignal* signal, int edge) const;
  std::vector<TSignal*> fSignals;
  std::vector<int> fEdges;  // 0 falling, 1 rising
};

class TSequenceVerification {
 public:
  TSequenceVerification();
  ~TSequenceVerification();
  TSequenceVerification(const TSequenceVerification&) = delete;
  TSequenceVerification& operator=(const TSequenceVerification&) = delete;

  void CreateSequenceVerificationSignalList();
  void CreateExpectedSequenceVariableInitialization();
  // The all-"0" state of the bit count.
  std::string ResetCurrentState() const { return std::string(static_cast<size_t>(fBitCount), '0'); }
  // The cycles over at the time, or that number + 1 while the time lies in
  // the next cycle's window; 0 without a table.
  int GetCycleNumAtTime(double& time) const;
  // True while the time lies in a cycle's window (its end included).
  bool IsWithinCycleChange(double& time) const;

  // The table's initialisation in the project's language; null without a
  // table (no sensitive signal, no edge, or a Vera project).
  const char* GetExpectedSequenceInit() const { return fHasInit ? fInit.c_str() : nullptr; }
  // One more than the number of table entries (0 without a sensitive
  // signal).
  int GetNumberOfCycles() const { return fCycleCount; }
  TSigObjList* GetSignalList() { return &fSignals; }
  bool GetNeedSequenceVerifier() const { return fNeedVerifier; }
  int GetNumBitsInCycleState() const { return fBitCount; }
  const std::vector<double>& GetCycleStartTimes() const { return fStarts; }
  const std::vector<double>& GetCycleEndTimes() const { return fEnds; }
  const ExpectedStateBitLocator* GetBitLocator() const { return fLocator.get(); }

 private:
  TSigObjList fSignals{false};
  int fCycleCount = 0;
  int fBitCount = 0;
  bool fNeedVerifier = false;
  bool fHasInit = false;
  std::string fInit;
  std::vector<double> fEnds;
  std::vector<double> fStarts;
  std::unique_ptr<ExpectedStateBitLocator> fLocator;
};
