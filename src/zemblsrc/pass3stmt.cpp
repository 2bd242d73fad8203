#include "zemblsrc/pass3stmt.h"

#include <vector>

#include "zemblsrc/check.h"
#include "zemblsrc/client.h"
#include "zemblsrc/codes.h"
#include "zemblsrc/context.h"
#include "zemblsrc/copy.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/gates.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/procassign.h"
#include "zemblsrc/scope.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/specify.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/timingcheck.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

// Loop counters of repeat statements, given back before the next compile.
std::vector<void*> gCounters;

tree_node**& Code(tree_node* t, int i) { return CODE_SLOT(t, i); }

// The delay list of the first non-blocking assignment without a delay:
// most assignments of a clocked block are such, and each would otherwise
// read its delay node, the node's list and the constant on every run.
tree_node** gZeroDelay = nullptr;

// Marks an assignment whose delay list is a constant 0 of the same modes
// and width as the shared one (a copied node keeps no stale mark).
void mark_zero_delay(tree_node* s) {
  s->flags &= ~TF_ZERO_DELAY;
  tree_node** c = Code(TREE_OPERAND(s, 4), 2);
  if (!c || !c[0] || c[1] || c[0]->code != INTEGER_CST || INT_CST_LOW(c[0]) || INT_CST_HIGH(c[0])) return;
  if (!gZeroDelay) gZeroDelay = c;
  constexpr uint32_t kModes = TF_INTEGER | TF_REAL;
  const tree_node* z = gZeroDelay[0];
  if ((z->flags & kModes) != (c[0]->flags & kModes) || z->width != c[0]->width) return;
  s->flags |= TF_ZERO_DELAY;
}

void SetSite(tree_node* s) {
  if (TREE_FILE(s)) GetZemblClient()->SetInputFileName(TREE_FILE(s));
  gLineNo = long(TREE_LINE(s));
}

// The width a read of an expression has: a dotted name through its shadow.
uint32_t ReadWidth(tree_node* e, tree_node** code) {
  if (e && e->code == IDENTIFIER_NODE && (e->flags & TF_HIERARCHICAL) && code && code[0]) return code[0]->width;
  return e ? e->width : 0;
}

long Words(uint32_t w) { return long((w + 31) / 32); }

// Process records made here start on the ready list and watch what their
// event controls name.
SCB* MakeProcess(tree_node* block, which_list list) {
  SCB* s = BuildSCallBack(block, list);
  gMarkerInfo.scb = s;
  return s;
}

tree_node* FindTask(tree_node* s) {
  const char* name = TREE_SLOT(s, 0).s;
  tree_node* t;
  if (s->flags & TF_HIERARCHICAL) t = search_scope(name, false);
  else t = lookdown_scope(name, module_of(gCurrentScope));
  if (!t || t->code != TASK_BLOCK) {
    error("Task '%s' not defined", name ? name : "");
    return nullptr;
  }
  return t;
}

tree_node* DisableTarget(tree_node* s) {
  tree_node* id = TREE_OPERAND(s, 0);
  tree_node* t = nullptr;
  if (id->code == IDENTIFIER_NODE && (id->flags & TF_HIERARCHICAL)) {
    t = search_scope(IDENTIFIER_POINTER(id), false);
  } else {
    t = double_check_block(id);
    if (t == gErrorMarkNode) return nullptr;
  }
  if (!t) error("Undefined scope '%s' cannot be disabled", ident_name(id));
  return t;
}

void Statement(tree_node* s, tree_node* next);

void Sequence(tree_node* first, tree_node* successor) {
  tree_node* last = nullptr;
  for (tree_node* s = first; s;) {
    SetSite(s);
    tree_node* own = s->chain;
    Statement(s, own ? own : successor);
    if (s->code == FORK_STMT || s->code == FORK_NAMED_STMT) {
      // The fork now leads to its join, and the join on to the fork's
      // successor: the walk goes on where the fork's own link pointed.
      last = nullptr;
      s = own;
      continue;
    }
    last = s;
    s = s->chain;
  }
  if (last && !last->chain) last->chain = successor;
}

// The temporary that holds a value between its evaluation and the store.
// The count of an intra-assignment repeat (count) @event, into the
// assignment's free code slot.
void RepeatCount(tree_node* s) {
  tree_node* count = TREE_OPERAND(TREE_OPERAND(s, 4), 0);
  if (!count) return;
  Code(s, 3) = pass3_expr(count);
  if (ReadWidth(count, Code(s, 3)) > 32) error("REPEAT expression must be within 32 bits");
}

void MakeTemp(tree_node* s) {
  tree_node* tmp = make_node(TMP_DECL);
  tmp->chain = TREE_OPERAND(s, 0);
  pass3_decl(tmp);
  TREE_OPERAND(s, 5) = tmp;
  Code(s, 6) = pass3_expr(tmp);
}

case_label CaseLabel(tree_node** code, tree_node* target, uint32_t item) {
  case_label l{code, target, group{0, 0}, 0, item, 0, 0, 0};
  tree_node* c = code && code[0] && !code[1] ? code[0] : nullptr;
  if (!c || c->width < 1 || c->width > 32) return l;
  if (c->code == INTEGER_CST) {
    l.value = group{uint32_t(INT_CST_LOW(c)), 0};
  } else if (c->code == BIT_CST && BIT_CST_GROUP(c) && BIT_CST_NBITS(c) >= 1 && BIT_CST_NBITS(c) <= 32) {
    const uint32_t mask = top_mask(uint32_t(BIT_CST_NBITS(c)));
    l.value = group{BIT_CST_GROUP(c)[0].aval & mask, BIT_CST_GROUP(c)[0].bval & mask};
  } else {
    return l;
  }
  l.width = c->width;
  l.known = 1;
  l.integer = (c->flags & TF_INTEGER) != 0;
  l.real = (c->flags & TF_REAL) != 0;
  return l;
}

case_label* CaseLabels(tree_node* s) {
  long n = 0;
  for (tree_node* item = TREE_OPERAND(s, 1); item; item = item->chain)
    for (tree_node* label = TREE_PURPOSE(item); label; label = label->chain) ++n;
  auto* table = static_cast<case_label*>(obstack_alloc(&gAltInstObstack, long(sizeof(case_label)) * (n + 1)));
  case_label* l = table;
  uint32_t k = 0;
  for (tree_node* item = TREE_OPERAND(s, 1); item; item = item->chain, ++k)
    for (tree_node* label = TREE_PURPOSE(item); label; label = label->chain)
      *l++ = CaseLabel(reinterpret_cast<tree_node**>(TREE_VALUE(label)), TREE_VALUE(item), k);
  *l = case_label{nullptr, nullptr, group{0, 0}, 0, 0, 0, 0, 0};
  return table;
}

void Case(tree_node* s, tree_node* next) {
  Code(s, 3) = pass3_expr(TREE_OPERAND(s, 0));
  const uint32_t w = ReadWidth(TREE_OPERAND(s, 0), Code(s, 3));
  case_selector_base(Words(w));
  for (tree_node* item = TREE_OPERAND(s, 1); item; item = item->chain) {
    for (tree_node* label = TREE_PURPOSE(item); label; label = label->chain) {
      tree_node** code = pass3_expr(TREE_PURPOSE(label));
      widen_code(code, w);
      TREE_VALUE(label) = reinterpret_cast<tree_node*>(code);
    }
    if (TREE_VALUE(item)) Sequence(TREE_VALUE(item), next);
  }
  if (TREE_OPERAND(s, 2)) Sequence(TREE_OPERAND(s, 2), next);
  case_selector_base(-Words(w));
  CASE_LABELS(s) = CaseLabels(s);
}

void Statement(tree_node* s, tree_node* next) {
  switch (s->code) {
    case INITIAL_BLOCK:
    case ALWAYS_BLOCK: {
      SCB* saved = gMarkerInfo.scb;
      MakeProcess(s, READY_LIST);
      Sequence(TREE_OPERAND(s, 0), s->code == ALWAYS_BLOCK ? s : dump);
      gMarkerInfo.scb = saved;
      break;
    }
    case BEGIN_STMT: Sequence(TREE_OPERAND(s, 0), next); break;
    case BEGIN_NAMED_STMT:
      set_scope(TREE_OPERAND(s, 1));
      Sequence(TREE_OPERAND(s, 0), next);
      gCurrentScope = pop_scope();
      break;
    case FORK_STMT:
    case FORK_NAMED_STMT: {
      const bool named = s->code == FORK_NAMED_STMT;
      if (named) set_scope(TREE_OPERAND(s, 1));
      tree_node* join = TREE_OPERAND(s, 0);
      tree_node* branches = join->chain;
      for (tree_node* b = branches; b; b = b->chain) Sequence(TREE_PURPOSE(b), join);
      TREE_OPERAND(s, 0) = branches;
      join->chain = next;
      s->chain = join;
      TREE_OPERAND(join, 0) = s;
      if (named) gCurrentScope = pop_scope();
      break;
    }
    case END_STMT:
    case END_NAMED_STMT:
    case JOIN_STMT:
    case JOIN_NAMED_STMT:
    case NULL_STMT: break;
    case ASSIGN_STMT:
    case ASSIGN_PROC_STMT:
    case FORCE_STMT: pass3_assignment(s); break;
    case ASSIGN_DELAY_STMT:
      pass3_assignment(s);
      MakeTemp(s);
      pass3_delay_stmt(TREE_OPERAND(s, 4));
      break;
    case ASSIGN_EVENT_STMT:
      pass3_assignment(s);
      MakeTemp(s);
      pass3_event_stmt(TREE_OPERAND(s, 4));
      RepeatCount(s);
      break;
    case NONBLOCK_DELAY_STMT:
      pass3_assignment(s);
      pass3_delay_stmt(TREE_OPERAND(s, 4));
      mark_zero_delay(s);
      break;
    case NONBLOCK_EVENT_STMT: {
      pass3_assignment(s);
      MakeTemp(s);
      SCB* saved = gMarkerInfo.scb;
      // The statement's own process lives as long as the design: it is in
      // no block that a disable could end it with.
      tree_node* scope = gCurrentScope;
      gCurrentScope = nullptr;
      SCB* own = BuildSCallBack(s, EVENT_LIST);
      gCurrentScope = scope;
      gMarkerInfo.scb = own;
      pass3_event_stmt(TREE_OPERAND(s, 4));
      RepeatCount(s);
      TREE_SLOT(s, 8).p = own;
      gMarkerInfo.scb = saved;
      break;
    }
    case IF_STMT:
      Code(s, 3) = pass3_expr(TREE_OPERAND(s, 0));
      if (TREE_OPERAND(s, 1)) Sequence(TREE_OPERAND(s, 1), next);
      if (TREE_OPERAND(s, 2)) Sequence(TREE_OPERAND(s, 2), next);
      break;
    case CASE_STMT:
    case CASEZ_STMT:
    case CASEX_STMT: Case(s, next); break;
    case FOREVER_STMT: Sequence(TREE_OPERAND(s, 0), s); break;
    case WHILE_STMT:
      Code(s, 2) = pass3_expr(TREE_OPERAND(s, 1));
      Sequence(TREE_OPERAND(s, 0), s);
      break;
    case REPEAT_INIT_STMT: {
      tree_node* count = TREE_OPERAND(s, 1);
      Code(s, 2) = pass3_expr(count);
      const uint32_t w = ReadWidth(count, Code(s, 2));
      if (w > 32) error("REPEAT expression must be within 32 bits");
      TREE_SLOT(s, 3).p = xmalloc(sizeof(group) * size_t(Words(w ? w : 1)));
      gCounters.push_back(TREE_SLOT(s, 3).p);
      Sequence(TREE_OPERAND(s, 0), next);
      break;
    }
    case REPEAT_STMT: {
      tree_node* init = TREE_OPERAND(s, 0);
      Code(s, 2) = Code(init, 2);
      TREE_SLOT(s, 3).p = TREE_SLOT(init, 3).p;
      TREE_OPERAND(s, 0) = TREE_OPERAND(init, 0);
      break;
    }
    case FOR_STMT:
      if (!(s->flags & TF_FOR_STEP)) {
        pass3_node(TREE_OPERAND(s, 1));
        Code(s, 3) = pass3_expr(TREE_OPERAND(s, 2));
        Sequence(TREE_OPERAND(s, 0), next);
      } else {
        pass3_node(TREE_OPERAND(s, 1));
        tree_node* entry = s->chain;
        Code(s, 3) = Code(entry, 3);
        TREE_OPERAND(s, 0) = TREE_OPERAND(entry, 0);
        s->chain = nullptr;
      }
      break;
    case WAIT_STMT: {
      Marker* ring = nullptr;
      Code(s, 2) = marked_expr(TREE_OPERAND(s, 1), &ring, 0, &TREE_SLOT(s, 2).p, nullptr, nullptr);
      TREE_SLOT(s, 3).p = ring;
      if (TREE_OPERAND(s, 0)) Sequence(TREE_OPERAND(s, 0), next);
      break;
    }
    case DELAY_STMT:
      pass3_delay_stmt(s);
      if (TREE_OPERAND(s, 0)) Sequence(TREE_OPERAND(s, 0), next);
      break;
    case EVENT_STMT:
      pass3_event_stmt(s);
      if (TREE_OPERAND(s, 0)) Sequence(TREE_OPERAND(s, 0), next);
      break;
    case ARROW_STMT: {
      tree_node* ev = TREE_OPERAND(s, 0);
      if (ev && ev->code == IDENTIFIER_NODE && (ev->flags & TF_HIERARCHICAL))
        ev = double_check_named_event(resolve_hierarchical_name(ev));
      TREE_OPERAND(s, 1) = ev == gErrorMarkNode ? nullptr : ev;
      break;
    }
    case DISABLE_STMT: TREE_OPERAND(s, 1) = DisableTarget(s); break;
    case DISABLE_TASK_STMT:
    case DISABLE_BLOCK_STMT: pass3_node(TREE_OPERAND(s, 0)); break;
    case DEASSIGN_STMT:
    case RELEASE_STMT: pass3_lval(&TREE_OPERAND(s, 0)); break;
    case TASK_STMT: {
      tree_node* task = FindTask(s);
      if (!task) break;
      TREE_OPERAND(s, 2) = task;
      TREE_OPERAND(s, 3) = nullptr;
      TREE_OPERAND(s, 4) = nullptr;
      if (TREE_OPERAND(s, 1))
        pass3_args(TREE_OPERAND(s, 1), TREE_SLOT(s, 0).s, &TREE_OPERAND(s, 3), &TREE_OPERAND(s, 4),
                   BLOCK_PORTS(task), 0);
      break;
    }
    case SYS_TASK_STMT:
      // The arguments of an unknown task are not compiled: what they name
      // (a scope, say) is known only to the task that takes them.
      if (systask_setup(s)) compile_systask_args(s);
      break;
    case LOOPBACK_STMT: {
      tree_node* target = TREE_OPERAND(s, 0);
      if (target && (target->code == CASE_STMT || target->code == CASEZ_STMT || target->code == CASEX_STMT))
        TREE_OPERAND(s, 0) = target->chain;
      break;
    }
    default: fatal("Internal error: Attempt to reparse unknown structure");
  }
}

tree_node* PortDecl(tree_node* p) {
  if (p && (p->flags & TF_PORT_REDEFINED) && DECL_REDIRECT(p)) return DECL_REDIRECT(p);
  return p;
}

void TaskOrFunction(tree_node* b) {
  set_scope(b);
  tree_node* inputs = nullptr;
  tree_node* outputs = nullptr;
  for (tree_node* p = BLOCK_PORTS(b); p; p = p->chain) {
    tree_node* d = PortDecl(p);
    if (p->flags & TF_PORT_INPUT) inputs = tree_cons(d, nullptr, inputs);
    if (p->flags & TF_PORT_OUTPUT)
      outputs = tree_cons(reinterpret_cast<tree_node*>(pass3_expr(d)), nullptr, outputs);
  }
  TREE_OPERAND(b, 0) = nreverse(inputs);
  TREE_OPERAND(b, 1) = nreverse(outputs);
  if (b->code == FUNCTION_BLOCK) {
    if (tree_node* result = TREE_OPERAND(b, 2)) b->width = result->width;
    function_stack_begin();
    if (BLOCK_BODY(b)) Sequence(BLOCK_BODY(b), b);
    function_stack_end(b);
  } else if (BLOCK_BODY(b)) {
    Sequence(BLOCK_BODY(b), b);
  }
  gCurrentScope = pop_scope();
}

void Module(tree_node* m) {
  set_scope(m);
  // A delayed assignment's second half hangs on its first and is converted with it.
  for (tree_node* cell = MODULE_CONT_ASSIGNS(m); cell; cell = cell->chain) {
    tree_node* a = TREE_PURPOSE(cell);
    if (!a || a->code != ASSIGN_CONT_STMT) continue;
    SetSite(a);
    pass3_assignment(a);
  }
  insert_specify_paths(m);
  for (tree_node* item = BLOCK_BODY(m); item; item = item->chain)
    if (item->code == GATE_INSTANCE) pass3_specify(item);
  for (tree_node* item = MODULE_SPECIFY(m); item; item = item->chain)
    if (item->code == CHECK_SPEC) pass3_timing_check(item, m);
  for (tree_node* item = BLOCK_BODY(m); item; item = item->chain) {
    if (item->code == INSTANCE_NODE) {
      if (tree_node* copy = INSTANCE_BLOCK(item))
        if (!(copy->flags & TF_UDP)) pass3_node(copy);
    } else if (item->code == GATE_INSTANCE) {
      pass3_gate(item);
    } else if (item->code == TREE_LIST) {
      pass3_node(TREE_PURPOSE(item));
    }
  }
  for (tree_node* b = BLOCK_DOWN(m); b; b = b->chain)
    if (b->code != MODULE_BLOCK) pass3_node(b);
  gCurrentScope = pop_scope();
}

}  // namespace

// Converts an expression and puts markers on what it reads, for the
// process that gMarkerInfo names: the markers carry `info` (what a change
// acts on) and join the statement's ring, which stays a closed circle.
tree_node** marked_expr(tree_node* expr, Marker** ring, int flags, void* info, tree_node* owner, tree_node* match) {
  Marker* run = nullptr;
  tree_node** code = pass3_expr_marker(expr, &run, flags, owner, match, false);
  if (!run) return code;
  Marker* last = run;
  for (Marker* m = run; m; m = m->ring) {
    m->info = info;
    last = m;
    if (m->ring == run) break;
  }
  if (!*ring) {
    last->ring = run;
    *ring = run;
  } else {
    Marker* end = *ring;
    while (end->ring && end->ring != *ring) end = end->ring;
    end->ring = run;
    last->ring = *ring;
  }
  return code;
}

void pass3_node(tree_node* node) { pass3_node_tail(node, nullptr); }

void pass3_node_tail(tree_node* node, tree_node* successor) {
  if (!node) return;
  switch (TREE_CODE_CLASS(node->code)) {
    case 'b':
      if (node->code == MODULE_BLOCK) {
        check_interrupt();
        if (!(node->flags & TF_UDP)) Module(node);
      } else if (node->code == TASK_BLOCK || node->code == FUNCTION_BLOCK) {
        TaskOrFunction(node);
      } else if (node->code != NAMED_BLOCK) {
        shell_printf("Printing something here...\n");
        shell_printf("node = %p\n", static_cast<void*>(node));
        fatal("Fatal: ...Unexpected structure encountered during Phase III");
      }
      return;
    case 'd':
    case 'e':
    case 'r': fixup_nbits(node); return;
    case 's': Sequence(node, successor); return;
    default:
      if (node->code == IDENTIFIER_NODE || node->code == TREE_LIST)
        fatal("Fatal error: unexpected structure encountered during Phase III");
      shell_printf("Printing something here...\n");
      shell_printf("node = %p\n", static_cast<void*>(node));
      fatal("Fatal: ...Unexpected structure encountered during Phase III");
  }
}

int pass3_assignment(tree_node* s) {
  if (s->code == ASSIGN_CONT_STMT) {
    pass3_delay(TREE_OPERAND(s, 4));
    tree_node* second = s->chain;
    if (second && second->code == ASSIGN_CONT_STMT && TREE_OPERAND(s, 0) && TREE_OPERAND(s, 0)->code == TMP_DECL) {
      pass3_lval(&TREE_OPERAND(second, 0));
      tree_node* tmp = TREE_OPERAND(s, 0);
      tmp->width = TREE_OPERAND(second, 0)->width;
      pass3_decl(tmp);
      TREE_OPERAND(second, 1) = TREE_OPERAND(s, 1);
      Code(second, 2) = pass3_expr(tmp);
      gMarkerInfo.scb = BuildSCallBack(second, EVENT_LIST);
      gMarkerInfo.head = gMarkerInfo.tail = nullptr;
      gMarkerInfo.delay = TREE_OPERAND(s, 4);
      gMarkerInfo.flags = 6;
      BuildMarker(tmp, &gMarkerInfo);
    }
  }
  gCurrentAssignment = s;
  pass3_lval(&TREE_OPERAND(s, 0));
  tree_node* target = TREE_OPERAND(s, 0);
  const uint32_t w = target->width;
  tree_node* rhs = TREE_OPERAND(s, 1);
  tree_node** code;
  switch (s->code) {
    case ASSIGN_CONT_STMT: {
      Marker* ring = nullptr;
      code = marked_expr(rhs, &ring, 6, s, s, target);
      TREE_SLOT(s, 3).p = ring;
      break;
    }
    case ASSIGN_PROC_STMT:
    case FORCE_STMT: {
      std::vector<tree_node*> decls;
      lval_decls(target, decls);
      if (s->code == FORCE_STMT)
        for (tree_node* d : decls) note_force_target(d);
      Marker* ring = nullptr;
      code = marked_expr(rhs, &ring, 4, s, s, decls.size() == 1 ? decls[0] : target);
      // The target's own markers come first: whoever else writes a part of
      // it, the assignment puts its value back.
      for (auto d = decls.rbegin(); d != decls.rend(); ++d) {
        Marker_info own{gMarkerInfo.scb, 0, nullptr, nullptr, 4, nullptr};
        BuildMarker(*d, &own);
        Marker* m = own.head;
        if (!m) continue;
        m->info = s;
        if (ring) {
          Marker* last = ring;
          while (last->ring && last->ring != ring) last = last->ring;
          m->ring = ring;
          last->ring = m;
        } else {
          m->ring = m;
        }
        ring = m;
      }
      TREE_SLOT(s, 3).p = ring;
      break;
    }
    default: code = pass3_expr_match_convert(rhs, target); break;
  }
  if (code && !code[0]) {
    code[0] = rhs;
  }
  Code(s, 2) = code;
  const uint32_t rw = ReadWidth(rhs, code);
  if (w == rw) return 1;
  if (rw < w) widen_code(code, w);
  return 0;
}

void pass3_lval(tree_node** slot) {
  push_inst();
  tree_node* t = *slot;
  if (t->code == IDENTIFIER_NODE && (t->flags & TF_HIERARCHICAL)) {
    tree_node* shadow = make_node(SHADOW_LVAL_REF);
    TREE_OPERAND(shadow, 0) = t;
    shadow->chain = resolve_hierarchical_name(t);
    shadow->width = uint32_t(fixup_nbits(shadow->chain));
    shadow->flags |= TF_HIERARCHICAL;
    *slot = shadow;
  } else {
    gLvalFlag = 1;
    pass3_node(t);
    gLvalFlag = 0;
  }
  pop_inst();
}

void pass3_args(tree_node* actuals, const char* name, tree_node** inputs, tree_node** outputs, tree_node* formals,
                int nested) {
  tree_node* ins = nullptr;
  tree_node* outs = nullptr;
  tree_node* f = formals;
  tree_node* a = actuals;
  for (; a && f; a = a->chain, f = f->chain) {
    tree_node* d = PortDecl(f);
    tree_node* actual = TREE_PURPOSE(a);
    if (f->flags & TF_PORT_INPUT) {
      // A real given to an integer or vector input is rounded, an integer
      // given to a real one converted, as an assignment would.
      actual = implicit_conversion(d, actual);
      tree_node** code = nested ? pass3_expr_intrude(actual, 1) : pass3_expr(actual);
      widen_code(code, d->width);
      ins = tree_cons(reinterpret_cast<tree_node*>(code), nullptr, ins);
    }
    if ((f->flags & TF_PORT_OUTPUT) && outputs) {
      if (!is_proc_lval(actual)) {
        error("Illegal expression connected to output port");
      } else {
        pass3_lval(&TREE_PURPOSE(a));
        // A real output copied to an integer or vector, or the other way
        // round, is converted on its way out by a code of this call's own.
        tree_node* converted = implicit_conversion(TREE_PURPOSE(a), d);
        tree_node* code = converted == d ? nullptr : reinterpret_cast<tree_node*>(pass3_expr(converted));
        outs = tree_cons(TREE_PURPOSE(a), code, outs);
      }
    }
  }
  if (a) {
    error("More TASK/FUNCTION arguments than in TASK/FUNCTION '%s'", name ? name : "");
  } else if (f) {
    error("Fewer TASK/FUNCTION arguments than in TASK/FUNCTION '%s'", name ? name : "");
    *inputs = ins;
    if (outputs) *outputs = outs;
    return;
  }
  *inputs = nreverse(ins);
  if (outputs) *outputs = nreverse(outs);
}

void pass3_delay(tree_node* delay) {
  if (!delay || delay == gErrorMarkNode || delay->code != DELAY_EXPR) return;
  for (int i = 0; i < delay->label && i < 3; ++i)
    if (TREE_OPERAND(delay, i)) Code(delay, 3 + i) = timescale_scale(TREE_OPERAND(delay, i));
}

void pass3DelayUsingSdfDelay(tree_node* delay) {
  if (!delay || delay == gErrorMarkNode || delay->code != DELAY_EXPR) return;
  for (int i = 0; i < delay->label && i < 3; ++i)
    if (TREE_OPERAND(delay, i)) Code(delay, 3 + i) = pass3_expr(TREE_OPERAND(delay, i));
}

void pass3_delay_stmt(tree_node* s) { Code(s, 2) = timescale_scale(TREE_OPERAND(s, 1)); }

namespace {

// A declaration whose value the evaluator reads without an effect.
bool plain_value(const tree_node* d) {
  switch (d->code) {
    case REG_SCALAR_DECL:
    case REG_VECTOR_DECL:
    case NET_SCALAR_DECL:
    case NET_VECTOR_DECL:
    case INTEGER_DECL:
    case TIME_DECL:
    case REAL_DECL: return true;
    default: return false;
  }
}

// The edge of a scalar whose value lives in one group, or a plain change,
// read through the term's one marker: that marker keeps the test from then
// on.
void keep_edge_in_marker(tree_node* e, tree_node** code, Marker* ring) {
  if (!code || !code[0] || !code[1] || code[2]) return;
  tree_node* d = code[0];
  tree_node* edge = code[1];
  uint32_t kind = 0;
  if (EVENT_TERM_PLAIN(e)) {
    // A change of a value of one bit or more: the test gives a 1 of the
    // edge's width, true whenever that width holds its lowest bit.
    if (edge->width != 1) return;
    kind = kEdgeAny;
  } else {
    if (edge->code != POSEDGE_EXPR && edge->code != NEGEDGE_EXPR) return;
    if (d->code != NET_SCALAR_DECL && d->code != REG_SCALAR_DECL) return;
    if (!DECL_STORAGE(d) || d->width > 32 || edge->width >= (1u << (32 - kEdgeWidthShift))) return;
    kind = edge->code == NEGEDGE_EXPR ? kEdgeNegative : 0;
  }
  Marker* own = nullptr;
  Marker* m = ring;
  do {
    if (m->info == static_cast<void*>(&TREE_VALUE(e))) {
      if (own || m->decl != d) return;
      own = m;
    }
    m = m->ring;
  } while (m && m != ring);
  if (!own || !(own->flags & M_TEST) || (own->flags & ~(M_TEST | kDormant))) return;
  own->flags |= M_EDGE;
  own->aux = kind | (edge->width << kEdgeWidthShift);
  if (kind == kEdgeAny) return;
  own->aux |= uint32_t(EDGE_LAST_VALUE(edge));
  EVENT_TERM_PLAIN(e) = kKeptEdge;
}

}  // namespace

void pass3_event_stmt(tree_node* s) {
  Marker* ring = nullptr;
  EVENT_NOTHING_TO_PRIME(s) = 1;
  for (tree_node* e = TREE_OPERAND(s, 1); e; e = e->chain) {
    // A named event has no value to test: its markers only wake.
    const bool named = TREE_PURPOSE(e) && TREE_PURPOSE(e)->code == EVENT_DECL;
    tree_node** code = marked_expr(TREE_PURPOSE(e), &ring, named ? 0 : 1, &TREE_VALUE(e), nullptr, nullptr);
    TREE_VALUE(e) = named ? nullptr : reinterpret_cast<tree_node*>(code);
    EVENT_TERM_PLAIN(e) = !named && code && code[0] && code[1] && !code[2] && plain_value(code[0]) &&
                          code[1]->code == ANYEDGE_EXPR;
    if (!named) keep_edge_in_marker(e, code, ring);
    if (!named && !EVENT_TERM_PLAIN(e)) EVENT_NOTHING_TO_PRIME(s) = 0;
  }
  TREE_SLOT(s, 2).p = ring;
}

void connect_instances(tree_node* module) {
  gCurrentScope = module;
  for (tree_node* item = BLOCK_BODY(module); item; item = item->chain) {
    if (item->code != INSTANCE_NODE) continue;
    tree_node* copy = INSTANCE_BLOCK(item);
    if (!copy || (copy->flags & TF_UDP)) continue;
    int number = 0;
    for (tree_node* c = INSTANCE_PORTS(item); c; c = c->chain) {
      ++number;
      tree_node* pair = TREE_3RD(c);
      if (!pair) continue;
      tree_node* in = TREE_PURPOSE(pair);
      tree_node* out = TREE_VALUE(pair);
      int ok = 1;
      if (in) ok = pass3_assignment(in);
      if (out) ok = pass3_assignment(out) && ok;
      if (!ok) {
        SetSite(item);
        tree_node* a = in ? in : out;
        warning("Port sizes don't match in port #%d (%d vs %d)", number, int(TREE_OPERAND(a, 0)->width),
                int(ReadWidth(TREE_OPERAND(a, 1), Code(a, 2))));
      }
    }
    connect_instances(copy);
    gCurrentScope = module;
  }
}

tree_node** zero_delay_code() { return gZeroDelay; }

void init_pass3stmt() {
  gZeroDelay = nullptr;
  gCurrentAssignment = nullptr;
  gLvalFlag = 0;
  for (void* p : gCounters) shell_free(p);
  gCounters.clear();
}

}  // namespace zembl
