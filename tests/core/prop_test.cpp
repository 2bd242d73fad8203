/*
 * Checks named objects and property lists by building small lists, changing them and comparing the
 * resulting name and value pairs or written text. Defaults depend on global state: the active
 * diagram holds a pointer to a property list, which a scoped guard redirects to a fixture and puts
 * back. The later tests run the same change on two lists, one sharing a reference-counted block of
 * properties and one holding copies, and require both to read alike. Elements are checked directly
 * only after the shared ones have been turned into the list's own.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/active.h"
#include "core/prop.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Walks the links from the head up to the tail sentinel instead of using the list's lookups, so
// order and duplicates show in the result. It also checks on the way that each element's owner
// points back to this list.
Pairs Contents(const TPropList& list) {
  Pairs out;
  for (const DListElement<TProp*>* e = list.head.next; e != &list.tail; e = e->next) {
    out.emplace_back(static_cast<const char*>(e->item->name), static_cast<const char*>(e->item->value));
    EXPECT_EQ(e->item->owner, &list);
  }
  return out;
}

// Points the active diagram's property list at a fixture for one test.
class ActiveProps {
 public:
  // The old pointer is saved in the initialiser, before the body overwrites it. The destructor
  // puts it back even when an ASSERT leaves the test early. Declare the guard after the list it
  // points to, so that it is undone before that list is destroyed.
  explicit ActiveProps(TPropList* list) : old(gActiveDiagram().props) { gActiveDiagram().props = list; }
  ~ActiveProps() { gActiveDiagram().props = old; }

 private:
  TPropList* old;
};

// A named object whose scope is a fixed set of names.
class TTestNamed : public TNamedObj {
 public:
  bool NameAlreadyUsed(const char* text) const override { return TMyString(text) == "taken"; }
};

TEST(NamedObj, NamingRules) {
  // bad is the answer of IsBadName, tried that of TryName: -1 for an empty name, -2 for one with a
  // blank or tab, -3 for one in use. The last comes from TryName alone, so "taken" gives 0 and
  // then -3.
  struct Case { const char* text; int bad; int tried; } cases[] = {
      {"", -1, -1},       {" ", -2, -2},        {"a\tb", -2, -2}, {"a", 0, 0},
      {"taken", 0, -3},   {"two words", -2, -2}, {"CLK", 0, 0},
  };
  for (const Case& c : cases) {
    TTestNamed obj;
    obj.SetName("old");
    EXPECT_EQ(obj.IsBadName(c.text), c.bad) << '"' << c.text << '"';
    EXPECT_EQ(obj.TryName(c.text), c.tried) << '"' << c.text << '"';
    // A refused name must leave the previous one in place, which is why the object is named "old"
    // before the attempt.
    EXPECT_STREQ(obj.name, c.tried == 0 ? c.text : "old");
  }
  TTestNamed a, b;
  a.SetName("clk");
  b.SetName("CLK");
  EXPECT_FALSE(a.IsSameName(b));
  b.SetName("clk");
  EXPECT_TRUE(a.IsSameName(b));
}

TEST(Prop, AddNoDupFindAndBooleans) {
  TPropList list;
  list.AddNoDup("A", "x");
  // The second call with the same name changes the value without adding an element, and returns
  // the element that Find gives.
  TProp* a = list.AddNoDup("A", "y");
  EXPECT_EQ(Contents(list), (Pairs{{"A", "y"}}));
  EXPECT_EQ(list.Find("A"), a);
  EXPECT_EQ(list.Find("a"), nullptr);
  list.AddNoDup("", static_cast<const char*>(nullptr));
  EXPECT_STREQ(list.GetValueOrBlank(""), "");

  // Is ignores case but compares the whole text, so a trailing blank makes "True " false.
  struct Case { const char* value; bool is; } cases[] = {
      {"TRUE", true}, {"tRuE", true}, {"True ", false}, {"1", false}, {"yes", false}, {"", false},
  };
  for (const Case& c : cases) {
    list.AddNoDup("Flag", c.value);
    EXPECT_EQ(list.Is("Flag"), c.is) << '"' << c.value << '"';
  }
  list.SetBoolean("Flag", true);
  EXPECT_STREQ(list.GetValueOrBlank("Flag"), "True");
  EXPECT_TRUE(list.Is("Flag"));
  list.SetBoolean("Flag", false);
  EXPECT_STREQ(list.GetValueOrBlank("Flag"), "False");
  EXPECT_FALSE(list.Is("Missing"));

  EXPECT_EQ(list.FindAndExtract("Nope"), nullptr);
  // Extraction unlinks the element and hands it to the caller, hence the delete at the end of the
  // test.
  TProp* flag = list.FindAndExtract("Flag");
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(list.Find("Flag"), nullptr);
  EXPECT_EQ(flag->owner, &list);  // until it is added elsewhere
  delete flag;
}

TEST(Prop, NameAlreadyUsedLooksAtTheOtherProperties) {
  TPropList list;
  TProp* a = list.AddNoDup("A", "1");
  list.AddNoDup("B", "2");
  EXPECT_FALSE(a->NameAlreadyUsed("A"));  // itself does not count
  EXPECT_TRUE(a->NameAlreadyUsed("B"));
  // TryName relies on NameAlreadyUsed here: "B" is refused with -3, while "C" renames the element
  // in place and the list finds it under the new name.
  EXPECT_EQ(a->TryName("B"), -3);
  EXPECT_EQ(a->TryName("C"), 0);
  EXPECT_EQ(list.Find("C"), a);
  TProp loose;
  EXPECT_FALSE(loose.NameAlreadyUsed("C"));  // no owner
}

TEST(Prop, DefaultsComeFromTheActiveDiagram) {
  TPropList document;
  document.SetSimulationDefaults();
  TPropList row;
  {
    // Without a property list in the active diagram the lookup falls through to blank text.
    ActiveProps active(nullptr);
    EXPECT_STREQ(row.GetValueOrDefault("Clock"), "");
  }
  ActiveProps active(&document);
  // The fallback puts "Default" before the name: "Clock" is not in the row, so "DefaultClock" is
  // read from the document and gives "Unclocked". GetValueOrBlank skips this step.
  EXPECT_STREQ(row.GetValueOrDefault("Clock"), "Unclocked");
  EXPECT_STREQ(row.GetValueOrBlank("Clock"), "");
  row.AddNoDup("Clock", "CLK1");
  EXPECT_STREQ(row.GetValueOrDefault("Clock"), "CLK1");
  // The document's own list falls back to itself.
  EXPECT_STREQ(document.GetValueOrDefault("TimingModel"), "minmax");
  EXPECT_STREQ(row.GetValueOrDefault("Nothing"), "");
}

TEST(Prop, SimulationDefaults) {
  TPropList list;
  // An earlier value under one of the default names must be replaced, not kept or doubled: CLK9
  // gives way to "Unclocked".
  list.AddNoDup("DefaultClock", "CLK9");
  list.SetSimulationDefaults();
  EXPECT_EQ(Contents(list), (Pairs{
      {"DefaultClock", "Unclocked"},
      {"DefaultTimingModel", "minmax"},
      {"DefaultEdgeLevel", "neg"},
      {"DefaultSet", "Not Used"},
      {"DefaultClear", "Not Used"},
      {"DefaultClockEnable", "Not Used"},
      {"DefaultClockToOutLH", "0"},
      {"DefaultClockToOutHL", "0"},
      {"DefaultSetup", "0"},
      {"DefaultHold", "0"},
      {"DefaultRegStartupState", "unknown"},
      {"DefaultActiveLowSetClear", "True"},
      {"DefaultAsyncSetClear", "True"},
      {"DefaultActiveLowClockEnable", "True"},
  }));
}

TEST(Prop, ListAsLineCopyAndNumbers) {
  TPropList list;
  list.AddNoDup("Comment", "one line");
  list.AddNoDup("Code", "a\nb");
  TMyString line;
  list.GetListAsLine(line);
  // Tabs separate names from values and one pair from the next, with none at the end. A line break
  // inside a value is kept, so the result can span lines.
  EXPECT_STREQ(line, "Comment\tone line\tCode\ta\nb");
  TMyString untouched("keep");
  // An empty list leaves the target as it was, so a caller cannot count on it being cleared.
  TPropList().GetListAsLine(untouched);
  EXPECT_STREQ(untouched, "keep");

  TPropList other;
  other.AddNoDup("x", "1");
  other.AddNoDup("y", "2");
  other.AddNoDup("z", "3");
  // Copy drops the previous contents, Comment and Code, and creates new elements instead of
  // sharing those of the source.
  list.Copy(&other);
  EXPECT_EQ(Contents(list), (Pairs{{"x", "1"}, {"y", "2"}, {"z", "3"}}));
  EXPECT_NE(list.Find("x"), other.Find("x"));
  list.Copy(&list);  // copying onto itself keeps the list
  EXPECT_EQ(list.getItemsInContainer(), 3);

  TProp copy(*other.Find("y"));
  EXPECT_STREQ(copy.name, "y");
  EXPECT_STREQ(copy.value, "2");
  EXPECT_EQ(copy.owner, nullptr);

  TProp number;
  number.SetValue("1.25e-3");
  // 1.25e-3 has no exact binary form, so where long double is wider than double, parsing at full
  // width would give a different number from this one.
  EXPECT_EQ(number.GetDoubleValue(), static_cast<long double>(1.25e-3));  // double precision
  number.SetValue("abc");
  EXPECT_EQ(number.GetDoubleValue(), 0.0L);
}

TEST(Prop, SetValueKeepsAnEqualTextAndCopesWithItsOwn) {
  // The pool is global and may already hold slots, so the checks compare with this starting count.
  const int slotsBefore = gSmallObjectPool.GetSlotsInUse();
  TPropList list;
  TProp* p = list.AddNew("P", "abc");
  EXPECT_EQ(gSmallObjectPool.GetSlotsInUse(), slotsBefore + 1);  // from the pool
  const char* storage = p->value;
  p->SetValue("abc");
  // The same address shows that setting an equal text leaves the storage alone.
  EXPECT_EQ(static_cast<const char*>(p->value), storage);
  // The argument points into the text being replaced, so SetValue has to read it before that
  // storage is released or overwritten.
  p->SetValue(static_cast<const char*>(p->value) + 1);  // a part of the own text
  EXPECT_STREQ(p->value, "bc");
  p->SetValue(nullptr);
  EXPECT_STREQ(p->value, "");
  p->SetValue("");
  EXPECT_STREQ(p->value, "");
  // Flushing with 1 deletes the elements and returns their slots; p and storage must not be used
  // afterwards.
  list.flush(1);
  EXPECT_EQ(gSmallObjectPool.GetSlotsInUse(), slotsBefore);
}

TEST(Prop, FixedNamesAndValuesBehaveAsCopiedOnes) {
  TPropList list;
  TProp* fixed = list.AddNew("Threshold"_lit, "5"_lit);
  TProp* multi = list.AddNew("Code"_lit, "a\nEndMultiLineProp"_lit);
  list.AddNew("Empty"_lit, TMyString());
  TPropList copied;
  copied.AddNew("Threshold", "5");
  copied.AddNew("Code", "a\nEndMultiLineProp");
  copied.AddNew("Empty", "");
  auto written = [](const TPropList& l) {
    std::ostringstream os;
    l.printOn(os);
    return os.str();
  };
  EXPECT_EQ(written(list), written(copied));
  // A value with a line break is written as its name, its lines and a closing EndMultiLineProp. A
  // value line that equals this terminator gets a leading backslash, so the two can be told apart.
  EXPECT_EQ(written(list), "Threshold\t5\nCode\na\n\\EndMultiLineProp\nEndMultiLineProp\nEmpty\t\nPROPS!\n");
  EXPECT_EQ(list.Find("Threshold"), fixed);
  EXPECT_EQ(list.Find("Code"), multi);

  TPropList copy;
  copy.Copy(&list);
  fixed->SetValue("7");
  // Writes through the name's buffer. Neither the earlier copy nor the literal itself may change
  // with it, as the checks below show.
  fixed->name[0] = 't';
  EXPECT_STREQ(fixed->value, "7");
  EXPECT_STREQ(fixed->name, "threshold");
  EXPECT_STREQ(copy.GetValueOrBlank("Threshold"), "5");
  EXPECT_EQ(written(copy), written(copied));
  EXPECT_STREQ("Threshold"_lit, "Threshold");
}

}  // namespace

namespace shared_block {

// What every reader of a list shows: the written block, the line form, the
// count, each value as looked up, and defaults through the active diagram.
std::string Seen(const TPropList& list, std::initializer_list<const char*> names) {
  std::ostringstream out;
  list.printOn(out);
  TMyString line;
  list.GetListAsLine(line);
  out << "line:" << static_cast<const char*>(line) << "\ncount:" << list.getItemsInContainer() << '\n';
  for (const char* n : names)
    out << n << ':' << list.GetValueOrBlank(n) << '|' << list.GetValueOrDefault(n) << '|' << list.Is(n) << '\n';
  return out.str();
}

TEST(Prop, AListSharingABlockReadsAndChangesAsOneHoldingCopies) {
  const TMyString names[] = {"Clock"_lit, "Flag"_lit, "Code"_lit, "Set"_lit};
  const TMyString values[] = {"CLK"_lit, "TRUE"_lit, TMyString("a\nEndMultiLineProp"), TMyString("Not Used")};
  // Own is added to both lists beside the block, Missing resolves through DefaultMissing in the
  // diagram, and New exists only after one of the changes.
  const auto names4 = {"Clock", "Flag", "Code", "Set", "Own", "Missing", "New"};
  TPropList document;
  document.AddNoDup("DefaultMissing", "fromDiagram");
  ActiveProps active(&document);
  // Each change on a list that shares the block and on one that holds
  // copies of it, each after one element of its own.
  using Change = void (*)(TPropList&);
  const std::pair<const char*, Change> changes[] = {
      {"none", [](TPropList&) {}},
      {"read", [](TPropList& l) { EXPECT_STREQ(l.GetValueOrBlank("Code"), "a\nEndMultiLineProp"); }},
      {"find and change", [](TPropList& l) { l.Find("Flag")->value = "no"; }},
      {"find the own one", [](TPropList& l) { l.Find("Own")->value = "changed"; }},
      {"add no dup, shared", [](TPropList& l) { l.AddNoDup("Set", "x"); }},
      {"add no dup, new", [](TPropList& l) { l.AddNoDup("New", "n"); }},
      // The later one first leaves the first ones shared, then fewer.
      {"change two, the later first", [](TPropList& l) {
         // Set is fourth in the block, so the three before it can stay shared; Flag is second,
         // which leaves at most Clock. The last call then meets a Set the list already owns.
         l.AddNoDup("Set", "x");
         EXPECT_STREQ(l.GetValueOrBlank("Clock"), "CLK");
         l.Find("Flag")->value = "no";
         l.AddNoDup("Set", "y");
       }},
      {"add", [](TPropList& l) { l.AddNew("Clock", "second"); }},
      {"extract", [](TPropList& l) { delete l.FindAndExtract("Clock"); }},
      {"own the shared", [](TPropList& l) { l.OwnShared(); }},
      {"flush", [](TPropList& l) { l.flush(1); }},
      {"copy from itself", [](TPropList& l) { l.Copy(&l); }},
      {"copy onto it", [](TPropList& l) {
         // This source is destroyed when the lambda returns, so the copy must not depend on it.
         TPropList other;
         other.AddNoDup("Other", "o");
         l.Copy(&other);
       }},
  };
  const TPropBlock* block = TPropBlock::Make(names, values, 4);
  for (const auto& [what, change] : changes) {
    TPropList shared, copies;
    // Sharing has to come before Own is added, because a list that already has elements takes
    // copies instead.
    shared.ShareDefaults(block);
    EXPECT_TRUE(shared.SharesDefaults());
    for (int i = 0; i < 4; ++i) copies.AddNew(names[i], values[i]);
    shared.AddNew("Own", "mine");
    copies.AddNew("Own", "mine");
    EXPECT_EQ(Seen(shared, names4), Seen(copies, names4)) << what;
    change(shared);
    change(copies);
    EXPECT_EQ(Seen(shared, names4), Seen(copies, names4)) << what;
    // A copy of either, and the elements once the shared ones are owned.
    TPropList fromShared, fromCopies;
    fromShared.Copy(&shared);
    fromCopies.Copy(&copies);
    EXPECT_EQ(Seen(fromShared, names4), Seen(copies, names4)) << what;
    // Turns the shared properties into elements ahead of the list's own ones, so that Contents can
    // compare them in order with the copies.
    shared.OwnShared();
    fromShared.OwnShared();
    EXPECT_FALSE(shared.SharesDefaults());
    EXPECT_EQ(Contents(shared), Contents(copies)) << what;
    EXPECT_EQ(Contents(fromShared), Contents(fromCopies)) << what;
  }
  // The block is the lists' alone once its maker lets go: a value read from
  // it stays valid while the list lives, also after its owning copies.
  TPropList last;
  last.ShareDefaults(block);
  block->Unref();
  const char* set = last.GetValueOrBlank("Set");
  last.AddNoDup("Clock", "other");
  EXPECT_STREQ(set, "Not Used");
  // A name taken by a shared property is taken for the list's own too.
  TPropList renamed;
  const TPropBlock* again = TPropBlock::Make(names, values, 4);
  renamed.ShareDefaults(again);
  again->Unref();
  TProp* own = renamed.AddNew("Own", "mine");
  EXPECT_TRUE(own->NameAlreadyUsed("Flag"));
  EXPECT_EQ(own->TryName("Flag"), -3);
  EXPECT_FALSE(own->NameAlreadyUsed("Other"));
  // A list that is not empty takes copies.
  TPropList busy;
  busy.AddNew("First", "1");
  const TPropBlock* third = TPropBlock::Make(names, values, 4);
  busy.ShareDefaults(third);
  third->Unref();
  EXPECT_FALSE(busy.SharesDefaults());
  // First plus the four copies make five, with the block's last property, Set, at the end.
  EXPECT_EQ(busy.getItemsInContainer(), 5);
  EXPECT_EQ(Contents(busy).back(), (std::pair<std::string, std::string>{"Set", "Not Used"}));
}

}  // namespace shared_block
