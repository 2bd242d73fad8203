// The stochastic queue tasks ($q_initialize, $q_add, $q_remove, $q_exam and
// the function $q_full) and $printtimescale: tasks that answer through the
// variables they are given or through a line of output.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <string>

#include "zemblsrc/display.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/scope.h"
#include "zemblsrc/store.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

// The status codes the standard gives the queue tasks.
enum QueueStatus {
  kQueueOk = 0,
  kQueueFull = 1,
  kQueueUndefined = 2,
  kQueueEmpty = 3,
  kQueueBadType = 4,
  kQueueBadLength = 5,
  kQueueDuplicate = 6,
};

struct Job {
  int32_t id, inform;
  uint64_t arrival;
};

struct Queue {
  bool lifo = false;
  int32_t max_length = 0;
  std::deque<Job> jobs;
  int32_t longest = 0;  // the most jobs it held at once
  bool any_arrival = false;
  uint64_t last_arrival = 0, interarrival_sum = 0, arrivals = 0;
  bool any_removal = false;
  uint64_t shortest_wait = 0, wait_sum = 0, removals = 0;
};

std::map<int32_t, Queue> gQueues;

// The value cells that carry a result into its variable, one per width.
std::map<uint32_t, tree_node*> gResultCells;

// The current time in the units of the task's module.
uint64_t now_in(tree_node* scope) {
  Time64 t = gCurrentTime;
  timescale_divide(&t, scope);
  return (uint64_t(t.high) << 32) | t.low;
}

tree_node* arg_at(tree_node* stmt, int k) {
  tree_node* a = SYSTASK_ARGS(stmt);
  for (; a && k > 0; --k) a = a->chain;
  return a ? TREE_PURPOSE(a) : nullptr;
}

int32_t int_arg(tree_node* expr) {
  if (!expr) return 0;
  disp_value v;
  disp_eval(expr, &v);
  if (v.is_real) return int32_t(v.real);
  return v.g[0].bval ? 0 : int32_t(v.g[0].aval);
}

// The value stored into the variable an output argument names.
void put_arg(tree_node* lval, int64_t value, tree_node* site) {
  if (!lval || TREE_CODE_CLASS(lval->code) == 'c') return;
  const uint32_t width = std::max<uint32_t>(lval->width ? lval->width : 32, 64);
  tree_node*& cell = gResultCells[width];
  if (!cell) cell = build_bit_cst(long(width), DEC);
  group* g = BIT_CST_GROUP(cell);
  const int top = top_group(width);
  for (int i = 0; i <= top; ++i) g[i] = group{0, 0};
  g[0].aval = uint32_t(uint64_t(value));
  g[1].aval = uint32_t(uint64_t(value) >> 32);
  if (value < 0)
    for (int i = 2; i <= top; ++i) g[i].aval = 0xffffffffu;
  eval_1(cell);
  store(lval, site);
}

}  // namespace

void exec_queue_task(tree_node* stmt, int code) {
  tree_node* scope = STMT_SCOPE(stmt);
  const int32_t id = int_arg(arg_at(stmt, 0));
  auto found = gQueues.find(id);
  Queue* q = found == gQueues.end() ? nullptr : &found->second;
  int status = kQueueOk;
  switch (code) {
    case ST_Q_INITIALIZE: {
      const int32_t type = int_arg(arg_at(stmt, 1)), length = int_arg(arg_at(stmt, 2));
      if (q) status = kQueueDuplicate;
      else if (type != 1 && type != 2) status = kQueueBadType;
      else if (length <= 0) status = kQueueBadLength;
      else {
        Queue& made = gQueues[id];
        made.lifo = type == 2;
        made.max_length = length;
      }
      put_arg(arg_at(stmt, 3), status, stmt);
      return;
    }
    case ST_Q_ADD: {
      if (!q) status = kQueueUndefined;
      else if (int32_t(q->jobs.size()) >= q->max_length) status = kQueueFull;
      else {
        const uint64_t now = now_in(scope);
        if (q->any_arrival) {
          q->interarrival_sum += now - q->last_arrival;
          ++q->arrivals;
        }
        q->any_arrival = true;
        q->last_arrival = now;
        q->jobs.push_back({int_arg(arg_at(stmt, 1)), int_arg(arg_at(stmt, 2)), now});
        q->longest = std::max(q->longest, int32_t(q->jobs.size()));
      }
      put_arg(arg_at(stmt, 3), status, stmt);
      return;
    }
    case ST_Q_REMOVE: {
      if (!q) status = kQueueUndefined;
      else if (q->jobs.empty()) status = kQueueEmpty;
      else {
        const Job job = q->lifo ? q->jobs.back() : q->jobs.front();
        if (q->lifo) q->jobs.pop_back();
        else q->jobs.pop_front();
        const uint64_t wait = now_in(scope) - job.arrival;
        q->shortest_wait = q->any_removal ? std::min(q->shortest_wait, wait) : wait;
        q->any_removal = true;
        q->wait_sum += wait;
        ++q->removals;
        put_arg(arg_at(stmt, 1), job.id, stmt);
        put_arg(arg_at(stmt, 2), job.inform, stmt);
      }
      put_arg(arg_at(stmt, 3), status, stmt);
      return;
    }
    case ST_Q_EXAM: {
      if (!q) {
        put_arg(arg_at(stmt, 3), kQueueUndefined, stmt);
        return;
      }
      const int32_t what = int_arg(arg_at(stmt, 1));
      int64_t value = 0;
      switch (what) {
        case 1: value = int64_t(q->jobs.size()); break;
        case 2: value = q->arrivals ? int64_t(q->interarrival_sum / q->arrivals) : 0; break;
        case 3: value = q->longest; break;
        case 4: value = int64_t(q->shortest_wait); break;
        case 5: {
          // The longest wait of the jobs still in the queue: the oldest one's.
          uint64_t oldest = now_in(scope);
          for (const Job& j : q->jobs) oldest = std::min(oldest, j.arrival);
          value = int64_t(now_in(scope) - oldest);
          break;
        }
        case 6: value = q->removals ? int64_t(q->wait_sum / q->removals) : 0; break;
        default:
          warning_with_file_and_line(TREE_FILE(stmt), long(TREE_LINE(stmt)),
                                     "$q_exam has no statistic %d (1 to 6); the value is left as it was", int(what));
          put_arg(arg_at(stmt, 3), kQueueOk, stmt);
          return;
      }
      put_arg(arg_at(stmt, 2), value, stmt);
      put_arg(arg_at(stmt, 3), kQueueOk, stmt);
      return;
    }
    default: return;
  }
}

int32_t queue_full(tree_node* ref) {
  tree_node* args = SYSFUNC_ARGS(ref);
  const int32_t id = args ? int_arg(TREE_PURPOSE(args)) : 0;
  tree_node* status = args && args->chain ? TREE_PURPOSE(args->chain) : nullptr;
  auto found = gQueues.find(id);
  if (found == gQueues.end()) {
    put_arg(status, kQueueUndefined, ref);
    return -1;
  }
  put_arg(status, kQueueOk, ref);
  return int32_t(found->second.jobs.size()) >= found->second.max_length ? 1 : 0;
}

void exec_printtimescale(tree_node* stmt) {
  tree_node* arg = arg_at(stmt, 0);
  tree_node* scope = STMT_SCOPE(stmt);
  if (arg && arg->code == BLOCK_DECL) {
    scope = DECL_REDIRECT(arg);
  } else if (arg && arg->code == IDENTIFIER_NODE) {
    struct keep_scope {
      tree_node* saved = gCurrentScope;
      ~keep_scope() { gCurrentScope = saved; }
    } keep;
    gCurrentScope = STMT_SCOPE(stmt);
    tree_node* found = search_scope(IDENTIFIER_POINTER(arg), false);
    if (!found || found == gErrorMarkNode) return;
    scope = found;
  } else if (arg && TREE_CODE_CLASS(arg->code) == 'b') {
    scope = arg;
  }
  tree_node* module = module_of(scope);
  int unit = 0, precision = 0;
  timescale_get(module, &unit, &precision);
  static const int kMagnitude[3] = {1, 100, 10};
  static const char* const kUnit[6] = {"s", "ms", "us", "ns", "ps", "fs"};
  auto text = [](int code) {
    const int u = (code + 2) / 3;
    return std::to_string(kMagnitude[code % 3]) + kUnit[u < 6 ? u : 5];
  };
  printf_V("Time scale of (%s) is %s / %s\n", scope_path(module).c_str(), text(unit).c_str(),
           text(precision).c_str());
}

void init_stochastic() {
  gQueues.clear();
  gResultCells.clear();
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gQueues, gResultCells);
}  // namespace

}  // namespace zembl
