// The radix dialog driven with real Qt events: radixes added and refused,
// pairs added, replaced and refused, the default radix changed, and a
// radix deleted while rows use it.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/signal/radixdlg.h"
#include "dialogs_fixture.h"
#include "model/signals/radix.h"

namespace {

using dlgtest::DialogTest;

class RadixDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    gActiveDiagram().userRadixes = &radixes;
    InitRadixDialog();
    CreateRadixDialog();
    d = gRadixDialog;
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  }
  void TearDown() override {
    RemoveRadixDlg();
    EXPECT_EQ(gRadixDialog, nullptr);
    radixes.flush(1);
    DialogTest::TearDown();
  }
  template <class W>
  W* Ctl(int id) {
    W* w = d->findChild<W*>(TDialogBase::IdName(id));
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
  }
  void Type(int id, const char* text) {
    QComboBox* box = Ctl<QComboBox>(id);
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(box->lineEdit(), text);
  }
  void Click(int id) { QTest::mouseClick(Ctl<QPushButton>(id), Qt::LeftButton); }
  void AddRadix(const char* name) {
    Type(1130, name);
    Click(1128);
  }
  // Adds a pair; answers the message shown ("" for none).
  std::string AddPair(const char* value, const char* translation) {
    boxes.Clear();
    // An empty box turns Add off, so a person fills it first to get that far.
    if (*translation) {
      Type(1131, value);
      Type(1132, translation);
    } else {
      Type(1132, translation);
      Type(1131, value);
    }
    Click(1126);
    return boxes.Shown().empty() ? std::string() : boxes.Shown().back().text;
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    QListWidget* list = Ctl<QListWidget>(1124);
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  std::vector<std::string> Values(const char* radix) {
    std::vector<std::string> out;
    TUserDefinedRadix* r = FindUserDefinedRadix(radix);
    if (!r) return out;
    for (auto* e = r->Translations->head.next; e != &r->Translations->tail; e = e->next)
      out.push_back(std::string(e->item->Value) + "=" + static_cast<const char*>(e->item->Translation));
    return out;
  }

  TUserDefinedRadixList radixes;
  TRadixDialog* d = nullptr;
};

TEST_F(RadixDialogTest, WithoutRadixesThePairsStayDisabledAndNamesAreChecked) {
  EXPECT_EQ(d->windowTitle(), "Create User-Defined Radix");
  EXPECT_FALSE(Ctl<QWidget>(1131)->isEnabled());
  EXPECT_FALSE(Ctl<QWidget>(1124)->isEnabled());
  EXPECT_EQ(Ctl<QComboBox>(1125)->currentText(), "hex");
  // A default radix chosen with no radix changes nothing.
  QComboBox* def = Ctl<QComboBox>(1125);
  def->setFocus();
  QTest::keyClick(def, Qt::Key_Down);
  EXPECT_EQ(radixes.getItemsInContainer(), 0);

  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"hex", "Radix name already exists!"},
      {"a b", "Radix name should contain numeric and alpha characters only!"},
      {"a_b", "Radix name should contain numeric and alpha characters only!"},
      {"STATE", ""},
      {"STATE", "Radix name already exists!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    AddRadix(c.name);
    EXPECT_EQ(boxes.Shown().empty() ? std::string() : boxes.Shown()[0].text, c.message);
  }
  EXPECT_EQ(radixes.getItemsInContainer(), 1);
  EXPECT_TRUE(Ctl<QWidget>(1131)->isEnabled());
  EXPECT_GT(host.dirty, 0);
}

TEST_F(RadixDialogTest, PairsAreCleanedCheckedAndReplaced) {
  AddRadix("STATE");
  struct Case {
    const char* value;
    const char* translation;
    const char* message;
  } cases[] = {
      {"0010", "TEN", ""},
      {"000", "ZERO", ""},
      {" 01", "ONE", ""},
      {"", "X", "Please enter a value to translate!"},
      {"g", "G", "Please enter a correct value to corresponding radix!"},
      {"5", "", "Please enter a translation!"},
      {"7", "TEN", "A duplicated translation found!\nPlease enter a different translation!"},
      {"10", "SIXTEEN", ""},  // a new translation for a value replaces the pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.translation);
    EXPECT_EQ(AddPair(c.value, c.translation), c.message);
  }
  EXPECT_EQ(Values("STATE"), (std::vector<std::string>{"10=SIXTEEN", "0=ZERO", "01=ONE"}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"10\tSIXTEEN", "0\tZERO", "01\tONE"}));
  Grab(d, "radix_dialog");

  // Hex to dec rewrites every stored value; the boxes show the new ones.
  QComboBox* def = Ctl<QComboBox>(1125);
  def->setFocus();
  const int dec = def->findText("dec");
  while (def->currentIndex() < dec) QTest::keyClick(def, Qt::Key_Down);
  EXPECT_EQ(Values("STATE"), (std::vector<std::string>{"16=SIXTEEN", "0=ZERO", "1=ONE"}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"16\tSIXTEEN", "0\tZERO", "1\tONE"}));

  // Deleting the selected pair.
  QListWidget* list = Ctl<QListWidget>(1124);
  list->setFocus();
  list->setCurrentRow(1);
  EXPECT_TRUE(Ctl<QWidget>(1127)->isEnabled());
  Click(1127);
  EXPECT_EQ(Values("STATE"), (std::vector<std::string>{"16=SIXTEEN", "1=ONE"}));
  EXPECT_EQ(Ctl<QComboBox>(1131)->count(), 2);
}

TEST_F(RadixDialogTest, DeletingARadixMovesItsRowsToTheDefaultRadix) {
  AddRadix("STATE");
  AddPair("1", "ON");
  TSignal* s = AddSignal("S", {{'0', 0}, {'1', 20}});
  s->SetRadix("STATE");
  Type(1130, "STATE");
  // Typing turns delete off; coming back to the name turns it on.
  EXPECT_FALSE(Ctl<QWidget>(1129)->isEnabled());
  Ctl<QWidget>(1124)->setFocus();
  Ctl<QComboBox>(1130)->setFocus();
  EXPECT_TRUE(Ctl<QWidget>(1129)->isEnabled());
  Click(1129);
  EXPECT_EQ(radixes.getItemsInContainer(), 0);
  EXPECT_STREQ(s->GetRadix(), "hex");
  EXPECT_EQ(Ctl<QComboBox>(1130)->count(), 0);
  EXPECT_EQ(Ctl<QListWidget>(1124)->count(), 0);
  // Close, and the next opening is filled afresh.
  QTest::mouseClick(Ctl<QPushButton>(1150), Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
  radixes.addAtTail(new TUserDefinedRadix("AGAIN"));
  CreateRadixDialog();
  EXPECT_EQ(Ctl<QComboBox>(1130)->currentText(), "AGAIN");
  CancelRadixDlg();
  EXPECT_FALSE(d->isVisible());
}

TEST_F(RadixDialogTest, ARadixThatWentWithItsDiagramIsNotTouched) {
  AddRadix("STATE");
  AddPair("1", "ON");
  // Another diagram becomes active under the open dialog; the first one's
  // radixes are gone.
  radixes.flush(1);
  EXPECT_EQ(AddPair("2", "TWO"), "");
  EXPECT_EQ(radixes.getItemsInContainer(), 0);
  EXPECT_EQ(Ctl<QListWidget>(1124)->count(), 0);
}

}  // namespace
