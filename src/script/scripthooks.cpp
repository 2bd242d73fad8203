#include "script/scripthooks.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/prop.h"
#include "document/diagrammanager.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "options/options.h"
#include "core/sfilename.h"
#include "platform/msgbox.h"
#include "project/simproject.h"
#include "script/perlhost.h"
#include "simulator/backend.h"
#include "simulator/verilogsim.h"

namespace {

IScriptHookHost gDefaultHost;
IScriptHookHost* gHost = &gDefaultHost;

// A selection list made for a script, and the document whose objects it
// holds.  The lists live to the end of the run (the cursors the scripts
// hold point into them); they never own the objects.
struct TSelection {
  const void* source;  // the diagram's list the selection was made from
  std::unique_ptr<TAttachableList> attachables;
  std::unique_ptr<TParmList> parms;
};
std::vector<TSelection>& Selections() {
  static std::vector<TSelection> selections;
  return selections;
}

TDocumentFlushHook gPreviousFlushHook = nullptr;
bool gFlushHookInstalled = false;

// The diagram lets go of its objects: every list made over it lets go too.
void OnDocumentFlush(TTimingDiagramDocument& doc) {
  for (TSelection& s : Selections()) {
    if (s.source != &doc.Parms && s.source != &doc.AttachableList) continue;
    if (s.attachables) s.attachables->flush();
    if (s.parms) s.parms->flush();
  }
  if (gPreviousFlushHook) gPreviousFlushHook(doc);
}

void WatchFlushes() {
  if (gFlushHookInstalled) return;
  gPreviousFlushHook = SetDocumentFlushHook(OnDocumentFlush);
  gFlushHookInstalled = true;
}

template <class Test>
TParmIterator* SelectParms(Test test) {
  WatchFlushes();
  TParmList* source = GetParms();
  Selections().push_back({source, nullptr, std::make_unique<TParmList>(false)});
  TParmList* selection = Selections().back().parms.get();
  auto* cursor = new TParmIterator(selection);
  if (source) {
    for (DListIterator<TParm*> i(source); i.NotAtTail();) {
      TParm* p = i.PostInc();
      if (p && test(p)) selection->addAtTail(p);
    }
  }
  cursor->setPos(0);
  return cursor;
}

void RunHookScript(const char* name) {
  // A failing or missing script is reported in the Perl log by the host;
  // the palette is refreshed whatever came of it.
  ExecutePerlScript(name);
  gHost->UpdateMacroPalette();
}

}  // namespace

int IScriptHookHost::SaveSessionCheck() { return kv::IDYES; }

TSimulationProject* IScriptHookHost::CurrentProject(bool create) {
  (void)create;
  return GetSimulationProject();
}

IScriptHookHost& GetScriptHookHost() { return *gHost; }

IScriptHookHost* SetScriptHookHost(IScriptHookHost* host) {
  IScriptHookHost* previous = gHost == &gDefaultHost ? nullptr : gHost;
  gHost = host ? host : &gDefaultHost;
  return previous;
}

TProjectFileIter* GetProjectFileListIter() {
  TSimulationProject* project = gHost->CurrentProject(true);
  if (!project) {
    // No project and none could be made: a cursor at the end of an empty
    // list of its own.
    static TProjectFileList none;
    return new TProjectFileIter(none);
  }
  return new TProjectFileIter(project->GetFileList());
}

TAttachableIterator* GetMarkerListIter() {
  WatchFlushes();
  TAttachableList* source = GetAttachableList();
  Selections().push_back({source, std::make_unique<TAttachableList>(), nullptr});
  TAttachableList* selection = Selections().back().attachables.get();
  auto* cursor = new TAttachableIterator(*selection);
  if (source) {
    for (DListIterator<TAttachable*> i(source); i.NotAtTail();) {
      TAttachable* a = i.PostInc();
      if (a && a->IsMarker()) selection->addAtTail(a);
    }
  }
  cursor->setPos(0);
  return cursor;
}

TParmIterator* GetSampleListIter() {
  return SelectParms([](TParm* p) { return p->IsSample(); });
}

TParmIterator* GetTimeConstraintListIter() {
  return SelectParms([](TParm* p) { return p->GetParmType() == 2 || p->GetParmType() == 3; });
}

TParmIterator* GetDelayListIter() {
  return SelectParms([](TParm* p) { return p->IsDelay() || p->IsSampleDelay(); });
}

TMyStringIter* GetRegisterSignalIter() {
  TTimingDiagramDocument* doc = GetTimingDocument();
  if (!doc) {
    static DList<TMyString*> none;
    return new TMyStringIter(none);
  }
  return new TMyStringIter(doc->RegisterSignalDeclarations);
}

const char* GetTimFileTemplate() {
  static std::string path;
  TSimulationProject* project = GetSimulationProject();
  const char* file = project ? project->GetTemplateFile() : nullptr;
  path = file ? file : "";
  return path.c_str();
}

void ProcessTimFile() { RunHookScript("processtim.pl"); }

void ProcessTimFile(TSFileName* file) {
  // Opening another diagram in the window would drop unsaved changes that
  // the user just chose to keep with Cancel: then neither is the window's
  // diagram replaced nor is the script run on the wrong one.
  const int answer = gHost->SaveSessionCheck();
  if (answer == kv::IDCANCEL) {
    gHost->UpdateMacroPalette();
    return;
  }
  if (file && gHost->ActiveDiagramFileName() != file) gHost->OpenDiagram(file->GetCanonical());
  RunHookScript("processtim.pl");
}

void ProcessProjectFile() {
  if (!IsSimIndependently()) {
    TPropList* props = GetAppPropList();
    const char* old = props ? props->GetValueOrDefault("SimulateWhat") : "";
    const std::string saved = old ? old : "";
    if (props) props->AddNoDup("SimulateWhat", "Simulate Project");
    ExecutePerlScript("processproject.pl");
    if (props) props->AddNoDup("SimulateWhat", saved.c_str());
    gHost->UpdateMacroPalette();
    return;
  }
  RunHookScript("processproject.pl");
}

void RebuildProjectFile() { RunHookScript("rebuildproject.pl"); }
