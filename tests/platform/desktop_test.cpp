// The desktop's opener gets the path as one argument, whatever it holds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/desktop.h"
#include "support/testutil.h"

// Both tests decide which xdg-open is found by changing PATH for the whole process, and put it
// back before checking the results. Here a stub script records its argument count and first
// argument, so a path split or expanded by a shell would show.
TEST(DesktopOpener, ThePathIsOneArgument) {
  kvtest::TTempDir bin;
  const std::string record = bin.File("opened");
  kvtest::WriteFile(bin.File("xdg-open"), "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record + "'\n");
  ::chmod(bin.File("xdg-open").c_str(), 0755);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.Path() + ":" + path).c_str(), 1);
  const std::string odd = "/tmp/a b;$(touch x)/page's.html";
  std::string error;
  EXPECT_TRUE(kv::OpenWithDesktop(odd, &error)) << error;
  // Waits up to ten seconds for the script's output. Existence is not enough, because the shell's
  // redirection creates the file before printf fills it.
  for (int i = 0; i < 1000 && !(std::filesystem::exists(record) && !kvtest::ReadFile(record).empty()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(kvtest::ReadFile(record), "1|" + odd);
}

TEST(DesktopOpener, NoOpenerIsAnError) {
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  kvtest::TTempDir empty;
  ::setenv("PATH", empty.Path().c_str(), 1);
  std::string error;
  EXPECT_FALSE(kv::OpenWithDesktop("/tmp/x.html", &error));
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(error, "xdg-open was not found");
}
