#pragma once
// Runs small Perl scripts through the real script host and hands back what
// they printed with out(): the interface's packages are reached exactly as
// the program's own scripts reach them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/prop.h"
#include "options/options.h"
#include "platform/dirs.h"
#include "script/perlhost.h"
#include "support/testutil.h"

namespace kvtest {

class ScriptFixture : public ::testing::Test {
 protected:
  ScriptFixture() {
    if (!GetOptions()) fOptions = std::make_unique<TOptions>();
    StopPerlInterpreter();
    WriteFile(fDir.File("persist.pl"), ReadFile(kv::JoinPath(kv::JoinPath(kv::ProgramDir(), "perl"), "persist.pl")));
    SetPerlScriptDir(fDir.Path().c_str());
  }
  ~ScriptFixture() override {
    SetPerlScriptDir(nullptr);
    StopPerlInterpreter();
  }

  // Runs the code as a script of its own; out(...) lines come back, one
  // value a line (undef as "undef"); err(sub {...}) gives the message a call
  // dies with, without the script position.  A script that dies adds its
  // error as the last line.
  std::string Run(const std::string& code) {
    const std::string name = "t" + std::to_string(++fCount) + ".pl";
    WriteFile(fDir.File(name),
              "@main::kvout = ();\n"
              "sub out { push @main::kvout, map { defined $_ ? $_ : 'undef' } @_; }\n"
              "sub err { my ($f) = @_; return 'no error' if eval { $f->(); 1 }; my $e = $@;\n"
              "  $e =~ s/ at \\S+ line \\d+\\.\\n\\z//; return $e; }\n"
              "eval {\n" +
                  code +
                  "\n1; } or push @main::kvout, \"died: $@\";\n"
                  "qor::SetPerlReturnBuffer(join('', map { \"$_\\n\" } @main::kvout));\n");
    SetPerlReturnBuffer("");
    ExecutePerlScript(name.c_str());
    return GetPerlReturnBuffer();
  }
  std::string Log() const { return ReadFile(GetPerlLogPath()); }

 protected:
  std::unique_ptr<TOptions> fOptions;

 private:
  TTempDir fDir;
  int fCount = 0;
};

}  // namespace kvtest
