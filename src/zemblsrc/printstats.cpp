// The engine's statistics: memory, node counts by class, the largest
// expression and the evaluation stack.
#include "zemblsrc/check.h"
#include "zemblsrc/io.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/printstats.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/verilog.h"

namespace zembl {

// Writes counters kept elsewhere in the engine to printf_V, one labelled line each and in a fixed
// order, then hands over to PrintNodeHistogram for the breakdown by node.
void print_stats() {
  printf_V("Memory used: %8lu\n", shell_mem_used());
  // A null gAppName becomes an empty string because %s needs a valid pointer.
  printf_V("%s\nVersion %s\n\n", gAppName ? gAppName : "", "2.1.7");
  printf_V("\n");
  printf_V("Number of objects: %u\n", unsigned(num_nodes));
  // The casts make each argument match %u whatever integer type its counter has, since a variadic
  // call does not convert it.
  printf_V("  Primitive objects: %u\n", unsigned(num_nodes_g));
  printf_V("  Expression objects: %u\n", unsigned(num_nodes_e));
  printf_V("  Block objects: %u\n", unsigned(num_nodes_b));
  printf_V("  Statement objects: %u\n", unsigned(num_nodes_s));
  printf_V("  Reference objects: %u\n", unsigned(num_nodes_r));
  printf_V("  Constant objects: %u\n", unsigned(num_nodes_c));
  printf_V("  Decl objects: %u\n", unsigned(num_nodes_d));
  printf_V("  Misc objects: %u\n", unsigned(num_nodes_x));
  printf_V("Largest Expression: %u\n", gBigTable);
  printf_V("Stack size: %u\n", unsigned(gStackSize));
  printf_V("Stack objects: %u\n", unsigned(gMaxLabel));
  PrintNodeHistogram();
}

}  // namespace zembl
