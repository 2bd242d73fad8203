#include "view/ui/buttonbar.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <deque>
#include <string>

#include "app/controls/timingbitmap.h"
#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/sample.h"
#include "model/parameters/timemarker.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "options/options.h"
#include "platform/gdi.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/viewstatus.h"

namespace {

constexpr char kStates[TButtonBar::NumStateButtons] = {'1', '0', 'Z', 'V', 'X', 'H', 'L', 'E'};
constexpr char kCycle[] = {'1', '0', 'Z', 'V', 'X', 'H', 'L'};
const char* const kStateBitmaps[TButtonBar::NumStateButtons][2] = {
    {"HIGH_ON", "HIGH_OFF"}, {"LOW_ON", "LOW_OFF"},     {"TRI_ON", "TRI_OFF"},     {"VALID_ON", "VALID_OFF"},
    {"INVALID_ON", "INVALID_OFF"}, {"WK_HI_ON", "WK_HI_OFF"}, {"WK_LO_ON", "WK_LO_OFF"}, {"HEX_ON", "HEX_OFF"}};
const char* const kModeBitmaps[TButtonBar::NumModeButtons][2] = {
    {"DELAY_ON", "DELAY_OFF"}, {"HOLD_ON", "HOLD_OFF"},     {"SETUP_ON", "SETUP_OFF"},
    {"TEXT_ON", "TEXT_OFF"},   {"SAMPLE_ON", "SAMPLE_OFF"}, {"MARKER_ON", "MARKER_OFF"}};
const char* const kModeNames[TButtonBar::NumModeButtons] = {"Delay", "Hold", "Setup", "Text", "Sample", "Marker"};
const char* const kSimBitmaps[9] = {"SIM_INACTIVE", "SIM_INACTIVE", "SIM_BUILT",   "SIM_RUNNING", "SIM_ERROR",
                                    "SIM_ERROR",    "SIM_STOPPED",  "SIM_GOOD",    "SIM_INACTIVE"};

QColor Face(bool on) { return on ? QColor(250, 250, 210) : QColor(212, 208, 200); }

// A raised (off) or sunken (on) face with its frame.
void DrawFace(QPainter& p, const QRect& r, bool on) {
  p.fillRect(r, Face(on));
  const QColor light(255, 255, 255), dark(128, 128, 128);
  p.setPen(on ? dark : light);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(on ? light : dark);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

// The picture of a waveform state: what a segment drawn in that state looks like.
void DrawStateGlyph(QPainter& p, char c, const QRect& r) {
  const int l = r.left() + 5, rt = r.right() - 5;
  const int hi = r.top() + 8, lo = r.bottom() - 10, mid = (hi + lo) / 2;
  p.setPen(QPen(Qt::black, 2));
  switch (c) {
    case '1': p.drawLine(l, hi, rt, hi); break;
    case '0': p.drawLine(l, lo, rt, lo); break;
    case 'Z': p.setPen(QPen(QColor(0, 0, 160), 2)); p.drawLine(l, mid, rt, mid); break;
    case 'V':
      p.setPen(QPen(Qt::black, 1));
      p.drawLine(l, hi, rt, hi);
      p.drawLine(l, lo, rt, lo);
      break;
    case 'X': {
      p.setPen(QPen(Qt::black, 1));
      p.drawLine(l, hi, rt, hi);
      p.drawLine(l, lo, rt, lo);
      for (int x = l; x < rt; x += 4) p.drawLine(x, lo, std::min(x + 4, rt), hi);
      break;
    }
    case 'H': p.setPen(QPen(Qt::black, 2, Qt::DashLine)); p.drawLine(l, hi, rt, hi); break;
    case 'L': p.setPen(QPen(Qt::black, 2, Qt::DashLine)); p.drawLine(l, lo, rt, lo); break;
    default: break;
  }
  QFont f = p.font();
  f.setPixelSize(9);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  const QString label = c == 'E' ? QStringLiteral("HEX") : QString(QChar(c));
  const QRect text(r.left(), c == 'E' ? r.top() : r.bottom() - 10, r.width(), c == 'E' ? r.height() : 10);
  p.drawText(text, Qt::AlignCenter, label);
}

// The bar's pictures: a resource of that name when the program ships one,
// else drawn here.
QImage Picture(const char* name, int w, int h, const std::function<void(QPainter&, const QRect&)>& draw) {
  TTimingBitmap b;
  if (b.Load(name) && b.HasBitmap()) return b.BitmapHandle;
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  draw(p, QRect(0, 0, w, h));
  return img;
}

QImage StatePicture(char c, bool on, const char* name) {
  return Picture(name, 32, 32, [c, on](QPainter& p, const QRect& r) {
    DrawFace(p, r, on);
    DrawStateGlyph(p, c, r);
  });
}

QImage TextPicture(const char* name, const char* text, int w, int h, bool on) {
  return Picture(name, w, h, [text, on](QPainter& p, const QRect& r) {
    DrawFace(p, r, on);
    QFont f = p.font();
    // The narrow mode buttons keep to a smaller plain face so that every
    // name fits.
    const bool narrow = r.width() < 40;
    f.setPixelSize(narrow ? 9 : 10);
    f.setBold(on && !narrow);
    p.setFont(f);
    p.setPen(on ? QColor(0, 0, 160) : Qt::black);
    p.drawText(r, Qt::AlignCenter, QString::fromUtf8(text));
  });
}

QImage SimPicture(int state) {
  static const struct {
    const char* text;
    QColor colour;
  } looks[9] = {{"Idle", QColor(200, 200, 200)},  {"Idle", QColor(200, 200, 200)},  {"Built", QColor(255, 255, 128)},
                {"Running", QColor(128, 255, 128)}, {"Error", QColor(255, 96, 96)}, {"Error", QColor(255, 96, 96)},
                {"Stopped", QColor(255, 192, 96)}, {"Good", QColor(96, 224, 96)},   {"Idle", QColor(200, 200, 200)}};
  return Picture(kSimBitmaps[state], 65, 32, [state](QPainter& p, const QRect& r) {
    DrawFace(p, r, false);
    p.setBrush(looks[state].colour);
    p.setPen(Qt::black);
    p.drawEllipse(QRect(r.left() + 4, r.top() + 10, 11, 11));
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRect(r.left() + 17, r.top(), r.width() - 18, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromUtf8(looks[state].text));
  });
}

// Prefixes typed at the bar outlive the dialog.
const char* Keep(const std::string& s) {
  static std::deque<std::string> kept;
  kept.push_back(s);
  return kept.back().c_str();
}

bool HasBlank(const std::string& s) { return s.find_first_of(" \t") != std::string::npos; }

// Asks for a new prefix; false when cancelled.  Names cannot hold blanks, so
// a prefix with one is asked for again, filled with the old prefix.
bool AskPrefix(QWidget* parent, const char* caption, const char* prompt, const char* againCaption,
               const char* againPrompt, const std::string& old, int limit, std::string& out) {
  TInputDialog first(parent, caption, prompt, old, limit);
  if (kv::ExecDialog(first) != QDialog::Accepted) return false;
  out = first.Text();
  while (HasBlank(out)) {
    TInputDialog again(parent, againCaption, againPrompt, old, limit);
    if (kv::ExecDialog(again) != QDialog::Accepted) return false;
    out = again.Text();
  }
  return true;
}

}  // namespace

// --- the bar's own buttons ------------------------------------------------------------------

template <class T>
void TBitButton<T>::PaintButton(T value, QPainter& painter) const {
  painter.drawImage(Rect.left, Rect.top, value == Value ? OnBitmap : OffBitmap);
}
template class TBitButton<char>;
template class TBitButton<TMode>;

void TSimStatusButton::PaintButton(int state, QPainter& painter) {
  if (state >= 0 && state < 9) State = state;
  painter.drawImage(Rect.left, Rect.top, Bitmaps[State]);
}

int TSimStatusButton::UpdateState(int state, QWidget* bar) {
  if (state != State && state >= 0 && state < 9) {
    State = state;
    if (bar) bar->repaint(Rect.ToQRect());
  }
  return State;
}

// --- owner-drawn push buttons --------------------------------------------------------------------

TOwnerDrawButton::TOwnerDrawButton(QWidget* parent, int id, const char* text, int x, int y, int w, int h,
                                   const char* onName, const char* offName, int hintId, bool clickOnDoubleClick)
    : QPushButton(QString::fromUtf8(text), parent), fId(id), fHintId(hintId), fClickOnDoubleClick(clickOnDoubleClick) {
  setObjectName(QStringLiteral("IDC_%1").arg(id));
  setGeometry(x, y, w, h);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  fOn = TextPicture(onName, text, w, h, true);
  fOff = TextPicture(offName, text, w, h, false);
}

void TOwnerDrawButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, isDown() ? fOn : fOff);
  if (!fAvailable) {
    // Greyed: the command is not there.
    p.fillRect(rect(), QColor(212, 208, 200, 150));
  }
}

void TOwnerDrawButton::mouseMoveEvent(QMouseEvent* e) {
  ViewStatusMessage(fHintId);
  QPushButton::mouseMoveEvent(e);
}

void TOwnerDrawButton::enterEvent(QEnterEvent* e) {
  ViewStatusMessage(fHintId);
  QPushButton::enterEvent(e);
}

void TOwnerDrawButton::leaveEvent(QEvent* e) {
  ViewStatusRestore();
  QPushButton::leaveEvent(e);
}

void TOwnerDrawButton::SetAvailable(bool on) {
  fAvailable = on;
  update();
}

void TOwnerDrawButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    if (RightClick) RightClick();
    return;
  }
  if (!fAvailable) {
    e->accept();
    return;
  }
  QPushButton::mousePressEvent(e);
}

void TOwnerDrawButton::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second click of a double click counts only where a second row or
  // zoom step makes sense.
  if (fClickOnDoubleClick && fAvailable) QPushButton::mouseDoubleClickEvent(e);
  else e->accept();
}

// --- the input dialog ---------------------------------------------------------------------------------

TInputDialog::TInputDialog(QWidget* parent, const char* caption, const char* prompt, const std::string& text,
                           int limit)
    : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(caption));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8(prompt), this));
  fEdit = new QLineEdit(kv::ToQt(text.c_str()), this);
  fEdit->setObjectName("IDC_INPUTEDIT");
  fEdit->setMaxLength(limit);
  layout->addWidget(fEdit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

std::string TInputDialog::Text() const { return fEdit->text().toUtf8().toStdString(); }

// --- the bar --------------------------------------------------------------------------------------------

TButtonBar::TButtonBar(QWidget* parent) : QWidget(parent) {
  setObjectName("TButtonBar");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  AddSignalButton = new TOwnerDrawButton(this, 300, "Add Signal", 0, 0, 64, 16, "ADD_SIGNAL_ON", "ADD_SIGNAL_OFF", 50, true);
  AddClockButton = new TOwnerDrawButton(this, 301, "Add Clock", 0, 16, 64, 16, "ADD_CLOCK_ON", "ADD_CLOCK_OFF", 51, false);
  AddBusButton = new TOwnerDrawButton(this, 304, "Add Bus", 64, 0, 64, 16, "ADD_BUS_ON", "ADD_BUS_OFF", 64, false);
  AddSpacerButton =
      new TOwnerDrawButton(this, 305, "Add Spacer", 64, 16, 64, 16, "ADD_SPACER_ON", "ADD_SPACER_OFF", 52, true);
  for (int i = 0; i < NumModeButtons; ++i) {
    const int x = 145 + 32 * (i / 2);
    const int top = i % 2 == 0 ? 0 : 16;
    ModeButtons[i].Rect = TBarRect{x, top, x + 32, top + 15};
  }
  for (int i = 0; i < NumStateButtons; ++i) {
    const int x = 257 + 32 * i + (i == 7 ? 8 : 0);
    StateButtons[i].Rect = TBarRect{x, 0, x + 32, 31};
  }
  SimStatus.Rect = TBarRect{681, 0, 745, 31};
  ZoomInButton = new TOwnerDrawButton(this, 303, "Zoom In", 537, 0, 64, 16, "ZOOMIN_ON", "ZOOMIN_OFF", 96, true);
  ZoomOutButton = new TOwnerDrawButton(this, 302, "Zoom Out", 537, 16, 64, 16, "ZOOMOUT_ON", "ZOOMOUT_OFF", 97, true);
  ZoomFullButton = new TOwnerDrawButton(this, 313, "Zoom Full", 601, 0, 64, 16, "ZOOMFULL_ON", "ZOOMFULL_OFF", 98, true);
  ZoomRangeButton =
      new TOwnerDrawButton(this, 314, "Zoom Range", 601, 16, 64, 16, "ZOOMRANGE_ON", "ZOOMRANGE_OFF", 99, true);
  for (int i = 0; i < NumStateButtons; ++i) {
    StateButtons[i].Value = kStates[i];
    StateButtons[i].OnBitmap = StatePicture(kStates[i], true, kStateBitmaps[i][0]);
    StateButtons[i].OffBitmap = StatePicture(kStates[i], false, kStateBitmaps[i][1]);
  }
  for (int i = 0; i < NumModeButtons; ++i) {
    ModeButtons[i].Value = static_cast<TMode>(i);
    ModeButtons[i].OnBitmap = TextPicture(kModeBitmaps[i][0], kModeNames[i], 32, 16, true);
    ModeButtons[i].OffBitmap = TextPicture(kModeBitmaps[i][1], kModeNames[i], 32, 16, false);
  }
  for (int s = 0; s < 9; ++s) SimStatus.Bitmaps[s] = SimPicture(s);
  for (TOwnerDrawButton* b : {AddSignalButton, AddClockButton, AddBusButton, AddSpacerButton, ZoomInButton,
                              ZoomOutButton, ZoomFullButton, ZoomRangeButton}) {
    const int id = b->Id();
    connect(b, &QPushButton::clicked, this, [this, id] {
      auto it = fCommands.find(id);
      if (it != fCommands.end() && it->second) it->second();
    });
  }
  AddSignalButton->RightClick = [this] {
    std::string text;
    if (AskPrefix(this, "Modify Auto Signal Name Prefix", "Enter a new auto signal name prefix:",
                  "Modify Auto Signal Name Prefix", "Spaces are not allowed in signal names. New prefix:",
                  static_cast<const char*>(TSignal::AutoNamePrefix), 1018, text))
      TSignal::AutoNamePrefix = text.c_str();
  };
  AddClockButton->RightClick = [this] {
    std::string text;
    if (AskPrefix(this, "Modify Auto Clock Name Prefix", "Enter a new auto clock name prefix:",
                  "Modify Auto Signal Name Prefix", "Spaces are not allowed in signal names. New prefix:",
                  static_cast<const char*>(TClock::AutoNamePrefix), 1018, text))
      TClock::AutoNamePrefix = text.c_str();
  };
  AddBusButton->RightClick = [this] {
    std::string text;
    if (AskPrefix(this, "Modify Auto Bus Name Prefix", "Enter a new auto bus name prefix:",
                  "Modify Auto Signal Name Prefix", "Spaces are not allowed in signal names. New prefix:",
                  static_cast<const char*>(TBus::AutoNamePrefix), 1018, text))
      TBus::AutoNamePrefix = text.c_str();
  };
  SetBackgroundColor();
}

void TButtonBar::SetCommand(int id, std::function<void()> command) {
  const bool has = static_cast<bool>(command);
  fCommands[id] = std::move(command);
  if (TOwnerDrawButton* b = Button(id)) b->SetAvailable(has);
}

TOwnerDrawButton* TButtonBar::Button(int id) const {
  for (TOwnerDrawButton* b : {AddSignalButton, AddClockButton, AddBusButton, AddSpacerButton, ZoomInButton,
                              ZoomOutButton, ZoomFullButton, ZoomRangeButton})
    if (b && b->Id() == id) return b;
  return nullptr;
}

void TButtonBar::SetBackgroundColor() {
  const TOptions* o = GetOptions();
  const COLORREF c = o ? o->ButtonBarColor : RGB(128, 0, 128);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  setPalette(pal);
}

void TButtonBar::Invalidate(bool) { update(); }

void TButtonBar::InvalidateRect(const QRect& r, bool) { update(r); }

int TButtonBar::GetStateValue(char c) {
  for (int i = 0; i < NumStateButtons; ++i)
    if (kStates[i] == c) return i;
  return 0;
}

void TButtonBar::InvalidateButton(char c) { update(StateButtons[GetStateValue(c)].Rect.ToQRect()); }

void TButtonBar::InvalidateMode(TMode m) {
  if (m >= 0 && m < NumModeButtons) update(ModeButtons[m].Rect.ToQRect());
}

void TButtonBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int i = 0; i < 7; ++i) {
    StateButtons[i].PaintButton(State, p);
    if (StateButtons[i].Value == TogglePartner) {
      // The toggle partner carries a small red mark.
      const TBarRect& r = StateButtons[i].Rect;
      p.setPen(QPen(QColor(255, 0, 0), 1));
      p.drawLine(r.left + 15, r.top + 3, r.left + 17, r.top + 3);
      p.drawLine(r.left + 16, r.top + 3, r.left + 16, r.top + 5);
    }
  }
  const TBitButton<char>& hex = StateButtons[7];
  p.drawImage(hex.Rect.left, hex.Rect.top, BusEditing ? hex.OnBitmap : hex.OffBitmap);
  for (int i = 0; i < NumModeButtons; ++i) ModeButtons[i].PaintButton(Mode, p);
  SimStatus.PaintButton(9, p);
}

void TButtonBar::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonDown(e->position().toPoint());
  else if (e->button() == Qt::RightButton) EvRButtonDown(e->position().toPoint());
}

void TButtonBar::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonDown(e->position().toPoint());
}

void TButtonBar::mouseMoveEvent(QMouseEvent* e) { EvMouseMove(e->position().toPoint()); }

void TButtonBar::leaveEvent(QEvent*) {
  LastHover = -1;
  ViewStatusRestore();
}

void TButtonBar::EvLButtonDown(const QPoint& p) {
  setFocus(Qt::MouseFocusReason);
  setCursor(Qt::ArrowCursor);
  for (int i = 0; i < NumStateButtons; ++i) {
    if (!StateButtons[i].GetHit(p)) continue;
    const char value = StateButtons[i].Value;
    if (BusEditing && value == 'E') {
      BusEditing = false;
      if (CancelEditBusDlg) CancelEditBusDlg();
      InvalidateButton('E');
      if (StateChanged) StateChanged(State, false);
      return;
    }
    if (value == State) {
      if (TogglePartner != State) {
        InvalidateButton(State);
        InvalidateButton(TogglePartner);
        TogglePartner = State;
      }
      if (StateChanged) StateChanged(State, true);
      return;
    }
    if (value == 'E') {
      BusEditing = true;
      InvalidateButton('E');
      if (StateChanged) StateChanged('E', true);
      return;
    }
    InvalidateButton(State);
    InvalidateButton(TogglePartner);
    InvalidateButton(value);
    TogglePartner = State;
    SetState(value);
    return;
  }
  for (int i = 0; i < NumModeButtons; ++i)
    if (ModeButtons[i].GetHit(p)) SetMode(ModeButtons[i].Value);
}

const char* ModeAutoNamePrefix(TMode m) {
  switch (m) {
    case ModeDelay: return TDelay::AutoNamePrefix;
    case ModeHold: return THold::AutoNamePrefix;
    case ModeSetup: return TSetup::AutoNamePrefix;
    case ModeSample: return TSample::AutoNamePrefix;
    case ModeMarker: return TTimeMarker::AutoNamePrefix;
    default: return nullptr;
  }
}

void TButtonBar::EditPrefix(int i) {
  static const struct {
    const char* caption;
    const char* prompt;
  } texts[] = {{"Modify Auto Delay Name Prefix", "Enter a new auto delay name prefix:"},
               {"Modify Auto Hold Name Prefix", "Enter a new auto hold name prefix:"},
               {"Modify Auto Setup Name Prefix", "Enter a new auto setup name prefix:"},
               {nullptr, nullptr},
               {"Modify Auto Sample Name Prefix", "Enter a new auto sample name prefix:"},
               {"Modify Auto Time Marker Name Prefix", "Enter a new auto Time Marker name prefix:"}};
  const TMode m = static_cast<TMode>(i);
  const char* old = ModeAutoNamePrefix(m);
  if (!old || i > 5 || !texts[i].caption) return;
  // Unlike the row prefixes, the entered text is taken as it is.
  TInputDialog dialog(this, texts[i].caption, texts[i].prompt, old, 394);
  if (kv::ExecDialog(dialog) != QDialog::Accepted) return;
  const char* kept = Keep(dialog.Text());
  switch (m) {
    case ModeDelay: TDelay::AutoNamePrefix = kept; break;
    case ModeHold: THold::AutoNamePrefix = kept; break;
    case ModeSetup: TSetup::AutoNamePrefix = kept; break;
    case ModeSample: TSample::AutoNamePrefix = kept; break;
    case ModeMarker: TTimeMarker::AutoNamePrefix = kept; break;
    default: break;
  }
}

void TButtonBar::EvRButtonDown(const QPoint& p) {
  setFocus(Qt::MouseFocusReason);
  setCursor(Qt::ArrowCursor);
  for (int i : {0, 1, 2, 4, 5})
    if (ModeButtons[i].GetHit(p)) EditPrefix(i);
}

void TButtonBar::EvMouseMove(const QPoint& p) {
  setCursor(Qt::ArrowCursor);
  for (int i = 0; i < NumStateButtons; ++i) {
    if (!StateButtons[i].GetHit(p)) continue;
    if (StateButtons[i].Value != LastHover) {
      ViewStatusMessage(1000 + i);
      LastHover = StateButtons[i].Value;
    }
    return;
  }
  for (int i = 0; i < NumModeButtons; ++i) {
    if (!ModeButtons[i].GetHit(p)) continue;
    if (ModeButtons[i].Value != LastHover) {
      ViewStatusMessage(53 + i);
      LastHover = ModeButtons[i].Value;
    }
    return;
  }
  if (SimStatus.GetHit(p)) {
    ViewStatusMessage(255 + SimStatus.State);
    return;
  }
  LastHover = -1;
  ViewStatusRestore();
}

void TButtonBar::SetState(char c) {
  if (c == 'E') {
    InvalidateButton('E');
    return;
  }
  if (c == State) return;
  InvalidateButton(State);
  InvalidateButton(c);
  State = c;
  if (StateChanged) StateChanged(c, true);
}

void TButtonBar::SetStateOnly(char c) {
  if (c == 'E') {
    InvalidateButton('E');
    return;
  }
  if (c == State) return;
  InvalidateButton(State);
  InvalidateButton(c);
  State = c;
  if (StateChanged) StateChanged(c, false);
}

void TButtonBar::Toggle() {
  const char old = State;
  SetState(TogglePartner);
  TogglePartner = old;
}

void TButtonBar::ToggleOnly() {
  const char old = State;
  SetStateOnly(TogglePartner);
  TogglePartner = old;
}

void TButtonBar::Cycle() {
  int i = 0;
  while (i < 7 && kCycle[i] != State) ++i;
  const char next = kCycle[(i + 1) % 7];
  InvalidateButton(next);
  InvalidateButton(State);
  if (next == TogglePartner) TogglePartner = State;
  SetState(next);
}

void TButtonBar::SetMode(TMode m) {
  if (m == Mode) return;
  InvalidateMode(Mode);
  InvalidateMode(m);
  Mode = m;
  if (ModeChanged) ModeChanged(m);
}

void TButtonBar::SetBusEditing(bool on) {
  BusEditing = on;
  InvalidateButton('E');
}

int TButtonBar::CheckForSimStateChange(int state) { return SimStatus.UpdateState(state, isVisible() ? this : nullptr); }

IButtonBar* GetButtBar() {
  TDgmView* v = GetDgmView();
  return v ? v->GetButtonBar() : nullptr;
}
