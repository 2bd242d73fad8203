#pragma once
// A D flip-flop and its diagram, the small design of the test-bench
// stories: the diagram the bench is written from, the flip-flop in Verilog
// and VHDL, and the kinds of break a bench must find.
#include <string>

namespace dffbench {

// CLK rises at 5 ns and every 20 ns after; D is 0, 1, 0, 1 for 20 ns each
// from 0; Q follows D at each rising edge.  The row Q carries the sample
// qwin, a full-expect window from 30 to 42 ns, or is a compared row.
inline std::string DffDiagram(bool compare, const char* lastQ = "1") {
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
  if (!compare)
    tim +=
        "PARM\tqwin\nMIN\t30\nMAX\t42\nCOMMENT\tNULL\nPROPS!\n!\n\n"
        "SAMPLE\tqwin\nID\tID1\nRELATIVE\t0\nTO\tQ\tS2\nUSERPLACED\t0\nDISPLAYAS\t6\nCUSTDISPSTRING\t\n"
        "IF\tSample state matches\nIFTEXT\t\nTHEN\tDo Nothing\nTHENTEXT\t\nELSE\tDisplay Message\nELSETEXT\t\n"
        "THENSEVERITY\tWarning\nELSESEVERITY\tWarning\nFullExpect\tTRUE\nPROPS!\n!\n\n";
  tim += "MARKER\tEND\nTIME\t100000.000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
         "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\tend\n!\n";
  return tim;
}

// The flip-flop, and at its second rising edge (25 ns) one kind of break.
enum class TBreak { kNone, kWrongValue, kLateEdge, kGlitch };

inline std::string DffVerilog(TBreak b) {
  std::string second = "q <= d;";
  if (b == TBreak::kWrongValue) second = "q <= ~d;";
  if (b == TBreak::kLateEdge) second = "q <= #8 d;";
  if (b == TBreak::kGlitch) second = "begin q <= d; #10 q = ~d; #3 q = d; end";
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
  return "library ieee;\nuse ieee.std_logic_1164.all;\n"
         "entity dff is\n  port (clk, d : in std_logic; q : out std_logic);\nend dff;\n"
         "architecture rtl of dff is\nbegin\n  process (clk)\n    variable n : natural := 0;\n  begin\n"
         "    if rising_edge(clk) then\n      n := n + 1;\n      if n = 2 then " + second +
         "\n      else q <= d;\n      end if;\n    end if;\n  end process;\nend rtl;\n";
}

// A tri-state buffer: io carries q while oe is 1 and is released to Z
// while oe is 0.  In the diagram the bench drives io (0, then 1, 20 ns
// each) while oe is 0; from 40 ns oe is 1 and the row io, a compared inout
// row, expects the buffer to drive q (1, then 0) until the end at 80 ns.
inline std::string TbufDiagram() {
  return "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
         "SIGNAL\toe\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
         "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t0\t40000\t40000\t\t1\t0\tDR\t0\nE2\t1\t80000\t80000\t\t1\t0\tDR\t0\n!\n\n"
         "SIGNAL\tq\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
         "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t0\t40000\t40000\t\t1\t0\tDR\t0\nE2\t1\t60000\t60000\t\t1\t0\tDR\t0\n"
         "E3\t0\t80000\t80000\t\t1\t0\tDR\t0\n!\n\n"
         // An event's driven flag belongs to the segment that ends at it.
         "SIGNAL\tio\nDIRECTION\tinout\nRADIX\tbin\nSignalActionType\t3\nPROPS!\n"
         "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t0\t20000\t20000\t\t1\t0\tDR\t0\nE2\t1\t40000\t40000\t\t1\t0\tDR\t0\n"
         "E3\t1\t60000\t60000\t\t0\t0\tDR\t0\nE4\t0\t80000\t80000\t\t0\t0\tDR\t0\n!\n\n"
         "MARKER\tEND\nTIME\t80000.000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
         "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\tend\n!\n";
}

// The kinds of break of the buffer: it drives a wrong value while enabled,
// or it drives io while it should release it to the bench.
enum class TTbufBreak { kNone, kWrongValue, kDrivesWhenReleased };

inline std::string TbufVerilog(TTbufBreak b) {
  const char* drive = b == TTbufBreak::kWrongValue ? "oe ? 1'b0 : 1'bz"
                      : b == TTbufBreak::kDrivesWhenReleased ? "q"
                                                             : "oe ? q : 1'bz";
  return std::string("`timescale 1ns / 1ps\nmodule tbuf(oe, q, io);\n  input oe, q;\n  inout io;\n  assign io = ") + drive +
         ";\nendmodule\n";
}

// type: the port's type, a resolved one or std_ulogic.
inline std::string TbufVhdl(TTbufBreak b, const std::string& type = "std_logic") {
  const char* drive = b == TTbufBreak::kWrongValue ? "'0' when oe = '1' else 'Z'"
                      : b == TTbufBreak::kDrivesWhenReleased ? "q"
                                                             : "q when oe = '1' else 'Z'";
  return std::string("library ieee;\nuse ieee.std_logic_1164.all;\n"
                     "entity tbuf is\n  port (oe, q : in std_logic; io : inout " + type + ");\nend tbuf;\n"
                     "architecture rtl of tbuf is\nbegin\n  io <= ") + drive + ";\nend rtl;\n";
}

}  // namespace dffbench
