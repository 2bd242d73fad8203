#pragma once
// The registries of import and export filters as the diagram window's file
// dialogs use them, and what the registries read, write and run with: the
// native reader and writer, the parameter files, and the script host.
#include "options/scriptmgr.h"
#include "view/ui/dgmfiles.h"

class TScriptFilters : public IDiagramFilters, public IScriptMgrHost {
 public:
  std::vector<TDiagramFilter> ImportFilters() override;
  std::vector<TDiagramFilter> ExportFilters() override;
  bool IndexedFileConvRead(const char* path, unsigned long filter) override;
  bool IndexedFileConvWrite(const char* path, unsigned long filter) override;

  bool ConvRead(const char* path, const char* name) override;
  bool ConvWrite(const TSFileName* file, const char* name, bool cirKnown) override;
  void RunScript(const char* script) override;

 private:
  static bool IsBuiltInReader(const char* name);
  static bool ReadBuiltIn(const char* path, const char* name);
};
