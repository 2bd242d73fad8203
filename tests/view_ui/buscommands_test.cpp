// The bus commands of the diagram window through the program's command
// table, with scripted message boxes and dialogs: Group Bus <-> Virtual Bus,
// Add Bus with and without a selection, Delete Bus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <string>
#include <vector>

#include "app/apptest.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "model/signals/bus.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/qt/execdialog.h"
#include "support/testutil.h"
#include "view/ui/busdialogs.h"
#include "view/ui/dgmwindow.h"

namespace {

// Runs the bus commands by number through a whole program run and checks the diagram they leave
// behind. Each test adds and selects rows, queues the answers for the message boxes and dialogs to
// come, and then processes the command. Answers have to be queued before the command, because the
// boxes and dialogs open while it runs. The outcome is read back from the row order, the boxes
// shown and the undo menu text.
class BusCommands : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome homeVar{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  // Made in SetUp, once the temporary home is in place, and reset in TearDown while the home and
  // the scripted answers still exist.
  std::unique_ptr<apptest::TProgramRun> run;

  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>();
    GetOptions()->HideBusSignalsOnMerge = true;
  }
  void TearDown() override { run.reset(); }

  static TSigObjList& Rows() { return *gActiveDiagram().scrSignals; }
  static TLabelWnd& Names() { return *GetDgmView()->LabelWnd; }
  // Walks the links between the list's two sentinels, so hidden rows are listed too: members
  // hidden under their bus still appear in the result.
  static std::vector<std::string> Order() {
    std::vector<std::string> r;
    for (auto* e = Rows().head.next; e != &Rows().tail; e = e->next) r.push_back(static_cast<const char*>(e->item->name));
    return r;
  }
  static TSignal* Add(const char* name, bool select = false) {
    auto* s = new TSignal(name, '\0');
    s->AddSingleBitEvent('0', 10);
    s->AddSingleBitEvent('1', 20);
    Rows().Add(s, true);
    if (select) Select(s);
    return s;
  }
  // The selection is kept in three places: the row's own flag, the label window's list and that
  // window's flag. A test that selects a row has to set them all.
  static void Select(TSignalObj* row) {
    row->SetSelected(true);
    Names().SelectedSignals.addAtTail(row);
    Names().SignalsAreSelected = true;
  }
  static TSignalObj* Named(const char* name) { return Rows().GetSignal(name); }
  // Gives an empty string when the handler is of another type or null, so a search for a step's
  // name fails as an expectation instead of crashing.
  static std::string UndoText() {
    auto* h = dynamic_cast<TUndoHandler*>(GetTimingDiagramManager()->GetUndoHandler());
    return h ? std::string(static_cast<const char*>(h->UndoMenuText())) : std::string();
  }
  // The ids used here are 64 to add a bus, 65 to delete buses, 69 for Group Bus <-> Virtual Bus
  // and 30 to undo.
  bool Run(int id) { return run->App().ProcessCommand(id); }
  // Fills the add-bus dialog: name (null keeps it), range and the kind.
  void AnswerAddBus(const char* name, const char* lsb, const char* msb, int kindId) {
    // Captures by value, since the answer runs after this function has returned. Only the pointers
    // are copied, so the strings must live until then, as literals do.
    dialogs.Answer([=](QDialog& d) {
      if (name) d.findChild<QLineEdit*>("IDC_1101")->setText(name);
      d.findChild<QLineEdit*>("IDC_1102")->setText(lsb);
      d.findChild<QLineEdit*>("IDC_1103")->setText(msb);
      d.findChild<QRadioButton*>(QString("IDC_%1").arg(kindId))->setChecked(true);
      apptest::SavePicture(d, "add_bus_dialog.png");
      return kv::kDialogOk;
    });
  }
};

TEST_F(BusCommands, GroupBusVirtualBusAsksFirstAndRecordsItsStep) {
  TSignal* d = Add("D", true);
  // With the low bit at 0 this makes D four bits wide, which is why the conversion gives D_0 to
  // D_3.
  d->SetIntMsb(3);
  TimingDocSaveAction("Add Signal");
  // A cancelled command still counts as processed: Run returns true and the rows stay as they
  // were.
  boxes.Answer(kv::IDCANCEL);
  ASSERT_TRUE(Run(69));
  EXPECT_EQ(Order(), (std::vector<std::string>{"D"}));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Group Bus <-> Virtual Bus");

  boxes.Answer(kv::IDOK);
  ASSERT_TRUE(Run(69));
  EXPECT_EQ(Order(), (std::vector<std::string>{"D_0", "D_1", "D_2", "D_3", "D"}));
  EXPECT_TRUE(Named("D")->IsBus());
  EXPECT_EQ(Names().SelectedSignals.getItemsInContainer(), 0);
  EXPECT_NE(UndoText().find("Group Bus <-> Virtual Bus"), std::string::npos) << UndoText();
  // Undo gives the vector signal back.
  ASSERT_TRUE(Run(30));
  EXPECT_EQ(Order(), (std::vector<std::string>{"D"}));
}

TEST_F(BusCommands, AddBusWithoutSelectionMakesFreshMembers) {
  // The bus size is the span of the range: 0 to 255 gives 256 members and is accepted, 0 to 256
  // gives 257 and is refused. For the automatic name, first and last hold only the endings.
  struct {
    const char* name;  // null: the automatic name
    const char* lsb;
    const char* msb;
    int kind;
    int members;       // -1: refused
    const char* first;
    const char* last;
  } cases[] = {
      {nullptr, "0", "7", 1104, 8, "_0", "_7"},
      {"ADDR", "0", "7", 1104, 8, "ADDR0", "ADDR7"},
      {"W", "0", "255", 1104, 256, "W0", "W255"},
      {"WIDE", "0", "256", 1104, -1, nullptr, nullptr},
      {"Q", "7", "0", 1106, 8, "Q_7", "Q_0"},
  };
  for (const auto& c : cases) {
    // Empties the rows so that the order read below belongs to this case alone.
    Rows().Flush(true);
    boxes.Clear();
    AnswerAddBus(c.name, c.lsb, c.msb, c.kind);
    ASSERT_TRUE(Run(64));
    const std::vector<std::string> rows = Order();
    if (c.members < 0) {
      EXPECT_TRUE(rows.empty());
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, "Max group bus size is 256. Operation aborted.");
      continue;
    }
    // One row more than the members: the bus itself comes last, so the last member is at size - 2.
    ASSERT_EQ(rows.size(), static_cast<size_t>(c.members + 1)) << c.msb;
    const std::string last = rows.back();
    if (c.name) {
      EXPECT_EQ(rows.front(), c.first);
      EXPECT_EQ(rows[rows.size() - 2], c.last);
    } else {
      EXPECT_EQ(rows.front(), last + c.first) << "the automatic name, \"_\" and the counter";
      EXPECT_EQ(rows[rows.size() - 2], last + c.last);
    }
    if (c.kind == 1104) {
      TBus* bus = Named(last.c_str())->ToBus();
      ASSERT_NE(bus, nullptr);
      EXPECT_EQ(bus->Members.getItemsInContainer(), c.members);
      EXPECT_NE(UndoText().find("Add Bus"), std::string::npos);
    } else {
      // A simulated bus: its equation lists the members from the last made.
      TSignalObj* q = Named("Q");
      ASSERT_NE(q, nullptr);
      EXPECT_STREQ(q->Props.GetValueOrDefault("BooleanEquation"), "{Q_0,Q_1,Q_2,Q_3,Q_4,Q_5,Q_6,Q_7}");
      EXPECT_EQ(q->GetIntMsb(), 7);
    }
  }
  // A taken name moves the counter on.
  Rows().Flush(true);
  Add("ADDR0");
  AnswerAddBus("ADDR", "0", "1", 1104);
  ASSERT_TRUE(Run(64));
  // The range sets how many members are made, not their numbers: 0 to 1 asks for two, and with
  // ADDR0 taken they become ADDR1 and ADDR2.
  EXPECT_EQ(Order(), (std::vector<std::string>{"ADDR0", "ADDR1", "ADDR2", "ADDR"}));
}

TEST_F(BusCommands, MergingTheSelectionAsksForTheKindOfBus) {
  Add("A", true);
  Add("B", true);
  Add("C", true);
  // A simulated bus: a new signal over the equation {C,B,A}.
  dialogs.Answer([](QDialog& d) {
    // Unlike setChecked, click also emits the button's clicked signal, as a user's click would.
    d.findChild<QRadioButton*>("IDC_1098")->click();
    apptest::SavePicture(d, "choose_bus_type.png");
    return kv::kDialogOk;
  });
  ASSERT_TRUE(Run(64));
  ASSERT_EQ(Rows().getItemsInContainer(), 4);
  // The new signal's name is not known here, so it is taken as the last row.
  TSignalObj* sim = Rows().tail.prev->item;
  EXPECT_STREQ(sim->Props.GetValueOrDefault("BooleanEquation"), "{C,B,A}");
  EXPECT_STREQ(sim->Props.GetValueOrDefault("Simulate"), "true");
  EXPECT_EQ(sim->GetIntMsb(), 2);
  EXPECT_EQ(sim->GetIntLsb(), 0);
  EXPECT_NE(UndoText().find("Add Simulated Bus"), std::string::npos);

  // Cancel makes nothing; OK with the group bus hides the members under it.
  for (auto* n : {"A", "B", "C"}) Select(Named(n));
  dialogs.Answer(kv::kDialogCancel);
  ASSERT_TRUE(Run(64));
  EXPECT_EQ(Rows().getItemsInContainer(), 4);
  // No button is touched, so this accepts the dialog's initial choice, the group bus.
  dialogs.Answer(kv::kDialogOk);
  ASSERT_TRUE(Run(64));
  ASSERT_EQ(Rows().getItemsInContainer(), 5);
  EXPECT_TRUE(Named("A")->IsHidden());
  EXPECT_NE(UndoText().find("Add Group Bus"), std::string::npos);
}

TEST_F(BusCommands, DeleteBusExpandsTheSelectedBuses) {
  boxes.Clear();
  Names().ClearSelections();
  ASSERT_TRUE(Run(65));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "No bus selected to expand.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Cannot Expand");

  // These lists only borrow the rows, which belong to the diagram.
  TSigObjList one(false), two(false);
  one.addAtTail(Add("A[0]"));
  one.addAtTail(Add("A[1]"));
  two.addAtTail(Add("B[0]"));
  two.addAtTail(Add("B[1]"));
  for (TSigObjList* m : {&one, &two}) {
    Names().ClearSelections();
    for (auto* e = m->head.next; e != &m->tail; e = e->next) Select(e->item);
    // Merges directly instead of through command 64, so no dialog asks for the kind of bus. The
    // selection was cleared first to keep the first pair out of the second bus.
    ASSERT_TRUE(GetDgmView()->MergeSelections(nullptr));
    m->flush(0);
  }
  TSignal* plain = Add("P");
  ASSERT_EQ(Order(), (std::vector<std::string>{"A[0]", "A[1]", "A", "B[0]", "B[1]", "B", "P"}));
  EXPECT_TRUE(Named("A[0]")->IsHidden());
  Names().ClearSelections();
  Select(Named("A"));
  // A plain signal selected between two buses: the command passes over it and still expands the
  // bus after it.
  Select(plain);
  Select(Named("B"));
  ASSERT_TRUE(Run(65));
  EXPECT_EQ(Order(), (std::vector<std::string>{"A[0]", "A[1]", "B[0]", "B[1]", "P"}));
  EXPECT_FALSE(Named("A[0]")->IsHidden());
  EXPECT_TRUE(GetDgmView()->UndoDeleteEnabled);
  EXPECT_NE(UndoText().find("Expand and Delete Bus"), std::string::npos);
}

}  // namespace
