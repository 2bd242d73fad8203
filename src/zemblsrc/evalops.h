#pragma once
// The steps of an expression that work on values: operators on 4-state
// values of any width, selects, bit ranges and concatenation, and the
// resolution of nets with several drivers. Each step works in place on the
// groups its caller hands it (the evaluator's stack) and reads and sets the
// current width state of eval.h.
#include <cstring>

#include "zemblsrc/eval.h"
#include "zemblsrc/tree.h"

namespace zembl {

// A real travels in the eight bytes of one group.
inline double group_real(const group* g) {
  double d;
  std::memcpy(&d, g, sizeof d);
  return d;
}
inline void set_group_real(group* g, double d) { std::memcpy(g, &d, sizeof d); }

// Every group 0..top {all ones, all ones}.
void set_all_x(group* v, int top);

// A scalar result: the width state from the operator's node, then the logic
// value (1.0 or 0.0 in real mode) in group 0 and zero above it.
void scalar_result(group* v, logical_value r, uint32_t node_width);

// Truth value of a value with the current width state (0, 1 or x).
logical_value truth_value(const group* v);
// Truth value of the condition of ?: (decided by its lowest deciding group).
logical_value cond_truth(const group* v);
// Merges the false result of an x condition into the true result.
void cond_merge(group* t, const group* f);
// && and ||: whether the left truth value decides without the right operand,
// and the result from both truth values.
bool logical_decided(tree_code code, logical_value left);
logical_value logical_result(tree_code code, logical_value left, logical_value right);

// One operator step. Binary operators write their result over the left
// operand, which holds G + 1 groups like the right one; node_width is the
// width of the operator's node and count_width the width of a shift count.
void unary_operator(tree_code code, group* v, uint32_t node_width);
void binary_operator(tree_code code, group* l, const group* r, uint32_t node_width, uint32_t count_width = 32);

// Bit positions of a constant range lo..hi, prepared once for the range
// read and write below.
struct part_info {
  uint32_t field_mask;
  uint32_t low_keep;
  uint32_t high_keep;
  uint32_t extra_groups;
  uint32_t shift;
  uint32_t group_advance;
  uint32_t in_place;  // top bit: the range needs no group beyond extra_groups
};
constexpr uint32_t kPartFitBit = 0x80000000u;
void build_part_info(part_info* p, uint32_t hi, uint32_t lo);
// Reads bits lo..hi of src (src being the group that holds lo) right-aligned
// into dst; returns the group advance.
int part_rref(group* dst, const group* src, const part_info* p);
// Writes the value into bits lo..hi of dst; returns 1 when a bit changed.
int part_lref(group* dst, const group* val, const part_info* p);

// An index of a select: false for an x or z index; otherwise its number.
bool select_index(const group* idx, uint32_t idx_width, uint32_t* number);
// Offset of an index within msb..lsb, or -1 when it lies outside.
long bit_offset(long msb, long lsb, uint32_t index);
// The element an address names in a memory whose lowest address is low:
// under a negative bound the address is a signed number.
long array_address(uint32_t address, long low);
// Bit-select of a declaration's storage (its MSB and LSB values and range
// flag as the declaration records them).
logical_value bit_select(tree_node* decl, const group* idx, uint32_t idx_width);
logical_value bit_select_of(const group* storage, long msb, long lsb, const group* idx, uint32_t idx_width);
// Memory element: bounds as declared, elements stored from the smaller bound
// upward; pushes node_width's G + 1 groups into dst.
void array_select(const group* storage, long first, long second, uint32_t elem_width, const group* idx,
                  uint32_t idx_width, uint32_t node_width, group* dst);
// Part-select: src is the group holding the selected LSB.
void part_select(const group* src, const part_info* p, uint32_t node_width, group* dst);

// Concatenation of components given lowest first (the node's list order),
// each with its record built for its bit offset; dst gets G + 1 groups.
struct concat_item {
  const group* value;
  const part_info* info;
};
void concatenate(group* dst, uint32_t node_width, const concat_item* items, int count);
// Replication: dst holds the first copy (copy_width bits); the node's width
// is copy_width * repeat.
void replicate(group* dst, uint32_t copy_width, uint32_t repeat, uint32_t node_width);

// The value of a net from all its sources, at the net's width, into out;
// the width state is set from the net. With exclude, sources through output
// ports and direct connections are left out, and leave_out is left out.
void do_net_eval(tree_node* net, bool exclude, tree_node* leave_out, group* out);
// The three combining rules, group by group, into r; a z source leaves r
// as it is.
inline void wired_group(group& r, const group& s) {
  const uint32_t rz = ~r.aval & r.bval, sz = ~s.aval & s.bval;
  const uint32_t rk = ~r.bval, sk = ~s.bval;
  // Known where one side is z and the other known, or both agree.
  const uint32_t known = (rz & sk) | (sz & rk) | (rk & sk & ~(r.aval ^ s.aval));
  r.aval |= s.aval;
  r.bval = ~known;
}

inline void wired_or_group(group& r, const group& s) {
  const uint32_t r0 = ~r.aval & ~r.bval, s0 = ~s.aval & ~s.bval;
  const uint32_t rx = r.aval & r.bval, sx = s.aval & s.bval;
  const uint32_t b = (r.bval & s.bval) | (rx & s0) | (r0 & sx);
  r.aval |= s.aval;
  r.bval = b;
}

inline void wired_and_group(group& r, const group& s) {
  const uint32_t ar = r.aval, br = r.bval, as = s.aval, bs = s.bval;
  r.aval = (ar & as) | (ar & bs) | (as & br);
  r.bval = (br & bs) | (ar & br & as) | (as & bs & ar);
}

// A delay of a transition to v from the delay values as their code lists
// left them (one to three: rise, fall, turn-off).
struct delay_value {
  const group* value;
  uint32_t nbits;
};
Time64 select_delay(const delay_value* values, int count, logical_value v);

void init_eval();

}  // namespace zembl
