#pragma once
// Where the diagram on the screen draws its parameters: a diagram read,
// pasted or restored in place of another must be drawn as the one it
// stands for.
#include <QApplication>
#include <algorithm>
#include <tuple>
#include <vector>

#include "core/active.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "view/drawwnd.h"
#include "view/ui/dgmwindow.h"

namespace apptest {

// The example's absolute sample, drawn: its time and where it is drawn,
// and where every parameter is drawn (by kind and place, in that order).
struct TDrawnSample {
  double time = -1;
  TRect rect;
  std::vector<std::tuple<int, int, int, int, int>> parms;
};
inline TDrawnSample DrawnSample() {
  GetDgmView()->RedrawDgm();
  QApplication::processEvents();
  GetDgmView()->DrawWnd->repaint();
  QApplication::processEvents();
  TDrawnSample drawn;
  TParmList& parms = *gActiveDiagram().parms;
  for (DListElement<TParm*>* e = parms.head.next; e != &parms.tail; e = e->next) {
    const TRect& r = e->item->DrawRect;
    drawn.parms.emplace_back(e->item->GetParmType(), r.left, r.top, r.right, r.bottom);
    if (e->item->GetParmType() == kParmSample && !e->item->IsRelative()) {
      drawn.time = static_cast<TSample*>(e->item)->GetMinSampleTime();
      drawn.rect = r;
    }
  }
  std::sort(drawn.parms.begin(), drawn.parms.end());
  return drawn;
}

}  // namespace apptest
