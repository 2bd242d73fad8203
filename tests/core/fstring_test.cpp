#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/fstring.h"

namespace {

TEST(FString, CopyCutsAtTheCapacity) {
  TFString f(4u);
  EXPECT_EQ(f.Capacity(), 4u);
  f.Copy("abcdef", 6);
  EXPECT_STREQ(f, "abc");
  EXPECT_TRUE(f.Truncated());
  f.SetSize(0);
  EXPECT_EQ(f.Capacity(), 0u);
  EXPECT_STREQ(f, "");
  EXPECT_FALSE(f.Truncated());
  // Nothing is written without an array.
  f += "x";
  f.Copy("x", 1);
  f.StrCatInteger(5);
  EXPECT_STREQ(f, "");
}

TEST(FString, AppendsNeverWriteBeyondTheArray) {
  TFString f(8u);
  f += "x";
  f.StrCatInteger(-12);
  EXPECT_STREQ(f, "x-12");
  EXPECT_FALSE(f.Truncated());
  f += 'y';
  f.AddMid("0123456789", 2, 3);
  EXPECT_STREQ(f, "x-12y23");
  f += "overflow";
  EXPECT_STREQ(f, "x-12y23");  // full: seven characters and the terminator
  EXPECT_TRUE(f.Truncated());
  f.SetSize(3);
  f.StrCatInteger(-12345);
  EXPECT_STREQ(f, "-1");
  EXPECT_TRUE(f.Truncated());
}

TEST(FString, Constructors) {
  TFString whole("hello");
  EXPECT_EQ(whole.Capacity(), 6u);
  EXPECT_STREQ(whole, "hello");
  TFString none(static_cast<const char*>(nullptr));
  EXPECT_EQ(none.Capacity(), 1u);
  EXPECT_STREQ(none, "");
  TFString part("abcdef", 2, 10);
  EXPECT_STREQ(part, "cdef");
  EXPECT_FALSE(part.Truncated());
  TFString tight("abcdef", 1, 3);
  EXPECT_STREQ(tight, "bc");
  EXPECT_TRUE(tight.Truncated());
  TFString beyond("abc", 9, 4);
  EXPECT_STREQ(beyond, "");
}

TEST(FString, UnsafeCopyReadsNoFurtherThanTheSource) {
  TFString f(16u);
  char* shortText = new char[3];  // the sanitizer catches any read past it
  std::memcpy(shortText, "ab", 3);
  f.UnsafeCopy(shortText);
  EXPECT_STREQ(f, "ab");
  delete[] shortText;
  f.UnsafeCopy("0123456789abcdefghij");
  EXPECT_STREQ(f, "0123456789abcde");
}

TEST(FString, Numbers) {
  TFString f(" -17x");
  int i = 0;
  long l = 0;
  unsigned long u = 0;
  EXPECT_EQ(f.Value(i), -17);
  EXPECT_EQ(f.Value(l), -17);
  EXPECT_EQ(f.Value(u), static_cast<unsigned long>(-17L));
}

}  // namespace
