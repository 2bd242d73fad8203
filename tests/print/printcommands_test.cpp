// Which print commands can run, with and without a diagram.
#include <gtest/gtest.h>

#include "core/active.h"
#include "print/printcommands.h"

namespace {

TEST(PrintCommands, PrintingNeedsADiagramSetupAndCopiesDoNot) {
  const TActiveDiagram saved = gActiveDiagram();
  // Clearing the shared active diagram gives the first loop a state without a diagram, whatever an
  // earlier test left behind.
  gActiveDiagram() = TActiveDiagram{};
  struct Case {
    int id;
    bool without, with;
  } cases[] = {{CM_FILEPRINT, false, true},         {CM_PRINTPARMS, false, true},
               {CM_FILEPRINTSETUP, true, true},     {CM_OLECOPYTOCLIPBOARD, true, true},
               {CM_OLECOPYVIEWTOCLIPBOARD, true, true}, {17, true, true}};
  for (const Case& c : cases) EXPECT_EQ(PrintCommandEnabled(c.id), c.without) << c.id;
  gActiveDiagram().diagram = reinterpret_cast<TTimingDiagram*>(&gActiveDiagram());  // never followed
  for (const Case& c : cases) EXPECT_EQ(PrintCommandEnabled(c.id), c.with) << c.id;
  // The copy goes back so that no later test in this process finds the made-up pointer and follows
  // it.
  gActiveDiagram() = saved;
}

}  // namespace
