// The native writer: what it writes reads back to the same diagram, and
// saving that again gives the same bytes; saves keep a backup and never
// destroy the previous file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/active.h"
#include "core/hashtable.h"
#include "core/prop.h"
#include "document/docoptionshost.h"
#include "document/filereaders.h"
#include "document/imageview.h"
#include "document/listblocks.h"
#include "document/writer.h"
#include "model/expr/macrolist.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmexprhost.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/radix.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "options/style.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"
#include "support/testutil.h"
#include "testdiagram.h"

namespace {

using kvtest::TDiagram;

// The program's set-up around each test: options, hosts, the readers.
class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
    previousHost = SetSignalHost(&signalHost);
    timePerPixel = GetOptionsHost().GetTimePerPixel();
    InstallDiagramFileReaders();
  }
  void TearDown() override {
    // A file's PROJECT block sets the display's scale.
    GetOptionsHost().SetTimePerPixel(timePerPixel);
    diagrams.clear();
    SetActiveFilterLists(nullptr, nullptr);
    gActiveDiagram() = saved;
    SetSignalHost(previousHost);
  }
  TDiagram& Fresh() {
    diagrams.push_back(std::make_unique<TDiagram>());
    diagrams.back()->Activate();
    options->SetDefaultFont();  // as a new document gets it
    return *diagrams.back();
  }
  // Reads text into a fresh diagram; false when the reader did not finish.
  TDiagram& ReadText(const std::string& text) {
    TDiagram& d = Fresh();
    std::istringstream in(text);
    TFileParseImp reader;
    EXPECT_TRUE(reader.OpenFromStream(in));
    EXPECT_TRUE(reader.Parse());
    reader.CloseWithoutDeleting();
    return d;
  }
  static std::string Write(TFileType type = kFileTiming) {
    std::ostringstream out;
    SaveDiagramToStream(out, type, true);
    return out.str();
  }
  void ExpectNoBoxes() {
    for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
  }

  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  TRowListSignalHost signalHost;
  ISignalHost* previousHost = nullptr;
  double timePerPixel = 1.0;
  TScopedParmExprHost exprHost;
  std::vector<std::unique_ptr<TDiagram>> diagrams;
};

std::string ExampleFile() { return std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"; }

// The keyword lines that open blocks: the lines after an empty line, in order.
std::vector<std::string> BlockLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line, previous = "x";
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (previous.empty() && !line.empty()) out.push_back(line.substr(0, line.find('\t')));
    previous = line;
  }
  return out;
}

TEST_F(WriterTest, ExampleRoundTripsToTheSameBytes) {
  TDiagram& first = Fresh();
  {
    TFileParseImp reader;
    ASSERT_TRUE(reader.OpenAsNew(ExampleFile().c_str()));
    ASSERT_TRUE(reader.Parse());
    reader.Close();
  }
  ASSERT_EQ(first.rows.getItemsInContainer(), 5);
  const std::string text1 = Write();
  EXPECT_EQ(text1.substr(0, text1.find('\n')), "Veduvi Duvidid Evavov v7.0b - Output File");

  TDiagram& second = ReadText(text1);
  const std::string text2 = Write();
  EXPECT_EQ(text1, text2);
  ExpectNoBoxes();

  ASSERT_EQ(second.rows.getItemsInContainer(), 5);
  const char* names[] = {"CLK", "RESET$BAR", "D0", "D1", "DATA"};
  int i = 0;
  for (DListElement<TSignalObj*>* e = second.rows.head.next; e != &second.rows.tail; e = e->next, ++i) {
    EXPECT_STREQ(e->item->name, names[i]);
    EXPECT_EQ(e->item->SavePosition, i);
  }
  EXPECT_TRUE(second.rows.GetSignal("CLK")->ToClock());
  ASSERT_TRUE(second.rows.GetSignal("DATA")->IsBus());
  EXPECT_EQ(second.rows.GetSignal("DATA")->ToBus()->Members.getItemsInContainer(), 2);
  ASSERT_EQ(second.values.getItemsInContainer(), 5);
  EXPECT_EQ(second.parms.getItemsInContainer(), 5);
  EXPECT_STREQ(second.values.head.next->item->name, "tco");
  EXPECT_EQ(BlockLines(text1), (std::vector<std::string>{"PROJECT", "STYLE", "DIAGRAMTESTBENCHSETTINGS", "MACROS",
                                                         "CORGROUP", "CORGROUP", "CORGROUP", "CLOCK", "SIGNAL", "SIGNAL", "SIGNAL", "BUS", "PARM", "PARM",
                                                         "PARM", "PARM", "PARM", "DELAY", "SETUP", "SAMPLE",
                                                         "SAMPLEDELAY", "TRIGGEREDSAMPLE", "MARKER", "TEXT"}));
}

// The time formulas of a clock are written in the display unit the file
// names, so after any change of a unit the file reads back to the same clock.
// The texts are rebuilt as a value's are; duty cycles are no times and keep
// their text.
TEST_F(WriterTest, AClockReadsBackTheSameAfterAUnitChange) {
  InstallDocumentOptionsHost();
  struct Case {
    const char* what;
    std::function<void(TOptions&)> change;
    double period;  // 20 ns in the base unit after the change
    const char* periodText;
    const char* jitterText;
  };
  const Case cases[] = {
      {"display ps", [](TOptions& o) { o.SetDisplayTimeUnit(TU_ps); }, 20000, "20000.0", "500.0"},
      {"display us", [](TOptions& o) { o.SetDisplayTimeUnit(TU_us); }, 20000, "0.02", "0.0005"},
      {"base fs keeping times", [](TOptions& o) { o.SetBaseTimeUnitButKeepTimes(TU_fs); }, 2e7, "20.0", "0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    options->ResetSettings();
    ASSERT_EQ(options->GetBaseTimeUnit(), TU_ps);
    ASSERT_EQ(options->GetDisplayTimeUnit(), TU_ns);
    TDiagram& first = Fresh();
    {
      TFileParseImp reader;
      ASSERT_TRUE(reader.OpenAsNew(ExampleFile().c_str()));
      ASSERT_TRUE(reader.Parse());
      reader.Close();
    }
    TClock* clk = first.rows.GetSignal("CLK")->ToClock();
    ASSERT_NE(clk, nullptr);
    ASSERT_EQ(clk->SetRiseJitterExprStr("0.5"), 0);
    const double jitter = clk->GetRiseJitter() * c.period / 20000;
    c.change(*options);
    EXPECT_DOUBLE_EQ(clk->GetRiseJitter(), jitter);
    EXPECT_DOUBLE_EQ(clk->GetPeriod(), c.period);
    EXPECT_STREQ(clk->GetPeriodExpr()->GetExpr(), c.periodText);
    EXPECT_STREQ(clk->GetRiseJitterExpr()->GetExpr(), c.jitterText);
    EXPECT_STREQ(clk->GetDutyExpr()->GetExpr(), "50");

    const std::string text = Write();
    TDiagram& second = ReadText(text);
    TClock* back = second.rows.GetSignal("CLK")->ToClock();
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->GetPeriod(), c.period);
    EXPECT_DOUBLE_EQ(back->GetRiseJitter(), jitter);
    EXPECT_DOUBLE_EQ(back->GetDuty(), 50);
    EXPECT_EQ(Write(), text) << "a second save gives the same file";
  }
  // A file that gives its clock in picoseconds keeps meaning picoseconds.
  options->ResetSettings();
  std::string old = kvtest::ReadFile(ExampleFile());
  old.replace(old.find("\nCLOCK"), 0, "\nPROJECT\nDisplayTimeUnit\t1\n!\n");
  TClock* ps = ReadText(old).rows.GetSignal("CLK")->ToClock();
  ASSERT_NE(ps, nullptr);
  EXPECT_DOUBLE_EQ(ps->GetPeriod(), 20);
  RemoveDocumentOptionsHost();
  options->ResetSettings();
  ExpectNoBoxes();
}

// Every other time of the diagram reads back the same after a change of
// the display unit: the file writes them in the base unit, the formulas in
// the display unit the file names.  A derived clock, a clock whose formulas
// scale another clock's period, values written as a product and a quotient
// (the factors are no times and must keep their text), the sample's delay,
// the end marker, a text fixed to a time, the end of the diagram and the
// grids.
TEST_F(WriterTest, EveryTimeReadsBackTheSameAfterADisplayUnitChange) {
  InstallDocumentOptionsHost();
  std::string example = kvtest::ReadFile(ExampleFile());
  example.replace(example.find("\nPARM\ttco"), 0,
                  "\nCLOCK\tCLK2\nPERIODE\t40\nDUTY\t50\nOFFSETE\t0\nINITIAL\tLOW\nREFERENCECLOCK\tCLK\n"
                  "DIVISOR\t2\nPULSEWIDTH\t1\nPULSEOFFSET\t0\nPROPS!\n!\n"
                  "\nCLOCK\tCLK3\nPERIODE\tCLK.Period*0.6\nDUTY\t50\nOFFSETE\tCLK.Period/4+1.5\nINITIAL\tLOW\n"
                  "JRISEE\t0.25\nPROPS!\n!\n");
  example.replace(example.find("\nPARM\ttsu"), 0, "\nPARM\tt2\nMIN\t3*2\nMAX\t13/2\nCOMMENT\t\nPROPS!\n!\n");
  example += "\nTEXT\t\"at a time\"\nTextRTF\t\"\"\nYSLOT\t1.000000\nTIME\t123456.000000\nFONT\tDEFAULT\n!\n";
  example.replace(example.find("\n\nCLOCK\tCLK\n"), 0,
                  "\n\nPROJECT\nDiagramEndTime\t300000.000000\nTextGridX\t5.000000\nEdgeGridX\t7.000000\n!");

  struct Time {
    const char* what;
    std::function<double(TDiagram&)> get;
  };
  auto clock = [](TDiagram& d, const char* name) { return d.rows.GetSignal(name)->ToClock(); };
  auto attachable = [](TDiagram& d, int selType) -> TAttachable* {
    TAttachable* last = nullptr;
    for (DListElement<TAttachable*>* e = d.attachables.head.next; e != &d.attachables.tail; e = e->next)
      if (e->item->GetSelType() == selType) last = e->item;
    return last;
  };
  const Time times[] = {
      {"derived clock period", [&](TDiagram& d) { return clock(d, "CLK2")->GetPeriod(); }},
      {"derived clock first rise", [&](TDiagram& d) { return clock(d, "CLK2")->GetOffset(); }},
      {"period as a factor of another", [&](TDiagram& d) { return clock(d, "CLK3")->GetPeriodExpr()->GetValue(); }},
      {"offset from a clock", [&](TDiagram& d) { return clock(d, "CLK3")->GetOffsetExpr()->GetValue(); }},
      {"jitter", [&](TDiagram& d) { return clock(d, "CLK3")->GetRiseJitter(); }},
      {"value as a product", [](TDiagram& d) { return d.values.FindParmData("t2")->GetMinExprPtr()->GetValue(); }},
      {"value as a quotient", [](TDiagram& d) { return d.values.FindParmData("t2")->GetMaxExprPtr()->GetValue(); }},
      {"sample delay", [](TDiagram& d) { return d.values.FindParmData("chk")->GetMinResult(false, 0); }},
      {"end marker", [&](TDiagram& d) { return attachable(d, 5)->GetTime(); }},
      {"text at a time", [&](TDiagram& d) { return attachable(d, 3)->GetTime(); }},
      {"diagram end", [this](TDiagram&) { return options->DiagramEndTime; }},
      {"edge grid", [this](TDiagram&) { return options->EdgeGridX; }},
      {"text grid", [this](TDiagram&) { return options->TextGridX; }},
  };
  for (TUnit display : {TU_ps, TU_us, TU_fs}) {
    SCOPED_TRACE(TOptions::UnitText(display));
    options->ResetSettings();
    // Every formula parsed again with the whole diagram read.
    TDiagram& first = ReadText(example);
    ReparseAllFormulas();
    ASSERT_NE(clock(first, "CLK2"), nullptr);
    ASSERT_NE(clock(first, "CLK3"), nullptr);
    ASSERT_NE(attachable(first, 3), nullptr);
    std::vector<double> before;
    for (const Time& t : times) before.push_back(t.get(first));
    EXPECT_DOUBLE_EQ(before[0], 40000);
    EXPECT_DOUBLE_EQ(before[2], 12000);
    EXPECT_DOUBLE_EQ(before[3], 6500);
    EXPECT_DOUBLE_EQ(before[5], 6000);
    EXPECT_DOUBLE_EQ(before[6], 6500);

    options->SetDisplayTimeUnit(display);
    const std::string text = Write();
    TDiagram& second = ReadText(text);
    ReparseAllFormulas();
    for (std::size_t i = 0; i < std::size(times); ++i)
      EXPECT_DOUBLE_EQ(times[i].get(second), before[i]) << times[i].what;
    EXPECT_EQ(Write(), text) << "a second save gives the same file";
  }
  RemoveDocumentOptionsHost();
  options->ResetSettings();
  ExpectNoBoxes();
}

TEST_F(WriterTest, EmptyDiagramHasSettingsAndAnEmptyMacrosBlockOnly) {
  Fresh();
  const std::string text = Write();
  EXPECT_EQ(BlockLines(text), (std::vector<std::string>{"PROJECT", "STYLE", "DIAGRAMTESTBENCHSETTINGS", "MACROS"}));
  EXPECT_NE(text.find("\n\nMACROS\n!\n\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 10), "MACROS\n!\n\n");
}

// The style's default font: the style gives itself the program's default
// font whenever a handle is needed (measuring, reading "DEFAULT", the write
// itself), which must not turn "DEFAULT" into "USER" on the next save.  A
// font of the user's own stays "USER".
TEST_F(WriterTest, StyleDefaultFontLineIsStableOverSaves) {
  struct Case {
    const char* font;  // text form the style gets, null: none of its own
    const char* line;
  } cases[] = {
      {nullptr, "DefaultFont\tDEFAULT\n"},
      {"{-13,0,0,0,400,0,0,0,1,0,0,0,0,Times New Roman,16711680}",
       "DefaultFont\tUSER\t{-13,0,0,0,400,0,0,0,1,0,0,0,0,Times New Roman,16711680}\n"},
  };
  for (const Case& c : cases) {
    TDiagram& d = Fresh();
    d.style.InitializeStyleDefaults();
    if (c.font) {
      ASSERT_TRUE(d.style.SetFontFromString(c.font));
    }
    ASSERT_EQ(d.style.HasOwnFont(), c.font != nullptr);
    const std::string first = Write();
    EXPECT_NE(first.find(c.line), std::string::npos) << first;
    EXPECT_EQ(Write(), first) << "saved twice";
    ReadText(first);
    EXPECT_EQ(Write(), first) << "read back and saved";
    ExpectNoBoxes();
  }
  // A new document's style holds the program's default font: no font of
  // the user's.
  Fresh();
  EXPECT_NE(Write().find("DefaultFont\tDEFAULT\n"), std::string::npos);
}

TEST_F(WriterTest, ListBlocksRoundTrip) {
  TDiagram& d = Fresh();
  for (auto [n, v] : {std::pair{"%clk%", "10"}, {"%skew%", ""}}) {
    auto* m = new TProp;
    m->SetName(n);
    m->SetValue(v);
    d.macros.Add(m);
  }
  d.groups.addAtTail(new TCorrelationGroup("board", 25));
  d.groups.addAtTail(new TCorrelationGroup("chip", 0));
  d.parmFilters.Include = false;
  d.parmFilters.addAtTail(new TFilter("t co*", "OFF"));
  d.sigFilters.addAtTail(new TFilter("D*", "ON"));
  auto* radix = new TUserDefinedRadix("states");
  radix->AddNode("01", "IDLE");
  d.radixes.addAtTail(radix);
  d.views.addAtTail(new TImageView("overview"));
  const std::string text1 = Write();
  EXPECT_NE(text1.find("MACROS\n%clk%\t10\n%skew%\t\n!\n\nCORGROUP\tboard\nPercent\t25\n!\n\n"
                       "CORGROUP\tchip\nPercent\t0\n!\n\nPARMFILTERS\tEXCLUDE\nt co*\tOFF\n!\n\n"
                       "SIGNALFILTERS\tINCLUDE\nD*\tON\n!\n\n"),
            std::string::npos)
      << text1;

  TDiagram& r = ReadText(text1);
  EXPECT_EQ(Write(), text1);
  ExpectNoBoxes();
  ASSERT_EQ(r.macros.getItemsInContainer(), 2);
  EXPECT_STREQ(r.macros.Find("%clk%")->value, "10");
  EXPECT_STREQ(r.macros.Find("%skew%")->value, "");
  ASSERT_EQ(r.groups.getItemsInContainer(), 2);
  EXPECT_EQ(r.groups.head.next->item->Percentage, 25);
  EXPECT_FALSE(r.parmFilters.Include);
  ASSERT_EQ(r.parmFilters.getItemsInContainer(), 1);
  EXPECT_STREQ(r.parmFilters.head.next->item->Text, "t co*");
  EXPECT_STREQ(r.parmFilters.head.next->item->State, "OFF");
  EXPECT_TRUE(r.sigFilters.Include);
  ASSERT_EQ(r.radixes.getItemsInContainer(), 1);
  EXPECT_STREQ(r.radixes.head.next->item->Name, "states");
  ASSERT_EQ(r.views.getItemsInContainer(), 1);
  EXPECT_STREQ(r.views.head.next->item->name, "overview");
  EXPECT_NE(text1.find("RADIX\tstates\tDEFAULT\thex\nBINARY_VALUE\t01\tTRANSLATION\tIDLE\n!\nVIEW\toverview\n"),
            std::string::npos);
}

TEST_F(WriterTest, ShortProjectBlockReadsBack) {
  Fresh();
  std::ostringstream out;
  SaveDiagramToStream(out, false);
  const std::string text = out.str();
  EXPECT_NE(text.find("\n\nPROJECT\nScrollPos\t0.000000,0.000000,0.000000\nTimePerPixel\t1.000000\n!\n\nMACROS\n"),
            std::string::npos)
      << text;
  ReadText(text);
  ExpectNoBoxes();
}

TEST_F(WriterTest, ListBlockReadersOnOddInput) {
  const std::string head = NativeFileHeader() + "\n\n";
  // A refused macro name is passed over; a percentage that is no number is 0.
  TDiagram& d = ReadText(head + "MACROS\nA B\t1\n%ok%\t2\n!\n\nCORGROUP\tg\nPercent\tabc\n!\n");
  ExpectNoBoxes();
  ASSERT_EQ(d.macros.getItemsInContainer(), 1);
  EXPECT_STREQ(d.macros.head.next->item->name, "%ok%");
  ASSERT_EQ(d.groups.getItemsInContainer(), 1);
  EXPECT_EQ(d.groups.head.next->item->Percentage, 0);

  // A group name read again makes no twin; the later percentage holds.
  TDiagram& g = ReadText(head + "CORGROUP\tg\nPercent\t10\n!\n\nCORGROUP\tg\nPercent\t30\n!\n");
  ASSERT_EQ(g.groups.getItemsInContainer(), 1);
  EXPECT_EQ(g.groups.head.next->item->Percentage, 30);

  // The input ends inside MACROS: "EARLY END-OF-FILE" is reported.
  TDiagram& e = Fresh();
  std::istringstream in(head + "MACROS\n%a%\t1\n");
  TFileParseImp reader;
  ASSERT_TRUE(reader.OpenFromStream(in));
  EXPECT_FALSE(reader.Parse());
  reader.CloseWithoutDeleting();
  EXPECT_EQ(e.macros.getItemsInContainer(), 1);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_NE(boxes.Shown().back().text.find("EARLY END-OF-FILE"), std::string::npos);
}

TEST_F(WriterTest, SpacersAreNumberedWhileWrittenAndEmptyAfter) {
  TDiagram& d = Fresh();
  for (const char* n : {"", "A", "", "$$SPACER_x", ""}) d.rows.Add(new TSignal(n, ' '), true);
  const std::string text = Write();
  for (const char* n : {"SIGNAL\t$$SPACER_0\n", "SIGNAL\t$$SPACER_1\n", "SIGNAL\t$$SPACER_2\n", "SIGNAL\tA\n"})
    EXPECT_NE(text.find(n), std::string::npos) << n;
  auto names = [](TDiagram& diagram) {
    std::vector<std::string> out;
    for (DListElement<TSignalObj*>* e = diagram.rows.head.next; e != &diagram.rows.tail; e = e->next)
      out.emplace_back(static_cast<const char*>(e->item->name));
    return out;
  };
  // The user's row of that prefix keeps its name; read back, the spacers
  // are spacers again and the text is the same.
  const std::vector<std::string> expected{"", "A", "", "$$SPACER_x", ""};
  EXPECT_EQ(names(d), expected);
  TDiagram& back = ReadText(text);
  EXPECT_EQ(names(back), expected);
  EXPECT_EQ(Write(), text);
}

// A name with a carriage return inside its line (the writer cannot keep
// one) is read as the name the writer gives back, so a save of the file
// reads back to the same text.
TEST_F(WriterTest, ANameWithACarriageReturnReadsBackAsWritten) {
  TDiagram& d = ReadText(NativeFileHeader() + "\n\nSIGNAL\t\rin a\n!\n");
  ASSERT_EQ(d.rows.getItemsInContainer(), 1);
  EXPECT_STREQ(d.rows.head.next->item->name, "_in_a");
  const std::string text = Write();
  EXPECT_NE(text.find("SIGNAL\t_in_a\n"), std::string::npos) << text;
  ReadText(text);
  EXPECT_EQ(Write(), text);
}

TEST_F(WriterTest, SignalsOnlyFileHasNoParameters) {
  Fresh();
  {
    TFileParseImp reader;
    ASSERT_TRUE(reader.OpenAsNew(ExampleFile().c_str()));
    ASSERT_TRUE(reader.Parse());
    reader.Close();
  }
  ASSERT_GT(gActiveDiagram().parmDatas->getItemsInContainer(), 0);
  GetParmFilters()->addAtTail(new TFilter("t*", "ON"));
  const std::string text = Write(kFileFilterTim);
  EXPECT_EQ(BlockLines(text), (std::vector<std::string>{"PROJECT", "STYLE", "MACROS", "CORGROUP", "CORGROUP",
                                                        "CORGROUP", "CLOCK", "SIGNAL", "SIGNAL", "SIGNAL", "BUS"}));
  // The other types go to the writer their subsystem registered; types
  // without one write nothing.
  TOutputWriter previous = RegisterOutputWriter(kFileVhdl, [](std::ostream& os) { os << "-- vhdl\n"; });
  std::ostringstream vhdl, nothing, chrono;
  SaveDiagramToStream(vhdl, kFileVhdl, true);
  SaveDiagramToStream(nothing, kFileNothing, true);
  SaveDiagramToStream(chrono, kFileChrono, true);
  RegisterOutputWriter(kFileVhdl, std::move(previous));
  EXPECT_EQ(vhdl.str(), "-- vhdl\n");
  EXPECT_EQ(nothing.str(), "");
  EXPECT_EQ(chrono.str(), "");
}

// Every clock's three correlation groups go out, whether the clock was
// made here or read; a file's percentages and the clock's own (its dialog
// edits them) come back; a group of the diagram stays where it was.
TEST_F(WriterTest, EveryClockWritesItsCorrelationGroups) {
  TDiagram& made = Fresh();
  made.groups.addAtTail(new TCorrelationGroup("board", 25));
  auto* clock = new TClock(false);
  clock->SetName("CLK");
  clock->SetPeriodExprStr("100");
  made.rows.Add(clock, true);
  clock->GetBuffer().FallingGroup.Percentage = 60;
  const std::string first = Write();
  const auto at = first.find("CORGROUP\tboard\nPercent\t25\n!\n\n"
                             "CORGROUP\t$$CLK_BufferRising\nPercent\t100\n!\n\n"
                             "CORGROUP\t$$CLK_BufferFalling\nPercent\t60\n!\n\n"
                             "CORGROUP\t$$CLK_BufferRisingFalling\nPercent\t100\n!\n\n");
  EXPECT_NE(at, std::string::npos) << first;

  std::string edited = first;
  const std::string from = "$$CLK_BufferRisingFalling\nPercent\t100";
  edited.replace(edited.find(from), from.size(), "$$CLK_BufferRisingFalling\nPercent\t80");
  TDiagram& read = ReadText(edited);
  ASSERT_EQ(read.rows.getItemsInContainer(), 1);
  EXPECT_EQ(read.rows.GetSignal("CLK")->ToClock()->GetBuffer().RisingFallingGroup.Percentage, 80);
  EXPECT_EQ(Write(), edited);
  read.rows.GetSignal("CLK")->ToClock()->GetBuffer().RisingGroup.Percentage = 10;
  const std::string again = Write();
  EXPECT_NE(again.find("CORGROUP\t$$CLK_BufferRising\nPercent\t10\n"), std::string::npos) << again;
  EXPECT_EQ(BlockLines(again).size(), BlockLines(first).size());
}

TEST(WriterBackupName, CutsAtTheLastDotOfTheFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/x.tim", "/d/x.bk"},
      {"/d/a.b.tim", "/d/a.b.bk"},
      {"/d/plans.old/diagram", "/d/plans.old/diagram.bk"},
      {"diagram", "diagram.bk"},
      {"./x.tim", "./x.bk"},
  };
  for (auto [path, backup] : cases) EXPECT_EQ(BackupFileName(path), backup) << path;
}

TEST_F(WriterTest, SaveKeepsTheBackupAndReplacesAtomically) {
  kvtest::TTempDir dir;
  const std::string path = dir.File("x.tim");
  kvtest::WriteFile(dir.File("x.bk"), "old backup");
  TDiagram& d = Fresh();
  ASSERT_TRUE(Save(path.c_str(), kFileTiming));
  const std::string first = kvtest::ReadFile(path);
  EXPECT_EQ(first, Write());
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.bk")));  // no previous file: the old backup is gone

  d.macros.AddNoDup("%m%", "1");
  ASSERT_TRUE(Save(path.c_str(), kFileTiming));
  EXPECT_EQ(kvtest::ReadFile(dir.File("x.bk")), first);
  EXPECT_NE(kvtest::ReadFile(path).find("%m%\t1\n"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);  // no temporary left

  // Saved through a symbolic link: the linked file is replaced, the link stays.
  const std::string link = dir.File("link.tim");
  std::filesystem::create_symlink(path, link);
  d.macros.AddNoDup("%n%", "2");
  ASSERT_TRUE(Save(link.c_str(), kFileTiming));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_NE(kvtest::ReadFile(path).find("%n%\t2\n"), std::string::npos);
  EXPECT_NE(kvtest::ReadFile(dir.File("x.bk")).find("%m%\t1\n"), std::string::npos);
  ExpectNoBoxes();
}

// A row long enough that its text fills the writer's blocks many times over
// (about 35 bytes an event).
void AddLongRow(TDiagram& d, int events) {
  auto* row = new TSignal("LONG", '0');
  for (int i = 0; i < events; ++i) AddFutureEvent(*row, i % 2 ? '0' : '1', 1000.0 * (i + 1) + (i % 3) * 0.25);
  d.rows.Add(row, true);
}

TEST_F(WriterTest, ASaveOfManyBlocksIsTheStreamText) {
  kvtest::TTempDir dir;
  TDiagram& d = Fresh();
  AddLongRow(d, 12000);
  const std::string path = dir.File("x.tim");
  ASSERT_TRUE(Save(path.c_str(), kFileTiming));
  const std::string text = Write();
  ASSERT_GT(text.size(), 300000u);
  EXPECT_EQ(kvtest::ReadFile(path), text);
  ExpectNoBoxes();
}

TEST_F(WriterTest, FailedSaveReportsAndLeavesTheOldFile) {
  kvtest::TTempDir dir;
  TDiagram& d = Fresh();
  // A directory that does not exist: nothing can be opened.
  const std::string missing = dir.File("missing/x.tim");
  EXPECT_FALSE(Save(missing.c_str(), kFileTiming));
  // One box: the file, the cause in words and what was kept.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Error: File not saved");
  EXPECT_EQ(boxes.Shown()[0].text, "Could not save " + missing + ":\nthe folder " + dir.File("missing") +
                                       " does not exist (" + std::strerror(ENOENT) + ").\n\nNo file was written; the "
                                       "diagram keeps its changes. Use Save As to save it elsewhere.");

  // The file system refuses the write half way (a file-size limit works
  // for every user, unlike a read-only directory): in the first block of
  // the text, and after some blocks have reached the file.
  const std::string path = dir.File("x.tim");
  for (rlim_t limit : {rlim_t{64}, rlim_t{300000}}) {
    SCOPED_TRACE(limit);
    if (limit > 64) AddLongRow(d, 12000);
    boxes.Clear();
    kvtest::WriteFile(path, "previous");
    kvtest::WriteFile(dir.File("x.bk"), "older");
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = Save(path.c_str(), kFileTiming);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(kvtest::ReadFile(path), "previous");
    EXPECT_EQ(kvtest::ReadFile(dir.File("x.bk")), "older");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Could not write " + std::filesystem::canonical(path).string() +
                                         ":\nthe file would be larger than this system allows (" +
                                         std::strerror(EFBIG) +
                                         ").\n\nThe file on disk is kept as it was; the diagram keeps its changes. "
                                         "Use Save As to save it elsewhere.");
  }
}

}  // namespace
