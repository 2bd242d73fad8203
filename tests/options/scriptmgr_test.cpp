// The script and filter registries: their sections of the settings file,
// the built-in defaults, the choice of a converter by extension, the file
// dialogs' filter text and the menu scripts.
#include "optionstest.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "options/histlist.h"
#include "options/scriptmgr.h"

namespace {

class ScriptRegistry : public OptionsTest {
 protected:
  TOptions& FromSection(const std::string& section) {
    WriteIni("[Version]\nDrovellant=7.0b\n" + section);
    return Make();
  }
};

// A history's entries are const: one is changed by making the list again.
void ReplaceEntry(THistoryList& list, int at, const char* text) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.Count(); ++i) texts.emplace_back(i == at ? text : list.Entry(i));
  list.Clear();
  for (const std::string& t : texts) list.addAtTail(new TMyString(t.c_str()));
}

class TRecordingMenu : public IScriptMenu {
 public:
  void AppendItem(int id, const char* text) override { items[id] = text; }
  void DeleteItem(int id) override { items.erase(id); }
  std::map<int, std::string> items;
};

TEST_F(ScriptRegistry, BuiltInDefaultsOfEachSection) {
  TOptions& o = FromSection("");
  EXPECT_EQ(o.ImportFilters->Count(), 24);
  EXPECT_EQ(o.ExportFilters->Count(), 28);
  EXPECT_EQ(o.DynamicScripts->Count(), 3);
  EXPECT_EQ(o.ConditionalRoutines->Count(), 3);
  EXPECT_EQ(o.ActionRoutines->Count(), 7);
  // Descriptions as stored, the trailing "s" of some included.
  const TScript* s = o.ImportFilters->GetScriptAt(14);
  EXPECT_STREQ(s->Description, "PeakVHDL AWF (*.awf)s");
  EXPECT_STREQ(s->Filter, "*.awf");
  EXPECT_STREQ(s->Script, "acco.ipl");
  EXPECT_STREQ(o.ExportFilters->GetScriptName(20), "HP_PatGen_Binary");
  EXPECT_STREQ(o.DynamicScripts->GetScriptAt(3)->Description, "Generate Equation from Waveform into Verilo&g");
  EXPECT_STREQ(o.ActionRoutines->GetScriptNameFromDescription("trigger sample"), "TriggerSample");
  EXPECT_STREQ(o.ConditionalRoutines->GetDescriptionFromScriptName("verifysamplestate"), "Sample state doesn't match");
  EXPECT_EQ(o.ActionRoutines->GetScriptNameFromDescription("Nothing like it"), nullptr);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ScriptRegistry, ASectionIsReadWholeOrNotAtAll) {
  struct Case {
    const char* section;
    const char* key;
    const char* where;  // after the file's path
    const char* caption;
  } cases[] = {
      {"[Import Filters]\nMAXFILTERS=2\nFILTER1=A,*.a,a.ipl\n", "FILTER2", ", section [Import Filters] at line 3",
       "Keyword not found, Error in kelvane.ini."},
      {"[Import Filters]\nMAXFILTERS=1\nFILTER1=\n", "FILTER1", ", line 5", "This filter is blank, Error in kelvane.ini."},
      {"[Export Filters]\nMAXFILTERS=1\nFILTER1=A,*.a\n", "FILTER1", ", line 5",
       "Error in kelvane.ini [Open File Filters] section (3 arguments required)."},
      {"[Export Filters]\nMAXFILTERS=1\n\nFILTER1=A,*.a,b,c\n", "FILTER1", ", line 6",
       "Error in kelvane.ini [Open File Filters] section (3 arguments required)."},
  };
  for (const Case& c : cases) {
    boxes.Clear();
    delete options;
    options = nullptr;
    TOptions& o = FromSection(c.section);
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.section;
    EXPECT_EQ(boxes.Shown()[0].text, std::string(c.key) + "\n(" + IniPath() + c.where + ")");
    EXPECT_EQ(boxes.Shown()[0].caption, c.caption);
    // The defaults, not the entries read before the bad key.
    EXPECT_EQ(o.ImportFilters->Count(), 24) << c.section;
    EXPECT_EQ(o.ExportFilters->Count(), 28) << c.section;
  }
}

// The registry read again holds what the second read found alone: fewer
// scripts, the defaults, more scripts.
TEST_F(ScriptRegistry, ReadingAgainReplacesTheScriptsHeld) {
  const std::string two = "[Import Filters]\nMAXFILTERS=2\nFILTER1=A,*.a,a.ipl\nFILTER2=Bee, *.b , b.ipl\n";
  TOptions& o = FromSection(two);
  TScriptMgr& filters = *o.ImportFilters;
  ASSERT_EQ(filters.Count(), 2);
  auto readAgain = [&](const std::string& text) {
    gPropCache->ReadFromText(text);
    filters.ReadFromINI(IniPath().c_str(), false);
  };
  readAgain("[Import Filters]\nMAXFILTERS=1\nFILTER1=C,*.c,c.ipl\n");
  ASSERT_EQ(filters.Count(), 1);
  EXPECT_STREQ(filters.GetScriptAt(1)->Description, "C");
  EXPECT_STREQ(filters.GetScriptAt(1)->Script, "c.ipl");
  readAgain("");
  ASSERT_EQ(filters.Count(), 24);
  EXPECT_STREQ(filters.GetScriptAt(14)->Description, "PeakVHDL AWF (*.awf)s");
  readAgain(two);
  ASSERT_EQ(filters.Count(), 2);
  EXPECT_STREQ(filters.GetScriptAt(1)->Filter, "*.a");
  EXPECT_STREQ(filters.GetScriptAt(2)->Description, "Bee");
  EXPECT_STREQ(filters.GetScriptAt(2)->Filter, "*.b");
  EXPECT_STREQ(filters.GetScriptAt(2)->Script, "b.ipl");
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ScriptRegistry, FieldsAreSplitAtEveryCommaAndTheLastTwoTrimmed) {
  TOptions& o = FromSection("[Import Filters]\nMAXFILTERS=2\nFILTER1=A , *.x , s.ipl\nFILTER2=,,\n");
  ASSERT_EQ(o.ImportFilters->Count(), 2);
  const TScript* s = o.ImportFilters->GetScriptAt(1);
  EXPECT_STREQ(s->Description, "A ");
  EXPECT_STREQ(s->Filter, "*.x");
  EXPECT_STREQ(s->Script, "s.ipl");
  EXPECT_STREQ(o.ImportFilters->GetScriptAt(2)->Script, "");
  EXPECT_EQ(o.ImportFilters->GetScriptAt(3), nullptr);
  EXPECT_STREQ(o.ImportFilters->GetFilter(3), "");
}

TEST_F(ScriptRegistry, SectionsRoundTripThroughTheSettingsFile) {
  {
    TOptions& o = FromSection("");
    o.DynamicScripts->Add("Rename Clocks", "", "rename.pl");
    o.ExportFilters->DeleteAt(1);
    o.ExportFilters->Add("Mine (*.my)", "*.my", "mine.epl");
    SaveAndDestroy();
  }
  const std::string ini = kvtest::ReadFile(IniPath());
  EXPECT_NE(ini.find("[Dynamic Scripts]\nMAXFILTERS=4\nFILTER1=Search and Replace Signal Names,,replsig.pl\n"),
            std::string::npos)
      << ini;
  EXPECT_NE(ini.find("FILTER28=Mine (*.my),*.my,mine.epl\n"), std::string::npos);
  TOptions& again = Make();
  EXPECT_EQ(again.DynamicScripts->Count(), 4);
  EXPECT_STREQ(again.DynamicScripts->GetScriptAt(4)->Script, "rename.pl");
  EXPECT_STREQ(again.ExportFilters->GetScriptAt(1)->Script, "IF_To_FREEPARM");
  EXPECT_EQ(again.ExportFilters->Count(), 28);
}

// Saved and read again in the same run, the registries and the history
// lists take back what their sections hold, which is not always what they
// held: an entry changed after the save, a comma in a description, blanks
// around a filter, an entry that reads as the missing-key text.
// A registry that found its section holding its entries, or wrote them,
// writes nothing again while neither changed; any change since on either
// side, made through the cache, the registry or an entry it handed out, is
// written or read in full.
TEST_F(ScriptRegistry, AChangeOnEitherSideSinceTheLastReadOrWriteIsTakenIn) {
  const std::string one = "[Import Filters]\nMAXFILTERS=1\nFILTER1=A,*.a,a.ipl\n";
  struct Case {
    const char* what;
    std::function<void(TScriptMgr&)> change;
    const char* count;
    const char* filter1;
  };
  const Case writes[] = {
      {"the section's key", [](TScriptMgr&) { gPropCache->AddCacheString("Import Filters", "FILTER1", "Z,*.z,z"); },
       "1", "A,*.a,a.ipl"},
      {"an entry added", [](TScriptMgr& m) { m.Add("B", "*.b", "b.ipl"); }, "2", "A,*.a,a.ipl"},
      {"an entry deleted", [](TScriptMgr& m) { m.DeleteAt(1); }, "0", "A,*.a,a.ipl"},
      {"an entry changed in place", [](TScriptMgr& m) { m.GetScriptAt(1)->Description = "C"; }, "1", "C,*.a,a.ipl"},
      {"an entry changed through the list",
       [](TScriptMgr& m) { m.GetScriptList()->head.next->item->Script = "d.ipl"; }, "1", "A,*.a,d.ipl"},
  };
  std::string v;
  for (const Case& c : writes) {
    delete options;
    options = nullptr;
    TScriptMgr& m = *FromSection(one).ImportFilters;
    m.WriteToINI(nullptr);
    // The file loaded again as written gives the section back unchanged.
    gPropCache->ReadFromText(gPropCache->FileText());
    m.ReadFromINI(nullptr, false);
    m.WriteToINI(nullptr);
    c.change(m);
    m.WriteToINI(nullptr);
    ASSERT_TRUE(gPropCache->GetCacheValue("Import Filters", "MAXFILTERS", v)) << c.what;
    EXPECT_EQ(v, c.count) << c.what;
    ASSERT_TRUE(gPropCache->GetCacheValue("Import Filters", "FILTER1", v)) << c.what;
    EXPECT_EQ(v, c.filter1) << c.what;
  }
  // A read after a read, the section changed in between.
  delete options;
  options = nullptr;
  TScriptMgr& m = *FromSection(one).ImportFilters;
  m.ReadFromINI(nullptr, false);
  gPropCache->AddCacheString("Import Filters", "FILTER1", "E,*.e,e.ipl");
  m.ReadFromINI(nullptr, false);
  ASSERT_EQ(m.Count(), 1);
  EXPECT_STREQ(m.GetScriptAt(1)->Description, "E");
  EXPECT_TRUE(boxes.Shown().empty());
}

// A registry written into its section and loaded again without it writes
// the section new: the count and the entries alone, in their order, whatever
// else the section held when last written (another key, another order).
TEST_F(ScriptRegistry, ASectionLoadedAgainWithoutItIsWrittenNew) {
  const std::string defaults =
      "MAXFILTERS=3\nFILTER1=Search and Replace Signal Names,,replsig.pl\n"
      "FILTER2=Generate Equation from Waveform into &VHDL,,eqnvhdl.pl\n"
      "FILTER3=Generate Equation from Waveform into Verilo&g,,eqnvlog.pl\n";
  const std::pair<const char*, std::string> cases[] = {
      {"", defaults},
      {"[Dynamic Scripts]\nSlant Angle=1\n", defaults},
      {"[Dynamic Scripts]\nMAXFILTERS=0\nOther=2\n", defaults},
      {"[Dynamic Scripts]\nFILTER2=x,,y\nMAXFILTERS=2\nFILTER1=a,,b\n", "MAXFILTERS=2\nFILTER1=a,,b\nFILTER2=x,,y\n"},
      {"[Dynamic Scripts]\nMAXFILTERS=1\nFILTER1=a,,b\n", "MAXFILTERS=1\nFILTER1=a,,b\n"},
  };
  for (const auto& [text, lines] : cases) {
    delete options;
    options = nullptr;
    TScriptMgr& m = *FromSection(text).DynamicScripts;
    m.WriteToINI(nullptr);
    // Twice: the second load finds the section as the first write into a
    // section without keys left it.
    for (int round = 0; round < 2; ++round) {
      gPropCache->ReadFromText("");
      m.WriteToINI(nullptr);
      const TIniSection* section = gPropCache->FindSection("Dynamic Scripts");
      ASSERT_NE(section, nullptr) << text;
      EXPECT_EQ(section->KeyLines(), lines) << text << round;
      EXPECT_EQ(gPropCache->Where("Dynamic Scripts", "FILTER1"), IniPath()) << "written, at no line of a file";
    }
    // Read from the file it was written to, the registry is as it was.
    gPropCache->ReadFromText(gPropCache->FileText());
    m.ReadFromINI(nullptr, false);
    m.WriteToINI(nullptr);
    EXPECT_EQ(gPropCache->FindSection("Dynamic Scripts")->KeyLines(), lines) << text;
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ScriptRegistry, ReadAgainAfterASaveEachEntryIsWhatItsSectionGives) {
  TOptions& o = FromSection("");
  THistoryList& types = *gHistoryListList->GetList("Verilog Types");
  const std::string ini = IniPath();
  auto saveAndRead = [&] {
    boxes.Clear();
    o.SaveIniOptions();
    o.ReadFromINI();
  };
  saveAndRead();
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_STREQ(o.ImportFilters->GetScriptAt(2)->Filter, "*.tim");
  // Changed after the save: the read gives the saved text back.
  o.SaveIniOptions();
  o.ImportFilters->GetScriptAt(2)->Filter = "*.new";
  types.detachFirst(1);
  types.addAtHead(new TMyString("changed"));
  o.ReadFromINI();
  EXPECT_STREQ(o.ImportFilters->GetScriptAt(2)->Filter, "*.tim");
  EXPECT_STREQ(types.GetLastEntry(), "wire");

  o.ImportFilters->GetScriptAt(2)->Filter = " *.x ";
  saveAndRead();
  EXPECT_STREQ(o.ImportFilters->GetScriptAt(2)->Filter, "*.x") << "trimmed as it is read";
  EXPECT_TRUE(boxes.Shown().empty());

  o.ImportFilters->GetScriptAt(2)->Description = "Timing, old";
  saveAndRead();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Error in kelvane.ini [Open File Filters] section (3 arguments required).");
  EXPECT_STREQ(o.ImportFilters->GetScriptAt(2)->Description, "Timing Project (*.tim)") << "the defaults";

  const int count = types.Count();
  ReplaceEntry(types, 1, "KEYNAME NOT HERE");
  saveAndRead();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "STRING2\n(" + ini + ")");
  EXPECT_EQ(types.Count(), 1) << "the read ends at the entry, of " << count;
}

TEST_F(ScriptRegistry, TheConverterComesFromTheExtension) {
  TScriptMgr& imports = *FromSection("").ImportFilters;
  const std::pair<const char*, const char*> cases[] = {
      {".VCD", "VCD_To_IF"},          // the first entry lists .vcd but picks by extension itself
      {".vcd", "VCD_To_IF"},          {".awf", "acco.ipl"},  // entry 14 before entry 19
      {".txt", "FREETEXT_To_IF"},     {".tdml", "TDML_To_IF"},
      {".qqq", "GUESS_FROM_FILE_DATA_To_IF"}, {".", "GUESS_FROM_FILE_DATA_To_IF"},
  };
  for (const auto& [ext, script] : cases) EXPECT_STREQ(imports.GetScriptNameFromExtension(ext), script) << ext;
  EXPECT_STREQ(imports.GetScriptNameFromExtension(nullptr), "GUESS_FROM_FILE_DATA_To_IF");
}

TEST_F(ScriptRegistry, ReadingGoesToTheConverterOfTheChosenFilter) {
  struct TRecordingHost : IScriptMgrHost {
    bool ConvRead(const char* path, const char* name) override {
      reads.push_back(std::string(path) + ">" + name);
      return true;
    }
    bool ConvWrite(const TSFileName*, const char* name, bool cirKnown) override {
      writes.push_back(std::string(name) + (cirKnown ? "+cir" : ""));
      return true;
    }
    void RunScript(const char* script) override { runs.push_back(script); }
    std::vector<std::string> reads, writes, runs;
  } host;
  IScriptMgrHost* previous = SetScriptMgrHost(&host);
  TOptions& o = FromSection("");
  o.ImportFilters->IndexedFileConvRead("/d/x.VCD", AUTOFILTER);
  o.ImportFilters->IndexedFileConvRead("/d.v/noext", AUTOFILTER);
  o.ImportFilters->IndexedFileConvRead("/d/x.tim", 24);  // "All Files": by extension
  o.ImportFilters->IndexedFileConvRead("/d/x.tim", 15);
  o.ExportFilters->IndexedFileConvWrite(nullptr, 4);
  o.ExportFilters->FileConvWrite(nullptr, "IF_To_CIR");
  o.DynamicScripts->Execute(2);
  SetScriptMgrHost(previous);
  EXPECT_EQ(host.reads, (std::vector<std::string>{"/d/x.VCD>VCD_To_IF", "/d.v/noext>GUESS_FROM_FILE_DATA_To_IF",
                                                   "/d/x.tim>TIM_To_IF", "/d/x.tim>dworks.ipl"}));
  EXPECT_EQ(host.writes, (std::vector<std::string>{"IF_To_TDML", "IF_To_CIR+cir"}));
  EXPECT_EQ(host.runs, (std::vector<std::string>{"eqnvhdl.pl"}));
}

TEST_F(ScriptRegistry, FilterTextAndMenuItems) {
  TOptions& o = FromSection("");
  TScriptMgr empty("Nothing Known");
  empty.UseDefaultsInsteadOfINI();
  EXPECT_EQ(std::string(empty.GetOFNString(), 1), std::string(1, '\0'));
  const char* ofn = o.ConditionalRoutines->GetOFNString();
  const std::string expected("Sample state matches\0\0Sample state doesn't match\0\0User-defined condition\0\0\0", 75);
  EXPECT_EQ(std::string(ofn, expected.size()), expected);

  for (int i = 4; i <= 30; ++i)
    o.DynamicScripts->Add(("Script " + std::to_string(i)).c_str(), "", ("s" + std::to_string(i) + ".pl").c_str());
  TRecordingMenu menu;
  menu.items[300] = "other item";
  o.DynamicScripts->AddScriptsToMenu(menu);
  EXPECT_EQ(menu.items.size(), 31u);
  EXPECT_EQ(menu.items.begin()->first, 215);
  EXPECT_EQ(menu.items[215], "Search and Replace Signal Names");
  EXPECT_EQ(menu.items[244], "Script 30");
  o.DynamicScripts->ClearScriptsFromMenu(menu);
  EXPECT_EQ(menu.items, (std::map<int, std::string>{{300, "other item"}})) << "only the script items go";
}

}  // namespace
