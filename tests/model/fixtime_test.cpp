// Time values: text in display units to base units and back, unit scaling.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/mystring.h"
#include "options/fixtime.h"

namespace {

// The fields are public so that a test can change the units under a source that is already
// installed.
class TTestUnits : public TTimeUnitSource {
 public:
  TUnit base = TU_ps;
  TUnit display = TU_ns;
  TUnit GetBaseTimeUnit() const override { return base; }
  TUnit GetDisplayTimeUnit() const override { return display; }
};

// Each test starts at ps base and ns display. The unit source and DecPos are global state, so both
// are put back afterwards.
class FixTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTimeUnitSource(&units);
    Use(TU_ps, TU_ns);
  }
  void TearDown() override {
    // The source points at a member of this fixture, so it has to be unhooked before the fixture
    // is destroyed.
    SetTimeUnitSource(nullptr);
    TFixTime::DecPos = 0;
  }
  void Use(TUnit base, TUnit display) {
    units.base = base;
    units.display = display;
    // Assigning the two fields notifies nobody. Without this call DecPos, and every conversion
    // built on it, would keep the previous units.
    TFixTime::AdjustDecPos();
  }
  // Converts with the DecPos in force at the call, so Use must come first.
  static std::string Text(double v, bool real = false) {
    TMyString s;
    TFixTime t(v);
    if (real) t.StrValueReal(s);
    else t.StrValue(s);
    return static_cast<const char*>(s);
  }

  TTestUnits units;
};

// DecPos is the base unit's power of ten less the display unit's: ps and ns give -12 - (-9) = -3,
// us and ps give -6 - (-12) = 6.
TEST_F(FixTimeTest, DecPosFollowsTheUnits) {
  EXPECT_EQ(TFixTime::DecPos, -3);
  Use(TU_ns, TU_ns);
  EXPECT_EQ(TFixTime::DecPos, 0);
  Use(TU_fs, TU_ms);
  EXPECT_EQ(TFixTime::DecPos, -12);
  Use(TU_us, TU_ps);
  EXPECT_EQ(TFixTime::DecPos, 6);
  // Without a source the options' defaults hold: ps and ns.
  SetTimeUnitSource(nullptr);
  TFixTime::AdjustDecPos();
  EXPECT_EQ(TFixTime::DecPos, -3);
}

TEST_F(FixTimeTest, TextToValue) {
  struct Case {
    const char* text;
    TUnit base, display;
    double value;  // expected value, or the unchanged 7.0 on error
    int error;
  };
  // Text is multiplied by 10^-DecPos: "0.0015" ns becomes 1.5 ps, so fractions of a base unit
  // survive. A leading blank is accepted and a trailing one is not; empty text is a plain zero,
  // yet a lone blank is an error.
  const Case cases[] = {
      {"5", TU_ps, TU_ns, 5000.0, 0},
      {"0.0015", TU_ps, TU_ns, 1.5, 0},
      {"-2.5", TU_ps, TU_ns, -2500.0, 0},
      {"1e3", TU_ps, TU_ns, 1000000.0, 0},
      {"1e3", TU_ns, TU_ns, 1000.0, 0},
      {" 5", TU_ns, TU_ns, 5.0, 0},
      {"+.5", TU_ns, TU_ns, 0.5, 0},
      {"", TU_ps, TU_ns, 0.0, 0},
      {"5 ", TU_ns, TU_ns, 7.0, 1},
      {"5ns", TU_ns, TU_ns, 7.0, 1},
      {"abc", TU_ns, TU_ns, 7.0, 1},
      {" ", TU_ns, TU_ns, 7.0, 1},
      {".", TU_ns, TU_ns, 7.0, 1},
      {"1e", TU_ns, TU_ns, 7.0, 1},
      {"--1", TU_ns, TU_ns, 7.0, 1},
      {"inf", TU_ns, TU_ns, 7.0, 1},
      {"nan", TU_ns, TU_ns, 7.0, 1},
      {"0x10", TU_ns, TU_ns, 7.0, 1},
      {"1e999", TU_ns, TU_ns, 7.0, 1},
      {"2,5", TU_ns, TU_ns, 7.0, 1},  // never the locale's decimal comma
  };
  for (const Case& c : cases) {
    Use(c.base, c.display);
    // The 7.0 shows whether a failed text left the old value alone.
    TFixTime t(7.0);
    t = c.text;
    EXPECT_EQ(t.GetErrorCode(), c.error) << "'" << c.text << "'";
    EXPECT_EQ(t.GetValue(), c.value) << "'" << c.text << "'";
  }
  // The text constructor reads the same way.
  Use(TU_ps, TU_ns);
  EXPECT_EQ(TFixTime("5").GetValue(), 5000.0);
  EXPECT_EQ(TFixTime("5ns").GetErrorCode(), 1);
  // A double resets the error of a failed text.
  TFixTime t("x");
  t = 3.0;
  EXPECT_EQ(t.GetErrorCode(), 0);
}

TEST_F(FixTimeTest, ValueToText) {
  struct Case {
    double value;
    TUnit base, display;
    const char* plain;
    const char* real;
  };
  // The real form differs from the plain one only for whole numbers, which gain ".0". Negative
  // zero prints without its sign.
  const Case cases[] = {
      {5000.0, TU_ps, TU_ns, "5", "5.0"},
      {1.5, TU_ns, TU_ns, "1.5", "1.5"},
      {2.0, TU_ns, TU_ns, "2", "2.0"},
      {100.0, TU_ns, TU_ns, "100", "100.0"},
      {0.0, TU_ns, TU_ns, "0", "0.0"},
      {-0.0, TU_ns, TU_ns, "0", "0.0"},
      {1500.0, TU_ps, TU_ns, "1.5", "1.5"},
      {1.0, TU_ps, TU_ns, "0.001", "0.001"},
      {1e-6, TU_ns, TU_ns, "0.000001", "0.000001"},
      {-250.0, TU_ps, TU_ns, "-0.25", "-0.25"},
      {123456789012.0, TU_ps, TU_ns, "123456789.012", "123456789.012"},
      {5.0, TU_us, TU_ps, "5000000", "5000000.0"},
      // Where six decimals would lose the value, as many as it needs.
      {4e-7, TU_ns, TU_ns, "0.0000004", "0.0000004"},
      {1.0, TU_fs, TU_us, "0.000000001", "0.000000001"},
      {1234.5678, TU_ps, TU_ns, "1.2345678", "1.2345678"},
  };
  for (const Case& c : cases) {
    Use(c.base, c.display);
    EXPECT_EQ(Text(c.value), c.plain) << c.value;
    EXPECT_EQ(Text(c.value, true), c.real) << c.value;
  }
  // A string made from a time holds the StrValue text.
  Use(TU_ps, TU_ns);
  EXPECT_STREQ(TMyString(TFixTime(2500.0)), "2.5");
}

// Every time written as text reads back to the same value, whatever the
// units and whatever fraction of the base unit it holds.
TEST_F(FixTimeTest, TextReadsBackToTheSameValue) {
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<int> unit(0, 7);
  std::uniform_real_distribution<double> frac(0.0, 1.0);
  std::uniform_int_distribution<long long> whole(0, 1000000000000LL);
  for (int i = 0; i < 20000; ++i) {
    Use(static_cast<TUnit>(unit(rng)), static_cast<TUnit>(unit(rng)));
    double v = static_cast<double>(whole(rng));
    // A whole part up to 10^12 needs 40 bits and steps of 1/1024 need 10 more, so the sum fits a
    // double's 53 bits without rounding.
    if (i % 2) v += std::floor(frac(rng) * 1024.0) / 1024.0;  // fractions an edit makes
    // Replaces the value built above rather than adding to it.
    if (i % 3 == 0) v = frac(rng) * 1000.0;                    // arbitrary fractions
    if (i % 5 == 0) v = -v;
    TMyString s;
    TFixTime(v).StrValue(s);
    TFixTime back(static_cast<const char*>(s));
    ASSERT_EQ(back.GetErrorCode(), 0) << s;
    // Compared exactly, without a tolerance: the text must carry enough digits to give back the
    // same double.
    ASSERT_EQ(back.GetValue(), v) << "text " << s << " DecPos " << TFixTime::DecPos;
    TFixTime(v).StrValueReal(s);
    ASSERT_EQ(TFixTime(static_cast<const char*>(s)).GetValue(), v) << s;
  }
}

TEST_F(FixTimeTest, ScaleToAnotherBaseUnit) {
  Use(TU_ns, TU_ns);
  TFixTime t(1073741824.0 * 1024.0);  // 2^40
  // Scale is given only the target; it converts from the current base unit, ns here. 2^40 x 10^6
  // is about 1.1e18, far above 2^48 (about 2.8e14), so the value stops at the limit with error 2.
  t.Scale(TU_fs);                       // x 10^6 passes 2^48
  EXPECT_EQ(t.GetValue(), kTimeLimit);
  EXPECT_EQ(t.GetErrorCode(), 2);

  TFixTime small(5.0);
  small.Scale(TU_ps);
  EXPECT_EQ(small.GetValue(), 5000.0);
  EXPECT_EQ(small.GetErrorCode(), 0);

  // Coarser units never overflow.
  TFixTime big(kTimeLimit);
  // From ns to Ys is a division by 10^33.
  big.Scale(TU_Ys);
  EXPECT_EQ(big.GetErrorCode(), 0);
  EXPECT_EQ(big.GetValue(), kTimeLimit / 1e33);

  TFixTime coarse(5000.0);
  coarse.Scale(TU_us);
  EXPECT_EQ(coarse.GetValue(), 5.0);
}

TEST_F(FixTimeTest, ScaleValueAndDisplayValue) {
  EXPECT_EQ(ScaleValue(1.0, TU_s, TU_ns), 1e9);
  // The exact result would be 1000 times the limit, so it is held at the limit.
  EXPECT_EQ(ScaleValue(kTimeLimit, TU_ps, TU_fs), kTimeLimit);
  EXPECT_EQ(ScaleValue(-1e20, TU_s, TU_fs), -1e35);  // negative values are not clamped
  EXPECT_EQ(ScaleValue(5000.0, TU_ps, TU_ns), 5.0);
  EXPECT_EQ(ScaleValue(7.0, TU_us, TU_us), 7.0);
  Use(TU_ps, TU_ns);
  // 2500 ps x 10^-3 gives 2.5 in display units.
  EXPECT_EQ(TFixTime(2500.0).DtuValue(), 2.5);
  EXPECT_EQ(kTimeLimit, 281474976710656.0);
}

TEST_F(FixTimeTest, UnitNamesAreTwoCharactersWide) {
  // The one-letter second is padded with a blank to keep the width. The loop runs to kUnitCount,
  // so an added unit needs its entry here too.
  const char* expected[] = {"fs", "ps", "ns", "us", "ms", "s ", "ks",
                            "Ms", "Gs", "Ts", "Ps", "Es", "Zs", "Ys"};
  for (int u = 0; u < kUnitCount; ++u) {
    EXPECT_STREQ(unitstr[u], expected[u]);
    EXPECT_EQ(std::string(unitstr[u]).size(), 2u);
  }
}

}  // namespace
