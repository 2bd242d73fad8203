#include "zemblsrc/eval.h"

#include <cmath>

namespace zembl {

tree_node* gEvalSite = nullptr;

int gRNumGroups = 0;
uint32_t gRMask = 0xffffffffu;

int time64_compare(const Time64& a, const Time64& b) {
  // Plain unsigned order of the high words: times that differ by 2^31 or
  // more in their high words keep their order.
  if (a.high != b.high) return a.high < b.high ? -1 : 1;
  if (a.low != b.low) return a.low < b.low ? -1 : 1;
  return 0;
}

Time64 time64_add(const Time64& a, const Time64& b) {
  Time64 r;
  r.low = a.low + b.low;
  r.high = a.high + b.high + (r.low < a.low ? 1u : 0u);
  return r;
}

Time64 reg_to_time64(const group* g) {
  Time64 t;
  // A delay with an x or z bit is no delay, as the common simulators take it.
  const uint32_t unknown =
      gRNumGroups > 0 ? g[0].bval | (g[1].bval & (gRNumGroups == 1 ? gRMask : 0xffffffffu)) : g[0].bval & gRMask;
  if (unknown) return Time64{0, 0};
  if (gRNumGroups > 0) {
    t.low = g[0].aval;
    t.high = g[1].aval & (gRNumGroups == 1 ? gRMask : 0xffffffffu);
  } else {
    t.low = g[0].aval & gRMask;
    t.high = 0;
  }
  return t;
}

double reg_to_real(const group* g, uint32_t nbits) {
  const int top = top_group(nbits);
  // An x or z bit counts as 0, as Icarus Verilog counts it.
  double d = double(g[top].aval & ~g[top].bval & top_mask(nbits));
  for (int i = top - 1; i >= 0; --i) d = d * 4294967296.0 + double(g[i].aval & ~g[i].bval);
  return d;
}

void real_to_reg(double d, group* g, int top) {
  // To the nearest integer, a half away from zero.
  double v = std::round(d);
  const bool neg = v < 0;
  if (neg) v = -v;
  uint32_t carry = 1;
  for (int i = 0; i <= top; ++i) {
    const double r = std::fmod(v, 4294967296.0);
    uint32_t w = std::isfinite(r) ? uint32_t(r) : 0;
    if (neg) {
      // Two's complement of the magnitude, group by group.
      const uint32_t nw = ~w + carry;
      carry = (carry && w == 0) ? 1 : 0;
      w = nw;
    }
    g[i].aval = w;
    g[i].bval = 0;
    v = std::floor(v / 4294967296.0);
  }
}

void fill_mask_tables() {
  gMaskRight[0] = 0;
  gMaskRight1[0] = 0xffffffffu;
  for (int k = 1; k < 32; ++k) gMaskRight[k] = gMaskRight1[k] = (1u << k) - 1;
  gMaskRight[32] = 0xffffffffu;
  gMaskRight1[32] = 0;
}

}  // namespace zembl

// ---- The evaluator ----

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "zemblsrc/check.h"
#include "zemblsrc/codes.h"
#include "zemblsrc/display.h"
#include "zemblsrc/evalops.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/io.h"
#include "zemblsrc/multdiv.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/store.h"
#include "zemblsrc/systask.h"

namespace zembl {

group** gRBase;
group** gStackPtr;
int in_cond;
double x32;

namespace {

group* gArea;
uint32_t gEntryCap;
uint32_t gGroupCap;
tree_node* gGlobalShadow;
int gCallDepth;
// Function bodies run by native recursion; a runaway recursive function
// ends the run here instead of overflowing the host's stack.
constexpr int kMaxCallDepth = 1000;
struct CallStack {
  std::vector<group*> entries;
  std::vector<group> groups;
};
std::vector<CallStack> gCallStacks;

// Code lists of the values the display tasks print, made on first use in
// the scope that prints them: the copies of a module share the nodes of a
// hierarchical name, which each copy resolves to nets of its own.
struct display_key {
  tree_node* expr;
  tree_node* scope;
  bool operator==(const display_key&) const = default;
};
struct display_key_hash {
  size_t operator()(const display_key& k) const {
    return std::hash<tree_node*>{}(k.expr) ^ (std::hash<tree_node*>{}(k.scope) * 0x9e3779b97f4a7c15ull);
  }
};
std::unordered_map<display_key, code_list, display_key_hash> gDisplayCodes;

constexpr uint32_t kOnes = 0xffffffffu;

// The stack a function body runs on, when the evaluator is on one.
CallStack* own_call_stack() {
  if (gCallDepth <= 0 || size_t(gCallDepth) > gCallStacks.size()) return nullptr;
  CallStack& own = gCallStacks[size_t(gCallDepth) - 1];
  return own.groups.data() == gArea ? &own : nullptr;
}

// Grows the group area (and the entry array) when a push would pass its
// end. Pass 3 sizes the stack for every list it converts and every net a
// run resolves, so this only guards needs the accounting did not see (a
// net resolved while a value is in progress); live entries move with the
// area. A function body's stack is grown as the vector it is.
void grow(uint32_t entries, uint32_t groups) {
  const long depth = eval_depth();
  CallStack* call = own_call_stack();
  if (entries + 8 > gEntryCap) {
    group** b = nullptr;
    if (call) {
      call->entries.resize(entries + 8);
      b = call->entries.data();
    } else {
      b = static_cast<group**>(shell_realloc(gRBase, (entries + 8) * sizeof(group*)));
    }
    if (!b) {
      printf_error_V("Out of memory in expression evaluation\n");
      shell_abort();
    }
    gRBase = b;
    gStackPtr = b + depth;
    gEntryCap = entries + 8;
  }
  if (groups + 4 > gGroupCap) {
    group* old = gArea;
    group* a = nullptr;
    if (call) {
      call->groups.resize(groups + 4);
      a = call->groups.data();
    } else {
      a = static_cast<group*>(shell_realloc(gArea, (groups + 4) * sizeof(group)));
    }
    if (!a) {
      printf_error_V("Out of memory in expression evaluation\n");
      shell_abort();
    }
    gArea = a;
    gGroupCap = groups + 4;
    if (old != a)
      for (long i = 0; i <= depth; ++i) gRBase[i] = a + (gRBase[i] - old);
  }
}

[[gnu::always_inline]] inline void start_stack() {
  if (!gRBase || !gArea) grow(16, 64);
  if (!gStackPtr) {
    gStackPtr = gRBase;
    *gStackPtr = gArea;
  }
}

// The address where a value of G + 1 groups goes, with room for it.
inline group* room(int top) {
  group* at = *gStackPtr;
  const long used = long(at - gArea) + top + 1;
  if (used + 1 > long(gGroupCap) || long(gStackPtr - gRBase) + 2 > long(gEntryCap)) {
    grow(uint32_t(gStackPtr - gRBase) + 2, uint32_t(used + 1) * 2);
    at = *gStackPtr;
  }
  return at;
}

}  // namespace

group* eval_room(int top) { return room(top); }

namespace {

// The value at v is complete with the current width state: push it.
inline void push_done(group* v) {
  group* end = v + gRNumGroups + 1;
  ++gStackPtr;
  *gStackPtr = end;
}

// A result written over a value that was popped: the entry above keeps the
// end unless the result is longer.
inline void repush(group* v) {
  ++gStackPtr;
  group* end = v + gRNumGroups + 1;
  if (*gStackPtr < end) *gStackPtr = end;
}

inline void zero_above(group* v, int from, int top) {
  for (int i = from; i <= top; ++i) v[i] = group{0, 0};
}

void push_storage(const group* s, int own_top, uint32_t own_mask) {
  const int top = gRNumGroups;
  group* v = room(top);
  if (top == 0 && own_top == 0 && s) {
    // The common one-group operand.
    v[0] = group{s[0].aval & own_mask, s[0].bval & own_mask};
    push_done(v);
    return;
  }
  const int n = s ? std::min(own_top, top) : -1;
  for (int i = 0; i <= n; ++i) v[i] = s[i];
  if (n >= 0 && own_top <= top && own_mask != kOnes) {
    v[own_top].aval &= own_mask;
    v[own_top].bval &= own_mask;
  }
  zero_above(v, n + 1, top);
  push_done(v);
}

// Writes an integer constant at its width where the next value goes.
inline group* write_integer(tree_node* t) {
  set_width_state(t->width);
  const int top = gRNumGroups;
  group* v = room(top);
  v[0] = group{uint32_t(INT_CST_LOW(t)), 0};
  if (top >= 1) v[1] = group{uint32_t(INT_CST_HIGH(t)), 0};
  zero_above(v, 2, top);
  return v;
}

// Pushes a declaration's value at its own width; scalars and integers
// (whole_width false) keep their one group whatever the width state.
inline void push_declaration(tree_node* t, bool whole_width) {
  set_width_state(t->width);
  const group* s = static_cast<group*>(DECL_STORAGE(t));
  if (gRNumGroups == 0 && s) {
    // The common one-group value.
    group* v = room(0);
    v[0] = s[0];
    push_done(v);
  } else {
    push_storage(s, whole_width ? gRNumGroups : 0, kOnes);
  }
}

struct Modes {
  int integer, real;
};
// + - & | ^ on the top two values: known values of one group, the bulk of
// the work, are done in place as binary_operator would do them.
inline void one_group_binary(int code, uint32_t width) {
  group* r = gStackPtr[-1];
  group* l = gStackPtr[-2];
  if (gRNumGroups == 0 && !is_real && ((l[0].bval | r[0].bval) & gRMask) == 0 &&
      (code >= BIT_OR_EXPR ? (l[0].bval | r[0].bval) == 0 : true)) {
    const uint32_t a = l[0].aval, b = r[0].aval;
    switch (code) {
      case PLUS_EXPR: l[0] = group{a + b, 0}; break;
      case MINUS_EXPR: l[0] = group{a - b, 0}; break;
      case BIT_AND_EXPR: l[0].aval = a & b; break;
      case BIT_OR_EXPR: l[0].aval = a | b; break;
      default: l[0].aval = a ^ b; break;
    }
    --gStackPtr;
    return;
  }
  eval_pop();
  eval_pop();
  binary_operator(tree_code(code), l, r, width);
  repush(l);
}

inline Modes save_modes() { return {is_integer, is_real}; }
inline void restore_modes(Modes m) {
  is_integer = m.integer;
  is_real = m.real;
}

// A 32-bit integer read into a wider signed expression: the groups above
// its own take its sign bit.
void extend_integer_sign(group* v) {
  const group fill{(v[0].aval & 0x80000000u) ? kOnes : 0u, (v[0].bval & 0x80000000u) ? kOnes : 0u};
  for (int i = 1; i <= gRNumGroups; ++i) v[i] = fill;
}

void call_function(tree_node* t) {
  // The arguments' lists set modes of their own; the caller's come back
  // with the result.
  const Modes modes = save_modes();
  set_width_state(t->width);
  tree_node* f = FUNC_REF_FUNCTION(t);
  if (!f) {
    printf_error_V("Unimplemented expression: %s\n", gTreeCodeName[t->code]);
    shell_abort();
  }
  tree_node* args = FUNC_REF_ARG_CODES(t);
  if (args && args->chain) {
    // Every argument is evaluated before any is stored: a later one may
    // call this same function (add(1, add(4, 2))) and store into the
    // formals the earlier ones were meant for.
    // Most calls are small: their values wait in a buffer on this frame.
    group small_values[32];
    size_t small_ends[8];
    std::vector<group> big_values;
    std::vector<size_t> big_ends;
    group* values = small_values;
    size_t* ends = small_ends;
    size_t used = 0, count = 0, capacity = 32, slots = 8;
    for (tree_node* a = args; a; a = a->chain) {
      eval(reinterpret_cast<code_list>(TREE_PURPOSE(a)));
      const group* v = eval_pop();
      const size_t n = size_t(static_cast<const group*>(gStackPtr[1]) - v);
      if (used + n > capacity || count == slots) {
        if (values == small_values) {
          big_values.assign(values, values + used);
          big_ends.assign(ends, ends + count);
        }
        big_values.resize(std::max(2 * capacity, used + n));
        big_ends.resize(2 * slots);
        capacity = big_values.size();
        slots = big_ends.size();
        values = big_values.data();
        ends = big_ends.data();
      }
      std::copy(v, v + n, values + used);
      used += n;
      ends[count++] = used;
    }
    size_t begin = 0, k = 0;
    for (tree_node* a = args; a; a = a->chain, ++k) {
      group* dst = *gStackPtr;
      std::copy(values + begin, values + ends[k], dst);
      *++gStackPtr = dst + (ends[k] - begin);
      begin = ends[k];
      store(TREE_VALUE(a), t);
    }
  } else if (args) {
    eval(reinterpret_cast<code_list>(TREE_PURPOSE(args)));
    store(TREE_VALUE(args), t);
  }
  const char* name = FUNC_REF_NAME(t) ? FUNC_REF_NAME(t) : "";
  // The body runs on a stack of its own; the caller's stays as it is.
  group** base = gRBase;
  group** ptr = gStackPtr;
  group* area = gArea;
  const uint32_t ecap = gEntryCap, gcap = gGroupCap;
  const uint32_t bits = gRNumBits;
  const int cond = in_cond;
  const uint32_t entries = uint32_t(f->label) + 8, groups = uint32_t(std::max<intptr_t>(FUNC_STACK_SIZE(f), 0)) + 4;
  if (++gCallDepth > kMaxCallDepth) {
    gCallDepth = 0;
    printf_error_V("Out of memory at function call (%s)\n", name);
    shell_abort();
  }
  // Each call depth keeps its blocks from one call to the next: a function
  // called in a loop allocates nothing after its first call.
  if (gCallStacks.size() < size_t(gCallDepth)) gCallStacks.resize(size_t(gCallDepth));
  CallStack& own = gCallStacks[size_t(gCallDepth) - 1];
  if (own.entries.size() < entries) own.entries.resize(entries);
  if (own.groups.size() < groups) own.groups.resize(groups);
  gRBase = own.entries.data();
  gArea = own.groups.data();
  gEntryCap = entries;
  gGroupCap = groups;
  gStackPtr = gRBase;
  *gStackPtr = gArea;
  in_cond = 0;
  exec_(t);
  --gCallDepth;
  gRBase = base;
  gStackPtr = ptr;
  gArea = area;
  gEntryCap = ecap;
  gGroupCap = gcap;
  in_cond = cond;
  restore_modes(modes);
  set_width_state(bits);
  tree_node* result = FUNC_RESULT(f);
  const uint32_t rw = result && result->width ? result->width : 1;
  set_width_state(t->width);
  if (result && DECL_STORAGE(result)) push_storage(static_cast<group*>(DECL_STORAGE(result)), top_group(rw), top_mask(rw));
  else push_storage(nullptr, -1, kOnes);
  if (t->type == kShadowSignExtends) extend_integer_sign(*gStackPtr - (gRNumGroups + 1));
}

namespace {

// A shift by a count wider than 32 bits: an x or z bit anywhere makes the
// result x, a 1 above the lowest 32 bits shifts everything out. Otherwise
// (false) the count is its lowest 32 bits, taken as a number without sign.
bool wide_shift(group* v, const group* c, uint32_t count_width, uint32_t width) {
  const int top = top_group(count_width), vtop = top_group(width ? width : 1);
  bool high = false, unknown = false;
  for (int i = 0; i <= top; ++i) {
    const uint32_t m = i == top ? top_mask(count_width) : 0xffffffffu;
    unknown = unknown || (c[i].bval & m);
    if (i > 0) high = high || (c[i].aval & ~c[i].bval & m);
  }
  if (unknown) {
    for (int i = 0; i <= vtop; ++i) v[i] = group{0xffffffffu, 0xffffffffu};
    return true;
  }
  if (high || c[0].aval >= width) {
    for (int i = 0; i <= vtop; ++i) v[i] = group{0, 0};
    return true;
  }
  return false;
}

}  // namespace

void call_sysfunction(tree_node* t) {
  set_width_state(t->width);
  disp_value out;
  exec_sysfunc(t, t->width, &out);
  set_width_state(t->width);
  group* v = room(gRNumGroups);
  if (out.is_real) {
    set_group_real(v, out.real);
    zero_above(v, 1, gRNumGroups);
  } else {
    const int n = std::min<int>(int(out.g.size()) - 1, gRNumGroups);
    for (int i = 0; i <= n; ++i) v[i] = out.g[size_t(i)];
    zero_above(v, n + 1, gRNumGroups);
    if (out.nbits && top_group(out.nbits) <= gRNumGroups) {
      const int ot = top_group(out.nbits);
      v[ot].aval &= top_mask(out.nbits);
      v[ot].bval &= top_mask(out.nbits);
    }
  }
  if (t->type == kShadowSignExtends) extend_integer_sign(v);
  push_done(v);
}

void eval_concat(tree_node* t) {
  const uint32_t w = t->width;
  set_width_state(w);
  const int top = gRNumGroups;
  group* dst = room(top);
  zero_above(dst, 0, top);
  push_done(dst);
  group* at = dst;
  for (const concat_part* p = CONCAT_PARTS(t); p->codes; ++p) {
    if (const group* s = !p->select && p->lone ? static_cast<const group*>(DECL_STORAGE(p->lone)) : nullptr) {
      // A declaration alone is written from where it lies: evaluated, it
      // would only be copied there first.
      part_lref(at, s, &p->info);
      at += p->info.group_advance;
      continue;
    }
    if (p->select) {
      const group v = one_group_value(p->select_storage, p->select);
      part_lref(at, &v, &p->info);
      at += p->info.group_advance;
      continue;
    }
    const Modes m = save_modes();
    eval(p->codes);
    restore_modes(m);
    // Pushes above may have moved the area.
    const long off = long(at - dst);
    group* v = eval_pop();
    dst = gStackPtr[-1];
    at = dst + off;
    part_lref(at, v, &p->info);
    at += p->info.group_advance;
  }
  set_width_state(w);
  if (t->code == CONCAT_REP_REF && CONCAT_WIDTH(t) > 0)
    replicate(dst, uint32_t(CONCAT_WIDTH(t)), uint32_t(CONCAT_COUNT(t)), w);
  set_width_state(w);
}

// A real is true when it is not zero; its group holds a double, not bits.
logical_value real_truth(const group* v) { return group_real(v) != 0.0 ? ONE : ZERO; }

void eval_cond(tree_node* t) {
  const Modes m = save_modes();
  eval(COND_CODES(t));
  const bool real_condition = is_real;
  restore_modes(m);
  group* c = eval_pop();
  const logical_value truth = real_condition ? real_truth(c) : cond_truth(c);
  const int was = in_cond;
  in_cond = 1;
  if (truth == ONE) {
    eval(COND_TRUE_CODES(t));
  } else if (truth == ZERO) {
    eval(COND_FALSE_CODES(t));
  } else {
    eval(COND_TRUE_CODES(t));
    eval(COND_FALSE_CODES(t));
    group* f = eval_pop();
    group* tv = gStackPtr[-1];
    cond_merge(tv, f);
  }
  in_cond = was;
}

// The value each change term of an expression (@(v[3]), @(a & b)) had
// when it was last evaluated: a change of what it reads that leaves its
// value as it was is no change of the term. A term not evaluated before
// (primed) takes any change as its change.
std::unordered_map<const tree_node*, std::vector<group>> gChangeTermLast;

logical_value term_changed(const tree_node* t, const group* v) {
  // Compared and written in place: the term is evaluated on every wake of
  // what it reads, so it keeps its one vector and allocates nothing more.
  const std::size_t n = std::size_t(gRNumGroups) + 1;
  std::vector<group>& last = gChangeTermLast[t];
  const bool primed = last.size() == n;
  if (!primed) last.resize(n);
  bool same = primed;
  for (std::size_t i = 0; i < n; ++i) {
    group now = v[i];
    if (i + 1 == n) {
      now.aval &= gRMask;
      now.bval &= gRMask;
    }
    same = same && now.aval == last[i].aval && now.bval == last[i].bval;
    last[i] = now;
  }
  return primed && same ? ZERO : ONE;
}

// A term that names one variable, net or event, here or by a hierarchical
// name, is woken only by its own change (a named event, which has no value,
// by each trigger): comparing values would only cost time, and would never
// see an event's trigger.
bool names_one_object(const tree_node* e) {
  if (!e) return true;
  return TREE_CODE_CLASS(e->code) == 'd' || e->code == IDENTIFIER_NODE || e->code == HIERARCHICAL_REF ||
         e->code == SHADOW_REF;
}

void eval_edge(tree_node* t) {
  group* v = eval_pop();
  logical_value r = ONE;
  if (t->code != ANYEDGE_EXPR) {
    const int now = group_bit(v[0], 0);
    const int old = int(EDGE_LAST_VALUE(t));
    EDGE_LAST_VALUE(t) = now;
    r = edge_step(t->code == NEGEDGE_EXPR, old, now) ? ONE : ZERO;
  } else if (!names_one_object(TREE_OPERAND(t, 0))) {
    r = term_changed(t, v);
  }
  scalar_result(v, r, t->width);
  repush(v);
}

// A bit of a memory word: the word is on the stack, the index is
// evaluated above it.
void word_bit_select(tree_node* t) {
  const Modes m = save_modes();
  eval(SELECT_INDEX_CODES(t));
  restore_modes(m);
  group i0 = *eval_pop();
  const uint32_t iw = gRNumBits;
  const group* word = eval_pop();
  long msb, lsb;
  word_bounds(TREE_OPERAND(TREE_OPERAND(t, 0), 0), &msb, &lsb);
  const logical_value r = bit_select_of(word, msb, lsb, &i0, iw);
  set_width_state(t->width);
  group* v = room(gRNumGroups);
  scalar_result(v, r, t->width);
  push_done(v);
}

[[noreturn]] void unimplemented(tree_node* t) {
  printf_error_V("Unimplemented expression: %s\n", gTreeCodeName[t->code]);
  shell_abort();
}

}  // namespace

// A relation compares as signed numbers only when both its operands are
// integers, and a division divides so only when its own operands are: an
// unsigned one on either side makes it take bit patterns, whichever operand
// the expression starts with.
namespace {
bool is_relation(int code) { return code == LT_EXPR || code == LE_EXPR || code == GT_EXPR || code == GE_EXPR; }
// An operator works on reals when its operands are reals (a conversion
// makes both so): an integer part of a real expression, r + (i - 2), is
// integer arithmetic.
bool real_operands(tree_node* t, bool binary) {
  const tree_node* l = TREE_OPERAND(t, 0);
  const tree_node* r = binary ? TREE_OPERAND(t, 1) : nullptr;
  return ((l ? l->flags : 0) | (r ? r->flags : 0)) & TF_REAL;
}
bool signed_comparison(tree_node* t) {
  const tree_node* l = TREE_OPERAND(t, 0);
  const tree_node* r = TREE_OPERAND(t, 1);
  return l && r && (l->flags & r->flags & TF_INTEGER);
}
}  // namespace

void eval(code_list pc) {
  if (!pc) {
    error("Internal execution error-- PC is null in eval()");
    return;
  }
  start_stack();
  if (!in_cond && pc[0]) {
    is_integer = (pc[0]->flags & TF_INTEGER) != 0;
    is_real = (pc[0]->flags & TF_REAL) != 0;
  }
  for (tree_node* t; (t = *pc) != nullptr; ++pc) {
    switch (t->code) {
      case INTEGER_DECL:
      case REG_SCALAR_DECL:
      case NET_SCALAR_DECL: push_declaration(t, false); break;
      case TIME_DECL:
      case REG_VECTOR_DECL:
      case TMP_DECL:
      case NET_VECTOR_DECL:
      case PARAM_DECL:
      case SPECPARAM_DECL:
      case REAL_DECL: push_declaration(t, true); break;
      case EVENT_DECL: {
        group* v = room(0);
        v[0] = group{1, 0};
        ++gStackPtr;
        *gStackPtr = v + 1;
        break;
      }
      case SHADOW_REF: {
        tree_node* d = SHADOW_TARGET(t);
        const uint32_t dw = d->width ? d->width : 1;
        set_width_state(t->width);
        push_storage(static_cast<group*>(DECL_STORAGE(d)), top_group(dw), top_mask(dw));
        if (t->type == kShadowSignExtends) extend_integer_sign(*gStackPtr - (gRNumGroups + 1));
        break;
      }
      case INTEGER_CST: push_done(write_integer(t)); break;
      case REAL_CST: {
        set_width_state(t->width);
        group* v = room(gRNumGroups);
        set_group_real(v, REAL_CST_VALUE(t));
        zero_above(v, 1, gRNumGroups);
        push_done(v);
        break;
      }
      case BIT_CST: {
        set_width_state(t->width);
        const uint32_t own = uint32_t(BIT_CST_NBITS(t));
        const group* s = BIT_CST_GROUP(t);
        const int own_top = top_group(own ? own : 1);
        const uint32_t own_mask = own ? top_mask(own) : kOnes;
        if (gRNumGroups == 0 && own_top == 0 && s) {
          group* v = room(0);
          v[0] = group{s[0].aval & own_mask, s[0].bval & own_mask};
          push_done(v);
        } else {
          push_storage(s, own_top, own_mask);
        }
        break;
      }
      case BIT_REF: {
        if (const uint32_t place = BIT_CONSTANT_PLACE(t)) {
          const uint32_t off = place & ~kConstantBit;
          const group* s = static_cast<const group*>(DECL_STORAGE(TREE_OPERAND(t, 0)));
          const logical_value r = group_bit(s[off / 32], int(off % 32));
          set_width_state(t->width);
          group* v = room(gRNumGroups);
          scalar_result(v, r, t->width);
          push_done(v);
          break;
        }
        if (WORD_SELECT(t)) {
          word_bit_select(t);
          break;
        }
        tree_node** index = SELECT_INDEX_CODES(t);
        logical_value r;
        if (index && index[0] && !index[1] && index[0]->code == INTEGER_CST) {
          // A constant index, the common case, is read where it lies.
          const group idx{uint32_t(INT_CST_LOW(index[0])), 0};
          r = bit_select(TREE_OPERAND(t, 0), &idx, index[0]->width);
        } else {
          const Modes m = save_modes();
          eval(index);
          restore_modes(m);
          group* idx = eval_pop();
          r = bit_select(TREE_OPERAND(t, 0), idx, gRNumBits);
        }
        set_width_state(t->width);
        group* v = room(gRNumGroups);
        scalar_result(v, r, t->width);
        push_done(v);
        break;
      }
      case ARRAY_REF: {
        const Modes m = save_modes();
        eval(SELECT_INDEX_CODES(t));
        restore_modes(m);
        group* idx = eval_pop();
        group i0 = idx[0];
        const uint32_t iw = gRNumBits;
        tree_node* d = TREE_OPERAND(t, 0);
        set_width_state(t->width);
        group* v = room(gRNumGroups);
        const uint32_t ew = d->width ? d->width : 1;
        array_select(static_cast<group*>(DECL_STORAGE(d)), long(ARRAY_FIRST_VALUE(d)), long(ARRAY_SECOND_VALUE(d)), ew,
                     &i0, iw, t->width, v);
        if (t->width > ew) {
          v[top_group(ew)].aval &= top_mask(ew);
          v[top_group(ew)].bval &= top_mask(ew);
        }
        if (t->type == kShadowSignExtends) extend_integer_sign(v);
        push_done(v);
        break;
      }
      case PART_REF: {
        if (const uint32_t sel = PART_ONE_GROUP(t); sel && t->width <= 32) {
          // Bits beyond the select, at a larger width, are zeros here too.
          set_width_state(t->width);
          group* v = room(0);
          v[0] = one_group_value(PART_STORAGE(t), sel);
          push_done(v);
          break;
        }
        group* src = nullptr;
        long lo = 0;
        if (WORD_SELECT(t)) {
          // The word lies where the result goes; the range moves down over
          // it from its lowest group up, so every source group is read
          // before it is written.
          eval_pop();
          long msb, lsb;
          word_bounds(TREE_OPERAND(TREE_OPERAND(t, 0), 0), &msb, &lsb);
          lo = std::min(std::labs(long(PART_MSB_VALUE(t)) - lsb), std::labs(long(PART_LSB_VALUE(t)) - lsb));
        } else {
          src = PART_STORAGE(t);
        }
        set_width_state(t->width);
        group* v = room(gRNumGroups);
        if (!src) src = v + lo / 32;
        part_select(src, PART_INFO(t), t->width, v);
        // Read at a larger width, the bits beyond the select are no
        // leftovers but zeros.
        const long own = std::labs(long(PART_MSB_VALUE(t)) - long(PART_LSB_VALUE(t))) + 1;
        if (long(t->width) > own) {
          const int ot = top_group(uint32_t(own));
          v[ot].aval &= top_mask(uint32_t(own));
          v[ot].bval &= top_mask(uint32_t(own));
        }
        push_done(v);
        break;
      }
      case CONCAT_REF:
      case CONCAT_REP_REF: eval_concat(t); break;
      case FUNCTION_REF: call_function(t); break;
      case SYSFUNCTION_REF: call_sysfunction(t); break;
      case COND_EXPR: eval_cond(t); break;
      case ANYEDGE_EXPR:
      case POSEDGE_EXPR:
      case NEGEDGE_EXPR: eval_edge(t); break;
      case ITOR_EXPR: {
        group* v = eval_pop();
        // An integer is signed: -1 converts to -1.0.
        tree_node* op = TREE_OPERAND(t, 0);
        const double d = op && (op->flags & TF_INTEGER) && gRNumBits <= 32 ? double(int32_t(v[0].aval & ~v[0].bval))
                                                                           : reg_to_real(v, gRNumBits ? gRNumBits : 1);
        set_group_real(v, d);
        is_real = 1;
        is_integer = 0;
        repush(v);
        break;
      }
      case RTOI_EXPR: {
        group* v = eval_pop();
        const double d = group_real(v);
        set_width_state(t->width);
        v = room(gRNumGroups);
        real_to_reg(d, v, gRNumGroups);
        is_real = 0;
        push_done(v);
        break;
      }
      case TIMESCALE_EXPR: {
        group* v = eval_pop();
        tree_node* k = TIMESCALE_FACTOR(t);
        const double f = k ? REAL_CST_VALUE(k) : 1.0;
        if (is_real) {
          // Whole steps of the precision (half away from zero, as a real
          // becomes an integer).
          set_group_real(v, std::round(group_real(v) * f));
          repush(v);
        } else {
          // A delay in module units that is not real: scaled as a number
          // and rounded back to ticks.
          const double d = reg_to_real(v, gRNumBits ? gRNumBits : 1) * f;
          set_width_state(t->width);
          v = room(gRNumGroups);
          real_to_reg(d, v, gRNumGroups);
          push_done(v);
        }
        break;
      }
      case BIT_NOT_EXPR:
      case NEGATE_EXPR:
      case LOGICAL_NOT_EXPR:
      case AND_REDUCE_EXPR:
      case NAND_REDUCE_EXPR:
      case OR_REDUCE_EXPR:
      case NOR_REDUCE_EXPR:
      case XOR_REDUCE_EXPR:
      case XNOR_REDUCE_EXPR: {
        group* v = eval_pop();
        const int mode = is_real;
        is_real = real_operands(t, false);
        unary_operator(tree_code(t->code), v, t->width);
        // !r leaves one bit, not a real.
        is_real = t->code == LOGICAL_NOT_EXPR ? 0 : mode;
        repush(v);
        break;
      }
      case LOGICAL_AND_EXPR:
      case LOGICAL_OR_EXPR: {
        group* l = eval_pop();
        const long off = long(l - gArea);
        // Either operand real makes both real (the other is converted);
        // a real is true when it is not zero.
        const bool reals = real_operands(t, true);
        logical_value r = reals ? real_truth(l) : truth_value(l);
        if (!logical_decided(tree_code(t->code), r)) {
          ++gStackPtr;  // keep the left operand's place while the right one runs
          // The right operand's kind does not change the expression's.
          const Modes m = save_modes();
          eval(LOGICAL_RIGHT_CODES(t));
          restore_modes(m);
          group* rv = eval_pop();
          r = logical_result(tree_code(t->code), r, reals ? real_truth(rv) : truth_value(rv));
          --gStackPtr;
          l = gArea + off;
        }
        // One bit, not a real, whatever its operands were.
        is_real = 0;
        scalar_result(l, r, t->width);
        repush(l);
        break;
      }
      case LSHIFT_EXPR:
      case RSHIFT_EXPR: {
        group* c = eval_pop();
        group* v = eval_pop();
        set_width_state(t->width);
        if (SHIFT_COUNT_WIDTH(t) > 32 && wide_shift(v, c, uint32_t(SHIFT_COUNT_WIDTH(t)), t->width)) {
          repush(v);
          break;
        }
        binary_operator(tree_code(t->code), v, c, t->width, uint32_t(std::min<intptr_t>(SHIFT_COUNT_WIDTH(t), 32)));
        repush(v);
        break;
      }
      case PLUS_EXPR:
      case MINUS_EXPR:
      case BIT_AND_EXPR:
      case BIT_OR_EXPR:
      case BIT_XOR_EXPR: {
        const int mode = is_real;
        is_real = real_operands(t, true);
        one_group_binary(t->code, t->width);
        is_real = mode;
        break;
      }
      case MULT_EXPR:
      case DIV_EXPR:
      case MOD_EXPR:
      case BIT_XNOR_EXPR:
      case EQ_EXPR:
      case NE_EXPR:
      case CASE_EQ_EXPR:
      case CASE_NE_EXPR:
      case LT_EXPR:
      case LE_EXPR:
      case GT_EXPR:
      case GE_EXPR: {
        group* r = eval_pop();
        group* l = eval_pop();
        const Modes modes = save_modes();
        is_real = real_operands(t, true);
        // A comparison of reals is no comparison of integers, whatever the
        // expression around it counts in.
        if (is_relation(t->code)) is_integer = !is_real && signed_comparison(t);
        else if (t->code == DIV_EXPR || t->code == MOD_EXPR) is_integer = is_integer && (t->flags & TF_INTEGER);
        binary_operator(tree_code(t->code), l, r, t->width);
        restore_modes(modes);
        // Comparisons of integers and reals leave a one-bit value too.
        if (gTreeCodeType[t->code][1] == '1') set_width_state(t->width);
        repush(l);
        break;
      }
      default: unimplemented(t);
    }
  }
}

// ---- Flat programs of statements' and continuous assignments' lists ----
//
// A list whose values all fit one group runs from a flat array of
// operations instead: each carries what its node would give (code, width,
// a constant, the storage it reads), so the run reads no node and no list,
// only the array and the values. The nested lists of concatenations and
// conditional operators lie inline, between operations that do what their
// nodes do around them. Each operation does exactly what the node's case
// in eval does (the same helpers, modes and width state); a list with any
// other node keeps its list.

namespace {

enum : uint8_t {
  OP_DECL = 1,      // a declaration's one group
  OP_SHADOW,    // a narrower declaration read at a width: a = its mask
  OP_CONST,     // a = the value's a-word, b = its b-word
  OP_FAST,      // + - & | ^ (code in sub)
  OP_BINARY,    // other binary operators (code in sub)
  OP_SHIFT,     // << >> (code in sub), a = the count's width
  OP_UNARY,     // unary operators (code in sub)
  OP_PART,      // a one-group part-select: a = its header word
  OP_BIT,       // a bit-select at a constant place: p = its group, a = the bit
  // A concatenation of one group: its value is pushed as zeros, each
  // element written into its bits (sub = their shift, width = how many),
  // the whole replicated at the end (a = the count, b = the width of a
  // copy; 0: none).
  OP_CAT_BEGIN,
  OP_CAT_LONE,    // a declaration's group: p
  OP_CAT_SELECT,  // a one-group part-select: p = its group, a = its header word
  OP_CAT_PUT,     // the value of the element's list, run just before it
  OP_CAT_END,
  // A conditional operator: its condition's list, OP_COND_TEST, the true
  // arm's, OP_COND_ELSE, the false arm's, OP_COND_END; a = how far ahead
  // the false arm (OP_COND_TEST) or OP_COND_END (OP_COND_ELSE) lies.
  OP_COND_TEST,
  OP_COND_ELSE,
  OP_COND_END,
  // An element's or a condition's list starts: with the modes its first
  // node gives (a: kFlatInteger, kFlatReal); the enclosing ones come back
  // at its OP_CAT_PUT or OP_COND_TEST.
  OP_ENTER,
};

// Sixteen bytes an operation: most lists fit one or two cache lines.
struct flat_op {
  uint8_t op;
  uint8_t sub;    // the node's code
  uint8_t width;  // the node's width (one group: up to 32)
  uint8_t marks;  // kFlatInteger and kFlatReal on the first, kFlatLast on the last
  uint32_t a;
  union {
    const group* p;
    uint32_t b;
  };
};
static_assert(sizeof(flat_op) == 16, "flat operations are 16 bytes");
constexpr uint8_t kFlatInteger = 1, kFlatReal = 2, kFlatLast = 4;

std::vector<flat_op> gFlatOps;
constexpr uint32_t kNoFlatProgram = 0xffffffffu;

bool one_group(uint32_t w) { return w >= 1 && w <= 32; }

bool flat_op_of(tree_node* t, flat_op* o) {
  *o = flat_op{};
  o->sub = t->code;
  o->width = uint8_t(t->width);
  if (!one_group(t->width)) return false;
  switch (t->code) {
    case INTEGER_DECL:
    case REG_SCALAR_DECL:
    case NET_SCALAR_DECL:
    case REG_VECTOR_DECL:
    case NET_VECTOR_DECL:
    case PARAM_DECL:
    case REAL_DECL:
      o->op = OP_DECL;
      o->p = static_cast<const group*>(DECL_STORAGE(t));
      return o->p;
    case SHADOW_REF: {
      tree_node* d = SHADOW_TARGET(t);
      const uint32_t dw = d->width ? d->width : 1;
      o->op = OP_SHADOW;
      o->p = static_cast<const group*>(DECL_STORAGE(d));
      o->a = top_mask(dw);
      return dw <= 32 && o->p;
    }
    case INTEGER_CST:
      o->op = OP_CONST;
      o->a = uint32_t(INT_CST_LOW(t));
      o->b = 0;
      return true;
    case BIT_CST: {
      const uint32_t own = uint32_t(BIT_CST_NBITS(t));
      const group* g = BIT_CST_GROUP(t);
      const uint32_t own_mask = own ? top_mask(own) : kOnes;
      if (own > 32 || !g) return false;
      o->op = OP_CONST;
      o->a = g[0].aval & own_mask;
      o->b = g[0].bval & own_mask;
      return true;
    }
    case PLUS_EXPR:
    case MINUS_EXPR:
    case BIT_AND_EXPR:
    case BIT_OR_EXPR:
    case BIT_XOR_EXPR: o->op = OP_FAST; return true;
    case MULT_EXPR:
    case DIV_EXPR:
    case MOD_EXPR:
    case BIT_XNOR_EXPR:
    case EQ_EXPR:
    case NE_EXPR:
    case CASE_EQ_EXPR:
    case CASE_NE_EXPR:
    case LT_EXPR:
    case LE_EXPR:
    case GT_EXPR:
    case GE_EXPR:
      o->op = OP_BINARY;
      o->a = (is_relation(t->code) ? signed_comparison(t) : (t->flags & TF_INTEGER) != 0) ? kFlatInteger : 0;
      return true;
    case LSHIFT_EXPR:
    case RSHIFT_EXPR:
      // A count wider than 32 bits takes the general way.
      if (SHIFT_COUNT_WIDTH(t) > 32) return false;
      o->op = OP_SHIFT;
      o->a = uint32_t(std::min<intptr_t>(SHIFT_COUNT_WIDTH(t), 32));
      return true;
    case BIT_NOT_EXPR:
    case NEGATE_EXPR:
    case LOGICAL_NOT_EXPR:
    case AND_REDUCE_EXPR:
    case NAND_REDUCE_EXPR:
    case OR_REDUCE_EXPR:
    case NOR_REDUCE_EXPR:
    case XOR_REDUCE_EXPR:
    case XNOR_REDUCE_EXPR: o->op = OP_UNARY; return true;
    case PART_REF:
      o->op = OP_PART;
      o->a = PART_ONE_GROUP(t);
      o->p = PART_STORAGE(t);
      return o->a && o->p;
    case BIT_REF: {
      const uint32_t place = BIT_CONSTANT_PLACE(t);
      const group* g = place ? static_cast<const group*>(DECL_STORAGE(TREE_OPERAND(t, 0))) : nullptr;
      if (!g) return false;
      const uint32_t off = place & ~kConstantBit;
      o->op = OP_BIT;
      o->p = g + off / 32;
      o->a = off % 32;
      return true;
    }
    default: return false;
  }
}

uint8_t flat_modes(const tree_node* first) {
  return uint8_t(((first->flags & TF_INTEGER) ? kFlatInteger : 0) | ((first->flags & TF_REAL) ? kFlatReal : 0));
}

// Lists nested deeper than this keep their nodes: what a nested list's
// run keeps of the enclosing one stays on a small array in run_flat.
constexpr int kFlatDepth = 6;

bool append_flat(code_list code, size_t start, int depth);

// Appends a nested list, entered with the modes of its first node.
bool append_entered(code_list code, size_t start, int depth) {
  if (!code || !code[0]) return false;
  flat_op enter{};
  enter.op = OP_ENTER;
  enter.a = flat_modes(code[0]);
  gFlatOps.push_back(enter);
  return append_flat(code, start, depth);
}

// A conditional operator's operations, when its value lies in one group.
bool append_cond(tree_node* t, size_t start, int depth) {
  if (!one_group(t->width) || !append_entered(COND_CODES(t), start, depth)) return false;
  flat_op test{};
  test.op = OP_COND_TEST;
  const size_t at_test = gFlatOps.size();
  gFlatOps.push_back(test);
  code_list arms[2] = {COND_TRUE_CODES(t), COND_FALSE_CODES(t)};
  if (!arms[0] || !arms[0][0] || !append_flat(arms[0], start, depth)) return false;
  flat_op other{};
  other.op = OP_COND_ELSE;
  const size_t at_else = gFlatOps.size();
  gFlatOps.push_back(other);
  if (!arms[1] || !arms[1][0] || !append_flat(arms[1], start, depth)) return false;
  flat_op end{};
  end.op = OP_COND_END;
  gFlatOps.push_back(end);
  gFlatOps[at_test].a = uint32_t(at_else + 1 - at_test);
  gFlatOps[at_else].a = uint32_t(gFlatOps.size() - 1 - at_else);
  return true;
}

// A concatenation's operations, when its value and every element lie in
// one group.
bool append_concat(tree_node* t, size_t start, int depth) {
  const concat_part* parts = CONCAT_PARTS(t);
  if (!one_group(t->width) || !parts) return false;
  flat_op o{};
  o.op = OP_CAT_BEGIN;
  o.sub = t->code;
  o.width = uint8_t(t->width);
  gFlatOps.push_back(o);
  for (const concat_part* p = parts; p->codes; ++p) {
    const part_info& info = p->info;
    const uint32_t len = uint32_t(__builtin_popcount(info.field_mask));
    // Every element but the last leaves the write where it was: each one
    // goes into the result's own group.
    if (info.extra_groups || !(info.in_place & kPartFitBit) || !len || info.field_mask != gMaskRight[len] ||
        info.shift + len > 32 || (info.group_advance && p[1].codes))
      return false;
    flat_op e{};
    e.sub = uint8_t(info.shift);
    e.width = uint8_t(len);
    if (p->select) {
      e.op = OP_CAT_SELECT;
      e.p = p->select_storage;
      e.a = p->select;
    } else if (p->lone && DECL_STORAGE(p->lone)) {
      e.op = OP_CAT_LONE;
      e.p = static_cast<const group*>(DECL_STORAGE(p->lone));
    } else {
      if (!append_entered(p->codes, start, depth)) return false;
      e.op = OP_CAT_PUT;
    }
    gFlatOps.push_back(e);
  }
  flat_op end{};
  end.op = OP_CAT_END;
  end.sub = t->code;
  end.width = uint8_t(t->width);
  if (t->code == CONCAT_REP_REF && CONCAT_WIDTH(t) > 0) {
    end.a = uint32_t(CONCAT_COUNT(t));
    end.b = uint32_t(CONCAT_WIDTH(t));
  }
  gFlatOps.push_back(end);
  return true;
}

// Appends the operations of a list's nodes; false when one has none.
bool append_flat(code_list code, size_t start, int depth) {
  for (code_list pc = code; *pc; ++pc) {
    if (gFlatOps.size() - start > 64) return false;
    tree_node* t = *pc;
    if (t->code == CONCAT_REF || t->code == CONCAT_REP_REF || t->code == COND_EXPR) {
      if (depth >= kFlatDepth) return false;
      if (!(t->code == COND_EXPR ? append_cond(t, start, depth + 1) : append_concat(t, start, depth + 1))) return false;
      continue;
    }
    flat_op o;
    if (!flat_op_of(t, &o)) return false;
    gFlatOps.push_back(o);
  }
  return gFlatOps.size() - start <= 65;
}

// The flat program of a list, appended; its first operation's index plus
// one, or kNoFlatProgram.
uint32_t build_flat(code_list code) {
  // A lone constant keeps eval_'s own short way.
  if (!code || !code[0] || (!code[1] && code[0]->code == INTEGER_CST)) return kNoFlatProgram;
  const size_t start = gFlatOps.size();
  if (!append_flat(code, start, 0)) {
    gFlatOps.resize(start);
    return kNoFlatProgram;
  }
  gFlatOps[start].marks |= flat_modes(code[0]);
  gFlatOps.back().marks |= kFlatLast;
  if (gFlatOps.size() >= kNoFlatProgram - 1) {
    gFlatOps.resize(start);
    return kNoFlatProgram;
  }
  return uint32_t(start + 1);
}

// Writes a value into bits of a concatenation's group as part_lref writes
// a range that lies within one group.
inline void put_bits(group& d, const group& v, uint32_t shift, uint32_t len) {
  const uint32_t m = gMaskRight[len] << shift;
  d.aval = (d.aval & ~m) | ((v.aval << shift) & m);
  d.bval = (d.bval & ~m) | ((v.bval << shift) & m);
}

void run_flat(const flat_op* o) {
  start_stack();
  if (!in_cond) {
    is_integer = (o->marks & kFlatInteger) != 0;
    is_real = (o->marks & kFlatReal) != 0;
  }
  // What nested lists keep of the enclosing ones: the modes while they run,
  // a conditional operator's state while its arms run.
  Modes outer[kFlatDepth];
  int entered = 0;
  struct {
    int was_in_cond;
    logical_value truth;
  } conds[kFlatDepth];
  int in_conds = 0;
  for (;; ++o) {
    switch (o->op) {
      case OP_DECL: {
        set_width_state(o->width);
        group* v = room(0);
        v[0] = o->p[0];
        push_done(v);
        break;
      }
      case OP_SHADOW: {
        set_width_state(o->width);
        group* v = room(0);
        v[0] = group{o->p[0].aval & o->a, o->p[0].bval & o->a};
        push_done(v);
        break;
      }
      case OP_CONST: {
        set_width_state(o->width);
        group* v = room(0);
        v[0] = group{o->a, o->b};
        push_done(v);
        break;
      }
      case OP_PART: {
        set_width_state(o->width);
        group* v = room(0);
        v[0] = one_group_value(o->p, o->a);
        push_done(v);
        break;
      }
      case OP_BIT: {
        const logical_value r = group_bit(o->p[0], int(o->a));
        set_width_state(o->width);
        group* v = room(0);
        scalar_result(v, r, o->width);
        push_done(v);
        break;
      }
      case OP_FAST: {
        one_group_binary(o->sub, o->width);
        break;
      }
      case OP_BINARY: {
        group* r = eval_pop();
        group* l = eval_pop();
        const int mode = is_integer;
        if (is_relation(o->sub) && !is_real) is_integer = (o->a & kFlatInteger) != 0;
        else if (o->sub == DIV_EXPR || o->sub == MOD_EXPR) is_integer = is_integer && (o->a & kFlatInteger);
        binary_operator(tree_code(o->sub), l, r, o->width);
        is_integer = mode;
        if (gTreeCodeType[o->sub][1] == '1') set_width_state(o->width);
        repush(l);
        break;
      }
      case OP_SHIFT: {
        group* c = eval_pop();
        group* v = eval_pop();
        set_width_state(o->width);
        binary_operator(tree_code(o->sub), v, c, o->width, o->a);
        repush(v);
        break;
      }
      case OP_CAT_BEGIN: {
        set_width_state(o->width);
        group* v = room(0);
        v[0] = group{0, 0};
        push_done(v);
        break;
      }
      case OP_CAT_LONE: put_bits(gStackPtr[-1][0], o->p[0], o->sub, o->width); break;
      case OP_CAT_SELECT: put_bits(gStackPtr[-1][0], one_group_value(o->p, o->a), o->sub, o->width); break;
      case OP_CAT_PUT: {
        restore_modes(outer[--entered]);
        const group v = *eval_pop();
        put_bits(gStackPtr[-1][0], v, o->sub, o->width);
        break;
      }
      case OP_CAT_END:
        set_width_state(o->width);
        if (o->b) replicate(gStackPtr[-1], o->b, o->a, o->width);
        set_width_state(o->width);
        break;
      case OP_ENTER:
        outer[entered++] = save_modes();
        if (!in_cond) {
          is_integer = (o->a & kFlatInteger) != 0;
          is_real = (o->a & kFlatReal) != 0;
        }
        break;
      case OP_COND_TEST: {
        const bool real_condition = is_real;
        restore_modes(outer[--entered]);
        group* c = eval_pop();
        const logical_value truth = real_condition ? real_truth(c) : cond_truth(c);
        conds[in_conds++] = {in_cond, truth};
        in_cond = 1;
        if (truth == ZERO) {
          o += o->a - 1;
          continue;
        }
        break;
      }
      case OP_COND_ELSE:
        // The false arm runs after the true one only for an x condition.
        if (conds[in_conds - 1].truth == ONE) {
          o += o->a - 1;
          continue;
        }
        break;
      case OP_COND_END: {
        const auto& c = conds[--in_conds];
        if (c.truth != ONE && c.truth != ZERO) {
          group* f = eval_pop();
          cond_merge(gStackPtr[-1], f);
        }
        in_cond = c.was_in_cond;
        break;
      }
      default: {  // OP_UNARY
        group* v = eval_pop();
        unary_operator(tree_code(o->sub), v, o->width);
        repush(v);
        break;
      }
    }
    if (o->marks & kFlatLast) return;
  }
}

// The statement's program, made the first time it runs (the lists are
// final by then); null when its list has to run as a list.
const flat_op* flat_program(uint32_t& handle, code_list code) {
  uint32_t k = handle;
  if (k == kNoFlatProgram) return nullptr;
  if (k == 0) handle = k = build_flat(code);
  return k == kNoFlatProgram ? nullptr : &gFlatOps[k - 1];
}

}  // namespace

uint32_t make_flat_program(code_list code) {
  const uint32_t k = build_flat(code);
  return k == kNoFlatProgram || k >= 0x80000000u ? 0 : k;
}

void run_flat_program(uint32_t number) { run_flat(&gFlatOps[number - 1]); }

void eval_statement_list(tree_node* s, code_list code) {
  if (const flat_op* o = flat_program(s->spare, code)) run_flat(o);
  else eval(code);
}

logical_value test_statement_list(tree_node* s, code_list code) {
  const flat_op* o = flat_program(s->spare, code);
  if (!o) return test(code);
  run_flat(o);
  group* v = eval_pop();
  return is_real ? real_truth(v) : truth_value(v);
}

group* eval_(code_list code, long* width) {
  if (code && code[0] && !code[1] && code[0]->code == INTEGER_CST) {
    // A constant alone (a delay, most often): what eval and a pop leave.
    tree_node* t = code[0];
    start_stack();
    if (!in_cond) {
      is_integer = (t->flags & TF_INTEGER) != 0;
      is_real = (t->flags & TF_REAL) != 0;
    }
    group* v = write_integer(t);
    gStackPtr[1] = v + gRNumGroups + 1;
    if (width) *width = long(gRNumBits);
    return v;
  }
  const long depth = eval_depth();
  eval(code);
  if (eval_depth() <= depth) {
    if (width) *width = 0;
    return nullptr;
  }
  group* v = eval_pop();
  if (width) *width = long(gRNumBits);
  return v;
}

void eval_1(tree_node* node) {
  tree_node* list[2] = {node, nullptr};
  eval(list);
}

void push_groups(const group* value, uint32_t nbits) {
  start_stack();
  if (!in_cond) {
    is_integer = 0;
    is_real = 0;
  }
  set_width_state(nbits);
  group* v = room(gRNumGroups);
  std::copy(value, value + gRNumGroups + 1, v);
  push_done(v);
}

void push_temporary(group value, uint32_t nbits) {
  start_stack();
  if (!in_cond) {
    is_integer = 0;
    is_real = 0;
  }
  set_width_state(nbits);
  group* v = room(0);
  v[0] = value;
  push_done(v);
}

void push_logic_bit(int v) {
  start_stack();
  group* at = room(0);
  at[0] = logical_to_group(v);
  ++gStackPtr;
  *gStackPtr = at + 1;
}

void eval_nbits(tree_node* decl, uint32_t nbits) {
  if (!gGlobalShadow) gGlobalShadow = make_node(SHADOW_REF);
  gGlobalShadow->chain = decl;
  gGlobalShadow->width = nbits;
  gGlobalShadow->flags = decl->flags & (TF_INTEGER | TF_REAL);
  eval_1(gGlobalShadow);
}

uint32_t eval_range(code_list code, const char* name) {
  group* v = eval_(code, nullptr);
  if (!v) return 0;
  if (v[0].bval & (gRNumGroups ? kOnes : gRMask)) {
    error("Index in '%s' resolves to 'z' or 'x'", name ? name : "");
    return 0;
  }
  return v[0].aval & (gRNumGroups ? kOnes : gRMask);
}

uint32_t eval_const(code_list code) {
  group* v = eval_(code, nullptr);
  if (!v) return 0;
  const uint32_t m = gRNumGroups ? kOnes : gRMask;
  return v[0].bval & m ? 0 : v[0].aval & m;
}

logical_value test(code_list code) {
  group* v = eval_(code, nullptr);
  if (!v) return X;
  return is_real ? real_truth(v) : truth_value(v);
}

int R_alloc(uint32_t entries, uint32_t groups) {
  alloc_multdiv();
  const long depth = eval_depth();
  if (entries + 8 > gEntryCap) {
    auto* b = static_cast<group**>(shell_realloc(gRBase, (entries + 8) * sizeof(group*)));
    if (!b) return 0;
    gRBase = b;
    gEntryCap = entries + 8;
  }
  if (!gRBase) return 0;
  // Values in progress (a conversion made at run time) stay on the stack.
  gStackPtr = gRBase + depth;
  if (groups + 4 > gGroupCap) {
    group* old = gArea;
    auto* a = static_cast<group*>(shell_realloc(gArea, (groups + 4) * sizeof(group)));
    if (!a) return 0;
    gArea = a;
    gGroupCap = groups + 4;
    if (old && old != a)
      for (long i = 0; i <= depth; ++i) gRBase[i] = a + (gRBase[i] - old);
  }
  if (!gArea) return 0;
  if (depth == 0) *gStackPtr = gArea;
  return 1;
}

namespace {

// The display tasks' evaluator: each printed expression gets its code list
// the first time it is printed.
void display_eval(tree_node* expr, disp_value* out) {
  out->g.assign(2, group{0, 0});
  out->nbits = 1;
  if (!expr || expr == gErrorMarkNode) {
    out->g[0] = group{1, 1};
    return;
  }
  const char cls = TREE_CODE_CLASS(expr->code);
  const bool value = cls == 'c' || cls == 'e' || cls == 'r' ||
                     (cls == 'd' && expr->code != ARRAY_DECL && expr->code != BLOCK_DECL) ||
                     (expr->code == IDENTIFIER_NODE && (expr->flags & TF_HIERARCHICAL));
  if (!value) {
    out->g[0] = group{1, 1};
    return;
  }
  const display_key key{expr, gCurrentScope};
  auto it = gDisplayCodes.find(key);
  code_list c = it != gDisplayCodes.end() ? it->second : nullptr;
  if (!c) {
    // Made at run time, or in the middle of another conversion, whose list
    // and accounting stay as they were.
    push_stack_size();
    const int32_t base = gCaseSelectorBase;
    gCaseSelectorBase = 0;
    if (gInstObstack.chunk && obstack_object_size(&gInstObstack) > 0) {
      push_inst();
      code_list made = pass3_expr(expr);
      const long bytes = long(sizeof(tree_node*)) * (code_list_length(made) + 1);
      c = static_cast<code_list>(obstack_copy(&gAltInstObstack, made, bytes));
      pop_inst();
    } else {
      c = pass3_expr(expr);
    }
    gCaseSelectorBase = base;
    pop_stack_size();
    gDisplayCodes[key] = c;
    stack_allocate();
  }
  long w = 0;
  group* v = eval_(c, &w);
  if (!v) {
    out->g[0] = group{1, 1};
    return;
  }
  out->is_real = (expr->flags & TF_REAL) != 0 || expr->code == REAL_CST;
  if (out->is_real) {
    // A real is whole whatever width the last operand pushed left behind.
    out->real = group_real(v);
    out->nbits = 64;
    std::memcpy(out->g.data(), &out->real, sizeof out->real);
    return;
  }
  const uint32_t nb = uint32_t(w ? w : 1);
  out->nbits = nb;
  out->is_signed = (expr->flags & TF_INTEGER) != 0 && nb == 32;
  const size_t n = size_t(top_group(nb)) + 1;
  out->g.assign(v, v + n);
  out->g.push_back(group{0, 0});
  out->g[n - 1].aval &= top_mask(nb);
  out->g[n - 1].bval &= top_mask(nb);
}

}  // namespace

void init_evaluator() {
  gEvalSite = nullptr;
  // The storage of the previous compile's stacks goes back to the host.
  if (gRBase) shell_free(gRBase);
  if (gArea) shell_free(gArea);
  gRBase = gStackPtr = nullptr;
  gArea = nullptr;
  gEntryCap = gGroupCap = 0;
  gGlobalShadow = nullptr;
  in_cond = 0;
  gCallDepth = 0;
  gCallStacks.clear();
  x32 = 4294967296.0;
  gDisplayCodes.clear();
  gFlatOps.clear();
  gChangeTermLast.clear();
  gDispEval = display_eval;
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gEvalSite, gRNumGroups, gRMask, gRBase, gStackPtr, in_cond, x32, gArea, gEntryCap, gGroupCap, gGlobalShadow, gCallDepth, gCallStacks, gDisplayCodes, gChangeTermLast, gFlatOps);
}  // namespace

}  // namespace zembl
