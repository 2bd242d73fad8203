// The gate event queue, the truth rules of the gate and switch kinds, and
// user-defined primitives: their tables, conflicts and evaluation.
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/gateq.h"
#include "zemblsrc/gates.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/udp.h"

#if defined(KV_ASAN)
#include <sanitizer/asan_interface.h>
#endif

using namespace zembl;

namespace {

struct GateTest : enginetest::EngineTest {
  // A gate of a kind with n inputs, in its starting state.
  tree_node* Gate(int kind, int n, tree_node* udp = nullptr) {
    tree_node* g = make_node(GATE_INSTANCE);
    g->type = uint8_t(kind);
    tree_node* inputs = nullptr;
    for (int i = n - 1; i >= 0; --i) {
      inputs = tree_cons(nullptr, g, inputs);
      TERMINAL_INDEX(inputs) = uint8_t(i);
    }
    GATE_INPUTS(g) = inputs;
    GATE_OUTPUTS(g) = tree_cons(nullptr, g, nullptr);
    if (udp) GATE_UDP_DEF(g) = udp;
    gate_start_state(g);
    if (udp) GATE_UDP_INDEX(g) = udp_start_index(g);
    return g;
  }
  static tree_node* Input(tree_node* g, int i) {
    tree_node* t = GATE_INPUTS(g);
    while (i-- > 0) t = t->chain;
    return t;
  }
  // Sets input i and returns the output, as a letter of 01zx.
  static char Set(tree_node* g, int i, int v) {
    if (is_bidirectional(g->type)) bigate_input_change(g, Input(g, i), v);
    else gate_input_change(g, Input(g, i), v);
    return "01zx"[GATE_OUTPUT_VALUE(g)];
  }
  // Sets every input from a text of 01zx letters, first input first.
  static char SetAll(tree_node* g, const std::string& v) {
    char out = 0;
    for (size_t i = 0; i < v.size(); ++i) out = Set(g, int(i), int(std::string("01zx").find(v[i])));
    return out;
  }

  tree_node* Primitive(const std::string& text) {
    Source(text);
    EXPECT_EQ(prog_parse(), 0);
    return TREE_PURPOSE(gModuleList);
  }
};

int Level(char c) { return int(std::string("01zx").find(c)); }

// ---- the gate event queue ----

TEST_F(GateTest, QueueKeepsTimeOrderAndTheOrderOfOneSlot) {
  tree_node* a = Gate(GATE_AND_TYPE, 2);
  tree_node* b = Gate(GATE_OR_TYPE, 2);
  tree_node* c = Gate(GATE_NOR_TYPE, 2);
  ScheduleGate(a, Time64{0, 5});
  ScheduleGate(b, Time64{0, 2});
  ScheduleGate(c, Time64{0, 5});
  ScheduleGate(a, Time64{0, 5});  // already there: keeps its place before c
  EXPECT_EQ(PeekGate(), b);
  EXPECT_EQ(RemoveNextReadyGate(), nullptr) << "nothing is due at time 0";
  Time64 t{0, 4};
  EXPECT_EQ(GateConditionalAdvanceTime(&t), 1);
  EXPECT_EQ(gCurrentTime, (Time64{0, 2}));
  t = Time64{0, 2};
  EXPECT_EQ(GateConditionalAdvanceTime(&t), 0) << "the earliest slot is not earlier than the time given";
  EXPECT_EQ(RemoveNextReadyGate(), b);
  EXPECT_FALSE(IsGateScheduled(b));
  gCurrentTime = Time64{0, 5};
  EXPECT_EQ(RemoveNextReadyGate(), a);
  EXPECT_EQ(RemoveNextReadyGate(), c);
  EXPECT_EQ(PeekGate(), nullptr);
  EXPECT_FALSE(IsGateReady());
}

TEST_F(GateTest, RescheduledGatesMoveAndEmptySlotsGo) {
  tree_node* a = Gate(GATE_AND_TYPE, 2);
  tree_node* b = Gate(GATE_AND_TYPE, 2);
  ScheduleGate(a, Time64{0, 3});
  ScheduleGate(b, Time64{0, 7});
  ScheduleGate(a, Time64{0, 9});  // the slot at 3 empties
  Time64 t;
  ASSERT_TRUE(GateEarliestTime(&t));
  EXPECT_EQ(t, (Time64{0, 7}));
  ScheduleGate(a, Time64{0, 1});  // earlier than every slot: the new head
  EXPECT_EQ(PeekGate(), a);
  RemoveGate(a);
  RemoveGate(a);  // not queued: nothing happens
  EXPECT_EQ(PeekGate(), b);
  // A time past 2^32 ticks sorts after the low words.
  ScheduleGate(a, Time64{1, 0});
  ScheduleGate(b, Time64{0, 0xffffffffu});
  EXPECT_EQ(PeekGate(), b);
}

TEST_F(GateTest, MultiOutputBuffersAndPrimitivesGoToTheEndOfTheirSlot) {
  tree_node* plain = Gate(GATE_BUF_TYPE, 1);
  tree_node* wide = Gate(GATE_BUF_TYPE, 1);
  GATE_OUTPUTS(wide)->chain = tree_cons(nullptr, wide, nullptr);
  tree_node* other = Gate(GATE_AND_TYPE, 2);
  for (tree_node* g : {plain, wide, other}) ScheduleGate(g, TIME64_ZERO);
  ScheduleGate(plain, TIME64_ZERO);
  ScheduleGate(wide, TIME64_ZERO);
  std::vector<tree_node*> order;
  while (tree_node* g = RemoveNextReadyGate()) order.push_back(g);
  EXPECT_EQ(order, (std::vector<tree_node*>{plain, other, wide}));
}

// The dispatcher runs gate events through the queue: a gate earlier than
// the next process moves time to it first, and gates alone move time too.
TEST_F(GateTest, DispatcherAdvancesTimeToGateEvents) {
  static std::vector<std::pair<uint32_t, tree_node*>>* log;
  std::vector<std::pair<uint32_t, tree_node*>> handled;
  log = &handled;
  gSchedHooks.gate_due_now = [] { return IsGateReady() != 0; };
  gSchedHooks.handle_next_due_gate = [] { log->push_back({gCurrentTime.low, RemoveNextReadyGate()}); };
  gSchedHooks.gate_earliest = [](Time64* t) { return GateEarliestTime(t); };
  tree_node* a = Gate(GATE_AND_TYPE, 2);
  tree_node* b = Gate(GATE_AND_TYPE, 2);
  ScheduleGate(a, Time64{0, 3});
  ScheduleGate(b, Time64{0, 12});
  SCB* p = BuildSCallBack(nullptr, READY_LIST);
  WaitOnTime(Time64{0, 10}, nullptr);  // the process sleeps until 10
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0], std::make_pair(3u, a));
  EXPECT_EQ(gReadyList, p);
  EXPECT_EQ(p->time.low, 10u) << "the process comes next, before the gate at 12";
  SCB* end = dispatcher(FREE_LIST);  // nothing but the gate at 12 is left
  EXPECT_EQ(end, gFinishScb);
  ASSERT_EQ(handled.size(), 2u);
  EXPECT_EQ(handled[1], std::make_pair(12u, b));
  gSchedHooks.gate_due_now = nullptr;
  gSchedHooks.handle_next_due_gate = nullptr;
  gSchedHooks.gate_earliest = nullptr;
}

// ---- truth rules ----

// The counting gates keep two counts instead of rescanning their inputs: a
// long random walk over four inputs must always agree with a fresh look.
TEST_F(GateTest, CountingGatesAgreeWithTheirInputsAfterAnyChanges) {
  auto reference = [](int kind, const int* v, int n) {
    int zeros = 0, ones = 0, unknown = 0;
    for (int i = 0; i < n; ++i) (v[i] == 0 ? zeros : v[i] == 1 ? ones : unknown)++;
    auto inv = [](char c) { return c == '0' ? '1' : c == '1' ? '0' : c; };
    const char a = zeros ? '0' : unknown ? 'x' : '1';
    const char o = ones ? '1' : unknown ? 'x' : '0';
    const char x = unknown ? 'x' : (ones & 1) ? '1' : '0';
    switch (kind) {
      case GATE_AND_TYPE: return a;
      case GATE_NAND_TYPE: return inv(a);
      case GATE_OR_TYPE: return o;
      case GATE_NOR_TYPE: return inv(o);
      case GATE_XOR_TYPE: return x;
      default: return inv(x);
    }
  };
  std::mt19937 rng(37);
  for (int kind = GATE_AND_TYPE; kind <= GATE_XNOR_TYPE; ++kind) {
    tree_node* g = Gate(kind, 4);
    int v[4] = {3, 3, 3, 3};
    for (int step = 0; step < 400; ++step) {
      const int i = int(rng() % 4), val = int(rng() % 4);
      v[i] = val;
      ASSERT_EQ(Set(g, i, val), reference(kind, v, 4)) << "kind " << kind << " step " << step;
    }
  }
}

TEST_F(GateTest, EdgeCasesOfTheCountingGates) {
  tree_node* g = Gate(GATE_AND_TYPE, 3);
  EXPECT_EQ(SetAll(g, "11x"), 'x');
  EXPECT_EQ(Set(g, 2, 0), '0');
  EXPECT_EQ(Set(g, 2, 1), '1');
  tree_node* x = Gate(GATE_XOR_TYPE, 3);
  EXPECT_EQ(SetAll(x, "111"), '1');
  EXPECT_EQ(Set(x, 1, Z), 'x');
  tree_node* one = Gate(GATE_NAND_TYPE, 1);
  EXPECT_EQ(Set(one, 0, 1), '0');
}

struct ThreeCase {
  int kind;
  const char* inputs;  // data, control(s)
  char out;
};

TEST_F(GateTest, BuffersTristatesAndMosSwitches) {
  const ThreeCase cases[] = {
      {GATE_BUF_TYPE, "z", 'x'},     {GATE_NOT_TYPE, "0", '1'},     {GATE_NOT_TYPE, "z", 'x'},
      {GATE_BUFIF1_TYPE, "z1", 'x'}, {GATE_BUFIF1_TYPE, "z0", 'z'}, {GATE_BUFIF1_TYPE, "1x", 'x'},
      {GATE_BUFIF0_TYPE, "10", '1'}, {GATE_BUFIF0_TYPE, "11", 'z'}, {GATE_NOTIF0_TYPE, "10", '0'},
      {GATE_NOTIF1_TYPE, "z1", 'x'}, {GATE_NOTIF1_TYPE, "0z", 'x'}, {GATE_NOTIF1_TYPE, "01", '1'},
      {GATE_PMOS_TYPE, "zx", 'z'},   {GATE_PMOS_TYPE, "1x", 'x'},   {GATE_PMOS_TYPE, "z0", 'z'},
      {GATE_NMOS_TYPE, "11", '1'},   {GATE_NMOS_TYPE, "10", 'z'},   {GATE_RNMOS_TYPE, "01", '0'},
      {GATE_RPMOS_TYPE, "11", 'z'},  {GATE_CMOS_TYPE, "1x0", '1'},  {GATE_CMOS_TYPE, "101", 'z'},
      {GATE_CMOS_TYPE, "1x1", 'x'},  {GATE_CMOS_TYPE, "x01", 'z'},  {GATE_CMOS_TYPE, "z11", 'z'},
      {GATE_RCMOS_TYPE, "011", '0'}, {GATE_CMOS_TYPE, "x11", 'x'},
  };
  for (const ThreeCase& c : cases) {
    tree_node* g = Gate(c.kind, int(std::strlen(c.inputs)));
    EXPECT_EQ(SetAll(g, c.inputs), c.out) << "kind " << c.kind << " inputs " << c.inputs;
  }
}

// With an unknown control, data changes queue a tristate or switch even
// though its output stays x; other unchanged outputs queue nothing.
TEST_F(GateTest, UnknownControlsStillQueueDataChanges) {
  tree_node* t = Gate(GATE_BUFIF1_TYPE, 2);
  SetAll(t, "0x");
  EXPECT_TRUE(gate_input_change(t, Input(t, 0), ONE));
  EXPECT_FALSE(gate_input_change(t, Input(t, 1), Z)) << "a control change leaves x as it is";
  tree_node* m = Gate(GATE_NMOS_TYPE, 2);
  SetAll(m, "1x");
  EXPECT_TRUE(gate_input_change(m, Input(m, 0), ZERO));
  tree_node* a = Gate(GATE_AND_TYPE, 2);
  SetAll(a, "00");
  EXPECT_FALSE(gate_input_change(a, Input(a, 1), X));
}

TEST_F(GateTest, SwitchesConductByTheirControl) {
  tree_node* t = Gate(GATE_TRANIF1_TYPE, 3);
  EXPECT_EQ(GATE_CONDUCTS(t), kConductsMaybe) << "a controlled switch starts as its x control leaves it";
  EXPECT_EQ(bigate_input_change(t, Input(t, 0), ONE), 1) << "data passes a switch that may conduct";
  EXPECT_EQ(bigate_input_change(t, Input(t, 2), ONE), 2);
  EXPECT_EQ(GATE_CONDUCTS(t), 1);
  EXPECT_EQ(bigate_input_change(t, Input(t, 1), ZERO), 1);
  EXPECT_EQ(bigate_input_change(t, Input(t, 2), X), 2);
  EXPECT_EQ(GATE_CONDUCTS(t), kConductsMaybe) << "x on the control may or may not close the switch";
  EXPECT_EQ(bigate_input_change(t, Input(t, 2), Z), 2);
  EXPECT_EQ(GATE_CONDUCTS(t), kConductsMaybe) << "so may z";
  EXPECT_EQ(bigate_input_change(t, Input(t, 2), ZERO), 2);
  EXPECT_EQ(bigate_input_change(t, Input(t, 0), ZERO), 0) << "data of an open switch goes nowhere";
  tree_node* r = Gate(GATE_RTRANIF0_TYPE, 3);
  bigate_input_change(r, Input(r, 2), ZERO);
  EXPECT_EQ(GATE_CONDUCTS(r), 1);
  for (int kind : {GATE_TRAN_TYPE, GATE_RTRAN_TYPE}) {
    tree_node* s = Gate(kind, 2);
    EXPECT_EQ(GATE_CONDUCTS(s), 1);
    EXPECT_EQ(bigate_input_change(s, Input(s, 1), ONE), 1);
    EXPECT_EQ(bigate_input_change(s, Input(s, 1), ONE), 0);
  }
}

TEST_F(GateTest, PullsStartAtTheirValue) {
  EXPECT_EQ(GATE_OUTPUT_VALUE(Gate(GATE_PULLUP_TYPE, 0)), ONE);
  EXPECT_EQ(GATE_OUTPUT_VALUE(Gate(GATE_PULLDN_TYPE, 0)), ZERO);
}

// The output is decided when an input changes and driven when its event
// comes due: a second change within the delay moves the event, and the
// value then driven is the one the net already has.
TEST_F(GateTest, PulseShorterThanTheDelayIsSwallowed) {
  tree_node* g = Gate(GATE_NOT_TYPE, 1);
  int net = X;
  std::vector<std::pair<uint32_t, char>> changes;
  auto run_until = [&](uint32_t t) {
    Time64 when;
    while (GateEarliestTime(&when) && when.low <= t) {
      gCurrentTime = when;
      tree_node* due = RemoveNextReadyGate();
      if (GATE_OUTPUT_VALUE(due) != net) {
        net = int(GATE_OUTPUT_VALUE(due));
        changes.push_back({when.low, "01zx"[net]});
      }
    }
    gCurrentTime = Time64{0, t};
  };
  const std::pair<uint32_t, int> inputs[] = {{0, ZERO}, {10, ONE}, {12, ZERO}, {30, ONE}, {31, X}, {32, ONE}};
  for (const auto& [t, v] : inputs) {
    run_until(t);
    if (gate_input_change(g, GATE_INPUTS(g), v)) ScheduleGate(g, Time64{0, 5});
  }
  run_until(100);
  EXPECT_EQ(changes, (std::vector<std::pair<uint32_t, char>>{{5, '1'}, {37, '0'}}));
}

// ---- user-defined primitives ----

const char* const kMux =
    "primitive mux(o, s, a, b); output o; input s, a, b;\n"
    "table 0 0 ? : 0; 0 1 ? : 1; 1 ? 0 : 0; 1 ? 1 : 1; x 0 0 : 0; x 1 1 : 1; endtable endprimitive\n";

TEST_F(GateTest, CombinationalTableCoversEveryCombination) {
  tree_node* udp = Primitive(kMux);
  ASSERT_TRUE(client.errors.empty()) << client.errors[0].text;
  tree_node* g = Gate(kUdpGateType, 3, udp);
  EXPECT_EQ(GATE_OUTPUT_VALUE(g), X);
  const char* v = "01zx";
  for (int s = 0; s < 4; ++s)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) {
        // Walk to the combination through single changes, as a run does.
        Set(g, 0, s);
        Set(g, 1, a);
        const char out = Set(g, 2, b);
        const int ls = s >= 2 ? 3 : s, la = a >= 2 ? 3 : a, lb = b >= 2 ? 3 : b;
        char want = 'x';
        if (ls == 0 && la != 3) want = v[la];
        else if (ls == 1 && lb != 3) want = v[lb];
        else if (ls == 3 && la == lb && la != 3) want = v[la];
        EXPECT_EQ(out, want) << "s=" << v[s] << " a=" << v[a] << " b=" << v[b];
        EXPECT_EQ(GATE_UDP_INDEX(g), udp_start_index(g)) << "the index follows the inputs";
      }
}

const char* const kDff =
    "primitive dff(q, clk, d); output q; reg q; input clk, d; initial q = 1;\n"
    "table (01) 0 : ? : 0; (01) 1 : ? : 1; (?0) ? : ? : -; (x1) ? : ? : x; ? * : ? : -; endtable endprimitive\n";

TEST_F(GateTest, SequentialTableFollowsEdgesAndKeepsItsState) {
  tree_node* udp = Primitive(kDff);
  ASSERT_TRUE(client.errors.empty()) << client.errors[0].text;
  tree_node* g = Gate(kUdpGateType, 2, udp);
  EXPECT_EQ(GATE_OUTPUT_VALUE(g), ONE) << "the initial value";
  // Steps of (input, value, q after it).
  const struct { int input; char value; char q; } steps[] = {
      {0, '0', '1'},  // x -> 0: a falling edge keeps the state
      {1, '0', '1'},  // d changes: '-' keeps the state
      {0, '1', '0'},  // rising edge takes d
      {1, '1', '0'},
      {0, '0', '0'},
      {0, '1', '1'},
      {0, 'x', 'x'},  // 1 -> x: no row, so x
      {0, '1', 'x'},  // x -> 1 row gives x
      {0, '0', 'x'},  // falling edge keeps x
      {1, 'z', 'x'},
      {0, '1', 'x'},  // d is x (z reads as x): no row covers (01) x
  };
  for (const auto& s : steps) EXPECT_EQ(Set(g, s.input, Level(s.value)), s.q) << s.input << "=" << s.value;
}

TEST_F(GateTest, LevelRowsWinOverEdgeRowsAndLaterRowsFillTheRest) {
  // The level row and the edge row cover (1, 0, state 1) differently: the
  // level row's output stays, and nothing is reported.
  tree_node* udp = Primitive(
      "primitive p(q, a, b); output q; reg q; input a, b; initial q = 1;\n"
      "table 1 0 : 1 : 1; 1 (10) : 1 : 0; (01) ? : ? : 1; (?1) ? : ? : 1; endtable endprimitive\n");
  EXPECT_TRUE(client.errors.empty());
  tree_node* g = Gate(kUdpGateType, 2, udp);
  Set(g, 0, ONE);  // x -> 1 through the (?1) row
  EXPECT_EQ(GATE_OUTPUT_VALUE(g), ONE);
  Set(g, 1, ONE);  // no row: x
  EXPECT_EQ(GATE_OUTPUT_VALUE(g), X);
  tree_node* g2 = Gate(kUdpGateType, 2, udp);
  Set(g2, 1, ONE);
  Set(g2, 0, ONE);
  EXPECT_EQ(GATE_OUTPUT_VALUE(g2), ONE);
  Set(g2, 1, ZERO);  // (10) on b with a 1, state 1: the level row says 1
  EXPECT_EQ(GATE_OUTPUT_VALUE(g2), ONE);
}

TEST_F(GateTest, MinusKeepsTheStateOnAnEdge) {
  tree_node* udp = Primitive(
      "primitive p(q, c); output q; reg q; input c; initial q = 0;\n"
      "table r : 0 : -; f : ? : 1; endtable endprimitive\n");
  tree_node* g = Gate(kUdpGateType, 1, udp);
  Set(g, 0, ZERO);
  EXPECT_EQ(Set(g, 0, ONE), 'x') << "x -> 0 is not covered";
  tree_node* g2 = Gate(kUdpGateType, 1, udp);
  TERMINAL_VALUE(Input(g2, 0)) = ZERO;
  GATE_UDP_INDEX(g2) = udp_start_index(g2);
  EXPECT_EQ(Set(g2, 0, ONE), '0') << "the rising edge row keeps state 0";
  EXPECT_EQ(Set(g2, 0, ZERO), '1');
}

struct TableMessageCase {
  const char* source;
  std::vector<std::string> errors;
  std::vector<std::string> warnings = {};
};

TEST_F(GateTest, DefinitionsAndConflictsAreReported) {
  auto ports = [](int inputs, bool seq) {
    std::string p = "primitive p(q";
    std::string decl = "; output q;";
    std::string row, rowseq;
    for (int i = 0; i < inputs; ++i) {
      p += ", i" + std::to_string(i);
      decl += " input i" + std::to_string(i) + ";";
      row += "0 ";
    }
    if (seq) decl += " reg q;";
    return p + ")" + decl + " table " + row + (seq ? ": ? " : "") + ": 0; endtable endprimitive\n";
  };
  const TableMessageCase cases[] = {
      {"", {}},  // replaced below
      // Rows that disagree are taken as Icarus Verilog takes them, warned
      // with the line of the earlier row and the output kept.
      {"primitive p(q, a); output q; input a; table\n0 : 1;\n0 : 0;\n0 : x;\n1 : 1; endtable endprimitive\n",
       {},
       {"level vs level table entry conflicts with the entry on line 2; the output there is 0",
        "level vs level table entry conflicts with the entry on line 3; the output there is 0"}},
      {"primitive p(q, a); output q; reg q; input a; table (01) : 0 : 1; r : 0 : 0; endtable endprimitive\n",
       {},
       {"edge vs edge table entry conflicts with the entry on line 1; the output there is 0"}},
      // (0?) and (?0) meet only in 0 to 0, which is no transition.
      {"primitive p(q, c, d); output q; reg q; input c, d;\n"
       "table (0?) x : ? : x; (?0) ? : ? : -; endtable endprimitive\n",
       {}},
      {"primitive p(q, c, d); output q; reg q; input c, d; table (x?) 1 : ? : 1; (?x) 1 : ? : 0; endtable endprimitive\n",
       {}},
      {"primitive p(q, c, d); output q; reg q; input c, d; table (0?) x : ? : x; (?1) x : ? : 0; endtable endprimitive\n",
       {},
       {"edge vs edge table entry conflicts with the entry on line 1; the output there is 0"}},
      {"primitive p(q, a, b); output q; reg q; input a, b; table (01) (01) : 0 : 1; endtable endprimitive\n",
       {"Only one edge specification is allowed per table entry"}},
      {"primitive p(q, a); output q; input a; table 0 : ?; 1 : b; endtable endprimitive\n",
       {"illegal character in output portion of table", "illegal character in output portion of table"}},
      // Rows that agree where they overlap are legal and common in cell
      // libraries: silent.
      {"primitive p(q, a, b); output q; input a, b; table 0 ? : 0; ? 0 : 0; 0 0 : 0; 1 1 : 1; endtable endprimitive\n",
       {}},
      {"primitive p(q, c, d); output q; reg q; input c, d;\n"
       "table r 0 : ? : 0; (01) ? : 0 : 0; 1 1 : ? : 1; (?1) 1 : ? : 1; endtable endprimitive\n",
       {}},
      // A level row has the say over an edge row, silently.
      {"primitive p(q, c); output q; reg q; input c; table 1 : ? : 0; (01) : ? : 1; endtable endprimitive\n", {}},
  };
  for (const auto& c : cases) {
    if (!*c.source) continue;
    SetUp();
    client.errors.clear();
    client.warnings.clear();
    Primitive(c.source);
    EXPECT_EQ(Errors(), c.errors) << c.source;
    EXPECT_EQ(Warnings(), c.warnings) << c.source;
  }
  // Port limits: 10 inputs combinational, 9 sequential.
  const struct { int inputs; bool seq; bool ok; } limits[] = {{10, false, true}, {11, false, false},
                                                             {9, true, true}, {10, true, false}};
  for (const auto& l : limits) {
    SetUp();
    client.errors.clear();
    tree_node* udp = Primitive(ports(l.inputs, l.seq));
    if (l.ok) {
      EXPECT_TRUE(client.errors.empty()) << l.inputs;
      ASSERT_NE(UDP_TABLES(udp), nullptr);
      tree_node* g = Gate(kUdpGateType, l.inputs, udp);
      for (int i = 0; i < l.inputs; ++i) Set(g, i, ZERO);
      EXPECT_EQ(GATE_OUTPUT_VALUE(g), ZERO) << "the last corner of the table is reached";
    } else {
      EXPECT_EQ(Errors(), std::vector<std::string>{"too many ports for udp primitive 'p'"}) << l.inputs;
    }
  }
}

// Elaboration makes one gate per primitive instance, in every copy of the
// module that holds it, with the instance's delays and its own net sources.
TEST_F(GateTest, PrimitiveInstancesBecomeGatesOfTheirModule) {
  Source(std::string(kDff) +
         "module top; wire q1, q2; reg c, d; m u1(q1, c, d); m u2(q2, c, d); endmodule\n"
         "module m(q, c, d); output q; input c, d; dff #(2, 3) f(q, c, d); dff g(q, d, c); endmodule\n");
  ASSERT_EQ(prog_parse(), 0);
  build_hierarchy();
  BuildHierarchyForTopLevel();
  EXPECT_TRUE(client.errors.empty()) << client.errors[0].text;
  std::vector<tree_node*> gates;
  for (tree_node* b = BLOCK_DOWN(gTopLevel); b; b = b->chain) {
    int in_block = 0;
    for (tree_node* i = BLOCK_BODY(b); i; i = i->chain)
      if (i->code == GATE_INSTANCE) {
        ++in_block;
        gates.push_back(i);
        EXPECT_EQ(i->type, kUdpGateType);
        EXPECT_EQ(GATE_INPUT_COUNT(i), 2);
        tree_node* src = TERMINAL_EXPR(GATE_OUTPUTS(i));
        ASSERT_TRUE(src && (src->flags & TF_NET_SOURCE)) << "the gate drives the net through its own source";
        EXPECT_EQ(TERMINAL_GATE(GATE_OUTPUTS(i)), i);
        EXPECT_EQ(SOURCE_GATE_TERMINAL(src), GATE_OUTPUTS(i)) << "the source knows the terminal that drives it";
        if (std::string(GATE_NAME(i)) == "f") {
          ASSERT_NE(GATE_DELAY(i), nullptr);
          EXPECT_EQ(GATE_DELAY(i)->label, 2);
        } else {
          EXPECT_EQ(GATE_DELAY(i), nullptr);
        }
      }
    EXPECT_EQ(in_block, 2);
  }
  ASSERT_EQ(gates.size(), 4u);
  EXPECT_NE(TERMINAL_EXPR(GATE_OUTPUTS(gates[0])), TERMINAL_EXPR(GATE_OUTPUTS(gates[2])));
}

TEST_F(GateTest, BitSelectOutputsDriveTheirOwnSourceOfTheVector) {
  Source("module m; wire [3:0] w; wire a, b; and g(w[2], a, b); buf h(w[0], w[1], a); endmodule\n");
  ASSERT_EQ(prog_parse(), 0);
  std::vector<tree_node*> sources;
  for (tree_node* i = BLOCK_BODY(TREE_PURPOSE(gModuleList)); i; i = i->chain) {
    if (i->code != GATE_INSTANCE) continue;
    for (tree_node* t = GATE_OUTPUTS(i); t; t = t->chain) {
      tree_node* ref = TERMINAL_EXPR(t);
      ASSERT_EQ(ref->code, BIT_REF);
      tree_node* src = TREE_OPERAND(ref, 0);
      EXPECT_TRUE(src->flags & TF_NET_SOURCE);
      EXPECT_EQ(SOURCE_GATE_TERMINAL(src), t);
      sources.push_back(src);
    }
  }
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_NE(sources[1], sources[2]) << "each output has a source of its own";
}

// A netlist makes a driver copy for every gate output: a scalar one, as
// its net, is a record that ends after the net's sources, whatever module
// copy makes it, and no range word of it is there to read; a vector's copy
// (a bit select output) keeps its range.
TEST_F(GateTest, ScalarOutputsDriveThroughShortCopies) {
  Source("module cell(y, a); output y; input a; not (y, a); endmodule\n"
         "module m; wire [3:0] w; wire a, b, y; and g(y, a, b); buf h(w[1], a); cell c(b, y); endmodule\n");
  ASSERT_EQ(prog_parse(), 0);
  build_hierarchy();
  BuildHierarchyForTopLevel();
  ASSERT_TRUE(client.errors.empty()) << client.errors[0].text;
  const long short_size = long(sizeof(tree_node)) + 8 * kScalarNetWords;
  EXPECT_EQ(node_size(NET_SCALAR_DECL), short_size);
  std::vector<tree_node*> scalar;
  tree_node* vector = nullptr;
  auto collect = [&](tree_node* b) {
    for (tree_node* g = BLOCK_BODY(b); g; g = g->chain) {
      if (g->code != GATE_INSTANCE) continue;
      tree_node* e = TERMINAL_EXPR(GATE_OUTPUTS(g));
      if (e->code == BIT_REF) vector = TREE_OPERAND(e, 0);
      else scalar.push_back(e);
    }
  };
  collect(gTopLevel);
  for (tree_node* b = BLOCK_DOWN(gTopLevel); b; b = b->chain) collect(b);
  ASSERT_EQ(scalar.size(), 2u) << "the top's and and the cell copy's not";
  ASSERT_NE(vector, nullptr);
  auto inside = [&](tree_node* s, void* word) {
    return static_cast<char*>(word) + 8 <= reinterpret_cast<char*>(s) + short_size;
  };
  for (tree_node* s : scalar) {
    SCOPED_TRACE(IDENTIFIER_POINTER(DECL_NAME(s)));
    ASSERT_TRUE(s->flags & TF_NET_SOURCE);
    ASSERT_EQ(s->code, NET_SCALAR_DECL);
    EXPECT_EQ(DECL_SOURCES(net_root(s->chain)), s) << "its net lists it";
    EXPECT_TRUE(inside(s, &DECL_SOURCES(s)) && inside(s, &DECL_DELAY(s)) && inside(s, &DECL_DRIVE(s)) &&
                inside(s, &DECL_COLLAPSED(s)));
    tree_node* again = copy_node(s);
    EXPECT_EQ(DECL_NAME(again), DECL_NAME(s));
#if defined(KV_ASAN)
    EXPECT_TRUE(__asan_address_is_poisoned(&DECL_MSB_VALUE(s))) << "a reader of its range fails";
    EXPECT_TRUE(__asan_address_is_poisoned(&DECL_LSB(again))) << "and of its copy's";
    EXPECT_TRUE(__asan_address_is_poisoned(&DECL_MSB(s->chain))) << "and of its net's";
#endif
  }
  EXPECT_EQ(DECL_MSB_VALUE(vector), 3);
  EXPECT_EQ(DECL_LSB_VALUE(vector), 0);
}

// Terminal counts fix the outputs; a switch's two ends are outputs (second,
// first) through sources of their own and inputs (first, second).
TEST_F(GateTest, TerminalsSplitIntoOutputsAndInputs) {
  auto names = [](int n) {
    std::string t = "w0";
    for (int i = 1; i < n; ++i) t += ", w" + std::to_string(i);
    return t;
  };
  std::string decl = "wire " + names(70) + ";";
  Source("module m; " + decl + " nor g1(" + names(64) + "); nor g2(" + names(65) + "); buf g3(" + names(9) +
         "); buf g4(" + names(10) + "); and g5(w0, w1); tran t1(w1, w2); tranif1 t2(w3, w4, w5); endmodule\n");
  ASSERT_EQ(prog_parse(), 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Too many arguments specified for primitive",
                                                "To many arguments specified for primitive"}));
  auto net = [](tree_node* t) {
    tree_node* e = TERMINAL_EXPR(t);
    return std::string(IDENTIFIER_POINTER(DECL_NAME((e->flags & TF_NET_SOURCE) ? e->chain : e)));
  };
  auto ends = [&](tree_node* list) {
    std::string s;
    for (tree_node* t = list; t; t = t->chain) s += net(t) + " ";
    return s;
  };
  std::vector<std::string> got;
  for (tree_node* i = BLOCK_BODY(TREE_PURPOSE(gModuleList)); i; i = i->chain)
    if (i->code == GATE_INSTANCE)
      got.push_back(std::string(GATE_NAME(i)) + ": " + std::to_string(list_length(GATE_OUTPUTS(i))) + " out, " +
                    std::to_string(GATE_INPUT_COUNT(i)) + " in; " +
                    (is_bidirectional(i->type) ? ends(GATE_OUTPUTS(i)) + "| " + ends(GATE_INPUTS(i)) : ""));
  EXPECT_EQ(got, (std::vector<std::string>{"g1: 1 out, 63 in; ", "g3: 8 out, 1 in; ", "g5: 1 out, 1 in; ",
                                           "t1: 2 out, 2 in; w2 w1 | w1 w2 ", "t2: 2 out, 3 in; w4 w3 | w3 w4 w5 "}));
  for (tree_node* i = BLOCK_BODY(TREE_PURPOSE(gModuleList)); i; i = i->chain) {
    if (i->code != GATE_INSTANCE || !is_bidirectional(i->type)) continue;
    for (tree_node* t = GATE_OUTPUTS(i); t; t = t->chain)
      EXPECT_TRUE(TERMINAL_EXPR(t)->flags & TF_NET_SOURCE) << "a switch drives each end through its own source";
  }
}

TEST_F(GateTest, OutputsMustBeScalarNets) {
  Source("module m; wire [3:0] w; wire s, a; reg r; integer i;\n"
         "buf g1(s, a); buf g2(w[1], a); buf g3(w, a); buf g4(r, a); endmodule\n");
  ASSERT_EQ(prog_parse(), 0);
  std::vector<tree_node*> gates;
  for (tree_node* i = BLOCK_BODY(TREE_PURPOSE(gModuleList)); i; i = i->chain)
    if (i->code == GATE_INSTANCE) gates.push_back(i);
  ASSERT_EQ(gates.size(), 4u);
  client.errors.clear();
  std::vector<int> ok;
  for (tree_node* g : gates) ok.push_back(gate_ok_output(TERMINAL_EXPR(GATE_OUTPUTS(g))));
  EXPECT_EQ(ok, (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Primitive output must be scalar", "Primitive output must be a net"}));
}

TEST_F(GateTest, BidirectionalSwitchTerminalsAreNetsOrConstantBitsOfThem) {
  struct Case {
    const char* terminals;
    const char* error;  // none: the switch is taken
  };
  const Case cases[] = {
      {"s, v[1]", nullptr},
      {"v[P], v[P - 2]", nullptr},
      {"v, s", "Bidirectional switch terminals must be scalar nets or bit-selects of vector nets"},
      {"v[1:0], w[1:0]", "Bidirectional switch terminals must be scalar nets or bit-selects of vector nets"},
      {"r, s", "Bidirectional switch terminals must be scalar nets or bit-selects of vector nets"},
      {"v[i], s", "A bit-select on a bidirectional switch must have a constant index"},
      {"s, v[4]", "Bit-select of 'v' on a bidirectional switch lies outside its range"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    client.errors.clear();
    Source(std::string("module m; parameter P = 3; wire [3:0] v, w; wire s; reg r; integer i;\n tran t(") +
           c.terminals + ");\nendmodule\n");
    ASSERT_EQ(prog_parse(), 0) << c.terminals;
    build_hierarchy();
    BuildHierarchyForTopLevel();
    pass3_tree(gTopLevel);
    EXPECT_EQ(Errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}) << c.terminals;
  }
}

TEST_F(GateTest, PrimitiveInstanceWithTheWrongTerminalCountIsRefused) {
  Source(std::string(kDff) + "module top; wire q; reg c; dff f(q, c); endmodule\n");
  ASSERT_EQ(prog_parse(), 0);
  build_hierarchy();
  BuildHierarchyForTopLevel();
  EXPECT_EQ(Errors(), std::vector<std::string>{"Incorrect number of arguments specified for primitive"});
}

}  // namespace
