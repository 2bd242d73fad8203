// The pattern-generator binary export: the whole file of a small diagram
// byte for byte, the depth and clock rules, the value bytes of each state,
// the diagram's mistakes and a target that cannot be written.  The file is
// also read back by the independent decoder in scripts/.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/sfilename.h"
#include "io/pgbinary.h"
#include "io/pods.h"
#include "iotest.h"
#include "model/signals/bus.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "support/testutil.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace pgbinary_test {

namespace {

std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// Runs a program; its standard output and error, and its exit status in
// *status.
std::string RunTool(const std::vector<std::string>& argv, const std::string& scratch, int* status) {
  const std::string out = scratch + ".out";
  const kv::TProcessResult r = kv::RunProcess(argv, 60000, out, out);
  *status = r.started ? r.exitCode : -1;
  std::string text = kvtest::ReadFile(out);
  std::remove(out.c_str());
  return r.started ? text : r.error;
}

class PgBinary : public iotest::TDiagramFixture {
 protected:
  kvtest::TTempDir dir;
  kv::TScriptedMessageBoxes boxes;

  std::string Export(const char* name = "out.pgb") {
    const std::string path = dir.File(name);
    // File names are shared objects that live on.
    EXPECT_TRUE(ExportHpBin(TSFileName::NewTSFileName(path.c_str())));
    return kvtest::ReadFile(path);
  }
  // The vectors of an exported file (after its "BEGIN" line and header).
  static std::vector<std::string> Vectors(const std::string& file, int width) {
    std::vector<std::string> out;
    const std::size_t at = file.find("BEGIN\n");
    if (at == std::string::npos) return out;
    for (std::size_t p = at + 6 + 8; p + width <= file.size(); p += width) out.push_back(Hex(file.substr(p, width)));
    return out;
  }
  std::string Messages() const {
    std::string out;
    for (const kv::TMessage& m : boxes.Shown()) out += m.caption + ": " + m.text + "\n";
    return out;
  }
  // The decoder's JSON of a file; empty with a failure when it refused it.
  std::string Decode(const std::string& path) {
    int status = 0;
    const std::string out =
        RunTool({"python3", KV_SOURCE_DATA_DIR "/../scripts/pgbinary_decode.py", "--json", path}, path, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
};

TEST_F(PgBinary, TheWorkedExampleByteForByte) {
  // 100 MHz, a one-bit signal and a byte, neither with pods yet, 30 periods.
  AddClock("CLK", 10000);
  AddSignal("A", {{'0', 25000}, {'1', 55000}, {'0', 300000}});
  AddSignal("D", {{'V', 12000, "00"}, {'V', 40000, "5A"}, {'V', 200000, "A5"}, {'V', 300000, "3C"}}, 7, 0);
  const std::string file = Export();

  std::string expected =
      "PGBINARY\n"
      "CLOCK INTERNAL 100e6\n"
      "LABEL \"A\" POD 0 0\n"
      "LABEL \"D\" POD 0 [7:1] POD 1 0\n"
      "MODE FULL\n"
      "ORDER \"A\" \"D\"\n"
      "DEPTH 4096\n"
      "WIDTH 2\n"
      "BEGIN\n";
  expected += std::string("\x00\x00\x10\x00\x00\x00\x00\x02", 8);
  // One vector per rising edge at 0, 10 ns, ... 300 ns, each the states
  // just after the edge; then the last one up to the depth.
  auto vec = [&](int a, int d, int n) {
    for (int i = 0; i < n; ++i) {
      expected += static_cast<char>(a);
      expected += static_cast<char>(d);
    }
  };
  vec(0, 0x00, 2);     // 0, 10 ns
  vec(0, 0x5A, 1);     // 20 ns
  vec(1, 0x5A, 1);     // 30 ns: A high from 25 to 55 ns
  vec(1, 0xA5, 2);     // 40, 50 ns: the edge at 40 ns is passed
  vec(0, 0xA5, 14);    // 60 .. 190 ns
  vec(0, 0x3C, 11);    // 200 .. 300 ns: the edge at 200 ns is passed
  vec(0, 0x3C, 4096 - 31);
  ASSERT_EQ(file.size(), expected.size());
  const auto diff = std::mismatch(file.begin(), file.end(), expected.begin()).first - file.begin();
  EXPECT_TRUE(file == expected) << "the first difference at byte " << diff << ": "
                                << Hex(file.substr(static_cast<std::size_t>(diff), 16)) << " for "
                                << Hex(expected.substr(static_cast<std::size_t>(diff), 16)) << "\n"
                                << file.substr(0, 160);
  EXPECT_EQ(Messages(), "");

  KV_REQUIRE_TOOL("python3");
  const std::string json = Decode(dir.File("out.pgb"));
  EXPECT_NE(json.find("\"clock_hz\": 100000000.0"), std::string::npos) << json.substr(0, 400);
  EXPECT_NE(json.find("\"labels\": [{\"name\": \"A\", \"pods\": \"POD 0 0\"}, {\"name\": \"D\", \"pods\": \"POD 0 [7:1] POD 1 0\"}]"),
            std::string::npos) << json.substr(0, 400);
  EXPECT_NE(json.find("\"order\": [\"A\", \"D\"]"), std::string::npos);
  EXPECT_NE(json.find("\"depth\": 4096, \"width\": 2"), std::string::npos);
  EXPECT_NE(json.find("\"vectors\": [\"0000\", \"0000\", \"005a\", \"015a\", \"01a5\", \"01a5\", \"00a5\""), std::string::npos);
}

TEST_F(PgBinary, TheDepthFollowsTheLastEventAndTheEndMarker) {
  struct Case {
    double last;  // in periods of 10 ps
    double marker;
    int depth;
  };
  const Case cases[] = {
      {30, -1, 4096},      {4096.5, -1, 4098}, {4097, -1, 4098},          {4098, -1, 4098},
      {9000000, -1, 8388608}, {9000000, 5000, 5000}, {50, 20, 4096},
  };
  for (const Case& c : cases) {
    diagram.rows.Flush(true);
    diagram.attachables.flush(1);
    AddClock("CLK", 10);
    AddSignal("A", {{'0', 5}, {'1', c.last * 10}});
    if (c.marker >= 0) AddMarker(c.marker * 10, "End Diagram");
    std::ostringstream os;
    EXPECT_EQ(OutputSize(os, 3, 10), c.depth) << c.last;
    EXPECT_EQ(os.str(), "DEPTH " + std::to_string(c.depth) + "\nWIDTH 3\n");
  }
}

TEST_F(PgBinary, NoVectorIsSampledAfterTheEndMarker) {
  AddClock("CLK", 10000);
  AddSignal("A", {{'0', 15000}, {'1', 45000}, {'0', 500000}});
  // A hidden documentation marker first: the search starts after it.
  AddMarker(1000, "Documentation")->Hidden = true;
  AddMarker(30000, "End Diagram");
  EXPECT_DOUBLE_EQ(GetEndDiagramMarkerTime(), 30000);
  const std::vector<std::string> v = Vectors(Export(), 1);
  ASSERT_EQ(v.size(), 4096u);
  // 0, 10, 20, 30 ns sampled; then the last one repeats.
  EXPECT_EQ(v[0] + v[1] + v[2] + v[3] + v[4] + v[4095], "000001010101");
}

TEST_F(PgBinary, AnOffsetClocksFirstVectorHoldsTheStatesAfterTimeZero) {
  // Rising at 3, 13, 23 ns.
  AddClock("CLK", 10000, 3000);
  AddSignal("A", {{'0', 3000}, {'1', 13000}, {'0', 23000}, {'1', 60000}});
  const std::vector<std::string> v = Vectors(Export(), 1);
  ASSERT_GE(v.size(), 4u);
  // Just after 0 A is low (to 3 ns); the rising edge at 3 ns is passed over;
  // after 13 ns low, after 23 ns high.
  EXPECT_EQ(v[0] + v[1] + v[2], "000001");
}

TEST_F(PgBinary, ValueBytesOfEachState) {
  AddClock("CLK", 10000);
  // Each row's state just after 0 is its first event's.
  struct Row {
    const char* name;
    int msb;
    char state;
    const char* value;
    const char* radix;
    const char* bytes;
  };
  const Row rows[] = {
      {"BYTE", 7, 'V', "A5", "hex", "a5"},
      {"W12", 11, 'V', "5A3", "hex", "05a3"},
      {"W12BIN", 11, 'V', "010110100011", "bin", "05a3"},
      {"W12DEC", 11, 'V', "1443", "dec", "05a3"},
      {"ONE12", 11, '1', nullptr, "hex", "0001"},
      {"Z12", 11, 'Z', nullptr, "hex", "0000"},
      {"X12", 11, 'X', nullptr, "hex", "0000"},
      {"W17", 16, 'V', "1FFFF", "hex", "01ffff"},
      {"BIT", 0, '1', nullptr, "hex", "01"},
      {"LOW", 0, '0', nullptr, "hex", "00"},
      {"WEAKHIGH", 0, 'H', nullptr, "hex", "01"},
      {"UNKNOWN", 0, 'U', nullptr, "hex", "00"},
  };
  std::string expected;
  for (const Row& r : rows) {
    AddSignal(r.name, {{r.state, 50000, r.value}, {'0', 60000}}, r.msb, 0, r.radix);
    expected += r.bytes;
  }
  const std::string file = Export();
  const int width = VectorBytes();
  EXPECT_EQ(width * 2, static_cast<int>(expected.size()));
  const std::vector<std::string> v = Vectors(file, width);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[0], expected);
  EXPECT_NE(file.find("WIDTH " + std::to_string(width) + "\n"), std::string::npos);
}

TEST_F(PgBinary, OnlyPlainExportedSignalsAreLabelledAndSampled) {
  AddClock("CLK", 10000);
  TSignal* a = AddSignal("A", {{'1', 50000}});
  AddSignal("", {});
  TSignal* skipped = AddSignal("SKIP", {{'1', 50000}});
  skipped->NoExport = true;
  TSignal* hidden = AddSignal("HID", {{'0', 50000}});
  hidden->Hidden = true;
  TSigObjList members(false);
  members.addAtTail(a);
  diagram.rows.Add(new TBus(members, false), true);
  members.flush(0);
  const std::string file = Export();
  EXPECT_NE(file.find("LABEL \"A\" POD 0 0\nLABEL \"HID\" POD 0 2\nMODE FULL\nORDER \"A\" \"HID\"\n"),
            std::string::npos)
      << file.substr(0, 200);
  EXPECT_EQ(GetPodMap(skipped), std::string("POD 0 1")) << "a row not exported keeps its pods for later";
  EXPECT_EQ(Vectors(file, 2)[0], "0100");
}

TEST_F(PgBinary, TheClockLine) {
  struct Case {
    double period;  // ps
    const char* line;
  };
  const Case cases[] = {
      {10000, "CLOCK INTERNAL 100e6\n"},
      {1000000, "CLOCK INTERNAL 1e6\n"},
      {30030, "CLOCK INTERNAL 33e6\n"},  // 33.3 MHz, rounded
      {666667, "CLOCK INTERNAL 1e6\n"},   // 1.49999 MHz
      {645161, "CLOCK INTERNAL 2e6\n"},   // 1.55 MHz
      {4000000, "CLOCK INTERNAL 0.2500e6\n"},
      {20000000, "CLOCK INTERNAL 0.0500e6\n"},
  };
  for (const Case& c : cases) {
    diagram.rows.Flush(true);
    AddClock("CLK", c.period);
    std::ostringstream os;
    EXPECT_DOUBLE_EQ(OutputClock(os), c.period);
    EXPECT_EQ(os.str(), c.line);
  }
  // In units of 1,000,000 seconds.
  double d = 2.0;
  ConvertToSec(d);
  EXPECT_DOUBLE_EQ(d, 2e-18);
  EXPECT_EQ(Messages(), "");
  AddClock("CLK2", 5000);
  std::ostringstream os;
  OutputClock(os);
  EXPECT_EQ(os.str(), "CLOCK INTERNAL 0.0500e6\n") << "the first clock is used";
  EXPECT_EQ(Messages(), "Warning: More than one clock was given.  The first clock will be used.\n");
}

TEST_F(PgBinary, TheDiagramsMistakes) {
  // No clock: the first line only, and the user hears why.
  AddSignal("A", {{'1', 5000}});
  EXPECT_EQ(Export(), "PGBINARY\n");
  EXPECT_EQ(Messages(), "Error: A clock signal is required to sample the signals.\n");
  boxes.Clear();

  // Only clocks and buses: nothing after the clock line.
  diagram.rows.Flush(true);
  AddClock("CLK", 10000);
  EXPECT_EQ(Export(), "PGBINARY\nCLOCK INTERNAL 100e6\n");
  EXPECT_EQ(Messages(), "");

  // More signals than pods: the rest go without pods, the export goes on.
  for (int i = 0; i < 30; ++i) AddSignal(("S" + std::to_string(i)).c_str(), {{'1', 5000}}, 7, 0);
  TSignal* late = AddSignal("LATE", {{'1', 5000}});
  const std::string file = Export();
  EXPECT_EQ(Messages(), "Error: Maximum Number of Pods have been filled.  No more signals will be input.\n");
  EXPECT_NE(file.find("LABEL \"S29\" POD 29 [7:0]\nLABEL \"LATE\" \nMODE FULL\n"), std::string::npos);
  EXPECT_EQ(GetPodMap(late), std::string());
  EXPECT_NE(file.find("WIDTH 31\n"), std::string::npos);
  std::string ones;
  for (int i = 0; i < 31; ++i) ones += "01";
  EXPECT_EQ(Vectors(file, 31)[0], ones) << "state 1 is the value 1 at any width";

  KV_REQUIRE_TOOL("python3");
  for (const char* name : {"noclock.pgb", "clockonly.pgb"}) {
    diagram.rows.Flush(true);
    if (std::string(name) == "clockonly.pgb") AddClock("CLK", 10000);
    Export(name);
    EXPECT_NE(Decode(dir.File(name)).find("\"complete\": false"), std::string::npos) << name;
  }
}

TEST_F(PgBinary, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
  AddClock("CLK", 10000);
  AddSignal("A", {{'1', 5000}});
  // The target is a folder: the rename fails, the folder stays as it was.
  const std::string target = dir.File("taken");
  ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
  kvtest::WriteFile(target + "/keep", "old");
  EXPECT_FALSE(ExportHpBin(TSFileName::NewTSFileName(target.c_str())));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Error");
  EXPECT_NE(boxes.Shown()[0].text.find(target), std::string::npos) << boxes.Shown()[0].text;
  EXPECT_EQ(kvtest::ReadFile(target + "/keep"), "old");
  // No temporary file is left beside it.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) entries += e.path().filename() == "taken" ? 0 : 1;
  EXPECT_EQ(entries, 0);

  boxes.Clear();
  EXPECT_FALSE(ExportHpBin(TSFileName::NewTSFileName(dir.File("no/such/dir/out.pgb").c_str())));
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

}  // namespace
}  // namespace pgbinary_test
