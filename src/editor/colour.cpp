#include "editor/colour.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "editor/vhdlscan.h"
#include "options/options.h"
#include "platform/qt/richedit.h"
#include "zemblsrc/client.h"
#include "zemblsrc/io.h"

using namespace zembl;

namespace {

std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool IsVHDLFile(const std::string& path) {
  const std::string ext = LowerExtension(path);
  return ext == ".vhd" || ext == ".vhdl";
}

bool IsLogFile(const std::string& path) { return LowerExtension(path) == ".log"; }

TColorHighlighter* GetColorHighlighter() {
  static TColorHighlighter highlighter;
  return &highlighter;
}

bool TColorHighlighter::IsVerilogReservedToken(int token) {
  switch (token) {
    case IF: case ELSE: case SETUP: case HOLD: case PERIOD: case MODULE: case MACROMODULE: case ENDMODULE:
    case SPECIFY: case ENDSPECIFY: case PRIMITIVE: case ENDPRIMITIVE: case TABLE: case ENDTABLE:
    case OUTPUT_SYMBOL: case LEVEL_SYMBOL: case EDGE_SYMBOL: case TASK: case ENDTASK: case FUNCTION:
    case ENDFUNCTION: case PARAMETER: case INPUT: case OUTPUT: case INOUT: case NETTYPE: case TRIREG:
    case SCALARED: case VECTORED: case REG: case TIME: case INTEGER: case REAL: case EVENT: case ASSIGN:
    case DEFPARAM: case STRENGTH0: case STRENGTH1: case SUPPLY0: case SUPPLY1: case LOGIC: case BUFFER:
    case BUFIF: case CMOS: case PULL: case TRAN: case INITIAL: case ALWAYS: case CASE: case CASEZ: case CASEX:
    case ENDCASE: case FOREVER: case REPEAT: case WHILE: case FOR: case WAIT: case DISABLE: case DEASSIGN:
    case FORCE: case RELEASE: case DEFAULT: case BEGIN: case END: case FORK: case JOIN: case SYSTEM_IDENTIFIER:
    case POSEDGE: case NEGEDGE: case OR:
      return true;
    default:
      return false;
  }
}

void TColorHighlighter::Begin(TTerControl* h) {
  Window = h;
  fText = h->GetTerBuffer();
  fRegular = h->TerGetNewColor(kRegularColor);
  fBlue = h->TerGetNewColor(kBlueColor);
  fDarkGreen = h->TerGetNewColor(kDarkGreenColor);
  fRed = h->TerGetNewColor(kRedColor);
  fDarkRed = h->TerGetNewColor(kDarkRedColor);
  fOrange = h->TerGetNewColor(kOrangeColor);
  h->SetFontIndexW(fRegular, 0, h->GetTerEndAbsolute());
}

void TColorHighlighter::Colour(int index, long first, long end) {
  if (Window) Window->SetFontIndexW(index, first, end);
}

void TColorHighlighter::End(bool repaint) {
  TTerControl* h = Window;
  Window = nullptr;
  fText.clear();
  if (repaint && h) h->TerRepaint();
}

void TColorHighlighter::HighlightSyntax(TTerControl* h, const std::string& path) {
  if (!h) return;
  const TOptions* o = GetOptions();
  if (o && o->WhenToHighlight == 1) {
    // Colouring off: the text goes back to black at the next repaint.
    Begin(h);
    End(false);
    return;
  }
  if (path.empty()) return;
  if (IsVHDLFile(path)) HighlightVHDLSyntax(h);
  else if (IsLogFile(path)) HighlightLogFile(h);
  else HighlightVerilogSyntax(h);
}

void TColorHighlighter::HighlightComment(int end) {
  if (!Window) {
    RangeStart = end;
    return;
  }
  long first = RangeStart, last = end;
  if (first >= 0 && first < long(fText.size()) && fText[size_t(first)] == '*') {
    --first;
    ++last;
  }
  Colour(fDarkGreen, first, last);
  RangeStart = end;
}

void TColorHighlighter::HighlightCompilerDirective(int end) {
  if (!Window) {
    RangeStart = end + 1;
    return;
  }
  Colour(fDarkRed, RangeStart + 1, end + 1);
  RangeStart = end + 1;
}

void TColorHighlighter::HighlightVerilogSyntax(TTerControl* h) {
  RangeStart = -1;
  // The lexer's state belongs to whoever compiles: it is put back after the
  // run, so that colouring between the steps of a stopped simulation does
  // not disturb the console's input.
  const kv_stream* savedInput = gFin.fStream;
  const int savedLast = lastchar, savedLine = gLineNo, savedInteractive = gIsInteractive;
  const int savedSecondEof = gSecondEof;
  IHighlighter* savedHighlighter = GetHighlighter();
  init_lex_1();
  Begin(h);
  const long length = long(fText.size());
  SetHighlighter(this);
  gFin.fStream = fopenbuf(fText.data(), length);
  reinit_lex();
  gSyntaxColoring = 1;
  gIsInteractive = 0;
  YYSTYPE value;
  for (;;) {
    const int token = yylex(&value);
    if (token == EOF_ || token == 0) break;
    // The lexer has read one character beyond the token; at the end of the
    // text it has closed its input, and the end counts as that character.
    const long r = gFin.fStream ? long(gFin.GetPtr() - gFin.GetBase()) : length + 1;
    const long e = r - 1;
    const auto wordStart = [&] {
      long s = e;
      while (s > 0 && s - 1 < length && IsAlnum(fText[size_t(s - 1)])) --s;
      return s;
    };
    if (token == SYSTEM_IDENTIFIER) {
      // A number before the name reads on over blanks (a base may follow),
      // so the range start can lie past the '$': the name's own text says
      // where it begins.
      const long n = long(std::strlen(gTokenBuffer));
      if (n > 0 && e - n >= 0 && fText.compare(size_t(e - n), size_t(n), gTokenBuffer) == 0)
        Colour(fBlue, e - n, e);
      else
        Colour(fBlue, RangeStart > e ? wordStart() : RangeStart, e);
    } else if (IsVerilogReservedToken(token)) {
      Colour(fBlue, wordStart(), e);
    } else if (token == STRING) {
      // From the opening quote: punctuation before it is not read ahead, so
      // the range start may already stand on the quote.
      const size_t quote = fText.find('"', size_t(std::max(RangeStart - 1, 0L)));
      Colour(fRed, quote != std::string::npos && long(quote) <= e ? long(quote) : RangeStart - 1, e + 1);
    }
    RangeStart = e + 1;
  }
  if (gFin.fStream) stream_close(gFin.fStream);
  gFin.fStream = const_cast<kv_stream*>(savedInput);
  gSyntaxColoring = 0;
  gIsInteractive = savedInteractive;
  lastchar = savedLast;
  gLineNo = savedLine;
  gSecondEof = savedSecondEof;
  SetHighlighter(savedHighlighter == this ? nullptr : savedHighlighter);
  End(true);
}

void TColorHighlighter::HighlightVHDLSyntax(TTerControl* h) {
  Begin(h);
  my_yyinput(nullptr, 0, fText.c_str());
  my_yyvhdlrestart();
  for (int cls; (cls = yyvhdllex()) != 0;) {
    const int index = cls == 1 ? fBlue : cls == 2 ? fRed : cls == 4 ? fDarkGreen : cls == 8 ? fDarkRed : -1;
    if (index >= 0) Colour(index, yyvhdlstart, yyvhdlend);
  }
  my_yyinput(nullptr, 0, "");  // the scanner keeps no pointer into our text
  End(true);
}

void TColorHighlighter::HighlightLogFile(TTerControl* h) {
  Begin(h);
  struct TWord {
    const char* text;
    int index;
  };
  const TWord words[] = {{"warning:", fOrange}, {"error:", fRed}, {"note:", fBlue}, {"failure:", fRed}};
  const long lines = h->TerGetLastLine();
  for (long line = 0; line < lines; ++line) {
    const long first = h->TerRowColToAbs(line, 0);
    const long n = h->TerGetLineLength(line);
    // The line as positions of the control's text, lower-cased.
    std::string lower = fText.substr(size_t(std::min<long>(first, long(fText.size()))), size_t(n));
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const TWord& w : words) {
      const size_t k = lower.find(w.text);
      if (k == std::string::npos) continue;
      Colour(w.index, first + long(k), first + long(k + std::strlen(w.text)));
      break;
    }
  }
  End(true);
}
