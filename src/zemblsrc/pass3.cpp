#include "zemblsrc/pass3.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "zemblsrc/client.h"
#include "zemblsrc/codes.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/evalops.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3stmt.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

struct value {
  std::vector<group> g;
  uint32_t width = 1;
  bool integer = false;
};

std::vector<group> gConstResult;
int gDepth;

uint32_t groups_of(uint32_t w) { return uint32_t(top_group(w ? w : 1)) + 1; }

// Zero- or, for integers, sign-extends (or cuts) a value to a width.
void fit(value& v, uint32_t w) {
  const uint32_t n = groups_of(w);
  const uint32_t old = v.width;
  bool neg = false;
  if (v.integer && old < w) {
    const group& t = v.g[size_t(top_group(old))];
    neg = ((t.aval >> ((old - 1) % 32)) & 1) && !((t.bval >> ((old - 1) % 32)) & 1);
  }
  v.g.resize(n, group{neg ? 0xffffffffu : 0, 0});
  if (old < w) {
    group& t = v.g[size_t(top_group(old))];
    const uint32_t m = top_mask(old);
    t.aval = (t.aval & m) | (neg ? ~m : 0);
    t.bval &= m;
  }
  v.width = w;
  v.g.back().aval &= top_mask(w);
  v.g.back().bval &= top_mask(w);
}

tree_node* resolve(tree_node* t) {
  if (t && t->code == IDENTIFIER_NODE) {
    tree_node* d = find_decl(t, gCurrentScope);
    if (d) return d;
  }
  return t;
}

bool scalar_code(int c) {
  switch (c) {
    case LT_EXPR: case LE_EXPR: case GT_EXPR: case GE_EXPR: case EQ_EXPR: case NE_EXPR: case CASE_EQ_EXPR:
    case CASE_NE_EXPR: case LOGICAL_AND_EXPR: case LOGICAL_OR_EXPR: case LOGICAL_NOT_EXPR: case AND_REDUCE_EXPR:
    case NAND_REDUCE_EXPR: case OR_REDUCE_EXPR: case NOR_REDUCE_EXPR: case XOR_REDUCE_EXPR: case XNOR_REDUCE_EXPR:
      return true;
    default: return false;
  }
}

tree_node* rep_count(tree_node* t) { return TREE_OPERAND(t, 2) ? TREE_OPERAND(t, 2) : TREE_OPERAND(t, 1); }

value eval(tree_node* t, uint32_t w);

uint32_t count_of(tree_node* t) {
  value c = eval(t, const_width(t));
  return c.g[0].bval ? 0 : c.g[0].aval;
}

bool is_integer_expr(tree_node* t) {
  t = resolve(t);
  if (!t) return false;
  if (t->code == INTEGER_CST) return true;
  if (t->code == PARAM_DECL) return (t->flags & TF_INTEGER) != 0;
  if (t->code == INTEGER_DECL) return true;
  const char cls = TREE_CODE_CLASS(t->code);
  if (cls == 'e') {
    if (scalar_code(t->code)) return false;
    const std::string_view k(gTreeCodeType[t->code]);
    if (k == "ex" || k == "e1") return is_integer_expr(TREE_OPERAND(t, 0)) && is_integer_expr(TREE_OPERAND(t, 1));
    if (k == "e3") return is_integer_expr(TREE_OPERAND(t, 1)) && is_integer_expr(TREE_OPERAND(t, 2));
    return is_integer_expr(TREE_OPERAND(t, 0));
  }
  return false;
}

value param_value(tree_node* p, uint32_t w) {
  if (!(p->flags & TF_ALLOCATED) || !DECL_STORAGE(p)) pass3_decl(p);
  value v;
  v.width = p->width ? p->width : 1;
  const group* s = static_cast<const group*>(DECL_STORAGE(p));
  v.g.assign(s, s + groups_of(v.width));
  v.integer = (p->flags & TF_INTEGER) != 0;
  fit(v, w);
  return v;
}

value all_x(uint32_t w) {
  value v;
  v.width = w;
  v.g.assign(groups_of(w), group{0xffffffffu, 0xffffffffu});
  fit(v, w);
  return v;
}

value eval(tree_node* t, uint32_t w) {
  value v;
  v.width = w;
  t = resolve(t);
  if (!t || t == gErrorMarkNode) return all_x(w);
  if (++gDepth > 1000) {
    --gDepth;
    error("Constant expression nested too deeply");
    return all_x(w);
  }
  struct Leave {
    ~Leave() { --gDepth; }
  } leave;
  switch (t->code) {
    case INTEGER_CST:
      v.width = 64;
      v.g = {group{uint32_t(INT_CST_LOW(t)), 0}, group{uint32_t(INT_CST_HIGH(t)), 0}};
      v.integer = t->width == 32;
      fit(v, w);
      return v;
    case REAL_CST:
      v.g.assign(groups_of(w), group{0, 0});
      real_to_reg(REAL_CST_VALUE(t), v.g.data(), int(groups_of(w)) - 1);
      fit(v, w);
      return v;
    case BIT_CST: {
      v.width = uint32_t(BIT_CST_NBITS(t));
      const group* g = BIT_CST_GROUP(t);
      v.g.assign(g, g + groups_of(v.width));
      fit(v, w);
      return v;
    }
    case STRING_CST: {
      const long n = STRING_CST_LENGTH(t);
      v.width = uint32_t(n > 0 ? n * 8 : 8);
      v.g.assign(groups_of(v.width), group{0, 0});
      for (long i = 0; i < n; ++i) {
        const uint32_t bit = uint32_t((n - 1 - i) * 8);
        v.g[bit / 32].aval |= uint32_t(uint8_t(STRING_CST_POINTER(t)[i])) << (bit % 32);
      }
      fit(v, w);
      return v;
    }
    case PARAM_DECL:
    case SPECPARAM_DECL: return param_value(t, w);
    case BIT_REF:
    case PART_REF: {
      tree_node* p = resolve(TREE_OPERAND(t, 0));
      if (!p || (p->code != PARAM_DECL && p->code != SPECPARAM_DECL)) break;
      value pv = param_value(p, p->width ? p->width : 1);
      const long msb = long(DECL_MSB_VALUE(p)), lsb = long(DECL_LSB_VALUE(p));
      if (t->code == BIT_REF) {
        value idx = eval(TREE_OPERAND(t, 1), const_width(TREE_OPERAND(t, 1)));
        v.g.assign(groups_of(w), group{0, 0});
        v.g[0] = logical_to_group(bit_select_of(pv.g.data(), msb, lsb, idx.g.data(), idx.width));
        return v;
      }
      const long l = get_range(TREE_OPERAND(t, 1), ident_name(p)), r = get_range(TREE_OPERAND(t, 2), ident_name(p));
      const long hi = std::labs(l - lsb), lo = std::labs(r - lsb);
      if (bit_offset(msb, lsb, uint32_t(l)) < 0 || bit_offset(msb, lsb, uint32_t(r)) < 0 || hi < lo) return all_x(w);
      part_info pi;
      build_part_info(&pi, uint32_t(hi), uint32_t(lo));
      v.width = uint32_t(hi - lo + 1);
      v.g.assign(groups_of(v.width), group{0, 0});
      part_select(pv.g.data() + lo / 32, &pi, v.width, v.g.data());
      fit(v, w);
      return v;
    }
    case CONCAT_REF:
    case CONCAT_REP_REF: {
      std::vector<value> parts;
      uint32_t total = 0;
      for (tree_node* c = TREE_OPERAND(t, 0); c; c = c->chain) {
        tree_node* e = c->code == TREE_LIST ? TREE_PURPOSE(c) : c;
        parts.push_back(eval(e, const_width(e)));
        total += parts.back().width;
      }
      const uint32_t k = t->code == CONCAT_REP_REF ? count_of(rep_count(t)) : 1;
      if (total == 0 || k == 0) return all_x(w);
      std::vector<part_info> infos(parts.size());
      std::vector<concat_item> items;
      uint32_t at = 0;
      for (size_t i = 0; i < parts.size(); ++i) {
        build_part_info(&infos[i], at + parts[i].width - 1, at);
        at += parts[i].width;
        items.push_back({parts[i].g.data(), &infos[i]});
      }
      v.width = total * k;
      v.g.assign(groups_of(v.width), group{0, 0});
      concatenate(v.g.data(), total, items.data(), int(items.size()));
      if (k > 1) replicate(v.g.data(), total, k, v.width);
      fit(v, w);
      return v;
    }
    default: break;
  }
  if (TREE_CODE_CLASS(t->code) != 'e') {
    error("Illegal operand in constant expression: '%s'", ident_name(t));
    return all_x(w);
  }
  const tree_code code = tree_code(t->code);
  const int saved_integer = is_integer, saved_real = is_real;
  is_real = 0;
  switch (code) {
    case COND_EXPR: {
      value c = eval(TREE_OPERAND(t, 0), const_width(TREE_OPERAND(t, 0)));
      set_width_state(c.width);
      const logical_value truth = cond_truth(c.g.data());
      value a = eval(TREE_OPERAND(t, 1), w), b = eval(TREE_OPERAND(t, 2), w);
      set_width_state(w);
      if (truth == ZERO) a = b;
      else if (truth == X) cond_merge(a.g.data(), b.g.data());
      v = a;
      break;
    }
    case LOGICAL_AND_EXPR:
    case LOGICAL_OR_EXPR: {
      value a = eval(TREE_OPERAND(t, 0), const_width(TREE_OPERAND(t, 0)));
      set_width_state(a.width);
      logical_value r = truth_value(a.g.data());
      if (!logical_decided(code, r)) {
        value b = eval(TREE_OPERAND(t, 1), const_width(TREE_OPERAND(t, 1)));
        set_width_state(b.width);
        r = logical_result(code, r, truth_value(b.g.data()));
      }
      v.g.assign(groups_of(w), group{0, 0});
      v.g[0] = logical_to_group(r);
      break;
    }
    case LSHIFT_EXPR:
    case RSHIFT_EXPR: {
      value a = eval(TREE_OPERAND(t, 0), w);
      value n = eval(TREE_OPERAND(t, 1), const_width(TREE_OPERAND(t, 1)));
      set_width_state(w);
      binary_operator(code, a.g.data(), n.g.data(), w, std::min<uint32_t>(n.width, 32));
      v = a;
      break;
    }
    case NEGATE_EXPR:
    case BIT_NOT_EXPR: {
      v = eval(TREE_OPERAND(t, 0), w);
      is_integer = v.integer;
      set_width_state(w);
      unary_operator(code, v.g.data(), w);
      break;
    }
    case LOGICAL_NOT_EXPR:
    case AND_REDUCE_EXPR: case NAND_REDUCE_EXPR: case OR_REDUCE_EXPR: case NOR_REDUCE_EXPR:
    case XOR_REDUCE_EXPR: case XNOR_REDUCE_EXPR: {
      value a = eval(TREE_OPERAND(t, 0), const_width(TREE_OPERAND(t, 0)));
      set_width_state(a.width);
      unary_operator(code, a.g.data(), 1);
      v.g.assign(groups_of(w), group{0, 0});
      v.g[0] = a.g[0];
      break;
    }
    default: {
      if (gTreeCodeLength[code] < 2) {
        error("Illegal operand in constant expression: '%s'", gTreeCodeName[code]);
        v = all_x(w);
        break;
      }
      const bool scalar = scalar_code(code);
      const uint32_t ow = scalar ? std::max(const_width(TREE_OPERAND(t, 0)), const_width(TREE_OPERAND(t, 1))) : w;
      value a = eval(TREE_OPERAND(t, 0), ow), b = eval(TREE_OPERAND(t, 1), ow);
      // Signed arithmetic when both sides are integers of one word.
      is_integer = a.integer && b.integer && ow == 32;
      set_width_state(ow);
      binary_operator(code, a.g.data(), b.g.data(), scalar ? 1 : ow);
      if (scalar) {
        v.g.assign(groups_of(w), group{0, 0});
        v.g[0] = group{a.g[0].aval & 1, a.g[0].bval & 1};
      } else {
        v = a;
        v.integer = is_integer;
      }
      break;
    }
  }
  is_integer = saved_integer;
  is_real = saved_real;
  v.width = std::max<uint32_t>(v.width, 1);
  if (!scalar_code(code) && code != COND_EXPR && code != LSHIFT_EXPR && code != RSHIFT_EXPR)
    v.integer = v.integer || is_integer_expr(t);
  fit(v, w);
  return v;
}

}  // namespace

tree_node* find_decl(tree_node* name, tree_node* scope) {
  if (!name) return nullptr;
  // The name's binding, when it is a declaration of the scope itself, saves
  // walking declaration lists that many instances make long.
  tree_node* bound = IDENT_CURRENT_DECL(name);
  if (bound && bound != name && bound != gErrorMarkNode && TREE_CODE_CLASS(bound->code) == 'd' &&
      bound->code != BLOCK_DECL && DECL_CONTEXT(bound) == scope)
    return bound;
  for (tree_node* b = scope; b; b = BLOCK_UP(b)) {
    for (tree_node* d = BLOCK_DECLS(b); d; d = d->chain)
      if (TREE_CODE_CLASS(d->code) == 'd' && DECL_NAME(d) == name) return d;
    for (tree_node* d = BLOCK_PORTS(b); d; d = d->chain)
      if (TREE_CODE_CLASS(d->code) == 'd' && DECL_NAME(d) == name) return d;
    // Names are not looked up beyond the module.
    if (b->code == MODULE_BLOCK) break;
  }
  tree_node* d = IDENT_CURRENT_DECL(name);
  return d && d != name && d != gErrorMarkNode && TREE_CODE_CLASS(d->code) == 'd' ? d : nullptr;
}

uint32_t const_width(tree_node* t) {
  t = resolve(t);
  if (!t || t == gErrorMarkNode) return 32;
  switch (t->code) {
    case INTEGER_CST: return t->width ? t->width : 32;
    case REAL_CST: return 32;
    case BIT_CST: return uint32_t(BIT_CST_NBITS(t));
    case STRING_CST: return uint32_t(STRING_CST_LENGTH(t) > 0 ? STRING_CST_LENGTH(t) * 8 : 8);
    case PARAM_DECL:
    case SPECPARAM_DECL:
      if (!(t->flags & TF_ALLOCATED)) pass3_decl(t);
      return t->width ? t->width : 32;
    case BIT_REF: return 1;
    case PART_REF: {
      tree_node* p = resolve(TREE_OPERAND(t, 0));
      const char* n = p ? ident_name(p) : "";
      return uint32_t(std::labs(get_range(TREE_OPERAND(t, 1), n) - get_range(TREE_OPERAND(t, 2), n))) + 1;
    }
    case CONCAT_REF:
    case CONCAT_REP_REF: {
      uint32_t total = 0;
      for (tree_node* c = TREE_OPERAND(t, 0); c; c = c->chain)
        total += const_width(c->code == TREE_LIST ? TREE_PURPOSE(c) : c);
      return t->code == CONCAT_REP_REF ? total * std::max<uint32_t>(count_of(rep_count(t)), 1) : total;
    }
    default: break;
  }
  if (TREE_CODE_CLASS(t->code) != 'e') return t->width ? t->width : 32;
  if (scalar_code(t->code)) return 1;
  switch (t->code) {
    case COND_EXPR: return std::max(const_width(TREE_OPERAND(t, 1)), const_width(TREE_OPERAND(t, 2)));
    case LSHIFT_EXPR:
    case RSHIFT_EXPR:
    case NEGATE_EXPR:
    case BIT_NOT_EXPR: return const_width(TREE_OPERAND(t, 0));
    default:
      if (gTreeCodeLength[t->code] >= 2 && TREE_OPERAND(t, 1))
        return std::max(const_width(TREE_OPERAND(t, 0)), const_width(TREE_OPERAND(t, 1)));
      return const_width(TREE_OPERAND(t, 0));
  }
}

long get_range(tree_node* expr, const char* name) {
  const uint32_t w = const_width(expr);
  if (w > 32) error("Range expression must be within 32 bits");
  value v = eval(expr, std::max<uint32_t>(w, 32));
  if (v.g[0].bval) {
    error("Index in '%s' resolves to 'z' or 'x'", name ? name : "");
    return 0;
  }
  return long(int32_t(v.g[0].aval));
}

group* get_const(tree_node* expr, long* width) {
  const uint32_t w = const_width(expr);
  value v = eval(expr, w);
  gConstResult = v.g;
  if (width) *width = long(w);
  return gConstResult.data();
}

bool const_is_integer(tree_node* expr) { return is_integer_expr(expr); }

// Phase III and the state its conversions share.

int32_t gStackSize;
uint32_t gMaxLabel;
int32_t gStackCommitted;
int32_t gStackHeadroom;
int32_t gCaseSelectorBase;
int gLvalFlag;
int gBuildingTree;
tree_node* gCurrentAssignment;
tree_node* dump;
tree_node* gDummyReturn;

namespace {

struct InstRecord {
  InstRecord* link;
  void* start;  // the interrupted list
  void* end;    // just past its last element
};
InstRecord* gInstStack;

struct StackSizeRecord {
  StackSizeRecord* link;
  int32_t committed;
  int32_t headroom;
};
StackSizeRecord* gStackSizeStack;
StackSizeRecord* gStackSizeFree;

// Where the largest need was met, for the message when it cannot be had.
long gStackSizeLine;
const char* gStackSizeFile;

void ensure_pools() {
  if (!gInstObstack.chunk) obstack_init(&gInstObstack);
  if (!gAltInstObstack.chunk) obstack_init(&gAltInstObstack);
}

}  // namespace

void push_inst() {
  ensure_pools();
  void* start = obstack_base(&gInstObstack);
  void* end = obstack_next_free(&gInstObstack);
  obstack_finish(&gInstObstack);
  auto* r = static_cast<InstRecord*>(obstack_alloc(&gInstObstack, sizeof(InstRecord)));
  r->link = gInstStack;
  r->start = start;
  r->end = end;
  gInstStack = r;
}

void pop_inst() {
  InstRecord* r = gInstStack;
  if (!r) return;
  gInstStack = r->link;
  void* start = r->start;
  obstack_free(&gInstObstack, r->end);
  obstack_set_base(&gInstObstack, start);
}

void push_stack_size() {
  StackSizeRecord* r = gStackSizeFree;
  if (r) gStackSizeFree = r->link;
  else r = static_cast<StackSizeRecord*>(linkalloc(sizeof(StackSizeRecord)));
  r->link = gStackSizeStack;
  r->committed = gStackCommitted;
  r->headroom = gStackHeadroom;
  gStackSizeStack = r;
  gStackCommitted = gStackHeadroom = 0;
}

void pop_stack_size() {
  StackSizeRecord* r = gStackSizeStack;
  if (!r) return;
  gStackSizeStack = r->link;
  gStackCommitted = r->committed;
  gStackHeadroom = r->headroom;
  r->link = gStackSizeFree;
  gStackSizeFree = r;
}

void stack_account(long n, long w, long r) {
  const int32_t a = int32_t(n) * words_of(w);
  gStackCommitted += a;
  gStackHeadroom = a < gStackHeadroom ? gStackHeadroom - a : 0;
  gStackHeadroom = std::max(gStackHeadroom, words_of(r));
}

void stack_begin() {
  ensure_pools();
  gStackCommitted = gCaseSelectorBase;
  gStackHeadroom = 0;
}

void stack_end(tree_node* top) {
  const int32_t need = gStackCommitted + gStackHeadroom;
  if (need > gStackSize) {
    gStackSize = need;
    gStackSizeLine = gLineNo;
    gStackSizeFile = GetZemblClient() ? GetZemblClient()->InputFileName() : nullptr;
  }
  if (top && top->label > gMaxLabel) gMaxLabel = top->label;
}

void case_selector_base(long groups) { gCaseSelectorBase += int32_t(groups); }

namespace {
struct SavedMaxima {
  int32_t stack;
  uint32_t label;
};
std::vector<SavedMaxima> gSavedMaxima;
}  // namespace

void function_stack_begin() {
  gSavedMaxima.push_back({gStackSize, gMaxLabel});
  gStackSize = 0;
  gMaxLabel = 0;
}

void function_stack_end(tree_node* function) {
  if (function && function->code == FUNCTION_BLOCK) {
    function->label = uint8_t(std::min<uint32_t>(gMaxLabel + 6, 255));
    FUNC_STACK_SIZE(function) = gStackSize + 11;
  }
  if (gSavedMaxima.empty()) return;
  // The design's maxima never shrink; a body's needs do not raise them.
  gStackSize = gSavedMaxima.back().stack;
  gMaxLabel = gSavedMaxima.back().label;
  gSavedMaxima.pop_back();
}

void stack_allocate() {
  if (!R_alloc(gMaxLabel, uint32_t(gStackSize))) {
    gLineNo = gStackSizeLine;
    if (GetZemblClient()) GetZemblClient()->SetInputFileName(gStackSizeFile);
    fatal("Out of memory");
  }
}

unsigned long get_delay(tree_node* expr) {
  ensure_pools();
  push_inst();
  code_list c = timescale_scale(expr);
  if (!R_alloc(gMaxLabel, uint32_t(gStackSize))) fatal("Not enough memory to evaluate constant expression");
  long w = 0;
  const group* g = eval_(c, &w);
  const unsigned long v = g ? g[0].aval : 0;
  pop_inst();
  return v;
}

void maybe_build_marker(tree_node* decl) {
  if (gMarkerInfo.building) BuildMarker(decl, &gMarkerInfo);
}

tree_node* lookdown_scope(const char* name, tree_node* scope) {
  if (!scope || !name) return nullptr;
  for (tree_node* b = BLOCK_DOWN(scope); b; b = b->chain) {
    tree_node* n = BLOCK_NAME(b);
    if (n && n->code == IDENTIFIER_NODE && std::strcmp(IDENTIFIER_POINTER(n), name) == 0) return b;
  }
  return nullptr;
}

void pass3_tree(tree_node* modules) {
  ensure_pools();
  gCurrentScope = nullptr;
  tree_node* finish = build_stmt(FINISH_STMT, int(gLineNo));
  gFinishScb = BuildSCallBack(finish, which_list(1));
  dump = build_stmt(DUMP_STMT, int(gLineNo));
  gDummyReturn = build_stmt(DUMMY_RETURN_STMT, int(gLineNo));
  for (tree_node* m = modules; m; m = m->chain) pass3_node(m);
  for (tree_node* m = modules; m; m = m->chain) connect_instances(m);
}

void pass3_interactive(tree_node* first) {
  ensure_pools();
  pass3_node_tail(first, dump);
}

void init_pass3() {
  std::vector<group>().swap(gConstResult);
  gDepth = 0;
  gLvalFlag = 0;
  gCurrentAssignment = nullptr;
  gStackSize = 0;
  gCaseSelectorBase = 0;
  gMaxLabel = 0;
  obstack_release(&gInstObstack);
  obstack_release(&gAltInstObstack);
  gMarkerInfo = Marker_info{};
  gStackCommitted = gStackHeadroom = 0;
  gStackSizeLine = 0;
  gStackSizeFile = nullptr;
  gInstStack = nullptr;
  gStackSizeStack = gStackSizeFree = nullptr;
  gSavedMaxima.clear();
  dump = gDummyReturn = nullptr;
  gFinishScb = nullptr;
  init_codes();
}

}  // namespace zembl
