#include "zemblsrc/instarray.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "zemblsrc/check.h"
#include "zemblsrc/client.h"
#include "zemblsrc/copy.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/strength.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

// An array as the module's text writes it: its trees name the declarations
// of the module as read, and are copied into each module copy that builds it.
struct InstanceArray {
  int kind;  // a gate type, or 0: instances of a module or primitive
  tree_node* module;
  tree_node* params;
  tree_node* name;
  tree_node* left;
  tree_node* right;
  tree_node* conns;
  tree_node* delay;
  pending_strength strength;
};
std::vector<InstanceArray> gArrays;

// The value a parameter has where an expression is evaluated.
using ParamValue = std::function<bool(tree_node*, long*)>;

// The value of a constant integer expression of bounds: numbers,
// parameters and the integer operators on them.
bool int_value(tree_node* t, const ParamValue& param, long* v, int depth = 0) {
  if (!t || t == gErrorMarkNode || depth > 64) return false;
  auto operand = [&](int i, long* x) { return int_value(TREE_OPERAND(t, i), param, x, depth + 1); };
  long a = 0, b = 0;
  switch (t->code) {
    case INTEGER_CST: *v = long(int32_t(uint32_t(INT_CST_LOW(t)))); return true;
    case BIT_CST: {
      const group* g = BIT_CST_GROUP(t);
      if (g[0].bval) return false;
      *v = long(g[0].aval);
      return true;
    }
    case PARAM_DECL: return param(t, v);
    case NOP_EXPR: return operand(0, v);
    case NEGATE_EXPR:
    case BIT_NOT_EXPR:
    case LOGICAL_NOT_EXPR:
      if (!operand(0, &a)) return false;
      *v = t->code == NEGATE_EXPR ? -a : t->code == BIT_NOT_EXPR ? ~a : !a;
      return true;
    case COND_EXPR:
      if (!operand(0, &a)) return false;
      return operand(a ? 1 : 2, v);
    case PLUS_EXPR: case MINUS_EXPR: case MULT_EXPR: case DIV_EXPR: case MOD_EXPR: case LSHIFT_EXPR:
    case RSHIFT_EXPR: case BIT_AND_EXPR: case BIT_OR_EXPR: case BIT_XOR_EXPR: case LT_EXPR: case LE_EXPR:
    case GT_EXPR: case GE_EXPR: case EQ_EXPR: case NE_EXPR: case LOGICAL_AND_EXPR: case LOGICAL_OR_EXPR:
      if (!operand(0, &a) || !operand(1, &b)) return false;
      if ((t->code == DIV_EXPR || t->code == MOD_EXPR) && b == 0) return false;
      if ((t->code == LSHIFT_EXPR || t->code == RSHIFT_EXPR) && (b < 0 || b > 62)) return false;
      switch (t->code) {
        case PLUS_EXPR: *v = a + b; break;
        case MINUS_EXPR: *v = a - b; break;
        case MULT_EXPR: *v = a * b; break;
        case DIV_EXPR: *v = a / b; break;
        case MOD_EXPR: *v = a % b; break;
        case LSHIFT_EXPR: *v = a << b; break;
        case RSHIFT_EXPR: *v = long(uint32_t(a) >> b); break;
        case BIT_AND_EXPR: *v = a & b; break;
        case BIT_OR_EXPR: *v = a | b; break;
        case BIT_XOR_EXPR: *v = a ^ b; break;
        case LT_EXPR: *v = a < b; break;
        case LE_EXPR: *v = a <= b; break;
        case GT_EXPR: *v = a > b; break;
        case GE_EXPR: *v = a >= b; break;
        case EQ_EXPR: *v = a == b; break;
        case NE_EXPR: *v = a != b; break;
        case LOGICAL_AND_EXPR: *v = a && b; break;
        default: *v = a || b; break;
      }
      return true;
    default: return false;
  }
}

// A parameter's value in the module copy it belongs to: the override given
// it (its names bound in the copy above, whose values are known already),
// or the value it is declared with.
bool own_value(tree_node* d, long* v) {
  static int depth = 0;
  if (depth > 64) return false;
  ++depth;
  const bool ok = int_value(DECL_OVERRIDE(d) ? DECL_OVERRIDE(d) : DECL_VALUE(d), own_value, v);
  --depth;
  return ok;
}

tree_node* port_redirect(tree_node* p) {
  if (p && TREE_CODE_CLASS(p->code) == 'd' && (p->flags & TF_PORT_REDEFINED) && DECL_REDIRECT(p))
    return DECL_REDIRECT(p);
  return p;
}

// The bounds of a declaration's range; a scalar is [0:0].
bool decl_bounds(tree_node* d, const ParamValue& param, long* msb, long* lsb) {
  d = port_redirect(d);
  if (!d || TREE_CODE_CLASS(d->code) != 'd') return false;
  switch (d->code) {
    case REG_SCALAR_DECL: case NET_SCALAR_DECL: *msb = *lsb = 0; return true;
    case INTEGER_DECL: *msb = 31, *lsb = 0; return true;
    case TIME_DECL: *msb = 63, *lsb = 0; return true;
    case REG_VECTOR_DECL: case NET_VECTOR_DECL:
      return int_value(DECL_MSB(d), param, msb) && int_value(DECL_LSB(d), param, lsb);
    default: return false;
  }
}

// The width of a connection; -1 when it is not known before the design
// is allocated.
long known_width(tree_node* t, const ParamValue& param) {
  if (!t || t == gErrorMarkNode) return -1;
  long m, l;
  switch (t->code) {
    case BIT_REF: return 1;
    case PART_REF:
      if (!int_value(TREE_OPERAND(t, 1), param, &m) || !int_value(TREE_OPERAND(t, 2), param, &l)) return -1;
      return std::labs(m - l) + 1;
    case BIT_CST: return long(BIT_CST_NBITS(t));
    case CONCAT_REF: {
      long sum = 0;
      for (tree_node* e = TREE_OPERAND(t, 0); e; e = e->chain) {
        const long w = known_width(TREE_PURPOSE(e), param);
        if (w < 0) return -1;
        sum += w;
      }
      return sum;
    }
    default: return decl_bounds(t, param, &m, &l) ? std::labs(m - l) + 1 : -1;
  }
}

// Bits lo up to lo + width - 1 of a connection, counted from its lowest
// bit: a select of the vector it names. Null when it is no such vector.
tree_node* connection_slice(tree_node* t, long lo, long width) {
  tree_node* vector = t;
  long msb, lsb;
  if (t->code == CONCAT_REF) {
    // The parts are listed from the lowest up; a slice over several of
    // them is a concatenation of their slices.
    tree_node* parts = nullptr;
    long offset = 0;
    for (tree_node* e = TREE_OPERAND(t, 0); e; e = e->chain) {
      const long w = known_width(TREE_PURPOSE(e), own_value);
      const long from = std::max(lo, offset), to = std::min(lo + width, offset + w);
      if (from < to) {
        tree_node* part = from == offset && to == offset + w ? TREE_PURPOSE(e)
                                                             : connection_slice(TREE_PURPOSE(e), from - offset, to - from);
        if (!part) return nullptr;
        parts = chainon(parts, build_tree_list(part, nullptr));
      }
      offset += w;
    }
    if (!parts) return nullptr;
    return parts->chain ? concat_labels(build_nt(CONCAT_REF, parts)) : TREE_PURPOSE(parts);
  }
  if (t->code == BIT_CST) {
    // A constant gives each instance its own bits, as a vector would.
    tree_node* part = build_bit_cst(width, BIT_CST_RADIX(t));
    const group* from = BIT_CST_GROUP(t);
    group* to = BIT_CST_GROUP(part);
    for (long i = 0; i < width; ++i) {
      const long src = lo + i;
      if (src >= long(BIT_CST_NBITS(t))) break;
      const uint32_t a = (from[src / 32].aval >> (src % 32)) & 1u, b = (from[src / 32].bval >> (src % 32)) & 1u;
      to[i / 32].aval |= a << (i % 32);
      to[i / 32].bval |= b << (i % 32);
    }
    return part;
  }
  if (t->code == PART_REF) {
    vector = TREE_OPERAND(t, 0);
    if (!int_value(TREE_OPERAND(t, 1), own_value, &msb) || !int_value(TREE_OPERAND(t, 2), own_value, &lsb))
      return nullptr;
  } else if (t->code == REG_VECTOR_DECL || t->code == NET_VECTOR_DECL || t->code == INTEGER_DECL ||
             t->code == TIME_DECL) {
    if (!decl_bounds(t, own_value, &msb, &lsb)) return nullptr;
  } else {
    return nullptr;
  }
  const long step = msb >= lsb ? 1 : -1;
  const long low = lsb + step * lo, high = lsb + step * (lo + width - 1);
  if (width == 1) return build_bit_ref(vector, build_int_cst(low));
  return build_part_ref(vector, build_int_cst(high), build_int_cst(low));
}

// The width of each connection's share in each instance of an array:
// widths[position][k], k counting from the instance the range's right bound
// names; -1 where it is not known.
using ShareWidths = std::vector<std::vector<long>>;

// The connections of the instance at offset k of an array: a connection as
// wide as one port goes to each instance, one as wide as the ports of all
// of them together is shared out, the leftmost instance taking the highest
// bits. Instances whose parameters give their ports different widths take
// shares of their own widths, as Icarus Verilog shares them. A connection
// that fits neither is reported once, for the first instance built, and the
// instances are not built. late names a parameter the widths were taken
// from that a defparam may still change.
tree_node* array_connections(tree_node* conns, long k, const ShareWidths& widths, const char* name,
                             tree_node* late) {
  tree_node* head = nullptr;
  tree_node** tail = &head;
  long position = 0;
  for (tree_node* c = conns; c; c = c->chain, ++position) {
    tree_node* e = TREE_PURPOSE(c);
    const long w = known_width(e, own_value);
    const std::vector<long>& shares = widths[size_t(position)];
    const long count = long(shares.size());
    const bool known = std::all_of(shares.begin(), shares.end(), [](long s) { return s >= 0; });
    const bool alike = !known || std::all_of(shares.begin(), shares.end(), [&](long s) { return s == shares[0]; });
    // Without the port, a connection that divides among the instances is
    // shared out, as it is in almost every design.
    const long pw = known ? shares[size_t(k)] : w > 1 && w % count == 0 ? w / count : w;
    long below = k * pw, total = pw * count;
    if (!alike) {
      below = std::accumulate(shares.begin(), shares.begin() + k, 0L);
      total = std::accumulate(shares.begin(), shares.end(), 0L);
    }
    tree_node* mine = e;
    if (e && w >= 0 && pw > 0 && (w != pw || !alike)) {
      mine = w == total ? connection_slice(e, below, pw) : nullptr;
      if (!mine) {
        if (k == 0) {
          const std::string fits =
              w == total ? "as many as all of its instances take, but not of a form they can share out"
              : alike ? "neither the " + std::to_string(pw) + " of one instance nor the " + std::to_string(total) +
                          " of all of them"
                    : "not the " + std::to_string(total) + " that its instances' ports of different widths take";
          const std::string after =
              late ? std::string(", sized by a value of '") + IDENTIFIER_POINTER(DECL_NAME(late)) +
                         "' that a defparam applied later may change"
                   : "";
          error("Connection %ld of the array of instances '%s' has %ld bits: %s%s", position + 1, name, w,
                fits.c_str(), after.c_str());
        }
        mine = gErrorMarkNode;
      }
    }
    if (mine == gErrorMarkNode) return gErrorMarkNode;
    *tail = tree_cons(mine, TREE_VALUE(c), nullptr);
    tail = &(*tail)->chain;
  }
  return head;
}

// The width of a port of a module, by position or by name, in the instance
// the array of instances in block makes under element: the module's own
// parameters take the values defparams give that instance, else the values
// params gives them in order, else the values they are declared with. late
// is set to a parameter whose value a defparam applied later may change.
long module_port_width(tree_node* def, tree_node* params, tree_node* block, tree_node* element, long position,
                       tree_node* port_name, tree_node** late) {
  if (!def) return -1;
  ParamValue in_instance;
  in_instance = [&](tree_node* d, long* v) {
    long k = 0;
    for (tree_node* p = BLOCK_DECLS(def); p; p = p->chain) {
      if (p->code != PARAM_DECL) continue;
      if (p == d) {
        bool unsettled = false;
        tree_node* set = element_defparam(def, element, block, d, &unsettled);
        if (unsettled && !*late) *late = d;
        if (set) return int_value(set, in_instance, v);
        tree_node* given = params;
        for (long i = 0; given && i < k; ++i) given = given->chain;
        if (given) return int_value(TREE_PURPOSE(given), own_value, v);
        return int_value(DECL_VALUE(d), in_instance, v);
      }
      ++k;
    }
    return own_value(d, v);
  };
  long k = 0;
  for (tree_node* e = MODULE_PORT_LIST(def); e; e = e->chain, ++k) {
    tree_node* p = TREE_PURPOSE(e);
    const bool named = port_name && (TREE_VALUE(e) == port_name ||
                                     (p && TREE_CODE_CLASS(p->code) == 'd' && DECL_NAME(p) == port_name));
    if (port_name ? named : k == position) return known_width(port_redirect(p), in_instance);
  }
  return -1;
}

tree_node* element_name(tree_node* name, long index) {
  const std::string text = std::string(IDENTIFIER_POINTER(name)) + "[" + std::to_string(index) + "]";
  return get_identifier(text.c_str());
}

}  // namespace

tree_node* instance_array(int kind, tree_node* module, tree_node* params, tree_node* name, tree_node* left,
                          tree_node* right, tree_node* conns, tree_node* delay, int line) {
  gArrays.push_back({kind, module, params, name, left, right, conns, delay, gDriveStrength});
  tree_node* node = build_stmt(INSTANCE_NODE, line, name, module, nullptr, build_int_cst(long(gArrays.size() - 1)));
  node->flags |= kInstanceArray;
  return node;
}

void build_instance_array(tree_node* block, tree_node* node) {
  // A copy: a module read from a library meanwhile may add arrays.
  const InstanceArray a = gArrays.at(size_t(INT_CST_LOW(INSTANCE_PARAMS(node))));
  GetZemblClient()->SetInputFileName(TREE_FILE(node));
  gLineNo = long(TREE_LINE(node));
  const int line = int(TREE_LINE(node));
  const char* name = IDENTIFIER_POINTER(a.name);
  // The array's text in this copy: its names are this copy's declarations.
  auto here = [&](tree_node* t) { return bind_scope_names(copy_tree_with_stuff(t, nullptr), block); };
  long left, right;
  if (!int_value(here(a.left), own_value, &left) || !int_value(here(a.right), own_value, &right)) {
    error("The range of the array of instances '%s' must be made of numbers and parameters", name);
    return;
  }
  tree_node* conns = here(a.conns);
  tree_node* params = here(a.params);
  tree_node* def = a.kind ? nullptr : module_definition(a.module);
  const long count = std::labs(left - right) + 1;
  auto index_of = [&](long k) { return left >= right ? right + k : right - k; };
  ShareWidths widths;
  tree_node* late = nullptr;
  for (tree_node* c = conns; c; c = c->chain) {
    std::vector<long>& shares = widths.emplace_back(size_t(count), 1L);
    if (a.kind) continue;  // each terminal of a gate is one bit wide
    for (long k = 0; k < count; ++k)
      shares[size_t(k)] = module_port_width(def, params, block, element_name(a.name, index_of(k)),
                                            long(widths.size() - 1), TREE_VALUE(c), &late);
  }
  tree_node** tail = &node->chain;
  const pending_strength outer = gDriveStrength;
  gDriveStrength = a.strength;
  for (long k = 0; k < count; ++k) {
    tree_node* element_id = element_name(a.name, index_of(k));
    tree_node* mine = array_connections(conns, k, widths, name, late);
    tree_node* element;
    if (mine == gErrorMarkNode && (a.kind || !def)) continue;
    if (mine == gErrorMarkNode) {
      // Made with its ports left open, the connection being reported: the
      // defparams and hierarchical names that lead into it find it.
      tree_node* open = nullptr;
      for (tree_node* c = conns; c; c = c->chain) open = chainon(open, tree_cons(nullptr, TREE_VALUE(c), nullptr));
      element = build_stmt(INSTANCE_NODE, line, element_id, a.module, open, params);
    } else if (a.kind) {
      element = build_gate_instance(a.kind, TREE_FILE(node), line, element_id, mine, copy_delay(a.delay), nullptr);
      if (element == gErrorMarkNode) continue;
    } else {
      element = build_stmt(INSTANCE_NODE, line, element_id, a.module, mine, params);
    }
    element->flags |= kArrayElement;
    element->chain = *tail;
    *tail = element;
    tail = &element->chain;
  }
  gDriveStrength = outer;
}

InstanceArrayText instance_array_text(tree_node* node) {
  const InstanceArray& a = gArrays.at(size_t(INT_CST_LOW(INSTANCE_PARAMS(node))));
  return {a.kind, a.params, a.left, a.right, a.conns, a.delay};
}

bool any_instance_arrays() { return !gArrays.empty(); }

void init_instance_arrays() { gArrays.clear(); }

}  // namespace zembl
