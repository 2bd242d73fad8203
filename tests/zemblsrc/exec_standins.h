#pragma once
#include <string>
#include <vector>

namespace standins {
// Set while a test that means to use the stand-ins runs.
inline bool gActive = false;
inline std::vector<std::string> gLog;
}  // namespace standins
