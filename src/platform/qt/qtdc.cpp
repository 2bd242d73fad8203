// The device context over a QPainter.  The state lives in TGdiDC; here it
// is handed to the painter lazily, just before something is drawn.
#include "platform/qt/qtdc.h"
#include "platform/qt/choosecolor.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::qt {
namespace {

// Device pixels a logical unit spans from which the device counts as finer
// than the screen.
constexpr double kFinePixels = 1.5;


// fine: a logical unit spans several device pixels (a printer, an image
// drawn above the screen's resolution).  There the thinnest pen is one
// logical unit wide, and its dots and dashes as long as the screen's, as
// they would look on the screen; one device pixel would be a hairline and
// its dots too close to tell from a solid line.
QPen ToQPen(const LOGPEN& lp, bool fine) {
  if (lp.lopnStyle == PS_NULL) return QPen(Qt::NoPen);
  QPen pen(ToQColor(lp.lopnColor));
  int w = lp.lopnWidth.x;
  // On the screen 0 and 1 are one device pixel whatever the mapping.
  pen.setWidth(w <= 1 ? (fine ? 1 : 0) : w);
  // Styled lines are cosmetic in GDI: wider pens draw solid.
  Qt::PenStyle style = Qt::SolidLine;
  if (w <= 1) {
    switch (lp.lopnStyle) {
      case PS_DASH: style = Qt::DashLine; break;
      case PS_DOT: style = Qt::DotLine; break;
      case PS_DASHDOT: style = Qt::DashDotLine; break;
      case PS_DASHDOTDOT: style = Qt::DashDotDotLine; break;
      default: break;
    }
  }
  pen.setStyle(style);
  if (w > 1) {
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  } else {
    pen.setCapStyle(Qt::FlatCap);
  }
  return pen;
}

QBrush ToQBrush(const LOGBRUSH& lb) {
  switch (lb.lbStyle) {
    case BS_NULL: return QBrush(Qt::NoBrush);
    case BS_HATCHED: {
      Qt::BrushStyle s = Qt::HorPattern;
      switch (static_cast<int>(lb.lbHatch)) {
        case HS_VERTICAL: s = Qt::VerPattern; break;
        case HS_FDIAGONAL: s = Qt::FDiagPattern; break;
        case HS_BDIAGONAL: s = Qt::BDiagPattern; break;
        case HS_CROSS: s = Qt::CrossPattern; break;
        case HS_DIAGCROSS: s = Qt::DiagCrossPattern; break;
        default: break;
      }
      return QBrush(ToQColor(lb.lbColor), s);
    }
    default: return QBrush(ToQColor(lb.lbColor));
  }
}

QPolygon ToPolygon(const POINT* pts, int n) {
  QPolygon poly(n);
  for (int i = 0; i < n; ++i) poly.setPoint(i, pts[i].x, pts[i].y);
  return poly;
}

}  // namespace

TQtDC::TQtDC(QPainter* painter, int widthPx, int heightPx, int dpiX, int dpiY, int technology)
    : TGdiDC(dpiX, dpiY, widthPx, heightPx, technology) {
  AttachPainter(painter);
}

TQtDC::TQtDC(int widthPx, int heightPx, int dpiX, int dpiY, int technology, bool drawsNothing)
    : TGdiDC(dpiX, dpiY, widthPx, heightPx, technology), fDrawsNothing(drawsNothing) {}

TQtDC::~TQtDC() = default;

void TQtDC::AttachPainter(QPainter* painter) {
  fPainter = painter;
  if (fPainter) {
    fBase = fPainter->worldTransform();
    fPainter->setRenderHint(QPainter::Antialiasing, false);
    fPainter->setRenderHint(QPainter::TextAntialiasing, true);
  }
  fDirty = ~0u;
}

void TQtDC::DetachPainter() {
  fPainter = nullptr;
  fDirty = ~0u;
}

void TQtDC::StateChanged(unsigned what) {
  fDirty |= what;
  if (what & kFontChanged) fFont.reset();
}

const TFontEntry& TQtDC::Font() const {
  if (!fFont) fFont = FontEntry(CurrentFont());
  return *fFont;
}

// Hands the state the next drawing needs to the painter.
bool TQtDC::Ready(TUse use) {
  if (!fPainter || !fPainter->isActive()) return false;
  QPainter& p = *fPainter;
  if (fDirty & (kMappingChanged | kClipChanged)) {
    p.setWorldTransform(fBase);
    if (HasClip()) {
      const RECT& c = DeviceClip();
      p.setClipRect(QRect(c.left, c.top, c.right - c.left, c.bottom - c.top));
    } else {
      p.setClipping(false);
    }
    POINT wo = GetWindowOrg();
    POINT vo = GetViewportOrg();
    double sx = ScaleX();
    double sy = ScaleY();
    QTransform map(sx, 0, 0, sy, vo.x - wo.x * sx, vo.y - wo.y * sy);
    p.setWorldTransform(map * fBase);
    fDirty &= ~(kMappingChanged | kClipChanged);
    // How wide the thinnest pen is depends on the mapping.
    const bool fine = std::min(std::abs(sx), std::abs(sy)) >= kFinePixels;
    if (fine != fFine) fDirty |= kPenChanged;
    fFine = fine;
  }
  if (use != fLastUse) fDirty |= kPenChanged | kBrushChanged;
  fLastUse = use;
  if (use == TUse::kText) {
    if (fDirty & (kFontChanged | kColorsChanged | kPenChanged)) {
      p.setFont(Font().font);
      p.setPen(ToQColor(GetTextColor()));
      p.setBackgroundMode(Qt::TransparentMode);
      fDirty &= ~(kFontChanged | kPenChanged | kColorsChanged);
    }
    return true;
  }
  if (fDirty & (kPenChanged | kBrushChanged | kColorsChanged)) {
    p.setPen(ToQPen(CurrentPen(), fFine));
    p.setBrush(use == TUse::kShapes ? ToQBrush(CurrentBrush()) : QBrush(Qt::NoBrush));
    // Gaps of styled lines and hatches take the background colour when the
    // background mode is opaque.
    p.setBackgroundMode(GetBkMode() == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(QBrush(ToQColor(GetBkColor())));
    fDirty &= ~(kPenChanged | kBrushChanged | kColorsChanged);
  }
  return true;
}

bool TQtDC::DoPolyline(const POINT* pts, int n) {
  if (fDrawsNothing) return true;
  if (!Ready(TUse::kLines)) return false;
  if (CurrentPen().lopnStyle == PS_NULL) return true;
  fPainter->drawPolyline(ToPolygon(pts, n));
  return true;
}

bool TQtDC::DoPolygon(const POINT* pts, int n) {
  if (fDrawsNothing) return true;
  if (!Ready(TUse::kShapes)) return false;
  fPainter->drawPolygon(ToPolygon(pts, n),
                        GetPolyFillMode() == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  return true;
}

// GDI's rectangles exclude the right and bottom edge; a one-pixel outline
// therefore runs along right - 1 and bottom - 1.
bool TQtDC::DoRectangle(const RECT& r) {
  if (fDrawsNothing) return true;
  if (!Ready(TUse::kShapes)) return false;
  fPainter->drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
  return true;
}

bool TQtDC::DoEllipse(const RECT& r) {
  if (fDrawsNothing) return true;
  if (!Ready(TUse::kShapes)) return false;
  fPainter->drawEllipse(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
  return true;
}

bool TQtDC::DoFillRect(const RECT& r, const LOGBRUSH& brush) {
  if (fDrawsNothing) return true;
  if (!Ready(TUse::kShapes)) return false;
  if (brush.lbStyle == BS_NULL) return true;
  fPainter->fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), ToQBrush(brush));
  return true;
}

bool TQtDC::DoText(int x, int y, std::string_view text, const RECT* clip, const RECT* opaque,
                   const int* dx) {
  if (fDrawsNothing) return true;
  if (!Ready(TUse::kText)) return false;
  QPainter& p = *fPainter;
  const TFontEntry& f = Font();
  bool saved = false;
  if (clip) {
    p.save();
    saved = true;
    p.setClipRect(QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top),
                  Qt::IntersectClip);
  }
  if (opaque)
    p.fillRect(QRect(opaque->left, opaque->top, opaque->right - opaque->left,
                     opaque->bottom - opaque->top),
               ToQColor(GetBkColor()));
  QString s = TextToQt(text);
  int esc = CurrentFont().lfEscapement;
  if (esc != 0) {
    if (!saved) p.save();
    saved = true;
    p.translate(x, y);
    p.rotate(-esc / 10.0);
    p.drawText(QPoint(0, f.tm.tmAscent), s);
  } else if (dx && s.size() == static_cast<qsizetype>(text.size())) {
    int cx = x;
    for (qsizetype i = 0; i < s.size(); ++i) {
      p.drawText(QPoint(cx, y + f.tm.tmAscent), QString(s.at(i)));
      cx += dx[i];
    }
  } else {
    p.drawText(QPoint(x, y + f.tm.tmAscent), s);
  }
  if (saved) {
    p.restore();
    // restore() brought back the painter's own state; ours is still right,
    // but the pen may be the text pen while we believe otherwise.
    fDirty |= kPenChanged;
  }
  return true;
}

bool TQtDC::DoMeasure(std::string_view text, SIZE* size) const {
  const TFontEntry& f = Font();
  size->cx = text.empty() ? 0 : f.metrics.horizontalAdvance(TextToQt(text));
  size->cy = f.tm.tmHeight;
  return true;
}

bool TQtDC::DoMetrics(TEXTMETRIC* tm) const {
  *tm = Font().tm;
  tm->tmDigitizedAspectX = fDpiX;
  tm->tmDigitizedAspectY = fDpiY;
  return true;
}

// ---------------------------------------------------------------------------

namespace {
class TImageDC final : public TQtDC {
 public:
  TImageDC(QImage& image, int dpi)
      : TQtDC(image.width(), image.height(), dpi, dpi, DT_RASDISPLAY, false), fPainter(&image) {
    AttachPainter(&fPainter);
  }
  ~TImageDC() override {
    DetachPainter();
    fPainter.end();
  }

 private:
  QPainter fPainter;
};
}  // namespace

std::unique_ptr<TQtDC> CreateImageDC(QImage& image, int dpi) {
  return std::make_unique<TImageDC>(image, dpi);
}

}  // namespace kv::qt
