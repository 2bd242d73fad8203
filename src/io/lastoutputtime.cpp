#include "io/lastoutputtime.h"

#include <algorithm>

#include "core/active.h"
#include "model/signals/attachable.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "options/fixtime.h"

namespace kv::io {

double GetLastOutputTime() {
  double t = 0.0;
  if (TSigObjList* rows = gActiveDiagram().scrSignals) {
    t = rows->ComputeLastEventTimeIncludingParms(true);
    if (t == 0.0) {
      double largest = 0.0;
      for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
        TSignalObj* row = e->item;
        if (row->IsSpacer() || row->NoExport) continue;
        if (TClock* clock = row->ToClock()) largest = std::max(largest, clock->GetPeriodResult());
      }
      t = 100.0 * largest;
    }
  }
  double end = kTimeLimit;
  if (TAttachableList* marks = gActiveDiagram().attachables)
    for (auto* e = marks->head.next; e != &marks->tail; e = e->next)
      if (e->item->IsEndDiagramMarker()) end = std::min(end, e->item->GetTime());
  if (end != kTimeLimit && end >= 0.0) t = end;
  return t;
}

}  // namespace kv::io
