// The PROJECT block of the diagram file: what the options write, what they
// read back, the reading rules, refused values, and the style import.
#include "optionstest.h"

#include <functional>
#include <sstream>

#include "core/active.h"
#include "blockinput.h"

namespace {

// Fixture for reading and writing one PROJECT block. Written gives the block as text; Read parses
// a body and leaves its reader in input, where Code, Text and Scroll look afterwards. Those three
// need a Read first, as input is null until then.
class ProjectBlock : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    // The diagram only points at the fixture's list, so TearDown must clear the pointer before the
    // list dies.
    gActiveDiagram().props = &props;
    previousParseHost = SetFileParseHost(&scrollHost);
    // The columns are shared by the tests and some of them move the edges, so they are set up
    // again here.
    InitColumn(7);
  }
  void TearDown() override {
    // The reader goes first, while the recorder it reports to is still installed; the rest is
    // undone in the reverse order of SetUp.
    input.reset();
    SetFileParseHost(previousParseHost);
    gActiveDiagram().props = nullptr;
    OptionsTest::TearDown();
  }
  // The scroll values the block handed to the reader.
  std::vector<double> Scroll() {
    // Emptied first, so that the result holds the values of this call alone and not those of an
    // earlier one.
    scrollHost.scroll.clear();
    input->reader.SetActualScrollPos();
    return scrollHost.scroll;
  }
  TReadCode Code() { return input->reader.GetReadCode(); }
  std::string Text() { return static_cast<const char*>(input->reader.GetReadMessage()); }
  std::string Written() {
    std::ostringstream os;
    options->printOn(os);
    return os.str();
  }
  // Reads a block body (the lines after "PROJECT") of a file of this version.
  bool Read(const std::string& body, const std::string& version = "7.0b") {
    input = std::make_unique<TBlockInput>("PROJECT", body, version);
    return options->ReadFromPRJ(input->reader);
  }
  TPropList props;
  TScrollRecorder scrollHost;
  // The host found at SetUp, put back by TearDown so that later tests don't report to a recorder
  // that is gone.
  IFileParseHost* previousParseHost = nullptr;
  std::unique_ptr<TBlockInput> input;
};

// Pins the order of the lines and the number format of each. With nothing selected there is no
// SelectedSignals line, and ColWidths holds running right edges, not single widths.
TEST_F(ProjectBlock, DefaultBlock) {
  Make();
  EXPECT_EQ(Written(),
            "PROJECT\n"
            "DiagramEndTime\t281474976710656.000000\n"
            "BaseTimeUnit\t1\n"
            "DisplayTimeUnit\t2\n"
            "TextGridX\t1.000000\n"
            "TextGridY\t6\n"
            "EdgeGridX\t1000.000000\n"
            "ImportStartTime\t0.000000\n"
            "ImportEndTime\t0.000000\n"
            "TimePerPixel\t1.000000\n"
            "Visible\tDELAYS\tSETUPS\tHOLDS\tSAMPLES\tTEXT\tHIDDENATTACHMENTS\tCRITICALPATHS\tGRIDLINES\tUNCERTAINTY\t\n"
            "ColWidths\t112,168,224,329,553\n"
            "ScrollPos\t0.000000,0.000000,0.000000\n"
            "DefDelayRule\t1\n"
            "NoEventOverlap\tNO\n"
            "SigLabelFontHeight\t10\n"
            "LabelHeight\t12\n"
            "LoadLibsToMem\t1\n"  // a new list keeps its libraries in memory
            "UseFullPathNames\t1\n"
            "LibPath\t\n"
            "EntireTime\tYES\n"
            "PrintTimeSpecified\tNO\n"
            "FromTime\t0\n"
            "ToTime\t0\n"
            "AllSignals\tYES\n"
            "CurrSelSigs\tNO\n"
            "PrintTo\t0\n"
            "PrintFileName\t\n"
            "PreviewInterchange\tYES\n"
            "PreviewTIFF5\tNO\n"
            "UseMargins\tYES\n"
            "PrintTimeLine\tYES\n"
            "PrintBorderBox\tYES\n"
            "PrintSigNames\tYES\n"
            "PrintSigNamesOnEachPage\tYES\n"
            "AddPreviewToEPS\tNO\n"
            "PreviewRes\t150\n"
            "MarginLR\t0.5\n"
            "MifImageWidth\t6.00\n"
            "MarginTB\t0.5\n"
            "Header\t%d %t;%f;%p\n"
            "Footer\t\n"
            "ScaleHorz\t100\n"
            "ScaleVert\t100\n"
            "ScaleHPage\t1\n"
            "PrintImage\tDIAGRAM\n"
            "PROPS!\n"
            "!\n\n");
}

// Gives the settings values other than the defaults, writes them, clears them, reads the text and
// writes again. Comparing the two texts covers every line at once; the checks in between tell
// which value went astray.
TEST_F(ProjectBlock, WrittenBlockReadsBackToTheSameSettings) {
  TOptions& o = Make();
  host.fSelected = {0, 2};
  host.fRowCount = 3;
  host.fTimePerPixel = 1e-7;  // finer than six decimals can hold
  host.fDrawH = 120.5;
  host.fDrawV = 3;
  host.fGridV = 2;
  host.fImportStart = 10;
  host.fImportEnd = 9000.25;
  o.DiagramEndTime = 123456.5;
  o.SetBaseTimeUnit(TU_fs);
  o.SetDisplayTimeUnit(TU_ps);
  o.TextGridX = 4;
  o.TextGridY = 3;
  o.EdgeGridX = 50;
  o.ShowHolds = o.ShowText = o.ShowUncertainty = false;
  Col[2].rightEdge = 250;
  o.DefDelayRule = 3;
  o.NoEventOverlap = true;
  o.SigLabelFontHeight = 9;
  o.LabelHeight = 14;
  o.UseFullPathNames = false;
  host.GetActiveLibList()->MakeListFromString("/libs/a.fp;/libs/b.fp;");
  host.GetActiveLibList()->SetLoadToMem(true);
  props.AddNoDup("Comment", "one line");
  // The line break makes this a multi-line property, so both ways of writing a property are in the
  // block.
  props.AddNoDup("Code", "a\nb");
  std::string first = Written();
  // Drops the "PROJECT" line, which Read supplies itself.
  std::string body = first.substr(first.find('\n') + 1);

  // A fresh diagram: everything back to the defaults, then the block.
  o.ResetSettings();
  // ResetSettings is not relied on for what lies outside the options: selection, zoom, scroll,
  // libraries, columns and properties are cleared by hand. A value left standing here would let
  // the last comparison pass without having been read.
  host.fSelected.clear();
  host.fTimePerPixel = 1;
  host.fDrawH = host.fDrawV = host.fGridV = 0;
  host.fImportStart = host.fImportEnd = 0;
  host.GetActiveLibList()->Clear();
  host.GetActiveLibList()->SetLoadToMem(false);
  InitColumn(7);
  props.flush(1);
  ASSERT_TRUE(Read(body));
  EXPECT_TRUE(boxes.Shown().empty());
  // Reading only collects the positions in the options; this call carries them over to the host's
  // selection.
  o.SetSelectedSigsFromList();
  EXPECT_EQ(host.fSelected, (std::vector<int>{0, 2}));
  // The scroll values wait in the reader until the whole file is read; here
  // they go back into the windows as the reader frame would put them.
  EXPECT_EQ(Scroll(), (std::vector<double>{2, 120.5, 3}));
  // Written takes the scroll values from the host, so without these three lines the second text
  // would show zeros in ScrollPos.
  host.fGridV = 2;
  host.fDrawH = 120.5;
  host.fDrawV = 3;
  EXPECT_EQ(host.fTimePerPixel, 1e-7);
  EXPECT_EQ(o.GetBaseTimeUnit(), TU_fs);
  EXPECT_EQ(o.GetDisplayTimeUnit(), TU_ps);
  EXPECT_EQ(Col[2].rightEdge, 250);
  EXPECT_STREQ(props.GetValueOrBlank("Code"), "a\nb");
  EXPECT_TRUE(host.Called("justify"));
  EXPECT_EQ(Written(), first);
}

// The block's first lines are written again from the text kept while
// nothing they show changed: a change of any one value between two writes
// must show in the second, as in a block made afresh.
TEST_F(ProjectBlock, ABlockWrittenAgainShowsEveryValueChangedSinceTheLastWrite) {
  TOptions& o = Make();
  // The changes run in this order and add up: each is compared with the state the ones before it
  // left. The switches are turned over rather than set, so they differ from whatever they held.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"selection", [&] { host.fSelected = {1}; }},
      {"selection again", [&] { host.fSelected = {1, 4}; }},
      {"end time", [&] { o.DiagramEndTime = 500; }},
      {"base unit", [&] { o.BaseTimeUnit = TU_fs; }},
      {"display unit", [&] { o.DisplayTimeUnit = TU_us; }},
      {"text grid x", [&] { o.TextGridX = 7; }},
      {"text grid y", [&] { o.TextGridY = 5; }},
      {"edge grid", [&] { o.EdgeGridX = 9; }},
      {"import start", [&] { host.fImportStart = 3; }},
      {"import end", [&] { host.fImportEnd = 8; }},
      {"time per pixel", [&] { host.fTimePerPixel = 0.25; }},
      {"shown items", [&] { o.ShowGridLines = !o.ShowGridLines; }},
      {"column", [&] { Col[4].rightEdge += 10; }},
      {"grid scroll", [&] { host.fGridV = 6; }},
      {"drawing scroll", [&] { host.fDrawH = 40; }},
      {"drawing scroll down", [&] { host.fDrawV = 2; }},
      {"delay rule", [&] { o.DefDelayRule = 2; }},
      {"event overlap", [&] { o.NoEventOverlap = !o.NoEventOverlap; }},
      {"label font height", [&] { o.SigLabelFontHeight = 11; }},
      {"label height", [&] { o.LabelHeight = 17; }},
      {"libraries in memory",
       [&] { host.GetActiveLibList()->SetLoadToMem(!host.GetActiveLibList()->GetLoadToMem()); }},
      {"full paths", [&] { o.UseFullPathNames = !o.UseFullPathNames; }},
      {"libraries", [&] { host.GetActiveLibList()->MakeListFromString("/libs/a.fp;"); }},
      {"properties", [&] { props.AddNoDup("Comment", "one line"); }},
  };
  std::string before = Written();
  // With nothing changed the text must be the same, whether it is kept or made again.
  EXPECT_EQ(Written(), before) << "written twice unchanged";
  for (const auto& [what, change] : changes) {
    change();
    const std::string after = Written();
    EXPECT_NE(after, before) << what;
    // Afresh: another block's text is kept in between.
    o.LabelHeight += 1;
    // Only the side effect counts: the text kept is now that of another label height. Once the
    // height is back, the next write can't reuse it and must match the text written right after
    // the change.
    Written();
    o.LabelHeight -= 1;
    EXPECT_EQ(Written(), after) << what;
    // The next change is measured against this text, not against the first one.
    before = after;
  }
}

TEST_F(ProjectBlock, LongSelectionsAreSpreadOverLinesTheReaderTakes) {
  TOptions& o = Make();
  // The numbers 1 to 450 come to 1242 digits before any separators, so one line of fewer than 1000
  // characters can't hold them.
  for (int i = 0; i < 450; ++i) host.fSelected.push_back(i);
  host.fRowCount = 450;
  std::string text = Written();
  std::istringstream lines(text);
  std::string line;
  int selectedLines = 0;
  while (std::getline(lines, line)) {
    EXPECT_LT(line.size(), 1000u);
    // rfind with position 0 matches at the start of the line only, so this is a test for the
    // prefix.
    if (line.rfind("SelectedSignals\t\t", 0) == 0) ++selectedLines;
  }
  EXPECT_EQ(selectedLines, 5);
  std::vector<int> expected = host.fSelected;
  // Cleared, so that the selection compared below can only come from the text.
  host.fSelected.clear();
  ASSERT_TRUE(Read(text.substr(text.find('\n') + 1)));
  o.SetSelectedSigsFromList();
  EXPECT_EQ(host.fSelected, expected);
}

TEST_F(ProjectBlock, ALongLibraryListIsSpreadOverLinesTheReaderTakes) {
  Make();
  TLibListBase* libs = host.GetActiveLibList();
  std::string line;
  // Ten names of 41 characters and fifty of 42, separators included, make 2510 characters, well
  // past one line.
  for (int i = 0; i < 60; ++i) line += "/projects/library/folder/parameters_" + std::to_string(i) + ".fp;";
  libs->MakeListFromString(line.c_str());
  std::vector<std::string> names = libs->Names();
  std::string text = Written();
  std::istringstream lines(text);
  std::string l;
  int libLines = 0;
  while (std::getline(lines, l)) {
    EXPECT_LT(l.size(), 1000u);
    if (l.rfind("LibPath\t", 0) == 0) ++libLines;
  }
  EXPECT_GT(libLines, 1);
  libs->Clear();
  ASSERT_TRUE(Read(text.substr(text.find('\n') + 1)));
  // The LibPath lines must add to one another in order; if a later line replaced an earlier one,
  // only the last names would be left.
  EXPECT_EQ(libs->Names(), names);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ProjectBlock, ReadingRules) {
  TOptions& o = Make();
  host.gridRight = 600;
  // One line per rule, checked below in about the same order. Lines whose value is not used must
  // still let the block go on to its end.
  ASSERT_TRUE(Read("SelectedSignals\t\t1\t\t3\n"
                   "ColWidths\t10,20,30,40,50,60\n"
                   "ScrollPos\t1,2\n"
                   "NoEventOverlap\tyes\n"
                   "LibPath\ta.fp;\tb.fp;\n"
                   "TextGridX\t12.75\n"
                   "EdgeGridX\t-3.5\n"
                   "TextGridY\t4.9\n"
                   "DIAGRAMENDTIMEMARKER\t77\n"
                   "Colwidths\t11\n"
                   "MarkerDispPref\t6\n"
                   "CUSTDISPSTRING\tignored\n"
                   "BusDisplay\t1\n"
                   "!\n"));
  // Every field gives one entry: an empty one gives -1, and a number counts from 1 in the file but
  // from 0 here. The fields empty, 1, empty, 3 become -1, 0, -1, 2.
  EXPECT_EQ(o.SelectedSignalPositions, (std::vector<int>{-1, 0, -1, 2}));
  // ColWidths set this edge to 10, then the later Colwidths line, in another spelling, set it to
  // 11. That line has one value and leaves the other edges as they were.
  EXPECT_EQ(Col[0].rightEdge, 11);
  EXPECT_EQ(Col[3].rightEdge, 40);
  EXPECT_EQ(Col[4].rightEdge, 600) << "the fifth edge comes from the window";
  // ScrollPos needs three values; with two, none of them is used.
  EXPECT_EQ(Scroll(), (std::vector<double>{0, 0, 0}));
  EXPECT_TRUE(o.NoEventOverlap);
  EXPECT_TRUE(host.GetActiveLibList()->Names().empty()) << "LibPath with three fields is ignored";
  // Fractions are cut toward zero, not rounded: 12.75 gives 12, -3.5 gives -3 and 4.9 gives 4.
  EXPECT_EQ(o.TextGridX, 12.0);
  EXPECT_EQ(o.EdgeGridX, -3.0);
  EXPECT_EQ(o.TextGridY, 4);
  EXPECT_EQ(o.DiagramEndTime, 77.0);
  // A style word in PROJECT is taken here, while GetStyleFromProject is on; the last read shows
  // the same word with it off.
  EXPECT_EQ(GetDiagramStyle()->MarkerDispPref, 6);
  EXPECT_EQ(GetDiagramStyle()->CustDispString, TMyString(DEFAULT_CUSTOM_STRING));

  ASSERT_TRUE(Read("NoEventOverLap\tTRUE\n!\n"));
  // The flag was true from the read before, so the line was taken: TRUE does not count as yes and
  // turns it off.
  EXPECT_FALSE(o.NoEventOverlap);
  o.GetStyleFromProject = false;
  ASSERT_TRUE(Read("MarkerDispPref\t1\n!\n"));
  // The line is passed over without an error and the 6 of the first read stays.
  EXPECT_EQ(GetDiagramStyle()->MarkerDispPref, 6);
}

TEST_F(ProjectBlock, VisibleDependsOnTheFileVersion) {
  TOptions& o = Make();
  // Naming an item twice, in either case, shows it and does not switch it back. Items left out are
  // turned off.
  ASSERT_TRUE(Read("Visible\tDELAYS\tdelays\tGRIDLINES\t\n!\n", "5.0"));
  EXPECT_TRUE(o.ShowDelays);
  EXPECT_TRUE(o.ShowGridLines);
  EXPECT_FALSE(o.ShowSetups || o.ShowHolds || o.ShowSamples || o.ShowText || o.ShowHiddenAttachments ||
               o.ShowCriticalPaths || o.ShowUncertainty);
  // In a file of version 4.0 hidden attachments, critical paths and grid lines are shown even
  // though the line names nothing; the other items go off.
  ASSERT_TRUE(Read("Visible\n!\n", "4.0"));
  EXPECT_TRUE(o.ShowHiddenAttachments && o.ShowCriticalPaths && o.ShowGridLines);
  EXPECT_FALSE(o.ShowDelays || o.ShowSetups || o.ShowHolds || o.ShowSamples || o.ShowText || o.ShowUncertainty);
}

TEST_F(ProjectBlock, PropertiesByVersionAndPlace) {
  Make();
  // A name with no value opens a multi-line property that runs to EndMultiLineProp. The tab at the
  // start of a line is kept, and no line break follows the last line.
  ASSERT_TRUE(Read("Owner\tme\nNotes\nline 1\n\tline 2\nEndMultiLineProp\nPROPS!\n!\n"));
  EXPECT_STREQ(props.GetValueOrBlank("Owner"), "me");
  EXPECT_STREQ(props.GetValueOrBlank("Notes"), "line 1\n\tline 2");

  // In a file of this version an unknown word is no property but an error that ends the read. The
  // value from the read before must survive it.
  EXPECT_FALSE(Read("Owner you\n!\n", "2.00"));
  EXPECT_EQ(Code(), kReadUnknownWord);
  EXPECT_EQ(Text(), "Owner");
  EXPECT_STREQ(props.GetValueOrBlank("Owner"), "me");

  // PROPS! closes the list of properties, so the same kind of line after it is an unknown word.
  EXPECT_FALSE(Read("PROPS!\nLate\tx\n!\n"));
  EXPECT_EQ(Code(), kReadUnknownWord);
  EXPECT_EQ(Text(), "Late");
  EXPECT_EQ(props.Find("Late"), nullptr);
}

TEST_F(ProjectBlock, BadLinesStopTheBlockWithTheirCode) {
  Make();
  EXPECT_FALSE(Read("SlantAngle\t80\n!\n"));
  EXPECT_EQ(Code(), kReadInvalidWord);
  EXPECT_EQ(Text(), "SlantAngle");
  EXPECT_FALSE(Read("HiddenSignals\tA\n!\n"));
  EXPECT_EQ(Code(), kReadInvalidWord);
  // The body has no closing "!", so the input ends inside the block.
  EXPECT_FALSE(Read("TextGridY\t3\n"));
  EXPECT_EQ(Code(), kReadEarlyEof);
  EXPECT_EQ(options->TextGridY, 3) << "values before the error stay";
  // Here the input ends inside a multi-line property, before EndMultiLineProp.
  EXPECT_FALSE(Read("Notes\nline\n"));
  EXPECT_EQ(Code(), kReadEarlyEof);
}

TEST_F(ProjectBlock, DiagramEndTimeZeroIsNotWritten) {
  TOptions& o = Make();
  o.DiagramEndTime = 0.0;
  EXPECT_EQ(Written().find("DiagramEndTime"), std::string::npos);
  // The reset brings the default end time back, and a block without the line must leave it alone.
  o.ResetSettings();
  ASSERT_TRUE(Read("BaseTimeUnit\t1\n!\n"));
  EXPECT_EQ(o.DiagramEndTime, 281474976710656.0);
}

// An end time the block would not write back (it leaves out 0, and a block
// without the line keeps the diagram's end time) is refused where it stands.
TEST_F(ProjectBlock, DiagramEndTimeThatIsNoTimeAfterZeroIsRefused) {
  TOptions& o = Make();
  // Zero, negative numbers, nan and fields that hold no number are refused alike; the last case
  // shows that a plain time still passes.
  const struct {
    const char* line;
    bool refused;
  } cases[] = {
      {"DiagramEndTime\t0\n", true},         {"DiagramEndTime\t\tTrue\n", true},
      {"DiagramEndTime\tionType\t0\n", true}, {"DiagramEndTime\t-5\n", true},
      {"DiagramEndTime\tnan\n", true},       {"DiagramEndTime\t2500\n", false},
  };
  for (const auto& c : cases) {
    o.ResetSettings();
    boxes.Clear();
    ASSERT_TRUE(Read(std::string("BaseTimeUnit\t1\n") + c.line + "!\n")) << c.line;
    EXPECT_EQ(o.DiagramEndTime, c.refused ? 281474976710656.0 : 2500.0) << c.line;
    ASSERT_EQ(boxes.Shown().size(), c.refused ? 1u : 0u) << c.line;
    if (c.refused) {
      EXPECT_NE(boxes.Shown()[0].text.find("Line Number 5\nINVALID WORD ENCOUNTERED\nDiagramEndTime "),
                std::string::npos)
          << boxes.Shown()[0].text;
    }
    const std::string first = Written();
    o.ResetSettings();
    ASSERT_TRUE(Read(first.substr(first.find('\n') + 1))) << c.line;
    EXPECT_EQ(Written(), first) << "read back as it was written: " << c.line;
  }
}

TEST_F(ProjectBlock, ValuesTheDiagramCannotUseAreRefusedWithAMessage) {
  TOptions& o = Make();
  o.SetBaseTimeUnit(TU_ns);
  // Setting the unit above is the test's own doing; the log is emptied so that the check for an
  // undo entry sees the read alone.
  host.calls.clear();
  ASSERT_TRUE(Read("BaseTimeUnit\t9\n"
                   "DisplayTimeUnit\t-1\n"
                   "TimePerPixel\t0\n"
                   "TimePerPixel\t-2.5\n"
                   "PixelsPerTime\t0\n"
                   "TimePerPixel\tnan\n"
                   "EdgeGridX\t5\n"
                   "!\n"));
  EXPECT_EQ(o.GetBaseTimeUnit(), TU_ns);
  EXPECT_EQ(o.GetDisplayTimeUnit(), TU_ns);
  EXPECT_EQ(host.fTimePerPixel, 1.0);
  EXPECT_FALSE(host.Called("undo:Set Base Time Unit"));
  EXPECT_EQ(o.EdgeGridX, 5.0) << "the block goes on after a refused value";
  // Six of the seven lines are refused, with one message each; only EdgeGridX is taken.
  ASSERT_EQ(boxes.Shown().size(), 6u);
  // Each message names the file and the line.
  EXPECT_EQ(boxes.Shown()[0].text.rfind("Error in file test.tim at Line Number 4\nINVALID WORD ENCOUNTERED\n"
                                        "BaseTimeUnit 9 is not a time unit",
                                        0),
            0u)
      << boxes.Shown()[0].text;
  EXPECT_NE(boxes.Shown()[2].text.find("Line Number 6\nINVALID WORD ENCOUNTERED\nTimePerPixel 0"), std::string::npos)
      << boxes.Shown()[2].text;
  boxes.Clear();

  // PixelsPerTime is the inverse of TimePerPixel: 4 pixels per time unit are stored as 0.25.
  ASSERT_TRUE(Read("PixelsPerTime\t4\nBaseTimeUnit\t3\nDisplayTimeUnit\t7\n!\n"));
  EXPECT_EQ(host.fTimePerPixel, 0.25);
  EXPECT_EQ(o.GetBaseTimeUnit(), TU_us);
  // The old unit moves along with the new one, so the two agree after a read.
  EXPECT_EQ(o.GetOldBaseTimeUnit(), TU_us);
  EXPECT_EQ(o.GetDisplayTimeUnit(), TU_Ms);
  EXPECT_TRUE(boxes.Shown().empty());
}

// The label font height is the label font's: the font takes a height the
// line gives, so that the STYLE record saved after the block brings the same
// height back; a height no font can have is refused where it stands.
TEST_F(ProjectBlock, TheLabelFontTakesTheHeightTheLineGives) {
  struct TCase {
    const char* value;
    int height;  // afterwards; 10 is the height before the line
    bool refused;
  };
  // Values are cut to whole points, so 72.9 gives 72. Text, numbers below 1 and numbers too large
  // for a font are refused, and 10 stays.
  const TCase cases[] = {
      {"5", 5, false}, {"1", 1, false}, {"72.9", 72, false}, {"10", 10, false},
      {"0", 10, true}, {"-5", 10, true}, {"x", 10, true},   {"1e300", 10, true},
  };
  // The style is shared and the cases change its label font, so it is put back before each case
  // and after the last.
  const TDiagramStyle before = *GetDiagramStyle();
  for (const TCase& c : cases) {
    *GetDiagramStyle() = before;
    TOptions& o = Make();
    ASSERT_TRUE(o.GetStyleFromProject);
    ASSERT_EQ(o.SigLabelFontHeight, 10);
    boxes.Clear();
    ASSERT_TRUE(Read(std::string("DefDelayRule\t1\nSigLabelFontHeight\t") + c.value + "\n!\n")) << c.value;
    EXPECT_EQ(o.SigLabelFontHeight, c.height) << c.value;
    // lfHeight is negative when it gives the character height in pixels, so the sign is turned.
    const int pixels = -GetDiagramStyle()->LabelWndFont.GetLogFont().lfHeight;
    if (!c.refused && c.height != 10) {
      // Back from pixels to points at 96 pixels an inch. MulDiv rounds to the nearest: 7 pixels
      // give 5.25, so 5 points.
      EXPECT_EQ(MulDiv(pixels, 72, 96), c.height) << c.value;
    }
    ASSERT_EQ(boxes.Shown().size(), c.refused ? 1u : 0u) << c.value;
    if (c.refused) {
      // The message repeats the value as it stood in the file, so even "x" and "1e300" can be
      // found there.
      EXPECT_NE(boxes.Shown()[0].text.find(std::string("Line Number 5\nINVALID WORD ENCOUNTERED\nSigLabelFontHeight ") +
                                           c.value + " is not a font height of 1 point or more; the label font "
                                                     "height stays 10."),
                std::string::npos)
          << boxes.Shown()[0].text;
    }
  }
  *GetDiagramStyle() = before;
}

TEST_F(ProjectBlock, StyleImportNeedsANativeFileWithAStyleBlock) {
  TOptions& o = Make();
  // Runs one import on a text with a reader of its own. The separator is read off afterwards, as
  // it shows which form of file the reader settled on.
  auto import = [&o](const std::string& text, char* separator = nullptr) {
    std::istringstream in(text);
    TFileParseImp reader;
    reader.OpenFromStream(in);
    bool result = o.ImportStylesFromPRJ(reader);
    if (separator) *separator = reader.fieldSeparator;
    reader.CloseWithoutDeleting();
    return result;
  };
  EXPECT_FALSE(import("NAME\tMIN\tMAX\tCOMMENT\t\nd1\t1\t2\tx\n"));
  // A native file, but its only block is PROJECT without a style in it, so there is nothing to
  // import.
  EXPECT_FALSE(import("Veduvi Duvidid Evavov v7.0b - Output File\n\nPROJECT\nBaseTimeUnit\t1\n!\n\n"));
  char separator = 0;
  EXPECT_TRUE(import("Veduvi Duvidid Evavov v7.0b - Output File\n\nPROJECT\n!\nSTYLE\nSlantAngle\t60\n!\n",
                     &separator));
  EXPECT_EQ(separator, '\t');
  EXPECT_TRUE(import("Timing Diagram File v2.00\nPROJECT\nLabelOffset 3\n!\n", &separator))
      << "older files kept their style in PROJECT";
  // The older file separates its fields with blanks. The variable held a tab from the import
  // before, so this value is newly set.
  EXPECT_EQ(separator, ' ');
}

// The reader frame hands a whole file's blocks to the options.
TEST_F(ProjectBlock, ReaderFrameHandsTheBlocksToTheOptions) {
  TOptions& o = Make();
  std::ostringstream file;
  file << "Veduvi Duvidid Evavov v7.0b - Output File\n\n";
  // This and the flag below are the two values followed through the file, one in the PROJECT block
  // and one in the test bench block.
  o.DefDelayRule = 4;
  o.DiagramTestBenchSettings.VerboseDelays = true;
  o.printOn(file);
  file << "STYLE\n!\n\n";
  o.DiagramTestBenchSettings.PrintOn(file);
  o.ResetSettings();
  // Makes sure the reset took effect, so that the 4 found at the end was read from the file.
  ASSERT_EQ(o.DefDelayRule, 1);
  std::istringstream in(file.str());
  TFileParseImp reader;
  ASSERT_TRUE(reader.OpenFromStream(in));
  EXPECT_TRUE(reader.Parse());
  reader.CloseWithoutDeleting();
  EXPECT_EQ(o.DefDelayRule, 4);
  EXPECT_TRUE(o.DiagramTestBenchSettings.VerboseDelays);
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
