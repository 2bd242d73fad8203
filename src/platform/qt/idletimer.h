#pragma once
// The idle runner: a zero-interval timer that calls the idle step once per
// pass of the event loop, after the input events of that pass, and stops as
// soon as the step reports that it has nothing more to do.  So a running
// simulation advances one bounded slice at a time while keys and the mouse
// are still served between the slices, and an idle program costs nothing.
#include <QObject>
#include <QTimer>
#include <functional>

#include "platform/idle.h"

namespace kv::qt {

class TIdleTimer : public QObject {
 public:
  // The step returns true while it wants more idle time.
  using TIdleStep = std::function<bool()>;

  // Installs itself as the idle waker; the previous waker comes back on
  // destruction.
  explicit TIdleTimer(TIdleStep step, QObject* parent = nullptr);
  ~TIdleTimer() override;

  // There is work: the step runs from the next pass of the event loop on.
  void Wake();
  bool IsRunning() const { return fTimer.isActive(); }
  // How often the step has run (for tests and benchmarks).
  long long Steps() const { return fSteps; }

 private:
  void Step();

  TIdleStep fStep;
  QTimer fTimer;
  TIdleWaker fPrevious;
  long long fSteps = 0;
};

}  // namespace kv::qt
