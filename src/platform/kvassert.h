#pragma once
// One assert for broken invariants: it reports where and ends the process.
// It is active in every build, since a broken invariant in a diagram editor
// would otherwise go on to corrupt the user's file.

namespace kv {
[[noreturn]] void AssertFailed(const char* expr, const char* file, int line);
}

#define KV_ASSERT(expr) \
  ((expr) ? static_cast<void>(0) : ::kv::AssertFailed(#expr, __FILE__, __LINE__))
