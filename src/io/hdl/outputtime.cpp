/*
 * Works out where exported waveforms stop, from the rows, the clocks and the end markers of the
 * active diagram. GetLastOutputTime combines the helpers and stores its answer in a global, so it
 * must run before anything reads that global.
 */
#include "io/hdl/outputtime.h"

#include <algorithm>

#include "core/active.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "options/fixtime.h"

double gLastOutputTime = 0.0;
const double NoEndDiagramTime = kTimeLimit;

double GetLargestClockPeriod(TSigObjList& rows) {
  double largest = 0.0;
  TSigObjIterator it(rows);
  for (TSignalObj* row = it.GoNextValidEx(); row; row = it.PreIncEx())
    if (TClock* clock = row->ToClock()) largest = std::max(largest, clock->GetPeriodResult());
  return largest;
}

double GetEndDiagramTime() {
  double end = NoEndDiagramTime;
  if (TAttachableList* marks = gActiveDiagram().attachables)
    for (auto* e = marks->head.next; e != &marks->tail; e = e->next)
      if (TTimeMarker* m = ToTimeMarker(e->item); m && m->IsEndDiagramMarker()) end = std::min(end, m->GetTime());
  return end;
}

double GetLastOutputTime() {
  double t = 0.0;
  if (TSigObjList* rows = gActiveDiagram().scrSignals) {
    t = rows->ComputeLastEventTimeIncludingParms(true);
    // With no events and a slowest period of 50, the end becomes 5000; without clocks it stays 0.
    if (t == 0.0) t = 100.0 * GetLargestClockPeriod(*rows);
  }
  const double end = GetEndDiagramTime();
  if (end != NoEndDiagramTime && end >= 0.0) t = end;
  gLastOutputTime = t;
  return t;
}
