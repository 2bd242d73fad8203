#pragma once
// The statement interpreter: one statement of the current process per call,
// returning the statement to run next, which belongs to another process
// when this one suspended.
#include "zemblsrc/eval.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/tree.h"

namespace zembl {

extern int gLcbCount;
// Line callbacks of the PLI, and the trace line of a statement; both only
// while the simulation does not run freely.
extern void (*gHandleLcb)(tree_node* stmt);
extern void (*gTraceStmt)(tree_node* stmt, group* value, int a, int b);

tree_node* exec_(tree_node* stmt);
// The statement that exec_ of stmt runs: while no hook watches, blocks and
// ends that only lead on to the next statement are passed over, so that a
// breakpoint sees the statement that runs (the first one of a block that
// an event control starts), not the block's begin.
tree_node* statement_run_by(tree_node* stmt);
// The trace line of a statement while tracing; returns next.
tree_node* trace_interactive(tree_node* stmt, tree_node* next, group* value, int a, int b);
inline tree_node* go_interactive(tree_node* stmt, tree_node* next, group* value, int a, int b) {
  if (!(gTraceFlag || gSingleTraceFlag)) return next;
  return trace_interactive(stmt, next, value, a, b);
}

// The hooks run while the simulation is stopped, stepped or traced; a
// traced run goes on freely between its trace lines.
inline bool hooks_on() { return !gNormalFlag || gTraceFlag; }

// The end of every statement: the line-callback and trace hooks while they
// are on, else the next statement itself (the statement again when there
// is none).
inline tree_node* advance(tree_node* stmt, tree_node* next, group* value = nullptr, int a = 0, int b = 0) {
  if (!hooks_on()) return next ? next : stmt;
  if (gLcbCount && gHandleLcb) gHandleLcb(stmt);
  next = go_interactive(stmt, next, value, a, b);
  return gNormalFlag && !next ? stmt : next;
}

// The line callbacks of a continuous assignment or net update that runs
// outside the statement advance, while the simulation is stepped.
inline void line_callbacks(tree_node* node) {
  if (!gNormalFlag && gLcbCount && gHandleLcb) gHandleLcb(node);
}

// An event control's term that is a plain change of a declaration
// (@(a or b)) has nothing to prime before a wait: its list has no edge to
// remember and reads nothing with an effect. Its cell's spare word says so,
// and the wait then reads neither the list nor the declaration.
inline uint32_t& EVENT_TERM_PLAIN(tree_node* cell) { return cell->spare; }
// A term that is the edge of a scalar keeps its last value in its one
// marker (M_EDGE): the spare word is then kKeptEdge, and the term's list is
// neither primed nor tested.
constexpr uint32_t kKeptEdge = 2;
inline bool EVENT_TERM_KEPT_EDGE(tree_node* cell) { return cell->spare == kKeptEdge; }
// An event statement all of whose terms are plain or named events: its wait
// does not walk its terms' cells either.
inline uint32_t& EVENT_NOTHING_TO_PRIME(tree_node* s) { return s->spare; }

// Statement words the executor reads, by code.
inline tree_node**& CODE_SLOT(tree_node* t, int i) { return reinterpret_cast<tree_node**&>(TREE_SLOT(t, i).p); }

// A case statement's labels in one array, in the order they are tried (the
// last one's codes null), each with its item's statement: walking the items
// and their label cells would read several scattered nodes per label. A
// constant label of one group (known) is compared where it lies; the width
// and kind it sets are those its list would leave.
struct case_label {
  tree_node** codes;
  tree_node* target;
  group value;
  uint32_t width;
  uint32_t item;
  uint8_t known, integer, real;
};
inline case_label*& CASE_LABELS(tree_node* s) { return reinterpret_cast<case_label*&>(TREE_SLOT(s, 4).p); }

}  // namespace zembl
