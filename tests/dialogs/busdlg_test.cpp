// The Bus State dialog on a bus of six signals and on a vector signal,
// typed into with real keys: binary and hexadecimal views of one value,
// writing the members back, a segment's value in another radix, walking
// the segments, and what OK and Cancel leave behind.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/controls/editcell.h"
#include "dialogs/signal/busdlg.h"
#include "dialogs_fixture.h"
#include "model/events/eventiterator.h"
#include "model/signals/bus.h"

namespace {

using dlgtest::DialogTest;

class BusDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    InitBusVectorDlg(nullptr);
    d = gBusDlg;
  }
  void TearDown() override {
    RemoveBusVectorDlg();
    EXPECT_EQ(gBusDlg, nullptr);
    DialogTest::TearDown();
  }
  TBus* SixBitBus() {
    TSigObjList members(false);
    for (int i = 0; i < 6; ++i) {
      const std::string name = "B" + std::to_string(i);
      members.addAtTail(AddSignal(name.c_str(), {{'0', 0}, {'1', 100}, {'0', 200}}));
    }
    auto* bus = new TBus(members, false);
    bus->SetName("BUS");
    rows.Add(bus, true);
    return bus;
  }
  void Open(TSignalObj& row, TEventIterator seg) {
    CreateBusVectorDialog(row, seg);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  }
  // Types one character over the position of a field.
  static void TypeAt(QLineEdit* field, int pos, const char* text) {
    field->setFocus();
    field->setCursorPosition(pos);
    QTest::keyClicks(field, text);
  }
  std::string Members(TBus* bus, double t) {
    TStateVector v(bus->GetBusSize());
    bus->GetStateAtTime(t, v);
    char* bin = nullptr;
    v.GetBinary(&bin);
    std::string s = bin;
    delete[] bin;
    return s;
  }
  TBusDialog* d = nullptr;
};

TEST_F(BusDialogTest, BinaryAndHexShowOneValueAndOkWritesTheMembers) {
  TBus* bus = SixBitBus();
  TEventIterator seg = bus->GetFirstEventI();
  Open(*bus, seg);
  EXPECT_TRUE(d->Binary->isVisible());
  EXPECT_FALSE(d->State->isEnabled());
  const std::string before = d->Binary->text().toStdString();
  ASSERT_EQ(before.size(), 6u);
  EXPECT_EQ(d->Binary->maxLength(), 6);
  EXPECT_EQ(d->Hex->maxLength(), 2);
  EXPECT_EQ(d->Hex->text().size(), 2);
  d->Binary->setText("000000");
  d->HandleBinChange();
  TypeAt(d->Binary, 0, "1");
  EXPECT_EQ(d->Binary->text(), "100000");
  EXPECT_EQ(d->Hex->text(), "20");
  TypeAt(d->Hex, 1, "F");
  EXPECT_EQ(d->Hex->text(), "2F");
  EXPECT_EQ(d->Binary->text(), "101111");
  Grab(d, "busdlg_bus");
  const double t = seg.GetMinTime();
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(Members(bus, t), "101111");
  EXPECT_EQ(host.undo, std::vector<std::string>{"Edit Bus"});
}

TEST_F(BusDialogTest, NextWritesAndCancelKeepsWhatWasWritten) {
  TBus* bus = SixBitBus();
  TEventIterator seg = bus->GetFirstEventI();
  Open(*bus, seg);
  EXPECT_FALSE(d->Prev->isEnabled());
  const double t = seg.GetMinTime();
  d->Binary->setText("111000");
  d->HandleBinChange();
  QTest::mouseClick(d->Next, Qt::LeftButton);
  EXPECT_TRUE(d->Prev->isEnabled());
  EXPECT_EQ(Members(bus, t), "111000");
  while (d->Next->isEnabled()) QTest::mouseClick(d->Next, Qt::LeftButton);
  QTest::mouseClick(d->Cancel, Qt::LeftButton);
  EXPECT_EQ(Members(bus, t), "111000");
  // The change is the diagram's: it can be saved and undone.
  EXPECT_EQ(host.undo, std::vector<std::string>{"Edit Bus"});
  EXPECT_GE(host.dirty, 1);
}

TEST_F(BusDialogTest, ASegmentTakesAnotherRadixForItsValueAlone) {
  TSignal* s = AddSignal("V", {{'V', 0}, {'V', 100}});
  s->SetRadix("bin");
  s->SetMSB("7");
  s->SetLSB("0");
  TEventIterator seg = s->GetFirstEventI();
  s->SetExState(&seg, "'b11111111", nullptr);
  Open(*s, seg);
  EXPECT_FALSE(d->Binary->isVisible());
  EXPECT_TRUE(d->State->isEnabled());
  EXPECT_EQ(d->State->text(), "'b11111111");
  EXPECT_EQ(d->Radix->currentText(), "bin(default)");
  Grab(d, "busdlg_signal");
  d->Radix->setCurrentIndex(d->Radix->findText("hex"));
  d->HandleRadixChange();
  EXPECT_EQ(d->State->text(), "'hFF");
  EXPECT_STREQ(s->GetExState(&seg, nullptr), "'hFF");
  EXPECT_STREQ(s->GetRadix(), "bin");
  // A value that looks binary keeps its radix's prefix: hex 10 is not bin 10.
  d->State->setText("'h10");
  d->Radix->setCurrentIndex(d->Radix->findText("dec"));
  d->HandleRadixChange();
  EXPECT_EQ(d->State->text(), "'d16");
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  EXPECT_STREQ(s->GetExState(&seg, nullptr), "'d16");
}

TEST_F(BusDialogTest, RemovingTheRowClosesTheDialog) {
  TBus* bus = SixBitBus();
  Open(*bus, bus->GetFirstEventI());
  rows.NotifyObserver(2, rows.head.next->item);
  EXPECT_TRUE(d->isVisible());
  rows.NotifyObserver(2, static_cast<TSignalObj*>(bus));
  EXPECT_FALSE(d->isVisible());
}

}  // namespace
