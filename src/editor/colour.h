#pragma once
// The syntax colouring of the source editors and the report window's text
// tabs: Verilog through the engine's own lexer, VHDL through the VHDL
// scanner, log files by their warning, error, note and failure words.
// Colouring gives ranges of the control's text positions a colour; it never
// changes the text.  One highlighter serves the whole program; during a
// Verilog run the engine's lexer reports comments and compiler directives
// to it.
#include <string>

#include "platform/gdi.h"
#include "zemblsrc/lex.h"

class TTerControl;

inline constexpr COLORREF kRegularColor = RGB(0, 0, 0);
inline constexpr COLORREF kBlueColor = RGB(0, 0, 255);
inline constexpr COLORREF kDarkGreenColor = RGB(0, 127, 0);
inline constexpr COLORREF kRedColor = RGB(255, 0, 0);
inline constexpr COLORREF kDarkRedColor = RGB(127, 0, 0);
inline constexpr COLORREF kOrangeColor = RGB(239, 112, 0);

class TColorHighlighter : public zembl::IHighlighter {
 public:
  // Colours the control's text by the kind of the file (its path).
  void HighlightSyntax(TTerControl* h, const std::string& path);
  void HighlightVerilogSyntax(TTerControl* h);
  void HighlightVHDLSyntax(TTerControl* h);
  void HighlightLogFile(TTerControl* h);

  // The lexer's calls; outside a run they only keep the range start.
  int GetHighlightStart() override { return int(RangeStart); }
  void SetHighlightStart(int position) override { RangeStart = position; }
  void HighlightComment(int end) override;
  void HighlightCompilerDirective(int end) override;
  long GetRangeStart() const { return RangeStart; }
  void SetRangeStart(long position) { RangeStart = position; }

  static bool IsVerilogReservedToken(int token);
  static int VerilogTokenLen(int) { return -1; }
  static void DumpChar() {}

  TTerControl* Window = nullptr;  // the control being coloured; none between runs
  long RangeStart = 0;

 private:
  // Takes the colour indices and gives the whole text the regular colour.
  void Begin(TTerControl* h);
  void Colour(int index, long first, long end);
  void End(bool repaint);

  std::string fText;  // the control's text during a run
  int fRegular = 0, fBlue = 0, fDarkGreen = 0, fRed = 0, fDarkRed = 0, fOrange = 0;
};

TColorHighlighter* GetColorHighlighter();

// VHDL files: extension .vhd or .vhdl in any case; log files: .log.
bool IsVHDLFile(const std::string& path);
bool IsLogFile(const std::string& path);
