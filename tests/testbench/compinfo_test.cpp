// The test-bench data model: columns and their checks, associations, the
// port numbering and the import of the scripts' signal names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/sfilename.h"
#include "platform/msgbox.h"
#include "support/testutil.h"
#include "tbtest.h"
#include "testbench/compinfo.h"

namespace {

using tbtest::Signal;

TEST(FileColumn, DefaultsWidthsAndRadixTypes) {
  tbtest::TFakeHost host;
  TFileColumnNode c("DATA", 2);
  EXPECT_TRUE(c.HasSignalData()) << "a new column has the bits 0 and 0";
  EXPECT_EQ(c.GetBitSize(), 1);
  c.SetMSB("7");
  EXPECT_EQ(c.GetBitSize(), 8);
  c.SetMSB("0");
  c.SetLSB("7");
  EXPECT_EQ(c.GetBitSize(), 8);
  c.SetMSB("x");
  c.SetLSB("");
  EXPECT_EQ(c.GetBitSize(), 1) << "non-numeric texts read as 0";

  c.SetRadix("dec");
  EXPECT_EQ(c.GetVerilogType(), "wire");
  EXPECT_EQ(c.GetVhdlType(), "integer");
  c.SetRadix("real");
  EXPECT_EQ(c.GetVerilogType(), "real");
  EXPECT_EQ(c.GetVhdlType(), "real");
  EXPECT_EQ(host.modified, 7) << "each setter marks the project";

  TFileColumnNode empty("E", 0, "", "", "hex");
  EXPECT_FALSE(empty.HasSignalData());
  empty.SetBitInfoByFile(true);
  EXPECT_TRUE(empty.HasSignalData()) << "state 1: the range is the file's";
  empty.SetRadixByFile(true);
  empty.SetBitInfoByFile(false);
  EXPECT_EQ(empty.GetFileInfoState(), 3) << "the state is never cleared";
  EXPECT_FALSE(empty.HasSignalData());

  TFileColumnNode counted;
  counted.RemoveReference();
  EXPECT_EQ(counted.GetReferenceCount(), 0);
  EXPECT_EQ(host.modified, 8) << "marked even when the count stays 0";
}

TEST(FileColumn, RealTypeChecks) {
  tbtest::TFakeHost host;
  struct Case {
    const char* radix;
    const char* signalType;
    const char* language;
    int code;
  } cases[] = {
      {"hex", "real", "verilog", kColumnNeedsReal},
      {"real", "wire", "verilog", kColumnNotReal},
      {"real", "real", "verilog", kColumnOk},
      {"hex", "wire", "verilog", kColumnOk},
      // In a VHDL project the VHDL type counts.
      {"hex", "real", "vhdl", kColumnOk},
  };
  for (const Case& k : cases) {
    host.language = k.language;
    TFileColumnNode c("C", 0, "7", "0", k.radix);
    auto s = Signal(8, k.signalType, "std_logic");
    EXPECT_EQ(c.CheckRealData(s.get()), k.code) << k.radix << " " << k.signalType << " " << k.language;
  }
  host.language = "verilog";
  TFileColumnNode both("C", 0, "7", "0", "real");
  auto r = Signal(1, "real");
  both.CheckRealData(r.get());
  EXPECT_EQ(both.GetVerilogType(), "real");
  EXPECT_EQ(both.GetVhdlType(), "real");
}

TEST(FileColumn, SlicesAgainstAFileRange) {
  tbtest::TFakeHost host;
  TFileColumnNode c("C", 0, "7", "0", "hex");
  c.SetBitInfoByFile(true);
  EXPECT_EQ(c.SliceBitsMatch(3, 0), kColumnOk);
  EXPECT_EQ(c.SliceBitsMatch(8, 0), kColumnRange);
  auto four = Signal(4), two = Signal(2);
  EXPECT_EQ(c.SliceBitsMatch(four.get(), 3, 0), kColumnOk);
  EXPECT_EQ(c.SliceBitsMatch(two.get(), 3, 0), kColumnSliceWidth);
  TFileColumnNode high("H", 0, "7", "4", "hex");
  high.SetBitInfoByFile(true);
  EXPECT_EQ(high.SliceBitsMatch(3, 2), kColumnRange);
  // Without a range from the file every slice fits.
  TFileColumnNode loose("L", 0, "7", "0", "hex");
  EXPECT_EQ(loose.SliceBitsMatch(30, 0), kColumnOk);
  // An integer signal is checked against the bounds only.
  auto integer = Signal(32, "integer");
  EXPECT_EQ(c.SliceBitsMatch(integer.get(), 7, 0), kColumnOk);
  EXPECT_EQ(c.SliceBitsMatch(integer.get(), 9, 0), kColumnRange);
}

TEST(FileColumn, BindingWidensAColumnTheFileDidNotFix) {
  tbtest::TFakeHost host;
  TFileColumnNode c("C", 0, "0", "0", "hex");
  auto wide = Signal(16), narrow = Signal(8);
  EXPECT_TRUE(c.AddSignal(wide.get()));
  EXPECT_EQ(c.GetMSB(), "15");
  EXPECT_TRUE(c.AddSignal(narrow.get()));
  EXPECT_EQ(c.GetMSB(), "15") << "a narrower signal keeps the width";
  EXPECT_EQ(c.GetReferenceCount(), 2);

  TFileColumnNode fixed("F", 0, "7", "0", "hex");
  fixed.SetBitInfoByFile(true);
  EXPECT_FALSE(fixed.AddSignal(wide.get())) << "the file's range is too narrow";
  EXPECT_EQ(fixed.GetReferenceCount(), 0);
  EXPECT_EQ(fixed.SignalDataMatches(wide.get()), kColumnRange);

  TFileColumnNode blank("B", 0, "", "", "hex");
  EXPECT_TRUE(blank.AddSignal(narrow.get())) << "an empty column takes the signal's width";
  EXPECT_EQ(blank.GetMSB(), "7");
  EXPECT_EQ(blank.GetLSB(), "0");
  EXPECT_EQ(blank.GetReferenceCount(), 1);

  TFileColumnNode sliced("S", 0, "", "", "hex");
  EXPECT_TRUE(sliced.AddSignal(narrow.get(), "3", "0"));
  EXPECT_EQ(sliced.GetMSB(), "3");

  TFileColumnNode real("R", 0, "7", "0", "real");
  EXPECT_FALSE(real.AddSignal(narrow.get())) << "a real column refuses a wire";
}

TEST(FileAssoc, ColumnsRadixAndReadErrors) {
  tbtest::TFakeHost host;
  TFileAssocNode a("stim", "/d/stim.txt");
  EXPECT_EQ(a.GetDefaultRadix(), "hex");
  a.SetDefaultRadix("dec");
  EXPECT_EQ(a.GetDefaultRadix(), "dec");
  a.SetUserRadix("bin");
  EXPECT_EQ(a.GetDefaultRadix(), "bin");

  TFileColumnNode* first = a.AddColumnNode("A", 1);
  EXPECT_EQ(a.AddColumnNode("A", 5), first);
  EXPECT_EQ(first->GetColumnNumber(), 1) << "an existing column keeps its number";
  a.AddColumnNodeWithData("B", 2, "3", "0", "bin");
  EXPECT_EQ(a.FindColumnNodeByNumber(2)->GetRadix(), "bin");
  EXPECT_TRUE(a.IsFileHandleUsed());
  EXPECT_EQ(a.GetColumnCount(), 0) << "the count is the script's, not the list's";
  host.modified = 0;
  a.RemoveColumnNode("A");
  EXPECT_EQ(a.FindColumnNode("A"), nullptr);
  EXPECT_EQ(host.modified, 1);

  kv::TScriptedMessageBoxes boxes;
  a.SetReportErrors(false);
  a.SetFileError("cannot open");
  EXPECT_TRUE(a.HasFileError());
  EXPECT_TRUE(boxes.Shown().empty()) << "quiet while files are revalidated";
  a.SetReportErrors(true);
  a.SetFileError("cannot open /d/stim.txt");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Error Reading Specified File");
  EXPECT_EQ(boxes.Shown()[0].text, "cannot open /d/stim.txt");
  a.SetNoFileError();
  EXPECT_FALSE(a.HasFileError());
}

TEST(ComponentInformation, ListsByTypeAndAddingFiles) {
  tbtest::TFakeHost host;
  TComponentInformation ci;
  EXPECT_EQ(ci.GetFileAssocIter("signal input"), nullptr);
  EXPECT_EQ(ci.FindAssocNode("x", "Outputs"), nullptr);
  std::unique_ptr<DListIterator<TFileAssocNode*>> it(ci.GetFileAssocIter("Signal Input"));
  EXPECT_TRUE(it);

  std::vector<const TFileAssocNode*> current;
  host.onScript = [&](const std::string&) { current.push_back(ci.GetCurrentFileAssocNode()); };
  TSFileName a("/d/stim.txt", false), b("/e/stim.dat", false);
  ci.AddInputFileAssoc(&a);
  ci.AddInputFileAssoc(&a);
  ci.AddInputFileAssoc(&b);
  ASSERT_EQ(host.scripts, (std::vector<std::string>{"addcolumns.pl", "addcolumns.pl", "addcolumns.pl"}));
  TComponentInformation::TAssocList* in = ci.GetInputFileAssocList();
  ASSERT_EQ(in->getItemsInContainer(), 3);
  auto* n1 = in->head.next->item;
  auto* n2 = in->head.next->next->item;
  auto* n3 = in->tail.prev->item;
  EXPECT_EQ(n1->GetFileHandle(), "stim");
  EXPECT_EQ(n2->GetFileHandle(), "stim") << "the same file keeps its handle";
  EXPECT_EQ(n3->GetFileHandle(), "stim.dat") << "another file of that name takes its extension";
  EXPECT_EQ(n3->GetFileName(), "/e/stim.dat");
  EXPECT_EQ(current, (std::vector<const TFileAssocNode*>{n1, n2, n3})) << "each read works on the new one";

  ci.AddRamFileAssoc(&a);
  EXPECT_TRUE(ci.FindRamAssocNode("stim")->IsStoreDataInMemory());
  EXPECT_FALSE(ci.FindInputAssocNode("stim")->IsStoreDataInMemory());

  // Revalidation reads every file from the iterator on, without boxes.
  host.scripts.clear();
  std::vector<bool> reporting;
  host.onScript = [&](const std::string&) { reporting.push_back(ci.GetCurrentFileAssocNode()->IsReportErrors()); };
  std::unique_ptr<DListIterator<TFileAssocNode*>> from(ci.GetInputFileAssocIter());
  from->PreInc();
  ci.ValidateFileAssocList(from.get());
  EXPECT_EQ(reporting, (std::vector<bool>{false, false}));
  EXPECT_TRUE(n2->IsReportErrors());

  // Deleting the current association forgets it.
  ci.DeleteFileAssoc(n3, in);
  EXPECT_EQ(ci.GetCurrentFileAssocNode(), nullptr);
  EXPECT_EQ(in->getItemsInContainer(), 2);
  ci.ClearFileAssocList();
  EXPECT_EQ(ci.GetInputFileAssocList()->getItemsInContainer(), 0);
  EXPECT_EQ(ci.GetCurrentFileAssocNode(), nullptr);
}

// Four ports numbered 1 to 4 in the monitored list, plus an internal signal.
class Ports : public ::testing::Test {
 protected:
  TComponentInformation ci;
  TMonitorNode* p[5] = {};
  void SetUp() override {
    for (int i = 1; i <= 4; ++i) {
      p[i] = new TMonitorNode("P" + std::to_string(i), false);
      p[i]->PortDirection = "output";
      p[i]->PortNumber = i;
      ci.AddMonitorNode(p[i]);
    }
    ci.AddMonitorNode(new TMonitorNode("inner", true));
    ci.BuildTBPortList();
  }
  std::string Order() {
    std::string s;
    auto* l = ci.GetTBPortList();
    for (auto* e = l->head.next; e != &l->tail; e = e->next)
      s += e->item->SignalName + "=" + std::to_string(e->item->PortNumber) + " ";
    return s;
  }
};

TEST_F(Ports, RemoveMoveAndNumber) {
  EXPECT_EQ(Order(), "P1=1 P2=2 P3=3 P4=4 ");
  ci.RemoveTBPort(p[2]);
  EXPECT_EQ(Order(), "P1=1 P3=2 P4=3 ");
  EXPECT_EQ(p[2]->PortDirection, "internal");
  EXPECT_EQ(p[2]->PortNumber, -1);

  ci.MoveTBPortAbove(p[1]);
  ci.MoveTBPortBelow(p[4]);
  EXPECT_EQ(Order(), "P1=1 P3=2 P4=3 ") << "the first cannot rise, the last cannot sink";
  ci.MoveTBPortAbove(p[4]);
  EXPECT_EQ(Order(), "P1=1 P4=2 P3=3 ");
  ci.MoveTBPortBelow(p[1]);
  EXPECT_EQ(Order(), "P4=1 P1=2 P3=3 ");

  EXPECT_EQ(ci.GetTBPortNodeByNumber(9), p[3]) << "an unknown number gives the last port";
  TMonitorNode* extra = new TMonitorNode("X", false);
  extra->PortDirection = "input";
  ci.AddMonitorNode(extra);
  ci.AddTBPortAtTail(extra, true);
  EXPECT_EQ(extra->PortNumber, 4);
  ci.AddTBPortAtTail(extra, true);
  EXPECT_EQ(ci.GetTBPortList()->getItemsInContainer(), 4) << "a port is appended once";
  TMonitorNode* kept = new TMonitorNode("K", false);
  kept->PortDirection = "input";
  kept->PortNumber = 17;
  ci.AddMonitorNode(kept);
  ci.AddTBPortAtTail(kept, false);
  EXPECT_EQ(kept->PortNumber, 17);

  TComponentInformation none;
  EXPECT_EQ(none.GetTBPortNodeByNumber(1), nullptr);
}

TEST_F(Ports, DeleteKeepsSignalsFromTheDiagram) {
  ci.DeleteTBPort(p[3]);
  EXPECT_EQ(Order(), "P1=1 P2=2 P4=3 ");
  EXPECT_EQ(ci.FindMonitorNode("P3"), p[3]) << "not user-defined: stays as an internal signal";
  EXPECT_EQ(p[3]->PortDirection, "internal");
  p[4]->UserDefined = true;
  ci.DeleteTBPort(p[4]);
  EXPECT_EQ(ci.FindMonitorNode("P4"), nullptr);
  EXPECT_FALSE(ci.HoldsMonitorNode(p[4]));
  EXPECT_EQ(Order(), "P1=1 P2=2 ");
  EXPECT_EQ(ci.GetTBPortNodeByNumber(3), p[2]) << "the dialog's next selection after the last port";
}

TEST(ComponentInformation, BuildPortListFromNumbers) {
  TComponentInformation ci;
  const int numbers[] = {3, 1, -1, 1};
  TMonitorNode* n[4];
  for (int i = 0; i < 4; ++i) {
    n[i] = new TMonitorNode("S" + std::to_string(i), false);
    n[i]->PortNumber = numbers[i];
    ci.AddMonitorNode(n[i]);
  }
  ci.BuildTBPortList();
  auto* l = ci.GetTBPortList();
  ASSERT_EQ(l->getItemsInContainer(), 2);
  EXPECT_EQ(l->head.next->item, n[1]);
  EXPECT_EQ(l->tail.prev->item, n[0]);
}

TEST(ComponentInformation, MonitoredNamesAreUnique) {
  TComponentInformation ci;
  auto* a = new TMonitorNode("A", true);
  EXPECT_TRUE(ci.AddMonitorNode(a));
  TMonitorNode again("A", false);
  EXPECT_FALSE(ci.AddMonitorNode(&again));
  EXPECT_EQ(ci.GetMonitorList()->getItemsInContainer(), 1);
  EXPECT_EQ(a->GetFileName(), "A.vec");
  auto* unnamed = new TMonitorNode("", false);
  ci.AddMonitorNode(unnamed);
  EXPECT_EQ(ci.FindMonitorNode(""), nullptr);
  auto* notUser = ci.FindMonitorNode("A");
  ci.DeleteMonitorNode(notUser);
  EXPECT_EQ(ci.FindMonitorNode("A"), a) << "only user-defined signals are deleted";
}

TEST(ComponentInformation, ImportOfTheScriptsSignalNames) {
  tbtest::TFakeHost host;
  TComponentInformation ci;
  auto* kept = new TMonitorNode("DATA", false);
  auto* port = new TMonitorNode("Q", false);
  port->PortDirection = "output";
  port->PortNumber = 1;
  auto* gone = new TMonitorNode("OLD", false);
  auto* mine = new TMonitorNode("MINE", false);
  mine->UserDefined = true;
  for (auto* n : {kept, port, gone, mine}) ci.AddMonitorNode(n);
  host.hashes[kMasterDeclarationHash] = {"NEW", " DATA "};
  ci.SetTBMonitorListDirtyFlag(true);
  ci.ImportPerlMasterDeclarationList();
  EXPECT_EQ(ci.FindMonitorNode("DATA"), kept);
  EXPECT_TRUE(kept->IsInDiagramCacheList());
  ASSERT_TRUE(ci.FindMonitorNode("NEW"));
  EXPECT_FALSE(ci.FindMonitorNode("NEW")->IsMonitored());
  EXPECT_EQ(ci.FindMonitorNode("Q"), port);
  EXPECT_TRUE(port->IsUserDefined()) << "a port whose signal went survives as user-defined";
  EXPECT_EQ(ci.FindMonitorNode("OLD"), nullptr);
  EXPECT_EQ(ci.FindMonitorNode("MINE"), mine);
  EXPECT_FALSE(ci.GetTBMonitorListDirtyFlag());
  EXPECT_EQ(ci.GetMonitorList()->getItemsInContainer(), 4);

  // A key with blanks around it finds its node again on the next import
  // instead of making a second one.
  host.hashes[kMasterDeclarationHash] = {" NEW2 "};
  ci.ImportPerlMasterDeclarationList();
  ci.FindMonitorNode("NEW2")->Monitored = true;
  ci.ImportPerlMasterDeclarationList();
  ASSERT_TRUE(ci.FindMonitorNode("NEW2"));
  EXPECT_TRUE(ci.FindMonitorNode("NEW2")->IsMonitored()) << "its edits survive";

  // Without the hash every internal diagram signal goes.
  host.hashes.clear();
  ci.ImportPerlMasterDeclarationList();
  EXPECT_EQ(ci.FindMonitorNode("NEW2"), nullptr);
  EXPECT_EQ(ci.FindMonitorNode("MINE"), mine);
  EXPECT_EQ(ci.FindMonitorNode("Q"), port);
}

}  // namespace
