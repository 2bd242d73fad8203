#pragma once
// Time markers: named vertical marks across the diagram at one time, fixed
// to a time or attached to an edge.  The type says what a marker is for
// (documentation, the end of the diagram, a time break that compresses a
// stretch of the time axis, loop, pause and HDL-code instructions for the
// generated test bench); the label is chosen from the name, the time, the
// type, the comment or a pattern.
//
// The MARKER record:
//   MARKER<TAB>name
//   ATTACH ...                    (edge, segment and row anchors only)
//   TIME<TAB>t  RELATIVETIME<TAB>dt  DISPLAYAS<TAB>0..7
//   MARKERTYPE<TAB>type  WHILERETURN<TAB>argument  SNAPTO<TAB>0|1
//   ConnectToEdge<TAB>0           (only when the edge link is not drawn)
//   COMPRESSTIME<TAB>length  COMMENT<TAB>comment
//   MarkerCustDispString<TAB>..., MarkerCustomDisplayStringRTF<TAB>...
//                                 (only when they differ from the style's)
//   ForLoopBegin, ForLoopEnd, ForLoopIncrement, ForLoopIndex
//                                 (only when ForLoopBegin is not blank)
//   !
//   <empty line>
#include <functional>
#include <iosfwd>
#include <utility>
#include <vector>

#include "core/mystring.h"
#include "core/namedobj.h"
#include "core/prop.h"
#include "model/signals/attachable.h"

class TSignalObj;

// The marker types, in the order the marker dialog offers them.
inline constexpr int kMarkerTypeCount = 11;
extern const char* const kMarkerTypes[kMarkerTypeCount];

// Label choices (DISPLAYAS).
enum TMarkerDisplay : int {
  kMarkerShowName = 0,
  kMarkerShowTime = 1,
  kMarkerShowMinMax = 2,
  kMarkerShowDistance = 3,
  kMarkerShowType = 4,
  kMarkerShowDefault = 5,  // the diagram style's choice and custom labels
  kMarkerShowComment = 6,
  kMarkerShowCustom = 7,
};

class TTimeMarker : public TNamedObj, public TAttachable {
 public:
  // The marker tool's marker: moved to pt (snapping applies), named
  // automatically, showing the style's default label.
  TTimeMarker(TSmartEvent* se, POINT pt, TAttachment kind);
  // The reader's marker: no name, no move, display choice 0.
  TTimeMarker();
  // Name, comment and custom labels start empty: the copying code names the
  // copy.
  TTimeMarker(const TTimeMarker& other);
  TTimeMarker& operator=(const TTimeMarker&) = delete;
  ~TTimeMarker() override = default;

  // The prefix of the marker tool's automatic names ("MARK"); the button
  // bar lets the user change it.
  static const char* AutoNamePrefix;

  // --- Naming -------------------------------------------------------------------
  void SetName(const char* newName) override;
  // Any time marker of the active diagram, this one included; text objects
  // do not count.
  bool NameAlreadyUsed(const char* text) const override;

  // --- Attachable -----------------------------------------------------------------
  void Move(int x, int y) override;
  void MoveToTime(double t, int y) override;
  TRect& CalcPaintRect() override;
  bool LabelSpan(TGD& gd, int& left, int& right, int& row) override;
  TRect& GetSelectRect() override;
  void Show(TGD& gd, double t0, double t1, int bottom) override;
  // The time ruler draws the time breaks into its own strip (bottom is its
  // height there).
  void Show(TGD& gd, double t0, double t1, int bottom, bool ruler);
  int GetSelType() const override { return 5; }
  int GetAttachableType() const { return 5; }
  bool IsEndDiagramMarker() const override;
  void printOn(std::ostream& os) override;
  bool readFrom(TFileParse& in) override;

  // --- Queries ----------------------------------------------------------------------
  // The own "Type", else the diagram's "DefaultType", else "".
  const char* GetType() const { return Props.GetValueOrDefault("Type"); }
  bool IsTimeBreak() const;
  // A marker fixed to a time writes its label in the marker band above the
  // rows, clear of every waveform; one tied to a row writes it in its row.
  bool LabelInBand() const { return Attachment == AttachedToTime; }
  double GetCompressTime() const { return CompressTime; }
  // The compression time as display-unit text; "" when it is 0.
  TMyString GetCompressTimeStr() const;
  // "fs" ... "Ms" for the display unit of the options; "" for any other.
  static const char* GetDisplayTimeUnitStr();
  TSignalObj* GetRelativeSig() const;
  // The label; kind 1 plain text, 2 rich text (only for a custom pattern
  // while rich text is on and plainOnly is false).  A marker at the global
  // default whose chosen label is empty shows its name.
  TMyString GetDisplayStringPtr(unsigned& kind, bool plainOnly) const;
  // The label a type gives for the "Type" choice.
  TMyString GetTypeLabel() const;
  // %n name, %mv time, %Mv time + compression, %md compression, %t type.
  void ProcessUserDefinedLabel(const char* pattern, TMyString& out) const;

  // --- Changes ----------------------------------------------------------------------
  void SetCustom(const char* text);
  void FlipConnectToEdge() { Props.SetBoolean("ConnectToEdge", !Props.Is("ConnectToEdge")); }
  // On: every other marker of the active diagram stops snapping.
  void SetSnap(bool on);
  // Drags the last event of every plain row to this marker's time.
  void SnapTo();

  // --- Drawing ------------------------------------------------------------------------
  // The column of the marker's time in the drawing window.
  int XPixel() const;
  // The label's width on the device; the paint rectangle uses the width
  // last measured (TextLength), since it has no device of its own.
  int CalcTextLength(TGD& gd);
  // The top of the row the label is written in.
  int LabelRowTop() const;
  void DrawLineMarker(TGD& gd, int x, int bottom);
  void DrawDotMarker(TGD& gd, int x, int bottom, bool ruler);
  void DrawCurvedMarker(TGD& gd, int x, int bottom, bool ruler);
  void DrawJaggedMarker(TGD& gd, int x, int bottom, bool ruler);
  void DrawConnectToEdge(TGD& gd, int x);
  // The marker's own pen (the End Diagram pen or black) selected on gd;
  // the device's pen is to be restored by the caller.
  void SelectPen(TGD& gd) const;
  // One curve of the curved break; a, b its top point, c its width, h its
  // height.
  static std::vector<TPoint> CurveOutline(int a, int b, int c, int h);
  // Down the left edge, back up the right one, at most 200 points a side.
  static std::vector<TPoint> JaggedOutline(int x, int bottom, int step);

  // --- Data ---------------------------------------------------------------------------
  int SymbolWidth = 0;
  int TextLength = 0;
  int SymbolHalfWidth = 0;
  double CompressTime = 0.0;
  int ConnectionRow = 0;
  int DisplayPref = 0;
  TMyString CustomLabel;
  TMyString CustomLabelRTF;
  TMyString Comment;
  TPropList Props;

 private:
  // The label the display choice (or the style's, for the global default)
  // gives, empty or not.
  TMyString ChosenLabel(unsigned& kind, bool plainOnly) const;
  void InitProps();
};

// The attachable as a time marker, or null.
inline TTimeMarker* ToTimeMarker(TAttachable* a) {
  return a && a->GetSelType() == 5 ? static_cast<TTimeMarker*>(a) : nullptr;
}

// The x spans of the active diagram's time-break symbols, their times
// brought to x by toX.  A symbol not drawn yet is taken as wide as the
// widest kind (the dots').
std::vector<std::pair<long long, long long>> TimeBreakSymbolSpans(const std::function<long long(double)>& toX);

// The band above the rows where the markers fixed to a time write their
// labels: the foot of the time ruler on screen, below the ruler band in a
// print and in every picture.  Its lines stack labels that would cover one
// another; a diagram without such labels has no band.
struct TMarkerBand {
  int lanes = 0;
  int laneHeight = 0;
  int Height() const { return lanes > 0 ? lanes * laneHeight + 2 : 0; }
};

// One label of the band: its marker, its pixels and its line.
struct TMarkerBandLabel {
  TTimeMarker* marker = nullptr;
  int left = 0, right = 0, lane = 0;
};

// The band's labels at the drawing window's scale, measured on gd with the
// drawing window's font, in the order of their left ends.
std::vector<TMarkerBandLabel> LayOutMarkerBand(TGD& gd);
// The lines and the line height the band of the active diagram needs.
TMarkerBand MeasureMarkerBand(TGD& gd);
// The labels that reach into t0..t1, with each marker's line through the
// band below its label, into the band whose top is y = top.  A label asks
// for a line the band does not have (a device measuring it wider than the
// one that laid the band out) takes the band's last.
void ShowMarkerBand(TGD& gd, double t0, double t1, int top, const TMarkerBand& band);

// The MARKER block reader of the native file.
void InstallMarkerBlockReader();
void RemoveMarkerBlockReader();
