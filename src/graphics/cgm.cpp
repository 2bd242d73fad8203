/*
 * Writes a binary CGM metafile into a growing memory buffer. cdImageCreate writes the metafile
 * header and opens the first picture; the attribute, colour and drawing calls then encode an
 * element in a TBytes and hand it to cdAppendBytes, the one place where the buffer grows. The
 * image record caches the current attributes, so a setting that is already in force costs no
 * bytes. cdCgmNewPic ends a picture and starts the next with fresh caches. cdImageCgm closes the
 * metafile and writes it to a stream, and cdImageDestroy frees the record and its buffer.
 */
#include "graphics/cgm.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

namespace {

// The writer's name and version, as the header names them.
constexpr const char* kMetafileName = "kelvane";
constexpr const char* kSourceItem = "'Source:kelvane CGM writer 1.0'";

// The order matters: the font numbers 1 to 8 accepted by cdSetTextFont are places in this list as
// the header writes it.
const char* const kFonts[8] = {"Times",     "Times Bold",     "Times Italic",     "Times Bold Italic",
                               "Helvetica", "Helvetica Bold", "Helvetica Italic", "Helvetica Bold Italic"};

// One element (or block of elements) encoded before it is appended, so that
// it is either wholly in the buffer or not at all.  The encoding space is
// reused from element to element (one element is encoded at a time), so a
// line costs no allocation.
class TBytes {
 public:
  // The objects of a thread share one scratch vector, and a new object clears it. An element must
  // therefore be appended before another TBytes is made.
  TBytes() : fData(Scratch()) { fData.clear(); }
  TBytes(const TBytes&) = delete;
  TBytes& operator=(const TBytes&) = delete;
  void Byte(int v) { fData.push_back(static_cast<std::uint8_t>(v & 0xFF)); }
  // High byte first, as CGM requires; negative values go out in two's complement, so -1 becomes FF
  // FF.
  void Word(int v) {
    Byte(v >> 8);
    Byte(v);
  }
  void Header(int elemClass, int id, int length) {
    std::uint8_t b[4];
    // The short form has five bits for the length, and 31 in them marks the long form, so 30 is
    // the longest short length.
    int n = length >= 31 ? cdPutLongHeader(b, elemClass, id, length)
                         : cdPutHeader(b, elemClass, id, length);
    for (int i = 0; i < n; ++i) Byte(b[i]);
  }
  void LongHeader(int elemClass, int id, int length) {
    std::uint8_t b[4];
    int n = cdPutLongHeader(b, elemClass, id, length);
    for (int i = 0; i < n; ++i) Byte(b[i]);
  }
  void ShortString(const char* s) {
    int n = static_cast<int>(std::strlen(s));
    Byte(n);
    fData.insert(fData.end(), s, s + n);
  }
  // Zero bytes up to the next multiple of m of the count so far.
  void PadTo(int m) {
    while (fData.size() % static_cast<std::size_t>(m) != 0) Byte(0);
  }
  void PadEven() { PadTo(2); }
  int Size() const { return static_cast<int>(fData.size()); }
  int AppendTo(cdImagePtr im) const { return cdAppendBytes(im, fData.data(), Size()); }

  std::vector<std::uint8_t>& fData;

 private:
  static std::vector<std::uint8_t>& Scratch() {
    thread_local std::vector<std::uint8_t> scratch;
    return scratch;
  }
};

// Sets the caches and writes nothing. A cache of -1 matches no real setting, so the first value
// given for such an attribute is written.
void ResetAttributes(cdImagePtr im) {
  im->lineType = 1;
  im->lineWidth = 0;
  im->lineColor = 1;
  im->fillStyle = -1;
  im->fillColor = 1;
  im->fillHatch = 1;
  im->edgeType = 1;
  im->edgeWidth = -1;
  im->edgeColor = -1;
  im->edgeVisibility = -1;
  im->textColor = 1;
  im->textHeight = -1;
  im->textFont = 1;
  im->textPath = 0;
}

// The common path of the attribute setters: -1 and the cached value succeed
// without writing; a refused value fails without writing.
enum class TForm { kWord, kWidth, kColor };

int SetAttribute(cdImagePtr im, int cdImageRecord::*field, int v, bool accepted, int id,
                 TForm form) {
  if (!im) return 0;
  int& cache = im->*field;
  // Comes before the check of accepted, so a cached value succeeds even if it would be refused
  // now: line colour 1 does so before any colour is allocated.
  if (v == -1 || v == cache) return 1;
  if (!accepted) return 0;
  TBytes e;
  switch (form) {
    case TForm::kWord:
      e.Header(5, id, 2);
      e.Word(v);
      break;
    case TForm::kWidth:
      e.Header(5, id, 4);
      // The width is a fixed-point real: v is the whole part and the zero word the fraction.
      e.Word(v);
      e.Word(0);
      break;
    case TForm::kColor:
      e.Header(5, id, 1);
      e.Byte(v);
      // Pads to an even count; the length in the header stays 1.
      e.Byte(0);
      break;
  }
  if (!e.AppendTo(im)) return 0;
  // Updated after the append, so a setting that could not be written is tried again next time.
  cache = v;
  return 1;
}

bool ColorInUse(cdImagePtr im, int v) { return im && v >= 0 && v < im->colorsUsed; }

int Points(cdImagePtr im, int id, const int* points, int n) {
  TBytes e;
  int length = 4 * n;
  // A point is two words, four bytes. Seven points make 28 bytes and fit the short form; eight
  // make 32 and need the long one.
  if (n <= 7)
    e.Header(4, id, length);
  else
    e.LongHeader(4, id, length);
  for (int i = 0; i < 2 * n; ++i) e.Word(points[i]);
  return e.AppendTo(im);
}

int Words(cdImagePtr im, int id, std::initializer_list<int> values) {
  TBytes e;
  e.Header(4, id, static_cast<int>(2 * values.size()));
  for (int v : values) e.Word(v);
  return e.AppendTo(im);
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

}  // namespace

// Packs class, id and length into bits 12-15, 5-11 and 0-4. A line, class 4, id 1 with 8 bytes of
// data, gives 0x4028.
int cdPutHeader(std::uint8_t* buf, int elemClass, int id, int length) {
  int word = ((elemClass & 0xF) << 12) | ((id & 0x7F) << 5) | (length & 0x1F);
  buf[0] = static_cast<std::uint8_t>(word >> 8);
  buf[1] = static_cast<std::uint8_t>(word);
  return 2;
}

// The mask clears the top bit, which would announce a further partition of the data. The remaining
// 15 bits hold lengths up to 32767.
int cdPutLongHeader(std::uint8_t* buf, int elemClass, int id, int length) {
  cdPutHeader(buf, elemClass, id, 31);
  buf[2] = static_cast<std::uint8_t>((length >> 8) & 0x7F);
  buf[3] = static_cast<std::uint8_t>(length);
  return 4;
}

// The buffer doubles rather than growing by a fixed step, so writing n
// elements costs O(n); the slack of two bytes keeps the old rule that a
// buffer is never filled to its last byte.
int cdAppendBytes(cdImagePtr im, const std::uint8_t* bytes, int count) {
  if (!im || count < 0) return 0;
  if (im->bytesFree < count + 2) {
    // With 4090 of 4096 bytes used, appending 10 needs 12 with the slack; 6 are free, so the size
    // doubles to 8192 and 4102 are free before the copy.
    long long used = im->bufferSize - im->bytesFree;
    long long size = im->bufferSize > 0 ? im->bufferSize : 4096;
    while (size - used < count + 2) size *= 2;
    if (size > 0x7FFFFFFF) return 0;
    auto* grown = static_cast<std::uint8_t*>(std::realloc(im->elements, static_cast<std::size_t>(size)));
    // realloc leaves the old block valid on failure, and no field has changed yet, so the image
    // keeps what it had.
    if (!grown) return 0;
    im->elements = grown;
    im->bytesFree = static_cast<int>(size - used);
    im->bufferSize = static_cast<int>(size);
    // The block may have moved, so the write position is worked out again from the new start.
    im->writePos = im->elements + used;
  }
  if (count > 0) std::memcpy(im->writePos, bytes, static_cast<std::size_t>(count));
  im->writePos += count;
  im->bytesFree -= count;
  return 1;
}

cdImagePtr cdImageCreate(int width, int height) {
  auto* im = static_cast<cdImageRecord*>(std::calloc(1, sizeof(cdImageRecord)));
  if (!im) return nullptr;
  im->elements = static_cast<std::uint8_t*>(std::calloc(1, 4096));
  if (!im->elements) {
    std::free(im);
    return nullptr;
  }
  im->width = width;
  im->height = height;
  im->bufferSize = 4096;
  im->bytesFree = 4096;
  im->writePos = im->elements;
  // cdCgmPic raises the number before using it, so the first picture is named "picture 11".
  im->pictureNumber = 10;
  for (int i = 0; i < 256; ++i) im->slotFree[i] = 1;
  ResetAttributes(im);
  cdCgmHeader(im);
  return im;
}

int cdCgmHeader(cdImagePtr im) {
  if (!im) return 0;
  TBytes e;
  int n = static_cast<int>(std::strlen(kMetafileName));
  // The data length counts the string's count byte: 7 characters give 8, and with the two header
  // bytes 10. Padding to 12 then adds a zero word, which reads as a no-op element.
  e.Header(0, 1, n + 1);
  e.ShortString(kMetafileName);
  e.PadTo(4);
  e.Header(1, 1, 2);  // METAFILE VERSION
  e.Word(1);
  std::string description =
      std::string("'ProfileId: Model-Profile''ProfileEd:1''ColourClass:colour'") + kSourceItem +
      "'Date: " + Today() + "'";
  int m = static_cast<int>(description.size());
  e.LongHeader(1, 2, m + 1);
  e.ShortString(description.c_str());
  e.PadTo(4);
  e.Header(1, 7, 2);  // COLOUR PRECISION
  e.Word(8);
  e.Header(1, 8, 2);  // COLOUR INDEX PRECISION
  e.Word(8);
  // 127, not 255: common readers (LibreOffice among them) take this one-byte
  // index as signed and refuse the whole file for any value above 127.
  e.Header(1, 9, 1);  // MAXIMUM COLOUR INDEX
  e.Byte(127);
  e.Byte(0);
  e.Header(1, 11, 6);  // METAFILE ELEMENT LIST
  e.Word(1);
  e.Word(-1);
  e.Word(1);
  // The length goes in front of the list, so it is summed first: 104 characters and 8 count bytes
  // make 112.
  int fontBytes = 0;
  for (const char* f : kFonts) fontBytes += 1 + static_cast<int>(std::strlen(f));
  e.LongHeader(1, 13, fontBytes);
  for (const char* f : kFonts) e.ShortString(f);
  e.PadTo(4);
  // Must come before cdCgmPic, whose own TBytes clears the storage that e refers to.
  if (!e.AppendTo(im)) return 0;
  return cdCgmPic(im, 0);
}

int cdCgmPic(cdImagePtr im, int mode) {
  if (!im) return 0;
  ++im->pictureNumber;
  if (mode != 0) return 0;
  // A CGM picture begins with default attributes, so the caches go back too; otherwise a value set
  // in the previous picture would be taken as still in force and not written.
  ResetAttributes(im);
  cdImageColorClear(im);
  TBytes e;
  std::string name = "picture " + std::to_string(im->pictureNumber);
  e.Header(0, 3, static_cast<int>(name.size()) + 1);
  e.ShortString(name.c_str());
  e.PadEven();
  e.PadTo(4);
  e.Header(2, 2, 2);  // COLOUR SELECTION MODE: indexed
  e.Word(0);
  e.Header(2, 6, 8);  // VDC EXTENT
  e.Word(0);
  e.Word(0);
  e.Word(im->width);
  e.Word(im->height);
  e.Header(0, 4, 0);  // BEGIN PICTURE BODY
  return e.AppendTo(im);
}

int cdCgmNewPic(cdImagePtr im, int mode) {
  if (!im) return 0;
  // END PICTURE has class 0, id 5 and no data: 5 << 5 is 0xA0.
  const std::uint8_t endPicture[2] = {0x00, 0xA0};
  if (!cdAppendBytes(im, endPicture, 2)) return 0;
  return cdCgmPic(im, mode);
}

int cdImageClose(cdImagePtr im) {
  if (!im) return 0;
  // A second call writes nothing, so cdImageCgm can write the same image more than once.
  if (im->closed) return 1;
  const std::uint8_t end[4] = {0x00, 0xA0, 0x00, 0x40};  // END PICTURE, END METAFILE
  if (!cdAppendBytes(im, end, 4)) return 0;
  im->closed = 1;
  return 1;
}

int cdImageCgm(cdImagePtr im, std::FILE* out) {
  if (!im || !out || !cdImageClose(im)) return 0;
  std::size_t n = static_cast<std::size_t>(cdImageLength(im));
  if (std::fwrite(im->elements, 1, n, out) != n) return 0;
  // Flushing here brings out errors that buffering would hide from fwrite; the stream stays open
  // for the caller.
  return std::fflush(out) == 0 ? 1 : 0;
}

int cdImageDestroy(cdImagePtr im) {
  if (!im) return 1;
  std::free(im->elements);
  std::free(im);
  return 1;
}

// --- attributes

int cdSetLineType(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::lineType, v, v >= 1 && v <= 5, 2, TForm::kWord);
}
int cdSetLineWidth(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::lineWidth, v, true, 3, TForm::kWidth);
}
int cdSetLineColor(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::lineColor, v, ColorInUse(im, v), 4, TForm::kColor);
}
int cdSetFillStyle(cdImagePtr im, int v) {
  // Style 2 is refused, although it lies inside the range.
  return SetAttribute(im, &cdImageRecord::fillStyle, v, v == 0 || v == 1 || v == 3 || v == 4, 22, TForm::kWord);
}
int cdSetFillColor(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::fillColor, v, ColorInUse(im, v), 23, TForm::kColor);
}
int cdSetFillHatch(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::fillHatch, v, v >= 1 && v <= 6, 24, TForm::kWord);
}
int cdSetEdgeType(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::edgeType, v, v >= 1 && v <= 5, 27, TForm::kWord);
}
int cdSetEdgeWidth(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::edgeWidth, v, true, 28, TForm::kWidth);
}
int cdSetEdgeColor(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::edgeColor, v, ColorInUse(im, v), 29, TForm::kColor);
}
int cdSetEdgeVis(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::edgeVisibility, v, true, 30, TForm::kWord);
}
int cdSetTextFont(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::textFont, v, v >= 1 && v <= 8, 10, TForm::kWord);
}
int cdSetTextColor(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::textColor, v, ColorInUse(im, v), 14, TForm::kColor);
}
int cdSetTextHeight(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::textHeight, v, true, 15, TForm::kWord);
}
int cdSetTextPath(cdImagePtr im, int v) {
  return SetAttribute(im, &cdImageRecord::textPath, v, true, 17, TForm::kWord);
}

// Alignment is not cached, so each call writes an element: two words of 2 bytes and two reals of 4
// make the 12.
int cdSetTextAlign(cdImagePtr im, int horizontal, int vertical) {
  if (!im) return 0;
  TBytes e;
  e.Header(5, 18, 12);
  e.Word(horizontal);
  e.Word(vertical);
  // The continuous alignments (fixed-point reals), unused.
  e.Word(0);
  e.Word(0);
  e.Word(0);
  e.Word(0);
  return e.AppendTo(im);
}

int cdSetTextOrient(cdImagePtr im, int xUp, int yUp, int xBase, int yBase) {
  if (!im) return 0;
  TBytes e;
  e.Header(5, 16, 8);
  e.Word(xUp);
  e.Word(yUp);
  e.Word(xBase);
  e.Word(yBase);
  return e.AppendTo(im);
}

int cdSetLineAttrib(cdImagePtr im, int type, int width, int color) {
  // A value of -1 leaves that attribute as it is. The chain stops at the first refusal, and
  // settings made before it remain.
  return cdSetLineType(im, type) && cdSetLineWidth(im, width) && cdSetLineColor(im, color);
}
int cdSetShapeFillAttrib(cdImagePtr im, int style, int color, int hatch) {
  return cdSetFillStyle(im, style) && cdSetFillColor(im, color) && cdSetFillHatch(im, hatch);
}
int cdSetShapeEdgeAttrib(cdImagePtr im, int type, int width, int color, int visible) {
  return cdSetEdgeType(im, type) && cdSetEdgeWidth(im, width) && cdSetEdgeColor(im, color) &&
         cdSetEdgeVis(im, visible);
}
int cdSetTextAttrib(cdImagePtr im, int font, int color, int height) {
  return cdSetTextFont(im, font) && cdSetTextColor(im, color) && cdSetTextHeight(im, height);
}

// --- colours

int cdImageColorAllocate(cdImagePtr im, int r, int g, int b) {
  if (!im) return -1;
  int slot = -1;
  // Slots freed by cdImageColorClear are used again from the lowest up. After a new picture
  // colorsUsed keeps its value, so the first colour allocated gets slot 0 again; a new slot is
  // opened when none below colorsUsed is free.
  for (int i = 0; i < im->colorsUsed; ++i) {
    if (im->slotFree[i]) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    if (im->colorsUsed >= 256) return -1;
    slot = im->colorsUsed++;
  }
  im->red[slot] = r;
  im->green[slot] = g;
  im->blue[slot] = b;
  im->slotFree[slot] = 0;
  TBytes e;
  e.Header(5, 34, 4);
  e.Byte(slot);
  e.Byte(r);
  e.Byte(g);
  e.Byte(b);
  return e.AppendTo(im) ? slot : -1;
}

int cdImageColor16(cdImagePtr im) {
  // The order decides the indices: with no colour allocated yet, white gets 0 and black 1, the
  // index ResetAttributes takes as current.
  static const int kColors[16][3] = {
      {255, 255, 255}, {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},
      {128, 0, 128},   {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},   {255, 0, 255}, {0, 255, 255}};
  for (const auto& c : kColors)
    if (cdImageColorAllocate(im, c[0], c[1], c[2]) < 0) return 0;
  return 1;
}

int cdImageColorClosest(cdImagePtr im, int r, int g, int b) {
  if (!im) return -1;
  int best = -1;
  long bestDistance = 0;
  for (int i = 0; i < im->colorsUsed; ++i) {
    if (im->slotFree[i]) continue;
    long dr = im->red[i] - r, dg = im->green[i] - g, db = im->blue[i] - b;
    // Squared distance is enough for comparing. From (250, 10, 0), red (255, 0, 0) is 25 + 100 =
    // 125 away. The strict test below lets the lowest slot win a tie.
    long d = dr * dr + dg * dg + db * db;
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

int cdImageColorExact(cdImagePtr im, int r, int g, int b) {
  if (!im) return -1;
  for (int i = 0; i < im->colorsUsed; ++i)
    if (!im->slotFree[i] && im->red[i] == r && im->green[i] == g && im->blue[i] == b) return i;
  return -1;
}

int cdImageColorClear(cdImagePtr im) {
  if (!im) return 0;
  for (int i = 0; i < 256; ++i) im->slotFree[i] = 1;
  return 1;
}

int cdImageColorDeallocate(cdImagePtr, int) { return 0; }

// --- primitives

int cdImageBoundsSafe(cdImagePtr im, int x, int y) {
  // The right and lower limits are excluded: with width 100, x may be 0 to 99. A null image gives
  // 0, so callers need no test of their own.
  return im && x >= 0 && x < im->width && y >= 0 && y < im->height;
}

int cdLine(cdImagePtr im, int x1, int y1, int x2, int y2) {
  if (!cdImageBoundsSafe(im, x1, y1) || !cdImageBoundsSafe(im, x2, y2)) return 0;
  return Words(im, 1, {x1, y1, x2, y2});
}

int cdRectangle(cdImagePtr im, int x1, int y1, int x2, int y2) {
  if (!cdImageBoundsSafe(im, x1, y1) || !cdImageBoundsSafe(im, x2, y2)) return 0;
  return Words(im, 11, {x1, y1, x2, y2});
}

int cdCircle(cdImagePtr im, int cx, int cy, int r) {
  // The centre is checked but not the radius, so a circle may reach beyond the picture.
  if (!cdImageBoundsSafe(im, cx, cy)) return 0;
  return Words(im, 12, {cx, cy, r});
}

int cdArc3Pt(cdImagePtr im, int sx, int sy, int ix, int iy, int ex, int ey) {
  if (!cdImageBoundsSafe(im, sx, sy) || !cdImageBoundsSafe(im, ix, iy) ||
      !cdImageBoundsSafe(im, ex, ey))
    return 0;
  return Words(im, 13, {sx, sy, ix, iy, ex, ey});
}

int cdArc3PtClose(cdImagePtr im, int sx, int sy, int ix, int iy, int ex, int ey, int close) {
  if (!cdImageBoundsSafe(im, sx, sy) || !cdImageBoundsSafe(im, ix, iy) ||
      !cdImageBoundsSafe(im, ex, ey) || (close != 0 && close != 1))
    return 0;
  return Words(im, 14, {sx, sy, ix, iy, ex, ey, close});
}

int cdEllipse(cdImagePtr im, int cx, int cy, int d1x, int d1y, int d2x, int d2y) {
  if (!cdImageBoundsSafe(im, cx, cy) || !cdImageBoundsSafe(im, d1x, d1y) ||
      !cdImageBoundsSafe(im, d2x, d2y))
    return 0;
  return Words(im, 17, {cx, cy, d1x, d1y, d2x, d2y});
}

int cdPolygon(cdImagePtr im, const int* points, int n) {
  // The points are not checked against the picture's bounds; the array must hold 2 * n values, x
  // before y.
  if (!im || !points || n < 3 || n > cdMaxPoints) return 0;
  return Points(im, 7, points, n);
}

int cdPolyLine(cdImagePtr im, const int* points, int n) {
  if (!im || !points || n < 2 || n > cdMaxPoints) return 0;
  return Points(im, 1, points, n);
}

int cdTextN(cdImagePtr im, int x, int y, const char* text, int len) {
  if (!text || !cdImageBoundsSafe(im, x, y)) return 0;
  std::size_t all = std::strlen(text);
  // A negative len, or one past the end, takes the whole text.
  std::size_t n = (len < 0 || static_cast<std::size_t>(len) > all) ? all : static_cast<std::size_t>(len);
  if (n > static_cast<std::size_t>(cdMaxTextLength)) return 0;
  int L = static_cast<int>(n);
  // Texts under 255 characters carry the one-byte count of the standard's
  // short string form: common readers (LibreOffice among them) know no other
  // form for them.  Longer texts use the long form.
  bool shortForm = L < 255;
  TBytes e;
  // Position and final flag take 6 bytes, the count 1 or 3. For a text of 2 characters the length
  // is 9; with the 4 header bytes that makes 13, padded to 16.
  e.LongHeader(4, 4, (shortForm ? 7 : 9) + L);
  e.Word(x);
  e.Word(y);
  e.Word(1);  // final text
  if (shortForm) {
    e.Byte(L);
  } else {
    e.Byte(255);
    e.Word(L);
  }
  e.fData.insert(e.fData.end(), text, text + n);
  e.PadTo(4);
  return e.AppendTo(im);
}

int cdText(cdImagePtr im, int x, int y, const char* text) { return cdTextN(im, x, y, text, -1); }

// --- convenience

int cdImageLine(cdImagePtr im, int x1, int y1, int x2, int y2, int color) {
  if (!im) return 0;
  int type = im->lineType;
  // Draws solid whatever the current line type, keeps the width through -1, and puts the type back
  // after the line. The colour stays set.
  if (!cdSetLineAttrib(im, 1, -1, color)) return 0;
  if (!cdLine(im, x1, y1, x2, y2)) return 0;
  cdSetLineType(im, type);
  return 1;
}

int cdImageDashedLine(cdImagePtr im, int x1, int y1, int x2, int y2, int color) {
  // Both -1 keep the current type and width, so the dashes come from an earlier cdSetLineType.
  if (!cdSetLineAttrib(im, -1, -1, color)) return 0;
  return cdLine(im, x1, y1, x2, y2);
}

int cdImageRectangle(cdImagePtr im, int x1, int y1, int x2, int y2, int color) {
  // Four separate lines give an outline that the fill attributes do not touch, unlike the element
  // written by cdRectangle.
  return cdImageLine(im, x1, y1, x2, y1, color) && cdImageLine(im, x1, y2, x2, y2, color) &&
         cdImageLine(im, x1, y1, x1, y2, color) && cdImageLine(im, x2, y1, x2, y2, color);
}
