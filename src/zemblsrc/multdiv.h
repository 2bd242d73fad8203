#pragma once
// Unsigned arithmetic on numbers of 32-bit digits, least significant first.
// Group arrays contribute their aval words; x and z are the callers' concern.
#include <cstdint>

#include "zemblsrc/eval.h"

namespace zembl {

using nn_digit = uint32_t;

extern int gMaxMultAcc;  // largest top-group index of any *, / or %
extern int gMaxDivAcc;   // largest top-group index of any / or %

nn_digit NN_Add(nn_digit* a, const nn_digit* b, const nn_digit* c, int count);
nn_digit NN_Sub(nn_digit* a, const nn_digit* b, const nn_digit* c, int count);
void NN_DigitMult(nn_digit a[2], nn_digit b, nn_digit c);
void NN_DigitDiv(nn_digit* a, const nn_digit b[2], nn_digit c);
nn_digit NN_AddDigitMult(nn_digit* a, const nn_digit* b, nn_digit c, const group* d, int count);
nn_digit NN_SubDigitMult(nn_digit* a, const nn_digit* b, nn_digit c, const nn_digit* d, int count);
void NN_Mult(group* a, const group* b, const group* c, int count);
void NN_Div(group* quotient, group* remainder, const group* dividend, int ck, const group* divisor, int dk,
            bool want_remainder);
void NN_Assign(nn_digit* a, const nn_digit* b, int count);
void NN_AssignGroup(group* a, const nn_digit* b, int count);
void NN_AssignZero(nn_digit* a, int count);
void NN_AssignZeroGroup(group* a, int count);
int NN_Cmp(const nn_digit* a, const nn_digit* b, int count);
int NN_Groups(const group* a, int count);
nn_digit NN_LShift(nn_digit* a, const group* b, unsigned s, int count);
nn_digit NN_RShift(group* a, const nn_digit* b, unsigned s, int count);
unsigned NN_DigitBits(nn_digit a);
void alloc_multdiv();
void init_multdiv();

}  // namespace zembl
