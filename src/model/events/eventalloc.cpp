#include "model/events/eventalloc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#include <sys/mman.h>
#define KV_HUGE_PAGES 1
#endif

#include "core/pool.h"
#include "model/events/eventfmt.h"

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
constexpr std::size_t kTextBlock = TEventAllocator::kLargeMemory;
// A text block begins with the block made before it and its own size.
constexpr std::size_t kTextHeader = 2 * sizeof(void*);
constexpr std::size_t kFirstTextBlock = std::size_t(1) << 14;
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
    // The few slots written, or the tables zeroed in one piece: a loop over
    // the 16 000 slots and 8 000 text slots was a fifth of a small import's
    // time in the fuzzing build, and zeroing all of them still a twentieth.
    TEventAllocator& a = *_instance;
    if (a.fSlotsWritten.count > TWritten::kKept)
      std::memset(static_cast<void*>(a.fSlots), 0, sizeof(TSmallEvent*) * static_cast<std::size_t>(a.fSlotCount));
    else
      for (unsigned i = 0; i < a.fSlotsWritten.count; ++i) a.fSlots[a.fSlotsWritten.index[i]] = nullptr;
    if (a.fTextSlots && a.fTextSlotsWritten.count > TWritten::kKept)
      std::memset(static_cast<void*>(a.fTextSlots), 0, sizeof(TTextSlot) * kTextSlots);
    else if (a.fTextSlots)
      for (unsigned i = 0; i < a.fTextSlotsWritten.count; ++i) a.fTextSlots[a.fTextSlotsWritten.index[i]] = TTextSlot{};
    a.fSlotsWritten.count = a.fTextSlotsWritten.count = 0;
    // Records with texts and the kept texts live in the text blocks, each
    // block starting with a pointer to the one made before it and its size.
    // The newest block stays for the records to come (unless one outsized
    // text made it): taking a fresh block again for every small import cost
    // as much as the import.
    char* keep = _instance->fTextSize <= kTextBlock ? _instance->fTextBlock : nullptr;
    std::size_t keptSize = 0;
    for (char* block = _instance->fTextBlock; block;) {
      char* previous;
      std::size_t size;
      std::memcpy(&previous, block, sizeof previous);
      std::memcpy(&size, block + sizeof previous, sizeof size);
      if (block == keep) keptSize = size;
      else if (size == kLargeMemory) GiveBackLargeMemory(block);
      else ::operator delete(block);
      block = previous;
    }
    _instance->fTextBlock = keep;
    _instance->fTextUsed = keep ? kTextHeader : 0;
    _instance->fTextSize = keptSize;
    if (keep) {
      char* none = nullptr;
      std::memcpy(keep, &none, sizeof none);
      KV_TEXT_POISON(keep + kTextHeader, keptSize - kTextHeader);
    }
  }
  // Records need no destructor call, so the pool does not look for the
  // slots in use.  Sixteen blocks (4080 records, 64 KiB) stay for the next
  // diagram, as the text block does.
  gEventAllocatorPool.ReleaseAll(nullptr, 16);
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

void* TEventAllocator::TakeLargeMemory() {
#if defined(KV_HUGE_PAGES)
  // Twice the size, so that an aligned piece lies inside; the rest goes
  // back at once.
  void* mapped = ::mmap(nullptr, 2 * kLargeMemory, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  char* start = static_cast<char*>(mapped);
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(start);
  char* aligned = start + ((kLargeMemory - at % kLargeMemory) % kLargeMemory);
  if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
  if (char* end = aligned + kLargeMemory; end < start + 2 * kLargeMemory)
    ::munmap(end, static_cast<std::size_t>(start + 2 * kLargeMemory - end));
  ::madvise(aligned, kLargeMemory, MADV_HUGEPAGE);
  return aligned;
#else
  // The sanitizers watch the general heap.
  void* p = ::operator new(kLargeMemory);
  std::memset(p, 0, kLargeMemory);
  return p;
#endif
}

void TEventAllocator::GiveBackLargeMemory(void* p) {
#if defined(KV_HUGE_PAGES)
  ::munmap(p, kLargeMemory);
#else
  ::operator delete(p);
#endif
}

void* TEventAllocator::TakeTextMemory(std::size_t bytes) {
  bytes = (bytes + kAlign - 1) / kAlign * kAlign;
  if (!fTextBlock || fTextUsed + bytes > fTextSize) {
    // The blocks grow from small to large: a program (or a fuzzed input)
    // with few texts does not clear a megabyte for them.
    const std::size_t grown = fTextBlock ? std::min(kTextBlock, fTextSize * 2) : kFirstTextBlock;
    const std::size_t size = std::max(grown, bytes + kTextHeader);
    char* block = static_cast<char*>(size == kLargeMemory ? TakeLargeMemory() : ::operator new(size));
    std::memcpy(block, &fTextBlock, sizeof fTextBlock);
    std::memcpy(block + sizeof fTextBlock, &size, sizeof size);
    fTextBlock = block;
    fTextSize = size;
    fTextUsed = kTextHeader;
  }
  void* p = fTextBlock + fTextUsed;
  fTextUsed += bytes;
  KV_TEXT_UNPOISON(p, bytes);
  return p;
}

const char* TSmallEvent::TextInto(char* buf) const {
  if (!fNumber) return fText;
  const std::size_t n = fSigned ? kv::NumberToSignedText(fValue, static_cast<int>(fWidth), buf)
                                : kv::NumberToHexText(fValue, static_cast<int>(fWidth), buf);
  buf[n] = '\0';
  return buf;
}

const char* TSmallEvent::MakeText() const {
  char buf[kv::kNumberTextRoom + 1];
  // Making the text changes how the record holds its value, not the value:
  // a shared record stays what every event pointing at it reads.
  auto* self = const_cast<TSmallEvent*>(this);
  self->SetText(TEventAllocator::GetInstance()->KeepText(TextInto(buf)));
  return fText;
}

TSmallEvent* TEventAllocator::NewNumberEventInNewBlock(double delta, char state, std::uint64_t value, int width,
                                                       bool isSigned, bool driven) {
  return new (TakeTextMemory(sizeof(TSmallEvent))) TSmallEvent(delta, state, value, width, isSigned, driven);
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
  return NewOwnTextEvent(delta, state, exState, length, driven);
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
    if (r->DeltaTime == delta && r->GetState() == state && *r->Text() == '\0' &&
        r->Driven == static_cast<uint32_t>(driven)) {
      r->Shared = 1;
      return r;
    }
  }
  TSmallEvent* r = make();
  if (!slot) fSlotsWritten.Note(static_cast<unsigned>(&slot - fSlots));
  if (!slot || slot->DeltaTime > delta) slot = r;
  return r;
}

TSmallEvent* TEventAllocator::NewTextEvent(double delta, char state, const char* exState, bool driven) {
  if (!exState || !*exState || !(delta >= 0.0)) return NewEvent(delta, state, exState, driven);
  return NewTextEvent(delta, state, exState, std::strlen(exState), driven);
}

TSmallEvent* TEventAllocator::NewOwnTextEvent(double delta, char state, const char* text, std::size_t length,
                                              bool driven) {
  if (length == 0) return NewEvent(delta, state, kNoText, driven);
  char* p = static_cast<char*>(TakeTextMemory(sizeof(TSmallEvent) + length + 1));
  char* copy = p + sizeof(TSmallEvent);
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return new (p) TSmallEvent(delta, state, copy, driven);
}

TSmallEvent* TEventAllocator::NewTextEvent(double delta, char state, const char* exState, std::size_t n,
                                           bool driven) {
  if (n == 0 || !(delta >= 0.0)) return NewEvent(delta, state, exState, driven);
  if (!fTextSlots) fTextSlots = new TTextSlot[kTextSlots]();
  // A hash of the text eight bytes at a time (a byte at a time was most of
  // the cost of an import's event), the delta's bits and the state.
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
  const auto at = static_cast<unsigned>(h & (kTextSlots - 1));
  TTextSlot& slot = fTextSlots[at];
  if (TSmallEvent* r = slot.record; r && slot.hash == h) {
    if (r->DeltaTime == delta && r->GetState() == state && r->Driven == static_cast<uint32_t>(driven) &&
        SameText(r->Text(), exState, n)) {
      r->Shared = 1;
      return r;
    }
  }
  if (!slot.record) fTextSlotsWritten.Note(at);
  slot.hash = h;
  slot.record = MakeTextRecord(delta, state, exState, n, driven);
  return slot.record;
}
