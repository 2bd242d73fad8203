#pragma once
// Shared pieces of the HDL writer tests: a document session whose active
// diagram is read from native text, the records of that text, and runs of
// the outside tools (iverilog, vvp, ghdl) with a reader of the value
// changes they dump.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/active.h"
#include "document/session.h"
#include "io/hdl/hdlhost.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

namespace hdltest {

// Record fields ("MSB\t7\n", properties) go before PROPS!.
// One event of a SIGNAL record: the state of the segment that ends at it,
// and its earliest and latest times (base units).
struct TEv {
  char state;
  double min;
  double max;
  const char* ex = "";
};

std::string SignalRecord(const std::string& name, const std::vector<TEv>& events, const std::string& radix = "bin",
                         const std::string& direction = "output", const std::string& props = "");
// A clock record: period, duty, offset in display units; low or high
// before the offset (the file calls a high start INITIAL LOW).
std::string ClockRecord(const std::string& name, double period, double duty, double offset, bool high = false,
                        const std::string& extra = "");
// Members by name and row position in the file (from 0).
std::string BusRecord(const std::string& name, const std::vector<std::pair<std::string, int>>& members,
                      const std::string& radix = "hex");
std::string MarkerRecord(const std::string& name, double time, const std::string& type = "End Diagram");
std::string ParmRecord(const std::string& name, const std::string& min, const std::string& max);

// The writers' host of a VHDL 93 project with typical delays, for the
// fixture's life.
class TVhdl93Host : public IHdlHost {
 public:
  TVhdl93Host() { fPrevious = SetHdlHost(this); }
  ~TVhdl93Host() override { SetHdlHost(fPrevious); }
  TVhdl93Host(const TVhdl93Host&) = delete;
  TVhdl93Host& operator=(const TVhdl93Host&) = delete;
  std::string LanguageSetting() override { return "VHDL 93"; }
  int DelayType() override { return kHdlTypicalDelay; }

 private:
  IHdlHost* fPrevious;
};

class THdlFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Reads the records (after the native header) as the active diagram.
  void Load(const std::string& records);
  // Reads a diagram file as the active diagram, as File > Open does; false
  // when it cannot be read.
  bool LoadFile(const std::string& path);
  // The base and display units before a Load.
  void Units(TUnit base, TUnit display);
  std::string File(const std::string& name) const { return work.File(name); }
  // The diagram's Verilog model run by Icarus Verilog for stopNs, every
  // variable of its top dumped into the VCD file of that name.
  ::testing::AssertionResult RunVerilogModel(const std::string& vcd, int stopNs);
  // The VHDL model run by GHDL for stopNs into the VCD file; the run's
  // output into *log.  The run's own status is not judged: the model may
  // stop itself with a message.
  ::testing::AssertionResult RunVhdlModel(const std::string& vcd, int stopNs, std::string* log = nullptr);

  kvtest::TTempDir home;
  kvtest::TTempDir work;
  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
};

// Runs a program from its argument vector, standard output and error into
// the file; its exit status, or -1 when it could not run.
int RunTool(const std::vector<std::string>& args, const std::string& outFile, const std::string& dir = "");

// Value changes of a VCD file: leaf name (lower case) -> (time in fs,
// value with L/H as 0/1 and every unknown as x).
using TChanges = std::map<std::string, std::vector<std::pair<long long, std::string>>>;
TChanges ReadVcd(const std::string& path);
// The value of the named signal at time t (fs), the last change at or
// before t; "" before its first change.
std::string ValueAt(const TChanges& changes, const std::string& name, long long t);

}  // namespace hdltest
