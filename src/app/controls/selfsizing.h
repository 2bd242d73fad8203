#pragma once
// Windows and dialogs that keep their placement in the settings file.
//
// TSelfSizingWindow is mixed into a window: it stores the window's
// placement under a key in a section of kelvane.ini as ten numbers (flags,
// show state, minimized x y, maximized x y, normal left top right bottom)
// and puts the window back there at the next start.  The main frame, every
// document window (an MDI child) and the program's dialogs use it, each in
// its own section.  Closing a dialog with its close box counts as Cancel.
#include <QDialog>
#include <QMdiSubWindow>
#include <string>

#include "core/mystring.h"
#include "platform/qt/placement.h"

// The settings sections of the two kinds of record.
inline constexpr const char* kSelfSizingWindowSection = "SelfSizingWindow";
inline constexpr const char* kSelfSizingDialogSection = "SelfSizingDialog";

class TSelfSizingWindow {
 public:
  TSelfSizingWindow(QWidget& window, const char* key, bool restoreSize);
  virtual ~TSelfSizingWindow();
  TSelfSizingWindow(const TSelfSizingWindow&) = delete;
  TSelfSizingWindow& operator=(const TSelfSizingWindow&) = delete;

  // Replaces the key of the record (the caption is not touched).
  void SetWindowTextA(const char* key) { PlacementKey = key; }
  // Applies the stored placement; NoSavedPlacement tells whether it did.
  void ReadWndSizeFromINI();
  void SavePosition();
  // Stores the placement; the window may close.
  virtual bool CanClose();

  QWidget& Window() const { return fWindow; }

  TMyString PlacementKey;
  TMyString PlacementSection;
  bool NoSavedPlacement = true;
  bool RestoreSize;

 private:
  // The settings file's path, or empty after a message.
  std::string IniPath() const;
  QWidget& fWindow;
};

// Reads one number of a placement record at the cursor and moves past it:
// optional sign, decimal or "0x" hexadecimal, 32-bit wrap-around (so
// 4294967295 is -1); text that is no number reads as 0 and stays.
long GetValue(const char** cursor);

// The record text of a placement: "%u %u %u %u %u %u %u %u %u %u".
std::string FormatPlacement(const kv::TWindowPlacement& p);
// Reads a record.  Without restoreSize the right and bottom edges follow
// from the left and top edges and the given width and height.  False when
// the rectangle is invalid (a negative edge, or left beyond right, or top
// beyond bottom); the show state is read all the same.
bool ParsePlacement(const char* text, bool restoreSize, int width, int height, kv::TWindowPlacement& p);

// An MDI child with a placement record under its title, in the section
// "SelfSizingWindow".
class TSelfSizingMDIChild : public QMdiSubWindow, public TSelfSizingWindow {
 public:
  TSelfSizingMDIChild(const char* title, bool restoreSize);
  // Once the window is in its MDI area: the stored placement.
  virtual void PerformCreate();
  bool CanClose() override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
};

// The base of the program's dialogs: the close box is Cancel, through the
// one overridable CancelDialog.
class TCancelOnCloseDialog : public QDialog {
 public:
  explicit TCancelOnCloseDialog(QWidget* parent);
  // The close box.
  void EvCancelOnClose();
  // Ends the dialog with Cancel.
  virtual void CancelDialog();
  // Ends the dialog as this class's CancelDialog does, for overrides of
  // CancelDialog that finish with it.
  void CmCancel();

  // Escape and the Cancel button.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;
};

// A dialog that comes back where the user left it (its size stays its
// own), in the section "SelfSizingDialog"; OK, Cancel, Escape and the close
// box all store the position first.
class TSelfSizingDialog : public TCancelOnCloseDialog, public TSelfSizingWindow {
 public:
  TSelfSizingDialog(QWidget* parent, const char* key, bool restoreSize);
  virtual void SetupWindow();
  void CmOk();
  void CmCancel();
  void CancelDialog() override;

  void accept() override { CmOk(); }
  void reject() override { CmCancel(); }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
};
