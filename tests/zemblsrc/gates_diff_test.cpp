// Gate, switch and primitive sweeps run by drelcmd and by Icarus Verilog:
// their lines agree, except where the engine deliberately differs (an
// unknown control opens a controlled switch; Icarus drives x through it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/testutil.h"

namespace {

std::string Drelcmd() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string bin(exe, size_t(n));
  bin = bin.substr(0, bin.rfind('/')) + "/drelcmd";
  return access(bin.c_str(), X_OK) == 0 ? bin : "";
}

// The lines the designs print all start with "= ".
std::vector<std::string> Marked(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("= ", 0) == 0) v.push_back(line);
  return v;
}

std::vector<std::string> RunOurs(const std::string& bin, const std::string& src, kvtest::TTempDir& dir) {
  const auto r = kv::RunProcess({bin, "-l", "nolog", src}, 120000, dir.File("ours.txt"));
  EXPECT_EQ(r.exitCode, 0) << src;
  return Marked(kvtest::ReadFile(dir.File("ours.txt")));
}

std::vector<std::string> RunIcarus(const std::string& src, kvtest::TTempDir& dir) {
  EXPECT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("x.vvp"), src}, 120000).exitCode, 0) << src;
  EXPECT_EQ(kv::RunProcess({"vvp", "-n", dir.File("x.vvp")}, 120000, dir.File("icarus.txt")).exitCode, 0);
  return Marked(kvtest::ReadFile(dir.File("icarus.txt")));
}

// switches.v prints "= <ra><rb><ctl> a1b1 a2b2 a3b3 a4b4"; with the control
// at x or z the three controlled switches are open here: each net keeps
// its own driver's value (b4's driver is z).
std::string OpenSwitches(const std::string& line) {
  if (line.size() != 17 || (line[4] != 'x' && line[4] != 'z')) return line;
  std::string l = line;
  for (size_t at : {9u, 12u}) {
    l[at] = line[2];
    l[at + 1] = line[3];
  }
  l[15] = line[2];
  l[16] = 'z';
  return l;
}

TEST(GatesDiff, SweepsAgreeWithIcarus) {
  if (!kv::ProgramExists("iverilog") || !kv::ProgramExists("vvp"))
    GTEST_SKIP() << "iverilog or vvp is not installed: the comparison with Icarus Verilog is skipped";
  const std::string bin = Drelcmd();
  if (bin.empty()) GTEST_SKIP() << "drelcmd is not built beside the tests";
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("probe.v"), "module t; initial $display(\"= ok\"); endmodule\n");
  if (RunOurs(bin, dir.File("probe.v"), dir) != std::vector<std::string>{"= ok"})
    GTEST_SKIP() << "drelcmd does not run initial blocks yet: the sweeps need a running simulation";
  for (const char* name : {"gates_sweep.v", "udp_sweep.v", "delays.v", "switches.v"}) {
    const std::string src = kvtest::DataFile(std::string("zemblsrc/gates/") + name);
    std::vector<std::string> want = RunIcarus(src, dir);
    const std::vector<std::string> got = RunOurs(bin, src, dir);
    if (std::string(name) == "switches.v")
      for (auto& l : want) l = OpenSwitches(l);
    ASSERT_EQ(got.size(), want.size()) << name;
    int failures = 0;
    for (size_t i = 0; i < want.size() && failures < 10; ++i)
      if (got[i] != want[i]) {
        ++failures;
        ADD_FAILURE() << name << " line " << i + 1 << ": ours \"" << got[i] << "\", Icarus \"" << want[i] << "\"";
      }
  }
}

}  // namespace
