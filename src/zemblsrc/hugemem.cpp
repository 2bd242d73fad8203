#include "zemblsrc/hugemem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#define ZEMBL_HUGE_PAGES 1
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif
#endif

namespace zembl {

#ifdef ZEMBL_HUGE_PAGES

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kPage = 4096;
// Several huge pages, so that blocks of a megabyte leave little unused at a
// region's end; pages of a region that no block reaches are never touched.
constexpr size_t kRegion = size_t(16) << 20;
// A huge page is made only where this share of its small pages is already
// in use: parts of some blocks are never written, and a huge page there
// would only add to the process's memory.
constexpr size_t kDensePages = kHugePage / kPage * 7 / 8;

// At the start of every region; a block's region is found by rounding its
// address down, so blocks need no header of their own.
struct RegionHead {
  uint32_t live;     // blocks not yet freed
  uint32_t used;     // bytes handed out, this header included
  uint32_t clean;    // bytes from here on were never handed out: still zero
  uint32_t settled;  // bytes already offered as huge pages
};
constexpr size_t kHeadSize = 32;
static_assert(sizeof(RegionHead) <= kHeadSize);

RegionHead* region_of(void* p) {
  return reinterpret_cast<RegionHead*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kRegion - 1));
}

RegionHead* gCurrent = nullptr;  // the region new blocks come from
std::vector<RegionHead*> gRegions;
// Blocks freed while their region lives on: taken again before the region
// grows, so that a pool emptied and filled during a run does not eat up
// region after region.
struct FreeBlock {
  char* at;
  size_t size;
};
std::vector<FreeBlock> gFree;

void forget_free_blocks(RegionHead* r) {
  std::erase_if(gFree, [r](const FreeBlock& f) { return region_of(f.at) == r; });
}

// A fresh region aligned to its size, so that its huge pages line up.
RegionHead* new_region() {
  void* raw = mmap(nullptr, 2 * kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kRegion - 1) & ~uintptr_t(kRegion - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t end = start + 2 * kRegion;
  if (end > aligned + kRegion) munmap(reinterpret_cast<void*>(aligned + kRegion), end - (aligned + kRegion));
  auto* head = reinterpret_cast<RegionHead*>(aligned);
  head->live = 0;
  head->used = kHeadSize;
  head->clean = kHeadSize;
  head->settled = 0;
  gRegions.push_back(head);
  return head;
}

void drop_region(RegionHead* r) {
  forget_free_blocks(r);
  gRegions.erase(std::find(gRegions.begin(), gRegions.end(), r));
  munmap(r, kRegion);
}

}  // namespace

void* huge_alloc(size_t n, size_t align) {
  if (n < kHugeBlockMin || n > kHugeBlockMax || align == 0 || align > 64 || (align & (align - 1)) != 0)
    return nullptr;
  auto fits = [&](RegionHead* r, size_t& at) {
    at = (size_t(r->used) + align - 1) & ~(align - 1);
    return at <= kRegion && kRegion - at >= n;
  };
  // The smallest freed block that takes it, whole, if it is not much larger.
  FreeBlock* best = nullptr;
  for (FreeBlock& f : gFree) {
    const bool takes = f.size >= n && f.size / 2 <= n && reinterpret_cast<uintptr_t>(f.at) % align == 0;
    if (takes && (!best || f.size < best->size)) best = &f;
  }
  if (best) {
    char* p = best->at;
    *best = gFree.back();
    gFree.pop_back();
    ++region_of(p)->live;
    std::memset(p, 0, n);
    return p;
  }
  size_t at = 0;
  if (!gCurrent || !fits(gCurrent, at)) {
    RegionHead* r = new_region();
    if (!r) return nullptr;
    // The old region now lives on only through its blocks.
    if (gCurrent && gCurrent->live == 0) drop_region(gCurrent);
    gCurrent = r;
    fits(gCurrent, at);
  }
  char* p = reinterpret_cast<char*>(gCurrent) + at;
  // Blocks come zeroed, as the host's do; only reused space needs it.
  if (at < gCurrent->clean) std::memset(p, 0, std::min<size_t>(n, gCurrent->clean - at));
  gCurrent->used = uint32_t(at + n);
  gCurrent->clean = std::max(gCurrent->clean, gCurrent->used);
  ++gCurrent->live;
  return p;
}

void huge_free(void* p, size_t n) {
  if (!p) return;
  RegionHead* r = region_of(p);
  if (--r->live != 0) {
    // The block's whole pages go back to the system until it is taken
    // again, so the process holds no more than its live blocks.
    char* c = static_cast<char*>(p);
    char* first = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(c) + kPage - 1) & ~uintptr_t(kPage - 1));
    char* last = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(c + n) & ~uintptr_t(kPage - 1));
    if (last > first) madvise(first, size_t(last - first), MADV_DONTNEED);
    gFree.push_back({c, n});
    return;
  }
  if (r == gCurrent) {
    // Kept for the next blocks: a pool that is emptied and filled again
    // does not map and unmap a region each time.
    forget_free_blocks(r);
    r->used = kHeadSize;
    r->settled = 0;
    return;
  }
  drop_region(r);
}

void huge_settle() {
  std::vector<unsigned char> resident(kHugePage / kPage);
  for (RegionHead* r : gRegions) {
    char* base = reinterpret_cast<char*>(r);
    // Only whole huge pages below the last block handed out: the one that
    // blocks still grow into is left as it is.
    const size_t end = size_t(r->used) / kHugePage * kHugePage;
    for (size_t at = r->settled; at < end; at += kHugePage) {
      if (mincore(base + at, kHugePage, resident.data()) != 0) break;
      size_t n = 0;
      for (unsigned char c : resident) n += c & 1;
      // A kernel without the call refuses it; the pages just stay small.
      if (n >= kDensePages) madvise(base + at, kHugePage, MADV_COLLAPSE);
    }
    r->settled = uint32_t(std::max<size_t>(r->settled, end));
  }
}

#else

void* huge_alloc(size_t, size_t) { return nullptr; }
void huge_free(void*, size_t) {}
void huge_settle() {}

#endif

}  // namespace zembl
