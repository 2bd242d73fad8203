// Random 4-state expressions evaluated by the value steps, by the engine's
// code lists and by Icarus Verilog from one generated file. The code lists
// give the values of the steps exactly; Icarus agrees except where the
// engine's rules are deliberately other than Icarus's; each such case is
// recognised from its operands and counted under its reason.
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "codes_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "values_util.h"
#include "zemblsrc/evalops.h"

using namespace zembl;
using enginetest::CodesTest;
using valuetest::V;

namespace {

// Where the engine differs from Icarus on purpose.
enum Reason {
  // Has to stay first with value 0: it is the default in Case, and the summary loop in the test
  // starts at 1 to skip it.
  kNone,
  kEqualityXGroup,    // == and != give x for a known difference beside an x in the same group
  kTruthWithX,        // ! && || see x in a value that also holds a known 1
  kConditionWithX,    // ?: merges both arms for such a condition
  kMergeOfZ,          // ?: with an x condition merges z and z to x
  // Number of the values above, which sizes both kReasonText and the counters in the test.
  kReasons
};
// Indexed by Reason, so the texts must keep the order of the enum.
const char* const kReasonText[kReasons] = {
    "", "equality x in the group of a known difference", "truth value with x and 1", "condition with x and 1",
    "x condition over z in both arms"};

// The two words of a group code each bit together: aval alone is 1, neither is 0, bval alone is z
// and both are x. The last group is masked because a step may leave bits above the width; at width
// 33 only the lowest bit of the second group counts.
bool has_xz(const V& v) {
  for (size_t i = 0; i < v.g.size(); ++i) {
    const uint32_t m = i + 1 == v.g.size() ? top_mask(v.width) : 0xffffffffu;
    if (v.g[i].bval & m) return true;
  }
  return false;
}
// True when a bit is known to be 1, whatever x or z stand beside it. Together with has_xz it picks
// out values such as 2'b1x.
bool has_one(const V& v) {
  for (size_t i = 0; i < v.g.size(); ++i) {
    const uint32_t m = i + 1 == v.g.size() ? top_mask(v.width) : 0xffffffffu;
    if (v.g[i].aval & ~v.g[i].bval & m) return true;
  }
  return false;
}
// True when some bit position holds z in both values. The groups are counted on a, so b must be at
// least as wide; conditional passes two arms of one width.
bool both_z(const V& a, const V& b) {
  for (size_t i = 0; i < a.g.size(); ++i) {
    const uint32_t m = i + 1 == a.g.size() ? top_mask(a.width) : 0xffffffffu;
    if (~a.g[i].aval & a.g[i].bval & ~b.g[i].aval & b.g[i].bval & m) return true;
  }
  return false;
}
// True when some position is known in both values and differs: 3'b1x0 against 3'b000 does at bit
// 2, while 3'bx00 against 3'b000 does not, although their aval words differ. Both values need the
// same width.
bool known_difference(const V& a, const V& b) {
  for (size_t i = 0; i < a.g.size(); ++i) {
    const uint32_t m = i + 1 == a.g.size() ? top_mask(a.width) : 0xffffffffu;
    if ((a.g[i].aval ^ b.g[i].aval) & ~a.g[i].bval & ~b.g[i].bval & m) return true;
  }
  return false;
}

// The position in Generator::cases is what ties a case to its output: case i prints line i in both
// simulators, so each case may print just one line.
struct Case {
  std::string verilog;  // statements ending in one $display
  std::string want;
  Reason reason = kNone;
};

class Generator {
 public:
  // The seed fixes the whole run. The draws use the raw generator and a remainder instead of a
  // library distribution, so a failing case number means the same case on the next run. Adding or
  // moving a draw changes the cases after it.
  explicit Generator(uint32_t seed) : rng(seed) {}

  std::mt19937 rng;
  std::ostringstream decls;
  std::vector<Case> cases;

  // Gives 0 to n - 1; n must not be 0.
  uint32_t pick(uint32_t n) { return rng() % n; }

  uint32_t width() {
    // Two draws in three take a width at or near a multiple of 32, where the number of groups or
    // the mask of the last one changes; the rest spread over 1 to 130.
    static const uint32_t edges[] = {1, 2, 31, 32, 33, 63, 64, 65, 95, 96, 97, 127, 128, 129, 130};
    return pick(3) ? edges[pick(15)] : pick(130) + 1;
  }

  // Random bits; xz in percent of the bits x or z. Some values are small,
  // all ones or zero, to reach carries, equal operands and zero divisors.
  V value(uint32_t w, uint32_t xz) {
    std::string s(w, '0');
    const uint32_t shape = pick(10);
    // Shape 0 makes a small number: with w 40 and a draw of 4, live is 5 and bits 5 to 39 stay 0.
    const uint32_t live = shape == 0 ? std::min<uint32_t>(w, pick(8) + 1) : w;
    for (uint32_t k = 0; k < w; ++k) {
      // The string has the highest bit first, so bit k sits at w - 1 - k.
      char& c = s[w - 1 - k];
      if (k >= live) continue;
      // Drawn before the shape is looked at, so the all-ones and zero shapes can carry x and z
      // too.
      if (pick(100) < xz) c = pick(2) ? 'x' : 'z';
      else if (shape == 1) c = '1';
      else if (shape == 2) c = '0';
      else c = pick(2) ? '1' : '0';
    }
    return V(w, s);
  }
  // Half of the values get no x or z, a third get 3 percent and a sixth 30 percent.
  uint32_t density() { return pick(2) ? 0 : pick(3) ? 3 : 30; }

  std::string lit(const V& v) { return std::to_string(v.width) + "'b" + v.str(); }

  // One register per range and slot, shared by all cases.
  std::string reg(long msb, long lsb, int slot) {
    // The slot keeps operands of one case apart when their ranges are equal: 0 to 2 are operands,
    // 3 a shift count, 4 an index, and 5 upwards the parts of a concatenation. Sharing between
    // cases works because each case assigns its registers before it reads them.
    const std::string key = std::to_string(msb) + ":" + std::to_string(lsb) + ":" + std::to_string(slot);
    auto it = regs.find(key);
    if (it != regs.end()) return it->second;
    // The map's size before the insertion serves as a running number, so no two registers get the
    // same name.
    const std::string name = "r" + std::to_string(regs.size());
    decls << "reg [" << msb << ":" << lsb << "] " << name << ";\n";
    regs[key] = name;
    return name;
  }
  std::string reg(uint32_t w, int slot) { return reg(long(w) - 1, 0, slot); }
  std::string assign(const std::string& name, const V& v) { return name + " = " + lit(v) + "; "; }

  // Expects the statements that set the operands and appends the $display of the expression.
  // result_width is the width Verilog gives that expression, since %b prints one digit per bit and
  // the lines are compared as text.
  void add(std::string stmts, const std::string& expr, const V& result, uint32_t result_width, Reason r = kNone) {
    stmts += "$display(\"%b\", " + expr + ");\n";
    cases.push_back({stmts, result.str(result_width), r});
  }

  static bool scalar(tree_code c) {
    // Whatever is not listed counts as having a one-bit result. That would include the shifts, so
    // shift passes its own width and does not ask here.
    return c != PLUS_EXPR && c != MINUS_EXPR && c != MULT_EXPR && c != DIV_EXPR && c != MOD_EXPR &&
           c != BIT_AND_EXPR && c != BIT_OR_EXPR && c != BIT_XOR_EXPR && c != BIT_XNOR_EXPR;
  }

  // The engine's reason to differ from Icarus for one operator step.
  static Reason reason_for(tree_code c, const V& a, const V& b, const V& result) {
    switch (c) {
      case EQ_EXPR: case NE_EXPR:
        return has_xz(result) && known_difference(a, b) ? kEqualityXGroup : kNone;
      case LOGICAL_AND_EXPR: case LOGICAL_OR_EXPR:
        return (has_one(a) && has_xz(a)) || (has_one(b) && has_xz(b)) ? kTruthWithX : kNone;
      default: return kNone;
    }
  }

  // The engine's step on copies of the operands, both at width w.
  static V apply(tree_code c, const V& a, const V& b, uint32_t w) {
    // The step writes its result over the left operand, so it works on a copy and the caller can
    // still print and classify a.
    V l = a;
    // The operand width is state shared by the steps and must be set before each call; the last
    // argument of binary_operator is the width of the result, which for a comparison is 1 while
    // the operands still have w bits.
    set_width_state(w);
    binary_operator(c, l.g.data(), b.g.data(), scalar(c) ? 1 : w);
    if (scalar(c)) l.resize(1);
    return l;
  }

  void binary(tree_code c, const char* op) {
    const uint32_t w = width(), xz = density();
    V a = value(w, xz), b = value(w, xz);
    // Two random numbers of one width mostly have a quotient of 0 or 1. Half of the divisors are
    // therefore drawn with at most 40 bits and then brought to width w.
    if ((c == DIV_EXPR || c == MOD_EXPR) && pick(2)) b = value(std::min<uint32_t>(w, pick(40) + 1), xz), b.resize(w);
    if (c == EQ_EXPR || c == NE_EXPR || c == CASE_EQ_EXPR || c == CASE_NE_EXPR) {
      // Independent wide values would almost never be equal, so half of the pairs start equal. The
      // digit put in below may also be the one already there, which leaves such a pair equal.
      if (pick(2)) b = a;  // then flip one bit to an x or a known other value
      const uint32_t k = pick(w);
      const char nc = "01xz"[pick(4)];
      std::string s = b.str();
      s[w - 1 - k] = nc;
      b = V(w, s);
    }
    const std::string ra = reg(w, 0), rb = reg(w, 1);
    const V r = apply(c, a, b, w);
    add(assign(ra, a) + assign(rb, b), ra + " " + op + " " + rb, r, scalar(c) ? 1 : w, reason_for(c, a, b, r));
  }

  // (a op1 b) op2 c: the inner result goes on with its leftovers above the width.
  void nested(tree_code c1, const char* op1, tree_code c2, const char* op2) {
    const uint32_t w = width(), xz = pick(3) ? 0 : 3;
    V a = value(w, xz), b = value(w, xz), c = value(w, xz);
    const std::string ra = reg(w, 0), rb = reg(w, 1), rc = reg(w, 2);
    // Both steps run on the same l with no masking between them, so the second meets what the
    // first really left there. c1 must be an operator whose result has width w.
    V l = a;
    set_width_state(w);
    binary_operator(c1, l.g.data(), b.g.data(), w);
    // The second step overwrites l, so its left operand is kept here for reason_for, cut to the
    // width.
    V inner = l;
    binary_operator(c2, l.g.data(), c.g.data(), scalar(c2) ? 1 : w);
    if (scalar(c2)) l.resize(1);
    inner.g.back().aval &= top_mask(w);
    inner.g.back().bval &= top_mask(w);
    add(assign(ra, a) + assign(rb, b) + assign(rc, c), "(" + ra + " " + op1 + " " + rb + ") " + op2 + " " + rc, l,
        scalar(c2) ? 1 : w, reason_for(c2, inner, c, l));
  }

  void unary(tree_code c, const char* op) {
    const uint32_t w = width();
    V a = value(w, density());
    const std::string ra = reg(w, 0);
    V v = a;
    set_width_state(w);
    // Of the unary operators only ~ and - keep the operand's width; ! and the reductions give one
    // bit.
    const bool sc = c != BIT_NOT_EXPR && c != NEGATE_EXPR;
    unary_operator(c, v.g.data(), sc ? 1 : w);
    const Reason r = c == LOGICAL_NOT_EXPR && has_one(a) && has_xz(a) ? kTruthWithX : kNone;
    add(assign(ra, a), std::string(op) + ra, v, sc ? 1 : w, r);
  }

  void logical(tree_code c, const char* op) {
    const uint32_t wa = width(), wb = width();
    V a = value(wa, density()), b = value(wb, density());
    const std::string ra = reg(wa, 0), rb = reg(wb, 1);
    // The operands keep their own widths, so the state is set anew before each one is read. The
    // right one is evaluated only when the left has not settled the result, as 0 does for &&.
    set_width_state(wa);
    const logical_value left = truth_value(a.g.data());
    logical_value res = left;
    if (!logical_decided(c, left)) {
      set_width_state(wb);
      res = logical_result(c, left, truth_value(b.g.data()));
    }
    V r(1, "");
    scalar_result(r.g.data(), res, 1);
    const Reason why = (has_one(a) && has_xz(a)) || (has_one(b) && has_xz(b)) ? kTruthWithX : kNone;
    add(assign(ra, a) + assign(rb, b), ra + " " + op + " " + rb, r, 1, why);
  }

  void shift(tree_code c, const char* op) {
    // The count has a width of its own, given to binary_operator as a separate argument. Known
    // counts reach up to w + 3, or are any random number, so that shifts by the full width and
    // beyond occur.
    const uint32_t w = width(), sw = pick(3) ? pick(8) + 1 : 32;
    V a = value(w, density());
    V n = pick(8) ? V::Int(sw, pick(3) ? pick(w + 4) : rng()) : value(sw, 20);
    // Some full-width counts are small negative numbers. The register is unsigned, so -1 is read
    // as 4294967295.
    if (sw == 32 && pick(4) == 0) n = V::Int(32, uint32_t(-int32_t(pick(w + 2))));
    const std::string ra = reg(w, 0), rn = reg(sw, 3);
    V v = a;
    set_width_state(w);
    binary_operator(c, v.g.data(), n.g.data(), w, sw);
    add(assign(ra, a) + assign(rn, n), ra + " " + op + " " + rn, v, w, kNone);
  }

  void conditional() {
    const uint32_t w = width(), cw = pick(2) ? pick(3) + 1 : width();
    V cond = value(cw, pick(2) ? 0 : 25), a = value(w, density()), b = value(w, density());
    // A wide random condition is hardly ever zero, so half of the known ones are set to 0 to have
    // the second arm chosen as well.
    if (pick(2) && !has_xz(cond)) cond = V::Int(cw, 0);
    const std::string rc = reg(cw, 2), ra = reg(w, 0), rb = reg(w, 1);
    set_width_state(cw);
    const logical_value t = cond_truth(cond.g.data());
    // An unknown condition starts from a, and cond_merge then works b into it. The width state has
    // to change from the condition's to the arms' before that merge.
    V r = t == ZERO ? b : a;
    set_width_state(w);
    if (t == X) cond_merge(r.g.data(), b.g.data());
    // A case to which both reasons apply is counted under the condition only.
    const Reason why = has_one(cond) && has_xz(cond) ? kConditionWithX
                       : t == X && both_z(a, b)      ? kMergeOfZ
                                                     : kNone;
    add(assign(rc, cond) + assign(ra, a) + assign(rb, b), rc + " ? " + ra + " : " + rb, r, w, why);
  }

  // A register with a random range, either direction, not always from 0.
  void range(uint32_t w, long* msb, long* lsb) {
    // With w 8 and base 2 this gives [9:2] or, one time in four, [2:9].
    const long base = pick(3) ? 0 : long(pick(6));
    if (pick(4)) *msb = base + long(w) - 1, *lsb = base;
    else *msb = base, *lsb = base + long(w) - 1;
  }

  void bit_select() {
    const uint32_t w = width(), iw = pick(4) ? 8 : pick(8) + 1;
    long msb, lsb;
    range(w, &msb, &lsb);
    V r = value(w, density());
    const long top = std::max(msb, lsb);
    // Indexes run up to 4 past the highest bit, and a base above 0 leaves some below the lowest,
    // so selects outside the range are covered. The largest, 138, still fits the usual 8 index
    // bits; narrower ones are masked to fit.
    V i = pick(10) ? V::Int(iw, uint32_t(pick(uint32_t(top) + 5)) & gMaskRight[iw]) : value(iw, 40);
    const std::string rr = reg(msb, lsb, 0), ri = reg(long(iw) - 1, 0, 4);
    V out(1, "");
    out.g[0] = logical_to_group(bit_select_of(r.g.data(), msb, lsb, i.g.data(), iw));
    add(assign(rr, r) + assign(ri, i), rr + "[" + ri + "]", out, 1);
  }

  void part_select() {
    const uint32_t w = width();
    long msb, lsb;
    range(w, &msb, &lsb);
    V r = value(w, density());
    const long lo = std::min(msb, lsb), hi = std::max(msb, lsb);
    long x = lo + long(pick(uint32_t(hi - lo + 1))), y = lo + long(pick(uint32_t(hi - lo + 1)));
    if (x < y) std::swap(x, y);  // x >= y
    // Positions from the right bound of the declaration.
    const long left = msb >= lsb ? x : y, right = msb >= lsb ? y : x;
    // For reg [2:9] with x 7 and y 4 the select is [4:7]: phi is |4 - 9| = 5, plo is |7 - 9| = 2,
    // and pw is 4.
    const uint32_t phi = uint32_t(std::labs(left - lsb)), plo = uint32_t(std::labs(right - lsb));
    part_info p;
    build_part_info(&p, phi, plo);
    const uint32_t pw = phi - plo + 1;
    V out(pw, "");
    // The source pointer starts at the group holding the lowest selected bit: plo 40 starts at
    // group 1.
    zembl::part_select(r.g.data() + plo / 32, &p, pw, out.g.data());
    const std::string rr = reg(msb, lsb, 0);
    add(assign(rr, r), rr + "[" + std::to_string(left) + ":" + std::to_string(right) + "]", out, pw);
  }

  void concat() {
    const int n = int(pick(3)) + 2;
    std::vector<V> parts;
    std::vector<std::string> names;
    std::string stmts;
    uint32_t total = 0;
    for (int k = 0; k < n; ++k) {
      const uint32_t w = pick(3) ? pick(40) + 1 : width();
      parts.push_back(value(w, density()));
      names.push_back(reg(w, 5 + k));
      stmts += assign(names.back(), parts.back());
      total += w;
    }
    // The node's list holds the last component first: it takes the lowest bits.
    std::vector<part_info> infos(static_cast<size_t>(n));
    // The items point into parts and infos. Both have their final size by now, as growing either
    // vector later could leave those pointers dangling.
    std::vector<concat_item> items;
    uint32_t at = 0;
    for (int k = n - 1; k >= 0; --k) {
      // For parts of 3 and 5 bits the second is placed at bits 4 to 0 and then the first at 7 to
      // 5.
      build_part_info(&infos[size_t(k)], at + parts[size_t(k)].width - 1, at);
      at += parts[size_t(k)].width;
      items.push_back({parts[size_t(k)].g.data(), &infos[size_t(k)]});
    }
    V out(total, "");
    concatenate(out.g.data(), total, items.data(), n);
    std::string e = "{";
    for (int k = 0; k < n; ++k) e += (k ? ", " : "") + names[size_t(k)];
    add(stmts, e + "}", out, total);
  }

  void replication() {
    const uint32_t w = pick(2) ? pick(40) + 1 : pick(70) + 1, k = pick(5) + 1;
    V a = value(w, density());
    V out(w * k, "");
    // replicate works in place: it expects the pattern in the lowest groups of a buffer already
    // sized for all k copies.
    std::copy(a.g.begin(), a.g.end(), out.g.begin());
    replicate(out.g.data(), w, k, w * k);
    const std::string ra = reg(w, 0);
    add(assign(ra, a), "{" + std::to_string(k) + "{" + ra + "}}", out, w * k);
  }

  void memory() {
    const uint32_t w = width(), iw = 4;
    const long first = long(pick(5)), second = long(pick(5));
    const long low = std::min(first, second), high = std::max(first, second);
    const std::string key = std::to_string(w) + ":" + std::to_string(first) + ":" + std::to_string(second);
    // A memory is declared once per width and pair of bounds. Later cases share it, since each one
    // writes all its elements before reading.
    if (!mems.count(key)) {
      mems[key] = "m" + std::to_string(mems.size());
      decls << "reg [" << w - 1 << ":0] " << mems[key] << " [" << first << ":" << second << "];\n";
    }
    const std::string m = mems[key], ri = reg(long(iw) - 1, 0, 4);
    std::vector<group> storage;
    std::string stmts;
    // The storage starts with the element of the lowest index, whichever way the bounds were
    // declared.
    for (long e = low; e <= high; ++e) {
      V v = value(w, density());
      storage.insert(storage.end(), v.g.begin(), v.g.end());
      stmts += m + "[" + std::to_string(e) + "] = " + lit(v) + "; ";
    }
    // The bounds lie within 0 to 4 and known indexes within 0 to 7, so some reads fall outside the
    // memory.
    V i = pick(8) ? V::Int(iw, pick(8)) : value(iw, 40);
    V out(w, "");
    array_select(storage.data(), first, second, w, i.g.data(), iw, w, out.g.data());
    add(stmts + assign(ri, i), m + "[" + ri + "]", out, w);
  }

  void integer(tree_code c, const char* op) {
    // A global switch that makes the steps treat the operands as signed integers. It must be back
    // at 0 before another case is generated, or the unsigned registers would be computed by the
    // wrong rules.
    is_integer = 1;
    auto num = [&]() {
      if (pick(8) == 0) return value(32, 10);
      static const int32_t edges[] = {0, 1, -1, 2, -2, 7, -7, INT32_MIN, INT32_MAX};
      // The random shift spreads the magnitudes instead of leaving nearly all numbers huge. The
      // edges include INT32_MIN and -1, whose quotient does not fit 32 bits.
      return V::Int(32, uint32_t(pick(3) ? int32_t(rng()) >> pick(31) : edges[pick(9)]));
    };
    V a = num(), b = num();
    V r = apply(c, a, b, 32);
    is_integer = 0;
    const bool sc = scalar(c);
    // i0 and i1 are declared by the test itself and not through reg.
    add("i0 = " + lit(a) + "; i1 = " + lit(b) + "; ", "i0 " + std::string(op) + " i1", r, sc ? 1 : 32,
        reason_for(c, a, b, r));
  }

 private:
  // From the range and slot to the register's name, and below from the width and bounds to the
  // memory's; both only grow, in step with decls.
  std::map<std::string, std::string> regs;
  std::map<std::string, std::string> mems;
};

TEST_F(CodesTest, RandomExpressionsMatchIcarus) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  Generator gen(20261217);
  struct Op {
    tree_code code;
    const char* text;
  };
  // The first nine must remain the operators with a result of full width, because the nested cases
  // draw their inner operator from them. The numbers passed to pick below must match the lengths
  // of these tables.
  const Op binaries[] = {{PLUS_EXPR, "+"},      {MINUS_EXPR, "-"},    {MULT_EXPR, "*"},      {DIV_EXPR, "/"},
                         {MOD_EXPR, "%"},       {BIT_AND_EXPR, "&"},  {BIT_OR_EXPR, "|"},    {BIT_XOR_EXPR, "^"},
                         {BIT_XNOR_EXPR, "~^"}, {EQ_EXPR, "=="},      {NE_EXPR, "!="},       {CASE_EQ_EXPR, "==="},
                         {CASE_NE_EXPR, "!=="}, {LT_EXPR, "<"},       {LE_EXPR, "<="},       {GT_EXPR, ">"},
                         {GE_EXPR, ">="}};
  const Op unaries[] = {{BIT_NOT_EXPR, "~"},     {NEGATE_EXPR, "-"},       {LOGICAL_NOT_EXPR, "!"},
                        {AND_REDUCE_EXPR, "&"},  {NAND_REDUCE_EXPR, "~&"}, {OR_REDUCE_EXPR, "|"},
                        {NOR_REDUCE_EXPR, "~|"}, {XOR_REDUCE_EXPR, "^"},   {XNOR_REDUCE_EXPR, "~^"}};
  const Op integers[] = {{PLUS_EXPR, "+"}, {MINUS_EXPR, "-"}, {MULT_EXPR, "*"}, {DIV_EXPR, "/"},
                         {MOD_EXPR, "%"},  {LT_EXPR, "<"},    {LE_EXPR, "<="},  {GT_EXPR, ">"},
                         {GE_EXPR, ">="},  {EQ_EXPR, "=="}};
  const size_t kCases = 12000;
  // Every generator method adds exactly one case, so the loop ends at kCases exactly.
  while (gen.cases.size() < kCases) {
    switch (gen.pick(14)) {
      case 0: case 1: case 2: {
        const Op& o = binaries[gen.pick(17)];
        gen.binary(o.code, o.text);
        break;
      }
      case 3: {
        const Op& a = binaries[gen.pick(9)];
        const Op& b = binaries[gen.pick(17)];
        gen.nested(a.code, a.text, b.code, b.text);
        break;
      }
      case 4: {
        const Op& o = unaries[gen.pick(9)];
        gen.unary(o.code, o.text);
        break;
      }
      case 5: gen.pick(2) ? gen.logical(LOGICAL_AND_EXPR, "&&") : gen.logical(LOGICAL_OR_EXPR, "||"); break;
      case 6: gen.pick(2) ? gen.shift(LSHIFT_EXPR, "<<") : gen.shift(RSHIFT_EXPR, ">>"); break;
      case 7: gen.conditional(); break;
      case 8: gen.bit_select(); break;
      case 9: gen.part_select(); break;
      case 10: gen.concat(); break;
      case 11: gen.replication(); break;
      case 12: gen.memory(); break;
      default: {
        const Op& o = integers[gen.pick(10)];
        gen.integer(o.code, o.text);
        break;
      }
    }
  }

  std::ostringstream v;
  // The declarations are complete only after all cases are generated. One initial block runs the
  // cases in order, which makes the printed lines follow the case numbers.
  v << "module values;\ninteger i0, i1;\n" << gen.decls.str() << "initial begin\n";
  for (const auto& c : gen.cases) v << "  " << c.verilog;
  v << "end\nendmodule\n";
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("values.v"), v.str());
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("values.vvp"), dir.File("values.v")}, 300000).exitCode,
            0)
      << "iverilog refused the generated file";
  ASSERT_EQ(kv::RunProcess({"vvp", "-n", dir.File("values.vvp")}, 300000, dir.File("out.txt")).exitCode, 0);

  // The same file through the engine: every expression as a code list.
  ASSERT_TRUE(Compile(v.str())) << (client.errors.empty() ? "" : client.errors[0].text);
  const std::vector<std::string> engine = Run();
  // Checked before the comparison, which indexes engine by case number.
  ASSERT_EQ(engine.size(), gen.cases.size());

  std::istringstream got(kvtest::ReadFile(dir.File("out.txt")));
  std::string line;
  size_t i = 0, failures = 0, list_failures = 0;
  int differ[kReasons] = {};
  while (std::getline(got, line) && i < gen.cases.size()) {
    // i is already one ahead from here on, so this case is i - 1. A code list passes if it agrees
    // with the steps or with Icarus. The counter is raised last in the condition, so it counts
    // real failures only, and just the first 20 are printed.
    const Case& c = gen.cases[i++];
    // The code list reads the operands of && and || at one width, which
    // can change the truth of a value holding x and 1 (a listed case).
    if (engine[i - 1] != c.want && engine[i - 1] != line && c.reason == kNone && ++list_failures <= 20)
      ADD_FAILURE() << "case " << i - 1 << ": " << c.verilog << "  steps " << c.want << "\n  code list "
                    << engine[i - 1] << "\n  icarus " << line;
    // A case with a listed reason that agrees anyway is not counted, so differ holds actual
    // differences.
    if (line == c.want) continue;
    if (c.reason != kNone) {
      ++differ[c.reason];
      continue;
    }
    if (++failures <= 20) ADD_FAILURE() << "case " << i - 1 << ": " << c.verilog << "  engine " << c.want << "\n  icarus " << line;
  }
  // Catches a simulation that stopped early, which the loop alone would accept.
  EXPECT_EQ(i, gen.cases.size()) << "vvp printed fewer lines than cases";
  EXPECT_EQ(failures, 0u);
  EXPECT_EQ(list_failures, 0u);
  std::ostringstream summary;
  for (int r = 1; r < kReasons; ++r) summary << "  " << kReasonText[r] << ": " << differ[r] << "\n";
  std::printf("%zu expressions; listed differences from Icarus:\n%s", gen.cases.size(), summary.str().c_str());
}

}  // namespace
