#pragma once
// Records of one kind handed out from runs taken from the shell, which
// counts what the simulation holds. A small design takes one short run;
// later runs are large enough for the regions that become huge pages
// (hugemem.h), for a large design touches its records all over on every
// cycle. The next compile gives every run back at once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zemblsrc/shell.h"
#include "zemblsrc/verilog.h"

namespace zembl {

template <class T, size_t kFirst, size_t kLater, size_t kAlign = alignof(T)>
class TRecordRuns {
  // The shell's blocks keep the alignment of any scalar: a larger one is
  // made by taking room to step forward in.
  static constexpr size_t kSlack = kAlign > alignof(std::max_align_t) ? kAlign - 1 : 0;

 public:
  // A run's bytes, as asked of the shell.
  static constexpr size_t Bytes(size_t records) { return sizeof(T) * records + kSlack; }

  T* New() {
    if (fLeft == 0) {
      fLength = fRuns.empty() ? kFirst : kLater;
      auto* run = static_cast<char*>(xmalloc(Bytes(fLength)));
      fRuns.push_back(run);
      fRun = reinterpret_cast<T*>(run + (kAlign - reinterpret_cast<uintptr_t>(run) % kAlign) % kAlign);
      fLeft = fLength;
    }
    return fRun + (fLength - fLeft--);
  }

  void FreeAll() {
    for (char* run : fRuns) shell_free(run);
    fRuns.clear();
    fLeft = 0;
    fRun = nullptr;
  }

 private:
  std::vector<char*> fRuns;  // as allocated
  T* fRun = nullptr;         // the run records are taken from
  size_t fLength = 0;        // its length in records
  size_t fLeft = 0;
};

}  // namespace zembl
