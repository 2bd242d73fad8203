// The block loop: block lines, dispatch, read codes and their reports, and
// the blocks the frame reads itself (PROJECT of a merge, STYLE, settings).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "readertest.h"

namespace kvdoc {
namespace {

using DispatchTest = ReaderTest;
using K = TBlockKind;

TEST_F(DispatchTest, BlockLineCodes) {
  struct Case {
    const char* line;
    TReadType code;
  } cases[] = {
      {"DELAY", kBlockDelay},
      {"HIDDEN\tDELAY", kBlockHiddenDelay},
      {"SETUP\tx", kBlockSetup},
      {"HIDDEN\tSETUP", kBlockHiddenSetup},
      {"HOLD", kBlockHold},
      {"HIDDEN\tHOLD", kBlockHiddenHold},
      {"SAMPLE", kBlockSample},
      {"HIDDEN\tSAMPLE", kBlockHiddenSample},
      {"TRIGGEREDSAMPLE", kBlockTriggeredSample},
      {"HIDDEN\tTRIGGEREDSAMPLE", kBlockHiddenTriggeredSample},
      {"SAMPLEDELAY", kBlockSampleDelay},
      {"HIDDEN\tSAMPLEDELAY", kBlockHiddenSampleDelay},
      {"SIGNAL\tname", kBlockSignal},
      {"HIDDEN\tSIGNAL\tname", kBlockHiddenSignal},
      {"BUS", kBlockBus},
      {"Bus", kBlockBus},
      {"HIDDEN\tBus", kBlockHiddenBus},
      {"HIDDEN\tBUS", kBlockHiddenBus},
      {"TEXT", kBlockText},
      {"PARM", kBlockParm},
      {"FREE", kBlockParm},
      {"HIDDEN\tFREE", kBlockHiddenParm},
      {"CLOCK", kBlockClock},
      {"HIDDEN\tCLOCK", kBlockHiddenClock},
      {"MARKER", kBlockMarker},
      {"VIEW\tv", kBlockView},
      {"CORGROUP\tg", kBlockCorGroup},
      {"PARMFILTERS\tINCLUDE", kBlockParmFilters},
      {"SIGNALFILTERS\tEXCLUDE", kBlockSignalFilters},
      {"RADIX\tr", kBlockRadix},
      {"PROJECT", kBlockProject},
      {"STYLE", kBlockStyle},
      {"DIAGRAMTESTBENCHSETTINGS", kBlockDiagramSettings},
      {"MACROS", kBlockMacros},
      {"CORRELATIONS", kBlockCorrelations},
      {"//PROJECT", kBlockComment},
      {"/PROJECT", kBlockUnknown},
      {"bus", kBlockUnknown},
      {"HIDDEN", kBlockUnknown},
      {"HIDDEN\tTEXT", kBlockHiddenText},
      {"HIDDEN\tMARKER", kBlockUnknown},
      {"\t", kBlockUnknown},  // two empty words
      {"!", kBlockUnknown},
      // Words of a keyword's length, or a letter short or over, are no block.
      {"STYLES", kBlockUnknown},
      {"PROJEC", kBlockUnknown},
      {"Clock", kBlockUnknown},
      {"HIDDEN\tSTYLE", kBlockUnknown},
      {"DIAGRAMTESTBENCHSETTINGX", kBlockUnknown},
      {"DIAGRAMTESTBENCHSETTINGSS", kBlockUnknown},
  };
  std::string text = "Veduvi Duvidid Evavov v7.0b - Output File\n";
  for (const Case& c : cases) text += std::string(c.line) + "\n";
  std::istringstream s(text);
  TFileParseImp r;
  ASSERT_TRUE(r.OpenFromStream(s));
  ASSERT_EQ(r.DetermineInputFileType(), kFileNative);
  r.fieldSeparator = '\t';
  for (const Case& c : cases) EXPECT_EQ(r.FindNextKeyWord(), c.code) << c.line;
  EXPECT_EQ(r.FindNextKeyWord(), kBlockEndOfInput);
  r.CloseWithoutDeleting();
}

// A file of many blocks: each reaches its reader with the hidden flag of
// its line; comments and CORRELATIONS lines are consumed alone; an unknown
// block is skipped to its "!" with one message for the whole file.
TEST_F(DispatchTest, DispatchOfAFixtureFile) {
  std::string path = kvtest::DataFile("document/blocks_v70.tim");
  ASSERT_TRUE(reader.OpenAsNew(path.c_str()));
  EXPECT_TRUE(reader.Parse());
  reader.Close();
  EXPECT_EQ(SeenKinds(), (std::vector<K>{K::Project, K::Style, K::DiagramSettings, K::Macros,
                                          K::CorGroup, K::ParmFilters, K::SignalFilters,
                                          K::Radix, K::Signal, K::Signal, K::Clock, K::Bus,
                                          K::Bus, K::ParmData, K::ParmData, K::Delay,
                                          K::Setup, K::Hold, K::Sample, K::TriggeredSample,
                                          K::SampleDelay, K::Text, K::Marker, K::View}));
  ASSERT_EQ(seen.size(), 24u);
  EXPECT_EQ(seen[9].options, kFileHidden);   // HIDDEN SIGNAL
  EXPECT_EQ(seen[12].options, kFileHidden);  // HIDDEN Bus
  EXPECT_EQ(seen[14].options, kFileHidden);  // HIDDEN FREE
  EXPECT_EQ(seen[19].options, kFileHidden);  // HIDDEN TRIGGEREDSAMPLE
  EXPECT_EQ(seen[8].options, kFileVisible);
  EXPECT_EQ(seen[8].lines.front(), (std::vector<std::string>{"SIGNAL", "in a"}));
  EXPECT_EQ(reader.SkippedRecords(), 2);  // the unknown block and the CORRELATIONS record
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "Error in file " + path +
                               " at Line Number 12\nUNKNOWN WORD ENCOUNTERED\n"
                               "The block \"FUTUREBLOCK\" is not known; it is skipped up to its "
                               "\"!\".\nFurther unknown blocks in this file are skipped without a "
                               "message.");
  EXPECT_EQ(host.processed, 1);
  EXPECT_EQ(host.dupFlushed, 1);
  EXPECT_EQ(host.spacersCleared, 1);
  EXPECT_EQ(host.pens, 1);
  EXPECT_EQ(host.restored, 1);
  EXPECT_EQ(host.waitCursor, 0);
  EXPECT_EQ(host.compressionCleared, 1);
  EXPECT_EQ(host.progressLines.front(), 0);
}

// A "!" standing alone between blocks closes nothing and takes no block
// with it.
TEST_F(DispatchTest, StrayBlockEndDoesNotSwallowTheNextBlock) {
  EXPECT_TRUE(ParseText(std::string(kHeader70) + "SIGNAL\tA\n!\n!\nSIGNAL\tB\n!\n"));
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(DispatchTest, UnknownBlockWithoutEndStopsWithMessage) {
  EXPECT_FALSE(ParseText(std::string(kHeader70) + "SIGNAL\tA\n!\nODD\nx\ny\n", "t.tim"));
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(BoxTexts()[1],
            "Error in file t.tim at Line Number 7\nEARLY END-OF-FILE\n"
            "The block \"ODD\" that begins at line 5 has no closing \"!\".");
  EXPECT_TRUE(reader.StoppedEarly());
}

// What a record reader's code does to the read: which codes show the
// report, which skip the rest of the record, which stop.
TEST_F(DispatchTest, ReadCodeReports) {
  struct Case {
    TReadCode code;
    bool box;        // the "Error in file" report is shown
    bool readsNext;  // the SIGNAL block after the bad record is read
    bool complete;   // Parse returns true
  } cases[] = {
      {kReadOk, false, true, true},
      {kReadEarlyEof, true, false, false},
      {kReadDuplicateParm, true, true, true},
      {kReadInvalidWord, true, true, true},
      {kReadUnknownWord, true, true, true},
      {kReadInvalidString, true, true, true},
      {kReadInvalidFieldCount, true, true, true},
      {kReadInvalidFont, true, false, false},
      {kReadNameMessage, true, true, true},
      {kReadNameRefused, true, true, true},
      {kReadFiltered, false, true, true},
  };
  for (const Case& c : cases) {
    seen.clear();
    boxes.Clear();
    // The reader of the bad record reports on its first field line and
    // leaves the rest of the record to the dispatch; a record without error
    // or left out by the filter is read to its end.
    Install(K::ParmData, [&](TFileParseImp& r, TFileOptions) {
      r.ReadNextField();
      r.SetReadCode(c.code, "the text");
      if (c.code == kReadOk || c.code == kReadFiltered) r.FindNextExclamation();
      return false;
    });
    bool ok = ParseText(std::string(kHeader70) + "PARM\tp\nMIN\t1\nMAX\t2\n!\nSIGNAL\tS\n!\n",
                        "codes.tim");
    EXPECT_EQ(ok, c.complete) << c.code;
    EXPECT_EQ(seen.size(), c.readsNext ? 1u : 0u) << c.code;
    ASSERT_EQ(boxes.Shown().size(), c.box ? 1u : 0u) << c.code;
    if (!c.box) continue;
    const kv::TMessage& m = boxes.Shown()[0];
    EXPECT_EQ(m.caption, "File Open Error");
    EXPECT_EQ(m.flags & kv::MB_ICONMASK, kv::MB_ICONWARNING);
    std::string expected = std::string("Error in file codes.tim at Line Number 4\n") +
                           ReadCodeText(c.code) + "\nthe text";
    if (c.code == kReadInvalidFont)
      expected += "\nReading stopped here; the file was not read completely.";
    EXPECT_EQ(m.text, expected) << c.code;
  }
}

// A reader that reports on the record's own "!" line: nothing is left to
// skip, so the next block is kept.
TEST_F(DispatchTest, CodeSetOnTheEndLineSkipsNothing) {
  Install(K::ParmData, [](TFileParseImp& r, TFileOptions) {
    while (r.ReadNextField() != kFieldEndBlock) {
    }
    r.SetReadCode(kReadInvalidWord, "late");
    return false;
  });
  EXPECT_TRUE(ParseText(std::string(kHeader70) + "PARM\tp\nMIN\t1\n!\nSIGNAL\tS\n!\n"));
  EXPECT_EQ(SeenKinds(), (std::vector<K>{K::Signal}));
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(DispatchTest, TruncatedRecordIsReportedOnceAndStops) {
  // The recording reader records "EARLY END-OF-FILE" when its "!" is missing.
  EXPECT_FALSE(ParseText(std::string(kHeader70) + "SIGNAL\tA\n!\nSIGNAL\tB\nE0\t1\t0\t0\n", "cut.tim"));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "Error in file cut.tim at Line Number 6\nEARLY END-OF-FILE\n"}));
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(host.processed, 1);  // the rows read are finished all the same
  EXPECT_EQ(host.spacersCleared, 1);
}

TEST_F(DispatchTest, BadRecordWithoutEndStops) {
  Install(K::ParmData, [](TFileParseImp& r, TFileOptions) {
    r.ReadNextField();
    r.SetReadCode(kReadInvalidWord, "");
    return false;
  });
  EXPECT_FALSE(ParseText(std::string(kHeader70) + "PARM\tp\nMIN\t1\nMAX\t2\n", "n.tim"));
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{
                "Error in file n.tim at Line Number 4\nINVALID WORD ENCOUNTERED\n",
                "Error in file n.tim at Line Number 5\nEARLY END-OF-FILE\n"
                "The record reported at line 4 has no closing \"!\"."}));
}

TEST_F(DispatchTest, BlockWithoutReaderStopsTheRead) {
  Remove(K::Bus);
  EXPECT_FALSE(ParseText(std::string(kHeader70) + "SIGNAL\tA\n!\nHIDDEN\tBus\tB\n!\nSIGNAL\tC\n!\n",
                         "b.tim"));
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"Error in file b.tim at Line Number 5\n"
                                      "The BUS block cannot be read: no reader is installed for it.\n"
                                      "Reading stopped here; the file was not read completely."}));
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(reader.StoppedEarly());
}

// Every open starts its reading afresh: what a read that stopped early left
// (its stop, its skipped blocks, its codes) does not carry over to the next
// input the same reader opens.
TEST_F(DispatchTest, AReaderOpenedAgainStartsAfresh) {
  EXPECT_FALSE(ParseText(std::string(kHeader70) + "ODD\n!\nSIGNAL\tA\n!\nSIGNAL\tB\nE0\t1\t0\t0\n"));
  EXPECT_TRUE(reader.StoppedEarly());
  EXPECT_EQ(reader.SkippedRecords(), 1);
  EXPECT_EQ(reader.GetFileVersion(), 70);
  boxes.Clear();
  seen.clear();
  EXPECT_TRUE(ParseText(std::string(kHeader20) + "SIGNAL A\n!\n"));
  EXPECT_FALSE(reader.StoppedEarly());
  EXPECT_FALSE(reader.Refused());
  EXPECT_EQ(reader.SkippedRecords(), 0);
  EXPECT_EQ(reader.GetReadCode(), kReadOk);
  EXPECT_EQ(reader.GetErrorLine(), -1);
  EXPECT_EQ(reader.GetFileVersion(), 20);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].lines.front(), (std::vector<std::string>{"SIGNAL", "A"}));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(DispatchTest, OldBlankSeparatedFile) {
  std::string path = kvtest::DataFile("document/old_v20.tim");
  ASSERT_TRUE(reader.OpenAsNew(path.c_str()));
  EXPECT_TRUE(reader.Parse());
  reader.Close();
  EXPECT_EQ(reader.GetFileVersion(), 20);
  EXPECT_EQ(SeenKinds(), (std::vector<K>{K::Project, K::Signal, K::ParmData}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].lines[1], (std::vector<std::string>{"E1", "H", "0", "0"}));
  EXPECT_TRUE(boxes.Shown().empty());
}

// STYLE: read by the style when the option says so; otherwise passed over
// whole, an empty block too.
TEST_F(DispatchTest, StyleFollowsItsOption) {
  const std::string text = std::string(kHeader70) + "STYLE\n!\nSIGNAL\tA\n!\n";
  EXPECT_TRUE(ParseText(text));
  EXPECT_EQ(SeenKinds(), (std::vector<K>{K::Style, K::Signal}));
  host.fStyleFromProject = false;
  seen.clear();
  EXPECT_TRUE(ParseText(std::string(kHeader70) + "STYLE\n!\nSIGNAL\tA\n!\n" +
                        "STYLE\nDefaultFont\tx\n!\nSIGNAL\tB\n!\n"));
  EXPECT_EQ(SeenKinds(), (std::vector<K>{K::Signal, K::Signal}));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(DispatchTest, MergeComparesTimeUnits) {
  struct Case {
    const char* project;
    const char* message;  // null: merged
  } cases[] = {
      {"PROJECT\nBaseTimeUnit\t1\nDisplayTimeUnit\t2\nTextGridX\t5\n!\n", nullptr},
      {"PROJECT\nBaseTimeUnit\t1.9\n!\n", nullptr},  // truncated; a missing unit is not compared
      {"PROJECT\nBaseTimeUnit\t2\nDisplayTimeUnit\t2\n!\n",
       "Cannot merge files with different Base Time Units"},
      {"PROJECT\nBaseTimeUnit\t1\nDisplayTimeUnit\t3\n!\n",
       "Cannot merge files with different Display Time Units"},
      {"PROJECT\nDisplayTimeUnit\t0\nBaseTimeUnit\t0\n!\n",
       "Cannot merge files with different Base Time Units and different Display Time Units"},
  };
  host.fRowCount = 3;
  for (const Case& c : cases) {
    seen.clear();
    boxes.Clear();
    std::string path = WriteTemp("m.tim", std::string(kHeader70) + c.project + "SIGNAL\tA\n!\n");
    ASSERT_TRUE(reader.OpenForMerge(path.c_str()));
    EXPECT_EQ(reader.signalOffset, 3);
    EXPECT_EQ(reader.GetOpenMode(), kOpenMerge);
    bool ok = reader.Parse();
    reader.Close();
    EXPECT_EQ(ok, c.message == nullptr) << c.project;
    // The options do not read a merged PROJECT block.
    EXPECT_EQ(SeenKinds(), c.message ? std::vector<K>{} : std::vector<K>{K::Signal}) << c.project;
    if (!c.message) {
      EXPECT_TRUE(boxes.Shown().empty()) << c.project;
      continue;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.project;
    EXPECT_EQ(boxes.Shown()[0].text, c.message);
    EXPECT_EQ(boxes.Shown()[0].caption, "File Merge Error");
  }
}

TEST_F(DispatchTest, MergedProjectCutShort) {
  std::string path = WriteTemp("m.tim", std::string(kHeader70) + "PROJECT\nBaseTimeUnit\t1\n");
  ASSERT_TRUE(reader.OpenForCompare(path.c_str()));
  EXPECT_FALSE(reader.Parse());
  reader.Close();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("EARLY END-OF-FILE"), std::string::npos);
}

// A PROJECT block loads its libraries through readers of their own while
// the outer reader stands on the LibPath line; the outer words survive.
TEST_F(DispatchTest, NestedReadKeepsTheOuterWords) {
  std::string lib = WriteTemp("lib.fp", std::string(kHeader70) + "PARM\tinner one\n!\n");
  std::string outerWord;
  Install(K::Project, [&](TFileParseImp& r, TFileOptions) {
    EXPECT_EQ(r.ReadNextField(), kFieldLibPath);
    TFileParseImp nested;
    EXPECT_TRUE(nested.OpenAsLibrary(r.GetStringFromArray(1), nullptr));
    EXPECT_TRUE(nested.Parse());
    nested.Close();
    outerWord = static_cast<const char*>(r.GetStringFromArray(1));
    return r.SkipRecord();
  });
  EXPECT_TRUE(ParseText(std::string(kHeader70) + "PROJECT\nLibPath\t" + lib + "\n!\nSIGNAL\tA\n!\n"));
  EXPECT_EQ(outerWord, lib);
  ASSERT_EQ(SeenKinds(), (std::vector<K>{K::ParmData, K::Signal}));
  EXPECT_EQ(seen[0].lines[0], (std::vector<std::string>{"PARM", "inner one"}));
}

// A signal filter file passes over PROJECT, STYLE and the test-bench
// settings and does not finish the rows.
TEST_F(DispatchTest, FilterModePassesOverSettingsBlocks) {
  std::string path = WriteTemp("f.tim", std::string(kHeader70) +
                                            "PROJECT\nX\t1\n!\nSTYLE\n!\n"
                                            "DIAGRAMTESTBENCHSETTINGS\n!\nSIGNAL\tA\n!\n");
  ASSERT_TRUE(reader.OpenAsFilter(path.c_str()));
  EXPECT_TRUE(reader.Parse());
  reader.Close();
  EXPECT_EQ(SeenKinds(), (std::vector<K>{K::Signal}));
  EXPECT_EQ(host.processed, 0);
  EXPECT_EQ(host.pens, 0);
}

TEST_F(DispatchTest, LibraryAndUsesFilterFile) {
  host.fUsesFilterFile = true;
  std::string path = WriteTemp("l.fp", std::string(kHeader70) + "PARM\tp\n!\n");
  ASSERT_TRUE(reader.OpenAsLibrary(path.c_str(), nullptr));
  EXPECT_EQ(reader.GetOpenMode(), kOpenLibrary);
  EXPECT_TRUE(reader.Parse());
  reader.Close();
  EXPECT_EQ(host.reordered, 1);
  EXPECT_EQ(host.pens, 0);  // no display work for a library
}

TEST_F(DispatchTest, OpeningFailsWithoutMessage) {
  EXPECT_FALSE(reader.OpenAsNew(temp.File("missing.tim").c_str()));
  EXPECT_FALSE(reader.OpenAsNew(temp.Path().c_str()));  // a directory
  EXPECT_FALSE(reader.OpenAsNew("/dev/null"));          // not a regular file
  EXPECT_FALSE(reader.OpenClipboardForSignalPaste());   // no text on the clipboard
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(DispatchTest, ClipboardPasteReadsTheText) {
  host.fHasClipboardText = true;
  host.fClipboard = std::string(kHeader70) + "SIGNAL\tA\n!\n";
  host.fRowCount = 2;
  ASSERT_TRUE(reader.OpenClipboardForSignalPaste());
  EXPECT_EQ(std::string(reader.fileName), "Clipboard");
  EXPECT_EQ(reader.signalOffset, 2);
  EXPECT_EQ(reader.GetOpenMode(), kOpenMerge);
  EXPECT_TRUE(reader.Parse());
  reader.Close();
  EXPECT_EQ(seen.size(), 1u);
}

// Close deletes only a stream the reader opened itself.
TEST_F(DispatchTest, CloseKeepsTheCallersStream) {
  std::istringstream s{std::string(kHeader70)};
  ASSERT_TRUE(reader.OpenFromStream(s));
  EXPECT_FALSE(reader.OwnsStream());
  reader.Close();
  EXPECT_EQ(reader.stream, nullptr);
  EXPECT_TRUE(s.good());  // still alive and usable
}

TEST_F(DispatchTest, ScrollPositionOnlyWhenGiven) {
  reader.SetActualScrollPos();
  EXPECT_TRUE(host.scroll.empty());
  Install(K::Project, [](TFileParseImp& r, TFileOptions) {
    r.SetLocalScrollPos(1.5, 2.0, 0.0);
    return r.SkipRecord();
  });
  EXPECT_TRUE(ParseText(std::string(kHeader70) + "PROJECT\nScrollPos\t1,2,0\n!\n"));
  reader.SetActualScrollPos();
  EXPECT_EQ(host.scroll, (std::vector<double>{1.5, 2.0, 0.0}));
}

}  // namespace
}  // namespace kvdoc
