#pragma once
// Text annotations: free text in the drawing pane, fixed to a time, an
// edge, a segment or a row like a time marker, held as plain text and as
// rich text, in a font of its own or the pane's.  An edge or segment
// annotation may show its edge's times through %m (minimum), %M (maximum)
// and %u (their difference).
//
// The TEXT record:
//   TEXT<TAB>"plain"              (line breaks removed, nothing escaped)
//   TextRTF<TAB>"rich text"       (line breaks removed)
//   ATTACH ...                    (edge, segment and row anchors only)
//   YSLOT<TAB>slots
//   TIME<TAB>pixels from the edge (edge anchors) | time
//   FONT<TAB>DEFAULT | FONT<TAB>USER<TAB>{...} and an empty line
//   !
//   <empty line>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/mystring.h"
#include "graphics/fontobj.h"
#include "model/signals/attachable.h"

class TTextObject : public TAttachable {
 public:
  // The in-place editor's annotation: rtf at the point, placed by Move.
  TTextObject(const char* rtf, TSmartEvent* se, POINT pt, TAttachment kind);
  TTextObject();
  // The pending placement is not copied.
  TTextObject(const TTextObject& other);
  TTextObject& operator=(const TTextObject&) = delete;
  ~TTextObject() override = default;

  int GetSelType() const override { return 3; }
  int GetAttachableType() const { return 3; }
  TRect& CalcPaintRect() override;
  TRect& GetSelectRect() override { return PaintRect; }
  void Show(TGD& gd, double t0, double t1, int bottom) override;
  void printOn(std::ostream& os) override;
  bool readFrom(TFileParse& in) override;

  void SetText(const char* s);
  void SetTextRTF(const char* s);
  void SetYFromSlots(float slots);
  void SetYPixelOffset(int pixels);
  // The rich text with %m, %M and %u replaced (edge and segment anchors
  // only); plain gets the plain text with the same replacements.
  TMyString ProcessTextString(TMyString& plain) const;
  // Where a text of that measured size goes.
  TRect GetTextRect(const TRect& size) const;
  // The measured size on the device, in the mode the options choose;
  // lines gets the plain-mode lines (empty in rich mode).
  TRect Measure(TGD& gd, const TMyString& rtf, const TMyString& plain, std::vector<std::string>& lines) const;

  TMyString Text;
  TMyString TextRTF;
  TTextFontObject Font;
  // A script's one-shot placement request (keypad digits 1-3, 7-9).
  int TextPosition = 0;

 private:
  TRect fMeasured{0, 0, 0, 0};  // the size of the last measuring
};

void InstallTextBlockReader();
void RemoveTextBlockReader();
