// The test benches of the shipped diagrams that have compared rows, as
// Export Test Bench writes them for a design whose inputs are every row the
// diagram draws: under Icarus Verilog and GHDL each row the bench drives,
// one-bit or vector, clock or signal, holds the levels the diagram draws,
// each edge at the time the project's delay selection takes (its earliest,
// middle or latest time).  And the VHDL export script of a VHDL 93 project
// through File > Export As, judged by GHDL.
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/scriptstory.h"
#include "core/active.h"
#include "io/hdl/hdltest.h"
#include "io/lastoutputtime.h"
#include "model/events/eventiterator.h"
#include "model/signals/radix.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "options/fixtime.h"
#include "project/simproject.h"
#include "script/perlhost.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace benchrows_test {
namespace {

using apptest::TProgramRun;

// The bits of one segment as a dump spells them: a state in every bit, a
// value's bits as the picture converts its text.
std::string Bits(TSignal& row, char state, const char* value) {
  const int width = std::max(row.GetBitSize(), 1);
  char c = 'x';
  if (state == '0' || state == 'L') c = '0';
  else if (state == '1' || state == 'H') c = '1';
  else if (state == 'Z') c = 'z';
  if (state != 'V' || width == 1) return std::string(static_cast<size_t>(width), c);
  TMyString bits;
  if (!ConvertExStateToRaw(width, value, row.GetRadix(), row.GetRadixType(), bits)) return std::string(width, 'x');
  std::string b = static_cast<const char*>(bits);
  for (char& ch : b) ch = ch == 'H' ? '1' : ch == 'L' ? '0' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return b.substr(b.size() > static_cast<size_t>(width) ? b.size() - width : 0);
}

// The row as a bench drives it: each event closes the segment before it,
// its edge at the delay selection's time; the changes on [0, end) in fs.
std::vector<std::pair<long long, std::string>> Driven(TSignal& row, int delay, double end, double fs) {
  std::vector<std::pair<double, std::string>> c;
  double edge = -INFINITY;
  for (TEventIterator it = row.GetFirstEvent(); it.NotAtTail(); it.GoNext()) {
    c.push_back({edge, Bits(row, it.GetState(), it.GetState() == 'V' ? it.GetExStateRaw() : "")});
    edge = delay == 0 ? it.GetMinTime() : delay == 2 ? it.GetMaxTime() : (it.GetMinTime() + it.GetMaxTime()) / 2;
    if (edge >= end) break;
  }
  std::vector<std::pair<long long, std::string>> out;
  for (size_t i = 0; i < c.size(); ++i) {
    if (i + 1 < c.size() && c[i + 1].first <= std::max(c[i].first, 0.0)) continue;
    const long long t = c[i].first <= 0 ? 0 : std::llround(c[i].first * fs);
    if (!out.empty() && out.back().second == c[i].second) continue;
    out.push_back({t, c[i].second});
  }
  return out;
}

// One language of the benches: the project's dialect, the template, the
// design's text and the runs that simulate bench and design with a dump.
struct TLanguage {
  const char* dialect;
  const char* ext;
  const char* tool;
  std::regex identifier;
};

// The design under test: an input for each row the bench is to drive, an
// output for each row it compares.
std::string Probe(const TLanguage& l, const std::vector<std::pair<std::string, int>>& inputs,
                  const std::vector<std::pair<std::string, int>>& outputs) {
  std::string ports, declarations;
  if (std::string(l.ext) == ".v") {
    for (const auto* list : {&inputs, &outputs})
      for (const auto& [name, width] : *list) {
        ports += (ports.empty() ? "" : ", ") + name;
        declarations += std::string(list == &inputs ? "  input " : "  output ") +
                        (width > 1 ? "[" + std::to_string(width - 1) + ":0] " : "") + name + ";\n";
      }
    return "`timescale 1ns / 1ps\nmodule probe(" + ports + ");\n" + declarations + "endmodule\n";
  }
  for (const auto* list : {&inputs, &outputs})
    for (const auto& [name, width] : *list)
      ports += std::string(ports.empty() ? "" : ";\n    ") + name + (list == &inputs ? " : in " : " : out ") +
               (width > 1 ? "std_logic_vector(" + std::to_string(width - 1) + " downto 0)" : "std_logic");
  return "library ieee;\nuse ieee.std_logic_1164.all;\nentity probe is\n  port (" + ports +
         ");\nend probe;\narchitecture empty of probe is\nbegin\nend empty;\n";
}

class BenchRows : public apptest::TScriptStory {};

TEST_F(BenchRows, TheBenchDrivesEveryRowAsDrawn) {
  const TLanguage languages[] = {{"Verilog", ".v", "iverilog", std::regex("[A-Za-z_][A-Za-z0-9_$]*")},
                                 {"VHDL 93", ".vhd", "ghdl", std::regex("[A-Za-z][A-Za-z0-9_]*")}};
  int compared = 0;
  for (const TLanguage& l : languages) {
    if (QStandardPaths::findExecutable(l.tool).isEmpty()) {
      std::cout << l.tool << " is not installed (scripts/deps.sh installs it): its benches are not run\n";
      continue;
    }
    const std::string ext = l.ext;
    kvtest::WriteFile(dir.File("tb" + ext), kvtest::ReadFile(KV_SOURCE_DATA_DIR "/templatefiles/tbench" + ext));
    kvtest::WriteFile(dir.File("dump.v"),
                      "`timescale 1ns / 1fs\nmodule dump;\n  initial begin $dumpfile(\"d.vcd\"); $dumpvars(1, testbench); end\nendmodule\n");
    for (const char* diagram : {KV_SOURCE_DATA_DIR "/examples/counter/counter_waves.tim", KV_TEST_DATA_DIR "/view/all_rows.tim",
                                KV_SOURCE_DATA_DIR "/examples/example.tim", KV_TEST_DATA_DIR "/model/signals/rows_v70.tim"}) {
      for (int delay : {0, 1, 2}) {
        SCOPED_TRACE(std::string(l.dialect) + ", " + diagram + " by the delay selection " + std::to_string(delay));
        kvtest::WriteFile(dir.File("d.tim"), kvtest::ReadFile(diagram));
        run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("d.tim"))});
        const double end = kv::io::GetLastOutputTime();
        double fs = 1;
        for (int u = 0; u < static_cast<int>(CurrentBaseTimeUnit()); ++u) fs *= 1000;
        // The design takes every row the diagram drives as an input; a real
        // row is no port of a Verilog-1995 design, a compared row is its
        // output.
        std::map<std::string, std::vector<std::pair<long long, std::string>>> want;
        std::vector<std::pair<std::string, int>> inputs, outputs;
        for (auto* e = gActiveDiagram().scrSignals->head.next; e != &gActiveDiagram().scrSignals->tail; e = e->next) {
          TSignal* row = e->item->IsBus() ? nullptr : e->item->ToSignal();
          const std::string name = row ? static_cast<const char*>(row->name) : "";
          if (!row || row->IsNoExport() || !std::regex_match(name, l.identifier) || row->GetRadixType() == RADIX_REAL) continue;
          if (!row->IsClock() && !row->HasEvents()) continue;
          (IsStimulusSignal(*row) ? inputs : outputs).push_back({name, row->GetBitSize()});
          if (IsStimulusSignal(*row)) want[name] = Driven(*row, delay, end, fs);
        }
        kvtest::WriteFile(dir.File("probe" + ext), Probe(l, inputs, outputs));
        run->Trigger(272);  // a new project
        TSimulationProject* p = GetCurrentSimulationProject();
        ASSERT_NE(p, nullptr);
        p->SetSimulationLanguageDialect(l.dialect);
        p->SetDelayType(delay);
        for (const std::string& f : {"probe" + ext, std::string("d.tim"), "tb" + ext}) p->AddFile(dir.File(f).c_str(), false, true);
        run->Trigger(209);  // Export Test Bench
        const std::string bench = kvtest::ReadFile(dir.File("untitled_tb" + ext));
        ASSERT_FALSE(bench.empty()) << kvtest::ReadFile(GetPerlLogPath());
        const std::string log = dir.File("tool.log");
        std::vector<std::vector<std::string>> runs;
        const std::string stop = "--stop-time=" + std::to_string(static_cast<long long>(std::floor(end * fs)) + 1000000) + "fs";
        if (ext == ".v")
          runs = {{"iverilog", "-g1995", "-s", "testbench", "-s", "dump", "-o", "sim", "untitled_tb.v", "probe.v", "dump.v"},
                  {"vvp", "-n", "sim"}};
        else
          runs = {{"ghdl", "-a", "--std=93", "probe.vhd", "untitled_tb.vhd"}, {"ghdl", "-e", "--std=93", "testbench"},
                  {"ghdl", "-r", "--std=93", "testbench", "--vcd=d.vcd", stop}};
        // The last run's status is the bench's verdict, which is not asked here.
        for (size_t i = 0; i + 1 < runs.size(); ++i)
          ASSERT_EQ(hdltest::RunTool(runs[i], log, dir.Path()), 0) << kvtest::ReadFile(log) << bench;
        hdltest::RunTool(runs.back(), log, dir.Path());
        const hdltest::TChanges dump = hdltest::ReadVcd(dir.File("d.vcd"));
        const long long last = std::llround(end * fs);
        for (const auto& [name, changes] : want) {
          std::string key = name;
          for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
          ASSERT_TRUE(dump.count(key)) << name << " is not in the dump\n" << bench;
          const hdltest::TChanges drawn{{key, changes}};
          std::vector<long long> times{0};
          for (const auto& c : changes) times.push_back(c.first);
          for (const auto& c : dump.at(key))
            if (c.first < last) times.push_back(c.first);
          int differing = 0;
          for (long long t : times)
            if (t < last && hdltest::ValueAt(drawn, key, t) != hdltest::ValueAt(dump, key, t) && !differing++)
              ADD_FAILURE() << name << " at " << t << " fs: drawn " << hdltest::ValueAt(drawn, key, t) << ", driven "
                            << hdltest::ValueAt(dump, key, t);
          ++compared;
        }
        run.reset();
        std::filesystem::remove(dir.File("untitled_tb" + ext));
      }
    }
  }
  EXPECT_GE(compared, 15);
}

// File > Export As, VHDL Wait, of the shipped example in a VHDL 93
// project: the rows' names are extended identifiers there (RESET$BAR), and
// the processes that drive them still have labels GHDL accepts.
TEST_F(BenchRows, TheVhdlWaitExportOfAVhdl93ProjectAnalyses) {
  if (QStandardPaths::findExecutable("ghdl").isEmpty()) GTEST_SKIP() << "ghdl is not installed (scripts/deps.sh installs it)";
  kvtest::WriteFile(dir.File("d.tim"), kvtest::ReadFile(KV_SOURCE_DATA_DIR "/examples/example.tim"));
  run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("d.tim"))});
  run->Trigger(272);  // a new project
  ASSERT_NE(GetCurrentSimulationProject(), nullptr);
  GetCurrentSimulationProject()->SetSimulationLanguageDialect("VHDL 93");
  TScriptList* list = GetOptions()->ExportFilters->GetScriptList();
  int index = 1;
  for (auto* e = list->head.next; e != &list->tail; e = e->next, ++index)
    if (std::string(static_cast<const char*>(e->item->Script)) == "wvhdl.epl") break;
  dialogs.AnswerFile(dir.File("wait.vhd"), index);
  run->Trigger(208);  // File > Export As
  const std::string text = kvtest::ReadFile(dir.File("wait.vhd"));
  EXPECT_NE(text.find("\\RESET$BAR\\ <= "), std::string::npos) << text;
  const std::string log = dir.File("ghdl.log");
  EXPECT_EQ(hdltest::RunTool({"ghdl", "-a", "--std=93", "wait.vhd"}, log, dir.Path()), 0) << kvtest::ReadFile(log) << text;
}

}  // namespace
}  // namespace benchrows_test
