// The diagram markup through the document layer: a diagram saved as
// ".tdml" opens again as the same diagram (compared through the native
// writer), xmllint accepts what we write, and a broken file leaves the open
// diagram as it was with a message naming the file, line and column.
#include <expat.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/active.h"
#include "core/prop.h"
#include "document/diagramio.h"
#include "document/listblocks.h"
#include "document/docfileparsehost.h"
#include "document/diagrammanager.h"
#include "document/session.h"
#include "document/tdml.h"
#include "document/writer.h"
#include "model/expr/macrolist.h"
#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/liblist.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/parameters/smartevent.h"
#include "model/parameters/textobject.h"
#include "model/parameters/timemarker.h"
#include "graphics/rtf.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "model/events/eventiterator.h"
#include "options/style.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

namespace {

// Runs a program from its argument vector with standard error into a file;
// its exit status, or -1 when it could not run.
int RunTool(std::vector<std::string> args, const std::string& errFile) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The lines where two native texts differ, for a readable failure.
std::string LineDiff(const std::string& a, const std::string& b) {
  std::istringstream sa(a), sb(b);
  std::string la, lb, out;
  for (int line = 1;; ++line) {
    const bool ha = static_cast<bool>(std::getline(sa, la));
    const bool hb = static_cast<bool>(std::getline(sb, lb));
    if (!ha && !hb) break;
    if (!ha || !hb || la != lb)
      out += std::to_string(line) + ": " + (ha ? la : "<end>") + "  |  " + (hb ? lb : "<end>") + "\n";
  }
  return out;
}

class TdmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
    session = std::make_unique<TDocumentSession>(*options);
  }
  void TearDown() override {
    session.reset();
    options.reset();
    gActiveDiagram() = saved;
  }
  static std::string Native() {
    std::ostringstream out;
    SaveDiagramToStream(out, kFileTiming, true);
    return out.str();
  }
  static std::string Markup() {
    std::ostringstream out;
    EXPECT_TRUE(IF_To_TDML(out));
    return out.str();
  }
  // Reads markup text into the emptied diagram, as Open does.
  static bool ReadMarkup(const std::string& text, std::string& error) {
    ClearActiveDiagram(true);
    return TDML_TextToIF(text, "t.tdml", error);
  }
  static TSignal* Signal(const char* name, std::initializer_list<std::pair<char, double>> edges) {
    auto* row = new TSignal(name, '0');
    for (const auto& [state, t] : edges) AddFutureEvent(*row, state, t);
    GetScrSignals()->Add(row, true);
    return row;
  }

  // Every kind of row the markup carries, names and texts with markup
  // characters and non-ASCII letters among them.
  static void BuildDiagram() {
    TSignal* a = Signal("A<&>\"'", {{'1', 10}, {'0', 20}, {'Z', 35.5}});
    a->SetDirection("input");
    a->Props.AddNoDup("Note", "x;y%z|w \xC3\xA9t\xC3\xA9");
    a->Props.AddNoDup("Listing", "line one\n  line two\nline three\n");
    a->GridOptions.Enabled = true;
    a->GridOptions.PenStyle = 2;
    a->GridOptions.Color = 0x00FF8000;
    a->GridOptions.EventsPerLine = 2;
    a->GridOptions.FirstSignal = 1;
    a->GridOptions.LastSignal = 2;
    a->GridOptions.FirstEvent = 1;
    a->GridOptions.LastEvent = 2;
    TSignal* b = Signal("B", {{'1', 5}, {'0', 15}});
    b->SetDirection("inout");
    b->Hidden = true;
    TSignal* d0 = Signal("D0", {{'1', 40}, {'0', 80}});
    TSignal* d1 = Signal("D1", {{'0', 40}, {'1', 60}});
    d0->SetDirection("output");
    d1->SetDirection("output");
    auto* v = new TSignal("VEC", 'V');
    AddFutureExStateEvent(*v, 'V', "3F", 25);
    AddFutureExStateEvent(*v, 'V', "A0", 50);
    GetScrSignals()->Add(v, true);

    TSigObjList members(false);
    members.Add(d0, true);
    members.Add(d1, true);
    auto* bus = new TBus(members, false);
    members.flush(0);
    bus->SetName("DATA");
    bus->Props.AddNoDup("MSB", "1");
    bus->Props.AddNoDup("LSB", "0");
    GetScrSignals()->Add(bus, true);

    auto* clock = new TClock(false);
    clock->SetName("CLK");
    clock->SetPeriodExprStr("40");
    clock->SetDutyExprStr("25");
    clock->SetOffsetExprStr("5");
    clock->SetRiseJitterExprStr("1.5");
    clock->SetMinUncertRiseExprStr("0.5");
    clock->SetInvert(true);
    clock->ReparseExprs();
    GetScrSignals()->Add(clock, true);
    // A computed edge has no identifier to give: its number stands.
    clock->GridOptions.Enabled = true;
    clock->GridOptions.FirstEvent = 3;
    GetLibs()->MakeListFromString("lib1.fp;lib two.fp;");

    GetMacros()->AddNoDup("tpd", "3;4");
    GetMacros()->AddNoDup("W\xC3\xBC", "a|b");
    GetProjPropList()->AddNoDup("Project", "chip <rev> 2");

    GetOptions()->SetBaseTimeUnit(TU_ns);
    GetOptions()->SetDisplayTimeUnit(TU_us);
    GetOptions()->DefDelayRule = 2;
    GetOptions()->ShowHolds = false;
    GetDiagramStyle()->SlantAngle = 70;
  }

  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
};

TEST_F(TdmlTest, SaveAndOpenGiveTheSameDiagram) {
  BuildDiagram();
  const std::string before = Native();
  kvtest::TTempDir dir;
  const std::string path = dir.File("rows.tdml");
  ASSERT_TRUE(SaveDiagramFile(path.c_str()));
  const std::string markup = kvtest::ReadFile(path);
  EXPECT_EQ(markup.rfind(kTdmlDocType, 0), 0u);
  EXPECT_NE(markup.back(), '\n');

  ClearActiveDiagram(true);
  ASSERT_TRUE(OpenDiagramFile(path.c_str())) << (boxes.Shown().empty() ? "" : boxes.Shown()[0].text);
  EXPECT_EQ(LineDiff(before, Native()), "");
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  EXPECT_EQ(GetOptions()->GetBaseTimeUnit(), TU_ns);
  EXPECT_EQ(GetOptions()->GetDisplayTimeUnit(), TU_us);

  // Writing the diagram changed nothing in it: the clock keeps its minimum
  // uncertainty as a formula, not as row properties.
  TClock* clock = GetScrSignals()->GetSignal("CLK")->ToClock();
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->Props.Find("MinLH"), nullptr);
  EXPECT_STREQ(clock->GetRiseJitterExpr()->GetExpr(), "1.5");
  // The markup holds the whole jitter, twice what the diagram keeps.
  const auto jitter = markup.find("<jitter.rising>");
  ASSERT_NE(jitter, std::string::npos);
  EXPECT_NE(markup.find(">3</expression>", jitter), std::string::npos);
  EXPECT_NE(markup.find("first.edge=\"ID"), std::string::npos);
  EXPECT_NE(markup.find("first.edge=\"3\""), std::string::npos);
  EXPECT_NE(markup.find(">lib two.fp</title>"), std::string::npos);

  // A second save of the read diagram is the same text.
  const std::string again = dir.File("again.tdm");
  ASSERT_TRUE(SaveDiagramFile(again.c_str()));
  EXPECT_EQ(kvtest::ReadFile(again), markup);
}

// A waveform's edge elements: each gives the times of its edge and the
// state and value up to the next one, a value escaped (one of blanks alone
// as references, which readers do not take for layout), the times as they
// are.
TEST_F(TdmlTest, EdgeElementsCarryTheirValuesEscaped) {
  auto* v = new TSignal("V", 'V');
  // A value holds from its edge to the next, whose event keeps it.
  AddFutureExStateEvent(*v, 'V', "a<&>\"b", 25);
  AddFutureExStateEvent(*v, 'V', "  ", 50.25);
  AddFutureExStateEvent(*v, 'V', "-7", 1e6);
  GetScrSignals()->Add(v, true);
  const std::string markup = Markup();
  const auto from = markup.find("<waveform");
  const auto to = markup.find("</waveform>", from);
  ASSERT_NE(to, std::string::npos);
  const std::string waveform = markup.substr(from, to - from);
  for (const char* e : {"\n      <e id=\"ID4V\" driven=\"1\" s=\"V\" te=\"0\" tl=\"0\"></e>",
                        "\n      <e driven=\"1\" s=\"V\" te=\"25.000000\" tl=\"25.000000\" vs=\"a&lt;&amp;&gt;&quot;b\"></e>",
                        "\n      <e driven=\"1\" s=\"V\" te=\"50.250000\" tl=\"50.250000\" vs=\"&#32;&#32;\"></e>",
                        "\n      <e te=\"1000000.000000\" tl=\"1000000.000000\"></e>\n    "})
    EXPECT_NE(waveform.find(e), std::string::npos) << e << "\nin\n" << waveform;

  std::string error;
  ASSERT_TRUE(ReadMarkup(markup, error)) << error;
  EXPECT_EQ(Markup(), markup);
  TSignal* read = GetScrSignals()->GetSignal("V")->ToSignal();
  ASSERT_NE(read, nullptr);
  std::vector<std::string> values;
  for (TEventIterator c = read->GetNearestEvent(0.0); c.NotAtTail(); c.GoNext()) values.emplace_back(c.GetExStateRaw());
  // The program keeps a value on the event that ends it.
  EXPECT_EQ(values, (std::vector<std::string>{"", "a<&>\"b", "  "}));
}

// The markup and the native file of one diagram keep backups of their own.
TEST_F(TdmlTest, MarkupSavesKeepTheNativeBackup) {
  kvtest::TTempDir dir;
  Signal("A", {{'1', 10}});
  const std::string tim = dir.File("x.tim"), tdml = dir.File("x.tdml");
  ASSERT_TRUE(SaveDiagramFile(tim.c_str()));
  const std::string first = kvtest::ReadFile(tim);
  Signal("B", {{'1', 20}});
  ASSERT_TRUE(SaveDiagramFile(tim.c_str()));
  ASSERT_TRUE(SaveDiagramFile(tdml.c_str()));
  const std::string markup = kvtest::ReadFile(tdml);
  Signal("C", {{'1', 30}});
  ASSERT_TRUE(SaveDiagramFile(tdml.c_str()));
  EXPECT_EQ(kvtest::ReadFile(dir.File("x.bk")), first);
  EXPECT_EQ(kvtest::ReadFile(dir.File("x.tdml.bk")), markup);
  EXPECT_EQ(BackupFileName("/d/x.TDM"), "/d/x.TDM.bk");
}

TEST_F(TdmlTest, XmllintAcceptsTheMarkup) {
  KV_REQUIRE_TOOL("xmllint");
  BuildDiagram();
  kvtest::TTempDir dir;
  const std::string path = dir.File("rows.tdml");
  kvtest::WriteFile(path, Markup());
  const std::string err = dir.File("err.txt");
  EXPECT_EQ(RunTool({"xmllint", "--noout", path}, err), 0);
  EXPECT_EQ(kvtest::ReadFile(err), "");
}

TEST_F(TdmlTest, LayoutKeepsTextOnTheLineOfItsElement) {
  const std::string text = Markup();
  EXPECT_EQ(text.rfind(std::string(kTdmlDocType) + "\n<timing.diagram default.time.units=", 0), 0u) << text;
  EXPECT_NE(text.find("\n    <tool.info id=\"X1\">\n      <tool.name id=\"X2\">kelvane</tool.name>"), std::string::npos)
      << text;
  EXPECT_EQ(text.substr(text.size() - 17), "</timing.diagram>");
}

TEST_F(TdmlTest, RootAttributesSetUnitsScaleAndStyle) {
  const std::string head = std::string(kTdmlDocType) + "\n<timing.diagram ";
  const std::string body =
      "><sources><conn.source><connection id=\"C\"><conn.name>S</conn.name></connection></conn.source></sources>"
      "<signal id=\"R\"><conn.ptr conn.id=\"C\">S</conn.ptr><waveform><e s=\"0\" te=\"0\"></e>"
      "<e s=\"1\" te=\"5\"></e><e te=\"9\"></e></waveform></signal></timing.diagram>";
  ClearActiveDiagram(true);
  const TUnit kDefaultUnit = GetOptions()->GetBaseTimeUnit();
  const struct {
    const char* atts;
    TUnit unit;
    double firstEdge;  // in base units, after scaling
    int slope;
    int rule;
  } cases[] = {
      {"default.time.units=\"1e-9 s\"", TU_ns, 5, 75, 0},
      {"default.time.units=\"2e-9 s\" user.time.units=\"1e-9 s\"", TU_ns, 10, 75, 0},
      {"default.time.units=\"1e-18 s\"", TU_fs, 0.005, 75, 0},
      {"default.time.units=\"1e9 s\"", TU_Ms, 5000, 75, 0},
      {"default.time.units=\"1e-9 s\" rising.slope.degrees=\"45\" delay.rule=\"FIRST\"", TU_ns, 5, 60, 1},
      {"default.time.units=\"1e-9 s\" falling.slope.degrees=\"120\" delay.rule=\"sideways\"", TU_ns, 5, 90, 0},
      // No unit: the diagram's own, and the times as they stand.
      {"", kDefaultUnit, 5, 75, 0},
  };
  for (const auto& c : cases) {
    std::string error;
    GetDiagramStyle()->SlantAngle = 75;
    ASSERT_TRUE(ReadMarkup(head + c.atts + body, error)) << c.atts << ": " << error;
    EXPECT_EQ(GetOptions()->GetBaseTimeUnit(), c.unit) << c.atts;
    TSignal* s = GetScrSignals()->GetSignal("S")->ToSignal();
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->GetFirstEvent().GetMinTime(), c.firstEdge, 1e-9) << c.atts;
    EXPECT_EQ(GetDiagramStyle()->SlantAngle, c.slope) << c.atts;
    if (c.rule) {
      EXPECT_EQ(GetOptions()->DefDelayRule, c.rule) << c.atts;
    }
  }
  // The edges of what a diagram may hold: a text grid past an int is no
  // grid, and the one set stays; the lowest label offset is taken.
  std::string error;
  GetOptions()->TextGridY = 4;
  ASSERT_TRUE(ReadMarkup(head + "text.grid.y=\"1e20\" label.offset=\"-32768\"" + body, error)) << error;
  EXPECT_EQ(GetOptions()->TextGridY, 4);
  EXPECT_EQ(GetDiagramStyle()->LabelOffset, -32768);
  char hex[8];
  EXPECT_STREQ(ColorrefToHexString(hex, 255), "FF0000");
  EXPECT_EQ(HexStringToColorref("0000FF"), 16711680u);
  EXPECT_EQ(HexStringToColorref("1FF0000"), 255u);
}

// What the markup asks of the windows: the top row and the time range of
// its view.  The style's default font travels in the font list.
TEST_F(TdmlTest, TheViewAndTheStyleFontComeBack) {
  struct TRecordingHost : TDocumentFileParseHost {
    std::vector<double> scroll, zoom;
    void ApplyScrollPos(double a, double b, double c) override { scroll = {a, b, c}; }
    void ApplyZoomRange(double from, double to) override { zoom = {from, to}; }
  } host;
  struct TRestore {
    IFileParseHost* previous;
    ~TRestore() { SetFileParseHost(previous); }
  } restore{SetFileParseHost(&host)};
  const std::string text = std::string(kTdmlDocType) +
                           "\n<timing.diagram default.time.units=\"1e-9 s\" font.ptr=\"F2\">"
                           "<sources><conn.source><connection id=\"C\"><conn.name>A</conn.name></connection>"
                           "<connection id=\"D\"><conn.name>B</conn.name></connection></conn.source></sources>"
                           "<signal id=\"R1\"><conn.ptr conn.id=\"C\">A</conn.ptr><waveform><e s=\"0\" te=\"0\"></e>"
                           "</waveform></signal><signal id=\"R2\"><conn.ptr conn.id=\"D\">B</conn.ptr><waveform>"
                           "<e s=\"1\" te=\"0\"></e></waveform></signal>"
                           "<view.group><view first.signal=\"R2\" last.signal=\"R1\" begin.time=\"120\" end.time=\"480\"/>"
                           "</view.group><font.list><font id=\"F1\" face.name=\"Arial\" point.size=\"8\" color=\"000000\"/>"
                           "<font id=\"F2\" face.name=\"Courier New\" point.size=\"14\" color=\"FF0000\"/></font.list>"
                           "</timing.diagram>";
  std::string error;
  ASSERT_TRUE(ReadMarkup(text, error)) << error;
  EXPECT_EQ(host.scroll, (std::vector<double>{0, 0, 1})) << "the second row on top";
  EXPECT_EQ(host.zoom, (std::vector<double>{120, 480})) << "whole base units, unscaled";
  EXPECT_STREQ(GetDiagramStyle()->GetLogFont().lfFaceName, "Courier New");
  EXPECT_EQ(GetDiagramStyle()->GetColor(), 255u);

  // Written again, the root names the style's font in the font list.
  const std::string again = Markup();
  const size_t root = again.find("<timing.diagram ");
  const size_t ptr = again.find("font.ptr=\"", root);
  ASSERT_LT(ptr, again.find('>', root)) << again.substr(root, 400);
  const std::string id = again.substr(ptr + 10, again.find('"', ptr + 10) - ptr - 10);
  const size_t font = again.find("<font id=\"" + id + "\"");
  ASSERT_NE(font, std::string::npos);
  EXPECT_NE(again.substr(font, again.find('>', font) - font).find("Courier New"), std::string::npos);

  // A font the file does not hold is an error, and so is a view's unknown row.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"font.ptr=\"F2\"", "font.ptr=\"F9\""},
                                 {"first.signal=\"R2\"", "first.signal=\"R7\""}}) {
    std::string broken = text;
    broken.replace(broken.find(from), from.size(), to);
    EXPECT_FALSE(ReadMarkup(broken, error)) << to;
    EXPECT_NE(error.find(to.substr(to.find('"') + 1, 2)), std::string::npos) << error;
  }
}

// Broken files: the message names the file, the line and the column, and
// the diagram open before is there again, unchanged and as modified as it
// was.
TEST_F(TdmlTest, BrokenFilesLeaveTheOpenDiagram) {
  BuildDiagram();
  TimingDocSetDirtyFlag(true);
  const std::string before = Native();
  const std::string head = std::string(kTdmlDocType) + "\n<timing.diagram default.time.units=\"1e-9 s\">\n";
  const std::string src =
      "<sources><conn.source><connection id=\"C\"><conn.name>S</conn.name></connection></conn.source></sources>\n";
  const struct {
    const char* what;
    std::string text;
    const char* where;
    const char* message;
  } cases[] = {
      {"malformed", head + "<sources></signal>", ":3:", "mismatched tag"},
      {"truncated", head + src + "<signal id=\"R\"><conn.ptr conn.id=\"C\">S</conn.ptr>", ":4:", "no element found"},
      {"unknown element", head + src + "<bogus/>\n</timing.diagram>", ":4:1", "unknown element <bogus>"},
      {"unknown connection", head + src + "<signal><conn.ptr conn.id=\"NOPE\">S</conn.ptr></signal></timing.diagram>",
       ":4:", "unknown connection \"NOPE\""},
      {"unknown bus member",
       head + src +
           "<signal><tdml.conn.group.ptr tdml.conn.group.ids=\"G\">BUS</tdml.conn.group.ptr></signal>\n"
           "<tdml.conn.group id=\"G\"><conn.ids connections=\"ID7\"/></tdml.conn.group></timing.diagram>",
       ":5:", "\"ID7\""},
      {"other root", std::string("<html></html>"), ":1:1", "File doesn't appear to be a valid TDML file"},
      {"edges out of order",
       head + src + "<signal><conn.ptr conn.id=\"C\">S</conn.ptr><waveform><e s=\"0\"/><e s=\"1\" te=\"20\"/>\n"
                    "<e te=\"10\"/></waveform></signal></timing.diagram>",
       ":5:", "out of order"},
      // The latest time stands for "never": an edge there would end the
      // diagram out of reach, and a clock list its edges out to it.
      {"edge past the latest time",
       head + src + "<signal><conn.ptr conn.id=\"C\">S</conn.ptr><waveform><e s=\"0\"/>\n"
                    "<e s=\"1\" te=\"10\" tl=\"281474976710656\"/></waveform></signal></timing.diagram>",
       ":5:", "edge time 2.814749767e+14 in the waveform of \"S\" is not before 2.814749767e+14, the latest time"},
      {"clock edge past the latest time",
       head + src + "<signal clock=\"1\"><conn.ptr conn.id=\"C\">S</conn.ptr><clock.info><period><tdml.expression>"
                    "<expression>20</expression></tdml.expression></period></clock.info><waveform id=\"W\">\n"
                    "<e s=\"1\" te=\"45\" tl=\"10692750630508845\" id=\"E7\"/></waveform></signal></timing.diagram>",
       ":5:", "edge time 1.069275063e+16 in the waveform of \"S\" is not before"},
      {"label offset past a short",
       std::string(kTdmlDocType) + "\n<timing.diagram default.time.units=\"1e-9 s\" label.offset=\"2147483647\">\n" +
           src + "</timing.diagram>",
       ":2:", "label.offset \"2147483647\" is not a label offset of -32768 to 32767 pixels"},
      {"edges on a spacer",
       head + src + "<signal><conn.ptr></conn.ptr><waveform><e s=\"0\"/>\n<e s=\"1\" te=\"20\"/></waveform></signal>"
                    "</timing.diagram>",
       ":5:", "an edge in the waveform of a signal without a name"},
  };
  kvtest::TTempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.File("bad.tdml");
    kvtest::WriteFile(path, c.text);
    boxes.Clear();
    EXPECT_FALSE(OpenDiagramFile(path.c_str())) << c.what;
    // The diagram read back names library files that do not exist here.
    std::vector<std::string> shown;
    for (const auto& m : boxes.Shown())
      if (m.caption != "Library Open Error") shown.push_back(m.text);
    ASSERT_EQ(shown.size(), 1u) << c.what;
    const std::string& msg = shown[0];
    EXPECT_EQ(msg.rfind(path + c.where, 0), 0u) << c.what << ": " << msg;
    EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
    EXPECT_EQ(Native(), before) << c.what;
    EXPECT_TRUE(TimingDocIsDirty()) << c.what;
  }
  boxes.Clear();
  EXPECT_FALSE(OpenDiagramFile(dir.File("missing.tdml").c_str()));
  ASSERT_GE(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("missing.tdml"), std::string::npos);
  for (std::size_t i = 1; i < boxes.Shown().size(); ++i) EXPECT_EQ(boxes.Shown()[i].caption, "Library Open Error");
  EXPECT_EQ(Native(), before);
}

// A markup read makes no undo step of its own: a snapshot taken halfway
// through a read (the root's time unit sets the unit as the user does) is
// no diagram the user had; the caller makes the step around the read, if
// any.
TEST_F(TdmlTest, AReadMakesNoUndoStep) {
  BuildDiagram();
  TimingDocResetUndoHandler();
  TTimingDiagramManager* manager = GetTimingDiagramManager();
  ASSERT_NE(manager, nullptr);
  ASSERT_FALSE(manager->CanUndo());
  const std::string head = std::string(kTdmlDocType) + "\n<timing.diagram default.time.units=\"1e-6 s\">\n";
  for (const std::string& body : {std::string("<signal><conn.ptr conn.id=\"NOPE\">S</conn.ptr></signal>"),
                                  std::string("<sources></sources>")}) {
    std::string error;
    const bool whole = ReadMarkup(head + body + "</timing.diagram>", error);
    EXPECT_EQ(whole, error.empty()) << error;
    EXPECT_FALSE(manager->CanUndo()) << body;
  }
  EXPECT_EQ(GetOptions()->GetBaseTimeUnit(), TU_us);
}

// Files of other writers: sections in another order, the entities of older
// files, the vector value as "e.label", blanks in connection names.
TEST_F(TdmlTest, ReadsWhatOtherWritersWrite) {
  const std::string text = std::string(kTdmlDocType) +
                           "\n<timing.diagram default.time.units=\"1e-9 s\">"
                           "<signal id=\"R\"><conn.ptr conn.id=\"C\">x</conn.ptr><waveform>"
                           "<e s=\"V\" te=\"0\"><e.label>FF</e.label></e><e tl=\"7\"></e></waveform></signal>"
                           "<sources><conn.source><connection conn.type=\"IO\" id=\"C\">"
                           "<conn.mnemonic>my bus&semi;a&percnt;&verbar;</conn.mnemonic></connection></conn.source>"
                           "</sources>"
                           "<alias.list><alias.item><alias.name>k</alias.name><alias.value>1&semi;2</alias.value>"
                           "</alias.item></alias.list></timing.diagram>";
  std::string error;
  ASSERT_TRUE(ReadMarkup(text, error)) << error;
  TSignal* s = GetScrSignals()->GetSignal("my_bus;a%|")->ToSignal();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->GetDirection(), "inout");
  TEventIterator e = s->GetFirstEvent();
  ASSERT_TRUE(e.NotAtTail());
  EXPECT_EQ(e.GetMinTime(), 7.0);
  EXPECT_EQ(e.GetMaxTime(), 7.0);
  EXPECT_EQ(e.GetState(), 'V');
  EXPECT_STREQ(e.GetExStateRaw(), "FF");
  ASSERT_NE(GetMacros()->Find("k"), nullptr);
  EXPECT_STREQ(GetMacros()->Find("k")->value, "1;2");
}

// An edge time is the number its text begins with: blanks before it, a
// unit or anything else after it, and a text that begins with no number
// reads as 0 (so does a number too large to hold).
TEST_F(TdmlTest, EdgeTimesAreTheNumberTheirTextBeginsWith) {
  const struct {
    const char* text;
    double time;
  } cases[] = {
      {"7", 7.0},     {"  12.5ns", 12.5}, {"+3", 3.0},   {"+0.5e1", 5.0}, {"1.5.2", 1.5},
      {"2e1x", 20.0}, {"4e", 4.0},        {"6E+", 6.0},  {".5", 0.5},      {"8.", 8.0},
      {"abc", 0.0},   {"+-5", 0.0},       {".", 0.0},    {".e5", 0.0},     {"1e400", 0.0},
      {"0x10", 0.0},  {"9 s", 9.0},       {"inf", 0.0},
  };
  for (const auto& c : cases) {
    const std::string text = std::string(kTdmlDocType) +
                             "\n<timing.diagram default.time.units=\"1e-9 s\">"
                             "<signal id=\"R\"><conn.ptr>x</conn.ptr><waveform>"
                             "<e s=\"1\" te=\"0\"></e><e tl=\"" +
                             c.text + "\"></e></waveform></signal></timing.diagram>";
    std::string error;
    ASSERT_TRUE(ReadMarkup(text, error)) << c.text << ": " << error;
    TSignal* s = GetScrSignals()->GetSignal("x")->ToSignal();
    ASSERT_NE(s, nullptr) << c.text;
    TEventIterator e = s->GetFirstEvent();
    ASSERT_TRUE(e.NotAtTail()) << c.text;
    EXPECT_EQ(e.GetMinTime(), c.time) << c.text;
    EXPECT_EQ(e.GetMaxTime(), c.time) << c.text;
  }
}

// Several edges at the diagram's start all come back, the first of them
// named by a sample delay: writing began at the last of them, which dropped
// the others and left the delay naming an edge the file did not hold.
TEST_F(TdmlTest, EdgesSharingTheStartTimeAllComeBack) {
  const std::string text =
      "<timing.diagram>"
      "<sources><conn.source><connection id=\"C1\"><conn.name>A</conn.name></connection></conn.source></sources>"
      "<signal id=\"R1\"><conn.ptr conn.id=\"C1\">A</conn.ptr><waveform>"
      "<e s=\"0\"></e><e id=\"E1\" s=\"1\"></e><e s=\"0\"></e><e></e></waveform></signal>"
      "<edge.relationships>"
      "<relationship type=\"sample\" id=\"S1\" tdml.cc.ptr=\"V1\"><one.edge target.signal.ptr=\"R1\"></one.edge>"
      "<sample.test><then.type>Trigger Sample</then.type></sample.test></relationship>"
      "<relationship type=\"sample.delay\" tdml.cc.ptr=\"V2\" owner=\"S1\" branch=\"then\">"
      "<one.edge target.signal.ptr=\"R1\" e.ptr=\"E1\"></one.edge></relationship>"
      "</edge.relationships>"
      "<cc.list><tdml.cc id=\"V1\"></tdml.cc><tdml.cc id=\"V2\"></tdml.cc></cc.list></timing.diagram>";
  const auto edges = [] {
    TSignal* s = GetScrSignals()->GetSignal("A")->ToSignal();
    return s ? s->Events.getItemsInContainer() : -1;
  };
  std::string error;
  ASSERT_TRUE(ReadMarkup(text, error)) << error;
  const int read = edges();
  EXPECT_GE(read, 2);
  const std::string native = Native();
  const std::string markup = Markup();
  ASSERT_TRUE(ReadMarkup(markup, error)) << error << "\n" << markup;
  EXPECT_EQ(edges(), read);
  EXPECT_EQ(Native(), native) << LineDiff(native, Native());
  EXPECT_EQ(Markup(), markup);
}

// The name a markup file gives the own table stays with its diagram
// through an undo's reload (the native text has no name) and goes with it
// when the next diagram is made, where it was inherited.
TEST_F(TdmlTest, TheOwnTablesNameGoesWithItsDiagram) {
  const std::string text = std::string(kTdmlDocType) +
                           "\n<timing.diagram><cc.list><title>own.fp</title><tdml.cc id=\"V1\"><parm><parm.symbol>"
                           "a</parm.symbol></parm></tdml.cc></cc.list></timing.diagram>";
  const auto entry = [] { return std::string(static_cast<const char*>(GetParmDatas()->FileName.Entry)); };
  std::string error;
  ASSERT_TRUE(ReadMarkup(text, error)) << error;
  EXPECT_EQ(entry(), "own.fp");
  ASSERT_TRUE(RestoreDiagramFromText(Native()));
  EXPECT_EQ(entry(), "own.fp");
  kvtest::TTempDir dir;
  const std::string bad = dir.File("bad.tdml");
  kvtest::WriteFile(bad, "<timing.diagram><signal>");
  boxes.Clear();
  EXPECT_FALSE(OpenDiagramFile(bad.c_str()));
  EXPECT_EQ(entry(), "own.fp") << "a failed open puts the diagram back whole";
  ClearActiveDiagram(true);
  EXPECT_EQ(entry(), kOwnParmTableEntry);
}

// Parameters of every kind the markup carries, on two rows.
class TdmlParmTest : public TdmlTest {
 protected:
  static TSmartEvent Edge(TSignalObj* row, long long n) {
    TSmartEvent e;
    e.SignalI = TSigObjIterator(GetScrSignals());
    e.SignalI.findF(row);
    e.EventI = row->GetEventI(n);
    return e;
  }
  static void Add(TParm* p, const char* name, const char* min, const char* max) {
    GetParms()->Add(p);
    p->AddToEventParmLists();
    if (name) p->GetParmData()->TryName(name);
    if (min) p->SetMinExprStr(min);
    if (max) p->SetMaxExprStr(max);
    p->ProcessParmWithoutRepaint();
  }
  // The native text without the lines of the diagram's session
  // identifiers, which a fresh read numbers on.
  static std::string NativeContent() {
    std::istringstream in(Native());
    std::string line, out;
    while (std::getline(in, line))
      if (line.rfind("ID\t", 0) != 0) out += line + "\n";
    return out;
  }
  static void BuildParms() {
    GetOptions()->SetBaseTimeUnit(TU_ns);
    GetOptions()->SetDisplayTimeUnit(TU_ns);
    TSignal* a = Signal("A", {{'1', 10000}, {'0', 30000}, {'1', 50000}});
    TSignal* b = Signal("B", {{'1', 14000}, {'0', 36000}});
    auto* d = new TDelay(Edge(a, 0), Edge(b, 0));
    Add(d, "tpd<&>", "2", "4+1");
    d->GetParmData()->SetComment("clock; to \"Q\" % |");
    d->GetParmData()->ClockName = "CLK";
    d->GetParmData()->ClockEdge = "rising";
    d->Props.AddNoDup("Note", "two\nlines\n");
    auto* s = new TSetup(Edge(b, 1), Edge(a, 2));
    s->Init();
    Add(s, "tsu", "3", nullptr);
    s->hidden = true;
    s->SetDisplayAs(7);
    s->SetCustom("custom & label");
    auto* h = new THold(Edge(a, 1), Edge(b, 1));
    h->Init();
    Add(h, "th", nullptr, "1.5");
    h->UserPlaced = true;
    h->ContainingSignal = Edge(b, 0).SignalI;
    h->PlaceSpaceLevel(2);
    // A second instance of a value shares it in the file as well.
    Add(new TDelay(Edge(a, 1), Edge(b, 1), d->GetParmData(), false), nullptr, nullptr, nullptr);
    auto* rel = new TSample(true, 3.0, Edge(b, 0).SignalI, Edge(a, 1));
    Add(rel, "smp", nullptr, nullptr);
    auto* fixed = new TSample(false, 42.0, Edge(a, 0).SignalI, TSmartEvent());
    Add(fixed, nullptr, nullptr, nullptr);
    auto* v = new TParmData;
    v->TryName("free");
    v->SetMinExprStr("7");
    GetParmDatas()->Add(v);
  }
};

// Parameters on a clock's computed edges and on a bus's edges, a clock
// edge that holds a value, a sample's test and actions with its delayed
// transition and triggered samples.
class TdmlEdgeKindsTest : public TdmlParmTest {
 protected:
  // The text is refused with a message at the line of offset at.
  static void ExpectRefusedAt(const std::string& text, std::size_t at, const std::string& message) {
    std::string error;
    EXPECT_FALSE(ReadMarkup(text, error));
    const std::string line = std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1);
    EXPECT_EQ(error.rfind("t.tdml:" + line + ":", 0), 0u) << error;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
  static TSigObjIterator Row(TSignalObj* row) {
    TSigObjIterator it(GetScrSignals());
    it.findF(row);
    return it;
  }
  static void BuildEdgeKinds() {
    GetOptions()->SetBaseTimeUnit(TU_ns);
    GetOptions()->SetDisplayTimeUnit(TU_ns);
    TSignal* a = Signal("A", {{'1', 10}, {'0', 30}, {'1', 50}});
    TSignal* d0 = Signal("D0", {{'1', 20}, {'0', 60}});
    TSignal* d1 = Signal("D1", {{'1', 20}, {'0', 40}, {'1', 70}});
    TSigObjList members(false);
    members.Add(d0, true);
    members.Add(d1, true);
    auto* bus = new TBus(members, false);
    members.flush(0);
    bus->SetName("DATA");
    bus->SetRadix("bin");
    GetScrSignals()->Add(bus, true);
    auto* clock = new TClock(false);
    clock->SetName("CLK");
    GetScrSignals()->Add(clock, true);
    clock->SetPeriodExprStr("20");
    clock->SetOffsetExprStr("5");
    clock->SetDutyExprStr("50");
    clock->ReparseExprs();
    TEventIterator valued = clock->GetEventI(5);
    valued.SetExStateRaw("A5");
    // A clock derived from CLK, and a row left out of exports.
    auto* slow = new TClock(false);
    slow->SetName("SLOW");
    GetScrSignals()->Add(slow, true);
    slow->SetPeriodExprStr("40");
    slow->SetDutyExprStr("50");
    slow->SetOffsetExprStr("0");
    slow->SetReferenceClockFromName("CLK");
    slow->SetMasterClockName("CLK");
    slow->SetDivisorExprStr("2");
    slow->SetPulseWidthExprStr("1");
    slow->ReparseExprs();
    // Its edges follow the derivation, as the clock dialog leaves them.
    slow->MoveEdges();
    d0->NoExport = true;

    // The delays' values put their ending edges where they stand.
    Add(new TDelay(Edge(clock, 2), Edge(a, 1)), "tck", "5", "5");
    auto* su = new TSetup(Edge(a, 0), Edge(clock, 3));
    su->Init();
    su->OutArrows = true;
    Add(su, "tsu", "2", nullptr);
    // Bus edges are member events; D1's edge at 40 is the bus's only edge
    // then, the two members' edges at 20 are one bus edge.
    TSmartEvent at40(Row(bus), d1->GetEventI(1));
    TSmartEvent at20(Row(bus), d0->GetEventI(0));
    Add(new TDelay(Edge(a, 0), at40), "tbus", "30", "30");
    auto* h = new THold(at20, Edge(clock, 4));
    h->Init();
    Add(h, "thb", nullptr, "1");

    auto* s = new TSample(false, 12.0, Row(a), TSmartEvent());
    GetParms()->Add(s);
    s->AddToEventParmLists();
    s->SetIfText("state is <1>");
    s->SetThenText("");
    s->SetElseSeverityLevel("Error");
    s->BeginAcceptingThenEvent();
    TSmartEvent edge = Edge(d0, 1);
    s->SetSampleDelayEvent(&edge);
    auto* t1 = new TTriggeredSample(s, kTrigThen, 5.0, Row(d1));
    s->AddThenTriggeredSample(t1);
    GetParms()->Add(t1);
    t1->AddToEventParmLists();
    auto* t2 = new TTriggeredSample(s, kTrigElse, 7.0, Row(a));
    t2->hidden = true;
    s->AddElseTriggeredSample(t2);
    GetParms()->Add(t2);
    t2->AddToEventParmLists();
    auto* rel = new TSample(true, 4.0, Row(clock), Edge(clock, 1));
    GetParms()->Add(rel);
    rel->AddToEventParmLists();
    rel->SetThenType(kActionDisplayMessage);
    rel->SetThenText("late; 100% | more");
    for (DListElement<TParm*>* e = GetParms()->head.next; e != &GetParms()->tail; e = e->next)
      e->item->ProcessParmWithoutRepaint();
  }
};

TEST_F(TdmlEdgeKindsTest, ClockBusAndSampleFamiliesRoundTrip) {
  BuildEdgeKinds();
  const std::string before = NativeContent();
  ASSERT_NE(before.find("SAMPLEDELAY"), std::string::npos) << before;
  ASSERT_NE(before.find("TRIGGEREDSAMPLE"), std::string::npos);
  ASSERT_NE(before.find("A5"), std::string::npos);
  ASSERT_NE(before.find("REFERENCECLOCK\tCLK"), std::string::npos) << before;
  ASSERT_NE(before.find("RADIX\tbin"), std::string::npos);
  const std::string markup = Markup();
  // The bus edge at 40 and the clock edges are named in their waveforms.
  EXPECT_NE(markup.find("B\" s=\"V\" te=\"40.000000\""), std::string::npos) << markup;
  EXPECT_NE(markup.find("te=\"55.000000\" tl=\"55.000000\" id=\"ID"), std::string::npos) << markup;
  EXPECT_NE(markup.find("vs=\"A5\""), std::string::npos);
  std::string error;
  ASSERT_TRUE(ReadMarkup(markup, error)) << error;
  EXPECT_EQ(LineDiff(before, NativeContent()), "");
  EXPECT_EQ(Markup(), markup);

  TSample* s = nullptr;
  for (DListElement<TParm*>* e = GetParms()->head.next; e != &GetParms()->tail; e = e->next)
    if (e->item->GetParmType() == kParmSample && !e->item->IsRelative()) s = static_cast<TSample*>(e->item);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->GetIfText(), "state is <1>");
  EXPECT_STREQ(s->GetElseSeverityLevel(), "Error");
  EXPECT_EQ(s->GetThenTriggeredSamples().getItemsInContainer(), 1u);
  EXPECT_EQ(s->GetElseTriggeredSamples().getItemsInContainer(), 1u);
  EXPECT_EQ(s->GetThenSampleDelays().getItemsInContainer(), 1u);
}

// The identifiers a native save gives the samples go with the diagram: the
// same diagram read from markup into the emptied one is saved with the same
// numbers, not numbered on from the first save's.
TEST_F(TdmlEdgeKindsTest, SampleIdentifiersStartAgainInTheNextDiagram) {
  GetOptions()->SetBaseTimeUnit(TU_ns);
  TSignal* a = Signal("A", {{'1', 10}, {'0', 30}});
  for (double at : {12.0, 20.0}) {
    auto* s = new TSample(false, at, Row(a), TSmartEvent());
    GetParms()->Add(s);
    s->AddToEventParmLists();
    s->ProcessParmWithoutRepaint();
  }
  const std::string before = Native();
  ASSERT_NE(before.find("\nID\tID2\n"), std::string::npos) << before;
  const std::string markup = Markup();
  std::string error;
  ASSERT_TRUE(ReadMarkup(markup, error)) << error;
  EXPECT_EQ(LineDiff(before, Native()), "");
}

TEST_F(TdmlEdgeKindsTest, XmllintAcceptsTheEdgeKinds) {
  KV_REQUIRE_TOOL("xmllint");
  BuildEdgeKinds();
  kvtest::TTempDir dir;
  const std::string path = dir.File("edges.tdml");
  kvtest::WriteFile(path, Markup());
  const std::string err = dir.File("err.txt");
  EXPECT_EQ(RunTool({"xmllint", "--noout", path}, err), 0);
  EXPECT_EQ(kvtest::ReadFile(err), "");
}

// An owner that names no sample of the file is an error at its line.
TEST_F(TdmlEdgeKindsTest, OwnerThatNamesNoSample) {
  BuildEdgeKinds();
  std::string text = Markup();
  const auto at = text.find("owner=\"");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 7, "owner=\"NOPE");
  ExpectRefusedAt(text, at, "the sample \"NOPE");
}

// A sample or a triggered sample that names no row it samples is an error at
// its line: it would not be written, and the action it set on its owner
// would read back as another.
TEST_F(TdmlEdgeKindsTest, SampleWithoutItsRow) {
  BuildEdgeKinds();
  const std::string markup = Markup();
  for (const char* kind : {"sample", "triggered.sample"}) {
    SCOPED_TRACE(kind);
    std::string text = markup;
    const auto rel = text.find(std::string("<relationship type=\"") + kind + "\"");
    ASSERT_NE(rel, std::string::npos);
    const auto at = text.find("target.signal.ptr=\"", rel);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 6, "source");
    ExpectRefusedAt(text, at, std::string("a ") + kind + " without \"target.signal.ptr\"");
  }
}

// Time markers and text objects of every attachment, rich text among them.
class TdmlAttachableTest : public TdmlEdgeKindsTest {
 protected:
  static TTimeMarker* Marker(const char* name, int kind, double t) {
    auto* m = new TTimeMarker;
    m->SetName(name);
    m->Time = t;
    m->DisplayPref = kind;
    GetAttachableList()->addAtTail(m);
    return m;
  }
  static TTextObject* Text(const char* plain, double t, double slots) {
    auto* x = new TTextObject;
    x->SetText(plain);
    x->Time = t;
    x->YOffset = slots;
    GetAttachableList()->addAtTail(x);
    return x;
  }
  static void Anchor(TAttachable* a, const TSmartEvent& e, TAttachment kind) {
    *a->SmartEvent = e;
    a->Attachment = kind;
    if (kind != AttachedToSignal) a->SmartEvent->EventI.AddAttachable(a);
  }
  // Runs of mixed emphasis in the drawing font (the formula font for
  // parameter texts), as the editors make them.
  static std::string Rich(bool formula = false) {
    rtf::TRichText base;
    rtf::Read(formula ? std::string(static_cast<const char*>(PlainToRTF("x")))
                      : rtf::TextToRtf("x", &GetDiagramStyle()->DrawWndFont.GetLogFont()),
              base);
    rtf::TRichText t;
    t.fonts = base.fonts;
    t.colors = base.colors;
    rtf::TCharFormat f = base.runs.front().format;
    t.Append(f, "plain ");
    f.bold = true;
    t.Append(f, "bold ");
    f.italic = true;
    t.Append(f, "both");
    f.bold = false;
    t.Append(f, " italic");
    f.italic = false;
    f.script = 1;
    t.Append(f, "up");
    f.script = -1;
    f.underline = true;
    t.Append(f, "down");
    f.script = 0;
    f.underline = false;
    if (formula) {
      // A blank alone between two emphasised words.
      t.Append(f, " ");
      f.bold = true;
      t.Append(f, "end");
    } else {
      t.Append(f, "\nnext <line> & more");
    }
    return rtf::Write(t);
  }
  static std::string RichPlain(bool formula) { return static_cast<const char*>(RTFToPlain(Rich(formula).c_str())); }
  // A bold head and a raised tail in the formula font.
  static std::string RichOf(const char* head, const char* tail) {
    rtf::TRichText t;
    rtf::Read(static_cast<const char*>(PlainToRTF("x")), t);
    rtf::TCharFormat f = t.runs.front().format;
    t.runs.clear();
    f.bold = true;
    t.Append(f, head);
    f.bold = false;
    f.script = 1;
    t.Append(f, tail);
    return rtf::Write(t);
  }
  static void BuildAttachables() {
    BuildEdgeKinds();
    TSignalObj* a = GetScrSignals()->GetSignal("A");
    TSignalObj* clock = GetScrSignals()->GetSignal("CLK");
    TSignalObj* bus = GetScrSignals()->GetSignal("DATA");
    TTimeMarker* m0 = Marker("M0", 0, 12.5);
    m0->Comment = "free; 100%";
    TTimeMarker* m1 = Marker("M1", 1, 0.0);
    Anchor(m1, Edge(a, 1), AttachedToEdge);
    m1->RelativeTime = 2.25;
    m1->Time = m1->GetTime();
    TTimeMarker* m2 = Marker("M2", 2, 40.0);
    m2->CompressTime = 7.5;
    Anchor(m2, TSmartEvent(Row(a), TEventIterator()), AttachedToSignal);
    Marker("M3", 4, 18.0)->Props.AddNoDup("Type", "Time Break");
    TTimeMarker* m7 = Marker("M7", 7, 3.0);
    m7->SetCustom("my <label>");
    Marker("M6", 6, 66.0)->Comment = "see \"here\"";

    Text("free text \xC3\xA9", 33.25, 1.5);
    Anchor(Text("on A's edge", 0.0, -0.5), Edge(a, 2), AttachedToEdge);
    TTextObject* seg = Text("first segment", 4.0, 0.25);
    Anchor(seg, Edge(a, 0), AttachedToSegment);
    TTextObject* seg2 = Text("later segment", 31.0, 0.0);
    Anchor(seg2, Edge(a, 2), AttachedToSegment);
    Anchor(Text("on the clock", 0.0, 1.0), Edge(clock, 5), AttachedToEdge);
    TTextObject* onRow = Text("on the bus row", 44.0, 0.75);
    Anchor(onRow, TSmartEvent(Row(bus), TEventIterator()), AttachedToSignal);
    TTextObject* rich = Text("", 50.0, 2.0);
    rich->SetTextRTF(Rich().c_str());
    TTextObject* lines = Text("one\ntwo\nthree", 60.0, 3.0);
    LOGFONT lf = GetDiagramStyle()->DrawWndFont.GetLogFont();
    std::strcpy(lf.lfFaceName, "Courier & Co");
    lf.lfWeight = 700;
    lines->Font.SetFont(nullptr, lf, 0x0000FF);

    // Rich names, comments, formulas and labels of parameters.
    TParm* tck = GetParms()->head.next->item;
    TParmData* v = tck->GetParmData();
    v->NameRTF = RichOf("t", "ck").c_str();
    v->SetCommentRTF(Rich(true).c_str());
    v->SetComment(RichPlain(true).c_str());
    tck->SetMinExprStr("2+3");
    v->SetMinExprStrRTF(RichOf("2", "+3").c_str());
    tck->SetCustomRTF(Rich(true).c_str());
    tck->SetDisplayAs(7);
  }
};

TEST_F(TdmlAttachableTest, MarkersAndTextsRoundTrip) {
  BuildAttachables();
  const std::string before = NativeContent();
  ASSERT_NE(before.find("MARKER\tM7"), std::string::npos) << before;
  ASSERT_NE(before.find("TEXT\t\"first segment\""), std::string::npos);
  const std::string markup = Markup();
  EXPECT_NE(markup.find("<highlight highlight.pref=\"bold\">bold <highlight highlight.pref=\"italic\">both"),
            std::string::npos)
      << markup;
  EXPECT_NE(markup.find("<super>up</super>"), std::string::npos);
  EXPECT_NE(markup.find("<line>next &lt;line&gt; &amp; more</line>"), std::string::npos);
  EXPECT_NE(markup.find("face.name=\"Courier &amp; Co\""), std::string::npos);
  EXPECT_NE(markup.find("</super><highlight highlight.pref=\"underline\"><sub>down</sub>"), std::string::npos);
  EXPECT_NE(markup.find(">&#32;<highlight"), std::string::npos);
  std::string error;
  ASSERT_TRUE(ReadMarkup(markup, error)) << error;
  EXPECT_EQ(LineDiff(before, NativeContent()), "");
  EXPECT_EQ(Markup(), markup);
}

TEST_F(TdmlAttachableTest, XmllintAcceptsMarkersAndTexts) {
  KV_REQUIRE_TOOL("xmllint");
  BuildAttachables();
  kvtest::TTempDir dir;
  const std::string path = dir.File("texts.tdml");
  kvtest::WriteFile(path, Markup());
  const std::string err = dir.File("err.txt");
  EXPECT_EQ(RunTool({"xmllint", "--noout", path}, err), 0);
  EXPECT_EQ(kvtest::ReadFile(err), "");
}

// Markers and annotations as other writers put them: a marker whose label
// is a text, annotations without a waveform edge to stand on (a segment
// annotation without "e.ptr" does not end the reading of the rest), and
// emphasis that closes and reopens its highlights.
TEST_F(TdmlAttachableTest, MarkersAndTextsOfOtherWriters) {
  const std::string text =
      std::string(kTdmlDocType) +
      "\n<timing.diagram default.time.units=\"1e-9 s\">"
      "<sources><conn.source><connection id=\"C\"><conn.name>S</conn.name></connection></conn.source></sources>"
      "<signal id=\"R\"><conn.ptr conn.id=\"C\">S</conn.ptr><waveform id=\"W\"><e id=\"WV\" s=\"0\" te=\"0\"/>"
      "<e s=\"1\" te=\"10\" id=\"E1\"/><e te=\"20\"/></waveform></signal>"
      "<edge.relationships><relationship type=\"marker\" tdml.cc.ptr=\"M\"><one.edge/>"
      "<relationship.label label.type=\"text\">hello</relationship.label></relationship></edge.relationships>"
      "<annotation x.offset=\"5\" segment.centered=\"1\">lost before</annotation>"
      "<annotation x.offset=\"7\" y.offset=\"-2\" segment.centered=\"1\" e.ptr=\"WV\" signal.ptr=\"R\">"
      "<highlight highlight.pref=\"bold\">a<highlight highlight.pref=\"italic\">b</highlight></highlight>c"
      "</annotation>"
      "<annotation x.offset=\"3\" e.ptr=\"E1\" signal.ptr=\"R\">on the edge</annotation>"
      "<cc.list><title>own.fp</title><tdml.cc id=\"M\" static=\"0\"><parm><parm.symbol>MK</parm.symbol></parm>"
      "<tdml.value value.type=\"MIN\"><tdml.expression><expression>12</expression><evaluated.to>12"
      "</evaluated.to></tdml.expression></tdml.value></tdml.cc></cc.list></timing.diagram>";
  std::string error;
  ASSERT_TRUE(ReadMarkup(text, error)) << error;
  std::vector<TAttachable*> all;
  for (DListElement<TAttachable*>* e = GetAttachableList()->head.next; e != &GetAttachableList()->tail; e = e->next)
    all.push_back(e->item);
  ASSERT_EQ(all.size(), 4u);
  TTimeMarker* m = ToTimeMarker(all[0]);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->name, "MK");
  EXPECT_EQ(m->DisplayPref, 7);
  EXPECT_STREQ(m->CustomLabel, "hello");
  EXPECT_STREQ(m->GetType(), "Documentation");
  EXPECT_EQ(m->Time, 12.0);
  auto* lost = static_cast<TTextObject*>(all[1]);
  EXPECT_EQ(lost->Attachment, AttachedToTime);
  EXPECT_EQ(lost->Time, 5.0);
  auto* seg = static_cast<TTextObject*>(all[2]);
  EXPECT_EQ(seg->Attachment, AttachedToSegment);
  EXPECT_EQ(seg->SmartEvent->EventI.GetMinTime(), 10.0);
  EXPECT_EQ(seg->YOffset, 2.0);
  EXPECT_STREQ(seg->Text, "abc");
  rtf::TRichText runs;
  ASSERT_TRUE(rtf::Read(static_cast<const char*>(seg->TextRTF), runs));
  ASSERT_EQ(runs.runs.size(), 3u);
  EXPECT_TRUE(runs.runs[0].format.bold && !runs.runs[0].format.italic);
  EXPECT_TRUE(runs.runs[1].format.bold && runs.runs[1].format.italic);
  EXPECT_TRUE(!runs.runs[2].format.bold && !runs.runs[2].format.italic);
  auto* edge = static_cast<TTextObject*>(all[3]);
  EXPECT_EQ(edge->Attachment, AttachedToEdge);
  EXPECT_EQ(edge->SmartEvent->EventI.GetMinTime(), 10.0);
}

TEST_F(TdmlParmTest, ParametersAndValuesRoundTrip) {
  BuildParms();
  const std::string before = NativeContent();
  ASSERT_NE(before.find("tpd"), std::string::npos);
  const std::string markup = Markup();
  EXPECT_NE(markup.find("<edge.relationships>"), std::string::npos);
  EXPECT_NE(markup.find("user.PLACED=\"1\""), std::string::npos);
  std::string error;
  ASSERT_TRUE(ReadMarkup(markup, error)) << error;
  EXPECT_EQ(LineDiff(before, NativeContent()), "");
  EXPECT_EQ(Markup(), markup);
}

TEST_F(TdmlParmTest, XmllintAcceptsTheParameters) {
  KV_REQUIRE_TOOL("xmllint");
  BuildParms();
  kvtest::TTempDir dir;
  const std::string path = dir.File("parms.tdml");
  kvtest::WriteFile(path, Markup());
  const std::string err = dir.File("err.txt");
  EXPECT_EQ(RunTool({"xmllint", "--noout", path}, err), 0);
  EXPECT_EQ(kvtest::ReadFile(err), "");
}

TEST_F(TdmlParmTest, DiagramWithoutParametersWritesNoRelationships) {
  Signal("A", {{'1', 10}});
  const std::string markup = Markup();
  EXPECT_EQ(markup.find("edge.relationships"), std::string::npos);
  EXPECT_NE(markup.find("<cc.list>"), std::string::npos);
}

// A clock's edges are listed up to the diagram's last time, but no more
// than 20000 of them: a clock with a small period in a long diagram is
// written in a moment, its edges that hold something wherever they lie, and
// the save names the cut.
TEST_F(TdmlParmTest, AClockInALongDiagramListsItsFirstEdgesAndThoseThatHoldSomething) {
  auto build = [](double last, std::initializer_list<std::pair<long long, const char*>> values) {
    ClearActiveDiagram(true);
    GetOptions()->SetBaseTimeUnit(TU_ns);
    Signal("A", {{'1', 10}, {'0', last}});
    auto* clock = new TClock(false);
    clock->SetName("CLK");
    GetScrSignals()->Add(clock, true);
    clock->SetPeriodExprStr("1");
    clock->SetDutyExprStr("50");
    clock->ReparseExprs();
    for (const auto& [n, value] : values) {
      TEventIterator e = clock->GetEventI(n);
      e.SetExStateRaw(value);
    }
  };
  const std::string cut = "the edges of the clock CLK past its first 20000 (the file keeps its period and every "
                          "edge that holds something)";
  // Edge 19999, the last listed, at 9999.5; edge 20000 at 10000.
  build(9999.5, {{3, "A1"}});
  EXPECT_TRUE(TdmlUnkeptItems().empty());
  build(10000.0, {{3, "A1"}});
  EXPECT_EQ(TdmlUnkeptItems(), std::vector<std::string>{cut});

  build(1e6, {{3, "A1"}, {50001, "B2"}, {50002, "B3"}});
  const std::string before = NativeContent();
  const std::string markup = Markup();
  const std::size_t from = markup.find("<waveform", markup.find("<clock.info"));
  const std::size_t to = markup.find("</waveform>", from);
  ASSERT_NE(to, std::string::npos) << markup.substr(0, 2000);
  std::size_t edges = 0;
  for (std::size_t at = markup.find("<e ", from); at < to; at = markup.find("<e ", at + 1)) ++edges;
  EXPECT_EQ(edges, 20000u + 2u);
  EXPECT_NE(markup.find("te=\"9999.500000\" tl=\"9999.500000\"></e>"), std::string::npos);
  EXPECT_EQ(markup.find("te=\"10000.000000\""), std::string::npos);
  // Each with the state before it, as the listed edges of its kind.
  EXPECT_NE(markup.find("s=\"0\" te=\"9999.500000\""), std::string::npos);
  EXPECT_NE(markup.find("s=\"1\" te=\"9999.000000\""), std::string::npos);
  EXPECT_NE(markup.find("s=\"0\" te=\"25000.500000\" tl=\"25000.500000\" id=\"ID9\" vs=\"B2\""), std::string::npos);
  EXPECT_NE(markup.find("s=\"1\" te=\"25001.000000\" tl=\"25001.000000\" id=\"ID10\" vs=\"B3\""), std::string::npos);
  std::string error;
  ASSERT_TRUE(ReadMarkup(markup, error)) << error;
  EXPECT_EQ(LineDiff(before, NativeContent()), "");
  EXPECT_EQ(Markup(), markup);
  EXPECT_EQ(TdmlUnkeptItems(), std::vector<std::string>{cut});
}

TEST_F(TdmlParmTest, UnknownIdentifiersNameFileLineAndColumn) {
  BuildParms();
  // As the program holds a diagram: read and its values evaluated, which
  // is also how a refused open puts it back.
  RestoreDiagramFromText(Native());
  TimingDocSetDirtyFlag(true);
  const std::string before = Native();
  const std::string good = Markup();
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    const char* message;
  };
  const Case cases[] = {
      {"edge", "source.e=\"", "source.e=\"NOPE", "the edge \"NOPE"},
      {"value", "tdml.cc.ptr=\"", "tdml.cc.ptr=\"NOPE", "the value \"NOPE"},
      {"signal", "target.signal.ptr=\"", "target.signal.ptr=\"NOPE", "the signal \"NOPE"},
  };
  kvtest::TTempDir dir;
  for (const Case& c : cases) {
    std::string text = good;
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, std::strlen(c.from), c.to);
    const std::string path = dir.File("bad.tdml");
    kvtest::WriteFile(path, text);
    boxes.Clear();
    EXPECT_FALSE(OpenDiagramFile(path.c_str())) << c.what;
    // The diagram read back names library files that do not exist here.
    std::vector<std::string> shown;
    for (const auto& m : boxes.Shown())
      if (m.caption != "Library Open Error") shown.push_back(m.text);
    ASSERT_EQ(shown.size(), 1u) << c.what;
    const std::string& msg = shown[0];
    const std::string line = std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1);
    EXPECT_EQ(msg.rfind(path + ":" + line + ":", 0), 0u) << c.what << ": " << msg;
    EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
    EXPECT_EQ(Native(), before) << c.what;
  }
}

// What other writers may put in a relationship: the type in any case, no
// type at all on two edges (a setup), a label word we do not know (the
// style's label), kind 8 going out as the name.
// A delay whose value would put its ending edge ahead of an earlier edge of
// that row (a row's own edge, or a bus's edge): a read leaves every edge
// where the file has it, as the native reader does, so that the diagram
// saved again, in either format, opens again as the same diagram.
TEST_F(TdmlParmTest, ADelayReadLeavesItsEndingEdgeWhereTheFileHasIt) {
  const std::string head =
      std::string(kTdmlDocType) + "\n<timing.diagram default.time.units=\"1e-9 s\"><sources><conn.source>"
      "<connection id=\"CA\"><conn.name>A</conn.name></connection>"
      "<connection id=\"CB\"><conn.name>B</conn.name></connection>"
      "<connection id=\"CC\"><conn.name>C</conn.name></connection></conn.source></sources>";
  const std::string rows =
      "<signal id=\"SA\"><conn.ptr conn.id=\"CA\">A</conn.ptr><waveform><e s=\"0\"/><e id=\"E1\" s=\"1\" te=\"10\"/>"
      "<e te=\"50\"/></waveform></signal>"
      "<signal id=\"SB\"><conn.ptr conn.id=\"CB\">B</conn.ptr><waveform><e s=\"0\"/><e s=\"1\" te=\"20\"/>"
      "<e id=\"E2\" s=\"0\" te=\"40\"/><e te=\"70\"/></waveform></signal>"
      "<signal id=\"SC\"><conn.ptr conn.id=\"CC\">C</conn.ptr><waveform><e s=\"0\"/><e s=\"1\" te=\"20\"/>"
      "<e s=\"0\" te=\"60\"/><e te=\"70\"/></waveform></signal>";
  const std::string bus =
      "<tdml.conn.group id=\"G\"><conn.group.name>DATA</conn.group.name><conn.ids connections=\"SB SC\"></conn.ids>"
      "</tdml.conn.group><signal id=\"SD\"><tdml.conn.group.ptr tdml.conn.group.ids=\"G\">DATA</tdml.conn.group.ptr>"
      "<waveform><e id=\"B1\" s=\"V\" te=\"20\"/><e id=\"B2\" s=\"V\" te=\"40\"/><e id=\"B3\" s=\"V\" te=\"60\"/>"
      "<e s=\"V\" te=\"70\"/></waveform></signal>";
  auto delayTo = [](const char* target) {
    return std::string("<edge.relationships><relationship type=\"delay\" tdml.cc.ptr=\"V\"><two.edge source.e=\"E1\" "
                       "target.e=\"") +
           target +
           "\"/></relationship></edge.relationships><cc.list><tdml.cc id=\"V\"><parm><parm.symbol>t</parm.symbol>"
           "</parm><tdml.value value.type=\"MIN\"><tdml.expression><expression>2</expression></tdml.expression>"
           "</tdml.value></tdml.cc></cc.list></timing.diagram>";
  };
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {{"on a row", head + rows + delayTo("E2")}, {"on a bus", head + rows + bus + delayTo("B2")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    ASSERT_TRUE(ReadMarkup(c.text, error)) << error;
    ASSERT_EQ(GetParms()->getItemsInContainer(), 1u);
    const TParm* delay = GetParms()->head.next->item;
    ASSERT_TRUE(delay->IsDelay());
    EXPECT_EQ(delay->EndEvent.EventI.GetMinTime(), 40.0);
    for (const char* name : {"A", "B", "C"}) {
      TSignalObj* row = GetScrSignals()->GetSignal(name);
      ASSERT_NE(row, nullptr) << name;
      double last = -1.0;
      for (long long n = 0; row->GetEventI(n).Valid(); ++n) {
        EXPECT_LT(last, row->GetEventI(n).GetMinTime()) << name << " edge " << n;
        last = row->GetEventI(n).GetMinTime();
      }
    }
    // Saved in either format, the diagram opens again as it was.
    const std::string markup = Markup();
    const std::string native = Native();
    ASSERT_TRUE(ReadMarkup(markup, error)) << error;
    EXPECT_EQ(Markup(), markup);
    EXPECT_EQ(LineDiff(native, Native()), "");
    ClearActiveDiagram(true);
    std::istringstream in(native);
    ASSERT_TRUE(LoadDiagramFromStream(in));
    EXPECT_EQ(LineDiff(native, Native()), "");
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  }
}

// The table's values are added as a whole: formulas that name values
// further down the table, in a chain, give what they give when each value
// is entered on its own.
TEST_F(TdmlParmTest, FormulasNamingLaterValuesOfTheTableAreCalculated) {
  auto value = [](const char* name, const char* min) {
    return std::string("<tdml.cc id=\"") + name + "\"><parm><parm.symbol>" + name +
           "</parm.symbol></parm><tdml.value value.type=\"MIN\"><tdml.expression><expression>" + min +
           "</expression></tdml.expression></tdml.value></tdml.cc>";
  };
  const std::string text = std::string(kTdmlDocType) + "\n<timing.diagram default.time.units=\"1e-9 s\"><cc.list>" +
                           value("a", "b+1") + value("b", "c*2") + value("c", "d-1") + value("d", "4") +
                           value("e", "a+d") + value("f", "f+1") + value("g", "nosuch+1") +
                           "</cc.list></timing.diagram>";
  std::string error;
  ASSERT_TRUE(ReadMarkup(text, error)) << error;
  std::map<std::string, std::string> read;
  for (DListElement<TParmData*>* e = GetParmDatas()->head.next; e != &GetParmDatas()->tail; e = e->next) {
    TMyString result;
    e->item->GetMinResultStrOrERR(result);
    read[static_cast<const char*>(e->item->name)] = static_cast<const char*>(result);
  }
  // The same values entered one by one, as the table editor does.
  ClearActiveDiagram(true);
  for (const auto& [name, min] : std::vector<std::pair<const char*, const char*>>{
           {"a", "b+1"}, {"b", "c*2"}, {"c", "d-1"}, {"d", "4"}, {"e", "a+d"}, {"f", "f+1"}, {"g", "nosuch+1"}}) {
    auto* v = new TParmData;
    v->SetName(name);
    v->SetMinExprOnly(min);
    GetParmDatas()->Add(v);
  }
  std::map<std::string, std::string> entered;
  for (DListElement<TParmData*>* e = GetParmDatas()->head.next; e != &GetParmDatas()->tail; e = e->next) {
    TMyString result;
    e->item->GetMinResultStrOrERR(result);
    entered[static_cast<const char*>(e->item->name)] = static_cast<const char*>(result);
  }
  EXPECT_EQ(read, entered);
  EXPECT_EQ(read["a"], "7");
  EXPECT_EQ(read["e"], "11");
  EXPECT_EQ(read.size(), 7u);
}

// The reader finds the sections under the root by name: a value list
// inside the diagram's own list is part of it, and only a later list of
// its own names a library; signals count wherever they stand.
TEST_F(TdmlParmTest, SectionsInsideOthersBelongToThem) {
  auto value = [](const char* name) {
    return std::string("<tdml.cc id=\"") + name + "\"><parm><parm.symbol>" + name +
           "</parm.symbol></parm><tdml.value value.type=\"MIN\"><tdml.expression><expression>1"
           "</expression></tdml.expression></tdml.value></tdml.cc>";
  };
  const std::string text = std::string(kTdmlDocType) + "\n<timing.diagram default.time.units=\"1e-9 s\">" +
                           "<cc.list><title>own.fp</title>" + value("a") + "<cc.list><title>inner.fp</title>" +
                           value("b") + "</cc.list></cc.list><cc.list><title>later.fp</title></cc.list>" +
                           "<sources><signal><conn.ptr>s1</conn.ptr></signal></sources>"
                           "<signal><conn.ptr>s2</conn.ptr></signal></timing.diagram>";
  std::string error;
  ASSERT_TRUE(ReadMarkup(text, error)) << error;
  std::vector<std::string> values;
  for (DListElement<TParmData*>* e = GetParmDatas()->head.next; e != &GetParmDatas()->tail; e = e->next)
    values.emplace_back(static_cast<const char*>(e->item->name));
  EXPECT_EQ(values, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(GetLibs()->Names(), std::vector<std::string>{"later.fp"});
  EXPECT_NE(GetScrSignals()->GetSignal("s1"), nullptr);
  EXPECT_NE(GetScrSignals()->GetSignal("s2"), nullptr);
}

TEST_F(TdmlParmTest, RelationshipsOfOtherWriters) {
  BuildParms();
  TParm* first = GetParms()->head.next->item;
  first->SetDisplayAs(8);
  std::string text = Markup();
  auto swap = [&](const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  swap("type=\"delay\"", "type=\"DeLaY\"");
  swap("type=\"setup\"", "");
  swap("label.type=\"text\"", "label.type=\"fancy\"");
  std::string error;
  ASSERT_TRUE(ReadMarkup(text, error)) << error;
  std::vector<TParm*> parms;
  for (DListElement<TParm*>* e = GetParms()->head.next; e != &GetParms()->tail; e = e->next) parms.push_back(e->item);
  ASSERT_EQ(parms.size(), 6u);
  EXPECT_EQ(parms[0]->Type, kParmDelay);
  EXPECT_EQ(parms[0]->GetDisplayAs(), 0);
  EXPECT_EQ(parms[1]->Type, kParmSetup);
  EXPECT_TRUE(parms[1]->hidden);
  EXPECT_EQ(parms[1]->GetDisplayAs(), 6);
  EXPECT_STREQ(parms[1]->CustDispString, "custom & label");
  EXPECT_EQ(parms[2]->Type, kParmHold);
  EXPECT_TRUE(parms[2]->UserPlaced);
  EXPECT_EQ(parms[2]->SpaceLevel, 2);
  EXPECT_EQ(parms[3]->GetParmData(), parms[0]->GetParmData());
  EXPECT_TRUE(parms[4]->IsRelative());
  EXPECT_FALSE(parms[5]->IsRelative());
}


// What another reader of the markup sees: for each named value and marker
// ("tdml.cc"), its name and the "evaluated.to" numbers of its MIN and MAX
// values, read with expat alone; and for each clock the numbers of its
// period, duty cycle and offset.
struct TEvaluatedValues {
  std::map<std::string, std::map<std::string, std::string>> cc;     // name -> type -> number
  std::map<std::string, std::string> clock;                          // element -> number
  std::vector<std::map<std::string, std::string>> clocks;             // the same, per clock in file order
  std::vector<std::string> path;
  std::string text, name, type;
  static TEvaluatedValues Read(const std::string& markup) {
    TEvaluatedValues v;
    XML_Parser p = XML_ParserCreate("UTF-8");
    XML_SetUserData(p, &v);
    XML_SetElementHandler(
        p,
        [](void* d, const XML_Char* el, const XML_Char** attrs) {
          auto* v = static_cast<TEvaluatedValues*>(d);
          v->path.push_back(el);
          // Emphasis inside a name is part of its text.
          if (std::strcmp(el, "parm.symbol") == 0 || std::strcmp(el, "evaluated.to") == 0) v->text.clear();
          if (std::strcmp(el, "tdml.value") == 0)
            for (int i = 0; attrs[i]; i += 2)
              if (std::strcmp(attrs[i], "value.type") == 0) v->type = attrs[i + 1];
          if (std::strcmp(el, "tdml.cc") == 0) v->name.clear();
          if (std::strcmp(el, "clock.info") == 0) v->clocks.emplace_back();
        },
        [](void* d, const XML_Char* el) {
          auto* v = static_cast<TEvaluatedValues*>(d);
          auto in = [&](const char* e) { return std::find(v->path.begin(), v->path.end(), e) != v->path.end(); };
          if (std::strcmp(el, "parm.symbol") == 0) v->name = v->text;
          if (std::strcmp(el, "evaluated.to") == 0) {
            if (in("tdml.cc")) v->cc[v->name][v->type] = v->text;
            else if (in("clock.info") && v->path.size() >= 3)
              v->clock[v->path[v->path.size() - 3]] = v->clocks.back()[v->path[v->path.size() - 3]] = v->text;
          }
          v->path.pop_back();
        });
    XML_SetCharacterDataHandler(p, [](void* d, const XML_Char* s, int n) {
      static_cast<TEvaluatedValues*>(d)->text.append(s, n);
    });
    EXPECT_EQ(XML_Parse(p, markup.data(), static_cast<int>(markup.size()), 1), XML_STATUS_OK);
    XML_ParserFree(p);
    return v;
  }
};

// "evaluated.to" holds what a formula gives, as a whole number in fixed
// notation: named values in base units, the duty cycle in percent, marker
// times in base units.
TEST_F(TdmlParmTest, EvaluatedValuesAreWhatTheFormulasGive) {
  BuildParms();
  auto* clock = new TClock(false);
  clock->SetName("CLK");
  clock->SetPeriodExprStr("40");
  clock->SetDutyExprStr("40");
  clock->SetOffsetExprStr("2.6");
  clock->ReparseExprs();
  GetScrSignals()->Add(clock, true);
  auto* marker = new TTimeMarker;
  marker->SetName("MK");
  marker->Time = 100000;
  GetAttachableList()->addAtTail(marker);
  auto* between = new TTimeMarker;
  between->SetName("MF");
  between->Time = 12.5;
  GetAttachableList()->addAtTail(between);
  const std::string markup = Markup();
  const TEvaluatedValues v = TEvaluatedValues::Read(markup);
  struct Case { const char* name; const char* type; const char* number; } cases[] = {
      {"tpd<&>", "MIN", "2"}, {"tpd<&>", "MAX", "5"}, {"tsu", "MIN", "3"}, {"th", "MAX", "2"},
      {"free", "MIN", "7"},   {"MK", "MIN", "100000"}, {"MF", "MIN", "13"},
  };
  for (const Case& c : cases) {
    auto entry = v.cc.find(c.name);
    ASSERT_NE(entry, v.cc.end()) << c.name;
    auto value = entry->second.find(c.type);
    ASSERT_NE(value, entry->second.end()) << c.name << " " << c.type;
    EXPECT_EQ(value->second, c.number) << c.name << " " << c.type;
  }
  EXPECT_EQ(v.clock.count("period") ? v.clock.at("period") : "", "40");
  EXPECT_EQ(v.clock.count("duty.cycle") ? v.clock.at("duty.cycle") : "", "40");
  EXPECT_EQ(v.clock.count("time.offset") ? v.clock.at("time.offset") : "", "3");
  // An empty formula (the clock's jitters here) gives no number at all.
  EXPECT_EQ(v.clock.count("jitter.rising"), 0u);
  // The program's own reader takes the exact time from the expression.
  std::string error;
  ASSERT_TRUE(ReadMarkup(markup, error)) << error;
  std::vector<double> times;
  for (DListElement<TAttachable*>* e = GetAttachableList()->head.next; e != &GetAttachableList()->tail; e = e->next)
    if (TTimeMarker* m = ToTimeMarker(e->item)) times.push_back(m->Time);
  EXPECT_EQ(times, (std::vector<double>{100000, 12.5}));
}

// The duty cycle is a percentage in every base unit.
// A property belongs to the nearest row, value or relationship that holds
// it, however deep, or to the diagram; one inside another property or a
// width is no property of anything.
TEST_F(TdmlTest, PropertiesBelongToTheSectionThatHoldsThem) {
  auto prop = [](const char* key, const char* value, const std::string& inside = "") {
    return std::string("<user.defined><key>") + key + "</key><user.value>" + value + "</user.value>" + inside +
           "</user.defined>";
  };
  const std::string text =
      std::string(kTdmlDocType) + "\n<timing.diagram default.time.units=\"1e-9 s\">" +
      prop("top", "1", prop("inner", "2")) + "<signal><conn.ptr>s</conn.ptr>" + prop("own", "3") +
      "<waveform>" + prop("deep", "4") + "</waveform><width><msb><number> 7 </number></msb>" +
      "<lsb><number>0</number></lsb>" + prop("inwidth", "5") + "</width></signal>" + prop("last", "6") +
      "</timing.diagram>";
  std::string error;
  ASSERT_TRUE(ReadMarkup(text, error)) << error;
  auto names = [](const TPropList& props) {
    std::string out;
    for (const char* n : {"top", "inner", "own", "deep", "inwidth", "last", "MSB", "LSB"})
      if (const TProp* p = props.Find(n)) out += std::string(n) + "=" + static_cast<const char*>(p->value) + " ";
    return out;
  };
  ASSERT_NE(GetProjPropList(), nullptr);
  EXPECT_EQ(names(*GetProjPropList()), "top=1 last=6 ");
  TSignalObj* row = GetScrSignals()->GetSignal("s");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(names(row->Props), "own=3 deep=4 MSB=7 LSB=0 ");
}

TEST_F(TdmlTest, DutyCycleIsWrittenInPercent) {
  GetOptions()->SetBaseTimeUnit(TU_ps);
  auto* clock = new TClock(false);
  clock->SetName("CLK");
  clock->SetPeriodExprStr("40");
  clock->SetDutyExprStr("40");
  clock->ReparseExprs();
  GetScrSignals()->Add(clock, true);
  const TEvaluatedValues v = TEvaluatedValues::Read(Markup());
  EXPECT_EQ(v.clock.count("duty.cycle") ? v.clock.at("duty.cycle") : "", "40");
}

// What the diagram's own evaluation gives for the numbers of the markup:
// each named value's and marker's MIN and MAX, and per clock (in row
// order) its period, duty cycle in percent, offset, whole jitters and
// uncertainties; a formula that is empty has none.
struct TOwnEvaluation {
  std::map<std::string, std::map<std::string, std::string>> cc;
  std::vector<std::map<std::string, std::string>> clocks;
  static std::string Whole(double v) { return std::to_string(std::llround(v)); }
  static bool Given(TExpr* e) { return e && static_cast<const char*>(e->GetExpr())[0] != '\0'; }
  static TOwnEvaluation Of() {
    TOwnEvaluation o;
    for (DListElement<TParmData*>* e = GetParmDatas()->head.next; e != &GetParmDatas()->tail; e = e->next) {
      TParmData* v = e->item;
      if (Given(v->GetMinExprPtr())) o.cc[static_cast<const char*>(v->name)]["MIN"] = Whole(v->GetMinExprPtr()->GetValue());
      if (Given(v->GetMaxExprPtr())) o.cc[static_cast<const char*>(v->name)]["MAX"] = Whole(v->GetMaxExprPtr()->GetValue());
    }
    for (DListElement<TAttachable*>* e = GetAttachableList()->head.next; e != &GetAttachableList()->tail; e = e->next)
      if (TTimeMarker* m = ToTimeMarker(e->item)) {
        const double t = m->Attachment == AttachedToEdge ? m->RelativeTime : m->Time;
        o.cc[static_cast<const char*>(m->name)]["MIN"] = Whole(t);
        if (m->CompressTime != 0.0) o.cc[static_cast<const char*>(m->name)]["MAX"] = Whole(t + m->CompressTime);
      }
    for (TSigObjIterator it(GetScrSignals()); it.NotAtTail(); it.PostInc()) {
      TClock* c = it.Current()->ToClock();
      if (!c) continue;
      std::map<std::string, std::string> n;
      auto put = [&](const char* name, TExpr* e, double value) {
        if (Given(e)) n[name] = Whole(value);
      };
      auto jitter = [&](const char* name, TExpr* e) {
        if (!Given(e)) return;
        char* end = nullptr;
        const double x = std::strtod(e->GetExpr(), &end);
        put(name, e, *end == '\0' ? 2.0 * x : e->GetValue());
      };
      put("period", c->GetPeriodExpr(), c->GetPeriodExpr()->GetValue());
      put("duty.cycle", c->GetDutyExpr(), c->GetDuty());
      put("time.offset", c->GetOffsetExpr(), c->GetOffsetExpr()->GetValue());
      jitter("jitter.falling", c->GetFallJitterExpr());
      jitter("jitter.rising", c->GetRiseJitterExpr());
      put("uncertainty.falling", c->GetMaxUncertFallExpr(), c->GetMaxUncertFallExpr()->GetValue());
      put("uncertainty.rising", c->GetMaxUncertRiseExpr(), c->GetMaxUncertRiseExpr()->GetValue());
      o.clocks.push_back(n);
    }
    return o;
  }
};

// The native text without the blocks and lines that hold what the markup
// cannot keep: correlation groups other than the clocks' own (and the
// values' names of them), filters, user-defined radixes and image views.
std::string WithoutMarkupLosses(const std::string& native) {
  std::istringstream in(native);
  std::string line, out;
  bool skipping = false;
  while (std::getline(in, line)) {
    if (!skipping) {
      const bool lost = (line.rfind("CORGROUP\t", 0) == 0 && line.rfind("CORGROUP\t$$", 0) != 0) ||
                        line.rfind("PARMFILTERS\t", 0) == 0 || line.rfind("SIGNALFILTERS\t", 0) == 0 ||
                        line.rfind("VIEW\t", 0) == 0 || line == "VIEW";
      if (line.rfind("CORGROUPS\t", 0) == 0) continue;
      if (lost) {
        skipping = true;
        continue;
      }
      out += line + "\n";
    } else if (line == "!") {
      skipping = false;
      // The empty line after the block.
      std::getline(in, line);
    }
  }
  return out;
}

// The owner identifiers of the sample families ("FROM<TAB>ID7") numbered
// by first use: a diagram read into a session that has given out others
// numbers on.
std::string OwnersRenumbered(const std::string& native) {
  std::istringstream in(native);
  std::string line, out;
  std::map<std::string, int> seen;
  while (std::getline(in, line)) {
    if (line.rfind("FROM\tID", 0) == 0) {
      const std::string id = line.substr(5);
      const int n = seen.emplace(id, static_cast<int>(seen.size()) + 1).first->second;
      line = "FROM\towner" + std::to_string(n);
    }
    out += line + "\n";
  }
  return out;
}

// What a user's diagram holds beyond the other fixtures: the snap grids and
// row layout of the settings, a sample placed on a level of its own without
// a containing row, one that is not user-placed with a containing row, a
// hold from the second member of a bus edge that two members share, a
// marker on such an edge, and a text before the markers.
class TdmlRoundTripTest : public TdmlAttachableTest {
 protected:
  static void BuildPlacements() {
    BuildEdgeKinds();
    GetOptions()->EdgeGridX = 1000;
    GetOptions()->TextGridX = 250;
    GetOptions()->TextGridY = 3;
    GetDiagramStyle()->LabelOffset = 0;
    GetDiagramStyle()->DynamSizedSignals = false;
    TSignalObj* a = GetScrSignals()->GetSignal("A");
    TSignalObj* d1 = GetScrSignals()->GetSignal("D1");
    TSignalObj* bus = GetScrSignals()->GetSignal("DATA");
    TSignalObj* clock = GetScrSignals()->GetSignal("CLK");
    Text("before the markers", 8.0, 0.5);
    auto* placed = new TSample(false, 21.0, Row(a), TSmartEvent());
    GetParms()->Add(placed);
    placed->AddToEventParmLists();
    placed->UserPlaced = true;
    placed->PlaceSpaceLevel(3);
    auto* contained = new TSample(false, 26.0, Row(a), TSmartEvent());
    GetParms()->Add(contained);
    contained->AddToEventParmLists();
    contained->ContainingSignal = Row(d1);
    // Both members change at 20: the hold starts at D1's edge.
    TSmartEvent second(Row(bus), static_cast<TSignal*>(d1)->GetEventI(0));
    auto* h = new THold(second, Edge(clock, 4));
    h->Init();
    Add(h, "thm", nullptr, "2");
    TTimeMarker* m = Marker("MB", 0, 0.0);
    Anchor(m, second, AttachedToEdge);
    m->RelativeTime = 1.0;
    m->Time = m->GetTime();
    Text("after the marker", 9.0, 0.5);
    for (TParm* p : {static_cast<TParm*>(placed), static_cast<TParm*>(contained)}) p->ProcessParmWithoutRepaint();
  }
  // What the markup cannot keep, on top of the placements.
  static void BuildLosses() {
    BuildPlacements();
    auto* group = new TCorrelationGroup("board", 25);
    gActiveDiagram().corGroups->addAtTail(group);
    group->AddParmData(GetParms()->head.next->item->GetParmData());
    GetParmFilters()->addAtTail(new TFilter("t*", "ON"));
    GetSigFilters()->addAtTail(new TFilter("D*", "OFF"));
  }
};

// Every fixture through the markup: xmllint accepts it, another reader
// finds in "evaluated.to" what the diagram evaluates to, and the diagram
// read back (with the settings of a fresh start, which differ from the
// diagram's) saves as the same native text but for what the markup cannot
// keep.
TEST_F(TdmlRoundTripTest, EveryKindComesBackButWhatTheMarkupCannotKeep) {
  struct Case {
    const char* name;
    void (*build)();
  } cases[] = {
      {"rows", &BuildDiagram},           {"parameters", &BuildParms},       {"edge kinds", &BuildEdgeKinds},
      {"markers and texts", &BuildAttachables}, {"placements", &BuildPlacements}, {"losses", &BuildLosses},
  };
  const bool lint = std::system("command -v xmllint >/dev/null 2>&1") == 0;
  if (!lint) std::cout << "xmllint not installed: the markup is not checked by it\n";
  kvtest::TTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearActiveDiagram(true);
    c.build();
    const std::string before = OwnersRenumbered(WithoutMarkupLosses(NativeContent()));
    const std::string markup = Markup();
    if (lint) {
      const std::string path = dir.File("case.tdml"), err = dir.File("err.txt");
      kvtest::WriteFile(path, markup);
      EXPECT_EQ(RunTool({"xmllint", "--noout", path}, err), 0);
      EXPECT_EQ(kvtest::ReadFile(err), "");
    }
    const TEvaluatedValues seen = TEvaluatedValues::Read(markup);
    const TOwnEvaluation own = TOwnEvaluation::Of();
    EXPECT_EQ(seen.cc, own.cc);
    EXPECT_EQ(seen.clocks, own.clocks);
    // The defaults of a fresh start, as the settings file gives them.
    GetOptions()->DefaultStyle.LabelOffset = 2;
    GetOptions()->DefaultStyle.DynamSizedSignals = true;
    std::string error;
    ASSERT_TRUE(ReadMarkup(markup, error)) << error;
    EXPECT_EQ(LineDiff(before, OwnersRenumbered(NativeContent())), "");
    GetOptions()->DefaultStyle.LabelOffset = 0;
    GetOptions()->DefaultStyle.DynamSizedSignals = false;
  }
}

// The placements themselves, as the markup names them.
TEST_F(TdmlRoundTripTest, PlacementsAndBusMembersAreWritten) {
  BuildPlacements();
  const std::string markup = Markup();
  EXPECT_NE(markup.find("edge.grid=\"1000\""), std::string::npos) << markup;
  EXPECT_NE(markup.find("label.offset=\"0\" dynamic.signal.height=\"0\""), std::string::npos);
  EXPECT_NE(markup.find("show=\"1\" slot=\"3\" user.PLACED=\"1\""), std::string::npos);
  EXPECT_NE(markup.find("source.member=\"1\""), std::string::npos);
  EXPECT_NE(markup.find("e.member=\"1\""), std::string::npos);
  EXPECT_NE(markup.find("list.position=\"0\""), std::string::npos);
  // A file without the extras reads as before: the bus edge is its first
  // member's, the texts follow the markers.
  std::string plain = markup;
  for (const char* extra : {" source.member=\"1\"", " e.member=\"1\""})
    for (auto at = plain.find(extra); at != std::string::npos; at = plain.find(extra))
      plain.erase(at, std::strlen(extra));
  std::string error;
  ASSERT_TRUE(ReadMarkup(plain, error)) << error;
  EXPECT_NE(NativeContent().find("HOLD\tthm\nFROM\tDATA\t0\tE0"), std::string::npos);
}

// Saving as markup a diagram with what the markup cannot keep asks once,
// naming all of it; cancel writes nothing.
TEST_F(TdmlRoundTripTest, WhatTheMarkupCannotKeepIsNamedBeforeTheSave) {
  BuildPlacements();
  EXPECT_TRUE(TdmlUnkeptItems().empty());
  EXPECT_TRUE(ConfirmMarkupSave());
  EXPECT_TRUE(boxes.Shown().empty());
  BuildLosses();
  GetScrSignals()->GetSignal("CLK")->ToClock()->GetBuffer().RisingGroup.Percentage = 80;
  EXPECT_EQ(TdmlUnkeptItems(), (std::vector<std::string>{"1 correlation group",
                                                         "the correlation percentages of the clock CLK",
                                                         "1 parameter filter", "1 signal filter"}));
  boxes.Answer(kv::IDCANCEL);
  EXPECT_FALSE(ConfirmMarkupSave());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Save As TDML");
  EXPECT_NE(boxes.Shown()[0].text.find("  - 1 correlation group\n  - the correlation percentages"), std::string::npos)
      << boxes.Shown()[0].text;
  boxes.Answer(kv::IDOK);
  EXPECT_TRUE(ConfirmMarkupSave());
}

// A text on a bus edge where both members change stays on the member it was
// attached to, the first as well as the second.
TEST_F(TdmlRoundTripTest, TextsOnBusEdgesStayOnTheirMember) {
  BuildEdgeKinds();
  TSignalObj* bus = GetScrSignals()->GetSignal("DATA");
  ASSERT_NE(bus, nullptr);
  // At 20 both change; at 40 and 70 only D1, at 60 only D0.
  const std::pair<const char*, int> edges[] = {{"D0", 0}, {"D1", 0}, {"D0", 1}, {"D1", 1}};
  for (auto [member, n] : edges) {
    TTextObject* t = Text(member, 0.0, 0.5);
    Anchor(t, TSmartEvent(Row(bus), GetScrSignals()->GetSignal(member)->ToSignal()->GetEventI(n)), AttachedToEdge);
  }
  std::string error;
  ASSERT_TRUE(ReadMarkup(Markup(), error)) << error;
  int seen = 0;
  TAttachableList& list = *GetAttachableList();
  for (DListElement<TAttachable*>* e = list.head.next; e != &list.tail; e = e->next) {
    if (e->item->GetSelType() != 3) continue;
    auto* t = static_cast<TTextObject*>(e->item);
    const std::string text(t->Text);
    if (text != "D0" && text != "D1") continue;
    ++seen;
    ASSERT_EQ(t->Attachment, AttachedToEdge) << text;
    EXPECT_EQ(t->SmartEvent->GetSignal(), GetScrSignals()->GetSignal("DATA")) << text;
    EXPECT_EQ(t->SmartEvent->EventI.IsAttachedTo(), &GetScrSignals()->GetSignal(text.c_str())->ToSignal()->Events)
        << "the text on " << text << " stays on its member";
  }
  EXPECT_EQ(seen, 4);
}

// A marker's time is written in display units, as the file's formulas are,
// and reads back exactly; a file of an earlier version, in base units, too.
TEST_F(TdmlRoundTripTest, MarkerTimesAreWrittenInDisplayUnits) {
  ClearActiveDiagram(true);
  GetOptions()->SetBaseTimeUnit(TU_ps);
  GetOptions()->SetDisplayTimeUnit(TU_ns);
  Marker("END", 5, 200000);
  Marker("HALF", 5, 123456.5);
  Marker("EARLY", 5, 7);
  const std::string markup = Markup();
  for (const char* shown : {"200", "123.4565", "0.007"})
    EXPECT_NE(markup.find(std::string(">") + shown + "</expression>"), std::string::npos) << shown << "\n" << markup;
  EXPECT_EQ(markup.find("2e+05"), std::string::npos);
  std::string older = markup;
  for (auto [now, before] : {std::pair{">200</expression>", ">2e+05</expression>"},
                             std::pair{">123.4565</expression>", ">123456.5</expression>"}})
    older.replace(older.find(now), std::strlen(now), before);
  for (const std::string& text : {markup, older}) {
    std::string error;
    ASSERT_TRUE(ReadMarkup(text, error)) << error;
    std::vector<double> times;
    TAttachableList& list = *GetAttachableList();
    for (DListElement<TAttachable*>* e = list.head.next; e != &list.tail; e = e->next)
      if (TTimeMarker* m = ToTimeMarker(e->item)) times.push_back(m->Time);
    EXPECT_EQ(times, (std::vector<double>{200000, 123456.5, 7}));
  }
}

// The diagram's settings that the markup has no place for are named as well,
// each only when it is not what a new diagram has.
TEST_F(TdmlRoundTripTest, SettingsTheMarkupHasNoPlaceForAreNamed) {
  BuildPlacements();
  ASSERT_TRUE(TdmlUnkeptItems().empty());
  TOptions* o = GetOptions();
  o->PrintSettings.PrintTo = 2;
  o->DiagramTestBenchSettings.TimeOutInDiagramLengths = 7;
  o->DiagramEndTime = 5000;
  GetDiagramStyle()->MarkerDispPref = 1;
  GetOptionsHost().SelectSignals({0});
  TEventIterator edge = GetScrSignals()->GetSignal("A")->GetFirstEventI();
  ASSERT_TRUE(edge.Valid());
  edge.SetMinUncertainty(2);
  EXPECT_EQ(TdmlUnkeptItems(), (std::vector<std::string>{"the print settings", "the test-bench settings",
                                                         "the diagram end time", "the selection of rows",
                                                         "the markers' display preference",
                                                         "the minimum uncertainty of 1 edge"}));
  GetOptionsHost().SelectSignals({});
  o->DiagramTestBenchSettings.ResetSettings();
}

}  // namespace
