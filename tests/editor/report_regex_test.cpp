// The find-in-files matcher: the pattern language, its compile errors, and
// the line search of the searcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "editor/findinfiles.h"
#include "editor/regex.h"
#include "platform/process.h"
#include "support/testutil.h"

namespace {

// Success is judged by the length, which stays 0 when nothing matches or the pattern did not
// compile. Matches that consume nothing still count, since find reports them with length 1.
bool Finds(const char* pattern, const std::string& line) {
  TRegExp re(pattern);
  unsigned length = 0;
  re.find(line.c_str(), &length, 0);
  return length > 0;
}

struct TCase {
  const char* pattern;
  const char* line;
  bool found;
};

TEST(ReportRegex, PatternLanguage) {
  // False covers both a pattern that compiles but does not match and one that is refused, such as
  // "*a". Some rows are easy to misread: "a*" finds an empty match in "bbb" but nothing on an
  // empty line, where "^" and "$" do match; "[c-a]" takes c and b but not a; and ^ or $ in the
  // middle of a pattern stands for itself.
  const TCase cases[] = {
      {"abc", "xxabcxx", true},
      {"ABC", "xxabcxx", false},
      {"x$", "max", true},
      {"x$", "xa", false},
      {"$", "", true},
      {"$", "abc", false},
      {"^", "", true},
      {"^", "abc", true},
      {"^$", "", true},
      {"^$", "a", false},
      {"a*", "bbb", true},
      {"a*", "", false},
      {"[a-c]x", "bx", true},
      {"[^a-c]x", "bx", false},
      {"[^a-c]x", "dx", true},
      {"[-a]", "-", true},
      {"[-a]", "a", true},
      {"[-a]", "b", false},
      {"[c-a]", "c", true},
      {"[c-a]", "b", true},
      {"[c-a]", "a", false},
      {"colou?r", "color", true},
      {"colou?r", "colour", true},
      {"ab+c", "abbbc", true},
      {"ab+c", "ac", false},
      {"a?a", "aa", true},
      // Zero or one takes the element where it matches and never gives it
      // back for the rest of the pattern.
      {"a?a", "a", false},
      {"[0-9]?[0-9]:", "5:", false},
      {"[0-9]?[0-9]:", "15:", true},
      {"\\x41", "A", true},
      {"\\101", "A", true},
      {"\\t", "a\tb", true},
      {"\\t", "atb", false},
      {"\\.", ".", true},
      {"\\.", "a", false},
      {"a.c", "abc", true},
      {"a.c", "ac", false},
      {"x.*y", "x123y", true},
      {"x.*y", "x123", false},
      {"a^b", "a^b", true},
      {"a$b", "a$b", true},
      {"\\^Ax", "\001x", true},
      {"*a", "a", false},
      {"+a", "a", false},
      {"?a", "a", false},
      {"", "a", false},
      {"a**", "a", false},
      {"^*", "a", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(Finds(c.pattern, c.line), c.found) << c.pattern << " on \"" << c.line << '"';
}

TEST(ReportRegex, StatusAndSizeLimit) {
  EXPECT_EQ(TRegExp::makepat("", nullptr, 0), TRegExp::ILLEGAL);
  unsigned char buf[TRegExp::maxpat];
  EXPECT_EQ(TRegExp::makepat("abc", nullptr, TRegExp::maxpat), TRegExp::NOMEMORY);
  // A doubled star gives TOOLONG as well, so that status does not always mean the buffer was too
  // small.
  EXPECT_EQ(TRegExp::makepat("a**", buf, TRegExp::maxpat), TRegExp::TOOLONG);
  // A literal takes one byte and the code ends with a zero, so 127 letters need 128 bytes and fit,
  // while 128 need 129 and do not. A class takes 17 bytes: seven need 120 with the zero, eight
  // need 137.
  EXPECT_EQ(TRegExp::makepat(std::string(127, 'a').c_str(), buf, TRegExp::maxpat), TRegExp::OK);
  EXPECT_EQ(TRegExp::makepat(std::string(128, 'a').c_str(), buf, TRegExp::maxpat), TRegExp::TOOLONG);
  EXPECT_EQ(TRegExp::makepat("[a][b][c][d][e][f][g]", buf, TRegExp::maxpat), TRegExp::OK);
  EXPECT_EQ(TRegExp::makepat("[a][b][c][d][e][f][g][h]", buf, TRegExp::maxpat), TRegExp::TOOLONG);
  // A pattern that failed to compile finds nothing, even in a line full of its letter.
  EXPECT_FALSE(Finds(std::string(128, 'a').c_str(), std::string(200, 'a')));

  TRegExp bad("*x");
  EXPECT_EQ(bad.status(), TRegExp::ILLEGAL);
  EXPECT_EQ(bad.status(), TRegExp::OK);  // reading resets it
  // Once status() has been read, this is what still shows that the pattern failed.
  EXPECT_FALSE(bad.Compiled());
}

TEST(ReportRegex, CompiledForm) {
  TRegExp re("^a*[b]$");
  const unsigned char* p = re.Code();
  EXPECT_EQ(p[0], TRegExp::kBol);
  EXPECT_EQ(p[1], TRegExp::kStar);
  EXPECT_EQ(p[2], 'a');
  EXPECT_EQ(p[3], TRegExp::kClass);
  // A class is its opcode followed by a 16-byte bitmap with one bit per character code. For 'b',
  // code 98, that is byte 12 and bit 2, so p[16] holds 4. The next opcode therefore sits 17 bytes
  // after kClass. The star comes before the element it repeats.
  EXPECT_EQ(p[3 + 1 + 'b' / 8], 1u << ('b' % 8));
  EXPECT_EQ(p[3 + 17], TRegExp::kEol);
  EXPECT_EQ(p[3 + 18], 0);
  // The pattern text ends at its first newline.
  TRegExp cut("ab\ncd");
  unsigned length = 0;
  // Only "ab" was compiled; with the second line included, "xxab" could not match.
  EXPECT_EQ(cut.find("xxab", &length), 2u);
  EXPECT_EQ(length, 2u);
}

TEST(ReportRegex, FindGivesLeftmostOffsetAndLength) {
  TRegExp re("b+");
  unsigned length = 0;
  EXPECT_EQ(re.find("aabbbcbb", &length, 0), 2u);
  EXPECT_EQ(length, 3u);
  // The search starts at the c, yet the offset returned counts from the start of the string: 6,
  // not 1.
  EXPECT_EQ(re.find("aabbbcbb", &length, 5), 6u);
  EXPECT_EQ(length, 2u);
  // No match gives UINT_MAX and also sets the length back to 0, clearing the 2 left by the call
  // before.
  EXPECT_EQ(re.find("aaa", &length, 0), UINT_MAX);
  EXPECT_EQ(length, 0u);
  TRegExp empty("a*");
  EXPECT_EQ(empty.find("xyz", &length, 0), 0u);
  EXPECT_EQ(length, 1u);  // a match that consumes nothing counts one
}

TEST(ReportRegex, SearcherSkipsLeadingSpacesOnly) {
  TMyGrep grep;
  grep.SetPattern("^x");
  EXPECT_GT(grep.Match("x = 1"), 0);
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("a.v"), "   x = 1\n\tx = 2\nx\n");
  // The first line matches once its spaces are skipped and the third matches directly; the tab in
  // the second is kept, so "^x" fails there. The result counts matching lines, and a file that
  // cannot be found counts 0.
  EXPECT_EQ(grep.FindInFile(dir.File("a.v").c_str()), 2);
  EXPECT_EQ(grep.FindInFile(dir.File("missing.v").c_str()), 0);
  TMyGrep none;
  EXPECT_EQ(none.FindInFile(dir.File("a.v").c_str()), 0);  // no pattern yet
}
}  // namespace

namespace {

// The numbers of the lines grep -n lists.
std::vector<int> GrepLines(const std::string& output) {
  std::vector<int> lines;
  std::size_t pos = 0;
  while (pos < output.size()) {
    // atoi stops at the colon after the number, so "10:max" gives 10. A final newline puts pos at
    // the end of the output, which ends the loop without an extra entry.
    lines.push_back(std::atoi(output.c_str() + pos));
    pos = output.find('\n', pos);
    if (pos == std::string::npos) break;
    ++pos;
  }
  return lines;
}

}  // namespace

// Where the language overlaps grep's (no leading blanks in the file, no
// zero-width patterns), both find the same lines.
TEST(ReportRegex, AgreesWithGrepWhereTheLanguagesMeet) {
  KV_REQUIRE_TOOL("grep");
  kvtest::TTempDir dir;
  const std::string file = dir.File("sample.v");
  kvtest::WriteFile(file,
                    "module top(a, b);\ninput a;\noutput [7:0] b;\nwire colour;\nwire color;\nassign b = 8'h41;\n"
                    "// abbbc ac\nendmodule\nxa\nmax\n");
  // Both spellings are the same here; only the grep mode differs, because in grep's basic patterns
  // a plain + or ? is a literal character.
  struct TPattern {
    const char* ours;
    const char* grepForm;  // -E when it uses + or ?
    bool extended;
  } patterns[] = {
      {"wire", "wire", false},        {"^wire", "^wire", false},     {"e$", "e$", false},
      {"[0-9]", "[0-9]", false},      {"[^a-z ]", "[^a-z ]", false}, {"o.t", "o.t", false},
      {"x$", "x$", false},            {"b+c", "b+c", true},          {"colou?r", "colou?r", true},
      {"8'h[0-9A-F]*", "8'h[0-9A-F]*", false}, {"ab*c", "ab*c", false},
  };
  for (const TPattern& p : patterns) {
    TMyGrep grep;
    grep.SetPattern(p.ours);
    std::vector<int> ours;
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      if (grep.Match(line.c_str()) > 0) ours.push_back(n);
    const std::string out = dir.File("grep.out");
    std::vector<std::string> argv = {"grep", "-n"};
    if (p.extended) argv.push_back("-E");
    argv.insert(argv.end(), {"-e", p.grepForm, file});
    const kv::TProcessResult r = kv::RunProcess(argv, 10000, out);
    // Only the start is checked, because grep exits with 1 when no line matches; the comparison of
    // line numbers covers that case.
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(ours, GrepLines(kvtest::ReadFile(out))) << p.ours;
  }
}
