#pragma once
// The engine's one record: the tree node. Identifiers, constants, expressions,
// declarations, statements, blocks, gates and list cells all share its header;
// a node's code fixes its class, its fixed words and its operand count.
#include <cstdint>
#include <vector>

#include "zemblsrc/obstack.h"

namespace zembl {

enum tree_code : uint8_t {
#define KV_TREE_CODE_ENUM
#include "zemblsrc/treecodes.inc"
#undef KV_TREE_CODE_ENUM
};

extern const char* const gTreeCodeName[144];
extern const char* const gTreeCodeType[144];
extern const int gTreeCodeLength[144];

// tree_type values that the keyword table and the node builders share.
enum tree_type_value : uint8_t {
  BIT_CST_TYPE = 4,
  NET_TRI_TYPE = 9, NET_WIRE_TYPE, NET_TRIOR_TYPE, NET_WOR_TYPE, NET_TRIAND_TYPE, NET_WAND_TYPE,
  NET_TRIREG_TYPE, NET_TRI0_TYPE, NET_TRI1_TYPE, NET_SUPPLY0_TYPE, NET_SUPPLY1_TYPE,
  GATE_AND_TYPE = 21, GATE_NAND_TYPE, GATE_OR_TYPE, GATE_NOR_TYPE, GATE_XOR_TYPE, GATE_XNOR_TYPE,
  GATE_BUF_TYPE, GATE_NOT_TYPE, GATE_BUFIF0_TYPE, GATE_BUFIF1_TYPE, GATE_NOTIF0_TYPE, GATE_NOTIF1_TYPE,
  GATE_NMOS_TYPE, GATE_PMOS_TYPE, GATE_RNMOS_TYPE, GATE_RPMOS_TYPE, GATE_CMOS_TYPE, GATE_RCMOS_TYPE,
  GATE_PULLUP_TYPE, GATE_PULLDN_TYPE, GATE_TRAN_TYPE, GATE_RTRAN_TYPE, GATE_TRANIF0_TYPE,
  GATE_TRANIF1_TYPE, GATE_RTRANIF0_TYPE, GATE_RTRANIF1_TYPE,
  STRENGTH_STRONG0_TYPE = 50, STRENGTH_STRONG1_TYPE, STRENGTH_PULL0_TYPE, STRENGTH_PULL1_TYPE,
  STRENGTH_HIGHZ0_TYPE, STRENGTH_HIGHZ1_TYPE, STRENGTH_WEAK0_TYPE, STRENGTH_WEAK1_TYPE
};

enum : uint32_t {
  TF_CONSTANT = 0x80000000u,      // value known at compile time
  TF_INTEGER = 0x40000000u,       // signed 32-bit integer
  TF_PORT_INPUT = 0x20000000u,
  TF_PORT_OUTPUT = 0x10000000u,
  TF_FOR_STEP = 0x00400000u,
  TF_REAL = 0x00080000u,
  TF_HIERARCHICAL = 0x00040000u,  // dotted name resolved later
  TF_PORT_REDEFINED = 0x08000000u,
  TF_DIRECT_CONNECT = 0x04000000u,
  TF_DECL_ASSIGN = 0x02000000u,   // net source of a net declaration assignment
  TF_NET_SOURCE = 0x00400000u,    // a driver's copy of a net (same bit as TF_FOR_STEP)
  TF_DESCENDING = 0x00200000u,    // left bound >= right bound
  TF_IMMEDIATE = 0x00100000u,
  TF_ALLOCATED = 0x00020000u,
  TF_REFERENCED = 0x00010000u,
  TF_UDP = 0x00004000u,           // module block is a user-defined primitive
  // A non-blocking assignment without a delay of its own: its zero delay is
  // the shared list zero_delay_code(), so that running it never reads the
  // delay node and its list.
  TF_ZERO_DELAY = 0x01000000u,
  // A system function's integer result ($random, $rtoi) widened where the
  // value is signed: its bits above 32 copy its sign (same bit as
  // TF_ZERO_DELAY, which only statements carry).
  TF_SIGN_EXTENDS = 0x01000000u,
  // A port's net merged into the net its instance connects it to: it has
  // no value, watchers or drivers of its own (DECL_COLLAPSED).
  TF_COLLAPSED = 0x00000100u,
};

struct tree_node;
struct Marker;

// One operand or fixed word: wide enough for a pointer or a double.
union tree_word {
  tree_node* node;
  intptr_t i;
  uintptr_t u;
  void* p;
  const char* s;
  double d;
  Marker* marker;
  uint32_t half[2];  // two small numbers in one word (a path's delays)
};
static_assert(sizeof(tree_word) == 8, "operand words are 8 bytes");

struct tree_node {
  tree_node* chain;
  uint32_t width;
  uint8_t type;
  uint8_t code;
  uint8_t label;
  uint8_t sub_label;
  uint32_t flags;
  uint32_t spare;
  tree_word* words() { return reinterpret_cast<tree_word*>(this + 1); }
};
static_assert(sizeof(tree_node) == 24, "node header layout");

// Words of the fixed part of each class, before the operand slots.
constexpr int kBlockFixed = 2 + 9;   // file, line, 9 words
// A declaration's operands follow its first 13 words, before its range,
// so that a scalar net's driver copy, which has no range, ends with them;
// a declaration of more than three operands keeps them after its range.
constexpr int kDeclHeadWords = 13;
constexpr int kDeclOperandArea = 3;
constexpr int kDeclFixed = kDeclHeadWords + kDeclOperandArea + 4;
constexpr int kGateFixed = 19;
constexpr int kStmtFixed = 3;        // file, line, scope (after the operands)

// Where each code's operand slots start, filled from the class letters:
// after the fixed words, but first in a statement (its stamp follows them).
extern uint8_t gTreeCodeFixed[144];

inline char TREE_CODE_CLASS(int code) { return gTreeCodeType[code][0]; }
inline tree_code TREE_CODE(const tree_node* t) { return tree_code(t->code); }
inline tree_node*& TREE_CHAIN(tree_node* t) { return t->chain; }
inline tree_word& TREE_WORD(tree_node* t, int i) { return t->words()[i]; }
inline tree_word& TREE_SLOT(tree_node* t, int i) { return t->words()[gTreeCodeFixed[t->code] + i]; }
inline tree_node*& TREE_OPERAND(tree_node* t, int i) { return TREE_SLOT(t, i).node; }

// Stamps of blocks, declarations, gates and statements: the file, the line
// and (gates and statements) the scope. A declaration keeps its stamp among
// the words that name it (see DECL_CONTEXT); a statement keeps it after its
// operands, which running it reads right after its code.
constexpr int kDeclStampWord = 3;
inline int stamp_word(const tree_node* t) {
  switch (TREE_CODE_CLASS(t->code)) {
    case 'd': return kDeclStampWord;
    case 's': return gTreeCodeLength[t->code];
    default: return 0;
  }
}
inline const char*& TREE_FILE(tree_node* t) { return TREE_WORD(t, stamp_word(t)).s; }
inline intptr_t& TREE_LINE(tree_node* t) { return TREE_WORD(t, stamp_word(t) + 1).i; }
inline tree_node*& STMT_SCOPE(tree_node* t) { return TREE_WORD(t, stamp_word(t) + 2).node; }

// Fixed words of blocks.
inline tree_node*& BLOCK_NAME(tree_node* t) { return TREE_WORD(t, 2).node; }
inline tree_node*& BLOCK_DECLS(tree_node* t) { return TREE_WORD(t, 3).node; }
inline tree_node*& BLOCK_ELAB(tree_node* t) { return TREE_WORD(t, 4).node; }
inline tree_node*& BLOCK_PORTS(tree_node* t) { return TREE_WORD(t, 5).node; }
inline tree_node*& BLOCK_DOWN(tree_node* t) { return TREE_WORD(t, 6).node; }
inline tree_node*& BLOCK_UP(tree_node* t) { return TREE_WORD(t, 7).node; }
inline tree_node*& BLOCK_BODY(tree_node* t) { return TREE_WORD(t, 8).node; }
inline tree_node*& BLOCK_WORD8(tree_node* t) { return TREE_WORD(t, 9).node; }
inline tree_node*& BLOCK_WORD9(tree_node* t) { return TREE_WORD(t, 10).node; }
// A module's time unit and precision codes.
inline uint8_t& MODULE_TIMEUNIT(tree_node* t) { return t->label; }
inline uint8_t& MODULE_TIMEPREC(tree_node* t) { return t->sub_label; }

// Fixed words of declarations. First what names the declaration: its
// scope, redirection, name and stamp, the net a merged port's net stands
// for and the storage; then what a store touches besides the storage: the
// head of the event list, when (in ticks) the last store came and the
// statement, declaration, gate or task that made it (whose stamp is the
// store's position), a value of one group kept in the node itself and the
// tail that waits thread markers at; the value's summary (0, 1, x or z)
// is in the low flag bits. Then the drive, a net's delay and sources, the
// bound values that selects read and the range as written.
inline tree_node*& DECL_CONTEXT(tree_node* t) { return TREE_WORD(t, 0).node; }
// A redeclared port's new declaration; a block declaration's block.
inline tree_node*& DECL_REDIRECT(tree_node* t) { return TREE_WORD(t, 1).node; }
inline tree_node*& DECL_NAME(tree_node* t) { return TREE_WORD(t, 2).node; }
// On a collapsed port's net (TF_COLLAPSED): the net that holds its value,
// watchers and drivers. On a driver made for such a port's net (which
// drives that net, its chain): the port's net.
inline tree_node*& DECL_COLLAPSED(tree_node* t) { return TREE_WORD(t, 5).node; }
inline void*& DECL_STORAGE(tree_node* t) { return TREE_WORD(t, 6).p; }
inline Marker*& DECL_EVENT(tree_node* t) { return TREE_WORD(t, 7).marker; }
inline uintptr_t& DECL_LAST_TIME(tree_node* t) { return TREE_WORD(t, 8).u; }
inline tree_node*& DECL_LAST_SOURCE(tree_node* t) { return TREE_WORD(t, 9).node; }
inline tree_word& DECL_INLINE_VALUE(tree_node* t) { return TREE_WORD(t, 10); }
inline Marker*& DECL_EVENT_TAIL(tree_node* t) { return TREE_WORD(t, 11).marker; }
// The strength a net's driver drives with, and what the net pulls to.
inline uintptr_t& DECL_DRIVE(tree_node* t) { return TREE_WORD(t, 12).u; }
inline intptr_t& DECL_MSB_VALUE(tree_node* t) { return TREE_WORD(t, 16).i; }
inline intptr_t& DECL_LSB_VALUE(tree_node* t) { return TREE_WORD(t, 17).i; }
inline tree_node*& DECL_MSB(tree_node* t) { return TREE_WORD(t, 18).node; }
inline tree_node*& DECL_LSB(tree_node* t) { return TREE_WORD(t, 19).node; }
constexpr uint32_t kDeclStateBits = 0x3;
inline int DECL_STATE(const tree_node* t) { return int(t->flags & kDeclStateBits); }
inline void SET_DECL_STATE(tree_node* t, int state) {
  t->flags = (t->flags & ~kDeclStateBits) | (uint32_t(state) & kDeclStateBits);
}
// The net that stands for a declaration: itself, or for a collapsed
// port's net the net it was merged into.
inline tree_node* net_root(tree_node* t) { return (t->flags & TF_COLLAPSED) ? DECL_COLLAPSED(t) : t; }

// A scalar net and its drivers' copies of it (a netlist has them for every
// wire, port and gate output of every cell) end after the operands: they
// have no range.
constexpr int kScalarNetWords = kDeclHeadWords + kDeclOperandArea;
// An instance's name in its parent (BLOCK_DECL), of which a netlist has one
// for every cell, ends after its stamp: it has no value, range or sources.
constexpr int kBlockDeclWords = 5;
// A port's net that its module copy was made with merged into the net its
// instance connects it to (TF_COLLAPSED) ends after its storage: it has no
// value, watchers, drive, delay or sources of its own. A netlist has one
// for nearly every port of every cell. Its spare word tells it apart.
constexpr int kMergedPortWords = 7;
constexpr uint32_t kMergedPortRecord = 0x4d50;
inline bool is_merged_port_record(const tree_node* t) {
  return TREE_CODE_CLASS(t->code) == 'd' && t->spare == kMergedPortRecord;
}
inline const char* DECL_LAST_FILE(tree_node* t) {
  return DECL_LAST_SOURCE(t) ? TREE_FILE(DECL_LAST_SOURCE(t)) : nullptr;
}
inline intptr_t DECL_LAST_LINE(tree_node* t) { return DECL_LAST_SOURCE(t) ? TREE_LINE(DECL_LAST_SOURCE(t)) : 0; }

// Identifiers: the length, the text and the declaration the name stands
// for now, nothing more; a netlist makes one for every instance and net.
inline intptr_t& IDENTIFIER_LENGTH(tree_node* t) { return TREE_SLOT(t, 0).i; }
inline const char*& IDENTIFIER_POINTER(tree_node* t) { return TREE_SLOT(t, 1).s; }
inline tree_node*& IDENT_CURRENT_DECL(tree_node* t) { return TREE_SLOT(t, 2).node; }

// List cells.
inline tree_node*& TREE_PURPOSE(tree_node* t) { return TREE_SLOT(t, 0).node; }
inline tree_node*& TREE_VALUE(tree_node* t) { return TREE_SLOT(t, 1).node; }
inline tree_node*& TREE_3RD(tree_node* t) { return TREE_SLOT(t, 2).node; }

// Constants.
struct group;
inline uintptr_t& INT_CST_HIGH(tree_node* t) { return TREE_SLOT(t, 0).u; }
inline uintptr_t& INT_CST_LOW(tree_node* t) { return TREE_SLOT(t, 1).u; }
inline double& REAL_CST_VALUE(tree_node* t) { return TREE_SLOT(t, 0).d; }
inline intptr_t& BIT_CST_RADIX(tree_node* t) { return TREE_SLOT(t, 0).i; }
inline intptr_t& BIT_CST_NBITS(tree_node* t) { return TREE_SLOT(t, 1).i; }
inline group* BIT_CST_GROUP(tree_node* t) { return static_cast<group*>(TREE_SLOT(t, 2).p); }
inline intptr_t& STRING_CST_LENGTH(tree_node* t) { return TREE_SLOT(t, 0).i; }
inline const char*& STRING_CST_POINTER(tree_node* t) { return TREE_SLOT(t, 1).s; }

// Pools (see obstack.h).
extern obstack* gCurrentObstack;
extern obstack* gExpressionObstack;
extern obstack gLinkageObstack;
extern obstack gTemporaryObstack;
extern obstack gInstObstack;
extern obstack gAltInstObstack;
extern void* gTemporaryFirstObject;

extern tree_node* gErrorMarkNode;
extern tree_node* gIntegerZeroNode;
extern tree_node* gIntegerOneNode;
extern tree_node* gRangeHandle;
extern tree_node* gContinousAssignments;
// Counts the changes of that list: an index made of it holds while the
// count stays.
extern uint64_t gContinuousAssignmentChanges;
extern tree_node* gTopLevel;
// The scope block being parsed; statements record it.
extern tree_node* gCurrentScope;

extern long num_nodes, num_nodes_b, num_nodes_c, num_nodes_d, num_nodes_e, num_nodes_g,
    num_nodes_r, num_nodes_s, num_nodes_x;
extern int gTreeNodeHistogram[400];
extern int gTreeNodeMemoryHistogram[400];

// Node constructors.
tree_node* make_node(tree_code code);
tree_node* copy_node(tree_node* node);
// A short copy of a scalar port's net that is merged at once (see
// kMergedPortWords).
tree_node* copy_merged_port(tree_node* port);
// A copy of a list cell that keeps only its two items, for a list that no
// one copies again nor gives a third item: the port list of a module copy.
tree_node* copy_pair_cell(tree_node* cell);
tree_node* build_nt(tree_code code, tree_node* a = nullptr, tree_node* b = nullptr, tree_node* c = nullptr,
                    tree_node* d = nullptr, tree_node* e = nullptr, tree_node* f = nullptr);
tree_node* build(tree_code code, int type, tree_node* a = nullptr, tree_node* b = nullptr, tree_node* c = nullptr,
                 tree_node* d = nullptr, tree_node* e = nullptr, tree_node* f = nullptr);
tree_node* build_stmt(tree_code code, int line, tree_node* a = nullptr, tree_node* b = nullptr,
                      tree_node* c = nullptr, tree_node* d = nullptr, tree_node* e = nullptr,
                      tree_node* f = nullptr);
tree_node* build_decl(tree_code code, tree_node* name, int type);
tree_node* build_array(tree_node* name, tree_node* elem, tree_node* first, tree_node* second);
tree_node* build_module(tree_node* name);
void end_module(tree_node* module);
tree_node* build_task(tree_node* name);
tree_node* build_function(tree_node* name);
tree_node* build_cont_assign(tree_node* target, tree_node* value, int line, tree_node* delay, int delayed);
void add_cont_assign_list(tree_node* assign);
long node_size(int code);

void* oballoc(long size);
void obfree(void* mark);
void* permalloc(long size);
void* linkalloc(long size);
void clear_temporary();
void switch_to_gLinkageObstack();
void switch_to_gPermanentObstack();
obstack* permanent_obstack();

void ClearNodeHistogram();
void PrintNodeHistogram();
void init_tree();
void init_tree_1();

// Identifiers, constants and lists.
tree_node* get_identifier(const char* text);
// Whether an identifier read so far satisfies the test.
bool any_identifier(bool (*holds)(const char* text));
tree_node* get_identifier_n(const char* text, long length);
unsigned identifier_hash(const char* text, long* length);
tree_node* build_int_cst(long v);
tree_node* build_64bit_cst(double d);
// An integer constant of the given 64-bit value.
tree_node* build_u64_cst(uint64_t v);
// The one node of an unsized decimal constant of the source.
tree_node* shared_decimal_cst(uint32_t v);
tree_node* build_real_cst(const char* text);
tree_node* build_bit_cst(long nbits, int radix);
tree_node* build_string(long length, const char* text);
void Negatel64(unsigned long& low, unsigned long& high);
void double_to_time64(long double x, unsigned long& high, unsigned long& low);
int list_length(tree_node* list);
tree_node* chainon(tree_node* a, tree_node* b);
tree_node* build_tree_list(tree_node* x, tree_node* y);
tree_node* tree_cons(tree_node* x, tree_node* y, tree_node* c);
tree_node* perm_tree_cons(tree_node* x, tree_node* y, tree_node* c);
tree_node* nreverse(tree_node* list);
void set_all_list_values(tree_node* list, tree_node* v);
bool is_net_code(int code);
bool is_all_net(tree_node* node);
bool is_array(tree_node* node);
bool is_string(tree_node* node);
bool is_proc_lval(tree_node* node);
bool is_var(tree_node* node, tree_node** out);
bool is_block(tree_node* node, tree_node** out);
const char* ident_name(tree_node* node);
tree_node* the_lval(tree_node* node);
// The declarations an lvalue writes, one per part of a concatenation.
void lval_decls(tree_node* lval, std::vector<tree_node*>& out);
const char* decl_type(tree_node* decl);
void start_identifier_warnings();
// Buckets of the identifier table in use (grows with the names interned).
unsigned identifier_bucket_count();

}  // namespace zembl
