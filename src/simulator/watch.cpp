#include "simulator/watch.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/diagrammanager.h"
#include "model/events/eventalloc.h"
#include "model/events/eventfmt.h"
#include "model/events/eventiterator.h"
#include "model/events/smallevent.h"
#include "model/signals/radix.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "simulator/designtree.h"
#include "simulator/verilogsim.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/evalops.h"
#include "zemblsrc/gatenet.h"
#include "zemblsrc/gates.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/rowlog.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/tree.h"

using namespace zembl;

namespace {

// One watched row: the bits of the net it follows and the state of the
// last change it was given.
//
// Within a slice the row's list is not walked: the first change ends the
// value the row shows, and each later value that ends goes straight into
// the free slots behind the row's last event, which the row counts in only
// when the slice is over, with the value now current as its last event.
// Moving the row's last event on and appending a new one for every change
// cost more than the engine's run, and so did keeping the ended values
// aside to copy them in at the slice's end.
//
// A bus shown in hexadecimal without unknown bits, by far the most common
// change, is kept as its number: its text is made only for the row's last
// event, and the values before it become number records, whose text the
// row makes when something reads it.
struct TWatchLink {
  TSignal* row;
  // The row's serial: a row made later at the same place is another row.
  uint64_t serial;
  tree_node* decl;
  char state;
  // The current vector value: a number (curNumber) or the text in value.
  std::string value;
  bool curNumber = false;
  uint64_t curBits = 0;
  // Where the values that end in this slice are written: the free slots of
  // the row's last compact block, or of a new one (joined to the row when
  // its events are counted in), and the time of the last event written
  // there (or of the row's last event, before the first).
  struct TAppend {
    TSmallEventBlock* block = nullptr;
    // The block's first free slot when it was taken, the next one and the
    // end of its free slots.
    TSmallEventPtr* first = nullptr;
    TSmallEventPtr* slot = nullptr;
    TSmallEventPtr* end = nullptr;
    bool joined = false;
    double before = 0;
  } append;
  // The row's last event ends its value: the value current since then
  // (curState, with the vector value for 'V') is not in the row yet.
  bool open = false;
  // A one-bit row's last event as the end of a slice wrote it, the current
  // value lasting until then: the next change writes it anew in its slot
  // instead of moving its time, while its block (by place and number), the
  // block's count and the record are as they were then.
  struct TKept {
    TSmallEventBlock* block = nullptr;
    uint64_t id = 0;
    long long size = 0;
    // The time of the event before it.
    double before = 0;
    const TSmallEvent* record = nullptr;
  } kept;
  char curState = 'X';
  // The time of the last change: the current value's end while it lasts.
  double lastTime = 0;
  // A change to the value the row shows moved that value's end to lastTime;
  // the row learns it at the end of the slice.
  bool lasts = false;
  // Records of the levels given last (by LevelSlot), shared by the events
  // of equal state and spacing (their deltas beside them): a clock's edges
  // take two records.
  TSmallEvent* levels[4] = {};
  double levelDeltas[4] = {};
  // The row's radix type in this slice (-1: not read yet).
  int radixType = -1;
  // The bits followed: offsets low .. low + width - 1 of the declaration;
  // selected when the row names a bit or a part of it, whose changes then
  // reach the row only when those bits change.
  uint32_t low = 0;
  uint32_t width = 1;
  bool selected = false;
  // A real variable's eight bytes are a number, not bits: the row shows it
  // as the number.
  bool real = false;
};

std::unordered_map<const TSignal*, std::unique_ptr<TWatchLink>>& Links() {
  static std::unordered_map<const TSignal*, std::unique_ptr<TWatchLink>> links;
  return links;
}

// The diagram's row list as the last check of the links found it, with the
// serial of each element's row: while the list holds the same elements with
// the same rows in the same order, and no link was made or ended since,
// every link's row is still in it.
struct TSeenRows {
  const TSigObjList* list = nullptr;
  std::vector<std::pair<const void*, uint64_t>> rows;
  bool known = false;

  bool Unchanged(const TSigObjList* now) const {
    if (!known || now != list || !now) return false;
    size_t i = 0;
    for (auto* e = now->head.next; e != &now->tail; e = e->next, ++i)
      if (i == rows.size() || rows[i].first != e || !e->item || rows[i].second != e->item->Serial()) return false;
    return i == rows.size();
  }
  void Take(const TSigObjList* now) {
    list = now;
    rows.clear();
    known = false;
    if (!now) return;
    for (auto* e = now->head.next; e != &now->tail; e = e->next) {
      if (!e->item) return;
      rows.emplace_back(e, e->item->Serial());
    }
    known = true;
  }
};
TSeenRows& SeenRows() {
  static TSeenRows seen;
  return seen;
}

// The links of one declaration's rows: one marker on its event list calls
// them all, so that a bus watched whole and bit by bit is told of a change
// once.
struct TWatchedDecl {
  tree_node* decl = nullptr;
  Marker* marker = nullptr;
  // Its place in the table of watched declarations (RowLog().decls), which
  // its marker keeps too.
  uint32_t index = 0;
  std::vector<TWatchLink*> links;
  // A slice of a netlist changes thousands of nets, each many times, and
  // its kept changes are read back once, at its end: the fewer bytes a
  // change takes and the fewer places it touches, the less of the engine's
  // own data it pushes out of the caches.  So a change keeps the number of
  // its time in the slice's table of times, and a one-bit declaration's
  // change goes, with the declaration's number and its two bits, to the
  // slice's one log of changes (RowLog), written in order.  A vector's
  // changes are kept here, with the words of each value (the second for
  // more than 32 bits).
  struct TChange {
    uint32_t time;
    group g[2];
  };
  std::unique_ptr<TChange[]> changes;
  size_t kept = 0, room = 0;
};

// Grown without clearing: only what was written is ever read.
template <class T>
[[gnu::noinline]] void GrowArray(std::unique_ptr<T[]>& array, size_t used, size_t& room) {
  room = room ? room * 2 : 64;
  auto bigger = std::make_unique_for_overwrite<T[]>(room);
  std::copy(array.get(), array.get() + used, bigger.get());
  array = std::move(bigger);
}

std::unordered_map<const tree_node*, std::unique_ptr<TWatchedDecl>>& WatchedDecls() {
  static std::unordered_map<const tree_node*, std::unique_ptr<TWatchedDecl>> decls;
  return decls;
}

// The watched declarations by number, and the changes of this slice that
// have not reached their rows yet.
struct TRowLog {
  struct TDecl {
    TWatchedDecl* watched;
    // Its marker: the numbers a marker keeps are checked against it.
    const Marker* marker;
  };
  std::vector<TDecl> decls;
  // Numbers given back; free again once no logged change names them.
  std::vector<uint32_t> free, freed;
  // The one-bit declarations' changes (the engine's gRowLog writes them
  // here): each its declaration's number, and the number of its time above
  // its two bits.
  std::unique_ptr<row_log_entry[]> log;
  size_t room = 0;
  size_t Logged() const { return size_t(gRowLog.next - log.get()); }
  // The vectors with kept changes.
  std::vector<TWatchedDecl*> vectors;
  // The declarations whose rows took changes since the slice's rows were
  // last brought up to date (each once).
  std::vector<uint32_t> toFlush;
  std::vector<uint8_t> listed;
  // The drain's sort of the log by declaration, kept for the next slice,
  // and the declarations it found changed.
  std::vector<uint32_t> starts, changed;
  std::unique_ptr<uint32_t[]> sorted;
  size_t sortedRoom = 0;
};
TRowLog& RowLog() {
  static TRowLog log;
  return log;
}

uint32_t NewDeclIndex(TWatchedDecl* watched) {
  TRowLog& r = RowLog();
  uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = uint32_t(r.decls.size());
    r.decls.emplace_back();
  }
  r.decls[index] = {watched, nullptr};
  return index;
}

// The declaration's rows are to be brought up to date at the slice's end.
void MarkToFlush(uint32_t index) {
  TRowLog& r = RowLog();
  if (r.listed.size() <= index) r.listed.resize(r.decls.size());
  if (r.listed[index]) return;
  r.listed[index] = 1;
  r.toFlush.push_back(index);
}

void ForgetDecl(TWatchedDecl* watched) {
  TRowLog& r = RowLog();
  r.decls[watched->index] = {};
  r.freed.push_back(watched->index);
  std::erase(r.vectors, watched);
}

// The link leaves its declaration's list; the last one takes the marker
// off the declaration (unless the engine's memory has gone with it).
void DropLink(TWatchLink* link, bool unthread) {
  auto it = WatchedDecls().find(link->decl);
  if (it == WatchedDecls().end()) return;
  std::vector<TWatchLink*>& links = it->second->links;
  links.erase(std::remove(links.begin(), links.end(), link), links.end());
  if (!links.empty()) return;
  if (unthread && it->second->marker) gatenet_release_row(it->second->marker);
  ForgetDecl(it->second.get());
  WatchedDecls().erase(it);
}

tree_node* ValueDecl(tree_node* d) {
  if (d && TREE_CODE_CLASS(d->code) == 'd' && (d->flags & TF_PORT_REDEFINED) && DECL_REDIRECT(d)) return DECL_REDIRECT(d);
  return d;
}

char BitChar(const group* g, uint32_t i) {
  const uint32_t a = (g[i >> 5].aval >> (i & 31)) & 1u, b = (g[i >> 5].bval >> (i & 31)) & 1u;
  return "01zx"[a | (b << 1)];
}

char StateOfBit(char c) {
  switch (c) {
    case '0': return '0';
    case '1': return '1';
    case 'z': case 'Z': return 'Z';
    default: return 'X';
  }
}

const char* IdentText(tree_node* id) { return id && id->code == IDENTIFIER_NODE ? IDENTIFIER_POINTER(id) : ""; }

bool IsVectorRow(TSignal* row) {
  const char* msb = row->GetMSB();
  const char* lsb = row->GetLSB();
  return (msb && msb[0] && msb[0] != '0') || (lsb && lsb[0] && lsb[0] != '0');
}

// What every change of a slice reads alike: the diagram time of the
// engine's current time (every watched net that changes at a time asks for
// it) and a row's radix.  Nothing outside the engine changes them within a
// slice, so they are kept until the slice ends.
struct TSliceCache {
  // In a slice of the run: changes wait for its end.  A change outside one
  // (a command at a stop) reaches its row at once.
  bool inSlice = false;
  bool timeKnown = false;
  unsigned low = 0, high = 0;
  double time = 0;
  // The number of the time in times, which holds every time that changes
  // of this slice keep, until they have all reached their rows.
  uint32_t timeIndex = 0;
  std::vector<double> times;
  // The diagram time of a tick in this slice (0: not read yet).
  double tick = 0;
};
TSliceCache& SliceCache() {
  static TSliceCache cache;
  return cache;
}

// Within 30 bits, beside a packed change's value.
constexpr size_t kMostSliceTimes = size_t{1} << 30;
// The one-bit changes a slice's log holds at most (8 MB).
constexpr size_t kMostLogged = size_t{1} << 20;

void DrainAll(bool flush = false);

[[gnu::noinline]] double TimeNow() {
  TSliceCache& c = SliceCache();
  if (!c.inSlice || c.tick == 0) c.tick = QORTimeOfTick();
  c.time = SimTicks(gCurrentTime.low, gCurrentTime.high) * c.tick;
  c.low = gCurrentTime.low;
  c.high = gCurrentTime.high;
  c.timeKnown = true;
  if (c.inSlice) {
    if (c.times.size() == kMostSliceTimes) [[unlikely]] {
      const double t = c.time;
      DrainAll();
      c.time = t;
      c.timeKnown = true;
    }
    c.timeIndex = uint32_t(c.times.size());
    c.times.push_back(c.time);
    gRowLog.at = gCurrentTime;
    gRowLog.time = c.timeIndex;
  }
  return c.time;
}

// The time kept for the slice is to be read again.
void ForgetNow() {
  SliceCache().timeKnown = false;
  gRowLog.at = Time64{~0u, ~0u};
}

inline double Now() {
  const TSliceCache& c = SliceCache();
  if (c.inSlice && c.timeKnown && gCurrentTime.low == c.low && gCurrentTime.high == c.high) [[likely]] return c.time;
  return TimeNow();
}

// The number of the engine's current time in the slice's times.
inline uint32_t NowIndex() {
  Now();
  return SliceCache().timeIndex;
}

// The text of a vector value that is not a number, made for each change;
// the link takes it when the value is new.
std::string gValueText;

// The value text in the row's radix, cut so that a very wide net cannot
// make a text without bound.
std::string RowValue(TSignal* row, const std::string& bits) {
  TMyString out;
  ConvertOstrivanToExState(int(bits.size()), bits.c_str(), row->GetRadix(), row->GetRadixType(), out);
  std::string v = static_cast<const char*>(out);
  if (v.size() > 255) v.resize(255);
  return v;
}

// A real's value as a number the row's "real" radix reads, in the fewest
// digits that give the same number back.
std::string RealText(const group* g) {
  if (!g) return "0";
  char buf[64];
  const double d = group_real(g);
  auto r = std::to_chars(buf, buf + sizeof buf, d == 0 ? 0.0 : d);
  return std::string(buf, r.ptr);
}

// A declaration's value: its storage's words, or (without storage) one
// state for every bit.  A kept change holds copies of the words.
struct TBits {
  const group* g;
  int state;
};
TBits BitsNow(tree_node* decl) {
  return {static_cast<const group*>(DECL_STORAGE(decl)), DECL_STATE(decl) & 3};
}

// The state of the bit at offset off.
char ScalarBit(const TBits& v, uint32_t off) { return v.g ? BitChar(v.g, off) : "01zx"[v.state]; }

// The bits offsets low .. low + width - 1, most significant first.
std::string BitsOf(const TBits& v, uint32_t low, uint32_t width) {
  if (!v.g) return std::string(width, "01zx"[v.state]);
  std::string s(width, '0');
  for (uint32_t i = 0; i < width; ++i) s[width - 1 - i] = BitChar(v.g, low + i);
  return s;
}

unsigned LevelSlot(char state) {
  switch (state) {
    case '0': return 0;
    case '1': return 1;
    case 'Z': return 2;
    default: return 3;
  }
}

// n (at most 32) bits of a storage's a or b words from offset p up.
uint32_t Field(const group* g, uint32_t p, uint32_t n, bool b) {
  const uint32_t w = p >> 5, sh = p & 31;
  uint32_t v = (b ? g[w].bval : g[w].aval) >> sh;
  if (sh && sh + n > 32) v |= (b ? g[w + 1].bval : g[w + 1].aval) << (32 - sh);
  return n < 32 ? v & ((1u << n) - 1) : v;
}

// The value of the bits low .. low + width - 1 without unknown or
// high-impedance bits in hexadecimal, as the radix conversion gives it (a
// digit for each four bits from the least significant, most significant
// first, none dropped, cut at 255); false when a bit is unknown or
// high-impedance.
bool HexValue(const TBits& v, uint32_t low, uint32_t width, std::string& out) {
  const group* g = v.g;
  if (!g) return false;
  for (uint32_t bit = 0; bit < width; bit += 32)
    if (Field(g, low + bit, std::min(32u, width - bit), true)) return false;
  static const char kHex[] = "0123456789ABCDEF";
  const uint32_t digits = (width + 3) / 4;
  out.resize(digits);
  for (uint32_t k = 0; k < digits; ++k) {
    const uint32_t bit = k * 4;
    out[digits - 1 - k] = kHex[Field(g, low + bit, std::min(4u, width - bit), false)];
  }
  if (out.size() > 255) out.resize(255);
  return true;
}

// The bits as a number when there are at most 64 and none is unknown or
// high-impedance.
bool NumberValue(const TBits& v, uint32_t low, uint32_t width, uint64_t& out) {
  const group* g = v.g;
  if (!g || width > 64) return false;
  if ((low & 31) + width <= 32) {
    // Within one word, as most buses are.
    const group& w = g[low >> 5];
    const uint32_t mask = width < 32 ? (1u << width) - 1 : ~0u;
    if ((w.bval >> (low & 31)) & mask) return false;
    out = (w.aval >> (low & 31)) & mask;
    return true;
  }
  const uint32_t n0 = std::min(32u, width);
  if (Field(g, low, n0, true)) return false;
  out = Field(g, low, n0, false);
  if (width > 32) {
    if (Field(g, low + 32, width - 32, true)) return false;
    out |= uint64_t(Field(g, low + 32, width - 32, false)) << 32;
  }
  return true;
}

// The vector value of the link's bits now: a number for a hexadecimal row
// without unknown bits, else its text in the row's radix (in text).
bool VectorValue(TWatchLink* link, const TBits& v, uint64_t& bits, std::string& text) {
  if (link->real) {
    text = RealText(v.g);
    return false;
  }
  if (link->radixType < 0) link->radixType = link->row->GetRadixType();
  if (link->radixType == RADIX_HEX) {
    if (NumberValue(v, link->low, link->width, bits)) return true;
    if (HexValue(v, link->low, link->width, text)) return false;
  }
  text = RowValue(link->row, BitsOf(v, link->low, link->width));
  return false;
}

// The current vector value's text (in buf for a number).
const char* CurrentText(const TWatchLink* link, char (&buf)[kv::kNumberTextRoom + 1]) {
  if (!link->curNumber) return link->value.c_str();
  buf[kv::NumberToHexText(link->curBits, int(link->width), buf)] = '\0';
  return buf;
}

void ExtendTo(TSignal* row, double t) {
  if (!row->HasEvents()) return;
  if (TSmallEventBlock* b = UnwatchedLastBlock(*row)) {
    if (b->GetLastEventTime() != t) b->SetLastEventTime(t);
    return;
  }
  TEventIterator last = row->GetLastEvent();
  // Several changes in one slice move the end to where it already is.
  if (last.GetMaxTime() != t) last.SetMaxTimeIO(t);
  if (last.GetMinTime() != t) last.SetMinTime(t);
}

// Ends the value the row shows at t (its first value when it has none).
void EndShownValue(TWatchLink* link, double t) {
  TSignal* row = link->row;
  if (!row->HasEvents()) {
    char buf[kv::kNumberTextRoom + 1];
    if (link->state == 'V') row->AddSmallEvent('V', t, CurrentText(link, buf), 1);
    else row->AddSingleBitEvent(link->state, t);
  } else {
    ExtendTo(row, t);
  }
}

void Flush(TWatchLink* link);

// A change that leaves the row's value as it was: the value lasts longer.
void Lasts(TWatchLink* link, double t) {
  if (!link->open) link->lasts = true;
  link->lastTime = t;
  if (!SliceCache().inSlice) Flush(link);
}

// The time step from the event written last to t, which becomes the time of
// the event written last: the plain difference nearly always (unless adding
// it back rounds away from t).
[[gnu::always_inline]] inline double StepTo(TWatchLink::TAppend& a, double t) {
  double delta = t - a.before;
  if (a.before + delta == t) [[likely]] {
    a.before = t;
    return delta;
  }
  delta = TSmallEventBlock::DeltaBetween(a.before, t);
  a.before += delta;
  return delta;
}

// Free slots for the values that end: the rest of the row's last compact
// block at first, then new blocks (the full one's events counted in).
[[gnu::noinline]] void NextSlots(TSignal* row, TWatchLink::TAppend& a) {
  TEventList& list = row->Events;
  const bool first = !a.block;
  if (first) {
    a.before = list.tail.prev->GetLastEventTime();
  } else {
    a.block->CommitWritten(int(a.slot - a.first), a.before);
    if (!a.joined) list.JoinBlock(a.block);
  }
  IEventBlock* last = list.tail.prev;
  auto* small = first && last != &list.head && last->IsSmallEventBlock() ? static_cast<TSmallEventBlock*>(last) : nullptr;
  if (small && small->GetNumberOfEvents() < small->GetCapacity()) {
    a.block = small;
    a.first = small->OwnFreeSlots();
    a.joined = true;
  } else {
    a.block = new TSmallEventBlock(TSmallEventBlock::kDefaultCapacity);
    a.block->BlockStartTime = a.before;
    a.first = a.block->FreeSlots();
    a.joined = false;
  }
  a.slot = a.first;
  a.end = a.first + (a.block->GetCapacity() - a.block->GetNumberOfEvents());
}

// The next free slot for a caller that keeps the link's slot and the end of
// its free slots in registers (slot, end).
[[gnu::always_inline]] inline void TakeSlot(TSignal* row, TWatchLink::TAppend& a, TSmallEventPtr*& slot,
                                            TSmallEventPtr*& end) {
  if (slot != end) [[likely]] return;
  a.slot = slot;
  NextSlots(row, a);
  slot = a.slot;
  end = a.end;
}

// The row counts in the values written into its free slots (their block
// joins it when it is a new one).
void CountInWritten(TWatchLink* link) {
  TWatchLink::TAppend& a = link->append;
  if (a.block && a.slot != a.first) {
    a.block->CommitWritten(int(a.slot - a.first), a.before);
    if (!a.joined) link->row->Events.JoinBlock(a.block);
  } else if (a.block && !a.joined) {
    delete a.block;
  }
  a = {};
}

// What was written into the free slots is no value of the row any more.
void DiscardWritten(TWatchLink* link) {
  TWatchLink::TAppend& a = link->append;
  if (a.block && !a.joined) delete a.block;
  a = {};
  link->kept = {};
}

// The shared records of the levels at the spacings given lately, for every
// row: a netlist's rows take a few hundred of them for millions of events,
// in an order that a row's own record of each level seldom repeats.
struct TLevelRecords {
  static constexpr unsigned kBits = 7;
  // The spacing by its bits, so that one compare of integers finds it; an
  // empty entry's are a NaN that no time step is.
  struct TEntry {
    uint64_t deltaBits = ~uint64_t{0};
    TSmallEvent* record = nullptr;
  };
  TEntry entries[4][1u << kBits];
  static uint64_t Bits(double delta) {
    uint64_t bits;
    std::memcpy(&bits, &delta, sizeof bits);
    return bits;
  }
  TEntry& At(unsigned level, uint64_t bits) { return entries[level][(bits * 0x9E3779B97F4A7C15ull) >> (64 - kBits)]; }
};
TLevelRecords& LevelRecords() {
  static TLevelRecords records;
  return records;
}

[[gnu::noinline]] TSmallEvent* NewLevelRecord(TLevelRecords::TEntry& e, unsigned level, char state, double delta) {
  TSmallEvent* r = TEventAllocator::GetInstance()->NewEvent(delta, state, "", true);
  // Marked before a second event takes it: nothing changes it in place.
  r->MarkPlainShared();
  if (state == "01ZX"[level]) e = {TLevelRecords::Bits(delta), r};
  return r;
}

// A level whose state is its own ("01ZX"[level]), as a one-bit row's
// drain has it.
[[gnu::always_inline]] inline TSmallEvent* SharedRecordOfLevel(unsigned level, double delta) {
  const uint64_t bits = TLevelRecords::Bits(delta);
  TLevelRecords::TEntry& e = LevelRecords().At(level, bits);
  if (e.deltaBits == bits) [[likely]] return e.record;
  return NewLevelRecord(e, level, "01ZX"[level], delta);
}

// Any state of a level: only a level's own state is shared.
[[gnu::always_inline]] inline TSmallEvent* SharedLevelRecord(unsigned level, char state, double delta) {
  if (state == "01ZX"[level]) [[likely]] return SharedRecordOfLevel(level, delta);
  return NewLevelRecord(LevelRecords().At(level, TLevelRecords::Bits(delta)), level, state, delta);
}

// The record of a level at delta after the event before it: the one given
// last for that level when its spacing is the same.  A level's slot holds
// that level alone (a row's levels are 0, 1, Z and X).
[[gnu::always_inline]] inline TSmallEvent* LevelRecord(TWatchLink* link, unsigned level, char state, double delta) {
  if (link->levels[level] && link->levelDeltas[level] == delta) [[likely]] return link->levels[level];
  TSmallEvent* r = SharedLevelRecord(level, state, delta);
  link->levels[level] = r;
  link->levelDeltas[level] = delta;
  return r;
}

// The current value ends at t: it goes into the row's next free slot.
void WriteEnded(TWatchLink* link, double t) {
  TWatchLink::TAppend& a = link->append;
  if (a.slot == a.end) NextSlots(link->row, a);
  const double delta = StepTo(a, t);
  TSmallEvent* r;
  if (link->curState != 'V') {
    r = LevelRecord(link, LevelSlot(link->curState), link->curState, delta);
  } else if (link->curNumber) {
    r = TEventAllocator::GetInstance()->NewNumberEvent(delta, 'V', link->curBits, int(link->width), false, true);
  } else {
    r = TEventAllocator::GetInstance()->NewOwnTextEvent(delta, 'V', link->value.data(), link->value.size(), true);
  }
  a.slot->Assign(*r);
  ++a.slot;
}

// The row's last event, written at the end of a slice, is the value the row
// shows: while nothing changed it since, it leaves the row again and the
// next values are written from its slot on (false: the row shows a value of
// its own, to be ended by moving its time).
bool ReopenKept(TWatchLink* link) {
  const TWatchLink::TKept kept = link->kept;
  link->kept = {};
  if (!kept.block) return false;
  TSmallEventBlock* b = UnwatchedLastBlock(*link->row);
  if (b != kept.block || b->Id() != kept.id || b->GetNumberOfEvents() != kept.size || b->LastRecord() != kept.record)
    return false;
  b->TakeBackLast(kept.before);
  TWatchLink::TAppend& a = link->append;
  a.block = b;
  a.first = b->FreeSlots();
  a.slot = a.first;
  a.end = a.first + (b->GetCapacity() - b->GetNumberOfEvents());
  a.joined = true;
  a.before = kept.before;
  link->open = true;
  link->lasts = false;
  return true;
}

// A new value at t ends the current one: the value the row shows, or one
// written since.
void EndCurrent(TWatchLink* link, double t) {
  if (!link->open && ReopenKept(link)) return WriteEnded(link, t);
  if (!link->open) {
    EndShownValue(link, t);
    link->open = true;
    link->lasts = false;
    return;
  }
  WriteEnded(link, t);
}

// A change of the link's declaration at t to the value v.
[[gnu::always_inline]] inline void Changed(TWatchLink* link, double t, const TBits& v) {
  // A vector row's link forgets its 'V' when the rows are cleared; its width
  // still makes it a vector.
  const bool scalar = link->state != 'V' && link->width <= 1;
  char s = 'V';
  uint64_t bits = 0;
  bool number = false;
  std::string& text = gValueText;
  if (scalar) {
    s = StateOfBit(ScalarBit(v, link->low));
    if (s == link->state) return Lasts(link, t);
  } else {
    number = VectorValue(link, v, bits, text);
    // A change of the net's other bits leaves a part's value as it was.
    if (link->selected && link->curState == 'V' && number == link->curNumber &&
        (number ? bits == link->curBits : text == link->value))
      return Lasts(link, t);
  }
  EndCurrent(link, t);
  link->lastTime = t;
  link->curState = s;
  if (scalar) {
    link->state = s;
  } else {
    link->curNumber = number;
    link->curBits = bits;
    if (!number) link->value.swap(text);
  }
  if (!SliceCache().inSlice) {
    Flush(link);
    link->radixType = -1;
    ForgetNow();
  }
}

// Within a slice a change of a declaration of at most 64 bits is kept with
// its words, and its rows take the slice's changes one row after the other
// when it ends (Drain): a change then costs one copy, however many rows
// watch the bus, its bits and parts.
[[gnu::noinline]] void ChangedNow(TWatchedDecl* watched) {
  if (SliceCache().inSlice) MarkToFlush(watched->index);
  const TBits v = BitsNow(watched->decl);
  const double t = Now();
  for (TWatchLink* link : watched->links) Changed(link, t, v);
}

// What a watched declaration's marker keeps for its changes, so that a
// change reads nothing else before it is logged: its storage (as info) and,
// in aux, the declaration's number and the way its changes are kept.
enum : uint32_t { kKeptInLog = 0, kKeptAsVector = 1u << 30, kTakenAtOnce = 2u << 30, kKeptWay = 3u << 30 };

void KeepInMarker(Marker* m, tree_node* decl, uint32_t index) {
  const auto* g = static_cast<const group*>(DECL_STORAGE(decl));
  m->info = const_cast<group*>(g);
  const uint32_t way = !g || decl->width > 64 ? kTakenAtOnce : decl->width <= 1 ? kKeptInLog : kKeptAsVector;
  m->aux = index | way;
}

// A change of a watched declaration, handed the marker that its
// declaration's list holds for its rows.
void RowChanged(Marker* m) {
  TRowLog& r = RowLog();
  const uint32_t index = m->aux & ~kKeptWay, way = m->aux & kKeptWay;
  // A marker left on a declaration after its links were forgotten (the
  // links of a design whose memory stays) reaches no row.
  if (index >= r.decls.size() || r.decls[index].marker != m) [[unlikely]] return;
  if (!SliceCache().inSlice || way == kTakenAtOnce) [[unlikely]] return ChangedNow(r.decls[index].watched);
  const auto* g = static_cast<const group*>(m->info);
  if (way == kKeptInLog) [[likely]] return log_row_change(index, int((g[0].aval & 1u) | (g[0].bval & 1u) << 1));
  const uint32_t time = NowIndex();
  TWatchedDecl* watched = r.decls[index].watched;
  if (watched->kept == 0) r.vectors.push_back(watched);
  if (watched->kept == watched->room) [[unlikely]] GrowArray(watched->changes, watched->kept, watched->room);
  TWatchedDecl::TChange& c = watched->changes[watched->kept++];
  c.time = time;
  c.g[0] = g[0];
  c.g[1] = watched->decl->width > 32 ? g[1] : group{};
}

// A logged change that the inline way does not take: one outside a slice
// (its rows take it at once), the first at a new time, or one without room.
void LogSlowly(uint32_t index, int value) {
  TRowLog& r = RowLog();
  if (index >= r.decls.size() || !r.decls[index].watched) [[unlikely]] return;
  if (!SliceCache().inSlice) return ChangedNow(r.decls[index].watched);
  // Numbering a new time may drain the log first.
  uint32_t time = NowIndex();
  size_t used = r.Logged();
  // A long slice drains its log when it is full rather than let it grow
  // past kMostLogged.
  if (used == r.room && used >= kMostLogged) {
    DrainAll();
    time = NowIndex();
    used = 0;
  }
  if (used == r.room) {
    GrowArray(r.log, used, r.room);
    gRowLog.next = r.log.get() + used;
    gRowLog.end = r.log.get() + r.room;
  }
  *gRowLog.next++ = row_log_entry{index, time << 2 | uint32_t(value)};
}

// Whether the rows take a declaration's changes through this marker now.
bool LogsThrough(const Marker* m) {
  const TRowLog& r = RowLog();
  return m->aux < r.decls.size() && r.decls[m->aux].marker == m;
}

// The kept changes of one declaration as the drains read them: the time of
// change i and the words of its value.
struct TChangesView {
  const TWatchedDecl::TChange* c;
  const double* times;
  double Time(size_t i) const { return times[c[i].time]; }
  group Word(size_t i, uint32_t w) const { return c[i].g[w]; }
};
struct TPackedView {
  const uint32_t* p;
  const double* times;
  double Time(size_t i) const { return times[p[i] >> 2]; }
  group Word(size_t i, uint32_t w) const { return w ? group{} : group{p[i] & 1u, p[i] >> 1 & 1u}; }
};

// The value of change i as a declaration's storage holds it.
template <class View>
struct TWords {
  group g[2];
  TWords(const View& c, size_t i) : g{c.Word(i, 0), c.Word(i, 1)} {}
  TBits Bits() const { return TBits{g, 0}; }
};

// The kept changes of a one-bit row, the commonest kind (a clock, the bits
// of a bus): Changed for nothing but a state.
template <class View>
void DrainScalar(TWatchLink* link, const View& c, size_t n) {
  const uint32_t w = link->low >> 5, sh = link->low & 31;
  auto levelAt = [&](size_t i) {
    const group g = c.Word(i, w);
    return ((g.aval >> sh) & 1u) | (((g.bval >> sh) & 1u) << 1);
  };
  static constexpr char kLevels[] = "01ZX";
  size_t i = 0;
  if (!link->open && !ReopenKept(link)) {
    // Until the bit changes, the value the row shows lasts longer.
    while (i < n && kLevels[levelAt(i)] == link->state) ++i;
    if (i > 0) {
      link->lasts = true;
      link->lastTime = c.Time(i - 1);
    }
    if (i == n) return;
    const char s = kLevels[levelAt(i)];
    const double t = c.Time(i);
    EndShownValue(link, t);
    link->open = true;
    link->lasts = false;
    link->lastTime = t;
    link->curState = s;
    link->state = s;
    ++i;
  }
  // The row's fields and its free slots stay in registers: a level is its
  // two bits (LevelSlot).  Every change, new level or not, is the current
  // value's end so far: the last one's time is the row's last time.  Each
  // record comes straight from the shared table: in a netlist the row's own
  // record of a level matches too irregularly for the branch on it to be
  // guessed, and a branch guessed wrong costs more than the look-up.
  unsigned state = LevelSlot(link->state);
  TWatchLink::TAppend& a = link->append;
  TSmallEventPtr* slot = a.slot;
  TSmallEventPtr* end = a.end;
  for (; i < n; ++i) {
    const unsigned s = levelAt(i);
    if (s == state) continue;
    TakeSlot(link->row, a, slot, end);
    const double delta = StepTo(a, c.Time(i));
    slot->Assign(*SharedRecordOfLevel(state, delta));
    ++slot;
    state = s;
  }
  a.slot = slot;
  link->lastTime = c.Time(n - 1);
  link->curState = kLevels[state];
  link->state = kLevels[state];
}

// The same for a bus shown in hexadecimal: its values are numbers but for
// those with unknown bits, which take the way of every change.
template <class View>
void DrainNumber(TWatchLink* link, const View& c, size_t n) {
  const uint32_t low = link->low, width = link->width;
  const uint64_t mask = width < 64 ? (uint64_t{1} << width) - 1 : ~uint64_t{0};
  TEventAllocator* records = TEventAllocator::GetInstance();
  auto bitsOf = [&](size_t i, bool b) {
    const group g0 = c.Word(i, 0), g1 = c.Word(i, 1);
    return b ? ((uint64_t(g1.bval) << 32 | g0.bval) >> low) & mask : ((uint64_t(g1.aval) << 32 | g0.aval) >> low) & mask;
  };
  size_t i = 0;
  while (i < n) {
    if (link->open && link->curState == 'V' && link->curNumber) {
      // While the values are numbers each ends the one before it, in
      // registers, as DrainScalar's levels do.
      const bool selected = link->selected;
      uint64_t cur = link->curBits;
      TWatchLink::TAppend& a = link->append;
      TSmallEventPtr* slot = a.slot;
      TSmallEventPtr* end = a.end;
      for (; i < n && !bitsOf(i, true); ++i) {
        const uint64_t bits = bitsOf(i, false);
        // A change of the net's other bits leaves a part's value as it was.
        if (selected && bits == cur) continue;
        TakeSlot(link->row, a, slot, end);
        const double delta = StepTo(a, c.Time(i));
        slot->Assign(*records->NewNumberEvent(delta, 'V', cur, int(width), false, true));
        ++slot;
        cur = bits;
      }
      a.slot = slot;
      link->curBits = cur;
      if (i > 0) link->lastTime = c.Time(i - 1);
      if (i == n) break;
    }
    const double t = c.Time(i);
    if (bitsOf(i, true)) {
      Changed(link, t, TWords<View>(c, i).Bits());
      ++i;
      continue;
    }
    const uint64_t bits = bitsOf(i, false);
    ++i;
    if (link->selected && link->curState == 'V' && link->curNumber && bits == link->curBits) {
      if (!link->open) link->lasts = true;
      link->lastTime = t;
      continue;
    }
    EndCurrent(link, t);
    link->lastTime = t;
    link->curState = 'V';
    link->curNumber = true;
    link->curBits = bits;
  }
}

template <class View>
void DrainLinks(TWatchedDecl* watched, const View& c, size_t n) {
  for (TWatchLink* link : watched->links) {
    if (link->state != 'V' && link->width <= 1) {
      DrainScalar(link, c, n);
      continue;
    }
    if (link->radixType < 0) link->radixType = link->row->GetRadixType();
    if (link->state == 'V' && link->radixType == RADIX_HEX && link->width <= 64 && !link->real) {
      DrainNumber(link, c, n);
      continue;
    }
    for (size_t i = 0; i < n; ++i) Changed(link, c.Time(i), TWords<View>(c, i).Bits());
  }
}

void FlushLinks(TWatchedDecl* watched) {
  for (TWatchLink* link : watched->links) {
    Flush(link);
    link->radixType = -1;
  }
}

// A vector's kept changes reach its rows.
void Drain(TWatchedDecl* watched) {
  if (!watched->kept) return;
  DrainLinks(watched, TChangesView{watched->changes.get(), SliceCache().times.data()}, watched->kept);
  watched->kept = 0;
}

// The rows of the declarations that took changes, one after the other,
// each brought up to date at once when flush is set (while what it touched
// is still at hand), else left for FlushWatchLinks.  What a declaration's
// rows touch lies in several objects far apart: those of the declarations
// next in turn are asked for ahead, so that their loads overlap.
void DrainEach(const std::vector<uint32_t>& order, bool flush, auto&& drain) {
  TRowLog& r = RowLog();
  const size_t n = order.size();
  auto watchedAt = [&](size_t i) { return i < n ? r.decls[order[i]].watched : nullptr; };
  // Each step reads what the step before asked for: the declaration, its
  // list of links, its first link, that link's row, and the row's last block.
  auto firstLink = [&](size_t i) {
    TWatchedDecl* w = watchedAt(i);
    return w && !w->links.empty() ? w->links.front() : nullptr;
  };
  for (size_t i = 0; i < n; ++i) {
    if (TWatchedDecl* ahead = watchedAt(i + 10)) __builtin_prefetch(ahead);
    if (TWatchedDecl* ahead = watchedAt(i + 8); ahead && !ahead->links.empty()) __builtin_prefetch(ahead->links.data());
    if (const TWatchLink* link = firstLink(i + 6)) {
      __builtin_prefetch(link);
      __builtin_prefetch(reinterpret_cast<const char*>(link) + 64);
      __builtin_prefetch(reinterpret_cast<const char*>(link) + 128);
    }
    if (const TWatchLink* link = firstLink(i + 4)) __builtin_prefetch(&link->row->Events.tail.prev);
    if (const TWatchLink* link = firstLink(i + 2)) __builtin_prefetch(link->row->Events.tail.prev);
    TWatchedDecl* watched = watchedAt(i);
    if (!watched) continue;
    drain(watched, order[i]);
    if (flush) FlushLinks(watched);
    else MarkToFlush(order[i]);
  }
}

// The logged changes reach their rows, each declaration's in the order they
// came: sorted by declaration (counted, then placed), so that each row
// takes its own in one go.
void DrainLog(bool flush) {
  TRowLog& r = RowLog();
  const size_t n = r.Logged();
  if (n == 0) return;
  const size_t decls = r.decls.size();
  std::vector<uint32_t>& at = r.starts;
  at.assign(decls + 1, 0);
  const row_log_entry* log = r.log.get();
  for (size_t i = 0; i < n; ++i) ++at[log[i].index + 1];
  std::vector<uint32_t>& changed = r.changed;
  changed.clear();
  for (size_t k = 1; k <= decls; ++k) {
    if (at[k]) changed.push_back(uint32_t(k - 1));
    at[k] += at[k - 1];
  }
  if (r.sortedRoom < n) {
    r.sortedRoom = std::max(n, r.sortedRoom * 2);
    r.sorted = std::make_unique_for_overwrite<uint32_t[]>(r.sortedRoom);
  }
  uint32_t* sorted = r.sorted.get();
  // Each declaration's start moves on to its end, which is the next one's
  // start.
  // The places written lie far apart (a declaration's changes go on where
  // its last one went): each is asked for some entries ahead, so that the
  // stores do not wait for their lines one by one.
  constexpr size_t kAhead = 64;
  const size_t ahead = n > kAhead ? n - kAhead : 0;
  size_t i = 0;
  for (; i < ahead; ++i) {
    __builtin_prefetch(sorted + at[log[i + kAhead].index], 1);
    sorted[at[log[i].index]++] = log[i].packed;
  }
  for (; i < n; ++i) sorted[at[log[i].index]++] = log[i].packed;
  gRowLog.next = r.log.get();
  const double* times = SliceCache().times.data();
  DrainEach(changed, flush, [&](TWatchedDecl* watched, uint32_t k) {
    const uint32_t start = k ? at[k - 1] : 0;
    DrainLinks(watched, TPackedView{sorted + start, times}, at[k] - start);
  });
}

// Every kept change reaches its rows, and the slice's times start over.
void DrainAll(bool flush) {
  TRowLog& r = RowLog();
  DrainLog(flush);
  std::vector<uint32_t>& vectors = r.changed;
  vectors.clear();
  for (TWatchedDecl* watched : r.vectors) vectors.push_back(watched->index);
  r.vectors.clear();
  DrainEach(vectors, flush, [](TWatchedDecl* watched, uint32_t) { Drain(watched); });
  r.free.insert(r.free.end(), r.freed.begin(), r.freed.end());
  r.freed.clear();
  TSliceCache& c = SliceCache();
  c.times.clear();
  ForgetNow();
}

// The changes kept since the row was last brought up to date join it.
void Flush(TWatchLink* link) {
  if (link->lasts) {
    link->lasts = false;
    if (!link->open) EndShownValue(link, link->lastTime);
  }
  if (!link->open) return;
  link->open = false;
  if (link->curState != 'V') {
    // A level ends the row as an event of the slots written, kept open.
    TWatchLink::TAppend& a = link->append;
    if (a.slot == a.end) NextSlots(link->row, a);
    const double before = a.before;
    TSmallEvent* r = LevelRecord(link, LevelSlot(link->curState), link->curState, StepTo(a, link->lastTime));
    a.slot->Assign(*r);
    ++a.slot;
    TSmallEventBlock* b = a.block;
    CountInWritten(link);
    link->kept = {b, b->Id(), b->GetNumberOfEvents(), before, r};
    return;
  }
  CountInWritten(link);
  // The current value comes last through the list's own append, which
  // keeps what moving its end on needs.
  char buf[kv::kNumberTextRoom + 1];
  const TAppendedEvent current{link->lastTime, link->curState == 'V' ? CurrentText(link, buf) : nullptr,
                               link->curState, true};
  link->row->Events.AppendSmallEvents(&current, 1);
}

}  // namespace

bool EndWatchedRowAt(TSignal* row, double t) {
  auto it = Links().find(row);
  if (it == Links().end()) return false;
  TWatchLink* link = it->second.get();
  // A level the last slice's end wrote as the row's last event, untouched
  // since: written anew at t, its time known without a walk of its block.
  if (link->open || link->lasts || link->curState == 'V' || !link->kept.block || t < link->lastTime) return false;
  if (!ReopenKept(link)) return false;
  link->lastTime = t;
  Flush(link);
  return true;
}

namespace {

void StaticState(TWatchLink* link) {
  TSignal* row = link->row;
  const double t = Now();
  link->curState = link->state;
  if (link->state == 'V') {
    if (t != 0) row->AddSmallEvent('X', t, "", 1);
    link->curNumber = VectorValue(link, BitsNow(link->decl), link->curBits, link->value);
    char buf[kv::kNumberTextRoom + 1];
    row->AddSmallEvent('V', t, CurrentText(link, buf), 1);
    link->radixType = -1;
    return;
  }
  const std::string bits = BitsOf(BitsNow(link->decl), link->low, link->width);
  if (!bits.empty()) link->state = StateOfBit(bits[0]);
  if (t != 0 && link->state != 'X') row->AddSmallEvent('X', t, "", 1);
  row->AddSmallEvent(link->state, t, "", 1);
}

// While every row of the diagram is linked at once, the rows already
// linked stay in the diagram, and each row's name is found in the same
// chains of declarations: the links are checked once, and each chain is
// indexed by name the first time a row looks in it.
struct TLinkingAll {
  bool active = false;
  std::unordered_map<const tree_node*, std::unordered_map<std::string_view, tree_node*>> chains;
};
TLinkingAll& LinkingAll() {
  static TLinkingAll all;
  return all;
}

struct TLinkAllScope {
  TLinkAllScope() { LinkingAll().active = true; }
  ~TLinkAllScope() {
    LinkingAll().active = false;
    LinkingAll().chains.clear();
  }
  TLinkAllScope(const TLinkAllScope&) = delete;
  TLinkAllScope& operator=(const TLinkAllScope&) = delete;
};

tree_node* FindIn(tree_node* chain, const char* name) {
  if (LinkingAll().active && chain) {
    auto [it, fresh] = LinkingAll().chains.try_emplace(chain);
    auto& index = it->second;
    if (fresh)
      for (tree_node* d = chain; d; d = d->chain) {
        tree_node* e = d->code == TREE_LIST ? TREE_PURPOSE(d) : d;
        // The first of two declarations of one name is the one found.
        if (e && TREE_CODE_CLASS(e->code) == 'd') index.try_emplace(IdentText(DECL_NAME(e)), e);
      }
    auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
  }
  for (tree_node* d = chain; d; d = d->chain) {
    tree_node* e = d->code == TREE_LIST ? TREE_PURPOSE(d) : d;
    if (e && TREE_CODE_CLASS(e->code) == 'd' && std::strcmp(IdentText(DECL_NAME(e)), name) == 0) return e;
  }
  return nullptr;
}

// A name that ends in a bit-select or a part-select ("count[0]",
// "count[7:4]", blanks allowed inside) loses it to its bounds; false when it
// has none.
bool TakeSelect(std::string& name, long& first, long& second) {
  if (name.empty() || name.back() != ']') return false;
  const size_t open = name.rfind('[');
  if (open == std::string::npos || open == 0) return false;
  const std::string inside = name.substr(open + 1, name.size() - open - 2);
  auto number = [](std::string_view t, long& out) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, out);
    return !t.empty() && ec == std::errc() && p == end;
  };
  const size_t colon = inside.find(':');
  const std::string_view all(inside);
  if (colon == std::string::npos) {
    if (!number(all, first)) return false;
    second = first;
  } else if (!number(all.substr(0, colon), first) || !number(all.substr(colon + 1), second)) {
    return false;
  }
  name.resize(open);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return !name.empty();
}

// The declaration a name names in the design (null when none).
tree_node* FindDeclByName(const std::string& fullName) {
  std::vector<std::string> parts;
  std::string cur;
  for (const char* p = fullName.c_str(); *p; ++p) {
    if (*p == '.') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  parts.push_back(cur);
  tree_node* scope = nullptr;
  if (parts.size() == 1) {
    // A plain name: a net of the first top-level module.
    scope = gTopLevel;
  } else {
    for (tree_node* m = gTopLevel; m; m = m->chain)
      if (m->code == MODULE_BLOCK && std::strcmp(TREE_SLOT(m, 0).s, parts[0].c_str()) == 0) scope = m;
    for (size_t i = 1; scope && i + 1 < parts.size(); ++i) {
      tree_node* next = nullptr;
      for (tree_node* b = BLOCK_DOWN(scope); b; b = b->chain)
        if (std::strcmp(IdentText(BLOCK_NAME(b)), parts[i].c_str()) == 0) next = b;
      scope = next;
    }
  }
  if (!scope) return nullptr;
  const char* last = parts.back().c_str();
  if (tree_node* d = FindIn(BLOCK_PORTS(scope), last)) return d;
  tree_node* d = FindIn(BLOCK_DECLS(scope), last);
  return d && d->code != BLOCK_DECL ? d : nullptr;
}
}  // namespace

std::string GetCurrentBinaryValue(tree_node* decl) {
  decl = ValueDecl(decl);
  if (!decl) return "x";
  if (decl->code == REAL_DECL) return RealText(static_cast<const group*>(DECL_STORAGE(decl)));
  return BitsOf(BitsNow(decl), 0, decl->width ? decl->width : 1);
}

TWatchedNet FindWatchedNet(const char* fullName) {
  if (!fullName || !*fullName) return {};
  std::string name = fullName;
  // A net of that very name (an escaped identifier may hold brackets) comes
  // before a select of another one.
  if (tree_node* d = FindDeclByName(name)) return TWatchedNet{d};
  long first = 0, second = 0;
  if (!TakeSelect(name, first, second)) return {};
  tree_node* d = FindDeclByName(name);
  if (!d) return {};
  tree_node* v = ValueDecl(d);
  if (v->code == PARAM_DECL || v->code == SPECPARAM_DECL || v->code == ARRAY_DECL || v->code == BLOCK_DECL) return {};
  const long msb = long(DECL_MSB_VALUE(v)), lsb = long(DECL_LSB_VALUE(v));
  const long a = declared_bit_offset(msb, lsb, first), b = declared_bit_offset(msb, lsb, second);
  if (a < 0 || b < 0) return {};
  return TWatchedNet{d, unsigned(std::min(a, b)), unsigned(std::abs(a - b) + 1)};
}

bool HasWatchLink(const TSignal* row) { return Links().count(row) != 0; }

void UnlinkWatch(TSignal* row) {
  auto it = Links().find(row);
  if (it == Links().end()) return;
  DrainAll();
  Flush(it->second.get());
  DropLink(it->second.get(), true);
  Links().erase(it);
  SeenRows().known = false;
}

void LinkWatch(TSignal* row, const TWatchedNet& net) {
  // The row starts over: what its old link kept is not its value any more.
  if (auto it = Links().find(row); it != Links().end()) {
    it->second->open = false;
    DiscardWritten(it->second.get());
  }
  UnlinkWatch(row);
  tree_node* v = ValueDecl(net.decl);
  auto link = std::make_unique<TWatchLink>();
  link->row = row;
  link->serial = row->Serial();
  link->decl = v;
  link->selected = net.width != 0;
  link->low = net.low;
  link->width = link->selected ? net.width : v->width ? v->width : 1;
  link->real = v->code == REAL_DECL && !link->selected;
  if (link->real && row->GetRadixType() != RADIX_REAL) row->SetRadix("real");
  const bool vector = v->code == PARAM_DECL || v->code == SPECPARAM_DECL || IsVectorRow(row) || link->width > 1;
  link->state = vector ? 'V' : 'X';
  std::unique_ptr<TWatchedDecl>& watched = WatchedDecls()[v];
  // The changes so far belong to the rows that watched them.
  if (watched) DrainAll();
  if (!watched) {
    watched = std::make_unique<TWatchedDecl>();
    watched->decl = v;
    watched->index = NewDeclIndex(watched.get());
    gMarkerHooks.row_change = RowChanged;
    gRowLog.slow = LogSlowly;
    gRowLog.owns = LogsThrough;
    Marker_info info{};
    info.scb = gReadyList;
    info.flags = M_VCL | M_ROW_LINK;
    BuildMarker(v, &info);
    watched->marker = info.head;
    if (watched->marker) {
      watched->marker->ring = nullptr;
      KeepInMarker(watched->marker, v, watched->index);
      RowLog().decls[watched->index].marker = watched->marker;
      thread_marker(watched->marker);
    }
  }
  watched->links.push_back(link.get());
  TWatchLink* raw = link.get();
  Links()[row] = std::move(link);
  SeenRows().known = false;
  row->AccessHandle = raw;
  StaticState(raw);
}

bool IsLinkingEveryRow() { return LinkingAll().active; }

namespace {

// Drops the links whose rows are no longer in the diagram's rows.
void ValidateAgainst(TSigObjList* rows) {
  // When each link's row is still in the diagram, the rows are only looked
  // up.  A link is its row's when the row at its place is the one it was
  // made for.
  auto isLinked = [](const TSignal* row) {
    auto it = Links().find(row);
    return it != Links().end() && it->second->serial == row->Serial();
  };
  size_t linked = 0;
  if (rows)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (const TSignal* row = e->item ? e->item->ToSignal() : nullptr) linked += isLinked(row);
  if (linked == Links().size()) return;
  std::unordered_set<const TSignalObj*> live;
  if (rows)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (const TSignal* row = e->item ? e->item->ToSignal() : nullptr; row && isLinked(row)) live.insert(row);
  for (auto it = Links().begin(); it != Links().end();) {
    if (live.count(it->first)) {
      ++it;
      continue;
    }
    DiscardWritten(it->second.get());
    DropLink(it->second.get(), true);
    it = Links().erase(it);
  }
}

}  // namespace

void ValidateWatchLinks() {
  if (Links().empty() || LinkingAll().active) return;
  // Called before every slice: between two slices the diagram is nearly
  // always as it was.
  TSigObjList* rows = GetScrSignals();
  if (SeenRows().Unchanged(rows)) return;
  ValidateAgainst(rows);
  SeenRows().Take(rows);
}

void BeginWatchSlice() {
  SliceCache().inSlice = true;
  ForgetNow();
  SliceCache().tick = 0;
  TRowLog& r = RowLog();
  gRowLog.next = r.log.get();
  gRowLog.end = r.log.get() + r.room;
}

void FlushWatchLinks() {
  DrainAll(true);
  // The rows that took changes before, in this slice (or at a stop), and
  // none since: every other row is up to date already.
  TRowLog& r = RowLog();
  for (uint32_t index : r.toFlush) {
    r.listed[index] = 0;
    if (TWatchedDecl* watched = r.decls[index].watched) FlushLinks(watched);
  }
  r.toFlush.clear();
  SliceCache().inSlice = false;
  ForgetNow();
  // Outside a slice every change reaches its rows at once.
  gRowLog.end = gRowLog.next;
}

void ForgetWatchLinks() {
  ValidateWatchLinks();
  FlushWatchLinks();
  for (auto& [row, link] : Links()) link->row->AccessHandle = nullptr;
  Links().clear();
  SeenRows().known = false;
  WatchedDecls().clear();
  // The numbers the gate network logs under start over with the links.
  gatenet_forget_rows();
  // The log's and the sort's room stay for the next compile's rows.
  TRowLog& log = RowLog();
  log.decls.clear();
  log.free.clear();
  log.freed.clear();
  log.vectors.clear();
  log.toFlush.clear();
  log.listed.clear();
  gRowLog.next = gRowLog.end = log.log.get();
  LevelRecords() = {};
}

void UnregisterWatchedSignals(TSigObjList& rows) {
  for (auto* e = rows.head.next; e != &rows.tail; e = e->next) {
    TSignal* s = e->item ? e->item->ToSignal() : nullptr;
    if (s && s->IsWatchedNowWithGoodHandle()) GetSimulator()->DeleteWatch(s);
  }
}

void MarkSimulatedSignalHandlesAsBad() {
  if (TSigObjList* rows = GetScrSignals())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (e->item) e->item->AccessHandle = nullptr;
  ForgetWatchLinks();
  GetSimulatorHost().RedrawDiagram();
}

void ClearSimulatedSignals() {
  TSigObjList* rows = GetScrSignals();
  if (!rows) return;
  DrainAll();
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
    TSignal* s = e->item ? e->item->ToSignal() : nullptr;
    if (!s || !s->IsWatchedNowWithGoodHandle()) continue;
    auto it = Links().find(s);
    if (it != Links().end()) {
      it->second->state = 'X';
      it->second->open = false;
      it->second->lasts = false;
      DiscardWritten(it->second.get());
      it->second->value.clear();
      it->second->curNumber = false;
    }
    s->SaveObjectsAttachedToSignal();
    s->ClearEvents();
    s->AddSmallEvent('X', 0.0, "", 1);
    s->Invalidate(nullptr, -1, -1);
  }
}

void ClearAnySimulatedOnceFlags() {
  TSigObjList* rows = GetScrSignals();
  if (!rows) return;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
    if (e->item && e->item->Props.Is("Simulate")) e->item->Props.AddNoDup("Simulate", "false");
}

int SignalMonitorAll(int, int) {
  ValidateWatchLinks();
  const TLinkAllScope all;
  if (TSigObjList* rows = GetScrSignals())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignal* s = e->item ? e->item->ToSignal() : nullptr;
      if (s && s->IsPliWatched()) GetSimulator()->AddWatch(s);
    }
  // The rows were not repainted one by one (each finding its place among
  // all the rows): the diagram is, once.
  GetSimulatorHost().RedrawDiagram();
  return 1;
}

char ConvertExStateToState(const char* text) {
  if (!text || std::strlen(text) != 1) return 'V';
  switch (text[0]) {
    case '0': return '0';
    case '1': return '1';
    case 'Z': case 'z': return 'Z';
    default: return 'X';
  }
}

const char* GetCurrentSignalValueFromHandle(TTreeConnectionInst* connection) {
  static std::string text;
  tree_node* d = connection ? connection->GetOstrivanNode() : nullptr;
  const int state = GetSimulator()->GetRunState();
  if (!d || (state != kSimBuilt && state != kSimRunning && state != kSimStopped && state != kSimGood)) return "";
  std::string bits = GetCurrentBinaryValue(d);
  if (ValueDecl(d)->code == REAL_DECL) {
    text = bits;
    return text.c_str();
  }
  if (bits.size() > 20009) bits.resize(20009);
  TMyString out;
  ConvertOstrivanToExState(int(bits.size()), bits.c_str(), "", 3, out);
  text = static_cast<const char*>(out);
  return text.c_str();
}

// ---- rows of the design in the diagram ----

const char* ReverseDirection(const char* direction) {
  if (direction && std::strcmp(direction, "input") == 0) return "output";
  if (direction && std::strcmp(direction, "output") == 0) return "input";
  return "inout";
}

TSignalObj* FindNextMatchingSignal(TSigObjIterator& it, const char* name) {
  while (it.NotAtTail()) {
    TSignalObj* row = it.PostInc();
    if (row && std::strcmp(row->GetHashKey(), name ? name : "") == 0) return row;
  }
  return nullptr;
}

TSignalObj* FindNextMatchingSignal(TSigObjIterator& it, const char* name, int actionType) {
  while (TSignalObj* row = FindNextMatchingSignal(it, name))
    if (row->GetSignalActionType() == actionType) return row;
  return nullptr;
}

// A variable's row has the variable's size, which the tree leaves out: an
// integer is a signed 32-bit bus, a time a 64-bit one, a real (and a
// realtime) a real number of 64 bits, as a dump declares them.
static void ShapeVariableRow(TSignal* row, tree_node* decl) {
  if (!decl) return;
  switch (decl->code) {
    case INTEGER_DECL:
      row->SetIntMsb(31);
      row->SetIntLsb(0);
      row->SetRadix("signed");
      break;
    case TIME_DECL:
      row->SetIntMsb(63);
      row->SetIntLsb(0);
      break;
    case REAL_DECL:
      row->SetIntMsb(63);
      row->SetIntLsb(0);
      row->SetRadix("real");
      break;
    default:
      break;
  }
}

bool AddWatchSignalToDiagram(TSimulationProject* project, TTreeConnectionInst* connection) {
  if (!connection || connection->IsArrayDecl()) return false;
  if (connection->IsParameterDecl() && !(project && project->GetIncludeParameters())) return false;
  if (GetTimingDocument()) TimingDocSetDirtyFlag(true);
  TSigObjList* rows = GetScrSignals();
  if (!rows) return false;
  const std::string name = connection->GetFullName();
  auto* row = new TSignal;
  if (row->NameAlreadyUsed(name.c_str())) {
    delete row;
    return false;
  }
  row->SetIntMsb(connection->GetIntMsb());
  row->SetIntLsb(connection->GetIntLsb());
  ShapeVariableRow(row, ValueDecl(connection->GetOstrivanNode()));
  row->SetName(name.c_str());
  row->SetDirection("internal");
  row->SetSignalActionType(kActionMutPort);
  row->Props.SetBoolean("NotEditable", true);
  row->SetOstrivanNode(connection->GetOstrivanNode());
  rows->Add(row, true);
  GetSimulatorManager()->GetSimulator()->AddWatch(row);
  return false;
}

bool AddMutPortToDiagram(TSimulationProject*, TTreeConnectionInst* port, bool) {
  TSigObjList* rows = GetScrSignals();
  if (!port || !rows) return false;
  const std::string direction = port->GetDirection();
  const int msb = port->GetIntMsb(), lsb = port->GetIntLsb();
  const std::string name = port->GetName();
  const char* reversed = ReverseDirection(direction.c_str());
  auto lower = [](std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  TSigObjIterator it(rows);
  if (lower(direction) != "output") {
    TSignalObj* found = FindNextMatchingSignal(it, name.c_str(), 0);
    if (!found) {
      auto* row = new TSignal;
      row->SetName(name.c_str());
      rows->Add(row, true);
      row->SetIntMsb(msb);
      row->SetIntLsb(lsb);
      row->Props.SetBoolean("MutPort", true);
      row->SetDirection(reversed);
    } else if (found->ToSignal()) {
      found->SetIntMsb(msb);
      found->SetIntLsb(lsb);
      found->SetDirection(reversed);
      found->Props.SetBoolean("MutPort", true);
    }
  }
  if (lower(direction) != "input") {
    TSignalObj* found = FindNextMatchingSignal(it, name.c_str(), kActionMutPort);
    TSignalObj* target = nullptr;
    if (!found) {
      auto* row = new TSignal;
      row->SetName(name.c_str());
      rows->Add(row, true);
      row->SetSignalActionType(kActionMutPort);
      target = row;
    } else if (found->ToSignal()) {
      target = found;
    }
    if (target) {
      target->SetIntMsb(msb);
      target->SetIntLsb(lsb);
      target->Props.SetBoolean("MutPort", true);
      target->Props.SetBoolean("NotEditable", true);
      target->SetDirection(reversed);
      target->SetOstrivanNode(port->GetOstrivanNode());
      GetSimulator()->AddWatch(target);
    }
  }
  return false;
}

TTreeSuperModule* TDesignTreeProjectHost::NewSuperModule() { return ::NewSuperModule(); }
void TDesignTreeProjectHost::DeleteSuperModule(TTreeSuperModule* root) { delete root; }
TTreeModule* TDesignTreeProjectHost::GetTheTopModule(TTreeSuperModule* root) {
  return root ? root->GetTheTopModule() : nullptr;
}
bool TDesignTreeProjectHost::AddWatchSignalToDiagram(TSimulationProject* p, TTreeConnectionInst* c) {
  return ::AddWatchSignalToDiagram(p, c);
}
bool TDesignTreeProjectHost::AddMutPortToDiagram(TSimulationProject* p, TTreeConnectionInst* c, bool add) {
  return ::AddMutPortToDiagram(p, c, add);
}
