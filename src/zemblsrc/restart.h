#pragma once
// Putting a compiled design back at time 0 without compiling it again.
//
// Once a design is built and ready to run, restart_capture takes an image
// of everything a run may change: the bytes of every block the engine holds
// (the tree, the values, the process and marker records, the gate network)
// and the run-time globals each module registers with restart_keeps.  While
// the image is held, a block it covers that the run frees stays allocated,
// so that restart_design can lay the image back over the same addresses:
// every pointer inside it stays good.  What the run made after the image is
// given back.
//
// Designs whose state lives where no image reaches (a user's PLI
// application and its own memory, SDF annotation, tasks written over the
// PLI) are refused: their host compiles them again instead.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zembl {

// One module's run-time state, taken with the image and put back with it.
class restart_part {
 public:
  virtual ~restart_part() = default;
  virtual void capture() = 0;
  virtual void restore() = 0;
};
// Registered parts live as long as the program.
bool restart_register(std::unique_ptr<restart_part> part);

template <class T>
class restart_value final : public restart_part {
 public:
  explicit restart_value(T& var) : fVar(var) {}
  void capture() override { fSaved.emplace(fVar); }
  void restore() override {
    if (fSaved) fVar = *fSaved;
  }

 private:
  T& fVar;
  std::optional<T> fSaved;
};

template <class T, size_t N>
class restart_value<T[N]> final : public restart_part {
 public:
  explicit restart_value(T (&var)[N]) : fVar(var) {}
  void capture() override { fSaved.assign(std::begin(fVar), std::end(fVar)); }
  void restore() override {
    if (fSaved.size() == N) std::copy(fSaved.begin(), fSaved.end(), std::begin(fVar));
  }

 private:
  T (&fVar)[N];
  std::vector<T> fSaved;
};

// Registers globals whose value the image takes as it is at the capture
// (copied, containers included) and gives back at every restart.
template <class... T>
bool restart_keeps(T&... vars) {
  (restart_register(std::make_unique<restart_value<T>>(vars)), ...);
  return true;
}

// A module's own steps around the image (a pointer into a container found
// again by its place, a stream closed, blocks of its own): they run before
// the registered values are put back, and forget when the image goes.
bool restart_hooks(void (*capture)(), void (*restore)(), void (*forget)() = nullptr);

// Takes the image of a design that is ready to run; false, with the reason
// in restart_refusal(), when the design cannot be restarted soundly.
bool restart_capture();
// Whether an image is held and nothing since has made it unsound.
bool restart_available();
// Why the last capture was refused or the image was given up (empty: none).
const std::string& restart_refusal();
// Makes the held image unusable: the design is compiled again next time.
void restart_refuse(const char* why);
// Lays the image back: the design stands as it stood after its compile, at
// time 0, ready to run.  Only while restart_available().
void restart_design();
// Gives the image back (a new compile, the end of the engine's state).
void restart_forget();

}  // namespace zembl
