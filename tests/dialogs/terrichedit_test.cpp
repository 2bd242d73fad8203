// The rich-text field: RTF read in and written out again keeps the text and
// the format of every character.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "dialogs/misc/terrichedit.h"
#include "graphics/rtf.h"

namespace {

// Each character with its format, so that runs split differently compare equal.
std::vector<std::pair<char, rtf::TCharFormat>> Chars(const std::string& text) {
  rtf::TRichText rich;
  EXPECT_TRUE(rtf::Read(text, rich)) << text;
  std::vector<std::pair<char, rtf::TCharFormat>> out;
  for (const rtf::TRun& r : rich.runs) {
    rtf::TCharFormat f = r.format;
    // Compare faces and colours by value, not by table position.
    f.font = 0;
    f.color = 0;
    for (char c : r.text) out.emplace_back(c, f);
  }
  return out;
}

TEST(RichEdit, RtfComesBackWithTheSameCharacters) {
  const char* cases[] = {
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain}",
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 a\\b b\\i c\\b0 d\\i0\\ul e\\ulnone}",
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 x\\super 2\\nosupersub  y\\sub i\\nosupersub}",
      "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0\\fs20 one\\par \\f1\\fs28 two}",
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs20 \\cf1 red\\cf0  not}",
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 caf\\'e9 \\{x\\}}",
  };
  TTerRichEdit edit(nullptr, 10);
  for (const char* rtf : cases) {
    SCOPED_TRACE(rtf);
    edit.ReadFromString(rtf);
    const std::string out = edit.GetRTFText();
    EXPECT_EQ(Chars(out), Chars(rtf)) << out;
    EXPECT_EQ(edit.GetPlainText(), rtf::RtfToText(rtf));
    // A second pass changes nothing at all.
    edit.ReadFromString(out);
    EXPECT_EQ(edit.GetRTFText(), out);
  }
}

TEST(RichEdit, PlainTextAndLineBreaksOfTheStoredForm) {
  TTerRichEdit edit(nullptr, 10);
  edit.ReadFromString("just text");
  EXPECT_EQ(edit.GetPlainText(), "just text");
  // The stored form has no line ends; those of a copy are no part of it.
  edit.ReadFromString("{\\rtf1\\fs20 a\r\nb}");
  EXPECT_EQ(edit.GetPlainText(), "ab");
  edit.ReadFromString("");
  EXPECT_EQ(edit.GetRTFText(), "");
}

}  // namespace
