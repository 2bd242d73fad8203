/*
 * Builds HDL text for one component as a list of lines. Each builder writes a header line, lets
 * PortLines add a line per port in the order of c.ports, and ends with the closing parenthesis.
 * The builders share no state and differ only in the header and the port line they pass in.
 */
#include "project/instantiate.h"

#include <string_view>

namespace {
template <class F>
void PortLines(const TInstComponent& c, std::vector<std::string>& out, F line) {
  // Commas go between ports and not after the last one; without ports nothing is added.
  for (std::size_t i = 0; i < c.ports.size(); ++i) out.push_back(line(c.ports[i]) + (i + 1 < c.ports.size() ? "," : ""));
}
}  // namespace

std::vector<std::string> NamedInstantiationText(const TInstComponent& c, const char* language) {
  std::vector<std::string> out;
  // A null language counts as an empty one and gets the VHDL form.
  if (std::string_view(language ? language : "") == "verilog") {
    out.push_back(c.name + " " + c.name + "( ");
    PortLines(c, out, [](const TInstPort& p) { return "  ." + p.name + " (" + p.name + " )"; });
  } else {
    out.push_back(c.name + "MUT: " + c.name + " port map( ");
    PortLines(c, out, [](const TInstPort& p) { return "  " + p.name + " => " + p.name + " "; });
  }
  out.push_back(" );");
  return out;
}

std::vector<std::string> VerilogInstantiationText(const TInstComponent& c) {
  std::vector<std::string> out{c.name + " " + c.name + "( "};
  PortLines(c, out, [](const TInstPort& p) { return p.name; });
  out.push_back(" );");
  return out;
}

std::vector<std::string> VhdlInstantiationText(const TInstComponent& c) {
  std::vector<std::string> out{c.name + "MUT: " + c.name + " port map( "};
  PortLines(c, out, [](const TInstPort& p) {
    std::string s = p.name;
    if (p.msb != 0 || p.lsb != 0) s += "(" + std::to_string(p.msb) + " downto " + std::to_string(p.lsb) + ")";
    return s;
  });
  out.push_back(" );");
  return out;
}

std::vector<std::string> VhdlComponentDeclarationText(const TInstComponent& c) {
  std::vector<std::string> out{"component " + c.name + " port("};
  PortLines(c, out, [](const TInstPort& p) {
    std::string s = "      " + p.name + ": " + p.type;
    // Bounds 7 and 0 add "_vector(7 downto 0)", 0 and 7 add "_vector(0 to 7)", and equal bounds
    // leave the plain type.
    if (p.msb != p.lsb)
      s += "_vector(" + std::to_string(p.msb) + (p.msb > p.lsb ? " downto " : " to ") + std::to_string(p.lsb) + ")";
    return s;
  });
  out.push_back(" );");
  return out;
}
