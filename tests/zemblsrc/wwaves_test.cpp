// $wwaves: the records of the viewer's file, read back through a real
// file open put in place of the module's own, and the error when the file
// cannot be opened (the module's own open opens nothing).
#include <fcntl.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "support/testutil.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/wwaves.h"

using namespace zembl;

namespace {

std::string gWavesPath;
std::string gOpenedName;

int OpenInTestDir(const char* name, int flags, int, int mode) {
  gOpenedName = name;
  return ::open(gWavesPath.c_str(), flags, mode);
}

class WavesTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gWavesPath = fDir.File("waves.wav");
    gOpenedName.clear();
  }
  void TearDown() override {
    gWavesOpen = fOwnOpen;
    EngineTest::TearDown();
  }
  // Runs `initial <body>` in a module with the given declarations; the
  // bytes of the file, or nothing when it was not written.
  std::vector<int> Run(const std::string& decls, const std::string& body, bool realOpen = true) {
    kvtest::WriteFile(fDir.File("t.v"), "module top;\n" + decls + "\ninitial begin\n" + body + "\nend\nendmodule\n");
    if (realOpen) gWavesOpen = OpenInTestDir;
    TDrelOptions o;
    o.files = {fDir.File("t.v")};
    o.logFile = fDir.File("verilog.log");  // never the source tree
    client.output.clear();
    drel_run(o);
    std::vector<int> bytes;
    for (unsigned char c : kvtest::ReadFile(gWavesPath)) bytes.push_back(c);
    return bytes;
  }
  static std::vector<int> Prefix(const std::vector<int>& v, size_t n) {
    return std::vector<int>(v.begin(), v.begin() + long(std::min(n, v.size())));
  }
  waves_open_fn fOwnOpen = gWavesOpen;
  kvtest::TTempDir fDir;
};

TEST_F(WavesTest, RegistrationAndFirstValues) {
  const auto bytes = Run("reg clk;", "clk = 1; $wwaves(\"clk\", clk);");
  EXPECT_EQ(gOpenedName, "$zq$ave$.wav");
  EXPECT_EQ(Prefix(bytes, 24), (std::vector<int>{0, 1, 3, 'c', 'l', 'k', 0, 0, 0, 1,  // registration
                                                 255, 0, 0, 0, 0, 0, 0, 0, 0, 1,     // values at time 0
                                                 255, 0, 0, 0}))
      << "the monitor's first run at the end of the step appends the values again";
  EXPECT_TRUE(client.errors.empty());
}

TEST_F(WavesTest, CodesPackFourToAByteAcrossSignals) {
  struct Case {
    const char* decls;
    const char* body;
    std::vector<int> values;  // the value bytes of the first value record
  } cases[] = {
      // bit 0 first: 1, z, 0, x | 1
      {"reg [4:0] v;", "v = 5'b1x0z1; $wwaves(\"v\", v);", {201, 1}},
      // 3 bits 1,0,1 then 2 bits 1,1: codes 1 0 1 1 | 1
      {"reg [2:0] a; reg [1:0] b;", "a = 3'b101; b = 2'b11; $wwaves(\"a\", a, \"b\", b);", {1 | 0 | 16 | 64, 1}},
      // 40 bits: 32 from the low group, 8 from the high one
      {"reg [39:0] w;", "w = 40'hff_0000_0001; $wwaves(\"w\", w);", {1, 0, 0, 0, 0, 0, 0, 0, 0x55, 0x55}},
  };
  for (const auto& c : cases) {
    SetUp();
    const auto bytes = Run(c.decls, c.body);
    // Skip the registration record: kind, count, then name length, name and width per pair.
    size_t at = 2;
    for (int pair = 0; pair < bytes[1]; ++pair) at += 1 + size_t(bytes[at]) + 4;
    ASSERT_GT(bytes.size(), at + 9 + c.values.size()) << c.body;
    EXPECT_EQ(bytes[at], 255) << c.body;
    EXPECT_EQ(std::vector<int>(bytes.begin() + long(at) + 9, bytes.begin() + long(at + 9 + c.values.size())),
              c.values)
        << c.body;
  }
}

TEST_F(WavesTest, ChangesAppendRecordsWithTheirTime) {
  const auto bytes = Run("reg [1:0] s;", "s = 0; $wwaves(\"sig\", s); #3 s = 2'bz1; #2 $finish;");
  // registration (2 + 1 + 3 + 4), then 10-byte value records: time 0, the
  // end of step 0, and time 3.
  ASSERT_EQ(bytes.size(), 10u + 3 * 10u);
  EXPECT_EQ(std::vector<int>(bytes.begin() + 30, bytes.end()), (std::vector<int>{255, 0, 0, 0, 0, 0, 0, 0, 3, 9}));
}

TEST_F(WavesTest, WithoutAFileTheTaskFails) {
  const auto bytes = Run("reg clk;", "clk = 1; $wwaves(\"clk\", clk);", false);
  EXPECT_TRUE(bytes.empty());
  ASSERT_EQ(client.errors.size(), 1u);
  EXPECT_EQ(client.errors[0].text, "Could not start Corvallent Waves");
  EXPECT_EQ(client.errors[0].line, 4);
}

}  // namespace
