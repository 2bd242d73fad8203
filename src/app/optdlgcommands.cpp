// The application's handlers that open the option and utility dialogs: each
// runs one dialog, which stores what the user confirmed; the handler only
// does what the dialog's own library cannot reach (the tool bars).
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdlib>

#include "app/app.h"
#include "app/harbor.h"
#include "app/mainframe.h"
#include "dialogs/misc/drawoptdlg.h"
#include "dialogs/misc/optiondlgs.h"
#include "dialogs/misc/propdlg.h"
#include "editor/ui/sourcelist.h"
#include "graphics/fontobj.h"
#include "io/ui/filterfiledlg.h"
#include "simulator/backend.h"
#include "simulator/ui/simoptionsdlg.h"
#include "view/ui/dgmwindow.h"

namespace {
QWidget* MainWindow() {
  if (TDgmView* v = GetDgmView()) return v->window();
  return nullptr;
}
}  // namespace

void TTimingApp::CmDesignOptionsDialog() { CreateDesignOptionsDialog(); }

void TTimingApp::CmDrawingOptionsDialog() {
  // The dialog edits the active diagram's style.
  if (GetDgmView()) CreateDrawingOptionsDlg();
}

void TTimingApp::CmOptGridEdgeText() { CreateGridDlg(); }

void TTimingApp::CmSetFilterFileDlg() { ExecuteFilterFileDialog(gMainWindow); }

void TTimingApp::CmExternalProgramSettingsDlg() {
  // The simulator buttons of the tool bars follow the integration switch.
  if (CreateExternalProgramSettingsDlg(MainWindow())) HarborSetEnablesBasedOnRunState(GetSimulator()->GetRunState());
}

void TTimingApp::CmEditorPrefs() {
  // What the dialog changes reaches the open source editors at once.
  TEditorWindowsHook& editors = EditorWindowsHook();
  editors.SetBackgrounds = [](COLORREF colour) { gActiveEditList->SetBackgrounds(colour); };
  editors.SetDefaultFont = [](const THighFontObject& font) {
    const LOGFONT& lf = font.GetLogFont();
    if (!lf.lfFaceName[0]) return;
    // The logical height at the screen's resolution, as the editors take it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = std::max(1, screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96);
    gActiveEditList->SetDefaultFont(lf.lfFaceName, std::abs(lf.lfHeight * 72 / dpi));
  };
  editors.RefreshAll = [] { gActiveEditList->RefreshAll(); };
  CreateEditOptionsDialog(MainWindow());
}

void TTimingApp::CmObjPropertiesOptDialog() {
  TDgmView* v = GetDgmView();
  ExecutePropDialog(v ? static_cast<QWidget*>(v) : MainWindow(), -1, nullptr);
}

void TTimingApp::CmMacroList() { CreateMacroDialog(); }

// The diagram simulation's defaults, not a project's: no property list.
void TTimingApp::CmSimulationOptionsDialog() {
  TDgmView* v = GetDgmView();
  CreateSimOptionsDlg(v ? static_cast<QWidget*>(v) : MainWindow(), nullptr);
}
