#pragma once
// Idle processing as model code sees it: work that runs in slices while the
// user interface has nothing else to do (a running simulation).  Whoever has
// such work calls WakeIdle; the program's idle runner then calls the
// application's idle step until that step reports no more work.  Without a
// runner (tests, command-line tools) WakeIdle does nothing.
#include <functional>

namespace kv {

using TIdleWaker = std::function<void()>;
// Installs the runner's wake call (empty: none) and returns the previous one.
TIdleWaker SetIdleWaker(TIdleWaker waker);
void WakeIdle();

}  // namespace kv
