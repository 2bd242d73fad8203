#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <clocale>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/mystring.h"
#include "core/numformat.h"

namespace {

std::string S(const TMyString& s) { return std::string(static_cast<const char*>(s), s.Len()); }

std::vector<std::string> Words(TMyString* array, int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back(S(array[i]));
  return v;
}

using V = std::vector<std::string>;

// Puts a German locale in effect for one test (numbers with a decimal
// comma), when the system has one.
class GermanLocale {
 public:
  GermanLocale() : old(std::setlocale(LC_ALL, nullptr)) {
    ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~GermanLocale() { std::setlocale(LC_ALL, old.c_str()); }
  bool ok;

 private:
  std::string old;
};

TEST(MyString, EmptyStringsShareBlankAndNullCountsAsEmpty) {
  TMyString a, b(static_cast<const char*>(nullptr));
  EXPECT_EQ(static_cast<const char*>(a), BLANK);
  EXPECT_EQ(static_cast<const char*>(b), BLANK);
  TMyString c("x");
  c = static_cast<const char*>(nullptr);
  EXPECT_EQ(static_cast<const char*>(c), BLANK);
  c += static_cast<const char*>(nullptr);
  EXPECT_EQ(c.Len(), 0u);
  EXPECT_EQ(BLANK[0], '\0');
}

TEST(MyString, NoTextIsCutAtTenThousandCharacters) {
  std::string big(12000, 'q');
  TMyString constructed(big.c_str());
  EXPECT_EQ(constructed.Len(), 12000u);
  TMyString assigned;
  assigned = big.c_str();
  EXPECT_EQ(assigned.Len(), 12000u);
  TMyString copied(assigned);
  EXPECT_EQ(copied.Len(), 12000u);
  TMyString a(std::string(9998, 'a').c_str());
  EXPECT_EQ((a + "bcdef").Len(), 10003u);
  a += "bcdef";
  EXPECT_EQ(a.Len(), 10003u);
  TMyString j = justify(TMyString(big.c_str()), 0, 15000, 0);
  EXPECT_EQ(j.Len(), 15000u);
  // An explicit length still cuts.
  EXPECT_EQ(TMyString(big.c_str(), 0, 10000).Len(), 10000u);
  EXPECT_EQ(TMyString(copied, 11990).Len(), 10u);
}

TEST(MyString, SourcesInsideTheOwnTextSurviveTheEdit) {
  TMyString s("abcdef");
  s = static_cast<const char*>(s) + 2;
  EXPECT_EQ(S(s), "cdef");
  s += s;
  EXPECT_EQ(S(s), "cdefcdef");
  s.Insert(2, s);
  EXPECT_EQ(S(s), "cdcdefcdefefcdef");
  TMyString t("xyz");
  t.AssignN(static_cast<const char*>(t) + 1, 0);
  EXPECT_EQ(S(t), "yz");
  t.AddMid(t, 0, 1);
  EXPECT_EQ(S(t), "yzy");
}

// Every edit of a string made from a fixed text: the string gets the new
// text, and the fixed text (shared by every "Fixed text"_lit of the
// program, in read-only storage) stays as it was.
TEST(MyString, FixedTextsAreCopiedOnTheFirstWrite) {
  const char* fixed = "Fixed text"_lit;
  struct Case { const char* what; void (*edit)(TMyString&); const char* expected; } cases[] = {
      {"assign text", [](TMyString& s) { s = "other"; }, "other"},
      {"assign string", [](TMyString& s) { s = TMyString("longer than the fixed text"); }, "longer than the fixed text"},
      {"assign empty", [](TMyString& s) { s = ""; }, ""},
      {"assign number", [](TMyString& s) { s = 42; }, "42"},
      {"append char", [](TMyString& s) { s += '!'; }, "Fixed text!"},
      {"append text", [](TMyString& s) { s += " and more"; }, "Fixed text and more"},
      {"repeat", [](TMyString& s) { s *= 2; }, "Fixed textFixed text"},
      {"insert", [](TMyString& s) { s.Insert(0, ">"); }, ">Fixed text"},
      {"mid", [](TMyString& s) { s.Mid(6, 2); }, "te"},
      {"right", [](TMyString& s) { s.Right(4); }, "text"},
      {"delete", [](TMyString& s) { s.Delete(0, 6); }, "text"},
      {"trim", [](TMyString& s) { s.Trim(1, 't'); }, "Fixed tex"},
      {"upper", [](TMyString& s) { s.toUpper(); }, "FIXED TEXT"},
      {"lower", [](TMyString& s) { s.toLower(); }, "fixed text"},
      {"replace", [](TMyString& s) { s.Replace('x', '_'); }, "Fi_ed te_t"},
      {"replace by NUL", [](TMyString& s) { s.Replace(' ', '\0'); }, "Fixed"},
      {"strip char", [](TMyString& s) { s.StripChar('e'); }, "Fixd txt"},
      {"strip CR LF", [](TMyString& s) { s.StripCRLF(); }, "Fixed text"},
      {"strip unprintable", [](TMyString& s) { s.StripUnprintable(); }, "Fixed text"},
      {"justify", [](TMyString& s) { s.Justify(2, 12, 0); }, "  Fixed text"},
      {"char reference", [](TMyString& s) { s[0] = 'M'; }, "Mixed text"},
      {"NUL by reference", [](TMyString& s) { s[5] = '\0'; }, "Fixed"},
      {"const char reference", [](TMyString& s) { static_cast<const TMyString&>(s)[1u] = 'o'; }, "Foxed text"},
      {"own part", [](TMyString& s) { s = static_cast<const char*>(s) + 6; }, "text"},
      {"own part counted", [](TMyString& s) { s.Copy(static_cast<const char*>(s) + 1, 4); }, "ixed"},
      {"append itself", [](TMyString& s) { s += s; }, "Fixed textFixed text"},
      {"insert itself", [](TMyString& s) { s.Insert(5, s); }, "FixedFixed text text"},
      {"add own part", [](TMyString& s) { s.AddMid(s, 0, 2); }, "Fixed textFi"},
  };
  for (const Case& c : cases) {
    TMyString s = "Fixed text"_lit;
    ASSERT_EQ(static_cast<const char*>(s), fixed);
    c.edit(s);
    EXPECT_EQ(S(s), c.expected) << c.what;
    EXPECT_EQ(std::strlen(s), s.Len()) << c.what;
    EXPECT_STREQ(fixed, "Fixed text") << c.what;
  }
}

TEST(MyString, FixedTextsAreSharedByCopiesAndMoves) {
  TMyString a = "Shared"_lit;
  const char* fixed = a;
  EXPECT_EQ(a.Len(), 6u);
  TMyString copy(a);
  TMyString assigned("a heap text of some length");
  assigned = a;
  EXPECT_EQ(static_cast<const char*>(copy), fixed);
  EXPECT_EQ(static_cast<const char*>(assigned), fixed);
  copy += "!";  // only the copy changes
  EXPECT_STREQ(copy, "Shared!");
  EXPECT_STREQ(a, "Shared");
  EXPECT_STREQ(assigned, "Shared");
  a = a;
  EXPECT_EQ(static_cast<const char*>(a), fixed);

  TMyString moved(static_cast<TMyString&&>(a));
  EXPECT_EQ(static_cast<const char*>(moved), fixed);
  EXPECT_EQ(static_cast<const char*>(a), BLANK);
  TMyString target("x");
  target = static_cast<TMyString&&>(moved);
  EXPECT_EQ(static_cast<const char*>(target), fixed);

  // Reading copies nothing and compares as any text does.
  EXPECT_TRUE(target == TMyString("Shared"));
  EXPECT_TRUE(target == "Shared");
  EXPECT_FALSE(target == "Share");
  EXPECT_TRUE("Alpha"_lit < target && target < TMyString("Zeta"));
  EXPECT_EQ(target.Index("are"), 2);
  EXPECT_EQ(target.FindLastChar('e'), 4);
  EXPECT_EQ(S(target + "s"), "Shareds");
  EXPECT_EQ(S(mid(target, 1, 3)), "har");
  EXPECT_EQ(static_cast<const char*>(target), fixed);

  // The text ends at its first NUL; an empty one is BLANK.
  TMyString cut = "ab\0cd"_lit;
  EXPECT_EQ(cut.Len(), 2u);
  cut += "x";
  EXPECT_STREQ(cut, "abx");
  EXPECT_EQ(static_cast<const char*>(TMyString(""_lit)), BLANK);
}

TEST(MyString, AppendingInPiecesKeepsEveryByte) {
  TMyString s;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const char* piece = i % 3 == 0 ? "abc" : (i % 3 == 1 ? "0123456789" : "x");
    s += piece;
    expected += piece;
  }
  s += 'Z';
  expected += 'Z';
  EXPECT_EQ(S(s), expected);
  // A NUL written through a character reference ends the text there, and
  // the next append goes behind it.
  s[3] = '\0';
  EXPECT_EQ(s.Len(), 3u);
  s += "!";
  EXPECT_EQ(S(s), "abc!");
}

// Short texts live in slots of two fixed sizes and longer ones on the heap:
// every length across the borders keeps its bytes through assignment,
// growth, copies and shrinking, and a text moved from one kind of room to
// the other reads the same.
TEST(MyString, TextsOfEveryLengthAcrossTheRoomSizesKeepTheirBytes) {
  for (std::size_t n = 0; n <= 130; ++n) {
    std::string expected;
    for (std::size_t i = 0; i < n; ++i) expected += static_cast<char>('a' + i % 26);
    TMyString assigned;
    assigned = expected.c_str();
    EXPECT_EQ(S(assigned), expected) << n;
    TMyString grown;
    for (char c : expected) grown += c;
    EXPECT_EQ(S(grown), expected) << n;
    const TMyString copy(grown);
    EXPECT_EQ(S(copy), expected) << n;
    // Shorter and longer texts into the room the string holds.
    grown = "x";
    EXPECT_EQ(S(grown), "x");
    grown = (expected + expected).c_str();
    EXPECT_EQ(S(grown), expected + expected) << n;
    TMyString cut(copy);
    cut.Left(static_cast<unsigned>(n / 2));
    EXPECT_EQ(S(cut), expected.substr(0, n / 2)) << n;
    EXPECT_EQ(S(copy + cut), expected + expected.substr(0, n / 2)) << n;
  }
}

TEST(MyString, NumbersToText) {
  struct Case { double v; const char* text; } doubles[] = {
      {1.5, "1.5"},          {100.0, "100"},          {-42.0, "-42"},
      {0.1, "0.1"},          {1e10, "1e+10"},         {1e9, "1000000000"},
      {1.23456789012, "1.23456789"}, {123456789012.0, "1.23456789e+11"},
      {1e-5, "1e-05"},       {0.0001, "0.0001"},      {-0.0, "0"},
      {2.0 / 3.0, "0.6666666667"},
  };
  for (const Case& c : doubles) EXPECT_EQ(S(TMyString(c.v)), c.text) << c.v;
  EXPECT_EQ(S(TMyString(-42)), "-42");
  EXPECT_EQ(S(TMyString(LONG_MIN)), std::to_string(LONG_MIN));
  EXPECT_EQ(S(TMyString(ULONG_MAX)), std::to_string(ULONG_MAX));
  TMyString s;
  s = 7;
  EXPECT_EQ(S(s), "7");
  s = 2.25;
  EXPECT_EQ(S(s), "2.25");
  s = 'c';
  EXPECT_EQ(S(s), "c");
  s = '\0';
  EXPECT_EQ(s.Len(), 0u);
}

TEST(MyString, TextToNumbers) {
  struct Case { const char* text; double d; long l; } cases[] = {
      {"1.5", 1.5, 1},          {"  -2.5e3x", -2500.0, -2},  {"abc", 0, 0},
      {"+7", 7, 7},             {"\t\n42abc", 42, 42},       {"", 0, 0},
      {".5", 0.5, 0},           {"1e", 1, 1},                {"--1", 0, 0},
      {"1e400", HUGE_VAL, 1},   {"-1e400", -HUGE_VAL, -1},   {"1e-400", 0, 1},
  };
  for (const Case& c : cases) {
    TMyString s(c.text);
    double d = -1;
    long l = -1;
    EXPECT_EQ(s.Value(d), c.d) << c.text;
    EXPECT_EQ(s.Value(), c.d) << c.text;
    EXPECT_EQ(s.Value(l), c.l) << c.text;
  }
  int i = 0;
  EXPECT_EQ(TMyString("99999999999").Value(i), INT_MAX);
  EXPECT_EQ(TMyString("-99999999999").Value(i), INT_MIN);
  unsigned long u = 0;
  EXPECT_EQ(TMyString("-1").Value(u), ULONG_MAX);  // a signed reading
}

TEST(MyString, NumbersNeverFollowTheLocale) {
  GermanLocale german;
  if (!german.ok) GTEST_SKIP() << "no de_DE.UTF-8 locale on this system";
  EXPECT_EQ(S(TMyString(1.5)), "1.5");
  EXPECT_EQ(TMyString("1.25").Value(), 1.25);
  EXPECT_EQ(TMyString("1,25").Value(), 1.0);
  EXPECT_EQ(kv::GcvtText(-3.75), "-3.75");
}

TEST(MyString, RangeEdits) {
  struct Case { const char* text; char op; unsigned a, b; const char* expected; } cases[] = {
      {"abc", 'R', 5, 0, ""},      {"abc", 'R', 2, 0, "bc"},    {"abc", 'R', 3, 0, "abc"},
      {"abc", 'M', 10, 3, ""},     {"abc", 'M', 1, 100, "bc"},  {"abc", 'L', 2, 0, "ab"},
      {"abc", 'L', 9, 0, "abc"},   {"abc", 'D', 3, 1, "abc"},   {"abc", 'D', 1, 100, "a"},
      {"abc", 'D', 0, 3, ""},      {"abcd", 'D', 1, 2, "ad"},   {"abc", 'D', 1, 0, "abc"},
  };
  for (const Case& c : cases) {
    TMyString s(c.text);
    if (c.op == 'R') s.Right(c.a);
    if (c.op == 'M') s.Mid(c.a, c.b);
    if (c.op == 'L') s.Left(c.a);
    if (c.op == 'D') s.Delete(c.a, c.b);
    EXPECT_EQ(S(s), c.expected) << c.text << ' ' << c.op << c.a << ',' << c.b;
  }
  TMyString abc("abc");
  EXPECT_EQ(S(right(abc, 2)), "bc");
  EXPECT_EQ(S(right(abc, 5)), "");
  EXPECT_EQ(S(left(abc, 2)), "ab");
  EXPECT_EQ(S(mid(abc, 1, 1)), "b");
  EXPECT_EQ(S(substr(abc, 1, 99)), "bc");
  EXPECT_EQ(S(abc(2, 5)), "c");
  EXPECT_EQ(S(TMyString("xy").Insert(9, "z")), "xyz");
  EXPECT_EQ(S(TMyString("xy").Insert(0, "z")), "zxy");
  EXPECT_EQ(S(TMyString("abcdef").AddMid("0123", 2, 5)), "abcdef23");
}

TEST(MyString, TrimAndJustify) {
  struct TrimCase { const char* text; int mode; char c; const char* expected; } trims[] = {
      {"0012", 0, '0', "12"},  {"1.500", 2, '0', "1.5"},   {" \tx \n", 1, '\0', "x"},
      {"   ", 1, '\0', ""},    {" ab ", 59, '\0', " ab "}, {" ab ", 0, '\0', "ab "},
      {" ab ", 2, '\0', " ab"}, {"", 1, '\0', ""},         {"\xA0x\xA0", 1, '\0', "\xA0x\xA0"},
  };
  for (const TrimCase& c : trims) {
    TMyString s(c.text);
    EXPECT_EQ(S(s.Trim(c.mode, c.c)), c.expected) << '"' << c.text << "\" mode " << c.mode;
  }
  EXPECT_EQ(S(trim(TMyString("  a b  "), 1)), "a b");

  struct JustCase { const char* text; int mode; unsigned width; int truncate; const char* expected; }
  justs[] = {
      {" ab ", 1, 7, 0, "  ab   "}, {"abcd", 2, 2, 1, "cd"}, {"abcde", 1, 2, 1, "bc"},
      {"abcd", 0, 2, 0, "abcd"},    {"ab", 0, 4, 0, "ab  "}, {"ab", 2, 4, 0, "  ab"},
      {"abcd", 0, 2, 1, "ab"},      {"ab", 7, 5, 0, "ab"},   {" ab ", 1, 2, 1, "ab"},
  };
  for (const JustCase& c : justs) {
    TMyString s(c.text);
    EXPECT_EQ(S(s.Justify(c.mode, c.width, c.truncate)), c.expected)
        << '"' << c.text << "\" " << c.mode << ' ' << c.width << ' ' << c.truncate;
  }
}

TEST(MyString, ByteEdits) {
  EXPECT_EQ(S(TMyString("a\x01" "b\x7f" "c\xE9").StripUnprintable()), "ab\x7f" "c");
  EXPECT_EQ(S(TMyString("a\r\nb\n").StripCRLF()), "ab");
  EXPECT_EQ(S(TMyString("banana").StripChar('a')), "bnn");
  EXPECT_EQ(S(TMyString("a.b.c").Replace('.', '/')), "a/b/c");
  EXPECT_EQ(S(TMyString("MiXed\xC9").toUpper()), "MIXED\xC9");
  EXPECT_EQ(S(TMyString("MiXed\xE9").toLower()), "mixed\xE9");
  TMyString s("abcabc");
  EXPECT_EQ(S(s *= 2), "abcabcabcabc");
  EXPECT_EQ(S(s *= 1), "abcabcabcabc");
  EXPECT_EQ(S(s *= 0), "");
  EXPECT_EQ(S(TMyString("ab") * 3), "ababab");
  EXPECT_EQ(S(TMyString("ab") * 0), "ab");
  EXPECT_EQ(S(TMyString('-', 4)), "----");
}

TEST(MyString, Searches) {
  TMyString abc("abc"), abca("abca");
  EXPECT_EQ(abc.FindCharBeforePos('b', 99), 1);
  EXPECT_EQ(abc.FindCharBeforePos('\0', 99), 3);  // the terminator is examined
  EXPECT_EQ(abc.FindCharBeforePos('a', -1), -1);
  EXPECT_EQ(abca.FindCharAfterPos('a', 1), 3);
  EXPECT_EQ(abca.FindCharAfterPos('a', 4), -1);
  EXPECT_EQ(abca.FindCharAfterPos('a', -2), -1);
  EXPECT_EQ(abc.FindLastChar('z'), -1);
  EXPECT_EQ(abca.FindLastChar('a'), 3);
  EXPECT_EQ(abca.FindFirstChar('c'), 2);
  EXPECT_EQ(abca.Index("ca"), 2);
  EXPECT_EQ(abca.Index("x"), -1);
  EXPECT_EQ(abca.Index(nullptr), 0);
}

TEST(MyString, AssignNAndRawCopies) {
  std::string text(500, 'k');
  TMyString s;
  EXPECT_EQ(s.AssignN(text.c_str(), 400).Len(), 399u);
  EXPECT_EQ(s.AssignN(text.c_str(), 0).Len(), 500u);
  EXPECT_EQ(s.AssignN(text.c_str(), -3).Len(), 500u);
  EXPECT_EQ(s.AssignN("abc", 1).Len(), 0u);
  const char raw[] = {'a', 'b', '\0', 'c'};
  s.Copy(raw, 4);
  EXPECT_EQ(S(s), "ab");
  s.Copy("xyz", 2);
  EXPECT_EQ(S(s), "xy");
  char* old = new char[3]();
  char* copy = s.CopyTo(old);  // releases old
  EXPECT_STREQ(copy, "xy");
  delete[] copy;
  char* fromBlank = TMyString().CopyTo(BLANK);  // BLANK is never released
  EXPECT_STREQ(fromBlank, "");
  delete[] fromBlank;
}

TEST(MyString, WordSplits) {
  struct Case { const char* text; char delimiter; bool skip; V expected; } cases[] = {
      {"  a\tb  c ", ' ', true, {"a", "b", "c"}},
      {"x\ty,z", ',', true, {"x y", "z"}},
      {",,a,,b,", ',', true, {"a", "b"}},
      {"", ' ', true, {}},
      {"a\t\tb", '\t', true, {"a", "b"}},
      {"a,,b", ',', false, {"a", "", "b"}},
      {",a", ',', false, {"", "a"}},
      {"a,", ',', false, {"a"}},
      {"", ',', false, {}},
      {"a\t,b", ',', false, {"a\t", "b"}},
  };
  for (const Case& c : cases) {
    TMyString s(c.text);
    TMyString* words = nullptr;
    int n = c.skip ? s.WordSplit(&words, c.delimiter) : s.WordSplitNoSkip(&words, c.delimiter);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(Words(words, n), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(S(s), c.text);  // the string itself is unchanged, tabs included
    delete[] words;
  }
  // A split of a long text keeps every word.
  std::string longText;
  for (int i = 0; i < 3000; ++i) longText += "word" + std::to_string(i) + " ";
  TMyString* words = nullptr;
  EXPECT_EQ(TMyString(longText.c_str()).WordSplit(&words, ' '), 3000);
  EXPECT_EQ(S(words[2999]), "word2999");
  delete[] words;
}

TEST(MyString, SplitAtSeparatorText) {
  struct Case { const char* text; const char* sep; V expected; } cases[] = {
      {"a--b--", "--", {"a", "b", ""}},
      {"a---b", "--", {"a", "-b"}},
      {"", "--", {""}},
      {"abc", "x", {"abc"}},
      {"abc", "", {"abc"}},
  };
  for (const Case& c : cases) {
    TMyString* fields = nullptr;
    int n = split(TMyString(c.text), &fields, TMyString(c.sep));
    EXPECT_EQ(Words(fields, n), c.expected) << '"' << c.text << "\" at \"" << c.sep << '"';
    delete[] fields;
  }
}

TEST(MyString, Gsub) {
  struct Case { const char* pattern; const char* replacement; const char* target; unsigned max;
                const char* expected; int count; } cases[] = {
      {"ab", "x", "abcab", 10000, "xcx", 2},
      {"ab", "x", "abcab", 1, "xcab", 1},
      {"a", "aa", "aa", 10000, "aaaa", 2},
      {"aa", "b", "aaa", 10000, "ba", 1},
      {"q", "x", "abc", 10000, "abc", 0},
      {"", "x", "abc", 10000, "abc", 0},
      {"b", "", "abba", 0, "aa", 2},
  };
  for (const Case& c : cases) {
    TMyString target(c.target);
    EXPECT_EQ(gsub(TMyString(c.pattern), TMyString(c.replacement), target, c.max), c.count);
    EXPECT_EQ(S(target), c.expected) << c.pattern << " -> " << c.replacement;
  }
  // Past the 10000th character nothing is lost.
  std::string big = std::string(12000, 'z') + "ab";
  TMyString target(big.c_str());
  EXPECT_EQ(gsub(TMyString("z"), TMyString("y"), target, 0), 12000);
  EXPECT_EQ(S(target), std::string(12000, 'y') + "ab");
}

TEST(MyString, StreamsReadWholeWords) {
  std::string longWord(300, 'w');
  std::istringstream in("  first " + longWord + "\nlast");
  TMyString a, b, c;
  in >> a >> b >> c;
  EXPECT_EQ(S(a), "first");
  EXPECT_EQ(S(b), longWord);
  EXPECT_EQ(S(c), "last");
  std::ostringstream out;
  out << a << '|' << TMyString();
  EXPECT_EQ(out.str(), "first|");
}

TEST(MyString, WideText) {
  const wchar_t wide[] = L"a\u00e9\u20acz";
  EXPECT_EQ(S(TMyString(wide, 0, 10)), "a\xE9#z");
  EXPECT_EQ(S(TMyString(wide, 1, 2)), "\xE9#");
  EXPECT_EQ(S(TMyString(static_cast<const wchar_t*>(nullptr), 0, 3)), "");
  TMyString s;
  s = wide;
  EXPECT_EQ(S(s), "a\xE9#z");
  s.Copy(wide, 2);
  EXPECT_EQ(S(s), "a\xE9");
  wchar_t* w = TMyString::WideCharFromString("x\xE9");
  EXPECT_EQ(std::wstring(w), L"x\u00e9");
  delete[] w;
  char* n = TMyString::StringFromWideChar(wide);
  EXPECT_STREQ(n, "a\xE9#z");
  delete[] n;
}

TEST(MyString, ComparesTexts) {
  TMyString a("abc"), b("abc"), c("abd");
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == "abc");
  EXPECT_TRUE("abc" == a);
  EXPECT_TRUE(a != c);
  EXPECT_TRUE(a < c);
  EXPECT_TRUE(TMyString() == static_cast<const char*>(nullptr));
}

TEST(MyStringDeathTest, IndexOutsideTheTextIsABrokenInvariant) {
  TMyString s("ab");
  EXPECT_EQ(s[1], 'b');
  EXPECT_DEATH(s[2], "Assert: n < Len\\(\\)");
  EXPECT_DEATH(TMyString()[0], "Assert: n < Len\\(\\)");
  EXPECT_DEATH(s[-1], "Assert: n < Len\\(\\)");
}

}  // namespace
