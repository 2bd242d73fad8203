#include "zemblsrc/evalops.h"

#include <climits>
#include <cmath>
#include <vector>

#include "zemblsrc/io.h"
#include "zemblsrc/multdiv.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/verilog.h"

namespace zembl {

uint32_t gRNumBits;
int is_integer;
int is_real;

namespace {

constexpr uint32_t kOnes = 0xffffffffu;

// The divisor of / and %, masked to the width, without touching the
// caller's operand; grown once to the widest division met.
std::vector<group> gDivisorCopy;

bool has_xz(const group* v, int top, uint32_t mask) {
  for (int i = 0; i < top; ++i)
    if (v[i].bval) return true;
  return (v[top].bval & mask) != 0;
}

logical_value from_bool(bool b) { return b ? ONE : ZERO; }

logical_value invert(logical_value r) { return r == ONE ? ZERO : r == ZERO ? ONE : X; }

void bitwise(tree_code code, group* l, const group* r) {
  const int top = gRNumGroups;
  for (int i = 0; i <= top; ++i) {
    const uint32_t a1 = l[i].aval, b1 = l[i].bval, a2 = r[i].aval, b2 = r[i].bval;
    if ((b1 | b2) == 0) {
      switch (code) {
        case BIT_AND_EXPR: l[i].aval = a1 & a2; break;
        case BIT_OR_EXPR: l[i].aval = a1 | a2; break;
        case BIT_XOR_EXPR: l[i].aval = a1 ^ a2; break;
        default: l[i].aval = ~(a1 ^ a2); break;
      }
      continue;
    }
    uint32_t a, b;
    switch (code) {
      case BIT_AND_EXPR:
        a = (a1 | b1) & (a2 | b2);
        b = a & (b1 | b2);
        break;
      case BIT_OR_EXPR:
        a = a1 | a2 | b1 | b2;
        b = (~a1 & b2) | (~a2 & b1) | (b1 & b2);
        break;
      case BIT_XOR_EXPR:
        b = b1 | b2;
        a = (a1 ^ a2) | b;
        break;
      default:
        b = b1 | b2;
        a = ~(a1 ^ a2) | b;
        break;
    }
    l[i].aval = a;
    l[i].bval = b;
  }
  l[top].aval &= gRMask;
  l[top].bval &= gRMask;
}

logical_value reduce(tree_code code, const group* v) {
  const int top = gRNumGroups;
  const uint32_t mask = gRMask;
  bool any0 = false, any1 = false, anyx = false;
  unsigned ones = 0;
  for (int i = 0; i <= top; ++i) {
    const uint32_t m = i == top ? mask : kOnes;
    const uint32_t a = v[i].aval & m, b = v[i].bval & m;
    if (~a & ~b & m) any0 = true;
    if (a & ~b) any1 = true;
    if (b) anyx = true;
    ones += unsigned(__builtin_popcount(a & ~b));
  }
  switch (code) {
    case AND_REDUCE_EXPR: return any0 ? ZERO : anyx ? X : ONE;
    case NAND_REDUCE_EXPR: return any0 ? ONE : anyx ? X : ZERO;
    case OR_REDUCE_EXPR: return any1 ? ONE : anyx ? X : ZERO;
    case NOR_REDUCE_EXPR: return any1 ? ZERO : anyx ? X : ONE;
    case XOR_REDUCE_EXPR: return anyx ? X : from_bool(ones & 1);
    default: return anyx ? X : from_bool(!(ones & 1));
  }
}

// Any bit known on both sides and different decides 0, wherever it lies;
// otherwise an x or z bit on either side gives x.

logical_value equality(const group* l, const group* r) {
  const int top = gRNumGroups;
  uint32_t unknown = 0;
  for (int i = 0; i <= top; ++i) {
    const uint32_t m = i == top ? gRMask : kOnes;
    const uint32_t b = (l[i].bval | r[i].bval) & m;
    if ((l[i].aval ^ r[i].aval) & ~b & m) return ZERO;
    unknown |= b;
  }
  return unknown ? X : ONE;
}

logical_value case_equality(const group* l, const group* r) {
  const int top = gRNumGroups;
  for (int i = 0; i < top; ++i)
    if (l[i].aval != r[i].aval || l[i].bval != r[i].bval) return ZERO;
  const uint32_t m = gRMask;
  return from_bool(((l[top].aval ^ r[top].aval) & m) == 0 && ((l[top].bval ^ r[top].bval) & m) == 0);
}

// -1, 0 or 1 for left below, equal to or above right; 2 for x. An x or z
// bit anywhere makes the relation x, even below a known difference.
int compare_unsigned(const group* l, const group* r) {
  const int top = gRNumGroups;
  if (has_xz(l, top, gRMask) || has_xz(r, top, gRMask)) return 2;
  for (int i = top; i >= 0; --i) {
    const uint32_t m = i == top ? gRMask : kOnes;
    const uint32_t a1 = l[i].aval & m, a2 = r[i].aval & m;
    if (a1 != a2) return a1 < a2 ? -1 : 1;
  }
  return 0;
}

bool relation_holds(tree_code code, int c) {
  switch (code) {
    case LT_EXPR: return c < 0;
    case LE_EXPR: return c <= 0;
    case GT_EXPR: return c > 0;
    default: return c >= 0;
  }
}

void add(group* l, const group* r, bool subtract) {
  const int top = gRNumGroups;
  if (has_xz(l, top, gRMask) || has_xz(r, top, gRMask)) {
    set_all_x(l, top);
    return;
  }
  uint64_t carry = subtract ? 1 : 0;
  for (int i = 0; i <= top; ++i) {
    carry += uint64_t(l[i].aval) + (subtract ? uint32_t(~r[i].aval) : r[i].aval);
    l[i].aval = uint32_t(carry);
    l[i].bval = 0;
    carry >>= 32;
  }
}

void multiply(group* l, const group* r) {
  const int top = gRNumGroups;
  if (has_xz(l, top, gRMask) || has_xz(r, top, gRMask)) {
    set_all_x(l, top);
    return;
  }
  if (top == 0) {
    l[0].aval *= r[0].aval;
    return;
  }
  NN_Mult(l, l, r, top + 1);
}

// Signed 32-bit quotient and remainder without the trap of the most
// negative number divided by -1.
int32_t signed_div(int32_t a, int32_t b, bool remainder) {
  if (b == -1) return remainder ? 0 : int32_t(0u - uint32_t(a));
  return remainder ? a % b : a / b;
}

void negate(group* v);

void divide(group* l, const group* r, bool remainder) {
  const int top = gRNumGroups;
  if (is_real) {
    const double d = group_real(r);
    if (remainder) {
      // The remainder of reals has no 4-state form; the real remainder is
      // what a designer writing % between reals means.
      if (d == 0.0) {
        error("Division by zero with real numbers");
        shell_exit(5);
      }
      set_group_real(l, std::fmod(group_real(l), d));
      return;
    }
    // By zero: infinite or not a number, as the floating point gives it.
    set_group_real(l, group_real(l) / d);
    return;
  }
  if (gDivisorCopy.size() < size_t(top + 1)) gDivisorCopy.resize(size_t(top + 1));
  group* d = gDivisorCopy.data();
  for (int i = 0; i <= top; ++i) d[i] = r[i];
  l[top].aval &= gRMask;
  l[top].bval &= gRMask;
  d[top].aval &= gRMask;
  d[top].bval &= gRMask;
  if (has_xz(l, top, kOnes) || has_xz(d, top, kOnes)) {
    set_all_x(l, top);
    return;
  }
  if (is_integer && top == 0) {
    if (d[0].aval == 0) {
      set_all_x(l, top);
      return;
    }
    l[0].aval = uint32_t(signed_div(int32_t(l[0].aval), int32_t(d[0].aval), remainder));
    return;
  }
  if (is_integer) {
    // Integers in a wider expression are extended by their sign, and
    // divided at its width: -2 / 3 is 0 in every group, not only the first.
    if (NN_Groups(d, top + 1) == 0) {
      set_all_x(l, top);
      return;
    }
    const uint32_t sign = gRMask & ~(gRMask >> 1);
    const bool negative = l[top].aval & sign, by_negative = d[top].aval & sign;
    if (negative) negate(l);
    if (by_negative) negate(d);
    NN_Div(l, l, l, top + 1, d, top + 1, remainder);
    if (remainder ? negative : negative != by_negative) negate(l);
    return;
  }
  if (top == 0) {
    if (d[0].aval == 0) {
      set_all_x(l, top);
      return;
    }
    l[0].aval = remainder ? l[0].aval % d[0].aval : l[0].aval / d[0].aval;
    return;
  }
  // A zero divisor gives x, as the language defines: the design gets what
  // it asked for, and the run is not told of it.
  if (NN_Groups(d, top + 1) == 0) {
    set_all_x(l, top);
    return;
  }
  NN_Div(l, l, l, top + 1, d, top + 1, remainder);
}

void negate(group* v) {
  const int top = gRNumGroups;
  if (is_real) {
    set_group_real(v, -group_real(v));
    return;
  }
  if (has_xz(v, top, gRMask)) {
    set_all_x(v, top);
    return;
  }
  uint64_t carry = 1;
  for (int i = 0; i <= top; ++i) {
    carry += uint32_t(~v[i].aval);
    v[i].aval = uint32_t(carry);
    v[i].bval = 0;
    carry >>= 32;
  }
  v[top].aval &= gRMask;
}

void shift_words(group* v, bool left, uint32_t amount) {
  const int top = gRNumGroups;
  const int words = int(amount / 32), bits = int(amount % 32);
  if (left) {
    for (int i = top; i >= 0; --i) {
      const int j = i - words;
      uint32_t a = 0, b = 0;
      if (j >= 0) {
        a = v[j].aval << bits;
        b = v[j].bval << bits;
        if (bits && j >= 1) {
          a |= v[j - 1].aval >> (32 - bits);
          b |= v[j - 1].bval >> (32 - bits);
        }
      }
      v[i].aval = a;
      v[i].bval = b;
    }
  } else {
    // Leftovers above the width must not shift into it.
    v[top].aval &= gRMask;
    v[top].bval &= gRMask;
    for (int i = 0; i <= top; ++i) {
      const int j = i + words;
      uint32_t a = 0, b = 0;
      if (j <= top) {
        a = v[j].aval >> bits;
        b = v[j].bval >> bits;
        if (bits && j + 1 <= top) {
          a |= v[j + 1].aval << (32 - bits);
          b |= v[j + 1].bval << (32 - bits);
        }
      }
      v[i].aval = a;
      v[i].bval = b;
    }
  }
}

void shift(tree_code code, group* v, const group* count, uint32_t node_width, uint32_t count_width) {
  set_width_state(node_width);
  const int top = gRNumGroups;
  if (count_width > 32 || count_width == 0) count_width = 32;
  const uint32_t cm = gMaskRight1[count_width & 31];
  if (count[0].bval & cm) {
    set_all_x(v, top);
    return;
  }
  // The count is a number of places whatever its kind: an integer holding
  // -1 shifts by 4294967295, not the other way.
  const bool left = code == LSHIFT_EXPR;
  const uint64_t amount = count[0].aval & cm;
  if (amount >= node_width) {
    for (int i = 0; i <= top; ++i) v[i] = group{0, 0};
    return;
  }
  shift_words(v, left, uint32_t(amount));
}

}  // namespace

void set_all_x(group* v, int top) {
  for (int i = 0; i <= top; ++i) v[i] = group{kOnes, kOnes};
}

void scalar_result(group* v, logical_value r, uint32_t node_width) {
  set_width_state(node_width);
  if (is_real) {
    set_group_real(v, r == ONE ? 1.0 : 0.0);
  } else {
    v[0] = logical_to_group(r);
  }
  for (int i = 1; i <= gRNumGroups; ++i) v[i] = group{0, 0};
}

// A value with a known 1 bit is true whatever its other bits; one without
// is false only when every bit is a known 0.
logical_value truth_value(const group* v) {
  const int top = gRNumGroups;
  uint32_t unknown = 0;
  for (int i = 0; i <= top; ++i) {
    const uint32_t m = i == top ? gRMask : 0xffffffffu;
    if (v[i].aval & ~v[i].bval & m) return ONE;
    unknown |= v[i].bval & m;
  }
  return unknown ? X : ZERO;
}

namespace {
// A real is true when it is not zero; its group holds a double, not bits.
logical_value real_truth(const group* v) { return group_real(v) != 0.0 ? ONE : ZERO; }
}  // namespace

logical_value cond_truth(const group* v) { return truth_value(v); }

void cond_merge(group* t, const group* f) {
  for (int i = 0; i <= gRNumGroups; ++i) {
    const uint32_t a1 = t[i].aval, b1 = t[i].bval, a2 = f[i].aval, b2 = f[i].bval;
    t[i].aval = a1 | a2 | b1 | b2;
    t[i].bval = b1 | b2 | (a1 ^ a2);
  }
}

bool logical_decided(tree_code code, logical_value left) {
  return code == LOGICAL_OR_EXPR ? left == ONE : left == ZERO;
}

logical_value logical_result(tree_code code, logical_value left, logical_value right) {
  if (code == LOGICAL_OR_EXPR) {
    if (left == ONE) return ONE;
    return right == ZERO ? left : right;
  }
  if (left == ZERO) return ZERO;
  return right == ONE ? left : right;
}

void unary_operator(tree_code code, group* v, uint32_t node_width) {
  switch (code) {
    case BIT_NOT_EXPR: {
      const int top = gRNumGroups;
      for (int i = 0; i <= top; ++i) v[i].aval = v[i].bval ? ~v[i].aval | v[i].bval : ~v[i].aval;
      v[top].aval &= gRMask;
      return;
    }
    case AND_REDUCE_EXPR:
    case NAND_REDUCE_EXPR:
    case OR_REDUCE_EXPR:
    case NOR_REDUCE_EXPR:
    case XOR_REDUCE_EXPR:
    case XNOR_REDUCE_EXPR: scalar_result(v, reduce(code, v), node_width); return;
    case LOGICAL_NOT_EXPR: {
      // Of a real too, the result is one bit.
      const logical_value truth = is_real ? real_truth(v) : truth_value(v);
      const int was = is_real;
      is_real = 0;
      scalar_result(v, invert(truth), node_width);
      is_real = was;
      return;
    }
    case NEGATE_EXPR: negate(v); return;
    default:
      printf_error_V("Unimplemented expression: %s\n", gTreeCodeName[code]);
      shell_abort();
  }
}

void binary_operator(tree_code code, group* l, const group* r, uint32_t node_width, uint32_t count_width) {
  switch (code) {
    case BIT_AND_EXPR:
    case BIT_OR_EXPR:
    case BIT_XOR_EXPR:
    case BIT_XNOR_EXPR: bitwise(code, l, r); return;
    case LOGICAL_AND_EXPR:
    case LOGICAL_OR_EXPR: {
      // A real is true when it is not zero (its bits are no logic value).
      const logical_value left = is_real ? real_truth(l) : truth_value(l);
      const logical_value res =
          logical_decided(code, left) ? left : logical_result(code, left, is_real ? real_truth(r) : truth_value(r));
      scalar_result(l, res, node_width);
      return;
    }
    case EQ_EXPR:
    case NE_EXPR: {
      if (is_real) {
        const double a = group_real(l), b = group_real(r);
        const bool eq = a == b;
        l[0] = logical_to_group((code == EQ_EXPR) == eq ? ONE : ZERO);
        return;
      }
      const logical_value e = equality(l, r);
      scalar_result(l, code == EQ_EXPR ? e : invert(e), node_width);
      return;
    }
    case CASE_EQ_EXPR:
    case CASE_NE_EXPR: {
      const logical_value e = case_equality(l, r);
      scalar_result(l, code == CASE_EQ_EXPR ? e : invert(e), node_width);
      return;
    }
    case LT_EXPR:
    case LE_EXPR:
    case GT_EXPR:
    case GE_EXPR: {
      if (is_integer) {
        // The result takes the node's width: a relation inside a wider
        // expression clears the groups above its bit.
        if (l[0].bval | r[0].bval) {
          scalar_result(l, X, node_width);
          return;
        }
        const int32_t a = int32_t(l[0].aval), b = int32_t(r[0].aval);
        scalar_result(l, relation_holds(code, a < b ? -1 : a > b ? 1 : 0) ? ONE : ZERO, node_width);
        return;
      }
      if (is_real) {
        const double a = group_real(l), b = group_real(r);
        // A NaN compares false whichever relation is asked.
        const bool holds = (a == a && b == b) && relation_holds(code, a < b ? -1 : a > b ? 1 : 0);
        l[0] = logical_to_group(holds ? ONE : ZERO);
        return;
      }
      const int c = compare_unsigned(l, r);
      scalar_result(l, c == 2 ? X : from_bool(relation_holds(code, c)), node_width);
      return;
    }
    case PLUS_EXPR:
    case MINUS_EXPR:
      if (is_real) {
        const double a = group_real(l), b = group_real(r);
        set_group_real(l, code == PLUS_EXPR ? a + b : a - b);
        return;
      }
      add(l, r, code == MINUS_EXPR);
      return;
    case MULT_EXPR:
      if (is_real) {
        set_group_real(l, group_real(l) * group_real(r));
        return;
      }
      multiply(l, r);
      return;
    case DIV_EXPR:
    case MOD_EXPR: divide(l, r, code == MOD_EXPR); return;
    case LSHIFT_EXPR:
    case RSHIFT_EXPR: shift(code, l, r, node_width, count_width); return;
    default:
      printf_error_V("Unimplemented expression: %s\n", gTreeCodeName[code]);
      shell_abort();
  }
}

void init_eval() {
  gRNumBits = 0;
  gRNumGroups = 0;
  gRMask = 0xffffffffu;  // the mask of width 0, as before any value
  is_integer = is_real = 0;
  std::vector<group>().swap(gDivisorCopy);
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gRNumBits, is_integer, is_real);
}  // namespace

}  // namespace zembl
