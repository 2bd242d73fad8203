#pragma once
// TWMFGD: the drawing device that records a picture as a Windows metafile
// for the metafile export (and the clipboard picture).  Every drawing call is
// recorded in memory while a screen context, kept in step, answers the
// measuring and state questions.  GetMetaFilePict closes the recording and
// hands out the picture; SaveToFile writes it, atomically.
#include <string>

#include "graphics/metarec.h"
#include "graphics/richgd.h"

// The platform's metafile picture: mapping mode, extents in hundredths of a
// millimetre, the metafile.
struct METAFILEPICT {
  std::int32_t mm = MM_ANISOTROPIC;
  std::int32_t xExt = 0;
  std::int32_t yExt = 0;
  HMETAFILE hMF = nullptr;
};
// Frees a picture from GetMetaFilePict together with its metafile.
void DeleteMetaFilePict(void* picture);

// The band width in inches of the Windows metafile device; every
// construction sets it.
extern float PAPERSIZE_X;

class TWMFGD : public TRichGD {
 public:
  TWMFGD(const char* fileName, float scale);
  ~TWMFGD() override;

  int GetDeviceCaps(int index) override;
  void SelectObject(const TBrush& brush) override;
  void SelectObject(const TPen& pen) override;
  void SelectObject(const TFont& font) override;
  HGDIOBJ GetCurrentObject(unsigned kind) const override;
  void SelectStockObject(int index) override;
  void RestoreBrush() override {}
  void RestorePen() override {}
  void RestoreFont() override {}
  TColor GetBkColor() const override;
  TColor SetBkColor(TColor color) override;
  int GetBkMode() const override;
  int SetBkMode(int mode) override;
  int GetPolyFillMode() const override;
  int SetPolyFillMode(int mode) override;
  TColor GetTextColor() const override;
  TColor SetTextColor(TColor color) override;
  int SetMapMode(int mode) override;
  bool SetViewportExt(const TSize&, TSize* = nullptr) override { return true; }
  bool ScaleViewportExt(int, int, int, int, TSize* = nullptr) override { return true; }
  bool SetWindowExt(const TSize&, TSize* = nullptr) override { return true; }
  bool SetWindowOrg(const TPoint& origin, TPoint* old = nullptr) override;
  bool DPtoLP(TPoint* points, int count = 1) const override;
  bool LPtoDP(TPoint* points, int count = 1) const override;
  bool GetCurrentPosition(TPoint& pos) const override;
  bool MoveTo(int x, int y) override;
  bool MoveTo(const TPoint& point) override { return MoveTo(point.x, point.y); }
  bool FillRect(int left, int top, int right, int bottom, const TBrush& brush) override;
  bool FillRect(const TRect& rect, const TBrush& brush) override;
  bool LineTo(int x, int y) override;
  bool LineTo(const TPoint& point) override;
  bool Polygon(const TPoint* points, int count) override;
  bool Ellipse(int left, int top, int right, int bottom) override;
  bool Rectangle(int left, int top, int right, int bottom) override;
  bool RichTextOut(int x, int y, const char* text, int len, unsigned kind) override;
  bool TextOutA(int x, int y, const char* text, int len) override;
  bool TextOutA(const TPoint& point, const char* text, int len) override;
  bool ExtTextOutA(int x, int y, std::uint8_t options, const TRect* rect, const char* text, int len,
                   const int* dx) override;
  bool ExtRichTextOut(int x, int y, std::uint8_t options, const TRect* rect, const char* text,
                      int len, const int* dx, unsigned kind) override;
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
  int EndDoc() override { return 1; }
  bool RectVisible(const TRect&) const override { return true; }
  int SelectClipRgn(const TRegion&) override { return 0; }
  void SetBoundingBox(const TRect& rect) override;
  bool IsClippingDevice() override { return false; }
  void CopyToClipboard() override {}
  // Writes the closed metafile to the file; WriteError() says why it failed.
  void SaveToFile() override;
  // Closes the recording: a METAFILEPICT the caller frees with
  // DeleteMetaFilePict, or null (closed already).
  void* GetMetaFilePict() override;
  virtual void RectConvertMappings(RECT* rect, int toDevice);

  // The recording's coordinates of a drawing point.
  static int ConvertX(int x) { return x > 0 ? x : 1; }
  static int ConvertY(int y) { return y - 1 < 0 ? 0 : y - 1; }

  const TSize& PictureSize() const { return pictureSize; }
  // Whether the last SaveToFile wrote the file, and why not.
  bool Saved() const { return fSaved; }
  const std::string& WriteError() const { return fError; }
  TMetaFileDC* Recording() { return metaFileDC.get(); }

 private:
  HDC Screen() const { return screenDC.GetHDC(); }
  // Where a text of the current alignment is written from: a right-aligned
  // one from its left end.
  int TextX(int x, const char* text, int len);

  std::unique_ptr<TMetaFileDC> metaFileDC;
  HMETAFILE metaFile = nullptr;
  std::string fileName;
  TSize pictureSize;
  int bandGiven = 0;
  TScreenDC screenDC;
  HGDIOBJ curPen, curBrush, curFont;
  bool fSaved = false;
  std::string fError;
  unsigned fAlign = 0;
};
