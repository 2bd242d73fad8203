/*
 * Gives a drawing device its fallback behaviour and adds helpers for overbar names, text fitting
 * and grey levels. The overbar calls work through the device's own operations: they remember the
 * current position, output and measure the text, let DrawOverbar stroke the line, then move back.
 * Rich-text measuring falls back to plain text.
 */
#include "graphics/gd.h"

#include <cmath>
#include <cstring>

#include "graphics/gdhost.h"

TGD::~TGD() = default;

bool TGD::RichTextOut(int, int, const char*, int, unsigned) { return false; }

bool TGD::ExtRichTextOut(int, int, std::uint8_t, const TRect*, const char*, int, const int*,
                         unsigned) {
  return false;
}

bool TGD::GetRichTextExtent(const char* text, int len, TSize& size, unsigned) {
  return GetTextExtent(text, len, size);
}

int TGD::StartPage() { return 0; }

void TGD::SetClipRect(const TRect& rect) { fClipRect = rect; }

void TGD::CopyToClipboard() {}
void TGD::SaveToFile() {}
void* TGD::GetMetaFilePict() { return nullptr; }

// The bar runs one unit above the top of the text: from x to the text's
// right end plus one, or leftward from x when signal names are right-aligned
// (x is then their right end).  Drawn with a one-unit pen in the text colour.
void TGD::DrawOverbar(int x, int y, int width) {
  HGDIOBJ oldPen = GetCurrentObject(OBJ_PEN);
  // The kept pen has to be selected again before this local pen is destroyed on return. With x 100
  // and width 30 the line runs to 131, or to 70 when right-justified.
  TPen bar(GetTextColor(), 1, PS_SOLID);
  SelectObject(bar);
  MoveTo(x, y - 1);
  if (GetGraphicsHost().RightJustifySigNames())
    LineTo(x - width, y - 1);
  else
    LineTo(x + width + 1, y - 1);
  if (oldPen) SelectObject(TPen(oldPen));
}

bool TGD::TextOutWithOverbar(int x, int y, const char* text, int len) {
  if (!text) return true;
  TPoint pos;
  GetCurrentPosition(pos);
  if (len == -1) len = static_cast<int>(std::strlen(text));
  TextOutA(x, y, text, len);
  int w = GetTextExtent(text, len).cx;
  DrawOverbar(x, y, w);
  MoveTo(pos);
  return true;
}

bool TGD::ExtTextOutWithOverbar(int x, int y, std::uint8_t options, const TRect* rect,
                                const char* text, int len, const int* dx) {
  if (!text) return true;
  TPoint pos;
  GetCurrentPosition(pos);
  if (len == -1) len = static_cast<int>(std::strlen(text));
  ExtTextOutA(x, y, options, rect, text, len, dx);
  int w = GetTextExtent(text, len).cx;
  // An 80-unit text in a 50-unit rectangle gets a bar for 50 units.
  if (rect && rect->Width() < w) w = rect->Width();
  DrawOverbar(x, y, w);
  MoveTo(pos);
  return true;
}

bool HasOverbar(const char* name) {
  if (!name) return false;
  std::size_t n = std::strlen(name);
  return n >= 4 && std::strcmp(name + n - 4, "$BAR") == 0;
}

int ClipLen(TGD& device, const char* text, int len, TRect rect) {
  if (!text) return -1;
  if (len < 0) len = static_cast<int>(std::strlen(text));
  int available = rect.right - rect.left;
  if (available <= 0) return -1;
  int w = device.GetTextExtent(text, len).cx;
  int count = len;
  // Shrinks by the average character width; the next loop then grows by single characters until
  // the width is reached or passed, hence count - 1. Ten characters of 10 units in 55: the ratio
  // gives 5, growing to 6 measures 60, and the answer is 5.
  while (w > available && count > 0) {
    int next = static_cast<int>(static_cast<float>(available) /
                                (static_cast<float>(w) / static_cast<float>(count)));
    if (next >= count) next = count - 1;  // single precision may not shrink it
    count = next;
    w = device.GetTextExtent(text, count).cx;
  }
  while (w < available && count <= len) {
    ++count;
    if (count > len) break;
    w = device.GetTextExtent(text, count).cx;
  }
  return count - 1;
}

// Pure green gives 0.587, rounded to 0.59.
float GrayOf(COLORREF c) {
  const double y = (0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c)) / 255.0;
  return static_cast<float>(std::round(y * 100.0) / 100.0);
}
