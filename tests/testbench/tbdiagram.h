#pragma once
// A document session whose active diagram is read from native text, for
// the test-bench texts that walk the diagram.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/active.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "document/session.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

namespace tbtest {

inline std::string Num(double v) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os.precision(17);
  os << v;
  return os.str();
}

// One event: the state of the segment that ends at it and its window.
struct TEv {
  char state;
  double min;
  double max;
};

inline std::string SignalRecord(const std::string& name, const std::vector<TEv>& events, const std::string& props = "") {
  std::string s = "SIGNAL\t" + name + "\nDIRECTION\toutput\nRADIX\tbin\n" + props + "PROPS!\n";
  for (size_t i = 0; i < events.size(); ++i)
    s += "E" + std::to_string(i) + "\t" + events[i].state + "\t" + Num(events[i].min) + "\t" + Num(events[i].max) +
         "\t\t1\t0\tDR\t0\n";
  return s + "!\n\n";
}

// Period, duty and offset in display units; a high start is INITIAL LOW.
inline std::string ClockRecord(const std::string& name, double period, double duty, double offset, bool high = false,
                               const std::string& extra = "") {
  return "CLOCK\t" + name + "\nPERIODE\t" + Num(period) + "\nDUTY\t" + Num(duty) + "\nOFFSETE\t" + Num(offset) +
         "\nINITIAL\t" + (high ? "LOW" : "HIGH") + "\n" + extra + "PROPS!\n!\n\n";
}

class TDiagramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
    session = std::make_unique<TDocumentSession>(*options);
  }
  void TearDown() override {
    session.reset();
    options.reset();
    gActiveDiagram() = saved;
  }
  void Load(const std::string& records) {
    const std::string path = work.File("fixture.tim");
    kvtest::WriteFile(path, "Veduvi Duvidid Evavov v7.0 - Output File\n\n" + records);
    ClearActiveDiagram(false);
    ASSERT_TRUE(ReadDiagramFile(path.c_str()));
    for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
  }
  TSignalObj* Row(const char* name) {
    for (TSigObjIterator it(*GetScrSignals()); it.NotAtTail(); it.PreInc())
      if (std::string(static_cast<const char*>(it.Current()->name)) == name) return it.Current();
    return nullptr;
  }
  TClock* Clock(const char* name) {
    TSignalObj* r = Row(name);
    return r ? r->ToClock() : nullptr;
  }

  kvtest::TTempDir home;
  kvtest::TTempDir work;
  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
};

}  // namespace tbtest
