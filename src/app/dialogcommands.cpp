// The commands that open the small diagram dialogs: zoom range, base time
// unit, the diagram's picture on the clipboard, and the block copy of
// waveforms.
#include "app/app.h"
#include "app/mainframe.h"
#include "app/parmframe.h"
#include "dialogs/parameter/parmwindow.h"
#include "dialogs/misc/dgmcmddlgs.h"
#include "dialogs/signal/blockcopydlg.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/timeruler.h"

void TTimingApp::CmZoomRange() { CreateZoomDialog(gMainWindow); }

void TTimingApp::CmBaseTimeChange() { CreateBaseTimeDialog(gMainWindow); }

void TTimingApp::CmCopyToClipboard() {
  // The parameter window with the focus copies its own table.
  if (TParmView* w = FocusedParmView()) w->CmCopyToClipboard();
  else CreateClipboardDialog(gMainWindow);
}

void TTimingApp::CmBlockCopyWaveforms() { CreateBlockCopyWaveformsDialog(); }

void InstallDiagramCommandDialogs() {
  QORTimeLine::BlockCopyHook() = [](QORTimeLine&) { CreateBlockCopyWaveformsDialog(); };
  TDgmWindow::ZoomRangeHook = [](QWidget* parent) { CreateZoomDialog(parent); };
}

void RemoveDiagramCommandDialogs() {
  QORTimeLine::BlockCopyHook() = nullptr;
  TDgmWindow::ZoomRangeHook = nullptr;
}
