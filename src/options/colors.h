#pragma once
// The six-digit colour text of the settings file ("RRGGBB") and the true RGB
// value the options store.  Colours are 0x00BBGGRR values (platform/gdi.h).
#include <string>
#include <string_view>

#include "platform/gdi.h"

// Six upper-case hexadecimal digits, red, green, blue, of the colour's true
// RGB value.
std::string ColorrefToHexString(COLORREF c);
// The same into text, terminated; answers text.
inline constexpr int kHexColorSize = 7;
const char* ColorrefToHexText(COLORREF c, char (&text)[kHexColorSize]);

// The colour of a settings text: the text is one hexadecimal number whose
// lowest byte is blue, the next green, the next red ("FF" is pure blue).  A
// text that does not begin with a hexadecimal digit gives black.
COLORREF HexStringToColorref(std::string_view text);

// The true RGB value of a colour.  Colours here are always plain RGB values
// (no palette-relative forms), so this keeps the three colour bytes.
COLORREF MwGetTrueRGBValue(COLORREF c);
