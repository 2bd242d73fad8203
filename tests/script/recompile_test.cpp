// A script compiled again (run with keep 0, as the equation rows run theirs,
// or edited on disk) replaces the subs it defined the last time without a
// warning per sub in the log; a script that defines one sub twice is still
// told so.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "options/options.h"
#include "platform/dirs.h"
#include "script/perlhost.h"
#include "support/testutil.h"

namespace {

class ScriptRecompile : public ::testing::Test {
 protected:
  ScriptRecompile() {
    if (!GetOptions()) options = std::make_unique<TOptions>();
    StopPerlInterpreter();
    kvtest::WriteFile(dir.File("persist.pl"),
                      kvtest::ReadFile(kv::JoinPath(kv::JoinPath(kv::ProgramDir(), "perl"), "persist.pl")));
    SetPerlScriptDir(dir.Path().c_str());
  }
  ~ScriptRecompile() override {
    SetPerlScriptDir(nullptr);
    StopPerlInterpreter();
  }
  static std::string Log() { return kvtest::ReadFile(GetPerlLogPath()); }

  std::unique_ptr<TOptions> options;
  kvtest::TTempDir dir;
};

TEST_F(ScriptRecompile, SubsOfANamedPackageAreReplacedQuietly) {
  // As the shipped equation scripts are written: a call, then the package.
  kvtest::WriteFile(dir.File("eqn.pl"),
                    "use strict;\nuse warnings;\nMy::Eqn::run();\npackage My::Eqn;\n"
                    "sub legal { return $_[0]; }\nsub run { print STDERR legal('ran'), \"\\n\"; }\n");
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(ExecutePerlScriptWithRedirect("eqn.pl", nullptr, 0), 0);
    EXPECT_EQ(Log(), "ran\n") << "run " << i;
  }
  kvtest::WriteFile(dir.File("twice.pl"),
                    "use warnings;\npackage My::Twice;\nsub f { 1 }\nsub f { 2 }\n");
  ASSERT_EQ(ExecutePerlScriptWithRedirect("twice.pl", nullptr, 0), 0);
  EXPECT_NE(Log().find("Subroutine f redefined at " + dir.File("twice.pl") + " line 4."), std::string::npos) << Log();
}

}  // namespace
