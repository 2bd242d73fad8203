// The utility routines of the PLI: 64-bit integers as word pairs, delays
// between module units and ticks, output, plus arguments and the engine's
// argument vector.
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zemblsrc/io.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/print.h"

using namespace zembl;

namespace zembl {

// Works on 64-bit integers passed as low and high int words: pair joins them, split takes them
// apart, and the arithmetic runs on uint64_t in between. The delay conversions build on that
// arithmetic and on the instance's ticks per unit. The output routines hand their argument lists
// to the V printers, and the argument routines read the globals declared here.
std::vector<std::string> gPlusArgs;
int gGlobalArgc;
char** gGlobalArgv;

}  // namespace zembl

namespace {

// The casts stop sign extension: low -1 with high 0 is 4294967295, not -1.
uint64_t pair(int low, int high) { return (uint64_t(uint32_t(high)) << 32) | uint32_t(low); }
void split(uint64_t v, int* low, int* high) {
  if (low) *low = int(uint32_t(v));
  if (high) *high = int(uint32_t(v >> 32));
}

// Products and quotients of magnitudes, the sign put back afterwards, so
// that the most negative value and a zero divisor never trap.
uint64_t magnitude(uint64_t v, bool* negative) {
  *negative = int64_t(v) < 0;
  // Negation in unsigned arithmetic is defined for the most negative value too, which keeps its
  // bit pattern.
  return *negative ? ~v + 1 : v;
}

}  // namespace

extern "C" {

void tf_add_long(int* low, int* high, int low2, int high2) {
  split(pair(*low, *high) + pair(low2, high2), low, high);
}

void tf_subtract_long(int* low, int* high, int low2, int high2) {
  split(pair(*low, *high) - pair(low2, high2), low, high);
}

void tf_multiply_long(int* low, int* high, int low2, int high2) {
  bool na, nb;
  const uint64_t a = magnitude(pair(*low, *high), &na), b = magnitude(pair(low2, high2), &nb);
  const uint64_t p = a * b;
  // For -3 times 2 the magnitudes give 6, and since the signs differ it is negated to low -6, high
  // -1.
  split(na != nb ? ~p + 1 : p, low, high);
}

void tf_divide_long(int* low, int* high, int low2, int high2) {
  bool na, nb;
  const uint64_t a = magnitude(pair(*low, *high), &na), b = magnitude(pair(low2, high2), &nb);
  // A zero divisor gives zero.
  const uint64_t q = b ? a / b : 0;
  split(na != nb ? ~q + 1 : q, low, high);
}

int tf_compare_long(int low1, int high1, int low2, int high2) {
  const int64_t a = int64_t(pair(low1, high1)), b = int64_t(pair(low2, high2));
  return a < b ? -1 : a > b ? 1 : 0;
}

void tf_long_to_real(int low, int high, double* real) {
  // Only the high word carries the sign: low -1 with high -1 gives -4294967296 + 4294967295 = -1.
  if (real) *real = double(high) * 4294967296.0 + double(uint32_t(low));
}

void tf_real_to_long(double real, int* low, int* high) {
  double v = std::floor(real + 0.5);
  // Written as a negated test so that NaN becomes 0 as well as negative values.
  if (!(v >= 0.0)) v = 0.0;
  if (v >= 18446744073709551616.0) v = 18446744073709551615.0;
  const double h = std::floor(v / 4294967296.0);
  if (high) *high = int(uint32_t(h));
  if (low) *low = int(uint32_t(v - h * 4294967296.0));
}

void tf_scale_longdelay(char* instance, int low, int high, int* alow, int* ahigh) {
  const int k = int(pli_ticks_per_unit(tf_instance_of(instance)));
  int l = low, h = high;
  tf_multiply_long(&l, &h, k, 0);
  if (alow) *alow = l;
  if (ahigh) *ahigh = h;
}

// The division drops the remainder: with 10 ticks to the unit, 26 ticks give 2.
void tf_unscale_longdelay(char* instance, int low, int high, int* alow, int* ahigh) {
  const int k = int(pli_ticks_per_unit(tf_instance_of(instance)));
  int l = low, h = high;
  tf_divide_long(&l, &h, k, 0);
  if (alow) *alow = l;
  if (ahigh) *ahigh = h;
}

void tf_scale_realdelay(char* instance, double real, double* areal) {
  if (areal) *areal = real * pli_ticks_per_unit(tf_instance_of(instance));
}

void tf_unscale_realdelay(char* instance, double real, double* areal) {
  if (areal) *areal = real / pli_ticks_per_unit(tf_instance_of(instance));
}

char* tf_longtime_tostr(int low, int high) { return time_string(Time64{uint32_t(high), uint32_t(low)}); }

void io_printf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vprintf_V(format, ap);
  va_end(ap);
}

void io_mcdprintf(int mcd, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vfprintf_V(uint32_t(mcd), format, ap);
  va_end(ap);
}

// Returns the rest of the first match, so "depth=" finds "depth=8" and gives "8". The pointer
// leads into the string held by gPlusArgs, not to a copy. A null prefix acts as an empty one and
// matches the first argument.
char* mc_scan_plusargs(const char* prefix) {
  const size_t n = std::strlen(prefix ? prefix : "");
  for (std::string& a : gPlusArgs)
    if (a.compare(0, n, prefix ? prefix : "") == 0 && a.size() >= n) return a.data() + n;
  return nullptr;
}

int acc_fetch_argc(void) {
  acc_error_flag = 0;
  return gGlobalArgc;
}

char** acc_fetch_argv(void) {
  acc_error_flag = 0;
  return gGlobalArgv;
}

}  // extern "C"
