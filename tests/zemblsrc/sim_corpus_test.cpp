// The simulation corpus: behavioural Verilog-1995 programs whose output
// drelcmd must print exactly as Icarus Verilog's vvp prints it. Where the
// engine's scheduling rules give another, equally legal output, the program
// is listed in differences.txt with the reason and the engine's output is
// kept beside it (<name>.out); vvp must still disagree with that file, so a
// listing never outlives its cause. A program of a construct Icarus does
// not take is listed in standard.txt: its <name>.out is what the standard
// gives, and iverilog must still refuse it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/testutil.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace sim_corpus_test {

namespace {

std::string Dir() { return kvtest::DataFile("zemblsrc/sim"); }

std::string Drelcmd() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string bin(exe, size_t(n));
  return bin.substr(0, bin.rfind('/')) + "/drelcmd";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) v.push_back(line);
  return v;
}

// The program's own output: what drelcmd prints about the compile and the
// run (phases, the top-level modules, the counts and times, the end and
// stop lines, warnings) is taken out.
std::string EngineOutput(const std::string& text) {
  static const std::regex chatter(
      "^(Beginning Phase|Finished Phase|Compiling source file|Compiling included source file|Continuing compilation of "
      "source file|Highest level modules:|\\d+ Errors?, \\d+ Warnings?|"
      "Compile time = |Normal exit$|Exiting .* at simulation time |Stop at simulation time |.*: L\\d+: warning: |"
      "Plinthover: warning: Proceeding without a log file|drelcmd simulation log created at )");
  std::string out;
  const auto lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (std::regex_search(l, chatter)) continue;
    // The end line is set off by an empty line of its own.
    if (l.empty() && i + 1 < lines.size() && lines[i + 1] == "Normal exit") continue;
    out += l + "\n";
  }
  return out;
}

std::set<std::string> ListFile(const std::string& name) {
  std::set<std::string> names;
  for (const std::string& l : Lines(kvtest::ReadFile(Dir() + "/" + name))) {
    if (l.empty() || l[0] == '#') continue;
    names.insert(l.substr(0, l.find_first_of(" \t|")));
  }
  return names;
}

struct TResult {
  std::string name, icarus, engine, problem;
  bool icarus_refuses = false;
};

// vvp's own warnings (a $readmem range, say) go to its standard output.
std::string IcarusOutput(const std::string& text) {
  static const std::regex chatter("^WARNING: .*:\\d+: ");
  std::string out;
  for (const std::string& l : Lines(text))
    if (!std::regex_search(l, chatter)) out += l + "\n";
  return out;
}

TResult RunOne(const std::string& name, const std::string& drelcmd, bool standard_only) {
  TResult r{name, "", "", ""};
  kvtest::TTempDir dir;
  const std::string src = Dir() + "/" + name + ".v";
  // Both run in the temporary folder, beside copies of the data files the
  // program reads and includes (<name>.hex, <name>.h and the like).
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(Dir(), ec)) {
    const std::string file = e.path().filename().string(), ext = e.path().extension().string();
    if (file.rfind(name + ".", 0) == 0 && ext != ".v" && ext != ".out")
      std::filesystem::copy_file(e.path(), dir.File(file), ec);
  }
  auto c = kv::RunProcess({"env", "-C", dir.Path(), "iverilog", "-g1995", "-o", dir.File("a.vvp"), src}, 60000,
                          dir.File("c.out"), dir.File("c.err"));
  if (standard_only) {
    r.icarus_refuses = c.exitCode != 0;
  } else {
    if (c.exitCode != 0) {
      r.problem = "iverilog rejects it: " + kvtest::ReadFile(dir.File("c.err"));
      return r;
    }
    auto v = kv::RunProcess({"env", "-C", dir.Path(), "vvp", "-n", dir.File("a.vvp")}, 60000, dir.File("v.out"),
                            dir.File("v.err"));
    if (v.exitCode != 0 || v.timedOut) {
      r.problem = "vvp fails on it";
      return r;
    }
    r.icarus = IcarusOutput(kvtest::ReadFile(dir.File("v.out")));
  }
  // No engine fault may end or hang the test: drelcmd runs apart, bounded.
  auto e = kv::RunProcess({"env", "-C", dir.Path(), drelcmd, "-l", "nolog", src}, 60000, dir.File("e.out"),
                          dir.File("e.err"));
  if (e.timedOut) r.problem = "drelcmd did not end";
  else if (e.exitCode != 0) r.problem = "drelcmd ended with code " + std::to_string(e.exitCode);
  r.engine = EngineOutput(kvtest::ReadFile(dir.File("e.out")));
  return r;
}

std::vector<std::string> Programs() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(Dir(), ec))
    if (e.path().extension() == ".v") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SimCorpus, HoldsTheProgramsItLists) {
  const auto names = Programs();
  EXPECT_GE(names.size(), 150u);
  for (const char* list : {"differences.txt", "pending.txt", "standard.txt"})
    for (const auto& d : ListFile(list))
      EXPECT_TRUE(std::count(names.begin(), names.end(), d)) << d << " is in " << list << " but not in the corpus";
}

class SimProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(SimProgram, PrintsWhatIcarusPrints) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  const std::string drelcmd = Drelcmd();
  if (access(drelcmd.c_str(), X_OK) != 0) GTEST_SKIP() << "drelcmd is not built beside the tests";
  const std::string name = GetParam();
  const bool standard_only = ListFile("standard.txt").count(name) > 0;
  const TResult r = RunOne(name, drelcmd, standard_only);
  // The corpus itself must be legal and runnable.
  ASSERT_TRUE(r.problem.rfind("iverilog", 0) != 0 && r.problem.rfind("vvp", 0) != 0) << r.problem;
  std::string want = r.icarus;
  if (standard_only) {
    want = kvtest::ReadFile(Dir() + "/" + name + ".out");
    EXPECT_TRUE(r.icarus_refuses) << "iverilog compiles it now: compare it with vvp, off standard.txt";
  } else if (ListFile("differences.txt").count(name)) {
    want = kvtest::ReadFile(Dir() + "/" + name + ".out");
    EXPECT_NE(want, r.icarus) << "vvp now prints the engine's output: the listing in differences.txt is stale";
  }
  const bool ok = r.problem.empty() && r.engine == want;
  if (ListFile("pending.txt").count(name)) {
    EXPECT_FALSE(ok) << "passes now: take it off pending.txt";
    return;
  }
  EXPECT_TRUE(r.problem.empty()) << r.problem;
  EXPECT_EQ(r.engine, want);
}

INSTANTIATE_TEST_SUITE_P(Corpus, SimProgram, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace sim_corpus_test
