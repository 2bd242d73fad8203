#include "project/ui/projinstall.h"

#include "project/simproject.h"
#include "project/ui/convertdlg.h"
#include "project/ui/projmenus.h"
#include "project/ui/projuihooks.h"
#include "project/ui/projwnd.h"
#include "simulator/designtree.h"
#include "simulator/treewalk.h"

namespace {

// What the design tree asks of the open project.
class TProjectTreeLink : public IDesignTreeProject {
 public:
  bool HasProjectView() override { return GetCurrentProjectView(false) != nullptr; }
  std::vector<TSFileName*> ProjectFiles() override {
    std::vector<TSFileName*> files;
    if (TSimulationProject* p = GetCurrentSimulationProject()) {
      TProjectFileList* list = p->GetFileList();
      for (auto* e = list->head.next; e != &list->tail; e = e->next) files.push_back(e->item->file);
    }
    return files;
  }
  int ProjectFileKind(TSFileName* file) override {
    TSimulationProject* p = GetCurrentSimulationProject();
    TProjectFileName* entry = p ? p->GetFileList()->FindFromTSFileName(file) : nullptr;
    return entry ? (entry->isLibrary ? 1 : 0) : -1;
  }
  bool HideEmptyLists() override {
    TSimulationProject* p = GetCurrentSimulationProject();
    return p ? p->GetHideEmptyLists() : true;
  }
  bool IncludeParameters() override {
    TSimulationProject* p = GetCurrentSimulationProject();
    return p && p->GetIncludeParameters();
  }
};

int OpenMenu(const TTreeMenuRequest& r) {
  switch (r.kind) {
    case TTreeMenuKind::kFile: {
      TFileItemContextMenu menu(r.file);
      return menu.Execute(true, false);
    }
    case TTreeMenuKind::kList: {
      TListItemContextMenu menu(r.list);
      return menu.Execute(r.first, r.second);
    }
    case TTreeMenuKind::kConnection: {
      TConnectionInstContextMenu menu(static_cast<TTreeConnectionInst*>(r.scope));
      return menu.Execute(r.first, r.second);
    }
    case TTreeMenuKind::kComponent: {
      TComponentInstContextMenu menu(static_cast<TTreeComponentInst*>(r.scope));
      return menu.Execute(r.first, r.second);
    }
    case TTreeMenuKind::kProject:
    default: {
      TProjectContextMenu menu;
      return menu.Execute(false, false);
    }
  }
}

}  // namespace

TTreeSuperModule* TProjectUiHost::NewSuperModule() { return ::NewSuperModule(); }
void TProjectUiHost::DeleteSuperModule(TTreeSuperModule* root) { delete root; }
TTreeModule* TProjectUiHost::GetTheTopModule(TTreeSuperModule* root) { return root ? root->GetTheTopModule() : nullptr; }

void TProjectUiHost::ProjectModifiedChanged(TSimulationProject* p) {
  TProjectView* view = GetCurrentProjectView(false);
  if (view && view->GetWindow() && view->GetWindow()->GetProject() == p) view->GetWindow()->UpdateCaption();
}

bool TProjectUiHost::RunConvertDialog() {
  return CreateConvertDialog(ProjectUiHooks().mainWindow ? ProjectUiHooks().mainWindow() : nullptr);
}
int TProjectUiHost::ConvertFilterIndex() { return ConvertDialogExtension(); }

void InstallProjectUi(TProjectUiHost* host) {
  static TProjectUiHost own;
  static TProjectTreeLink link;
  SetProjectHost(host ? host : &own);
  SetDesignTreeProject(&link);
  SetTreeContextMenuHook(&OpenMenu);
}
