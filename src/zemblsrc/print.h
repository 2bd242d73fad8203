#pragma once
// Four-state values and simulation times as text: binary, octal,
// hexadecimal and decimal digits with the x and z letters, strings,
// characters and reals, printed on a multichannel descriptor or returned
// in the shared print buffer.
#include <cstdint>
#include <cstdio>
#include <locale.h>
#include <string>

#include "zemblsrc/eval.h"
#include "zemblsrc/lex.h"

namespace zembl {

// Radix codes beyond the lexer's four number bases (lex.h, radii).
constexpr int STRING_ = CHARS;
constexpr int CHAR_ = 5;
constexpr int EXP_ = 6;
constexpr int FLOAT_ = 7;
constexpr int EXPFLOAT_ = 8;
constexpr int NONE_ = 9;

// fill: full width (every digit, decimal padded to its field) unless a
// size prefix is given; real_format is the printf format of radices 6 to 8.
void print_datum_file(uint32_t mcd, const group* g, uint32_t size_prefix, uint32_t nbits, int radix, bool is_signed,
                      bool fill, const char* real_format);
// The digits of a binary, octal, hexadecimal, decimal or string radix;
// false when there are none (another radix, or no memory for a decimal).
bool datum_text(std::string& text, const group* g, uint32_t nbits, int radix, bool is_signed, bool fill);
void print_datum(const group* g, uint32_t size_prefix, uint32_t nbits, int radix, bool is_signed, bool fill);
void print_bcd(uint32_t mcd, const group* g, uint32_t nbits, bool is_signed, bool fixed);
void print_dec(uint32_t mcd, const group* g, uint32_t nbits, bool is_signed, bool fixed);
// Compact binary digits straight to a stream (the value-change dump).
void print_binary_file(FILE* f, const group* g, uint32_t nbits);
void print_time(Time64 t);

// These return text in the print buffer, valid until the next call.
char* time_string(Time64 t);
// The time in the precision the design prints in (messages of the log).
char* log_time_string(Time64 t);
char* sprint_decimal(const group* g, uint32_t nbits);
char* sprint_hex(const group* g, uint32_t nbits);
char* sprint_binary(const group* g, uint32_t nbits);
char* set_print_buf(size_t size);
// Reals as text and back with the "C" locale's point, whatever locale the
// host runs in.  end (when given) is set past the number, or to text when
// there is none.
std::string real_text(const char* fmt, double d);
// While one lives, printf and scanf on this thread read and write reals
// with the "C" locale's point.
class CNumeric {
 public:
  CNumeric();
  ~CNumeric();
  CNumeric(const CNumeric&) = delete;
  CNumeric& operator=(const CNumeric&) = delete;

 private:
  locale_t old_;
};
double real_value(const char* text, const char** end = nullptr);
void init_print();

}  // namespace zembl
