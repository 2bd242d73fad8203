// Malformed and unusual designs (empty terminals, concatenation targets,
// deep nesting, huge vectors, escaped names, directive and macro faults,
// run-time faults) compiled and run by drelcmd as a user runs it. Under the
// sanitizers of the development build each must end in messages that name
// file and line, never in a crash, a sanitizer report or an internal error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "platform/process.h"
#include "support/testutil.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace hostile_corpus_test {

namespace {

std::string CorpusDir() { return kvtest::DataFile("zemblsrc/hostile"); }

std::string CorpusDrelcmd() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string bin(exe, size_t(n));
  return bin.substr(0, bin.rfind('/')) + "/drelcmd";
}

// name -> the text its output must hold (\n for a line end).
std::map<std::string, std::string> Expected() {
  std::map<std::string, std::string> out;
  std::istringstream in(kvtest::ReadFile(CorpusDir() + "/expected.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t bar = line.find(" | ");
    if (bar == std::string::npos) continue;
    std::string text = line.substr(bar + 3);
    for (size_t p; (p = text.find("\\n")) != std::string::npos;) text.replace(p, 2, "\n");
    out[line.substr(0, bar)] = text;
  }
  return out;
}

std::vector<std::string> Names() {
  std::vector<std::string> v;
  for (const auto& [name, text] : Expected()) v.push_back(name);
  return v;
}

class HostileDesign : public ::testing::TestWithParam<std::string> {};

TEST_P(HostileDesign, EndsInMessagesWithFileAndLine) {
  const std::string drelcmd = CorpusDrelcmd();
  if (access(drelcmd.c_str(), X_OK) != 0) GTEST_SKIP() << "drelcmd is not built beside the tests";
  const std::string name = GetParam();
  kvtest::TTempDir dir;
  // Run where the design lies, so that messages and includes name it plainly.
  const auto r = kv::RunProcess({"env", "-C", CorpusDir(), drelcmd, "-l", "nolog", name + ".v"}, 120000,
                                dir.File("out"), dir.File("err"));
  // Warnings come on the error stream.
  const std::string out = kvtest::ReadFile(dir.File("out")) + kvtest::ReadFile(dir.File("err"));
  ASSERT_FALSE(r.timedOut) << name << " did not end";
  EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1 || r.exitCode == 34) << "exit code " << r.exitCode << "\n" << out;
  for (const char* bad : {"Sanitizer", "runtime error:", "Internal", "Assertion failed"})
    EXPECT_EQ(out.find(bad), std::string::npos) << bad << "\n" << out;
  // Inside a macro's text the position is the expansion's own.
  static const std::regex placed("^(\\S+|macro expansion): L\\d+: (error|warning|note): ");
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);)
    if (l.find("error: ") != std::string::npos) {
      EXPECT_TRUE(std::regex_search(l, placed)) << l;
    }
  EXPECT_NE(out.find(Expected()[name]), std::string::npos) << "wants: " << Expected()[name] << "\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileDesign, ::testing::ValuesIn(Names()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(HostileCorpus, ListsEveryDesign) {
  const auto expected = Expected();
  int designs = 0;
  for (const auto& e : std::filesystem::directory_iterator(CorpusDir()))
    if (e.path().extension() == ".v") {
      ++designs;
      EXPECT_TRUE(expected.count(e.path().stem().string())) << e.path() << " is not in expected.txt";
    }
  EXPECT_EQ(size_t(designs), expected.size());
}

}  // namespace
namespace {

// Sizes that once took time growing with their square: a hierarchy 100 000
// instances deep and an expression of 9 000 terms compile and run (the
// harness's time limit catches a relapse; bench/ has the figures).
TEST(HostileSizes, DeepHierarchyAndLongExpressionRun) {
  const std::string drelcmd = CorpusDrelcmd();
  if (access(drelcmd.c_str(), X_OK) != 0) GTEST_SKIP() << "drelcmd is not built beside the tests";
  kvtest::TTempDir dir;
  std::string text = "module top; m0 u(); endmodule\n";
  const int depth = 100000;
  for (int k = 0; k + 1 < depth; ++k)
    text += "module m" + std::to_string(k) + "; parameter P = " + std::to_string(k) + "; m" + std::to_string(k + 1) +
            " u(); endmodule\n";
  text += "module m" + std::to_string(depth - 1) + ";\n  reg [31:0] a;\n  initial begin\n    a = 1;\n    a = a";
  for (int k = 1; k < 9000; ++k) text += " + a";
  text += ";\n    $display(\"sum %0d\", a);\n  end\nendmodule\n";
  kvtest::WriteFile(dir.File("deep.v"), text);
  const auto r = kv::RunProcess({drelcmd, "-l", "nolog", dir.File("deep.v")}, 300000, dir.File("out"), dir.File("err"));
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << kvtest::ReadFile(dir.File("err"));
  EXPECT_NE(kvtest::ReadFile(dir.File("out")).find("sum 9000\n"), std::string::npos);
}

}  // namespace

}  // namespace hostile_corpus_test
