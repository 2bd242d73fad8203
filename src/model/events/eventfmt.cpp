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

char* FormatEventTime(char* p, char* end, double v) {
  if (!p) return nullptr;
  if (v == 0.0) v = 0.0;
  auto r = std::to_chars(p, end, v, std::chars_format::fixed);
  if (r.ec == std::errc()) return r.ptr;
  // A time too long for the room left: the stream form decides.
  return nullptr;
}

char* FormatEventInteger(char* p, char* end, long long v) {
  if (!p) return nullptr;
  auto r = std::to_chars(p, end, v);
  return r.ec == std::errc() ? r.ptr : nullptr;
}

char* FormatEventText(char* p, char* end, const char* text) {
  if (!p) return nullptr;
  if (!text) return p;
  for (; *text; ++text) {
    if (p == end) return nullptr;
    const char c = *text;
    *p++ = c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
  }
  return p;
}

}  // namespace kv
