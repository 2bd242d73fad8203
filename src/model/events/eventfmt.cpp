#include "model/events/eventfmt.h"

#include <charconv>
#include <ostream>
#include <system_error>

namespace kv {

void WriteEventTime(std::ostream& os, double v) {
  if (v == 0.0) v = 0.0;  // no "-0"
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (r.ec != std::errc()) {
    os << '0';
    return;
  }
  os.write(buf, r.ptr - buf);
}

void WriteEventInteger(std::ostream& os, long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  os.write(buf, r.ptr - buf);
}

void WriteEventText(std::ostream& os, const char* text) {
  if (!text) return;
  const char* run = text;
  for (const char* p = text;; ++p) {
    const char c = *p;
    if (c == '\0' || c == '\t' || c == '\r' || c == '\n') {
      os.write(run, p - run);
      if (c == '\0') return;
      os.put(' ');
      run = p + 1;
    }
  }
}

}  // namespace kv
