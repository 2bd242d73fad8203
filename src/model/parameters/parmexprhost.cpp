#include "model/parameters/parmexprhost.h"

#include "core/active.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmhost.h"

bool TParmExprHost::FindParmData(const char* name, TExpr*& minExpr, TExpr*& maxExpr) {
  const TParmDataList* own = gActiveDiagram().parmDatas;
  TParmData* value = own ? own->FindParmData(name) : nullptr;
  if (!value) return false;
  minExpr = value->GetMinExprPtr();
  maxExpr = value->GetMaxExprPtr();
  return true;
}

bool TParmExprHost::ReferenceLibraryParmData(const char* name, TExpr*& minExpr, TExpr*& maxExpr) {
  TParmData* value = GetParmHost().ReferenceParmData(nullptr, name);
  if (!value) return false;
  minExpr = value->GetMinExprPtr();
  maxExpr = value->GetMaxExprPtr();
  return true;
}

const char* TParmExprHost::GetLibraryName(const TLibrary* lib) {
  // A value may outlive the library it came from (a copy taken into the
  // diagram): then it is no longer qualified.
  return TLibrary::IsLive(lib) ? static_cast<const char*>(lib->FileName.ReferenceName) : "";
}
