// The options' sections of the settings file: key forms, reading rules,
// version rules, and the round trip through the file.
#include "optionstest.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>

namespace {

// Fixture for the settings-file tests. A test puts text in the file with WriteIni, has Make read
// it into a TOptions, and checks the fields; the saving tests then call SaveAndDestroy and Make
// again to see what the file gives back. Each test takes a fresh reference after another Make or a
// SaveAndDestroy and does not touch the earlier one again. State outside TOptions (host, boxes,
// gPropCache, the application properties) has to be reset by the test where it matters.
class OptionsIni : public OptionsTest {
 protected:
  // Builds the options from a file of one "[OPTIONS]" section (plus a
  // current version) with these lines.
  TOptions& FromOptions(const std::string& lines) {
    WriteIni("[Version]\nDrovellant=7.0b\n[OPTIONS]\n" + lines);
    return Make();
  }
};

// One row of the key table: the text to read, and a check on the options that come out of it.
struct KeyCase {
  // Each key line ends in its own newline, so a row may set several keys, as the grid row does, or
  // none.
  const char* lines;
  // A predicate rather than an expected value, so that one table can mix integers, flags, colours,
  // reals and text.
  std::function<bool(const TOptions&)> holds;
  const char* what;
};

// Each row is read as a file of its own. The flags do not share one spelling: "Truncate Zeros=Yes"
// is false because that key wants YES, while "Red Parms=YES" is false because that key wants Yes.
// TestBenchIncludeDelayTime goes the other way and stays true for anything but exactly No.
TEST_F(OptionsIni, KeyReadingRules) {
  // Order matters for Slant Angle: -1 counts as missing and gives 75, so that test must come
  // before the clamp to 40..90, which would give 40. Text without digits depends on the key: Label
  // Offset=x reads as 0, Undo Levels=abc as its default 20. Hex colours are written red first,
  // while a COLORREF keeps red in its low byte, so FF is RGB(0, 0, 255) and not the value 0xFF.
  const KeyCase cases[] = {
      {"", [](const TOptions& o) { return o.PaneSplitterPos == 128; }, "Absolute missing: 128"},
      {"Signal Color=5\n", [](const TOptions& o) { return o.DefaultStyle.SignalColor == 5; }, "integer"},
      {"Signal Color=-1\n", [](const TOptions& o) { return o.DefaultStyle.SignalColor == 2; }, "-1 is missing"},
      {"Edges=Straight\n", [](const TOptions& o) { return !o.DefaultStyle.SlantedEdges; }, "Straight"},
      {"Edges=slanted\n", [](const TOptions& o) { return !o.DefaultStyle.SlantedEdges; }, "case counts"},
      {"Edges=Slanted\n", [](const TOptions& o) { return o.DefaultStyle.SlantedEdges; }, "Slanted"},
      {"Slant Angle=100\n", [](const TOptions& o) { return o.DefaultStyle.SlantAngle == 90; }, "clamped to 90"},
      {"Slant Angle=10\n", [](const TOptions& o) { return o.DefaultStyle.SlantAngle == 40; }, "clamped to 40"},
      {"Slant Angle=-1\n", [](const TOptions& o) { return o.DefaultStyle.SlantAngle == 75; }, "-1 is missing"},
      {"Middle Mouse Function=1\n", [](const TOptions& o) { return o.MiddleMouseFunction == 1; }, "0 or 1"},
      {"Middle Mouse Function=2\n", [](const TOptions& o) { return o.MiddleMouseFunction == 0; }, "2 ignored"},
      {"Truncate Zeros=Yes\n", [](const TOptions& o) { return !o.TruncateZeros; }, "YES/NO: Yes is false"},
      {"Hide Small Parameters=YES\n", [](const TOptions& o) { return o.HideSmallParameters; }, "YES"},
      {"Measure Buttons=OFF\n", [](const TOptions& o) { return !o.MeasureButtons; }, "ON/OFF"},
      {"Right Justify Signal Names=0\n", [](const TOptions& o) { return !o.DefaultStyle.RightJustifySigNames; },
       "1/0"},
      {"Red Parms=Yes\n", [](const TOptions& o) { return o.RedParms; }, "Red Parms Yes"},
      {"Red Parms=YES\n", [](const TOptions& o) { return !o.RedParms; }, "Red Parms only for Yes"},
      {"TestBenchIncludeDelayTime=no\n", [](const TOptions& o) { return o.TestBenchIncludeDelayTime; },
       "false only for No"},
      {"TestBenchIncludeDelayTime=No\n", [](const TOptions& o) { return !o.TestBenchIncludeDelayTime; }, "No"},
      {"TestBenchVerboseDelays=Yes\n", [](const TOptions& o) { return o.TestBenchVerboseDelays; }, "true only for Yes"},
      {"TestBenchEnableSampleGeneration=-1\n", [](const TOptions& o) { return o.TestBenchEnableSampleGeneration == 1; },
       "-1 is missing"},
      {"TestBenchEnableSampleGeneration=0\n", [](const TOptions& o) { return o.TestBenchEnableSampleGeneration == 0; },
       "0"},
      {"Simulation Delay Mode=TRANSPORT\n", [](const TOptions& o) { return o.SimulationDelayMode == 1; }, "transport"},
      {"Simulation Delay Mode=transport\n", [](const TOptions& o) { return o.SimulationDelayMode == 0; }, "inertial"},
      {"Label Height=14.9\n", [](const TOptions& o) { return o.LabelHeight == 14; }, "number: whole part"},
      {"Label Offset=x\n", [](const TOptions& o) { return o.DefaultStyle.LabelOffset == 0; }, "number: no digits"},
      {"Undo Levels=abc\n", [](const TOptions& o) { return o.UndoLevels == 20; }, "integer: no digits is the default"},
      {"Autosplit char=\n", [](const TOptions& o) { return o.DefaultStyle.AutosplitChar == '\0'; }, "empty char"},
      {"Autosplit char=-x\n", [](const TOptions& o) { return o.DefaultStyle.AutosplitChar == '-'; }, "first char"},
      {"Dynamically sized signals=NO\n", [](const TOptions& o) { return !o.DefaultStyle.DynamSizedSignals; }, "NO"},
      {"Waveform Hex Color=FF\n", [](const TOptions& o) { return o.DefaultStyle.WaveFormColor == RGB(0, 0, 255); },
       "FF is blue"},
      {"Waveform Hex Color=FF0000\n",
       [](const TOptions& o) { return o.DefaultStyle.WaveFormColor == RGB(255, 0, 0); }, "FF0000 is red"},
      {"Custom Hex Color 3=00FF00\n", [](const TOptions& o) { return o.CustomColors[3] == RGB(0, 255, 0); },
       "custom colour"},
      {"TextGridX=2.5\nEdgeGridX=12\n", [](const TOptions& o) { return o.TextGridX == 2.5 && o.EdgeGridX == 12; },
       "grids keep their fraction"},
      {"Default Radix=KEYNAME NOT HERE\n", [](const TOptions& o) { return std::string(o.DefaultRadix) == "hex"; },
       "the missing-key text reads as missing"},
      {"TestBenchLanguage=VHDL 93\n", [](const TOptions& o) { return std::string(o.TestBenchLanguage) == "VHDL 93"; },
       "text"},
  };
  for (const KeyCase& c : cases) {
    // The options are built anew for each row, so a value set by one row cannot make the next one
    // pass.
    TOptions& o = FromOptions(c.lines);
    // EXPECT and not ASSERT, so a failing row does not hide the rows after it; the label and the
    // key text tell which one failed.
    EXPECT_TRUE(c.holds(o)) << c.what << ": " << c.lines;
  }
}

// Keys outside [OPTIONS]. A splitter position of 30 comes back as 50, which is neither the value
// given nor the 128 of a missing key.
TEST_F(OptionsIni, SplitterAndEditorSection) {
  WriteIni("[PaneSplitter]\nAbsolute=30\n[Editor]\nUsing Emacs=Yes\nEmacs Bin=/usr/bin/emacs\n"
           "When To Highlight=1\nEdit Window Tab Width=8\nEdit Window Print In Color=1\n");
  TOptions& o = Make();
  EXPECT_EQ(o.PaneSplitterPos, 50);
  EXPECT_FALSE(o.UsingEmacs) << "switched off after every start";
  EXPECT_STREQ(o.EmacsBin, "/usr/bin/emacs");
  EXPECT_EQ(o.WhenToHighlight, 1u);
  // The tab width is handed to the host on reading, so it is checked there and not on the options.
  EXPECT_EQ(host.fTabSpaces, 8);
  EXPECT_TRUE(o.EditWindowPrintInColor);
}

// Three cases in turn: the key in [OPTIONS] alone is used, the one in [Editor] wins when both are
// present, and with neither the system's window colour is taken.
TEST_F(OptionsIni, EditWindowBackgroundComesFromEitherSection) {
  WriteIni("[OPTIONS]\nEdit Window Background Hex Color=112233\n");
  EXPECT_EQ(Make().EditWndBackColor, RGB(0x11, 0x22, 0x33));
  WriteIni("[OPTIONS]\nEdit Window Background Hex Color=112233\n[Editor]\nEdit Window Background Hex Color=445566\n");
  EXPECT_EQ(Make().EditWndBackColor, RGB(0x44, 0x55, 0x66));
  WriteIni("");
  EXPECT_EQ(Make().EditWndBackColor, GetSysColor(COLOR_WINDOW));
}

// The same lines are read under three versions, so a difference in the result comes from the
// version alone. The two rules have different limits: 3.4 ignores both the library and the label
// font, 3.5 takes the font but still not the library, and 7.0b takes the library too.
TEST_F(OptionsIni, VersionRules) {
  // The text form of a font: numbers, then the face name, then the colour as a decimal COLORREF.
  // The last field, 255, is therefore pure red.
  const std::string font = "{-16,0,0,0,700,1,0,0,1,0,0,0,0,Times New Roman,255}";
  const std::string lines = "[OPTIONS]\nFlip-Flop Library=mine.v\nDefault Font=" + font +
                            "\nDefault Label Window Font=" + font + "\n";
  WriteIni("[Version]\nDrovellant=3.4\n" + lines);
  TOptions& old = Make();
  EXPECT_STREQ(old.FlipFlopLibrary, kFlipFlopLibraryName);
  EXPECT_FALSE(old.DefaultStyle.LabelWndFont.HasOwnFont());
  WriteIni("[Version]\nDrovellant=3.5\n" + lines);
  TOptions& mid = Make();
  // The file names mine.v here as well, yet the built-in library name stays: the limit for this
  // key lies above 3.5.
  EXPECT_STREQ(mid.FlipFlopLibrary, kFlipFlopLibraryName);
  EXPECT_TRUE(mid.DefaultStyle.LabelWndFont.HasOwnFont());
  EXPECT_STREQ(mid.DefaultStyle.LabelWndFont.GetLogFont().lfFaceName, "Times New Roman");
  EXPECT_EQ(mid.DefaultStyle.LabelWndFont.GetColor(), 255u);
  WriteIni("[Version]\nDrovellant=7.0b\n" + lines);
  EXPECT_STREQ(Make().FlipFlopLibrary, "mine.v");
}

// Props holds names and values in turn, separated by tabs. The two tabs after Empty enclose an
// empty value, so the line gives UndoBufSize=4, Empty with a blank value and vhdl_analyzer=mine.
// Losing the empty field would shift every later pair by one.
TEST_F(OptionsIni, ApplicationPropertiesAndTheUndoBuffer) {
  TOptions& o = FromOptions("Props=UndoBufSize\t4\tEmpty\t\tvhdl_analyzer\tmine\n");
  // UndoBufSize counts in MiB: 4 becomes 4194304 bytes, and the host must be given the same
  // figure.
  EXPECT_EQ(o.UndoBufferBytes, 4u * 1048576u);
  EXPECT_EQ(host.fBigHolderBytes, 4u * 1048576u);
  // Find is needed beside the blank check below, since GetValueOrBlank alone would not tell an
  // empty property from an absent one.
  EXPECT_NE(GetAppPropList()->Find("Empty"), nullptr);
  EXPECT_STREQ(GetAppPropList()->GetValueOrBlank("Empty"), "");
  EXPECT_STREQ(GetAppPropList()->GetValueOrBlank("vhdl_analyzer"), "mine") << "defaults do not replace";
  EXPECT_TRUE(boxes.Shown().empty());

  // The property list is not part of the options object, so the 4 read above has to be cleared
  // before a file without UndoBufSize can show the default.
  ClearAppProps();
  EXPECT_EQ(FromOptions("Props=Other\t1\n").UndoBufferBytes, 1048576u) << "no UndoBufSize: 1 MiB";
  ClearAppProps();
  EXPECT_EQ(FromOptions("Props=\n").UndoBufferBytes, 1048576u);
  // Falling back to 1 MiB because the property is absent is normal and shows no message, unlike a
  // value outside the range.
  EXPECT_TRUE(boxes.Shown().empty());
}

// The size is held to 1..16 MiB, with one message for each value that had to be moved. 5000 gives
// 16 and -3 gives 1; 99999999999, which does not fit 32 bits, must also end at 16 and not wrap to
// some small number.
TEST_F(OptionsIni, UndoBufferSizeOutsideItsRangeIsClampedWithAMessage) {
  struct {
    const char* value;
    std::size_t mib;
  } cases[] = {{"5000", 16}, {"0", 1}, {"-3", 1}, {"99999999999", 16}};
  for (auto& c : cases) {
    ClearAppProps();
    // Messages pile up across rows; without this the count of exactly one below would fail from
    // the second row on.
    boxes.Clear();
    TOptions& o = FromOptions(std::string("Props=UndoBufSize\t") + c.value + "\n");
    EXPECT_EQ(o.UndoBufferBytes, c.mib * 1048576u) << c.value;
    // ASSERT, because the lines below index the first message and must not run when there is none.
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.value;
    EXPECT_NE(boxes.Shown()[0].text.find("UndoBufSize"), std::string::npos);
    EXPECT_NE(boxes.Shown()[0].text.find(IniPath() + ", line 4 "), std::string::npos) << boxes.Shown()[0].text;
  }
}

// Unlike the undo buffer size, a value out of range is not moved to the nearest limit: 32768 gives
// the default 2, not 32767. The two ends, -32768 and 32767, are still accepted without a message.
TEST_F(OptionsIni, LabelOffsetPastAShortIsTheDefaultWithAMessage) {
  struct {
    const char* value;
    int offset;
    bool refused;
  } cases[] = {{"-32768", -32768, false}, {"32767", 32767, false}, {"32768", 2, true},
               {"-32769", 2, true}, {"99999999999", 2, true}};
  for (auto& c : cases) {
    boxes.Clear();
    TOptions& o = FromOptions(std::string("Label Offset=") + c.value + "\n");
    EXPECT_EQ(o.DefaultStyle.LabelOffset, c.offset) << c.value;
    // The accepted rows must show nothing and the refused ones exactly one message; the index into
    // the list below relies on this.
    ASSERT_EQ(boxes.Shown().size(), c.refused ? 1u : 0u) << c.value;
    if (c.refused) {
      EXPECT_NE(boxes.Shown()[0].text.find("Label Offset"), std::string::npos);
      EXPECT_NE(boxes.Shown()[0].text.find(IniPath() + ", line 4 "), std::string::npos) << boxes.Shown()[0].text;
    }
  }
}

// A settings file that cannot be read as a whole: it is kept beside the new
// one, the user learns which entries were left out or replaced, and every
// entry that could be read keeps its value.
TEST_F(OptionsIni, AFileNotReadWholeIsKeptAndTheUserToldWhatWasReplaced) {
  const std::string text = std::string("[Version]\nDrovellant=7.0b\n[OPTIONS]\nHide Small Parameters=YES\n"
                                       "this line is garbage\n"
                                       "Undo Levels=abc\n"
                                       "Measure Buttons=OFF\n") +
                           std::string("Default Radix=b\0in\n", 19) + "Slant Angle=60\n";
  WriteIni(text);
  TOptions& o = Make();
  EXPECT_TRUE(o.HideSmallParameters);
  EXPECT_FALSE(o.MeasureButtons);
  // This key stands after the line with the zero byte, so it shows that reading goes on past a bad
  // line.
  EXPECT_EQ(o.DefaultStyle.SlantAngle, 60);
  EXPECT_EQ(o.UndoLevels, 20) << "the default in place of a value that is no number";
  // One message covers the whole file, however many entries were in trouble.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const std::string& told = boxes.Shown()[0].text;
  // A line that could not be read is named by its number, a value that was replaced by its section
  // and key. The zero byte is shown as a backslash and 0, so that it does not cut the message
  // short.
  for (const std::string& part : {IniPath() + " could not be read as a whole", "kept as " + IniPath() + ".bak",
                                  std::string("line 5: this line is garbage"), std::string("[OPTIONS] Undo Levels=abc"),
                                  std::string("line 8: Default Radix=b\\0in")})
    EXPECT_NE(told.find(part), std::string::npos) << part << "\n" << told;
  // The kept copy equals the original byte for byte, zero byte included, so nothing the user wrote
  // is lost when the settings file is replaced.
  EXPECT_EQ(kvtest::ReadFile(IniPath() + ".bak"), text);
  // A file read whole says nothing.
  delete options;
  // The pointer is cleared so that nothing can reach the deleted object through it when Make
  // builds the next one.
  options = nullptr;
  boxes.Clear();
  // No WriteIni comes before this, so the file read here is the one the first run left in place of
  // the damaged one.
  Make();
  // The text after << is evaluated only when the check fails, so the index into the empty list is
  // not reached on a pass.
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
}

// Flags are compared as whole words, so a carriage return left on the value would make YES unequal
// to YES and turn the first flag off; the radix would come back with an extra character.
TEST_F(OptionsIni, CrLfFileReadsLikeAnLfFile) {
  WriteIni("[Version]\r\nDrovellant=7.0b\r\n[OPTIONS]\r\nHide Small Parameters=YES\r\n"
           "Measure Buttons=OFF\r\nDefault Radix=bin\r\n");
  TOptions& o = Make();
  EXPECT_TRUE(o.HideSmallParameters);
  EXPECT_FALSE(o.MeasureButtons);
  EXPECT_STREQ(o.DefaultRadix, "bin");
}

// Sets the options, saves, reads them into a new object and compares, then saves once more. The
// values should differ from the defaults, or a key that is never written would go unnoticed: 7
// undo levels against 20, a slant of 60 against 75, a splitter at 211 against 128. A new option
// needs a line in both halves.
TEST_F(OptionsIni, EverySectionRoundTrips) {
  TOptions& o = Make();
  o.PaneSplitterPos = 211;
  o.DefaultStyle.SlantedEdges = false;
  o.DefaultStyle.SignalColor = 1;
  o.DefaultStyle.RightJustifySigNames = false;
  o.MiddleMouseFunction = 1;
  o.StatusBarMessages = false;
  o.TruncateZeros = false;
  o.MeasureButtons = false;
  o.HideSmallParameters = true;
  o.WarnOnDuplicateParameters = false;
  o.WarnMinMaxDialog = true;
  o.SmartParameterSharing = false;
  o.GetStyleFromProject = false;
  o.InterleaveCompareSignals = false;
  o.UndoLevels = 7;
  o.HideBusSignalsOnMerge = true;
  o.LabelHeight = 15;
  o.DefaultStyle.SlantAngle = 60;
  o.DefaultStyle.ParamDispPref = 3;
  o.DefaultStyle.MarkerDispPref = 2;
  // Long values survive: nothing cuts them on the next start.
  std::string longRtf = std::string("{\\rtf1 ") + std::string(2500, 'r') + "}";
  o.DefaultStyle.CustDispString = "%n only";
  o.DefaultStyle.CustomDisplayStringRTF = longRtf.c_str();
  o.ContinuousSimulationOff = true;
  o.ContinuousCreateModelOff = true;
  o.SimulationDelayMode = 1;
  o.FlipFlopLibrary = "ff.v";
  o.ExportFileType = 3;
  o.ImportFileType = 4;
  o.VerilogTemplate = "/t/a.v";
  o.VHDLTemplate = "/t/a.vhd";
  o.VeraTemplate = "/t/a.vr";
  o.DefaultStyle.AutosplitEnabled = false;
  o.DefaultStyle.AutosplitChar = '.';
  o.DefaultStyle.DynamSizedSignals = false;
  // The last field is a decimal COLORREF: 16711680 is 0xFF0000, which is blue here, whereas FF0000
  // under one of the hex colour keys is red.
  o.DefaultStyle.LabelWndFont.SetFontFromString("{-20,0,0,0,700,0,0,0,1,0,0,0,0,DejaVu Sans,16711680}");
  o.EmacsBin = "/bin/emacs";
  o.FilterFile = "/f/filter.tim";
  o.UsesFilterFile = true;
  o.ParamStripColor = RGB(1, 2, 3);
  o.ParamStripFontColor = RGB(4, 5, 6);
  o.ButtonBarColor = RGB(7, 8, 9);
  o.ParamBackgroundColor = RGB(10, 11, 12);
  o.LabelWndBackColor = RGB(13, 14, 15);
  o.DrawWndBackColor = RGB(16, 17, 18);
  o.ReportWndBackColor = RGB(19, 20, 21);
  o.DefaultStyle.WaveFormColor = RGB(22, 23, 24);
  o.EditWndBackColor = RGB(25, 26, 27);
  // The host holds the tab width, so the save has to fetch it from there.
  host.fTabSpaces = 4;
  o.EditWindowPrintInColor = true;
  o.WhenToHighlight = 0;
  // Each slot gets its own colour, slot 15 for example RGB(15, 30, 45), so slots mixed up or
  // shifted in the file would show.
  for (int i = 0; i < 16; ++i) o.CustomColors[i] = RGB(i, 2 * i, 3 * i);
  // 2.5 and 3.25 are exact in binary, so plain equality is a fair check after the trip through
  // text.
  o.DefaultStyle.WaveFormWidth = 2.5;
  o.DefaultStyle.WaveFormThickness = 3.25;
  o.SigLabelFontHeight = 11;
  o.DefaultStyle.LabelOffset = 4;
  o.SignalAutoName = "S_";
  o.ClockAutoName = "C_";
  o.BusAutoName = "B_";
  o.DelayAutoName = "Dl";
  o.SetupAutoName = "Su";
  o.HoldAutoName = "Ho";
  o.DefaultRadix = "oct";
  o.TestBenchFileName = "/tb/bench.v";
  o.TestBenchLanguage = "Vera";
  o.TestBenchTransitionTiming = "max";
  o.TestBenchEnableSampleGeneration = 0;
  o.TestBenchSampleIfDefault = "if";
  o.TestBenchSampleThenDefault = "then";
  o.TestBenchSampleElseDefault = "else";
  o.TestBenchSignalDirection = "input";
  o.TestBenchSignalVhdlType = "bit";
  o.TestBenchSignalVerilogType = "reg";
  o.TestBenchVerboseSamples = o.TestBenchVerboseSequenceVerification = o.TestBenchVerboseDelays =
      o.TestBenchVerboseFileInput = true;
  o.TestBenchIncludeDelayTime = o.TestBenchExecuteFromTopLevel = false;
  o.ModelSimPath = "/ms/";
  o.EnableModelSimIntegration = o.LaunchModelSim = o.GenerateModelSimBatchFile = o.GenerateModelSimPerlScript = true;
  o.PerlOptions = "-w";
  o.TextGridX = 2.5;
  o.TextGridY = 9;
  o.EdgeGridX = 250;
  o.RedParms = true;
  o.RTFSupport = 2;
  // The size is set as a property and not through UndoBufferBytes: it is the property that the
  // file carries, and the next start works out the 3 MiB from it.
  gAppProps->AddNoDup("UndoBufSize", "3");
  SaveAndDestroy();

  std::string file = kvtest::ReadFile(IniPath());
  // rfind with position 0 can match only at the start, so this is a prefix test. It fixes the
  // order of the sections in a newly made file.
  EXPECT_EQ(file.rfind("[Version]\nDrovellant=7.0b\n[PaneSplitter]\nAbsolute=211\n[OPTIONS]\n", 0), 0u);
  ClearAppProps();
  // The property list and the host outlive the options. Both are changed before reading, so the 3
  // MiB and the tab width of 4 checked below can come only from the file.
  host.fTabSpaces = 2;

  TOptions& r = Make();
  EXPECT_EQ(r.PaneSplitterPos, 211);
  EXPECT_FALSE(r.DefaultStyle.SlantedEdges);
  EXPECT_EQ(r.DefaultStyle.SignalColor, 1);
  EXPECT_FALSE(r.DefaultStyle.RightJustifySigNames);
  EXPECT_EQ(r.MiddleMouseFunction, 1);
  EXPECT_FALSE(r.StatusBarMessages);
  EXPECT_FALSE(r.TruncateZeros);
  EXPECT_FALSE(r.MeasureButtons);
  EXPECT_TRUE(r.HideSmallParameters);
  EXPECT_FALSE(r.WarnOnDuplicateParameters);
  EXPECT_TRUE(r.WarnMinMaxDialog);
  EXPECT_FALSE(r.SmartParameterSharing);
  EXPECT_FALSE(r.GetStyleFromProject);
  EXPECT_FALSE(r.InterleaveCompareSignals);
  EXPECT_EQ(r.UndoLevels, 7);
  EXPECT_TRUE(r.HideBusSignalsOnMerge);
  EXPECT_EQ(r.LabelHeight, 15);
  EXPECT_EQ(r.DefaultStyle.SlantAngle, 60);
  EXPECT_EQ(r.DefaultStyle.ParamDispPref, 3);
  EXPECT_EQ(r.DefaultStyle.MarkerDispPref, 2);
  EXPECT_STREQ(r.DefaultStyle.CustDispString, "%n only");
  EXPECT_EQ(std::string(r.DefaultStyle.CustomDisplayStringRTF), longRtf);
  EXPECT_TRUE(r.ContinuousSimulationOff);
  EXPECT_TRUE(r.ContinuousCreateModelOff);
  EXPECT_EQ(r.SimulationDelayMode, 1);
  EXPECT_STREQ(r.FlipFlopLibrary, "ff.v");
  EXPECT_EQ(r.ExportFileType, 3);
  EXPECT_EQ(r.ImportFileType, 4);
  EXPECT_STREQ(r.VerilogTemplate, "/t/a.v");
  EXPECT_STREQ(r.VHDLTemplate, "/t/a.vhd");
  EXPECT_STREQ(r.VeraTemplate, "/t/a.vr");
  EXPECT_FALSE(r.DefaultStyle.AutosplitEnabled);
  EXPECT_EQ(r.DefaultStyle.AutosplitChar, '.');
  EXPECT_FALSE(r.DefaultStyle.DynamSizedSignals);
  EXPECT_EQ(r.DefaultStyle.LabelWndFont.TextForm(), "{-20,0,0,0,700,0,0,0,1,0,0,0,0,DejaVu Sans,16711680}");
  // GridWndFont was not set above, so this covers the other side: a font without its own value
  // must not gain one on the way.
  EXPECT_FALSE(r.DefaultStyle.GridWndFont.HasOwnFont()) << "an unset font is written empty";
  EXPECT_STREQ(r.EmacsBin, "/bin/emacs");
  EXPECT_STREQ(r.FilterFile, "/f/filter.tim");
  EXPECT_TRUE(r.UsesFilterFile);
  EXPECT_EQ(r.ParamStripColor, RGB(1, 2, 3));
  EXPECT_EQ(r.ParamStripFontColor, RGB(4, 5, 6));
  EXPECT_EQ(r.ButtonBarColor, RGB(7, 8, 9));
  EXPECT_EQ(r.ParamBackgroundColor, RGB(10, 11, 12));
  EXPECT_EQ(r.LabelWndBackColor, RGB(13, 14, 15));
  EXPECT_EQ(r.DrawWndBackColor, RGB(16, 17, 18));
  EXPECT_EQ(r.ReportWndBackColor, RGB(19, 20, 21));
  EXPECT_EQ(r.DefaultStyle.WaveFormColor, RGB(22, 23, 24));
  EXPECT_EQ(r.EditWndBackColor, RGB(25, 26, 27));
  EXPECT_EQ(host.fTabSpaces, 4);
  EXPECT_TRUE(r.EditWindowPrintInColor);
  EXPECT_EQ(r.WhenToHighlight, 0u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(r.CustomColors[i], RGB(i, 2 * i, 3 * i)) << "custom colour " << i;
  EXPECT_EQ(r.DefaultStyle.WaveFormWidth, 2.5);
  EXPECT_EQ(r.DefaultStyle.WaveFormThickness, 3.25);
  EXPECT_EQ(r.SigLabelFontHeight, 11);
  EXPECT_EQ(r.DefaultStyle.LabelOffset, 4);
  EXPECT_STREQ(r.SignalAutoName, "S_");
  EXPECT_STREQ(r.ClockAutoName, "C_");
  EXPECT_STREQ(r.BusAutoName, "B_");
  EXPECT_STREQ(r.DelayAutoName, "Dl");
  EXPECT_STREQ(r.SetupAutoName, "Su");
  EXPECT_STREQ(r.HoldAutoName, "Ho");
  EXPECT_STREQ(r.DefaultRadix, "oct");
  EXPECT_STREQ(r.TestBenchFileName, "/tb/bench.v");
  EXPECT_STREQ(r.TestBenchLanguage, "Vera");
  EXPECT_STREQ(r.TestBenchTransitionTiming, "max");
  EXPECT_EQ(r.TestBenchEnableSampleGeneration, 0);
  EXPECT_STREQ(r.TestBenchSampleIfDefault, "if");
  EXPECT_STREQ(r.TestBenchSampleThenDefault, "then");
  EXPECT_STREQ(r.TestBenchSampleElseDefault, "else");
  EXPECT_STREQ(r.TestBenchSignalDirection, "input");
  EXPECT_STREQ(r.TestBenchSignalVhdlType, "bit");
  EXPECT_STREQ(r.TestBenchSignalVerilogType, "reg");
  // Flags are checked in groups, so a failure here names the group and not the single key.
  EXPECT_TRUE(r.TestBenchVerboseSamples && r.TestBenchVerboseSequenceVerification && r.TestBenchVerboseDelays &&
              r.TestBenchVerboseFileInput);
  // True only if both flags are false, as neither may fall back to true.
  EXPECT_FALSE(r.TestBenchIncludeDelayTime || r.TestBenchExecuteFromTopLevel);
  EXPECT_STREQ(r.ModelSimPath, "/ms/");
  EXPECT_TRUE(r.EnableModelSimIntegration && r.LaunchModelSim && r.GenerateModelSimBatchFile &&
              r.GenerateModelSimPerlScript);
  EXPECT_STREQ(r.PerlOptions, "-w");
  EXPECT_EQ(r.TextGridX, 2.5);
  EXPECT_EQ(r.TextGridY, 9);
  EXPECT_EQ(r.EdgeGridX, 250.0);
  EXPECT_TRUE(r.RedParms);
  EXPECT_EQ(r.RTFSupport, 2);
  EXPECT_EQ(r.UndoBufferBytes, 3u * 1048576u);
  EXPECT_FALSE(r.UsingEmacs);

  // Saving again without changes gives the same file.
  SaveAndDestroy();
  // Reading and writing have to be exact inverses: a value that changed its spelling on the way,
  // or a key added or moved by the second save, would make the files differ.
  EXPECT_EQ(kvtest::ReadFile(IniPath()), file);
}

// Black is 0 and could be taken for an unused slot. If the save skipped it, the old line FF0000
// would stay in the file and the colour would return at the next start.
TEST_F(OptionsIni, BlackCustomColourIsWrittenSoAStaleOneCannotReturn) {
  WriteIni("[OPTIONS]\nCustom Hex Color 5=FF0000\n");
  TOptions& o = Make();
  EXPECT_EQ(o.CustomColors[5], RGB(255, 0, 0));
  o.CustomColors[5] = RGB(0, 0, 0);
  SaveAndDestroy();
  // Black is written with all six digits, not as a single 0.
  EXPECT_NE(kvtest::ReadFile(IniPath()).find("Custom Hex Color 5=000000\n"), std::string::npos);
  EXPECT_EQ(Make().CustomColors[5], RGB(0, 0, 0));
}

// A save writes each option whose text in the cache is not the option's,
// whether the text changed since the last save (a file read again, another
// writer) or the option did (the Options dialog's OK), and the file holds
// the options as they are; what it reads back is what was saved.
TEST_F(OptionsIni, ASaveAgainWritesWhatChangedOnEitherSide) {
  TOptions& o = FromOptions(
      "Hide Small Parameters=YES\nRed Parms=Yes\nSignal Color=5\nParameter Background Hex Color=FF0000\n"
      "Waveform Point Size=2.5\nTextGridX=2.5\nAutosplit char=-\n");
  // A first save, so that the next one has something saved before to compare with.
  o.SaveIniOptions();
  // The texts expected in the cache, with each key's own spelling: YES for one flag, Yes for
  // another. Edges is not in the text read above, so its row shows that a default is written too.
  const std::pair<const char*, const char*> saved[] = {
      {"Hide Small Parameters", "YES"}, {"Red Parms", "Yes"}, {"Signal Color", "5"},
      {"Parameter Background Hex Color", "FF0000"}, {"Waveform Point Size", "2.5"}, {"TextGridX", "2.5"},
      {"Autosplit char", "-"}, {"Edges", "Slanted"}};
  // Changes the cache behind the options' back. A save that only asked whether an option had
  // changed since the last one would leave these zeros standing.
  for (const auto& [key, value] : saved) gPropCache->AddCacheString("OPTIONS", key, "0");
  o.SaveIniOptions();
  std::string v;
  for (const auto& [key, value] : saved) {
    EXPECT_TRUE(gPropCache->GetCacheValue("OPTIONS", key, v)) << key;
    EXPECT_EQ(v, value) << key << ": the text changed since the last save";
  }
  // Now the other side changes: the options move while the cache still holds the text of the last
  // save.
  o.HideSmallParameters = false;
  o.RedParms = false;
  o.DefaultStyle.SignalColor = 9;
  o.ParamBackgroundColor = RGB(0, 255, 0);
  o.DefaultStyle.WaveFormWidth = 3;
  o.TextGridX = 0.25;
  o.DefaultStyle.AutosplitChar = '\0';
  o.DefaultStyle.SlantedEdges = false;
  // Past an int's range the decimal text reads as the text does, clamped.
  o.WhenToHighlight = 4294967295u;
  SaveAndDestroy();
  const std::string file = kvtest::ReadFile(IniPath());
  // Each text searched for has a newline at both ends, so the whole line must match; Signal
  // Color=9 would otherwise also be found in a line ending in 95.
  for (const char* line :
       {"\nHide Small Parameters=NO\n", "\nRed Parms=No\n", "\nSignal Color=9\n",
        "\nParameter Background Hex Color=00FF00\n", "\nWaveform Point Size=3\n", "\nTextGridX=0.25\n",
        "\nAutosplit char=\n", "\nEdges=Straight\n", "\nWhen To Highlight=4294967295\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
  TOptions& back = Make();
  EXPECT_FALSE(back.HideSmallParameters);
  EXPECT_FALSE(back.RedParms);
  EXPECT_EQ(back.DefaultStyle.SignalColor, 9);
  EXPECT_EQ(back.ParamBackgroundColor, RGB(0, 255, 0));
  EXPECT_EQ(back.DefaultStyle.WaveFormWidth, 3);
  EXPECT_EQ(back.TextGridX, 0.25);
  EXPECT_EQ(back.DefaultStyle.AutosplitChar, '\0');
  EXPECT_FALSE(back.DefaultStyle.SlantedEdges);
  // The file holds 4294967295, but reading stops at the largest int, so the value comes back as
  // 2147483647.
  EXPECT_EQ(back.WhenToHighlight, 2147483647u);
  // Read again from the cache that wrote them, without a file between.
  back.HideSmallParameters = true;
  back.SaveIniOptions();
  // Reads from the cache in memory, which must give the same values as the file did.
  back.ReadFromINI();
  EXPECT_TRUE(back.HideSmallParameters);
  EXPECT_EQ(back.DefaultStyle.SignalColor, 9);
  EXPECT_EQ(back.ParamBackgroundColor, RGB(0, 255, 0));
  EXPECT_EQ(back.DefaultStyle.WaveFormWidth, 3);
  EXPECT_EQ(back.WhenToHighlight, 2147483647u);
}

// A number the options wrote reads back from the cache that holds it as it
// reads from the file: the edges of each form.
TEST_F(OptionsIni, ANumberReadsBackFromTheCacheAsFromTheFile) {
  const double inf = std::numeric_limits<double>::infinity();
  // Values that are easily lost in text: 0.1 has no exact binary form, -0.0 has only its sign to
  // lose, 1e-320 is below the normal range, and then come the largest finite double and both
  // infinities.
  const double reals[] = {2.5, 0.1, -0.0, 1e-320, 1.7976931348623157e308, inf, -inf};
  // The last two lie one past either end of an int.
  const long long ints[] = {0, -1, 2147483647, 2147483648LL, -2147483649LL};
  // There are seven reals and five integers. The loop runs seven rounds and the remainder starts
  // the shorter list again, so rounds 5 and 6 reuse 0 and -1.
  for (std::size_t i = 0; i < std::max(std::size(reals), std::size(ints)); ++i) {
    const double real = reals[i % std::size(reals)];
    const long long n = ints[i % std::size(ints)];
    TOptions& o = Make();
    o.DefaultStyle.WaveFormWidth = real;
    o.TextGridX = real;
    // The casts wrap: -1 becomes 4294967295 as unsigned, and 2147483648 becomes -2147483648 as
    // int. The fields thus reach the ends of their own types.
    o.WhenToHighlight = static_cast<unsigned>(n);
    o.UndoLevels = static_cast<int>(n);
    o.CustomColors[2] = static_cast<COLORREF>(n);
    o.SaveIniOptions();
    o.ReadFromINI();
    // Copied out because the options are gone after SaveAndDestroy. These are the values read from
    // the cache; the test does not say what they must be, only that the file gives the same.
    const double width = o.DefaultStyle.WaveFormWidth, grid = o.TextGridX;
    const unsigned highlight = o.WhenToHighlight;
    const int undo = o.UndoLevels;
    const COLORREF custom = o.CustomColors[2];
    SaveAndDestroy();
    TOptions& file = Make();
    const std::string what = std::to_string(real) + ", " + std::to_string(n);
    // The bits are compared because == holds between 0.0 and -0.0 and would miss a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(file.DefaultStyle.WaveFormWidth), std::bit_cast<std::uint64_t>(width)) << what;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(file.TextGridX), std::bit_cast<std::uint64_t>(grid)) << what;
    EXPECT_EQ(file.WhenToHighlight, highlight) << what;
    EXPECT_EQ(file.UndoLevels, undo) << what;
    EXPECT_EQ(file.CustomColors[2], custom) << what;
  }
}

// A save changes the value of a known key where it stands, and leaves sections and keys it does
// not know in their place.
TEST_F(OptionsIni, AnExistingFileKeepsItsOrderAndForeignKeys) {
  WriteIni("[Mine]\nx=1\n[OPTIONS]\nUndo Levels=5\nSomebody Else=kept\n");
  TOptions& o = Make();
  o.UndoLevels = 9;
  SaveAndDestroy();
  std::string file = kvtest::ReadFile(IniPath());
  // Only the start of the file is compared, which leaves room for whatever the save puts after
  // these lines.
  EXPECT_EQ(file.rfind("[Mine]\nx=1\n[OPTIONS]\nUndo Levels=9\nSomebody Else=kept\n", 0), 0u) << file;
}

// The options read a second time (as the fuzz program and a reload do) hold
// the startup libraries of the second text alone.
TEST_F(OptionsIni, TheStartupLibrariesReadAgainReplaceThoseHeld) {
  TOptions& o = FromOptions("Startup Lib List=/l/a.fp;/l/b.fp;\n");
  EXPECT_EQ(o.StartupLibList->Names(), (std::vector<std::string>{"/l/a.fp", "/l/b.fp"}));
  // None of the texts below mentions this flag, so a new read must replace the names and leave the
  // flag as it was.
  o.StartupLibList->SetLoadToMem(false);
  // The first row repeats the text already read, and the names must not double. An empty value and
  // a missing key both empty the list. In the last row the empty parts between semicolons are
  // skipped, and the final name counts without a semicolon after it.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"Startup Lib List=/l/a.fp;/l/b.fp;\n", {"/l/a.fp", "/l/b.fp"}},
      {"Startup Lib List=/l/c.fp;\n", {"/l/c.fp"}},
      {"Startup Lib List=\n", {}},
      {"", {}},
      {"Startup Lib List=;/l/d.fp;;/l/a.fp\n", {"/l/d.fp", "/l/a.fp"}},
  };
  for (const auto& [lines, names] : cases) {
    // The text goes straight into the cache, so no file and no new TOptions is involved and the
    // names held before are still there when ReadFromINI runs.
    gPropCache->ReadFromText(std::string("[OPTIONS]\n") + lines);
    o.ReadFromINI();
    EXPECT_EQ(o.StartupLibList->Names(), names) << lines;
    EXPECT_FALSE(o.StartupLibList->GetLoadToMem()) << lines;
    // Written and read back, the list is the same.
    o.SaveIniOptions();
    // Loads the cache from its own text, as a save to the file and a new start would.
    gPropCache->ReadFromText(gPropCache->FileText());
    o.ReadFromINI();
    EXPECT_EQ(o.StartupLibList->Names(), names) << lines;
  }
}

// Likewise the recent-file lists: the entries of the second text alone, in
// its order, and nothing left of the first in the slots written.
TEST_F(OptionsIni, TheFileHistoriesReadAgainReplaceThoseHeld) {
  TOptions& o = Make();
  // The second row leaves out FILE1, and its only entry moves to the front. The row with eight
  // entries fills the slots up to FILE8, so the empty text after it shows whether old entries are
  // left behind.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"[File History]\nFILE1=/d/a.tim\nFILE2=/d/b.tim\n", {"/d/a.tim", "/d/b.tim"}},
      {"[File History]\nFILE2=/d/c.tim\n", {"/d/c.tim"}},
      {"[File History]\nFILE1=/d/1\nFILE2=/d/2\nFILE3=/d/3\nFILE4=/d/4\nFILE5=/d/5\nFILE6=/d/6\nFILE7=/d/7\n"
       "FILE8=/d/8\n",
       {"/d/1", "/d/2", "/d/3", "/d/4", "/d/5", "/d/6", "/d/7", "/d/8"}},
      {"", {}},
  };
  for (const auto& [text, files] : cases) {
    // Round 0 reads the text of the row, round 1 the text that the save of round 0 produced; both
    // must give the same list.
    for (int round = 0; round < 2; ++round) {
      gPropCache->ReadFromText(round == 0 ? std::string(text) : gPropCache->FileText());
      o.ReadFromINI();
      std::vector<std::string> held;
      for (int i = 0; i < o.FileHistory.GetFileCount(); ++i) held.emplace_back(static_cast<const char*>(o.FileHistory.GetFile(i)));
      EXPECT_EQ(held, files) << text << round;
      o.SaveIniOptions();
      std::string v;
      // FILE8 must exist after every save, even when the list is short: unused slots are written
      // blank, so that no old path stays in them.
      ASSERT_TRUE(gPropCache->GetCacheValue("File History", "FILE8", v));
      EXPECT_EQ(v, files.size() == 8 ? "/d/8" : "") << text << round;
    }
  }
}

// Read after a save, with the cache as it is or loaded again from its
// text, a recent-file list is what reading its section gives: a change
// since the save, the list's or the section's, is not lost.
TEST_F(OptionsIni, TheFileHistoryReadAfterASaveIsWhatItsSectionGives) {
  TOptions& o = Make();
  TFileHistory& h = o.FileHistory;
  // 300 characters in all, while a read takes 255 of them; cut is what is left of the path.
  const std::string longPath = "/" + std::string(299, 'l');
  const std::string cut = longPath.substr(0, 255);
  // An opened path goes to the front of the list, which is why the newest one comes first in the
  // expected lists.
  const auto open = [&](const std::string& path) { h.UpdateList(TMyString(path.c_str())); };
  const auto save = [&] { o.SaveIniOptions(); };
  // The steps build on one another: each starts from the list the step before left, so they cannot
  // be reordered or run alone. In the second, /d/b.tim is opened but not saved, and the read
  // brings back /d/a.tim alone.
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> read;
  } steps[] = {
      {"opened and saved", [&] { open("/d/a.tim"), save(); }, {"/d/a.tim"}},
      {"opened, not saved", [&] { open("/d/b.tim"); }, {"/d/a.tim"}},
      {"opened and saved", [&] { open("/d/b.tim"), save(); }, {"/d/b.tim", "/d/a.tim"}},
      {"saved twice", [&] { save(), save(); }, {"/d/b.tim", "/d/a.tim"}},
      {"the section set after the save",
       [&] {
         save();
         // Sets the slot in the cache after the save. The list still holds /d/a.tim second, and
         // the read must take /d/c.tim from the section instead.
         gPropCache->WritePrivateProfileStringA("File History", "FILE2", "/d/c.tim", nullptr);
       },
       {"/d/b.tim", "/d/c.tim"}},
      {"a path longer than a read takes", [&] { open(longPath), save(); }, {cut, "/d/b.tim", "/d/c.tim"}},
      {"the missing-key text", [&] { open("KEYNAME NOT HERE"), save(); }, {cut, "/d/b.tim", "/d/c.tim"}},
  };
  // In the last step the path opened is the very text that stands for a missing key, so its slot
  // reads as absent and the list is the same as before it.
  for (const auto& step : steps) {
    step.change();
    for (int round = 0; round < 2; ++round) {
      // Round 0 reads the cache as the save left it, round 1 after loading it again from its own
      // text. A value kept in memory in another form than its text, such as the uncut long path,
      // would make the two differ.
      if (round == 1) gPropCache->ReadFromText(gPropCache->FileText());
      o.ReadFromINI();
      std::vector<std::string> held;
      for (int i = 0; i < h.GetFileCount(); ++i) held.emplace_back(static_cast<const char*>(h.GetFile(i)));
      EXPECT_EQ(held, step.read) << step.what << round;
    }
  }
  // Cutting a long path and dropping the missing-key text both happen without a message.
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
