#pragma once
// The rows of a diagram in their order, and the cursor over them.
//
// TSigObjList holds a diagram's rows (signals, clocks, buses and spacers)
// in top-to-bottom order, the order of the screen, the print and the file.
// It keeps a table for finding rows by name (case-sensitive; several rows
// may share a name, the one entered last is found first), tells its
// observers when a row is added (code 1, the row as data), draws a range of
// rows and times, and works out the time range its events cover.  Every
// diagram owns one list of its rows, its screen list (the active diagram's
// is gActiveDiagram().scrSignals); other lists are temporary selections
// that do not own their rows.
//
// TSigObjIterator walks such a list.  Besides the plain steps it skips rows
// in two ways: the SkipHid steps pass over rows that are not shown (hidden
// rows, or, while the drawing window shows only the selected rows, the rows
// that are not selected), the Ex steps pass over spacers and rows marked not
// to be exported.
//
// The name table does not follow renames: a rename goes through
// TSignalObj::SetName, which takes the row out of the active list's table
// and puts it back (through TRowListSignalHost below).
#include <functional>

#include "core/dlist.h"
#include "core/dlistiter.h"
#include "core/hashtable.h"
#include "core/mystring.h"
#include "core/observer.h"
#include "model/signals/signalhost.h"
#include "platform/gdiclass.h"

class TGD;
class TSignalObj;
class TSigObjList;

class TSigObjIterator : public DListIterator<TSignalObj*> {
 public:
  TSigObjIterator() = default;
  explicit TSigObjIterator(TSigObjList& list);
  explicit TSigObjIterator(TSigObjList* list);

  // One row forward, then on over rows that are not shown; the row where it
  // stopped (null at the end).  The Post forms answer the row they started
  // on; the Dec forms walk back and stop before the first row.
  TSignalObj* PreIncSkipHid();
  TSignalObj* PostIncSkipHid();
  TSignalObj* PreDecSkipHid();
  TSignalObj* PostDecSkipHid();
  // The first (last) shown row.
  TSignalObj* GoNextValidSkipHid();
  TSignalObj* GoPrevValidSkipHid();
  // The number of shown rows above the cursor's row; on a row that is not
  // shown, the number of all shown rows.
  long GetVisPos() const;

  // As the SkipHid steps, passing over spacers and rows not exported.
  TSignalObj* PreIncEx();
  TSignalObj* PostIncEx();
  TSignalObj* PreDecEx();
  TSignalObj* PostDecEx();
  TSignalObj* GoNextValidEx();

  TSigObjList* GetSigList() const;
  bool AtEnd() const { return !NotAtTail(); }
  bool BeforeStart() const { return list && current == &list->head; }

  // Whether a SkipHid step passes over the row now (the drawing window's
  // only-selected flag and the row's state at this moment).
  static bool IsPassedOver(const TSignalObj* row);
  // Whether an Ex step passes over the row.
  static bool IsNotExported(const TSignalObj* row);

 private:
  // One row forward (back), then on over the rows that skip names.
  using TSkipTest = bool (*)(const TSignalObj*);
  TSignalObj* StepForward(TSkipTest skip);
  TSignalObj* StepBack(TSkipTest skip);
};

class TSigObjList : public DList<TSignalObj*>, public TObserverMgr {
 public:
  explicit TSigObjList(bool ownsRows);
  // An owning list deletes its rows.
  ~TSigObjList() override;
  TSigObjList(const TSigObjList&) = delete;
  TSigObjList& operator=(const TSigObjList&) = delete;

  bool OwnsRows() const { return fOwnsRows; }

  // --- Contents -----------------------------------------------------------
  // Removes every row (deleting them when asked); an owning list empties its
  // name table first.  The last event time goes back to 0.
  void Flush(bool deleteRows);
  // atTail: appends and notifies (code 1).  Then, in both cases, a named row
  // of an owning list enters the name table, and a row that is shown grows
  // the vertical scroll range by one row.
  void Add(TSignalObj* row, bool atTail);
  // Links the row in directly after the cursor's row (the cursor stays),
  // renumbers the grid rows for it, does the rest of Add and notifies.  The
  // cursor must not be at the end.
  void Add(TSignalObj* row, TSigObjIterator& after);
  // Appends, notifies and enters the name; the scroll range stays (the
  // waveform loaders add many rows at once).
  void FastAddWithoutSetRange(TSignalObj* row);
  // The row of exactly this name entered last, or null.
  TSignalObj* GetSignal(const char* name) const;
  // Every row of the table with exactly this name, the one entered last
  // first; stops when f answers false.
  void ForEachNamed(const char* name, const std::function<bool(TSignalObj*)>& f) const;
  void AddHash(TSignalObj* row);
  // Takes the row's own entry out of the table; true when there was one.
  bool RemoveHash(TSignalObj* row);
  // A row inserted at the cursor's position moves the grid row numbers of
  // the rows below it down by one.
  void UpdateGridOptionsOnAdd(TSigObjIterator& at);

  // --- Searching ------------------------------------------------------------
  // From the cursor's row on, the first row named exactly name (true, the
  // cursor on it), else false with the cursor at the end.
  bool FindNextByName(const TMyString& name, TSigObjIterator& cursor);
  // From the first row on, the row itself or a row copied from it.
  bool FindOriginal(TSignalObj* row, TSigObjIterator& cursor);
  // Every row's TempPosition: 0 for the first row, counting every row.
  void ComputeTemporaryPositionInListForSignals();
  // Every compare row is selected in the label pane, and the signal dialog
  // opens on the last of them; without one only the selection is cleared.
  void SelectAllCompareSigs();

  // --- Removal and hiding -----------------------------------------------------
  // One delete command: the last removal is forgotten, then each of the
  // given rows that this list holds leaves it (its Rem) and the observers
  // hear code 2 with it; rows the list does not hold are passed over.
  void RemoveSignals(TSigObjList& rows);
  // Hidden: IsHidden (the row's flag or the display filters).
  bool HasHiddenSignals() const;
  void UnhideAllSignals();
  // Appends the hidden rows to out, in list order (out does not own them).
  void GetHiddenSignals(TSigObjList& out);
  // Hides every row of rows, hidden already or not.
  void SetHiddenSignals(TSigObjList& rows);

  // --- Drawing --------------------------------------------------------------
  // The rows the drawing window shows, between two times.
  void Show(TGD& gd, double from, double to);
  // The part of the diagram inside a pixel rectangle of the drawing window.
  void Show(TGD& gd, const TRect& rect);
  // The drawing loop: rows first to last (last included unless the walk
  // ran to the end), each row, then its separator.
  void Show(TGD& gd, double from, double to, TSigObjIterator first, TSigObjIterator last);
  void ShowLabels(TGD& gd, bool flag);
  void ShowLabels(TGD& gd, const TRect& rect, bool flag);
  void ShowLabels(TGD& gd, TSigObjIterator& first, TSigObjIterator& last, bool flag);
  // The extras (clock grids) of every row of the active diagram.
  void ShowExtras(TGD& gd);
  void ShowExtras(TGD& gd, double from, double to, int n);
  void SetVisibleSignals(double t);
  // Empties the parameter lanes of the rows from the cursor's on, then every
  // parameter enters its lanes again.
  void DetermineVisibleParms(const TSigObjIterator& from);

  // --- Time range (base units) ------------------------------------------------
  // Clocks never count; while the continuous simulation is on, neither do
  // rows the simulator writes.
  double ComputeFirstEventTime();
  double ComputeLastEventTime();
  // Of the rows shown in the drawing window (clocks left out).
  double ComputeLastDispSigEventTime();
  // Rows but clocks and buses, then the parameters.
  double ComputeLastEventTimeIncludingParms(bool includeWatched);
  // -1.0 recomputes; any other time is kept when it is later than the one
  // kept.  The drawing window's horizontal range follows what is kept.
  void AdjustLastEventTime(double t);
  double GetLastEventTime() const { return fLastEventTime; }

  // --- Formulas and clocks ----------------------------------------------------
  void ReparseAll();
  void ReparseInvalid();
  // Every formula of the diagram afresh, then every clock recomputes.
  void RecalculateClocks();

  // --- Comparison ---------------------------------------------------------------
  // After a file was read for comparison: firstNew is the row count before.
  void CompareSignals(int firstNew);
  void CompareSignals(TSigObjIterator& row);
  void CompareClockedSignals(TSigObjIterator& row, TSignalObj* clock, const char* edgeLevel);
  void CompareAllCompareSignals();

 private:
  bool fOwnsRows;
  double fLastEventTime = 0.0;
  THashTable fNames;
};

// The diagram's formulas that are in error are read again: the named
// parameter values', then the screen list's.
void ReparseInvalid();
// The drawing window works out what the last edit needs repainted.
void CalcRepaintingNeeded();
// After an edit that moved edges: unkink the diagram, then repaint.
void UnkinkAndRepaint();

// Raises the active diagram's last event time (the event store calls it
// when an edge moves later).
void RaiseActiveRowsLastEventTime(double maxTime);

// The part of the signal host that the active row list answers: names in
// use, the name table around renames, membership, the walk over the rows,
// and rows read from a file joining the list at its end.  The program's
// host derives from it.
class TRowListSignalHost : public ISignalHost {
 public:
  bool NameUsedByOtherRow(const TSignalObj* row, const char* name) override;
  void RemoveRowHash(TSignalObj* row) override;
  void AddRowHash(TSignalObj* row) override;
  bool IsInActiveList(const TSignalObj* row) override;
  void ForEachRow(const std::function<void(TSignalObj*)>& f) override;
  bool AddReadRow(TSignal* row, TFileParse& reader) override;
};
