// Values, 64-bit time and the multi-word arithmetic, the latter side by side
// with Icarus Verilog on random operands.
#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <sstream>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/multdiv.h"

using namespace zembl;
using enginetest::EngineTest;

namespace {

TEST_F(EngineTest, MasksAndLogicValues) {
  // The two tables complement each other and are checked at both ends. They need an entry for 32
  // because shifting a 32-bit value by 32 is undefined in C++.
  EXPECT_EQ(gMaskRight1[0], 0xffffffffu);
  EXPECT_EQ(gMaskRight1[32], 0u);
  EXPECT_EQ(gMaskRight[0], 0u);
  EXPECT_EQ(gMaskRight[32], 0xffffffffu);
  EXPECT_EQ(top_mask(32), 0xffffffffu);
  // top_group is an index, not a count: 32 bits end in group 0 with a full mask, and the 33rd bit
  // is alone in group 1.
  EXPECT_EQ(top_group(33), 1);
  EXPECT_EQ(top_mask(33), 1u);
  const group one = logical_to_group(ONE), x = logical_to_group(X), z = logical_to_group(Z);
  EXPECT_EQ(one.aval, 1u);
  EXPECT_EQ(one.bval, 0u);
  EXPECT_EQ(x.aval, 1u);
  EXPECT_EQ(x.bval, 1u);
  EXPECT_EQ(z.aval, 0u);
  EXPECT_EQ(z.bval, 1u);
  // A bit's value comes from both words. Bit 1 has aval 0 and bval 1, which is Z; bit 2 is set in
  // both, which is X.
  EXPECT_EQ(group_bit(group{0x4, 0x6}, 1), Z);
  EXPECT_EQ(group_bit(group{0x4, 0x6}, 2), X);
}

// The high words decide first and the low words only when those are equal. The sign of a 32-bit
// difference would not do for this: 0x90000000 - 1 is 0x8fffffff, negative when read as signed.
TEST(Time64, OrderAndAddition) {
  EXPECT_EQ(time64_compare(Time64{1, 0}, Time64{0, 0xffffffffu}), 1);
  EXPECT_EQ(time64_compare(Time64{0, 5}, Time64{0, 5}), 0);
  // High words 2^31 or more apart keep their order.
  EXPECT_EQ(time64_compare(Time64{0x90000000u, 0}, Time64{0x00000001u, 0}), 1);
  const Time64 t = time64_add(Time64{0, 0xffffffffu}, Time64{0, 1});
  EXPECT_EQ(t.high, 1u);
  EXPECT_EQ(t.low, 0u);
  EXPECT_EQ(double(Time64{1, 1}), 4294967297.0);
}

TEST_F(EngineTest, RealsAndTimesFromGroups) {
  group g[3] = {{5, 0}, {0xdeadbeef, 0}, {0, 0}};
  // reg_to_time64 takes its size from these globals, so they are set before the call. gRNumGroups
  // holds the index of the top group: at 0 the second group is ignored, at 1 it becomes the high
  // word.
  gRNumGroups = 0;
  gRMask = 0xffffffffu;
  EXPECT_EQ(reg_to_time64(g).high, 0u);
  gRNumGroups = 1;
  EXPECT_EQ(reg_to_time64(g).high, 0xdeadbeefu);

  group w[2] = {{0, 0}, {0xffffff01u, 0}};  // a 40-bit value: bits above bit 7 of the top group are leftovers
  // Of the 40 bits, 8 lie in group 1, so 0xffffff01 counts as 1 and the result is 1 * 2^32.
  EXPECT_EQ(reg_to_real(w, 40), 4294967296.0);

  struct Case {
    double d;
    uint32_t g0, g1;
  } cases[] = {{2.5, 3, 0}, {2.4, 2, 0}, {0.49, 0, 0}, {0.5, 1, 0}, {4294967297.0, 1, 1}, {-1.0, 0xffffffffu, 0xffffffffu},
               {-2.5, 0xfffffffdu, 0xffffffffu}};  // a half away from zero
  for (const auto& c : cases) {
    // Filled with sevens so that a group left unwritten, or a bval not cleared, shows up. Negative
    // results extend their sign through both groups: -2.5 becomes -3, which is 0xfffffffd and
    // 0xffffffff.
    group r[2] = {{7, 7}, {7, 7}};
    real_to_reg(c.d, r, 1);
    EXPECT_EQ(r[0].aval, c.g0) << c.d;
    EXPECT_EQ(r[1].aval, c.g1) << c.d;
    EXPECT_EQ(r[0].bval | r[1].bval, 0u);
  }
}

// Builds a known value of up to 96 bits, lowest group first, with every bval 0.
std::array<group, 3> G(uint64_t lo, uint32_t hi = 0) {
  return {group{uint32_t(lo), 0}, group{uint32_t(lo >> 32), 0}, group{hi, 0}};
}

TEST_F(EngineTest, DigitArithmeticEdgeCases) {
  nn_digit a[2], ones[2] = {0xffffffffu, 0xffffffffu}, one[2] = {1, 0}, zero[2] = {0, 0};
  // All ones plus one wraps to zero and returns the carry; zero less one wraps to all ones and
  // returns the borrow.
  EXPECT_EQ(NN_Add(a, ones, one, 2), 1u);
  EXPECT_EQ(a[0] | a[1], 0u);
  EXPECT_EQ(NN_Sub(a, zero, one, 2), 1u);
  EXPECT_EQ(a[0] & a[1], 0xffffffffu);

  // The dividend is two digits, low digit first. 2^32 / 0x80000001 is 1, and 2^63 / 0x80000001 is
  // just above 2^32 - 2, so it is cut to 0xfffffffe.
  nn_digit q;
  const nn_digit b1[2] = {0, 1}, b2[2] = {0, 0x80000000u};
  NN_DigitDiv(&q, b1, 0x80000001u);
  EXPECT_EQ(q, 1u);
  NN_DigitDiv(&q, b2, 0x80000001u);
  EXPECT_EQ(q, 0xfffffffeu);

  // (2^32 + 1) * (2^32 - 1) = 2^64 - 1 fills two groups exactly, so the three-group product must
  // have an empty top group. The division below runs the same numbers backwards and leaves no
  // remainder.
  auto b = G((uint64_t(1) << 32) + 1), c = G(0xffffffffu);
  std::array<group, 3> p{};
  NN_Mult(p.data(), b.data(), c.data(), 2);
  EXPECT_EQ(p[0].aval & p[1].aval, 0xffffffffu);
  NN_Mult(p.data(), b.data(), c.data(), 3);
  EXPECT_EQ(p[2].aval, 0u);

  auto n = G(~uint64_t(0)), d = G((uint64_t(1) << 32) + 1);
  std::array<group, 3> qq{}, rr{};
  NN_Div(qq.data(), rr.data(), n.data(), 2, d.data(), 2, true);
  EXPECT_EQ(qq[0].aval, 0xffffffffu);
  EXPECT_EQ(qq[1].aval, 0u);
  EXPECT_EQ(rr[0].aval | rr[1].aval, 0u);
  // A divisor whose top digit is all ones takes the dividend digit as its estimate.
  auto d2 = G(0xffffffff00000005ull);
  NN_Div(qq.data(), rr.data(), n.data(), 2, d2.data(), 2, true);
  EXPECT_EQ(qq[0].aval, 1u);
  EXPECT_EQ((uint64_t(rr[1].aval) << 32 | rr[0].aval), ~uint64_t(0) - 0xffffffff00000005ull);
  // Quotient, remainder and dividend may be the same groups: the remainder wins.
  auto s = G(100);
  auto seven = G(7);
  // 100 / 7 is 14 with remainder 2, and the shared groups end up holding the 2.
  NN_Div(s.data(), s.data(), s.data(), 2, seven.data(), 2, true);
  EXPECT_EQ(s[0].aval, 2u);

  auto untouched = G(1234);
  auto z = G(0);
  // A zero divisor leaves both results unwritten, so a caller that needs a certain value for this
  // case has to notice the zero itself.
  NN_Div(untouched.data(), untouched.data(), n.data(), 2, z.data(), 2, true);
  EXPECT_EQ(untouched[0].aval, 1234u);

  nn_digit out[2];
  auto v = G(0x80000001ffffffffull);
  NN_LShift(out, v.data(), 0, 2);
  EXPECT_EQ(out[0], 0xffffffffu);
  // The digit shifts take 0 to 31 bits. Moves by whole digits are left to the caller, as shift
  // does below.
  EXPECT_EQ(NN_LShift(out, v.data(), 32, 2), 0u);
  nn_digit src[2] = {0x80000001u, 0x00000003u};
  std::array<group, 2> r{};
  // The low digit gives 0x80000001 >> 31 = 1 and the next one 3 << 1 = 6, together 7.
  NN_RShift(r.data(), src, 31, 2);
  EXPECT_EQ(r[0].aval, 0x7u);  // top bit of its own digit, low 31 bits of the next
  EXPECT_EQ(r[1].aval, 0u);
  EXPECT_EQ(NN_DigitBits(0), 0u);
  EXPECT_EQ(NN_DigitBits(0x80000000u), 32u);
}

// Width-level operations built on the digit routines, as the operators use
// them: results are truncated to the operand width.
struct Wide {
  int width;
  std::vector<group> g;
  explicit Wide(int w) : width(w), g(size_t(top_group(uint32_t(w)) + 1), group{0, 0}) {}
  int n() const { return int(g.size()); }
  void mask() {
    // At a multiple of 32 the top group is full and nothing is cut. A width of 40 keeps the low 8
    // bits of group 1.
    if (width % 32) g.back().aval &= (1u << (width % 32)) - 1;
  }
  // One digit for every four bits begun, leading zeros included, so that it matches what %h
  // prints: 33 bits give 9 digits. Only aval is read, so the value must hold no x or z.
  std::string hex() const {
    std::string s;
    for (int i = (width + 3) / 4 - 1; i >= 0; --i) {
      const int bit = i * 4;
      unsigned d = (g[size_t(bit / 32)].aval >> (bit % 32)) & 0xf;
      s += "0123456789abcdef"[d];
    }
    return s;
  }
  std::vector<nn_digit> digits() const {
    std::vector<nn_digit> d;
    for (auto x : g) d.push_back(x.aval);
    return d;
  }
};

// The carry or borrow returned by the digit routine is dropped and the mask cuts the top group,
// which gives the wrap-around of Verilog at this width.
Wide add(const Wide& a, const Wide& b, bool sub) {
  Wide r(a.width);
  std::vector<nn_digit> x = a.digits(), y = b.digits(), z(size_t(a.n()));
  if (sub) NN_Sub(z.data(), x.data(), y.data(), a.n());
  else NN_Add(z.data(), x.data(), y.data(), a.n());
  NN_AssignGroup(r.g.data(), z.data(), a.n());
  r.mask();
  return r;
}

// Whole groups are moved first and the remaining 0 to 31 bits by the digit routine: 70 becomes 2
// groups and 6 bits. Where the shift passes every group, the loops copy nothing and the result is
// 0.
Wide shift(const Wide& a, unsigned s, bool left) {
  Wide r(a.width);
  const int words = int(s / 32), bits = int(s % 32), n = a.n();
  std::vector<nn_digit> t(size_t(n), 0);
  if (left) {
    std::vector<group> moved(size_t(n), group{0, 0});
    for (int i = n - 1; i >= words; --i) moved[size_t(i)] = a.g[size_t(i - words)];
    NN_LShift(t.data(), moved.data(), unsigned(bits), n);
    NN_AssignGroup(r.g.data(), t.data(), n);
  } else {
    for (int i = 0; i + words < n; ++i) t[size_t(i)] = a.g[size_t(i + words)].aval;
    NN_RShift(r.g.data(), t.data(), unsigned(bits), n);
  }
  r.mask();
  return r;
}

TEST_F(EngineTest, ArithmeticOnRandomWideOperandsMatchesIcarus) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  std::mt19937 rng(20261217);
  std::vector<int> widths = {1, 2, 31, 32, 33, 63, 64, 65, 95, 96, 97, 127, 128, 129, 255, 256, 257, 511, 512, 1000, 1023, 1024};
  while (widths.size() < 160) widths.push_back(int(rng() % 1024) + 1);

  std::ostringstream v;
  std::vector<std::string> expected;
  v << "module arith;\n";
  for (size_t i = 0; i < widths.size(); ++i) v << "reg [" << widths[i] - 1 << ":0] a" << i << ", b" << i << ";\n";
  v << "initial begin\n";
  for (size_t i = 0; i < widths.size(); ++i) {
    const int w = widths[i];
    Wide a(w), b(w);
    for (auto& x : a.g) x.aval = rng();
    // Divisors up to 64 bits, or within 32 bits of the operand width: vvp 11
    // takes minutes over a wider divisor with a long quotient, so those pairs
    // are left to the identity check below.
    const int bbits = (w <= 96 || rng() % 2) ? int(rng() % unsigned(w < 64 ? w : 64)) + 1 : w - int(rng() % 32);
    for (int k = 0; k < bbits; k += 32) b.g[size_t(k / 32)].aval = rng();
    // Cuts the divisor's top group to size: 40 bits fill group 0 and keep 8 bits of group 1.
    if (bbits % 32) b.g[size_t((bbits - 1) / 32)].aval &= (1u << (bbits % 32)) - 1;
    if (rng() % 4 == 0) a.g.back().aval = 0, a.g[0].aval |= 1;  // a small value in a wide operand
    a.mask();
    b.mask();
    // Verilog gives x for a division by zero while NN_Div writes nothing, so the two could not be
    // compared.
    if (NN_Groups(b.g.data(), b.n()) == 0) b.g[0].aval = 1;
    // The amounts run up to w + 2, so shifts by the full width and beyond are included.
    const unsigned sl = rng() % unsigned(w + 3), sr = rng() % unsigned(w + 3);

    Wide prod(w), quo(w), rem(w);
    NN_Mult(prod.g.data(), a.g.data(), b.g.data(), a.n());
    prod.mask();
    NN_Div(quo.g.data(), rem.g.data(), a.g.data(), a.n(), b.g.data(), b.n(), true);
    {
      // quotient * divisor + remainder gives the dividend back, remainder below divisor
      std::vector<group> back(size_t(2 * a.n()), group{0, 0}), qq(back.size(), group{0, 0}), bb = qq, rr = qq;
      std::copy(quo.g.begin(), quo.g.end(), qq.begin());
      std::copy(b.g.begin(), b.g.end(), bb.begin());
      std::copy(rem.g.begin(), rem.g.end(), rr.begin());
      NN_Mult(back.data(), qq.data(), bb.data(), int(back.size()));
      std::vector<nn_digit> x(back.size()), y(back.size()), z(back.size());
      for (size_t k = 0; k < back.size(); ++k) x[k] = back[k].aval, y[k] = rr[k].aval;
      NN_Add(z.data(), x.data(), y.data(), int(z.size()));
      for (size_t k = 0; k < z.size(); ++k) ASSERT_EQ(z[k], k < a.g.size() ? a.g[k].aval : 0u) << "width " << w;
      ASSERT_LT(NN_Cmp(rem.digits().data(), b.digits().data(), b.n()), 0) << "width " << w;
    }
    std::ostringstream line;
    // The order of the seven results has to match the arguments of $display below, since whole
    // lines are compared.
    line << add(a, b, false).hex() << ' ' << add(a, b, true).hex() << ' ' << prod.hex() << ' ' << quo.hex() << ' '
         << rem.hex() << ' ' << shift(a, sl, true).hex() << ' ' << shift(a, sr, false).hex();
    expected.push_back(line.str());

    v << "  a" << i << " = " << w << "'h" << a.hex() << "; b" << i << " = " << w << "'h" << b.hex() << ";\n";
    v << "  $display(\"%h %h %h %h %h %h %h\", a" << i << " + b" << i << ", a" << i << " - b" << i << ", a" << i
      << " * b" << i << ", a" << i << " / b" << i << ", a" << i << " % b" << i << ", a" << i << " << " << sl << ", a"
      << i << " >> " << sr << ");\n";
  }
  v << "end\nendmodule\n";

  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("arith.v"), v.str());
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("arith.vvp"), dir.File("arith.v")}, 60000).exitCode, 0)
      << "iverilog refused the generated file";
  ASSERT_EQ(kv::RunProcess({"vvp", "-n", dir.File("arith.vvp")}, 60000, dir.File("out.txt")).exitCode, 0);
  std::istringstream got(kvtest::ReadFile(dir.File("out.txt")));
  std::string line;
  size_t i = 0;
  while (std::getline(got, line) && i < expected.size()) {
    ASSERT_EQ(line, expected[i]) << "case " << i << ", width " << widths[i];
    ++i;
  }
  // The loop stops quietly when the output ends early, so the count is what catches missing lines.
  EXPECT_EQ(i, expected.size());
}

}  // namespace
