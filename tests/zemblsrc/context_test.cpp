// Process contexts: fork and join, and disable of named blocks, forks and
// tasks, run through the executor on hand-built statement chains. A
// statement `-> eN` logs "N@time" through a gate marker on the event; #N
// waits N ticks.
#include <array>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "zemblsrc/context.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/interact.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/sched.h"

using namespace zembl;

namespace {

std::vector<std::string> gLog;

// The routine of the gate that watches every logging event.
void LogEvent(Marker* m) { gLog.push_back(std::to_string(m->decl->label) + "@" + std::to_string(gCurrentTime.low)); }

class Context : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gLog.clear();
    ASSERT_TRUE(R_alloc(16, 64));
    logger = make_node(GATE_INSTANCE);
    SET_GATE_ROUTINE(logger, &LogEvent);
    module = make_node(MODULE_BLOCK);
    gCurrentScope = module;
    finishStmt = make_node(FINISH_STMT);
    gFinishScb = BuildSCallBack(finishStmt, EVENT_LIST);
    end = make_node(DUMP_STMT);
  }
  void TearDown() override {
    gCurrentScope = nullptr;
    EngineTest::TearDown();
  }

  tree_node* Stmt(tree_code code) {
    tree_node* s = make_node(code);
    STMT_SCOPE(s) = module;
    return s;
  }
  tree_node* Log(int n) {
    tree_node* ev = make_node(EVENT_DECL);
    ev->label = uint8_t(n);
    Marker_info info{reinterpret_cast<SCB*>(logger), 0, nullptr, nullptr, M_GATE | M_PERMANENT, nullptr};
    BuildMarker(ev, &info);
    tree_node* s = Stmt(ARROW_STMT);
    TREE_OPERAND(s, 1) = ev;
    return s;
  }
  tree_node* Delay(uint32_t n) {
    lists.push_back({build_int_cst(long(n)), nullptr});
    tree_node* s = Stmt(DELAY_STMT);
    CODE_SLOT(s, 2) = lists.back().data();
    return s;
  }
  tree_node* Disable(tree_node* target) {
    tree_node* s = Stmt(DISABLE_STMT);
    TREE_OPERAND(s, 1) = target;
    return s;
  }
  // Threads statements in order; the last one continues at `after`.
  static tree_node* Seq(std::initializer_list<tree_node*> list, tree_node* after) {
    tree_node* prev = nullptr;
    tree_node* first = nullptr;
    for (tree_node* s : list) {
      if (prev) prev->chain = s;
      else first = s;
      // A delay controls the statement after it.
      if (prev && prev->code == DELAY_STMT) TREE_OPERAND(prev, 0) = s;
      prev = s;
    }
    prev->chain = after;
    if (prev->code == DELAY_STMT) TREE_OPERAND(prev, 0) = after;
    return first;
  }
  // begin : name <body> end, continuing at `after`.
  tree_node* Named(tree_node* block, std::initializer_list<tree_node*> body, tree_node* after) {
    tree_node* begin = Stmt(BEGIN_NAMED_STMT);
    tree_node* endNamed = Stmt(END_NAMED_STMT);
    TREE_OPERAND(begin, 1) = block;
    TREE_OPERAND(endNamed, 1) = block;
    endNamed->chain = after;
    TREE_OPERAND(begin, 0) = Seq(body, endNamed);
    begin->chain = after;
    return begin;
  }
  // fork <branches> join, continuing at `after`; each branch's last
  // statement must continue at the returned join.
  tree_node* Fork(tree_node* block, tree_node* after, tree_node** join) {
    tree_node* fork = Stmt(block ? FORK_NAMED_STMT : FORK_STMT);
    *join = Stmt(block ? JOIN_NAMED_STMT : JOIN_STMT);
    if (block) TREE_OPERAND(fork, 1) = block;
    fork->chain = *join;
    (*join)->chain = after;
    TREE_OPERAND(*join, 0) = fork;
    return fork;
  }
  static void Branches(tree_node* fork, std::initializer_list<tree_node*> firsts) {
    tree_node* list = nullptr;
    for (tree_node* f : firsts) list = chainon(list, build_tree_list(f, nullptr));
    TREE_OPERAND(fork, 0) = list;
  }
  SCB* Process(tree_node* body) {
    tree_node* p = Stmt(INITIAL_BLOCK);
    TREE_OPERAND(p, 0) = body;
    return BuildSCallBack(p, READY_LIST);
  }
  // Runs to the end of the simulation; the log joined by blanks.
  std::string Run(int limit = 1000) {
    tree_node* pc = dispatch_pc(NO_LIST);
    try {
      for (int i = 0; i < limit; ++i) pc = exec_(pc);
      ADD_FAILURE() << "no end after " << limit << " statements";
    } catch (int code) {
      EXPECT_EQ(code, 0);
    }
    std::string s;
    for (auto& x : gLog) s += (s.empty() ? "" : " ") + x;
    return s;
  }

  tree_node* module = nullptr;
  tree_node* finishStmt = nullptr;
  tree_node* end = nullptr;
  tree_node* logger = nullptr;
  std::deque<std::array<tree_node*, 2>> lists;
};

TEST_F(Context, ForkBranchesRunFirstInOrderAndTheJoinWaitsForTheLast) {
  // A: fork -> e1; #2 -> e2; -> e3 join -> e4    B (ready before A's branches): -> e9
  tree_node* join;
  tree_node* after = Seq({Log(4)}, end);
  tree_node* fork = Fork(nullptr, after, &join);
  Branches(fork, {Seq({Log(1)}, join), Seq({Delay(2), Log(2)}, join), Seq({Log(3)}, join)});
  Process(fork);
  Process(Seq({Log(9)}, end));
  EXPECT_EQ(Run(), "1@0 3@0 9@0 2@2 4@2")
      << "the branches run right behind the forking process, ahead of B; it goes on after the last branch";
}

TEST_F(Context, ForkWithoutBranchesGoesOnAtOnce) {
  tree_node* join;
  tree_node* fork = Fork(nullptr, Seq({Log(1)}, end), &join);
  Process(fork);
  Process(Seq({Log(2)}, end));
  EXPECT_EQ(Run(), "1@0 2@0");
}

TEST_F(Context, DisableOfANamedBlockFromInsideAndFromAnotherProcess) {
  // P: begin:a -> e1; disable a; -> e2 end -> e3
  tree_node* a = make_node(NAMED_BLOCK);
  tree_node* after = Seq({Log(3)}, end);
  Process(Named(a, {Log(1), Disable(a), Log(2)}, after));
  // Q: begin:b #10 -> e4 end -> e5    R: #3 disable b; -> e6
  tree_node* b = make_node(NAMED_BLOCK);
  Process(Named(b, {Delay(10), Log(4)}, Seq({Log(5)}, end)));
  Process(Seq({Delay(3), Disable(b), Log(6)}, end));
  EXPECT_EQ(Run(), "1@0 3@0 5@3 6@3")
      << "the statement after the block runs once; a process waiting in the block leaves the time list and "
         "goes on after it before the disabling process";
  EXPECT_EQ(gTimeList, nullptr);
}

TEST_F(Context, DisableOfANamedForkFromOneOfItsBranches) {
  // fork:f  #1 -> e1;  #2 disable f;  #3 -> e3  join -> e4
  tree_node* f = make_node(NAMED_BLOCK);
  tree_node* join;
  tree_node* fork = Fork(f, Seq({Log(4)}, end), &join);
  Branches(fork, {Seq({Delay(1), Log(1)}, join), Seq({Delay(2), Disable(f)}, join), Seq({Delay(3), Log(3)}, join)});
  Process(fork);
  EXPECT_EQ(Run(), "1@1 4@2") << "every branch ends and the forking process continues after the join";
}

TEST_F(Context, DisableOfATaskEnteredByTwoProcesses) {
  // task t; #10 -> e1; endtask    P1: t; -> e2    P2: t; -> e3    P3: #5 disable t; -> e4
  tree_node* task = make_node(TASK_BLOCK);
  BLOCK_BODY(task) = Seq({Delay(10), Log(1)}, task);
  auto call = [&](int n) {
    tree_node* s = Stmt(TASK_STMT);
    TREE_OPERAND(s, 2) = task;
    s->chain = Seq({Log(n)}, end);
    return s;
  };
  Process(call(2));
  Process(call(3));
  Process(Seq({Delay(5), Disable(task), Log(4)}, end));
  EXPECT_EQ(Run(), "2@5 3@5 4@5")
      << "both callers go on after their own enable at once, neither calls the task again";
}

TEST_F(Context, DisableOfATaskFromInsideSkipsTheOutputs) {
  tree_node* task = make_node(TASK_BLOCK);
  BLOCK_BODY(task) = Seq({Log(1), Disable(task), Log(2)}, task);
  tree_node* s = Stmt(TASK_STMT);
  TREE_OPERAND(s, 2) = task;
  s->chain = Seq({Log(3)}, end);
  Process(s);
  EXPECT_EQ(Run(), "1@0 3@0");
}

// A large design holds thousands of records at once, in runs past the
// first: every one of them is on its block's list and a disable reaches it.
TEST_F(Context, ADisableReachesEveryProcessOfAManyRecordsBlock) {
  tree_node* b = make_node(NAMED_BLOCK);
  constexpr int kInside = 1500;
  tree_node* body = Named(b, {Delay(10), Log(1)}, Seq({Log(2)}, end));
  for (int i = 0; i < kInside; ++i) Process(body);
  Process(Seq({Delay(1), Disable(b), Log(3)}, end));
  const std::string log = Run(20 * kInside);
  std::string expected;
  for (int i = 0; i < kInside; ++i) expected += "2@1 ";
  EXPECT_EQ(log, expected + "3@1") << "each process leaves the block at the disable and goes on after it, ahead of "
                                      "the disabling one";
  EXPECT_EQ(BLOCK_CONTEXTS(b), nullptr);
}

TEST_F(Context, ContextRecordsAreReusedMostRecentFirst) {
  SCB* p = BuildSCallBack(nullptr, EVENT_LIST);
  tree_node* a = make_node(NAMED_BLOCK);
  tree_node* b = make_node(NAMED_BLOCK);
  tree_node* k1 = Stmt(NULL_STMT);
  tree_node* k2 = Stmt(NULL_STMT);
  enter_context(p, a, k1);
  enter_context(p, b, k2);
  enter_context(p, b, nullptr);
  context_member* outerB = BLOCK_CONTEXTS(b)->next;
  EXPECT_EQ(outerB->continuation, k2);
  // Unwinding to the block a pops both contexts of b on the way.
  EXPECT_EQ(unwind_context(BLOCK_CONTEXTS(a)), k1);
  EXPECT_EQ(BLOCK_CONTEXTS(a), nullptr);
  EXPECT_EQ(BLOCK_CONTEXTS(b), nullptr);
  ASSERT_NE(free_context, nullptr);
  EXPECT_EQ(free_context->continuation, k1) << "the context unwound to keeps its continuation";
  EXPECT_EQ(free_context->next->continuation, nullptr) << "those popped on the way lose theirs";
  context_member* reused = make_context();
  EXPECT_EQ(reused->continuation, nullptr);
  EXPECT_EQ(p->context, BLOCK_CONTEXTS(module)) << "only the scope context is left";
}

}  // namespace
