/*
 * Builds Verilog text from diagram names, states, digit strings and numbers. Text arguments go
 * through Safe or a null test first, so a null pointer reads as empty text. A name passes the
 * character and keyword tests in MakeLegalVerilogName and comes back plain, or escaped with a
 * closing blank, which StripEscapeBlank takes off again when more text must follow. The one piece
 * of state that changes is the flag for escaping names with periods, which TDiagramSignalNames
 * sets and restores.
 */
#include "io/hdl/vernames.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>

#include "model/signals/tsignal.h"
#include "options/fixtime.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
const char* Safe(const char* s) { return s ? s : ""; }

// The reserved words of IEEE 1364-1995.
constexpr const char* kKeywords[] = {
    "always",    "and",         "assign",      "begin",        "buf",       "bufif0",    "bufif1",   "case",
    "casex",     "casez",       "cmos",        "deassign",     "default",   "defparam",  "disable",  "edge",
    "else",      "end",         "endcase",     "endfunction",  "endmodule", "endprimitive", "endspecify",
    "endtable",  "endtask",     "event",       "for",          "force",     "forever",   "fork",     "function",
    "highz0",    "highz1",      "if",          "ifnone",       "initial",   "inout",     "input",    "integer",
    "join",      "large",       "macromodule", "medium",       "module",    "nand",      "negedge",  "nmos",
    "nor",       "not",         "notif0",      "notif1",       "or",        "output",    "parameter", "pmos",
    "posedge",   "primitive",   "pull0",       "pull1",        "pulldown",  "pullup",    "rcmos",    "real",
    "realtime",  "reg",         "release",     "repeat",       "rnmos",     "rpmos",     "rtran",    "rtranif0",
    "rtranif1",  "scalared",    "small",       "specify",      "specparam", "strong0",   "strong1",  "supply0",
    "supply1",   "table",       "task",        "time",         "tran",      "tranif0",   "tranif1",  "tri",
    "tri0",      "tri1",        "triand",      "trior",        "trireg",    "vectored",  "wait",     "wand",
    "weak0",     "weak1",       "while",       "wire",         "wor",       "xnor",      "xor"};

// The comparison is exact because Verilog is case sensitive: wire is reserved, Wire is a usable
// name.
bool IsKeyword(const char* name) {
  for (const char* k : kKeywords)
    if (std::strcmp(name, k) == 0) return true;
  return false;
}

// The classic locale keeps the decimal point and leaves out digit grouping, whatever global locale
// is set. Without fixed, 1234567.0 comes out as 1.23457e+06; with it, as 1234567.000000.
std::string Classic(double v, bool fixed) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  if (fixed) os.setf(std::ios::fixed, std::ios::floatfield), os.precision(6);
  os << v;
  return os.str();
}

}  // namespace

bool IsHierarchicalName(const char* name) { return std::strchr(Safe(name), '.') != nullptr; }

bool IsLegalVerilogName(const char* name) {
  name = Safe(name);
  // This also turns away the empty name, whose first character is the terminator, so the loop
  // below can begin at name + 1 without passing the end.
  if (!IsLetter(name[0]) && name[0] != '_') return false;
  for (const char* p = name + 1; *p; ++p)
    if (!IsLetter(*p) && !IsDigitChar(*p) && *p != '_' && *p != '$' && *p != '.') return false;
  return !IsKeyword(name);
}

// Works in the caller's buffer and looks at neither keywords nor the first character, so the
// result can still fail IsLegalVerilogName: 1-a becomes 1_a.
void TranslateToLegalVerilogName(char* name) {
  if (!name) return;
  for (char* p = name; *p; ++p)
    if (!IsLetter(*p) && !IsDigitChar(*p) && *p != '_' && *p != '$' && *p != '.') *p = '_';
}

namespace {
bool gEscapeHierarchicalNames = false;
}  // namespace

// The old value is saved before the new one is set, so nested objects must end in the reverse
// order of their creation, which block scope gives.
TDiagramSignalNames::TDiagramSignalNames(bool escape) : fPrevious(gEscapeHierarchicalNames) {
  gEscapeHierarchicalNames = escape;
}
TDiagramSignalNames::~TDiagramSignalNames() { gEscapeHierarchicalNames = fPrevious; }

namespace {
// An escaped identifier ends at the first white space, so a blank inside a
// name (a VHDL extended identifier read from a GHDL dump) becomes an
// underscore.
std::string Unblanked(std::string name) {
  for (char& c : name)
    if (std::strchr(" \t\n\v\f\r", c)) c = '_';
  return name;
}
}  // namespace

std::string MakeLegalVerilogName(const char* name, const char* suffix) {
  name = Safe(name);
  const std::string tail = Safe(suffix);
  // The closing blank has to come off before the suffix goes on, or the suffix would stand outside
  // the identifier. With _min, "\a b " becomes "\a_b_min ".
  if (name[0] == '\\') {
    std::string out = name;
    if (out.back() == ' ') out.pop_back();
    return Unblanked(out + tail) + ' ';
  }
  // The name with its suffix is what must be legal: input_min is a net name
  // where input is a keyword.
  const bool plain = !(gEscapeHierarchicalNames && IsHierarchicalName(name));
  // The test on *name keeps an empty name from passing on its suffix alone: with _min it is
  // escaped as "\_min ".
  if (*name && plain && IsLegalVerilogName((std::string(name) + tail).c_str())) return std::string(name) + tail;
  return "\\" + Unblanked(std::string(name) + tail) + " ";
}

std::string StripEscapeBlank(std::string name) {
  if (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// White space here includes vertical tab and form feed, which IsWhiteSpace does not accept. Only
// the first character is tested for a letter, so 4'hA is taken as a state and A5 is not.
bool IsNotLegalVerilogState(const char* value) {
  if (!value || !*value) return true;
  bool blank = true;
  for (const char* p = value; *p; ++p)
    if (!std::strchr(" \t\n\v\f\r", *p)) blank = false;
  return blank || IsLetter(value[0]);
}

bool IsStateVariable(const char* value) { return value && value[0] == '$' && value[1] == '$'; }

const char* ToState(char state) {
  switch (state) {
    case '0': case 'L': return "0";
    case '1': case 'H': return "1";
    case 'Z': return "z";
    // U and W have no Verilog digit; unknown is what a simulator makes of
    // them, and an empty digit would leave a literal without digits.
    case 'X': case 'V': case 'U': case 'W': return "x";
    case '!': return "!";
    default: return "";
  }
}

// A null row counts as one bit. The digit is written once for each bit: H on a row of four bits
// gives 4'b1111.
std::string ToVectorStateFromSigObj(TSignalObj* row, char state) {
  const int n = row ? row->GetBitSize() : 1;
  std::string out = std::to_string(n) + "'b";
  const char* digit = ToState(state);
  for (int i = 0; i < n; ++i) out += digit;
  return out;
}

std::string RawBinaryToVerilogBinary(const char* width, const char* value) {
  std::string out = std::string(Safe(width)) + "'b";
  for (const char* p = Safe(value); *p; ++p) {
    switch (*p) {
      case 'H': out += '1'; break;
      case 'L': out += '0'; break;
      case 'X': out += 'x'; break;
      case 'Z': out += 'z'; break;
      // Characters outside the four cases, such as 0, 1, x or an underscore, are copied unchanged.
      default: out += *p;
    }
  }
  return out;
}

std::string RawHexToVerilogHex(const char* width, const char* value) {
  return std::string(Safe(width)) + "'h" + Safe(value);
}

const char* HexDigitToVerilogBinary(char digit) {
  static const char* const kBits[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                        "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
  if (IsDigitChar(digit)) return kBits[digit - '0'];
  if (digit >= 'A' && digit <= 'F') return kBits[digit - 'A' + 10];
  if (digit >= 'a' && digit <= 'f') return kBits[digit - 'a' + 10];
  if (digit == 'X' || digit == 'x') return "xxxx";
  if (digit == 'Z' || digit == 'z') return "zzzz";
  return "";
}

const char* OctDigitToVerilogBinary(char digit) {
  static const char* const kBits[8] = {"000", "001", "010", "011", "100", "101", "110", "111"};
  if (digit >= '0' && digit <= '7') return kBits[digit - '0'];
  if (digit == 'X' || digit == 'x') return "xxx";
  if (digit == 'Z' || digit == 'z') return "zzz";
  return "";
}

// Each digit gives four bits, so leading zeros stay: 1x becomes 0001xxxx. A character that is no
// hex, x or z digit, such as an underscore, adds nothing.
std::string HexToVerilogBinary(const char* hex) {
  std::string out;
  for (const char* p = Safe(hex); *p; ++p) out += HexDigitToVerilogBinary(*p);
  return out;
}

// Three bits a digit: 17 becomes 001111, while 8 and 9 add nothing.
std::string OctToVerilogBinary(const char* oct) {
  std::string out;
  for (const char* p = Safe(oct); *p; ++p) out += OctDigitToVerilogBinary(*p);
  return out;
}

double TimeInDTU(double t) { return TFixTime(t).DtuValue(); }

double GetQORTime(double value, const char* unitName) {
  int unit = 0;
  // Units are numbered in steps of a thousand from fs as 0, and CurrentBaseTimeUnit has to count
  // the same way. For 1.5 in ns with a base unit numbered 1, the exponent is 3 * (2 - 1) = 3 and
  // the result 1500. Letter case matters: m and M are different units.
  switch (Safe(unitName)[0]) {
    case 'p': unit = 1; break;
    case 'n': unit = 2; break;
    case 'u': unit = 3; break;
    case 'm': unit = 4; break;
    case 's': unit = 5; break;
    case 'k': unit = 6; break;
    case 'M': unit = 7; break;
    default: unit = 0;
  }
  return TimesPowerOfTen(value, 3 * (unit - static_cast<int>(CurrentBaseTimeUnit())));
}

bool IsWhiteSpace(const char* text) {
  for (const char* p = Safe(text); *p; ++p)
    if (!std::strchr(" \t\r\n", *p)) return false;
  return true;
}

std::string FixedText(double v) { return Classic(v, true); }
std::string GeneralText(double v) { return Classic(v, false); }
