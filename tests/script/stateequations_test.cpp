// The shipped state-equation script labels a row's valid segments with
// counted values in the radix the equation names, or in the row's own.
#include <gtest/gtest.h>

#include <string>

#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "script/pkg/qorhost.h"
#include "script/test/diagramfixture.h"

namespace {

// The signal dialog's row is the one the script works on.
class TRowHost : public IQorHost {
 public:
  TSignalObj* row = nullptr;
  TSignalObj* GetCurrentSignalObj() override { return row; }
};

class StateEquations : public kvtest::DiagramFixture {
 protected:
  StateEquations() { fPrevious = SetQorHost(&fHost); }
  ~StateEquations() override { SetQorHost(fPrevious); }

  // A 4-bit row of the radix with four valid segments labelled "0", its
  // state equation run: the labels, or what the script died with.
  std::string Label(const char* radix, const char* equation) {
    Load(std::string("SIGNAL\tV\nDIRECTION\toutput\nRADIX\t") + radix + "\nMSB\t3\nLSB\t0\nPROPS!\n" +
         "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\tV\t10000\t10000\t0\t1\t0\tDR\t0\nE2\tV\t20000\t20000\t0\t1\t0\tDR\t0\n"
         "E3\tV\t30000\t30000\t0\t1\t0\tDR\t0\nE4\tV\t40000\t40000\t0\t1\t0\tDR\t0\n!\n\n");
    TSignal* row = gActiveDiagram().scrSignals->head.next->item->ToSignal();
    row->Props.AddNoDup("StateEquation", equation);
    fHost.row = row;
    const std::string dir = kv::JoinPath(kv::ProgramDir(), "perl");
    const std::string died = Run("use lib '" + dir + "/lib';\ndo '" + dir + "/autostat.pl';\ndie $@ if $@;");
    if (!died.empty()) return died;
    std::string labels;
    for (TEventIterator it = row->GetFirstEvent(); it.NotAtTail(); it.GoNext())
      if (it.GetState() == 'V') labels += (labels.empty() ? "" : " ") + std::string(it.GetExStateRaw());
    return labels;
  }

 private:
  TRowHost fHost;
  IQorHost* fPrevious = nullptr;
};

TEST_F(StateEquations, CountersCountInTheirRadix) {
  struct TCase {
    const char *radix, *equation, *labels;
  } cases[] = {
      {"hex", "Hex(Inc(0,2,5))", "0 2 4 6"},
      {"hex", "Dec(Inc(8,1))", "8 9 10 11"},
      {"hex", "Oct(Inc(6,1))", "6 7 10 11"},
      // A count below the segments leaves the others as they were.
      {"hex", "Bin(Inc(1,1,3))", "1 10 11 0"},
      {"hex", "Hex(Dec(F,3))", "F C 9 6"},
      // The short form counts in the row's radix.
      {"dec", "7+2", "7 9 11 13"},
      {"hex", "7+2", "7 9 B D"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Label(c.radix, c.equation), c.labels) << c.equation << " on a " << c.radix << " row";
}

}  // namespace
