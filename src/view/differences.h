#pragma once
// Stepping from one waveform difference to the next.
//
// A compare row (signal action type 3) keeps the differences between its
// waveform and its reference row's.  The diagram window owns one cursor over
// all compare rows; the commands First, Next and Previous move it and select
// the compare row's segment at the difference, scrolling it into view.
//
// The report window's list of differences and the harbor's difference
// buttons are told through IDifferenceDisplays, which the program installs;
// without one the answer is whether any compare row has a difference.
#include "model/signals/difference.h"
#include "model/signals/siglist.h"

class TDrawWndCore;
class TSelection;

class IDifferenceDisplays {
 public:
  virtual ~IDifferenceDisplays() = default;
  // The report window refills its list; true when there are differences.
  virtual bool UpdateDifferences();
  // The harbor's difference buttons follow the answer.
  virtual void HarborSetEnablesBasedOnCompare(bool enable);
};
IDifferenceDisplays& GetDifferenceDisplays();
IDifferenceDisplays* SetDifferenceDisplays(IDifferenceDisplays* displays);

// Whether any compare row of the list has a difference wide enough to show.
bool AnyCompareRowDiffers(TSigObjList& rows);

// The differences cursor of one diagram window and the commands on it.
class TDiagramDifferences {
 public:
  TDiagramDifferences() = default;
  ~TDiagramDifferences();
  TDiagramDifferences(const TDiagramDifferences&) = delete;
  TDiagramDifferences& operator=(const TDiagramDifferences&) = delete;

  // Compares every compare row with its reference, then publishes.
  void CmDiffCompare(TSigObjList& rows);
  void CmDiffFirst(TSigObjList& rows, TSelection& sel, TDrawWndCore& wnd);
  void CmDiffNext(TSigObjList& rows, TSelection& sel, TDrawWndCore& wnd) { Step(rows, sel, wnd, true); }
  void CmDiffPrev(TSigObjList& rows, TSelection& sel, TDrawWndCore& wnd) { Step(rows, sel, wnd, false); }

  // The cursor over the compare rows of the list, in list order, after they
  // compared again.
  void RebuildDifferences(TSigObjList& rows);
  // The owner row's segment at the current difference becomes the selection.
  void SelectDifference(TSigObjList& rows, TSelection& sel, TDrawWndCore& wnd);
  // The cursor goes to the selected edge.
  void SetDifferenceToSelection(TSelection& sel);
  // The cursor lets go of its list (a new diagram).
  void Clear();
  // The current difference, or null.
  TEventDifference* Current() const;

  TDifferencesIterator Differences;
  bool HasDifferences = false;

 private:
  void Step(TSigObjList& rows, TSelection& sel, TDrawWndCore& wnd, bool forward);
  TDifferenceFilterList* fList = nullptr;
};

// The report window and the harbor learn the comparison's result; the answer
// becomes the window's HasDifferences.
void UpdateDifferenceDisplaysAndControls(TDiagramDifferences& window);
// The selected edge comes into view: sideways so that it stands at the right
// edge when it was outside, down or up by whole rows when its row was.
void ScrollToSelection(TDrawWndCore& wnd, TSelection& sel);
