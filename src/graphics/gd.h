#pragma once
// TGD: the one drawing interface of the model, the windows and the printer.
// Every show, draw, measure and print operation takes a TGD& and draws only
// through it, so the screen, the printer and the file exports share one
// drawing path.  The operations follow the GDI calls of the same names and
// their argument conventions; on top come text with an overbar (active-low
// signal names), rich-text output and measuring, document and page control,
// a bounding box for file output, metafile export, and whether the device
// clips its own output.
//
// A device never owns the pens, brushes and fonts selected into it: callers
// keep the handle GetCurrentObject gives, select their own, and select the
// kept handle again (through a TPen/TBrush/TFont that does not own it).
#include <cstdint>

#include "platform/gdiclass.h"

class TGD {
 public:
  TGD() = default;
  virtual ~TGD();
  TGD(const TGD&) = delete;
  TGD& operator=(const TGD&) = delete;

  virtual int GetDeviceCaps(int index) = 0;
  virtual void SelectObject(const TBrush& brush) = 0;
  virtual void SelectObject(const TPen& pen) = 0;
  virtual void SelectObject(const TFont& font) = 0;
  // The handle selected now, for kinds OBJ_PEN, OBJ_BRUSH and OBJ_FONT.
  virtual HGDIOBJ GetCurrentObject(unsigned kind) const = 0;
  virtual void SelectStockObject(int index) = 0;
  virtual void RestoreBrush() = 0;
  virtual void RestorePen() = 0;
  virtual void RestoreFont() = 0;
  virtual TColor GetBkColor() const = 0;
  virtual TColor SetBkColor(TColor color) = 0;
  virtual int GetBkMode() const = 0;
  virtual int SetBkMode(int mode) = 0;
  virtual int GetPolyFillMode() const = 0;
  virtual int SetPolyFillMode(int mode) = 0;
  virtual TColor GetTextColor() const = 0;
  virtual TColor SetTextColor(TColor color) = 0;
  virtual int SetMapMode(int mode) = 0;
  virtual bool SetViewportExt(const TSize& extent, TSize* old = nullptr) = 0;
  virtual bool ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom,
                                TSize* old = nullptr) = 0;
  virtual bool SetWindowExt(const TSize& extent, TSize* old = nullptr) = 0;
  virtual bool SetWindowOrg(const TPoint& origin, TPoint* old = nullptr) = 0;
  virtual bool DPtoLP(TPoint* points, int count = 1) const = 0;
  virtual bool LPtoDP(TPoint* points, int count = 1) const = 0;
  virtual bool GetCurrentPosition(TPoint& pos) const = 0;
  virtual bool MoveTo(int x, int y) = 0;
  virtual bool MoveTo(const TPoint& point) = 0;
  virtual bool FillRect(int left, int top, int right, int bottom, const TBrush& brush) = 0;
  virtual bool FillRect(const TRect& rect, const TBrush& brush) = 0;
  virtual bool LineTo(int x, int y) = 0;
  virtual bool LineTo(const TPoint& point) = 0;
  virtual bool Polygon(const TPoint* points, int count) = 0;
  virtual bool Ellipse(int left, int top, int right, int bottom) = 0;
  virtual bool Rectangle(int left, int top, int right, int bottom) = 0;
  // Rich text (kind 2); this default draws nothing.
  virtual bool RichTextOut(int x, int y, const char* text, int len, unsigned kind);
  // A length of -1 means the whole text up to its NUL.
  virtual bool TextOutA(int x, int y, const char* text, int len) = 0;
  // Text with a line one unit above its top (x is the right end when signal
  // names are right-justified).  The pen and the current position are left
  // as they were.
  virtual bool TextOutWithOverbar(int x, int y, const char* text, int len);
  virtual bool ExtTextOutWithOverbar(int x, int y, std::uint8_t options, const TRect* rect,
                                     const char* text, int len, const int* dx);
  virtual bool TextOutA(const TPoint& point, const char* text, int len) = 0;
  virtual bool ExtTextOutA(int x, int y, std::uint8_t options, const TRect* rect, const char* text,
                           int len, const int* dx) = 0;
  virtual bool ExtRichTextOut(int x, int y, std::uint8_t options, const TRect* rect,
                              const char* text, int len, const int* dx, unsigned kind);
  virtual bool DrawTextA(const char* text, int len, const TRect& rect, std::uint8_t format) = 0;
  virtual unsigned SetTextAlign(unsigned flags) = 0;
  // Measures the text as plain text unless a device knows rich text.
  virtual bool GetRichTextExtent(const char* text, int len, TSize& size, unsigned kind);
  virtual bool GetTextExtent(const char* text, int len, TSize& size) = 0;
  virtual TSize GetTextExtent(const char* text, int len) = 0;
  // Height in logical units of a line of text in the selected font.
  virtual int GetFontHeight() = 0;
  virtual bool GetTextMetricsA(TEXTMETRIC& metrics) const = 0;
  virtual int Escape(int escape, int count, const void* in, void* out) = 0;
  // Document and page control: negative is failure.
  virtual int AbortDoc() = 0;
  virtual int StartPage();
  virtual int EndPage() = 0;
  virtual int StartDocA(const char* docName, bool printToFile, DOCINFO* info) = 0;
  virtual int EndDoc() = 0;
  virtual bool RectVisible(const TRect& rect) const = 0;
  virtual void SetClipRect(const TRect& rect);
  virtual int SelectClipRgn(const TRegion& region) = 0;
  virtual void SetBoundingBox(const TRect& rect) = 0;
  // Whether output outside the drawing area is clipped by the device itself.
  virtual bool IsClippingDevice() = 0;
  virtual void CopyToClipboard();
  virtual void SaveToFile();
  virtual void* GetMetaFilePict();

  const TRect& GetClipRect() const { return fClipRect; }

 protected:
  // Written only by SetClipRect; a width of zero or less means none.  File
  // devices clip the lines they write against its left and right edges.
  TRect fClipRect;

 private:
  void DrawOverbar(int x, int y, int width);
};

// The width in logical units that every picture file (EPS, CGM, the
// metafiles, MIF and the images) is laid out in: a diagram scaled to one
// page comes out of each with the same time scale and the same shape.
constexpr int kPictureLayoutWidth = 800;

// True when the name ends in "$BAR" (case matters), "$BAR" itself included.
bool HasOverbar(const char* name);

// How many leading characters of the text fit in the rectangle's width: len
// for a text that fits with room to spare, len - 1 for one exactly as wide,
// -1 for a rectangle of no width (or a negative one).
int ClipLen(TGD& device, const char* text, int len, TRect rect);

// The grey of a colour's brightness, from 0 (black) to 1 (white) in
// hundredths: what a device without colours draws a colour as, so that a
// filled arrow head stays filled and a faint line stays faint.
float GrayOf(COLORREF c);
