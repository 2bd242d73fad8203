#include "zemblsrc/copy.h"

#include <string_view>

#include "zemblsrc/decl.h"
#include "zemblsrc/instarray.h"
#include "zemblsrc/io.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/scope.h"
#include "zemblsrc/verilog.h"
#include "zemblsrc/strength.h"

namespace zembl {

namespace {

// While set, declarations met are targets of a driver: they become new net
// sources of the copy's nets.
bool gTargetMode;
tree_node* gCopyGate;      // the gate whose terminals are being copied
tree_node* gLastListCell;  // the terminal cell a new net source is driven through
tree_node* gForStep;       // the copy of the step of the for loop being copied

tree_node* const kMarkerOne = reinterpret_cast<tree_node*>(intptr_t(1));

tree_node* copy(tree_node* t) { return copy_tree_with_stuff(t, nullptr); }

tree_node* copy_no_target(tree_node* t) {
  const bool saved = gTargetMode;
  gTargetMode = false;
  tree_node* c = copy(t);
  gTargetMode = saved;
  return c;
}

tree_node* copy_in_target_mode(tree_node* t) {
  const bool saved = gTargetMode;
  gTargetMode = true;
  tree_node* c = copy(t);
  gTargetMode = saved;
  return c;
}

bool pulled_net(tree_node* d) {
  return d->type == NET_TRI0_TYPE || d->type == NET_TRI1_TYPE || d->type == NET_SUPPLY0_TYPE ||
         d->type == NET_SUPPLY1_TYPE;
}

// The ports of the module being copied that are merged at once.
const std::vector<port_merge>* gMerges = nullptr;

tree_node* merged_into(tree_node* d) {
  if (!gMerges || d->code != NET_SCALAR_DECL) return nullptr;
  for (const port_merge& m : *gMerges)
    if (m.port == d) return m.into;
  return nullptr;
}

// A port's net that its connection merges into a net of the parent: the
// short record of a name, whose value, watchers and drivers are the net's
// (what merging a full copy at its connection would leave).
tree_node* copy_merged_decl(tree_node* d, tree_node* into) {
  tree_node* c = copy_merged_port(d);
  DECL_STORAGE(c) = nullptr;
  c->flags &= ~TF_ALLOCATED;
  c->flags |= TF_COLLAPSED;
  DECL_COLLAPSED(c) = into;
  DECL_CONTEXT(c) = gCurrentScope;
  keep_strength_mark(d, into);
  // Its drivers, made as the copy's gates and assignments are, drive the net.
  if (pulled_net(c)) add_cont_assign_list(make_net_source(c));
  if (DECL_NAME(c)) set_decl(DECL_NAME(c), c);
  return c;
}

// One declaration of the block being copied, bound in the copy's frame.
tree_node* copy_decl(tree_node* d) {
  if (tree_node* into = merged_into(d)) return copy_merged_decl(d, into);
  tree_node* c = copy_node(d);
  // Storage belongs to one instance: the copy gets its own when the tree
  // is allocated.
  DECL_STORAGE(c) = nullptr;
  // So are the nets its ports were merged into.
  c->flags &= ~(TF_ALLOCATED | TF_COLLAPSED);
  DECL_COLLAPSED(c) = nullptr;
  DECL_CONTEXT(c) = gCurrentScope;
  switch (d->code) {
    case ARRAY_DECL:
      TREE_OPERAND(c, 1) = copy(TREE_OPERAND(d, 1));
      TREE_OPERAND(c, 2) = copy(TREE_OPERAND(d, 2));
      if (TREE_SLOT(d, 0).i == REG_VECTOR_DECL) {
        DECL_MSB(c) = copy(DECL_MSB(d));
        DECL_LSB(c) = copy(DECL_LSB(d));
      }
      break;
    case REG_VECTOR_DECL:
      DECL_MSB(c) = copy(DECL_MSB(d));
      DECL_LSB(c) = copy(DECL_LSB(d));
      break;
    case NET_VECTOR_DECL:
      DECL_MSB(c) = copy(DECL_MSB(d));
      DECL_LSB(c) = copy(DECL_LSB(d));
      [[fallthrough]];
    case NET_SCALAR_DECL:
      DECL_SOURCES(c) = nullptr;
      TREE_OPERAND(c, 2) = nullptr;
      DECL_DELAY(c) = copy(DECL_DELAY(d));
      if (pulled_net(c)) add_cont_assign_list(make_net_source(c));
      break;
    case PARAM_DECL:
      DECL_OVERRIDE(c) = nullptr;
      DECL_VALUE(c) = copy(DECL_VALUE(d));
      break;
    default:
      break;
  }
  if (DECL_NAME(c)) set_decl(DECL_NAME(c), c);
  return c;
}

// Parameters first, so that the ranges and values of the later
// declarations find the copied parameters; then the ports or arguments;
// then the rest. Block declarations are made again with the nested scopes.
void copy_decls(tree_node* from, tree_node* to) {
  tree_node* params = nullptr;
  tree_node** pt = &params;
  for (tree_node* d = BLOCK_DECLS(from); d; d = d->chain) {
    if (d->code != PARAM_DECL) continue;
    *pt = copy_decl(d);
    pt = &(*pt)->chain;
  }
  tree_node* ports = nullptr;
  tree_node** qt = &ports;
  for (tree_node* d = BLOCK_PORTS(from); d; d = d->chain) {
    if (TREE_CODE_CLASS(d->code) != 'd') continue;
    *qt = copy_decl(d);
    qt = &(*qt)->chain;
  }
  for (tree_node* d = BLOCK_DECLS(from); d; d = d->chain) {
    if (d->code == PARAM_DECL || d->code == BLOCK_DECL || TREE_CODE_CLASS(d->code) != 'd') continue;
    *pt = copy_decl(d);
    pt = &(*pt)->chain;
  }
  BLOCK_DECLS(to) = params;
  BLOCK_PORTS(to) = ports;
  auto retarget = [](tree_node* d) {
    // A port net's twin belongs to the instance it was connected for: the
    // copy's connections make its own.
    if (is_net_code(d->code) && !(d->flags & TF_PORT_REDEFINED)) {
      DECL_REDIRECT(d) = nullptr;
      return;
    }
    tree_node* target = DECL_REDIRECT(d);
    if (!target || TREE_CODE_CLASS(target->code) != 'd' || !DECL_NAME(target)) return;
    tree_node* b = IDENT_CURRENT_DECL(DECL_NAME(target));
    if (!b) fatal("Attempting to copy a decl reference that does not exist: %s", IDENTIFIER_POINTER(DECL_NAME(target)));
    DECL_REDIRECT(d) = b;
  };
  for (tree_node* d = ports; d; d = d->chain) retarget(d);
  for (tree_node* d = params; d; d = d->chain)
    if (d->code != BLOCK_DECL) retarget(d);
}

void copy_cont_assigns(tree_node* from, tree_node* to) {
  tree_node* list = nullptr;
  tree_node** tail = &list;
  for (tree_node* cell = module_cont_assigns(from); cell; cell = cell->chain) {
    tree_node* a = TREE_PURPOSE(cell);
    tree_node* delay = TREE_OPERAND(a, 4);
    tree_node* target = delay && a->chain ? TREE_OPERAND(a->chain, 0) : TREE_OPERAND(a, 0);
    tree_node* t = copy_in_target_mode(target);
    if (t && target && t != target && TREE_CODE_CLASS(t->code) == 'd') {
      t->flags |= target->flags & TF_DECL_ASSIGN;
      t->type = target->type;
    }
    tree_node* value = copy(TREE_OPERAND(a, 1));
    tree_node* d = copy_delay(delay);
    tree_node* b = build_cont_assign(t, value, int(TREE_LINE(a)), d, d != nullptr);
    *tail = tree_cons(b, nullptr, nullptr);
    tail = &(*tail)->chain;
  }
  MODULE_CONT_ASSIGNS(to) = list;
}

tree_node* copy_expression(tree_node* t) {
  tree_node* c = copy_node(t);
  const char* cls = gTreeCodeType[t->code];
  const std::string_view k(cls);
  if (k == "e1" || k == "es" || k == "ex") {
    TREE_OPERAND(c, 0) = copy(TREE_OPERAND(t, 0));
    TREE_OPERAND(c, 1) = copy(TREE_OPERAND(t, 1));
  } else if (k == "e3") {
    for (int i = 0; i < 3; ++i) TREE_OPERAND(c, i) = copy(TREE_OPERAND(t, i));
  } else if (gTreeCodeLength[t->code] > 0) {
    TREE_OPERAND(c, 0) = copy(TREE_OPERAND(t, 0));
  }
  return c;
}

tree_node* copy_reference(tree_node* t) {
  tree_node* c = copy_node(t);
  switch (t->code) {
    case FUNCTION_REF:
    case SYSFUNCTION_REF:
      TREE_OPERAND(c, 1) = copy_no_target(TREE_OPERAND(t, 1));
      if (t->code == FUNCTION_REF) TREE_OPERAND(c, 4) = gCurrentScope;
      break;
    case BIT_REF:
    case ARRAY_REF:
      TREE_OPERAND(c, 1) = copy_no_target(TREE_OPERAND(t, 1));
      TREE_OPERAND(c, 2) = copy_no_target(TREE_OPERAND(t, 2));
      TREE_OPERAND(c, 0) = copy(TREE_OPERAND(t, 0));
      break;
    case PART_REF:
      TREE_OPERAND(c, 1) = copy_no_target(TREE_OPERAND(t, 1));
      TREE_OPERAND(c, 2) = copy_no_target(TREE_OPERAND(t, 2));
      TREE_OPERAND(c, 3) = copy_no_target(TREE_OPERAND(t, 3));
      TREE_OPERAND(c, 0) = copy(TREE_OPERAND(t, 0));
      break;
    case CONCAT_REF: TREE_OPERAND(c, 0) = copy(TREE_OPERAND(t, 0)); break;
    case CONCAT_REP_REF:
      TREE_OPERAND(c, 0) = copy(TREE_OPERAND(t, 0));
      TREE_OPERAND(c, 1) = copy_no_target(TREE_OPERAND(t, 1));
      TREE_OPERAND(c, 2) = copy_no_target(TREE_OPERAND(t, 2));
      break;
    default: break;
  }
  return c;
}

tree_node* copy_declaration_ref(tree_node* t) {
  if (t->code == TMP_DECL) {
    tree_node* c = copy_node(t);
    DECL_STORAGE(c) = nullptr;
    c->flags &= ~TF_ALLOCATED;
    return c;
  }
  tree_node* name = DECL_NAME(t);
  tree_node* d = name ? IDENT_CURRENT_DECL(name) : nullptr;
  if (!d || d == name)
    fatal("Attempting to copy a decl reference that does not exist: %s", name ? IDENTIFIER_POINTER(name) : "");
  if (gTargetMode && is_net_code(d->code)) {
    tree_node* s = make_net_source(d);
    s->type = 0;
    if (gCopyGate) TREE_OPERAND(s, 2) = gLastListCell;
    copy_source_strength(t, s);
    return s;
  }
  return d;
}

tree_node* copy_statement(tree_node* t, tree_node* loop, bool* stop);

tree_node* copy_statement_chain(tree_node* t, tree_node* loop) {
  tree_node* head = nullptr;
  tree_node** tail = &head;
  for (; t; t = t->chain) {
    bool stop = false;
    tree_node* c;
    // The switch that joins a port's two connections belongs to the
    // instance it was made for: a copy of the module makes its own.
    if (t->code == GATE_INSTANCE && (t->flags & kJoiningSwitch)) continue;
    // So do the instances and gates of an array, which a copy builds with
    // its own parameter values.
    if ((t->code == GATE_INSTANCE || t->code == INSTANCE_NODE) && (t->flags & kArrayElement)) continue;
    if (t->code == TREE_LIST) {
      c = copy_node(t);
      TREE_PURPOSE(c) = copy_tree_with_stuff(TREE_PURPOSE(t), loop);
      TREE_VALUE(c) = copy_tree_with_stuff(TREE_VALUE(t), loop);
    } else if (TREE_CODE_CLASS(t->code) == 's' || TREE_CODE_CLASS(t->code) == 'g') {
      c = copy_statement(t, loop, &stop);
    } else {
      printf_V("coping non-statement in statement chain");
      c = copy(t);
    }
    *tail = c;
    if (stop) break;
    tail = &c->chain;
  }
  return head;
}

tree_node* copy_statement(tree_node* t, tree_node* loop, bool* stop) {
  tree_node* c = copy_node(t);
  STMT_SCOPE(c) = gCurrentScope;  // a gate keeps its scope too
  auto op = [&](int i) { TREE_OPERAND(c, i) = copy(TREE_OPERAND(t, i)); };
  switch (t->code) {
    case INITIAL_BLOCK: case ALWAYS_BLOCK: case FOREVER_STMT: case ARROW_STMT: case BEGIN_STMT:
    case FORK_STMT: case DEASSIGN_STMT: case RELEASE_STMT:
      op(0);
      break;
    case BEGIN_NAMED_STMT:
    case FORK_NAMED_STMT: {
      tree_node* block = copy_block(TREE_OPERAND(t, 1));
      TREE_OPERAND(c, 1) = block;
      set_scope(block);
      op(0);
      gCurrentScope = pop_scope();
      break;
    }
    case NULL_STMT: case END_STMT: case END_NAMED_STMT: case JOIN_STMT: case JOIN_NAMED_STMT:
    case DISABLE_STMT:
      break;
    case ASSIGN_STMT: case ASSIGN_PROC_STMT: case FORCE_STMT:
      op(0);
      op(1);
      break;
    case ASSIGN_DELAY_STMT: case ASSIGN_EVENT_STMT: case NONBLOCK_DELAY_STMT: case NONBLOCK_EVENT_STMT:
      op(0);
      op(1);
      op(4);
      break;
    case IF_STMT: case CASE_STMT: case CASEZ_STMT: case CASEX_STMT:
      op(0);
      op(1);
      op(2);
      break;
    case REPEAT_INIT_STMT:
      op(1);
      TREE_OPERAND(c, 0) = copy_statement_chain(TREE_OPERAND(t, 0), c);
      break;
    case REPEAT_STMT:
      op(1);
      TREE_OPERAND(c, 0) = loop;
      break;
    case WHILE_STMT:
      op(0);
      op(1);
      break;
    case FOR_STMT:
      if (t->flags & TF_FOR_STEP) {
        // The step of a loop: it goes back to the copy of its loop.
        op(1);
        TREE_OPERAND(c, 2) = loop ? TREE_OPERAND(loop, 2) : nullptr;
        c->chain = loop;
        gForStep = c;
        *stop = true;
      } else {
        op(1);
        op(2);
        tree_node* saved = gForStep;
        gForStep = nullptr;
        TREE_OPERAND(c, 0) = copy_statement_chain(TREE_OPERAND(t, 0), c);
        // The step shares the loop's body, which exists only now.
        if (gForStep && gForStep->chain == c) TREE_OPERAND(gForStep, 0) = TREE_OPERAND(c, 0);
        gForStep = saved;
      }
      break;
    case WAIT_STMT:
    case DELAY_STMT:
      op(1);
      op(0);
      break;
    case EVENT_STMT:
      op(1);
      op(0);
      TREE_OPERAND(c, 2) = nullptr;
      break;
    case TASK_STMT:
    case SYS_TASK_STMT:
      op(1);
      break;
    case INSTANCE_NODE:
      op(2);
      op(3);
      break;
    case GATE_INSTANCE: {
      tree_node* saved_gate = gCopyGate;
      gCopyGate = c;
      GATE_OUTPUT_LIST(c) = copy_in_target_mode(GATE_OUTPUT_LIST(t));
      GATE_INPUT_LIST(c) = copy_no_target(GATE_INPUT_LIST(t));
      gCopyGate = saved_gate;
      GATE_DELAY_NODE(c) = copy_delay(GATE_DELAY_NODE(t));
      break;
    }
    default: fatal("Fatal error: Attempt to copy unknown statement");
  }
  return c;
}

// Copies a block's nested tasks and functions (the chain of its nested
// scopes) in order; modules and named blocks come back by other ways.
tree_node* copy_block_chain(tree_node* t) {
  tree_node* head = nullptr;
  tree_node** tail = &head;
  for (; t; t = t->chain) {
    if (t->code == MODULE_BLOCK || t->code == NAMED_BLOCK) continue;
    *tail = copy_block(t);
    tail = &(*tail)->chain;
  }
  return head;
}

}  // namespace

tree_node* copy_delay(tree_node* t) {
  if (!t || t == kMarkerOne || t->code != DELAY_EXPR) return copy(t);
  tree_node* c = copy_node(t);
  const int n = t->label >= 1 && t->label <= 3 ? t->label : 1;
  for (int i = 0; i < n; ++i) TREE_OPERAND(c, i) = copy(TREE_OPERAND(t, i));
  return c;
}

tree_node* module_cont_assigns(tree_node* module) { return MODULE_CONT_ASSIGNS(module); }

// Copies are made from the parsed module, never from another copy, and a
// port list's cells take no third item: a netlist's cells each hold one.
tree_node* copy_port_list(tree_node* list) {
  if (!list || list->code != TREE_LIST) return copy(list);
  tree_node* head = nullptr;
  tree_node** tail = &head;
  for (tree_node* t = list; t; t = t->chain) {
    tree_node* c = copy_pair_cell(t);
    TREE_PURPOSE(c) = copy(TREE_PURPOSE(t));
    TREE_VALUE(c) = copy(TREE_VALUE(t));
    *tail = c;
    tail = &c->chain;
    if (t->chain && t->chain->code != TREE_LIST) {
      *tail = copy(t->chain);
      break;
    }
  }
  return head;
}

tree_node* copy_block(tree_node* block, const std::vector<port_merge>& merges) {
  tree_node* c = copy_node(block);
  BLOCK_UP(c) = gCurrentScope;
  // A module copy is declared under its instance name by the elaboration;
  // its old name is the name of the instance it was copied from.
  if (block->code != MODULE_BLOCK && gCurrentScope) make_block_decl(BLOCK_NAME(block), gCurrentScope, c);
  tree_node* outer = gCurrentScope;
  gCurrentScope = c;
  switch (block->code) {
    case MODULE_BLOCK: {
      c->flags &= ~TF_ALLOCATED;  // not yet elaborated
      push_scope();
      TREE_OPERAND(c, 5) = nullptr;
      BLOCK_ELAB(c) = copy(BLOCK_ELAB(block));
      gMerges = merges.empty() ? nullptr : &merges;
      copy_decls(block, c);
      gMerges = nullptr;
      BLOCK_DOWN(c) = nullptr;
      BLOCK_BODY(c) = copy_statement_chain(BLOCK_BODY(block), nullptr);
      tree_node* subs = copy_block_chain(BLOCK_DOWN(block));
      BLOCK_DOWN(c) = chainon(BLOCK_DOWN(c), subs);
      MODULE_CONT_ASSIGNS(c) = nullptr;
      copy_cont_assigns(block, c);
      MODULE_PORT_LIST(c) = copy_port_list(MODULE_PORT_LIST(block));
      BLOCK_UP(c) = nullptr;
      pop_scope();
      gCurrentScope = outer;
      return c;
    }
    case TASK_BLOCK:
    case FUNCTION_BLOCK:
      push_scope();
      copy_decls(block, c);
      if (block->code == FUNCTION_BLOCK && TREE_OPERAND(block, 2)) TREE_OPERAND(c, 2) = copy_decl(TREE_OPERAND(block, 2));
      break;
    case NAMED_BLOCK:
      if (outer) {
        c->chain = BLOCK_DOWN(outer);
        BLOCK_DOWN(outer) = c;
      }
      push_scope();
      copy_decls(block, c);
      break;
    default: fatal("Fatal: Unexpected structure encountered during module copy");
  }
  BLOCK_DOWN(c) = nullptr;
  BLOCK_BODY(c) = copy_statement_chain(BLOCK_BODY(block), nullptr);
  BLOCK_DOWN(c) = chainon(BLOCK_DOWN(c), copy_block_chain(BLOCK_DOWN(block)));
  BLOCK_ELAB(c) = copy(BLOCK_ELAB(block));
  pop_scope();
  gCurrentScope = outer;
  return c;
}

tree_node* copy_tree_with_stuff(tree_node* node, tree_node* loop) {
  if (!node || node == kMarkerOne) return node;
  switch (TREE_CODE_CLASS(node->code)) {
    case 'b': return copy_block_chain(node);
    case 'd': return copy_declaration_ref(node);
    case 'e': return copy_expression(node);
    case 'r': return copy_reference(node);
    case 's':
    case 'g': return copy_statement_chain(node, loop);
    case 'c': return copy_node(node);
    case 'x': {
      if (node->code == IDENTIFIER_NODE || node->code == ERROR_MARK) return node;
      if (node->code != TREE_LIST) return copy_node(node);
      tree_node* head = nullptr;
      tree_node** tail = &head;
      for (tree_node* t = node; t; t = t->chain) {
        tree_node* c = copy_node(t);
        gLastListCell = c;
        TREE_PURPOSE(c) = copy_tree_with_stuff(TREE_PURPOSE(t), loop);
        // A terminal cell names its gate: the copy's cells name the copy.
        tree_node* v = TREE_VALUE(t);
        if (v && v != kMarkerOne && v->code == GATE_INSTANCE) TREE_VALUE(c) = gCopyGate ? gCopyGate : v;
        else TREE_VALUE(c) = copy_tree_with_stuff(v, loop);
        *tail = c;
        tail = &c->chain;
        if (t->chain && t->chain->code != TREE_LIST) {
          *tail = copy_tree_with_stuff(t->chain, loop);
          break;
        }
      }
      return head;
    }
    default: fatal("Fatal: Unexpected structure encountered during module copy");
  }
}

void init_copy() {
  gTargetMode = false;
  gCopyGate = nullptr;
  gLastListCell = nullptr;
  gForStep = nullptr;
}

}  // namespace zembl
