#include "app/mdiclient.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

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
