// The VCD reader on a corpus of small dumps in the manner of real producers
// (Verilator's scope without a name, nvc's and Amaranth's string variables,
// MyHDL's string values, GHDL's nine-valued letters, a variable of size 0
// among good ones, reals of every size, runs of unknown bits at every
// offset, variables that cannot be shown).  Each file is read a second time
// here, by a reader of its own that knows nothing of the rows, and every
// variable's waveform must be the step function of its changes.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "importfixture.h"
#include "io/import/importcore.h"
#include "io/import/vcd.h"

namespace {

// A value as both sides give it: a scalar level in lower case ("0", "x",
// "h", "-"), a vector's bits (lower case, at the row's width), or a text
// as written (reals and strings).  All-unknown bits are "x" at any width.
using TStep = std::pair<double, std::string>;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string AllUnknownAsX(const std::string& v) {
  return !v.empty() && v.find_first_not_of('x') == std::string::npos ? "x" : v;
}

// Verilog's extension of bits to a width: a leading 0 or 1 with 0, any
// other letter with itself.
std::string Extend(std::string bits, std::size_t width) {
  if (bits.size() >= width) return bits.substr(bits.size() - width);
  const char pad = bits[0] == '0' || bits[0] == '1' || bits[0] == 'h' || bits[0] == 'l' ? '0' : bits[0];
  return std::string(width - bits.size(), pad) + bits;
}

struct TFileVar {
  std::string name, kind;
  long size = 1;
  std::vector<TStep> steps{{0.0, "x"}};
  bool Text() const { return kind == "string" || (size == 0 && kind != "real" && kind != "realtime"); }
  bool Real() const { return kind == "real" || kind == "realtime"; }
};

// The file's own reading: names from the scopes that have one, each
// change from its time on, the last change of a time winning.
std::vector<TFileVar> ReadOnItsOwn(const std::string& text, double scale) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  std::vector<TFileVar> vars;
  std::multimap<std::string, std::size_t> byCode;
  std::vector<std::string> scopes;
  double t = 0;
  auto set = [&](const std::string& code, const std::string& raw, char form) {
    auto [a, b] = byCode.equal_range(code);
    for (auto it = a; it != b; ++it) {
      TFileVar& v = vars[it->second];
      std::string value;
      if (form == 's' || form == 'r') {
        value = raw;
      } else if (v.Text()) {
        value = form == 'b' ? "b" + Lower(raw) : Lower(raw);
      } else if (v.size == 1 || form == '1') {
        value = Lower(raw.substr(raw.size() - 1));
        if (v.size > 1) value = Extend(value, static_cast<std::size_t>(v.size));
      } else {
        value = Extend(Lower(raw), static_cast<std::size_t>(v.size));
      }
      value = AllUnknownAsX(value);
      if (v.steps.back().first == t) v.steps.pop_back();
      v.steps.emplace_back(t, value);
    }
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "$scope") {
      std::vector<std::string> parts;
      for (++i; words[i] != "$end"; ++i) parts.push_back(words[i]);
      scopes.push_back(parts.size() > 1 ? parts[1] : "");
    } else if (w == "$upscope") {
      scopes.pop_back();
      ++i;
    } else if (w == "$var") {
      std::vector<std::string> parts;
      for (++i; words[i] != "$end"; ++i) parts.push_back(words[i]);
      if (parts.size() == 5 && parts[4][0] == '[') parts.pop_back();  // a range after the name
      if (parts.size() != 4) continue;
      char* end = nullptr;
      const long size = std::strtol(parts[1].c_str(), &end, 10);
      if (*end || size < 0 || size > (1L << 20)) continue;
      TFileVar v;
      for (const std::string& s : scopes)
        if (!s.empty()) v.name += s + ".";
      std::string ref = parts[3];
      if (const auto open = ref.find('['); open != std::string::npos && ref.find(':') != std::string::npos)
        ref.erase(open);
      v.name += ref;
      v.kind = parts[0];
      v.size = size;
      byCode.emplace(parts[2], vars.size());
      vars.push_back(v);
    } else if (w[0] == '$') {
      if (w == "$dumpvars" || w == "$end" || w == "$dumpall" || w == "$dumpon" || w == "$dumpoff") continue;
      while (words[i] != "$end") ++i;
    } else if (w[0] == '#') {
      t = std::stod(w.substr(1)) * scale;
    } else if (w[0] == 'b' || w[0] == 'B') {
      set(words[i + 1], w.substr(1), 'b');
      ++i;
    } else if (w[0] == 'r' || w[0] == 'R') {
      set(words[i + 1], w.substr(1), 'r');
      ++i;
    } else if (w[0] == 's') {
      set(words[i + 1], w.substr(1), 's');
      ++i;
    } else {
      set(w.substr(1), w.substr(0, 1), '1');
    }
  }
  return vars;
}

// A row's waveform as steps: each event carries the segment that ends at
// it, so its value holds from the event before on.
std::vector<TStep> RowSteps(TSignal* s, const TFileVar& v) {
  std::vector<TStep> steps;
  double from = 0;
  for (TEventIterator it = s->GetFirstEvent(); it.Valid(); it.GoNext()) {
    std::string value;
    const char* ex = it.GetExStateRaw();
    if (it.GetState() != 'V') {
      value = Lower(std::string(1, it.GetState()));
    } else if (!ex || !*ex) {
      value = "";
    } else if (v.kind == "integer" && ex[0] != '\'') {
      // Shown signed: back to the bits of the width.
      const long long n = std::stoll(ex);
      for (long b = v.size - 1; b >= 0; --b) value += (static_cast<unsigned long long>(n) >> b) & 1 ? '1' : '0';
    } else if (v.Text() || v.Real()) {
      value = ex;
      if (v.Text() && value.rfind("'b", 0) == 0) value = "b" + Lower(value.substr(2));
    } else if (ex[0] == '\'' && ex[1] == 'b') {
      value = Extend(Lower(ex + 2), static_cast<std::size_t>(v.size));
    } else if (v.size == 1) {
      value = ex;  // a scalar's don't-care
    } else {
      for (const char* p = ex; *p; ++p) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        if (c == 'X' || c == 'Z') {
          value += std::string(4, static_cast<char>(std::tolower(c)));
        } else {
          const int d = c <= '9' ? c - '0' : c - 'A' + 10;
          for (int b = 3; b >= 0; --b) value += (d >> b) & 1 ? '1' : '0';
        }
      }
      value = value.substr(value.size() - static_cast<std::size_t>(v.size));
    }
    value = AllUnknownAsX(value);
    if (!steps.empty() && steps.back().first == from) steps.pop_back();
    steps.emplace_back(from, value);
    from = it.GetMinTime();
  }
  return steps;
}

std::vector<TStep> Collapsed(const std::vector<TStep>& in) {
  std::vector<TStep> out;
  for (const TStep& s : in)
    if (out.empty() || out.back().second != s.second) out.push_back(s);
  return out;
}

std::string Text(const std::vector<TStep>& steps) {
  std::string out;
  for (const auto& [t, v] : steps) out += v + "@" + std::to_string(static_cast<long long>(t)) + " ";
  return out;
}

class VcdCorpus : public iotest::ImportFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void TearDown() override {
    delete gSignalLoader;
    ImportFixture::TearDown();
  }
  // Both steps over every variable of a corpus file, into a new diagram.
  std::string ImportAll(const char* file) {
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    delete gSignalLoader;
    boxes.Clear();
    const std::string path = kvtest::DataFile(std::string("io/vcd/") + file);
    EXPECT_TRUE(RunImporter(path.c_str(), VCD_To_IF));
    if (TSignalLoader* loader = gSignalLoader) {
      for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
        if (TSignal* s = it.GetSignal()) loader->ChosenSignals.addAtTail(s);
      loader->LoadSelectedSignals(&loader->ChosenSignals);
    }
    return path;
  }
};

TEST_P(VcdCorpus, EveryVariableIsTheStepFunctionOfItsChanges) {
  const std::string path = ImportAll(GetParam());
  ASSERT_NE(gSignalLoader, nullptr);
  const std::vector<TFileVar> vars = ReadOnItsOwn(kvtest::ReadFile(path), gScaleFactor);
  ASSERT_FALSE(vars.empty());
  for (const TFileVar& v : vars) {
    TSignal* row = Row(v.name.c_str());
    ASSERT_NE(row, nullptr) << v.name << " in " << RowNames();
    EXPECT_EQ(Text(Collapsed(RowSteps(row, v))), Text(Collapsed(v.steps))) << v.name << ": " << Wave(row);
    if (v.Text()) {
      EXPECT_STREQ(row->GetRadix(), "ASCII") << v.name;
    }
  }
  // Only the file that declares variables no row can show says so.
  const bool leftOut = std::string(GetParam()) == "left_out_vars.vcd";
  EXPECT_EQ(boxes.Shown().size(), leftOut ? 1u : 0u);
  for (const auto& b : boxes.Shown()) {
    if (!leftOut) ADD_FAILURE() << b.caption << ": " << b.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Producers, VcdCorpus,
                         ::testing::Values("verilator_empty_scope.vcd", "nvc_strings.vcd", "amaranth_strings.vcd",
                                           "myhdl_strings.vcd", "ghdl_std_logic.vcd", "size0_among_good.vcd",
                                           "reals.vcd", "unknown_runs.vcd", "left_out_vars.vcd"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string n = info.param;
                           n = n.substr(0, n.find('.'));
                           return n;
                         });

// What the rows show of the producers' quirks, beside the step functions.
TEST_F(VcdCorpus, WhatTheRowsShow) {
  auto load = [&](const char* file) { return ImportAll(file); };
  load("verilator_empty_scope.vcd");
  EXPECT_EQ(RowNames(), "top.clk,top.count,top.u_sub.busy") << "the scope without a name adds nothing";
  load("nvc_strings.vcd");
  EXPECT_EQ(Wave(Row("tb.state")), "V:IDLE@5000000 V:RUN@10000000 V@15000000 V:DONE@15000000")
      << "a string row shows its texts, the empty one too";
  EXPECT_EQ(Wave(Row("tb.n")), "V:0@5000000 V:5@15000000 V:-2@15000000");
  load("ghdl_std_logic.vcd");
  EXPECT_EQ(Wave(Row("tb.d")), "V:-@1000000 0@2000000 V:-@3000000 1@4000000 H@5000000 V:-@6000000 U@7000000")
      << "a scalar don't-care is the value -, not X";
  EXPECT_EQ(Wave(Row("tb.v")).rfind("V:'bUUUU@1000000 V:'b01XZ@2000000 V:'bWLH-@3000000", 0), 0u) << Wave(Row("tb.v"));
  load("unknown_runs.vcd");
  EXPECT_EQ(Wave(Row("top.odd")).rfind("V:'b0xxxxxxx0@10 V:'b000xxxx00@20 V:'b0000zzzz0@30 V:'bxxxxxxxxx@40 V:'bzzzzz0000@50 V:1X0@1020", 0), 0u)
      << "no known bit shown as unknown: " << Wave(Row("top.odd"));
  const std::string path = load("left_out_vars.vcd");
  EXPECT_EQ(RowNames(), "top.a,top.b");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text,
            "These variables cannot be shown and were left out; the rest of the file is read:\n" + path +
                " line 4: $var wire -5 \" neg $end left out: the size -5 is not a whole number of bits.\n" + path +
                " line 5: $var wire wide # wide $end left out: the size wide is not a whole number of bits.\n" + path +
                " line 6: $var wire 1 ' $end left out: a $var of 3 words instead of kind, size, code and name.\n" +
                path + " line 7: $var wire 2000000000 % huge $end left out: the size 2000000000 is more than 1048576 bits.");
}

}  // namespace
