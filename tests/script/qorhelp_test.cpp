// The program's side of the interface functions: temporary names, true
// names, formula texts, the edge-walk table and events without duplicates.
#include <filesystem>
#include <gtest/gtest.h>

#include <string>

#include "model/events/eventiterator.h"
#include "model/parameters/parmdata.h"
#include "model/signals/tsignal.h"
#include "script/bind.h"
#include "script/qorhelp.h"

namespace {

TEST(QorHelpers, TemporaryNamesCountInBase35) {
  std::string names[36];
  for (std::string& n : names) n = GetQORTempFileName();
  const std::string dir = GetExecutionDirectory();
  ASSERT_EQ(dir.back(), '/');
  // Names of a run count on from wherever the run is.
  const std::string first = names[0].substr(dir.size());
  ASSERT_EQ(first.rfind("qor#", 0), 0u);
  int start = 0;
  for (char c : first.substr(4, first.size() - 8)) start = start * 35 + (c <= '9' ? c - '0' : c - 'a' + 10);
  for (int i = 0; i < 36; ++i) {
    const int n = start + i;
    if (n == 34) { EXPECT_EQ(names[i], dir + "qor#y.tmp"); }
    if (n == 35) { EXPECT_EQ(names[i], dir + "qor#10.tmp"); }
    if (n == 9) { EXPECT_EQ(names[i], dir + "qor#9.tmp"); }
    if (n == 10) { EXPECT_EQ(names[i], dir + "qor#a.tmp"); }
  }
  EXPECT_EQ(OperatingSystemIsUNIX(), 1);
  EXPECT_STREQ(GetVersionNumber(), "7.0b");
}

TEST(QorHelpers, TrueNamesReplaceCommas) {
  EXPECT_STREQ(GetTrueNameForScript("qh_a,b"), "qh_a_b");
  EXPECT_STREQ(GetTrueNameForScript("qh_a,b"), "qh_a_b");
  EXPECT_STREQ(SetTrueNameForScript("qh_a,b", "x,y"), "x_y");
  EXPECT_STREQ(GetTrueNameForScript("qh_a,b"), "x_y");
}

TEST(QorHelpers, FormulaTextOfAnEmptyFormulaIsMinusOne) {
  TParmData data;
  EXPECT_STREQ(GetMinExprHdlString(&data), "-1");
  EXPECT_STREQ(GetMaxExprHdlString(&data), "-1");
}

TEST(QorHelpers, EdgeWalkFlagsStayInsideTheirTable) {
  TEdgeWalkMarks marks(2, 0);
  EXPECT_TRUE(ModifyTS(&marks, 1, 7));
  EXPECT_FALSE(ModifyTS(&marks, 2, 7));
  EXPECT_FALSE(ModifyTS(&marks, -1, 7));
  EXPECT_EQ(marks, (TEdgeWalkMarks{0, 7}));
}

TEST(QorHelpers, CompleteEventsWithoutDuplicates) {
  TSignal s;
  AddCompleteEvent(&s, '1', 10, 11, nullptr, 0, 0, 1, false);
  AddCompleteEventNoDup(&s, '1', 12, 14, "", 0, 0, 1, false);
  TEventIterator last = s.GetLastEvent();
  EXPECT_EQ(last.GetMinTime(), 12);
  EXPECT_EQ(last.GetMaxTime(), 14);
  AddCompleteEventNoDup(&s, '0', 20, 20, nullptr, 0, 0, 1, false);
  last = s.GetLastEvent();
  EXPECT_EQ(last.GetState(), '0');
  EXPECT_EQ(last.GetMinTime(), 20);
}

TEST(QorHelpers, ScratchTextsAreCutAt1023Characters) {
  EXPECT_EQ(std::string(ToScratch(std::string(2000, 'x'))).size(), 1023u);
  EXPECT_EQ(std::string(InternalGetTempFile("/tmp", "abcdef", 0x1f)), "/tmp/abc1F.tmp");
}

// A folder no name can be made in gives the empty name at once: too long a
// name for the scratch text or the system (the whole name, not a cut one),
// a folder that is not there.  A folder that can take one gives a new file.
TEST(QorHelpers, ATempFileNameIsNewOrEmpty) {
  kvtest::TTempDir tmp;
  const std::string huge = "/tmp/" + std::string(1 << 20, 'd');
  for (const std::string& dir : {huge, tmp.File("missing/deeper"), "/tmp/" + std::string(1000, 'd')})
    EXPECT_STREQ(InternalGetTempFile(dir.c_str(), "kv", 0), "") << dir.size();
  EXPECT_STREQ(InternalGetTempFile(huge.c_str(), "kv", 7), "") << "a numbered name is made whole or not at all";
  const std::string made = InternalGetTempFile(tmp.Path().c_str(), "kv", 0);
  EXPECT_EQ(made.rfind(tmp.Path() + "/kv", 0), 0u) << made;
  EXPECT_TRUE(std::filesystem::exists(made));
  EXPECT_NE(std::string(InternalGetTempFile(tmp.Path().c_str(), "kv", 0)), made);
}

}  // namespace
