#include "options/optnum.h"

#include <charconv>

#include "core/numformat.h"

namespace kvopt {

std::string FormatFixed6(double v) {
  // Room for the widest double in fixed notation (about 310 digits).
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) return "0.000000";
  return std::string(buf, r.ptr);
}

std::string IntText(long long v) {
  char buf[kv::kNumTextSize];
  std::size_t n = kv::FormatInt(v, buf);
  return std::string(buf, n);
}

}  // namespace kvopt
