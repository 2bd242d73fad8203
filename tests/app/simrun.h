#pragma once
// A project's Run command as a user gives it and waits for its end, and the
// log tab the run writes to: shared by the stories that run a design.
#include <QPlainTextEdit>
#include <QTest>
#include <string>

#include "app/apptest.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "simulator/backend.h"

namespace simrun {

// What the simulation log tab shows.
inline std::string LogTabText() {
  TReportWindow* w = GetReportWnd();
  auto* tab = w ? dynamic_cast<QPlainTextEdit*>(w->SimLogTab ? w->SimLogTab->Window() : nullptr) : nullptr;
  return tab ? tab->toPlainText().toStdString() : std::string();
}

// Run, then wait until the run ends: true when it ended well.
inline bool RunToEnd(apptest::TProgramRun& run) {
  run.Trigger(337);  // Run
  return QTest::qWaitFor([] { return GetSimulator()->GetRunState() != kSimRunning; }, 20000) &&
         GetSimulator()->GetRunState() == kSimGood;
}

}  // namespace simrun
