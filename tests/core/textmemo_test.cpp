// A text kept with the values it was made from.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/textmemo.h"

namespace {

void Key(kv::TTextMemo& memo, int number, const char* a, const char* b) {
  memo.NewKey();
  memo.Add(number);
  memo.AddText(a);
  memo.AddText(b);
}

TEST(TextMemo, HoldsItsTextOnlyForTheValuesItWasMadeFrom) {
  kv::TTextMemo memo;
  Key(memo, 1, "ab", "c");
  EXPECT_FALSE(memo.Holds()) << "nothing kept yet";
  memo.Keep("one");
  Key(memo, 1, "ab", "c");
  EXPECT_TRUE(memo.Holds());
  std::ostringstream out;
  memo.WriteTo(out);
  EXPECT_EQ(out.str(), "one");

  // Texts keep their bounds, numbers their bytes, a null text is empty.
  const struct {
    int number;
    const char* a;
    const char* b;
  } others[] = {{1, "a", "bc"}, {1, "abc", ""}, {2, "ab", "c"}, {1, "ab", "d"}, {1, nullptr, "abc"}};
  for (const auto& o : others) {
    Key(memo, o.number, o.a, o.b);
    EXPECT_FALSE(memo.Holds()) << o.number << " " << (o.a ? o.a : "null") << " " << o.b;
  }
  Key(memo, 1, nullptr, "");
  memo.Keep("two");
  Key(memo, 1, "", "");
  EXPECT_TRUE(memo.Holds());
  EXPECT_EQ(memo.Text(), "two");
  // The text of the earlier values is gone.
  Key(memo, 1, "ab", "c");
  EXPECT_FALSE(memo.Holds());
}

}  // namespace
