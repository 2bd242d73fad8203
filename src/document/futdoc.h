#pragma once
// The block copy of waveforms: a time block of some rows, copied once with
// the timing parameters and attached objects that lie in it, and pasted as
// often as wanted at later times, inserting time or overwriting.
//
// The copy is self-contained: its rows are copies limited to the block
// (each remembers the row it was copied from), its delays, setups and holds
// are further instances of the diagram's values, its samples carry values
// of their own.  A paste maps copied row i onto target row i.
#include <vector>

#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/siglist.h"

class TFutureDocument {
 public:
  TFutureDocument();
  // Fills the copy from the rows when they are given.
  TFutureDocument(TSigObjList* source, double& start, double& end);
  ~TFutureDocument();
  TFutureDocument(const TFutureDocument&) = delete;
  TFutureDocument& operator=(const TFutureDocument&) = delete;

  // Copies the block (start, end] of the rows (plain signals and clocks;
  // buses and spacers are left out) with what lies in it.
  void Init(TSigObjList& source, double& start, double& end);
  // Pastes the block onto the targets at time t: 1 when pasted; 0, with
  // nothing changed, when the targets do not match the copied rows one to
  // one.
  int PasteSignals(TSigObjList& targets, double t, bool insert);
  // Every paste of `times`, then one undo step of that label for them all.
  int PasteSignalsAsOneStep(TSigObjList& targets, const std::vector<double>& times, bool insert, const char* label);

  double GetStart() const { return fStart; }
  double GetEnd() const { return fEnd; }
  TSigObjList& GetRows() { return fRows; }
  TParmList& GetParms() { return fParms; }
  TAttachableList& GetAttachables() { return fAttachables; }

 private:
  // Locks the event directly unless it is already, remembering it.
  void LockForDelay(TEventIterator& e);
  void UnlockRemembered();
  // A copy of p between the two edges (delay, setup or hold) on p's value;
  // null when the edges are one event.
  TParm* BuildBetween(TParm* p, TSmartEvent& from, TSmartEvent& to);

  double fStart = 0.0;
  double fEnd = 0.0;
  TSigObjList fRows{false};
  TParmList fParms{true};
  TAttachableList fAttachables;
  TParmDataList fSampleValues{true};
  std::vector<TEventIterator> fLocked;
};
