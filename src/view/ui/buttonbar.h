#pragma once
// TButtonBar: the tool strip across the top of a diagram window.
//
// It keeps three pieces of editing state the rest of the diagram view reads:
// the waveform state a segment drawn with the mouse takes (and its toggle
// partner), the editing mode a right click in the waveform window works in,
// and the bus-editing switch.  Eight push buttons are child widgets of their
// own (add rows, zoom); the state and mode buttons and the simulation
// indicator are drawn and hit-tested by the bar itself.
//
// A push button whose command the program does not offer yet is greyed.
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <map>

class QLineEdit;
class QPainter;

enum TMode {
  ModeDelay = 0,
  ModeHold = 1,
  ModeSetup = 2,
  ModeText = 3,
  ModeSample = 4,
  ModeMarker = 5,
  ModeDelete = 6,
};

class IButtonBar {
 public:
  virtual ~IButtonBar() = default;
  virtual void SetBackgroundColor() = 0;
  virtual void Toggle() = 0;
  virtual void ToggleOnly() = 0;
  virtual void Cycle() = 0;
  virtual void SetState(char c) = 0;
  virtual char GetState() = 0;
  virtual int GetStateValue(char c) = 0;
  virtual void SetMode(TMode m) = 0;
  virtual TMode GetMode() = 0;
  virtual char GetToggleState() = 0;
  virtual int CheckForSimStateChange(int state) = 0;
  virtual void SetBusEditing(bool on) = 0;
  virtual bool GetBusEditing() = 0;
  virtual void Invalidate(bool erase) = 0;
};

// The bar of the active diagram window (null while there is none).
IButtonBar* GetButtBar();

// A rectangle holds its right and bottom edges for hit-testing.
struct TBarRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Holds(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
  QRect ToQRect() const { return QRect(left, top, right - left + 1, bottom - top + 1); }
};

template <class T>
class TBitButton {
 public:
  virtual ~TBitButton() = default;
  bool GetHit(const QPoint& p) const { return Rect.Holds(p.x(), p.y()); }
  bool Enclosed(const QRect& r) const { return r.contains(Rect.ToQRect()); }
  void PaintButton(T value, QPainter& painter) const;

  TBarRect Rect;
  T Value{};
  QImage OnBitmap;
  QImage OffBitmap;
};

class TSimStatusButton {
 public:
  virtual ~TSimStatusButton() = default;
  bool GetHit(const QPoint& p) const { return Rect.Holds(p.x(), p.y()); }
  bool Enclosed(const QRect& r) const { return r.contains(Rect.ToQRect()); }
  void PaintButton(int state, QPainter& painter);
  // A change of run state repaints the indicator at once; the state kept.
  int UpdateState(int state, QWidget* bar);

  TBarRect Rect;
  int State = 0;
  QImage Bitmaps[9];
};

// A push button drawn from two bitmaps (pressed, released).
class TOwnerDrawButton : public QPushButton {
 public:
  TOwnerDrawButton(QWidget* parent, int id, const char* text, int x, int y, int w, int h, const char* onName,
                   const char* offName, int hintId, bool clickOnDoubleClick);
  int Id() const { return fId; }
  int HintId() const { return fHintId; }
  // Greyed while the program offers no command for the button.
  bool IsAvailable() const { return fAvailable; }
  void SetAvailable(bool on);
  // The right button edits an auto-name prefix (the add buttons that have one).
  std::function<void()> RightClick;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  int fId;
  int fHintId;
  bool fClickOnDoubleClick;
  bool fAvailable = false;
  QImage fOn, fOff;
};

// A one-line text question (caption, prompt, text); the edit is
// IDC_INPUTEDIT.
class TInputDialog : public QDialog {
 public:
  TInputDialog(QWidget* parent, const char* caption, const char* prompt, const std::string& text, int limit);
  std::string Text() const;

 private:
  QLineEdit* fEdit;
};

class TButtonBar : public QWidget, public IButtonBar {
 public:
  explicit TButtonBar(QWidget* parent);

  // --- IButtonBar --------------------------------------------------------------------
  void SetBackgroundColor() override;
  void Toggle() override;
  void ToggleOnly() override;
  void Cycle() override;
  void SetState(char c) override;
  char GetState() override { return State; }
  int GetStateValue(char c) override;
  void SetMode(TMode m) override;
  TMode GetMode() override { return Mode; }
  char GetToggleState() override { return TogglePartner; }
  int CheckForSimStateChange(int state) override;
  void SetBusEditing(bool on) override;
  bool GetBusEditing() override { return BusEditing; }
  void Invalidate(bool erase) override;

  virtual void SetStateOnly(char c);
  void InvalidateRect(const QRect& r, bool erase);

  void EvLButtonDown(const QPoint& p);
  void EvRButtonDown(const QPoint& p);
  void EvMouseMove(const QPoint& p);

  // The commands behind the push buttons, by button id (300 Add Signal,
  // 301 Add Clock, 304 Add Bus, 305 Add Spacer, 303 Zoom In, 302 Zoom Out,
  // 313 Zoom Full, 314 Zoom Range).  A button without one is greyed.
  void SetCommand(int id, std::function<void()> command);
  TOwnerDrawButton* Button(int id) const;
  // Closes an open bus dialog when the hex button turns bus editing off.
  std::function<void()> CancelEditBusDlg;
  // The waveform window hears of every change of state and mode.
  std::function<void(char state, bool apply)> StateChanged;
  std::function<void(TMode mode)> ModeChanged;

  char State = '1';
  TMode Mode = ModeDelay;
  char TogglePartner = '0';
  bool BusEditing = false;
  static constexpr int NumStateButtons = 8;
  static constexpr int NumModeButtons = 6;
  TBitButton<char> StateButtons[NumStateButtons];
  TBitButton<TMode> ModeButtons[NumModeButtons];
  TSimStatusButton SimStatus;
  TOwnerDrawButton* AddSignalButton = nullptr;
  TOwnerDrawButton* AddClockButton = nullptr;
  TOwnerDrawButton* AddBusButton = nullptr;
  TOwnerDrawButton* AddSpacerButton = nullptr;
  TOwnerDrawButton* ZoomInButton = nullptr;
  TOwnerDrawButton* ZoomOutButton = nullptr;
  TOwnerDrawButton* ZoomFullButton = nullptr;
  TOwnerDrawButton* ZoomRangeButton = nullptr;
  int LastHover = -1;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void InvalidateButton(char c);
  void InvalidateMode(TMode m);
  void EditPrefix(int modeIndex);
  std::map<int, std::function<void()>> fCommands;
};

// The auto-name prefixes the bar's right clicks edit.
const char* ModeAutoNamePrefix(TMode m);
