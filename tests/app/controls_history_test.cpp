// History lists in the settings file, and the combo box bound to one.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>
#include <vector>

#include "app/controls/histctl.h"
#include "controls_testutil.h"
#include "options/histlist.h"
#include "options/propcache.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

namespace {

std::vector<std::string> Entries(const THistoryList* list) {
  std::vector<std::string> out;
  for (auto* e = list->head.next; e != &list->tail; e = e->next) out.push_back(static_cast<const char*>(*e->item));
  return out;
}

std::vector<std::string> Names(const THistoryListList& set) {
  std::vector<std::string> out;
  for (auto* e = set.head.next; e != &set.tail; e = e->next) out.push_back(static_cast<const char*>(e->item->name));
  return out;
}

// A settings file of the test's own, put in place as the program's cache.
class HistoryTest : public ::testing::Test {
 protected:
  void Load(const std::string& text) {
    kvtest::WriteFile(Path(), text);
    Reload();
  }
  void Reload() {
    delete gPropCache;
    gPropCache = new TPropCache(Path());
    gPropCache->ReadFromFile();
  }
  void TearDown() override {
    delete gPropCache;
    gPropCache = nullptr;
  }
  std::string Path() const { return dir.File("kelvane.ini"); }

  kvtest::TTempDir dir;
  kv::TScriptedMessageBoxes boxes;
};

const std::vector<std::string> kDefaultNames = {
    "State Equations",    "Boolean Equations", "Verilog Types",        "Vhdl Types",       "DirectionList",
    "IfTextList",         "ThenTextList",      "ElseTextList",         "LanguageList",     "LanguageScriptList",
    "TransitionTimingList", "FileNameList",    "Temporal Equations",   "Delay HDL Boolean", "Marker Types",
    "While Conditions",   "Marker List",       "HDL Code List",        "Edge Equations",   "FilterSigs List",
    "FilterParms List",   "InputRowList",      "OutputRowList"};

TEST_F(HistoryTest, WithoutAnIndexTheDefaultListsAreMade) {
  Load("[Version]\nVersion=7.0\n");
  for (bool useDefaults : {false, true}) {
    THistoryListList set;
    set.ReadFromINI(Path().c_str(), useDefaults);
    EXPECT_EQ(Names(set), kDefaultNames);
    EXPECT_EQ(Entries(set.GetList("Verilog Types")), (std::vector<std::string>{"wire", "integer", "real", "Varies"}));
    EXPECT_EQ(Entries(set.GetList("State Equations"))[2], "Rep((\"Red\",\"Green\",\"Blue\",\"Very Cool!\"),3)");
    EXPECT_EQ(Entries(set.GetList("DirectionList")).size(), 8u);
    EXPECT_EQ(Entries(set.GetList("Edge Equations")), std::vector<std::string>{""});
    EXPECT_EQ(Entries(set.GetList("OutputRowList")), std::vector<std::string>{"write pointer"});
    EXPECT_TRUE(Entries(set.GetList("Boolean Equations")).empty());
    EXPECT_STREQ(set.GetList("Marker Types")->GetLastEntry(), "Documentation");
    EXPECT_STREQ(set.GetList("Boolean Equations")->GetLastEntry(), "");
    EXPECT_EQ(set.Count(), 23);  // no list was made by asking for the defaults
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(HistoryTest, EntriesOrderAndNewListsSurviveASaveAndANewStart) {
  Load("");
  {
    THistoryListList set;
    set.ReadFromINI(Path().c_str(), false);
    THistoryList* types = set.GetList("Verilog Types");
    types->AddNoDup("reg");
    types->AddNoDup("tri");
    THistoryList* console = set.GetList("Console History");
    console->AddNoDup("run 100");
    console->AddNoDup("");
    set.GetList("Depth");  // asked for, left empty
    set.GetList("Sample")->AddNoDup("4");
    const std::string longEntry(1500, 'e');  // longer than the reader's buffer was
    set.GetList("HDL Code List")->AddNoDup(longEntry.c_str());
    set.WriteToINI(Path().c_str());
    ASSERT_TRUE(gPropCache->FlushToFile());
  }
  Reload();
  THistoryListList set;
  set.ReadFromINI(Path().c_str(), false);
  std::vector<std::string> names = kDefaultNames;
  names.insert(names.end(), {"Console History", "Depth", "Sample"});
  EXPECT_EQ(Names(set), names);
  EXPECT_EQ(Entries(set.GetList("Verilog Types")),
            (std::vector<std::string>{"tri", "reg", "wire", "integer", "real", "Varies"}));
  EXPECT_EQ(Entries(set.GetList("Console History")), (std::vector<std::string>{"", "run 100"}));
  // An empty list gets the defaults of its name at the next start.
  EXPECT_EQ(Entries(set.GetList("Depth")), std::vector<std::string>{"0"});
  EXPECT_EQ(Entries(set.GetList("Sample")), (std::vector<std::string>{"4"}));
  EXPECT_EQ(Entries(set.GetList("Edge Equations")), std::vector<std::string>{""});
  EXPECT_EQ(Entries(set.GetList("HDL Code List")), std::vector<std::string>{std::string(1500, 'e')});
  EXPECT_TRUE(boxes.Shown().empty());

  // A second read (a new options object) finds the same lists and entries.
  THistoryList* held = set.GetList("Verilog Types");
  set.ReadFromINI(Path().c_str(), false);
  EXPECT_EQ(Names(set), names);
  EXPECT_EQ(set.GetList("Verilog Types"), held);
  EXPECT_EQ(held->Count(), 6);

  const std::string text = kvtest::ReadFile(Path());
  EXPECT_NE(text.find("[HistoryListList]\nMAXSTRINGS=26\nSTRING1=State Equations\n"), std::string::npos);
  EXPECT_NE(text.find("[Verilog Types]\nMAXSTRINGS=6\nSTRING1=tri\nSTRING2=reg\n"), std::string::npos);
}

TEST_F(HistoryTest, AListReadsAsFarAsItIsValid) {
  Load("[HistoryListList]\nMAXSTRINGS=2\nSTRING1=Marker List\nSTRING2=Vhdl Types\n"
       "[Marker List]\nMAXSTRINGS=4\nSTRING1=m1\nSTRING2=m2\nSTRING4=m4\n"
       "[Vhdl Types]\nMAXSTRINGS=1\nSTRING1=signed\n");
  THistoryListList set;
  set.ReadFromINI(Path().c_str(), false);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"Marker List", "Vhdl Types"}));
  EXPECT_EQ(Entries(set.GetList("Marker List")), (std::vector<std::string>{"m1", "m2"}));
  EXPECT_EQ(Entries(set.GetList("Vhdl Types")), std::vector<std::string>{"signed"});
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "STRING3\n(" + Path() + ", section [Marker List] at line 5)");
  EXPECT_EQ(boxes.Shown()[0].caption, "Keyword not found, Error in " + Path());
  EXPECT_EQ(boxes.Shown()[0].flags & kv::MB_ICONMASK, kv::MB_ICONEXCLAMATION);
}

TEST_F(HistoryTest, ADamagedIndexKeepsTheListsNamedSoFarEmpty) {
  Load("[HistoryListList]\nMAXSTRINGS=3\nSTRING1=Verilog Types\nSTRING3=Marker List\n"
       "[Verilog Types]\nMAXSTRINGS=1\nSTRING1=reg\n");
  THistoryListList set;
  set.ReadFromINI(Path().c_str(), false);
  EXPECT_EQ(Names(set), std::vector<std::string>{"Verilog Types"});
  EXPECT_TRUE(Entries(set.GetList("Verilog Types")).empty());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "STRING2\n(" + Path() + ", section [HistoryListList] at line 1)");
}

TEST_F(HistoryTest, OldSettingsTakeTheDefaults) {
  Load("[HistoryListList]\nMAXSTRINGS=1\nSTRING1=Verilog Types\n[Verilog Types]\nMAXSTRINGS=1\nSTRING1=reg\n");
  THistoryListList set;
  set.ReadFromINI(Path().c_str(), true);
  EXPECT_EQ(Names(set), kDefaultNames);
  EXPECT_EQ(Entries(set.GetList("Verilog Types")).front(), "wire");
}

TEST(HistoryList, AddingKeepsFortyWithoutDuplicates) {
  THistoryListList set;
  set.SetupDefaultList();
  THistoryList* list = set.GetList("Verilog Types");
  list->SetupDefaultList();
  EXPECT_STREQ(list->AddNoDup("wire"), "wire");
  EXPECT_EQ(Entries(list).front(), "wire");  // kept its place
  list->AddNoDup("WIRE");                    // case matters
  EXPECT_EQ(Entries(list).front(), "WIRE");
  for (int i = 0; i < 45; ++i) list->AddNoDup(("t" + std::to_string(i)).c_str());
  EXPECT_EQ(list->Count(), kHistoryMaxEntries);
  EXPECT_EQ(Entries(list).front(), "t44");
  EXPECT_EQ(Entries(list).back(), "t5");

  THistoryList* lower = set.GetList("verilog types");
  EXPECT_NE(lower, list);
  EXPECT_EQ(set.GetList("verilog types"), lower);
  EXPECT_EQ(set.Count(), 24);
}

TEST(HistoryControl, DropDownFollowsTheList) {
  THistoryList list("Verilog Types");
  list.SetupDefaultList();
  THistoryControl box(nullptr, &list, 301, 255);
  ASSERT_EQ(box.count(), 4);
  EXPECT_EQ(box.itemText(0), "wire");

  EXPECT_STREQ(box.AddNoDup("wire"), "wire");
  EXPECT_EQ(box.count(), 4);
  EXPECT_STREQ(box.AddNoDup("reg"), "reg");
  EXPECT_EQ(box.count(), 5);
  EXPECT_EQ(box.itemText(0), "reg");
  EXPECT_EQ(Entries(&list).front(), "reg");

  // Typed text, Enter included, goes nowhere until the dialog takes it.
  box.setEditText("");
  kvctl::Type(box.lineEdit(), "tri<ENTER>");
  EXPECT_EQ(box.count(), 5);
  EXPECT_STREQ(box.GetAndAddNoDup(), "tri");
  EXPECT_EQ(box.itemText(0), "tri");
  EXPECT_EQ(box.currentText(), "tri");

  box.setEditText("");
  const int before = list.Count();
  EXPECT_STREQ(box.GetAndAddNoDup(), "");
  EXPECT_EQ(list.Count(), before);

  box.setEditText(QString(300, 'x'));
  EXPECT_EQ(std::string(box.GetAndAddNoDup()), std::string(255, 'x'));

  EXPECT_STREQ(box.AddNoDupAndShow("integer"), "integer");
  EXPECT_EQ(box.currentText(), "integer");
  EXPECT_EQ(box.itemText(box.currentIndex()), "integer");

  THistoryList other("Vhdl Types");
  other.SetupDefaultList();
  box.SetHistoryList(&other);
  EXPECT_EQ(box.count(), 6);
  EXPECT_EQ(box.itemText(0), "std_logic");
}

}  // namespace
