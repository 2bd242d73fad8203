#include "zemblsrc/timescale.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "zemblsrc/lex.h"
#include "zemblsrc/verilog.h"

namespace zembl {

int gTickPrecision;
int gTimescaleState;
int gTimeUnit;
int gTimePrecision;
int gHostModules;

namespace {

// The finest precision of the design's own modules (-1: none read yet): %t
// and the times of the log are printed in it.  A module that takes the
// default time scale counts with its unit, as if it had said unit/unit, and
// the host's own modules (a top it writes around the design) do not count:
// what the host chooses never changes the units the design prints in.
int gPrintPrecision = -1;
// The time scale in force came from a `timescale of the source, not from
// the host's default.
bool gTimescaleDeclared = false;

const int kMagnitude[3] = {1, 100, 10};
const char* const kUnitName[6] = {"s", "ms", "us", "ns", "ps", "fs"};

inline bool blank(int c) { return c == ' ' || c == '\t'; }

int skip_blanks(int c) {
  while (blank(c)) c = lex_getc();
  return c;
}

// Collects up to 31 characters that satisfy pred; returns the first other one.
template <class Pred>
int collect(int c, char* buf, Pred pred) {
  int n = 0;
  while (pred(c) && n < 31) {
    buf[n++] = char(c);
    c = lex_getc();
  }
  buf[n] = 0;
  return c;
}

// 1, 10 or 100 as a magnitude offset 0, 1, 2; -1 otherwise.
int magnitude_offset(const char* s) {
  if (std::strcmp(s, "1") == 0) return 0;
  if (std::strcmp(s, "10") == 0) return 1;
  if (std::strcmp(s, "100") == 0) return 2;
  return -1;
}

// Unit index by its first letters: s 0, ms 1, us 2, ns 3, ps 4, fs 5.
int unit_index(const char* s) {
  if (s[0] == 's') return 0;
  static const char* const two[] = {"ms", "us", "ns", "ps", "fs"};
  for (int i = 0; i < 5; ++i)
    if (std::strncmp(s, two[i], 2) == 0) return i + 1;
  return -1;
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

int process_timescale() {
  if (gCurrentScope) {
    error("`timescale directive must be outside a module");
    return 0;
  }
  if (gTimescaleState == 2) {
    // As the common simulators do: the modules read so far keep the
    // default unit and precision, the later ones take this one.
    warning("Modules defined before `timescale encountered: they keep the default time unit and precision 1 s / 1 s");
    gTimescaleState = 3;
  }
  char buf[32];
  int c = skip_blanks(lex_getc());
  c = collect(c, buf, is_digit);
  const int um = magnitude_offset(buf);
  if (um < 0) {
    lex_ungetc(c);
    error("`timescale unit spec must be 1, 10 or 100");
    return 0;
  }
  c = skip_blanks(c);
  c = collect(c, buf, is_letter);
  const int ui = unit_index(buf);
  if (ui < 0) {
    lex_ungetc(c);
    error("`timescale units must be s, ms, us, ps, ot fs");
    return 0;
  }
  c = skip_blanks(c);
  if (c != '/') error("`timescale precision spec is missing /");
  c = skip_blanks(lex_getc());
  c = collect(c, buf, is_digit);
  const int pm = magnitude_offset(buf);
  if (pm < 0) {
    lex_ungetc(c);
    error("`timescale precision spec must be 1, 10 or 100");
    return 0;
  }
  c = skip_blanks(c);
  c = collect(c, buf, is_letter);
  const int pi = unit_index(buf);
  if (pi < 0) {
    lex_ungetc(c);
    error("`timescale precision must be s, ms, us, ps, or fs");
    return 0;
  }
  if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') lex_ungetc(c);
  SetTimeScale(3 * ui - um, 3 * pi - pm);
  gTimescaleDeclared = true;
  return 1;
}

void SetTimeScale(int unit, int precision) {
  gTimeUnit = unit;
  gTimePrecision = precision;
  if (precision > gTickPrecision) gTickPrecision = precision;
  gTimescaleDeclared = false;
  // Once warned about modules without one, later modules are not again.
  gTimescaleState = gTimescaleState == 3 || gTimescaleState == 4 ? 3 : 1;
}

void reset_timescale() {
  // The modules after it take the default again, as before any `timescale;
  // a warning already given is not given again.
  if (gTimescaleState == 1) gTimescaleState = 0;
  else if (gTimescaleState == 3) gTimescaleState = 4;
}

void module_timescale(tree_node* module) {
  int printed = 0;
  if (gTimescaleState == 1 || gTimescaleState == 3) {
    MODULE_TIMEUNIT(module) = uint8_t(gTimeUnit);
    MODULE_TIMEPREC(module) = uint8_t(gTimePrecision);
    printed = gTimescaleDeclared ? gTimePrecision : gTimeUnit;
  } else {
    MODULE_TIMEUNIT(module) = 0;
    MODULE_TIMEPREC(module) = 0;
    if (gTimescaleState != 4) gTimescaleState = 2;
  }
  if (!gHostModules && printed > gPrintPrecision) gPrintPrecision = printed;
}

int get_print_precision() {
  if (gPrintPrecision < 0 || gPrintPrecision > gTickPrecision) return gTickPrecision;
  return gPrintPrecision;
}

tree_node* module_of(tree_node* scope) {
  while (scope && scope->code != MODULE_BLOCK) scope = BLOCK_UP(scope);
  return scope;
}

void timescale_get(tree_node* scope, int* unit, int* precision) {
  tree_node* m = module_of(scope ? scope : gCurrentScope);
  *unit = m ? MODULE_TIMEUNIT(m) : 0;
  *precision = m ? MODULE_TIMEPREC(m) : 0;
}

double timescale_precision(tree_node* scope) {
  int unit, prec;
  timescale_get(scope, &unit, &prec);
  if (unit >= gTickPrecision) return 1.0;
  return std::pow(10.0, gTickPrecision - unit);
}

double timescale_divide(Time64* t, tree_node* scope) {
  const double p = timescale_precision(scope);
  const double q = double(*t) / p;
  // Rounded in integers: a double keeps 53 bits, and the time 2^64 - 1
  // would become 2^64, which wraps to 0.
  const uint64_t f = uint64_t(p);
  const uint64_t v = (uint64_t(t->high) << 32) | t->low;
  uint64_t r = v / f;
  const uint64_t rest = v % f;
  if (rest >= f - rest) ++r;  // half up
  t->low = uint32_t(r);
  t->high = uint32_t(r >> 32);
  return q;
}

tree_node* BuildRealConstantFromConstant(double d) {
  tree_node* t = make_node(REAL_CST);
  REAL_CST_VALUE(t) = d;
  t->width = 32;
  t->flags |= TF_CONSTANT | TF_REAL;
  return t;
}

char* timescale_string(int code, char* buffer) {
  const int u = (code + 2) / 3;
  std::snprintf(buffer, 16, "%d %s", kMagnitude[code % 3], kUnitName[u < 6 ? u : 5]);
  return buffer;
}

int get_tick_precision() { return gTickPrecision; }

void init_timescale() {
  gTickPrecision = 0;
  gTimescaleState = 0;
  gPrintPrecision = -1;
  gTimescaleDeclared = false;
  gHostModules = 0;
}

double timescale_ticks(double value, bool real, bool xz, tree_node* scope) {
  if (xz) return 0.0;
  const double f = timescale_precision(scope);
  return real ? value * f + 0.5 : value * f;
}

}  // namespace zembl
