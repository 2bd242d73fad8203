#pragma once
// The clock dialog's transfer record: a flat record of terminated texts and
// flags that carries a clock's settings to its properties dialog and back
// (TClock::ClockToTransferBuffer, TransferDlgBufferToClock).
//
// While the clock has a reference clock, the period, duty and offset fields
// carry the divisor, pulse width and pulse offset instead.  Texts longer
// than their field are cut to fit (with the terminator); the result fields
// are short, as the dialog shows them.
#include <cstddef>
#include <cstdint>
#include <cstring>

struct TBufferClockDlg {
  char ClockName[1024];
  char MasterClockName[1024];
  char ReferenceClockName[1024];
  char Frequency[15];              // the dialog's own field
  char Period[15];                 // period in the dialog unit, or "ERR"
  char PeriodExpr[400];            // or the divisor formula
  char DutyExpr[400];              // or the pulse width formula
  char OffsetExpr[400];            // or the pulse offset formula
  char MaxUncertRiseExpr[400];
  char MaxUncertFallExpr[400];
  char MinUncertRiseExpr[400];
  char MinUncertFallExpr[400];
  char RiseJitterExpr[400];
  char FallJitterExpr[400];
  char OffsetResult[7];            // or the pulse offset result
  char MaxUncertRiseResult[7];
  char MaxUncertFallResult[7];
  char MinUncertRiseResult[7];
  char MinUncertFallResult[7];
  char RiseJitterResult[7];
  char FallJitterResult[7];
  char RisingGroupPercent[5];
  char FallingGroupPercent[5];
  char RisingFallingGroupPercent[5];
  char DutyResult[8];              // or the pulse width result
  std::uint8_t KHz;
  std::uint8_t MHz;
  std::uint8_t GHz;
  std::uint8_t Invert;
};

// Copies text into a field of the record, cut to fit with its terminator.
template <std::size_t N>
void SetTransferField(char (&field)[N], const char* text) {
  std::size_t n = text ? std::strlen(text) : 0;
  if (n > N - 1) n = N - 1;
  if (n) std::memcpy(field, text, n);
  field[n] = '\0';
}
