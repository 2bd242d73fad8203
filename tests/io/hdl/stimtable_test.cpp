// The stimulus files over the test diagrams and the shipped examples: GHDL
// runs the VHDL stimulus, the Workview commands are read back, and both give
// every row's levels as the diagram draws them, up to its output end.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <sstream>

#include "document/diagramio.h"
#include "hdltest.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/vhdstim.h"
#include "io/hdl/workview.h"
#include "model/events/eventiterator.h"
#include "model/signals/radix.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"

using namespace hdltest;

namespace {

// A row's levels as (time in base units, bits: 0 1 z x, weak levels as
// strong ones); empty bits where the test cannot tell a value's bits.
using TLevels = std::vector<std::pair<double, std::string>>;

std::string Bits(char state, const char* value, TSignal& row) {
  const int n = std::max(1, row.GetBitSize());
  if (state == 'V') {
    const std::string radix = static_cast<const char*>(row.GetRadix());
    std::string v = value ? value : "", bits;
    if (radix == "hex") {
      for (char c : v) {
        const std::string d = "0123456789abcdef";
        const size_t k = d.find(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        if (k == std::string::npos) return "";
        for (int b = 3; b >= 0; --b) bits += ((k >> b) & 1) ? '1' : '0';
      }
    } else if (radix == "bin") {
      bits = v;
    } else {
      return "";
    }
    if (static_cast<int>(bits.size()) > n) bits = bits.substr(bits.size() - static_cast<size_t>(n));
    return std::string(static_cast<size_t>(n) - bits.size(), '0') + bits;
  }
  const char c = state == '0' || state == 'L' ? '0' : state == '1' || state == 'H' ? '1' : state == 'Z' ? 'z' : 'x';
  return std::string(static_cast<size_t>(n), c);
}

// From the events alone: an event carries the state of the segment that
// ends at it; an edge drawn with uncertainty is unknown from its earliest
// to its latest time; an undriven stretch of an inout row is released.
TLevels Drawn(TSignal& row, double end) {
  const std::string dir = static_cast<const char*>(row.GetDirection());
  const bool inout = dir == "inout" || dir == "persistent inout";
  struct TEv {
    double min, max;
    std::string bits;
  };
  std::vector<TEv> ev;
  for (TEventIterator it = row.GetFirstEvent(); it.NotAtTail() && ev.size() < 100000; it.GoNext()) {
    const double min = it.GetMinTime(), max = it.GetMaxTime();
    ev.push_back({min, max, inout && !it.IsDriven() ? std::string(static_cast<size_t>(std::max(1, row.GetBitSize())), 'z')
                                                    : Bits(it.GetState(), it.GetExStateRaw(), row)});
    if (min >= end) break;
  }
  TLevels c;
  if (ev.empty()) return c;
  c.push_back({-1e300, ev[0].bits});
  for (size_t k = 0; k < ev.size() && ev[k].min < end; ++k) {
    if (ev[k].max > ev[k].min) c.push_back({ev[k].min, std::string(ev[k].bits.size(), 'x')});
    if (k + 1 < ev.size()) c.push_back({ev[k].max, ev[k + 1].bits});
  }
  std::stable_sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return c;
}

std::string LevelAt(const TLevels& c, double t) {
  std::string v;
  for (const auto& e : c) {
    if (e.first > t) break;
    v = e.second;
  }
  return v;
}

// Both lists agree at every time either changes, from 0 up to the end
// (but where the diagram is unknown and any level will do).
void ExpectSameLevels(const TLevels& want, const TLevels& got, double end, const std::string& what,
                      bool unknownTakesAny = false) {
  std::set<double> times{0.0};
  for (const TLevels* l : {&want, &got})
    for (const auto& e : *l)
      if (e.first >= 0.0 && e.first < end) times.insert(e.first);
  for (double t : times) {
    const std::string w = LevelAt(want, t);
    if (w.find_first_not_of("01zx") != std::string::npos || w.empty()) continue;
    if (unknownTakesAny && w.find_first_not_of('x') == std::string::npos) continue;
    const std::string g = LevelAt(got, t);
    if (g != w) {
      ADD_FAILURE() << what << " at " << t << ": " << g << ", the diagram " << w;
      return;
    }
  }
}

struct TRow {
  TSignal* row;
  std::string name;  // as the file names it
};

// The rows the stimulus files write, in their order.
std::vector<TSignal*> WrittenRows() {
  std::vector<TSignal*> rows;
  TSigObjIterator it(*gActiveDiagram().scrSignals);
  for (TSignalObj* r = it.GoNextValidEx(); r; r = it.PreIncEx())
    if (TSignal* s = r->IsBus() ? nullptr : r->ToSignal(); s && (r->IsClock() || r->HasEvents())) rows.push_back(s);
  return rows;
}

// The Workview levels of one waveform's text: " @<time><unit>=<value>" items,
// or a clock's "0u=a O u=b (H u=a L u=b)*n" repeat.
TLevels WorkviewLevels(const std::string& items, TSignal& row) {
  TLevels c;
  const auto bits = [&](const std::string& v) {
    // A vector's value is in its radix, but for a plain X or Z.
    if (v.size() == 1 && std::strchr(row.GetBitSize() > 1 ? "XZ" : "01XZ", v[0])) return Bits(v[0], "", row);
    return Bits('V', v.c_str(), row);
  };
  const std::regex item(R"(@?([-0-9.e+]+)[a-z]+=(\w+))");
  const std::regex repeat(R"(\(([-0-9.e+]+)[a-z]+=(\w+) ([-0-9.e+]+)[a-z]+=(\w+)\)\*(\d+))");
  std::smatch m;
  std::string head = items.substr(0, items.find('('));
  for (auto i = std::sregex_iterator(head.begin(), head.end(), item); i != std::sregex_iterator(); ++i)
    c.push_back({std::stod((*i)[1]), bits((*i)[2])});
  if (std::regex_search(items, m, repeat)) {
    double t = c.empty() ? 0.0 : c.back().first;
    for (long n = std::stol(m[5]); n > 0; --n) {
      t += std::stod(m[1]);
      c.push_back({t, bits(m[2])});
      t += std::stod(m[3]);
      c.push_back({t, bits(m[4])});
    }
  }
  return c;
}

class StimulusTable : public THdlFixture {};

TEST_F(StimulusTable, EveryWriterGivesTheDiagramsLevelsUpToItsEnd) {
  const std::string edgeCases =
      // An inout row released between drives, weak levels, an end between
      // two edges of a clock with an uncertain first edge, a hierarchical
      // name and a vector's values.
      "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
      "CLOCK\tCLK\nPERIODE\t20\nDUTY\t50\nOFFSETE\t0\nINITIAL\tLOW\nMAXUNCERTRISE\t2\nPROPS!\n!\n\n"
      "CLOCK\tC30\nPERIODE\t20\nDUTY\t30\nOFFSETE\t5\nINITIAL\tLOW\nPROPS!\n!\n\n"
      "CLOCK\tC70\nPERIODE\t20\nDUTY\t70\nOFFSETE\t5\nINITIAL\tHIGH\nPROPS!\n!\n\n"
      "SIGNAL\tio\nDIRECTION\tinout\nRADIX\tbin\nPROPS!\nE0\t1\t0\t0\t\t1\t0\tDR\t0\n"
      "E1\t1\t10000\t10000\t\t1\t0\tDR\t0\nE2\t1\t30000\t30000\t\t0\t0\tDR\t0\nE3\t0\t45000\t45000\t\t1\t0\tDR\t0\n!\n\n"
      "SIGNAL\ttop.u1.w\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\nE0\tL\t0\t0\t\t1\t0\tDR\t0\n"
      "E1\tL\t20000\t20000\t\t1\t0\tDR\t0\nE2\tH\t40000\t43000\t\t1\t0\tDR\t0\nE3\t1\t57000\t57000\t\t1\t0\tDR\t0\n!\n\n"
      "SIGNAL\tA\nDIRECTION\toutput\nRADIX\thex\nMSB\t7\nLSB\t0\nPROPS!\nE0\tX\t0\t0\t\t1\t0\tDR\t0\n"
      "E1\tV\t12000\t15000\t00\t1\t0\tDR\t0\nE2\tV\t30000\t30000\tA5\t1\t0\tDR\t0\nE3\tZ\t50000\t50000\t\t1\t0\tDR\t0\n!\n\n" +
      MarkerRecord("END", 55000);
  kvtest::WriteFile(File("edges.tim"), edgeCases);
  const std::string diagrams[] = {
      std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim",
      std::string(KV_SOURCE_DATA_DIR) + "/examples/counter/counter_waves.tim",
      kvtest::DataFile("view/levels.tim"),
      kvtest::DataFile("view/all_rows.tim"),
      kvtest::DataFile("io/pods.tim"),
      kvtest::DataFile("print/datasheet.tim"),
      kvtest::DataFile("testbench/count.tim"),
      kvtest::DataFile("model/clocks/v59_jitter.tim"),
      File("edges.tim"),
  };
  const bool ghdl = RunTool({"ghdl", "--version"}, File("v.txt")) == 0;
  if (!ghdl) std::cout << "ghdl is not installed (scripts/deps.sh installs it): the VHDL stimulus is not run\n";
  int compared = 0;
  for (const std::string& file : diagrams) {
    SCOPED_TRACE(file);
    ClearActiveDiagram(false);
    ASSERT_TRUE(ReadDiagramFile(file.c_str()));
    boxes.Clear();
    const double end = GetLastOutputTime();
    const std::vector<TSignal*> rows = WrittenRows();
    std::vector<TLevels> drawn;
    for (TSignal* r : rows) drawn.push_back(Drawn(*r, end));

    // Workview: one waveform or clock command per row, in the same order.
    std::ostringstream cmd;
    IF_To_CMD(cmd);
    std::vector<std::string> commands;
    std::istringstream lines(cmd.str());
    for (std::string line, item; std::getline(lines, line);) {
      if (line.rfind("wfm ", 0) != 0) continue;
      item = line;
      while (!item.empty() && item.back() == '+' && std::getline(lines, line)) item += line;
      commands.push_back(item.substr(item.find(' ', 4)));
    }
    ASSERT_EQ(commands.size(), rows.size()) << cmd.str();
    // A clock is a repeat of its period, which has no room for its edges'
    // uncertainty: sharp edges within it will do.
    for (size_t i = 0; i < rows.size(); ++i)
      ExpectSameLevels(drawn[i], WorkviewLevels(commands[i], *rows[i]), end,
                       "Workview " + std::string(static_cast<const char*>(rows[i]->name)), rows[i]->IsClock());

    // VHDL: the assignments inside an architecture that declares them.
    std::ostringstream vhd;
    IF_To_VHD(vhd);
    const std::string text = vhd.str();
    std::vector<std::string> names;
    const std::regex assigned(R"((^|\n)(\S+) <=\n)");
    for (auto m = std::sregex_iterator(text.begin(), text.end(), assigned); m != std::sregex_iterator(); ++m)
      names.push_back((*m)[2]);
    ASSERT_EQ(names.size(), rows.size()) << text;
    if (!ghdl) continue;
    std::string decls;
    // A row of real numbers (an analog row) is a real signal.
    for (size_t i = 0; i < rows.size(); ++i)
      decls += "  signal " + names[i] +
               (rows[i]->GetRadix() == "real" ? std::string(" : real := 0.0")
                : " : std_logic" + (rows[i]->GetBitSize() > 1
                                        ? "_vector(" + std::to_string(rows[i]->GetBitSize() - 1) + " downto 0)"
                                        : std::string())) +
               ";\n";
    kvtest::WriteFile(File("stim.vhd"), "library ieee;\nuse ieee.std_logic_1164.all;\nentity stim is\nend stim;\n"
                                        "architecture a of stim is\n" + decls + "begin\n" + text + "end a;\n");
    const char* unit = VhdUnitName(static_cast<int>(CurrentBaseTimeUnit()));
    const double fs = std::pow(1000.0, static_cast<double>(CurrentBaseTimeUnit()));
    const std::string log = File("ghdl.txt");
    bool ran = true;
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"ghdl", "-a", "--std=93", "stim.vhd"}, {"ghdl", "-e", "--std=93", "stim"},
          {"ghdl", "-r", "--std=93", "stim", "--vcd=stim.vcd",
           "--stop-time=" + std::to_string(static_cast<long long>(end)) + unit}})
      if (ran && RunTool(step, log, work.Path()) != 0) {
        ADD_FAILURE() << step[1] << ": " << kvtest::ReadFile(log) << decls << text.substr(0, 4000);
        ran = false;
      }
    if (!ran) continue;
    const TChanges vcd = ReadVcd(File("stim.vcd"));
    for (size_t i = 0; i < rows.size(); ++i) {
      // A real holds numbers, not levels: the VHDL model's test follows them.
      if (rows[i]->GetRadix() == "real") continue;
      std::string leaf = names[i];
      for (char& c : leaf) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (leaf.size() > 1 && leaf[0] == '\\') leaf = leaf.substr(1, leaf.size() - 2);
      TLevels got;
      if (vcd.count(leaf))
        for (const auto& [t, v] : vcd.at(leaf)) got.push_back({static_cast<double>(t) / fs, v});
      ExpectSameLevels(drawn[i], got, end, "VHDL " + std::string(static_cast<const char*>(rows[i]->name)));
      ++compared;
    }
  }
  if (ghdl) {
    EXPECT_GT(compared, 30);
  }
}

}  // namespace
