// The label tokenizer, its rewrites, and measuring and painting run by run.
#include <gtest/gtest.h>

#include <string>

#include "gfxtest.h"
#include "graphics/dcgd.h"
#include "graphics/rtfparser.h"

namespace {

// The tokens of a text as "type:text" (control words with their number as
// "\w=n"), separated by "|".
std::string Tokens(const char* rtf) {
  TRTFParser p(rtf);
  std::string out;
  static const char kType[] = "EWNTCFH";
  while (p.GetChunk() != RTF_END) {
    if (!out.empty()) out += "|";
    out += kType[p.TokenType()];
    out += ":";
    out += p.Token();
    if (p.TokenType() == RTF_WORDNUM) out += "=" + std::to_string(p.Number());
  }
  return out;
}

TEST(RTFParser, Tokens) {
  struct {
    const char* rtf;
    const char* tokens;
  } cases[] = {
      // A control word's blank or semicolon belongs to it; a second blank
      // starts the text.
      {"\\b abc", "W:\\b|T:abc"},
      {"\\b  abc", "W:\\b|T: abc"},
      {"\\b;abc", "W:\\b|T:abc"},
      {"\\fs20 x", "N:\\fs=20|T:x"},
      // Letters after the digits are lost; every digit counts.
      {"\\f1a2 x", "N:\\f=12|T:x"},
      {"{\\b x}", "C:{|W:\\b|T:x|C:}"},
      // Escaped braces and backslashes stay inside the run.
      {"a\\{b\\}c", "T:a\\{b\\}c"},
      {"a\\\\b", "T:a\\\\b"},
      {"\\'e9t\\'e9", "T:\\'e9t\\'e9"},
      {"\\u8364?x", "T:\\u8364?x"},
      {"x\ty\r\n", "T:x|C:\t|T:y|C:\r|C:\n"},
      {"\\*\\foo", "W:\\*|W:\\foo"},
      // A minus sign before the digits makes the number negative.
      {"\\li-360 x", "N:\\li=-360|T:x"},
      {"\\%x", "C:\\|T:%x"},
      {"{\\fonttbl{\\f0\\fswiss Arial;}}",
       "C:{|W:\\fonttbl|C:{|N:\\f=0|W:\\fswiss|F:Arial;|C:}|C:}"},
      // Parts that are never drawn: colour table, \* groups.
      {"{\\colortbl ;\\red255\\green0\\blue0;}x",
       "C:{|W:\\colortbl|H:;|N:\\red=255|N:\\green=0|N:\\blue=0|C:}|T:x"},
      {"{\\*\\generator Msftedit 5.41;}x", "C:{|W:\\*|W:\\generator|H:Msftedit 5.41;|C:}|T:x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.rtf), c.tokens) << c.rtf;
}

// The state after a text: the style flags in force at the run "x".
int StylesAtX(const char* rtf) {
  TRTFParser p(rtf);
  while (p.GetChunk() != RTF_END)
    if (p.TokenType() == RTF_TEXT && p.Token() == "x") return p.State().Styles;
  return -1;
}

TEST(RTFParser, StyleFlags) {
  struct {
    const char* rtf;
    int styles;
  } cases[] = {
      {"\\b x", RTF_BOLD},
      {"\\b\\b0 x", 0},
      {"\\b00 x", RTF_BOLD},  // only a single 0 clears
      {"\\i\\u x", RTF_ITALIC | RTF_UNDERLINE},
      {"\\u\\u0 x", 0},
      {"\\ul x", RTF_UNDERLINE},
      {"\\ul\\ulnone x", 0},
      {"\\ul\\ul0 x", 0},
      {"\\super x", RTF_UP},
      {"\\up6 x", RTF_UP},
      {"\\super\\up0 x", 0},
      {"\\sub x", RTF_DOWN},
      {"\\super\\nosupersub x", 0},
      {"\\b\\i\\super\\plain x", 0},
      {"{\\b {\\i y}x}", RTF_BOLD},
      {"{\\b {\\i x}}", RTF_BOLD | RTF_ITALIC},
  };
  for (const auto& c : cases) EXPECT_EQ(StylesAtX(c.rtf), c.styles) << c.rtf;
}

TEST(RTFParser, StateAmountsAndFonts) {
  TRTFParser p("{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}{\\f12 Symbol;}}\\fs24\\up7\\f1 a{b}\\f12 c");
  std::vector<std::string> faces;
  while (p.GetChunk() != RTF_END) {
    if (p.TokenType() != RTF_TEXT) continue;
    faces.push_back(p.GetCurrentFontName());
    EXPECT_EQ(p.State().Size, 24);
    EXPECT_EQ(p.State().Raise, 7);
  }
  // A new group starts without a font of its own (entry 0); numbers beyond
  // the old nine-entry table work.
  EXPECT_EQ(faces, (std::vector<std::string>{"Courier New", "Arial", "Symbol"}));
  EXPECT_EQ(p.Fonts().at(12), "Symbol");
}

TEST(RTFParser, NoFontTableMeansArial) {
  TRTFParser p("\\f3 x");
  p.GetChunk();
  p.GetChunk();
  EXPECT_STREQ(p.GetCurrentFontName(), "Arial");
}

TEST(RTFParser, ExtraClosingBracesKeepAState) {
  TRTFParser p("}}}\\b x}{\\i y");
  std::string seen;
  while (p.GetChunk() != RTF_END)
    if (p.TokenType() == RTF_TEXT) seen += p.Token() + std::to_string(p.State().Styles) + ";";
  EXPECT_EQ(seen, "x1;y3;");
}

TEST(RTFParser, LongTextsAreWhole) {
  std::string run(12000, 'a');
  std::string rtf = "{\\b " + run + "}";
  TRTFParser p(rtf.c_str());
  p.GetChunk();
  p.GetChunk();
  EXPECT_EQ(p.GetChunk(), RTF_TEXT);
  EXPECT_EQ(p.Token().size(), 12000u);
  TRTFParser q(rtf.c_str());
  EXPECT_EQ(std::string(q.ChangeFaceName("Arial")), rtf);
}

TEST(RTFParser, DecodedRunText) {
  TRTFParser p("a\\{b\\}\\\\c\\'e9\\u8364?\\u-3\\~z");
  ASSERT_EQ(p.GetChunk(), RTF_TEXT);
  EXPECT_EQ(p.TokenText(), "a{b}\\c\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD\xC2\xA0z");
}

TEST(RTFParser, FullChunkAppendsTheNumber) {
  TRTFParser p("\\fs20 x");
  EXPECT_EQ(p.GetFullChunk(), RTF_WORDNUM);
  EXPECT_EQ(p.Token(), "\\fs20");
}

TEST(RTFParser, ChangeFaceName) {
  TRTFParser p("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times;}}\\f0\\fs20 abc{\\b x}}");
  EXPECT_EQ(std::string(p.ChangeFaceName("Courier New")),
            "{\\rtf1{\\fonttbl{\\f0\\fswiss Courier New;}{\\f1 Courier New;}}\\f0\\fs20 abc{\\b x}}");
}

TEST(RTFParser, ChangeFontSize) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"{\\fs24 a\\super b\\nosupersub c{\\sub d}e}",
       "{\\fs20 a\\up18\\fs13 b\\nosupersub\\fs20 c{\\dn9\\fs13 d}\\fs20 e}"},
      {"\\up6 x\\up0 y", "\\up18\\fs13 x\\up0\\fs20 y"},
      {"\\dn4 x\\dn0 y", "\\dn9\\fs13 x\\dn0\\fs20 y"},
      // Raised text in a nested group stays small after the group closes.
      {"\\super a{\\b b}c", "\\up18\\fs13 a{\\b\\fs13 b}\\fs13 c"},
      {"{\\colortbl;\\red255;}x", "{\\colortbl;\\red255;}\\fs20 x"},
  };
  for (const auto& c : cases) {
    TRTFParser p(c.in);
    EXPECT_EQ(std::string(p.ChangeFontSize(20, 13, 18, 9)), c.out) << c.in;
  }
  TRTFParser neg("a");
  EXPECT_EQ(std::string(neg.ChangeFontSize(-20, -1, -1, -1)), "\\fs0 a");
}

// Layout on the recording DC: em 13 gives ascent 13, descent 3, line 17,
// rise trunc(13 - 11.7) = 1, drop trunc(13 - 5.85) = 7; runs of \fs20 are
// 13-pixel fonts (6 wide per character), of \fs13 9-pixel ones.
class RTFLayout : public ::testing::Test {
 protected:
  RTFLayout() {
    font = CreateFontIndirect(&lf);
    dc.SelectObject(font);
  }
  ~RTFLayout() override { DeleteObject(font); }
  TSize Measure(const char* rtf) {
    TRTFParser p(rtf);
    TSize s;
    p.GetRTFTextExtent(&dc, s);
    return s;
  }
  LOGFONT lf = gfxtest::MakeFont("Arial", -13);
  HFONT font;
  gfxtest::TRecordingDC dc;
};

TEST_F(RTFLayout, Extents) {
  struct {
    const char* rtf;
    int cx, cy;
  } cases[] = {
      {"", 0, 0},
      {"{\\fs20 ab}", 13, 16 + 1 + 1},
      {"{\\fs20 ab\\up18\\fs13 cd}", 13 + 9, 18},
      // Raised text alone measures twice its own height (9 + 2).
      {"{\\up18\\fs13 ab}", 9, 22},
      {"{\\fs20 a\\par b}", 6, 18 + 17},
      // A final paragraph break adds no line, line ends before "}" or not.
      {"{\\fs20 a\\par}", 6, 18},
      {"{\\fs20 a\\par\r\n}", 6, 18},
      {"{\\fs20 abc\\par de\\par f}", 19, 18 + 2 * 17},
      // Text in parts that are never drawn takes no room.
      {"{{\\*\\generator Msftedit;}{\\colortbl ;\\red9;}\\fs20 a}", 6, 18},
  };
  for (const auto& c : cases) {
    TSize s = Measure(c.rtf);
    EXPECT_EQ(s.cx, c.cx) << c.rtf;
    EXPECT_EQ(s.cy, c.cy) << c.rtf;
  }
}

TEST_F(RTFLayout, MeasuresOnlyOnce) {
  TRTFParser p("{\\fs20 ab}");
  TSize s;
  p.GetRTFTextExtent(&dc, s);
  EXPECT_EQ(s.cx, 13);
  p.GetRTFTextExtent(&dc, s);
  EXPECT_EQ(s, TSize(0, 0));
}

TEST_F(RTFLayout, PaintsRunsWhereTheyBelong) {
  TDCGD device(&dc);
  TRTFParser p(
      "{\\fonttbl{\\f0 Courier New;}}\\fs20 a\\b b\\b0\\up18\\fs13 c\\up0\\dn9 d\\dn0\\par\\fs20 e}");
  p.TextOutA(device, &dc, 100, 50);
  auto texts = dc.Texts();
  ASSERT_EQ(texts.size(), 5u);
  auto at = [&](int i) { return texts[static_cast<std::size_t>(i)].pts[0]; };
  EXPECT_EQ(texts[0].text, "a");
  EXPECT_EQ(at(0).x, 100);
  EXPECT_EQ(at(0).y, 51);  // normal text sits rise below the top
  EXPECT_EQ(texts[0].font.lfHeight, -13);
  EXPECT_STREQ(texts[0].font.lfFaceName, "Courier New");
  EXPECT_EQ(texts[1].font.lfWeight, FW_BOLD);
  EXPECT_EQ(at(1).x, 106);
  EXPECT_EQ(at(2).y, 50);  // raised: at the top, in the small size
  EXPECT_EQ(texts[2].font.lfHeight, -9);
  EXPECT_EQ(at(3).y, 50 + 7 + 1);  // lowered: drop and rise below the top
  EXPECT_EQ(at(3).x, 112 + 4);
  EXPECT_EQ(at(4).x, 100);  // after the paragraph break, one line down
  EXPECT_EQ(at(4).y, 51 + 17);
  // The device's font is back after every run.
  EXPECT_EQ(dc.GetCurrentObject(OBJ_FONT), font);
}

TEST_F(RTFLayout, ExtTextOutIsOneLine) {
  TDCGD device(&dc);
  TRTFParser p("\\fs20 a\\par b\\dn9\\fs13 c");
  p.ExtTextOutA(device, &dc, 10, 20, 0, nullptr, -1, nullptr);
  auto texts = dc.Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1].pts[0].x, 16);
  EXPECT_EQ(texts[1].pts[0].y, 20);
  EXPECT_EQ(texts[2].pts[0].y, 20 + 13 - 13 / 4);
}

TEST(RTFSelection, EmptySelectionTogglesAndKeepsText) {
  TRTFParser p("{\\b ab}");
  bool toggle = false;
  EXPECT_EQ(std::string(p.AddEffectToSelection(1, 1, "\\i", toggle)), "{\\b ab}");
  EXPECT_TRUE(toggle);
}

TEST(RTFSelection, EffectInsideOneRun) {
  TRTFParser p("\\fs20 abcdef");
  bool toggle = false;
  std::string out = std::string(p.AddEffectToSelection(2, 4, "\\b", toggle));
  EXPECT_EQ(out, "\\fs20 ab\\plain\\f0\\fs20\\b cd\\nosupersub\\plain\\f0\\fs20 ef");
  // The rewritten text reads back with bold on "cd" only.
  TRTFParser q(out.c_str());
  std::string bold;
  while (q.GetChunk() != RTF_END)
    if (q.TokenType() == RTF_TEXT && (q.State().Styles & RTF_BOLD)) bold += q.TokenText();
  EXPECT_EQ(bold, "cd");
}

TEST(RTFSelection, EffectOverSeveralRuns) {
  TRTFParser p("ab\\i cd\\i0 ef");
  bool toggle = false;
  std::string out = std::string(p.AddEffectToSelection(1, 5, "\\b", toggle));
  TRTFParser q(out.c_str());
  std::string bold;
  while (q.GetChunk() != RTF_END)
    if (q.TokenType() == RTF_TEXT && (q.State().Styles & RTF_BOLD)) bold += q.TokenText();
  EXPECT_EQ(bold, "bcde");
}

TEST(RTFParser, StrCatInteger) {
  std::string s = "\\fs";
  StrCatInteger(s, -42);
  EXPECT_EQ(s, "\\fs-42");
}

}  // namespace
