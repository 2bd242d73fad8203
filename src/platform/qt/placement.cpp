#include "platform/qt/placement.h"

#include <QRect>
#include <QVariant>
#include <QWidget>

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
