// File > Export As through every export script of the filter list, on the
// example diagram (a clock, a bus, edges with uncertainty): each file is
// judged by the tool that reads its format where there is one here (Icarus
// Verilog, GHDL, ngspice, the program's own spreadsheet importer), else by
// the format's own rules.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <charconv>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <cstring>
#include <string>
#include <vector>

#include "suiterun.h"
#include "waves.h"
#include "io/ui/importdlg.h"
#include "document/diagrammanager.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "io/lastoutputtime.h"

namespace fs = std::filesystem;

namespace exportfilters_test {
namespace {

enum : int { kOpen = 17, kExportAs = 208, kImportAs = 213 };

// A real number in the fewest digits that give it back, whatever digits
// a writer or a dump spelt it in.
std::string Number(const std::string& text) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::stod(text));
  return std::string(buf, r.ptr);
}

// A row's value changes as "value@time" in base units, from its events: an
// event carries the state of the segment that ends at it, and an edge drawn
// with uncertainty is unknown from its earliest to its latest time.
std::string Changes(TSignal* s) {
  struct TEvent {
    double min, max;
    char state;
  };
  std::vector<TEvent> events;
  const double end = kv::io::GetLastOutputTime();
  // The first event past the end closes the last segment, which runs up to
  // the end; an edge at the end itself is the row's last change.
  for (TEventIterator it = s->GetFirstEvent(); it.NotAtTail(); it.GoNext()) {
    const char st = it.GetState();
    events.push_back({it.GetMinTime(), it.GetMaxTime(), st == 'X' ? 'x' : st == 'Z' ? 'z' : st});
    if (it.GetMinTime() > end) break;
  }
  // The first event after time 0 ends the first segment; the edge of each
  // event leads to the next event's state.
  std::size_t first = 0;
  while (first < events.size() && events[first].max <= 0) ++first;
  if (first >= events.size()) return "";
  std::vector<std::pair<double, char>> c{{0, events[first].state}};
  for (std::size_t k = first; k + 1 < events.size(); ++k) {
    if (events[k].max > events[k].min) c.push_back({events[k].min, 'x'});
    c.push_back({events[k].max, events[k + 1].state});
  }
  std::string out;
  char last = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (i + 1 < c.size() && c[i + 1].first == c[i].first) continue;
    if (c[i].second == last) continue;
    last = c[i].second;
    if (!out.empty()) out += ' ';
    out += std::string(1, last) + "@" + std::to_string(static_cast<long long>(c[i].first + 0.5));
  }
  return out;
}

// The value changes of a VCD file per signal name (scalars), "value@time".
std::map<std::string, std::string> ReadVcd(const std::string& text, double timeScale) {
  std::map<std::string, std::string> byId, names;
  std::istringstream in(text);
  std::string word;
  long long now = 0;
  std::map<std::string, char> last;
  while (in >> word) {
    if (word == "$var") {
      std::string type, size, id, name;
      in >> type >> size >> id >> name;
      // An escaped Verilog name is dumped with its backslash.
      if (!name.empty() && name[0] == '\\') name.erase(0, 1);
      names[id] = name;
    } else if ((word[0] == 'b' || word[0] == 'B') && word.size() > 1) {
      // A vector: its bits, then its id; kept as hexadecimal digits.
      std::string id;
      in >> id;
      std::string bits = word.substr(1), hex;
      for (char& ch : bits) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      while (bits.size() % 4) bits.insert(bits.begin(), bits[0] == '1' ? '0' : bits[0]);
      for (std::size_t i = 0; i < bits.size(); i += 4) {
        const std::string n = bits.substr(i, 4);
        if (n.find('x') != std::string::npos) hex += 'x';
        else if (n.find('z') != std::string::npos) hex += 'z';
        else hex += "0123456789ABCDEF"[std::stoi(n, nullptr, 2)];
      }
      if (hex.find_first_not_of('x') == std::string::npos) hex = "x";
      if (hex.find_first_not_of('z') == std::string::npos) hex = "z";
      std::string& out = byId[id];
      if (!out.empty()) out += ' ';
      out += hex + "@" + std::to_string(static_cast<long long>(now * timeScale + 0.5));
    } else if ((word[0] == 'r' || word[0] == 'R') && word.size() > 1 && !names.count(word.substr(1))) {
      // A real: its number, then its id.
      std::string id;
      in >> id;
      std::string& out = byId[id];
      if (!out.empty()) out += ' ';
      out += Number(word.substr(1)) + "@" + std::to_string(static_cast<long long>(now * timeScale + 0.5));
    } else if (word[0] == '#') {
      now = std::stoll(word.substr(1));
    } else if (std::strchr("01xzUXZhlHL", word[0]) && word.size() > 1 && names.count(word.substr(1))) {
      const std::string id = word.substr(1);
      char v = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
      if (v == 'u') v = 'x';
      // The weak levels, as strong ones.
      if (v == 'h') v = '1';
      if (v == 'l') v = '0';
      if (last.count(id) && last[id] == v) continue;
      last[id] = v;
      std::string& s = byId[id];
      if (!s.empty()) s += ' ';
      s += std::string(1, v) + "@" + std::to_string(static_cast<long long>(now * timeScale + 0.5));
    }
  }
  std::map<std::string, std::string> out;
  for (const auto& [id, s] : byId) out[names[id]] = s;
  return out;
}

// Runs a tool from its argument vector in the folder; its output on failure.
bool Tool(const std::vector<std::string>& argv, const std::string& dir, std::string& output) {
  const std::string log = dir + "/tool.log";
  std::string cmd;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    FILE* f = std::freopen(log.c_str(), "w", stdout);
    (void)f;
    dup2(fileno(stdout), 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  output = kvtest::ReadFile(log);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}


class ExportFilters : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    suite = new apptest::TSuiteRun;
    fs::copy_file(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim", suite->work.File("a.tim"));
    Open("a.tim");
    TSigObjList* rows = GetScrSignals();
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (TSignal* s = e->item->IsBus() ? nullptr : e->item->ToSignal()) expected[static_cast<const char*>(s->name)] = Changes(s);
  }
  static void TearDownTestSuite() {
    delete suite;
    suite = nullptr;
  }

  // Opens a diagram of the work folder with File > Open.
  static void Open(const char* file) {
    suite->dialogs.AnswerFile(suite->work.File(file));
    suite->run.App().ProcessCommand(kOpen);
  }

  // Exports through the filter whose script is the name; the file's text.
  static std::string Export(const char* script, const char* file) {
    TScriptList* list = GetOptions()->ExportFilters->GetScriptList();
    int index = 1;
    for (auto* e = list->head.next; e != &list->tail; e = e->next, ++index)
      if (std::string(static_cast<const char*>(e->item->Script)) == script) break;
    suite->boxes.Clear();
    suite->dialogs.AnswerFile(suite->work.File(file), index);
    suite->run.App().ProcessCommand(kExportAs);
    for (const auto& m : suite->boxes.Shown()) ADD_FAILURE() << script << ": " << m.caption << ": " << m.text;
    return kvtest::ReadFile(suite->work.File(file));
  }

  // Compiles the Verilog stimulus file (its text given for the failure
  // report) with a bench that dumps it for 300 ns, runs it under vvp and
  // reads the dump; false, with the tools' output reported, where one fails.
  static bool SimulateVerilog(const std::string& stim, const std::string& text,
                              std::map<std::string, std::string>& vcd) {
    const std::string base = stim.substr(0, stim.rfind('.'));
    const std::string bench = "tb_" + base + ".v";
    kvtest::WriteFile(suite->work.File(bench), "`timescale 1ps / 1ps\nmodule tb; stimulus s(); initial begin $dumpfile(\"" +
                                                   base + ".vcd\"); $dumpvars(1, s); #300000 $finish; end endmodule\n");
    std::string out;
    if (!Tool({"iverilog", "-g1995", "-o", base + ".vvp", stim, bench}, suite->work.Path(), out)) {
      ADD_FAILURE() << out << text;
      return false;
    }
    if (!Tool({"vvp", base + ".vvp"}, suite->work.Path(), out)) {
      ADD_FAILURE() << out;
      return false;
    }
    vcd = ReadVcd(kvtest::ReadFile(suite->work.File(base + ".vcd")), 1);
    return true;
  }

  // ngspice's transient analysis of the sources in the file up to stop:
  // a line per step, time and voltage for each of the n nodes (" v(a)
  // v(b)"); its output in out.
  static std::vector<std::vector<double>> Ngspice(const std::string& file, const std::string& nodes, std::size_t n,
                                                  const char* stop, std::string& out) {
    kvtest::WriteFile(suite->work.File("deck.cir"), "stimulus check\n.include " + file + "\n.tran 0.1n " + stop +
                                                        "\n.control\nrun\nwrdata levels.txt" + nodes + "\n.endc\n.end\n");
    // ngspice ends with a failure status when the deck plots nothing.
    Tool({"ngspice", "-b", "deck.cir"}, suite->work.Path(), out);
    // wrdata writes time and value pairs, one pair per node, a line per step.
    std::vector<std::vector<double>> rows;
    std::istringstream in(kvtest::ReadFile(suite->work.File("levels.txt")));
    for (std::string line; std::getline(in, line);) {
      std::istringstream l(line);
      std::vector<double> v;
      for (double x; l >> x;) v.push_back(x);
      if (v.size() == 2 * n) rows.push_back(v);
    }
    return rows;
  }

  static inline apptest::TSuiteRun* suite = nullptr;
  static inline std::map<std::string, std::string> expected;
};

// The changes of a "value@time" list, parsed.
std::vector<std::pair<double, char>> Parse(const std::string& changes) {
  std::vector<std::pair<double, char>> out;
  std::istringstream in(changes);
  std::string w;
  while (in >> w) out.push_back({std::stod(w.substr(2)), w[0]});
  return out;
}

// The changes without one at the end itself: it lasts no time, so formats
// of levels over stretches of time (vectors, sheets, voltages) end with the
// change before it.
std::string Lasting(const std::string& changes) {
  const std::string end = "@" + std::to_string(static_cast<long long>(kv::io::GetLastOutputTime() + 0.5));
  const std::size_t at = changes.rfind(' ');
  if (at != std::string::npos && changes.size() > end.size() && changes.compare(changes.size() - end.size(), end.size(), end) == 0)
    return changes.substr(0, at);
  return changes;
}

// The rows of the active diagram and their changes.
std::map<std::string, std::string> Diagram() {
  std::map<std::string, std::string> rows;
  TSigObjList* list = GetScrSignals();
  for (auto* e = list->head.next; e != &list->tail; e = e->next)
    if (TSignal* s = e->item->IsBus() ? nullptr : e->item->ToSignal()) rows[static_cast<const char*>(s->name)] = Changes(s);
  return rows;
}

TEST_F(ExportFilters, VerilogStimulusSimulatesToTheDiagramsWaveforms) {
  const std::string text = Export("verilog.epl", "stim.v");
  ASSERT_NE(text.find("module stimulus;"), std::string::npos) << text;
  KV_REQUIRE_TOOL("iverilog");
  std::map<std::string, std::string> vcd;
  ASSERT_TRUE(SimulateVerilog("stim.v", text, vcd));
  ASSERT_FALSE(expected.empty());
  for (const auto& [name, changes] : expected)
    EXPECT_EQ(vcd.count(name) ? vcd.at(name) : "", changes) << name;
}

TEST_F(ExportFilters, VhdlWaitAndTransportStimulusSimulateToTheDiagramsWaveforms) {
  for (const char* script : {"wvhdl.epl", "tvhdl.epl"}) {
    const std::string file = std::string(script, 5) + ".vhd";
    const std::string text = Export(script, file.c_str());
    ASSERT_NE(text.find("entity stimulus is"), std::string::npos) << text;
    KV_REQUIRE_TOOL("ghdl");
    std::string out;
    ASSERT_TRUE(Tool({"ghdl", "-a", "--std=93", file}, suite->work.Path(), out)) << out << text;
    ASSERT_TRUE(Tool({"ghdl", "-e", "--std=93", "stimulus"}, suite->work.Path(), out)) << out;
    ASSERT_TRUE(Tool({"ghdl", "-r", "--std=93", "stimulus", "--vcd=h.vcd", "--stop-time=300ns"}, suite->work.Path(), out)) << out;
    // ghdl's VCD counts femtoseconds.
    const auto vcd = ReadVcd(kvtest::ReadFile(suite->work.File("h.vcd")), 0.001);
    for (const auto& [name, changes] : expected) {
      std::string n = name;
      for (char& ch : n)
        if (ch == '$') ch = '_';
      for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_EQ(vcd.count(n) ? vcd.at(n) : "", changes) << script << ": " << name;
    }
  }
}

// The SPICE sources drive their nodes to 0 V and 5 V as the diagram does
// (unknown: half way) in ngspice's transient analysis.
TEST_F(ExportFilters, SpiceSourcesDriveTheDiagramsLevelsInNgspice) {
  for (const char* script : {"spice.epl", "hspice.epl"}) {
    const std::string file = std::string(script, std::string(script).find('.')) + ".cir";
    const std::string text = Export(script, file.c_str());
    ASSERT_NE(text.find("PWL("), std::string::npos) << text;
    KV_REQUIRE_TOOL("ngspice");
    std::string nodes;
    std::vector<std::string> names;
    for (const auto& [name, changes] : expected) {
      std::string n = name;
      if (n.size() > 4 && n.substr(n.size() - 4) == "$BAR") n = n.substr(0, n.size() - 4) + "_n";
      for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      nodes += " v(" + n + ")";
      names.push_back(name);
    }
    std::string out;
    const std::vector<std::vector<double>> rows = Ngspice(file, nodes, names.size(), "200n", out);
    ASSERT_GT(rows.size(), 100u) << out;
    const auto level = [&](std::size_t node, double t) {
      for (const auto& r : rows)
        if (r[0] >= t) return r[2 * node + 1];
      return rows.back()[2 * node + 1];
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto changes = Parse(Lasting(expected[names[i]]));
      for (std::size_t k = 0; k < changes.size(); ++k) {
        const double end = k + 1 < changes.size() ? changes[k + 1].first : 200000;
        const double mid = (changes[k].first + end) / 2 * 1e-12;
        const double want = changes[k].second == '1' ? 5 : changes[k].second == '0' ? 0 : 2.5;
        EXPECT_NEAR(level(i, mid), want, 0.05) << script << ": " << names[i] << " at " << mid;
      }
    }
  }
}

// The spreadsheets read back through the program's own importer to the
// diagram's waveforms (clocks come back as clocks or columns).
TEST_F(ExportFilters, TestVectorSpreadsheetsReadBackToTheSameWaveforms) {
  TScriptList* imports = GetOptions()->ImportFilters->GetScriptList();
  int tvector = 1;
  for (auto* e = imports->head.next; e != &imports->tail; e = e->next, ++tvector)
    if (std::string(static_cast<const char*>(e->item->Script)) == "TVECTOR_To_IF") break;
  for (const char* script : {"tvector.epl", "tvectornotiming.epl"}) {
    const std::string file = std::string(script, std::string(script).find('.')) + ".txt";
    const std::string text = Export(script, file.c_str());
    ASSERT_NE(text.find("[Vectors]"), std::string::npos) << text;
    const std::string step = text.find("; Time step ") != std::string::npos
                                 ? text.substr(text.find("; Time step ") + 12, text.find(' ', text.find("; Time step ") + 12) - text.find("; Time step ") - 12)
                                 : "";
    if (!step.empty())
      suite->dialogs.Answer([step](QDialog& d) {
        if (auto* edit = d.findChild<QLineEdit*>()) edit->setText(QString::fromStdString(step));
        return kv::kDialogOk;
      });
    suite->dialogs.AnswerFile(suite->work.File(file), tvector);
    suite->boxes.Clear();
    suite->run.App().ProcessCommand(kOpen);
    for (const auto& m : suite->boxes.Shown()) ADD_FAILURE() << script << ": " << m.caption << ": " << m.text;
    const auto read = Diagram();
    for (const auto& [name, changes] : expected)
      if (name != "CLK" || !step.empty()) {
        EXPECT_EQ(read.count(name) ? read.at(name) : "missing", Lasting(changes)) << script << ": " << name << "\n" << text;
      }
    Open("a.tim");
  }
  // The clocked sheet holds a vector per period of the clock, which comes
  // back as a clock; at each period's start the rows have their values.
  const std::string text = Export("tvectorclocked.epl", "clocked.txt");
  EXPECT_NE(text.find("[Clocks]\nName Period Offset Duty Polarity\nCLK 20 0 50 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Relative @RESET$BAR &D0 D1\n0 0 X X\n20 0 X X\n20 1 X X\n20 1 1 0\n"), std::string::npos) << text;
  suite->dialogs.AnswerFile(suite->work.File("clocked.txt"), tvector);
  suite->boxes.Clear();
  suite->run.App().ProcessCommand(kOpen);
  EXPECT_TRUE(suite->boxes.Shown().empty());
  const auto read = Diagram();
  EXPECT_EQ(read.count("D0"), 1u);
  EXPECT_EQ(read.count("CLK"), 1u);
  Open("a.tim");
}

// A row with a value per segment (a hexadecimal address, its edges with
// uncertainty, unknown and undriven stretches; a state named in a radix of
// the user's) simulates to those values.
TEST_F(ExportFilters, AVectorRowSimulatesToItsValues) {
  kvtest::WriteFile(suite->work.File("v.tim"),
                    kvtest::ReadFile(suite->work.File("a.tim")) +
                        "\nSIGNAL\tADDR\nDIRECTION\toutput\nRADIX\thex\nMSB\t7\nLSB\t0\nPROPS!\n"
                        "E0\tX\t0\t0\t\t1\t0\tDR\t0\nE1\tV\t40000\t45000\t00\t1\t0\tDR\t0\n"
                        "E2\tV\t80000\t80000\tA5\t1\t0\tDR\t0\nE3\tV\t84000\t84000\t3C\t1\t0\tDR\t0\n"
                        "E4\tX\t150000\t150000\t\t1\t0\tDR\t0\nE5\tV\t180000\t185000\t1F\t1\t0\tDR\t0\n"
                        "E6\tZ\t200000\t200000\t\t1\t0\tDR\t0\n!\n"
                        "\nRADIX\tSTATE\tDEFAULT\thex\nBINARY_VALUE\t0\tTRANSLATION\tIDLE\n"
                        "BINARY_VALUE\t1F\tTRANSLATION\tBUSY\n!\n"
                        "\nSIGNAL\tMODE\nDIRECTION\toutput\nRADIX\tSTATE\nMSB\t4\nLSB\t0\nPROPS!\n"
                        "E0\tX\t0\t0\t\t1\t0\tDR\t0\nE1\tV\t50000\t50000\tIDLE\t1\t0\tDR\t0\n"
                        "E2\tV\t120000\t120000\tBUSY\t1\t0\tDR\t0\n!\n");
  Open("v.tim");
  const std::string text = Export("verilog.epl", "vec.v");
  Open("a.tim");
  EXPECT_NE(text.find("  reg [7:0] ADDR;\n"), std::string::npos) << text;
  KV_REQUIRE_TOOL("iverilog");
  std::map<std::string, std::string> vcd;
  ASSERT_TRUE(SimulateVerilog("vec.v", text, vcd));
  // Each value holds up to its event, an uncertain edge is unknown (the dump
  // leaves out leading zeros).
  EXPECT_EQ(vcd.count("ADDR") ? vcd.at("ADDR") : "", "0@0 x@40000 A5@45000 3C@80000 x@84000 1F@150000 x@180000 z@185000")
      << text;
  EXPECT_EQ(vcd.count("MODE") ? vcd.at("MODE") : "", "0@0 1F@50000") << text;
}

// Formats no tool here reads, held to their syntax: the header each format
// begins with, one vector or force per change of the diagram, and cells of
// the states the diagram has.
TEST_F(ExportFilters, VectorAndForceFormatsFollowTheirSyntax) {
  // The times at which some row changes, and those of the inputs alone.
  std::set<long long> all, inputs;
  for (const auto& [name, changes] : expected)
    for (const auto& [t, v] : Parse(Lasting(changes))) {
      all.insert(static_cast<long long>(t));
      if (name == "CLK" || name == "RESET$BAR") inputs.insert(static_cast<long long>(t));
    }
  const auto count = [](const std::string& text, const std::regex& line) {
    std::size_t n = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
      if (std::regex_match(l, line)) ++n;
    return n;
  };
  struct TCase {
    const char* script;
    const char* file;
    const char* begins;     // the format's first line (or text)
    const char* vector;     // one line per vector or force
    std::size_t vectors;    // how many
    const char* ends;       // the format's last line
  };
  const TCase cases[] = {
      {"stil.epl", "s.stl", "STIL 1.0;", R"(  Loop \d+ \{ V \{ all = [01LHXZ]{4}; \} \})", all.size(), "}"},
      {"pla.epl", "s.pla", "# ", R"([01-]{2} [01~]{2})", all.size(), ".e"},
      {"abel.epl", "s1.abv", "MODULE stimulus", R"(  \[[01], [01]\] -> \[(1|0|\.X\.), (1|0|\.X\.)\]; " \d+ ps)", all.size(), "END"},
      {"abelpin.epl", "s2.abv", "MODULE stimulus", R"(  \[[01], [01]\] -> \[(1|0|\.X\.), (1|0|\.X\.)\]; " \d+ ps)", all.size(), "END"},
      {"alterabin.epl", "s1.vec", "% ", R"(\d+> [01] [01] [01X] [01X];)", all.size(), ""},
      {"alterahex.epl", "s2.vec", "% ", R"(\d+> [0-9A-F] [0-9A-F] [0-9A-FX] [0-9A-FX];)", all.size(), ""},
      {"mtech.epl", "s.sim", "# ", R"(force -freeze sim:/stimulus/\w+ [01X]+ 0 ps(, [01X]+ \d+ ps)*)", 5, "run 200000 ps"},
      // The force lists hold the clock's edge at the end, as the HDL
      // stimulus does.
      {"mentor.epl", "s.f", "| ", R"(force /\S+ [01X] \d+ -abs)", 31, "run 200"},
      {"dspice.epl", "s.fst", "* ", R"(\+ \d+ps [01X])", 31, ""},
      {"hpdisk.epl", "s.hpd", "# ", R"(\d+ [01] [01])", inputs.size(), "END"},
      {"hpbus.epl", "s.hpb", "# ", R"(\d+ [0-3])", inputs.size(), ""},
      {"orbit.epl", "s.asc", "; ", R"(\d+ [01] [01] [01X] [01X])", all.size(), ""},
      {"minc.epl", "s.stm", "// ", R"(@\d+ [01][01][01X][01X];)", all.size(), "END;"},
  };
  for (const TCase& c : cases) {
    const std::string text = Export(c.script, c.file);
    EXPECT_EQ(text.rfind(c.begins, 0), 0u) << c.script << "\n" << text;
    EXPECT_EQ(count(text, std::regex(c.vector)), c.vectors) << c.script << "\n" << text;
    if (*c.ends) {
      EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), std::string(c.ends) + "\n") << c.script;
    }
  }
  // PLA and STIL state their sizes: two inputs, two outputs, the terms.
  const std::string pla = kvtest::ReadFile(suite->work.File("s.pla"));
  EXPECT_NE(pla.find(".i 2\n.o 2\n.ilb CLK RESET_n\n.ob D0 D1\n.p " + std::to_string(all.size()) + "\n"), std::string::npos) << pla;
  const std::string stil = kvtest::ReadFile(suite->work.File("s.stl"));
  long long cycles = 0;
  const std::regex loop(R"(Loop (\d+))");
  for (std::sregex_iterator m(stil.begin(), stil.end(), loop), end; m != end; ++m) cycles += std::stoll((*m)[1]);
  EXPECT_EQ(cycles, 200000) << "the vectors of 1 ps each last to the end of the diagram";
}

// A clock with an offset holds its first level up to its first edge, and
// the stimulus files hold it too: simulated, they give the diagram's
// waveforms from time 0.
TEST_F(ExportFilters, AClockWithAnOffsetKeepsItsFirstLevel) {
  std::string text = kvtest::ReadFile(suite->work.File("a.tim"));
  const std::size_t at = text.find("OFFSETE\t0\n", text.find("CLOCK\tCLK"));
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 10, "OFFSETE\t7\n");
  kvtest::WriteFile(suite->work.File("offset.tim"), text);
  Open("offset.tim");
  const std::map<std::string, std::string> rows = Diagram();
  ASSERT_NE(rows.at("CLK").find("@7000 "), std::string::npos) << "the first edge at the offset: " << rows.at("CLK");
  const std::string stim = Export("verilog.epl", "offset.v");
  Open("a.tim");
  KV_REQUIRE_TOOL("iverilog");
  std::map<std::string, std::string> vcd;
  ASSERT_TRUE(SimulateVerilog("offset.v", stim, vcd));
  for (const auto& [name, changes] : rows) EXPECT_EQ(vcd.count(name) ? vcd.at(name) : "", changes) << name;
}

// An imported diagram's rows: a hierarchical name, weak levels, and an end
// between two edges of the clock.  Every writer gives the levels up to the
// end (the clock's last rise included) in names its language accepts; the
// VHDL ones keep the weak levels.
TEST_F(ExportFilters, ImportedRowsUpToTheEnd) {
  kvtest::WriteFile(suite->work.File("imp.tim"),
                    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
                    "CLOCK\tCLK\nPERIODE\t20\nDUTY\t50\nOFFSETE\t0\nINITIAL\tLOW\nPROPS!\n!\n\n"
                    "SIGNAL\ttop.x\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
                    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t0\t12000\t12000\t\t1\t0\tDR\t0\n"
                    "E2\t1\t33000\t33000\t\t1\t0\tDR\t0\nE3\t0\t57000\t57000\t\t1\t0\tDR\t0\n!\n\n"
                    "SIGNAL\tW\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
                    "E0\tL\t0\t0\t\t1\t0\tDR\t0\nE1\tL\t20000\t20000\t\t1\t0\tDR\t0\n"
                    "E2\tH\t40000\t40000\t\t1\t0\tDR\t0\nE3\t1\t57000\t57000\t\t1\t0\tDR\t0\n!\n");
  Open("imp.tim");
  const std::map<std::string, std::string> rows = Diagram();
  ASSERT_NE(rows.at("CLK").find(" 1@50000"), std::string::npos) << "the rise before the end: " << rows.at("CLK");
  const std::string verilog = Export("verilog.epl", "imp.v");
  const std::string wait = Export("wvhdl.epl", "impw.vhd");
  const std::string transport = Export("tvhdl.epl", "impt.vhd");
  Open("a.tim");
  EXPECT_NE(verilog.find("reg \\top.x ;"), std::string::npos) << verilog;
  EXPECT_NE(wait.find("W <= 'H';"), std::string::npos) << wait;
  EXPECT_NE(transport.find("'H' after 20000 ps"), std::string::npos) << transport;
  // The simulators see the diagram's levels (weak ones as strong).
  std::map<std::string, std::string> strong;
  for (const auto& [name, changes] : rows) {
    std::string out;
    char last = 0;
    for (auto [t, v] : Parse(changes)) {
      v = v == 'H' ? '1' : v == 'L' ? '0' : v;
      if (v == last) continue;
      last = v;
      out += (out.empty() ? "" : " ") + std::string(1, v) + "@" + std::to_string(static_cast<long long>(t));
    }
    strong[name] = out;
  }
  KV_REQUIRE_TOOL("iverilog");
  std::map<std::string, std::string> vcd;
  ASSERT_TRUE(SimulateVerilog("imp.v", verilog, vcd));
  for (const auto& [name, changes] : strong) EXPECT_EQ(vcd.count(name) ? vcd.at(name) : "", changes) << name << verilog;
  KV_REQUIRE_TOOL("ghdl");
  for (const char* file : {"impw.vhd", "impt.vhd"}) {
    std::string out;
    ASSERT_TRUE(Tool({"ghdl", "-a", "--std=93", file}, suite->work.Path(), out)) << out;
    ASSERT_TRUE(Tool({"ghdl", "-e", "--std=93", "stimulus"}, suite->work.Path(), out)) << out;
    ASSERT_TRUE(Tool({"ghdl", "-r", "--std=93", "stimulus", "--vcd=i.vcd", "--stop-time=300ns"}, suite->work.Path(), out)) << out;
    const auto dump = ReadVcd(kvtest::ReadFile(suite->work.File("i.vcd")), 0.001);
    EXPECT_EQ(dump.count("clk") ? dump.at("clk") : "", strong.at("CLK")) << file;
    EXPECT_EQ(dump.count("w") ? dump.at("w") : "", strong.at("W")) << file;
  }
}

// A value with unknown bits, as an imported dump gives it ('bxx01 in a hex
// row), keeps them in every writer: the unknown bits are no zeros.
TEST_F(ExportFilters, UnknownBitsOfAValue) {
  kvtest::WriteFile(suite->work.File("xbits.tim"),
                    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
                    "SIGNAL\tbus\nDIRECTION\tinput\nRADIX\thex\nMSB\t3\nLSB\t0\nPROPS!\n"
                    "E0\tV\t12000\t12000\t0\t1\t0\tDR\t0\nE1\tV\t35000\t35000\tA\t1\t0\tDR\t0\n"
                    "E2\tV\t55000\t55000\t'bxx01\t1\t0\tDR\t0\n!\n");
  Open("xbits.tim");
  struct TCase {
    const char *script, *file, *expected;
  };
  const TCase cases[] = {
      {"verilog.epl", "xbits.v", "bus = 4'bxx01;"},
      {"wvhdl.epl", "xbitsw.vhd", "bus <= \"XX01\";"},
      {"tvhdl.epl", "xbitst.vhd", "\"XX01\" after 35000 ps"},
      // The unknown bit 3 of the last value is half way up.
      {"spice.epl", "xbits.cir", "Vbus_3 bus_3 0 PWL(0 0 1.2e-08 0 1.21e-08 5 3.5e-08 5 3.51e-08 2.5)"},
  };
  std::map<std::string, std::string> texts;
  for (const TCase& c : cases) {
    texts[c.script] = Export(c.script, c.file);
    EXPECT_NE(texts[c.script].find(c.expected), std::string::npos) << c.script << ":\n" << texts[c.script];
  }
  Open("a.tim");
  KV_REQUIRE_TOOL("iverilog");
  std::map<std::string, std::string> vcd;
  EXPECT_TRUE(SimulateVerilog("xbits.v", texts["verilog.epl"], vcd));
}

// A dump's real variables, imported: every writer that has a form for
// real numbers gives the numbers at their times up to the end (Verilog a
// real, VHDL a real signal, SPICE a source of that voltage, the program's
// own VHDL stimulus a waveform of reals); a format without one leaves the
// rows out and names them.
TEST_F(ExportFilters, RealRowsOfAnImportedDump) {
  kvtest::WriteFile(suite->work.File("reals.vcd"),
                    "$date\n\tMon Dec 28 15:08:05 2026\n$end\n$version\n\tIcarus Verilog\n$end\n$timescale\n\t1ns\n$end\n"
                    "$scope module top $end\n$var wire 1 ! clk $end\n$var real 1 \" r $end\n$var real 1 # rt $end\n"
                    "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\nr0 #\nr0 \"\n0!\n$end\n"
                    "#10\nr2.5e-09 #\nr1.5 \"\n1!\n#20\nr-2.25 \"\n0!\n#30\nr-0.001 #\nr0.1 \"\n1!\n#40\n");
  // The import takes the dump's time unit; the suite's diagram has its own.
  const TUnit base = GetOptions()->GetBaseTimeUnit();
  suite->dialogs.AnswerFile(suite->work.File("reals.vcd"));
  suite->boxes.Clear();
  suite->run.App().ProcessCommand(kImportAs);
  ASSERT_NE(gImportWaveformDlg, nullptr);
  QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(TImportWaveformDlg::IDC_ADD), Qt::LeftButton);
  QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(1), Qt::LeftButton);
  QApplication::processEvents();
  // The rows' numbers as the diagram shows them, "number@ps".
  std::map<std::string, std::string> want;
  for (const char* name : {"top.r", "top.rt"}) {
    TSignalObj* row = GetScrSignals()->GetSignal(name);
    ASSERT_TRUE(row && row->ToSignal()) << name;
    ASSERT_EQ(row->GetRadix(), "real") << name;
    std::string numbers;
    std::istringstream waves(apptest::Waves(row->ToSignal(), ScaleValue(1.0, TU_ps, GetOptions()->GetBaseTimeUnit())));
    for (std::string w; waves >> w;)
      numbers += (numbers.empty() ? "" : " ") + Number(w.substr(0, w.find('@'))) + w.substr(w.find('@'));
    want[name] = numbers;
  }
  ASSERT_EQ(want["top.r"], "0@0 1.5@10000 -2.25@20000 0.1@30000");
  std::string clk;
  for (const auto& [t, v] : Parse(Diagram().at("top.clk")))
    clk += (clk.empty() ? "" : " ") + std::string(1, v) + "@" +
           std::to_string(static_cast<long long>(ScaleValue(t, GetOptions()->GetBaseTimeUnit(), TU_ps) + 0.5));

  std::map<std::string, std::string> texts;
  for (const char* script : {"verilog.epl", "wvhdl.epl", "tvhdl.epl", "spice.epl", "hspice.epl"}) {
    const std::string file = std::string("reals_") + std::string(script, std::string(script).find('.')) +
                             (script[0] == 'v' ? ".v" : script[0] == 's' || script[0] == 'h' ? ".cir" : ".vhd");
    texts[script] = Export(script, file.c_str());
  }
  // The program's own VHDL stimulus, added to the filters where the
  // registry has not listed it.
  TScriptList* list = GetOptions()->ExportFilters->GetScriptList();
  int vhd = 1;
  for (auto* e = list->head.next; e != &list->tail; e = e->next, ++vhd)
    if (std::string(static_cast<const char*>(e->item->Script)) == "IF_To_VHD") break;
  if (vhd > list->getItemsInContainer()) list->addAtTail(new TScript("VHDL Stimulus (*.vhd)", "*.vhd", "IF_To_VHD"));
  suite->boxes.Clear();
  suite->dialogs.AnswerFile(suite->work.File("reals_stim.vhd"), vhd);
  suite->run.App().ProcessCommand(kExportAs);
  EXPECT_TRUE(suite->boxes.Shown().empty());
  texts["IF_To_VHD"] = kvtest::ReadFile(suite->work.File("reals_stim.vhd"));
  // A digital format leaves them out and says so.
  suite->boxes.Clear();
  int dspice = 1;
  for (auto* e = list->head.next; e != &list->tail; e = e->next, ++dspice)
    if (std::string(static_cast<const char*>(e->item->Script)) == "dspice.epl") break;
  suite->dialogs.AnswerFile(suite->work.File("reals.fst"), dspice);
  suite->run.App().ProcessCommand(kExportAs);
  const std::string fst = kvtest::ReadFile(suite->work.File("reals.fst"));
  ASSERT_EQ(suite->boxes.Shown().size(), 1u);
  EXPECT_EQ(suite->boxes.Shown()[0].text,
            "The exported file has no form for real numbers. Left out:\n\n  - the row top.r\n  - the row top.rt\n\n"
            "Every other row is in the file.");
  EXPECT_EQ(fst.find("top_r"), std::string::npos) << fst;
  EXPECT_NE(fst.find("U_top_clk"), std::string::npos) << fst;
  suite->boxes.Clear();
  Open("a.tim");
  GetOptions()->SetBaseTimeUnit(base);
  EXPECT_NE(texts["verilog.epl"].find("  real \\top.r ;\n"), std::string::npos) << texts["verilog.epl"];

  KV_REQUIRE_TOOL("iverilog");
  std::map<std::string, std::string> vcd;
  ASSERT_TRUE(SimulateVerilog("reals_verilog.v", texts["verilog.epl"], vcd));
  for (const auto& [name, numbers] : want) EXPECT_EQ(vcd[name], numbers) << name << "\n" << texts["verilog.epl"];
  EXPECT_EQ(vcd["top.clk"], clk);

  KV_REQUIRE_TOOL("ghdl");
  for (const char* script : {"wvhdl.epl", "tvhdl.epl", "IF_To_VHD"}) {
    std::string file = script == std::string("IF_To_VHD") ? "reals_stim.vhd" : std::string("reals_") + std::string(script, 5) + ".vhd";
    std::string text = texts[script];
    if (script == std::string("IF_To_VHD")) {
      // The statements alone: an architecture declares what they assign.
      std::string decls;
      const std::regex assigned(R"((^|\n)(\S+) <=)");
      for (auto m = std::sregex_iterator(text.begin(), text.end(), assigned); m != std::sregex_iterator(); ++m)
        decls += "  signal " + (*m)[2].str() + (m->str().find("clk") != std::string::npos ? " : std_logic;\n" : " : real := 0.0;\n");
      text = "library ieee;\nuse ieee.std_logic_1164.all;\nentity stimulus is\nend stimulus;\narchitecture a of stimulus is\n" +
             decls + "begin\n" + text + "end a;\n";
      kvtest::WriteFile(suite->work.File(file), text);
    }
    std::string out;
    ASSERT_TRUE(Tool({"ghdl", "-a", "--std=93", file}, suite->work.Path(), out)) << script << out << text;
    ASSERT_TRUE(Tool({"ghdl", "-e", "--std=93", "stimulus"}, suite->work.Path(), out)) << out;
    ASSERT_TRUE(Tool({"ghdl", "-r", "--std=93", "stimulus", "--vcd=r.vcd", "--stop-time=300ns"}, suite->work.Path(), out)) << out;
    auto dump = ReadVcd(kvtest::ReadFile(suite->work.File("r.vcd")), 0.001);
    for (const auto& [name, numbers] : want) {
      std::string n = name.substr(4);  // GHDL names the signal without its hierarchy
      const std::string found = dump.count("top_" + n) ? dump["top_" + n] : dump["top." + n];
      EXPECT_EQ(found, numbers) << script << ": " << name << "\n" << text;
    }
  }

  KV_REQUIRE_TOOL("ngspice");
  for (const char* script : {"spice.epl", "hspice.epl"}) {
    const std::string file = std::string("reals_") + std::string(script, std::string(script).find('.')) + ".cir";
    std::string out;
    const std::vector<std::vector<double>> steps = Ngspice(file, " v(top_r) v(top_rt)", 2, "40n", out);
    ASSERT_GT(steps.size(), 100u) << out << texts[script];
    int node = 0;
    for (const auto& [name, numbers] : want) {
      std::istringstream words(numbers);
      std::vector<std::pair<double, double>> values;
      for (std::string w; words >> w;) values.push_back({std::stod(w.substr(w.find('@') + 1)), std::stod(w)});
      for (std::size_t k = 0; k < values.size(); ++k) {
        const double end = k + 1 < values.size() ? values[k + 1].first : 40000;
        const double mid = (values[k].first + end) / 2 * 1e-12;
        double level = steps.back()[2 * node + 1];
        for (const auto& st : steps)
          if (st[0] >= mid) {
            level = st[2 * node + 1];
            break;
          }
        EXPECT_NEAR(level, values[k].second, 1e-6 * std::abs(values[k].second) + 1e-12) << script << ": " << name << " at " << mid;
      }
      ++node;
    }
  }
}

}  // namespace
}  // namespace exportfilters_test
