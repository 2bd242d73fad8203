#include "app/controls/beep.h"

#include <QApplication>

namespace {
int gBeeps = 0;
}

namespace kv {

void MessageBeep() {
  ++gBeeps;
  QApplication::beep();
}

int BeepCount() { return gBeeps; }

}  // namespace kv
