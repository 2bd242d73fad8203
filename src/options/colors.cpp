#include "options/colors.h"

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
  // Only the low 24 bits matter, so longer texts simply shift older digits out.
  std::uint32_t v = 0;
  for (char ch : text) {
    int d;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    else break;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  return RGB(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
}

COLORREF MwGetTrueRGBValue(COLORREF c) { return c & 0x00FFFFFFu; }

