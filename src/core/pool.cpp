#include "core/pool.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include "core/dlist.h"

#if defined(KV_ASAN)
#include <sanitizer/asan_interface.h>
// Free slots are poisoned, so that AddressSanitizer reports any use of a list
// node after it went back to the pool, as it would for the general heap.
#define KV_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KV_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KV_POOL_POISON(p, n) ((void)(p), (void)(n))
#define KV_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
unsigned BlockSizeFromEnvironment() {
  const char* text = std::getenv("OTCLIB_POOLBLOCKSIZE");
  if (!text) return 8184;
  // Read as atoi reads: leading blanks and a plus sign, then digits, with
  // anything after them ignored.
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  if (*text == '+') ++text;
  unsigned value = 0;
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, value);
  if (ec != std::errc() || ptr == text) return 0;
  return value;
}

void* LinkOf(void* p) {
  void* link;
  std::memcpy(&link, p, sizeof link);
  return link;
}

void SetLink(void* p, void* link) { std::memcpy(p, &link, sizeof link); }
}  // namespace

OTC_Pool::OTC_Pool(unsigned elementSize) { initialise(elementSize, BlockSizeFromEnvironment()); }

OTC_Pool::~OTC_Pool() { FreeBlocks(); }

void OTC_Pool::FreeBlocks() {
  while (blocks) {
    void* block = blocks;
    KV_POOL_UNPOISON(block, linkSize);
    blocks = LinkOf(block);
    delete[] static_cast<char*>(block);
  }
}

void OTC_Pool::ReleaseWhenIdle() {
  if (slotsInUse == 0) {
    FreeBlocks();
    freeList = nullptr;
    blockCount = 0;
    totalSlots = 0;
    releaseWhenIdle = false;
  } else {
    releaseWhenIdle = true;
  }
}

void OTC_Pool::ReleaseAll(void (*destroy)(void* slot)) {
  if (destroy && slotsInUse > 0) {
    std::unordered_set<const void*> free;
    for (void* s = freeList; s; s = LinkOf(s)) {
      KV_POOL_UNPOISON(s, slotSize);
      free.insert(s);
    }
    // Only takeSlot adds blocks, so each one is a standard block.
    for (void* b = blocks; b; b = LinkOf(b)) {
      KV_POOL_UNPOISON(b, linkSize);
      char* first = static_cast<char*>(b) + linkSize;
      for (int i = 0; i < slotsPerBlock; ++i) {
        char* slot = first + static_cast<std::size_t>(i) * slotSize;
        if (!free.count(slot)) destroy(slot);
      }
    }
  }
  FreeBlocks();
  freeList = nullptr;
  blockCount = 0;
  totalSlots = 0;
  slotsInUse = 0;
}

void OTC_Pool::grabMemory(unsigned minBytes) {
  unsigned bytes = blockSize;
  int slots = slotsPerBlock;
  if (minBytes > blockSize) {
    bytes = minBytes;
    slots = static_cast<int>((minBytes - linkSize) / slotSize);
  }
  char* block = new char[bytes];
  totalSlots += slots;
  SetLink(block, blocks);
  blocks = block;
  ++blockCount;

  char* first = block + linkSize;
  for (int i = 0; i < slots; ++i) {
    char* slot = first + static_cast<std::size_t>(i) * slotSize;
    SetLink(slot, i + 1 < slots ? slot + slotSize : freeList);
  }
  // Every slot is free: one poisoning for all of them (a call per slot was
  // most of the cost of a new block in the sanitizer build).
  if (slots > 0) KV_POOL_POISON(first, static_cast<std::size_t>(slots) * slotSize);
  if (slots > 0) freeList = first;
}

void* OTC_Pool::takeSlot() {
  if (!freeList) grabMemory(0);
  void* slot = freeList;
  KV_POOL_UNPOISON(slot, slotSize);
  freeList = LinkOf(slot);
  ++slotsInUse;
  return slot;
}

void OTC_Pool::returnSlot(void* slot) {
  SetLink(slot, freeList);
  freeList = slot;
  --slotsInUse;
  KV_POOL_POISON(slot, slotSize);
  if (releaseWhenIdle && slotsInUse == 0) ReleaseWhenIdle();
}

namespace {
// The global pools are never destroyed as objects: a global list in another
// file may be destroyed after this file's objects and still return nodes.
// Their blocks are released at exit once the last slot is back.
union TImmortalPool {
  OTC_Pool pool;
  constexpr TImmortalPool(unsigned element, unsigned block) : pool(element, block) {}
  ~TImmortalPool() {}
};

constinit TImmortalPool sNodePool(kDListElementSlotSize, 8192);
constinit TImmortalPool sEventPool(16, 4096);
constinit TImmortalPool sSmallObjectPool(kSmallObjectSlotSize, 8192);

struct TReleaseAtExit {
  ~TReleaseAtExit() {
    sNodePool.pool.ReleaseWhenIdle();
    sEventPool.pool.ReleaseWhenIdle();
    sSmallObjectPool.pool.ReleaseWhenIdle();
  }
} sReleaseAtExit;
}  // namespace

constinit OTC_Pool& gDListElementPool = sNodePool.pool;
constinit OTC_Pool& gEventAllocatorPool = sEventPool.pool;
constinit OTC_Pool& gSmallObjectPool = sSmallObjectPool.pool;

void* TSmallPoolAllocated::operator new(std::size_t size) {
  if (size > kSmallObjectSlotSize) return ::operator new(size);
  void* slot = gSmallObjectPool.takeSlot();
  std::memset(slot, 0, kSmallObjectSlotSize);
  return slot;
}

void TSmallPoolAllocated::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size > kSmallObjectSlotSize) ::operator delete(p);
  else gSmallObjectPool.returnSlot(p);
}
