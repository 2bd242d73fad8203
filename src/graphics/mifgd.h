#pragma once
// TMifGD: the drawing device that writes a picture as FrameMaker MIF 3.00
// text.  Every line, polygon, rectangle, ellipse and text becomes one
// top-level graphic object in millimetres, a member of group 1; pen and fill
// selections are statements between the objects.  The text is built in
// memory and written as a whole at EndDoc (or destruction), so a failed
// export never leaves a half-written file.  Text is measured on the screen.
#include <string>

#include "core/mystring.h"
#include "graphics/richgd.h"

class TMifGD : public TRichGD {
 public:
  TMifGD();
  TMifGD(const char* fileName, float widthInches);
  ~TMifGD() override;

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
  TColor GetTextColor() const override { return TColor::Black; }
  TColor SetTextColor(TColor) override { return TColor::Black; }
  int SetMapMode(int) override { return MM_TEXT; }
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
  bool LineTo(const TPoint& point) override;
  bool Polygon(const TPoint* points, int count) override;
  bool Ellipse(int left, int top, int right, int bottom) override;
  bool Rectangle(int left, int top, int right, int bottom) override;
  bool RichTextOut(int x, int y, const char* text, int len, unsigned kind) override;
  bool TextOutA(int x, int y, const char* text, int len) override;
  bool TextOutWithOverbar(int x, int y, const char* text, int len) override;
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
  // Completes and writes the file: 1 when it is on disk, SP_ERROR when it
  // could not be written (a file that was there stays as it was).
  int EndDoc() override;
  bool RectVisible(const TRect&) const override { return true; }
  int SelectClipRgn(const TRegion&) override { return 0; }
  void SetBoundingBox(const TRect&) override {}
  bool IsClippingDevice() override { return false; }
  float GetScriptScale() override { return 0.75f; }

  // The group statement that ends the file (once).
  void TailInfo();
  // The factor that brings the picture's layout width to the chosen width
  // in inches.
  float Scale() const;
  float PixelsXToM(int d);
  float PixelsYToM(int d);
  void DoFill() {}
  // The text as a MIF string holds it: backslash, quotes, greater-than and
  // tab as their backslash sequences, bytes above 127 as \xnn.
  static TMyString Backslashify(const TMyString& text);
  void OutputColor(TColor color);
  bool TextOutWithAttrib(int, int, bool, bool, bool, bool, bool, const char*, int) { return true; }

  // The MIF text so far, and why the last write failed.
  const std::string& Text() const { return fOut; }
  const std::string& WriteError() const { return fError; }

 private:
  void Line(const std::string& s) {
    fOut += s;
    fOut += '\n';
  }
  std::string Mm(float v) const;
  std::string PointMm(int x, int y);
  std::string ShapeRect(int l, int t, int r, int b);
  int FontSize(const LOGFONT& lf);
  LOGFONT CurrentLogFont() const;
  void WriteFont(const LOGFONT& lf, bool overline);
  void TextLine(int x, int y, const char* text, bool overbar);
  bool WriteFile();

  std::string fileName;
  std::string fOut;
  int bandGiven = 0;
  TPoint curPos;
  TPoint windowOrg;
  TPoint viewportOrg;
  unsigned textAlign = 0;
  TSize viewportExt{1, 1};
  TSize windowExt{1, 1};
  HGDIOBJ curFont = nullptr;
  HGDIOBJ prevFont = nullptr;
  HGDIOBJ curPen = nullptr;
  HGDIOBJ curBrush = nullptr;
  float widthInches;
  TScreenDC screenDC;
  bool fTailWritten = false;
  bool fWritten = false;
  std::string fError;
};
