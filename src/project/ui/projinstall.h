#pragma once
// Puts the project windows in place: the project model's host reaches the
// design tree and the project window through it, the design tree learns of
// the open project, and the tree's context menus open the project menus.
#include "project/projecthost.h"

// The project model's host as the project windows serve it; the shell
// derives from it for the diagram, the editors and the scripts.
class TProjectUiHost : public IProjectHost {
 public:
  TTreeSuperModule* NewSuperModule() override;
  void DeleteSuperModule(TTreeSuperModule* root) override;
  TTreeModule* GetTheTopModule(TTreeSuperModule* root) override;
  void ProjectModifiedChanged(TSimulationProject* p) override;
  bool RunConvertDialog() override;
  int ConvertFilterIndex() override;
};

// Installs the host (null: a TProjectUiHost of its own), the design tree's
// project link and the context menus.
void InstallProjectUi(TProjectUiHost* host = nullptr);
