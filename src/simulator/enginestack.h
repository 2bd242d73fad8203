#pragma once
// The engine's own stack.  Elaboration and the run walk a design's
// hierarchy recursively, so the program gives the engine a stack as large
// as drelcmd's thread has (the pages are taken only as far as they are
// used).  The engine stays on the calling thread, as the windows it reports
// to need; a call made while already on that stack runs where it is.
#include <functional>
#include <type_traits>

// Runs work on the engine's stack and returns when it is done; an exception
// it throws comes out here.
void RunOnEngineStack(const std::function<void()>& work);

// Whether the caller is running on the engine's stack now.
bool OnEngineStack();

template <class F>
auto CallOnEngineStack(F&& work) -> decltype(work()) {
  if constexpr (std::is_void_v<decltype(work())>) {
    RunOnEngineStack(work);
  } else {
    decltype(work()) result{};
    RunOnEngineStack([&] { result = work(); });
    return result;
  }
}
