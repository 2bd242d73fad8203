#include "core/sfilename.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folder a test works in, made and left again.
struct TScratchDirs {
  TScratchDirs() {
    std::string pattern = (fs::temp_directory_path() / "kvsfname.XXXXXX").string();
    root = ::mkdtemp(pattern.data()) ? fs::canonical(pattern) : fs::path();
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    old = fs::current_path();
  }
  ~TScratchDirs() {
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root, old;
};

// A name found among those already interned is the one the full path
// gives: a plain name follows the current folder, a path with "." or ".."
// parts is made normal first.
TEST(SFileName, InternedNamesFollowTheCurrentFolderAndNormalForm) {
  TScratchDirs dirs;
  ASSERT_FALSE(dirs.root.empty());
  const std::string a = (dirs.root / "a").string(), b = (dirs.root / "b").string();

  fs::current_path(a);
  TSFileName* inA = TSFileName::NewTSFileName("top.v");
  EXPECT_EQ(std::string(inA->GetCanonical()), a + "/top.v");
  EXPECT_EQ(TSFileName::NewTSFileName("top.v"), inA);
  fs::current_path(b);
  TSFileName* inB = TSFileName::NewTSFileName("top.v");
  EXPECT_NE(inB, inA) << "a plain name names the file in the folder it is asked in";
  EXPECT_EQ(std::string(inB->GetCanonical()), b + "/top.v");

  const struct {
    std::string text, full;
  } cases[] = {
      {a + "/top.v", a + "/top.v"},
      {a + "/./top.v", a + "/top.v"},
      {b + "/../a/top.v", a + "/top.v"},
      {".", b},
      {"..", dirs.root.string()},
      {"../a/top.v", a + "/top.v"},
  };
  for (const auto& c : cases) {
    TSFileName* name = TSFileName::NewTSFileName(c.text.c_str());
    std::string full = name->GetCanonical();
    if (full.size() > 1 && full.back() == '/') full.pop_back();
    EXPECT_EQ(full, c.full) << c.text;
    EXPECT_EQ(TSFileName::NewTSFileName(c.text.c_str()), name) << c.text << ": asked twice, one name";
  }
  EXPECT_EQ(TSFileName::NewTSFileName((a + "/./top.v").c_str()), inA);
}

}  // namespace
