#pragma once
// Diagram clocks as VHDL processes that toggle the clock signal with waits
// computed from the clock's timing variables (N_stop_time, N_Offset,
// N_Period, N_Duty, N_MinLH, N_MaxLH, N_MinHL, N_MaxHL, N_JRise, N_JFall,
// N_low, N_high), the same variables as the Verilog clock processes.
//
// With the loop flag set a process waits for the test-bench status
// tb_status (TB_ONCE or TB_LOOPING) and stops when it becomes TB_DONE;
// without it the process runs freely up to the stop time.  Numbers come in
// the stream's format.
#include <iosfwd>
#include <string>

class TClock;

// The clock's VHDL name with the suffix, inside the closing backslash of an
// extended identifier.
std::string VhdlClockName(TClock* clock, const char* suffix);

// The signals a test bench assigns the clock's values to (nothing for a
// clock derived from another).
void VHDLshowClockParmDecls(std::ostream& os, TClock* clock);
// The real variables of a test-bench process that computes those values
// (nothing for a derived clock).
void VHDLshowClockParmVariableDecls(std::ostream& os, TClock* clock);
// The process that reads the clock's values from those signals.
void VHDLshowClockNoParms(std::ostream& os, TClock* clock, bool loop);
// A self-contained process whose variables hold the clock's current values.
void VHDLshowClock(std::ostream& os, TClock* clock, bool loop);
// The process of a clock derived from a reference clock: it counts the
// reference clock's edges.
void VHDLgenerateDependentClock(std::ostream& os, TClock* clock, bool loop);
