#pragma once
// What the row list, the clocks and the clock drawing need of the windows
// and of the subsystems built above them.
//
// The row list draws its rows in the drawing window's mapping of times to
// pixel columns and of rows to pixel rows, grows the window's scroll ranges
// as rows and events are added, repaints, and walks the rows shown there;
// clocks open their properties dialog and tell it about recalculated
// formulas; the list asks the parameter subsystem to re-read its formulas
// and the edge mover to push edges back into order.  Those live above the
// model, so the model reaches them through this host.
//
// The default host stands in for a drawing window of its own: times map to
// pixels linearly (FirstTime at pixel column 0, TimePerPixel base units per
// pixel), rows stack from pixel row 0 down, each SlotHeight pixels per row
// unit, and the client rectangle is ClientRect.  Everything that would reach
// another window or subsystem does nothing.  That is enough to lay out and
// draw a diagram on any device without a window, and tests set the fields.
#include "platform/gdiclass.h"

class TGD;
class TClock;
class TExpr;
class TSignalObj;
class TSigObjList;
class TSigObjIterator;
class TSignal;
class TEventIterator;

class IRowsHost {
 public:
  IRowsHost() = default;
  virtual ~IRowsHost();
  IRowsHost(const IRowsHost&) = delete;
  IRowsHost& operator=(const IRowsHost&) = delete;

  // --- Drawing window: mappings -------------------------------------------
  virtual int TimeToPixels(double t);
  virtual double PixelsToTime(int x);
  // A time span as pixels.
  virtual double TimeToPixelWidthAsDouble(double dt);
  // The top pixel row of the cursor's row (the rows above it that are shown,
  // each its height in slots).
  virtual int SignalsToPixels(const TSigObjIterator& row);
  // A cursor on the row of the list under a pixel row (on the list's end
  // below the last row); *inside (when given) tells whether the pixel row
  // lies on a row at all.
  virtual TSigObjIterator PixelsToSignals(TSigObjList& rows, int y, bool* inside);
  // The first and the last row of the list the window shows.
  virtual TSigObjIterator GetTopSignal(TSigObjList& rows);
  virtual TSigObjIterator GetBottomSignal(TSigObjList& rows);
  virtual TRect GetClientRect();
  // The time range a drawing window shows (both ends in); false when no
  // window shows the rows, so that the whole time axis counts as shown.
  virtual bool GetShownTimeRange(double& from, double& to) {
    (void)from, (void)to;
    return false;
  }
  // Only the selected rows are shown (the printer sets it for a print of
  // the selected rows).
  virtual bool OnlySelectedRows() { return OnlySelected; }
  // The height of one row slot in pixels.
  virtual int GetSlotHeight() { return SlotHeight; }

  // --- Drawing window: ranges and repainting ---------------------------------
  // The vertical scroll range grows by a number of rows.
  virtual void GrowVerticalRange(int rows) { (void)rows; }
  // The horizontal range follows the last event time.
  virtual void AdjustXRange(double lastEventTime) { (void)lastEventTime; }
  virtual void InvalidateDrawWnd(bool erase) { (void)erase; }
  virtual void InvalidateDrawRect(const TRect& r, bool erase) { (void)r, (void)erase; }
  // Answers whether the window scrolled up (towards the first row) since
  // the last call, and clears that.  A scroll moves the pixels of the rows
  // but leaves a line marker's label band stale; the marker repairs it.
  virtual bool TakeScrolledUp() {
    const bool was = ScrolledUp;
    ScrolledUp = false;
    return was;
  }
  // The time-axis compressions are made again from the markers and texts
  // (after one was removed, restored or re-anchored); with redraw the
  // window repaints.
  virtual void RescanAttachableList(bool redraw) { (void)redraw; }
  virtual void InvalidateLabelWnd(bool erase) { (void)erase; }
  // The drawing window works out what the last edit needs repainted.
  virtual void CalcRepaintingNeeded(bool all) { (void)all; }
  // The label of a row (its name), drawn in the label pane's device.
  virtual void ShowLabel(TGD& gd, TSigObjIterator& row, bool selectedOnly, bool flag);
  // The waveform of a signal row over t0..t1, and its grid lines (over the
  // range, or over the whole window).  The diagram view draws them; the
  // default draws nothing.
  virtual void ShowSignal(TGD& gd, TSignal& row, double t0, double t1, TSigObjIterator& at) {
    (void)gd, (void)row, (void)t0, (void)t1, (void)at;
  }
  virtual void ShowSignalExtras(TGD& gd, TSignal& row, double t0, double t1) {
    (void)gd, (void)row, (void)t0, (void)t1;
  }
  virtual void ShowSignalExtras(TGD& gd, TSignal& row) { (void)gd, (void)row; }

  // --- Segment editing -------------------------------------------------------
  // The tool palette: its selected state, the state it toggles to, and its
  // bus-editing switch.
  virtual char GetPaletteState() { return PaletteState; }
  virtual char GetPaletteToggleState() { return PaletteToggleState; }
  virtual bool IsBusEditing() { return BusEditing; }
  // The Bus State dialog opens for the segment the event closes.
  virtual void CreateBusVectorDialog(TSignalObj& row, TEventIterator& seg) { (void)row, (void)seg; }
  // A segment was inserted under the mouse: the old selection goes and the
  // edge becomes the selected one.  True while the selection is inserting
  // a segment itself (then no Bus State dialog opens).
  virtual bool SelectInsertedEdge(TSignalObj& row, TEventIterator& edge) {
    (void)row, (void)edge;
    return false;
  }

  // --- Label pane selection ----------------------------------------------------
  // The label pane's selections go; a row joins them.
  virtual void ClearLabelSelection() {}
  virtual void AddLabelSelection(TSignalObj* row) { (void)row; }
  // The rows joined are selected as rows: the label pane shows it and the
  // signal dialog opens on the row under the cursor, as after a double
  // click on its label.
  virtual void EditSelectedRows(TSigObjIterator& row) { (void)row; }

  // --- Simulator -------------------------------------------------------------------
  // The project is simulated without the diagram and no diagram simulation
  // runs: the simulator knows the rows by their bare names.
  virtual bool SimulatesIndependently() { return false; }

  // A task-modal message box on the main window with an exclamation icon.
  virtual void ShowExclamation(const char* text, const char* caption) { (void)text, (void)caption; }

  // --- Other subsystems ------------------------------------------------------
  // The named parameter values re-read all, or only their invalid, formulas.
  virtual void ReparseParmDatas(bool onlyInvalid) { (void)onlyInvalid; }
  // Every parameter instance enters the lanes of its row again.
  virtual void AddSpaceParmsToSignals() {}
  // The latest time the parameter instances reach (samples' times, edges on
  // clocks), base units; 0 when there is none.
  virtual double LastParmTime() { return 0.0; }
  // Edges moved by an edit are pushed back into order; with `simulate` the
  // diagram simulation runs again when the diagram needs it.
  virtual void UnkinkDiagram(bool simulate) { (void)simulate; }
  // The clock properties dialog opens on the clock (or switches to it), and
  // hears that a formula was recalculated.
  virtual void CreateClockDlg(TClock* clock) { (void)clock; }
  virtual void NotifyClockDlgExprRecalculated(TExpr* changed) { (void)changed; }

  // What the default host answers.
  double FirstTime = 0.0;
  double TimePerPixel = 1.0;
  int SlotHeight = 20;
  TRect ClientRect{0, 0, 1000, 600};
  bool OnlySelected = false;
  char PaletteState = '1';
  char PaletteToggleState = '0';
  bool BusEditing = false;
  bool ScrolledUp = false;  // set by the window's vertical scroll towards the top
};

// The host in force (never null: the default one until another is set).
IRowsHost& GetRowsHost();
// Installs a host (null: the default one again) and answers the previous
// one (null when that was the default).  The host must outlive its
// installation.
IRowsHost* SetRowsHost(IRowsHost* host);

// The line under a row whose waveform band starts at y: for a row that is
// not a spacer, in a style that asks for separators (SignalColor 2), a solid
// line one pixel wide on the band's last pixel row, from the slant left of
// x0 to x1, in red 146, green 146, blue 170.
void ShowSeparator(TGD& gd, const TSignalObj& row, int x0, int x1, int y);
