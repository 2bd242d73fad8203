// The script dialog: it edits the live registries and takes the menu
// scripts off their menu while it is open.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <map>
#include <memory>
#include <string>

#include "dialogs/misc/scriptdlg.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "platform/dirs.h"
#include "support/testutil.h"

namespace {

class TRecordingMenu : public IScriptMenu {
 public:
  void AppendItem(int id, const char* text) override { items[id] = text; }
  void DeleteItem(int id) override { items.erase(id); }
  std::map<int, std::string> items;
};

class ScriptDialog : public ::testing::Test {
 protected:
  ScriptDialog() {
    if (!GetOptions()) options = std::make_unique<TOptions>();
    for (TScriptMgr* r : {Opts().DynamicScripts, Opts().ImportFilters, Opts().ExportFilters})
      r->UseDefaultsInsteadOfINI();
    Opts().DynamicScripts->AddScriptsToMenu(menu);
  }
  static TOptions& Opts() { return *GetOptions(); }
  std::unique_ptr<TOptions> options;
  TRecordingMenu menu;
};

TEST_F(ScriptDialog, CancelKeepsTheRegistryAndPutsTheMenuBack) {
  const auto before = menu.items;
  {
    TScriptDialog d(nullptr, &menu);
    EXPECT_TRUE(menu.items.empty()) << "the menu scripts leave the menu while the dialog is open";
    EXPECT_EQ(d.Shown(), Opts().DynamicScripts);
    EXPECT_EQ(d.List->topLevelItemCount(), 3);
    // The list shows menu texts without their menu keys; the field keeps them.
    EXPECT_EQ(d.List->topLevelItem(1)->text(2).toStdString(), "Generate Equation from Waveform into VHDL");
    EXPECT_EQ(d.List->topLevelItem(2)->text(2).toStdString(), "Generate Equation from Waveform into Verilog");
    d.List->setCurrentItem(d.List->topLevelItem(1));
    EXPECT_EQ(d.Description->text().toStdString(), "Generate Equation from Waveform into &VHDL");
    EXPECT_FALSE(d.Extension->isVisibleTo(&d));
    d.CancelDialog();
  }
  EXPECT_EQ(menu.items, before);
  EXPECT_EQ(Opts().DynamicScripts->Count(), 3);
}

TEST_F(ScriptDialog, AddUpdatesTheEntryOfTheSameScriptAndDeleteRemovesTheSelectedOne) {
  TScriptDialog d(nullptr, &menu);
  d.show();
  // Select the second menu script; the fields show it.
  d.List->setCurrentItem(d.List->topLevelItem(1));
  EXPECT_EQ(d.Script->text().toStdString(), "eqnvhdl.pl");
  EXPECT_TRUE(d.AddButton->isEnabled());
  // A new description for the same script updates it in place.
  d.Description->setText("VHDL equations");
  d.HandleAddClicked();
  EXPECT_STREQ(Opts().DynamicScripts->GetScriptAt(2)->Description, "VHDL equations");
  EXPECT_EQ(d.List->topLevelItem(1)->text(2).toStdString(), "VHDL equations");
  EXPECT_EQ(Opts().DynamicScripts->Count(), 3);
  // The same name in another case is another script.
  d.Script->setText("EQNVHDL.pl");
  d.HandleAddClicked();
  EXPECT_EQ(Opts().DynamicScripts->Count(), 4);
  // Too short a name adds nothing.
  d.Script->setText("x");
  d.HandleAddClicked();
  EXPECT_EQ(Opts().DynamicScripts->Count(), 4);

  d.List->setCurrentItem(d.List->topLevelItem(0));
  d.HandleDeleteClicked();
  EXPECT_EQ(Opts().DynamicScripts->Count(), 3);
  EXPECT_STREQ(Opts().DynamicScripts->GetScriptAt(1)->Script, "eqnvhdl.pl");
  EXPECT_TRUE(d.Script->text().isEmpty());

  // Import filters show the extension field; a long stored description
  // survives an OK with the fields untouched.
  QTest::mouseClick(d.Kind[2], Qt::LeftButton);
  EXPECT_EQ(d.Shown(), Opts().ImportFilters);
  EXPECT_TRUE(d.Extension->isVisibleTo(&d));
  EXPECT_EQ(d.List->topLevelItemCount(), 24);
  d.List->setCurrentItem(d.List->topLevelItem(0));
  const std::string longFilter = static_cast<const char*>(Opts().ImportFilters->GetScriptAt(1)->Filter);
  {
    const QString dir = QString::fromStdString(kvtest::OutputDir());
    QDir().mkpath(dir);
    d.grab().toImage().save(dir + "/script_dialog.png");
  }
  d.CmOk();
  EXPECT_EQ(static_cast<const char*>(Opts().ImportFilters->GetScriptAt(1)->Filter), longFilter);
  EXPECT_EQ(menu.items.size(), 3u);
  EXPECT_EQ(menu.items[215], "VHDL equations");
}

}  // namespace
