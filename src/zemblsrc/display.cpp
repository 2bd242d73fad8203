#include "zemblsrc/display.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "zemblsrc/io.h"
#include "zemblsrc/print.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/verilog.h"
#include "zemblsrc/strength.h"

namespace zembl {

disp_eval_fn gDispEval;

namespace {

// A comparison or logical operator of reals carries the real mark for its
// operands; its value is one bit.
bool is_real_expr(tree_node* e) {
  return e && (((e->flags & TF_REAL) && gTreeCodeType[e->code][1] != '1') || e->code == REAL_CST);
}

void report(tree_node* stmt, const char* text) {
  if (stmt && TREE_FILE(stmt)) error_with_file_and_line(TREE_FILE(stmt), long(TREE_LINE(stmt)), "%s", text);
  else error("%s", text);
}

bool is_write_task(const char* name) {
  return name && (!std::strncmp(name, "$write", 6) || !std::strncmp(name, "$fwrite", 7));
}

// The characters of a string literal, first character first; zero bytes are
// no characters.
std::string literal_text(tree_node* e) {
  std::string s;
  const uint32_t nbits = uint32_t(BIT_CST_NBITS(e));
  const group* g = BIT_CST_GROUP(e);
  for (uint32_t i = (nbits + 7) / 8; i-- > 0;) {
    const uint32_t pos = i * 8;
    const uint32_t c = (g[pos >> 5].aval >> (pos & 31)) & 0xffu;
    if (c) s += char(c);
  }
  return s;
}

}  // namespace

double value_as_real(const disp_value& v) {
  if (v.is_real) return v.real;
  // Bits that are x or z count as zeros.
  std::vector<group> m(v.g);
  for (auto& w : m) w = group{w.aval & ~w.bval, 0};
  if (v.is_signed && v.nbits && (m[size_t(top_group(v.nbits))].aval >> ((v.nbits - 1) & 31) & 1u)) {
    // A negative integer is its magnitude with a sign, not a large number.
    uint32_t carry = 1;
    for (auto& w : m) {
      const uint32_t nw = ~w.aval + carry;
      carry = carry && w.aval == 0;
      w.aval = nw;
    }
    return -reg_to_real(m.data(), v.nbits);
  }
  return reg_to_real(m.data(), v.nbits);
}

void disp_eval(tree_node* expr, disp_value* out) {
  out->g.assign(2, group{0, 0});
  out->nbits = 1;
  out->is_signed = false;
  out->is_real = false;
  if (gDispEval) {
    gDispEval(expr, out);
    return;
  }
  switch (expr->code) {
    case BIT_CST: {
      out->nbits = uint32_t(BIT_CST_NBITS(expr));
      const size_t n = size_t(top_group(out->nbits)) + 1;
      out->g.assign(BIT_CST_GROUP(expr), BIT_CST_GROUP(expr) + n);
      break;
    }
    case INTEGER_CST:
      out->nbits = expr->width ? expr->width : 32;
      out->g[0].aval = uint32_t(INT_CST_LOW(expr));
      out->g[1].aval = uint32_t(INT_CST_HIGH(expr));
      out->is_signed = (expr->flags & TF_INTEGER) && out->nbits == 32;
      break;
    case REAL_CST:
      out->is_real = true;
      out->real = REAL_CST_VALUE(expr);
      out->nbits = 64;
      break;
    default: out->g[0] = group{1, 1}; break;
  }
  if (out->is_real) std::memcpy(out->g.data(), &out->real, sizeof out->real);
}

uint32_t get_handle(tree_node* expr) {
  disp_value v;
  disp_eval(expr, &v);
  return check_handle(v.g[0].aval);
}

std::string scope_path(tree_node* scope) {
  // Names from the scope up, joined from the top down: a path of a deep
  // hierarchy is built once, not once for each of its levels.
  std::vector<const char*> names;
  for (tree_node* b = scope; b; b = BLOCK_UP(b)) {
    tree_node* name = BLOCK_NAME(b);
    names.push_back(name && name->code == IDENTIFIER_NODE ? IDENTIFIER_POINTER(name) : "");
  }
  std::string path;
  for (size_t i = names.size(); i-- > 0;) {
    path += names[i];
    if (i) path += '.';
  }
  // A dot inside an escaped name is kept apart from the separators.
  std::replace(path.begin(), path.end(), kEscapedDot, '.');
  return path;
}

void print_scope(uint32_t mcd, tree_node* scope) { fprintf_V(mcd, "%s", scope_path(scope).c_str()); }

struct time_format timeformat{0, 0, "", 20, 1};

void set_timeformat(int units, int precision, const std::string& suffix, bool have_suffix, int min_width) {
  timeformat.units = units;
  timeformat.precision = precision;
  if (have_suffix) timeformat.suffix = suffix;
  timeformat.min_width = min_width;
  timeformat.not_set = 0;
}

void init_verisys() { timeformat = time_format{0, 0, "", 20, 1}; }

void timeformatprint(uint32_t mcd, tree_node* scope, double value, int width) {
  CNumeric c_numeric;
  if (timeformat.not_set) {
    // In the precision the design prints in: 10^-p seconds, the module's
    // unit 10^-unit.
    int unit, prec;
    timescale_get(scope, &unit, &prec);
    const int p = get_print_precision();
    const double scaled = p == unit ? value : value * std::pow(10.0, double(p - unit));
    fprintf_V(mcd, "%*.0f", std::clamp(width < 0 ? 20 : width, 0, 1000), scaled);
    return;
  }
  int unit, prec;
  timescale_get(scope, &unit, &prec);
  // The module's unit is 10^-unit seconds, the output's 10^units.
  const double v = value * std::pow(10.0, double(-unit - timeformat.units));
  const int field = std::max(0, (width < 0 ? timeformat.min_width : width) - int(timeformat.suffix.size()));
  const int digits = std::clamp(timeformat.precision, 0, 60);
  fprintf_V(mcd, "%*.*f%s", std::min(field, 1000), digits, v, timeformat.suffix.c_str());
}

namespace {

// Text right-aligned in a field of a conversion's width; zeros fill a
// field whose width is written with a leading 0, after a minus sign.
void print_in_field(uint32_t mcd, std::string text, const field_spec& f) {
  if (f.width > 0 && size_t(f.width) > text.size()) {
    const size_t pad = std::min(size_t(f.width), size_t(100000)) - text.size();
    if (f.zero) text.insert(text[0] == '-' ? 1 : 0, pad, '0');
    else text.insert(0, pad, ' ');
  }
  fprintf_V(mcd, "%s", text.c_str());
}

}  // namespace

field_spec parse_field(const std::string& spec) {
  field_spec f;
  const size_t digits = std::min(spec.find('.'), spec.size()) - std::min<size_t>(1, spec.size());
  if (digits == 0) return f;
  f.width = 0;
  for (size_t i = 1; i <= digits; ++i) f.width = std::min(f.width * 10 + (spec[i] - '0'), 100000);
  f.zero = digits > 1 && spec[1] == '0';
  return f;
}

tree_node* print_next_arg(uint32_t mcd, tree_node* arg, int radix, bool check_only, const field_spec& field,
                          const char* spec, tree_node* scope, tree_node* stmt) {
  tree_node* next = arg ? arg->chain : nullptr;
  tree_node* expr = next ? TREE_PURPOSE(next) : nullptr;
  if (check_only) {
    if (!expr) report(stmt, "More format specs than arguments");
    // A real prints as the integer it rounds to in the digit radices and
    // as a character; only a string of one is no value.
    else if (radix == STRING_ && is_real_expr(expr))
      report(stmt, "Illegal argument in call to display system task");
    else if (radix != DEC && radix <= CHAR_ && is_real_expr(expr)) {
      if (stmt && TREE_FILE(stmt))
        warning_with_file_and_line(TREE_FILE(stmt), long(TREE_LINE(stmt)),
                                   "A real printed in binary, octal, hexadecimal or as a character prints the "
                                   "integer it rounds to");
      else
        warning("A real printed in binary, octal, hexadecimal or as a character prints the integer it rounds to");
    }
    return next;
  }
  if (!expr) return next;
  disp_value v;
  disp_eval(expr, &v);
  v.is_real = v.is_real && is_real_expr(expr);
  bool fill = field.width != 0;
  if (radix == DEC && v.is_real) {
    // The integer it rounds to, of any size, with the sign of a negative
    // value that rounds to zero; infinities and NaN by their names.
    const double r = v.real;
    std::string text = r < 0 ? "-" : "";
    if (std::isnan(r)) text = "nan";
    else if (std::isinf(r)) text += "inf";
    else {
      char digits[400];
      std::snprintf(digits, sizeof digits, "%.0f", std::round(std::fabs(r)));
      text += digits;
    }
    print_in_field(mcd, text, field);
    return next;
  }
  if (radix <= CHAR_ && v.is_real) {
    // The integer it rounds to, in as many digits as it takes.
    v.g.assign(3, group{0, 0});
    real_to_reg(v.real, v.g.data(), 1);
    v.nbits = 64;
    v.is_signed = true;
    fill = false;
  }
  if (radix >= EXP_ && radix <= NONE_ && !v.is_real) {
    v.real = value_as_real(v);
    v.is_real = true;
    v.g.assign(2, group{0, 0});
    std::memcpy(v.g.data(), &v.real, sizeof v.real);
  }
  if (radix == NONE_) {
    timeformatprint(mcd, scope, v.real, field.width);
    return next;
  }
  if (radix == CHAR_) {
    print_in_field(mcd, std::string(1, char(v.g[0].aval & 0xff)), field);
    return next;
  }
  std::string text;
  // A decimal or a string with a width is as long as its digits or its
  // characters within that width; the other radices keep all their digits
  // there. At the least width a binary, octal or hexadecimal value loses
  // its leading zero digits only: a run of x or z digits stays as it is.
  const bool digit_radix = radix == BIN || radix == OCT || radix == HEX;
  if (datum_text(text, v.g.data(), v.nbits, radix, v.is_signed,
                 (radix == DEC || radix == STRING_) && field.width > 0 ? false : fill || digit_radix)) {
    if (digit_radix && !fill) text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    print_in_field(mcd, text, radix == STRING_ ? field_spec{field.width, false} : field);
    return next;
  }
  print_datum_file(mcd, v.g.data(), 0, v.nbits, radix, v.is_signed, fill, spec);
  return next;
}

bool disp_common(tree_node* stmt, int default_radix, bool file_flag, bool check_only) {
  tree_node* args = SYSTASK_ARGS(stmt);
  tree_node* scope = STMT_SCOPE(stmt);
  // An argument first converted while it prints belongs to the task's
  // scope, whose time unit $time and $realtime are counted in.
  struct scope_guard {
    tree_node* saved = gCurrentScope;
    ~scope_guard() { gCurrentScope = saved; }
  } guard;
  if (scope) gCurrentScope = scope;
  uint32_t mcd = 1;
  tree_node* cur = args;
  if (file_flag) {
    if (!check_only && cur && TREE_PURPOSE(cur)) mcd = get_handle(TREE_PURPOSE(cur));
    cur = cur ? cur->chain : nullptr;
  }
  bool open = false;  // a percent sign was read and its conversion is pending
  std::string spec;
  for (; cur; cur = cur ? cur->chain : nullptr) {
    tree_node* expr = TREE_PURPOSE(cur);
    if (!expr) {
      if (!check_only) fprintf_V(mcd, " ");
      continue;
    }
    if (!is_string(expr)) {
      if (check_only) {
        if (is_real_expr(expr) && default_radix != DEC) report(stmt, "Illegal arguments in call to display system task");
        continue;
      }
      disp_value v;
      disp_eval(expr, &v);
      if (v.is_real) print_datum_file(mcd, v.g.data(), 0, 64, FLOAT_, false, true, "%g");
      else print_datum_file(mcd, v.g.data(), 0, v.nbits, default_radix, v.is_signed, true, nullptr);
      continue;
    }
    const std::string text = literal_text(expr);
    for (size_t k = 0; k < text.size(); ++k) {
      const char c = text[k];
      if (!open) {
        if (c == '%') {
          open = true;
          spec = "%";
        } else if (!check_only) {
          fprintf_V(mcd, "%c", c);
        }
        continue;
      }
      if (!cur) return false;
      if ((c >= '0' && c <= '9') || c == '.') {
        if (spec.size() < 10) {
          spec += c;
          continue;
        }
        // A tenth width character: the conversion is unknown.
      }
      open = false;
      int radix = -1;
      std::string format;
      const bool width_char = (c >= '0' && c <= '9') || c == '.';
      const bool upper = c == 'E' || c == 'G';
      switch (width_char ? '\0' : char(std::tolower(static_cast<unsigned char>(c)))) {
        case 'b': radix = BIN; break;
        case 'o': radix = OCT; break;
        case 'd': radix = DEC; break;
        case 'h':
        case 'x': radix = HEX; break;
        case 's': radix = STRING_; break;
        case 'c': radix = CHAR_; break;
        case 'e': radix = EXP_, format = spec + (upper ? "lE" : "le"); break;
        case 'f': radix = FLOAT_, format = spec + "f"; break;
        case 'g': radix = EXPFLOAT_, format = spec + (upper ? "lG" : "lg"); break;
        case 't': radix = NONE_; break;
        case 'v':
          cur = print_strength_arg(mcd, cur, check_only, spec);
          spec.clear();
          continue;
        case 'm':
          if (!check_only) print_in_field(mcd, scope_path(scope), parse_field(spec));
          spec.clear();
          continue;
        case '%':
          if (!check_only) fprintf_V(mcd, "%%");
          spec.clear();
          continue;
        default:
          if (check_only) return false;
          fprintf_V(mcd, "%s%c", spec.c_str(), c);
          spec.clear();
          continue;
      }
      cur = print_next_arg(mcd, cur, radix, check_only, parse_field(spec), format.empty() ? nullptr : format.c_str(),
                           scope, stmt);
      spec.clear();
    }
  }
  if (check_only) return true;
  if (open) fprintf_V(mcd, "%s", spec.c_str());  // a percent sign at the very end prints as written
  if (!is_write_task(SYSTASK_NAME(stmt))) fprintf_V(mcd, "\n");
  fflush_V(mcd);
  return true;
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(timeformat);
}  // namespace

}  // namespace zembl
