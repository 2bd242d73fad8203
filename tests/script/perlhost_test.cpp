// The script host: the persistent evaluator, the Perl log and its nesting,
// the two debugging properties, import and export filters.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/prop.h"
#include "options/options.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "script/perlhost.h"
#include "support/testutil.h"

namespace {

class TRecordingUi : public IPerlHostUi {
 public:
  void BeginWaitCursor() override { ++depth; }
  void EndWaitCursor() override { --depth; }
  void ShowPerlLog(const char* path) override { shown.push_back(path); }
  void SelectPerlLog(const char* path) override { selected.push_back(path); }
  int depth = 0;
  std::vector<std::string> shown;
  std::vector<std::string> selected;
};

class ScriptHost : public ::testing::Test {
 protected:
  ScriptHost() {
    if (!GetOptions()) options = std::make_unique<TOptions>();
    StopPerlInterpreter();
    kvtest::WriteFile(dir.File("persist.pl"),
                        kvtest::ReadFile(kv::JoinPath(kv::JoinPath(kv::ProgramDir(), "perl"), "persist.pl")));
    SetPerlScriptDir(dir.Path().c_str());
    previous = SetPerlHostUi(&ui);
  }
  ~ScriptHost() override {
    SetPerlHostUi(previous);
    SetPerlScriptDir(nullptr);
    for (const char* p : {"PerlNotPersistent", "DoNotCacheScripts"}) delete GetAppPropList()->FindAndExtract(p);
    StopPerlInterpreter();
  }
  void Script(const char* name, const std::string& code) { kvtest::WriteFile(dir.File(name), code); }
  static std::string Log() { return kvtest::ReadFile(GetPerlLogPath()); }

  std::unique_ptr<TOptions> options;
  kvtest::TTempDir dir;
  TRecordingUi ui;
  IPerlHostUi* previous = nullptr;
};

TEST_F(ScriptHost, ScriptsStayCompiledAndTheirErrorsGoToTheLog) {
  Script("count.pl", "$main::count++;\nprint STDERR \"count=$main::count\\n\";\n");
  Script("dies.pl", "my $x = 1;\ndie \"no such signal\\n\" if $x;\n");
  Script("fails.pl", "my $x = ;\n");
  Script("exits.pl", "exit 3;\nprint STDERR \"not reached\\n\";\n");

  EXPECT_EQ(ExecutePerlScript("count.pl"), 0);
  EXPECT_EQ(Log(), "count=1\n");
  // The interpreter and the script's package state outlive the run; each
  // outermost run starts the log afresh.
  EXPECT_EQ(ExecutePerlScript("count.pl"), 0);
  EXPECT_EQ(Log(), "count=2\n");
  EXPECT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown.back(), GetPerlLogPath());
  EXPECT_EQ(ui.depth, 0);

  // A script that dies or does not compile still answers 0; the reason is in
  // the log with the script's name and line.
  EXPECT_EQ(ExecutePerlScript("dies.pl"), 0);
  EXPECT_EQ(Log(), "eval error: no such signal\n\n");
  EXPECT_EQ(ExecutePerlScript("fails.pl"), 0);
  EXPECT_EQ(Log().rfind("eval error: syntax error at " + dir.File("fails.pl") + " line 1", 0), 0u) << Log();
  // exit ends the script, not the program.
  EXPECT_EQ(ExecutePerlScript("exits.pl"), 0);
  EXPECT_NE(Log().find("exit(3)"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("not reached"), std::string::npos);
  EXPECT_EQ(ExecutePerlScript("count.pl"), 0);
  EXPECT_EQ(Log(), "count=3\n");

  // Standard error points back where it did once the run is over.
  EXPECT_EQ(gStdErrRedirector, 0);
  std::fputs("after the run\n", stderr);
  std::fflush(stderr);
  EXPECT_EQ(Log().find("after the run"), std::string::npos);
}

// What a script's lexicals held is let go after the run, but what lives on
// lives on: package and state variables, lexicals a sub of the script or a
// closure it kept still uses; a long list is made anew on the next run.
TEST_F(ScriptHost, WhatAScriptKeepsBetweenRunsSurvivesTheRelease) {
  Script("keeps.pl",
         "use feature 'state';\n"
         "our $runs; $runs++;\n"
         "state @seen; push @seen, $runs;\n"
         "my @list = (1 .. 200000); my %index = map { $_ => 1 } 1 .. 1000;\n"
         "my @captured = (7, 8, 9); sub captured { return scalar @captured }\n"
         "my $long = [1 .. 5]; $main::closure ||= sub { return scalar @$long };\n"
         "print STDERR \"runs $runs seen @seen list \", scalar(@list), \" index \", scalar(keys %index),\n"
         "  \" captured \", captured(), \" closure \", $main::closure->(), \"\\n\";\n");
  EXPECT_EQ(ExecutePerlScript("keeps.pl"), 0);
  EXPECT_EQ(Log(), "runs 1 seen 1 list 200000 index 1000 captured 3 closure 5\n");
  EXPECT_EQ(ExecutePerlScript("keeps.pl"), 0);
  EXPECT_EQ(Log(), "runs 2 seen 1 2 list 200000 index 1000 captured 3 closure 5\n");
}

// A failed script names itself and its reason to the user, the log comes to
// the front, and the lines named are those of the user's own file.
TEST_F(ScriptHost, AFailedScriptIsReportedWithTheLinesOfItsOwnFile) {
  kv::TScriptedMessageBoxes boxes;
  struct TCase {
    const char* name;
    const char* code;
    const char* reason;
  };
  const TCase cases[] = {
      {"brace.pl", "use strict;\nmy $x = 1;\nif ($x) {\nprint STDERR 'a';\n$x++;\n", "line 5"},
      {"syntax.pl", "my $a = 1;\nmy $b = 2;\nmy $c = ;\nmy $d = 4;\n", "line 3"},
      {"dies.pl", "\n\ndie \"no row selected\\n\";\n", "no row selected"},
      {"exits.pl", "exit 2;\n", "exit(2)"},
  };
  for (const TCase& c : cases) {
    Script(c.name, c.code);
    const std::size_t before = boxes.Shown().size();
    EXPECT_EQ(ExecutePerlScript(c.name), 0);
    ASSERT_EQ(boxes.Shown().size(), before + 1) << c.name;
    const auto& box = boxes.Shown().back();
    EXPECT_EQ(box.caption, "Script Error");
    EXPECT_EQ(box.text.rfind(std::string("The script ") + c.name + " failed:\n", 0), 0u) << box.text;
    EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
    EXPECT_EQ(ui.selected.size(), before + 1);
  }
  // A script that succeeds is not reported, and exit 0 is success.
  Script("fine.pl", "exit 0;\n");
  const std::size_t before = boxes.Shown().size();
  EXPECT_EQ(ExecutePerlScript("fine.pl"), 0);
  EXPECT_EQ(boxes.Shown().size(), before);
}

// An export filter's standard output becomes the file when the filter wrote
// none itself; a filter that leaves no file has failed.
TEST_F(ScriptHost, AnExportFiltersStandardOutputBecomesItsFile) {
  kv::TScriptedMessageBoxes boxes;
  Script("prints.epl", "print \"line 1\\n\";\nprintf(\"%s\\n\", 'line 2');\n");
  ASSERT_EQ(ExecutePerlExportScript("prints.epl", dir.File("a.txt").c_str()), 0);
  EXPECT_EQ(kvtest::ReadFile(dir.File("a.txt")), "line 1\nline 2\n");
  Script("writes.epl", "open(my $f, '>', $ARGV[0]) or die;\nprint $f \"own\\n\";\nclose $f;\nprint \"progress\\n\";\n");
  ASSERT_EQ(ExecutePerlExportScript("writes.epl", dir.File("b.txt").c_str()), 0);
  EXPECT_EQ(kvtest::ReadFile(dir.File("b.txt")), "own\n");
  EXPECT_EQ(Log(), "progress\n");
  EXPECT_TRUE(boxes.Shown().empty());
  Script("silent.epl", "my $x = 1;\n");
  ExecutePerlExportScript("silent.epl", dir.File("c.txt").c_str());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("wrote no output file " + dir.File("c.txt")), std::string::npos)
      << boxes.Shown()[0].text;
  // Standard output is the program's own again; while the filter ran the
  // program's descriptor 1 stayed open, so no file the run opened took it.
  ASSERT_EQ(ExecutePerlExportScript("prints.epl", dir.File("d.txt").c_str()), 0);
  EXPECT_EQ(kvtest::ReadFile(dir.File("d.txt")), "line 1\nline 2\n");
  Script("opens.epl", "open(my $f, '>', $ARGV[0]) or die;\nqor::SetPerlReturnBuffer(fileno($f));\nclose $f;\n");
  ASSERT_EQ(ExecutePerlExportScript("opens.epl", dir.File("e.txt").c_str()), 0);
  EXPECT_STRNE(GetPerlReturnBuffer(), "1");
  EXPECT_NE(::fcntl(STDOUT_FILENO, F_GETFD), -1);
}

TEST_F(ScriptHost, AnEditedScriptIsCompiledAgainAndADroppedOneForgotten) {
  Script("answer.pl", "qor::SetPerlReturnBuffer('one');\n");
  ASSERT_EQ(ExecutePerlScript("answer.pl"), 0);
  EXPECT_STREQ(GetPerlReturnBuffer(), "one");
  Script("answer.pl", "qor::SetPerlReturnBuffer('two');\n");
  // File times may have a resolution of a second: date the edit ahead.
  struct timespec times[2] = {{std::time(nullptr) + 5, 0}, {std::time(nullptr) + 5, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.File("answer.pl").c_str(), times, 0), 0);
  ASSERT_EQ(ExecutePerlScript("answer.pl"), 0);
  EXPECT_STREQ(GetPerlReturnBuffer(), "two");

  // Keep 0: the package goes with the run, so its variables start afresh.
  Script("once.pl", "$n++;\nqor::SetPerlReturnBuffer(\"n=$n\");\n");
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(ExecutePerlScriptWithRedirect("once.pl", nullptr, 0), 0);
    EXPECT_STREQ(GetPerlReturnBuffer(), "n=1");
  }
}

TEST_F(ScriptHost, PropertiesForDebuggingScripts) {
  Script("count.pl", "$main::count++;\nqor::SetPerlReturnBuffer(\"count=$main::count\");\n");
  GetAppPropList()->AddNoDup("PerlNotPersistent", "True");
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(ExecutePerlScript("count.pl"), 0);
    EXPECT_STREQ(GetPerlReturnBuffer(), "count=1");
  }
  delete GetAppPropList()->FindAndExtract("PerlNotPersistent");

  // Uncached: the script runs as the main program and its status is the
  // answer; an export filter gets no output file.
  GetAppPropList()->AddNoDup("DoNotCacheScripts", "TRUE");
  Script("export.pl", "qor::SetPerlReturnBuffer(scalar(@ARGV));\n");
  EXPECT_EQ(ExecutePerlExportScript("export.pl", dir.File("out.txt").c_str()), 0);
  EXPECT_STREQ(GetPerlReturnBuffer(), "0");
  Script("dies.pl", "die \"broken\\n\";\n");
  EXPECT_NE(ExecutePerlScript("dies.pl"), 0);
  EXPECT_NE(Log().find("encountered running file " + dir.File("dies.pl")), std::string::npos) << Log();
}

TEST_F(ScriptHost, FiltersReadTheirInputAndWriteTheirOutput) {
  Script("import.pl", "my @lines = <STDIN>;\nqor::SetPerlReturnBuffer(join('', @lines));\n");
  kvtest::WriteFile(dir.File("a.txt"), "line 1\nline 2\nline 3\n");
  kvtest::WriteFile(dir.File("b.txt"), "only\n");
  // Each import reads exactly its own file, nothing left over from the last.
  EXPECT_EQ(ExecutePerlImportScript("import.pl", dir.File("a.txt").c_str()), 0);
  EXPECT_STREQ(GetPerlReturnBuffer(), "line 1\nline 2\nline 3\n");
  Script("first.pl", "my $l = <STDIN>;\nqor::SetPerlReturnBuffer($l);\n");
  EXPECT_EQ(ExecutePerlImportScript("first.pl", dir.File("a.txt").c_str()), 0);
  EXPECT_EQ(ExecutePerlImportScript("import.pl", dir.File("b.txt").c_str()), 0);
  EXPECT_STREQ(GetPerlReturnBuffer(), "only\n");
  EXPECT_NE(ExecutePerlImportScript("import.pl", dir.File("missing.txt").c_str()), 0);
  EXPECT_NE(Log().find("missing.txt"), std::string::npos) << Log();

  Script("export.pl", "open(my $out, '>', $ARGV[0]) or die;\nprint $out \"exported\\n\";\nclose($out);\n");
  EXPECT_EQ(ExecutePerlExportScript("export.pl", dir.File("out.txt").c_str()), 0);
  EXPECT_EQ(kvtest::ReadFile(dir.File("out.txt")), "exported\n");
}

TEST_F(ScriptHost, FunctionsByNameAndStartUp) {
  Script("tbooleqn.pl", "$main::loaded_ran = 1;\nsub main::Twice { qor::SetPerlReturnBuffer($_[0] x 2); }\n");
  PreloadPerlScripts();
  ASSERT_TRUE(PerlInterpreterRunning());
  // Preloaded scripts are compiled, not run; the missing ones are skipped.
  ExecutePerlFunction("main::NoSuchSub");
  Script("check.pl", "qor::SetPerlReturnBuffer(defined $main::loaded_ran ? 'ran' : 'not run');\n");
  ASSERT_EQ(ExecutePerlScript("check.pl"), 0);
  EXPECT_STREQ(GetPerlReturnBuffer(), "not run");

  ASSERT_EQ(ExecutePerlScript("tbooleqn.pl"), 0);
  ExecutePerlFunctionWithStringInput("main::Twice", "ab");
  EXPECT_STREQ(GetPerlReturnBuffer(), "abab");

  // The start-up scripts the program ships.
  SetPerlScriptDir(kv::JoinPath(kv::ProgramDir(), "perl").c_str());
  PreExecuteScripts();
  EXPECT_EQ(Log(), "");

  // A start-up script the user removed is no failure; one that fails is.
  kv::TScriptedMessageBoxes boxes;
  SetPerlScriptDir(dir.Path().c_str());
  PreExecuteScripts();
  EXPECT_TRUE(boxes.Shown().empty());
  Script("autoexec.pl", "die \"no settings\\n\";\n");
  PreExecuteScripts();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "The script autoexec.pl failed:\nno settings");
}

TEST(PerlHostWords, TheSwitchWordCarriesTheOptionsAndTheScriptFolder) {
  EXPECT_EQ(PerlSwitchWord("", "/opt/kv/perl/"), "-I/opt/kv/perl/");
  EXPECT_EQ(PerlSwitchWord("w", "/opt/kv/perl/"), "-wI/opt/kv/perl/");
}

}  // namespace

// Perl's room for values a script held at once goes back when it ends;
// what the scripts keep (package variables, a closure's values, compiled
// code) is used by the next runs as before, and new values find room.
TEST_F(ScriptHost, ValuesKeptBetweenRunsOutliveTheRoomGivenBack) {
  Script("many.pl",
         "$main::count = do { my @held = (1 .. 40000); sub { scalar @held } };\n"
         "my @many = map { \"v$_\" } 1 .. 200000; my %seen = map { $_ => 1 } @many[0 .. 49999];\n"
         "$main::kept{$_} = $_ * 2 for 1 .. 1000;\nprint STDERR scalar(@many), ' ', scalar(keys %seen), \"\\n\";\n");
  Script("after.pl",
         "my $sum = 0; $sum += $main::kept{$_} for 1 .. 1000;\n"
         "my @again = map { [$_, \"w$_\"] } 1 .. 100000;\n"
         "print STDERR $main::count->(), ' ', $sum, ' ', $again[-1][1], \"\\n\";\n");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(ExecutePerlScript("many.pl"), 0);
    EXPECT_EQ(Log(), "200000 50000\n");
    EXPECT_EQ(ExecutePerlScript("after.pl"), 0);
    EXPECT_EQ(Log(), "40000 1001000 w100000\n");
  }
}
