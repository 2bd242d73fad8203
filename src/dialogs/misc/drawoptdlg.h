#pragma once
// The drawing options of the active diagram: label font and height, edge
// slant, waveform width and colour, separator lines, name splitting, the
// parameter and marker label texts, bus values, and the user options that
// go with them.  The style changes of the label height, the label font,
// Defaults and Import Style Sheet act at once (the diagram shows them while
// the dialog is open); the rest is stored by OK or Apply.
#include "core/mystring.h"
#include "dialogs/misc/dialogbase.h"
#include "platform/gdi.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TEditF;
class TEditInt;
class TTerRichEdit;

// The names of the label choices; a style's ParamDispPref and
// MarkerDispPref index them.
extern const char* const ParmLabelFunction[9];
extern const char* const MarkerLabelFunction[8];

// " Font: <face>, <points> pts" of the active style's label font.
TMyString GetFontInfo();
// Points to pixels on the screen, negative as font heights are given:
// -(trunc(points) * dpi / 72, rounded).  10 points at 96 dpi: -13.
double PointsToPixels(double points);
// The inverse, always positive.
double PixelsToPoints(double pixels);

class TDrawingOptionsDialog : public TDialogBase {
 public:
  enum : int {
    IDC_FONTINFO = 201,
    IDC_LABELFONT = 202,
    IDC_LABELHEIGHT = 203,
    IDC_SLANTANGLE = 204,
    IDC_TRACKFONT = 205,
    IDC_PLACELOWER = 206,
    IDC_SEPARATOR = 207,
    IDC_AUTOSPLIT = 208,
    IDC_AUTOSPLITCHAR = 209,
    IDC_DYNAMSIZED = 210,
    IDC_WAVEWIDTH = 211,
    IDC_RADIX = 212,
    IDC_SLANTED = 213,
    IDC_STRAIGHT = 214,
    IDC_TRUNCATEZEROS = 215,
    IDC_HIDESMALL = 216,
    IDC_PARMLABEL = 217,
    IDC_PARMCUSTOM = 218,
    IDC_MARKERLABEL = 219,
    IDC_MARKERCUSTOM = 220,
    IDC_RIGHTJUSTIFY = 221,
    IDC_BUSHEX = 222,
    IDC_HIDEBUSSIGNALS = 223,
    IDC_STYLEFROMPROJECT = 224,
    IDC_SIGNALCOLOR = 225,
    IDC_DEFAULTS = 226,
    IDC_SETDEFAULTS = 227,
    IDC_IMPORTSTYLE = 228,
    IDC_APPLY = 229,
  };
  explicit TDrawingOptionsDialog(QWidget* parent);

  void SetupWindow();
  void ToDialog();
  void FromDialog();
  void HandleSigLabelFontClicked();
  void HandleLabelHeightEditUpdate();
  void HandleTrackFontChecked();
  void HandlePlaceLowerChecked();
  void HandleSignalColorClicked();
  void HandleDefaultsClicked();
  void HandleSetDefaultsClicked();
  void HandleImportStyleClicked();
  void CmOk() override;
  void CmApply();
  void CmCancel() override;

  // The colour OK and Apply give the waveforms.
  COLORREF WorkingColor() const { return fWorkingColor; }
  int FontHeightBefore() const { return fFontHeightBefore; }

  QLabel* FontInfo = nullptr;
  TEditInt* LabelHeight = nullptr;
  TEditInt* SlantAngle = nullptr;
  QCheckBox* TrackFont = nullptr;
  QCheckBox* PlaceLower = nullptr;
  QCheckBox* Separator = nullptr;
  QCheckBox* Autosplit = nullptr;
  QLineEdit* AutosplitChar = nullptr;
  QCheckBox* DynamSized = nullptr;
  TEditF* WaveWidth = nullptr;
  QComboBox* Radix = nullptr;
  QRadioButton* Slanted = nullptr;
  QRadioButton* Straight = nullptr;
  QCheckBox* TruncateZeros = nullptr;
  QCheckBox* HideSmall = nullptr;
  QComboBox* ParmLabel = nullptr;
  TTerRichEdit* ParmCustom = nullptr;
  QComboBox* MarkerLabel = nullptr;
  TTerRichEdit* MarkerCustom = nullptr;
  QCheckBox* RightJustify = nullptr;
  QCheckBox* BusHex = nullptr;
  QCheckBox* HideBusSignals = nullptr;
  QCheckBox* StyleFromProject = nullptr;

 private:
  void Store();
  void Repaint();
  int fFontHeightBefore = 0;
  int fFontHeightNow = 0;
  int fPixelSlantAtOpening = 0;
  COLORREF fColorAtOpening = 0;
  COLORREF fWorkingColor = 0;
};

// Runs the dialog over the active drawing window.
void CreateDrawingOptionsDlg();
