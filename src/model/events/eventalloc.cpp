#include "model/events/eventalloc.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/pool.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// The text block kept over a release is poisoned until it is cut again, so
// that AddressSanitizer still reports a record used after its release.
#define KV_TEXT_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KV_TEXT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KV_TEXT_POISON(p, n) ((void)(p), (void)(n))
#define KV_TEXT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

TEventAllocator* TEventAllocator::_instance = nullptr;

namespace {
constexpr int kBuckets = 4096;
constexpr int kStates = 8;
constexpr unsigned kRecordsPerBlock = 255;
constexpr std::size_t kTextSlots = std::size_t(1) << 13;
// 2^64: deltas from here on (and infinity) have no integer part to take
// bits from; they all use bucket 0, which the full comparison makes safe.
constexpr double kNoBucket = 18446744073709551616.0;

// a holds exactly the n characters of b (b's terminator included).
bool SameText(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i <= n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
char kNoText[1] = {'\0'};
constexpr std::size_t kTextBlock = std::size_t(1) << 20;
constexpr std::size_t kAlign = alignof(TSmallEvent);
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
  static_assert(std::is_trivially_destructible_v<TSmallEvent> && std::is_trivially_copyable_v<TTextSlot>,
                "records are dropped and the tables zeroed without running code per entry");
  if (_instance) {
    // Zeroed in one piece: a loop over the 16 000 slots and 8 000 text
    // slots was a fifth of a small import's time in the fuzzing build.
    std::memset(static_cast<void*>(_instance->fSlots), 0, sizeof(TSmallEvent*) * static_cast<std::size_t>(_instance->fSlotCount));
    if (_instance->fTextSlots) std::memset(static_cast<void*>(_instance->fTextSlots), 0, sizeof(TTextSlot) * kTextSlots);
    // Records with texts and the kept texts live in the text blocks, each
    // block starting with a pointer to the one made before it.  The newest
    // block of the standard size stays for the records to come: taking a
    // zero-filled megabyte again for every small import cost as much as
    // the import.
    char* keep = _instance->fTextSize == kTextBlock ? _instance->fTextBlock : nullptr;
    for (char* block = _instance->fTextBlock; block;) {
      char* previous;
      std::memcpy(&previous, block, sizeof previous);
      if (block != keep) ::operator delete(block);
      block = previous;
    }
    _instance->fTextBlock = keep;
    _instance->fTextUsed = keep ? kAlign : 0;
    _instance->fTextSize = keep ? kTextBlock : 0;
    if (keep) {
      char* none = nullptr;
      std::memcpy(keep, &none, sizeof none);
      KV_TEXT_POISON(keep + kAlign, kTextBlock - kAlign);
    }
  }
  // Records need no destructor call, so the pool does not look for the
  // slots in use.
  gEventAllocatorPool.ReleaseAll(nullptr);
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

void* TEventAllocator::TakeTextMemory(std::size_t bytes) {
  bytes = (bytes + kAlign - 1) / kAlign * kAlign;
  if (!fTextBlock || fTextUsed + bytes > fTextSize) {
    const std::size_t size = std::max(kTextBlock, bytes + kAlign);
    char* block = static_cast<char*>(::operator new(size));
    std::memcpy(block, &fTextBlock, sizeof fTextBlock);
    fTextBlock = block;
    fTextSize = size;
    fTextUsed = kAlign;
  }
  void* p = fTextBlock + fTextUsed;
  fTextUsed += bytes;
  KV_TEXT_UNPOISON(p, bytes);
  return p;
}

const char* TEventAllocator::KeepText(const char* text) {
  if (!text || !*text) return kNoText;
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(TakeTextMemory(n));
  std::memcpy(copy, text, n);
  return copy;
}

TSmallEvent* TEventAllocator::MakeTextRecord(double delta, char state, const char* exState, std::size_t length,
                                             bool driven) {
  char* p = static_cast<char*>(TakeTextMemory(sizeof(TSmallEvent) + length + 1));
  char* text = p + sizeof(TSmallEvent);
  std::memcpy(text, exState, length + 1);
  return new (p) TSmallEvent(delta, state, text, driven);
}

TSmallEvent* TEventAllocator::NewEvent(double delta, char state, const char* exState, bool driven) {
  if (!exState) exState = "";
  auto make = [&]() {
    if (*exState) return MakeTextRecord(delta, state, exState, std::strlen(exState), driven);
    return new (AllocateNewEvent(sizeof(TSmallEvent))) TSmallEvent(delta, state, kNoText, driven);
  };
  if (state == 'V' || !driven || !(delta >= 0.0) || *exState) return make();

  TSmallEvent*& slot = fSlots[SlotOf(delta, StateToInt(state, exState, driven))];
  if (TSmallEvent* r = slot) {
    if (r->DeltaTime == delta && r->GetState() == state && *r->ExState == '\0' &&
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
  // A hash of the text eight bytes at a time (a byte at a time was most of
  // the cost of an import's event), the delta's bits and the state.
  const std::size_t n = std::strlen(exState);
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t h = n * kMul;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, exState + i, sizeof w);
    h = (h ^ w) * kMul;
    h ^= h >> 32;
  }
  if (i < n) {
    // The rest byte by byte: a short copy into a word read at once stalls.
    uint64_t w = 0;
    for (std::size_t k = 0; i + k < n; ++k) w |= static_cast<uint64_t>(static_cast<unsigned char>(exState[i + k])) << (8 * k);
    h = (h ^ w) * kMul;
    h ^= h >> 32;
  }
  uint64_t bits;
  std::memcpy(&bits, &delta, sizeof bits);
  h = (h ^ bits) * kMul;
  h = (h ^ static_cast<unsigned char>(state) ^ (driven ? 256u : 0u)) * kMul;
  h ^= h >> 29;
  TTextSlot& slot = fTextSlots[h & (kTextSlots - 1)];
  if (TSmallEvent* r = slot.record; r && slot.hash == h) {
    if (r->DeltaTime == delta && r->GetState() == state && r->Driven == static_cast<uint32_t>(driven) &&
        SameText(r->ExState, exState, n)) {
      r->Shared = 1;
      return r;
    }
  }
  slot.hash = h;
  slot.record = MakeTextRecord(delta, state, exState, n, driven);
  return slot.record;
}
