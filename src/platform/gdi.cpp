/*
 * Provides GDI-style drawing without Windows. Create calls enter objects in a live set and hand
 * out their addresses as handles, which the lookups check against that set or the stock table. A
 * device context counts as a holder of what it has selected, so a deletion meanwhile waits until
 * the last context lets go. Drawing calls tidy their arguments, place text and pass logical
 * coordinates to the virtual Do methods, while the clip box is kept in device pixels. The objects,
 * system colours and factories are process-wide and have no locking, so calls must not run at the
 * same time in several threads.
 */
#include "platform/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#if defined(KV_ASAN)
#include <sanitizer/asan_interface.h>
#endif

struct TGdiObject {
  // Zero marks a stock slot without an object. Otherwise it tells which one of pen, brush, font
  // and region below carries data; a palette uses none of them.
  unsigned kind = 0;
  bool stock = false;
  bool deletePending = false;
  int holders = 0;  // contexts that have it selected
  LOGPEN pen;
  LOGBRUSH brush;
  LOGFONT font;
  RECT region;
};

namespace {

// Live objects, so that a stale or forged handle is refused instead of read.
// Kept for the whole run (never destroyed), so objects released during static
// destruction still find it.
//
// Every style read or copied makes its fonts and brushes again, dozens for
// each diagram: the memory of destroyed objects and the set's nodes are kept
// for the next ones.  A destroyed object is made again only once at least
// kWaitBehind others were destroyed after it, and stays poisoned meanwhile,
// so that a stale handle does not at once name a new object.
struct TGdiObjects {
  std::unordered_set<const TGdiObject*> live;
  using TNode = std::unordered_set<const TGdiObject*>::node_type;
  static constexpr std::size_t kWaiting = 64;
  static constexpr std::size_t kWaitBehind = 16;
  TGdiObjects() { spareNodes.reserve(kWaiting); }
  std::vector<TNode> spareNodes;
  // A ring with its oldest entry at firstWaiting; the next free slot is (firstWaiting +
  // waitingCount) % kWaiting. With firstWaiting 60 and 10 waiting, that is 70 % 64, slot 6.
  TGdiObject* waiting[kWaiting] = {};
  std::size_t firstWaiting = 0;
  std::size_t waitingCount = 0;
};

TGdiObjects& Objects() {
  static auto* objects = new TGdiObjects();
  return *objects;
}

std::unordered_set<const TGdiObject*>& Live() { return Objects().live; }

bool IsLive(HGDIOBJ obj) { return obj && Live().count(obj) != 0; }

HGDIOBJ NewObject(unsigned kind) {
  TGdiObjects& all = Objects();
  TGdiObject* o;
  // With 16 waiting the heap is used; with 17 the oldest is taken and 16 younger ones stay behind.
  if (all.waitingCount > TGdiObjects::kWaitBehind) {
    void* memory = all.waiting[all.firstWaiting];
    all.firstWaiting = (all.firstWaiting + 1) % TGdiObjects::kWaiting;
    --all.waitingCount;
#if defined(KV_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(memory, sizeof(TGdiObject));
#endif
    o = new (memory) TGdiObject();
  } else {
    o = new TGdiObject();
  }
  o->kind = kind;
  if (all.spareNodes.empty()) {
    all.live.insert(o);
  } else {
    // An extracted node may have its value rewritten, which an element inside the set may not;
    // inserting it again saves the allocation that insert(o) makes.
    TGdiObjects::TNode node = std::move(all.spareNodes.back());
    all.spareNodes.pop_back();
    node.value() = o;
    all.live.insert(std::move(node));
  }
  return o;
}

// Expects a live object that no context has selected. It leaves the live set first, so Valid
// refuses the handle from then on although its memory may stay allocated.
void Destroy(HGDIOBJ obj) {
  TGdiObjects& all = Objects();
  TGdiObjects::TNode node = all.live.extract(obj);
  if (node && all.spareNodes.size() < TGdiObjects::kWaiting) all.spareNodes.push_back(std::move(node));
  if (all.waitingCount == TGdiObjects::kWaiting) {
    delete obj;
    return;
  }
  obj->~TGdiObject();
#if defined(KV_ASAN)
  ASAN_POISON_MEMORY_REGION(obj, sizeof(TGdiObject));
#endif
  all.waiting[(all.firstWaiting + all.waitingCount) % TGdiObjects::kWaiting] = obj;
  ++all.waitingCount;
}

// The predefined objects, indexed directly by their GDI numbers. A number nothing is set for keeps
// kind 0 and is refused by GetStockObject.
struct TStock {
  TGdiObject objects[DEFAULT_GUI_FONT + 1];
  TStock() {
    auto brush = [&](int i, unsigned style, COLORREF c) {
      objects[i].kind = OBJ_BRUSH;
      objects[i].brush.lbStyle = style;
      objects[i].brush.lbColor = c;
    };
    brush(WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255));
    brush(LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192));
    brush(GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128));
    brush(DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64));
    brush(BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0));
    brush(NULL_BRUSH, BS_NULL, RGB(0, 0, 0));
    auto pen = [&](int i, unsigned style, COLORREF c) {
      objects[i].kind = OBJ_PEN;
      objects[i].pen.lopnStyle = style;
      objects[i].pen.lopnWidth.x = 0;
      objects[i].pen.lopnColor = c;
    };
    pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
    pen(BLACK_PEN, PS_SOLID, RGB(0, 0, 0));
    pen(NULL_PEN, PS_NULL, RGB(0, 0, 0));
    auto font = [&](int i, const char* face, int height, int weight, int pitch) {
      objects[i].kind = OBJ_FONT;
      objects[i].font.lfHeight = height;
      objects[i].font.lfWeight = weight;
      objects[i].font.lfPitchAndFamily = static_cast<std::uint8_t>(pitch);
      SetFaceName(objects[i].font, face);
    };
    // The screen fonts of a 96-dpi desktop.
    font(OEM_FIXED_FONT, "Courier New", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    font(ANSI_FIXED_FONT, "Courier New", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    font(ANSI_VAR_FONT, "Arial", -13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    font(SYSTEM_FONT, "Arial", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    font(DEVICE_DEFAULT_FONT, "Arial", 16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    font(SYSTEM_FIXED_FONT, "Courier New", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    font(DEFAULT_GUI_FONT, "Arial", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    objects[DEFAULT_PALETTE].kind = OBJ_PAL;
    for (auto& o : objects) o.stock = true;
  }
};

TStock& Stock() {
  static auto* stock = new TStock();
  return *stock;
}

// Goes by the address: kind is read only when the pointer lies inside the table, so a stale handle
// is not dereferenced here.
bool IsStock(HGDIOBJ obj) {
  TStock& s = Stock();
  return obj >= s.objects && obj < s.objects + (DEFAULT_GUI_FONT + 1) && obj->kind != 0;
}

bool Valid(HGDIOBJ obj) { return obj && (IsStock(obj) || IsLive(obj)); }

COLORREF gSysColors[32] = {};
bool gSysColorsSet = false;

// Reading and setting both come through here first, so a colour set before the first read is not
// overwritten by the defaults later.
void InitSysColors() {
  if (gSysColorsSet) return;
  gSysColorsSet = true;
  for (auto& c : gSysColors) c = RGB(0, 0, 0);
  gSysColors[COLOR_WINDOW] = RGB(255, 255, 255);
  gSysColors[COLOR_WINDOWTEXT] = RGB(0, 0, 0);
  gSysColors[COLOR_HIGHLIGHT] = RGB(0, 0, 128);
  gSysColors[COLOR_HIGHLIGHTTEXT] = RGB(255, 255, 255);
  gSysColors[COLOR_BTNFACE] = RGB(192, 192, 192);
  gSysColors[COLOR_GRAYTEXT] = RGB(128, 128, 128);
  gSysColors[COLOR_BTNTEXT] = RGB(0, 0, 0);
}

std::size_t TextLen(const char* text, int len) {
  if (!text) return 0;
  return len < 0 ? std::strlen(text) : static_cast<std::size_t>(len);
}

}  // namespace

// ---------------------------------------------------------------------------

bool operator==(const LOGFONT& a, const LOGFONT& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight &&
         a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
         a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
         a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
         std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

void SetFaceName(LOGFONT& lf, std::string_view face) {
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  std::memcpy(lf.lfFaceName, face.data(), n);
}

HPEN CreatePen(unsigned style, int width, COLORREF color) {
  LOGPEN lp;
  lp.lopnStyle = style;
  lp.lopnWidth.x = width;
  lp.lopnColor = color;
  return CreatePenIndirect(&lp);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  HGDIOBJ o = NewObject(OBJ_PEN);
  o->pen = *pen;
  // A negative width becomes 0. The y member carries no width and is zeroed, so GetObject does not
  // hand back whatever the caller left in it.
  if (o->pen.lopnWidth.x < 0) o->pen.lopnWidth.x = 0;
  o->pen.lopnWidth.y = 0;
  return o;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb;
  lb.lbStyle = BS_SOLID;
  lb.lbColor = color;
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  LOGBRUSH lb;
  lb.lbStyle = BS_HATCHED;
  lb.lbColor = color;
  lb.lbHatch = static_cast<std::uintptr_t>(hatch);
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  HGDIOBJ o = NewObject(OBJ_BRUSH);
  o->brush = *brush;
  return o;
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  HGDIOBJ o = NewObject(OBJ_FONT);
  o->font = *font;
  o->font.lfFaceName[LF_FACESIZE - 1] = '\0';
  return o;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  HGDIOBJ o = NewObject(OBJ_REGION);
  o->region = RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                   std::max(top, bottom)};
  return o;
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

bool GetRgnBox(HRGN region, RECT* box) {
  if (!Valid(region) || region->kind != OBJ_REGION || !box) return false;
  *box = region->region;
  return true;
}

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  TGdiObject* o = &Stock().objects[index];
  return o->kind ? o : nullptr;
}

bool DeleteObject(HGDIOBJ obj) {
  if (!obj) return false;
  if (IsStock(obj)) return true;
  if (!IsLive(obj)) return false;
  // True here means accepted, not gone: the object stays live and readable, though SelectObject
  // refuses it, until its last context selects something else or is destroyed.
  if (obj->holders > 0) {
    obj->deletePending = true;
    return true;
  }
  Destroy(obj);
  return true;
}

// A null buffer asks for the size needed. Nothing is copied when size is too small, and 0 also
// answers for regions and palettes, which have no record to give.
int GetObject(HGDIOBJ obj, int size, void* buffer) {
  if (!Valid(obj)) return 0;
  const void* src = nullptr;
  int need = 0;
  switch (obj->kind) {
    case OBJ_PEN: src = &obj->pen; need = sizeof(LOGPEN); break;
    case OBJ_BRUSH: src = &obj->brush; need = sizeof(LOGBRUSH); break;
    case OBJ_FONT: src = &obj->font; need = sizeof(LOGFONT); break;
    default: return 0;
  }
  if (!buffer) return need;
  if (size < need) return 0;
  std::memcpy(buffer, src, static_cast<std::size_t>(need));
  return need;
}

unsigned GetObjectType(HGDIOBJ obj) { return Valid(obj) ? obj->kind : 0; }

int GdiObjectCount() { return static_cast<int>(Live().size()); }

const LOGPEN* PenOf(HGDIOBJ obj) {
  return Valid(obj) && obj->kind == OBJ_PEN ? &obj->pen : nullptr;
}
const LOGBRUSH* BrushOf(HGDIOBJ obj) {
  return Valid(obj) && obj->kind == OBJ_BRUSH ? &obj->brush : nullptr;
}
const LOGFONT* FontOf(HGDIOBJ obj) {
  return Valid(obj) && obj->kind == OBJ_FONT ? &obj->font : nullptr;
}

// Works in 64 bits, where the product of two ints fits. MulDiv(5, 1, 2) has quotient 2 and
// remainder 1; twice the remainder reaches 2, so the result is 3, and -5 gives -3. MulDiv(1, 1, 3)
// stays 0 because 2 is below 3. A zero divisor and a result outside int both answer -1, which can
// also be a true result.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = static_cast<long long>(a) * b;
  long long q = p / c;
  long long r = p % c;
  // Round half away from zero.
  if (2 * std::llabs(r) >= std::llabs(static_cast<long long>(c))) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}

COLORREF GetSysColor(int index) {
  InitSysColors();
  return index >= 0 && index < 32 ? gSysColors[index] : 0;
}

void SetSysColor(int index, COLORREF color) {
  InitSysColors();
  if (index >= 0 && index < 32) gSysColors[index] = color;
}

// ---------------------------------------------------------------------------
// Windows and screen contexts

namespace {
// Made on first use and not destroyed, so a factory can be set or asked for during static
// initialisation and destruction too; ChooseFontFn does the same.
TScreenDCFactory& ScreenFactory() {
  static auto* f = new TScreenDCFactory();
  return *f;
}
TChooseFontImpl& ChooseFontFn() {
  static auto* f = new TChooseFontImpl();
  return *f;
}
}  // namespace

std::unique_ptr<TGdiDC> CreateScreenDC() {
  if (ScreenFactory()) {
    if (auto dc = ScreenFactory()()) return dc;
  }
  return CreateHeadlessScreenDC();
}

TScreenDCFactory SetScreenDCFactory(TScreenDCFactory factory) {
  TScreenDCFactory old = ScreenFactory();
  ScreenFactory() = std::move(factory);
  return old;
}

// Must be paired with ReleaseDC for the same window value: a window takes its own context back,
// while one got with null belongs to the caller and is deleted there.
HDC GetDC(HWND window) {
  if (window) return window->GetDC();
  return CreateScreenDC().release();
}

int ReleaseDC(HWND window, HDC dc) {
  if (!dc) return 0;
  if (window)
    window->ReleaseDC(dc);
  else
    delete dc;
  return 1;
}

bool DeleteDC(HDC dc) {
  if (!dc) return false;
  delete dc;
  return true;
}

void InvalidateRect(HWND window, const RECT* rect, bool erase) {
  if (window) window->InvalidateRect(rect, erase);
}

bool ChooseFont(CHOOSEFONT* cf) {
  if (!cf || !cf->lpLogFont) return false;
  if (!ChooseFontFn()) return false;
  return ChooseFontFn()(*cf);
}

TChooseFontImpl SetChooseFontImpl(TChooseFontImpl impl) {
  TChooseFontImpl old = ChooseFontFn();
  ChooseFontFn() = std::move(impl);
  return old;
}

// ---------------------------------------------------------------------------
// The device context's state

TGdiDC::TGdiDC(int dpiX, int dpiY, int widthPx, int heightPx, int technology)
    : fDpiX(dpiX > 0 ? dpiX : 96),
      fDpiY(dpiY > 0 ? dpiY : 96),
      fWidthPx(widthPx),
      fHeightPx(heightPx),
      fTechnology(technology),
      fPen(GetStockObject(BLACK_PEN)),
      fBrush(GetStockObject(WHITE_BRUSH)),
      fFont(GetStockObject(SYSTEM_FONT)),
      fPalette(GetStockObject(DEFAULT_PALETTE)) {}

// The palette needs no Drop: the only palette object is the stock one, which Hold and Drop pass
// over. For the same reason the constructor sets its stock objects without Hold.
TGdiDC::~TGdiDC() {
  Drop(fPen);
  Drop(fBrush);
  Drop(fFont);
}

void TGdiDC::Hold(HGDIOBJ obj) {
  if (obj && !IsStock(obj)) ++obj->holders;
}

// Counterpart of Hold. When the count reaches 0, a delete that had to wait is carried out, so the
// caller must not read obj afterwards.
void TGdiDC::Drop(HGDIOBJ obj) {
  if (!obj || IsStock(obj) || !IsLive(obj)) return;
  if (--obj->holders <= 0) {
    obj->holders = 0;
    if (obj->deletePending) Destroy(obj);
  }
}

int TGdiDC::GetDeviceCaps(int index) const {
  switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return fTechnology;
    case HORZSIZE: return static_cast<int>(fWidthPx * 25.4 / fDpiX + 0.5);
    case VERTSIZE: return static_cast<int>(fHeightPx * 25.4 / fDpiY + 0.5);
    case HORZRES:
    case PHYSICALWIDTH: return fWidthPx;
    case VERTRES:
    case PHYSICALHEIGHT: return fHeightPx;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return fDpiX;
    case LOGPIXELSY: return fDpiY;
    default: return 0;
  }
}

// Returns the handle selected before, for the caller to select again later, or null when obj is
// refused: a dead handle, or one whose deletion is pending.
HGDIOBJ TGdiDC::SelectObject(HGDIOBJ obj) {
  if (!Valid(obj) || obj->deletePending) return nullptr;
  HGDIOBJ* slot = nullptr;
  unsigned what = 0;
  switch (obj->kind) {
    case OBJ_PEN: slot = &fPen; what = kPenChanged; break;
    case OBJ_BRUSH: slot = &fBrush; what = kBrushChanged; break;
    case OBJ_FONT: slot = &fFont; what = kFontChanged; break;
    case OBJ_PAL: slot = &fPalette; break;
    // The region's box is copied and the region not held, so it may be deleted straight away.
    // There is no earlier object to return, hence null.
    case OBJ_REGION: SelectClipRgn(obj); return nullptr;
    default: return nullptr;
  }
  HGDIOBJ old = *slot;
  // Selecting the current object again must not count it twice, and nothing has changed to report.
  if (old == obj) return old;
  // Hold, then the slot, then Drop: this way the slot does not point to an object that Drop has
  // just destroyed.
  Hold(obj);
  *slot = obj;
  // The previous object may go away now (a pending delete); its handle is
  // still the right answer, as GDI's is.
  Drop(old);
  if (what) StateChanged(what);
  return old;
}

HGDIOBJ TGdiDC::GetCurrentObject(unsigned kind) const {
  switch (kind) {
    case OBJ_PEN: return fPen;
    case OBJ_BRUSH: return fBrush;
    case OBJ_FONT: return fFont;
    case OBJ_PAL: return fPalette;
    default: return nullptr;
  }
}

// Read without a validity check: being selected keeps the object alive. The reference stops
// describing the current pen once another is selected, and the same holds for the brush and the
// font.
const LOGPEN& TGdiDC::CurrentPen() const { return fPen->pen; }
const LOGBRUSH& TGdiDC::CurrentBrush() const { return fBrush->brush; }
const LOGFONT& TGdiDC::CurrentFont() const { return fFont->font; }

COLORREF TGdiDC::SetBkColor(COLORREF c) {
  COLORREF old = fBkColor;
  fBkColor = c;
  StateChanged(kColorsChanged);
  return old;
}

int TGdiDC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  int old = fBkMode;
  fBkMode = mode;
  return old;
}

int TGdiDC::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  int old = fPolyFillMode;
  fPolyFillMode = mode;
  StateChanged(kBrushChanged);
  return old;
}

COLORREF TGdiDC::SetTextColor(COLORREF c) {
  COLORREF old = fTextColor;
  fTextColor = c;
  StateChanged(kColorsChanged);
  return old;
}

unsigned TGdiDC::SetTextAlign(unsigned flags) {
  unsigned old = fTextAlign;
  fTextAlign = flags;
  return old;
}

// --- mapping

int TGdiDC::SetMapMode(int mode) {
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = fMapMode;
  fMapMode = mode;
  // The metric and English modes have fixed extents with y growing upward.
  auto fixed = [&](int unitsPerInch) {
    // Both extents span one inch, as only their ratio counts. For MM_LOENGLISH at 96 dpi they are
    // 100 and (96, -96): logical (50, 50) lands 48 pixels right of the origin and 48 above it.
    fWindowExt = SIZE{unitsPerInch, unitsPerInch};
    fViewportExt = SIZE{fDpiX, -fDpiY};
  };
  switch (mode) {
    case MM_TEXT:
      fWindowExt = SIZE{1, 1};
      fViewportExt = SIZE{1, 1};
      break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_ISOTROPIC: FixIsotropic(); break;
    default: break;  // MM_ANISOTROPIC keeps the extents it finds
  }
  StateChanged(kMappingChanged);
  return old;
}

// Makes both axes equally scaled by shrinking the viewport extent of the larger scale, sign kept.
// Window 100 by 100 with viewport 200 by -50 has scales 2 and 0.5, so the viewport becomes 50 by
// -50. The shrunk extent replaces the requested one, so window extents should be set before
// viewport extents: a later window change starts from the reduced values.
void TGdiDC::FixIsotropic() {
  if (fMapMode != MM_ISOTROPIC || fWindowExt.cx == 0 || fWindowExt.cy == 0) return;
  double sx = std::fabs(static_cast<double>(fViewportExt.cx) / fWindowExt.cx);
  double sy = std::fabs(static_cast<double>(fViewportExt.cy) / fWindowExt.cy);
  if (sx == sy) return;
  auto sign = [](int v) { return v < 0 ? -1 : 1; };
  if (sx < sy) {
    fViewportExt.cy = sign(fViewportExt.cy) *
                      static_cast<int>(std::lround(sx * std::abs(fWindowExt.cy)));
  } else {
    fViewportExt.cx = sign(fViewportExt.cx) *
                      static_cast<int>(std::lround(sy * std::abs(fWindowExt.cx)));
  }
}

bool TGdiDC::SetWindowOrgEx(int x, int y, POINT* old) {
  if (old) *old = fWindowOrg;
  fWindowOrg = POINT{x, y};
  StateChanged(kMappingChanged);
  return true;
}

bool TGdiDC::SetViewportOrgEx(int x, int y, POINT* old) {
  if (old) *old = fViewportOrg;
  fViewportOrg = POINT{x, y};
  StateChanged(kMappingChanged);
  return true;
}

// The old extents are delivered even when the call changes nothing. In the modes with fixed
// extents the request is ignored and still answered with true. Zero is refused because ScaleX,
// ScaleY and the mapping divide by the extents.
bool TGdiDC::SetWindowExtEx(int cx, int cy, SIZE* old) {
  if (old) *old = fWindowExt;
  if (fMapMode != MM_ISOTROPIC && fMapMode != MM_ANISOTROPIC) return true;
  if (cx == 0 || cy == 0) return false;
  fWindowExt = SIZE{cx, cy};
  FixIsotropic();
  StateChanged(kMappingChanged);
  return true;
}

bool TGdiDC::SetViewportExtEx(int cx, int cy, SIZE* old) {
  if (old) *old = fViewportExt;
  if (fMapMode != MM_ISOTROPIC && fMapMode != MM_ANISOTROPIC) return true;
  if (cx == 0 || cy == 0) return false;
  fViewportExt = SIZE{cx, cy};
  FixIsotropic();
  StateChanged(kMappingChanged);
  return true;
}

// Multiplies in 64 bits before dividing, so a ratio such as 3/4 keeps its fraction: 200 * 3 / 4 is
// 150. The quotient is cut toward zero, and a result of 0, as from 10 * 1 / 20, is refused with
// the extents unchanged.
bool TGdiDC::ScaleViewportExtEx(int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  if (old) *old = fViewportExt;
  if (fMapMode != MM_ISOTROPIC && fMapMode != MM_ANISOTROPIC) return true;
  if (xDenom == 0 || yDenom == 0) return false;
  int cx = static_cast<int>(static_cast<long long>(fViewportExt.cx) * xNum / xDenom);
  int cy = static_cast<int>(static_cast<long long>(fViewportExt.cy) * yNum / yDenom);
  if (cx == 0 || cy == 0) return false;
  fViewportExt = SIZE{cx, cy};
  FixIsotropic();
  StateChanged(kMappingChanged);
  return true;
}

bool TGdiDC::ScaleWindowExtEx(int xNum, int xDenom, int yNum, int yDenom, SIZE* old) {
  if (old) *old = fWindowExt;
  if (fMapMode != MM_ISOTROPIC && fMapMode != MM_ANISOTROPIC) return true;
  if (xDenom == 0 || yDenom == 0) return false;
  int cx = static_cast<int>(static_cast<long long>(fWindowExt.cx) * xNum / xDenom);
  int cy = static_cast<int>(static_cast<long long>(fWindowExt.cy) * yNum / yDenom);
  if (cx == 0 || cy == 0) return false;
  fWindowExt = SIZE{cx, cy};
  FixIsotropic();
  StateChanged(kMappingChanged);
  return true;
}

double TGdiDC::ScaleX() const { return static_cast<double>(fViewportExt.cx) / fWindowExt.cx; }
double TGdiDC::ScaleY() const { return static_cast<double>(fViewportExt.cy) / fWindowExt.cy; }

POINT TGdiDC::ToDevice(int x, int y) const {
  POINT p{x, y};
  LPtoDP(&p, 1);
  return p;
}

bool TGdiDC::LPtoDP(POINT* pts, int count) const {
  if (!pts || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    // Window origin 20, window extent 100, viewport extent 96 and viewport origin 5 take x 70 to
    // 50 * 96 / 100 = 48, plus 5, which is 53. MulDiv rounds to the nearest pixel.
    pts[i].x = MulDiv(pts[i].x - fWindowOrg.x, fViewportExt.cx, fWindowExt.cx) + fViewportOrg.x;
    pts[i].y = MulDiv(pts[i].y - fWindowOrg.y, fViewportExt.cy, fWindowExt.cy) + fViewportOrg.y;
  }
  return true;
}

// Swaps the extents and origins of LPtoDP: the 53 there becomes 48 * 100 / 96 = 50, plus 20, which
// is 70 again. Where several logical units share a pixel, the way back cannot restore the exact
// value.
bool TGdiDC::DPtoLP(POINT* pts, int count) const {
  if (!pts || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    pts[i].x = MulDiv(pts[i].x - fViewportOrg.x, fWindowExt.cx, fViewportExt.cx) + fWindowOrg.x;
    pts[i].y = MulDiv(pts[i].y - fViewportOrg.y, fWindowExt.cy, fViewportExt.cy) + fWindowOrg.y;
  }
  return true;
}

// --- position and drawing

bool TGdiDC::MoveToEx(int x, int y, POINT* old) {
  if (old) *old = fPos;
  fPos = POINT{x, y};
  return true;
}

bool TGdiDC::GetCurrentPositionEx(POINT* pos) const {
  if (!pos) return false;
  *pos = fPos;
  return true;
}

bool TGdiDC::LineTo(int x, int y) {
  POINT pts[2] = {fPos, POINT{x, y}};
  bool ok = DoPolyline(pts, 2);
  fPos = pts[1];
  return ok;
}

bool TGdiDC::Polyline(const POINT* points, int count) {
  if (!points || count < 2) return false;
  return DoPolyline(points, count);
}

bool TGdiDC::Polygon(const POINT* points, int count) {
  if (!points || count < 2) return false;
  return DoPolygon(points, count);
}

bool TGdiDC::Rectangle(int left, int top, int right, int bottom) {
  // Ordered in logical units, so in a mode with y growing upward top is the smaller y, which lies
  // lower on the device.
  return DoRectangle(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                          std::max(top, bottom)});
}

bool TGdiDC::Ellipse(int left, int top, int right, int bottom) {
  return DoEllipse(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                        std::max(top, bottom)});
}

bool TGdiDC::FillRect(const RECT* rect, HBRUSH brush) {
  const LOGBRUSH* lb = BrushOf(brush);
  if (!rect || !lb) return false;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return true;
  return DoFillRect(*rect, *lb);
}

// Moves (x, y) from the alignment reference point to the cell's top-left
// corner; with TA_UPDATECP the reference is the current position, which then
// advances past the text.
bool TGdiDC::TextPlace(int& x, int& y, std::string_view text, int* width) {
  // Left-aligned text at its top needs no measuring (the common case).
  if ((fTextAlign & (TA_UPDATECP | TA_HORZMASK | TA_VERTMASK)) == 0 && !width) return true;
  SIZE ext;
  if (!DoMeasure(text, &ext)) return false;
  if (width) *width = ext.cx;
  bool update = (fTextAlign & TA_UPDATECP) != 0;
  if (update) {
    x = fPos.x;
    y = fPos.y;
  }
  int left = x;
  switch (fTextAlign & TA_HORZMASK) {
    case TA_RIGHT: left = x - ext.cx; break;
    case TA_CENTER: left = x - ext.cx / 2; break;
    default: break;
  }
  unsigned v = fTextAlign & TA_VERTMASK;
  if (v == TA_BASELINE || v == TA_BOTTOM) {
    TEXTMETRIC tm;
    DoMetrics(&tm);
    y -= (v == TA_BASELINE) ? tm.tmAscent : tm.tmHeight;
  }
  // From position 100 with a width of 30, left-aligned text moves it to 130 and right-aligned text
  // to 70; centred text leaves it at 100.
  if (update) {
    switch (fTextAlign & TA_HORZMASK) {
      case TA_RIGHT: fPos.x = x - ext.cx; break;
      case TA_CENTER: break;
      default: fPos.x = x + ext.cx; break;
    }
  }
  // Written last, as the new position above is reckoned from the reference point.
  x = left;
  return true;
}

bool TGdiDC::TextOut(int x, int y, const char* text, int len) {
  if (!text) return false;
  std::string_view s(text, TextLen(text, len));
  // Must come before the cell is built: it turns x and y into the top-left corner. With
  // TA_UPDATECP a second call would advance the position twice.
  if (!TextPlace(x, y, s, nullptr)) return false;
  RECT cell{};
  const RECT* opaque = nullptr;
  if (fBkMode == OPAQUE) {
    SIZE ext;
    DoMeasure(s, &ext);
    cell = RECT{x, y, x + ext.cx, y + ext.cy};
    opaque = &cell;
  }
  return DoText(x, y, s, nullptr, opaque, nullptr);
}

bool TGdiDC::ExtTextOut(int x, int y, unsigned options, const RECT* rect, const char* text,
                        int len, const int* dx) {
  // Null text is allowed, so that a rectangle alone can be filled with ETO_OPAQUE.
  std::string_view s(text ? text : "", TextLen(text, len));
  if (!TextPlace(x, y, s, nullptr)) return false;
  const RECT* clip = (rect && (options & ETO_CLIPPED)) ? rect : nullptr;
  RECT cell{};
  const RECT* opaque = nullptr;
  // The given rectangle wins over the text's own cell, and is filled even in transparent mode.
  if (rect && (options & ETO_OPAQUE)) {
    opaque = rect;
  } else if (fBkMode == OPAQUE && !s.empty()) {
    SIZE ext;
    DoMeasure(s, &ext);
    cell = RECT{x, y, x + ext.cx, y + ext.cy};
    opaque = &cell;
  }
  return DoText(x, y, s, clip, opaque, dx);
}

// Cuts the text into lines, then measures or draws them one below the other and returns the total
// height, 0 on failure. The format flags alone place the text: the current alignment and position
// are not consulted.
int TGdiDC::DrawText(const char* text, int len, RECT* rect, unsigned format) {
  if (!text || !rect) return 0;
  std::string_view all(text, TextLen(text, len));
  TEXTMETRIC tm;
  DoMetrics(&tm);
  int lineHeight = tm.tmHeight + tm.tmExternalLeading;
  int boxWidth = rect->right - rect->left;

  // Cut into lines: at line ends unless single-line, and at blanks where a
  // word would run past the box with DT_WORDBREAK.
  std::vector<std::string> lines;
  auto widthOf = [&](std::string_view s) {
    SIZE e;
    DoMeasure(s, &e);
    return e.cx;
  };
  auto addPara = [&](std::string_view para) {
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
      lines.emplace_back(para);
      return;
    }
    std::string line;
    std::size_t i = 0;
    // The bound includes size() for text that ends in a blank: the empty word after it keeps that
    // blank in the line.
    while (i <= para.size()) {
      std::size_t j = para.find(' ', i);
      if (j == std::string_view::npos) j = para.size();
      std::string word(para.substr(i, j - i));
      std::string trial = line.empty() ? word : line + " " + word;
      // A single word wider than the box stays whole on a line of its own. In the headless context
      // at em 13, a box of 50 splits "one two three": "one two" measures 50 and fits, the full
      // text measures 92 and does not.
      if (!line.empty() && widthOf(trial) > boxWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = trial;
      }
      i = j + 1;
    }
    lines.push_back(line);
  };
  if (format & DT_SINGLELINE) {
    std::string one(all);
    // Line feeds turn into blanks and carriage returns vanish, so "a\r\nb" becomes "a b".
    std::replace(one.begin(), one.end(), '\n', ' ');
    one.erase(std::remove(one.begin(), one.end(), '\r'), one.end());
    addPara(one);
  } else {
    std::size_t i = 0;
    // Ends only after the piece behind the last line feed, so "a\n" gives two lines, the second
    // empty, and empty text gives one.
    while (true) {
      std::size_t j = all.find('\n', i);
      std::string_view para = all.substr(i, j == std::string_view::npos ? all.size() - i : j - i);
      if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
      addPara(para);
      if (j == std::string_view::npos) break;
      i = j + 1;
    }
  }
  // Each tab fills up to the next multiple of 8 columns: "ab\tc" gets 6 blanks before the c.
  // Columns are counted in bytes of the line built so far.
  if (format & DT_EXPANDTABS) {
    for (auto& l : lines) {
      std::string out;
      for (char c : l) {
        if (c == '\t')
          out.append(8 - out.size() % 8, ' ');
        else
          out.push_back(c);
      }
      l = out;
    }
  }

  int total = lineHeight * static_cast<int>(lines.size());
  if (format & DT_SINGLELINE) total = tm.tmHeight;
  if (format & DT_CALCRECT) {
    int w = 0;
    for (auto& l : lines) w = std::max(w, widthOf(l));
    rect->right = rect->left + w;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - tm.tmHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - tm.tmHeight;
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  bool ok = true;
  for (auto& l : lines) {
    int w = widthOf(l);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (boxWidth - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    RECT cell{x, y, x + w, y + tm.tmHeight};
    // DoText stands before ok, so the remaining lines are still drawn after one fails.
    ok = DoText(x, y, l, clip, fBkMode == OPAQUE ? &cell : nullptr, nullptr) && ok;
    y += lineHeight;
  }
  return ok ? total : 0;
}

bool TGdiDC::GetTextExtentPoint32(const char* text, int len, SIZE* size) const {
  if (!size) return false;
  if (!text) {
    *size = SIZE{};
    return len <= 0;
  }
  return DoMeasure(std::string_view(text, TextLen(text, len)), size);
}

bool TGdiDC::GetTextMetrics(TEXTMETRIC* tm) const { return tm && DoMetrics(tm); }

// --- clipping

int TGdiDC::SelectClipRgn(HRGN region) {
  if (!region) {
    fHasClip = false;
    StateChanged(kClipChanged);
    return SIMPLEREGION;
  }
  RECT box;
  if (!GetRgnBox(region, &box)) return RGN_ERROR;
  fHasClip = true;
  fClip = box;
  StateChanged(kClipChanged);
  return box.right > box.left && box.bottom > box.top ? SIMPLEREGION : NULLREGION;
}

int TGdiDC::IntersectClipRect(int left, int top, int right, int bottom) {
  // Mapped first because the clip is kept in device pixels; a negative scale swaps the corners, so
  // they are ordered again.
  POINT p[2] = {{left, top}, {right, bottom}};
  LPtoDP(p, 2);
  RECT r{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
         std::max(p[0].y, p[1].y)};
  if (fHasClip) {
    r.left = std::max(r.left, fClip.left);
    r.top = std::max(r.top, fClip.top);
    r.right = std::min(r.right, fClip.right);
    r.bottom = std::min(r.bottom, fClip.bottom);
    // Boxes that do not meet would come out reversed: a clip of 0 to 10 and a new 20 to 30 give
    // left 20 and right 10. Right is raised to 20, an empty box.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
  }
  fHasClip = true;
  fClip = r;
  StateChanged(kClipChanged);
  return r.right > r.left && r.bottom > r.top ? SIMPLEREGION : NULLREGION;
}

bool TGdiDC::RectVisible(const RECT* rect) const {
  if (!rect) return false;
  POINT p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  LPtoDP(p, 2);
  RECT r{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
         std::max(p[0].y, p[1].y)};
  RECT area = fHasClip ? fClip : RECT{0, 0, fWidthPx, fHeightPx};
  // Right and bottom edges are exclusive: a rectangle ending exactly where the area starts is not
  // visible.
  return r.left < area.right && r.right > area.left && r.top < area.bottom && r.bottom > area.top;
}

int TGdiDC::GetClipBox(RECT* box) const {
  if (!box) return RGN_ERROR;
  RECT area = fHasClip ? fClip : RECT{0, 0, fWidthPx, fHeightPx};
  POINT p[2] = {{area.left, area.top}, {area.right, area.bottom}};
  DPtoLP(p, 2);
  *box = RECT{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
              std::max(p[0].y, p[1].y)};
  return area.right > area.left && area.bottom > area.top ? SIMPLEREGION : NULLREGION;
}

// --- documents

int TGdiDC::StartDoc(const DOCINFO*) {
  // One document at a time: a second StartDoc fails until EndDoc or AbortDoc.
  if (fInDoc) return SP_ERROR;
  fInDoc = true;
  return 1;
}

int TGdiDC::EndDoc() {
  if (!fInDoc) return SP_ERROR;
  fInDoc = false;
  return 1;
}

int TGdiDC::StartPage() { return 1; }
int TGdiDC::EndPage() { return 1; }

int TGdiDC::AbortDoc() {
  fInDoc = false;
  return 1;
}

// Only NEXTBAND is known, and the page is a single band: calls alternate between the whole surface
// and an empty rectangle, which tells a banding loop that the page is finished.
int TGdiDC::Escape(int escape, int, const void*, void* out) {
  if (escape != NEXTBAND) return 0;
  if (!out) return SP_ERROR;
  RECT* band = static_cast<RECT*>(out);
  fBandGiven = !fBandGiven;
  *band = fBandGiven ? RECT{0, 0, fWidthPx, fHeightPx} : RECT{};
  return 1;
}

// ---------------------------------------------------------------------------
// The headless measurer

namespace {
// Answers layout questions by arithmetic on the font height alone, so the results do not depend on
// installed fonts; drawing calls succeed without effect.
class THeadlessDC final : public TGdiDC {
 public:
  THeadlessDC() : TGdiDC(96, 96, 1024, 768, DT_RASDISPLAY) {}

  // Every font and layout question asks for a screen context of its own,
  // dozens of them for each diagram read: the few last given back are kept
  // for the next, poisoned while they wait as the general heap would have
  // them, and zero-filled again as the global allocator hands memory out.
  static void* operator new(std::size_t size) {
    if (size == sizeof(THeadlessDC) && fKeptCount > 0) {
      void* p = fKept[--fKeptCount];
#if defined(KV_ASAN)
      ASAN_UNPOISON_MEMORY_REGION(p, sizeof(THeadlessDC));
#endif
      std::memset(p, 0, sizeof(THeadlessDC));
      return p;
    }
    return ::operator new(size);
  }
  static void operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size != sizeof(THeadlessDC) || fKeptCount == kKeep) {
      ::operator delete(p);
      return;
    }
#if defined(KV_ASAN)
    ASAN_POISON_MEMORY_REGION(p, sizeof(THeadlessDC));
#endif
    fKept[fKeptCount++] = p;
  }

 protected:
  bool DoPolyline(const POINT*, int) override { return true; }
  bool DoPolygon(const POINT*, int) override { return true; }
  bool DoRectangle(const RECT&) override { return true; }
  bool DoEllipse(const RECT&) override { return true; }
  bool DoFillRect(const RECT&, const LOGBRUSH&) override { return true; }
  bool DoText(int, int, std::string_view, const RECT*, const RECT*, const int*) override {
    return true;
  }
  // Turns the font height into an em. A negative height is the em itself, limited to 4000 and
  // tested before the sign changes, since the lowest int has no positive counterpart. A positive
  // height is the cell, 11 tenths of the em: 16 gives 160 / 11 = 14, for which DoMetrics returns
  // 13 + 3 = 16 again. A height of 0 takes 13.
  int Em() const {
    int h = CurrentFont().lfHeight;
    if (h < 0) return h < -4000 ? 4000 : -h;
    if (h > 0) return std::max(1, std::min(h, 4000) * 10 / 11);
    return 13;
  }
  bool DoMeasure(std::string_view text, SIZE* size) const override {
    int em = Em();
    // Each byte is 55 hundredths of an em wide, so a UTF-8 letter of two bytes counts double. The
    // division comes last and rounds once for the whole text: at em 13 one byte gives 7 and ten
    // give 71, not 70.
    size->cx = static_cast<int>(text.size() * em * 55 / 100);
    TEXTMETRIC tm;
    DoMetrics(&tm);
    size->cy = tm.tmHeight;
    return true;
  }
  bool DoMetrics(TEXTMETRIC* tm) const override {
    const LOGFONT& lf = CurrentFont();
    int em = Em();
    *tm = TEXTMETRIC{};
    // Adding 5 rounds to the nearest: em 13 gives ascent 12 (122 / 10) and descent 3 (31 / 10), so
    // height 15 and internal leading 2.
    tm->tmAscent = (em * 9 + 5) / 10;
    tm->tmDescent = (em * 2 + 5) / 10;
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = tm->tmHeight - em;
    tm->tmExternalLeading = 0;
    tm->tmAveCharWidth = em * 55 / 100;
    tm->tmMaxCharWidth = em;
    tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmPitchAndFamily = lf.lfPitchAndFamily;
    tm->tmCharSet = lf.lfCharSet;
    tm->tmFirstChar = ' ';
    tm->tmLastChar = '~';
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmDigitizedAspectX = fDpiX;
    tm->tmDigitizedAspectY = fDpiY;
    return true;
  }

 private:
  static constexpr int kKeep = 4;
  static inline void* fKept[kKeep] = {};
  static inline int fKeptCount = 0;
};
}  // namespace

std::unique_ptr<TGdiDC> CreateHeadlessScreenDC() { return std::make_unique<THeadlessDC>(); }
