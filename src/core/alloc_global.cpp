// Global allocation hands out zero-filled memory: much of the model relies on
// fresh objects starting with every member cleared.  The throwing forms still
// throw std::bad_alloc on exhaustion (the standard library and Qt rely on it);
// the nothrow forms answer null.  Deleting null is a no-op.
#include <cstdlib>
#include <new>

namespace {
void* ZeroAlloc(std::size_t n) noexcept { return std::calloc(1, n ? n : 1); }

void* ZeroAllocAligned(std::size_t n, std::size_t align) noexcept {
  if (align < sizeof(void*)) align = sizeof(void*);
  std::size_t rounded = (n + align - 1) / align * align;
  if (rounded == 0) rounded = align;
  void* p = std::aligned_alloc(align, rounded);
  if (p) __builtin_memset(p, 0, rounded);
  return p;
}

void* ThrowIfNull(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return ThrowIfNull(ZeroAlloc(n)); }
void* operator new[](std::size_t n) { return ThrowIfNull(ZeroAlloc(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return ZeroAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return ZeroAlloc(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  return ThrowIfNull(ZeroAllocAligned(n, static_cast<std::size_t>(a)));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return ThrowIfNull(ZeroAllocAligned(n, static_cast<std::size_t>(a)));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return ZeroAllocAligned(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return ZeroAllocAligned(n, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
