// Every shipped diagram and every diagram fixture through every HDL writer:
// the built-in Verilog model, VHDL stimulus and VHDL model, and the Verilog
// and VHDL export scripts, each run by the tool that reads it (Icarus
// Verilog, GHDL) with a value dump.  Each row's dumped waveform equals, on
// [0, end], the row as the diagram draws it: the state of each event's
// segment up to the event, unknown between an edge's earliest and latest
// time.  The rows a writer cannot express are listed with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/prop.h"
#include "document/diagramio.h"
#include "document/writer.h"
#include "hdltest.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/rowwave.h"
#include "io/hdl/vermodel.h"
#include "io/hdl/vernames.h"
#include "io/hdl/vhdlmodel.h"
#include "io/hdl/vhdlnames.h"
#include "io/hdl/vhdstim.h"
#include "model/events/eventiterator.h"
#include "model/signals/radix.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "script/perlhost.h"

using namespace hdltest;

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace everyrow_test {
namespace {

class TVhdl93Host : public IHdlHost {
 public:
  TVhdl93Host() { fPrevious = SetHdlHost(this); }
  ~TVhdl93Host() override { SetHdlHost(fPrevious); }
  std::string LanguageSetting() override { return "VHDL 93"; }
  int DelayType() override { return kHdlTypicalDelay; }

 private:
  IHdlHost* fPrevious;
};

// The diagrams: the shipped examples, then every fixture that has rows.
std::vector<std::string> Diagrams() {
  std::vector<std::string> out{std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim",
                               std::string(KV_SOURCE_DATA_DIR) + "/examples/counter/counter_waves.tim"};
  std::vector<std::string> fixtures;
  for (const auto& f : std::filesystem::recursive_directory_iterator(KV_TEST_DATA_DIR))
    if (f.path().extension() == ".tim") fixtures.push_back(f.path().string());
  std::sort(fixtures.begin(), fixtures.end());
  out.insert(out.end(), fixtures.begin(), fixtures.end());
  return out;
}

std::string ShortName(const std::string& path) {
  const std::string data = "/data/";
  const size_t at = path.rfind(data);
  return at == std::string::npos ? path : path.substr(at + data.size());
}

enum TWriter { kVerilogModel, kVhdlStimulus, kVhdlModel, kVerilogScript, kVhdlWaitScript, kVhdlTransportScript, kWriters };
const char* const kWriterNames[kWriters] = {"Verilog model", "VHDL stimulus", "VHDL model",
                                            "verilog.epl", "wvhdl.epl", "tvhdl.epl"};

// Why a writer leaves the row out by design; null where it writes it.  The
// models simulate the design beside the diagram: they drive only the rows
// that are its stimulus, and the others come from the design.
const char* LeftOut(TSignal& row, int writer) {
  if (writer != kVerilogModel && writer != kVhdlModel) return nullptr;
  switch (row.GetSignalActionType()) {
    case kActionNone: return row.IsSimulatedNow() ? "simulated: the model runs its equation" : nullptr;
    case kActionContinuouslySimulated: return "simulated: the model runs its equation";
    case kActionMutPort: return "a port of the design under test: the design drives it";
    case kActionCompare: return "a compared row: the design drives it, a bench compares it";
    default: return "not a stimulus row";
  }
}

// A name as the dump reader keys it: lower case, without the backslashes
// and closing blank of an escaped or extended identifier.
std::string DumpKey(std::string name) {
  std::string out;
  for (char c : name)
    if (c != '\\') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// One row as the diagram draws it.
struct TRow {
  std::string name;
  std::vector<std::pair<long long, std::string>> changes;  // fs, value as ReadVcd gives it
};

double FsPerBaseUnit() {
  double f = 1;
  for (int u = 0; u < static_cast<int>(CurrentBaseTimeUnit()); ++u) f *= 1000;
  return f;
}

// The bits of a state in every bit of the row, as a dump spells them.
std::string StateBits(char state, int width) {
  char c = 'x';
  switch (state) {
    case '0': case 'L': c = '0'; break;
    case '1': case 'H': c = '1'; break;
    case 'Z': c = 'z'; break;
    default: break;
  }
  return std::string(static_cast<size_t>(std::max(width, 1)), c);
}

std::string RealText(const std::string& value) {
  const std::string literal = RealLiteral('V', value);
  if (literal.empty()) return "";
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, std::stod(literal)).ptr);
}

// The value of one segment: a state in every bit, a value's bits as the
// picture converts its text, a real's number.
std::string SegmentValue(TSignal& row, char state, const std::string& value, bool driven) {
  const int width = row.GetBitSize();
  if (!driven && IsInoutSignal(row)) state = 'Z';
  if (IsRealRow(row)) return state == 'V' ? RealText(value) : "";
  if (state != 'V' || width <= 1) return StateBits(state, width);
  TMyString bits;
  // A value in bits of its own ('b1x0z, as a dump gives one with unknown
  // bits) is those bits.
  if (value.rfind("'b", 0) == 0) {
    TMyString raw;
    ConvertExStateToBinaryXZ(value.c_str(), raw);
    LeftVerilogPad(width, raw, bits);
  } else if (!ConvertExStateToRaw(width, value.c_str(), row.GetRadix(), row.GetRadixType(), bits)) {
    return StateBits('X', width);
  }
  std::string b = static_cast<const char*>(bits);
  for (char& c : b) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == 'l') c = '0';
    else if (c == 'h') c = '1';
    else if (c != '0' && c != '1' && c != 'z') c = 'x';
  }
  if (static_cast<int>(b.size()) > width) b = b.substr(b.size() - static_cast<size_t>(width));
  return b;
}

// The row's changes on [0, end] from its events: an event closes the
// segment before it with its own state; between an edge's earliest and
// latest time the row is unknown; a real's stretch without a number keeps
// the number before it (0 at first).
TRow Drawn(TSignal& row, double end) {
  TRow r;
  r.name = static_cast<const char*>(row.name);
  const double fs = FsPerBaseUnit();
  std::vector<std::pair<double, std::string>> c;
  const std::string unknown = IsRealRow(row) ? "" : StateBits('X', row.GetBitSize());
  double edgeLo = 0, edgeHi = 0;
  bool first = true;
  for (TEventIterator it = row.GetFirstEvent(); it.NotAtTail(); it.GoNext()) {
    const char state = it.GetState();
    const std::string v = SegmentValue(row, state, state == 'V' ? it.GetExStateRaw() : "", it.IsDriven() != 0);
    if (first) {
      c.push_back({-INFINITY, v});
    } else {
      if (edgeHi > edgeLo) c.push_back({edgeLo, unknown});
      c.push_back({edgeHi, v});
    }
    first = false;
    edgeLo = it.GetMinTime();
    edgeHi = it.GetMaxTime();
    if (edgeLo > end) break;
  }
  // The last event's own edge is unknown too; the row has no level after it.
  if (!first && edgeHi > edgeLo) c.push_back({edgeLo, unknown});
  std::stable_sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string last;
  bool started = false;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i].first > end) break;
    // A time holds its last change; up to 0 the last change before it.
    if (i + 1 < c.size() && (c[i + 1].first == c[i].first || c[i + 1].first <= 0)) continue;
    std::string v = c[i].second;
    if (v.empty()) {
      if (started) continue;
      v = "0";
    }
    const long long t = c[i].first <= 0 ? 0 : std::llround(c[i].first * fs);
    if (started && v == last) continue;
    if (!r.changes.empty() && r.changes.back().first == t) r.changes.back().second = v;
    else r.changes.push_back({t, v});
    last = v;
    started = true;
  }
  return r;
}

// Text with every occurrence of a word replaced.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The first changes of a list, as value@fs.
std::string Listed(const std::vector<std::pair<long long, std::string>>& changes) {
  std::string out;
  for (size_t i = 0; i < changes.size() && i < 12; ++i)
    out += changes[i].second + "@" + std::to_string(changes[i].first) + " ";
  return changes.size() > 12 ? out + "..." : out;
}

// What one writer's run gave for one diagram.
struct TResult {
  std::string failure;  // why not
  int equal = 0;
  std::vector<std::string> differing;  // row: first difference
  std::vector<std::string> leftOut;    // row: reason
};

class EveryRow : public THdlFixture {
 protected:
  // Runs the tools in the folder; false with their output in failure.
  bool Tools(const std::vector<std::vector<std::string>>& runs, const std::string& dir, std::string& failure,
             bool lastMayFail = false) {
    const std::string log = dir + "/log.txt";
    for (size_t i = 0; i < runs.size(); ++i) {
      const int rc = RunTool(runs[i], log, dir);
      if (rc != 0 && !(lastMayFail && i + 1 == runs.size() && rc > 0)) {
        failure = runs[i][0] + " " + runs[i][1] + ": " + kvtest::ReadFile(log).substr(0, 2000);
        return false;
      }
    }
    return true;
  }

  // Writes the diagram through the writer, runs it, and leaves the dump's
  // path in vcd; false with the reason in failure.
  bool Run(int writer, const std::string& dir, double end, std::string& vcd, std::string& failure) {
    std::filesystem::create_directories(dir);
    const double fs = FsPerBaseUnit();
    // Just past the end, so that the end instant itself is dumped; numbers
    // in the C form whatever the locale.
    const long long past = static_cast<long long>(std::floor(end * fs)) + 1;
    const std::string stop = "--stop-time=" + std::to_string(past) + "fs";
    const std::string finish = std::to_string(past / 1000000) + "." + std::to_string(1000000 + past % 1000000).substr(1);
    const std::string dumper = "`timescale 1ns / 1fs\nmodule tb_dump;\n  initial begin $dumpfile(\"d.vcd\"); $dumpvars(0, TOP); #" +
                               finish + " $finish; end\nendmodule\n";
    vcd = dir + "/d.vcd";
    std::ostringstream text;
    switch (writer) {
      case kVerilogModel:
        CreateVerilogModel(text);
        kvtest::WriteFile(dir + "/m.v", text.str());
        kvtest::WriteFile(dir + "/dump.v", Replace(dumper, "TOP", "velmor_top"));
        return Tools({{"iverilog", "-g1995", "-s", "velmor_top", "-s", "tb_dump", "-o", "m.vvp", "m.v", "dump.v"},
                      {"vvp", "-n", "m.vvp"}},
                     dir, failure);
      case kVhdlStimulus: {
        // The fragment declares nothing: each row it assigns, as the
        // stimulus names it.
        std::ostringstream declarations;
        std::set<std::string> declared;
        for (TSignal* row : Rows()) {
          const std::string name = VhdlSignalName(row->name);
          if (!declared.insert(name).second) continue;
          const std::string range = VHDLGetVectorDeclaration(row);
          declarations << "  signal " << name << " : "
                       << (IsRealRow(*row) ? "real := 0.0" : range.empty() ? "std_logic" : "std_logic_vector " + range) << ";\n";
        }
        IF_To_VHD(text);
        kvtest::WriteFile(dir + "/s.vhd", "library ieee; use ieee.std_logic_1164.all;\nentity stim_tb is end entity;\n"
                                          "architecture sim of stim_tb is\n" +
                                              declarations.str() + "begin\n" + text.str() + "end architecture;\n");
        return Tools({{"ghdl", "-a", "--std=93", "s.vhd"}, {"ghdl", "-e", "--std=93", "stim_tb"},
                      {"ghdl", "-r", "--std=93", "stim_tb", "--vcd=d.vcd", stop}},
                     dir, failure);
      }
      case kVhdlModel:
        CreateVHDLModel(text);
        kvtest::WriteFile(dir + "/m.vhd", text.str());
        // The model ends its run with a failed assertion at the end.
        return Tools({{"ghdl", "-a", "--std=93", "m.vhd"}, {"ghdl", "-e", "--std=93", "velmor_top"},
                      {"ghdl", "-r", "--std=93", "velmor_top", "--vcd=d.vcd", stop}},
                     dir, failure, true);
      default: break;
    }
    // The export scripts, as File > Export As runs them.
    const char* script = writer == kVerilogScript ? "verilog.epl" : writer == kVhdlWaitScript ? "wvhdl.epl" : "tvhdl.epl";
    const std::string file = dir + (writer == kVerilogScript ? "/s.v" : "/s.vhd");
    CalculateAllEventNumbers();
    if (ExecutePerlExportScript(script, file.c_str()) == 1) {
      failure = std::string(script) + " failed";
      return false;
    }
    if (writer == kVerilogScript) {
      kvtest::WriteFile(dir + "/dump.v", Replace(dumper, "TOP", "stimulus"));
      return Tools({{"iverilog", "-g1995", "-s", "stimulus", "-s", "tb_dump", "-o", "s.vvp", "s.v", "dump.v"},
                    {"vvp", "-n", "s.vvp"}},
                   dir, failure);
    }
    return Tools({{"ghdl", "-a", "--std=93", "s.vhd"}, {"ghdl", "-e", "--std=93", "stimulus"},
                  {"ghdl", "-r", "--std=93", "stimulus", "--vcd=d.vcd", stop}},
                 dir, failure);
  }

  // The rows every writer exports: signals and clocks with a waveform.
  static std::vector<TSignal*> Rows() {
    std::vector<TSignal*> out;
    TSigObjList* rows = gActiveDiagram().scrSignals;
    if (!rows) return out;
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignalObj* row = e->item;
      if (!row || row->IsBus() || row->IsSpacer()) continue;
      TSignal* s = row->ToSignal();
      if (s && (row->IsClock() || row->HasEvents())) out.push_back(s);
    }
    return out;
  }

  // The names a writer may have given the row, as the dump reader keys them.
  static std::vector<std::string> Keys(TSignal& row) {
    const char* name = row.name;
    return {DumpKey(name), DumpKey(VhdlSignalName(name)), DumpKey(MakeLegalVhdlName(name)), DumpKey(MakeLegalVerilogName(name))};
  }

  // Compares each row with its dump.
  static void Compare(int writer, const std::vector<TRow>& drawn,
                      const std::vector<TSignal*>& rows, const std::string& vcd, long long endFs, TResult& result) {
    TChanges dump;
    for (auto& [name, changes] : ReadVcd(vcd)) dump[DumpKey(name)] = changes;
    for (size_t i = 0; i < drawn.size(); ++i) {
      const TRow& row = drawn[i];
      if (const char* why = LeftOut(*rows[i], writer)) {
        result.leftOut.push_back(row.name + ": " + why);
        continue;
      }
      std::string key;
      for (const std::string& k : Keys(*rows[i]))
        if (dump.count(k)) {
          key = k;
          break;
        }
      if (key.empty()) {
        result.differing.push_back(row.name + ": not in the dump");
        continue;
      }
      TChanges want{{key, row.changes}};
      std::set<long long> times{0};
      for (const auto& c : row.changes) times.insert(c.first);
      for (const auto& c : dump.at(key))
        if (c.first <= endFs) times.insert(c.first);
      std::string first;
      int n = 0;
      for (long long t : times) {
        const std::string a = ValueAt(want, key, t), b = ValueAt(dump, key, t);
        if (a == b) continue;
        if (!n++) first = "at " + std::to_string(t) + " fs drawn " + a + ", dumped " + (b.empty() ? "nothing" : b);
      }
      if (n)
        result.differing.push_back(row.name + ": " + std::to_string(n) + " times, first " + first + "\n  drawn:  " +
                                   Listed(row.changes) + "\n  dumped: " + Listed(dump.at(key)));
      else ++result.equal;
    }
  }

  // Every diagram through every writer; the table of rows equal and
  // differing goes to the output.
  void EveryWriterOnEveryDiagram();
};

void EveryRow::EveryWriterOnEveryDiagram() {
  const bool verilog = kvtest::HaveTool("iverilog") && kvtest::HaveTool("vvp");
  const bool vhdl = kvtest::HaveTool("ghdl");
  if (!verilog && !vhdl) GTEST_SKIP() << "neither iverilog nor ghdl is installed";
  std::ostringstream table, leftOut;
  table << "diagram";
  for (const char* w : kWriterNames) table << " | " << w;
  table << "\n";
  int d = 0;
  for (const std::string& path : Diagrams()) {
    const std::string diagram = ShortName(path);
    // A fixture of a fragment or of a damaged file is no diagram to export.
    boxes.Clear();
    if (!LoadFile(path)) continue;
    const double end = GetLastOutputTime();
    const long long endFs = std::llround(end * FsPerBaseUnit());
    const std::vector<TSignal*> rows = Rows();
    if (rows.empty()) continue;
    std::vector<TRow> drawn;
    for (TSignal* row : rows) drawn.push_back(Drawn(*row, end));
    table << diagram;
    ++d;
    for (int w = 0; w < kWriters; ++w) {
      const bool isVerilog = w == kVerilogModel || w == kVerilogScript;
      if (isVerilog ? !verilog : !vhdl) {
        table << " | (no tool)";
        continue;
      }
      TResult result;
      std::string vcd;
      const std::string dir = work.Path() + "/" + std::to_string(d) + "_" + std::to_string(w);
      if (!Run(w, dir, end, vcd, result.failure)) {
        ADD_FAILURE() << diagram << " through the " << kWriterNames[w] << ": " << result.failure;
        table << " | does not run";
        continue;
      }
      Compare(w, drawn, rows, vcd, endFs, result);
      for (const std::string& r : result.differing)
        ADD_FAILURE() << diagram << " through the " << kWriterNames[w] << ": " << r;
      table << " | " << result.equal << "/" << result.differing.size();
      if (!result.leftOut.empty()) table << " +" << result.leftOut.size() << " left out";
      for (const std::string& l : result.leftOut) leftOut << diagram << ", " << kWriterNames[w] << ": " << l << "\n";
    }
    table << "\n";
  }
  std::cout << table.str() << "\nLeft out by design:\n" << leftOut.str();
}

// Names as a diagram without a project gives them: what VHDL refuses in a
// basic identifier becomes an underscore.
TEST_F(EveryRow, EveryWritersRunEqualsTheDrawnRows) { EveryWriterOnEveryDiagram(); }

// Names under a VHDL 93 project: extended identifiers.
TEST_F(EveryRow, EveryWritersRunEqualsTheDrawnRowsUnderAVhdl93Project) {
  TVhdl93Host host;
  EveryWriterOnEveryDiagram();
}

}  // namespace
}  // namespace everyrow_test
