// The process scheduler: which process runs next within one time step and
// across time, with the gate queue and the strobe queues as stand-ins.
#include <deque>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/shell.h"

using namespace zembl;

namespace {

// Statements are only compared, never run: a distinct address per process.
tree_node* Stmt(int n) { return reinterpret_cast<tree_node*>(static_cast<uintptr_t>(0x1000 + 16 * n)); }
int StmtNo(tree_node* t) { return t ? int((reinterpret_cast<uintptr_t>(t) - 0x1000) / 16) : -1; }
Time64 T(uint64_t t) { return Time64{uint32_t(t >> 32), uint32_t(t)}; }
uint64_t Now() { return (uint64_t(gCurrentTime.high) << 32) | gCurrentTime.low; }

// A gate queue and strobe queues the test fills; each handled gate or
// strobe is logged, and a gate may wake a process.
struct TWorld {
  struct Gate {
    uint64_t time;
    std::string name;
    SCB* wakes = nullptr;
  };
  std::deque<Gate> gates;  // in time order
  std::vector<std::string> log;
  std::vector<std::string> idleStrobes, finalStrobes;
};
TWorld* gWorld = nullptr;

void Install() {
  // The statements here are tokens, not nodes: nothing may read through them.
  gSchedHooks.read_ahead = nullptr;
  gSchedHooks.update_net = nullptr;
  gSchedHooks.gate_due_now = [] { return !gWorld->gates.empty() && gWorld->gates.front().time == Now(); };
  gSchedHooks.handle_next_due_gate = [] {
    TWorld::Gate g = gWorld->gates.front();
    gWorld->gates.pop_front();
    gWorld->log.push_back(g.name + "@" + std::to_string(Now()));
    if (g.wakes) ready_scb(g.wakes);
  };
  gSchedHooks.gate_earliest = [](Time64* when) {
    if (gWorld->gates.empty()) return false;
    *when = T(gWorld->gates.front().time);
    return true;
  };
  gSchedHooks.check_idle_strobes = [] {
    for (auto& s : gWorld->idleStrobes) gWorld->log.push_back(s + "@" + std::to_string(Now()));
    gWorld->idleStrobes.clear();
  };
  gSchedHooks.check_final_strobes = [] {
    for (auto& s : gWorld->finalStrobes) gWorld->log.push_back(s + "@" + std::to_string(Now()));
    gWorld->finalStrobes.clear();
  };
}

class Sched : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gWorld = &world;
    Install();
    gFinishScb = BuildSCallBack(Stmt(999), EVENT_LIST);
  }
  void TearDown() override {
    gSchedHooks = TSchedHooks{};
    gWorld = nullptr;
    EngineTest::TearDown();
  }
  // Runs like the executor: each dispatched process sets the time it was
  // released for, logs its statement and does what its script says.
  using Step = std::function<tree_node*(SCB*)>;
  void Run(const std::map<int, Step>& scripts, int limit = 100) {
    tree_node* pc = dispatch_pc(NO_LIST);
    for (int i = 0; i < limit && pc && pc != Stmt(999); ++i) {
      SCB* cur = gReadyList;
      if (time64_compare(cur->time, gCurrentTime) > 0) set_simulation_time(&cur->time);
      world.log.push_back("p" + std::to_string(StmtNo(pc)) + "@" + std::to_string(Now()));
      auto it = scripts.find(StmtNo(pc));
      pc = it != scripts.end() ? it->second(cur) : dump_current_process();
    }
    finished = pc == Stmt(999);
  }
  TWorld world;
  bool finished = false;
};

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

TEST_F(Sched, OrderWithinATimeStepAndAcrossTime) {
  // p1 waits #5 then ends; p2 waits #5 (after p1); p3 does #0 then ends;
  // a gate due at 0 wakes p4; a net update p5 is queued; strobes at the end.
  SCB* p1 = BuildSCallBack(Stmt(1), READY_LIST);
  BuildSCallBack(Stmt(2), READY_LIST);
  BuildSCallBack(Stmt(3), READY_LIST);
  SCB* p4 = BuildSCallBack(Stmt(4), EVENT_LIST);
  SCB* p5 = BuildSCallBack(Stmt(5), EVENT_LIST);
  (void)p1;
  world.gates.push_back({0, "g0", p4});
  world.gates.push_back({3, "g3"});  // strictly earlier than the next process event
  world.gates.push_back({5, "g5"});  // same time as it: after the released processes
  world.idleStrobes = {"monitor"};
  world.finalStrobes = {"strobe"};
  std::map<int, Step> s;
  s[1] = [](SCB*) { return WaitOnTime(T(5), Stmt(11)); };
  s[2] = [](SCB*) { return WaitOnTime(T(5), Stmt(12)); };
  s[3] = [&](SCB*) {
    net_scb(p5);
    return WaitOnTime(T(0), Stmt(13));
  };
  Run(s);
  EXPECT_EQ(Join(world.log),
            "p1@0 p2@0 p3@0 g0@0 p4@0 p5@0 p13@0 monitor@0 strobe@0 g3@3 p11@5 p12@5 g5@5")
      << "ready FIFO, then due gates, then nets, then #0, then the two strobe queues; gates before a later "
         "process event, after one of the same time";
  EXPECT_TRUE(finished) << "nothing left: the end-of-simulation statement";
}

TEST_F(Sched, AheadGoesInFrontOfItsTimeButNeverBeforeTheHead) {
  SCB* a = BuildSCallBack(Stmt(1), EVENT_LIST);
  SCB* b = BuildSCallBack(Stmt(2), EVENT_LIST);
  SCB* c = BuildSCallBack(Stmt(3), EVENT_LIST);
  SCB* d = BuildSCallBack(Stmt(4), EVENT_LIST);
  SCB* e = BuildSCallBack(Stmt(5), EVENT_LIST);
  Schedule(T(10), a, 0);
  Schedule(T(10), b, 0);
  Schedule(T(20), c, 0);
  Schedule(T(10), d, 1);  // the head has time 10: right after it
  Schedule(T(20), e, 1);  // before c
  std::vector<int> order;
  for (SCB* s = gTimeList; s; s = s->next) order.push_back(StmtNo(s->pc));
  EXPECT_EQ(order, (std::vector<int>{1, 4, 2, 5, 3}));
  EXPECT_EQ(a->resume, 1);
  EXPECT_EQ(a->list, TIME_LIST);
  // Rescheduling a block already waiting moves it; freeing one takes it out.
  Schedule(T(15), a, 0);
  FreeSCB(b);
  order.clear();
  for (SCB* s = gTimeList; s; s = s->next) order.push_back(StmtNo(s->pc));
  EXPECT_EQ(order, (std::vector<int>{4, 1, 5, 3}));
  EXPECT_EQ(b->list, FREE_LIST);
  SCB* reused = BuildSCallBack(Stmt(6), READY_LIST);
  EXPECT_EQ(reused, b) << "finished blocks are reused";
  EXPECT_EQ(gReadyListLast, reused);
}

TEST_F(Sched, GateEventsAloneKeepTheRunGoing) {
  world.gates.push_back({7, "g7"});
  world.gates.push_back({9, "g9"});
  Run({});
  EXPECT_EQ(Join(world.log), "g7@7 g9@9");
  EXPECT_TRUE(finished);
  EXPECT_EQ(Now(), 9u);
}

TEST_F(Sched, TimesBeyondThirtyTwoBits) {
  SCB* p = BuildSCallBack(Stmt(1), READY_LIST);
  (void)p;
  std::map<int, Step> s;
  s[1] = [](SCB*) { return WaitOnTime(T(0x100000005ull), Stmt(2)); };
  s[2] = [](SCB*) { return WaitOnTime(T(0xFFFFFFFFull), Stmt(3)); };
  Run(s);
  EXPECT_EQ(Join(world.log), "p1@0 p2@4294967301 p3@8589934596");
}

TEST_F(Sched, InterjectRunsAheadAndTheTailStaysRight) {
  SCB* user = BuildSCallBack(Stmt(7), EVENT_LIST);
  interject_readylist(user, nullptr);
  EXPECT_EQ(gReadyList, user);
  EXPECT_EQ(gReadyListLast, user) << "one block: head and tail";
  SCB* after = BuildSCallBack(Stmt(8), READY_LIST);
  EXPECT_EQ(gReadyList->next, after);
  SCB* other = BuildSCallBack(Stmt(9), EVENT_LIST);
  interject_readylist(other, Stmt(70));
  EXPECT_EQ(user->pc, Stmt(70)) << "the current statement is kept in the process it interrupts";
  EXPECT_EQ(gReadyList, other);
  EXPECT_EQ(last_readylist(), after);
  EXPECT_EQ(gReadyListLast, after);
}

TEST_F(Sched, AnewCompileGivesTheBlocksBack) {
  const size_t with_finish = shell_mem_used();
  init_sched();
  const size_t none = shell_mem_used();
  EXPECT_LT(none, with_finish) << "the finish block goes too";
  // Blocks come in runs: enough of them to take several.
  for (int i = 0; i < 1000; ++i) BuildSCallBack(Stmt(i % 100), i % 2 ? READY_LIST : EVENT_LIST);
  EXPECT_GT(shell_mem_used(), none + 1000 * sizeof(SCB) - 1);
  init_sched();
  EXPECT_EQ(shell_mem_used(), none);
  EXPECT_EQ(gReadyList, nullptr);
  EXPECT_EQ(gEventList, nullptr);
  EXPECT_EQ(Now(), 0u);
}

}  // namespace
