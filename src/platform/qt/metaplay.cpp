/*
 * Draws Windows metafiles (plain, placeable and enhanced) through a QPainter and reports their
 * natural size. The first bytes choose the format; a box for the picture then comes from the
 * header or from a scan of the window records, and one loop per format walks the records. TPlayer
 * holds the drawing state those records change and maps logical coordinates to the target, so its
 * box must be set before the first record is played. Pens, brushes and fonts live in a table local
 * to the loop and are copied into the player when selected.
 */
#include "platform/qt/metaplay.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/qtdc.h"

namespace kv::qt {

namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;
constexpr std::uint32_t kPlaceableKey = 0x9ac6cdd7;

// Little-endian access to the picture's bytes. The number readers give 0 beyond the end, so a
// short file yields zeros; code that indexes p directly has to ask Has first.
struct TReader {
  const std::uint8_t* p;
  std::size_t n;
  // Testing at <= n first keeps n - at from wrapping, and no sum at + len is formed that could
  // overflow.
  bool Has(std::size_t at, std::size_t len) const { return at <= n && len <= n - at; }
  std::uint16_t U16(std::size_t at) const { return Has(at, 2) ? static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8)) : 0; }
  std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const {
    return Has(at, 4) ? static_cast<std::uint32_t>(U16(at)) | (static_cast<std::uint32_t>(U16(at + 2)) << 16) : 0;
  }
  std::int32_t S32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
};

enum class TKind { kNone, kWmf, kPlaceable, kEmf };

// The length tests cover the header fields read later: 100 bytes for an enhanced header, 22 + 18
// for a placeable header followed by the standard one, 18 for the standard one alone.
TKind KindOf(const TReader& r) {
  if (r.Has(0, 100) && r.U32(0) == 1 && r.U32(40) == kEmfSignature) return TKind::kEmf;
  if (r.Has(0, 22 + 18) && r.U32(0) == kPlaceableKey) return TKind::kPlaceable;
  if (r.Has(0, 18) && (r.U16(0) == 1 || r.U16(0) == 2) && r.U16(2) == 9) return TKind::kWmf;
  return TKind::kNone;
}

// A pen, brush or font held by value; kind tells which one of the three members counts.
struct TObject {
  enum { kPen, kBrush, kFont } kind;
  LOGPEN pen{};
  LOGBRUSH brush{};
  LOGFONT font{};
};

QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

TObject Stock(int index) {
  TObject o{TObject::kBrush};
  switch (index) {
    case WHITE_BRUSH: o.brush = {BS_SOLID, RGB(255, 255, 255), 0}; break;
    case LTGRAY_BRUSH: o.brush = {BS_SOLID, RGB(192, 192, 192), 0}; break;
    case GRAY_BRUSH: o.brush = {BS_SOLID, RGB(128, 128, 128), 0}; break;
    case DKGRAY_BRUSH: o.brush = {BS_SOLID, RGB(64, 64, 64), 0}; break;
    case BLACK_BRUSH: o.brush = {BS_SOLID, 0, 0}; break;
    case NULL_BRUSH: o.brush = {BS_NULL, 0, 0}; break;
    case WHITE_PEN: o.kind = TObject::kPen; o.pen = {PS_SOLID, {0, 0}, RGB(255, 255, 255)}; break;
    case BLACK_PEN: o.kind = TObject::kPen; o.pen = {PS_SOLID, {0, 0}, 0}; break;
    case NULL_PEN: o.kind = TObject::kPen; o.pen = {PS_NULL, {0, 0}, 0}; break;
    // Any index that is not a listed pen or brush gives this font, SYSTEM_FONT included. The
    // negative height means character height rather than cell height.
    default:
      o.kind = TObject::kFont;
      o.font.lfHeight = -13;
      SetFaceName(o.font, "Arial");
      break;
  }
  return o;
}

// The state of a playback and the mapping from the picture's logical units
// to the target rectangle.
class TPlayer {
 public:
  // A fresh device context starts with these objects selected, so a picture may draw before it
  // selects any of its own.
  TPlayer(QPainter& painter, const QRectF& target) : fP(painter), fTarget(target) {
    fPen = Stock(BLACK_PEN).pen;
    fBrush = Stock(WHITE_BRUSH).brush;
    fFont = Stock(SYSTEM_FONT).font;
  }

  // Logical to target: the window/viewport mapping of the records, then the
  // picture's device box onto the target.
  QPointF Map(double x, double y) const {
    double dx, dy;
    // Only these two modes scale by the extents; the others just shift by the origins. Example
    // with origins at 0: window 200, viewport 100, box 100 and target 400 wide take x = 50 to dx =
    // 25 and then to 100 on the target.
    if (fMapMode == MM_ANISOTROPIC || fMapMode == MM_ISOTROPIC) {
      dx = (x - fWinOrg.x()) * fVpExt.width() / fWinExt.width() + fVpOrg.x();
      dy = (y - fWinOrg.y()) * fVpExt.height() / fWinExt.height() + fVpOrg.y();
    } else {
      dx = x - fWinOrg.x() + fVpOrg.x();
      dy = y - fWinOrg.y() + fVpOrg.y();
    }
    return QPointF(fTarget.left() + (dx - fBox.left()) * fTarget.width() / fBox.width(),
                   fTarget.top() + (dy - fBox.top()) * fTarget.height() / fBox.height());
  }
  // Target pixels per logical unit, measured vertically and used for both pen widths and font
  // heights. The absolute value keeps it positive when the picture's y axis is flipped by extents
  // of opposite sign.
  double ScaleY() const {
    double s = fTarget.height() / fBox.height();
    if (fMapMode == MM_ANISOTROPIC || fMapMode == MM_ISOTROPIC) s *= std::abs(fVpExt.height() / fWinExt.height());
    return s;
  }

  void Apply() {
    if (fPen.lopnStyle == PS_NULL) {
      fP.setPen(Qt::NoPen);
    } else {
      QPen pen(ToColor(fPen.lopnColor));
      double w = fPen.lopnWidth.x * ScaleY();
      // A scaled-down line never gets thinner than one pixel. Pens of logical width 0 or 1 are
      // cosmetic, so a transform on the caller's painter does not widen them.
      pen.setWidthF(w < 1.0 ? 1.0 : w);
      pen.setCosmetic(fPen.lopnWidth.x <= 1);
      // Indexed by the PS_ number, so the order matters; 6 (PS_INSIDEFRAME) and anything beyond
      // the table are drawn solid.
      static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                             Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine};
      pen.setStyle(fPen.lopnStyle < 7 ? kStyles[fPen.lopnStyle] : Qt::SolidLine);
      fP.setPen(pen);
    }
    fP.setBrush(ToBrush(fBrush));
  }
  // The hatch table follows the HS_ numbers. A style that is neither null nor hatched becomes a
  // solid brush of lbColor.
  static QBrush ToBrush(const LOGBRUSH& b) {
    if (b.lbStyle == BS_NULL) return Qt::NoBrush;
    if (b.lbStyle == BS_HATCHED) {
      static const Qt::BrushStyle kHatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                              Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      return QBrush(ToColor(b.lbColor), b.lbHatch < 6 ? kHatch[b.lbHatch] : Qt::CrossPattern);
    }
    return QBrush(ToColor(b.lbColor));
  }

  void Select(const TObject& o) {
    switch (o.kind) {
      case TObject::kPen: fPen = o.pen; break;
      case TObject::kBrush: fBrush = o.brush; break;
      case TObject::kFont: fFont = o.font; break;
    }
  }

  void Line(double x, double y) {
    Apply();
    fP.drawLine(Map(fPos.x(), fPos.y()), Map(x, y));
    // The position is kept in logical units, so it is mapped anew if the window changes before the
    // next line.
    fPos = QPointF(x, y);
  }
  void Shape(bool ellipse, double l, double t, double r, double b) {
    Apply();
    QRectF rect(Map(l, t), Map(r, b));
    // GDI leaves out the right and bottom edges, while a QPainter outline reaches one pixel past
    // the width. A box mapped to 10..20 is therefore drawn with width 9, its outline on pixels 10
    // to 19. Without a pen the fill already ends at 19.
    if (fPen.lopnStyle != PS_NULL) rect.adjust(0, 0, -1, -1);
    if (ellipse)
      fP.drawEllipse(rect.normalized());
    else
      fP.drawRect(rect.normalized());
  }
  void Poly(bool closed, const std::vector<QPointF>& pts) {
    Apply();
    QPolygonF poly;
    for (const QPointF& q : pts) poly << Map(q.x(), q.y());
    if (closed)
      fP.drawPolygon(poly, fFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    else
      fP.drawPolyline(poly);
  }
  void Text(double x, double y, const QString& text, const QRectF* clip, bool opaque) {
    LOGFONT lf = fFont;
    double scale = ScaleY();
    lf.lfHeight = static_cast<int>(std::lround(lf.lfHeight * scale));
    // In a LOGFONT a height of 0 asks for a default size, so a tiny font is held at one unit with
    // its sign kept: -3 at scale 0.1 rounds to 0 and becomes -1.
    if (lf.lfHeight == 0) lf.lfHeight = fFont.lfHeight < 0 ? -1 : 1;
    QFont font = ToQFont(lf);
    QFontMetricsF fm(font);
    QPointF at = Map(x, y);
    double w = fm.horizontalAdvance(text);
    // The two switches turn the reference point into the left end of the baseline, which drawText
    // expects. With top alignment, the default, that means going down by the ascent.
    switch (fAlign & TA_HORZMASK) {
      case TA_RIGHT: at.rx() -= w; break;
      case TA_CENTER: at.rx() -= w / 2; break;
      default: break;
    }
    switch (fAlign & TA_VERTMASK) {
      case TA_BASELINE: break;
      case TA_BOTTOM: at.ry() -= fm.descent(); break;
      default: at.ry() += fm.ascent(); break;
    }
    // The clip of one text must not reach the records after it, so it is undone together with the
    // font and pen.
    fP.save();
    if (clip) fP.setClipRect(*clip, Qt::IntersectClip);
    if (opaque || fBkMode == OPAQUE)
      fP.fillRect(QRectF(at.x(), at.y() - fm.ascent(), w, fm.height()), ToColor(fBkColor));
    fP.setFont(font);
    fP.setPen(ToColor(fTextColor));
    fP.drawText(at, text);
    fP.restore();
  }

  QPainter& fP;
  QRectF fTarget;
  QRectF fBox{0, 0, 1, 1};  // the picture in device units
  LOGPEN fPen;
  LOGBRUSH fBrush;
  LOGFONT fFont;
  COLORREF fTextColor = 0, fBkColor = RGB(255, 255, 255);
  int fBkMode = OPAQUE, fFillMode = ALTERNATE, fMapMode = MM_TEXT;
  unsigned fAlign = 0;
  QPointF fPos, fWinOrg{0, 0}, fVpOrg{0, 0};
  // fWinExt is a divisor in Map and ScaleY, which is why both record loops ignore a window extent
  // with a 0 in it.
  QSizeF fWinExt{1, 1}, fVpExt{1, 1};
};

QString Latin1OrUtf8(const std::uint8_t* s, std::size_t n) {
  return TextToQt(std::string_view(reinterpret_cast<const char*>(s), n));
}

// --- Windows metafiles

struct TWmfInfo {
  std::size_t start = 0;  // offset of the standard header
  bool placeable = false;
  QRectF box;             // from the placeable header or the window
};

TWmfInfo WmfInfo(const TReader& r, TKind kind) {
  TWmfInfo info;
  if (kind == TKind::kPlaceable) {
    info.start = 22;
    info.placeable = true;
    // Units per inch; a header that says 0 is read as 1440. At 1440, a box 2880 units wide becomes
    // 2880 * 96 / 1440 = 192 pixels.
    double inch = r.U16(14) ? r.U16(14) : 1440;
    double l = r.S16(6), t = r.S16(8), rr = r.S16(10), b = r.S16(12);
    // The box in 96-per-inch pixels, for the natural size.
    info.box = QRectF(l * 96 / inch, t * 96 / inch, (rr - l) * 96 / inch, (b - t) * 96 / inch);
  }
  // The first window origin and extent give the picture's logical box.
  QPointF org(0, 0);
  QSizeF ext;
  std::size_t at = info.start + 18;
  while (r.Has(at, 6)) {
    std::uint32_t words = r.U32(at);
    unsigned fn = r.U16(at + 4);
    // Sizes count 16-bit words and include the 3-word record head. Less than 3 is malformed, and 0
    // would keep the loop in place; function 0 ends the picture.
    if (words < 3 || fn == 0) break;
    if (fn == 0x020B && org == QPointF(0, 0)) org = QPointF(r.S16(at + 8), r.S16(at + 6));
    // Parameters are stored y before x. An extent with a side of 0 or less still counts as empty,
    // so a later record can replace it.
    if (fn == 0x020C && ext.isEmpty()) ext = QSizeF(r.S16(at + 8), r.S16(at + 6));
    at += 2 * static_cast<std::size_t>(words);
  }
  if (!info.placeable || !ext.isEmpty()) {
    if (!ext.isEmpty()) {
      QRectF logical(org, ext);
      // A placeable header's box wins over the window. If neither gives a box it stays empty, and
      // PlayMetaFile falls back to the target's size.
      if (!info.placeable) info.box = logical;
    }
  }
  return info;
}

void PlayWmf(TPlayer& pl, const TReader& r, const TWmfInfo& info) {
  std::vector<std::optional<TObject>> table;
  // Creation records carry no number: a new object takes the lowest free slot, and later records
  // refer to it by that index. After creating 0, 1 and 2 and deleting 1, the next object becomes
  // 1.
  auto put = [&](const TObject& o) {
    for (auto& slot : table)
      if (!slot) {
        slot = o;
        return;
      }
    table.push_back(o);
  };
  std::size_t at = info.start + 18;
  while (r.Has(at, 6)) {
    std::uint32_t words = r.U32(at);
    unsigned fn = r.U16(at + 4);
    if (words < 3 || fn == 0 || !r.Has(at, 2 * static_cast<std::size_t>(words))) break;
    std::size_t p = at + 6;
    // Signed parameter i of the record. Most calls store their arguments last to first, hence w(1)
    // for x and w(0) for y, and a rectangle read as w(3), w(2), w(1), w(0).
    auto w = [&](int i) { return r.S16(p + 2 * static_cast<std::size_t>(i)); };
    switch (fn) {
      case 0x0102: pl.fBkMode = w(0); break;
      case 0x0106: pl.fFillMode = w(0); break;
      case 0x012E: pl.fAlign = static_cast<unsigned>(r.U16(p)); break;
      case 0x0201: pl.fBkColor = r.U32(p); break;
      case 0x0209: pl.fTextColor = r.U32(p); break;
      case 0x020B: pl.fWinOrg = QPointF(w(1), w(0)); break;
      case 0x020C:
        if (w(0) != 0 && w(1) != 0) pl.fWinExt = QSizeF(w(1), w(0));
        break;
      case 0x0214: pl.fPos = QPointF(w(1), w(0)); break;
      case 0x0213: pl.Line(w(1), w(0)); break;
      case 0x041B: pl.Shape(false, w(3), w(2), w(1), w(0)); break;
      case 0x0418: pl.Shape(true, w(3), w(2), w(1), w(0)); break;
      case 0x0324:
      case 0x0325: {
        int n = w(0);
        std::vector<QPointF> pts;
        // Points are stored x first, unlike single coordinates. The loop also ends where the data
        // ends, so an overstated count gives a shorter figure, and a negative one gives no points.
        for (int i = 0; i < n && r.Has(p + 2 + 4 * static_cast<std::size_t>(i), 4); ++i) pts.emplace_back(w(1 + 2 * i), w(2 + 2 * i));
        pl.Poly(fn == 0x0324, pts);
        break;
      }
      case 0x0521: {
        int n = w(0);
        // The string is padded to whole words, and y and x follow it. With n = 5 the padding gives
        // 6, so y is at s + 6 and x at s + 8.
        std::size_t s = p + 2, padded = static_cast<std::size_t>((n + 1) / 2 * 2);
        if (n > 0 && r.Has(s, padded + 4))
          pl.Text(r.S16(s + padded + 2), r.S16(s + padded), Latin1OrUtf8(r.p + s, static_cast<std::size_t>(n)), nullptr, false);
        break;
      }
      case 0x0A32: {
        int y = w(0), x = w(1), n = w(2);
        unsigned opts = static_cast<unsigned>(r.U16(p + 6));
        std::size_t s = p + 8;
        QRectF clipRect;
        bool clip = false;
        // The four-word rectangle is present only with one of these options; the string then
        // starts 8 bytes later. Its corners are in left, top, right, bottom order.
        if (opts & (ETO_OPAQUE | ETO_CLIPPED)) {
          clipRect = QRectF(pl.Map(w(4), w(5)), pl.Map(w(6), w(7)));
          clip = (opts & ETO_CLIPPED) != 0;
          s += 8;
        }
        if (n > 0 && r.Has(s, static_cast<std::size_t>(n)))
          pl.Text(x, y, Latin1OrUtf8(r.p + s, static_cast<std::size_t>(n)), clip ? &clipRect : nullptr,
                  (opts & ETO_OPAQUE) != 0);
        break;
      }
      case 0x02FA: {
        TObject o{TObject::kPen};
        o.pen = LOGPEN{r.U16(p), {w(1), 0}, r.U32(p + 6)};
        put(o);
        break;
      }
      case 0x02FC: {
        TObject o{TObject::kBrush};
        o.brush = LOGBRUSH{r.U16(p), r.U32(p + 2), r.U16(p + 6)};
        put(o);
        break;
      }
      case 0x02FB: {
        if (!r.Has(p, 18) || words < 12) break;
        TObject o{TObject::kFont};
        o.font.lfHeight = w(0);
        o.font.lfWidth = w(1);
        o.font.lfEscapement = w(2);
        o.font.lfOrientation = w(3);
        o.font.lfWeight = w(4);
        o.font.lfItalic = r.p[p + 10];
        o.font.lfUnderline = r.p[p + 11];
        o.font.lfStrikeOut = r.p[p + 12];
        o.font.lfCharSet = r.p[p + 13];
        o.font.lfPitchAndFamily = r.p[p + 17];
        std::size_t end = at + 2 * static_cast<std::size_t>(words);
        std::string face;
        // The face name ends at a zero byte or at the end of the record, and is cut to 31
        // characters to leave room for the terminator.
        for (std::size_t i = p + 18; i < end && r.p[i] && face.size() < 31; ++i) face += static_cast<char>(r.p[i]);
        SetFaceName(o.font, face);
        put(o);
        break;
      }
      case 0x012D: {
        unsigned i = r.U16(p);
        if (i < table.size() && table[i]) pl.Select(*table[i]);
        break;
      }
      case 0x01F0: {
        unsigned i = r.U16(p);
        // The slot becomes free for the next creation. The player works on a copy, so an object
        // deleted while selected stays in use.
        if (i < table.size()) table[i].reset();
        break;
      }
      default: break;
    }
    at += 2 * static_cast<std::size_t>(words);
  }
}

// --- enhanced metafiles

QRectF EmfDeviceBox(const TReader& r) {
  double devX = r.S32(72), devY = r.S32(76), mmX = r.S32(80), mmY = r.S32(84);
  double l = r.S32(24), t = r.S32(28), rr = r.S32(32), b = r.S32(36);
  if (mmX <= 0 || mmY <= 0 || devX <= 0 || devY <= 0) return QRectF();
  // Device pixels per 0.01 mm, the unit of the header's frame. A device of 1920 pixels over 480 mm
  // gives 0.04, so a frame 10000 wide (100 mm) is 400 pixels.
  double kx = devX / (mmX * 100), ky = devY / (mmY * 100);
  return QRectF(l * kx, t * ky, (rr - l) * kx, (b - t) * ky);
}

void PlayEmf(TPlayer& pl, const TReader& r) {
  // Enhanced records name their own handle, so objects are stored under it and creating one again
  // under the same handle replaces it.
  std::map<std::uint32_t, TObject> table;
  // The header is itself a record; its size leads to the first one to play.
  std::size_t at = r.U32(4);
  while (r.Has(at, 8)) {
    std::uint32_t type = r.U32(at), size = r.U32(at + 4);
    // A size of at least 8 guarantees progress. Type 14 is the end record; a damaged size or a
    // record running past the data also ends the playback, keeping what is drawn so far.
    if (size < 8 || size % 4 || !r.Has(at, size) || type == 14) break;
    std::size_t p = at + 8;
    auto v = [&](int i) { return r.S32(p + 4 * static_cast<std::size_t>(i)); };
    switch (type) {
      case 18: pl.fBkMode = v(0); break;
      case 19: pl.fFillMode = v(0); break;
      case 17: pl.fMapMode = v(0); break;
      case 22: pl.fAlign = static_cast<unsigned>(v(0)); break;
      case 24: pl.fTextColor = r.U32(p); break;
      case 25: pl.fBkColor = r.U32(p); break;
      case 9:
        if (v(0) != 0 && v(1) != 0) pl.fWinExt = QSizeF(v(0), v(1));
        break;
      case 10: pl.fWinOrg = QPointF(v(0), v(1)); break;
      case 11: pl.fVpExt = QSizeF(v(0), v(1)); break;
      case 12: pl.fVpOrg = QPointF(v(0), v(1)); break;
      case 27: pl.fPos = QPointF(v(0), v(1)); break;
      case 54: pl.Line(v(0), v(1)); break;
      case 43: pl.Shape(false, v(0), v(1), v(2), v(3)); break;
      case 42: pl.Shape(true, v(0), v(1), v(2), v(3)); break;
      case 3:
      case 4: {
        // A bounding rectangle of 16 bytes comes before the count, and the points start at p + 20.
        std::uint32_t n = r.U32(p + 16);
        std::vector<QPointF> pts;
        for (std::uint32_t i = 0; i < n && r.Has(p + 20 + 8 * static_cast<std::size_t>(i), 8); ++i)
          pts.emplace_back(r.S32(p + 20 + 8 * i), r.S32(p + 24 + 8 * i));
        pl.Poly(type == 3, pts);
        break;
      }
      case 84: {
        int x = v(7), y = v(8);
        std::uint32_t n = r.U32(p + 36), off = r.U32(p + 40), opts = r.U32(p + 44);
        QString text;
        // The text offset counts from the start of the record, not from its parameters, and the
        // characters are 16-bit units.
        for (std::uint32_t i = 0; i < n && r.Has(at + off + 2 * i, 2); ++i) text += QChar(r.U16(at + off + 2 * i));
        QRectF clipRect(pl.Map(v(12), v(13)), pl.Map(v(14), v(15)));
        pl.Text(x, y, text, (opts & ETO_CLIPPED) ? &clipRect : nullptr, (opts & ETO_OPAQUE) != 0);
        break;
      }
      case 38: {
        TObject o{TObject::kPen};
        o.pen = LOGPEN{r.U32(p + 4), {v(2), 0}, r.U32(p + 16)};
        table[r.U32(p)] = o;
        break;
      }
      case 39: {
        TObject o{TObject::kBrush};
        o.brush = LOGBRUSH{r.U32(p + 4), r.U32(p + 8), r.U32(p + 12)};
        table[r.U32(p)] = o;
        break;
      }
      case 82: {
        TObject o{TObject::kFont};
        o.font.lfHeight = v(1);
        o.font.lfWidth = v(2);
        o.font.lfEscapement = v(3);
        o.font.lfOrientation = v(4);
        o.font.lfWeight = v(5);
        std::size_t b = p + 24;
        // Style bytes and face name are read only if all 72 bytes are there; otherwise the font
        // keeps just its sizes and weight.
        if (r.Has(b, 8 + 64)) {
          o.font.lfItalic = r.p[b];
          o.font.lfUnderline = r.p[b + 1];
          o.font.lfStrikeOut = r.p[b + 2];
          o.font.lfCharSet = r.p[b + 3];
          o.font.lfPitchAndFamily = r.p[b + 7];
          std::string face;
          for (int i = 0; i < 32; ++i) {
            unsigned c = r.U16(b + 8 + 2 * static_cast<std::size_t>(i));
            if (!c) break;
            // The face is built as a byte string, so a character above 255 turns into a question
            // mark.
            face += static_cast<char>(c < 256 ? c : '?');
          }
          SetFaceName(o.font, face);
        }
        table[r.U32(p)] = o;
        break;
      }
      case 37: {
        std::uint32_t h = r.U32(p);
        // The top bit marks a stock object that needs no creation record: 0x80000007 selects stock
        // object 7, the black pen. An unknown handle leaves the selection as it was.
        if (h & 0x80000000u) {
          pl.Select(Stock(static_cast<int>(h & 0x7FFFFFFF)));
        } else if (auto it = table.find(h); it != table.end()) {
          pl.Select(it->second);
        }
        break;
      }
      case 40: table.erase(r.U32(p)); break;
      default: break;
    }
    at += size;
  }
}

}  // namespace

// Width and height in pixels for enhanced and placeable pictures, in logical units for plain ones.
// Empty when the format is not recognized or no box can be found.
QSizeF MetaFileSize(const std::uint8_t* data, std::size_t size) {
  TReader r{data, size};
  TKind kind = KindOf(r);
  if (kind == TKind::kNone) return QSizeF();
  if (kind == TKind::kEmf) return EmfDeviceBox(r).size();
  return WmfInfo(r, kind).box.size();
}

// False means the format was not recognized, and the painter is then untouched. A picture that
// breaks off midway still returns true.
bool PlayMetaFile(QPainter& painter, const std::uint8_t* data, std::size_t size, const QRectF& target) {
  TReader r{data, size};
  TKind kind = KindOf(r);
  if (kind == TKind::kNone) return false;
  painter.save();
  // Lines as GDI draws them: whole pixels, no blending.
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Intersecting keeps a clip the caller has already set.
  painter.setClipRect(target, Qt::IntersectClip);
  TPlayer pl(painter, target);
  if (kind == TKind::kEmf) {
    QRectF box = EmfDeviceBox(r);
    // Without a usable frame the player keeps its unit box.
    if (box.width() > 0 && box.height() > 0) pl.fBox = box;
    PlayEmf(pl, r);
  } else {
    TWmfInfo info = WmfInfo(r, kind);
    QRectF box = info.box;
    if (!(box.width() > 0 && box.height() > 0)) box = QRectF(0, 0, target.width(), target.height());
    pl.fBox = QRectF(0, 0, box.width(), box.height());
    // The window the records set is the picture: it maps onto the box,
    // whatever mapping mode or viewport the records name.
    pl.fMapMode = MM_ANISOTROPIC;
    // The viewport is fixed to the box, and the window equals it until a record sets another. With
    // a box 192 wide and a window of 2880, x = 1440 lands at 96, the middle.
    pl.fVpExt = box.size();
    pl.fWinExt = box.size();
    pl.fWinOrg = QPointF(0, 0);
    PlayWmf(pl, r, info);
  }
  painter.restore();
  return true;
}

QImage RenderMetaFile(const std::uint8_t* data, std::size_t size, double scale) {
  QSizeF natural = MetaFileSize(data, size);
  if (natural.isEmpty()) return QImage();
  // At least one pixel each way, so a very small scale still gives a valid image. A 50 by 20
  // picture at scale 2 becomes 100 by 40.
  QSize px(std::max(1, static_cast<int>(std::lround(natural.width() * scale))),
           std::max(1, static_cast<int>(std::lround(natural.height() * scale))));
  QImage image(px, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The target is the rounded pixel size, not the exact product, so the picture fills the image to
  // its edges.
  PlayMetaFile(painter, data, size, QRectF(QPointF(0, 0), QSizeF(px)));
  painter.end();
  return image;
}

}  // namespace kv::qt
