// Generate Equation from Waveform, run again and again from the Export
// menu: its result is one tab of the report window, in front, that holds
// the latest equations.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "suiterun.h"
#include "editor/reportwnd.h"
#include "options/options.h"
#include "options/scriptmgr.h"

namespace equationresult_test {
namespace {

// Script items are numbered upwards from kFirstMenuScript in the order of the script list, so the
// third script has command 217.
enum : int { kOpen = 17, kFirstMenuScript = 215 };

// Finds the command by the script's exact file name, counting along the list. Returns 0 when the
// script is not listed, which cannot be mistaken for a command because the numbering starts at
// 215.
int MenuCommand(const char* script) {
  TScriptList* list = GetOptions()->DynamicScripts->GetScriptList();
  int command = kFirstMenuScript;
  for (auto* e = list->head.next; e != &list->tail; e = e->next, ++command)
    if (std::string(static_cast<const char*>(e->item->Script)) == script) return command;
  return 0;
}

// The length is compared first because the unsigned subtraction would wrap around for a text
// shorter than the ending.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(EquationResult, OneTabInFrontHoldsTheLatestEquations) {
  apptest::TSuiteRun suite;
  const std::string head = "Veduvi Duvidid Evavov v7.0 - Output File\n\n";
  const auto row = [](const std::string& name, const std::string& dir, const std::string& levels) {
    std::string text = "SIGNAL\t" + name + "\nDIRECTION\t" + dir + "\nRADIX\tbin\nPROPS!\n";
    // Writes one event per character, 10000 time units apart. For "00011" events E0 to E2 carry 0
    // and E3 and E4 carry 1, so the row is high from 20 to 40 ns.
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const std::string t = std::to_string(i * 10000);
      text += "E" + std::to_string(i) + "\t" + levels[i] + "\t" + t + "\t" + t + "\t\t1\t0\tDR\t0\n";
    }
    return text + "!\n\n";
  };
  // Each event holds the level up to it: A 0 0 1 1, B 0 1 0 1 over 0-40 ns.
  kvtest::WriteFile(suite.work.File("and.tim"), head + row("A", "input", "00011") + row("B", "input", "00101") +
                                                    row("Y", "output", "00001"));
  kvtest::WriteFile(suite.work.File("or.tim"), head + row("A", "input", "00011") + row("B", "input", "00101") +
                                                   row("Y", "output", "00111"));
  const int verilog = MenuCommand("eqnvlog.pl");
  ASSERT_NE(verilog, 0);
  // Y in or.tim is high in three of the four input combinations, hence three products. Returning
  // to and.tim last catches a tab or file that still holds the previous equations.
  for (const auto& [file, equation] : {std::pair<const char*, const char*>{"and.tim", "assign Y = (A & B);"},
                                       {"or.tim", "assign Y = (~A & B) | (A & ~B) | (A & B);"},
                                       {"and.tim", "assign Y = (A & B);"}}) {
    SCOPED_TRACE(file);
    suite.boxes.Clear();
    // The answer has to be queued before the open command, which takes its file name from the
    // scripted dialog.
    suite.dialogs.AnswerFile(suite.work.File(file));
    suite.run.App().ProcessCommand(kOpen);
    suite.run.Trigger(verilog);
    for (const auto& m : suite.boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
    TReportWindow* report = GetReportWnd();
    ASSERT_NE(report, nullptr);
    int tabs = 0;
    for (IReportTab* tab : report->GetTabWindows()) tabs += EndsWith(tab->GetFileName(), "/equations.v");
    EXPECT_EQ(tabs, 1);
    ASSERT_NE(report->GetCurrentTab(), nullptr);
    const std::string front = report->GetCurrentTab()->GetFileName();
    ASSERT_TRUE(EndsWith(front, "/equations.v")) << front;
    // Reads the file behind the front tab, so this checks what the script wrote last.
    EXPECT_NE(kvtest::ReadFile(front).find(equation), std::string::npos) << kvtest::ReadFile(front);
  }
}

}  // namespace
}  // namespace equationresult_test
