#include "view/ui/splitwords.h"

#include <gtest/gtest.h>

namespace {

using W = std::vector<std::string>;

TEST(SplitQuotedWords, Cases) {
  struct {
    const char* text;
    char sep;
    bool collapse;
    W words;
  } cases[] = {
      {"", ' ', true, {""}},
      {"open \"my file.tim\" now", ' ', true, {"open", "my file.tim", "now"}},
      {"  a   b ", ' ', true, {"a", "b"}},
      {"a,,b", ',', false, {"a", "", "b"}},
      {"\"ab\"cd", ' ', true, {"cd"}},  // text after a closing quote restarts the word
      {"say \\\"hi\\\"", ' ', true, {"say", "\\\"hi\\\""}},  // escaped quotes stay, with the backslash
      {"\"a b\"", ' ', true, {"a b"}},
      {"x \"\" y", ' ', true, {"x", "", "y"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitQuotedWords(c.text, c.sep, c.collapse), c.words) << c.text;
}

}  // namespace
