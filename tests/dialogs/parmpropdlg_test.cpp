// The Parameter Properties dialog and its cancel record: targets by value
// and by instance, the name checks, applying and cancelling, the walk of
// Previous and Next, and the key typed in the parameter table.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <QLineEdit>
#include <QListWidget>

#include "dialogs/misc/terrichedit.h"
#include "dialogs/parameter/parmcordlg.h"
#include "dialogs/parameter/parmsampledlg.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "dialogs/parameter/parminfo.h"
#include "model/parameters/parmhost.h"
#include "parm_fixture.h"

namespace {

// Creates the shared dialog gParmDlg ahead of each test. CreateParmPropertiesDlg then points it at
// a value or a delay, and the base TearDown removes it.
class ParmDialogTest : public parmwnd::ParmWindowTest {
 protected:
  void SetUp() override {
    ParmWindowTest::SetUp();
    InitParmPropertiesDlg(nullptr);
  }
  // Selecting everything first makes the insertion replace the old text. Moving the focus matters
  // as well: the field that loses it runs its own leave handling, so typing in one field can apply
  // the one before it.
  static void Type(TTerRichEdit* f, const char* text) {
    f->setFocus();
    f->selectAll();
    f->insertPlainText(text);
  }
};

// Covers a value that no delay uses. The instance controls are then disabled or hidden, and the
// caption reads "All Instances". The first half ends with OK and one undo entry, the second with
// Cancel and none.
TEST_F(ParmDialogTest, FreeParameterEditOkAndCancel) {
  TParmData* f = Value("F0", "1", "2");
  TParmData* g = Value("G", "3");
  View();
  // Opening with 1 puts the focus in the minimum field, as checked below.
  CreateParmPropertiesDlg(f, 1);
  TParmPropertiesDialog& d = *gParmDlg;
  ASSERT_TRUE(d.isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  EXPECT_EQ(d.windowTitle(), "Free Parameter Properties");
  EXPECT_EQ(d.ChangeAll->text(), "No Instances");
  EXPECT_FALSE(d.ChangeAll->isEnabled());
  EXPECT_FALSE(d.DisplayLabel->isEnabled());
  EXPECT_FALSE(d.CorButton->isVisible());
  EXPECT_FALSE(d.Clock->isVisible());
  EXPECT_FALSE(d.Margin->isVisible());
  EXPECT_EQ(d.InstanceCaption->text(), "All Instances");
  EXPECT_TRUE(d.Min->hasFocus());
  // F0 was added before G, so there is a value to go on to and none to go back to.
  EXPECT_TRUE(d.NextButton->isEnabled());
  EXPECT_FALSE(d.PrevButton->isEnabled());
  Grab(&d, "parm_properties_free");

  // A formula longer than any fixed buffer is stored whole.
  std::string longFormula = "1";
  while (longFormula.size() < 450) longFormula += "+1";
  // The loop adds two characters at a time to the first "1", so the length stays odd and stops at
  // 451, the first one not below 450.
  Type(d.Max, longFormula.c_str());
  Type(d.Comment, "note");  // leaving the maximum field applies it
  EXPECT_EQ(std::string(f->GetMaxExprStr()), longFormula);
  // The text holds 226 ones joined by 225 plus signs, and 451 / 2 + 1 = 226 in integer division,
  // which is also the sum the dialog must show.
  EXPECT_EQ(d.MaxValue->text().toStdString(), std::to_string(longFormula.size() / 2 + 1));
  d.CmOk();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(std::string(f->GetComment()), "note");
  EXPECT_EQ(host.undo, (std::vector<std::string>{"Edit Free Parameter Properties"}));

  // Cancel puts back what the target held when the dialog was pointed at it.
  CreateParmPropertiesDlg(g, 2);
  Type(d.Min, "7");
  Type(d.Max, "9");
  // Applies the fields while the dialog stays open, so that Cancel has a real change to take back;
  // without it the target would still hold "3" and the test would prove nothing.
  d.FromDialog();
  EXPECT_EQ(std::string(g->GetMinExprStr()), "7");
  d.CancelDialog();
  EXPECT_EQ(std::string(g->GetMinExprStr()), "3");
  EXPECT_EQ(std::string(g->GetMaxExprStr()), "");
  // Still the single entry from the OK above: a cancelled edit records no undo step.
  EXPECT_EQ(host.undo.size(), 1u);
}

// Separates a name that can be repaired from names that are refused. A repaired name is applied
// and FromDialog returns true; a refused one makes it return false and holds back the other fields
// too.
TEST_F(ParmDialogTest, NameChecks) {
  TParmData* a = Value("A", "1");
  Value("B", "2");
  View();
  CreateParmPropertiesDlg(a, 0);
  TParmPropertiesDialog& d = *gParmDlg;

  Type(d.Name, "my name");
  Type(d.Min, "5");
  EXPECT_TRUE(d.FromDialog());
  EXPECT_EQ(std::string(a->name), "my_name");
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().text, "Name contains illegal character(s) that \nwill be converted to underscores.\n");
  EXPECT_EQ(boxes.Shown().back().caption, "Illegal Parameter Name");
  // Cleared after each case, so that the size checks below count just the boxes of the next one.
  boxes.Clear();

  // A name in use: the table's message comes after the handler, the field
  // shows the old name and nothing else is applied.
  Type(d.Name, "B");
  Type(d.Min, "6");
  EXPECT_FALSE(d.FromDialog());
  // The duplicate message is shown only once pending events run, so counting the boxes before this
  // call would be too early.
  QApplication::processEvents();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning: Duplicate Parameter Name");
  EXPECT_EQ(d.Name->GetPlainText(), "my_name");
  // 5 comes from the accepted edit above. The 6 typed together with the refused name must not
  // reach the value.
  EXPECT_EQ(std::string(a->GetMinExprStr()), "5");
  boxes.Clear();

  Type(d.Name, "'quote");
  EXPECT_FALSE(d.FromDialog());
  QApplication::processEvents();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("apostrophe"), std::string::npos);
  // OK with a bad name keeps the dialog open and records nothing.
  d.CmOk();
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(host.undo.empty());
  d.CancelDialog();
  // Cancel goes back to the name held when the dialog opened, so it also undoes "my_name", which
  // had already been applied.
  EXPECT_EQ(std::string(a->name), "A");
}

// Follows one dialog through three targets: a single delay, the next delay reached with the
// button, and a value with two instances. What FromDialog writes and what Cancel restores depend
// on the current target.
TEST_F(ParmDialogTest, DelayInstanceWalkAndLabels) {
  TSignal* a = Row("A", {{'1', 10}, {'0', 20}});
  TSignal* b = Row("B", {{'1', 15}, {'0', 30}});
  options->SmartParameterSharing = false;
  TDelay* d1 = Delay(a, b, 0, "tpd", "5");
  // Made between the two delays and used by neither, so Next has something to pass over on its way
  // from d1 to d2.
  Value("free", "1");
  TDelay* d2 = Delay(a, b, 1, "tpd2", "10");
  View();
  CreateParmPropertiesDlg(d1);
  TParmPropertiesDialog& d = *gParmDlg;
  EXPECT_EQ(d.windowTitle(), "Delay Properties");
  EXPECT_TRUE(d.Clock->isVisible());
  EXPECT_TRUE(d.CorButton->isVisible());
  EXPECT_EQ(d.Clock->currentText(), "Unclocked");
  EXPECT_TRUE(d.InstanceCaption->text().startsWith("Instance: "));
  EXPECT_FALSE(d.ChangeAll->isChecked());
  EXPECT_TRUE(d.NextButton->isEnabled());
  EXPECT_FALSE(d.PrevButton->isEnabled());
  Grab(&d, "parm_properties_delay");

  // "Varies" changes nothing; "Global Default" stores 6.
  d.DisplayLabel->setCurrentIndex(9);
  d.FromDialog();
  EXPECT_EQ(d1->GetDisplayAs(), kLabelStyle);
  // Applied before Next is clicked, so d1 keeps kLabelName when Cancel later runs for d2.
  d.DisplayLabel->setCurrentIndex(1);
  d.FromDialog();
  EXPECT_EQ(d1->GetDisplayAs(), kLabelName);

  // Next skips the value without instances and stops at the last instance.
  QTest::mouseClick(d.NextButton, Qt::LeftButton);
  EXPECT_EQ(d.CurParm, d2);
  EXPECT_FALSE(d.NextButton->isEnabled());
  EXPECT_TRUE(d.PrevButton->isEnabled());
  // Cancel after Next restores only the instance Next reached.
  d.CancelDialog();
  EXPECT_EQ(d1->GetDisplayAs(), kLabelName);

  // All instances of a value: mixed flags show as indeterminate and stay.
  auto* d3 = new TDelay(RowEdge(a, 1), RowEdge(b, 0), d1->GetParmData(), false);
  doc->Parms.Add(d3);
  d3->AddToEventParmLists();
  d3->SetHide(true);
  CreateParmPropertiesDlg(d1->GetParmData(), 0);
  // d1 is visible and d3 hidden, so neither checked nor unchecked would be true for both.
  EXPECT_EQ(d.HideInstance->checkState(), Qt::PartiallyChecked);
  d.FromDialog();
  EXPECT_FALSE(d1->GetHide());
  EXPECT_TRUE(d3->GetHide());
  // A definite state is written to the instances, unlike the partial one: d1 goes from false to
  // true, while d3 was hidden already.
  d.HideInstance->setCheckState(Qt::Checked);
  d.FromDialog();
  EXPECT_TRUE(d1->GetHide());
  // The shown value goes away: the dialog hides without restoring.
  d.ObserverNotified(2, d1->GetParmData());
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.CurParmData, nullptr);
}

// Clicks the maximum cell in the first parameter's row, then types in the expression field of the
// view. The key has to open the dialog, focus Max and replace the old "2", so the result is "7"
// and not "27".
TEST_F(ParmDialogTest, KeyTypedInTheTableArrivesInTheField) {
  Value("A", "1", "2");
  View();
  TGridWnd& g = Grid();
  QTest::mouseClick(&g, Qt::LeftButton, {}, CellCentre(2, 1));
  QTest::keyClick(view->Expr(), Qt::Key_7, Qt::NoModifier);
  QApplication::processEvents();
  ASSERT_TRUE(gParmDlg->isVisible());
  EXPECT_TRUE(gParmDlg->Max->hasFocus());
  EXPECT_EQ(gParmDlg->Max->GetPlainText(), "7");
}

// Saves a value that is in two groups, changes both the groups and the value, then restores. Null
// is passed for the instance, as only the value is under test.
TEST_F(ParmDialogTest, CancelRecordKeepsGroupsByName) {
  TParmData* v = Value("V", "1");
  auto* keep = new TCorrelationGroup("keep", 50);
  auto* gone = new TCorrelationGroup("gone", 20);
  doc->CorGroups.addAtTail(keep);
  doc->CorGroups.addAtTail(gone);
  keep->AddParmData(v);
  gone->AddParmData(v);
  TParmInfo info;
  info.Save(v, nullptr);
  // The group is deleted while the record holds it, and the value joins
  // another one: Cancel neither reaches the freed group nor leaves the
  // membership one-sided.
  doc->CorGroups.detach(gone);
  delete gone;
  auto* later = new TCorrelationGroup("later", 10);
  doc->CorGroups.addAtTail(later);
  later->AddParmData(v);
  v->SetMinExprStr("99");
  info.Restore(v, nullptr);
  EXPECT_EQ(std::string(v->GetMinExprStr()), "1");
  // Of the two saved groups only "keep" can still be found by name, and "later" was joined after
  // the save, so exactly one membership is left.
  ASSERT_EQ(v->CorGroups.getItemsInContainer(), 1);
  EXPECT_EQ(v->CorGroups.head.next->item, keep);
  EXPECT_EQ(keep->Members.getPos(v), 0);
  // getPos gives -1 when the item is absent. The value must be missing from the group's member
  // list too, not just the group from the value's list.
  EXPECT_EQ(later->Members.getPos(v), -1);
}

// The reader takes text and returns text, a whole number from 0 to 100. Fractions are cut, not
// rounded (12.7 gives 12), spaces are dropped even between digits (" 5 0 " gives 50), and
// out-of-range numbers go to the nearest limit. A stray letter voids the whole text, so "7x" gives
// 0 and not 7.
TEST(CorrelationPercent, ReadValueTable) {
  const std::pair<const char*, const char*> cases[] = {{"", "0"},     {"12.7", "12"}, {"-5", "0"},    {"abc", "0"},
                                                       {"120", "100"}, {" 5 0 ", "50"}, {".5", "0"},   {"99999", "100"},
                                                       {"100", "100"}, {"7x", "0"}};
  for (auto [in, out] : cases) EXPECT_EQ(ReadPercentText(in), out) << in;
}

// Membership is stored twice, in the group's Members and in the value's CorGroups, and each change
// through the dialog has to update both.
class CorrelationTest : public ParmDialogTest {
 protected:
  // Both sides of every membership agree.
  void ExpectTwoWay() {
    // Two passes are needed: this one finds a group listing a value that does not know it, the
    // second finds a value naming a group that does not list it.
    for (auto* g = doc->CorGroups.head.next; g != &doc->CorGroups.tail; g = g->next) {
      for (auto* m = g->item->Members.head.next; m != &g->item->Members.tail; m = m->next)
        EXPECT_NE(m->item->CorGroups.getPos(g->item), -1) << static_cast<const char*>(g->item->Name);
    }
    for (auto* v = doc->ParmDatas.head.next; v != &doc->ParmDatas.tail; v = v->next)
      for (auto* g = v->item->CorGroups.head.next; g != &v->item->CorGroups.tail; g = g->next) {
        EXPECT_NE(g->item->Members.getPos(v->item), -1);
        EXPECT_NE(doc->CorGroups.getPos(g->item), -1) << "a value points at a deleted group";
      }
  }
  TCorrelationGroup* Group(const char* name, int percent) {
    auto* g = new TCorrelationGroup(name, percent);
    doc->CorGroups.addAtTail(g);
    return g;
  }
  // In CorList a line is the group name, a tab and the percentage, such as "g1\t50"; in Members it
  // is the bare value name.
  std::vector<std::string> Lines(QListWidget* l) {
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
    return out;
  }
};

// Takes V through joining, changing and leaving groups, then W through removing a member and
// deleting a group. The steps build on each other: V must have left "shared" before W can be its
// last member.
TEST_F(CorrelationTest, JoinChangeLeaveAndDelete) {
  TParmData* v = Value("V");
  TParmData* w = Value("W");
  Group("shared", 30)->AddParmData(w);
  Group("$$clk_BufferRising", 100)->AddParmData(w);
  TCorrelationDialog d(nullptr, v);
  // V is in no group yet, so its list is empty and the three buttons are off, while NameBox
  // already offers both groups of the document.
  EXPECT_FALSE(d.AddButton->isEnabled());
  EXPECT_FALSE(d.RemoveButton->isEnabled());
  EXPECT_FALSE(d.DeleteButton->isEnabled());
  EXPECT_EQ(d.NameBox->count(), 2);
  EXPECT_EQ(d.CorList->count(), 0);

  d.NameBox->setEditText("g1");
  d.Percent->setText("50");
  QTest::mouseClick(d.AddButton, Qt::LeftButton);
  EXPECT_EQ(Lines(d.CorList), (std::vector<std::string>{"g1\t50"}));
  EXPECT_EQ(Lines(d.Members), (std::vector<std::string>{"V"}));
  ExpectTwoWay();
  // Again with 120: the group (shared by all its members) takes 100, in place.
  d.Percent->setText("120");
  QTest::mouseClick(d.AddButton, Qt::LeftButton);
  EXPECT_EQ(Lines(d.CorList), (std::vector<std::string>{"g1\t100"}));
  EXPECT_EQ(d.Percent->text(), "100");
  // Joining an existing group keeps its percentage.
  d.NameBox->setEditText("shared");
  d.Percent->setText("80");
  QTest::mouseClick(d.AddButton, Qt::LeftButton);
  // The typed 80 is ignored because "shared" exists with 30; changing it on joining would alter
  // W's correlation as well.
  EXPECT_EQ(Lines(d.CorList), (std::vector<std::string>{"g1\t100", "shared\t30"}));
  EXPECT_EQ(Lines(d.Members), (std::vector<std::string>{"W", "V"}));
  ExpectTwoWay();
  Grab(&d, "parm_correlation_dialog");

  // Leaving a shared group keeps it; leaving the last user's group deletes it.
  d.CorList->setCurrentRow(1);
  QTest::mouseClick(d.RemoveButton, Qt::LeftButton);
  EXPECT_NE(FindCorGroup("shared"), nullptr);
  EXPECT_EQ(v->CorGroups.getItemsInContainer(), 1);
  // V is the only member of "g1", so leaving it also removes the group from the document.
  d.CorList->setCurrentRow(0);
  QTest::mouseClick(d.RemoveButton, Qt::LeftButton);
  EXPECT_EQ(FindCorGroup("g1"), nullptr);
  EXPECT_EQ(d.CorList->count(), 0);
  ExpectTwoWay();

  // Taking the last member out deletes the group, unless the program owns it.
  TCorrelationDialog dw(nullptr, w);
  ASSERT_EQ(Lines(dw.CorList), (std::vector<std::string>{"shared\t30", "$$clk_BufferRising\t100"}));
  dw.CorList->setCurrentRow(0);
  // V has left this group, so row 0 is W itself and removing it empties the group.
  dw.Members->setCurrentRow(0);
  QTest::mouseClick(dw.DeleteMemberButton, Qt::LeftButton);
  EXPECT_EQ(FindCorGroup("shared"), nullptr);
  EXPECT_EQ(dw.NameBox->findText("shared"), -1);
  // With "shared" gone, the clock's group has moved up from row 1 to row 0.
  dw.CorList->setCurrentRow(0);
  // Deleting this group only takes W out of it; the group object stays in the document without
  // members.
  QTest::mouseClick(dw.DeleteButton, Qt::LeftButton);
  EXPECT_NE(FindCorGroup("$$clk_BufferRising"), nullptr) << "the clock keeps its group";
  EXPECT_EQ(w->CorGroups.getItemsInContainer(), 0);
  ExpectTwoWay();
}

TEST_F(CorrelationTest, DeletingAGroupWhileThePropertiesShowItsMember) {
  TSignal* a = Row("A", {{'1', 10}, {'0', 20}});
  TSignal* b = Row("B", {{'1', 15}, {'0', 30}});
  TDelay* delay = Delay(a, b, 0, "tpd", "5");
  TCorrelationGroup* g = Group("grp", 40);
  g->AddParmData(delay->GetParmData());
  View();
  CreateParmPropertiesDlg(delay);
  // Queued before the click because the answer is run on the correlation dialog while that is
  // open. The cast relies on this being the next dialog to appear.
  dialogs.Answer([&](QDialog& dlg) {
    auto& c = static_cast<TCorrelationDialog&>(dlg);
    c.CorList->setCurrentRow(0);
    QTest::mouseClick(c.DeleteButton, Qt::LeftButton);
    return kv::kDialogOk;
  });
  QTest::mouseClick(gParmDlg->CorButton, Qt::LeftButton);
  EXPECT_EQ(FindCorGroup("grp"), nullptr);
  // Cancel restores the properties, not the freed group.
  gParmDlg->CancelDialog();
  // The cancel record was taken while "grp" existed, but no group of that name is left to rejoin,
  // so the value ends up in none.
  EXPECT_EQ(delay->GetParmData()->CorGroups.getItemsInContainer(), 0);
  ExpectTwoWay();
}

// Adds a Then and an Else branch to one sample in turn, then cancels a third attempt.
TEST_F(ParmDialogTest, SampleDelayBranches) {
  TSignal* a = Row("A", {{'1', 10}, {'0', 20}});
  // Three events, so that the Then and Else delays can end on different ones, 1 and 2.
  TSignal* b = Row("B", {{'1', 15}, {'0', 30}, {'1', 40}});
  auto* s = new TSample(false, 25, RowEdge(a, 0).SignalI, TSmartEvent());
  doc->Parms.Add(s);
  s->AddToEventParmLists();
  s->GetParmData()->TryName("smp");
  // Makes an answer that presses the button with the given id. The inner lambda holds id by value
  // because it runs after click has returned. The button decides the outcome, so kDialogFinished
  // is returned rather than a result such as kDialogCancel.
  auto click = [](int id) {
    return [id](QDialog& d) {
      QTest::mouseClick(d.findChild<QPushButton*>(TDialogBase::IdName(id)), Qt::LeftButton);
      return kv::kDialogFinished;
    };
  };
  dialogs.Answer([&](QDialog& d) {
    Grab(&d, "parm_add_sample_delay");
    return click(TAddSampleDelayDialog::IDC_THEN)(d);
  });
  CreateAddSampleDelayDialog(nullptr, s, RowEdge(b, 1));
  ASSERT_EQ(s->GetThenSampleDelays().getItemsInContainer(), 1);
  EXPECT_STREQ(s->GetThenType(), kActionDelayedTransition);
  // The branch takes its name from the sample's, "smp", with "_THEN" added.
  EXPECT_EQ(std::string(s->GetThenSampleDelays().head.next->item->GetName()), "smp_THEN");
  dialogs.Answer(click(TAddSampleDelayDialog::IDC_ELSE));
  CreateAddSampleDelayDialog(nullptr, s, RowEdge(b, 2));
  EXPECT_EQ(s->GetThenSampleDelays().getItemsInContainer(), 1) << "the Then branch stays";
  EXPECT_EQ(s->GetElseSampleDelays().getItemsInContainer(), 1);
  dialogs.Answer(kv::kDialogCancel);
  CreateAddSampleDelayDialog(nullptr, s, RowEdge(b, 2));
  // Two entries for three dialogs: the cancelled one adds no undo step.
  EXPECT_EQ(host.undo, (std::vector<std::string>{"Add Then Sample Delay", "Add Else Sample Delay"}));
}

}  // namespace
