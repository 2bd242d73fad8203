#pragma once
// A headless diagram for the import tests: options, the document session
// with its one empty diagram, and a way to read a row's waveform back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/active.h"
#include "document/diagrammanager.h"
#include "document/session.h"
#include "io/import/importhost.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

namespace iotest {

class ImportFixture : public ::testing::Test {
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
  static TSigObjList& Rows() { return *GetScrSignals(); }
  static std::string RowNames() {
    std::string out;
    for (auto* e = Rows().head.next; e != &Rows().tail; e = e->next) {
      if (!out.empty()) out += ",";
      out += static_cast<const char*>(e->item->name);
    }
    return out;
  }
  static TSignal* Row(const char* name) {
    TSignalObj* r = Rows().GetSignal(name);
    return r ? r->ToSignal() : nullptr;
  }
  // "state@time" per event, values after a colon ("V:'b0101@30").
  static std::string Wave(TSignal* s) {
    if (!s) return "<no row>";
    std::string out;
    for (TEventIterator it = s->GetFirstEvent(); it.Valid(); it.GoNext()) {
      if (!out.empty()) out += " ";
      out += it.GetState();
      const char* ex = it.GetExStateRaw();
      if (ex && *ex) out += std::string(":") + ex;
      char t[64];
      std::snprintf(t, sizeof t, "@%.15g", it.GetMinTime());
      out += t;
    }
    return out;
  }

  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
};

// An import host whose user asks to stop (while stop) as soon as the
// import has shown its progress once; installed for its lifetime.
struct TStopAtProgress : IImportHost {
  TStopAtProgress() : previous(SetImportHost(this)) {}
  ~TStopAtProgress() override { SetImportHost(previous); }
  TStopAtProgress(const TStopAtProgress&) = delete;
  TStopAtProgress& operator=(const TStopAtProgress&) = delete;
  void ShowReadProgress(const char*, long, int) override { ++shown; }
  bool StopRequested() override { return stop && shown > 0; }
  void ShowStatusText(const char* text) override { status = text; }
  int shown = 0;
  bool stop = true;
  std::string status;
  IImportHost* previous;
};

}  // namespace iotest
