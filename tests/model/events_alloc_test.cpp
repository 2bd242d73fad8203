// Shared event records: interning, the records that are never shared, copy
// on write and the slot table.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "events_testutil.h"
#include "model/events/eventalloc.h"
#include "model/events/eventfmt.h"
#include "model/events/smallevent.h"

namespace {

std::vector<const TSmallEvent*> Records(TEventList& list) {
  std::vector<const TSmallEvent*> out;
  for (IEventBlock* b = list.head.next; b != &list.tail; b = b->next) {
    if (!b->IsSmallEventBlock()) continue;
    auto* s = static_cast<TSmallEventBlock*>(b);
    for (long long i = 0; i < s->GetNumberOfEvents(); ++i) out.push_back(s->GetRecord(i));
  }
  return out;
}

// Deltas no other test uses, so that the table holds nothing for them yet.
constexpr double kBase = 3001.0;

TEST(EventAllocator, EqualWaveformsShareTheirRecords) {
  TEventList first, second;
  for (int i = 1; i <= 300; ++i) first.AddSmallEvent(i % 2 ? '1' : '0', kBase * i, nullptr, 1);
  const std::size_t taken = TEventAllocator::GetInstance()->RecordBytesTaken();
  for (int i = 1; i <= 300; ++i) second.AddSmallEvent(i % 2 ? '1' : '0', kBase * i, nullptr, 1);
  EXPECT_EQ(TEventAllocator::GetInstance()->RecordBytesTaken(), taken);  // no new record
  auto a = Records(first), b = Records(second);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i], b[i]);
    EXPECT_TRUE(a[i]->IsShared());
  }
  // Equal spacing: the whole waveform needs only its two records (plus the
  // first event's, whose delta counts from 0).
  EXPECT_EQ(a[2], a[4]);
  EXPECT_EQ(a[3], a[5]);
}

TEST(EventAllocator, RecordsThatAreNeverShared) {
  TEventAllocator* table = TEventAllocator::GetInstance();
  struct Case {
    const char* name;
    double delta;
    char state;
    const char* exState;
    bool driven;
  };
  const Case cases[] = {
      {"undriven", 17.0, '1', nullptr, false},
      {"state V", 17.0, 'V', nullptr, true},
      {"extended state", 17.0, '1', "3F", true},
      {"negative delta", -17.0, '1', nullptr, true},
  };
  for (const Case& c : cases) {
    TSmallEvent* x = table->NewEvent(c.delta, c.state, c.exState, c.driven);
    TSmallEvent* y = table->NewEvent(c.delta, c.state, c.exState, c.driven);
    EXPECT_NE(x, y) << c.name;
    EXPECT_FALSE(x->IsShared()) << c.name;
    EXPECT_FALSE(y->IsShared()) << c.name;
    EXPECT_EQ(x->Delta(), c.delta) << c.name;
    EXPECT_EQ(x->GetState(), c.state) << c.name;
    EXPECT_STREQ(x->Text(), c.exState ? c.exState : "") << c.name;
    EXPECT_EQ(x->IsDriven(), c.driven) << c.name;
  }
  // A plain request is shared on its second use.
  TSmallEvent* p = table->NewEvent(17.0, '1', nullptr, true);
  TSmallEvent* q = table->NewEvent(17.0, '1', "", true);
  EXPECT_EQ(p, q);
  EXPECT_TRUE(p->IsShared());
}

TEST(EventAllocator, StateIndex) {
  const char states[] = "01XZUWLH";
  for (int i = 0; i < 8; ++i) EXPECT_EQ(TEventAllocator::StateToInt(states[i], nullptr, true), i);
  EXPECT_EQ(TEventAllocator::StateToInt('V', nullptr, true), 2);
  EXPECT_EQ(TEventAllocator::StateToInt('q', nullptr, true), 2);
}

TEST(EventAllocator, ChangingASharedEventCopiesItsRecord) {
  TEventList list;
  list.AddSmallEvent('0', kBase * 1000, nullptr, 1);
  list.AddSmallEvent('1', kBase * 1001, nullptr, 1);
  list.AddSmallEvent('0', kBase * 1002, nullptr, 1);
  list.AddSmallEvent('1', kBase * 1003, nullptr, 1);
  auto before = Records(list);
  ASSERT_EQ(before[1], before[3]);
  TEventIterator it(list);
  it.AdvanceBy(3);
  it.SetState('Z');
  it.SetExStateRaw("5");
  it.SetDriven(0);
  auto after = Records(list);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[1]->GetState(), '1');
  EXPECT_STREQ(after[1]->Text(), "");
  EXPECT_TRUE(after[1]->IsDriven());
  EXPECT_NE(after[3], before[3]);
  EXPECT_EQ(after[3]->GetState(), 'Z');
  EXPECT_STREQ(after[3]->Text(), "5");
  EXPECT_FALSE(after[3]->IsDriven());
  EXPECT_EQ(after[3]->Delta(), kBase);
  // Its own record is changed in place from then on.
  it.SetState('X');
  EXPECT_EQ(Records(list)[3], after[3]);
  EXPECT_EQ(it.GetState(), 'X');
  // A time change copies the shared record of the event and of the next one.
  TEventIterator second(list);
  second.GoNext();
  second.SetMaxTime(kBase * 1001 + 1);
  auto timed = Records(list);
  EXPECT_EQ(timed[1]->Delta(), kBase + 1);
  EXPECT_EQ(timed[2]->Delta(), kBase - 1);
  EXPECT_EQ(before[1]->Delta(), kBase);  // the shared record is untouched
  EXPECT_EQ(Records(list)[3], after[3]);
  EXPECT_EQ(evtest::Walk(list)[2].max, kBase * 1002);
}

// A record holding a bus value as a number reads as the text a bus of its
// width shows; written out it stays a number, asked for its text it keeps
// it (and stays a number); its state, width and sign are those of its page,
// so it is never changed in place: an edit of any event pointing at it
// copies it like a shared record.
TEST(EventAllocator, ANumberRecordReadsAsItsTextAndIsCopiedOnWrite) {
  TEventAllocator* table = TEventAllocator::GetInstance();
  const struct {
    std::uint64_t value;
    int width;
    bool isSigned;
    const char* text;
  } cases[] = {
      {0xABCD, 16, false, "ABCD"},  {5, 13, false, "0005"}, {0x1F, 5, false, "1F"}, {1, 1, false, "1"},
      {~0ull, 64, false, "FFFFFFFFFFFFFFFF"}, {0xFFFFFFFE, 32, true, "-2"}, {0x7FFFFFFF, 32, true, "2147483647"},
      {1ull << 62, 63, true, "-4611686018427387904"}, {0, 40, false, "0000000000"},
  };
  for (const auto& c : cases) {
    TSmallEvent* r = table->NewNumberEvent(kBase, 'V', c.value, c.width, c.isSigned, true);
    char buf[kv::kNumberTextRoom + 1];
    EXPECT_STREQ(r->TextInto(buf), c.text);
    EXPECT_EQ(r->TextInto(buf), buf) << "written, not kept";
    EXPECT_TRUE(r->IsNumber());
    EXPECT_EQ(r->NumberWidth(), c.width);
    EXPECT_EQ(r->NumberSigned(), c.isSigned);
    EXPECT_EQ(r->NumberValue(), c.value);
    EXPECT_EQ(r->GetState(), 'V');
    EXPECT_TRUE(r->IsDriven());
    EXPECT_TRUE(r->IsShared());
    EXPECT_STREQ(r->Text(), c.text);
    EXPECT_EQ(r->Text(), r->Text()) << "one kept text";
    EXPECT_TRUE(r->IsNumber());
    EXPECT_STREQ(r->TextInto(buf), c.text);
    EXPECT_NE(r->TextInto(buf), buf) << "the kept text from then on";
  }

  // Records of other fields in between, other records among them, and more
  // than a page of one kind: each keeps its own fields and value.
  std::vector<TSmallEvent*> many, texts;
  for (unsigned i = 0; i < 3 * TNumberPage::kRecords; ++i) {
    many.push_back(table->NewNumberEvent(kBase + i, 'V', i, 12, false, true));
    texts.push_back(table->NewOwnTextEvent(kBase, 'V', "5A", 2, i % 2 != 0));
    many.push_back(table->NewNumberEvent(kBase, i % 2 ? 'V' : 'X', i, 40, true, i % 3 != 0));
  }
  for (unsigned i = 0; i < 3 * TNumberPage::kRecords; ++i) {
    const TSmallEvent* a = many[2 * i];
    const TSmallEvent* b = many[2 * i + 1];
    ASSERT_FALSE(texts[i]->IsNumber());
    ASSERT_FALSE(texts[i]->IsShared());
    ASSERT_EQ(texts[i]->IsDriven(), i % 2 != 0);
    ASSERT_STREQ(texts[i]->Text(), "5A");
    ASSERT_EQ(a->Delta(), kBase + i);
    ASSERT_EQ(a->NumberValue(), i);
    ASSERT_EQ(a->NumberWidth(), 12);
    ASSERT_FALSE(a->NumberSigned());
    ASSERT_EQ(b->GetState(), i % 2 ? 'V' : 'X');
    ASSERT_EQ(b->IsDriven(), i % 3 != 0);
    ASSERT_EQ(b->NumberWidth(), 40);
    ASSERT_TRUE(b->NumberSigned());
    ASSERT_EQ(b->NumberValue(), i);
  }
  char buf[kv::kNumberTextRoom + 1];
  EXPECT_STREQ(many[2 * 300]->TextInto(buf), "12C");
  EXPECT_STREQ(many[2 * 300 + 1]->Text(), "300");

  // Two events of a block share one number record; a third has one of its
  // own.
  TEventList list;
  auto* block = new TSmallEventBlock(4);
  TSmallEvent* shared = table->NewNumberEvent(kBase, 'V', 0x3C, 8, false, true);
  TSmallEvent* own = table->NewNumberEvent(kBase, 'V', 0x3C, 8, false, true);
  block->FreeSlots()[0].Assign(shared);
  block->FreeSlots()[1].Assign(shared);
  block->FreeSlots()[2].Assign(own);
  block->CommitWritten(3, 3 * kBase);
  list.JoinBlock(block);
  TEventIterator it(list);
  it.GoNext();
  it.SetState('Z');
  auto after = Records(list);
  EXPECT_EQ(after[0], shared);
  EXPECT_NE(after[1], shared);
  EXPECT_EQ(after[1]->GetState(), 'Z');
  EXPECT_STREQ(after[1]->Text(), "3C");
  EXPECT_EQ(after[0]->GetState(), 'V');
  EXPECT_STREQ(it.GetExStateRaw(), "3C");
  TEventIterator first(list);
  EXPECT_STREQ(first.GetExStateRaw(), "3C");
  TEventIterator third(list);
  third.AdvanceBy(2);
  third.SetDriven(0);
  EXPECT_NE(Records(list)[2], own);
  EXPECT_FALSE(third.IsDriven());
  third.SetExStateRaw("7F");
  EXPECT_STREQ(third.GetExStateRaw(), "7F");
  EXPECT_STREQ(first.GetExStateRaw(), "3C");
  EXPECT_TRUE(own->IsDriven());
  EXPECT_STREQ(own->Text(), "3C");
  EXPECT_EQ(evtest::Walk(list)[2].max, 3 * kBase);
}

// Number records that mostly come at one spacing take 8 bytes each from
// some point on, with the delta held once by their page; every record
// keeps its own delta, value and text however its neighbours were spaced,
// across full pages, among records of other spacings, of the other zero
// and of another state.
TEST(EventAllocator, NumberRecordsOfOneSpacingKeepEachTheirOwnFields) {
  TEventAllocator* table = TEventAllocator::GetInstance();
  // Width 27, signed and not driven: fields no other test uses.
  const double kStep = kBase * 7;
  struct TMade {
    const TSmallEvent* r;
    double delta;
    char state;
    std::uint64_t value;
  };
  std::vector<TMade> made;
  const std::size_t before = table->RecordBytesTaken();
  auto make = [&](double delta, char state, std::uint64_t value) {
    made.push_back({table->NewNumberEvent(delta, state, value, 27, true, false), delta, state, value});
  };
  auto value = [](std::uint64_t i) { return (i * 2654435761u) & ((1u << 27) - 1); };
  for (std::uint64_t i = 0; i < 3000; ++i) make(i % 97 == 5 ? kStep + 1 : kStep, 'V', value(i));
  // Nine pages where 16-byte records take twelve: the first thousand or
  // so plain, the rest but those of the other spacing spaced.
  EXPECT_LE(table->RecordBytesTaken() - before, 9 * TNumberPage::kBytes);
  for (std::uint64_t i = 3000; i < 5000; ++i) {
    if (i == 3000) make(-0.0, 'V', value(i));
    else if (i == 3001) make(0.0, 'V', value(i));
    else if (i % 1000 == 999) make(kStep, 'X', value(i));  // another state at the same spacing
    else make(i % 97 == 5 ? kStep + 1 : kStep, 'V', value(i));
  }
  char buf[kv::kNumberTextRoom + 1];
  for (const TMade& m : made) {
    ASSERT_TRUE(m.r->IsNumber());
    ASSERT_EQ(std::bit_cast<std::uint64_t>(m.r->Delta()), std::bit_cast<std::uint64_t>(m.delta));
    ASSERT_EQ(m.r->NumberValue(), m.value);
    ASSERT_EQ(m.r->GetState(), m.state);
    ASSERT_FALSE(m.r->IsDriven());
    ASSERT_EQ(m.r->NumberWidth(), 27);
    ASSERT_TRUE(m.r->NumberSigned());
    const std::uint64_t v = m.value;
    const long long asSigned = v & (1u << 26) ? static_cast<long long>(v) - (1ll << 27) : static_cast<long long>(v);
    ASSERT_STREQ(m.r->TextInto(buf), std::to_string(asSigned).c_str());
  }
  // Texts kept for a spaced page's records are each their own.
  EXPECT_STREQ(made[4000].r->Text(), made[4000].r->TextInto(buf));
  EXPECT_STRNE(made[4001].r->Text(), made[4000].r->Text());
  EXPECT_STREQ(made[4001].r->Text(), made[4001].r->TextInto(buf));

  // A block of spaced records walks to the times their deltas sum to.
  TEventList list;
  auto* block = new TSmallEventBlock(600);
  for (int i = 0; i < 600; ++i) block->FreeSlots()[i].Assign(const_cast<TSmallEvent*>(made[4100 + i].r));
  double t = 0.0;
  for (int i = 0; i < 600; ++i) t += made[4100 + i].delta;
  block->CommitWritten(600, t);
  list.JoinBlock(block);
  const auto walked = evtest::Walk(list);
  ASSERT_EQ(walked.size(), 600u);
  EXPECT_EQ(walked.back().max, t);
  EXPECT_EQ(walked[10].max - walked[9].max, made[4110].delta);
}

// A block that keeps only its first record's number (a run block) reads as
// the block holding the same records in its array, and each change of its
// events leaves both alike: the run block takes its array first.
TEST(EventAllocator, ARunBlockReadsAndEditsAsTheBlockOfItsRecords) {
  TEventAllocator* table = TEventAllocator::GetInstance();
  // Width 23, unsigned and driven: fields no other test uses.
  const double kStep = kBase * 11;
  std::vector<TSmallEvent*> made;
  for (std::uint64_t i = 0; i < 2500; ++i)
    made.push_back(table->NewNumberEvent(kStep, 'V', (i * 40503u) & ((1u << 23) - 1), 23, false, true));
  // Spaced records lie one after the other in their page.
  constexpr int kRun = 100;
  std::size_t first = 0;
  for (std::size_t i = 0; i + kRun <= made.size() && !first; ++i) {
    bool run = true;
    for (int k = 1; k < kRun && run; ++k)
      run = TEventAllocator::RecordNumber(made[i + k]) == TEventAllocator::RecordNumber(made[i]) + k;
    if (run) first = i;
  }
  ASSERT_NE(first, 0u) << "a run of spaced records";
  const double end = kStep * kRun;
  auto build = [&](TEventList& list, bool asRun) {
    TSmallEventBlock* b;
    if (asRun) {
      b = new TSmallEventBlock(TSmallEventBlock::kDefaultCapacity, TSmallEventBlock::TRunForm{});
      b->StartRun(TEventAllocator::RecordNumber(made[first]));
      // Counted in twice, as a reader does between slices.
      b->CommitRun(kRun / 2, kStep * (kRun / 2));
      b->CommitRun(kRun, end);
    } else {
      b = new TSmallEventBlock(TSmallEventBlock::kDefaultCapacity);
      for (int k = 0; k < kRun; ++k) b->FreeSlots()[k].Assign(made[first + k]);
      b->CommitWritten(kRun, end);
    }
    list.JoinBlock(b);
    return b;
  };
  auto at = [](TEventList& list, int index) {
    TEventIterator it(list);
    for (int k = 0; k < index; ++k) it.GoNext();
    return it;
  };
  struct TEdit {
    const char* name;
    void (*edit)(TEventList&, TEventIterator);
  };
  const TEdit edits[] = {
      {"none", [](TEventList&, TEventIterator) {}},
      {"state", [](TEventList&, TEventIterator it) { it.SetState('X'); }},
      {"text", [](TEventList&, TEventIterator it) { it.SetExStateRaw("ABC"); }},
      {"time", [](TEventList&, TEventIterator it) { it.SetMinTime(it.GetMinTime() + 1.5); }},
      {"removed", [](TEventList&, TEventIterator it) { it.Rem(evtest::AnySmartEvent()); }},
      {"extracted", [](TEventList&, TEventIterator it) { it.ExtractF(); }},
      {"big", [](TEventList&, TEventIterator it) { it.ConvertToBigEvent(); }},
      {"split", [](TEventList&, TEventIterator it) { it.SplitEventBlock(); }},
      {"appended", [](TEventList& list, TEventIterator) { list.AppendSmallEvent('1', 1e9, "", 1); }},
  };
  for (const TEdit& e : edits) {
    for (int index : {0, 7, kRun - 1}) {
      TEventList runList, arrayList;
      TSmallEventBlock* run = build(runList, true);
      build(arrayList, false);
      ASSERT_TRUE(run->IsRun());
      ASSERT_EQ(evtest::Walk(runList), evtest::Walk(arrayList));
      e.edit(runList, at(runList, index));
      e.edit(arrayList, at(arrayList, index));
      EXPECT_EQ(evtest::Walk(runList), evtest::Walk(arrayList)) << e.name << " at " << index;
      EXPECT_EQ(evtest::Shape(runList), evtest::Shape(arrayList)) << e.name << " at " << index;
    }
  }
  // Each event has a key of its own, the same when asked again.
  TEventList list;
  build(list, true);
  void* k7 = at(list, 7).GetHashKey();
  EXPECT_NE(k7, at(list, 8).GetHashKey());
  EXPECT_EQ(k7, at(list, 7).GetHashKey());
}

TEST(EventAllocator, ASlotKeepsTheSmallerDelta) {
  TEventAllocator* table = TEventAllocator::GetInstance();
  // The table lives as long as the process, so earlier tests may have filled
  // low buckets: these deltas are in buckets no other test uses.
  // 8187 and 4091 fall into the same bucket (8187 = 4096 + 4091).
  ASSERT_EQ(table->SlotOf(8187.0, 3), table->SlotOf(4091.0, 3));
  TSmallEvent* big = table->NewEvent(8187.0, 'Z', nullptr, true);
  TSmallEvent* small = table->NewEvent(4091.0, 'Z', nullptr, true);
  EXPECT_NE(big, small);
  EXPECT_EQ(table->NewEvent(4091.0, 'Z', nullptr, true), small);   // the slot took the smaller
  EXPECT_NE(table->NewEvent(8187.0, 'Z', nullptr, true), big);     // and lost the larger
  // The other order: the slot keeps 4093.
  TSmallEvent* w1 = table->NewEvent(4093.0, 'W', nullptr, true);
  TSmallEvent* w2 = table->NewEvent(8189.0, 'W', nullptr, true);
  EXPECT_EQ(table->NewEvent(4093.0, 'W', nullptr, true), w1);
  EXPECT_NE(table->NewEvent(8189.0, 'W', nullptr, true), w2);
}

TEST(EventAllocator, EverySlotLiesInsideTheTable) {
  TEventAllocator* table = TEventAllocator::GetInstance();
  EXPECT_GE(table->GetSlotCount(), 4 * 4095 + 8);
  EXPECT_EQ(table->SlotOf(4095.0, 7), 4 * 4095 + 7);
  EXPECT_LT(table->SlotOf(4095.5, 7), table->GetSlotCount());
  // Deltas beyond 32 and 64 bits get a fixed bucket; the full comparison
  // keeps the records apart.
  const double wide = 4294967296.0 + 4095;
  EXPECT_EQ(table->SlotOf(wide, 7), table->SlotOf(4095.0, 7));
  TSmallEvent* r = table->NewEvent(wide, 'H', nullptr, true);
  EXPECT_EQ(table->NewEvent(wide, 'H', nullptr, true), r);
  const double huge[] = {1e19, 1e30, 1e300, std::numeric_limits<double>::infinity()};
  for (double d : huge) {
    EXPECT_LT(table->SlotOf(d, 7), table->GetSlotCount()) << d;
    EXPECT_EQ(table->NewEvent(d, 'H', nullptr, true)->Delta(), d);
    EXPECT_EQ(table->NewEvent(d, 'H', nullptr, true)->Delta(), d);
  }
  // U, W, L and H of bucket b share slots with 0, 1, X and Z of bucket b + 1.
  EXPECT_EQ(table->SlotOf(10.0, 4), table->SlotOf(11.0, 0));
  TSmallEvent* u10 = table->NewEvent(10.0, 'U', nullptr, true);
  TSmallEvent* z11 = table->NewEvent(11.0, '0', nullptr, true);
  EXPECT_EQ(u10->GetState(), 'U');
  EXPECT_EQ(z11->GetState(), '0');
  EXPECT_NE(u10, z11);
}

// Between the readers' fuzzing inputs every record goes at once; the records
// made after a release (from the start of the record store again, a long
// text past the part the store keeps) hold their own values, and the tables
// start empty again.
TEST(EventAllocator, RecordsMadeAfterAReleaseHoldTheirValues) {
  TEventAllocator* table = TEventAllocator::GetInstance();
  const std::string longText(std::size_t(3) << 20, '1');  // larger than a text block
  for (int round = 0; round < 3; ++round) {
    TSmallEvent* a = table->NewTextEvent(7.0, 'V', "A5", true);
    TSmallEvent* b = table->NewTextEvent(7.0, 'V', "A5", true);
    EXPECT_EQ(a, b) << round;  // shared within a round
    EXPECT_STREQ(a->Text(), "A5");
    TSmallEvent* wide = table->NewTextEvent(9.0, 'V', longText.c_str(), true);
    EXPECT_EQ(wide->Text(), longText);
    TSmallEvent* c = table->NewTextEvent(7.0, 'V', "3C", true);
    EXPECT_STREQ(c->Text(), "3C");
    EXPECT_STREQ(a->Text(), "A5");
    TSmallEvent* plain = table->NewEvent(5.0, '1', nullptr, true);
    EXPECT_EQ(plain->Delta(), 5.0);
    EXPECT_EQ(plain->GetState(), '1');
    TEventAllocator::ReleaseAllRecords();
    EXPECT_EQ(table->RecordBytesTaken(), 0u);
  }
}

}  // namespace
