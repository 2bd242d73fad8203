#pragma once
// The device-context layer the drawing code is written against: colours,
// points and rectangles, logical pens, brushes and fonts, GDI-style objects
// behind untyped handles, and an abstract device context with the usual
// state (selected objects, colours, modes, text alignment, current position,
// mapping mode with window and viewport, clipping) and its drawing and
// measuring calls.
//
// The state and the coordinate mapping live here, free of any toolkit; a
// backend (QPainter in platform/qt, the headless measurer below, a metafile
// recorder) supplies only the drawing primitives and the text metrics.
//
// Objects and device contexts belong to the GUI thread; nothing here locks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

// ---------------------------------------------------------------------------
// Basic types

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct SIZE {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};
struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

inline constexpr int LF_FACESIZE = 32;

struct LOGPEN {
  unsigned lopnStyle = 0;
  POINT lopnWidth;  // only x is used
  COLORREF lopnColor = 0;
};

struct LOGBRUSH {
  unsigned lbStyle = 0;
  COLORREF lbColor = 0;
  std::uintptr_t lbHatch = 0;
};

struct LOGFONT {
  std::int32_t lfHeight = 0;  // < 0: character (em) height, > 0: cell height, 0: default
  std::int32_t lfWidth = 0;   // average character width, 0: natural
  std::int32_t lfEscapement = 0;  // tenths of a degree, counter-clockwise
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;  // 0 don't care, 400 normal, 700 bold
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONT) == 60, "LOGFONT keeps its 60-byte layout");

bool operator==(const LOGFONT& a, const LOGFONT& b);
// Copies a face name into the fixed field, cut to 31 bytes.
void SetFaceName(LOGFONT& lf, std::string_view face);

struct TEXTMETRIC {
  std::int32_t tmHeight = 0;
  std::int32_t tmAscent = 0;
  std::int32_t tmDescent = 0;
  std::int32_t tmInternalLeading = 0;
  std::int32_t tmExternalLeading = 0;
  std::int32_t tmAveCharWidth = 0;
  std::int32_t tmMaxCharWidth = 0;
  std::int32_t tmWeight = 0;
  std::int32_t tmOverhang = 0;
  std::int32_t tmDigitizedAspectX = 0;
  std::int32_t tmDigitizedAspectY = 0;
  char tmFirstChar = 0;
  char tmLastChar = 0;
  char tmDefaultChar = 0;
  char tmBreakChar = 0;
  std::uint8_t tmItalic = 0;
  std::uint8_t tmUnderlined = 0;
  std::uint8_t tmStruckOut = 0;
  std::uint8_t tmPitchAndFamily = 0;
  std::uint8_t tmCharSet = 0;
};

struct DOCINFO {
  int cbSize = 0;
  const char* lpszDocName = nullptr;
  const char* lpszOutput = nullptr;  // null: to the device, else the output file
  const char* lpszDatatype = nullptr;
  unsigned fwType = 0;
};

// ---------------------------------------------------------------------------
// Constants

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Object kinds (GetCurrentObject, GetObjectType).
inline constexpr unsigned OBJ_PEN = 1;
inline constexpr unsigned OBJ_BRUSH = 2;
inline constexpr unsigned OBJ_DC = 3;
inline constexpr unsigned OBJ_PAL = 5;
inline constexpr unsigned OBJ_FONT = 6;
inline constexpr unsigned OBJ_REGION = 8;

// Pen styles.
inline constexpr unsigned PS_SOLID = 0;
inline constexpr unsigned PS_DASH = 1;
inline constexpr unsigned PS_DOT = 2;
inline constexpr unsigned PS_DASHDOT = 3;
inline constexpr unsigned PS_DASHDOTDOT = 4;
inline constexpr unsigned PS_NULL = 5;
inline constexpr unsigned PS_INSIDEFRAME = 6;

// Brush styles and hatches.
inline constexpr unsigned BS_SOLID = 0;
inline constexpr unsigned BS_NULL = 1;
inline constexpr unsigned BS_HOLLOW = BS_NULL;
inline constexpr unsigned BS_HATCHED = 2;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// Background modes and polygon fill modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Mapping modes.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// Text alignment.
inline constexpr unsigned TA_NOUPDATECP = 0;
inline constexpr unsigned TA_UPDATECP = 1;
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;
inline constexpr unsigned TA_HORZMASK = TA_LEFT | TA_RIGHT | TA_CENTER;
inline constexpr unsigned TA_VERTMASK = TA_TOP | TA_BOTTOM | TA_BASELINE;

// ExtTextOut options.
inline constexpr unsigned ETO_OPAQUE = 2;
inline constexpr unsigned ETO_CLIPPED = 4;

// DrawText formats.
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;

// Device capabilities.
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int ASPECTX = 40;
inline constexpr int ASPECTY = 42;
inline constexpr int ASPECTXY = 44;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
// TECHNOLOGY answers.
inline constexpr int DT_PLOTTER = 0;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int DT_METAFILE = 5;

// Region answers (SelectClipRgn, IntersectClipRect, GetClipBox).
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// Printer escapes and document results.
inline constexpr int NEXTBAND = 3;
inline constexpr int SP_ERROR = -1;

// Font attributes.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SYMBOL_CHARSET = 2;
inline constexpr int DEFAULT_PITCH = 0;
inline constexpr int FIXED_PITCH = 1;
inline constexpr int VARIABLE_PITCH = 2;
inline constexpr int FF_DONTCARE = 0x00;
inline constexpr int FF_ROMAN = 0x10;
inline constexpr int FF_SWISS = 0x20;
inline constexpr int FF_MODERN = 0x30;

// System colours.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;

// ---------------------------------------------------------------------------
// Objects

struct TGdiObject;  // defined by the implementation; reached only through handles
using HGDIOBJ = TGdiObject*;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HRGN = HGDIOBJ;
using HPALETTE = HGDIOBJ;

HPEN CreatePen(unsigned style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirect(const LOGFONT* font);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
bool GetRgnBox(HRGN region, RECT* box);

// The shared stock objects; never deleted.
HGDIOBJ GetStockObject(int index);

// Deletes an object made by one of the Create functions.  Stock objects are
// left alone.  An object that is still selected into a device context is
// released when the last context lets go of it, so a handle is never left
// dangling inside a context.  False for a handle that is not a live object.
bool DeleteObject(HGDIOBJ obj);

// The logical description of an object: LOGPEN, LOGBRUSH or LOGFONT.  With a
// null buffer, the size it needs.  0 for a handle that is not a live object,
// or a buffer too small.
int GetObject(HGDIOBJ obj, int size, void* buffer);

// OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_PAL or OBJ_REGION; 0 for anything else.
unsigned GetObjectType(HGDIOBJ obj);

// Count of live objects made by the Create functions (for leak tests).
int GdiObjectCount();

// The logical description behind a handle (null when the handle is not of
// that kind).  The pointer stays valid while the object lives.
const LOGPEN* PenOf(HGDIOBJ obj);
const LOGBRUSH* BrushOf(HGDIOBJ obj);
const LOGFONT* FontOf(HGDIOBJ obj);

// Rounded multiply-and-divide: a * b / c to the nearest integer, halves away
// from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// System colours.  The defaults are the classic desktop ones; the Qt layer
// fills them from the application palette.
COLORREF GetSysColor(int index);
void SetSysColor(int index, COLORREF color);

// ---------------------------------------------------------------------------
// Device contexts

class TGdiDC;
using HDC = TGdiDC*;

// A window as the font and colour code sees one: the DC for measuring on it,
// its class background brush, repaint requests and the font message of edit
// controls.  The windows of the program implement it; null stands for the
// screen.
class IGdiWindow {
 public:
  virtual ~IGdiWindow() = default;
  // A DC on the window for measuring; give it back with ReleaseDC.
  virtual HDC GetDC() = 0;
  virtual void ReleaseDC(HDC dc) = 0;
  // The background brush the window's class paints with (not owned).
  virtual void SetClassBackground(HBRUSH brush) = 0;
  // Asks for a repaint of a rectangle (null: the whole client area).
  virtual void InvalidateRect(const RECT* rect, bool erase) = 0;
  // WM_SETFONT for edit controls.
  virtual void SetFont(HFONT font, bool redraw) = 0;
  virtual RECT GetClientRect() const = 0;
};
using HWND = IGdiWindow*;

inline constexpr unsigned WM_SETFONT = 48;

// A DC for measuring on a window, or on the screen when window is null.
// Give it back with ReleaseDC.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Destroys a DC made by CreateScreenDC.
bool DeleteDC(HDC dc);
// WinInvalidateRect-style repaint request on a window (nothing for null).
void InvalidateRect(HWND window, const RECT* rect, bool erase);

// The device context.  HDC points at one.  The public operations carry the
// names and conventions of the GDI calls; they are virtual so that a
// recording context can see every call.
class TGdiDC {
 public:
  TGdiDC(int dpiX, int dpiY, int widthPx, int heightPx, int technology);
  virtual ~TGdiDC();
  TGdiDC(const TGdiDC&) = delete;
  TGdiDC& operator=(const TGdiDC&) = delete;

  // Capabilities.
  virtual int GetDeviceCaps(int index) const;

  // Objects: selecting a pen, brush or font answers the one it replaces
  // (null for a handle that is not a live object); a region is copied as the
  // clip region (SelectClipRgn).  The context never owns what it holds.
  virtual HGDIOBJ SelectObject(HGDIOBJ obj);
  virtual HGDIOBJ GetCurrentObject(unsigned kind) const;

  // Attributes; each setter answers the previous value.
  virtual COLORREF GetBkColor() const { return fBkColor; }
  virtual COLORREF SetBkColor(COLORREF c);
  virtual int GetBkMode() const { return fBkMode; }
  virtual int SetBkMode(int mode);
  virtual int GetPolyFillMode() const { return fPolyFillMode; }
  virtual int SetPolyFillMode(int mode);
  virtual COLORREF GetTextColor() const { return fTextColor; }
  virtual COLORREF SetTextColor(COLORREF c);
  virtual unsigned GetTextAlign() const { return fTextAlign; }
  virtual unsigned SetTextAlign(unsigned flags);

  // Mapping.  Extents take effect in MM_ISOTROPIC and MM_ANISOTROPIC only;
  // MM_ISOTROPIC keeps one unit equally long on both axes by shrinking the
  // viewport extent.
  virtual int GetMapMode() const { return fMapMode; }
  virtual int SetMapMode(int mode);  // 0 for an unknown mode
  virtual bool SetWindowOrgEx(int x, int y, POINT* old);
  virtual bool SetWindowExtEx(int cx, int cy, SIZE* old);
  virtual bool SetViewportOrgEx(int x, int y, POINT* old);
  virtual bool SetViewportExtEx(int cx, int cy, SIZE* old);
  virtual bool ScaleViewportExtEx(int xNum, int xDenom, int yNum, int yDenom, SIZE* old);
  virtual bool ScaleWindowExtEx(int xNum, int xDenom, int yNum, int yDenom, SIZE* old);
  POINT GetWindowOrg() const { return fWindowOrg; }
  SIZE GetWindowExt() const { return fWindowExt; }
  POINT GetViewportOrg() const { return fViewportOrg; }
  SIZE GetViewportExt() const { return fViewportExt; }
  virtual bool LPtoDP(POINT* points, int count) const;
  virtual bool DPtoLP(POINT* points, int count) const;

  // Current position (logical units).
  virtual bool MoveToEx(int x, int y, POINT* old);
  virtual bool GetCurrentPositionEx(POINT* pos) const;

  // Drawing, with the selected pen and brush.  Rectangles and ellipses take
  // the bounding box with right and bottom exclusive, as GDI does.
  virtual bool LineTo(int x, int y);
  virtual bool Polyline(const POINT* points, int count);
  virtual bool Polygon(const POINT* points, int count);
  virtual bool Rectangle(int left, int top, int right, int bottom);
  virtual bool Ellipse(int left, int top, int right, int bottom);
  virtual bool FillRect(const RECT* rect, HBRUSH brush);

  // Text (8-bit; at the toolkit it is UTF-8, else Latin-1).  A length of -1
  // means up to the terminating NUL.
  virtual bool TextOut(int x, int y, const char* text, int len);
  virtual bool ExtTextOut(int x, int y, unsigned options, const RECT* rect, const char* text,
                          int len, const int* dx);
  // Answers the height of the text drawn (0 on failure); DT_CALCRECT only
  // measures and widens or lowers rect.
  virtual int DrawText(const char* text, int len, RECT* rect, unsigned format);
  virtual bool GetTextExtentPoint32(const char* text, int len, SIZE* size) const;
  virtual bool GetTextMetrics(TEXTMETRIC* tm) const;

  // Clipping.  Regions are in device units (as GDI has them); rectangles
  // given to IntersectClipRect and RectVisible are logical.
  virtual int SelectClipRgn(HRGN region);
  virtual int IntersectClipRect(int left, int top, int right, int bottom);
  virtual bool RectVisible(const RECT* rect) const;
  virtual int GetClipBox(RECT* box) const;  // logical units

  // Documents and pages: negative is failure.  NEXTBAND answers the whole
  // page as one band, then an empty band.
  virtual int StartDoc(const DOCINFO* info);
  virtual int EndDoc();
  virtual int StartPage();
  virtual int EndPage();
  virtual int AbortDoc();
  virtual int Escape(int escape, int count, const void* in, void* out);

  // Helpers for backends and callers.
  POINT ToDevice(int x, int y) const;
  double ScaleX() const;  // device units per logical unit
  double ScaleY() const;
  bool HasClip() const { return fHasClip; }
  const RECT& DeviceClip() const { return fClip; }
  const LOGPEN& CurrentPen() const;
  const LOGBRUSH& CurrentBrush() const;
  const LOGFONT& CurrentFont() const;

 protected:
  // What a backend supplies.  Coordinates are logical; the backend maps them
  // with the context's mapping (ScaleX/ToDevice or its own transform).
  virtual bool DoPolyline(const POINT* points, int count) = 0;
  virtual bool DoPolygon(const POINT* points, int count) = 0;
  virtual bool DoRectangle(const RECT& r) = 0;
  virtual bool DoEllipse(const RECT& r) = 0;
  virtual bool DoFillRect(const RECT& r, const LOGBRUSH& brush) = 0;
  // Draws text whose cell's top-left corner is (x, y); opaque says whether
  // the cell (or rect with ETO_OPAQUE) is filled with the background colour
  // first; clip (or null) is a logical rectangle that cuts the text.
  virtual bool DoText(int x, int y, std::string_view text, const RECT* clip, const RECT* opaque,
                      const int* dx) = 0;
  virtual bool DoMeasure(std::string_view text, SIZE* size) const = 0;
  virtual bool DoMetrics(TEXTMETRIC* tm) const = 0;
  // Told whenever state the backend may cache changes.
  enum : unsigned { kPenChanged = 1, kBrushChanged = 2, kFontChanged = 4, kMappingChanged = 8,
                    kClipChanged = 16, kColorsChanged = 32 };
  virtual void StateChanged(unsigned /*what*/) {}

  int fDpiX, fDpiY, fWidthPx, fHeightPx, fTechnology;
  bool fInDoc = false;
  bool fBandGiven = false;

 private:
  void Hold(HGDIOBJ obj);
  void Drop(HGDIOBJ obj);
  void FixIsotropic();
  bool TextPlace(int& x, int& y, std::string_view text, int* width);

  HGDIOBJ fPen, fBrush, fFont, fPalette;
  COLORREF fBkColor = RGB(255, 255, 255);
  COLORREF fTextColor = RGB(0, 0, 0);
  int fBkMode = OPAQUE;
  int fPolyFillMode = ALTERNATE;
  unsigned fTextAlign = 0;
  int fMapMode = MM_TEXT;
  POINT fWindowOrg{0, 0};
  SIZE fWindowExt{1, 1};
  POINT fViewportOrg{0, 0};
  SIZE fViewportExt{1, 1};
  POINT fPos{0, 0};
  bool fHasClip = false;
  RECT fClip{};
};

// ---------------------------------------------------------------------------
// The screen

// A measure-only context on the screen: it answers capabilities (96 pixels
// per inch on both axes), text extents and metrics, and draws nothing.  The
// file devices measure their text on one.  The Qt layer installs a factory
// whose metrics come from the real fonts; until then a headless context with
// fixed proportional metrics answers.
using TScreenDCFactory = std::function<std::unique_ptr<TGdiDC>()>;
std::unique_ptr<TGdiDC> CreateScreenDC();
TScreenDCFactory SetScreenDCFactory(TScreenDCFactory factory);  // answers the previous one

// The headless measurer, for command-line tools and for tests that need no
// real fonts: every character is 0.55 em wide, ascent 0.9 em, descent 0.2 em.
std::unique_ptr<TGdiDC> CreateHeadlessScreenDC();

// ---------------------------------------------------------------------------
// The font dialog

struct CHOOSEFONT {
  unsigned lStructSize = 0;
  HWND hwndOwner = nullptr;
  HDC hDC = nullptr;
  LOGFONT* lpLogFont = nullptr;  // in: the font shown first (CF_INITTOLOGFONTSTRUCT); out: the choice
  int iPointSize = 0;            // out: tenths of a point
  unsigned Flags = 0;
  COLORREF rgbColors = 0;        // in and out with CF_EFFECTS
  std::intptr_t lCustData = 0;
  void* lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
  void* hInstance = nullptr;
  char* lpszStyle = nullptr;
  unsigned short nFontType = 0;
  int nSizeMin = 0;
  int nSizeMax = 0;
};
inline constexpr unsigned CF_SCREENFONTS = 0x1;
inline constexpr unsigned CF_PRINTERFONTS = 0x2;
inline constexpr unsigned CF_INITTOLOGFONTSTRUCT = 0x40;
inline constexpr unsigned CF_EFFECTS = 0x100;
inline constexpr unsigned CF_FORCEFONTEXIST = 0x10000;
inline constexpr unsigned short SCREEN_FONTTYPE = 0x2000;

// Shows the font dialog; true when the user confirmed it, with the choice in
// *lpLogFont and rgbColors.  Headless (the default) it answers false.
bool ChooseFont(CHOOSEFONT* cf);
using TChooseFontImpl = std::function<bool(CHOOSEFONT&)>;
TChooseFontImpl SetChooseFontImpl(TChooseFontImpl impl);  // answers the previous one
