// The RTF reader and writer shared by labels, editors and files.
#include "graphics/rtf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "graphics/rtfparser.h"
#include "support/testutil.h"

namespace {

using rtf::TCharFormat;
using rtf::TRichText;

// Each text must survive the way to RTF and back byte for byte, including line ends, blanks at
// either end and characters that need a surrogate pair. The byte check casts to unsigned char
// because with a signed char each byte from 0x80 up would be negative and pass.
TEST(RtfText, PlainTextRoundTrips) {
  const char* texts[] = {
      "",
      "plain",
      "braces {x} and \\backslash\\",
      "two\nparagraphs\n\nwith an empty one",
      "tab\there",
      "t_pd = 3.5 ns; 10% \"quoted\"",
      "\xC2\xB5s \xE2\x82\xAC \xF0\x9D\x84\x9E",  // µs € and a character beyond 16 bits
      " leading and trailing blanks ",
  };
  for (const char* t : texts) {
    std::string r = rtf::TextToRtf(t);
    EXPECT_TRUE(rtf::IsRtf(r)) << r;
    EXPECT_EQ(rtf::RtfToText(r), t) << r;
    // What is written is 7-bit text.
    for (char c : r) EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << r;
  }
}

TEST(RtfText, WrittenFormAndFont) {
  LOGFONT lf;
  // RTF counts sizes in half points: 16 pixels at 96 per inch are 12 points, written as \fs24.
  lf.lfHeight = -16;
  SetFaceName(lf, "Times New Roman");
  EXPECT_EQ(rtf::TextToRtf("a{b}\nc", &lf),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}}"
            "\\pard\\plain\\f0\\fs24 a\\{b\\}\\par c}");
  // Without a font the writer falls back to Arial at ten points, and it writes the size even when
  // no text follows.
  EXPECT_EQ(rtf::TextToRtf(""),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
            "\\pard\\plain\\f0\\fs20}");
}

// A plain text is written as the writer writes a rich text of its one font
// and one run, whatever the font and the characters.
TEST(RtfText, PlainTextIsWrittenAsItsRichText) {
  // Builds the expected bytes the long way, through the rich text model and rtf::Write. TextToRtf
  // has to follow any change in the writer's output, or this comparison fails.
  auto asRichText = [](std::string_view plain, const LOGFONT* font) {
    TRichText t;
    TCharFormat f;
    std::string face = "Arial";
    f.size = 20;
    if (font) {
      // The face field may be filled to its end without a terminating null, so the length is
      // bounded by the field size. An empty face keeps Arial.
      std::size_t n = strnlen(font->lfFaceName, LF_FACESIZE);
      if (n) face.assign(font->lfFaceName, n);
      // 144 half points per inch over 96 pixels per inch, so a height of 12 gives size 18, and the
      // sign is dropped. For 2147483647 the result does not fit in 32 bits; the Win32 MulDiv
      // answers -1 then, which makes the size 1.
      if (font->lfHeight != 0) f.size = std::abs(MulDiv(font->lfHeight, 144, 96));
      f.bold = font->lfWeight >= FW_BOLD;
      f.italic = font->lfItalic != 0;
      f.underline = font->lfUnderline != 0;
    }
    t.fonts.push_back(face);
    std::string text;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      // A pair of CR and LF is one line end and a lone CR is one too: "a\r\nb\rc\n" becomes
      // "a\nb\nc\n".
      if (plain[i] == '\r') {
        text.push_back('\n');
        if (i + 1 < plain.size() && plain[i + 1] == '\n') ++i;
      } else {
        text.push_back(plain[i]);
      }
    }
    // A model without runs has no format from which a size could be written, so the size is put in
    // by hand just before the closing brace, the last character of the output.
    if (text.empty()) {
      std::string out = rtf::Write(t);
      out.insert(out.size() - 1, "\\fs" + std::to_string(f.size));
      return out;
    }
    t.Append(f, text);
    return rtf::Write(t);
  };
  struct TFontCase {
    const char* face;
    int height, weight;
    bool italic, underline;
  };
  const TFontCase fonts[] = {
      {"Arial", 0, FW_NORMAL, false, false},
      {"Times New Roman", -16, FW_BOLD, true, true},
      {"", 12, FW_NORMAL, false, true},
      {"Brace{d}\\ face \xC3\xA9", -1, FW_BOLD, false, false},
      {"A face name that is far too long for the field", 2147483647, FW_NORMAL, true, false},
  };
  // The texts cover the empty string, each kind of line end, control characters, a trailing
  // backslash, and a lone byte 0xB5 after valid UTF-8.
  const char* texts[] = {"", "plain", "a{b}\nc", "\r", "a\r\nb\rc\n", "tab\there \x01\x7F", "\xE2\x82\xAC \xB5",
                         " lead\\", "\r\n\r\n"};
  for (const char* text : texts) {
    EXPECT_EQ(rtf::TextToRtf(text), asRichText(text, nullptr)) << text;
    for (const TFontCase& c : fonts) {
      LOGFONT lf;
      lf.lfHeight = c.height;
      lf.lfWeight = c.weight;
      lf.lfItalic = c.italic;
      lf.lfUnderline = c.underline;
      SetFaceName(lf, c.face);
      EXPECT_EQ(rtf::TextToRtf(text, &lf), asRichText(text, &lf)) << text << " in " << c.face;
    }
  }
}

TEST(RtfText, LineEndsOfAnyKindBecomeParagraphs) {
  // The CR LF pair must count once; counted twice it would put an empty paragraph between a and b.
  EXPECT_EQ(rtf::RtfToText(rtf::TextToRtf("a\r\nb\rc\nd")), "a\nb\nc\nd");
}

// Neither 0xB5 nor 0x80 can start a UTF-8 sequence, so each is taken as a Windows-1252 character,
// the micro sign and the euro sign. Reading gives UTF-8, so the bytes that come back differ from
// those that went in.
TEST(RtfText, BytesThatAreNotUtf8AreWindows1252) {
  std::string r = rtf::TextToRtf("\xB5s \x80");
  EXPECT_NE(r.find("\\'b5s \\'80"), std::string::npos) << r;
  EXPECT_EQ(rtf::RtfToText(r), "\xC2\xB5s \xE2\x82\xAC");
}

TEST(RtfText, NotRtfComesBackUnchanged) {
  // RtfToText hands foreign text through as it is, while Read below refuses it with an error.
  EXPECT_EQ(rtf::RtfToText("just text {"), "just text {");
  TRichText t;
  std::string error;
  EXPECT_FALSE(rtf::Read("just text", t, &error));
  EXPECT_NE(error.find("not RTF"), std::string::npos);
}

// Flattens the runs into one string, so that one comparison covers text, formats and run
// boundaries and a failure prints readably. A bold run in font 0 at size 20 reads "[b f0 c0
// s20]bold".
std::string Describe(const TRichText& t) {
  std::string s;
  for (const auto& r : t.runs) {
    const TCharFormat& f = r.format;
    s += "[";
    if (f.bold) s += "b";
    if (f.italic) s += "i";
    if (f.underline) s += "u";
    // Only the sign of script counts: above zero is raised, below zero lowered.
    if (f.script > 0) s += "^";
    if (f.script < 0) s += "_";
    s += " f" + std::to_string(f.font) + " c" + std::to_string(f.color) + " s" +
         std::to_string(f.size) + "]" + r.text;
  }
  return s;
}

const char* kEditorRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 plain "
    "\\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  x\\super 2\\nosupersub  y\\sub i\\nosupersub "
    "\\cf1 red\\cf0  \\f1 times\\f0\\par\r\nnext \\'e9\\u8364?\\par\r\n}\r\n";

TEST(RtfRead, RunsOfOneFormat) {
  TRichText t;
  std::string error;
  ASSERT_TRUE(rtf::Read(kEditorRtf, t, &error)) << error;
  ASSERT_EQ(t.fonts, (std::vector<std::string>{"Arial", "Times New Roman"}));
  // The empty entry before the first semicolon of the colour table counts as colour 0, so red is
  // number 1.
  ASSERT_EQ(t.colors.size(), 2u);
  EXPECT_EQ(t.colors[1], RGB(255, 0, 0));
  // One blank after a control word belongs to the word and a second one is text. Hence the run of
  // a single blank after "bold", and no blank between the lowered i and "red".
  EXPECT_EQ(Describe(t),
            "[ f0 c0 s20]plain [b f0 c0 s20]bold[ f0 c0 s20] [i f0 c0 s20]italic[ f0 c0 s20] "
            "[u f0 c0 s20]under[ f0 c0 s20] x[^ f0 c0 s20]2[ f0 c0 s20] y[_ f0 c0 s20]i"
            "[ f0 c1 s20]red[ f0 c0 s20] [ f1 c0 s20]times"
            "[ f0 c0 s20]\nnext \xC3\xA9\xE2\x82\xAC\n");
  // The plain text drops the last paragraph end, which the runs above still hold.
  EXPECT_EQ(rtf::RtfToText(kEditorRtf), "plain bold italic under x2 yired times\nnext \xC3\xA9\xE2\x82\xAC");
}

TEST(RtfRead, WriteThenReadKeepsTheRuns) {
  TRichText t;
  ASSERT_TRUE(rtf::Read(kEditorRtf, t));
  // The written text need not match the source, which carries a generator group and other extras.
  // The models are compared instead.
  std::string again = rtf::Write(t);
  TRichText u;
  std::string error;
  ASSERT_TRUE(rtf::Read(again, u, &error)) << error << "\n" << again;
  EXPECT_EQ(Describe(u), Describe(t));
  EXPECT_EQ(u.fonts, t.fonts);
  EXPECT_EQ(u.colors, t.colors);
  // And writing that again gives the same bytes.
  EXPECT_EQ(rtf::Write(u), again);
}

TEST(RtfRead, ModelBuiltRunsRoundTrip) {
  TRichText t;
  TCharFormat f;
  f.size = 20;
  t.fonts.push_back("Arial");
  t.Append(f, "t");
  TCharFormat sub = f;
  sub.script = -1;
  t.Append(sub, "pd");
  TCharFormat red = f;
  // A run's format stores table indexes, not the colour or face itself, so both are looked up
  // before the run is appended.
  red.color = t.ColorIndex(RGB(200, 0, 30));
  red.bold = true;
  red.font = t.FontIndex("Courier New");
  t.Append(red, " = {5 ns}");
  t.Append(red, "\n");  // joins the run before
  ASSERT_EQ(t.runs.size(), 3u);
  TRichText u;
  ASSERT_TRUE(rtf::Read(rtf::Write(t), u));
  EXPECT_EQ(Describe(u), Describe(t));
  EXPECT_EQ(u.colors, t.colors);
}

TEST(RtfRead, GroupsThatDoNotBalance) {
  TRichText t;
  std::string error;
  EXPECT_FALSE(rtf::Read("{\\rtf1 abc}}", t, &error));
  EXPECT_NE(error.find("closes more groups"), std::string::npos);
  // A failed read still leaves the text it got through in the model.
  EXPECT_EQ(t.PlainText(), "abc");
  EXPECT_FALSE(rtf::Read("{\\rtf1 abc{\\b def", t, &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
  // The same model is passed in again and holds only the new text, so Read starts from an empty
  // one.
  EXPECT_EQ(t.PlainText(), "abcdef");
  // Extra closing braces inside never leave the reader without a state.
  EXPECT_EQ(rtf::RtfToText("{\\rtf1 a}}}}b"), "a");
}

TEST(RtfRead, MoreFontsThanNine) {
  std::string src = "{\\rtf1{\\fonttbl";
  // The font numbers go up in steps of three, 0 to 39, so they differ from the positions in the
  // table. The run with \f39 must land on entry 13, and \f4 names no font at all.
  for (int i = 0; i < 14; ++i) src += "{\\f" + std::to_string(i * 3) + " Face" + std::to_string(i) + ";}";
  src += "}\\f39 x\\f4 y}";
  TRichText t;
  ASSERT_TRUE(rtf::Read(src, t));
  ASSERT_EQ(t.fonts.size(), 14u);
  ASSERT_EQ(t.runs.size(), 2u);
  EXPECT_EQ(t.fonts[static_cast<std::size_t>(t.runs[0].format.font)], "Face13");
  // An unknown font number falls back to the default font.
  EXPECT_EQ(t.fonts[static_cast<std::size_t>(t.runs[1].format.font)], "Face0");
}

TEST(RtfRead, SkippedDestinationsAndSpecials) {
  struct {
    const char* rtf;
    const char* text;
  } cases[] = {
      {"{\\rtf1{\\*\\generator Msftedit;}{\\info{\\title T}{\\author A}}x}", "x"},
      {"{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\*\\unknown junk}y}", "y"},
      {"{\\rtf1\\uc0\\u8364 x}", "\xE2\x82\xAC" "x"},
      {"{\\rtf1\\uc2\\u8364\\'80\\'80x}", "\xE2\x82\xAC" "x"},
      {"{\\rtf1\\u-10188?\\u-8930?}", "\xF0\x9D\x84\x9E"},
      {"{\\rtf1 a\\~b\\-c\\_d\\tab e\\line f}", "a\xC2\xA0" "bc-d\te\nf"},
      {"{\\rtf1 \\lquote q\\rquote  \\emdash}", "\xE2\x80\x98q\xE2\x80\x99 \xE2\x80\x94"},
      {"{\\rtf1\\li-360\\fi360 indented}", "indented"},
      // The characters a \\uN leaves out are characters of the text after
      // it, of any length, and the skip ends with the group.
      {"{\\rtf1\\uc2\\u8364 \xC3\xA9\xE2\x82\xACzz}", "\xE2\x82\xAC" "zz"},
      {"{\\rtf1\\uc3\\u8364 a{b}c}", "\xE2\x82\xAC" "c"},
      {"{\\rtf1\\u8364 \x80x\\par y\\ulnone\\red9 z}", "\xE2\x82\xAC" "x\nyz"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtf::RtfToText(c.rtf), c.text) << c.rtf;
}

// The label parser reads what the writer writes: the same runs, formats and
// characters.
TEST(RtfRead, LabelParserReadsTheWriter) {
  TRichText t;
  TCharFormat f;
  f.size = 20;
  t.fonts.push_back("Arial");
  t.Append(f, "a{\\}");
  TCharFormat b = f;
  b.bold = true;
  b.underline = true;
  t.Append(b, "\xE2\x82\xAC");
  TCharFormat up = f;
  up.script = 1;
  t.Append(up, "2");
  t.Append(f, "z");
  TRTFParser p(rtf::Write(t).c_str());
  std::string seen;
  while (p.GetChunk() != RTF_END) {
    // Control words and braces only change the parser's state; the state is read when a text chunk
    // arrives.
    if (p.TokenType() != RTF_TEXT) continue;
    seen += p.TokenText() + "/" + std::to_string(p.State().Styles) + ";";
  }
  // The number after each run is its style flags: 5 is bold (1) with underline (4), and 32 is
  // raised.
  EXPECT_EQ(seen, "a{\\}/0;\xE2\x82\xAC/5;2/32;z/0;");
}

TEST(RtfRead, Fixture) {
  std::string src = kvtest::ReadFile(kvtest::DataFile("graphics/label.rtf"));
  ASSERT_FALSE(src.empty());
  TRichText t;
  std::string error;
  ASSERT_TRUE(rtf::Read(src, t, &error)) << error;
  EXPECT_EQ(t.PlainText(), "tSU = 2.5 ns (min)\n");
  // Both start as false, so the test also fails if "SU" or "2.5" is not a run of its own.
  bool sawSub = false, sawBold = false;
  for (const auto& r : t.runs) {
    if (r.text == "SU") sawSub = r.format.script < 0;
    if (r.text == "2.5") sawBold = r.format.bold;
  }
  EXPECT_TRUE(sawSub);
  EXPECT_TRUE(sawBold);
}

}  // namespace
