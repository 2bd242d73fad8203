#include "zemblsrc/context.h"


#include "zemblsrc/exec.h"
#include "zemblsrc/hugemem.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/procassign.h"
#include "zemblsrc/recordruns.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/verilog.h"

namespace zembl {

context_member* free_context = nullptr;

namespace {

// Records come in runs (recordruns.h): a large design holds a record for
// every process and one for every pending non-blocking assignment.
constexpr size_t kFirstRunContexts = 256;
constexpr size_t kContextsPerRun = (kHugeBlockMin + sizeof(context_member) - 1) / sizeof(context_member);
TRecordRuns<context_member, kFirstRunContexts, kContextsPerRun> gContextRuns;

void ListPush(context_member** head, context_member* c) {
  c->next = *head;
  c->prev = head;
  if (c->next) c->next->prev = &c->next;
  *head = c;
}

void ListUnlink(context_member* c) {
  if (!c->prev) return;
  *c->prev = c->next;
  if (c->next) c->next->prev = c->prev;
  c->next = nullptr;
  c->prev = nullptr;
}

// The list a fork branch's context goes on: its parent's children.
context_member** ChildList(SCB* parent) { return reinterpret_cast<context_member**>(&parent->aux); }

void Push(SCB* scb, context_member* c) {
  c->owner = scb;
  c->outer = scb->context;
  scb->context = c;
}

void EnterScope(SCB* scb, tree_node* scope) { enter_context(scb, scope, nullptr); }

void EnterFork(SCB* child, SCB*) { EnterForkBranchContext(child); }

void LeaveTop(SCB* scb) {
  if (scb->context) unwind_context(scb->context);
}

// Where a process stopped in a statement it must leave: the markers it
// armed there no longer wait for it.
void UndoWaits(SCB* p) {
  tree_node* s = p->pc;
  if (!s) return;
  switch (s->code) {
    case WAIT_STMT: event_undo(reinterpret_cast<Marker*>(TREE_OPERAND(s, 3))); break;
    case EVENT_STMT: event_undo(reinterpret_cast<Marker*>(TREE_OPERAND(s, 2))); break;
    case ASSIGN_EVENT_STMT:
      if (tree_node* ev = TREE_OPERAND(s, 4)) event_undo(reinterpret_cast<Marker*>(TREE_OPERAND(ev, 2)));
      break;
    default: break;
  }
}

bool IsJoin(tree_node* s) { return s && (s->code == JOIN_STMT || s->code == JOIN_NAMED_STMT); }

}  // namespace

context_member* make_context() {
  context_member* c = free_context;
  if (c) {
    ListUnlink(c);
  } else {
    c = gContextRuns.New();
  }
  *c = context_member{};
  return c;
}

void enter_context(SCB* scb, tree_node* block, tree_node* continuation) {
  if (!block) return;
  context_member* c = make_context();
  c->block = block;
  c->continuation = continuation;
  Push(scb, c);
  ListPush(&BLOCK_CONTEXTS(block), c);
}

void EnterForkBranchContext(SCB* child) {
  SCB* parent = gReadyList;
  context_member* c = make_context();
  c->block = parent;
  c->fork_branch = true;
  Push(child, c);
  ListPush(ChildList(parent), c);
}

tree_node* exit_context(SCB* scb) {
  context_member* c = scb->context;
  if (!c) return nullptr;
  scb->context = c->outer;
  ListUnlink(c);
  ListPush(&free_context, c);
  return c->continuation;
}

tree_node* unwind_context(context_member* c) {
  SCB* owner = c->owner;
  while (owner->context && owner->context != c) {
    exit_context(owner);
    free_context->continuation = nullptr;
  }
  return exit_context(owner);
}

void disable_context(context_member* c) {
  SCB* p = c->owner;
  const bool current = p == gReadyList;
  const bool wasReady = p->list == READY_LIST;
  tree_node* k;
  if (current) {
    k = unwind_context(c);
  } else if (IsJoin(p->pc)) {
    // A forking process: its branches end first; its own contexts are
    // unwound when the disable reaches them with the process current.
    while (context_member* child = *ChildList(p)) disable_context(child);
    k = c->continuation;
  } else {
    UndoWaits(p);
    if (p->pc && p->pc->code == NONBLOCK_DELAY_STMT && p->aux) {
      free_tmp_decl(static_cast<tree_node*>(p->aux));
      p->aux = nullptr;
    }
    k = unwind_context(c);
  }
  // A task's continuation is its enable; whoever was inside it goes on
  // after the enable without calling the task again or copying outputs.
  if (k && k->code == TASK_STMT && !c->fork_branch && static_cast<tree_node*>(c->block)->code == TASK_BLOCK)
    k = k->chain;
  // A waiting block is found on its list by the time it waits for: it
  // leaves the list before that time is changed.
  p->resume = 0;
  if (!k) {
    SCB* parent = c->fork_branch ? static_cast<SCB*>(c->block) : nullptr;
    FreeSCB(p);
    p->time = gCurrentTime;
    if (current && parent && parent->list != FREE_LIST) {
      // The branch ended itself: its parent passes its join when it runs.
      interject_readylist(parent, gReadyList ? gReadyList->pc : nullptr);
      gReadyListLast = last_readylist();
      parent->resume = 1;
    }
    return;
  }
  p->pc = k;
  if (!current && wasReady && gReadyList && (gReadyList != p || p->next)) {
    ready_scb(p);
  } else {
    // The current process keeps the statement it is at.
    interject_readylist(p, gReadyList ? gReadyList->pc : nullptr);
  }
  p->time = gCurrentTime;
  gReadyListLast = last_readylist();
}

tree_node* exec_fork(tree_node* stmt) {
  SCB* r = gReadyList;
  tree_node* join = stmt->chain;
  tree_node* block = stmt->code == FORK_NAMED_STMT ? TREE_OPERAND(stmt, 1) : STMT_SCOPE(stmt);
  tree_node* after = join ? join->chain : nullptr;
  tree_node* branches = TREE_OPERAND(stmt, 0);
  if (!branches) return advance(stmt, after);
  enter_context(r, block, after);
  SCB* behind = r;
  for (tree_node* b = branches; b; b = b->chain) {
    SCB* child = BuildSCallBackForForkBranches(TREE_PURPOSE(b), EVENT_LIST);
    ready_after(behind, child);
    behind = child;
  }
  r->pc = join;
  r->resume = 1;
  dispatch_pc(WAIT_LIST);
  return advance(stmt, TREE_PURPOSE(branches));
}

tree_node* exec_join(tree_node* stmt) {
  SCB* r = gReadyList;
  if (r->resume) {
    r->resume = 0;
    return advance(stmt, stmt->chain);
  }
  context_member* mine = r->context;
  if (!mine || !mine->fork_branch) _Assert(__FILE__, __LINE__);
  SCB* parent = static_cast<SCB*>(mine->block);
  if (*ChildList(parent) == mine && !mine->next) {
    ready_after(r, parent);
    parent->resume = 0;
    exit_context(r);
    exit_context(parent);
    dump_current_process();
    return advance(stmt, stmt->chain, nullptr, 1);
  }
  exit_context(r);
  return dump_current_process();
}

tree_node* exec_disable(tree_node* stmt) {
  SCB* r = gReadyList;
  if (hooks_on()) go_interactive(stmt, stmt, nullptr, 1, 0);
  r->pc = stmt->chain;
  tree_node* target = TREE_OPERAND(stmt, 1);
  if (target)
    while (context_member* c = BLOCK_CONTEXTS(target)) disable_context(c);
  // Whatever is still waiting on the time list, the net list or the gate
  // queue runs on; the dispatcher ends the run only when nothing is left.
  return dispatch_pc(NO_LIST);
}

void init_context() {
  gContextRuns.FreeAll();
  free_context = nullptr;
  gSchedHooks.enter_scope_context = EnterScope;
  gSchedHooks.enter_fork_context = EnterFork;
  gSchedHooks.unwind_top_context = LeaveTop;
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(free_context, gContextRuns);
}  // namespace

}  // namespace zembl
