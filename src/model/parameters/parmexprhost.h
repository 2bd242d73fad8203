#pragma once
// The formula host's answers about parameter values.
//
// A formula that names a parameter value finds it in the active diagram's
// own value list, else in the diagram's libraries (through the parameter
// host, which marks the library value as referenced).  A name that is no
// value is looked up among the active diagram's rows: a clock answers with
// its formulas by attribute, a register through the register-formula list
// of the default host.  Everything else is the default formula host's.
#include "model/expr/exprhost.h"

class TParmExprHost : public IExprHost {
 public:
  bool FindParmData(const char* name, TExpr*& minExpr, TExpr*& maxExpr) override;
  bool ReferenceLibraryParmData(const char* name, TExpr*& minExpr, TExpr*& maxExpr) override;
  const char* GetLibraryName(const TLibrary* lib) override;
  // The first row of the active diagram in row order with exactly this name.
  TExprOwner* FindSignal(const char* name) override;
  TExpr* GetClockExpr(TExprOwner* clock, const char* attr) override;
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
