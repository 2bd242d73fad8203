// Every program of the simulation corpus (and of the gate, specify and VCD
// sets) compiled once and run three times, the later runs after the design
// was put back at time 0 without a compile: each run prints what the first
// printed and, for the simulation corpus, what vvp prints (or the engine's
// listed output), and writes the same files (a VCD without its date).  A design the engine cannot put back says why after its one run;
// only designs that call tasks of the PLI may say so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/testutil.h"

namespace rerun_corpus_test {

namespace {

constexpr const char* kRunEnded = "=== the run has ended; restart:";
constexpr int kRuns = 3;

std::string Dir() { return kvtest::DataFile("zemblsrc/sim"); }


std::string BesideTests(const char* program) {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  const std::string bin(exe, size_t(n));
  return bin.substr(0, bin.rfind('/') + 1) + program;
}

// What the design printed: the engine's own lines about the compile, the
// counts, the times and the end are left out, as the corpus test leaves
// them out of drelcmd's output.
std::string DesignOutput(const std::string& text) {
  static const std::regex chatter(
      "^(Beginning Phase|Finished Phase|Compiling source file|Compiling included source file|Continuing compilation of "
      "source file|Highest level modules:|\\d+ Errors?, \\d+ Warnings?|Compile time = |Normal exit$|Exiting .* at "
      "simulation time |Stop at simulation time |.*: L\\d+: warning: |drelcmd simulation log created at )");
  std::string out;
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::regex_search(lines[i], chatter)) continue;
    if (lines[i].empty() && i + 1 < lines.size() && lines[i + 1] == "Normal exit") continue;
    out += lines[i] + "\n";
  }
  return out;
}

// The lines every run ends with, which a user compares between runs.
std::string EndLines(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l.find(" at simulation time ") != std::string::npos || std::regex_search(l, std::regex("^\\d+ Errors?, ")))
      out += l + "\n";
  return out;
}

std::string WithoutDate(std::string text) {
  const auto at = text.find("$date");
  const auto end = at == std::string::npos ? at : text.find("$end", at);
  return end == std::string::npos ? text : text.erase(at, end + 4 - at);
}

std::set<std::string> Listed(const std::string& list) {
  std::set<std::string> names;
  std::istringstream in(kvtest::ReadFile(Dir() + "/" + list));
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') names.insert(l.substr(0, l.find_first_of(" \t|")));
  return names;
}

// "sim/<name>", "gates/<name>" and so on.
std::vector<std::string> Programs() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const std::string set : {"sim", "gates", "specify", "vcd"})
    for (const auto& e : std::filesystem::directory_iterator(kvtest::DataFile("zemblsrc/" + set), ec))
      if (e.path().extension() == ".v") names.push_back(set + "/" + e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The files of one finished run, by name.
std::map<std::string, std::string> RunFiles(const kvtest::TTempDir& dir, int run) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir.File("runs/" + std::to_string(run)), ec))
    files[e.path().filename().string()] = WithoutDate(kvtest::ReadFile(e.path().string()));
  return files;
}

class RerunProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(RerunProgram, EveryRunAfterARestartIsTheFirstRun) {
  const std::string rerun = BesideTests("engine_rerun");
  if (access(rerun.c_str(), X_OK) != 0) GTEST_SKIP() << "engine_rerun is not built beside the tests";
  const std::string set = GetParam().substr(0, GetParam().find('/'));
  const std::string name = GetParam().substr(set.size() + 1);
  const std::string folder = kvtest::DataFile("zemblsrc/" + set);
  const std::string src = folder + "/" + name + ".v";
  kvtest::TTempDir dir;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string file = e.path().filename().string(), ext = e.path().extension().string();
    if (file.rfind(name + ".", 0) == 0 && ext != ".v" && ext != ".out")
      std::filesystem::copy_file(e.path(), dir.File(file), ec);
  }
  auto r = kv::RunProcess({"env", "-C", dir.Path(), rerun, std::to_string(kRuns), kRunEnded, "-l", "nolog", src},
                          120000, dir.File("e.out"), dir.File("e.err"));
  ASSERT_FALSE(r.timedOut) << "the runs did not end";
  const std::string text = kvtest::ReadFile(dir.File("e.out"));
  // A block the restart lost or freed twice (in the sanitizer build).
  const std::string errors = kvtest::ReadFile(dir.File("e.err"));
  EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;

  std::vector<std::string> runs;
  std::string refusal;
  size_t from = 0;
  for (size_t at; (at = text.find(kRunEnded, from)) != std::string::npos;) {
    runs.push_back(text.substr(from, at - from));
    const size_t eol = text.find('\n', at);
    refusal = text.substr(at + std::strlen(kRunEnded), eol - at - std::strlen(kRunEnded));
    from = eol == std::string::npos ? text.size() : eol + 1;
  }
  ASSERT_FALSE(runs.empty()) << "no run ended:\n" << text << errors;
  if (!refusal.empty()) {
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(refusal, "the design calls a task of the PLI") << "only the PLI's tasks keep state out of reach";
  } else {
    ASSERT_EQ(int(runs.size()), kRuns) << text;
  }

  // The first run is the engine's ordinary run, as the corpus test has it;
  // the other sets' programs are judged by their own tests.
  std::string want;
  const bool judged = set == "sim";
  if (judged && (Listed("standard.txt").count(name) || Listed("differences.txt").count(name))) {
    want = kvtest::ReadFile(Dir() + "/" + name + ".out");
  } else if (judged && kvtest::HaveTool("iverilog") && kvtest::HaveTool("vvp") && !Listed("pending.txt").count(name)) {
    kvtest::TTempDir icarus;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path(), ec))
      if (e.is_regular_file()) std::filesystem::copy_file(e.path(), icarus.File(e.path().filename().string()), ec);
    auto c = kv::RunProcess({"env", "-C", icarus.Path(), "iverilog", "-g1995", "-o", icarus.File("a.vvp"), src},
                            60000, icarus.File("c.out"), icarus.File("c.err"));
    ASSERT_EQ(c.exitCode, 0) << kvtest::ReadFile(icarus.File("c.err"));
    kv::RunProcess({"env", "-C", icarus.Path(), "vvp", "-n", icarus.File("a.vvp")}, 60000, icarus.File("v.out"),
                   icarus.File("v.err"));
    std::istringstream in(kvtest::ReadFile(icarus.File("v.out")));
    for (std::string l; std::getline(in, l);)
      if (!std::regex_search(l, std::regex("^WARNING: .*:\\d+: "))) want += l + "\n";
  }
  const std::map<std::string, std::string> files = RunFiles(dir, 1);
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i + 1));
    if (judged && (!want.empty() || Listed("standard.txt").count(name))) {
      EXPECT_EQ(DesignOutput(runs[i]), want);
    }
    if (i == 0) continue;
    EXPECT_EQ(DesignOutput(runs[i]), DesignOutput(runs[0]));
    EXPECT_EQ(EndLines(runs[i]), EndLines(runs[0]));
    EXPECT_EQ(RunFiles(dir, int(i + 1)), files);
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RerunProgram, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           std::string n = i.param;
                           std::replace(n.begin(), n.end(), '/', '_');
                           return n;
                         });

}  // namespace
}  // namespace rerun_corpus_test
