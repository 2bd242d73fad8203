#pragma once
// A diagram of rows for the export tests: the options, the row host and
// the lists of one diagram, made the active diagram for the life of the
// fixture.  Times are base units (ps).
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "core/active.h"
#include "document/imageview.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/signals/radix.h"
#include "model/parameters/timemarker.h"
#include "model/signals/clock.h"
#include "model/signals/signalhost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
// The diagram lists delete their parameters and views, so they come last.
#include "document/testdiagram.h"

namespace iotest {

struct TDiagramFixture : public ::testing::Test {
  TDiagramFixture() {
    saved = gActiveDiagram();
    if (!GetOptions()) options = std::make_unique<TOptions>();
    previousSignalHost = SetSignalHost(&signalHost);
    diagram.Activate();
  }
  ~TDiagramFixture() override {
    diagram.rows.Flush(true);
    SetSignalHost(previousSignalHost);
    gActiveDiagram() = saved;
  }

  // An event: the state of the segment that ends at its time; vector
  // values (state 'V') in the row's radix.
  struct TEv {
    char state;
    double time;
    const char* value = nullptr;
  };
  TSignal* AddSignal(const char* name, std::initializer_list<TEv> events, int msb = 0, int lsb = 0,
                     const char* radix = "hex") {
    auto* s = new TSignal(name, '\0');
    if (msb != 0 || lsb != 0) {
      s->SetMSB(std::to_string(msb).c_str());
      s->SetLSB(std::to_string(lsb).c_str());
      s->SetRadix(radix);
    }
    for (const TEv& e : events) {
      if (e.value)
        s->AddBigEvent(e.state, e.time, e.time, e.value);
      else
        s->AddSingleBitEvent(e.state, e.time);
    }
    diagram.rows.Add(s, true);
    return s;
  }
  TClock* AddClock(const char* name, double period, double offset = 0.0, bool invert = false) {
    auto* clock = new TClock(false);
    clock->SetName(name);
    diagram.rows.Add(clock, true);
    clock->MakeDefault(period);
    if (offset != 0.0) {
      TMyString text;
      TFixTime(offset).StrValue(text);
      clock->SetOffsetExprStr(text);
    }
    if (invert) clock->SetInvert(true);
    clock->MoveEdges();
    return clock;
  }
  TTimeMarker* AddMarker(double t, const char* type) {
    auto* m = new TTimeMarker;
    m->Time = t;
    m->Props.AddNoDup("Type", type);
    diagram.attachables.addAtTail(m);
    return m;
  }

  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  TRowListSignalHost signalHost;
  ISignalHost* previousSignalHost = nullptr;
  kvtest::TDiagram diagram;
};

}  // namespace iotest
