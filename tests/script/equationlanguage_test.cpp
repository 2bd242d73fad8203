// The Boolean-equation language of computed rows and the Chrono formula
// translation, as the shipped scripts use them: the texts they make, the
// place they name in a faulty equation, and VHDL that GHDL accepts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/dirs.h"
#include "script/test/scriptfixture.h"
#include "support/testutil.h"

namespace {

class EquationLanguage : public kvtest::ScriptFixture {
 protected:
  std::string Perl(const std::string& code) {
    const std::string dir = kv::JoinPath(kv::ProgramDir(), "perl");
    return Run("use lib '" + dir + "/lib';\nrequire Kelvane::BoolEqn;\n" + code);
  }
};

TEST_F(EquationLanguage, EquationsBecomeVerilogAndVhdl) {
  struct TCase {
    const char* equation;
    const char* verilog;
    const char* vhdl;
  };
  const TCase cases[] = {
      {"a & b", "a & b", "a and b"},
      {"a * !b + c", "(a & ~b) | c", "(a and (not b)) or c"},
      {"a # b ^ c", "a | (b ^ c)", "a or (b xor c)"},
      {"~(a | b)", "~(a | b)", "not (a or b)"},
      {"{a, b, c}", "{a, b, c}", "(a & b & c)"},
      {"d[3] & e[7:4]", "d[3] & e[7:4]", "d(3) and e(7 downto 4)"},
      {"RESET$BAR && 1", "RESET$BAR & 1'b1", "RESET$BAR and '1'"},
      {"4'hA ^ e[3:0]", "4'hA ^ e[3:0]", "X\"A\" xor e(3 downto 0)"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Perl(std::string("my $t = Kelvane::BoolEqn::parse(q{") + c.equation +
                   "}); my $id = sub { $_[0] };\n"
                   "out(Kelvane::BoolEqn::verilog($t, $id), Kelvane::BoolEqn::vhdl($t, $id));"),
              std::string(c.verilog) + "\n" + c.vhdl + "\n")
        << c.equation;
}

TEST_F(EquationLanguage, AFaultyEquationNamesThePlaceOfItsFault) {
  struct TCase {
    const char* equation;
    const char* message;
  };
  const TCase cases[] = {
      {"a & ", "an operand is missing at position 5:\na & \n    ^\n"},
      {"(a | b", "\")\" expected at position 7:\n(a | b\n      ^\n"},
      {"a b", "unexpected \"b\" at position 3:\na b\n  ^\n"},
      {"a % b", "unexpected character \"%\" at position 3:\na % b\n  ^\n"},
      {"{a, }", "an operand is missing before \"}\" at position 5:\n{a, }\n    ^\n"},
      {"", "The equation is empty.\n"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Perl(std::string("out(err(sub { Kelvane::BoolEqn::parse(q{") + c.equation + "}) }));"),
              std::string(c.message) + "\n")
        << c.equation;
}

TEST_F(EquationLanguage, TheVhdlOfEquationsIsAcceptedByGhdl) {
  KV_REQUIRE_TOOL("ghdl");
  const std::string code = Perl(
      "my $id = sub { $_[0] };\n"
      "for my $e ('a & b', 'a * !b + c', '~(a | b) ^ c', '{a, b}', 'v[3] & v[2]', 'v[3:2] ^ {b, c}', \"2'b10 & v[1:0]\") {\n"
      "  out(Kelvane::BoolEqn::vhdl(Kelvane::BoolEqn::parse($e), $id)); }");
  std::string body;
  std::size_t start = 0;
  int n = 0;
  for (std::size_t end; (end = code.find('\n', start)) != std::string::npos; start = end + 1, ++n) {
    const std::string expr = code.substr(start, end - start);
    const bool vector = expr.find("downto") != std::string::npos || expr.find(" & ") != std::string::npos || expr.find('"') != std::string::npos;
    body += "  " + std::string(vector ? "w" : "y") + std::to_string(n) + " <= " + expr + ";\n";
  }
  std::string decls;
  for (int i = 0; i < n; ++i) decls += "  signal y" + std::to_string(i) + " : std_logic;\n  signal w" + std::to_string(i) + " : std_logic_vector(1 downto 0);\n";
  kvtest::TTempDir work;
  kvtest::WriteFile(work.File("e.vhd"), "library ieee;\nuse ieee.std_logic_1164.all;\nentity e is\nend e;\narchitecture a of e is\n"
                                        "  signal a, b, c : std_logic;\n  signal v : std_logic_vector(3 downto 0);\n" +
                                            decls + "begin\n" + body + "end a;\n");
  const std::string cmd = "cd '" + work.Path() + "' && ghdl -a --std=93 e.vhd > log.txt 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << kvtest::ReadFile(work.File("log.txt")) << kvtest::ReadFile(work.File("e.vhd"));
}

TEST_F(EquationLanguage, ChronoFormulasAreTranslated) {
  const std::string dir = kv::JoinPath(kv::ProgramDir(), "perl");
  struct TCase {
    const char* formula;
    const char* translated;
  };
  const TCase cases[] = {
      {" MAX(tco, 3) ", "max(tco, 3)"},
      {"f(a,b) + 1", "f(a_b) + 1"},
      {"MIN(f(a, b), t.MAX)", "min(f(a_b), t.max)"},
      {"tclk/2", "tclk/2"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Run("do '" + dir + "/chroform.pl' or die $@ || $!;\nout(ChroForm::ProcessFormula('x', '" + c.formula + "', 'min'));"),
              std::string(c.translated) + "\n")
        << c.formula;
}

}  // namespace
