#include "view/ui/timeruler.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstdlib>

#include "graphics/dcgd.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "platform/qt/qtdc.h"
#include "view/timeline.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/timereadout.h"
#include "view/ui/viewstatus.h"

QORTimeLine::QORTimeLine(QWidget* parent) : QWidget(parent) {
  setObjectName("QORTimeLine");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
}

void QORTimeLine::SetPartners(TDrawWnd* drawWnd, QORTimeMeasure* measure) {
  fDraw = drawWnd;
  fMeasure = measure;
}

std::function<void(QORTimeLine&)>& QORTimeLine::BlockCopyHook() {
  static std::function<void(QORTimeLine&)> hook;
  return hook;
}

QORTimeLine* GetTimeLine() {
  TDgmView* v = GetDgmView();
  return v ? v->TimeLine : nullptr;
}

// --- painting ---------------------------------------------------------------------

void QORTimeLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (fDraw) {
    TDrawWndCore& w = fDraw->Core();
    kv::qt::TQtDC dc(&painter, width(), height());
    TDCGD gd(&dc);
    const double t0 = w.PixelsToTime(0);
    const double t1 = w.PixelsToTime(width()) + 1.0;
    // The ruler keeps its own height; the marker band below it holds the
    // labels of the markers fixed to a time, just above the rows.
    const int line = std::min(height(), TDiagramPane::HeaderHeight());
    DrawTimeLine(gd, w, t0, t1, line);
    if (height() > line) ShowMarkerBand(gd, t0, t1, line, fDraw->MarkerBand);
    // The delta mark: a blue triangle standing on its tip.
    if (fMeasure) {
      DeltaMarkX = w.TimeToPixels(fMeasure->DeltaMarkTime);
      const int x = DeltaMarkX;
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0, 0, 255));
      painter.drawPolygon(QPolygon({QPoint(x, DeltaMarkHeight), QPoint(x + DeltaMarkHeight / 2, DeltaMarkTop),
                                    QPoint(x - DeltaMarkHeight / 2, DeltaMarkTop)}));
    }
  }
  if (!fPressText.isEmpty()) {
    painter.fillRect(fPressBox, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(fPressBox, Qt::AlignLeft | Qt::AlignTop, fPressText);
  }
  if (CursorX >= 0 && CursorX < width()) painter.fillRect(CursorX, 0, 1, height(), QColor(255, 0, 0));
}

void QORTimeLine::UpdateColumn(int x) {
  if (x >= 0 && x < width()) update(x, 0, 1, height());
}

void QORTimeLine::MoveLine(int x) {
  if (x == CursorX) return;
  UpdateColumn(CursorX);
  CursorX = x >= 0 && x < width() ? x : -1;
  UpdateColumn(CursorX);
}

void QORTimeLine::RestoreAndInvalidateLine() {
  UpdateColumn(CursorX);
  CursorX = -1;
}

void QORTimeLine::ChangeDelta() {
  // Only the strip of the old mark and of the new one repaint.
  update(std::max(0, DeltaMarkX - DeltaMarkHeight), 0, 2 * DeltaMarkHeight + 1, height());
  if (!fDraw || !fMeasure) return;
  const int x = fDraw->Core().TimeToPixels(fMeasure->DeltaMarkTime);
  update(std::max(0, x - DeltaMarkHeight), 0, 2 * DeltaMarkHeight + 1, height());
  DeltaMarkX = x;
  MoveLine(x);
}

void QORTimeLine::ScrollTo(double newTime, double oldTime, double pageTime, bool repaintAll) {
  RestoreAndInvalidateLine();
  if (fDraw && std::abs(oldTime - newTime) < pageTime && !repaintAll)
    scroll(static_cast<int>(fDraw->Core().TimeToPixelWidth(oldTime - newTime)), 0);
  else
    update();
}

void QORTimeLine::Invalidate(bool) { update(); }

void QORTimeLine::InvalidateRect(const TRect& r, bool) { update(QRect(r.left, r.top, r.Width(), r.Height())); }

// --- the mouse --------------------------------------------------------------------

void QORTimeLine::EvMouseMove(Qt::MouseButtons buttons, QPoint p) {
  setCursor(Qt::ArrowCursor);
  const QRect c = rect();
  if ((buttons & Qt::LeftButton) && ZoomDragging && fDraw) {
    ViewStatusMessage("Release left button to zoom in.");
    TDrawWndCore& w = fDraw->Core();
    int x = p.x();
    if (x <= c.left()) {
      w.ZoomScrollLeft();
      x = 1;
      ZoomAnchorX = w.TimeToPixels(RangeStartTime);
    } else if (x > c.right() + 1) {
      w.ZoomScrollRight();
      x = c.right() + 1;
      ZoomAnchorX = w.TimeToPixels(RangeStartTime);
    }
    MoveLine(x);
    if (fMeasure) fMeasure->MouseMoved(x);
    ZoomX = x;
    fDraw->MoveLineAndDisplay(0, ZoomAnchorX);
    fDraw->MoveLineAndDisplay(1, ZoomX);
    return;
  }
  ViewStatusMessage(
      "Left click & drag to zoom in. Left click & drag with <CTRL> key to block copy. Right click to zoom out.");
  if (c.left() < p.x() && p.x() < c.right() + 1 && c.top() < p.y() && p.y() < c.bottom() + 1) {
    MoveLine(p.x());
    if (fMeasure) fMeasure->MouseMoved(p.x());
  }
}

void QORTimeLine::EvLButtonDown(QPoint p, quint64 time) {
  if (!fDraw) return;
  TDrawWndCore& w = fDraw->Core();
  ZoomAnchorX = p.x();
  if (fMeasure) fMeasure->MoveDeltaMark(ZoomAnchorX);
  RangeStartTime = w.PixelsToTime(ZoomAnchorX);
  fDraw->MoveLineAndDisplay(0, ZoomAnchorX);
  ZoomDragging = true;
  fPressTime = time;
  fDraw->ShowValuesAt(ZoomAnchorX, RangeStartTime);
  // The pressed time in display units.
  TMyString text;
  TFixTime(RangeStartTime).StrValue(text);
  const TOptions* o = GetOptions();
  fPressText = QString::fromLatin1(static_cast<const char*>(text)) + " " +
               QString::fromLatin1(o ? o->GetDisplayTimeUnitStr() : "");
  const int tw = fontMetrics().horizontalAdvance(fPressText);
  update(fPressBox);
  fPressBox = QRect(ZoomAnchorX + 5, 5, tw, height() - 5);
  update(fPressBox);
}

void QORTimeLine::EvLButtonUp(Qt::KeyboardModifiers keys, QPoint p, quint64 time) {
  const QRect c = rect();
  if (fDraw) fDraw->ClearValues();
  const qint64 held = time >= fPressTime ? static_cast<qint64>(time - fPressTime) : 0;
  auto endTime = [&]() {
    const int x = std::min(p.x(), c.right() + 1);
    return p.x() <= c.left() ? 0.0 : (fDraw ? fDraw->Core().PixelsToTime(x) : 0.0);
  };
  auto endDrag = [&]() {
    if (fDraw) {
      fDraw->RestoreLine(1);
      fDraw->RestoreLine(0);
    }
    ZoomDragging = false;
  };
  if (keys & Qt::ControlModifier) {
    RangeEndTime = endTime();
    endDrag();
    if (BlockCopyHook()) BlockCopyHook()(*this);
  } else if (ZoomDragging) {
    RangeEndTime = endTime();
    endDrag();
    if (fDraw && RangeStartTime >= 0 && RangeEndTime >= 0 && std::abs(p.x() - ZoomAnchorX) > 5 && c.contains(p) &&
        held > MinZoomPressMs)
      fDraw->Core().ZoomStartEnd(std::min(RangeStartTime, RangeEndTime), std::max(RangeStartTime, RangeEndTime), true);
  }
  fPressText.clear();
  update();
  RangeStartTime = RangeEndTime = -1.0;
}

void QORTimeLine::EvRButtonDown(QPoint p) {
  if (!fDraw) return;
  TDrawWndCore& w = fDraw->Core();
  const double t = w.PixelsToTime(p.x());
  RestoreAndInvalidateLine();
  w.ZoomOutCentered(t);
  if (fMeasure) fMeasure->MoveDeltaMark(w.TimeToPixels(t));
}

void QORTimeLine::EvLButtonDblClk(QPoint p) {
  if (!fDraw) return;
  TDrawWndCore& w = fDraw->Core();
  const double t = w.PixelsToTime(p.x());
  RestoreAndInvalidateLine();
  w.ZoomInCentered(t);
  if (fMeasure) fMeasure->MoveDeltaMark(w.TimeToPixels(t));
}

void QORTimeLine::mouseMoveEvent(QMouseEvent* e) { EvMouseMove(e->buttons(), e->position().toPoint()); }

void QORTimeLine::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonDown(e->position().toPoint(), e->timestamp());
  else if (e->button() == Qt::RightButton) EvRButtonDown(e->position().toPoint());
}

void QORTimeLine::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonUp(e->modifiers(), e->position().toPoint(), e->timestamp());
}

void QORTimeLine::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonDblClk(e->position().toPoint());
  else if (e->button() == Qt::RightButton) EvRButtonDblClk(e->position().toPoint());
}
