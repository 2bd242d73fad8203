#pragma once
// Time values and time units.
//
// Every time of the model is a double counting the diagram's base time unit;
// people read and type times in the display time unit.  TFixTime carries one
// time in base units together with the outcome of its last conversion, and
// converts between the number and its text in display units.  ScaleValue
// re-expresses a number from one unit in another.
//
// Both units are options of the diagram.  Time values exist before the
// options object and without it (tests, tools), so the options hand them a
// TTimeUnitSource to read the units from (SetTimeUnitSource); without one the
// units are the options' defaults, base ps and display ns.
#include <cstdint>

class TMyString;

// A time unit: 0 "fs" to 13 "Ys", each a factor 1000 coarser than the last.
enum TUnit : int {
  TU_fs = 0, TU_ps, TU_ns, TU_us, TU_ms, TU_s, TU_ks,
  TU_Ms, TU_Gs, TU_Ts, TU_Ps, TU_Es, TU_Zs, TU_Ys
};
inline constexpr int kUnitCount = 14;

// The unit names, each exactly two characters wide ("s " for seconds), so a
// unit printed after a number always takes the same room.
extern const char* const unitstr[kUnitCount];

// The largest time value, 2^48 base units: scaling stops there, a formula
// starts from it, and it stands for a time later than any real one.
inline constexpr double kTimeLimit = 1073741824.0 * 262144.0;

// Where the time values find the diagram's two units.
class TTimeUnitSource {
 public:
  virtual ~TTimeUnitSource() = default;
  virtual TUnit GetBaseTimeUnit() const = 0;
  virtual TUnit GetDisplayTimeUnit() const = 0;
};

// Installs the source of the units (null: the defaults, ps and ns).  The
// source must outlive its installation.  DecPos is not recomputed here; the
// options call TFixTime::AdjustDecPos whenever a unit changes.
void SetTimeUnitSource(const TTimeUnitSource* source);
TUnit CurrentBaseTimeUnit();
TUnit CurrentDisplayTimeUnit();

class TFixTime {
 public:
  // Outcome of the last conversion.
  enum { OK = 0, NOT_A_NUMBER = 1, SCALE_OVERFLOW = 2 };

  // A value in base units, taken unchanged (no clamping).
  TFixTime(const double v = 0.0) : value(v), errorCode(OK) {}
  // A whole number in base units (so that TFixTime(0) is not a null text).
  TFixTime(const int v) : value(v), errorCode(OK) {}
  // A text in display units (StringToScaledDouble).
  TFixTime(const char* text) : value(0.0), errorCode(OK) { StringToScaledDouble(text); }
  TFixTime& operator=(const double v) {
    value = v;
    errorCode = OK;
    return *this;
  }
  TFixTime& operator=(const int v) { return *this = static_cast<double>(v); }
  TFixTime& operator=(const char* text) {
    StringToScaledDouble(text);
    return *this;
  }

  // Reads a decimal number in display units (the C form: optional leading
  // white space, sign, digits with an optional fraction and exponent).  The
  // empty text is 0.  Anything left over after the number, or no number at
  // all, is error 1 and leaves the value unchanged; no unit letters are
  // taken.
  void StringToScaledDouble(const char* text);

  // The value in display units as text: six decimals with the trailing zeros
  // and then a bare decimal point removed ("1.5", "2", "0").  When six
  // decimals would not read back to the same value, the shortest decimal
  // that does is written instead, so a time survives being written as text
  // and read again.
  TMyString& StrValue(TMyString& out) const;
  // As StrValue, but a whole number keeps its point and one zero ("2.0").
  TMyString& StrValueReal(TMyString& out) const;

  int GetErrorCode() const { return errorCode; }
  double GetValue() const { return value; }

  // Re-expresses the value for a change of the base unit from the unit set
  // now to u, so the time stays the same.  Call it before the options take
  // the new unit.  Growth past the time limit stops at the limit (error 2).
  void Scale(TUnit u);

  // The value in display units.
  double DtuValue() const;

  // The decimal shift between the units: 3 x (base - display).  Display text
  // times 10^-DecPos is the value in base units.
  static int32_t DecPos;
  // Recomputes DecPos from the units in force now.
  static void AdjustDecPos();

 private:
  TMyString& Format(TMyString& out, bool keepPoint) const;

  double value;
  int32_t errorCode;
};

// v re-expressed from unit `from` in unit `to`; growth past the time limit
// gives the limit.  Shrinking conversions and negative values are never
// clamped.
double ScaleValue(double v, TUnit from, TUnit to);

// v times 10^k, with the power of ten applied as an exact integer power
// (multiplied for k > 0, divided for k < 0), so that 5 x 10^-3 and
// 5 / 10^3 give the same double.
double TimesPowerOfTen(double v, int k);
