#include "zemblsrc/codes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zemblsrc/check.h"
#include "zemblsrc/client.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/multdiv.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/print.h"
#include "zemblsrc/scope.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

// The list under construction is the object growing on gInstObstack; its
// address moves as it grows, so positions in it are element indexes.
long list_size() { return obstack_object_size(&gInstObstack) / long(sizeof(tree_node*)); }
tree_node** list_base() { return static_cast<tree_node**>(obstack_base(&gInstObstack)); }
void append(tree_node* t) { obstack_ptr_grow(&gInstObstack, t); }

// Copies the nested list under construction (terminated) to the
// alternate pool.
code_list copy_nested() {
  append(nullptr);
  const long bytes = obstack_object_size(&gInstObstack);
  return static_cast<code_list>(obstack_copy(&gAltInstObstack, obstack_base(&gInstObstack), bytes));
}

// A conversion node that left no element of its own (its spare word).
constexpr uint32_t kDroppedNode = 1;

char sub_class(const tree_node* t) { return gTreeCodeType[t->code][1]; }
bool is_expr(const tree_node* t) { return TREE_CODE_CLASS(t->code) == 'e'; }
// Operators whose result is one bit: relational, equality, logical, and
// those with one operand (edges, !, reductions).
bool one_bit_class(const tree_node* t) {
  if (!is_expr(t)) return false;
  const char c = sub_class(t);
  return c == '1' || c == 'r';
}
bool real_attr(const tree_node* t) { return t && (t->flags & TF_REAL); }
bool is_decl(const tree_node* t) { return TREE_CODE_CLASS(t->code) == 'd'; }

const char* name_of(tree_node* t) {
  if (!t) return "";
  if (t->code == IDENTIFIER_NODE) return IDENTIFIER_POINTER(t);
  if (is_decl(t) && DECL_NAME(t) && DECL_NAME(t)->code == IDENTIFIER_NODE) return IDENTIFIER_POINTER(DECL_NAME(t));
  return ident_name(t);
}

tree_node* make_shadow(tree_node* decl, long width) {
  tree_node* s = make_node(SHADOW_REF);
  s->chain = decl;
  s->flags |= decl->flags & (TF_REAL | TF_INTEGER);
  s->width = uint32_t(width);
  return s;
}

tree_node* resolve_hier(tree_node* ident) {
  tree_node* d = resolve_hierarchical_name(ident);
  if (!d || d == gErrorMarkNode) fatal("Unknown hierarchical reference: %s", name_of(ident));
  return d;
}

// Elements that a converted expression occupies in its list; widening
// patches the exact element of an operand with it, never an equal read
// elsewhere in the list.
// While one widening runs, the counts it has found: it replaces elements
// one for one, so they hold, and a long chain of operators is counted once
// instead of once for each of its operators.
std::unordered_map<const tree_node*, long>* gElementCounts;

long elements_of(tree_node* t);

long counted_elements_of(tree_node* t) {
  if (!gElementCounts || !t) return elements_of(t);
  auto it = gElementCounts->find(t);
  if (it != gElementCounts->end()) return it->second;
  const long n = elements_of(t);
  gElementCounts->emplace(t, n);
  return n;
}

long elements_of(tree_node* t) {
  if (!t || t == gErrorMarkNode) return 0;
  if (gElementCounts) {
    // Counted from the bottom up, each operand once.
    auto it = gElementCounts->find(t);
    if (it != gElementCounts->end()) return it->second;
  }
  const char cls = TREE_CODE_CLASS(t->code);
  if (cls != 'e') return (t->code == BIT_REF || t->code == PART_REF) && WORD_SELECT(t) ? 2 : 1;
  switch (t->code) {
    case COND_EXPR: return 1;
    case LOGICAL_AND_EXPR:
    case LOGICAL_OR_EXPR: return counted_elements_of(TREE_OPERAND(t, 0)) + 1;
    case NOP_EXPR: return counted_elements_of(TREE_OPERAND(t, 0)) + (t->spare == kDroppedNode ? 0 : 1);
    default: break;
  }
  switch (sub_class(t)) {
    case 'x':
    case '1':
    case 's': return counted_elements_of(TREE_OPERAND(t, 0)) + counted_elements_of(TREE_OPERAND(t, 1)) + 1;
    default: return counted_elements_of(TREE_OPERAND(t, 0)) + 1;
  }
}

void raise_work_areas(tree_node* t, long w) {
  if (t->code == MULT_EXPR || t->code == DIV_EXPR || t->code == MOD_EXPR) {
    gMaxMultAcc = std::max<int>(gMaxMultAcc, words_of(w) - 1);
    if (t->code != MULT_EXPR) gMaxDivAcc = std::max<int>(gMaxDivAcc, words_of(w) - 1);
  }
}

// Widens the operand in a slot to width a. Its elements lie in list from
// start on (end bounds the list); an operand of one element is patched in
// place, so that another read of the same declaration keeps its width.
// signed_ctx: whether every operator above the operand, up to where its
// width is decided, is signed; an integer read there is extended by its sign.
void widen(tree_node** slot, tree_node** list, long start, long end, long a, bool recursive, bool signed_ctx = true);

long terminated_length(code_list l) {
  long n = 0;
  while (l[n]) ++n;
  return n;
}

void widen_in_list(tree_node** slot, code_list list, long a, bool signed_ctx) {
  const long n = terminated_length(list);
  widen(slot, list, n - elements_of(*slot), n, a, true, signed_ctx);
}

void replace_element(tree_node** list, long start, long end, tree_node* from, tree_node* to) {
  if (start >= 0 && start < end && list[start] == from) {
    list[start] = to;
    return;
  }
  for (long i = std::max(start, 0L); i < end; ++i)
    if (list[i] == from) {
      list[i] = to;
      return;
    }
}

void widen_operand(tree_node** slot, tree_node** list, long start, long end, long a, bool recursive, bool signed_ctx);

void widen(tree_node** slot, tree_node** list, long start, long end, long a, bool recursive, bool signed_ctx) {
  if (gElementCounts) {
    widen_operand(slot, list, start, end, a, recursive, signed_ctx);
    return;
  }
  std::unordered_map<const tree_node*, long> counts;
  gElementCounts = &counts;
  struct Done {
    ~Done() { gElementCounts = nullptr; }
  } done;
  widen_operand(slot, list, start, end, a, recursive, signed_ctx);
}

void widen_operand(tree_node** slot, tree_node** list, long start, long end, long a, bool recursive, bool signed_ctx) {
  gStackSize = std::max(gStackSize, words_of(a));
  tree_node* t = *slot;
  if (!t || t == gErrorMarkNode) return;
  if (is_expr(t)) raise_work_areas(t, a);
  if (t->code == IDENTIFIER_NODE) {
    // A hierarchical name read through its own shadow.
    if (start >= 0 && start < end && list[start] && list[start]->code == SHADOW_REF &&
        long(list[start]->width) < a)
      list[start]->width = uint32_t(a);
    return;
  }
  if (long(t->width) >= a) return;
  if (is_decl(t)) {
    tree_node* s = make_shadow(t, a);
    if (signed_ctx && (t->code == INTEGER_DECL || t->code == PARAM_DECL) && (t->flags & TF_INTEGER) &&
        !(t->flags & TF_REAL) && t->width == 32)
      s->type = kShadowSignExtends;
    *slot = s;
    replace_element(list, start, end, t, s);
    return;
  }
  if (TREE_CODE_CLASS(t->code) == 'c') {
    // Constants may be shared between expressions: the wider one is a copy.
    tree_node* c = copy_node(t);
    c->width = uint32_t(a);
    *slot = c;
    replace_element(list, start, end, t, c);
    return;
  }
  // A word of an integer array, and an integer function's or $random's
  // result, is read as an integer variable is.
  if (signed_ctx && t->width == 32 && (t->flags & TF_INTEGER) && !(t->flags & TF_REAL) &&
      (t->code == ARRAY_REF || t->code == FUNCTION_REF || t->code == SYSFUNCTION_REF))
    t->type = kShadowSignExtends;
  t->width = uint32_t(a);
  if (!recursive || !is_expr(t)) return;
  const bool sub_signed = signed_ctx && (t->flags & TF_INTEGER) && !(t->flags & TF_REAL);
  if (t->code == COND_EXPR) {
    widen_in_list(&TREE_OPERAND(t, 1), COND_TRUE_CODES(t), a, sub_signed);
    widen_in_list(&TREE_OPERAND(t, 2), COND_FALSE_CODES(t), a, sub_signed);
    return;
  }
  switch (sub_class(t)) {
    case 's': widen(&TREE_OPERAND(t, 0), list, start, end, a, true, sub_signed); return;
    case 'u':
      if (t->code != TIMESCALE_EXPR) widen(&TREE_OPERAND(t, 0), list, start, end, a, true, sub_signed);
      return;
    case 'x': {
      const long left = elements_of(TREE_OPERAND(t, 0));
      widen(&TREE_OPERAND(t, 0), list, start, end, a, true, sub_signed);
      widen(&TREE_OPERAND(t, 1), list, start + left, end, a, true, sub_signed);
      return;
    }
    default: return;
  }
}

tree_node* itor_over(tree_node* t) {
  tree_node* c = build_unary_op(ITOR_EXPR, t);
  c->width = 32;
  return c;
}

// A nested list: its own list on the pool, copied to the alternate pool
// when complete. With separate accounting its need folds into the
// enclosing headroom. Returns the width through w; widening to at least
// min_width (a formal's width) happens inside.
code_list nested(tree_node** slot, bool separate, long* w, long min_width = 0) {
  push_inst();
  if (separate) push_stack_size();
  long width = fixup_nbits(*slot);
  if (min_width > width) {
    widen(slot, list_base(), 0, list_size(), min_width, true);
    width = min_width;
  }
  if (separate) {
    tree_node* top = *slot;
    if (top && top != gErrorMarkNode && !one_bit_class(top)) stack_account(top->sub_label, width, width);
    const int32_t need = gStackCommitted + gStackHeadroom;
    pop_stack_size();
    gStackHeadroom = std::max(gStackHeadroom, need);
  }
  code_list c = copy_nested();
  pop_inst();
  if (w) *w = width;
  return c;
}

long fixup_decl(tree_node* t) {
  if (!(t->flags & TF_ALLOCATED)) {
    if (!DECL_NAME(t)) {
      error("Internal Error on: %s ln %s", TREE_FILE(t) ? TREE_FILE(t) : "", std::to_string(TREE_LINE(t)).c_str());
      fatal("Uninitialized wire or reg declaration (probably declared after use): \n");
    }
    if (gBuildingTree) pass3_decl(t);
    else fatal("Uninitialized declaration (probably declared after use): %s", name_of(t));
  }
  maybe_build_marker(t);
  // A merged port's net is written as its net, and has no word for it.
  if (gLvalFlag && (t->code == NET_SCALAR_DECL || t->code == NET_VECTOR_DECL) && !is_merged_port_record(t))
    TREE_SLOT(t, 2).node = gCurrentAssignment;
  append(t);
  return long(t->width);
}

// Whether an operator's result is a signed integer is known only now: a
// parameter takes its kind from its final value (an override included)
// when it is allocated, after the parser built the expressions that read it.
void settle_integer(tree_node* t, const tree_node* a, const tree_node* b) {
  if (t->flags & TF_REAL) return;
  if (a && b && (a->flags & b->flags & TF_INTEGER)) t->flags |= TF_INTEGER;
  else t->flags &= ~TF_INTEGER;
}

// An operand beside an unsigned one is unsigned all through: an integer
// division inside (i / j) + r divides bit patterns. The parts of the
// operand that take their kind from it lose the integer mark; a part that
// has none has lost it already, with everything below it.
void unsigned_context(tree_node* t) {
  while (t && TREE_CODE_CLASS(t->code) == 'e' && (t->flags & TF_INTEGER) && !(t->flags & TF_REAL)) {
    switch (t->code) {
      case PLUS_EXPR: case MINUS_EXPR: case MULT_EXPR: case DIV_EXPR: case MOD_EXPR:
      case BIT_AND_EXPR: case BIT_OR_EXPR: case BIT_XOR_EXPR: case BIT_XNOR_EXPR:
        t->flags &= ~TF_INTEGER;
        unsigned_context(TREE_OPERAND(t, 1));
        t = TREE_OPERAND(t, 0);
        break;
      case NEGATE_EXPR: case BIT_NOT_EXPR: case LSHIFT_EXPR: case RSHIFT_EXPR:
        t->flags &= ~TF_INTEGER;
        t = TREE_OPERAND(t, 0);
        break;
      case COND_EXPR:
        t->flags &= ~TF_INTEGER;
        unsigned_context(TREE_OPERAND(t, 1));
        t = TREE_OPERAND(t, 2);
        break;
      default: return;
    }
  }
}

long fixup_binary(tree_node* t) {
  const bool logical = t->code == LOGICAL_AND_EXPR || t->code == LOGICAL_OR_EXPR;
  const long p0 = list_size();
  const long w0 = fixup_nbits(TREE_OPERAND(t, 0));
  const long p = list_size();
  long w1;
  bool converted = false, left_converted = false;
  if (logical) {
    push_inst();
    pass3_early_conversion(&TREE_OPERAND(t, 1), TREE_OPERAND(t, 0));
    w1 = fixup_nbits(TREE_OPERAND(t, 1));
    LOGICAL_RIGHT_CODES(t) = copy_nested();
    pop_inst();
    pass3_late_conversion(&TREE_OPERAND(t, 0), TREE_OPERAND(t, 1), p * long(sizeof(tree_node*)));
  } else {
    converted |= pass3_early_conversion(&TREE_OPERAND(t, 1), TREE_OPERAND(t, 0)) != 0;
    w1 = fixup_nbits(TREE_OPERAND(t, 1));
    left_converted = pass3_late_conversion(&TREE_OPERAND(t, 0), TREE_OPERAND(t, 1), p * long(sizeof(tree_node*))) != 0;
    converted |= left_converted;
    if (real_attr(TREE_OPERAND(t, 0)) && real_attr(TREE_OPERAND(t, 1))) t->flags = (t->flags | TF_REAL) & ~TF_INTEGER;
  }
  const bool one_bit = sub_class(t) != 'x';
  // A comparison of reals is a one-bit value, not a real: an operator
  // around it (ok && a > b) must not take it as one.
  if (converted) t->flags = (t->flags | TF_REAL) & ~TF_INTEGER;
  if (one_bit) t->flags &= ~TF_REAL;
  if (!one_bit) settle_integer(t, TREE_OPERAND(t, 0), TREE_OPERAND(t, 1));
  {
    tree_node* a = TREE_OPERAND(t, 0);
    tree_node* b = TREE_OPERAND(t, 1);
    if (!logical && a && b && !((a->flags | b->flags) & TF_REAL) && !(a->flags & b->flags & TF_INTEGER)) {
      unsigned_context(a);
      unsigned_context(b);
    }
  }
  // Operands of a comparison take the width of the wider one, their own
  // operands with them: (a + b) < c adds at c's width. The operands of &&
  // and || keep their own widths inside; only their tops are widened.
  const bool recursive = !logical;
  long w = w0;
  // The right operand's elements start after the left's (one more when a
  // conversion of the left went in between).
  // Counted from the list rather than the tree: a chain of thousands of
  // operators would be walked again at each of them.
  const long right_start = logical ? p0 + elements_of(TREE_OPERAND(t, 0)) : p + (left_converted ? 1 : 0);
  const bool both_signed = TREE_OPERAND(t, 0) && TREE_OPERAND(t, 1) &&
                           (TREE_OPERAND(t, 0)->flags & TREE_OPERAND(t, 1)->flags & TF_INTEGER) &&
                           !((TREE_OPERAND(t, 0)->flags | TREE_OPERAND(t, 1)->flags) & TF_REAL);
  if (logical) {
    // Each operand's truth is taken at its own width: widening the top of
    // (b << 1) or (a + b) would keep bits the operand does not have.
    w = std::max(w0, w1);
  } else if (w0 < w1) {
    widen(&TREE_OPERAND(t, 0), list_base(), p0, list_size(), w1, recursive, both_signed);
    w = w1;
  } else if (w0 > w1) {
    widen(&TREE_OPERAND(t, 1), list_base(), right_start, list_size(), w0, recursive, both_signed);
  }
  if (one_bit) stack_account(t->sub_label, w, 1);
  raise_work_areas(t, w);
  append(t);
  t->width = uint32_t(one_bit ? 1 : w);
  return long(t->width);
}

long fixup_cond(tree_node* t) {
  long wc;
  COND_CODES(t) = nested(&TREE_OPERAND(t, 0), false, &wc);
  push_inst();
  long w1 = fixup_nbits(TREE_OPERAND(t, 1));
  append(nullptr);  // room for a conversion of the first arm
  COND_TRUE_CODES(t) = copy_nested();
  pop_inst();
  push_inst();
  if (pass3_early_conversion(&TREE_OPERAND(t, 2), TREE_OPERAND(t, 1))) t->flags = (t->flags | TF_REAL) & ~TF_INTEGER;
  long w2 = fixup_nbits(TREE_OPERAND(t, 2));
  COND_FALSE_CODES(t) = copy_nested();
  pop_inst();
  if (real_attr(TREE_OPERAND(t, 2)) && !real_attr(TREE_OPERAND(t, 1))) {
    tree_node* c = itor_over(TREE_OPERAND(t, 1));
    TREE_OPERAND(t, 1) = c;
    code_list l = COND_TRUE_CODES(t);
    l[terminated_length(l)] = c;
    w1 = 32;
    t->flags = (t->flags | TF_REAL) & ~TF_INTEGER;
  }
  settle_integer(t, TREE_OPERAND(t, 1), TREE_OPERAND(t, 2));
  if (!(t->flags & (TF_INTEGER | TF_REAL))) {
    unsigned_context(TREE_OPERAND(t, 1));
    unsigned_context(TREE_OPERAND(t, 2));
  }
  const bool arms_signed = (t->flags & TF_INTEGER) && !(t->flags & TF_REAL);
  if (w1 < w2) widen_in_list(&TREE_OPERAND(t, 1), COND_TRUE_CODES(t), w2, arms_signed);
  else if (w1 > w2) widen_in_list(&TREE_OPERAND(t, 2), COND_FALSE_CODES(t), w1, arms_signed);
  t->width = uint32_t(std::max(w1, w2));
  append(t);
  return long(t->width);
}

long fixup_one_bit(tree_node* t) {
  if (t->code == POSEDGE_EXPR || t->code == NEGEDGE_EXPR) EDGE_LAST_VALUE(t) = X;
  const long w = fixup_nbits(TREE_OPERAND(t, 0));
  stack_account(t->sub_label, w, 1);
  // Any change of a real is an event; its edges are not.
  // A real is true or false: ! takes it.
  if (real_attr(TREE_OPERAND(t, 0)) && t->code != ANYEDGE_EXPR && t->code != LOGICAL_NOT_EXPR)
    error("Reduction not allowed on real numbers");
  // One bit, unsigned, whatever it reduces: i + ^i adds bit patterns; !r
  // of a real is no real.
  t->flags &= ~(TF_INTEGER | TF_REAL);
  append(t);
  t->width = 1;
  return 1;
}

long fixup_shift(tree_node* t) {
  const long w = fixup_nbits(TREE_OPERAND(t, 0));
  t->width = uint32_t(w);
  push_stack_size();
  const long cw = fixup_nbits(TREE_OPERAND(t, 1));
  tree_node* count = TREE_OPERAND(t, 1);
  if (count && count != gErrorMarkNode && !one_bit_class(count)) stack_account(count->sub_label, cw, cw);
  const int32_t need = gStackCommitted + gStackHeadroom;
  pop_stack_size();
  gStackHeadroom = std::max(gStackHeadroom, need);
  SHIFT_COUNT_WIDTH(t) = cw;
  if (real_attr(TREE_OPERAND(t, 0)) || real_attr(TREE_OPERAND(t, 1))) error("Shift not allowed on real numbers");
  // The count is a number of places: the value alone makes the shift signed.
  settle_integer(t, TREE_OPERAND(t, 0), TREE_OPERAND(t, 0));
  append(t);
  return w;
}

long fixup_expr(tree_node* t) {
  switch (t->code) {
    case COND_EXPR: return fixup_cond(t);
    case ITOR_EXPR: {
      const long w = fixup_nbits(TREE_OPERAND(t, 0));
      if (real_attr(TREE_OPERAND(t, 0))) {
        // Already real: the conversion goes, its operand stays.
        t->code = NOP_EXPR;
        t->spare = kDroppedNode;
        t->width = uint32_t(w);
        return w;
      }
      append(t);
      t->width = 32;
      return 32;
    }
    case NOP_EXPR:
      // A conversion dropped by an earlier conversion of the same tree
      // stays dropped: its operand is all there is.
      if (t->spare == kDroppedNode) {
        const long w = fixup_nbits(TREE_OPERAND(t, 0));
        t->width = uint32_t(w);
        return w;
      }
      [[fallthrough]];
    case RTOI_EXPR: {
      fixup_nbits(TREE_OPERAND(t, 0));
      append(t);
      t->width = 1;
      return 1;
    }
    default: break;
  }
  switch (sub_class(t)) {
    case 'x':
    case '1': return fixup_binary(t);
    case 'r': return fixup_one_bit(t);
    case 's': return fixup_shift(t);
    default: {
      const long w = fixup_nbits(TREE_OPERAND(t, 0));
      tree_node* op = TREE_OPERAND(t, 0);
      if (op) t->flags = (t->flags & ~(TF_REAL | TF_INTEGER)) | (op->flags & (TF_REAL | TF_INTEGER));
      append(t);
      t->width = uint32_t(w);
      return w;
    }
  }
}

// The declaration a select reads, resolved for a hierarchical name.
tree_node* select_target(tree_node* t) {
  tree_node* d = TREE_OPERAND(t, 0);
  if (t->flags & TF_HIERARCHICAL) {
    tree_node* name = TREE_OPERAND(t, t->code == PART_REF ? 3 : 2);
    if (!name || name->code != IDENTIFIER_NODE) name = d;
    if (name && name->code == IDENTIFIER_NODE) {
      d = resolve_hier(name);
      TREE_OPERAND(t, 0) = d;
    }
  }
  return d;
}

part_info* new_part_info(uint32_t hi, uint32_t lo) {
  // On the pool of the code lists that read it: gone with the design.
  auto* p = static_cast<part_info*>(obstack_alloc(&gAltInstObstack, sizeof(part_info)));
  build_part_info(p, hi, lo);
  return p;
}

long fixup_bit_ref(tree_node* t) {
  long iw;
  SELECT_INDEX_CODES(t) = nested(&TREE_OPERAND(t, 1), true, &iw);
  t->label = TREE_OPERAND(t, 1)->label;
  t->sub_label = TREE_OPERAND(t, 1)->sub_label;
  if (iw > 32) error("Bit-select index expression must be within 32 bits");
  tree_node* d = select_target(t);
  if (d && d->code == ARRAY_DECL) t->code = ARRAY_REF;
  if (d && d != gErrorMarkNode) maybe_build_marker(d);
  t->width = t->code == ARRAY_REF ? d->width : 1;
  if (t->code == ARRAY_REF) t->flags |= d->flags & (TF_INTEGER | TF_REAL);
  BIT_CONSTANT_PLACE(t) = 0;
  code_list index = SELECT_INDEX_CODES(t);
  if (t->code == BIT_REF && d && d != gErrorMarkNode && (d->flags & TF_ALLOCATED) && DECL_STORAGE(d) && index &&
      index[0] && !index[1] && index[0]->code == INTEGER_CST) {
    switch (d->code) {
      case REG_SCALAR_DECL:
      case REG_VECTOR_DECL:
      case NET_SCALAR_DECL:
      case NET_VECTOR_DECL:
      case INTEGER_DECL:
      case TIME_DECL: {
        // What bit_select finds for this index, found once.
        const uint32_t iw = index[0]->width;
        const uint32_t n = uint32_t(INT_CST_LOW(index[0])) & (iw >= 32 ? 0xffffffffu : gMaskRight[iw]);
        const long off = bit_offset(long(DECL_MSB_VALUE(d)), long(DECL_LSB_VALUE(d)), n);
        if (off >= 0 && off < (1L << 24)) BIT_CONSTANT_PLACE(t) = kConstantBit | uint32_t(off);
        break;
      }
      default: break;
    }
  }
  return long(t->width);
}

long fixup_array_ref(tree_node* t) {
  long iw;
  SELECT_INDEX_CODES(t) = nested(&TREE_OPERAND(t, 1), true, &iw);
  if (iw > 32) error("Array index expression must be within 32 bits");
  tree_node* d = select_target(t);
  if (d && d != gErrorMarkNode) maybe_build_marker(d);
  t->width = d && d != gErrorMarkNode ? d->width : 1;
  return long(t->width);
}

// Bounds of a part-select against the declared bounds L and R of what it
// selects; false (with its message) when they do not fit.
bool part_bounds_fit(const char* name, long msb, long lsb, long L, long R) {
  const long dlt = msb - lsb, dd = L - R;
  if (dlt == 0) {
    // One bit selected: it has no direction of its own.
    if (msb < std::min(L, R) || msb > std::max(L, R)) {
      error("Part-select is outside limits set by declaration of '%s'", name);
      return false;
    }
  } else if (dlt < 0) {
    if (dd > 0) {
      error("MSB and LSB of '%s' are reversed", name);
      return false;
    }
    if (msb < L || lsb > R) {
      error("Part-select is outside limits set by declaration of '%s'", name);
      return false;
    }
  } else {
    if (dd < 0) {
      error("MSB and LSB of '%s' are reversed", name);
      return false;
    }
    if (msb > L || lsb < R) {
      error("Part-select is outside limits set by declaration of '%s'", name);
      return false;
    }
  }
  return true;
}

// The bound values of a part-select, checked against L and R, and the
// record of its bits (positions relative to R); false when they do not fit.
bool part_bounds(tree_node* t, const char* name, long L, long R) {
  const long msb = get_range(TREE_OPERAND(t, 1), name);
  const long lsb = get_range(TREE_OPERAND(t, 2), name);
  PART_MSB_VALUE(t) = msb;
  PART_LSB_VALUE(t) = lsb;
  if (std::labs(msb - lsb) + 1 > 262080) error("Part-select for '%s' encompases too many bits", name);
  const bool fit = part_bounds_fit(name, msb, lsb, L, R);
  const long hi = std::labs(msb - R), lo = std::labs(lsb - R);
  PART_INFO(t) = fit ? new_part_info(uint32_t(std::max(hi, lo)), uint32_t(std::min(hi, lo))) : new_part_info(0, 0);
  t->width = uint32_t(std::labs(msb - lsb) + 1);
  return fit;
}

long fixup_part_ref(tree_node* t) {
  tree_node* d = select_target(t);
  if (!d || d == gErrorMarkNode) {
    t->width = 1;
    return 1;
  }
  const long L = long(DECL_MSB_VALUE(d)), R = long(DECL_LSB_VALUE(d));
  const bool fit = part_bounds(t, name_of(d), L, R);
  PART_STORAGE(t) = static_cast<group*>(DECL_STORAGE(d)) + (fit ? std::labs(long(PART_LSB_VALUE(t)) - R) / 32 : 0);
  PART_ONE_GROUP(t) = 0;
  if (fit && DECL_STORAGE(d)) {
    const long hi = std::max(std::labs(long(PART_MSB_VALUE(t)) - R), std::labs(long(PART_LSB_VALUE(t)) - R));
    const long lo = std::min(std::labs(long(PART_MSB_VALUE(t)) - R), std::labs(long(PART_LSB_VALUE(t)) - R));
    if (hi / 32 == lo / 32)
      PART_ONE_GROUP(t) = kOneGroupSelect | uint32_t(lo % 32) | (uint32_t(hi - lo + 1) << 8);
  }
  maybe_build_marker(d);
  return long(t->width);
}

// A select of a memory word: the word is read as its memory element, ahead
// of the select in the same list.
long fixup_word_select(tree_node* t) {
  tree_node* word = TREE_OPERAND(t, 0);
  fixup_nbits(word);
  // The word is a vector here: its integer kind does not make the select
  // signed, as i[7:0] of an integer is not.
  word->flags &= ~(TF_INTEGER | TF_REAL);
  tree_node* mem = TREE_OPERAND(word, 0);
  append(t);
  if (!mem || mem == gErrorMarkNode || mem->code != ARRAY_DECL) {
    t->width = 1;
    return 1;
  }
  long L, R;
  word_bounds(mem, &L, &R);
  if (t->code == BIT_REF) {
    long iw;
    BIT_CONSTANT_PLACE(t) = 0;
    SELECT_INDEX_CODES(t) = nested(&TREE_OPERAND(t, 1), true, &iw);
    if (iw > 32) error("Bit-select index expression must be within 32 bits");
    // The word stays on the stack while the index is evaluated above it.
    t->label = uint8_t(std::max<int>(word->label, TREE_OPERAND(t, 1)->label + 1));
    t->sub_label = uint8_t(std::max<int>(word->sub_label, TREE_OPERAND(t, 1)->sub_label + 1));
    t->width = 1;
    return 1;
  }
  part_bounds(t, name_of(mem), L, R);
  PART_STORAGE(t) = nullptr;
  PART_ONE_GROUP(t) = 0;
  t->label = word->label;
  t->sub_label = word->sub_label;
  return long(t->width);
}

// One group's declaration read alone by a list: written from its storage.
tree_node* lone_declaration(code_list code) {
  if (!code || !code[0] || code[1]) return nullptr;
  tree_node* d = code[0];
  switch (d->code) {
    case INTEGER_DECL:
    case REG_SCALAR_DECL:
    case NET_SCALAR_DECL:
    case REG_VECTOR_DECL:
    case NET_VECTOR_DECL: return d->width == 0 || d->width > 32 ? nullptr : d;
    default: return nullptr;
  }
}

concat_part* concat_parts(tree_node* t) {
  long n = 0;
  for (tree_node* cell = CONCAT_LIST(t); cell; cell = cell->chain) ++n;
  auto* parts = static_cast<concat_part*>(obstack_alloc(&gAltInstObstack, long(sizeof(concat_part)) * (n + 1)));
  concat_part* p = parts;
  for (tree_node* cell = CONCAT_LIST(t); cell; cell = cell->chain, ++p) {
    p->codes = CONCAT_ELEM_CODES(cell);
    p->lone = lone_declaration(p->codes);
    p->info = *CONCAT_ELEM_INFO(cell);
    p->select = 0;
    // Only the element's low bits reach the result (its record's field),
    // so a select that a later widening made wider reads the same.
    if (tree_node* e = p->codes && p->codes[0] && !p->codes[1] ? p->codes[0] : nullptr;
        e && e->code == PART_REF && !WORD_SELECT(e) && PART_ONE_GROUP(e) && PART_STORAGE(e)) {
      p->select_storage = PART_STORAGE(e);
      p->select = PART_ONE_GROUP(e);
    }
  }
  *p = concat_part{{nullptr}, nullptr, part_info{}, 0};
  return parts;
}

long fixup_concat(tree_node* t) {
  long count = 1;
  // A count of 2^32 or more, as written: no concatenation is that wide.
  std::string huge_count;
  if (t->code == CONCAT_REP_REF) {
    long cw = 0;
    const group* c = get_const(CONCAT_COUNT_EXPR(t), &cw);
    const bool known = c && !c[0].bval;
    count = known ? long(c[0].aval) : 0;
    for (long i = 1; known && i <= (cw - 1) / 32 && huge_count.empty(); ++i)
      if (c[i].aval) huge_count = sprint_decimal(c, uint32_t(cw));
    if (cw > 32 && huge_count.empty()) warning("Repeat count expression is larger than 32 bits; will be truncated");
    CONCAT_COUNT(t) = count;
  }
  long total = 0;
  int label = t->label, sub = t->sub_label;
  for (tree_node* cell = CONCAT_LIST(t); cell; cell = cell->chain) {
    TREE_VALUE(cell) = tree_cons(nullptr, nullptr, nullptr);
    long w;
    CONCAT_ELEM_CODES(cell) = nested(&TREE_PURPOSE(cell), true, &w);
    tree_node* e = TREE_PURPOSE(cell);
    if (e && e != gErrorMarkNode) {
      label = std::max<int>(label, e->label);
      sub = std::max<int>(sub, e->sub_label);
    }
    CONCAT_ELEM_INFO(cell) = new_part_info(uint32_t(total + std::max(w, 1L) - 1), uint32_t(total));
    total += w;
  }
  t->label = uint8_t(label + 1);
  t->sub_label = uint8_t(sub + 1);
  if (total > 0 && (!huge_count.empty() || uint64_t(total) * uint64_t(count) > kMaxVectorWidth)) {
    // Built, {100000000000000000000{1'b1}} would take minutes and
    // gigabytes; refused, a replication stands for no bits (the design is
    // not run).
    if (t->code == CONCAT_REP_REF)
      error("The replication of %s copies of %ld bits is wider than the %llu bits a vector can hold",
            huge_count.empty() ? std::to_string(count).c_str() : huge_count.c_str(), total,
            static_cast<unsigned long long>(kMaxVectorWidth));
    else
      error("The concatenation of %ld bits is wider than the %llu bits a vector can hold", total,
            static_cast<unsigned long long>(kMaxVectorWidth));
    CONCAT_COUNT(t) = count = 0;
  }
  CONCAT_WIDTH(t) = total;
  CONCAT_PARTS(t) = concat_parts(t);
  t->width = uint32_t(t->code == CONCAT_REP_REF ? total * count : total);
  return long(t->width);
}

long fixup_function_ref(tree_node* t) {
  const char* name = FUNC_REF_NAME(t);
  // The scope the call was written in (module copies record theirs).
  tree_node* scope = FUNC_REF_CONTEXT(t) ? FUNC_REF_CONTEXT(t) : gCurrentScope;
  tree_node* f = nullptr;
  if (t->flags & TF_HIERARCHICAL) f = search_scope(name, false);
  else f = lookdown_scope(name, module_of(scope));
  if (!f || f == gErrorMarkNode || f->code != FUNCTION_BLOCK) {
    error("Function '%s' not defined", name);
    return long(t->width);
  }
  FUNC_REF_ARG_CODES(t) = nullptr;
  FUNC_REF_CONTEXT(t) = scope;
  tree_node* head = nullptr;
  tree_node** tail = &head;
  tree_node* formal = BLOCK_PORTS(f);
  for (tree_node* a = FUNC_REF_ARGS(t); a; a = a->chain, formal = formal ? formal->chain : nullptr) {
    if (!TREE_PURPOSE(a)) continue;
    tree_node* target = formal;
    if (target && (target->flags & TF_PORT_REDEFINED) && DECL_REDIRECT(target)) target = DECL_REDIRECT(target);
    if (target) TREE_PURPOSE(a) = implicit_conversion(target, TREE_PURPOSE(a));
    code_list c = nested(&TREE_PURPOSE(a), true, nullptr, target ? long(target->width) : 0);
    *tail = tree_cons(reinterpret_cast<tree_node*>(c), target, nullptr);
    tail = &(*tail)->chain;
  }
  FUNC_REF_ARG_CODES(t) = head;
  FUNC_REF_FUNCTION(t) = f;
  tree_node* result = FUNC_RESULT(f);
  if (result) {
    t->width = result->width;
    t->flags = (t->flags & ~(TF_REAL | TF_INTEGER)) | (result->flags & (TF_REAL | TF_INTEGER));
  }
  return long(t->width);
}

long fixup_reference(tree_node* t) {
  if ((t->code == BIT_REF || t->code == PART_REF) && WORD_SELECT(t)) return fixup_word_select(t);
  append(t);
  switch (t->code) {
    case BIT_REF: return fixup_bit_ref(t);
    case ARRAY_REF: return fixup_array_ref(t);
    case PART_REF: return fixup_part_ref(t);
    case CONCAT_REF:
    case CONCAT_REP_REF: return fixup_concat(t);
    case FUNCTION_REF: return fixup_function_ref(t);
    case SYSFUNCTION_REF:
      sysfunction_setup(t, gCurrentScope ? gCurrentScope : SYSFUNC_SCOPE(t));
      return long(t->width);
    default: return long(t->width);
  }
}

}  // namespace

namespace {

// A scope name (a module, instance, task or block) where a value is wanted,
// as in a system task argument: reported, and left out like an error node.
bool scope_in_expression(tree_node* t) {
  tree_node* named = t;
  if (t->code == IDENTIFIER_NODE && (t->flags & TF_HIERARCHICAL)) {
    named = resolve_hierarchical_name(t);
    // Not found: already reported by the name's resolution.
    if (!named || named == gErrorMarkNode) return true;
  } else if (t->code == IDENTIFIER_NODE) {
    // A plain name still unbound here was left for a system task that takes
    // scopes; a name that is none has been reported by the search.
    tree_node* scope = search_scope(IDENTIFIER_POINTER(t), false);
    if (!scope || scope == gErrorMarkNode) return true;
  }
  if (named->code != IDENTIFIER_NODE && named->code != BLOCK_DECL && TREE_CODE_CLASS(named->code) != 'b')
    return false;
  error("Illegal reference to scope '%s' in an expression", name_of(t));
  return true;
}

}  // namespace

long fixup_nbits(tree_node* t) {
  if (!t || t == gErrorMarkNode) return 1;
  if (scope_in_expression(t)) return 1;
  switch (TREE_CODE_CLASS(t->code)) {
    case 'c': append(t); return long(t->width);
    case 'd': return fixup_decl(t);
    case 'r': return fixup_reference(t);
    case 'e': return fixup_expr(t);
    default: break;
  }
  if (t->code == IDENTIFIER_NODE && (t->flags & TF_HIERARCHICAL)) {
    tree_node* d = resolve_hier(t);
    tree_node* s = make_shadow(d, d->width);
    s->flags |= TF_HIERARCHICAL;
    maybe_build_marker(d);
    append(s);
    return long(s->width);
  }
  fatal("Internal: Attempt to reparse identifier");
}

int pass3_early_conversion(tree_node** slot, tree_node* other) {
  if (!real_attr(other) || real_attr(*slot) || !*slot || *slot == gErrorMarkNode) return 0;
  *slot = itor_over(*slot);
  return 1;
}

int pass3_late_conversion(tree_node** slot, tree_node* other, long position) {
  if (!real_attr(other) || real_attr(*slot) || !*slot || *slot == gErrorMarkNode) return 0;
  tree_node* c = itor_over(*slot);
  *slot = c;
  // The conversion goes right after the operand's elements, before the
  // other operand's.
  const long at = position / long(sizeof(tree_node*));
  append(nullptr);
  tree_node** l = list_base();
  for (long i = list_size() - 1; i > at; --i) l[i] = l[i - 1];
  l[at] = c;
  return 1;
}

int pass3_early_both_conversion(tree_node** slot, tree_node* other) {
  if (real_attr(*slot) && !real_attr(other)) {
    tree_node* c = build_unary_op(RTOI_EXPR, *slot);
    c->width = 1;
    c->flags = (c->flags & ~TF_REAL) | TF_INTEGER;
    *slot = c;
    return 1;
  }
  return pass3_early_conversion(slot, other);
}

code_list pass3_expr_convert(tree_node* expr, int convert_to) {
  const bool one_bit = expr && one_bit_class(expr);
  stack_begin();
  tree_node* top = expr;
  const long w = fixup_nbits(expr);
  if (convert_to == CONVERT_TO_REAL && expr && expr != gErrorMarkNode && !real_attr(expr)) {
    top = itor_over(expr);
    append(top);
  } else if (convert_to == CONVERT_TO_INTEGER && real_attr(expr)) {
    top = build_unary_op(RTOI_EXPR, expr);
    top->width = 1;
    append(top);
  }
  if (top && top != gErrorMarkNode) {
    widen(&top, list_base(), list_size() - elements_of(top), list_size(), w, true);
    if (!one_bit) stack_account(top->sub_label, w, w);
  }
  stack_end(top && top != gErrorMarkNode ? top : nullptr);
  append(nullptr);
  return static_cast<code_list>(obstack_finish(&gInstObstack));
}

code_list pass3_expr(tree_node* expr) { return pass3_expr_convert(expr, CONVERT_NONE); }

code_list pass3_expr_match_convert(tree_node* expr, tree_node* target) {
  return pass3_expr_convert(expr, real_attr(target) ? CONVERT_TO_REAL : CONVERT_TO_INTEGER);
}

code_list pass3_expr_intrude(tree_node* expr, int separate) {
  tree_node* slot = expr;
  return nested(&slot, separate != 0, nullptr);
}

void pass3_widen(tree_node** slot, code_list list, long width, int recursive) {
  const long n = terminated_length(list);
  widen(slot, list, n - elements_of(*slot), n, width, recursive != 0);
}

code_list pass3_expr_marker(tree_node* expr, Marker** ring, int flags, tree_node* owner, tree_node* match,
                            bool nested_list) {
  gMarkerInfo.building = 1;
  gMarkerInfo.head = gMarkerInfo.tail = nullptr;
  gMarkerInfo.flags = uint32_t(flags);
  gMarkerInfo.delay = nullptr;
  code_list c = nullptr;
  if (expr && expr->code == EVENT_DECL) {
    // A named event is not a value: it is watched, never tested.
    gMarkerInfo.flags &= ~1u;
    BuildMarker(expr, &gMarkerInfo);
  } else if (match) {
    c = pass3_expr_match_convert(expr, match);
  } else if (nested_list) {
    c = pass3_expr_intrude(expr, 1);
  } else {
    c = pass3_expr(expr);
  }
  gMarkerInfo.building = 0;
  Marker* first = gMarkerInfo.head;
  if (!first) return c;
  Marker* last = first;
  for (Marker* m = first;; m = m->ring) {
    m->info = owner ? static_cast<void*>(owner) : static_cast<void*>(c);
    last = m;
    if (!m->ring || m->ring == first || m == gMarkerInfo.tail) break;
  }
  if (!ring) return c;
  if (!*ring) {
    *ring = first;
    last->ring = first;
  } else {
    // After the member that closes the ring; the ring's first stays first.
    Marker* head = *ring;
    Marker* closing = head;
    while (closing->ring && closing->ring != head) closing = closing->ring;
    closing->ring = first;
    last->ring = head;
  }
  return c;
}

code_list timescale_scale(tree_node* expr) {
  tree_node* scope = gCurrentScope;
  const double f = timescale_precision(scope);
  // A delay is rounded to its module's precision first, then counted in
  // the design's ticks: #0.125 under 100ns/100ns waits no time, also where
  // another module's precision is finer.
  int unit = 0, precision = 0;
  timescale_get(scope, &unit, &precision);
  const int prec = std::clamp(precision, unit, std::max(unit, gTickPrecision));
  const double steps = std::pow(10.0, prec - unit);
  const double per_step = std::pow(10.0, std::max(unit, gTickPrecision) - prec);
  if (expr && (expr->flags & TF_CONSTANT) && expr->code != IDENTIFIER_NODE) {
    // Evaluated now through a list of its own, which is thrown away.
    push_stack_size();
    push_inst();
    code_list c = pass3_expr(expr);
    tree_node* ticks = nullptr;
    if (R_alloc(gMaxLabel, uint32_t(gStackSize))) {
      long w = 0;
      const group* g = eval_(c, &w);
      if (g && real_attr(expr)) {
        ticks = build_64bit_cst(std::floor(group_real(g) * steps + 0.5) * per_step);
      } else if (g) {
        // Counted in integers, not in a double's 53 bits: every delay that
        // fits in 64 bits waits exactly that long (#18446744073709551615
        // too); a longer one, or one that overflows in ticks, waits the
        // longest time there is.  One with x or z bits waits none.
        const long groups = w > 0 ? (w + 31) / 32 : 1;
        bool unknown = false, beyond = false;
        for (long i = 0; i < groups; ++i) {
          unknown = unknown || g[i].bval != 0;
          beyond = beyond || (i >= 2 && g[i].aval != 0);
        }
        uint64_t v = g[0].aval | (groups > 1 ? uint64_t(g[1].aval) << 32 : 0);
        if (unknown) v = 0;
        else if (beyond || __builtin_mul_overflow(v, uint64_t(f), &v)) v = ~uint64_t(0);
        ticks = build_u64_cst(v);
      }
    } else {
      fatal("Not enough memory to evaluate constant expression");
    }
    pop_inst();
    pop_stack_size();
    return pass3_expr(ticks ? ticks : build_64bit_cst(0));
  }
  tree_node* e = expr;
  if (e && unit != gTickPrecision) {
    // Scaled to whole steps of the precision, then to ticks.
    e = build_unary_op(TIMESCALE_EXPR, expr);
    TIMESCALE_FACTOR(e) = BuildRealConstantFromConstant(steps);
    if (per_step != 1.0) {
      e = build_unary_op(TIMESCALE_EXPR, e);
      TIMESCALE_FACTOR(e) = BuildRealConstantFromConstant(per_step);
    }
  }
  code_list c = pass3_expr_convert(e, CONVERT_TO_INTEGER);
  // A delay counts ticks in 64 bits, whatever the width of its expression.
  tree_node* top = c[code_list_length(c) - 1];
  if (top) pass3_widen(&top, c, 64, 0);
  return c;
}

void widen_code(code_list list, uint32_t width) {
  const long n = terminated_length(list);
  if (n == 0) return;
  tree_node* top = list[n - 1];
  widen(&top, list, n - elements_of(top), n, long(width), true);
}

long code_list_length(code_list c) {
  long n = 0;
  while (c && c[n]) ++n;
  return n;
}

void word_bounds(tree_node* memory, long* msb, long* lsb) {
  switch (TREE_SLOT(memory, 0).i) {
    case REG_VECTOR_DECL:
      *msb = long(DECL_MSB_VALUE(memory));
      *lsb = long(DECL_LSB_VALUE(memory));
      return;
    default:
      *msb = long(memory->width ? memory->width : 1) - 1;
      *lsb = 0;
      return;
  }
}

void init_codes() {}

}  // namespace zembl
