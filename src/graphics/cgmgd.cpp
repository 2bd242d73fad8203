#include "graphics/cgmgd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/clipband.h"
#include "graphics/outfile.h"

TCGMGD::TCGMGD(const char* name)
    : fileName(name ? name : ""),
      curFont(GetStockObject(ANSI_VAR_FONT)),
      curPen(GetStockObject(BLACK_PEN)),
      curBrush(GetStockObject(NULL_BRUSH)) {
  SetRichDC(screenDC.GetHDC());
}

TCGMGD::~TCGMGD() {
  if (!fWritten) WriteFile();
  cdImageDestroy(image);
  SetRichDC(nullptr);
}

// A picture that was never sized has nothing to write; the device says so
// rather than leaving an empty file behind.
bool TCGMGD::WriteFile() {
  fWritten = true;
  fError.clear();
  if (!image) {
    fError = "Cannot write \"" + fileName + "\": nothing was drawn (no picture size was given)";
    return false;
  }
  if (!cdImageClose(image)) {
    fError = "Cannot write \"" + fileName + "\": out of memory";
    return false;
  }
  return kv::WriteFileAtomic(fileName, cdImageBytes(image),
                             static_cast<std::size_t>(cdImageLength(image)), &fError);
}

int TCGMGD::EndDoc() { return WriteFile() ? 1 : SP_ERROR; }

int TCGMGD::ToCgmX(int x) const {
  int v = x - windowOrg.x;
  return v < 0 ? 0 : v;
}

int TCGMGD::ToCgmY(int y) const {
  int v = pictureHeight + windowOrg.y - y;
  return v < 0 ? 0 : v;
}

int TCGMGD::GetDeviceCaps(int index) {
  // Laid out as every picture is, not as wide as the user's screen.
  if (index == HORZRES) return kPictureLayoutWidth;
  if (index == VERTRES) return 30000;
  return screenDC.GetDeviceCaps(index);
}

void TCGMGD::SetBoundingBox(const TRect& r) {
  cdImageDestroy(image);
  image = cdImageCreate(r.right - r.left + 2, r.bottom - r.top + 1);
  pictureHeight = r.bottom - r.top;
  textAlign = 0;
  windowOrg = TPoint(0, 0);
  curPos = TPoint(0, 0);
  viewportExt = TSize(1, 1);
  windowExt = TSize(1, 1);
  bandGiven = 0;
  fWritten = false;
  cdSetLineWidth(image, 1);
  cdImageColor16(image);
  whiteIndex = cdImageColorClosest(image, 255, 255, 255);
  lightGreyIndex = cdImageColorClosest(image, 192, 192, 192);
  greyIndex = cdImageColorClosest(image, 128, 128, 128);
  blackIndex = cdImageColorClosest(image, 0, 0, 0);
  cdSetEdgeVis(image, 1);
  // The standard's default colour index 1 is black in our table, but some
  // readers (LibreOffice) look an index up only when its attribute is set and
  // draw nothing before that; naming black once makes lines, edges, fills and
  // texts visible there too.
  image->lineColor = image->fillColor = image->textColor = -1;
  cdSetLineColor(image, blackIndex);
  cdSetEdgeColor(image, blackIndex);
  cdSetFillColor(image, blackIndex);
  cdSetTextColor(image, blackIndex);
  // Texts are placed by the top of their cell, as the drawing measures and
  // places them, and by their middle (see TextOutA).
  cdSetTextAlign(image, 2, 1);
}

void TCGMGD::SelectObject(const TBrush& brush) {
  curBrush = brush.GetHandle();
  const LOGBRUSH* lb = BrushOf(curBrush);
  if (!lb) return;
  int style = 1, color = -1;
  switch (lb->lbColor & 0xFFFFFF) {
    case 0xFFFFFF: color = whiteIndex; break;
    case 0xC0C0C0: color = lightGreyIndex; break;
    case 0x808080: color = greyIndex; break;
    case 0:
      if (lb->lbStyle == BS_SOLID)
        color = blackIndex;
      else
        style = 0;
      break;
    default: color = blackIndex; break;
  }
  cdSetFillStyle(image, style);
  cdSetFillColor(image, color);
}

void TCGMGD::SelectObject(const TPen& pen) {
  curPen = pen.GetHandle();
  const LOGPEN* lp = PenOf(curPen);
  if (!lp) return;
  penStyle = lp->lopnStyle == PS_INSIDEFRAME ? 0 : static_cast<int>(lp->lopnStyle);
  cdSetLineWidth(image, lp->lopnWidth.x);
  // Lines in the nearest of the four greys to their pen's brightness, as
  // fills are: the faint line between two rows stays light beside a text.
  const float gray = GrayOf(lp->lopnColor);
  cdSetLineColor(image, gray >= 0.875f ? whiteIndex
                        : gray >= 0.625f ? lightGreyIndex
                        : gray >= 0.25f  ? greyIndex
                                         : blackIndex);
}

void TCGMGD::SelectObject(const TFont& font) {
  curFont = font.GetHandle();
  if (HDC dc = screenDC.GetHDC()) dc->SelectObject(curFont);
  if (!image) return;
  const LOGFONT* lf = FontOf(curFont);
  if (!lf) return;
  bool times = std::strncmp(lf->lfFaceName, "Times New Roman", LF_FACESIZE) == 0;
  cdSetTextFont(image, times ? 1 : 5);
  // The character height is in the picture's own units, as its positions
  // are.  The standard makes it the height of the capitals (about 0.72 of
  // the font's size for the two typefaces here); LibreOffice, the common
  // reader, draws its letters about one and two thirds character heights
  // tall.  Three fifths of the size the screen measured with serves both:
  // LibreOffice's letters take the width the drawing measured and placed
  // them with (so the runs of a rich text meet without overlapping), and a
  // reader that keeps to the standard draws them a little smaller, never
  // wider than the screen's.
  TEXTMETRIC tm{};
  GetTextMetricsA(tm);
  const int size = tm.tmHeight > 0 ? tm.tmHeight - tm.tmInternalLeading : std::abs(lf->lfHeight);
  cdSetTextHeight(image, std::max(1, (3 * size + 2) / 5));
}

HGDIOBJ TCGMGD::GetCurrentObject(unsigned kind) const {
  switch (kind) {
    case OBJ_PEN: return curPen;
    case OBJ_BRUSH: return curBrush;
    case OBJ_FONT: return curFont;
    default: return nullptr;
  }
}

void TCGMGD::SelectStockObject(int index) {
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
      // A stock brush fills in its own grey, as a brush made in that grey
      // does: a grey fill (the unknown part of a row) kept the colour of the
      // brush before it and came out black.
      SelectObject(TBrush(static_cast<HBRUSH>(GetStockObject(index))));
      break;
    case WHITE_PEN:
      curPen = GetStockObject(index);
      cdSetLineColor(image, whiteIndex);
      penStyle = 0;
      break;
    case BLACK_PEN:
      curPen = GetStockObject(index);
      cdSetLineColor(image, blackIndex);
      penStyle = 0;
      break;
    case NULL_PEN:
      curPen = GetStockObject(index);
      cdSetLineWidth(image, 0);
      penStyle = 0;
      break;
    default: break;
  }
}

bool TCGMGD::SetViewportExt(const TSize& extent, TSize* old) {
  if (old) *old = viewportExt;
  viewportExt = extent;
  return true;
}

bool TCGMGD::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom, TSize* old) {
  if (old) *old = viewportExt;
  if (xDenom != 0) viewportExt.cx = viewportExt.cx * xNum / xDenom;
  if (yDenom != 0) viewportExt.cy = viewportExt.cy * yNum / yDenom;
  return true;
}

bool TCGMGD::SetWindowExt(const TSize& extent, TSize* old) {
  if (old) *old = windowExt;
  windowExt = extent;
  return true;
}

bool TCGMGD::SetWindowOrg(const TPoint& origin, TPoint* old) {
  if (old) *old = windowOrg;
  windowOrg = origin;
  return true;
}

bool TCGMGD::GetCurrentPosition(TPoint& pos) const {
  pos = curPos;
  return true;
}

bool TCGMGD::MoveTo(int x, int y) {
  curPos = TPoint(x, y);
  return true;
}

bool TCGMGD::LineTo(int x, int y) {
  TPoint p = curPos, q(x, y);
  ClipToBand(p, q, fClipRect);
  cdSetLineType(image, penStyle == static_cast<int>(PS_DOT) ? 3 : 1);
  cdLine(image, ToCgmX(p.x), ToCgmY(p.y), ToCgmX(q.x), ToCgmY(q.y));
  curPos = q;
  return true;
}

bool TCGMGD::Polygon(const TPoint* points, int count) {
  if (!points || count <= 0) return true;
  MoveTo(points[0]);
  for (int i = 1; i < count; ++i) LineTo(points[i]);
  LineTo(points[0]);
  if (count < 3) return true;
  std::vector<int> cgm(2 * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    cgm[2 * i] = ToCgmX(points[i].x);
    cgm[2 * i + 1] = ToCgmY(points[i].y);
  }
  OutlineInPenColour();
  cdPolygon(image, cgm.data(), count);
  return true;
}

// A hollow area's boundary is drawn in the fill colour (the standard says
// so, and LibreOffice keeps to it), and its edge in the edge colour: both
// are the pen's, so that the outline shows in every reader, whatever fill
// came before.
void TCGMGD::OutlineInPenColour() {
  if (!image || image->lineColor < 0) return;
  cdSetEdgeColor(image, image->lineColor);
  if (image->fillStyle == 0) cdSetFillColor(image, image->lineColor);
}

bool TCGMGD::Ellipse(int l, int t, int r, int b) {
  OutlineInPenColour();
  cdCircle(image, ToCgmX(l + (r - l) / 2), ToCgmY(t + (b - t) / 2), (r - l) / 2);
  return true;
}

bool TCGMGD::Rectangle(int l, int t, int right, int bottom) {
  // The outline on the box's last column and row, as the screen draws it.
  const int r = std::max(l, right - 1), b = std::max(t, bottom - 1);
  cdLine(image, ToCgmX(l), ToCgmY(t), ToCgmX(r), ToCgmY(t));
  cdLine(image, ToCgmX(r), ToCgmY(t), ToCgmX(r), ToCgmY(b));
  cdLine(image, ToCgmX(r), ToCgmY(b), ToCgmX(l), ToCgmY(b));
  cdLine(image, ToCgmX(l), ToCgmY(b), ToCgmX(l), ToCgmY(t));
  return true;
}

// Only the characters asked for are written, so a text fitted to a box by
// its caller stays fitted.
bool TCGMGD::TextOutA(int x, int y, const char* text, int len) {
  if (!text) return true;
  TEXTMETRIC tm;
  GetTextMetricsA(tm);
  int ref;
  switch (textAlign & TA_VERTMASK) {
    case TA_BOTTOM: ref = y - tm.tmHeight; break;
    case TA_BASELINE: ref = y - tm.tmAscent; break;
    default: ref = y; break;
  }
  const std::size_t all = std::strlen(text);
  const int n = len < 0 || static_cast<std::size_t>(len) > all ? static_cast<int>(all) : len;
  if (n == 0) return true;
  const int letters = GetTextExtent(text, n).cx;
  int middle = x + letters / 2;
  switch (textAlign & TA_HORZMASK) {
    case TA_RIGHT: middle = x - letters + letters / 2; break;
    case TA_CENTER: middle = x; break;
    default: break;
  }
  // The text is written centred on the middle of its letters as the screen
  // measures them: a reader that keeps to the standard centres it there as
  // the alignment says, and LibreOffice centres a text on its point
  // whatever the alignment (its own margins then fall on both sides alike),
  // so that in both it sits where the screen puts it.
  cdTextN(image, ToCgmX(middle), ToCgmY(ref), text, n);
  return true;
}

bool TCGMGD::TextOutA(const TPoint& p, const char* text, int len) {
  return TextOutA(p.x, p.y, text, len);
}

bool TCGMGD::ExtTextOutA(int x, int y, std::uint8_t, const TRect*, const char* text, int len,
                         const int*) {
  return TextOutA(x, y, text, len);
}

bool TCGMGD::DrawTextA(const char* text, int len, const TRect& rect, std::uint8_t) {
  return TextOutA(rect.left, rect.top, text, len);
}

unsigned TCGMGD::SetTextAlign(unsigned flags) {
  unsigned old = textAlign;
  textAlign = flags;
  return old;
}

bool TCGMGD::GetTextExtent(const char* text, int len, TSize& size) {
  HDC dc = screenDC.GetHDC();
  if (!dc) return false;
  HGDIOBJ old = dc->SelectObject(curFont);
  SIZE s{};
  bool ok = dc->GetTextExtentPoint32(text, len, &s);
  if (old) dc->SelectObject(old);
  // The screen's own width: a text measured wider here than there would
  // come out smaller (a bus value fitted to its segment) or elsewhere.
  size = s;
  return ok;
}

TSize TCGMGD::GetTextExtent(const char* text, int len) {
  TSize s;
  GetTextExtent(text, len, s);
  return s;
}

int TCGMGD::GetFontHeight() {
  HDC dc = screenDC.GetHDC();
  if (!dc) return 0;
  HGDIOBJ old = dc->SelectObject(curFont);
  TEXTMETRIC tm;
  dc->GetTextMetrics(&tm);
  if (old) dc->SelectObject(old);
  return tm.tmHeight;
}

bool TCGMGD::GetTextMetricsA(TEXTMETRIC& metrics) const { return screenDC.GetTextMetrics(metrics); }

int TCGMGD::Escape(int, int, const void*, void* out) {
  RECT* band = static_cast<RECT*>(out);
  if (bandGiven == 0) {
    bandGiven = 1;
    if (band)
      *band = RECT{0, 0, static_cast<int>(6.5f * static_cast<float>(GetDeviceCaps(LOGPIXELSX))), 32000};
  } else {
    bandGiven = 0;
    if (band) *band = RECT{0, 0, 0, 0};
  }
  return 1;
}
