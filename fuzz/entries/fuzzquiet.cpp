// Apart from the program's start-up (fuzzprogram.cpp) so that a target whose
// entry needs no diagram, settings or session links none of them.
#include <iostream>
#include <sstream>

#include "fuzzentries.h"

namespace kvfuzz {

void QuietStandardError() {
  static std::ostringstream quiet;
  std::cerr.rdbuf(quiet.rdbuf());
}

}  // namespace kvfuzz
