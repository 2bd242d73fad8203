// The script dialog from the Export menu, and the scripts it puts there.
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/app.h"
#include "app/controls/waitcursor.h"
#include "app/keptdiagram.h"
#include "app/mainframe.h"
#include "app/menuscript.h"
#include "dialogs/misc/scriptdlg.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "script/perlhost.h"
#include "view/ui/dgmwindow.h"

namespace {
bool HasDiagram() { return GetTimingDiagramManager() && GetTimingDocument(); }
}  // namespace

void RunUserScript(const char* script) {
  // A script that only reads (a report, a count) has nothing to undo, and
  // a diagram too large for the undo buffer is not offered as a step.
  auto before = std::make_unique<TKeptDiagram>();
  const bool dirtyBefore = HasDiagram() && TimingDocIsDirty();
  {
    // A script may walk millions of events; the program is busy until it
    // ends or the user stops it.
    const kv::TWaitCursor wait;
    ExecutePerlScript(script);
  }
  if (HasDiagram()) {
    const bool changed = !before->Same();
    if (changed && PerlScriptWasStopped()) {
      // A stopped script leaves the diagram as it was before it.
      before->Restore();
      GetUndoHost().UnkinkAndRepaint();
      TimingDocSetDirtyFlag(dirtyBefore);
    } else if (changed) {
      TimingDocSaveAction("Execute Script");
      // Also when the diagram was too large for an undo step.
      if (HasDiagram()) TimingDocSetDirtyFlag(true);
    }
  }
  // The diagram's texts of a big diagram are large: the memory goes back.
  before.reset();
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void ExecuteMenuScript(int index) {
  TOptions* o = GetOptions();
  if (o && o->DynamicScripts) o->DynamicScripts->Execute(index);
}

void TTimingApp::CmAddScript() {
  QWidget* parent = GetTimingDiagramManager() && GetTimingDocument() && GetDgmView()
                        ? static_cast<QWidget*>(GetDgmView())
                        : static_cast<QWidget*>(gMainWindow);
  ExecuteScriptDialog(parent, gMainWindow ? gMainWindow->ScriptMenu() : nullptr);
}

void TTimingApp::CeAddScript(TCommandEnabler& ce) { ce.Enable(true); }
