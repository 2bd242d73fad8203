// A user's own menu script, as the settings file lists it: what it prints
// appears in the report window's script log beside its errors, rows it
// renames are drawn with their new names at once, and a script that only
// reads the diagram leaves the undo list as it was.
#include <QApplication>
#include <QCursor>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "apptest.h"
#include "diagramstory.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "script/perlhost.h"
#include "scriptstory.h"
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

TEST_F(ScriptHostE2E, TheProgramShowsItIsBusyWhileAScriptRuns) {
  // The script walks every event and, half way, says how far it got.
  InstallMenuScripts({{"Walk Events",
                       "my $n = 0; my $it = qor::NewSigObjIterator(qor::GetScrSignals());\n"
                       "while (defined(my $r = $it->PostInc)) { $n++; }\n"
                       "qor::AppMessageBox(\"$n rows so far\", 'Walk');\n"}});
  StartOnExample(true);
  bool busy = false, seen = false;
  kv::TMessageBoxImpl previous = kv::SetMessageBoxImpl([&](const kv::TMessage& m) {
    if (m.caption == "Walk") {
      seen = true;
      busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
    return kv::IDOK;
  });
  run->Trigger(CM_FIRSTMENUSCRIPT);
  kv::SetMessageBoxImpl(previous);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(busy) << "the wait cursor is up while the script runs";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "and gone after it";
}

int TooLargeQuestions(const kv::TScriptedMessageBoxes& boxes) {
  int n = 0;
  for (const auto& b : boxes.Shown())
    if (b.text.find("too large for undo buffer") != std::string::npos) ++n;
  return n;
}

TEST_F(ScriptHostE2E, TheUndoBufferQuestionComesOnceForABigDiagram) {
  InstallMenuScripts({{"Rename BIG",
                       "my $it = qor::NewSigObjIterator(qor::GetScrSignals());\n"
                       "while (defined(my $r = $it->PostInc)) {\n"
                       "  if ($r->GetName eq 'BIG') { $r->SetName('HUGE'); } elsif ($r->GetName eq 'HUGE') { "
                       "$r->SetName('BIG'); }\n}\nqor::UnkinkAndRepaint();\n"},
                      {"Count Rows",
                       "my $n = 0; my $it = qor::NewSigObjIterator(qor::GetScrSignals());\n"
                       "$n++ while defined $it->PostInc;\nprint \"$n rows\\n\";\n"}});
  const std::string big = apptest::WriteBigDiagram(home);
  StartOnExample();
  dialogs.AnswerFile(big);
  run->Trigger(CM_FILEOPEN);
  ASSERT_NE(Row("BIG"), nullptr) << "the big diagram is open";
  EXPECT_EQ(TooLargeQuestions(boxes), 0) << "opening edits nothing";
  for (int i = 0; i < 2; ++i) {
    run->Trigger(CM_FIRSTMENUSCRIPT);
    run->Trigger(CM_FIRSTMENUSCRIPT + 1);
  }
  EXPECT_NE(Row("BIG"), nullptr) << "the rename ran twice";
  EXPECT_LE(TooLargeQuestions(boxes), 1);
  for (int i = 0; i < 2; ++i) run->Trigger(50);  // Add Signal
  EXPECT_EQ(TooLargeQuestions(boxes), 1) << "asked once, at the first edit";
  EXPECT_FALSE(run->Enabled(CM_UNDO));
  // The next diagram fits again and has its undo back.
  boxes.Answer(kv::IDNO);  // not saved
  run->Trigger(CM_FILENEW);
  run->Trigger(50);
  EXPECT_TRUE(run->Enabled(CM_UNDO));
}

// Times that do not survive taking a delta away again (13.2 before a far
// edge) read back as typed, by a script's event walk both ways with the
// look ahead the stimulus writers use, and by its segments.
TEST_F(ScriptHostE2E, AScriptReadsEveryEdgeAtItsTypedTime) {
  std::string text = kvtest::ReadFile(apptest::kExample);
  const std::string unitLine = "BaseTimeUnit\t1\n";
  ASSERT_NE(text.find(unitLine), std::string::npos);
  text.replace(text.find(unitLine), unitLine.size(), "BaseTimeUnit\t2\n");
  text += "\nSIGNAL\tFINE\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n";
  const char* times[] = {"0", "0.1", "13.2", "20.3", "1000000.001", "1600000000"};
  for (int i = 0; i < 6; ++i)
    text += "E" + std::to_string(i) + "\t" + std::to_string(i % 2) + "\t" + times[i] + "\t" + times[i] +
            "\t\t1\t0\tDR\t0\n";
  text += "!\n";
  const std::string path = home.File("fine.tim");
  kvtest::WriteFile(path, text);
  InstallMenuScripts({{"Edge Times",
                       "my @typed = (0, 0.1, 13.2, 20.3, 1000000.001, 1600000000);\n"
                       "my $it = qor::NewSigObjIterator(qor::GetScrSignals()); my $s;\n"
                       "while (defined(my $r = $it->PostInc)) { $s = $r->ToSignal if $r->GetName eq 'FINE'; }\n"
                       "sub check { my ($how, $t, $i) = @_;\n"
                       "  print $t == $typed[$i] ? \"$how exact\\n\" : sprintf(\"$how off %.17g\\n\", $t); }\n"
                       "my $e = $s->NewFirstEventI; my $i = 0;\n"
                       "while ($e->NotAtTail) { $e->GetFutureState; $e->GetFutureExState(''); $e->GetFutureIsDriven;\n"
                       "  check('forward', $e->GetMinTime, $i++); $e->Inc; }\n"
                       "$e->Dec;\n"
                       "while ($e->NotAtHead) { $e->GetFutureState; check('backward', $e->GetMaxTime, --$i); $e->Dec; }\n"
                       "my ($until, @flat) = $s->GetSegments(0, -1, 1); $i = 0; print \"until $until\\n\";\n"
                       "while (my ($t) = splice(@flat, 0, 3)) { check('segment', $t, $i++); }\n"}});
  Start({QString::fromStdString(path)});
  ASSERT_NE(Row("FINE"), nullptr);
  run->Trigger(CM_FIRSTMENUSCRIPT);
  const std::string log = LogTabText();
  EXPECT_EQ(log.find(" off "), std::string::npos) << log;
  EXPECT_NE(log.find("until 200000\n"), std::string::npos) << log;
  for (const char* how : {"forward exact", "backward exact", "segment exact"}) {
    int n = 0;
    for (std::size_t at = log.find(how); at != std::string::npos; at = log.find(how, at + 1)) ++n;
    // The segments stop at the example's end marker, at 200000 (ns here).
    EXPECT_EQ(n, std::string(how) == "segment exact" ? 4 : 6) << how << "\n" << log;
  }
}

}  // namespace
