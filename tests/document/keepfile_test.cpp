// A diagram opened and saved without an edit is written as it was read:
// every diagram file the tests hold and every shipped example.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/active.h"
#include "document/diagramio.h"
#include "document/session.h"
#include "document/writer.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> DiagramFiles() {
  std::vector<std::string> files;
  for (const char* root : {KV_TEST_DATA_DIR, KV_SOURCE_DATA_DIR "/examples"})
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file() && entry.path().extension() == ".tim") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// The first line where two texts differ, both sides shown.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) break;
    if (a[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  auto lineOf = [start](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
  return "line " + std::to_string(line) + ": read \"" + lineOf(a) + "\", written \"" + lineOf(b) + "\"";
}

std::string OpenAndSave(const std::string& path, kv::TScriptedMessageBoxes& boxes, bool& clean) {
  boxes.Clear();
  clean = OpenDiagramFile(path.c_str()) && boxes.Shown().empty();
  EXPECT_TRUE(SaveDiagramFile(path.c_str()));
  return kvtest::ReadFile(path);
}

// Files in the writer's own form come back byte for byte.  Older versions'
// files and records that leave out lines are written in today's full form
// once; that form is then kept byte for byte.  Files made to show a
// reader's error are left out.
TEST(KeepFile, ADiagramSavedWithoutAnEditIsTheFileItRead) {
  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved = gActiveDiagram();
  auto options = std::make_unique<TOptions>();
  const std::vector<std::string> files = DiagramFiles();
  ASSERT_GE(files.size(), 20u);
  const std::string header = NativeFileHeader() + "\n";
  int exact = 0, kept = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string text = kvtest::ReadFile(file);
    auto session = std::make_unique<TDocumentSession>(*options);
    kvtest::TTempDir dir;
    const std::string copy = dir.File("copy.tim");
    kvtest::WriteFile(copy, text);
    bool clean = false;
    const std::string first = OpenAndSave(copy, boxes, clean);
    if (!clean) continue;
    const bool shipped = file.find(KV_SOURCE_DATA_DIR) == 0;
    const bool ownForm = text.compare(0, header.size(), header) == 0 && text.find("\n//") == std::string::npos;
    if (shipped || ownForm) {
      EXPECT_EQ(first, text) << FirstDifference(text, first);
      ++exact;
    }
    const std::string second = OpenAndSave(copy, boxes, clean);
    EXPECT_TRUE(clean);
    EXPECT_EQ(second, first) << FirstDifference(first, second);
    ++kept;
  }
  EXPECT_GE(exact, 2);
  EXPECT_GE(kept, 15);
  gActiveDiagram() = saved;
}

}  // namespace
