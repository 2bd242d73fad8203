#include "zemblsrc/sched.h"

#include <cinttypes>
#include <cstring>
#include <map>

#include "zemblsrc/hugemem.h"
#include "zemblsrc/io.h"
#include "zemblsrc/recordruns.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/verilog.h"

namespace zembl {

SCB* gReadyList = nullptr;
SCB* gReadyListLast = nullptr;
SCB* gEventList = nullptr;
SCB* gTimeList = nullptr;
SCB* gNetList = nullptr;
SCB* gNetListLast = nullptr;
SCB* gFreeList = nullptr;
SCB* gFinishScb = nullptr;
SCB* gUpdatingNet = nullptr;
Time64 gCurrentTime = TIME64_ZERO;
TSchedHooks gSchedHooks;

namespace {

// The time list stays one list in time order, but finding where a block
// goes no longer walks it: for every time on the list the index holds the
// last block of that time, so an insertion costs a map look-up however many
// processes wait.
std::map<uint64_t, SCB*> gTimeIndex;
// The entry of the time inserted at last: most insertions are at the
// current time, one after another (non-blocking assignments, #0 waits).
std::map<uint64_t, SCB*>::iterator gLastEntry;
bool gLastEntryValid = false;
// Every run of blocks ever made, so that a new compile gives their memory
// back. A block fills one cache line of a run, taken in the order blocks
// are made: a block read or written touches one line, and processes made
// together (a module's) lie together.
static_assert(sizeof(SCB) == 64, "a process block fills one cache line");
// A small design takes one short run. Past it runs are large enough to
// come from the regions that become huge pages: a large design's process
// blocks, touched at every notification that wakes or schedules one, then
// need few address translations.
constexpr size_t kFirstRunBlocks = 256;
constexpr size_t kBlocksPerRun = 1024;
using TBlockRuns = TRecordRuns<SCB, kFirstRunBlocks, kBlocksPerRun, 64>;
static_assert(TBlockRuns::Bytes(kBlocksPerRun) >= kHugeBlockMin && TBlockRuns::Bytes(kBlocksPerRun) <= kHugeBlockMax);
TBlockRuns gBlockRuns;

bool gTimeEndWarned = false;
bool gLeftTimeZero = false;

uint64_t Key(const Time64& t) { return (uint64_t(t.high) << 32) | t.low; }

// `next` is the first member, so a link word that is not a list head is the
// block it belongs to.
SCB* Owner(SCB** link, SCB** head) { return link == head ? nullptr : reinterpret_cast<SCB*>(link); }

void IndexRemove(SCB* s) {
  // Only the last block of its time is in the index.
  if (s->next && Key(s->next->time) == Key(s->time)) return;
  auto it = gTimeIndex.find(Key(s->time));
  if (it == gTimeIndex.end() || it->second != s) return;
  SCB* before = Owner(s->prev, &gTimeList);
  if (before && Key(before->time) == it->first)
    it->second = before;
  else {
    if (gLastEntryValid && gLastEntry == it) gLastEntryValid = false;
    gTimeIndex.erase(it);
  }
}

// Non-blocking assignments by the time step they update in, each step's
// in the order made. They are not on the time list: the processes that
// wake at a step run before any of its updates, whenever either was made.
struct TUpdateStep {
  SCB* head = nullptr;
  SCB* tail = nullptr;
};
std::map<uint64_t, TUpdateStep> gUpdateSteps;

// A disable takes an update off its step before it is due.
void UnlinkUpdate(SCB* s) {
  auto it = gUpdateSteps.find(Key(s->time));
  TUpdateStep& step = it->second;
  if (step.tail == s) step.tail = Owner(s->prev, &step.head);
  *s->prev = s->next;
  if (s->next) s->next->prev = s->prev;
  s->next = nullptr;
  s->prev = nullptr;
  if (!step.head) gUpdateSteps.erase(it);
}

void Unlink(SCB* s) {
  if (!s->prev) return;
  if (s->list == UPDATE_LIST) return UnlinkUpdate(s);
  if (s->list == TIME_LIST) IndexRemove(s);
  if (s == gReadyListLast) gReadyListLast = Owner(s->prev, &gReadyList);
  if (s == gNetListLast) gNetListLast = Owner(s->prev, &gNetList);
  *s->prev = s->next;
  if (s->next) s->next->prev = s->prev;
  s->next = nullptr;
  s->prev = nullptr;
}

void LinkAt(SCB** link, SCB* s) {
  s->next = *link;
  s->prev = link;
  if (s->next) s->next->prev = &s->next;
  *link = s;
}

void PushHead(SCB** head, SCB* s, which_list list) {
  Unlink(s);
  LinkAt(head, s);
  s->list = list;
}

// The event list holds processes between activations: nothing walks it or
// takes its order, so a block goes there unthreaded. Threading it would
// write the block's neighbours, processes that ran long before, at every
// arrival and departure.
void Park(SCB* s, which_list list) {
  Unlink(s);
  s->list = list;
}

void Append(SCB** head, SCB** tail, SCB* s, which_list list) {
  Unlink(s);
  LinkAt(*tail ? &(*tail)->next : head, s);
  *tail = s;
  s->list = list;
}

// Without ahead a block goes after every block of an equal or earlier
// time; with ahead, before the other blocks of its time, but never before
// the head.
void TimeInsert(SCB* s, bool ahead) {
  Unlink(s);
  s->list = TIME_LIST;
  const uint64_t key = Key(s->time);
  if (!gTimeList || key < Key(gTimeList->time)) {
    LinkAt(&gTimeList, s);
  } else if (!ahead) {
    auto it = gLastEntryValid && gLastEntry->first == key ? gLastEntry : std::prev(gTimeIndex.upper_bound(key));
    // (the head's time is not later, so there is such an entry)
    LinkAt(&it->second->next, s);
    // The block now ends its time.
    if (it->first == key) it->second = s;
    else it = gTimeIndex.emplace_hint(std::next(it), key, s);
    gLastEntry = it;
    gLastEntryValid = true;
    return;
  } else {
    auto it = gTimeIndex.lower_bound(key);
    SCB* after = it == gTimeIndex.begin() ? gTimeList : std::prev(it)->second;
    LinkAt(&after->next, s);
  }
  if (!s->next || Key(s->next->time) != key) gTimeIndex[key] = s;
}

SCB* NewBlock() {
  SCB* s = gFreeList;
  if (s) {
    Unlink(s);
  } else {
    s = gBlockRuns.New();
  }
  std::memset(static_cast<void*>(s), 0, sizeof(SCB));
  return s;
}

void Place(SCB* s, which_list list) {
  if (list == READY_LIST)
    Append(&gReadyList, &gReadyListLast, s, READY_LIST);
  else if (list == TIME_LIST)
    TimeInsert(s, false);
  else
    Park(s, EVENT_LIST);
}

void LeaveTopContext(SCB* s) {
  if (s->context && gSchedHooks.unwind_top_context) gSchedHooks.unwind_top_context(s);
}

bool GateDueNow() { return gSchedHooks.gate_due_now && gSchedHooks.gate_due_now(); }

void RunDueGates() {
  while (GateDueNow()) gSchedHooks.handle_next_due_gate();
}

// Releases the blocks at the head of the time list that are due at t.
void ReleaseDue(uint64_t t) {
  while (gTimeList && Key(gTimeList->time) == t) Append(&gReadyList, &gReadyListLast, gTimeList, READY_LIST);
}

// Makes the updates of step t ready, all of them at once: an assignment
// that a process they wake makes is for the next round of updates.
bool ReleaseUpdates(uint64_t t) {
  auto it = gUpdateSteps.begin();
  if (it == gUpdateSteps.end() || it->first != t) return false;
  const TUpdateStep step = it->second;
  gUpdateSteps.erase(it);
  for (SCB* s = step.head; s; s = s->next) s->list = READY_LIST;
  SCB** link = gReadyListLast ? &gReadyListLast->next : &gReadyList;
  *link = step.head;
  step.head->prev = link;
  gReadyListLast = step.tail;
  return true;
}

// The nets of the net list, in order, updated by the dispatcher itself: as
// if each ran as a process at the head of the ready list, and the
// processes they wake after all of them. Until its turn a net counts as
// ready: a change of its drivers meanwhile sends it to the net list again,
// for the next round, as it would take it off the ready list.
SCB* gNetRound = nullptr;

void UpdateNets() {
  gNetRound = gNetList;
  gNetList = gNetListLast = nullptr;
  gNetRound->prev = &gNetRound;
  for (SCB* s = gNetRound; s; s = s->next) s->list = READY_LIST;
  while (SCB* s = gNetRound) {
    // The next net's watchers and storage are asked for while this one
    // is resolved: the round is a walk from one net to the next.
    if (gSchedHooks.read_ahead) {
      SCB* after = s->next;
      gSchedHooks.read_ahead(s->pc, after ? after->pc : nullptr);
      if (after && after->next) __builtin_prefetch(after->next);
    }
    Unlink(s);
    s->list = EVENT_LIST;
    gUpdatingNet = s;
    gSchedHooks.update_net(s->pc);
  }
  gUpdatingNet = nullptr;
}

}  // namespace

void park_scb(SCB* scb) { Park(scb, EVENT_LIST); }

void update_queued_nets() {
  if (gSchedHooks.update_net && gNetList) UpdateNets();
}

namespace {

void NetsToReady() {
  // Stepped, traced or debugged runs see each update as a process.
  if (gSchedHooks.update_net && gNormalFlag && !gTraceFlag && !gSingleTraceFlag && !gDebug && gNetList) {
    UpdateNets();
    return;
  }
  while (gNetList) {
    SCB* s = gNetList;
    if (gDebug)
      shell_printf("inside gNetList, scb %p, prev %p, next %p, gReadyList %p, last %p, gNetList %p, last %p, (at %p)\n",
                   static_cast<void*>(s), static_cast<void*>(s->prev), static_cast<void*>(s->next),
                   static_cast<void*>(gReadyList), static_cast<void*>(gReadyListLast), static_cast<void*>(gNetList),
                   static_cast<void*>(gNetListLast), static_cast<void*>(&gNetList));
    Append(&gReadyList, &gReadyListLast, s, READY_LIST);
    if (gDebug)
      shell_printf("inside netlist2, scb is %p, gReadyList %p, last %p, gNetList %p, last %p\n", static_cast<void*>(s),
                   static_cast<void*>(gReadyList), static_cast<void*>(gReadyListLast), static_cast<void*>(gNetList),
                   static_cast<void*>(gNetListLast));
  }
  gNetListLast = nullptr;
}

}  // namespace

SCB* BuildSCallBack(tree_node* pc, which_list list) {
  SCB* s = NewBlock();
  s->pc = pc;
  s->time = gCurrentTime;
  if (gCurrentScope && gSchedHooks.enter_scope_context) gSchedHooks.enter_scope_context(s, gCurrentScope);
  Place(s, list);
  return s;
}

SCB* BuildSCallBackForForkBranches(tree_node* pc, which_list list) {
  SCB* s = NewBlock();
  s->pc = pc;
  s->time = gCurrentTime;
  if (gSchedHooks.enter_fork_context) gSchedHooks.enter_fork_context(s, gReadyList);
  Place(s, list);
  return s;
}

Time64 DelayEnd(const Time64& delay, tree_node* where) {
  const uint64_t now = Key(gCurrentTime);
  if (Key(delay) <= ~uint64_t(0) - now) return time64_add(gCurrentTime, delay);
  if (!gTimeEndWarned) {
    gTimeEndWarned = true;
    const char cls = where ? TREE_CODE_CLASS(where->code) : 0;
    // Module paths keep their place as statements do.
    const bool placed =
        where && (cls == 'b' || cls == 'd' || cls == 'g' || cls == 's' || where->code == PATH_NODE) && TREE_FILE(where);
    warning_with_file_and_line(placed ? TREE_FILE(where) : nullptr, placed ? long(TREE_LINE(where)) : 0,
                               "Delay of %" PRIu64 " at time %" PRIu64 " ends after the last simulation time; "
                               "the event is scheduled at %" PRIu64,
                               Key(delay), now, ~uint64_t(0));
  }
  return Time64{0xffffffffu, 0xffffffffu};
}

void Schedule(Time64 delay, SCB* scb, int ahead) {
  const Time64 when = DelayEnd(delay, scb->pc);
  Schedule64(&when, scb, ahead);
}

void Schedule64(const Time64* when, SCB* scb, int ahead) {
  Unlink(scb);
  scb->time = *when;
  scb->resume = 1;
  TimeInsert(scb, ahead != 0);
}

void ScheduleUpdate(Time64 delay, SCB* scb) {
  Unlink(scb);
  scb->time = DelayEnd(delay, scb->pc);
  scb->resume = 1;
  scb->list = UPDATE_LIST;
  TUpdateStep& step = gUpdateSteps[Key(scb->time)];
  LinkAt(step.tail ? &step.tail->next : &step.head, scb);
  step.tail = scb;
}

bool next_process_time(Time64* when) {
  if (!gTimeList && gUpdateSteps.empty()) return false;
  if (!gTimeList || (!gUpdateSteps.empty() && gUpdateSteps.begin()->first < Key(gTimeList->time)))
    *when = Time64{uint32_t(gUpdateSteps.begin()->first >> 32), uint32_t(gUpdateSteps.begin()->first)};
  else
    *when = gTimeList->time;
  return true;
}

tree_node* WaitOnTime(Time64 delay, tree_node* pc) {
  SCB* s = gReadyList;
  s->pc = pc;
  s->time = DelayEnd(delay, pc);
  s->resume = 1;
  return dispatch_pc(TIME_LIST);
}

namespace {
// A process's statements were made one after the other in their own pool,
// so the lines after its statement hold the statements it goes on to.
constexpr int kStatementLinesAhead = 8;
// When an edge wakes thousands of processes, or a step resolves thousands
// of nets, what each one reads is seldom in the cache, and every read
// depends on the one before: block, statement, the declaration it writes,
// that declaration's first watcher. The dispatch asks for each at its own
// distance ahead in the ready list, one step of the chain per dispatch, so
// that each read finds the line the dispatch before asked for.
SCB* Running(SCB* s) {
  const SCB* n = s->next;
  // A process alone on the list runs at once, with nothing behind it:
  // asking for its lines a moment before it reads them gains nothing.
  if (!n) return s;
  // What a statement leads to is the executor's to know: the scheduler
  // reads no statement.
  if (gSchedHooks.read_ahead) gSchedHooks.read_ahead(s->pc, n->pc);
  // Asked for two dispatches ago unless it joined the list since.
  if (n->pc) __builtin_prefetch(n->pc);
  const SCB* n2 = n->next;
  if (!n2) return s;
  if (n2->next) __builtin_prefetch(n2->next);
  if (const char* pc = reinterpret_cast<const char*>(n2->pc))
    for (int line = 0; line < kStatementLinesAhead; ++line) __builtin_prefetch(pc + 64 * line);
  return s;
}
}  // namespace

namespace {

// The dispatch once the current block has gone where it waits.
[[gnu::noinline]] SCB* DispatchNext();

}  // namespace

SCB* dispatcher(which_list list) {
  SCB* current = gReadyList;
  if (current && (list == EVENT_LIST || list == WAIT_LIST)) {
    // The most common way out of a process, a wait, and another process
    // ready behind it: no more than that is done.
    Park(current, list);
    if (SCB* next = gReadyList) return Running(next);
  } else if (current) {
    switch (list) {
      case TIME_LIST: TimeInsert(current, false); break;
      case FREE_LIST:
        PushHead(&gFreeList, current, FREE_LIST);
        LeaveTopContext(current);
        break;
      default: break;
    }
  }
  return DispatchNext();
}

namespace {

// Whatever is due at time 0 has run: the hook may queue more of it.
bool LeavingTimeZero() {
  if (gLeftTimeZero || Key(gCurrentTime) != 0) return false;
  gLeftTimeZero = true;
  if (gSchedHooks.leave_time_zero) gSchedHooks.leave_time_zero();
  return gReadyList || gNetList || GateDueNow();
}

SCB* DispatchNext() {
  if (!gReadyList) gReadyListLast = nullptr;
  for (;;) {
    if (gReadyList) return Running(gReadyList);
    RunDueGates();
    if (gReadyList) return Running(gReadyList);
    NetsToReady();
    if (gReadyList) return Running(gReadyList);
    if (!gTimeList && gUpdateSteps.empty()) {
      // The nets just updated may have queued gates of the network, which
      // no time list holds: they run before the step can be the last.
      if (gNetList || GateDueNow()) continue;
      Time64 gate;
      if (gSchedHooks.gate_earliest && gSchedHooks.gate_earliest(&gate)) {
        if (Key(gate) != Key(gCurrentTime) && LeavingTimeZero()) continue;
        set_simulation_time(&gate);
        continue;
      }
      return gFinishScb;
    }
    if (gDebug) shell_printf("Current Time List:\n");
    const uint64_t now = Key(gCurrentTime);
    ReleaseDue(now);
    if (gReadyList) return Running(gReadyList);
    if (gNetList || GateDueNow()) continue;
    // Nothing else is left of this step but its updates and monitors.
    if (ReleaseUpdates(now)) return Running(gReadyList);
    if (gSchedHooks.check_idle_strobes) gSchedHooks.check_idle_strobes();
    if (gReadyList) return Running(gReadyList);
    ReleaseDue(now);
    if (gReadyList) return Running(gReadyList);
    if (gNetList || GateDueNow()) continue;
    if (ReleaseUpdates(now)) return Running(gReadyList);
    if (gSchedHooks.check_final_strobes) gSchedHooks.check_final_strobes();
    if (gReadyList) _Assert(__FILE__, __LINE__);
    Time64 next;
    if (!next_process_time(&next)) continue;  // the strobes ended every waiting process
    if (LeavingTimeZero()) continue;
    Time64 gate;
    if (gSchedHooks.gate_earliest && gSchedHooks.gate_earliest(&gate) && time64_compare(gate, next) < 0) {
      set_simulation_time(&gate);
      continue;
    }
    if (gSchedHooks.gate_earliest_ahead && gSchedHooks.gate_earliest_ahead(&gate) && time64_compare(gate, next) <= 0) {
      set_simulation_time(&gate);
      continue;
    }
    // A step of updates alone starts with the gate events due at it.
    if (!gTimeList || !(gTimeList->time == next)) {
      set_simulation_time(&next);
      continue;
    }
    // The released processes set the simulation time themselves.
    ReleaseDue(Key(next));
    return gReadyList;
  }
}

}  // namespace

tree_node* dispatch_pc(which_list list) {
  SCB* s = dispatcher(list);
  return s ? s->pc : nullptr;
}

tree_node* suspend_current_process() { return dispatch_pc(EVENT_LIST); }

tree_node* dump_current_process() { return dispatch_pc(FREE_LIST); }

void interject_readylist(SCB* scb, tree_node* pc) {
  if (gReadyList) gReadyList->pc = pc;
  const bool wasEmpty = gReadyList == nullptr || (gReadyList == scb && !scb->next);
  PushHead(&gReadyList, scb, READY_LIST);
  // A list of one block has it as its tail too; appends rely on the tail.
  if (wasEmpty) gReadyListLast = scb;
}

void FreeSCB(SCB* scb) {
  PushHead(&gFreeList, scb, FREE_LIST);
  if (!gReadyList) gReadyListLast = nullptr;
  LeaveTopContext(scb);
}

SCB* last_readylist() {
  SCB* s = gReadyList;
  if (!s) return nullptr;
  while (s->next) s = s->next;
  return s;
}

void set_simulation_time(const Time64* when) {
  gCurrentTime = *when;
  if (gTraceFlag || gSingleTraceFlag) printf_V("SIMULATION TIME IS %" PRIu64 "\n", Key(gCurrentTime));
}

void PrintSCB(const SCB* scb) {
  shell_printf("building SCB at %p\n", static_cast<const void*>(scb));
  shell_printf("  scb->prev: %p\n", static_cast<const void*>(scb->prev));
  shell_printf("  scb->list: %p\n", reinterpret_cast<const void*>(intptr_t(scb->list)));
}

// A block made ready runs soon, after the others before it: its statement
// is asked for now, so that on a large design, where an edge wakes
// thousands of processes, the memory comes in while the others run.
inline void prefetch_statement(const SCB* scb) {
  if (scb->pc) __builtin_prefetch(scb->pc);
}

void ready_scb(SCB* scb) {
  Append(&gReadyList, &gReadyListLast, scb, READY_LIST);
  prefetch_statement(scb);
}

void ready_after(SCB* after, SCB* scb) {
  Unlink(scb);
  LinkAt(&after->next, scb);
  scb->list = READY_LIST;
  if (gReadyListLast == after) gReadyListLast = scb;
}

void net_scb(SCB* scb) {
  Append(&gNetList, &gNetListLast, scb, NET_LIST);
  prefetch_statement(scb);
}

void wait_scb(SCB* scb) { Park(scb, WAIT_LIST); }

void init_sched() {
  gBlockRuns.FreeAll();
  gTimeIndex.clear();
  gLastEntryValid = false;
  gUpdateSteps.clear();
  gReadyList = gReadyListLast = gEventList = gTimeList = gNetList = gNetListLast = gFreeList = nullptr;
  gFinishScb = nullptr;
  gTimeEndWarned = false;
  gLeftTimeZero = false;
  if (gSchedHooks.clear_deferred_notifications) gSchedHooks.clear_deferred_notifications();
  gCurrentTime = TIME64_ZERO;
}

namespace {
// What a run changes here, put back by a restart (restart.h).
// The entry last inserted at is an iterator of the index, which the
// restart replaces.
void forget_last_entry() { gLastEntryValid = false; }
[[maybe_unused]] const bool kRestartable = restart_hooks(nullptr, forget_last_entry) && restart_keeps(gReadyList, gReadyListLast, gEventList, gTimeList, gNetList, gNetListLast, gFreeList, gFinishScb, gUpdatingNet, gCurrentTime, gSchedHooks, gTimeIndex, gBlockRuns, gTimeEndWarned, gLeftTimeZero, gUpdateSteps, gNetRound);
}  // namespace

}  // namespace zembl
