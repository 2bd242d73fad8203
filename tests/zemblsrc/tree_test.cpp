// Pools, nodes, identifiers, constants and lists, and the engine's start and end.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine_fixture.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/hugemem.h"

using namespace zembl;
using enginetest::EngineTest;

namespace {

struct PoolTest : EngineTest {
  zembl::obstack pool{};
  void SetUp() override {
    EngineTest::SetUp();
    obstack_init(&pool);
  }
  void TearDown() override {
    obstack_release(&pool);
    EngineTest::TearDown();
  }
  int Chunks() {
    int n = 0;
    for (obstack_chunk* c = pool.chunk; c; c = c->prev) ++n;
    return n;
  }
};

TEST_F(PoolTest, ChunksAreMadeAsObjectsNeedThem) {
  obstack_alloc(&pool, 4080);
  EXPECT_EQ(Chunks(), 1);
  obstack_alloc(&pool, 1);
  EXPECT_EQ(Chunks(), 2);
  EXPECT_EQ(pool.chunk->capacity, 4080);

  obstack_alloc(&pool, 10000);
  EXPECT_EQ(pool.chunk->capacity, 10000);
}

TEST_F(PoolTest, LargePoolsAskForFewerLargerChunks) {
  for (int i = 0; i < 400; ++i) obstack_alloc(&pool, 4000);
  EXPECT_LT(Chunks(), 60);
  EXPECT_GT(pool.chunk->capacity, 4080 * 8);
  EXPECT_LE(pool.chunk->capacity, kObstackMaxChunkSize);
}

TEST_F(PoolTest, GrowingObjectMovesWholeIntoALargerChunk) {
  obstack_alloc(&pool, 2000);
  std::string a(3000, 'a'), b(2000, 'b');
  obstack_grow(&pool, a.data(), long(a.size()));
  obstack_grow(&pool, b.data(), long(b.size()));
  EXPECT_EQ(pool.chunk->capacity, 5000);
  EXPECT_EQ(obstack_object_size(&pool), 5000);
  char* p = static_cast<char*>(obstack_finish(&pool));
  EXPECT_EQ(std::string(p, 5000), a + b);
}

TEST_F(PoolTest, FinishAlignsToEightButNotPastTheChunk) {
  char* p = static_cast<char*>(obstack_alloc(&pool, 5));
  char* q = static_cast<char*>(obstack_alloc(&pool, 1));
  EXPECT_EQ(q - p, 8);
  // An oversized chunk whose capacity is no multiple of 8.
  obstack_alloc(&pool, 10001);
  EXPECT_EQ(pool.chunk->capacity, 10001);
  EXPECT_EQ(pool.chunk->next, 10001);
}

TEST_F(PoolTest, FreeToMarkReturnsLaterChunksAndKeepsTheFirst) {
  void* mark = obstack_alloc(&pool, 16);
  obstack_chunk* first = pool.chunk;
  for (int i = 0; i < 5; ++i) obstack_alloc(&pool, 4000);
  ASSERT_GT(Chunks(), 3);
  const size_t before = client.fLiveBytes;
  obstack_free(&pool, mark);
  EXPECT_EQ(pool.chunk, first);
  EXPECT_EQ(Chunks(), 1);
  EXPECT_LT(client.fLiveBytes, before);
  EXPECT_EQ(obstack_alloc(&pool, 8), mark);

  obstack_alloc(&pool, 4000);
  obstack_alloc(&pool, 4000);
  obstack_free(&pool, nullptr);
  EXPECT_EQ(pool.chunk, first);
  EXPECT_EQ(pool.chunk->next, 0);
}

TEST_F(PoolTest, BrokenUseEndsTheCompileWithAnAssertion) {
  obstack_grow(&pool, "abc", 3);  // an object under construction
  EXPECT_THROW(
      {
        try {
          obstack_alloc(&pool, 8);
        } catch (int code) {
          EXPECT_EQ(code, 1);
          throw;
        }
      },
      int);
}

TEST_F(EngineTest, TemporaryPoolEmptiesBackToItsFirstObject) {
  void* a = obstack_alloc(&gTemporaryObstack, 100);
  EXPECT_EQ(a, gTemporaryFirstObject);
  clear_temporary();
  EXPECT_EQ(obstack_alloc(&gTemporaryObstack, 8), gTemporaryFirstObject);
}

TEST_F(EngineTest, NodesAreSizedAndCountedByClass) {
  const long x0 = num_nodes_x, b0 = num_nodes_b, s0 = num_nodes_s, g0 = num_nodes_g;
  struct Case {
    tree_code code;
    long words;
  } cases[] = {{MODULE_BLOCK, kBlockFixed + 8}, {GATE_INSTANCE, kGateFixed}, {ERROR_MARK, 0},
               {ASSIGN_STMT, kStmtFixed + 3}, {INTEGER_DECL, kDeclFixed}, {PLUS_EXPR, 2}};
  for (const auto& c : cases) {
    const int h = gTreeNodeHistogram[c.code];
    tree_node* t = make_node(c.code);
    EXPECT_EQ(t->code, c.code);
    EXPECT_EQ(node_size(c.code), long(sizeof(tree_node)) + 8 * c.words) << gTreeCodeName[c.code];
    EXPECT_EQ(gTreeNodeHistogram[c.code], h + 1);
  }
  EXPECT_EQ(num_nodes_b, b0 + 1);
  EXPECT_EQ(num_nodes_g, g0 + 1);
  EXPECT_EQ(num_nodes_s, s0 + 1);
  EXPECT_EQ(num_nodes_x, x0 + 1);
  EXPECT_TRUE(make_node(REAL_DECL)->flags & TF_REAL);
}

// A merged port's net and an instance's name in its parent are records cut
// short: every word their readers take lies before the cut.
TEST_F(EngineTest, ShortDeclarationRecordsEndAfterTheirWords) {
  tree_node* d = make_node(NET_SCALAR_DECL);
  auto word = [d](void* p) { return int(static_cast<tree_word*>(p) - &TREE_WORD(d, 0)); };
  const int naming[] = {word(&DECL_CONTEXT(d)), word(&DECL_REDIRECT(d)), word(&DECL_NAME(d)), word(&TREE_FILE(d)),
                        word(&TREE_LINE(d))};
  for (int w : naming) {
    EXPECT_LT(w, kBlockDeclWords);
    EXPECT_LT(w, kMergedPortWords);
  }
  EXPECT_LT(word(&DECL_COLLAPSED(d)), kMergedPortWords);
  EXPECT_LT(word(&DECL_STORAGE(d)), kMergedPortWords);
  // What a merged port's net no longer has of its own lies after the cut.
  for (int w : {word(&DECL_EVENT(d)), word(&DECL_LAST_TIME(d)), word(&DECL_LAST_SOURCE(d)),
                word(&DECL_INLINE_VALUE(d)), word(&DECL_EVENT_TAIL(d)), word(&DECL_DRIVE(d)), word(&DECL_DELAY(d)),
                word(&DECL_SOURCES(d))})
    EXPECT_GE(w, kMergedPortWords);
  // A full copy of a short record starts with nothing past the cut.
  DECL_NAME(d) = get_identifier("p");
  tree_node* shorter = copy_merged_port(d);
  EXPECT_TRUE(is_merged_port_record(shorter));
  tree_node* full = copy_node(shorter);
  EXPECT_FALSE(is_merged_port_record(full));
  EXPECT_EQ(DECL_NAME(full), DECL_NAME(d));
  EXPECT_EQ(DECL_SOURCES(full), nullptr);
  EXPECT_EQ(DECL_EVENT(full), nullptr);
}

// A declaration's operands lie in its record, clear of the words every
// declaration has (the range included), whatever their number.
TEST_F(EngineTest, DeclarationOperandsOverlapNoFixedWord) {
  for (int code = 0; code < 144; ++code) {
    if (TREE_CODE_CLASS(code) != 'd' || code == BLOCK_DECL) continue;
    SCOPED_TRACE(gTreeCodeName[code]);
    tree_node* d = make_node(tree_code(code));
    const int first = gTreeCodeFixed[code], last = first + gTreeCodeLength[code];
    for (int fixed : {int(&DECL_COLLAPSED(d) - &TREE_WORD(d, 0).node), int(&DECL_MSB(d) - &TREE_WORD(d, 0).node),
                      int(&DECL_LSB(d) - &TREE_WORD(d, 0).node), int(&DECL_NAME(d) - &TREE_WORD(d, 0).node),
                      int(reinterpret_cast<tree_word*>(&DECL_DRIVE(d)) - &TREE_WORD(d, 0)),
                      int(reinterpret_cast<tree_word*>(&DECL_MSB_VALUE(d)) - &TREE_WORD(d, 0)),
                      int(reinterpret_cast<tree_word*>(&DECL_LSB_VALUE(d)) - &TREE_WORD(d, 0))})
      EXPECT_TRUE(fixed < first || fixed >= last) << "word " << fixed;
    EXPECT_LE(long(sizeof(tree_node)) + 8L * last, node_size(code));
  }
}

// Each class's nodes carry the file and the line their class reads
// (declarations the token's line, blocks and statements the statement's),
// statements their scope; declarations start a cache line;
// expressions come from the expression pool, identifiers from the
// permanent one whichever pool is current.
TEST_F(EngineTest, NodesArePlacedAndStampedByClass) {
  client.SetInputFileName("p.v");
  gLineNo = 3;
  gStmtLineNo = 9;
  tree_node* scope = make_node(MODULE_BLOCK);
  gCurrentScope = scope;
  struct Case {
    tree_code code;
    long line;  // 0: not stamped
    bool scoped, aligned;
  } cases[] = {{INTEGER_DECL, 3, false, true}, {REAL_DECL, 3, false, true}, {MODULE_BLOCK, 9, false, false},
               {ASSIGN_STMT, 9, true, false},   {GATE_INSTANCE, 0, false, false}, {PLUS_EXPR, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(gTreeCodeName[c.code]);
    tree_node* t = make_node(c.code);
    if (c.line) {
      EXPECT_STREQ(TREE_FILE(t), "p.v");
      EXPECT_EQ(TREE_LINE(t), c.line);
    }
    if (c.scoped) {
      EXPECT_EQ(STMT_SCOPE(t), scope);
    }
    if (c.aligned) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(t) % 64, 0u);
    }
  }
  tree_node* e = make_node(PLUS_EXPR);
  EXPECT_EQ(static_cast<char*>(obstack_next_free(gExpressionObstack)), reinterpret_cast<char*>(e) + node_size(PLUS_EXPR));
  zembl::obstack* current = gCurrentObstack;
  gCurrentObstack = gExpressionObstack;
  tree_node* id = make_node(IDENTIFIER_NODE);
  gCurrentObstack = current;
  EXPECT_EQ(static_cast<char*>(obstack_next_free(permanent_obstack())),
            reinterpret_cast<char*>(id) + node_size(IDENTIFIER_NODE));
}

TEST_F(EngineTest, StatementsAreStampedAndCopiesLoseOnlyTheirChain) {
  client.SetInputFileName("top.v");
  gStmtLineNo = 12;
  tree_node* a = build_int_cst(1);
  tree_node* s = build_stmt(ASSIGN_STMT, 7, a, a, nullptr);
  s->chain = s;
  EXPECT_STREQ(TREE_FILE(s), "top.v");
  EXPECT_EQ(TREE_LINE(s), 7);
  tree_node* c = copy_node(s);
  EXPECT_EQ(c->chain, nullptr);
  EXPECT_EQ(c->code, ASSIGN_STMT);
  EXPECT_EQ(TREE_LINE(c), 7);
  EXPECT_EQ(TREE_OPERAND(c, 0), a);
  EXPECT_EQ(TREE_OPERAND(c, 1), a);
  EXPECT_EQ(num_nodes_s, 1);  // copies count in the histograms only
}

TEST_F(EngineTest, IdentifiersAreInternedOnce) {
  tree_node* a = get_identifier("clk");
  EXPECT_EQ(get_identifier("clk"), a);
  EXPECT_NE(get_identifier("clk2"), a);
  EXPECT_EQ(a->width, 32u);
  EXPECT_EQ(IDENTIFIER_LENGTH(a), 3);
  EXPECT_EQ(identifier_hash("", nullptr) % 1009, 0u);
  // Many names, many in one bucket: all stay reachable, each once.
  std::vector<tree_node*> ids;
  for (int i = 0; i < 5000; ++i) ids.push_back(get_identifier(("n" + std::to_string(i)).c_str()));
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(get_identifier(("n" + std::to_string(i)).c_str()), ids[size_t(i)]);
  EXPECT_GT(identifier_bucket_count(), 1009u);
}

TEST_F(EngineTest, IntegerConstantsFromDoubles) {
  struct Case {
    double d;
    uintptr_t high, low;
    uint32_t width;
  } cases[] = {{4294967296.0, 1, 0, 64}, {2147483647.0, 0, 2147483647, 32}, {-5.0, 0, 5, 32},
               {2147483648.0, 0, 2147483648u, 64}};
  for (const auto& c : cases) {
    tree_node* t = build_64bit_cst(c.d);
    EXPECT_EQ(INT_CST_HIGH(t), c.high) << c.d;
    EXPECT_EQ(INT_CST_LOW(t), c.low) << c.d;
    EXPECT_EQ(t->width, c.width) << c.d;
    EXPECT_EQ(t->flags & (TF_CONSTANT | TF_INTEGER), TF_CONSTANT | TF_INTEGER);
  }
  unsigned long hi, lo;
  double_to_time64(-1.0, hi, lo);
  EXPECT_EQ(hi, 0xffffffffu);
  EXPECT_EQ(lo, 0xffffffffu);
  double_to_time64(4294967297.0, hi, lo);
  EXPECT_EQ(hi, 1u);
  EXPECT_EQ(lo, 1u);
}

TEST_F(EngineTest, ListsJoinReverseAndRecycle) {
  tree_node* a = build_tree_list(nullptr, nullptr);
  tree_node* b = tree_cons(nullptr, nullptr, a);
  EXPECT_EQ(list_length(b), 2);
  EXPECT_EQ(chainon(b, nullptr), b);
  EXPECT_EQ(chainon(nullptr, b), b);
  try {
    chainon(b, b);
    FAIL() << "a circular list was made";
  } catch (int code) {
    EXPECT_EQ(code, 1);
  }
  tree_node* one = build_tree_list(nullptr, nullptr);
  one->chain = nullptr;
  EXPECT_EQ(nreverse(one), one);
  EXPECT_EQ(one->chain, nullptr);
  EXPECT_EQ(nreverse(b), a);
  EXPECT_EQ(a->chain, b);
  EXPECT_EQ(b->chain, nullptr);

}

TEST_F(EngineTest, DeclarationQueries) {
  tree_node* n = get_identifier("n");
  tree_node* wire = build_decl(NET_SCALAR_DECL, n, NET_WIRE_TYPE);
  tree_node* trireg = build_decl(NET_SCALAR_DECL, n, NET_TRIREG_TYPE);
  tree_node* reg = build_decl(REG_SCALAR_DECL, n, 0);
  tree_node* ev = build_decl(EVENT_DECL, n, 0);
  tree_node* par = build_decl(PARAM_DECL, n, 0);
  EXPECT_STREQ(decl_type(wire), "wire");
  EXPECT_STREQ(decl_type(trireg), "trireg");
  EXPECT_STREQ(decl_type(ev), "event");
  EXPECT_STREQ(ident_name(reg), "n");

  tree_node* out = nullptr;
  EXPECT_FALSE(is_var(par, &out));
  EXPECT_TRUE(is_var(reg, &out));
  EXPECT_EQ(out, reg);

  tree_node* mixed = build_nt(CONCAT_REF, tree_cons(wire, nullptr, tree_cons(wire, nullptr, tree_cons(reg, nullptr, nullptr))));
  tree_node* empty = build_nt(CONCAT_REF, nullptr);
  EXPECT_FALSE(is_all_net(mixed));
  EXPECT_TRUE(is_all_net(empty));
  EXPECT_FALSE(is_all_net(gErrorMarkNode));
  EXPECT_FALSE(is_var(gErrorMarkNode, &out));
}

TEST_F(EngineTest, ShellExitClosesTheOutputFilesAndThrowsTheCode) {
  gLogFile = std::tmpfile();
  gLogAvailable = gLogEnable = 1;
  gKeyFile = std::tmpfile();
  gKeyAvailable = gKeyEnable = 1;
  for (int round = 0; round < 2; ++round) {
    try {
      shell_exit(0);
    } catch (int code) {
      EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(gLogFile, nullptr);
    EXPECT_EQ(gKeyFile, nullptr);
    EXPECT_EQ(gDumpFile, nullptr);
    EXPECT_EQ(gLogAvailable + gLogEnable + gKeyAvailable + gKeyEnable, 0);
  }
}

// The statistics' memory figure is the engine memory in use: what the
// engine takes and gives back, counted again from nothing by every start.
TEST_F(EngineTest, ShellMemoryInUseFollowsTheBlocks) {
  InitVerilog();
  const unsigned long start = shell_mem_used();
  EXPECT_LT(start, client.fLiveBytes);
  void* a = shell_malloc(1000);
  void* b = shell_malloc(24);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(shell_mem_used(), start + 1024);
  a = shell_realloc(a, 5000);
  ASSERT_TRUE(a);
  EXPECT_EQ(shell_mem_used(), start + 5024);
  shell_free(b);
  EXPECT_EQ(shell_mem_used(), start + 5000);
  // A block kept over a new start is no longer counted and can still go.
  shellinit();
  EXPECT_EQ(shell_mem_used(), 0u);
  void* c = shell_malloc(8);
  shell_free(a);
  EXPECT_EQ(shell_mem_used(), 8u);
  shell_free(c);
  EXPECT_EQ(shell_mem_used(), 0u);
}

// A compile's start takes its pools' first chunks from those the last
// compile's pools gave up, cleared as the host's blocks come; the host
// holds no more across compiles than before, and gets the kept chunks back
// when another host takes over.
TEST_F(EngineTest, PoolChunksKeptForTheNextCompileGoBackToTheirHost) {
  InitVerilog();
  init_tree();
  const size_t held = client.fLiveBytes;
  const unsigned long counted = shell_mem_used();
  for (int i = 0; i < 20; ++i) std::memset(permalloc(4000), 0xa5, 4000);
  InitVerilog();
  init_tree();
  EXPECT_EQ(client.fLiveBytes, held);
  EXPECT_EQ(shell_mem_used(), counted);
  for (void* block : {permalloc(3000), obstack_alloc(&gTemporaryObstack, 3000)}) {
    const auto* fresh = static_cast<const unsigned char*>(block);
    EXPECT_EQ(std::count(fresh, fresh + 3000, 0), 3000);
  }

  enginetest::TTestClient other;
  InitVerilog();
  SetZemblClient(&other);
  EXPECT_LT(client.fLiveBytes, held - 4 * kObstackChunkSize) << "the first host has its kept chunks back";
  init_tree();
  EXPECT_GT(other.fLiveBytes, 4u * kObstackChunkSize);
  InitVerilog();
  SetZemblClient(&client);
  EXPECT_LT(other.fLiveBytes, size_t(kObstackChunkSize)) << "the second host has its kept chunks back";
}

// Unsized decimals share one node per value within a compile, also once
// the table has grown, and a new compile makes its own.
TEST_F(EngineTest, SharedDecimalsAreOneNodePerValueAndCompile) {
  std::vector<tree_node*> first;
  for (uint32_t v = 0; v < 3000; ++v) first.push_back(shared_decimal_cst(v * 7919u));
  for (uint32_t v = 0; v < 3000; ++v) {
    ASSERT_EQ(shared_decimal_cst(v * 7919u), first[v]) << v;
    ASSERT_EQ(INT_CST_LOW(first[v]), uintptr_t(v * 7919u)) << v;
  }
  EXPECT_NE(first[1], first[2]);
  InitVerilog();
  init_tree();
  tree_node* again = shared_decimal_cst(7919u);
  EXPECT_NE(again, first[1]);
  EXPECT_EQ(INT_CST_LOW(again), 7919u);
  EXPECT_EQ(shared_decimal_cst(7919u), again);
}

// Large blocks may come from huge-page regions instead of the host: they
// are still zeroed, aligned and counted, keep their bytes when they grow,
// and their space is zeroed again when a region is reused.
TEST_F(EngineTest, LargeBlocksFromRegionsBehaveAsTheHostsDo) {
  InitVerilog();
  const unsigned long start = shell_mem_used();
  auto* a = static_cast<unsigned char*>(shell_malloc(200000));
  ASSERT_NE(a, nullptr);
  for (size_t i = 0; i < 200000; ++i) a[i] = static_cast<unsigned char>(i * 7);
  EXPECT_EQ(shell_mem_used(), start + 200000);
  a = static_cast<unsigned char*>(shell_realloc(a, 300000));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(shell_mem_used(), start + 300000);
  bool kept = true;
  for (size_t i = 0; i < 200000; ++i) kept = kept && a[i] == static_cast<unsigned char>(i * 7);
  EXPECT_TRUE(kept);
  a = static_cast<unsigned char*>(shell_realloc(a, 100));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[99], static_cast<unsigned char>(99 * 7));
  EXPECT_EQ(shell_mem_used(), start + 100);
  shell_free(a);
  EXPECT_EQ(shell_mem_used(), start);

  for (size_t bad : {kHugeBlockMin - 1, kHugeBlockMax + 1}) EXPECT_EQ(huge_alloc(bad, 16), nullptr) << bad;
  EXPECT_EQ(huge_alloc(kHugeBlockMin, 128), nullptr);
  EXPECT_EQ(huge_alloc(kHugeBlockMin, 24), nullptr);

  // Across several regions, in sizes that leave odd ends, freed in mixed order.
  std::vector<unsigned char*> blocks;
  std::vector<size_t> sizes;
  auto zero = [](const unsigned char* p, size_t n) {
    return std::all_of(p, p + n, [](unsigned char c) { return c == 0; });
  };
  for (int i = 0; i < 20; ++i) {
    const size_t n = i % 6 == 5 ? kHugeBlockMin + size_t(i) * 4104 : kHugeBlockMax;
    auto* p = static_cast<unsigned char*>(huge_alloc(n, 64));
    if (!p) GTEST_SKIP() << "no huge-page regions on this system";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    EXPECT_TRUE(zero(p, 64) && zero(p + n - 64, 64)) << i;
    std::memset(p, 0xA5, n);
    blocks.push_back(p);
    sizes.push_back(n);
  }
  huge_settle();
  // A block freed while its region lives on is taken again, zeroed: a pool
  // emptied and filled over and over stays where it is.
  unsigned char* again = blocks.back();
  for (int i = 0; i < 8; ++i) {
    huge_free(again, kHugeBlockMax);
    auto* p = static_cast<unsigned char*>(huge_alloc(kHugeBlockMax, 16));
    ASSERT_EQ(p, again) << i;
    EXPECT_TRUE(zero(p, kHugeBlockMax)) << i;
    std::memset(p, 0x5A, kHugeBlockMax);
  }
  for (size_t i = 0; i < blocks.size(); i += 2) huge_free(blocks[i], sizes[i]);
  for (size_t i = 1; i < blocks.size(); i += 2) huge_free(blocks[i], sizes[i]);
  // The last region stays for reuse; what it hands out again is zero.
  for (int i = 0; i < 4; ++i) {
    auto* p = static_cast<unsigned char*>(huge_alloc(kHugeBlockMax, 16));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(zero(p, kHugeBlockMax)) << i;
    blocks[size_t(i)] = p;
  }
  for (int i = 0; i < 4; ++i) huge_free(blocks[size_t(i)], kHugeBlockMax);
}

// A second compile starts from nothing: the first one's memory is back
// with the host and none of its names or macros are seen.
TEST_F(EngineTest, SecondCompileStartsCleanAndReleasesTheFirst) {
  InitVerilog();
  init_tree();
  init_macro();
  const size_t baseline = client.fLiveBytes;
  const long nodes = num_nodes;
  Source("`define WIDTH 8\nmodule m; wire [`WIDTH:0] a; endmodule\n");
  YYSTYPE v;
  while (yylex(&v) != EOF_) {
  }
  for (int i = 0; i < 20000; ++i) make_node(PLUS_EXPR);
  ASSERT_TRUE(lookup_macro("WIDTH"));
  ASSERT_GT(client.fLiveBytes, baseline + 100000);

  InitVerilog();
  init_tree();
  init_macro();
  EXPECT_EQ(client.fLiveBytes, baseline);
  EXPECT_EQ(lookup_macro("WIDTH"), nullptr);
  EXPECT_TRUE(lookup_macro("__OSTRIVAN__"));
  EXPECT_EQ(gErrorCount, 0);
  EXPECT_EQ(num_nodes, nodes);
}

}  // namespace
