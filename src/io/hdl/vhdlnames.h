#pragma once
// Names as VHDL identifiers, diagram states and bus values as VHDL
// literals, and timing formulas as HDL expression text with time units,
// minimum/maximum suffixes and real-variable names.
#include <iosfwd>
#include <string>

class TSignalObj;
class TSignal;
class TEventIterator;
class TExpr;
class TMyString;

// --- Names ---------------------------------------------------------------
// The name trimmed (a leading run of blanks and line feeds is kept); under
// the project language "VHDL 93" a name that is no valid identifier becomes
// an extended identifier (backslashes removed, then one at each end).
std::string MakeLegalVhdlName(const char* name);
// The name a row's signal is declared and assigned under, in the stimulus
// and in the model alike: the legal VHDL name (an extended identifier where
// the language setting allows one), else the name with what a basic
// identifier refuses made an underscore.
std::string VhdlSignalName(const char* name);
void MakeLegalVhdlString(TMyString& name);
// A VHDL basic identifier (a letter, then letters, digits and single
// underscores, no "_" at the end, no reserved word) or a number.
bool IsValidVhdlName(const TMyString& name);
// MakeLegalVhdlName applied to every run of name characters of an
// expression.
std::string ParseForLegalVhdlNames(const char* expression);

// --- States and values -----------------------------------------------------
// 0/L "0", 1/H "1", Z, X/V "X", U, W, "!" as they are; "" for others.
const char* ToVHDLState(char state);
// 'c' for one bit, "ccc..." for a vector.
std::string ToVHDLVectorStateFromSigObj(TSignalObj* row, char state);
// The literal of the state the signal takes after the cursor's event.
std::string GetVHDLFutureState(TSignal* row, TEventIterator& it);
std::string DoVHDLMapping(TSignal* row, const char* value);
void DefaultVHDLMapping(TSignal* row, const char* value, std::string& out);
const char* HexDigitToVHDLBinary(char digit);
// The bits of the hex digits, cut or zero-filled on the left to the width.
std::string HexToVHDLBinary(const char* hex, int width);
std::string RawBinaryToVHDLBinary(const char* value);
std::string RawHexToVHDLHex(const char* hex);
std::string RawHexToVHDLLogicVector(int width, const char* hex);

// --- Expressions -------------------------------------------------------------
// The HDL text of a parsed formula (its tokens' HDL texts; with real set,
// references get "_real" and pass through MakeLegalVhdlString).
std::string ParseParmExprString(const TExpr* expr, bool real, bool max);
// The HDL text of a formula given as text, rewritten in place: blanks
// around operators and parentheses, ".0" on numbers, "_min"/"_max" on
// parameter names, "." in names as "_".
const char* ParseParmExprString(TMyString& text, bool real, bool max);
// Bare "ClockToOut" references take the side asked for.
const char* ParseExprStrWithClk2Out(TMyString& text, bool max);
// The numbers of a time formula in display units get the display unit.
const char* AddTimeUnitsVhdl(TMyString& text);
void ToVhdlTime(std::ostream& os, const char* formula);
// The display time unit as VHDL names it ("ns"; the second is "sec").
std::string VhdlTimeUnitName();
