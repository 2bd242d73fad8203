// Parameter text files (tab and comma) and Chrono files in every open mode:
// which lines become values, how names are repaired or refused, merges,
// reports with file and line, and the Chrono formula path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/active.h"
#include "document/filereaders.h"
#include "document/textinput.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmexprhost.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"
#include "support/testutil.h"
#include "testdiagram.h"

namespace {

using kvtest::TDiagram;

// Holds one value's four texts. The defaulted comparison lets tests compare whole vectors, so a
// wrong order in the list fails as surely as a wrong field.
struct TValue {
  std::string name, min, max, comment;
  bool operator==(const TValue&) const = default;
};

// Lets gtest print the fields of a mismatched value instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const TValue& v) {
  return os << '{' << v.name << " | " << v.min << " | " << v.max << " | " << v.comment << '}';
}

// Copies the list in its own order. The head and tail are end markers that carry no value, so an
// empty list gives an empty vector.
std::vector<TValue> ValuesOf(const TParmDataList& list) {
  std::vector<TValue> out;
  for (const DListElement<TParmData*>* e = list.head.next; e != &list.tail; e = e->next)
    out.push_back({static_cast<const char*>(e->item->name), static_cast<const char*>(e->item->GetMinExprStr()),
                   static_cast<const char*>(e->item->GetMaxExprStr()),
                   static_cast<const char*>(e->item->GetComment())});
  return out;
}

// Records the calls and answers with a scripted list of values per call.
class TFakeFormulaHost : public IChronoFormulaHost {
 public:
  void RunScript(const char* file) override { scripts.emplace_back(file); }
  std::vector<std::string> CallSub(const char* sub, const std::vector<std::string>& args) override {
    subs.emplace_back(sub);
    calls.push_back(args);
    // With nothing scripted, the formula comes back in angle brackets: "1" becomes "<1>", which
    // proves that a value went through the host and was not copied from the line.
    if (answers.empty()) return {"<" + args[1] + ">"};
    // Answers are used up front first, one per call. An empty inner list is an answer too: a call
    // that returned no value.
    std::vector<std::string> a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  std::vector<std::string> scripts, subs;
  std::vector<std::vector<std::string>> calls;
  std::vector<std::vector<std::string>> answers;
};

class TextInputs : public ::testing::Test {
 protected:
  // The active diagram is saved before Activate replaces it, and the name table, shared by all
  // tests, is emptied so that no earlier test's names show here.
  void SetUp() override {
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
    InstallDiagramFileReaders();
    diagram.Activate();
    gParmNames().Clear();
  }
  // Undoes the global settings while the fixture's members still exist. The formula host must be
  // cleared because the fake is a local of the test body and is already gone by now.
  void TearDown() override {
    SetActiveFilterLists(nullptr, nullptr);
    gActiveDiagram() = saved;
    SetChronoFormulaHost(nullptr);
  }

  // Opens, parses and closes one file. The library counts only for kOpenLibrary, and a mode not
  // listed reads as a filter. A failed open fails the test as well as returning false; a failed
  // parse only returns false, so tests can expect it.
  bool ReadFile(const std::string& path, int mode = kOpenNew, TLibrary* library = nullptr) {
    TFileParseImp reader;
    bool opened = false;
    switch (mode) {
      case kOpenNew: opened = reader.OpenAsNew(path.c_str()); break;
      case kOpenMerge: opened = reader.OpenForMerge(path.c_str()); break;
      case kOpenCompare: opened = reader.OpenForCompare(path.c_str()); break;
      case kOpenLibrary: opened = reader.OpenAsLibrary(path.c_str(), library); break;
      default: opened = reader.OpenAsFilter(path.c_str()); break;
    }
    EXPECT_TRUE(opened) << path;
    if (!opened) return false;
    // The result is held back so that the count is taken and the reader closed after a failed
    // parse too.
    const bool ok = reader.Parse();
    parmsRead = reader.ParmsRead();
    reader.Close();
    return ok;
  }
  // Writes the text to a temporary file and reads that. The file name matters: reports are
  // searched for it, and the Chrono tests pass a .tl name.
  bool Read(const std::string& text, const char* file = "in.txt", int mode = kOpenNew,
            TLibrary* library = nullptr) {
    const std::string path = temp.File(file);
    kvtest::WriteFile(path, text);
    return ReadFile(path, mode, library);
  }
  // Puts a value into the diagram ahead of a read, so that the file's lines meet an existing name.
  void AddValue(const char* name, const char* min, const char* max, const char* comment) {
    auto* v = new TParmData;
    v->SetName(name);
    v->SetNew(min, max, comment);
    diagram.values.addAtTail(v);
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> t;
    for (const kv::TMessage& m : boxes.Shown()) t.push_back(m.text);
    return t;
  }

  kv::TScriptedMessageBoxes boxes;
  kvtest::TTempDir temp;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  TScopedParmExprHost exprHost;
  TDiagram diagram;
  // Count from the last file that opened; a failed open leaves the earlier number.
  int parmsRead = 0;
};

TEST_F(TextInputs, TextLinesSplitIntoFourFieldsAsRead) {
  struct Case {
    const char* line;
    bool kept;
    TValue value;
  };
  // A line needs three separators to count. The fourth field takes all the rest, further tabs
  // included. Only the capital NULL turns into an empty text, and quotes and a carriage return
  // stay.
  const Case cases[] = {
      {"tpd\t1\t2\tclock to out", true, {"tpd", "1", "2", "clock to out"}},
      {"tpd\t1\t2", false, {}},  // two separators only
      {"tpd\t1\t2\tc\td\te", true, {"tpd", "1", "2", "c\td\te"}},
      {"tpd\tNULL\tnull\t", true, {"tpd", "", "null", ""}},
      {"tpd\t\t\t", true, {"tpd", "", "", ""}},
      {"tpd\t1\t2\tnote\r", true, {"tpd", "1", "2", "note\r"}},
      {"\"q\"\t1\t2\t\"x\"", true, {"\"q\"", "1", "2", "\"x\""}},
  };
  for (const Case& c : cases) {
    // Each round reads as a new diagram, where the tpd left by the round before would be reported
    // as a duplicate.
    diagram.values.flush(1);
    boxes.Clear();
    EXPECT_TRUE(Read(std::string("NAME\tMIN\tMAX\tCOMMENT\t\n") + c.line + "\n")) << c.line;
    std::vector<TValue> expected;
    if (c.kept) expected.push_back(c.value);
    EXPECT_EQ(ValuesOf(diagram.values), expected) << c.line;
    EXPECT_TRUE(boxes.Shown().empty()) << c.line;
  }
}

TEST_F(TextInputs, TabAndCommaFixturesLoadEveryUsableLine) {
  ASSERT_TRUE(ReadFile(kvtest::DataFile("document/inputs/crlf_tab.txt")));
  // Only the newline ends a line, so with CRLF ends the carriage return stays as the last
  // character of the comment.
  EXPECT_EQ(ValuesOf(diagram.values), (std::vector<TValue>{{"tpd", "1", "2", "clock to out\r"},
                                                           {"tsu", "", "3", "\r"},
                                                           {"th", "null", "", "\r"}}));
  EXPECT_EQ(parmsRead, 3);
  diagram.values.flush(1);
  ASSERT_TRUE(ReadFile(kvtest::DataFile("document/inputs/comma.txt")));
  EXPECT_EQ(ValuesOf(diagram.values),
            (std::vector<TValue>{{"tpd", "1", "2", "\"quoted, with a comma\""}, {"tco", "", "4", ""}}));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(TextInputs, DuplicatesAreReportedInANewDiagramAndMergedOtherwise) {
  const std::string text = "NAME\tMIN\tMAX\tCOMMENT\t\ntnew\t1\t1\t\ntpd\t5\t6\tnew\n";
  AddValue("tpd", "1", "2", "old");
  ASSERT_TRUE(Read(text, "dup.txt"));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const std::string box = boxes.Shown()[0].text;
  EXPECT_NE(box.find("dup.txt"), std::string::npos) << box;
  EXPECT_NE(box.find("Line Number 3"), std::string::npos) << box;
  EXPECT_NE(box.find("DUPLICATE PARAMETER"), std::string::npos) << box;
  EXPECT_NE(box.find("tpd"), std::string::npos) << box;
  EXPECT_EQ(ValuesOf(diagram.values),
            (std::vector<TValue>{{"tpd", "1", "2", "old"}, {"tnew", "1", "1", ""}}));

  // Merge and compare overwrite the existing value where it stands: tpd keeps its place at the
  // front and takes 5, 6 and "new", while tnew goes to the tail.
  for (int mode : {kOpenMerge, kOpenCompare}) {
    diagram.values.flush(1);
    boxes.Clear();
    AddValue("tpd", "1", "2", "old");
    ASSERT_TRUE(Read(text, "dup.txt", mode));
    EXPECT_TRUE(boxes.Shown().empty()) << mode;
    EXPECT_EQ(ValuesOf(diagram.values),
              (std::vector<TValue>{{"tpd", "5", "6", "new"}, {"tnew", "1", "1", ""}}))
        << mode;
  }
}

TEST_F(TextInputs, BadNamesAreRepairedInADiagramAndRefusedInALibrary) {
  const std::string text = "NAME\tMIN\tMAX\tCOMMENT\t\nt pd\t1\t2\t\ntco\t3\t4\t\ntco\t5\t6\t\n";
  ASSERT_TRUE(Read(text));
  // The blank becomes an underscore, and the second tco is dropped, leaving 3 and 4 from the
  // first.
  EXPECT_EQ(ValuesOf(diagram.values), (std::vector<TValue>{{"t_pd", "1", "2", ""}, {"tco", "3", "4", ""}}));
  EXPECT_EQ(GetTrueName("t pd"), "t_pd");
  EXPECT_EQ(GetTrueName("tco"), "tco");

  diagram.values.flush(1);
  // Drops the reports of the first read, so that the count below covers the library read alone.
  boxes.Clear();
  TLibrary library;
  ASSERT_TRUE(Read(text, "lib.txt", kOpenLibrary, &library));
  EXPECT_TRUE((diagram.values.getItemsInContainer() == 0)) << "a library read leaves the diagram alone";
  // A library takes both tco lines without a report; the single box is for the refused name.
  EXPECT_EQ(ValuesOf(library), (std::vector<TValue>{{"tco", "3", "4", ""}, {"tco", "5", "6", ""}}));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("Bad name: t pd skipping..."), std::string::npos);
  EXPECT_NE(boxes.Shown()[0].text.find("lib.txt"), std::string::npos);
}

TEST_F(TextInputs, FilterModeReadsNoValues) {
  ASSERT_TRUE(Read("NAME\tMIN\tMAX\tCOMMENT\t\ntpd\t1\t2\t\n", "f.txt", kOpenFilter));
  EXPECT_TRUE((diagram.values.getItemsInContainer() == 0));
}

// The overlong fourth line ends the parse with a failure: a and b stay in the diagram, and c after
// it is never reached.
TEST_F(TextInputs, AnUnreadableLineStopsWithFileAndLineAndKeepsWhatWasRead) {
  const std::string text = "NAME,MIN,MAX,COMMENT,\na,1,2,\nb,3,4,\n" + std::string(1200, 'x') + "\nc,5,6,\n";
  EXPECT_FALSE(Read(text, "long.txt"));
  EXPECT_EQ(ValuesOf(diagram.values), (std::vector<TValue>{{"a", "1", "2", ""}, {"b", "3", "4", ""}}));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("long.txt"), std::string::npos);
  EXPECT_NE(boxes.Shown()[0].text.find("Line Number 4"), std::string::npos) << boxes.Shown()[0].text;
}

TEST_F(TextInputs, ChronoNamesCutAtTheFirstCommaOutsideParentheses) {
  struct Case {
    const char* text;
    const char* name;
    const char* asRead;
  };
  // A comma ends the name only at parenthesis depth zero. In "g((a,b),c),," the comma before c is
  // still at depth one, so the cut comes after the last parenthesis. Both functions turn blanks
  // and tabs into underscores; they differ only in the commas kept inside the name.
  const Case cases[] = {
      {"f(a,b),x", "f(a_b)", "f(a,b)"},
      {"t hold\t2,x", "t_hold_2", "t_hold_2"},
      {"g((a,b),c),,", "g((a_b)_c)", "g((a,b),c)"},
      {"plain", "plain", "plain"},
  };
  for (const Case& c : cases) {
    std::string in = c.text;
    // Repairs swap one character for another, so the input's length plus the NUL is enough room.
    std::vector<char> dest(in.size() + 1);
    EXPECT_STREQ(GetChronyVarNameLeaveCommas(in.c_str(), dest.data()), c.asRead) << c.text;
    // This call takes a writable buffer, hence the string copy of the literal, and it comes after
    // the call that needs the text as given.
    EXPECT_STREQ(GetChronyVarName(in.data()), c.name) << c.text;
  }
}

TEST_F(TextInputs, ChronoFormulasGoToTheScriptAsArgumentsOnly) {
  TFakeFormulaHost host;
  SetChronoFormulaHost(&host);
  ASSERT_TRUE(ReadFile(kvtest::DataFile("document/inputs/chrono.tl")));
  EXPECT_TRUE(boxes.Shown().empty());
  // The first line is data; a bare formula and a line without a comma are
  // passed over.
  EXPECT_EQ(ValuesOf(diagram.values), (std::vector<TValue>{{"f(a_b)", "<tclk/2>", "<tclk/2>", "half a clock"},
                                                           {"tpd", "<1>", "<2>", "plain"},
                                                           {"t_hold", "<0.5>", "<1>", ""}}));
  EXPECT_EQ(GetTrueName("f(a,b)"), "f(a_b)");
  EXPECT_EQ(GetTrueName("t hold"), "t hold") << "the name as read already has its blanks as _";
  EXPECT_EQ(GetTrueName("t_hold"), "t_hold");
  // Three values make two calls each, minimum then maximum, so index 3 is the maximum of tpd, the
  // second value.
  ASSERT_EQ(host.calls.size(), 6u);
  EXPECT_EQ(host.calls[0], (std::vector<std::string>{"f(a_b)", "tclk/2", "min"}));
  EXPECT_EQ(host.calls[1], (std::vector<std::string>{"f(a_b)", "tclk/2", "max"}));
  EXPECT_EQ(host.calls[3], (std::vector<std::string>{"tpd", "2", "max"}));
  for (const std::string& s : host.subs) EXPECT_EQ(s, "ChroForm::ProcessFormula");
  for (const std::string& s : host.scripts) EXPECT_EQ(s, "chroform.pl");
}

TEST_F(TextInputs, ChronoResultsOtherThanOneValueKeepTheBuffer) {
  TFakeFormulaHost host;
  SetChronoFormulaHost(&host);
  // First line: no value for the minimum, then one for the maximum.  Second
  // line: one for the minimum, two for the maximum, which repeats it.
  host.answers = {{}, {"M"}, {"m"}, {"x", "y"}};
  // With an empty second field, the minimum and maximum texts go to the host; a formula there goes
  // instead of them, so b sends system('x') and not 1. Text that looks like a command arrives
  // unchanged as an argument.
  ASSERT_TRUE(Read("a,,`rm -rf /`,$(id),\nb,\"system('x')\",1,2,\n", "c.tl"));
  EXPECT_EQ(ValuesOf(diagram.values), (std::vector<TValue>{{"a", "", "M", ""}, {"b", "m", "m", ""}}));
  EXPECT_EQ(host.calls[0][1], "`rm -rf /`");
  EXPECT_EQ(host.calls[2][1], "system('x')");

  diagram.values.flush(1);
  SetChronoFormulaHost(nullptr);
  ASSERT_TRUE(Read("c,,3,4,\"note\"\n", "d.tl"));
  // The comment loses its quotes here, unlike in the tab and comma files.
  EXPECT_EQ(ValuesOf(diagram.values), (std::vector<TValue>{{"c", "3", "4", "note"}}))
      << "without an interpreter the texts stand as they are";
}

}  // namespace
