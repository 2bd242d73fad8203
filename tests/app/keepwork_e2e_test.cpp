// The user's work as the running program keeps it, driven through its
// menus: a diagram opened and saved without an edit is the file it read,
// and Select All, Cut and Paste bring back every parameter with its owner.
#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "apptest.h"
#include "core/active.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/signals/siglist.h"
#include "view/ui/dgmwindow.h"

namespace fs = std::filesystem;

namespace {

enum : int { kCut = 35, kPaste = 37, kSelectAll = 40040 };

class KeepWorkE2E : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;

  void Start(const std::string& file) {
    run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(file)});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    if (GetDgmView()) GetDgmView()->window()->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override { run.reset(); }
  std::string Shown() const {
    std::string text;
    for (const kv::TMessage& m : boxes.Shown()) text += m.caption + ": " + m.text + "\n";
    return text;
  }
};

TEST_F(KeepWorkE2E, FileSaveWithoutAnEditWritesTheFileItRead) {
  for (const char* example : {"example.tim", "counter/counter_waves.tim"}) {
    SCOPED_TRACE(example);
    const std::string text = kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/" + example);
    const std::string mine = home.File(fs::path(example).filename().string());
    kvtest::WriteFile(mine, text);
    Start(mine);
    ASSERT_NE(GetDgmView(), nullptr);
    run->Trigger(CM_WINDOWSAVE);
    EXPECT_EQ(kvtest::ReadFile(mine), text);
    EXPECT_EQ(Shown(), "");
    run.reset();
    boxes.Clear();
  }
}

// A line the reader cannot take stops the read; what came before it stays.
TEST_F(KeepWorkE2E, AnOverlongLineKeepsTheRowsReadBeforeIt) {
  const std::string example = kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim");
  struct Case {
    const char* where;  // the line the long text goes before, inside D1's record
    std::string line;
  };
  for (const Case& c : {Case{"PROPS!\n", "Comment\t" + std::string(1500, 'c')},
                        Case{"E1\t", "E0\t0\t0\t0\t" + std::string(1000, 'e') + "\t1\t0\tDR\t0"},
                        Case{"PROPS!\n", "Comment\t" + std::string(200000, 'c')}}) {
    SCOPED_TRACE(c.line.size());
    std::string text = example;
    const std::size_t at = text.find(c.where, text.find("SIGNAL\tD1\n"));
    ASSERT_NE(at, std::string::npos);
    const int line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 1;
    text.insert(at, c.line + "\n");
    const std::string mine = home.File("long.tim");
    kvtest::WriteFile(mine, text);
    Start(mine);
    const std::string shown = Shown();
    EXPECT_NE(shown.find("long.tim at Line Number " + std::to_string(line)), std::string::npos) << shown;
    EXPECT_NE(shown.find("longer than 999"), std::string::npos) << shown;
    TSigObjList& rows = *gActiveDiagram().scrSignals;
    EXPECT_NE(rows.GetSignal("CLK"), nullptr) << shown;
    EXPECT_NE(rows.GetSignal("RESET$BAR"), nullptr);
    EXPECT_NE(rows.GetSignal("D0"), nullptr);
    run.reset();
    boxes.Clear();
  }
}

// The shipped example keeps everything in the markup: Export As TDML asks
// nothing.
TEST_F(KeepWorkE2E, ExportingTheExampleAsMarkupNamesNothingLost) {
  const std::string mine = home.File("example.tim");
  kvtest::WriteFile(mine, kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"));
  Start(mine);
  const std::string markup = home.File("example.tdml");
  dialogs.AnswerFile(markup);
  run->Trigger(208);  // Export As
  ASSERT_TRUE(fs::exists(markup));
  EXPECT_EQ(Shown(), "");
}

TEST_F(KeepWorkE2E, CutAndPasteOfAllRowsKeepsEveryParameterAndItsOwner) {
  const std::string mine = home.File("example.tim");
  kvtest::WriteFile(mine, kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"));
  Start(mine);
  ASSERT_EQ(gActiveDiagram().parms->getItemsInContainer(), 5);
  run->Trigger(kSelectAll);
  run->Trigger(kCut);
  ASSERT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 0);
  run->Trigger(kPaste);
  EXPECT_EQ(Shown(), "");
  TParmList& parms = *gActiveDiagram().parms;
  EXPECT_EQ(parms.getItemsInContainer(), 5);
  int owned = 0;
  for (DListElement<TParm*>* e = parms.head.next; e != &parms.tail; e = e->next) {
    if (e->item->GetParmType() == kParmSampleDelay) owned += static_cast<TSampleDelay*>(e->item)->GetOwner() != nullptr;
    if (e->item->GetParmType() == kParmTriggeredSample)
      owned += static_cast<TTriggeredSample*>(e->item)->GetOwner() != nullptr;
  }
  EXPECT_EQ(owned, 2) << "the delayed transition and the triggered sample keep their sample";
}

}  // namespace

namespace keepwork_long_text {

// The quoted pieces of the first TEXT record of a native file, joined.
std::string FirstText(const std::string& file) {
  std::string joined;
  std::size_t at = file.find("\nTEXT\t\"");
  if (at == std::string::npos) return joined;
  ++at;
  while (true) {
    const std::size_t end = file.find('\n', at);
    const std::string line = file.substr(at, end - at);
    std::size_t open = std::string::npos;
    if (line.rfind("TEXT\t\"", 0) == 0 && joined.empty()) open = 6;
    else if (line.rfind("TextMore\t\"", 0) == 0) open = 10;
    if (open == std::string::npos || line.size() < open + 1 || line.back() != '"') break;
    joined += line.substr(open, line.size() - open - 1);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return joined;
}

}  // namespace keepwork_long_text

// A text far longer than one file line survives an unrelated edit and its
// undo (each takes a snapshot of the whole diagram) and the save after.
TEST_F(KeepWorkE2E, ALongTextSurvivesUndoAndSave) {
  std::string text = kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim");
  std::string words;
  while (words.size() < 5000) words += "setup window " + std::to_string(words.size()) + " ";
  words.resize(5000);
  // The example's one text, plain (its rich form would stand for it).
  const std::size_t at = text.find("TEXT\t\"data valid\"\n");
  ASSERT_NE(at, std::string::npos);
  const std::size_t rtfEnd = text.find('\n', text.find("TextRTF\t", at));
  ASSERT_NE(rtfEnd, std::string::npos);
  std::string record = "TEXT\t\"" + words.substr(0, 979) + "\"\n";
  for (std::size_t i = 979; i < words.size(); i += 979) record += "TextMore\t\"" + words.substr(i, 979) + "\"\n";
  record += "TextRTF\t\"\"\n";
  text.replace(at, rtfEnd + 1 - at, record);
  const std::string mine = home.File("long.tim");
  kvtest::WriteFile(mine, text);
  Start(mine);
  ASSERT_NE(GetDgmView(), nullptr);
  run->Trigger(96);  // Zoom In: one undo step
  run->Trigger(CM_UNDO);
  run->Trigger(CM_WINDOWSAVE);
  const std::string saved = kvtest::ReadFile(mine);
  EXPECT_EQ(keepwork_long_text::FirstText(saved), words);
  EXPECT_EQ(Shown(), "");
}
