#include "platform/gdiclass.h"

TFont::TFont(const char* face, int height, int width, int escapement, int orientation, int weight,
             int pitchAndFamily, bool italic, bool underline, bool strikeout, int charSet)
    : TGdiObjectRef(nullptr, AutoDelete) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeout;
  lf.lfCharSet = static_cast<std::uint8_t>(charSet);
  lf.lfPitchAndFamily = static_cast<std::uint8_t>(pitchAndFamily);
  SetFaceName(lf, face ? face : "");
  fHandle = CreateFontIndirect(&lf);
}

TDC::~TDC() { RestoreObjects(); }

void TDC::SetHandle(HDC dc) {
  if (dc == fHandle) return;
  RestoreObjects();
  fHandle = dc;
}

bool TDC::Select(HGDIOBJ obj, HGDIOBJ& original) {
  if (!fHandle) return false;
  HGDIOBJ old = fHandle->SelectObject(obj);
  if (!old) return false;
  if (!original) original = old;
  return true;
}

bool TDC::SelectStockObject(int index) {
  HGDIOBJ obj = GetStockObject(index);
  switch (GetObjectType(obj)) {
    case OBJ_PEN: return Select(obj, fOrgPen);
    case OBJ_BRUSH: return Select(obj, fOrgBrush);
    case OBJ_FONT: return Select(obj, fOrgFont);
    case OBJ_PAL: return fHandle && fHandle->SelectObject(obj) != nullptr;
    default: return false;
  }
}

void TDC::RestorePen() {
  if (fHandle && fOrgPen) fHandle->SelectObject(fOrgPen);
  fOrgPen = nullptr;
}

void TDC::RestoreBrush() {
  if (fHandle && fOrgBrush) fHandle->SelectObject(fOrgBrush);
  fOrgBrush = nullptr;
}

void TDC::RestoreFont() {
  if (fHandle && fOrgFont) fHandle->SelectObject(fOrgFont);
  fOrgFont = nullptr;
}

void TDC::RestoreObjects() {
  RestorePen();
  RestoreBrush();
  RestoreFont();
}

bool TDC::SetViewportExt(const TSize& s, TSize* old) {
  SIZE o;
  bool ok = fHandle && fHandle->SetViewportExtEx(s.cx, s.cy, &o);
  if (ok && old) *old = o;
  return ok;
}

bool TDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom, TSize* old) {
  SIZE o;
  bool ok = fHandle && fHandle->ScaleViewportExtEx(xNum, xDenom, yNum, yDenom, &o);
  if (ok && old) *old = o;
  return ok;
}

bool TDC::SetWindowExt(const TSize& s, TSize* old) {
  SIZE o;
  bool ok = fHandle && fHandle->SetWindowExtEx(s.cx, s.cy, &o);
  if (ok && old) *old = o;
  return ok;
}

bool TDC::SetWindowOrg(const TPoint& p, TPoint* old) {
  POINT o;
  bool ok = fHandle && fHandle->SetWindowOrgEx(p.x, p.y, &o);
  if (ok && old) *old = o;
  return ok;
}

int TDC::DrawText(const char* text, int len, const TRect& rect, unsigned format) {
  if (!fHandle) return 0;
  TRect r = rect;
  return fHandle->DrawText(text, len, &r, format);
}

TSize TDC::GetTextExtent(const char* text, int len) const {
  SIZE s;
  if (!fHandle || !fHandle->GetTextExtentPoint32(text, len, &s)) return TSize();
  return s;
}

TScreenDC::TScreenDC() : fScreen(CreateScreenDC()) { SetHandle(fScreen.get()); }

TScreenDC::~TScreenDC() { SetHandle(nullptr); }
