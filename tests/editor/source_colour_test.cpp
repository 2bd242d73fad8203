// Syntax colouring of real Verilog, VHDL and log texts, and the VHDL
// scanner's token table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/colour.h"
#include "editor/vhdlscan.h"
#include "platform/qt/richedit.h"
#include "support/testutil.h"

namespace {

const char* Name(COLORREF c) {
  switch (c) {
    case kRegularColor: return "black";
    case kBlueColor: return "blue";
    case kDarkGreenColor: return "green";
    case kRedColor: return "red";
    case kDarkRedColor: return "darkred";
    case kOrangeColor: return "orange";
    default: return "other";
  }
}

struct TSpan {
  const char* text;  // a piece of the text (its first occurrence after `after`)
  const char* colour;
  const char* after = "";
};

// Every character of each piece has the colour; the text is given whole.
void ExpectSpans(TTerControl& c, const std::vector<TSpan>& spans) {
  const std::string text = c.GetTerBuffer();
  for (const TSpan& s : spans) {
    const size_t from = text.find(s.after);
    ASSERT_NE(from, std::string::npos) << s.after;
    const size_t at = text.find(s.text, from);
    ASSERT_NE(at, std::string::npos) << s.text;
    for (size_t i = 0; i < std::string(s.text).size(); ++i)
      EXPECT_STREQ(Name(c.ColorAt(long(at + i))), s.colour)
          << "'" << s.text << "' char " << i << " ('" << text[at + i] << "') after '" << s.after << "'";
  }
}

std::string Load(TTerControl& c, const std::string& fixture) {
  const std::string path = kvtest::DataFile("editor/" + fixture);
  EXPECT_TRUE(c.ReadTerFile(path));
  return path;
}

TEST(SourceColour, VerilogFileColoursTokensByKind) {
  TTerControl c;
  GetColorHighlighter()->HighlightSyntax(&c, Load(c, "counter.v"));
  ExpectSpans(c, {
                     {"module", "blue"},
                     {"endmodule", "blue"},
                     {"counter", "black", "module"},
                     {"input", "blue"},
                     {"reg", "blue"},
                     {"always", "blue"},
                     {"posedge", "blue"},
                     {"if", "blue", "always"},
                     {"else", "blue"},
                     {"begin", "blue"},
                     {"end", "blue", "$finish"},
                     {"$display", "blue"},
                     {"$finish", "blue"},
                     {"\"counter %d\"", "red"},
                     {"(", "black", "$display"},
                     {", count);\n    #10", "black", "%d\""},
                     {"// A 4-bit counter with a synchronous reset.\n", "green"},
                     {"/* counts up on\n     every rising edge */", "green"},
                     // The engine reports a directive from its backquote to
                     // the end of its name.
                     {"`timescale", "darkred"},
                     {"1ns / 1ps", "black"},
                     {"4'b0", "black"},
                     {"count <= count + 1", "black"},
                 });
}

TEST(SourceColour, VerilogEdgeTokens) {
  struct TCase {
    const char* text;
    std::vector<TSpan> spans;
  };
  const TCase cases[] = {
      {"module m; endmodule", {{"module", "blue"}, {" m; ", "black"}, {"endmodule", "blue"}}},
      // A timing check keeps its '$' black; a system task is blue with it.
      {"specify $setup(a, b, 1); $width(a, 2); endspecify",
       {{"setup", "blue"}, {"$", "black"}, {"$width", "black"}, {"specify", "blue"}}},
      {"specparam t = 1; wire small;", {{"specparam", "black"}, {"wire", "blue"}, {"small", "black"}}},
      {"initial $display(\"a\\\"b\");", {{"\"a\\\"b\"", "red"}, {"$display", "blue"}, {");", "black", "b\""}}},
      {"`define W 8\nwire w;", {{"`define W 8", "darkred"}, {"wire", "blue"}}},
      {"#10 $finish;", {{"$finish", "blue"}, {"#10 ", "black"}}},
      {"x = (\"s\");", {{"(", "black"}, {"\"s\"", "red"}, {");", "black", "s\""}}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.text);
    TTerControl c;
    c.SetTerBuffer(k.text);
    GetColorHighlighter()->HighlightSyntax(&c, "/tmp/x.v");
    ExpectSpans(c, k.spans);
  }
}

TEST(SourceColour, KindFollowsTheFileName) {
  const char* text = "entity e is end; -- error: module\n";
  struct TCase {
    const char* path;
    const char* entity;  // colour of "entity"
    const char* error;   // colour of "error:"
  };
  const TCase cases[] = {
      {"/w/a.VHD", "blue", "green"},     // VHDL whatever the case
      {"/w/a.vhdl", "blue", "green"},
      {"/w/a.log", "black", "red"},      // words only
      {"/w/a", "black", "black"},        // no extension: Verilog
      {"/w.d/a", "black", "black"},      // a dot in a folder is no extension
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.path);
    TTerControl c;
    c.SetTerBuffer(text);
    GetColorHighlighter()->HighlightSyntax(&c, k.path);
    ExpectSpans(c, {{"entity", k.entity}, {"error:", k.error}});
  }
  EXPECT_EQ(GetColorHighlighter()->Window, nullptr);
}

TEST(SourceColour, LogLinesColourTheirFirstWordOnly) {
  TTerControl c;
  c.SetTerBuffer("Error: x before warning: y\nNote: one Note: two\nfailure: f\nplain\nWARNING: upper");
  GetColorHighlighter()->HighlightLogFile(&c);
  ExpectSpans(c, {{"Error:", "black"},
                  {"warning:", "orange"},
                  {"Note:", "blue"},
                  {"Note: two", "black", "one"},
                  {"failure:", "red"},
                  {"plain", "black"},
                  {"WARNING:", "orange"}});
}

TEST(SourceColour, VhdlFileColoursReservedWordsLiteralsAndComments) {
  TTerControl c;
  GetColorHighlighter()->HighlightSyntax(&c, Load(c, "alu.vhd"));
  ExpectSpans(c, {{"-- A small ALU: add and logic operations.\n", "green"},
                  {"library", "blue"},
                  {"entity", "blue"},
                  {"downto", "blue"},
                  {"std_logic_vector", "black"},
                  {"X\"0F\"", "darkred"},
                  {"B\"1010_0101\"", "darkred"},
                  {"'1'", "red"},
                  {"\"alu \"\"done\"\"\"", "red"},
                  {"severity", "blue"},
                  {"note", "black", "severity"},
                  {"7", "darkred"},
                  {"rtl", "black"}});
}

// The scanner's tokens of a text: class and text of each coloured one.
std::vector<std::pair<int, std::string>> Scan(const std::string& text) {
  my_yyinput(nullptr, 0, text.c_str());
  my_yyvhdlrestart();
  std::vector<std::pair<int, std::string>> out;
  for (int cls; (cls = yyvhdllex()) != 0;) out.push_back({cls, text.substr(size_t(yyvhdlstart), size_t(yyvhdlend - yyvhdlstart))});
  return out;
}

using TTokens = std::vector<std::pair<int, std::string>>;

TEST(SourceColour, VhdlScannerTokenTable) {
  struct TCase {
    const char* text;
    TTokens tokens;
  };
  const TCase cases[] = {
      {"ENTITY Entity entity entity1 entity_x", {{1, "ENTITY"}, {1, "Entity"}, {1, "entity"}}},
      {"x\"FF\" B\"0101\" O\"17\" x\"G\"", {{8, "x\"FF\""}, {8, "B\"0101\""}, {8, "O\"17\""}, {2, "\"G\""}}},
      {"1_000 16#F_F#E2 1.5E-10 2#101#", {{8, "1_000"}, {8, "16#F_F#E2"}, {8, "1.5E-10"}, {8, "2#101#"}}},
      {"1. 1e", {{8, "1"}, {8, "1"}}},
      {"'a' ''' ' '", {{2, "'a'"}, {2, "'''"}, {2, "' '"}}},
      {"s'high s'h'", {{2, "'h'"}}},
      {"\"a\"\"b\" \"open\nx", {{2, "\"a\"\"b\""}, {2, "\"open\n"}}},
      {"a__b -- c", {{4, "-- c"}}},
      {"\\ext id\\ is", {{1, "is"}}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(Scan(k.text), k.tokens);
  }
}

TEST(SourceColour, VhdlPositionsTileTheText) {
  const std::string text = "a__b := x\"1\"; -- end";
  my_yyinput(nullptr, 0, text.c_str());
  my_yyvhdlrestart();
  int last = 0;
  while (yyvhdllex() != 0) {
    EXPECT_GE(yyvhdlstart, last);
    last = yyvhdlend;
  }
  // A comment at the very end counts the end of the text as one character.
  EXPECT_EQ(last, int(text.size()) + 1);
  // A second text after the first starts from position 0.
  EXPECT_EQ(Scan("begin"), (TTokens{{1, "begin"}}));
}

}  // namespace
