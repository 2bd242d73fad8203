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

#include "platform/gdiclass.h"
#include "view/drawwnd.h"
#include "view/ui/buttonbar.h"
#include "view/ui/namewnd.h"

class TTimingDiagram;
class TTimingDiagramDocument;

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

  // What the paints so far covered, in pixels (the update regions summed).
  long long PaintedArea = 0;
  int PaintCount = 0;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Paint(const QRect& rect);
  TDrawWndCore fCore;
};

// A pane: a header strip of the time-readout height over a scrolling area.
class TDiagramPane : public QWidget {
 public:
  TDiagramPane(QWidget* parent, const char* name);
  void SetChildren(QWidget* top, QWidget* bottom);
  // The header strip's height: the time readout's text height plus 10.
  static int HeaderHeight();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* fTop = nullptr;
  QWidget* fBottom = nullptr;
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
  // The outer width and height of the window in its normal state.
  int WidthAttr() const { return fWidthAttr; }
  int HeightAttr() const { return fHeightAttr; }

  TDrawWnd* DrawWnd = nullptr;
  TLabelWnd* LabelWnd = nullptr;
  QWidget* TimeLine = nullptr;
  QWidget* TimeMeasure = nullptr;
  TAbsPaneSplitter* Splitter = nullptr;
  TDiagramPane* LabelPane = nullptr;
  TDiagramPane* DrawPane = nullptr;
  QWidget* ButtBar = nullptr;
  // The tool bar as the rest of the view uses it.
  IButtonBar* GetButtonBar() const { return dynamic_cast<TButtonBar*>(ButtBar); }

  static constexpr int kButtonBarHeight = 34;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  TTimingDiagram& fDiagram;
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
