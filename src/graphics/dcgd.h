#pragma once
// TDCGD: the drawing device over a device context.  Every window that
// paints the diagram wraps its paint DC in one for the paint; printing makes
// one over the printer's DC; fonts are measured through one over a screen
// DC.  Each operation goes to the DC.  The DC stays the caller's: destroying
// the device selects back the pen, brush and font the DC held before the
// device first replaced them, and leaves the DC open.
#include "graphics/richgd.h"

class TDCGD : public TRichGD {
 public:
  explicit TDCGD(HDC dc);
  ~TDCGD() override;

  int GetDeviceCaps(int index) override;
  void SelectObject(const TBrush& brush) override;
  void SelectObject(const TPen& pen) override;
  void SelectObject(const TFont& font) override;
  HGDIOBJ GetCurrentObject(unsigned kind) const override;
  void SelectStockObject(int index) override;
  void RestoreBrush() override;
  void RestorePen() override;
  void RestoreFont() override;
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
  bool MoveTo(const TPoint& point) override;
  bool FillRect(int left, int top, int right, int bottom, const TBrush& brush) override;
  bool FillRect(const TRect& rect, const TBrush& brush) override;
  bool LineTo(int x, int y) override;
  bool LineTo(const TPoint& point) override;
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
  int AbortDoc() override;
  int StartPage() override;
  int EndPage() override;
  int StartDocA(const char* docName, bool printToFile, DOCINFO* info) override;
  int EndDoc() override;
  bool RectVisible(const TRect& rect) const override;
  void SetClipRect(const TRect& rect) override;
  int SelectClipRgn(const TRegion& region) override;
  void SetBoundingBox(const TRect& rect) override;
  bool IsClippingDevice() override { return true; }
  void CopyToClipboard() override {}
  void SaveToFile() override {}
  void* GetMetaFilePict() override { return nullptr; }
  float GetScriptScale() override { return 0.65f; }

  HDC GetHDC() const { return fDC.GetHDC(); }

 protected:
  // The enhanced-metafile device points both contexts at its recording DC.
  void SetDC(HDC dc);

 private:
  HDC Out() const { return fDC.GetHDC(); }
  HDC Attr() const { return fDC.GetAttributeHDC(); }
  TDC fDC;
};
