#pragma once
// TDiagramStyle: how one timing diagram looks.
//
// The fonts and backgrounds of its panes, how parameters and time markers
// label themselves, the colours and width of waveforms, the slant of edges,
// how row names are justified and split, and how bus values are shown.
// Every diagram document owns one; the options own the user's default
// style, which new diagrams copy.  The style itself is the diagram's default
// font (its font-object part), the fallback of every font object without a
// font of its own.  Drawing code reads the fields directly, through
// GetDiagramStyle().
//
// Its record in the native file is the STYLE block (PrintOn, ReadFromPRJ).
#include <cstdint>
#include <iosfwd>

#include "core/mystring.h"
#include "graphics/fontobj.h"

class TFileParse;

// The default custom labels.
extern const char* const kDefaultParamCustomText;
extern const char* const kDefaultParamCustomRTF;
extern const char* const kDefaultMarkerCustomText;
extern const char* const kDefaultMarkerCustomRTF;

// The style's values but the expression-window font: a plain part of the
// style, so that a copy assigns them at once and the record's reader and
// writer reach them through one reference.  In the checked builds every
// access to a field of the style itself checks its dynamic type (the style
// is a font object), and a record's read, a copy and a write paid for
// some hundred such checks.
// A label offset is added to the label font's height for a row unit, which
// each row's size (a short) multiplies: one past a short is none a diagram
// has, and its sums overflow.  Every reader of one refuses it.
constexpr bool IsLabelOffset(double pixels) { return pixels >= -32768.0 && pixels <= 32767.0; }

struct TDiagramStyleValues {
  TDrawWndFontObject DrawWndFont;     // drawing pane: texts and background
  TShrinkableFontObject LabelWndFont; // row names, with their reduced forms
  THighFontObject GridWndFont;        // parameter table
  THighFontObject EditWndFont;        // source editors
  std::int32_t ParamDispPref = 0;     // parameters' default label choice
  std::int32_t ParamWndCellDisplay = 0;  // 0 values, 1 formulas in the table
  TMyString CustDispString{kDefaultParamCustomText};          // parameters' custom label, plain
  TMyString CustomDisplayStringRTF{kDefaultParamCustomRTF};   // the same as RTF
  std::int32_t MarkerDispPref = 4;    // markers' default label choice
  TMyString MarkerCustDispString{kDefaultMarkerCustomText};   // markers' custom label, plain
  TMyString MarkerCustomDisplayStringRTF{kDefaultMarkerCustomRTF};  // the same as RTF
  std::int32_t SignalColor = 2;       // 2: separator lines between rows
  double WaveFormThickness = 1.0;     // pen width of waveforms, pixels
  double WaveFormWidth = 1.0;         // waveform width as set, points
  COLORREF WaveFormColor = RGB(0, 0, 0);
  COLORREF InputWaveFormColor = RGB(0, 0, 255);
  bool SlantedEdges = true;
  std::int32_t PixelSlant = 2;        // horizontal run of a slanted edge, pixels
  bool AutosplitEnabled = true;       // row names split at AutosplitChar
  char AutosplitChar = '_';
  bool DynamSizedSignals = false;
  std::int32_t SlantAngle = 75;       // degrees
  std::int32_t LabelOffset = 0;       // extra pixels of every row slot
  std::int32_t BusDisplay = 0;        // 0 hexadecimal, other values binary
  bool RightJustifySigNames = true;
};

class TDiagramStyle : public TFontObject, public TDiagramStyleValues {
 public:
  // Every field at its default.
  TDiagramStyle();
  // A full copy, the expression-window font included.
  TDiagramStyle(const TDiagramStyle& other) = default;
  ~TDiagramStyle() override;
  // Every field but ExprWndFont, which keeps its own value; the font
  // objects with their own assignment.
  TDiagramStyle& operator=(const TDiagramStyle& other);
  using TFontObject::operator=;

  // Every field but ExprWndFont back to its default; then the row pens are
  // made again.
  void InitializeStyleDefaults();

  // The custom labels: each setter keeps the plain and the rich form saying
  // the same thing.
  void SetParameterCustom(const char* text);
  void SetParameterCustomRTF(const char* rtf);
  void SetMarkerCustom(const char* text);
  void SetMarkerCustomRTF(const char* rtf);

  // PixelSlant = h / tan(SlantAngle) / 2 for the slot height h, truncated.
  void SetPixelSlantFromAngle();
  // SlantAngle = 2 atan(h / PixelSlant) in degrees, truncated, halved when
  // above 90 (the old files' PixelSlant line).
  void SetAngleFromPixelSlant();

  // The STYLE record.  Its "DefaultFont" line says "USER" only for a font
  // other than the program's default one, which "DEFAULT" reads back to.
  void PrintOn(std::ostream& out);
  // Reads the lines after "STYLE" up to and including "!" into this style,
  // starting from the defaults; fonts and backgrounds act on the open
  // windows as they are read.  False when the input ended before "!".
  bool ReadFromPRJ(TFileParse& fp);

  // --- Fields (defaults in TDiagramStyleValues) ------------------------------
  THighFontObject ExprWndFont;        // expression window (follows GridWndFont)
};

// The active diagram's style; while no diagram is open, a process-wide
// style with the defaults (so headless code always finds one).
TDiagramStyle* GetDiagramStyle();

// The style that stands for the active one while no diagram is open: the
// options put their default style here, so that settings read before the
// first diagram exists land in it.  Null: a private default style.
void SetNoDiagramStyle(TDiagramStyle* s);
// The active diagram's style becomes a copy of s (all but ExprWndFont).
void SetDiagramStyle(const TDiagramStyle& s);

// Registers ReadFromPRJ of the active diagram's style as the native reader's
// STYLE block reader.  The program calls it once at start-up.
void RegisterStyleRecordReader();
