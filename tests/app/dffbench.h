#pragma once
// A D flip-flop and its diagram, the small design of the test-bench
// stories: the diagram the bench is written from, the flip-flop in Verilog
// and VHDL, and the kinds of break a bench must find.
#include <string>

namespace dffbench {

// CLK rises at 5 ns and every 20 ns after; D is 0, 1, 0, 1 for 20 ns each
// from 0; Q follows D at each rising edge.  The row Q carries the sample
// qwin, a full-expect window from 30 to 42 ns, or is a compared row.
// samples: the full-expect windows on Q by name, among qwin, qin (33 to
// 40 ns, inside qwin) and qlate (39 to 41 ns, qwin's end); by default qwin
// on a row that is not compared.
inline std::string DffDiagram(bool compare, const char* lastQ = "1", const char* samples = nullptr) {
  std::string tim =
      "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
      "CLOCK\tCLK\nPERIODE\t20\nDUTY\t50\nOFFSETE\t5\nINITIAL\tHIGH\nPROPS!\n!\n\n"
      "SIGNAL\tD\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
      "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t0\t20000\t20000\t\t1\t0\tDR\t0\nE2\t1\t40000\t40000\t\t1\t0\tDR\t0\n"
      "E3\t0\t60000\t60000\t\t1\t0\tDR\t0\nE4\t1\t100000\t100000\t\t1\t0\tDR\t0\n!\n\n"
      "SIGNAL\tQ\nDIRECTION\toutput\nRADIX\tbin\n";
  if (compare) tim += "SignalActionType\t3\n";
  tim += std::string("PROPS!\nE0\tX\t0\t0\t\t1\t0\tDR\t0\nE1\tX\t5000\t5000\t\t1\t0\tDR\t0\nE2\t0\t25000\t25000\t\t1\t0\tDR\t0\n"
                     "E3\t1\t45000\t45000\t\t1\t0\tDR\t0\nE4\t0\t65000\t65000\t\t1\t0\tDR\t0\nE5\t") +
         lastQ + "\t100000\t100000\t\t1\t0\tDR\t0\n!\n\n";
  const std::string wanted = std::string(" ") + (samples ? samples : compare ? "" : "qwin") + " ";
  struct TWindow {
    const char *name, *min, *max;
  };
  int id = 0;
  for (const TWindow& w : {TWindow{"qwin", "30", "42"}, TWindow{"qin", "33", "40"}, TWindow{"qlate", "39", "41"}}) {
    if (wanted.find(std::string(" ") + w.name + " ") == std::string::npos) continue;
    tim += std::string("PARM\t") + w.name + "\nMIN\t" + w.min + "\nMAX\t" + w.max + "\nCOMMENT\tNULL\nPROPS!\n!\n\n" + "SAMPLE\t" +
           w.name + "\nID\tID" + std::to_string(++id) +
           "\nRELATIVE\t0\nTO\tQ\tS2\nUSERPLACED\t0\nDISPLAYAS\t6\nCUSTDISPSTRING\t\n"
           "IF\tSample state matches\nIFTEXT\t\nTHEN\tDo Nothing\nTHENTEXT\t\nELSE\tDisplay Message\nELSETEXT\t\n"
           "THENSEVERITY\tWarning\nELSESEVERITY\tWarning\nFullExpect\tTRUE\nPROPS!\n!\n\n";
  }
  tim += "MARKER\tEND\nTIME\t100000.000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
         "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\tend\n!\n";
  return tim;
}

// The flip-flop, and at its second rising edge (25 ns) one kind of break.
// The glitches: Q leaves 1 from 35 to 38 ns; or from 32 to 34 ns and again
// from 37 to 39 ns, through 0 and X; or, early, from 27 to 28 ns.
enum class TBreak { kNone, kWrongValue, kLateEdge, kGlitch, kTwoGlitches, kEarlyGlitch };

inline std::string DffVerilog(TBreak b) {
  std::string second = "q <= d;";
  if (b == TBreak::kWrongValue) second = "q <= ~d;";
  if (b == TBreak::kLateEdge) second = "q <= #8 d;";
  if (b == TBreak::kGlitch) second = "begin q <= d; #10 q = ~d; #3 q = d; end";
  if (b == TBreak::kTwoGlitches) second = "begin q <= d; #7 q = ~d; #2 q = d; #3 q = ~d; #1 q = 1'bx; #1 q = d; end";
  if (b == TBreak::kEarlyGlitch) second = "begin q <= d; #2 q = ~d; #1 q = d; end";
  return "`timescale 1ns / 1ps\n"
         "module dff(clk, d, q);\n  input clk, d;\n  output q;\n  reg q;\n  integer n;\n  initial n = 0;\n"
         "  always @(posedge clk)\n    begin\n      n = n + 1;\n      if (n == 2) " + second +
         "\n      else q <= d;\n    end\nendmodule\n";
}

inline std::string DffVhdl(TBreak b) {
  std::string second = "q <= d;";
  if (b == TBreak::kWrongValue) second = "q <= not d;";
  if (b == TBreak::kLateEdge) second = "q <= d after 8 ns;";
  if (b == TBreak::kGlitch) second = "q <= d, not d after 10 ns, d after 13 ns;";
  if (b == TBreak::kTwoGlitches) second = "q <= d, not d after 7 ns, d after 9 ns, not d after 12 ns, 'X' after 13 ns, d after 14 ns;";
  if (b == TBreak::kEarlyGlitch) second = "q <= d, not d after 2 ns, d after 3 ns;";
  return "library ieee;\nuse ieee.std_logic_1164.all;\n"
         "entity dff is\n  port (clk, d : in std_logic; q : out std_logic);\nend dff;\n"
         "architecture rtl of dff is\nbegin\n  process (clk)\n    variable n : natural := 0;\n  begin\n"
         "    if rising_edge(clk) then\n      n := n + 1;\n      if n = 2 then " + second +
         "\n      else q <= d;\n      end if;\n    end if;\n  end process;\nend rtl;\n";
}

// A tri-state buffer: io carries q while oe is 1 and is released to Z
// while oe is 0.  In the diagram oe is 0 until 40 ns and 1 from there to
// the end at 80 ns; q is 0, 1 from 40 ns, 0 from 60 ns.  The row io is a
// compared row.  As an inout row the bench drives it (0, then 1, 20 ns
// each) while oe is 0 and expects the buffer to drive q after that.  As an
// output row the design drives it all along: Z while oe is 0, then q; the
// bench only checks it.  width 4: q and io are buses, "3" drawn for 0 and
// "A" for 1.
inline std::string TbufDiagram(const std::string& ioDirection = "inout", int width = 1) {
  const bool bus = width > 1;
  // An event: its state for the segment that ends at it, and whether the
  // diagram drives that segment.
  const auto event = [](bool bus, int n, char state, int ns, bool driven = true) {
    std::string value;
    if (bus && (state == '0' || state == '1')) value = state == '0' ? "3" : "A";
    const std::string s = value.empty() ? std::string(1, state) : "V";
    return "E" + std::to_string(n) + "\t" + s + "\t" + std::to_string(ns * 1000) + "\t" + std::to_string(ns * 1000) + "\t" +
           value + "\t" + (driven ? "1" : "0") + "\t0\tDR\t0\n";
  };
  const std::string range = bus ? "MSB\t" + std::to_string(width - 1) + "\nLSB\t0\n" : "";
  const std::string radix = bus ? "hex" : "bin";
  std::string tim = "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
                    "SIGNAL\toe\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n" +
                    event(false, 0, '0', 0) + event(false, 1, '0', 40) + event(false, 2, '1', 80) + "!\n\n" +
                    "SIGNAL\tq\nDIRECTION\tinput\nRADIX\t" + radix + "\n" + range + "PROPS!\n" + event(bus, 0, '0', 0) +
                    event(bus, 1, '0', 40) + event(bus, 2, '1', 60) + event(bus, 3, '0', 80) + "!\n\n" +
                    "SIGNAL\tio\nDIRECTION\t" + ioDirection + "\nRADIX\t" + radix + "\n" + range +
                    "SignalActionType\t3\nPROPS!\n";
  if (ioDirection == "output")
    tim += event(bus, 0, 'Z', 0) + event(bus, 1, 'Z', 40) + event(bus, 2, '1', 60) + event(bus, 3, '0', 80);
  else
    tim += event(bus, 0, '0', 0) + event(bus, 1, '0', 20) + event(bus, 2, '1', 40) + event(bus, 3, '1', 60, false) +
           event(bus, 4, '0', 80, false);
  return tim + "!\n\n"
               "MARKER\tEND\nTIME\t80000.000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
               "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\tend\n!\n";
}

// The kinds of break of the buffer: it drives a wrong value (0, 3 on the
// buses) while enabled, drives io while it should release it, or releases
// it while q is 1 (A on the buses) as if it were disabled.
enum class TTbufBreak { kNone, kWrongValue, kDrivesWhenReleased, kReleasesOnOne };

inline std::string TbufVerilog(TTbufBreak b) {
  const char* drive = b == TTbufBreak::kWrongValue           ? "oe ? 1'b0 : 1'bz"
                      : b == TTbufBreak::kDrivesWhenReleased ? "q"
                      : b == TTbufBreak::kReleasesOnOne     ? "oe && !q ? q : 1'bz"
                                                             : "oe ? q : 1'bz";
  return std::string("`timescale 1ns / 1ps\nmodule tbuf(oe, q, io);\n  input oe, q;\n  inout io;\n  assign io = ") + drive +
         ";\nendmodule\n";
}

// type: the port's type, a resolved one or std_ulogic; with
// std_ulogic_vector q and io are 4 bits wide.
inline std::string TbufVhdl(TTbufBreak b, const std::string& type = "std_logic") {
  const bool bus = type.find("vector") != std::string::npos;
  const std::string zero = bus ? "\"0011\"" : "'0'";
  const std::string z = bus ? "(others => 'Z')" : "'Z'";
  const std::string q = bus ? type + "(q)" : "q";
  const std::string drive = b == TTbufBreak::kWrongValue           ? zero + " when oe = '1' else " + z
                            : b == TTbufBreak::kDrivesWhenReleased ? q
                            : b == TTbufBreak::kReleasesOnOne      ? q + " when oe = '1' and " + (bus ? "q(3)" : "q") + " = '0' else " + z
                                                                   : q + " when oe = '1' else " + z;
  const std::string ports = bus ? "oe : in std_logic; q : in std_logic_vector(3 downto 0); io : inout " + type + "(3 downto 0)"
                                : "oe, q : in std_logic; io : inout " + type;
  return "library ieee;\nuse ieee.std_logic_1164.all;\n"
         "entity tbuf is\n  port (" + ports + ");\nend tbuf;\n"
         "architecture rtl of tbuf is\nbegin\n  io <= " + drive + ";\nend rtl;\n";
}

}  // namespace dffbench
