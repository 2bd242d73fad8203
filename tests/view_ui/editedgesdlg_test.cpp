// The Edit Waveform Edges dialog in the running program: opened by the Edit
// Edges command and the name column's menu, typed into with real key and
// mouse events, deleting edges of a range or moving them by a Perl equation
// through the program's interpreter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "app/apptest.h"
#include "app/controls/histctl.h"
#include "core/active.h"
#include "dialogs/signal/editedgesdlg.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "model/signals/clock.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/propcache.h"
#include "support/testutil.h"
#include "view/editedges.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"

namespace {

class EditEdgesDialog : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome homeVar{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<apptest::TProgramRun> run;
  TLabelWnd* names = nullptr;
  TSignal* a = nullptr;
  TSignal* b = nullptr;
  TSignal* c = nullptr;

  // Base ps, display ns: a clock and three signals with edges given in ns.
  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>();
    run->Frame().resize(1000, 700);
    ASSERT_EQ(CurrentBaseTimeUnit(), TU_ps);
    ASSERT_EQ(CurrentDisplayTimeUnit(), TU_ns);
    auto* clock = new TClock(false);
    clock->SetName("CLK");
    gActiveDiagram().scrSignals->Add(clock, true);
    clock->MakeDefault(50000);
    a = AddSignal("A", {10, 15, 20, 300});
    b = AddSignal("B", {-2, 12, 150});
    c = AddSignal("C", {11, 400});
    GetDgmView()->RedrawDgm();
    QApplication::processEvents();
    names = GetDgmView()->LabelWnd;
  }
  void TearDown() override { run.reset(); }

  static TSignal* AddSignal(const char* name, std::vector<double> ns) {
    auto* s = new TSignal(name, '0');
    char state = '1';
    for (double t : ns) {
      s->AddSingleBitEvent(state, t * 1000);
      state = state == '1' ? '0' : '1';
    }
    gActiveDiagram().scrSignals->Add(s, true);
    return s;
  }
  // The row's edges in ns.
  static std::vector<double> Times(TSignal* s) {
    std::vector<double> out;
    for (TEventIterator e = s->GetFirstEventI(); e.Valid(); e.GoNext()) out.push_back(e.GetMinTime() / 1000);
    return out;
  }
  static std::string UndoText() {
    auto* h = dynamic_cast<TUndoHandler*>(GetTimingDiagramManager()->GetUndoHandler());
    return h ? std::string(static_cast<const char*>(h->UndoMenuText())) : std::string();
  }
  static TEditEdgesDialog& Open() {
    EXPECT_TRUE(gApplication->ProcessCommand(40021));
    EXPECT_NE(gEditEdgesDialog, nullptr);
    EXPECT_TRUE(gEditEdgesDialog->isVisible());
    return *gEditEdgesDialog;
  }
  static void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  static void Range(TEditEdgesDialog& d, const char* from, const char* to) {
    Type(d.FromTime, from);
    Type(d.ToTime, to);
  }
  static void Formula(TEditEdgesDialog& d, const char* text) { Type(d.Equation->lineEdit(), text); }
  static void Press(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  // Radio buttons take clicks on their circle and text only.
  static void Pick(QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); }
  QPoint RowPoint(int n) const {
    TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
    TSigObjIterator it = core.GetTopSignal(n);
    return QPoint(30, core.SignalsToPixels(it, nullptr) + core.RowUnit() / 2);
  }
};

TEST_F(EditEdgesDialog, TransformMovesTheWholeDiagramsEdgesAndApplyShowsTheNewExtent) {
  TEditEdgesDialog& d = Open();
  EXPECT_EQ(d.windowTitle().toStdString(), "Edit Waveform Edges");
  EXPECT_TRUE(d.Transform->isChecked());
  EXPECT_TRUE(d.Equation->isEnabled());
  EXPECT_EQ(d.Equation->currentText().toStdString(), "$time + 100");
  // One base unit before the earliest edge of a row that is no clock, up to
  // the last output time.
  EXPECT_EQ(d.FromTime->text().toStdString(), "-2.001");
  EXPECT_EQ(d.ToTime->text().toStdString(), "400");
  EXPECT_EQ(d.FromUnit->text().toStdString(), "ns");
  EXPECT_EQ(d.ToUnit->text().toStdString(), "ns");
  apptest::SavePicture(d, "edit_edges_dialog.png");

  // The range's ends both count: the edge at exactly 20 moves too.
  Range(d, "10", "20");
  Press(d.Apply);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(Times(a), (std::vector<double>{110, 115, 120, 300}));
  EXPECT_EQ(Times(b), (std::vector<double>{-2, 112, 150}));
  EXPECT_EQ(Times(c), (std::vector<double>{111, 400}));
  // The clock of the list is skipped, with one warning for all rows.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
  EXPECT_EQ(boxes.Shown()[0].text, kEdgesSkippedText);
  EXPECT_NE(UndoText().find("Edit WaveForm Edges"), std::string::npos) << UndoText();
  EXPECT_TRUE(TimingDocIsDirty());

  // Apply in Transform mode shows the diagram's new extent.
  boxes.Clear();
  Range(d, "350", "400");
  Formula(d, "$time * 2 - 50");
  Press(d.Apply);
  EXPECT_EQ(Times(c), (std::vector<double>{111, 750}));
  EXPECT_EQ(d.FromTime->text().toStdString(), "-2.001");
  EXPECT_EQ(d.ToTime->text().toStdString(), "750");
  EXPECT_EQ(d.Equation->itemText(0).toStdString(), "$time * 2 - 50") << "the equation heads the history";
  apptest::SavePicture(d, "edit_edges_dialog_applied.png");

  // OK applies and closes; the object stays with its values.
  Range(d, "700", "800");
  Formula(d, "$time + 1");
  Press(d.Ok);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(Times(c), (std::vector<double>{111, 751}));
  EXPECT_EQ(gEditEdgesDialog, &d);
}

TEST_F(EditEdgesDialog, DeleteTakesTheSelectedRowsOnlyAndKeepsTheRangeTyped) {
  QTest::mouseClick(names, Qt::LeftButton, {}, RowPoint(1));
  QTest::mouseClick(names, Qt::LeftButton, {}, RowPoint(2));
  ASSERT_EQ(names->SelectedRows().getItemsInContainer(), 2);
  // The name column's menu item 6 opens the dialog.
  auto old = TBetterPickListPopup::SetResponder([](QMenu&) { return 6; });
  QContextMenuEvent menu(QContextMenuEvent::Mouse, RowPoint(2), names->mapToGlobal(RowPoint(2)));
  QApplication::sendEvent(names, &menu);
  TBetterPickListPopup::SetResponder(old);
  ASSERT_NE(gEditEdgesDialog, nullptr);
  TEditEdgesDialog& d = *gEditEdgesDialog;
  ASSERT_TRUE(d.isVisible());

  // Switching to Delete greys the equation; a formula typed but never read
  // gives way to the stored one when Transform comes back.
  Formula(d, "$time * 3");
  Pick(d.Delete);
  ASSERT_TRUE(d.Delete->isChecked());
  EXPECT_FALSE(d.Equation->isEnabled());
  Pick(d.Transform);
  EXPECT_TRUE(d.Equation->isEnabled());
  EXPECT_EQ(d.Equation->currentText().toStdString(), "$time + 100");
  Pick(d.Delete);

  // [10, 20): the edges at 10, 12 and 15 go, the one at exactly 20 stays;
  // C is not selected and keeps its edge at 11.
  Range(d, "10", "20");
  Press(d.Apply);
  EXPECT_EQ(Times(a), (std::vector<double>{20, 300}));
  EXPECT_EQ(Times(b), (std::vector<double>{-2, 150}));
  EXPECT_EQ(Times(c), (std::vector<double>{11, 400}));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_NE(UndoText().find("Edit WaveForm Edges"), std::string::npos) << UndoText();
  EXPECT_EQ(d.FromTime->text().toStdString(), "10") << "Delete keeps the range as typed";
  EXPECT_EQ(d.ToTime->text().toStdString(), "20");
  apptest::SavePicture(d, "edit_edges_dialog_delete.png");

  // A range may end at 0: the edge at -2 goes.
  Range(d, "-5", "0");
  Press(d.Apply);
  EXPECT_EQ(Times(b), (std::vector<double>{150}));

  // Closed and opened again: still Delete, with the range last typed.
  QCloseEvent close;
  QApplication::sendEvent(&d, &close);
  EXPECT_FALSE(d.isVisible());
  Open();
  EXPECT_TRUE(d.Delete->isChecked());
  EXPECT_EQ(d.FromTime->text().toStdString(), "-5");
  EXPECT_EQ(d.ToTime->text().toStdString(), "0");
}

TEST_F(EditEdgesDialog, NothingIsRecordedWithoutARangeOrWhenTheEquationFails) {
  TEditEdgesDialog& d = Open();
  const std::string undo = UndoText();
  const std::vector<double> before = Times(a);

  // No end of the range: OK closes and changes nothing.
  Range(d, "10", "");
  Press(d.Ok);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(Times(a), before);
  EXPECT_EQ(UndoText(), undo);
  EXPECT_FALSE(TimingDocIsDirty());

  // Opened again: Transform with the equation last read, the range
  // computed afresh.
  Open();
  EXPECT_TRUE(d.Transform->isChecked());
  EXPECT_EQ(d.ToTime->text().toStdString(), "400");
  for (const char* failing : {"$time +", "die \"not now\\n\"", "'soon'", "9**9**9"}) {
    boxes.Clear();
    Range(d, "0", "400");
    Formula(d, failing);
    Press(d.Apply);
    EXPECT_EQ(Times(a), before) << failing;
    EXPECT_EQ(UndoText(), undo) << failing;
    ASSERT_EQ(boxes.Shown().size(), 1u) << failing;
    EXPECT_EQ(boxes.Shown()[0].text.rfind("The formula could not be evaluated:", 0), 0u) << boxes.Shown()[0].text;
  }
  EXPECT_NE(boxes.Shown()[0].text.find("not a time"), std::string::npos) << boxes.Shown()[0].text;
  EXPECT_FALSE(TimingDocIsDirty());
  apptest::SavePicture(d, "edit_edges_dialog_failed.png");

  // An empty equation moves nothing, yet counts as an edit.
  Formula(d, "");
  Press(d.Apply);
  EXPECT_EQ(Times(a), before);
  EXPECT_NE(UndoText().find("Edit WaveForm Edges"), std::string::npos) << UndoText();

  // Clearing the whole diagram closes the dialog.
  ASSERT_TRUE(d.isVisible());
  GetDgmView()->ClearEntireProject(false);
  EXPECT_FALSE(d.isVisible());
}

TEST_F(EditEdgesDialog, ComesBackWhereTheUserLeftIt) {
  TEditEdgesDialog& d = Open();
  d.move(140, 160);
  const QPoint placed = d.pos();
  Press(d.Cancel);
  EXPECT_FALSE(d.isVisible());
  char stored[120];
  gPropCache->GetPrivateProfileStringA("SelfSizingDialog", "Edit Waveform Edges", "*", stored, sizeof stored, "");
  EXPECT_NE(stored[0], '*');
  d.move(10, 10);
  Open();
  EXPECT_EQ(d.pos(), placed);
}

}  // namespace
