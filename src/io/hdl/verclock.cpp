/*
 * Writes Verilog text for clocks: parameters or real variables that hold a clock's timing, and a
 * process that toggles the signal by them. The text names these variables as ClockPrefix plus a
 * suffix such as _MinLH, so a process works only where the names are declared and set. The values
 * read by ValuesOf decide at writing time which statements appear, while the delays stay
 * expressions over the names. A clock with a reference clock can be written as a counter of that
 * clock's edges instead. The public writers run their text through Separated, which repairs
 * escaped names at the end.
 */
#include "io/hdl/verclock.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "core/mystring.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/verdecl.h"
#include "io/hdl/vernames.h"
#include "io/hdl/vhdlnames.h"
#include "model/expr/exprobj.h"
#include "model/signals/clock.h"

#include <cctype>
#include <sstream>

namespace {

// The clock's numbers at the time of writing. RS and FS are the widths of the uncertain windows
// around a rise and a fall: minLH 2, maxLH 5 and jRise 1 give 5 - 2 + 2 = 5. ER and EF tell that
// the first window would open before time 0, as with offset 0, minLH 1 and jRise 2, where it would
// open at -1; a delay cannot express that.
struct TClockValues {
  double offset, period, duty, minLH, maxLH, minHL, maxHL, jRise, jFall;
  bool highStart;
  double RS() const { return maxLH - minLH + 2 * jRise; }
  double FS() const { return maxHL - minHL + 2 * jFall; }
  bool ER() const { return offset + minLH < jRise; }
  bool EF() const { return offset + minHL < jFall; }
};

TClockValues ValuesOf(TClock* c) {
  TClockValues v;
  // A maximum below its minimum is raised to it, so the delay part of a window is never negative.
  v.offset = c->GetOffset();
  v.period = c->GetPeriodResult();
  v.duty = c->GetDuty();
  v.minLH = c->GetMinUncertRise();
  v.maxLH = std::max(c->GetMaxUncertRise(), v.minLH);
  v.minHL = c->GetMinUncertFall();
  v.maxHL = std::max(c->GetMaxUncertFall(), v.minHL);
  v.jRise = c->GetRiseJitter();
  v.jFall = c->GetFallJitter();
  // Any state at time 0 other than '1' counts as a low start.
  v.highStart = c->GetState(0) == '1';
  return v;
}

// The "_low" and "_high" lines, each after the lead text ("parameter ",
// "    assign " or "    ").
void PhaseLines(std::ostream& os, const std::string& n, bool highStart, const char* lead) {
  // The phases are the certain stretches between two windows, from the latest end of one edge to
  // the earliest start of the next. Duty measures the phase after the first edge: the low one for
  // a high start, the high one for a low start. For a high start with Period 100, Duty 40, MaxHL
  // 5, MinLH 2 and both jitters 1, _low is 40 - (5 - 2 + 1 + 1) = 35.
  const std::string low = n + "_MaxHL - " + n + "_MinLH + " + n + "_JRise + " + n + "_JFall );\n";
  const std::string high = n + "_MaxLH - " + n + "_MinHL + " + n + "_JFall + " + n + "_JRise );\n";
  if (highStart) {
    os << lead << n << "_low = " << n << "_Period * " << n << "_Duty / 100 - (" << low;
    os << lead << n << "_high = " << n << "_Period - " << n << "_Period * " << n << "_Duty / 100 - (" << high;
  } else {
    os << lead << n << "_high = " << n << "_Period * " << n << "_Duty / 100 - (" << high;
    os << lead << n << "_low = " << n << "_Period - " << n << "_Period * " << n << "_Duty / 100 - (" << low;
  }
}

void ParmsOf(std::ostream& os, const std::string& n, const TClockValues& v) {
  // Duty is a percentage and is written as it is; the times go through TimeInDTU.
  const std::pair<const char*, double> lines[] = {
      {"_stop_time = ", TimeInDTU(gLastOutputTime)}, {"_Offset = ", TimeInDTU(v.offset)},
      {"_Period = ", TimeInDTU(v.period)},           {"_Duty = ", v.duty},
      {"_MinLH = ", TimeInDTU(v.minLH)},             {"_MaxLH = ", TimeInDTU(v.maxLH)},
      {"_MinHL = ", TimeInDTU(v.minHL)},             {"_MaxHL = ", TimeInDTU(v.maxHL)},
      {"_JRise = ", TimeInDTU(v.jRise)},             {"_JFall = ", TimeInDTU(v.jFall)}};
  for (const auto& l : lines) os << "parameter " << n << l.first << l.second << ";" << "\n";
  // Comes last because the phase expressions refer to the parameters written above.
  PhaseLines(os, n, v.highStart, "parameter ");
}

// An empty formula (a clock without jitter) is 0: an assignment without a
// value does not compile.
std::string FormulaText(TExpr* e) {
  // A missing formula is treated like an empty one.
  TMyString t(e ? static_cast<const char*>(e->GetExpr()) : "");
  const std::string text = ParseParmExprString(t, false, false);
  return text.empty() ? "0.0" : text;
}

// Any text but the two named ones gives the typical delay. VERshowClockText handles "minmax"
// before it calls this.
int DelayModelOf(const std::string& model) {
  if (model == "min only") return kHdlMinDelay;
  if (model == "max only") return kHdlMaxDelay;
  return kHdlTypicalDelay;
}

// Opens the process and leaves its begin for the caller to close. An always process goes back to
// the wait when its loop ends, so a test bench can start the clock again; an initial process runs
// once.
void ClockHead(std::ostream& os, const std::string& n, bool testBench) {
  os << (testBench ? "always" : "initial") << "\n";
  os << "  begin                  //CLOCK " << n << "\n";
  os << "    wait (tb_status[0] == 1'b1)" << "\n";
}

// The test-bench form opens one block more, the named one, so whoever closes the loop must write
// an extra "end" for it.
void LoopHead(std::ostream& os, const std::string& n, bool testBench) {
  if (testBench) {
    os << "    begin: " << n << "_clock_loop" << "\n";
    os << "    while (tb_status[0] == 1'b1)" << "\n";
  } else {
    os << "    while ( $time < " << n << "_stop_time )\n";
  }
  os << "      begin\n";
}

// Draws each uncertain edge as a stretch of x. It writes up to the last statement of the loop and
// leaves both the loop and the process open for VERshowClockText to close.
void MinMaxBody(std::ostream& os, const std::string& n, const TClockValues& v) {
  const bool rs = v.RS() != 0.0, fs = v.FS() != 0.0;
  if (!v.highStart) {
    os << "    " << n << " = " << "1'b0;\n";
    if (!rs) {
      os << "    #( " << n << "_Offset + " << n << "_MinLH )\t\t" << n << " = " << "1'b1;\n";
    } else {
      // With Offset 10, MinLH 2, MaxLH 5 and JRise 1 the signal turns x at 11 and 1 at 16. When
      // the window would open before 0, x is written at once, as a negative delay is impossible.
      if (v.ER()) os << "    " << n << " = " << "1'bx;\n";
      else os << "    #( " << n << "_Offset + " << n << "_MinLH - " << n << "_JRise )\t\t" << n << " = " << "1'bx;\n";
      // The window that opened at 0 closes at the edge's latest time,
      // offset included.
      if (v.ER()) os << "    #( " << n << "_Offset + " << n << "_MaxLH + " << n << "_JRise )\t\t" << n << " = " << "1'b1;\n";
      else os << "    #( " << n << "_MaxLH - " << n << "_MinLH + " << n << "_JRise * 2)\t\t" << n << " = " << "1'b1;\n";
    }
  } else {
    os << "    " << n << " = " << "1'b1;\n";
    if (!fs) {
      // The first fall comes after its own delay, as the first rise does.
      os << "    #( " << n << "_Offset + " << n << "_MinHL )\t\t" << n << " = " << "1'b0;\n";
    } else {
      // The same choice as for the first rise, with the fall's delays and jitter.
      if (v.EF()) os << "    " << n << " = " << "1'bx;\n";
      else os << "    #( " << n << "_Offset + " << n << "_MinHL - " << n << "_JFall )\t\t" << n << " = " << "1'bx;\n";
      if (v.EF()) os << "    #( " << n << "_Offset + " << n << "_MaxHL + " << n << "_JFall )\t\t" << n << " = " << "1'b0;\n";
      else os << "    #( " << n << "_MaxHL - " << n << "_MinHL + " << n << "_JFall * 2)\t\t" << n << " = " << "1'b0;\n";
    }
  }
  // The first edge is already done here, so a pass begins with the phase that follows it.
  os << "    while ( $time < " << n << "_stop_time )\n" << "      begin\n";
  // These waits are RS() and FS() spelled out in names. One pass of phase, window, phase, window
  // adds up to exactly one period: with Period 100, Duty 40, high start, MinLH 2, MaxLH 5, MinHL
  // 3, MaxHL 5 and jitters of 1 it is 35 + 5 + 56 + 4 = 100.
  const std::string riseWait = "        #( " + n + "_MaxLH - " + n + "_MinLH + " + n + "_JRise * 2 )";
  const std::string fallWait = "        #( " + n + "_MaxHL - " + n + "_MinHL + " + n + "_JFall * 2 )";
  if (v.highStart) {
    os << "        #( " << n << "_low )" << "\n";
    // Without a window the x and its wait are both left out, and the edge is sharp.
    if (rs) os << "            " << n << " = 1'bx;\n" << riseWait << "\n";
    os << "            " << n << " = 1'b1;\n";
    os << "          #( " << n << "_high )" << "\n";
    if (fs) os << "              " << n << " = 1'bx;\n" << fallWait << "\n";
    os << "            " << n << " = 1'b0;" << "\n";
  } else {
    os << "        #( " << n << "_high )" << "\n";
    os << "            " << n;
    if (fs) os << " = 1'bx;\n" << fallWait << "\n" << "            " << n << " = 1'b0;\n";
    else os << " = 1'b0;\n";
    os << "          #( " << n << "_low )" << "\n";
    os << "            " << n;
    if (rs) os << " = 1'bx;" << "\n" << riseWait << "\n" << "            " << n << " = 1'b1;\n";
    else os << " = 1'b1;\n";
  }
}

// The process body by delay model; phases: assign N_low and N_high in the
// head (a test bench's own process, whose variables are reals).
void Auxiliary(std::ostream& os, TClock* clock, bool testBench, int m, bool phases) {
  // Draws sharp edges at the earliest, latest or middle time of each window. As _low and _high
  // cover only the certain stretches, each pass must add the parts of the windows that lie between
  // two drawn edges. Outside a test bench the process head has to be written before this is
  // called.
  const std::string n = ClockPrefix(clock, !testBench);
  const TClockValues v = ValuesOf(clock);
  const bool rs = v.RS() != 0.0, fs = v.FS() != 0.0;
  // Any other value falls back to typical, so the branches below need to test only two models.
  if (m != kHdlMinDelay && m != kHdlMaxDelay) m = kHdlTypicalDelay;
  if (testBench) {
    ClockHead(os, n, true);
    os << "    #0 #0 //let initial states settle" << "\n";
    if (phases) PhaseLines(os, n, v.highStart, "    ");
  }
  if (!v.highStart) {
    os << "    " << n << " = " << "1'b0;\n";
    // With Offset 10, MinLH 2, MaxLH 5 and JRise 1 the first rise comes at 11 for min, 16 for max
    // and 13.5 for typical. A min edge that would fall before 0 is drawn at 0.
    if (m == kHdlMinDelay) {
      if (v.ER()) os << "    " << n << " = " << "1'b1;\n";
      else os << "    #( " << n << "_Offset + " << n << "_MinLH - " << n << "_JRise )\t\t" << n << " = " << "1'b1;\n";
    } else if (m == kHdlMaxDelay) {
      os << "    #( " << n << "_Offset + " << n << "_MaxLH + " << n << "_JRise  )\t\t" << n << " = " << "1'b1;\n";
    } else {
      os << "    #( " << n << "_Offset + (" << n << "_MaxLH + " << n << "_MinLH) /2 )\t\t" << n << " = " << "1'b1;\n";
    }
  } else {
    os << "    " << n << " = " << "1'b1;\n";
    if (m == kHdlMinDelay) {
      if (v.EF()) os << "    " << n << " = " << "1'b0;\n";
      else os << "    #( " << n << "_Offset + " << n << "_MinHL - " << n << "_JFall )\t\t" << n << " = " << "1'b0;\n";
    } else if (m == kHdlMaxDelay) {
      os << "    #( " << n << "_Offset + " << n << "_MaxHL + " << n << "_JFall )\t\t" << n << " = " << "1'b0;\n";
    } else {
      os << "    #( " << n << "_Offset + (" << n << "_MaxHL + " << n << "_MinHL) /2 )\t\t" << n << " = " << "1'b0;\n";
    }
  }
  LoopHead(os, n, testBench);
  if (v.highStart) {
    os << "        #( " << n << "_low )" << "\n";
    if (m == kHdlMinDelay) {
      // The min fall was drawn where its window opens, so the whole fall window has to pass before
      // _low applies; the rise is then drawn where its own window opens.
      if (fs) {
        os << "        #( " << n << "_MaxHL - " << n << "_MinHL )" << "\n";
        // An early first fall was drawn at 0 instead of JFall before it, so a pass waits JFall
        // once here and once after its own fall. With Offset 0, Period 100, Duty 50, JFall 2 and
        // all else 0, _low and _high are 48: the rise comes at 48 + 2 = 50, the fall at 98, and
        // the next pass starts at 100.
        if (v.EF()) os << "        #( " << n << "_JFall )" << "\n";
        else os << "        #( " << n << "_JFall * 2 )" << "\n";
      }
      os << "            " << n << " = 1'b1;\n";
      // The rest of the rise window is split: its jitter passes here and its delay spread after
      // _high. Both belong to the stretch between the two drawn edges.
      if (rs) os << "        #( " << n << "_JRise * 2 )\n";
    } else if (m == kHdlMaxDelay) {
      // A max edge sits at the end of its window, so the window of the coming edge is waited out
      // before the signal changes.
      if (rs) os << "        #( " << n << "_MaxLH  - " << n << "_MinLH )" << "\n" << "        #( " << n << "_JRise * 2 )" << "\n";
      os << "            " << n << " = 1'b1;\n";
    } else {
      // A typical edge sits in the middle, so half of the window just left and half of the one
      // ahead are added to the phase.
      if (fs) os << "        #( " << n << "_JFall + (" << n << "_MaxHL - " << n << "_MinHL) / 2  )" << "\n";
      if (rs) os << "        #( " << n << "_JRise + (" << n << "_MaxLH - " << n << "_MinLH ) / 2  )" << "\n";
      os << "            " << n << " = 1'b1;\n";
    }
    os << "        #( " << n << "_high )" << "\n";
    if (m == kHdlMinDelay) {
      if (rs) os << "        #( " << n << "_MaxLH - " << n << "_MinLH )" << "\n";
      os << "            " << n << " = 1'b0;\n";
      // The other JFall of an early start, which brings the next pass to the point this one
      // started from.
      if (v.EF()) os << "        #( " << n << "_JFall ) ;\n";
    } else if (m == kHdlMaxDelay) {
      if (fs) os << "        #( " << n << "_MaxHL  - " << n << "_MinHL )" << "\n" << "        #( " << n << "_JFall * 2 )" << "\n";
      os << "            " << n << " = 1'b0;\n";
    } else {
      if (rs) os << "        #( " << n << "_JRise + (" << n << "_MaxLH - " << n << "_MinLH) / 2 )" << "\n";
      if (fs) os << "        #( " << n << "_JFall + (" << n << "_MaxHL - " << n << "_MinHL) / 2 )" << "\n";
      os << "            " << n << " = 1'b0;\n";
    }
  } else {
    // The low start mirrors the branch above with rise and fall exchanged, so a change to one
    // belongs in the other too.
    os << "        #( " << n << "_high )" << "\n";
    if (m == kHdlMinDelay) {
      if (rs) {
        os << "        #( " << n << "_MaxLH - " << n << "_MinLH )" << "\n";
        if (v.ER()) os << "        #( " << n << "_JRise )" << "\n";
        else os << "        #( " << n << "_JRise * 2 )" << "\n";
      }
      os << "            " << n << " = 1'b0;\n";
      if (fs) os << "        #( " << n << "_JFall * 2 )\n";
    } else if (m == kHdlMaxDelay) {
      if (fs) os << "        #( " << n << "_MaxHL  - " << n << "_MinHL )" << "\n" << "        #( " << n << "_JFall * 2 )" << "\n";
      os << "            " << n << " = 1'b0;\n";
    } else {
      if (rs) os << "        #( " << n << "_JRise + (" << n << "_MaxLH - " << n << "_MinLH) / 2  )" << "\n";
      if (fs) os << "        #( " << n << "_JFall + (" << n << "_MaxHL - " << n << "_MinHL ) / 2  )" << "\n";
      os << "            " << n << " = 1'b0;\n";
    }
    os << "        #( " << n << "_low )" << "\n";
    if (m == kHdlMinDelay) {
      if (fs) os << "        #( " << n << "_MaxHL - " << n << "_MinHL )" << "\n";
      os << "            " << n << " = 1'b1;\n";
      // Makes up for the single JRise wait above, as JFall does for a high start.
      if (v.ER()) os << "        #( " << n << "_JRise ) ;\n";
    } else if (m == kHdlMaxDelay) {
      if (rs) os << "        #( " << n << "_MaxLH  - " << n << "_MinLH )" << "\n" << "        #( " << n << "_JRise * 2 )" << "\n";
      os << "            " << n << " = 1'b1;\n";
    } else {
      if (fs) os << "        #( " << n << "_JFall + (" << n << "_MaxHL - " << n << "_MinHL) / 2 )" << "\n";
      if (rs) os << "        #( " << n << "_JRise + (" << n << "_MaxLH - " << n << "_MinLH) / 2 )" << "\n";
      os << "            " << n << " = 1'b1;\n";
    }
  }
  os << "      end\n";
  // Closes the named block that LoopHead opened.
  if (testBench) os << "    end\n";
  os << "  end\n\n";
}

}  // namespace

// Declared ahead because VERshowHarrowquillClockText calls it before its definition.
static void VERgenerateDependentClockText(std::ostream& os, TClock* clock, bool testBench);

// The common stem of a clock's names. For a model it is the declared reg's name where a
// declaration is found, otherwise the legal Verilog name. The blank that ends an escaped name is
// stripped, or a suffix appended to it would become a separate token.
std::string ClockPrefix(TClock* clock, bool model) {
  const std::string legal = MakeLegalVerilogName(clock->name);
  if (model)
    if (const TSignalDeclaration* d = FindSignalDeclaration(legal)) return StripEscapeBlank(d->GetRegName());
  return StripEscapeBlank(legal);
}

static void VERshowClockParmsText(std::ostream& os, TClock* clock) { ParmsOf(os, ClockPrefix(clock, false), ValuesOf(clock)); }

// Declares the names that VERshowClockParmDefsText assigns, with the same prefix; the two lists
// must stay in step.
static void VERshowClockParmDeclsText(std::ostream& os, TClock* clock) {
  const std::string n = ClockPrefix(clock, false);
  for (const char* s : {"_stop_time", "_Offset", "_Period", "_Duty", "_MinLH", "_MinHL", "_MaxLH", "_MaxHL", "_JRise",
                        "_JFall", "_low", "_high"})
    os << "    real " << n << s << ";" << "\n";
}

// Writes the formulas' text and not their present values, so the variables follow what the
// formulas refer to. Only the stop time and the choice between high and low start are fixed at
// writing time.
static void VERshowClockParmDefsText(std::ostream& os, TClock* clock) {
  const std::string n = ClockPrefix(clock, false);
  os << "    assign " << n << "_stop_time = " << TimeInDTU(gLastOutputTime) << ";" << "\n";
  const std::pair<const char*, TExpr*> lines[] = {
      {"_Offset = ", clock->GetOffsetExpr()},        {"_Period = ", clock->GetPeriodExpr()},
      {"_Duty = ", clock->GetDutyExpr()},            {"_MinLH = ", clock->GetMinUncertRiseExpr()},
      {"_MinHL = ", clock->GetMinUncertFallExpr()},  {"_MaxLH = ", clock->GetMaxUncertRiseExpr()},
      {"_MaxHL = ", clock->GetMaxUncertFallExpr()},  {"_JRise = ", clock->GetRiseJitterExpr()},
      {"_JFall = ", clock->GetFallJitterExpr()}};
  for (const auto& l : lines) os << "    assign " << n << l.first << FormulaText(l.second) << ";" << "\n";
  PhaseLines(os, n, ValuesOf(clock).highStart, "    assign ");
}

// Writes parameters and process together. A test bench takes its delay model from the host, a
// model from GetTimingModel.
static void VERshowClockText(std::ostream& os, TClock* clock, bool testBench) {
  const std::string model = GetTimingModel();
  const std::string n = ClockPrefix(clock, !testBench);
  const TClockValues v = ValuesOf(clock);
  ParmsOf(os, n, v);
  if (testBench) {
    // The test-bench head comes from the process body; its phases are the
    // parameters just written, which cannot be assigned.
    Auxiliary(os, clock, true, GetHdlHost().DelayType(), false);
    return;
  }
  // Auxiliary writes the head and the settling delays only for a test bench, so a model gets them
  // here.
  ClockHead(os, n, false);
  os << "    #0 #0 //let initial states settle" << "\n";
  if (model == "minmax") {
    MinMaxBody(os, n, v);
    os << "      end\n" << "  end\n\n";
    return;
  }
  Auxiliary(os, clock, false, DelayModelOf(model), false);
}

// Unlike VERshowClockText this writes no parameters, so a test bench has _low and _high assigned
// inside the process.
static void VERshowClockAuxiliaryText(std::ostream& os, TClock* clock, bool testBench, int delayModel) {
  Auxiliary(os, clock, testBench, delayModel, true);
}

// Folds delays and jitter into _low and _high, so that the loop only alternates two waits, whereas
// Auxiliary adds window parts in each pass.
static void VERshowHarrowquillClockText(std::ostream& os, TClock* clock, bool testBench, int m) {
  if (clock->GetReferenceClock()) {
    VERgenerateDependentClockText(os, clock, testBench);
    return;
  }
  const std::string n = ClockPrefix(clock, !testBench);
  const TClockValues v = ValuesOf(clock);
  if (m != kHdlMinDelay && m != kHdlMaxDelay) m = kHdlTypicalDelay;
  if (testBench) {
    ClockHead(os, n, true);
    // first and second are the nominal lengths of the low and high phase; the first edge's
    // following phase gets the Duty share.
    const std::string first = v.highStart ? n + "_Period * " + n + "_Duty / 100" : n + "_Period - " + n + "_Period * " + n + "_Duty / 100";
    const std::string second = v.highStart ? n + "_Period - " + n + "_Period * " + n + "_Duty / 100" : n + "_Period * " + n + "_Duty / 100";
    // Each phase is shifted by the distance between the drawn places of its two edges. For min
    // with a high start, Period 100, Duty 40, MinLH 2, MinHL 3 and jitters of 1, _low is 40 + 1 -
    // 2 = 39 and _high is 60 + 2 - 1 = 61. The two shifts cancel, so the sum stays one period.
    const std::string lowAdd = m == kHdlMinDelay ? " + (" + n + "_MinLH - " + n + "_JRise) - (" + n + "_MinHL - " + n + "_JFall);\n"
                               : m == kHdlMaxDelay ? " + (" + n + "_MaxLH + " + n + "_JRise) - (" + n + "_MaxHL + " + n + "_JFall);\n"
                                                   : " + (" + n + "_MinLH + " + n + "_MaxLH)/2 - (" + n + "_MinHL + " + n + "_MaxHL)/2;\n";
    const std::string highAdd = m == kHdlMinDelay ? " + (" + n + "_MinHL - " + n + "_JFall) - (" + n + "_MinLH - " + n + "_JRise);\n"
                                : m == kHdlMaxDelay ? " + (" + n + "_MaxHL + " + n + "_JFall) - (" + n + "_MaxLH + " + n + "_JRise);\n"
                                                    : " + (" + n + "_MinHL + " + n + "_MaxHL)/2 - (" + n + "_MinLH + " + n + "_MaxLH)/2;\n";
    os << "    " << n << "_low = " << first << lowAdd;
    os << "    " << n << "_high = " << second << highAdd;
  }
  if (!v.highStart) {
    os << "    " << n << " = " << "1'b0;\n" << "    #0 #0 //let initial states settle" << "\n";
    if (m == kHdlMinDelay) {
      // Here the simulation itself tests for an early edge. If it is early, the rise is drawn at 0
      // and the next two edges are written out to regain the true timing: with a sum of -1, _high
      // 40 and _low 60 the fall comes at 39 and the next rise at 99, where the loop takes over.
      os << "    if (( " << n << "_Offset + " << n << "_MinLH - " << n << "_JRise ) >= 0 )\n"
         << "      #( " << n << "_Offset + " << n << "_MinLH - " << n << "_JRise )\t\t" << n << " = " << "1'b1;\n"
         << "    else\n" << "      begin\n" << "      " << n << " = " << "1'b1;\n"
         << "      #( " << n << "_Offset + " << n << "_high + " << n << "_MinLH - " << n << "_JRise );\n"
         << "      " << n << " = " << "1'b0;\n" << "      #( " << n << "_low )\n" << "      " << n << " = " << "1'b1;\n"
         << "      end\n";
    } else if (m == kHdlMaxDelay) {
      os << "    #( " << n << "_Offset + " << n << "_MaxLH + " << n << "_JRise  )\t\t" << n << " = " << "1'b1;\n";
    } else {
      os << "    #( " << n << "_Offset + (" << n << "_MaxLH + " << n << "_MinLH) /2 )\t\t" << n << " = " << "1'b1;\n";
    }
  } else {
    os << "    " << n << " = " << "1'b1;\n" << "    #0 #0 //let initial states settle" << "\n";
    if (m == kHdlMinDelay) {
      // The early first fall is handled likewise, ending on a fall so that the loop can begin with
      // _low.
      os << "    if (( " << n << "_Offset + " << n << "_MinHL - " << n << "_JFall ) >= 0)\n"
         << "      #( " << n << "_Offset + " << n << "_MinHL - " << n << "_JFall )\t\t" << n << " = " << "1'b0;\n"
         << "    else\n" << "      begin\n" << "      " << n << " = " << "1'b0;\n"
         << "      #( " << n << "_Offset + " << n << "_low + " << n << "_MinHL - " << n << "_JFall )\n"
         << "      " << n << " = " << "1'b1;\n" << "      #( " << n << "_high )\n" << "      " << n << " = " << "1'b0;\n"
         << "      end\n";
    } else if (m == kHdlMaxDelay) {
      os << "    #( " << n << "_Offset + " << n << "_MaxHL + " << n << "_JFall )\t\t" << n << " = " << "1'b0;\n";
    } else {
      os << "    #( " << n << "_Offset + (" << n << "_MaxHL + " << n << "_MinHL) /2 )\t\t" << n << " = " << "1'b0;\n";
    }
  }
  // Whichever way the first edge was written, the signal now holds the level after it, and the
  // loop starts with that level's phase.
  LoopHead(os, n, testBench);
  if (v.highStart)
    os << "        #( " << n << "_low )\n" << "        " << n << " = 1'b1;" << "\n" << "        #( " << n << "_high )\n"
       << "        " << n << " = 1'b0;\n";
  else
    os << "        #( " << n << "_high )\n" << "        " << n << " = 1'b0;" << "\n" << "        #( " << n << "_low )\n"
       << "        " << n << " = 1'b1;" << "\n";
  os << "      end\n";
  if (testBench) os << "    end\n";
  os << "  end\n\n";
}

// Derives the clock by counting changes of the reference, two per reference period, so it needs no
// times at all. Its assignments are nonblocking, so processes woken by the same reference edge
// still read the old level. Nothing is written for a clock without a reference.
static void VERgenerateDependentClockText(std::ostream& os, TClock* clock, bool testBench) {
  TClock* ref = clock->GetReferenceClock();
  if (!ref) return;
  const std::string n = StripEscapeBlank(MakeLegalVerilogName(clock->name));
  // Separated looks only for names that begin with this clock's prefix, so the reference's name
  // brings along the blank that an escaped name needs before the closing parenthesis.
  const std::string q = StripEscapeBlank(MakeLegalVerilogName(ref->name)) + (MakeLegalVerilogName(ref->name).back() == ' ' ? " " : "");
  // The divisor is rounded to a whole number, halves away from zero: 2.5 counts as 3.
  const long long d = std::llround(clock->GetDivisor());
  const long long w = clock->GetPulseWidth();
  const long long o = clock->GetPulseOffset();
  const bool highStart = clock->GetState(0) == '1';
  if (testBench) os << "always" << "\n" << "  begin                  //CLOCK " << n << "\n";
  else os << "initial" << "\n" << "  begin                 //CLOCK " << n << "\n";
  os << "    wait (tb_status[0] == 1'b1)" << "\n";
  // Lines the start up with a reference edge of the same direction as this clock's own first edge.
  if (!highStart) os << "    " << n << " <= 1'b0;\n" << "    @(posedge " << q << ");\n";
  else os << "    " << n << " <= 1'b1;\n" << "    @(negedge " << q << ");\n";
  if (o != 0) os << "    repeat(" << o << ")\n" << "      @(" << q << ");  // wait for the pulse offset\n";
  if (testBench) os << "    begin: " << n << "_clock_loop" << "\n" << "    while (tb_status[0] == 1'b1)\n";
  else os << "    while (1)\n";
  os << "      begin\n";
  os << "      " << n << (highStart ? " <= 1'b0;" : " <= 1'b1;") << "  // drive first part of cycle\n";
  if (w != 0) os << "      repeat (" << w << ")\n" << "        @(" << q << ");\n\n";
  os << "      " << n << (highStart ? " <= 1'b1;" : " <= 1'b0;") << "  // drive second part of cycle\n";
  // Both parts together last 2 * d changes, which is d reference periods: a divisor of 4 and a
  // width of 3 give 3 + 5 = 8.
  os << "      repeat (" << (2 * d - w) << ")\n" << "        @(" << q << ");\n";
  os << "      end\n";
  if (testBench) os << "      end\n";
  os << "    end\n";
}


namespace {

// An escaped identifier ends at white space only, so a variable of an
// escaped clock name ("\\2x_MinLH") must be followed by a blank before a
// parenthesis or a semicolon.
std::string SeparateEscapedNames(std::string text, const std::string& prefix) {
  // Plain names need no blank. An empty prefix must leave here too, because the search below would
  // match it everywhere and stop advancing.
  if (prefix.empty() || prefix[0] != '\\') return text;
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
    // The match is extended over the suffix, so the blank lands behind "\2x_MinLH" and not inside
    // it.
    size_t end = at + prefix.size();
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
    // White space already there is enough, and a name that ends the text gets nothing.
    if (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n') text.insert(end, " ");
    at = end;
  }
  return text;
}

// Runs a writer on a stream of the same number format and passes its text
// on with escaped names separated.
template <class F>
void Separated(std::ostream& os, const std::string& prefix, F write) {
  // The text is collected first because a name is put together from several outputs and can be
  // checked only when complete. Locale, flags and precision are copied so that numbers look as
  // they would on os.
  std::ostringstream text;
  text.imbue(os.getloc());
  text.flags(os.flags());
  text.precision(os.precision());
  write(text);
  os << SeparateEscapedNames(text.str(), prefix);
}

}  // namespace

// In these wrappers the prefix must be the one the wrapped writer builds its names from, or its
// escaped names would not be found.
void VERshowClockParms(std::ostream& os, TClock* clock) {
  Separated(os, ClockPrefix(clock, false), [&](std::ostream& t) { VERshowClockParmsText(t, clock); });
}
void VERshowClockParmDecls(std::ostream& os, TClock* clock) {
  Separated(os, ClockPrefix(clock, false), [&](std::ostream& t) { VERshowClockParmDeclsText(t, clock); });
}
void VERshowClockParmDefs(std::ostream& os, TClock* clock) {
  Separated(os, ClockPrefix(clock, false), [&](std::ostream& t) { VERshowClockParmDefsText(t, clock); });
}
// The prefix follows testBench in the same way as in VERshowClockText, since a model may use the
// reg's name.
void VERshowClock(std::ostream& os, TClock* clock, bool testBench) {
  Separated(os, ClockPrefix(clock, !testBench), [&](std::ostream& t) { VERshowClockText(t, clock, testBench); });
}
void VERshowClockAuxiliary(std::ostream& os, TClock* clock, bool testBench, int delayModel) {
  Separated(os, ClockPrefix(clock, !testBench),
            [&](std::ostream& t) { VERshowClockAuxiliaryText(t, clock, testBench, delayModel); });
}
void VERshowHarrowquillClock(std::ostream& os, TClock* clock, bool testBench, int m) {
  Separated(os, ClockPrefix(clock, !testBench), [&](std::ostream& t) { VERshowHarrowquillClockText(t, clock, testBench, m); });
}
void VERgenerateDependentClock(std::ostream& os, TClock* clock, bool testBench) {
  Separated(os, ClockPrefix(clock, false), [&](std::ostream& t) { VERgenerateDependentClockText(t, clock, testBench); });
}

// Writes only the process, in its test-bench form. For a clock without a reference the timing
// variables it reads must be declared and set elsewhere, as VERshowClockParmDecls and
// VERshowClockParmDefs do.
void VERshowClockNoParms(std::ostream& os, TClock* clock) {
  VERshowHarrowquillClock(os, clock, true, GetHdlHost().DelayType());
}
