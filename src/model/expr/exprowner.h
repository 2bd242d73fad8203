#pragma once
// TExprOwner: an object that owns formulas (parameter values, clocks, time
// markers, registers).  It is named: reference tokens print the owner's name,
// and a new name rewrites the formulas that refer to it.  Formulas call back
// through it when one of its formulas changed value or validity.
#include "core/namedobj.h"

class TExpr;
class TLibrary;

class TExprOwner : public TNamedObj {
 public:
  TExprOwner() = default;
  TExprOwner(const TExprOwner&) = default;
  TExprOwner& operator=(const TExprOwner&) = default;
  ~TExprOwner() override = default;

  // Parses every formula of the owner again.
  virtual void ReparseExprs() {}
  // Parses again the formulas that are in error.
  virtual void ReparseInvalidExprs() {}
  // One of the owner's formulas changed value or validity; every formula
  // affected by the edit has its new value by now.
  virtual void ExprRecalculated(TExpr* expr) { (void)expr; }
  // True for a clock (the HDL writers order formulas by it).
  virtual bool IsClock() const { return false; }
  // The parameter library the owner belongs to (null: the diagram itself).
  virtual TLibrary* GetOwnerLib() const { return nullptr; }
};
