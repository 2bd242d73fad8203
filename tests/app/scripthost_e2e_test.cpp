// A user's own menu script, as the settings file lists it: what it prints
// appears in the report window's script log beside its errors, rows it
// renames are drawn with their new names at once, and a script that only
// reads the diagram leaves the undo list as it was.
#include <QApplication>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "apptest.h"
#include "diagramstory.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "script/perlhost.h"
#include "view/ui/namewnd.h"

namespace {

class ScriptHostE2E : public apptest::TDiagramStory {
 protected:
  // The settings file lists the scripts as the Scripts dialog writes them.
  void InstallMenuScripts(const std::vector<std::pair<std::string, std::string>>& scripts) {
    std::ofstream ini(home.File("kelvane.ini"));
    ini << "[Version]\nDrovellant=7.0\n\n[Dynamic Scripts]\nMAXFILTERS=" << scripts.size() << "\n";
    int i = 0;
    for (const auto& [description, body] : scripts) {
      const std::string path = home.File("script" + std::to_string(++i) + ".pl");
      kvtest::WriteFile(path, body);
      ini << "FILTER" << i << "=" << description << ",," << path << "\n";
    }
  }
  static std::string LogTabText() {
    TReportWindow* report = GetReportWnd();
    if (!report) return "";
    auto* tab = dynamic_cast<TEditTab*>(report->GetTabPointerByFileName(GetPerlLogPath()));
    return tab ? tab->toPlainText().toStdString() : "";
  }
};

TEST_F(ScriptHostE2E, WhatAMenuScriptPrintsShowsInTheScriptLog) {
  InstallMenuScripts({{"Say Hello", "print \"hello from the script\\n\";\nprint STDERR \"and a warning\\n\";\n"}});
  StartOnExample();
  run->Trigger(CM_FIRSTMENUSCRIPT);
  const std::string log = LogTabText();
  EXPECT_NE(log.find("hello from the script"), std::string::npos) << log;
  EXPECT_NE(log.find("and a warning"), std::string::npos) << log;
  EXPECT_EQ(boxes.Shown().size(), 0u);
}

TEST_F(ScriptHostE2E, RowsAScriptRenamesAreDrawnAfterItsRepaint) {
  InstallMenuScripts({{"Rename D0",
                       "my $it = qor::NewSigObjIterator(qor::GetScrSignals());\n"
                       "while (defined(my $r = $it->PostInc)) { $r->SetName('Q0') if $r->GetName eq 'D0'; }\n"
                       "qor::UnkinkAndRepaint();\n"}});
  StartOnExample();
  TLabelWnd* labels = GetDgmView()->LabelWnd;
  QApplication::processEvents();
  apptest::TPaintCounter paints(labels);
  run->Trigger(CM_FIRSTMENUSCRIPT);
  QApplication::processEvents();
  ASSERT_NE(Row("Q0"), nullptr);
  EXPECT_GT(paints.count, 0) << "the name column shows Q0 without View > Redraw";
  apptest::SavePicture(*labels, "scripthost_renamed.png");
}

TEST_F(ScriptHostE2E, AScriptThatOnlyReadsLeavesTheUndoListAlone) {
  InstallMenuScripts({{"Count Rows",
                       "my $n = 0; my $it = qor::NewSigObjIterator(qor::GetScrSignals());\n"
                       "$n++ while defined $it->PostInc;\nprint \"$n rows\\n\";\n"}});
  StartOnExample();
  const QString undo = run->Text(CM_UNDO);
  run->Trigger(CM_FIRSTMENUSCRIPT);
  EXPECT_EQ(run->Text(CM_UNDO), undo);
  EXPECT_NE(LogTabText().find(" rows"), std::string::npos);
}

}  // namespace
