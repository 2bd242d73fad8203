#pragma once
// Small value and object classes over the device-context layer: colours,
// points, sizes and rectangles with their usual helpers; pens, brushes, fonts
// and regions that either own their handle or merely wrap one; and TDC, a
// device context wrapper that puts back the objects the DC held before it
// first selected its own.
#include <memory>

#include "platform/gdi.h"

class TColor {
 public:
  constexpr TColor() = default;
  constexpr TColor(COLORREF value) : fValue(value) {}  // NOLINT: implicit like COLORREF
  constexpr TColor(int r, int g, int b) : fValue(RGB(r, g, b)) {}
  constexpr operator COLORREF() const { return fValue; }
  constexpr COLORREF GetValue() const { return fValue; }
  constexpr int Red() const { return GetRValue(fValue); }
  constexpr int Green() const { return GetGValue(fValue); }
  constexpr int Blue() const { return GetBValue(fValue); }

  static const TColor Black, White, LtGray, Gray, LtRed, LtGreen, LtBlue;

 private:
  COLORREF fValue = 0;
};

inline constexpr TColor TColor::Black{0, 0, 0};
inline constexpr TColor TColor::White{255, 255, 255};
inline constexpr TColor TColor::LtGray{192, 192, 192};
inline constexpr TColor TColor::Gray{128, 128, 128};
inline constexpr TColor TColor::LtRed{255, 0, 0};
inline constexpr TColor TColor::LtGreen{0, 255, 0};
inline constexpr TColor TColor::LtBlue{0, 0, 255};

class TPoint : public POINT {
 public:
  constexpr TPoint() : POINT{0, 0} {}
  constexpr TPoint(int px, int py) : POINT{px, py} {}
  constexpr TPoint(const POINT& p) : POINT(p) {}  // NOLINT
  constexpr TPoint operator+(const TPoint& o) const { return TPoint(x + o.x, y + o.y); }
  constexpr TPoint operator-(const TPoint& o) const { return TPoint(x - o.x, y - o.y); }
  constexpr bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
};

class TSize : public SIZE {
 public:
  constexpr TSize() : SIZE{0, 0} {}
  constexpr TSize(int w, int h) : SIZE{w, h} {}
  constexpr TSize(const SIZE& s) : SIZE(s) {}  // NOLINT
  constexpr bool operator==(const TSize& o) const { return cx == o.cx && cy == o.cy; }
};

class TRect : public RECT {
 public:
  constexpr TRect() : RECT{0, 0, 0, 0} {}
  constexpr TRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  constexpr TRect(const TPoint& topLeft, const TSize& size)
      : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  constexpr TRect(const RECT& r) : RECT(r) {}  // NOLINT
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr TSize Size() const { return TSize(Width(), Height()); }
  constexpr TPoint TopLeft() const { return TPoint(left, top); }
  constexpr TPoint BottomRight() const { return TPoint(right, bottom); }
  constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
  constexpr bool Contains(const TPoint& p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  constexpr bool operator==(const TRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  TRect& Offset(int dx, int dy) {
    left += dx; right += dx; top += dy; bottom += dy;
    return *this;
  }
  TRect& Inflate(int dx, int dy) {
    left -= dx; right += dx; top -= dy; bottom += dy;
    return *this;
  }
};

enum TAutoDelete { NoAutoDelete, AutoDelete };

// The common part of pens, brushes, fonts and regions: a handle, owned or not.
class TGdiObjectRef {
 public:
  TGdiObjectRef(const TGdiObjectRef&) = delete;
  TGdiObjectRef& operator=(const TGdiObjectRef&) = delete;
  HGDIOBJ GetHandle() const { return fHandle; }
  operator HGDIOBJ() const { return fHandle; }  // NOLINT
  bool IsOwner() const { return fOwns; }

 protected:
  TGdiObjectRef(HGDIOBJ handle, TAutoDelete autoDelete)
      : fHandle(handle), fOwns(autoDelete == AutoDelete) {}
  ~TGdiObjectRef() {
    if (fOwns && fHandle) DeleteObject(fHandle);
  }
  HGDIOBJ fHandle;
  bool fOwns;
};

class TPen : public TGdiObjectRef {
 public:
  TPen(HPEN handle, TAutoDelete autoDelete = NoAutoDelete) : TGdiObjectRef(handle, autoDelete) {}
  explicit TPen(TColor color, int width = 1, unsigned style = PS_SOLID)
      : TGdiObjectRef(CreatePen(style, width, color), AutoDelete) {}
  explicit TPen(const LOGPEN& lp) : TGdiObjectRef(CreatePenIndirect(&lp), AutoDelete) {}
  bool GetObject(LOGPEN& lp) const { return ::GetObject(fHandle, sizeof lp, &lp) != 0; }
};

class TBrush : public TGdiObjectRef {
 public:
  TBrush(HBRUSH handle, TAutoDelete autoDelete = NoAutoDelete)
      : TGdiObjectRef(handle, autoDelete) {}
  explicit TBrush(TColor color) : TGdiObjectRef(CreateSolidBrush(color), AutoDelete) {}
  TBrush(TColor color, int hatch) : TGdiObjectRef(CreateHatchBrush(hatch, color), AutoDelete) {}
  explicit TBrush(const LOGBRUSH& lb) : TGdiObjectRef(CreateBrushIndirect(&lb), AutoDelete) {}
  bool GetObject(LOGBRUSH& lb) const { return ::GetObject(fHandle, sizeof lb, &lb) != 0; }
};

class TFont : public TGdiObjectRef {
 public:
  TFont(HFONT handle, TAutoDelete autoDelete = NoAutoDelete) : TGdiObjectRef(handle, autoDelete) {}
  explicit TFont(const LOGFONT* lf) : TGdiObjectRef(CreateFontIndirect(lf), AutoDelete) {}
  explicit TFont(const LOGFONT& lf) : TGdiObjectRef(CreateFontIndirect(&lf), AutoDelete) {}
  TFont(const char* face, int height, int width = 0, int escapement = 0, int orientation = 0,
        int weight = FW_NORMAL, int pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE,
        bool italic = false, bool underline = false, bool strikeout = false,
        int charSet = DEFAULT_CHARSET);
  bool GetObject(LOGFONT& lf) const { return ::GetObject(fHandle, sizeof lf, &lf) != 0; }
};

class TRegion : public TGdiObjectRef {
 public:
  TRegion(HRGN handle, TAutoDelete autoDelete = NoAutoDelete) : TGdiObjectRef(handle, autoDelete) {}
  explicit TRegion(const TRect& r) : TGdiObjectRef(CreateRectRgnIndirect(&r), AutoDelete) {}
  TRect GetBox() const {
    TRect r;
    GetRgnBox(fHandle, &r);
    return r;
  }
};

// A device context over a DC handle that it does not own.  The first time it
// selects a pen, brush or font it keeps the one the DC held, and puts those
// back when told (Restore...) or when it is destroyed; the DC stays open.
class TDC {
 public:
  TDC() = default;
  explicit TDC(HDC dc) : fHandle(dc) {}
  virtual ~TDC();
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;

  HDC GetHDC() const { return fHandle; }
  operator HDC() const { return fHandle; }  // NOLINT
  // The handle queries go to; the same as the output handle for every DC of
  // this program.
  HDC GetAttributeHDC() const { return fHandle; }
  // Points the context at another DC (the original objects of the old one are
  // put back first).
  void SetHandle(HDC dc);

  bool SelectObject(const TPen& pen) { return Select(pen.GetHandle(), fOrgPen); }
  bool SelectObject(const TBrush& brush) { return Select(brush.GetHandle(), fOrgBrush); }
  bool SelectObject(const TFont& font) { return Select(font.GetHandle(), fOrgFont); }
  bool SelectStockObject(int index);
  void RestorePen();
  void RestoreBrush();
  void RestoreFont();
  void RestoreObjects();

  HGDIOBJ GetCurrentObject(unsigned kind) const {
    return fHandle ? fHandle->GetCurrentObject(kind) : nullptr;
  }
  int GetDeviceCaps(int index) const { return fHandle ? fHandle->GetDeviceCaps(index) : 0; }
  TColor SetBkColor(TColor c) { return fHandle ? TColor(fHandle->SetBkColor(c)) : TColor(); }
  TColor SetTextColor(TColor c) { return fHandle ? TColor(fHandle->SetTextColor(c)) : TColor(); }
  int SetMapMode(int mode) { return fHandle ? fHandle->SetMapMode(mode) : 0; }
  bool SetViewportExt(const TSize& s, TSize* old = nullptr);
  bool ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom, TSize* old = nullptr);
  bool SetWindowExt(const TSize& s, TSize* old = nullptr);
  bool SetWindowOrg(const TPoint& p, TPoint* old = nullptr);
  bool TextOut(int x, int y, const char* text, int len = -1) {
    return fHandle && fHandle->TextOut(x, y, text, len);
  }
  bool ExtTextOut(int x, int y, unsigned options, const TRect* rect, const char* text, int len = -1,
                  const int* dx = nullptr) {
    return fHandle && fHandle->ExtTextOut(x, y, options, rect, text, len, dx);
  }
  int DrawText(const char* text, int len, const TRect& rect, unsigned format);
  bool GetTextMetrics(TEXTMETRIC& tm) const { return fHandle && fHandle->GetTextMetrics(&tm); }
  TSize GetTextExtent(const char* text, int len) const;

 private:
  bool Select(HGDIOBJ obj, HGDIOBJ& original);
  HDC fHandle = nullptr;
  HGDIOBJ fOrgPen = nullptr;
  HGDIOBJ fOrgBrush = nullptr;
  HGDIOBJ fOrgFont = nullptr;
};

// A context on the screen that owns its DC: for measuring (CreateScreenDC).
class TScreenDC : public TDC {
 public:
  TScreenDC();
  ~TScreenDC() override;

 private:
  std::unique_ptr<TGdiDC> fScreen;
};
