#pragma once
// The engine's statistics ($showstats).

namespace zembl {

void print_stats();

}  // namespace zembl
