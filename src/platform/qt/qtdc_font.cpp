// Logical fonts realised as QFonts, with a bounded cache keyed by the whole
// logical font: the rich-text labels create and delete a font per run on
// every paint, so realising them must be cheap.
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>

#include "platform/qt/qtdc.h"

namespace kv::qt {
namespace {

struct TFaceMap {
  const char* face;
  const char* family;
};

// Windows faces and the free fonts with the same metrics.
const TFaceMap kFaces[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono"},
};

struct TKeyHash {
  std::size_t operator()(const LOGFONT& lf) const {
    // FNV-1a over the bytes that matter (the face up to its end).
    std::size_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, std::size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(&lf, offsetof(LOGFONT, lfFaceName));
    mix(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    return h;
  }
};

constexpr std::size_t kCacheLimit = 256;

struct TCache {
  std::unordered_map<LOGFONT, std::shared_ptr<const TFontEntry>, TKeyHash> map;
  std::list<LOGFONT> order;  // oldest first, for trimming
  int misses = 0;
};

TCache& Cache() {
  static auto* c = new TCache();
  return *c;
}

// Em size (pixels) for a logical height: negative heights are the em,
// positive ones the cell (ascent + descent), 0 the default cell of 16.
int EmFor(const QFont& probeBase, int lfHeight) {
  if (lfHeight < 0) return lfHeight < -4000 ? 4000 : -lfHeight;
  int cell = lfHeight > 0 ? std::min(lfHeight, 4000) : 16;
  QFont probe = probeBase;
  probe.setPixelSize(100);
  QFontMetrics m(probe);
  int h = m.ascent() + m.descent();
  if (h <= 0) return cell;
  return std::max(1, static_cast<int>(std::lround(cell * 100.0 / h)));
}

std::shared_ptr<const TFontEntry> Realise(const LOGFONT& lf) {
  auto e = std::make_shared<TFontEntry>();
  QFont f;
  QString family = FamilyFor(lf.lfFaceName, lf.lfPitchAndFamily);
  QString face = QString::fromLatin1(lf.lfFaceName, static_cast<qsizetype>(strnlen(lf.lfFaceName, LF_FACESIZE)));
  if (!face.isEmpty() && face != family)
    f.setFamilies({family, face});
  else
    f.setFamilies({family});
  int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(static_cast<int>(lf.lfWeight), 1, 1000);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  f.setKerning(false);
  e->em = EmFor(f, lf.lfHeight);
  f.setPixelSize(e->em);
  if (lf.lfWidth != 0) {
    QFontMetrics natural(f);
    int avg = natural.averageCharWidth();
    if (avg > 0)
      f.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * std::abs(lf.lfWidth) / avg)), 1, 4000));
  }
  e->font = f;
  e->metrics = QFontMetrics(f);
  const QFontMetrics& m = e->metrics;
  TEXTMETRIC& tm = e->tm;
  tm.tmAscent = m.ascent();
  tm.tmDescent = m.descent();
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - e->em);
  tm.tmExternalLeading = std::max(0, m.leading());
  tm.tmAveCharWidth = m.averageCharWidth();
  tm.tmMaxCharWidth = m.maxWidth();
  tm.tmWeight = weight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = ' ';
  tm.tmLastChar = '~';
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmPitchAndFamily = lf.lfPitchAndFamily;
  tm.tmCharSet = lf.lfCharSet;
  return e;
}

}  // namespace

QString FamilyFor(const char* face, int pitchAndFamily) {
  std::size_t n = face ? strnlen(face, LF_FACESIZE) : 0;
  std::string_view f(face ? face : "", n);
  for (const auto& m : kFaces)
    if (f == m.face) return QString::fromLatin1(m.family);
  if (!f.empty()) return QString::fromLatin1(f.data(), static_cast<qsizetype>(f.size()));
  int family = pitchAndFamily & 0xF0;
  if (family == FF_MODERN || (pitchAndFamily & 0x3) == FIXED_PITCH)
    return QStringLiteral("Liberation Mono");
  if (family == FF_ROMAN) return QStringLiteral("Liberation Serif");
  return QStringLiteral("Liberation Sans");
}

std::shared_ptr<const TFontEntry> FontEntry(const LOGFONT& lf) {
  TCache& c = Cache();
  auto it = c.map.find(lf);
  if (it != c.map.end()) return it->second;
  ++c.misses;
  if (c.map.size() >= kCacheLimit) {
    // Drop the oldest half; DCs still painting with one keep their share.
    for (std::size_t i = 0; i < kCacheLimit / 2 && !c.order.empty(); ++i) {
      c.map.erase(c.order.front());
      c.order.pop_front();
    }
  }
  auto e = Realise(lf);
  c.map.emplace(lf, e);
  c.order.push_back(lf);
  return e;
}

QFont ToQFont(const LOGFONT& lf) { return FontEntry(lf)->font; }

int FontCacheMisses() { return Cache().misses; }

LOGFONT FromQFont(const QFont& font, const char* keepFace) {
  LOGFONT lf;
  QString family = font.family();
  if (keepFace && *keepFace && FamilyFor(keepFace, 0) == family)
    SetFaceName(lf, keepFace);
  else
    SetFaceName(lf, family.toLatin1().toStdString());
  int px = font.pixelSize();
  if (px <= 0) px = static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
  lf.lfHeight = -px;
  lf.lfWeight = font.weight();
  lf.lfItalic = font.italic() ? 1 : 0;
  lf.lfUnderline = font.underline() ? 1 : 0;
  lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  return lf;
}

QString TextToQt(std::string_view bytes) {
  bool ascii = true;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8.decode(raw);
  if (!utf8.hasError()) return s;
  return QString::fromLatin1(raw);
}

}  // namespace kv::qt
