// The simulation options dialog on the program's diagram: what it shows,
// what Defaults, OK and Cancel do, and how it looks.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "../app/apptest.h"
#include "document/diagrammanager.h"
#include "options/options.h"
#include "platform/dirs.h"
#include "simulator/ui/simoptionsdlg.h"
#include "support/testutil.h"

namespace {

class SimOptions : public ::testing::Test {
 protected:
  TPropList& Props() { return GetTimingDiagramManager()->GetTimingDiagram()->document->ProjProps; }
  template <class W>
  static W* Ctl(TSimOptionsDialog& d, int id) {
    W* w = d.findChild<W*>(TDialogBase::IdName(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
  }

  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

TEST_F(SimOptions, ShowsTheDiagramsDefaultsAndStoresThemOnOk) {
  apptest::TProgramRun run;
  GetOptions()->SetDisplayTimeUnit(TU_ps);
  for (const char* name : {"DefaultTimingModel", "DefaultActiveLowSetClear", "DefaultAsyncSetClear",
                           "DefaultActiveLowClockEnable", "DefaultSetup"})
    delete Props().FindAndExtract(name);
  Props().SetBoolean("DefaultAsyncSetClear", false);
  GetOptions()->ContinuousSimulationOff = true;

  TSimOptionsDialog d(&run.Frame(), nullptr);
  EXPECT_EQ(Ctl<QComboBox>(d, 23)->currentText(), "");
  EXPECT_TRUE(Ctl<QCheckBox>(d, 12)->isChecked()) << "absent: checked";
  EXPECT_FALSE(Ctl<QCheckBox>(d, 13)->isChecked()) << "false: unchecked";
  EXPECT_EQ(Ctl<QLabel>(d, 28)->text(), "ps");
  EXPECT_FALSE(Ctl<QCheckBox>(d, 24)->isChecked());
  EXPECT_EQ(Ctl<QComboBox>(d, 1080)->count(), 4);

  // Defaults fills the controls; nothing is stored before OK.
  QTest::mouseClick(Ctl<QPushButton>(d, 10), Qt::LeftButton);
  EXPECT_EQ(Ctl<QComboBox>(d, 23)->currentText(), "minmax");
  EXPECT_EQ(Ctl<QComboBox>(d, 17)->currentText(), "Unclocked");
  EXPECT_EQ(Ctl<QComboBox>(d, 18)->currentText(), "neg");
  EXPECT_EQ(Ctl<QLineEdit>(d, 16)->text(), "0");
  EXPECT_TRUE(Ctl<QCheckBox>(d, 13)->isChecked());
  EXPECT_TRUE(Ctl<QCheckBox>(d, 24)->isChecked());
  EXPECT_EQ(Props().Find("DefaultTimingModel"), nullptr);

  d.show();
  QApplication::processEvents();
  const std::string out = kvtest::OutputDir();
  ::mkdir(out.c_str(), 0755);
  d.grab().save(QString::fromStdString(out + "/simoptions_dialog.png"));

  Ctl<QComboBox>(d, 1080)->setEditText("mylib.v");
  Ctl<QRadioButton>(d, 1210)->setChecked(true);
  QTest::mouseClick(Ctl<QPushButton>(d, 1), Qt::LeftButton);
  EXPECT_STREQ(Props().GetValueOrBlank("DefaultTimingModel"), "minmax");
  EXPECT_STREQ(Props().GetValueOrBlank("DefaultSetup"), "0");
  EXPECT_TRUE(Props().Is("DefaultAsyncSetClear"));
  EXPECT_STREQ(static_cast<const char*>(GetOptions()->FlipFlopLibrary), "mylib.v");
  EXPECT_EQ(GetOptions()->GetDelayMode(), 1);
  EXPECT_FALSE(GetOptions()->ContinuousSimulationOff) << "switched on with the box";
}

TEST_F(SimOptions, CancelStoresNothing) {
  apptest::TProgramRun run;
  delete Props().FindAndExtract("DefaultTimingModel");
  const bool before = GetOptions()->ContinuousCreateModelOff;
  TSimOptionsDialog d(&run.Frame(), nullptr);
  QTest::mouseClick(d.findChild<QPushButton*>(TDialogBase::IdName(10)), Qt::LeftButton);
  Ctl<QCheckBox>(d, 11)->setChecked(before);
  QTest::mouseClick(d.findChild<QPushButton*>(TDialogBase::IdName(2)), Qt::LeftButton);
  EXPECT_EQ(Props().Find("DefaultTimingModel"), nullptr);
  EXPECT_EQ(GetOptions()->ContinuousCreateModelOff, before);
}

}  // namespace
