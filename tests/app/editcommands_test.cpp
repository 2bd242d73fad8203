// The Edit menu's undo and clipboard commands and the diagram's tool,
// state and shown-item commands, each sent through the frame's own menu
// action, as a click on the menu item sends it.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/statusbar.h"
#include "apptest.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/clipboard.h"
#include "platform/qt/qtclipboard.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/viewstatus.h"

namespace {

// Each test starts a whole program run on the example diagram, so the row names used below (CLK,
// RESET$BAR, D0, D1) come from that file. Commands go in through the menu helpers or a click made
// by Pick. Results are read back from the active diagram, the system clipboard, the undo item's
// text and the scripted message boxes.
class EditCommands : public ::testing::Test {
 protected:
  // The order of these members matters: useHome is built from home.Path(), and run, declared last,
  // is destroyed before the scripted boxes and the home directory it works with.
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;

  void SetUp() override {
    // The program's own clipboard, as its start-up installs it.
    kv::qt::InstallQtClipboard();
    run = std::make_unique<apptest::TProgramRun>(
        QStringList{QString::fromStdString(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim")});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    GetDgmView()->window()->activateWindow();
    QApplication::processEvents();
    // The clipboard belongs to the application, not to the run, so text left by an earlier test
    // would enable Paste at the start of the next one.
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override {
    // The run ends first, so the program still has its clipboard installed while it shuts down.
    run.reset();
    kv::SetClipboard(nullptr);
  }

  QAction* Action(int id) { return run->Action(id); }
  // The state the menu shows when it opens.
  bool Enabled(int id) { return run->Enabled(id); }
  bool Checked(int id) { return run->Checked(id); }
  QString Text(int id) { return run->Text(id); }
  // What a click on the item does: only an enabled item sends its command.
  void Trigger(int id) { run->Trigger(id); }

  static TSigObjList& Rows() { return *gActiveDiagram().scrSignals; }
  // Copies the row names in list order, so a snapshot taken before a command stays valid when rows
  // are deleted or added. The tail element is a sentinel, and an empty diagram gives an empty
  // vector.
  static std::vector<std::string> Names() {
    std::vector<std::string> r;
    for (auto* e = Rows().head.next; e != &Rows().tail; e = e->next) r.push_back(static_cast<const char*>(e->item->name));
    return r;
  }
  // Picks the shown row of that name alone, as a click on its name does.
  static void Pick(const char* name) {
    // Tries the shown rows one after another until the name matches. If the iterator reaches the
    // tail the assertion fails, but it leaves only this helper: the calling test runs on with
    // whatever was picked before.
    TLabelWnd* labels = GetDgmView()->LabelWnd;
    TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
    for (int n = 0;; ++n) {
      TSigObjIterator it = core.GetTopSignal(n);
      ASSERT_TRUE(it.NotAtTail()) << name;
      if (std::string(static_cast<const char*>(it.Current()->name)) != name) continue;
      const int top = core.SignalsToPixels(it, nullptr);
      // Clicks halfway down the row. With a row unit of 20 and a size ratio of 3 that is 30 pixels
      // below its top; a ratio of 0 counts as 1, so the click still lands inside a row.
      QTest::mouseClick(labels, Qt::LeftButton, Qt::NoModifier,
                        QPoint(30, top + core.RowUnit() * std::max(1, it.Current()->GetSizeRatio()) / 2));
      return;
    }
  }
  static std::string ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }
};

// Here 35 is cut, 36 is copy and 37 is paste. Copying must leave both the rows and the dirty flag
// alone, while pasting adds one row as a single named step that undo and redo carry back and
// forth.
TEST_F(EditCommands, CopyPasteUndoAndRedoOfSignals) {
  const std::vector<std::string> before = Names();
  EXPECT_FALSE(Enabled(CM_UNDO));
  EXPECT_FALSE(Enabled(37)) << "nothing on the clipboard to paste";
  EXPECT_FALSE(Enabled(35)) << "no signals picked to cut";

  Pick("D1");
  ASSERT_EQ(GetSelection()->GetValidSelType(), SelSignals);
  EXPECT_TRUE(Enabled(35));
  Trigger(36);
  const std::string copied = ClipboardText();
  EXPECT_NE(copied.find("SIGNAL\tD1"), std::string::npos) << copied;
  EXPECT_EQ(copied.find("RESET$BAR"), std::string::npos) << "only the picked row goes";
  EXPECT_EQ(Names(), before);
  EXPECT_FALSE(TimingDocIsDirty());

  ASSERT_TRUE(Enabled(37));
  Trigger(37);
  EXPECT_EQ(Names().size(), before.size() + 1);
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_EQ(Text(CM_UNDO), "Undo Paste Signals");
  apptest::SavePicture(run->Frame(), "editcommands_pasted.png");

  ASSERT_TRUE(Enabled(CM_UNDO));
  Trigger(CM_UNDO);
  EXPECT_EQ(Names(), before);
  EXPECT_TRUE(Enabled(CM_REDO));
  EXPECT_EQ(Text(CM_REDO), "Redo Paste Signals");
  Trigger(CM_REDO);
  EXPECT_EQ(Names().size(), before.size() + 1);
}

TEST_F(EditCommands, CutDeletesOnlyWhatReachedTheClipboard) {
  const std::vector<std::string> before = Names();
  Pick("D0");
  Trigger(35);
  EXPECT_NE(ClipboardText().find("SIGNAL\tD0"), std::string::npos);
  EXPECT_EQ(Names().size(), before.size() - 1);
  EXPECT_EQ(Text(CM_UNDO), "Undo Delete Signals");
  Trigger(CM_UNDO);
  EXPECT_EQ(Names(), before);

  // A clipboard that cannot be opened keeps the rows where they are.
  kv::THeadlessClipboard refusing;
  refusing.fUnavailable = true;
  // SetClipboard hands back the clipboard it replaces. That one has to be reinstalled before the
  // local one goes out of scope, or the program would keep a pointer to a destroyed object.
  kv::IClipboard* previous = kv::SetClipboard(&refusing);
  Pick("D0");
  Trigger(35);
  kv::SetClipboard(previous);
  EXPECT_EQ(Names(), before);
}

TEST_F(EditCommands, CopyWithoutPickedSignalsSaysSo) {
  // A marker text: finding it again afterwards shows that the declined copy did not even clear the
  // clipboard.
  QGuiApplication::clipboard()->setText("kept");
  boxes.Answer(kv::IDNO);  // "Select all signals in this diagram?"
  Trigger(36);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, "Select all signals in this diagram?");
  EXPECT_EQ(boxes.Shown()[1].text, "No signals were selected to copy.");
  EXPECT_EQ(boxes.Shown()[1].caption, "Warning: Copy Signals did nothing.");
  EXPECT_EQ(ClipboardText(), "kept");

  // Yes picks every row, and all of them are copied.
  boxes.Clear();
  boxes.Answer(kv::IDYES);
  Trigger(36);
  for (const char* name : {"CLK", "RESET$BAR", "D0", "D1"})
    EXPECT_NE(ClipboardText().find(name), std::string::npos) << name;
}

TEST_F(EditCommands, PasteOfTextThatIsNoDiagramChangesNothing) {
  const std::vector<std::string> before = Names();
  const QString undoBefore = Text(CM_UNDO);
  QGuiApplication::clipboard()->setText("just some words\nand more\n");
  // Paste is enabled for plain words too, so the menu state does not tell whether the text is a
  // diagram. The refusal happens in the command itself, which must leave no undo step behind.
  ASSERT_TRUE(Enabled(37));
  Trigger(37);
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(Text(CM_UNDO), undoBefore);
  EXPECT_FALSE(Enabled(CM_UNDO));
  EXPECT_FALSE(TimingDocIsDirty());
}

TEST_F(EditCommands, PasteReachesAnotherDiagramOfTheProgram) {
  Pick("RESET$BAR");
  Trigger(36);
  Trigger(CM_FILENEW);
  // Names() goes through the active diagram, so from here on it reads the new, empty one. The row
  // pasted next can only come from the clipboard text.
  ASSERT_TRUE(Names().empty());
  Trigger(37);
  EXPECT_EQ(Names(), (std::vector<std::string>{"RESET$BAR"}));
}

TEST_F(EditCommands, ATextFieldInADialogTakesTheClipboardCommands) {
  QDialog dialog(&run->Frame());
  auto* field = new QLineEdit("field text", &dialog);
  (new QVBoxLayout(&dialog))->addWidget(field);
  dialog.show();
  dialog.activateWindow();
  field->setFocus();
  QApplication::processEvents();
  // The clipboard commands follow the keyboard focus. Without it they would act on the diagram,
  // and the checks below would test something else.
  if (QApplication::focusWidget() != field) GTEST_SKIP() << "the offscreen platform gave the dialog no focus";
  field->selectAll();
  const std::vector<std::string> before = Names();
  Trigger(36);
  EXPECT_EQ(ClipboardText(), "field text");
  Trigger(35);
  EXPECT_EQ(field->text(), "");
  // The cut has emptied the field but left its text on the clipboard. Each paste leaves the cursor
  // behind the inserted text, so two of them give the text twice in a row.
  Trigger(37);
  Trigger(37);
  EXPECT_EQ(field->text(), "field textfield text");
  EXPECT_EQ(Names(), before) << "the diagram stays as it was";
  EXPECT_FALSE(TimingDocIsDirty());
}

TEST_F(EditCommands, UndoIsGreyedWhileMultipleUndoIsOff) {
  Pick("D0");
  Trigger(35);
  ASSERT_TRUE(Enabled(CM_UNDO));
  GetOptions()->MultipleUndoAvailable = false;
  EXPECT_FALSE(Enabled(CM_UNDO));
  const size_t rows = Names().size();
  // Trigger sends nothing for a greyed item, so the command is sent directly here to show that its
  // handler refuses as well.
  run->App().ProcessCommand(CM_UNDO);
  EXPECT_EQ(Names().size(), rows);
  GetOptions()->MultipleUndoAvailable = true;
}

TEST_F(EditCommands, SelectAllPicksEveryShownRow) {
  EXPECT_TRUE(Enabled(40040));
  Trigger(40040);
  EXPECT_EQ(GetSelection()->GetValidSelType(), SelSignals);
  EXPECT_EQ(GetDgmView()->LabelWnd->SelectedSignals.getItemsInContainer(), static_cast<int>(Names().size()));
}

TEST_F(EditCommands, LockAndUnlockEdgesOfPickedSignals) {
  Pick("D0");
  Trigger(44);
  EXPECT_EQ(Text(CM_UNDO), "Undo Lock Edges");
  EXPECT_TRUE(TimingDocIsDirty());
  // The pick made for the first command still holds, and the undo item names the latest step, so
  // its text changes from Lock to Unlock.
  Trigger(45);
  EXPECT_EQ(Text(CM_UNDO), "Undo Unlock Edges");
}

TEST_F(EditCommands, ToolModesAreTickedAndDeleteToggles) {
  IButtonBar* bar = GetButtBar();
  ASSERT_NE(bar, nullptr);
  const struct {
    int id;
    TMode mode;
  } cases[] = {{54, ModeHold}, {55, ModeSetup}, {56, ModeText}, {57, ModeSample},
               {58, ModeMarker}, {59, ModeDelete}, {53, ModeDelay}};
  for (const auto& c : cases) {
    Trigger(c.id);
    EXPECT_EQ(bar->GetMode(), c.mode) << c.id;
    // Exactly one of the seven items may be ticked: after 54, for example, 54 is ticked while 53
    // and 55 to 59 are not.
    for (int id = 53; id <= 59; ++id) EXPECT_EQ(Checked(id), id == c.id) << c.id << " ticks " << id;
  }
  // The loop ended with 53, so the first click goes from Delay to Delete and the second one back.
  Trigger(59);
  Trigger(59);
  EXPECT_EQ(bar->GetMode(), ModeDelay) << "Delete Mode twice gives back Delay Mode";
  EXPECT_TRUE(Checked(53));
}

TEST_F(EditCommands, StateCommandsSetTheDrawingState) {
  IButtonBar* bar = GetButtBar();
  ASSERT_NE(bar, nullptr);
  // Each state differs from the one before it, so from the second entry on a command that did
  // nothing would fail.
  for (auto [id, state] : {std::pair{1002, 'Z'}, {1003, 'V'}, {1004, 'X'}, {1000, '1'}, {1001, '0'}}) {
    Trigger(id);
    EXPECT_EQ(bar->GetState(), state) << id;
  }
}

TEST_F(EditCommands, ShownItemCommandsFlipTheirFlagAndTick) {
  const struct {
    int id;
    // A pointer to member lets one loop read and compare a different option for each command.
    bool TOptions::*flag;
  } cases[] = {{100, &TOptions::ShowDelays},  {101, &TOptions::ShowGridLines},
               {102, &TOptions::ShowHolds},   {103, &TOptions::ShowSetups},
               {104, &TOptions::ShowText},    {105, &TOptions::ShowHiddenAttachments},
               {106, &TOptions::ShowSamples}, {107, &TOptions::ShowCriticalPaths}};
  TOptions* o = GetOptions();
  for (const auto& c : cases) {
    // Starting from the current value keeps the test independent of the defaults, and the second
    // click restores it for the next entry.
    const bool was = o->*c.flag;
    EXPECT_EQ(Checked(c.id), was) << c.id;
    Trigger(c.id);
    EXPECT_EQ(o->*c.flag, !was) << c.id;
    EXPECT_EQ(Checked(c.id), !was) << c.id;
    Trigger(c.id);
    EXPECT_EQ(o->*c.flag, was) << c.id;
  }
  apptest::SavePicture(*GetDgmView(), "editcommands_delays_shown.png");
  Trigger(100);
  apptest::SavePicture(*GetDgmView(), "editcommands_delays_hidden.png");
  Trigger(100);
}

TEST_F(EditCommands, TheViewsHintsReachTheStatusBar) {
  auto* bar = dynamic_cast<TTimingStatusBar*>(GetStatusBar());
  ASSERT_NE(bar, nullptr);
  ViewStatusMessage(50);
  EXPECT_EQ(bar->MessagePane()->text().toStdString(), CommandHint(50));
  ViewStatusRestore();
  EXPECT_TRUE(bar->MessagePane()->text().isEmpty());
  // Ends the program early, after which bar must not be used. The reset in TearDown then finds an
  // empty pointer and does nothing.
  run.reset();
  ViewStatusMessage(50);  // no status bar any more: nothing to reach, nothing to crash
}

}  // namespace
