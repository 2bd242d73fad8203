#pragma once
// Stand-in diagram style until the signals subsystem provides it.
//
// The options hold a default style, read and write its settings keys, and
// touch the active diagram's style.  This gives them the style's fields and
// defaults and the few operations they call; the STYLE record reader here
// only walks the block to its end.  The real style replaces this header.
// The fonts are the graphics subsystem's font objects.
#include <cstdint>

#include "core/mystring.h"
#include "graphics/fontobj.h"

class TFileParse;

class TDiagramStyle : public TFontObject {
 public:
  TDiagramStyle();
  TDiagramStyle(const TDiagramStyle& other);
  // Copies every field except ExprWndFont, which keeps its own value.
  TDiagramStyle& operator=(const TDiagramStyle& other);
  // The font part only (the base's virtual assignment).
  TDiagramStyle& operator=(const TFontObject& other) override;

  // Every field but ExprWndFont back to its default.
  void InitializeStyleDefaults();
  // PixelSlant from SlantAngle and the options' slot height.
  void SetPixelSlantFromAngle();
  // The STYLE block; true after its "!", false with read code 1 at the end of
  // the input.
  bool ReadFromPRJ(TFileParse& reader);

  TDrawWndFontObject DrawWndFont;
  TShrinkableFontObject LabelWndFont;
  THighFontObject GridWndFont;
  THighFontObject ExprWndFont;
  THighFontObject EditWndFont;
  std::int32_t ParamDispPref;
  std::int32_t ParamWndCellDisplay;
  TMyString CustDispString;
  TMyString CustomDisplayStringRTF;
  std::int32_t MarkerDispPref;
  TMyString MarkerCustDispString;
  TMyString MarkerCustomDisplayStringRTF;
  std::int32_t SignalColor;
  double WaveFormThickness;
  double WaveFormWidth;
  COLORREF WaveFormColor;
  COLORREF InputWaveFormColor;
  bool SlantedEdges;
  std::int32_t PixelSlant;
  bool AutosplitEnabled;
  char AutosplitChar;
  bool DynamSizedSignals;
  std::int32_t SlantAngle;
  std::int32_t LabelOffset;
  std::int32_t BusDisplay;
  bool RightJustifySigNames;

 private:
  void CopyFrom(const TDiagramStyle& other);
};

// The active diagram's style; the options' default style while no diagram
// is active.
TDiagramStyle* GetDiagramStyle();
