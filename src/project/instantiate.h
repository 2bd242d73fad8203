#pragma once
// The HDL texts pasted for a component of the design tree: instantiations
// with named or positional port association, in Verilog or VHDL, and the
// VHDL component declaration.  Each text is a list of lines, inserted one
// by one at the caret of the current source editor.
#include <string>
#include <vector>

struct TInstPort {
  std::string name;
  int msb = 0;
  int lsb = 0;
  std::string type;  // the declaration's type text ("wire", "reg", ...)
};

struct TInstComponent {
  std::string name;
  std::vector<TInstPort> ports;
};

// Named association: the Verilog form for "verilog", the VHDL form for any
// other language.
std::vector<std::string> NamedInstantiationText(const TInstComponent& c, const char* language);
std::vector<std::string> VerilogInstantiationText(const TInstComponent& c);
std::vector<std::string> VhdlInstantiationText(const TInstComponent& c);
std::vector<std::string> VhdlComponentDeclarationText(const TInstComponent& c);
