// SDF back-annotation: the SDF and mapping-file readers against a recorder
// of what they hand the annotator; $sdf_annotate in designs run by the
// command-line driver, with its log; the delay access routines it works
// through; and module-path delays after annotation against Icarus
// Verilog's $sdf_annotate.
#include <unistd.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/sdf.h"

using namespace zembl;

namespace {

std::vector<std::string> gCalls;

std::string Num(double d) {
  std::ostringstream s;
  s << d;
  return s.str();
}

std::string PortText(const port_t* p) {
  if (!p) return "-";
  std::string s = p->instance ? std::string(p->instance) + "/" : "";
  s += p->name ? p->name : "?";
  if (!p->scalar) s += "[" + std::to_string(p->msb) + ":" + std::to_string(p->lsb) + "]";
  if (p->edge) s += "~" + std::to_string(p->edge);
  return s;
}

std::string ListText(const elist_t& v) {
  std::string s;
  for (int i = 0; i < v.count; ++i) {
    if (i) s += " ";
    for (int j = 0; j < 3; ++j) {
      if (j) s += ":";
      s += v.triple[i].v[j].valid ? Num(v.triple[i].v[j].value) : "_";
    }
  }
  return s;
}

void RecTimeScale(int e) { gCalls.push_back("ts " + std::to_string(e)); }
void RecAbsolute(int a) { gCalls.push_back(a ? "abs" : "inc"); }
void RecReset() { gCalls.push_back("reset"); }
int RecFind(const char* n) {
  gCalls.push_back(std::string("find ") + (n ? n : "(none)"));
  return 0;
}
void RecCellType(const char* t) { gCalls.push_back(std::string("type ") + t); }
void RecConstraint(eSDFConstruct_t c, port_t* a, port_t* b, elist_t v) {
  gCalls.push_back(std::string(sSDFConstruct[c]) + " " + PortText(a) + " " + PortText(b) + " " + ListText(v));
}
int RecMap(eSDFConstruct_t c, eVerilogConstruct_t t) {
  gCalls.push_back(std::string("map ") + sSDFConstruct[c] + " " + sVerilogConstruct[t]);
  return sdf_annotator_actions().setMap(c, t);
}
void RecMipd(eDelayType_t t) { gCalls.push_back(std::string("mipd ") + sDelayType[t]); }
void RecMtm(eDelayType_t t) { gCalls.push_back(std::string("mtm ") + sDelayType[t]); }
void RecScale(double a, double b, double c) { gCalls.push_back("scale " + Num(a) + " " + Num(b) + " " + Num(c)); }
void RecScaleType(eScaleType_t t) { gCalls.push_back(std::string("stype ") + sScaleType[t]); }
void RecTurnOff(eDelayType_t t) { gCalls.push_back(std::string("turnoff ") + sDelayType[t]); }

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "|";
  return s;
}

class SdfReaderTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gSdfActions = sdf_actions{RecTimeScale, RecAbsolute, RecReset,  RecFind,   RecCellType, RecConstraint,
                              RecMap,       RecMipd,     RecMtm,    RecScale,  RecScaleType, RecTurnOff};
    gCalls.clear();
  }
  void TearDown() override {
    gSdfActions = sdf_annotator_actions();
    EngineTest::TearDown();
  }
  // Reads a text as an SDF file; the result of the parse.
  int Parse(const std::string& text, const std::string& name = "t.sdf") {
    kvtest::WriteFile(fDir.File(name), text);
    gCalls.clear();
    client.output.clear();
    initSDFParse();
    if (!sdflexOpenFile(fDir.File(name).c_str())) return -1;
    return sdfparse();
  }
  int Config(const std::string& text) {
    kvtest::WriteFile(fDir.File("t.map"), text);
    gCalls.clear();
    client.output.clear();
    initSDFCParse();
    if (!sdfclexOpenFile(fDir.File("t.map").c_str())) return -1;
    return sdfconfigparse();
  }
  // The messages, with the folder taken out of the file names.
  std::string Output() const {
    std::string s = client.output;
    const std::string dir = fDir.Path() + "/";
    for (size_t at; (at = s.find(dir)) != std::string::npos;) s.erase(at, dir.size());
    return s;
  }
  kvtest::TTempDir fDir;
};

std::string Sdf(const std::string& header, const std::string& cells = "") {
  return "(DELAYFILE (SDFVERSION \"2.1\")" + header + cells + ")\n";
}
std::string Cell(const std::string& entries, const std::string& instance = "u1") {
  return "(CELL (CELLTYPE \"c\") (INSTANCE " + instance + ") " + entries + ")";
}
std::string Delay(const std::string& entries, const char* kind = "ABSOLUTE") {
  return Cell(std::string("(DELAY (") + kind + " " + entries + "))");
}

TEST_F(SdfReaderTest, AcceptedTextsGiveTheirCalls) {
  const std::string cellStart = "reset|type c|find u1|";
  struct Case {
    std::string text;
    std::string calls;
  } cases[] = {
      {Sdf(""), ""},
      {Sdf("(DESIGN \"d\")(VENDOR)(DATE \"x\")(DESIGN \"again\")(PROGRAM \"p\")(VERSION \"1\")(PROCESS \"t\")"), ""},
      {Sdf("(TIMESCALE 10ps)"), "ts -11|"},
      {Sdf("(TIMESCALE 100 us)"), "ts -4|"},
      {Sdf("(TIMESCALE)"), "ts -9|"},
      {Sdf("(VOLTAGE 4.5:5:5.5)(VOLTAGE)(TEMPERATURE -40::125)"), ""},
      {Sdf("(DIVIDER /)(DIVIDER .)"), ""},
      {Sdf("", Delay("(iopath a y (1))")), cellStart + "abs|IOPATH a y 1:1:1|"},
      {Sdf("", Delay("(IOPATH a y (1:2:3) (4::6))")), cellStart + "abs|IOPATH a y 1:2:3 4:_:6|"},
      {Sdf("", Delay("(IOPATH a y () (::7) (1::) (1:2:3) (.5:1.:2e1) (1:1:1))")),
       cellStart + "abs|IOPATH a y _:_:_ _:_:7 1:_:_ 1:2:3 0.5:1:20 1:1:1|"},
      {Sdf("", Delay("(IOPATH (posedge clk) q (2))")), cellStart + "abs|IOPATH clk~13 q 2:2:2|"},
      {Sdf("", Delay("(IOPATH a y (-1:0:+1))", "INCREMENT")), cellStart + "inc|IOPATH a y -1:0:1|"},
      {Sdf("", Delay("(DEVICE u1.y (-1))", "INCREMENT")), cellStart + "inc|DEVICE u1.y - -1:-1:-1|"},
      {Sdf("", Delay("(DEVICE (3))(PORT a[3] (1))(NETDELAY n (2))")),
       cellStart + "abs|DEVICE - - 3:3:3|PORT a[3:3] - 1:1:1|NETDELAY n - 2:2:2|"},
      {Sdf("", Delay("(INTERCONNECT INSTANCE top.u1) a b[7:0] (1))")),
       cellStart + "abs|INTERCONNECT top.u1/a b[7:0] 1:1:1|"},
      {Sdf("", Delay("(COND (IOPATH a y (1)))")), cellStart + "abs|IOPATH a y 1:1:1|"},
      {Sdf("", Delay("(IOPATH a y (1)) (IOPATH b y (2))", "INCREMENT")),
       cellStart + "inc|IOPATH a y 1:1:1|IOPATH b y 2:2:2|"},
      {Sdf("", Cell("(TIMINGCHECK (HOLD d (posedge clk) (2)) (SETUP d clk (3)) (RECOVERY r c (4)) (SKEW a b (5)))")),
       cellStart + "abs|HOLD clk~13 d 2:2:2|SETUP d clk 3:3:3|RECOVERY c r 4:4:4|SKEW a b 5:5:5|"},
      {Sdf("", Cell("(TIMINGCHECK (SETUPHOLD d (posedge clk) (1) (2)) (SETUP d (01 clk) (1)) (WIDTH (z1 rst) (3)))")),
       cellStart + "abs|SETUPHOLD clk~13 d 1:1:1 2:2:2|SETUP d clk~1 1:1:1|WIDTH rst~8 - 3:3:3|"},
      {Sdf("", Cell("(TIMINGCHECK (NOCHANGE (negedge a) b (1) (-2:3:4)) (COND (PERIOD (10 c) (5))) (WIDTH (1z e) ()))")),
       cellStart + "abs|NOCHANGE a~50 b 1:1:1 -2:3:4|PERIOD c~2 - 5:5:5|WIDTH e~16 - _:_:_|"},
      {Sdf("", Cell("(DELAY (ABSOLUTE (IOPATH a y (1))))", "*")), "reset|type c|find *|abs|IOPATH a y 1:1:1|"},
      {Sdf("", Cell("(DELAY (ABSOLUTE (IOPATH a y (1))))", "")), "reset|type c|find (none)|abs|IOPATH a y 1:1:1|"},
      {Sdf("", Delay("(IOPATH\n// a comment\na // another\ny (1))")), cellStart + "abs|IOPATH a y 1:1:1|"},
      {Sdf("", Cell("(DELAY (ABSOLUTE (IOPATH a y (1)))) (TIMINGCHECK (WIDTH a (2)))") + Cell("(TIMINGCHECK (WIDTH b (1)))", "u2")),
       cellStart + "abs|IOPATH a y 1:1:1|abs|WIDTH a - 2:2:2|reset|type c|find u2|abs|WIDTH b - 1:1:1|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.text), 0) << c.text << "\n" << Output();
    EXPECT_EQ(Join(gCalls), c.calls) << c.text;
    EXPECT_EQ(Output(), "") << c.text;
  }
}

TEST_F(SdfReaderTest, SyntaxErrorsNameFileLineAndExpectedTokens) {
  struct Case {
    std::string text;
    std::string message;  // the first message
  } cases[] = {
      {"", "SDF ERROR: t.sdf L1, parse error, expecting `'(''\n"},
      {"(DELAYFILE (DESIGN \"d\") (SDFVERSION \"2.1\"))", "SDF ERROR: t.sdf L1, parse error, expecting `SDFVERSION'\n"},
      {Sdf("(TIMESCALE 1.0ns)"), "SDF ERROR: t.sdf L1, parse error, expecting `INTEGER' or `')''\n"},
      {Sdf("(VOLTAGE 5)"), "SDF ERROR: t.sdf L1, parse error, expecting `':''\n"},
      {Sdf("", Delay("(IOPATH a y (1) (2))")), "SDF ERROR: t.sdf L1, parse error, expecting `')''\n"},
      {Sdf("", Delay("(IOPATH a y (1:2))")), "SDF ERROR: t.sdf L1, parse error, expecting `':''\n"},
      {Sdf("", Delay("(IOPATH a y (::))")),
       "SDF ERROR: t.sdf L1, parse error, expecting `FLOATING' or `INTEGER'\n"},
      {Sdf("", Delay("(IOPATH a y ()()()()()()())")), "SDF ERROR: t.sdf L1, parse error, expecting `')''\n"},
      {Sdf("", Delay("(IOPATH a y (-1))")),
       "SDF ERROR: t.sdf L1, parse error, expecting `FLOATING' or `INTEGER' or `')'' or `':''\n"},
      {Sdf("", Delay("(DEVICE (-1))", "INCREMENT")),
       "SDF ERROR: t.sdf L1, parse error, expecting `FLOATING' or `INTEGER' or `')'' or `':''\n"},
      {Sdf("", Delay("(IOPATH a y (1)) (IOPATH a y (1)) (IOPATH a y (1))", "INCREMENT")),
       "SDF ERROR: t.sdf L1, parse error, expecting `')''\n"},
      {Sdf("", Delay("(COND en (IOPATH a y (1)))")), "SDF ERROR: t.sdf L1, parse error, expecting `'(''\n"},
      {Sdf("", Cell("(TIMINGCHECK (COND en (SETUP a b (1))))")),
       "SDF ERROR: t.sdf L1, parse error, expecting `'(''\n"},
      {Sdf("", Cell("(TIMINGCHECK (NOCHANGE a (posedge b) (1) (2)))")),
       "SDF ERROR: t.sdf L1, parse error, expecting `IDENTIFIER'\n"},
      {Sdf("", Delay("(IOPATH delay y (1))")), "SDF ERROR: t.sdf L1, parse error, expecting `IDENTIFIER'\n"},
      {Sdf("", Delay("(IOPATH a \\ps (1))")), "SDF ERROR: t.sdf L1, parse error, expecting `IDENTIFIER'\n"},
      {Sdf("", Delay("(IOPATH top/u1/a y (1))")), "SDF ERROR: t.sdf L1, parse error"},
      {Sdf("", Delay("(IOPATH a y (1)) /* c */")), "SDF ERROR: t.sdf L1, parse error"},
      {Sdf("\n\n(TIMESCALE 1 ns) (BOGUS)"), "SDF ERROR: t.sdf L3, parse error\n"},
      {Sdf("", Cell("(DELAY (ABSOLUTE (IOPATH a y (1))))") + "(DESIGN \"late\")"),
       "SDF ERROR: t.sdf L1, parse error, expecting `CELL'\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.text), 1) << c.text;
    EXPECT_EQ(Output().substr(0, c.message.size()), c.message) << c.text;
  }
}

TEST_F(SdfReaderTest, TokenErrorsAreReportedAndSkipped) {
  EXPECT_EQ(Parse(Sdf("(TIMESCALE 5ns)")), 0);
  EXPECT_EQ(Output(), "SDF ERROR: t.sdf L1, Timescale multiplier must be either 1,10, or 100\n");
  EXPECT_EQ(Join(gCalls), "ts -9|");
  EXPECT_EQ(Parse(Sdf("\n(DESIGN \"d\"),\n(VENDOR \"v\n)(PROGRAM \"p\")", Delay("(IOPATH a y (1'x))"))), 1);
  EXPECT_EQ(Output(),
            "SDF ERROR: t.sdf L2, illegal character\n"
            "SDF ERROR: t.sdf L4, unterminated string constant\n"
            "SDF ERROR: t.sdf L4, Illegal scalar constant\n"
            "SDF ERROR: t.sdf L4, parse error, expecting `')'' or `':''\n");
  // A missing ']' is taken as present; the entry still goes to the annotator.
  EXPECT_EQ(Parse(Sdf("", Delay("(IOPATH a[3 y (1)) (IOPATH b[7:0 y (2))"))), 0);
  EXPECT_EQ(Output(),
            "SDF ERROR: t.sdf L1, parse error, expecting `error' or `':'' or `']''\n"
            "SDF ERROR: t.sdf L1, parse error, expecting `error' or `']''\n");
  EXPECT_EQ(Join(gCalls), "reset|type c|find u1|abs|IOPATH a[3:3] y 1:1:1|IOPATH b[7:0] y 2:2:2|");
}

TEST_F(SdfReaderTest, IncludedFilesAreReadInPlaceWithTheirOwnLines) {
  kvtest::WriteFile(fDir.File("more.sdf"), "\n(DELAY (ABSOLUTE (IOPATH b y (2))))\n(DELAY (ABSOLUTE (PORT p , (3))))\n");
  const std::string more = fDir.File("more.sdf");
  EXPECT_EQ(Parse(Sdf("", Cell("(INCLUDE " + more + ") (DELAY (ABSOLUTE (IOPATH c y (4))))\n,"))), 0);
  EXPECT_EQ(Join(gCalls), "reset|type c|find u1|abs|IOPATH b y 2:2:2|abs|PORT p - 3:3:3|abs|IOPATH c y 4:4:4|")
      << Output();
  EXPECT_EQ(Output(), "SDF ERROR: more.sdf L3, illegal character\nSDF ERROR: t.sdf L2, illegal character\n");
}

TEST_F(SdfReaderTest, IncludesThatFailAreReportedAndReadingGoesOn) {
  kvtest::WriteFile(fDir.File("q.sdf"), "(DELAY (ABSOLUTE (IOPATH q y (5))))");
  // Standard SDF quotes the file name.
  EXPECT_EQ(Parse(Sdf("", Cell("(INCLUDE \"" + fDir.File("q.sdf") + "\") (INCLUDE nosuch.sdf) (DELAY (ABSOLUTE (IOPATH a y (1))))"))), 0);
  EXPECT_EQ(Join(gCalls), "reset|type c|find u1|abs|IOPATH q y 5:5:5|abs|IOPATH a y 1:1:1|");
  EXPECT_NE(Output().find("could not open file 'nosuch.sdf'"), std::string::npos) << Output();
  // A file that includes itself is refused instead of read without end.
  const std::string self = fDir.File("self.sdf");
  EXPECT_EQ(Parse(Sdf("", Cell("(INCLUDE " + self + ") (DELAY (ABSOLUTE (IOPATH a y (1))))")), "self.sdf"), 0);
  EXPECT_EQ(Join(gCalls), "reset|type c|find u1|abs|IOPATH a y 1:1:1|");
  EXPECT_EQ(Output(), "SDF ERROR: self.sdf L1, INCLUDE file 'self.sdf' is already being read\n");
}

TEST_F(SdfReaderTest, MappingFileStatements) {
  struct Case {
    std::string text;
    int result;
    std::string calls;
    std::string output;
  } cases[] = {
      {"", 0, "", ""},
      {"  \n\t\n", 0, "", ""},
      {"iopath = cell; IOPATH = CELL ;\nINTERCONNECT\n=\nMIPD\n;", 0,
       "map IOPATH CELL|map IOPATH CELL|map INTERCONNECT MIPD|", ""},
      {"IOPATH = MIPD; SETUP = USE; MTM = TOOL_CONTROL;", 0, "map IOPATH MIPD|map SETUP USE|mtm TOOL_CONTROL|",
       "SDF ERROR: t.map L1, illegal construct mapping\n"},
      {"TURNOFF_DELAY = FROM_FILE; INTERCONNECT_MIPD = AVERAGE; TURNOFF_DELAY = minimum;", 0,
       "turnoff FROM_FILE|mipd AVERAGE|turnoff MINIMUM|", ""},
      {"SCALE_FACTORS = 1:1.5:2; SCALE_TYPE = from_maximum; MTM = maximum;", 0,
       "scale 1 1.5 2|stype FROM_MAXIMUM|mtm MAXIMUM|", ""},
      {"SCALE_FACTORS = 1:1;", 1, "", "SDF ERROR: t.map L1, parse error, expecting `':''\n"},
      {"SCALE_FACTORS = -1:1:1;", 1, "", "SDF ERROR: t.map L1, parse error, expecting `FLOATING' or `INTEGER'\n"},
      {"IOPATH = IGNORE\nPORT = IGNORE;", 1, "", "SDF ERROR: t.map L2, parse error, expecting `';''\n"},
      {"PORT = IGNORE;\n// a comment\nIOPATH = IGNORE;", 1, "map PORT IGNORE|", "SDF ERROR: t.map L2, parse error\n"},
      {"MODULE = IGNORE;", 1, "", "SDF ERROR: t.map L1, parse error\n"},
      {"TURNON_DELAY = MINIMUM;", 1, "", "SDF ERROR: t.map L1, parse error\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Config(c.text), c.result) << c.text;
    EXPECT_EQ(Join(gCalls), c.calls) << c.text;
    EXPECT_EQ(Output(), c.output) << c.text;
  }
}

}  // namespace
