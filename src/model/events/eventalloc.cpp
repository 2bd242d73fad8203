#include "model/events/eventalloc.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/pool.h"

TEventAllocator* TEventAllocator::_instance = nullptr;

namespace {
constexpr int kBuckets = 4096;
constexpr int kStates = 8;
constexpr unsigned kRecordsPerBlock = 255;
constexpr std::size_t kTextSlots = std::size_t(1) << 13;
// 2^64: deltas from here on (and infinity) have no integer part to take
// bits from; they all use bucket 0, which the full comparison makes safe.
constexpr double kNoBucket = 18446744073709551616.0;

bool SameText(const TMyString& a, const char* b) { return std::strcmp(a, b) == 0; }
}  // namespace

TEventAllocator* TEventAllocator::GetInstance() {
  if (!_instance) {
    // The pool's figures (16-byte records, 255 to a 4096-byte block) are
    // those of 32-bit pointers; before the first record is taken it gets the
    // record's size on this machine, still 255 records to a block.
    if (gEventAllocatorPool.GetBlockCount() == 0 &&
        gEventAllocatorPool.GetSlotSize() != sizeof(TSmallEvent))
      gEventAllocatorPool.initialise(
          sizeof(TSmallEvent), gEventAllocatorPool.GetLinkSize() + kRecordsPerBlock * sizeof(TSmallEvent));
    _instance = new TEventAllocator(4);
  }
  return _instance;
}

void TEventAllocator::ReleaseAllRecords() {
  if (_instance) {
    std::fill_n(_instance->fSlots, _instance->fSlotCount, nullptr);
    if (_instance->fTextSlots) std::fill_n(_instance->fTextSlots, kTextSlots, TTextSlot{0, nullptr});
  }
  gEventAllocatorPool.ReleaseAll([](void* slot) { static_cast<TSmallEvent*>(slot)->~TSmallEvent(); });
}

TEventAllocator::TEventAllocator(int bucketWidth) : fBucketWidth(bucketWidth) {
  // The slot formula reaches width x 4095 + 7, past width x 4096 entries for
  // widths below 8: the table holds every slot it can give.
  fSlotCount = bucketWidth * (kBuckets - 1) + kStates;
  if (fSlotCount < bucketWidth * kBuckets) fSlotCount = bucketWidth * kBuckets;
  fSlots = new TSmallEvent*[fSlotCount]();
}

TEventAllocator::~TEventAllocator() {
  delete[] fSlots;
  delete[] fTextSlots;
}

int TEventAllocator::StateToInt(char state, const char*, bool) {
  switch (state) {
    case '0': return 0;
    case '1': return 1;
    case 'X': return 2;
    case 'Z': return 3;
    case 'U': return 4;
    case 'W': return 5;
    case 'L': return 6;
    case 'H': return 7;
    default: return 2;
  }
}

void* TEventAllocator::AllocateNewEvent(unsigned size) {
  if (size == gEventAllocatorPool.GetSlotSize()) return gEventAllocatorPool.takeSlot();
  return ::operator new(size);
}

int TEventAllocator::SlotOf(double delta, int stateIndex) const {
  unsigned bucket = 0;
  if (delta >= 0.0 && delta < kNoBucket)
    bucket = static_cast<unsigned>(static_cast<uint64_t>(delta) & (kBuckets - 1));
  return fBucketWidth * static_cast<int>(bucket) + stateIndex;
}

TSmallEvent* TEventAllocator::NewEvent(double delta, char state, const char* exState, bool driven) {
  if (!exState) exState = "";
  auto make = [&]() {
    return new (AllocateNewEvent(sizeof(TSmallEvent))) TSmallEvent(delta, state, exState, driven);
  };
  if (state == 'V' || !driven || !(delta >= 0.0) || *exState) return make();

  TSmallEvent*& slot = fSlots[SlotOf(delta, StateToInt(state, exState, driven))];
  if (TSmallEvent* r = slot) {
    if (r->DeltaTime == delta && r->GetState() == state && SameText(r->ExState, exState) &&
        r->Driven == static_cast<uint32_t>(driven)) {
      r->Shared = 1;
      return r;
    }
  }
  TSmallEvent* r = make();
  if (!slot || slot->DeltaTime > delta) slot = r;
  return r;
}

TSmallEvent* TEventAllocator::NewTextEvent(double delta, char state, const char* exState, bool driven) {
  if (!exState || !*exState || !(delta >= 0.0)) return NewEvent(delta, state, exState, driven);
  if (!fTextSlots) fTextSlots = new TTextSlot[kTextSlots]();
  // FNV-1a over the text, the delta's bits and the state.
  uint64_t h = 1469598103934665603ull;
  std::size_t n = 0;
  for (const char* p = exState; *p; ++p, ++n) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
  uint64_t bits;
  std::memcpy(&bits, &delta, sizeof bits);
  h = (h ^ bits) * 1099511628211ull;
  h = (h ^ static_cast<unsigned char>(state) ^ (driven ? 256u : 0u)) * 1099511628211ull;
  TTextSlot& slot = fTextSlots[(h ^ (h >> 29)) & (kTextSlots - 1)];
  if (TSmallEvent* r = slot.record; r && slot.hash == h) {
    if (r->DeltaTime == delta && r->GetState() == state && r->Driven == static_cast<uint32_t>(driven) &&
        std::strcmp(static_cast<const char*>(r->ExState), exState) == 0) {
      r->Shared = 1;
      return r;
    }
  }
  slot.hash = h;
  slot.record = new (AllocateNewEvent(sizeof(TSmallEvent))) TSmallEvent(delta, state, exState, driven);
  return slot.record;
}
