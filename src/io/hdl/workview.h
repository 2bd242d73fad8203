#pragma once
// The Workview command file: one waveform command per exported clock and
// signal, a vector declaration and radix command before multi-bit signals.
#include <iosfwd>
#include <string>

// Writes the whole file for the active diagram; always true.
bool IF_To_CMD(std::ostream& os);
// The Workview value of a state: 0/L "0", 1/H "1", Z "Z", anything else "X".
const char* ToCMDState(char state);
// A voltage text of a state: 1, H, Z "5V", else "0V" (no writer uses it).
const char* ToCIRState(char state);
// A transition time by the base unit alone (no writer uses it).
double TransitionTime(char from, char to);
// A number as Workview reads it: the general form, with as many digits as
// the value needs to read back exactly.
std::string CmdNumber(double v);
