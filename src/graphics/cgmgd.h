#pragma once
// TCGMGD: the drawing device that writes a picture as a binary CGM file.
// The picture is built in memory by the CGM writer once SetBoundingBox has
// given its size; EndDoc (or, failing that, destruction) writes the file.
// Lines and fills come in four greys, text uses two typefaces, and text is
// measured on the screen.
#include <string>

#include "graphics/cgm.h"
#include "graphics/richgd.h"

class TCGMGD : public TRichGD {
 public:
  explicit TCGMGD(const char* fileName);
  ~TCGMGD() override;

  int GetDeviceCaps(int index) override;
  void SelectObject(const TBrush& brush) override;
  void SelectObject(const TPen& pen) override;
  void SelectObject(const TFont& font) override;
  HGDIOBJ GetCurrentObject(unsigned kind) const override;
  void SelectStockObject(int index) override;
  void RestoreBrush() override {}
  void RestorePen() override {}
  void RestoreFont() override {}
  TColor GetBkColor() const override { return TColor::White; }
  TColor SetBkColor(TColor) override { return TColor::White; }
  int GetBkMode() const override { return OPAQUE; }
  int SetBkMode(int) override { return OPAQUE; }
  int GetPolyFillMode() const override { return ALTERNATE; }
  int SetPolyFillMode(int) override { return ALTERNATE; }
  // Text is drawn in the writer's default text colour, black.
  TColor GetTextColor() const override { return TColor::Black; }
  TColor SetTextColor(TColor) override { return TColor::Black; }
  int SetMapMode(int) override { return MM_TEXT; }
  bool SetViewportExt(const TSize& extent, TSize* old = nullptr) override;
  bool ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom, TSize* old = nullptr) override;
  bool SetWindowExt(const TSize& extent, TSize* old = nullptr) override;
  bool SetWindowOrg(const TPoint& origin, TPoint* old = nullptr) override;
  bool DPtoLP(TPoint*, int = 1) const override { return true; }
  bool LPtoDP(TPoint*, int = 1) const override { return true; }
  bool GetCurrentPosition(TPoint& pos) const override;
  bool MoveTo(int x, int y) override;
  bool MoveTo(const TPoint& point) override { return MoveTo(point.x, point.y); }
  bool FillRect(int, int, int, int, const TBrush&) override { return true; }
  bool FillRect(const TRect&, const TBrush&) override { return true; }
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
  // Abandons the picture: nothing is written, the file that was there stays.
  int AbortDoc() override {
    fWritten = true;
    return 1;
  }
  int EndPage() override { return 1; }
  int StartDocA(const char*, bool, DOCINFO*) override { return 1; }
  // Writes the file: 1 when it is complete on disk, SP_ERROR when it could
  // not be written (the file that was there before stays as it was).
  int EndDoc() override;
  bool RectVisible(const TRect&) const override { return true; }
  int SelectClipRgn(const TRegion&) override { return 0; }
  void SetBoundingBox(const TRect& rect) override;
  bool IsClippingDevice() override { return false; }

  // CGM coordinates of a device point: y grows upward from the picture's
  // bottom; points left of or below the picture are pulled onto its edge.
  int ToCgmX(int x) const;
  int ToCgmY(int y) const;

  // Why the last write failed (empty after a successful one).
  const std::string& WriteError() const { return fError; }
  const cdImageRecord* Image() const { return image; }

 private:
  bool WriteFile();
  void OutlineInPenColour();

  cdImagePtr image = nullptr;
  std::string fileName;
  TPoint curPos;
  int bandGiven = 0;
  TSize viewportExt{1, 1};
  TSize windowExt{1, 1};
  TPoint windowOrg;
  unsigned textAlign = 0;
  HGDIOBJ curFont;
  HGDIOBJ curPen;
  HGDIOBJ curBrush;
  int pictureHeight = 0;
  int penStyle = 0;
  int whiteIndex = 0, greyIndex = 0, lightGreyIndex = 0, blackIndex = 1;
  TScreenDC screenDC;
  bool fWritten = false;
  std::string fError;
};
