/*
 * Checks message boxes, settings and program directories, and child processes against the running
 * system, using temporary directories, environment variables and programs such as sh, printf and
 * sleep. Message boxes take scripted answers or write to stderr, so no window is needed. The
 * process tests pass data through files and a named pipe and compare exactly what arrives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "support/testutil.h"

using namespace kv;

TEST(MessageBox, DefaultAnswersFollowTheDefaultButton) {
  struct Case { unsigned flags; int expected; } cases[] = {
      {MB_OK, IDOK},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      // A default beyond the buttons falls back to the first.
      {MB_OK | MB_DEFBUTTON3, IDOK},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultAnswer(c.flags), c.expected) << std::hex << c.flags;
}

TEST(MessageBox, ScriptedResponderRecordsAndAnswersThenRestores) {
  {
    // The script lasts as long as this object; the inner block ends it so that the later box takes
    // the headless path.
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    EXPECT_EQ(MessageBox("Save changes?", "kelvane", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBox("Done", "kelvane", MB_OK), IDOK);  // queue empty: default
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "Save changes?");
    EXPECT_EQ(boxes.Shown()[0].answer, IDNO);
    EXPECT_EQ(boxes.Shown()[1].caption, "kelvane");
  }
  // The headless box is back: it writes "caption: text" and gives the default.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox("Overwrite?", "Save", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Save: Overwrite?\n");
}

TEST(Dirs, SettingsDirFollowsTheEnvironment) {
  const char* saved = std::getenv("KELVANE_HOME");
  // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
  std::string keep = saved ? saved : "";
  kvtest::TTempDir tmp;
  ::setenv("KELVANE_HOME", (tmp.Path() + "/a/b").c_str(), 1);
  EXPECT_EQ(SettingsDir(), tmp.Path() + "/a/b");
  // Neither a nor b exists in the fresh directory yet, so the parent has to be created as well.
  EXPECT_TRUE(EnsureSettingsDir());
  struct stat st;
  ASSERT_EQ(::stat((tmp.Path() + "/a/b").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));

  ::unsetenv("KELVANE_HOME");
  ::setenv("XDG_CONFIG_HOME", "/xdg/conf/", 1);
  EXPECT_EQ(SettingsDir(), "/xdg/conf/kelvane");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(SettingsDir(), "/home/someone/.config/kelvane");
  ::setenv("KELVANE_HOME", keep.c_str(), 1);
}

TEST(Dirs, ProgramDirIsBesideTheExecutable) {
  std::string dir = ProgramDir();
  struct stat st;
  EXPECT_EQ(::stat(dir.c_str(), &st), 0) << dir;
  EXPECT_EQ(JoinPath("a/", "/b"), "a/b");
  EXPECT_EQ(JoinPath("a", "b"), "a/b");
  // An empty left side adds no slash; "/b" would turn a relative name into an absolute one.
  EXPECT_EQ(JoinPath("", "b"), "b");
}

TEST(Process, RunsFromAnArgumentVectorWithoutAShell) {
  kvtest::TTempDir tmp;
  std::string out = tmp.File("out.txt");
  // The argument holds shell syntax; it must arrive verbatim.
  TProcessResult r = RunProcess({"printf", "%s", "a; rm -rf / $(x) |y"}, 5000, out);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(kvtest::ReadFile(out), "a; rm -rf / $(x) |y");

  TProcessResult f = RunProcess({"false"});
  EXPECT_EQ(f.exitCode, 1);

  TProcessResult missing = RunProcess({"no-such-program-kelvane"});
  // Passes either when the start is reported as failed or when a started child exits with a
  // nonzero code.
  EXPECT_FALSE(missing.started && missing.exitCode == 0);

  TProcessResult slow = RunProcess({"sleep", "5"}, 100);
  EXPECT_TRUE(slow.timedOut);

  EXPECT_TRUE(ProgramExists("sh"));
  EXPECT_FALSE(ProgramExists("no-such-program-kelvane"));
  EXPECT_FALSE(RunProcess({}).started);
}

// A program the caller no longer waits for runs on until it ends: here it
// is blocked on a pipe until the wait has run out, then finishes its work.
TEST(Process, AProgramLeftRunningFinishesItsWork) {
  kvtest::TTempDir tmp;
  const std::string fifo = tmp.File("go");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string done = tmp.File("done");
  // After -c and the script, sh takes the next arguments as $0 and $1, so the paths are not parsed
  // as shell text.
  TProcessResult r = RunProcess({"sh", "-c", "read x < \"$0\"; echo \"$x\" > \"$1\"", fifo, done}, 20, "", "",
                                TAtTimeout::LeaveRunning);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_TRUE(r.timedOut);
  {
    // The shell stays blocked until this end of the pipe is opened; closing it at the brace
    // flushes the line.
    std::ofstream go(fifo);
    go << "still here\n";
  }
  // Waits up to 1000 times 10 ms, about ten seconds, and compares the content because the shell
  // creates the file before echo fills it.
  for (int i = 0; i < 1000 && kvtest::ReadFile(done) != "still here\n"; ++i) ::usleep(10000);
  EXPECT_EQ(kvtest::ReadFile(done), "still here\n");
}
