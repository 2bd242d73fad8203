// A diagram opened and saved without an edit is written as it was read:
// every diagram file the tests hold and every shipped example.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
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

namespace {

// The lines of a text that begin with a word.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& word) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(word, 0) == 0) lines.push_back(line);
  return lines;
}

// Through the markup and back, a text on a bus member's edge stays on that
// member: both members change at the time, and the member list runs from
// the most significant bit down.
TEST(KeepFile, TextsOnBusMembersComeBackFromTheMarkupOnTheirMember) {
  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved = gActiveDiagram();
  auto options = std::make_unique<TOptions>();
  auto session = std::make_unique<TDocumentSession>(*options);
  kvtest::TTempDir dir;
  const std::string native = dir.File("bus.tim"), markup = dir.File("bus.tdml"), back = dir.File("back.tim");
  kvtest::WriteFile(native, NativeFileHeader() +
                                "\n\nSIGNAL\tDB1\nPROPS!\nE0\t0\t0\t0\t\t1\t0\nE1\t1\t20\t20\t\t1\t0\n!\n\n"
                                "SIGNAL\tDB0\nPROPS!\nE0\t0\t0\t0\t\t1\t0\nE1\t1\t20\t20\t\t1\t0\n!\n\n"
                                "BUS\tDB\n\tDB1\tS0\n\tDB0\tS1\nPROPS!\n!\n\n"
                                "TEXT\t\"on DB0\"\nTextRTF\t\"\"\nATTACH\tDB\t1\tE1\tS2\nYSLOT\t0.500000\nTIME\t0\nFONT\tDEFAULT\n!\n\n"
                                "TEXT\t\"on DB1\"\nTextRTF\t\"\"\nATTACH\tDB\t0\tE1\tS2\nYSLOT\t0.500000\nTIME\t0\nFONT\tDEFAULT\n!\n\n");
  ASSERT_TRUE(OpenDiagramFile(native.c_str()));
  ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  std::ostringstream before;
  SaveDiagramToStream(before, kFileTiming, true);
  ASSERT_TRUE(SaveDiagramFile(markup.c_str()));
  ASSERT_EQ(kvtest::ReadFile(markup).rfind("<", 0), 0u) << "written as markup";
  ASSERT_TRUE(OpenDiagramFile(markup.c_str()));
  std::ostringstream after;
  SaveDiagramToStream(after, kFileTiming, true);
  EXPECT_EQ(LinesStarting(after.str(), "ATTACH"), LinesStarting(before.str(), "ATTACH"));
  gActiveDiagram() = saved;
}

}  // namespace
