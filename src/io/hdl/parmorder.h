#pragma once
// The assignments of the clock, parameter and register variables of a test
// bench, in an order in which every variable is assigned before any
// assignment that reads it.
//
// Test benches hold one variable per clock value (CLK_Period, CLK_MinLH,
// ...), per bound of every timing parameter (P1_min, P1_max) and per
// register formula (DOUT_ClockToOutMaxLH).  Their formulas refer to each
// other, so the assignments are ordered by dependency: an expression comes
// before every expression whose formula names it.  Expressions that cannot
// be ordered (empty formulas) come last.
#include <iosfwd>
#include <vector>

class TExpr;
class TParmData;
class TParmDataList;

using TExprList = std::vector<TExpr*>;

// Gathers the active diagram's clock, parameter and register expressions:
// exprs becomes the ordered list, applied the expressions of the parameters
// whose values are applied from outside ("IsApplyInput"), in collection
// order.
void PutParmsInOrder(TExprList& exprs, TExprList& applied);
// Appends the nine expressions of every clock the diagram drives (no
// reference clock, a stimulus, direction not "input"), in row order.
void AddSignalsToClockAndParmExprList(TExprList& exprs);
// Appends the expressions of the parameters: both of an ordinary one to
// exprs; of an applied-input one, the empty half to preset and the other
// (or both) to applied.  A library list (fromLibrary) passes over a
// parameter whose name the library search finds in another library first.
void PutParmsOnClockAndParmExprList(TParmDataList& datas, bool fromLibrary, TExprList& exprs, TExprList& applied,
                                    TExprList& preset);
// Orders pending; preset holds the expressions that go first (their values
// come from the applied inputs).  Afterwards pending is the ordered list and
// preset is empty.
void OrderExprList(TExprList& pending, const TExprList& applied, TExprList& preset);
// No expression that refers to e is in the list.
bool DependentsAlreadyAssigned(const TExpr* e, const TExprList& list);

// The active diagram's assignments in Verilog, VHDL or Vera.
void DefineVerParmsInOrder(std::ostream& os);
void DefineVhdlParmsInOrder(std::ostream& os);
void DefineVeraParmsInOrder(std::ostream& os);

// The library parameter of that name that the diagram's library search
// finds (the first library that holds one); null when none does.
TParmData* FindLibraryParmData(const char* name);
