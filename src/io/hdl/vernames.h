#pragma once
// Diagram names as Verilog identifiers, diagram states and values as Verilog
// literals, and the time conversions the writers share.
//
// Results are returned as strings (a name or literal of any length fits);
// the texts are those the writers put into generated Verilog.
#include <string>

class TSignalObj;

// --- Names ---------------------------------------------------------------
// The name contains a "." (a reference into the design).
bool IsHierarchicalName(const char* name);
// A letter or "_" first, then letters, digits, "_", "$" and "."; not
// empty, and not a Verilog keyword (a keyword as a net name does not
// compile).
bool IsLegalVerilogName(const char* name);
// Every character other than a letter, digit, "_", "$" or "." becomes "_",
// in place; the length stays and a leading digit stays.
void TranslateToLegalVerilogName(char* name);
// The name with the suffix as a legal identifier: an escaped name
// ("\..." ) gets the suffix and one closing blank (unless it ends with a
// blank already); a legal name gets the suffix; any other name is escaped
// as a backslash, the name, the suffix and one blank.
std::string MakeLegalVerilogName(const char* name, const char* suffix = nullptr);
// While one made with escape set lives, MakeLegalVerilogName escapes
// hierarchical names too: in the simulation model of a diagram alone a row
// named top.u1.a is a signal of the diagram that the model declares, and a
// name with periods can only be declared escaped.  Beside a project's design
// such a name stays a reference into the design.  Scopes nest.
class TDiagramSignalNames {
 public:
  explicit TDiagramSignalNames(bool escape);
  ~TDiagramSignalNames();
  TDiagramSignalNames(const TDiagramSignalNames&) = delete;
  TDiagramSignalNames& operator=(const TDiagramSignalNames&) = delete;

 private:
  bool fPrevious;
};
// The identifier without the closing blank of an escaped name, so that
// suffixes can follow it directly.
std::string StripEscapeBlank(std::string name);

// --- States and values -----------------------------------------------------
// Null, empty, white space only, or beginning with a letter.
bool IsNotLegalVerilogState(const char* value);
// "$$..." names a state variable.
bool IsStateVariable(const char* value);
// The Verilog digit of a state: 0 and L "0", 1 and H "1", Z "z", X, V, U
// and W "x", "!" itself; "" for any other character.
const char* ToState(char state);
// Width + "'b" + the state's digit for every bit of the row.
std::string ToVectorStateFromSigObj(TSignalObj* row, char state);
// width + "'b" + the value with H, L, X, Z as 1, 0, x, z.
std::string RawBinaryToVerilogBinary(const char* width, const char* value);
// width + "'h" + the value.
std::string RawHexToVerilogHex(const char* width, const char* value);
const char* HexDigitToVerilogBinary(char digit);
const char* OctDigitToVerilogBinary(char digit);
std::string HexToVerilogBinary(const char* hex);
std::string OctToVerilogBinary(const char* oct);

// --- Times and white space -------------------------------------------------
// A base-unit time in the display unit.
double TimeInDTU(double t);
// The value in the unit named by the first letter of unitName (p, n, u, m,
// s, k, M; anything else fs) converted to the base unit.
double GetQORTime(double value, const char* unitName);
// Every character is a blank, tab, carriage return or line feed (true for
// the empty text).
bool IsWhiteSpace(const char* text);

// A number in the fixed notation of the model file: six decimals, C
// locale.
std::string FixedText(double v);
// A number as a default output stream writes it (six significant digits),
// C locale: the form of the texts scripts fetch.
std::string GeneralText(double v);
