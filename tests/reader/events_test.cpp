// Event lines of row records, per file version.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "core/numformat.h"
#include "reader/eventline.h"
#include "reader/fileparseimp.h"

namespace {

struct EventCase {
  const char* version;  // version text of the header
  const char* line;
  bool isEvent;
  long long number;
  char state;
  double minTime, maxTime;
  const char* label;
  int driven;
  double extra;
  int rule;
  bool locked;
};

TEST(IsLineEvent, TableOfVersionsAndForms) {
  const EventCase cases[] = {
      // Numbering: the number less one before version 69.
      {"6.8", "E5\t1\t10\t20\tlab", true, 4, '1', 10, 20, "lab", 1, 0, 0, false},
      {"6.9", "E5\t1\t10\t20\tlab", true, 5, '1', 10, 20, "lab", 1, 0, 0, false},
      // States: H and L before version 30, I and T always.
      {"2.9", "E1\tH\t0\t0", true, 0, '1', 0, 0, "", 1, 0, 0, false},
      {"2.9", "E1\tL\t0\t0", true, 0, '0', 0, 0, "", 1, 0, 0, false},
      {"3.0", "E1\tH\t0\t0", true, 0, 'H', 0, 0, "", 1, 0, 0, false},
      {"7.0", "E1\tI\t0\t0", true, 1, 'X', 0, 0, "", 1, 0, 0, false},
      {"7.0", "E1\tT\t0\t0", true, 1, 'Z', 0, 0, "", 1, 0, 0, false},
      // Blank-separated files: 4 to 6 words.
      {"2.0", "E1 1 5 6", true, 0, '1', 5, 6, "", 1, 0, 0, false},
      {"2.0", "E1 1 5 6 LOCKED", true, 0, '1', 5, 6, "", 1, 0, 0, true},
      {"2.0", "E1 1 5 6 3", true, 0, '1', 5, 6, "", 1, 0, 3, false},
      {"2.0", "E1 1 5 6 2 LOCKED", true, 0, '1', 5, 6, "", 1, 0, 2, true},
      {"2.0", "E1 1 5 6 2 LOCKED x", false, 0, 0, 0, 0, "", 0, 0, 0, false},
      {"2.0", "E1 1 5 6 9", true, 0, '1', 5, 6, "", 1, 0, 0, false},  // no such rule
      // Label from 2.1, flag and extra number from 3.1, then the options.
      {"2.1", "E1\t1\t5\t6\tv\tLOCKED", true, 0, '1', 5, 6, "v", 1, 0, 0, true},
      {"3.1", "E1\t1\t5\t6\tv\t0\t2.5\tDR\t4\tLOCKED", true, 0, '1', 5, 6, "v", 0, 2.5, 4, true},
      {"7.0", "E7\t0\t1.5\t2.25\t\t1\t0\tDR\t0", true, 7, '0', 1.5, 2.25, "", 1, 0, 0, false},
      {"7.0", "E7\t0\t1\t2\t\t1\t0.5\tDR\t1", true, 7, '0', 1, 2, "", 1, 0.5, 1, false},
      // A rule digit outside 0..4 is no rule: the default one.
      {"7.0", "E7\t0\t1\t2\t\t1\t0\tDR\tx", true, 7, '0', 1, 2, "", 1, 0, 0, false},
      {"7.0", "E7\t0\t1\t2\t\t1\t0\tDR\t5", true, 7, '0', 1, 2, "", 1, 0, 0, false},
      {"7.0", "E7\t0\t1\t2\t\t1\t0\tDR\t/\tLOCKED", true, 7, '0', 1, 2, "", 1, 0, 0, true},
      {"7.0", "E7\t0\t1\t2\t\t1\t0\tDR", false, 0, 0, 0, 0, "", 0, 0, 0, false},
      {"7.0", "E-2\t0\t1\t2", true, -2, '0', 1, 2, "", 1, 0, 0, false},
      // Not event lines.
      {"7.0", "E1\t1\t5", false, 0, 0, 0, 0, "", 0, 0, 0, false},
      {"7.0", "X1\t1\t5\t6", false, 0, 0, 0, 0, "", 0, 0, 0, false},
      {"7.0", "E1\t\t5\t6", false, 0, 0, 0, 0, "", 0, 0, 0, false},
  };
  for (const EventCase& c : cases) {
    std::istringstream in(std::string("Veduvi Duvidid Evavov v") + c.version + " - Output File\n" +
                          c.line + "\n");
    TFileParseImp r;
    ASSERT_TRUE(r.OpenFromStream(in));
    ASSERT_EQ(r.DetermineInputFileType(), kFileNative);
    r.fieldSeparator = r.GetFileVersion() > 20 ? '\t' : ' ';
    ASSERT_TRUE(r.GetLine());
    TFileEventInfo info;
    bool is = r.IsLineEvent(info);
    EXPECT_EQ(is, c.isEvent) << c.version << " " << c.line;
    r.CloseWithoutDeleting();
    if (!is || !c.isEvent) continue;
    EXPECT_EQ(info.EventNumber, c.number) << c.line;
    EXPECT_EQ(info.State, c.state) << c.line;
    EXPECT_EQ(info.MinTime, c.minTime) << c.line;
    EXPECT_EQ(info.MaxTime, c.maxTime) << c.line;
    EXPECT_STREQ(info.ExState, c.label) << c.line;
    EXPECT_EQ(info.Driven, c.driven) << c.line;
    EXPECT_EQ(info.MinUncertainty, c.extra) << c.line;
    EXPECT_EQ(info.DelayRule, c.rule) << c.line;
    EXPECT_EQ(info.Locked, c.locked) << c.line;
  }
}

}  // namespace

namespace {

// Reads line as the event line of a version 7.0 file; false where the
// reader does not take it for one.  The extra state, which lies in the
// reader's line, is handed back as a copy.
bool ReadEventLine(const std::string& line, TFileEventInfo& info, std::string* exState = nullptr) {
  std::istringstream in("Veduvi Duvidid Evavov v7.0b - Output File\n" + line + "\n");
  TFileParseImp r;
  if (!r.OpenFromStream(in) || r.DetermineInputFileType() != kFileNative) return false;
  r.fieldSeparator = '\t';
  const bool event = r.GetLine() && r.IsLineEvent(info);
  if (exState) *exState = event ? info.ExState : "";
  info.ExState = "";
  r.CloseWithoutDeleting();
  return event;
}

// The numbers and times of event lines in the plain forms the writer gives
// are worked out by the reader itself; every form must give the number
// reader's value (a time's double to the bit), the plain ones and those that
// go to the number reader.
TEST(IsLineEvent, NumbersAndTimesEqualTheNumberReader) {
  const char* const texts[] = {
      "0", "7", "1000", "20001000", "1500.5", "0.1", "0.3", "2.50", "007", "0.000000000000001",
      "123456789012345", "12345678901234.5", "99999999999999.9", "1234567890123456", "12345678901234567890",
      "9007199254740993", "1.", ".5", "1e3", "-5", "+5", "5x", "1.5.5", "0.30000000000000004",
      // Fifteen digits with a point fill sixteen bytes; sixteen and more
      // digits, a point at either end, blanks and signs inside.
      "1234567.12345678", "12345678.1234567", "1.23456789012345", "1.2345678901234", "123456789012345.",
      "0.0", "00000000000000001", "000000000000000.1", "9.9", "12 3", "1-2", "1..2", "0000000000000007",
  };
  for (const char* t : texts) {
    TFileEventInfo info;
    ASSERT_TRUE(ReadEventLine(std::string("E") + t + "\t1\t" + t + "\t" + t + "\t\t1\t" + t + "\tDR\t0", info)) << t;
    const double expected = kv::ParseDouble(t);
    // The number as the reader limits it.
    const long long number = expected >= 9.2e18 ? 9'200'000'000'000'000'000LL : static_cast<long long>(expected);
    EXPECT_EQ(info.EventNumber, number) << t;
    EXPECT_EQ(std::memcmp(&info.MinTime, &expected, sizeof expected), 0) << t << ": " << info.MinTime;
    EXPECT_EQ(std::memcmp(&info.MaxTime, &expected, sizeof expected), 0) << t;
    EXPECT_EQ(std::memcmp(&info.MinUncertainty, &expected, sizeof expected), 0) << t;
  }
}

// A time at the very end of the longest line the reader holds, right
// behind a long word: the digits are read up to the end of the line
// buffer, which the line's terminator comes before.
TEST(IsLineEvent, TimesAtTheEndOfTheLongestLine) {
  for (const std::size_t tail : {1u, 4u, 9u, 15u, 16u}) {
    const std::string time = std::string("1234567890123456").substr(0, tail);
    std::string line = "E5\t1\t20.5\t20.5\t";
    // The extra state fills the line up to the last field.
    const std::size_t fill = 999 - line.size() - 3 - time.size();
    line += std::string(fill, 'x') + "\t1\t" + time;
    ASSERT_EQ(line.size(), 999u);
    TFileEventInfo info;
    std::string exState;
    ASSERT_TRUE(ReadEventLine(line, info, &exState)) << tail;
    EXPECT_EQ(info.EventNumber, 5);
    EXPECT_EQ(info.MinTime, 20.5);
    EXPECT_EQ(exState.size(), fill);
    EXPECT_EQ(info.MinUncertainty, kv::ParseDouble(time.c_str())) << time;
  }
}

}  // namespace
