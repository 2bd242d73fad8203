// Stand-ins for the evaluator, the markers and the store, for the tests of
// process contexts while those modules are not in the build. They are weak:
// a real definition wins. Any of them called where a test did not expect it
// fails that test, so no real module's test can run on them unnoticed.
#include <gtest/gtest.h>

#include "zemblsrc/exec_deps.h"
#include "exec_standins.h"

namespace zembl {

#define KV_STANDIN __attribute__((weak))

namespace {
void Unexpected(const char* name) {
  if (!standins::gActive) ADD_FAILURE() << "stand-in " << name << " called outside the context tests";
}
}  // namespace

KV_STANDIN Marker_info gMarkerInfo;
KV_STANDIN tree_node* dump = nullptr;

// A code list here is the address of a group: its value.
KV_STANDIN group* eval_(tree_node** code, uint32_t* nbits) {
  Unexpected("eval_");
  *nbits = 32;
  return reinterpret_cast<group*>(code);
}
KV_STANDIN void eval(tree_node**) { Unexpected("eval"); }
KV_STANDIN void eval_1(tree_node*) { Unexpected("eval_1"); }
KV_STANDIN group* eval_top() {
  Unexpected("eval_top");
  static group g;
  return &g;
}
KV_STANDIN void eval_pop() { Unexpected("eval_pop"); }
KV_STANDIN int test(tree_node**) {
  Unexpected("test");
  return 0;
}
KV_STANDIN void store(tree_node*, tree_node*) { Unexpected("store"); }
KV_STANDIN void notify(tree_node*, logical_value, int, tree_node*) { Unexpected("notify"); }
KV_STANDIN void StoreToEvaluatedBitRef(group, tree_node*, tree_node*) { Unexpected("StoreToEvaluatedBitRef"); }
KV_STANDIN void StoreToEvaluatedArrayRef(group, tree_node*, tree_node*) { Unexpected("StoreToEvaluatedArrayRef"); }
KV_STANDIN void do_net_assignment(tree_node*) { Unexpected("do_net_assignment"); }
KV_STANDIN tree_node* net_exec(tree_node* s) {
  Unexpected("net_exec");
  return s;
}
KV_STANDIN void thread_all_markers(Marker*) { Unexpected("thread_all_markers"); }
KV_STANDIN void event_undo(Marker* ring) {
  if (ring) standins::gLog.push_back("undo");
}
KV_STANDIN tree_node* WaitOnEventAll(Marker*, tree_node* stmt) {
  Unexpected("WaitOnEventAll");
  SCB* r = gReadyList;
  r->pc = stmt;
  r->resume = 1;
  return dispatch_pc(WAIT_LIST);
}
KV_STANDIN void WaitOnEventOther(SCB*, Marker*, tree_node*) { Unexpected("WaitOnEventOther"); }
KV_STANDIN void NotifyEvent(Marker*, logical_value, int) { Unexpected("NotifyEvent"); }
// A named event stands for a line of the test's log: `-> e` logs e's label.
KV_STANDIN Marker*& DECL_EVENT_CHAIN(tree_node* decl) {
  Unexpected("DECL_EVENT_CHAIN");
  standins::gLog.push_back(std::to_string(decl->label) + "@" + std::to_string(gCurrentTime.low));
  static Marker* none = nullptr;
  return none;
}
KV_STANDIN void BuildMarker(tree_node*, Marker_info*) { Unexpected("BuildMarker"); }
KV_STANDIN tree_node** pass3_expr(tree_node*) {
  Unexpected("pass3_expr");
  return nullptr;
}
KV_STANDIN tree_node** pass3_expr_match_convert(tree_node*, tree_node*) {
  Unexpected("pass3_expr_match_convert");
  return nullptr;
}
KV_STANDIN tree_node** pass3_expr_intrude(tree_node*, int) {
  Unexpected("pass3_expr_intrude");
  return nullptr;
}
// A monitor set up without code lists watches nothing; its first line still comes.
KV_STANDIN tree_node** pass3_expr_marker(tree_node*, Marker**, int, tree_node*, tree_node*, bool) { return nullptr; }
KV_STANDIN long fixup_nbits(tree_node*) {
  Unexpected("fixup_nbits");
  return 0;
}
KV_STANDIN void widen_code(tree_node**, uint32_t) { Unexpected("widen_code"); }
KV_STANDIN void push_inst() { Unexpected("push_inst"); }
KV_STANDIN void pop_inst() { Unexpected("pop_inst"); }
KV_STANDIN tree_node** timescale_scale(tree_node*) {
  Unexpected("timescale_scale");
  return nullptr;
}
KV_STANDIN tree_node* lookdown_scope(const char*, tree_node*) {
  Unexpected("lookdown_scope");
  return nullptr;
}
KV_STANDIN void case_selector_base(long) { Unexpected("case_selector_base"); }
KV_STANDIN void function_stack_begin() { Unexpected("function_stack_begin"); }
KV_STANDIN void function_stack_end(tree_node*) { Unexpected("function_stack_end"); }

}  // namespace zembl
