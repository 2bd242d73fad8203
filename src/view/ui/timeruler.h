#pragma once
// The time ruler above the waveform window.
//
// It shows the ticks, time labels and time breaks of the visible times, the
// delta mark (a blue triangle at the readout's delta reference time) and a
// red line under the pointer.  Dragging across it zooms the waveform window
// to the dragged range; with Ctrl the range goes to the block copy instead.
// A double click zooms in, a right click zooms out around the time clicked.
// The pointer line and the zoom lines are painted from state over the
// windows; moving them repaints only the columns they leave and enter.
#include <QWidget>
#include <functional>

#include "platform/gdiclass.h"

class TDrawWnd;
class QORTimeMeasure;

class QORTimeLine : public QWidget {
 public:
  explicit QORTimeLine(QWidget* parent);
  void SetPartners(TDrawWnd* drawWnd, QORTimeMeasure* measure);

  // The delta mark moves to the readout's delta time.
  void ChangeDelta();
  void MoveLine(int x);
  // The pointer line leaves the screen (before a resize, a print ...).
  void RestoreAndInvalidateLine();
  void ResetLineBitmap() {}
  // Follows a horizontal scroll of the waveform window.
  void ScrollTo(double newTime, double oldTime, double pageTime, bool repaintAll);
  void Invalidate(bool erase);
  void InvalidateRect(const TRect& r, bool erase);
  int GetHeight() const { return height(); }

  void EvMouseMove(Qt::MouseButtons buttons, QPoint p);
  // The times are the events' own (milliseconds of a steady clock), so
  // the length of a press does not depend on how busy the program was.
  void EvLButtonDown(QPoint p, quint64 time);
  void EvLButtonUp(Qt::KeyboardModifiers keys, QPoint p, quint64 time);
  void EvRButtonDown(QPoint p);
  void EvLButtonDblClk(QPoint p);
  void EvRButtonDblClk(QPoint p) { EvRButtonDown(p); }

  // Where a Ctrl-drag's range goes (the block copy of waveforms); it reads
  // RangeStartTime and RangeEndTime before it returns.
  static std::function<void(QORTimeLine&)>& BlockCopyHook();

  static constexpr int DeltaMarkTop = 1;
  static constexpr int DeltaMarkHeight = 10;
  // A drag shorter than this (wall clock) is a click, not a zoom.
  static constexpr qint64 MinZoomPressMs = 30;
  int DeltaMarkX = 0;
  int CursorX = -1;  // the pointer line, -1 when off
  int ZoomAnchorX = 0;
  int ZoomX = 0;
  double RangeStartTime = -1.0;
  double RangeEndTime = -1.0;
  bool ZoomDragging = false;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void UpdateColumn(int x);
  TDrawWnd* fDraw = nullptr;
  QORTimeMeasure* fMeasure = nullptr;
  quint64 fPressTime = 0;
  QString fPressText;
  QRect fPressBox;
};

// The ruler of the active diagram (null while there is none).
QORTimeLine* GetTimeLine();
