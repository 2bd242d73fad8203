#pragma once
// HDL fragments for generator scripts: each text function runs one writer
// of the HDL stimulus export (the Vera clock writers: of the test-bench
// generation) into a string of its own, so that a script receives exactly
// what the same writer produces in an export; and the two radix
// conversions of the signal model.
#include <string>

class TClock;

std::string GetVhdlParmAssignmentsString();
std::string GetVerParmAssignmentsString();
std::string GetVeraParmAssignmentsString();
// GetVerilogClockDeclarationString, ...ParametersString and ...ProcessString
// (always with typical delays) and the three VHDL clock texts are in
// script/qorhelp.h, with the clock package that shares them.
std::string GetVerilogClockParameterDeclarationsString(TClock* clock);
std::string GetVerilogClockParameterDefinitionsString(TClock* clock);
std::string GetVeraClockParameterDeclarationsString(TClock* clock);
std::string GetVeraClockProcessString(TClock* clock);
std::string GetVhdlParametersVariableDeclarationsString();
std::string GetVerilogParmDeclarationString();
std::string GetVhdlParmDeclarationString();
// Adds the register's timing formulas to the active diagram; the name
// they are registered under.
std::string AddRegisterExpression(const char* str, const char* signalName, char exprType);
std::string GetRegisterEquationVer(const char* str, bool IsClockToOutMax);
std::string GetRegisterEquationVhdl(const char* str, bool IsClockToOutMax);
std::string ConvertExpressionToTimeVhdl(const char* str);
std::string VerPrintRegisterParmDeclarations();
std::string VhdlPrintRegisterParmDeclarations();

// A value of the user-defined radix oldRadix as an extended state with its
// radix prefix (the value itself when it is no symbol of the radix).
std::string ConvertUserDefinedRadixToExState(const char* exState, const char* oldRadix);
// The extended state of bitSize bits from oldRadix into newRadix; the
// voltage limits of the real radix are single precision.
std::string PerlConvertExStateToRadix(const char* exState, const char* oldRadix, const char* newRadix,
                                      float lowVoltage, float highVoltage, int bitSize);
