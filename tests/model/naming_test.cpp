// Naming rules: form checks, uniqueness, automatic names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/signals/naming.h"

namespace {

// A named object whose scope is a set of names.
class TScoped : public TNamedObj {
 public:
  explicit TScoped(std::set<std::string>& scope, const char* initial = "old") : fScope(scope) { name = initial; }
  bool NameAlreadyUsed(const char* text) const override { return fScope.count(text ? text : "") > 0; }

 private:
  std::set<std::string>& fScope;
};

// A kind with a stricter form: names must not start with a digit.
class TStrict : public TScoped {
 public:
  using TScoped::TScoped;
  int IsBadName(const char* text) const override {
    if (text && *text >= '0' && *text <= '9') return -4;
    return TScoped::IsBadName(text);
  }
};

TEST(NamingTest, FormCheck) {
  std::set<std::string> scope;
  TScoped o(scope);
  const std::pair<const char*, int> cases[] = {
      {"", -1}, {" ", -2}, {"   ", -2}, {"a\tb", -2}, {"two words", -2}, {"a", 0}, {"$$clk_BufferRising", 0}};
  for (auto [text, code] : cases) EXPECT_EQ(o.IsBadName(text), code) << '"' << text << '"';
}

TEST(NamingTest, TryNameChecksFormThenUse) {
  std::set<std::string> scope{"used", "two words", "CLK"};
  TScoped o(scope);
  EXPECT_EQ(o.TryName("used"), -3);
  EXPECT_STREQ(o.name, "old");
  EXPECT_EQ(o.TryName("two words"), -2) << "the form check comes first";
  EXPECT_EQ(o.TryName(""), -1);
  EXPECT_STREQ(o.name, "old");
  EXPECT_EQ(o.TryName("clk"), 0) << "names differ by case";
  EXPECT_STREQ(o.name, "clk");

  EXPECT_EQ(TryNameNoCheckForDup(o, "used"), 0);
  EXPECT_STREQ(o.name, "used");
  EXPECT_EQ(TryNameNoCheckForDup(o, " x"), -2);
  EXPECT_STREQ(o.name, "used");

  TStrict s(scope);
  EXPECT_EQ(s.TryName("9lives"), -4);
  EXPECT_EQ(TryNameNoCheckForDup(s, "9lives"), -4);
  EXPECT_STREQ(s.name, "old");
}

TEST(NamingTest, IsNameUsedSetsAFreeName) {
  std::set<std::string> scope{"taken"};
  TScoped o(scope);
  EXPECT_FALSE(IsNameUsed(o, TMyString("")));
  EXPECT_STREQ(o.name, "old");
  EXPECT_TRUE(IsNameUsed(o, TMyString("taken")));
  EXPECT_STREQ(o.name, "old");
  EXPECT_FALSE(IsNameUsed(o, TMyString("free")));
  EXPECT_STREQ(o.name, "free");
}

TEST(NamingTest, AutomaticNames) {
  struct TCase {
    std::set<std::string> used;
    const char* prefix;
    int first;
    const char* expected;
  } cases[] = {
      {{"CLK0", "CLK1"}, "CLK", 0, "CLK2"},
      {{"CLK1"}, "CLK", 0, "CLK0"},
      {{}, "D", 5, "D5"},
      {{"D5", "D6"}, "D", 5, "D7"},
      {{}, "P", -1, "P-1"},
      {{"P-1"}, "P", -1, "P0"},
      {{}, "a b", 0, "a b0"},  // candidates are not checked for their form
  };
  for (auto& c : cases) {
    TScoped o(c.used);
    EXPECT_STREQ(AutoCreateName(o, TMyString(c.prefix), c.first), c.expected);
    EXPECT_STREQ(o.name, c.expected);
  }
}

TEST(NamingTest, SetNameOrClosest) {
  std::set<std::string> scope{"clk"};
  TScoped o(scope);
  EXPECT_TRUE(SetNameOrClosest(o, "a b"));
  EXPECT_STREQ(o.name, "a b");
  EXPECT_FALSE(SetNameOrClosest(o, "clk"));
  EXPECT_STREQ(o.name, "clk0");
  scope.insert("clk0");
  EXPECT_FALSE(SetNameOrClosest(o, "clk"));
  EXPECT_STREQ(o.name, "clk1");
  EXPECT_TRUE(SetNameOrClosest(o, "CLK"));
}

}  // namespace
