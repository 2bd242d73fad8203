#pragma once
// TMetaFileGD, a drawing device that records into an enhanced metafile, and
// the metafile functions around it: loading enhanced, placeable and plain
// Windows metafiles, saving an enhanced metafile as a placeable Windows
// metafile, the placeable header's checksum, palettes, a new recording
// context sized for a metafile or a window, picture sizes, and read-only and
// read-write file mappings.
//
// Failures are written as short messages to the debugging output (standard
// error); the answers say only whether an operation worked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/gd.h"
#include "graphics/metarec.h"

#pragma pack(push, 2)
// The placeable-metafile header: 22 bytes in front of a Windows metafile.
struct tagAPMFILEHEADER {
  std::uint32_t key;
  std::uint16_t hmf;
  std::int16_t left, top, right, bottom;  // the picture's box, in units of inch
  std::uint16_t inch;                     // units per inch
  std::uint32_t reserved;
  std::uint16_t checksum;
};
#pragma pack(pop)
static_assert(sizeof(tagAPMFILEHEADER) == 22, "the placeable header is 22 bytes");

inline constexpr std::uint32_t APM_KEY = 0x9ac6cdd7;

// An open file mapping.
struct tagFILEMAP {
  int fileHandle = -1;
  std::size_t mappingHandle = 0;  // the size of the mapped view
  void* view = nullptr;
};

class TMetaFileGD : public TGD {
 public:
  TMetaFileGD(const TDC& reference, const char* fileName, const char* description,
              std::size_t descriptionLength);
  ~TMetaFileGD() override;

  int GetDeviceCaps(int index) override;
  void SelectObject(const TBrush& brush) override;
  void SelectObject(const TPen& pen) override;
  void SelectObject(const TFont& font) override;
  HGDIOBJ GetCurrentObject(unsigned kind) const override;
  void SelectStockObject(int index) override;
  void RestoreBrush() override { fDC.RestoreBrush(); }
  void RestorePen() override { fDC.RestorePen(); }
  void RestoreFont() override { fDC.RestoreFont(); }
  TColor GetBkColor() const override;
  TColor SetBkColor(TColor color) override;
  int GetBkMode() const override;
  int SetBkMode(int mode) override;
  int GetPolyFillMode() const override;
  int SetPolyFillMode(int mode) override;
  TColor GetTextColor() const override;
  TColor SetTextColor(TColor color) override;
  int SetMapMode(int mode) override;
  bool SetViewportExt(const TSize& extent, TSize* old = nullptr) override;
  bool ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom, TSize* old = nullptr) override;
  bool SetWindowExt(const TSize& extent, TSize* old = nullptr) override;
  bool SetWindowOrg(const TPoint& origin, TPoint* old = nullptr) override;
  bool DPtoLP(TPoint* points, int count = 1) const override;
  bool LPtoDP(TPoint* points, int count = 1) const override;
  bool GetCurrentPosition(TPoint& pos) const override;
  bool MoveTo(int x, int y) override;
  bool MoveTo(const TPoint& point) override { return MoveTo(point.x, point.y); }
  bool FillRect(int left, int top, int right, int bottom, const TBrush& brush) override;
  bool FillRect(const TRect& rect, const TBrush& brush) override;
  bool LineTo(int x, int y) override;
  bool LineTo(const TPoint& point) override { return LineTo(point.x, point.y); }
  bool Polygon(const TPoint* points, int count) override;
  bool Ellipse(int left, int top, int right, int bottom) override;
  bool Rectangle(int left, int top, int right, int bottom) override;
  bool TextOutA(int x, int y, const char* text, int len) override;
  bool TextOutA(const TPoint& point, const char* text, int len) override;
  bool ExtTextOutA(int x, int y, std::uint8_t options, const TRect* rect, const char* text, int len,
                   const int* dx) override;
  bool DrawTextA(const char* text, int len, const TRect& rect, std::uint8_t format) override;
  unsigned SetTextAlign(unsigned flags) override;
  bool GetTextExtent(const char* text, int len, TSize& size) override;
  TSize GetTextExtent(const char* text, int len) override;
  int GetFontHeight() override;
  bool GetTextMetricsA(TEXTMETRIC& metrics) const override;
  int Escape(int escape, int count, const void* in, void* out) override;
  int AbortDoc() override { return 1; }
  int EndPage() override { return 1; }
  int StartDocA(const char*, bool, DOCINFO*) override { return 1; }
  virtual int StartDocA(const char*, bool) { return 1; }
  int EndDoc() override { return 1; }
  bool RectVisible(const TRect& rect) const override;
  void SetClipRect(const TRect&) override {}
  int SelectClipRgn(const TRegion& region) override;
  void SetBoundingBox(const TRect&) override {}
  // The recording context clips as a device context does.
  bool IsClippingDevice() override { return true; }

  // Ends the recording (once) and writes the file when one was named: the
  // metafile, owned by the caller, or null when the file could not be
  // written (WriteError() says why).
  HENHMETAFILE Close();
  const std::string& WriteError() const { return fError; }

 private:
  HDC dc() const { return fDC.GetHDC(); }

  int bandGiven = 0;
  HDC metaFileDC;
  TDC fDC;
  std::string fError;
};

HENHMETAFILE LoadMetaFile(const char* fileName);
int SavePlaceableMetaFile(HENHMETAFILE emf, const char* fileName);
std::uint16_t APMChecksum(const tagAPMFILEHEADER* header);
// A placeable metafile in memory; the size bounds what is read (the
// pointer-only form trusts the sizes the data states).
HENHMETAFILE LoadPlaceableMetaFile(const tagAPMFILEHEADER* header);
HENHMETAFILE LoadPlaceableMetaFile(const tagAPMFILEHEADER* header, std::size_t size);
HPALETTE CreateMetaPalette(HENHMETAFILE emf);
HDC GetDCFromEMF(HWND window, HENHMETAFILE emf, HPALETTE palette);
unsigned PictureWidth(HENHMETAFILE emf);
unsigned PictureHeight(HENHMETAFILE emf);

int MapFileReadOnly(const char* fileName, const char* mappingName, tagFILEMAP* map);
int MapFileReadWrite(const char* fileName, const char* mappingName, tagFILEMAP* map, int creation,
                     std::size_t size);
int CloseFileMapping(tagFILEMAP* map);
char* GetFName();

// The debugging output the metafile functions report to (standard error
// unless a test installs its own).
using TDebugOutput = void (*)(const char* text);
TDebugOutput SetDebugOutput(TDebugOutput output);
