#pragma once
// TTimingPrintSettings: what a print or an image export does.
//
// The time range and rows to print, where the output goes (printer, print
// file or a picture format), margins, scaling, header and footer, the EPS
// preview and whether the diagram or the parameter table is printed.  The
// options own the instance the printer works on; every image view owns
// another.  The record is kept in two places:
//   - the settings file, section "TIMING_PRINT_SETTINGS", through the
//     settings cache (ReadFromINI / WriteToINI);
//   - the diagram file, as field lines inside the PROJECT block and inside
//     each VIEW block (printOn / ReadIn).
//
// Text fields are fixed character arrays whose width counts the terminator;
// numbers the user types stay in them as the typed text.  A value that does
// not fit its field (from a settings file or a diagram file) is refused as a
// whole and the field keeps its value: a cut number or path would silently
// mean something else.  SetField applies the same rule for everyone else.
//
// Flags are single bytes, 1 for yes and 0 for no; only a flag holding
// exactly 1 is written "YES".
#include <cstddef>
#include <iosfwd>
#include <string>

#include "core/mystring.h"
#include "reader/fileparse.h"

// What is printed.
enum TPrintImage : int {
  kPrintDiagram = 0,     // the waveforms
  kPrintParameters = 1,  // the parameter table
};

// Output kinds of PrintTo; the number is what both stores keep.
enum TPrintTo : int {
  kPrintToPrinter = 0,
  kPrintToFile = 1,   // ".prn"
  kPrintToWmf = 2,    // ".wmf"
  kPrintToMif = 3,    // ".mif"
  kPrintToCgm = 4,    // ".cgm"
  kPrintToEps = 5,    // ".eps"
  kPrintToTiff = 6,   // ".tif"
  kPrintToPng = 7,    // ".png"
  kPrintToJpeg = 8,   // ".jpg"
  kPrintToEmf = 9,    // ".emf"
};
// The file extension of an output kind with its dot; "" for the printer and
// for a number that names no kind.
const char* PrintToExtension(int kind);

// The prefix of the image views' automatic names: "VIEW" when the program
// starts, then the settings file's "Image View Auto Name".  The settings keep
// it because they read and write that key; the views only use it.
extern TMyString gImageViewAutoNamePrefix;

class TTimingPrintSettings {
 public:
  // The settings-file section.
  static constexpr const char* kIniSection = "TIMING_PRINT_SETTINGS";

  // Every field at its default; PrinterDescription and ImageViewAutoName
  // empty.
  TTimingPrintSettings();

  // Every field to its default except PrinterDescription and
  // ImageViewAutoName, which stay as they are.
  void StaticDefaults();

  // True when every field but PrinterDescription and ImageViewAutoName is
  // equal (texts as C strings, flags and numbers by value).
  bool operator==(const TTimingPrintSettings& other) const;
  bool operator!=(const TTimingPrintSettings& other) const { return !(*this == other); }

  // Section "TIMING_PRINT_SETTINGS" of the settings cache (gPropCache; the
  // file name is passed on and not used).  Reading keeps every field whose
  // key is missing; without a cache both do nothing.  Reading also sets
  // ImageViewAutoName ("VIEW" when its key is missing) and the image views'
  // automatic name prefix; writing stores that prefix.
  void WriteToINI(const char* iniFile) const;
  void ReadFromINI(const char* iniFile);

  // The field lines of the diagram file (keyword, tab, value, newline), in
  // the fixed order.  They have no block line of their own: the PROJECT
  // block and every VIEW block write them inside themselves.
  void printOn(std::ostream& os) const;
  std::string FieldLines() const;
  // Takes one field line of the diagram file, classified by the reader's
  // keyword table: true when the code is a print setting (also when its
  // value was refused for its length), false for any other code, which the
  // calling block reader then handles or reports.
  bool ReadIn(TFieldType code, const char* value);

  // Copies text into a field of `width` bytes (terminator included) when it
  // fits; false and no change when it is longer than width - 1 characters.
  // A null text counts as empty.
  static bool SetField(char* field, std::size_t width, const char* text);
  template <std::size_t N>
  static bool SetField(char (&field)[N], const char* text) {
    return SetField(field, N, text);
  }

  // ---- Fields, in declaration order --------------------------------------
  char PrinterDescription[256];        // device " on " port, or "No Printer Selected"; never stored
  unsigned char EntireTime;            // print the whole diagram time
  unsigned char PrintTimeSpecified;    // print FromTime..ToTime
  char FromTime[16];                   // in the display time unit, as typed
  char ToTime[16];
  int SignalRange;                     // 0 all rows not hidden, 1 the selected rows
  TMyString ImageViewAutoName;         // travels with the settings file only
  int PrintTo;                         // TPrintTo
  char PrintFileName[256];             // output file for every kind but the printer
  unsigned char AddPreviewToEPS;
  unsigned char PreviewInterchange;    // EPSI preview
  unsigned char PreviewTIFF5;          // TIFF preview
  char PreviewRes[4];                  // dots per inch
  unsigned char UseMargins;            // for MIF: use MifImageWidth
  char MarginLR[8];                    // inches
  char MifImageWidth[8];               // inches
  char MarginTB[8];                    // inches
  char Header[64];                     // "left;centre;right" with %f %p %d %t
  char Footer[64];
  unsigned char PrintTimeLine;         // time ruler above the waveforms
  unsigned char PrintBorderBox;        // border around the name column
  unsigned char PrintSigNames;         // name column on the first page of a band
  unsigned char PrintSigNamesOnEachPage;
  char ScaleHorz[4];                   // percent
  char ScaleVert[4];                   // percent
  char ScaleHPage[4];                  // pages across; 0 or less: the screen's zoom
  TPrintImage PrintImage;

  // Who chose PrintFileName: the program (a name after the diagram), the
  // user (typed into the print dialog, or named by a request), or a diagram
  // file that was read.  Neither stored nor compared.
  enum TNameChooser : unsigned char { kNameByProgram, kNameByUser, kNameByFile };
  TNameChooser PrintFileNameBy = kNameByProgram;
};
