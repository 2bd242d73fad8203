// Expressions of parsed modules turned into code lists and run by the
// evaluator: the elements and widths of the lists, the conversions between
// integers and reals, the checks of selects, the stack sizes, and the
// values of the conditional operator, edges and conversions.
#include "codes_fixture.h"
#include "zemblsrc/check.h"
#include "zemblsrc/evalops.h"
#include "zemblsrc/marker.h"

using namespace zembl;
using enginetest::CodesTest;

namespace {

// The elements of a list as text: declarations and shadows by name and
// width, operators by print name.
std::string ListText(code_list c) {
  std::string s;
  // A list ends at a null entry, and a null list yields an empty string.
  for (long i = 0; c && c[i]; ++i) {
    tree_node* t = c[i];
    if (!s.empty()) s += ' ';
    // A shadow is printed under the name of the declaration it reads, while the width added below
    // is the shadow's own. An 8-bit a read at 16 bits thus shows as "shadow(a):16".
    if (t->code == SHADOW_REF) s += "shadow(" + std::string(ident_name(SHADOW_TARGET(t))) + ")";
    else if (TREE_CODE_CLASS(t->code) == 'd') s += ident_name(t);
    else if (TREE_CODE_CLASS(t->code) == 'c') s += "const";
    else s += gTreeCodeName[t->code];
    s += ":" + std::to_string(t->width);
  }
  return s;
}

// The expected texts are in postfix order, operands before their operator. In a + b the 8-bit a is
// read through a 16-bit shadow, while b already has the full width and stands in the list itself.
TEST_F(CodesTest, ListsWidenNarrowReadsThroughShadows) {
  ASSERT_TRUE(Compile(
      "module m;\n"
      "reg [7:0] a; reg [15:0] b; reg [15:0] c; real r; integer i;\n"
      "initial begin\n"
      "  $display(\"%b\", a + b);\n"
      "  $display(\"%b\", a < b);\n"
      "  $display(\"%b\", (a + a) < c);\n"
      "  $display(\"%b\", r + i);\n"
      "  $display(\"%b\", i + r);\n"
      "  $display(\"%b\", (a & a) + b);\n"
      "end\n"
      "endmodule\n"));
  const auto e = Displayed();
  // A fatal check, because the loop below indexes the six-entry table by the position in e.
  ASSERT_EQ(e.size(), 6u);
  struct Want {
    const char* list;
    uint32_t width;
  };
  const Want want[] = {
      {"shadow(a):16 b:16 +:16", 16},
      {"shadow(a):16 b:16 <:1", 1},
      // The operands of a comparison are computed at the wider width.
      {"shadow(a):16 shadow(a):16 +:16 c:16 <:1", 1},
      {"r:32 i:32 $itor :32 +:32", 32},
      {"i:32 $itor :32 r:32 +:32", 32},
      // Two reads of one declaration get two shadows.
      {"shadow(a):16 shadow(a):16 &:16 b:16 +:16", 16},
  };
  for (size_t k = 0; k < e.size(); ++k) {
    tree_node* expr = e[k];
    // The conversion comes before the width check because the width compared below is the one that
    // pass3_expr leaves on the expression.
    code_list c = pass3_expr(expr);
    EXPECT_EQ(ListText(c), want[k].list) << "expression " << k;
    EXPECT_EQ(expr->width, want[k].width) << "expression " << k;
  }
  EXPECT_TRUE(Errors().empty());
}

// For an unknown condition, bits on which both arms agree are kept and the others become x: 1010
// and 1000 differ in bit 1, giving 10x0. In the last statement the 8-bit arm is extended with
// zeros to the 16 bits of the other arm, so 8'hff prints as 0000000011111111.
TEST_F(CodesTest, ConditionalMergesArmsForAnUnknownCondition) {
  ASSERT_TRUE(Compile(
      "module m;\n"
      "reg c; reg [1:0] c2; reg [63:0] c64; reg [7:0] a8; reg [15:0] b16;\n"
      "initial begin\n"
      "  c = 1'bx; $display(\"%b\", c ? 4'b1010 : 4'b1000);\n"
      "  c = 1'bz; $display(\"%b\", c ? 4'b1010 : 4'b1000);\n"
      "  c2 = 2'b1x; $display(\"%b\", c2 ? 4'b1010 : 4'b1000);\n"
      "  c64 = {32'b0000000000000000000000000000000x, 32'd1}; $display(\"%b\", c64 ? 2'b01 : 2'b10);\n"
      "  c64 = {32'd1, 32'b0000000000000000000000000000000x}; $display(\"%b\", c64 ? 2'b01 : 2'b10);\n"
      "  a8 = 8'hff; b16 = 16'h1234; c = 1'b1; $display(\"%b\", c ? a8 : b16);\n"
      "end\n"
      "endmodule\n"));
  // A known 1 bit anywhere takes the true arm; only 0 and x bits merge both.
  EXPECT_EQ(Run(), (std::vector<std::string>{"10x0", "10x0", "1010", "01", "01", "0000000011111111"}));
  tree_node* c64 = Decl("c64");
  auto* g = static_cast<group*>(DECL_STORAGE(c64));
  // A declaration followed by null is already a complete code list, so test() can run on it
  // without a conversion. Rewriting the storage between the calls changes what the same list
  // reads.
  tree_node* read[2] = {c64, nullptr};
  g[0] = {1, 0}, g[1] = {1, 1};
  // Group 0 holds bits 0 to 31 and group 1 bits 32 to 63; {1, 1} is an x in the lowest bit of its
  // group. The known 1 in the low group decides the result although the high group holds an x.
  EXPECT_EQ(test(read), ONE);
  g[0] = {0, 0}, g[1] = {1, 1};
  EXPECT_EQ(test(read), X);
  EXPECT_TRUE(Errors().empty());
}

// The register v counts upwards, so v[0] is its leftmost bit and v[2:5] of 10110010 is 1100. The
// range q[40:20] crosses the group boundary at bit 32, and the concatenation places 40 bits at an
// offset of 3. With n = 10, r[n] is bit 10 of abcd, a 0.
TEST_F(CodesTest, SelectsAndConcatenations) {
  ASSERT_TRUE(Compile(
      "module m;\n"
      "reg [0:7] v; reg [15:0] r; reg [63:0] q; reg [3:0] n; reg [7:0] mem [4:1];\n"
      "initial begin\n"
      "  v = 8'b10110010; r = 16'habcd; q = 64'h0123456789abcdef; n = 4'b1010;\n"
      "  mem[1] = 8'h11; mem[4] = 8'h44;\n"
      "  $display(\"%b\", v[2:5]);\n"
      "  $display(\"%b\", v[3:3]);\n"
      "  $display(\"%b\", v[0]);\n"
      "  $display(\"%b\", r[11:4]);\n"
      "  $display(\"%b\", q[40:20]);\n"
      "  $display(\"%b\", {3{n}});\n"
      "  $display(\"%b\", {1'b1, q[39:0], 3'b010});\n"
      "  $display(\"%b\", mem[1]);\n"
      "  $display(\"%b\", mem[5]);\n"
      "  $display(\"%b\", r[n]);\n"
      "end\n"
      "endmodule\n"));
  EXPECT_EQ(Run(), (std::vector<std::string>{
                       "1100", "1", "1", "10111100", "101100111100010011010", "101010101010",
                       "1" "0110011110001001101010111100110111101111" "010", "00010001", "xxxxxxxx", "0"}));
  // Reading mem[5], outside the declared [4:1], gives x bits and reports nothing.
  EXPECT_TRUE(Errors().empty());
}

// Whether a range is reversed depends on the direction of the declaration: [5:2] is wrong for v,
// declared [0:7], and [0:3] is wrong for w, declared [7:0]. A select on a memory word is checked
// against the word's range and reported under the memory's name.
TEST_F(CodesTest, ConversionErrorsNameTheDeclaration) {
  struct Case {
    const char* expr;
    const char* error;
  };
  const Case cases[] = {
      {"v[5:2]", "MSB and LSB of 'v' are reversed"},
      {"v[0:8]", "Part-select is outside limits set by declaration of 'v'"},
      {"w[8:0]", "Part-select is outside limits set by declaration of 'w'"},
      {"w[0:3]", "MSB and LSB of 'w' are reversed"},
      {"mem[1][8:1]", "Part-select is outside limits set by declaration of 'mem'"},
      {"mem[1][0:3]", "MSB and LSB of 'mem' are reversed"},
      {"mem[1][c40]", "Bit-select index expression must be within 32 bits"},
      {"&rl", "Reduction not allowed on real numbers"},
      {"^rl", "Reduction not allowed on real numbers"},
      {"rl << x", "Shift not allowed on real numbers"},
      {"w[c40]", "Bit-select index expression must be within 32 bits"},
      {"nofunc(1)", "Function 'nofunc' not defined"},
      {"$nosuch(1)", "Unknown system function '$nosuch'"},
      {"$display(1)", "'$display' is a system task; it cannot be called as a function"},
  };
  for (const Case& k : cases) {
    // Each case compiles its own module m, so the parser state, the tree, the macros and the mask
    // tables are set up again, and the messages of the previous case are dropped.
    InitVerilog();
    init_tree();
    init_macro();
    fill_mask_tables();
    client.errors.clear();
    // Compilation has to succeed for each of these expressions, which shows that the message comes
    // from the conversion below and not from parsing or elaboration.
    ASSERT_TRUE(Compile(std::string("module m;\nreg [0:7] v; reg [7:0] w, x; reg [39:0] c40; real rl; reg [7:0] mem [0:3];\n"
                                    "initial $display(\"%b\", ") +
                        k.expr + ");\nendmodule\n"))
        << k.expr;
    pass3_expr(Displayed().at(0));
    // Comparing the whole vector also fails if the conversion reports a second message for the
    // same mistake.
    EXPECT_EQ(Errors(), std::vector<std::string>{k.error}) << k.expr;
    // A shift has its value's width, whatever its count.
    tree_node* t = Displayed().at(0);
    if (t->code == LSHIFT_EXPR) {
      EXPECT_EQ(t->width, TREE_OPERAND(t, 0)->width) << k.expr;
    }
  }
}

// Three copies of the 4-bit n make 12 bits, while an unknown count makes a value of width 0.
TEST_F(CodesTest, ReplicationCountsAndWidths) {
  ASSERT_TRUE(Compile(
      "module m;\nreg [3:0] n;\n"
      "initial begin $display(\"%b\", {3{n}}); $display(\"%b\", {1'bx{n}}); end\nendmodule\n"));
  const auto e = Displayed();
  pass3_expr(e[0]);
  pass3_expr(e[1]);
  EXPECT_EQ(e[0]->width, 12u);
  EXPECT_EQ(e[1]->width, 0u);
  // A value of no bits still takes a group, not 2^27 of them.
  stack_allocate();
  // Taking one from a width of 0 in unsigned 32-bit arithmetic wraps to 2^32 - 1, which at 32 bits
  // a group would ask for 2^27 groups. The small bound catches that.
  EXPECT_LT(gStackSize, 16);
}

TEST_F(CodesTest, StackNeedsGrowAndKeepTheirLargest) {
  ASSERT_TRUE(Compile(
      "module m;\nreg [319:0] a, b; reg [223:0] c, d; reg [32:0] e;\n"
      "initial begin $display(\"%b\", a + b); $display(\"%b\", c + d); $display(\"%b\", e); end\n"
      "endmodule\n"));
  const auto e = Displayed();
  // Cleared so that the sizes below come from the conversions of this test alone.
  gStackSize = 0;
  pass3_expr(e[0]);
  EXPECT_EQ(gStackSize, 20);  // two 10-group operands
  pass3_expr(e[1]);
  // Two 224-bit operands need 7 groups each, 14 in total, which is less than the 20 already
  // recorded, so the size stays.
  EXPECT_EQ(gStackSize, 20);
  // A case item converted on top of a 70-bit selector: 3 groups below it.
  gStackSize = 0;
  gCaseSelectorBase = 3;
  pass3_expr(e[2]);
  // The base is a global that enters the size of later conversions, so it goes back to 0 right
  // after use.
  gCaseSelectorBase = 0;
  // The 33-bit e takes 2 groups on top of the 3 reserved for the selector.
  EXPECT_EQ(gStackSize, 5);
}

// Both variables hold the same 32 one bits. As an integer they are -1, so 0.5 + i is -0.5; as a
// reg they are 4294967295, so the sum is 4294967295.5.
TEST_F(CodesTest, IntegerToRealKeepsTheSignOfIntegers) {
  ASSERT_TRUE(Compile(
      "module m;\ninteger i; reg [31:0] u; real r;\n"
      "initial begin $display(\"%b\", r + i); $display(\"%b\", r + u); end\nendmodule\n"));
  const auto e = Displayed();
  *static_cast<group*>(DECL_STORAGE(Decl("i"))) = {0xffffffffu, 0};
  *static_cast<group*>(DECL_STORAGE(Decl("u"))) = {0xffffffffu, 0};
  set_group_real(static_cast<group*>(DECL_STORAGE(Decl("r"))), 0.5);
  // Both lists are converted before the stack is allocated, so that one allocation covers the
  // needs of either.
  code_list ci = pass3_expr(e[0]), cu = pass3_expr(e[1]);
  stack_allocate();
  long w;
  // The result lies on the evaluation stack, so it is compared before the next evaluation reuses
  // that space.
  EXPECT_EQ(group_real(eval_(ci, &w)), -0.5);
  EXPECT_EQ(group_real(eval_(cu, &w)), 4294967295.5);
}

TEST_F(CodesTest, EdgesRememberTheValueSeenLast) {
  ASSERT_TRUE(Compile("module m;\nreg clk;\ninitial $display(\"%b\", clk);\nendmodule\n"));
  tree_node* clk = Decl("clk");
  auto* g = static_cast<group*>(DECL_STORAGE(clk));
  tree_node* pos = build_unary_op(POSEDGE_EXPR, clk);
  tree_node* neg = build_unary_op(NEGEDGE_EXPR, clk);
  code_list p = pass3_expr(pos), n = pass3_expr(neg);
  stack_allocate();
  // From the initial x: x->1 is a positive edge, 1->x a negative one, x->0
  // negative, 0->z positive, z->1 positive.
  const logical_value seq[] = {ONE, X, ZERO, Z, ONE};
  std::string got;
  for (logical_value v : seq) {
    g[0] = logical_to_group(v);
    // Each edge keeps its own last value. On the step from 1 to x, p is tested first and gives 0,
    // yet n still sees the change and gives 1.
    got += std::to_string(int(test(p))) + std::to_string(int(test(n))) + " ";
  }
  EXPECT_EQ(got, "10 01 01 10 10 ");
}

TEST_F(CodesTest, RealToIntegerFillsEveryGroup) {
  ASSERT_TRUE(Compile("module m;\nreal r; reg [63:0] q;\ninitial q = r;\nendmodule\n"));
  // The whole part is 2^40, which is bit 8 of the second group, hence 256 there and 0 in the
  // first. The fraction .3 is dropped.
  set_group_real(static_cast<group*>(DECL_STORAGE(Decl("r"))), 1099511627776.3);
  tree_node* s = Statements().at(0);
  code_list c = pass3_expr_match_convert(TREE_OPERAND(s, 1), TREE_OPERAND(s, 0));
  // The last element of a list produces its final value, so the widening to the 64 bits of q
  // starts from it.
  tree_node* top = c[code_list_length(c) - 1];
  pass3_widen(&top, c, 64, 1);
  stack_allocate();
  long w;
  const group* v = eval_(c, &w);
  // Fatal, because v[1] exists only for a result wider than 32 bits.
  ASSERT_EQ(w, 64);
  EXPECT_EQ(v[0].aval, 0u);
  EXPECT_EQ(v[1].aval, 256u);
}

TEST_F(CodesTest, StackGrowthKeepsValuesInProgress) {
  ASSERT_TRUE(Compile("module m;\nreg [7:0] a;\ninitial $display(\"%b\", a);\nendmodule\n"));
  static_cast<group*>(DECL_STORAGE(Decl("a")))->aval = 0x5a;
  static_cast<group*>(DECL_STORAGE(Decl("a")))->bval = 0;
  code_list c = pass3_expr(Displayed().at(0));
  stack_allocate();
  // The value stays on the stack after eval(), so the growth below happens while it is in use. It
  // must still be found afterwards at depth 1 as 0x5a.
  eval(c);
  ASSERT_EQ(eval_depth(), 1);
  ASSERT_EQ(R_alloc(5000, 100000), 1);
  EXPECT_EQ(eval_depth(), 1);
  EXPECT_EQ(eval_pop()->aval, 0x5au);
  // A null list is reported and pushes nothing.
  eval(nullptr);
  EXPECT_EQ(eval_depth(), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Internal execution error-- PC is null in eval()"});
}

TEST_F(CodesTest, FunctionCallsStoreTheirArgumentsAndPushTheResult) {
  ASSERT_TRUE(Compile(
      "module m;\nreg [7:0] a;\n"
      "function [15:0] twice; input [11:0] x; twice = x + x; endfunction\n"
      "initial $display(\"%b\", twice(a) + 1'b1);\nendmodule\n"));
  // The function body gets its code lists with the rest of the design.
  pass3_tree(gTopLevel);
  *static_cast<group*>(DECL_STORAGE(Decl("a"))) = {0xab, 0};
  code_list c = pass3_expr(Displayed().at(0));
  stack_allocate();
  // The streamed Errors()[0] is evaluated only when the assertion fails, so an empty error list is
  // not indexed.
  ASSERT_TRUE(Errors().empty()) << Errors()[0];
  // The call is the first element: its argument is not listed ahead of it, as the operands of an
  // operator would be.
  tree_node* call = c[0];
  ASSERT_EQ(call->code, FUNCTION_REF);
  tree_node* f = FUNC_REF_FUNCTION(call);
  ASSERT_TRUE(f);
  long w;
  const group* v = eval_(c, &w);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(v[0].aval & 0xffff, 0x157u) << "the body ran on the stored argument: 0xab + 0xab, then + 1";
  // The 8-bit argument 0xab was stored into the 12-bit input x, the first port of the function.
  tree_node* x = BLOCK_PORTS(f);
  EXPECT_EQ(static_cast<group*>(DECL_STORAGE(x))->aval, 0xabu);
}

TEST_F(CodesTest, DelaysAreScaledToTicks) {
  // One time unit is 1 ns and one tick 1 ps, so a delay is multiplied by 1000: the constant 2.5
  // gives 2500 ticks and the value 3 of d gives 3000.
  Source("`timescale 1ns/1ps\nmodule m;\nreg [7:0] d;\ninitial #(d) d = 2.5;\nendmodule\n");
  ASSERT_EQ(prog_parse(), 0);
  build_hierarchy();
  BuildHierarchyForTopLevel();
  ASSERT_TRUE(gTopLevel);
  gCurrentScope = gTopLevel;
  *static_cast<group*>(DECL_STORAGE(Decl("d"))) = {3, 0};
  EXPECT_EQ(get_delay(build_real_cst("2.5")), 2500u);
  EXPECT_EQ(get_delay(Decl("d")), 3000u);
}

TEST_F(CodesTest, PhaseThreeOfNoModulesStillMakesItsStatements) {
  pass3_tree(nullptr);
  ASSERT_TRUE(dump && gDummyReturn && gFinishScb);
  EXPECT_EQ(dump->code, DUMP_STMT);
  EXPECT_EQ(gDummyReturn->code, DUMMY_RETURN_STMT);
  EXPECT_EQ(gFinishScb->pc->code, FINISH_STMT);
  EXPECT_EQ(gStackSize, 0);
  EXPECT_EQ(gMaxLabel, 0u);
  // Allocating for a recorded size of 0 has to work too, without a message.
  stack_allocate();
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CodesTest, FunctionBodiesAreSizedApartAndListsWidenAsAWhole) {
  ASSERT_TRUE(Compile(
      "module m;\nreg [7:0] a, b; reg [99:0] big;\n"
      "function [7:0] f; input [7:0] x; f = x; endfunction\n"
      "initial begin $display(\"%b\", big + big); $display(\"%b\", a - b); end\nendmodule\n"));
  const auto e = Displayed();
  pass3_expr(e[0]);
  // Two 100-bit operands take 4 groups each. This size is kept to show that converting a function
  // body leaves the design's own need alone.
  const int32_t design = gStackSize;
  tree_node* f = lookdown_scope("f", gTopLevel);
  ASSERT_TRUE(f);
  EXPECT_EQ(lookdown_scope("g", gTopLevel), nullptr);
  // Between the begin and end calls the need is counted for the function f instead of the design,
  // and the end call stores it in f.
  function_stack_begin();
  code_list c = pass3_expr(e[1]);
  function_stack_end(f);
  EXPECT_EQ(gStackSize, design);
  EXPECT_EQ(FUNC_STACK_SIZE(f), 2 + 11);
  // a - b computed at 16 bits keeps its borrow.
  widen_code(c, 16);
  *static_cast<group*>(DECL_STORAGE(Decl("a"))) = {1, 0};
  *static_cast<group*>(DECL_STORAGE(Decl("b"))) = {2, 0};
  stack_allocate();
  long w;
  const group* v = eval_(c, &w);
  EXPECT_EQ(w, 16);
  // At 16 bits 1 - 2 is ffff. Subtracting at 8 bits and extending afterwards would give 00ff.
  EXPECT_EQ(v[0].aval & 0xffff, 0xffffu);
}

// With a = fe the sum a + 8'd1 is 255 and a[1:0] is 10. The plain constant 2 is 32 bits wide, so a
// * 2 prints as eight hex digits, and i - 1 is padded to the columns of a signed 32-bit number.
TEST_F(CodesTest, DisplayPrintsExpressionsThroughTheirLists) {
  ASSERT_TRUE(Compile(
      "module m;\nreg [7:0] a; integer i; real r;\n"
      "initial $display(\"%d %b %h %d %0.2f\", a + 8'd1, {a[1:0], 2'bz1}, a * 2, i - 1, r / 2);\nendmodule\n"));
  *static_cast<group*>(DECL_STORAGE(Decl("a"))) = {0xfe, 0};
  *static_cast<group*>(DECL_STORAGE(Decl("i"))) = {0, 0};
  set_group_real(static_cast<group*>(DECL_STORAGE(Decl("r"))), 5.0);
  client.output.clear();
  disp_common(Statements().at(0), DEC, false, false);
  EXPECT_EQ(client.output, "255 10z1 000001fc          -1 2.50\n");
  EXPECT_TRUE(Errors().empty());
}

// The low 32 bits of 40'h1_0000_0001 are 1, so the first range acts as [1:0] with width 2. An
// unknown bound leaves q one bit wide. With P = 3 the last range is [5:0], width 6.
TEST_F(CodesTest, ConstantRangesAreEvaluatedThroughListsOfTheirOwn) {
  struct Case {
    const char* decl;
    const char* error;
    uint32_t width;
  };
  const Case cases[] = {
      // Only the low 32 bits of a wider bound count.
      {"reg [40'h1_0000_0001:0] q;", "Range expression must be within 32 bits", 2},
      {"reg [1'bx:0] q;", "Index in 'q' resolves to 'z' or 'x'", 1},
      {"parameter P = 3; reg [P * 2 - 1:P - 3] q;", nullptr, 6},
  };
  for (const Case& k : cases) {
    InitVerilog();
    init_tree();
    init_macro();
    fill_mask_tables();
    client.errors.clear();
    // Compile() returns false once an error is counted, so its failure is accepted for the cases
    // that expect a message.
    ASSERT_TRUE(Compile(std::string("module m;\n") + k.decl + "\nendmodule\n") || k.error) << k.decl;
    EXPECT_EQ(Errors(), k.error ? std::vector<std::string>{k.error} : std::vector<std::string>{}) << k.decl;
    if (Decl("q")) {
      EXPECT_EQ(Decl("q")->width, k.width) << k.decl;
    }
  }

  // The bounds of a part-select are read in the middle of the conversion
  // of the expression around it, which goes on unchanged; they wake nobody.
  InitVerilog();
  init_tree();
  init_macro();
  fill_mask_tables();
  ASSERT_TRUE(Compile("module m;\nparameter P = 4;\nreg [7:0] r, s;\ninitial $display(\"%b\", s + r[P + 1:P - 2]);\nendmodule\n"));
  Marker* ring = nullptr;
  code_list c = pass3_expr_marker(Displayed().at(0), &ring, 0, nullptr, nullptr, false);
  // With P = 4 the select is r[5:2], 4 bits wide, and is widened to the 8 bits of the sum. Nothing
  // from the bounds appears in the list.
  EXPECT_EQ(ListText(c), "s:8 part_ref:8 +:8");
  std::vector<std::string> watched;
  // The ring may close on its first marker or end in null, and the loop stops at either. P is
  // absent from the names, so reading the bounds added no marker.
  for (Marker* m = ring; m; m = m->ring == ring ? nullptr : m->ring) watched.push_back(ident_name(m->decl));
  EXPECT_EQ(watched, (std::vector<std::string>{"s", "r"}));
  EXPECT_TRUE(Errors().empty());
}

// Bits 5 to 2 of 10110110 are 1101, or 13: added to 16'h0100 they give 010d, and added to the
// 4-bit 9 they give 22, cut to 0110. The word asc[1] counts upwards, so its bit 0 is the leading
// 1. With n = 9 both mem[n] and bit n of mem[1] lie outside their ranges and read as x.
TEST_F(CodesTest, BitsOfAMemoryWordReadTheWordFirst) {
  ASSERT_TRUE(Compile(
      "module m;\nreg [7:0] mem [0:3]; reg [0:7] asc [1:1]; reg [15:0] r; reg [3:0] n; integer i;\n"
      "initial begin\n"
      "  mem[1] = 8'b1011_0110; asc[1] = 8'b1000_0000; r = 16'h0100; n = 4'd9;\n"
      "  $display(\"%b\", r + mem[1][5:2]);\n"
      "  $display(\"%b\", mem[1][5:2] + n);\n"
      "  $display(\"%b\", mem[1][i]);\n"
      "  $display(\"%b\", {asc[1][0], asc[1][1:3], mem[n][0], mem[1][n]});\n"
      "end\nendmodule\n"));
  const auto e = Displayed();
  ASSERT_EQ(e.size(), 4u);
  // The select widens as a whole; its word keeps its own width.
  EXPECT_EQ(ListText(pass3_expr(e[0])), "r:16 array_ref:8 part_ref:16 +:16");
  EXPECT_EQ(ListText(pass3_expr(e[1])), "array_ref:8 part_ref:4 n:4 +:4");
  EXPECT_EQ(ListText(pass3_expr(e[2])), "array_ref:8 bit_ref:1");
  EXPECT_TRUE(Errors().empty());
  *static_cast<group*>(DECL_STORAGE(Decl("i"))) = {2, 0};
  // Run() converts the same expressions a second time, so these values also show that converting
  // an expression again does no harm to its list. No statement assigns i, which is why its storage
  // was set by hand.
  EXPECT_EQ(Run(), (std::vector<std::string>{"0000000100001101", "0110", "1", "1000xx"}));
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
