// Labels of a fast binary file delivered to diagram signals: value texts,
// one-bit labels, time correlation between data sets, the import range, the
// common end time and the conversion of picoseconds to the base time unit.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "core/active.h"
#include "document/session.h"
#include "io/import/fastbinload.h"
#include "io/import/fastbinread.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "support/testutil.h"

namespace {

// "time:state[/value]" for every event of the signal.
std::string Events(TSignal& s) {
  std::ostringstream out;
  for (TEventIterator it = s.GetFirstEventI(); it.Valid(); it.PreInc()) {
    out << it.GetMinTime() << ":" << it.GetState();
    const char* ex = it.GetExStateRaw();
    if (ex && *ex) out << "/" << ex;
    out << " ";
  }
  return out.str();
}

class FastBinLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gActiveDiagram();
    session = std::make_unique<TDocumentSession>(options);
    reader = std::make_unique<THPFastBinRead>(kvtest::DataFile("io/fastbin_two_sets.bin").c_str());
    gReader = reader.get();
    ASSERT_TRUE(reader->StartFunction());
  }
  void TearDown() override {
    list.flush(0);
    gReader = nullptr;
    reader.reset();
    FreeFastBinBuffers();
    session.reset();
    gActiveDiagram() = saved;
  }
  // The import signal of label e of data set d, as the import makes it.
  TSignal* Label(int d, int e, const char* name) {
    auto* s = new TSignal(name, 'X');
    s->SetIntMsb(d);
    s->SetIntLsb(e);
    list.addAtTail(s);
    return s;
  }
  int Rows() { return gActiveDiagram().scrSignals->getItemsInContainer(); }

  TActiveDiagram saved;
  TOptions options;
  std::unique_ptr<TDocumentSession> session;
  std::unique_ptr<THPFastBinRead> reader;
  DList<TSignal*> list;
};

}  // namespace

TEST(FastBinLoadHelpers, FindLargestLastTime) {
  EXPECT_EQ(FindLargestLastTime({}), 0);
  EXPECT_EQ(FindLargestLastTime({-5, -1}), 0);
  EXPECT_EQ(FindLargestLastTime({40, 90, 10}), 90);
}

// Data set 0 is periodic (1000 + 10 k ps, offset 500), data set 1 has time
// tags 0, 15, 40, 90 ps (offset 200): the earliest first time is 0, data
// set 0 moves by +300.
TEST_F(FastBinLoad, ValuesTimesAndTheCommonEnd) {
  TSignal* addr = Label(0, 0, "ADDR_BUS");
  TSignal* clk = Label(0, 1, "CLK");
  TSignal* data = Label(1, 3, "DATA");
  TSignal* none = Label(0, 6, "NOTHING");
  TSignal* text = Label(0, 5, "MSG");
  TSignal* big = Label(0, 7, "BIG");
  const int before = Rows();
  LoadFastBinSignals(list);
  EXPECT_EQ(Rows(), before + 6);
  EXPECT_EQ(addr->GetIntMsb(), 0);
  EXPECT_EQ(data->GetIntLsb(), 0);
  // The end time is the latest last sample: 1020 + 300 = 1320.
  EXPECT_EQ(Events(*addr), "1300:X 1310:V/a 1320:V/ff ");
  EXPECT_EQ(Events(*clk), "1300:X 1320:0 ");
  EXPECT_EQ(Events(*data), "0:X 15:V/1 40:V/2 90:V/3 1320:V/ffffffff ");
  EXPECT_EQ(Events(*none), "1320:X ");
  EXPECT_EQ(Events(*text), "1300:X 1310:V/hello 1320:V/two words ");
  EXPECT_EQ(Events(*big), "1300:X 1310:V/ffffffff00000000 1320:V/1 ");
}

TEST_F(FastBinLoad, TheImportRangeAndTheBaseUnit) {
  // Only 15 and 40 lie inside [10, 50]; the last sample still sets the end.
  GetOptionsHost().SetImportStartTime(10);
  GetOptionsHost().SetImportEndTime(50);
  TSignal* data = Label(1, 3, "DATA");
  LoadFastBinSignals(list);
  EXPECT_EQ(Events(*data), "15:X 40:V/2 90:V/3 ");

  // In a nanosecond diagram the picosecond times are divided by 1000.
  list.flush(0);
  GetOptionsHost().SetImportStartTime(0);
  GetOptionsHost().SetImportEndTime(281474976710656.0);
  options.SetBaseTimeUnitButKeepTimes(TU_ns);
  TSignal* sig = Label(1, 4, "SIG");
  LoadFastBinSignals(list);
  EXPECT_EQ(Events(*sig), "0:X 0.015:V/1 0.04:V/2 0.09:V/3 ");
}
