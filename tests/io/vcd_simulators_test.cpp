// The VCD reader against dumps that real simulators wrote: Icarus Verilog
// (iverilog -g1995, vvp, $dumpvars) and GHDL (--vcd=).  The Verilog test
// bench also prints every value at the end of each time step ($strobe); the
// imported waveforms must hold exactly those values from those times on.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "importfixture.h"
#include "io/import/importcore.h"
#include "io/import/vcd.h"
#include "model/signals/radix.h"
#include "platform/process.h"

namespace {

using iotest::ImportFixture;

class VcdFromSimulators : public ImportFixture {
 protected:
  void TearDown() override {
    delete gSignalLoader;
    ImportFixture::TearDown();
  }
  void ImportAll(const std::string& path) {
    ASSERT_TRUE(RunImporter(path.c_str(), VCD_To_IF));
    TSignalLoader* loader = gSignalLoader;
    ASSERT_NE(loader, nullptr);
    for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
      if (TSignal* s = it.GetSignal()) loader->ChosenSignals.addAtTail(s);
    loader->LoadSelectedSignals(&loader->ChosenSignals);
  }
  // The value of the segment that begins at t: the state of the first event
  // after t, its value text for vectors.
  static std::string ValueFrom(TSignal* s, double t) {
    for (TEventIterator it = s->GetFirstEvent(); it.Valid(); it.GoNext())
      if (it.GetMinTime() > t) {
        const char* ex = it.GetExStateRaw();
        if (it.GetState() == 'V') return ex ? ex : "";
        return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(it.GetState()))));
      }
    return "<after the end>";
  }
  kvtest::TTempDir dir;
};

// One register of each kind, a module instance, more variables than one
// character codes can name, several assignments in one time step, and a
// $dumpoff/$dumpon window.
std::string Bench(const std::string& vcd) {
  std::ostringstream v;
  v << "`timescale 1ns/10ps\n"
       "module sub(a, y);\n  input a;\n  output y;\n  assign y = ~a;\nendmodule\n"
       "module tb;\n  reg clk;\n  reg [7:0] data;\n  reg [0:3] rev;\n  integer count;\n  real r;\n"
       "  wire y;\n  wire [7:0] sum;\n";
  for (int i = 0; i < 100; ++i) v << "  reg m" << i << ";\n";
  v << "  assign sum = data + 8'd1;\n  sub u1 (data[0], y);\n"
       "  initial begin\n    $timeformat(-12, 0, \"\", 0);\n    $dumpfile(\""
    << vcd
    << "\");\n    $dumpvars(0, tb);\n  end\n"
       "  always #5 clk = ~clk;\n"
       "  initial begin\n    clk = 0; data = 0; rev = 0; count = 0; r = 0.0;\n";
  for (int i = 0; i < 100; ++i) v << "    m" << i << " = " << (i % 2) << ";\n";
  v << "    #2.5 data = 8'ha5; count = -7; r = -1.5;\n"
       "    #2.5 rev = 4'b1x0z; data = 8'h10; data = 8'h11;\n"
       "    #10.01 data = 8'hx0; count = 42; m57 = 1'bz; r = 2.25;\n"
       "    #7 rev = 4'b0110; m98 = 1'bx;\n"
       "    #3 $dumpoff;\n    #4 data = 8'h3c;\n    #3 $dumpon;\n"
       "    #6 count = 2147483647; m3 = 0;\n"
       "    #4 $finish;\n  end\n";
  auto strobe = [&](const std::string& name, const char* format) {
    v << "  always @(" << name << ") $strobe(\"%t " << name << " " << format << "\", $realtime, " << name << ");\n";
  };
  for (const char* n : {"clk", "data", "rev", "sum", "y"}) strobe(n, "%b");
  strobe("count", "%0d");
  strobe("r", "%g");
  for (int i = 0; i < 100; ++i) strobe("m" + std::to_string(i), "%b");
  v << "endmodule\n";
  return v.str();
}

TEST_F(VcdFromSimulators, IcarusDumpHoldsWhatTheBenchPrinted) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  const std::string vcd = dir.File("dump.vcd");
  kvtest::WriteFile(dir.File("tb.v"), Bench(vcd));
  kv::TProcessResult c = kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("tb.vvp"), dir.File("tb.v")}, 60000,
                                        dir.File("c.out"), dir.File("c.err"));
  ASSERT_EQ(c.exitCode, 0) << kvtest::ReadFile(dir.File("c.err"));
  kv::TProcessResult r = kv::RunProcess({"vvp", "-n", dir.File("tb.vvp")}, 60000, dir.File("run.out"), dir.File("run.err"));
  ASSERT_EQ(r.exitCode, 0) << kvtest::ReadFile(dir.File("run.err"));

  ImportAll(vcd);
  EXPECT_EQ(options->GetBaseTimeUnit(), TU_ps);
  EXPECT_EQ(gScaleFactor, 10);
  EXPECT_NE(Row("tb.u1.y"), nullptr) << RowNames();
  EXPECT_NE(Row("tb.m99"), nullptr) << "codes of more than one character";
  EXPECT_STREQ(Row("tb.rev")->GetMSB(), "0");
  EXPECT_STREQ(Row("tb.rev")->GetLSB(), "3");

  // name -> time -> the value printed at the end of that time step.
  std::map<std::string, std::map<double, std::string>> printed;
  std::istringstream out(kvtest::ReadFile(dir.File("run.out")));
  std::string line;
  while (std::getline(out, line)) {
    std::istringstream words(line);
    double t;
    std::string name, value;
    if (words >> t >> name >> value) printed[name][t] = value;
  }
  ASSERT_GE(printed.size(), 100u);
  const double dumpOff = 25010, dumpOn = 32010;  // ps
  int compared = 0;
  for (const auto& [name, changes] : printed) {
    TSignal* s = Row(("tb." + name).c_str());
    if (name == "y") s = Row("tb.u1.y");
    ASSERT_NE(s, nullptr) << name;
    for (const auto& [t, value] : changes) {
      std::string expected = value;
      if (s->GetBitSize() > 1 && name != "count") {
        // The bench prints bits; the row shows them as the reader's own
        // value text does after its closing conversion.
        expected = static_cast<const char*>(ConvertExStateToRadix(("'b" + value).c_str(), "hex", "hex", 0, 0, s->GetBitSize()));
      }
      if (t >= dumpOff && t < dumpOn) continue;
      EXPECT_EQ(ValueFrom(s, t), expected) << name << " at " << t << " ps";
      ++compared;
    }
    // Between $dumpoff and $dumpon the dump knows no value.
    if (name != "r" && name != "count") {
      const std::string unknown = ValueFrom(s, dumpOff + 1);
      EXPECT_TRUE(unknown == "x" || unknown.find_first_not_of("xX'b") == std::string::npos) << name << ": " << unknown;
    }
  }
  EXPECT_GT(compared, 120);
  // The last time mark closes every row.
  EXPECT_EQ(Row("tb.clk")->GetLastEvent().GetMinTime(), 42010.0);
  EXPECT_EQ(Row("tb.m3")->GetLastEvent().GetMinTime(), 42010.0);
}

TEST_F(VcdFromSimulators, GhdlDumpOfNineValuedSignals) {
  KV_REQUIRE_TOOL("ghdl");
  kvtest::WriteFile(dir.File("tb.vhd"),
                    "library ieee;\nuse ieee.std_logic_1164.all;\n"
                    "entity tb is end tb;\n"
                    "architecture a of tb is\n"
                    "  signal s : std_logic;\n"
                    "  signal v : std_logic_vector(3 downto 0);\n"
                    "  signal n : integer range 0 to 100 := 0;\n"
                    "begin\n"
                    "  process begin\n"
                    "    wait for 10 ns; s <= '1'; v <= \"1010\"; n <= 5;\n"
                    "    wait for 10 ns; s <= 'L'; v <= \"W-LH\"; n <= 99;\n"
                    "    wait for 10 ns; s <= 'Z'; v <= \"0011\";\n"
                    "    wait for 10 ns; wait;\n"
                    "  end process;\n"
                    "end a;\n");
  const std::string work = dir.Path();
  auto run = [&](std::vector<std::string> argv) {
    kv::TProcessResult r = kv::RunProcess(argv, 120000, dir.File("g.out"), dir.File("g.err"));
    return r.exitCode == 0 ? std::string() : kvtest::ReadFile(dir.File("g.err")) + kvtest::ReadFile(dir.File("g.out"));
  };
  const std::string wd = "--workdir=" + work;
  ASSERT_EQ(run({"ghdl", "-a", wd, dir.File("tb.vhd")}), "");
  ASSERT_EQ(run({"ghdl", "-e", wd, "tb"}), "");
  ASSERT_EQ(run({"ghdl", "-r", wd, "tb", "--vcd=" + dir.File("g.vcd"), "--stop-time=40ns"}), "");

  ImportAll(dir.File("g.vcd"));
  EXPECT_EQ(options->GetBaseTimeUnit(), TU_fs);
  TSignal* s = Row("tb.s");
  TSignal* v = Row("tb.v");
  ASSERT_NE(s, nullptr) << RowNames();
  ASSERT_NE(v, nullptr) << RowNames();
  EXPECT_EQ(v->GetIntMsb(), 3);
  // U reads as unknown, L as 0; the weak and don't-care levels of a vector
  // as unknown, 0 and 1.
  EXPECT_EQ(ValueFrom(s, 0), "x");
  EXPECT_EQ(ValueFrom(s, 10e6), "1");
  EXPECT_EQ(ValueFrom(s, 20e6), "0");
  EXPECT_EQ(ValueFrom(s, 30e6), "z");
  EXPECT_EQ(ValueFrom(v, 10e6), "A");
  EXPECT_EQ(ValueFrom(v, 20e6), static_cast<const char*>(ConvertExStateToRadix("'bxx01", "hex", "hex", 0, 0, 4)));
  EXPECT_EQ(ValueFrom(v, 30e6), "3");
  TSignal* n = Row("tb.n");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(ValueFrom(n, 10e6), "5");
  EXPECT_EQ(ValueFrom(n, 20e6), "99");
}

TEST_F(VcdFromSimulators, AVcdThroughFstAndBackReadsTheSame) {
  KV_REQUIRE_TOOL("vcd2fst");
  KV_REQUIRE_TOOL("fst2vcd");
  KV_REQUIRE_TOOL("iverilog");
  const std::string vcd = dir.File("dump.vcd");
  kvtest::WriteFile(dir.File("tb.v"), Bench(vcd));
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("tb.vvp"), dir.File("tb.v")}, 60000).exitCode, 0);
  ASSERT_EQ(kv::RunProcess({"vvp", "-n", dir.File("tb.vvp")}, 60000, dir.File("run.out")).exitCode, 0);
  ASSERT_EQ(kv::RunProcess({"vcd2fst", vcd, dir.File("x.fst")}, 60000, dir.File("f.out")).exitCode, 0);
  ASSERT_EQ(kv::RunProcess({"fst2vcd", dir.File("x.fst")}, 60000, dir.File("y.vcd")).exitCode, 0);

  auto waves = [&](const std::string& path) {
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    delete gSignalLoader;
    ImportAll(path);
    std::map<std::string, std::string> out;
    for (auto* e = Rows().head.next; e != &Rows().tail; e = e->next)
      if (TSignal* s = e->item->ToSignal()) out[static_cast<const char*>(s->name)] = Wave(s);
    return out;
  };
  const auto first = waves(vcd);
  const auto second = waves(dir.File("y.vcd"));
  ASSERT_GT(first.size(), 100u);
  for (const auto& [name, wave] : first) {
    // fst2vcd leaves out the values $dumpoff gave; compare what both hold.
    auto it = second.find(name);
    ASSERT_NE(it, second.end()) << name;
    if (name == "tb.r") continue;  // the FST form writes reals with other digits
    EXPECT_EQ(it->second.substr(0, 20), wave.substr(0, 20)) << name;
  }
}

}  // namespace
