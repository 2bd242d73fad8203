// The import core: unit texts, hexadecimal helpers, the future-event
// protocol as the importers use it, the closing of the waveforms (and that
// it leaves rows alone that the import did not make), the scope tree, the
// signal loader and the signal filter list.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "document/diagramio.h"
#include "importfixture.h"
#include "reader/fileparsehost.h"
#include "io/import/importcore.h"
#include "io/import/scopetree.h"
#include "io/import/signalloader.h"
#include "io/import/textlines.h"
#include "model/signals/bus.h"
#include "model/signals/importlists.h"
#include "model/signals/rowkind.h"

namespace {

using iotest::ImportFixture;

// StrToUnit compares exact two-character texts, so case counts ("ms" is 4, "Ms" is 7) and seconds
// need the trailing blank: "s " is 5, while a bare "s" is not recognised. Unrecognised or empty
// text gives 2, the same as "ns", so a caller cannot tell a bad unit from nanoseconds.
TEST(ImportHelpers, UnitTextsHexAndPodDigits) {
  struct {
    const char* text;
    int unit;
  } units[] = {{"fs", 0}, {"ps", 1}, {"ns", 2}, {"us", 3}, {"ms", 4}, {"s ", 5},
               {"ks", 6}, {"Ms", 7}, {"s", 2},  {"NS", 2}, {"", 2},   {"Gs", 2}};
  for (const auto& c : units) EXPECT_EQ(StrToUnit(c.text), c.unit) << '"' << c.text << '"';

  EXPECT_EQ(hex("ff"), 255.0);
  EXPECT_EQ(hex("10"), 16.0);
  EXPECT_EQ(hex(""), 0.0);
  EXPECT_EQ(hex("FF"), 255.0) << "upper-case digits read as lower-case ones";
  // More than eight digits are read in full.
  EXPECT_EQ(hex("123456789a"), 78187493530.0);

  // Unlike hex(), this lookup takes upper-case digits only: 'a' and 'G' both give the empty
  // string, so callers must convert lower-case digits first.
  EXPECT_STREQ(PODHexDigit2Bool('A'), "1010");
  EXPECT_STREQ(PODHexDigit2Bool('0'), "0000");
  EXPECT_STREQ(PODHexDigit2Bool('9'), "1001");
  EXPECT_STREQ(PODHexDigit2Bool('F'), "1111");
  EXPECT_STREQ(PODHexDigit2Bool('a'), "");
  EXPECT_STREQ(PODHexDigit2Bool('G'), "");
}

class ImportCore : public ImportFixture {};

TEST(ImportHelpers, LegalNamesAndBlankLines) {
  using namespace std::string_literals;
  // The names are std::string and use the s suffix because some hold NUL bytes; a plain char
  // pointer would end "a\0b" after the a.
  const struct {
    std::string name, legal;
  } names[] = {{"", ""},
               {"clk", "clk"},
               {"a$b.c_D9", "a$b.c_D9"},
               {"a b-c", "a_b_c"},
               {"-x-", "_x_"},
               {"#", "_"},
               {"n\xe9\xff", "n__"},
               {"a\0b"s, "a_b"},
               {"\0\0"s, "__"},
               {"a\tb\r", "a_b_"}};
  for (const auto& c : names) {
    std::string name = c.name;
    // The name is changed in place, one underscore per illegal byte, so its length stays the same
    // and runs are not collapsed: two NUL bytes become "__". Letters, digits, '_', '$' and '.' are
    // kept.
    kvimport::MakeLegalName(name);
    EXPECT_EQ(name, c.legal) << '"' << c.name << '"';
  }
  // Only space, tab, CR and LF count as blank, along with a null or empty text. Vertical tab, form
  // feed and byte 0xA0 make a line non-blank, which is narrower than isspace().
  const struct {
    const char* text;
    bool blank;
  } lines[] = {{nullptr, true}, {"", true},     {" \t\r\n", true}, {"  x ", false},
               {"\v", false},   {"\f ", false}, {"\xa0", false},    {"\t\t-", false}};
  for (const auto& c : lines) EXPECT_EQ(kvimport::IsBlank(c.text), c.blank) << (c.text ? c.text : "(null)");
}

TEST_F(ImportCore, FutureEventsReplaceSameTimeChangesAndLengthenEqualSegments) {
  TSignal s("a", 'X');
  // An event carries the state of the segment that ends at its time, so this call writes the old
  // state X at 0 and only remembers '0' in PendingState. The remembered state reaches the waveform
  // with the next change or with the closing step.
  AddFutureEvent(s, '0', 0);
  EXPECT_EQ(Wave(&s), "X@0");
  EXPECT_EQ(s.PendingState, '0');
  AddFutureEvent(s, '1', 0);
  EXPECT_EQ(Wave(&s), "X@0") << "a change at the time of the last one replaces it";
  EXPECT_EQ(s.PendingState, '1');
  // The '0' that was pending between the two calls at time 0 leaves no trace: the segment up to 10
  // has the later state '1'.
  AddFutureEvent(s, '0', 10);
  EXPECT_EQ(Wave(&s), "X@0 1@10");

  TSignal t("b", '1');
  AddFutureEvent(t, '1', 10);
  AddFutureEvent(t, '1', 20);
  EXPECT_EQ(Wave(&t), "1@20") << "the running segment is lengthened, not split";
}

TEST_F(ImportCore, ClosingEndsEverySignalAtTheLatestChangeButNotBefore100) {
  // The baseline must exist before the rows are added, since it separates the import's rows from
  // those already in the diagram.
  TImportBaseline baseline;  // an empty diagram: every row is the import's
  auto* a = new TSignal("a", '0');
  auto* b = new TSignal("b", '1');
  auto* quiet = new TSignal("quiet", 'Z');
  for (TSignal* s : {a, b, quiet}) AddImportedRow(s);
  AddFutureEvent(*a, '1', 40);
  // The latest change is at 40, below the minimum of 100, so all three rows end at 100. Each
  // pending state is written as the last segment, which for a is '1' from 40 to 100.
  SetLastFutureEventForAllSigs();
  EXPECT_EQ(Wave(a), "0@40 1@100");
  EXPECT_EQ(Wave(b), "1@100");
  EXPECT_EQ(Wave(quiet), "Z@100") << "a signal that never changed gets one event with its initial state";

  auto* late = new TSignal("late", '0');
  auto* c = new TSignal("c", '1');
  AddImportedRow(late);
  AddImportedRow(c);
  AddFutureEvent(*late, '1', 250);
  // Now the latest change is 250. The event 0@250 already ends late there, so its pending '1' is
  // not written, while c gets its whole waveform as one segment.
  SetLastFutureEventForAllSigs();
  EXPECT_EQ(Wave(late), "0@250") << "the latest change sets the end; the state begun there lasts no time";
  EXPECT_EQ(Wave(c), "1@250");
  EXPECT_EQ(Wave(a), "0@40 1@100") << "rows closed by an earlier step are not closed again";
}

TEST_F(ImportCore, ClosingLeavesClocksBusesAndRowsOfTheDiagramAlone) {
  // A row the user had before the import began.
  auto* own = new TSignal("own", '0');
  AddFutureEvent(*own, '1', 30);
  AddImportedRow(own);
  const std::string ownBefore = Wave(own);

  // Built only after own was added, which is what keeps own out of the closing step below; its
  // pending '1' is never written.
  TImportBaseline baseline;
  auto* m0 = new TSignal("m0", '0');
  auto* m1 = new TSignal("m1", '0');
  AddImportedRow(m0);
  AddImportedRow(m1);
  TSigObjList members(false);
  members.Add(m0, true);
  members.Add(m1, true);
  auto* bus = new TBus();
  bus->AddBusSignals(members, false);
  // Empties the temporary list without deleting its signals: m0 and m1 are still rows of the
  // diagram and members of the bus.
  members.Flush(false);
  bus->SetName("B");
  AddImportedRow(bus);
  ASSERT_EQ(bus->GetBusSize(), 2);
  // Character i of a bus text goes to member i in the bus's member order.
  TSignal* first = bus->GetSigPos(0);
  TSignal* second = bus->GetSigPos(1);
  // Sets only the pending states of the members and writes no event, so their first segments start
  // with these values.
  SetInitialBusState(*bus, "10");
  EXPECT_EQ(first->PendingState, '1');
  EXPECT_EQ(second->PendingState, '0');
  // Each member closes its running segment at 20 and takes its character of "01" as pending: first
  // writes 1@20 and then holds '0', second writes 0@20 and then holds '1'. Closing ends both at
  // 100.
  AddFutureBusEvent(*bus, "01", 20);
  SetLastFutureEventForAllSigs();
  EXPECT_EQ(Wave(first), "1@20 0@100");
  EXPECT_EQ(Wave(second), "0@20 1@100");
  EXPECT_EQ(Wave(own), ownBefore) << "a row that was there before the import is not touched";
}

TEST(ScopeTree, PreOrderWalksSubtreesLevelsAndFlush) {
  TScopeNode root;
  root.SetName("root");
  auto* a = new TScopeNode;
  a->SetName("A");
  auto* b = new TScopeNode;
  b->SetName("B");
  // The signals live on the stack and s1 is used again after the tree is flushed, so a node must
  // only refer to its signal and never delete it.
  TSignal s1("top.a1", 'X'), s2("top.a2", 'X'), s3("top.b1", 'X');
  auto leaf = [](TSignal& s, const char* n) {
    auto* node = new TSignalNode(&s);
    node->SetName(n);
    return node;
  };
  root.AddChildNode(a);
  root.AddChildNode(b);
  auto* a1 = leaf(s1, "a1");
  auto* a2 = leaf(s2, "a2");
  auto* b1 = leaf(s3, "b1");
  a->AddChildNode(a1);
  a->AddChildNode(a2);
  b->AddChildNode(b1);

  std::string walk;
  for (TTreeNodeIterator it(&root); it.Valid(); it.GoNextTreeNode()) walk += std::string(it.GetName()) + ",";
  EXPECT_EQ(walk, "root,A,a1,a2,B,b1,");

  // Steps past the whole subtree of a node. With no further sibling it climbs until an ancestor
  // has one: from a2 it goes up to A and on to B, while from b1 and from the root nothing follows
  // and the iterator becomes invalid.
  auto after = [](TTreeNode* n) {
    TTreeNodeIterator it(n);
    it.GoNextNonSubNode();
    return it.Valid() ? std::string(it.GetName()) : std::string("<end>");
  };
  EXPECT_EQ(after(a), "B");
  EXPECT_EQ(after(a2), "B");
  EXPECT_EQ(after(b1), "<end>");
  EXPECT_EQ(after(&root), "<end>");

  // The subtree of A yields the signals of a1 and a2; that of a leaf the leaf.
  auto signalsOf = [](TTreeNode* top) {
    // A subtree is the half-open range from its top to the first node outside it. For b1 that end
    // lies past the tree, so two exhausted iterators must compare equal or the loop would not
    // stop. Scope nodes return a null signal and are skipped.
    TTreeNodeIterator c(top), end(top);
    end.GoNextNonSubNode();
    std::string out;
    for (; !(c == end); c.GoNextTreeNode())
      if (TSignal* s = c.GetSignal()) out += std::string(s->name) + ",";
    return out;
  };
  EXPECT_EQ(signalsOf(a), "top.a1,top.a2,");
  EXPECT_EQ(signalsOf(b1), "top.b1,");

  TTreeNodeIterator lv(a1);
  EXPECT_EQ(lv.GetTreeLevel(), 2);
  EXPECT_EQ(TTreeNodeIterator(&root).GetTreeLevel(), 0);
  EXPECT_STREQ(a1->GetName(), "a1");
  // The node's own name is the short one set by leaf(); the full name is that of the signal it
  // refers to.
  EXPECT_STREQ(a1->GetFullName(), "top.a1");
  EXPECT_EQ(root.GetSignal(), nullptr);

  // Flush removes everything below the root but keeps the root and its name, so the same tree can
  // be filled again.
  root.Flush();
  walk.clear();
  for (TTreeNodeIterator it(&root); it.Valid(); it.GoNextTreeNode()) walk += std::string(it.GetName()) + ",";
  EXPECT_EQ(walk, "root,");
  root.AddChildNode(leaf(s1, "again"));
  EXPECT_STREQ(root.GetFirstChild()->GetName(), "again");
}

// A loader whose second step appends the chosen signals as they are.
class TListLoader : public TSignalLoader {
 public:
  void LoadSelectedSignals(TSigList* list) override {
    // The list has sentinel nodes at both ends, so the walk starts after head and stops at tail,
    // and an empty list does nothing. The WasLoaded check keeps a signal from being added as a row
    // twice.
    for (auto* e = list->head.next; e != &list->tail; e = e->next)
      if (!WasLoaded(e->item)) AddLoadedRow(e->item);
  }
  // Creates a signal that hangs in the tree only. It is not a row of the diagram until
  // LoadSelectedSignals adds it.
  TSignal* Add(TTreeNode* scope, const char* name) {
    auto* s = new TSignal(name, 'X');
    auto* node = new TSignalNode(s);
    node->SetName(name);
    scope->AddChildNode(node);
    return s;
  }
};

class FilterList : public ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    // The filter list is global and outlives the fixture, so it is emptied before and after each
    // test to keep names from leaking into the next one.
    gFileFilterList.flush(1);
  }
  void TearDown() override {
    gFileFilterList.flush(1);
    ImportFixture::TearDown();
  }
  // Replaces the whole list instead of appending to it; an empty initializer leaves an empty
  // filter.
  static void Names(std::initializer_list<const char*> names) {
    gFileFilterList.flush(1);
    for (const char* n : names) gFileFilterList.addAtTail(new TMyString(n));
  }
  static void MakeRows(std::initializer_list<const char*> names) {
    for (const char* n : names) AddImportedRow(new TSignal(n, '0'));
  }
};

TEST_F(FilterList, PositionsAndRejectionFollowTheListOnlyWhileFilteringIsOn) {
  Names({"A", "B", "C"});
  options->UsesFilterFile = false;
  EXPECT_FALSE(IsFilteredOut("Z"));
  EXPECT_EQ(FindFilterPos("C"), 2) << "positions answer from the list also while filtering is off";
  options->UsesFilterFile = true;
  EXPECT_FALSE(IsFilteredOut("B"));
  EXPECT_TRUE(IsFilteredOut("b"));
  EXPECT_EQ(FindFilterPos("C"), 2);
  // A missing name also gives 0, the position of the first entry, so the position alone does not
  // show whether a name is listed; IsFilteredOut does.
  EXPECT_EQ(FindFilterPos("Z"), 0);
  Names({"X", "X", "Y"});
  EXPECT_EQ(FindFilterPos("X"), 0) << "the first of equal entries counts";
  // Equal entries keep their own places, so Y stays at 2 behind the two X entries.
  EXPECT_EQ(FindFilterPos("Y"), 2);
  EXPECT_TRUE(IsFilteredOut("A")) << "the index follows a list that was refilled";
  Names({});
  EXPECT_TRUE(IsFilteredOut("A")) << "an empty list rejects every name";
}

TEST_F(FilterList, ReorderIsOnePassTowardsFilterOrder) {
  // Unlisted rows get position 0, so with filter A the rows A,X end as X,A although A is the only
  // listed name. Positions may also exceed the number of rows: A at 4 in a diagram of two rows
  // simply ends up last.
  struct {
    std::initializer_list<const char*> filter, rows;
    const char* out;
  } cases[] = {
      {{"A", "B", "C"}, {"C", "A", "B"}, "A,B,C"},
      {{"A"}, {"A", "X"}, "X,A"},
      {{"A", "B", "C"}, {"A", "B", "C"}, "A,B,C"},
      // The filter names more signals than the diagram has.
      {{"X", "Y", "Z", "B", "A"}, {"A", "B"}, "B,A"},
      {{"P", "Q", "R", "S", "T"}, {"T", "S"}, "S,T"},
  };
  for (const auto& c : cases) {
    // Each case needs an empty diagram. Resetting first destroys the old session before the new
    // one is built; assignment alone would build the new one while the old still exists.
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    Names(c.filter);
    MakeRows(c.rows);
    ReorderAccordingToFilter();
    EXPECT_EQ(RowNames(), c.out);
    for (const char* n : c.rows) EXPECT_NE(Rows().GetSignal(n), nullptr) << n << " is still found by name";
  }
}

TEST_F(FilterList, LoadFromFileFilterChoosesInTreeOrderThenReorders) {
  options->UsesFilterFile = true;
  // The filter order is the reverse of the tree order, so the two steps can be told apart:
  // choosing yields a,c and the reordering afterwards yields c,a.
  Names({"c", "a"});
  {
    auto* loader = new TListLoader;
    auto* s1 = new TScopeNode;
    auto* s2 = new TScopeNode;
    loader->Root.AddChildNode(s1);
    loader->Root.AddChildNode(s2);
    TSignal* a = loader->Add(s1, "a");
    loader->Add(s1, "b");
    TSignal* c = loader->Add(s2, "c");
    loader->LoadFromFileFilter();
    ASSERT_EQ(loader->ChosenSignals.getItemsInContainer(), 2);
    EXPECT_EQ(loader->ChosenSignals.head.next->item, a) << "chosen in tree order";
    EXPECT_EQ(loader->ChosenSignals.tail.prev->item, c);
    EXPECT_EQ(RowNames(), "c,a");
    // Made the global loader so that the delete shows the destructor clearing the pointer, which
    // would otherwise dangle.
    gSignalLoader = loader;
    delete loader;  // b never became a row: it goes with the loader
    EXPECT_EQ(gSignalLoader, nullptr);
  }
  EXPECT_EQ(RowNames(), "c,a") << "loaded rows belong to the diagram";
}

TEST_F(FilterList, FilterThisDeletesRejectedSignalsAndKeepsTheOrder) {
  options->UsesFilterFile = true;
  Names({"b", "d"});
  TSigList list;
  for (const char* n : {"a", "b", "c", "d"}) list.addAtTail(new TSignal(n, 'X'));
  FilterThis(&list);
  std::string kept;
  for (auto* e = list.head.next; e != &list.tail; e = e->next) kept += std::string(e->item->name) + ",";
  EXPECT_EQ(kept, "b,d,");
  // These signals never became rows of a diagram, so the test has to delete the kept ones itself.
  list.flush(1);
}

TEST_F(FilterList, LoadFilterListReadsTheNamesOfAFilterDiagramAndReportsMissingFiles) {
  kvtest::TTempDir dir;
  // A diagram with rows B, A written by the program is the filter file.
  MakeRows({"B", "A"});
  TSigObjList& rows = Rows();
  ASSERT_EQ(rows.getItemsInContainer(), 2);
  const std::string filter = dir.File("filter.tim");
  // Writes the active diagram, so it has to happen before the session is replaced by the one whose
  // rows are to be reordered.
  ASSERT_TRUE(WriteDiagramFile(filter.c_str(), false));
  session.reset();
  session = std::make_unique<TDocumentSession>(*options);
  MakeRows({"A", "X", "B"});

  options->UsesFilterFile = true;
  options->FilterFile = filter.c_str();
  TImportFileParseHost host;
  // The host is a local object, so the previous one is put back right after the load; otherwise
  // the global pointer would outlive it.
  IFileParseHost* before = SetFileParseHost(&host);
  LoadFilterList();
  SetFileParseHost(before);
  ASSERT_EQ(gFileFilterList.getItemsInContainer(), 2);
  EXPECT_STREQ(*gFileFilterList.head.next->item, "B");
  EXPECT_EQ(FindFilterPos("A"), 1);
  EXPECT_EQ(RowNames(), "B,X,A") << "loading the list also reorders the rows";
  EXPECT_TRUE(boxes.Shown().empty());

  options->FilterFile = dir.File("missing.tim").c_str();
  LoadFilterList();
  // A failed load does not keep the earlier names B and A. While filtering is on, the resulting
  // empty list rejects every signal.
  EXPECT_EQ(gFileFilterList.getItemsInContainer(), 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Error: File not found.");
  EXPECT_EQ(boxes.Shown()[0].text, "The file " + dir.File("missing.tim") + " could not be found.");

  // Root can read a file whatever its mode bits say, so the permission case can only be produced
  // as an ordinary user.
  if (::geteuid() != 0) {
    const std::string locked = dir.File("locked.tim");
    kvtest::WriteFile(locked, "x\n");
    ::chmod(locked.c_str(), 0);
    options->FilterFile = locked.c_str();
    LoadFilterList();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].caption, "Error: No read permission.");
    EXPECT_EQ(boxes.Shown()[1].text,
              "The file " + locked + " could not be read. You do not have permissions to read file");
  }
  // The file named here is the readable one from above, so only the switched-off option can
  // account for the empty list.
  options->UsesFilterFile = false;
  options->FilterFile = filter.c_str();
  LoadFilterList();
  EXPECT_EQ(gFileFilterList.getItemsInContainer(), 0) << "off: the list stays empty";
}

}  // namespace
