// The DIAGRAMTESTBENCHSETTINGS block in both directions.
#include "optionstest.h"

#include <sstream>

#include "blockinput.h"

namespace {

// Drives the block's writer and reader on the settings object fetched from the options once Make()
// has run. Written() gives the whole block with its heading, while Read() takes only what follows
// the heading, so round trips cut the text after its first newline before feeding it back. The
// input stays alive after Read(), and Code() and Text() look into it, so they describe the latest
// read and need one to have happened.
class TestBenchBlock : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    Make();
    tb = options->GetDiagramTestBenchSettings();
  }
  std::string Written() {
    std::ostringstream os;
    tb->PrintOn(os);
    return os.str();
  }
  bool Read(const std::string& body) {
    input = std::make_unique<TBlockInput>("DIAGRAMTESTBENCHSETTINGS", body);
    return tb->ReadFromPRJ(input->reader);
  }
  void TearDown() override {
    input.reset();
    OptionsTest::TearDown();
  }
  TReadCode Code() { return input->reader.GetReadCode(); }
  std::string Text() { return static_cast<const char*>(input->reader.GetReadMessage()); }
  std::vector<std::string> Paths(const DList<TSFileName*>& l) {
    std::vector<std::string> v;
    // The tail is a sentinel, recognised by its address, so an empty list gives an empty vector.
    for (auto* e = l.head.next; e != &l.tail; e = e->next) v.push_back(e->item->GetCanonical());
    return v;
  }
  TDiagramTestBenchSettings* tb = nullptr;
  std::unique_ptr<TBlockInput> input;
};

TEST_F(TestBenchBlock, DefaultBlock) {
  EXPECT_EQ(Written(),
            "DIAGRAMTESTBENCHSETTINGS\n"
            "FilesBeforeDiagramModel\n"
            "FilesInsideDiagramModelDeclarationSection\n"
            "AbortHdlCodeEnabled\t1\n"
            "DelayHdlCodeEnabled\t1\n"
            "SampleHdlCodeEnabled\t1\n"
            "MarkerHdlCodeEnabled\t1\n"
            "VerboseSamples\t0\n"
            "VerboseDelays\t0\n"
            "VerboseFileInput\t0\n"
            "VerboseSequenceVerification\t0\n"
            "IncludeDelayTime\t1\n"
            "ExecuteFromTopLevel\t1\n"
            "TimeOutInDiagramLengths\t0\n"
            "!\n\n");
  std::string text = Written();
  ASSERT_TRUE(Read(text.substr(text.find('\n') + 1)));
  EXPECT_EQ(tb->FilesBeforeDiagramModel.getItemsInContainer(), 0);
  EXPECT_EQ(Written(), text);
  EXPECT_TRUE(host.Called("redraw"));
}

TEST_F(TestBenchBlock, RoundTrip) {
  tb->FilesBeforeDiagramModel.addAtTail(TSFileName::NewTSFileName("/hdl/pkg.vhd"));
  tb->FilesBeforeDiagramModel.addAtTail(TSFileName::NewTSFileName("/hdl/sub/../types.vhd"));
  tb->FilesInsideDiagramModelDeclarationSection.addAtTail(TSFileName::NewTSFileName("/hdl/decl.v"));
  tb->AbortHdlCodeEnabled = false;
  tb->MarkerHdlCodeEnabled = false;
  tb->VerboseDelays = true;
  tb->ExecuteFromTopLevel = false;
  tb->TimeOutInDiagramLengths = -12;
  std::string text = Written();
  EXPECT_NE(text.find("FilesBeforeDiagramModel\t/hdl/pkg.vhd\t/hdl/types.vhd\n"), std::string::npos);
  // Without the reset, the values already in place would satisfy the comparison even if reading
  // did nothing.
  tb->ResetSettings();
  ASSERT_TRUE(Read(text.substr(text.find('\n') + 1)));
  EXPECT_EQ(Written(), text);
}

TEST_F(TestBenchBlock, SwitchValues) {
  // Apart from DEFAULT, each row starts from the opposite of its result, so a skipped assignment
  // shows. 0.5 gives true, so the number is not cut to an integer first; DEFAULT keeps whichever
  // value was there.
  struct {
    const char* value;
    bool before;
    bool after;
  } cases[] = {{"2", false, true}, {"-1", false, true}, {"0.0", true, false}, {"yes", true, false},
               {"DEFAULT", true, true}, {"DEFAULT", false, false}, {"0.5", false, true}};
  for (auto& c : cases) {
    tb->VerboseSamples = c.before;
    ASSERT_TRUE(Read(std::string("VerboseSamples\t") + c.value + "\n!\n"));
    EXPECT_EQ(tb->VerboseSamples, c.after) << c.value;
  }
  // Fractions are cut toward zero (-2.5 gives -2), a word counts as 0, and 1e12 stops at the
  // largest 32-bit int.
  struct {
    const char* value;
    int expected;
  } timeouts[] = {{"3.9", 3}, {"-2.5", -2}, {"word", 0}, {"1e12", 2147483647}};
  for (auto& t : timeouts) {
    ASSERT_TRUE(Read(std::string("TimeOutInDiagramLengths\t") + t.value + "\n!\n"));
    EXPECT_EQ(tb->TimeOutInDiagramLengths, t.expected) << t.value;
  }
  // Starts from 5, since a 0 could not tell keeping the value from resetting it.
  tb->TimeOutInDiagramLengths = 5;
  ASSERT_TRUE(Read("TimeOutInDiagramLengths\tDEFAULT\n!\n"));
  EXPECT_EQ(tb->TimeOutInDiagramLengths, 5);
}

TEST_F(TestBenchBlock, FileListsAppendWithoutRepeating) {
  ASSERT_TRUE(Read("FilesBeforeDiagramModel\t/a.v\t/b.v\nFilesBeforeDiagramModel\t/c.v\n!\n"));
  EXPECT_EQ(Paths(tb->FilesBeforeDiagramModel), (std::vector<std::string>{"/a.v", "/b.v", "/c.v"}));
  // Reading the same block again (an undo, or a paste from the same
  // diagram) does not make the files repeat.
  ASSERT_TRUE(Read("FilesBeforeDiagramModel\t/b.v\t/d.v\t\n!\n"));
  // The repeated /b.v keeps its old place, /d.v goes to the end, and the trailing tab adds no
  // empty path.
  EXPECT_EQ(Paths(tb->FilesBeforeDiagramModel), (std::vector<std::string>{"/a.v", "/b.v", "/c.v", "/d.v"}));
  EXPECT_TRUE(tb->FilesInsideDiagramModelDeclarationSection.getItemsInContainer() == 0);
}

TEST_F(TestBenchBlock, LongListsAreSpreadOverLinesTheReaderTakes) {
  // Each path has 42 or 43 characters, about 1,700 in all, so one line under the limit of 1000
  // checked below cannot hold them.
  for (int i = 0; i < 40; ++i)
    tb->FilesInsideDiagramModelDeclarationSection.addAtTail(
        TSFileName::NewTSFileName(("/projects/hdl/sources/package_number_" + std::to_string(i) + ".vhd").c_str()));
  std::vector<std::string> paths = Paths(tb->FilesInsideDiagramModelDeclarationSection);
  std::string text = Written();
  std::istringstream lines(text);
  std::string l;
  int listLines = 0;
  while (std::getline(lines, l)) {
    EXPECT_LT(l.size(), 1000u);
    // The tab in the prefix limits the count to lines that carry paths.
    if (l.rfind("FilesInsideDiagramModelDeclarationSection\t", 0) == 0) ++listLines;
  }
  EXPECT_GT(listLines, 1);
  tb->ResetSettings();
  ASSERT_TRUE(Read(text.substr(text.find('\n') + 1)));
  EXPECT_EQ(Paths(tb->FilesInsideDiagramModelDeclarationSection), paths);
}

TEST_F(TestBenchBlock, ErrorsStopTheBlock) {
  tb->VerboseFileInput = false;
  EXPECT_FALSE(Read("VerboseFileInput\t1\nSomething\t1\nVerboseDelays\t1\n!\n"));
  EXPECT_EQ(Code(), kReadUnknownWord);
  EXPECT_EQ(Text(), "Something");
  EXPECT_TRUE(tb->VerboseFileInput) << "values before the error stay";
  EXPECT_FALSE(tb->VerboseDelays) << "lines after it are not read";
  // A refused word has a code of its own, distinct from the one for an unknown word.
  EXPECT_FALSE(Read("BaseTimeUnit\t1\n!\n"));
  EXPECT_EQ(Code(), kReadInvalidWord);
  EXPECT_EQ(Text(), "BaseTimeUnit");
  // The closing "!" is missing: the read fails, yet the value before the end has been applied.
  EXPECT_FALSE(Read("IncludeDelayTime\t0\n"));
  EXPECT_EQ(Code(), kReadEarlyEof);
  EXPECT_FALSE(tb->IncludeDelayTime);
}

}  // namespace
