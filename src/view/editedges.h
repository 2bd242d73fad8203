#pragma once
// Moving the edges of rows to times a user formula computes from each edge's
// time.
//
// The formula is Perl code over the variable $time; the script host runs it
// through the evaluation script "EvalPerlExpression.pl" in the program's
// persistent interpreter.  The view reaches the interpreter through
// IEdgeScriptHost, which the program installs (the script library).
#include "core/mystring.h"

class TSigObjList;
class TSigObjIterator;

class IEdgeScriptHost {
 public:
  virtual ~IEdgeScriptHost() = default;
  virtual void SetPerlArgumentBuffer(const char* text) = 0;
  // Runs the named script of the program's script folder; false with the
  // interpreter's message when the script could not be run or died.
  virtual bool ExecutePerlScript(const char* scriptName, TMyString& error) = 0;
  virtual TMyString GetPerlReturnBuffer() = 0;
};
// The host in force, or null when the program has no interpreter.
IEdgeScriptHost* GetEdgeScriptHost();
IEdgeScriptHost* SetEdgeScriptHost(IEdgeScriptHost* host);

inline constexpr const char* kEvalExpressionScript = "EvalPerlExpression.pl";
inline constexpr const char* kEdgesSkippedText =
    "Bus and Clock signals cannot be moved and were skipped.  Click OK to continue.\n";

// The edges of the rows whose display time lies between start and end move to
// the formula's value for their time (display units).  Clocks, buses and rows
// the simulator watches are skipped, with one warning afterwards.  A formula
// that fails, or gives something that is not a time, is shown with the
// interpreter's message and moves nothing.
// 0 without a row list, -1 when the formula failed before any edge moved,
// else 1.
int EditWaveformEdges(const TMyString& expression, TSigObjList* rows, double start, double end);
// The text handed to the evaluation script for one edge.
TMyString EdgeFormulaText(double displayTime, const char* expression);

// Removes every edge whose time, in the named unit ("ns", "s ", ...),
// lies in [from, to) from the rows at the cursor and after it, then
// redraws.  Clocks compute their edges and buses show their members' edges:
// neither is changed.  An unknown unit name counts as the display unit.
void DeleteEdgesInTimeRange(TSigObjIterator start, double from, double to, const char* unitName);

// GetLastOutputTime and gLastOutputTime, which the edge dialog reads, belong
// to the HDL writers.
#include "io/hdl/outputtime.h"
