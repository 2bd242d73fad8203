#include "project/ui/projmenus.h"

#include <strings.h>

#include <QCursor>
#include <QMenu>
#include <filesystem>

#include "platform/msgbox.h"
#include "platform/qt/sfttree.h"
#include "project/instantiate.h"
#include "project/simproject.h"
#include "project/ui/projuihooks.h"
#include "project/ui/projwnd.h"

namespace {
TProjectContextMenu::TResponder& Responder() {
  static TProjectContextMenu::TResponder r;
  return r;
}
void SaveAction(const char* label) {
  if (ProjectUiHooks().timingDocSaveAction) ProjectUiHooks().timingDocSaveAction(label);
}
void Call(const std::function<void()>& f) {
  if (f) f();
}
using TConnList = TCastTreeList<TTreeConnectionInst*, ITreeScope*>;
using TCompList = TCastTreeList<TTreeComponentInst*, ITreeScope*>;

TInstComponent Describe(TTreeComponentInst* c) {
  TInstComponent d;
  d.name = c->GetName();
  TConnList* ports = c->GetPorts();
  for (auto* e = ports->head.next; e != &ports->tail; e = e->next) {
    TTreeConnectionInst* p = ports->At(e);
    TInstPort port;
    port.name = p->GetName();
    port.msb = p->GetIntMsb();
    port.lsb = p->GetIntLsb();
    port.type = p->GetType() ? p->GetType()->GetName() : "";
    d.ports.push_back(port);
  }
  return d;
}

void Insert(const std::vector<std::string>& lines) {
  if (!ProjectUiHooks().insertAtCurrent) return;
  for (const std::string& l : lines) ProjectUiHooks().insertAtCurrent(l);
}

const char* Language() {
  TSimulationProject* p = GetCurrentSimulationProject();
  return p ? p->GetSimulationLanguage() : "vhdl";
}
}  // namespace

TProjectContextMenu::TResponder TProjectContextMenu::SetResponder(TResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

TProjectContextMenu::TProjectContextMenu() = default;

TProjectWindow* TProjectContextMenu::Window() const {
  TProjectView* view = GetCurrentProjectView(true);
  return view ? view->GetWindow() : nullptr;
}

void TProjectContextMenu::AddString(const char* text, bool grey) { fEntries.push_back({text ? text : "", grey}); }

void TProjectContextMenu::BuildContextMenu(bool, bool) {
  for (const char* text : {"", "Add HDL File(s)...", "Add Timing Diagram(s)...", "Expand Item",
                           "Copy Harrowquill Template File...", "", "New Project", "Open Project...",
                           "Save Project", "Save Project As..."})
    AddBaseString(text);
}

void TProjectContextMenu::HandleSelection(int index, bool) {
  TProjectUiHooks& hooks = ProjectUiHooks();
  switch (index) {
    case 1:
      if (TProjectWindow* w = Window()) w->AddFilesWithUpdate(0);
      break;
    case 2:
      if (TProjectWindow* w = Window()) w->AddFilesWithUpdate(6);
      break;
    case 3:
      if (TProjectWindow* w = Window()) w->ExpandItemWithUpdate();
      break;
    case 4: Call(hooks.templateDialog); break;
    case 6: Call(hooks.projectNew); break;
    case 7: Call(hooks.projectOpen); break;
    case 8: Call(hooks.projectSave); break;
    case 9: Call(hooks.projectSaveAs); break;
    default: break;
  }
}

int TProjectContextMenu::Execute(bool watchable, bool grey) {
  BuildContextMenu(watchable, grey);
  int choice = -1;
  if (Responder()) {
    choice = Responder()(fEntries);
  } else {
    QMenu menu(Window());
    std::vector<QAction*> actions;
    for (const Entry& e : fEntries) {
      QAction* a = e.text.empty() ? menu.addSeparator() : menu.addAction(QString::fromUtf8(e.text.c_str()));
      a->setEnabled(!e.grey);
      actions.push_back(a);
    }
    QAction* chosen = menu.exec(QCursor::pos());
    for (std::size_t i = 0; i < actions.size(); ++i)
      if (actions[i] == chosen) choice = static_cast<int>(i);
  }
  if (choice >= 0 && choice < static_cast<int>(fEntries.size()) && !fEntries[static_cast<std::size_t>(choice)].grey)
    HandleSelection(choice, watchable);
  return choice;
}

// --- files

std::string TFileItemContextMenu::ModelFileOf() const {
  TSimulationProject* p = GetCurrentSimulationProject();
  std::string language = p ? p->GetSimulationLanguage() : "";
  std::string ext = strcasecmp(language.c_str(), "verilog") == 0 ? ".v"
                    : strcasecmp(language.c_str(), "vhdl") == 0  ? ".vhd"
                    : strcasecmp(language.c_str(), "vera") == 0  ? ".vr"
                                                                 : "";
  std::string dir = p ? p->GetProjectFileName()->GetPathOnly() : "";
  return dir + fFile->GetFileName()->GetNameOnly() + ext;
}

void TFileItemContextMenu::BuildContextMenu(bool watchable, bool grey) {
  AddString("Compile Selected File", false);
  AddString("Remove File", false);
  AddString("Toggle Library Setting", false);
  AddString("Move to Top", false);
  TSFileName* f = fFile ? fFile->GetFileName() : nullptr;
  std::string ext = f ? f->GetExtOnly() : "";
  fDiagram = f && IsDiagramFile(f->Canonical());
  if (fDiagram) AddString(("Open " + ModelFileOf()).c_str(), false);
  else if (strcasecmp(ext.c_str(), ".v") == 0 || strcasecmp(ext.c_str(), ".vhd") == 0)
    AddString("Generate Test Bench...", false);
  TProjectContextMenu::BuildContextMenu(watchable, grey);
}

void TFileItemContextMenu::MoveToTop() {
  TProjectWindow* w = Window();
  if (!w || !fFile) return;
  TSimulationProject* p = w->GetProject();
  TSFileName* f = TSFileName::NewTSFileName(fFile->GetFileName()->Canonical());
  TProjectFileName* entry = p->GetFileList()->FindFromTSFileName(f);
  bool library = entry ? entry->isLibrary : false;
  w->RemoveFileWithUpdate();
  p->AddFileAtTop(f, library, false);
  w->SetModifiedSinceLastHalfSimulation(true);
  p->SetModified(true);
  if (ProjectUiHooks().harborSetEnablesBasedOnRunState) ProjectUiHooks().harborSetEnablesBasedOnRunState(1);
  w->SetRebuildTreeFlag(true);
  if (p->GetFileNamesShown()) {
    TReadTreeTraveler walk(p->GetSuperModule(), true);
    w->RefreshTreeControl(walk, true);
  }
  w->SetSelectedItem(0);
  w->UpdateFocus(0);
}

void TFileItemContextMenu::HandleSelection(int index, bool watchable) {
  if (index >= fOwn) return TProjectContextMenu::HandleSelection(index - fOwn, watchable);
  TProjectWindow* w = Window();
  switch (index) {
    case 0:
      if (ProjectUiHooks().compileFile && fFile) ProjectUiHooks().compileFile(fFile->GetFileName()->Canonical());
      break;
    case 1:
      if (w) w->RemoveFileWithUpdate();
      break;
    case 2:
      if (w) w->HandleLibraryToggle();
      break;
    case 3: MoveToTop(); break;
    case 4:
      if (fDiagram) {
        std::string path = ModelFileOf();
        if (std::filesystem::exists(path)) {
          if (ProjectUiHooks().zoomTo) ProjectUiHooks().zoomTo(TSFileName::NewTSFileName(path.c_str()), 0);
        } else {
          kv::MessageBox("File Not Found: " + path, "File Error", kv::MB_OK | kv::MB_ICONWARNING);
        }
      } else {
        Call(ProjectUiHooks().exportTestBench);
      }
      break;
    default: break;
  }
}

// --- member lists

void TListItemContextMenu::BuildContextMenu(bool watchable, bool grey) {
  std::string name = fList ? fList->GetName() : "";
  if (name == "Ports") AddString(watchable ? "&Watch Ports" : "&Watch All Ports", grey);
  else if (name == "Signals") AddString(watchable ? "&Watch Signals" : "&Watch All Signals", grey);
  else if (name == "Components") AddString(watchable ? "&Watch Components" : "&Watch All Components", grey);
  else if (name == "Instantiations" && watchable) AddString("&Watch All Instantiations", grey);
  TProjectContextMenu::BuildContextMenu(watchable, grey);
}

void TListItemContextMenu::HandleSelection(int index, bool watchable) {
  if (index >= fOwn) return TProjectContextMenu::HandleSelection(index - fOwn, watchable);
  TProjectWindow* w = Window();
  if (!w || !fList) return;
  std::string name = fList->GetName();
  if (name == "Ports" || name == "Signals") {
    if (watchable) {
      w->WatchCurrentList(static_cast<TConnList*>(fList));
      SaveAction("Add Watch");
    } else {
      w->GetInstancesAndWatchThem(false);
      SaveAction("Watch All Ports/Signals");
    }
  } else if (name == "Components") {
    if (watchable) {
      w->WatchCurrentList(static_cast<TCompList*>(fList));
      SaveAction("Add Watch");
    } else {
      w->GetInstancesAndWatchThem(false);
    }
  } else if (name == "Instantiations") {
    w->WatchCurrentList(static_cast<TCompList*>(fList));
    SaveAction("Watch All Instantiations");
  }
}

// --- connections and components

void TConnectionInstContextMenu::BuildContextMenu(bool watchable, bool grey) {
  AddString(watchable ? "&Watch Connection" : "&Watch All Connections", grey);
  TProjectContextMenu::BuildContextMenu(watchable, grey);
}

void TConnectionInstContextMenu::HandleSelection(int index, bool watchable) {
  if (index >= fOwn) return TProjectContextMenu::HandleSelection(index - fOwn, watchable);
  TProjectWindow* w = Window();
  if (!w) return;
  if (watchable) {
    w->WatchCurrentSignal(fConnection);
    SaveAction("Add Watch");
  } else {
    w->GetInstancesAndWatchThem(false);
    SaveAction("Watch Connections");
  }
}

void TComponentInstContextMenu::BuildContextMenu(bool watchable, bool grey) {
  AddString(watchable ? "&Watch Component" : "&Watch All Instances of Component", grey);
  AddString(watchable ? "&Watch Component and Sub-component" : "&Watch All Instances of Component and Sub-component",
            grey);
  AddString("Instantiate in TBench", false);
  if (std::string(Language()) == "vhdl") AddString("Declare Model Component", false);
  TProjectContextMenu::BuildContextMenu(watchable, grey);
}

void TComponentInstContextMenu::HandleSelection(int index, bool watchable) {
  if (index >= fOwn) return TProjectContextMenu::HandleSelection(index - fOwn, watchable);
  TProjectWindow* w = Window();
  switch (index) {
    case 0:
    case 1:
      if (!w) return;
      if (watchable) {
        if (index == 0) w->WatchCurrentModule(fComponent);
        else w->WatchCurrentModuleWithRecurse(fComponent);
        SaveAction("Add Watch");
      } else {
        w->GetInstancesAndWatchThem(index == 1);
        SaveAction("Watch All Instances");
      }
      break;
    case 2: InstantiateComponentWithNamedAssociation(fComponent); break;
    case 3: DeclareVhdlComponentWithNamedAssociation(fComponent); break;
    default: break;
  }
}

void InstantiateComponentWithNamedAssociation(TTreeComponentInst* c) {
  if (c) Insert(NamedInstantiationText(Describe(c), Language()));
}
void DeclareVhdlComponentWithNamedAssociation(TTreeComponentInst* c) {
  if (c) Insert(VhdlComponentDeclarationText(Describe(c)));
}
void InstantiateVerilogComponent(TTreeComponentInst* c) {
  if (c) Insert(VerilogInstantiationText(Describe(c)));
}
void InstantiateVhdlComponent(TTreeComponentInst* c) {
  if (c) Insert(VhdlInstantiationText(Describe(c)));
}
