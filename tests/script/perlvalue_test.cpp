// Perl values used directly from the program: indexing rules, copies,
// reference kinds, and dictionaries that outlive the script interpreter.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "options/options.h"
#include "platform/dirs.h"
#include "script/perlhost.h"
#include "script/perlvalue.h"

namespace {

// Made while the program loads, before any interpreter.
TPerlHash& EarlyDictionary() {
  // Held by pointer and never deleted, so no destructor runs at program exit, when Perl may
  // already be gone.
  static TPerlHash* hash = new TPerlHash;
  return *hash;
}
// The comma expression stores 7 during start-up and yields true; the variable exists for that side
// effect alone.
[[maybe_unused]] const bool gEarly = (EarlyDictionary()["made early"] = 7, true);

TEST(PerlValues, IndexingCreatesMissingElementsAsZero) {
  TPerlHash hash;
  EXPECT_EQ(static_cast<int>(hash["x"]), 0);
  EXPECT_TRUE(hash.Exists("x", -1));
  EXPECT_FALSE(hash.Exists("y"));

  TPerlArray array;
  EXPECT_EQ(array.Length(), 0);
  // Reading index 5 of an empty array extends it to six elements. The length is checked before the
  // loop because indexing there could itself add elements.
  EXPECT_EQ(static_cast<int>(array[5]), 0);
  ASSERT_EQ(array.Length(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(array[i].IsInt()) << i;
    EXPECT_EQ(static_cast<int>(array[i]), 0) << i;
  }

  // Assigning through the element changes the entry; a copy is a value of
  // its own.
  hash["k"] = "clock";
  EXPECT_STREQ(static_cast<const char*>(hash["k"]), "clock");
  TPerlScalar element = hash["k"];
  TPerlScalar copy(element);
  copy = "data";
  EXPECT_STREQ(static_cast<const char*>(hash["k"]), "clock");
  hash.Delete("k");
  // Exists is asked here because reading hash["k"] would create the entry again.
  EXPECT_FALSE(hash.Exists("k"));
}

TEST(PerlValues, ArraysAndScalars) {
  char a[] = "a";
  char b[] = "b";
  char* strings[] = {a, b};
  TPerlArray array(2, strings);
  array.Push(TPerlScalar(2.5));
  // As an int the array is its length: a, b and 2.5 make 3. Pop then takes 2.5 from the end and
  // Shift takes a from the front, leaving b.
  EXPECT_EQ(static_cast<int>(array), 3);
  EXPECT_DOUBLE_EQ(static_cast<double>(array.Pop()), 2.5);
  EXPECT_STREQ(static_cast<const char*>(array.Shift()), "a");
  EXPECT_EQ(array.Length(), 1);
  array.Clear();
  EXPECT_EQ(array.Length(), 0);

  TPerlScalar text("12abc", 2);
  EXPECT_STREQ(static_cast<const char*>(text), "12");
  EXPECT_TRUE(text.IsString());
  // Asked before the cast to int below, since Perl may store a number in a string scalar once it
  // is used as one.
  EXPECT_FALSE(text.IsInt());
  EXPECT_EQ(static_cast<int>(text), 12);
  EXPECT_TRUE(text.IsDefined());
}

TEST(PerlValues, ReferenceKinds) {
  TPerlArray array;
  array.Push(TPerlScalar(1));
  TPerlHash hash;
  hash["a"] = 1;
  TPerlScalar number(3);
  TPerlScalar string("17");
  (void)static_cast<int>(string);  // a string that was also used as a number

  EXPECT_EQ(number.GetRefType(), 0);
  EXPECT_EQ(array.CreateReference().GetRefType(), 2);
  EXPECT_EQ(hash.CreateReference().GetRefType(), 3);
  EXPECT_EQ(number.CreateReference().GetRefType(), 1);
  // A reference to a string answers 0, just like a plain number, so 0 does not rule out a
  // reference.
  EXPECT_EQ(string.CreateReference().GetRefType(), 0);

  EXPECT_EQ(array.CreateReference().DereferenceArray().Length(), 1);
  EXPECT_TRUE(hash.CreateReference().DereferenceHash().Exists("a"));
  // The result stands for number itself, not a copy, so assigning 9 replaces its 3.
  TPerlScalar through = number.CreateReference().DereferenceScalar();
  through = 9;
  EXPECT_EQ(static_cast<int>(number), 9);
}

TEST(PerlValues, DumpWritesEachKeyOnceWithTheSamePrefix) {
  TPerlHash hash;
  hash["a"] = 1;
  hash["bc"] = 2;
  std::ostringstream out;
  hash.Dump(out);
  const std::string text = out.str();
  // Perl fixes no order for hash keys, so both orders pass; the index stays 0 for both keys.
  EXPECT_TRUE(text == "key[0]=a\nkey[0]=bc\n" || text == "key[0]=bc\nkey[0]=a\n") << text;
}

TEST(PerlValues, DictionariesOutliveTheScriptInterpreter) {
  std::unique_ptr<TOptions> options;
  if (!GetOptions()) options = std::make_unique<TOptions>();
  EXPECT_EQ(static_cast<int>(EarlyDictionary()["made early"]), 7);
  SetPerlScriptDir(kv::JoinPath(kv::ProgramDir(), "perl").c_str());
  EXPECT_EQ(GetPerlHash("main::Signals"), nullptr);
  ASSERT_TRUE(AllocatePerlInterpreter());
  ReleasePerlRedirect();
  EXPECT_EQ(static_cast<int>(EarlyDictionary()["made early"]), 7);
  // A second interpreter replaces the first; the dictionary made before either keeps its 7 and
  // takes new keys.
  StopPerlInterpreter();
  ASSERT_TRUE(AllocatePerlInterpreter());
  ReleasePerlRedirect();
  EarlyDictionary()["later"] = "yes";
  EXPECT_STREQ(static_cast<const char*>(EarlyDictionary()["later"]), "yes");
  EXPECT_EQ(static_cast<int>(EarlyDictionary()["made early"]), 7);

  // A hash a script filled, read from the program; none is made by asking.
  std::string error;
  // The buffer holds Perl code that the script evaluates, so it must be set before the run.
  SetPerlArgumentBuffer("%main::Signals = (clk => 10, data => 20); 1");
  ASSERT_TRUE(ExecutePerlScriptForResult("EvalPerlExpression.pl", error)) << error;
  hv* signals = GetPerlHash("main::Signals");
  ASSERT_NE(signals, nullptr);
  TPerlHash filled(signals);
  EXPECT_EQ(static_cast<int>(filled["data"]), 20);
  EXPECT_EQ(filled.InitIterator(), 2);
  EXPECT_EQ(GetPerlHash("main::NoSuchHash"), nullptr);
  StopPerlInterpreter();
  SetPerlScriptDir(nullptr);
}

}  // namespace
