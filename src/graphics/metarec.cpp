/*
 * Turns drawing calls into the bytes of a Windows metafile, an enhanced metafile or both, and
 * plays enhanced metafiles back onto a device context. A TMetaFileDC owns one recorder for each
 * form it was asked for; a drawing call grows the picture's box in device pixels and appends its
 * record to the recorders present. Selections pass through the recorders' own object tables, which
 * decide when an object is created, selected and deleted. Close() must come last: it completes
 * both buffers, patches totals into headers reserved at the start, and hands the result over once.
 * The functions at the end wrap this in handles whose metafiles belong to the caller.
 */
#include "graphics/metarec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "graphics/outfile.h"

namespace {

// Little-endian output.
struct TOut {
  // The buffer is held by reference and written only at its end, so a fresh TOut can be made for
  // each record, and one record must be complete before the next begins.
  std::vector<std::uint8_t>& b;
  void U8(unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); }
  void U16(unsigned v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // Out-of-range values are clamped rather than wrapped, because a wrapped coordinate would land
  // on the far side of the picture: 40000 is stored as 32767, while -1 is stored as FF FF.
  void S16(int v) { U16(static_cast<unsigned>(std::clamp(v, -32768, 32767)) & 0xFFFF); }
  void S32(int v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    U32(u);
  }
};

// Overwrites four bytes that must exist already; the buffer is not grown. The two Finish methods
// use this for header totals that are known only once the last record is in.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Compares handles, not contents, so an object merely equal to a stock one gives -1. Index 9 is
// skipped because the stock numbering has no object there.
int StockIndex(HGDIOBJ obj) {
  for (int i = 0; i <= DEFAULT_GUI_FONT; ++i)
    if (i != 9 && GetStockObject(i) == obj) return i;
  return -1;
}

// The values double as indexes into the three-element arrays of both recorders, so they must stay
// 0, 1 and 2.
enum TKind { kPen = 0, kBrush = 1, kFont = 2 };

// The description of one object, for telling whether a selection changes it.
struct TDesc {
  // -1 means the object has to be created in the metafile; zero or more is a stock object's index,
  // which an enhanced metafile can name directly.
  int stock = -1;
  LOGPEN pen{};
  LOGBRUSH brush{};
  LOGFONT font{};
  // Compares all parts whatever the kind. That works because the parts a kind does not use keep
  // their defaults on both sides.
  bool operator==(const TDesc& o) const {
    return stock == o.stock && std::memcmp(&pen, &o.pen, sizeof pen) == 0 &&
           brush.lbStyle == o.brush.lbStyle && brush.lbColor == o.brush.lbColor &&
           brush.lbHatch == o.brush.lbHatch && font == o.font;
  }
};

// 8-bit text to UTF-16: UTF-8 where it is valid, else Latin-1.
std::u16string Utf16(std::string_view s) {
  // Decodes into u and gives up on the whole string at the first bad sequence, so a text is never
  // half UTF-8 and half Latin-1. The bytes C3 A9 give 03 from the lead, then 03 << 6 | 29 =
  // U+00E9; a lone E9 fails as UTF-8 and reaches the same U+00E9 through the Latin-1 loop.
  std::u16string out;
  bool utf8 = true;
  std::u16string u;
  for (std::size_t i = 0; i < s.size() && utf8;) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp;
    int n;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
    else { utf8 = false; break; }
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the
    // string cannot read past it.
    if (i + n > s.size()) { utf8 = false; break; }
    for (int k = 1; k < n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) { utf8 = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!utf8) break;
    // Code points above the 16-bit range become a surrogate pair: 1F600 less 10000 is F600, whose
    // top bits 3D give D83D and whose low ten bits 200 give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      u.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      u.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      u.push_back(static_cast<char16_t>(cp));
    }
    i += n;
  }
  if (utf8) return u;
  for (char c : s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Windows-metafile records: sizes in 16-bit words, coordinates 16-bit.

class TWmfRecords {
 public:
  TWmfRecords() {
    fBuf.resize(18);  // the header, filled in by Finish
  }

  // The stated size counts the three words in front of the parameters, two for the size and one
  // for the function. Callers list the parameters in the file's order, which puts y before x:
  // MoveTo(10, 20) is written as size 5, function 0214, then 20, 10.
  void Record(unsigned function, std::initializer_list<int> words) {
    TOut o{fBuf};
    o.U32(static_cast<std::uint32_t>(3 + words.size()));
    o.U16(function);
    for (int w : words) o.S16(w);
    Count(3 + words.size());
  }
  void SetBkColor(COLORREF c) { Color(0x0201, c); }
  void SetTextColor(COLORREF c) { Color(0x0209, c); }
  void SetBkMode(int m) { Record(0x0102, {m}); }
  void SetPolyFillMode(int m) { Record(0x0106, {m}); }
  void SetTextAlign(unsigned a) { Record(0x012E, {static_cast<int>(a)}); }
  void SetMapMode(int m) { Record(0x0103, {m}); }
  void SetWindowOrg(int x, int y) { Record(0x020B, {y, x}); }
  void SetWindowExt(int cx, int cy) { Record(0x020C, {cy, cx}); }
  void SetViewportOrg(int x, int y) { Record(0x020D, {y, x}); }
  void SetViewportExt(int cx, int cy) { Record(0x020E, {cy, cx}); }
  void MoveTo(int x, int y) { Record(0x0214, {y, x}); }
  void LineTo(int x, int y) { Record(0x0213, {y, x}); }
  void Rectangle(const RECT& r) { Record(0x041B, {r.bottom, r.right, r.top, r.left}); }
  void Ellipse(const RECT& r) { Record(0x0418, {r.bottom, r.right, r.top, r.left}); }
  // Points are stored x first here, unlike the single-point records above. A triangle takes 4 + 2
  // * 3 = 10 words.
  void Poly(unsigned function, const POINT* p, int n) {
    TOut o{fBuf};
    o.U32(static_cast<std::uint32_t>(4 + 2 * n));
    o.U16(function);
    o.S16(n);
    for (int i = 0; i < n; ++i) {
      o.S16(p[i].x);
      o.S16(p[i].y);
    }
    Count(4 + 2 * static_cast<std::size_t>(n));
  }
  // Chooses between two record layouts: the plain one has the position after the string, the
  // extended one has it in front together with the options and the rectangle. A rectangle without
  // options also takes the plain form. The count is a signed 16-bit word, hence the cut at 32767
  // bytes, and odd strings get a zero byte to fill the last word: "abc" pads to 4 bytes, making 3
  // + 1 + 2 + 2 = 8 words.
  void Text(int x, int y, std::string_view s, unsigned options, const RECT* rect) {
    TOut o{fBuf};
    std::size_t n = std::min<std::size_t>(s.size(), 32767);
    std::size_t padded = (n + 1) / 2 * 2;
    if (options == 0 || !rect) {
      o.U32(static_cast<std::uint32_t>(3 + 1 + padded / 2 + 2));
      o.U16(0x0521);  // META_TEXTOUT
      o.S16(static_cast<int>(n));
      fBuf.insert(fBuf.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
      if (padded > n) o.U8(0);
      o.S16(y);
      o.S16(x);
      Count(3 + 1 + padded / 2 + 2);
    } else {
      std::size_t words = 3 + 4 + 4 + padded / 2;
      o.U32(static_cast<std::uint32_t>(words));
      o.U16(0x0A32);  // META_EXTTEXTOUT
      o.S16(y);
      o.S16(x);
      o.S16(static_cast<int>(n));
      o.U16(options & 0xFFFF);
      o.S16(rect->left);
      o.S16(rect->top);
      o.S16(rect->right);
      o.S16(rect->bottom);
      fBuf.insert(fBuf.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
      if (padded > n) o.U8(0);
      Count(words);
    }
  }

  // Selects an object of the description: a new object in the lowest free
  // slot, selected, and the kind's previous object deleted.
  void Select(TKind kind, const TDesc& d) {
    // Selecting what is selected already writes nothing, so repeated selections do not swell the
    // file.
    if (fHave[kind] && fCurrent[kind] == d) return;
    // The creation record carries no slot number: a reader puts the object in its lowest free
    // slot, and fUsed must mirror that or later selections name the wrong object. The new slot is
    // taken while the old one is still in use, so three different pens in a row, with nothing else
    // selected, use slots 0, 1 and 0.
    int slot = FreeSlot();
    TOut o{fBuf};
    switch (kind) {
      case kPen:
        o.U32(8);
        o.U16(0x02FA);
        o.U16(d.pen.lopnStyle);
        o.S16(d.pen.lopnWidth.x);
        o.S16(0);
        o.U32(d.pen.lopnColor);
        Count(8);
        break;
      case kBrush:
        o.U32(7);
        o.U16(0x02FC);
        o.U16(d.brush.lbStyle);
        o.U32(d.brush.lbColor);
        o.U16(static_cast<unsigned>(d.brush.lbHatch));
        Count(7);
        break;
      case kFont: {
        // The name's length includes its terminator and is then rounded up to whole words. "Arial"
        // takes 5 + 1 = 6 bytes, so the record is 3 + 9 + 3 = 15 words, where the 9 are five
        // numbers and eight single bytes.
        std::size_t face = strnlen(d.font.lfFaceName, LF_FACESIZE - 1) + 1;
        std::size_t faceBytes = (face + 1) / 2 * 2;
        std::size_t words = 3 + 9 + faceBytes / 2;
        o.U32(static_cast<std::uint32_t>(words));
        o.U16(0x02FB);
        o.S16(d.font.lfHeight);
        o.S16(d.font.lfWidth);
        o.S16(d.font.lfEscapement);
        o.S16(d.font.lfOrientation);
        o.S16(d.font.lfWeight);
        for (std::uint8_t v : {d.font.lfItalic, d.font.lfUnderline, d.font.lfStrikeOut, d.font.lfCharSet,
                               d.font.lfOutPrecision, d.font.lfClipPrecision, d.font.lfQuality,
                               d.font.lfPitchAndFamily})
          o.U8(v);
        // Zeros from index face - 1 on supply both the terminator and the padding byte, if there
        // is one.
        for (std::size_t i = 0; i < faceBytes; ++i) o.U8(i < face - 1 ? static_cast<unsigned char>(d.font.lfFaceName[i]) : 0);
        Count(words);
        break;
      }
    }
    // The new object is selected before the old one is deleted, since an object must not be
    // deleted while a device context still has it selected.
    Record(0x012D, {slot});  // META_SELECTOBJECT
    if (fHave[kind]) {
      Record(0x01F0, {fSlot[kind]});  // META_DELETEOBJECT
      fUsed[static_cast<std::size_t>(fSlot[kind])] = false;
    }
    fHave[kind] = true;
    fSlot[kind] = slot;
    fCurrent[kind] = d;
  }
  const TDesc* Current(TKind kind) const { return fHave[kind] ? &fCurrent[kind] : nullptr; }

  // The end record goes in first so that the size and the largest record take it into account. An
  // empty recording is 18 + 6 = 24 bytes, stated as 12 words with a largest record of 3. The
  // buffer is moved out, so the recorder is spent afterwards.
  std::vector<std::uint8_t> Finish() {
    Record(0x0000, {});  // META_EOF
    TOut o{fBuf};
    (void)o;
    std::size_t words = fBuf.size() / 2;
    Put16(fBuf, 0, 1);       // in memory
    Put16(fBuf, 2, 9);       // header words
    Put16(fBuf, 4, 0x0300);  // version
    Put32(fBuf, 6, static_cast<std::uint32_t>(words));
    // The table does not shrink when slots are freed, so its length is the highest number of
    // objects alive at once, which a reader needs to size its own table.
    Put16(fBuf, 10, static_cast<unsigned>(fUsed.size()));
    Put32(fBuf, 12, static_cast<std::uint32_t>(fMaxRecord));
    Put16(fBuf, 16, 0);
    return std::move(fBuf);
  }
  std::size_t Records() const { return fRecords; }

 private:
  void Color(unsigned function, COLORREF c) {
    TOut o{fBuf};
    o.U32(5);
    o.U16(function);
    o.U32(c);
    Count(5);
  }
  // Each record must pass through here exactly once with its size in words; a missed call would
  // leave the header's largest record too small for a reader that allocates by it.
  void Count(std::size_t words) {
    ++fRecords;
    fMaxRecord = std::max(fMaxRecord, words);
  }
  // Takes the lowest free slot, as a reader does when it meets a creation record, and lengthens
  // the table only when no slot is free.
  int FreeSlot() {
    for (std::size_t i = 0; i < fUsed.size(); ++i)
      if (!fUsed[i]) {
        fUsed[i] = true;
        return static_cast<int>(i);
      }
    fUsed.push_back(true);
    return static_cast<int>(fUsed.size() - 1);
  }

  std::vector<std::uint8_t> fBuf;
  std::vector<bool> fUsed;
  bool fHave[3] = {false, false, false};
  int fSlot[3] = {0, 0, 0};
  TDesc fCurrent[3];
  std::size_t fMaxRecord = 0;
  std::size_t fRecords = 0;
};

// ---------------------------------------------------------------------------
// Enhanced-metafile records: sizes in bytes, coordinates 32-bit.

class TEmfRecords {
 public:
  TEmfRecords() { fBuf.resize(100); }  // the header, filled in by Finish

  // The size is in bytes and includes the eight bytes of type and size, so LineTo is 8 + 2 * 4 =
  // 16. Unlike in the 16-bit form, x comes before y and left before right.
  void Record(std::uint32_t type, std::initializer_list<std::int32_t> values) {
    TOut o{fBuf};
    o.U32(type);
    o.U32(static_cast<std::uint32_t>(8 + 4 * values.size()));
    for (std::int32_t v : values) o.S32(v);
    ++fRecords;
  }
  void SetBkColor(COLORREF c) { Record(25, {static_cast<std::int32_t>(c)}); }
  void SetTextColor(COLORREF c) { Record(24, {static_cast<std::int32_t>(c)}); }
  void SetBkMode(int m) { Record(18, {m}); }
  void SetPolyFillMode(int m) { Record(19, {m}); }
  void SetTextAlign(unsigned a) { Record(22, {static_cast<std::int32_t>(a)}); }
  void SetMapMode(int m) { Record(17, {m}); }
  void SetWindowExt(int cx, int cy) { Record(9, {cx, cy}); }
  void SetWindowOrg(int x, int y) { Record(10, {x, y}); }
  void SetViewportExt(int cx, int cy) { Record(11, {cx, cy}); }
  void SetViewportOrg(int x, int y) { Record(12, {x, y}); }
  void MoveTo(int x, int y) { Record(27, {x, y}); }
  void LineTo(int x, int y) { Record(54, {x, y}); }
  void Rectangle(const RECT& r) { Record(43, {r.left, r.top, r.right, r.bottom}); }
  void Ellipse(const RECT& r) { Record(42, {r.left, r.top, r.right, r.bottom}); }
  // The high bit marks a stock object, so the default palette, stock index 15, is written as
  // 8000000F.
  void SelectPalette(int stock) { Record(48, {static_cast<std::int32_t>(0x80000000u | static_cast<unsigned>(stock))}); }
  // The fixed part is 28 bytes: 8 of head, 16 of bounds and 4 of count. A triangle therefore takes
  // 28 + 24 = 52 bytes.
  void Poly(std::uint32_t type, const POINT* p, int n, const RECT& bounds) {
    TOut o{fBuf};
    o.U32(type);
    o.U32(static_cast<std::uint32_t>(28 + 8 * n));
    o.S32(bounds.left);
    o.S32(bounds.top);
    o.S32(bounds.right);
    o.S32(bounds.bottom);
    o.U32(static_cast<std::uint32_t>(n));
    for (int i = 0; i < n; ++i) {
      o.S32(p[i].x);
      o.S32(p[i].y);
    }
    ++fRecords;
  }
  // Both offsets count from the start of the record. The string begins after 76 fixed bytes and is
  // padded to a multiple of four so that the advances behind it are aligned: three characters take
  // 6 bytes padded to 8, the advances begin at 84, and the record is 84 + 12 = 96 bytes long.
  void Text(int x, int y, const std::u16string& s, const std::vector<int>& dx, unsigned options,
            const RECT* rect, const RECT& bounds) {
    TOut o{fBuf};
    std::size_t n = s.size();
    std::size_t stringBytes = (2 * n + 3) / 4 * 4;
    std::uint32_t offString = 76;
    std::uint32_t offDx = static_cast<std::uint32_t>(offString + stringBytes);
    o.U32(84);  // EMR_EXTTEXTOUTW
    o.U32(static_cast<std::uint32_t>(offDx + 4 * n));
    o.S32(bounds.left);
    o.S32(bounds.top);
    o.S32(bounds.right);
    o.S32(bounds.bottom);
    o.U32(1);  // GM_COMPATIBLE
    o.F32(0.0f);
    o.F32(0.0f);
    o.S32(x);
    o.S32(y);
    o.U32(static_cast<std::uint32_t>(n));
    o.U32(offString);
    o.U32(options);
    // The rectangle field is present in the record even when no rectangle was given; a box with
    // right and bottom below left and top marks it as empty.
    RECT r = rect ? *rect : RECT{0, 0, -1, -1};
    o.S32(r.left);
    o.S32(r.top);
    o.S32(r.right);
    o.S32(r.bottom);
    o.U32(n ? offDx : 0);
    for (char16_t c : s) o.U16(c);
    for (std::size_t i = 2 * n; i < stringBytes; ++i) o.U8(0);
    // The record must hold one advance for each UTF-16 unit, so a short list is filled up with
    // zeros.
    for (std::size_t i = 0; i < n; ++i) o.S32(i < dx.size() ? dx[i] : 0);
    ++fRecords;
  }

  void Select(TKind kind, const TDesc& d) {
    if (fHave[kind] && fCurrent[kind] == d) return;
    std::uint32_t handle;
    // Stock objects need no creation record, since the selection can name them by index with the
    // high bit set. Others get a table handle, and unlike in the 16-bit form that handle is
    // written into the creation record.
    bool created = d.stock < 0;
    if (!created) {
      handle = 0x80000000u | static_cast<std::uint32_t>(d.stock);
    } else {
      handle = FreeHandle();
      TOut o{fBuf};
      switch (kind) {
        case kPen:
          o.U32(38);
          o.U32(28);
          o.U32(handle);
          o.U32(d.pen.lopnStyle);
          o.S32(d.pen.lopnWidth.x);
          o.S32(0);
          o.U32(d.pen.lopnColor);
          break;
        case kBrush:
          o.U32(39);
          o.U32(24);
          o.U32(handle);
          o.U32(d.brush.lbStyle);
          o.U32(d.brush.lbColor);
          o.U32(static_cast<std::uint32_t>(d.brush.lbHatch));
          break;
        case kFont: {
          o.U32(82);  // EMR_EXTCREATEFONTINDIRECTW with a plain LOGFONTW
          o.U32(8 + 4 + 92);
          o.U32(handle);
          const LOGFONT& f = d.font;
          for (int v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight}) o.S32(v);
          for (std::uint8_t v : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                                 f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
            o.U8(v);
          // The name field is a fixed 32 units. At most 31 are taken from the name, so a
          // terminating zero is left however long the name is.
          std::u16string face = Utf16(std::string_view(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE)));
          for (int i = 0; i < 32; ++i) o.U16(i < static_cast<int>(face.size()) && i < 31 ? face[static_cast<std::size_t>(i)] : 0);
          break;
        }
      }
      // Creation records are written without Record(), so they are counted here; the header's
      // record total depends on it.
      ++fRecords;
    }
    Record(37, {static_cast<std::int32_t>(handle)});  // EMR_SELECTOBJECT
    // Handle 0 means that the previous object was a stock one, which must not be deleted. Going
    // from a created pen with handle 1 to the stock null pen selects 80000008 and then deletes 1.
    if (fHave[kind] && fHandle[kind] != 0) {
      Record(40, {static_cast<std::int32_t>(fHandle[kind])});  // EMR_DELETEOBJECT
      fUsed[fHandle[kind]] = false;
    }
    fHave[kind] = true;
    fHandle[kind] = created ? handle : 0;
    fCurrent[kind] = d;
  }
  const TDesc* Current(TKind kind) const { return fHave[kind] ? &fCurrent[kind] : nullptr; }

  // Appends the end record, inserts the description, and only then fills in the header, because
  // the byte total depends on both. As in the 16-bit form, the buffer is moved out at the end.
  std::vector<std::uint8_t> Finish(const RECT& bounds, const RECT& frame, SIZE device, SIZE mm,
                                   const std::string& description) {
    TOut o{fBuf};
    o.U32(14);  // EMR_EOF
    o.U32(20);
    o.U32(0);
    o.U32(16);
    o.U32(20);
    ++fRecords;
    // The description goes right after the header.
    std::vector<std::uint8_t> desc;
    TOut d{desc};
    std::u16string text = Utf16(description);
    for (char16_t c : text) d.U16(c);
    while (desc.size() % 4) d.U8(0);
    // This shifts all recorded bytes, which does no harm as the offsets inside text records count
    // from their own record. The header size includes the padded description: "abc" is 6 bytes
    // padded to 8, giving 108.
    fBuf.insert(fBuf.begin() + 100, desc.begin(), desc.end());
    std::vector<std::uint8_t>& b = fBuf;
    Put32(b, 0, 1);
    Put32(b, 4, static_cast<std::uint32_t>(100 + desc.size()));
    const std::int32_t rects[8] = {bounds.left, bounds.top, bounds.right, bounds.bottom,
                                   frame.left,  frame.top,  frame.right,  frame.bottom};
    for (int i = 0; i < 8; ++i) Put32(b, 8 + 4 * i, static_cast<std::uint32_t>(rects[i]));
    Put32(b, 40, ENHMETA_SIGNATURE);
    Put32(b, 44, 0x10000);
    Put32(b, 48, static_cast<std::uint32_t>(b.size()));
    // The header counts as a record too, though it never went through the counter.
    Put32(b, 52, static_cast<std::uint32_t>(fRecords + 1));
    Put16(b, 56, static_cast<unsigned>(fUsed.size()));
    Put16(b, 58, 0);
    // Counted in UTF-16 units before padding, so a reader does not take the filling zeros for
    // text.
    Put32(b, 60, static_cast<std::uint32_t>(text.size()));
    Put32(b, 64, text.empty() ? 0 : 100);
    Put32(b, 68, 0);
    Put32(b, 72, static_cast<std::uint32_t>(device.cx));
    Put32(b, 76, static_cast<std::uint32_t>(device.cy));
    Put32(b, 80, static_cast<std::uint32_t>(mm.cx));
    Put32(b, 84, static_cast<std::uint32_t>(mm.cy));
    Put32(b, 88, 0);  // no pixel format
    Put32(b, 92, 0);
    Put32(b, 96, 0);  // not OpenGL
    return std::move(fBuf);
  }
  std::size_t Records() const { return fRecords; }

 private:
  // The search starts at 1: index 0 stands for the metafile itself, and Select relies on 0 to mean
  // that there is nothing to delete.
  std::uint32_t FreeHandle() {
    for (std::size_t i = 1; i < fUsed.size(); ++i)
      if (!fUsed[i]) {
        fUsed[i] = true;
        return static_cast<std::uint32_t>(i);
      }
    fUsed.push_back(true);
    return static_cast<std::uint32_t>(fUsed.size() - 1);
  }

  std::vector<std::uint8_t> fBuf;
  std::vector<bool> fUsed{true};  // index 0 is the metafile itself
  bool fHave[3] = {false, false, false};
  std::uint32_t fHandle[3] = {0, 0, 0};
  TDesc fCurrent[3];
  std::size_t fRecords = 0;
};

// ---------------------------------------------------------------------------
// The recording context

TMetaFileDC::TMetaFileDC(unsigned forms, HDC reference, const RECT* frame, std::string description)
    : TGdiDC(reference ? reference->GetDeviceCaps(LOGPIXELSX) : 96,
             reference ? reference->GetDeviceCaps(LOGPIXELSY) : 96, 0, 0, DT_METAFILE),
      fMeasure(CreateScreenDC()),
      fHaveFrame(frame != nullptr),
      fFrame(frame ? *frame : RECT{}),
      fDescription(std::move(description)) {
  // The two bits are independent; with both set, each drawing call is recorded twice, once in each
  // form.
  if (forms & kWmf) fWmf = std::make_unique<TWmfRecords>();
  if (forms & kEmf) fEmf = std::make_unique<TEmfRecords>();
  // Without a reference, the measuring context supplies the resolution and size. They are copied
  // as numbers, which Close() and SetExtent() use to turn pixels into hundredths of a millimetre.
  HDC ref = reference ? reference : fMeasure.get();
  fRefDpiX = ref->GetDeviceCaps(LOGPIXELSX);
  fRefDpiY = ref->GetDeviceCaps(LOGPIXELSY);
  fRefWidth = ref->GetDeviceCaps(HORZRES);
  fRefHeight = ref->GetDeviceCaps(VERTRES);
  // A device size of zero would reach the enhanced header, where a player needs it to scale the
  // frame, so both dimensions are replaced even if only one is unusable.
  if (fRefWidth <= 0 || fRefHeight <= 0) {
    fRefWidth = 1024;
    fRefHeight = 768;
  }
  fWidthPx = fRefWidth;
  fHeightPx = fRefHeight;
}

TMetaFileDC::~TMetaFileDC() = default;

int TMetaFileDC::GetDeviceCaps(int index) const {
  if (index == TECHNOLOGY) return DT_METAFILE;
  return TGdiDC::GetDeviceCaps(index);
}

// The 16-bit form is asked first when both are recorded, and the two counts can differ. After
// Close() the recorders are gone and the answer is 0.
std::size_t TMetaFileDC::RecordCount() const {
  return fWmf ? fWmf->Records() : fEmf ? fEmf->Records() : 0;
}

// Works once: a second call gives null. The setters stay usable afterwards and change the
// context's state without recording.
std::unique_ptr<TMetaFile> TMetaFileDC::Close() {
  if (!fOpen) return nullptr;
  fOpen = false;
  auto mf = std::make_unique<TMetaFile>();
  if (fWmf) mf->wmf = fWmf->Finish();
  if (fEmf) {
    // The box is inclusive, so a picture in which nothing was drawn is given as right and bottom
    // of -1 rather than as a single pixel at the origin.
    RECT bounds = fHaveBounds ? fBounds : RECT{0, 0, -1, -1};
    RECT frame = fFrame;
    // The frame is in hundredths of a millimetre, 2540 to the inch. The 1 is added because the box
    // includes its last pixel and the frame's edge lies beyond it: pixels 0 to 95 at 96 per inch
    // give a frame of 0 to 2540.
    if (!fHaveFrame) {
      frame = fHaveBounds ? RECT{MulDiv(bounds.left, 2540, fRefDpiX), MulDiv(bounds.top, 2540, fRefDpiY),
                                 MulDiv(bounds.right + 1, 2540, fRefDpiX), MulDiv(bounds.bottom + 1, 2540, fRefDpiY)}
                          : RECT{0, 0, 0, 0};
    }
    SIZE device{fRefWidth, fRefHeight};
    // 25.4 mm per inch is kept in whole numbers by scaling both sides by ten: 1024 pixels at 96
    // per inch are 1024 * 254 / 960, rounded to 271 mm.
    SIZE mm{MulDiv(fRefWidth, 254, fRefDpiX * 10), MulDiv(fRefHeight, 254, fRefDpiY * 10)};
    mf->emf = fEmf->Finish(bounds, frame, device, mm, fDescription);
    mf->enhanced = true;
  }
  fWmf.reset();
  fEmf.reset();
  return mf;
}

// Both forms learn of a selection; the measuring context follows fonts.
HGDIOBJ TMetaFileDC::SelectObject(HGDIOBJ obj) {
  // The base class goes first, because the descriptions below are read back from the context's
  // current pen, brush and font.
  HGDIOBJ old = TGdiDC::SelectObject(obj);
  if (!fOpen || !obj) return old;
  TDesc d;
  d.stock = StockIndex(obj);
  unsigned kind = GetObjectType(obj);
  // The default palette has no entry in the recorders' object tables, so it is written directly,
  // and only in the enhanced form.
  if (d.stock == DEFAULT_PALETTE) {
    if (fEmf) fEmf->SelectPalette(DEFAULT_PALETTE);
    return old;
  }
  TKind k;
  switch (kind) {
    case OBJ_PEN: k = kPen; d.pen = CurrentPen(); break;
    case OBJ_BRUSH: k = kBrush; d.brush = CurrentBrush(); break;
    case OBJ_FONT: k = kFont; d.font = CurrentFont(); break;
    default: return old;
  }
  if (fEmf) fEmf->Select(k, d);
  if (fWmf) {
    TDesc w = d;
    w.stock = -1;  // a Windows metafile names no stock objects: they are made
    fWmf->Select(k, w);
  }
  return old;
}

// Needs a method of the same name and arguments in both recorder classes. The do-while makes it
// one statement, so it can follow an if without braces.
#define KV_BOTH(call) \
  do {                \
    if (fOpen) {      \
      if (fWmf) fWmf->call; \
      if (fEmf) fEmf->call; \
    }                 \
  } while (0)

COLORREF TMetaFileDC::SetBkColor(COLORREF c) {
  KV_BOTH(SetBkColor(c));
  return TGdiDC::SetBkColor(c);
}
int TMetaFileDC::SetBkMode(int mode) {
  KV_BOTH(SetBkMode(mode));
  return TGdiDC::SetBkMode(mode);
}
int TMetaFileDC::SetPolyFillMode(int mode) {
  KV_BOTH(SetPolyFillMode(mode));
  return TGdiDC::SetPolyFillMode(mode);
}
COLORREF TMetaFileDC::SetTextColor(COLORREF c) {
  KV_BOTH(SetTextColor(c));
  return TGdiDC::SetTextColor(c);
}
unsigned TMetaFileDC::SetTextAlign(unsigned flags) {
  KV_BOTH(SetTextAlign(flags));
  return TGdiDC::SetTextAlign(flags);
}
int TMetaFileDC::SetMapMode(int mode) {
  KV_BOTH(SetMapMode(mode));
  return TGdiDC::SetMapMode(mode);
}
bool TMetaFileDC::SetWindowOrgEx(int x, int y, POINT* old) {
  KV_BOTH(SetWindowOrg(x, y));
  return TGdiDC::SetWindowOrgEx(x, y, old);
}
bool TMetaFileDC::SetWindowExtEx(int cx, int cy, SIZE* old) {
  KV_BOTH(SetWindowExt(cx, cy));
  return TGdiDC::SetWindowExtEx(cx, cy, old);
}
bool TMetaFileDC::SetViewportOrgEx(int x, int y, POINT* old) {
  KV_BOTH(SetViewportOrg(x, y));
  return TGdiDC::SetViewportOrgEx(x, y, old);
}
bool TMetaFileDC::SetViewportExtEx(int cx, int cy, SIZE* old) {
  KV_BOTH(SetViewportExt(cx, cy));
  return TGdiDC::SetViewportExtEx(cx, cy, old);
}
bool TMetaFileDC::MoveToEx(int x, int y, POINT* old) {
  if (!fOpen) return false;
  KV_BOTH(MoveTo(x, y));
  return TGdiDC::MoveToEx(x, y, old);
}
// The line starts at the current position, which must be read before it moves; both ends then go
// into the box. The base class is only told of the new position, as there is no surface to draw
// on.
bool TMetaFileDC::LineTo(int x, int y) {
  if (!fOpen) return false;
  POINT from;
  GetCurrentPositionEx(&from);
  KV_BOTH(LineTo(x, y));
  Bound(from.x, from.y);
  Bound(x, y);
  return TGdiDC::MoveToEx(x, y, nullptr);
}

// The extent is in reference pixels with right and bottom outside it; an empty or reversed one is
// ignored. It replaces the frame but can only widen the box: 0 to 96 at 96 per inch sets the frame
// to 0 to 2540 and takes pixels 0 to 95 into the box.
void TMetaFileDC::SetExtent(const RECT& e) {
  if (e.right <= e.left || e.bottom <= e.top) return;
  fHaveFrame = true;
  fFrame = RECT{MulDiv(e.left, 2540, fRefDpiX), MulDiv(e.top, 2540, fRefDpiY), MulDiv(e.right, 2540, fRefDpiX),
                MulDiv(e.bottom, 2540, fRefDpiY)};
  const RECT inclusive{e.left, e.top, e.right - 1, e.bottom - 1};
  if (!fHaveBounds) {
    fBounds = inclusive;
    fHaveBounds = true;
    return;
  }
  fBounds.left = std::min<int>(fBounds.left, inclusive.left);
  fBounds.top = std::min<int>(fBounds.top, inclusive.top);
  fBounds.right = std::max<int>(fBounds.right, inclusive.right);
  fBounds.bottom = std::max<int>(fBounds.bottom, inclusive.bottom);
}

// Takes logical coordinates and converts them with the mapping in force now, so it must be called
// at the time of drawing. The first point becomes the whole box; starting from zeros instead would
// pull the origin into each picture.
void TMetaFileDC::Bound(int x, int y) {
  POINT d = ToDevice(x, y);
  if (!fHaveBounds) {
    fBounds = RECT{d.x, d.y, d.x, d.y};
    fHaveBounds = true;
    return;
  }
  fBounds.left = std::min<int>(fBounds.left, d.x);
  fBounds.top = std::min<int>(fBounds.top, d.y);
  fBounds.right = std::max<int>(fBounds.right, d.x);
  fBounds.bottom = std::max<int>(fBounds.bottom, d.y);
}

namespace {

// Reads the first point before the loop, so n must be at least 1. The box stays in the points' own
// coordinates, with no conversion to device pixels.
RECT BoxOf(const POINT* p, int n) {
  RECT r{p[0].x, p[0].y, p[0].x, p[0].y};
  for (int i = 1; i < n; ++i) {
    r.left = std::min<int>(r.left, p[i].x);
    r.top = std::min<int>(r.top, p[i].y);
    r.right = std::max<int>(r.right, p[i].x);
    r.bottom = std::max<int>(r.bottom, p[i].y);
  }
  return r;
}

}  // namespace

bool TMetaFileDC::DoPolyline(const POINT* p, int n) {
  if (!fOpen) return false;
  for (int i = 0; i < n; ++i) Bound(p[i].x, p[i].y);
  // Function 0325 and type 4 are the two forms' polyline records; DoPolygon differs only in using
  // 0324 and 3.
  if (fWmf) fWmf->Poly(0x0325, p, n);
  if (fEmf) fEmf->Poly(4, p, n, BoxOf(p, n));
  return true;
}

bool TMetaFileDC::DoPolygon(const POINT* p, int n) {
  if (!fOpen) return false;
  for (int i = 0; i < n; ++i) Bound(p[i].x, p[i].y);
  if (fWmf) fWmf->Poly(0x0324, p, n);
  if (fEmf) fEmf->Poly(3, p, n, BoxOf(p, n));
  return true;
}

bool TMetaFileDC::DoRectangle(const RECT& r) {
  if (!fOpen) return false;
  // Readers differ on whether the right and bottom edge are inside; the box
  // takes them in.
  Bound(r.left, r.top);
  Bound(r.right, r.bottom);
  KV_BOTH(Rectangle(r));
  return true;
}

bool TMetaFileDC::DoEllipse(const RECT& r) {
  if (!fOpen) return false;
  Bound(r.left, r.top);
  Bound(r.right, r.bottom);
  KV_BOTH(Ellipse(r));
  return true;
}

// A filled rectangle is its brush and no pen around a rectangle one unit
// larger (a rectangle without a pen leaves out its right and bottom edge),
// then the pen and brush as they were.
bool TMetaFileDC::DoFillRect(const RECT& r, const LOGBRUSH& brush) {
  if (!fOpen) return false;
  Bound(r.left, r.top);
  // A fill leaves out its right and bottom edge, so the last pixel covered is one less. With
  // logical units equal to pixels, a fill from 0 to 10 adds 0 to 9 to the box and is recorded as a
  // rectangle from 0 to 11.
  Bound(r.right - 1, r.bottom - 1);
  TDesc fill;
  // The stock index stays at -1, so the brush is created in both forms and not looked up among the
  // stock objects.
  fill.brush = brush;
  TDesc nullPen;
  nullPen.stock = NULL_PEN;
  nullPen.pen = LOGPEN{PS_NULL, {0, 0}, 0};
  TDesc pen, oldBrush;
  pen.stock = StockIndex(GetCurrentObject(OBJ_PEN));
  pen.pen = CurrentPen();
  oldBrush.stock = StockIndex(GetCurrentObject(OBJ_BRUSH));
  oldBrush.brush = CurrentBrush();
  RECT big{r.left, r.top, r.right + 1, r.bottom + 1};
  // Speaks to the recorders directly, so the context's own selection stays untouched. The closing
  // selections are therefore essential: without them the file would go on with the fill's brush
  // and no pen while the context still reports the old ones. Where stock objects are not allowed,
  // the index is cleared and the same description creates an ordinary object.
  auto run = [&](auto& rec, bool stockAllowed) {
    TDesc np = nullPen, p = pen, b = oldBrush;
    if (!stockAllowed) np.stock = p.stock = b.stock = -1;
    rec.Select(kBrush, fill);
    rec.Select(kPen, np);
    rec.Rectangle(big);
    rec.Select(kPen, p);
    rec.Select(kBrush, b);
  };
  if (fWmf) run(*fWmf, false);
  if (fEmf) run(*fEmf, true);
  return true;
}

void TMetaFileDC::SyncMeasureFont() const {
  HGDIOBJ font = GetCurrentObject(OBJ_FONT);
  // Text() measures once per character, so the font is selected into the measuring context only
  // when its handle has changed.
  if (font != fMeasureFont) {
    fMeasure->SelectObject(font);
    fMeasureFont = font;
  }
}

bool TMetaFileDC::DoMeasure(std::string_view text, SIZE* size) const {
  SyncMeasureFont();
  return fMeasure->GetTextExtentPoint32(text.data(), static_cast<int>(text.size()), size);
}

bool TMetaFileDC::DoMetrics(TEXTMETRIC* tm) const {
  SyncMeasureFont();
  return fMeasure->GetTextMetrics(tm);
}

// The box of a text in device pixels, from its reference point and the
// alignment in force.
void TMetaFileDC::BoundText(int x, int y, std::string_view text) {
  // Finds the top-left corner by undoing the alignment: right-aligned text 40 wide at x = 100
  // spans 60 to 100, and a baseline at y = 50 with an ascent of 12 puts the top at 38. Left and
  // top alignment leave the point as it is.
  SIZE ext{};
  DoMeasure(text, &ext);
  TEXTMETRIC tm;
  DoMetrics(&tm);
  unsigned align = GetTextAlign();
  int left = x;
  // The masked value is compared whole, not bit by bit, because TA_CENTER contains the bit of
  // TA_RIGHT.
  if ((align & TA_HORZMASK) == TA_RIGHT) left = x - ext.cx;
  if ((align & TA_HORZMASK) == TA_CENTER) left = x - ext.cx / 2;
  int top = y;
  if ((align & TA_VERTMASK) == TA_BASELINE) top = y - tm.tmAscent;
  if ((align & TA_VERTMASK) == TA_BOTTOM) top = y - tm.tmHeight;
  Bound(left, top);
  Bound(left + ext.cx, top + ext.cy);
}

void TMetaFileDC::Text(int x, int y, std::string_view text, unsigned options, const RECT* rect) {
  if (fWmf) fWmf->Text(x, y, text, options, rect);
  if (fEmf) {
    std::u16string u = Utf16(text);
    // Advances per character, from the widths of growing prefixes.
    std::vector<int> dx;
    dx.reserve(u.size());
    int last = 0;
    // Each advance is the difference between two prefix widths, so the advances add up to the
    // measured width of the whole: prefixes of 7, 15 and 22 give 7, 8 and 7.
    for (std::size_t i = 0; i < text.size(); ++i) {
      // A prefix may only be measured where a character ends, which is where the next byte is not
      // a UTF-8 continuation. Equal sizes mean one unit per byte, as in ASCII or the Latin-1
      // fallback, where bytes from 80 to BF are characters of their own. For C3 A9 the first byte
      // is skipped and one advance results.
      bool boundary = i + 1 == text.size() || u.size() == text.size() ||
                      (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80;
      if (!boundary) continue;
      SIZE s{};
      DoMeasure(text.substr(0, i + 1), &s);
      dx.push_back(s.cx - last);
      last = s.cx;
    }
    while (dx.size() < u.size()) dx.push_back(0);
    dx.resize(u.size());
    POINT a = ToDevice(x, y);
    RECT b{a.x, a.y, a.x + static_cast<int>(last * ScaleX()), a.y};
    fEmf->Text(x, y, u, dx, options, rect, b);
  }
}

bool TMetaFileDC::TextOut(int x, int y, const char* text, int len) {
  if (!fOpen || !text) return false;
  // A negative length means that the text ends at its zero byte.
  std::string_view s(text, len < 0 ? std::strlen(text) : static_cast<std::size_t>(len));
  BoundText(x, y, s);
  Text(x, y, s, 0, nullptr);
  return true;
}

bool TMetaFileDC::ExtTextOut(int x, int y, unsigned options, const RECT* rect, const char* text,
                             int len, const int*) {
  if (!fOpen) return false;
  // A missing text becomes an empty one instead of a failure, so that a call made only for its
  // rectangle is still recorded. The caller's advances are not used; Text() measures its own.
  std::string_view s(text ? text : "", text ? (len < 0 ? std::strlen(text) : static_cast<std::size_t>(len)) : 0);
  BoundText(x, y, s);
  // Only the two options that concern the rectangle are kept, and without a rectangle none are.
  Text(x, y, s, rect ? (options & (ETO_OPAQUE | ETO_CLIPPED)) : 0, rect);
  return true;
}

// Text placed by the context itself (DrawText) arrives with its cell's
// top-left corner: it is recorded under that alignment.
bool TMetaFileDC::DoText(int x, int y, std::string_view text, const RECT* clip, const RECT*,
                         const int*) {
  if (!fOpen) return false;
  unsigned align = GetTextAlign();
  // Changes the alignment in the records only, so GetTextAlign() keeps reporting the caller's. It
  // has to be put back after the text, or later texts would be played with the wrong alignment.
  if (align != 0) KV_BOTH(SetTextAlign(0));
  // BoundText() is not used here: it would apply the caller's alignment to a point that is already
  // the top-left corner.
  Bound(x, y);
  SIZE ext{};
  DoMeasure(text, &ext);
  Bound(x + ext.cx, y + ext.cy);
  Text(x, y, text, clip ? ETO_CLIPPED : 0, clip);
  if (align != 0) KV_BOTH(SetTextAlign(align));
  return true;
}

#undef KV_BOTH

// ---------------------------------------------------------------------------
// The functions over handles

namespace {

// Gives null for a null handle or a context of another class, which is how the closing functions
// turn such handles away.
TMetaFileDC* Recorder(HDC dc) { return dynamic_cast<TMetaFileDC*>(dc); }

// A missing name, an unreadable file and an empty file all give an empty result; the caller's
// length check deals with the three alike.
std::vector<std::uint8_t> ReadAll(const char* fileName) {
  std::vector<std::uint8_t> data;
  if (!fileName) return data;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return data;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return data;
}

// Does no range check, so the caller must know that four bytes exist from the given position.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace

HDC CreateMetaFile(const char*) { return new TMetaFileDC(TMetaFileDC::kWmf, nullptr, nullptr, ""); }

// The metafile passes to the caller, to be freed with DeleteMetaFile. The context is not destroyed
// here, and closing it again gives null.
HMETAFILE CloseMetaFile(HDC dc) {
  TMetaFileDC* rec = Recorder(dc);
  if (!rec) return nullptr;
  return rec->Close().release();
}

bool DeleteMetaFile(HMETAFILE mf) {
  delete mf;
  return mf != nullptr;
}

HMETAFILE CopyMetaFile(HMETAFILE mf, const char* fileName, std::string* error) {
  if (!mf || mf->wmf.empty()) {
    if (error) *error = "no metafile to copy";
    return nullptr;
  }
  // The file is written before the copy is allocated, so a failed write leaves nothing to free. A
  // null or empty name makes a copy in memory only.
  if (fileName && *fileName && !kv::WriteFileAtomic(fileName, mf->wmf.data(), mf->wmf.size(), error))
    return nullptr;
  auto* copy = new TMetaFile;
  copy->wmf = mf->wmf;
  return copy;
}

HDC CreateEnhMetaFileA(HDC reference, const char* fileName, const RECT* frame,
                       const char* description, std::size_t descriptionLength) {
  // The length is given separately, so the description may contain zero characters; the
  // constructor would stop at the first one without it.
  std::string desc = description ? std::string(description, descriptionLength) : std::string();
  // Both forms are recorded so that GetWinMetaFileBits() can later hand out the 16-bit form
  // without converting anything.
  auto* dc = new TMetaFileDC(TMetaFileDC::kEmf | TMetaFileDC::kWmf, reference, frame, desc);
  if (fileName) dc->SetTargetFile(fileName);
  return dc;
}

HENHMETAFILE CloseEnhMetaFile(HDC dc, std::string* error) {
  TMetaFileDC* rec = Recorder(dc);
  if (!rec) return nullptr;
  std::string file = rec->TargetFile();
  std::unique_ptr<TMetaFile> mf = rec->Close();
  if (!mf) {
    if (error) *error = "the recording was closed already";
    return nullptr;
  }
  // Only the enhanced form goes to the file. If writing fails, the metafile is freed here, and as
  // the recording is closed by then it cannot be retried.
  if (!file.empty() && !kv::WriteFileAtomic(file, mf->emf.data(), mf->emf.size(), error)) return nullptr;
  return mf.release();
}

bool DeleteEnhMetaFile(HENHMETAFILE emf) {
  delete emf;
  return emf != nullptr;
}

HENHMETAFILE GetEnhMetaFileA(const char* fileName) {
  std::vector<std::uint8_t> data = ReadAll(fileName);
  // Rejects data shorter than the 100-byte header, or whose first record is not a header with the
  // enhanced signature. A metafile loaded this way has no 16-bit form, so GetWinMetaFileBits()
  // answers 0 for it.
  if (data.size() < 100 || Get32(data, 0) != 1 || Get32(data, 40) != ENHMETA_SIGNATURE) return nullptr;
  auto* mf = new TMetaFile;
  mf->emf = std::move(data);
  mf->enhanced = true;
  return mf;
}

bool GetEnhMetaFileHeader(HENHMETAFILE emf, ENHMETAHEADER* h) {
  // The last field read ends at byte 88, so older, shorter headers are accepted too. A metafile
  // with only the 16-bit form has no enhanced bytes and fails here.
  if (!emf || !h || emf->emf.size() < 88) return false;
  const auto& b = emf->emf;
  auto S = [&](std::size_t at) { return static_cast<std::int32_t>(Get32(b, at)); };
  h->iType = Get32(b, 0);
  h->nSize = Get32(b, 4);
  h->rclBounds = RECT{S(8), S(12), S(16), S(20)};
  h->rclFrame = RECT{S(24), S(28), S(32), S(36)};
  h->dSignature = Get32(b, 40);
  h->nVersion = Get32(b, 44);
  h->nBytes = Get32(b, 48);
  h->nRecords = Get32(b, 52);
  h->nHandles = static_cast<std::uint16_t>(b[56] | (b[57] << 8));
  h->nDescription = Get32(b, 60);
  h->offDescription = Get32(b, 64);
  h->nPalEntries = Get32(b, 68);
  h->szlDevice = SIZE{S(72), S(76)};
  h->szlMillimeters = SIZE{S(80), S(84)};
  return true;
}

// Call first with no buffer to learn the size, then with one. A buffer that is too small gets
// nothing and the answer is 0, the same as for a metafile without a 16-bit form.
std::size_t GetWinMetaFileBits(HENHMETAFILE emf, std::size_t capacity, std::uint8_t* buffer) {
  if (!emf || emf->wmf.empty()) return 0;
  if (buffer) {
    if (capacity < emf->wmf.size()) return 0;
    std::memcpy(buffer, emf->wmf.data(), emf->wmf.size());
  }
  return emf->wmf.size();
}

HENHMETAFILE SetWinMetaFileBits(const std::uint8_t* data, std::size_t size) {
  if (!data || size < 18) return nullptr;
  // The first word is 1 for memory or 2 for disk, and the header is 9 words long. A placeable
  // header fails this test, since its key begins with the word CDD7, so it must be stripped
  // beforehand.
  unsigned type = data[0] | (data[1] << 8), header = data[2] | (data[3] << 8);
  if ((type != 1 && type != 2) || header != 9) return nullptr;
  auto* mf = new TMetaFile;
  mf->wmf.assign(data, data + size);
  return mf;
}

// Only what our recorder writes is played: state, objects, lines, shapes and
// texts; other records are passed over.  Every read stays inside the data.
bool PlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT* rect) {
  if (!dc || !emf || emf->emf.size() < 100) return false;
  const std::vector<std::uint8_t>& b = emf->emf;
  // Compares by subtracting from the size instead of adding to the position, so a huge length from
  // the file cannot overflow and pass.
  auto has = [&](std::size_t at, std::size_t len) { return at <= b.size() && len <= b.size() - at; };
  auto u32 = [&](std::size_t at) { return has(at, 4) ? Get32(b, at) : 0u; };
  auto s32 = [&](std::size_t at) { return static_cast<std::int32_t>(u32(at)); };
  // The picture frame, in the metafile's reference pixels, maps onto rect.
  auto px = [&](std::int32_t v, std::int32_t device, std::int32_t mm) { return mm > 0 ? MulDiv(v, device, mm * 100) : v; };
  std::int32_t devX = s32(72), devY = s32(76), mmX = s32(80), mmY = s32(84);
  RECT box{px(s32(24), devX, mmX), px(s32(28), devY, mmY), px(s32(32), devX, mmX), px(s32(36), devY, mmY)};
  RECT to = rect ? *rect : box;
  // An empty frame keeps a scale of 1 and so avoids a division by zero. With a frame from 0 to 96
  // and a target from 10 to 202 the scale is 2, and x = 48 lands on 106; without a target,
  // coordinates pass unchanged.
  double kx = box.right > box.left ? static_cast<double>(to.right - to.left) / (box.right - box.left) : 1.0;
  double ky = box.bottom > box.top ? static_cast<double>(to.bottom - to.top) / (box.bottom - box.top) : 1.0;
  auto X = [&](std::int32_t x) { return static_cast<int>(std::lround(to.left + (x - box.left) * kx)); };
  auto Y = [&](std::int32_t y) { return static_cast<int>(std::lround(to.top + (y - box.top) * ky)); };
  // Pairs the handles of the file with the objects created for them; what is still listed at the
  // end is deleted there.
  std::vector<std::pair<std::uint32_t, HGDIOBJ>> table;
  auto find = [&](std::uint32_t h) -> HGDIOBJ {
    if (h & 0x80000000u) return GetStockObject(static_cast<int>(h & 0x7FFFFFFF));
    for (auto& e : table)
      if (e.first == h) return e.second;
    return nullptr;
  };
  // An unknown handle is ignored, so creation records can call this first and replace an object
  // whose handle the file uses twice.
  auto drop = [&](std::uint32_t h) {
    for (auto it = table.begin(); it != table.end(); ++it)
      if (it->first == h) {
        DeleteObject(it->second);
        table.erase(it);
        return;
      }
  };
  // The header's stated size includes the description, so starting here skips both.
  std::size_t at = u32(4);
  while (has(at, 8)) {
    std::uint32_t type = u32(at), size = u32(at + 4);
    // A size below 8 could leave the position standing still and loop for ever, and a record
    // reaching past the end is not played. Either one ends the playback quietly, with what was
    // drawn so far kept and true returned.
    if (size < 8 || !has(at, size) || type == 14) break;
    std::size_t p = at + 8;
    auto v = [&](int i) { return s32(p + 4 * static_cast<std::size_t>(i)); };
    switch (type) {
      case 18: dc->SetBkMode(v(0)); break;
      case 19: dc->SetPolyFillMode(v(0)); break;
      case 22: dc->SetTextAlign(static_cast<unsigned>(v(0))); break;
      case 24: dc->SetTextColor(u32(p)); break;
      case 25: dc->SetBkColor(u32(p)); break;
      case 27: dc->MoveToEx(X(v(0)), Y(v(1)), nullptr); break;
      case 54: dc->LineTo(X(v(0)), Y(v(1))); break;
      case 43: dc->Rectangle(X(v(0)), Y(v(1)), X(v(2)), Y(v(3))); break;
      case 42: dc->Ellipse(X(v(0)), Y(v(1)), X(v(2)), Y(v(3))); break;
      case 3:
      case 4: {
        std::uint32_t n = u32(p + 16);
        // Checked before the points are collected, so an absurd count costs no memory. The break
        // leaves only the switch, and playback goes on with the next record.
        if (!has(p + 20, 8 * static_cast<std::size_t>(n))) break;
        std::vector<POINT> pts;
        for (std::uint32_t i = 0; i < n; ++i) pts.push_back(POINT{X(s32(p + 20 + 8 * i)), Y(s32(p + 24 + 8 * i))});
        if (type == 3)
          dc->Polygon(pts.data(), static_cast<int>(n));
        else
          dc->Polyline(pts.data(), static_cast<int>(n));
        break;
      }
      case 84: {
        std::uint32_t n = u32(p + 36), off = u32(p + 40), opts = u32(p + 44);
        // The string's offset counts from the start of the record, not from the parameters at p.
        if (!has(at + off, 2 * static_cast<std::size_t>(n))) break;
        std::string text;
        for (std::uint32_t i = 0; i < n; ++i) {
          unsigned c = b[at + off + 2 * i] | (b[at + off + 2 * i + 1] << 8);
          // The context takes 8-bit text, so units are written as UTF-8, which Utf16() reads back:
          // E9 becomes C3 A9.
          if (c < 0x80) {
            text += static_cast<char>(c);
          } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
          } else {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
          }
        }
        RECT clip{X(v(12)), Y(v(13)), X(v(14)), Y(v(15))};
        // The record holds a rectangle even when none was given, so the options decide whether it
        // means anything.
        bool withRect = (opts & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        dc->ExtTextOut(X(v(7)), Y(v(8)), withRect ? opts : 0, withRect ? &clip : nullptr, text.c_str(),
                       static_cast<int>(text.size()), nullptr);
        break;
      }
      case 38: {
        LOGPEN lp{u32(p + 4), {v(2), 0}, u32(p + 16)};
        drop(u32(p));
        table.emplace_back(u32(p), CreatePenIndirect(&lp));
        break;
      }
      case 39: {
        LOGBRUSH lb{u32(p + 4), u32(p + 8), u32(p + 12)};
        drop(u32(p));
        table.emplace_back(u32(p), CreateBrushIndirect(&lb));
        break;
      }
      case 82: {
        // The eight attribute bytes and the 64 bytes of the name are indexed directly, without the
        // zero that u32 gives outside the data, so they must be known to exist.
        if (!has(p + 24, 8 + 64)) break;
        LOGFONT lf;
        lf.lfHeight = v(1);
        lf.lfWidth = v(2);
        lf.lfEscapement = v(3);
        lf.lfOrientation = v(4);
        lf.lfWeight = v(5);
        std::size_t q = p + 24;
        lf.lfItalic = b[q];
        lf.lfUnderline = b[q + 1];
        lf.lfStrikeOut = b[q + 2];
        lf.lfCharSet = b[q + 3];
        lf.lfOutPrecision = b[q + 4];
        lf.lfClipPrecision = b[q + 5];
        lf.lfQuality = b[q + 6];
        lf.lfPitchAndFamily = b[q + 7];
        std::string face;
        for (int i = 0; i < 31; ++i) {
          unsigned c = b[q + 8 + 2 * i] | (b[q + 9 + 2 * i] << 8);
          if (!c) break;
          // The name is narrowed to one byte per character: codes up to FF are kept, others become
          // a question mark.
          face += static_cast<char>(c < 256 ? c : '?');
        }
        SetFaceName(lf, face);
        drop(u32(p));
        table.emplace_back(u32(p), CreateFontIndirect(&lf));
        break;
      }
      case 37:
        // A handle with no object behind it leaves the current selection in place.
        if (HGDIOBJ obj = find(u32(p))) dc->SelectObject(obj);
        break;
      case 40: drop(u32(p)); break;
      default: break;
    }
    at += size;
  }
  // Objects still selected are released by the context when it lets go.
  for (auto& e : table) DeleteObject(e.second);
  return true;
}
