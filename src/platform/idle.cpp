#include "platform/idle.h"

#include <utility>

namespace kv {
namespace {
TIdleWaker& Waker() {
  static TIdleWaker waker;
  return waker;
}
}  // namespace

TIdleWaker SetIdleWaker(TIdleWaker waker) { return std::exchange(Waker(), std::move(waker)); }

void WakeIdle() {
  if (Waker()) Waker()();
}

}  // namespace kv
