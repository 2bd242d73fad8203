// Generated benches judged against mutated designs.  For each diagram of
// the kinds users draw (compared rows one bit and bus wide, don't-care and
// Z segments, uncertain edges, full-expect sample windows, overlapping ones
// on a compared row, sample points, several clocks, delays that wait for
// the design) Export Test Bench writes the Verilog and the VHDL bench; the
// design is a waveform that
// equals the diagram, and each mutant changes one row for a while (a wrong
// value, one bit of a bus, a late or early edge, glitches of 0.5 ns and of
// one base unit, an x, a z, a wrong value at the first or the last instant
// of a window).  A mutant that differs inside a checked segment or window
// must fail (exit 1, the row and the time of the fault in the message), one
// outside every check must pass.  A delay whose ending edge waits for the
// design's edge: that edge coming late within the timeout passes, after
// it or never fails, whatever the timeout's action; a delay with no
// timeout of its own fails an edge that never comes at the diagram's
// timeout, or, with none, when the simulation runs out of events.  The bench runs under
// Icarus Verilog, the program's own engine (drelcmd) and GHDL; a tool that is missing is said
// and skipped.  The design reads the number of its mutant from a file, so
// that each language compiles once per diagram.
//
// KELVANE_BENCH_SWEEP=1 runs every kind of mutant and prints the table of
// diagrams and mutants;
// set to a folder, it also keeps each diagram, design and bench there.
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/scriptstory.h"
#include "io/hdl/hdltest.h"
#include "platform/dirs.h"
#include "project/simproject.h"
#include "script/perlhost.h"

namespace benchmutants_test {
namespace {

using apptest::TProgramRun;

// A segment of a row: its level (0, 1, X, Z, or a bus's hex value) held up
// to its closing edge, which lies between min and max (ps).
struct TSegment {
  std::string level;
  long long min, max;
  bool design = false;  // on a row both sides drive: the design's segment, which the bench leaves
};

// kind: 'd' a row the bench drives, 'c' a compared row, 's' a row the
// design drives that only samples check, 'b' a compared inout row that
// both drive, each its own segments.
struct TRow {
  std::string name;
  char kind;
  int width;
  std::vector<TSegment> segments;
  const char* radix = "hex";  // of a bus
  // A compared row's tolerances (ns): how late and how early its edges
  // may come.
  int late = 0, early = 0;
};

// A sample on a row from min to max (ps); full: full expect.
struct TSample {
  std::string name, row;
  long long min, max;
  bool full;
  // Set: a triggered sample, which the named sample's match triggers; its
  // min and max count from that sample's time.
  std::string trigger = "";
};

// A delay from an edge of one row to an edge of another (the event
// numbers of the file, 1 the end of the first segment) whose ending edge
// the bench drives once its condition holds, waiting at most the timeout.
struct TDelay {
  std::string name, from;
  int fromEvent;
  std::string to;
  int toEvent;
  std::string verilog, vhdl;  // the condition in each language
  int timeout;                 // ns, 0 none
  std::string action;
};

struct TDiagram {
  const char* what;
  std::vector<TRow> rows;
  std::vector<TSample> samples;
  int clocks;  // none, CLK (20 ns), and CLK2 (30 ns) when 2
  long long end;
  int runs = 1;  // the bench's calls of the diagram, one after the other
  std::vector<TDelay> delays = {};
  int selection = 1;  // the project's delays: 0 minimum, 1 typical, 2 maximum
  // Called looping, the diagram's timeout ends it after its runs.
  bool looping = false;
  // Set (0 "Never"): the diagram's timeout in diagram lengths, written in
  // its settings; a looping diagram's is its runs.
  int lengths = -1;
};

// A diagram of a handshake: the bench raises req, and drives its fall
// once the design's ack is high (the delay tack from ack's rise to req's
// fall), waiting timeout ns at most (0: no timeout of its own).
TDiagram Handshake(const char* what, int clocks, int timeout, const char* action, int lengths = -1, int runs = 1, bool looping = false) {
  return {what,
          {{"req", 'd', 1, {{"0", 10000, 10000}, {"1", 50000, 50000}, {"0", 80000, 80000}}},
           {"ack", 's', 1, {{"0", 30000, 30000}, {"1", 75000, 75000}, {"0", 80000, 80000}}}},
          {},
          clocks,
          80000,
          runs,
          {{"tack", "ack", 1, "req", 2, "ack == 1'b1", "ack = '1'", timeout, action}},
          1,
          looping,
          lengths};
}

// The diagrams: times in ps, the display unit ns, the base unit ps.
const std::vector<TDiagram>& Diagrams() {
  static const std::vector<TDiagram> d = {
      {"a compared one-bit row: a don't-care segment, an uncertain edge",
       {{"a", 'd', 1, {{"0", 20000, 20000}, {"1", 40000, 40000}, {"0", 80000, 80000}}},
        {"q", 'c', 1, {{"0", 10000, 10000}, {"1", 30000, 30000}, {"X", 50000, 50000}, {"1", 60000, 62000}, {"0", 80000, 80000}}}},
       {},
       1,
       80000},
      {"a compared bus in hex: a Z segment beside a don't-care one, two clocks",
       {{"a", 'd', 1, {{"1", 35000, 35000}, {"0", 70000, 70000}}},
        {"b", 'c', 4, {{"3", 10000, 10000}, {"A", 25000, 25000}, {"X", 35000, 35000}, {"Z", 50000, 50000}, {"5", 70000, 70000}}}},
       {},
       2,
       70000},
      {"a row checked by a full-expect window, a sample point and a window that is no full expect",
       {{"a", 'd', 1, {{"0", 80000, 80000}}},
        {"s", 's', 1, {{"0", 20000, 20000}, {"1", 60000, 60000}, {"0", 80000, 80000}}}},
       {{"w1", "s", 25000, 40000, true}, {"p1", "s", 65000, 65000, true}, {"nf", "s", 45000, 55000, false}},
       1,
       80000},
      {"full-expect windows that end and begin at the row's drawn edges",
       {{"a", 'd', 1, {{"0", 80000, 80000}}},
        {"s", 's', 1, {{"0", 20000, 20000}, {"1", 60000, 60000}, {"0", 80000, 80000}}},
        {"v", 's', 4, {{"3", 30000, 30000}, {"C", 50000, 50000}, {"3", 80000, 80000}}}},
       {{"upto", "s", 30000, 60000, true}, {"from", "s", 20000, 40000, true}, {"vw", "v", 30000, 50000, true}},
       1,
       80000},
      {"a compared row that carries overlapping sample windows",
       {{"a", 'd', 1, {{"0", 80000, 80000}}}, {"q", 'c', 1, {{"0", 20000, 20000}, {"1", 60000, 60000}, {"0", 80000, 80000}}}},
       {{"w1", "q", 30000, 45000, true}, {"w2", "q", 40000, 50000, true}},
       1,
       80000},
      {"compared buses in decimal and binary, one with tolerances of 2 ns late and 1 ns early",
       {{"a", 'd', 1, {{"0", 80000, 80000}}},
        {"n", 'c', 8, {{"10", 20000, 20000}, {"200", 40000, 44000}, {"X", 50000, 50000}, {"7", 80000, 80000}}, "dec", 2, 1},
        {"m", 'c', 3, {{"101", 30000, 30000}, {"010", 60000, 60000}, {"Z", 80000, 80000}}, "bin"}},
       {},
       1,
       80000},
      {"a compared inout row that the bench drives in some segments and the design in others",
       {{"oe", 'd', 1, {{"0", 40000, 40000}, {"1", 80000, 80000}}},
        {"io", 'b', 1, {{"0", 20000, 20000}, {"1", 40000, 40000}, {"0", 60000, 60000, true}, {"1", 80000, 80000, true}}}},
       {},
       1,
       80000},
      {"a compared row with overlapping sample windows, the diagram run twice in a row",
       {{"a", 'd', 1, {{"0", 80000, 80000}}}, {"q", 'c', 1, {{"0", 20000, 20000}, {"1", 60000, 60000}, {"0", 80000, 80000}}}},
       {{"w1", "q", 30000, 45000, true}, {"w2", "q", 40000, 50000, true}},
       1,
       80000,
       2},
      {"a compared row with overlapping sample windows, the diagram called looping up to its timeout of two lengths",
       {{"a", 'd', 1, {{"0", 80000, 80000}}}, {"q", 'c', 1, {{"0", 20000, 20000}, {"1", 60000, 60000}, {"0", 80000, 80000}}}},
       {{"w1", "q", 30000, 45000, true}, {"w2", "q", 40000, 50000, true}},
       1,
       80000,
       2,
       {},
       1,
       true},
      {"a bus checked by a window and a sample point",
       {{"a", 'd', 1, {{"0", 80000, 80000}}}, {"v", 's', 8, {{"00", 20000, 20000}, {"5A", 60000, 60000}, {"FF", 80000, 80000}}}},
       {{"vw", "v", 25000, 50000, true}, {"vp", "v", 70000, 70000, true}},
       1,
       80000},
      {"a compared row with an uncertain edge, the project's minimum delays",
       {{"a", 'd', 1, {{"0", 20000, 20000}, {"1", 40000, 40000}, {"0", 80000, 80000}}},
        {"q", 'c', 1, {{"0", 10000, 10000}, {"1", 30000, 30000}, {"X", 50000, 50000}, {"1", 60000, 62000}, {"0", 80000, 80000}}}},
       {},
       1,
       80000,
       1,
       {},
       0},
      {"compared rows with uncertain edges and tolerances, the project's maximum delays",
       {{"a", 'd', 1, {{"0", 80000, 80000}}},
        {"n", 'c', 8, {{"10", 20000, 20000}, {"200", 40000, 44000}, {"X", 50000, 50000}, {"7", 80000, 80000}}, "dec", 2, 1},
        {"q", 'c', 1, {{"0", 10000, 10000}, {"1", 30000, 33000}, {"0", 80000, 80000}}}},
       {},
       1,
       80000,
       1,
       {},
       2},
      {"a sample point whose match triggers a sample point and a full-expect window",
       {{"a", 'd', 1, {{"0", 80000, 80000}}},
        {"s", 's', 1, {{"0", 20000, 20000}, {"1", 60000, 60000}, {"0", 80000, 80000}}},
        {"v", 's', 4, {{"3", 30000, 30000}, {"C", 70000, 70000}, {"3", 80000, 80000}}}},
       {{"tr", "s", 25000, 25000, true},
        {"tr_THEN", "s", 20000, 20000, true, "tr"},
        {"tw_THEN", "v", 15000, 35000, true, "tr"}},
       1,
       80000},
      // The bench drives req's fall once the design's ack is high, waiting
      // 10 ns at most from the fall's drawn time.
      Handshake("a delay that waits for the design's edge, aborting the diagram on its timeout", 1, 10, "Abort Diagram"),
      Handshake("a delay that waits for the design's edge and does the transition on its timeout", 1, 10, "Do Edge Transition"),
      // The same delay with no timeout of its own: the bench waits for ack
      // however late, up to the diagram's timeout.  Without a clock a
      // simulation whose ack never comes runs out of events.
      Handshake("a delay with no timeout, no clock, the diagram's timeout Never", 0, 0, "Do Edge Transition", 0),
      Handshake("a delay with no timeout, no clock, the diagram's timeout of one diagram length", 0, 0, "Do Edge Transition", 1),
      Handshake("a delay with no timeout, a clock, the diagram's timeout of two diagram lengths", 1, 0, "Abort Diagram", 2),
      Handshake("a delay with no timeout, a clock, the diagram called looping up to its timeout of two lengths", 1, 0, "Do Edge Transition", -1, 2,
                true),
  };
  return d;
}

// --- the diagram file -------------------------------------------------------

std::string Hex2Bits(const std::string& hex, int width) {
  std::string bits;
  for (char c : hex) {
    const int v = std::stoi(std::string(1, c), nullptr, 16);
    for (int b = 3; b >= 0; --b) bits += (v >> b & 1) ? '1' : '0';
  }
  while (static_cast<int>(bits.size()) < width) bits = "0" + bits;
  return bits.substr(bits.size() - width);
}

// A level as bits, MSB first, in lower case.
std::string Bits(const std::string& level, int width, const std::string& radix = "hex") {
  if (level == "X" || level == "Z") return std::string(width, static_cast<char>(std::tolower(level[0])));
  if (width == 1 || radix == "bin") return level;
  if (radix == "dec") {
    std::string bits;
    for (long v = std::stol(level), b = 0; b < width; ++b, v >>= 1) bits = (v & 1 ? "1" : "0") + bits;
    return bits;
  }
  return Hex2Bits(level, width);
}

std::string Tim(const TDiagram& d, bool vhdl = false) {
  std::string t = "Veduvi Duvidid Evavov v7.0 - Output File\n\n";
  if (d.looping || d.lengths >= 0)
    t += "DIAGRAMTESTBENCHSETTINGS\nTimeOutInDiagramLengths\t" + std::to_string(d.looping ? d.runs : d.lengths) + "\n!\n\n";
  if (d.clocks > 0) t += "CLOCK\tCLK\nPERIODE\t20\nDUTY\t50\nOFFSETE\t5\nINITIAL\tHIGH\nPROPS!\n!\n\n";
  if (d.clocks > 1) t += "CLOCK\tCLK2\nPERIODE\t30\nDUTY\t50\nOFFSETE\t2\nINITIAL\tLOW\nPROPS!\n!\n\n";
  const auto event = [](const TRow& r, int n, const TSegment& g, long long min, long long max) {
    const bool value = r.width > 1 && g.level != "X" && g.level != "Z";
    return "E" + std::to_string(n) + "\t" + (value ? std::string("V") : g.level) + "\t" + std::to_string(min) + "\t" +
           std::to_string(max) + "\t" + (value ? g.level : "") + "\t" + (g.design ? "0" : "1") + "\t0\tDR\t0\n";
  };
  for (const TRow& r : d.rows) {
    t += "SIGNAL\t" + r.name + "\nDIRECTION\t" + (r.kind == 'd' ? "input" : r.kind == 'b' ? "inout" : "output") + "\nRADIX\t" + (r.width > 1 ? r.radix : "bin") + "\n";
    if (r.width > 1) t += "MSB\t" + std::to_string(r.width - 1) + "\nLSB\t0\n";
    if (r.kind == 'c' || r.kind == 'b') t += "SignalActionType\t3\n";
    if (r.late) t += "PosTolerance\t" + std::to_string(r.late) + "\n";
    if (r.early) t += "NegTolerance\t" + std::to_string(r.early) + "\n";
    t += "PROPS!\n" + event(r, 0, r.segments[0], 0, 0);
    for (size_t i = 0; i < r.segments.size(); ++i) t += event(r, static_cast<int>(i + 1), r.segments[i], r.segments[i].min, r.segments[i].max);
    t += "!\n\n";
  }
  int id = 0;
  for (const TSample& s : d.samples) {
    char min[32], max[32];
    std::snprintf(min, sizeof min, "%.3f", s.min / 1000.0);
    std::snprintf(max, sizeof max, "%.3f", s.max / 1000.0);
    bool triggers = false;
    int from = 0;
    for (size_t i = 0; i < d.samples.size(); ++i) {
      triggers = triggers || d.samples[i].trigger == s.name;
      if (d.samples[i].name == s.trigger) from = static_cast<int>(i) + 1;
    }
    t += "PARM\t" + s.name + "\nMIN\t" + min + "\nMAX\t" + max + "\nCOMMENT\tNULL\nPROPS!\n!\n\n" +
         (from ? "TRIGGEREDSAMPLE\t" : "SAMPLE\t") + s.name + "\nID\tID" + std::to_string(++id) +
         (from ? "\nTYPE\tThen\nFROM\tID" + std::to_string(from) : std::string("\nRELATIVE\t0")) + "\nTO\t" + s.row +
         "\tS1\nUSERPLACED\t0\nDISPLAYAS\t6\nCUSTDISPSTRING\t\n"
         "IF\tSample state matches\nIFTEXT\t\nTHEN\t" + (triggers ? "Trigger Sample" : "Do Nothing") +
         "\nTHENTEXT\t\nELSE\tDisplay Message\nELSETEXT\t\n"
         "THENSEVERITY\tWarning\nELSESEVERITY\tWarning\nFullExpect\t" +
         (s.full ? "TRUE" : "FALSE") + "\nPROPS!\n!\n\n";
  }
  for (const TDelay& w : d.delays) {
    const auto position = [&](const std::string& row) {
      int n = d.clocks;
      for (const TRow& r : d.rows)
        if (r.name == row) break;
        else ++n;
      return "S" + std::to_string(n);
    };
    t += "DELAY\t" + w.name + "\nFROM\t" + w.from + "\tE" + std::to_string(w.fromEvent) + "\t" + position(w.from) + "\nTO\t" + w.to + "\tE" +
         std::to_string(w.toEvent) + "\t" + position(w.to) + "\nUSERPLACED\t0\nDISPLAYAS\t6\nCUSTDISPSTRING\t\nEnableHdlCodeGeneration\tTrue\n" +
         "BooleanExpression\t" + (vhdl ? w.vhdl : w.verilog) + "\nTimeoutValue\t" + std::to_string(w.timeout) + "\nTimeoutAction\t" + w.action +
         "\nPROPS!\n!\n\n";
  }
  t += "MARKER\tEND\nTIME\t" + std::to_string(d.end) +
       ".000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
       "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\tend\n!\n";
  return t;
}

// --- the design and its mutants ---------------------------------------------

// A row's waveform as the design drives it: (time in ps, bits), each edge
// in the middle of its uncertainty, the first at 0.
using TWave = std::vector<std::pair<long long, std::string>>;

// side: 'd' what the design drives (on a row both drive, z in the
// bench's segments), 'b' what the bench drives there, else the row.
TWave Drawn(const TRow& r, char side = 'r') {
  const auto level = [&](const TSegment& g) {
    const bool z = r.kind == 'b' && ((side == 'd' && !g.design) || (side == 'b' && g.design));
    return z ? std::string(r.width, 'z') : Bits(g.level, r.width, r.radix);
  };
  TWave w{{0, level(r.segments[0])}};
  for (size_t i = 0; i + 1 < r.segments.size(); ++i) w.push_back({(r.segments[i].min + r.segments[i].max) / 2, level(r.segments[i + 1])});
  return w;
}

std::string Ns(long long ps) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f ns", ps / 1000.0);
  return b;
}

std::string At(const TWave& w, long long t) {
  std::string v = w.front().second;
  for (const auto& [at, bits] : w)
    if (at <= t) v = bits;
  return v;
}

// The net that two waves drive.
TWave Resolve(const TWave& a, const TWave& b);

// The wave with `bits` from a up to b.
TWave Pulse(const TWave& w, long long a, long long b, const std::string& bits) {
  TWave out;
  for (const auto& c : w)
    if (c.first < a) out.push_back(c);
  out.push_back({a, bits});
  const std::string after = At(w, b);
  out.push_back({b, after});
  for (const auto& c : w)
    if (c.first > b) out.push_back(c);
  TWave merged;
  for (const auto& c : out)
    if (merged.empty() || merged.back().second != c.second) merged.push_back(c);
  return merged;
}

TWave Resolve(const TWave& a, const TWave& b) {
  std::vector<long long> times;
  for (const auto* w : {&a, &b})
    for (const auto& c : *w) times.push_back(c.first);
  std::sort(times.begin(), times.end());
  TWave out;
  for (long long t : times) {
    std::string x = At(a, t);
    const std::string y = At(b, t);
    for (size_t i = 0; i < x.size(); ++i) x[i] = x[i] == 'z' ? y[i] : y[i] == 'z' || y[i] == x[i] ? x[i] : 'x';
    if (out.empty() || out.back().second != x) out.push_back({t, x});
  }
  return out;
}

// A check of the diagram: where a row must hold its drawn bits, closed at
// both ends, and how the bench names it.
struct TCheck {
  std::string row, label, bits, text;
  long long from, to;
};

// The checks the diagram's drawing asks for: a compared row's segments
// other than the don't-care ones, each an edge's uncertainty and one base
// unit short at either end; a full-expect window over its span; another
// sample at its first instant.
std::vector<TCheck> Checks(const TDiagram& d) {
  std::vector<TCheck> c;
  // Each run of the diagram checks the same, a diagram's length later.
  struct TRuns {
    const TDiagram& d;
    std::vector<TCheck>& out;
    void push_back(const TCheck& k) {
      for (int run = 0; run < d.runs; ++run) out.push_back({k.row, k.label, k.bits, k.text, k.from + run * d.end, k.to + run * d.end});
    }
  } runs{d, c};
  std::map<std::string, const TRow*> rows;
  for (const TRow& r : d.rows) rows[r.name] = &r;
  for (const TRow& r : d.rows) {
    if (r.kind != 'c' && r.kind != 'b') continue;
    for (size_t i = 0; i < r.segments.size(); ++i) {
      const TSegment& s = r.segments[i];
      const long long start = (i == 0 ? 0 : r.segments[i - 1].max) + (r.late ? r.late * 1000 : 1);
      const long long stop = s.min - (r.early ? r.early * 1000 : 1);
      if (s.level != "X" && stop > start) runs.push_back({r.name, "row " + r.name, Bits(s.level, r.width, r.radix), s.level, start, stop});
    }
  }
  for (TSample s : d.samples) {
    for (const TSample& t : d.samples)
      if (t.name == s.trigger) s.min += t.min, s.max += t.min;
    const TRow& r = *rows[s.row];
    std::string level = "X";
    for (const TSegment& g : r.segments)
      if (g.max > s.min) {
        level = g.level;
        break;
      }
    // A full-expect window leaves the row's drawn edges at its ends to
    // the design: it holds from one base unit after such an edge to one
    // before.
    long long from = s.min, to = s.full ? s.max : s.min;
    for (size_t i = 0; s.full && i + 1 < r.segments.size(); ++i) {
      const TSegment& e = r.segments[i];
      if (e.level == r.segments[i + 1].level) continue;
      if (e.min <= from && from <= e.max) from = e.max + 1;
      if (e.min <= to && to <= e.max) to = e.min - 1;
    }
    if (to < from) to = from;
    runs.push_back({s.row, "sample " + s.name, Bits(level, r.width, r.radix), level, from, to});
  }
  std::sort(c.begin(), c.end(), [](const TCheck& a, const TCheck& b) { return a.from < b.from; });
  return c;
}

// The wave as the design drives it over the bench's runs of the diagram.
TWave Runs(const TWave& w, const TDiagram& d) {
  TWave out;
  for (int run = 0; run < d.runs; ++run)
    for (const auto& [t, bits] : w)
      if (out.empty() || out.back().second != bits) out.push_back({t + run * d.end, bits});
  return out;
}

struct TMutant {
  std::string what;
  std::string row;
  TWave wave;  // what the design drives on the row in this mutant
  TWave net;   // the row's value, with the bench's drive
  bool fails;  // the diagram's checks see it
  // The message the bench gives first: the check, its time (ns), got.
  std::string label, got, expected;
  long long at = 0;
  bool changed = false;  // "changed inside its window", else "is"
  bool startsWindow = false;  // the wrong value comes at a window's first instant
  bool point = false;         // made around a sample point
  // Set: the text the bench's first error gives (the Verilog bench's
  // followed by " at " and the time in ns, unless that is negative).
  std::string message = "";
  long long messageAt = 0;
};

std::string Invert(const std::string& bits) {
  std::string b = bits;
  for (char& c : b) c = c == '0' ? '1' : c == '1' ? '0' : '1';
  return b;
}

// What the checks make of a row's wave: whether one sees it differ, and
// the first message, from the check whose report comes first (at its start
// for a wrong value there, else at its end).
void Judge(const std::vector<TCheck>& checks, TMutant& m) {
  m.fails = false;
  long long best = -1;
  for (const TCheck& c : checks) {
    if (c.row != m.row) continue;
    std::vector<long long> times{c.from};
    for (const auto& [t, bits] : m.net)
      if (t > c.from && t <= c.to) times.push_back(t);
    for (long long t : times) {
      const std::string v = At(m.net, t);
      if (v == c.bits) continue;
      const bool atStart = t == c.from;
      const long long report = atStart ? c.from : c.to;
      if (best < 0 || report < best) {
        best = report;
        m.fails = true;
        m.label = c.label;
        m.at = t;
        m.changed = !atStart;
        m.startsWindow = atStart && c.to > c.from && t > 0 && At(m.net, t - 1) != v;
        m.got = v;
        m.expected = c.text;
      }
      break;
    }
  }
}

// The mutants of a diagram: around every check, and a few outside all.
std::vector<TMutant> Mutants(const TDiagram& d) {
  const std::vector<TCheck> checks = Checks(d);
  std::map<std::string, TWave> drawn, bench;
  for (const TRow& r : d.rows)
    if (r.kind != 'd') drawn[r.name] = Runs(Drawn(r, 'd'), d), bench[r.name] = r.kind == 'b' ? Runs(Drawn(r, 'b'), d) : TWave{{0, std::string(r.width, 'z')}};
  std::vector<TMutant> out;
  const auto add = [&](const std::string& what, const std::string& row, const TWave& w) {
    TMutant m{what, row, w, Resolve(bench[row], w), false, "", "", ""};
    Judge(checks, m);
    out.push_back(m);
  };
  for (const TCheck& c : checks) {
    const size_t first = out.size();
    // Marks the mutants made around this check when it is a sample point.
    struct TMark {
      std::vector<TMutant>& out;
      size_t first;
      bool point;
      ~TMark() {
        for (size_t i = first; i < out.size(); ++i) out[i].point = point;
      }
    } mark{out, first, c.to == c.from};
    const TWave& w = drawn[c.row];
    const long long mid = (c.from + c.to) / 2;
    const std::string wrong = c.bits.find_first_of("xz") != std::string::npos ? std::string(c.bits.size(), '0') : Invert(c.bits);
    const std::string where = " in " + c.label + " (" + std::to_string(c.from) + "-" + std::to_string(c.to) + " ps)";
    add("a wrong value" + where, c.row, Pulse(w, c.from, c.to + 1, wrong));
    if (c.bits.size() > 1) {
      std::string one = c.bits;
      one.back() = one.back() == '1' ? '0' : '1';
      add("one bit" + where, c.row, Pulse(w, c.from, c.to + 1, one));
    }
    // The edge before the check comes late, the one after it early, both
    // within the check's run of the diagram.
    const long long runStart = c.from / d.end * d.end, runEnd = runStart + d.end;
    long long before = -1, after = -1;
    for (const auto& [t, bits] : w) {
      if (t <= c.from && t > runStart) before = t;
      if (t > c.to && t < runEnd && after < 0) after = t;
    }
    if (before > 0 && At(w, before - 1) != c.bits) add("a late edge" + where, c.row, Pulse(w, before, mid, At(w, before - 1)));
    if (after > 0 && At(w, after) != c.bits) add("an early edge" + where, c.row, Pulse(w, mid, after, At(w, after)));
    // The edges as late and as early as the drawing lets them come.
    if (before > 0 && before < c.from && At(w, before - 1) != c.bits)
      add("the edge before as late as it may come" + where, c.row, Pulse(w, before, c.from, At(w, before - 1)));
    if (after > c.to + 1 && At(w, after) != c.bits)
      add("the edge after as early as it may come" + where, c.row, Pulse(w, c.to + 1, after, At(w, after)));
    if (c.to > c.from) {
      add("a glitch of 0.5 ns" + where, c.row, Pulse(w, mid, std::min(mid + 500, c.to), wrong));
      add("a glitch of 1 ps" + where, c.row, Pulse(w, mid, mid + 1, wrong));
    }
    if (c.bits.find('x') == std::string::npos) add("an x" + where, c.row, Pulse(w, mid, mid + 1000, std::string(c.bits.size(), 'x')));
    if (c.bits.find('z') == std::string::npos) add("a z" + where, c.row, Pulse(w, mid, mid + 1000, std::string(c.bits.size(), 'z')));
    add("a wrong value at the first instant" + where, c.row, Pulse(w, c.from, c.from + 1, wrong));
    if (c.to > c.from) add("a wrong value at the last instant" + where, c.row, Pulse(w, c.to, c.to + 1, wrong));
    // Just outside the check: no fault of the diagram's (unless another
    // check holds that instant).
    if (c.from > 1) add("a wrong value just before" + where, c.row, Pulse(w, c.from - 1, c.from, wrong));
    add("a wrong value just after" + where, c.row, Pulse(w, c.to + 1, c.to + 2, wrong));
  }
  // A waited edge of the design that comes later than drawn: within the
  // delay's timeout the bench waits for it, after it or never it fails.
  for (const TDelay& w : d.delays) {
    const TRow* from = nullptr;
    const TRow* to = nullptr;
    for (const TRow& r : d.rows) {
      if (r.name == w.from) from = &r;
      if (r.name == w.to) to = &r;
    }
    const TSegment& e = from->segments[w.fromEvent - 1];
    const TSegment& f = to->segments[w.toEvent - 1];
    const long long edge = (e.min + e.max) / 2, wait = (f.min + f.max) / 2, deadline = wait + w.timeout * 1000LL;
    const long long next = (from->segments[w.fromEvent].min + from->segments[w.fromEvent].max) / 2;
    const TWave& wave = drawn[w.from];
    const std::string before = At(wave, edge - 1);
    const std::string where = " of delay " + w.name;
    // Without a timeout of its own the bench waits for the edge however
    // late (here 15 ns), up to the diagram's timeout where it has one.
    add("the waited edge late, within the timeout" + where, w.from, Pulse(wave, edge, w.timeout ? (wait + deadline) / 2 : wait + 15000, before));
    TMutant late = out.back();
    out.pop_back();
    if (w.timeout) {
      add("the waited edge after the timeout" + where, w.from, Pulse(wave, edge, (deadline + next) / 2, before));
      out.back().fails = true, out.back().message = "delay " + w.name + " timed out", out.back().messageAt = deadline;
    }
    // Never: the row keeps its level over every run of the diagram.
    add("the waited edge never coming" + where, w.from, Pulse(wave, edge, d.end * d.runs, before));
    out.back().fails = true;
    const int lengths = d.looping ? d.runs : std::max(d.lengths, 0);
    if (w.timeout) {
      out.back().message = "delay " + w.name + " timed out", out.back().messageAt = deadline;
    } else if (lengths) {
      out.back().message = "delay " + w.name + " still waiting when the diagram d timed out after " + std::to_string(lengths) +
                           (lengths == 1 ? " diagram length" : " diagram lengths");
      out.back().messageAt = lengths * d.end;
    } else {
      out.back().message = "delay " + w.name + " still waiting when the simulation ran out of events; it waits since " + Ns(wait);
      out.back().messageAt = -1;
    }
    out.push_back(late);
  }
  // Glitches in every stretch of a row that no check holds.
  for (const auto& [row, w] : drawn) {
    std::vector<std::pair<long long, long long>> held;
    for (const TCheck& c : checks)
      if (c.row == row) held.push_back({c.from, c.to});
    std::sort(held.begin(), held.end());
    long long free = 0;
    for (const auto& [from, to] : held) {
      if (from - free > 2000) {
        const long long mid = (free + from) / 2;
        add("a glitch outside every check (" + std::to_string(free) + "-" + std::to_string(from) + " ps)", row,
            Pulse(w, mid, mid + 500, Invert(At(w, mid))));
      }
      free = std::max(free, to + 1);
    }
  }
  return out;
}

std::string VerilogBits(const std::string& bits) { return std::to_string(bits.size()) + "'b" + bits; }

std::string VhdlBits(const std::string& bits) {
  std::string b = bits;
  for (char& c : b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return b.size() == 1 ? "'" + b + "'" : "\"" + b + "\"";
}

// The design: a port per row; what it drives, mutant by mutant, the
// number read from mutant.hex (Verilog) or mutant.txt (VHDL).
// staged: the rows change a step later than the waves' own assignments
// (a nonblocking assignment in Verilog, a delta later in VHDL), as a
// register's output does after its clock.
std::string Design(const TDiagram& d, const std::vector<TMutant>& mutants, bool vhdl, bool staged = false) {
  std::map<std::string, TWave> drawn;
  std::map<std::string, bool> inout;
  for (const TRow& r : d.rows)
    if (r.kind != 'd') drawn[r.name] = Runs(Drawn(r, 'd'), d), inout[r.name] = r.kind == 'b';
  std::vector<std::pair<std::string, int>> inputs, outputs;
  if (d.clocks > 0) inputs.push_back({"CLK", 1});
  if (d.clocks > 1) inputs.push_back({"CLK2", 1});
  for (const TRow& r : d.rows) (r.kind == 'd' ? inputs : outputs).push_back({r.name, r.width});
  // The waves of mutant n (0: the design as drawn).
  const auto waves = [&](size_t n) {
    std::map<std::string, TWave> w = drawn;
    if (n > 0) w[mutants[n - 1].row] = mutants[n - 1].wave;
    return w;
  };
  std::ostringstream o;
  if (!vhdl) {
    std::string ports;
    for (const auto* list : {&inputs, &outputs})
      for (const auto& p : *list) ports += (ports.empty() ? "" : ", ") + p.first;
    o << "`timescale 1ns / 1ps\nmodule dut(" << ports << ");\n";
    for (const auto& [name, width] : inputs) o << "  input " << (width > 1 ? "[" + std::to_string(width - 1) + ":0] " : "") << name << ";\n";
    for (const auto& [name, width] : outputs) {
      const std::string range = width > 1 ? "[" + std::to_string(width - 1) + ":0] " : "";
      if (inout[name]) o << "  inout " << range << name << ";\n  reg " << range << name << "_d;\n  assign " << name << " = " << name << "_d;\n";
      else o << "  output " << range << name << ";\n  reg " << range << name << ";\n";
    }
    o << "  reg [31:0] mutant [0:0];\n  initial\n    begin\n      $readmemh(\"mutant.hex\", mutant);\n      case (mutant[0])\n";
    for (size_t n = 0; n <= mutants.size(); ++n) {
      o << "        " << n << ":\n          fork\n";
      for (const auto& [row, w] : waves(n)) {
        o << "            begin";
        long long now = 0;
        for (const auto& [t, bits] : w) {
          if (t > now) {
            char delay[32];
            std::snprintf(delay, sizeof delay, " #%.3f", (t - now) / 1000.0);
            o << delay;
            now = t;
          }
          o << " " << row << (inout[row] ? "_d" : "") << (staged ? " <= " : " = ") << VerilogBits(bits) << ";";
        }
        o << " end\n";
      }
      o << "          join\n";
    }
    o << "      endcase\n    end\nendmodule\n";
    return o.str();
  }
  std::string ports;
  for (const auto* list : {&inputs, &outputs})
    for (const auto& [name, width] : *list)
      ports += std::string(ports.empty() ? "" : ";\n    ") + name + (list == &inputs ? " : in " : inout[name] ? " : inout " : " : out ") +
               (width > 1 ? "std_logic_vector(" + std::to_string(width - 1) + " downto 0)" : "std_logic");
  std::string stages, copies;
  for (const auto& [name, width] : outputs)
    if (staged) {
      stages += "  signal " + name + "_s : " + (width > 1 ? "std_logic_vector(" + std::to_string(width - 1) + " downto 0)" : "std_logic") + ";\n";
      copies += "  " + name + " <= " + name + "_s;\n";
    }
  o << "library ieee;\nuse ieee.std_logic_1164.all;\nuse std.textio.all;\nentity dut is\n  port (" << ports
    << ");\nend dut;\narchitecture waves of dut is\n" << stages << "begin\n" << copies << "  process\n    file f : text open read_mode is \"mutant.txt\";\n"
       "    variable l : line;\n    variable mutant : integer;\n  begin\n    readline(f, l);\n    read(l, mutant);\n    case mutant is\n";
  for (size_t n = 0; n <= mutants.size(); ++n) {
    o << "      when " << n << " =>\n";
    for (const auto& [row, w] : waves(n)) {
      o << "        " << row << (staged ? "_s" : "") << " <= ";
      for (size_t i = 0; i < w.size(); ++i) o << (i ? ", " : "") << VhdlBits(w[i].second) << (i ? " after " + std::to_string(w[i].first) + " ps" : "");
      o << ";\n";
    }
  }
  o << "      when others => null;\n    end case;\n    wait;\n  end process;\nend waves;\n";
  return o.str();
}

// --- running ----------------------------------------------------------------

bool Have(const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

struct TVerdict {
  int status = -1;
  std::string out;
};

// Runs each mutant's command in a folder of its own, a few at a time.
std::vector<TVerdict> RunAll(const std::string& dir, size_t count, const std::vector<std::string>& command, bool vhdl) {
  std::vector<TVerdict> v(count);
  std::vector<std::future<void>> running;
  for (size_t n = 0; n < count; ++n) {
    const std::string sub = dir + "/m" + std::to_string(n);
    std::filesystem::create_directories(sub);
    char hex[32];
    std::snprintf(hex, sizeof hex, "%08zx\n", n);
    kvtest::WriteFile(sub + (vhdl ? "/mutant.txt" : "/mutant.hex"), vhdl ? std::to_string(n) + "\n" : std::string(hex));
    running.push_back(std::async(std::launch::async, [&v, n, sub, &command] {
      v[n].status = hdltest::RunTool(command, sub + "/out.log", sub);
      v[n].out = kvtest::ReadFile(sub + "/out.log");
    }));
    if (running.size() >= 4) {
      running.front().get();
      running.erase(running.begin());
    }
  }
  for (auto& f : running) f.get();
  return v;
}

// The value as the bench prints it: in hex, a digit of mixed bits x (and
// in Verilog X or Z where some are z).
std::string Printed(const std::string& bits, bool vhdl) {
  if (bits.size() == 1) return bits;
  std::string hex;
  std::string b = std::string((4 - bits.size() % 4) % 4, '0') + bits;
  for (size_t i = 0; i < b.size(); i += 4) {
    const std::string nib = b.substr(i, 4);
    const bool x = nib.find('x') != std::string::npos, z = nib.find('z') != std::string::npos;
    if (nib == "xxxx" || nib == "zzzz") hex += nib[0];
    else if (x || z) hex += vhdl ? 'x' : x ? 'X' : 'Z';
    else hex += "0123456789abcdef"[std::stoi(nib, nullptr, 2)];
  }
  return hex;
}

// What is wrong with a verdict: empty when it is the one the mutant asks.
// staged: a change a step late may reach another check of the row first,
// so the message need only name the row.
std::string Fault(const TMutant* m, const TVerdict& v, bool vhdl, bool staged = false) {
  const bool fails = m && m->fails;
  if (!fails) {
    if (v.status == 0 && v.out.find("Test bench PASSED: 0 errors") != std::string::npos) return "";
    return "fails where the diagram holds";
  }
  if (v.status != 1 || v.out.find("Test bench FAILED") == std::string::npos) return "passes";
  const std::string mark = vhdl ? "(report error): " : "Error: ";
  const size_t at = v.out.find(mark);
  if (at == std::string::npos) return "no error message";
  const std::string line = v.out.substr(at + mark.size(), v.out.find('\n', at) - at - mark.size());
  if (!m->message.empty()) {
    const std::string want = m->message + (vhdl || m->messageAt < 0 ? "" : " at " + Ns(m->messageAt));
    if (line != want) return "says \"" + line + "\", not \"" + want + "\"";
    if (v.out.find("FAILED: 1 error,") == std::string::npos) return "counts the fault more than once";
    return "";
  }
  std::string want = m->label + " at " + Ns(m->at) + ": " + m->row;
  want += m->changed ? " changed inside its window, expected " + m->expected : " is " + Printed(m->got, vhdl) + ", expected " + m->expected;
  // A wrong value that comes in the same step as the window's first check
  // may come after it: then it is a change inside the window.
  const std::string after = m->label + " at " + Ns(m->at) + ": " + m->row + " changed inside its window, expected " + m->expected;
  if (staged ? line.find(": " + m->row + " ") == std::string::npos : line != want && !(m->startsWindow && line == after)) return "says \"" + line + "\", not \"" + want + "\"";
  if (v.out.find("FAILED: 1 error,") == std::string::npos) return "counts the fault more than once";
  return "";
}

// One diagram a case, so that the shards of the suite share them.
class BenchMutants : public apptest::TScriptStory, public ::testing::WithParamInterface<size_t> {
 protected:
  // Export Test Bench in a new project of the diagram, the design and the
  // shipped template in the language: the bench's text.
  std::string Export(const TDiagram& d, const std::string& design, bool vhdl) {
    const std::string ext = vhdl ? ".vhd" : ".v";
    kvtest::WriteFile(dir.File("d.tim"), Tim(d, vhdl));
    kvtest::WriteFile(dir.File("dut" + ext), design);
    // The template calls the diagram again before its calls as the
    // generator writes them (the user's own call of the macro).
    std::string tb = kvtest::ReadFile(KV_SOURCE_DATA_DIR "/templatefiles/tbench" + ext);
    const std::string calls = vhdl ? "\n--@ CALLS" : "\n//@ CALLS";
    for (int run = 1; run < d.runs && !d.looping; ++run) tb.insert(tb.find(calls) + 1, vhdl ? "    d(untitled);\n" : "      d;\n");
    kvtest::WriteFile(dir.File("tb" + ext), tb);
    std::filesystem::remove(dir.File("untitled_tb" + ext));
    run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("d.tim"))});
    run->Trigger(272);  // a new project
    TSimulationProject* p = GetCurrentSimulationProject();
    if (!p) return "";
    p->SetSimulationLanguageDialect(vhdl ? "VHDL 93" : "Verilog");
    p->SetDelayType(d.selection);
    for (const std::string& f : {"dut" + ext, std::string("d.tim"), "tb" + ext}) p->AddFile(dir.File(f).c_str(), false, true);
    run->Trigger(209);  // Export Test Bench
    std::string bench = kvtest::ReadFile(dir.File("untitled_tb" + ext));
    run.reset();
    if (d.looping) {
      // The user's call of the diagram that loops.
      const std::string call = vhdl ? "    d(untitled);\n" : "      d;\n";
      const size_t at = bench.rfind(call);
      if (at == std::string::npos) return "";
      bench.replace(at, call.size(), vhdl ? "    d_looping(untitled);\n" : "      d_looping;\n");
      kvtest::WriteFile(dir.File("untitled_tb" + ext), bench);
    }
    return bench;
  }
};

TEST_P(BenchMutants, EveryMutantInsideACheckFailsAndNoneOutsidePasses) {
  const bool verilog = Have("iverilog") && Have("vvp"), ghdl = Have("ghdl");
  if (!verilog) std::cout << "iverilog is not installed (scripts/deps.sh installs it): its runs are left out\n";
  if (!ghdl) std::cout << "ghdl is not installed (scripts/deps.sh installs it): the VHDL benches are not run\n";
  const bool sweep = std::getenv("KELVANE_BENCH_SWEEP") != nullptr;
  const std::string drelcmd = kv::JoinPath(kv::ExecutableDir(), "drelcmd");
  std::map<std::string, std::pair<int, int>> table;  // tool -> caught/right, all
  {
    const TDiagram& d = Diagrams()[GetParam()];
    SCOPED_TRACE(d.what);
    std::vector<TMutant> mutants = Mutants(d);
    // make test runs the kinds at a check's ends and one inside, and the
    // glitches outside every check; the sweep runs every kind.
    if (!sweep)
      std::erase_if(mutants, [](const TMutant& m) {
        for (const char* kind : {"a wrong value at the ", "a wrong value in ", "one bit ", "a wrong value just before", "a glitch outside", "the waited edge"})
          if (m.what.rfind(kind, 0) == 0) return false;
        return true;
      });
    // A design whose rows change a step after the waves' assignments:
    // a whole window's wrong value that comes so at its first instant.
    // (KELVANE_BENCH_STAGED=1 runs every kind so.)
    std::vector<TMutant> late = mutants;
    if (!std::getenv("KELVANE_BENCH_STAGED"))
      std::erase_if(late, [](const TMutant& m) { return m.point || m.what.rfind("a wrong value in ", 0) != 0; });
    for (const bool vhdl : {false, true}) {
      if (vhdl ? !ghdl : false) continue;
      std::string design = Design(d, mutants, vhdl);
      const std::string bench = Export(d, design, vhdl);
      ASSERT_FALSE(bench.empty()) << kvtest::ReadFile(GetPerlLogPath());
      for (const bool staged : {false, true}) {
        const std::vector<TMutant>& list = staged ? late : mutants;
        if (staged) kvtest::WriteFile(dir.File(vhdl ? "dut.vhd" : "dut.v"), design = Design(d, list, vhdl, true));
        if (sweep && std::filesystem::is_directory(std::getenv("KELVANE_BENCH_SWEEP"))) {
          const std::string keep = std::string(std::getenv("KELVANE_BENCH_SWEEP")) + "/" + std::to_string(&d - Diagrams().data());
          kvtest::WriteFile(keep + "_tb" + (vhdl ? ".vhd" : ".v"), bench);
          kvtest::WriteFile(keep + (staged ? "_staged" : "") + "_dut" + (vhdl ? ".vhd" : ".v"), design);
          kvtest::WriteFile(keep + ".tim", Tim(d));
        }
        const std::string log = dir.File("compile.log");
        std::vector<std::pair<std::string, std::vector<std::string>>> tools;
        if (!vhdl) {
          if (verilog) {
            ASSERT_EQ(hdltest::RunTool({"iverilog", "-g1995", "-o", "sim", "untitled_tb.v", "dut.v"}, log, dir.Path()), 0)
                << kvtest::ReadFile(log) << bench;
            tools.push_back({"vvp", {"vvp", "-n", dir.File("sim")}});
          }
          tools.push_back({"drelcmd", {drelcmd, "-l", "nolog", dir.File("untitled_tb.v"), dir.File("dut.v")}});
        } else {
          ASSERT_EQ(hdltest::RunTool({"ghdl", "-a", "--std=93", "dut.vhd", "untitled_tb.vhd"}, log, dir.Path()), 0)
              << kvtest::ReadFile(log) << bench;
          ASSERT_EQ(hdltest::RunTool({"ghdl", "-e", "--std=93", "testbench"}, log, dir.Path()), 0) << kvtest::ReadFile(log);
          tools.push_back({"ghdl", {"ghdl", "-r", "--std=93", "--workdir=" + dir.Path(), "testbench"}});
        }
        for (const auto& [tool, command] : tools) {
          const std::vector<TVerdict> v = RunAll(dir.Path() + "/" + tool, list.size() + 1, command, vhdl);
          for (size_t n = 0; n < v.size(); ++n) {
            const TMutant* m = n ? &list[n - 1] : nullptr;
            const std::string fault = Fault(m, v[n], vhdl, staged);
            const std::string what = (m ? m->what + " on " + m->row : std::string("the design as drawn")) + (staged ? ", a step late" : "");
            auto& [right, all] = table[tool + (m && !m->fails ? " (outside)" : "")];
            ++all;
            if (fault.empty()) ++right;
            if (sweep)
              std::cout << tool << "\t" << d.what << "\t" << what << "\t" << (m && m->fails ? "must fail" : "must pass") << "\t"
                        << (fault.empty() ? "right" : fault) << "\n";
            EXPECT_EQ(fault, "") << tool << ": " << what << "\n" << v[n].out;
          }
        }
      }
    }
  }
  for (const auto& [tool, counts] : table) std::cout << tool << ": " << counts.first << " of " << counts.second << " right\n";
}

INSTANTIATE_TEST_SUITE_P(Diagrams, BenchMutants, ::testing::Range<size_t>(0, Diagrams().size()));

}  // namespace
}  // namespace benchmutants_test
