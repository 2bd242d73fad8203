// Operators on 4-state values, selects, concatenation and net resolution:
// tables of cases, then random expressions side by side with Icarus Verilog.
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/evalops.h"
#include "values_util.h"

using namespace zembl;
using enginetest::EngineTest;
using valuetest::V;

namespace {

std::string Bin(tree_code code, const std::string& a, const std::string& b, uint32_t node_width = 0) {
  const uint32_t w = uint32_t(std::max(a.size(), b.size()));
  V l(w, a), r(w, b);
  set_width_state(w);
  binary_operator(code, l.g.data(), r.g.data(), node_width ? node_width : w);
  return l.str(gRNumBits);
}

std::string Un(tree_code code, const std::string& a, uint32_t node_width = 0) {
  const uint32_t w = uint32_t(a.size());
  V v(w, a);
  set_width_state(w);
  unary_operator(code, v.g.data(), node_width ? node_width : w);
  return v.str(gRNumBits);
}

class ValuesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    is_integer = is_real = 0;
  }
};

TEST_F(ValuesTest, BitwiseReductionsAndEquality) {
  struct Case {
    tree_code code;
    const char *a, *b, *want;
  } cases[] = {
      {BIT_AND_EXPR, "1z01", "1111", "1x01"}, {BIT_OR_EXPR, "1z01", "0000", "1x01"},
      {BIT_OR_EXPR, "0x10", "1x00", "1x10"},  {BIT_XOR_EXPR, "01xz", "0110", "00xx"},
      {BIT_XNOR_EXPR, "0101", "0110", "1100"}, {BIT_AND_EXPR, "0x0z", "xxzz", "0x0x"},
      // A known difference decides, an x elsewhere notwithstanding.
      {EQ_EXPR, "1x01", "0x01", "0"},        {NE_EXPR, "1x01", "0x01", "1"},
      {EQ_EXPR, "1x01", "1x01", "x"},        {NE_EXPR, "0z01", "0001", "x"},
      {EQ_EXPR, "0101", "0101", "1"},        {CASE_EQ_EXPR, "x", "x", "1"},
      {CASE_EQ_EXPR, "z", "x", "0"},         {CASE_NE_EXPR, "1z", "1z", "0"},
      {LT_EXPR, "0011", "0100", "1"},        {GE_EXPR, "0011", "0011", "1"},
      {GT_EXPR, "0x11", "0100", "x"},        {LOGICAL_AND_EXPR, "0010", "0x", "x"},
      {LOGICAL_OR_EXPR, "0000", "x0", "x"},  {LOGICAL_OR_EXPR, "x", "1", "1"},
      {LOGICAL_AND_EXPR, "x", "0", "0"},    {LOGICAL_AND_EXPR, "0010", "1x", "1"},
  };
  for (const auto& c : cases) {
    const bool bitwise = c.code == BIT_AND_EXPR || c.code == BIT_OR_EXPR || c.code == BIT_XOR_EXPR ||
                         c.code == BIT_XNOR_EXPR;
    EXPECT_EQ(Bin(c.code, c.a, c.b, bitwise ? 0 : 1), c.want) << gTreeCodeName[c.code] << " " << c.a << " " << c.b;
  }
}

TEST_F(ValuesTest, UnaryOperators) {
  struct Case {
    tree_code code;
    const char *a, *want;
  } cases[] = {
      {BIT_NOT_EXPR, "z", "x"},         {BIT_NOT_EXPR, "10x0", "01x1"},     {AND_REDUCE_EXPR, "10x1", "0"},
      {AND_REDUCE_EXPR, "11x1", "x"},   {OR_REDUCE_EXPR, "00x0", "x"},      {XOR_REDUCE_EXPR, "0111", "1"},
      {XOR_REDUCE_EXPR, "01z1", "x"},   {XNOR_REDUCE_EXPR, "0110", "1"},    {NAND_REDUCE_EXPR, "1111", "0"},
      {NOR_REDUCE_EXPR, "0000", "1"},   {LOGICAL_NOT_EXPR, "0000", "1"},    {LOGICAL_NOT_EXPR, "0100", "0"},
      {LOGICAL_NOT_EXPR, "01x0", "0"},  {LOGICAL_NOT_EXPR, "00x0", "x"},  {NEGATE_EXPR, "0001", "1111"},      {NEGATE_EXPR, "0z01", "xxxx"},
  };
  for (const auto& c : cases) {
    const bool scalar = c.code != BIT_NOT_EXPR && c.code != NEGATE_EXPR;
    EXPECT_EQ(Un(c.code, c.a, scalar ? 1 : 0), c.want) << gTreeCodeName[c.code] << " " << c.a;
  }
  // A 40-bit & reduction: its only known 0 in bit 20 decides over an x in bit 3.
  std::string w40(40, '1');
  w40[39 - 20] = '0';
  w40[39 - 3] = 'x';
  EXPECT_EQ(Un(AND_REDUCE_EXPR, w40, 1), "0");
  // 96-bit negations.
  V one = V::Int(96, 1);
  set_width_state(96);
  unary_operator(NEGATE_EXPR, one.g.data(), 96);
  EXPECT_EQ(one.str(), std::string(96, '1'));
  V v = V::Int(96, 0xffffffff00000001ull);
  unary_operator(NEGATE_EXPR, v.g.data(), 96);
  EXPECT_EQ(v.g[0].aval, 0xffffffffu);
  EXPECT_EQ(v.g[1].aval, 0u);
  EXPECT_EQ(v.g[2].aval, 0xffffffffu);
}

TEST_F(ValuesTest, WideEqualityDecidesByGroups) {
  // Groups 0 differ with no x there: 0, though group 1 holds an x.
  std::string a(64, '0'), b(64, '0');
  a[63] = '1';
  a[10] = 'x';
  EXPECT_EQ(Bin(EQ_EXPR, a, b, 1), "0");
  // A known difference in the top group, an x in group 0: 0 as well.
  std::string c(64, '0'), d(64, '0');
  c[0] = '1';
  c[63] = 'x';
  EXPECT_EQ(Bin(EQ_EXPR, c, d, 1), "0");
  // A relational is x with an x anywhere, also below a known difference.
  EXPECT_EQ(Bin(GT_EXPR, c, d, 1), "x");
  EXPECT_EQ(Bin(LT_EXPR, a, b, 1), "x");
  // With no known difference anywhere the x decides.
  c[0] = '0';
  EXPECT_EQ(Bin(EQ_EXPR, c, d, 1), "x");
  EXPECT_EQ(Bin(NE_EXPR, c, d, 1), "x");
}

TEST_F(ValuesTest, ArithmeticAndDivision) {
  EXPECT_EQ(Bin(PLUS_EXPR, "11001000", "01100100"), "00101100");  // 200 + 100 = 44 in 8 bits
  EXPECT_EQ(Bin(MINUS_EXPR, "00000001", "00000010"), "11111111");
  EXPECT_EQ(Bin(MULT_EXPR, "1x00", "0001"), "xxxx");
  {
    // (200 + 100) / 2: the carry out of the width stays out of the division.
    V l = V::Int(8, 200), r = V::Int(8, 100), two = V::Int(8, 2);
    set_width_state(8);
    binary_operator(PLUS_EXPR, l.g.data(), r.g.data(), 8);
    EXPECT_NE(l.g[0].aval & ~0xffu, 0u) << "the carry is kept as a leftover";
    binary_operator(DIV_EXPR, l.g.data(), two.g.data(), 8);
    EXPECT_EQ(l.str(), "00010110");
  }
  // By zero: x, as the language defines it, without a warning (a design
  // that divides by zero in a loop would fill the log).
  const size_t warnings = client.warnings.size();
  EXPECT_EQ(Bin(DIV_EXPR, "00000111", "00000000"), "xxxxxxxx");
  EXPECT_EQ(Bin(MOD_EXPR, "00000111", "00000000"), "xxxxxxxx");
  EXPECT_EQ(client.warnings.size(), warnings);
  {
    V a = V::Int(64, uint64_t(1) << 40), b = V::Int(64, uint64_t(1) << 33);
    V q = a;
    set_width_state(64);
    binary_operator(DIV_EXPR, q.g.data(), b.g.data(), 64);
    EXPECT_EQ(q.g[0].aval, 128u);
    binary_operator(MOD_EXPR, a.g.data(), b.g.data(), 64);
    EXPECT_EQ(a.g[0].aval | a.g[1].aval, 0u);
    V z = V::Int(64, 0);
    binary_operator(MOD_EXPR, b.g.data(), z.g.data(), 64);
    EXPECT_EQ(b.str(), std::string(64, 'x'));
  }
  // Integer mode: signed, truncating toward zero; no trap on INT_MIN / -1.
  is_integer = 1;
  struct Case {
    tree_code code;
    int32_t a, b, want;
  } ints[] = {{DIV_EXPR, -7, 2, -3},       {MOD_EXPR, -7, 2, -1},  {DIV_EXPR, INT32_MIN, -1, INT32_MIN},
              {MOD_EXPR, INT32_MIN, -1, 0}, {LT_EXPR, -1, 0, 1},    {GE_EXPR, -1, 0, 0}};
  for (const auto& c : ints) {
    V l = V::Int(32, uint32_t(c.a)), r = V::Int(32, uint32_t(c.b));
    set_width_state(32);
    binary_operator(c.code, l.g.data(), r.g.data(), 32);
    EXPECT_EQ(int32_t(l.g[0].aval), c.want) << gTreeCodeName[c.code] << " " << c.a << " " << c.b;
  }
  is_integer = 0;
  EXPECT_EQ(Bin(LT_EXPR, std::string(32, '1'), std::string(32, '0'), 1), "0");  // unsigned registers
}

TEST_F(ValuesTest, RealMode) {
  is_real = 1;
  group l[1], r[1];
  set_group_real(l, 1.5);
  set_group_real(r, 0.5);
  set_width_state(32);
  binary_operator(MINUS_EXPR, l, r, 32);
  EXPECT_EQ(group_real(l), 1.0);
  binary_operator(LT_EXPR, l, r, 1);
  EXPECT_EQ(l[0].aval, 0u);  // the comparison pushes the integer group
  set_group_real(l, 0.0);
  unary_operator(NEGATE_EXPR, l, 32);
  EXPECT_TRUE(std::signbit(group_real(l)));
  // A real division by zero is infinite (or not a number), as in Icarus.
  set_group_real(l, 1.0);
  set_group_real(r, -0.0);
  binary_operator(DIV_EXPR, l, r, 32);
  EXPECT_TRUE(std::isinf(group_real(l)) && group_real(l) < 0);
  set_group_real(l, 0.0);
  binary_operator(DIV_EXPR, l, r, 32);
  EXPECT_TRUE(std::isnan(group_real(l)));
  EXPECT_TRUE(client.errors.empty());
}

TEST_F(ValuesTest, Shifts) {
  struct Case {
    tree_code code;
    const char* v;
    const char* count;  // 32-bit count in decimal (a negative one is a large count), or x
    const char* want;
  } cases[] = {
      {LSHIFT_EXPR, "10000001", "1", "00000010"},  {LSHIFT_EXPR, "10000001", "-1", "00000000"},
      {RSHIFT_EXPR, "10000001", "8", "00000000"},  {LSHIFT_EXPR, "10000001", "x", "xxxxxxxx"},
      {RSHIFT_EXPR, "1x0z0000", "2", "001x0z00"},  {RSHIFT_EXPR, "10000001", "-2147483648", "00000000"},
  };
  for (const auto& c : cases) {
    V v(8, c.v);
    V n = std::string(c.count) == "x" ? V(32, "x") : V::Int(32, uint32_t(std::stol(c.count)));
    set_width_state(8);
    binary_operator(c.code, v.g.data(), n.g.data(), 8, 32);
    EXPECT_EQ(v.str(), c.want) << c.v << " by " << c.count;
  }
  // Whole groups first, then bits; the right shift takes no leftovers.
  V w = V::Int(70, 1);
  w.g[2].aval |= 0x80;  // leftover above bit 69
  set_width_state(70);
  V n = V::Int(32, 33);
  binary_operator(LSHIFT_EXPR, w.g.data(), n.g.data(), 70, 32);
  EXPECT_EQ(w.g[1].aval, 2u);
  V r = V::Int(70, 0);
  r.g[2].aval = 0xff;  // bits 64..69 plus leftovers
  V two = V::Int(32, 2);
  binary_operator(RSHIFT_EXPR, r.g.data(), two.g.data(), 70, 32);
  EXPECT_EQ(r.g[2].aval, 0xfu);
  EXPECT_EQ(r.g[1].aval, 0xc0000000u);
}

TEST_F(ValuesTest, ConditionAndTruthValues) {
  V t(4, "1010"), f(4, "1000");
  set_width_state(4);
  cond_merge(t.g.data(), f.g.data());
  EXPECT_EQ(t.str(), "10x0");
  struct Case {
    uint32_t width;
    std::string v;
    logical_value cond, truth;
  } cases[] = {
      // A known 1 bit makes a value true whatever its other bits.
      {2, "1x", ONE, ONE},
      {2, "0x", X, X},
      {1, "z", X, X},
      {64, "x" + std::string(62, '0') + "1", ONE, ONE},
      {64, "1" + std::string(62, '0') + "x", ONE, ONE},
      {64, "0" + std::string(62, 'z') + "0", X, X},
      {64, std::string(64, '0'), ZERO, ZERO},
  };
  for (const auto& c : cases) {
    V v(c.width, c.v);
    set_width_state(c.width);
    EXPECT_EQ(cond_truth(v.g.data()), c.cond) << c.v;
    EXPECT_EQ(truth_value(v.g.data()), c.truth) << c.v;
  }
}

TEST_F(ValuesTest, BitAndMemorySelects) {
  V r(8, "10x1z010");
  struct Case {
    long msb, lsb;
    std::string idx;
    uint32_t iw;
    logical_value want;
  } cases[] = {
      {7, 0, "0001", 4, ONE}, {7, 0, "0011", 4, Z}, {7, 0, "0101", 4, X},   {7, 0, "1000", 4, X},
      {7, 0, "00x0", 4, X},   {0, 7, "0000", 4, ONE}, {0, 7, "0111", 4, ZERO}, {10, 3, "1010", 4, ONE},
      {10, 3, "0010", 4, X},
  };
  for (const auto& c : cases) {
    V i(c.iw, c.idx);
    EXPECT_EQ(bit_select_of(r.g.data(), c.msb, c.lsb, i.g.data(), c.iw), c.want)
        << "[" << c.msb << ":" << c.lsb << "][" << c.idx << "]";
  }
  // A 40-bit index is read over its whole low group, not through the mask
  // of its top group.
  V wide = V::Int(40, 300);
  V big(512, "");
  big.g[300 / 32].aval = 1u << (300 % 32);
  EXPECT_EQ(bit_select_of(big.g.data(), 511, 0, wide.g.data(), 40), ONE);

  // A memory with bounds 4 and 1 stores element 1 first.
  std::vector<group> mem(4 * 2);
  for (int e = 0; e < 4; ++e) mem[size_t(e * 2)] = group{uint32_t(e + 1), 0}, mem[size_t(e * 2 + 1)] = group{0x3, 0};
  V out(40, "");
  V i1 = V::Int(3, 1), i5 = V::Int(3, 5);
  array_select(mem.data(), 4, 1, 34, i1.g.data(), 3, 40, out.g.data());
  EXPECT_EQ(out.g[0].aval, 1u);
  EXPECT_EQ(out.g[1].aval, 3u);
  array_select(mem.data(), 4, 1, 34, i5.g.data(), 3, 40, out.g.data());
  EXPECT_EQ(out.str(34), std::string(34, 'x'));
}

TEST_F(ValuesTest, PartInfoRangesAndConcatenation) {
  struct Info {
    uint32_t hi, lo;
    part_info want;
  } infos[] = {
      {5, 2, {0xf, 0xffffffc3u, 0, 0, 2, 0, 0x80000000u}},
      {31, 0, {0xffffffffu, 0, 0, 0, 0, 1, 0x80000000u}},
      {40, 20, {0, 0xfffff, 0xfffffe00u, 0, 20, 1, 0}},
      {68, 4, {0x1, 0xf, 0xffffffefu, 2, 4, 2, 0x80000000u}},
  };
  for (const auto& c : infos) {
    part_info p;
    build_part_info(&p, c.hi, c.lo);
    EXPECT_EQ(p.field_mask, c.want.field_mask) << c.hi << ":" << c.lo;
    EXPECT_EQ(p.low_keep, c.want.low_keep) << c.hi << ":" << c.lo;
    EXPECT_EQ(p.extra_groups, c.want.extra_groups) << c.hi << ":" << c.lo;
    EXPECT_EQ(p.shift, c.want.shift) << c.hi << ":" << c.lo;
    EXPECT_EQ(p.group_advance, c.want.group_advance) << c.hi << ":" << c.lo;
    EXPECT_EQ(p.in_place, c.want.in_place) << c.hi << ":" << c.lo;
    if (c.hi / 32 != c.lo / 32) {
      EXPECT_EQ(p.high_keep, c.want.high_keep) << c.hi << ":" << c.lo;
    }
  }
  // [11:4] of a 16-bit register; [40:20] of a 64-bit one.
  part_info p;
  V r16(16, "1010110011110000");
  build_part_info(&p, 11, 4);
  V out(8, "");
  part_select(r16.g.data(), &p, 8, out.g.data());
  EXPECT_EQ(out.str(), "11001111");
  V r64 = V::Int(64, 0x00000155fff00000ull);
  build_part_info(&p, 40, 20);
  V o21(21, "");
  part_select(r64.g.data(), &p, 21, o21.g.data());
  EXPECT_EQ(o21.g[0].aval, 0x155fffu);

  // A range write reports a change once; leftovers of the value stay out.
  V d(8, "00000000");
  V f = V::Int(4, 0xf);
  f.g[0].aval |= 0xf0;
  build_part_info(&p, 5, 2);
  EXPECT_EQ(part_lref(d.g.data(), f.g.data(), &p), 1);
  EXPECT_EQ(d.str(), "00111100");
  EXPECT_EQ(part_lref(d.g.data(), f.g.data(), &p), 0);

  // {1'b1, 40-bit, 3'bx01}: components lowest first, each at its offset.
  V a(1, "1"), b = V::Int(40, 0xab12345678ull), c(3, "x01");
  part_info pc, pb, pa;
  build_part_info(&pc, 2, 0);
  build_part_info(&pb, 42, 3);
  build_part_info(&pa, 43, 43);
  const concat_item items[] = {{c.g.data(), &pc}, {b.g.data(), &pb}, {a.g.data(), &pa}};
  V cat(44, "");
  concatenate(cat.g.data(), 44, items, 3);
  EXPECT_EQ(cat.str(), "1" + V::Int(40, 0xab12345678ull).str() + "x01");

  V rep(8, "1010");
  replicate(rep.g.data(), 4, 2, 8);
  EXPECT_EQ(rep.str(), "10101010");
  V rep64 = V::Int(128, 0x0123456789abcdefull);
  replicate(rep64.g.data(), 64, 2, 128);
  EXPECT_EQ(rep64.g[2].aval, 0x89abcdefu);
  EXPECT_EQ(rep64.g[3].aval, 0x01234567u);
}

// A net with its sources, each holding what one driver puts on it.
struct Net {
  tree_node* net;
  std::vector<V> values;
  Net(int type, uint32_t width, const std::vector<std::string>& drivers) {
    net = make_node(width > 1 ? NET_VECTOR_DECL : NET_SCALAR_DECL);
    net->type = uint8_t(type);
    net->width = width;
    values.reserve(drivers.size() + 1);
    if (type == NET_TRI0_TYPE || type == NET_TRI1_TYPE || type == NET_SUPPLY0_TYPE || type == NET_SUPPLY1_TYPE)
      add(std::string(width, 'z'));
    for (const auto& d : drivers) add(d);
  }
  tree_node* add(const std::string& v) {
    tree_node* s = make_net_source(net);
    values.emplace_back(net->width, v);
    DECL_STORAGE(s) = values.back().g.data();
    return s;
  }
  std::string eval(bool exclude = false, tree_node* leave_out = nullptr) {
    V out(net->width, "");
    do_net_eval(net, exclude, leave_out, out.g.data());
    return out.str();
  }
};

TEST_F(ValuesTest, NetResolution) {
  struct Case {
    int type;
    std::vector<std::string> drivers;
    const char* want;
  } cases[] = {
      {NET_WIRE_TYPE, {"0", "1"}, "x"},      {NET_WIRE_TYPE, {"1", "z"}, "1"},  {NET_WIRE_TYPE, {}, "z"},
      {NET_TRI_TYPE, {"z", "z"}, "z"},       {NET_WOR_TYPE, {"1", "x"}, "1"},   {NET_WOR_TYPE, {"0", "x"}, "x"},
      {NET_WAND_TYPE, {"0", "x"}, "0"},      {NET_TRIAND_TYPE, {"1", "z"}, "1"}, {NET_TRI1_TYPE, {"z"}, "1"},
      {NET_TRI1_TYPE, {"0", "z"}, "0"},      {NET_TRI0_TYPE, {}, "0"},          {NET_TRI0_TYPE, {"x"}, "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Net(c.type, 1, c.drivers).eval(), c.want) << c.type;
  EXPECT_EQ(Net(NET_SUPPLY1_TYPE, 8, {"00000000"}).eval(), "11111111");
  EXPECT_EQ(Net(NET_SUPPLY0_TYPE, 8, {"11111111"}).eval(), "00000000");

  // Every pair of the four values under the three rules (rows: the first driver).
  const char* kRows[3][4] = {{"0x0x", "x11x", "01zx", "xxxx"}, {"010x", "1111", "01zx", "x1xx"},
                             {"0000", "011x", "01zx", "0xxx"}};
  const int kTypes[3] = {NET_WIRE_TYPE, NET_WOR_TYPE, NET_WAND_TYPE};
  const std::string vals = "01zx";
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        Net n(kTypes[t], 1, {});
        n.add(std::string(1, vals[size_t(j)]));  // older source
        n.add(std::string(1, vals[size_t(i)]));
        EXPECT_EQ(n.eval(), std::string(1, kRows[t][i][j])) << t << " " << vals[size_t(i)] << vals[size_t(j)];
      }

  // The exclusion flag leaves out sources through output ports and direct connections.
  Net n(NET_WIRE_TYPE, 4, {});
  tree_node* s1 = n.add("1010");
  tree_node* s2 = n.add("0101");
  s1->flags |= TF_PORT_OUTPUT;
  s2->flags |= TF_DIRECT_CONNECT;
  EXPECT_EQ(n.eval(true), "zzzz");
  EXPECT_EQ(n.eval(false, s1), "0101");

  tree_node* trireg = make_node(NET_SCALAR_DECL);
  trireg->type = NET_TRIREG_TYPE;
  trireg->width = 1;
  // A trireg that was never driven keeps its starting x.
  V out(1, "");
  do_net_eval(trireg, false, nullptr, out.g.data());
  EXPECT_EQ(out.g[0].aval & 1, 1u);
  EXPECT_EQ(out.g[0].bval & 1, 1u);
}

TEST_F(ValuesTest, TransitionDelays) {
  V two = V::Int(32, 2), five = V::Int(32, 5), three = V::Int(32, 3), x(32, "x");
  const delay_value d2[] = {{two.g.data(), 32}, {five.g.data(), 32}};
  const delay_value d3[] = {{two.g.data(), 32}, {five.g.data(), 32}, {three.g.data(), 32}};
  const delay_value dx[] = {{x.g.data(), 32}};
  const delay_value dxz[] = {{two.g.data(), 32}, {five.g.data(), 32}, {x.g.data(), 32}};
  EXPECT_EQ(select_delay(nullptr, 0, ONE).low, 0u);
  EXPECT_EQ(select_delay(d2, 2, ONE).low, 2u);
  EXPECT_EQ(select_delay(d2, 2, ZERO).low, 5u);
  EXPECT_EQ(select_delay(d2, 2, X).low, 2u);
  EXPECT_EQ(select_delay(d2, 2, Z).low, 2u);
  EXPECT_EQ(select_delay(d3, 3, Z).low, 3u);
  EXPECT_EQ(select_delay(d3, 3, X).low, 2u);
  EXPECT_EQ(select_delay(dx, 1, ONE).low, 0u);
  // An x turn-off delay matters only where it is used.
  EXPECT_EQ(select_delay(dxz, 3, ONE).low, 2u);
  EXPECT_EQ(select_delay(dxz, 3, Z).low, 0u);
}

}  // namespace
