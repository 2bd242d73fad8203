#include "view/ui/timereadout.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "app/controls/timingbitmap.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "platform/qt/qtdc.h"
#include "view/timeline.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/timeruler.h"
#include "view/ui/viewstatus.h"

bool QORTimeMeasure::IgnoreNextMouseMove = false;

namespace {

constexpr COLORREF kFieldColor = RGB(192, 192, 192);
constexpr COLORREF kLightColor = RGB(255, 255, 255);
constexpr COLORREF kShadowColor = RGB(130, 130, 130);

QRect ToQ(const TRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

bool MeasureButtonsOn() {
  const TOptions* o = GetOptions();
  return o && o->MeasureButtons;
}

}  // namespace

QORTimeMeasure::QORTimeMeasure(QWidget* parent) : QWidget(parent) {
  setObjectName("QORTimeMeasure");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

QORTimeMeasure::~QORTimeMeasure() {
  // An open editor goes without its text being applied.
  if (EditCell) {
    EditCell->removeEventFilter(this);
    EditCell->disconnect(this);
    delete EditCell;
    EditCell = nullptr;
  }
}

void QORTimeMeasure::SetPartners(TDrawWnd* drawWnd, QORTimeLine* timeLine) {
  fDraw = drawWnd;
  fTimeLine = timeLine;
}

QORTimeMeasure* GetTimeMeasure() {
  TDgmView* v = GetDgmView();
  return v ? v->TimeMeasure : nullptr;
}

std::string QORTimeMeasure::ShowTime(double t, int digits) { return TimeMeasureText(t, digits); }

void QORTimeMeasure::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int R = width();
  const int B = height();
  const int h = R / 2;
  TimeBox = TRect(0, 0, h, B - 1);
  DeltaBox = TRect(h + 1, 0, R - 1, B - 1);
  TimeTextRect = TRect(3, 3, h - 2, B - 3);
  DeltaTextRect = TRect(h + 4, 3, R - 3, B - 3);
}

void QORTimeMeasure::paintEvent(QPaintEvent*) {
  if (EditCell) return;
  QPainter painter(this);
  {
    kv::qt::TQtDC dc(&painter, width(), height());
    for (const TRect* box : {&TimeBox, &DeltaBox}) {
      const RECT r = {box->left, box->top, box->right, box->bottom};
      PaintFakeButton(&dc, &r, kLightColor, kShadowColor);
    }
  }
  const QColor field(GetRValue(kFieldColor), GetGValue(kFieldColor), GetBValue(kFieldColor));
  painter.fillRect(ToQ(TimeTextRect), field);
  painter.fillRect(ToQ(DeltaTextRect), field);
  painter.setPen(Qt::black);
  painter.drawText(ToQ(TimeTextRect), Qt::AlignCenter | Qt::TextSingleLine,
                   QString::fromStdString(ShowTime(MouseTime)));
  painter.setPen(QColor(0, 0, 255));
  painter.drawText(ToQ(DeltaTextRect), Qt::AlignCenter | Qt::TextSingleLine,
                   QString::fromStdString(ShowTime(MouseTime - DeltaMarkTime)));
}

void QORTimeMeasure::UpdateFields() {
  update(ToQ(TimeTextRect));
  update(ToQ(DeltaTextRect));
}

// --- following the pointer ----------------------------------------------------------

void QORTimeMeasure::MouseMoved(int x) {
  if (IgnoreNextMouseMove) {
    if (x != ExactTimeX) IgnoreNextMouseMove = false;
    return;
  }
  if (fDraw) MouseTime = fDraw->Core().PixelsToTime(x);
  DisplayNewTimes();
}

void QORTimeMeasure::SetExactTime(double t, int x) {
  ExactTimeX = x;
  IgnoreNextMouseMove = true;
  MouseTime = t;
  DisplayNewTimes();
}

void QORTimeMeasure::DisplayNewTimes() {
  if (MeasureButtonsOn() && !EditCell) UpdateFields();
}

void QORTimeMeasure::MoveDeltaMark(int x) {
  if (fDraw) DeltaMarkTime = fDraw->Core().PixelsToTime(x);
  if (QORTimeLine* line = fTimeLine ? fTimeLine : GetTimeLine()) line->ChangeDelta();
  if (!EditCell) UpdateFields();
}

// --- the mouse and keys in the readout -----------------------------------------------

void QORTimeMeasure::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (p.x() < 0 || p.y() < 0 || p.x() > width() || p.y() > height()) {
    ViewStatusRestore();
    return;
  }
  const bool overTime = p.x() < TimeBox.right;
  if (!EditCell) {
    setCursor(Qt::ArrowCursor);
    ViewStatusMessage(overTime ? kHintTimeBox : kHintDeltaBox);
  } else if (overTime && EditedBox != 0) {
    ViewStatusMessage(kHintTimeBox);
    setCursor(Qt::ArrowCursor);
  } else if (!overTime && EditedBox != 1) {
    ViewStatusMessage(kHintDeltaBox);
    setCursor(Qt::ArrowCursor);
  }
}

void QORTimeMeasure::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || EditCell) return;
  EditingTime = e->position().x() < TimeBox.right;
  OpenEdit();
}

void QORTimeMeasure::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Tab: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Up: case Qt::Key_Down:
      setFocus();
      return;
    default:
      QWidget::keyPressEvent(e);
  }
}

// --- the editor -----------------------------------------------------------------------------

void QORTimeMeasure::OpenEdit() {
  if (EditCell) return;
  TRect box = EditingTime ? TimeBox : DeltaBox;
  std::string text = "0";
  if (EditingTime) {
    TMyString s;
    TFixTime(fDraw ? fDraw->Core().FirstVisibleTime : 0.0).StrValue(s);
    text = static_cast<const char*>(s);
    ViewStatusMessage(kHintEditTime);
    EditedBox = 0;
  } else {
    ViewStatusMessage(kHintEditDelta);
    EditedBox = 1;
  }
  // Times are typed in the display unit and may have decimals; only the
  // amount in the delta field may be negative.
  text = text.substr(0, 32);
  EditCell = new QLineEdit(QString::fromStdString(text), this);
  EditCell->setObjectName("260");
  EditCell->setMaxLength(32);
  EditCell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const char* pattern = EditingTime ? "\\d*\\.?\\d*" : "-?\\d*\\.?\\d*";
  EditCell->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), EditCell));
  EditCell->setGeometry(ToQ(box));
  EditCell->installEventFilter(this);
  connect(EditCell, &QLineEdit::returnPressed, this, [this] { setFocus(); });
  EditCell->show();
  EditCell->setFocus();
  EditCell->selectAll();
  update();
}

bool QORTimeMeasure::eventFilter(QObject* watched, QEvent* e) {
  if (watched == EditCell && e->type() == QEvent::ShortcutOverride) {
    // A time is typed in one go: Undo and Redo stay the diagram's, as they
    // are everywhere else in its window.
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() == Qt::ControlModifier && (k->key() == Qt::Key_Z || k->key() == Qt::Key_Y)) {
      e->ignore();
      return true;
    }
  }
  if (watched == EditCell && e->type() == QEvent::FocusOut) {
    // Losing the focus applies the text, whatever took the focus.
    QMetaObject::invokeMethod(this, [this] { CloseEdit(); }, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, e);
}

void QORTimeMeasure::CloseEdit() {
  if (!EditCell) return;
  const std::string text = EditCell->text().left(32).toStdString();
  EditCell->removeEventFilter(this);
  EditCell->disconnect(this);
  EditCell->hide();
  EditCell->deleteLater();
  EditCell = nullptr;
  const bool editingTime = EditingTime;
  EditedBox = -1;
  TFixTime v(text.empty() ? "0" : text.c_str());
  if (v.GetErrorCode() != 0 || !fDraw) {
    // A text that is no time (a lone minus sign) changes nothing.
    update();
    return;
  }
  TDrawWndCore& w = fDraw->Core();
  const double first = w.FirstVisibleTime;
  double start = editingTime ? v.GetValue() : first + v.GetValue();
  if (start < 0) start = 0;
  if (start < kTimeLimit) {
    MouseTime = start;
    // The amount typed is measured from where the window stood, so the
    // delta field then shows that amount.
    if (!editingTime) DeltaMarkTime = first;
  }
  if (fTimeLine) fTimeLine->RestoreAndInvalidateLine();
  w.ChangeScrollPosition(start);
  if (fTimeLine && !editingTime) fTimeLine->ChangeDelta();
  update();
}
