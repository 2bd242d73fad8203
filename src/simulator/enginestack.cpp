#include "simulator/enginestack.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <cstddef>
#include <cstdint>
#include <exception>

#include "zemblsrc/verilog.h"

#if defined(__SANITIZE_ADDRESS__)
#define KV_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ASAN_FIBERS 1
#endif
#endif
#ifdef KV_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// As drelcmd's thread: two gigabytes of address space, taken as used.
constexpr std::size_t kStackSize = std::size_t(2) << 30;
// A page never mapped below the stack turns an overflow into a fault at once.
constexpr std::size_t kGuard = std::size_t(1) << 16;

struct TEngineStack {
  char* base = nullptr;  // lowest address, the guard included
  bool active = false;
  ucontext_t caller{};
  ucontext_t engine{};
  const std::function<void()>* work = nullptr;
  std::exception_ptr failure;
  const void* callerBottom = nullptr;
  std::size_t callerSize = 0;
};

TEngineStack& Stack() {
  static TEngineStack s;
  return s;
}

void Trampoline() {
  TEngineStack& s = Stack();
#ifdef KV_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(nullptr, &s.callerBottom, &s.callerSize);
#endif
  try {
    (*s.work)();
  } catch (...) {
    s.failure = std::current_exception();
  }
#ifdef KV_ASAN_FIBERS
  // This frame ends here: no fake stack of it is kept.
  __sanitizer_start_switch_fiber(nullptr, s.callerBottom, s.callerSize);
#endif
  // uc_link takes the caller up again.
}

}  // namespace

bool OnEngineStack() { return Stack().active; }

void RunOnEngineStack(const std::function<void()>& work) {
  TEngineStack& s = Stack();
  if (s.active) {
    work();
    return;
  }
  if (!s.base) {
    void* p = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                   -1, 0);
    if (p == MAP_FAILED) {
      // No room for a second stack: the engine runs where it is called, and
      // its own check of the stack's room still refuses a design too deep.
      work();
      return;
    }
    s.base = static_cast<char*>(p);
    mprotect(s.base, kGuard, PROT_NONE);
  }
  getcontext(&s.engine);
  s.engine.uc_stack.ss_sp = s.base + kGuard;
  s.engine.uc_stack.ss_size = kStackSize - kGuard;
  s.engine.uc_link = &s.caller;
  makecontext(&s.engine, Trampoline, 0);
  s.work = &work;
  s.failure = nullptr;
  s.active = true;
  zembl::set_stack_bottom(s.base + kGuard);
#ifdef KV_ASAN_FIBERS
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(&fake, s.base + kGuard, kStackSize - kGuard);
#endif
  swapcontext(&s.caller, &s.engine);
#ifdef KV_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#endif
  zembl::set_stack_bottom(nullptr);
  s.active = false;
  s.work = nullptr;
  if (std::exception_ptr f = s.failure) {
    s.failure = nullptr;
    std::rethrow_exception(f);
  }
}
