#pragma once
// Off-screen bitmaps, drag feedback and a few bitmap drawing helpers of the
// views.
//
// Nothing is drawn with XOR.  A TDragABox keeps the drag state (where the
// box stands, what it looks like) and is drawn in one of two ways:
//  - over a window: SaveAndDraw and RestoreScreen only ask the window to
//    repaint the box's old and new rectangles, and the window's paint event
//    ends with Paint, which draws the box over what the window drew;
//  - on an off-screen surface (an image the window shows): the area under
//    the box is saved into SavedScreen and put back on restore, pixel for
//    pixel.
#include <QImage>
#include <iosfwd>
#include <string>

#include "platform/gdiclass.h"

class QPainter;
class QWidget;

// Raster operations of Show (the usual GDI codes).  Others draw as SRCCOPY.
inline constexpr unsigned long SRCCOPY = 0x00CC0020;
inline constexpr unsigned long SRCAND = 0x008800C6;
inline constexpr unsigned long SRCPAINT = 0x00EE0086;

class TTimingBitmap {
 public:
  TTimingBitmap() = default;
  // With the bitmap resource of that name loaded (the name is not kept).
  explicit TTimingBitmap(const char* resourceName);
  // A bitmap of that size (white).
  TTimingBitmap(int width, int height);

  void Delete() { BitmapHandle = QImage(); }
  // Hands the bitmap to the caller; the object has none afterwards.
  QImage SurrenderBitmap();
  // Loads a bitmap resource: a Qt resource ":/bitmaps/<name>.png" (or .bmp),
  // else <program dir>/bitmaps/<name>.png (or .bmp), else the name as a
  // path.  Keeps the name for PrinterShow.  False when none was found.
  bool Load(const char* name);
  void Create(int width, int height);
  bool HasBitmap() const { return !BitmapHandle.isNull(); }
  int Width() const { return BitmapHandle.width(); }
  int Height() const { return BitmapHandle.height(); }

  // White, then the w x h area of surface at (x, y) (what lies outside the
  // surface stays white).
  void CaptureArea(const QImage& surface, int x, int y, int w, int h);
  // Draws the whole bitmap at (x, y): on a DC (logical units, at the
  // bitmap's pixel size on the device), on a painter, or on an image.
  void Show(HDC dc, int x, int y, unsigned long rasterOperation = SRCCOPY) const;
  void Show(QPainter& painter, int x, int y, unsigned long rasterOperation = SRCCOPY) const;
  void Show(QImage& surface, int x, int y, unsigned long rasterOperation = SRCCOPY) const;
  // Draws the resource named at Load again, one logical unit per bitmap
  // pixel, on a printer DC; nothing without a resource.
  void PrinterShow(HDC dc, int x, int y, unsigned long rasterOperation = SRCCOPY) const;

  QImage BitmapHandle;
  std::string ResourceName;
};

class TDragABox {
 public:
  // Starts a drag (or a new size or colour): both bitmaps w x h, the box
  // image filled with the brush (fill) or framed in outline (!fill); no
  // saved screen.
  void ResetBitMaps(int width, int height, HBRUSH brush, bool fill, COLORREF outlineColour);

  // --- on an off-screen surface
  // Saves the area under a box at (x, y) when that corner lies on the
  // surface.
  void SaveScreen(const QImage& surface, int x, int y);
  // SaveScreen, and the box drawn there when the area was saved.
  void SaveAndDraw(QImage& surface, int x, int y);
  // Puts the saved area back when the saved corner lies on the surface.
  void RestoreScreen(QImage& surface);

  // --- over a window
  // The box now stands at (x, y) when that corner lies in the window: the
  // window repaints the rectangles it left and entered.
  void SaveAndDraw(QWidget* window, int x, int y);
  // The box is taken away: the window repaints its rectangle.
  void RestoreScreen(QWidget* window);
  // Draws the box where it stands; the last step of the window's paint.
  void Paint(QPainter& painter) const;

  // Where the box stands (or was saved).
  QRect BoxRect() const { return QRect(SavedX, SavedY, BoxWidth, BoxHeight); }

  TTimingBitmap SavedScreen;
  TTimingBitmap BoxImage;
  int SavedX = 0;
  int SavedY = 0;
  bool ScreenSaved = false;
  int BoxWidth = 0;
  int BoxHeight = 0;
};

// Sizes (not positions) from device units to the logical units of dc, in
// place: x * window extent / viewport extent (single precision), + 0.5,
// truncated.
void DPtoLPScale(HDC dc, TPoint* points, int count);
// The whole bitmap at (x, y) of dc at its pixel size.
void DrawBitMap(HDC dc, const QImage& bitmap, int x, int y);
// The whole bitmap stretched into the rectangle.
void StretchBitmap(HDC dc, const QImage& bitmap, const RECT* rectangle);
// A 1 x height bitmap: white, then column x of the surface from the top.
QImage GetScreenLine(const QImage& surface, int x, int height);
// A raised button frame: the outline in the selected pen, a two-pixel
// light edge along the top and left, a two-pixel dark edge along the
// bottom and right.
void PaintFakeButton(HDC dc, const RECT* rectangle, COLORREF light, COLORREF dark);
// "(l:<left> r:<right> t:<top> b:<bottom>)".
std::ostream& operator<<(std::ostream& os, const RECT& r);
