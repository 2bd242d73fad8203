// The document layer: the manager and its one diagram, the document's
// lists, its modified state, and whole diagrams opened, saved, undone and
// redone through it.
#include <gtest/gtest.h>
#include <signal.h>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/active.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "document/session.h"
#include "document/undo.h"
#include "document/writer.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/signals/clock.h"
#include "model/signals/rowkind.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

namespace {

struct TCountingFrame : ISelfSizingMDIChild {
  void UpdateCaption() override { ++updates; }
  int updates = 0;
};

// The program's start-up: options, the manager with its one diagram, the
// readers, and the first undo snapshot.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
  }
  void TearDown() override {
    session.reset();
    options.reset();
    gActiveDiagram() = saved;
  }
  void Start(int undoLevels = 20) {
    options->UndoLevels = undoLevels;
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    manager = &session->Manager();
    diagram = &session->Diagram();
  }
  TTimingDiagramDocument& Doc() { return *diagram->document; }
  static std::string Text() {
    std::ostringstream out;
    SaveDiagramToStream(out, kFileTiming, true);
    return out.str();
  }
  static std::string Example() { return std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"; }
  // A row with a few edges, added as an editing command adds it.
  static void AddRow(const char* name) {
    auto* row = new TSignal(name, '0');
    AddFutureEvent(*row, '1', 100);
    AddFutureEvent(*row, '0', 250);
    GetScrSignals()->Add(row, true);
    TimingDocSaveAction("Add Signal");
    TimingDocSetDirtyFlag(true);
  }

  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
  TTimingDiagramManager* manager = nullptr;  // the session's
  TTimingDiagram* diagram = nullptr;         // the manager's
};

TEST_F(DocumentTest, ManagerHoldsTheActiveDiagram) {
  Start();
  EXPECT_EQ(manager->GetTimingDiagram(), diagram);
  EXPECT_EQ(gActiveDiagram().document, &Doc());
  EXPECT_EQ(GetScrSignals(), &Doc().ScrSignals);
  EXPECT_EQ(GetParmDatas(), &Doc().ParmDatas);
  EXPECT_EQ(GetLibs(), &Doc().Libs);
  EXPECT_EQ(GetSavedParms(), &Doc().SavedParms);
  EXPECT_EQ(GetPodOrderedSignals(), &Doc().PodOrderedSignals);
  EXPECT_STREQ(Doc().ParmDatas.FileName.Entry, "Parameter Data Table");
  EXPECT_GT(Doc().ProjProps.getItemsInContainer(), 0);  // the simulation defaults
  EXPECT_EQ(Doc().ImportEndTime, 281474976710656.0);
  EXPECT_EQ(GetOptionsHost().GetImportEndTime(), 281474976710656.0);
  EXPECT_STREQ(manager->GetViews().front()->GetViewName(), "TTimingView");
  EXPECT_EQ(manager->GetTimingDiagram(reinterpret_cast<TDgmView*>(&boxes)), nullptr);

  EXPECT_STREQ(TTimingDiagramManager::NewUntitledFileName(), "untitled0.tim");
  EXPECT_STREQ(TTimingDiagramManager::NewUntitledFileName(), "untitled1.tim");

  // A second diagram becomes active; activating the first again points the
  // accessors back at its lists.
  manager->AddNewTimingDiagram();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Adding a new diagram.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Message");
  TTimingDiagram* second = manager->GetTimingDiagram();
  EXPECT_NE(second, diagram);
  EXPECT_EQ(GetScrSignals(), &second->document->ScrSignals);
  manager->SetActiveTimingDiagram(diagram);
  EXPECT_EQ(GetScrSignals(), &Doc().ScrSignals);
  // Emptying the other diagram leaves this one active, filter lists too.
  second->document->FlushDocument();
  EXPECT_EQ(GetScrSignals(), &Doc().ScrSignals);
  EXPECT_EQ(GetSigFilters(), &Doc().SigFilters);
}

TEST_F(DocumentTest, CaptionsFollowChangesOfTheModifiedState) {
  Start();
  TCountingFrame dgm, parm;
  Doc().RegisterDependentMDIChild(&dgm);
  Doc().RegisterDependentMDIChild(&parm);
  Doc().SetDirty(false);  // already clean
  EXPECT_EQ(dgm.updates, 0);
  Doc().SetDirty(true);
  EXPECT_EQ(dgm.updates, 1);
  EXPECT_EQ(parm.updates, 1);
  manager->SetActiveTimingDiagramDirty();  // already dirty
  EXPECT_EQ(dgm.updates, 1);
  EXPECT_TRUE(manager->IsActiveTimingDiagramDirty());
  EXPECT_TRUE(TimingDocIsDirty());

  // Marking clean while clean refreshes nothing but still makes the
  // current snapshot the clean one.
  Doc().SetDirty(false);
  AddRow("A");
  EXPECT_TRUE(TimingDocIsCurrentStreamDirty());
  Doc().SetDirty(false);
  const int before = dgm.updates;
  Doc().SetDirty(false);
  EXPECT_EQ(dgm.updates, before);
  EXPECT_FALSE(TimingDocIsCurrentStreamDirty());
}

TEST_F(DocumentTest, FlushEmptiesTheDiagramAndKeepsItsOwnValues) {
  Start();
  ASSERT_TRUE(OpenDiagramFile(Example().c_str()));
  ASSERT_EQ(GetScrSignals()->getItemsInContainer(), 5);
  ASSERT_GT(GetParms()->getItemsInContainer(), 0);

  // Two filler rows of the pattern export among three rows of the screen.
  TSigObjList& pod = Doc().PodOrderedSignals;
  int n = 0;
  for (DListElement<TSignalObj*>* e = GetScrSignals()->head.next; n < 3; e = e->next, ++n) {
    pod.addAtTail(e->item);
    if (n < 2) pod.addAtTail(new TSignal("$$FillerSignal", '0'));
  }
  ClearPodOrderedSignalsList();
  EXPECT_EQ(pod.getItemsInContainer(), 0);
  EXPECT_EQ(GetScrSignals()->getItemsInContainer(), 5);  // the screen rows live (ASan would tell)
  EXPECT_STREQ(GetScrSignals()->head.next->item->name, "CLK");

  Doc().FlushDocument();
  EXPECT_EQ(GetScrSignals()->getItemsInContainer(), 0);
  EXPECT_EQ(GetParms()->getItemsInContainer(), 0);
  EXPECT_EQ(GetParmDatas()->getItemsInContainer(), 0);
  EXPECT_EQ(GetProjPropList()->getItemsInContainer(), 0);
  EXPECT_EQ(GetMacros()->getItemsInContainer(), 0);
  EXPECT_EQ(GetParmDatas(), &Doc().ParmDatas);
  EXPECT_STREQ(GetParmDatas()->FileName.Entry, "Parameter Data Table");
}

TEST_F(DocumentTest, WithoutUndoLevelsThereIsNoHandler) {
  Start(0);
  EXPECT_EQ(manager->GetUndoHandler(), nullptr);
  EXPECT_FALSE(options->MultipleUndoAvailable);
  AddRow("A");
  EXPECT_FALSE(TimingDocIsUndoEnabled());
  EXPECT_FALSE(TimingDocIsRedoEnabled());
  EXPECT_FALSE(TimingDocIsCurrentStreamDirty());
  TimingDocUndo();
  EXPECT_EQ(GetScrSignals()->getItemsInContainer(), 1);

  // Levels given later: the rebuilt handler starts from the current diagram.
  options->UndoLevels = 3;
  TimingDocResizeUndoHandler();
  ASSERT_NE(manager->GetUndoHandler(), nullptr);
  EXPECT_TRUE(options->MultipleUndoAvailable);
  AddRow("B");
  TimingDocUndo();
  EXPECT_EQ(GetScrSignals()->getItemsInContainer(), 1);
  EXPECT_FALSE(TimingDocIsUndoEnabled());
}

// Open, change through the model, save, open again: the same diagram, and
// the same bytes when saved again.
TEST_F(DocumentTest, OpenChangeSaveReopen) {
  Start();
  kvtest::TTempDir dir;
  ASSERT_TRUE(OpenDiagramFile(Example().c_str()));
  EXPECT_FALSE(TimingDocIsDirty());
  EXPECT_EQ(Doc().GetDocPath(), Example());

  AddRow("ADDR");
  GetScrSignals()->GetSignal("D0")->SetName("D0_IN");
  EXPECT_TRUE(TimingDocIsDirty());
  const std::string edited = Text();

  const std::string path = dir.File("copy.tim");
  ASSERT_TRUE(SaveDiagramFile(path.c_str()));
  EXPECT_FALSE(TimingDocIsDirty());
  EXPECT_EQ(kvtest::ReadFile(path), edited);

  ASSERT_TRUE(OpenDiagramFile(path.c_str()));
  EXPECT_EQ(Text(), edited);
  ASSERT_NE(GetScrSignals()->GetSignal("ADDR"), nullptr);
  EXPECT_NE(GetScrSignals()->GetSignal("D0_IN"), nullptr);
  EXPECT_EQ(GetScrSignals()->GetSignal("D0"), nullptr);
  ASSERT_TRUE(SaveDiagramFile(path.c_str()));
  EXPECT_EQ(kvtest::ReadFile(path), edited);
  EXPECT_EQ(kvtest::ReadFile(dir.File("copy.bk")), edited);  // the first save, kept as backup
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].caption << ": " << boxes.Shown()[0].text;
}

// A parameter formula of a diagram read from a file names the diagram's
// clock: the value follows the clock's period, and the formula is written
// back as it was typed.
TEST_F(DocumentTest, FormulasOfAReadDiagramFindItsClocks) {
  Start();
  kvtest::TTempDir dir;
  std::string text = kvtest::ReadFile(Example());
  const std::string before = "PARM\ttco\nMIN\t3\nMAX\t5\n";
  const size_t at = text.find(before);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, before.size(), "PARM\ttco\nMIN\tCLK.Period / 4\nMAX\tCLK.period / 2\n");
  const std::string path = dir.File("clockformula.tim");
  kvtest::WriteFile(path, text);
  ASSERT_TRUE(OpenDiagramFile(path.c_str()));
  // What the diagram window does with a diagram it has read.
  ReparseAll();
  TParmData* tco = gActiveDiagram().parmDatas->FindParmData("tco");
  ASSERT_NE(tco, nullptr);
  EXPECT_EQ(tco->GetMinError(), 0);
  EXPECT_EQ(tco->GetMaxError(), 0);
  auto* clk = dynamic_cast<TClock*>(GetScrSignals()->GetSignal("CLK"));
  ASSERT_NE(clk, nullptr);
  const double period = clk->GetAttrExpr("Period")->GetValue();
  ASSERT_GT(period, 0.0);
  EXPECT_DOUBLE_EQ(tco->GetMinResult(true, 0.0), period / 4);
  EXPECT_DOUBLE_EQ(tco->GetMaxResult(true, 0.0), period / 2);
  EXPECT_NE(Text().find("MIN\tCLK.Period / 4\nMAX\tCLK.period / 2\n"), std::string::npos);
  // A row that is no clock has no period.
  tco->SetMinExprStr("D0.Period");
  EXPECT_NE(tco->GetMinError(), 0);
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].caption << ": " << boxes.Shown()[0].text;
}

// Without a label window the selection a file names is written back as it
// was read; the next file read brings its own (here: none).
TEST_F(DocumentTest, TheFilesSelectionIsKeptWithoutALabelWindow) {
  Start();
  kvtest::TTempDir dir;
  ASSERT_TRUE(OpenDiagramFile(Example().c_str()));
  const std::string plain = Text();
  ASSERT_EQ(plain.find("SelectedSignals"), std::string::npos);
  std::string selected = plain;
  const std::size_t project = selected.find("PROJECT\n");
  ASSERT_NE(project, std::string::npos);
  selected.insert(project + 8, "SelectedSignals\t\t3\t1\n");
  const std::string path = dir.File("selected.tim");
  kvtest::WriteFile(path, selected);

  ASSERT_TRUE(OpenDiagramFile(path.c_str()));
  EXPECT_EQ(Text(), selected);
  TimingDocSaveAction("Add Signal");  // a snapshot writes the diagram too
  EXPECT_EQ(Text(), selected);
  ASSERT_TRUE(SaveDiagramFile(path.c_str()));
  EXPECT_EQ(kvtest::ReadFile(path), selected);

  ASSERT_TRUE(OpenDiagramFile(Example().c_str()));
  EXPECT_EQ(Text(), plain);
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].caption << ": " << boxes.Shown()[0].text;
}

// The reader asks the options whether a file's STYLE block is taken.
TEST_F(DocumentTest, TheStyleOfAFileFollowsGetStyleFromProject) {
  Start();
  kvtest::TTempDir dir;
  ASSERT_TRUE(OpenDiagramFile(Example().c_str()));
  const std::string plain = Text();
  const std::size_t at = plain.find("SlantAngle\t");
  ASSERT_NE(at, std::string::npos);
  std::string steep = plain;
  steep.replace(at, steep.find('\n', at) - at, "SlantAngle\t77");
  ASSERT_NE(steep, plain);
  const std::string path = dir.File("steep.tim");
  kvtest::WriteFile(path, steep);

  options->GetStyleFromProject = false;
  ASSERT_TRUE(OpenDiagramFile(path.c_str()));
  EXPECT_EQ(Text(), plain);
  options->GetStyleFromProject = true;
  ASSERT_TRUE(OpenDiagramFile(path.c_str()));
  EXPECT_EQ(Text(), steep);
}

// A file that cannot be read leaves the open diagram, its settings and its
// modified state as they were; the messages name the file and the line.
TEST_F(DocumentTest, BadFilesLeaveTheOpenDiagram) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // part of the first box shown
  } cases[] = {
      {"no diagram file", "just some text\n", "bad.tim is not a timing diagram file"},
      {"no file", "", "could not be found"},
      // The latest time stands for "never": an edge there would end the
      // diagram out of reach, and the diagram would not read back as markup.
      {"edge at the latest time",
       NativeFileHeader() + "\n\nSIGNAL\tS\nPROPS!\nE0\t0\t0.0\t0.0\t\t0\t0\nE1\t1\t10.0\t281474976710656\t\t0\t0\n!\n",
       "bad.tim at Line Number 6\nedge time 2.814749767e+14 in the waveform of \"S\" is not before "
       "2.814749767e+14, the latest time a diagram holds"},
      // A clock's edge lies where its number puts it: 20 ns a period, 10 000
      // base units an edge.
      {"clock edge past the latest time",
       NativeFileHeader() + "\n\nCLOCK\tC\nPERIODE\t20\nDUTY\t50\nOFFSETE\t0\nINITIAL\tLOW\nPROPS!\n"
                            "E28147497672\t1\t0\t0\tX\t0\t0\n!\n",
       "Line Number 9\nedge time 2.814749767e+14 in the waveform of \"C\" is not before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    ASSERT_TRUE(OpenDiagramFile(Example().c_str()));
    AddRow("ADDR");
    GetOptionsHost().SetTimePerPixel(7.0);
    const std::string before = Text();
    kvtest::TTempDir dir;
    const std::string path = dir.File("bad.tim");
    if (!c.text.empty()) kvtest::WriteFile(path, c.text);
    boxes.Clear();

    EXPECT_FALSE(OpenDiagramFile(path.c_str()));
    ASSERT_FALSE(boxes.Shown().empty());
    bool named = false;
    for (const kv::TMessage& m : boxes.Shown())
      named = named || m.text.find(c.message) != std::string::npos || m.caption.find(c.message) != std::string::npos;
    EXPECT_TRUE(named) << boxes.Shown()[0].caption << ": " << boxes.Shown()[0].text;
    EXPECT_EQ(Text(), before);
    EXPECT_TRUE(TimingDocIsDirty());
    EXPECT_EQ(Doc().GetDocPath(), Example());
    // Undo still steps back to the diagram as it was opened.
    TimingDocUndo();
    EXPECT_EQ(GetScrSignals()->GetSignal("ADDR"), nullptr);
  }
}

// Edges just before the latest time are read and written as they are.
TEST_F(DocumentTest, EdgesBeforeTheLatestTimeAreKept) {
  Start();
  kvtest::TTempDir dir;
  const std::string path = dir.File("late.tim");
  kvtest::WriteFile(path, NativeFileHeader() +
                              "\n\nSIGNAL\tS\nPROPS!\nE0\t0\t0.0\t0.0\t\t0\t0\nE1\t1\t10.0\t281474976710655\t\t0\t0\n!\n\n"
                              "CLOCK\tC\nPERIODE\t20\nDUTY\t50\nOFFSETE\t0\nINITIAL\tLOW\nPROPS!\n"
                              "E28147497671\t1\t0\t0\tX\t0\t0\n!\n");
  boxes.Clear();
  ASSERT_TRUE(OpenDiagramFile(path.c_str()));
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  const std::string text = Text();
  EXPECT_NE(text.find("281474976710655"), std::string::npos) << text;
  EXPECT_NE(text.find("E28147497671\t"), std::string::npos) << text;
  ASSERT_TRUE(RestoreDiagramFromText(text));
  EXPECT_EQ(Text(), text);
}

// A diagram file that stops early keeps what was read before, after the
// reader's messages; the diagram counts as modified, since it is not what
// the file holds.
TEST_F(DocumentTest, FilesThatStopEarlyKeepWhatWasRead) {
  const std::string head = NativeFileHeader() + "\n\n";
  const std::string signal = "SIGNAL\tS\nE0\t0\t0.0\t0.0\t\t0\t0\nE1\t1\t10.0\t10.0\t\t0\t0\n!\n\n";
  struct Case {
    const char* what;
    std::string text;
    std::vector<const char*> messages;  // parts of the boxes shown, in order
    int rows;                           // the rows kept
  } cases[] = {
      {"truncated record", head + signal + "SIGNAL\tT\nE0\t0\t0.0\t0.0\t\t0\t0\n",
       {"Unable to read Signal", "EARLY END-OF-FILE"}, 1},
      // The record ends at the next block line, which has no "!" of its own.
      {"record without its !", head + signal + "SIGNAL\tT\nE0\t0\t0.0\t0.0\t\t0\t0\nCLOCK\tC\n", {"line 10"}, 2},
      {"overlong line", head + signal + "SIGNAL\t" + std::string(1200, 'x') + "\n!\n", {"Line Number 8"}, 1},
      // Inside a record: the record is not read, the rows before it are kept.
      {"overlong property", head + signal + "SIGNAL\tT\nComment\t" + std::string(1200, 'x') + "\nPROPS!\n!\n",
       {"part.tim at Line Number 9", "longer than 999"}, 1},
      {"overlong event line", head + signal + "SIGNAL\tT\nPROPS!\nE0\t0\t0.0\t0.0\t" + std::string(1200, 'x') + "\n!\n",
       {"part.tim at Line Number 10", "longer than 999"}, 1},
      {"overlong text", head + signal + "TEXT\t\"" + std::string(1200, 'x') + "\"\n!\n", {"Line Number 8"}, 1},
      {"truncated marker", head + signal + "MARKER\tM1\nTIME\t5.000000\n",
       {"Unable to read Marker", "EARLY END-OF-FILE"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    ASSERT_TRUE(OpenDiagramFile(Example().c_str()));
    AddRow("ADDR");
    kvtest::TTempDir dir;
    const std::string path = dir.File("part.tim");
    kvtest::WriteFile(path, c.text);
    boxes.Clear();

    EXPECT_TRUE(OpenDiagramFile(path.c_str()));
    std::string shown;
    for (const kv::TMessage& m : boxes.Shown()) shown += m.caption + ": " + m.text + "\n";
    std::size_t at = 0;
    for (const char* message : c.messages) {
      at = shown.find(message, at);
      EXPECT_NE(at, std::string::npos) << message << " in\n" << shown;
    }
    EXPECT_NE(GetScrSignals()->GetSignal("S"), nullptr);
    EXPECT_EQ(GetScrSignals()->GetSignal("ADDR"), nullptr);
    EXPECT_EQ(GetScrSignals()->getItemsInContainer(), c.rows);
    EXPECT_EQ(GetAttachableList()->getItemsInContainer(), 0);
    EXPECT_TRUE(TimingDocIsDirty());
    EXPECT_EQ(Doc().GetDocPath(), path);
  }
}

// A block of a keyword no version of the format has is reported with its
// line and passed over up to its "!"; the rest of the file is read.
TEST_F(DocumentTest, UnknownBlockKeywordIsReportedAndPassedOver) {
  Start();
  kvtest::TTempDir dir;
  const std::string path = dir.File("odd.tim");
  kvtest::WriteFile(path, NativeFileHeader() + "\n\nSIGNAL\tA\nE0\t0\t0.0\t0.0\t\t0\t0\n!\n\n"
                              "FROBNICATE\tx\nSIGNAL\tC\n!\n\nSIGNAL\tB\nE0\t1\t0.0\t0.0\t\t0\t0\n!\n\n");
  ASSERT_TRUE(OpenDiagramFile(path.c_str()));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const std::string text = boxes.Shown()[0].text;
  EXPECT_NE(text.find("odd.tim at Line Number 7"), std::string::npos) << text;
  EXPECT_NE(text.find("FROBNICATE"), std::string::npos) << text;
  EXPECT_NE(GetScrSignals()->GetSignal("A"), nullptr);
  EXPECT_EQ(GetScrSignals()->GetSignal("C"), nullptr);
  EXPECT_NE(GetScrSignals()->GetSignal("B"), nullptr);
}

TEST_F(DocumentTest, FailedSaveKeepsTheFileAndTheModifiedState) {
  Start();
  kvtest::TTempDir dir;
  ASSERT_TRUE(OpenDiagramFile(Example().c_str()));
  AddRow("ADDR");
  const std::string path = dir.File("x.tim");
  kvtest::WriteFile(path, "previous");
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = SaveDiagramFile(path.c_str());
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_FALSE(saved);
  EXPECT_EQ(kvtest::ReadFile(path), "previous");
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_EQ(Doc().GetDocPath(), Example());
}

namespace killed {
void KillAtTheLimit(int) { ::kill(::getpid(), SIGKILL); }
}  // namespace killed

// The temporaries beside a file.
std::vector<std::string> HiddenBeside(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] == '.' && std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A save killed before its rename leaves its temporary; the next save of the
// file removes it, and leaves alone what is not of its own naming; a save
// never removes the temporary of one in progress.
TEST_F(DocumentTest, TheNextSaveRemovesTheTemporaryOfAKilledSave) {
  Start();
  kvtest::TTempDir dir;
  const std::string path = dir.File("x.tim");
  kvtest::WriteFile(path, kvtest::ReadFile(Example()));
  ASSERT_TRUE(OpenDiagramFile(path.c_str()));
  AddRow("ADDR");
  const std::string before = kvtest::ReadFile(path);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The write that passes the limit ends the child where it stands.
    ::signal(SIGXFSZ, killed::KillAtTheLimit);
    struct rlimit small {};
    small.rlim_cur = small.rlim_max = 512;
    ::setrlimit(RLIMIT_FSIZE, &small);
    SaveDiagramFile(path.c_str());
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  const std::vector<std::string> left = HiddenBeside(dir.Path());
  ASSERT_EQ(left.size(), 1u) << "the killed save left its temporary";
  EXPECT_EQ(left[0].rfind(".x.tim.", 0), 0u) << left[0];
  EXPECT_EQ(kvtest::ReadFile(path), before) << "the file is as it was";

  // Not of the save's naming: another file's, a longer tail, a folder.
  kvtest::WriteFile(dir.File(".y.tim.ABC123"), "y");
  kvtest::WriteFile(dir.File(".x.tim.notours"), "mine");
  ASSERT_EQ(::mkdir(dir.File(".x.tim.DIR123").c_str(), 0700), 0);
  ASSERT_TRUE(SaveDiagramFile(path.c_str()));
  EXPECT_EQ(HiddenBeside(dir.Path()), (std::vector<std::string>{".x.tim.DIR123", ".x.tim.notours", ".y.tim.ABC123"}));
  EXPECT_NE(kvtest::ReadFile(path).find("SIGNAL\tADDR"), std::string::npos);
  ::rmdir(dir.File(".x.tim.DIR123").c_str());
  for (const char* f : {".y.tim.ABC123", ".x.tim.notours"}) ::unlink(dir.File(f).c_str());

  // A second save that runs in the moment between the making of a save's
  // temporary and its lock takes that fresh file for a left-over: the first
  // save still writes the file.
  AddRow("DATA");
  int made = 0;
  kv::testing::gTemporaryMade = [&](const std::string& temp) {
    if (made++ > 0) return;
    ASSERT_TRUE(SaveDiagramFile(path.c_str()));
    EXPECT_NE(::access(temp.c_str(), F_OK), 0) << "its sweep took " << temp;
  };
  const bool saved = SaveDiagramFile(path.c_str());
  kv::testing::gTemporaryMade = nullptr;
  EXPECT_TRUE(saved);
  EXPECT_GE(made, 3) << "the first save made itself a new temporary";
  EXPECT_NE(kvtest::ReadFile(path).find("SIGNAL\tDATA"), std::string::npos);
  EXPECT_TRUE(HiddenBeside(dir.Path()).empty());
}

// Undo and redo restore whole diagrams, and the modified state follows the
// content: back at the state on disk the diagram is not modified.
TEST_F(DocumentTest, UndoAndRedoThroughTheDocument) {
  Start();
  ASSERT_TRUE(OpenDiagramFile(Example().c_str()));
  const std::string opened = Text();
  AddRow("A");
  const std::string one = Text();
  AddRow("B");
  const std::string two = Text();
  EXPECT_TRUE(TimingDocIsUndoEnabled());

  TimingDocUndo();
  EXPECT_EQ(Text(), one);
  EXPECT_TRUE(TimingDocIsDirty());
  TimingDocUndo();
  EXPECT_EQ(Text(), opened);
  EXPECT_FALSE(TimingDocIsDirty());
  EXPECT_FALSE(TimingDocIsUndoEnabled());
  TimingDocRedo();
  EXPECT_EQ(Text(), one);
  EXPECT_TRUE(TimingDocIsDirty());

  // Saved here: this state is the clean one now, the opened one is not.
  kvtest::TTempDir dir;
  ASSERT_TRUE(SaveDiagramFile(dir.File("s.tim").c_str()));
  TimingDocUndo();
  EXPECT_EQ(Text(), opened);
  EXPECT_TRUE(TimingDocIsDirty());
  TimingDocRedo();
  EXPECT_FALSE(TimingDocIsDirty());
  TimingDocRedo();
  EXPECT_EQ(Text(), two);
  EXPECT_TRUE(TimingDocIsDirty());
}

// A diagram larger than the undo buffer: the open asks nothing, the first
// edit warns and switches undo off, and the writer gives up at the buffer's
// end; the rows it no longer writes are left as a whole write leaves them.
// The next open that fits has undo again, back to the state opened.
TEST_F(DocumentTest, AnOpenLargerThanTheUndoBufferSwitchesUndoOff) {
  Start();
  ASSERT_TRUE(OpenDiagramFile(Example().c_str()));
  const std::string whole = Text();
  ASSERT_GT(whole.size(), 4000u);

  options->UndoBufferBytes = 1000;
  ASSERT_TRUE(OpenDiagramFile(Example().c_str()));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_FALSE(TimingDocIsDirty());
  EXPECT_EQ(Text(), whole);
  TimingDocSaveAction("Edit");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text.substr(0, 50), "Diagram size is too large for undo buffer.  Multip");
  EXPECT_TRUE(options->MultipleUndoSwitchedOff);
  TimingDocSaveAction("Edit");
  EXPECT_EQ(boxes.Shown().size(), 1u);

  // A signal's member that its properties do not show yet: a stream that has
  // failed before the row still brings the properties up to date.
  TSignalObj* row = GetScrSignals()->GetSignal("D0");
  ASSERT_NE(row, nullptr);
  const std::string before = row->Props.GetValueOrBlank("SignalActionType");
  row->SetSignalActionType(before == "2" ? 1 : 2);
  std::ostringstream failed;
  failed.setstate(std::ios::badbit);
  SaveDiagramToStream(failed, kFileTiming, true);
  EXPECT_EQ(row->Props.GetValueOrBlank("SignalActionType"), before == "2" ? std::string("1") : std::string("2"));

  boxes.Clear();
  options->UndoBufferBytes = 0;
  ASSERT_TRUE(OpenDiagramFile(Example().c_str()));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_FALSE(options->MultipleUndoSwitchedOff);
  AddRow("A");
  GetScrSignals()->GetSignal("D0")->SetName("D0_IN");
  TimingDocSaveAction("Rename");
  TimingDocUndo();
  TimingDocUndo();
  EXPECT_EQ(Text(), whole);
  EXPECT_FALSE(TimingDocIsDirty());
}

}  // namespace
