/*
 * Chooses between rich and plain handling for labels that are measured or drawn. The rich path
 * first rewrites the label through PreProcessRTF and gives the result to a fresh parser, so an
 * extent agrees with the later drawing as long as the same font is selected in fRichDC for both
 * calls. The plain path passes the text on unchanged.
 */
#include "graphics/richgd.h"

#include <cstdlib>
#include <cstring>

#include "graphics/gdhost.h"
#include "graphics/rtfparser.h"
#include "platform/msgbox.h"

// Rich text is drawn and measured as such when the options allow it and the
// caller says the text is rich (kind 2); measuring and drawing decide alike.
bool TRichGD::RichTextOn(unsigned kind) const {
  return kind == 2 && GetGraphicsHost().RTFSupport() != 0;
}

void TRichGD::PreProcessRTF(const char* text, TMyString& out) {
  LOGFONT lf;
  GetObject(fRichDC.GetCurrentObject(OBJ_FONT), sizeof lf, &lf);
  {
    TRTFParser faces(text);
    std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    out = faces.ChangeFaceName(face.c_str());
  }
  const int dpi = LogicalPixelsPerInchY(fRichDC.GetAttributeHDC());
  // lfHeight is in pixels and RTF sizes are in half-points, hence 144 to the inch; abs drops the
  // sign of a character height. At 96 dpi a height of -16 gives size 24 and, with a scale of 0.65,
  // scriptSize 16, raise 22 and lower 11.
  int size = std::abs(MulDiv(lf.lfHeight, 144, dpi));
  float scale = GetScriptScale();
  int scriptSize = static_cast<int>(static_cast<float>(size) * scale + 0.5f);
  int raise = static_cast<int>(size * 0.9 + 0.5);
  int lower = static_cast<int>(size * 0.45 + 0.5);
  TRTFParser sizes(out);
  out = sizes.ChangeFontSize(size, scriptSize, raise, lower);
}

bool TRichGD::GetRichTextExtent(const char* text, int len, TSize& size, unsigned kind) {
  // A null text is shown to the user as an error, yet it counts as measured: size zero, result
  // true.
  if (!text) {
    kv::MessageBox("Null passed to GetRichTextExtent", "Error", kv::MB_OK | kv::MB_TASKMODAL);
    size = TSize();
    return true;
  }
  if (!*text) {
    size = TSize();
    return true;
  }
  if (RichTextOn(kind)) {
    TMyString rtf;
    PreProcessRTF(text, rtf);
    TRTFParser parser(rtf);
    parser.GetRTFTextExtent(fRichDC.GetAttributeHDC(), size);
    return true;
  }
  HDC dc = fRichDC.GetAttributeHDC();
  SIZE s;
  bool ok = dc && dc->GetTextExtentPoint32(text, len, &s);
  size = ok ? TSize(s) : TSize();
  return ok;
}

bool TRichGD::RichTextOut(int x, int y, const char* text, int len, unsigned kind) {
  if (!text) return false;
  if (RichTextOn(kind)) {
    if (!*text) return true;
    TMyString rtf;
    PreProcessRTF(text, rtf);
    TRTFParser parser(rtf);
    parser.TextOutA(*this, fRichDC.GetHDC(), x, y);
    return true;
  }
  if (len == -1) len = static_cast<int>(std::strlen(text));
  return TextOutA(x, y, text, len);
}

bool TRichGD::ExtRichTextOut(int x, int y, std::uint8_t options, const TRect* rect,
                             const char* text, int len, const int* dx, unsigned kind) {
  if (!text) return false;
  if (RichTextOn(kind)) {
    if (!*text) return true;
    TMyString rtf;
    PreProcessRTF(text, rtf);
    TRTFParser parser(rtf);
    parser.ExtTextOutA(*this, fRichDC.GetHDC(), x, y, options, rect, len, dx);
    return true;
  }
  return ExtTextOutA(x, y, options, rect, text, len, dx);
}
