// The strobe and monitor queues over time steps that the test plays in
// place of the scheduler: statements run, values change, then the final
// queue runs at the end of the step.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/print.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/strobe.h"
#include "zemblsrc/systask.h"

using namespace zembl;

namespace {

std::map<std::string, uint32_t> gVals;
std::function<void(const std::string&)> gOnRead;

void eval_vars(tree_node* expr, disp_value* out) {
  if (TREE_CODE_CLASS(expr->code) != 'd') {
    gDispEval = nullptr;
    disp_eval(expr, out);
    gDispEval = eval_vars;
    return;
  }
  const std::string name = IDENTIFIER_POINTER(DECL_NAME(expr));
  if (gOnRead) gOnRead(name);
  out->nbits = 8;
  out->g.assign(2, group{gVals[name], 0});
}

struct StrobeTest : enginetest::EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    gVals = {{"a", 1}, {"b", 2}};
    gOnRead = nullptr;
    gDispEval = eval_vars;
  }
  void TearDown() override {
    gDispEval = nullptr;
    gOnRead = nullptr;
    EngineTest::TearDown();
  }
  // The task statements of an initial block, in source order, set up and
  // converted with the design: a monitor puts markers on what it reads.
  std::vector<tree_node*> Statements(const std::string& body) {
    Source("module top; reg [7:0] a, b;\ninitial begin\n" + body + "\nend\nendmodule\n");
    EXPECT_EQ(prog_parse(), 0);
    build_hierarchy();
    BuildHierarchyForTopLevel();
    EXPECT_TRUE(gTopLevel);
    if (!gTopLevel) return {};
    pass3_tree(gTopLevel);
    stack_allocate();
    std::vector<tree_node*> v;
    for (tree_node* item = BLOCK_BODY(gTopLevel); item; item = item->chain)
      if (item->code == TREE_LIST && TREE_PURPOSE(item)->code == INITIAL_BLOCK)
        for (tree_node* s = TREE_OPERAND(TREE_OPERAND(TREE_PURPOSE(item), 0), 0); s; s = s->chain)
          if (s->code == SYS_TASK_STMT) v.push_back(s);
    EXPECT_TRUE(client.errors.empty()) << client.errors[0].text;
    return v;
  }
  // The end of a time step: what the queues print.
  std::string EndStep() {
    client.output.clear();
    check_idle_strobes();
    check_final_strobes();
    return client.output;
  }
  void Change(const std::string& name, uint32_t v) {
    gVals[name] = v;
    monitor_changed(&monitor_info);
  }
};

TEST_F(StrobeTest, StrobesPrintAtTheEndOfTheStepInTheOrderExecuted) {
  auto s = Statements("$strobe(\"a=%0d\", a); $display(\"now a=%0d\", a); $strobeh(\"b=\", b);");
  exec_systask(s[0]);
  exec_systask(s[1]);
  exec_systask(s[2]);
  exec_systask(s[0]);  // once more: twice in the step
  EXPECT_EQ(client.output, "now a=1\n");
  gVals["a"] = 7;
  EXPECT_EQ(EndStep(), "a=7\nb=02\na=7\n");
  EXPECT_EQ(EndStep(), "");  // queued once per execution only
}

TEST_F(StrobeTest, MonitorPrintsOncePerStepWithChanges) {
  auto s = Statements("$monitor(\"m a=%0d b=%0d\", a, b); $monitor(\"n b=%0d\", b);");
  exec_systask(s[0]);
  EXPECT_EQ(EndStep(), "m a=1 b=2\n");  // set up: one line at the end of its step
  Change("a", 3);
  Change("a", 4);
  Change("b", 5);
  EXPECT_EQ(EndStep(), "m a=4 b=5\n");
  EXPECT_EQ(EndStep(), "");  // no change, no line
  exec_systask(s[1]);        // replaces the first monitor
  Change("a", 6);
  EXPECT_EQ(EndStep(), "n b=5\n");
}

TEST_F(StrobeTest, MonitorOffAndOn) {
  auto s = Statements("$monitor(\"m a=%0d\", a); $monitoroff; $monitoron; $monitorb(a);");
  exec_systask(s[0]);
  exec_systask(s[1]);  // off in the step that set it up: nothing prints
  EXPECT_EQ(EndStep(), "");
  Change("a", 2);
  EXPECT_EQ(EndStep(), "");
  exec_systask(s[2]);
  EXPECT_EQ(EndStep(), "m a=2\n");
  Change("a", 9);
  EXPECT_EQ(EndStep(), "m a=9\n");
  exec_systask(s[1]);
  exec_systask(s[3]);  // a new monitor while off waits for $monitoron
  EXPECT_EQ(EndStep(), "");
  exec_systask(s[2]);
  EXPECT_EQ(EndStep(), "00001001\n");
}

TEST_F(StrobeTest, TheSchedulerRunsBothQueues) {
  EXPECT_EQ(gSchedHooks.check_idle_strobes, &check_idle_strobes);
  EXPECT_EQ(gSchedHooks.check_final_strobes, &check_final_strobes);
}

TEST_F(StrobeTest, QueueEntriesAndRecycling) {
  auto s = Statements("$strobe(\"x\", a); $strobe(\"y\");");
  // An entry appended while the queue runs runs in the same run.
  gOnRead = [&](const std::string&) { enqueue_strobe(&final_strobe_queue, s[1]); };
  exec_systask(s[0]);
  EXPECT_EQ(EndStep(), "x  1\ny\n");
  gOnRead = nullptr;
  tickle_monitor(&gIdleStrobeQueue, s[1]);
  tickle_monitor(&gIdleStrobeQueue, s[1]);  // a second request in the step is the same entry
  enqueue_strobe(&gIdleStrobeQueue, nullptr);
  EXPECT_EQ(EndStep(), "y\n");
  enqueue_strobe(&final_strobe_queue, s[0]);
  enqueue_strobe(&final_strobe_queue, s[1]);
  enqueue_strobe(&final_strobe_queue, s[0]);
  sched_strobe* reused = final_strobe_queue.head;
  EXPECT_TRUE(dequeue_strobe(&final_strobe_queue, s[0]));
  EXPECT_FALSE(dequeue_strobe(&final_strobe_queue, s[0]));
  EXPECT_EQ(final_strobe_queue.head, final_strobe_queue.tail);
  EXPECT_EQ(final_strobe_queue.head->stmt, s[1]);
  EXPECT_EQ(gStrobeFreeList->next, reused);  // removed entries wait on the free list
  sched_strobe* next_free = gStrobeFreeList;
  enqueue_strobe(&gIdleStrobeQueue, s[1]);
  EXPECT_EQ(gIdleStrobeQueue.head, next_free);
  EXPECT_EQ(EndStep(), "y\ny\n");
  EXPECT_EQ(is_strobe_active(s[1]), nullptr);
}

}  // namespace
