#pragma once
// Small edit fields with their own keyboard behaviour:
//  - TEditSimple, TEditIntCell: single-line in-place entries that give the
//    focus back to their parent on Enter (the time readout's entry);
//  - TEditCell: the in-place label editor of the drawing and label windows,
//    which hands navigation and commit keys to its parent and shows a
//    status-line hint while the mouse is over it;
//  - TEditOverstrike, TEditBinary, TEditHex: fixed-width overwrite fields for
//    the state strings of a bus segment.
// None validates the value as a whole; the owners read the text.
#include <QLineEdit>
#include <QTextEdit>

class QKeyEvent;

class TEditSimple : public QLineEdit {
  Q_OBJECT
 public:
  // unused: a number the callers pass and nothing reads.
  TEditSimple(QWidget* parent, int id, const char* text, int x, int y, int w, int h, unsigned textLimit,
              unsigned unused = 0);
  int GetId() const { return fId; }
  // Default key handling, then Enter gives the focus to the parent.
  virtual void EvKeyDown(QKeyEvent* e);

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // Characters that the subclasses filter; here default processing.
  virtual void EvChar(QKeyEvent* e, int c);

 private:
  int fId;
};

class TEditIntCell : public TEditSimple {
  Q_OBJECT
 public:
  TEditIntCell(QWidget* parent, int id, const char* text, int x, int y, int w, int h, unsigned textLimit,
               int unused, int charLimit, bool minusAllowed);
  int TypedCount() const { return fTyped; }

 protected:
  // Digits and minus signs count against the character limit as they are
  // typed; Backspace gives one back.  The count follows keystrokes, not the
  // text.
  void EvChar(QKeyEvent* e, int c) override;

 private:
  int fCharLimit;
  int fTyped = 0;
  bool fMinusAllowed;
};

// The status line as the in-place cell uses it (the frame's status bar
// installs itself).
class ICellStatusLine {
 public:
  virtual ~ICellStatusLine() = default;
  virtual void ShowMessage(int messageId) = 0;
  virtual void Restore() = 0;
};
void SetCellStatusLine(ICellStatusLine* line);

// The in-place cell over the rich-text edit.
class TEditCell : public QTextEdit {
  Q_OBJECT
 public:
  // textLimit 0: none.  statusMessage 0: no hint.
  TEditCell(QWidget* parent, int id, const char* text, int x, int y, int w, int h, unsigned textLimit,
            int statusMessage);
  int GetId() const { return fId; }

  virtual void EvKeyDown(QKeyEvent* e);
  virtual void EvMouseMove(const QPoint& p);
  virtual void EnSetFocus();
  // True only while the owners allow it (MayClose).
  virtual bool CanClose();
  // The F3 key; nothing here.
  virtual void EvF3() {}

  bool MayClose = true;
  bool MouseCaptured() const { return fCaptured; }

 protected:
  // A key that the rich-text edit takes for itself (its formatting
  // shortcuts); plain text has none.
  virtual bool ProcessedControlKey(QKeyEvent* /*e*/) { return false; }

  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // A paste or drop keeps within the text limit.
  void insertFromMimeData(const QMimeData* source) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  void PostToParent(QKeyEvent* e);
  int fId;
  unsigned fTextLimit;
  int fStatusMessage;
  bool fCaptured = false;
};

class TEditOverstrike : public QLineEdit {
  Q_OBJECT
 public:
  // textLimit 0: none.
  TEditOverstrike(QWidget* parent, int resId, unsigned textLimit);
  int GetId() const { return fId; }

  virtual void EvSetFocus();
  // Backspace and Delete are discarded: characters are overwritten, never
  // removed.
  virtual void EvKeyDown(QKeyEvent* e);
  // The typed character replaces the one right of the caret (or the
  // selection); at the end it is appended.
  virtual void EvChar(QKeyEvent* e, int c);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void Overwrite(const QString& ch, QKeyEvent* e);

 private:
  int fId;
};

// Binary state digits 0 1 H L V X Z; lower case shown as capitals.
class TEditBinary : public TEditOverstrike {
  Q_OBJECT
 public:
  TEditBinary(QWidget* parent, int resId, unsigned textLimit);
  void EvChar(QKeyEvent* e, int c) override;
};

// Hexadecimal state digits 0-9 A-F and H L V X Z; lower case as capitals.
class TEditHex : public TEditOverstrike {
  Q_OBJECT
 public:
  TEditHex(QWidget* parent, int resId, unsigned textLimit);
  void EvChar(QKeyEvent* e, int c) override;
};
