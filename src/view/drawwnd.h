#pragma once
// TDrawWndCore: the headless half of the waveform window.
//
// It maps times to x pixels (across the time breaks, at the window's zoom
// or, while printing, at the printer's scale) and rows to y pixels (rows of
// several heights, each a band of parameter levels above its waveform band,
// scrolled by whole rows), computes the row sizes from the parameters on
// each row, and draws the diagram onto any device through Print.  As the
// rows host it is the mapping the model's rows draw in.  The window widget
// owns one and keeps its client rectangle and scroll position in step.
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "model/parameters/timemarker.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "platform/gdiclass.h"
#include "view/compression.h"
#include "view/selection.h"
#include "view/viewconst.h"

class TGD;
class TSignal;
class TParm;
class TParmIterator;
class TAttachableIterator;
class TSample;
class TSmartEvent;
struct TWaveDifference;

// The pick modes in which the waveform window follows the pointer to find
// an edge or a segment for an object being attached or made.
enum TDrawWndSelectionMode {
  NoSelectionMode = 0,
  AttachTextToSegmentMode = 1,
  AttachTextToEdgeMode = 2,
  ParmToEdgeMode = 3,
  SelectDelaySampleEdgeMode = 4,
  CreateMultiSampleDelayMode = 5,
};

// True while any waveform window runs a pick mode: the shell then holds
// back accelerators and system keys.
extern bool InLockedMode;

// The pointer shapes of the waveform window; the widget maps them to its
// cursors.  PaneCursorState is the drawing state's own cursor.
enum TPaneCursor { PaneCursorState = 0, PaneCursorSizeAll, PaneCursorSizeWE, PaneCursorSizeNS, PaneCursorArrow };

enum TScreenLocation { OffScreenAbove = 0, OnScreen = 1, OffScreenBelow = 2 };

// What the window's scroller holds: the horizontal position is the first
// visible time, the vertical one the number of visible rows above the top.
// Line steps and pages are in the same units (time, rows).
struct TScrollState {
  double XPos = 0.0;
  long YPos = 0;
  double XRange = 2000.0;
  long YRange = 0;
  double XTotalUnits = 2000.0;
  double XLine = 64.0 * 512.0;
  long YLine = 1;
  double XPage = 0.0;
  long YPage = 5;
  // Scrolling while the mouse is captured outside the window.
  bool AutoMode = true;
};

// What scrolling and zooming ask of the windows beside the waveform window
// (the names, the ruler, the scroll bars).  The default answers nothing and
// moves nothing, so the core scrolls and zooms without any window.
class IDrawWndSide {
 public:
  virtual ~IDrawWndSide() = default;
  // --- mouse editing ---------------------------------------------------------------
  // The status line shows a hint by its id.
  virtual void ShowStatus(int id) { (void)id; }
  virtual void ShowStatus(const char* text) { (void)text; }
  virtual void RestoreStatus() {}
  // The waveform window takes (or gives back) the mouse.
  virtual void CaptureMouse(bool on) { (void)on; }
  // Puts the pointer at a point of the waveform window.
  virtual void SetPointerPosition(int x, int y) { (void)x, (void)y; }
  // The tool bar: its mode (TMode), drawing state, toggle partner and
  // bus-editing switch.
  virtual int ButtonMode() { return 0; }
  virtual char ButtonState() { return '1'; }
  virtual char ButtonToggleState() { return '0'; }
  virtual bool ButtonBusEditing() { return false; }
  // The parameter properties dialog comes back when a pick hid it.
  virtual void ReshowParmDlgIfHid() {}

  // The names follow a vertical scroll: new and old row position, the page
  // in rows, the pixels moved, and whether everything must repaint.
  virtual void LabelDrawScrollTo(long newY, long oldY, int pageRows, int dy, bool all) {
    (void)newY, (void)oldY, (void)pageRows, (void)dy, (void)all;
  }
  // The waveform window's pixels move; the uncovered strips repaint.
  virtual void ScrollContents(int dx, int dy) { (void)dx, (void)dy; }
  // The ruler follows a horizontal scroll (old time: the position before).
  virtual void TimeLineScrollTo(double newTime, double oldTime, double pageTime, bool all) {
    (void)newTime, (void)oldTime, (void)pageTime, (void)all;
  }
  virtual void InvalidateTimeLine() {}
  // Rows changed their heights from this pixel row down: the names there
  // move with them.
  virtual void InvalidateLabels(int fromY) { (void)fromY; }
  virtual void FocusDrawWnd() {}
  // Pending repaints happen now.
  virtual void UpdateWindow() {}
  // Positions, ranges or pages changed: the scroll bars show them.
  virtual void ScrollBarsChanged() {}
  // The time of a selected edge, when an edge is selected.
  virtual bool SelectedEdgeTime(double& t) { (void)t; return false; }
  // The time readout's delta reference time.
  virtual double DeltaMarkTime() { return -1.0; }
  // The pointer in the waveform window's client coordinates.
  virtual bool PointerPosition(int& x, int& y) { (void)x, (void)y; return false; }
  // The time readout shows t exactly, for the point x.
  virtual void ShowExactTime(double t, int x) { (void)t, (void)x; }
  // --- the row dialogs, which live above the view ------------------------------------
  virtual void CreateClockDlg(TClock* clock) { (void)clock; }
  virtual void NotifyClockDlgExprRecalculated(TExpr* changed) { (void)changed; }
  virtual void CreateBusVectorDialog(TSignalObj& row, TEventIterator& seg) { (void)row, (void)seg; }
  virtual void EditSelectedRows(TSigObjIterator& row) { (void)row; }
  // --- the signal-name window's selection -----------------------------------------
  virtual void ClearLabelSelection() {}
  virtual void AddLabelSelection(TSignalObj* row) { (void)row; }
  // A message box with the exclamation icon, owned by the main window.
  virtual void ShowExclamation(const char* text, const char* caption) { (void)text, (void)caption; }
};

class TDrawWndCore : public IRowsHost {
 public:
  // The screen's full client width decides the zoom limits; the window's
  // own width starts 130 pixels narrower.
  explicit TDrawWndCore(int fullScreenWidth = 1280);
  ~TDrawWndCore() override;

  // Makes this the mapping the rows draw in (and gives the previous one
  // back when it goes).
  void Install();
  void Uninstall();

  // --- time and x --------------------------------------------------------------
  int TimeToPixels(double t) override;
  double PixelsToTime(int x) override;
  long TimeToPixelWidth(double w) const;
  double TimeToPixelWidthAsDouble(double w) override;
  double PixelToTimeWidth(int px) const;
  void SetTimePerPixel(double t) { TimePerPixel = t; }
  void GetZoomLevel(double* out) const { *out = TimePerPixel; }
  void SetFirstVisibleTime(double t);
  void SetLastVisibleTime(double t) { LastVisibleTime = t; }
  void CalcFirstVisibleTime() { SetFirstVisibleTime(Scroller.XPos); }
  void CalcLastVisibleTime();
  bool IsVisibleTime(double t) const { return FirstVisibleTime <= t && t <= LastVisibleTime; }
  bool GetShownTimeRange(double& from, double& to) override {
    from = FirstVisibleTime;
    to = LastVisibleTime;
    return true;
  }
  double CalculateScreenWidth() const;
  void AdjustXRange(double w) override;
  void Reset();

  // --- scrolling -----------------------------------------------------------------
  // The scroller: to the first visible time x and the row position y.
  void ScrollTo(double x, double y);
  void DoScrollTo(double x, double y, int dy, bool breakInvolved);
  void SetPageSize();
  // Called while the mouse is captured; steps only on every 60th call.
  void AutoScroll();
  void CalcXLine() { Scroller.XLine = 64.0 * TimePerPixel; }
  void ChangeScrollPosition(double t);
  // The vertical range counts the rows shown; the top row stays on top
  // while rows above it come and go.
  void GrowVerticalRange(int rows) override;
  // The range again from the rows themselves (after a whole list changed).
  void SyncVerticalRange();
  // The position a diagram file kept, without scrolling (clamped).
  void SetScrollPosition(double x, double y);

  // --- zooming ---------------------------------------------------------------------
  // Quiet: a span past the zoom limits stops at the limit without a message
  // (a zoom the program makes itself, not one the user asked for).
  void ZoomStartEnd(double t1, double t2, bool undoable, bool quiet = false);
  void ZoomFull(bool undoable, bool quiet = false);
  void ZoomIn() { ZoomInCentered(GetZoomCenterPoint()); }
  void ZoomOut() { ZoomOutCentered(GetZoomCenterPoint()); }
  void ZoomIn(double c) { ZoomInCentered(c); }
  void ZoomOut(double c) { ZoomOutCentered(c); }
  void ZoomInCentered(double c);
  void ZoomOutCentered(double c);
  double GetZoomCenterPoint();
  void ZoomScrollRight();
  void ZoomScrollLeft();
  void ZoomInBy(double f);
  void ZoomOutBy(double f);
  // Keeps what the screen shows when the base time unit changes to u.
  void ScaleZoomLevel(int u);

  // While printing, times map at the printer's scale (device pixels per
  // base time unit).
  void BeginPrinting(double pixelsPerTime);
  void EndPrinting();
  bool IsPrinting() const { return fPrinting; }
  double PixelsPerTime() const { return fPrinting ? fPrinterPixelsPerTime : 1.0 / TimePerPixel; }

  // --- rows and y ----------------------------------------------------------------
  TSigObjList* Rows() const;
  void SetRows(TSigObjList* rows) { fRows = rows; }
  // The row height unit in pixels.
  int RowUnit() const;
  int GetSlotHeight() override { return RowUnit(); }
  TSigObjIterator GetTopSignal(long n) const;
  TSigObjIterator GetTopSignal() const { return GetTopSignal(Scroller.YPos); }
  TSigObjIterator GetBottomSignal() const;
  long GetSignalOffsetY(const TSigObjIterator& it) const;
  int GetAreaOfSignals(const TSigObjIterator& from, const TSigObjIterator& to) const;
  int SignalsToPixels(const TSigObjIterator& it, TScreenLocation* where) const;
  int SignalsToPixels(const TSigObjIterator& it) override { return SignalsToPixels(it, nullptr); }
  TSigObjIterator PixelsToSignals(int y, bool* inWaveform) const;
  // With aboveLater the rows above the top row keep their sizes until
  // SizeRowsAbove asks for them.
  void ComputeSignalSizes(long top, bool& changed, bool all, bool aboveLater = false);
  // The row's parameter levels and size (also its connected markers).
  static int CalcSize(TSignalObj& row);

  // --- the rows host's other questions -------------------------------------------
  TSigObjIterator PixelsToSignals(TSigObjList& rows, int y, bool* inside) override;
  TSigObjIterator GetTopSignal(TSigObjList& rows) override;
  TSigObjIterator GetBottomSignal(TSigObjList& rows) override;
  TRect GetClientRect() override { return Client; }
  void AddSpaceParmsToSignals() override;
  void ShowLabel(TGD& gd, TSigObjIterator& row, bool highlighted, bool separator) override;
  void ShowSignal(TGD& gd, TSignal& row, double t0, double t1, TSigObjIterator& at) override;
  void ShowSignalExtras(TGD& gd, TSignal& row, double t0, double t1) override;
  void ShowSignalExtras(TGD& gd, TSignal& row) override;

  // --- painting and printing ---------------------------------------------------------
  // One page or image of the diagram: the rows from `first` up to the row
  // before `last`, over t1..t2, into the device rectangle `area`.
  void Print(TGD& gd, TRect area, double t1, double t2, TSigObjIterator first, TSigObjIterator last,
             bool withNames, bool withTimeLine, bool withBorder);
  // How far right of the time window and below the rows a print's page may
  // draw (logical units): the picture's texts and markers that lie outside
  // the rows belong to its last page and last band.
  int PrintOverhangRight = 0;
  int PrintOverhangBottom = 0;
  // The marker band a print laid out for all its pages (measured on the
  // print's device at its scale); while it is set every page draws it.
  std::optional<TMarkerBand> PrintMarkerBand;
  // Every cached geometry after a change.
  void CalcRepaintingNeeded(bool all) override;
  void CalcParmPaintRectXs();
  void CheckParmPaintRectYs();
  void CheckParmPaintRectY(TParm& p);
  bool CalcAttachablePaintRects();
  void CalcParmTextLengths();
  // The repaint requests this window would send (the widget forwards them).
  std::function<void(const TRect&, bool)> InvalidateHook;
  void InvalidateRect(const TRect& r, bool erase) {
    if (InvalidateHook) InvalidateHook(r, erase);
  }
  void InvalidateDrawRect(const TRect& r, bool erase) override { InvalidateRect(r, erase); }
  // The waveform differences a compared row is marked with (null: none).
  std::function<const std::vector<TWaveDifference>*(TSignal&)> DifferenceSource;
  // Draws the time ruler band of a print (the ruler's window sets it).
  std::function<void(TGD&, double t1, double t2, int width, int height)> TimeLineDrawer;

  // --- mouse editing: hit tests (mouseedit.cpp) -----------------------------------
  // The first text or marker whose paint rectangle holds p (SelText,
  // SelMarker), SelNone when none; `it` stays on the hit.
  TSelType IsOverAttachable(const TPoint& p, TAttachableIterator& it);
  // Whether p lies in the select rectangle of a shown parameter.
  bool IsOverParm(const TPoint& p, TParmIterator& it);
  // What x is over on the row: a status id (1010, 1011, 1012, 1014, 1018),
  // 0 when the row's nearest event cannot be found.  Sets t, the event and
  // Cursor.
  int IsOverEventOrSegment(bool noEdgeTest, int x, double& t, TSigObjIterator& row, TEventIterator& event);
  void DecideCursor(const TPoint& p);
  // The status line and the cursor for p while nothing is dragged.
  void NonDraggingStatusMsg(const TPoint& p);
  TPaneCursor Cursor = PaneCursorState;

  // --- creating objects by mouse (parmcreate.cpp) ----------------------------------
  // A delay, hold or setup between the edges, by the tool bar's mode.
  void CreateNewParm(TSmartEvent start, TSmartEvent end);
  // The right click of the delay, hold and setup modes: the first picks the
  // start edge, the second the end edge and makes the parameter.
  void RightClickCreateParm(int x, TSigObjIterator& row, bool inWaveform);
  // A segment appended at t (snapped to the edge grid) past the row's end.
  void AppendNewSegment(double t, TSigObjIterator& row);
  void CreateSample(bool relative, int x, const TSigObjIterator& row);
  // type 0 THEN, 1 ELSE.
  void CreateTriggeredSample(TSample* s, int type, int x, const TSigObjIterator& row);
  // The right click with a sample selected: places its waiting triggered
  // samples.  True when the click was used.
  bool RightClickPlaceTriggeredSample(int x, TSigObjIterator& row, bool inWaveform);
  // The right click of the sample mode.
  void RightClickCreateSample(int x, TSigObjIterator& row, bool inWaveform);

  // --- pick modes (parmcreate.cpp) ----------------------------------------------------
  void StartAttachTextToSegmentMode() { ContinuousSelection_Setup(AttachTextToSegmentMode); }
  void StartAttachTextToEdgeMode() { ContinuousSelection_Setup(AttachTextToEdgeMode); }
  void StartParmToEdgeMode() { ContinuousSelection_Setup(ParmToEdgeMode); }
  void StartSelectDelaySampleEdgeMode() { ContinuousSelection_Setup(SelectDelaySampleEdgeMode); }
  void StartCreateMultiSampleDelayMode() { ContinuousSelection_Setup(CreateMultiSampleDelayMode); }
  void ContinuousSelection_Setup(TDrawWndSelectionMode mode);
  void ContinuousSelection_MoveFakeSelection(const TPoint& p);
  void ContinuousSelection_Complete();
  void ContinuousSelection_Clear();
  // Mode 5's completion: one more sample delay of the selected sample, or of
  // the sample of the selected sample delay, ending on the edge.
  void CreateFurtherSampleDelay(TSmartEvent& se);
  TDrawWndSelectionMode SelectionMode = NoSelectionMode;

  // --- the rows host's segment editing: the tool bar's state ------------------------
  char GetPaletteState() override { return Side->ButtonState(); }
  char GetPaletteToggleState() override { return Side->ButtonToggleState(); }
  bool IsBusEditing() override { return Side->ButtonBusEditing(); }
  bool SelectInsertedEdge(TSignalObj& row, TEventIterator& edge) override;
  // --- the rows host's dialogs ---------------------------------------------------------
  void CreateClockDlg(TClock* clock) override { Side->CreateClockDlg(clock); }
  void NotifyClockDlgExprRecalculated(TExpr* changed) override { Side->NotifyClockDlgExprRecalculated(changed); }
  void CreateBusVectorDialog(TSignalObj& row, TEventIterator& seg) override { Side->CreateBusVectorDialog(row, seg); }
  void EditSelectedRows(TSigObjIterator& row) override { Side->EditSelectedRows(row); }
  void ClearLabelSelection() override { Side->ClearLabelSelection(); }
  void AddLabelSelection(TSignalObj* row) override { Side->AddLabelSelection(row); }
  void ShowExclamation(const char* text, const char* caption) override { Side->ShowExclamation(text, caption); }
  // --- the rows host's repaints and model passes ---------------------------------------
  void InvalidateDrawWnd(bool erase) override { InvalidateRect(Client, erase); }
  void InvalidateLabelWnd(bool erase) override {
    (void)erase;
    Side->InvalidateLabels(0);
  }
  void UnkinkDiagram(bool simulate) override;
  // The time breaks are taken again from the markers of the active diagram.
  void RescanAttachableList(bool redraw) override;
  void ReparseParmDatas(bool onlyInvalid) override;
  double LastParmTime() override;
  // Rows carry their bare names while the project is simulated on its own.
  bool SimulatesIndependently() override;

  // --- members ---------------------------------------------------------------------
  int InitialWidth;
  double MaxTimePerPixel;
  double MaxDiagramTime;
  double FirstVisibleTime = 0.0;
  double LastVisibleTime = 0.0;
  double TimePerPixel = 512.0;
  TCompressionList CompressionList;
  bool DisplayFilterOn = false;
  TScrollState Scroller;
  TRect Client{0, 0, 1000, 600};
  // The signal-name window: its client width and its virtual (total) width.
  int LabelClientWidth = 128;
  int LabelTotalWidth = 128;
  // The windows beside this one (never null; null given: none).
  IDrawWndSide* Side;
  void SetSide(IDrawWndSide* side) { Side = side ? side : &fNoSide; }

 private:
  bool fPrinting = false;
  double fPrinterPixelsPerTime = 1.0;
  TSigObjList* fRows = nullptr;
  IRowsHost* fPrevious = nullptr;
  bool fInstalled = false;
  IDrawWndSide fNoSide;
  // The top row as the vertical position last named it.
  const TSignalObj* fTopRow = nullptr;
  // What every row's size was last computed for: sizes follow the
  // parameters' extents in x, which a scroll by rows alone leaves as they
  // are.  Any recomputation of the display starts a new generation.
  struct TSizeStamp {
    double first = -1, timePerPixel = -1;
    long generation = -1;
    bool operator==(const TSizeStamp&) const = default;
  };
  TSizeStamp fAllSizes;
  // While a scroll runs: the parameters laid out at its new time, in the
  // order of the list of parameters.
  std::vector<TParm*>* fLaidOut = nullptr;
  long fGeneration = 0;
  TSizeStamp CurrentStamp() const { return {FirstVisibleTime, TimePerPixel, fGeneration}; }
  void RememberTopRow();
  void ShiftParmRects(int dx, int dy);
  // What the last layout of the parameters' lanes was made for: a scroll in
  // time by whole pixels under the same conditions keeps it.
  struct TLayoutStamp {
    long top = -1;
    double timePerPixel = -1;
    long generation = -1;
    int width = -1, height = -1;
    bool operator==(const TLayoutStamp&) const = default;
  };
  TLayoutStamp LayoutStampNow(long top) const {
    return {top, TimePerPixel, fGeneration, Client.Width(), Client.Height()};
  }
  TLayoutStamp fLayoutFor;
  unsigned long fLayoutId = 0;
  std::size_t fLayoutCount = 0;
  bool ShiftLayout(int pixels, long top);
  void SizeRowsAbove(long top);
  // Whether one of these parameters reaches from a row above the top row
  // into the rows from there down: only then do the sizes above matter.
  bool AnyCrossesTop(const std::vector<TParm*>& parms, long top) const;
  // While set, SignalsToPixels answers visible rows from this table.
  struct TRowYCache;
  TRowYCache* fRowY = nullptr;
  friend struct TRowYScope;
};

// While one lives, the rows' y pixels come from a single walk over the
// rows (for the many lookups when every parameter is placed again).
struct TRowYScope {
  explicit TRowYScope(TDrawWndCore& w);
  ~TRowYScope();
  TRowYScope(const TRowYScope&) = delete;
  TRowYScope& operator=(const TRowYScope&) = delete;
  TDrawWndCore& wnd;
  bool owner = false;
};

// The largest power of two near x (a tie gives the smaller); 2147483647
// for anything larger.
double NearestPowerOfTwo(double x);

// Every parameter of the active diagram measures its label again (a font,
// a unit or a zoom changed what its text or its room is).
void CalcParmTextLengths();

// The waveform window of the active diagram (null while none is installed).
TDrawWndCore* GetDrawWnd();
