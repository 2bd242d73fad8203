// The ports of a cell's second and later copies that are only names of
// the nets their instances connect them to: the access routines, the
// engine's own diagnostic tasks, value change links, dumps, back
// annotation and net delays must all reach the net such a port was merged
// into, never a value, watcher or driver of the port's own.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/gatenet.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/pli/acc_user.h"
#include "zemblsrc/pli/veriuser.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/wwaves.h"

using namespace zembl;

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace merged_port_test {

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) v.push_back(line);
  return v;
}

std::string Chatterless(const std::string& text) {
  static const std::regex chatter(
      "^(Beginning Phase|Finished Phase|Compiling source file|Highest level modules:|   \\w+$|\\d+ Errors?, \\d+ Warnings?|"
      "Compile time = |Normal exit$|.* simulation log created at |Exiting .* at simulation time |$)");
  std::string out;
  for (const std::string& line : Lines(text))
    if (!std::regex_search(line, chatter)) out += line + "\n";
  return out;
}

// Three copies of each cell, connected by position and by name. The plain
// ports merge into the top's wires; the wand output and the tri0 input
// keep nets of their own.
const char* const kCells =
    "module ao(y, a, b); input a, b; output y; and g (y, a, b); endmodule\n"
    "module wa(y, a); input a; output y; wand y; assign y = a; endmodule\n"
    "module pd(y, a); input a; output y; tri0 a; buf g (y, a); endmodule\n";

const char* const kTop =
    "module top; reg ra, rb; wire a, b, nb, y1, y2, y3, w1, w2, w3, p1, p2, p3;\n"
    "  assign a = ra; assign b = rb; assign nb = ~rb;\n"
    "  ao u1 (y1, a, b); ao u2 (.y(y2), .a(a), .b(b)); ao u3 (y3, y2, nb);\n"
    "  wa v1 (w1, a); wa v2 (.a(y2), .y(w2)); wa v3 (w3, y3);\n"
    "  pd q1 (p1, a); pd q2 (.y(p2), .a(y2)); pd q3 (p3, ra);\n";

std::string Design(const std::string& body) { return std::string(kCells) + kTop + body + "endmodule\n"; }

class MergedPortTest : public enginetest::EngineTest {
 protected:
  // Compiles and runs a design in this process; what it printed, without
  // the driver's own lines. The design stays loaded until the next run,
  // for the access routines to look at.
  std::string Run(const std::string& verilog) {
    std::string text = verilog;
    for (size_t at; (at = text.find("@/")) != std::string::npos;) text.replace(at, 2, fDir.Path() + "/");
    kvtest::WriteFile(fDir.File("t.v"), text);
    TDrelOptions o;
    o.files = {fDir.File("t.v")};
    o.logFile = fDir.File("verilog.log");  // never the source tree
    client.output.clear();
    fStatus = drel_run(o);
    return Chatterless(client.output);
  }
  // Runs a file of the simulation corpus, for the nets it leaves behind.
  void RunCorpus(const std::string& name) {
    TDrelOptions o;
    o.files = {kvtest::DataFile("zemblsrc/sim/" + name + ".v")};
    o.logFile = fDir.File("verilog.log");
    client.output.clear();
    fStatus = drel_run(o);
  }
  kvtest::TTempDir fDir;
  int fStatus = -1;
};

handle Find(const std::string& name) { return acc_handle_by_name(const_cast<char*>(name.c_str()), nullptr); }
tree_node* Decl(const std::string& name) { return static_cast<tree_node*>(Find(name)); }
std::string FullName(handle h) { return h ? acc_fetch_fullname(h) : "<null>"; }
std::string Value(handle h, const char* format = "%b") {
  const char* v = h ? acc_fetch_value(h, format, nullptr) : nullptr;
  return v ? v : "<null>";
}
std::vector<std::string> Drivers(handle net) {
  std::vector<std::string> v;
  for (handle d = acc_next_driver(net, nullptr); d; d = acc_next_driver(net, d)) v.push_back(FullName(d));
  return v;
}

struct TMerge {
  const char* port;
  const char* into;  // the net it is a name of, or null for a net of its own
};

const TMerge kMerges[] = {
    {"top.u1.a", "top.a"},  {"top.u2.a", "top.a"},  {"top.u2.b", "top.b"},  {"top.u2.y", "top.y2"},
    {"top.u3.a", "top.y2"}, {"top.u3.b", "top.nb"}, {"top.u3.y", "top.y3"}, {"top.v2.a", "top.y2"},
    {"top.v3.a", "top.y3"}, {"top.q2.y", "top.p2"}, {"top.q3.y", "top.p3"}, {"top.v2.y", nullptr},
    {"top.v3.y", nullptr},  {"top.q2.a", nullptr},  {"top.q3.a", nullptr},
};

// Which ports merge, and that every access routine that reads a merged
// port's net reads the net it was merged into: its value in each format,
// its drivers, and the loads of the cell's own gate.
TEST_F(MergedPortTest, PortsReadThroughTheNetTheyWereMergedInto) {
  Run(Design("  initial begin ra = 0; rb = 0; #1 ra = 1; rb = 1; #1 rb = 0; end\n"));
  ASSERT_EQ(fStatus, 0) << client.output;
  for (const TMerge& m : kMerges) {
    SCOPED_TRACE(m.port);
    tree_node* port = Decl(m.port);
    ASSERT_TRUE(port);
    EXPECT_EQ((port->flags & TF_COLLAPSED) != 0, m.into != nullptr);
    EXPECT_EQ(FullName(net_root(port)), m.into ? m.into : m.port);
    EXPECT_EQ(acc_fetch_type(port), accNet);
    // The simulated net of a merged port is the net it stands for.
    EXPECT_EQ(FullName(acc_handle_simulated_net(port)), m.into ? m.into : m.port);
    if (!m.into) continue;
    handle into = Find(m.into);
    for (const char* format : {"%b", "%d", "%h", "%o"}) EXPECT_EQ(Value(port, format), Value(into, format)) << format;
    EXPECT_EQ(Drivers(port), Drivers(into));
    EXPECT_EQ(acc_fetch_fulltype(port), acc_fetch_fulltype(into));
    EXPECT_EQ(acc_object_of_type(port, accScalar), 1);
    EXPECT_EQ(acc_fetch_size(port), 1);
  }
  // The values the last step left: a and b, ~b, and the gates' outputs.
  const std::vector<std::pair<const char*, const char*>> values = {
      {"top.u2.a", "1"}, {"top.u2.b", "0"}, {"top.u2.y", "0"}, {"top.u3.a", "0"}, {"top.u3.b", "1"},
      {"top.u3.y", "0"}, {"top.v2.y", "0"}, {"top.q2.a", "0"}, {"top.q3.a", "1"}, {"top.q3.y", "1"}};
  for (const auto& [name, value] : values) EXPECT_EQ(Value(Find(name)), value) << name;
  // The and gate of each copy is a load of that copy's input and drives
  // the net its output was merged into.
  for (const char* cell : {"top.u2", "top.u3"}) {
    SCOPED_TRACE(cell);
    handle g = acc_handle_by_name(const_cast<char*>("g"), Find(cell));
    ASSERT_TRUE(g);
    handle a = Find(std::string(cell) + ".a");
    bool loaded = false;
    for (handle l = acc_next_load(a, nullptr); l; l = acc_next_load(a, l)) loaded |= l == acc_handle_terminal(g, 1);
    EXPECT_TRUE(loaded);
    const std::vector<std::string> drivers = Drivers(Find(std::string(cell) + ".y"));
    EXPECT_EQ(std::count(drivers.begin(), drivers.end(), FullName(acc_handle_terminal(g, 0))), 1);
  }
}

// A copy's ports, nets and gate terminals, walked as an application walks
// them: the port's connection inside is its own name, each name gives the
// value of the one net it stands for, and a port has its size and delays.
TEST_F(MergedPortTest, PortsNetsAndTerminalsOfEachCopy) {
  Run(Design("  initial begin ra = 1; rb = 1; end\n"));
  ASSERT_EQ(fStatus, 0) << client.output;
  const struct {
    const char* cell;
    const char* values;  // of the ports in order, then of the gate's terminals
  } cases[] = {{"top.u1", "111 111"}, {"top.u2", "111 111"}, {"top.u3", "010 010"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    handle m = Find(c.cell);
    ASSERT_TRUE(m);
    std::string got, names;
    for (handle p = acc_next_port(m, nullptr); p; p = acc_next_port(m, p)) {
      SCOPED_TRACE(FullName(p));
      handle lo = acc_handle_loconn(p);
      EXPECT_EQ(lo, Find(FullName(p)));
      got += Value(lo);
      EXPECT_EQ(acc_fetch_size(p), 1);
      EXPECT_EQ(acc_fetch_size(lo), 1);
      // No delay was given to any port, merged or not.
      double r = -1, f = -1, t = -1;
      EXPECT_EQ(acc_fetch_delays(p, &r, &f, &t), 1);
      EXPECT_EQ(std::vector<double>({r, f, t}), std::vector<double>({0, 0, 0}));
    }
    for (handle n = acc_next_net(m, nullptr); n; n = acc_next_net(m, n)) names += acc_fetch_name(n);
    EXPECT_EQ(names, "yab");
    got += " ";
    handle g = acc_handle_by_name(const_cast<char*>("g"), m);
    ASSERT_TRUE(g);
    for (int i = 0; i < 3; ++i) got += Value(acc_handle_conn(acc_handle_terminal(g, i)));
    EXPECT_EQ(got, c.values);
  }
  EXPECT_EQ(FullName(acc_handle_conn(acc_handle_terminal(Find("top.u3.g"), 0))), "top.y3");
}

// The corpus programs of merged ports must keep exercising them: the ports
// each one reads merge, the ports beside them of other net types do not.
TEST_F(MergedPortTest, CorpusProgramsMergeThePortsTheyRead) {
  const struct {
    const char* program;
    std::vector<const char*> merged, own;
    bool network;
  } cases[] = {
      {"merged_port_hier_reads",
       {"top.u2.y", "top.u2.z", "top.u3.y", "top.u3.z", "top.v3.a", "top.v3.b", "top.q3.y"},
       {"top.v2.y", "top.v3.y", "top.q2.a", "top.q3.a", "top.u2.a"},
       true},
      {"merged_port_force",
       {"top.u2.y", "top.u2.a", "top.u2.b", "top.u3.a", "top.u3.b", "top.u3.y", "top.f2.d"},
       {"top.w3.y", "top.w2.a", "top.f2.q"},
       false},
      {"merged_port_chain",
       {"top.u2.a", "top.u2.y", "top.u2.t", "top.u2.b.a", "top.u2.b.y", "top.u2.b.i0.a", "top.u2.b.i1.y",
        "top.u3.b.i0.a", "top.u3.n.y"},
       {},
       false},
      {"merged_port_strengths",
       {"top.u2.y", "top.k2.y", "top.s2.a", "top.u3.y", "top.k3.y", "top.s3.a"},
       {"top.u2.a"},
       false},
      {"merged_port_delays",
       {"top.u2.y", "top.u3.a", "top.f2.a", "top.f3.y", "top.d2.a", "top.d2.y", "top.d3.z"},
       {"top.u2.a"},
       false},
      {"merged_port_net_types",
       {"top.a2.y", "top.a3.y", "top.o2.y", "top.o3.y", "top.t2.y", "top.t3.y", "top.l2.y"},
       {"top.m2.y", "top.m2.a", "top.l2.a", "top.l2.b", "top.l3.a", "top.l3.b"},
       false},
      {"merged_port_inside", {"top.u2.a", "top.u2.b", "top.u2.y", "top.u3.a", "top.u3.b", "top.u3.y"}, {}, false},
      {"merged_port_vectors",
       {"top.u2.a", "top.u2.e", "top.u2.y", "top.u2.c", "top.u3.a", "top.u3.c"},
       {"top.u3.y", "top.u4.a", "top.u4.y"},
       false},
      {"merged_port_udp",
       {"top.c2.a", "top.c2.b", "top.c2.s", "top.c2.e", "top.c2.y", "top.c2.q", "top.c3.a", "top.c3.b", "top.c3.q"},
       {},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    SetUp();
    RunCorpus(c.program);
    ASSERT_EQ(fStatus, 0) << client.output;
    // Where no force or trace gave the gates back, the gate network ran
    // the cells' gates that drive the merged nets.
    if (c.network) {
      EXPECT_GT(gatenet_size().gates, 0u);
    }
    for (const char* name : c.merged) {
      tree_node* d = Decl(name);
      ASSERT_TRUE(d) << name;
      EXPECT_TRUE(d->flags & TF_COLLAPSED) << name;
    }
    for (const char* name : c.own) {
      tree_node* d = Decl(name);
      ASSERT_TRUE(d) << name;
      EXPECT_FALSE(d->flags & TF_COLLAPSED) << name;
    }
  }
}

// The structure dump describes each copy's port nets with the values and
// the drivers of the nets they were merged into; the wand and tri0 ports
// with their own.
TEST_F(MergedPortTest, StructureDumpDescribesEachCopysPortNets) {
  const auto lines = Lines(Run(Design("  initial begin ra = 1; rb = 1; #1 $$dumpstructure; end\n")));
  ASSERT_EQ(fStatus, 0);
  // y2 is driven by u2's gate and by the switch that joins it to the
  // tri0 input of q2; a by the switch to q1's.
  const char* const kGateY2 = "y2[top.u2.g.y2] is accTerminal<accOutputTerminal>";
  const char* const kSwitchY2 = "y2[top..y2] is accTerminal<accInoutTerminal>";
  auto trimmed = [&](size_t i) { return lines[i].substr(std::min(lines[i].find_first_not_of(' '), lines[i].size())); };
  const struct {
    const char* heading;
    const char* value;
    std::vector<std::string> drivers;
    const char* simulated;  // the net acc_handle_simulated_net gives
  } cases[] = {
      {"y[top.u2.y] is accNet<accWire>", "value(b) = 1", {kSwitchY2, kGateY2}, "y2[top.y2] is accNet<accWire>"},
      {"a[top.u2.a] is accNet<accWire>", "value(b) = 1", {"a[top..a] is accTerminal<accInoutTerminal>"},
       "a[top.a] is accNet<accWire>"},
      {"y[top.u3.y] is accNet<accWire>", "value(b) = 0", {"y3[top.u3.g.y3] is accTerminal<accOutputTerminal>"},
       "y3[top.y3] is accNet<accWire>"},
      {"a[top.u3.a] is accNet<accWire>", "value(b) = 1", {kSwitchY2, kGateY2}, "y2[top.y2] is accNet<accWire>"},
      {"b[top.u3.b] is accNet<accWire>", "value(b) = 0", {}, "nb[top.nb] is accNet<accWire>"},
      {"y[top.v2.y] is accNet<accWand>", "value(b) = 1", {}, "y[top.v2.y] is accNet<accWand>"},
      {"a[top.q2.a] is accNet<accTri0>", "value(b) = 1", {"a[top..a] is accTerminal<accInoutTerminal>"},
       "a[top.q2.a] is accNet<accTri0>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    size_t at = 0;
    while (at < lines.size() && trimmed(at) != c.heading) ++at;
    ASSERT_LT(at + 12, lines.size());
    // The heading's own lines: those indented deeper than it.
    std::vector<std::string> section;
    for (size_t i = at + 1; i < lines.size() && lines[i].find_first_not_of(' ') > lines[at].find_first_not_of(' '); ++i)
      section.push_back(trimmed(i));
    const auto simulated = std::find(section.begin(), section.end(), "=> acc_handle_simulated_net()");
    ASSERT_NE(simulated, section.end());
    EXPECT_EQ(std::count(section.begin(), simulated, c.value), 1) << lines[at];
    EXPECT_EQ(simulated + 1 == section.end() ? "" : *(simulated + 1), c.simulated);
    // The drivers are listed up to the loads.
    const auto from = std::find(section.begin(), section.end(), "=> acc_next_driver()");
    const auto to = std::find(from, section.end(), "=> acc_next_load()");
    ASSERT_NE(to, section.end());
    std::vector<std::string> drivers;
    for (auto i = from + 1; i != to; ++i)
      if (i->find(" is accTerminal<") != std::string::npos) drivers.push_back(*i);
    EXPECT_EQ(drivers, c.drivers);
  }
}

// Value change links put on the names of merged ports report the changes
// of the nets those names stand for, at the times they happen.
TEST_F(MergedPortTest, ValueChangeLinksOnPortNamesFollowTheirNets) {
  const std::string out =
      Run(Design("  initial begin ra = 0; rb = 1;\n"
                 "    #1 $my_monitor(top.u2.y, top.u3.a, top.u3.b, top.v2.y, top.q2.a);\n"
                 "    #1 ra = 1; #1 rb = 0; #1 rb = 1; #1 ra = 1'bx; end\n"));
  EXPECT_EQ(out,
            "1 y=0 a=0 b=0 y=0 a=0 \n"
            "2 y=1 a=1 b=0 y=1 a=1 \n"
            "3 y=0 a=0 b=1 y=0 a=0 \n"
            "4 y=1 a=1 b=0 y=1 a=1 \n"
            "5 y=x a=x b=0 y=x a=x \n");
  // The links are told by the gate network, which runs the copies' gates.
  EXPECT_GT(gatenet_size().gates, 0u);
}

// Forces and releases written through the access routines on the names of
// merged ports hold and free the nets those names stand for.
TEST_F(MergedPortTest, AccForceOnPortNamesHoldsTheirNets) {
  const std::string out =
      Run(Design("  initial begin ra = 1; rb = 1;\n"
                 "    #1 $$testsetvalue(\"accForceFlag\", top.u2.a, \"0\", \"accBinStrVal\", 0);\n"
                 "    #1 $display(\"%b %b %b %b %b\", a, top.u2.a, y2, top.u3.a, top.q2.a);\n"
                 "    $$testsetvalue(\"accForceFlag\", top.u3.y, \"1\", \"accBinStrVal\", 0);\n"
                 "    rb = 0;\n"
                 "    #1 $display(\"%b %b %b %b\", nb, top.u3.b, y3, top.v3.y);\n"
                 "    $$testsetvalue(\"accReleaseFlag\", top.u2.a, \"0\", \"accBinStrVal\", 0);\n"
                 "    $$testsetvalue(\"accReleaseFlag\", top.u3.y, \"0\", \"accBinStrVal\", 0);\n"
                 "    #1 $display(\"%b %b %b %b %b\", a, top.u2.a, y2, top.u3.a, y3);\n"
                 "  end\n"));
  EXPECT_EQ(out, "0 0 0 0 0\n1 1 1 1\n1 1 0 0 0\n");
}

// The engine's own diagnostic tasks, given the name of a merged port, speak
// of the net it stands for: its drivers, its value, the gates that drive it.
TEST_F(MergedPortTest, DiagnosticTasksOnPortNames) {
  const std::string out =
      Run(Design("  initial begin ra = 1; rb = 1;\n"
                 "    #1 $print_drivers(top.u2.y); $print_drivers(y2); $print_drivers(\"top.u3.a\");\n"
                 "    $print_drivers(top.u3.y); $print_drivers(y3);\n"
                 "    $showvars(top.u2.y); $showvars(top.u3.a); $showvars(top.q2.a);\n"
                 "    $scope(top.u3); $showscopes; $showvars; $scope(top);\n"
                 "    $settrace; ra = 0; #1 $cleartrace;\n"
                 "    $showallinstances;\n"
                 "  end\n"));
  ASSERT_EQ(fStatus, 0) << out;
  // Every name of a net lists the net's drivers: the gate inside the copy
  // and, for y2, the switch that joins it to the tri0 input of q2.
  std::string listing;
  for (const auto& [net, drivers] : std::vector<std::pair<const char*, int>>{
           {"top.u2.y", 2}, {"top.y2", 2}, {"top.u3.a", 2}, {"top.u3.y", 1}, {"top.y3", 1}}) {
    listing += std::string("Net ") + net + " is driven by the following nets:\n";
    for (int i = 0; i < drivers; ++i) listing += "terminal\n";
  }
  EXPECT_NE(out.find(listing), std::string::npos) << out;
  // A name's value is its net's; the place a value came from is not checked.
  // Where and when a merged port's net was last written is its net's.
  for (const char* line : {"y (top.u2) wire = 1'h1, 1\t[line ", "a (top.u3) wire = 1'h1, 1\t[line "})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  for (const char* line : {"y (top.u2) wire = 1'h1, 1", "a (top.u3) wire = 1'h1, 1", "a (top.q2) tri0 = 1'h1, 1",
                           "Current scope is (top.u3)", "y (top.u3) wire = 1'h0, 0", "b (top.u3) wire = 1'h0, 0",
                           "a (top.u3) wire = 1'h1, 1"})
    EXPECT_NE(out.find(std::string("\n") + line), std::string::npos) << line << "\n" << out;
  // The trace names the gates of the copies and the top's nets they drive.
  const std::string file = "\"" + fDir.File("t.v") + "\"";
  for (const std::string& line :
       {"L1 " + file + " (top.u2): GATE >>> 1'b0", "L4 " + file + " (top): WIRE y2 >>> NET = 1'h0, 0",
        "L2 " + file + " (top.v2): WAND y >>> NET = 1'h0, 0", "L3 " + file + " (top.q2): TRI0 a >>> NET = 1'h0, 0"})
    EXPECT_NE(out.find("\n" + line + "\n"), std::string::npos) << line << "\n" << out;
  EXPECT_NE(out.find("\t3 of module ao, from file"), std::string::npos) << out;
}

std::string gWavesFile;
int OpenWaves(const char*, int flags, int, int mode) { return ::open(gWavesFile.c_str(), flags, mode); }

// The viewer's records of merged ports' names are the records of the nets
// they stand for, byte for byte, from the first values to the last change.
TEST_F(MergedPortTest, WavesOfPortNamesAreTheirNetsWaves) {
  struct TOpen {
    waves_open_fn own = gWavesOpen;
    TOpen() { gWavesOpen = OpenWaves; }
    ~TOpen() { gWavesOpen = own; }
  } open;
  auto waves = [&](const std::string& file, const std::string& signals) {
    SetUp();
    gWavesFile = fDir.File(file);
    Run(Design("  initial begin ra = 0; rb = 1; $wwaves(" + signals +
               ");\n"
               "    #1 ra = 1; #1 rb = 0; #1 rb = 1; #1 ra = 1'bx; end\n"));
    EXPECT_TRUE(client.errors.empty()) << client.output;
    return kvtest::ReadFile(gWavesFile);
  };
  const std::string ports = waves("ports.wav", "\"p\", top.u2.y, \"q\", top.u3.a, \"r\", top.u3.b, \"s\", top.u3.y");
  const std::string nets = waves("nets.wav", "\"p\", y2, \"q\", y2, \"r\", nb, \"s\", y3");
  // The registration, then a record at time 0, at its end and at each of
  // the four changes.
  EXPECT_EQ(ports.size(), 2 + 4 * (1 + 1 + 4) + 6 * 10u);
  EXPECT_EQ(ports, nets);
}

// Commands typed at a stop name merged ports as the design does: they read,
// force and release the nets those names stand for.
TEST_F(MergedPortTest, PromptCommandsOnPortNames) {
  // Each stop takes the commands up to a "." and runs on.
  kvtest::WriteFile(fDir.File("cmds"),
                    "$display(\"at stop %b %b %b %b\", top.u2.y, top.u3.a, top.u3.b, top.u3.y);\n"
                    "force top.u3.b = 1;\n"
                    ".\n"
                    "release top.u3.b;\n"
                    ".\n");
  const std::string out = Run(Design("  initial begin ra = 1; rb = 1; #1 $input(\"" + fDir.File("cmds") +
                                     "\");\n"
                                     "    #10 $stop; #1 $display(\"forced %b %b %b\", nb, top.u3.b, y3);\n"
                                     "    $stop; #1 $display(\"released %b %b %b\", nb, top.u3.b, y3); end\n"));
  EXPECT_EQ(fStatus, 0) << out;
  size_t at = 0;
  for (const char* line : {"at stop 1 1 0 0\n", "forced 1 1 1\n", "released 0 0 0\n"}) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << out;
  }
}

std::vector<std::string> gParamLog;

int ProbeCall(int, int) {
  gParamLog.push_back("call at " + std::to_string(tf_gettime()) + ": " + std::to_string(tf_getp(1)) + " " +
                      std::to_string(tf_getp(2)) + " " + Value(acc_handle_tfarg(1)) + " " + Value(acc_handle_tfarg(2)));
  tf_asynchon();
  return 0;
}
int ProbeMisc(int, int reason, int param) {
  if (reason == reason_paramvc)
    gParamLog.push_back(std::to_string(tf_gettime()) + ": " + std::to_string(param) + "=" +
                        Value(acc_handle_tfarg(param)));
  return 0;
}

s_tfcell gProbeCells[] = {
    {usertask, 0, nullptr, nullptr, ProbeCall, ProbeMisc, const_cast<char*>("$merged_probe"), 0, nullptr, nullptr, 0,
     nullptr, nullptr, nullptr, 0},
    {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
};

// A user's task given merged ports as arguments reads their values and is
// told of their changes. A design that calls a user's task may have its
// input ports delayed, so only the outputs merge there.
TEST_F(MergedPortTest, UserTaskArgumentsOnMergedOutputs) {
  pli_register_tfcells(gProbeCells);
  struct TUnregister {
    ~TUnregister() { pli_unregister_tfcells(gProbeCells); }
  } unregister;
  gParamLog.clear();
  Run(
      Design("  initial begin ra = 0; rb = 1; #1 $merged_probe(top.u2.y, top.v2.y);\n"
             "    #1 ra = 1; #1 rb = 0; #1 ra = 1'bx; rb = 1; end\n"));
  ASSERT_EQ(fStatus, 0) << client.output;
  EXPECT_TRUE(Decl("top.u2.y")->flags & TF_COLLAPSED);
  EXPECT_FALSE(Decl("top.u2.a")->flags & TF_COLLAPSED);
  EXPECT_FALSE(Decl("top.v2.y")->flags & TF_COLLAPSED);
  // Changes of one time step may come in either order.
  std::sort(gParamLog.begin() + 1, gParamLog.end());
  EXPECT_EQ(gParamLog, (std::vector<std::string>{"call at 1: 0 0 0 0", "2: 1=1", "2: 2=1", "3: 1=0", "3: 2=0", "4: 1=x",
                                                 "4: 2=x"}));
}

// Back annotation of the interconnect from one copy's output to the next
// copy's input: the output is a name of the top's net, the input keeps a
// net of its own, which takes the value the delay later.
TEST_F(MergedPortTest, InterconnectDelayFromAMergedOutput) {
  kvtest::WriteFile(fDir.File("a.sdf"),
                    "(DELAYFILE (SDFVERSION \"2.1\") (TIMESCALE 1 ns)\n"
                    "(CELL (CELLTYPE \"top\") (INSTANCE)\n"
                    "  (DELAY (ABSOLUTE (INTERCONNECT u1.y u2.a (3)) (INTERCONNECT u2.y u3.a (5))))))\n");
  const std::string out =
      Run("`timescale 1ns/1ns\n"
          "module inv(y, a); input a; output y; not g (y, a); endmodule\n"
          "module top; reg r; wire s, y1, y2, y3; assign s = r;\n"
          "  inv u1 (y1, s); inv u2 (.y(y2), .a(y1)); inv u3 (y3, y2);\n"
          "  initial begin $sdf_annotate(\"@/a.sdf\", top, , \"@/sdf.log\"); r = 0; #20 r = 1; #20 $finish; end\n"
          "  initial $monitor(\"%0t %b %b%b %b%b %b\", $time, top.u1.y, top.u2.a, top.u2.y, top.u3.a, top.u3.y, y3);\n"
          "endmodule\n");
  const std::string log = kvtest::ReadFile(fDir.File("sdf.log"));
  EXPECT_NE(log.find("modifying input delay on instance top.u2 port a => (3,3,3)"), std::string::npos) << log;
  EXPECT_NE(log.find("modifying input delay on instance top.u3 port a => (5,5,5)"), std::string::npos) << log;
  EXPECT_TRUE(Decl("top.u2.y")->flags & TF_COLLAPSED);
  EXPECT_FALSE(Decl("top.u2.a")->flags & TF_COLLAPSED);
  const size_t at = out.find("0 1 xx xx x\n");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.substr(at),
            "0 1 xx xx x\n"
            "3 1 10 xx x\n"
            "8 1 10 01 1\n"
            "20 0 10 01 1\n"
            "23 0 01 01 1\n"
            "28 0 01 10 0\n");
}

// A port whose net has a delay of its own keeps that net, beside ports of
// the same cell that merge; the names read and wake at the delayed times.
TEST_F(MergedPortTest, NetDelayedPortBesideMergedOnes) {
  const std::string out =
      Run("module nd(y, z, a); input a; output y, z; wire #1 y; assign y = a; assign z = a; endmodule\n"
          "module top; reg r; wire s, y1, y2, y3, z1, z2, z3; assign s = r;\n"
          "  nd d1 (y1, z1, s); nd d2 (.z(z2), .y(y2), .a(s)); nd d3 (y3, z3, y2);\n"
          "  initial begin r = 0; #10 r = 1; #10 r = 0; #1 r = 1; #10 $finish; end\n"
          "  initial $monitor(\"%0d %b%b %b %b%b %b\", $time, top.d2.a, top.d2.z, top.d2.y, top.d3.a, top.d3.z, "
          "top.d3.y);\n"
          "  always @(top.d3.y) if ($time > 0) $display(\"%0d d3.y=%b y3=%b\", $time, top.d3.y, y3);\n"
          "endmodule\n");
  for (const char* name : {"top.d2.a", "top.d2.z", "top.d3.a", "top.d3.z"})
    EXPECT_TRUE(Decl(name)->flags & TF_COLLAPSED) << name;
  for (const char* name : {"top.d2.y", "top.d3.y"}) EXPECT_FALSE(Decl(name)->flags & TF_COLLAPSED) << name;
  EXPECT_EQ(out,
            "0 00 x xx x\n"
            "1 00 0 00 x\n"
            "2 d3.y=0 y3=0\n"
            "2 00 0 00 0\n"
            "10 11 0 00 0\n"
            "11 11 1 11 0\n"
            "12 d3.y=1 y3=1\n"
            "12 11 1 11 1\n"
            "20 00 1 11 1\n"
            "21 11 0 00 1\n"
            "22 d3.y=0 y3=0\n"
            "22 11 1 11 0\n"
            "23 d3.y=1 y3=1\n"
            "23 11 1 11 1\n");
}

// ---- dumps against Icarus Verilog ----

std::string Drelcmd() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string bin(exe, size_t(n));
  bin = bin.substr(0, bin.rfind('/')) + "/drelcmd";
  return access(bin.c_str(), X_OK) == 0 ? bin : "";
}

struct TDumpCase {
  const char* program;    // of the simulation corpus
  const char* selection;  // the arguments of $dumpvars
  bool pauses;            // $dumpoff, $dumpon and $dumpall after it
};

void PrintTo(const TDumpCase& c, std::ostream* os) {
  *os << c.program << " $dumpvars" << c.selection << (c.pauses ? " with pauses" : "");
}

// The whole design, one copy's scope, and a copy with the scopes below it.
const TDumpCase kDumps[] = {
    {"merged_port_hier_reads", "", false},
    {"merged_port_hier_reads", "(1, top.u2)", false},
    {"merged_port_hier_reads", "(0, top.u3)", false},
    {"merged_port_hier_reads", "", true},
    {"merged_port_force", "(1, top.u2)", false},
    {"merged_port_force", "(0, top.u3)", false},
    {"merged_port_force", "(1, top.u2)", true},
    {"merged_port_chain", "", false},
    {"merged_port_chain", "(1, top.u2.b)", false},
    {"merged_port_chain", "(0, top.u3)", false},
    {"merged_port_strengths", "", false},
    {"merged_port_strengths", "(1, top.s2)", false},
    {"merged_port_delays", "", true},
    {"merged_port_delays", "", false},
    {"merged_port_delays", "(1, top.d2)", false},
    {"merged_port_delays", "(1, top.u2)", true},
    {"merged_port_net_types", "", false},
    {"merged_port_net_types", "(1, top.a2)", false},
    {"merged_port_inside", "", false},
    {"merged_port_inside", "(1, top.u3)", true},
    {"merged_port_vectors", "", false},
    {"merged_port_vectors", "(1, top.u3)", true},
    {"merged_port_udp", "", false},
    {"merged_port_udp", "(1, top.c3)", false},
};

class MergedPortDump : public ::testing::TestWithParam<TDumpCase> {};

// Every name of a merged net is dumped with the net's changes, as vvp
// dumps them; a second top module selects what is dumped.
TEST_P(MergedPortDump, ValueChangesAreIcarusVerilogs) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  KV_REQUIRE_TOOL("python3");
  const std::string drelcmd = Drelcmd();
  if (drelcmd.empty()) GTEST_SKIP() << "drelcmd is not built beside the tests";
  const TDumpCase& c = GetParam();
  kvtest::TTempDir dir;
  const std::string src = kvtest::DataFile(std::string("zemblsrc/sim/") + c.program + ".v");
  auto probe = [&](const std::string& name, const std::string& vcd) {
    // The pauses leave out the changes from 15 to 35 and dump every value
    // again at 40.
    const std::string after = c.pauses ? "#15 $dumpoff; #20 $dumpon; #5 $dumpall; #1 $dumpflush;" : "#3 $dumpflush;";
    kvtest::WriteFile(dir.File(name), "module vcd_probe;\n  initial begin\n    $dumpfile(\"" + vcd +
                                          "\");\n    $dumpvars" + c.selection + ";\n    " + after +
                                          "\n  end\nendmodule\n");
    return dir.File(name);
  };
  const std::string theirs = probe("icarus_probe.v", dir.File("icarus.vcd"));
  const std::string ours = probe("ours_probe.v", dir.File("ours.vcd"));
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("x.vvp"), src, theirs}, 60000, dir.File("c.out"),
                           dir.File("c.err"))
                .exitCode,
            0);
  ASSERT_EQ(kv::RunProcess({"vvp", "-n", dir.File("x.vvp")}, 60000, dir.File("vvp.out"), dir.File("vvp.err")).exitCode,
            0);
  const auto r = kv::RunProcess({drelcmd, "-l", "nolog", src, ours}, 60000, dir.File("ours.out"), dir.File("ours.err"));
  ASSERT_EQ(r.exitCode, 0) << kvtest::ReadFile(dir.File("ours.out"));
  const auto cmp = kv::RunProcess({"python3", std::string(KV_SOURCE_DATA_DIR) + "/../scripts/vcd_changes.py",
                                   "--compare", dir.File("ours.vcd"), dir.File("icarus.vcd")},
                                  60000, dir.File("cmp.txt"), dir.File("cmp.err"));
  EXPECT_EQ(cmp.exitCode, 0) << kvtest::ReadFile(dir.File("cmp.txt")) << kvtest::ReadFile(dir.File("cmp.err"));
  // The comparison counts the names it matched: a selection that dumps
  // nothing compares equal too.
  EXPECT_EQ(kvtest::ReadFile(dir.File("cmp.txt")).find(" 0 names"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Corpus, MergedPortDump, ::testing::ValuesIn(kDumps),
                         [](const ::testing::TestParamInfo<TDumpCase>& i) {
                           std::string s = std::string(i.param.program).substr(12) + "_";
                           for (const char* p = i.param.selection; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) s += *p;
                           return s + (i.param.selection[0] ? "" : "all") + (i.param.pauses ? "_paused" : "");
                         });

}  // namespace
}  // namespace merged_port_test
