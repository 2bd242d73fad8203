/*
 * Supplies the style's defaults, copying, slant calculation and lookup. Copy construction,
 * assignment and the reset to defaults all go through CopyFrom, which leaves ExprWndFont out.
 * GetDiagramStyle picks the active diagram's style before the options' default one.
 */
#include "options/standin_style.h"

#include <cmath>

#include "core/active.h"
#include "document/fieldtypes.h"
#include "options/options.h"

TDiagramStyle::TDiagramStyle()
    : ParamDispPref(0),
      ParamWndCellDisplay(0),
      CustDispString(DEFAULT_CUSTOM_STRING),
      CustomDisplayStringRTF(DEFAULT_CUSTOM_STRING_RTF),
      MarkerDispPref(4),
      MarkerCustDispString(DEFAULT_MARKER_CUSTOM_STRING),
      MarkerCustomDisplayStringRTF(DEFAULT_MARKER_CUSTOM_STRING_RTF),
      SignalColor(2),
      WaveFormThickness(1.0),
      WaveFormWidth(1.0),
      WaveFormColor(RGB(0, 0, 0)),
      InputWaveFormColor(RGB(0, 0, 255)),
      SlantedEdges(true),
      PixelSlant(2),
      AutosplitEnabled(true),
      AutosplitChar('_'),
      DynamSizedSignals(false),
      SlantAngle(75),
      LabelOffset(0),
      BusDisplay(0),
      RightJustifySigNames(true) {}

// ExprWndFont is copied here because CopyFrom skips it and a new object has no earlier font to
// keep.
TDiagramStyle::TDiagramStyle(const TDiagramStyle& other) : TFontObject(other), ExprWndFont(other.ExprWndFont) {
  CopyFrom(other);
}

// A whole style passed as a TFontObject reference still gives only its base font; the pane fonts
// and other values stay.
TDiagramStyle& TDiagramStyle::operator=(const TFontObject& other) {
  TFontObject::operator=(other);
  return *this;
}

TDiagramStyle& TDiagramStyle::operator=(const TDiagramStyle& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

// A field added to the class must be added here too, or copies and the reset to defaults would
// miss it.
void TDiagramStyle::CopyFrom(const TDiagramStyle& o) {
  TFontObject::operator=(o);
  DrawWndFont = o.DrawWndFont;
  LabelWndFont = o.LabelWndFont;
  GridWndFont = o.GridWndFont;
  EditWndFont = o.EditWndFont;
  ParamDispPref = o.ParamDispPref;
  ParamWndCellDisplay = o.ParamWndCellDisplay;
  CustDispString = o.CustDispString;
  CustomDisplayStringRTF = o.CustomDisplayStringRTF;
  MarkerDispPref = o.MarkerDispPref;
  MarkerCustDispString = o.MarkerCustDispString;
  MarkerCustomDisplayStringRTF = o.MarkerCustomDisplayStringRTF;
  SignalColor = o.SignalColor;
  WaveFormThickness = o.WaveFormThickness;
  WaveFormWidth = o.WaveFormWidth;
  WaveFormColor = o.WaveFormColor;
  InputWaveFormColor = o.InputWaveFormColor;
  SlantedEdges = o.SlantedEdges;
  PixelSlant = o.PixelSlant;
  AutosplitEnabled = o.AutosplitEnabled;
  AutosplitChar = o.AutosplitChar;
  DynamSizedSignals = o.DynamSizedSignals;
  SlantAngle = o.SlantAngle;
  LabelOffset = o.LabelOffset;
  BusDisplay = o.BusDisplay;
  RightJustifySigNames = o.RightJustifySigNames;
}

void TDiagramStyle::InitializeStyleDefaults() {
  TDiagramStyle fresh;
  *this = fresh;
  // Without options the values are still reset; only the pens are left alone.
  if (TOptions* o = GetOptions()) GetOptionsHost().InitSignalPens(*o);
}

void TDiagramStyle::SetPixelSlantFromAngle() {
  const double pi = 3.1415926535;
  double h = GetOptions() ? GetOptions()->SignalHeight : 0;
  double t = std::tan(SlantAngle * pi / 180.0);
  // Half the height over the tangent: height 20 at 75 degrees gives 20 / 3.732 / 2 = 2.68, stored
  // as 2. Angle 0 or missing options give 0.
  double v = t != 0.0 ? h / t / 2.0 : 0.0;
  PixelSlant = std::isfinite(v) ? static_cast<std::int32_t>(v) : 0;
}

// The fields passed over change nothing in the style.
bool TDiagramStyle::ReadFromPRJ(TFileParse& reader) {
  for (;;) {
    TFieldType code = reader.ReadNextField();
    if (code == kFieldEndBlock) return true;
    if (code == kFieldEndOfInput) {
      reader.SetReadCode(kReadEarlyEof, TMyString());
      return false;
    }
  }
}

// Null when there is neither an active style nor options, so callers must check. The result is the
// live object, not a copy.
TDiagramStyle* GetDiagramStyle() {
  if (TDiagramStyle* s = gActiveDiagram().style) return s;
  TOptions* o = GetOptions();
  return o ? &o->DefaultStyle : nullptr;
}
