/*
 * Checks TQString, which works directly on a caller's character buffer: splitting ends each word
 * with a terminator written into that buffer, and trimming or cutting moves the view or shortens
 * the text in place. Each test therefore wraps its text in a Buffer that must outlive the views
 * and words pointing into it. WordSplit and WordSplitNoSkip hand back the shared table StrArray
 * unless the caller passes a TWordTable, so words from one split have to be read before the next.
 * The last tests cover the shared empty text BLANK, lookups, comparisons and copying into an
 * owning TMyString.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/mystring.h"
#include "core/qstring.h"

namespace {

using V = std::vector<std::string>;

// Copies the words into strings, so a later split that reuses the table cannot change what is
// compared. The table must hold at least n entries.
V Views(TQString* words, int n) {
  V v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<const char*>(words[i]));
  return v;
}

// A writable buffer holding the text, as the readers' line buffers are.
struct Buffer {
  // The added terminator makes data() a C string. raw() drops just that last byte, so terminators
  // written inside the text stay visible to the comparisons.
  explicit Buffer(const std::string& text) : bytes(text.begin(), text.end()) { bytes.push_back('\0'); }
  char* data() { return bytes.data(); }
  std::string raw() const { return std::string(bytes.begin(), bytes.end() - 1); }
  std::vector<char> bytes;
};

TEST(QString, SplitsWriteTerminatorsIntoTheBuffer) {
  Buffer b("a b");
  TQString view(b.data());
  TQString* words = nullptr;
  EXPECT_EQ(view.WordSplit(&words, ' '), 2);
  EXPECT_EQ(Views(words, 2), (V{"a", "b"}));
  // The explicit length 3 is needed: built from the literal alone, the string would end at the
  // embedded terminator and hold just "a".
  EXPECT_EQ(b.raw(), std::string("a\0b", 3));
  EXPECT_EQ(words, StrArray.Words());

  Buffer t("x\ty,,z");
  TQString tv(t.data());
  // The empty word between the two commas is skipped, which leaves 2 words instead of 3.
  EXPECT_EQ(tv.WordSplit(&words, ','), 2);
  EXPECT_EQ(Views(words, 2), (V{"x y", "z"}));
  EXPECT_EQ(t.bytes[1], ' ');  // the tab became a blank in the buffer
}

TEST(QString, SplitTable) {
  struct Case { const char* text; char delimiter; bool skip; V expected; } cases[] = {
      {"  a  b ", ' ', true, {"a", "b"}},
      {"a\t\tb\t", '\t', true, {"a", "b"}},
      {"", ' ', true, {}},
      {"name\t", '\t', false, {"name", ""}},
      {"a", '\t', false, {"a"}},
      {"\ta\t\tb", '\t', false, {"", "a", "", "b"}},
      {"a b\tc", ' ', false, {"a", "b\tc"}},  // no tab conversion
      {"", '\t', false, {}},
      {" \t a\t\tb  c\t", ' ', true, {"a", "b", "c"}},  // tabs split as blanks
      {"   ", ' ', true, {}},
      {"word", ' ', true, {"word"}},
      {",a,,b\tc,", ',', true, {"a", "b c"}},
      {"a b\tc", '\0', true, {"a b c"}},
  };
  for (const Case& c : cases) {
    Buffer b(c.text);
    TQString view(b.data());
    TQString* words = nullptr;
    int n = c.skip ? view.WordSplit(&words, c.delimiter) : view.WordSplitNoSkip(&words, c.delimiter);
    EXPECT_EQ(words, StrArray.Words());
    EXPECT_EQ(Views(words, n), c.expected) << '"' << c.text << '"';
  }
}

TEST(QString, LongLinesKeepEveryWord) {
  std::string line;
  // Each number is followed by a tab, the last one too. WordSplit ignores the empty end and finds
  // 450 words; WordSplitNoSkip counts it as word 451.
  for (int i = 0; i < 450; ++i) line += std::to_string(i) + "\t";
  for (bool skip : {true, false}) {
    Buffer b(line);
    TQString view(b.data());
    TQString* words = nullptr;
    int n = skip ? view.WordSplit(&words, '\t') : view.WordSplitNoSkip(&words, '\t');
    EXPECT_EQ(n, skip ? 450 : 451);
    EXPECT_STREQ(words[0], "0");
    EXPECT_STREQ(words[449], "449");
    EXPECT_GE(StrArray.Size(), 450);
  }
}

TEST(QString, ASecondSplitReplacesTheSharedTableButNotAnOwnOne) {
  Buffer first("one two"), second("three");
  TQString* words = nullptr;
  TQString(first.data()).WordSplit(&words, ' ');
  TQString(second.data()).WordSplit(&words, ' ');
  EXPECT_STREQ(StrArray[0], "three");

  // A reader with its own table keeps its words across other splits.
  Buffer line("SIGNAL\tA,B\tx");
  TWordTable own;
  TQString view(line.data());
  // Must stop on failure, because own[1] is read next. That field, "A,B", is split again into the
  // shared table, and own keeps its entries for "SIGNAL" and "x".
  ASSERT_EQ(view.WordSplitNoSkip(own, '\t'), 3);
  TQString field(own[1]);
  TQString* parts = nullptr;
  EXPECT_EQ(field.WordSplit(&parts, ','), 2);
  EXPECT_STREQ(parts[1], "B");
  EXPECT_STREQ(own[0], "SIGNAL");
  EXPECT_STREQ(own[2], "x");
}

TEST(QString, InPlaceEdits) {
  Buffer b("abcd");
  TQString v(b.data());
  // The characters are not shifted: the view moves on to 'b' and a terminator replaces 'd', so the
  // buffer reads a, b, c, terminator.
  v.Mid(1, 2);
  EXPECT_STREQ(v, "bc");
  EXPECT_EQ(b.raw(), std::string("abc\0", 4));

  // Mode 0 trims the front, 2 the end and 1 both, while 7 changes nothing. A '\0' as the character
  // to trim stands for blanks.
  struct Case { const char* text; int mode; char c; const char* expected; } trims[] = {
      {" ab ", 1, '\0', "ab"}, {"   ", 1, '\0', ""}, {"xxaxx", 0, 'x', "axx"},
      {"xxaxx", 2, 'x', "xxa"}, {" a ", 7, '\0', " a "},
  };
  for (const Case& c : trims) {
    Buffer t(c.text);
    TQString tv(t.data());
    EXPECT_STREQ(tv.Trim(c.mode, c.c), c.expected) << '"' << c.text << '"';
  }

  Buffer r("abc");
  // Asking for more characters than the text has gives an empty text, not the whole one.
  EXPECT_STREQ(TQString(r.data()).Right(5), "");
  Buffer r2("abc");
  EXPECT_STREQ(TQString(r2.data()).Right(2), "bc");
  Buffer l("abc");
  EXPECT_STREQ(TQString(l.data()).Left(1), "a");

  Buffer e("a\r\nB.c");
  TQString ev(e.data());
  // The edits build on each other in one buffer: "aB.c" after StripCRLF, "aB-c" after Replace,
  // then "AB-C". The next check starts from that result.
  EXPECT_STREQ(ev.StripCRLF().Replace('.', '-').toUpper(), "AB-C");
  EXPECT_STREQ(ev.toLower().StripChar('-'), "abc");

  Buffer c("xxxxxx");
  TQString cv(c.data());
  EXPECT_STREQ(cv.Copy("hello", 3), "hel");

  Buffer o("offset");
  TQString ov(o.data());
  EXPECT_STREQ(TQString(ov, 3), "set");
  EXPECT_STREQ(TQString(ov, 99), "");  // never past the terminator
}

TEST(QString, TheSharedEmptyTextIsNeverWritten) {
  TQString v;
  EXPECT_EQ(static_cast<const char*>(v), BLANK);
  // These calls would write characters or a terminator into an ordinary buffer. On BLANK they must
  // write nothing, since other empty views point at the same byte.
  v.Mid(0, 3).Trim(1, '\0').Copy("abc", 3).StripChar('a');
  TQString* words = nullptr;
  EXPECT_EQ(v.WordSplit(&words, ' '), 0);
  EXPECT_EQ(v.WordSplitNoSkip(&words, ' '), 0);
  EXPECT_EQ(BLANK[0], '\0');
  v = static_cast<const char*>(nullptr);
  EXPECT_EQ(static_cast<const char*>(v), BLANK);
}

TEST(QString, QueriesAndNumbers) {
  Buffer b("  42.5xy");
  TQString v(b.data());
  int i = 0;
  long l = 0;
  EXPECT_EQ(v.Value(i), 42);
  EXPECT_EQ(v.Value(l), 42);
  EXPECT_EQ(v.Value(), 42.5);
  EXPECT_EQ(v.Index("xy"), 6);
  EXPECT_EQ(v.FindCharAfterPos('y', 3), 7);
  // A start position past the end is accepted: the search from 99 still finds the second blank, at
  // 1.
  EXPECT_EQ(v.FindCharBeforePos(' ', 99), 1);
  EXPECT_EQ(v.FindFirstChar('4'), 2);
  EXPECT_EQ(v.FindLastChar('q'), -1);
  EXPECT_EQ(v.Len(), 8u);
}

TEST(QString, ComparesTextsNotAddresses) {
  // Two buffers with equal text at different addresses, so comparing pointers would fail here.
  Buffer b("PROPS!"), c("PROPS!");
  TQString v(b.data()), w(c.data());
  EXPECT_TRUE(v == "PROPS!");
  EXPECT_TRUE("PROPS!" == v);
  EXPECT_TRUE(v == w);
  EXPECT_TRUE(v == TMyString("PROPS!"));
  EXPECT_TRUE(TMyString("PROPS!") == v);
  EXPECT_TRUE(v != "!");
  EXPECT_TRUE(TQString() == static_cast<const char*>(nullptr));
}

TEST(QString, OwningStringFromAView) {
  std::string big(12000, 'v');
  Buffer b(big);
  TQString view(b.data());
  TMyString copy(view);
  EXPECT_EQ(copy.Len(), 12000u);
  TMyString assigned("x");
  assigned = view;
  EXPECT_EQ(assigned.Len(), 12000u);
  // A view on the string's own text changes nothing.
  TMyString own("self");
  own = TQString(const_cast<char*>(static_cast<const char*>(own)));
  EXPECT_STREQ(own, "self");
}

}  // namespace
