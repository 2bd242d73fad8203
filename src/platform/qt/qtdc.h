#pragma once
// The device-context layer over Qt: a DC that paints with a QPainter (on a
// window during its paint, on a QImage, on a printer), the measure-only
// screen DC, fonts made from logical fonts, a window adapter and the font
// dialog.  Text metrics are taken at a fixed 96 pixels per inch.
#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <memory>
#include <string_view>

#include "platform/gdi.h"

class QImage;
class QPainter;
class QPrinter;

namespace kv::qt {

// --- fonts

// The family a face name is drawn with: the metric-compatible free fonts
// stand in for the common Windows faces, so that text measures the same on
// every machine that has fonts-liberation.
QString FamilyFor(const char* face, int pitchAndFamily);

// A logical font realised in Qt, with its metrics.  Entries are cached by
// the whole logical font; the cache is bounded.
struct TFontEntry {
  QFont font;
  QFontMetrics metrics{QFont()};
  TEXTMETRIC tm;
  int em = 0;  // the pixel (em) size used
};
std::shared_ptr<const TFontEntry> FontEntry(const LOGFONT& lf);
QFont ToQFont(const LOGFONT& lf);
// A logical font describing a QFont (the inverse, at 96 dpi): the face is
// given back as keepFace when the family is the one keepFace maps to.
LOGFONT FromQFont(const QFont& font, const char* keepFace = nullptr);
// Counts cache misses (for the benchmark and tests).
int FontCacheMisses();

// Model bytes to Qt text: UTF-8 where valid, else Latin-1.
QString TextToQt(std::string_view bytes);

// --- device contexts

// Paints through a QPainter.  The painter is either given (a paint event's,
// owned by the caller) or made on a paint device and owned.  Coordinates
// follow the DC's mapping mode through the painter's world transform, so
// fonts and pen widths scale with it as they do in GDI.
class TQtDC : public TGdiDC {
 public:
  // Over a painter that someone else began and ends; width and height are
  // the device's size in pixels.
  TQtDC(QPainter* painter, int widthPx, int heightPx, int dpiX = 96, int dpiY = 96,
        int technology = DT_RASDISPLAY);
  ~TQtDC() override;

  QPainter* Painter() const { return fPainter; }

 protected:
  // A context with no painter yet (printers begin theirs with StartDoc, the
  // screen never paints).
  TQtDC(int widthPx, int heightPx, int dpiX, int dpiY, int technology, bool drawsNothing);
  void AttachPainter(QPainter* painter);
  void DetachPainter();

  bool DoPolyline(const POINT* points, int count) override;
  bool DoPolygon(const POINT* points, int count) override;
  bool DoRectangle(const RECT& r) override;
  bool DoEllipse(const RECT& r) override;
  bool DoFillRect(const RECT& r, const LOGBRUSH& brush) override;
  bool DoText(int x, int y, std::string_view text, const RECT* clip, const RECT* opaque,
              const int* dx) override;
  bool DoMeasure(std::string_view text, SIZE* size) const override;
  bool DoMetrics(TEXTMETRIC* tm) const override;
  void StateChanged(unsigned what) override;

 private:
  enum class TUse { kLines, kShapes, kText };
  bool Ready(TUse use);
  const TFontEntry& Font() const;

  QPainter* fPainter = nullptr;
  QTransform fBase;
  bool fDrawsNothing = false;
  unsigned fDirty = ~0u;
  TUse fLastUse = TUse::kLines;
  // Whether a logical unit spans several device pixels (see ToQPen).
  bool fFine = false;
  mutable std::shared_ptr<const TFontEntry> fFont;
};

// A DC painting on an image it owns a painter for; LOGPIXELS answer dpi.
std::unique_ptr<TQtDC> CreateImageDC(QImage& image, int dpi = 96);

// A DC on a printer: the painter begins with StartDoc (which takes the
// document name and the output file from the DOCINFO), StartPage moves to a
// new sheet after the first, EndDoc finishes the job and fails when the
// printer did.  LOGPIXELS answer the printer's resolution.
std::unique_ptr<TGdiDC> CreatePrinterDC(QPrinter& printer);

// The measure-only screen DC (null while no QGuiApplication exists).
std::unique_ptr<TGdiDC> CreateQtScreenDC();

// --- windows

// A widget as the font code sees a window.  Measuring DCs are screen DCs.
class TQtWindow final : public IGdiWindow {
 public:
  explicit TQtWindow(QWidget* widget) : fWidget(widget) {}
  HDC GetDC() override;
  void ReleaseDC(HDC dc) override;
  void SetClassBackground(HBRUSH brush) override;
  void InvalidateRect(const RECT* rect, bool erase) override;
  void SetFont(HFONT font, bool redraw) override;
  RECT GetClientRect() const override;

 private:
  QPointer<QWidget> fWidget;
};

// Installs the Qt screen DC factory, the font dialog (with a QApplication)
// and the palette's selection colours.  Call once the application exists.
void InstallQtDC();

}  // namespace kv::qt
