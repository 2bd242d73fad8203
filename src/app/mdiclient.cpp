#include "app/mdiclient.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QResizeEvent>
#include <algorithm>

#include "app/app.h"
#include "app/docwindow.h"
#include "app/mainframe.h"

namespace {

// The geometry the program last gave a window that follows the area; a
// window whose geometry is no longer this was moved or sized by the user.
constexpr const char* kFittedGeometry = "kvFittedGeometry";

QRect PlaceInside(QRect place, const QRect& room) {
  place.setSize(place.size().boundedTo(room.size()));
  place.moveLeft(std::clamp(place.left(), room.left(), room.right() + 1 - place.width()));
  place.moveTop(std::clamp(place.top(), room.top(), room.bottom() + 1 - place.height()));
  return place;
}

bool FollowsTheArea(const QMdiSubWindow* w) {
  const QVariant fitted = w->property(kFittedGeometry);
  return fitted.isValid() && fitted.toRect() == w->geometry() && !w->isMaximized() && !w->isMinimized();
}

void MarkFitted(QMdiSubWindow* w) { w->setProperty(kFittedGeometry, w->geometry()); }

}  // namespace

TTimingMDIClient::TTimingMDIClient() {
  setObjectName("TTimingMDIClient");
  // Drops arrive at the scroll area's viewport, not at the area itself.
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

TTimingMDIClient::~TTimingMDIClient() = default;

void TTimingMDIClient::SetupWindow() {
  viewport()->setAcceptDrops(true);
  TDocumentWindow::WndReadAddWndSizeFromINI();
}

void TTimingMDIClient::AddChild(QMdiSubWindow* child) {
  addSubWindow(child);
  child->show();
}

void TTimingMDIClient::BringToFront(QMdiSubWindow* child) {
  if (!child || child->mdiArea() != this) return;
  if (child->isMinimized()) child->showNormal();
  else child->show();
  // A place stored on a larger screen, or one below a diagram that fills
  // the area, would show nothing: the window keeps its size as far as the
  // area holds it and moves just far enough to be seen whole.
  if (!child->isMaximized()) {
    const QRect room = viewport()->rect();
    if (!room.isEmpty() && !room.contains(child->geometry())) child->setGeometry(PlaceInside(child->geometry(), room));
  }
  setActiveSubWindow(child);
  child->raise();
}

void TTimingMDIClient::FitChild(QMdiSubWindow* child) {
  if (!child || child->mdiArea() != this || child->isMaximized() || child->isMinimized()) return;
  const QRect room = viewport()->rect();
  if (room.isEmpty()) return;
  if (!room.contains(child->geometry())) child->setGeometry(PlaceInside(child->geometry(), room));
  MarkFitted(child);
}

void TTimingMDIClient::TileChildren() {
  tileSubWindows();
  for (QMdiSubWindow* w : subWindowList())
    if (!w->isHidden() && !w->isMinimized() && !w->isMaximized()) MarkFitted(w);
}

bool TTimingMDIClient::viewportEvent(QEvent* e) {
  const bool handled = QMdiArea::viewportEvent(e);
  if (e->type() != QEvent::Resize) return handled;
  const QRect was(QPoint(0, 0), static_cast<QResizeEvent*>(e)->oldSize());
  const QRect room = viewport()->rect();
  if (room.isEmpty()) return handled;
  for (QMdiSubWindow* w : subWindowList()) {
    if (!FollowsTheArea(w)) continue;
    w->setGeometry(w->geometry() == was ? room : PlaceInside(w->geometry(), room));
    MarkFitted(w);
  }
  return handled;
}

void TTimingMDIClient::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TTimingMDIClient::dropEvent(QDropEvent* e) {
  // The client opens nothing itself: the frame's handling decides.
  if (gMainWindow) gMainWindow->EvDropFiles(e->mimeData());
  e->acceptProposedAction();
}

bool TTimingMDIClient::event(QEvent* e) {
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) {
    EvSysColorChange();
  }
  return QMdiArea::event(e);
}
