#pragma once
// The stretches of a compared row that its drawing marks as different: the
// row's differences that pass its filter (its tolerances, or every one
// after the clocked filter), as start and end times in list order.  The
// drawing window's source of differences reads them.
#include <utility>
#include <vector>

class TSignal;

void CollectShownDifferences(TSignal& row, std::vector<std::pair<double, double>>& out);
