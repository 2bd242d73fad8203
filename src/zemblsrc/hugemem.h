#pragma once
// Large blocks from regions that the kernel may back with huge pages.
// A large design's nodes, lists and markers are read all over on every
// cycle; in 4 KiB pages their tens of megabytes need far more address
// translations than the processor keeps, so many reads first walk the page
// tables. Regions hold several blocks one after the other; a freed block's
// pages go back to the system at once and its space is taken again, and a
// region goes back when its last block is freed.
#include <cstddef>

namespace zembl {

// Sanitizer builds leave the engine's blocks with the host, whose allocator
// checks every access to them.
#if defined(KV_ASAN)
constexpr bool kHugeRegionsInUse = false;
#else
constexpr bool kHugeRegionsInUse = true;
#endif

// Smallest block worth a place in a region: smaller ones would keep a
// region alive for little, and a small design takes none at all.
constexpr size_t kHugeBlockMin = size_t(64) << 10;
// Largest: the few larger blocks (a source text, a large memory) are mostly
// one-offs, and a freed one would leave a large hole in its region.
constexpr size_t kHugeBlockMax = size_t(1) << 20;

// A zeroed block of n bytes aligned to `align` (a power of two up to 64), or
// null where no region takes it (a size out of bounds, a system without
// regions, or one that refused): the caller then uses its usual allocator.
void* huge_alloc(size_t n, size_t align);
// Gives back a block of n bytes from huge_alloc.
void huge_free(void* p, size_t n);
// Once a design is built: the regions' parts that are densely in use become
// huge pages. Pages stay small where the system cannot or will not.
void huge_settle();

}  // namespace zembl
