#pragma once
// The time readout over the signal names: the time under the pointer (or
// of an edge just selected) and, in blue, that time less the delta
// reference time.  A click on either field opens an editor over it: a time
// typed into the left field becomes the waveform window's first visible
// time; an amount typed into the right one scrolls the window on by that
// amount, measured from where it stood.
#include <QWidget>

#include "platform/gdiclass.h"

class QLineEdit;
class TDrawWnd;
class QORTimeLine;

class QORTimeMeasure : public QWidget {
 public:
  explicit QORTimeMeasure(QWidget* parent);
  ~QORTimeMeasure() override;
  void SetPartners(TDrawWnd* drawWnd, QORTimeLine* timeLine);

  void MouseMoved(int x);
  void SetExactTime(double t, int x);
  void DisplayNewTimes();
  void MoveDeltaMark(int x);
  // The text of a time as the fields show it (the 20 digits of the fields).
  static std::string ShowTime(double t, int digits = 20);
  void OpenEdit();
  void CloseEdit();
  bool IsEditing() const { return EditCell != nullptr; }

  double MouseTime = 0.0;
  double DeltaMarkTime = 0.0;
  bool EditingTime = true;
  TRect TimeBox, DeltaBox, TimeTextRect, DeltaTextRect;
  QLineEdit* EditCell = nullptr;
  int EditedBox = -1;  // -1 none, 0 the time field, 1 the delta field
  int ExactTimeX = 0;
  // Set by an exact time: the next pointer moves leave it shown.
  static bool IgnoreNextMouseMove;

  // The status-line messages over and in the two fields.
  static constexpr int kHintTimeBox = 637, kHintDeltaBox = 638, kHintEditTime = 639, kHintEditDelta = 640;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void UpdateFields();
  TDrawWnd* fDraw = nullptr;
  QORTimeLine* fTimeLine = nullptr;
};

// The readout of the active diagram (null while there is none).
QORTimeMeasure* GetTimeMeasure();
