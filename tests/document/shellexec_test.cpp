// Starting a program for a script: ended, missing, and arguments that a
// shell would have read as syntax.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "document/shellexec.h"
#include "support/testutil.h"

TEST(ShellExecuteHidden, EndedMissingAndArgumentsTakenLiterally) {
  EXPECT_EQ(ShellExecuteHidden("true", "", nullptr), 0);
  EXPECT_EQ(ShellExecuteHidden("false", "", nullptr), 0) << "the program ended: its exit status is not an error";
  EXPECT_EQ(ShellExecuteHidden("/nonexistent/kv-no-such-program", "", nullptr), ENOENT);

  kvtest::TTempDir temp;
  const std::string out = temp.File("out file");
  const std::string semi = temp.File("a;b"), subst = temp.File("$(id)`id`");
  // Every word reaches touch as a file name, whatever a shell would make of it.
  EXPECT_EQ(ShellExecuteHidden("touch", ("\"" + out + "\" " + semi + " \"" + subst + "\"").c_str(), nullptr), 0);
  for (const std::string& f : {out, semi, subst}) EXPECT_TRUE(std::ifstream(f).good()) << f;
}
