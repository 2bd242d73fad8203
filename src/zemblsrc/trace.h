#pragma once
// Statement tracing: one line for each statement, net update and gate
// evaluation that the interpreter performs while tracing is on ($settrace,
// -t, or one traced step): where the construct stands, in which scope,
// the construct itself and what it did.
#include <cstdint>

#include "zemblsrc/eval.h"
#include "zemblsrc/tree.h"

namespace zembl {

// outcome: the statement's condition result; resumed: set when a statement
// that waited for a delay or an event goes on.
void trace_stmt(tree_node* node, group* value, int outcome, int resumed);
// Compact hexadecimal with a size prefix, ", ", compact decimal.
void trace_result(const group* value, uint32_t size_prefix, uint32_t nbits, bool is_signed);
void trace_net_type(int type);
void PrintLogicalState(int value);
// Installs the trace in the interpreter; the module has no state.
void init_trace();

}  // namespace zembl
