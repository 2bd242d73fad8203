// Random expression trees over registers of mixed widths, run through the
// engine's code lists and through Icarus Verilog from one generated file.
// Operands of different widths meet, so the widening of narrow reads, the
// context widths of arithmetic, conditional arms, concatenations,
// replications and selects inside larger expressions are all compared.
// Trees over known values use every operator; trees whose values hold x
// and z bits keep to the operators whose x rules the two share.
#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include "codes_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "values_util.h"

using enginetest::CodesTest;
using valuetest::V;

namespace {

// Writes random cases as Verilog text into two streams, which the test joins into one module:
// decls collects the registers, body the assignments and one $display per case. expr builds a tree
// by calling itself, and its leaves add to both streams on the way, so a case's text is complete
// only once add has written its $display.
class TreeGenerator {
 public:
  explicit TreeGenerator(uint32_t seed) : rng(seed) {}

  std::mt19937 rng;
  std::ostringstream decls;
  std::ostringstream body;
  size_t count = 0;

  uint32_t pick(uint32_t n) { return rng() % n; }
  uint32_t width() {
    // Half the draws take a width at or next to a byte or 32-bit boundary, the others anything
    // from 1 to 130.
    static const uint32_t edges[] = {1, 2, 7, 8, 31, 32, 33, 63, 64, 65, 96, 127, 128, 129, 130};
    return pick(2) ? edges[pick(15)] : pick(130) + 1;
  }

  // With xz set, about one digit in eight is x or z. The width is written out because the literal
  // may stand directly in a concatenation, where Verilog allows no unsized number.
  std::string literal(uint32_t w, bool xz) {
    std::string s(w, '0');
    for (auto& c : s) c = xz && pick(8) == 0 ? "xz"[pick(2)] : "01"[pick(2)];
    return std::to_string(w) + "'b" + s;
  }

  // A register for this case, with a value.
  std::string leaf(bool xz) {
    // Each call makes a new register, so no case depends on a value set by an earlier one. The
    // width is kept for the selects.
    const uint32_t w = width();
    const std::string name = "t" + std::to_string(regs++);
    decls << "reg [" << w - 1 << ":0] " << name << ";\n";
    body << name << " = " << literal(w, xz) << "; ";
    widths[name] = w;
    return name;
  }

  std::string expr(int depth, bool xz) {
    // A branch ends when its depth is used up, or earlier in one draw out of five, so trees of
    // uneven depth occur.
    if (depth <= 0 || pick(5) == 0) {
      if (pick(6) == 0) return literal(pick(40) + 1, xz);
      return leaf(xz);
    }
    static const char* const arith[] = {"+", "-", "*", "&", "|", "^", "~^"};
    static const char* const known_only[] = {"<", "<=", ">", ">=", "==", "!=", "&&", "||"};
    static const char* const any_bit[] = {"===", "!=="};
    // The order of the cases matters: 0 to 10 may see x and z bits, 11 to 13 are drawn only for
    // known values. A new case for known values has to go above 10 and raise the 14.
    const uint32_t k = pick(xz ? 11 : 14);
    switch (k) {
      case 0: case 1: case 2: case 3:
        // The brackets fix the shape of the tree whatever the precedence of the operators.
        return "(" + expr(depth - 1, xz) + " " + arith[pick(7)] + " " + expr(depth - 1, xz) + ")";
      case 4: return "(" + std::string(pick(2) ? "~" : "-") + expr(depth - 1, xz) + ")";
      case 5: {
        static const char* const red[] = {"&", "~&", "|", "~|", "^", "~^"};
        return "(" + std::string(red[pick(6)]) + expr(depth - 1, xz) + ")";
      }
      case 6: {
        std::string e = "{" + expr(depth - 1, xz);
        for (uint32_t n = pick(3); n > 0; --n) e += ", " + expr(depth - 1, xz);
        return e + "}";
      }
      case 7: return "{" + std::to_string(pick(3) + 1) + "{" + expr(depth - 1, xz) + "}}";
      case 8: {
        // Verilog selects from a name, not from an expression, so the operand is a fresh register.
        // Its width bounds the indexes: with 8 bits and hi = 5, lo lies in 0 to 5.
        const std::string r = leaf(xz);
        const uint32_t w = widths[r];
        const uint32_t hi = pick(w), lo = pick(hi + 1);
        if (pick(2)) return r + "[" + std::to_string(hi) + ":" + std::to_string(lo) + "]";
        return r + "[" + std::to_string(pick(w)) + "]";
      }
      // Amounts go up to 39, so narrow operands are also shifted out completely.
      case 9: return "(" + expr(depth - 1, xz) + (pick(2) ? " << " : " >> ") + std::to_string(pick(40)) + ")";
      case 10: {
        // Only a known condition: an unknown one merges the arms, where the
        // rules differ.
        return "(" + std::string(pick(2) ? "1'b1" : "1'b0") + " ? " + expr(depth - 1, xz) + " : " +
               expr(depth - 1, xz) + ")";
      }
      case 11:
        return "(" + expr(depth - 1, xz) + " " + known_only[pick(8)] + " " + expr(depth - 1, xz) + ")";
      case 12:
        return "(" + expr(depth - 1, xz) + " ? " + expr(depth - 1, xz) + " : " + expr(depth - 1, xz) + ")";
      default:
        return "(" + std::string(pick(2) ? "!" : "") + "(" + expr(depth - 1, xz) + " " + any_bit[pick(2)] + " " +
               expr(depth - 1, xz) + "))";
    }
  }

  void add() {
    const bool xz = pick(3) == 0;
    // The tree is built before the $display is written, because its leaves put their assignments
    // into body and these must come first.
    const std::string e = expr(int(pick(4)) + 1, xz);
    body << "$display(\"%b\", " << e << ");\n";
    cases.push_back(e);
    ++count;
  }

  std::vector<std::string> cases;

 private:
  size_t regs = 0;
  std::map<std::string, uint32_t> widths;
};

TEST_F(CodesTest, MixedWidthExpressionTreesMatchIcarus) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  TreeGenerator gen(1217);
  while (gen.count < 4000) gen.add();
  std::ostringstream v;
  v << "module trees;\n" << gen.decls.str() << "initial begin\n" << gen.body.str() << "end\nendmodule\n";
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("trees.v"), v.str());
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("trees.vvp"), dir.File("trees.v")}, 300000).exitCode, 0)
      << "iverilog refused the generated file";
  ASSERT_EQ(kv::RunProcess({"vvp", "-n", dir.File("trees.vvp")}, 300000, dir.File("out.txt")).exitCode, 0);
  // Evaluated only when the compile fails: it prints the generated lines around the first error,
  // each cut to 3000 characters, and adds an empty string to the message.
  ASSERT_TRUE(Compile(v.str())) << (client.errors.empty() ? "" : client.errors[0].text) << "\n" << [&] {
    std::istringstream in(v.str());
    std::string l;
    for (long n = 1; std::getline(in, l); ++n)
      if (!client.errors.empty() && n + 1 >= client.errors[0].line && n <= client.errors[0].line + 1) std::cerr << n << ": " << l.substr(0, 3000) << "\n";
    return std::string();
  }();
  const std::vector<std::string> engine = Run();
  std::istringstream got(kvtest::ReadFile(dir.File("out.txt")));
  std::string line;
  size_t i = 0, failures = 0;
  while (std::getline(got, line) && i < engine.size()) {
    // Every mismatch is counted, but only the first 20 are reported, which keeps the log readable
    // when one fault touches many cases.
    if (line != engine[i] && ++failures <= 20)
      ADD_FAILURE() << "case " << i << ": " << gen.cases[i] << "\n  engine " << engine[i] << "\n  icarus " << line;
    ++i;
  }
  // The loop ends with the shorter of the two lists, so only this count shows that all cases were
  // compared.
  EXPECT_EQ(i, gen.cases.size()) << "vvp printed fewer lines than cases";
  EXPECT_EQ(failures, 0u);
}

}  // namespace
