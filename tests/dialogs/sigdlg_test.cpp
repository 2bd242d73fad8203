// The Signal Properties dialog on a small diagram, driven with real key and
// mouse events: what it shows for each kind of row, what OK, Apply, Cancel
// and the stepping buttons write, the name and radix questions, and the
// shared lists (bit ranges in names, radix and edge-level lists, the row
// drop-down).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/controls/editnum.h"
#include "app/controls/histctl.h"
#include "dialogs/signal/sigcombo.h"
#include "dialogs/signal/signaldlg.h"
#include "dialogs_fixture.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/radix.h"
#include "options/histlist.h"

namespace {

using dlgtest::DialogTest;

TEST(SignalNameRange, SplitsOnlyAWellFormedTrailingRange) {
  struct Case {
    const char* in;
    bool found;
    const char* name;
    const char* msb;
    const char* lsb;
  } cases[] = {
      {"data[7:0]", true, "data", "7", "0"},
      {"a[:]", true, "a", "", ""},
      {"a[7-:0]", true, "a", "7-", "0"},
      {"a[7:0-]", true, "a", "7", "0-"},
      {"[7:0]", false, "[7:0]", "", ""},
      {"a[-7:0]", false, "a[-7:0]", "", ""},
      {"a[7:0", false, "a[7:0", "", ""},
      {"a[x:0]", false, "a[x:0]", "", ""},
      {"a[7]", false, "a[7]", "", ""},
      {"bus[15:8]x", false, "bus[15:8]x", "", ""},
      {"m[1:2][3:4]", true, "m[1:2]", "3", "4"},
  };
  for (const Case& c : cases) {
    std::string name = c.in, msb, lsb;
    EXPECT_EQ(ExtractBitSizeFromName(name, msb, lsb), c.found) << c.in;
    EXPECT_EQ(name, c.name) << c.in;
    if (c.found) {
      EXPECT_EQ(msb, c.msb) << c.in;
      EXPECT_EQ(lsb, c.lsb) << c.in;
    }
  }
}

class SignalListsTest : public DialogTest {};

TEST_F(SignalListsTest, RowDropDownKeepsItsTextAndListsNamedRowsInOrder) {
  AddSignal("B", {});
  AddSignal("", {});  // a spacer
  AddSignal("A", {});
  QWidget parent;
  TSignalComboBox box(&parent, 1, "Unclocked");
  box.SetText("typed");
  box.FillSignalCombo(false);
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  EXPECT_EQ(items, (QStringList{"Unclocked", "B", "A", "Varies"}));
  EXPECT_EQ(box.currentText(), "typed");
  rows.Flush(true);
  TSignalComboBox bare(&parent, 2, nullptr);
  bare.FillSignalCombo(true);
  EXPECT_EQ(bare.count(), 0);
}

TEST_F(SignalListsTest, RadixListCountsTheDiagramsOwnRadixes) {
  TUserDefinedRadixList radixes;
  radixes.addAtTail(new TUserDefinedRadix("opcodes"));
  gActiveDiagram().userRadixes = &radixes;
  QComboBox box;
  EXPECT_EQ(FillRadixCombo(&box), 9);
  EXPECT_EQ(box.itemText(0), "bin");
  EXPECT_EQ(box.itemText(7), "unknown");
  EXPECT_EQ(box.itemText(8), "opcodes");
  EXPECT_EQ(FillRadixCombo(nullptr), 9);
  QComboBox levels;
  FillEdgeLevelCombo(&levels);
  EXPECT_EQ(levels.count(), 6);
  EXPECT_EQ(levels.itemText(5), "Varies");
  radixes.flush(1);
}

class SignalDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    histories = std::make_unique<THistoryListList>();
    previousHistories = gHistoryListList;
    gHistoryListList = histories.get();
    InitEditSignalDlg(nullptr);
    d = gSignalDlg;
  }
  void TearDown() override {
    RemoveEditSignalDlg();
    EXPECT_EQ(gSignalDlg, nullptr);
    gHistoryListList = previousHistories;
    DialogTest::TearDown();
  }
  void Open(TSignalObj* row) {
    TSigObjIterator it(rows);
    it.findF(row);
    CreateEditSignalDlg(it);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  }
  template <class W>
  W* Ctl(int id) {
    W* w = d->findChild<W*>(TEditSignalDialog::IdName(id));
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
  }
  void TypeName(const char* text) {
    d->Name->setFocus();
    d->Name->selectAll();
    QTest::keyClick(d->Name, Qt::Key_Delete);
    QTest::keyClicks(d->Name, text);
  }
  void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2)); }

  std::unique_ptr<THistoryListList> histories;
  THistoryListList* previousHistories = nullptr;
  TEditSignalDialog* d = nullptr;
};

TEST_F(SignalDialogTest, OkWritesTheFieldsAsOneUndoStepAndCancelWritesNothing) {
  TSignal* s = AddSignal("D0", {{'1', 10}, {'0', 20}});
  s->SetDirection("output");
  Open(s);
  EXPECT_EQ(d->Name->text(), "D0");
  EXPECT_TRUE(d->Drive->isChecked());
  EXPECT_EQ(d->Msb->text(), "0");
  // Cancel after typing: the row stays as it was.
  TypeName("CHANGED");
  Click(d->Cancel);
  EXPECT_FALSE(d->isVisible());
  EXPECT_STREQ(s->name, "D0");
  EXPECT_TRUE(host.undo.empty());

  Open(s);
  EXPECT_EQ(d->Name->text(), "D0");
  TypeName("  data[7:0] ");
  Click(d->RisingEdge);
  d->BooleanEquation->setEditText("");
  Click(d->Ok);
  EXPECT_FALSE(d->isVisible());
  EXPECT_STREQ(s->name, "data");
  EXPECT_STREQ(s->GetMSB(), "7");
  EXPECT_STREQ(s->GetLSB(), "0");
  EXPECT_TRUE(s->Props.Is("isRisingEdgeSensitive"));
  EXPECT_EQ(host.undo, std::vector<std::string>{"Edit Signal Properties"});
  EXPECT_GE(host.dirty, 1);
  Grab(d, "sigdlg_signal");
}

TEST_F(SignalDialogTest, RefusedNamesKeepTheDialogOpenWithTheirMessage) {
  TSignal* s = AddSignal("A", {{'1', 10}});
  Open(s);
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {{"a b", "Spaces not allowed in signal name. Enter new name."},
               {"   ", "Signal name cannot be blank. Enter new name."}};
  for (const Case& c : cases) {
    boxes.Clear();
    TypeName(c.name);
    Click(d->Ok);
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.name;
    EXPECT_EQ(boxes.Shown()[0].text, c.message);
    EXPECT_TRUE(d->isVisible());
    EXPECT_STREQ(s->name, "A");
  }
  // Apply says nothing and shows the old name again.
  boxes.Clear();
  TypeName("a b");
  Click(d->Apply);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(d->Name->text(), "A");
  EXPECT_TRUE(host.undo.empty());
  Click(d->Cancel);
}

TEST_F(SignalDialogTest, AnEventlessSignalMayBecomeASpacer) {
  TSignal* s = AddSignal("EMPTY", {});
  Open(s);
  TypeName("");
  Click(d->Ok);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(s->IsSpacer());
}

TEST_F(SignalDialogTest, QuantizingARealSignalAsksAndCancelPutsRealBack) {
  TSignal* s = AddSignal("V", {{'V', 10}});
  s->SetRadix("real");
  Open(s);
  boxes.Answer(kv::IDCANCEL);
  d->Radix->setCurrentText("bin");
  Click(d->Apply);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning: Quantizing signal with real radix  to a single bit");
  EXPECT_STREQ(s->GetRadix(), "real");
  EXPECT_EQ(d->Radix->currentText(), "real");
  // A row without events converts without asking.
  TSignal* empty = AddSignal("W", {});
  empty->SetRadix("real");
  boxes.Clear();
  Click(d->Next);
  EXPECT_EQ(d->Name->text(), "W");
  d->Radix->setCurrentText("bin");
  Click(d->Ok);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_STREQ(empty->GetRadix(), "bin");
}

TEST_F(SignalDialogTest, EachKindOfRowGetsItsControls) {
  auto* clock = new TClock(false);
  clock->SetName("CLK");
  rows.Add(clock, true);
  clock->MakeDefault(20000);
  TSignal* d0 = AddSignal("D0", {{'1', 10}});
  TSignal* d1 = AddSignal("D1", {{'0', 10}});
  TSigObjList members(false);
  members.addAtTail(d0);
  members.addAtTail(d1);
  auto* bus = new TBus(members, false);
  bus->SetName("DATA");
  rows.Add(bus, true);

  Open(clock);
  EXPECT_TRUE(d->ClockProperties->isVisible());
  EXPECT_TRUE(d->ClockProperties->isEnabled());
  EXPECT_FALSE(d->ClockedBy->isVisible());
  EXPECT_FALSE(d->Radix->isEnabled());
  EXPECT_TRUE(d->StateEquation->isEnabled());
  EXPECT_FALSE(d->Prev->isEnabled());
  Grab(d, "sigdlg_clock");

  Click(d->Next);
  EXPECT_EQ(d->Name->text(), "D0");
  EXPECT_FALSE(d->ClockProperties->isVisible());
  EXPECT_TRUE(d->ClockedBy->isVisible());
  EXPECT_TRUE(d->Set->isVisible());
  EXPECT_EQ(d->SetCaption->text(), "Set:");
  // Compare puts the tolerances where Set and Clear were.
  Click(d->Compare);
  EXPECT_EQ(d0->GetSignalActionType(), 3);
  EXPECT_STREQ(d0->Props.GetValueOrBlank("IfAction"), "VerifySampleState");
  EXPECT_STREQ(d0->Props.GetValueOrBlank("ThenAction"), "DisplayMessage");
  EXPECT_STREQ(d0->Props.GetValueOrBlank("ElseAction"), "DoNothing");
  EXPECT_EQ(d->SetCaption->text(), "- Tol:");
  EXPECT_EQ(d->ClearCaption->text(), "+ Tol:");
  EXPECT_EQ(d->SimulateOnce->text(), "&Compare");
  EXPECT_TRUE(d->NegTolerance->isVisible());
  EXPECT_FALSE(d->Set->isVisible());
  Grab(d, "sigdlg_compare");
  Click(d->Drive);
  EXPECT_EQ(d0->GetSignalActionType(), 0);
  EXPECT_EQ(d->SetCaption->text(), "Set:");

  Click(d->Next);
  Click(d->Next);
  EXPECT_EQ(d->Name->text(), "DATA");
  EXPECT_TRUE(d->Radix->isEnabled());
  EXPECT_FALSE(d->Msb->isEnabled());
  EXPECT_FALSE(d->FallingEdge->isEnabled());
  EXPECT_FALSE(d->Next->isEnabled());
  // Drive in a bus does nothing.
  Click(d->Watch);
  EXPECT_EQ(bus->GetSignalActionType(), 0);
  Click(d->Cancel);
}

TEST_F(SignalDialogTest, SimulateWithoutAnEquationAsksAndNoKeepsTheRowDriven) {
  TSignal* s = AddSignal("S", {{'1', 10}});
  Open(s);
  boxes.Answer(kv::IDNO);
  Click(d->Simulate);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Current waveform will be lost if you simulate!\nSimulate anyways?");
  EXPECT_EQ(boxes.Shown()[0].flags & kv::MB_DEFMASK, kv::MB_DEFBUTTON2);
  EXPECT_TRUE(d->Drive->isChecked());
  EXPECT_FALSE(d->Simulate->isChecked());
  EXPECT_EQ(s->GetSignalActionType(), 0);
  Click(d->Cancel);
}

TEST_F(SignalDialogTest, RemovingTheShownRowClosesTheDialog) {
  TSignal* a = AddSignal("A", {});
  TSignal* b = AddSignal("B", {});
  Open(a);
  // Another row going only updates the stepping buttons.
  rows.NotifyObserver(2, b);
  EXPECT_TRUE(d->isVisible());
  rows.NotifyObserver(2, a);
  EXPECT_FALSE(d->isVisible());
}

}  // namespace
