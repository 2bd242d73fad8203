/*
 * Checks the small replacements for C runtime functions in namespace kv, mostly at their edges:
 * null text, the limits of int and 64-bit integers, negative zero, and a locale with another
 * decimal separator. The tests are independent of each other, and the one that changes the
 * process-wide locale puts it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/runtime.h"

namespace {

TEST(Runtime, StrlenAcceptsNull) {
  EXPECT_EQ(kv::strlen(nullptr), 0u);
  EXPECT_EQ(kv::strlen(""), 0u);
  EXPECT_EQ(kv::strlen("abcde"), 5u);
}

TEST(Runtime, LocalStrchr) {
  const char* text = "abc";
  EXPECT_EQ(kv::local_strchr(static_cast<const char*>(nullptr), 'a'), nullptr);
  EXPECT_EQ(kv::local_strchr(text, 'b'), text + 1);
  // Searching for 0 finds the terminator, as the standard strchr does.
  EXPECT_EQ(kv::local_strchr(text, 0), text + 3);
  EXPECT_EQ(kv::local_strchr(text, 'z'), nullptr);
  char buf[] = "xyz";
  EXPECT_EQ(kv::local_strchr(buf, 'z'), buf + 2);
}

TEST(Runtime, Pow10RepeatsTheSteps) {
  EXPECT_EQ(kv::pow10(0), 1.0);
  EXPECT_EQ(kv::pow10(3), 1000.0);
  EXPECT_EQ(kv::pow10(-2), 1.0 / 10.0 / 10.0);
  // Dividing step by step rounds at each step, so the expected value is built the same way and
  // compared exactly, not against 1e-15.
  double r = 1.0;
  for (int i = 0; i < 15; ++i) r /= 10.0;
  EXPECT_EQ(kv::pow10(-15), r);
  EXPECT_TRUE(std::isinf(kv::pow10(400)));
  EXPECT_EQ(kv::pow10(-400), 0.0);
  EXPECT_TRUE(std::isinf(kv::pow10(std::numeric_limits<int>::max())));
  // The smallest int has no positive counterpart in int, so simply negating the exponent would
  // overflow.
  EXPECT_EQ(kv::pow10(std::numeric_limits<int>::min()), 0.0);
}

TEST(Runtime, Fabsl) {
  EXPECT_EQ(kv::fabsl(-2.5L), 2.5L);
  EXPECT_EQ(kv::fabsl(2.5L), 2.5L);
  EXPECT_TRUE(std::signbit(kv::fabsl(-0.0L)));  // -0.0 is not less than zero
}

TEST(Runtime, AtoldIgnoresTheLocale) {
  // Read under a locale whose decimal separator is a comma, when there is one.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // This changes the locale of the whole process. The old name was copied into a string first,
  // because a later setlocale call may overwrite the text it returned.
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  SCOPED_TRACE(german ? "under de_DE.UTF-8" : "de_DE.UTF-8 is not installed: under the current locale");
  EXPECT_EQ(kv::_atold("1.25"), 1.25L);
  EXPECT_EQ(kv::_atold("  -3.5e2xyz"), -350.0L);
  EXPECT_EQ(kv::_atold("not a number"), 0.0L);
  EXPECT_EQ(kv::_atold(""), 0.0L);
  EXPECT_EQ(kv::_atold(nullptr), 0.0L);
  EXPECT_EQ(kv::_atold("0.1"), static_cast<long double>(0.1));  // double precision only
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Runtime, I64toa) {
  const struct {
    long long value;
    int radix;
    const char* text;
  } cases[] = {
      {0, 10, "0"},  // a written event number must not vanish from its field
      {7, 10, "7"},
      {19, 10, "19"},
      {305, 10, "305"},
      {-45, 10, "-45"},
      {255, 16, "ff"},
      {-255, 16, "-ff"},
      {35, 36, "z"},
      {5, 2, "101"},
      {0, 16, "0"},
      {123, 1, "123"},  // a radix outside 2 to 36 counts as 10
      {123, 37, "123"},
      {INT64_MAX, 10, "9223372036854775807"},
      {INT64_MIN, 10, "-9223372036854775808"},
      {INT64_MIN, 16, "-8000000000000000"},
  };
  for (const auto& c : cases) {
    char buf[80];
    char* r = kv::_i64toa(c.value, buf, c.radix);
    EXPECT_EQ(r, buf);  // the result points at the sign for negative values
    EXPECT_STREQ(buf, c.text) << c.value << " radix " << c.radix;
  }
  char bits[80];
  // The magnitude is 2 to the 63rd, a 1 followed by 63 zeros; with the sign that makes 65
  // characters, plus the terminator.
  EXPECT_EQ(std::string(kv::_i64toa(INT64_MIN, bits, 2)).size(), 65u);
}

}  // namespace
