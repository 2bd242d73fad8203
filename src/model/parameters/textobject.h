#pragma once
// Text annotations: free text in the drawing pane, fixed to a time, an
// edge, a segment or a row like a time marker, held as plain text and as
// rich text, in a font of its own or the pane's.  An edge or segment
// annotation may show its edge's times through %m (minimum), %M (maximum)
// and %u (their difference).
//
// The TEXT record:
//   [HIDDEN<TAB>]TEXT<TAB>"plain" (line breaks removed, nothing escaped)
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
  // A font of its own: the style's default font at points size, then
  // name when it is a whole font description ({...}, see FONT); the text
  // gets bold and italic throughout as asked.
  void SetTheFont(const char* name, int points, bool bold, bool italic);
  // The font dialog over the drawing pane; what changed is repainted.
  // True when a font was chosen.
  bool ChangeTheFont();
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
  // A script's one-shot placement request (keypad digits 1-3 below the
  // last row, 7-9 in a blank top row; left, centred, right).
  int TextPosition = 0;

  // Where the last drawing put a text that waits for its placement: it is
  // drawn there, and PlacePendingTexts makes that its place once the
  // paint is over.  A paint never changes the rows or the anchor.
  struct TPlacement {
    bool planned = false;
    bool onScreen = false;  // the target row was in the window
    bool topRow = false;    // the request needs the blank top row
    TRect rect{0, 0, 0, 0};
  };
  const TPlacement& Planned() const { return fPlan; }
  // Carries out the planned placement; false when nothing was planned or
  // the target row was out of sight (the request then stays).
  bool CommitPlacement();

 private:
  // Plans a pending request for a drawing up to time t1; false when the
  // target row is out of sight, so nothing is drawn.
  bool PlanPlacement(double t1);

  TRect fMeasured{0, 0, 0, 0};  // the size of the last measuring
  TPlacement fPlan;
};

// True when a text of the active diagram waits for an automatic placement.
bool HasPendingTextPlacement();
// Carries out the placements the last drawing planned, after the paint: the
// blank top row is inserted once per diagram, and each text whose row was
// in sight is fixed to the row under it.  True when the diagram changed.
bool PlacePendingTexts();

void InstallTextBlockReader();
void RemoveTextBlockReader();
