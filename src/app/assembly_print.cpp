#include "app/assembly_print.h"

#include <QFileInfo>
#include <string>

#include "app/app.h"
#include "app/harbor.h"
#include "dialogs/parameter/parmgrid.h"
#include "platform/gdi.h"
#include "print/printer.h"
#include "view/drawwnd.h"
#include "view/ui/dgmwindow.h"

namespace {

// The diagram's file as a canonical path; a diagram never saved has its
// name only.
std::string DiagramPath() {
  TDgmView* view = GetDgmView();
  if (!view) return std::string();
  const QString name = QString::fromStdString(view->GetTimFile());
  if (name.isEmpty()) return std::string();
  const QFileInfo info(name);
  const QString canonical = info.canonicalFilePath();
  return (canonical.isEmpty() ? info.absoluteFilePath() : canonical).toStdString();
}

// The pixels per inch the drawing measures its texts in.
TSize ScreenPixelsPerInch() {
  std::unique_ptr<TGdiDC> screen = CreateScreenDC();
  if (!screen) return TSize(96, 96);
  return TSize(screen->GetDeviceCaps(LOGPIXELSX), screen->GetDeviceCaps(LOGPIXELSY));
}

void EnableWindows(bool enable) {
  if (TDgmView* view = GetDgmView()) view->setEnabled(enable);
}

void SetScrollPositions(double gridV, double drawH, double drawV) {
  if (TGridWnd* grid = GetGridWnd()) grid->ScrollTo(static_cast<int>(gridV));
  TDgmView* view = GetDgmView();
  if (view && view->DrawWnd) view->DrawWnd->Core().SetScrollPosition(drawH, drawV);
}

void ZoomStartEnd(double from, double to) {
  TDgmView* view = GetDgmView();
  // Showing a view is no edit: it leaves no undo step.
  if (view && view->DrawWnd) view->DrawWnd->Core().ZoomStartEnd(from, to, false);
}

void RedrawDiagram() {
  if (TDgmView* view = GetDgmView()) view->RedrawDgm();
}

}  // namespace

void InstallPrintHosts() {
  TPrinterHost& host = gPrinterHost();
  host.DiagramPath = DiagramPath;
  host.ScreenPixelsPerInch = ScreenPixelsPerInch;
  host.EnableWindows = EnableWindows;
  host.SetScrollPositions = SetScrollPositions;
  host.ZoomStartEnd = ZoomStartEnd;
  host.RedrawDiagram = RedrawDiagram;
  host.RefreshViewBox = [] { ::RefreshViewBox(); };
  host.AppName = [] { return std::string(GetAppName()); };
}
