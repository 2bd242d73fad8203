// The script hooks and the selection cursors of the active diagram and the
// open project.
#include <memory>
#include <string>
#include <vector>

#include "core/prop.h"
#include "core/sfilename.h"
#include "io/iotest.h"
#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/parameters/textobject.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "project/simproject.h"
#include "script/perlhost.h"
#include "script/scripthooks.h"
#include "support/testutil.h"

namespace {

class TRecordingHookHost : public IScriptHookHost {
 public:
  int SaveSessionCheck() override {
    calls.push_back("save?");
    return answer;
  }
  TSFileName* ActiveDiagramFileName() override { return active; }
  bool OpenDiagram(const char* path) override {
    calls.push_back(std::string("open ") + path);
    return true;
  }
  void UpdateMacroPalette() override { calls.push_back("palette"); }
  TSimulationProject* CurrentProject(bool create) override {
    if (!project && create) project = std::make_unique<TSimulationProject>();
    return project.get();
  }
  int answer = kv::IDYES;
  TSFileName* active = nullptr;
  std::unique_ptr<TSimulationProject> project;
  std::vector<std::string> calls;
};

class ScriptHooks : public iotest::TDiagramFixture {
 protected:
  ScriptHooks() {
    StopPerlInterpreter();
    kvtest::WriteFile(dir.File("persist.pl"),
                      kvtest::ReadFile(kv::JoinPath(kv::JoinPath(kv::ProgramDir(), "perl"), "persist.pl")));
    SetPerlScriptDir(dir.Path().c_str());
    previous = SetScriptHookHost(&host);
  }
  ~ScriptHooks() override {
    SetScriptHookHost(previous);
    SetPerlScriptDir(nullptr);
    StopPerlInterpreter();
  }
  template <class Cursor>
  static std::vector<const void*> Walk(Cursor* c) {
    std::vector<const void*> out;
    while (c->NotAtTail()) out.push_back(c->PostInc());
    delete c;
    return out;
  }
  template <class T>
  T* AddParm(T* p) {
    diagram.parms.addAtTail(p);
    return p;
  }
  TRecordingHookHost host;
  IScriptHookHost* previous = nullptr;
  kvtest::TTempDir dir;
};

TEST_F(ScriptHooks, SelectionsTakeTheirKindsInDiagramOrder) {
  auto* setup1 = AddParm(new TSetup);
  auto* delay = AddParm(new TDelay);
  auto* sample = AddParm(new TSample);
  auto* hold = AddParm(new THold);
  auto* sampleDelay = AddParm(new TSampleDelay);
  auto* triggered = AddParm(new TTriggeredSample);
  auto* setup2 = AddParm(new TSetup);
  auto* text = new TTextObject;
  diagram.attachables.addAtTail(text);
  EXPECT_TRUE(Walk(GetMarkerListIter()).empty());  // only a text object
  TTimeMarker* m1 = AddMarker(10, "Documentation");
  TTimeMarker* m2 = AddMarker(20, "Loop");

  using V = std::vector<const void*>;
  EXPECT_EQ(Walk(GetMarkerListIter()), (V{static_cast<TAttachable*>(m1), static_cast<TAttachable*>(m2)}));
  EXPECT_EQ(Walk(GetSampleListIter()), (V{sample, triggered}));
  EXPECT_EQ(Walk(GetTimeConstraintListIter()), (V{setup1, hold, setup2}));
  EXPECT_EQ(Walk(GetDelayListIter()), (V{delay, sampleDelay}));

  // A snapshot: a parameter added later is not in a cursor made before.
  TParmIterator* before = GetDelayListIter();
  AddParm(new TDelay);
  EXPECT_EQ(Walk(before), (V{delay, sampleDelay}));
  EXPECT_EQ(Walk(GetDelayListIter()).size(), 3u);
}

TEST_F(ScriptHooks, ProjectFileCursorWalksTheProjectsOwnList) {
  // No project: an untitled one is made, its list empty.
  TProjectFileIter* empty = GetProjectFileListIter();
  ASSERT_TRUE(host.project);
  EXPECT_FALSE(empty->NotAtTail());
  TProjectFileList* files = host.project->GetFileList();
  files->addAtTail(new TProjectFileName(TSFileName::NewTSFileName("/tmp/a.v"), false));
  EXPECT_FALSE(empty->NotAtTail());  // stood on the end: stays there
  TProjectFileIter* cursor = GetProjectFileListIter();
  files->addAtTail(new TProjectFileName(TSFileName::NewTSFileName("/tmp/b.v"), false));
  EXPECT_STREQ(cursor->PostInc()->file->GetCanonical(), "/tmp/a.v");
  ASSERT_TRUE(cursor->NotAtTail());  // the file added later is reached
  EXPECT_STREQ(cursor->PostInc()->file->GetCanonical(), "/tmp/b.v");
  delete cursor;
  delete empty;
}

TEST_F(ScriptHooks, ProjectHookRunsItsScriptAsProjectSimulation) {
  // What "SimulateWhat" says while the script runs.
  struct TSeeing : IPerlHostUi {
    void BeginWaitCursor() override { seen.push_back(GetAppPropList()->GetValueOrDefault("SimulateWhat")); }
    std::vector<std::string> seen;
  } ui;
  IPerlHostUi* previousUi = SetPerlHostUi(&ui);
  kvtest::WriteFile(dir.File("processproject.pl"), "qor::SetPerlReturnBuffer('x');\n");
  TPropList* props = GetAppPropList();
  props->AddNoDup("SimulateWhat", "Sim Diagram & Project");
  SetPerlReturnBuffer("");
  ProcessProjectFile();
  EXPECT_EQ(ui.seen, (std::vector<std::string>{"Simulate Project"}));
  EXPECT_STREQ(props->GetValueOrDefault("SimulateWhat"), "Sim Diagram & Project");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"palette"}));
  EXPECT_STREQ(GetPerlReturnBuffer(), "x");
  // Already "Simulate Project": left as it is.
  props->AddNoDup("SimulateWhat", "Simulate Project");
  ProcessProjectFile();
  EXPECT_EQ(ui.seen.back(), "Simulate Project");
  SetPerlHostUi(previousUi);
  // A missing script still refreshes the palette.
  host.calls.clear();
  ProcessTimFile();
  RebuildProjectFile();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"palette", "palette"}));
}

TEST_F(ScriptHooks, DiagramHookOpensTheAddedDiagramUnlessCancelled) {
  kvtest::WriteFile(dir.File("processtim.pl"), "qor::SetPerlReturnBuffer('processed');\n");
  TSFileName* own = TSFileName::NewTSFileName("/tmp/own.tim");
  TSFileName* other = TSFileName::NewTSFileName("/tmp/other.tim");
  host.active = own;
  SetPerlReturnBuffer("");
  ProcessTimFile(own);  // the window's own file: asked, not reopened
  EXPECT_EQ(host.calls, (std::vector<std::string>{"save?", "palette"}));
  EXPECT_STREQ(GetPerlReturnBuffer(), "processed");
  host.calls.clear();
  ProcessTimFile(other);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"save?", "open /tmp/other.tim", "palette"}));
  // Cancel keeps the window's unsaved diagram: nothing is opened or run.
  host.calls.clear();
  host.answer = kv::IDCANCEL;
  SetPerlReturnBuffer("");
  ProcessTimFile(other);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"save?", "palette"}));
  EXPECT_STREQ(GetPerlReturnBuffer(), "");
}

}  // namespace
