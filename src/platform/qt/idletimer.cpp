/*
 * Runs idle work from a timer that the idle waker starts and a false or missing step stops; nested
 * instances must go in reverse order, each restoring its predecessor.
 */
#include "platform/qt/idletimer.h"

#include <utility>

namespace kv::qt {

TIdleTimer::TIdleTimer(TIdleStep step, QObject* parent) : QObject(parent), fStep(std::move(step)) {
  fTimer.setInterval(0);
  QObject::connect(&fTimer, &QTimer::timeout, this, [this] { Step(); });
  fPrevious = SetIdleWaker([this] { Wake(); });
}

TIdleTimer::~TIdleTimer() { SetIdleWaker(std::move(fPrevious)); }

void TIdleTimer::Wake() {
  if (!fTimer.isActive()) fTimer.start();
}

void TIdleTimer::Step() {
  ++fSteps;
  if (!fStep || !fStep()) fTimer.stop();
}

}  // namespace kv::qt
