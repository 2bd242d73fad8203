#pragma once
// Stack-like memory pools: objects are handed out in order from large chunks,
// the newest object may grow in place, and a pool is released back to a mark.
#include <cstdint>

namespace zembl {

struct obstack_chunk {
  obstack_chunk* prev;
  int32_t capacity;  // bytes in the data area
  int32_t base;      // offset of the object under construction
  int32_t next;      // offset of the first free byte
  int32_t pad;
  char* data() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(sizeof(obstack_chunk) % 8 == 0, "chunk data must stay 8-aligned");

struct obstack {
  obstack_chunk* chunk;
  int32_t alignment;
  int32_t chunk_size;  // data bytes of the next standard chunk
  int32_t chunks;      // chunks made so far
};

constexpr int32_t kObstackChunkSize = 4080;
// A pool that has made this many chunks doubles its chunk size for the next
// ones, up to the largest size: a design of millions of nodes then asks the
// host for hundreds of blocks, not hundreds of thousands.
constexpr int32_t kObstackGrowAfter = 8;
constexpr int32_t kObstackMaxChunkSize = (1 << 20) - 64;

void obstack_init(obstack* h);
void* obstack_alloc(obstack* h, long length);
void* obstack_copy(obstack* h, const void* src, long length);
void* obstack_copy0(obstack* h, const void* src, long length);
void obstack_grow(obstack* h, const void* src, long length);
void obstack_ptr_grow(obstack* h, const void* ptr);
long obstack_object_size(obstack* h);
void* obstack_base(obstack* h);
void* obstack_next_free(obstack* h);
void obstack_set_base(obstack* h, void* p);
void* obstack_finish(obstack* h);
void obstack_free(obstack* h, void* mark);
// Returns every chunk, the first one included, to the host and clears the
// handle; a compile starts from nothing instead of keeping the last design.
void obstack_release(obstack* h);
// Gives the chunks that released pools keep for the next compile back to
// the host that made them; called before another host takes over.
void obstack_drop_spares();

}  // namespace zembl
