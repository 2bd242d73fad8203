// The one-step text importers (Vextrunal, Workview, PLD, logic-analyzer
// listings and wave files, AWF, vector files, Altera tables, the German
// format, oscilloscope samples and test-vector spreadsheets): one golden
// fixture per format, then the questions they ask, the lines they refuse
// and the files the native reader hands them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/diagramio.h"
#include "importfixture.h"
#include "io/import/importcore.h"
#include "io/import/importhost.h"
#include "io/import/importprompts.h"
#include "io/import/listimport.h"
#include "io/import/otherimport.h"
#include "io/import/textimport.h"
#include "io/import/textimporters.h"
#include "io/import/tvector.h"
#include "model/expr/exprobj.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/rowkind.h"
#include "options/options.h"

namespace {

using iotest::ImportFixture;

// "state@time" per event, values after a colon, as the import tests write
// waveforms.
std::string WaveOf(TSignal* s) {
  // The time written with an event is the one at which it ends, not begins. A row that is 0 from
  // the start, turns 1 at 31 and X at 42 in a diagram ending at 100 reads "0@31 1@42 X@100", so
  // the first state carries no start time, and a change still pending at the end of the row is not
  // in the text.
  std::string out;
  for (TEventIterator it = s->GetFirstEvent(); it.Valid(); it.GoNext()) {
    if (!out.empty()) out += " ";
    out += it.GetState();
    // The extra text may be null or empty; both leave the state letter bare. A bus value gives
    // "V:3F", a plain level just "1".
    const char* ex = it.GetExStateRaw();
    if (ex && *ex) out += std::string(":") + ex;
    char t[64];
    // %.15g drops trailing zeros, so that 20000.0 reads "@20000" and half a unit "@0.5". Changing
    // the precision or the format would alter the golden files and the waveforms spelled out in
    // the tests below.
    std::snprintf(t, sizeof t, "@%.15g", it.GetMinTime());
    out += t;
  }
  return out;
}

// Fixtures and their golden files are both found through this path. The importers are handed it
// too, so a message that names the file holds the same string and can be compared with In(c.file).
std::string In(const std::string& name) { return kvtest::DataFile("io/" + name); }

// Every row of the diagram, one line each, after the time units.
std::string Dump(TOptions& o) {
  // The units come first because the event times further down are plain numbers in the base unit:
  // the same waveform read in ns instead of ps would otherwise differ only by its numbers.
  std::string out = std::string("base=") + unitstr[o.GetBaseTimeUnit()] + " display=" +
                    unitstr[o.GetDisplayTimeUnit()] + "\n";
  TSigObjList& rows = *GetScrSignals();
  // The list has a sentinel at each end that holds no row. The walk starts behind the head and
  // stops at the address of the tail, so an empty diagram gives the units line alone.
  for (auto* e = rows.head.next; e != &rows.tail; e = e->next) {
    TSignalObj* row = e->item;
    const std::string name = static_cast<const char*>(row->name);
    // A row is asked for its kind in the order bus, clock, signal, and the first that answers
    // writes the line. A row that is none of the three still leaves an empty line, so it shows up
    // in a comparison instead of vanishing.
    if (TBus* bus = row->ToBus()) {
      out += "BUS " + name + " " + static_cast<const char*>(bus->GetRadix()) + ":";
      // GetSigPos answers null past the last member, which ends the loop. The comma goes before
      // each member but the first: " A,B,C".
      for (int i = 0; TSignal* m = bus->GetSigPos(i); ++i) out += std::string(i ? "," : " ") + static_cast<const char*>(m->name);
    } else if (TClock* c = row->ToClock()) {
      // Period, offset and duty are written as the text of their formulas, not as values. With ps
      // as base and ns as display unit a 20 ns clock reads "period=20", while GetValue() of the
      // same formula is 20000.
      out += "CLOCK " + name + " period=" + static_cast<const char*>(c->GetPeriodExpr()->GetExpr()) +
             " offset=" + static_cast<const char*>(c->GetOffsetExpr()->GetExpr()) +
             " duty=" + static_cast<const char*>(c->GetDutyExpr()->GetExpr()) +
             " invert=" + (c->GetInvert() ? "1" : "0") + " dir=" + static_cast<const char*>(c->GetDirection());
    } else if (TSignal* s = row->ToSignal()) {
      out += "SIGNAL " + name + " [" + s->GetMSB() + ":" + s->GetLSB() + "] " + static_cast<const char*>(s->GetRadix()) +
             " " + static_cast<const char*>(s->GetDirection());
      // The thresholds are written just for rows drawn as analog curves; the line of a digital row
      // stays free of them.
      if (s->GetDrawAnalog())
        out += std::string(" analog low=") + s->Props.GetValueOrBlank("LowVoltageThreshold") +
               " high=" + s->Props.GetValueOrBlank("HighVoltageThreshold");
      out += ": " + WaveOf(s);
    }
    out += "\n";
  }
  return out;
}

// One fixture and the importer that reads it. The file name serves three ends: it finds the input,
// with ".golden" added it finds the expected rows, and it gives the test its name. It must
// therefore be unique in the list, while an importer may come up several times, as HPL_To_IF does.
struct TGoldenCase {
  const char* file;
  TImporter importer;
};

// Joins the import fixture, with its options, session and recorded message boxes, to the
// parameter. Each TEST_P below runs once per golden case, on a fixture object of its own, so no
// rows or boxes carry over between formats.
class TextImportGolden : public ImportFixture, public ::testing::WithParamInterface<TGoldenCase> {};

// A golden file holds the rows an input must give; KV_UPDATE_GOLDEN=1
// writes it from what the importer gives now (to be read before it is
// committed).
TEST_P(TextImportGolden, GivesTheRowsOfItsGoldenFile) {
  const TGoldenCase& c = GetParam();
  // Any question for a text is answered with 250, so the rows depend on the fixture alone and no
  // run waits for a user. There is no answer for yes/no questions, since no golden file is meant
  // to raise one. The object has to outlive the import, hence the named variable.
  TScopedImportPrompts prompts({[](const char*, const char*, const char*) { return std::string("250"); }, {}});
  ASSERT_TRUE(RunImporter(In(c.file).c_str(), c.importer)) << c.file;
  const std::string dump = Dump(*options);
  const std::string golden = In(std::string(c.file) + ".golden");
  // The temporary stream is flushed and closed at the end of this statement, before the golden
  // file is read back below. A run with the variable set thus compares the dump with itself and
  // says nothing about whether the rows are right.
  if (std::getenv("KV_UPDATE_GOLDEN")) std::ofstream(golden) << dump;
  EXPECT_EQ(dump, kvtest::ReadFile(golden)) << c.file;
  // This fixture is the one that may show a box: the import succeeds, but with a warning. The
  // count is asserted first, because the lines after it index into the list of boxes.
  if (std::string(c.file) == "tvector.txt") {
    // Its column X[3:0](Octal) has a radix the spreadsheet does not know.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Import Error");
    EXPECT_EQ(boxes.Shown()[0].text,
              "Error.  One or more of the imported signals contained an unsupported radix.\n These have been set to "
              "radix hex\n(" + In(c.file) + ", line 10: X)");
  } else {
    // For the other fixtures a box is a failure even if the rows match. Its caption and text go
    // into the failure, so the reason can be read from the test log.
    for (const auto& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
  }
}

// The same file held in memory (as the fuzzing entries hand it over) gives
// the same rows and the same messages, which name the file.
TEST_P(TextImportGolden, AStreamReadAsTheFileGivesTheSameRows) {
  const TGoldenCase& c = GetParam();
  TScopedImportPrompts prompts({[](const char*, const char*, const char*) { return std::string("250"); }, {}});
  // The importer gets the text as a stream; the path passed beside it is the name that messages
  // quote. The prompt answers must match those of the test above, since both are held against the
  // same golden file.
  std::istringstream in(kvtest::ReadFile(In(c.file)));
  ASSERT_TRUE(RunImporterOnStream(in, In(c.file).c_str(), c.importer)) << c.file;
  EXPECT_EQ(Dump(*options), kvtest::ReadFile(In(std::string(c.file) + ".golden"))) << c.file;
  const std::size_t expected = std::string(c.file) == "tvector.txt" ? 1 : 0;
  ASSERT_EQ(boxes.Shown().size(), expected) << c.file;
  // Without a box there is no element 0 to look at. The check is looser than in the file test: it
  // looks for the path, the line and the column name, not for the whole wording.
  if (expected) {
    EXPECT_NE(boxes.Shown()[0].text.find("(" + In(c.file) + ", line 10: X)"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TextImportGolden,
    ::testing::Values(TGoldenCase{"pod.dat", POD_To_IF}, TGoldenCase{"workview.wfm", WFM_To_IF},
                      TGoldenCase{"pld.wvf", ADPLD_To_IF}, TGoldenCase{"relative.hpl", HPL_To_IF},
                      TGoldenCase{"absolute.hpl", HPL_To_IF}, TGoldenCase{"notime.hpl", HPL_To_IF},
                      TGoldenCase{"wave.hwl", HPWave_To_IF}, TGoldenCase{"wave.awf", AWF_To_IF},
                      TGoldenCase{"aldec.vec", VHDL_To_IF}, TGoldenCase{"altera.tbl", ALT_To_IF},
                      TGoldenCase{"german.ger", GERMAN_To_IF}, TGoldenCase{"scope.txt", OSCOPE_To_IF},
                      TGoldenCase{"tvector.txt", TVECTOR_To_IF}, TGoldenCase{"timestamp.txt", TVECTOR_To_IF}),
    [](const ::testing::TestParamInfo<TGoldenCase>& info) {
      // GoogleTest takes letters, digits and underscores in a parameter's name, so "pod.dat"
      // becomes "pod_dat". Two files that differ just in punctuation would collide. The cast
      // matters because isalnum is undefined for negative char values.
      std::string n = info.param.file;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Writes a text given in the test to a file in a temporary directory and runs an importer on it,
// so that a format's rules can be tried without a fixture on disk.
class TextImport : public ImportFixture {
 protected:
  // The result is the importer's own: false for a refused or stopped import. A second call with
  // the same name replaces the file but not the rows; a test that needs an empty diagram between
  // two imports has to renew the session itself.
  bool Import(const std::string& text, TImporter importer, const char* name = "in.txt") {
    path = dir.File(name);
    kvtest::WriteFile(path, text);
    return RunImporter(path.c_str(), importer);
  }
  // Meant for failure messages, where it tells what the importer complained about. With no box
  // shown it gives an empty string, so it can be streamed after an import that went well.
  std::string LastBox() const { return boxes.Shown().empty() ? "" : boxes.Shown().back().caption + ": " + boxes.Shown().back().text; }
  kvtest::TTempDir dir;
  // The file of the latest Import call. The tests on refusals look for it in the message, so it is
  // set before the importer runs.
  std::string path;
};

TEST(TextImportCells, StatesOfCellsAndRadixLetters) {
  // A cell's meaning depends on the width of its row, so the same cells are tried on both. "1" is
  // the level 1 on the single bit, but the value V:1 on the vector; "U" is X on either.
  TSignal bit("b", 'X'), vec("v", 'X');
  vec.SetMSB("7");
  // The cells on the bit show the limits of the rule: exactly one character, in upper case, names
  // a level. "u", "10" and "ZZ" are kept as values in V, and so is the empty cell, whose value is
  // empty.
  struct {
    TSignal* s;
    const char* cell;
    char state;
    const char* ex;
  } cases[] = {{&bit, "0", '0', ""}, {&bit, "1", '1', ""},   {&bit, "U", 'X', ""},      {&bit, "Z", 'Z', ""},
               {&bit, "H", 'V', "H"}, {&bit, "00FF", 'V', "00FF"}, {&bit, "u", 'V', "u"}, {&vec, "1", 'V', "1"},
               {&vec, "U", 'X', ""}, {&vec, "3F", 'V', "3F"}, {&bit, "", 'V', ""},     {&bit, "10", 'V', "10"},
               {&bit, "ZZ", 'V', "ZZ"}, {&bit, "U1", 'V', "U1"}, {&vec, "UU", 'V', "UU"}, {&vec, "", 'V', ""}};
  for (const auto& c : cases) {
    // Both results start with something no case expects. A SetState that left one of them
    // unwritten, say the text of a cell that is a plain level, would be caught here instead of
    // passing on a leftover.
    char state = '?';
    std::string ex = "junk";
    SetState(c.s, c.cell, state, ex);
    EXPECT_EQ(state, c.state) << c.cell;
    EXPECT_EQ(ex, c.ex) << c.cell;
  }
  // The order counts: 'A' stands last, so the row is left with the radix ASCII, and the check on
  // the unknown letter after the loop relies on that.
  const std::pair<char, const char*> radixes[] = {{'H', "hex"}, {'B', "bin"},    {'D', "dec"},
                                                  {'S', "signed"}, {'R', "real"}, {'A', "ASCII"}};
  for (const auto& [letter, radix] : radixes) {
    SetRadix(letter, &bit);
    EXPECT_STREQ(bit.GetRadix(), radix);
  }
  SetRadix('O', &bit);
  EXPECT_STREQ(bit.GetRadix(), "ASCII") << "an unknown letter leaves the radix alone";

  // The first character is the value, the second the drive. Value 1 is H with drive 2 and Z with
  // drive 3; value 2 is X. The null character stands for a pair that is no state, which is also
  // how the value 7 with the drive 0 ends in a refused import further down.
  EXPECT_EQ(ADPLDStateToTWF('0', '2'), 'L');
  EXPECT_EQ(ADPLDStateToTWF('1', '2'), 'H');
  EXPECT_EQ(ADPLDStateToTWF('2', '0'), 'X');
  EXPECT_EQ(ADPLDStateToTWF('1', '3'), 'Z');
  EXPECT_EQ(ADPLDStateToTWF('3', '0'), '\0');
}

TEST(TextImportCells, ListingColumnsComeFromTheUnderscores) {
  // Positions count from 0 and both ends belong to the column: the four underscores after two
  // blanks are 2 to 5. The x at 19 ends the scan, so the underscores behind it form no fourth
  // column.
  const std::vector<ColPair> cols = GetColArray("  ____ __  _____   x ___");
  ASSERT_EQ(cols.size(), 3u) << "a character other than an underscore ends the columns";
  EXPECT_EQ(cols[0].first, 2);
  EXPECT_EQ(cols[0].last, 5);
  EXPECT_EQ(cols[2].first, 11);
  EXPECT_EQ(cols[2].last, 15);
  std::vector<std::string> texts;
  // Each cell is cut at the column's positions and trimmed: 2 to 5 of the line holds "ab" and two
  // blanks and gives "ab". The number returned is that of the columns the line is long enough to
  // reach.
  EXPECT_EQ(GetStrArray("  ab   c   de", cols, texts), 3);
  EXPECT_EQ(texts, (std::vector<std::string>{"ab", "c", "de"}));
  // This line has 8 characters, positions 0 to 7. It reaches the columns that start at 2 and 7,
  // but not the one at 11. The table still keeps an entry for each column, the last one blank, so
  // an index taken from the header stays valid.
  EXPECT_EQ(GetStrArray("  ab   c", cols, texts), 2) << "a short line reaches fewer columns";
  EXPECT_EQ(texts[2], "");
  // The table is used again for the next line: a blank cell holds nothing
  // of the line before, and blanks, tabs and a line end are trimmed.
  EXPECT_EQ(GetStrArray("  abcd      \tde\r", cols, texts), 3);
  // The second column, 7 to 8, is all blanks here, and "c" from the earlier line must not shine
  // through. The third, 11 to 15, holds a blank, a tab, "de" and the carriage return.
  EXPECT_EQ(texts, (std::vector<std::string>{"abcd", "", "de"}));

  // A column runs from its underscore to the next blank, tab or line end,
  // whatever it holds; the line's end closes the last one.
  const struct {
    // In "__\n__" the line feed stops the scan, so what follows it is not read. In " __\r" the
    // carriage return counts as part of the column, which runs from 1 to 3; GetStrArray trims that
    // character from a cell.
    const char* line;
    std::vector<std::pair<int, int>> columns;
  } headers[] = {{"", {}},
                 {"_", {{0, 0}}},
                 {"\t__\t\t_x-_ ", {{1, 2}, {5, 8}}},
                 {"__\n__", {{0, 1}}},
                 {" __\r", {{1, 3}}},
                 {"  x__", {}}};
  for (const auto& h : headers) {
    std::vector<std::pair<int, int>> got;
    // Copied into standard pairs, which can be compared with == and which GoogleTest can print
    // when they differ.
    for (const ColPair& c : GetColArray(h.line)) got.emplace_back(c.first, c.last);
    EXPECT_EQ(got, h.columns) << '"' << h.line << '"';
  }
}

TEST_F(TextImport, WorkviewUsesTheScaleOfItsUnitsLineAndFindsRowsByName) {
  // Times are hexadecimal: 1f is 31 and 2A is 42, with a factor of 1 in ns. The event for "nobody"
  // names no declared row and is skipped without ending the import. The last state, X, is held to
  // 100.
  ASSERT_TRUE(Import("VWFM 210\nU 0 20\nS 0 A 1 0\nE 1f A 0 1\nE 20 nobody 0 1\nE 2A A 0 x\n", WFM_To_IF));
  EXPECT_EQ(options->GetBaseTimeUnit(), TU_ns);
  EXPECT_EQ(gScaleFactor, 1);
  EXPECT_EQ(Wave(Row("A")), "0@31 1@42 X@100") << "a state in lower case is that state";
  // Version 200 keeps the code in the second word: 17 is us, factor 1.
  ASSERT_TRUE(Import("VWFM 200\nU 17\nS 0 B 1 1\nE 2 B 0 0\n", WFM_To_IF));
  // The unit has moved from ns to us, which shows that a units line replaces the one of the import
  // before.
  EXPECT_EQ(options->GetBaseTimeUnit(), TU_us);
  EXPECT_EQ(Wave(Row("B")), "1@2 0@100");
  // Without a units line the scale of the import before holds.
  ASSERT_TRUE(Import("VWFM 210\nU 0 21\n", WFM_To_IF));
  ASSERT_TRUE(Import("VWFM 210\nS 0 C 1 1\nE 2 C 0 0\n", WFM_To_IF));
  // The scale lives in a global that outlasts an import. Code 21 set it to 100 in ps, the second
  // file says nothing about units, and its time 2 becomes 2 * 100 = 200. Clearing the global at
  // the start of an import would change this result.
  EXPECT_EQ(gScaleFactor, 100);
  EXPECT_EQ(Wave(Row("C")), "1@200") << "in ps, the unit the import before set";
}

TEST_F(TextImport, LinesThatCannotBeImportedAreReportedWithFileAndLine) {
  // Each case is a whole small file, its importer and a piece of the message expected. Lines and
  // columns count from 1, and a column is a field as the reader splits the line: in the Altera row
  // "0.0> 0 = H" the equals sign is the third, so Y is column 4. In a wave file a time takes two,
  // the number and its unit, which puts the first signal in column 3.
  struct {
    const char* text;
    TImporter importer;
    const char* message;
  } cases[] = {
      {"VWFM 210\nU 0 20\nS 0 A 1\n", WFM_To_IF, "Line Number 3\nA signal line holds at least five words."},
      {"VWFM 210\nS 0 D 4 01\n", WFM_To_IF, "Line Number 2\nThe state \"01\" holds fewer characters"},
      // Workview's times and widths are hexadecimal: "2q" would count as 58.
      {"VWFM 210\nU 0 20\nS 0 A 1 0\nE 1f A 0 1\nE 2q A 0 0\n", WFM_To_IF,
       "Line Number 5\nColumn 2 (Time): \"2q\" is not a time in hexadecimal digits."},
      {"VWFM 210\nS 0 D 4g 0101\n", WFM_To_IF, "Line Number 2\nColumn 4 (Width): \"4g\" is not a width in hexadecimal"},
      {"VWFM 210\nS 0 A 1 0\nE 10 A 0 Q\n", WFM_To_IF, "Line Number 3\nColumn 5 (State): \"Q\" is not one state"},
      {"VWFM 210\nS 0 BUS={A,B} 2 0?\n", WFM_To_IF, "Line Number 2\nColumn 5 (State): \"0?\" is not one state"},
      {"VWFM 210\nS 0 D FFFFFFFFFFFF 01\n", WFM_To_IF,
       "Line Number 2\nThe state \"01\" holds fewer characters than the bus has members (2147483647)."},
      {"[VEXTRUNAL\n[Signal Labels]\nL 0 A\n[Data for channel 00]\n0000000G\n", POD_To_IF,
       "Line Number 5\nThe data word \"0000000G\" is not eight hexadecimal digits."},
      {"[VEXTRUNAL\n[Signal Labels]\nL 0 A\n[Data for channel 00]\n00000001\n[Data for channel 00]\n", POD_To_IF,
       "Line Number 6\nThe data for channel 0 is given twice."},
      {"[VEXTRUNAL\n[Acquisition Control]\nnanoseconds_per_bit = nanoseconds\n", POD_To_IF,
       "Line Number 3\nThe bit time \"nanoseconds\" is not a number of nanoseconds from 0 to 1000000000000000."},
      {"[VEXTRUNAL\n[Acquisition Control]\nnanoseconds_per_bit = -2\n", POD_To_IF,
       "Line Number 3\nThe bit time \"-2\" is not a number"},
      {"[VEXTRUNAL\n[Acquisition Control]\nnanoseconds_per_bit = 1e300\n", POD_To_IF,
       "Line Number 3\nThe bit time \"1e300\" is not a number"},
      {"$SIGNAL 1 A x x IN 10\n$EVENTS\nS 2 1\n", AWF_To_IF,
       "Line Number 3\nThe signal number 2 names no signal: the file declares 1."},
      {"$SIGNAL 1 A x x IN 10\n$EVENTS\n-99999999999999999999 1\n", AWF_To_IF,
       "Line Number 3\nThe signal number -99999999999999999999 names no signal: the file declares 1."},
      {"$SIGNAL 1 A x x IN 10\n$EVENTS\nS 0 1\n", AWF_To_IF,
       "Line Number 3\nThe signal number 0 names no signal: the file declares 1."},
      {"INP A B ;\nOUT Y ;\nPERIOD 5ns\nTIME_UNIT 1ns\nDATA_SECTION\n0 1\n", GERMAN_To_IF,
       "Line Number 6\nThe row holds 2 values for 3 signals."},
      {"INP A ;\nTIME_UNIT 1xs\n", GERMAN_To_IF, "Line Number 2\nThe time unit 1xs is none of fs, ps, ns, us and ms."},
      // A table's cell holds a state its row takes: a bit 0, 1, X, Z or U, a
      // bus the digits of its radix.
      {"INP A B ;\nOUT Y ;\nPERIOD 5ns\nTIME_UNIT 1ns\nDATA_SECTION\n0 1 0\n0 2 1\n", GERMAN_To_IF,
       "Line Number 7\nColumn 2 (B): \"2\" is not a state of a bit (0, 1, X, Z or U)."},
      {"INP A ;\nOUT Y ;\nPERIOD 5ns\nTIME_UNIT 1ns\nDATA_SECTION\n0 HL\n", GERMAN_To_IF,
       "Line Number 6\nColumn 2 (Y): \"HL\" is not a state of a bit"},
      {"INPUTS A DATA[0..7]\\H;\nOUTPUTS Y;\nUNIT ns;\nPATTERN\n0.0> 0 3G = 1\n", ALT_To_IF,
       "Line Number 5\nColumn 3 (DATA): \"3G\" is not a hexadecimal value (0 to 9, A to F, X and Z)."},
      {"INPUTS A B[0..3];\nOUTPUTS Y;\nUNIT ns;\nRADIX BIN;\nPATTERN\n0.0> 0 0101 = 1\n10.0> 1 0121 = 1\n", ALT_To_IF,
       "Line Number 7\nColumn 3 (B): \"0121\" is not a binary value (0, 1, X and Z)."},
      {"INPUTS A B[0..3];\nOUTPUTS Y;\nUNIT ns;\nRADIX DEC;\nPATTERN\n0.0> 0 1F = 1\n", ALT_To_IF,
       "Line Number 6\nColumn 3 (B): \"1F\" is not a decimal value (digits 0 to 9)."},
      {"INPUTS A;\nOUTPUTS Y;\nUNIT ns;\nPATTERN\n0.0> 0 = H\n", ALT_To_IF,
       "Line Number 5\nColumn 4 (Y): \"H\" is not a state of a bit (0, 1, X, Z or U)."},
      {"a\nb\nc\nXInc\n", OSCOPE_To_IF, "Line Number 4\nThe line gives no sample interval"},
      {"[Vectors]\nRelative A B\n0 1 0\n10 1\n", TVECTOR_To_IF, "Line Number 4\nThe row holds no value for the column B."},
      {"[Vectors]\nRelative A X[-2147483648:2147483647](Hex)\n0 1 0\n", TVECTOR_To_IF,
       "Line Number 2\nThe range [-2147483648:2147483647] of the column X is wider than 1048576 bits."},
      {"[Vectors]\nRelative X[99999999999:0]\n0 1\n", TVECTOR_To_IF,
       "Line Number 2\nThe range [99999999999:0] of the column X is wider than 1048576 bits."},
      // Cells that are not what their column needs, and files with nothing
      // of their kind.
      {"[Vectors]\nRelative A B\n0 1 0\n1O 1 1\n", TVECTOR_To_IF,
       "Line Number 4\nColumn 1 (Relative): \"1O\" is not a number."},
      {"[Vectors]\nA Absolute\n0 0\n1 x5\n", TVECTOR_To_IF,
       "Line Number 4\nColumn 2 (Absolute): \"x5\" is not a number."},
      {"Test vectors\n[Notes]\nnothing here\n[End]\n", TVECTOR_To_IF,
       "Line Number 4\nThe file holds no [Vectors] table and no [Clocks] table"},
      {"[Clocks]\nName Period Offset Duty Polarity\nSYSCLK 20xs 0 50 0\n", TVECTOR_To_IF,
       "Line Number 3\nColumn 2 (Period): \"20xs\" is not a time"},
      {"[Clocks]\nName Period Offset Duty Polarity\nSYSCLK 20ns 0 150 0\n", TVECTOR_To_IF,
       "Line Number 3\nColumn 4 (Duty): \"150\" is not a duty cycle"},
      {"[Clocks]\nName Period Offset Duty Polarity\nSYSCLK 20ns 0 50 high\n", TVECTOR_To_IF,
       "Line Number 3\nColumn 5 (Polarity): \"high\" is not 0"},
      {"Label    >   CS   Time\nBase     >   Bin  Absolute\n____________ ____ ________\n\n"
       "               0   0 ns\n               1   abc ns\n",
       HPL_To_IF, "Line Number 6\nColumn 3 (Time): \"abc ns\" is not a time (a number and its unit)."},
      // The scan for the sample interval meets the bad cell first: it is
      // refused there, before any question on the interval.
      {"Label    >   CS   Time\nBase     >   Bin  Absolute\n____________ ____ ________\n\n"
       "               0   abc ns\n               1   abc ns\n",
       HPL_To_IF, "Line Number 5\nColumn 3 (Time): \"abc ns\" is not a time (a number and its unit)."},
      {"Label    >   CS   Time\nBase     >   Bin  Relative\n____________ ____ ________\n\n"
       "               0   0 ns\n               1   1O ns\n",
       HPL_To_IF, "Line Number 6\nColumn 3 (Time): \"1O ns\" is not a time (a number and its unit)."},
      {"16505_Data_Header_Begin\nTime\nRelative\nx\nA\nHex\n4\n16505_Data_Header_End\n0 ns 1\n1O ns 2\n",
       HPWave_To_IF, "Line Number 10\nColumn 1 (Time): \"1O\" is not a number."},
      {"$SIGNAL 1 A x x IN 10\n$EVENTS\nT 1O\n", AWF_To_IF, "Line Number 3\nColumn 2 (Time): \"1O\" is not a number."},
      {"-- x Comment\n-- A : in std_logic\n-- B : in std_logic\n-- x x x END_SIMULATION_TIME\n-- x Clocks\n-- End\n"
       "-- x x Vectors\n%@\n0 0 1O ns\n",
       VHDL_To_IF, "Line Number 9\nColumn 3 (Time): \"1O\" is not a number."},
      {"h\nh\nh\nh\nh\nh\nh\n[Signal]\nA\nx\nx\nx\nx\n1\n0 0 0 0\n1 1O 0 0\n", ADPLD_To_IF,
       "Line Number 16\nColumn 2 (Time): \"1O\" is not a number."},
      {"a\nb\nc\nXInc 1e-9\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\n0.5\n1.x1\n", OSCOPE_To_IF,
       "Line Number 25\nColumn 1 (Value): \"1.x1\" is not a number."},
      {"Label    >   CS   Time\nBase     >   Bin  Absolute\n____________ ____ ________\n\n", HPL_To_IF,
       "The listing has its column header but no rows of data below it."},
      {"16505_Data_Header_Begin\nTime\nRelative\nx\nA\nHex\n4\n16505_Data_Header_End\n0 ns 1\n5 ns\n",
       HPWave_To_IF, "Line Number 10\nThe row holds 2 fields where 3 are declared."},
      {"16505_Data_Header_Begin\nTime\nRelative\nx\nA\nHex\n-99999999999999999999\n16505_Data_Header_End\n0 ns 1\n",
       HPWave_To_IF,
       "Line Number 7\nThe width \"-99999999999999999999\" of the signal A is not a whole number of bits from 1 to 1048576."},
      {"16505_Data_Header_Begin\nTime\nRelative\nx\nA\nHex\n0\n16505_Data_Header_End\n0 ns 1\n", HPWave_To_IF,
       "Line Number 7\nThe width \"0\" of the signal A is not a whole number"},
      {"16505_Data_Header_Begin\nTime\nRelative\nx\nA\nHex\n1048577\n16505_Data_Header_End\n0 ns 1\n",
       HPWave_To_IF, "Line Number 7\nThe width \"1048577\" of the signal A is not a whole number"},
      {"-- x Comment\n-- A : in std_logic\n-- B : in std_logic\n-- x x x END_SIMULATION_TIME\n-- x Clocks\n-- End\n"
       "-- x x Vectors\n%@\n0 0 ns\n",
       VHDL_To_IF, "Line Number 9\nThe vector holds 3 fields where 2 values, the time and its unit are declared."},
      {"Label    >  A\nBase     >  Hex\n", HPL_To_IF, "No line of underscores marks the columns"},
      {"h\nh\nh\nh\nh\nh\nh\n[Signal]\nA\nx\nx\nx\nx\n1\n0 0 0 0\n1 10 7 0\n", ADPLD_To_IF,
       "Line Number 16\nThe value 7 with the drive 0 is no logic state."},
      // Times that go back would put a row's changes behind those made
      // already; units no reader knows would be taken as femtoseconds.
      {"$SIGNAL 1 A x x IN 5000\n$EVENTS\nS 1 1\nT 1000\nS 1 0\nT -500\nS 1 1\n", AWF_To_IF,
       "Line Number 6\nColumn 2 (Time): \"-500\" is not a time at or after that of the row above."},
      {"$SIGNAL 1 A x x IN 5q00\n$EVENTS\nS 1 1\n", AWF_To_IF,
       "Line Number 1\nColumn 7 (End time): \"5q00\" is not a number."},
      {"-- x Comment\n-- A : in std_logic\n-- x x x END_SIMULATION_TIME\n-- x Clocks\n-- End\n-- x x Vectors\n%@\n"
       "0 0 ns\n1 20 ns\n0 10 ns\n",
       VHDL_To_IF, "Line Number 10\nColumn 2 (Time): \"10 ns\" is not a time at or after that of the row above."},
      {"-- x Comment\n-- A : in std_logic\n-- x x x END_SIMULATION_TIME\n-- x Clocks\n-- End\n-- x x Vectors\n%@\n"
       "0 0 ns\n1 20 xs\n",
       VHDL_To_IF, "Line Number 9\nColumn 3 (Unit): \"xs\" is not a time unit (fs, ps, ns, us, ms or s)."},
      {"INPUTS A;\nOUTPUTS Y;\nUNIT ns;\nPATTERN\n0.0> 0 = 1\n20.0> 1 = 0\n10.0> 0 = 1\n", ALT_To_IF,
       "Line Number 7\nColumn 1 (Time): \"10.0\" is not a time at or after that of the row above."},
      {"INPUTS A;\nOUTPUTS Y;\nUNIT xs;\nPATTERN\n0.0> 0 = 1\n", ALT_To_IF,
       "Line Number 3\nColumn 2 (Unit): \"xs\" is not a time unit (fs, ps, ns, us, ms or s)."},
      {"INP A ;\nOUT Y ;\nPERIOD -5ns\nTIME_UNIT 1ns\nDATA_SECTION\n0 1\n1 0\n", GERMAN_To_IF,
       "Line Number 3\nColumn 2 (Period): \"-5ns\" is not a period above 0."},
      {"[Vectors]\nAbsolute A B\n0 1 0\n20 0 1\n10 1 1\n", TVECTOR_To_IF,
       "Line Number 5\nColumn 1 (Absolute): \"10\" is not a time at or after that of the row above."},
      {"[Vectors]\nRelative A B\n0 1 0\n-5 0 1\n", TVECTOR_To_IF,
       "Line Number 4\nColumn 1 (Relative): \"-5\" is not a time at or after that of the row above."},
      {"Label    >   CS   Time\nBase     >   Bin  Absolute\n____________ ____ ________\n\n"
       "               0   0 ns\n               1   20 ns\n               0   10 ns\n",
       HPL_To_IF, "Line Number 7\nColumn 3 (Time): \"10 ns\" is not a time at or after that of the row above."},
      {"Label    >   CS   Time\nBase     >   Bin  Absolute\n____________ ____ ________\n\n"
       "               0   0 ns\n               1   20 qs\n",
       HPL_To_IF, "Line Number 6\nColumn 3 (Time): \"qs\" is not a time unit (fs, ps, ns, us, ms or s)."},
      {"16505_Data_Header_Begin\nTime\nAbsolute\nx\nA\nHex\n4\n16505_Data_Header_End\n0 ns 1\n20 ns 2\n10 ns 3\n",
       HPWave_To_IF, "Line Number 11\nColumn 1 (Time): \"10\" is not a time at or after that of the row above."},
      {"16505_Data_Header_Begin\nTime\nAbsolute\nx\nA\nHex\n4\n16505_Data_Header_End\n0 ns 1\n20 Ns 2\n",
       HPWave_To_IF, "Line Number 10\nColumn 2 (Unit): \"Ns\" is not a time unit (fs, ps, ns, us, ms or s)."},
      // A bus of a declared width takes the digits of its radix.
      {"16505_Data_Header_Begin\nTime\nAbsolute\nx\nA\nHex\n8\n16505_Data_Header_End\n0 ns 1F\n10 ns 2G\n",
       HPWave_To_IF, "Line Number 10\nColumn 3 (A): \"2G\" is not a hexadecimal value (0 to 9, A to F, X and Z)."},
      {"-- x Comment\n-- A : in std_logic\n-- D : out 0000 : 0\n-- x x x END_SIMULATION_TIME\n-- x Clocks\n-- End\n"
       "-- x x Vectors\n%@\n0 0 0 ns\nH G 20 ns\n",
       VHDL_To_IF, "Line Number 10\nColumn 2 (D): \"G\" is not a hexadecimal value (0 to 9, A to F, X and Z)."},
      {"VWFM 210\nU 0 20\nS 0 A 1 0\nE 1f A 0 1\nE 10 A 0 0\n", WFM_To_IF,
       "Line Number 5\nColumn 2 (Time): \"10\" is not a time at or after the signal's change before."},
  };
  for (const auto& c : cases) {
    // The old session is destroyed before the new one is made. A plain assignment would build the
    // new one while the old still stood, and the rows are reached through GetScrSignals(), which
    // is not told which session is meant.
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    // A row of the user's own: the refused file leaves it alone and nothing
    // of its own beside it.
    Rows().Add(new TSignal("mine", '1'), true);
    // The boxes add up over the whole loop, since they belong to the fixture and not to the
    // session. Counting from here shows that a refusal gives exactly one box, not one for each
    // reader it passes through.
    const std::size_t before = boxes.Shown().size();
    EXPECT_FALSE(Import(c.text, c.importer)) << c.text;
    // Many of the cases fail only after rows were declared or events read, as with a bad time on
    // the fifth line. The names show that such rows are taken back too.
    EXPECT_EQ(RowNames(), "mine") << c.text;
    ASSERT_EQ(boxes.Shown().size(), before + 1) << c.text;
    EXPECT_EQ(boxes.Shown().back().caption, "Import Error");
    EXPECT_NE(boxes.Shown().back().text.find("Error in file " + path), std::string::npos) << LastBox();
    // Searched for and not compared as a whole, because the message also carries the path of the
    // temporary file and the closing sentence. A case may therefore give just the start of a long
    // message.
    EXPECT_NE(boxes.Shown().back().text.find(c.message), std::string::npos) << LastBox();
    EXPECT_NE(boxes.Shown().back().text.find("\nThe diagram is as it was before the import."), std::string::npos)
        << LastBox();
  }
}

// The user stops a long import from its progress: the importer reads no
// further line, is refused without an error box, and leaves the diagram as
// it was; the next import is not stopped.
TEST_F(TextImport, AnImportStoppedFromItsProgressLeavesTheDiagramAsItWas) {
  // Stands in for the program's window: it counts the progress reports in shown, keeps the last
  // status text, and asks for a stop while stop is set. The imports are not handed this object, so
  // it has to live as long as they run.
  iotest::TStopAtProgress host;
  std::string table = "INPUTS A B;\nOUTPUTS Y;\nUNIT ns;\nPATTERN\n";
  // The table needs enough rows for progress to be reported at least once; a short one could be
  // finished before the stop is asked for. The times rise by 10 per row, as a table whose times go
  // back would be refused for that reason instead.
  for (int i = 0; i < 3000; ++i) table += std::to_string(i * 10) + ".0> " + std::to_string(i % 2) + " 1 = 0\n";
  table += ";\n";
  struct {
    const char* name;
    TImporter importer;
    std::string text;
  } cases[] = {{"long.tbl", ALT_To_IF, table},
               {"long.wfm", WFM_To_IF, [] {
                  std::string w = "VWFM 210\nU 0 20\nS 0 A 1 0\n";
                  for (int i = 1; i < 3000; ++i) {
                    char line[64];
                    // Workview times are hexadecimal, hence %x: the first event is "E 10 A 0 1",
                    // the last is at 2999 * 16, written bb70. They rise from line to line and fit
                    // well into the buffer.
                    std::snprintf(line, sizeof line, "E %x A 0 %d\n", i * 16, i % 2);
                    w += line;
                  }
                  return w;
                }()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    Rows().Add(new TSignal("mine", '1'), true);
    // Reset for each case, so the check below counts the progress of this import and not that of
    // the format before.
    host.shown = 0;
    host.stop = true;
    EXPECT_FALSE(Import(c.text, c.importer, c.name));
    // Without this check the test could pass for the wrong reason: an import that failed before
    // its first progress report would also return false and leave the rows alone.
    EXPECT_GT(host.shown, 0);
    EXPECT_EQ(RowNames(), "mine");
    // A stop is the user's own wish, so it is told in the status line and no box appears.
    EXPECT_EQ(host.status, "The import of " + path + " was stopped; the diagram is as it was before.");
    EXPECT_TRUE(boxes.Shown().empty()) << LastBox();
    host.stop = false;
    // The same text is imported in full now. This shows that the file was good, so the refusal
    // above came from the stop alone, and that no stop request is left over from the first run.
    EXPECT_TRUE(Import(c.text, c.importer, c.name));
    EXPECT_NE(RowNames(), "mine");
  }
}

// A sheet saved as comma-separated values (with the blanks and quote marks
// a spreadsheet may write) gives the rows of the same sheet separated by
// blanks; a clock line is read as its columns say, a unit in a time
// included.
TEST_F(TextImport, CommaSeparatedSheetsAndClockLines) {
  // Both sheets carry the same cells. CLK2 mixes the two ways to write a time: 2.5 has no unit and
  // is taken in the display unit ns, while 1000ps names its own and becomes an offset of 1.
  const std::string blanks =
      "[Timing] B=ps D=ns\n[Clocks]\nName Period Offset Duty Polarity\nSYSCLK 20ns 0 50 0\nCLK2 2.5 1000ps 25 1\n"
      "[Vectors]\nRelative @A DATA[7:0](Hex)\n0 0 00\n10 1 3F\n10 0 41\n[End]\n";
  const std::string commas =
      "[Timing],B=ps,D=ns\n[Clocks]\nName,Period,Offset,Duty,Polarity\nSYSCLK,20ns,0,50,0\nCLK2,2.5,1000ps,25,1\n"
      "[Vectors]\n\"Relative\", \"@A\", \"DATA[7:0](Hex)\"\n0, 0, 00\n10, 1, 3F\n10, 0, 41\n[End]\n";
  ASSERT_TRUE(Import(blanks, TVECTOR_To_IF, "blanks.txt")) << LastBox();
  // Kept as the yardstick for the second sheet, but first checked against a text written out here;
  // otherwise both forms could be wrong in the same way. The relative steps 0, 10 and 10 put the
  // rows at 0, 10 and 20 ns, and the last row is held for another 50 ns, to 70000 ps.
  const std::string want = Dump(*options);
  EXPECT_EQ(want,
            "base=ps display=ns\n"
            "CLOCK SYSCLK period=20 offset=0 duty=50 invert=0 dir=output\n"
            "CLOCK CLK2 period=2.5 offset=1 duty=25 invert=1 dir=output\n"
            "SIGNAL A [0:0] hex input: 0@10000 1@20000 0@70000\n"
            "SIGNAL DATA [7:0] hex input: V:00@10000 V:3F@20000 V:41@70000\n");
  TClock* sysclk = GetScrSignals()->GetSignal("SYSCLK")->ToClock();
  ASSERT_NE(sysclk, nullptr);
  // The dump shows the formula's text only, which could look right and still not be usable.
  // Validity and value are therefore checked on the clock itself.
  EXPECT_TRUE(sysclk->GetPeriodExpr()->IsValid()) << "the period is a valid formula";
  EXPECT_DOUBLE_EQ(sysclk->GetPeriodExpr()->GetValue(), 20000.0) << "20 ns in ps";
  // A fresh session, as the second import would otherwise add its rows beside those of the first
  // and the dumps could not be equal.
  session.reset();
  session = std::make_unique<TDocumentSession>(*options);
  ASSERT_TRUE(Import(commas, TVECTOR_To_IF, "commas.csv")) << LastBox();
  EXPECT_EQ(Dump(*options), want);
  EXPECT_TRUE(boxes.Shown().empty()) << LastBox();
}

// Unknown and floating bits of a table, written small or large, are the
// states X and Z, on bits and in bus values.
TEST_F(TextImport, TableCellsGiveTheStatesTheyName) {
  // DATA carries its own radix mark \H, which goes before the RADIX BIN of the file: "3f" is
  // accepted. A is x in the first row and X in the second, the same state, so the two make one
  // event that ends at 20.
  ASSERT_TRUE(Import("INPUTS A DATA[0..7]\\H;\nOUTPUTS Y;\nUNIT ns;\nRADIX BIN;\nPATTERN\n"
                     "0.0> x 0X = z\n10.0> X 3f = U\n20.0> 1 zz = Z\n;\n",
                     ALT_To_IF, "xz.tbl"))
      << LastBox();
  // (The last row holds to the diagram's end.)
  EXPECT_EQ(Wave(Row("A")), "X@20 1@100");
  // Bus values keep the spelling of the cell, 0X and 3f and zz, and are not turned to one case.
  // Single bits have no such text: z, U and Z become the states Z, X and Z.
  EXPECT_EQ(Wave(Row("DATA")), "V:0X@10 V:3f@20 V:zz@100");
  EXPECT_EQ(Wave(Row("Y")), "Z@10 X@20 Z@100");
  // This format has no time column: each row lasts one PERIOD, so the second begins at 5 ns. The
  // line "usw." closes the table and is not taken for a row of values.
  ASSERT_TRUE(Import("INP A ;\nOUT Y ;\nPERIOD 5ns\nTIME_UNIT 1ns\nDATA_SECTION\nx z\n1 X\nusw.\n", GERMAN_To_IF,
                     "xz.ger"))
      << LastBox();
  EXPECT_EQ(Wave(Row("A")), "X@5 1@100");
  EXPECT_EQ(Wave(Row("Y")), "Z@5 X@100");
  EXPECT_TRUE(boxes.Shown().empty()) << LastBox();
}

TEST_F(TextImport, WindowsLineEndsReadLikeUnixOnes) {
  const std::string unix = kvtest::ReadFile(In("workview.wfm"));
  std::string dos;
  // Each line feed becomes a carriage return and a line feed, the rest stays. The result is held
  // against the golden file of the unchanged fixture, so a carriage return that stuck to a name, a
  // state or a number would show.
  for (char c : unix) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_TRUE(Import(dos, WFM_To_IF, "dos.wfm"));
  EXPECT_EQ(Dump(*options), kvtest::ReadFile(In("workview.wfm.golden")));
}

TEST_F(TextImport, ALineLongerThanTheReaderHoldsEndsTheImport) {
  // The signal line comes to 1208 characters. It has to be refused as a whole: cut at the reader's
  // limit, its remainder would be taken for a line of its own.
  EXPECT_FALSE(Import("VWFM 210\nS 0 " + std::string(1200, 'A') + " 1 0\n", WFM_To_IF));
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_NE(boxes.Shown().back().text.find("longer than 999"), std::string::npos) << LastBox();
}

TEST_F(TextImport, AWaveFileWithoutItsHeaderIsImportedOnlyWhenTheUserSaysYes) {
  std::vector<std::string> asked;
  // The question's callback reads this variable by reference, so the answer can be switched
  // between the two imports without installing new prompts.
  int answer = kv::IDNO;
  TScopedImportPrompts prompts({[](const char*, const char*, const char*) { return std::string("1000"); },
                                [&](const char* text, const char* caption) {
                                  asked.push_back(std::string(caption) + ": " + text);
                                  return answer;
                                }});
  // The header names the signal "Pod A1:ADDR"; in the row's name the blank and the colon become
  // underscores. The file's times are in ns and the rows are checked in ps, so 10 ns reads 10000.
  const std::string body = "Time\nAbsolute\nx\nPod A1:ADDR\nHex\n8\n16505_Data_Header_End\n0 ns 00\n10 ns FF\n";
  EXPECT_FALSE(Import("Wave_Data_Header_Begin_\n" + body, HPWave_To_IF, "w.hwl"));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Invalid File: You have not selected a valid .hwl file.\n You may try to continue anyway by "
                      "clicking Yes, however this may cause a crash.\n To exit click No.");
  // After a No the import returns false and no row is left, although the rest of the file could be
  // read.
  EXPECT_EQ(RowNames(), "");
  answer = kv::IDYES;
  // The end marker is found at the same place as after the real begin
  // marker, whose name is as long as this one's.
  EXPECT_TRUE(Import("Wave_Data_Header_Begin_\n" + body, HPWave_To_IF, "w.hwl"));
  EXPECT_EQ(RowNames(), "Pod_A1_ADDR");
  // The second value starts at 10000 and has no row after it to end it; it is held as long as the
  // step before it, to 20000.
  EXPECT_EQ(Wave(Row("Pod_A1_ADDR")), "V:00@10000 V:FF@20000");
}

TEST_F(TextImport, AListingWhoseTimesCannotTellRowsApartIsSpacedAtTheGivenInterval) {
  // Each question is recorded as caption, prompt and proposed value, parted by bars, so that one
  // string tells both what was asked and how often.
  std::vector<std::string> asked;
  TScopedImportPrompts prompts({[&](const char* prompt, const char* caption, const char* initial) {
                                  asked.push_back(std::string(caption) + "|" + prompt + "|" + initial);
                                  return std::string("");  // Cancel: the proposed 1000 ps
                                },
                                {}});
  // Cells are cut by position, so the blanks in these lines matter: A lies at 12 to 15 and the
  // time at 18 to 25, under their underscores. All three rows say 1 us, so no interval can be
  // worked out from them.
  ASSERT_TRUE(Import("Label    >  A     Time\n"
                     "Base     >  Bin   Absolute\n"
                     "__________  ____  ________\n"
                     "\n"
                     "       0    0     1 us\n"
                     "       1    1     1 us\n"
                     "       2    0     1 us\n",
                     HPL_To_IF, "same.hpl"));
  // This box is a notice and not a refusal: the import went on and returned true. It comes
  // together with exactly one question for the interval.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "File Error");
  ASSERT_EQ(asked.size(), 1u);
  // The leading bar is there because the question has an empty caption.
  EXPECT_EQ(asked[0], "|Enter the sample time interval used to acquire data (ps).|1000");
  EXPECT_EQ(Wave(Row("A")), "0@1000 1@2000 0@3000") << "1000 ps apart, the last row held as long";
}

TEST_F(TextImport, ASpreadsheetWithoutTimesAsksForItsStepAndCancelImportsNothing) {
  // Neither a Relative nor an Absolute column is present, which is what makes the importer ask for
  // a step.
  const std::string sheet = "[Vectors]\nA B\n0 1\n1 1\n0 0\n[End]\n";
  std::string answer = "5";
  std::vector<std::string> asked;
  TScopedImportPrompts prompts({[&](const char* prompt, const char* caption, const char* initial) {
                                  asked.push_back(std::string(caption) + "|" + prompt + "|" + initial);
                                  return answer;
                                },
                                {}});
  ASSERT_TRUE(Import(sheet, TVECTOR_To_IF));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Time step|Please enter a time step size for this spreadsheet.|100");
  // Steps are in the display unit (ns), times in the base unit (ps).
  EXPECT_EQ(Wave(Row("A")), "0@5000 1@10000 0@60000");
  // B is 1 in the first two rows, which gives a single event up to 10000 and not two of the same
  // state.
  EXPECT_EQ(Wave(Row("B")), "1@10000 0@60000");

  session.reset();
  session = std::make_unique<TDocumentSession>(*options);
  // An empty answer means cancel here and ends the import, unlike the listing's interval question,
  // where it takes the proposed value.
  answer = "";
  EXPECT_FALSE(Import(sheet, TVECTOR_To_IF));
  EXPECT_EQ(RowNames(), "") << "the table's rows are not left behind";
  // As with a stop from the progress, giving up is the user's choice and is not reported as an
  // error.
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(TextImport, AnImportLeavesTheRowsOfTheDiagramAlone) {
  auto* before = new TSignal("OLD", '1');
  // The row is 1 up to 500 and has the state 0 pending from there on. That open end is what an
  // import might wrongly close at the end of the diagram.
  AddFutureEvent(*before, '0', 500);
  GetScrSignals()->Add(before, true);
  ASSERT_TRUE(Import("INP A ;\nTIME_UNIT 1ns\nDATA_SECTION\n1\n0\nusw.\n", GERMAN_To_IF, "in.ger"));
  ASSERT_TRUE(Import("$SIGNAL 1 B x x IN 10\n$EVENTS\n1 1\n", AWF_To_IF, "in.awf"));
  // New rows go behind those already there, in the order of the imports.
  EXPECT_EQ(RowNames(), "OLD,A,B");
  // The diagram began with ps as its base unit and the import changes it to ns. The time 500 has
  // to become 0.5, or the old edge would move to 500 ns.
  EXPECT_EQ(Wave(before), "1@0.5") << "the old row keeps its time in the new unit, and is neither closed nor filled";
  EXPECT_EQ(before->PendingState, '0');
  EXPECT_EQ(Wave(Row("B")), "1@100");
}

TEST_F(TextImport, TheConverterNamesAndTheNativeReaderReachTheImporters) {
  // Converters are looked up by name, so these strings are an interface: a misspelt or renamed
  // entry would make a format unreachable without any error from the compiler.
  for (const char* name : {"POD_To_IF", "WFM_To_IF", "ADPLD_To_IF", "HPL_To_IF", "HPWave_To_IF", "AWF_To_IF",
                           "VHDL_To_IF", "ALT_To_IF", "GERMAN_To_IF", "OSCOPE_To_IF", "TVECTOR_To_IF"})
    EXPECT_NE(FindTextImporter(name), nullptr) << name;
  // These two names have the same form but belong to no importer of this group. The lookup has to
  // answer null for them and not fall back on some reader.
  EXPECT_EQ(FindTextImporter("VCD_To_IF"), nullptr);
  EXPECT_EQ(FindTextImporter("TIM_To_IF"), nullptr);

  // A diagram file that turns out to be a Vextrunal or Workview file.
  InstallTextImportReaders();
  // Only the path is passed, no importer: the reader must tell from the content what it has before
  // it, and the rows must be those the importer gives when called directly.
  ASSERT_TRUE(ReadDiagramFile(In("pod.dat").c_str()));
  EXPECT_EQ(Dump(*options), kvtest::ReadFile(In("pod.dat.golden")));
  session.reset();
  session = std::make_unique<TDocumentSession>(*options);
  InstallTextImportReaders();
  const std::string bad = dir.File("bad.wfm");
  // The signal line holds three words where five are needed. The file is recognised by its first
  // line, so the failure comes from the importer and has to reach the caller of ReadDiagramFile.
  kvtest::WriteFile(bad, "VWFM 210\nS 0 A\n");
  EXPECT_FALSE(ReadDiagramFile(bad.c_str())) << "a line the importer refuses fails the read";
}

}  // namespace

namespace {

// Every fixture through every importer, whole and cut short: a file of the
// wrong kind or one that breaks off is imported or refused, never read out
// of bounds (the sanitizers watch) and never left half-read with no word.
TEST_F(TextImport, FilesOfTheWrongKindOrCutShortAreImportedOrRefused) {
  // Every question is answered in the way that carries on: an interval of 1000 and a Yes to files
  // without their header. A No would end those runs at the question and leave the reading of wrong
  // content untried.
  TScopedImportPrompts prompts({[](const char*, const char*, const char*) { return std::string("1000"); },
                                [](const char*, const char*) { return kv::IDYES; }});
  const char* files[] = {"pod.dat",     "workview.wfm", "pld.wvf",    "relative.hpl", "absolute.hpl",
                         "notime.hpl",  "wave.hwl",     "wave.awf",   "aldec.vec",    "altera.tbl",
                         "german.ger",  "scope.txt",    "tvector.txt", "timestamp.txt"};
  const TImporter importers[] = {POD_To_IF, WFM_To_IF, ADPLD_To_IF, HPL_To_IF, HPWave_To_IF, AWF_To_IF,
                                 VHDL_To_IF, ALT_To_IF, GERMAN_To_IF, OSCOPE_To_IF, TVECTOR_To_IF};
  // 14 files, each whole and halved, through 11 importers make 308 imports. A new fixture or
  // importer has to be added to these lists by hand, as they are not shared with the golden cases.
  for (const char* file : files) {
    const std::string text = kvtest::ReadFile(In(file));
    // The cut is made by bytes, so it can fall within a line, a number or a header and not just
    // between rows.
    for (const std::string& input : {text, text.substr(0, text.size() / 2)}) {
      for (TImporter importer : importers) {
        // Each run starts from an empty diagram, so that rows left by one wrong reading cannot
        // influence the next and a failure can be repeated alone.
        session.reset();
        session = std::make_unique<TDocumentSession>(*options);
        const std::size_t before = boxes.Shown().size();
        // An import that succeeds is not looked at further, as a file of another kind may well
        // give some rows. What is checked is that a refusal adds a message; more than one is
        // allowed, since a notice may come before it.
        if (!Import(input, importer, file)) {
          EXPECT_GT(boxes.Shown().size(), before) << file << ": a refusal says why";
        }
      }
    }
  }
}

}  // namespace
