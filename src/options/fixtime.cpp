#include "options/fixtime.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "core/mystring.h"

const char* const unitstr[kUnitCount] = {"fs", "ps", "ns", "us", "ms", "s ", "ks",
                                         "Ms", "Gs", "Ts", "Ps", "Es", "Zs", "Ys"};

int32_t TFixTime::DecPos = 0;

namespace {

const TTimeUnitSource* gUnitSource = nullptr;

// Exact powers of ten as far as a double holds them (10^22); beyond that the
// products round, which no time unit pair reaches exactly anyway.
struct TPowersOfTen {
  double p[3 * kUnitCount + 1];
  constexpr TPowersOfTen() : p() {
    double v = 1.0;
    for (double& x : p) {
      x = v;
      v *= 10.0;
    }
  }
};
constexpr TPowersOfTen kPowers;

double PowerOfTen(int k) {
  if (k < static_cast<int>(sizeof kPowers.p / sizeof kPowers.p[0])) return kPowers.p[k];
  return std::pow(10.0, k);
}

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number in the C form covering the whole text (optional white
// space, sign, digits with an optional fraction, optional exponent), read
// with its decimal point moved by `shift` places to the right.  Moving the
// point in the text instead of multiplying by a power of ten gives the
// double nearest to the decimal value itself, so a text written by Format
// reads back to exactly the value it was written from.  Words such as "inf"
// or "nan" and hexadecimal forms are no times.
bool ReadDecimal(const char* text, int shift, double& number) {
  const char* p = text;
  while (IsCSpace(*p)) ++p;
  std::string digits;
  if (*p == '+' || *p == '-') {
    if (*p == '-') digits.push_back('-');
    ++p;
  }
  const char* mantissa = p;
  bool anyDigit = false;
  while (IsDigit(*p)) ++p, anyDigit = true;
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) ++p, anyDigit = true;
  }
  if (!anyDigit) return false;
  digits.append(mantissa, p);
  long exponent = 0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (!IsDigit(*q)) return false;
    for (; IsDigit(*q); ++q)
      if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
    if (negative) exponent = -exponent;
    p = q;
  }
  if (*p != '\0') return false;
  digits.push_back('e');
  digits += std::to_string(exponent + shift);
  double v = 0.0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || !std::isfinite(v)) return false;
  number = v;
  return true;
}

// The shortest decimal of v with its point moved by `shift` places to the
// right, in fixed notation: trailing zeros of the fraction go, and a bare
// point goes too or, with keepPoint, keeps one zero after it.
std::string DecimalText(double v, int shift, bool keepPoint) {
  if (!std::isfinite(v)) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
  }
  if (v == 0.0) return keepPoint ? "0.0" : "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, r.ptr);  // [-]d[.ddd]e(+|-)xx
  std::string out;
  std::size_t i = 0;
  if (sci[0] == '-') {
    out.push_back('-');
    i = 1;
  }
  const std::size_t e = sci.find('e');
  std::string digits;
  for (std::size_t j = i; j < e; ++j)
    if (sci[j] != '.') digits.push_back(sci[j]);
  const long before = std::stol(sci.substr(e + 1)) + 1 + shift;  // digits before the point
  const long n = static_cast<long>(digits.size());
  if (before <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-before), '0');
    out += digits;
  } else if (before >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(before - n), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(before));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(before), std::string::npos);
  }
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  if (keepPoint && out.find('.') == std::string::npos) out += ".0";
  return out;
}

}  // namespace

void SetTimeUnitSource(const TTimeUnitSource* source) { gUnitSource = source; }

TUnit CurrentBaseTimeUnit() { return gUnitSource ? gUnitSource->GetBaseTimeUnit() : TU_ps; }

TUnit CurrentDisplayTimeUnit() { return gUnitSource ? gUnitSource->GetDisplayTimeUnit() : TU_ns; }

double TimesPowerOfTen(double v, int k) {
  if (k > 0) return v * PowerOfTen(k);
  if (k < 0) return v / PowerOfTen(-k);
  return v;
}

void TFixTime::StringToScaledDouble(const char* text) {
  if (!text || !*text) {
    value = 0.0;
    errorCode = OK;
    return;
  }
  double number;
  if (!ReadDecimal(text, -DecPos, number)) {
    errorCode = NOT_A_NUMBER;
    return;
  }
  value = number;
  errorCode = OK;
}

// Six decimals, trailing zeros removed, is the usual form of a time text;
// where six decimals would lose digits of the value (fractions of the base
// unit, a base unit far finer than the display unit) the text carries as
// many as the value needs, so that it reads back to the same value.  Both
// are the value's shortest decimal with the point moved by DecPos.
TMyString& TFixTime::Format(TMyString& out, bool keepPoint) const {
  out = DecimalText(value, DecPos, keepPoint).c_str();
  return out;
}

TMyString& TFixTime::StrValue(TMyString& out) const { return Format(out, false); }

TMyString& TFixTime::StrValueReal(TMyString& out) const { return Format(out, true); }

void TFixTime::Scale(TUnit u) {
  const int k = 3 * (static_cast<int>(CurrentBaseTimeUnit()) - static_cast<int>(u));
  if (k > 0 && kTimeLimit / PowerOfTen(k) < value) {
    value = kTimeLimit;
    errorCode = SCALE_OVERFLOW;
    return;
  }
  value = TimesPowerOfTen(value, k);
}

double TFixTime::DtuValue() const {
  return ScaleValue(value, CurrentBaseTimeUnit(), CurrentDisplayTimeUnit());
}

void TFixTime::AdjustDecPos() {
  DecPos = 3 * (static_cast<int>(CurrentBaseTimeUnit()) - static_cast<int>(CurrentDisplayTimeUnit()));
}

double ScaleValue(double v, TUnit from, TUnit to) {
  const int d = 3 * (static_cast<int>(from) - static_cast<int>(to));
  if (d > 0 && v > kTimeLimit / PowerOfTen(d)) return kTimeLimit;
  return TimesPowerOfTen(v, d);
}

TMyString::TMyString(const TFixTime& t) : TMyString() { t.StrValue(*this); }
