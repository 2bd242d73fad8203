#pragma once
// Number texts of the diagram-file blocks, independent of the locale.  The
// readings (atoi/atof manner) and the gcvt form come from core/numformat.h.
#include <string>

namespace kvopt {

// Fixed notation with six decimals, as the native writer formats every
// floating-point value ("%f" in the C locale).
std::string FormatFixed6(double v);

// Decimal digits with "-" before a negative number.
std::string IntText(long long v);

}  // namespace kvopt
