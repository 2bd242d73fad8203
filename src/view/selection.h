#pragma once
// TSelection: what the user has picked in one diagram.
//
// At most one object is selected at a time: an edge, a segment, a parameter,
// a text object, a time marker, or the rows picked in the signal-name window.
// The selection answers the questions commands and their enablers ask
// (a clock edge? a bus edge? which rows?) and carries out the edits that act
// on the picked object.
//
// Nothing is drawn with XOR: Show and Erase ask the waveform window to
// repaint the focus rectangle, and the window's paint ends with Paint, which
// draws the focus from the selection's state.  The focus of selected rows is
// the signal-name window's own highlight; the selection reaches that window
// through the ISelectedRowsHost it installs.
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "platform/gdiclass.h"

class TGD;
class TParm;
class TAttachable;
class TClock;
class TTimingDiagram;
class TSmartEvent;

// The values are fixed: hit tests and attachables report them.
enum TSelType {
  SelEdge = 0,
  SelSegment = 1,
  SelParm = 2,
  SelText = 3,
  SelSignals = 4,
  SelMarker = 5,
  SelNone = 6,
};

// The signal-name window as the selection needs it.
class ISelectedRowsHost {
 public:
  virtual ~ISelectedRowsHost() = default;
  // The picked rows, oldest first.
  virtual TSigObjList& SelectedRows() = 0;
  virtual void ClearSelections() = 0;
  virtual void EraseSelections() = 0;
  virtual void UnEraseSelections() = 0;
  virtual void HideSelections() = 0;
  virtual void DeleteSelections() = 0;
};

// floor(t / grid + 0.5) * grid; a grid of 0 or less leaves t as it is.
double RoundToClosestTime(double t, double grid);
// To the nearer multiple of grid (halves away from zero's remainder side);
// a grid of 0 or less leaves v as it is.
int RoundToClosestPixel(int v, int grid);
// The colour of the edge focus box.
COLORREF GetSelectorColor();

class TSelection {
 public:
  TSelection() = default;
  TSelection(const TSelection&) = delete;
  TSelection& operator=(const TSelection&) = delete;

  // --- kind and validity -------------------------------------------------------
  void SetSelType(TSelType t);
  void SetValid() { SelValid = true; }
  TSelType GetValidSelType() const { return SelValid ? SelType : SelNone; }
  bool IsValid() const { return SelValid; }
  TSelType RawSelType() const { return SelType; }
  void CheckParmRepaint();
  void ClearValid();
  void EraseAndClearValid();
  TEventIterator& GetEventI() { return EventI; }
  TSigObjIterator& GetSignalI() { return SignalI; }

  // --- selecting ------------------------------------------------------------------
  // Steps the selected edge or segment to another event of its row; the kind
  // stays.
  void SetEventI(TEventIterator& it);
  void SetSegment(TSigObjIterator& row, TEventIterator& it);
  // The edge of `it` on `row`, taken at its minimum or its maximum time.
  void SetEdge(TSigObjIterator& row, TEventIterator& it, bool useMinTime);
  void SetSelectedParm(TParm* p);
  TEventIterator& GetBeginEventI();
  double GetSelectedEventTime() const;
  TParm* GetValidSelectedParm() const { return GetValidSelType() == SelParm ? Parm : nullptr; }
  // The rows picked in the signal-name window (null without that window).
  TSigObjList* GetSignalList() const;
  bool IsClock() const;
  TClock* GetClock() const;
  bool IsClockEdge() const;
  bool IsBusEdge() const;
  void SetAppendingSegment(bool on) { AppendingSegment = on; }
  void SetInsertingSegment(bool on) { InsertingSegment = on; }

  // --- focus ----------------------------------------------------------------------
  // Ask the waveform window to repaint the focus (drawn or taken away).
  void Show();
  void Erase();
  // Draws the focus of a valid selection; the last step of the window's paint.
  void Paint(TGD& gd);
  // Where the focus of the current selection stands in the waveform window
  // (empty when it has none there).
  TRect FocusRect();
  // The rectangle around the selected segment: from 3 pixels before the
  // event that begins it (time 0 for a row's first segment) to 2 pixels
  // after the event that ends it, or one pixel after the last visible time.
  TRect SegmentFocusRect();
  int SelectHeight() const;

  // --- edits ------------------------------------------------------------------------
  // False when nothing valid is selected or the object may not be deleted.
  bool Delete();
  void DeleteSegment();
  void Hide();
  void ChangeSegmentState(char state);
  void InsertCycles(int n);
  void DeleteCycles(int n);
  void Bind();
  void Unbind();
  void Align();
  // The picked rows; when none are picked in a diagram with rows the user is
  // asked to pick them all.  usable: a row that is neither bus nor spacer.
  TSigObjList* GetSignalListPromptIfNone(bool& selectedAll, bool& usable, int& answer);
  void SaveSelectionBeforeErasingEvents();
  void RestoreSelection();

  // --- texts and markers ----------------------------------------------------------------
  // The picked object anchors itself to the edge (or the segment) of target.
  void FixToEdge(TSmartEvent* target, bool toSegment);
  // The picked object stays at the time it stands at now.
  void AttachToTime();
  // Where the search of a continuous selection starts.
  void ContinuousSelection_Setup();
  // The candidate a continuous selection would take, shown until cleared.
  void ClearFakeSelectionIfNec();
  void HighlightCloseEvent(TEventIterator& it, TSigObjIterator& row);
  void HighlightCloseSegment(TEventIterator& it, TSigObjIterator& row);

  // --- members ------------------------------------------------------------------------
  bool SelValid = false;
  TSelType SelType = SelNone;
  TSelType SavedSelType = SelNone;
  TParm* Parm = nullptr;
  int ParmHandle = 0;
  double EdgeTime = 0.0;
  TAttachable* Attachable = nullptr;
  bool UseMinTime = false;
  TSigObjIterator SignalI;
  TEventIterator EventI;
  TEventIterator BeginEventI;
  double MinDragTime = 0.0;
  double MaxDragTime = 0.0;
  bool AppendingSegment = false;
  bool InsertingSegment = false;
  bool FakeShown = false;
  int FakeX = 0;
  int FakeY = 0;
  // The signal-name window's text-command flag follows a selected text.
  bool TextCommandFlag = false;

 private:
  TSignalObj* Row() const;
  int RowHeight() const;
  TRect EdgeBox();
  TRect FakeRect();
  void DrawFocusRect(TGD& gd, const TRect& r);
  bool fFakeEdge = false;
};

// The active diagram is modified: its flag, and an undo step of that label
// (none for a null label).  Nothing while no document is open.
void RecordEdit(const char* label);

// The selection of the active diagram (one per diagram, made on first use).
TSelection* GetSelection();
// The selection of a diagram (null: the one tests use without a diagram).
TSelection& SelectionOf(TTimingDiagram* diagram);
// Forgets the selection of a diagram whose window goes.
void ReleaseSelection(TTimingDiagram* diagram);
// The signal-name window of the active diagram installs itself here.
void SetSelectedRowsHost(TTimingDiagram* diagram, ISelectedRowsHost* host);
ISelectedRowsHost* GetSelectedRowsHost();

// Locks or unlocks the edges of the picked rows (asking to pick all rows
// when none are picked).
void SelectedSignalEdgeLockControl(bool lock);
void SaveSelectionBeforeErasingEvents();
