// The script dialog from the Export menu.
#include "app/app.h"
#include "app/mainframe.h"
#include "dialogs/misc/scriptdlg.h"
#include "document/diagrammanager.h"
#include "view/ui/dgmwindow.h"

void TTimingApp::CmAddScript() {
  QWidget* parent = GetTimingDiagramManager() && GetTimingDocument() && GetDgmView()
                        ? static_cast<QWidget*>(GetDgmView())
                        : static_cast<QWidget*>(gMainWindow);
  ExecuteScriptDialog(parent, gMainWindow ? gMainWindow->ScriptMenu() : nullptr);
}

void TTimingApp::CeAddScript(TCommandEnabler& ce) { ce.Enable(true); }
