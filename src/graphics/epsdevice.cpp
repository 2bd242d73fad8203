#include "graphics/epsdevice.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "graphics/epsutil.h"
#include "graphics/gdhost.h"
#include "graphics/rtfparser.h"

const char* const EPSHeader = "%!PS-Adobe-3.0 EPSF-3.0\n";
const char* const EPSScaling = "72 300 div 72 300 div scale\n";
const char* const EPSTranslate = "0 3182 translate\n";
const char* const EPSEOF = "%%EOF";

using kv::eps::FormatG;
using kv::eps::FormatInt;

namespace {

// Regular, bold, italic and bold italic names of each family.  Helvetica and
// Courier slant as "Oblique"; Bookman's book weight is "Light" and its bold
// "Demi"; the roman faces need their "-Roman" suffix to name a real font.
struct TFamily {
  const char* face;
  const char* names[4];
};
const TFamily kFamilies[] = {
    {"Arial", {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}},
    {"Arial Narrow",
     {"Helvetica-Narrow", "Helvetica-Narrow-Bold", "Helvetica-Narrow-Oblique",
      "Helvetica-Narrow-BoldOblique"}},
    {"Book Antiqua",
     {"Palatino-Roman", "Palatino-Bold", "Palatino-Italic", "Palatino-BoldItalic"}},
    {"Bookman Old Style",
     {"Bookman-Light", "Bookman-Demi", "Bookman-LightItalic", "Bookman-DemiItalic"}},
    {"Century Schoolbook",
     {"NewCenturySchlbk-Roman", "NewCenturySchlbk-Bold", "NewCenturySchlbk-Italic",
      "NewCenturySchlbk-BoldItalic"}},
    {"Courier New", {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}},
    {"Monotype Sorts", {"ZapfDingbats", "ZapfDingbats", "ZapfDingbats", "ZapfDingbats"}},
    {"Symbol", {"Symbol", "Symbol", "Symbol", "Symbol"}},
    {"Times New Roman", {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}},
};

// Points a stroke of this width reaches beyond its path, in device units.
int StrokePad(int width) { return std::max(1, (width + 1) / 2); }

void AppendPoint(std::string& s, int x, int y) {
  s += FormatInt(x);
  s += ' ';
  s += FormatInt(y);
}

}  // namespace

std::string EPSFontName(const char* face, bool bold, bool italic) {
  int style = (bold ? 1 : 0) + (italic ? 2 : 0);
  if (face)
    for (const TFamily& f : kFamilies)
      if (std::strcmp(face, f.face) == 0) return f.names[style];
  return kFamilies[0].names[style];
}

std::string EPSEscape(const char* text, int len) {
  std::string out;
  if (!text) return out;
  if (len < 0) len = static_cast<int>(std::strlen(text));
  out.reserve(static_cast<std::size_t>(len) + 8);
  for (int i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '(' || c == ')' || c == ':') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      char oct[5] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                     static_cast<char>('0' + (c & 7)), 0};
      out += oct;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

TEPSGD::TEPSGD(const char* name) : fileName(name ? name : "") {
  SetRichDC(screenDC.GetHDC());
  // The body lies beside the target, so that the finished file can be moved
  // over it in one step.
  outStream = kv::eps::OpenScratch(kv::eps::DirOf(fileName), ".eps", tempFileName);
  if (!outStream) {
    Fail("Can't create a scratch file beside " + fileName + ": " + std::strerror(errno));
    return;
  }
  WriteBodyHeader();
  std::fflush(outStream);
}

TEPSGD::~TEPSGD() {
  if (!fFinished) Finish();
  if (outStream) std::fclose(outStream);
  if (!tempFileName.empty()) ::unlink(tempFileName.c_str());
  SetRichDC(nullptr);
  for (HPEN p : fOldPens) DeleteObject(p);
  if (fPenHandle) DeleteObject(fPenHandle);
}

void TEPSGD::Fail(const std::string& what) {
  if (fError.empty()) fError = what;
}

void TEPSGD::Out(const std::string& line) {
  if (!outStream) return;
  std::fwrite(line.data(), 1, line.size(), outStream);
  std::fputc('\n', outStream);
}

void TEPSGD::OutPoint(int x, int y, const char* op) {
  fLine.clear();
  AppendPoint(fLine, x - windowOrg.x, y - windowOrg.y);
  fLine += ' ';
  fLine += op;
  Out(fLine);
}

void TEPSGD::WriteBodyHeader() {
  // A title is one line whatever the file name holds.
  std::string title = fileName;
  for (char& c : title)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  Out("%%Title: " + title);
  std::time_t now = std::time(nullptr);
  // The C library's date text, whose names do not follow the locale.
  char date[64] = "";
  std::tm tm;
  if (localtime_r(&now, &tm) && asctime_r(&tm, date)) date[std::strcspn(date, "\n")] = 0;
  Out(std::string("%%CreationDate: ") + date);
  Out("%%Orientation: Portrait");
  Out("%%PageOrder: Ascend");
  Out("%%Pages: 1");
  Out(std::string("%%Creator: ") + GetGraphicsHost().AppName());
  Out("%%EndComments");
  Out("%%Page: one 1");
  std::fputs(EPSScaling, outStream);
  std::fputs(EPSTranslate, outStream);
  Out("2 -2 scale");
}

void TEPSGD::TailInfo() {
  Out("showpage");
  Out(EPSEOF);
}

int TEPSGD::AbortDoc() {
  fFinished = true;
  return 1;
}

int TEPSGD::EndDoc() {
  if (!fEnded && outStream) {
    TailInfo();
    fEnded = true;
  }
  if (!outStream || std::fflush(outStream) != 0 || std::ferror(outStream)) {
    Fail("Can't write the EPS body for " + fileName);
    return SP_ERROR;
  }
  return 1;
}

TRect TEPSGD::InkBox() const {
  if (!boxSet) return TRect();
  return TRect(boxLeft, boxTop, boxRight, boxBottom);
}

bool TEPSGD::Finish() {
  if (fFinished) return fError.empty();
  fFinished = true;
  if (!outStream) return false;
  // A drawing that was never ended still makes a well-formed page.
  if (!fEnded) EndDoc();
  if (std::fflush(outStream) != 0 || std::ferror(outStream)) {
    Fail("Can't write the EPS body for " + fileName);
    return false;
  }

  std::string box;
  if (!boxSet) {
    box = "0 0 0 0";
  } else {
    const float k = 72.0f / 300.0f;
    const float top = 3182.0f * 72.0f / 300.0f;
    float xl = static_cast<float>(boxLeft * k) * 2;
    float xr = static_cast<float>(boxRight * k) * 2;
    float yb = top - static_cast<float>(boxBottom * k) * 2;
    float yt = top - static_cast<float>(boxTop * k) * 2;
    // Whole numbers, so that an edge at -0.48 points is written 0, not -0.
    box = FormatInt(static_cast<long>(std::ceil(xl)) - 1) + " " +
          FormatInt(static_cast<long>(std::ceil(yb)) - 1) + " " +
          FormatInt(static_cast<long>(std::ceil(xr))) + " " +
          FormatInt(static_cast<long>(std::ceil(yt)));
  }

  std::string finishedName;
  std::FILE* out = kv::eps::OpenScratch(kv::eps::DirOf(fileName), ".eps", finishedName);
  if (!out) {
    Fail("Can't create a scratch file beside " + fileName + ": " + std::strerror(errno));
    return false;
  }
  std::fputs(EPSHeader, out);
  std::fputs(("%%BoundingBox: " + box + "\n").c_str(), out);
  std::rewind(outStream);
  char* line = nullptr;
  std::size_t cap = 0;
  ssize_t n;
  while ((n = ::getline(&line, &cap, outStream)) > 0) {
    std::size_t len = static_cast<std::size_t>(n);
    if (line[len - 1] == '\n') --len;
    std::fwrite(line, 1, len, out);
    std::fputc('\n', out);
    if (len == 5 && std::memcmp(line, EPSEOF, 5) == 0) break;
  }
  std::free(line);
  bool readOk = !std::ferror(outStream);
  bool ok = readOk && std::fflush(out) == 0 && !std::ferror(out) && ::fsync(fileno(out)) == 0;
  ok = (std::fclose(out) == 0) && ok;
  if (!ok) {
    ::unlink(finishedName.c_str());
    Fail("Can't write " + fileName + ": " + std::strerror(errno ? errno : EIO));
    return false;
  }
  std::string err;
  if (!kv::eps::ReplaceFile(finishedName, fileName, err)) {
    Fail(err);
    return false;
  }
  std::fclose(outStream);
  outStream = nullptr;
  ::unlink(tempFileName.c_str());
  tempFileName.clear();
  return true;
}

// --- drawing state

int TEPSGD::GetDeviceCaps(int index) {
  switch (index) {
    case HORZSIZE:
      return 209;
    case HORZRES:
      // Laid out as every picture is: a page of 8.25 inches made the EPS's
      // time scale a little smaller than the other pictures' and its right
      // border short of theirs.
      return kPictureLayoutWidth;
    case VERTRES:
      return 30000;
    default:
      return screenDC.GetDeviceCaps(index);
  }
}

void TEPSGD::SelectObject(const TBrush& brush) {
  LOGBRUSH lb;
  if (!brush.GetObject(lb)) return;
  COLORREF c = lb.lbColor;
  fillHollow = lb.lbStyle == BS_NULL;
  if (c == RGB(255, 255, 255))
    fillGray = 1.0f;
  else if (c == RGB(192, 192, 192))
    fillGray = 0.75f;
  else if (c == RGB(128, 128, 128))
    fillGray = 0.5f;
  else if (c == RGB(0, 0, 0))
    fillGray = lb.lbStyle == BS_SOLID ? 0.0f : 1.0f;
  else
    fillGray = lb.lbStyle == BS_SOLID ? GrayOf(c) : 1.0f;
}

void TEPSGD::SelectObject(const TPen& pen) {
  LOGPEN lp;
  if (!pen.GetObject(lp)) return;
  penWidth = lp.lopnWidth.x;
  // A pen draws in the grey of its brightness, as a brush fills: a white
  // pen erases (the inside of a time break's curves), the faint line
  // between two rows stays faint and does not crowd the texts beside it,
  // and black stays black.
  penGray = GrayOf(lp.lopnColor);
  if (lp.lopnColor == RGB(255, 255, 255)) fillGray = 1.0f;
  switch (lp.lopnStyle) {
    case PS_SOLID:
    case PS_INSIDEFRAME:
      penStyle = 0;
      break;
    case PS_DASH:
    case PS_DOT:
    case PS_DASHDOT:
    case PS_DASHDOTDOT:
      penStyle = static_cast<int>(lp.lopnStyle);
      break;
    case PS_NULL:
      penStyle = 5;
      penWidth = 0;
      break;
    default:
      break;
  }
}

void TEPSGD::SelectMeasureFont(HFONT font) {
  // Without a font of the device's own the screen goes back to its default.
  if (font)
    screenDC.SelectObject(TFont(font));
  else
    screenDC.RestoreFont();
}

std::string TEPSGD::PsFontName(const LOGFONT& lf) const {
  std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  return EPSFontName(face.c_str(), lf.lfWeight >= FW_BOLD, lf.lfItalic != 0);
}

void TEPSGD::WriteFontLine(const std::string& name, int size) {
  Out("/" + name + " findfont");
  Out(FormatInt(size) + " scalefont");
  Out("setfont");
}

void TEPSGD::SelectObject(const TFont& font) {
  LOGFONT lf;
  if (!font.GetObject(lf)) return;
  curFont = font.GetHandle();
  SelectMeasureFont(curFont);
  int size = std::abs(lf.lfHeight);
  if (size == 0) {
    // The default height: the em of the font as the screen realises it.
    TEXTMETRIC tm;
    screenDC.GetTextMetrics(tm);
    size = tm.tmHeight - tm.tmInternalLeading;
  }
  WriteFontLine(PsFontName(lf), size);
}

void TEPSGD::SelectStockObject(int index) {
  // Any brush but the hollow one fills; the hollow one leaves what lies
  // under a box (a sample's window over its rows) to show through.
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) fillHollow = index == NULL_BRUSH;
  switch (index) {
    case WHITE_BRUSH:
    case NULL_BRUSH:
      fillGray = 1.0f;
      break;
    case LTGRAY_BRUSH:
      fillGray = 0.75f;
      break;
    case GRAY_BRUSH:
      fillGray = 0.5f;
      break;
    case BLACK_BRUSH:
      fillGray = 0.0f;
      break;
    case WHITE_PEN:
      fillGray = 1.0f;
      penStyle = 5;
      penWidth = 0;
      break;
    case BLACK_PEN:
      penStyle = 0;
      penWidth = 1;
      penGray = 0.0f;
      break;
    case NULL_PEN:
      penStyle = 5;
      penWidth = 0;
      break;
    default:
      // The dark grey brush and anything above the null pen.
      if (index == DKGRAY_BRUSH || index > NULL_PEN) penStyle = 0;
      break;
  }
}

HGDIOBJ TEPSGD::GetCurrentObject(unsigned kind) const {
  switch (kind) {
    case OBJ_PEN: {
      if (penStyle == 5) return GetStockObject(NULL_PEN);
      // One handle per device for its pen state; made again when it changed.
      auto* self = const_cast<TEPSGD*>(this);
      const LOGPEN* held = self->fPenHandle ? PenOf(self->fPenHandle) : nullptr;
      if (!held || held->lopnStyle != static_cast<unsigned>(penStyle) ||
          held->lopnWidth.x != penWidth) {
        if (self->fPenHandle) self->fOldPens.push_back(self->fPenHandle);
        self->fPenHandle = CreatePen(static_cast<unsigned>(penStyle), penWidth, RGB(0, 0, 0));
      }
      return self->fPenHandle;
    }
    case OBJ_BRUSH:
      // The handle selects the same fill again when a caller restores it.
      if (fillHollow) return GetStockObject(NULL_BRUSH);
      if (fillGray == 1.0f) return GetStockObject(WHITE_BRUSH);
      if (fillGray == 0.5f) return GetStockObject(GRAY_BRUSH);
      if (fillGray == 0.75f) return GetStockObject(LTGRAY_BRUSH);
      return GetStockObject(BLACK_BRUSH);
    case OBJ_FONT:
      return curFont;
    default:
      return nullptr;
  }
}

bool TEPSGD::SetViewportExt(const TSize& extent, TSize* old) {
  if (old) *old = viewportExt;
  viewportExt = extent;
  return true;
}

bool TEPSGD::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom, TSize* old) {
  if (old) *old = viewportExt;
  if (xDenom != 0) viewportExt.cx = static_cast<int>(static_cast<long long>(viewportExt.cx) * xNum / xDenom);
  if (yDenom != 0) viewportExt.cy = static_cast<int>(static_cast<long long>(viewportExt.cy) * yNum / yDenom);
  return true;
}

bool TEPSGD::SetWindowExt(const TSize& extent, TSize* old) {
  if (old) *old = windowExt;
  windowExt = extent;
  return true;
}

bool TEPSGD::SetWindowOrg(const TPoint& origin, TPoint* old) {
  if (old) *old = windowOrg;
  windowOrg = origin;
  return true;
}

bool TEPSGD::GetCurrentPosition(TPoint& pos) const {
  pos = curPos;
  return true;
}

bool TEPSGD::MoveTo(int x, int y) {
  curPos = TPoint(x, y);
  return true;
}
bool TEPSGD::MoveTo(const TPoint& p) { return MoveTo(p.x, p.y); }

unsigned TEPSGD::SetTextAlign(unsigned flags) {
  unsigned old = textAlign;
  textAlign = flags;
  return old;
}

bool TEPSGD::GetTextExtent(const char* text, int len, TSize& size) {
  if (!text) {
    size = TSize();
    return false;
  }
  if (len < 0) len = static_cast<int>(std::strlen(text));
  HDC dc = screenDC.GetHDC();
  SIZE s;
  bool ok = dc && dc->GetTextExtentPoint32(text, len, &s);
  size = ok ? TSize(s) : TSize();
  return ok;
}

TSize TEPSGD::GetTextExtent(const char* text, int len) {
  TSize s;
  GetTextExtent(text, len, s);
  return s;
}

int TEPSGD::GetFontHeight() { return GetTextExtent("A", 1).cy; }

bool TEPSGD::GetTextMetricsA(TEXTMETRIC& metrics) const { return screenDC.GetTextMetrics(metrics); }

int TEPSGD::Escape(int, int, const void*, void* out) {
  RECT band{};
  if (bandGiven == 0) {
    bandGiven = 1;
    band.right = kPictureLayoutWidth;
    band.bottom = 32000;
  } else {
    bandGiven = 0;
  }
  if (out) *static_cast<RECT*>(out) = band;
  return 1;
}

// --- the box

void TEPSGD::SetBoundingBox(const TRect& r) {
  if (r.right > r.left && r.bottom > r.top) CheckBoundingBox(r.left, r.top, r.right, r.bottom);
}

void TEPSGD::CheckBoundingBox(int x, int y) { CheckBoundingBox(x, y, x, y); }

void TEPSGD::CheckBoundingBox(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (!boxSet) {
    boxSet = true;
    boxLeft = left;
    boxRight = right;
    boxTop = top;
    boxBottom = bottom;
    return;
  }
  boxLeft = std::min(boxLeft, left);
  boxRight = std::max(boxRight, right);
  boxTop = std::min(boxTop, top);
  boxBottom = std::max(boxBottom, bottom);
}

// --- lines and shapes

void TEPSGD::DoDashedPen() {
  switch (penStyle) {
    case 0: Out("[] 0 setdash"); break;
    case 1: Out("[12 6] 0 setdash"); break;
    case 2: Out("[6 6] 0 setdash"); break;
    case 3: Out("[12 6 6] 0 setdash"); break;
    case 4: Out("[12 6 6 6 6 6] 0 setdash"); break;
    default: break;
  }
}

bool TEPSGD::StrokeSegment(int cx, int cy, int x, int y) {
  if (fClipRect.right - fClipRect.left > 0) {
    const long long L = fClipRect.left, R = fClipRect.right;
    // A segment wholly beside the band leaves nothing to draw.
    if ((cx < L && x < L) || (cx > R && x > R)) return false;
    auto at = [&](long long edge) {
      return static_cast<int>(cy + (static_cast<long long>(y) - cy) * (edge - cx) /
                                       (static_cast<long long>(x) - cx));
    };
    if (cx < L) {
      if (x != cx) cy = at(L);
      cx = static_cast<int>(L);
    }
    if (x < L) {
      if (x != cx) y = at(L);
      x = static_cast<int>(L);
    }
    if (cx > R) {
      cy = (x == cx) ? y : at(R);
      cx = static_cast<int>(R);
    }
    if (x > R) {
      if (x != cx) y = at(R);
      x = static_cast<int>(R);
    }
  }
  OutPoint(cx, cy, "moveto");
  OutPoint(x, y, "lineto");
  DoDashedPen();
  Out(FormatInt(penWidth) + " setlinewidth");
  Out(FormatG(penGray) + " setgray");
  Out("stroke");
  const int pad = StrokePad(penWidth);
  CheckBoundingBox(std::min(cx, x) - windowOrg.x - pad, std::min(cy, y) - windowOrg.y - pad,
                   std::max(cx, x) - windowOrg.x + pad, std::max(cy, y) - windowOrg.y + pad);
  return true;
}

bool TEPSGD::LineTo(int x, int y) {
  if (penStyle == 5) {
    CheckBoundingBox(x - windowOrg.x, y - windowOrg.y);
    return true;
  }
  StrokeSegment(curPos.x, curPos.y, x, y);
  // The next segment of a polyline starts where this one really ended, not
  // where the clip band cut it.
  curPos = TPoint(x, y);
  return true;
}
bool TEPSGD::LineTo(const TPoint& p) { return LineTo(p.x, p.y); }

bool TEPSGD::Polygon(const TPoint* points, int count) {
  if (!points || count < 1) return true;
  OutPoint(points[0].x, points[0].y, "moveto");
  for (int i = 1; i < count; ++i) OutPoint(points[i].x, points[i].y, "lineto");
  for (int i = 0; i < count; ++i) CheckBoundingBox(points[i].x - windowOrg.x, points[i].y - windowOrg.y);
  if (fillHollow) {
    Out("newpath");
  } else {
    Out("closepath");
    Out(FormatG(fillGray) + " setgray fill");
  }
  if (penStyle != 5) {
    for (int i = 0; i + 1 < count; ++i) {
      MoveTo(points[i]);
      LineTo(points[i + 1]);
    }
    MoveTo(points[count - 1]);
    LineTo(points[0]);
  }
  return true;
}

bool TEPSGD::Ellipse(int left, int top, int right, int bottom) {
  const int cx = right - (right - left) / 2;
  const int cy = bottom - (bottom - top) / 2;
  const int rx = (right - left) / 2;
  const int ry = (bottom - top) / 2;
  fLine.clear();
  AppendPoint(fLine, cx - windowOrg.x, cy - windowOrg.y);
  std::string arc;
  if (rx == ry || rx <= 0 || ry <= 0) {
    arc = fLine + " " + FormatInt(rx) + " 0 360 arc";
  } else {
    // An ellipse is the unit circle in a scaled space; the matrix comes back
    // before stroking, so the line keeps its width.
    arc = "matrix currentmatrix " + fLine + " translate " + FormatInt(rx) + " " + FormatInt(ry) +
          " scale 0 0 1 0 360 arc setmatrix";
  }
  if (!fillHollow && fillGray != 1.0f) {
    Out(arc);
    Out("closepath");
    Out(FormatG(fillGray) + " setgray fill");
  }
  int pad = 0;
  if (penStyle != 5) {
    Out(arc);
    Out("closepath");
    Out(FormatG(penGray) + " setgray");
    Out(FormatInt(penWidth) + " setlinewidth");
    DoDashedPen();
    Out("stroke");
    pad = StrokePad(penWidth);
  }
  CheckBoundingBox(cx - rx - windowOrg.x - pad, cy - ry - windowOrg.y - pad,
                   cx + rx - windowOrg.x + pad, cy + ry - windowOrg.y + pad);
  return true;
}

bool TEPSGD::Rectangle(int left, int top, int right, int bottom) {
  if (!fillHollow) {
    OutPoint(left, top, "moveto");
    OutPoint(right, top, "lineto");
    OutPoint(right, bottom, "lineto");
    OutPoint(left, bottom, "lineto");
    Out("closepath");
    Out(FormatG(fillGray) + " setgray fill");
  }
  // A white box erases and is not part of the picture; a hollow one is its
  // outline alone.  The outline runs on the box's last column and row, as
  // the screen draws it, so that a box one unit wide is one line of the
  // pen's width and not two side by side.
  if (fillHollow || fillGray != 1.0f) {
    const int r = std::max(left, right - 1), b = std::max(top, bottom - 1);
    MoveTo(left, top);
    LineTo(r, top);
    LineTo(r, b);
    LineTo(left, b);
    LineTo(left, top);
    CheckBoundingBox(left - windowOrg.x, top - windowOrg.y, right - windowOrg.x,
                     bottom - windowOrg.y);
  }
  return true;
}

// --- text

bool TEPSGD::TextOutA(int x, int y, const char* text, int len) {
  if (!text) return true;
  if (len < 0) len = static_cast<int>(std::strlen(text));
  TEXTMETRIC tm;
  GetTextMetricsA(tm);
  const int H = tm.tmHeight, D = tm.tmDescent;
  // PostScript shows a text from its baseline: the font's own, so that a
  // text of a smaller font stands where the screen puts it and not higher.
  int ty;
  if ((textAlign & TA_BASELINE) == TA_BASELINE)
    ty = y;
  else if (textAlign & TA_BOTTOM)
    ty = y - D;
  else
    ty = y + H - D;
  const int w = GetTextExtent(text, len).cx;
  int tx = x;
  // A right-aligned or centred text is placed by the printed font's own
  // width, which differs from the measured one: a name right-aligned at the
  // name column's border ends there and does not run into it.
  std::string place;
  if ((textAlign & TA_CENTER) == TA_CENTER) {
    tx = x - w / 2;
    place = " dup stringwidth pop 2 div neg 0 rmoveto";
  } else if (textAlign & TA_RIGHT) {
    tx = x - w + 1;
    place = " dup stringwidth pop neg 0 rmoveto";
  }
  Out("gsave");
  OutPoint(place.empty() ? tx : x, ty, "translate");
  Out("1 -1 scale");
  Out("0 0 moveto");
  Out("0 setgray");
  Out("(" + EPSEscape(text, len) + ")" + place + " show");
  Out("grestore");
  if (len > 0) {
    // The whole cell of the text, with room for the outline fonts' side
    // bearings and slant.
    const int side = std::max(2, H / 4);
    CheckBoundingBox(tx - windowOrg.x - side, ty - tm.tmAscent - windowOrg.y - 2,
                     tx + w - windowOrg.x + side, ty + D - windowOrg.y + 2);
  }
  return true;
}
bool TEPSGD::TextOutA(const TPoint& p, const char* text, int len) { return TextOutA(p.x, p.y, text, len); }

namespace {
// How many leading characters fit in the width (none for a negative width).
int FittingLength(TGD& gd, const char* text, int len, int width) {
  if (width < 0) return 0;
  int n = len;
  while (n > 0 && gd.GetTextExtent(text, n).cx > width) --n;
  return n;
}
}  // namespace

bool TEPSGD::DrawTextA(const char* text, int len, const TRect& rect, std::uint8_t) {
  if (!text) return true;
  if (len < 0) len = static_cast<int>(std::strlen(text));
  int n = FittingLength(*this, text, len, rect.right - rect.left);
  return TextOutA(rect.left, rect.top, text, n);
}

bool TEPSGD::ExtTextOutA(int x, int y, std::uint8_t, const TRect* rect, const char* text, int len,
                         const int*) {
  if (!text) return true;
  if (len < 0) len = static_cast<int>(std::strlen(text));
  int n = rect ? FittingLength(*this, text, len, rect->right - rect->left) : len;
  return TextOutA(x, y, text, n);
}

void TEPSGD::PreProcessRTF(const char* rtf, TMyString& result) {
  TRichGD::PreProcessRTF(rtf, result);
  const char* text = result;
  std::string s(text ? text : "");
  s.erase(std::remove_if(s.begin(), s.end(),
                         [](char c) {
                           unsigned char u = static_cast<unsigned char>(c);
                           return u < 32 || u > 127;
                         }),
          s.end());
  result = TMyString(s.c_str());
}

bool TEPSGD::RichTextOut(int x, int y, const char* rtf, int len, unsigned kind) {
  if (!rtf || len == 0) return true;
  if (kind == 1) return TextOutA(x, y, rtf, len);
  TMyString pre;
  PreProcessRTF(rtf, pre);
  HDC dc = screenDC.GetHDC();
  if (!dc) return true;
  TSize total;
  {
    TRTFParser measure(pre);
    measure.GetRTFTextExtent(dc, total);
  }
  TEXTMETRIC tm;
  GetTextMetricsA(tm);
  // The runs are placed as the screen lays them out (TRTFParser::TextOutA),
  // so that the page looks like the window it was drawn from.
  const int ascent = tm.tmAscent;
  const int rise = static_cast<int>(ascent - 0.9 * ascent);
  const int drop = static_cast<int>(ascent - 0.45 * ascent);
  const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
  int top = y;
  if ((textAlign & TA_BASELINE) == TA_BASELINE)
    top = y - ascent - rise;
  else if (textAlign & TA_BOTTOM)
    top = y - total.cy;
  int startX = x;
  if ((textAlign & TA_CENTER) == TA_CENTER)
    startX = x - total.cx / 2;
  else if (textAlign & TA_RIGHT)
    startX = x - total.cx;
  const int dpi = std::max(1, screenDC.GetDeviceCaps(LOGPIXELSY));

  TRTFParser parser(pre);
  int lineX = 0, line = 0;
  while (parser.GetChunk() != RTF_END) {
    if (parser.TokenType() != RTF_TEXT) continue;
    const TRTFState& st = parser.State();
    if (parser.Lines() != line) {
      line = parser.Lines();
      lineX = 0;
    }
    const bool bold = st.Styles & RTF_BOLD, italic = st.Styles & RTF_ITALIC;
    const bool super = st.Styles & (8 | RTF_UP), sub = st.Styles & (16 | RTF_DOWN);
    std::string name = EPSFontName(parser.GetCurrentFontName(), bold, italic);
    Out("% pState->Styles: " + FormatInt(static_cast<unsigned>(st.Styles)) +
        ", SUPER: 8, SUB: 16, UP: 32, DOWN: 64");
    std::string s = parser.TokenText();
    if (s.empty()) continue;
    // The run's own font, as the screen measured it.
    LOGFONT lf;
    const int size = MulDiv(st.Size, dpi, 144);
    lf.lfHeight = -size;
    lf.lfWeight = bold ? FW_BOLD : 0;
    lf.lfItalic = italic ? 1 : 0;
    SetFaceName(lf, parser.GetCurrentFontName());
    HFONT runFont = CreateFontIndirect(&lf);
    SelectMeasureFont(runFont);
    SIZE e{};
    dc->GetTextExtentPoint32(s.c_str(), static_cast<int>(s.size()), &e);
    TEXTMETRIC rtm;
    dc->GetTextMetrics(&rtm);
    SelectMeasureFont(curFont);
    DeleteObject(runFont);

    int runTop = sub ? top + drop + rise : super ? top : top + rise;
    runTop += line * lineHeight;
    const int tx = startX + lineX;
    const int base = runTop + rtm.tmAscent;
    Out("gsave");
    Out("/" + name + " findfont");
    Out(FormatInt(size) + " scalefont");
    Out("setfont");
    Out("% " + FormatInt(static_cast<unsigned>(st.Styles)) + "     " + (super ? "1" : "0") +
        (sub ? "1" : "0"));
    OutPoint(tx, base, "translate");
    Out("1 -1 scale");
    Out("0 0 moveto");
    Out("0 setgray");
    Out("(" + EPSEscape(s.c_str(), static_cast<int>(s.size())) + ") show");
    Out("grestore");
    const int side = std::max(2, rtm.tmHeight / 4);
    CheckBoundingBox(tx - windowOrg.x - side, runTop - windowOrg.y - 2,
                     tx + e.cx - windowOrg.x + side, runTop + rtm.tmHeight - windowOrg.y + 2);
    lineX += e.cx;
  }
  return true;
}
