#pragma once
// A diagram read headless from native-file records, reached from scripts
// through the test package qortest (which stands in for the main package's
// getters: the rows, parameters, values and attachments of the active
// diagram, its selection).
#include <memory>
#include <string>

#include "core/active.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "document/session.h"
#include "io/hdl/outputtime.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/smartevent.h"
#include "platform/msgbox.h"
#include "script/bind.h"
#include "script/bindtypes.h"
#include "script/qorhelp.h"
#include "script/test/scriptfixture.h"
#include "view/selection.h"

namespace kvtest {

void RegisterQorTest(kvbind::TRegistry& r);

class DiagramFixture : public ScriptFixture {
 protected:
  DiagramFixture() {
    fSaved = gActiveDiagram();
    fSavedOutputTime = gLastOutputTime;
    fSession = std::make_unique<TDocumentSession>(*GetOptions());
    kvbind::AddBootHook(&RegisterQorTest);
  }
  ~DiagramFixture() override {
    StopPerlInterpreter();
    kvbind::EndScriptRun();
    // Edges a script moved are listed until the next unkink; the list must
    // not outlive the rows it points into.
    MovedEvents.Flush();
    fSession.reset();
    gActiveDiagram() = fSaved;
    // An export leaves the diagram's output end for the writers it calls;
    // the next test's clock processes must not run to this diagram's end.
    gLastOutputTime = fSavedOutputTime;
  }

  // Reads the records as a native file into the active diagram.
  void Load(const std::string& records) {
    const std::string path = fWork.File("fixture.tim");
    WriteFile(path, "Veduvi Duvidid Evavov v7.0 - Output File\n\n" + records);
    ClearActiveDiagram(false);
    ASSERT_TRUE(ReadDiagramFile(path.c_str()));
    if (TParmDataList* values = gActiveDiagram().parmDatas)
      for (auto* e = values->head.next; e != &values->tail; e = e->next) e->item->ReparseExprs();
  }

  static std::string Signal(const std::string& name, const std::string& events, const std::string& extra = "") {
    return "SIGNAL\t" + name + "\nDIRECTION\toutput\nRADIX\thex\n" + extra + "PROPS!\n" + events + "!\n\n";
  }
  static std::string Clock(const std::string& name, double period, const std::string& extra = "") {
    return "CLOCK\t" + name + "\nPERIODE\t" + std::to_string(period) + "\nDUTY\t50\nOFFSETE\t0\nINITIAL\tLOW\n" +
           extra + "PROPS!\n!\n\n";
  }

  kv::TScriptedMessageBoxes fBoxes;

 private:
  TActiveDiagram fSaved;
  double fSavedOutputTime = 0.0;
  std::unique_ptr<TDocumentSession> fSession;
  TTempDir fWork;
};

}  // namespace kvtest
