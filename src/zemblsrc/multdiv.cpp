/*
 * Unsigned arithmetic on numbers of many 32-bit digits, least significant digit first. Operands
 * that come as groups are read through their aval words alone, so bval has no influence on a
 * result. Multiplication adds up rows of digit products, and division is long division with an
 * estimated and then corrected quotient digit; both rest on the small digit routines, which hand
 * carries and borrows back to their caller. Both work in the same global buffers, which grow on
 * demand, so what one call leaves there lasts only until the next.
 */
#include "zemblsrc/multdiv.h"

#include <cstdlib>

#include "zemblsrc/restart.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/verilog.h"

namespace zembl {

// The highest digit index provided for, not a digit count: 2 stands for operands of three digits.
int gMaxMultAcc;
int gMaxDivAcc;

namespace {
nn_digit* gProduct = nullptr;  // double-length product; dividend and remainder of a division
nn_digit* gDivisor = nullptr;
int gProductCap = 0;           // in units of M + 1
int gDivisorCap = 0;

// Work buffers large enough for count digits, also for operands wider than
// the recorded maxima (callers such as the tests and the PLI routines).
void need(int count) {
  // Both maxima rise together, since a division uses both buffers. For count 3 they become at
  // least 2, which gives room for 7 product digits and 4 divisor digits.
  if (count - 1 > gMaxMultAcc) gMaxMultAcc = count - 1;
  if (count - 1 > gMaxDivAcc) gMaxDivAcc = count - 1;
  if (gMaxMultAcc >= gProductCap || gMaxDivAcc >= gDivisorCap) alloc_multdiv();
}
}  // namespace

nn_digit NN_Add(nn_digit* a, const nn_digit* b, const nn_digit* c, int count) {
  uint64_t carry = 0;
  for (int i = 0; i < count; ++i) {
    carry += uint64_t(b[i]) + c[i];
    a[i] = nn_digit(carry);
    carry >>= 32;
  }
  return nn_digit(carry);
}

nn_digit NN_Sub(nn_digit* a, const nn_digit* b, const nn_digit* c, int count) {
  nn_digit borrow = 0;
  for (int i = 0; i < count; ++i) {
    const uint64_t d = uint64_t(b[i]) - c[i] - borrow;
    a[i] = nn_digit(d);
    // A negative difference wraps in 64 bits and sets bit 32: 0 - 1 leaves the digit 0xffffffff
    // and borrow 1.
    borrow = nn_digit((d >> 32) & 1);
  }
  return borrow;
}

void NN_DigitMult(nn_digit a[2], nn_digit b, nn_digit c) {
  const uint64_t p = uint64_t(b) * c;
  a[0] = nn_digit(p);
  a[1] = nn_digit(p >> 32);
}

// The quotient must fit one digit, so b[1] has to be below c; otherwise its upper half is lost. A
// zero c is not caught.
void NN_DigitDiv(nn_digit* a, const nn_digit b[2], nn_digit c) {
  const uint64_t n = (uint64_t(b[1]) << 32) | b[0];
  *a = nn_digit(n / c);
}

nn_digit NN_AddDigitMult(nn_digit* a, const nn_digit* b, nn_digit c, const group* d, int count) {
  if (c == 0) {
    for (int i = 0; i < count; ++i) a[i] = b[i];
    return 0;
  }
  uint64_t carry = 0;
  for (int i = 0; i < count; ++i) {
    // This cannot overflow: with every term at its largest, the sum is exactly 2^64 - 1.
    carry += uint64_t(b[i]) + uint64_t(c) * d[i].aval;
    a[i] = nn_digit(carry);
    carry >>= 32;
  }
  return nn_digit(carry);
}

nn_digit NN_SubDigitMult(nn_digit* a, const nn_digit* b, nn_digit c, const nn_digit* d, int count) {
  if (c == 0) {
    for (int i = 0; i < count; ++i) a[i] = b[i];
    return 0;
  }
  uint64_t borrow = 0;
  for (int i = 0; i < count; ++i) {
    const uint64_t p = uint64_t(c) * d[i] + borrow;
    const nn_digit lo = nn_digit(p);
    borrow = p >> 32;
    const nn_digit bi = b[i];
    a[i] = bi - lo;
    // The digit grew by subtracting, so it wrapped and owes one more to the next.
    if (a[i] > bi) ++borrow;
  }
  return nn_digit(borrow);
}

// Keeps the low count digits of the product and drops the rest. The sum is built in gProduct and
// copied out last, so a may be the same array as b or c.
void NN_Mult(group* a, const group* b, const group* c, int count) {
  need(count);
  nn_digit* t = gProduct;
  NN_AssignZero(t, 2 * count);
  const int bk = NN_Groups(b, count);
  const int ck = NN_Groups(c, count);
  for (int i = 0; i < bk; ++i) {
    const nn_digit bi = b[i].aval;
    // Earlier rows end below t[i + ck], so that digit is still zero and takes the row's carry
    // whole.
    if (bi) t[i + ck] += NN_AddDigitMult(&t[i], &t[i], bi, c, ck);
  }
  NN_AssignGroup(a, t, count);
}

// A zero divisor returns at once and leaves quotient and remainder as they were. Otherwise
// quotient gets ck groups and remainder, if wanted, dk groups.
void NN_Div(group* quotient, group* remainder, const group* dividend, int ck, const group* divisor, int dk,
            bool want_remainder) {
  const int dd = NN_Groups(divisor, dk);
  if (dd == 0) return;
  need(ck > dk ? ck + 1 : dk + 1);
  nn_digit* cc = gProduct;  // ck + 1 digits: the shifted dividend, then the remainder
  nn_digit* d = gDivisor;
  // Shifting both operands until the divisor's top bit is set keeps the estimates close and does
  // not change the quotient; the remainder is shifted back at the end.
  const unsigned s = 32 - NN_DigitBits(divisor[dd - 1].aval);
  // With a divisor longer than the dividend the loop below never runs, and the remainder is read
  // from all dd digits, including those the shift does not write.
  NN_AssignZero(cc, dd);
  cc[ck] = NN_LShift(cc, dividend, s, ck);
  // The divisor's digits as groups for the shift.
  d[dd] = 0;
  if (s == 0) {
    for (int i = 0; i < dd; ++i) d[i] = divisor[i].aval;
  } else {
    nn_digit carry = 0;
    for (int i = 0; i < dd; ++i) {
      const nn_digit v = divisor[i].aval;
      d[i] = (v << s) | carry;
      carry = v >> (32 - s);
    }
  }
  const nn_digit t = d[dd - 1];
  // Both operands are copied by now, so quotient may overlay either of them.
  NN_AssignZeroGroup(quotient, ck);
  for (int i = ck - dd; i >= 0; --i) {
    nn_digit q;
    // Here t + 1 would wrap to zero; dividing by 2^32 is just taking the upper digit.
    if (t == 0xffffffffu) {
      q = cc[i + dd];
    } else {
      NN_DigitDiv(&q, &cc[i + dd - 1], t + 1);
    }
    cc[i + dd] -= NN_SubDigitMult(&cc[i], &cc[i], q, d, dd);
    // Dividing by t + 1 can only estimate too low, so corrections go upwards. For 6 / 2, s is 30,
    // the estimate is 2, and one more subtraction gives 3 with nothing left.
    while (cc[i + dd] || NN_Cmp(&cc[i], d, dd) >= 0) {
      ++q;
      cc[i + dd] -= NN_Sub(&cc[i], &cc[i], d, dd);
    }
    quotient[i].aval = q;
    quotient[i].bval = 0;
  }
  if (want_remainder) {
    NN_AssignZeroGroup(remainder, dk);
    if (s == 0) {
      for (int i = 0; i < dd; ++i) remainder[i].aval = cc[i];
    } else {
      for (int i = 0; i < dd; ++i) {
        const nn_digit hi = i + 1 < dd ? cc[i + 1] : 0;
        remainder[i].aval = (cc[i] >> s) | (hi << (32 - s));
      }
    }
  }
}

void NN_Assign(nn_digit* a, const nn_digit* b, int count) {
  for (int i = 0; i < count; ++i) a[i] = b[i];
}

void NN_AssignGroup(group* a, const nn_digit* b, int count) {
  for (int i = 0; i < count; ++i) a[i] = group{b[i], 0};
}

void NN_AssignZero(nn_digit* a, int count) {
  for (int i = 0; i < count; ++i) a[i] = 0;
}

void NN_AssignZeroGroup(group* a, int count) {
  for (int i = 0; i < count; ++i) a[i] = group{0, 0};
}

int NN_Cmp(const nn_digit* a, const nn_digit* b, int count) {
  for (int i = count - 1; i >= 0; --i) {
    if (a[i] > b[i]) return 1;
    if (a[i] < b[i]) return -1;
  }
  return 0;
}

// The number of digits up to the highest nonzero one; 0 for a zero value.
int NN_Groups(const group* a, int count) {
  int i = count - 1;
  while (i >= 0 && a[i].aval == 0) --i;
  return i + 1;
}

nn_digit NN_LShift(nn_digit* a, const group* b, unsigned s, int count) {
  if (s >= 32) return 0;
  // Handled apart because shifting a 32-bit digit by 32 - 0 is undefined.
  if (s == 0) {
    for (int i = 0; i < count; ++i) a[i] = b[i].aval;
    return 0;
  }
  nn_digit carry = 0;
  for (int i = 0; i < count; ++i) {
    const nn_digit v = b[i].aval;
    a[i] = (v << s) | carry;
    carry = v >> (32 - s);
  }
  return carry;
}

// Goes from the top down and returns the bits shifted out, at the upper end of a digit: 5 shifted
// by 1 gives 2 and returns 0x80000000. The bval words stay untouched.
nn_digit NN_RShift(group* a, const nn_digit* b, unsigned s, int count) {
  if (s >= 32) return 0;
  if (s == 0) {
    for (int i = count - 1; i >= 0; --i) a[i].aval = b[i];
    return 0;
  }
  nn_digit carry = 0;
  for (int i = count - 1; i >= 0; --i) {
    const nn_digit v = b[i];
    a[i].aval = (v >> s) | carry;
    carry = v << (32 - s);
  }
  return carry;
}

unsigned NN_DigitBits(nn_digit a) { return a ? 32u - unsigned(__builtin_clz(a)) : 0u; }

void alloc_multdiv() {
  if (gMaxMultAcc >= gProductCap) {
    const size_t n = size_t(2 * (gMaxMultAcc + 1) + 1);
    gProduct = static_cast<nn_digit*>(gProduct ? xrealloc(gProduct, n * sizeof(nn_digit))
                                               : xmalloc(n * sizeof(nn_digit)));
    gProductCap = gMaxMultAcc + 1;
  }
  if (gMaxDivAcc >= gDivisorCap) {
    const size_t n = size_t(gMaxDivAcc + 2);
    gDivisor = static_cast<nn_digit*>(gDivisor ? xrealloc(gDivisor, n * sizeof(nn_digit))
                                               : xmalloc(n * sizeof(nn_digit)));
    gDivisorCap = gMaxDivAcc + 1;
  }
}

void init_multdiv() {
  // The buffers came from the host's allocator of the previous compile.
  if (gProduct) shell_free(gProduct);
  if (gDivisor) shell_free(gDivisor);
  // With null pointers and zero capacities the next use allocates afresh instead of resizing freed
  // memory.
  gProduct = gDivisor = nullptr;
  gMaxMultAcc = gMaxDivAcc = 0;
  gProductCap = gDivisorCap = 0;
}

namespace {
// A run may grow the work buffers for operands wider than the design's
// widest (a 32-bit integer in a 64-bit product): a restart gives back what
// the run allocated, so it puts back the buffers the image holds too.
[[maybe_unused]] const bool kRestartable =
    restart_keeps(gProduct, gDivisor, gProductCap, gDivisorCap, gMaxMultAcc, gMaxDivAcc);
}  // namespace

}  // namespace zembl
