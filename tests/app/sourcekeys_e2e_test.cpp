// A source editor as a user works in it beside a running project: the Alt
// key that only reaches for a menu leaves the file unmodified, and a file another
// program rewrites comes back with its breakpoints and the run's mark on
// the lines they were on.  The program is started as main starts it and
// driven through its menus, keys and mouse only.
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include "app/apptest.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcehost.h"
#include "editor/ui/sourcelist.h"
#include "platform/qt/richedit.h"
#include "platform/qt/sfttree.h"
#include "simulator/backend.h"

namespace {

using apptest::TProgramRun;

// Line 13 is the first statement after the event control, line 14 the next.
const char* const kBench =
    "`timescale 1ns/1ns\n"
    "module tb;\n"
    "  reg done;\n"
    "  integer n;\n"
    "  initial begin\n"
    "    n = 0; done = 0;\n"
    "    #5 done = 1;\n"
    "    #5 done = 0;\n"
    "    #5 done = 1;\n"
    "    #5 $finish;\n"
    "  end\n"
    "  always @(posedge done) begin\n"
    "    n = n + 1;\n"
    "    $display(\"n = %0d at %0t\", n, $time);\n"
    "  end\n"
    "endmodule\n";

class SourceKeysStory : public ::testing::Test {
 protected:
  void SetUp() override { kvtest::WriteFile(dir.File("tb.v"), kBench); }

  // Project > New Project, Add Files with the bench, then Editor > Open
  // Source on it.
  TSourceEdit* OpenBench(TProgramRun& run) {
    run.Frame().resize(1000, 700);
    run.Trigger(272);
    dialogs.AnswerFile(dir.File("tb.v"));
    run.Trigger(276);
    dialogs.AnswerFile(dir.File("tb.v"));
    run.Trigger(401);
    QApplication::processEvents();
    return GetEditList()->FileMatch(CanonicalPath(dir.File("tb.v")));
  }
  // Keys as the keyboard sends them to the window that has the focus.
  static void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(w, key, mods);
    QApplication::processEvents();
  }
  static bool Asked(const kv::TScriptedMessageBoxes& b, const char* text) {
    for (const kv::TMessage& m : b.Shown())
      if (m.text.find(text) != std::string::npos) return true;
    return false;
  }
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
};

// Alt pressed to open a menu from the keyboard, and the menu closed again,
// leave the text unchanged, so a build asks nothing.  A typed letter does
// change it, and then the build asks.
TEST_F(SourceKeysStory, KeysThatLeaveTheTextAloneLeaveTheFileUnmodified) {
  TProgramRun run;
  TSourceEdit* editor = OpenBench(run);
  ASSERT_TRUE(editor);
  QPlainTextEdit* text = editor->Control();
  text->setFocus();
  QApplication::processEvents();

  run.Frame().activateWindow();
  (void)QTest::qWaitForWindowActive(&run.Frame(), 1000);
  Press(text, Qt::Key_Alt, Qt::AltModifier);
  Press(text, Qt::Key_P, Qt::AltModifier);
  ASSERT_TRUE(QApplication::activePopupWidget()) << "Alt+P opens the Project menu";
  if (QWidget* popup = QApplication::activePopupWidget()) Press(popup, Qt::Key_Escape);
  if (QWidget* popup = QApplication::activePopupWidget()) Press(popup, Qt::Key_Escape);
  EXPECT_FALSE(editor->IsModified());
  EXPECT_EQ(editor->Frame()->windowTitle().toStdString().find('*'), std::string::npos)
      << editor->Frame()->windowTitle().toStdString();
  run.Trigger(336);
  EXPECT_FALSE(Asked(boxes, "Files have been modified")) << "nothing was changed, nothing to save";
  ASSERT_EQ(GetSimulator()->GetRunState(), kSimBuilt);

  text->setFocus();
  Press(text, Qt::Key_X);
  EXPECT_TRUE(editor->IsModified());
  boxes.Answer(kv::IDNO);
  run.Trigger(336);
  EXPECT_TRUE(Asked(boxes, "Files have been modified"));
}

// The run stops at a breakpoint; another program rewrites the file, one
// line's text changed and no line added.  The editor shows the new text
// with the breakpoints still on lines 13 and 14 and the run's mark on 13.
TEST_F(SourceKeysStory, AReloadedFileKeepsItsBreakpointsAndTheRunsMark) {
  TProgramRun run;
  TSourceEdit* editor = OpenBench(run);
  ASSERT_TRUE(editor);
  TTerControl* text = editor->Control();
  for (long line : {13L, 14L}) {
    text->setFocus();
    text->SetTerCursorPos(line - 1, 0);
    run.Trigger(369);
  }
  run.Trigger(336);
  ASSERT_EQ(GetSimulator()->GetRunState(), kSimBuilt);
  run.Trigger(337);
  // The run goes on in the idle step until the breakpoint stops it.
  ASSERT_TRUE(QTest::qWaitFor([] { return GetSimulator()->GetRunState() == kSimStopped; }, 20000))
      << "run state " << GetSimulator()->GetRunState();
  ASSERT_EQ(editor->ExecLine, 13);

  std::string changed = kBench;
  changed.replace(changed.find("n = n + 1;"), 10, "n = n + 10;");
  kvtest::WriteFile(dir.File("tb.v"), changed);
  run.Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return text->toPlainText().contains("n + 10"); }, 5000));
  QApplication::processEvents();
  EXPECT_FALSE(editor->IsModified());
  for (long line = 1; line <= 16; ++line) {
    SCOPED_TRACE("line " + std::to_string(line));
    const int marks = editor->MarksAt(line);
    EXPECT_EQ((marks & TSourceEdit::kMarkBreak) != 0, line == 13 || line == 14);
    EXPECT_EQ((marks & TSourceEdit::kMarkExec) != 0, line == 13);
  }
  TReportWindow* report = GetReportWnd();
  ASSERT_TRUE(report && report->BreakTab);
  EXPECT_EQ(report->BreakTab->Tree()->GetCount(), 2);
}

}  // namespace
