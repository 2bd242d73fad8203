// The service other programs of the user reach: "OpenSave" opens a diagram
// and asks for a picture of it at the next save; the socket is this user's
// alone.
#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/dde.h"
#include "app/docwindow.h"
#include "apptest.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "platform/dirs.h"
#include "platform/qt/localservice.h"

namespace fs = std::filesystem;

namespace {

// Points the per-user socket folder at a folder of the test's own.
class TRuntimeDir {
 public:
  explicit TRuntimeDir(const std::string& dir, mode_t mode = 0700) {
    fs::create_directories(dir);
    ::chmod(dir.c_str(), mode);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    fHad = old != nullptr;
    if (old) fOld = old;
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
  ~TRuntimeDir() {
    if (fHad)
      ::setenv("XDG_RUNTIME_DIR", fOld.c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }

 private:
  bool fHad = false;
  std::string fOld;
};

class Dde : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string example = std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim";
    fs::copy_file(example, work.File("a.tim"));
  }
  std::string Name() const {
    TDgmMDIChild* w = gApplication->GetDiagramWindow();
    return w ? w->FileName() : "";
  }
  kvtest::TTempDir home;
  kvtest::TTempDir work;
  apptest::THome useHome{home.Path()};
  TRuntimeDir runtime{work.File("run")};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

TEST_F(Dde, OpenSaveWritesThePictureAtTheNextSaveOnly) {
  apptest::TProgramRun run;
  const std::string eps = work.File("out.eps");
  ASSERT_TRUE(DdeExecuteCommand("OpenSave " + work.File("a.tim") + " " + eps + " EPS"));
  EXPECT_EQ(Name(), work.File("a.tim"));
  EXPECT_FALSE(fs::exists(eps)) << "nothing is written before the save";

  TDgmMDIChild* w = run.App().GetDiagramWindow();
  w->WndSave();
  for (const auto& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
  ASSERT_TRUE(fs::exists(eps));
  EXPECT_EQ(kvtest::ReadFile(eps).rfind("%!PS-Adobe", 0), 0u);
  EXPECT_TRUE(w->PendingImageKind().empty());
  fs::remove(eps);
  w->WndSave();
  EXPECT_FALSE(fs::exists(eps)) << "a request is carried out once";
}

TEST_F(Dde, DiagramNamesFallBackToTdmlThenTdm) {
  apptest::TProgramRun run;
  // Make the markup forms of the example beside it.
  ASSERT_TRUE(OpenDiagramFile(work.File("a.tim").c_str()));
  ASSERT_TRUE(SaveDiagramFile(work.File("x.tdml").c_str()));
  ASSERT_TRUE(SaveDiagramFile(work.File("y.tdml").c_str()));
  fs::rename(work.File("y.tdml"), work.File("y.tdm"));
  ASSERT_TRUE(SaveDiagramFile(work.File("name.tdml").c_str()));
  TimingDocSetDirtyFlag(false);

  const struct {
    std::string word;
    std::string opened;
  } cases[] = {
      {"x.xyz", "x.tdml"},     // the named file is missing: stem.tdml
      {"y.tim", "y.tdm"},      // no .tdml either: stem.tdm
      {"name", "name.tdml"},   // no extension at all
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DdeExecuteCommand("OpenSave " + work.File(c.word) + " " + work.File("p.cgm") + " cgm")) << c.word;
    EXPECT_EQ(fs::path(Name()).filename().string(), c.opened) << c.word;
    TimingDocSetDirtyFlag(false);
  }
  // Neither the file nor a retry exists: nothing opens, and no picture of
  // the diagram that stays is asked for.
  const std::string before = Name();
  run.App().GetDiagramWindow()->SetPendingImage("", "");
  EXPECT_FALSE(DdeExecuteCommand("OpenSave " + work.File("none.tim") + " " + work.File("q.mif") + " Mif"));
  EXPECT_EQ(Name(), before);
  EXPECT_TRUE(run.App().GetDiagramWindow()->PendingImageKind().empty());
}

TEST_F(Dde, MalformedRequestsAreRefusedAndChangeNothing) {
  apptest::TProgramRun run;
  const std::string a = work.File("a.tim");
  const std::string out = work.File("o.eps");
  const std::string refused[] = {
      "OpenSave\t" + a + "\t" + out + "\tEPS",   // TAB is no separator
      "opensave " + a + " " + out + " EPS",      // the verb is case-sensitive
      "OpenSave " + a + " " + out,               // three words
      "OpenSave " + a,
      "OpenSave",
      "",
      "OpenSave " + a + " " + out + " EPS extra",
      "OpenSave " + a + " " + out + " PNG",      // not a picture kind of the service
      "OpenSave " + a + " " + out + std::string("\0.eps EPS", 9),  // a NUL would cut the path
      "OpenSave " + a + " " + out + "\n.eps EPS",
      "OpenSave " + a + " " + out + "\x7f EPS",
      // A file that exists and that no request of this diagram wrote.
      "OpenSave " + a + " " + work.File("notes.txt") + " EPS",
      "OpenSave " + work.File("corrupt.tim") + " " + out + " EPS",  // opens no diagram
  };
  kvtest::WriteFile(work.File("notes.txt"), "the user's notes\n");
  kvtest::WriteFile(work.File("corrupt.tim"), "SIGNAL\nthis is no diagram\n");
  const std::string untitled = Name();
  for (const std::string& r : refused) {
    EXPECT_FALSE(DdeExecuteCommand(r)) << r;
    EXPECT_EQ(Name(), untitled) << r;
    EXPECT_TRUE(run.App().GetDiagramWindow()->PendingImageKind().empty()) << r;
  }
  EXPECT_EQ(kvtest::ReadFile(work.File("notes.txt")), "the user's notes\n");
  EXPECT_TRUE(DdeExecuteCommand("OpenSave   " + a + "    " + out + "  wmf")) << "runs of blanks separate once";
  EXPECT_EQ(Name(), a);
  // The picture an earlier request wrote may be written again.
  run.App().GetDiagramWindow()->WndSave();
  ASSERT_TRUE(fs::exists(out));
  EXPECT_TRUE(DdeExecuteCommand("OpenSave " + a + " " + out + " EPS"));
}

// Between the request and the save another program makes a file at the
// picture's path: the save writes the diagram, keeps that file and says so.
TEST_F(Dde, AFileMadeAtThePicturePathBeforeTheSaveIsKept) {
  const std::string victim = work.File("victim.txt");
  const struct {
    const char* what;
    bool link;
  } cases[] = {{"a file of its own", false}, {"a link to another file", true}};
  for (const auto& c : cases) {
    apptest::TProgramRun run;
    boxes.Clear();
    const std::string eps = work.File("late.eps");
    fs::remove(eps);
    kvtest::WriteFile(victim, "the user's notes\n");
    ASSERT_TRUE(DdeExecuteCommand("OpenSave " + work.File("a.tim") + " " + eps + " EPS")) << c.what;
    if (c.link)
      fs::create_symlink(victim, eps);
    else
      kvtest::WriteFile(eps, "another program's file\n");
    TDgmMDIChild* w = run.App().GetDiagramWindow();
    w->WndSave();
    EXPECT_EQ(kvtest::ReadFile(eps), c.link ? "the user's notes\n" : "another program's file\n") << c.what;
    EXPECT_EQ(kvtest::ReadFile(victim), "the user's notes\n") << c.what;
    EXPECT_EQ(fs::is_symlink(eps), c.link) << c.what;
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
    EXPECT_NE(boxes.Shown()[0].text.find(eps), std::string::npos) << boxes.Shown()[0].text;
    EXPECT_TRUE(w->PendingImageKind().empty()) << "the request is over";
    EXPECT_FALSE(TimingDocIsDirty()) << "the diagram itself was saved";
    fs::remove(eps);
  }
  // The picture this diagram wrote, replaced by another program's file
  // after it: no longer the diagram's to write.
  apptest::TProgramRun run;
  const std::string eps = work.File("own.eps");
  ASSERT_TRUE(DdeExecuteCommand("OpenSave " + work.File("a.tim") + " " + eps + " EPS"));
  run.App().GetDiagramWindow()->WndSave();
  ASSERT_TRUE(fs::exists(eps));
  fs::remove(eps);
  kvtest::WriteFile(eps, "another program's file\n");
  EXPECT_FALSE(DdeExecuteCommand("OpenSave " + work.File("a.tim") + " " + eps + " EPS"));
}

TEST_F(Dde, UnsavedEditsAreNeverDroppedUnasked) {
  apptest::TProgramRun run;
  TimingDocSetDirtyFlag(true);
  const std::string untitled = Name();
  boxes.Answer(kv::IDCANCEL);
  EXPECT_FALSE(DdeExecuteCommand("OpenSave " + work.File("a.tim") + " " + work.File("o.eps") + " EPS"));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("Save changes?"), std::string::npos);
  EXPECT_EQ(Name(), untitled);
  EXPECT_TRUE(run.App().GetDiagramWindow()->PendingImageKind().empty());

  // No to the question, then a file that does not open: the edits are still
  // on screen, so the diagram must stay modified.
  kvtest::WriteFile(work.File("broken.tim"), "SIGNAL\nthis is no diagram\n");
  boxes.Clear();
  boxes.Answer(kv::IDNO);
  EXPECT_FALSE(DdeExecuteCommand("OpenSave " + work.File("broken.tim") + " " + work.File("o.eps") + " EPS"));
  EXPECT_GE(boxes.Shown().size(), 2u) << "the question, then why the file did not open";
  EXPECT_EQ(Name(), untitled);
  EXPECT_TRUE(TimingDocIsDirty());
}

TEST_F(Dde, AnotherProcessOfTheUserDrivesTheProgram) {
  apptest::TProgramRun run;
  ASSERT_EQ(DDEStartup(), 1);
  const std::string socket = kv::qt::ServiceSocketPath("HarrowquillPro", nullptr);
  struct stat st {};
  ASSERT_EQ(::lstat(socket.c_str(), &st), 0) << socket;
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u) << "only the user may connect";

  const std::string sender = kv::JoinPath(kv::ExecutableDir(), "kv_dde_send");
  auto send = [&](const std::string& command) {
    QProcess p;
    p.start(QString::fromStdString(sender), {"HarrowquillPro", QString::fromStdString(command)});
    EXPECT_TRUE(p.waitForStarted(5000));
    // The program's event loop serves the request while the sender waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000));
    return p.readAllStandardOutput().trimmed().toStdString();
  };
  const std::string eps = work.File("pic.eps");
  EXPECT_EQ(send("OpenSave " + work.File("a.tim") + " " + eps + " EPS"), "done");
  EXPECT_EQ(Name(), work.File("a.tim"));
  EXPECT_EQ(send("OpenSave\tb\tc\tEPS"), "refused");
  run.App().GetDiagramWindow()->WndSave();
  EXPECT_TRUE(fs::exists(eps));

  DDeShutDown();
  EXPECT_FALSE(fs::exists(socket)) << "the socket goes with the service";
  EXPECT_EQ(send("OpenSave a b EPS").rfind("no answer", 0), 0u);
}

TEST(DdeSocketDir, AFolderOthersCanEnterIsNeverUsed) {
  kvtest::TTempDir t;
  {
    TRuntimeDir open(t.File("open"), 0755);
    std::string error;
    const std::string dir = kv::qt::PrivateSocketDir(&error);
    ASSERT_FALSE(dir.empty()) << error;
    EXPECT_NE(dir, t.File("open"));
    struct stat st {};
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 077, 0u);
  }
  {
    TRuntimeDir closed(t.File("closed"), 0700);
    EXPECT_EQ(kv::qt::PrivateSocketDir(nullptr), t.File("closed"));
  }
}

}  // namespace
