#pragma once
// Shared pieces of the reader tests: a host that records what the reader
// asked of it, block readers that record the records they are given, and a
// fixture that installs both with scripted message boxes.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "reader/blockreaders.h"
#include "reader/fileparsehost.h"
#include "reader/fileparseimp.h"
#include "support/testutil.h"

namespace kvdoc {

struct TRecordingHost : IFileParseHost {
  void ShowFileReadMessage(const char*, int lines, int, int) override { progressLines.push_back(lines); }
  void RestoreStatusBar() override { ++restored; }
  void BeginWaitCursor() override { ++waitCursor; }
  void EndWaitCursor() override { --waitCursor; }
  void RepaintAfterError() override { ++repaints; }
  void ProcessSignals(TFileParse&) override { ++processed; }
  void FlushDupSigList() override { ++dupFlushed; }
  void ClearSpacerNames() override { ++spacersCleared; }
  void ReorderAccordingToFilter() override { ++reordered; }
  void InitSignalPens() override { ++pens; }
  void DeleteCompressionList() override { ++compressionCleared; }
  void ApplyScrollPos(double a, double b, double c) override { scroll = {a, b, c}; }

  std::vector<int> progressLines;
  int restored = 0, waitCursor = 0, repaints = 0, processed = 0, dupFlushed = 0;
  int spacersCleared = 0, reordered = 0, pens = 0, compressionCleared = 0;
  std::vector<double> scroll;
};

// One block as a recording reader saw it: its kind, the hidden flag, the
// words of its keyword line and of every line up to and including its "!".
struct TSeenBlock {
  TBlockKind kind;
  TFileOptions options;
  int line;
  std::vector<std::vector<std::string>> lines;
};

inline std::vector<std::string> WordsOf(TFileParseImp& r) {
  std::vector<std::string> w;
  for (int i = 0; i < r.wordCount; ++i) w.emplace_back(static_cast<const char*>(r.words[i]));
  return w;
}

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousHost = SetFileParseHost(&host);
    for (int k = 0; k < static_cast<int>(TBlockKind::Count); ++k) InstallRecorder(static_cast<TBlockKind>(k));
  }
  void TearDown() override {
    while (!scoped.empty()) scoped.pop_back();  // puts back in reverse order
    SetFileParseHost(previousHost);
  }

  // Every block kind gets a reader that keeps the lines of its record.
  void InstallRecorder(TBlockKind kind) {
    scoped.emplace_back(std::make_unique<TScopedBlockReader>(kind, [this, kind](TFileParseImp& r, TFileOptions o) {
      TSeenBlock b{kind, o, r.lineCount, {WordsOf(r)}};
      bool ended = false;
      while (r.GetLine()) {
        b.lines.push_back(WordsOf(r));
        if (b.lines.back()[0] == "!") {
          ended = true;
          break;
        }
      }
      if (!ended) r.SetReadCode(kReadEarlyEof, "");
      seen.push_back(b);
      return ended;
    }));
  }
  // Replaces the reader of one kind.
  void Install(TBlockKind kind, TBlockReader reader) {
    scoped.emplace_back(std::make_unique<TScopedBlockReader>(kind, std::move(reader)));
  }
  void Remove(TBlockKind kind) { Install(kind, TBlockReader()); }

  // Parses text as a snapshot stream (mode 0) under the given file name.
  bool ParseText(const std::string& text, const char* name = "test.tim") {
    in.str(text);
    in.clear();
    EXPECT_TRUE(reader.OpenFromStream(in));
    reader.fileName = name;
    bool ok = reader.Parse();
    reader.CloseWithoutDeleting();
    return ok;
  }
  // Writes text to a file and opens it with the given opener.
  std::string WriteTemp(const std::string& name, const std::string& text) {
    std::string path = temp.File(name);
    kvtest::WriteFile(path, text);
    return path;
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> t;
    for (const kv::TMessage& m : boxes.Shown()) t.push_back(m.text);
    return t;
  }
  std::vector<TBlockKind> SeenKinds() const {
    std::vector<TBlockKind> k;
    for (const TSeenBlock& b : seen) k.push_back(b.kind);
    return k;
  }

  TRecordingHost host;
  IFileParseHost* previousHost = nullptr;
  kv::TScriptedMessageBoxes boxes;
  std::vector<std::unique_ptr<TScopedBlockReader>> scoped;
  std::vector<TSeenBlock> seen;
  TFileParseImp reader;
  std::istringstream in;
  kvtest::TTempDir temp;
};

inline const char* kHeader70 = "Veduvi Duvidid Evavov v7.0b - Output File\n\n";
inline const char* kHeader20 = "Veduvi Duvidid Evavov v2.00 - Output File\n\n";

}  // namespace kvdoc
