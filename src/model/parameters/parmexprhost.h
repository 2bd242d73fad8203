#pragma once
// The formula host's answers about parameter values.
//
// A formula that names a parameter value finds it in the active diagram's
// own value list, else in the diagram's libraries (through the parameter
// host, which marks the library value as referenced).  TParmExprHost gives
// these answers and leaves everything else to the default formula host; a
// program host that also answers for rows and clocks derives from it.
#include "model/expr/exprhost.h"

class TParmExprHost : public IExprHost {
 public:
  bool FindParmData(const char* name, TExpr*& minExpr, TExpr*& maxExpr) override;
  bool ReferenceLibraryParmData(const char* name, TExpr*& minExpr, TExpr*& maxExpr) override;
  const char* GetLibraryName(const TLibrary* lib) override;
};

// Installs a TParmExprHost for the life of the object (the previous host
// comes back afterwards).
class TScopedParmExprHost {
 public:
  TScopedParmExprHost() : fPrevious(SetExprHost(&fHost)) {}
  ~TScopedParmExprHost() { SetExprHost(fPrevious); }
  TScopedParmExprHost(const TScopedParmExprHost&) = delete;
  TScopedParmExprHost& operator=(const TScopedParmExprHost&) = delete;

 private:
  TParmExprHost fHost;
  IExprHost* fPrevious;
};
