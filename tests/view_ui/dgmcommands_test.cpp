// The diagram window's editing commands through the program's command
// table, on the example diagram: where new rows go, the clock-cycle
// dialog, delete and undo delete, and the display flags.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "app/apptest.h"
#include "app/docwindow.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "model/events/eventiterator.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/parmtypes.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "support/testutil.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

namespace {

class DgmCommands : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome homeVar{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;

  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>(
        QStringList{QString::fromStdString(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim")});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    ASSERT_FALSE(TimingDocIsDirty());
  }
  void TearDown() override { run.reset(); }

  bool Command(int id) { return run->App().ProcessCommand(id); }
  bool Enabled(int id) {
    TCommandEnabler ce(id);
    run->App().ProcessEnabler(ce);
    return ce.IsEnabled();
  }
  static TDgmView& View() { return *GetDgmView(); }
  static TSigObjList& Rows() { return *gActiveDiagram().scrSignals; }
  static std::vector<std::string> Order() {
    std::vector<std::string> r;
    for (auto* e = Rows().head.next; e != &Rows().tail; e = e->next) r.push_back(static_cast<const char*>(e->item->name));
    return r;
  }
  static TSignalObj* Row(int n) {
    TSigObjIterator it(Rows());
    it.setPos(n);
    return it.Current();
  }
  static std::string UndoText() {
    auto* h = dynamic_cast<TUndoHandler*>(GetTimingDiagramManager()->GetUndoHandler());
    return h ? std::string(static_cast<const char*>(h->UndoMenuText())) : std::string();
  }
  // The time of the row's n-th edge.
  static double EdgeTime(TSignalObj* row, int n) {
    TEventIterator e = row->GetFirstEventI();
    for (int i = 0; i < n && e.Valid(); ++i) e.GoNext();
    return e.Valid() ? e.GetMinTime() : -1.0;
  }
  // Picks the rows in this order by clicking their names.
  void Pick(std::initializer_list<int> rows) {
    TLabelWnd* names = View().LabelWnd;
    TDrawWndCore& core = View().DrawWnd->Core();
    for (int n : rows) {
      TSigObjIterator it = core.GetTopSignal(n);
      const int y = core.SignalsToPixels(it, nullptr) + core.RowUnit() * std::max(1, it.Current()->GetSizeRatio()) / 2;
      QTest::mouseClick(names, Qt::LeftButton, Qt::NoModifier, QPoint(30, y));
    }
  }
  static TParm* ParmOfType(TParmType type) {
    for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
      if (e->item->GetParmType() == type) return e->item;
    return nullptr;
  }
};

TEST_F(DgmCommands, NewRowsGoBelowTheLowestPickedRowOrAtTheEnd) {
  const size_t before = Order().size();
  ASSERT_GE(before, 5u);
  ASSERT_TRUE(Command(50));
  ASSERT_EQ(Order().size(), before + 1);
  EXPECT_FALSE(Order().back().empty()) << "a signal gets its automatic name";
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_NE(UndoText().find("Add Signal"), std::string::npos) << UndoText();

  // Rows 2 and 5, picked bottom first: the new row becomes row 6.
  Pick({4, 1});
  ASSERT_EQ(View().LabelWnd->SelectedRows().getItemsInContainer(), 2);
  ASSERT_TRUE(Command(52));
  EXPECT_EQ(Order()[5], "") << "a spacer has no name";
  EXPECT_EQ(Order().size(), before + 2);
  EXPECT_EQ(View().LabelWnd->SelectedRows().getItemsInContainer(), 0) << "the pick is cleared";
  EXPECT_NE(UndoText().find("Add Spacer"), std::string::npos) << UndoText();

  ASSERT_TRUE(Command(51));
  EXPECT_NE(Row(static_cast<int>(before + 2))->ToClock(), nullptr);
  EXPECT_NE(UndoText().find("Add Clock"), std::string::npos) << UndoText();
}

TEST_F(DgmCommands, ClockCyclesComeFromTheDialogsCount) {
  TSignalObj* clock = Row(0);
  ASSERT_NE(clock->ToClock(), nullptr);
  // What hangs on the clock's edges moves with the cycles put before it.
  TParm* onClock = nullptr;
  for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
    if (e->item->GetStartingEvent().GetSignal() == clock) onClock = e->item;
  ASSERT_NE(onClock, nullptr) << "the example has a parameter starting on its clock";
  auto start = [onClock] { return onClock->GetStartingEvent().EventI.GetMinTime(); };
  TSigObjIterator row(Rows());
  TEventIterator edge = clock->GetFirstEventI();
  GetSelection()->SetEdge(row, edge, true);
  ASSERT_TRUE(Enabled(41));
  const double period = EdgeTime(clock, 2) - EdgeTime(clock, 0);
  const double before = start();
  ASSERT_GT(period, 0);
  const std::string undo = UndoText();

  dialogs.Answer(kv::kDialogCancel);
  ASSERT_TRUE(Command(41));
  EXPECT_EQ(start(), before);
  EXPECT_EQ(UndoText(), undo) << "Cancel records nothing";

  dialogs.Answer([](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Insert clock cycles");
    d.findChild<QLineEdit*>("IDC_CLKALTERCOUNT")->setText("3");
    apptest::SavePicture(d, "view_ui_clock_cycles.png");
    return kv::kDialogOk;
  });
  ASSERT_TRUE(Command(41));
  EXPECT_EQ(start(), before + 3 * period);
  EXPECT_NE(UndoText().find("Insert Clock Cycle"), std::string::npos) << UndoText();
  EXPECT_TRUE(TimingDocIsDirty());

  // Delete on a clock edge asks for the cycles to delete.
  dialogs.Answer(kv::kDialogCancel);
  View().CmDelete();
  EXPECT_EQ(dialogs.Shown().back(), "Delete clock cycles");
  EXPECT_EQ(start(), before + 3 * period);
}

TEST_F(DgmCommands, UndoDeleteFollowsWhatADeleteCanGiveBack) {
  EXPECT_FALSE(Enabled(33));
  Pick({2});
  const size_t before = Order().size();
  View().CmDelete();
  ASSERT_EQ(Order().size(), before - 1);
  ASSERT_TRUE(Enabled(33));
  ASSERT_TRUE(Command(33));
  EXPECT_EQ(Order().size(), before);
  EXPECT_FALSE(Enabled(33));
  EXPECT_NE(UndoText().find("Undo Delete"), std::string::npos) << UndoText();

  // An edge deleted is not in the removal that Undo Delete brings back.
  TSigObjIterator row(Rows());
  row.setPos(2);
  TEventIterator edge = row.Current()->GetFirstEventI();
  edge.GoNext();
  GetSelection()->SetEdge(row, edge, true);
  View().CmDelete();
  EXPECT_FALSE(Enabled(33));

  ASSERT_TRUE(Command(34));
  EXPECT_TRUE(Enabled(33)) << "after Clear Red Events";
  EXPECT_NE(UndoText().find("ClearRedEvents"), std::string::npos) << UndoText();
}

TEST_F(DgmCommands, DisplayFlagsAreChangesOfTheDiagramButRedParmsIsNot) {
  TOptions& o = *GetOptions();
  TSelection& sel = *GetSelection();
  TParm* delay = ParmOfType(kParmDelay);
  TParm* setup = ParmOfType(kParmSetup);
  ASSERT_TRUE(delay && setup);

  const bool red = o.RedParms;
  ASSERT_TRUE(Command(40031));
  EXPECT_NE(o.RedParms, red);
  EXPECT_FALSE(TimingDocIsDirty());

  // Hiding delays lets go of a picked delay, not of a picked setup.
  sel.SetSelectedParm(setup);
  ASSERT_TRUE(Command(100));
  EXPECT_FALSE(o.ShowDelays);
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_EQ(sel.GetValidSelType(), SelParm);
  ASSERT_TRUE(Command(100));
  sel.SetSelectedParm(delay);
  ASSERT_TRUE(Command(100));
  EXPECT_EQ(sel.GetValidSelType(), SelNone);
  ASSERT_TRUE(Command(100));

  const bool text = o.ShowText;
  TimingDocSetDirtyFlag(false);
  ASSERT_TRUE(Command(104));
  ASSERT_TRUE(Command(104));
  EXPECT_EQ(o.ShowText, text);
  EXPECT_TRUE(TimingDocIsDirty()) << "twice is still a change";

  TCommandEnabler ce(100);
  run->App().ProcessEnabler(ce);
  EXPECT_EQ(ce.GetCheck(), o.ShowDelays ? 1 : 0);
}

TEST_F(DgmCommands, TheFrameCannotBeClosedAndItsCaptionMarksChanges) {
  QWidget* frame = run->App().GetDiagramWindow();
  const std::string clean = frame->windowTitle().toStdString();
  EXPECT_EQ(clean.rfind("Diagram - ", 0), 0u) << clean;
  EXPECT_EQ(clean.back(), 'm') << "example.tim, unmarked";
  ASSERT_TRUE(Command(50));
  EXPECT_EQ(frame->windowTitle().toStdString(), clean + "*");
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  apptest::SavePicture(run->Frame(), "view_ui_diagram_frame.png");
}

}  // namespace
