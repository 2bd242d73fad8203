// Statements, module items, gates, primitives and specify blocks: the nodes
// they build (through the tree dump, on golden fixtures), the checks made
// while building expressions, and the messages with their resumption.
#include <algorithm>
#include <filesystem>

#include "engine_fixture.h"
#include "support/testutil.h"
#include "zemblsrc/check.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/dump.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/scope.h"

using namespace zembl;

namespace {

struct GrammarTest : enginetest::EngineTest {
  int Parse(const std::string& text) {
    Source(text);
    return prog_parse();
  }
  void Fresh() {
    SetUp();
    client.errors.clear();
    client.warnings.clear();
    client.output.clear();
  }
  tree_node* FirstModule() { return TREE_PURPOSE(gModuleList); }
  // The statement of the first initial block of the last module parsed.
  tree_node* InitialStatement() {
    for (tree_node* item = BLOCK_BODY(FirstModule()); item; item = item->chain)
      if (item->code == TREE_LIST && TREE_PURPOSE(item)->code == INITIAL_BLOCK)
        return TREE_OPERAND(TREE_PURPOSE(item), 0);
    return nullptr;
  }
};

// The fixtures' dumps hold every list in the order the tree keeps it:
// modules, declarations, case labels, concatenations, continuous assignments
// and defparams newest first; ports, statements, branches, case items,
// arguments, table rows and specify paths in source order.
TEST_F(GrammarTest, DumpsMatchTheirGoldenText) {
  const std::string dir = kvtest::DataFile("zemblsrc/dump");
  int fixtures = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".v") continue;
    ++fixtures;
    Fresh();
    ASSERT_EQ(Parse(kvtest::ReadFile(e.path().string())), 0) << e.path();
    EXPECT_TRUE(client.errors.empty()) << e.path() << ": " << client.errors[0].text;
    std::filesystem::path golden = e.path();
    golden.replace_extension(".dump");
    EXPECT_EQ(dump_tree(), kvtest::ReadFile(golden.string())) << golden;
  }
  EXPECT_GE(fixtures, 4);
}

// A port whose declaration failed is listed as a copy of the error mark, a
// bare node: the dump names it without reading a declaration's words past
// its end (here a node full of pointers, as the pool may put there).
TEST_F(GrammarTest, FailedDeclarationsDumpAsTheErrorMarkOnly) {
  ASSERT_EQ(Parse("module m;\nendmodule\n"), 0);
  tree_node* failed = copy_node(gErrorMarkNode);
  auto** after = static_cast<tree_node**>(oballoc(16 * sizeof(tree_node*)));
  std::fill(after, after + 16, gErrorMarkNode);
  BLOCK_PORTS(FirstModule()) = failed;
  const std::string dump = dump_tree();
  EXPECT_NE(dump.find("  ports\n    ?:error_mark\n"), std::string::npos) << dump;
}

// Counts and attributes of built expressions: (stack entries, full-width
// entries, attributes c/i/r) as the dump prints them.
TEST_F(GrammarTest, ExpressionCountsAttributesAndConversions) {
  struct Case {
    const char* expr;
    const char* dump;
  };
  const Case cases[] = {
      {"a + b", "(+{1,1,} a:reg_vector_decl b:reg_vector_decl)"},
      {"(a + b) * (c + d)", "(*{2,2,} (+{1,1,} a:reg_vector_decl b:reg_vector_decl) (+{1,1,} c:reg_vector_decl "
                            "d:reg_vector_decl))"},
      {"(a == b) + (c == d)", "(+{2,1,} (=={1,1,} a:reg_vector_decl b:reg_vector_decl) (=={1,1,} c:reg_vector_decl "
                              "d:reg_vector_decl))"},
      // a real meets an integer: the integer is converted, the result is real
      // (and converted back for the register it is assigned to)
      {"r + i", "($rtoi {1,1,i} (+{1,1,r} r:real_decl ($itor {0,0,r} i:integer_decl)))"},
      // a comparison of reals is neither real nor integer
      {"r < r", "(<{1,1,} r:real_decl r:real_decl)"},
      {"i - 1", "(-{1,1,i} i:integer_decl 1)"},
      {"P * 2", "(*{1,1,c} P:param_decl 2)"},
      {"{P, a}", "(concat_ref{} a:reg_vector_decl P:param_decl)"},
      {"{P, 1, 2}", "(concat_ref{c} 2 1 P:param_decl)"},
      {"{2{a, b}}", "(concat_rep_ref{} 2 b:reg_vector_decl a:reg_vector_decl)"},
      // bits of a parameter at constant positions are constant
      {"i[3] | P[0]", "(|{1,1,} (bit_ref{} i:integer_decl 3) (bit_ref{c} P:param_decl 0))"},
      {"P[i]", "(bit_ref{} P:param_decl i:integer_decl)"},
      {"m[i] + a[3:1]", "(+{1,1,} (array_ref{} m:array_decl i:integer_decl) (part_ref{} a:reg_vector_decl 3 1))"},
      {"a ? r : i", "($rtoi {1,1,i} (cond_expr{1,1,r} a:reg_vector_decl r:real_decl ($itor {0,0,r} i:integer_decl)))"},
      {"f(a, b)", "(function_ref f a:reg_vector_decl b:reg_vector_decl)"},
      {"$random(i)", "(sysfunction_ref $random i:integer_decl)"},
      {"-(-a)", "(-{0,0,} (-{0,0,} a:reg_vector_decl))"},
      {"1 ? 2 : 3 ? 4 : 5", "(cond_expr{2,2,ci} 1 2 (cond_expr{1,1,ci} 3 4 5))"},
  };
  for (const Case& c : cases) {
    Fresh();
    ASSERT_EQ(Parse(std::string("module t; reg [3:0] a, b, c, d, x; reg [3:0] m [0:3]; real r; integer i;"
                                " parameter P = 5; initial x = ") +
                    c.expr + "; endmodule\n"),
              0)
        << c.expr;
    EXPECT_TRUE(Errors().empty()) << c.expr << ": " << Errors()[0];
    tree_node* st = InitialStatement();
    ASSERT_NE(st, nullptr) << c.expr;
    EXPECT_EQ(dump_node(st), std::string("assign_stmt L1 x:reg_vector_decl = ") + c.dump + "\n") << c.expr;
  }
  // An assignment to a real converts the integer value; to an integer the real one.
  Fresh();
  ASSERT_EQ(Parse("module t; real r; integer i; initial begin r = i; i = r; end endmodule\n"), 0);
  const std::string dump = dump_node(InitialStatement());
  EXPECT_NE(dump.find("r:real_decl = ($itor {0,0,r} i:integer_decl)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("i:integer_decl = ($rtoi {0,0,i} r:real_decl)"), std::string::npos) << dump;
}

TEST_F(GrammarTest, TooManySubexpressionsWrapTheCount) {
  // A balanced tree of depth 8 needs 8 stack entries.
  std::string e = "a";
  for (int i = 0; i < 8; ++i) e = "(" + e + " + " + e + ")";
  ASSERT_EQ(Parse("module t; reg a, x; initial x = " + e + "; endmodule\n"), 0);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(gBigTable, 8u);
  // Each conditional needs one entry more than its values: 256 nested ones
  // wrap the byte.
  for (int n : {255, 256}) {
    Fresh();
    std::string cond = "a";
    for (int i = 0; i < n; ++i) cond = "a ? a : (" + cond + ")";
    ASSERT_EQ(Parse("module t; reg a, x; initial x = " + cond + "; endmodule\n"), 0);
    if (n == 255) EXPECT_TRUE(Errors().empty());
    else EXPECT_EQ(Errors(), (std::vector<std::string>{"Expression has too many subexpressions"}));
  }
}

// The checks of names and the grammar's own messages, each with the
// resumption that lets the rest of the source parse.
TEST_F(GrammarTest, MessagesOfTheChecksAndTheGrammar) {
  struct Case {
    const char* body;  // module items of module t
    std::vector<std::string> errors;
  };
  const char* decls = " reg r; reg [3:0] v; wire w; wire [3:0] wv; time tm; real re; event ev;"
                      " reg [3:0] mem [0:3]; parameter P = 1;";
  const Case cases[] = {
      {"initial case (r) 1: r = 0; default: r = 1; default r = 0; endcase", {"More than one 'DEFAULT' within CASE"}},
      {"function f; input a; begin #1 f = a; tk; tk(a); @(r) f = 0; end endfunction",
       {"Statement not allowed in a function", "Statement not allowed in a function",
        "Statement not allowed in a function", "Statement not allowed in a function"}},
      {"function f; input a; output b; f = a; endfunction", {"Statement not allowed in a function"}},
      {"parameter Q = r + 1;", {"Illegal non-constant expression"}},
      {"always @(r) w = r;", {"Lval 'w' cannot be a net"}},
      {"assign r = w;", {"Continuous assignment lval 'r' not a net"}},
      {"initial force w = 1; initial force r = 1;", {}},
      {"initial r = nope;", {"'nope' not declared"}},
      {"initial $display(nope, t.x);", {}},
      {"wire r = 1;", {"The name 'r' has already been declared", "'r' previously declared"}},
      {"initial r = mem;", {"Illegal array reference: 'mem'"}},
      {"initial mem = 1;", {"Illegal reference to array 'mem'"}},
      {"initial r = r[0];", {"'r' is not a vector or array"}},
      {"initial r = tm[0] + re[1];",
       {"'tm' is not of a type that supports bit indexing", "'re' is not of a type that supports bit indexing"}},
      {"initial r = w[1:0];", {"'w' is not a vector"}},
      {"initial r = mem[1:0];", {"'mem' is an array; it cannot be be referenced as a part-select"}},
      {"initial r = re[1:0];", {"'re' is not of a type that supports part-selects"}},
      {"initial r = ev;", {"'ev' is an EVENT type and is being used illegally"}},
      {"initial r = t;", {"'t' is a module type and is being usd illegally"}},
      {"initial -> r;", {"'r' is not an EVENT type.\n"}},
      {"initial P = 2;", {"Illegal Lvalue"}},
      {"initial r = v(1);", {"The name 'v' is already used"}},
      {"initial r = - -r;", {"parse error"}},
      {"initial r = r ~& r;", {"parse error, expecting `';''"}},
      {"initial r = -(-r);", {}},
      // a damaged case item, statement, specify item or table row costs only itself
      {"initial begin case (r) 1: r = ; 2: r = 1; endcase r = 2; end", {"parse error"}},
      {"specify (r => q) = 1; $setup(r, posedge v, 1); (a *> b) = 2 3; endspecify",
       {"'r' is not in the port list", "'q' is not in the port list", "'r' is not in the port list",
        "'v' is not in the port list", "'a' is not in the port list", "'b' is not in the port list",
        "parse error, expecting `';''"}},
      {"and (w); or o1(w, r, r), o2(w); buf (wv[0], w, r, r, r, r, r, r, r, r); nand (w, w)"
       "; bufif1 (w, r, r, r);",
       {"Not enough arguments specified for primitive", "Not enough arguments specified for primitive",
        "To many arguments specified for primitive", "To many arguments specified for primitive"}},
  };
  for (const Case& c : cases) {
    Fresh();
    ASSERT_EQ(Parse(std::string("module t;") + decls + " " + c.body + " endmodule\nmodule after; endmodule\n"), 0)
        << c.body;
    EXPECT_EQ(Errors(), c.errors) << c.body;
    // the module after it still parsed
    EXPECT_STREQ(IDENTIFIER_POINTER(BLOCK_NAME(FirstModule())), "after") << c.body;
  }
}

TEST_F(GrammarTest, ImplicitNetsOnlyInInstanceConnections) {
  ASSERT_EQ(Parse("module t; sub u(n1, n2), v(.p(n3)); and g(n4, n5, n6); endmodule\n"), 0);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  std::string names;
  for (tree_node* d = BLOCK_DECLS(FirstModule()); d; d = d->chain) {
    names += std::string(IDENTIFIER_POINTER(DECL_NAME(d))) + " ";
    EXPECT_EQ(d->code, NET_SCALAR_DECL);
    EXPECT_EQ(d->type, NET_WIRE_TYPE);
    EXPECT_TRUE(d->flags & TF_REFERENCED);
  }
  EXPECT_EQ(names, "n1 n2 n3 n4 n5 n6 ");
}

TEST_F(GrammarTest, PortDirectionsStayWithTheirPorts) {
  // A redeclared port keeps its direction to itself: n, declared beside it,
  // is no port. Selects in the header take the direction of their port.
  ASSERT_EQ(Parse("module m(q, a[3:0], b[1]); output q; input [7:0] a; input [1:0] b; reg q, n; endmodule\n"), 0);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  tree_node* n = BLOCK_DECLS(FirstModule())->chain;
  ASSERT_STREQ(IDENTIFIER_POINTER(DECL_NAME(n)), "n");
  EXPECT_EQ(n->flags & (TF_PORT_INPUT | TF_PORT_OUTPUT), 0u);
  tree_node* q = BLOCK_DECLS(FirstModule());
  EXPECT_EQ(q->flags & (TF_PORT_INPUT | TF_PORT_OUTPUT), TF_PORT_OUTPUT);
}

// Syntax errors of statements, nested statements, module items, declaration
// lists and instance connections, and the input ending inside a module:
// each is reported once at its line, the parse resumes where it did, and
// what follows still parses.
TEST_F(GrammarTest, SyntaxErrorsResumeAtTheirList) {
  struct Case {
    const char* text;
    int result;
    const char* last_module;  // the module parsed last, "" for none
    std::vector<std::string> errors;  // "line: text"
  };
  const char* after = "endmodule\nmodule after; endmodule\n";
  const std::string t = "module t; reg r; wire w;\n";
  const Case cases[] = {
      {"initial begin r = 1 r = 2; end\ninitial begin if (r) r = ; r = 2; end\n", 0, "after",
       {"2: parse error, expecting `';''", "3: parse error"}},
      {"initial begin if (r) #1 @(r) while (r) r = 1 end\nalways @(r) r = ;\ninitial r = 1;\n", 0, "after",
       {"2: parse error, expecting `';''", "3: parse error"}},
      {"initial begin # ; r = 1; @ ; r = 1; r = #; r <= @ 1; end\n", 0, "after",
       {"2: parse error, expecting `NUMBER' or `IDENTIFIER' or `'(''",
        "2: parse error, expecting `IDENTIFIER' or `HIERARCHY_IDENTIFIER'",
        "2: parse error, expecting `NUMBER' or `IDENTIFIER' or `'(''",
        "2: parse error, expecting `IDENTIFIER' or `HIERARCHY_IDENTIFIER'"}},
      {"initial begin tk(r ; r = 1; $display(r) r = 1; case r) endcase r = 1; disable ; {r, r} ; -> ; end\n", 0,
       "after",
       {"2: parse error, expecting `')''", "2: parse error, expecting `';''", "2: parse error, expecting `'(''",
        "2: parse error, expecting `IDENTIFIER' or `HIERARCHY_IDENTIFIER'", "2: parse error, expecting `'='' or `LE'"}},
      {"initial begin if () r = 1; r = ); while (r) ; forever ; repeat (1) force r 1; end\n", 0, "after",
       {"2: parse error", "2: parse error", "2: parse error", "2: parse error, expecting `'=''"}},
      {"wire [1 0] w2; wire #( w3; wire w4 = ; wire w5 = 1, = 2; wire scalared w6; assign = 1; assign w = ;\n"
       "defparam = 1; defparam t.P = ; and (w, ; and #1 ( ; and a1 w;\n",
       0, "after",
       {"2: parse error, expecting `':''", "2: parse error, expecting `'(''", "2: 'w3' not declared",
        "2: parse error, expecting `')''", "2: parse error", "2: parse error, expecting `IDENTIFIER'",
        "2: parse error, expecting `'[''", "2: parse error", "3: parse error", "3: parse error", "3: parse error",
        "3: parse error, expecting `'(''"}},
      {"reg [3:0 ] r2 r3; reg , r4; integer i j; reg r5, , r6; input ; parameter P = 1 Q = 2; real ; event ;\n"
       "trireg (huge) t1; trireg #() t2; time [ :1] tm;\n",
       0, "after",
       {"2: parse error, expecting `','' or `';''", "2: parse error, expecting `','' or `';''",
        "2: parse error, expecting `IDENTIFIER'", "2: parse error, expecting `IDENTIFIER'",
        "2: parse error, expecting `','' or `';''", "2: parse error, expecting `IDENTIFIER'",
        "3: parse error, expecting `SMALL' or `MEDIUM' or `LARGE'", "3: parse error", "3: parse error",
        "3: parse error, expecting `'(''"}},
      {"sub u(.a(), .(w)); sub v(, ); sub x(+); sub y(.a(w) .b(w)); sub z(.a(w), b);\n", 0, "after",
       {"2: parse error, expecting `IDENTIFIER'", "2: parse error", "2: parse error, expecting `')''",
        "2: parse error, expecting `';''", "2: parse error, expecting `'.''"}},
      {"initial begin if (r) begin r = 1 end else r = ; end\ninitial begin : b reg q, ; r = 1; end\n"
       "task k; input a, ; begin r = ; end endtask\n",
       0, "after",
       {"2: parse error, expecting `';''", "2: parse error", "3: parse error, expecting `IDENTIFIER'",
        "4: parse error, expecting `IDENTIFIER'", "4: parse error"}},
      // inside the expressions of statements and module items
      {"initial begin r = (r + ; r = 1; r = {r, ; r = 2; r = f(r ; r = 3; r = r ? r ; r = 4; r = $time(r ; r = 5;"
       " r = {2{r} ; r = r[r ; r = (r:r:) + 1; end\n"
       "wire w7 = (w ; assign w = {w ; wire w8; and (w8, (w ; sub s((w)); sub s2(w[1:); wire [w:] w9;\n",
       0, "after",
       {"2: parse error", "2: parse error", "2: parse error, expecting `')''", "2: parse error, expecting `':''",
        "2: parse error, expecting `')''", "2: parse error, expecting `'}''", "2: parse error, expecting `']''",
        "2: 'r' is not a vector or array", "2: parse error", "3: parse error, expecting `')''",
        "3: parse error, expecting `'}''", "3: parse error, expecting `')''", "3: parse error",
        "3: Illegal non-constant expression", "3: parse error"}},
  };
  for (const Case& c : cases) {
    Fresh();
    EXPECT_EQ(Parse(t + c.text + after), c.result) << c.text;
    std::vector<std::string> errors;
    for (const auto& m : client.errors) errors.push_back(std::to_string(m.line) + ": " + m.text);
    EXPECT_EQ(errors, c.errors) << c.text;
    ASSERT_NE(gModuleList, nullptr) << c.text;
    EXPECT_STREQ(IDENTIFIER_POINTER(BLOCK_NAME(FirstModule())), c.last_module) << c.text;
  }
  // Text before any module, the input ending inside one, a damaged header.
  Fresh();
  EXPECT_EQ(Parse("endmodule module t; endmodule\n"), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{"parse error, expecting `MODULE' or `PRIMITIVE'"});
  EXPECT_EQ(gModuleList, nullptr);
  Fresh();
  EXPECT_EQ(Parse("module t; wire w;\ninitial begin\n"), 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{"parse error, expecting `END'"});
  Fresh();
  EXPECT_EQ(Parse("module t(a, b; input a;\nendmodule\nmodule after; endmodule\n"), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{"parse error, expecting `')''"});
  EXPECT_STREQ(IDENTIFIER_POINTER(BLOCK_NAME(FirstModule())), "t");
}

TEST_F(GrammarTest, PrimitiveDeclarationMessages) {
  struct Case {
    const char* text;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"primitive p(q, a); output q; input a; reg a; table 0 : 0; endtable endprimitive",
       {"only the first declared port in a udp can be a reg"}},
      {"primitive p(q, a); output q; input a; initial q = 0; table 0 : 0; endtable endprimitive",
       {"initial statement is no allowed in combinatorial udp's"}},
      {"primitive p(q, a); output q; reg q; input a; initial a = 0; table 0 : ? : 0; endtable endprimitive",
       {"initial statement does not reference port output"}},
      {"primitive p(q, a); output q; reg q; input a; initial q = 2; table 0 : ? : 0; endtable endprimitive",
       {"expecting a single bit constant"}},
      {"primitive p(q, a); output q; input a; table 0 0 : 0; 1 : 1; (01) : 1; 1 : -; 1 1 1; endtable endprimitive",
       {"Bad table entry", "illegal character in input portion of table", "illegal character in output portion of table",
        "Missing ':' in table entry"}},
      {"primitive p(q, a, b); output q; reg q; input a, b; table (01) (10) : ? : 1; r 0 : (01) : 1; endtable"
       " endprimitive",
       {"Only one edge specification is allowed per table entry",
        "illegal character in current value portion of table"}},
      {"primitive p(q, a); input q; output a; table 0 : 0; endtable endprimitive", {"Port 'q' not declared as OUTPUT"}},
  };
  for (const Case& c : cases) {
    Fresh();
    ASSERT_EQ(Parse(std::string(c.text) + "\nmodule after; endmodule\n"), 0) << c.text;
    EXPECT_EQ(Errors(), c.errors) << c.text;
    EXPECT_STREQ(IDENTIFIER_POINTER(BLOCK_NAME(FirstModule())), "after") << c.text;
  }
}

TEST_F(GrammarTest, EventControlsAndTimingShapes) {
  ASSERT_EQ(Parse("module t; event e; wire x; reg r; initial begin @e r = 1; @x r = 0; r <= r; #(1:2:3) r = 1;"
                  " end endmodule\n"),
            0);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  tree_node* st = TREE_OPERAND(InitialStatement(), 0);
  // @e lists the event itself; @x an any-edge of the wire
  ASSERT_EQ(st->code, EVENT_STMT);
  EXPECT_EQ(TREE_PURPOSE(TREE_OPERAND(st, 1))->code, EVENT_DECL);
  st = st->chain;
  EXPECT_EQ(TREE_PURPOSE(TREE_OPERAND(st, 1))->code, ANYEDGE_EXPR);
  // a non-blocking assignment without timing waits a zero delay
  st = st->chain;
  ASSERT_EQ(st->code, NONBLOCK_DELAY_STMT);
  EXPECT_EQ(TREE_OPERAND(TREE_OPERAND(st, 4), 1), gIntegerZeroNode);
  EXPECT_EQ(TREE_OPERAND(TREE_OPERAND(st, 4), 0), TREE_OPERAND(st, 0));
  // typical delays by default
  st = st->chain;
  ASSERT_EQ(st->code, DELAY_STMT);
  EXPECT_EQ(INT_CST_LOW(TREE_OPERAND(st, 1)), 2u);
}

TEST_F(GrammarTest, MinTypMaxFollowsTheDelaySelection) {
  for (int sel : {0, 1, 2}) {
    Fresh();
    delay_type = sel;
    ASSERT_EQ(Parse("module t; parameter P = 1:2:3; endmodule\n"), 0);
    EXPECT_EQ(INT_CST_LOW(DECL_VALUE(BLOCK_DECLS(FirstModule()))), uintptr_t(sel + 1));
  }
  delay_type = 1;
}

TEST_F(GrammarTest, CheckingModeNotesTheConstructsItNames) {
  gSynopsisCheckOnFlag = 1;
  ASSERT_EQ(Parse("module t; integer i; integer [7:0] j; time tm; reg r; initial begin #1 r = 1; r = i / 2;"
                  " end endmodule\n"),
            0);
  gSynopsisCheckOnFlag = 0;
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"Integer Range not supported by Synopsys HDL Compiler(tm)",
                                                  "TIME not supported by Synopsys HDL Compiler(tm)",
                                                  "INITIAL not supported by Synopsys HDL Compiler(tm)",
                                                  "delay control not supported by Synopsys HDL Compiler(tm)",
                                                  "Division operator not supported by Synopsys HDL Compiler(tm)"}));
  // without checking mode none of them is noted
  Fresh();
  ASSERT_EQ(Parse("module t; integer [7:0] j; initial #1 j = j / 2; endmodule\n"), 0);
  EXPECT_TRUE(Warnings().empty());
}

// Cut short or with a word missing, every corpus file still parses to an
// end: messages, never a crash (the sanitizers watch the memory).
TEST_F(GrammarTest, DamagedSourcesEndInMessagesOnly) {
  const std::string dir = kvtest::DataFile("zemblsrc/corpus");
  int damaged = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".v") continue;
    const std::string text = kvtest::ReadFile(e.path().string());
    const size_t mid = text.find(' ', text.size() / 2);
    if (mid == std::string::npos) continue;
    const size_t next = text.find_first_of(" \n", mid + 1);
    const std::string variants[] = {text.substr(0, mid),
                                    text.substr(0, mid) + (next == std::string::npos ? "" : text.substr(next))};
    for (const std::string& v : variants) {
      Fresh();
      const int result = Parse(v);
      EXPECT_TRUE(result == 0 || result == 1) << e.path() << ": " << result;
      EXPECT_EQ(scope_depth(), 0) << e.path();
      ++damaged;
    }
  }
  EXPECT_GE(damaged, 400);
}

}  // namespace
