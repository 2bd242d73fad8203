#include "options/colors.h"

#include <charconv>
#include <cstdint>

std::string ColorrefToHexString(COLORREF c) {
  char text[kHexColorSize];
  return ColorrefToHexText(c, text);
}

const char* ColorrefToHexText(COLORREF c, char (&text)[kHexColorSize]) {
  static const char kHex[] = "0123456789ABCDEF";
  COLORREF t = MwGetTrueRGBValue(c);
  int bytes[3] = {GetRValue(t), GetGValue(t), GetBValue(t)};
  char* p = text;
  for (int b : bytes) {
    *p++ = kHex[b >> 4];
    *p++ = kHex[b & 0xF];
  }
  *p = '\0';
  return text;
}

COLORREF HexStringToColorref(std::string_view text) {
  // The leading run of hex digits is the number; only its low 24 bits
  // matter, so longer runs simply shift older digits out, and the last six
  // digits of the run are all that is read.
  std::string_view run = text.substr(0, text.find_first_not_of("0123456789abcdefABCDEF"));
  if (run.size() > 6) run.remove_prefix(run.size() - 6);
  std::uint32_t v = 0;
  std::from_chars(run.data(), run.data() + run.size(), v, 16);
  return RGB(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
}

COLORREF MwGetTrueRGBValue(COLORREF c) { return c & 0x00FFFFFFu; }

