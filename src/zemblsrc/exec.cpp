/*
 * Runs one statement of the current process and returns the one to run next. exec_ passes the
 * statement to ExecStatement, which skips ahead through statements that only lead on, then
 * switches on the statement's code. Most cases end in advance, which runs the line-callback and
 * trace hooks while they are on. The process is the head of gReadyList, and a statement that waits
 * is entered twice: its resume field tells the first visit from the one after the wake-up. Task
 * calls and returns work through contexts, and values pass between evaluation and store on the
 * evaluation stack, which each path must leave level.
 */
#include "zemblsrc/exec.h"

#include "zemblsrc/context.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/io.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/nets.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/procassign.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/specify.h"
#include "zemblsrc/store.h"
#include "zemblsrc/strobe.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/verilog.h"

namespace zembl {

int gLcbCount = 0;
void (*gHandleLcb)(tree_node* stmt) = nullptr;
void (*gTraceStmt)(tree_node* stmt, group* value, int a, int b) = nullptr;

namespace {

// Statements whose trace line waits for their outcome (a nonzero a).
bool TracedOnOutcome(int code) {
  return (code >= ASSIGN_STMT && code <= FORCE_STMT) || code == JOIN_STMT || code == JOIN_NAMED_STMT ||
         code == SYS_TASK_STMT || code == DISABLE_STMT || code == NET_SCALAR_DECL || code == NET_VECTOR_DECL;
}

// A resumed process that waited on the time list catches the clock up.
void CatchUp(SCB* r) {
  // The clock is set only when it differs, so several processes resumed at the same time set it
  // once.
  if (!(r->time == gCurrentTime)) set_simulation_time(&r->time);
}

// Compares group by group over nbits, with the top group masked to the bits in use. In a casez,
// value 2'b10 (a=2, b=0) against label 2'b1z (a=2, b=1) differs only in bit 0; the label's z takes
// that bit out of care, leaving care=2, and they match. In a plain case care stays 3 and they do
// not.
bool CaseMatch(int code, const group* v, const group* l, uint32_t nbits) {
  const int top = top_group(nbits);
  for (int i = 0; i <= top; ++i) {
    const uint32_t mask = i == top ? top_mask(nbits) : 0xffffffffu;
    const uint32_t va = v[i].aval, vb = v[i].bval, la = l[i].aval, lb = l[i].bval;
    uint32_t care = mask;
    if (code == CASEZ_STMT) {
      // z is a=0 b=1 on either side
      care &= ~((vb & ~va) | (lb & ~la));
    } else if (code == CASEX_STMT) {
      // In a casex a set b bit on either side, x or z, takes the bit out of the comparison.
      care &= ~(vb | lb);
    }
    if (((va ^ la) | (vb ^ lb)) & care) return false;
  }
  return true;
}

// Evaluates the selector once, leaves it on the stack while the labels are tried in order, and
// pops it on both ways out. The chosen statement is returned without going through advance.
tree_node* ExecCase(tree_node* s) {
  eval_statement_list(s, CODE_SLOT(s, 3));
  // Kept in a local so that every label is compared over the selector's width, whatever width
  // state the labels leave behind.
  const uint32_t nbits = gRNumBits;
  group* value = eval_top();
  // The hooks run here because advance is not called at the end, and because the trace needs the
  // selector's value while it is still on the stack.
  if (hooks_on()) {
    if (gLcbCount && gHandleLcb) gHandleLcb(s);
    go_interactive(s, s, value, 0, 0);
  }
  if (s->code != CASE_STMT && s->code != CASEZ_STMT && s->code != CASEX_STMT) fatal("Bad CASE Exec");
  tree_node* chosen = nullptr;
  // The label array holds one group per label, so it serves selectors of 1 to 32 bits; a wider
  // selector, or a statement without an array, takes the list walk below.
  if (const case_label* l = nbits >= 1 && nbits <= 32 ? CASE_LABELS(s) : nullptr) {
    while (l->codes) {
      const group* v;
      if (l->known) {
        if (!in_cond) {
          is_integer = l->integer;
          is_real = l->real;
        }
        set_width_state(l->width);
        v = &l->value;
      } else {
        long lbits = 0;
        v = eval_(l->codes, &lbits);
      }
      if (!CaseMatch(s->code, value, v, nbits)) {
        ++l;
        continue;
      }
      chosen = l->target;
      if (chosen) break;
      // An item without a statement: the search goes on with the next item.
      const uint32_t item = l->item;
      while (l->codes && l->item == item) ++l;
    }
    // With no match the default statement runs, and without a default the statement after the
    // case.
    if (!chosen) chosen = TREE_OPERAND(s, 2) ? TREE_OPERAND(s, 2) : s->chain;
    eval_pop();
    return chosen;
  }
  for (tree_node* item = TREE_OPERAND(s, 1); item && !chosen; item = item->chain) {
    for (tree_node* label = TREE_PURPOSE(item); label; label = label->chain) {
      long lbits = 0;
      const group* l = eval_(reinterpret_cast<tree_node**>(TREE_VALUE(label)), &lbits);
      if (CaseMatch(s->code, value, l, nbits)) {
        // An item without a statement leaves chosen null, so the outer loop goes on with the next
        // item, just as the array search does.
        chosen = TREE_VALUE(item);
        break;
      }
    }
  }
  if (!chosen) chosen = TREE_OPERAND(s, 2) ? TREE_OPERAND(s, 2) : s->chain;
  eval_pop();
  return chosen;
}

// Copies the arguments into the task's formals, then enters the task's context with this call as
// the place to return to. Nothing is left on the stack: each store takes the value its eval
// pushed.
tree_node* ExecTask(tree_node* s) {
  SCB* r = gReadyList;
  if (free_context && free_context->continuation == s) {
    // The return of a process whose call of this task was disabled.
    free_context->continuation = nullptr;
    return s->chain;
  }
  tree_node* task = TREE_OPERAND(s, 2);
  tree_node* formal = TREE_OPERAND(task, 0);
  for (tree_node* arg = TREE_OPERAND(s, 3); arg && formal; arg = arg->chain, formal = formal->chain) {
    eval(reinterpret_cast<tree_node**>(TREE_PURPOSE(arg)));
    store(TREE_PURPOSE(formal), task);
  }
  enter_context(r, task, s);
  return advance(s, BLOCK_BODY(task));
}

// Leaves the task's context first, which yields the call statement, then copies the outputs to the
// caller's variables and goes on behind the call.
tree_node* ExecTaskEnd(tree_node* task) {
  SCB* r = gReadyList;
  tree_node* caller = exit_context(r);
  // If this still named the call, the next run of the same call would take the early return in
  // ExecTask and skip the task.
  free_context->continuation = nullptr;
  if (!caller) _Assert(__FILE__, __LINE__);
  tree_node* formal = TREE_OPERAND(task, 1);
  for (tree_node* out = TREE_OPERAND(caller, 4); out && formal; out = out->chain, formal = formal->chain) {
    // The output's own code list is used where it has one, otherwise the formal is evaluated as it
    // stands.
    eval(reinterpret_cast<tree_node**>(TREE_VALUE(out) ? TREE_VALUE(out) : TREE_PURPOSE(formal)));
    store(TREE_PURPOSE(out), caller);
  }
  return advance(task, caller->chain);
}

// The entry evaluates the count once into the statement's counter; each later arrival counts down.
// For repeat (3) the entry stores 3 and starts the body, and the arrivals after each pass leave 2,
// 1 and 0, so the body runs three times. A count of 0 skips it.
tree_node* ExecRepeat(tree_node* s, bool entry) {
  group* counter = static_cast<group*>(TREE_SLOT(s, 3).p);
  tree_node* next;
  if (entry) {
    long nbits = 0;
    const group* count = eval_(CODE_SLOT(s, 2), &nbits);
    *counter = count[0];
    // Bits above the count's width must not add repetitions. A full 32-bit count needs no mask,
    // and the table is not indexed for it.
    if (nbits < 32) {
      counter->aval &= gMaskRight1[nbits];
      counter->bval &= gMaskRight1[nbits];
    }
    // A count with any x or z bit runs the body no times and leaves the counter all x.
    if (counter->bval) {
      *counter = group{0xffffffffu, 0xffffffffu};
      next = s->chain;
    } else {
      next = counter->aval ? TREE_OPERAND(s, 0) : s->chain;
    }
  } else if (counter->bval) {
    *counter = group{0xffffffffu, 0xffffffffu};
    next = s->chain;
  } else {
    --counter->aval;
    next = counter->aval ? TREE_OPERAND(s, 0) : s->chain;
  }
  return advance(s, next, counter, 1);
}

// Evaluating an event control's expressions once records the values its
// edges are measured from.
void PrimeEdges(tree_node* control) {
  for (tree_node* e = TREE_OPERAND(control, 1); e; e = e->chain)
    if (tree_node** code = EVENT_TERM_PLAIN(e) ? nullptr : reinterpret_cast<tree_node**>(TREE_VALUE(e))) {
      // Only the effect of the evaluation is wanted, so its value is dropped at once to keep the
      // stack level.
      eval(code);
      eval_pop();
    }
}

// Statements that only lead on to the next one run here, a few at a time,
// while no hook watches: a pass through a process then returns to the run
// loop once per statement that does something. A process of nothing but
// such statements still returns after a few.
constexpr int kLeadOnRun = 8;

// From an initial block holding a begin whose first statement is an if, two steps lead to the if,
// which is returned. After eight steps the result may itself be a statement that only leads on, so
// ExecStatement must handle those codes too.
tree_node* LeadOn(tree_node* s) {
  for (int n = 0; n < kLeadOnRun; ++n) {
    tree_node* next;
    switch (s->code) {
      case ALWAYS_BLOCK:
        // The same mark that ExecStatement sets, needed here because a block passed over never
        // reaches that case.
        s->flags |= TF_ALLOCATED;
        next = TREE_OPERAND(s, 0);
        break;
      case INITIAL_BLOCK:
      case BEGIN_STMT:
      case FOREVER_STMT: next = TREE_OPERAND(s, 0); break;
      case END_STMT:
      case NULL_STMT: next = s->chain; break;
      default: return s;
    }
    // Without a next one the statement itself runs, as it would alone.
    if (!next) return s;
    s = next;
  }
  return s;
}

tree_node* ExecStatement(tree_node* s, bool* inFunction) {
  SCB* r = gReadyList;
  // With hooks on nothing is passed over, so that each statement gets its own callback and trace
  // line.
  if (!hooks_on()) s = LeadOn(s);
  // Set after the skipping, so that it names the statement that really runs.
  gEvalSite = s;
  switch (s->code) {
    case INITIAL_BLOCK: return advance(s, TREE_OPERAND(s, 0));
    case ALWAYS_BLOCK:
      s->flags |= TF_ALLOCATED;
      return advance(s, TREE_OPERAND(s, 0));
    case BEGIN_STMT: return advance(s, TREE_OPERAND(s, 0));
    case BEGIN_NAMED_STMT:
      enter_context(r, TREE_OPERAND(s, 1), s->chain);
      return advance(s, TREE_OPERAND(s, 0));
    case END_NAMED_STMT:
      exit_context(r);
      return advance(s, s->chain);
    case END_STMT:
    case NULL_STMT: return advance(s, s->chain);
    case IF_STMT:
      // Only a result of 1 takes the first branch; anything else goes to the else part, or past
      // the statement if there is none.
      if (test_statement_list(s, CODE_SLOT(s, 3)) == 1) return advance(s, TREE_OPERAND(s, 1));
      return advance(s, TREE_OPERAND(s, 2) ? TREE_OPERAND(s, 2) : s->chain, nullptr, 1);
    case FOREVER_STMT: return advance(s, TREE_OPERAND(s, 0));
    case WHILE_STMT:
      if (test(CODE_SLOT(s, 2)) == 1) return advance(s, TREE_OPERAND(s, 0));
      return advance(s, s->chain, nullptr, 1);
    case FOR_STMT: {
      tree_node* assign = TREE_OPERAND(s, 1);
      eval(CODE_SLOT(assign, 2));
      // Runs the hooks before the store, while the assigned value is still on top of the stack;
      // the returned statement is not needed.
      if (hooks_on()) advance(s, s, eval_top(), 0, 1);
      store(TREE_OPERAND(assign, 0), assign);
      if (test(CODE_SLOT(s, 3)) == 1) return advance(s, TREE_OPERAND(s, 0), nullptr, 1);
      return advance(s, s->chain);
    }
    case REPEAT_INIT_STMT: return ExecRepeat(s, true);
    case REPEAT_STMT: return ExecRepeat(s, false);
    case CASE_STMT:
    case CASEZ_STMT:
    case CASEX_STMT: return ExecCase(s);
    case DELAY_STMT:
      // On the first visit the process is put on the time list and the statement returned comes
      // from WaitOnTime. The second visit finds resume set and goes on to the delayed statement.
      if (!r->resume) {
        long nbits = 0;
        group* d = eval_(CODE_SLOT(s, 2), &nbits);
        const Time64 delay = reg_to_time64(d);
        tree_node* next = WaitOnTime(delay, s);
        return advance(s, next, d, 0, 1);
      }
      // Left set, it would let the next delay or event control of this process pass without
      // waiting.
      r->resume = 0;
      CatchUp(r);
      return advance(s, TREE_OPERAND(s, 0), nullptr, 1);
    case EVENT_STMT:
      if (!r->resume) {
        if (!EVENT_NOTHING_TO_PRIME(s)) PrimeEdges(s);
        return advance(s, WaitOnEventAll(reinterpret_cast<Marker*>(TREE_OPERAND(s, 2)), s));
      }
      r->resume = 0;
      return advance(s, TREE_OPERAND(s, 0), nullptr, 1);
    case WAIT_STMT:
      // A wake-up alone does not end the wait: the condition is tested on every visit, and the
      // process waits again until it gives 1.
      if (test(CODE_SLOT(s, 2)) == 1) {
        r->resume = 0;
        return advance(s, TREE_OPERAND(s, 0), nullptr, 1);
      }
      return advance(s, WaitOnEventAll(reinterpret_cast<Marker*>(TREE_OPERAND(s, 3)), s));
    case ARROW_STMT:
      if (tree_node* ev = TREE_OPERAND(s, 1))
        if (Marker* first = DECL_EVENT(ev)) NotifyEvent(first, ZERO, 0);
      return advance(s, s->chain);
    // Returned without advance, so the jump back gives no callback and no trace line.
    case LOOPBACK_STMT: return TREE_OPERAND(s, 0);
    case TASK_STMT: return ExecTask(s);
    case TASK_BLOCK: return ExecTaskEnd(s);
    case SYS_TASK_STMT:
      // Passing 1 here puts the trace line before the task's own output; the advance after the
      // task passes 0, which prints no second line.
      if (hooks_on()) advance(s, s, nullptr, 1);
      exec_systask(s);
      if (gFinishPending) {
        // $finish ends its own process at once; the others of this time
        // step still run, and the run ends with the step.
        if (*inFunction) finish_now();
        return dispatch_pc(FREE_LIST);
      }
      return advance(s, s->chain);
    case FUNCTION_REF:
      *inFunction = true;
      return advance(s, BLOCK_BODY(TREE_OPERAND(s, 2)));
    case FUNCTION_BLOCK:
      if (hooks_on()) advance(s, s);
      *inFunction = false;
      // The cleared flag ends the loop in exec_, so this statement is only handed back, not run
      // again.
      return s;
    case DUMMY_RETURN_STMT:
      *inFunction = false;
      return s;
    case DUMP_STMT: return dump_current_process();
    case PLI_DELAY: return exec_pli_delay(s);
    case FINISH_STMT:
      // The waiting strobes are handled before the run ends, and gFinishPending is looked at only
      // after them.
      check_strobe(&gIdleStrobeQueue);
      check_strobe(&final_strobe_queue);
      if (gFinishPending) finish_now();
      print_info();
      // No return follows, so this relies on finish not coming back; control would otherwise run
      // on into the assignments.
      finish();
    case ASSIGN_STMT:
    case ASSIGN_DELAY_STMT:
    case ASSIGN_EVENT_STMT:
    case NONBLOCK_DELAY_STMT:
    case NONBLOCK_EVENT_STMT: return exec_assignment(s);
    case ASSIGN_PROC_STMT:
    case FORCE_STMT:
      // The instances are told before the statement takes effect.
      if (gTfInstanceList) broadcast_tf(reason_force);
      return exec_assignment(s);
    case DEASSIGN_STMT:
    case RELEASE_STMT:
      if (gTfInstanceList) broadcast_tf(reason_release);
      return exec_assignment(s);
    case ASSIGN_CONT_STMT: return exec_cont_assign_process(s);
    case NET_SCALAR_DECL:
    case NET_VECTOR_DECL: return exec_net_process(s);
    case PATH_OUTPUT: return exec_path_output_process(s);
    case FORK_STMT:
    case FORK_NAMED_STMT: return exec_fork(s);
    case JOIN_STMT:
    case JOIN_NAMED_STMT: return exec_join(s);
    case DISABLE_STMT:
      if (gTfInstanceList) broadcast_tf(reason_disable);
      return exec_disable(s);
    case ERROR_MARK:
      printf_error_V("Attempt to execute NULL instruction!\n");
      // The run ends; the host and its open documents stay.
      shell_exit(1);
    default:
      printf_error_V("Unimplemented instruction: %s\n", gTreeCodeName[s->code]);
      shell_exit(1);
  }
}

}  // namespace

tree_node* trace_interactive(tree_node* stmt, tree_node* next, group* value, int a, int b) {
  if ((gTraceFlag || gSingleTraceFlag) && stmt && gTraceStmt && (a || !TracedOnOutcome(stmt->code)))
    gTraceStmt(stmt, value, a, b);
  return next;
}

// Shares LeadOn with ExecStatement, so the two agree on the statement that runs; null stays null.
tree_node* statement_run_by(tree_node* stmt) { return stmt && !hooks_on() ? LeadOn(stmt) : stmt; }

tree_node* exec_(tree_node* stmt) {
  if (!stmt) shell_exit(0);
  // Local to each call, so a function called from within another function's body has its own flag
  // and ends only its own loop.
  bool inFunction = false;
  tree_node* next = ExecStatement(stmt, &inFunction);
  // A function body runs to its end inside the evaluation that called it.
  while (inFunction) {
    if (!next) shell_exit(0);
    next = ExecStatement(next, &inFunction);
  }
  return next;
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gLcbCount);
}  // namespace

}  // namespace zembl
