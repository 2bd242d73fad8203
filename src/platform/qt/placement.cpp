#include "platform/qt/placement.h"

#include <QApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace kv {
namespace {
const char* kNormalGeometry = "kvNormalGeometry";

QRect NormalRect(const QWidget& w) {
  bool special = w.isMinimized() || w.isMaximized();
  if (w.isWindow()) return special ? w.normalGeometry() : w.geometry();
  if (special) {
    QVariant v = w.property(kNormalGeometry);
    if (v.isValid()) return v.toRect();
  }
  return w.geometry();
}
}  // namespace

void RememberNormalGeometry(QWidget& w) {
  if (!w.isMinimized() && !w.isMaximized()) w.setProperty(kNormalGeometry, w.geometry());
}

TWindowPlacement GetWindowPlacement(const QWidget& w) {
  TWindowPlacement p;
  if (w.isMinimized())
    p.showCmd = SW_SHOWMINIMIZED;
  else if (w.isMaximized())
    p.showCmd = SW_SHOWMAXIMIZED;
  else if (!w.isVisible())
    p.showCmd = SW_HIDE;
  QRect r = NormalRect(w);
  p.left = r.left();
  p.top = r.top();
  // Right and bottom are exclusive edges, as the settings file has always had them.
  p.right = r.left() + r.width();
  p.bottom = r.top() + r.height();
  return p;
}

void SetWindowPlacement(QWidget& w, const TWindowPlacement& p) {
  QRect r(p.left, p.top, p.right - p.left, p.bottom - p.top);
  if (w.isMinimized() || w.isMaximized()) w.showNormal();
  w.setGeometry(r);
  w.setProperty(kNormalGeometry, r);
}

namespace {

// The window a dialog belongs to: its parent's window, else the active one.
const QWidget* AnchorOf(const QWidget& w, const QWidget* anchor) {
  if (!anchor) anchor = w.parentWidget();
  if (!anchor) anchor = QApplication::activeWindow();
  if (anchor) anchor = anchor->window();
  return anchor == &w ? nullptr : anchor;
}

// The room the window manager's frame takes above the window, and at each
// side: the window's own where it is known, else that of the window it
// belongs to (a window not yet mapped has no frame yet).
QMargins FrameMargins(const QWidget& w, const QWidget* anchor) {
  const auto margins = [](const QWidget& x) {
    const QRect f = x.frameGeometry(), g = x.geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  };
  QMargins m = margins(w);
  if (m.top() <= 0 && anchor) m = margins(*anchor);
  if (m.top() <= 0) m.setTop(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
  return m;
}

}  // namespace

void KeepOnScreen(QWidget& w, const QWidget* anchor) {
  if (!w.isWindow()) return;
  anchor = AnchorOf(w, anchor);
  QScreen* screen = anchor ? anchor->screen() : w.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QMargins m = FrameMargins(w, anchor);
  QRect g = w.geometry();
  // The layout may still grow a window that has not been shown yet.
  g.setSize(g.size().expandedTo(w.minimumSizeHint()));
  // A window larger than the screen keeps its title bar and left edge on
  // it, and is moved no further than that.
  const auto fit = [](int at, int low, int high, int centre) {
    return high >= low ? std::clamp(at, low, high) : std::max(low, std::min(at, centre));
  };
  const int left = fit(g.left(), room.left() + m.left(), room.right() - m.right() - g.width() + 1, room.center().x());
  const int top = fit(g.top(), room.top() + m.top(), room.bottom() - m.bottom() - g.height() + 1, room.center().y());
  // move() places the frame, geometry() is the inside of it.
  const QPoint by(left - w.geometry().left(), top - w.geometry().top());
  if (!by.isNull()) w.move(w.pos() + by);
}

void PlaceBeside(QWidget& w, const QWidget* anchor) {
  if (!w.isWindow()) return;
  anchor = AnchorOf(w, anchor);
  if (!w.testAttribute(Qt::WA_Resized)) w.adjustSize();
  if (anchor) {
    QRect g = w.geometry();
    g.moveCenter(anchor->geometry().center());
    w.setGeometry(g);
  }
  KeepOnScreen(w, anchor);
}

void ShowWindowState(QWidget& w, unsigned showCmd) {
  switch (showCmd) {
    case SW_SHOWMINIMIZED:
    case 6:  // minimize
    case 7:  // minimized, not active
      w.showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      w.showMaximized();
      break;
    case SW_HIDE:
      break;
    default:
      w.showNormal();
      break;
  }
}

}  // namespace kv
