// Segment editing and block copy and paste on a signal's waveform, written
// as "state@time" lists (windows as "state@min-max").
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/parameters/smartevent.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "signal_testhost.h"

namespace {

void Fill(TSignal& s, const std::string& wave) {
  std::istringstream in(wave);
  std::string tok;
  while (in >> tok) {
    const char state = tok[0];
    const std::string times = tok.substr(2);
    const auto dash = times.find('-');
    if (dash == std::string::npos) {
      s.AddSingleBitEvent(state, std::stod(times));
    } else {
      s.AddBigEvent(state, std::stod(times.substr(0, dash)), std::stod(times.substr(dash + 1)), nullptr);
    }
  }
}

std::string Wave(TSignal& s) {
  std::ostringstream out;
  for (TEventIterator it = s.GetFirstEventI(); it.Valid(); it.GoNext()) {
    if (out.tellp() > 0) out << ' ';
    out << it.GetState() << '@' << it.GetMinTime();
    if (it.GetMaxTime() != it.GetMinTime()) out << '-' << it.GetMaxTime();
  }
  return out.str();
}

class SegEdit : public RowTest {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    gActiveDiagram().scrSignals = &rows;
    previousRowsHost = SetRowsHost(&rowsHost);
  }
  void TearDown() override {
    SetRowsHost(previousRowsHost);
    MovedEvents.Flush();
    rows.Flush(false);
    RowTest::TearDown();
  }
  // A row of the active list with the waveform.
  TSignal* Make(const char* name, const std::string& wave) {
    TSignal* s = host.Keep(new TSignal(name, '0'));
    Fill(*s, wave);
    rows.Add(s, true);
    return s;
  }
  TSigObjIterator Cursor(TSignal* s) {
    TSigObjIterator it(rows);
    it.findF(s);
    return it;
  }

  TSigObjList rows{false};
  IRowsHost rowsHost;
  IRowsHost* previousRowsHost = nullptr;
};

struct TSetCase {
  const char* before;
  double start, end;
  char state;
  const char* after;
};

TEST_F(SegEdit, SetSegmentState) {
  const TSetCase cases[] = {
      {"0@30", 10, 20, '1', "0@10 1@20 0@30"},
      {"0@30", 10, 20, 'U', "0@30"},               // 'U' is no state to give
      {"0@30", 10, 20, '0', "0@30"},               // already in force
      {"0@30", 0, 20, '1', "1@20 0@30"},           // no boundary at 0
      {"0@10 1@20 0@30", 10, 20, 'Z', "0@10 Z@20 0@30"},  // the segment's own event takes it
      {"0@10", 10, 20, '1', "0@10 1@20"},          // beyond the last event: appended
      // Edges inside the range go, the boundary keeps the state before it.
      {"0@15 1@30", 10, 20, 'Z', "0@10 Z@20 1@30"},
      {"0@12 1@15 0@30", 10, 20, 'Z', "0@10 Z@20 0@30"},
  };
  for (const auto& c : cases) {
    TSignal s("s", '0');
    Fill(s, c.before);
    s.SetSegmentState(c.start, c.end, c.state);
    EXPECT_EQ(Wave(s), c.after) << c.before << " (" << c.start << ", " << c.end << "] := " << c.state;
  }
}

TEST_F(SegEdit, DeleteSegment) {
  struct TCase {
    const char* before;
    double start, end;
    const char* after;
  };
  const TCase cases[] = {
      {"0@10 1@20 0@30", 10, 20, "0@30"},      // both boundaries go
      {"0@10 1@20 Z@30", 10, 20, "0@10 Z@30"},  // the next segment takes the range
      {"0@10 1@20 0@30", 10, 25, "0@10 1@20 0@30"},  // no event at the end
      {"1@10 0@20", 0, 10, "0@20"},
  };
  for (const auto& c : cases) {
    TSignal* s = Make("s", c.before);
    s->DeleteSegment(c.start, c.end);
    EXPECT_EQ(Wave(*s), c.after) << c.before << " - (" << c.start << ", " << c.end << "]";
  }

  TSignal* sim = Make("sim", "0@10 1@20 0@30");
  sim->Props.AddNoDup("Simulate", "TRUE");
  ASSERT_TRUE(sim->IsSimulated());
  sim->DeleteSegment(10, 20);
  EXPECT_EQ(Wave(*sim), "0@10 1@20 0@30") << "the simulator owns the waveform";
  sim->DeleteSegmentOfBus(10, 20);
  EXPECT_EQ(Wave(*sim), "0@30") << "a bus edits its simulated members";
}

TEST_F(SegEdit, DeleteSegmentOfBusKeepsTheValueUpToStart) {
  // The bus segment (10, 20] has no member edge at 10.
  TSignal* m = Make("m", "0@5 1@20 0@30");
  m->DeleteSegmentOfBus(10, 20);
  EXPECT_EQ(Wave(*m), "0@5 1@10 0@30");
  TSignal* merge = Make("n", "0@5 1@20 1@30");
  merge->DeleteSegmentOfBus(10, 20);
  EXPECT_EQ(Wave(*merge), "0@5 1@30") << "the kept value and the next segment merge";
}

TEST_F(SegEdit, InsertNewSegmentUnderTheMouse) {
  rowsHost.PaletteState = '1';
  rowsHost.PaletteToggleState = '0';
  TSignal* s = Make("s", "0@10 1@40");
  s->InsertNewSegment(25, 0);  // the default host maps pixel x to time x
  EXPECT_EQ(Wave(*s), "0@10 1@24 0@25 1@40") << "palette state equals the segment's: the toggle state";
  TSignal* z = Make("z", "0@10 1@40");
  rowsHost.PaletteState = 'Z';
  z->InsertNewSegment(25, 0);
  EXPECT_EQ(Wave(*z), "0@10 1@24 Z@25 1@40");

  TSignal* edge = Make("e", "0@10-20 1@40");
  edge->InsertNewSegment(15, 0);
  EXPECT_EQ(Wave(*edge), "0@10-20 1@40") << "inside an edge window";
  edge->InsertNewSegment(50, 0);
  EXPECT_EQ(Wave(*edge), "0@10-20 1@40") << "after the last event";
  TSignal spacer("", '0');
  spacer.InsertNewSegment(5, 0);
  EXPECT_FALSE(spacer.HasEvents());
}

TEST_F(SegEdit, SectionAddNoDupLengthensUnlessAParameterHoldsTheEdge) {
  TSignal* s = Make("s", "0@10 1@20");
  s->SectionAddNoDup(30, '1');
  EXPECT_EQ(Wave(*s), "0@10 1@30");
  s->SectionAddNoDup(40, 'Z');
  EXPECT_EQ(Wave(*s), "0@10 1@30 Z@40");
  s->AppendNewSegment(50, 'Z');
  EXPECT_EQ(Wave(*s), "0@10 1@30 Z@50");
  s->SectionAddNoDup(60, 'V');
  s->SectionAddNoDup(70, 'V');
  EXPECT_EQ(Wave(*s), "0@10 1@30 Z@50 V@60 V@70") << "vector segments never merge";
}

TEST_F(SegEdit, ChangeSegmentState) {
  TSignal* s = Make("s", "0@10 1@20");
  TEventIterator e = s->GetEventI(1);
  s->ChangeSegmentState('Z', e);
  EXPECT_EQ(Wave(*s), "0@10 Z@20");
  s->ChangeSegmentState('E', e);
  EXPECT_EQ(Wave(*s), "0@10 Z@20") << "'E' asks for the Bus State dialog";
}

// ---------------------------------------------------------------------------
// Blocks

TEST_F(SegEdit, CopyEventsBetweenEndsTheBlockAtTo) {
  TSignal* s = Make("s", "0@5 1@12 0@18 1@25");
  TSignal clip("clip", '0');
  s->CopyEventsBetween(&clip, 10, 20);
  EXPECT_EQ(Wave(clip), "1@12 0@18 1@20");
  TSignal none("none", '0');
  s->CopyEventsBetween(&none, 30, 40);
  EXPECT_FALSE(none.HasEvents());
}

TEST_F(SegEdit, DeleteBlock) {
  struct TCase {
    const char* before;
    double start, length;
    const char* after;
  };
  const TCase cases[] = {
      {"0@5 1@12 0@15 1@20 0@30", 10, 10, "0@5 1@10 0@30"},
      {"0@0 1@5 0@10 1@20", 0, 10, "1@20"},
      {"0@5 1@10 0@15 1@30", 10, 10, "0@5 1@10 1@30"},  // an event at start stays
  };
  for (const auto& c : cases) {
    TSignal* s = Make("s", c.before);
    s->DeleteBlock(c.start, c.length);
    EXPECT_EQ(Wave(*s), c.after) << c.before << " block " << c.start << "+" << c.length;
  }
}

TEST_F(SegEdit, ShoveAllEventsAfter) {
  TSignal* s = Make("s", "0@10 1@20 0@30-32");
  s->ShoveAllEventsAfter(20, 5);
  EXPECT_EQ(Wave(*s), "0@10 1@25 0@35-37");
  MovedEvents.Flush();
}

TEST_F(SegEdit, PasteInsertAndOverwrite) {
  struct TCase {
    const char* clip;  // the clipboard row, block (from, to]
    double from, to;
    const char* target;
    double at;
    bool insert;
    const char* after;
  };
  const TCase cases[] = {
      // Inserting moves the later events by the block's length.
      {"1@45 0@60", 40, 60, "0@30 1@50", 40, true, "0@30 1@45 0@60 1@70"},
      // Overwriting at 0 clears the only event first.
      {"1@5 0@10", 0, 10, "0@0", 0, false, "1@5 0@10"},
      // An empty block pastes one event carrying the state after the paste time.
      {"", 40, 60, "0@30 1@90", 40, true, "0@30 1@110"},
      {"", 40, 60, "0@30", 40, false, "0@30 0@60"},
  };
  for (const auto& c : cases) {
    TSignal* clip = Make("clip", c.clip);
    TSignal* target = Make("t", c.target);
    TSigObjIterator at = Cursor(target);
    clip->CopyEventsToAnotherSignal(at, c.from, c.to, c.at, c.insert);
    EXPECT_EQ(Wave(*target), c.after) << c.target << " <- " << c.clip << " at " << c.at
                                      << (c.insert ? " insert" : " overwrite");
    EXPECT_FALSE(TEventIterator::ShoveFlag);
    MovedEvents.Flush();
  }
  TSigObjIterator nowhere;
  TSignal* clip = Make("c2", "1@5");
  clip->CopyEventsToAnotherSignal(nowhere, 0, 10, 0, true);  // no row: nothing happens
}

}  // namespace

// A long row moves block by block: every moved edge lands exactly where an
// edge-by-edge shove puts it, across compact blocks and a big event between
// them, earlier edges stay, cursors held on moved edges follow, and every
// moved edge is listed once.
TEST_F(SegEdit, ShoveAllEventsAfterAcrossBlocks) {
  struct TCase {
    double from, amount;
  } cases[] = {{1234.0 / 3.0, 2.5}, {50.0, 1.0 / 3.0}, {2000.0 / 7.0, -0.125}, {0.0, 7.0}};
  for (const TCase& c : cases) {
    TSignal* s = host.Keep(new TSignal("long", '0'));
    rows.Add(s, true);
    for (int i = 1; i <= 1200; ++i) s->AddSingleBitEvent(i % 2 ? '1' : '0', i / 3.0);
    s->AddBigEvent('1', 401.0, 402.5, nullptr);
    for (int i = 1; i <= 1300; ++i) s->AddSingleBitEvent(i % 2 ? '0' : '1', 402.5 + i / 7.0);
    std::vector<double> before;
    for (TEventIterator it = s->GetFirstEventI(); it.Valid(); it.GoNext()) before.push_back(it.GetMinTime());
    TEventIterator held = s->GetLastEventI();
    const double heldBefore = held.GetMinTime();

    s->ShoveAllEventsAfter(c.from, c.amount);

    size_t i = 0, moved = 0;
    for (TEventIterator it = s->GetFirstEventI(); it.Valid(); it.GoNext(), ++i) {
      const bool shoved = before[i] > c.from - 1.0;
      ASSERT_EQ(it.GetMinTime(), shoved ? before[i] + c.amount : before[i]) << "event " << i << " from " << c.from;
      moved += shoved;
    }
    EXPECT_EQ(i, before.size());
    EXPECT_EQ(held.GetMinTime(), heldBefore + (heldBefore > c.from - 1.0 ? c.amount : 0.0));
    EXPECT_TRUE(s->Events.BlockStartTimesOK());
    long long listed = 0;
    for (auto* e = MovedEvents.head.next; e != &MovedEvents.tail; e = e->next) ++listed;
    EXPECT_EQ(listed, static_cast<long long>(moved));
    MovedEvents.Flush();
    rows.Flush(false);
  }
}
