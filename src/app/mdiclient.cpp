#include "app/mdiclient.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <algorithm>

#include "app/app.h"
#include "app/docwindow.h"
#include "app/mainframe.h"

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
    QRect place = child->geometry();
    if (!room.isEmpty() && !room.contains(place)) {
      place.setSize(place.size().boundedTo(room.size()));
      place.moveLeft(std::clamp(place.left(), room.left(), room.right() + 1 - place.width()));
      place.moveTop(std::clamp(place.top(), room.top(), room.bottom() + 1 - place.height()));
      child->setGeometry(place);
    }
  }
  setActiveSubWindow(child);
  child->raise();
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
