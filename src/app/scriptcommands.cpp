// The script dialog from the Export menu, and the scripts it puts there.
#include <sstream>

#include "app/app.h"
#include "app/controls/waitcursor.h"
#include "app/mainframe.h"
#include "app/menuscript.h"
#include "dialogs/misc/scriptdlg.h"
#include "document/diagrammanager.h"
#include "document/writer.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "view/ui/dgmwindow.h"

namespace {
// The active diagram as its file would hold it ("" without one).
std::string DiagramText() {
  if (!GetTimingDiagramManager() || !GetTimingDocument()) return {};
  std::ostringstream text;
  SaveDiagramToStream(text, kFileTiming, true);
  return text.str();
}
}  // namespace

void ExecuteMenuScript(int index) {
  TOptions* o = GetOptions();
  if (!o || !o->DynamicScripts) return;
  // A script that only reads (a report, a count) has nothing to undo, and
  // a diagram too large for the undo buffer is not offered as a step.
  const std::string before = DiagramText();
  {
    // A script may walk millions of events; the program is busy until it ends.
    const kv::TWaitCursor wait;
    o->DynamicScripts->Execute(index);
  }
  if (GetTimingDiagramManager() && GetTimingDocument() && DiagramText() != before)
    TimingDocSaveAction("Execute Script");
}

void TTimingApp::CmAddScript() {
  QWidget* parent = GetTimingDiagramManager() && GetTimingDocument() && GetDgmView()
                        ? static_cast<QWidget*>(GetDgmView())
                        : static_cast<QWidget*>(gMainWindow);
  ExecuteScriptDialog(parent, gMainWindow ? gMainWindow->ScriptMenu() : nullptr);
}

void TTimingApp::CeAddScript(TCommandEnabler& ce) { ce.Enable(true); }
