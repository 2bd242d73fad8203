#include "zemblsrc/store.h"

#include <algorithm>
#include <vector>

#include "zemblsrc/codes.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/evalops.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/verilog.h"

namespace zembl {

int gConcatStores = 0;

namespace {

group* pop_value() { return *--gStackPtr; }

// Pushes the count groups already written at the free address at.
void push_groups(group* at, int count) { *++gStackPtr = at + count; }

struct width_state {
  uint32_t bits = gRNumBits;
  int groups = gRNumGroups;
  uint32_t mask = gRMask;
  void restore() const {
    gRNumBits = bits;
    gRNumGroups = groups;
    gRMask = mask;
  }
};

// Evaluates an index or address code list and pops it; the caller's width
// state survives. With wide, the groups above the lowest are nonzero.
group eval_index(tree_node** code, bool* wide) {
  const width_state saved;
  eval(code);
  const group* v = pop_value();
  *wide = false;
  for (int i = 1; i <= gRNumGroups; ++i)
    if (v[i].aval | v[i].bval) *wide = true;
  const group low = v[0];
  saved.restore();
  return low;
}

// Writes one bit of a vector; notify_range says whether an index outside the
// declared range still reports the (unchanged) store.
void store_bit(tree_node* decl, group index, bool undetermined, tree_node* source, bool notify_range) {
  const group* v = pop_value();
  const long off = bit_offset(long(DECL_MSB_VALUE(decl)), long(DECL_LSB_VALUE(decl)), index.aval);
  // An index with an x or z bit names no bit: the vector stays as it is,
  // as it does for an index out of its range.
  if (off < 0 || undetermined) {
    if (notify_range) notify(decl, ZERO, 0, source);
    return;
  }
  const uint32_t a = v[0].aval & 1u, b = v[0].bval & 1u;
  store_bit_at(decl, off, logical_value(a | (b << 1)), source);
}

void store_concat(tree_node* lval, tree_node* source, const group** indexes,
                  const std::vector<tree_node*>* kept = nullptr) {
  const group* v = pop_value();
  const int n = top_group(lval->width ? lval->width : 1) + 1;
  // The value is kept aside: each part is pushed where it lay, and the
  // part reads may look one group past the top.
  group small[9];
  std::vector<group> big;
  group* copy = small;
  if (n + 1 > 9) {
    big.resize(size_t(n) + 1);
    copy = big.data();
  }
  std::copy(v, v + n, copy);
  copy[n] = group{0, 0};
  const width_state saved;
  ++gConcatStores;
  const group* at = copy;
  for (tree_node* cell = TREE_OPERAND(lval, 0); cell; cell = cell->chain) {
    tree_node* part = TREE_PURPOSE(cell);
    const part_info* info = CONCAT_ELEM_INFO(cell);
    if (kept && the_lval(part)->code != CONCAT_REF &&
        std::find(kept->begin(), kept->end(), root_port_decl(the_lval(part))) != kept->end()) {
      at += info->group_advance;
      continue;
    }
    group* dst = *gStackPtr;
    set_width_state(part->width);
    part_rref(dst, at, info);
    push_groups(dst, int(info->extra_groups) + 1);
    tree_node* target = the_lval(part);
    if (target->code == CONCAT_REF && (indexes || kept)) store_concat(target, source, indexes, kept);
    else if (!indexes) store(part, source);
    else if (target->code == BIT_REF) StoreToEvaluatedBitRef(*(*indexes)++, target, source);
    else if (target->code == ARRAY_REF) StoreToEvaluatedArrayRef(*(*indexes)++, target, source);
    else store(part, source);
    at += info->group_advance;
  }
  if (--gConcatStores == 0 && gDefferedMarkers) {
    deferred_notification* list = gDefferedMarkers;
    gDefferedMarkers = nullptr;
    NotifyDeferred(list);
  }
  saved.restore();
}

}  // namespace

logical_value value_summary(const group* g, uint32_t nbits) {
  const int top = top_group(nbits ? nbits : 1);
  const uint32_t mask = top_mask(nbits);
  uint32_t x = 0, z = 0, one = 0;
  for (int i = 0; i <= top; ++i) {
    const uint32_t m = i == top ? mask : 0xffffffffu;
    const uint32_t a = g[i].aval & m, b = g[i].bval & m;
    x |= a & b;
    z |= ~a & b;
    one |= a & ~b;
  }
  return x ? X : z ? Z : one ? ONE : ZERO;
}

void notify(tree_node* decl, logical_value value, int changed, tree_node* source) {
  decl = net_root(decl);
  if (source) DECL_LAST_SOURCE(decl) = source;
  DECL_LAST_TIME(decl) = (uintptr_t(gCurrentTime.high) << 32) | gCurrentTime.low;
  if (changed && DECL_EVENT(decl)) NotifyEvent(DECL_EVENT(decl), value, gConcatStores);
}

namespace {

// Declarations stored group by group.
bool is_group_decl(int code) {
  switch (code) {
    case INTEGER_DECL:
    case TIME_DECL:
    case REG_VECTOR_DECL:
    case TMP_DECL:
    case NET_VECTOR_DECL:
    case PARAM_DECL:
    case SPECPARAM_DECL: return true;
    default: return false;
  }
}

// Everything but a scalar and a vector of one group: out of line, so that
// the common stores, one per net resolution and assignment, take no frame.
[[gnu::noinline]] void store_other(tree_node* lval, tree_node* source);

}  // namespace

void store_scalar(tree_node* lval, const group& v, tree_node* source) {
  const uint32_t a = v.aval & 1u, b = v.bval & 1u;
  const logical_value now = logical_value(a | (b << 1));
  const int changed = now != logical_value(DECL_STATE(lval));
  group* g = static_cast<group*>(DECL_STORAGE(lval));
  g->aval = a;
  g->bval = b;
  SET_DECL_STATE(lval, now);
  notify(lval, now, changed, source);
}

void store(tree_node* lval, tree_node* source) {
  int code = lval->code;
  // A collapsed port's net is stored as the net it was merged into.
  if ((code == NET_SCALAR_DECL || code == NET_VECTOR_DECL) && (lval->flags & TF_COLLAPSED)) {
    lval = DECL_COLLAPSED(lval);
    code = lval->code;
  }
  if (code == REG_SCALAR_DECL || code == NET_SCALAR_DECL) {
    store_scalar(lval, *pop_value(), source);
    return;
  }
  group* g = is_group_decl(code) ? static_cast<group*>(DECL_STORAGE(lval)) : nullptr;
  if (!g || top_group(lval->width) != 0) {
    store_other(lval, source);
    return;
  }
  // The common vector of one group, its summary without the loop.
  const group* v = pop_value();
  if (!v) fatal("Internal storage error:  store, line 196");
  const uint32_t mask = top_mask(lval->width);
  const int changed = (((g->aval ^ v->aval) | (g->bval ^ v->bval)) & mask) != 0;
  if (changed) {
    g->aval = v->aval & mask;
    g->bval = v->bval & mask;
  }
  const uint32_t a = g->aval & mask, b = g->bval & mask;
  const logical_value now = (a & b) ? X : b ? Z : a ? ONE : ZERO;
  SET_DECL_STATE(lval, now);
  notify(lval, now, changed, source);
}

namespace {

void store_other(tree_node* lval, tree_node* source) {
  if (is_group_decl(lval->code)) {
    const group* v = pop_value();
    group* g = static_cast<group*>(DECL_STORAGE(lval));
    if (!g || !v) fatal("Internal storage error:  store, line 196");
    const int top = top_group(lval->width);
    const uint32_t mask = top_mask(lval->width);
    int changed = 0;
    for (int i = 0; i < top; ++i) {
      if (g[i].aval != v[i].aval || g[i].bval != v[i].bval) {
        g[i] = v[i];
        changed = 1;
      }
    }
    if (((g[top].aval ^ v[top].aval) | (g[top].bval ^ v[top].bval)) & mask) {
      g[top].aval = v[top].aval & mask;
      g[top].bval = v[top].bval & mask;
      changed = 1;
    }
    const logical_value now = value_summary(g, lval->width);
    SET_DECL_STATE(lval, now);
    notify(lval, now, changed, source);
    return;
  }
  switch (lval->code) {
    case REAL_DECL: {
      const group* v = pop_value();
      group* g = static_cast<group*>(DECL_STORAGE(lval));
      const int changed = g->aval != v->aval || g->bval != v->bval;
      *g = *v;
      const logical_value now = value_summary(g, 32);
      SET_DECL_STATE(lval, now);
      notify(lval, now, changed, source);
      return;
    }
    case BIT_REF: {
      bool wide;
      const group index = eval_index(SELECT_INDEX_CODES(lval), &wide);
      store_bit(TREE_OPERAND(lval, 0), index, wide || index.bval, source, true);
      return;
    }
    case PART_REF: {
      const group* v = pop_value();
      tree_node* decl = TREE_OPERAND(lval, 0);
      const int changed = part_lref(PART_STORAGE(lval), v, PART_INFO(lval));
      notify(decl, ZERO, changed, source);
      return;
    }
    case ARRAY_REF: {
      bool wide;
      const group address = eval_index(SELECT_INDEX_CODES(lval), &wide);
      StoreToEvaluatedArrayRef(address, lval, source);
      return;
    }
    case CONCAT_REF: store_concat(lval, source, nullptr); return;
    case SHADOW_LVAL_REF: store(lval->chain, source); return;
    default: fatal("Internal error: Unimplemented lval reference: %s", gTreeCodeName[lval->code]);
  }
}

}  // namespace

void store_array(tree_node* memory, uint32_t address) {
  const group* v = pop_value();
  const long first = long(ARRAY_FIRST_VALUE(memory)), second = long(ARRAY_SECOND_VALUE(memory));
  const long low = std::min(first, second), high = std::max(first, second);
  const long a = array_address(address, low);
  if (a < low || a > high) return;
  const int top = top_group(memory->width);
  group* g = static_cast<group*>(DECL_STORAGE(memory)) + (a - low) * (top + 1);
  for (int i = 0; i < top; ++i) g[i] = v[i];
  const uint32_t mask = top_mask(memory->width);
  g[top].aval = v[top].aval & mask;
  g[top].bval = v[top].bval & mask;
}

void store_bit_at(tree_node* decl, long off, logical_value value, tree_node* source) {
  group* g = static_cast<group*>(DECL_STORAGE(decl)) + off / 32;
  const uint32_t bit = 1u << (off % 32);
  const uint32_t a = value & 1u, b = (value >> 1) & 1u;
  int changed = 0;
  if (((g->aval & bit) != 0) != (a != 0)) {
    g->aval ^= bit;
    changed = 1;
  }
  if (((g->bval & bit) != 0) != (b != 0)) {
    g->bval ^= bit;
    changed = 1;
  }
  notify(decl, value, changed, source);
}

void StoreToEvaluatedBitRef(group index, tree_node* lval, tree_node* source) {
  store_bit(TREE_OPERAND(lval, 0), index, index.bval != 0, source, false);
}

void StoreToEvaluatedArrayRef(group address, tree_node* lval, tree_node* source) {
  if (address.bval) {
    pop_value();
    return;
  }
  tree_node* memory = TREE_OPERAND(lval, 0);
  store_array(memory, address.aval);
  notify(memory, ZERO, 1, source);
}

void concat_indexes(tree_node* lval, std::vector<group>& out) {
  for (tree_node* cell = TREE_OPERAND(lval, 0); cell; cell = cell->chain) {
    tree_node* part = the_lval(TREE_PURPOSE(cell));
    if (part->code == CONCAT_REF) {
      concat_indexes(part, out);
    } else if (part->code == BIT_REF || part->code == ARRAY_REF) {
      bool wide;
      group index = eval_index(SELECT_INDEX_CODES(part), &wide);
      if (wide) index.bval |= 1u;
      out.push_back(index);
    }
  }
}

void StoreToEvaluatedConcat(const std::vector<group>& indexes, tree_node* lval, tree_node* source) {
  const group* next = indexes.data();
  store_concat(lval, source, &next);
}

void StoreToConcatExcept(const std::vector<tree_node*>& kept, tree_node* lval, tree_node* source) {
  lval = the_lval(lval);
  if (lval->code != CONCAT_REF) {
    pop_value();
    return;
  }
  store_concat(lval, source, nullptr, &kept);
}

void init_store() { gConcatStores = 0; }

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gConcatStores);
}  // namespace

}  // namespace zembl
