#pragma once
// What the store, the markers and the nets use of the evaluator and the
// statement executor while those are being written beside them. This
// header goes once their own headers declare these names.
#include "zemblsrc/eval.h"
#include "zemblsrc/evalops.h"
#include "zemblsrc/tree.h"

namespace zembl {

// The evaluation stack: entry k holds the address where value k begins;
// the entry under the cursor holds where the next value will begin.
extern group** gRBase;
extern group** gStackPtr;

void eval(tree_node** code);
group* eval_(tree_node** code, long* width);
logical_value test(tree_node** code);

// The per-statement trace hook (it prints the trace line while tracing);
// returns next.
tree_node* go_interactive(tree_node* stmt, tree_node* next, group* value, int a, int b);

// Code lists and records that expression conversion hangs on lvalue nodes.
// bit_ref and array_ref: the index's code list.
inline tree_node**& SELECT_INDEX_CODES(tree_node* t) { return reinterpret_cast<tree_node**&>(TREE_SLOT(t, 3).p); }
// part_ref: the record of the selected bits and the group holding the lowest.
inline part_info*& PART_INFO(tree_node* t) { return reinterpret_cast<part_info*&>(TREE_SLOT(t, 4).p); }
inline group*& PART_STORAGE(tree_node* t) { return reinterpret_cast<group*&>(TREE_SLOT(t, 7).p); }
// A concatenation element's cell holds, in its value, a cell of the
// element's code list and its part record.
inline part_info*& CONCAT_ELEM_INFO(tree_node* cell) {
  return reinterpret_cast<part_info*&>(TREE_SLOT(TREE_VALUE(cell), 1).p);
}
// Makes the code lists of a delay node's values, scaled to ticks; weak
// until the statement conversion is linked, and skipped while absent.
void pass3_delay(tree_node* delay) __attribute__((weak));

// Code lists of a delay node's values (their count in the label byte).
inline tree_node**& DELAY_CODES(tree_node* d, int i) { return reinterpret_cast<tree_node**&>(TREE_SLOT(d, 3 + i).p); }

}  // namespace zembl
