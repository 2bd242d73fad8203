#pragma once
// Diagram clocks as Verilog processes that compute their edges from the
// clock's timing variables (N_stop_time, N_Offset, N_Period, N_Duty,
// N_MinLH, N_MaxLH, N_MinHL, N_MaxHL, N_JRise, N_JFall, N_low, N_high).
//
// In the simulation model N is the register of the clock's declaration
// (written after CreateTopLevelSignals); elsewhere the clock's legal name.
// Numbers come in the stream's format: six decimals in the model file,
// six significant digits in the texts scripts fetch.
#include <iosfwd>
#include <string>

class TClock;

// The variable prefix of the clock: model selects the declaration's
// register; the closing blank of an escaped name is removed.
std::string ClockPrefix(TClock* clock, bool model);

void VERshowClockParms(std::ostream& os, TClock* clock);
void VERshowClockParmDecls(std::ostream& os, TClock* clock);
void VERshowClockParmDefs(std::ostream& os, TClock* clock);
// The parameter form and a complete process: the model's (testBench false,
// by the diagram's timing model) or a test bench's (by the project's delay
// type).
void VERshowClock(std::ostream& os, TClock* clock, bool testBench);
// The process body for one delay model (0 min, 1 typical, 2 max).
void VERshowClockAuxiliary(std::ostream& os, TClock* clock, bool testBench, int delayModel);
// The test-bench clock process.
void VERshowHarrowquillClock(std::ostream& os, TClock* clock, bool testBench, int delayModel);
// The process of a clock derived from a reference clock.
void VERgenerateDependentClock(std::ostream& os, TClock* clock, bool testBench);
void VERshowClockNoParms(std::ostream& os, TClock* clock);
