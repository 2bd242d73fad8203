// The property block of a record both ways: what core writes, the record
// readers read back through the native reader.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/prop.h"
#include "reader/proplines.h"
#include "support/test_fileparse.h"
#include "support/testutil.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs Contents(const TPropList& list) {
  Pairs out;
  for (const DListElement<TProp*>* e = list.head.next; e != &list.tail; e = e->next) {
    out.emplace_back(static_cast<const char*>(e->item->name), static_cast<const char*>(e->item->value));
    EXPECT_EQ(e->item->owner, &list);
  }
  return out;
}

std::string Printed(const TPropList& list) {
  std::ostringstream os;
  list.printOn(os);
  return os.str();
}

// Reads a property block as a record reader does: field lines that are no
// keyword go to the list until "PROPS!".
TPropLineResult ReadBlock(TTestFileParse& in, TPropList& list) {
  while (in.ReadNextField() == 157) {
    TPropLineResult r = ReadPropertyLine(list, in);
    if (r != kPropStored) return r;
  }
  return kPropReadError;
}

// A list whose values hold everything that used to break the block: a tab,
// line feeds, empty lines, a trailing line feed, lines that read like the
// end of the value or of the block.
void FillTricky(TPropList& list) {
  list.AddNoDup("Comment", "one line");
  list.AddNoDup("Code", "a\nb");
  list.AddNoDup("Empty", "");
  list.AddNoDup("Tabbed", "x\ty");
  list.AddNoDup("Tricky", "first\nEndMultiLineProp\n\\EndMultiLineProp more\n\nlast\n");
  list.AddNoDup("Ends", "PROPS!\n!");
}

TEST(Prop, BlockMatchesTheGoldenFile) {
  TPropList list;
  FillTricky(list);
  EXPECT_EQ(Printed(list), kvtest::ReadFile(kvtest::DataFile("core/property_block.txt")));
  EXPECT_EQ(Printed(TPropList()), "PROPS!\n");
}

TEST(Prop, BlockReadsBackToTheSameValues) {
  TPropList written;
  FillTricky(written);
  std::string text = Printed(written) + "!\n";
  TTestFileParse in(text);
  TPropList read;
  EXPECT_EQ(ReadBlock(in, read), kPropsEnd);
  EXPECT_EQ(Contents(read), Contents(written));
  EXPECT_TRUE(in.codes.empty());
  EXPECT_EQ(in.ReadNextField(), 139);  // the record goes on after the block
  // Writing again gives the same bytes.
  EXPECT_EQ(Printed(read), Printed(written));
}

TEST(Prop, BlocksOfEarlierFilesReadAsBefore) {
  // As earlier writers wrote them, with CR LF line ends from an editor.
  TTestFileParse in(
      "Code\r\n"
      "line one\r\n"
      "  indented\ttab\r\n"
      "EndMultiLineProp\r\n"
      "Path\tC:\\temp\\new\r\n"
      "Extra\tv\tignored\r\n"
      "PROPS!\r\n");
  TPropList read;
  EXPECT_EQ(ReadBlock(in, read), kPropsEnd);
  EXPECT_EQ(Contents(read), (Pairs{{"Code", "line one\n  indented\ttab"},
                                   {"Path", "C:\\temp\\new"},
                                   {"Extra", "v"}}));
}

TEST(Prop, AMultiLineValueWithoutItsEndIsAnError) {
  TTestFileParse in("Clock\tCLK\nCode\nline\n");
  TPropList read;
  EXPECT_EQ(ReadBlock(in, read), kPropReadError);
  ASSERT_EQ(in.codes.size(), 1u);
  EXPECT_EQ(in.codes[0], kReadEarlyEof);
  EXPECT_EQ(in.texts[0], "The value of property \"Code\" has no \"EndMultiLineProp\" line.");
  EXPECT_EQ(in.lines[0], 3);
  EXPECT_STREQ(read.GetValueOrBlank("Clock"), "CLK");
  EXPECT_EQ(read.Find("Code"), nullptr);
}

}  // namespace
