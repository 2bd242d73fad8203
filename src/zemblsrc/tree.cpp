#include "zemblsrc/tree.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zemblsrc/client.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/scope.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/verilog.h"
#include "zemblsrc/strength.h"

#if defined(KV_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace zembl {

#include "zemblsrc/treecodes.inc"

uint8_t gTreeCodeFixed[144];

namespace {

obstack gPermanentObstack;
// Statements apart from the expressions, declarations and lists built
// between them: a process runs its statements one after the other, so that
// side by side they share cache lines.
obstack gStatementObstack;
// Declarations and gates, which start cache lines, apart from the lists,
// blocks and names between them: a module copy would otherwise leave a gap
// before each one, and a netlist makes thousands of copies.
obstack gLineObstack;

// The pool a node of these line-aligned codes is made in, given its class's.
obstack* line_pool(obstack* pool) { return pool == &gPermanentObstack ? &gLineObstack : pool; }

// Identifier buckets. The table starts at 1009 buckets and doubles when the
// chains grow long, so that interning stays one short walk per name in
// designs of millions of names.
std::vector<tree_node*> gIdBuckets;
// Unsized decimal constants of the source, one node per value: nothing
// writes a constant node (widening works on a copy), and a large design
// holds very many of the same few numbers.  An open table whose slots carry
// the compile they belong to: starting a compile forgets the last one's
// values without a walk, and the slots are kept, where a hash map gave its
// nodes back one by one and took them again from the host for every
// compile.
class TSharedDecimals {
 public:
  tree_node*& operator[](uint32_t value) {
    if ((fCount + 1) * 2 > fSlots.size()) Grow();
    Slot* s = Find(value);
    if (s->generation != fGeneration) {
      *s = {value, fGeneration, nullptr};
      ++fCount;
    }
    return s->node;
  }
  void clear() {
    fCount = 0;
    if (++fGeneration == 0) {
      for (Slot& s : fSlots) s.generation = 0;
      fGeneration = 1;
    }
  }

 private:
  struct Slot {
    uint32_t value;
    uint32_t generation;  // 0: never used
    tree_node* node;
  };
  Slot* Find(uint32_t value) {
    const size_t mask = fSlots.size() - 1;
    for (size_t i = (value * 2654435761u) >> fShift;; i = (i + 1) & mask) {
      Slot& s = fSlots[i];
      if (s.generation != fGeneration || s.value == value) return &s;
    }
  }
  void Grow() {
    std::vector<Slot> old(fSlots.empty() ? 64 : fSlots.size() * 2, Slot{0, 0, nullptr});
    old.swap(fSlots);
    fShift = 32 - std::countr_zero(fSlots.size());
    const uint32_t generation = fGeneration;
    for (const Slot& s : old)
      if (s.generation == generation) *Find(s.value) = s;
  }

  std::vector<Slot> fSlots;
  uint32_t fGeneration = 1;
  int fShift = 32;
  size_t fCount = 0;
};
TSharedDecimals gSharedDecimals;
size_t gIdCount = 0;

int class_fixed(char c) {
  switch (c) {
    case 'b': return kBlockFixed;
    case 'd': return kDeclFixed;
    case 'g': return kGateFixed;
    default: return 0;
  }
}

// Where a code's operand slots start (see kDeclHeadWords).
int code_fixed(int code) {
  const char c = gTreeCodeType[code][0];
  if (c == 'd' && gTreeCodeLength[code] <= kDeclOperandArea) return kDeclHeadWords;
  return class_fixed(c);
}

// The bytes of a node of the code that has all its class's words.
long full_size(int code) {
  const char c = gTreeCodeType[code][0];
  long words = c == 's' ? kStmtFixed + gTreeCodeLength[code] : code_fixed(code) + gTreeCodeLength[code];
  if (c == 'd') words = std::max(words, long(kDeclFixed));
  return long(sizeof(tree_node)) + long(sizeof(tree_word)) * words;
}


// A declaration starts a cache line: a store then touches two lines, the
// header with its flags and the one that holds the storage and what the
// store writes besides (tree.h).
void line_align(obstack* pool) {
  const uintptr_t next = reinterpret_cast<uintptr_t>(obstack_next_free(pool));
  if (const long pad = long((64 - next % 64) % 64)) obstack_alloc(pool, pad);
}


void id_rehash(size_t n) {
  std::vector<tree_node*> nb(n, nullptr);
  for (tree_node* head : gIdBuckets) {
    while (head) {
      tree_node* next = head->chain;
      const unsigned h = head->spare;
      head->chain = nb[h % n];
      nb[h % n] = head;
      head = next;
    }
  }
  gIdBuckets.swap(nb);
}

}  // namespace

obstack* gCurrentObstack;
obstack* gExpressionObstack;
obstack gLinkageObstack;
obstack gTemporaryObstack;
obstack gInstObstack;
obstack gAltInstObstack;
void* gTemporaryFirstObject;

tree_node* gErrorMarkNode;
tree_node* gIntegerZeroNode;
tree_node* gIntegerOneNode;
tree_node* gRangeHandle;
tree_node* gContinousAssignments;
uint64_t gContinuousAssignmentChanges = 0;
tree_node* gTopLevel;
tree_node* gCurrentScope;

long num_nodes, num_nodes_b, num_nodes_c, num_nodes_d, num_nodes_e, num_nodes_g, num_nodes_r, num_nodes_s,
    num_nodes_x;
int gTreeNodeHistogram[400];
int gTreeNodeMemoryHistogram[400];

namespace {

// What making a node of each code takes, worked out once from its class:
// the parser makes a node for nearly every token, and each one told its
// size, pool and counter apart by the class's letter again.
enum : uint8_t { kLineAligned = 1, kPlaced = 2, kDeclLine = 4, kScoped = 8, kRealDecl = 16, kStatement = 32 };
struct NodeShape {
  long size;
  obstack* const* pool;  // the pool, or the variable naming the current one
  long* count;           // the class's node counter
  uint8_t how;
};
NodeShape gNodeShapes[144];

obstack* const gStatementPool = &gStatementObstack;
obstack* const gPermanentPool = &gPermanentObstack;

struct CodeTables {
  CodeTables() {
    for (int i = 0; i < 144; ++i) {
      const char c = gTreeCodeType[i][0];
      gTreeCodeFixed[i] = uint8_t(code_fixed(i));
      NodeShape& n = gNodeShapes[i];
      n.size = full_size(i);
      if (i == BLOCK_DECL) n.size = long(sizeof(tree_node)) + long(sizeof(tree_word)) * kBlockDeclWords;
      if (i == NET_SCALAR_DECL) n.size = long(sizeof(tree_node)) + long(sizeof(tree_word)) * kScalarNetWords;
      switch (c) {
        case 's': n.pool = &gStatementPool; break;
        case 'b': case 'd': case 'g': n.pool = &gPermanentPool; break;
        case 'c': case 'e': case 'r': n.pool = &gExpressionObstack; break;
        default: n.pool = i == IDENTIFIER_NODE ? &gPermanentPool : &gCurrentObstack; break;
      }
      switch (c) {
        case 'b': n.count = &num_nodes_b; break;
        case 'c': n.count = &num_nodes_c; break;
        case 'd': n.count = &num_nodes_d; break;
        case 'e': n.count = &num_nodes_e; break;
        case 'g': n.count = &num_nodes_g; break;
        case 'r': n.count = &num_nodes_r; break;
        case 's': n.count = &num_nodes_s; break;
        default: n.count = &num_nodes_x; break;
      }
      n.how = 0;
      // A declaration starts a cache line (see line_align). An instance's
      // name in its parent is only looked up while compiling: the padding
      // would cost a netlist a line for each of its cells. Nor is a scalar
      // net: a netlist has several for every cell, whose padding would take
      // more than their short records save. Nor is a gate: a netlist's gates
      // run in the gate network's own arrays, and the padding cost a netlist
      // more than it saved the others.
      if (c == 'd' && i != BLOCK_DECL && i != NET_SCALAR_DECL) n.how |= kLineAligned;
      if (c == 'b' || c == 'd' || c == 's') n.how |= kPlaced;
      if (c == 'd') n.how |= kDeclLine;
      if (c == 's') n.how |= kScoped | kStatement;
      if (i == REAL_DECL) n.how |= kRealDecl;
    }
  }
} gCodeTables;

}  // namespace

obstack* permanent_obstack() { return &gPermanentObstack; }

long node_size(int code) { return gNodeShapes[code].size; }

namespace {
// A record shorter than its code's full one ends in words a reader of the
// class might still take for its own: in the sanitizer build they are
// allocated and kept out of reach.
tree_node* alloc_record(obstack* pool, long size, int code) {
#if defined(KV_ASAN)
  const long full = full_size(code);
  auto* t = static_cast<char*>(obstack_alloc(pool, std::max(full, size)));
  if (full > size) ASAN_POISON_MEMORY_REGION(t + size, size_t(full - size));
  return reinterpret_cast<tree_node*>(t);
#else
  (void)code;
  return static_cast<tree_node*>(obstack_alloc(pool, size));
#endif
}
}  // namespace

tree_node* make_node(tree_code code) {
  const NodeShape& shape = gNodeShapes[code];
  ++num_nodes;
  ++gTreeNodeHistogram[code];
  ++*shape.count;
  obstack* pool = *shape.pool;
  if (shape.how & kLineAligned) {
    pool = line_pool(pool);
    line_align(pool);
  }
  auto* t = alloc_record(pool, shape.size, code);
  gTreeNodeMemoryHistogram[code] += int(shape.size);
  std::memset(static_cast<void*>(t), 0, size_t(shape.size));
  t->code = code;
  if (shape.how & kPlaced) {
    TREE_LINE(t) = shape.how & kDeclLine ? gLineNo : gStmtLineNo;
    TREE_FILE(t) = GetZemblClient()->InputFileName();
    if (shape.how & kScoped) STMT_SCOPE(t) = gCurrentScope;
  }
  if (shape.how & kRealDecl) t->flags |= TF_REAL;
  return t;
}

namespace {
// The first size bytes of a copy of the node, in the pool: in the sanitizer
// build the rest of its code's full record is out of reach.
constexpr long kMergedPortBytes = long(sizeof(tree_node)) + long(sizeof(tree_word)) * kMergedPortWords;

tree_node* copy_short(obstack* pool, const tree_node* node, long size) {
  auto* t = alloc_record(pool, size, node->code);
  // A merged port's short record has only its first words to give; a full
  // copy of it starts with nothing in the rest.
  const bool merged = is_merged_port_record(node);
  const long have = merged ? std::min(size, kMergedPortBytes) : size;
  std::memcpy(static_cast<void*>(t), node, size_t(have));
  if (have < size) std::memset(reinterpret_cast<char*>(t) + have, 0, size_t(size - have));
  if (merged) t->spare = 0;
  ++gTreeNodeHistogram[node->code];
  gTreeNodeMemoryHistogram[node->code] += int(size);
  t->chain = nullptr;
  return t;
}
}  // namespace

tree_node* copy_node(tree_node* node) {
  const long size = node_size(node->code);
  obstack* pool = gCurrentObstack;
  const uint8_t how = gNodeShapes[node->code].how;
  if (how & kLineAligned) {
    pool = line_pool(pool);
    line_align(pool);
  } else if ((how & kStatement) && pool == &gPermanentObstack) {
    pool = &gStatementObstack;
  }
  return copy_short(pool, node, size);
}

tree_node* copy_merged_port(tree_node* port) {
  tree_node* t = copy_short(gCurrentObstack, port, kMergedPortBytes);
  t->spare = kMergedPortRecord;
  return t;
}

tree_node* copy_pair_cell(tree_node* cell) {
  return copy_short(gCurrentObstack, cell, long(sizeof(tree_node)) + 2 * long(sizeof(tree_word)));
}

namespace {
void fill_operands(tree_node* t, int first, tree_node* const* ops, int n) {
  const int slots = gTreeCodeLength[t->code];
  tree_word* w = t->words() + first;
  for (int i = 0; i < n && i < slots; ++i) w[i].node = ops[i];
}
}  // namespace

tree_node* build_nt(tree_code code, tree_node* a, tree_node* b, tree_node* c, tree_node* d, tree_node* e,
                    tree_node* f) {
  tree_node* t = make_node(code);
  tree_node* ops[6] = {a, b, c, d, e, f};
  fill_operands(t, gTreeCodeFixed[code], ops, 6);
  return t;
}

tree_node* build(tree_code code, int type, tree_node* a, tree_node* b, tree_node* c, tree_node* d, tree_node* e,
                 tree_node* f) {
  tree_node* t = build_nt(code, a, b, c, d, e, f);
  t->type = uint8_t(type);
  return t;
}

tree_node* build_stmt(tree_code code, int line, tree_node* a, tree_node* b, tree_node* c, tree_node* d,
                      tree_node* e, tree_node* f) {
  tree_node* t = make_node(code);
  TREE_LINE(t) = line;
  tree_node* ops[6] = {a, b, c, d, e, f};
  fill_operands(t, gTreeCodeFixed[code], ops, 6);
  return t;
}

tree_node* build_decl(tree_code code, tree_node* name, int type) {
  tree_node* t = make_node(code);
  DECL_NAME(t) = name;
  t->type = uint8_t(type);
  return t;
}

tree_node* build_array(tree_node* name, tree_node* elem, tree_node* first, tree_node* second) {
  tree_node* t = make_node(ARRAY_DECL);
  TREE_SLOT(t, 0).i = elem->code;
  TREE_OPERAND(t, 1) = first;
  TREE_OPERAND(t, 2) = second;
  DECL_NAME(t) = name;
  DECL_MSB(t) = DECL_MSB(elem);
  DECL_LSB(t) = DECL_LSB(elem);
  if (elem->code == INTEGER_DECL) t->flags |= TF_INTEGER;
  if (elem->code == REAL_DECL) t->flags |= TF_REAL;
  return t;
}

tree_node* build_module(tree_node* name) {
  tree_node* m = make_node(MODULE_BLOCK);
  BLOCK_NAME(m) = name;
  TREE_SLOT(m, 0).s = IDENTIFIER_POINTER(name);
  set_decl(name, m);
  module_timescale(m);
  note_module_drive(IDENTIFIER_POINTER(name));
  return m;
}

namespace {

void check_port_declared(tree_node* port) {
  if (port->code == CONCAT_REF) {
    for (tree_node* e = TREE_OPERAND(port, 0); e; e = e->chain) check_port_declared(TREE_PURPOSE(e));
    return;
  }
  tree_node* id = root_port_name(port);
  const char* name = id && id->code == IDENTIFIER_NODE ? IDENTIFIER_POINTER(id) : ident_name(port);
  tree_node* d = root_port_decl(port);
  if (!d || d->code == IDENTIFIER_NODE) error("Port '%s' not declared", name);
  else if (!(port->flags & (TF_PORT_INPUT | TF_PORT_OUTPUT)))
    error("Port '%s' not declared as INPUT, OUTPUT, or INOUT", name);
}

}  // namespace

void end_module(tree_node* module) {
  for (tree_node* t = MODULE_PORT_LIST(module); t; t = t->chain) {
    tree_node* port = TREE_PURPOSE(t);
    if (!port && t->code != ERROR_MARK) continue;  // an empty port
    if (t->code == ERROR_MARK || port == gErrorMarkNode) {
      error("Invalid port name");
      continue;
    }
    check_port_declared(port);
  }
}

tree_node* build_task(tree_node* name) {
  tree_node* t = make_node(TASK_BLOCK);
  BLOCK_NAME(t) = name;
  BLOCK_UP(t) = gCurrentScope;
  return t;
}

tree_node* build_function(tree_node* name) {
  tree_node* t = make_node(FUNCTION_BLOCK);
  BLOCK_NAME(t) = name;
  BLOCK_UP(t) = gCurrentScope;
  return t;
}

tree_node* build_cont_assign(tree_node* target, tree_node* value, int line, tree_node* delay, int delayed) {
  tree_node* a;
  if (delayed) {
    // The value goes through a temporary that the delay then moves on.
    tree_node* tmp = make_node(TMP_DECL);
    tmp->chain = target;
    a = build_stmt(ASSIGN_CONT_STMT, line, tmp, value, nullptr, nullptr, delay);
    a->chain = build_stmt(ASSIGN_CONT_STMT, line, target, nullptr, nullptr, nullptr, nullptr);
  } else {
    a = build_stmt(ASSIGN_CONT_STMT, line, target, value, nullptr, nullptr, delay);
  }
  // A net's source names the assignment that drives it (the driver lists
  // of the access routines).
  if (target && (target->code == NET_SCALAR_DECL || (target->code == NET_VECTOR_DECL && (target->flags & TF_NET_SOURCE))))
    TREE_SLOT(target, 2).node = a;
  if (gDriveStrength.set) set_target_strength(target, gDriveStrength.spec);
  add_cont_assign_list(a);
  return a;
}

void add_cont_assign_list(tree_node* assign) {
  gContinousAssignments = tree_cons(assign, nullptr, gContinousAssignments);
  ++gContinuousAssignmentChanges;
}

void* oballoc(long size) { return obstack_alloc(gCurrentObstack, size); }
void obfree(void* mark) { obstack_free(gCurrentObstack, mark); }
void* permalloc(long size) { return obstack_alloc(&gPermanentObstack, size); }
void* linkalloc(long size) { return obstack_alloc(&gLinkageObstack, size); }
void clear_temporary() { obstack_free(&gTemporaryObstack, gTemporaryFirstObject); }
void switch_to_gLinkageObstack() { gCurrentObstack = &gLinkageObstack; }
void switch_to_gPermanentObstack() { gCurrentObstack = &gPermanentObstack; }

void ClearNodeHistogram() {
  std::memset(gTreeNodeHistogram, 0, sizeof gTreeNodeHistogram);
  std::memset(gTreeNodeMemoryHistogram, 0, sizeof gTreeNodeMemoryHistogram);
}

void PrintNodeHistogram() {
  for (int i = 0; i < 144; ++i)
    if (gTreeNodeHistogram[i] > 0)
      printf_V("%s=%d, total_bytes=%d\n", gTreeCodeName[i], gTreeNodeHistogram[i], gTreeNodeMemoryHistogram[i]);
}

void init_tree_1() {
  gTopLevel = nullptr;
  gContinousAssignments = nullptr;
  ++gContinuousAssignmentChanges;
  num_nodes = num_nodes_b = num_nodes_c = num_nodes_d = num_nodes_e = num_nodes_g = num_nodes_r = num_nodes_s =
      num_nodes_x = 0;
  ClearNodeHistogram();
  gIdBuckets.assign(1009, nullptr);
  gIdCount = 0;
  gSharedDecimals.clear();
  // The previous compile's design is gone: its chunks go back to the host.
  obstack_release(&gPermanentObstack);
  obstack_release(&gStatementObstack);
  obstack_release(&gLineObstack);
  obstack_release(&gLinkageObstack);
  obstack_release(&gTemporaryObstack);
  obstack_release(&gInstObstack);
  obstack_release(&gAltInstObstack);
  gCurrentObstack = nullptr;
  gExpressionObstack = nullptr;
  gTemporaryFirstObject = nullptr;
  gRangeHandle = nullptr;
  gErrorMarkNode = gIntegerZeroNode = gIntegerOneNode = nullptr;
}

void init_tree() {
  gSharedDecimals.clear();
  obstack_init(&gPermanentObstack);
  obstack_init(&gStatementObstack);
  obstack_init(&gLineObstack);
  obstack_init(&gLinkageObstack);
  obstack_init(&gTemporaryObstack);
  gTemporaryFirstObject = obstack_alloc(&gTemporaryObstack, 0);
  gCurrentObstack = &gPermanentObstack;
  gExpressionObstack = &gPermanentObstack;
  gRangeHandle = make_node(RANGE_HANDLE);
  gIntegerZeroNode = build_int_cst(0);
  gIntegerOneNode = build_int_cst(1);
  gErrorMarkNode = make_node(ERROR_MARK);
  gErrorMarkNode->width = 0;
}

// Identifiers.

unsigned identifier_hash(const char* text, long* length) {
  long len = long(std::strlen(text));
  if (length) *length = len;
  unsigned h = unsigned(len);
  for (long i = 0; i < len; ++i) h = h * 613u + unsigned(int(static_cast<signed char>(text[i])));
  return h & 0x3fffffffu;
}

unsigned identifier_bucket_count() { return unsigned(gIdBuckets.size()); }

bool any_identifier(bool (*holds)(const char* text)) {
  for (tree_node* head : gIdBuckets)
    for (tree_node* t = head; t; t = t->chain)
      if (holds(IDENTIFIER_POINTER(t))) return true;
  return false;
}

tree_node* get_identifier(const char* text) { return get_identifier_n(text, long(std::strlen(text))); }

// The identifier keeps its full hash in the header's spare word, so that a
// look-up compares one word before it compares texts and the table grows
// without hashing every name again.
tree_node* get_identifier_n(const char* text, long len) {
  if (gIdBuckets.empty()) gIdBuckets.assign(1009, nullptr);
  unsigned h = unsigned(len);
  for (long i = 0; i < len; ++i) h = h * 613u + unsigned(int(static_cast<signed char>(text[i])));
  h &= 0x3fffffffu;
  tree_node*& head = gIdBuckets[h % gIdBuckets.size()];
  for (tree_node* t = head; t; t = t->chain)
    if (t->spare == h && IDENTIFIER_LENGTH(t) == len && std::memcmp(IDENTIFIER_POINTER(t), text, size_t(len)) == 0)
      return t;
  tree_node* t = make_node(IDENTIFIER_NODE);
  IDENTIFIER_LENGTH(t) = len;
  IDENTIFIER_POINTER(t) = static_cast<const char*>(obstack_copy0(&gPermanentObstack, text, len));
  t->width = 32;
  t->spare = h;
  t->chain = head;
  head = t;
  if (++gIdCount > gIdBuckets.size()) id_rehash(gIdBuckets.size() * 2 + 1);
  return t;
}

// Constants.

tree_node* build_int_cst(long v) {
  tree_node* t = make_node(INTEGER_CST);
  INT_CST_HIGH(t) = 0;
  INT_CST_LOW(t) = uint32_t(v);
  t->flags |= TF_CONSTANT | TF_INTEGER;
  t->width = 32;
  return t;
}

tree_node* build_u64_cst(uint64_t v) {
  tree_node* t = make_node(INTEGER_CST);
  INT_CST_HIGH(t) = uint32_t(v >> 32);
  INT_CST_LOW(t) = uint32_t(v);
  t->flags |= TF_CONSTANT | TF_INTEGER;
  t->width = v <= 2147483647u ? 32 : 64;
  return t;
}

tree_node* shared_decimal_cst(uint32_t v) {
  tree_node*& t = gSharedDecimals[v];
  if (!t) t = build_64bit_cst(double(v));
  return t;
}

tree_node* build_64bit_cst(double d) {
  tree_node* t = make_node(INTEGER_CST);
  const double a = std::fabs(d);
  if (!(a < 18446744073709551616.0)) {
    // Beyond 64 bits (infinite, even, for a long enough text): all ones.
    INT_CST_HIGH(t) = 0xffffffffu;
    INT_CST_LOW(t) = 0xffffffffu;
  } else if (a < 4294967296.0) {
    INT_CST_HIGH(t) = 0;
    INT_CST_LOW(t) = uint32_t(a);
  } else {
    const long double hi = std::floor(static_cast<long double>(a) / 4294967296.0L);
    INT_CST_HIGH(t) = hi < 4294967296.0L ? uint32_t(hi) : uint32_t(std::fmod(hi, 4294967296.0L));
    INT_CST_LOW(t) = uint32_t(std::fmod(a, 4294967296.0));
  }
  t->flags |= TF_CONSTANT | TF_INTEGER;
  t->width = d <= 2147483647.0 ? 32 : 64;
  return t;
}

tree_node* build_real_cst(const char* text) {
  tree_node* t = make_node(REAL_CST);
  // Independent of the locale: a German locale would read 1.5 as 1.
  double v = 0.0;
  const char* end = text + std::strlen(text);
  if (std::from_chars(text, end, v).ec == std::errc::result_out_of_range) {
    // Too large a number is infinite, too small a one 0, as the C library
    // reads them.
    const char* e = std::find_if(text, end, [](char c) { return c == 'e' || c == 'E'; });
    v = e != end && e + 1 != end && e[1] == '-' ? 0.0 : HUGE_VAL;
  }
  REAL_CST_VALUE(t) = v;
  t->width = 32;
  t->flags |= TF_CONSTANT | TF_REAL;
  return t;
}

tree_node* build_bit_cst(long nbits, int radix) {
  tree_node* t = make_node(BIT_CST);
  const long ngroups = nbits > 0 ? (nbits - 1) / 32 + 1 : 1;
  auto* g = static_cast<group*>(permalloc(long(sizeof(group)) * ngroups));
  std::memset(static_cast<void*>(g), 0, sizeof(group) * size_t(ngroups));
  BIT_CST_RADIX(t) = radix;
  BIT_CST_NBITS(t) = nbits;
  TREE_SLOT(t, 2).p = g;
  t->type = BIT_CST_TYPE;
  t->flags |= TF_CONSTANT;
  t->width = uint32_t(nbits);
  return t;
}

tree_node* build_string(long length, const char* text) {
  tree_node* t = make_node(STRING_CST);
  STRING_CST_LENGTH(t) = length;
  STRING_CST_POINTER(t) = static_cast<const char*>(obstack_copy0(gCurrentObstack, text, length));
  return t;
}

void Negatel64(unsigned long& low, unsigned long& high) {
  low = (~low + 1) & 0xffffffffu;
  high = ~high & 0xffffffffu;
  if (low == 0) high = (high + 1) & 0xffffffffu;
}

void double_to_time64(long double x, unsigned long& high, unsigned long& low) {
  const long double a = std::fabs(x);
  high = static_cast<unsigned long>(std::fmod(std::floor(a / 4294967296.0L), 4294967296.0L));
  low = static_cast<unsigned long>(std::fmod(a, 4294967296.0L));
  if (x < 0) Negatel64(low, high);
}

// Lists.

int list_length(tree_node* list) {
  int n = 0;
  for (; list; list = list->chain) ++n;
  return n;
}

tree_node* chainon(tree_node* a, tree_node* b) {
  if (!a) return b;
  tree_node* t = a;
  for (; t->chain; t = t->chain) {
    if (t == b) {
      shell_printf("Fatal: Circularity during compilation\n");
      shell_abort();
    }
  }
  if (t == b) {
    shell_printf("Fatal: Circularity during compilation\n");
    shell_abort();
  }
  t->chain = b;
  return a;
}

tree_node* build_tree_list(tree_node* x, tree_node* y) { return tree_cons(x, y, nullptr); }

tree_node* tree_cons(tree_node* x, tree_node* y, tree_node* c) {
  tree_node* t = make_node(TREE_LIST);
  TREE_PURPOSE(t) = x;
  TREE_VALUE(t) = y;
  t->chain = c;
  return t;
}

tree_node* perm_tree_cons(tree_node* x, tree_node* y, tree_node* c) {
  obstack* saved = gCurrentObstack;
  gCurrentObstack = &gPermanentObstack;
  tree_node* t = tree_cons(x, y, c);
  gCurrentObstack = saved;
  return t;
}

tree_node* nreverse(tree_node* list) {
  tree_node* prev = nullptr;
  while (list) {
    tree_node* next = list->chain;
    list->chain = prev;
    prev = list;
    list = next;
  }
  return prev;
}

void set_all_list_values(tree_node* list, tree_node* v) {
  for (; list; list = list->chain) TREE_VALUE(list) = v;
}

// Predicates.

bool is_net_code(int code) { return code == NET_SCALAR_DECL || code == NET_VECTOR_DECL; }

bool is_all_net(tree_node* node) {
  if (!node) return false;
  switch (node->code) {
    // Both selects keep what they select in their first slot, through
    // pass 3 as well: a part select's range record lives elsewhere.
    case BIT_REF:
    case PART_REF: return TREE_OPERAND(node, 0) && is_net_code(TREE_OPERAND(node, 0)->code);
    case CONCAT_REF:
      for (tree_node* t = TREE_OPERAND(node, 0); t; t = t->chain)
        if (!is_all_net(TREE_PURPOSE(t))) return false;
      return true;
    default: return is_net_code(node->code);
  }
}

bool is_array(tree_node* node) { return node && node->code == ARRAY_REF; }

bool is_string(tree_node* node) { return node && node->code == BIT_CST && BIT_CST_RADIX(node) == CHARS; }

bool is_proc_lval(tree_node* node) {
  const char c = TREE_CODE_CLASS(node->code);
  return c != 'c' && c != 'e' && !is_all_net(node) && node->code != FUNCTION_REF;
}

bool is_var(tree_node* node, tree_node** out) {
  if (!node) return false;
  if (node->code == IDENTIFIER_NODE && (node->flags & TF_HIERARCHICAL)) {
    node = resolve_hierarchical_name(node);
    *out = node;
  }
  if (TREE_CODE_CLASS(node->code) == 'd' && node->code != ARRAY_DECL && node->code != PARAM_DECL &&
      node->code != BLOCK_DECL) {
    *out = node;
    return true;
  }
  return false;
}

bool is_block(tree_node* node, tree_node** out) {
  if (!node) return false;
  if (node->code == IDENTIFIER_NODE && (node->flags & TF_HIERARCHICAL)) {
    node = search_scope(IDENTIFIER_POINTER(node), false);
    *out = node;
  }
  if (TREE_CODE_CLASS(node->code) == 'b') {
    *out = node;
    return true;
  }
  if (node->code == BLOCK_DECL) {
    *out = DECL_CONTEXT(node);
    return true;
  }
  return false;
}

const char* ident_name(tree_node* node) {
  if (node->code == IDENTIFIER_NODE) return IDENTIFIER_POINTER(node);
  const char c = TREE_CODE_CLASS(node->code);
  tree_node* name = c == 'b' ? BLOCK_NAME(node) : c == 'd' ? DECL_NAME(node) : nullptr;
  return name ? IDENTIFIER_POINTER(name) : "";
}

tree_node* the_lval(tree_node* node) { return node->code == SHADOW_LVAL_REF ? node->chain : node; }

void lval_decls(tree_node* lval, std::vector<tree_node*>& out) {
  if (!lval) return;
  lval = the_lval(lval);
  if (lval->code == CONCAT_REF) {
    for (tree_node* t = TREE_OPERAND(lval, 0); t; t = t->chain) lval_decls(TREE_PURPOSE(t), out);
    return;
  }
  tree_node* d = root_port_decl(lval);
  if (d && TREE_CODE_CLASS(d->code) == 'd' && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
}

const char* decl_type(tree_node* decl) {
  switch (decl->code) {
    case INTEGER_DECL: return "integer";
    case REAL_DECL: return "real";
    case REG_SCALAR_DECL:
    case REG_VECTOR_DECL: return "reg";
    case TIME_DECL: return "time";
    case EVENT_DECL: return "event";
    case NET_SCALAR_DECL:
    case NET_VECTOR_DECL:
      switch (decl->type) {
        case NET_TRI_TYPE: return "tri";
        case NET_WIRE_TYPE: return "wire";
        case NET_TRIOR_TYPE: return "trior";
        case NET_WOR_TYPE: return "wor";
        case NET_TRIAND_TYPE: return "triand";
        case NET_WAND_TYPE: return "wand";
        case NET_TRI0_TYPE: return "tri0";
        case NET_TRI1_TYPE: return "tri1";
        case NET_SUPPLY0_TYPE: return "supply0";
        case NET_SUPPLY1_TYPE: return "supply1";
        case NET_TRIREG_TYPE: return "trireg";
        default: return "";
      }
    default: return "";
  }
}

void start_identifier_warnings() {}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gPermanentObstack, gStatementObstack, gLineObstack, gIdBuckets, gIdCount, gCurrentObstack, gExpressionObstack, gLinkageObstack, gTemporaryObstack, gInstObstack, gAltInstObstack, gTemporaryFirstObject, gCurrentScope, num_nodes, num_nodes_b, num_nodes_c, num_nodes_d, num_nodes_e, num_nodes_g, num_nodes_r, num_nodes_s, num_nodes_x);
}  // namespace

}  // namespace zembl
