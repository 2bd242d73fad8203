// The parser: modules, header ports, declarations, expressions, and the
// messages and resumption of syntax errors.
#include <filesystem>
#include <future>
#include <map>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/scope.h"

using namespace zembl;

namespace {

// Adds to the engine fixture a way to run the parser on a text and to turn its trees into strings.
// Tests then compare names such as "p q r" instead of walking pointers, and the trees they inspect
// are the globals and module blocks that the parse leaves behind.
struct ParseTest : enginetest::EngineTest {
  // The result tells how the parse ended, not whether the text was correct: reported and skipped
  // syntax errors still give 0, a parse that was given up gives 1 and a parser stack overflow
  // gives 2. A test of valid input therefore has to look at Errors() as well.
  int Parse(const std::string& text) {
    Source(text);
    return prog_parse();
  }
  // Takes an identifier or a declaration; a node of class 'd' is first replaced by its name. Null
  // and any other kind of node give "<null>", so a wrong tree shows up as a string mismatch and
  // not as a crash.
  static std::string Name(tree_node* id) {
    if (id && id->code != IDENTIFIER_NODE && TREE_CODE_CLASS(id->code) == 'd') id = DECL_NAME(id);
    return id && id->code == IDENTIFIER_NODE ? IDENTIFIER_POINTER(id) : "<null>";
  }
  // The names of a declaration chain, in chain order.
  static std::string Names(tree_node* chain) {
    std::string s;
    // DECL_NAME is applied to each link without a check, so the chain must hold declarations. An
    // empty chain gives the empty string, with no separator.
    for (tree_node* d = chain; d; d = d->chain) s += (s.empty() ? "" : " ") + Name(DECL_NAME(d));
    return s;
  }
};

// The passes after the parser walk expressions recursively: a chain of
// operators tens of thousands deep is refused with a message, one of
// thousands is taken; parentheses add to the depth of what they hold.
TEST_F(ParseTest, OperatorChainsAreBoundedInDepth) {
  // The number counts terms, so the operators are one fewer: chain(3) is "a + a + a" with two.
  // Addition groups from the left, which makes the tree as deep as it has operators.
  const auto chain = [](int terms) {
    std::string e = "a";
    for (int i = 1; i < terms; ++i) e += " + a";
    return e;
  };
  // The limit lies between 10001 terms (10000 operators, taken) and 10002 terms. In the product
  // each side is 5999 deep, so the whole is far below the limit although it has more operators in
  // total. In the sums the 5999 levels in parentheses lie under the operators that follow: 5999 +
  // 4000 is 9999, taken, and 5999 + 4003 is 10002, refused.
  const struct {
    std::string expression;
    bool refused;
  } cases[] = {
      {chain(60000), true},
      {chain(10001), false},
      {chain(10002), true},
      {"(" + chain(6000) + ") * (" + chain(6000) + ")", false},
      {"(" + chain(6000) + ") + " + chain(4000), false},
      {"(" + chain(6000) + ") + " + chain(4003), true},
  };
  for (const auto& c : cases) {
    // The framework has already run SetUp once before the body, so each case first undoes the
    // previous set-up. The SetUp of the last case is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    client.errors.clear();
    Parse("module m;\nwire a;\nwire b = " + c.expression + ";\nendmodule\n");
    const std::vector<std::string> errors = Errors();
    // Searches the whole list, since the refusal need not be the only message.
    const bool refused =
        std::find(errors.begin(), errors.end(), "expression nested more than 10000 operators deep") != errors.end();
    EXPECT_EQ(refused, c.refused) << c.expression.size() << " characters";
    if (c.refused) {
      // The deep expression stands on the third line of the text, after the header and the
      // declaration of a.
      EXPECT_EQ(client.errors[0].line, 3);
    }
  }
}

TEST_F(ParseTest, EmptyInputIsAccepted) {
  EXPECT_EQ(Parse(""), 0);
  EXPECT_EQ(gModuleList, nullptr);
  EXPECT_TRUE(Errors().empty());
}

// An entry of gModuleList carries its module block in TREE_PURPOSE. The scope depth of 0 shows
// that endmodule closed the scope the header had opened.
TEST_F(ParseTest, ModuleWithoutPortsOrItems) {
  EXPECT_EQ(Parse("module top; endmodule\n"), 0);
  ASSERT_NE(gModuleList, nullptr);
  tree_node* m = TREE_PURPOSE(gModuleList);
  EXPECT_EQ(m->code, MODULE_BLOCK);
  EXPECT_EQ(Name(BLOCK_NAME(m)), "top");
  EXPECT_EQ(MODULE_PORT_LIST(m), nullptr);
  EXPECT_EQ(BLOCK_BODY(m), nullptr);
  EXPECT_EQ(scope_depth(), 0);
  EXPECT_TRUE(Errors().empty());
}

// New modules go to the front of the list, so the head is the last one parsed. The word "or" is a
// token of its own in the grammar, and the module name has to accept it beside ordinary
// identifiers.
TEST_F(ParseTest, ModulesAreListedNewestFirstAndMayBeNamedOr) {
  EXPECT_EQ(Parse("module a; endmodule\nmodule or; endmodule\n"), 0);
  ASSERT_NE(gModuleList, nullptr);
  EXPECT_EQ(Name(BLOCK_NAME(TREE_PURPOSE(gModuleList))), "or");
  EXPECT_EQ(Name(BLOCK_NAME(TREE_PURPOSE(gModuleList->chain))), "a");
  EXPECT_TRUE(Errors().empty());
}

// A header entry holds the port itself in TREE_PURPOSE and the outside name, if one is written, in
// TREE_VALUE. For .x(c) the root name is therefore "c", the net inside, while "x" is found in the
// value.
TEST_F(ParseTest, HeaderPortsInSourceOrderAndDeclared) {
  EXPECT_EQ(Parse("module m(a, b, .x(c));\n input a; output [3:0] b; inout c;\nendmodule\n"), 0);
  tree_node* m = TREE_PURPOSE(gModuleList);
  std::vector<std::string> names;
  for (tree_node* p = MODULE_PORT_LIST(m); p; p = p->chain) names.push_back(Name(root_port_name(TREE_PURPOSE(p))));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  tree_node* named = MODULE_PORT_LIST(m)->chain->chain;
  EXPECT_EQ(Name(TREE_VALUE(named)), "x");
  // The module keeps its port declarations newest first.
  EXPECT_EQ(Names(BLOCK_PORTS(m)), "c b a");
  // The head of the chain is c, declared inout, and an inout carries the input and the output flag
  // together.
  EXPECT_TRUE(BLOCK_PORTS(m)->flags & TF_PORT_INPUT);
  EXPECT_TRUE(BLOCK_PORTS(m)->flags & TF_PORT_OUTPUT);
  EXPECT_EQ(BLOCK_PORTS(m)->chain->code, NET_VECTOR_DECL);
  // The streamed part is evaluated only when the expectation fails, so Errors()[0] is not reached
  // while the list is empty.
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// A header port without a declaration is an error of meaning, not of syntax: the message comes out
// but the parse still finishes with 0.
TEST_F(ParseTest, UndeclaredHeaderPortIsReported) {
  EXPECT_EQ(Parse("module m(a, b);\n input a;\nendmodule\n"), 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Port 'b' not declared"}));
}

// The concatenation's operand 0 is a list that starts at the rightmost part. For {a, b[2:1]} the
// first entry is b[2:1] and the next one is a, and the direction flag sits on the part select
// itself.
TEST_F(ParseTest, PortConcatenationHoldsItsDeclaredPartsLowestFirst) {
  EXPECT_EQ(Parse("module m({a, b[2:1]}, c);\n input a; input [3:0] b; output c;\nendmodule\n"), 0);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  tree_node* port = TREE_PURPOSE(MODULE_PORT_LIST(TREE_PURPOSE(gModuleList)));
  ASSERT_EQ(port->code, CONCAT_REF);
  tree_node* low = TREE_PURPOSE(TREE_OPERAND(port, 0));
  ASSERT_EQ(low->code, PART_REF);
  EXPECT_EQ(Name(DECL_NAME(TREE_OPERAND(low, 0))), "b");
  EXPECT_TRUE(low->flags & TF_PORT_INPUT);
  tree_node* high = TREE_PURPOSE(TREE_OPERAND(port, 0)->chain);
  EXPECT_EQ(high->code, NET_SCALAR_DECL);
  EXPECT_EQ(Name(DECL_NAME(high)), "a");
  // A part left undeclared is named like any other port.
  EXPECT_EQ(Parse("module m({a, q});\n input a;\nendmodule\n"), 0);
  // The fixture is not set up again for the second text; the list can be compared as a whole
  // because the first text left no messages.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Port 'q' not declared"}));
}

TEST_F(ParseTest, DeclarationsInSourceOrderAtTheEndOfTheModule) {
  EXPECT_EQ(Parse("module m;\n parameter p = 1, q = 2;\n parameter r = p + q * 2;\n reg [7:0] x, mem [0:3];\n"
                  " integer i; time t; real f; event e; wire w1; supply0 gnd; wire w2 = 1'b1;\nendmodule\n"),
            0);
  tree_node* m = TREE_PURPOSE(gModuleList);
  // Declarations keep their source order, unlike the port chain of a module, which is newest
  // first.
  EXPECT_EQ(Names(BLOCK_DECLS(m)), "p q r x mem i t f e w1 gnd w2");
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  // the net declaration assignment drives w2
  ASSERT_NE(gContinousAssignments, nullptr);
  // The initial value of w2 does not stay with the declaration. It becomes a continuous assignment
  // in the global list, with the net as operand 0.
  tree_node* assign = TREE_PURPOSE(gContinousAssignments);
  EXPECT_EQ(assign->code, ASSIGN_CONT_STMT);
  EXPECT_EQ(Name(DECL_NAME(TREE_OPERAND(assign, 0))), "w2");
  // The chain starts p, q, r, so two steps lead to r.
  tree_node* r = BLOCK_DECLS(m)->chain->chain;
  // p + (q * 2): multiplication binds tighter
  tree_node* v = DECL_VALUE(r);
  ASSERT_EQ(v->code, PLUS_EXPR);
  EXPECT_EQ(TREE_OPERAND(v, 1)->code, MULT_EXPR);
}

TEST_F(ParseTest, OperatorsGroupByLevelAndFromTheLeft) {
  struct Case {
    const char* expr;
    tree_code top;
    tree_code left;  // ERROR_MARK: the left operand is a leaf
  };
  // The operators stay in the tree even though the operands are constants, which is what lets the
  // test see the grouping. For example 1 - 2 - 3 has a subtraction on its left, while 1 << 2 + 3
  // keeps the leaf 1 there because the addition binds tighter. The conditional must stay the last
  // row, since the check after the loop looks at the tree of the final case.
  const Case cases[] = {
      {"1 - 2 - 3", MINUS_EXPR, MINUS_EXPR},  {"1 || 2 && 3", LOGICAL_OR_EXPR, ERROR_MARK},
      {"1 | 2 ^ 3", BIT_OR_EXPR, ERROR_MARK}, {"1 << 2 + 3", LSHIFT_EXPR, ERROR_MARK},
      {"1 == 2 < 3", EQ_EXPR, ERROR_MARK},    {"-1 * 2", MULT_EXPR, NEGATE_EXPR},
      {"1 ? 2 : 3 ? 4 : 5", COND_EXPR, ERROR_MARK},
  };
  for (const Case& c : cases) {
    // Starts each case afresh, so that the head of gModuleList and the message list belong to this
    // expression.
    SetUp();
    client.errors.clear();
    ASSERT_EQ(Parse(std::string("module m; parameter p = ") + c.expr + "; endmodule\n"), 0) << c.expr;
    tree_node* v = DECL_VALUE(BLOCK_DECLS(TREE_PURPOSE(gModuleList)));
    EXPECT_EQ(v->code, c.top) << c.expr;
    tree_node* left = TREE_OPERAND(v, 0);
    // A plain number may come out as an integer or as a bit constant; either counts as a leaf.
    if (c.left != ERROR_MARK) EXPECT_EQ(left->code, c.left) << c.expr;
    else EXPECT_TRUE(left->code == INTEGER_CST || left->code == BIT_CST) << c.expr;
    EXPECT_TRUE(Errors().empty()) << c.expr;
  }
  // the conditional groups to the right: its third operand is the inner one
  tree_node* v = DECL_VALUE(BLOCK_DECLS(TREE_PURPOSE(gModuleList)));
  EXPECT_EQ(TREE_OPERAND(v, 2)->code, COND_EXPR);
}

TEST_F(ParseTest, MissingSemicolonAfterHeaderSkipsTheRest) {
  EXPECT_EQ(Parse("module m(a)\n input a;\nendmodule\nmodule n; endmodule\n"), 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"parse error, expecting `';''"}));
  ASSERT_EQ(client.errors.size(), 1u);
  EXPECT_EQ(client.errors[0].file, "t.v");
  EXPECT_EQ(client.errors[0].line, 2);
  EXPECT_EQ(Name(BLOCK_NAME(TREE_PURPOSE(gModuleList))), "m");
}

// A damaged declaration is dropped as a whole: "wire a b" does not leave a behind, and the chain
// holds just r and t, from the items between and after the two errors.
TEST_F(ParseTest, MalformedItemResumesWithTheNextItem) {
  EXPECT_EQ(Parse("module m;\n wire a b;\n reg r;\n integer ;\n time t;\nendmodule\n"), 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"parse error, expecting `','' or `';''",
                                                "parse error, expecting `IDENTIFIER'"}));
  EXPECT_EQ(client.errors[0].line, 2);
  EXPECT_EQ(client.errors[1].line, 4);
  EXPECT_EQ(Names(BLOCK_DECLS(TREE_PURPOSE(gModuleList))), "r t");
}

// Both tokens are listed because a module may also be called "or".
TEST_F(ParseTest, ModuleNameMissing) {
  EXPECT_EQ(Parse("module ;\nendmodule\n"), 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"parse error, expecting `IDENTIFIER' or `OR'"}));
}

TEST_F(ParseTest, InputEndingInsideAModuleAbandonsTheParse) {
  EXPECT_EQ(Parse("module m;\n reg r;\n"), 1);
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ParseTest, OutputInAFunctionIsRefusedButDeclared) {
  // Sets by hand the state that parsing a function would bring about, so that an ordinary output
  // declaration is judged as if it stood in a function. The port is still built, as a register
  // vector, and later uses of o find a declaration.
  in_function = 1;
  gInTf = 1;
  EXPECT_EQ(Parse("module m; output [3:0] o; endmodule\n"), 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Statement not allowed in a function"}));
  EXPECT_EQ(BLOCK_PORTS(TREE_PURPOSE(gModuleList))->code, REG_VECTOR_DECL);
}

}  // namespace

namespace {

TEST_F(ParseTest, InitialAndAlwaysWithStatementsAndResumption) {
  EXPECT_EQ(Parse("module m;\n reg a, b, c;\n initial begin\n  a = 1;\n  $display(\"x\", , a);\n  ) oops;\n"
                  "  if (a) if (b) b = 2; else b = 3;\n  #5 a = 0;\n end\n always #1 c = ~c;\nendmodule\n"),
            0);
  // The stray parenthesis costs one message and nothing else; the empty argument of $display is
  // valid and adds none.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"parse error"}));
  EXPECT_EQ(client.errors[0].line, 6);
  tree_node* m = TREE_PURPOSE(gModuleList);
  tree_node* init = BLOCK_BODY(m);
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(TREE_PURPOSE(init)->code, INITIAL_BLOCK);
  EXPECT_EQ(TREE_VALUE(init), nullptr);
  ASSERT_NE(init->chain, nullptr);
  EXPECT_EQ(TREE_PURPOSE(init->chain)->code, ALWAYS_BLOCK);
  // TREE_VALUE of a body entry is used as a small number here, not as a node pointer: 1 for an
  // always block, null for an initial one.
  EXPECT_EQ(reinterpret_cast<intptr_t>(TREE_VALUE(init->chain)), 1);
  EXPECT_EQ(init->chain->chain, nullptr);
  // begin ... end: the statements in source order, then the end marker; the
  // parse resumed at "oops", which reads as a task enable
  std::vector<int> codes;
  // From the inside out: the body entry's block, its single statement (the begin block), and the
  // first statement in that block.
  for (tree_node* st = TREE_OPERAND(TREE_OPERAND(TREE_PURPOSE(init), 0), 0); st; st = st->chain)
    codes.push_back(st->code);
  EXPECT_EQ(codes, (std::vector<int>{ASSIGN_STMT, SYS_TASK_STMT, TASK_STMT, IF_STMT, DELAY_STMT, END_STMT}));
  // Three steps pass the assignment, the $display and the task enable and arrive at the if.
  tree_node* outer_if = TREE_OPERAND(TREE_OPERAND(TREE_PURPOSE(init), 0), 0)->chain->chain->chain;
  // the else went to the inner if
  EXPECT_EQ(TREE_OPERAND(outer_if, 2), nullptr);
  EXPECT_NE(TREE_OPERAND(TREE_OPERAND(outer_if, 1), 2), nullptr);
}

// A damaged expression inside parentheses is taken up by the innermost
// parenthesis that finds its closing one, however deep the nesting, with
// one message on the item's line.  Each level that finds none reads on
// past the token it stopped at, so that unclosed parentheses may take the
// rest of the input with them.
TEST_F(ParseTest, DamagedExpressionsInParenthesesResumeWhereTheyClose) {
  // Each row gives the text, the parser's result, the messages as "line text" and the names
  // declared afterwards. Where the parentheses close, the item survives and the next one is read
  // normally. In the row with the damaged call the whole parameter item is lost, q included. In
  // the last two rows the input runs out, which gives result 1 and leaves no declarations.
  const struct {
    const char* text;
    int result;
    std::vector<std::string> errors;
    const char* decls;
  } cases[] = {
      {"module m;\n parameter p = ((1 + ) * 2);\n reg r;\nendmodule\n", 0, {"2 parse error"}, "p r"},
      {"module m;\n parameter p = ((((1 + ) - ) * ) / 2), q = 3;\n reg r;\nendmodule\n", 0, {"2 parse error"},
       "p q r"},
      {"module m;\n wire a, b;\n wire w = (a + (b * ));\n reg r;\nendmodule\n", 0, {"3 parse error"}, "a b w r"},
      {"module m;\n reg a;\n initial a = ((a + ) ;\n reg r;\nendmodule\n", 0, {"3 parse error"}, "a r"},
      {"module m;\n parameter p = (f(1, ) + 2), q = 3;\n reg r;\nendmodule\n", 0,
       {"2 parse error", "2 parse error, expecting `','' or `';''", "2 parse error, expecting `'(''"}, "r"},
      // No closing parenthesis before the item's end, or before the input's.
      {"module m;\n parameter p = (((1 +;\n reg r;\nendmodule\n", 1, {"2 parse error"}, ""},
      {"module m;\n parameter p = ((1 +", 1, {"2 parse error"}, ""},
  };
  for (const auto& c : cases) {
    // Resets the engine's tables directly between the rows, so that gModuleList starts with this
    // row's module.
    InitVerilog();
    init_tree();
    init_macro();
    client.errors.clear();
    EXPECT_EQ(Parse(c.text), c.result) << c.text;
    std::vector<std::string> got;
    for (const auto& e : client.errors) got.push_back(std::to_string(e.line) + " " + e.text);
    EXPECT_EQ(got, c.errors) << c.text;
    ASSERT_NE(gModuleList, nullptr) << c.text;
    EXPECT_EQ(Names(BLOCK_DECLS(TREE_PURPOSE(gModuleList))), c.decls) << c.text;
  }
}

}  // namespace

namespace {

// Every corpus file is accepted or refused as Icarus Verilog in 1995 mode
// (with specify blocks) decides, except for the differences listed here.
TEST_F(ParseTest, CorpusAcceptedAndRefusedAsIcarus) {
  // The expected verdicts come from running iverilog itself, so the comparison has no stored
  // answers to keep up to date.
  KV_REQUIRE_TOOL("iverilog");
  // file -> why we decide otherwise
  const std::map<std::string, std::string> differences = {
      {"bad_binary_nand.v", "~& and ~| are reduction operators only"},
      {"bad_binary_nor.v", "~& and ~| are reduction operators only"},
      {"bad_buf_too_many.v", "buf and not take at most 9 terminals"},
      {"bad_pullup_two.v", "pullup and pulldown take exactly one terminal"},
      {"bad_double_default.v", "a second default item of a case is an error"},
      {"bad_event_as_value.v", "an event is not a value outside an event control"},
      {"bad_not_in_port_list.v", "a port declaration must name a port of the header"},
      {"bad_task_in_function.v", "a function may not enable a task"},
      {"bad_udp_edge_in_comb.v", "a combinational primitive's table has no edges"},
      {"bad_udp_two_edges.v", "a table row holds at most one edge"},
      {"stmt_null_alone.v", "a sequential block holds statements, and ';' alone is none"},
      {"decl_wire_delay.v", "Icarus does not support delays on net declarations"},
      {"decl_wire_delay3.v", "Icarus does not support delays on net declarations"},
      {"expr_param_minmax.v", "a parameter value may be written min:typ:max"},
  };
  const std::string dir = kvtest::DataFile("zemblsrc/corpus");
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".v") files.push_back(e.path().string());
  // A directory iterator promises no order; sorting makes the batches and the failure reports
  // repeatable.
  std::sort(files.begin(), files.end());
  // Without a lower bound a missing or nearly empty corpus would let the loops below pass with
  // nothing compared.
  ASSERT_GE(files.size(), 200u);
  kvtest::TTempDir tmp;
  // Icarus's verdicts, a few at a time: one run costs far more than our parse.
  std::vector<char> verdict(files.size());
  // Runs batches of four and waits for a batch before starting the next: ten files would go as
  // 0-3, 4-7 and 8-9. The parses of our own come later and one at a time, because the parser works
  // on global state.
  for (size_t first = 0; first < files.size(); first += 4) {
    std::vector<std::future<bool>> runs;
    // The index is captured by value since it moves on while the runs are in progress. The rest
    // may be captured by reference, because the batch is joined before any of it goes away.
    for (size_t i = first; i < files.size() && i < first + 4; ++i)
      runs.push_back(std::async(std::launch::async, [&, i] {
        // The index in the name keeps parallel runs from writing to the same output file.
        const std::string out = tmp.File("a" + std::to_string(i) + ".vvp");
        return kv::RunProcess({"iverilog", "-g1995", "-gspecify", "-o", out, files[i]}, 30000).exitCode == 0;
      }));
    for (size_t k = 0; k < runs.size(); ++k) verdict[first + k] = runs[k].get();
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& f = files[i];
    const std::string name = std::filesystem::path(f).filename().string();
    const bool theirs = verdict[i];
    SetUp();
    client.errors.clear();
    std::string text = kvtest::ReadFile(f);
    // Acceptance needs both conditions, since a file with reported errors can still be parsed to
    // its end with 0.
    const bool ours = Parse(text) == 0 && client.errors.empty();
    const bool differs = differences.count(name) > 0;
    // A listed file must really differ: once both sides agree on it, the test fails and the entry
    // has to go.
    EXPECT_EQ(ours, differs ? !theirs : theirs)
        << name << (client.errors.empty() ? "" : ":" + std::to_string(client.errors[0].line) + ": " + client.errors[0].text);
    // every refusal names its file and line
    for (const auto& m : client.errors) EXPECT_TRUE(m.file == "t.v" && m.line > 0) << name << ": " << m.text;
  }
}

}  // namespace

namespace {

TEST_F(ParseTest, InteractiveStatementAndModule) {
  // In this mode the parser takes a single statement and leaves it in interactive_statement. A
  // module is then a syntax error that ends the parse with 1.
  gIsInteractive = 1;
  EXPECT_EQ(Parse("$display(\"hi\");\n"), 0);
  ASSERT_NE(interactive_statement, nullptr);
  EXPECT_EQ(interactive_statement->code, SYS_TASK_STMT);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Parse("module m; endmodule\n"), 1);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"parse error"}));
  // The flag is a global that outlives the test, so it is put back for those that follow.
  gIsInteractive = 0;
}

TEST_F(ParseTest, NestingTooDeepStopsTheParse) {
  const std::string deep = "module m; parameter p = " + std::string(3000, '(') + "1" + std::string(3000, ')') + "; endmodule\n";
  // 3000 open parentheses exceed the parser's own stack, which ends the parse at once with 2,
  // unlike an ordinary error that is skipped. 500 levels must still fit.
  EXPECT_EQ(Parse(deep), 2);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"parser stack overflow"}));
  SetUp();
  client.errors.clear();
  const std::string ok = "module m; parameter p = " + std::string(500, '(') + "1" + std::string(500, ')') + "; endmodule\n";
  EXPECT_EQ(Parse(ok), 0);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace

namespace {

TEST_F(ParseTest, ContinuousAssignmentsAndInstances) {
  EXPECT_EQ(Parse("module m;\n wire a, b, c;\n assign #2 a = b & c, b = 1'b0;\n"
                  " sub #(4, 2) u1(a, , c), u2(.x(a), .y());\n sub (b);\nendmodule\n"),
            0);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  tree_node* m = TREE_PURPOSE(gModuleList);
  std::vector<std::string> insts;
  // Instances form one chain in source order, also when one statement creates several. Operand 0
  // is the instance name, null if none was written, operand 1 the module's name and operand 2 the
  // connections.
  for (tree_node* t = BLOCK_BODY(m); t; t = t->chain) {
    ASSERT_EQ(t->code, INSTANCE_NODE);
    insts.push_back(TREE_OPERAND(t, 0) ? Name(TREE_OPERAND(t, 0)) : "-");
    EXPECT_EQ(Name(TREE_OPERAND(t, 1)), "sub");
  }
  EXPECT_EQ(insts, (std::vector<std::string>{"u1", "u2", "-"}));
  tree_node* u1 = BLOCK_BODY(m);
  int positions = 0;
  for (tree_node* c = TREE_OPERAND(u1, 2); c; c = c->chain) ++positions;
  EXPECT_EQ(positions, 3);  // the empty connection keeps its place
  // For u1(a, , c) the middle entry exists but has no expression; dropping it would move c to the
  // second port.
  EXPECT_EQ(TREE_OPERAND(TREE_OPERAND(u1, 2)->chain, 0), nullptr);
  tree_node* u2 = u1->chain;
  ASSERT_NE(TREE_OPERAND(u2, 2), nullptr);
  EXPECT_EQ(TREE_OPERAND(u2, 2)->chain, nullptr);  // .y() adds nothing
  EXPECT_EQ(Name(TREE_VALUE(TREE_OPERAND(u2, 2))), "x");
  ASSERT_NE(gContinousAssignments, nullptr);
}

}  // namespace
