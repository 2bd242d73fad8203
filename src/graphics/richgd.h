#pragma once
// TRichGD: the base of every concrete drawing device.  It draws and measures
// rich-text labels through a device context: the label is rewritten to the
// face and size of the font selected there (raised and lowered runs at
// GetScriptScale() of it), then measured or painted run by run with
// TRTFParser.  When the options turn rich text off, labels are plain text.
#include "core/mystring.h"
#include "graphics/gd.h"

class TRichGD : public TGD {
 public:
  TRichGD() = default;
  // Measures and draws through dc, which stays the caller's.
  explicit TRichGD(HDC dc) : fRichDC(dc) {}

  bool RichTextOut(int x, int y, const char* text, int len, unsigned kind) override;
  bool ExtRichTextOut(int x, int y, std::uint8_t options, const TRect* rect, const char* text,
                      int len, const int* dx, unsigned kind) override;
  bool GetRichTextExtent(const char* text, int len, TSize& size, unsigned kind) override;
  int StartPage() override { return 0; }
  bool IsClippingDevice() override { return true; }

  // The size of raised and lowered text relative to normal text.
  virtual float GetScriptScale() { return 0.65f; }

  // The label with the face of the device's font in every font-table entry
  // and explicit sizes from the device's font on every run.
  void PreProcessRTF(const char* text, TMyString& out);

 protected:
  // Devices that measure elsewhere (the file devices' screen DC) point the
  // context at their DC; it is never owned.
  void SetRichDC(HDC dc) { fRichDC.SetHandle(dc); }
  TDC& RichDC() { return fRichDC; }

 private:
  bool RichTextOn(unsigned kind) const;
  TDC fRichDC;
};
