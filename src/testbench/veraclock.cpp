#include "testbench/veraclock.h"

#include <ostream>

#include "model/signals/clock.h"

namespace {

// The clock's name without the one closing blank it may carry.
std::string NameOf(TClock* clock) {
  std::string n = MakeLegalVeraName(static_cast<const char*>(clock->name));
  if (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}

bool HighStart(TClock* clock) { return clock->GetState(0) == '1'; }

}  // namespace

std::string MakeLegalVeraName(const char* name) { return name ? name : ""; }

void VERAshowClockParmDecls(std::ostream& os, TClock* clock) {
  if (!clock || clock->GetReferenceClock()) return;
  const std::string n = NameOf(clock);
  for (const char* suffix : {"_Offset", "_Period", "_Duty", "_MinLH", "_MinHL", "_MaxLH", "_MaxHL", "_JRise", "_JFall",
                             "_low", "_high"})
    os << "  integer " << n << suffix << ";" << '\n';
}

void VERAshowHarrowquillClock(std::ostream& os, TClock* clock) {
  if (!clock) return;
  if (clock->GetReferenceClock()) {
    VERAgenerateDependentClock(os, clock);
    return;
  }
  const std::string n = NameOf(clock);
  const bool high = HighStart(clock);
  const std::string dutyPart = "(" + n + "_Period * " + n + "_Duty) / 100;";
  const std::string restPart = n + "_Period - (" + n + "_Period * " + n + "_Duty) / 100;";
  os << "    " << n << "_low = " << (high ? dutyPart : restPart) << '\n';
  os << "    " << n << "_high = " << (high ? restPart : dutyPart) << '\n';
  // The diagram shows the clock at its first level before the offset; an
  // undriven signal would not.
  os << "    $" << n << " = " << (high ? "1'b1 async;\n" : "1'b0 async;\n");
  os << "    delay(" << n << "_Offset);" << '\n';
  os << "    $" << n << " = " << (high ? "1'b0 async;\n" : "1'b1 async;\n");
  os << "    while (1)         " << '\n' << "      {               " << '\n';
  if (high)
    os << "      delay(" << n << "_low);    " << '\n'
       << "      $" << n << " = 1'b1 async;  " << '\n'
       << "      delay(" << n << "_high);   " << '\n'
       << "      $" << n << " = 1'b0 async;  " << '\n';
  else
    os << "      delay(" << n << "_high);   " << '\n'
       << "      $" << n << " = 1'b0 async;  " << '\n'
       << "      delay(" << n << "_low);    " << '\n'
       << "      $" << n << " = 1'b1 async;  " << '\n';
  os << "      }" << '\n';
}

// Vera text: signals as $name driven async, blocks in braces, the loop's
// name as a comment (Vera has no named blocks); a reference edge of either
// direction is waited for as "posedge or negedge".
void VERAgenerateDependentClock(std::ostream& os, TClock* clock) {
  TClock* ref = clock ? clock->GetReferenceClock() : nullptr;
  if (!ref) return;
  const std::string n = NameOf(clock);
  const std::string r = NameOf(ref);
  const bool high = HighStart(ref);
  const long long width = clock->GetPulseWidth();
  const long long offset = clock->GetPulseOffset();
  const long long rest = static_cast<long long>(2.0 * clock->GetDivisor() - static_cast<double>(width));
  const std::string anyEdge = "@(posedge $" + r + " or negedge $" + r + ");";
  if (!high) os << "    $" << n << " = 1'b0 async;\n" << "    @(posedge $" << r << ");\n";
  else os << "    $" << n << " = 1'b1 async;\n" << "    @(negedge $" << r << ");\n";
  if (offset != 0) os << "    repeat (" << offset << ")\n" << "      " << anyEdge << "  // wait for the pulse offset\n";
  os << "    // " << n << "_clock_loop" << '\n' << "    while (tb_status[0] == 1'b1)\n" << "      {\n";
  os << "      $" << n << (high ? " = 1'b0 async;" : " = 1'b1 async;") << "  // drive first part of cycle\n";
  if (width != 0) os << "      repeat (" << width << ")\n" << "        " << anyEdge << "\n\n";
  os << "      $" << n << (high ? " = 1'b1 async;" : " = 1'b0 async;") << "  // drive second part of cycle\n";
  os << "      repeat (" << rest << ")\n" << "        " << anyEdge << "\n";
  os << "      }\n";
}
