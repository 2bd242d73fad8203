/*
 * Walks a compared row's difference list from head to tail and collects the spans that pass the
 * row's filter.
 */
#include "model/signals/diffspans.h"

#include "model/signals/tsignal.h"

void CollectShownDifferences(TSignal& row, std::vector<std::pair<double, double>>& out) {
  out.clear();
  const TDifferenceFilterIterator& filter = *row.GetDifferenceFilterIterator();
  for (auto* e = row.Differences.head.next; e != &row.Differences.tail; e = e->next)
    if (filter.IsWideEnough(e->item)) out.emplace_back(e->item->Start, e->item->End);
}
