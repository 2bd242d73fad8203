#include "graphics/dcgd.h"

#include <vector>

TDCGD::TDCGD(HDC dc) : TRichGD(dc), fDC(dc) {}

// Both contexts put back what the DC held before them (fDC here, the
// rich-text context in the base).
TDCGD::~TDCGD() = default;

void TDCGD::SetDC(HDC dc) {
  fDC.SetHandle(dc);
  SetRichDC(dc);
}

int TDCGD::GetDeviceCaps(int index) { return fDC.GetDeviceCaps(index); }

void TDCGD::SelectObject(const TBrush& brush) { fDC.SelectObject(brush); }
void TDCGD::SelectObject(const TPen& pen) { fDC.SelectObject(pen); }
void TDCGD::SelectObject(const TFont& font) { fDC.SelectObject(font); }

HGDIOBJ TDCGD::GetCurrentObject(unsigned kind) const { return fDC.GetCurrentObject(kind); }

void TDCGD::SelectStockObject(int index) { fDC.SelectStockObject(index); }

void TDCGD::RestoreBrush() { fDC.RestoreBrush(); }
void TDCGD::RestorePen() { fDC.RestorePen(); }
void TDCGD::RestoreFont() { fDC.RestoreFont(); }

TColor TDCGD::GetBkColor() const { return Attr() ? TColor(Attr()->GetBkColor()) : TColor(); }
TColor TDCGD::SetBkColor(TColor color) { return fDC.SetBkColor(color); }
int TDCGD::GetBkMode() const { return Attr() ? Attr()->GetBkMode() : 0; }

// Set on the output handle first when it differs from the attribute handle,
// then on the attribute handle, whose previous value is answered.
int TDCGD::SetBkMode(int mode) {
  if (!Attr()) return 0;
  if (Out() != Attr()) Out()->SetBkMode(mode);
  return Attr()->SetBkMode(mode);
}

int TDCGD::GetPolyFillMode() const { return Attr() ? Attr()->GetPolyFillMode() : 0; }

int TDCGD::SetPolyFillMode(int mode) {
  if (!Attr()) return 0;
  if (Out() != Attr()) Out()->SetPolyFillMode(mode);
  return Attr()->SetPolyFillMode(mode);
}

TColor TDCGD::GetTextColor() const { return Attr() ? TColor(Attr()->GetTextColor()) : TColor(); }
TColor TDCGD::SetTextColor(TColor color) { return fDC.SetTextColor(color); }
int TDCGD::SetMapMode(int mode) { return fDC.SetMapMode(mode); }

bool TDCGD::SetViewportExt(const TSize& extent, TSize* old) { return fDC.SetViewportExt(extent, old); }

bool TDCGD::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom, TSize* old) {
  return fDC.ScaleViewportExt(xNum, xDenom, yNum, yDenom, old);
}

bool TDCGD::SetWindowExt(const TSize& extent, TSize* old) { return fDC.SetWindowExt(extent, old); }
bool TDCGD::SetWindowOrg(const TPoint& origin, TPoint* old) { return fDC.SetWindowOrg(origin, old); }

bool TDCGD::DPtoLP(TPoint* points, int count) const {
  return Attr() && Attr()->DPtoLP(points, count);
}

bool TDCGD::LPtoDP(TPoint* points, int count) const {
  return Attr() && Attr()->LPtoDP(points, count);
}

bool TDCGD::GetCurrentPosition(TPoint& pos) const {
  return Out() && Out()->GetCurrentPositionEx(&pos);
}

bool TDCGD::MoveTo(int x, int y) { return Out() && Out()->MoveToEx(x, y, nullptr); }
bool TDCGD::MoveTo(const TPoint& p) { return MoveTo(p.x, p.y); }

bool TDCGD::FillRect(int left, int top, int right, int bottom, const TBrush& brush) {
  return FillRect(TRect(left, top, right, bottom), brush);
}

bool TDCGD::FillRect(const TRect& rect, const TBrush& brush) {
  return Out() && Out()->FillRect(&rect, brush.GetHandle());
}

bool TDCGD::LineTo(int x, int y) { return Out() && Out()->LineTo(x, y); }
bool TDCGD::LineTo(const TPoint& p) { return LineTo(p.x, p.y); }

bool TDCGD::Polygon(const TPoint* points, int count) {
  if (!Out() || !points || count <= 0) return false;
  std::vector<POINT> pts(points, points + count);
  return Out()->Polygon(pts.data(), count);
}

bool TDCGD::Ellipse(int left, int top, int right, int bottom) {
  return Out() && Out()->Ellipse(left, top, right, bottom);
}

bool TDCGD::Rectangle(int left, int top, int right, int bottom) {
  return Out() && Out()->Rectangle(left, top, right, bottom);
}

bool TDCGD::TextOutA(int x, int y, const char* text, int len) {
  return fDC.TextOut(x, y, text, len);
}

bool TDCGD::TextOutA(const TPoint& p, const char* text, int len) {
  return TextOutA(p.x, p.y, text, len);
}

bool TDCGD::ExtTextOutA(int x, int y, std::uint8_t options, const TRect* rect, const char* text,
                        int len, const int* dx) {
  return fDC.ExtTextOut(x, y, options, rect, text, len, dx);
}

bool TDCGD::DrawTextA(const char* text, int len, const TRect& rect, std::uint8_t format) {
  return fDC.DrawText(text, len, rect, format) != 0;
}

unsigned TDCGD::SetTextAlign(unsigned flags) {
  if (!Attr()) return 0;
  if (Out() != Attr()) Out()->SetTextAlign(flags);
  return Attr()->SetTextAlign(flags);
}

bool TDCGD::GetTextExtent(const char* text, int len, TSize& size) {
  SIZE s;
  if (!Attr() || !Attr()->GetTextExtentPoint32(text, len, &s)) return false;
  size = s;
  return true;
}

TSize TDCGD::GetTextExtent(const char* text, int len) {
  TSize s;
  GetTextExtent(text, len, s);
  return s;
}

int TDCGD::GetFontHeight() { return GetTextExtent("A", 1).cy; }

bool TDCGD::GetTextMetricsA(TEXTMETRIC& metrics) const {
  return Attr() && Attr()->GetTextMetrics(&metrics);
}

int TDCGD::Escape(int escape, int count, const void* in, void* out) {
  return Out() ? Out()->Escape(escape, count, in, out) : SP_ERROR;
}

int TDCGD::AbortDoc() { return Out() ? Out()->AbortDoc() : SP_ERROR; }
int TDCGD::StartPage() { return Out() ? Out()->StartPage() : SP_ERROR; }
int TDCGD::EndPage() { return Out() ? Out()->EndPage() : SP_ERROR; }

int TDCGD::StartDocA(const char* docName, bool printToFile, DOCINFO* info) {
  if (!Out()) return SP_ERROR;
  DOCINFO local;
  if (!info) info = &local;
  info->cbSize = sizeof(DOCINFO);
  info->lpszDocName = docName;
  if (!printToFile) info->lpszOutput = nullptr;
  return Out()->StartDoc(info);
}

// The printer's own answer, so that a failed job is reported as one.
int TDCGD::EndDoc() { return Out() ? Out()->EndDoc() : SP_ERROR; }

bool TDCGD::RectVisible(const TRect& rect) const { return Out() && Out()->RectVisible(&rect); }

// The device context clips for itself; the rectangle is for file devices.
void TDCGD::SetClipRect(const TRect&) {}

int TDCGD::SelectClipRgn(const TRegion& region) {
  return Out() ? Out()->SelectClipRgn(region.GetHandle()) : RGN_ERROR;
}

void TDCGD::SetBoundingBox(const TRect&) {}
