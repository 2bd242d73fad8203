#include "platform/kvassert.h"

#include <cstdio>
#include <cstdlib>

namespace kv {
void AssertFailed(const char* expr, const char* file, int line) {
  std::fprintf(stderr, "Assert: %s. File %s. Line %d\n", expr, file, line);
  std::fflush(stderr);
  std::abort();
}
}  // namespace kv
