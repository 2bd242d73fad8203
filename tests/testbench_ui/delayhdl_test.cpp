// The delay HDL code dialog, opened through the parameter dialog's HDL Code
// hook for a delay of a diagram the program has read.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/apptest.h"
#include "app/controls/histctl.h"
#include "dialogs/parameter/parmpropdlg.h"
#include "document/diagrammanager.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "testbench/ui/delayhdldlg.h"

namespace {

using apptest::TProgramRun;

class DelayHdl : public ::testing::Test {
 protected:
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  std::unique_ptr<TProgramRun> run;
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
  TParm* delay = nullptr;
  void SetUp() override {
    run = std::make_unique<TProgramRun>(QStringList{KV_TEST_DATA_DIR "/view/all_rows.tim"});
    for (auto* e = GetParms()->head.next; e != &GetParms()->tail; e = e->next)
      if (e->item->GetParmType() == kParmDelay) delay = e->item;
    ASSERT_TRUE(delay);
    ASSERT_FALSE(TimingDocIsDirty());
  }
  void TearDown() override { run.reset(); }
  // Opens the dialog the way the HDL Code button does.
  void Open(std::function<int(TDelayHdlDialog&)> step) {
    dialogs.Answer([step](QDialog& d) { return step(dynamic_cast<TDelayHdlDialog&>(d)); });
    ASSERT_TRUE(HdlCodeDialogHook());
    HdlCodeDialogHook()(nullptr, delay);
  }
  std::string Prop(const char* name) { return delay->Props.GetValueOrBlank(name); }
};

TEST_F(DelayHdl, ANewDelayAndTheTimeoutSwitch) {
  Open([&](TDelayHdlDialog& d) {
    EXPECT_EQ(d.Condition->currentText(), "TRUE");
    EXPECT_EQ(d.Timeout->text(), "0");
    EXPECT_EQ(d.Action->currentText(), "Do Edge Transition");
    EXPECT_FALSE(d.Action->isEnabled());
    EXPECT_FALSE(d.NoTimeout->isHidden());
    EXPECT_EQ(d.Unit->text(), "ns");
    d.Timeout->selectAll();
    QTest::keyClicks(d.Timeout, "10");
    EXPECT_TRUE(d.Action->isEnabled());
    EXPECT_TRUE(d.NoTimeout->isHidden());
    d.resize(d.sizeHint());
    apptest::SavePicture(d, "testbench_delay_hdl.png");
    d.Timeout->clear();
    EXPECT_FALSE(d.Action->isEnabled());
    EXPECT_FALSE(d.NoTimeout->isHidden());
    d.Condition->setEditText("");
    return kv::kDialogOk;
  });
  EXPECT_EQ(Prop("TimeoutValue"), "0") << "an empty timeout is none";
  EXPECT_EQ(Prop("TimeoutAction"), "Do Edge Transition");
  EXPECT_EQ(delay->Props.Find("BooleanExpression"), nullptr) << "an empty condition leaves the property alone";
  EXPECT_TRUE(TimingDocIsDirty()) << "the diagram has something to save";
}

TEST_F(DelayHdl, StoredValuesDefaultsAndCancel) {
  delay->Props.AddNoDup("TimeoutValue", "25");
  delay->Props.AddNoDup("TimeoutAction", "abort DIAGRAM");
  delay->Props.AddNoDup("BooleanExpression", "ready == 1'b1");
  Open([&](TDelayHdlDialog& d) {
    EXPECT_EQ(d.Timeout->text(), "25");
    EXPECT_EQ(d.Action->currentText(), "Abort Diagram");
    EXPECT_TRUE(d.Action->isEnabled());
    EXPECT_EQ(d.Condition->currentText(), "ready == 1'b1");
    EXPECT_NE(d.Condition->findText("ready == 1'b1"), -1) << "the condition joins the history";
    d.Timeout->setText("99");
    return kv::kDialogCancel;
  });
  EXPECT_EQ(Prop("TimeoutValue"), "25") << "Cancel writes nothing";
  EXPECT_FALSE(TimingDocIsDirty());
  Open([](TDelayHdlDialog&) { return kv::kDialogOk; });
  EXPECT_EQ(Prop("TimeoutAction"), "Abort Diagram") << "written back in its own spelling";
  EXPECT_EQ(Prop("BooleanExpression"), "ready == 1'b1");

  // The diagram's default of a property stands in for a missing one; OK
  // writes it on the delay itself.
  delete delay->Props.FindAndExtract("TimeoutAction");
  GetProjPropList()->AddNoDup("DefaultTimeoutAction", "Do Nothing");
  Open([](TDelayHdlDialog& d) {
    EXPECT_EQ(d.Action->currentText(), "Do Nothing");
    return kv::kDialogOk;
  });
  EXPECT_EQ(Prop("TimeoutAction"), "Do Nothing");
  // A stored action that is none of the three shows and stays the first.
  delay->Props.AddNoDup("TimeoutAction", "Explode");
  Open([](TDelayHdlDialog& d) {
    EXPECT_EQ(d.Action->currentIndex(), 0);
    return kv::kDialogOk;
  });
  EXPECT_EQ(Prop("TimeoutAction"), "Do Edge Transition");
}

}  // namespace
