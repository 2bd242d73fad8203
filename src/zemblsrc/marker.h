#pragma once
// Event markers: what must react when a declaration's value changes hangs
// on that declaration's event list, one marker per watcher, and a store
// that changes the value walks the list. A marker's flags decide whether it
// wakes waiting processes, re-runs an assignment, schedules a net, calls a
// gate's input routine or feeds a monitor, a dump or a PLI link.
#include <cstdint>

#include "zemblsrc/eval.h"
#include "zemblsrc/tree.h"

namespace zembl {

struct SCB;

enum : uint32_t {
  M_TEST = 0x001,        // wake only when the expression at info tests true
  M_PERMANENT = 0x002,   // threaded when built, stays threaded when it fires
  M_ASSIGNMENT = 0x004,  // re-run the assignment at info
  M_NET = 0x008,         // schedule the net whose process is target
  M_OLD_MONITOR = 0x010,
  M_IMMEDIATE_NET = 0x020,
  M_PARAM_CHANGE = 0x040,
  M_DUMP = 0x080,
  M_VCL = 0x100,
  M_MONITOR = 0x200,
  M_GATE = 0x400,
  M_DIRECT_SCALAR = 0x800,  // read by the gate's input routine only
  // Stands for the readers of a vector bit by bit (fanout.h); on a marker
  // that calls a gate the bit is the gate's own.
  M_FANOUT = 0x1000,
  // The test is the edge of a scalar (@(posedge clk), the wait most
  // processes make) or any change of a declaration (@(a or b)): aux keeps
  // the kind, the edge expression's width and the scalar's last value, so
  // that neither waiting nor testing reads the expression. Only on the
  // markers of waits: gates and assignments keep values in this bit.
  M_EDGE = 0x4000,
};

// aux of an M_EDGE marker: the last value in the low bits, then the kind,
// the edge expression's width from bit 8 on. A change of any kind always
// passes its test: it keeps no value.
constexpr uint32_t kEdgeLast = 0x3;
constexpr uint32_t kEdgeNegative = 0x4;
constexpr uint32_t kEdgeAny = 0x8;
constexpr int kEdgeWidthShift = 8;

// A woken wait's marker stays in its list, passed over, until the process
// waits again: standing last it then only wakes up, otherwise it goes to
// the end as a new wait does. Waking and waiting again touch the marker
// alone, not its neighbours and declaration. The bit is free on the
// markers of waits; gates and assignments use it for what they keep.
constexpr uint32_t kDormant = 0x2000;

struct Marker {
  Marker** link;  // the word pointing here in the event list; null while unthreaded
  Marker* next;
  // The process (SCB) to wake, of the assignment or of the net; or the gate
  // instance; or, once it has fired, the declaration a continuous
  // assignment without delay writes (nets.h, kListMarker).
  void* target;
  Marker* ring;  // next marker of the same owner
  tree_node* decl;
  void* info;
  uint32_t flags;
  // Kept by the owner in the word beside the flags: a continuous
  // assignment's marker finds its one-bit copy's shape here (nets.cpp)
  // without reading the assignment.
  uint32_t aux;
  tree_node* delay;
};

struct Marker_info {
  SCB* scb;
  int building;  // nonzero: expression conversion builds markers for what it reads
  Marker* head;
  Marker* tail;
  uint32_t flags;
  tree_node* delay;
};
extern Marker_info gMarkerInfo;

// Markers that a structure may take over for the rest of a run (the inputs
// of gates the gate network may run) come from a pool of their own, whose
// blocks go back whole to the system once all their markers are released:
// what is released in the middle of a design's markers would only leave
// holes. A block's memory is gone at once; nothing may point to a released
// marker.
// While gPooledMarkers is set, BuildMarker takes them from there.
extern bool gPooledMarkers;
Marker* new_pooled_marker();
void release_pooled_marker(Marker* m);
bool is_pooled_marker(const Marker* m);

// The info of a value-change link's marker (M_VCL): the PLI's links and the
// program's watched rows each bring their own routine, so that neither is
// handed the other's markers.  A notification calls the routine straight
// (vcl_receive).
struct vcl_receiver {
  void (*changed)(vcl_receiver* self) = nullptr;
};
inline void vcl_receive(void* info) {
  auto* r = static_cast<vcl_receiver*>(info);
  if (r && r->changed) r->changed(r);
}
// On an M_VCL marker: the change goes to TMarkerHooks::row_change, handed
// the marker itself (its aux kept by the link's owner), so that a change
// reads nothing but the marker the notification walks anyway. The
// program's diagram rows watch thousands of a netlist's nets, which change
// millions of times in a run.
constexpr uint32_t M_ROW_LINK = 0x10000;

// Actions of marker kinds whose modules come later (value dumps and
// parameter-change calls); a null entry does nothing.
struct TMarkerHooks {
  void (*dump)(tree_node* decl, void* info) = nullptr;
  void (*param_change)(void* info) = nullptr;
  void (*row_change)(Marker* m) = nullptr;
};
extern TMarkerHooks gMarkerHooks;

// A woken wait's marker, in its list but out of it for every purpose.
inline bool is_dormant(const Marker* m) {
  return (m->flags & (kDormant | M_PERMANENT | M_GATE | M_ASSIGNMENT)) == kDormant;
}

void BuildMarker(tree_node* decl, Marker_info* info);
void thread_marker(Marker* marker);
void thread_all_markers(Marker* ring);
// Takes one marker off its declaration's event list (nothing if it is off).
void unthread_marker(Marker* marker);
void event_undo(Marker* ring);
void WaitOnEvent(Marker* marker, SCB* scb);
tree_node* WaitOnEventAll(Marker* ring, tree_node* stmt);
void WaitOnEventOther(SCB* scb, Marker* ring, tree_node* stmt);
void NotifyEvent(Marker* first, logical_value value, int defer);
// Gives an M_EDGE marker its scalar's value to measure the next edge from,
// leaving the evaluator's modes as evaluating the edge would leave them.
void prime_edge(Marker* m);
// The delayed drivers that a declaration feeds, as the run starts: each
// drives x at once, as after any change, and the declaration's value once
// its delay has passed.
void start_delayed_drivers(tree_node* decl);

// Notifications held back while a concatenation is stored; the most
// recently deferred comes first.
struct deferred_notification {
  Marker* first;
  logical_value value;
  deferred_notification* next;
};
extern deferred_notification* gDefferedMarkers;
void NotifyDeferred(deferred_notification* list);
// Records of the deferred list, reused; the next compile gives them back.
deferred_notification* new_deferred();
void free_deferred(deferred_notification* d);

// Notes the stack of the engine's thread, on which notifications nest:
// below gStackLow a notification ends the run instead of going deeper.
extern char* gStackLow;
void measure_engine_stack();
void init_marker();

}  // namespace zembl
