#pragma once
// Processes of a running simulation and the order in which they run: every
// process control block sits on exactly one of six lists, and the
// dispatcher picks the next process, running due gate events, zero-delay
// net updates and the end-of-time-step queues on the way, and advancing time.
#include <cstdint>

#include "zemblsrc/eval.h"

namespace zembl {

struct tree_node;
struct context_member;

enum which_list : int {
  NO_LIST = 0,
  EVENT_LIST = 1,  // between activations: assignment, net and path processes
  READY_LIST = 2,  // first in, first out; the head is the current process
  WAIT_LIST = 3,   // waiting on event markers or forked children (shares the event list)
  TIME_LIST = 4,   // by wake-up time
  NET_LIST = 5,    // nets waiting for a zero-delay update
  FREE_LIST = 6,   // finished blocks kept for reuse
  UPDATE_LIST = 7, // non-blocking assignments waiting for their time step's update region
};

struct SCB {
  SCB* next;         // must stay first: a link word is the `next` of the block before
  SCB** prev;        // the link word that points here
  Time64 time;       // wake-up time on the time list; else when made or last scheduled
  tree_node* pc;     // the statement to run when dispatched
  int32_t resume;    // 1 while suspended in the timing control of the statement at pc
  which_list list;
  context_member* context;
  void* aux;         // marker chain, fork children, or the value of a non-blocking assignment
  group nba_index;
};

extern SCB* gReadyList;
extern SCB* gReadyListLast;
extern SCB* gEventList;
extern SCB* gTimeList;
extern SCB* gNetList;
extern SCB* gNetListLast;
extern SCB* gFreeList;
extern SCB* gFinishScb;
extern Time64 gCurrentTime;

// What the scheduler needs of the modules around it: process contexts, the
// gate event queue, the strobe queues and the deferred notifications.  Each
// module installs its entries in its init routine; an entry left null means
// that module has nothing to do (no gates in the design, no queued strobes).
struct TSchedHooks {
  void (*enter_scope_context)(SCB* scb, tree_node* scope) = nullptr;
  void (*enter_fork_context)(SCB* child, SCB* parent) = nullptr;
  void (*unwind_top_context)(SCB* scb) = nullptr;
  // Gate events: one due at the current time; remove and handle the next
  // due one; the earliest pending time (false when the queue is empty).
  bool (*gate_due_now)() = nullptr;
  void (*handle_next_due_gate)() = nullptr;
  bool (*gate_earliest)(Time64* when) = nullptr;
  // The earliest of the gate events that run ahead of the processes due
  // at their time (the gate network's delayed changes: a gate it runs
  // takes an input at once, so what waited for the time is in first).
  bool (*gate_earliest_ahead)(Time64* when) = nullptr;
  void (*check_idle_strobes)() = nullptr;
  void (*check_final_strobes)() = nullptr;
  void (*clear_deferred_notifications)() = nullptr;
  // Read-ahead by statement: what the process about to run reads next,
  // and what the one after it reads first (either may be null).
  void (*read_ahead)(const tree_node* running, const tree_node* next) = nullptr;
  // Resolves a net whose zero-delay update is due and stores it, as its
  // process's statement does.
  void (*update_net)(tree_node* net) = nullptr;
  // Once per run, when everything due at time 0 has run and the
  // simulation is about to move on.
  void (*leave_time_zero)() = nullptr;
};
extern TSchedHooks gSchedHooks;

SCB* BuildSCallBack(tree_node* pc, which_list list);
SCB* BuildSCallBackForForkBranches(tree_node* pc, which_list list);
tree_node* WaitOnTime(Time64 delay, tree_node* pc);
// The time a delay from now ends; one that would pass the last time there
// is ends there, with a warning naming where (once per run).
Time64 DelayEnd(const Time64& delay, tree_node* where);
void Schedule(Time64 delay, SCB* scb, int ahead);
void Schedule64(const Time64* when, SCB* scb, int ahead);
// Puts a non-blocking assignment's process in the update region of the
// time step a delay from now: it stores after every other event of that
// step, in the order such assignments were made, before the monitors.
void ScheduleUpdate(Time64 delay, SCB* scb);
// The earliest time a process or an update waits for (false when none does).
bool next_process_time(Time64* when);
SCB* dispatcher(which_list list);
tree_node* dispatch_pc(which_list list);
tree_node* suspend_current_process();
tree_node* dump_current_process();
void interject_readylist(SCB* scb, tree_node* pc);
void FreeSCB(SCB* scb);
SCB* last_readylist();
void set_simulation_time(const Time64* when);
void PrintSCB(const SCB* scb);
void init_sched();

// Moves a block to the end of the ready list (a woken process).
void ready_scb(SCB* scb);
// Moves a block onto the ready list right behind another ready block (a
// fork's branches, a forking process woken by its last branch).
void ready_after(SCB* after, SCB* scb);
// Moves a block to the end of the net list (a net to update at zero delay).
void net_scb(SCB* scb);
// The net process whose update the dispatcher runs now, or null: like the
// running process, a change of its own drivers meanwhile does not queue
// it again.
extern SCB* gUpdatingNet;
// Runs the zero-delay net updates queued so far, now.
void update_queued_nets();
// Takes a block off the list it waits on (a path's change that something
// else now schedules) and leaves it between activations.
void park_scb(SCB* scb);
// Moves a block to the head of the event list as waiting (list value 3).
void wait_scb(SCB* scb);

}  // namespace zembl
