/*
 * Records drawing into an enhanced metafile and loads, saves, measures and replays metafile
 * pictures. The recording device passes its drawing calls to one metafile context, reached both
 * through the fDC wrapper and directly, until Close turns the recording into a metafile handle.
 * Loading maps a file, picks a reader by signature and unmaps it again; saving builds a placeable
 * file in memory before anything is written. A frame set while loading a placeable file is what
 * the picture size functions later read. Failures come back as null, zero or false, and the load
 * and save steps also report them through a replaceable debug output.
 */
#include "graphics/metafilegd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "graphics/gdhost.h"
#include "graphics/outfile.h"

namespace {

void ToStderr(const char* text) { std::fputs(text, stderr); }
TDebugOutput gDebugOutput = ToStderr;

// Each message goes to the current output as a single string, with its line ending already added.
void Debug(const char* text) {
  std::string line = std::string(text) + "\r\n";
  gDebugOutput(line.c_str());
}

// Assembles little-endian values byte by byte, so the data may lie at an odd address and the
// host's byte order does not matter.
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// The high word is widened before the shift; as a plain int, a value of 0x8000 or more would
// overflow into the sign bit.
std::uint32_t DWord(const std::uint8_t* p) { return Word(p) | (static_cast<std::uint32_t>(Word(p + 2)) << 16); }

}  // namespace

TDebugOutput SetDebugOutput(TDebugOutput output) {
  TDebugOutput old = gDebugOutput;
  // Null selects stderr again, so Debug can call the pointer without a test.
  gDebugOutput = output ? output : ToStderr;
  return old;
}

// --- the recording device

TMetaFileGD::TMetaFileGD(const TDC& reference, const char* fileName, const char* description,
                         std::size_t descriptionLength) {
  // Frame units are hundredths of a millimetre, 2540 to the inch: 6.4 * 2540 = 16256 and 9 * 2540
  // = 22860.
  RECT frame{0, 0, 16256, 22860};  // 6.4 by 9 inches
  metaFileDC = CreateEnhMetaFileA(reference.GetHDC(), fileName, &frame, description, descriptionLength);
  fDC.SetHandle(metaFileDC);
}

TMetaFileGD::~TMetaFileGD() {
  // A recording that is still open is finished and its metafile deleted. The wrapper must let go
  // of the context before the context itself is deleted.
  DeleteEnhMetaFile(Close());
  fDC.SetHandle(nullptr);
  delete metaFileDC;
}

// Ends the recording and hands the metafile to the caller. Null means there is no open recording.
// The context object stays allocated until the destructor, and fError holds only what the latest
// closing reported.
HENHMETAFILE TMetaFileGD::Close() {
  auto* rec = dynamic_cast<TMetaFileDC*>(metaFileDC);
  if (!rec || !rec->IsOpen()) return nullptr;
  fError.clear();
  return CloseEnhMetaFile(metaFileDC, &fError);
}

int TMetaFileGD::GetDeviceCaps(int index) { return fDC.GetDeviceCaps(index); }
void TMetaFileGD::SelectObject(const TBrush& brush) { fDC.SelectObject(brush); }
void TMetaFileGD::SelectObject(const TPen& pen) { fDC.SelectObject(pen); }
void TMetaFileGD::SelectObject(const TFont& font) { fDC.SelectObject(font); }
HGDIOBJ TMetaFileGD::GetCurrentObject(unsigned kind) const { return fDC.GetCurrentObject(kind); }
void TMetaFileGD::SelectStockObject(int index) { fDC.SelectStockObject(index); }
// The methods that go straight to dc() check it first; without a context they answer a default
// colour, 0 or false.
TColor TMetaFileGD::GetBkColor() const { return dc() ? TColor(dc()->GetBkColor()) : TColor(); }
TColor TMetaFileGD::SetBkColor(TColor c) { return fDC.SetBkColor(c); }
int TMetaFileGD::GetBkMode() const { return dc() ? dc()->GetBkMode() : 0; }
int TMetaFileGD::SetBkMode(int mode) { return dc() ? dc()->SetBkMode(mode) : 0; }
int TMetaFileGD::GetPolyFillMode() const { return dc() ? dc()->GetPolyFillMode() : 0; }
int TMetaFileGD::SetPolyFillMode(int mode) { return dc() ? dc()->SetPolyFillMode(mode) : 0; }
TColor TMetaFileGD::GetTextColor() const { return dc() ? TColor(dc()->GetTextColor()) : TColor(); }
TColor TMetaFileGD::SetTextColor(TColor c) { return fDC.SetTextColor(c); }
int TMetaFileGD::SetMapMode(int mode) { return fDC.SetMapMode(mode); }
bool TMetaFileGD::SetViewportExt(const TSize& e, TSize* old) { return fDC.SetViewportExt(e, old); }
bool TMetaFileGD::ScaleViewportExt(int a, int b, int c, int d, TSize* old) {
  return fDC.ScaleViewportExt(a, b, c, d, old);
}
bool TMetaFileGD::SetWindowExt(const TSize& e, TSize* old) { return fDC.SetWindowExt(e, old); }
bool TMetaFileGD::SetWindowOrg(const TPoint& o, TPoint* old) { return fDC.SetWindowOrg(o, old); }
bool TMetaFileGD::DPtoLP(TPoint* p, int n) const { return dc() && dc()->DPtoLP(p, n); }
bool TMetaFileGD::LPtoDP(TPoint* p, int n) const { return dc() && dc()->LPtoDP(p, n); }
bool TMetaFileGD::GetCurrentPosition(TPoint& pos) const { return dc() && dc()->GetCurrentPositionEx(&pos); }
bool TMetaFileGD::MoveTo(int x, int y) { return dc() && dc()->MoveToEx(x, y, nullptr); }
bool TMetaFileGD::FillRect(int l, int t, int r, int b, const TBrush& brush) {
  return FillRect(TRect(l, t, r, b), brush);
}
bool TMetaFileGD::FillRect(const TRect& r, const TBrush& brush) {
  return dc() && dc()->FillRect(&r, brush.GetHandle());
}
bool TMetaFileGD::LineTo(int x, int y) { return dc() && dc()->LineTo(x, y); }
bool TMetaFileGD::Polygon(const TPoint* points, int count) {
  if (!dc() || !points || count <= 0) return false;
  // The context takes plain POINTs, so the points are copied into a contiguous array that lives
  // for the length of the call.
  std::vector<POINT> pts(points, points + count);
  return dc()->Polygon(pts.data(), count);
}
bool TMetaFileGD::Ellipse(int l, int t, int r, int b) { return dc() && dc()->Ellipse(l, t, r, b); }
bool TMetaFileGD::Rectangle(int l, int t, int r, int b) { return dc() && dc()->Rectangle(l, t, r, b); }
bool TMetaFileGD::TextOutA(int x, int y, const char* text, int len) { return fDC.TextOut(x, y, text, len); }
bool TMetaFileGD::TextOutA(const TPoint& p, const char* text, int len) { return TextOutA(p.x, p.y, text, len); }
bool TMetaFileGD::ExtTextOutA(int x, int y, std::uint8_t options, const TRect* rect, const char* text,
                              int len, const int* dx) {
  return fDC.ExtTextOut(x, y, options, rect, text, len, dx);
}
bool TMetaFileGD::DrawTextA(const char* text, int len, const TRect& rect, std::uint8_t format) {
  return fDC.DrawText(text, len, rect, format) != 0;
}
unsigned TMetaFileGD::SetTextAlign(unsigned flags) { return dc() ? dc()->SetTextAlign(flags) : 0; }
bool TMetaFileGD::GetTextExtent(const char* text, int len, TSize& size) {
  // Starts at zero because size is assigned even when measuring fails; without a context the
  // caller gets an empty size and false.
  SIZE s{};
  bool ok = dc() && dc()->GetTextExtentPoint32(text, len, &s);
  size = s;
  return ok;
}
TSize TMetaFileGD::GetTextExtent(const char* text, int len) {
  TSize s;
  GetTextExtent(text, len, s);
  return s;
}
// The extent's height comes from the font, not from the letter, so one character is enough to
// measure a line.
int TMetaFileGD::GetFontHeight() { return GetTextExtent("A", 1).cy; }
bool TMetaFileGD::GetTextMetricsA(TEXTMETRIC& tm) const { return fDC.GetTextMetrics(tm); }
bool TMetaFileGD::RectVisible(const TRect& r) const { return dc() && dc()->RectVisible(&r); }
int TMetaFileGD::SelectClipRgn(const TRegion& region) {
  return dc() ? dc()->SelectClipRgn(region.GetHandle()) : RGN_ERROR;
}

// Treats every escape as a request for the next band, whatever its number. With bandGiven at 0 it
// hands out one band covering the page, and the following call gives an empty rectangle that ends
// the caller's band loop and readies the next cycle. At 96 dots per inch the band is 614 units
// wide (6.4 * 96 = 614.4, cut off).
int TMetaFileGD::Escape(int, int, const void*, void* out) {
  RECT* band = static_cast<RECT*>(out);
  if (bandGiven == 0) {
    bandGiven = 1;
    if (band)
      *band = RECT{0, 0, static_cast<int>(6.4f * static_cast<float>(GetDeviceCaps(LOGPIXELSX))), 32000};
  } else {
    bandGiven = 0;
    if (band) *band = RECT{0, 0, 0, 0};
  }
  return 1;
}

// --- placeable metafiles

std::uint16_t APMChecksum(const tagAPMFILEHEADER* header) {
  if (!header) return 0;
  std::uint8_t bytes[sizeof(tagAPMFILEHEADER)];
  std::memcpy(bytes, header, sizeof bytes);
  std::uint16_t sum = 0;
  // Exclusive-or of the first ten 16-bit words. The checksum field comes after them, so its
  // present value does not affect the result.
  for (int i = 0; i < 10; ++i) sum ^= Word(bytes + 2 * i);
  return sum;
}

HENHMETAFILE LoadPlaceableMetaFile(const tagAPMFILEHEADER* header, std::size_t size) {
  // 18 bytes is the standard metafile header that follows the placeable one; the length field read
  // below lies inside it. This test also keeps the later subtraction from wrapping below zero.
  if (!header || size < sizeof(tagAPMFILEHEADER) + 18) return nullptr;
  const auto* data = reinterpret_cast<const std::uint8_t*>(header);
  const std::uint8_t* wmf = data + sizeof(tagAPMFILEHEADER);
  // The size field counts 16-bit words: 100 means 200 bytes. Bytes beyond that length are ignored,
  // and a length larger than the data is refused.
  std::size_t length = 2 * static_cast<std::size_t>(DWord(wmf + 6));
  if (length < 18 || length > size - sizeof(tagAPMFILEHEADER)) return nullptr;
  HENHMETAFILE mf = SetWinMetaFileBits(wmf, length);
  // Without a unit per inch no frame can be computed, and the picture is returned without one.
  if (!mf || header->inch == 0) return mf;
  // Converts the box to hundredths of a millimetre with its corner moved to the origin: 3000 units
  // at 1000 per inch become 7620.
  mf->wmfFrame = RECT{0, 0, MulDiv(header->right - header->left, 2540, header->inch),
                      MulDiv(header->bottom - header->top, 2540, header->inch)};
  return mf;
}

// For callers that do not know the size: it is taken from the metafile's own length field. The
// memory must therefore hold both headers and the full length stated there.
HENHMETAFILE LoadPlaceableMetaFile(const tagAPMFILEHEADER* header) {
  if (!header) return nullptr;
  const auto* data = reinterpret_cast<const std::uint8_t*>(header);
  std::size_t length = 2 * static_cast<std::size_t>(DWord(data + sizeof(tagAPMFILEHEADER) + 6));
  return LoadPlaceableMetaFile(header, sizeof(tagAPMFILEHEADER) + length);
}

// Reads the whole file into memory and tells the three kinds apart by their
// signatures, never reading past what the file holds.
HENHMETAFILE LoadMetaFile(const char* fileName) {
  tagFILEMAP map;
  if (!MapFileReadOnly(fileName, nullptr, &map)) {
    Debug("LMF: MapFileReadOnly failed");
    return nullptr;
  }
  const auto* data = static_cast<const std::uint8_t*>(map.view);
  // On a mapping from MapFileReadOnly, mappingHandle carries the file's size in bytes.
  std::size_t size = map.mappingHandle;
  HENHMETAFILE mf = nullptr;
  // The enhanced signature sits at offset 40, so 44 bytes must exist before it is read. The
  // mapping only identifies this kind; the loader opens the file again by name.
  if (size >= 44 && DWord(data + 40) == ENHMETA_SIGNATURE) {
    Debug("LMF: Loading Enhanced metafile");
    mf = GetEnhMetaFileA(fileName);
    if (!mf) Debug("LMF: GetEnhMetaFile failed");
  } else if (size >= 4 && DWord(data) == APM_KEY) {
    Debug("LMF: Loading Placeable metafile");
    mf = LoadPlaceableMetaFile(reinterpret_cast<const tagAPMFILEHEADER*>(data), size);
    if (!mf) Debug("LMF: LoadPlaceableMetaFile failed");
  } else {
    // Everything without one of the two signatures is tried as a plain Windows metafile, and the
    // converter decides whether it is one.
    Debug("LMF: Loading Windows metafile");
    mf = SetWinMetaFileBits(data, size);
    if (!mf) Debug("LMF: SetWinMetaFileBits failed");
  }
  // The readers above work on the mapped bytes, so the view is released only after they return.
  CloseFileMapping(&map);
  return mf;
}

// The box is the picture's whole size in thousandths of an inch; a picture
// too large for the header's 16 bits at that resolution gets a coarser unit.
int SavePlaceableMetaFile(HENHMETAFILE emf, const char* fileName) {
  if (!fileName || !*fileName) {
    Debug("SPM: No Filename specified");
    return 0;
  }
  ENHMETAHEADER h;
  if (!GetEnhMetaFileHeader(emf, &h)) {
    Debug("SPM: GetEnhMetaFileHeader failed");
    return 0;
  }
  // The first call, without a buffer, only asks for the converted size; the second fills the space
  // reserved behind the header.
  std::size_t size = GetWinMetaFileBits(emf, 0, nullptr);
  if (size == 0) {
    Debug("SPM: GetWinMetaFileBits failed");
    return 0;
  }
  auto screen = CreateScreenDC();
  int dpiX = screen->GetDeviceCaps(LOGPIXELSX), dpiY = screen->GetDeviceCaps(LOGPIXELSY);
  std::vector<std::uint8_t> file(sizeof(tagAPMFILEHEADER) + size);
  tagAPMFILEHEADER apm{};
  apm.key = APM_KEY;
  int inch = 1000;
  // Tests all four edges, since left and top may be negative. At 96 dpi an edge at pixel 4800
  // gives 50000 with unit 1000, which is too large; halving to 500 gives 25000, which fits.
  auto fits = [&](int unit) {
    for (int v : {MulDiv(h.rclBounds.right + 1, unit, dpiX), MulDiv(h.rclBounds.bottom + 1, unit, dpiY),
                  MulDiv(h.rclBounds.left, unit, dpiX), MulDiv(h.rclBounds.top, unit, dpiY)})
      if (v > 32767 || v < -32768) return false;
    return true;
  };
  while (inch > 1 && !fits(inch)) inch /= 2;
  apm.inch = static_cast<std::uint16_t>(inch);
  apm.left = static_cast<std::int16_t>(MulDiv(h.rclBounds.left, inch, dpiX));
  apm.top = static_cast<std::int16_t>(MulDiv(h.rclBounds.top, inch, dpiY));
  // The header's bounds are inclusive; the box ends after the last pixel.
  apm.right = static_cast<std::int16_t>(MulDiv(h.rclBounds.right + 1, inch, dpiX));
  apm.bottom = static_cast<std::int16_t>(MulDiv(h.rclBounds.bottom + 1, inch, dpiY));
  // Must come after the other fields are set, because it is computed from them.
  apm.checksum = APMChecksum(&apm);
  std::memcpy(file.data(), &apm, sizeof apm);
  // A different size on the second call means an incomplete picture, so it counts as failure and
  // the target file is left untouched.
  if (GetWinMetaFileBits(emf, size, file.data() + sizeof apm) != size) {
    Debug("SPM: GetWinMetaFileBits failed");
    return 0;
  }
  std::string error;
  if (!kv::WriteFileAtomic(fileName, file.data(), file.size(), &error)) {
    Debug(("SPM: MapFileReadWrite failed: " + error).c_str());
    return 0;
  }
  return 1;
}

// Our metafiles carry no palette.
HPALETTE CreateMetaPalette(HENHMETAFILE emf) {
  ENHMETAHEADER h;
  if (!GetEnhMetaFileHeader(emf, &h) || h.nPalEntries == 0) return nullptr;
  // A header that does count palette entries is reported, and the answer is still null.
  Debug("CMP: GetEnhMetaFilePaletteEntries failed");
  return nullptr;
}

// Answers one shared, writable buffer that starts out empty. A name put there may have at most 255
// characters before its NUL; GetDCFromEMF takes its title from it.
char* GetFName() {
  static char name[256];
  return name;
}

// Opens a new in-memory recording, either framed like the given metafile with that picture already
// replayed into it, or blank and sized from the window. The context is returned still open, so the
// caller can draw more and then close it.
HDC GetDCFromEMF(HWND window, HENHMETAFILE emf, HPALETTE) {
  RECT r{0, 0, 500, 500};
  std::string title;
  if (emf) {
    ENHMETAHEADER h;
    if (!GetEnhMetaFileHeader(emf, &h)) {
      Debug("GetDCFromEMF: GetEnhMetaFileHeader failed!");
      return nullptr;
    }
    r = h.rclFrame;
    title = "Drovellant Windows Metafile";
  } else {
    if (window) {
      r = window->GetClientRect();
      r.right -= 1;
      r.bottom -= 1;
    }
    HDC dc = GetDC(window);
    // Turns pixels into hundredths of a millimetre: a client width of 800 gives 799 * 2540 / 96 =
    // 21140.
    r.right = MulDiv(r.right, 2540, dc ? dc->GetDeviceCaps(LOGPIXELSX) : 96);
    r.bottom = MulDiv(r.bottom, 2540, dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96);
    ReleaseDC(window, dc);
  }
  const char* fname = GetFName();
  // Only a blank recording is titled by file name, without folder and extension: "dir/wave.x"
  // gives "wave". A leading dot is not taken as the start of an extension.
  if (title.empty() && *fname) {
    std::string base = fname;
    std::size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    std::size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    title = base;
  }
  // Two strings, each ended by a NUL, and a further NUL to close the list. The size is passed
  // along because the text contains NULs.
  std::string description = std::string(GetGraphicsHost().AppName()) + '\0' + title + '\0' + '\0';
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &r, description.data(), description.size());
  if (!dc) return nullptr;
  dc->SetMapMode(MM_TEXT);
  if (emf) {
    // The frame in the metafile's own reference pixels, and its picture there.
    ENHMETAHEADER h;
    GetEnhMetaFileHeader(emf, &h);
    // Hundredths of a millimetre to device pixels: 25400 on a device 1920 pixels and 508 mm wide
    // gives 960. A device without a physical size would mean dividing by zero, so the value is
    // passed through.
    auto px = [](int v, int device, int mm) { return mm > 0 ? MulDiv(v, device, mm * 100) : v; };
    RECT to{px(r.left, h.szlDevice.cx, h.szlMillimeters.cx), px(r.top, h.szlDevice.cy, h.szlMillimeters.cy),
            px(r.right, h.szlDevice.cx, h.szlMillimeters.cx), px(r.bottom, h.szlDevice.cy, h.szlMillimeters.cy)};
    PlayEnhMetaFile(dc, emf, &to);
  }
  return dc;
}

unsigned PictureWidth(HENHMETAFILE emf) {
  ENHMETAHEADER h;
  // A picture holding no enhanced data is measured by the frame set at loading, at 96 pixels per
  // inch: 7620 gives 288. Others use the size of their own reference device.
  if (emf && emf->emf.empty() && emf->wmfFrame.right > 0)
    return static_cast<unsigned>(MulDiv(emf->wmfFrame.right - emf->wmfFrame.left, 96, 2540));
  if (!GetEnhMetaFileHeader(emf, &h) || h.szlMillimeters.cx <= 0) return 0;
  return static_cast<unsigned>(MulDiv(h.rclFrame.right - h.rclFrame.left, h.szlDevice.cx, h.szlMillimeters.cx * 100));
}

// Works like PictureWidth on the vertical values: a frame 12700 high on a device of 1080 pixels
// and 270 mm gives 508. An unreadable header or a missing physical size gives 0.
unsigned PictureHeight(HENHMETAFILE emf) {
  ENHMETAHEADER h;
  if (emf && emf->emf.empty() && emf->wmfFrame.bottom > 0)
    return static_cast<unsigned>(MulDiv(emf->wmfFrame.bottom - emf->wmfFrame.top, 96, 2540));
  if (!GetEnhMetaFileHeader(emf, &h) || h.szlMillimeters.cy <= 0) return 0;
  return static_cast<unsigned>(MulDiv(h.rclFrame.bottom - h.rclFrame.top, h.szlDevice.cy, h.szlMillimeters.cy * 100));
}

// --- file mappings

int MapFileReadOnly(const char* fileName, const char*, tagFILEMAP* map) {
  if (!fileName || !map) return 0;
  *map = tagFILEMAP{};
  int fd = ::open(fileName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  // Only regular files with content are accepted, since a mapping of length zero fails.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    ::close(fd);
    return 0;
  }
  std::size_t size = static_cast<std::size_t>(st.st_size);
  // The descriptor stays open with the view; both are released by CloseFileMapping, which needs
  // the size stored in the map.
  void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (view == MAP_FAILED) {
    ::close(fd);
    return 0;
  }
  *map = tagFILEMAP{fd, size, view};
  return 1;
}

int MapFileReadWrite(const char* fileName, const char*, tagFILEMAP* map, int creation, std::size_t size) {
  if (!fileName || !map || size == 0) return 0;
  *map = tagFILEMAP{};
  // Other creation values open an existing file and fail if there is none.
  int flags = O_RDWR | O_CLOEXEC;
  if (creation == 2) flags |= O_CREAT | O_TRUNC;  // CREATE_ALWAYS
  if (creation == 1) flags |= O_CREAT | O_EXCL;   // CREATE_NEW
  if (creation == 4) flags |= O_CREAT;            // OPEN_ALWAYS
  int fd = ::open(fileName, flags, 0666);
  if (fd < 0) return 0;
  struct stat st;
  // A shorter file is extended with zero bytes first, because touching mapped pages beyond the end
  // of a file raises a bus error. A longer file keeps its length, and only its first size bytes
  // are mapped.
  if (::fstat(fd, &st) != 0 || (static_cast<std::size_t>(st.st_size) < size &&
                                ::ftruncate(fd, static_cast<off_t>(size)) != 0)) {
    ::close(fd);
    return 0;
  }
  // A shared mapping, so that writes through the view reach the file.
  void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    ::close(fd);
    return 0;
  }
  *map = tagFILEMAP{fd, size, view};
  return 1;
}

// Accepts null and a map whose opening failed. The map is reset at the end, so a second call does
// not release the same view and descriptor again.
int CloseFileMapping(tagFILEMAP* map) {
  if (!map) return 1;
  if (map->view) ::munmap(map->view, map->mappingHandle);
  if (map->fileHandle >= 0) ::close(map->fileHandle);
  *map = tagFILEMAP{};
  return 1;
}
