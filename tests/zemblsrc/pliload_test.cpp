// A user's PLI 1.0 application: linked into a program with its own
// veriusertfs, or built as a shared object and loaded by drelcmd with
// +loadpli1=; the run's plus arguments as $test$plusargs and
// mc_scan_plusargs see them.
#include <unistd.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "zemblsrc/drelcmd.h"

using namespace zembl;

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace pliload_test {

namespace {

const char* kGreeter = R"(module top;
  integer s;
  initial begin
    s = $usum(40, 2);
    $greet("sum", s);
    if ($test$plusargs("greet")) $display("plus greet");
    if ($test$plusargs("nothere")) $display("plus nothere");
  end
endmodule
)";

std::string Drelcmd() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  std::string bin(exe, size_t(n));
  return bin.substr(0, bin.rfind('/')) + "/drelcmd";
}

// The lines of a run that the design and the application printed.
std::string DesignLines(const std::string& text) {
  std::string out;
  size_t from = 0;
  while (from < text.size()) {
    size_t nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = text.substr(from, nl - from);
    if (line.rfind("greet ", 0) == 0 || line.rfind("plus ", 0) == 0 || line.find("PLI application") != std::string::npos)
      out += line + "\n";
    from = nl + 1;
  }
  return out;
}

class UserPli : public enginetest::EngineTest {
 protected:
  // The application as a shared object, built as its README section says.
  std::string BuildLibrary() {
    if (!kv::ProgramExists("cc")) return std::string();
    const std::string so = fDir.File("userapp.so");
    const auto r = kv::RunProcess({"cc", "-shared", "-fPIC", "-I" KV_PLI_HEADERS, kvtest::DataFile("zemblsrc/pli/userapp.c"),
                                   "-o", so},
                                  60000);
    return r.exitCode == 0 ? so : std::string();
  }
  kvtest::TTempDir fDir;
};

TEST_F(UserPli, ALinkedVeriusertfsIsFoundBeforeTheEnginesOwnTables) {
  kvtest::WriteFile(fDir.File("t.v"), kGreeter);
  TDrelOptions o = drel_parse_options({"+greeting=linked", "+greet", fDir.File("t.v")});
  o.logFile.clear();
  EXPECT_EQ(drel_run(o), 0) << client.output;
  EXPECT_EQ(DesignLines(client.output), "greet sum 42 linked\nplus greet\n");
}

TEST_F(UserPli, DrelcmdLoadsTheApplicationNamedOnItsCommandLine) {
  const std::string bin = Drelcmd();
  if (access(bin.c_str(), X_OK) != 0) GTEST_SKIP() << "drelcmd is not built beside the tests";
  const std::string so = BuildLibrary();
  if (so.empty()) GTEST_SKIP() << "no C compiler to build the PLI application with";
  kvtest::WriteFile(fDir.File("t.v"), kGreeter);
  struct Case {
    std::string load;
    int status;
    std::string printed;
  };
  const std::vector<Case> cases = {
      {"+loadpli1=" + so + ":userapp_boot", 0, "greet sum 42 loaded\nplus greet\n"},
      // Without a bootstrap the library's own veriusertfs is the table.
      {"+loadpli1=" + so, 0, "greet sum 42 loaded\nplus greet\n"},
      {"+loadpli1=" + fDir.File("missing.so") + ":userapp_boot", 1, ""},
      {"+loadpli1=" + so + ":no_such_boot", 1, ""},
  };
  for (const Case& c : cases) {
    const auto r = kv::RunProcess({bin, "-l", "nolog", c.load, "+greeting=loaded", "+greetings", fDir.File("t.v")}, 60000,
                                  fDir.File("out"), fDir.File("err"));
    const std::string out = kvtest::ReadFile(fDir.File("out")) + kvtest::ReadFile(fDir.File("err"));
    EXPECT_EQ(r.exitCode, c.status) << c.load << "\n" << out;
    if (c.status == 0) {
      EXPECT_EQ(DesignLines(out), c.printed) << c.load << "\n" << out;
    } else {
      // Named as the engine's other messages without a file are.
      EXPECT_NE(out.find("\nOstrivan: error: Cannot load the PLI application '"), std::string::npos)
          << c.load << "\n" << out;
      EXPECT_EQ(out.find("greet sum"), std::string::npos) << "nothing runs without the application\n" << out;
    }
  }
}

// $test$plusargs as vvp answers it: a plus argument that begins with the text.
TEST_F(UserPli, TestPlusargsAsIcarus) {
  const std::string src = R"(module top;
  initial begin
    $display("%0d %0d %0d %0d %0d", $test$plusargs("HELLO"), $test$plusargs("HELL"), $test$plusargs("HELLOX"),
             $test$plusargs("seed"), $test$plusargs("hello"));
  end
endmodule
)";
  kvtest::WriteFile(fDir.File("p.v"), src);
  const std::vector<std::string> plus = {"+HELLO", "+seed=5"};
  std::vector<std::string> words = plus;
  words.push_back(fDir.File("p.v"));
  TDrelOptions o = drel_parse_options(words);
  o.logFile.clear();
  ASSERT_EQ(drel_run(o), 0) << client.output;
  const std::string ours = client.output.find("1 1 0 1 0\n") != std::string::npos ? "1 1 0 1 0\n" : client.output;
  EXPECT_EQ(ours, "1 1 0 1 0\n");
  if (!kv::ProgramExists("iverilog") || !kv::ProgramExists("vvp"))
    GTEST_SKIP() << "iverilog or vvp is not installed: the comparison with Icarus is skipped";
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", fDir.File("p.vvp"), fDir.File("p.v")}, 60000).exitCode, 0);
  std::vector<std::string> vvp = {"vvp", "-n", fDir.File("p.vvp")};
  vvp.insert(vvp.end(), plus.begin(), plus.end());
  ASSERT_EQ(kv::RunProcess(vvp, 60000, fDir.File("vvp.txt")).exitCode, 0);
  EXPECT_EQ(kvtest::ReadFile(fDir.File("vvp.txt")), "1 1 0 1 0\n");
}

}  // namespace

}  // namespace pliload_test
