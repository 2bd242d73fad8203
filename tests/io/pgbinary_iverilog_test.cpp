// The vectors of the pattern-generator export against Icarus Verilog: the
// same waveforms as a Verilog test bench that strobes the signals on every
// rising edge of the same clock.  A strobe shows the values at the end of
// the edge's time step, so an edge of a signal at that very time is passed,
// as the export samples it.  The file is read with the decoder of scripts/.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/sfilename.h"
#include "io/pgbinary.h"
#include "iotest.h"
#include "platform/process.h"
#include "support/testutil.h"

namespace {

// A waveform as its changes: the value from each time on; the first
// change is at 0.  Values are hex text, "z" for high impedance.
struct TChange {
  double time;
  const char* value;
};
struct TWave {
  const char* name;
  int bits;
  std::vector<TChange> changes;
};

constexpr double kEnd = 300000;  // every waveform ends here (ps)
constexpr double kPeriod = 10000;
// The test bench starts everything but the first values this much later,
// so that no edge falls into the time step where the processes start.
constexpr double kLead = 100;

const std::vector<TWave>& Waves() {
  static const std::vector<TWave> waves = {
      // High only before 2 ns: an offset clock's first vector holds the
      // states just after time 0.
      {"A", 1, {{0, "1"}, {2000, "0"}, {25000, "1"}, {55000, "0"}, {70000, "z"}, {90000, "1"}, {140000, "0"}}},
      {"D", 8, {{0, "00"}, {12000, "5a"}, {23000, "77"}, {40000, "a5"}, {200000, "3c"}}},
      {"B", 12, {{0, "000"}, {33000, "5a3"}, {150000, "fff"}, {250000, "001"}}},
  };
  return waves;
}

// A clock that starts with a rising edge after time 0: the export's first
// vector holds the states just after time 0 and its rising edge is passed.
bool PassesFirstEdge(double offset, bool invert) { return !invert && offset > 0; }

// The first rising edge the export samples on.
double FirstSampledRise(double offset, bool invert) {
  return offset + (invert ? kPeriod / 2 : 0) + (PassesFirstEdge(offset, invert) ? kPeriod : 0);
}

std::string Verilog(double offset, bool invert) {
  std::ostringstream v;
  v << "`timescale 1ps/1ps\nmodule tb;\n  reg clk;\n";
  for (const TWave& w : Waves())
    v << "  reg " << (w.bits > 1 ? "[" + std::to_string(w.bits - 1) + ":0] " : "") << w.name << ";\n";
  // The first rising edge: the offset, or half a period later for an
  // inverted clock (which starts high and falls at the offset).
  const double rise = FirstSampledRise(offset, invert);
  if (PassesFirstEdge(offset, invert))
    v << "  initial #" << static_cast<long>(kLead / 2) << " $strobe(\"%h %h %h\", A, D, B);\n";
  v << "  initial begin\n    clk = 0;\n    #" << static_cast<long>(rise + kLead) << ";\n"
    << "    forever begin clk = 1; #" << static_cast<long>(kPeriod / 2) << "; clk = 0; #"
    << static_cast<long>(kPeriod / 2) << "; end\n  end\n";
  for (const TWave& w : Waves()) {
    v << "  initial begin\n";
    double at = 0;
    for (const TChange& c : w.changes) {
      const double target = c.time == 0 ? 0 : c.time + kLead;
      if (target > at) v << "    #" << static_cast<long>(target - at) << ";\n";
      at = target;
      v << "    " << w.name << " = " << w.bits << "'h" << c.value << ";\n";
    }
    v << "  end\n";
  }
  v << "  always @(posedge clk) $strobe(\"%h %h %h\", A, D, B);\n"
    << "  initial #" << static_cast<long>(kEnd + 3 * kPeriod) << " $finish;\nendmodule\n";
  return v.str();
}

// A strobed line as the export's bytes: each value zero-extended to whole
// bytes, x and z bits as 0.
std::string StrobeToBytes(const std::string& line) {
  std::istringstream in(line);
  std::string out;
  for (const TWave& w : Waves()) {
    std::string value;
    in >> value;
    for (char& c : value)
      if (c == 'x' || c == 'z' || c == 'X' || c == 'Z') c = '0';
    const std::size_t digits = static_cast<std::size_t>((w.bits + 7) / 8 * 2);
    out += std::string(digits - std::min(digits, value.size()), '0') + value;
  }
  return out;
}

std::string RunTool(const std::vector<std::string>& argv, const std::string& out, int* status) {
  const kv::TProcessResult r = kv::RunProcess(argv, 120000, out, out);
  *status = r.started ? r.exitCode : -1;
  return r.started ? kvtest::ReadFile(out) : r.error;
}

class PgBinaryIcarus : public iotest::TDiagramFixture {
 protected:
  kvtest::TTempDir dir;

  void MakeDiagram(double offset, bool invert) {
    diagram.rows.Flush(true);
    AddClock("CLK", kPeriod, offset, invert);
    for (const TWave& w : Waves()) {
      auto* s = new TSignal(w.name, '\0');
      if (w.bits > 1) {
        s->SetMSB(std::to_string(w.bits - 1).c_str());
        s->SetLSB("0");
        s->SetRadix("hex");
      }
      // An event holds the value of the segment that ends at it.
      for (std::size_t i = 0; i < w.changes.size(); ++i) {
        const double end = i + 1 < w.changes.size() ? w.changes[i + 1].time : kEnd;
        const char* value = w.changes[i].value;
        if (w.bits == 1)
          s->AddSingleBitEvent(value[0] == 'z' ? 'Z' : value[0], end);
        else
          s->AddBigEvent('V', end, end, value);
      }
      diagram.rows.Add(s, true);
    }
  }
};

TEST_F(PgBinaryIcarus, VectorsEqualTheStrobedValuesOnEveryRisingEdge) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  KV_REQUIRE_TOOL("python3");
  struct Case {
    const char* what;
    double offset;
    bool invert;
  };
  const Case cases[] = {
      {"rising at 0", 0, false},
      {"inverted", 0, true},
      {"offset 3 ns, an edge of D on a sampling time", 3000, false},
      {"inverted with offset 2 ns", 2000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeDiagram(c.offset, c.invert);
    const std::string pgb = dir.File("out.pgb");
    ASSERT_TRUE(ExportHpBin(TSFileName::NewTSFileName(pgb.c_str())));

    int status = 0;
    const std::string json = RunTool({"python3", KV_SOURCE_DATA_DIR "/../scripts/pgbinary_decode.py", "--json", pgb},
                                 dir.File("decode.txt"), &status);
    ASSERT_EQ(status, 0) << json;
    const std::size_t at = json.find("\"vectors\": [");
    ASSERT_NE(at, std::string::npos) << json.substr(0, 300);
    std::vector<std::string> vectors;
    for (std::size_t p = json.find('"', at + 12); p != std::string::npos && p < json.find(']', at);
         p = json.find('"', json.find('"', p + 1) + 1))
      vectors.push_back(json.substr(p + 1, json.find('"', p + 1) - p - 1));
    ASSERT_EQ(vectors.size(), 4096u);

    kvtest::WriteFile(dir.File("tb.v"), Verilog(c.offset, c.invert));
    const std::string compile =
        RunTool({"iverilog", "-g1995", "-o", dir.File("tb.vvp"), dir.File("tb.v")}, dir.File("iverilog.txt"), &status);
    ASSERT_EQ(status, 0) << compile;
    const std::string sim = RunTool({"vvp", "-n", dir.File("tb.vvp")}, dir.File("vvp.txt"), &status);
    ASSERT_EQ(status, 0) << sim;
    std::vector<std::string> strobed;
    std::istringstream lines(sim);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.find("finish") == std::string::npos && line.find("VCD") == std::string::npos)
        strobed.push_back(StrobeToBytes(line));

    // Every rising edge up to the end of the waveforms is a vector; the
    // vectors after them repeat the last one.
    const double rise = FirstSampledRise(c.offset, c.invert);
    const std::size_t sampled =
        static_cast<std::size_t>((kEnd - rise) / kPeriod) + 1 + (PassesFirstEdge(c.offset, c.invert) ? 1 : 0);
    ASSERT_GT(strobed.size(), sampled);
    for (std::size_t k = 0; k < sampled; ++k)
      EXPECT_EQ(vectors[k], strobed[k]) << "edge " << k << " at " << rise + k * kPeriod << " ps";
    for (std::size_t k = sampled; k < vectors.size(); ++k) ASSERT_EQ(vectors[k], vectors[sampled - 1]) << k;
  }
}

}  // namespace
