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
class TDrawWndCore;
class TAttachableIterator;
class TParmIterator;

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

// What the pointer is over on a row (TDrawWndCore::IsOverEventOrSegment);
// also the status-line message ids.
enum : int {
  kHitError = 0,
  kHitRow = 1010,        // on a row, the edge test not asked for
  kHitNothing = 1011,    // no events, or past the row's last edge
  kHitSegment = 1012,
  kHitEdge = 1014,
  kHitDragEdge = 1015,
  kHitClock = 1017,
  kHitSpacer = 1018,
  kHitText = 1022,
  kHitMarker = 1023,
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

  // The diagram's content is going (a reload, an undo step): nothing stays
  // picked, and no pointer into the old rows and objects is kept.
  void ForgetObjects();

  // --- picking by pointer ---------------------------------------------------------
  // Picks the edge or segment of `row` at pixel x; false when the point
  // holds neither.  A right press always takes the edge nearest the point.
  bool IsEventOrSegment(bool rightButton, int x, TSigObjIterator& row);
  // Picks the shown parameter whose selection rectangle holds the point.
  bool IsParm(int x, int y);
  // Picks the text object or time marker under the point; for a marker x
  // moves onto the marker's line.
  TSelType GetAttachable(int& x, int y);

  // --- dragging (view/drag.cpp) -----------------------------------------------------
  // The range the selected edge may move in, and the time it starts from.
  void StartPotentialEdgeDrag();
  // The feedback of an edge drag at t (clamped to the range and snapped).
  void DraggingEdge(double t);
  // The selected edge moves to t (clamped, snapped); mode from the keys:
  // 0 alone, 1 with every later edge, -1 with every earlier one, 2 the
  // whole row.  False when nothing moved.
  bool DraggedEdge(double t, int mode);
  bool EdgeDragShown() const { return fEdgeDrag; }
  void StartDragParm(int y);
  void DraggingParm(int y);
  // Places the dragged parameter in the band and on the row it was let go
  // over; false when neither changed.
  bool EndDragParm(int y);
  // The parameter band a release at mid (the middle of the dragged
  // rectangle, pointer at y) chooses; row set to the row it belongs to.
  int ChooseParmLevel(int mid, int y, TSigObjIterator& row, bool& rowChanged);
  bool IsParmHandle(int x, int y);
  bool IsSameParmHandle(int x, int y);
  // False when the parameter refused the edge (a delay loop).
  bool FixParmToNewEdge(TSmartEvent* target);
  void StartDragText(int x, int y);
  void DraggingText(int x, int y);
  // False when the object stayed where it was.
  bool EndDragText(int x, int y);
  void AbortTextDrag();
  // The selection is a time break (a marker of a "Timebreak(" type).
  bool IsCompression() const;
  void DraggingCompression(int x, int y);
  // Where the moving outline of a text or marker drag stands (empty when
  // none is shown).
  TRect TextDragRect() const;
  bool ParmDragShown() const { return fParmDrag; }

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
  // The waveform window waits for the edge the picked text or marker is to
  // be anchored to.
  void AttachToEdgeMode();
  // The same for the segment that follows an edge.
  void AttachToSegment();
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
  // The drag state of texts, markers, time breaks and parameters.  No screen
  // is saved: the window paints the moving outline from these.
  bool TextDragShown = false;
  int TextDragX = 0;
  int TextDragY = 0;
  int TextDragOffsetX = 0;
  int TextDragOffsetY = 0;
  int TextDragStartX = 0;
  int TextDragStartY = 0;
  int TextDragWidth = 0;
  int TextDragHeight = 0;
  TRect ParmDragRect{0, 0, 0, 0};
  int ParmDragY = 0;
  double CompressionDragTime = 0.0;

 private:
  TSignalObj* Row() const;
  int RowHeight() const;
  TRect EdgeBox();
  TRect FakeRect();
  void DrawFocusRect(TGD& gd, const TRect& r);
  bool fFakeEdge = false;
  // An edge drag shows its box at EdgeTime rather than at the edge.
  bool fEdgeDrag = false;
  bool fParmDrag = false;
  // Where the dragged text or marker stood when its drag began.
  double fDragStartTime = 0.0;
  double fDragStartOffset = 0.0;
  double SnapEdgeTime(double t) const;
  void InvalidateTextDrag();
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
