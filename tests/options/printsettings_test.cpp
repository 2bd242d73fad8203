// The print-settings record: defaults, comparison, the field lines of the
// diagram file and the settings-file section.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "options/checkbox.h"
#include "platform/process.h"
#include "printtest.h"

namespace kvprint {
namespace {

// Tests the print-settings record by itself, through its two text forms: tab-separated field lines
// and the keys of a settings-file section. The tests change a record by assignment, by lines
// passed to FeedLines or by reading a section, then compare fields, whole records or the exact
// text written. Changed supplies a record whose compared fields are all off their defaults, and
// the text below is what an unchanged record must write, byte for byte. The settings-file tests
// work through a cache object kept alive around the read or write, and their fixture saves and
// restores the global auto-name prefix.
const char* const kDefaultLines =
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
    "PrintImage\tDIAGRAM\n";

// Every field away from its default.
TTimingPrintSettings Changed() {
  TTimingPrintSettings s;
  s.EntireTime = 0;
  s.PrintTimeSpecified = 1;
  TTimingPrintSettings::SetField(s.FromTime, "12.5");
  TTimingPrintSettings::SetField(s.ToTime, "800");
  // One field, but two lines and two settings-file keys: 1 is written as NO for all signals and
  // YES for the selected ones.
  s.SignalRange = 1;
  s.PrintTo = kPrintToEps;
  // The space in the name has to come through both text forms with the rest of the path.
  TTimingPrintSettings::SetField(s.PrintFileName, "/home/eng/plots/cpu bus.eps");
  s.AddPreviewToEPS = 1;
  s.PreviewInterchange = 0;
  s.PreviewTIFF5 = 1;
  TTimingPrintSettings::SetField(s.PreviewRes, "300");
  s.UseMargins = 0;
  TTimingPrintSettings::SetField(s.MarginLR, "0.75");
  TTimingPrintSettings::SetField(s.MifImageWidth, "5.5");
  TTimingPrintSettings::SetField(s.MarginTB, "1");
  TTimingPrintSettings::SetField(s.Header, "%f");
  // A doubled semicolon, spaces and a percent sign in one value: both text forms must carry them
  // unchanged.
  TTimingPrintSettings::SetField(s.Footer, "Rev A;; page %p");
  s.PrintTimeLine = 0;
  s.PrintBorderBox = 0;
  s.PrintSigNames = 0;
  s.PrintSigNamesOnEachPage = 0;
  TTimingPrintSettings::SetField(s.ScaleHorz, "50");
  TTimingPrintSettings::SetField(s.ScaleVert, "75");
  TTimingPrintSettings::SetField(s.ScaleHPage, "3");
  s.PrintImage = kPrintParameters;
  return s;
}

TEST(PrintSettings, DefaultsAreTheDocumentedOnesInFieldLineOrder) {
  TTimingPrintSettings s;
  // Comparing the whole text fixes the order and spelling of the lines as well as the values.
  EXPECT_EQ(s.FieldLines(), kDefaultLines);
  // The printer description has no field line, so the text comparison cannot cover it.
  EXPECT_STREQ(s.PrinterDescription, "");
  std::ostringstream os;
  s.printOn(os);
  EXPECT_EQ(os.str(), kDefaultLines);

  // StaticDefaults leaves the two fields that are never stored.
  TTimingPrintSettings c = Changed();
  TTimingPrintSettings::SetField(c.PrinterDescription, "LaserJet on lp0");
  c.ImageViewAutoName = "SNAP";
  c.StaticDefaults();
  EXPECT_EQ(c.FieldLines(), kDefaultLines);
  EXPECT_STREQ(c.PrinterDescription, "LaserJet on lp0");
  EXPECT_STREQ(c.ImageViewAutoName, "SNAP");
}

TEST(PrintSettings, EqualityIgnoresOnlyPrinterAndAutoName) {
  TTimingPrintSettings a, b;
  TTimingPrintSettings::SetField(b.PrinterDescription, "No Printer Selected");
  b.ImageViewAutoName = "X";
  EXPECT_TRUE(a == b);

  using S = TTimingPrintSettings;
  // One entry per compared field. Text fields count as characters, not as numbers: MifImageWidth
  // 6.0 must differ from the default 6.00.
  const std::function<void(S&)> changes[] = {
      [](S& s) { s.EntireTime = 0; },
      [](S& s) { s.PrintTimeSpecified = 1; },
      [](S& s) { S::SetField(s.FromTime, "1"); },
      [](S& s) { S::SetField(s.ToTime, "1"); },
      [](S& s) { s.SignalRange = 1; },
      [](S& s) { s.PrintTo = 1; },
      [](S& s) { S::SetField(s.PrintFileName, "a.prn"); },
      [](S& s) { s.AddPreviewToEPS = 1; },
      [](S& s) { s.PreviewInterchange = 0; },
      [](S& s) { s.PreviewTIFF5 = 1; },
      [](S& s) { S::SetField(s.PreviewRes, "72"); },
      [](S& s) { s.UseMargins = 0; },
      [](S& s) { S::SetField(s.MarginLR, "1"); },
      [](S& s) { S::SetField(s.MifImageWidth, "6.0"); },
      [](S& s) { S::SetField(s.MarginTB, "1"); },
      [](S& s) { S::SetField(s.Header, ""); },
      [](S& s) { S::SetField(s.Footer, "x"); },
      [](S& s) { s.PrintTimeLine = 0; },
      [](S& s) { s.PrintBorderBox = 0; },
      [](S& s) { s.PrintSigNames = 0; },
      [](S& s) { s.PrintSigNamesOnEachPage = 0; },
      [](S& s) { S::SetField(s.ScaleHorz, "99"); },
      [](S& s) { S::SetField(s.ScaleVert, "99"); },
      [](S& s) { S::SetField(s.ScaleHPage, "2"); },
      [](S& s) { s.PrintImage = kPrintParameters; },
  };
  // The entries are lambdas with nothing printable in them, so a failure is reported by its
  // position in the table.
  int i = 0;
  for (const auto& change : changes) {
    // A fresh record for each entry keeps the difference from a to a single field. If the changes
    // piled up, a field left out of the comparison would be hidden by the ones before it.
    S c;
    change(c);
    EXPECT_FALSE(a == c) << "change " << i;
    EXPECT_TRUE(a != c) << "change " << i;
    ++i;
  }
}

TEST(PrintSettings, FieldLinesReadBackThroughTheKeywordTable) {
  TTimingPrintSettings written = Changed();
  std::string lines = written.FieldLines();
  // The field lines are written with PARAMETRS, the settings file with PARAMETERS. The readers of
  // both forms take either spelling.
  EXPECT_NE(lines.find("PrintImage\tPARAMETRS\n"), std::string::npos) << "the diagram file's spelling";
  // The two lines of the row choice must stand together in this order: NO for all signals changes
  // nothing when read, and the YES after it sets SignalRange to 1.
  EXPECT_NE(lines.find("AllSignals\tNO\nCurrSelSigs\tYES\n"), std::string::npos);
  TTimingPrintSettings read;
  // FeedLines returns the keywords the record did not take, so an empty result means that the
  // record knows all the lines it writes.
  EXPECT_TRUE(FeedLines(read, lines).empty());
  EXPECT_TRUE(read == written);
  EXPECT_EQ(read.FieldLines(), lines) << "written again, the same lines";
}

// The PROJECT block keeps the lines it wrote while the record is the same:
// every field changed since, by its line (the reader's setter) or directly
// as the dialogs do, shows in the next write, and two records written in
// turn each get their own lines.
TEST(PrintSettings, WrittenLinesFollowEveryFieldChangedSinceTheLastWrite) {
  // Takes the text through printOn, the call that may reuse kept lines. The checks below hold it
  // against FieldLines of the same record.
  auto printed = [](const TTimingPrintSettings& s) {
    std::ostringstream os;
    s.printOn(os);
    return os.str();
  };
  TTimingPrintSettings s;
  std::string before = printed(s);
  EXPECT_EQ(before, kDefaultLines);
  EXPECT_EQ(printed(s), before) << "written twice unchanged";
  // Each line of the record with every field changed, fed one at a time.
  const std::string changed = Changed().FieldLines();
  // The text ends in a newline, so find succeeds in each round and at ends up equal to the size.
  // Without that last newline, end would be npos, end + 1 would wrap to 0 and the loop would start
  // over.
  for (std::size_t at = 0, end; at < changed.size(); at = end + 1) {
    end = changed.find('\n', at);
    // The + 1 keeps the newline, so that FeedLines gets a complete line.
    const std::string line = changed.substr(at, end - at + 1);
    EXPECT_TRUE(FeedLines(s, line).empty()) << line;
    const std::string after = printed(s);
    // A NO for all rows leaves the choice to the line after it.
    if (line != "AllSignals\tNO\n") {
      // AllSignals NO is left out because SignalRange is still 0 after it and the text stays the
      // same. The next line, CurrSelSigs YES, sets it to 1 and changes both written lines at once.
      EXPECT_NE(after, before) << line;
    }
    // Holds for the left-out line too: the text must match the record whether or not the line
    // changed it.
    EXPECT_EQ(after, s.FieldLines()) << line;
    before = after;
  }
  // Feeding the lines one by one must end at the same text as the record they were taken from.
  EXPECT_EQ(before, changed);
  // Direct changes, a shorter text over a longer one among them.
  const std::function<void(TTimingPrintSettings&)> direct[] = {
      [](TTimingPrintSettings& r) { r.EntireTime = 1; },
      [](TTimingPrintSettings& r) { r.SignalRange = 0; },
      [](TTimingPrintSettings& r) { r.PrintTo = -4; },
      [](TTimingPrintSettings& r) { TTimingPrintSettings::SetField(r.ToTime, "8"); },
      [](TTimingPrintSettings& r) { r.Header[0] = '\0'; },
      [](TTimingPrintSettings& r) { r.PrintImage = kPrintDiagram; },
  };
  // These changes build on each other, starting from the values of Changed, so each one makes a
  // real difference. ToTime goes from 800 to 8, and Header is emptied through its first byte
  // alone, which leaves the old f behind the terminator. A check for changes must see both.
  for (const auto& change : direct) {
    change(s);
    const std::string after = printed(s);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, s.FieldLines());
    before = after;
  }
  // What is not written changes nothing.
  TTimingPrintSettings::SetField(s.PrinterDescription, "LPT9");
  EXPECT_EQ(printed(s), before);
  const TTimingPrintSettings defaults;
  // A second record is written between two writes of s. It must not be given the lines kept for s,
  // and the write after it must not give s the default lines.
  EXPECT_EQ(printed(defaults), kDefaultLines);
  EXPECT_EQ(printed(s), before);
}

TEST(PrintSettings, FieldLineCases) {
  using S = TTimingPrintSettings;
  // Each case feeds its lines in order to a default record, adjusted first by before. Flags need
  // the exact word YES: both yes and YES with a trailing blank turn EntireTime from 1 to 0.
  // PrintTo takes the leading digits, so 7x gives 7, while abc gives 0 even over a 3 set
  // beforehand. Several cases begin with a value other than the default, since otherwise a line
  // that did nothing would look the same as one that worked.
  struct Case {
    const char* lines;
    std::function<void(S&)> before;  // the record before the lines
    std::function<bool(const S&)> check;
  } cases[] = {
      {"EntireTime\tyes\n", nullptr, [](const S& s) { return s.EntireTime == 0; }},
      {"EntireTime\tYES \n", nullptr, [](const S& s) { return s.EntireTime == 0; }},
      {"Time\tYES\n", nullptr, [](const S& s) { return s.PrintTimeSpecified == 1; }},
      {"PrintImage\tPARAMETRS\n", nullptr, [](const S& s) { return s.PrintImage == kPrintParameters; }},
      {"PrintImage\tPARAMETERS\n", nullptr, [](const S& s) { return s.PrintImage == kPrintParameters; }},
      {"PrintImage\tdiagram\n", nullptr, [](const S& s) { return s.PrintImage == kPrintParameters; }},
      {"PrintImage\tDIAGRAM\n", [](S& s) { s.PrintImage = kPrintParameters; },
       [](const S& s) { return s.PrintImage == kPrintDiagram; }},
      // The row choice: NO never changes it, so both NO keep what was there.
      {"AllSignals\tNO\nCurrSelSigs\tNO\n", [](S& s) { s.SignalRange = 1; },
       [](const S& s) { return s.SignalRange == 1; }},
      {"AllSignals\tNO\nCurrSelSigs\tNO\n", nullptr, [](const S& s) { return s.SignalRange == 0; }},
      {"AllSignals\tYES\nCurrSelSigs\tYES\n", nullptr, [](const S& s) { return s.SignalRange == 1; }},
      {"CurrDispSigs\tNO\n", [](S& s) { s.SignalRange = 1; }, [](const S& s) { return s.SignalRange == 0; }},
      {"PrintTo\t12\n", nullptr, [](const S& s) { return s.PrintTo == 12; }},
      {"PrintTo\t7x\n", nullptr, [](const S& s) { return s.PrintTo == 7; }},
      {"PrintTo\tabc\n", [](S& s) { s.PrintTo = 3; }, [](const S& s) { return s.PrintTo == 0; }},
      {"Footer\t\n", [](S& s) { S::SetField(s.Footer, "x"); }, [](const S& s) { return !*s.Footer; }},
      {"Header\t%d %t\n", nullptr, [](const S& s) { return std::string(s.Header) == "%d %t"; }},
      // Values longer than their field are refused whole; the field keeps
      // its value (a cut number or path would mean something else).
      {"FromTime\t123456789012345\n", nullptr,
       [](const S& s) { return std::string(s.FromTime) == "123456789012345"; }},
      {"FromTime\t1234567890123456\n", nullptr, [](const S& s) { return std::string(s.FromTime) == "0"; }},
      {"ToTime\t10000000000000000\n", nullptr, [](const S& s) { return std::string(s.ToTime) == "0"; }},
      {"PreviewRes\t600\n", nullptr, [](const S& s) { return std::string(s.PreviewRes) == "600"; }},
      {"PreviewRes\t1200\n", nullptr, [](const S& s) { return std::string(s.PreviewRes) == "150"; }},
      {"MarginLR\t0.12345\n", nullptr, [](const S& s) { return std::string(s.MarginLR) == "0.12345"; }},
      {"MarginLR\t0.123456\n", nullptr, [](const S& s) { return std::string(s.MarginLR) == "0.5"; }},
      {"ScaleHPage\t1000\n", nullptr, [](const S& s) { return std::string(s.ScaleHPage) == "1"; }},
      {"Footer\tpage %p of a report that is far too long to fit into a sixty-four byte field\n", nullptr,
       [](const S& s) { return !*s.Footer; }},
  };
  int i = 0;
  for (const Case& c : cases) {
    S s;
    // A nullptr in the table becomes an empty std::function, which tests false here. Calling it
    // would throw std::bad_function_call.
    if (c.before) c.before(s);
    // This holds for the too-long values as well: the record takes the keyword even when it drops
    // the value, so the line is not reported as unknown.
    EXPECT_TRUE(FeedLines(s, c.lines).empty()) << c.lines;
    EXPECT_TRUE(c.check(s)) << "case " << i << ": " << c.lines;
    ++i;
  }
}

TEST(PrintSettings, FieldWidthsAreTheLimits) {
  // The widest value each field takes, one character more is refused.
  struct Case {
    const char* keyword;
    // Size of the field in bytes with its terminator, so the longest text it takes is one
    // character shorter.
    std::size_t width;
    // Gives the field's own buffer, so the same entry reads the record again after each feed.
    char* (*field)(TTimingPrintSettings&);
  } cases[] = {
      {"FromTime", 16, [](TTimingPrintSettings& s) { return s.FromTime; }},
      {"PrintFileName", 256, [](TTimingPrintSettings& s) { return s.PrintFileName; }},
      {"PreviewRes", 4, [](TTimingPrintSettings& s) { return s.PreviewRes; }},
      {"MifImageWidth", 8, [](TTimingPrintSettings& s) { return s.MifImageWidth; }},
      {"Header", 64, [](TTimingPrintSettings& s) { return s.Header; }},
      {"ScaleVert", 4, [](TTimingPrintSettings& s) { return s.ScaleVert; }},
  };
  for (const Case& c : cases) {
    TTimingPrintSettings s;
    std::string before = c.field(s);
    // For PreviewRes, width 4 gives 777, which fills the field together with the terminator.
    std::string fits(c.width - 1, '7');
    FeedLines(s, std::string(c.keyword) + "\t" + fits + "\n");
    EXPECT_EQ(std::string(c.field(s)), fits) << c.keyword;
    // One more character, such as 7778 for width 4, would need five bytes. The field must still
    // hold 777 afterwards, neither cut nor emptied.
    FeedLines(s, std::string(c.keyword) + "\t" + fits + "8\n");
    EXPECT_EQ(std::string(c.field(s)), fits) << c.keyword << ": one more is refused";
  }
  char tiny[4] = "abc";
  // A null source counts as an empty text: the call succeeds and clears the abc that was there.
  EXPECT_TRUE(TTimingPrintSettings::SetField(tiny, nullptr));
  EXPECT_STREQ(tiny, "");
}

TEST(PrintSettings, OtherFieldsAreLeftToTheBlockReader) {
  TTimingPrintSettings s;
  // The three foreign keywords come first and EntireTime last, so the final check also shows that
  // a refused line does not stop the ones after it.
  std::vector<std::string> refused = FeedLines(s, "TimePerPixel\t5\nLibPath\ta.fp;\nNonsense\tx\nEntireTime\tNO\n");
  // The refused keywords come back in the order of their lines and without their values.
  EXPECT_EQ(refused, (std::vector<std::string>{"TimePerPixel", "LibPath", "Nonsense"}));
  EXPECT_EQ(s.EntireTime, 0);
}

TEST(PrintSettings, CheckBoxWords) {
  EXPECT_STREQ(CheckboxToString(1), "YES");
  EXPECT_STREQ(CheckboxToString(true), "YES");
  EXPECT_STREQ(CheckboxToString(0), "NO");
  EXPECT_STREQ(CheckboxToString(2), "NO") << "only a flag holding exactly 1 is YES";
  EXPECT_TRUE(StringToCheckbox("YES"));
  // The whole word has to match: case, blanks on either side, a shortened word and a 1 all make it
  // false.
  for (const char* t : {"yes", "Yes", "YES ", " YES", "Y", "", "1"}) EXPECT_FALSE(StringToCheckbox(t)) << t;
  EXPECT_FALSE(StringToCheckbox(nullptr));
  // A third check-box state is written as NO.
  TTimingPrintSettings s;
  s.UseMargins = 2;
  EXPECT_NE(s.FieldLines().find("UseMargins\tNO\n"), std::string::npos);
  EXPECT_STREQ(PrintToExtension(kPrintToJpeg), ".jpg");
  EXPECT_STREQ(PrintToExtension(kPrintToPrinter), "");
  // Field lines and the settings file both let 12 into PrintTo, so the lookup has to cope with
  // numbers that have no extension and give an empty text.
  EXPECT_STREQ(PrintToExtension(12), "");
}

// ---------------------------------------------------------------------------
// Settings file

class PrintSettingsIni : public ::testing::Test {
 protected:
  // Reading a section sets this global as well as the record's own copy, so without the restore a
  // value such as SNAP would carry over into later tests.
  void SetUp() override { savedPrefix = gImageViewAutoNamePrefix; }
  void TearDown() override { gImageViewAutoNamePrefix = savedPrefix; }
  std::string Path() const { return dir.File("kelvane.ini"); }
  // The settings as read from a settings file of this text.
  TTimingPrintSettings ReadText(const std::string& text, const TTimingPrintSettings& before = {}) {
    kvtest::WriteFile(Path(), text);
    TScopedCache c(Path());
    // The order matters: the text is on disk first, the cache loads it next, and only then does
    // the record read its section.
    c.cache.ReadFromFile();
    // A key that is absent or refused must leave these starting values alone, which lets a case
    // choose what unchanged looks like.
    TTimingPrintSettings s = before;
    s.ReadFromINI(Path().c_str());
    return s;
  }

  kvtest::TTempDir dir;
  TMyString savedPrefix;
};

TEST_F(PrintSettingsIni, MissingSectionKeepsTheDefaults) {
  // The file exists and has a section, only not the one for printing, so this covers more than an
  // absent file.
  TTimingPrintSettings s = ReadText("[OPTIONS]\nUndo Levels=20\n");
  EXPECT_TRUE(s == TTimingPrintSettings());
  EXPECT_STREQ(s.ImageViewAutoName, "VIEW");
  EXPECT_STREQ(gImageViewAutoNamePrefix, "VIEW");
}

TEST_F(PrintSettingsIni, SectionRoundTrip) {
  TTimingPrintSettings written = Changed();
  // The name written to the section comes from this global: the record's own ImageViewAutoName is
  // not changed here, yet the text below has SNAP.
  gImageViewAutoNamePrefix = "SNAP";
  std::string text;
  {
    // The block ends this cache before another is opened on the same path for the read.
    TScopedCache c(Path());
    written.WriteToINI(TMyString(Path().c_str()));
    text = c.cache.FileText();
    // FileText only gives the text in memory. The read below needs it on disk.
    EXPECT_TRUE(c.cache.FlushToFile());
  }
  // The section has its own key order and wording, different from the field lines. Print to holds
  // the plain number of kPrintToEps, and the last key uses the spelling PARAMETERS.
  EXPECT_EQ(text,
            "[TIMING_PRINT_SETTINGS]\n"
            "Print Entire Time=NO\n"
            "Print Time Interval=YES\n"
            "Print All Signals=NO\n"
            "Print Selected Signals=YES\n"
            "Print TimeLine=NO\n"
            "Print Border=NO\n"
            "Print Signal Names=NO\n"
            "Print Names on all Pages=NO\n"
            "AddPreviewToEPS=YES\n"
            "Preview Interchange=NO\n"
            "Preview TIFF5=YES\n"
            "Use Margins=NO\n"
            "Print From Time=12.5\n"
            "Print To Time=800\n"
            "Print to File Named=/home/eng/plots/cpu bus.eps\n"
            "Preview Resolution=300\n"
            "Top/Bottom Margins=1\n"
            "Left/Right Margins=0.75\n"
            "MIF Image Width=5.5\n"
            "Horizontal Scale=50\n"
            "Vertical Scale=75\n"
            "Pages to Scale to=3\n"
            "Header=%f\n"
            "Footer=Rev A;; page %p\n"
            "Image View Auto Name=SNAP\n"
            "Print to=5\n"
            "Print Image=PARAMETERS\n");

  // Moved away from SNAP, so that finding it again after the read proves it was taken from the
  // file.
  gImageViewAutoNamePrefix = "VIEW";
  TScopedCache c(Path());
  // A new cache loaded from disk, so the values read next have been through the file.
  ASSERT_TRUE(c.cache.ReadFromFile());
  TTimingPrintSettings read;
  read.ReadFromINI(Path().c_str());
  EXPECT_TRUE(read == written);
  EXPECT_EQ(read.SignalRange, 1);
  // Equality leaves the auto name out, so the record's copy and the global are checked separately.
  EXPECT_STREQ(read.ImageViewAutoName, "SNAP");
  EXPECT_STREQ(gImageViewAutoNamePrefix, "SNAP");
}

TEST_F(PrintSettingsIni, KeyCases) {
  using S = TTimingPrintSettings;
  // Each case puts its keys under the section header and reads them over the record prepared by
  // before. Print to is stricter here than as a field line: -2 and an empty value both keep the 6
  // set beforehand, while 12 is accepted. An empty Footer, in contrast, does clear the text. For
  // the row choice NO again changes nothing, so two NOs keep a 1, and YES for all signals followed
  // by NO for the selected ones gives 0.
  struct Case {
    const char* keys;
    std::function<void(S&)> before;
    std::function<bool(const S&)> check;
  } cases[] = {
      {"Print Entire Time=yes\n", nullptr, [](const S& s) { return s.EntireTime == 0; }},
      {"Use Margins=YES\n", [](S& s) { s.UseMargins = 0; }, [](const S& s) { return s.UseMargins == 1; }},
      {"Print to=-2\n", [](S& s) { s.PrintTo = 6; }, [](const S& s) { return s.PrintTo == 6; }},
      {"Print to=12\n", nullptr, [](const S& s) { return s.PrintTo == 12; }},
      {"Print to=\n", [](S& s) { s.PrintTo = 6; }, [](const S& s) { return s.PrintTo == 6; }},
      {"Print Image=PARAMETERS\n", nullptr, [](const S& s) { return s.PrintImage == kPrintParameters; }},
      {"Print Image=PARAMETRS\n", nullptr, [](const S& s) { return s.PrintImage == kPrintParameters; }},
      {"Print Image=DIAGRAM\n", [](S& s) { s.PrintImage = kPrintParameters; },
       [](const S& s) { return s.PrintImage == kPrintDiagram; }},
      {"Print All Signals=YES\nPrint Selected Signals=YES\n", nullptr, [](const S& s) { return s.SignalRange == 1; }},
      {"Print All Signals=NO\nPrint Selected Signals=NO\n", [](S& s) { s.SignalRange = 1; },
       [](const S& s) { return s.SignalRange == 1; }},
      {"Print All Signals=YES\nPrint Selected Signals=NO\n", [](S& s) { s.SignalRange = 1; },
       [](const S& s) { return s.SignalRange == 0; }},
      {"Footer=\n", [](S& s) { S::SetField(s.Footer, "x"); }, [](const S& s) { return !*s.Footer; }},
      {"Print From Time=1234567890123456\n", nullptr, [](const S& s) { return std::string(s.FromTime) == "0"; }},
      {"Preview Resolution=1200\n", nullptr, [](const S& s) { return std::string(s.PreviewRes) == "150"; }},
      {"Print to File Named=/p/x.eps\n", nullptr,
       [](const S& s) { return std::string(s.PrintFileName) == "/p/x.eps"; }},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Starts from the defaults for each case, so nothing carries over from the case before.
    S before;
    if (c.before) c.before(before);
    S s = ReadText(std::string("[TIMING_PRINT_SETTINGS]\n") + c.keys, before);
    EXPECT_TRUE(c.check(s)) << "case " << i << ": " << c.keys;
    ++i;
  }
  // A file name of 300 characters does not fit and is not cut.
  S s = ReadText("[TIMING_PRINT_SETTINGS]\nPrint to File Named=/" + std::string(299, 'd') + "\n");
  // The field holds at most 255 characters, so the name is refused whole and the empty default
  // stays.
  EXPECT_STREQ(s.PrintFileName, "");
}

TEST_F(PrintSettingsIni, PythonConfigParserReadsTheSection) {
  KV_REQUIRE_TOOL("python3");
  {
    // The block closes the cache before the script opens the file, and the flush inside it puts
    // the section on disk.
    TScopedCache c(Path());
    Changed().WriteToINI(TMyString(Path().c_str()));
    ASSERT_TRUE(c.cache.FlushToFile());
  }
  std::string script = dir.File("read.py");
  // interpolation=None keeps the percent signs in Header and Footer as plain text, and optionxform
  // = str keeps the capitals of the keys, which configparser would otherwise turn into lower case.
  kvtest::WriteFile(script,
                    "import configparser, sys\n"
                    "p = configparser.RawConfigParser(strict=False, interpolation=None)\n"
                    "p.optionxform = str\n"
                    "p.read(sys.argv[1])\n"
                    "s = p['TIMING_PRINT_SETTINGS']\n"
                    "print(len(s), s['Print Image'], s['Footer'], s['Print to File Named'], sep='|')\n");
  std::string out = dir.File("out.txt");
  kv::TProcessResult r = kv::RunProcess({"python3", script, Path()}, 20000, out);
  // The exit code and the output mean something only if the process started, so the test stops
  // here when it did not.
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  // 27 is the number of keys in the section: 25 compared fields, one more because SignalRange
  // takes two keys, and the auto name. A key added to the section changes this count.
  EXPECT_EQ(kvtest::ReadFile(out), "27|PARAMETERS|Rev A;; page %p|/home/eng/plots/cpu bus.eps\n");
}

}  // namespace
}  // namespace kvprint
