// The VHDL stimulus and the VHDL model of rows whose values are written in
// every radix a diagram offers, a user's own radixes among them: GHDL
// analyses both files and runs them to the values the diagram shows.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "hdltest.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/vhdlmodel.h"
#include "io/hdl/vhdstim.h"

using namespace hdltest;

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace stimradix_test {
namespace {

class TVhdlHost : public IHdlHost {
 public:
  TVhdlHost() { fPrevious = SetHdlHost(this); }
  ~TVhdlHost() override { SetHdlHost(fPrevious); }
  std::string LanguageSetting() override { return language; }
  std::string language = "VHDL 93";
  int DelayType() override { return kHdlTypicalDelay; }

 private:
  IHdlHost* fPrevious;
};

// A state machine's row in a radix of hexadecimal pairs, an opcode's in one
// of decimal pairs (a value the table lacks is given as its number), and
// rows in the decimal, signed and ASCII radixes.
const std::string kRadixes =
    "RADIX\tSTATE\tDEFAULT\thex\nBINARY_VALUE\t0\tTRANSLATION\tIDLE\nBINARY_VALUE\t1F\tTRANSLATION\tBUSY\n!\n\n"
    "RADIX\tOPS\tDEFAULT\tdec\nBINARY_VALUE\t3\tTRANSLATION\tLOAD\nBINARY_VALUE\t12\tTRANSLATION\tSTORE\n!\n\n";

std::string Rows() {
  const auto row = [](const char* name, const char* radix, int msb, const char* a, const char* b) {
    return SignalRecord(name, {{'X', 0, 0}, {'V', 50000, 50000, a}, {'V', 120000, 120000, b}}, radix, "output",
                        "MSB\t" + std::to_string(msb) + "\nLSB\t0\n");
  };
  return kRadixes + row("FSM", "STATE", 4, "IDLE", "BUSY") + row("OP", "OPS", 3, "STORE", "5") +
         row("COUNT", "dec", 7, "200", "'hA5") + row("DELTA", "signed", 7, "-3", "7") + row("CH", "ASCII", 7, "A", "z");
}

// Each row's value in its first and second stretch, in bits.
struct TProbe {
  const char* name;
  const char* first;
  const char* second;
};
const TProbe kProbes[] = {{"fsm", "00000", "11111"},       {"op", "1100", "0101"},
                          {"count", "11001000", "10100101"}, {"delta", "11111101", "00000111"},
                          {"ch", "01000001", "01111010"}};

class StimulusRadixes : public THdlFixture {
 protected:
  void SetUp() override {
    THdlFixture::SetUp();
    Units(TU_ps, TU_ns);
    Load(Rows() + MarkerRecord("M1", 150000));
  }
  void Ghdl(const std::string& file, const std::string& unit, const std::string& text) {
    const std::string log = File("ghdl.txt");
    ASSERT_EQ(RunTool({"ghdl", "-a", "--std=93", file}, log, work.Path()), 0) << kvtest::ReadFile(log) << text;
    ASSERT_EQ(RunTool({"ghdl", "-e", "--std=93", unit}, log, work.Path()), 0) << kvtest::ReadFile(log);
    RunTool({"ghdl", "-r", "--std=93", unit, "--vcd=r.vcd", "--stop-time=150ns"}, log, work.Path());
    const TChanges c = ReadVcd(File("r.vcd"));
    for (const TProbe& p : kProbes) {
      EXPECT_EQ(ValueAt(c, p.name, 30000000), p.first) << unit << ": " << p.name << "\n" << text;
      EXPECT_EQ(ValueAt(c, p.name, 100000000), p.second) << unit << ": " << p.name;
    }
  }
  TVhdlHost host;
};

TEST_F(StimulusRadixes, TheStimulusAnalysesAndDrivesEveryRadix) {
  KV_REQUIRE_TOOL("ghdl");
  std::ostringstream stim;
  ASSERT_TRUE(IF_To_VHD(stim));
  const std::string text =
      "library ieee; use ieee.std_logic_1164.all;\nentity stim_tb is end entity;\narchitecture sim of stim_tb is\n"
      "  signal FSM : std_logic_vector(4 downto 0);\n  signal OP : std_logic_vector(3 downto 0);\n"
      "  signal COUNT, DELTA, CH : std_logic_vector(7 downto 0);\nbegin\n" +
      stim.str() + "end architecture;\n";
  kvtest::WriteFile(File("s.vhd"), text);
  Ghdl("s.vhd", "stim_tb", text);
}

TEST_F(StimulusRadixes, TheModelAnalysesAndDrivesEveryRadix) {
  KV_REQUIRE_TOOL("ghdl");
  std::ostringstream model;
  CreateVHDLModel(model);
  kvtest::WriteFile(File("m.vhd"), model.str());
  Ghdl("m.vhd", "velmor_top", model.str());
}

// Names a basic identifier refuses, in both VHDL settings: the model
// declares and drives each row under the name the stimulus gives it, and
// GHDL analyses the model.
TEST_F(StimulusRadixes, TheModelNamesItsRowsAsTheStimulusDoes) {
  for (const char* language : {"VHDL 87", "VHDL 93"}) {
    host.language = language;
    Load(SignalRecord("2b-n", {{'0', 0, 0}, {'1', 40000, 40000}}, "bin", "input") +
         SignalRecord("top.u1.a", {{'1', 0, 0}, {'0', 30000, 30000}}, "bin", "input") +
         ClockRecord("1clk", 20, 50, 0) + ClockRecord("CLK2", 20, 50, 5, false, "REFERENCECLOCK\t1clk\nDIVISOR\t2\nPULSEWIDTH\t2\nPULSEOFFSET\t0\n") +
         MarkerRecord("M1", 100000));
    std::ostringstream stim, model;
    ASSERT_TRUE(IF_To_VHD(stim));
    CreateVHDLModel(model);
    std::set<std::string> assigned;
    const std::regex assignment(R"((^|\n)\s*(\S+) <=)");
    const std::string s = stim.str();
    for (auto m = std::sregex_iterator(s.begin(), s.end(), assignment); m != std::sregex_iterator(); ++m)
      assigned.insert((*m)[2].str());
    for (const std::string& name : assigned)
      EXPECT_NE(model.str().find("signal " + name + " : std_logic"), std::string::npos) << language << ": " << name << "\n"
                                                                                     << model.str();
    EXPECT_EQ(model.str().find("signal 2b-n"), std::string::npos) << language << model.str();
    EXPECT_EQ(model.str().find(" 2b-n <="), std::string::npos) << language << model.str();
    KV_REQUIRE_TOOL("ghdl");
    kvtest::WriteFile(File("n.vhd"), model.str());
    const std::string log = File("ghdl.txt");
    EXPECT_EQ(RunTool({"ghdl", "-a", "--std=93", "n.vhd"}, log, work.Path()), 0) << language << kvtest::ReadFile(log)
                                                                                   << model.str();
  }
}

}  // namespace
}  // namespace stimradix_test
