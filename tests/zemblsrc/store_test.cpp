// Event markers, the assignment store and continuous assignments and nets,
// on small hand-built code lists: a declaration or an integer constant,
// inverted when a ~ follows.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "zemblsrc/codes.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/evalops.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/nets.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3stmt.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/store.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace store_test {

using namespace zembl;

namespace {

// The trace lines the executor would print.
std::vector<std::string>* gTraceLog = nullptr;
void TraceLine(tree_node* stmt, group* value, int a, int b) {
  if (gTraceLog && a && value)
    gTraceLog->push_back("trace L" + std::to_string(TREE_LINE(stmt)) + " " + std::to_string(value->aval) + " " +
                         std::to_string(a) + std::to_string(b));
}

}  // namespace

namespace {

uint64_t Now() { return (uint64_t(gCurrentTime.high) << 32) | gCurrentTime.low; }
Time64 T(uint64_t t) { return Time64{uint32_t(t >> 32), uint32_t(t)}; }

class Store : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    init_marker();
    init_store();
    init_nets();
    init_evaluator();
    ASSERT_TRUE(R_alloc(256, 4096));
    gTraceStmt = &TraceLine;
    gFinishScb = BuildSCallBack(nullptr, EVENT_LIST);
    gLog = &log;
    gTraceLog = &log;
    gNames = &names;
  }
  void TearDown() override {
    EXPECT_EQ(gStackPtr, gRBase) << "every store pops what was pushed";
    gLog = nullptr;
    gTraceLog = nullptr;
    gTraceStmt = nullptr;
    gNames = nullptr;
    init_marker();
    init_evaluator();
    for (group* g : blocks) shell_free(g);
    EngineTest::TearDown();
  }

  tree_node* Decl(tree_code code, const char* name, long msb, long lsb, uint32_t width) {
    tree_node* d = make_node(code);
    d->width = width;
    if (code != NET_SCALAR_DECL) {
      DECL_MSB_VALUE(d) = msb;
      DECL_LSB_VALUE(d) = lsb;
    }
    if (msb >= lsb) d->flags |= TF_DESCENDING;
    DECL_STORAGE(d) = keep(malloc_X(top_group(width) + 1));
    SET_DECL_STATE(d, X);
    TREE_FILE(d) = "t.v";
    names[d] = name;
    DECL_NAME(d) = get_identifier(name);
    return d;
  }
  tree_node* Reg(const char* name, long msb, long lsb) {
    const uint32_t w = uint32_t(msb > lsb ? msb - lsb : lsb - msb) + 1;
    return Decl(REG_VECTOR_DECL, name, msb, lsb, w);
  }
  tree_node* Scalar(const char* name) { return Decl(REG_SCALAR_DECL, name, 0, 0, 1); }
  tree_node* Mem(const char* name, long first, long second, uint32_t width) {
    tree_node* m = make_node(ARRAY_DECL);
    m->width = width;
    ARRAY_FIRST_VALUE(m) = first;
    ARRAY_SECOND_VALUE(m) = second;
    const long n = (first > second ? first - second : second - first) + 1;
    DECL_STORAGE(m) = keep(malloc_X(n * (top_group(width) + 1)));
    names[m] = name;
    return m;
  }
  tree_node* Net(const char* name, uint32_t width, int type = NET_WIRE_TYPE) {
    tree_node* n = Decl(width == 1 ? NET_SCALAR_DECL : NET_VECTOR_DECL, name, long(width) - 1, 0, width);
    n->type = uint8_t(type);
    SET_DECL_STATE(n, Z);
    for (int i = 0; i <= top_group(width); ++i) Storage(n)[i] = group{0, 0xffffffffu};
    return n;
  }
  tree_node* Source(tree_node* net) {
    tree_node* s = Decl(tree_code(net->code), "src", long(net->width) - 1, 0, net->width);
    s->type = net->type;
    s->flags |= TF_NET_SOURCE;
    s->chain = net;
    DECL_SOURCES(s) = DECL_SOURCES(net);
    DECL_SOURCES(net) = s;
    for (int i = 0; i <= top_group(net->width); ++i) Storage(s)[i] = group{0, 0xffffffffu};
    return s;
  }
  group* keep(group* g) {
    blocks.push_back(g);
    return g;
  }
  static group* Storage(tree_node* d) { return static_cast<group*>(DECL_STORAGE(d)); }

  // A value pushed for the next store, most significant bit first.
  void Push(const std::string& bits) {
    const uint32_t w = uint32_t(bits.size());
    group* at = *gStackPtr;
    for (int i = 0; i <= top_group(w); ++i) at[i] = group{0, 0};
    for (uint32_t k = 0; k < w; ++k) {
      const char c = bits[w - 1 - k];
      const uint32_t bit = 1u << (k % 32);
      if (c == '1' || c == 'x') at[k / 32].aval |= bit;
      if (c == 'z' || c == 'x') at[k / 32].bval |= bit;
    }
    set_width_state(w);
    *++gStackPtr = at + top_group(w) + 1;
  }
  void Put(tree_node* lval, const std::string& bits, tree_node* source = nullptr) {
    Push(bits);
    store(lval, source);
  }
  static std::string Text(const group* g, uint32_t w) {
    std::string s;
    for (long i = long(w) - 1; i >= 0; --i) s += "01zx"[group_bit(g[i / 32], int(i % 32))];
    return s;
  }
  static std::string Bits(tree_node* d) { return Text(Storage(d), d->width); }

  tree_node** Codes(tree_node* n) {
    lists.push_back({n, nullptr});
    return lists.back().data();
  }
  tree_node* BitRef(tree_node* d, tree_node* index) {
    tree_node* r = make_node(BIT_REF);
    TREE_OPERAND(r, 0) = d;
    SELECT_INDEX_CODES(r) = Codes(index);
    r->width = 1;
    return r;
  }
  tree_node* ArrayRef(tree_node* m, tree_node* index) {
    tree_node* r = make_node(ARRAY_REF);
    TREE_OPERAND(r, 0) = m;
    SELECT_INDEX_CODES(r) = Codes(index);
    r->width = m->width;
    return r;
  }
  part_info* Info(uint32_t hi, uint32_t lo) {
    infos.emplace_back();
    build_part_info(&infos.back(), hi, lo);
    return &infos.back();
  }
  // d[hi:lo] in storage positions.
  tree_node* PartRef(tree_node* d, uint32_t hi, uint32_t lo) {
    tree_node* r = make_node(PART_REF);
    TREE_OPERAND(r, 0) = d;
    PART_INFO(r) = Info(hi, lo);
    PART_STORAGE(r) = Storage(d) + lo / 32;
    r->width = hi - lo + 1;
    return r;
  }
  // {parts...} written as in the source, most significant first.
  tree_node* Concat(std::vector<tree_node*> parts) {
    tree_node* list = nullptr;
    uint32_t total = 0;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
      tree_node* cell = build_tree_list(*it, nullptr);
      tree_node* extra = build_tree_list(nullptr, nullptr);
      TREE_SLOT(extra, 1).p = Info(total + (*it)->width - 1, total);
      TREE_VALUE(cell) = extra;
      total += (*it)->width;
      list = chainon(list, cell);
    }
    tree_node* c = make_node(CONCAT_REF);
    TREE_OPERAND(c, 0) = list;
    c->width = total;
    return c;
  }
  tree_node* Int(long v) { return build_int_cst(v); }

  tree_node* Assign(tree_node* target, tree_node* rhs, int line = 1) {
    tree_node* a = make_node(ASSIGN_CONT_STMT);
    TREE_OPERAND(a, 0) = target;
    TREE_SLOT(a, 2).p = Codes(rhs);
    TREE_FILE(a) = "t.v";
    TREE_LINE(a) = line;
    return a;
  }
  // The markers of an undelayed continuous assignment on what it reads.
  void Drive(tree_node* assign, std::vector<tree_node*> reads) {
    Marker_info info{nullptr, 0, nullptr, nullptr, M_ASSIGNMENT | M_PERMANENT, nullptr};
    for (tree_node* d : reads) BuildMarker(d, &info);
    for (Marker* m = info.head; m; m = m == info.tail ? nullptr : m->ring) m->info = assign;
  }
  tree_node* Delay(long ticks) {
    tree_node* d = make_node(DELAY_EXPR);
    d->label = 1;
    DELAY_CODES(d, 0) = Codes(Int(ticks));
    return d;
  }
  // A net's process and the net markers on its sources.
  SCB* NetProcess(tree_node* net, tree_node* delay = nullptr) {
    SCB* p = BuildSCallBack(net, EVENT_LIST);
    Marker_info info{p, 0, nullptr, nullptr, M_NET | M_PERMANENT, delay};
    for (tree_node* s = DECL_SOURCES(net); s; s = DECL_SOURCES(s)) BuildMarker(s, &info);
    return p;
  }
  // Runs the processes of assignments and nets until nothing is left.
  void Run() {
    tree_node* pc = dispatch_pc(NO_LIST);
    for (int i = 0; i < 100 && pc; ++i) {
      if (pc->code == ASSIGN_CONT_STMT) pc = exec_cont_assign_process(pc);
      else if (pc->code == NET_SCALAR_DECL || pc->code == NET_VECTOR_DECL) pc = exec_net_process(pc);
      else FAIL() << "unexpected statement";
    }
  }

  // A gate marker whose input routine logs what it sees.
  static void Logger(Marker* m) {
    // With the number of ready processes, to place it among process markers.
    if (m->info) return (*gLog).push_back(static_cast<const char*>(m->info));
    (*gLog).push_back((*gNames)[m->decl] + "=" + Text(Storage(m->decl), m->decl->width) +
                      (gReadyList ? "/ready" : "") + (Now() ? "@" + std::to_string(Now()) : ""));
  }
  void Watch(tree_node* d) {
    tree_node* g = make_node(GATE_INSTANCE);
    SET_GATE_ROUTINE(g, &Logger);
    Marker_info info{reinterpret_cast<SCB*>(g), 0, nullptr, nullptr, M_GATE | M_PERMANENT, nullptr};
    BuildMarker(d, &info);
  }
  // A run of markers for a process, closed into a ring.
  Marker* Ring(SCB* p, std::vector<tree_node*> decls, uint32_t flags = 0) {
    Marker_info info{p, 0, nullptr, nullptr, flags, nullptr};
    for (tree_node* d : decls) BuildMarker(d, &info);
    if (info.tail) info.tail->ring = info.head;
    return info.head;
  }
  std::vector<SCB*> Ready() {
    std::vector<SCB*> v;
    for (SCB* s = gReadyList; s; s = s->next) v.push_back(s);
    return v;
  }

  std::deque<std::vector<tree_node*>> lists;
  std::deque<part_info> infos;
  std::vector<group*> blocks;
  std::vector<std::string> log;
  std::map<tree_node*, std::string> names;
  static std::vector<std::string>* gLog;
  static std::map<tree_node*, std::string>* gNames;
};
std::vector<std::string>* Store::gLog = nullptr;
std::map<tree_node*, std::string>* Store::gNames = nullptr;

// The first marker of a declaration's list that a change would act on: a
// woken wait's marker stays in the list, passed over, until its process
// waits again.
Marker* FirstActive(tree_node* d) {
  Marker* m = DECL_EVENT(d);
  while (m && is_dormant(m)) m = m->next;
  return m;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

// ---- markers --------------------------------------------------------------

TEST_F(Store, OneMarkerPerDeclarationPerRunAndOneWake) {
  tree_node* a = Scalar("a");
  SCB* p = BuildSCallBack(nullptr, EVENT_LIST);
  Marker_info info{p, 0, nullptr, nullptr, 0, nullptr};
  BuildMarker(a, &info);
  BuildMarker(a, &info);  // @(a or a)
  EXPECT_EQ(info.head, info.tail) << "a declaration gets one marker per run";
  info.tail->ring = info.head;
  thread_all_markers(info.head);
  Put(a, "1");
  EXPECT_EQ(Ready(), std::vector<SCB*>{p});
  EXPECT_EQ(p->list, READY_LIST);
  EXPECT_EQ(FirstActive(a), nullptr) << "an event control's marker leaves the list when it fires";
}

TEST_F(Store, EdgeTestKeepsTheMarkerUntilItHolds) {
  tree_node* clk = Scalar("clk");
  Put(clk, "1");
  SCB* p = BuildSCallBack(nullptr, EVENT_LIST);
  Marker* m = Ring(p, {clk}, M_TEST);
  tree_node** cond = Codes(clk);
  m->info = &cond;
  WaitOnEvent(m, p);
  Put(clk, "0");
  EXPECT_TRUE(Ready().empty()) << "a falling edge does not wake @(posedge clk)";
  EXPECT_EQ(FirstActive(clk), m) << "the marker stays threaded";
  Put(clk, "1");
  EXPECT_EQ(Ready(), std::vector<SCB*>{p});
  EXPECT_EQ(FirstActive(clk), nullptr);
}

TEST_F(Store, AWaitAgainComesAfterTheWaitsThatCameMeanwhile) {
  tree_node* a = Scalar("a");
  SCB* p1 = BuildSCallBack(nullptr, EVENT_LIST);
  SCB* p2 = BuildSCallBack(nullptr, EVENT_LIST);
  Marker* r1 = Ring(p1, {a});
  Marker* r2 = Ring(p2, {a});
  WaitOnEventOther(p1, r1, nullptr);
  Put(a, "1");
  EXPECT_EQ(Ready(), std::vector<SCB*>{p1});
  // p2 waits while p1 is ready; p1 waiting again comes after it.
  WaitOnEventOther(p2, r2, nullptr);
  WaitOnEventOther(p1, r1, nullptr);
  Put(a, "0");
  EXPECT_EQ(Ready(), (std::vector<SCB*>{p2, p1}));
  // Both wait again, p2 first: the last in the list stays where it is.
  WaitOnEventOther(p2, r2, nullptr);
  WaitOnEventOther(p1, r1, nullptr);
  Put(a, "1");
  EXPECT_EQ(Ready(), (std::vector<SCB*>{p2, p1}));
  WaitOnEventOther(p1, r1, nullptr);
  WaitOnEventOther(p2, r2, nullptr);
  Put(a, "0");
  EXPECT_EQ(Ready(), (std::vector<SCB*>{p1, p2}));
}

TEST_F(Store, WaitersChainAndWakeOnce) {
  tree_node* a = Scalar("a");
  tree_node* b = Scalar("b");
  // Two processes on one statement's ring: the later comes first.
  SCB* p1 = BuildSCallBack(nullptr, EVENT_LIST);
  SCB* p2 = BuildSCallBack(nullptr, EVENT_LIST);
  Marker* ring = Ring(p1, {a, b});
  WaitOnEventOther(p1, ring, nullptr);
  WaitOnEventOther(p2, ring, nullptr);
  EXPECT_EQ(p1->list, WAIT_LIST);
  Put(a, "0");
  EXPECT_EQ(Ready(), (std::vector<SCB*>{p2, p1}));
  EXPECT_EQ(FirstActive(a), nullptr);
  EXPECT_EQ(FirstActive(b), nullptr) << "the whole ring leaves the lists";

  // Markers that stay threaded: a process already ready is not appended again.
  SCB* p3 = BuildSCallBack(nullptr, EVENT_LIST);
  Ring(p3, {a, b}, M_PERMANENT);
  Put(a, "1");
  Put(b, "1");
  EXPECT_EQ(Ready(), (std::vector<SCB*>{p2, p1, p3}));
}

TEST_F(Store, MarkersActInThreadedOrderAndWaitAllWithoutMarkersWaitsForGood) {
  tree_node* a = Reg("a", 3, 0);
  Watch(a);
  SCB* p = BuildSCallBack(nullptr, EVENT_LIST);
  Ring(p, {a}, M_PERMANENT);
  Watch(a);
  Put(a, "0101");
  EXPECT_EQ(Join(log), "a=0101 a=0101/ready") << "the process marker acts between the two gate markers";
  EXPECT_EQ(Ready(), std::vector<SCB*>{p});

  SCB* q = BuildSCallBack(nullptr, READY_LIST);
  ASSERT_EQ(gReadyList, p);
  dispatcher(FREE_LIST);  // p ends; q runs
  ASSERT_EQ(gReadyList, q);
  WaitOnEventAll(nullptr, nullptr);
  EXPECT_EQ(q->list, WAIT_LIST);
  EXPECT_EQ(q->resume, 1);
  EXPECT_EQ(gReadyList, nullptr);
}

TEST_F(Store, ThreadedOrderSurvivesLeavingAndComingBack) {
  tree_node* a = Scalar("a");
  tree_node* g = make_node(GATE_INSTANCE);
  SET_GATE_ROUTINE(g, &Logger);
  std::vector<Marker*> m;
  for (const char* name : {"g1", "g2", "g3", "g4"}) {
    Marker_info info{reinterpret_cast<SCB*>(g), 0, nullptr, nullptr, M_GATE, nullptr};
    BuildMarker(a, &info);
    info.head->info = const_cast<char*>(name);
    m.push_back(info.head);
  }
  thread_marker(m[0]);
  thread_marker(m[1]);
  thread_marker(m[2]);
  unthread_marker(m[2]);  // the last
  thread_marker(m[3]);
  unthread_marker(m[0]);  // the first
  thread_marker(m[0]);
  thread_marker(m[2]);
  unthread_marker(m[3]);  // one in the middle
  Put(a, "1");
  EXPECT_EQ(Join(log), "g2 g1 g3");
}

// ---- the store ------------------------------------------------------------

TEST_F(Store, WholeDeclarations) {
  tree_node* r = Reg("r", 3, 0);
  Watch(r);
  tree_node* stmt = make_node(ASSIGN_STMT);
  TREE_FILE(stmt) = "top.v";
  TREE_LINE(stmt) = 12;
  gCurrentTime = T(40);
  Put(r, "1x0z", stmt);
  EXPECT_EQ(Bits(r), "1x0z");
  EXPECT_EQ(DECL_STATE(r), X) << "any x bit makes the summary x";
  EXPECT_EQ(Join(log), "r=1x0z@40");
  log.clear();
  gCurrentTime = T(50);
  tree_node* stmt2 = make_node(ASSIGN_STMT);
  TREE_FILE(stmt2) = "top.v";
  TREE_LINE(stmt2) = 13;
  Put(r, "1x0z", stmt2);
  EXPECT_TRUE(log.empty()) << "an equal value notifies nothing";
  EXPECT_EQ(DECL_LAST_TIME(r), 50u) << "but the store is still recorded";
  EXPECT_EQ(DECL_LAST_LINE(r), 13);
  EXPECT_STREQ(DECL_LAST_FILE(r), "top.v");

  struct Case {
    const char* value;
    logical_value summary;
  };
  for (const Case& c : {Case{"0000", ZERO}, {"0010", ONE}, {"0z10", Z}, {"xz10", X}}) {
    Put(r, c.value);
    EXPECT_EQ(DECL_STATE(r), c.summary) << c.value;
  }

  // A 70-bit register: the top group is stored under its mask.
  tree_node* w = Reg("w", 69, 0);
  std::string v(70, '0');
  v[0] = '1';
  v[69] = 'z';
  Push(std::string(2, '1') + v);  // two bits above the width
  gStackPtr[-1][2].aval |= 0xffffff00u;
  set_width_state(70);
  store(w, nullptr);
  EXPECT_EQ(Bits(w), v);
  EXPECT_EQ(Storage(w)[2].aval & ~0x3fu, 0u) << "no bits above the width";

  // Scalars compare summaries.
  tree_node* s = Scalar("s");
  Watch(s);
  log.clear();
  Put(s, "10");  // only bit 0 counts
  Put(s, "0");
  Put(s, "z");
  EXPECT_EQ(Join(log), "s=0@50 s=z@50");
}

TEST_F(Store, BitSelects) {
  tree_node* r = Reg("r", 7, 0);
  tree_node* i = Reg("i", 3, 0);
  Put(r, "00000000");
  Watch(r);
  struct Case {
    const char* index;
    const char* value;
    const char* after;
    bool notified;
  };
  const Case cases[] = {
      {"0010", "1", "00000100", true},
      {"0010", "1", "00000100", false},  // no change
      {"00x1", "0", "00000100", false},  // an index with x names no bit: nothing, as in Icarus
      {"1001", "1", "00000100", false},  // r[9]: nothing
  };
  for (const Case& c : cases) {
    log.clear();
    Put(i, c.index);
    Put(BitRef(r, i), c.value);
    EXPECT_EQ(Bits(r), c.after) << c.index;
    EXPECT_EQ(!log.empty(), c.notified) << c.index;
  }

  // reg [0:7]: bit 0 is the most significant.
  tree_node* q = Reg("q", 0, 7);
  Put(q, "00000000");
  Put(BitRef(q, Int(0)), "1");
  EXPECT_EQ(Bits(q), "10000000");
  EXPECT_EQ(Storage(q)[0].aval, 0x80u);

  // An evaluated index with x stores nothing; out of range notifies nothing.
  log.clear();
  Push("1");
  StoreToEvaluatedBitRef(group{1, 0}, BitRef(r, Int(0)), nullptr);
  EXPECT_EQ(Bits(r), "00000110");
  Push("1");
  StoreToEvaluatedBitRef(group{6, 2}, BitRef(r, Int(0)), nullptr);
  EXPECT_EQ(Bits(r), "00000110");
  Push("0");
  gCurrentTime = T(9);
  StoreToEvaluatedBitRef(group{12, 0}, BitRef(r, Int(0)), nullptr);
  EXPECT_EQ(Bits(r), "00000110");
  EXPECT_NE(DECL_LAST_TIME(r), 9u) << "an evaluated index out of range reports nothing";
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(Store, PartSelectsAndMemories) {
  tree_node* r = Reg("r", 39, 0);
  Put(r, std::string(40, '0'));
  Watch(r);
  Put(PartRef(r, 35, 28), "1x1x0z0z");  // across the group boundary
  EXPECT_EQ(Bits(r), "00001x1x0z0z" + std::string(28, '0'));
  Put(PartRef(r, 35, 28), "1x1x0z0z");
  EXPECT_EQ(log.size(), 1u) << "an unchanged part notifies nothing";

  tree_node* mem = Mem("mem", 0, 3, 8);
  tree_node* i = Reg("i", 3, 0);
  SCB* p = BuildSCallBack(nullptr, EVENT_LIST);
  Marker* ring = Ring(p, {mem});
  WaitOnEvent(ring, p);
  Put(i, "00x1");
  Put(ArrayRef(mem, i), "10101010");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Text(Storage(mem) + k, 8), "xxxxxxxx") << "mem[x] changes nothing";
  EXPECT_TRUE(Ready().empty()) << "and wakes nobody";
  Put(i, "0010");
  Put(ArrayRef(mem, i), "10101010");
  EXPECT_EQ(Text(Storage(mem) + 2, 8), "10101010");
  EXPECT_EQ(Ready(), std::vector<SCB*>{p});
  Put(ArrayRef(mem, Int(9)), "11111111");
  EXPECT_EQ(Text(Storage(mem) + 2, 8), "10101010") << "out of range stores nothing";

  SCB* q = BuildSCallBack(nullptr, EVENT_LIST);
  WaitOnEvent(Ring(q, {mem}), q);
  Put(ArrayRef(mem, Int(9)), "11111111");
  EXPECT_EQ(Ready(), (std::vector<SCB*>{p, q})) << "an out-of-range element still wakes the waiters";
  Push("11110000");
  StoreToEvaluatedArrayRef(group{3, 0}, ArrayRef(mem, Int(0)), nullptr);
  EXPECT_EQ(Text(Storage(mem) + 3, 8), "11110000");
}

TEST_F(Store, ConcatenationsNotifyAfterEveryPart) {
  tree_node* a = Reg("a", 3, 0);
  tree_node* b = Reg("b", 35, 0);
  tree_node* c = Scalar("c");
  Put(a, "0000");
  Put(b, std::string(36, '0'));
  Put(c, "0");
  Watch(a);
  Watch(b);
  Watch(c);
  // {a, b, c} = 41 bits: c lowest, stored first; a stored last, notified first.
  std::string bv = "1" + std::string(34, '0') + "x";
  Put(Concat({a, b, c}), "1z01" + bv + "1");
  EXPECT_EQ(Bits(a), "1z01");
  EXPECT_EQ(Bits(b), bv);
  EXPECT_EQ(Bits(c), "1");
  EXPECT_EQ(Join(log), "a=1z01 b=" + bv + " c=1") << "every watcher sees every part written";
  EXPECT_EQ(gConcatStores, 0);

  // A part that changes nothing defers nothing.
  log.clear();
  Put(Concat({a, c}), "1z010");
  EXPECT_EQ(Join(log), "c=0");
}

TEST_F(Store, UnknownLvalueIsFatal) {
  EXPECT_THROW(store(make_node(IF_STMT), nullptr), int);
  ASSERT_FALSE(Errors().empty());
  EXPECT_EQ(Errors().back(), "Internal error: Unimplemented lval reference: if_stmt");
}

}  // namespace

namespace {

// ---- continuous assignments and nets --------------------------------------

TEST_F(Store, DelayedAssignmentIsInertial) {
  // assign #5 y = a: a first assignment into a temporary, and a process
  // that moves the temporary on after the delay.
  tree_node* a = Reg("a", 3, 0);
  tree_node* y = Reg("y", 3, 0);
  tree_node* tmp = Decl(TMP_DECL, "tmp", 3, 0, 4);
  tree_node* first = Assign(tmp, a);
  tree_node* second = Assign(y, tmp);
  first->chain = second;
  Drive(first, {a});
  SCB* r = BuildSCallBack(second, EVENT_LIST);
  Marker_info info{r, 0, nullptr, nullptr, M_ASSIGNMENT | M_PERMANENT, Delay(5)};
  BuildMarker(tmp, &info);
  Watch(y);
  Put(a, "0001");
  EXPECT_EQ(r->list, TIME_LIST);
  gCurrentTime = T(2);
  Put(a, "0010");
  EXPECT_EQ(r->time, T(7)) << "a change before the delay has run moves the pending update";
  Run();
  EXPECT_EQ(Join(log), "y=0010/ready@7") << "the change at 0 is never applied";
}

TEST_F(Store, TwoDriversOfAWireResolveOnceAfterTheGates) {
  tree_node* w = Net("w", 4);
  tree_node* s1 = Source(w);
  tree_node* s2 = Source(w);
  SCB* p = NetProcess(w);
  Watch(w);
  static bool gateDue;
  gateDue = true;
  gSchedHooks.gate_due_now = [] { return gateDue; };
  gSchedHooks.handle_next_due_gate = [] {
    gateDue = false;
    Store::gLog->push_back("gate");
  };
  Put(s1, "0011");
  Put(s2, "zz11");
  Put(s2, "zz1x");
  EXPECT_EQ(gNetList, p);
  EXPECT_EQ(p->next, nullptr) << "on the net list once";
  Run();
  gSchedHooks = TSchedHooks{};
  init_marker();
  // The dispatcher updates the net itself, not as a ready process.
  EXPECT_EQ(Join(log), "gate w=001x");
}

TEST_F(Store, TracedAssignmentsAnnounceThemselves) {
  tree_node* a = Scalar("a");
  tree_node* y = Scalar("y");
  Drive(Assign(y, a, 17), {a});
  gInSimulation = 1;
  gTraceFlag = 1;
  Put(a, "1");
  gTraceFlag = 0;
  gInSimulation = 0;
  EXPECT_EQ(Bits(y), "1");
  EXPECT_NE(client.output.find("** Triggering Continuous Assignment:\n"), std::string::npos);
  EXPECT_EQ(Join(log), "trace L17 1 10");
}

TEST_F(Store, StartOfSimulationRunsEveryAssignmentInDeclarationOrder) {
  tree_node* a = Reg("a", 3, 0);
  Put(a, "0101");
  tree_node* y1 = Reg("y1", 3, 0);
  tree_node* y2 = Scalar("y2");
  add_cont_assign_list(Assign(y1, a));
  add_cont_assign_list(Assign(y2, Int(1)));
  // A supply0 net with its pull source.
  tree_node* n = Net("n", 1, NET_SUPPLY0_TYPE);
  tree_node* pull = Source(n);
  NetProcess(n);
  add_cont_assign_list(pull);
  // A delayed net driven by an assignment of a known value: x until its
  // delay has passed.
  tree_node* d = Net("d", 4);
  tree_node* drv = Source(d);
  NetProcess(d, Delay(3));
  add_cont_assign_list(Assign(drv, a));
  for (tree_node* t : {y1, y2, n, d}) Watch(t);
  initialize_cont_assignments();
  EXPECT_EQ(Join(log), "y1=0101 y2=1 n=0 d=xxxx") << "each once, in the order written, even without a change";
  EXPECT_EQ(gInInitial, 0);
  EXPECT_EQ(client.output.find("Net scheduled\n"), std::string::npos) << "said only while tracing";
  EXPECT_NE(gTimeList, nullptr) << "the delayed net's value waits for its delay";
}

int gPathTakes;
std::vector<std::string> gGateCalls;
TEST_F(Store, DueGateEventGoesToItsPathsOrItsOutputs) {
  tree_node* g = make_node(GATE_INSTANCE);
  SET_GATE_PROPAGATE(g, [](tree_node*) { gGateCalls.push_back("drive"); });
  gHandleSpecifyPath = [](tree_node*) { return gPathTakes; };
  gGateCalls.clear();
  gPathTakes = 1;
  handle_gate(g);
  EXPECT_TRUE(gGateCalls.empty()) << "a module path takes the event over";
  gPathTakes = 0;
  handle_gate(g);
  EXPECT_EQ(gGateCalls, std::vector<std::string>{"drive"});
  gHandleSpecifyPath = nullptr;
  EXPECT_THROW(handle_gate(make_node(IF_STMT)), int) << "only a gate instance";
}

}  // namespace

namespace {

TEST_F(Store, ZeroDelayFeedbackEndsTheRunInsteadOfTheStack) {
  // A long chain of assignments nests as deep as it is long, and works.
  std::vector<tree_node*> d;
  for (int i = 0; i <= 2000; ++i) d.push_back(Reg("d", 3, 0));
  for (int i = 0; i < 2000; ++i) Drive(Assign(d[size_t(i) + 1], d[size_t(i)]), {d[size_t(i)]});
  Put(d[0], "0101");
  EXPECT_EQ(Bits(d[2000]), "0101");

  // assign a = ~a never settles.
  tree_node* a = Scalar("a");
  tree_node* assign = Assign(a, a);
  tree_node* invert = make_node(BIT_NOT_EXPR);
  invert->width = 1;
  lists.push_back({a, invert, nullptr});
  TREE_SLOT(assign, 2).p = lists.back().data();
  Drive(assign, {a});
  EXPECT_THROW(Put(a, "0"), int);
  ASSERT_FALSE(Errors().empty());
  EXPECT_EQ(Errors().back(), "Continuous assignments loop without delay through 'a'");
  gStackPtr = gRBase;
}

}  // namespace
}  // namespace store_test
