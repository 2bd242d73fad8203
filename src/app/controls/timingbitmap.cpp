/*
 * Loads, draws and captures bitmaps, and moves a box over a picture without damaging it. Drawing
 * on a DC goes through DrawInto, which borrows the painter behind the DC; the other Show overloads
 * use a painter or an image directly. TDragABox works in two ways that share SavedX, SavedY and
 * ScreenSaved: on an image it copies the covered pixels and puts them back, on a widget it only
 * notes the position and asks for repaints, and Paint draws the box.
 */
#include "app/controls/timingbitmap.h"

#include <QFile>
#include <QPainter>
#include <QWidget>
#include <ostream>

#include "platform/dirs.h"
#include "platform/qt/qtdc.h"

namespace {

// The painter of a DC with the DC's mapping in force: a hollow fill of one
// unit makes the DC bring its painter up to date without drawing anything.
QPainter* PainterOf(HDC dc) {
  auto* qdc = dynamic_cast<kv::qt::TQtDC*>(dc);
  // Null for a DC of another kind or one whose painter is not active; DrawInto then draws nothing.
  if (!qdc || !qdc->Painter() || !qdc->Painter()->isActive()) return nullptr;
  RECT one{0, 0, 1, 1};
  dc->FillRect(&one, GetStockObject(NULL_BRUSH));
  return qdc->Painter();
}

// With SRCAND white source pixels leave the target as it is, with SRCPAINT black ones do. Any
// other code simply overwrites.
QPainter::CompositionMode ModeOf(unsigned long rop) {
  switch (rop) {
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

// The bitmap drawn into a logical rectangle of dc.
void DrawInto(HDC dc, const QImage& image, const QRectF& target, unsigned long rop) {
  if (image.isNull()) return;
  QPainter* p = PainterOf(dc);
  if (!p) return;
  // The painter belongs to the DC, so the changed composition mode must not outlast this drawing.
  p->save();
  p->setCompositionMode(ModeOf(rop));
  p->drawImage(target, image);
  p->restore();
}

// Converts the pixel size to logical units so that the image keeps its size in device pixels; x
// and y are logical already. With a window extent of 200 over a viewport extent of 100, a 50-pixel
// image becomes 100 units wide.
QRectF LogicalRect(HDC dc, const QImage& image, int x, int y) {
  TPoint size(image.width(), image.height());
  DPtoLPScale(dc, &size, 1);
  return QRectF(x, y, size.x, size.y);
}

QImage NewWhite(int w, int h) {
  // A negative size counts as 0, and a size of 0 gives a null image, which the drawing methods
  // skip.
  QImage img(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

QString Found(const char* name) {
  const QString n = QString::fromUtf8(name);
  const QString dir = QString::fromStdString(kv::JoinPath(kv::ProgramDir(), "bitmaps"));
  // The first hit wins: built-in resources before the bitmaps directory beside the program, PNG
  // before BMP, and last the name taken as a path of its own.
  for (const QString& candidate : {":/bitmaps/" + n + ".png", ":/bitmaps/" + n + ".bmp", dir + "/" + n + ".png",
                                   dir + "/" + n + ".bmp", n}) {
    if (QFile::exists(candidate)) return candidate;
  }
  return QString();
}

}  // namespace

// ---------------------------------------------------------------------------

TTimingBitmap::TTimingBitmap(const char* resourceName) {
  const QString path = resourceName ? Found(resourceName) : QString();
  if (!path.isEmpty()) BitmapHandle.load(path);
}

TTimingBitmap::TTimingBitmap(int width, int height) { Create(width, height); }

QImage TTimingBitmap::SurrenderBitmap() {
  QImage out = std::move(BitmapHandle);
  // Leaves a definite null image behind, so a later Show draws nothing.
  BitmapHandle = QImage();
  return out;
}

bool TTimingBitmap::Load(const char* name) {
  Delete();
  // The name is kept even when loading fails; PrinterShow looks the file up again by it.
  ResourceName = name ? name : "";
  const QString path = name ? Found(name) : QString();
  return !path.isEmpty() && BitmapHandle.load(path);
}

void TTimingBitmap::Create(int width, int height) { BitmapHandle = NewWhite(width, height); }

void TTimingBitmap::CaptureArea(const QImage& surface, int x, int y, int w, int h) {
  if (BitmapHandle.isNull()) return;
  // Where the area reaches beyond the surface no pixels are copied, and this white remains instead
  // of the previous capture.
  BitmapHandle.fill(Qt::white);
  QPainter p(&BitmapHandle);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(0, 0), surface, QRect(x, y, w, h));
}

void TTimingBitmap::Show(HDC dc, int x, int y, unsigned long rop) const {
  DrawInto(dc, BitmapHandle, LogicalRect(dc, BitmapHandle, x, y), rop);
}

void TTimingBitmap::Show(QPainter& painter, int x, int y, unsigned long rop) const {
  if (BitmapHandle.isNull()) return;
  painter.save();
  painter.setCompositionMode(ModeOf(rop));
  painter.drawImage(QPoint(x, y), BitmapHandle);
  painter.restore();
}

void TTimingBitmap::Show(QImage& surface, int x, int y, unsigned long rop) const {
  // Opens a painter of its own, so no other painter may be active on surface at the time.
  QPainter p(&surface);
  Show(p, x, y, rop);
}

// Loads the picture afresh and makes each pixel one logical unit, where Show keeps device pixels.
// The printed size therefore follows the mapping of the DC. Without a ResourceName nothing is
// drawn.
void TTimingBitmap::PrinterShow(HDC dc, int x, int y, unsigned long rop) const {
  if (ResourceName.empty()) return;
  const QString path = Found(ResourceName.c_str());
  QImage image;
  if (path.isEmpty() || !image.load(path)) return;
  DrawInto(dc, image, QRectF(x, y, image.width(), image.height()), rop);
}

// ---------------------------------------------------------------------------

void TDragABox::ResetBitMaps(int width, int height, HBRUSH brush, bool fill, COLORREF outline) {
  BoxWidth = width;
  BoxHeight = height;
  // Pixels saved for the old box no longer count, so a RestoreScreen after this does nothing until
  // the next save.
  ScreenSaved = false;
  SavedScreen.Create(width, height);
  BoxImage.Create(width, height);
  QImage& img = BoxImage.BitmapHandle;
  if (fill) {
    const LOGBRUSH* lb = BrushOf(brush);
    // A handle that yields no brush data fills the box with black.
    const COLORREF c = lb ? lb->lbColor : RGB(0, 0, 0);
    img.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  } else if (width > 0 && height > 0) {
    QPainter p(&img);
    p.setPen(QColor(GetRValue(outline), GetGValue(outline), GetBValue(outline)));
    // The one-pixel pen adds a pixel to the rectangle's width and height: a box 10 wide is drawn
    // with 9 and covers columns 0 to 9. The inside stays white.
    p.drawRect(0, 0, width - 1, height - 1);
  }
}

void TDragABox::SaveScreen(const QImage& surface, int x, int y) {
  if (!surface.rect().contains(x, y)) return;
  SavedX = x;
  SavedY = y;
  SavedScreen.CaptureArea(surface, x, y, BoxWidth, BoxHeight);
  ScreenSaved = true;
}

void TDragABox::SaveAndDraw(QImage& surface, int x, int y) {
  if (!surface.rect().contains(x, y)) return;
  // Saving must come before drawing, or the saved pixels would contain the box. To move a box on
  // an image, call RestoreScreen first; a second save replaces the only copy.
  SaveScreen(surface, x, y);
  BoxImage.Show(surface, x, y);
}

void TDragABox::RestoreScreen(QImage& surface) {
  if (!ScreenSaved || !surface.rect().contains(SavedX, SavedY)) return;
  SavedScreen.Show(surface, SavedX, SavedY);
  ScreenSaved = false;
}

void TDragABox::SaveAndDraw(QWidget* window, int x, int y) {
  if (!window || !window->rect().contains(x, y)) return;
  // Marks the old place for repainting while SavedX and SavedY still hold it; the second update
  // covers the new place.
  if (ScreenSaved) window->update(BoxRect());
  SavedX = x;
  SavedY = y;
  ScreenSaved = true;
  window->update(BoxRect());
}

void TDragABox::RestoreScreen(QWidget* window) {
  if (!window || !ScreenSaved || !window->rect().contains(SavedX, SavedY)) return;
  // update only queues a repaint, so by the time Paint runs the flag is down and the box is left
  // out.
  ScreenSaved = false;
  window->update(BoxRect());
}

void TDragABox::Paint(QPainter& painter) const {
  if (ScreenSaved) BoxImage.Show(painter, SavedX, SavedY);
}

// ---------------------------------------------------------------------------

void DPtoLPScale(HDC dc, TPoint* points, int count) {
  // Scales by the ratio of the extents and ignores the origins, so it suits sizes rather than
  // positions. With a zero viewport extent the points stay unchanged.
  if (!dc || !points) return;
  const SIZE win = dc->GetWindowExt();
  const SIZE view = dc->GetViewportExt();
  if (view.cx == 0 || view.cy == 0) return;
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(points[i].x) * static_cast<float>(win.cx) / static_cast<float>(view.cx);
    const float y = static_cast<float>(points[i].y) * static_cast<float>(win.cy) / static_cast<float>(view.cy);
    // Adding 0.5 before the cut rounds positive values to the nearest unit: 3.5 becomes 4.
    points[i].x = static_cast<int>(static_cast<double>(x) + 0.5);
    points[i].y = static_cast<int>(static_cast<double>(y) + 0.5);
  }
}

void DrawBitMap(HDC dc, const QImage& bitmap, int x, int y) {
  DrawInto(dc, bitmap, LogicalRect(dc, bitmap, x, y), SRCCOPY);
}

void StretchBitmap(HDC dc, const QImage& bitmap, const RECT* r) {
  if (!r) return;
  DrawInto(dc, bitmap, QRectF(r->left, r->top, r->right - r->left, r->bottom - r->top), SRCCOPY);
}

// Copies one pixel column from the top of surface; rows below its lower edge stay white.
QImage GetScreenLine(const QImage& surface, int x, int height) {
  QImage line = NewWhite(1, height);
  QPainter p(&line);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(0, 0), surface, QRect(x, 0, 1, height));
  return line;
}

void PaintFakeButton(HDC dc, const RECT* rect, COLORREF light, COLORREF dark) {
  if (!dc || !rect) return;
  int L = rect->left, T = rect->top, R = rect->right, B = rect->bottom;
  const POINT outline[] = {{L, T}, {R, T}, {R, B}, {L, B}, {L, T}};
  dc->Polyline(outline, 5);
  // The frame uses the DC's current pen; the bevel lies one unit inside it. For a rectangle 0, 0,
  // 20, 10 the corners become 1, 1 and 19, 9, with light lines two units deep at top and left and
  // dark ones at bottom and right.
  ++L, ++T, --R, --B;
  HPEN lightPen = CreatePen(PS_SOLID, 1, light);
  HPEN darkPen = CreatePen(PS_SOLID, 1, dark);
  HGDIOBJ old = dc->SelectObject(lightPen);
  const POINT hi[] = {{L, T}, {R, T}, {R - 1, T + 1}, {L + 1, T + 1}, {L + 1, B - 1}, {L, B}, {L, T}};
  dc->Polyline(hi, 7);
  dc->SelectObject(darkPen);
  const POINT lo[] = {{L + 1, B}, {R, B}, {R, T + 1}, {R - 1, T + 2}, {R - 1, B - 1}, {L + 2, B - 1}, {L + 1, B}};
  dc->Polyline(lo, 7);
  // The old pen goes back in first, as a pen must not be deleted while it is selected in a DC.
  dc->SelectObject(old);
  DeleteObject(lightPen);
  DeleteObject(darkPen);
}

std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "(l:" << r.left << " r:" << r.right << " t:" << r.top << " b:" << r.bottom << ")";
}
