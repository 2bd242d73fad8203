// A user's menu script while it runs and after: what it prints reaches the
// script log in the order it was printed.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "apptest.h"
#include "diagramstory.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "script/perlhost.h"

namespace {

class ScriptRunE2E : public apptest::TDiagramStory {
 protected:
  // The settings file lists the script as the Scripts dialog writes it.
  void InstallMenuScript(const std::string& body) {
    std::ofstream ini(home.File("kelvane.ini"));
    const std::string path = home.File("script1.pl");
    kvtest::WriteFile(path, body);
    ini << "[Version]\nDrovellant=7.0\n\n[Dynamic Scripts]\nMAXFILTERS=1\nFILTER1=Long Script,," << path << "\n";
  }
  static std::string LogTabText() {
    TReportWindow* report = GetReportWnd();
    if (!report) return "";
    auto* tab = dynamic_cast<TEditTab*>(report->GetTabPointerByFileName(GetPerlLogPath()));
    return tab ? tab->toPlainText().toStdString() : "";
  }
};

TEST_F(ScriptRunE2E, StandardOutputAndStandardErrorKeepTheirOrder) {
  InstallMenuScript(
      "print \"out 1\\n\";\nprint STDERR \"err 2\\n\";\nprintf(\"out %d\\n\", 3);\nwarn \"err 4\\n\";\n"
      "print \"out 5\\n\";\n");
  StartOnExample();
  run->Trigger(CM_FIRSTMENUSCRIPT);
  const std::string log = LogTabText();
  EXPECT_NE(log.find("out 1\nerr 2\nout 3\nerr 4\nout 5\n"), std::string::npos) << log;
}

}  // namespace
