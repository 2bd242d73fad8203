#include "zemblsrc/sdftoken.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "zemblsrc/print.h"

namespace zembl::sdftok {

namespace {

struct named {
  int token;
  const char* name;
};

const named kNames[] = {
    {ERROR_TOKEN, "error"}, {DELAYFILE, "DELAYFILE"}, {SDFVERSION, "SDFVERSION"}, {DESIGN, "DESIGN"},
    {DATE_, "DATE_"}, {VENDOR, "VENDOR"}, {PROGRAM, "PROGRAM"}, {VERSION_, "VERSION_"}, {DIVIDER, "DIVIDER"},
    {VOLTAGE, "VOLTAGE"}, {PROCESS, "PROCESS"}, {TEMPERATURE, "TEMPERATURE"}, {TIMESCALE, "TIMESCALE"},
    {CELL, "CELL"}, {CELLTYPE, "CELLTYPE"}, {INSTANCE, "INSTANCE"}, {DELAY, "DELAY"},
    {TIMINGCHECK, "TIMINGCHECK"}, {INCLUDE, "INCLUDE"}, {ABSOLUTE, "ABSOLUTE"}, {INCREMENT, "INCREMENT"},
    {USERDEF, "USERDEF"}, {PATHPULSE, "PATHPULSE"}, {GLOBALPATHPULSE, "GLOBALPATHPULSE"}, {IOPATH, "IOPATH"},
    {COND, "COND"}, {PORT, "PORT"}, {INTERCONNECT, "INTERCONNECT"}, {NETDELAY, "NETDELAY"},
    {DEVICE, "DEVICE"}, {SETUP, "SETUP"}, {HOLD, "HOLD"}, {SETUPHOLD, "SETUPHOLD"}, {RECOVERY, "RECOVERY"},
    {SKEW, "SKEW"}, {WIDTH, "WIDTH"}, {PERIOD, "PERIOD"}, {NOCHANGE, "NOCHANGE"},
    {PATHCONSTRAINT, "PATHCONSTRAINT"}, {SUM, "SUM"}, {DIFF, "DIFF"}, {SKEWCONSTRAINT, "SKEWCONSTRAINT"},
    {POSEDGE, "POSEDGE"}, {NEGEDGE, "NEGEDGE"}, {NANOSECOND, "NANOSECOND"}, {MICROSECOND, "MICROSECOND"},
    {PICOSECOND, "PICOSECOND"}, {EDGE_01, "EDGE_01"}, {EDGE_10, "EDGE_10"}, {EDGE_0z, "EDGE_0z"},
    {EDGE_1z, "EDGE_1z"}, {EDGE_z0, "EDGE_z0"}, {EDGE_z1, "EDGE_z1"}, {IGNORE, "IGNORE"},
    {INTERMOD_PATH, "INTERMOD_PATH"}, {MIPD, "MIPD"}, {USE, "USE"}, {INTERCONNECT_MIPD, "INTERCONNECT_MIPD"},
    {MINIMUM, "MINIMUM"}, {MAXIMUM, "MAXIMUM"}, {AVERAGE, "AVERAGE"}, {MTM, "MTM"},
    {TOOL_CONTROL, "TOOL_CONTROL"}, {TYPICAL, "TYPICAL"}, {SCALE_FACTORS, "SCALE_FACTORS"},
    {SCALE_TYPE, "SCALE_TYPE"}, {FROM_MINIMUM, "FROM_MINIMUM"}, {FROM_TYPICAL, "FROM_TYPICAL"},
    {FROM_MAXIMUM, "FROM_MAXIMUM"}, {FROM_MTM, "FROM_MTM"}, {FROM_FILE, "FROM_FILE"},
    {TURNOFF_DELAY, "TURNOFF_DELAY"}, {TURNON_DELAY, "TURNON_DELAY"}, {MODULE, "MODULE"},
    {MAP_INNER, "MAP_INNER"}, {ADD, "ADD"}, {OVERRIDE, "OVERRIDE"}, {QSTRING, "QSTRING"},
    {IDENTIFIER, "IDENTIFIER"}, {FLOATING, "FLOATING"}, {INTEGER, "INTEGER"},
    {SCALAR_CONSTANT, "SCALAR_CONSTANT"}, {BLOB_, "BLOB_"}, {EOF_, "EOF_"},
    {LOGICAL_INEQUALITY, "LOGICAL_INEQUALITY"}, {CASE_INEQUALITY, "CASE_INEQUALITY"},
    {LOGICAL_EQUALITY, "LOGICAL_EQUALITY"}, {CASE_EQUALITY, "CASE_EQUALITY"}, {ANDAND, "ANDAND"},
    {LE, "LE"}, {LEFT_SHIFT, "LEFT_SHIFT"}, {GE, "GE"}, {RIGHT_SHIFT, "RIGHT_SHIFT"}, {XNOR, "XNOR"},
    {REDUCTION_NAND, "REDUCTION_NAND"}, {REDUCTION_NOR, "REDUCTION_NOR"}, {LT, "LT"}, {GT, "GT"},
};

// Single characters in the order a message lists them.
constexpr const char kCharOrder[] = "()*[:]+-;=/%'{|}!&^~";

int order_of(int token) {
  if (token == ERROR_TOKEN) return 0;
  if (token >= 256) return 1000 + token;
  const char* at = std::strchr(kCharOrder, token);
  return at && token ? 10000 + int(at - kCharOrder) : 20000 + token;
}

}  // namespace

int keyword_lookup(const kw_entry* table, size_t count, const std::string& word) {
  // Every word of a file is looked up: each table gets an index on first use.
  using index = std::unordered_map<std::string_view, int>;
  static std::vector<std::pair<const kw_entry*, index>> indexes;  // one per reader's table
  index* words = nullptr;
  for (auto& [t, i] : indexes)
    if (t == table) words = &i;
  if (!words) {
    words = &indexes.emplace_back(table, index{}).second;
    for (size_t i = 0; i < count; ++i) words->emplace(table[i].word, table[i].token);
  }
  char lower[24];
  if (word.size() >= sizeof lower) return 0;  // longer than any keyword
  for (size_t j = 0; j < word.size(); ++j) lower[j] = char(std::tolower(static_cast<unsigned char>(word[j])));
  const auto k = words->find(std::string_view(lower, word.size()));
  return k == words->end() ? 0 : k->second;
}

int single_char_token(int c) {
  switch (c) {
    case '(': case ')': case '[': case ']': case ':': case '*': case '+': case '-': case '/': case ';':
    case '%': case '\'': case '{': case '|': case '}':
      return c;
    default: return 0;
  }
}

int operator_token(int c, int (*get)(), void (*unget)(int)) {
  auto next_is = [&](int want) {
    const int d = get();
    if (d == want) return true;
    unget(d);
    return false;
  };
  switch (c) {
    case '!':
      if (!next_is('=')) return '!';
      return next_is('=') ? CASE_INEQUALITY : LOGICAL_INEQUALITY;
    case '=':
      if (!next_is('=')) return '=';
      return next_is('=') ? CASE_EQUALITY : LOGICAL_EQUALITY;
    case '&': return next_is('&') ? int(ANDAND) : '&';
    case '<': return next_is('=') ? LE : next_is('<') ? LEFT_SHIFT : LT;
    case '>': return next_is('=') ? GE : next_is('>') ? RIGHT_SHIFT : GT;
    case '^': return next_is('~') ? int(XNOR) : '^';
    case '~': return next_is('&') ? REDUCTION_NAND : next_is('|') ? REDUCTION_NOR : next_is('^') ? int(XNOR) : '~';
    default: return 0;
  }
}

int read_number(int c, sdf_token* tok, int (*get)(), void (*unget)(int), void (*error)(const char*)) {
  std::string text;
  bool real = false;
  while (std::isdigit(c)) {
    text += char(c);
    c = get();
  }
  if (text == "1" && c == '\'') {
    const int d = get();
    if (d == '0' || d == '1') {
      tok->i = d - '0';
      tok->d = tok->i;
      return tok->code = SCALAR_CONSTANT;
    }
    unget(d);
    error("Illegal scalar constant");
    tok->i = 0;
    tok->d = 0.0;
    return tok->code = INTEGER;
  }
  if (c == '.') {
    real = true;
    text += '.';
    while (std::isdigit(c = get())) text += char(c);
  }
  if (c == 'e' || c == 'E') {
    real = true;
    std::string exponent = "e";
    c = get();
    if (c == '+' || c == '-') {
      exponent += char(c);
      c = get();
    }
    while (std::isdigit(c)) {
      exponent += char(c);
      c = get();
    }
    if (std::isdigit(static_cast<unsigned char>(exponent.back()))) text += exponent;
  }
  unget(c);
  if (text == "." || text.empty()) text = "0";
  tok->d = real_value(text.c_str());
  if (real) return tok->code = FLOATING;
  tok->i = int(int32_t(uint32_t(std::strtoull(text.c_str(), nullptr, 10))));
  return tok->code = INTEGER;
}

std::string token_name(int token) {
  if (token < 256) {
    std::string s = "'";
    s += char(token);
    return s + "'";
  }
  for (const named& n : kNames)
    if (n.token == token) return n.name;
  return "$undefined";
}

std::string parse_error_text(std::vector<int> expected) {
  std::sort(expected.begin(), expected.end(), [](int a, int b) { return order_of(a) < order_of(b); });
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  std::string text = "parse error";
  if (expected.empty() || expected.size() >= 5) return text;
  for (size_t i = 0; i < expected.size(); ++i) text += (i ? " or `" : ", expecting `") + token_name(expected[i]) + "'";
  return text;
}

}  // namespace zembl::sdftok
