#pragma once
// Metafiles written by our own code: a recording device context that turns
// every drawing call into Windows-metafile records, enhanced-metafile
// records, or both, as little-endian binary; the metafile handles it closes
// into; and the GDI-style functions over them (create, close, copy, header,
// conversion to the Windows form).
//
// The recording context measures text on the screen, so the drawing code
// lays out its texts exactly as it does for the other file devices.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"

// A closed metafile.  A Windows metafile has only wmf; an enhanced one has
// emf, and wmf too when it was recorded in both forms (its Windows form).
struct TMetaFile {
  std::vector<std::uint8_t> wmf;
  std::vector<std::uint8_t> emf;
  bool enhanced = false;
  // The picture's frame (hundredths of a millimetre) of a Windows metafile
  // that came with a placeable header; empty otherwise.
  RECT wmfFrame{};
};
using HMETAFILE = TMetaFile*;
using HENHMETAFILE = TMetaFile*;

// The enhanced-metafile signature at offset 40 of its header: " EMF".
inline constexpr std::uint32_t ENHMETA_SIGNATURE = 0x464D4520;

// The fields of an enhanced-metafile header (the first 100 bytes).
struct ENHMETAHEADER {
  std::uint32_t iType = 1;
  std::uint32_t nSize = 100;
  RECT rclBounds;  // inclusive, reference-device pixels
  RECT rclFrame;   // hundredths of a millimetre
  std::uint32_t dSignature = ENHMETA_SIGNATURE;
  std::uint32_t nVersion = 0x10000;
  std::uint32_t nBytes = 0;
  std::uint32_t nRecords = 0;
  std::uint16_t nHandles = 1;
  std::uint16_t sReserved = 0;
  std::uint32_t nDescription = 0;  // characters
  std::uint32_t offDescription = 0;
  std::uint32_t nPalEntries = 0;
  SIZE szlDevice;       // reference device, pixels
  SIZE szlMillimeters;  // reference device, millimetres
};

class TWmfRecords;
class TEmfRecords;

class TMetaFileDC : public TGdiDC {
 public:
  enum : unsigned { kWmf = 1, kEmf = 2 };
  // reference: the device whose resolution the picture is laid out for (null:
  // the screen).  frame (hundredths of a millimetre) or null: the frame is
  // the box around what is drawn.  description: application, NUL, title,
  // NUL, NUL (may be empty).
  TMetaFileDC(unsigned forms, HDC reference, const RECT* frame, std::string description);
  ~TMetaFileDC() override;

  bool IsOpen() const { return fOpen; }
  // Ends the recording; null when it was closed already.
  std::unique_ptr<TMetaFile> Close();
  // The file CloseEnhMetaFile writes (empty: memory only).
  void SetTargetFile(std::string file) { fTarget = std::move(file); }
  const std::string& TargetFile() const { return fTarget; }
  // The picture's extent in reference-device pixels, declared before the
  // recording ends: the enhanced form's frame is that rectangle, and its
  // bounds hold it as well as what is drawn.
  void SetExtent(const RECT& extent);
  // Records so far (for measuring the recorder).
  std::size_t RecordCount() const;

  HGDIOBJ SelectObject(HGDIOBJ obj) override;
  COLORREF SetBkColor(COLORREF c) override;
  int SetBkMode(int mode) override;
  int SetPolyFillMode(int mode) override;
  COLORREF SetTextColor(COLORREF c) override;
  unsigned SetTextAlign(unsigned flags) override;
  int SetMapMode(int mode) override;
  bool SetWindowOrgEx(int x, int y, POINT* old) override;
  bool SetWindowExtEx(int cx, int cy, SIZE* old) override;
  bool SetViewportOrgEx(int x, int y, POINT* old) override;
  bool SetViewportExtEx(int cx, int cy, SIZE* old) override;
  bool MoveToEx(int x, int y, POINT* old) override;
  bool LineTo(int x, int y) override;
  bool TextOut(int x, int y, const char* text, int len) override;
  bool ExtTextOut(int x, int y, unsigned options, const RECT* rect, const char* text, int len,
                  const int* dx) override;
  int GetDeviceCaps(int index) const override;

 protected:
  bool DoPolyline(const POINT* points, int count) override;
  bool DoPolygon(const POINT* points, int count) override;
  bool DoRectangle(const RECT& r) override;
  bool DoEllipse(const RECT& r) override;
  bool DoFillRect(const RECT& r, const LOGBRUSH& brush) override;
  bool DoText(int x, int y, std::string_view text, const RECT* clip, const RECT* opaque,
              const int* dx) override;
  bool DoMeasure(std::string_view text, SIZE* size) const override;
  bool DoMetrics(TEXTMETRIC* tm) const override;

 private:
  void Text(int x, int y, std::string_view text, unsigned options, const RECT* rect);
  void Bound(int x, int y);
  void BoundText(int x, int y, std::string_view text);
  void SyncMeasureFont() const;

  bool fOpen = true;
  std::unique_ptr<TWmfRecords> fWmf;
  std::unique_ptr<TEmfRecords> fEmf;
  std::unique_ptr<TGdiDC> fMeasure;
  mutable HGDIOBJ fMeasureFont = nullptr;
  int fRefWidth, fRefHeight, fRefDpiX, fRefDpiY;
  bool fHaveFrame;
  RECT fFrame;
  bool fHaveBounds = false;
  RECT fBounds{};
  std::string fDescription;
  std::string fTarget;
};

// --- the GDI-style functions

// A recording context for a Windows metafile in memory.
HDC CreateMetaFile(const char* fileName);
// Ends it: the metafile, or null (not a recording context, or closed).  The
// context stays the caller's to delete.
HMETAFILE CloseMetaFile(HDC dc);
bool DeleteMetaFile(HMETAFILE mf);
// Writes the metafile to the file (atomically) and answers a copy, or null
// when the file could not be written (*error says why).
HMETAFILE CopyMetaFile(HMETAFILE mf, const char* fileName, std::string* error = nullptr);

// A recording context for an enhanced metafile, kept in memory and written to
// fileName (when given) by CloseEnhMetaFile.  It records the Windows form as
// well, for GetWinMetaFileBits.
HDC CreateEnhMetaFileA(HDC reference, const char* fileName, const RECT* frame,
                       const char* description, std::size_t descriptionLength);
// Ends the recording and writes its file: null when the file could not be
// written (*error says why) or dc is no open recording.
HENHMETAFILE CloseEnhMetaFile(HDC dc, std::string* error = nullptr);
bool DeleteEnhMetaFile(HENHMETAFILE emf);
// Reads an enhanced metafile; null when the file is none.
HENHMETAFILE GetEnhMetaFileA(const char* fileName);
// The header; false when it cannot be read.
bool GetEnhMetaFileHeader(HENHMETAFILE emf, ENHMETAHEADER* header);
// The Windows form: its size in bytes; with a buffer, also the bytes (size
// at most capacity).  0 when there is none.
std::size_t GetWinMetaFileBits(HENHMETAFILE emf, std::size_t capacity, std::uint8_t* buffer);
// Plays an enhanced metafile's records into a device context, the picture's
// bounds mapped onto rect (device units of dc; null: where it was drawn).
bool PlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT* rect);
// A metafile handle over Windows-metafile bytes (its own standard header
// first); null when they are not one.
HENHMETAFILE SetWinMetaFileBits(const std::uint8_t* data, std::size_t size);
