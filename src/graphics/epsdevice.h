#pragma once
// TEPSGD: writes a drawing as one Encapsulated PostScript page.  While the
// drawing is made the page body goes to a scratch file beside the target and
// the extent of the ink is tracked; finishing the device writes the target:
// the EPS header line, the bounding box of what was drawn, and the body.
// Text is measured on the screen, as the diagram was laid out there.
//
// Device units are 1/150 inch with y growing downward; a device point (x, y)
// lands at (0.48 x, 763.68 - 0.48 y) PostScript points.  Lines are black,
// fills one of four greys.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/richgd.h"

extern const char* const EPSHeader;     // "%!PS-Adobe-3.0 EPSF-3.0\n"
extern const char* const EPSScaling;    // "72 300 div 72 300 div scale\n"
extern const char* const EPSTranslate;  // "0 3182 translate\n"
extern const char* const EPSEOF;        // "%%EOF"

class TEPSGD : public TRichGD {
 public:
  explicit TEPSGD(const char* fileName);
  ~TEPSGD() override;
  TEPSGD(const TEPSGD&) = delete;
  TEPSGD& operator=(const TEPSGD&) = delete;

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
  int SetMapMode(int) override { return 1; }
  bool SetViewportExt(const TSize& extent, TSize* old = nullptr) override;
  bool ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom, TSize* old = nullptr) override;
  bool SetWindowExt(const TSize& extent, TSize* old = nullptr) override;
  bool SetWindowOrg(const TPoint& origin, TPoint* old = nullptr) override;
  bool DPtoLP(TPoint*, int = 1) const override { return true; }
  bool LPtoDP(TPoint*, int = 1) const override { return true; }
  bool GetCurrentPosition(TPoint& pos) const override;
  bool MoveTo(int x, int y) override;
  bool MoveTo(const TPoint& point) override;
  bool FillRect(int, int, int, int, const TBrush&) override { return true; }
  bool FillRect(const TRect&, const TBrush&) override { return true; }
  bool LineTo(int x, int y) override;
  bool LineTo(const TPoint& point) override;
  bool Polygon(const TPoint* points, int count) override;
  bool Ellipse(int left, int top, int right, int bottom) override;
  bool Rectangle(int left, int top, int right, int bottom) override;
  bool RichTextOut(int x, int y, const char* rtf, int len, unsigned kind) override;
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
  // Abandons the picture: the target is left as it was (a cancelled print
  // must not leave a picture of its first pages).
  int AbortDoc() override;
  int EndPage() override { return 1; }
  int StartDocA(const char*, bool, DOCINFO*) override { return 1; }
  // Ends the body; SP_ERROR when the body could not be written.
  int EndDoc() override;
  bool RectVisible(const TRect&) const override { return true; }
  int SelectClipRgn(const TRegion&) override { return 0; }
  // The picture's extent: the box holds it as well as whatever is drawn.
  void SetBoundingBox(const TRect& rect) override;
  bool IsClippingDevice() override { return false; }

  // Writes the target file (the destructor does it when nobody did).  The
  // target is replaced only by a complete file; false, with Error() telling
  // why, when it could not be written, and the old target is then intact.
  bool Finish();
  const std::string& Error() const { return fError; }

  // The box of the ink in device units (written coordinates); empty when
  // nothing was drawn.
  TRect InkBox() const;

 private:
  void WriteBodyHeader();
  void TailInfo();
  // Widens the box by a point or by a rectangle, in written coordinates.
  void CheckBoundingBox(int x, int y);
  void CheckBoundingBox(int left, int top, int right, int bottom);
  void DoDashedPen();
  // One stroke from (cx, cy) to (x, y) in device coordinates, clipped to the
  // clip rectangle's left and right edges; false when nothing is left.
  bool StrokeSegment(int cx, int cy, int x, int y);
  void PreProcessRTF(const char* rtf, TMyString& result);
  void SelectMeasureFont(HFONT font);
  std::string PsFontName(const LOGFONT& lf) const;
  void WriteFontLine(const std::string& name, int size);
  void Out(const std::string& line);
  void OutPoint(int x, int y, const char* op);
  void Fail(const std::string& what);

  std::FILE* outStream = nullptr;
  int bandGiven = 0;
  TPoint curPos;
  TPoint windowOrg;
  unsigned textAlign = 0;
  TSize viewportExt{1, 1};
  TSize windowExt{1, 1};
  HFONT curFont = nullptr;
  float fillGray = 1.0f;
  bool fillHollow = false;  // the null brush: outlines only
  int penWidth = 1;
  float penGray = 0.0f;  // white for an erasing pen
  int penStyle = 0;
  bool boxSet = false;
  int boxLeft = -1;
  int boxBottom = -1;
  int boxRight = -1;
  int boxTop = -1;
  TScreenDC screenDC;
  std::string fileName;
  std::string tempFileName;
  std::string fLine;
  std::string fError;
  bool fEnded = false;
  bool fFinished = false;
  // Pen handles GetCurrentObject made; callers may select them again later,
  // so they live as long as the device.
  HPEN fPenHandle = nullptr;
  std::vector<HPEN> fOldPens;
};

// The PostScript name for a face, weight and slant: the common Windows faces
// map to the standard PostScript families, anything else to Helvetica.
std::string EPSFontName(const char* face, bool bold, bool italic);

// A PostScript string body: backslash, parentheses and colon escaped, bytes
// that are not printable ASCII written as octal escapes, so that no text can
// break a line of the file.
std::string EPSEscape(const char* text, int len);
