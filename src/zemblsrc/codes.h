#pragma once
// Conversion of expression trees into code lists: null-terminated arrays of
// node pointers in postfix order that the evaluator runs. On the way every
// operand gets its width (narrow reads are widened through shadow
// references), integer and real operands meet through conversion nodes, the
// constant bounds of selects are checked and turned into bit-position
// records, and the pieces that the evaluator runs on their own (indexes,
// arms, elements, arguments) become nested lists.
#include "zemblsrc/evalops.h"
#include "zemblsrc/tree.h"

namespace zembl {

// A shadow of a 32-bit integer read where every operator above it is
// signed and wider, or such a read of an integer array's word, an integer
// function's or $random's result: its value is extended by its sign (in
// the node's type).
constexpr uint8_t kShadowSignExtends = 1;

// A code list: null-terminated, operands before their operator.
using code_list = tree_node**;

// What conversion adds to the nodes, slot by slot.
// bit_ref and array_ref: the index's nested list.
inline code_list& SELECT_INDEX_CODES(tree_node* t) { return reinterpret_cast<code_list&>(TREE_SLOT(t, 3).p); }
// part_ref: the record of the selected bits, the bound values and the
// storage group that holds the lowest selected bit.
inline part_info*& PART_INFO(tree_node* t) { return reinterpret_cast<part_info*&>(TREE_SLOT(t, 4).p); }
inline intptr_t& PART_MSB_VALUE(tree_node* t) { return TREE_SLOT(t, 5).i; }
inline intptr_t& PART_LSB_VALUE(tree_node* t) { return TREE_SLOT(t, 6).i; }
inline group*& PART_STORAGE(tree_node* t) { return reinterpret_cast<group*&>(TREE_SLOT(t, 7).p); }
// A bit-select of a declaration by a constant index keeps the bit's place
// in its storage in the node's header word: read from there, it reads
// neither its index list and constant nor the declaration's bounds. Zero:
// the index is evaluated (and an index outside the bounds gives x there).
constexpr uint32_t kConstantBit = 0x80000000u;
inline uint32_t& BIT_CONSTANT_PLACE(tree_node* t) { return t->spare; }

// A part-select that lies within one group of its declaration (not of a
// memory word) keeps its shift and width in the node's header word: read
// from there and from its storage group, it reads neither its bit record
// nor the words behind the header's line. Zero: the record's way.
constexpr uint32_t kOneGroupSelect = 0x80000000u;
inline uint32_t& PART_ONE_GROUP(tree_node* t) { return t->spare; }
inline uint32_t one_group_shift(uint32_t sel) { return sel & 31u; }
inline uint32_t one_group_width(uint32_t sel) { return (sel >> 8) & 63u; }
// The select's value, right-aligned and cut to its width, as the record's
// way reads it.
inline group one_group_value(const group* s, uint32_t sel) {
  const uint32_t sh = one_group_shift(sel), f = gMaskRight[one_group_width(sel)];
  return group{(s[0].aval >> sh) & f, (s[0].bval >> sh) & f};
}
// concat_ref and concat_rep_ref: the element list (cells whose purpose is
// the element), the width of one copy and the repeat count.
inline tree_node*& CONCAT_LIST(tree_node* t) { return TREE_OPERAND(t, 0); }
inline intptr_t& CONCAT_WIDTH(tree_node* t) { return TREE_SLOT(t, 1).i; }
inline tree_node*& CONCAT_COUNT_EXPR(tree_node* t) { return TREE_OPERAND(t, 2); }
inline intptr_t& CONCAT_COUNT(tree_node* t) { return TREE_SLOT(t, 3).i; }
// Each element cell carries a cell of its own (in its value word) holding
// the element's nested list and the record of its bits in the result.
inline code_list& CONCAT_ELEM_CODES(tree_node* cell) {
  return reinterpret_cast<code_list&>(TREE_SLOT(TREE_VALUE(cell), 0).p);
}
inline part_info*& CONCAT_ELEM_INFO(tree_node* cell) {
  return reinterpret_cast<part_info*&>(TREE_SLOT(TREE_VALUE(cell), 1).p);
}
// What evaluating a concatenation needs of each element, in element order
// in one array (the last one's codes null): the element cells and their
// records lie apart, and a concatenation read at every change of one of
// its inputs would walk them all. lone is the declaration of one group
// whose list reads nothing else; its value is written from its storage.
// An element that is a one-group part-select alone (see PART_ONE_GROUP)
// keeps its storage group and header word instead (select nonzero): its
// list, node and record stay unread. The array keeps 48 bytes an element.
struct concat_part {
  union {
    tree_node* lone;
    const group* select_storage;
  };
  code_list codes;
  part_info info;
  uint32_t select;
};
inline concat_part*& CONCAT_PARTS(tree_node* t) {
  return reinterpret_cast<concat_part*&>(TREE_SLOT(t, t->code == CONCAT_REF ? 2 : 4).p);
}
// function_ref: the function block (in the word of the source line, which
// conversion no longer needs), the calling scope and the cells of the
// inputs' nested lists (purpose: the list, value: the formal).
inline tree_node*& FUNC_REF_FUNCTION(tree_node* t) { return TREE_OPERAND(t, 2); }
inline tree_node*& FUNC_REF_CONTEXT(tree_node* t) { return TREE_OPERAND(t, 4); }
inline tree_node*& FUNC_REF_ARG_CODES(tree_node* t) { return TREE_OPERAND(t, 6); }
// A function block's own evaluation stack: entries in its label byte,
// groups in this slot.
inline intptr_t& FUNC_STACK_SIZE(tree_node* f) { return TREE_SLOT(f, 3).i; }
inline tree_node*& FUNC_RESULT(tree_node* f) { return TREE_OPERAND(f, 2); }
// && and ||: the right operand's nested list.
inline code_list& LOGICAL_RIGHT_CODES(tree_node* t) { return reinterpret_cast<code_list&>(TREE_SLOT(t, 2).p); }
// ?: the nested lists of the condition and of both arms.
inline code_list& COND_CODES(tree_node* t) { return reinterpret_cast<code_list&>(TREE_SLOT(t, 3).p); }
inline code_list& COND_TRUE_CODES(tree_node* t) { return reinterpret_cast<code_list&>(TREE_SLOT(t, 4).p); }
inline code_list& COND_FALSE_CODES(tree_node* t) { return reinterpret_cast<code_list&>(TREE_SLOT(t, 5).p); }
// << and >>: the width of the count.
inline intptr_t& SHIFT_COUNT_WIDTH(tree_node* t) { return TREE_SLOT(t, 2).i; }
// posedge and negedge: the value seen last.
inline intptr_t& EDGE_LAST_VALUE(tree_node* t) { return TREE_SLOT(t, 1).i; }
// timescale_expr: the real constant that scales its operand.
inline tree_node*& TIMESCALE_FACTOR(tree_node* t) { return TREE_OPERAND(t, 1); }
// A bit- or part-select of one memory word (mem[i][j], mem[i][7:0]): its
// operand is the word's memory element, whose own element comes first in
// the list; the select takes the word from the stack.
inline bool WORD_SELECT(tree_node* t) {
  tree_node* w = TREE_OPERAND(t, 0);
  return w && w->code == ARRAY_REF;
}
// The declared bounds of one word of a memory (integer words are [31:0],
// time words [63:0]).
void word_bounds(tree_node* memory, long* msb, long* lsb);
// A shadow reference stands for the declaration in its chain word.
inline tree_node* SHADOW_TARGET(tree_node* t) { return t->chain; }

// Conversion targets of pass3_expr_convert.
enum { CONVERT_NONE = 0, CONVERT_TO_REAL = 1, CONVERT_TO_INTEGER = 2 };

struct Marker;

// Work-area maxima of multi-word multiplication and division live in multdiv.h.

code_list pass3_expr(tree_node* expr);
code_list pass3_expr_convert(tree_node* expr, int convert_to);
code_list pass3_expr_match_convert(tree_node* expr, tree_node* target);
// A nested list on the alternate pool; with separate accounting its stack
// need is taken apart and folded into the enclosing headroom.
code_list pass3_expr_intrude(tree_node* expr, int separate);
// Appends an expression's elements to the list under construction and
// returns its width.
long fixup_nbits(tree_node* expr);
// Converts an expression (for an event control, a wait, an assignment)
// while every declaration it reads gets a marker with the flags; the new
// markers join the ring, owned by the owner or else by the list. A named
// event gives no list, one marker. With a match target the list converts
// to its kind; with nested set it is a nested list.
code_list pass3_expr_marker(tree_node* expr, Marker** ring, int flags, tree_node* owner, tree_node* match,
                            bool nested);
// Widens a converted expression (the one in slot, the last in its list)
// to a width; recursive widening also widens the operands that take their
// width from the context. Never narrows.
void pass3_widen(tree_node** slot, code_list list, long width, int recursive);
// Widens the expression a whole list computes (recursively) to a width.
void widen_code(code_list list, uint32_t width);
int pass3_early_conversion(tree_node** slot, tree_node* other);
int pass3_late_conversion(tree_node** slot, tree_node* other, long position);
int pass3_early_both_conversion(tree_node** slot, tree_node* other);

// A delay expression of the current scope's module as a list whose value
// is in simulation ticks.
code_list timescale_scale(tree_node* expr);

// Number of elements of a code list, its terminator left out.
long code_list_length(code_list c);

void init_codes();

}  // namespace zembl
