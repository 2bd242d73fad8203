#include "zemblsrc/fanout.h"

#include <deque>
#include <unordered_set>
#include <vector>

#include "zemblsrc/eval.h"
#include "zemblsrc/gates.h"
#include "zemblsrc/nets.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

constexpr int kMaxBits = 32;  // vectors of one group
// Shorter runs cost more to look after than they save.
constexpr size_t kMinReaders = 4;

struct bit_fanout {
  tree_node* decl;
  group seen;  // the vector as its readers last saw it
  bool valid;  // false until every reader has been woken once
  std::vector<Marker*> readers;  // in their order on the list
  std::vector<uint8_t> bit;      // the bit each reader reads
  // The readers of bit b, in their order: by_bit[start[b]] up to by_bit[start[b + 1]].
  uint32_t start[kMaxBits + 1];
  std::vector<Marker*> by_bit;
  Marker marker;  // stands in the event list for the readers
};
std::deque<bit_fanout> gFanouts;

bool is_small_vector(const tree_node* d) {
  return d && (d->code == NET_VECTOR_DECL || d->code == REG_VECTOR_DECL) && d->width >= 2 && d->width <= kMaxBits &&
         DECL_STORAGE(const_cast<tree_node*>(d));
}

// The offset of the one bit a marker reads when nothing else plays a part
// in what its owner does; -1 for any other marker.
long reader_bit(const Marker* m, tree_node* decl) {
  const uint32_t f = m->flags;
  if (!(f & M_PERMANENT) || m->delay || m->decl != decl) return -1;
  long off = -1;
  if (f & M_GATE) {
    const uint32_t bit = f >> kGateInputBitShift;
    if (!(f & kGateInputKept) || (f & M_DIRECT_SCALAR) || !bit) return -1;
    off = declared_bit_offset(long(DECL_MSB_VALUE(decl)), long(DECL_LSB_VALUE(decl)), long(bit) - 1);
  } else if (f & M_ASSIGNMENT) {
    off = copy_reader_offset(m);
  }
  return off < long(decl->width) ? off : -1;
}

// The marker's own reaction, as a notification of the whole list gives it.
void wake_reader(Marker* m) {
  if (m->flags & M_GATE) {
    if (gate_input_unchanged(m)) return;
    gate_exec_fn routine = GATE_ROUTINE(static_cast<tree_node*>(m->target));
    if (!routine) _Assert(__FILE__, __LINE__);
    routine(m);
  } else if (!copy_input_unchanged(m)) {
    assignment_exec(m);
  }
}

// Sorts a run's readers by the bit they read.
void index_readers(bit_fanout& f) {
  uint32_t count[kMaxBits] = {};
  for (uint8_t b : f.bit) ++count[b];
  f.start[0] = 0;
  for (int b = 0; b < kMaxBits; ++b) f.start[b + 1] = f.start[b] + count[b];
  f.by_bit.resize(f.readers.size());
  uint32_t next[kMaxBits];
  for (int b = 0; b < kMaxBits; ++b) next[b] = f.start[b];
  for (size_t i = 0; i < f.readers.size(); ++i) f.by_bit[next[f.bit[i]]++] = f.readers[i];
}

// Puts the run first..last (readers) behind one marker.
void replace_run(tree_node* decl, const std::vector<Marker*>& run, const std::vector<uint8_t>& bits) {
  bit_fanout& f = gFanouts.emplace_back();
  f.decl = decl;
  f.seen = group{0, 0};
  f.valid = false;
  f.readers = run;
  f.bit = bits;
  index_readers(f);

  Marker* p = &f.marker;
  *p = Marker{};
  p->flags = M_PERMANENT | M_FANOUT;
  p->decl = decl;
  p->info = &f;
  p->ring = p;
  Marker* first = run.front();
  Marker* last = run.back();
  p->link = first->link;
  *p->link = p;
  p->next = last->next;
  if (p->next) p->next->link = &p->next;
  else DECL_EVENT_TAIL(decl) = p;
  for (Marker* m : run) {
    m->link = nullptr;
    m->next = nullptr;
  }
}

void build_for(tree_node* decl) {
  std::vector<Marker*> run;
  std::vector<uint8_t> bits;
  Marker* m = DECL_EVENT(decl);
  while (m) {
    run.clear();
    bits.clear();
    for (long b; m && (b = reader_bit(m, decl)) >= 0; m = m->next) {
      run.push_back(m);
      bits.push_back(uint8_t(b));
    }
    // (replace_run leaves the marker after the run where it was)
    if (run.size() >= kMinReaders) replace_run(decl, run, bits);
    if (run.empty()) m = m->next;
  }
}

// The vector a terminal or a continuous assignment reads one constant bit of.
tree_node* bit_read(tree_node** code) {
  return constant_bit(code) ? TREE_OPERAND(code[0], 0) : nullptr;
}

}  // namespace

void build_bit_fanouts(const std::vector<tree_node*>& gates) {
  std::unordered_set<tree_node*> seen;
  std::vector<tree_node*> vectors;
  auto note = [&](tree_node* d) {
    if (is_small_vector(d) && seen.insert(d).second) vectors.push_back(d);
  };
  for (tree_node* g : gates)
    for (tree_node* t = GATE_INPUTS(g); t; t = t->chain) note(bit_read(TERMINAL_CODE(t)));
  for (tree_node* cell = gContinousAssignments; cell; cell = cell->chain) {
    tree_node* a = TREE_PURPOSE(cell);
    if (a && a->code == ASSIGN_CONT_STMT) note(bit_read(reinterpret_cast<tree_node**>(TREE_OPERAND(a, 2))));
  }
  for (tree_node* d : vectors) build_for(d);
}

void fanout_exec(Marker* p) {
  bit_fanout& f = *static_cast<bit_fanout*>(p->info);
  const group now = *static_cast<const group*>(DECL_STORAGE(f.decl));
  const uint32_t changed = ((now.aval ^ f.seen.aval) | (now.bval ^ f.seen.bval)) & top_mask(f.decl->width);
  // A traced run shows every reader it wakes, as the whole list does.
  const bool every = !f.valid || gTraceFlag || gSingleTraceFlag;
  f.seen = now;
  f.valid = true;
  // A reader may change the vector again: the notification that follows
  // wakes the readers of those bits before these go on.
  if (every) {
    for (size_t i = 0; i < f.readers.size(); ++i) wake_reader(f.readers[i]);
  } else if (changed && !(changed & (changed - 1))) {
    const int b = __builtin_ctz(changed);
    for (uint32_t i = f.start[b]; i < f.start[b + 1]; ++i) wake_reader(f.by_bit[i]);
  } else if (changed) {
    for (size_t i = 0; i < f.readers.size(); ++i)
      if ((changed >> f.bit[i]) & 1u) wake_reader(f.readers[i]);
  }
}

const std::vector<Marker*>& fanout_readers(const Marker* p) { return static_cast<const bit_fanout*>(p->info)->readers; }

void fanout_set_readers(Marker* p, const std::vector<Marker*>& readers) {
  bit_fanout& f = *static_cast<bit_fanout*>(p->info);
  f.readers = readers;
  f.bit.clear();
  for (Marker* m : readers) f.bit.push_back(uint8_t(reader_bit(m, f.decl)));
  index_readers(f);
  // What the readers saw is theirs to say again at the next change.
  f.valid = false;
  if (readers.empty()) unthread_marker(p);
  else if (!p->link) thread_marker(p);
}

void free_bit_fanouts() { gFanouts.clear(); }

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gFanouts);
}  // namespace

}  // namespace zembl
