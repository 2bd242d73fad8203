#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "reader/fieldtypes.h"
#include "reader/fileparseimp.h"
#include "reader/keywords.h"

namespace {

TEST(KeywordTable, HoldsEveryKeywordOnceWithCodesOfTheFormat) {
  InitTimFileKeywordHash();
  InitTimFileKeywordHash();  // a second call changes nothing
  // 197 keywords of the format, "NOEXPORT", which the row writers write,
  // "ConnectToEdge", which the marker writer writes, and the two lines that
  // continue a long text.
  EXPECT_EQ(kTimFileKeywordCount, 201u);
  EXPECT_EQ(gTimFileKeywordHash.Size(), 201u);
  std::set<std::string> names;
  std::set<int> codes;
  for (std::size_t i = 0; i < kTimFileKeywordCount; ++i) {
    const TTimFileKeyword& k = kTimFileKeywords[i];
    EXPECT_TRUE(names.insert(k.keyword).second) << k.keyword << " entered twice";
    EXPECT_EQ(gTimFileKeywordHash.Lookup(k.keyword), k.code) << k.keyword;
    EXPECT_GE(k.code, 0);
    EXPECT_LE(k.code, kFieldTextRTFMore);
    codes.insert(k.code);
  }
  // Every code of 0 to the last has a keyword except the two unused ones
  // and the two that stand for "no keyword" and "no line".
  for (int c = 0; c <= kFieldTextRTFMore; ++c) {
    bool expected = c != 16 && c != 51 && c != kFieldNotKeyword && c != kFieldEndOfInput;
    EXPECT_EQ(codes.count(c) == 1, expected) << "code " << c;
  }
}

TEST(KeywordTable, ExactSpellingsAndSharedCodes) {
  InitTimFileKeywordHash();
  struct Case {
    const char* word;
    TFieldType code;
  } cases[] = {
      {"MIN", kFieldMin},
      {"min", kFieldNotKeyword},
      {"TIME", kFieldTime},
      {"Time", kFieldPrintTimeSpecified},
      {"PrintTimeSpecified", kFieldPrintTimeSpecified},
      {"ColWidths", kFieldColWidths},
      {"Colwidths", kFieldColWidths},
      {"CUSTDISPSTRING", kFieldCustDispString},
      {"CustDispString", kFieldCustDispString},
      {"NoEventOverlap", kFieldNoEventOverlap},
      {"NoEventOverLap", kFieldNoEventOverlap},
      {"DIAGRAMENDTIMEMARKER", kFieldDiagramEndTime},
      {"DiagramEndTime", kFieldDiagramEndTime},
      {"SigLabelFontHeight", kFieldSigLabelFontHeight},
      {"NOEXPORT", kFieldNoExport},
      {"!", kFieldEndBlock},
      {"ATTACH", kFieldAttach},
      {"CORRELATIONS", kFieldCorrelations},
      {"ELSE", kFieldElse},
      {"ELSETEXT", kFieldElseText},
      {"PROPS!", kFieldNotKeyword},
      {"", kFieldNotKeyword},
      // A letter short, a letter over, one letter changed: no keyword.
      {"MAXUNCERTFAL", kFieldNotKeyword},
      {"MAXUNCERTFALLS", kFieldNotKeyword},
      {"MAXUNCERTFELL", kFieldNotKeyword},
      {"!!", kFieldNotKeyword},
      {"FilesInsideDiagramModelDeclarationSectionAndMore", kFieldNotKeyword},
  };
  for (const Case& c : cases) EXPECT_EQ(gTimFileKeywordHash.Lookup(c.word), c.code) << c.word;
  EXPECT_EQ(gTimFileKeywordHash.Lookup(std::string(1000, 'M')), kFieldNotKeyword);
  EXPECT_FALSE(gTimFileKeywordHash.Exists("min"));
  EXPECT_TRUE(gTimFileKeywordHash.Exists("MIN"));
}

// ReadNextField over a small record: codes per line, lines without words
// passed over, then the end of the input for every further call.
TEST(ReadNextField, CodesOfARecordThenEndOfInput) {
  std::istringstream in(
      "Veduvi Duvidid Evavov v7.0b - Output File\n"
      "\n"
      "MIN\t5\n"
      "min\t5\n"
      "\n"
      "Colwidths\t1,2,3\n"
      "!\tand more\n");
  TFileParseImp r;
  ASSERT_TRUE(r.OpenFromStream(in));
  ASSERT_EQ(r.DetermineInputFileType(), kFileNative);
  r.fieldSeparator = '\t';
  EXPECT_EQ(r.ReadNextField(), kFieldMin);
  EXPECT_EQ(r.ReadNextField(), kFieldNotKeyword);
  EXPECT_EQ(r.ReadNextField(), kFieldColWidths);
  EXPECT_EQ(r.lineCount, 6);  // the empty line was counted
  EXPECT_EQ(r.ReadNextField(), kFieldEndBlock);
  EXPECT_EQ(r.ReadNextField(), kFieldEndOfInput);
  EXPECT_EQ(r.ReadNextField(), kFieldEndOfInput);
  r.CloseWithoutDeleting();
}

// A blank-separated (old) file: a line of blanks has no words and is
// passed over.
TEST(ReadNextField, BlankLinePassedOverInOldFile) {
  std::istringstream in("Timing Diagram File v2.00\n   \t  \nMAX 7\n");
  TFileParseImp r;
  ASSERT_TRUE(r.OpenFromStream(in));
  ASSERT_EQ(r.DetermineInputFileType(), kFileNative);
  EXPECT_EQ(r.GetFileVersion(), 20);
  EXPECT_EQ(r.ReadNextField(), kFieldMax);
  EXPECT_STREQ(r.GetStringFromArray(1), "7");
  r.CloseWithoutDeleting();
}

}  // namespace
