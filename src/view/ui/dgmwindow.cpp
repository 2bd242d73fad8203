#include "view/ui/dgmwindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/active.h"
#include "document/diagrammanager.h"
#include "graphics/dcgd.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/textobject.h"
#include "model/signals/attachable.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "model/parameters/parmtypes.h"
#include "platform/qt/qtdc.h"
#include "view/selection.h"

namespace {

TRect ToTRect(const QRect& r) { return TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }

QRect ToQRect(const TRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void SetBackground(QWidget* w, COLORREF c) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  w->setPalette(pal);
}

void WhiteBackground(QWidget* w) { SetBackground(w, RGB(255, 255, 255)); }

}  // namespace

// --- the waveform window ---------------------------------------------------------

TDrawWnd::TDrawWnd(QWidget* parent) : QWidget(parent) {
  setObjectName("TDrawWnd");
  const TOptions* o = GetOptions();
  SetBackground(this, o ? o->DrawWndBackColor : RGB(255, 255, 255));
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  fCore.InvalidateHook = [this](const TRect& r, bool erase) { InvalidateRect(r, erase); };
  fCore.Install();
}

TDrawWnd::~TDrawWnd() { fCore.Uninstall(); }

void TDrawWnd::InvalidateRect(const TRect& r, bool) {
  // Qt erases every updated area before the paint, so erase or not is the same.
  const QRect q = ToQRect(r).intersected(rect());
  if (!q.isEmpty()) update(q);
}

void TDrawWnd::Invalidate(bool erase) { InvalidateRect(TRect(0, 0, width(), height()), erase); }

void TDrawWnd::InvalidateWindow(double t1, double t2) {
  if (std::abs(t1 - t2) <= QORTIME_ZERO) return;
  const int x1 = fCore.TimeToPixels(std::min(t1, t2)) - 2;
  const int x2 = fCore.TimeToPixels(std::max(t1, t2)) + 2;
  InvalidateRect(TRect(x1, 0, x2, height()), false);
}

void TDrawWnd::CalcRepaintingNeeded(bool all) { fCore.CalcRepaintingNeeded(all); }

void TDrawWnd::StateChanged(char state, bool) {
  // Each drawing state has a cursor of its own so the user sees what a
  // click will draw; the look of each is ours to choose.
  Qt::CursorShape shape = Qt::CrossCursor;
  switch (state) {
    case '1': shape = Qt::UpArrowCursor; break;
    case '0': shape = Qt::SizeVerCursor; break;
    case 'Z': shape = Qt::SplitVCursor; break;
    case 'V': shape = Qt::IBeamCursor; break;
    case 'X': shape = Qt::ForbiddenCursor; break;
    case 'H': shape = Qt::PointingHandCursor; break;
    case 'L': shape = Qt::OpenHandCursor; break;
    default: break;
  }
  setCursor(shape);
}

void TDrawWnd::paintEvent(QPaintEvent* e) {
  for (const QRect& r : e->region()) PaintedArea += static_cast<long long>(r.width()) * r.height();
  ++PaintCount;
  Paint(e->rect());
}

void TDrawWnd::Paint(const QRect& area) {
  if (!gActiveDiagram().scrSignals) return;
  QPainter painter(this);
  kv::qt::TQtDC dc(&painter, width(), height());
  TDCGD gd(&dc);
  // Edges and markers stand one pixel proud of their time.
  TRect r = ToTRect(area);
  r.left -= 1;
  r.right += 1;
  gActiveDiagram().scrSignals->Show(gd, r);
  gActiveDiagram().scrSignals->ShowExtras(gd);
  if (TParmList* parms = gActiveDiagram().parms) parms->Show(gd);
  if (TAttachableList* a = gActiveDiagram().attachables) a->Show(gd, fCore.FirstVisibleTime, fCore.LastVisibleTime, r.bottom);
  GetSelection()->Paint(gd);
  // Texts that asked to be placed were drawn where they go; they take that
  // place after the paint, which must leave the diagram as it found it.
  if (HasPendingTextPlacement())
    QTimer::singleShot(0, this, [this] {
      if (PlacePendingTexts()) Invalidate(true);
    });
}

void TDrawWnd::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  fCore.Client = TRect(0, 0, width(), height());
  fCore.CalcFirstVisibleTime();
  fCore.CalcLastVisibleTime();
  // The whole window never shows more than the longest diagram.
  const int w = std::max(10, width());
  while (fCore.TimePerPixel > fCore.MaxDiagramTime / w) fCore.TimePerPixel /= 2;
  const double span = fCore.LastVisibleTime - fCore.FirstVisibleTime;
  if (fCore.Scroller.XPos > fCore.MaxDiagramTime - span) fCore.Scroller.XPos = fCore.MaxDiagramTime - span;
  fCore.CalcFirstVisibleTime();
  fCore.CalcLastVisibleTime();
  if (TSigObjList* rows = gActiveDiagram().scrSignals) rows->AdjustLastEventTime(-1);
}

// --- the panes ------------------------------------------------------------------------

TDiagramPane::TDiagramPane(QWidget* parent, const char* name) : QWidget(parent) { setObjectName(name); }

void TDiagramPane::SetChildren(QWidget* top, QWidget* bottom) {
  fTop = top;
  fBottom = bottom;
}

int TDiagramPane::HeaderHeight() {
  const TOptions* o = GetOptions();
  return o ? o->TimeLinePaneHeight - 34 : 23;
}

void TDiagramPane::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int h = HeaderHeight();
  if (fTop) fTop->setGeometry(0, 0, width(), h);
  if (fBottom) fBottom->setGeometry(0, h, width(), std::max(0, height() - h));
}

// --- the splitter -----------------------------------------------------------------------

TAbsPaneSplitter::TAbsPaneSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
  setObjectName("TAbsPaneSplitter");
  setChildrenCollapsible(false);
  setOpaqueResize(true);
  connect(this, &QSplitter::splitterMoved, this, [this](int pos, int) { Moved(pos); });
}

int TAbsPaneSplitter::Clamp(int p, int diagramWidth) {
  if (p < 50) p = 50;
  if (p > diagramWidth - 50) p = diagramWidth - 50;
  return p;
}

void TAbsPaneSplitter::SetAbsolute(int p) {
  if (count() >= 2) {
    fSetting = true;
    const int total = std::max(0, width() - handleWidth());
    setSizes({p, std::max(0, total - p)});
    fSetting = false;
  }
  if (TOptions* o = GetOptions()) o->PaneSplitterPos = p;
}

void TAbsPaneSplitter::Moved(int pos) {
  if (fSetting) return;
  const int p = Clamp(pos, DiagramWidth() > 0 ? DiagramWidth() : width());
  if (p != pos) {
    SetAbsolute(p);
  } else if (TOptions* o = GetOptions()) {
    o->PaneSplitterPos = p;
  }
}

// --- the diagram window ---------------------------------------------------------------------

TDgmWindow::TDgmWindow(TTimingDiagram& diagram, QWidget* parent) : QWidget(parent), fDiagram(diagram) {
  setObjectName("TDgmView");
  if (TOptions* o = GetOptions()) o->InitializeTimeMeasHeight();
  Splitter = new TAbsPaneSplitter(this);
  LabelPane = new TDiagramPane(nullptr, "TLabelPane");
  DrawPane = new TDiagramPane(nullptr, "TDrawPane");
  TimeMeasure = new QWidget(LabelPane);
  TimeMeasure->setObjectName("QORTimeMeasure");
  TimeLine = new QWidget(DrawPane);
  TimeLine->setObjectName("QORTimeLine");
  for (QWidget* w : {TimeMeasure, TimeLine}) WhiteBackground(w);
  DrawWnd = new TDrawWnd(DrawPane);
  LabelWnd = new TLabelWnd(LabelPane, *DrawWnd, &diagram);
  auto* bar = new TButtonBar(this);
  bar->StateChanged = [this](char state, bool apply) { DrawWnd->StateChanged(state, apply); };
  ButtBar = bar;
  LabelPane->SetChildren(TimeMeasure, LabelWnd);
  DrawPane->SetChildren(TimeLine, DrawWnd);
  Splitter->addWidget(LabelPane);
  Splitter->addWidget(DrawPane);
  // The label pane keeps its pixel width; the waveforms take the rest.
  Splitter->setStretchFactor(0, 0);
  Splitter->setStretchFactor(1, 1);
  Splitter->setHandleWidth(2);
  const TOptions* o = GetOptions();
  const int pos = o && o->PaneSplitterPos > 50 ? o->PaneSplitterPos : 128;
  resize(640, 400);
  Splitter->setGeometry(0, kButtonBarHeight, width(), height() - kButtonBarHeight);
  Splitter->SetAbsolute(pos);
  if (TOptions* opt = GetOptions()) opt->InitializeSignalHeight();
  DrawWnd->Core().Scroller.YPos = 0;
}

TDgmWindow::~TDgmWindow() {
  // The name column goes before the selection that points at it.
  delete LabelWnd;
  LabelWnd = nullptr;
  ReleaseSelection(&fDiagram);
}

TTimingDiagramDocument* TDgmWindow::GetDgmDocument() const { return fDiagram.document; }

void TDgmWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = width();
  const int h = height();
  const int pos = Splitter->sizes().value(0, 128);
  Splitter->setGeometry(0, kButtonBarHeight, w, std::max(0, h - kButtonBarHeight));
  Splitter->setHandleWidth(2);
  // The label pane keeps its width through the resize.
  Splitter->SetAbsolute(pos);
  ButtBar->setGeometry(0, 0, w, kButtonBarHeight);
  TimeLine->update();
  // Minimised and maximised sizes are not the window's own size.
  QWidget* frame = window() == this && parentWidget() == nullptr ? this : parentWidget();
  const Qt::WindowStates st = frame ? frame->windowState() : Qt::WindowNoState;
  if (!(st & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
    const QRect outer = frame ? frame->frameGeometry() : frameGeometry();
    fWidthAttr = outer.width();
    fHeightAttr = outer.height();
  }
  DrawWnd->CalcRepaintingNeeded(false);
}

void TDgmWindow::RedrawDgm() {
  DrawWnd->CalcRepaintingNeeded(false);
  Splitter->update();
  DrawPane->update();
  LabelPane->update();
  LabelWnd->Invalidate(true);
  DrawWnd->Invalidate(true);
  TimeMeasure->update();
  TimeLine->update();
}

// --- the active diagram's window ----------------------------------------------------------------

TDgmView* GetDgmView() {
  TTimingDiagramManager* m = GetTimingDiagramManager();
  if (!m) return nullptr;
  TTimingDiagram* d = m->GetTimingDiagram();
  return d ? d->dgmView : nullptr;
}

int DiagramWidth() {
  TDgmView* v = GetDgmView();
  return v ? v->WidthAttr() : 0;
}

void RedrawDgm() {
  if (TDgmView* v = GetDgmView()) v->RedrawDgm();
}

void RepaintDiagramWindows() {
  RedrawDgm();
  if (TDgmView* v = GetDgmView())
    if (QWidget* top = v->window()) top->update();
}
