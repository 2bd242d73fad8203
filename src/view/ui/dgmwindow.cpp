#include "view/ui/dgmwindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QImage>
#include <QWheelEvent>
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
#include "platform/msgbox.h"
#include "platform/qt/qtdc.h"
#include "document/diagramio.h"
#include "model/signals/bus.h"
#include "model/parameters/parm.h"
#include "model/parameters/sample.h"
#include "model/parameters/smartevent.h"
#include "model/signals/statevar.h"
#include "model/signals/tsignal.h"
#include "model/events/eventiterator.h"
#include "options/style.h"
#include "view/ui/timereadout.h"
#include "view/ui/viewstatus.h"
#include "view/ui/timeruler.h"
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

}  // namespace

// What the waveform window's scroller and zooms reach beside it.
class TDgmWindowSide : public IDrawWndSide {
 public:
  explicit TDgmWindowSide(TDgmWindow& w) : fW(w) {}
  void LabelDrawScrollTo(long newY, long oldY, int pageRows, int dy, bool all) override {
    fW.LabelWnd->DrawScrollTo(newY, oldY, pageRows, dy, all);
  }
  void ScrollContents(int dx, int dy) override { fW.DrawWnd->scroll(dx, dy); }
  // A zoom centres on the selected edge, at the side of it that was picked.
  bool SelectedEdgeTime(double& t) override {
    TSelection* sel = GetSelection();
    if (!sel || sel->GetValidSelType() != SelEdge || !sel->EventI.Valid()) return false;
    t = sel->UseMinTime ? sel->EventI.GetMinTime() : sel->EventI.GetMaxTime();
    return true;
  }
  void InvalidateLabels(int fromY) override {
    fW.LabelWnd->update(0, fromY, fW.LabelWnd->width(), fW.LabelWnd->height() - fromY);
  }
  void TimeLineScrollTo(double newTime, double oldTime, double pageTime, bool all) override {
    fW.TimeLine->ScrollTo(newTime, oldTime, pageTime, all);
  }
  void InvalidateTimeLine() override { fW.TimeLine->Invalidate(true); }
  void FocusDrawWnd() override {
    if (fW.isVisible()) fW.DrawWnd->setFocus();
  }
  void ScrollBarsChanged() override { fW.DrawWnd->SyncScrollBars(); }
  double DeltaMarkTime() override { return fW.TimeMeasure->DeltaMarkTime; }
  bool PointerPosition(int& x, int& y) override {
    const QPoint p = fW.DrawWnd->mapFromGlobal(QCursor::pos());
    x = p.x();
    y = p.y();
    return true;
  }
  void ShowExactTime(double t, int x) override { fW.TimeMeasure->SetExactTime(t, x); }
  void CreateClockDlg(TClock* clock) override {
    if (DrawWndDialogs().ClockProperties) DrawWndDialogs().ClockProperties(clock);
  }
  void NotifyClockDlgExprRecalculated(TExpr* changed) override {
    if (DrawWndDialogs().ClockExprRecalculated) DrawWndDialogs().ClockExprRecalculated(changed);
  }
  void CreateBusVectorDialog(TSignalObj& row, TEventIterator& seg) override {
    if (DrawWndDialogs().BusState) DrawWndDialogs().BusState(row, seg);
  }
  void EditSelectedRows(TSigObjIterator& row) override {
    if (DrawWndDialogs().SignalProperties) DrawWndDialogs().SignalProperties(row);
  }
  void ClearLabelSelection() override { fW.LabelWnd->ClearSelections(); }
  void AddLabelSelection(TSignalObj* row) override {
    if (!row) return;
    fW.LabelWnd->SelectedRows().detach(row);
    fW.LabelWnd->SelectedRows().addAtTail(row);
    fW.LabelWnd->SetSignalsAreSelected(true);
    fW.LabelWnd->Invalidate(true);
  }
  void ShowExclamation(const char* text, const char* caption) override {
    kv::MessageBox(text ? text : "", caption ? caption : "", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  }
  void ReshowParmDlgIfHid() override {
    if (DrawWndDialogs().ReshowParmDialog) DrawWndDialogs().ReshowParmDialog();
  }
  void ShowStatus(const char* text) override { ViewStatusMessage(text); }
  void RestoreStatus() override { ViewStatusRestore(); }
  void ShowStatus(int id) override { ViewStatusMessage(id); }
  void CaptureMouse(bool on) override { fW.DrawWnd->Capture(on); }
  void SetPointerPosition(int x, int y) override { QCursor::setPos(fW.DrawWnd->mapToGlobal(QPoint(x, y))); }
  int ButtonMode() override {
    IButtonBar* bar = fW.GetButtonBar();
    return bar ? static_cast<int>(bar->GetMode()) : 0;
  }
  char ButtonState() override {
    IButtonBar* bar = fW.GetButtonBar();
    return bar ? bar->GetState() : '1';
  }
  char ButtonToggleState() override {
    IButtonBar* bar = fW.GetButtonBar();
    return bar ? bar->GetToggleState() : '0';
  }
  bool ButtonBusEditing() override {
    IButtonBar* bar = fW.GetButtonBar();
    return bar && bar->GetBusEditing();
  }

 private:
  TDgmWindow& fW;
};

// --- the waveform window ---------------------------------------------------------

TDrawWnd::TDrawWnd(QWidget* parent) : QWidget(parent) {
  setObjectName("TDrawWnd");
  const TOptions* o = GetOptions();
  SetBackground(this, o ? o->DrawWndBackColor : RGB(255, 255, 255));
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  // The status line follows the pointer while no button is held.
  setMouseTracking(true);
  // Escape ends a pick mode; a sample whose delayed transitions waited
  // for their edges gives them up.
  EndContinuousSelection = [this] {
    if (fCore.SelectionMode == NoSelectionMode) return;
    TSelection* sel = GetSelection();
    if (fCore.SelectionMode == SelectDelaySampleEdgeMode && sel->Parm && sel->Parm->IsSample())
      static_cast<TSample*>(sel->Parm)->AbortSampleDelays();
    sel->ClearFakeSelectionIfNec();
    fCore.ContinuousSelection_Clear();
  };
  InLockedModeQuery = [] { return ::InLockedMode; };
  fCore.InvalidateHook = [this](const TRect& r, bool erase) { InvalidateRect(r, erase); };
  fCore.Install();
  HScrollBar = new QScrollBar(Qt::Horizontal, parent);
  HScrollBar->setObjectName("TDrawWndHScroll");
  VScrollBar = new QScrollBar(Qt::Vertical, parent);
  VScrollBar->setObjectName("TDrawWndVScroll");
  connect(HScrollBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (!fSyncingBars) fCore.ScrollTo(v * fBarScale, static_cast<double>(fCore.Scroller.YPos));
  });
  connect(VScrollBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (!fSyncingBars) fCore.ScrollTo(fCore.Scroller.XPos, v);
  });
}

void TDrawWnd::SyncScrollBars() {
  if (!HScrollBar || !VScrollBar) return;
  fSyncingBars = true;
  const TScrollState& sc = fCore.Scroller;
  const double tpp = fCore.TimePerPixel > 0 ? fCore.TimePerPixel : 1.0;
  const double span = std::max(0.0, fCore.LastVisibleTime - fCore.FirstVisibleTime);
  const double maxTime = std::max(sc.XPos, std::max(0.0, sc.XRange - span));
  // One bar step is a pixel, or more where the range has more pixels
  // than a bar can count.
  fBarScale = tpp * std::max(1.0, std::ceil(maxTime / tpp / 1.0e9));
  HScrollBar->setRange(0, static_cast<int>(maxTime / fBarScale));
  HScrollBar->setPageStep(std::max(1, static_cast<int>(width() * tpp / fBarScale)));
  HScrollBar->setSingleStep(std::max(1, static_cast<int>(sc.XLine / fBarScale)));
  HScrollBar->setValue(static_cast<int>(std::lround(sc.XPos / fBarScale)));
  VScrollBar->setRange(0, static_cast<int>(std::max(0L, sc.YRange - 1)));
  VScrollBar->setPageStep(std::max(1, height() / std::max(1, fCore.RowUnit())));
  VScrollBar->setSingleStep(1);
  VScrollBar->setValue(static_cast<int>(sc.YPos));
  fSyncingBars = false;
}

long TDrawWnd::EvOnMouseWheel(int delta) {
  const long n = -delta / 120;
  if (n != 0) fCore.ScrollTo(fCore.Scroller.XPos, static_cast<double>(fCore.Scroller.YPos + n));
  return delta;
}

void TDrawWnd::wheelEvent(QWheelEvent* e) {
  EvOnMouseWheel(e->angleDelta().y());
  e->accept();
}

void TDrawWnd::UpdateColumn(int x) {
  if (x >= 0 && x < width()) update(x, 0, 1, height());
}

void TDrawWnd::MoveLineAndDisplay(int line, int x) {
  if (line < 0 || line > 1) return;
  UpdateColumn(ZoomLineX[line]);
  ZoomLineX[line] = x >= 0 && x < width() ? x : -1;
  UpdateColumn(ZoomLineX[line]);
}

void TDrawWnd::RestoreLine(int line) {
  if (line < 0 || line > 1) return;
  UpdateColumn(ZoomLineX[line]);
  ZoomLineX[line] = -1;
}

void TDrawWnd::ShowValuesAt(int x, double t) {
  ClearValues();
  TSigObjList* rows = fCore.Rows();
  if (!rows) return;
  const TDiagramStyle* style = GetDiagramStyle();
  const int unit = fCore.RowUnit();
  const QFontMetrics fm = fontMetrics();
  const TSigObjIterator bottom = fCore.GetBottomSignal();
  for (TSigObjIterator r = fCore.GetTopSignal(); r.NotAtTail(); r.PreIncSkipHid()) {
    TSignalObj* row = r.Current();
    if (!row->IsHidden() && !row->IsSpacer()) {
      std::string value;
      if (row->IsBus()) {
        auto* bus = static_cast<TBus*>(row);
        TStateVector v(bus->GetBusSize());
        bus->GetStateAtTime(t, v);
        char* text = nullptr;
        if (style && style->BusDisplay != 0) v.GetBinary(&text);
        else v.GetHex(&text);
        value = text ? text : "";
        delete[] text;
      } else {
        TEventIterator next;
        if (row->GetNextEvent(t, next) && next.Valid()) {
          value = static_cast<const char*>(row->GetExState(&next, nullptr));
          if (value.empty()) value = std::string(1, next.GetState());
        } else {
          value = "0";
        }
      }
      const QString text = QString::fromStdString(value);
      const int h = fm.height();
      const int top = fCore.SignalsToPixels(r) + static_cast<int>((unit - h) / 2.0 + 1.0);
      const TValueText item{QRect(x + 1, top, fm.horizontalAdvance(text) + 4, h), text};
      ValueTexts.push_back(item);
      update(item.box);
    }
    if (r == bottom) break;
  }
}

void TDrawWnd::ClearValues() {
  if (ValueTexts.empty()) return;
  ValueTexts.clear();
  Invalidate(true);
}

void TDrawWnd::ColorsChanged() {
  const TOptions* o = GetOptions();
  SetBackground(this, o ? o->DrawWndBackColor : RGB(255, 255, 255));
  Invalidate(true);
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

void TDrawWnd::StateChanged(char state, bool apply) {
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
  CurrentCursor = shape;
  setCursor(shape);
  // The tool bar's state applies to the segment the user picked.
  TSelection* sel = GetSelection();
  if (!apply || !sel || sel->GetValidSelType() != SelSegment) return;
  sel->ChangeSegmentState(state);
  fCore.CalcRepaintingNeeded(false);
  Invalidate(true);
}

void TDrawWnd::paintEvent(QPaintEvent* e) {
  for (const QRect& r : e->region()) PaintedArea += static_cast<long long>(r.width()) * r.height();
  ++PaintCount;
  Paint(e->rect());
}

void TDrawWnd::FollowMarkerBand(TGD& gd) {
  if (fCore.IsPrinting()) return;
  std::vector<std::tuple<int, int, int, std::string>> shown;
  TMarkerBand band;
  for (const TMarkerBandLabel& l : LayOutMarkerBand(gd)) {
    unsigned kind = 1;
    shown.emplace_back(l.left, l.right, l.lane, static_cast<const char*>(l.marker->GetDisplayStringPtr(kind, false)));
    band.lanes = std::max(band.lanes, l.lane + 1);
  }
  if (shown == fBandShown) return;
  fBandShown = std::move(shown);
  if (band.lanes > 0) band = MeasureMarkerBand(gd);
  TDgmWindow* owner = Owner();
  if (owner && owner->TimeLine) owner->TimeLine->update();
  if (band.Height() == MarkerBand.Height()) {
    MarkerBand = band;
    return;
  }
  MarkerBand = band;
  // The panes change their children's sizes after this paint.
  QTimer::singleShot(0, this, [this] {
    TDgmWindow* w = Owner();
    if (!w) return;
    if (w->DrawPane) w->DrawPane->SetBand(MarkerBand.Height(), true);
    if (w->LabelPane) w->LabelPane->SetBand(MarkerBand.Height(), false);
  });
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
  // Each row's y is asked for by its own drawing and by every parameter:
  // one walk over the rows answers them all.
  TRowYScope rowsY(fCore);
  gActiveDiagram().scrSignals->Show(gd, r);
  gActiveDiagram().scrSignals->ShowExtras(gd);
  if (TParmList* parms = gActiveDiagram().parms) {
    // Only the parameters whose area meets the repainted rectangle draw: a
    // scrolled strip of a window with thousands of them stays cheap.  A
    // parameter whose area was never computed draws anyway.
    for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) {
      TParm* p = e->item;
      const TRect& pr = p->PaintRect;
      const bool unknown = pr.left == -1 && pr.right == -1;
      const bool meets = pr.left < r.right && r.left < pr.right && pr.top < r.bottom && r.top < pr.bottom;
      if (unknown || meets) p->Show(gd);
    }
    gd.SetTextAlign(0);
  }
  if (TAttachableList* a = gActiveDiagram().attachables) a->Show(gd, fCore.FirstVisibleTime, fCore.LastVisibleTime, r.bottom);
  FollowMarkerBand(gd);
  GetSelection()->Paint(gd);
  // Texts that asked to be placed were drawn where they go; they take that
  // place after the paint, which must leave the diagram as it found it.
  if (HasPendingTextPlacement())
    QTimer::singleShot(0, this, [this] {
      if (PlacePendingTexts()) Invalidate(true);
    });
  // What a drag on the ruler shows over the waveforms.
  const TOptions* o = GetOptions();
  const COLORREF back = o ? o->DrawWndBackColor : RGB(255, 255, 255);
  for (const TValueText& v : ValueTexts) {
    painter.fillRect(v.box, QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
    painter.setPen(Qt::black);
    painter.drawText(v.box.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, v.text);
  }
  for (int x : ZoomLineX)
    if (x >= 0) painter.fillRect(x, 0, 1, height(), QColor(255, 0, 0));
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
  fCore.SetPageSize();
  // The parameters were placed for the time the window showed before: those
  // that lay beyond it (the setups and holds of a diagram read while its
  // waveforms were narrow, as at start-up or beside a wide name column)
  // have no place yet and would not be drawn.
  if (gActiveDiagram().scrSignals) fCore.CalcRepaintingNeeded(false);
  SyncScrollBars();
  // What the window shows now is what undo back to this step gives again.
  TimingDocRefreshView();
}

// --- the panes ------------------------------------------------------------------------

TDiagramPane::TDiagramPane(QWidget* parent, const char* name) : QWidget(parent) { setObjectName(name); }

void TDiagramPane::SetChildren(QWidget* top, QWidget* bottom) {
  fTop = top;
  fBottom = bottom;
}

void TDiagramPane::SetScrollBars(QWidget* horizontal, QWidget* vertical) {
  fHBar = horizontal;
  fVBar = vertical;
}

int TDiagramPane::HeaderHeight() {
  const TOptions* o = GetOptions();
  return o ? o->TimeLinePaneHeight - 34 : 23;
}

void TDiagramPane::SetBand(int height, bool topTakesIt) {
  if (height == fBand && topTakesIt == fTopTakesBand) return;
  fBand = height;
  fTopTakesBand = topTakesIt;
  Layout();
  update();
}

void TDiagramPane::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Layout();
}

void TDiagramPane::paintEvent(QPaintEvent*) {
  // Beside the ruler's part of the marker band the band goes on across the
  // names in the ruler's white, not in the pane's own colour.
  if (fBand <= 0 || fTopTakesBand) return;
  QPainter painter(this);
  painter.fillRect(0, HeaderHeight(), width(), fBand, Qt::white);
}

void TDiagramPane::Layout() {
  const int h = HeaderHeight() + fBand;
  if (fTop) fTop->setGeometry(0, 0, width(), fTopTakesBand ? h : h - fBand);
  const int vw = fVBar ? fVBar->sizeHint().width() : 0;
  const int hh = fHBar ? fHBar->sizeHint().height() : 0;
  const int below = std::max(0, height() - h - hh);
  if (fBottom) fBottom->setGeometry(0, h, std::max(0, width() - vw), below);
  if (fVBar) fVBar->setGeometry(width() - vw, h, vw, below);
  if (fHBar) fHBar->setGeometry(0, h + below, std::max(0, width() - vw), hh);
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
  TimFile = static_cast<const char*>(TTimingDiagramManager::NewUntitledFileName());
  if (TOptions* o = GetOptions()) o->InitializeTimeMeasHeight();
  Splitter = new TAbsPaneSplitter(this);
  LabelPane = new TDiagramPane(nullptr, "TLabelPane");
  DrawPane = new TDiagramPane(nullptr, "TDrawPane");
  TimeMeasure = new QORTimeMeasure(LabelPane);
  TimeLine = new QORTimeLine(DrawPane);
  DrawWnd = new TDrawWnd(DrawPane);
  TimeLine->SetPartners(DrawWnd, TimeMeasure);
  TimeMeasure->SetPartners(DrawWnd, TimeLine);
  DrawPane->SetScrollBars(DrawWnd->HScrollBar, DrawWnd->VScrollBar);
  fSide = std::make_unique<TDgmWindowSide>(*this);
  DrawWnd->Core().SetSide(fSide.get());
  LabelWnd = new TLabelWnd(LabelPane, *DrawWnd, &diagram);
  LabelWnd->MenuCommands[1] = [](TSigObjIterator& row) {
    if (DrawWndDialogs().SignalProperties) DrawWndDialogs().SignalProperties(row);
  };
  LabelWnd->MenuCommands[0] = [](TSigObjIterator& row) {
    if (GoToDeclarationHook && row.NotAtTail() && !row.BeforeStart()) GoToDeclarationHook(*row.Current());
  };
  LabelWnd->MenuCommands[5] = [this](TSigObjIterator&) { CmConvertBus(); };
  LabelWnd->MenuCommands[6] = [this](TSigObjIterator&) { DrawWnd->OpenEditEdgesDialog(); };
  // The name column's menu saves the diagram.
  LabelWnd->MenuCommands[8] = [this](TSigObjIterator&) { SaveFile(); };
  LabelWnd->MenuCommands[9] = [this](TSigObjIterator&) { CmFileSaveAs(); };
  LabelWnd->MenuCommands[7] = [this](TSigObjIterator&) {
    if (SaveFile() && AddDiagramToProjectHook) AddDiagramToProjectHook(TimFile);
  };
  auto* bar = new TButtonBar(this);
  bar->CancelEditBusDlg = [] {
    if (DrawWndDialogs().CancelBusState) DrawWndDialogs().CancelBusState();
  };
  bar->StateChanged = [this](char state, bool apply) { DrawWnd->StateChanged(state, apply); };
  // The bar's zoom buttons are the window's zoom commands.
  bar->SetCommand(303, [this] { CmZoomIn(); });
  bar->SetCommand(302, [this] { CmZoomOut(); });
  bar->SetCommand(313, [this] { CmZoomFull(); });
  bar->SetCommand(314, [this] { CmZoomRange(); });
  bar->SetCommand(304, [this] { MergeSignals(); });
  bar->SetCommand(300, [this] { CmAddSignal(); });
  bar->SetCommand(301, [this] { CmAddClock(); });
  bar->SetCommand(305, [this] { CmAddSpacer(); });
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
  // The parameter table lays its columns out as its window is set up with
  // the diagram; until that window exists the diagram window does it, so
  // the file and the tiling see real column edges.
  InitGridColumns();
  DrawWnd->Core().Scroller.YPos = 0;
}

TDgmWindow::~TDgmWindow() {
  // The children outlive this body; they must not reach the sides any more.
  DrawWnd->Core().SetSide(nullptr);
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
  // A style read back (undo, a file) changes the options' colours without
  // telling the panes.
  if (const TOptions* o = GetOptions()) {
    auto follow = [](QWidget* w, COLORREF c) {
      if (w->palette().color(QPalette::Window) != QColor(GetRValue(c), GetGValue(c), GetBValue(c))) SetBackground(w, c);
    };
    follow(DrawWnd, o->DrawWndBackColor);
    follow(LabelWnd, o->LabelWndBackColor);
  }
  DrawWnd->Core().SyncVerticalRange();
  DrawWnd->Core().CalcParmTextLengths();
  DrawWnd->CalcRepaintingNeeded(false);
  Splitter->update();
  DrawPane->update();
  LabelPane->update();
  LabelWnd->Invalidate(true);
  DrawWnd->Invalidate(true);
  TimeMeasure->update();
  TimeLine->update();
}

void TDgmWindow::ClearEntireProject(bool resetSettings) {
  // The saved lists only point into the diagram that goes now.
  if (TParmList* saved = GetSavedParms()) saved->flush(0);
  if (TAttachableList* saved = GetSavedAttachables()) saved->flush(0);
  // The differences cursor points at filters the rows own.
  Diffs.Clear();
  if (ClearProjectHook) ClearProjectHook();
  LabelWnd->Reset();
  ClearActiveDiagram(resetSettings);
  TDrawWndCore& core = DrawWnd->Core();
  core.Reset();
  MovedEvents.Flush();
  UndoDeleteEnabled = false;
  GetSelection()->ClearValid();
  core.CompressionList.DeleteList();
  TimeLine->RestoreAndInvalidateLine();
  // The readout's times were of the diagram that went.
  if (TimeMeasure) {
    TimeMeasure->MouseTime = 0.0;
    TimeMeasure->DeltaMarkTime = 0.0;
    QORTimeMeasure::IgnoreNextMouseMove = false;
    TimeMeasure->update();
  }
  RedrawDgm();
}

void TDgmWindow::CmZoomIn() { DrawWnd->Core().ZoomIn(); }
void TDgmWindow::CmZoomOut() { DrawWnd->Core().ZoomOut(); }
void TDgmWindow::CmZoomFull() { DrawWnd->Core().ZoomFull(true); }

namespace {
// The frame of a diagram window: its MDI child, or the window itself.
QWidget* FrameOf(QWidget* w) { return w->parentWidget() ? w->parentWidget() : w; }

QRect ScreenArea(QWidget* w) {
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void PlaceNormal(QWidget* frame, const QRect& r) {
  frame->showNormal();
  frame->setGeometry(r);
}
}  // namespace

// Without a parameter window the diagram still takes its own share, so
// the parameter window finds its place free when it comes.
void TDgmWindow::TileMeAndParm() {
  TimeLine->RestoreAndInvalidateLine();
  QWidget* frame = FrameOf(this);
  const QRect area = frame->parentWidget() ? frame->parentWidget()->rect() : ScreenArea(this);
  const int third = area.height() / 3;
  if (QWidget* parm = GetParmView()) PlaceNormal(FrameOf(parm), QRect(area.left(), area.top(), area.width(), third));
  PlaceNormal(frame, QRect(area.left(), area.top() + third, area.width(), area.height() - third));
}

void TDgmWindow::TileMeAndParmPortrait() {
  TimeLine->RestoreAndInvalidateLine();
  QWidget* frame = FrameOf(this);
  const QRect area = frame->parentWidget() ? frame->parentWidget()->rect() : ScreenArea(this);
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
  const int thumb = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, frame);
  // Column edges come from the diagram file and are taken as they are
  // there; the split stays inside the area whatever they say.
  const int w = std::clamp(area.width() - 2 * border - thumb - Col[3].rightEdge - 1, 0, area.width());
  if (QWidget* parm = GetParmView())
    PlaceNormal(FrameOf(parm), QRect(area.left() + w, area.top(), area.width() - w, area.height()));
  PlaceNormal(frame, QRect(area.left(), area.top(), w, area.height()));
}

void TDgmWindow::CascadeAll() {
  TimeLine->RestoreAndInvalidateLine();
  QWidget* frame = FrameOf(this);
  const QRect area = frame->parentWidget() ? frame->parentWidget()->rect() : ScreenArea(this);
  if (QWidget* parm = GetParmView())
    PlaceNormal(FrameOf(parm), QRect(area.left() + 50, area.top() + 50, area.width() - 100, area.height() - 100));
  PlaceNormal(frame, QRect(area.left() + 100, area.top() + 100, area.width() - 100, area.height() - 100));
  setFocus();
}

int AverageCharWidth(TFontObject& font) {
  QImage probe(4, 4, QImage::Format_RGB32);
  QPainter p(&probe);
  kv::qt::TQtDC dc(&p, 4, 4);
  TDCGD gd(&dc);
  font.SetFontObject(gd);
  TEXTMETRIC tm{};
  return gd.GetTextMetricsA(tm) && tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 7;
}

void TDgmWindow::InitGridColumns() {
  TDiagramStyle* style = GetDiagramStyle();
  InitColumn(style ? AverageCharWidth(style->GridWndFont) : 7);
}

std::function<QWidget*()>& ParmViewHook() {
  static std::function<QWidget*()> hook;
  return hook;
}

QWidget* GetParmView() { return ParmViewHook() ? ParmViewHook()() : nullptr; }

void TDgmWindow::keyPressEvent(QKeyEvent* e) {
  // A key the waveform window left alone comes back up here; it goes on
  // to the frame, not round again.
  if (fForwardingKey || DrawWnd->hasFocus()) {
    QWidget::keyPressEvent(e);
    return;
  }
  fForwardingKey = true;
  QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
  QCoreApplication::sendEvent(DrawWnd, &copy);
  fForwardingKey = false;
  e->setAccepted(copy.isAccepted());
}

void TDgmWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) {
    DrawWnd->ColorsChanged();
    const TOptions* o = GetOptions();
    SetBackground(LabelWnd, o ? o->LabelWndBackColor : RGB(255, 255, 255));
    LabelWnd->Invalidate(true);
  }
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

void InvalidateNewSignalAreaAndScroll(TSigObjIterator& row) {
  TDgmView* v = GetDgmView();
  if (!v || !row.NotAtTail()) return;
  TDrawWndCore& core = v->DrawWnd->Core();
  const int unit = core.RowUnit();
  int top = core.SignalsToPixels(row);
  int bottom = top + unit * std::max(1, row.Current()->GetSizeRatio());
  const int clientBottom = v->LabelWnd->height();
  if (clientBottom < bottom) {
    // The scroller counts rows: one when the row sticks out by less than a
    // row, else as many as lie between the bottom row and this one.
    if (unit > bottom - clientBottom) {
      core.ScrollTo(core.Scroller.XPos, static_cast<double>(core.Scroller.YPos + 1));
    } else {
      const TSigObjIterator atBottom = core.PixelsToSignals(clientBottom, nullptr);
      const long gap = core.GetSignalOffsetY(row) - core.GetSignalOffsetY(atBottom);
      core.ScrollTo(core.Scroller.XPos, static_cast<double>(core.Scroller.YPos + 1 + std::max(0L, gap)));
    }
    top = core.SignalsToPixels(row);
    bottom = top + unit;
  }
  v->LabelWnd->update(0, top, v->LabelWnd->width(), bottom - top);
  v->DrawWnd->update(0, top, v->DrawWnd->width(), bottom - top);
}

void ScrollToBottomOfDiagramAndRedraw() {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  TDgmView* v = GetDgmView();
  if (!rows || !v || rows->head.next == &rows->tail) return;
  TSigObjIterator last(rows);
  last.GoPrevValidSkipHid();
  if (!last.NotAtTail()) return;
  InvalidateNewSignalAreaAndScroll(last);
  v->LabelWnd->Invalidate(true);
}

void RepaintDiagramWindows() {
  RedrawDgm();
  if (TDgmView* v = GetDgmView())
    if (QWidget* top = v->window()) top->update();
}
