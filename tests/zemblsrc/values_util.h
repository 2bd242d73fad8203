#pragma once
// A 4-state value of some width for the value tests, written and read as
// text most significant bit first.
#include <string>
#include <vector>

#include "zemblsrc/eval.h"

namespace valuetest {

using zembl::group;
using zembl::group_bit;
using zembl::top_group;
using zembl::top_mask;

// A value of a width, most significant bit first in its text form.
struct V {
  uint32_t width = 1;
  std::vector<group> g;
  V() : g(1, group{0, 0}) {}
  V(uint32_t w, const std::string& bits) : width(w), g(size_t(top_group(w)) + 1, group{0, 0}) {
    for (size_t k = 0; k < bits.size() && k < w; ++k) {
      const uint32_t pos = uint32_t(bits.size() - 1 - k);
      const char c = bits[k];
      const uint32_t a = (c == '1' || c == 'x') ? 1 : 0, b = (c == 'x' || c == 'z') ? 1 : 0;
      g[pos / 32].aval |= a << (pos % 32);
      g[pos / 32].bval |= b << (pos % 32);
    }
  }
  static V Int(uint32_t w, uint64_t v) {
    V r;
    r.width = w;
    r.g.assign(size_t(top_group(w)) + 1, group{0, 0});
    r.g[0].aval = uint32_t(v);
    if (r.g.size() > 1) r.g[1].aval = uint32_t(v >> 32);
    r.g[size_t(top_group(w))].aval &= top_mask(w);
    return r;
  }
  void resize(uint32_t w) {
    width = w;
    g.resize(size_t(top_group(w)) + 1, group{0, 0});
  }
  std::string str(uint32_t w = 0) const {
    if (!w) w = width;
    std::string s;
    for (long i = long(w) - 1; i >= 0; --i) s += "01zx"[group_bit(g[size_t(i / 32)], int(i % 32))];
    return s;
  }
};

}  // namespace valuetest
