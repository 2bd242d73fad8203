#include "graphics/previewbmp.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "graphics/epspreview.h"
#include "graphics/psscan.h"

tagBoundBox bbox;
unsigned char isblack[256];
const char* const szAppName = " ";

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The pixel box the preview shows, and the computed box in points when the
// bounding box is computed from the page.
tagBoundBox PreviewBox(const tagPREBMAP& b, int calc_bbox) {
  tagBoundBox box;
  box.llx = 0;
  box.lly = 0;
  box.urx = b.width;
  box.ury = b.height;
  if (!calc_bbox) return box;
  tagBoundBox dev;
  scan_bbox(&b, &dev);
  if (!dev.valid) return box;  // a blank page shows the whole bitmap
  const TPreviewState& st = PreviewState();
  const float xr = st.option[0] > 0 ? st.option[0] : 72.0f;
  const float yr = st.option[1] > 0 ? st.option[1] : 72.0f;
  bbox.llx = static_cast<int>(dev.llx * 72.0f / xr);
  bbox.lly = static_cast<int>(dev.lly * 72.0f / yr);
  bbox.urx = static_cast<int>(dev.urx * 72.0f / xr);
  bbox.ury = static_cast<int>(dev.ury * 72.0f / yr);
  bbox.valid = 1;
  return dev;
}

// The stored row for y counted from the bottom.
const unsigned char* RowFromBottom(const tagPREBMAP& b, int y) {
  int stored = b.top_down ? b.height - 1 - y : y;
  return b.pixels + static_cast<std::size_t>(stored) * static_cast<std::size_t>(b.row_bytes);
}

bool Describe(tagPREBMAP& b, const unsigned char* image, std::size_t size) {
  if (!image || size == 0) return false;
  if (image[0] == 'P') return scan_pbmplus(&b, image, size);
  return scan_dib(&b, image, size);
}

void CopyBytes(std::FILE* in, std::FILE* out, long count) {
  char buf[4096];
  while (count > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<long>(count, sizeof buf));
    std::size_t got = std::fread(buf, 1, want, in);
    std::fwrite(buf, 1, got, out);
    count -= static_cast<long>(got);
    if (got < want) break;
  }
}

std::FILE* Output() {
  TPreviewState& st = PreviewState();
  if (st.ofile) return st.ofile;
  if (st.oname.empty()) return stdout;
  return std::fopen(st.oname.c_str(), "wb");
}

void CloseOutput(std::FILE* out) {
  TPreviewState& st = PreviewState();
  if (out && out != stdout && out != st.ofile) std::fclose(out);
}

}  // namespace

bool iswhitespace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool scan_pbmplus(tagPREBMAP* b, const unsigned char* image, std::size_t size) {
  *b = tagPREBMAP();
  if (size < 2 || image[0] != 'P' || (image[1] != '4' && image[1] != '5')) {
    gserror(0, "Unknown bitmap format");
    return false;
  }
  const bool graymap = image[1] == '5';
  std::size_t i = 2;
  // Header fields are separated by white space, with comments from "#" to
  // the end of their line anywhere between them.
  auto number = [&](long& v) {
    for (;;) {
      while (i < size && (iswhitespace(image[i]) || image[i] == '\f' || image[i] == '\v')) ++i;
      if (i < size && image[i] == '#') {
        while (i < size && image[i] != '\n' && image[i] != '\r') ++i;
        continue;
      }
      break;
    }
    if (i >= size || image[i] < '0' || image[i] > '9') return false;
    v = 0;
    while (i < size && image[i] >= '0' && image[i] <= '9') {
      v = v * 10 + (image[i] - '0');
      if (v > 1000000) return false;
      ++i;
    }
    return true;
  };
  long w, h, maxval = 1;
  if (!number(w) || !number(h) || (graymap && !number(maxval)) || w <= 0 || h <= 0 ||
      maxval <= 0 || maxval > 255 || i >= size || !iswhitespace(image[i])) {
    gserror(0, "Bitmap header is not readable");
    return false;
  }
  ++i;  // the one white-space byte before the pixels
  b->width = static_cast<int>(w);
  b->height = static_cast<int>(h);
  std::memset(isblack, 0, sizeof isblack);
  if (graymap) {
    // Grey levels darker than the middle count as black.
    b->bits_per_pixel = 8;
    for (long v = 0; v < 256; ++v) isblack[v] = v * 2 < maxval ? 1 : 0;
  } else {
    b->bits_per_pixel = 1;
    isblack[1] = 1;
  }
  b->row_bytes = (b->width * b->bits_per_pixel + 7) / 8;
  b->top_down = 1;
  b->pixels = image + i;
  if ((size - i) / static_cast<std::size_t>(b->row_bytes) < static_cast<std::size_t>(b->height)) {
    gserror(0, "Bitmap file is truncated");
    return false;
  }
  return true;
}

bool scan_dib(tagPREBMAP* b, const unsigned char*, std::size_t) {
  *b = tagPREBMAP();
  pserror("Can't handle BMP format under Unix");
  return false;
}

void get_dib_line(const unsigned char* line, unsigned char* preview, int width, int bitcount) {
  const int bytes = (width + 7) / 8;
  std::memset(preview, 0xFF, static_cast<std::size_t>(bytes));
  auto setBlack = [&](int x) { preview[x / 8] &= static_cast<unsigned char>(~(0x80 >> (x % 8))); };
  switch (bitcount) {
    case 1:
      for (int k = 0; k < bytes; ++k)
        preview[k] = isblack[0] ? line[k] : static_cast<unsigned char>(~line[k]);
      if (width % 8) preview[bytes - 1] |= static_cast<unsigned char>(0xFF >> (width % 8));
      break;
    case 4:
      for (int x = 0; x < width; ++x) {
        unsigned v = (x % 2 == 0) ? (line[x / 2] >> 4) : (line[x / 2] & 0x0F);
        if (isblack[v]) setBlack(x);
      }
      break;
    case 8:
      for (int x = 0; x < width; ++x)
        if (isblack[line[x]]) setBlack(x);
      break;
    case 24:
      for (int x = 0; x < width; ++x)
        if (!(line[3 * x] == 255 && line[3 * x + 1] == 255 && line[3 * x + 2] == 255)) setBlack(x);
      break;
    default:
      break;
  }
}

void scan_bbox(const tagPREBMAP* b, tagBoundBox* box) {
  box->llx = b->width;
  box->lly = b->height;
  box->urx = 0;
  box->ury = 0;
  box->valid = 0;
  const int bytes = (b->width + 7) / 8;
  std::vector<unsigned char> row(static_cast<std::size_t>(bytes) + 1);
  for (int y = 0; y < b->height; ++y) {
    get_dib_line(RowFromBottom(*b, y), row.data(), b->width, b->bits_per_pixel);
    bool any = false;
    for (int k = 0; k < bytes; ++k) {
      if (row[k] == 0xFF) continue;
      any = true;
      for (int bit = 0; bit < 8; ++bit)
        if (!(row[k] & (0x80 >> bit))) {
          int x = k * 8 + bit;
          box->llx = std::min(box->llx, x);
          box->urx = std::max(box->urx, x + 1);
        }
    }
    if (any) {
      box->lly = std::min(box->lly, y);
      box->ury = std::max(box->ury, y + 1);
    }
  }
  box->valid = (box->lly < box->ury && box->llx < box->urx) ? 1 : 0;
  std::fprintf(stderr, "bbox=%d %d %d %d\n", box->llx, box->lly, box->urx, box->ury);
}

void shift_preview(unsigned char* preview, int bwidth, int offset) {
  if (offset <= 0) return;
  const int whole = offset / 8;
  if (whole >= bwidth) {
    std::memset(preview, 0xFF, static_cast<std::size_t>(bwidth));
    return;
  }
  if (whole) {
    std::memmove(preview, preview + whole, static_cast<std::size_t>(bwidth - whole));
    std::memset(preview + bwidth - whole, 0xFF, static_cast<std::size_t>(whole));
  }
  const int bits = offset % 8;
  if (bits) {
    const int n = bwidth - whole;
    for (int k = 0; k < n; ++k) {
      unsigned next = (k + 1 < bwidth) ? preview[k + 1] : 0xFF;
      preview[k] = static_cast<unsigned char>(((preview[k] * 256u + next) >> (8 - bits)) & 0xFF);
    }
  }
}

void copy_bbox_header(std::FILE* out) {
  TPreviewState& st = PreviewState();
  document* doc = st.doc;
  std::FILE* in = st.psfile.file;
  char boxLine[128];
  std::snprintf(boxLine, sizeof boxLine, "%%%%BoundingBox: %d %d %d %d\r\n", bbox.llx, bbox.lly,
                bbox.urx, bbox.ury);
  std::fseek(in, doc->header_start, SEEK_SET);
  const int* b = doc->bounding_box;
  if (!b[0] && !b[1] && !b[2] && !b[3]) {
    char first[257];
    if (psfgets(first, sizeof first, in)) std::fputs(first, out);
    std::fputs(boxLine, out);
    pscopyuntil(in, out, -1, doc->header_end, nullptr);
    return;
  }
  bool written = false;
  while (auto line = pscopyuntil(in, out, -1, doc->header_end, "%%BoundingBox:")) {
    if (!written) std::fputs(boxLine, out);
    written = true;
  }
}

void tiff_word(unsigned v, std::FILE* f) {
  std::fputc(static_cast<int>(v & 0xFF), f);
  std::fputc(static_cast<int>((v >> 8) & 0xFF), f);
}

void tiff_short(unsigned v, std::FILE* f) {
  tiff_word(v, f);
  tiff_word(0, f);
}

void tiff_long(std::uint32_t v, std::FILE* f) {
  tiff_word(v & 0xFFFF, f);
  tiff_word(v >> 16, f);
}

bool write_tiff(std::FILE* out, const unsigned char* image, std::size_t size, int shortForm,
                int calc_bbox) {
  tagPREBMAP b;
  if (!Describe(b, image, size)) return false;
  const tagBoundBox box = PreviewBox(b, calc_bbox);
  const int w = box.urx - box.llx, h = box.ury - box.lly;
  const std::uint32_t rowLen = static_cast<std::uint32_t>(((w + 15) & ~15) / 8);
  const std::uint32_t N = shortForm ? 10 : 12;
  const std::uint32_t D = 14 + 12 * N;
  const std::uint32_t uh = static_cast<std::uint32_t>(h);
  const std::uint32_t text = D + 8 * uh + 16;
  // TIFF's date field is "YYYY:MM:DD HH:MM:SS" and its NUL: 20 bytes.
  char date[32] = "";
  std::time_t now = std::time(nullptr);
  std::tm tm;
  if (localtime_r(&now, &tm)) std::strftime(date, sizeof date, "%Y:%m:%d %H:%M:%S", &tm);
  const std::uint32_t appLen = static_cast<std::uint32_t>(std::strlen(szAppName)) + 1;
  const std::uint32_t appPad = appLen % 2;
  const std::uint32_t dateOffset = text + appLen + appPad;
  const std::uint32_t dateLen = static_cast<std::uint32_t>(std::strlen(date)) + 1;
  const std::uint32_t datePad = dateLen % 2;
  const std::uint32_t imageStart = shortForm ? text : dateOffset + dateLen + datePad;
  // SHORT fields hold at most 65535.
  const bool shortSizes = shortForm && w <= 0xFFFF && h <= 0xFFFF;

  std::fputs("II", out);
  tiff_word(42, out);
  tiff_long(8, out);
  tiff_word(N, out);
  auto entry = [&](unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
    tiff_word(tag, out);
    tiff_word(type, out);
    tiff_long(count, out);
    if (type == 3 && count == 1)
      tiff_short(value, out);
    else
      tiff_long(value, out);
  };
  if (shortForm)
    entry(255, 3, 1, 0);
  else
    entry(254, 4, 1, 0);
  entry(256, shortSizes ? 3 : 4, 1, static_cast<std::uint32_t>(w));
  entry(257, shortSizes ? 3 : 4, 1, uh);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 1);
  // A single strip's offset and count stand in the entry itself.
  entry(273, 4, uh, uh == 1 ? imageStart : D);
  entry(278, 4, 1, 1);
  entry(279, 4, uh, uh == 1 ? rowLen : D + 4 * uh);
  entry(282, 5, 1, D + 8 * uh);
  entry(283, 5, 1, D + 8 * uh + 8);
  if (!shortForm) {
    // A text of up to four bytes stands in the entry itself.
    if (appLen <= 4) {
      tiff_word(305, out);
      tiff_word(2, out);
      tiff_long(appLen, out);
      char inline_[4] = {0, 0, 0, 0};
      std::memcpy(inline_, szAppName, appLen - 1);
      std::fwrite(inline_, 1, 4, out);
    } else {
      entry(305, 2, appLen, text);
    }
    entry(306, 2, dateLen, dateOffset);
  }
  tiff_long(0, out);
  for (std::uint32_t i = 0; i < uh; ++i) tiff_long(imageStart + i * rowLen, out);
  for (std::uint32_t i = 0; i < uh; ++i) tiff_long(rowLen, out);
  const TPreviewState& st = PreviewState();
  tiff_long(static_cast<std::uint32_t>(st.option[0]), out);
  tiff_long(1, out);
  tiff_long(static_cast<std::uint32_t>(st.option[1]), out);
  tiff_long(1, out);
  if (!shortForm) {
    std::fwrite(szAppName, 1, appLen, out);
    if (appPad) std::fputc(0, out);
    std::fwrite(date, 1, dateLen, out);
    if (datePad) std::fputc(0, out);
  }
  const int bytes = (b.width + 7) / 8;
  std::vector<unsigned char> row(std::max<std::size_t>(static_cast<std::size_t>(bytes), rowLen) + 1);
  for (int y = box.ury - 1; y >= box.lly; --y) {
    std::fill(row.begin(), row.end(), 0xFF);
    get_dib_line(RowFromBottom(b, y), row.data(), b.width, b.bits_per_pixel);
    shift_preview(row.data(), bytes, box.llx);
    // Bits right of the box are white, whatever the page holds there.
    const int keep = w;
    for (int x = keep; x < static_cast<int>(rowLen) * 8; ++x)
      row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
    std::fwrite(row.data(), 1, rowLen, out);
  }
  return true;
}

int make_eps_tiff(int type, int calc_bbox) {
  TPreviewState& st = PreviewState();
  const unsigned char* image = get_bitmap();
  if (!image || !st.doc || !st.psfile.file) return 1;
  document* doc = st.doc;
  char* tiffBuf = nullptr;
  std::size_t tiffSize = 0;
  std::FILE* tiff = open_memstream(&tiffBuf, &tiffSize);
  if (!tiff) return 1;
  bool ok = write_tiff(tiff, image, get_bitmap_size(), type == 4 ? 1 : 0, calc_bbox);
  std::fclose(tiff);
  if (!ok) {
    std::free(tiffBuf);
    return 1;
  }
  char* psBuf = nullptr;
  std::size_t psSize = 0;
  if (calc_bbox) {
    std::FILE* eps = open_memstream(&psBuf, &psSize);
    if (!eps) {
      std::free(tiffBuf);
      return 1;
    }
    copy_bbox_header(eps);
    pscopyuntil(st.psfile.file, eps, doc->header_end, doc->trailer_end, nullptr);
    std::fclose(eps);
  }
  const long psLength = calc_bbox ? static_cast<long>(psSize) : doc->trailer_end - doc->header_start;
  std::FILE* out = Output();
  if (!out) {
    std::free(tiffBuf);
    std::free(psBuf);
    return 1;
  }
  unsigned char header[kDosEpsHeaderSize] = {0xC5, 0xD0, 0xD3, 0xC6};
  auto put32 = [&](int at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) header[at + k] = static_cast<unsigned char>(v >> (8 * k));
  };
  put32(4, kDosEpsHeaderSize);
  put32(8, static_cast<std::uint32_t>(psLength));
  put32(12, 0);
  put32(16, 0);
  put32(20, static_cast<std::uint32_t>(kDosEpsHeaderSize + psLength));
  put32(24, static_cast<std::uint32_t>(tiffSize));
  header[28] = 0xFF;
  header[29] = 0xFF;
  std::fwrite(header, 1, sizeof header, out);
  if (calc_bbox) {
    std::fwrite(psBuf, 1, psSize, out);
  } else {
    // Byte for byte, so that the section is exactly as long as the header says.
    std::fseek(st.psfile.file, doc->header_start, SEEK_SET);
    CopyBytes(st.psfile.file, out, psLength);
  }
  std::fwrite(tiffBuf, 1, tiffSize, out);
  std::free(tiffBuf);
  std::free(psBuf);
  ok = !std::ferror(out);
  CloseOutput(out);
  return ok ? 0 : 1;
}

bool write_interchange(std::FILE* out, const unsigned char* image, std::size_t size, int calc_bbox) {
  TPreviewState& st = PreviewState();
  document* doc = st.doc;
  tagPREBMAP b;
  if (!Describe(b, image, size)) return false;
  const tagBoundBox box = PreviewBox(b, calc_bbox);
  if (calc_bbox && bbox.valid)
    copy_bbox_header(out);
  else
    pscopyuntil(st.psfile.file, out, doc->header_start, doc->header_end, nullptr);
  const int w = box.urx - box.llx, h = box.ury - box.lly;
  const int r = (w + 7) / 8;
  const int linesPerRow = (r - 1) / 32 + 1;
  std::fprintf(out, "%%%%BeginPreview: %u %u 1 %u\r\n", static_cast<unsigned>(w),
               static_cast<unsigned>(h), static_cast<unsigned>(h * linesPerRow));
  const int bytes = (b.width + 7) / 8;
  std::vector<unsigned char> row(static_cast<std::size_t>(std::max(bytes, r)) + 1);
  std::string text;
  for (int y = box.ury - 1; y >= box.lly; --y) {
    std::fill(row.begin(), row.end(), 0xFF);
    get_dib_line(RowFromBottom(b, y), row.data(), b.width, b.bits_per_pixel);
    shift_preview(row.data(), bytes, box.llx);
    for (int x = w; x < r * 8; ++x)
      row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
    text = "% ";
    for (int k = 0; k < r; ++k) {
      if (k && k % 32 == 0) text += "\r\n% ";
      unsigned char v = static_cast<unsigned char>(~row[static_cast<std::size_t>(k)]);
      text += kHex[v >> 4];
      text += kHex[v & 15];
    }
    text += "\r\n";
    std::fwrite(text.data(), 1, text.size(), out);
  }
  std::fputs("%%EndPreview\r\n", out);
  pscopyuntil(st.psfile.file, out, doc->preview_end ? doc->preview_end : doc->header_end,
              doc->trailer_end, nullptr);
  return true;
}

int make_eps_interchange(int calc_bbox) {
  TPreviewState& st = PreviewState();
  const unsigned char* image = get_bitmap();
  if (!image || !st.doc || !st.psfile.file) return 1;
  std::FILE* out = Output();
  if (!out) return 1;
  std::rewind(st.psfile.file);
  bool ok = write_interchange(out, image, get_bitmap_size(), calc_bbox) && !std::ferror(out);
  CloseOutput(out);
  return ok ? 0 : 1;
}
