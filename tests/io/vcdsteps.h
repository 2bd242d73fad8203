#pragma once
// Two readings of a VCD file to compare: the file's own, by a reader that
// knows nothing of the rows, and the rows' waveforms as steps in the same
// spelling.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/diagrammanager.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/process.h"
#include "support/testutil.h"

namespace vcdsteps {

// A value as both sides give it: a scalar level in lower case ("0", "x",
// "h", "-"), a vector's bits (lower case, at the row's width), or a text
// as written (reals and strings).  All-unknown bits are "x" at any width.
using TStep = std::pair<double, std::string>;

inline std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

inline std::string AllUnknownAsX(const std::string& v) {
  return !v.empty() && v.find_first_not_of('x') == std::string::npos ? "x" : v;
}

// Verilog's extension of bits to a width: a leading 0 or 1 with 0, any
// other letter with itself.
inline std::string Extend(std::string bits, std::size_t width) {
  if (bits.size() >= width) return bits.substr(bits.size() - width);
  const char pad = bits[0] == '0' || bits[0] == '1' || bits[0] == 'h' || bits[0] == 'l' ? '0' : bits[0];
  return std::string(width - bits.size(), pad) + bits;
}

// A real as a number, whatever digits its writer chose ("0.0", "NaN").
inline std::string RealNumber(const std::string& text) {
  const double d = std::strtod(text.c_str(), nullptr);
  if (d != d) return "nan";
  char out[40];
  std::snprintf(out, sizeof out, "%.17g", d);
  return out;
}

// A string value as its writer meant it: the escapes of printable
// characters pyvcd and GTKWave write (\x20, \040, \\) read, every other
// backslash kept.
inline std::string PrintableEscapesRead(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    unsigned long c = 0;
    std::size_t n = 0;
    const std::string rest = raw.substr(i + 1, 3);
    if (raw[i] == '\\' && rest.size() == 3 && rest[0] == 'x' && std::isxdigit(static_cast<unsigned char>(rest[1])) &&
        std::isxdigit(static_cast<unsigned char>(rest[2]))) {
      c = std::stoul(rest.substr(1), nullptr, 16);
      n = 3;
    } else if (raw[i] == '\\' && rest.size() == 3 && rest.find_first_not_of("01234567") == std::string::npos &&
               rest[0] <= '3') {
      c = std::stoul(rest, nullptr, 8);
      n = 3;
    } else if (raw[i] == '\\' && !rest.empty() && std::strchr("\\\"'?", rest[0])) {
      c = static_cast<unsigned char>(rest[0]);
      n = 1;
    }
    if (n && c >= 32 && c < 127) {
      out += static_cast<char>(c);
      i += n;
    } else {
      out += raw[i];
    }
  }
  return out;
}

struct TFileVar {
  std::string name, kind, code;
  long size = 1;
  std::vector<TStep> steps{{0.0, "x"}};
  bool Text() const { return kind == "string" || (size == 0 && !Real()); }
  bool Real() const { return kind == "real" || kind == "realtime" || kind == "shortreal"; }
};

// The file's own reading: names from the scopes that have one, each
// change from its time on, the last change of a time winning.
inline std::vector<TFileVar> ReadOnItsOwn(const std::string& text, double scale) {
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
        value = v.Real() ? RealNumber(raw) : PrintableEscapesRead(raw);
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
      if (!scopes.empty()) scopes.pop_back();  // one too many closes nothing
      ++i;
    } else if (w == "$var") {
      std::vector<std::string> parts;
      for (++i; words[i] != "$end"; ++i) parts.push_back(words[i]);
      // A range after the name is cut off; a bit-select stays with it ("a[3]").
      if (parts.size() == 5 && parts[4][0] == '[') {
        if (parts[4].find(':') == std::string::npos) parts[3] += parts[4];
        parts.pop_back();
      }
      if (parts.size() != 4) continue;
      char* end = nullptr;
      const long size = std::strtol(parts[1].c_str(), &end, 10);
      if (*end || size < 0 || size > (1L << 20)) continue;
      TFileVar v;
      for (const std::string& s : scopes)
        if (!s.empty()) v.name += s + ".";
      std::string ref = parts[3];
      if (const auto open = ref.rfind('['); open != std::string::npos && ref.find(':', open) != std::string::npos)
        ref.erase(open);
      v.name += ref;
      v.kind = parts[0];
      v.code = parts[2];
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
inline std::vector<TStep> RowSteps(TSignal* s, const TFileVar& v) {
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
    } else if (v.Real()) {
      value = RealNumber(ex);
    } else if (v.Text()) {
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

inline std::vector<TStep> Collapsed(const std::vector<TStep>& in) {
  std::vector<TStep> out;
  for (const TStep& s : in)
    if (out.empty() || out.back().second != s.second) out.push_back(s);
  return out;
}

inline std::string Text(const std::vector<TStep>& steps) {
  std::string out;
  // Times as whole numbers, also past what a long long holds (#2^64-1).
  char at[64];
  for (const auto& [t, v] : steps) {
    std::snprintf(at, sizeof at, "%.0f", t);
    out += v + "@" + at + " ";
  }
  return out;
}

// The names as the rows show them: escaped blanks as blanks.
inline std::string Unescaped(std::string name) {
  for (std::size_t at; (at = name.find("\\040")) != std::string::npos;) name.replace(at, 4, " ");
  return name;
}

// The codes of the changes vcd2fst drops: scalars in the nine-valued
// letters or an upper-case X or Z, a value with a tab before its code, a
// real with an upper-case R, a string before the first time mark.
inline std::set<std::string> CodesFst2vcdLoses(const std::string& text) {
  std::set<std::string> codes;
  std::istringstream in(text.substr(text.find("$enddefinitions")));
  bool timed = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    timed = timed || line[0] == '#';
    const std::size_t tab = line.find('\t');
    if (line.size() > 1 && std::strchr("UWLHXZ", line[0])) codes.insert(line.substr(1));
    if (tab != std::string::npos) codes.insert(line.substr(tab + 1));
    if (line[0] == 'R') codes.insert(line.substr(line.find(' ') + 1));
    if (line[0] == 's' && !timed) codes.insert(line.substr(line.find(' ') + 1));
  }
  return codes;
}

// Every variable of the dump at path against the row of its name in the
// active diagram, as the file gives it and as fst2vcd gives it back after
// vcd2fst (but for the changes vcd2fst drops); the variable of the code
// leftOut has no row; the variables of the codes fileOnly, whose values
// vcd2fst alters, are compared with the file alone.  The mismatches, one a
// line; empty when all agree.
inline std::string ComparedWithRows(const std::string& path, double scale, kvtest::TTempDir& tmp,
                                    const std::string& leftOut = "", const std::set<std::string>& fileOnly = {}) {
  std::ostringstream out;
  const std::string text = kvtest::ReadFile(path);
  const std::vector<TFileVar> own = ReadOnItsOwn(text, scale);
  std::set<std::string> notShown, lost;
  const std::set<std::string> lostCodes = CodesFst2vcdLoses(text);
  for (const TFileVar& v : own) {
    if (v.code == leftOut) notShown.insert(Unescaped(v.name));
    if (v.code == leftOut || lostCodes.count(v.code) || fileOnly.count(v.code)) lost.insert(Unescaped(v.name));
  }
  auto compare = [&](const std::vector<TFileVar>& vars, const std::set<std::string>& skip, const char* reading) {
    if (vars.empty()) out << reading << ": no variable\n";
    for (const TFileVar& v : vars) {
      const std::string name = Unescaped(v.name);
      if (skip.count(name)) continue;
      TSignalObj* obj = GetScrSignals()->GetSignal(name.c_str());
      TSignal* row = obj ? obj->ToSignal() : nullptr;
      if (!row) {
        out << reading << ": no row " << name << "\n";
        continue;
      }
      const std::string got = Text(Collapsed(RowSteps(row, v))), want = Text(Collapsed(v.steps));
      if (got != want) out << reading << ": " << name << " shows " << got << "instead of " << want << "\n";
    }
  };
  compare(own, notShown, "the file");
  if (!kvtest::HaveTool("vcd2fst") || !kvtest::HaveTool("fst2vcd")) return out.str();
  const std::string fst = tmp.File("x.fst"), back = tmp.File("back.vcd");
  if (kv::RunProcess({"vcd2fst", path, fst}, 60000, tmp.File("f.out"), tmp.File("f.err")).exitCode != 0 ||
      kv::RunProcess({"fst2vcd", fst}, 60000, back, tmp.File("b.err")).exitCode != 0)
    return out.str() + "vcd2fst or fst2vcd failed: " + kvtest::ReadFile(tmp.File("f.err")) + "\n";
  compare(ReadOnItsOwn(kvtest::ReadFile(back), scale), lost, "fst2vcd");
  return out.str();
}

}  // namespace vcdsteps
