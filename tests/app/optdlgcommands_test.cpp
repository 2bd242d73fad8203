// The option dialogs opened from the frame's own menu items, answered as a
// person would, with their effect on the diagram window, the undo menu and
// the settings file.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

#include "app/controls/editnum.h"
#include "apptest.h"
#include "core/active.h"
#include "dialogs/misc/drawoptdlg.h"
#include "dialogs/misc/edgedlg.h"
#include "dialogs/misc/gridlinesdlg.h"
#include "dialogs/misc/propdlg.h"
#include "dialogs/misc/optiondlgs.h"
#include "document/diagrammanager.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcelist.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/style.h"
#include "platform/qt/richedit.h"
#include "support/testutil.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

namespace {

const char* const kDiagram =
    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
    "SIGNAL\tA\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t10000\t10000\t\t1\t0\tDR\t0\nE2\t0\t30000\t30000\t\t1\t0\tDR\t0\n!\n\n"
    "SIGNAL\tB\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t20000\t20000\t\t1\t0\tDR\t0\nE2\t0\t40000\t40000\t\t1\t0\tDR\t0\n!\n";

class OptionDialogCommands : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;

  void SetUp() override {
    const std::string path = home.Path() + "/rows.tim";
    std::ofstream(path) << kDiagram;
    run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(path)});
    run->Frame().resize(900, 600);
    QApplication::processEvents();
    GetDgmView()->window()->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override { run.reset(); }

  QString UndoText() {
    run->Frame().UpdateCommandStates();
    return run->Action(CM_UNDO)->text();
  }
  static void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }
  static QImage Diagram() { return GetDgmView()->grab().toImage(); }
};

TEST_F(OptionDialogCommands, EachOptionItemOpensItsDialog) {
  struct Case {
    int id;
    const char* title;
  } cases[] = {{136, "Design Preferences"},
               {137, "Drawing Options"},
               {139, "Grid, Edge and Text"},
               {40027, "External Program Settings"},
               {410, "Editor Preferences"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(run->Enabled(c.id)) << c.id;
    dialogs.Answer(kv::kDialogCancel);
    run->Trigger(c.id);
    ASSERT_FALSE(dialogs.Shown().empty()) << c.id;
    EXPECT_EQ(dialogs.Shown().back(), c.title) << c.id;
  }
  // Cancel stores nothing and records no step.
  EXPECT_FALSE(UndoText().contains("Change"));
}

// The editor preferences reach the source editors that are open: a new
// background at once, kept even when the dialog is cancelled afterwards.
TEST_F(OptionDialogCommands, EditorPreferencesReachTheOpenEditors) {
  run->Trigger(400);
  ASSERT_EQ(GetEditList()->Editors().size(), 1u);
  TTerControl* ter = GetEditList()->Editors()[0]->Control();
  ASSERT_NE(ter, nullptr);
  const COLORREF wanted = RGB(10, 200, 30);
  ASSERT_NE(ter->GetTerBkColor(), wanted);
  dialogs.Answer([&](QDialog& d) {
    auto* background = d.findChild<QPushButton*>(TDialogBase::IdName(TEditOptionsDialog::IDC_BACKGROUND));
    EXPECT_NE(background, nullptr);
    if (background) QTest::mouseClick(background, Qt::LeftButton);
    return kv::kDialogCancel;
  });
  dialogs.Answer([&](QDialog& d) {
    static_cast<QColorDialog&>(d).setCurrentColor(QColor(10, 200, 30));
    return kv::kDialogOk;
  });
  run->Trigger(410);
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(GetOptions()->EditWndBackColor, wanted);
  EXPECT_EQ(ter->GetTerBkColor(), wanted);
}

TEST_F(OptionDialogCommands, DrawingOptionsChangeWhatTheWindowShows) {
  GetDgmView()->RedrawDgm();
  QApplication::processEvents();
  apptest::SavePicture(*GetDgmView(), "optdlg_drawing_before.png");
  const QImage before = Diagram();
  dialogs.Answer([](QDialog& d) {
    auto& dlg = dynamic_cast<TDrawingOptionsDialog&>(d);
    Click(dlg.Straight);
    Click(dlg.Separator);
    Type(dlg.WaveWidth, "3");
    Type(dlg.LabelHeight, "24");
    apptest::SavePicture(d, "optdlg_drawing_command.png");
    return kv::kDialogOk;
  });
  run->Trigger(137);
  GetDgmView()->RedrawDgm();
  QApplication::processEvents();
  apptest::SavePicture(*GetDgmView(), "optdlg_drawing_after.png");
  EXPECT_FALSE(GetDiagramStyle()->SlantedEdges);
  EXPECT_EQ(GetDiagramStyle()->SignalColor, 1);
  EXPECT_EQ(GetOptions()->LabelHeight, 24);
  EXPECT_NE(Diagram(), before);
  EXPECT_EQ(UndoText(), "Undo Change Style");
  EXPECT_TRUE(TimingDocIsDirty());
}

TEST_F(OptionDialogCommands, GridAndSimulatorSettingsReachTheSettingsFile) {
  dialogs.Answer([](QDialog& d) {
    auto& dlg = dynamic_cast<TGridDialog&>(d);
    Type(dlg.EdgeGridX, "250");
    Type(dlg.TextGridY, "8");
    return kv::kDialogOk;
  });
  run->Trigger(139);
  EXPECT_EQ(UndoText(), "Undo Change Grid Settings");
  EXPECT_TRUE(TimingDocIsDirty());
  dialogs.Answer([](QDialog& d) {
    auto& dlg = dynamic_cast<TExternalProgramSettingsDialog&>(d);
    Type(dlg.Path, "/opt/msim/bin");
    if (!dlg.Enable->isChecked()) Click(dlg.Enable);
    return kv::kDialogOk;
  });
  run->Trigger(40027);
  EXPECT_STREQ(GetOptions()->GetModelSimPath(), "/opt/msim/bin/");
  // What the program does when it closes.
  GetOptions()->SaveIniOptions();
  run->Exit();
  const std::string ini = kvtest::ReadFile(home.File("kelvane.ini"));
  EXPECT_NE(ini.find("EdgeGridX=250"), std::string::npos) << ini;
  EXPECT_NE(ini.find("TextGridY=8"), std::string::npos);
  EXPECT_NE(ini.find("ModelSim Executable Path=/opt/msim/bin/"), std::string::npos);
  EXPECT_NE(ini.find("Enable ModelSim Integration=Yes"), std::string::npos);
}

TEST_F(OptionDialogCommands, DesignPrefsWithANewDelayRuleRecordOneStep) {
  dialogs.Answer([](QDialog& d) {
    auto& dlg = dynamic_cast<TDesignOptionsDialog&>(d);
    dlg.DelayRule->setCurrentIndex(1);
    return kv::kDialogOk;
  });
  run->Trigger(136);
  EXPECT_EQ(GetOptions()->DefDelayRule, 2);
  EXPECT_EQ(UndoText(), "Undo Change Design Prefs");
}

TEST_F(OptionDialogCommands, ADoubleClickedEdgeOpensItsPropertiesAndOkIsOneStep) {
  TSigObjList& rows = *gActiveDiagram().scrSignals;
  TSignalObj* a = rows.head.next->item;
  TSigObjIterator row(rows);
  row.findF(a);
  TEventIterator e = a->GetEventI(1);
  ASSERT_DOUBLE_EQ(e.GetMinTime(), 10000);
  GetSelection()->SetEdge(row, e, true);
  dialogs.Answer([](QDialog& d) {
    auto& dlg = dynamic_cast<TEdgePlacementDialog&>(d);
    Type(dlg.MinTime, "12");
    apptest::SavePicture(d, "optdlg_edge_command.png");
    return kv::kDialogOk;
  });
  GetDgmView()->DrawWnd->EvLButtonDblClk(0, QPoint(5, 5));
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0], "Edge Properties");
  EXPECT_DOUBLE_EQ(a->GetEventI(1).GetMinTime(), 12000);
  EXPECT_EQ(UndoText(), "Undo Edit Edge Properties");
}

TEST_F(OptionDialogCommands, ObjectPropertiesAndMacrosFromTheirMenuItems) {
  dialogs.Answer([](QDialog& d) {
    auto& dlg = dynamic_cast<TPropDialog&>(d);
    EXPECT_EQ(dlg.Kind->currentText(), "Application Properties");
    dlg.Kind->setCurrentIndex(TPropDialog::kProject);
    Type(dlg.Name, "Owner");
    Type(dlg.Value, "lab 3");
    return kv::kDialogOk;
  });
  run->Trigger(210);
  EXPECT_STREQ(GetProjPropList()->GetValueOrBlank("Owner"), "lab 3");
  EXPECT_EQ(UndoText(), "Undo Edit Object Properties");

  ASSERT_NE(gMacroDlg, nullptr);
  run->Trigger(86);
  EXPECT_TRUE(gMacroDlg->isVisible()) << "the macro list is a tool window";
  EXPECT_FALSE(gMacroDlg->isModal());
  // Clearing the diagram closes it.
  CancelMacroDlg();
  EXPECT_FALSE(gMacroDlg->isVisible());
}

TEST_F(OptionDialogCommands, GridLinesOfARowAppearInTheWaveforms) {
  GetOptions()->ShowGridLines = true;
  auto* a = dynamic_cast<TSignal*>(gActiveDiagram().scrSignals->head.next->item);
  ASSERT_NE(a, nullptr);
  a->GridOptions.Enabled = false;
  GetDgmView()->RedrawDgm();
  QApplication::processEvents();
  const QImage before = Diagram();
  apptest::SavePicture(*GetDgmView(), "optdlg_gridlines_before.png");
  dialogs.Answer([](QDialog& d) {
    auto& dlg = dynamic_cast<TGridLinesDlg&>(d);
    if (!dlg.ShowGrid->isChecked()) Click(dlg.ShowGrid);
    Type(dlg.EventsPerLine, "1");
    return kv::kDialogOk;
  });
  CreateGridLinesDlg(GetDgmView(), a);
  GetDgmView()->RedrawDgm();
  QApplication::processEvents();
  apptest::SavePicture(*GetDgmView(), "optdlg_gridlines_after.png");
  EXPECT_TRUE(a->GridOptions.Enabled);
  EXPECT_NE(Diagram(), before);
  EXPECT_TRUE(TimingDocIsDirty());
}

}  // namespace
