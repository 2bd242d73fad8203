#pragma once
// The timing formulas of register signals (clock-to-out for rising and
// falling output, setup, hold), kept in the active diagram's register
// list: creating, finding and deleting them, and declaring their HDL
// variables (owner name + "_" + formula name, for example
// DOUT_ClockToOutMaxLH).
#include <iosfwd>
#include <string>

class TExpr;

// The formula name of a kind letter: P rising clock-to-out (min/max), N
// falling, S "Setup", any other "Hold".
const char* GetExpectedQualifierName(char kind, bool max);
// The first register formula of that signal and kind; null when none.
TExpr* GetRegisterExprFromList(const char* signal, char kind, bool max);
// Creates the formulas of the kind for the signal, or gives the existing
// ones the new text (a clock-to-out pair both); answers the parameter's
// name: signal + "_ClockToOut" for P and N, else signal + "_Setup" or
// "_Hold".
std::string addRegisterParameter(const char* formula, const char* signal, char kind);
// addRegisterParameter, writing the answer to the stream.
void addRegisterExpression(std::ostream& os, const char* formula, const char* signal, char kind);
// The active diagram has register formulas.
bool AreRegisters();
// Removes and destroys the signal's formulas that no other formula refers
// to.
void DeleteRegisterExpressionsOwnedBy(const char* signal);
// "    real <owner>_<name>;" per formula under a comment line; nothing
// without formulas.
void VERPrintRegisterParmDeclarations(std::ostream& os);
// "  signal <name> : time := 0 ns;" per formula under a comment line.
void VHDLPrintRegisterParmDeclarations(std::ostream& os);
// The variable name of a register formula: owner name + "_" + its name.
std::string RegisterVariableName(const TExpr* expr);
