// The list tabs: messages, breakpoints, differences and search hits, and
// the breakpoint dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "editor/findinfiles.h"
#include "editor/report_fixture.h"
#include "editor/reportbreakdlg.h"

using rwtest::TReportFixture;

namespace {

// visualItemRect answers in viewport coordinates, which is why the mouse helpers send their events
// to viewport() and not to the tree.
QPoint RowCentre(TSftTree* tree, int row) { return tree->visualItemRect(tree->ItemOf(row)).center(); }

// The row is selected before the click, so a handler that reads the selection and one that reads
// the click position see the same row.
void DoubleClickRow(TSftTree* tree, int row) {
  tree->SetCurSel(row);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, RowCentre(tree, row));
}

void ClickRow(TSftTree* tree, int row) { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowCentre(tree, row)); }

}  // namespace

TEST(ReportLists, ErrorsListAndLeadToTheirSource) {
  TReportFixture f;
  const std::string source = f.tmp.File("cpu.v");
  kvtest::WriteFile(source, "module cpu;\n");
  // The leading flag picks the prefix: false gives "Error", true gives "Warning". Of the three
  // entries only the first names a file that exists.
  f.window->ErrorAdded({false, source, 12, "syntax error"});
  f.window->ErrorAdded({true, "", 3, "implicit net"});
  f.window->ErrorAdded({false, f.tmp.File("lost.v"), 5, "gone"});
  TSftTree* tree = f.window->ErrorTab->Tree();
  ASSERT_EQ(tree->GetCount(), 3);
  // The text carries the bare file name, while the double click below hands the host the full
  // path.
  EXPECT_EQ(tree->GetText(0), "Error in cpu.v(12): syntax error");
  EXPECT_EQ(tree->GetText(1), "Warning in <No File Found>(3): implicit net");
  f.window->BringErrorTabToFront();
  EXPECT_EQ(f.window->GetCurrentTab(), f.window->ErrorTab);
  f.Grab(f.window.get(), "report_window_errors");

  DoubleClickRow(tree, 0);
  ASSERT_EQ(f.host.zooms.size(), 1u);
  EXPECT_EQ(f.host.zooms[0], (std::pair<std::string, long>{source, 12}));
  // Row 1 has an empty path and row 2 a path that was never written. Each is refused with its own
  // message, and zooms stays at the one entry from row 0.
  DoubleClickRow(tree, 1);
  DoubleClickRow(tree, 2);
  ASSERT_EQ(f.boxes.Shown().size(), 2u);
  EXPECT_EQ(f.boxes.Shown()[0].text, "No source file associated with this error.");
  EXPECT_EQ(f.boxes.Shown()[0].caption, "Note");
  EXPECT_EQ(f.boxes.Shown()[1].text, "The selected file could not be found.");
  EXPECT_EQ(f.boxes.Shown()[1].caption, "Error");
  EXPECT_EQ(f.host.zooms.size(), 1u);

  f.window->ErrorListCleared();
  EXPECT_EQ(tree->GetCount(), 0);
}

TEST(ReportLists, BreakpointsShowToggleAndDelete) {
  TReportFixture f;
  // Without a project a refresh shows nothing and makes none.
  f.window->UpdateBreakPoints();
  EXPECT_FALSE(f.host.project);
  TSftTree* tree = f.window->BreakTab->Tree();
  EXPECT_EQ(tree->GetCount(), 0);
  EXPECT_EQ(tree->headerItem()->text(3).toStdString(), "Time(ns)");

  const std::string source = ReportCanonical(f.tmp.File("model.v"));
  // The fields are isTime, file, line, time in picoseconds and enabled. A member the kind does not
  // use holds -1 or an empty string, and the list shows an unused time as a blank cell.
  f.host.breakpoints = {{false, source, 7, -1.0, true}, {true, "", -1, 2500.0, false}};
  f.window->UpdateBreakPoints();
  ASSERT_EQ(tree->GetCount(), 2);
  EXPECT_EQ(TReportFixture::Cell(tree, 0, 0), "Source Line");
  EXPECT_EQ(TReportFixture::Cell(tree, 0, 1), source);
  EXPECT_EQ(TReportFixture::Cell(tree, 0, 2), "7");
  EXPECT_EQ(TReportFixture::Cell(tree, 0, 3), "");
  EXPECT_EQ(TReportFixture::Cell(tree, 1, 0), "Time");
  EXPECT_EQ(TReportFixture::Cell(tree, 1, 1), "");
  EXPECT_EQ(TReportFixture::Cell(tree, 1, 3), "2.5");  // 2500 ps in ns
  EXPECT_EQ(TReportFixture::Cell(tree, 1, 4), "");
  f.window->SelectTab(f.window->BreakTab);
  f.Grab(f.window.get(), "report_window_breakpoints");

  // One click flips enabled in the host and the second flips it back, so the toggle is seen in
  // both directions.
  ClickRow(tree, 0);
  EXPECT_FALSE(f.host.breakpoints[0].enabled);
  ClickRow(tree, 0);
  EXPECT_TRUE(f.host.breakpoints[0].enabled);
  DoubleClickRow(tree, 0);
  ASSERT_FALSE(f.host.zooms.empty());
  EXPECT_EQ(f.host.zooms.back(), (std::pair<std::string, long>{source, 7}));

  // A row whose breakpoint left the project meanwhile leads nowhere.
  f.host.breakpoints.erase(f.host.breakpoints.begin());
  // The list has not been refreshed, so it still shows two rows over a single breakpoint. Row 1
  // has no counterpart and gives -1, not an index past the end.
  tree->SetCurSel(1);
  EXPECT_EQ(f.window->BreakTab->IndexToBreakPoint(), -1);
  f.window->UpdateBreakPoints();

  // The time breakpoint is now at index 0 and this one at 1, so deleting row 1 must leave the time
  // breakpoint behind.
  f.host.breakpoints.push_back({false, source, 9, -1.0, true});
  f.window->UpdateBreakPoints();
  tree->SetCurSel(1);
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_Delete);
  ASSERT_EQ(f.host.breakpoints.size(), 1u);
  EXPECT_TRUE(f.host.breakpoints[0].isTime);
  // Deleting the last row moves the selection up to the row before it, which lets the next Delete
  // key work without selecting again. With no rows left the selection is -1.
  EXPECT_EQ(tree->GetCurSel(), 0);
  QTest::keyClick(tree, Qt::Key_Delete);
  EXPECT_TRUE(f.host.breakpoints.empty());
  EXPECT_EQ(tree->GetCount(), 0);
  EXPECT_EQ(tree->GetCurSel(), -1);
}

TEST(ReportLists, BreakpointMenuGreysWithoutABreakpoint) {
  TReportFixture f;
  f.window->UpdateBreakPoints();
  std::unique_ptr<QMenu> menu(f.window->BreakTab->BuildContextMenu());
  using Items = std::vector<std::pair<std::string, bool>>;
  // An empty list greys just the three entries that act on one breakpoint; adding and deleting all
  // stay enabled.
  EXPECT_EQ(TReportFixture::Items(menu.get()),
            (Items{{"&Add Breakpoint...", true}, {"&Edit Breakpoint...", false}, {"&View Source...", false},
                   {"&Delete Breakpoint", false}, {"Delete A&ll Breakpoints", true}}));
  f.host.project = true;  // the project that holds them
  f.host.breakpoints = {{true, "", -1, 10.0, true}, {true, "", -1, 20.0, true}};
  f.window->UpdateBreakPoints();
  // Choices count from 0 in the order listed above, so 4 is the entry that deletes all
  // breakpoints.
  f.window->BreakTab->MenuChoice(4);
  EXPECT_TRUE(f.host.breakpoints.empty());
  EXPECT_EQ(f.window->BreakTab->Tree()->GetCount(), 0);
}

TEST(ReportLists, DifferencesListInTheDisplayUnit) {
  TReportFixture f;
  // The result tells whether there is anything to show: false while the host returns no
  // differences.
  EXPECT_FALSE(f.window->UpdateDifferences());
  // Times are in picoseconds and shown in nanoseconds: 3500 becomes 3.5, and 12345678901 becomes
  // 12345678.901, which ten digits cut to 12345678.90, shown without its last zero.
  f.host.differences = {{"data", 1000, 3500, "0", "1"}, {"addr", 12345678901.0, 12345679901.0, "5", "X"}};
  EXPECT_TRUE(f.window->UpdateDifferences());
  TSftTree* tree = f.window->DiffTab->Tree();
  ASSERT_EQ(tree->GetCount(), 2);
  EXPECT_EQ(TReportFixture::Cell(tree, 0, 0), "data");
  EXPECT_EQ(TReportFixture::Cell(tree, 0, 1), "1");
  EXPECT_EQ(TReportFixture::Cell(tree, 0, 2), "3.5");
  EXPECT_EQ(TReportFixture::Cell(tree, 0, 3), "0");
  EXPECT_EQ(TReportFixture::Cell(tree, 0, 4), "1");
  EXPECT_EQ(TReportFixture::Cell(tree, 1, 1), "12345678.9");  // ten significant digits
  f.window->SelectTab(f.window->DiffTab);
  f.Grab(f.window.get(), "report_window_differences");
  DoubleClickRow(tree, 1);
  EXPECT_EQ(f.host.gotoRows, std::vector<int>{1});
  // The menu depends on the caret row, so the caret is placed before the menu is built.
  tree->SetCaretIndex(1);
  std::unique_ptr<QMenu> menu(f.window->DiffTab->BuildContextMenu());
  EXPECT_TRUE(menu->actions()[0]->isEnabled());
  f.host.differences.clear();  // the comparison changed since
  // The tree keeps its two rows, but DifferenceExists(1) is now false. The state is worked out
  // while a menu is built, so a second menu is needed to see it.
  std::unique_ptr<QMenu> stale(f.window->DiffTab->BuildContextMenu());
  EXPECT_FALSE(stale->actions()[0]->isEnabled());
  f.window->ClearDifferences();
  EXPECT_EQ(tree->GetCount(), 0);
}

TEST(ReportLists, GrepHitsOpenTheirLine) {
  TReportFixture f;
  const std::string a = f.tmp.File("a.v");
  const std::string b = f.tmp.File("b.v");
  kvtest::WriteFile(a, "module a;\n  wire clk;\nendmodule\n");
  kvtest::WriteFile(b, "wire clk_b;\n");
  // The searcher is handed no window; its hits reach the list through the report window the
  // fixture registered.
  TMyGrep grep;
  grep.SetPattern("wire");
  grep.ClearPreviousResults();
  // Clearing the old results also brings the search tab to the front, before any hit arrives.
  EXPECT_EQ(f.window->GetCurrentTab(), f.window->GrepTab);
  grep.FindInFile(a.c_str());
  grep.FindInFile(b.c_str());
  TSftTree* tree = f.window->GrepTab->Tree();
  ASSERT_EQ(tree->GetCount(), 2);
  EXPECT_EQ(TReportFixture::Cell(tree, 0, 0), a);
  EXPECT_EQ(TReportFixture::Cell(tree, 0, 1), "2");
  EXPECT_EQ(TReportFixture::Cell(tree, 0, 2), "  wire clk;");  // leading blanks kept
  EXPECT_EQ(TReportFixture::Cell(tree, 1, 1), "1");
  f.Grab(f.window.get(), "report_window_grep");

  DoubleClickRow(tree, 1);
  ASSERT_EQ(f.host.zooms.size(), 1u);
  EXPECT_EQ(f.host.zooms[0].second, 1);
  // With the file gone, the same double click gives a message in place of a zoom, and the rows
  // stay listed.
  std::remove(b.c_str());
  DoubleClickRow(tree, 1);
  ASSERT_EQ(f.boxes.Shown().size(), 1u);
  EXPECT_EQ(f.boxes.Shown()[0].text, "File no longer exists.  Find In Files again to find file.");
  EXPECT_EQ(f.boxes.Shown()[0].caption, "Open Error");
  EXPECT_EQ(tree->GetCount(), 2);

  // A new search starts from an empty list.
  grep.ClearPreviousResults();
  EXPECT_EQ(tree->GetCount(), 0);
  // The stub replaces running the menu, which would wait for a user, and returns 0 as the choice;
  // that entry opens the search dialog. The runner is not part of the fixture, so the test has to
  // reset it itself.
  SetReportMenuRunner([](QMenu&, const QPoint&) { return 0; });
  f.window->GrepTab->EvContextMenu(QPoint());
  SetReportMenuRunner({});
  EXPECT_EQ(f.host.findInFilesShown, 1);
}

namespace {

struct TDialogCase {
  const char* file;
  const char* line;
  const char* message;  // null: accepted
};

}  // namespace

TEST(ReportLists, BreakDialogChecksAndApplies) {
  TReportFixture f;
  const std::string source = ReportCanonical(f.tmp.File("model.v"));
  // Listing the canonical path beforehand keeps the accepted case, typed as plain model.v, from
  // raising the question about adding the file to the project.
  f.host.inProject = {source};
  // -1 asks for a new breakpoint; an index, as in the later call with 0, edits that one.
  CreateBreakDialog(-1);
  ASSERT_NE(gBreakDlg, nullptr);
  // The reference and the field pointers are used again after the second CreateBreakDialog, so
  // that call must reuse this dialog and not build another.
  TBreakDialog& d = *gBreakDlg;
  EXPECT_EQ(d.windowTitle().toStdString(), "Add Breakpoint");
  auto* file = d.findChild<QLineEdit*>("IDC_103");
  auto* line = d.findChild<QLineEdit*>("IDC_105");
  auto* time = d.findChild<QLineEdit*>("IDC_108");
  EXPECT_TRUE(d.findChild<QRadioButton*>("IDC_109")->isChecked());
  EXPECT_TRUE(d.findChild<QCheckBox*>("IDC_107")->isChecked());
  EXPECT_TRUE(file->isVisible());
  EXPECT_FALSE(time->isVisible());
  f.Grab(&d, "report_break_dialog_line");

  const TDialogCase cases[] = {
      {"model.v", "0", "Invalid Line Number."},  {"model.v", "x", "Invalid Line Number."},
      {"", "3", "Invalid File Name."},           {"missing.v", "3", "Invalid File Name."},
      {"model.v", "1200", nullptr},  // relative to the working directory; four digits fit
  };
  for (const TDialogCase& c : cases) {
    // Emptied for each case, so box 0 belongs to the input being tried.
    f.boxes.Clear();
    file->setText(c.file);
    line->setText(c.line);
    EXPECT_EQ(d.FromDialog(), c.message == nullptr) << c.file << ":" << c.line;
    if (c.message) {
      ASSERT_EQ(f.boxes.Shown().size(), 1u);
      EXPECT_EQ(f.boxes.Shown()[0].text, c.message);
      EXPECT_EQ(f.boxes.Shown()[0].caption, "Error:");
    }
  }
  // The four refused inputs added nothing; only the last case did, and its file is stored as the
  // canonical path, not as typed.
  ASSERT_EQ(f.host.breakpoints.size(), 1u);
  EXPECT_EQ(f.host.breakpoints[0].file, source);
  EXPECT_EQ(f.host.breakpoints[0].line, 1200);
  EXPECT_EQ(f.window->BreakTab->Tree()->GetCount(), 1);  // the tab follows at once

  // A file outside the project: Cancel keeps everything, No still adds.
  kvtest::WriteFile(f.tmp.File("other.v"), "\n");
  file->setText("other.v");
  line->setText("2");
  f.boxes.Clear();
  // Sets the reply to the coming question. Cancel makes FromDialog fail with the count still 1; No
  // raises it to 2 but leaves the file out of the project.
  f.boxes.Answer(kv::IDCANCEL);
  EXPECT_FALSE(d.FromDialog());
  EXPECT_EQ(f.boxes.Shown()[0].text, "The file is not part of the project. Add the file to the project?");
  EXPECT_EQ(f.host.breakpoints.size(), 1u);
  f.boxes.Answer(kv::IDNO);
  EXPECT_TRUE(d.FromDialog());
  EXPECT_EQ(f.host.breakpoints.size(), 2u);
  EXPECT_TRUE(f.host.added.empty());

  // Time mode: the unit of the display, 0 and non-numbers read as 0, empty
  // and negative refused.
  d.HandleTimeChecked();
  EXPECT_TRUE(d.findChild<QRadioButton*>("IDC_112")->isChecked());
  EXPECT_FALSE(file->isVisible());
  f.Grab(&d, "report_break_dialog_time");
  struct TTime {
    const char* text;
    bool ok;
  };
  // The accepted inputs add breakpoints as well, so the list is replaced before the edit below.
  for (const TTime& t : {TTime{"", false}, TTime{"-1", false}, TTime{"0", true}, TTime{"abc", true}}) {
    f.boxes.Clear();
    time->setText(t.text);
    EXPECT_EQ(d.FromDialog(), t.ok) << t.text;
    if (!t.ok) {
      EXPECT_EQ(f.boxes.Shown().at(0).text, "Invalid Time.");
    }
  }
  // Editing a time breakpoint in another unit keeps the number, taken in
  // that unit.
  f.host.breakpoints = {{true, "", -1, 4000.0, true}};
  CreateBreakDialog(0);
  EXPECT_EQ(d.windowTitle().toStdString(), "Edit Breakpoint");
  // 4000 ps reads as 4 in nanoseconds. Choosing the other unit leaves the 4 in place, and it is
  // then stored as 4 times 1e6 ps.
  EXPECT_EQ(time->text().toStdString(), "4");
  // An existing breakpoint keeps its kind: the line choice is disabled while a time breakpoint is
  // edited.
  EXPECT_FALSE(d.findChild<QRadioButton*>("IDC_109")->isEnabled());
  d.findChild<QRadioButton*>("IDC_113")->setChecked(true);
  EXPECT_TRUE(d.FromDialog());
  EXPECT_DOUBLE_EQ(f.host.breakpoints[0].time, 4e6);
}
