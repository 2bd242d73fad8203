/*
 * Gives a test real source editors in scripted surroundings: SetUp installs the recording host,
 * Copy puts a fixture file into the temporary folder, and Open has the editor list zoom to it and
 * returns the editor found for that path. What the editors ask or report goes through the host's
 * plain fields, which a test fills beforehand or reads afterwards. TearDown empties the editor
 * list and withdraws the host, so a derived fixture that overrides SetUp or TearDown has to call
 * these as well.
 */
#pragma once
// A source editor under test: a host that records what the editors ask of
// the project and the simulator, scripted boxes and dialogs, a fixture file
// copied into a temporary folder, and pictures in bin/test-output.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcehost.h"
#include "editor/ui/sourcelist.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/richedit.h"
#include "support/testutil.h"

namespace sourcetest {

class TTestHost : public ISourceHost {
 public:
  bool GetCurrentLine(std::string& file, long& line) override {
    // With no current file the answer is false, and both output arguments stay as the caller set
    // them.
    if (currentFile.empty()) return false;
    file = currentFile;
    line = currentLine;
    return true;
  }
  std::string VariableTooltip(const std::string& word) override {
    return word == "count" ? "count = 'b0101" : std::string();
  }
  std::string IncludeFileFullPath(const std::string& word) override { return word == "defs" ? include : ""; }
  bool IsInProject(const std::string& file) override { return file == projectFile; }
  void SetModifiedSinceLastHalfSimulation() override { ++changedSinceSimulation; }
  void AddFileToProject(const std::string& file) override { added.push_back(file); }
  void RenameFileInProject(const std::string& a, const std::string& b) override { renamed.push_back(a + ">" + b); }
  void UpdateBreakPoints() override { ++breakPointUpdates; }
  void ClearLogFile() override { ++logCleared; }

  std::string currentFile;
  long currentLine = 0;
  std::string include;
  std::string projectFile;
  int changedSinceSimulation = 0;
  int breakPointUpdates = 0;
  int logCleared = 0;
  std::vector<std::string> added, renamed;
};

class SourceTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSourceHost(&host); }
  void TearDown() override {
    // Walks over a copy of the vector, because Remove changes the list while the loop runs.
    for (TSourceEdit* e : std::vector<TSourceEdit*>(GetEditList()->Editors())) {
      e->Control()->TerSetModify(false);
      GetEditList()->Remove(e);
      delete e;
    }
    GetEditList()->FocusFileName.clear();
    // The host is a member of this fixture, so the pointer handed out in SetUp must not outlive
    // it.
    SetSourceHost(nullptr);
  }
  // A fixture copied into the temporary folder.
  std::string Copy(const std::string& fixture) {
    const std::string path = dir.File(fixture);
    kvtest::WriteFile(path, kvtest::ReadFile(kvtest::DataFile("editor/" + fixture)));
    return CanonicalPath(path);
  }
  TSourceEdit* Open(const std::string& path, long line = 0) {
    GetEditList()->ZoomTo(path, line, false, false);
    return GetEditList()->FileMatch(path);
  }
  static void Grab(QWidget* w, const char* name) {
    // Pending layout and paint events run first, so that the picture shows the widget in its
    // settled state.
    QApplication::processEvents();
    const QString out = QString::fromStdString(kvtest::OutputDir());
    QDir().mkpath(out);
    w->grab().save(out + "/" + name + ".png");
  }

  kvtest::TTempDir dir;
  TTestHost host;
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

}  // namespace sourcetest
