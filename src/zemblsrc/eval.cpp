#include "zemblsrc/eval.h"

#include <cmath>

namespace zembl {

int gRNumGroups = 0;
uint32_t gRMask = 0xffffffffu;

int time64_compare(const Time64& a, const Time64& b) {
  // Plain unsigned order of the high words: times that differ by 2^31 or
  // more in their high words keep their order.
  if (a.high != b.high) return a.high < b.high ? -1 : 1;
  if (a.low != b.low) return a.low < b.low ? -1 : 1;
  return 0;
}

Time64 time64_add(const Time64& a, const Time64& b) {
  Time64 r;
  r.low = a.low + b.low;
  r.high = a.high + b.high + (r.low < a.low ? 1u : 0u);
  return r;
}

Time64 reg_to_time64(const group* g) {
  Time64 t;
  if (gRNumGroups > 0) {
    t.low = g[0].aval;
    t.high = g[1].aval & (gRNumGroups == 1 ? gRMask : 0xffffffffu);
  } else {
    t.low = g[0].aval & gRMask;
    t.high = 0;
  }
  return t;
}

double reg_to_real(const group* g, uint32_t nbits) {
  const int top = top_group(nbits);
  double d = double(g[top].aval & top_mask(nbits));
  for (int i = top - 1; i >= 0; --i) d = d * 4294967296.0 + double(g[i].aval);
  return d;
}

void real_to_reg(double d, group* g, int top) {
  double v = d + 0.5;
  const bool neg = v < 0;
  if (neg) v = -std::floor(v);  // magnitude of the value rounded half up
  else v = std::floor(v);
  uint32_t carry = 1;
  for (int i = 0; i <= top; ++i) {
    const double r = std::fmod(v, 4294967296.0);
    uint32_t w = std::isfinite(r) ? uint32_t(r) : 0;
    if (neg) {
      // Two's complement of the magnitude, group by group.
      const uint32_t nw = ~w + carry;
      carry = (carry && w == 0) ? 1 : 0;
      w = nw;
    }
    g[i].aval = w;
    g[i].bval = 0;
    v = std::floor(v / 4294967296.0);
  }
}

void fill_mask_tables() {
  gMaskRight[0] = 0;
  gMaskRight1[0] = 0xffffffffu;
  for (int k = 1; k < 32; ++k) gMaskRight[k] = gMaskRight1[k] = (1u << k) - 1;
  gMaskRight[32] = 0xffffffffu;
  gMaskRight1[32] = 0;
}

}  // namespace zembl
