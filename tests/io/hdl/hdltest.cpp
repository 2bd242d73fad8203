/*
 * Turns short descriptions of signals, clocks and buses into a diagram, and the diagram's HDL
 * models into value changes a test can compare. The record functions only return text; a test
 * joins their results and hands them to Load, which writes a file and reads it into the global
 * active diagram. The model runs write HDL for that diagram into the work directory and start the
 * simulators through RunTool. ReadVcd then brings the dumps of both simulators to one spelling,
 * with times in fs, and ValueAt looks values up in the result. SetUp saves the global diagram and
 * TearDown puts it back.
 */
#include "hdltest.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>

#include "document/diagramio.h"
#include "io/hdl/vermodel.h"
#include "io/hdl/vhdlmodel.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"

// POSIX leaves this declaration to the program. Passing it on gives the tools the environment of
// the test.
extern char** environ;

namespace hdltest {

namespace {
// The classic locale keeps the decimal point a dot, and 17 significant digits bring every double
// back unchanged: 0.1 is written as 0.10000000000000001.
std::string Num(double v) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os.precision(17);
  os << v;
  return os.str();
}
}  // namespace

std::string SignalRecord(const std::string& name, const std::vector<TEv>& events, const std::string& radix,
                         const std::string& direction, const std::string& props) {
  std::string s = "SIGNAL\t" + name + "\nDIRECTION\t" + direction + "\nRADIX\t" + radix + "\n" + props + "PROPS!\n";
  // Events are numbered from E0 in the order given. An empty ex still leaves its tabs, so the
  // fields behind it keep their places; it must not be null.
  for (size_t i = 0; i < events.size(); ++i)
    s += "E" + std::to_string(i) + "\t" + events[i].state + "\t" + Num(events[i].min) + "\t" + Num(events[i].max) +
         "\t" + events[i].ex + "\t1\t0\tDR\t0\n";
  return s + "!\n\n";
}

std::string ClockRecord(const std::string& name, double period, double duty, double offset, bool high,
                        const std::string& extra) {
  return "CLOCK\t" + name + "\nPERIODE\t" + Num(period) + "\nDUTY\t" + Num(duty) + "\nOFFSETE\t" + Num(offset) +
         "\nINITIAL\t" + (high ? "LOW" : "HIGH") + "\n" + extra + "PROPS!\n!\n\n";
}

std::string BusRecord(const std::string& name, const std::vector<std::pair<std::string, int>>& members,
                      const std::string& radix) {
  std::string s = "BUS\t" + name + "\n";
  // The pair {"D0", 2} becomes the line D0, S2, with a tab before each field.
  for (const auto& m : members) s += "\t" + m.first + "\tS" + std::to_string(m.second) + "\n";
  return s + "DIRECTION\toutput\nRADIX\t" + radix + "\nPROPS!\n!\n\n";
}

std::string MarkerRecord(const std::string& name, double time, const std::string& type) {
  return "MARKER\t" + name + "\nTIME\t" + Num(time) + "\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\t" + type +
         "\nWHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\t\n!\n\n";
}

// The limits are texts, so a formula may stand in them; LoadFile has it parsed after the read.
std::string ParmRecord(const std::string& name, const std::string& min, const std::string& max) {
  return "PARM\t" + name + "\nMIN\t" + min + "\nMAX\t" + max + "\nCOMMENT\tNULL\nCLOCKNAME\tUnclocked\nPROPS!\n!\n\n";
}

void THdlFixture::SetUp() {
  saved = gActiveDiagram();
  // The session is built on the options, so they are made first and, in TearDown, destroyed last.
  options = std::make_unique<TOptions>();
  session = std::make_unique<TDocumentSession>(*options);
}

void THdlFixture::TearDown() {
  session.reset();
  options.reset();
  // Comes after the session is gone, so whatever that left in the global diagram is overwritten.
  gActiveDiagram() = saved;
}

void THdlFixture::Units(TUnit base, TUnit display) {
  // The options exist only after SetUp, so a derived SetUp has to call this class's one before it
  // sets units.
  options->SetBaseTimeUnit(base);
  options->SetDisplayTimeUnit(display);
}

void THdlFixture::Load(const std::string& records) {
  const std::string path = work.File("fixture.tim");
  kvtest::WriteFile(path, "Veduvi Duvidid Evavov v7.0 - Output File\n\n" + records);
  // A failed ASSERT_TRUE leaves only this function and the calling test goes on, unless it checks
  // for a fatal failure itself.
  ASSERT_TRUE(LoadFile(path));
  // A message box fails the test even when the read succeeded, so a warning does not pass unseen.
  for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
}

bool THdlFixture::LoadFile(const std::string& path) {
  // The old diagram is cleared before the read, so it is gone even when the result is false.
  ClearActiveDiagram(false);
  if (!ReadDiagramFile(path.c_str())) return false;
  // The program parses the values' formulas once the diagram is read.
  if (TParmDataList* values = gActiveDiagram().parmDatas)
    for (auto* e = values->head.next; e != &values->tail; e = e->next) e->item->ReparseExprs();
  return true;
}

int RunTool(const std::vector<std::string>& args, const std::string& outFile, const std::string& dir) {
  // The argument vector needs writable characters, hence the copy. The pointers lead into these
  // strings, so the copy must stay unchanged until the program is started.
  std::vector<std::string> a = args;
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Has to follow the opening of descriptor 1. Both streams then share one file position, and
  // errors land between the normal output instead of over it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The actions run in order, so a relative outFile is resolved before the change of directory,
  // while relative names in the arguments are resolved after it.
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  // A program ended by a signal has no exit status and also counts as -1.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

::testing::AssertionResult THdlFixture::RunVerilogModel(const std::string& vcd, int stopNs) {
  std::ostringstream model;
  CreateVerilogModel(model);
  kvtest::WriteFile(File("m.v"), model.str());
  // A second top module does the dumping, so the model itself stays as written. Its timescale
  // makes the delay count in ns, and $finish ends a model whose clocks would run for ever.
  kvtest::WriteFile(File("dump.v"), "`timescale 1ns / 1ps\nmodule tb_dump;\n  initial begin $dumpfile(\"" + vcd +
                                        "\"); $dumpvars(0, velmor_top); #" + std::to_string(stopNs) +
                                        " $finish; end\nendmodule\n");
  const std::string log = File("iverilog.txt");
  if (RunTool({"iverilog", "-g1995", "-s", "velmor_top", "-s", "tb_dump", "-o", "m.vvp", "m.v", "dump.v"}, log,
              work.Path()) != 0)
    return ::testing::AssertionFailure() << kvtest::ReadFile(log) << model.str();
  // With -n a $stop ends the run instead of waiting at a prompt. The log is truncated for each
  // tool, so this failure shows the output of vvp alone.
  if (RunTool({"vvp", "-n", "m.vvp"}, log, work.Path()) != 0) return ::testing::AssertionFailure() << kvtest::ReadFile(log);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult THdlFixture::RunVhdlModel(const std::string& vcd, int stopNs, std::string* output) {
  std::ostringstream model;
  CreateVHDLModel(model);
  kvtest::WriteFile(File("m.vhd"), model.str());
  const std::string log = File("ghdl.txt");
  if (RunTool({"ghdl", "-a", "--std=93", "m.vhd"}, log, work.Path()) != 0)
    return ::testing::AssertionFailure() << kvtest::ReadFile(log) << model.str();
  // Elaboration needs the library that the analysis left in the work directory, so the steps keep
  // this order and directory.
  if (RunTool({"ghdl", "-e", "--std=93", "velmor_top"}, log, work.Path()) != 0)
    return ::testing::AssertionFailure() << kvtest::ReadFile(log);
  RunTool({"ghdl", "-r", "--std=93", "velmor_top", "--vcd=" + vcd, "--stop-time=" + std::to_string(stopNs) + "ns"}, log,
          work.Path());
  // Holds the output of the run alone, as each step starts the log anew.
  if (output) *output = kvtest::ReadFile(log);
  return ::testing::AssertionSuccess();
}

TChanges ReadVcd(const std::string& path) {
  std::ifstream in(path);
  std::map<std::string, std::string> ids;  // id -> name
  std::map<std::string, size_t> widths;   // id -> bits
  long long scale = 1;                     // fs per VCD time unit
  long long now = 0;
  TChanges out;
  std::string word;
  // Strengths are dropped and the unknowns become one, so "1HLUZ-" turns into "110xzx" and both
  // simulators compare alike.
  auto norm = [](std::string v) {
    for (char& c : v) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (c == 'l') c = '0';
      else if (c == 'h') c = '1';
      else if (c == 'u' || c == 'w' || c == '-') c = 'x';
    }
    return v;
  };
  // A real's number is kept as it is (its minus sign no don't-care).
  auto put = [&](const std::string& id, const std::string& value, bool number = false) {
    auto it = ids.find(id);
    if (it == ids.end()) return;
    const std::string v = number ? value : norm(value);
    auto& list = out[it->second];
    // Several changes at one time leave only the last, so delta cycles do not show. A value equal
    // to the one before adds no entry; as the comparison follows norm, H after 1 is no change.
    if (!list.empty() && list.back().first == now) list.back().second = v;
    else if (list.empty() || list.back().second != v) list.push_back({now, v});
  };
  while (in >> word) {
    if (word == "$timescale") {
      std::string t, rest;
      in >> t;
      if (t == "$end") break;
      size_t i = 0;
      while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
      std::string unit = t.substr(i);
      // The number and unit may be one word or two. For "10ps" the digits end at 2, the unit is
      // ps, and the scale is 10 * 1000 = 10000 fs.
      if (unit.empty()) in >> unit;
      long long n = i ? std::stoll(t.substr(0, i)) : 1;
      const std::map<std::string, long long> f{{"fs", 1}, {"ps", 1000}, {"ns", 1000000}, {"us", 1000000000LL},
                                               {"ms", 1000000000000LL}, {"s", 1000000000000000LL}};
      scale = n * (f.count(unit) ? f.at(unit) : 1);
      while (in >> rest && rest != "$end") {}
    } else if (word == "$var") {
      std::string type, size, id, name;
      in >> type >> size >> id >> name;
      std::string rest;
      // Also swallows a range written as a word of its own behind the name.
      while (in >> rest && rest != "$end") {}
      std::string leaf = name;
      for (char& c : leaf) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!leaf.empty() && leaf[0] == '\\') leaf = leaf.substr(1);
      // GHDL writes a vector's range into its name ("v[3:0]").
      if (const size_t bracket = leaf.find('['); bracket != std::string::npos && bracket > 0) leaf = leaf.substr(0, bracket);
      ids[id] = leaf;
      widths[id] = static_cast<size_t>(std::stoul(size));
    } else if (word[0] == '$') {
      // Only the keyword is skipped here, because the values up to its $end are real changes.
      // Other sections are passed over whole.
      if (word == "$dumpvars" || word == "$end" || word == "$dumpall" || word == "$dumpon" || word == "$dumpoff") continue;
      std::string rest;
      while (in >> rest && rest != "$end") {}
    } else if (word[0] == '#') {
      now = std::stoll(word.substr(1)) * scale;
    } else if (word[0] == 'b' || word[0] == 'B' || word[0] == 'r' || word[0] == 'R') {
      std::string id;
      in >> id;
      std::string v = word.substr(1);
      // A vector's value leaves out leading digits: x and z extend
      // themselves, everything else extends with 0.
      if (word[0] == 'b' || word[0] == 'B') {
        const size_t w = widths.count(id) ? widths[id] : v.size();
        const char pad = (v[0] == 'x' || v[0] == 'X' || v[0] == 'z' || v[0] == 'Z') ? v[0] : '0';
        // In a row of eight bits, b101 becomes 00000101 and bx becomes xxxxxxxx.
        if (v.size() < w) v.insert(0, w - v.size(), pad);
      } else {
        // A real in the fewest digits that give it back, as each simulator
        // spells it in digits of its own (0.1, 1.0e-1).
        char buf[64];
        v.assign(buf, std::to_chars(buf, buf + sizeof buf, std::stod(v)).ptr);
      }
      put(id, v, word[0] == 'r' || word[0] == 'R');
    } else {
      // A scalar has no blank between value and id: the first character is the value and the rest
      // the id.
      put(word.substr(1), word.substr(0, 1));
    }
  }
  return out;
}

// Relies on the changes being in order of time. With "0" at 0 and "1" at 40, time 39 gives "0" and
// time 40 gives "1". The name has to be in lower case, as ReadVcd stores it.
std::string ValueAt(const TChanges& changes, const std::string& name, long long t) {
  auto it = changes.find(name);
  if (it == changes.end()) return "";
  std::string v;
  for (const auto& c : it->second) {
    if (c.first > t) break;
    v = c.second;
  }
  return v;
}

}  // namespace hdltest
