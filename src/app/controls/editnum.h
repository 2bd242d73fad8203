#pragma once
// The numeric edit fields of the dialogs: TEditF for real numbers (with
// optional thousands separators and a fixed count of decimals) and TEditInt
// for unsigned integers.  Both filter what is typed before the field sees
// it; neither converts numbers, the dialogs read the text themselves.
//
// Keys reach the two handlers the way the character and key-down messages
// split them: a key that yields a character (Backspace and the control
// characters of Ctrl+letter included) goes to EvChar, every other key to
// EvKeyDown.  Enter and Escape are left to the dialog (default
// button, cancel), as its dialog manager takes them before the field.
#include <QLineEdit>

#include "app/controls/numtext.h"

class QKeyEvent;

// "Insufficient memory - program terminating", then the application's event
// loop ends with code 0.
void MsgNoMemory(QWidget* owner);
// "Cannot Paste - result invalid ", then the focus goes to owner.
void MsgInvalidPaste(QWidget* owner);

class TEditF : public QLineEdit {
  Q_OBJECT
 public:
  // A field of a dialog: whole-digit limit = text limit (0: none), no
  // decimal limit, no separators.
  TEditF(QWidget* parent, int resId, unsigned short textLimit);
  // A field at a position.  A text that fails the number test is emptied in
  // the caller's buffer and the field starts empty.
  TEditF(QWidget* parent, int id, char* text, int x, int y, int w, int h, int wholeLimit,
         int decimalLimit, bool useCommas);

  int GetId() const { return fId; }
  unsigned GetTextLimit() const { return fTextLimit; }
  const TNumLimits& Limits() const { return fLimits; }

  // Inserts c at the caret and rebuilds the text.
  void InputChar(char c);
  virtual void EvChar(unsigned key);
  virtual void EvKeyDown(QKeyEvent* e);
  // The filtered paste from the clipboard; every paste of the field (keys,
  // context menu, middle button) comes here.
  virtual void Paste();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void Init();
  std::string Text() const;
  void SetTextAndCaret(const std::string& text, int caret);

  int fId = 0;
  // Typing and pasting always rebuild the whole text, so the text limit
  // bounds nothing by itself (the whole-digit limit does); it is kept for
  // the dialogs that ask.
  unsigned fTextLimit = 0;
  TNumLimits fLimits;
};

class TEditInt : public QLineEdit {
  Q_OBJECT
 public:
  // Digits only; the text limit bounds the length (0: none).
  TEditInt(QWidget* parent, int resId, unsigned short textLimit);
  int GetId() const { return fId; }
  virtual void EvChar(unsigned key);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int fId = 0;
};
