#pragma once
// Fixed-size slot allocation.
//
// OTC_Pool cuts large blocks into equal slots and hands them out from a free
// list, so that the very frequent list nodes and event records never go to
// the general heap one by one.  A pool never gives a block back while it
// lives; released slots are reused last in, first out.
//
// Slot sizes follow the machine: a slot is the element size rounded up to the
// alignment of a double and is at least large enough to hold the free-list
// link (a pointer).  On x86-64 every list node is 24 bytes (two links and an
// 8-byte item), so the node pool has 24-byte slots, 341 to an 8192-byte block.
//
// Single-threaded, like the rest of the model: no locking.
#include <cstddef>

class OTC_Alignment {
 public:
  static constexpr unsigned ofChar() { return alignof(char); }
  static constexpr unsigned ofShort() { return alignof(short); }
  static constexpr unsigned ofInt() { return alignof(int); }
  static constexpr unsigned ofLong() { return alignof(long); }
  static constexpr unsigned ofFloat() { return alignof(float); }
  static constexpr unsigned ofDouble() { return alignof(double); }
  static constexpr unsigned ofStruct() { return 1; }
  static constexpr unsigned ofWPtr() { return alignof(void*); }
  static constexpr unsigned ofBPtr() { return alignof(char*); }
};

class OTC_Pool {
 public:
  // Wanted block size from OTCLIB_POOLBLOCKSIZE (decimal), else 8184.  Text
  // that is not a plain non-negative number counts as 0: one slot per block.
  explicit OTC_Pool(unsigned elementSize);
  // Explicit sizes; usable in constant initialisation, so a global pool is
  // ready before any other global object can ask it for a slot.
  constexpr OTC_Pool(unsigned elementSize, unsigned wantedBlockSize) { initialise(elementSize, wantedBlockSize); }
  ~OTC_Pool();
  OTC_Pool(const OTC_Pool&) = delete;
  OTC_Pool& operator=(const OTC_Pool&) = delete;

  // Computes linkSize, slotSize, slotsPerBlock and blockSize; touches neither
  // the blocks, the free list nor the counters.
  constexpr void initialise(unsigned elementSize, unsigned wantedBlockSize) {
    const unsigned a = OTC_Alignment::ofDouble();
    linkSize = RoundUp(sizeof(void*), a);
    slotSize = RoundUp(elementSize, a);
    if (slotSize < kMinSlot) slotSize = kMinSlot;
    slotsPerBlock = 0;
    if (wantedBlockSize > a && wantedBlockSize > linkSize)
      slotsPerBlock = static_cast<int>((wantedBlockSize - linkSize) / slotSize);
    if (slotsPerBlock == 0) slotsPerBlock = 1;
    blockSize = linkSize + static_cast<unsigned>(slotsPerBlock) * slotSize;
  }

  // Adds one block: exactly minBytes when that is above blockSize, else a
  // standard block.  Throws std::bad_alloc when memory is exhausted.
  void grabMemory(unsigned minBytes);
  void* takeSlot();
  // The slot must come from this pool and must not be free already.
  void returnSlot(void* slot);

  unsigned GetLinkSize() const { return linkSize; }
  unsigned GetSlotSize() const { return slotSize; }
  int GetSlotsPerBlock() const { return slotsPerBlock; }
  unsigned GetBlockSize() const { return blockSize; }
  int GetBlockCount() const { return blockCount; }
  int GetTotalSlots() const { return totalSlots; }
  int GetSlotsInUse() const { return slotsInUse; }

  // For the two global pools at program exit: frees every block now when no
  // slot is in use, otherwise as soon as the last slot comes back.  Global
  // lists destroyed after the pool can thus still return their nodes.
  void ReleaseWhenIdle();
  // Calls destroy on every slot in use, then frees every block: for a pool
  // whose slots are never returned and that the caller knows nothing points
  // into any more.
  void ReleaseAll(void (*destroy)(void* slot));

 private:
  static constexpr unsigned kMinSlot = sizeof(void*) > 4 ? sizeof(void*) : 4;
  static constexpr unsigned RoundUp(unsigned n, unsigned a) { return a * ((n + a - 1) / a); }
  void FreeBlocks();

  void* blocks = nullptr;      // last block obtained; its first word links the one before
  unsigned blockSize = 0;      // bytes of a standard block
  int blockCount = 0;
  unsigned linkSize = 0;       // bytes reserved for the block link
  void* freeList = nullptr;    // first free slot; its first word links the next
  unsigned slotSize = 0;
  int slotsPerBlock = 0;
  int totalSlots = 0;
  int slotsInUse = 0;
  bool releaseWhenIdle = false;
};

// Every list node of the program (all item types share it).
extern OTC_Pool& gDListElementPool;
// The event store's compact records: 16-byte elements, 4096-byte blocks.
extern OTC_Pool& gEventAllocatorPool;

// Small objects that come and go by the thousand with the rows: every row
// starts with over a dozen properties, and the row name table holds a node
// per row.  32-byte slots.
inline constexpr unsigned kSmallObjectSlotSize = 32;
extern OTC_Pool& gSmallObjectPool;

// A base that gives a class allocation from gSmallObjectPool.  An object
// larger than a slot (of a derived class) goes to the general heap; the
// sized release tells the two apart.  Memory comes zero-filled, as the
// general heap hands it out.
struct TSmallPoolAllocated {
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
};
