#pragma once
// The formula host of the document layer: the parameter values of the
// active diagram and its libraries (TParmExprHost), and its rows, so that a
// clock's formula can name another clock ("CLK0.Period*2") and a delay a
// register's setup.
#include "model/parameters/parmexprhost.h"

class TDocumentExprHost : public TParmExprHost {
 public:
  TExprOwner* FindSignal(const char* name) override;
  TExpr* GetClockExpr(TExprOwner* clock, const char* attr) override;
};
