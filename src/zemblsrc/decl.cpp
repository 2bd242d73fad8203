/*
 * Turns the pieces the parser reads from a declaration into declaration nodes and binds them to
 * their names. A make_*_spec call builds a nameless node from type and range, a check_* call
 * returns the name or gErrorMarkNode, and make_decl joins the two, so a refused name passes
 * through without being bound. Header ports start as bare identifiers or selects and are replaced
 * by declarations through redirect_port. The builders and checks rely on gCurrentScope and on each
 * identifier's current binding, so both must be right before a call. The group allocators at the
 * end fill value storage with x or z.
 */
#include "zemblsrc/decl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "zemblsrc/client.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/scope.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/verilog.h"

namespace zembl {

tree_node* current_module;
int gInTf;
tree_node* gBitZeroNode;
tree_node* gBitOneNode;

namespace {

tree_node* gFreeTmpDecls;

tree_node* spec_with_range(tree_code scalar, tree_code vector, tree_node* range) {
  tree_node* d = make_node(range ? vector : scalar);
  if (range) {
    DECL_MSB(d) = TREE_OPERAND(range, 0);
    DECL_LSB(d) = TREE_OPERAND(range, 1);
  }
  // The scope is recorded when the spec is built, not when it gets a name; local_binding and
  // make_decl compare it with gCurrentScope, so both steps must happen in the same scope.
  DECL_CONTEXT(d) = gCurrentScope;
  return d;
}

// The binding of a name, when it was made in the current scope.
tree_node* local_binding(tree_node* name) {
  tree_node* d = IDENT_CURRENT_DECL(name);
  // An error mark is passed on whatever its scope. A declaration of an outer scope counts as none,
  // so a local name may hide it, and so does a header port still bound to its bare identifier.
  if (!d || d == gErrorMarkNode) return d;
  if (TREE_CODE_CLASS(d->code) == 'd' && DECL_CONTEXT(d) == gCurrentScope) return d;
  return nullptr;
}

bool is_port(tree_node* d) { return d && (d->flags & (TF_PORT_INPUT | TF_PORT_OUTPUT)); }

bool is_task_or_function(tree_node* scope) {
  return scope && (scope->code == TASK_BLOCK || scope->code == FUNCTION_BLOCK);
}

group* fill(group* g, long count, uint32_t a, uint32_t b) {
  if (!g) return g;
  // A large memory is set up in steps, an interrupt heard between them.
  constexpr long kStep = long(1) << 20;
  // The first step runs without a check, so up to 1048576 groups are filled in one go; 3000000
  // groups take three steps, with a check before the second and the third.
  for (long from = 0; from < count; from += kStep) {
    if (from && gInterruptRequested && !gInSimulation) {
      shell_free(g);
      check_interrupt();
    }
    const long to = std::min(count, from + kStep);
    for (long i = from; i < to; ++i) g[i] = group{a, b};
  }
  return g;
}

// Replaces a port expression in one entry of the port list (concatenations
// are walked element by element).
void redirect_in(tree_node*& entry, tree_node* port, tree_node* decl) {
  // The entry is taken by reference because the header's own slot has to change from the name to
  // the declaration; selects keep their node and only get a new operand.
  tree_node* e = entry;
  if (!e) return;
  if (e == port && e->code == IDENTIFIER_NODE) {
    entry = decl;
  } else if ((e->code == REG_SCALAR_DECL || e->code == REG_VECTOR_DECL || is_net_code(e->code)) &&
             DECL_NAME(e) == port) {
    decl->flags |= e->flags & (TF_PORT_INPUT | TF_PORT_OUTPUT);
    entry = decl;
  } else if ((e->code == BIT_REF || e->code == PART_REF) &&
             (e == port || (TREE_OPERAND(e, 0) == root_port_name(port) && port->code != CONCAT_REF &&
                            TREE_OPERAND(e, 0)->code == IDENTIFIER_NODE))) {
    // Every select of the name is declared with it, not only the one the
    // name was last bound to.
    TREE_OPERAND(e, 0) = decl;
    // The header's select of the port takes the direction just declared.
    e->flags |= decl->flags & (TF_PORT_INPUT | TF_PORT_OUTPUT);
    e->flags &= ~TF_HIERARCHICAL;
  } else if (e->code == CONCAT_REF) {
    for (tree_node* t = TREE_OPERAND(e, 0); t; t = t->chain) redirect_in(TREE_PURPOSE(t), port, decl);
  }
}

}  // namespace

tree_node* make_net_spec(int net_type, tree_node* range, tree_node* delay) {
  tree_node* d = spec_with_range(NET_SCALAR_DECL, NET_VECTOR_DECL, range);
  d->type = uint8_t(net_type);
  DECL_DELAY(d) = delay;
  DECL_SOURCES(d) = nullptr;
  return d;
}

tree_node* make_reg_spec(tree_node* range) { return spec_with_range(REG_SCALAR_DECL, REG_VECTOR_DECL, range); }

tree_node* make_integer_spec(tree_node* range) {
  tree_node* d = spec_with_range(INTEGER_DECL, INTEGER_DECL, range);
  d->flags |= TF_INTEGER;
  return d;
}

tree_node* make_real_spec(tree_node* range) {
  tree_node* d = spec_with_range(REAL_DECL, REAL_DECL, range);
  d->flags |= TF_REAL;
  return d;
}

tree_node* make_time_spec(tree_node* range) { return spec_with_range(TIME_DECL, TIME_DECL, range); }

tree_node* make_event_spec() { return spec_with_range(EVENT_DECL, EVENT_DECL, nullptr); }

tree_node* make_param_spec(tree_node* range) {
  tree_node* d = spec_with_range(PARAM_DECL, PARAM_DECL, range);
  d->flags |= TF_CONSTANT;
  return d;
}

tree_node* root_port_decl(tree_node* node) {
  if (!node) return nullptr;
  if (node->code == IDENTIFIER_NODE) return IDENT_CURRENT_DECL(node);
  if (node->code == BIT_REF || node->code == PART_REF) return TREE_OPERAND(node, 0);
  return node;
}

tree_node* root_port_name(tree_node* node) {
  if (node && (node->code == BIT_REF || node->code == PART_REF)) {
    tree_node* op = TREE_OPERAND(node, 0);
    // Once redirect_in has put a declaration into a select, the name is reached through that
    // declaration. redirect_port depends on this: the port it was given may be rewritten at the
    // first matching entry, and later selects of the same name must still match.
    if (op && op->code != IDENTIFIER_NODE && TREE_CODE_CLASS(op->code) == 'd') return DECL_NAME(op);
    return op;
  }
  return node;
}

void redirect_port(tree_node* port, tree_node* decl) {
  if (!current_module) return;
  // The walk goes on after a match, since one port name can stand in several header entries, such
  // as p[3:0] and p[7:4].
  for (tree_node* t = MODULE_PORT_LIST(current_module); t; t = t->chain) {
    if (t == gErrorMarkNode || TREE_PURPOSE(t) == gErrorMarkNode) break;
    redirect_in(TREE_PURPOSE(t), port, decl);
  }
}

tree_node* make_net_source(tree_node* net) {
  tree_node* s = copy_node(net);
  s->flags |= TF_NET_SOURCE;
  // The copy stands for a driver, so it must not pass for a port or a collapsed net itself.
  s->flags &= ~(TF_PORT_INPUT | TF_PORT_OUTPUT | TF_DIRECT_CONNECT | TF_COLLAPSED);
  TREE_FILE(s) = GetZemblClient()->InputFileName();
  TREE_LINE(s) = gLineNo;
  // A driver of a collapsed port's net drives the net it was merged into;
  // it keeps the port net's name, by which copies of its module find it,
  // and names that port's net.
  DECL_COLLAPSED(s) = (net->flags & TF_COLLAPSED) ? net : nullptr;
  // From here net is the root that is really driven, so the collapsed test above has to come
  // first. The new source goes to the front of the root's list: after drivers s1 and s2 the list
  // reads s2, s1. The source's chain leads back to the root.
  net = net_root(net);
  s->chain = net;
  DECL_SOURCES(s) = DECL_SOURCES(net);
  DECL_SOURCES(net) = s;
  return s;
}

tree_node* make_decl(tree_node* name, tree_node* spec, tree_node* first, tree_node* second) {
  // A copy is returned so that linking the result into a chain leaves the shared error node alone.
  if (name == gErrorMarkNode) return copy_node(gErrorMarkNode);
  tree_node* d = spec;
  // The first name of a statement takes the spec itself and later names get copies: in "reg a, b"
  // a is the spec and b a copy of it.
  if (DECL_NAME(spec)) d = copy_node(spec);
  tree_node* id = root_port_name(name);
  DECL_NAME(d) = id;
  if (is_net_code(d->code)) {
    // A copied spec brings along the drivers of the name before it, so the list is emptied before
    // a driver of this net's own is added. The name is already set by then because make_net_source
    // copies it.
    DECL_SOURCES(d) = nullptr;
    if (d->type == NET_TRI0_TYPE || d->type == NET_TRI1_TYPE || d->type == NET_SUPPLY0_TYPE ||
        d->type == NET_SUPPLY1_TYPE) {
      // These nets always have a driver.
      add_cont_assign_list(make_net_source(d));
    }
  }
  if (first || second) {
    // For a memory the declaration built so far becomes the element, and the array around it is
    // what the name is bound to.
    tree_node* elem = d;
    d = build_array(id, elem, first, second);
    DECL_CONTEXT(d) = gCurrentScope;
  }
  if (name->code == IDENTIFIER_NODE) {
    tree_node* bound = IDENT_CURRENT_DECL(name);
    // A name bound to itself is a header port without a declaration so far, so the header entries
    // are switched to this one.
    if (bound == name) {
      redirect_port(name, d);
    } else if (bound && bound != gErrorMarkNode && TREE_CODE_CLASS(bound->code) == 'd' &&
               DECL_CONTEXT(bound) == gCurrentScope && bound->code != BLOCK_DECL) {
      if (bound->flags & TF_REFERENCED)
        error("Redeclared port '%s' has already been referenced", IDENTIFIER_POINTER(name));
      // The direction belongs to this name only, not to the spec that the
      // statement's further names are copied from.
      if (d == spec) {
        d = copy_node(spec);
        DECL_NAME(d) = id;
      }
      // This is the second declaration of a port, as in "output q; reg q;". The header is not
      // redirected here; the earlier declaration leads to the new one, which takes over its
      // direction.
      DECL_REDIRECT(bound) = d;
      bound->flags |= TF_PORT_REDEFINED;
      d->flags |= bound->flags & (TF_PORT_INPUT | TF_PORT_OUTPUT);
    }
  } else if (name->code == PART_REF || name->code == BIT_REF) {
    redirect_port(name, d);
  }
  // Binding comes last because the tests above need the name's previous binding.
  set_decl(id, d);
  return d;
}

tree_node* make_param_decl(tree_node* name, tree_node* spec, tree_node* value) {
  tree_node* d = DECL_NAME(spec) ? copy_node(spec) : spec;
  DECL_NAME(d) = name;
  set_decl(name, d);
  DECL_VALUE(d) = value;
  // A copied spec could still hold the override of the parameter before it.
  DECL_OVERRIDE(d) = nullptr;
  d->flags |= TF_CONSTANT;
  if (value) d->flags |= value->flags & TF_REAL;
  return d;
}

tree_node* make_block_decl(tree_node* name, tree_node* scope, tree_node* block) {
  // Without a usable name nothing is declared. The result is the name as given, not the new node,
  // which goes to the front of the scope's declarations.
  if (name && name != gErrorMarkNode) {
    tree_node* d = make_node(BLOCK_DECL);
    DECL_CONTEXT(d) = scope;
    DECL_REDIRECT(d) = block;
    DECL_NAME(d) = name;
    set_decl(name, d);
    d->chain = BLOCK_DECLS(scope);
    BLOCK_DECLS(scope) = d;
  }
  return name;
}

tree_node* make_default_net(tree_node* name) {
  tree_node* d = make_decl(name, make_net_spec(gDefaultNetType, nullptr, nullptr), nullptr, nullptr);
  if (gCurrentScope) {
    d->chain = BLOCK_DECLS(gCurrentScope);
    BLOCK_DECLS(gCurrentScope) = d;
  }
  // The net counts as used from the start, so a redeclaration in this scope that reaches make_decl
  // is reported as already referenced.
  d->flags |= TF_REFERENCED;
  return d;
}

tree_node* check_reg(tree_node* name) {
  tree_node* d = local_binding(name);
  if (!d) return name;
  if (d == gErrorMarkNode) return gErrorMarkNode;
  const char* n = IDENTIFIER_POINTER(name);
  if (!is_port(d)) {
    error("The name '%s' has already been declared", n);
  } else if (d->flags & TF_PORT_REDEFINED) {
    // A reg may repeat a port's name once its direction is known: "output q; reg q;" passes, while
    // "input a; reg a;" passes only in a task or function.
    error("The port '%s' has already been redefined", n);
  } else if ((d->flags & TF_PORT_INPUT) && !is_task_or_function(gCurrentScope)) {
    error("Input port '%s' cannot be redefined as a REG", n);
  } else {
    return name;
  }
  return gErrorMarkNode;
}

tree_node* check_net(tree_node* name) {
  // Unlike check_reg this looks at the binding from any scope, so a declaration further out also
  // blocks the name. A header port still bound to itself is free to be declared.
  tree_node* d = IDENT_CURRENT_DECL(name);
  // Modules have a name space of their own: a net may be named like one.
  if (!d || d == name || d->code == MODULE_BLOCK) return name;
  if (d == gErrorMarkNode) return gErrorMarkNode;
  const char* n = IDENTIFIER_POINTER(name);
  if (!is_port(d)) {
    error("The name '%s' has already been declared", n);
  } else if (d->flags & TF_PORT_REDEFINED) {
    error("The port '%s' has already been redefined", n);
  } else {
    return name;
  }
  return gErrorMarkNode;
}

tree_node* check_non_reg(tree_node* name) {
  tree_node* d = local_binding(name);
  if (!d) return name;
  if (d == gErrorMarkNode) return gErrorMarkNode;
  // Ports get no exception here: any declaration of the name in this scope refuses it.
  error("The name '%s' has already been declared", IDENTIFIER_POINTER(name));
  return gErrorMarkNode;
}

tree_node* check_task(tree_node* name) {
  if (!local_binding(name)) return name;
  error("The name '%s' is previously declared", IDENTIFIER_POINTER(name));
  return gErrorMarkNode;
}

tree_node* check_function(tree_node* name) {
  if (!local_binding(name)) return name;
  error("The name '%s' is already used", IDENTIFIER_POINTER(name));
  return gErrorMarkNode;
}

tree_node* check_block(tree_node* name) {
  // A binding from any scope refuses the name, where tasks and functions look only at the current
  // one.
  if (!IDENT_CURRENT_DECL(name)) return name;
  error("Block '%s' previously declared", IDENTIFIER_POINTER(name));
  return gErrorMarkNode;
}

tree_node* check_port(tree_node* name) {
  if (gInTf) {
    if (!local_binding(name)) return name;
    error("Port '%s' has already been declared", IDENTIFIER_POINTER(name));
    return gErrorMarkNode;
  }
  tree_node* port = IDENT_CURRENT_DECL(name);
  // The binding must still lead to the bare name, either as the identifier itself or as a select
  // of it. After a declaration it leads to that node instead, so a second direction for the port
  // is refused. The header's node is returned rather than the name, which lets make_decl redirect
  // a select such as p[3:0].
  if (port && port != gErrorMarkNode && root_port_decl(port) == name) return port;
  error("'%s' is not in the port list", IDENTIFIER_POINTER(name));
  return gErrorMarkNode;
}

group* malloc_X(long count) {
  // An x bit has both words set and a z bit only the second. A count of zero or less still
  // allocates one group, but leaves it unfilled.
  return fill(static_cast<group*>(shell_malloc(sizeof(group) * size_t(count > 0 ? count : 1))), count,
              0xffffffffu, 0xffffffffu);
}

group* malloc_Z(long count) {
  return fill(static_cast<group*>(shell_malloc(sizeof(group) * size_t(count > 0 ? count : 1))), count, 0,
              0xffffffffu);
}

group* realloc_X(group* block, long count) {
  // All groups are filled anew, so the old contents do not survive the resize.
  return fill(static_cast<group*>(shell_realloc(block, sizeof(group) * size_t(count > 0 ? count : 1))), count,
              0xffffffffu, 0xffffffffu);
}

group* realloc_Z(group* block, long count) {
  return fill(static_cast<group*>(shell_realloc(block, sizeof(group) * size_t(count > 0 ? count : 1))), count, 0,
              0xffffffffu);
}

const char* GetTreeType(tree_node* decl) {
  // Net and module names are built in this one buffer, so such a result holds only until the next
  // call that writes it.
  static char buf[64];
  switch (decl->code) {
    case INTEGER_DECL: return "integer";
    case REAL_DECL: return "real";
    case REG_SCALAR_DECL:
    case REG_VECTOR_DECL: return "reg";
    case TIME_DECL: return "time";
    case ARRAY_DECL: return "array";
    case PARAM_DECL: return "param";
    case EVENT_DECL: return "event";
    case NET_SCALAR_DECL:
    case NET_VECTOR_DECL: {
      static const char* const kNames[] = {"tri", "wire", "trior", "wor", "triand", "wand", "UNKNOWN", "tri0",
                                           "tri1", "supply0", "supply1"};
      // Net types 9 to 19 index the table: 10 gives "wire", or "[] wire" for a vector, and 16
      // gives "tri0".
      const char* n = decl->type >= 9 && decl->type <= 19 ? kNames[decl->type - 9] : "UNKNOWN";
      std::snprintf(buf, sizeof buf, "%s%s", decl->code == NET_VECTOR_DECL ? "[] " : "", n);
      return buf;
    }
    case BLOCK_DECL: {
      tree_node* b = DECL_REDIRECT(decl);
      // A block that is not a module, or has no name text, gives null, which callers must expect.
      if (!b || b->code != MODULE_BLOCK || !TREE_SLOT(b, 0).s) return nullptr;
      std::snprintf(buf, sizeof buf, "%s", TREE_SLOT(b, 0).s);
      return buf;
    }
    default: return "UNKNOWN";
  }
}

void init_decl() {
  gFreeTmpDecls = nullptr;
  // The value of gErrorMarkNode is copied here, so that node has to exist before this call.
  gIntegerZeroNode = gIntegerOneNode = gBitZeroNode = gBitOneNode = gErrorMarkNode = nullptr;
  current_module = nullptr;
  gInTf = 0;
}

}  // namespace zembl
