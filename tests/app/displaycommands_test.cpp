// The Options menu's display unit, rich-text and bar switches, the text and
// compare commands and the copies of the diagram as an object, each sent
// through the frame's own menu action.
#include <QApplication>
#include <QClipboard>
#include <QMdiSubWindow>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/harbor.h"
#include "apptest.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "model/parameters/textobject.h"
#include "model/signals/attachable.h"
#include "options/options.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

namespace {

// Starts the whole program on a private copy of the example and sends it commands by menu id. The
// results are read back from the options, the undo text, the harbor, the selection and the
// recorded message boxes. A scripted box answer has to be queued before the command that opens the
// box, because the box comes up inside Trigger.
class DisplayCommands : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  // Built from home.Path(), so home must stay declared above it.
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  // Declared after the directory and the scripted answers, so it is destroyed before them and the
  // program shuts down while they still exist.
  std::unique_ptr<apptest::TProgramRun> run;
  std::string file;

  void SetUp() override {
    // A copy of the example, so that the object copy's save writes our own file.
    file = home.Path() + "/example.tim";
    std::filesystem::copy_file(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim", file);
    run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(file)});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    GetDgmView()->window()->activateWindow();
    QApplication::processEvents();
  }

  QAction* Action(int id) { return run->Action(id); }
  bool Enabled(int id) { return run->Enabled(id); }
  bool Checked(int id) { return run->Checked(id); }
  void Trigger(int id) { run->Trigger(id); }
  // Includes the tab and shortcut, so expected strings end in "\tCtrl+Z"; a handler of another
  // type gives an empty string.
  static std::string UndoText() {
    auto* h = dynamic_cast<TUndoHandler*>(GetTimingDiagramManager()->GetUndoHandler());
    return h ? std::string(static_cast<const char*>(h->UndoMenuText())) : std::string();
  }
  // The first text in list order, or null; head and tail are sentinels and carry no item to look
  // at.
  static TTextObject* FirstText() {
    for (auto* e = gActiveDiagram().attachables->head.next; e != &gActiveDiagram().attachables->tail; e = e->next)
      if (auto* t = dynamic_cast<TTextObject*>(e->item)) return t;
    return nullptr;
  }
  // Sets the selection directly, without a mouse click. The type is set to SelText whatever is
  // passed, so callers must pass a text.
  static void Pick(TAttachable* a) {
    TSelection& sel = *GetSelection();
    sel.Erase();
    sel.SetSelType(SelText);
    sel.Attachable = a;
  }
};

TEST_F(DisplayCommands, DisplayUnitIsTickedChangedAndUndone) {
  const struct {
    int id;
    TUnit unit;
  } cases[] = {{128, TU_fs}, {129, TU_ps}, {130, TU_ns}, {131, TU_us}, {132, TU_ms}};
  TOptions& o = *GetOptions();
  for (const auto& c : cases) {
    // Skips a unit already in effect. Only the first case can be skipped, as each later one
    // follows a different unit.
    if (o.GetDisplayTimeUnit() != c.unit) {
      // Cleared so that the dirty check below proves this command set the flag.
      TimingDocSetDirtyFlag(false);
      Trigger(c.id);
      EXPECT_EQ(o.GetDisplayTimeUnit(), c.unit) << c.id;
      EXPECT_TRUE(Checked(c.id)) << c.id;
      for (const auto& other : cases) {
        if (other.id == c.id) continue;
        EXPECT_FALSE(Checked(other.id)) << other.id;
      }
      EXPECT_EQ(UndoText(), "Undo Set Display Time Unit\tCtrl+Z");
      EXPECT_TRUE(TimingDocIsDirty());
    }
  }
  // The unit already shown: no step, no change.
  TimingDocSaveAction("Before");
  // The loop ended on TU_ms, so this repeats the current unit, and the "Before" step must stay on
  // top.
  Trigger(132);
  EXPECT_EQ(UndoText(), "Undo Before\tCtrl+Z");
  // Undo gives back the unit shown before the last change.
  Trigger(130);
  // 130 went from TU_ms to TU_ns; this undo must return to TU_ms.
  Trigger(30);
  EXPECT_EQ(o.GetDisplayTimeUnit(), TU_ms);
}

TEST_F(DisplayCommands, RichTextLevelsAndBarSwitches) {
  TOptions& o = *GetOptions();
  for (auto [id, level] : {std::pair{154, 2}, std::pair{155, 1}, std::pair{153, 0}}) {
    Trigger(id);
    EXPECT_EQ(o.RTFSupport, level) << id;
    EXPECT_TRUE(Checked(id)) << id;
  }
  // The two triggers below are toggles, so the bar has to start out visible.
  ASSERT_TRUE(Checked(2324));
  Trigger(2324);
  EXPECT_FALSE(Checked(2324));
  EXPECT_FALSE(gHarbor->IsVisible(TTimingHarbor::kSimulation));
  Trigger(2324);
  EXPECT_TRUE(gHarbor->IsVisible(TTimingHarbor::kSimulation));

  // The diagram bar cannot be hidden; the harbor says so.
  EXPECT_TRUE(Checked(117));
  boxes.Answer(kv::IDOK);
  Trigger(117);
  EXPECT_TRUE(Checked(117));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Unavailable");

  boxes.Answer(kv::IDOK);
  Trigger(40041);
  // Shown() keeps the earlier box, so the new one is at index 1.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "Toolbar not customizable under Unix.");
  EXPECT_EQ(boxes.Shown()[1].caption, "Function Disabled");
}

TEST_F(DisplayCommands, TextCommandsActOnlyOnAPickedText) {
  for (int id : {43, 70, 71}) EXPECT_FALSE(Enabled(id)) << id;
  TTextObject* text = FirstText();
  ASSERT_NE(text, nullptr);
  Pick(text);
  for (int id : {43, 70, 71}) EXPECT_TRUE(Enabled(id)) << id;

  TTextObject* edited = nullptr;
  // Put back after the trigger, because the replacement captures a local variable by reference.
  auto saved = DrawWndDialogs().EditText;
  DrawWndDialogs().EditText = [&](QWidget*, TTextObject* t) { edited = t; };
  Trigger(43);
  DrawWndDialogs().EditText = saved;
  EXPECT_EQ(edited, text);

  Trigger(70);
  EXPECT_EQ(GetDrawWnd()->SelectionMode, AttachTextToEdgeMode);
  // Ends the edge pick that 70 began, so that 71 does not run in the middle of it.
  GetDrawWnd()->ContinuousSelection_Clear();

  Pick(text);
  boxes.Answer(kv::IDOK);
  Trigger(71);
  EXPECT_EQ(text->Attachment, AttachedToTime);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().caption, "Attach Object To Time");
}

TEST_F(DisplayCommands, CompareInterleaveFlips) {
  TOptions& o = *GetOptions();
  // Compared with the starting value, so the test holds for either default.
  const bool before = o.InterleaveCompareSignals;
  EXPECT_EQ(Checked(116), before);
  Trigger(116);
  EXPECT_EQ(o.InterleaveCompareSignals, !before);
  EXPECT_EQ(Checked(116), !before);
}

TEST_F(DisplayCommands, ObjectCopySavesNothingAndPicturesTheActiveWindow) {
  // Starts from a different picture, so that finding kPrintDiagram afterwards proves the command
  // changed it.
  GetOptions()->PrintSettings.PrintImage = kPrintParameters;
  // Modified: a save would have something to write.
  TimingDocSetDirtyFlag(true);
  // With the file gone, any save during the copy would show up as a new file.
  std::filesystem::remove(file);
  Trigger(46);
  EXPECT_FALSE(std::filesystem::exists(file)) << "the copy writes no diagram file";
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_EQ(GetOptions()->PrintSettings.PrintImage, kPrintDiagram) << "the diagram's window chose the picture";
  // The message indexes the first box, which is evaluated only on failure, when there is one.
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
}

}  // namespace
