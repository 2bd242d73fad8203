// Names read from files are repaired, and the first repair of each kind in
// a read is reported once.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "readertest.h"

namespace kvdoc {
namespace {

TEST(ConvertIllegalChars, Table) {
  struct Case {
    const char* in;
    const char* set;
    const char* out;
    bool found;
  } cases[] = {
      {"a b*c", gInvalidParmChars, "a_b_c", true},
      {"x/y+z-w,v\tu", gInvalidParmChars, "x_y_z_w_v_u", true},
      {"'quoted", gInvalidParmChars, "_quoted", false},  // the apostrophe alone does not count
      {"it's", gInvalidParmChars, "it's", false},
      {"a b", gInvalidSignalChars, "a_b", true},
      {"a*b", gInvalidSignalChars, "a*b", false},
      {"", gInvalidSignalChars, "", false},
      // A carriage return inside a line is written as a blank, so it is
      // repaired as one.
      {"\rin a", gInvalidSignalChars, "_in_a", true},
      {"p\rq", gInvalidParmChars, "p_q", true},
  };
  for (const Case& c : cases) {
    char buf[32];
    std::strcpy(buf, c.in);
    EXPECT_EQ(ConvertIllegalCharsToUnderscores(buf, c.set), c.found) << c.in;
    EXPECT_STREQ(buf, c.out) << c.in;
  }
  EXPECT_FALSE(ConvertIllegalCharsToUnderscores(nullptr, gInvalidParmChars));
}

using NameRepairTest = ReaderTest;

TEST_F(NameRepairTest, FirstRepairOfEachKindIsReportedOnce) {
  Install(TBlockKind::ParmData, [](TFileParseImp& r, TFileOptions) {
    char name[64];
    std::strcpy(name, r.GetStringFromArray(1));
    r.MakeParmNameValid(name);
    EXPECT_EQ(r.GetReadCode(), kReadOk);  // shown at once, nothing left for the dispatch
    return r.SkipRecord();
  });
  Install(TBlockKind::Signal, [](TFileParseImp& r, TFileOptions) {
    char name[64];
    std::strcpy(name, r.GetStringFromArray(1));
    r.MakeSignalNameValid(name);
    return r.SkipRecord();
  });
  EXPECT_TRUE(ParseText(std::string(kHeader70) +
                            "PARM\ta b*c\n!\nPARM\td+e\n!\nSIGNAL\ts 1\n!\nSIGNAL\ts 2\n!\n",
                        "n.tim"));
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(BoxTexts()[0],
            "Error in file n.tim at Line Number 3\n\n\"a_b_c\" contains one or more illegal "
            "characters (space , * / + -).\nThis and all remaining illegal characters found in "
            "the file will be converted to '_' without confirmation.");
  EXPECT_EQ(BoxTexts()[1],
            "Error in file n.tim at Line Number 7\n\n\"s_1\" contains spaces.\nThis and all "
            "remaining illegal characters found in the file will be converted to '_' without "
            "confirmation.");
  // A new read warns again.
  boxes.Clear();
  EXPECT_TRUE(ParseText(std::string(kHeader70) + "PARM\tx y\n!\n"));
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

}  // namespace
}  // namespace kvdoc
