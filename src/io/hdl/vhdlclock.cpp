/*
 * Writes the VHDL text of one process for a clock, and the declarations that go with it. A clock
 * with a reference goes to VHDLgenerateDependentClock; for the others, TNames holds the
 * identifiers and TValues the numbers, and the process gets its phase lengths, an initial level, a
 * first edge and a loop with one period in each pass. The arithmetic is written as expressions
 * over the names and runs in the simulator, while TValues and the delay kind decide which
 * statements are written. With the loop flag the process follows tb_status; without it, uncertain
 * edges appear as X windows. Declarations and processes fit together only because both take their
 * names from VhdlClockName.
 */
#include "io/hdl/vhdlclock.h"

#include <cmath>
#include <ostream>

#include "io/hdl/hdlhost.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/vernames.h"
#include "io/hdl/vhdlnames.h"
#include "model/signals/clock.h"

namespace {

// A VHDL wait until resumes on an event, not on a condition that already holds, so a process that
// gets here waits for the next change of tb_status.
constexpr const char* kStatusWait = "  wait until (tb_status = TB_ONCE) or (tb_status = TB_LOOPING);\n";
// Belongs after a wait with a timeout: such a wait ends either way, and this line tells a stop
// from elapsed time. The exit needs an enclosing loop in the generated text.
constexpr const char* kExitLine = "        if (tb_status = TB_DONE) then exit; end if;";

// The names of one clock's process.
struct TNames {
  explicit TNames(TClock* c)
      : n(VhdlClockName(c, "")), stop(VhdlClockName(c, "_stop_time")), off(VhdlClockName(c, "_Offset")),
        per(VhdlClockName(c, "_Period")), duty(VhdlClockName(c, "_Duty")), minLH(VhdlClockName(c, "_MinLH")),
        maxLH(VhdlClockName(c, "_MaxLH")), minHL(VhdlClockName(c, "_MinHL")), maxHL(VhdlClockName(c, "_MaxHL")),
        jRise(VhdlClockName(c, "_JRise")), jFall(VhdlClockName(c, "_JFall")), low(VhdlClockName(c, "_low")),
        high(VhdlClockName(c, "_high")) {}
  std::string n, stop, off, per, duty, minLH, maxLH, minHL, maxHL, jRise, jFall, low, high;
};

// The clock's numbers at the time of writing. They select the statements, and VHDLshowClock also
// prints them as initial values.
struct TValues {
  explicit TValues(TClock* c)
      : offset(c->GetOffset()), period(c->GetPeriodResult()), duty(c->GetDuty()), minLH(c->GetMinUncertRise()),
        maxLH(c->GetMaxUncertRise()), minHL(c->GetMinUncertFall()), maxHL(c->GetMaxUncertFall()),
        jRise(c->GetRiseJitter()), jFall(c->GetFallJitter()), highStart(c->GetState(0) == '1') {}
  // Tests the width of the edge's window: the spread of the delays plus the jitter on both sides.
  // Delays of 2 to 4 with a jitter of 1 give 4 - 2 + 2 = 4; equal delays without jitter give 0, a
  // certain edge.
  bool RiseUncertain() const { return maxLH - minLH + 2 * jRise != 0.0; }
  bool FallUncertain() const { return maxHL - minHL + 2 * jFall != 0.0; }
  double offset, period, duty, minLH, maxLH, minHL, maxHL, jRise, jFall;
  // Any GetState(0) other than '1' makes the clock start low.
  bool highStart;
};

// Any delay type but minimum and maximum is handled as typical, so the callers have just three
// cases.
int DelayKind() {
  const int d = GetHdlHost().DelayType();
  return d == kHdlMinDelay || d == kHdlMaxDelay ? d : kHdlTypicalDelay;
}

// A time in display units followed by the unit.
struct TTime {
  // In base units; the stream operator converts to display units, so that the number agrees with
  // the unit written after it.
  double base;
};
std::ostream& operator<<(std::ostream& os, TTime t) { return os << TimeInDTU(t.base) << " " << VhdlTimeUnitName(); }

// The first edge of a free-running process, from the clock's offset: the
// edge's window as "X" when it is uncertain, then the new level.  A certain
// edge still waits for its delay, so that it comes where the phases that
// follow expect it.  The waits go up to absolute times, so that a window
// that opens before 0 (jitter wider than the offset) holds "X" from 0 up
// to where it closes instead of asking for a negative wait.
void FreeFirstEdge(std::ostream& os, const TNames& n, const TValues& v) {
  const auto waitUntil = [&](const std::string& at) {
    os << "  if ( " << at << " > now ) then\n    wait for ( " << at << " ) - now;\n  end if;\n";
  };
  // A high start falls first, so the fall's delays and jitter apply; a low start takes those of
  // the rise.
  const bool uncertain = v.highStart ? v.FallUncertain() : v.RiseUncertain();
  const std::string& minD = v.highStart ? n.minHL : n.minLH;
  const std::string& maxD = v.highStart ? n.maxHL : n.maxLH;
  const std::string& jit = v.highStart ? n.jFall : n.jRise;
  if (uncertain) {
    // With offset 1, delays 0 to 2 and jitter 3 the window opens at -2: no wait takes place, and
    // the X replaces the initial level in the same instant. The window closes at 1 + 2 + 3 = 6,
    // which the second wait goes up to.
    waitUntil(n.off + " + " + minD + " - " + jit);
    os << "  " << n.n << " <= 'X';\n";
    waitUntil(n.off + " + " + maxD + " + " + jit);
  } else {
    waitUntil(n.off + " + " + minD);
  }
  os << "  " << n.n << (v.highStart ? " <= '0';\n" : " <= '1';\n");
}

// One pass is a whole period and the condition is read only between passes, so a free clock can
// run on past the stop time until its pass is finished.
void LoopHead(std::ostream& os, const TNames& n, bool loop) {
  if (loop) os << "  while (tb_status = TB_ONCE) or (tb_status = TB_LOOPING) loop\n";
  else os << "  while ( now < " << n.stop << " ) loop\n";
}

// Entered just after the first edge, so a high start is low here and waits out its low phase
// first. An X window takes time of its own between the phases: a pass lasts low plus high plus
// both windows.
void FreeRunningBody(std::ostream& os, const TNames& n, const TValues& v) {
  auto rise = [&] {
    if (v.RiseUncertain())
      os << "          " << n.n << " <= 'X';" << "\n" << "        wait for " << n.maxLH << " - " << n.minLH << " + "
         << n.jRise << " * 2;" << "\n";
    os << "          " << n.n << " <= '1';" << "\n";
  };
  auto fall = [&] {
    if (v.FallUncertain())
      os << "          " << n.n << " <= 'X';" << "\n" << "        wait for " << n.maxHL << " - " << n.minHL << " + "
         << n.jFall << " * 2;" << "\n";
    os << "          " << n.n << " <= '0';" << "\n";
  };
  if (v.highStart) {
    os << "        wait for " << n.low << ";" << "\n";
    rise();
    os << "        wait for " << n.high << ";" << "\n";
    fall();
  } else {
    os << "        wait for " << n.high << ";" << "\n";
    fall();
    os << "        wait for " << n.low << ";" << "\n";
    rise();
  }
}

// The end of a process.  A free-running one then waits for ever: starting
// over would drive the clock back to its initial level after the stop time
// and keep the simulation from ending.
void ProcessEnd(std::ostream& os, bool loop) {
  os << "  end loop;" << "\n";
  // A VHDL process without this wait starts again at its begin. The status form relies on that:
  // after TB_DONE it goes back to the initial level and waits for the next run.
  if (!loop) os << "  wait;" << "\n";
  os << "end process;" << "\n" << "\n";
}

void PhaseWait(std::ostream& os, const std::string& phase) {
  os << "        wait until (tb_status = TB_DONE) for " << phase << ";" << "\n" << kExitLine << "\n";
}

void EdgeWait(std::ostream& os, const std::string& text) {
  os << "        wait until (tb_status = TB_DONE) for " << text << ";" << "\n" << kExitLine << "\n";
}

// Writes the rise at the end of a low phase. The waits can leave the loop on TB_DONE, so the level
// after them is assigned only while the run goes on; the text must therefore stand inside the
// loop.
void RisingBlock(std::ostream& os, const TNames& n, const TValues& v, int delay) {
  if (delay == kHdlMinDelay) {
    if (v.FallUncertain()) EdgeWait(os, "(" + n.minHL + " + " + n.jFall + " )");
    os << "        " << n.n << " <= '1';" << "\n";
    os << "        wait until (tb_status = TB_DONE) for ( " << n.jRise << " );\n" << kExitLine << "\n";
  } else if (delay == kHdlMaxDelay) {
    EdgeWait(os, "( " + n.maxLH + " + " + n.jRise + " * 2 )");
    os << "        " << n.n << " <= '1';" << "\n";
  } else {
    // Typical edges lie in the middle of their windows, while the low phase runs from the end of
    // the fall's window to the start of the rise's. The two waits add the missing halves: with
    // fall delays 1 to 3, rise delays 2 to 4 and both jitters 1, they are 1 + 2 / 2 = 2 and 2 / 2
    // + 1 = 2.
    if (v.FallUncertain()) EdgeWait(os, "(  " + n.jFall + " + (" + n.maxHL + " - " + n.minHL + ") / 2 )");
    EdgeWait(os, "( ( " + n.maxLH + " - " + n.minLH + " ) / 2 + " + n.jRise + " )");
    os << "        " << n.n << " <= '1';" << "\n";
  }
}

void FallingBlock(std::ostream& os, const TNames& n, const TValues& v, int delay) {
  if (delay == kHdlMinDelay) {
    if (v.RiseUncertain()) EdgeWait(os, "(" + n.minLH + " + " + n.jRise + " )");
    os << "        " << n.n << " <= '0';" << "\n";
    os << "        wait until (tb_status = TB_DONE) for ( " << n.jFall << " );\n" << kExitLine << "\n";
  } else if (delay == kHdlMaxDelay) {
    EdgeWait(os, "( " + n.maxHL + " + " + n.jFall + " * 2 )");
    os << "        " << n.n << " <= '0';" << "\n";
  } else {
    // The mirror of the typical rise: first the rest of the rise's window, then half of the
    // fall's.
    if (v.RiseUncertain()) EdgeWait(os, "( " + n.jRise + " + ( " + n.maxLH + " - " + n.minLH + " ) / 2 )");
    // Both branches write the same expression; the generated text differs in one blank.
    if (v.highStart) EdgeWait(os, "( ( " + n.maxHL + " - " + n.minHL + " ) / 2 + " + n.jFall + " )");
    else EdgeWait(os, "( (" + n.maxHL + " - " + n.minHL + " ) / 2 + " + n.jFall + " )");
    os << "        " << n.n << " <= '0';" << "\n";
  }
}

std::string Extended(const std::string& name, const char* suffix) {
  if (name.size() >= 2 && name.front() == '\\' && name.back() == '\\')
    return name.substr(0, name.size() - 1) + suffix + "\\";
  return name + suffix;
}

}  // namespace

std::string VhdlClockName(TClock* clock, const char* suffix) {
  return Extended(VhdlSignalName(clock->name), suffix ? suffix : "");
}

void VHDLshowClockParmDecls(std::ostream& os, TClock* clock) {
  if (clock->GetReferenceClock()) return;
  // gLastOutputTime must already be set, as its value at this moment becomes the initial value in
  // the text.
  os << "  signal " << VhdlClockName(clock, "_stop_time") << " : time := " << TTime{gLastOutputTime} << ";" << "\n";
  for (const char* s : {"_Offset", "_Period", "_Duty", "_MinLH", "_MaxLH", "_MinHL", "_MaxHL", "_JRise", "_JFall"})
    os << "  signal " << VhdlClockName(clock, s) << " : time;\n";
}

void VHDLshowClockParmVariableDecls(std::ostream& os, TClock* clock) {
  if (clock->GetReferenceClock()) return;
  // The list has to stay in step with the one in VHDLshowClockParmDecls: each entry is a signal's
  // suffix followed by _real.
  for (const char* s : {"_Offset_real", "_Period_real", "_Duty_real", "_MinLH_real", "_MaxLH_real", "_MinHL_real",
                        "_MaxHL_real", "_JRise_real", "_JFall_real"})
    os << "      variable " << VhdlClockName(clock, s) << " : real;\n";
}

void VHDLshowClockNoParms(std::ostream& os, TClock* clock, bool loop) {
  if (clock->GetReferenceClock()) {
    VHDLgenerateDependentClock(os, clock, loop);
    return;
  }
  const TNames n(clock);
  const TValues v(clock);
  const int delay = DelayKind();
  // The duty signal carries the percentage as a number of ns; reading it
  // in ps keeps its fraction.
  const std::string share = " * (real(" + n.duty + " / 1 ps)/100000.0)";
  // low and high get their values after begin, and behind the status wait where there is one. An
  // initial value in the declaration would be computed once, before a bench can assign the signals
  // it reads.
  os << VhdlClockName(clock, "PROCESS") << " : process\n" << "variable " << n.low << " : time;\n"
     << "variable " << n.high << " : time;\n" << "begin\n";
  os << "  " << n.n << (v.highStart ? " <= '1';\n" : " <= '0';\n");
  if (loop) os << kStatusWait;
  // The low phase runs from a fall to a rise, so it grows by the rise's delay and shrinks by the
  // fall's; high gets the opposite, and their sum stays the period. For a typical low start with
  // period 100, duty 40, rise delays 2 to 4 and fall delays 1 to 3, low is 100 - 40 + 3 - 2 = 61
  // and high is 40 + 2 - 3 = 39.
  os << "  " << n.low << " := ";
  if (v.highStart) os << n.per << share;
  else os << n.per << " - " << n.per << share;
  if (delay == kHdlMinDelay)
    os << " + (" << n.minLH << " - " << n.jRise << ") - (" << n.minHL << " - " << n.jFall << ");\n";
  else if (delay == kHdlMaxDelay)
    os << " + (" << n.maxLH << " + " << n.jRise << ") - (" << n.maxHL << " + " << n.jFall << ");\n";
  else
    os << " + (" << n.minLH << " + " << n.maxLH << ")/2 - (" << n.minHL << " + " << n.maxHL << ")/2;\n";
  os << "  " << n.high << " := ";
  if (v.highStart) os << n.per << " - " << n.per << share;
  else os << n.per << share;
  if (delay == kHdlMinDelay)
    os << " + (" << n.minHL << " - " << n.jFall << ") - (" << n.minLH << " - " << n.jRise << ");\n";
  else if (delay == kHdlMaxDelay)
    os << " + (" << n.maxHL << " + " << n.jFall << ") - (" << n.maxLH << " + " << n.jRise << ");\n";
  else
    os << " + (" << n.minHL << " + " << n.maxHL << ")/2 - (" << n.minLH << " + " << n.maxLH << ")/2;\n";
  if (loop) {
    // The first edge; under minimum delays one that would lie before 0 is
    // dropped and the clock joins its cycle one phase later.
    const std::string& minD = v.highStart ? n.minHL : n.minLH;
    const std::string& maxD = v.highStart ? n.maxHL : n.maxLH;
    const std::string& jit = v.highStart ? n.jFall : n.jRise;
    const char* level = v.highStart ? "'0'" : "'1'";
    const char* back = v.highStart ? "'1'" : "'0'";
    // After its first edge a high start is low, so low is its first phase.
    const std::string& first = v.highStart ? n.low : n.high;
    const std::string& second = v.highStart ? n.high : n.low;
    if (delay == kHdlMinDelay)
      os << "  if ( " << n.off << " + " << minD << " >= " << jit << " ) then\n    wait for ( " << n.off << " + " << minD
         << " - " << jit << " );\n  end if;\n";
    else if (delay == kHdlMaxDelay)
      os << "    wait for ( " << n.off << " + " << maxD << " + " << jit << " );\n";
    else
      os << "    wait for ( " << n.off << " + ( " << maxD << " + " << minD << " ) / 2 );\n";
    os << "  " << n.n << " <= " << level << ";\n";
    // With offset 1, delay 0, jitter 3 and a first phase of 40, the edge would lie at -2. The
    // clock then takes its new level without a wait and turns back at 1 + 40 + 0 - 3 = 38, which
    // is 40 after -2.
    if (delay == kHdlMinDelay)
      os << "  if ( " << n.off << " + " << minD << " < " << jit << " ) then\n    wait until (tb_status = TB_DONE) for ( "
         << n.off << " + " << first << " + " << minD << " - " << jit << ");\n    if (tb_status /= TB_DONE) then"
         << "\n" << "      " << n.n << " <= " << back << ";" << "\n" << "      wait until (tb_status = TB_DONE) for "
         << second << ";" << "\n" << "      if (tb_status /= TB_DONE) then" << "\n" << "        " << n.n << " <= "
         << level << ";" << "\n" << "      end if;\n    end if;\n  end if;\n";
  } else {
    FreeFirstEdge(os, n, v);
  }
  LoopHead(os, n, loop);
  if (loop) {
    const std::string& first = v.highStart ? n.low : n.high;
    const std::string& second = v.highStart ? n.high : n.low;
    const char* a = v.highStart ? "'1'" : "'0'";
    const char* b = v.highStart ? "'0'" : "'1'";
    // The loop drives plain levels without an X window, as the chosen delay is already part of the
    // two phase lengths. TB_DONE is tested before each assignment, so a stop adds no further edge
    // from the loop.
    os << "    wait until (tb_status = TB_DONE) for " << first << ";" << "\n"
       << "    if (tb_status = TB_DONE) then exit; end if;" << "\n" << "    " << n.n << " <= " << a << ";" << "\n"
       << "    wait until (tb_status = TB_DONE) for " << second << ";" << "\n"
       << "    if (tb_status = TB_DONE) then exit; end if;" << "\n" << "    " << n.n << " <= " << b << ";" << "\n";
  } else {
    FreeRunningBody(os, n, v);
  }
  ProcessEnd(os, loop);
}

void VHDLshowClock(std::ostream& os, TClock* clock, bool loop) {
  if (clock->GetReferenceClock()) {
    VHDLgenerateDependentClock(os, clock, loop);
    return;
  }
  const TNames n(clock);
  const TValues v(clock);
  const int delay = DelayKind();
  os << VhdlClockName(clock, "PROCESS") << " : process\n";
  os << "variable " << n.stop << " : time := " << TTime{gLastOutputTime} << ";" << "\n";
  os << "variable " << n.off << " : time := " << TTime{v.offset} << ";" << "\n";
  os << "variable " << n.per << " : time := " << TTime{v.period} << ";" << "\n";
  os << "variable " << n.duty << " : real := ";
  // A VHDL real literal needs a point, so a whole number gets one here: 50 is written 50.0. The
  // bound keeps the value well within the range of the cast.
  if (v.duty == std::floor(v.duty) && std::fabs(v.duty) < 1e15) os << static_cast<long long>(v.duty) << ".0";
  else os << v.duty;
  os << ";" << "\n";
  os << "variable " << n.minLH << " : time := " << TTime{v.minLH} << ";" << "\n";
  os << "variable " << n.maxLH << " : time := " << TTime{v.maxLH} << ";" << "\n";
  os << "variable " << n.minHL << " : time := " << TTime{v.minHL} << ";" << "\n";
  os << "variable " << n.maxHL << " : time := " << TTime{v.maxHL} << ";" << "\n";
  os << "variable " << n.jRise << " : time := " << TTime{v.jRise} << ";" << "\n";
  os << "variable " << n.jFall << " :time := " << TTime{v.jFall} << ";" << "\n";
  // A phase is what remains between two windows, from the end of one to the start of the next. For
  // a low start with period 100, duty 50, rise delays 2 to 4, fall delays 1 to 3 and both jitters
  // 1, high is 50 - (4 - 1 + 1 + 1) = 45 and low is 100 - 50 - (3 - 2 + 1 + 1) = 47; with two
  // windows of 4 each that makes 100 again.
  const std::string lowRest = n.maxHL + " - " + n.minLH + " + " + n.jRise + " + " + n.jFall + " );\n";
  const std::string highRest = n.maxLH + " - " + n.minHL + " + " + n.jFall + " + " + n.jRise + " );\n";
  const std::string share = n.per + " * " + n.duty + " / 100";
  // These declarations must follow the ones above, since VHDL lets an initial value use only names
  // declared before it. The duty share goes to the phase that follows the first edge: low for a
  // high start, high for a low one.
  if (v.highStart) {
    os << "variable " << n.low << " : time := " << share << " - (" << lowRest;
    os << "variable " << n.high << " : time := " << n.per << " - " << share << " - (" << highRest;
  } else {
    os << "variable " << n.high << " : time := " << share << " - (" << highRest;
    os << "variable " << n.low << " : time := " << n.per << " - " << share << " - (" << lowRest;
  }
  os << "begin\n" << "    " << n.n << (v.highStart ? " <= '1';\n" : " <= '0';\n");
  if (loop) os << kStatusWait;
  if (loop) {
    // A high start's first edge falls: its window is the fall jitter's.
    os << "  wait for " << n.off << " - " << (v.highStart ? n.jFall : n.jRise) << ";";
    if (!v.highStart) {
      if (delay != kHdlMinDelay && v.RiseUncertain()) {
        if (delay == kHdlMaxDelay) os << "    wait for ( " << n.maxLH << " + " << n.jRise << " * 2 );\n";
        else os << "    wait for ( ( " << n.maxLH << " - " << n.minLH << " ) / 2 );\n";
      }
      os << "    " << n.n << " <= '1';\n";
    } else {
      if (delay != kHdlMinDelay && v.FallUncertain()) {
        if (delay == kHdlMaxDelay) os << "    wait for ( " << n.maxHL << " + " << n.jFall << " * 2);\n";
        else os << "    wait for ( ( " << n.maxHL << " - " << n.minHL << " ) / 2 );\n";
      }
      os << "    " << n.n << " <= '0';\n";
    }
  } else {
    FreeFirstEdge(os, n, v);
  }
  LoopHead(os, n, loop);
  if (loop) {
    // The loop starts with the phase that follows the first edge, and phases and edges must
    // alternate, because a typical edge block also waits out the rest of the window before it.
    if (v.highStart) {
      PhaseWait(os, n.low);
      RisingBlock(os, n, v, delay);
      PhaseWait(os, n.high);
      FallingBlock(os, n, v, delay);
    } else {
      PhaseWait(os, n.high);
      FallingBlock(os, n, v, delay);
      PhaseWait(os, n.low);
      RisingBlock(os, n, v, delay);
    }
  } else {
    FreeRunningBody(os, n, v);
  }
  ProcessEnd(os, loop);
}

// Counts events on the reference signal instead of using times, so the clock follows the
// reference's own delays. With divisor 2, pulse width 2 and a reference that starts low, it rises
// on the first reference edge, falls on the third and rises again on the fifth.
void VHDLgenerateDependentClock(std::ostream& os, TClock* clock, bool loop) {
  TClock* ref = clock->GetReferenceClock();
  if (!ref) return;
  const std::string n = VhdlSignalName(clock->name);
  const std::string q = VhdlSignalName(ref->name);
  const bool refLow = ref->GetState(0) == '0';
  const long long w = clock->GetPulseWidth();
  const long long o = clock->GetPulseOffset();
  // The divisor counts reference periods of two edges each; what the pulse does not use is left
  // for the second half. Divisor 2 with width 1 leaves 4 - 1 = 3 edges.
  const long long k = static_cast<long long>(std::trunc(2.0 * clock->GetDivisor() - static_cast<double>(w)));
  os << VhdlClockName(clock, "_process") << " : process\n" << "begin    -- CLOCK " << n << "\n";
  if (loop) os << kStatusWait;
  if (refLow)
    os << "  " << n << " <= '0';\n" << "  wait until " << q << "'event and (" << q << "'last_value = '0' and " << q
       << " = '1');\n";
  else
    os << "  " << n << " <= '1';\n" << "  wait until " << q << "'event and (" << q << "'last_value = '1' and " << q
       << " = '0');\n";
  // The offset counts events after that first edge: an offset of 1 puts the start of the pulse on
  // the next change of the reference.
  if (o != 0)
    os << "  -- wait for the pulse offset\n" << "  for i in 1 to " << o << " loop\n" << "    wait until " << q
       << "'event;\n" << "  end loop;\n";
  // The free form needs no stop time: once the reference makes no more events, the process stays
  // in its wait.
  if (loop) os << "  while (tb_status = TB_ONCE) or (tb_status = TB_LOOPING) loop\n";
  else os << "  while (true) loop\n";
  os << "    -- drive first half of cycle (pulse width)\n" << "    " << n << (refLow ? " <= '1';\n" : " <= '0';\n");
  if (w != 0) os << "    for i in 1 to " << w << " loop\n" << "      wait until " << q << "'event;\n" << "    end loop;\n";
  os << "    " << n << (refLow ? " <= '0';\n" : " <= '1';\n");
  // For a count of 0 or less the range is empty in VHDL, and the loop is passed without a wait.
  os << "    -- drive second half of cycle\n" << "    for i in 1 to " << k << " loop\n" << "      wait until " << q
     << "'event;\n" << "    end loop;\n";
  os << "  end loop;  -- while\n" << "end process;\n";
}
