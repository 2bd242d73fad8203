// The user's own files at the end of the desktop session, in the running
// program: an edited source file is kept as a recovery copy beside the
// diagram's and the project's, never written over the user's file, and
// the next start offers it back in its editor, still to be saved.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <memory>
#include <signal.h>
#include <string>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/sessionend.h"
#include "app/simrun.h"
#include "app/statusbar.h"
#include "apptest.h"
#include "userfilestory.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcehost.h"
#include "editor/ui/sourcelist.h"
#include "platform/dirs.h"
#include "view/ui/dgmwindow.h"
#include "simulator/backend.h"

namespace fs = std::filesystem;

namespace usersafety_e2e {

enum : int { kOpenSource = 401, kSaveAllSource = 408 };

const char* const kCounter =
    "module counter(input clk, output reg [3:0] q);\n"
    "  always @(posedge clk) q <= q + 1;\n"
    "endmodule\n";

class UserSafetyE2E : public userfiles::TStory {
 protected:
  // Editor > Open Source on the file, and a line typed at its start.
  TSourceEdit* OpenAndType(const std::string& path, const char* typed) {
    dialogs.AnswerFile(path);
    run->Trigger(kOpenSource);
    QApplication::processEvents();
    TSourceEdit* editor = GetEditList()->FileMatch(CanonicalPath(path));
    if (!editor) return nullptr;
    QPlainTextEdit* text = editor->Control();
    text->setFocus();
    QTest::keyClicks(text, typed);
    QTest::keyClick(text, Qt::Key_Return);
    QApplication::processEvents();
    return editor;
  }
  void Signal(int signo) {
    ASSERT_EQ(::raise(signo), 0);
    for (int i = 0; i < 20 && !SessionEnded(); ++i) QTest::qWait(10);
  }
  static bool AnyCopyLeft() { return fs::exists(RecoveryDir()) && !fs::is_empty(RecoveryDir()); }
};

TEST_F(UserSafetyE2E, AnEditedSourceFileOutlivesTheSessionsEnd) {
  const std::string mine = home.File("counter.v");
  kvtest::WriteFile(mine, kCounter);
  Start("-test");
  TSourceEdit* editor = OpenAndType(mine, "// kept");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->IsModified());
  Signal(SIGTERM);
  ASSERT_TRUE(SessionEnded());
  EXPECT_EQ(kvtest::ReadFile(mine), kCounter) << "the user's file is not written";
  run.reset();

  // The next start names the file; Yes (the default) brings the text back
  // in its editor, modified, and the file is still as saved.
  Start("-test");
  const kv::TMessage* offer = Box("Restore Unsaved Work");
  ASSERT_NE(offer, nullptr) << "the edit was lost without a word";
  EXPECT_NE(offer->text.find("the source file " + CanonicalPath(mine)), std::string::npos) << offer->text;
  TSourceEdit* back = GetEditList()->FileMatch(CanonicalPath(mine));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsModified());
  EXPECT_EQ(back->Control()->GetText(), std::string("// kept\n") + kCounter);
  EXPECT_EQ(kvtest::ReadFile(mine), kCounter);
  EXPECT_FALSE(AnyCopyLeft()) << "restored, the text is the editor's again";

  // Saved by the user (Save All), the file holds the edit; a normal close asks
  // nothing more and leaves no copy.
  run->Trigger(kSaveAllSource);
  EXPECT_EQ(kvtest::ReadFile(mine), std::string("// kept\n") + kCounter);
  EXPECT_TRUE(run->Close());
  run.reset();
  EXPECT_FALSE(AnyCopyLeft());
}

TEST_F(UserSafetyE2E, NoToTheOfferDropsTheSourceCopyAndKeepsTheFile) {
  const std::string mine = home.File("counter.v");
  kvtest::WriteFile(mine, kCounter);
  Start("-test");
  ASSERT_NE(OpenAndType(mine, "// x"), nullptr);
  Signal(SIGHUP);
  run.reset();
  ASSERT_TRUE(AnyCopyLeft());
  boxes.Answer(kv::IDNO);
  Start("-test");
  ASSERT_NE(Box("Restore Unsaved Work"), nullptr);
  EXPECT_FALSE(AnyCopyLeft());
  EXPECT_EQ(GetEditList()->FileMatch(CanonicalPath(mine)), nullptr);
  EXPECT_EQ(kvtest::ReadFile(mine), kCounter);
  run.reset();
  boxes.Clear();
  Start("-test");
  EXPECT_EQ(Box("Restore Unsaved Work"), nullptr) << "asked once";
}

// Save As with a name typed without its extension: the program adds the
// type's extension, and a file of the user's of that name is replaced only
// after a Yes, No the default.
TEST_F(UserSafetyE2E, SaveAsOfANameWithoutExtensionAsksBeforeReplacingTheFileItMeans) {
  const std::string diagram = home.File("example.tim");
  const std::string theirs = home.File("other.tim");
  const std::string kept = "the user's own notes, not a diagram\n";
  kvtest::WriteFile(diagram, userfiles::Example());
  kvtest::WriteFile(theirs, kept);
  Start(diagram);
  boxes.Clear();
  dialogs.AnswerFile(home.File("other"));
  run->Trigger(CM_WINDOWSAVEAS);
  const kv::TMessage* asked = Box(theirs + "\nalready exists.");
  ASSERT_NE(asked, nullptr) << Shown();
  EXPECT_NE(asked->flags & kv::MB_DEFBUTTON2, 0u) << "No is the default";
  EXPECT_EQ(kvtest::ReadFile(theirs), kept);
  EXPECT_EQ(GetDgmView()->GetTimFile(), diagram);

  boxes.Clear();
  boxes.Answer(kv::IDYES);
  dialogs.AnswerFile(home.File("other"));
  run->Trigger(CM_WINDOWSAVEAS);
  EXPECT_EQ(kvtest::ReadFile(theirs), kvtest::ReadFile(diagram)) << Shown();
  EXPECT_EQ(GetDgmView()->GetTimFile(), theirs);
}

// The verdict of a project's Run, in the status bar and the log: the
// truth for a design that cannot compile, one that only warns, one that
// stops itself and one whose run reports an error.
struct TVerdictCase {
  const char* what;
  const char* source;
  int state;
  const char* status;
  const char* logEnd;  // how the log's last line ends ("" after a compile error: the Errors tab tells)
};

std::string LastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const std::size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

const TVerdictCase kVerdicts[] = {
    {"a syntax error", "module t;\n  initial begin a = ; end\nendmodule\n", kSimCompileError, "Compile Error", ""},
    {"an unknown system task", "module t;\n  initial begin $nosuchtask(1); #1 $finish; end\nendmodule\n",
     kSimCompileError, "Compile Error", ""},
    {"only a warning",
     "module sub(a);\n  input [3:0] a;\nendmodule\nmodule t;\n  reg [7:0] b;\n  sub s(b);\n"
     "  initial begin b = 1; #1 $display(\"ok\"); $finish; end\nendmodule\n",
     kSimGood, "Simulation Good", "Normal exit"},
    {"$stop", "module t;\n  initial begin #5 $display(\"before\"); $stop; #5 $finish; end\nendmodule\n", kSimStopped,
     "Simulation Stopped", "Stop at simulation time 5"},
    {"an index out of range (x, no error)",
     "module t;\n  reg [7:0] m [0:3];\n  integer i;\n  initial begin i = 9; m[i] = 1; $display(\"m=%d\", m[i]); "
     "#1 $finish; end\nendmodule\n",
     kSimGood, "Simulation Good", "Normal exit"},
    {"a missing $readmemh file",
     "module t;\n  reg [7:0] m [0:3];\n  initial begin $readmemh(\"missing.hex\", m); #1 $finish; end\nendmodule\n",
     kSimRunError, "Simulation Error", "design.v: L3: error: Cannot open readmem file 'missing.hex'"},
};

TEST_F(UserSafetyE2E, TheRunsVerdictIsTheTruth) {
  for (const TVerdictCase& c : kVerdicts) {
    SCOPED_TRACE(c.what);
    const std::string design = home.File("design.v");
    kvtest::WriteFile(design, c.source);
    Start("-test");
    run->Trigger(272);  // New Project
    dialogs.AnswerFile(design);
    run->Trigger(276);  // Add Files
    boxes.Answer(kv::IDNO);
    run->Trigger(337);  // Run
    ASSERT_TRUE(QTest::qWaitFor([] { return GetSimulator()->GetRunState() != kSimRunning; }, 20000));
    EXPECT_EQ(GetSimulator()->GetRunState(), c.state) << simrun::LogTabText();
    auto* status = dynamic_cast<TTimingStatusBar*>(GetStatusBar());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->StatePane()->text().trimmed().toStdString(), c.status) << simrun::LogTabText();
    const std::string last = LastLine(simrun::LogTabText());
    EXPECT_TRUE(last.ends_with(c.logEnd)) << last;
    run.reset();
    boxes.Clear();
  }
}

}  // namespace usersafety_e2e
