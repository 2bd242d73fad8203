/*
 * Carries a window's placement to and from the settings file as one line of numbers, and fits this
 * into the life of MDI children and dialogs. FormatPlacement and ParsePlacement, with GetValue,
 * translate the record; SavePosition and ReadWndSizeFromINI move it through gPropCache under
 * PlacementSection and PlacementKey. An MDI child saves when it is asked to close, a dialog on OK
 * and on Cancel. The dialog classes call one another by qualified name in several places, because
 * virtual calls there would recurse without end.
 */
#include "app/controls/selfsizing.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "options/propcache.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"

long GetValue(const char** cursor) {
  const char* p = *cursor;
  // At the end of the text the cursor stays put, so the numbers a short record lacks read as 0.
  if (!p || !*p) return 0;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  std::uint32_t value = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    while (std::isxdigit(static_cast<unsigned char>(*p))) {
      // A letter counts from 10: "F" becomes 'f' - 'a' + 10 = 15.
      int d = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : std::tolower(*p) - 'a' + 10;
      value = value * 16u + static_cast<std::uint32_t>(d);
      ++p;
    }
  } else {
    const char* start = p;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
      value = value * 10u + static_cast<std::uint32_t>(*p - '0');
      ++p;
    }
    // Not a number: nothing is consumed, not even the blanks or the sign.
    if (p == start) return 0;
  }
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  *cursor = p;
  // The cast brings back negative coordinates that were stored unsigned: 4294967288 reads as -8.
  long v = static_cast<std::int32_t>(value);
  return negative ? -v : v;
}

std::string FormatPlacement(const kv::TWindowPlacement& p) {
  // Ten numbers of up to ten digits, nine blanks and the terminator take 110 bytes, which also
  // fits the 120-byte buffer of ReadWndSizeFromINI.
  char text[128];
  std::snprintf(text, sizeof text, "%u %u %u %u %u %u %u %u %u %u", p.flags, p.showCmd,
                static_cast<std::uint32_t>(p.minX), static_cast<std::uint32_t>(p.minY),
                static_cast<std::uint32_t>(p.maxX), static_cast<std::uint32_t>(p.maxY),
                static_cast<std::uint32_t>(p.left), static_cast<std::uint32_t>(p.top),
                static_cast<std::uint32_t>(p.right), static_cast<std::uint32_t>(p.bottom));
  return text;
}

bool ParsePlacement(const char* text, bool restoreSize, int width, int height, kv::TWindowPlacement& p) {
  const char* c = text;
  // Each call moves c on by one number, so the assignments below must stay in the order in which
  // FormatPlacement writes the fields.
  auto next = [&c] { return static_cast<std::int32_t>(GetValue(&c)); };
  p.flags = static_cast<std::uint32_t>(next()) & 0xFFFFu;
  p.showCmd = static_cast<std::uint32_t>(next()) & 0xFFFFu;
  p.minX = next();
  p.minY = next();
  p.maxX = next();
  p.maxY = next();
  p.left = next();
  p.top = next();
  if (restoreSize) {
    p.right = next();
    p.bottom = next();
  } else {
    // The stored edges are left unread: left 100 with a current width of 640 gives right 740.
    p.right = p.left + width;
    p.bottom = p.top + height;
  }
  if (p.minX < 0) p.minX = 0;
  if (p.minY < 0) p.minY = 0;
  return p.left >= 0 && p.top >= 0 && p.right >= 0 && p.bottom >= 0 && p.left <= p.right && p.top <= p.bottom;
}

TSelfSizingWindow::TSelfSizingWindow(QWidget& window, const char* key, bool restoreSize)
    : PlacementKey(key), PlacementSection(kSelfSizingWindowSection), RestoreSize(restoreSize), fWindow(window) {}

TSelfSizingWindow::~TSelfSizingWindow() = default;

// Both callers take the empty path as the sign to do nothing. Directory and file name are joined
// as they are, with no separator added.
std::string TSelfSizingWindow::IniPath() const {
  std::string dir = kv::SettingsDir();
  if (dir.empty()) {
    kv::MessageBox("Cannot locate Windows Directory.", "GetWindowsDirectory", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return "";
  }
  if (dir.size() > 1024) {
    kv::MessageBox("Windows directory path is too long for buffer!", "GetWindowsDirectory",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return "";
  }
  return dir + GetINIFileName();
}

void TSelfSizingWindow::ReadWndSizeFromINI() {
  std::string path = IniPath();
  if (path.empty() || !gPropCache) return;
  char value[120];
  // "*" is the default for a missing record; a stored record begins with a digit, so the first
  // character tells the two apart.
  gPropCache->GetPrivateProfileStringA(PlacementSection, PlacementKey, "*", value, sizeof value, path.c_str());
  if (value[0] == '*') {
    NoSavedPlacement = true;
    return;
  }
  QRect current = fWindow.geometry();
  kv::TWindowPlacement p;
  bool valid = ParsePlacement(value, RestoreSize, current.width(), current.height(), p);
  NoSavedPlacement = !valid;
  if (valid) kv::SetWindowPlacement(fWindow, p);
  // Runs for an invalid rectangle too: the window then keeps its present place but still takes the
  // stored show state.
  kv::ShowWindowState(fWindow, p.showCmd);
}

void TSelfSizingWindow::SavePosition() {
  std::string path = IniPath();
  if (path.empty() || !gPropCache) return;
  std::string text = FormatPlacement(kv::GetWindowPlacement(fWindow));
  gPropCache->WritePrivateProfileStringA(PlacementSection, PlacementKey, text.c_str(), path.c_str());
}

bool TSelfSizingWindow::CanClose() {
  SavePosition();
  return true;
}

// --- MDI child ----------------------------------------------------------------

TSelfSizingMDIChild::TSelfSizingMDIChild(const char* title, bool restoreSize)
    : TSelfSizingWindow(*this, title, restoreSize) {
  setWindowTitle(QString::fromUtf8(title));
  // Closing the window does not delete the object; whoever holds it can go on using it.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void TSelfSizingMDIChild::PerformCreate() { ReadWndSizeFromINI(); }

bool TSelfSizingMDIChild::CanClose() { return TSelfSizingWindow::CanClose(); }

// CanClose is virtual and saves the position before the base class closes the window. An override
// that answers false keeps the window open.
void TSelfSizingMDIChild::closeEvent(QCloseEvent* e) {
  if (CanClose())
    QMdiSubWindow::closeEvent(e);
  else
    e->ignore();
}

void TSelfSizingMDIChild::moveEvent(QMoveEvent* e) {
  QMdiSubWindow::moveEvent(e);
  kv::RememberNormalGeometry(*this);
}

void TSelfSizingMDIChild::resizeEvent(QResizeEvent* e) {
  QMdiSubWindow::resizeEvent(e);
  kv::RememberNormalGeometry(*this);
}

// --- Dialogs ------------------------------------------------------------------

TCancelOnCloseDialog::TCancelOnCloseDialog(QWidget* parent) : QDialog(parent) {}

void TCancelOnCloseDialog::EvCancelOnClose() { CancelDialog(); }

// Calls the QDialog version directly. The virtual reject of TSelfSizingDialog leads back to
// CancelDialog and would never return.
void TCancelOnCloseDialog::CancelDialog() { QDialog::reject(); }

// The qualified name bypasses overrides: TSelfSizingDialog::CancelDialog finishes with this method
// and would otherwise be called again from here.
void TCancelOnCloseDialog::CmCancel() { TCancelOnCloseDialog::CancelDialog(); }

void TCancelOnCloseDialog::reject() { QDialog::reject(); }

void TCancelOnCloseDialog::closeEvent(QCloseEvent* e) {
  // A dialog already hidden has nothing left to cancel, so CancelDialog does not run.
  if (!isVisible()) {
    e->accept();
    return;
  }
  EvCancelOnClose();
  // A CancelDialog that keeps the dialog open (a derived dialog's check)
  // keeps it open against the close box too.
  if (isVisible())
    e->ignore();
  else
    e->accept();
}

TSelfSizingDialog::TSelfSizingDialog(QWidget* parent, const char* key, bool restoreSize)
    : TCancelOnCloseDialog(parent), TSelfSizingWindow(*this, key, restoreSize) {
  // The TSelfSizingWindow constructor has set the section for windows; this must replace it before
  // the first read or save.
  PlacementSection = kSelfSizingDialogSection;
}

void TSelfSizingDialog::SetupWindow() {
  // A dialog's size is its own: only the position comes back.
  RestoreSize = false;
  ReadWndSizeFromINI();
  // A position kept from another screen, or from a dialog stored before it
  // was ever shown, would put the dialog, or its title bar, off the screen:
  // once the dialog is up and its layout has given it its size.
  QTimer::singleShot(0, this, [this] {
    // The dialog may have been closed before the timer fires. With this as the context object, a
    // destroyed dialog gets no call at all.
    if (isVisible()) kv::KeepOnScreen(*this);
  });
}

void TSelfSizingDialog::showEvent(QShowEvent* e) {
  TCancelOnCloseDialog::showEvent(e);
  // Spontaneous show events come from the window system, for instance when a minimized window
  // returns; they must not move the dialog back to its stored place.
  if (!e->spontaneous()) SetupWindow();
}

void TSelfSizingDialog::resizeEvent(QResizeEvent* e) {
  TCancelOnCloseDialog::resizeEvent(e);
  // A dialog that its layout grows after it came up stays on the screen; a
  // size the user drags is the user's.
  if (isVisible() && !e->spontaneous()) kv::KeepOnScreen(*this);
}

void TSelfSizingDialog::CmOk() {
  SavePosition();
  // The qualified call avoids a loop, since the accept of this class is CmOk itself.
  QDialog::accept();
}

void TSelfSizingDialog::CmCancel() { TSelfSizingDialog::CancelDialog(); }

// Close box and Escape meet here, the first through EvCancelOnClose, the second through reject and
// CmCancel. The position is saved while the dialog is still up, then the base class ends it.
void TSelfSizingDialog::CancelDialog() {
  SavePosition();
  TCancelOnCloseDialog::CmCancel();
}
