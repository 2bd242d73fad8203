// The options object: factory defaults, the per-diagram reset, time units,
// rich-text levels, the selection restore and the parameter grid columns.
#include "optionstest.h"

#include <functional>
#include <string>
#include <vector>

#include "core/active.h"
#include "graphics/rtf.h"
#include "options/histlist.h"
#include "options/stylehost.h"
#include "platform/dirs.h"

namespace {

// Most tests build a TOptions with Make(), change it, and check its fields together with the calls
// a recording host received and the message boxes shown. Several depend on order, such as a save
// before a read or a unit change before the next one. The history tests work on the global
// gPropCache and gHistoryListList, which outlive a single test, so they count from what they find
// there. The history set, grid column, colour and style host tests at the end of their groups run
// without the fixture.
class OptionsObject : public OptionsTest {};

TEST_F(OptionsObject, DefaultsWithoutSettingsFile) {
  TOptions& o = Make();
  // Other code reaches the options through this global, so it has to give the object just made.
  EXPECT_EQ(GetOptions(), &o);
  // Settings-file defaults.
  EXPECT_EQ(o.UndoLevels, 20);
  EXPECT_EQ(o.PaneSplitterPos, 128);
  EXPECT_EQ(o.LabelHeight, 12);
  EXPECT_EQ(o.SigLabelFontHeight, 10);
  EXPECT_EQ(o.DefaultStyle.LabelOffset, 2);
  EXPECT_FALSE(o.RedParms) << "a missing \"Red Parms\" reads as false";
  EXPECT_STREQ(o.SignalAutoName, "SIG");
  EXPECT_STREQ(o.ClockAutoName, "CLK");
  EXPECT_STREQ(o.BusAutoName, "BUS");
  EXPECT_STREQ(o.DelayAutoName, "D");
  EXPECT_STREQ(o.SetupAutoName, "S");
  EXPECT_STREQ(o.HoldAutoName, "H");
  EXPECT_STREQ(o.DefaultRadix, "hex");
  EXPECT_EQ(o.DefaultStyle.WaveFormWidth, 1.0);
  EXPECT_EQ(o.DefaultStyle.WaveFormThickness, 1.0);
  EXPECT_STREQ(o.FlipFlopLibrary, kFlipFlopLibraryName);
  // The expected paths are built from the program directory, since it differs from machine to
  // machine.
  std::string templates = kv::JoinPath(kv::ProgramDir(), "templatefiles");
  EXPECT_EQ(std::string(o.VerilogTemplate), templates + "/tbench.v");
  EXPECT_EQ(std::string(o.VHDLTemplate), templates + "/tbench.vhd");
  EXPECT_EQ(std::string(o.VeraTemplate), templates + "/tbench.vr");
  EXPECT_STREQ(GetAppPropList()->GetValueOrBlank("SimulateWhat"), "Sim Diagram & Project");
  EXPECT_STREQ(GetAppPropList()->GetValueOrBlank("vhdl_analyzer"), "vhdlan -nc");
  EXPECT_STREQ(GetAppPropList()->GetValueOrBlank("vhdl_analyzer_lib_parameter"), "-w");
  EXPECT_STREQ(o.DefaultStyle.EditWndFont.GetLogFont().lfFaceName, "Courier New");
  // A negative lfHeight asks for a character height in pixels. At 96 pixels per inch, 10 points
  // give MulDiv(10, 96, 72) = 13, so the field holds -13.
  EXPECT_EQ(o.DefaultStyle.EditWndFont.GetLogFont().lfHeight, -MulDiv(10, ScreenPixelsPerInchY(), 72));
  EXPECT_STREQ(o.TestBenchLanguage, "Verilog");
  EXPECT_STREQ(o.TestBenchTransitionTiming, "minmax");
  EXPECT_EQ(o.TestBenchEnableSampleGeneration, 1);
  EXPECT_TRUE(o.TestBenchIncludeDelayTime);
  EXPECT_TRUE(o.TestBenchExecuteFromTopLevel);
  EXPECT_FALSE(o.TestBenchVerboseSamples);
  EXPECT_EQ(o.TextGridX, 1.0);
  EXPECT_EQ(o.TextGridY, 6);
  EXPECT_EQ(o.EdgeGridX, 1000.0);
  EXPECT_EQ(o.RTFSupport, 1);
  EXPECT_EQ(o.ImportFileType, 1);
  EXPECT_EQ(o.ExportFileType, 1);
  EXPECT_EQ(o.WhenToHighlight, 2u);
  EXPECT_EQ(o.UndoBufferBytes, 1048576u);
  // The undo size is also handed on to the host; setting the option field alone would not pass
  // this.
  EXPECT_EQ(host.fBigHolderBytes, 1048576u);
  // Factory values that no settings key touches.
  EXPECT_TRUE(o.GetStyleFromProject);
  EXPECT_TRUE(o.InterleaveCompareSignals);
  EXPECT_TRUE(o.MultipleUndoAvailable);
  EXPECT_FALSE(o.MultipleUndoSwitchedOff);
  EXPECT_EQ(o.FocusRectColor, RGB(255, 0, 255));
  EXPECT_EQ(o.HandleSize, 10);
  EXPECT_EQ(o.EdgeHitTolerance, 7);
  EXPECT_STREQ(o.LibrarySeparator, ":");
  EXPECT_EQ(o.ClipboardCopyChoice, 11);
  EXPECT_EQ(o.ParamStripColor, RGB(255, 255, 127));
  EXPECT_EQ(o.ButtonBarColor, RGB(128, 0, 128));
  // Compared with the live system colour, not a constant, because it depends on the user's desktop
  // settings.
  EXPECT_EQ(o.DrawWndBackColor, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(o.SimulatedSignalColor, RGB(196, 0, 196));
  EXPECT_EQ(o.SimulatedNotFoundColor, RGB(176, 176, 176));
  EXPECT_EQ(o.ComparedSignalColor, RGB(0, 0, 255));
  EXPECT_EQ(o.WaveformDifferenceColor, RGB(255, 0, 0));
  EXPECT_NE(o.SelectionHighlightBrush, nullptr);
  EXPECT_STREQ(o.TestBenchSampleIfDefault, "Sample state matches");
  EXPECT_STREQ(o.TestBenchSampleThenDefault, "Do Nothing");
  EXPECT_STREQ(o.TestBenchSampleElseDefault, "Display Message");
  EXPECT_STREQ(o.TestBenchSignalDirection, "output");
  EXPECT_STREQ(o.TestBenchSignalVhdlType, "std_logic");
  EXPECT_STREQ(o.TestBenchSignalVerilogType, "wire");
  // Per-diagram defaults.
  EXPECT_EQ(o.GetBaseTimeUnit(), TU_ps);
  EXPECT_EQ(o.GetDisplayTimeUnit(), TU_ns);
  // This is 2 to the 48th, which a double holds exactly, so comparing with == is sound. In ps it
  // is about 281 seconds.
  EXPECT_EQ(o.DiagramEndTime, 281474976710656.0);
  EXPECT_EQ(o.DefDelayRule, 1);
  EXPECT_FALSE(o.NoEventOverlap);
  EXPECT_TRUE(o.UseFullPathNames);
  EXPECT_TRUE(o.ShowDelays && o.ShowSetups && o.ShowHolds && o.ShowText && o.ShowHiddenAttachments &&
              o.ShowCriticalPaths && o.ShowGridLines && o.ShowSamples && o.ShowUncertainty);
  EXPECT_STREQ(o.DefaultStyle.CustDispString, DEFAULT_CUSTOM_STRING);
  EXPECT_EQ(o.DefaultStyle.MarkerDispPref, 4);
  EXPECT_EQ(o.DefaultStyle.SlantAngle, 75);
  // The time values read their units from the options.
  EXPECT_EQ(CurrentBaseTimeUnit(), TU_ps);
  // The power of ten from the display unit down to the base unit: ns shown over ps is a factor of
  // 1000, hence -3.
  EXPECT_EQ(TFixTime::DecPos, -3);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(OptionsObject, ResetSettingsRestoresTheDiagramDefaults) {
  TOptions& o = Make();
  // Each field gets a value other than its reset value first, or the checks below would pass even
  // if the reset did nothing.
  o.RedParms = false;
  o.DefaultStyle.LabelOffset = 5;
  o.NoEventOverlap = true;
  o.DefDelayRule = 3;
  o.ShowSamples = false;
  o.DiagramEndTime = 10;
  o.SetBaseTimeUnit(TU_ns);
  o.SetDisplayTimeUnit(TU_us);
  o.DiagramTestBenchSettings.AbortHdlCodeEnabled = false;
  o.ResetSettings();
  // The reset gives true although a missing settings key reads as false, so a fresh object and a
  // reset one differ here.
  EXPECT_TRUE(o.RedParms);
  EXPECT_EQ(o.DefaultStyle.LabelOffset, 5) << "the style keeps its label offset";
  EXPECT_FALSE(o.NoEventOverlap);
  EXPECT_EQ(o.DefDelayRule, 1);
  EXPECT_TRUE(o.ShowSamples);
  EXPECT_EQ(o.DiagramEndTime, 281474976710656.0);
  EXPECT_EQ(o.GetBaseTimeUnit(), TU_ps);
  // The old unit is reset along with the current one, so the two agree afterwards.
  EXPECT_EQ(o.GetOldBaseTimeUnit(), TU_ps);
  EXPECT_EQ(o.GetDisplayTimeUnit(), TU_ns);
  EXPECT_EQ(TFixTime::DecPos, -3);
  EXPECT_TRUE(o.DiagramTestBenchSettings.AbortHdlCodeEnabled);
}

TEST_F(OptionsObject, TestBenchRecordResetTakesTheUserSwitches) {
  TOptions& o = Make();
  TDiagramTestBenchSettings& tb = *o.GetDiagramTestBenchSettings();
  // The getter gives the record inside the options, not a copy, so the changes made through tb
  // reach the options.
  EXPECT_EQ(static_cast<void*>(&tb), static_cast<void*>(&o.DiagramTestBenchSettings));
  TSFileName* f = TSFileName::NewTSFileName("/tmp/a.v");
  tb.FilesBeforeDiagramModel.addAtTail(f);
  // The same object sits in two lists, so emptying them must not delete it once per list.
  tb.FilesInsideDiagramModelDeclarationSection.addAtTail(f);
  tb.AbortHdlCodeEnabled = tb.DelayHdlCodeEnabled = tb.SampleHdlCodeEnabled = tb.MarkerHdlCodeEnabled = false;
  tb.TimeOutInDiagramLengths = 4;
  // Both switches are set against their factory values (false and true), so finding them in the
  // record after its reset shows that they were copied from the options.
  o.TestBenchVerboseSamples = true;
  o.TestBenchExecuteFromTopLevel = false;
  tb.ResetSettings();
  EXPECT_TRUE(tb.AbortHdlCodeEnabled && tb.DelayHdlCodeEnabled && tb.SampleHdlCodeEnabled && tb.MarkerHdlCodeEnabled);
  EXPECT_EQ(tb.TimeOutInDiagramLengths, 0);
  EXPECT_EQ(tb.FilesBeforeDiagramModel.getItemsInContainer(), 0);
  EXPECT_EQ(tb.FilesInsideDiagramModelDeclarationSection.getItemsInContainer(), 0);
  // Asking for the same path again gives the same pointer, which shows the name is still
  // registered after both lists were emptied.
  EXPECT_EQ(TSFileName::NewTSFileName("/tmp/a.v"), f) << "the shared file name stays alive";
  EXPECT_TRUE(tb.VerboseSamples);
  EXPECT_FALSE(tb.ExecuteFromTopLevel);
  // Changing the user switch later leaves the record alone until the next reset.
  o.TestBenchVerboseSamples = false;
  EXPECT_TRUE(tb.VerboseSamples);
}

TEST_F(OptionsObject, BaseTimeUnitChanges) {
  TOptions& o = Make();
  o.TextGridX = 7;
  o.EdgeGridX = 9;
  // This variant compares first and returns without touching the grids or the host, unlike
  // SetBaseTimeUnit below.
  o.SetBaseTimeUnitIfChanged(TU_ps);
  EXPECT_TRUE(host.calls.empty()) << "same unit: nothing happens";
  EXPECT_EQ(o.TextGridX, 7.0);

  o.SetBaseTimeUnit(TU_ps);  // the same unit, in full all the same
  EXPECT_EQ(o.TextGridX, 1.0);
  // A unit change sets both grids to 1.0, also EdgeGridX, whose value from the settings default is
  // 1000.0.
  EXPECT_EQ(o.EdgeGridX, 1.0);
  // The number after the colon agrees with the target unit's place in fs, ps, ns: 1 for ps here, 2
  // for ns and 0 for fs further down.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"zoom-scale:1", "undo:Set Base Time Unit", "zoom-full"}));

  host.calls.clear();
  o.SetBaseTimeUnit(TU_ns);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"zoom-scale:2", "undo:Set Base Time Unit", "zoom-full"}));
  EXPECT_EQ(o.GetBaseTimeUnit(), TU_ns);
  EXPECT_EQ(o.GetOldBaseTimeUnit(), TU_ns);
  // Base and display unit are both ns now, so no decimal places are left between them.
  EXPECT_EQ(TFixTime::DecPos, 0);

  // Keeping the times: rows and parameters convert before the unit changes,
  // and the zoom is not rescaled (the unit is already set when it runs).
  host.calls.clear();
  o.SetBaseTimeUnitButKeepTimes(TU_ps);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"scale-signals:1", "scale-parms:1", "zoom-scale:1",
                                                  "undo:Set Base Time Unit", "zoom-full"}));
  EXPECT_EQ(o.GetBaseTimeUnit(), TU_ps);

  // Keeping the scale: the parameter data convert with the rows, or every
  // parameter would be off by the unit factor afterwards.
  host.calls.clear();
  o.SetBaseTimeUnitScaleKeep(TU_fs);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"scale-signals:0", "scale-parms:0", "zoom-scale:0",
                                                  "undo:Set Base Time Unit", "zoom-full"}));
  EXPECT_EQ(o.GetBaseTimeUnit(), TU_fs);
}

TEST_F(OptionsObject, DisplayUnitAndUnitTexts) {
  TOptions& o = Make();
  o.SetDisplayTimeUnit(TU_us);
  EXPECT_EQ(o.GetDisplayTimeUnit(), TU_us);
  EXPECT_EQ(o.GetOldDisplayTimeUnit(), TU_us);
  // One us is a million ps, hence -6.
  EXPECT_EQ(TFixTime::DecPos, -6);
  EXPECT_STREQ(o.GetDisplayTimeUnitStr(), "us");
  EXPECT_STREQ(o.GetBaseTimeUnitStr(), "ps");
  const char* texts[] = {"fs", "ps", "ns", "us", "ms", "sec", "ks", "Ms", ""};
  // Units 0 to 7 have texts. Unit 8, one past the end, and -1 below give an empty string and not
  // null, which EXPECT_STREQ would tell apart.
  for (int u = 0; u <= 8; ++u) EXPECT_STREQ(TOptions::UnitText(u), texts[u]) << u;
  EXPECT_STREQ(TOptions::UnitText(-1), "");
}

TEST_F(OptionsObject, RichTextLevels) {
  TOptions& o = Make();
  ASSERT_NE(gRichEditLoader, nullptr);
  o.SetRTFSupport(1);
  EXPECT_EQ(gRichEditLoader2, nullptr) << "the current level changes nothing";
  o.SetRTFSupport(0);
  EXPECT_EQ(o.RTFSupport, 0);
  ASSERT_NE(gRichEditLoader2, nullptr);
  // At level 0 the loader object exists but has no module handle, so a non-null pointer does not
  // mean that a library was loaded.
  EXPECT_EQ(gRichEditLoader2->GetHandle(), 0u);
  EXPECT_TRUE(host.Called("redraw"));
  o.SetRTFSupport(1);
  ASSERT_NE(gRichEditLoader2, nullptr);
  EXPECT_EQ(gRichEditLoader2->GetHandle(), 0u) << "level 1 was loaded once already in this run";
  // The graphics host answers with the level now held in the options.
  EXPECT_EQ(GetGraphicsHost().RTFSupport(), 1);
}

TEST_F(OptionsObject, SelectedSignalsAreAppliedOnceAndChecked) {
  TOptions& o = Make();
  host.fRowCount = 3;
  // With three rows only positions 0 to 2 are valid: -1, 3 and 7 are dropped, and 2 and 0 are
  // selected in the order listed.
  o.SelectedSignalPositions = {2, -1, 0, 3, 7};
  o.SetSelectedSigsFromList();
  EXPECT_EQ(host.fSelected, (std::vector<int>{2, 0}));
  EXPECT_TRUE(o.SelectedSignalPositions.empty());
  host.fSelected.clear();
  o.SelectedSignalPositions = {-1, 5};
  o.SetSelectedSigsFromList();
  EXPECT_TRUE(host.fSelected.empty());
  // The list is emptied even when no position in it was valid, so stale positions cannot be
  // applied to a later diagram.
  EXPECT_TRUE(o.SelectedSignalPositions.empty());
}

TEST_F(OptionsObject, MetricsFollowTheFonts) {
  TOptions& o = Make();
  o.SetDefaultFont();
  EXPECT_STREQ(GetDiagramStyle()->GetLogFont().lfFaceName, "Arial");
  o.ResetFontsAndColors();
  // Only lower bounds are checked, since the real font metrics vary with the machine.
  EXPECT_GT(o.SignalHeight, 8);
  EXPECT_EQ(o.RefSignalHeight, o.SignalHeight);
  EXPECT_GT(o.ParmCellHeight, 11);
  EXPECT_EQ(o.SigLabelFontHeight, 10) << "the default font is 10 points";
  o.InitializeTimeMeasHeight();
  // The pane is always 34 more than the measured time height, so the two must be updated together.
  EXPECT_EQ(o.TimeLinePaneHeight, o.TimeMeasHeight + 34);
  // The pixel slant follows the slot height and the angle.
  o.DefaultStyle.SlantAngle = 90;
  // At 90 degrees an edge is vertical and has no horizontal run, so the slant is 0 whatever the
  // slot height.
  o.DefaultStyle.SetPixelSlantFromAngle();
  EXPECT_EQ(o.DefaultStyle.PixelSlant, 0);
  EXPECT_EQ(o.GetPixelSlant(), 0);
  o.DefaultStyle.SlantedEdges = false;
  o.DefaultStyle.PixelSlant = 3;
  // With slanted edges switched off the getter gives 0, although the stored slant of 3 remains in
  // the style.
  EXPECT_EQ(o.GetPixelSlant(), 0);
}

TEST_F(OptionsObject, DirectoriesAndFiles) {
  TOptions& o = Make();
  o.SetScriptDir("/opt/my tools/perl/");
  EXPECT_STREQ(o.GetScriptDir(), "/opt/my tools/perl/");
  o.SetHelpFileDir("/h/");
  // rfind with position 0 can match only at the start, so this is a test for the prefix.
  EXPECT_EQ(std::string(o.HelpFile).rfind("/h/", 0), 0u);
  EXPECT_EQ(std::string(o.VerilogHelpFile).rfind("/h/", 0), 0u);
  o.SetVerilogLibDir("/lib/");
  ASSERT_NE(o.GetWaveLibFileName(), nullptr);
  EXPECT_EQ(std::string(o.GetWaveLibFileName()->GetCanonical()), std::string("/lib/") + kFlipFlopLibraryName);
  // Only a dot after the last slash starts an extension; the one in "plans.v2" must survive, also
  // when the file has no extension, as in the next line.
  EXPECT_EQ(ReplaceFileExtension("/a/plans.v2/x.tim", ".bk"), "/a/plans.v2/x.bk");
  EXPECT_EQ(ReplaceFileExtension("/a/plans.v2/x", ".bk"), "/a/plans.v2/x.bk");
  char small[8];
  // The full result "abcdef.tdml" needs 12 bytes. With 8 it is cut to 7 characters and a
  // terminator.
  ReplaceFileExtension("abcdef.tim", ".tdml", small, sizeof small);
  EXPECT_STREQ(small, "abcdef.");
}

// The lists are looked for from where the last one was found: asked for in
// any order, each name still gives its one list.
TEST(HistoryListSet, EachNameGivesItsOneListInAnyOrder) {
  THistoryListList set;
  THistoryList* a = set.GetList("a");
  THistoryList* b = set.GetList("b");
  THistoryList* c = set.GetList("c");
  // The order covers steps forward, steps backward, repeats and a jump from the last list to the
  // first, so a search that only ran on from the last hit would fail.
  const struct {
    const char* name;
    THistoryList* list;
  } asks[] = {{"a", a}, {"b", b}, {"c", c}, {"c", c}, {"b", b}, {"a", a}, {"c", c}, {"a", a}, {"b", b}};
  for (const auto& ask : asks) EXPECT_EQ(set.GetList(ask.name), ask.list) << ask.name;
  THistoryList* d = set.GetList("d");
  EXPECT_NE(d, a);
  // Null and the empty name share one list. It is the fifth, after a to d, which the count below
  // relies on.
  EXPECT_EQ(set.GetList(nullptr), set.GetList(""));
  EXPECT_EQ(set.GetList("d"), d);
  EXPECT_EQ(set.GetList("a"), a);
  EXPECT_EQ(set.Count(), 5);
  // Asking for an unknown name creates its list but does not fill it; the examples come only with
  // SetupDefaultList.
  EXPECT_STREQ(set.GetList("Depth")->GetLastEntry(), "") << "a list made by name starts empty";
  set.GetList("Depth")->SetupDefaultList();
  EXPECT_STREQ(set.GetList("Depth")->GetLastEntry(), "0") << "its examples follow its name";
}

// The index of the set is written again whenever the set or the section
// changed since it was last read or written, and only then.
TEST_F(OptionsObject, TheHistoryIndexFollowsTheSetAndItsSection) {
  TOptions& o = Make();
  // The set lives for the whole run: earlier tests may have added lists.
  const auto index = [] { return gPropCache->FindSection("HistoryListList")->KeyLines(); };
  // Builds the index text expected for the first n lists, numbered from 1 in list order. For n = 2
  // that is MAXSTRINGS=2, then STRING1 and STRING2.
  const auto names = [](int n) {
    std::string lines = "MAXSTRINGS=" + std::to_string(n) + "\n";
    int j = 0;
    // head and tail are sentinels without an item, so the walk starts after the one and stops at
    // the other.
    for (auto* e = gHistoryListList->head.next; e != &gHistoryListList->tail && j < n; e = e->next)
      lines += "STRING" + std::to_string(++j) + "=" + static_cast<const char*>(e->item->name) + "\n";
    return lines;
  };
  o.SaveIniOptions();
  const int n = gHistoryListList->Count();
  EXPECT_EQ(index(), names(n));
  // The revision is compared, not the text, because writing the same text again would go unnoticed
  // otherwise.
  const std::uint64_t revision = gPropCache->FindSection("HistoryListList")->Revision();
  o.SaveIniOptions();
  EXPECT_EQ(gPropCache->FindSection("HistoryListList")->Revision(), revision) << "nothing to write";

  THistoryList* added = gHistoryListList->GetList("Index Test List");
  o.SaveIniOptions();
  EXPECT_EQ(index(), names(n + 1));
  EXPECT_EQ(gHistoryListList->tail.prev->item, added);

  // A name the section gained is a list of the set after the read.
  gPropCache->WritePrivateProfileStringA("HistoryListList", "MAXSTRINGS", std::to_string(n + 2).c_str(), nullptr);
  // The count and the entry are both written: a name numbered above MAXSTRINGS would not be read.
  gPropCache->WritePrivateProfileStringA("HistoryListList", ("STRING" + std::to_string(n + 2)).c_str(),
                                         "Index Test Other", nullptr);
  o.ReadFromINI();
  ASSERT_EQ(gHistoryListList->Count(), n + 2);
  EXPECT_STREQ(gHistoryListList->tail.prev->item->name, "Index Test Other");
  const std::string all = names(n + 2);
  EXPECT_EQ(index(), all);

  // Loaded again from the cache's own text, and loaded empty: the read
  // keeps the set, the save writes the index whole.
  for (const std::string& text : {gPropCache->FileText(), std::string()}) {
    gPropCache->ReadFromText(text);
    o.ReadFromINI();
    EXPECT_EQ(gHistoryListList->Count(), n + 2);
    // In the empty round the set has not changed but its section is gone, so the save has to look
    // at both sides to know that it must write.
    o.SaveIniOptions();
    EXPECT_EQ(index(), all) << text.size();
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

// Read after a save, with the cache as it is or loaded again from its
// text, a history is what reading its section gives: a change since the
// save, the list's or the section's, is not lost.
TEST_F(OptionsObject, AHistoryReadAfterASaveIsWhatItsSectionGives) {
  WriteIni("[Version]\nDrovellant=7.0b\n");
  TOptions& o = Make();
  // The reference is kept across every read, so ReadFromINI has to refill this list in place and
  // not replace it.
  THistoryList& h = *gHistoryListList->GetList("Verilog Types");
  const auto save = [&] { o.SaveIniOptions(); };
  const auto entries = [&] {
    std::vector<std::string> held;
    for (int i = 0; i < h.Count(); ++i) held.emplace_back(h.Entry(i));
    return held;
  };
  // The text written above has no "Verilog Types" section, so these are the entries the list
  // supplies itself.
  const std::vector<std::string> examples = {"wire", "integer", "real", "Varies"};
  save();
  // The steps build on each other: one list and one cache run through the whole table, so "reg"
  // from the second step is still there in the later ones, and the order of the rows matters.
  // AddNoDup puts a new entry at the front. An entry added but not saved is dropped by the read,
  // which goes back to the section.
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> read;
  } steps[] = {
      {"saved as it was", [&] { save(); }, examples},
      {"added and saved", [&] { h.AddNoDup("reg"), save(); }, {"reg", "wire", "integer", "real", "Varies"}},
      {"added, not saved", [&] { h.AddNoDup("tri"); }, {"reg", "wire", "integer", "real", "Varies"}},
      {"saved twice", [&] { h.AddNoDup("tri"), save(), save(); }, {"tri", "reg", "wire", "integer", "real", "Varies"}},
      {"the section set after the save",
       [&] {
         save();
         // The second entry was "reg" when saved. The edit made in the section after the save
         // wins, so the read gives "logic" in its place.
         gPropCache->WritePrivateProfileStringA("Verilog Types", "STRING2", "logic", nullptr);
       },
       {"tri", "logic", "wire", "integer", "real", "Varies"}},
      {"the count cut after the save",
       [&] {
         save();
         // The count limits the read: with 2, only "tri" and "logic" are taken, even though the
         // later STRING keys were not removed.
         gPropCache->WritePrivateProfileStringA("Verilog Types", "MAXSTRINGS", "2", nullptr);
       },
       {"tri", "logic"}},
      {"emptied and saved: the examples", [&] { h.Clear(), save(); }, examples},
      {"emptied, not saved", [&] { h.Clear(); }, examples},
  };
  for (const auto& step : steps) {
    step.change();
    for (int round = 0; round < 2; ++round) {
      // Round 0 reads with the cache as it stands. Round 1 loads it again from its own text first,
      // so the result must not depend on anything remembered about the save.
      if (round == 1) gPropCache->ReadFromText(gPropCache->FileText());
      o.ReadFromINI();
      EXPECT_EQ(entries(), step.read) << step.what << round;
    }
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST(OptionsColumns, RightEdgesAndLeftSides) {
  // The argument acts as a character width: the right edges are 16, 24, 32, 47 and 79 times 7.
  InitColumn(7);
  const int right[5] = {112, 168, 224, 329, 553};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Col[i].rightEdge, right[i]) << i;
  // Each left side is the previous right edge plus one, as in 112 + 1 = 113, and the first is 0.
  // Index 5, past the five columns, gives -1, as does a negative index.
  const int left[6] = {0, 113, 169, 225, 330, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GetCellLeftside(i), left[i]) << i;
  EXPECT_EQ(GetCellLeftside(-1), -1);
  EXPECT_STREQ(Col[4].name, "comment");
}

TEST(OptionsColors, HexTexts) {
  // A COLORREF keeps red in its lowest byte while the text puts red first, so the bytes change
  // order in both directions.
  EXPECT_EQ(ColorrefToHexString(RGB(255, 0, 0)), "FF0000");
  EXPECT_EQ(ColorrefToHexString(RGB(1, 0xAB, 0x0C)), "01AB0C");
  // Short texts are filled with zeros on the left: "FF" counts as 0000FF, which is blue and not
  // red.
  EXPECT_EQ(HexStringToColorref("FF"), RGB(0, 0, 255));
  EXPECT_EQ(HexStringToColorref("FF0000"), RGB(255, 0, 0));
  EXPECT_EQ(HexStringToColorref("00ff00"), RGB(0, 255, 0));
  EXPECT_EQ(HexStringToColorref("zz"), RGB(0, 0, 0));
  EXPECT_EQ(HexStringToColorref("1FF0000"), RGB(255, 0, 0));
  // The leading run of digits, whatever its length, gives its last six.
  EXPECT_EQ(HexStringToColorref(""), RGB(0, 0, 0));
  EXPECT_EQ(HexStringToColorref("123456789aBcDeF0"), RGB(0xBC, 0xDE, 0xF0));
  // Reading stops at the "g", which leaves 12345, that is 012345; the digits after it are ignored.
  EXPECT_EQ(HexStringToColorref("12345g6789"), RGB(0x01, 0x23, 0x45));
  // A minus sign is no hex digit, so the run is empty and gives black instead of a negative number
  // turned into a colour.
  EXPECT_EQ(HexStringToColorref("-1"), RGB(0, 0, 0));
  for (COLORREF c : {RGB(0, 0, 0), RGB(12, 34, 56), RGB(255, 255, 255)})
    EXPECT_EQ(HexStringToColorref(ColorrefToHexString(c)), c);
}

// The style host keeps its latest conversions: a text met again, after
// others or not, converts as it did the first time, each way.
TEST(StyleHostConversions, RepeatedTextsConvertAsTheFirstTime) {
  IStyleHost host;
  // Each text returns at a different distance, with others in between, so both a kept conversion
  // and one that has been displaced get a chance to be used.
  const std::string plain[] = {"Name: %n", "", "two\nlines", "Name: %n", "x", "", "two\nlines", "x", "Name: %n"};
  for (const std::string& t : plain) {
    // New strings for each text, so a conversion that wrote nothing could not pass on the result
    // of the one before.
    TMyString rtf, back;
    host.TextToRTFString(t.c_str(), rtf, nullptr);
    // The expected value is converted directly, past the host, so a stale kept result would show.
    // Before "::" the name rtf still means the namespace, as lookup there ignores the local
    // variable.
    EXPECT_EQ(std::string(rtf), rtf::TextToRtf(t, nullptr)) << t;
    host.RTFToTextString(rtf, back);
    EXPECT_EQ(std::string(back), rtf::RtfToText(std::string(rtf))) << t;
    host.RTFToTextString(t.c_str(), back);  // not RTF: the text itself
    EXPECT_EQ(std::string(back), t);
  }
}

}  // namespace
