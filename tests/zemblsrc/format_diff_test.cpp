// Values of every width from 1 to 130 bits, with x and z bits, printed in
// every radix by Icarus Verilog's $display and by the engine's value
// formatting. They agree except where the engine's compact digits are
// deliberately other than Icarus's; those lines are recognised from the
// value and counted under their reason.
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "values_util.h"
#include "zemblsrc/print.h"

using namespace zembl;
using enginetest::EngineTest;
using valuetest::V;

namespace {

class FormatDiffTest : public EngineTest {
 protected:
  std::string Datum(const V& v, int radix, bool fill, bool is_signed = false) {
    client.output.clear();
    print_datum_file(1, v.g.data(), 0, v.width, radix, is_signed, fill, nullptr);
    return client.output;
  }
};

// Bits of one random value: some patterns put zeros, x or z on top, where
// the compact digits differ most.
std::string random_bits(std::mt19937& rng, uint32_t width, int pattern) {
  std::string s(width, '0');
  const char* alphabet = pattern == 0 ? "01" : pattern == 1 ? "01xz" : pattern == 2 ? "x" : pattern == 3 ? "z" : "01";
  const size_t n = std::strlen(alphabet);
  for (auto& c : s) c = alphabet[rng() % n];
  if (pattern >= 4 && width > 1) {
    // A run of zeros, x or z above a mixed rest.
    const char top = "0xz0"[pattern - 4];
    const uint32_t run = 1 + rng() % (width - 1);
    for (uint32_t i = 0; i < run; ++i) s[i] = top;
    if (pattern == 7) s[run] = "xz"[rng() % 2];  // zeros above one x or z digit
  }
  return s;
}

// A compact digit text where the top digit that is not zero has x or z bits:
// the engine prints "0" before it after leading zeros and stands one letter
// for a leading x or z run, where Icarus only drops leading zero digits.
bool leading_xz(const std::string& full) {
  for (char c : full) {
    if (c == '0') continue;
    return c == 'x' || c == 'X' || c == 'z' || c == 'Z';
  }
  return false;
}

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> v;
  size_t start = 0;
  for (size_t p; (p = s.find('|', start)) != std::string::npos; start = p + 1) v.push_back(s.substr(start, p - start));
  v.push_back(s.substr(start));
  return v;
}

TEST_F(FormatDiffTest, EveryRadixAndWidthAgreesWithIcarus) {
  if (!kv::ProgramExists("iverilog") || !kv::ProgramExists("vvp"))
    GTEST_SKIP() << "iverilog or vvp is not installed: the comparison with Icarus Verilog is skipped";
  std::mt19937 rng(20261217);
  struct Line {
    V v;
    std::string want;
    bool compact_xz[3] = {false, false, false};
  };
  std::vector<Line> lines;
  std::ostringstream decls, body;
  const char* const specs[] = {"%b", "%o", "%h", "%d", "%0b", "%0o", "%0h", "%0d"};
  const int radix[] = {BIN, OCT, HEX, DEC, BIN, OCT, HEX, DEC};
  for (uint32_t w = 1; w <= 130; ++w) {
    for (int pattern = 0; pattern < 8; ++pattern) {
      const std::string bits = random_bits(rng, w, pattern);
      const std::string name = "r" + std::to_string(lines.size());
      decls << "reg [" << w - 1 << ":0] " << name << ";\n";
      body << "  " << name << " = " << w << "'b" << bits << ";\n  $display(\"";
      Line line{V(w, bits), ""};
      for (int k = 0; k < 8; ++k) {
        body << (k ? "|" : "") << specs[k];
        line.want += (k ? "|" : "") + Datum(line.v, radix[k], k < 4);
        if (k >= 4 && k <= 6) line.compact_xz[k - 4] = leading_xz(Datum(line.v, radix[k], true));
      }
      body << "\"";
      for (int k = 0; k < 8; ++k) body << ", " << name;
      body << ");\n";
      lines.push_back(line);
    }
  }
  // Signed decimal through integers, and strings of printable characters.
  for (int k = 0; k < 40; ++k) {
    const int32_t i = k < 4 ? int32_t(std::vector<uint32_t>{0, 1, 0xffffffffu, 0x80000000u}[size_t(k)]) : int32_t(rng());
    const std::string name = "i" + std::to_string(k);
    decls << "integer " << name << ";\n";
    body << "  " << name << " = 32'h" << std::hex << uint32_t(i) << std::dec << ";\n  $display(\"%d|%0d\", " << name
         << ", " << name << ");\n";
    const V v = V::Int(32, uint32_t(i));
    lines.push_back({v, Datum(v, DEC, true, true) + "|" + Datum(v, DEC, false, true)});
  }
  for (uint32_t bytes = 1; bytes <= 9; ++bytes) {
    std::string text;
    for (uint32_t b = 0; b < bytes; ++b) text += char('A' + rng() % 26);
    const std::string name = "s" + std::to_string(bytes);
    decls << "reg [" << bytes * 8 + 15 << ":0] " << name << ";\n";  // two zero bytes on top
    body << "  " << name << " = \"" << text << "\";\n  $display(\"%s|%0s\", " << name << ", " << name << ");\n";
    V v(bytes * 8 + 16, "0");
    for (uint32_t b = 0; b < bytes; ++b) {
      const uint32_t pos = (bytes - 1 - b) * 8;
      v.g[pos / 32].aval |= uint32_t(uint8_t(text[b])) << (pos % 32);
    }
    lines.push_back({v, Datum(v, STRING_, true) + "|" + Datum(v, STRING_, false)});
  }

  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("format.v"), "module format;\n" + decls.str() + "initial begin\n" + body.str() + "end\nendmodule\n");
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("format.vvp"), dir.File("format.v")}, 300000).exitCode, 0)
      << "iverilog refused the generated file";
  ASSERT_EQ(kv::RunProcess({"vvp", "-n", dir.File("format.vvp")}, 300000, dir.File("out.txt")).exitCode, 0);
  std::istringstream got(kvtest::ReadFile(dir.File("out.txt")));
  std::string text;
  size_t i = 0, failures = 0, compact_xz = 0;
  while (std::getline(got, text) && i < lines.size()) {
    const Line& l = lines[i++];
    if (text == l.want) continue;
    // Only a compact binary, octal or hexadecimal field may differ, and only
    // for a value with x or z bits in its top digit that is not zero.
    const std::vector<std::string> a = split(text), b = split(l.want);
    bool listed = a.size() == b.size() && a.size() == 8;
    for (size_t k = 0; listed && k < a.size(); ++k)
      if (a[k] != b[k] && !(k >= 4 && k <= 6 && l.compact_xz[k - 4])) listed = false;
    if (listed) {
      ++compact_xz;
      continue;
    }
    if (++failures <= 20) ADD_FAILURE() << "line " << i - 1 << " " << l.v.str() << "\n  engine " << l.want << "\n  icarus " << text;
  }
  EXPECT_EQ(i, lines.size()) << "vvp printed fewer lines than values";
  EXPECT_EQ(failures, 0u);
  EXPECT_GT(compact_xz, 0u);
  std::printf("%zu values; listed differences from Icarus:\n  compact digits under a leading x or z: %zu\n", lines.size(),
              compact_xz);
}

}  // namespace
