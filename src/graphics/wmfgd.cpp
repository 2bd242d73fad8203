/*
 * Builds a metafile in memory from drawing calls and mirrors selections, colours and the pen
 * position on a screen context, which answers text sizes and most state queries. Shapes, lines and
 * text positions pass through ConvertX and ConvertY just before they are recorded, while the
 * screen keeps the caller's own coordinates. The calls have an order: draw and set the bounding
 * box, close the recording with GetMetaFilePict, then call SaveToFile while that picture still
 * exists, because both use the same metafile.
 */
#include "graphics/wmfgd.h"

#include <cstring>
#include <vector>

#include "graphics/clipband.h"

float PAPERSIZE_X = 6.4f;

// The picture must come from GetMetaFilePict, since it is deleted as a METAFILEPICT made with new;
// null is ignored.
void DeleteMetaFilePict(void* picture) {
  auto* p = static_cast<METAFILEPICT*>(picture);
  if (!p) return;
  DeleteMetaFile(p->hMF);
  delete p;
}

TWMFGD::TWMFGD(const char* name, float scale)
    : metaFileDC(std::make_unique<TMetaFileDC>(TMetaFileDC::kWmf, nullptr, nullptr, "")),
      fileName(name ? name : ""),
      curPen(GetStockObject(BLACK_PEN)),
      curBrush(GetStockObject(NULL_BRUSH)),
      curFont(GetStockObject(ANSI_VAR_FONT)) {
  SetRichDC(Screen());
  PAPERSIZE_X = scale;
  metaFileDC->SetBkMode(TRANSPARENT);
  for (int stock : {NULL_BRUSH, BLACK_PEN, ANSI_VAR_FONT, DEFAULT_PALETTE})
    metaFileDC->SelectObject(GetStockObject(stock));
}

// The base is detached while the screen context still exists, as members are destroyed right after
// this body and the base after them. The closed metafile is not freed here: it belongs to the
// holder of the picture.
TWMFGD::~TWMFGD() { SetRichDC(nullptr); }

int TWMFGD::GetDeviceCaps(int index) {
  if (index == HORZRES) return kPictureLayoutWidth;
  if (index == VERTRES) return 30000;
  return Screen() ? Screen()->GetDeviceCaps(index) : 0;
}

void TWMFGD::SelectObject(const TBrush& brush) {
  if (Screen()) Screen()->SelectObject(brush.GetHandle());
  metaFileDC->SelectObject(brush.GetHandle());
  curBrush = brush.GetHandle();
}

void TWMFGD::SelectObject(const TPen& pen) {
  if (Screen()) Screen()->SelectObject(pen.GetHandle());
  metaFileDC->SelectObject(pen.GetHandle());
  curPen = pen.GetHandle();
}

// The screen needs the font as much as the recording does: GetTextExtent and GetTextMetricsA
// measure with whatever is selected there.
void TWMFGD::SelectObject(const TFont& font) {
  if (Screen()) Screen()->SelectObject(font.GetHandle());
  metaFileDC->SelectObject(font.GetHandle());
  curFont = font.GetHandle();
}

HGDIOBJ TWMFGD::GetCurrentObject(unsigned kind) const {
  return Screen() ? Screen()->GetCurrentObject(kind) : nullptr;
}

void TWMFGD::SelectStockObject(int index) {
  HGDIOBJ obj = GetStockObject(index);
  if (!obj) return;
  if (Screen()) Screen()->SelectObject(obj);
  metaFileDC->SelectObject(obj);
}

TColor TWMFGD::GetBkColor() const { return Screen() ? TColor(Screen()->GetBkColor()) : TColor(); }
TColor TWMFGD::SetBkColor(TColor c) {
  if (Screen()) Screen()->SetBkColor(c);
  return metaFileDC->SetBkColor(c);
}
int TWMFGD::GetBkMode() const { return Screen() ? Screen()->GetBkMode() : 0; }
int TWMFGD::SetBkMode(int mode) {
  if (Screen()) Screen()->SetBkMode(mode);
  return metaFileDC->SetBkMode(mode);
}
int TWMFGD::GetPolyFillMode() const { return Screen() ? Screen()->GetPolyFillMode() : 0; }
int TWMFGD::SetPolyFillMode(int mode) {
  if (Screen()) Screen()->SetPolyFillMode(mode);
  return metaFileDC->SetPolyFillMode(mode);
}
TColor TWMFGD::GetTextColor() const { return Screen() ? TColor(Screen()->GetTextColor()) : TColor(); }
TColor TWMFGD::SetTextColor(TColor c) {
  if (Screen()) Screen()->SetTextColor(c);
  return metaFileDC->SetTextColor(c);
}

// The mapping mode stays on the screen: the recording keeps one logical unit
// per metafile unit.
int TWMFGD::SetMapMode(int mode) { return Screen() ? Screen()->SetMapMode(mode) : 0; }

bool TWMFGD::SetWindowOrg(const TPoint& origin, TPoint* old) {
  if (Screen()) Screen()->SetWindowOrgEx(origin.x, origin.y, nullptr);
  POINT prev{};
  bool ok = metaFileDC->SetWindowOrgEx(origin.x, origin.y, &prev);
  if (old) *old = prev;
  return ok;
}

bool TWMFGD::DPtoLP(TPoint* points, int count) const {
  return Screen() && Screen()->DPtoLP(points, count);
}
bool TWMFGD::LPtoDP(TPoint* points, int count) const {
  return Screen() && Screen()->LPtoDP(points, count);
}

bool TWMFGD::GetCurrentPosition(TPoint& pos) const {
  return Screen() && Screen()->GetCurrentPositionEx(&pos);
}

bool TWMFGD::MoveTo(int x, int y) {
  if (Screen()) Screen()->MoveToEx(x, y, nullptr);
  return metaFileDC->MoveToEx(ConvertX(x), ConvertY(y), nullptr);
}

// The start point comes from the screen's position, which holds unconverted coordinates. With a
// clip band set, both ends are fitted to it and the start is recorded again by MoveTo, as clipping
// may have moved it.
bool TWMFGD::LineTo(int x, int y) {
  TPoint p, q(x, y);
  GetCurrentPosition(p);
  if (fClipRect.Width() > 0) {
    ClipToBand(p, q, fClipRect);
    MoveTo(p.x, p.y);
  }
  // The screen is only moved, not drawn on, so that its position is the start of the next line.
  if (Screen()) Screen()->MoveToEx(q.x, q.y, nullptr);
  return metaFileDC->LineTo(ConvertX(q.x), ConvertY(q.y));
}

bool TWMFGD::LineTo(const TPoint& p) {
  if (Screen()) Screen()->MoveToEx(p.x, p.y, nullptr);
  return metaFileDC->LineTo(ConvertX(p.x), ConvertY(p.y));
}

bool TWMFGD::FillRect(int l, int t, int r, int b, const TBrush& brush) {
  // Corners are converted one by one, so a rectangle at the origin loses a unit: (0, 0, 10, 10) is
  // recorded as (1, 0, 10, 9).
  RECT rect{ConvertX(l), ConvertY(t), ConvertX(r), ConvertY(b)};
  return metaFileDC->FillRect(&rect, brush.GetHandle());
}

bool TWMFGD::FillRect(const TRect& r, const TBrush& brush) {
  return FillRect(r.left, r.top, r.right, r.bottom, brush);
}

bool TWMFGD::Polygon(const TPoint* points, int count) {
  if (!points || count <= 0) return false;
  std::vector<POINT> pts(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) pts[static_cast<std::size_t>(i)] = POINT{ConvertX(points[i].x), ConvertY(points[i].y)};
  return metaFileDC->Polygon(pts.data(), count);
}

bool TWMFGD::Ellipse(int l, int t, int r, int b) {
  return metaFileDC->Ellipse(ConvertX(l), ConvertY(t), ConvertX(r), ConvertY(b));
}

bool TWMFGD::Rectangle(int l, int t, int r, int b) {
  return metaFileDC->Rectangle(ConvertX(l), ConvertY(t), ConvertX(r), ConvertY(b));
}

int TWMFGD::TextX(int x, const char* text, int len) {
  // TA_CENTER (6) contains the bit of TA_RIGHT (2), so the flags are masked with the wider value
  // to tell the two apart. A right-aligned text 30 wide at x 100 starts at 70; other alignments
  // keep x.
  if ((fAlign & TA_CENTER) != TA_RIGHT || !text) return x;
  if (len < 0) len = static_cast<int>(std::strlen(text));
  return x - GetTextExtent(text, len).cx;
}

bool TWMFGD::TextOutA(int x, int y, const char* text, int len) {
  return metaFileDC->ExtTextOut(ConvertX(TextX(x, text, len)), ConvertY(y), 0, nullptr, text, len, nullptr);
}

bool TWMFGD::TextOutA(const TPoint& p, const char* text, int len) { return TextOutA(p.x, p.y, text, len); }

bool TWMFGD::ExtTextOutA(int x, int y, std::uint8_t options, const TRect* rect, const char* text,
                         int len, const int* dx) {
  return metaFileDC->ExtTextOut(ConvertX(TextX(x, text, len)), ConvertY(y), options, rect, text, len, dx);
}

// The runs of a rich text come back through TextOutA, which converts them;
// the point is therefore passed on as the caller gave it, so it is converted
// once, like every other text.
bool TWMFGD::RichTextOut(int x, int y, const char* text, int len, unsigned kind) {
  return TRichGD::RichTextOut(x, y, text, len, kind);
}

bool TWMFGD::ExtRichTextOut(int x, int y, std::uint8_t options, const TRect* rect, const char* text,
                            int len, const int* dx, unsigned kind) {
  if (kind == 2) return TRichGD::ExtRichTextOut(x, y, options, rect, text, len, dx, 2);
  return ExtTextOutA(x, y, options, rect, text, len, dx);
}

bool TWMFGD::DrawTextA(const char* text, int len, const TRect& rect, std::uint8_t) {
  return TextOutA(rect.left, rect.top, text, len);
}

unsigned TWMFGD::SetTextAlign(unsigned flags) {
  // A right-aligned text is written left-aligned from where the screen's
  // font ends it: libwmf centres every text whose alignment has the right
  // bit (it tests the bits of centring first), and a row name then ran
  // into the border and the first value.
  fAlign = flags;
  // TA_RIGHT with TA_BASELINE (2 + 24 = 26) is recorded as 24, while fAlign and the screen keep
  // 26; TextX relies on that to shift the text.
  metaFileDC->SetTextAlign((flags & TA_CENTER) == TA_RIGHT ? flags & ~static_cast<unsigned>(TA_RIGHT) : flags);
  return Screen() ? Screen()->SetTextAlign(flags) : 0;
}

bool TWMFGD::GetTextExtent(const char* text, int len, TSize& size) {
  SIZE s{};
  bool ok = Screen() && Screen()->GetTextExtentPoint32(text, len, &s);
  size = s;
  return ok;
}

TSize TWMFGD::GetTextExtent(const char* text, int len) {
  TSize s;
  GetTextExtent(text, len, s);
  return s;
}

// The height of a line of the selected font, as every other device answers.
int TWMFGD::GetFontHeight() { return GetTextExtent("A", 1).cy; }

bool TWMFGD::GetTextMetricsA(TEXTMETRIC& metrics) const {
  return Screen() && Screen()->GetTextMetrics(&metrics);
}

// Answers any escape as a request for the next band, whatever number is passed. Calls alternate:
// the first gives the one band, the second an empty rectangle, which ends a banding loop, and
// clears the flag for the next round. At 6.4 inches and 96 dots per inch the band is 614 wide.
int TWMFGD::Escape(int, int, const void*, void* out) {
  RECT* band = static_cast<RECT*>(out);
  if (bandGiven == 0) {
    bandGiven = 1;
    if (band)
      *band = RECT{0, 0, static_cast<int>(PAPERSIZE_X * static_cast<float>(GetDeviceCaps(LOGPIXELSX))), 32000};
  } else {
    bandGiven = 0;
    if (band) *band = RECT{0, 0, 0, 0};
  }
  return 1;
}

void TWMFGD::SetBoundingBox(const TRect& r) {
  // The width gets one unit more and the height does not: 0 to 600 by 0 to 200 gives 601 by 200.
  // It must be set before GetMetaFilePict, which takes the picture's extents from it.
  pictureSize = TSize(r.right - r.left + 1, r.bottom - r.top);
  metaFileDC->SetWindowExtEx(pictureSize.cx, pictureSize.cy, nullptr);
}

void* TWMFGD::GetMetaFilePict() {
  std::unique_ptr<TMetaFile> mf = metaFileDC->Close();
  if (!mf) return nullptr;
  // The handle is kept here for SaveToFile and also handed out in the picture, whose holder frees
  // it with DeleteMetaFilePict.
  metaFile = mf.release();
  auto* pict = new METAFILEPICT;
  RECT ext{0, 0, pictureSize.cx, pictureSize.cy};
  // At 96 dots per inch a size of 601 by 200 becomes 15901 by 5292 hundredths of a millimetre.
  RectConvertMappings(&ext, 0);
  pict->mm = MM_ANISOTROPIC;
  pict->xExt = ext.right;
  pict->yExt = ext.bottom;
  pict->hMF = metaFile;
  return pict;
}

void TWMFGD::SaveToFile() {
  fSaved = false;
  fError.clear();
  if (fileName.empty()) return;
  if (!metaFile) {
    fError = "Cannot write \"" + fileName + "\": the picture is not finished";
    return;
  }
  // CopyMetaFile writes the file and returns a second handle, which is deleted at once; the
  // picture's own metafile stays as it is.
  HMETAFILE copy = CopyMetaFile(metaFile, fileName.c_str(), &fError);
  fSaved = copy != nullptr;
  DeleteMetaFile(copy);
}

void TWMFGD::RectConvertMappings(RECT* r, int toDevice) {
  if (!r) return;
  int dpiX = GetDeviceCaps(LOGPIXELSX), dpiY = GetDeviceCaps(LOGPIXELSY);
  // An inch is 2540 hundredths of a millimetre. Nonzero turns those into device units, so 2540 at
  // 96 dots per inch gives 96; zero goes the other way.
  if (toDevice) {
    *r = RECT{MulDiv(dpiX, r->left, 2540), MulDiv(dpiY, r->top, 2540), MulDiv(dpiX, r->right, 2540),
              MulDiv(dpiY, r->bottom, 2540)};
  } else {
    *r = RECT{MulDiv(r->left, 2540, dpiX), MulDiv(r->top, 2540, dpiY), MulDiv(r->right, 2540, dpiX),
              MulDiv(r->bottom, 2540, dpiY)};
  }
}
