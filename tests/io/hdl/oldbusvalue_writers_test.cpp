// A bus level that holds a value's text, as older versions wrote a value
// drawn with the V tool, is that value for the built-in writers too: the
// segments the export scripts read, the Verilog model run by Icarus
// Verilog and the VHDL model run by GHDL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hdltest.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/rowwave.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

using namespace hdltest;

namespace oldbusvalue_writers_test {
namespace {

class OldBusValueWriters : public THdlFixture {
 protected:
  void SetUp() override {
    THdlFixture::SetUp();
    Units(TU_ps, TU_ns);
    // DATA: 3C up to 40 ns, A5 (the old form: level 0 and the text) up to
    // 120 ns.  NIB: a text that is no binary value on a high level.
    Load("SIGNAL\tDATA\nDIRECTION\tinput\nRADIX\thex\nMSB\t7\nLSB\t0\nPROPS!\n"
         "E0\tV\t0\t0\t00\t1\t0\tDR\t0\nE1\tV\t40000\t40000\t3C\t1\t0\tDR\t0\n"
         "E2\t0\t120000\t120000\tA5\t1\t0\tDR\t0\n!\n\n"
         "SIGNAL\tNIB\nDIRECTION\tinput\nRADIX\tbin\nMSB\t3\nLSB\t0\nPROPS!\n"
         "E0\tV\t0\t0\t0011\t1\t0\tDR\t0\nE1\t1\t120000\t120000\tidle\t1\t0\tDR\t0\n!\n\n" +
         MarkerRecord("M1", 200000));
  }
  static TSignal* Row(const char* name) { return gActiveDiagram().scrSignals->GetSignal(name)->ToSignal(); }
  void ExpectA5(const std::string& vcd, const char* what) {
    const TChanges c = ReadVcd(File(vcd));
    EXPECT_EQ(ValueAt(c, "data", 20000000), "00111100") << what;
    EXPECT_EQ(ValueAt(c, "data", 100000000), "10100101") << what;
    EXPECT_EQ(ValueAt(c, "nib", 100000000), "1111") << what;
  }
  TVhdl93Host host;
};

TEST_F(OldBusValueWriters, TheScriptsSegmentsHoldTheValue) {
  TRowWaveOptions options;
  options.end = GetLastOutputTime();
  struct {
    const char* row;
    char state;
    const char* value;
  } cases[] = {{"DATA", 'V', "A5"}, {"NIB", '1', ""}};
  for (const auto& c : cases) {
    const std::vector<TWaveSegment> s = SegmentsOf(*Row(c.row), ReadRowWave(*Row(c.row), options), options.end);
    // The segment the row holds at 100 ns.
    const TWaveSegment* at = nullptr;
    for (const TWaveSegment& w : s)
      if (w.from <= 100000) at = &w;
    ASSERT_NE(at, nullptr) << c.row;
    EXPECT_EQ(at->state, c.state) << c.row;
    EXPECT_EQ(at->value, c.value) << c.row;
  }
}

TEST_F(OldBusValueWriters, TheModelsDriveTheValue) {
  if (kvtest::HaveTool("iverilog")) {
    ASSERT_TRUE(RunVerilogModel("v.vcd", 150));
    ExpectA5("v.vcd", "Verilog model");
  }
  if (kvtest::HaveTool("ghdl")) {
    ASSERT_TRUE(RunVhdlModel("m.vcd", 150));
    ExpectA5("m.vcd", "VHDL model");
  }
  if (!kvtest::HaveTool("iverilog") || !kvtest::HaveTool("ghdl"))
    GTEST_SKIP() << "Icarus Verilog or GHDL is not installed; a model was not run";
}

}  // namespace
}  // namespace oldbusvalue_writers_test
