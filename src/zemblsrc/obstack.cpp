#include "zemblsrc/obstack.h"

#include <cstring>

#include "zemblsrc/shell.h"
#include "zemblsrc/verilog.h"

#if defined(KV_ASAN)
#include <sanitizer/asan_interface.h>
// A kept chunk is out of reach until a pool takes it again: a node of a
// finished compile that is still used is reported as it is on the heap.
#define KV_CHUNK_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KV_CHUNK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KV_CHUNK_POISON(p, n) ((void)(p), (void)(n))
#define KV_CHUNK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace zembl {

#define OB_ASSERT(c) \
  do {               \
    if (!(c)) _Assert("obstack", __LINE__); \
  } while (0)

namespace {

// Chunks of the standard size that released pools gave up, for the four
// pools the next compile starts with: a compile of a few lines (the
// editor's check as one types, or a fuzzer's input) spent more on taking
// those four chunks from the host and giving them back than on its own
// reading.  No more are kept, so that a compile's start still leaves the
// host holding what it held before the last one; a kept chunk is cleared
// as the host's block came, and goes back to its host when another host
// takes over (obstack_drop_spares).
constexpr int kSpareChunks = 4;
obstack_chunk* gSpareChunks[kSpareChunks];
int gSpareCount;

void give_up_chunk(obstack_chunk* c) {
  if (c->capacity == kObstackChunkSize && gSpareCount < kSpareChunks && shell_set_aside(c)) {
    KV_CHUNK_POISON(c->data(), size_t(c->capacity));
    gSpareChunks[gSpareCount++] = c;
  } else {
    shell_free(c);
  }
}

obstack_chunk* new_chunk(int32_t capacity, obstack_chunk* prev) {
  obstack_chunk* c;
  if (capacity == kObstackChunkSize && gSpareCount > 0) {
    c = gSpareChunks[--gSpareCount];
    shell_take_back(c);
    KV_CHUNK_UNPOISON(c->data(), size_t(capacity));
    std::memset(c->data(), 0, size_t(capacity));
  } else {
    c = static_cast<obstack_chunk*>(xmalloc(sizeof(obstack_chunk) + size_t(capacity)));
  }
  c->prev = prev;
  c->capacity = capacity;
  c->base = 0;
  c->next = 0;
  c->pad = 0;
  return c;
}

void check_handle(obstack* h) {
  OB_ASSERT(h != nullptr);
  OB_ASSERT(h->chunk != nullptr);
}

void check_chunk(const obstack_chunk* c) {
  OB_ASSERT(0 <= c->base && c->base <= c->next && c->next <= c->capacity);
}

// Room for n more bytes of the object under construction; returns where they go.
char* make_room(obstack* h, long n) {
  obstack_chunk* c = h->chunk;
  if (long(c->capacity) - c->next < n) {
    const long size = c->next - c->base;
    long cap = size + n;
    if (cap < h->chunk_size) cap = h->chunk_size;
    if (cap > INT32_MAX - long(sizeof(obstack_chunk))) fatal("Memory exhausted.");
    obstack_chunk* nc = new_chunk(int32_t(cap), c);
    if (++h->chunks >= kObstackGrowAfter && h->chunk_size < kObstackMaxChunkSize)
      h->chunk_size = h->chunk_size * 2 > kObstackMaxChunkSize ? kObstackMaxChunkSize : h->chunk_size * 2;
    std::memcpy(nc->data(), c->data() + c->base, size_t(size));
    nc->next = int32_t(size);
    h->chunk = nc;
    c = nc;
  }
  char* p = c->data() + c->next;
  c->next += int32_t(n);
  // Space given back to a mark may have held a record's fenced-off end.
  KV_CHUNK_UNPOISON(p, size_t(n));
  return p;
}

// Ends the object under construction of a checked chunk: the next one
// starts aligned.
char* finish_object(obstack* h, obstack_chunk* c) {
  char* start = c->data() + c->base;
  const int32_t a = h->alignment;
  int32_t n = (c->next + a - 1) / a * a;
  if (n > c->capacity) n = c->capacity;
  c->base = c->next = n;
  return start;
}

}  // namespace

void obstack_init(obstack* h) {
  OB_ASSERT(h != nullptr);
  h->alignment = 8;
  h->chunk_size = kObstackChunkSize;
  h->chunks = 1;
  h->chunk = new_chunk(kObstackChunkSize, nullptr);
}

// The commonest call of all (every tree node): the handle and the chunk
// are checked once, not again for the object's end.
void* obstack_alloc(obstack* h, long length) {
  check_handle(h);
  const obstack_chunk* c = h->chunk;
  // With no object under construction (base == next) the chunk's check is
  // 0 <= next <= capacity, one unsigned comparison.
  OB_ASSERT(c->base == c->next && uint32_t(c->next) <= uint32_t(c->capacity));
  OB_ASSERT(length >= 0);
  make_room(h, length);
  return finish_object(h, h->chunk);
}

void* obstack_copy(obstack* h, const void* src, long length) {
  void* p = obstack_alloc(h, length);
  if (length) std::memcpy(p, src, size_t(length));
  return p;
}

void* obstack_copy0(obstack* h, const void* src, long length) {
  char* p = static_cast<char*>(obstack_alloc(h, length + 1));
  if (length) std::memcpy(p, src, size_t(length));
  p[length] = 0;
  return p;
}

void obstack_grow(obstack* h, const void* src, long length) {
  check_handle(h);
  char* p = make_room(h, length);
  if (length) std::memcpy(p, src, size_t(length));
}

void obstack_ptr_grow(obstack* h, const void* ptr) { obstack_grow(h, &ptr, sizeof ptr); }

long obstack_object_size(obstack* h) {
  check_handle(h);
  check_chunk(h->chunk);
  return h->chunk->next - h->chunk->base;
}

void* obstack_base(obstack* h) {
  check_handle(h);
  check_chunk(h->chunk);
  return h->chunk->data() + h->chunk->base;
}

void* obstack_next_free(obstack* h) {
  check_handle(h);
  check_chunk(h->chunk);
  return h->chunk->data() + h->chunk->next;
}

void obstack_set_base(obstack* h, void* p) {
  check_handle(h);
  obstack_chunk* c = h->chunk;
  check_chunk(c);
  char* q = static_cast<char*>(p);
  OB_ASSERT(q >= c->data() && q <= c->data() + c->capacity);
  c->base = int32_t(q - c->data());
  OB_ASSERT(c->base <= c->next);
}

void* obstack_finish(obstack* h) {
  check_handle(h);
  check_chunk(h->chunk);
  return finish_object(h, h->chunk);
}

void obstack_free(obstack* h, void* mark) {
  check_handle(h);
  char* m = static_cast<char*>(mark);
  obstack_chunk* c = h->chunk;
  while (c->prev) {
    check_chunk(c);
    if (m && m >= c->data() && m <= c->data() + c->capacity) break;
    obstack_chunk* prev = c->prev;
    shell_free(c);
    c = prev;
  }
  h->chunk = c;
  check_chunk(c);
  h->chunks = 0;
  for (obstack_chunk* k = c; k; k = k->prev) ++h->chunks;
  if (m) {
    OB_ASSERT(m >= c->data() && m <= c->data() + c->capacity);
    c->base = c->next = int32_t(m - c->data());
  } else {
    c->base = c->next = 0;
  }
}

void obstack_drop_spares() {
  while (gSpareCount > 0) {
    obstack_chunk* c = gSpareChunks[--gSpareCount];
    KV_CHUNK_UNPOISON(c->data(), size_t(c->capacity));
    shell_free(c);
  }
}

void obstack_release(obstack* h) {
  if (!h) return;
  obstack_chunk* c = h->chunk;
  while (c) {
    obstack_chunk* prev = c->prev;
    give_up_chunk(c);
    c = prev;
  }
  h->chunk = nullptr;
}

}  // namespace zembl
