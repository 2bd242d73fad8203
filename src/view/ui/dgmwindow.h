#pragma once
// The diagram window: one per open diagram, inside its MDI frame.
//
// The window holds a 34-pixel tool bar strip across the top and below it a
// splitter with the label pane (time readout over the signal names) on the
// left and the drawing pane (time ruler over the waveforms) on the right.
// The label pane's width is an absolute pixel count kept in the options,
// so resizing the window only widens or narrows the waveforms.
//
// Painting goes through the same drawing path as printing (TDCGD over a
// QPainter); a paint draws only the rows and objects that meet the update
// rectangle, and nothing is ever drawn outside a paint.
#include <QSplitter>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/gdiclass.h"
#include "view/differences.h"
#include "view/drawwnd.h"
#include "view/ui/buttonbar.h"
#include "view/ui/namewnd.h"

class QScrollBar;
class TTimingDiagram;
class TTimingDiagramDocument;
class QORTimeLine;
class QORTimeMeasure;
class TBus;
class TSelection;

// The waveform window.
class TDrawWnd : public QWidget {
 public:
  explicit TDrawWnd(QWidget* parent);
  ~TDrawWnd() override;

  TDrawWndCore& Core() { return fCore; }

  // Marks part of the window for repainting; nothing is drawn here.
  void InvalidateRect(const TRect& r, bool erase);
  void Invalidate(bool erase);
  // The strip between two times, 2 pixels wider on both sides; nothing
  // when the times are equal.
  void InvalidateWindow(double t1, double t2);
  void CalcRepaintingNeeded(bool all);
  // The drawing tool's state decides the cursor.
  void StateChanged(char state, bool apply);

  // The wheel scrolls by whole rows, one a notch (120); answers the delta.
  long EvOnMouseWheel(int delta);
  // The scroll bars (children of the drawing pane) show the scroller.
  QScrollBar* HScrollBar = nullptr;
  QScrollBar* VScrollBar = nullptr;
  void SyncScrollBars();
  // The two zoom lines (0 start, 1 end) that a drag on the ruler shows.
  void MoveLineAndDisplay(int line, int x);
  void ResetLine(int line, int x) { MoveLineAndDisplay(line, x); }
  void RestoreLine(int line);
  int ZoomLineX[2] = {-1, -1};
  // The value of every visible row at time t, written beside x while the
  // ruler is pressed; gone again at the release.
  void ShowValuesAt(int x, double t);
  void ClearValues();
  struct TValueText {
    QRect box;
    QString text;
  };
  std::vector<TValueText> ValueTexts;
  // The windows' colours came from the options again.
  void ColorsChanged();

  // What the paints so far covered, in pixels (the update regions summed).
  long long PaintedArea = 0;
  int PaintCount = 0;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void Paint(const QRect& rect);
  void UpdateColumn(int x);
  TDrawWndCore fCore;
  bool fSyncingBars = false;
  double fBarScale = 1.0;  // time units of one horizontal bar step
};

// A pane: a header strip of the time-readout height over a scrolling area.
class TDiagramPane : public QWidget {
 public:
  TDiagramPane(QWidget* parent, const char* name);
  void SetChildren(QWidget* top, QWidget* bottom);
  // Scroll bars along the bottom and the right of the lower child.
  void SetScrollBars(QWidget* horizontal, QWidget* vertical);
  // The header strip's height: the time readout's text height plus 10.
  static int HeaderHeight();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* fTop = nullptr;
  QWidget* fBottom = nullptr;
  QWidget* fHBar = nullptr;
  QWidget* fVBar = nullptr;
};
using TLabelPane = TDiagramPane;
using TDrawPane = TDiagramPane;

// The splitter between the two panes.  Its position is the label pane's
// width in pixels, shared by every diagram window through the options.
class TAbsPaneSplitter : public QSplitter {
 public:
  explicit TAbsPaneSplitter(QWidget* parent);
  // The label pane becomes p pixels wide; p is remembered in the options.
  void SetAbsolute(int p);
  // A dragged position as the user may leave it: at least 50, and at most
  // the diagram window's width less 50 (which wins in a narrow window).
  static int Clamp(int p, int diagramWidth);

 private:
  void Moved(int pos);
  bool fSetting = false;
};

class TDgmWindow : public QWidget {
 public:
  TDgmWindow(TTimingDiagram& diagram, QWidget* parent = nullptr);
  ~TDgmWindow() override;

  TTimingDiagramDocument* GetDgmDocument() const;
  TTimingDiagram& Diagram() const { return fDiagram; }

  // Repaints every pane after a change of the diagram.
  void RedrawDgm();
  // Empties the diagram shown here (the settings too when asked).
  void ClearEntireProject(bool resetSettings);
  // The diagram frame takes the lower two thirds of the screen.
  void TileMeAndParm();
  void CascadeAll();
  void CmZoomIn();
  void CmZoomOut();
  void CmZoomFull();
  // The outer width and height of the window in its normal state.
  int WidthAttr() const { return fWidthAttr; }
  int HeightAttr() const { return fHeightAttr; }

  TDrawWnd* DrawWnd = nullptr;
  TLabelWnd* LabelWnd = nullptr;
  QORTimeLine* TimeLine = nullptr;
  QORTimeMeasure* TimeMeasure = nullptr;
  TAbsPaneSplitter* Splitter = nullptr;
  TDiagramPane* LabelPane = nullptr;
  TDiagramPane* DrawPane = nullptr;
  QWidget* ButtBar = nullptr;
  // The tool bar as the rest of the view uses it.
  IButtonBar* GetButtonBar() const { return dynamic_cast<TButtonBar*>(ButtBar); }

  static constexpr int kButtonBarHeight = 34;

  // --- Buses (dgmbus.cpp) ------------------------------------------------------------------
  void CmConvertBus();
  TSignal* ConvertGroupBusToVirtualBus(TBus* bus);
  TBus* ConvertVirtualBusToGroupBus(TSignal* s);
  void CmConvertSignalsToBuses();
  void CmAddTriStateEnablesForSelectedSignals();
  // A group bus of the rows (null: the selected rows); true when one was made.
  bool MergeSelections(DList<TSignalObj*>* rows);
  void MergeSignals();
  void SimulateSelections(const char* equation, int count, const char* name);
  void ExpandSelections();
  // The row goes below the lowest selected row (at the end without one).
  void AddRowAfterLastSelectedSignal(TSignalObj* row, bool clearSelection);
  bool UndoDeleteEnabled = false;

  // --- Differences (dgmbus.cpp) -------------------------------------------------------------
  void CmDiffCompare();
  void CmDiffFirst();
  void CmDiffNext();
  void CmDiffPrev();
  void CmCompareProps();
  void RebuildDifferences();
  void SelectDifference();
  void SetDifferenceToSelection();
  bool HasDifferences() const { return Diffs.HasDifferences; }
  // The differences cursor and the flag the difference commands' enablers read.
  TDiagramDifferences Diffs;
  TSelection& Selection() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // Keys go on to the waveform window.
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  TTimingDiagram& fDiagram;
  std::unique_ptr<IDrawWndSide> fSide;
  bool fForwardingKey = false;
  int fWidthAttr = 300;
  int fHeightAttr = 0;
};

// The name the document/view framework knows the diagram window by.
class TDgmView : public TDgmWindow {
 public:
  using TDgmWindow::TDgmWindow;
  static const char* GetViewName() { return "TDgmView"; }
};

// The window of the active diagram (null while there is none).
TDgmView* GetDgmView();
// The active diagram window's normal width.
int DiagramWidth();
void RedrawDgm();
// The repaint after a change that touched every window of the diagram.
void RepaintDiagramWindows();
// The row comes into view at the bottom and is repainted in both columns.
void InvalidateNewSignalAreaAndScroll(TSigObjIterator& row);
void ScrollToBottomOfDiagramAndRedraw();
// The active waveform window shows the selected edge.
void ScrollToSelection();
