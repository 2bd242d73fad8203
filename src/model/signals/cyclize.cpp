// Turning a freely drawn signal into a registered one: its edges move onto
// the matching edges of its clocking row.
#include <cstring>

#include "core/active.h"
#include "model/expr/exprobj.h"
#include "model/parameters/smartevent.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

bool EdgeMatches(bool falling, bool rising, char before, char after) {
  const bool fromAny = before == 'V' || before == 'X';
  if (falling && after == '0' && (before == '1' || fromAny)) return true;
  if (rising && after == '1' && (before == '0' || fromAny)) return true;
  return falling && rising && before == 'V' && after == 'V';
}

namespace {

void MoveEventTo(TEventIterator& e, double minTime, double maxTime) {
  if (minTime > e.GetMinTime()) {
    e.SetMaxTime(maxTime);
    e.SetMinTime(minTime);
  } else {
    e.SetMinTime(minTime);
    e.SetMaxTime(maxTime);
  }
}

}  // namespace

void TSignalObj::Cyclize() {
  if (!IsClocked()) {
    GetRowsHost().ShowExclamation(
        "Cyclizing a signal aligns its edges with the edges of a clocking signal.\n"
        "You need to set the Clock field in the Signal Properites dialog first.",
        "Operation Aborted: Selected signal has no clocking signal.");
    return;
  }
  TSignal* self = ToSignal();
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!self || !rows) return;
  // By walking the rows: a list that does not own its rows has no names
  // table.
  TSigObjIterator found(*rows);
  if (!rows->FindNextByName(TMyString(Props.GetValueOrDefault("Clock")), found)) return;
  TSignalObj* clockRow = found.Current();
  if (!clockRow || clockRow == this) return;

  double delay = 0.0;
  const char* c2o = Props.GetValueOrDefault("ClockToOutLH");
  if (c2o && *c2o && std::strcmp(c2o, "0") != 0) {
    TExpr expr(this);
    expr.SetExpr(c2o);
    if (expr.IsValid()) delay = expr.GetValue();
  }
  const char* edge = Props.GetValueOrDefault("EdgeLevel");
  const bool rising = std::strcmp(edge, "neg") != 0;
  const bool falling = std::strcmp(edge, "pos") != 0;

  TEventIterator c = clockRow->GetFirstEventI();
  if (c.Valid() && c.GetMaxTime() == 0.0) c.GoNext();
  TEventIterator e = self->GetFirstEventI();
  bool aligned = false;
  double shift = 0.0;
  // A clock's edges never end; a plain clocking row's may.
  while (e.Valid() && c.Valid()) {
    TEventIterator next(c);
    next.GoNext();
    if (!next.Valid()) break;
    if (EdgeMatches(falling, rising, c.GetState(), next.GetState())) {
      const double t = c.GetMaxTime() + delay;
      const double oldMax = e.GetMaxTime();
      const double width = e.GetMaxTime() - e.GetMinTime();
      MoveEventTo(e, t, t + width);
      shift = e.GetMaxTime() - oldMax;
      aligned = true;
      e.GoNext();
    }
    c = next;
  }
  // The clocking row ran out: the rest keeps its distance to the last
  // aligned edge.
  if (aligned && shift != 0.0)
    for (; e.Valid(); e.GoNext()) MoveEventTo(e, e.GetMinTime() + shift, e.GetMaxTime() + shift);
  SimulateIfNecessary();
  GetRowsHost().InvalidateDrawWnd(true);
}
