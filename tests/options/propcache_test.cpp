// The settings cache: loading, lookups, writes and the whole-file flush.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "options/propcache.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "support/testutil.h"

namespace {

using namespace std::string_literals;

std::string LoadAndShow(const kvtest::TTempDir& dir, const std::string& content) {
  kvtest::WriteFile(dir.File("k.ini"), content);
  TPropCache c(dir.File("k.ini"));
  EXPECT_TRUE(c.ReadFromFile());
  return c.FileText();
}

struct LoadCase {
  const char* what;
  std::string file;
  std::string flushed;
};

const std::vector<LoadCase>& LoadCases() {
  static const std::string longValue(700, 'v');
  static const std::vector<LoadCase> cases = {
      {"blanks around = are part of key and value", "[S]\na = b\n", "[S]\na = b\n"},
      {"split at the first =", "[S]\nk=x=y\n", "[S]\nk=x=y\n"},
      {"text after ] is dropped", "[S] comment\nk=1\n", "[S]\nk=1\n"},
      {"header without ] takes the rest of the line", "[Open\nk=1\n", "[Open]\nk=1\n"},
      {"a header twice gives two sections", "[S]\na=1\n[T]\n[S]\nb=2\n", "[S]\na=1\n[T]\n[S]\nb=2\n"},
      {"a repeated key keeps its first place, last value wins", "[S]\na=1\nb=2\na=3\n", "[S]\na=3\nb=2\n"},
      {"lines before the first section and without = are dropped", "x=1\nnoise\n[S]\n\nk=v\nalso noise\n",
       "[S]\nk=v\n"},
      {"a ; line is an ordinary key", "[S]\n;note=here\n", "[S]\n;note=here\n"},
      {"empty value", "[S]\nk=\n", "[S]\nk=\n"},
      {"empty section", "[Empty]\n[S]\nk=1", "[Empty]\n[S]\nk=1\n"},
      // A long value stays one value: nothing is cut into a second line.
      {"a 700-character value", "[S]\nk=" + longValue + "\nnext=1\n", "[S]\nk=" + longValue + "\nnext=1\n"},
      // Files edited elsewhere may end lines with CR LF.
      {"CR LF line ends", "[S]\r\nflag=YES\r\nk=v\r\n", "[S]\nflag=YES\nk=v\n"},
  };
  return cases;
}

TEST(PropCacheLoad, CaseTable) {
  kvtest::TTempDir dir;
  for (const LoadCase& c : LoadCases()) EXPECT_EQ(LoadAndShow(dir, c.file), c.flushed) << c.what;
}

// A cache loaded again holds the new text alone, whatever the sections and
// keys of the text before, in either order.
TEST(PropCacheLoad, ALoadReplacesWhatTheLoadBeforeHeld) {
  const std::vector<LoadCase>& cases = LoadCases();
  TPropCache c("");
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const LoadCase& k = cases[pass == 0 ? i : cases.size() - 1 - i];
      c.ReadFromText(k.file);
      EXPECT_EQ(c.FileText(), k.flushed) << k.what;
    }
  c.ReadFromText("[S]\na=1\nb=2\nc=3\n[T]\nx=1\n");
  c.ReadFromText("[S]\nb=5\n");
  std::string v;
  EXPECT_FALSE(c.GetCacheValue("S", "a", v)) << "a key of the load before";
  EXPECT_FALSE(c.GetCacheValue("T", "x", v)) << "a section of the load before";
  ASSERT_TRUE(c.GetCacheValue("S", "b", v));
  EXPECT_EQ(v, "5");
  EXPECT_EQ(c.Where("S", "b"), ", line 2");
  c.AddCacheString("S", "a", "7");
  c.AddCacheString("U", "k", "8");
  EXPECT_EQ(c.FileText(), "[S]\nb=5\na=7\n[U]\nk=8\n");
}

// A cache loaded and written again and again refills the sections and keys
// of its earlier fills; whatever order the new text and writes take, it
// holds what a new cache given the same text and writes holds.
TEST(PropCacheLoad, ARefilledCacheHoldsWhatANewOneHolds) {
  struct Step {
    const char* what;
    std::string text;
    std::vector<std::pair<const char*, const char*>> writes;  // to section S
  };
  const std::vector<Step> steps = {
      {"a first fill", "[S]\na=1\nb=2\nc=3\nd=4\n[T]\nx=1\n", {{"e", "5"}}},
      {"the same order", "[S]\na=1\nb=2\nc=3\nd=4\n[T]\nx=1\n", {{"a", "6"}, {"e", "5"}}},
      {"a shorter fill, then a key from past its end", "[S]\na=1\nb=2\n", {{"d", "7"}, {"c", "8"}}},
      {"the order changes after the first key", "[S]\na=1\nc=3\nb=2\nd=4\n", {{"b", "9"}, {"e", "1"}}},
      {"a key of the earlier fill twice", "[S]\na=1\nb=2\na=3\nc=4\n", {{"c", "0"}}},
      {"another section takes the room", "[U]\nd=4\nc=3\nb=2\na=1\n[S]\nk=1\n", {{"a", "2"}}},
      {"the sections in another order", "[T]\nx=2\n[S]\nk=1\na=1\n[U]\nd=4\n", {{"b", "3"}}},
      {"a section name twice", "[S]\na=1\n[T]\n[S]\nb=2\n[U]\n[S]\nc=3\n", {{"d", "4"}}},
      {"those sections swapped", "[U]\n[S]\nc=3\n[T]\nx=1\n[S]\nb=2\n[S]\na=1\n", {{"c", "5"}}},
      {"values with a line break or a NUL", "[S]\na=x\ry\nb=1\nc=p\0q\n"s, {{"d", "l\nm"}, {"b", "r\rs"}}},
      {"those values plain again", "[S]\na=xy\nb=1\nc=p\n", {{"d", "lm"}, {"b", "rs"}}},
      {"the same text again, a key set to what it holds", "[S]\na=xy\nb=1\nc=p\n", {{"a", "xy"}}},
      {"the same keys, one value another", "[S]\na=xy\nb=2\nc=p\n", {}},
      {"the same keys less the last", "[S]\na=xy\nb=2\n", {}},
      {"a section emptied", "[S]\n[T]\nx=1\n", {}},
      {"writes alone", "", {{"z", "1"}, {"a", "2"}, {"z", "3"}}},
      {"many keys grow the index", "", {}},
  };
  std::string many = "[S]\n";
  for (int i = 0; i < 100; ++i) many += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  const char* names[] = {"a", "b", "c", "d", "e", "k", "x", "z", "k0", "k42", "k99", "k100"};
  TPropCache reused("");
  for (int round = 0; round < 3; ++round)
    for (const Step& step : steps) {
      const std::string& text = step.text.empty() && step.writes.empty() ? many : step.text;
      TPropCache fresh("");
      // The text is taken after the load too: a section's lines are kept
      // from one text to the next while its keys stay as they were.
      for (TPropCache* c : {&reused, &fresh}) c->ReadFromText(text);
      EXPECT_EQ(reused.FileText(), fresh.FileText()) << step.what << " (loaded), round " << round;
      for (TPropCache* c : {&reused, &fresh})
        for (const auto& [key, value] : step.writes) c->AddCacheString("S", key, value);
      EXPECT_EQ(reused.FileText(), fresh.FileText()) << step.what << ", round " << round;
      for (const char* section : {"S", "T", "U"})
        for (const char* key : names) {
          std::string a = "none", b = "none";
          EXPECT_EQ(reused.GetCacheValue(section, key, a), fresh.GetCacheValue(section, key, b))
              << step.what << ": [" << section << "] " << key;
          EXPECT_EQ(a, b) << step.what << ": [" << section << "] " << key;
          EXPECT_EQ(reused.Where(section, key), fresh.Where(section, key)) << step.what;
        }
    }
  // The texts themselves, for the cases a fresh cache could get wrong too.
  reused.ReadFromText("[S]\na=x\ry\nb=1\nc=p\0q\n"s);
  reused.AddCacheString("S", "d", "l\nm");
  EXPECT_EQ(reused.FileText(), "[S]\na=x y\nb=1\nd=l m\n");
  reused.ReadFromText("[S]\na=1\nb=2\nc=3\n");
  reused.ReadFromText("[S]\na=1\nc=3\n");
  reused.AddCacheString("S", "b", "4");
  EXPECT_EQ(reused.FileText(), "[S]\na=1\nc=3\nb=4\n");
}

// A cache loading the text it wrote last, or a text that begins a section
// with the lines it wrote, holds what a new cache reading that text holds:
// the same keys, values, lines for messages and written text.
TEST(PropCacheLoad, TheTextItWroteReadsBackAsANewCacheReadsIt) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> writes;  // to section S, after the load of base
    // The text loaded next, made from the text written (%: that text).
    std::string (*next)(const std::string& written);
  };
  const std::string base = "[T]\nx=1\n[S]\na=1\nb=2\n";
  const auto same = [](const std::string& w) { return w; };
  const std::vector<Case> cases = {
      {"as written", {{"c", "3"}}, same},
      {"a key after the written ones",
       {{"c", "3"}},
       [](const std::string& w) { return w + "d=4\n"; }},
      {"a section between", {}, [](const std::string& w) { return "[U]\nq=1\n" + w; }},
      {"a value changed", {}, [](const std::string& w) { return w.substr(0, w.size() - 2) + "9\n"; }},
      {"the last line cut short", {}, [](const std::string& w) { return w.substr(0, w.size() - 1); }},
      {"CR LF line ends",
       {},
       [](const std::string& w) {
         std::string t;
         for (char ch : w) t += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
         return t;
       }},
      {"a name with = reads back as another key", {{"p=q", "r"}}, same},
      {"a name opening with [ reads back as a section", {{"[V]", "1"}, {"e", "5"}}, same},
      {"a line break in a value", {{"b", "two\nlines"}}, same},
      {"the section twice", {}, [](const std::string& w) { return w + w; }},
  };
  const char* names[] = {"a", "b", "c", "d", "e", "p", "p=q", "x", "q", "[V]", ""};
  for (const Case& k : cases) {
    TPropCache reused("");
    reused.ReadFromText(base);
    for (const auto& [key, value] : k.writes) reused.AddCacheString("S", key, value);
    // Twice: the second time the sections were themselves loaded from it.
    for (int pass = 0; pass < 2; ++pass) {
      const std::string text = k.next(reused.FileText());
      TPropCache fresh("");
      fresh.ReadFromText(text);
      reused.ReadFromText(text);
      EXPECT_EQ(reused.FileText(), fresh.FileText()) << k.what << ", pass " << pass;
      for (const char* section : {"S", "T", "U", "V"})
        for (const char* key : names) {
          std::string a = "none", b = "none";
          EXPECT_EQ(reused.GetCacheValue(section, key, a), fresh.GetCacheValue(section, key, b))
              << k.what << ": [" << section << "] " << key;
          EXPECT_EQ(a, b) << k.what << ": [" << section << "] " << key;
          EXPECT_EQ(reused.Where(section, key), fresh.Where(section, key)) << k.what << ": [" << section << "] " << key;
        }
    }
  }
}

TEST(PropCacheKeys, NumberedKeyNames) {
  TNumberedKeys keys("STRING");
  const char* first = keys(1);
  EXPECT_STREQ(first, "STRING1");
  EXPECT_STREQ(keys(0), "STRING0");
  EXPECT_STREQ(keys(256), "STRING256");
  EXPECT_STREQ(keys(257), "STRING257");  // past the kept names
  EXPECT_STREQ(keys(-3), "STRING-3");
  EXPECT_STREQ(keys(2147483647), "STRING2147483647");
  EXPECT_EQ(keys(1), first) << "a kept name is made once and stays where it was";
  EXPECT_STREQ(first, "STRING1");
  for (long long n : {0LL, 1LL, 12LL, 256LL, 257LL, -3LL}) EXPECT_EQ(keys.View(n), "STRING" + std::to_string(n));
  EXPECT_EQ(keys.View(1).data(), first);
}

// A key asked for by a lasting name is the key its text names, whatever
// the cache did in between: loads that give a section's room to other keys
// or to keys in another order, keys added, the same text at two addresses,
// numbered names past the kept ones.  A cache used only through lasting
// names holds and finds what a new cache used through texts does.
const char kOtherA[] = "a";  // the text of the literal "a" at another address

TEST(PropCacheKeys, ALastingNameFindsTheKeyItsTextNames) {
  static TNumberedKeys numbered("k");
  const std::vector<TKeyName> names = {"a", "b", "c", "d", "e", TKeyName(kOtherA), numbered.Key(3),
                                       numbered.Key(300), TKeyName::Passing("b")};
  const std::vector<std::string> texts = {
      "[S]\na=1\nb=2\nc=3\nd=4\n",
      "[S]\na=1\nb=2\nc=3\nd=4\n",
      "[S]\nd=4\nc=3\nb=2\na=1\n",
      "[T]\na=9\n[S]\nc=3\n",
      "[S]\ne=5\nk3=3\nk300=300\na=7\n",
      "[U]\nd=1\nc=2\nb=3\na=4\n[S]\nb=0\n",
      "",
      "[S]\na=1\na=2\n",
  };
  TPropCache reused("");
  for (int round = 0; round < 2; ++round)
    for (std::size_t t = 0; t < texts.size(); ++t) {
      TPropCache fresh("");
      reused.ReadFromText(texts[t]);
      fresh.ReadFromText(texts[t]);
      // Forward, backward and forward again, writing every other name.
      for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < names.size(); ++i) {
          const TKeyName& name = names[pass == 1 ? names.size() - 1 - i : i];
          const std::string text(name.View());
          const std::string at = "text " + std::to_string(t) + ", pass " + std::to_string(pass) + ", " + text;
          const TIniSection* s = reused.FindSection("S");
          const TIniKey* k = s ? s->FindKey(name) : nullptr;
          std::string value = "none";
          ASSERT_EQ(k != nullptr, fresh.GetCacheValue("S", text.c_str(), value)) << at;
          if (k) {
            EXPECT_EQ(k->value, value) << at;
            EXPECT_EQ(k->name, text) << at;
          }
          if ((i + pass + round) % 2 == 0) {
            const std::string v = std::to_string(t * 10 + i);
            reused.SectionForWriting("S").SetKey(name, v);
            fresh.AddCacheString("S", text.c_str(), v.c_str());
          }
        }
      EXPECT_EQ(reused.FileText(), fresh.FileText()) << "text " << t << ", round " << round;
    }
}

// The options' way: a text with keys of its own in front (a count that
// changes from text to text, a key of the writes among them), then a long
// run of writes by lasting names in one order.  The left-overs pushed
// aside by the text's keys are taken back where they went; what the cache
// holds is what a new one holds.
TEST(PropCacheKeys, LastingWritesAfterKeysOfTheText) {
  static TNumberedKeys numbered("Option ");
  constexpr int kWrites = 120;
  struct Front {
    int strays;       // keys of the text's own, before the writes' keys
    int ofTheWrites;  // one of the writes' keys in the text too, or -1
  };
  const std::vector<Front> fronts = {{0, -1}, {3, -1}, {1, 7}, {5, -1}, {0, 0}, {2, 119}, {90, -1}, {4, 60}, {0, -1}};
  TPropCache reused("");
  for (int round = 0; round < 3; ++round)
    for (std::size_t f = 0; f < fronts.size(); ++f) {
      std::string text = "[S]\n";
      for (int j = 0; j < fronts[f].strays; ++j)
        text += "stray " + std::to_string(round) + "." + std::to_string(f) + "." + std::to_string(j) + "=x\n";
      if (fronts[f].ofTheWrites >= 0) text += std::string(numbered.View(fronts[f].ofTheWrites)) + "=read\n";
      const std::string at = "round " + std::to_string(round) + ", text " + std::to_string(f);
      TPropCache fresh("");
      reused.ReadFromText(text);
      fresh.ReadFromText(text);
      for (int i = 0; i < kWrites; ++i) {
        const std::string v = std::to_string((i * 7 + static_cast<int>(f)) % 5);
        reused.SectionForWriting("S").SetKey(numbered.Key(i), v);
        fresh.AddCacheString("S", numbered(i), v.c_str());
      }
      ASSERT_EQ(reused.FileText(), fresh.FileText()) << at;
      for (int i = 0; i < kWrites; i += 13) {
        const TIniKey* k = reused.FindSection("S")->FindKey(numbered.Key(i));
        ASSERT_NE(k, nullptr) << at << ", key " << i;
        EXPECT_EQ(k->name, numbered.View(i)) << at;
        EXPECT_EQ(reused.Where("S", numbered(i)), fresh.Where("S", numbered(i))) << at << ", key " << i;
      }
      // Written back and read again, as the options are.
      const std::string written = reused.FileText();
      reused.ReadFromText(written);
      fresh.ReadFromText(written);
      EXPECT_EQ(reused.FileText(), fresh.FileText()) << at << ", read back";
    }
}

// A section asked for and missing is found once a write makes it, and a
// load makes it missing again.
TEST(PropCacheLoad, AMissingSectionIsFoundOnceMade) {
  TPropCache c("");
  c.ReadFromText("[S]\na=1\n");
  std::string v;
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(c.GetCacheValue("T", "k", v));
    EXPECT_EQ(c.FindSection("T"), nullptr);
    c.AddCacheString("T", "k", "2");
    ASSERT_TRUE(c.GetCacheValue("T", "k", v)) << round;
    EXPECT_EQ(v, "2");
    c.ReadFromText("[S]\na=1\n");
    EXPECT_FALSE(c.GetCacheValue("T", "k", v)) << round;
    c.ReadFromText("[S]\na=1\n[T]\nk=3\n");
    ASSERT_TRUE(c.GetCacheValue("T", "k", v)) << round;
    EXPECT_EQ(v, "3");
    c.ReadFromText("[S]\na=1\n");
  }
}

// Names with a line break are written on one line, wherever they stand; a
// line holding a NUL is left out whole (a section with its keys), never
// written back cut.
TEST(PropCacheLoad, BreaksAndNulsInNamesAndValues) {
  TPropCache c("");
  c.ReadFromText("[S\rT]\nk\rey=v\ra\nplain=1\n[U\0junk]\nx\0y=1\0z\n"s);
  EXPECT_EQ(c.FileText(), "[S T]\nk ey=v a\nplain=1\n");
  EXPECT_EQ(c.Unread(), (std::vector<std::string>{"line 4: [U\\0junk]", "line 5: x\\0y=1\\0z"}));
  c.ReadFromText("[S]\na=1\nb\0ad=2\nc=x\0y\n"s);
  EXPECT_EQ(c.FileText(), "[S]\na=1\n");
  EXPECT_EQ(c.Unread().size(), 2u);
  // A name that its blank makes another key's is that key from the load on,
  // so the text written reads back as itself.
  c.ReadFromText("[S]\nk\rey=1\nk ey=2\n[S T]\nz=1\n[S\rT]\nz=2\n");
  EXPECT_EQ(c.FileText(), "[S]\nk ey=2\n[S T]\nz=1\n[S T]\nz=2\n");
  std::string value;
  EXPECT_TRUE(c.GetCacheValue("S", "k ey", value));
  EXPECT_EQ(value, "2");
  const std::string written = c.FileText();
  c.ReadFromText(written);
  EXPECT_EQ(c.FileText(), written);
  c.ReadFromText("[S]\nk=v\n");
  EXPECT_EQ(c.FileText(), "[S]\nk=v\n");
}

// The text written again follows every change since the last one: each
// step's text is that of a new cache that went through the same steps.
TEST(PropCacheWrite, TheTextWrittenAgainFollowsEveryChange) {
  using TStep = std::pair<const char*, std::function<void(TPropCache&, bool)>>;
  const std::string base = "[S]\na=1\nb=2\n[T]\nx=1\n[S]\nc=3\n";
  // The new cache loads its own text with an empty line more, which reads
  // as the text does but is not the text it wrote.
  const auto reload = [](TPropCache& c, bool fresh) { c.ReadFromText(c.FileText() + (fresh ? "\n" : "")); };
  const std::vector<TStep> steps = {
      {"loaded", [&](TPropCache& c, bool) { c.ReadFromText(base); }},
      {"a value set to what it is", [](TPropCache& c, bool) { c.AddCacheString("S", "a", "1"); }},
      {"a value changed", [](TPropCache& c, bool) { c.AddCacheString("S", "b", "9"); }},
      {"a key added", [](TPropCache& c, bool) { c.AddCacheString("T", "y", "2"); }},
      {"a section added", [](TPropCache& c, bool) { c.AddCacheString("U", "k", "v"); }},
      {"its own text loaded", reload},
      {"another order of sections", [](TPropCache& c, bool) { c.ReadFromText("[T]\nx=1\n[S]\na=1\nb=2\n"); }},
      {"a section of another name in the same place", [](TPropCache& c, bool) { c.ReadFromText("[V]\nx=1\n[S]\na=1\nb=2\n"); }},
      {"a line break in a value", [](TPropCache& c, bool) { c.AddCacheString("V", "x", "1\n2"); }},
      {"its own text loaded, the value read as one line", reload},
      {"one section fewer", [](TPropCache& c, bool) { c.ReadFromText("[V]\nx=1 2\n[E]\n"); }},
      {"its own text loaded, an empty section last", reload},
      {"a key in the empty section", [](TPropCache& c, bool) { c.AddCacheString("E", "k", "v"); }},
      {"a section whose name holds ]", [](TPropCache& c, bool) { c.AddCacheString("W]x", "k", "v"); }},
      {"its own text loaded, that name cut", reload},
      {"its own text loaded again", reload},
      {"emptied", [](TPropCache& c, bool) { c.ReadFromText(""); }},
  };
  TPropCache reused("");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].second(reused, false);
    TPropCache fresh("");
    for (std::size_t j = 0; j <= i; ++j) steps[j].second(fresh, true);
    EXPECT_EQ(reused.FileText(), fresh.FileText()) << steps[i].first;
    EXPECT_EQ(reused.FileText(), fresh.FileText()) << steps[i].first << ", written twice";
    for (const char* section : {"S", "T", "U", "V", "E", "W", "W]x"})
      for (const char* key : {"a", "b", "c", "k", "x", "y", "z"}) {
        std::string a = "none", b = "none";
        EXPECT_EQ(reused.GetCacheValue(section, key, a), fresh.GetCacheValue(section, key, b)) << steps[i].first;
        EXPECT_EQ(a, b) << steps[i].first << ": [" << section << "] " << key;
        EXPECT_EQ(reused.Where(section, key), fresh.Where(section, key)) << steps[i].first << ": [" << section << "] " << key;
      }
  }
}

// A value set again from the literal or the number it was last set from is
// the same value and changes nothing; set from anything else, or after its
// text was changed another way (a load, a write of a text, a joined value),
// it is written.
std::string_view Decimal(std::uint64_t n, char* text) {
  return {text, static_cast<std::size_t>(std::snprintf(text, 32, "%lld", static_cast<long long>(n)))};
}
std::string_view Hex(std::uint64_t n, char* text) {
  return {text, static_cast<std::size_t>(std::snprintf(text, 32, "%06llX", static_cast<unsigned long long>(n)))};
}

TEST(PropCacheWrite, AValueSetAgainFromWhatItWasSetFromChangesNothing) {
  static const char kYes[] = "YES";
  const TKeyName yes(kYes);
  struct TStep {
    const char* what;
    std::function<void(TPropCache&)> step;
    const char* value;
    int changes;  // 1: the section changes, 0: it does not, -1: either (a load)
  };
  const auto literal = [](TKeyName v) { return [v](TPropCache& c) { c.SectionForWriting("S").SetKey("k", v); }; };
  const auto number = [](std::uint64_t n, std::uint8_t form) {
    return [n, form](TPropCache& c) {
      c.SectionForWriting("S").SetKeyNumber("k", n, form, form == TIniSection::kDecimal ? Decimal : Hex);
    };
  };
  const auto text = [](const char* v) { return [v](TPropCache& c) { c.AddCacheString("S", "k", v); }; };
  const auto load = [](const char* v) {
    // A line more than the text the cache wrote: a load of a file.
    return [v](TPropCache& c) { c.ReadFromText(std::string("[S]\nk=") + v + "\nnoise\n"); };
  };
  const TStep steps[] = {
      {"a literal", literal(yes), "YES", 1},
      {"the literal again", literal(yes), "YES", 0},
      {"the same text from another literal", literal(TKeyName("YES")), "YES", 0},
      {"another literal", literal(TKeyName("NO")), "NO", 1},
      {"the first literal again", literal(yes), "YES", 1},
      {"another text written", text("NO"), "NO", 1},
      {"the literal after it", literal(yes), "YES", 1},
      {"another text loaded", load("NO"), "NO", -1},
      {"the literal after the load", literal(yes), "YES", 1},
      {"the same text loaded", load("YES"), "YES", -1},
      {"the literal after that load", literal(yes), "YES", 0},
      {"a number", number(5, TIniSection::kDecimal), "5", 1},
      {"the number again", number(5, TIniSection::kDecimal), "5", 0},
      {"the literal after the number", literal(yes), "YES", 1},
      {"the number after the literal", number(5, TIniSection::kDecimal), "5", 1},
      {"the same number in another form", number(5, TIniSection::kHexColor), "000005", 1},
      {"another number in that form", number(255, TIniSection::kHexColor), "0000FF", 1},
      {"the text of another number", text("0000FE"), "0000FE", 1},
      {"the number after it", number(255, TIniSection::kHexColor), "0000FF", 1},
      {"a joined value", [](TPropCache& c) { c.SectionForWriting("S").SetKeyJoined("k", "0", "0", "FF", ','); },
       "0,0,FF", 1},
      {"the number after the joined value", number(255, TIniSection::kHexColor), "0000FF", 1},
      {"the number again after all", number(255, TIniSection::kHexColor), "0000FF", 0},
  };
  TPropCache c("");
  for (const TStep& s : steps) {
    const std::uint64_t before = c.SectionForWriting("S").Revision();
    const std::string textBefore = c.FileText();
    s.step(c);
    EXPECT_EQ(c.FileText(), std::string("[S]\nk=") + s.value + "\n") << s.what;
    if (s.changes != -1) {
      EXPECT_EQ(c.SectionForWriting("S").Revision() != before, s.changes == 1) << s.what;
    }
    if (s.changes == 0) {
      EXPECT_EQ(c.FileText(), textBefore) << s.what;
    }
  }
}

TEST(PropCacheWrite, JoinedValues) {
  struct {
    const char* before;  // null: no such key yet
    const char* a;
    const char* b;
    const char* c;
    const char* written;
  } cases[] = {
      {nullptr, "A", "*.a", "a.ipl", "A,*.a,a.ipl"},
      {"A,*.a,a.ipl", "A", "*.a", "a.ipl", "A,*.a,a.ipl"},
      {"A,*.a,a.ipl", "A", "*.b", "a.ipl", "A,*.b,a.ipl"},
      {"A,*.a,a.ipl", "A,*.a", "", "a.ipl", "A,*.a,,a.ipl"},
      {"A,*.a,a.ipl", "A", "*.a,a", ".ipl", "A,*.a,a,.ipl"},
      {"A,*.a,a.ipl", "A", "*.a", "a.ip", "A,*.a,a.ip"},
      {",,", "", "", "", ",,"},
      {"", "", "", "", ",,"},
      {"x", "one\ntwo", "", "", "one two,,"},
      {"one\ntwo,,", "one", "", "", "one,,"},
  };
  for (const auto& k : cases) {
    TPropCache c("");
    if (k.before) c.AddCacheString("S", "k", k.before);
    c.SectionForWriting("S").SetKeyJoined("k", k.a, k.b, k.c, ',');
    EXPECT_EQ(c.FileText(), std::string("[S]\nk=") + k.written + "\n") << (k.before ? k.before : "none");
  }
}

TEST(PropCacheLoad, LookupsFollowTheFirstSectionAndExactNames) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("k.ini"), "[S]\nKey=1\nkey=2\n a=3\n[S]\nlate=4\n");
  TPropCache c(dir.File("k.ini"));
  ASSERT_TRUE(c.ReadFromFile());
  char buf[64];
  EXPECT_TRUE(c.GetCacheString("S", "Key", "KEYNAME NOT HERE", buf, sizeof buf));
  EXPECT_STREQ(buf, "1");
  EXPECT_TRUE(c.GetCacheString("S", "key", "KEYNAME NOT HERE", buf, sizeof buf));
  EXPECT_STREQ(buf, "2");
  EXPECT_FALSE(c.GetCacheString("S", "a", "KEYNAME NOT HERE", buf, sizeof buf));
  EXPECT_STREQ(buf, "KEYNAME NOT HERE");
  // Keys under the second header of a name are not reached by name.
  EXPECT_FALSE(c.GetCacheString("S", "late", "none", buf, sizeof buf));
  EXPECT_FALSE(c.GetCacheString("s", "Key", "none", buf, sizeof buf));
  EXPECT_FALSE(c.GetCacheString("S", nullptr, "none", buf, sizeof buf));
  // A write by that name reaches the first section; the second stays.
  c.AddCacheString("S", "new", "5");
  EXPECT_EQ(c.FileText(), "[S]\nKey=1\nkey=2\n a=3\nnew=5\n[S]\nlate=4\n");
  // Sections asked for in the file's order: the one after a section found
  // is the first of its name only when no section of the name came before.
  c.ReadFromText("[S]\nk=1\n[T]\nk=2\n[S]\nk=3\n[U]\nk=4\n[T]\nk=5\n");
  for (const auto& [section, value] : {std::pair{"S", 1}, {"T", 2}, {"S", 1}, {"U", 4}, {"T", 2}, {"U", 4}, {"S", 1}})
    EXPECT_EQ(c.GetCacheInt(section, "k", 0), value) << section;
}

// A section asked for by a name at the same address as before is the first
// section of that name in the cache now, whichever load found it before:
// the name's text may have changed, and the section found last by it may
// be a spare or have been taken for another name.
TEST(PropCacheLoad, ANameAtTheSameAddressFindsTheSectionItNamesNow) {
  struct Step {
    const char* load;  // null: the cache as it is
    const char* ask;
    int k;  // the key's value; -1: no such section
  };
  const Step steps[] = {
      {"[A]\nk=1\n[B]\nk=2\n", "A", 1},
      {nullptr, "B", 2},
      {"[B]\nk=3\n", "A", -1},
      {"[B]\nk=3\n[A]\nk=4\n[A]\nk=5\n", "A", 4},
      {"[C]\nk=6\n[A]\nk=7\n", "A", 7},
      {nullptr, "C", 6},
      {"[A]\nk=8\n", "C", -1},
  };
  TPropCache c("");
  char name[8];
  for (const Step& s : steps) {
    if (s.load) c.ReadFromText(s.load);
    std::snprintf(name, sizeof name, "%s", s.ask);
    const TIniSection* found = c.FindSection(name);
    EXPECT_EQ(found, c.FindSection(std::string(s.ask).c_str())) << s.ask;
    EXPECT_EQ(found ? found->IntValue(std::string_view("k"), 0) : -1, s.k) << s.ask;
  }
}

// Messages name the first place in the file a key or section stood.
TEST(PropCacheLoad, WhereNamesTheFirstLineReadFromTheFile) {
  kvtest::TTempDir dir;
  const std::string path = dir.File("k.ini");
  kvtest::WriteFile(path, "[S]\na=1\nb=2\na=3\n[T]\n[S]\nlate=4\nb=5\nbad" + std::string(1, '\0') + "key=6\n");
  TPropCache c(path);
  ASSERT_TRUE(c.ReadFromFile());
  c.AddCacheString("S", "new", "7");
  c.AddCacheString("S", "a", "8");
  c.AddCacheString("Mem", "k", "9");
  const struct {
    const char* section;
    const char* key;
    std::string where;
  } cases[] = {
      {"S", "a", path + ", line 2"},  // a repeated key: its first line, though written since
      {"S", "b", path + ", line 3"},
      {"S", "late", path + ", line 7"},  // only under the second header of the name
      {"S", "bad", path + ", section [S] at line 1"},  // a key holding a NUL is left out
      {"S", "new", path + ", section [S] at line 1"},
      {"S", nullptr, path + ", section [S] at line 1"},
      {"T", "x", path + ", section [T] at line 5"},
      {"Mem", "k", path},
      {"None", "k", path},
  };
  for (const auto& k : cases) EXPECT_EQ(c.Where(k.section, k.key), k.where) << k.section << " " << (k.key ? k.key : "");
  EXPECT_EQ(c.FileText(), "[S]\na=8\nb=2\nnew=7\n[T]\n[S]\nlate=4\nb=5\n[Mem]\nk=9\n");
}

TEST(PropCacheLoad, StringsAreCutToTheCallersBuffer) {
  TPropCache c("");
  c.AddCacheString("S", "k", "abcdefgh");
  char buf[4] = {'x', 'x', 'x', 'x'};
  c.GetPrivateProfileStringA("S", "k", "", buf, sizeof buf, "ignored");
  EXPECT_STREQ(buf, "abc");
  std::string whole;
  EXPECT_TRUE(c.GetCacheValue("S", "k", whole));
  EXPECT_EQ(whole, "abcdefgh");
}

TEST(PropCacheLoad, IntegerReads) {
  TPropCache c("");
  struct {
    const char* value;
    int expected;
  } cases[] = {
      {"42", 42}, {"  -7", -7}, {"12abc", 12}, {"abc", 0}, {"", 99},
      {"99999999999999999999999999", 2147483647},  // no overflow, however long
      {"-99999999999999999999999999", -2147483647 - 1},
  };
  for (auto& k : cases) {
    c.AddCacheString("S", "k", k.value);
    EXPECT_EQ(c.GetCacheInt("S", "k", 99), k.expected) << '"' << k.value << '"';
  }
  EXPECT_EQ(c.GetPrivateProfileIntA("S", "missing", 5, nullptr), 5);
  EXPECT_EQ(c.GetCacheInt("NoSection", "k", 6), 6);
}

TEST(PropCacheWrite, KeysAndSections) {
  TPropCache c("");
  EXPECT_FALSE(c.AddCacheString("New", nullptr, "x"));  // no key: no section either
  EXPECT_TRUE(c.Sections().empty());
  c.WritePrivateProfileStringA("A", "k1", "1", nullptr);
  c.WritePrivateProfileStringA("B", "k", nullptr, nullptr);  // no value: empty
  c.WritePrivateProfileStringA("A", "k2", "2", nullptr);
  c.WritePrivateProfileStringA("A", "k1", "changed", nullptr);  // keeps its place
  EXPECT_EQ(c.FileText(), "[A]\nk1=changed\nk2=2\n[B]\nk=\n");
  // A line break cannot be held by one line of the file; it must not turn
  // the rest of the value into lines of their own.
  c.AddCacheString("A", "k2", "one\n[B]\ninjected=1");
  EXPECT_EQ(c.FileText(), "[A]\nk1=changed\nk2=one [B] injected=1\n[B]\nk=\n");
}

TEST(PropCacheFlush, MissingFileStartsEmptyAndFlushCreatesIt) {
  kvtest::TTempDir dir;
  std::string path = dir.File("sub/kelvane.ini");
  {
    TPropCache c(path);
    EXPECT_TRUE(c.ReadFromFile());
    char buf[32];
    EXPECT_FALSE(c.GetCacheString("S", "k", "dflt", buf, sizeof buf));
    EXPECT_STREQ(buf, "dflt");
    c.AddCacheString("Second", "b", "2");
    c.AddCacheString("First", "a", "1");
  }  // the destructor writes the file
  EXPECT_EQ(kvtest::ReadFile(path), "[Second]\nb=2\n[First]\na=1\n");
  // Nothing else is left beside it (the temporary file was renamed).
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.File("sub"))) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(PropCacheFlush, FailedWriteKeepsTheOldFileAndSaysSo) {
  kvtest::TTempDir dir;
  std::string path = dir.File("kelvane.ini");
  kvtest::WriteFile(path, "[Old]\nk=1\n");
  kv::TScriptedMessageBoxes boxes;
  TPropCache c(path);
  ASSERT_TRUE(c.ReadFromFile());
  c.AddCacheString("Old", "big", std::string(4000, 'x').c_str());
  // A file-size limit makes the write fail part-way, as a full disk would.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool ok = c.FlushToFile();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(kvtest::ReadFile(path), "[Old]\nk=1\n");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find(path), std::string::npos);
  EXPECT_NE(boxes.Shown()[0].text.find("unchanged"), std::string::npos);
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1) << "the temporary file is removed";
  // Once the disk has room again, the next flush succeeds.
  EXPECT_TRUE(c.FlushToFile());
  EXPECT_EQ(kvtest::ReadFile(path), "[Old]\nk=1\nbig=" + std::string(4000, 'x') + "\n");
}

TEST(PropCacheFlush, AFileThatCannotBeReadIsNeverOverwritten) {
  kvtest::TTempDir dir;
  std::string path = dir.File("kelvane.ini");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);  // not a regular file: not read
  kv::TScriptedMessageBoxes boxes;
  {
    TPropCache c(path);
    EXPECT_FALSE(c.ReadFromFile());
    c.AddCacheString("S", "k", "v");
    EXPECT_FALSE(c.FlushToFile());
  }
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(boxes.Shown().empty());
}

TEST(PropCacheFlush, ASymbolicLinkIsKeptAndItsTargetReplaced) {
  kvtest::TTempDir dir;
  std::string target = dir.File("real.ini");
  std::string link = dir.File("kelvane.ini");
  kvtest::WriteFile(target, "[S]\nk=1\n");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  {
    TPropCache c(link);
    ASSERT_TRUE(c.ReadFromFile());
    c.AddCacheString("S", "k", "2");
  }
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(kvtest::ReadFile(target), "[S]\nk=2\n");
}

TEST(PropCacheFlush, DefaultPathIsInTheSettingsDirectory) {
  std::string dir = std::getenv("KELVANE_HOME");
  EXPECT_EQ(TPropCache::DefaultPath(), dir + "/kelvane.ini");
  EXPECT_STREQ(GetINIFileName(), "/kelvane.ini");
}

// Python's configparser is an independent ini reader and writer: what it
// writes must load as expected, and what we write must read back in it.
class PropCacheWithPython : public ::testing::Test {
 protected:
  void SetUp() override { KV_REQUIRE_TOOL("python3"); }
  kv::TProcessResult Python(const std::string& script, const std::string& out) {
    kvtest::WriteFile(dir.File("t.py"), script);
    return kv::RunProcess({"python3", dir.File("t.py")}, 30000, out, dir.File("err.txt"));
  }
  kvtest::TTempDir dir;
};

TEST_F(PropCacheWithPython, FileWrittenByConfigParserLoads) {
  std::string ini = dir.File("py.ini");
  auto r = Python(
      "import configparser\n"
      "c = configparser.RawConfigParser()\n"
      "c.optionxform = str\n"
      "c['OPTIONS'] = {'Undo Levels': '33', 'Default Radix': 'bin', 'Empty': ''}\n"
      "c['Editor'] = {'Emacs Bin': '/usr/bin/emacs -nw'}\n"
      "with open('" + ini + "', 'w') as f:\n"
      "    c.write(f, space_around_delimiters=False)\n"
      "c2 = configparser.RawConfigParser()\n"
      "c2.optionxform = str\n"
      "c2['S'] = {'k': 'v'}\n"
      "with open('" + ini + ".spaced', 'w') as f:\n"
      "    c2.write(f)\n",
      "");
  ASSERT_TRUE(r.started);
  ASSERT_EQ(r.exitCode, 0) << kvtest::ReadFile(dir.File("err.txt"));
  TPropCache c(ini);
  ASSERT_TRUE(c.ReadFromFile());
  EXPECT_EQ(c.GetCacheInt("OPTIONS", "Undo Levels", 0), 33);
  std::string v;
  EXPECT_TRUE(c.GetCacheValue("OPTIONS", "Default Radix", v));
  EXPECT_EQ(v, "bin");
  EXPECT_TRUE(c.GetCacheValue("OPTIONS", "Empty", v));
  EXPECT_EQ(v, "");
  EXPECT_TRUE(c.GetCacheValue("Editor", "Emacs Bin", v));
  EXPECT_EQ(v, "/usr/bin/emacs -nw");
  // configparser's default " = " form: the blanks belong to key and value,
  // as they always have in this file.
  TPropCache spaced(ini + ".spaced");
  ASSERT_TRUE(spaced.ReadFromFile());
  EXPECT_FALSE(spaced.GetCacheValue("S", "k", v));
  EXPECT_TRUE(spaced.GetCacheValue("S", "k ", v));
  EXPECT_EQ(v, " v");
}

TEST_F(PropCacheWithPython, FileWeWriteReadsBackInConfigParser) {
  std::string ini = dir.File("ours.ini");
  {
    TPropCache c(ini);
    c.AddCacheString("Version", "Drovellant", "7.0b");
    c.AddCacheString("OPTIONS", "Custom Display String", "%n v=%mv,%Mv f=%mf");
    c.AddCacheString("OPTIONS", "Props", "UndoBufSize\t4\tSimulateWhat\tSim Diagram & Project");
    c.AddCacheString("OPTIONS", "Long", std::string(3000, 'q').c_str());
    c.AddCacheString("Editor", "Using Emacs", "No");
  }
  auto r = Python(
      "import configparser\n"
      "c = configparser.RawConfigParser(strict=False, interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read('" + ini + "')\n"
      "for s in c.sections():\n"
      "    for k, v in c.items(s):\n"
      "        print(s + '|' + k + '|' + (v if len(v) < 100 else 'len%d' % len(v)))\n",
      dir.File("out.txt"));
  ASSERT_TRUE(r.started);
  ASSERT_EQ(r.exitCode, 0) << kvtest::ReadFile(dir.File("err.txt"));
  EXPECT_EQ(kvtest::ReadFile(dir.File("out.txt")),
            "Version|Drovellant|7.0b\n"
            "OPTIONS|Custom Display String|%n v=%mv,%Mv f=%mf\n"
            "OPTIONS|Props|UndoBufSize\t4\tSimulateWhat\tSim Diagram & Project\n"
            "OPTIONS|Long|len3000\n"
            "Editor|Using Emacs|No\n");
}

}  // namespace
