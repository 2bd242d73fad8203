// File-binding texts: their parse, the slice texts and the check messages.
#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "tbtest.h"
#include "testbench/compinfo.h"
#include "testbench/filebinding.h"

namespace {

TEST(FileBinding, ParseTable) {
  TComponentInformation ci;
  ci.AddRamFileAssoc(new TFileAssocNode("mem", "m.txt"));
  struct Case {
    const char* text;
    bool binding;
    const char* handle;
    const char* row;
    const char* column;
    const char* msb;
    const char* lsb;
    const char* type;  // after a parse that started with "Sample Output"
  } cases[] = {
      {"@stim[read pointer].DATA[7:0]", true, "stim", "read pointer", "DATA", "7", "0", "Signal Input"},
      {"@mem[addr+1].C2[3]", true, "mem", "addr+1", "C2", "3", "3", "Store in Memory"},
      {"@stim.DATA", true, "stim", "read pointer", "DATA", "", "", "Sample Output"},
      {"@stim", true, "stim", "read pointer", "", "", "", "Sample Output"},
      {"@@stim.D", true, "stim", "read pointer", "D", "", "", "Sample Output"},
      // The last character is never part of the slice.
      {"@stim.D[7:0", true, "stim", "read pointer", "D", "7", "", "Sample Output"},
      {"@stim.D[1234567:0]", true, "stim", "read pointer", "D", "123456", "0", "Sample Output"},
      // A row expression may hold a ".".
      {"@mem[base.off].C[1:0]", true, "mem", "base.off", "C", "1", "0", "Store in Memory"},
      {"stim.DATA", false, "", "", "", "", "", "Sample Output"},
      {"", false, "", "", "", "", "", "Sample Output"},
      {"x@stim", false, "", "", "", "", "", "Sample Output"},
  };
  for (const Case& c : cases) {
    TFileAssocChoice p;
    p.assocType = "Sample Output";
    p.ParseExState(c.text, &ci);
    EXPECT_EQ(p.isFileHandle, c.binding) << c.text;
    EXPECT_EQ(p.handle, c.handle) << c.text;
    EXPECT_EQ(p.GetRowExpression(), c.row) << c.text;
    EXPECT_EQ(p.columnName, c.column) << c.text;
    EXPECT_EQ(p.msb, c.msb) << c.text;
    EXPECT_EQ(p.lsb, c.lsb) << c.text;
    EXPECT_EQ(p.assocType, c.type) << c.text;
  }
}

TEST(FileBinding, SliceTextsReadBack) {
  EXPECT_EQ(BuildBitInfo("7", "0"), "[7:0]");
  EXPECT_EQ(BuildBitInfo("", "0"), "[:0]");
  EXPECT_EQ(BuildBitInfo("", ""), "");
  // A single bit other than 0 keeps its index.
  EXPECT_EQ(BuildBitInfo("3", "3"), "[3]");
  for (const char* slice : {"[7:0]", "[3]", "[0]"}) {
    const std::string text = MakeFileBindingText("mem", "i", "C", slice);
    TFileAssocChoice p;
    p.ParseExState(text, nullptr);
    EXPECT_EQ(MakeFileBindingText(p.handle, p.rowExpression, p.columnName, BuildBitInfo(p.msb, p.lsb)), text);
  }
}

TEST(FileBinding, SliceOfASignalOnAColumn) {
  tbtest::TFakeHost host;
  TFileAssocNode a("stim", "s.txt");
  a.AddColumnNodeWithData("FREE", 0, "7", "0", "hex");
  TFileColumnNode* fixed = a.AddColumnNodeWithData("FIXED", 1, "7", "0", "hex");
  fixed->SetBitInfoByFile(true);
  a.AddColumnNodeWithData("NUM", 2, "7", "0", "dec");
  a.AddColumnNodeWithData("ONE", 3, "0", "0", "hex");
  auto one = tbtest::Signal(1), eight = tbtest::Signal(8), four = tbtest::Signal(4);
  int code = 0;
  EXPECT_EQ(BuildAndCheckBitInfo("FREE", &a, one.get(), "", "", &code), "[0]");
  EXPECT_EQ(BuildAndCheckBitInfo("FREE", &a, eight.get(), "", "", &code), "[7:0]");
  EXPECT_EQ(BuildAndCheckBitInfo("NUM", &a, eight.get(), "3", "0", &code), "");
  EXPECT_EQ(BuildAndCheckBitInfo("ONE", &a, one.get(), "", "", &code), "");
  EXPECT_EQ(BuildAndCheckBitInfo("FIXED", &a, four.get(), "7", "4", &code), "[7:4]");
  EXPECT_EQ(code, 0) << "7:4 is four bits wide";
  EXPECT_EQ(BuildAndCheckBitInfo("FIXED", &a, four.get(), "9", "0", &code), "");
  EXPECT_EQ(code, 1);
}

TEST(FileBinding, MessagesOfTheCodes) {
  kv::TScriptedMessageBoxes boxes;
  ShowOutputFileHandleErrorMsg(5);
  ShowOutputFileHandleErrorMsg(3);
  ShowOutputFileHandleErrorMsg(10);
  ASSERT_EQ(boxes.Shown().size(), 3u);
  const std::string base = "The column header selection is invalid for this\nsignal. ";
  EXPECT_EQ(boxes.Shown()[0].text, base);
  EXPECT_EQ(boxes.Shown()[1].text, base + "The column name is empty or invalid. ");
  EXPECT_EQ(boxes.Shown()[2].text.find(base), std::string::npos) << "code 10 has no base text";
  EXPECT_EQ(boxes.Shown()[2].caption, "Output File Handle Error");
}

}  // namespace
