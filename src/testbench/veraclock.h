#pragma once
// Diagram clocks in Vera for generated test benches: the declarations of a
// clock's timing variables (N_Offset, N_Period, N_Duty, the four
// uncertainties, the two jitters, N_low and N_high; their values come from
// the Vera parameter assignments) and the code that drives the clock.
#include <iosfwd>
#include <string>

class TClock;

// Vera takes the diagram's names as they stand.
std::string MakeLegalVeraName(const char* name);

// Eleven "  integer N_x;" lines; nothing for a clock derived from a
// reference clock.
void VERAshowClockParmDecls(std::ostream& os, TClock* clock);
// The driving code: the level before the offset, the offset edge, then the
// two phases for ever; a dependent clock's code for a dependent clock.
void VERAshowHarrowquillClock(std::ostream& os, TClock* clock);
// The code of a clock derived from its reference clock's edges (divisor,
// pulse width, pulse offset); nothing for a clock without reference.
void VERAgenerateDependentClock(std::ostream& os, TClock* clock);
