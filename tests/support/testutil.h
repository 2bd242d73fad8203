#pragma once
// Helpers shared by the tests.
#include <string>

namespace kvtest {

// The fixture folder tests/data of the source tree.
std::string DataDir();
// A fixture file under tests/data.
std::string DataFile(const std::string& name);

// A fresh temporary folder for one test (removed with its content on destruction).
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::string& Path() const { return fPath; }
  std::string File(const std::string& name) const { return fPath + "/" + name; }

 private:
  std::string fPath;
};

// The build tree's bin/test-output folder (made when missing), for pictures
// and files a person looks at after the run.  The German-locale entries of a
// binary run at the same time as its other entries and would overwrite the
// same files in the middle of a test, so they write below a folder of their
// own (KV_TEST_OUTPUT_SUBDIR).
std::string OutputDir();

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// True when the named program is on PATH; tests that need an outside tool
// call GTEST_SKIP() with a message when it is not.
bool HaveTool(const std::string& name);

}  // namespace kvtest

#define KV_REQUIRE_TOOL(tool)                                                             \
  do {                                                                                    \
    if (!::kvtest::HaveTool(tool))                                                        \
      GTEST_SKIP() << tool << " is not installed (make deps installs it); skipping";      \
  } while (0)
