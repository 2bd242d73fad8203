#pragma once
// The assignment store: the value on top of the evaluation stack goes into
// an lvalue (a declaration, a bit- or part-select, a memory element or a
// concatenation of these), and the declaration learns when and from where
// it changed; a real change notifies its event markers.
#include <cstdint>
#include <vector>

#include "zemblsrc/eval.h"
#include "zemblsrc/tree.h"

namespace zembl {

void store(tree_node* lval, tree_node* source);
// The store of a scalar's value given as it is, not from the stack.
void store_scalar(tree_node* lval, const group& v, tree_node* source);
void store_array(tree_node* memory, uint32_t address);
void notify(tree_node* decl, logical_value value, int changed, tree_node* source);
void StoreToEvaluatedBitRef(group index, tree_node* lval, tree_node* source);
// The store of one bit at an offset inside a declaration's storage (a
// constant bit-select worked out beforehand).
void store_bit_at(tree_node* decl, long off, logical_value value, tree_node* source);
void StoreToEvaluatedArrayRef(group address, tree_node* lval, tree_node* source);
// The indexes of the bit-selects and memory elements of a concatenation,
// in the order its store meets them; an index with bits above the lowest
// group comes back undetermined.
void concat_indexes(tree_node* lval, std::vector<group>& out);
// A concatenation store through indexes evaluated earlier (a pending
// non-blocking assignment's).
void StoreToEvaluatedConcat(const std::vector<group>& indexes, tree_node* lval, tree_node* source);
// A concatenation store that leaves the parts of the given declarations as
// they are.
void StoreToConcatExcept(const std::vector<tree_node*>& kept, tree_node* lval, tree_node* source);
void init_store();

// A store reads its target's first line, and a change then its first
// watcher, each seldom in the cache on a large design and the second
// found only through the first. An assignment asks for the line before it
// works out its value, and for the watcher once the value is worked out,
// when the line has come.
inline void prefetch_store_target(const tree_node* lval) { __builtin_prefetch(lval); }
inline void prefetch_store_watchers(tree_node* lval) {
  if (TREE_CODE_CLASS(lval->code) != 'd') return;
  // A merged port's net is stored as the net it stands for.
  if (is_merged_port_record(lval)) lval = DECL_COLLAPSED(lval);
  __builtin_prefetch(DECL_EVENT(lval));
}

// Concatenation stores in progress: their notifications wait until the
// outermost one has written every part.
extern int gConcatStores;

// The summary logic value of a value of nbits bits: x if any bit is x,
// else z if any is z, else 1 if any is 1, else 0.
logical_value value_summary(const group* g, uint32_t nbits);

}  // namespace zembl
