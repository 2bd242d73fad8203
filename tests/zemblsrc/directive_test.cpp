// Compiler directives and text macros; the preprocessed token stream beside
// Icarus Verilog's preprocessor (iverilog -E).
#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"

using namespace zembl;

namespace {

struct DirectiveTest : enginetest::EngineTest {
  // The texts of the tokens the parser would see, blank-separated.
  std::string Tokens() {
    std::string out;
    YYSTYPE v;
    for (int guard = 0; guard < 100000; ++guard) {
      const int t = yylex(&v);
      if (t == EOF_ || t == 0) break;
      if (!out.empty()) out += ' ';
      out += t == STRING ? "\"" + std::string(gTokenBuffer) + "\"" : std::string(gTokenBuffer);
    }
    return out;
  }
  std::string TokensOf(const std::string& text) {
    Source(text);
    return Tokens();
  }
  std::string TokensOfFile(const std::string& path) {
    EXPECT_TRUE(moreinput(path.c_str())) << path;
    return Tokens();
  }
  void Fresh() {
    InitVerilog();
    init_tree();
    init_macro();
    client.errors.clear();
  }
  // What Icarus's preprocessor makes of a file, lexed by us.
  std::string IcarusTokens(const std::string& path, const std::string& incdir = "") {
    kvtest::TTempDir dir;
    std::vector<std::string> argv = {"iverilog", "-E", "-o", dir.File("pp.v")};
    if (!incdir.empty()) argv.push_back("-I" + incdir);
    argv.push_back(path);
    const auto r = kv::RunProcess(argv, 30000);
    EXPECT_EQ(r.exitCode, 0) << "iverilog -E " << path;
    Fresh();
    return TokensOfFile(dir.File("pp.v"));
  }
};

TEST_F(DirectiveTest, PreprocessedFixturesMatchIcarus) {
  KV_REQUIRE_TOOL("iverilog");
  const std::string dir = kvtest::DataFile("zemblsrc/pp");
  for (const char* f : {"conditionals.v", "macros.v", "includes.v"}) {
    Fresh();
    client.AddIncludeDirectory((dir + "/inc").c_str());
    const std::string ours = TokensOfFile(dir + "/" + f);
    EXPECT_TRUE(client.errors.empty()) << f << ": " << client.errors[0].text;
    const std::string theirs = IcarusTokens(dir + "/" + f, dir + "/inc");
    EXPECT_EQ(ours, theirs) << f;
  }
}

// Where the engine's preprocessor and Icarus's part ways on purpose; each
// case pins both sides, so a change of either shows.
TEST_F(DirectiveTest, AcceptedDifferencesFromIcarus) {
  KV_REQUIRE_TOOL("iverilog");
  struct Case {
    const char* why;
    const char* text;
    const char* ours;
    const char* icarus;
  } cases[] = {
      {"the engine predefines its own name", "`ifdef __OSTRIVAN__\nours\n`else\ntheirs\n`endif\n", "ours",
       "theirs"},
  };
  kvtest::TTempDir dir;
  for (const auto& c : cases) {
    kvtest::WriteFile(dir.File("d.v"), c.text);
    Fresh();
    EXPECT_EQ(TokensOfFile(dir.File("d.v")), c.ours) << c.why;
    EXPECT_EQ(IcarusTokens(dir.File("d.v")), c.icarus) << c.why;
  }
}

// Macro texts expanded where they are used, with arguments, undefined,
// and over continued lines, token for token as Icarus's preprocessor.
TEST_F(DirectiveTest, MacrosExpandAsIcarusExpandsThem) {
  KV_REQUIRE_TOOL("iverilog");
  const char* const cases[] = {
      "`define A 1\n`define B `A+1\n`define A 5\nx = `B;\n",
      "`define INC(v) v+1\nx = `INC(2);\n",
      "`define F(a, b) (a*b - a)\n`define G(x) `F(x, 2)\nw = `F( (1,2), q);\nv = `G(3);\n",
      "`define MAX(a,b) ((a) > (b) ? (a) : (b))\ny = `MAX(p[1:0], {q, r});\n",
      "`define S(t) $display(\"t\", t)\n`S(k)\n",
      "`define D\n`undef D\n`ifdef D\nyes\n`else\nno\n`endif\n",
      "`define L first \\\n  second\nu = `L;\nafter\n",
      "`define N(x) x\n`N(\n  a\n)\nline\n",
  };
  kvtest::TTempDir dir;
  for (const char* text : cases) {
    kvtest::WriteFile(dir.File("d.v"), text);
    Fresh();
    EXPECT_EQ(TokensOfFile(dir.File("d.v")), IcarusTokens(dir.File("d.v"))) << text;
    EXPECT_TRUE(client.errors.empty()) << text;
  }
}

// A macro that uses itself, directly or through others, is named with the
// chain of uses; one used without its arguments, or with too many, is named.
TEST_F(DirectiveTest, MacroMisusesAreNamed) {
  struct Case {
    const char* text;
    const char* error;
    const char* tokens;
  } cases[] = {
      {"`define A `A\nx `A y", "Macro `A refers to itself (`A > `A): it cannot be expanded", "x y"},
      {"`define A `B\n`define B (`A)\nx `A y", "Macro `A refers to itself (`A > `B > `A): it cannot be expanded",
       "x y"},
      {"`define F(a) a\nx `F y", "Macro `F takes 1 argument in parentheses", "x y"},
      {"`define F(a) a\nx `F(1, 2) y", "Macro `F takes 1 argument, not 2", "x y"},
      {"`define F(a) a\nx `F(1 y", "The arguments of macro `F are not closed", "x"},
      {"`define F(a,) a\nx", "Illegal formal argument list in `define F", "x"},
      {"`ifndef X\nx\n`endif\ny", "`ifndef is not a compiler directive of Verilog-1995", "x y"},
      {"`elsif X\ny", "`elsif is not a compiler directive of Verilog-1995", "y"},
  };
  for (const auto& c : cases) {
    Fresh();
    const std::string toks = TokensOf(c.text);
    ASSERT_FALSE(client.errors.empty()) << c.text;
    EXPECT_EQ(client.errors[0].text, c.error) << c.text;
    EXPECT_EQ(client.errors.size(), 1u) << c.text;
    EXPECT_EQ(toks, c.tokens) << c.text;
  }
}

TEST_F(DirectiveTest, ConditionalsSkipTheirOtherBranch) {
  EXPECT_EQ(TokensOf("`ifdef X a `else b `endif c"), "b c");
  Fresh();
  EXPECT_EQ(TokensOf("`define X\n`ifdef X a `else b `endif c"), "a c");
  Fresh();
  // Conditionals nested inside skipped text are skipped whole.
  EXPECT_EQ(TokensOf("`ifdef X `ifdef Y p `else q `endif r `else s `endif t"), "s t");
  Fresh();
  EXPECT_EQ(TokensOf("`ifdef __OSTRIVAN__ yes `endif"), "yes");
  // Text left out is lexed but gives no messages: it may be another tool's.
  Fresh();
  EXPECT_EQ(TokensOf("`ifdef OTHER_TOOL 4'b2 \"open\n 8'd1x \x01 `endif ok"), "ok");
  EXPECT_TRUE(client.errors.empty());
  EXPECT_TRUE(client.warnings.empty());
}

TEST_F(DirectiveTest, DirectiveErrors) {
  struct Case {
    const char* text;
    const char* error;
    const char* tokens;
  } cases[] = {
      {"`endif a", "Unbalanced ifdef/endif pairs", "a"},
      {"`else a", "`else not paired with `ifdef", "a"},
      {"`include\"x.v\"\na", "String expected after `include", "x.v \"\" a"},
      {"`define\na", "Missing macro name in compiler directive", "a"},
      {"`define +x 1\na", "Illegal macro name", "a"},
      {"`uselib bogus=1\na", "Invalid `uselib option", "a"},
      {"`uselib file=\"a b\na", "Invalid filename", "a"},
  };
  for (const auto& c : cases) {
    Fresh();
    const std::string toks = TokensOf(c.text);
    ASSERT_FALSE(client.errors.empty()) << c.text;
    EXPECT_EQ(client.errors[0].text, c.error) << c.text;
    EXPECT_EQ(client.errors[0].line, 1) << c.text;
    EXPECT_EQ(toks, c.tokens) << c.text;
  }
}

TEST_F(DirectiveTest, MissingIncludeIsReportedAndCompilationGoesOn) {
  Source("a\n`include \"no/such/file.vh\"\nb\n");
  YYSTYPE v;
  yylex(&v);
  EXPECT_EQ(yylex(&v), IDENTIFIER);
  EXPECT_STREQ(gTokenBuffer, "b");
  EXPECT_EQ(gLineNo, 3);
  ASSERT_EQ(client.errors.size(), 1u);
  EXPECT_EQ(client.errors[0].text, "Could not open include file 'no/such/file.vh'");
  EXPECT_EQ(client.errors[0].line, 2);
}

TEST_F(DirectiveTest, IncludedFileHasItsOwnLines) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("inc.vh"), "i1\n\ni3 /* open");
  client.AddIncludeDirectory(dir.Path().c_str());
  Source("a\n`include \"inc.vh\"\nb\n");
  YYSTYPE v;
  std::vector<std::pair<std::string, int>> seen;
  while (yylex(&v) != EOF_) seen.push_back({gTokenBuffer, gLineNo});
  const std::vector<std::pair<std::string, int>> want = {{"a", 1}, {"i1", 1}, {"i3", 3}, {"b", 3}};
  EXPECT_EQ(seen, want);
  // The comment left open ends with its file; the including file goes on.
  EXPECT_EQ(Errors(), std::vector<std::string>{"unterminated comment block"});
  EXPECT_NE(client.output.find("Compiling included source file '" + dir.File("inc.vh") + "'"), std::string::npos);
  EXPECT_NE(client.output.find("Continuing compilation of source file 't.v'"), std::string::npos);
}

// A file that includes itself ends at a fixed depth, with the chain of
// files and lines that led there; what follows the directive is read.
TEST_F(DirectiveTest, AnIncludeLoopIsCutWithItsChain) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("loop.vh"), "x\n`include \"loop.vh\"\n");
  client.AddIncludeDirectory(dir.Path().c_str());
  Source("a\n`include \"loop.vh\"\nb\n");
  YYSTYPE v;
  int xs = 0;
  std::string last;
  while (yylex(&v) != EOF_) {
    last = gTokenBuffer;
    xs += last == "x";
  }
  EXPECT_EQ(xs, TZemblClient::kMaxIncludeDepth);
  EXPECT_EQ(last, "b");
  ASSERT_EQ(client.errors.size(), 1u);
  const std::string& text = client.errors[0].text;
  EXPECT_EQ(text.rfind("Include files nested more than 64 deep (an include loop?): t.v:2 > " + dir.File("loop.vh") +
                           ":2 > ",
                       0),
            0u)
      << text;
  EXPECT_EQ(text.substr(text.size() - 9), "> loop.vh") << text;
  EXPECT_EQ(client.errors[0].line, 2);
}

TEST_F(DirectiveTest, MacroTextJoinsWhatFollowsItsUse) {
  tree_node* t = nullptr;
  Source("`define W 8\n`W'hFF `define N ab\n`N.cd\n");
  YYSTYPE v;
  ASSERT_EQ(yylex(&v), BASE_NUMBER);
  t = v.node;
  EXPECT_EQ(BIT_CST_NBITS(t), 8);
  ASSERT_EQ(yylex(&v), HIERARCHY_IDENTIFIER);
  EXPECT_STREQ(IDENTIFIER_POINTER(v.node), "ab.cd");
  // A name that is no macro is dropped with a warning, as Icarus does.
  EXPECT_EQ(TokensOf("`nothing x"), "x");
  EXPECT_TRUE(client.errors.empty());
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Macro `nothing is not defined: its use is left out"});
}

TEST_F(DirectiveTest, DefineBodyEndsAtDoubleSlashAlsoInAString) {
  EXPECT_EQ(TokensOf("`define S \"a//b\"\n`S"), "\"a\"");
  EXPECT_EQ(Errors(), std::vector<std::string>{"Missing quote"});
}

// A body is taken whole up to its line end: a single slash, a division, a
// back quote that names nothing, a use of another macro in its middle and a
// body the input ends in.
TEST_F(DirectiveTest, DefineBodiesAroundSlashesAndUses) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"`define D a / b\n`D", "a / b"},
      {"`define D a/b/c // gone\n`D x", "a / b / c x"},
      {"`define A p + q\n`define B (`A) * r\n`B", "( p + q ) * r"},
      {"`define A long_name_one\n`define B `A`A + `A\n`B", "long_name_onelong_name_one + long_name_one"},
      {"`define E tail of input", ""},
      {"`define E  spaced   out  \n`E;", "spaced out ;"},
  };
  for (const auto& c : cases) {
    Fresh();
    EXPECT_EQ(TokensOf(c.text), c.tokens) << c.text;
    EXPECT_TRUE(client.errors.empty()) << c.text;
  }
}

TEST_F(DirectiveTest, ConditionalLeftOpenIsReportedAndDoesNotReachTheNextFile) {
  Source("a\n`ifdef NOPE\nb\n");
  EXPECT_EQ(Tokens(), "a");
  ASSERT_EQ(client.errors.size(), 1u);
  EXPECT_EQ(client.errors[0].text, "Missing `endif: `ifdef of line 2 in 't.v' is still open at the end of the file");
  client.errors.clear();
  // The next file's directives work as if the first had been complete.
  Source("`define K 1\n`ifdef K k `endif\n", "u.v");
  EXPECT_EQ(Tokens(), "k");
  EXPECT_TRUE(client.errors.empty());
}

TEST_F(DirectiveTest, UselibAddsFilesDirectoriesAndExtensions) {
  Source("`uselib file=lib/a.v dir = \"my libs\" libext=.v\nx");
  EXPECT_EQ(Tokens(), "x");
  EXPECT_EQ(client.fFiles, std::vector<std::string>{"lib/a.v"});
  EXPECT_EQ(client.fLibraryDirs, std::vector<std::string>{"my libs"});
  EXPECT_EQ(client.fLibraryExts, std::vector<std::string>{".v"});
  EXPECT_TRUE(client.errors.empty());
}

TEST_F(DirectiveTest, IgnoredDirectivesDropTheirLine) {
  EXPECT_EQ(TokensOf("`default_nettype none\n`timescale 1ns/1ps\n`celldefine x\ny"), "y");
  EXPECT_TRUE(client.errors.empty());
}

}  // namespace

namespace {

// The source editor's colouring pass: every branch is lexed, nothing is
// defined, opened or reported, and the editor's text stays as it was.
struct Recorder : IHighlighter {
  int start = 0;
  std::vector<std::pair<int, int>> comments, directives;
  int GetHighlightStart() override { return start; }
  void SetHighlightStart(int offset) override { start = offset; }
  void HighlightComment(int end) override {
    comments.push_back({start, end});
    start = end;
  }
  void HighlightCompilerDirective(int end) override {
    directives.push_back({start + 1, end + 1});
    start = end + 1;
  }
};

TEST_F(DirectiveTest, ColouringPassLexesEveryBranchQuietly) {
  const std::string text =
      "`define W 8 // width\n`ifdef W\nwire a; /* one */\n`else\nwire b = 4'b2;\n`endif\n`include \"nope.vh\"\nwire c;";
  std::string editor = text;
  Recorder rec;
  SetHighlighter(&rec);
  init_lex_1();
  gFin.fStream = fopenbuf(editor.data(), long(editor.size()));
  reinit_lex();
  gSyntaxColoring = 1;
  std::vector<std::string> words;
  YYSTYPE v;
  for (int t; (t = yylex(&v)) != EOF_ && t != 0;)
    if (t == IDENTIFIER || t == NETTYPE) words.push_back(gTokenBuffer);
  gSyntaxColoring = 0;
  SetHighlighter(nullptr);

  EXPECT_EQ(editor, text);
  EXPECT_EQ(words, (std::vector<std::string>{"wire", "a", "wire", "b", "wire", "c"}));
  EXPECT_TRUE(client.errors.empty());
  EXPECT_EQ(lookup_macro("W"), nullptr);
  ASSERT_EQ(rec.comments.size(), 1u);  // the define's comment is part of its line
  EXPECT_EQ(text.substr(size_t(rec.comments[0].first), 2), "/*");
  ASSERT_GE(rec.directives.size(), 4u);
  for (const auto& d : rec.directives) EXPECT_EQ(text[size_t(d.first)], '`') << d.first;
}

}  // namespace
