#pragma once
// One started program for all the cases of a test file (a start under the
// sanitizers costs a second): its own settings folder, a work folder, and
// scripted message boxes and dialogs.  Members are made in this order and
// go in the reverse one, the program first.
#include "apptest.h"

namespace apptest {

struct TSuiteRun {
  kvtest::TTempDir home;
  kvtest::TTempDir work;
  THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  TProgramRun run;
};

}  // namespace apptest
