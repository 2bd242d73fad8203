#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/dlist.h"
#include "core/pool.h"

namespace {

struct TSizes {
  unsigned element, wanted;
  unsigned link, slot;
  int slotsPerBlock;
  unsigned block;
};

TEST(Pool, InitialiseFollowsTheRoundingRules) {
  // Slots are rounded up to the double alignment (8) and hold at least a
  // pointer (8 on this machine); the block never exceeds the wanted size
  // unless one slot does not fit.
  const TSizes cases[] = {
      {12, 8192, 8, 16, 511, 8184},  // a 32-bit node
      {24, 8192, 8, 24, 341, 8192},  // a 64-bit node
      {16, 4096, 8, 16, 255, 4088},  // the event store's records
      {0, 8192, 8, 8, 1023, 8192},
      {1, 100, 8, 8, 11, 96},
      {8, 100, 8, 8, 11, 96},
      {9, 100, 8, 16, 5, 88},
      {16, 100, 8, 16, 5, 88},
      {8, 8, 8, 8, 1, 16},           // wanted size of 8 or less: one slot
      {16, 20, 8, 16, 1, 24},        // too small for one slot after the link
      {100, 9, 8, 104, 1, 112},
  };
  for (const TSizes& c : cases) {
    OTC_Pool pool(c.element, c.wanted);
    SCOPED_TRACE("element " + std::to_string(c.element) + " wanted " + std::to_string(c.wanted));
    EXPECT_EQ(pool.GetLinkSize(), c.link);
    EXPECT_EQ(pool.GetSlotSize(), c.slot);
    EXPECT_EQ(pool.GetSlotsPerBlock(), c.slotsPerBlock);
    EXPECT_EQ(pool.GetBlockSize(), c.block);
    EXPECT_EQ(pool.GetBlockCount(), 0);
    EXPECT_EQ(pool.GetSlotsInUse(), 0);
  }
}

TEST(Pool, GlobalPoolsUseTheSizesOfThisMachine) {
  std::printf("node pool: element %zu (pointer item) / %zu (double item), slot %u, %d slots per %u-byte block\n",
              sizeof(DListElement<void*>), sizeof(DListElement<double>), gDListElementPool.GetSlotSize(),
              gDListElementPool.GetSlotsPerBlock(), gDListElementPool.GetBlockSize());
  std::printf("event pool: slot %u, %d slots per %u-byte block\n", gEventAllocatorPool.GetSlotSize(),
              gEventAllocatorPool.GetSlotsPerBlock(), gEventAllocatorPool.GetBlockSize());
  EXPECT_GE(gDListElementPool.GetSlotSize(), sizeof(DListElement<void*>));
  EXPECT_GE(gDListElementPool.GetSlotSize(), sizeof(DListElement<double>));
  EXPECT_EQ(gDListElementPool.GetSlotSize() % alignof(double), 0u);
  if (sizeof(void*) == 8) {
    EXPECT_EQ(gDListElementPool.GetSlotSize(), 24u);
    EXPECT_EQ(gDListElementPool.GetSlotsPerBlock(), 341);
    EXPECT_EQ(gDListElementPool.GetBlockSize(), 8192u);
  }
  EXPECT_EQ(gEventAllocatorPool.GetSlotSize(), 16u);
  EXPECT_EQ(gEventAllocatorPool.GetSlotsPerBlock(), 255);
  EXPECT_EQ(gEventAllocatorPool.GetBlockSize(), 4088u);
}

TEST(Pool, BlockSizeFromTheEnvironment) {
  struct {
    const char* value;  // null: unset
    unsigned element;
    int slotsPerBlock;
    unsigned block;
  } const cases[] = {
      {nullptr, 12, 511, 8184},  // 8184 by default: the same block as 8192
      {"4096", 16, 255, 4088},
      {" +4096 bytes", 16, 255, 4088},
      {"abc", 16, 1, 24},        // not a number: one slot per block
      {"-5", 16, 1, 24},         // nor is a negative size
      {"", 16, 1, 24},
  };
  const char* saved = std::getenv("OTCLIB_POOLBLOCKSIZE");
  std::string keep = saved ? saved : "";
  for (const auto& c : cases) {
    if (c.value) ::setenv("OTCLIB_POOLBLOCKSIZE", c.value, 1);
    else ::unsetenv("OTCLIB_POOLBLOCKSIZE");
    OTC_Pool pool(c.element);
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    EXPECT_EQ(pool.GetSlotsPerBlock(), c.slotsPerBlock);
    EXPECT_EQ(pool.GetBlockSize(), c.block);
  }
  if (saved) ::setenv("OTCLIB_POOLBLOCKSIZE", keep.c_str(), 1);
  else ::unsetenv("OTCLIB_POOLBLOCKSIZE");
}

TEST(Pool, SlotsComeFromBlocksAndAreReusedLastInFirstOut) {
  OTC_Pool pool(24, 8192);
  std::vector<char*> slots;
  for (int i = 0; i < 341; ++i) slots.push_back(static_cast<char*>(pool.takeSlot()));
  EXPECT_EQ(pool.GetBlockCount(), 1);
  // A fresh block hands out its slots in ascending address order.
  for (int i = 1; i < 341; ++i) EXPECT_EQ(slots[i] - slots[i - 1], 24);
  for (char* s : slots) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s) % alignof(double), 0u);

  slots.push_back(static_cast<char*>(pool.takeSlot()));
  EXPECT_EQ(pool.GetBlockCount(), 2);
  EXPECT_EQ(pool.GetTotalSlots(), 682);
  EXPECT_EQ(pool.GetSlotsInUse(), 342);

  void* a = slots[10];
  void* b = slots[20];
  pool.returnSlot(a);
  pool.returnSlot(b);
  EXPECT_EQ(pool.takeSlot(), b);
  EXPECT_EQ(pool.takeSlot(), a);

  for (char* s : slots) pool.returnSlot(s);
  EXPECT_EQ(pool.GetSlotsInUse(), 0);
}

TEST(Pool, GrabMemoryAddsAStandardOrALargerBlock) {
  OTC_Pool pool(16, 4096);
  pool.grabMemory(0);
  EXPECT_EQ(pool.GetBlockCount(), 1);
  EXPECT_EQ(pool.GetTotalSlots(), 255);
  pool.grabMemory(8000);  // (8000 - 8) / 16 slots
  EXPECT_EQ(pool.GetBlockCount(), 2);
  EXPECT_EQ(pool.GetTotalSlots(), 255 + 499);
  // Every slot of both blocks can be taken without a further block.
  std::vector<void*> taken;
  for (int i = 0; i < 255 + 499; ++i) taken.push_back(pool.takeSlot());
  EXPECT_EQ(pool.GetBlockCount(), 2);
  for (void* p : taken) pool.returnSlot(p);
}

TEST(Pool, ReleaseWhenIdleWaitsForTheLastSlot) {
  OTC_Pool pool(16, 4096);
  void* a = pool.takeSlot();
  void* b = pool.takeSlot();
  pool.ReleaseWhenIdle();
  EXPECT_EQ(pool.GetBlockCount(), 1);  // still in use: the blocks stay
  pool.returnSlot(a);
  EXPECT_EQ(pool.GetBlockCount(), 1);
  pool.returnSlot(b);
  EXPECT_EQ(pool.GetBlockCount(), 0);  // released with the last slot
  // A released pool still works.
  void* c = pool.takeSlot();
  EXPECT_EQ(pool.GetBlockCount(), 1);
  pool.returnSlot(c);
}

// Every slot still in use over several blocks is destroyed once, none that
// went back; the pool is empty afterwards and still works.
TEST(Pool, ReleaseAllDestroysTheSlotsInUse) {
  OTC_Pool pool(16, 64);  // 3 slots to a block
  std::vector<void*> taken;
  for (int i = 0; i < 8; ++i) taken.push_back(pool.takeSlot());
  pool.returnSlot(taken[2]);
  pool.returnSlot(taken[6]);
  static std::vector<void*> destroyed;
  destroyed.clear();
  pool.ReleaseAll([](void* slot) { destroyed.push_back(slot); });
  std::vector<void*> expected = {taken[0], taken[1], taken[3], taken[4], taken[5], taken[7]};
  std::sort(expected.begin(), expected.end());
  std::sort(destroyed.begin(), destroyed.end());
  EXPECT_EQ(destroyed, expected);
  EXPECT_EQ(pool.GetBlockCount(), 0);
  EXPECT_EQ(pool.GetSlotsInUse(), 0);
  EXPECT_EQ(pool.GetTotalSlots(), 0);
  void* again = pool.takeSlot();
  EXPECT_EQ(pool.GetBlockCount(), 1);
  pool.returnSlot(again);
}

TEST(Pool, ListNodesComeFromTheNodePool) {
  const int before = gDListElementPool.GetSlotsInUse();
  {
    DList<int*> ints;
    DList<double> doubles;
    int x = 0;
    ints.addAtTail(&x);
    ints.addAtHead(&x);
    doubles.addAtTail(1.5);
    EXPECT_EQ(gDListElementPool.GetSlotsInUse(), before + 3);
    ints.detach(&x, 0);
    EXPECT_EQ(gDListElementPool.GetSlotsInUse(), before + 2);
  }
  EXPECT_EQ(gDListElementPool.GetSlotsInUse(), before);
}

struct TNoInit {
  int a;
  double b;
  char text[40];
  void* p;
  TNoInit() {}  // sets nothing: the allocation's zero fill shows
};

TEST(GlobalAllocation, NewObjectsStartZeroed) {
  // Dirty the heap first, so that a reused block would show garbage.
  for (int i = 0; i < 8; ++i) {
    char* junk = new char[sizeof(TNoInit)];
    for (std::size_t k = 0; k < sizeof(TNoInit); ++k) junk[k] = static_cast<char>(0xA5);
    delete[] junk;
  }
  TNoInit* t = new TNoInit;
  EXPECT_EQ(t->a, 0);
  EXPECT_EQ(t->b, 0.0);
  EXPECT_EQ(t->p, nullptr);
  for (char c : t->text) EXPECT_EQ(c, 0);
  delete t;

  TNoInit* none = nullptr;
  delete none;  // deleting null does nothing
}

// A pooled object that sets nothing itself, and a derived one too large
// for a slot.
struct TPooledNoInit : TSmallPoolAllocated {
  long a;
  char text[16];
  TPooledNoInit() {}
  virtual ~TPooledNoInit() = default;
};
static_assert(sizeof(TPooledNoInit) <= kSmallObjectSlotSize);
struct TPooledLarge : TPooledNoInit {
  char more[64];
  TPooledLarge() {}
};

TEST(SmallObjectPool, SlotsComeZeroedAndLargerObjectsGoToTheHeap) {
  const int before = gSmallObjectPool.GetSlotsInUse();
  // A slot given back dirty and taken again (last in, first out) reads as
  // fresh heap memory would.
  auto* dirty = new TPooledNoInit;
  EXPECT_EQ(gSmallObjectPool.GetSlotsInUse(), before + 1);
  dirty->a = -1;
  for (char& c : dirty->text) c = 'x';
  delete dirty;
  EXPECT_EQ(gSmallObjectPool.GetSlotsInUse(), before);
  auto* fresh = new TPooledNoInit;
  EXPECT_EQ(fresh->a, 0);
  for (char c : fresh->text) EXPECT_EQ(c, 0);

  // Released through the base: the size of the whole object decides.
  TPooledNoInit* large = new TPooledLarge;
  EXPECT_EQ(gSmallObjectPool.GetSlotsInUse(), before + 1);
  for (char c : static_cast<TPooledLarge*>(large)->more) EXPECT_EQ(c, 0);
  delete large;
  delete fresh;
  EXPECT_EQ(gSmallObjectPool.GetSlotsInUse(), before);
}

#if !defined(KV_ASAN)
// AddressSanitizer stops the program on an impossible allocation instead of
// failing it, so these run in plain builds only.
TEST(GlobalAllocation, ExhaustionThrowsOrAnswersNull) {
  const std::size_t huge = SIZE_MAX / 2;
  EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
  EXPECT_THROW(::operator delete(::operator new(huge)), std::bad_alloc);
}
#endif

}  // namespace
