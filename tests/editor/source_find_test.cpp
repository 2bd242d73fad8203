// The find-and-replace dialog on a source editor and on a tree of rows,
// and the text print dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "editor/ui/textfind.h"
#include "editor/textprint.h"
#include "platform/process.h"
#include "platform/qt/sfttree.h"
#include "source_fixture.h"

using namespace sourcetest;

namespace {

struct FindTest : SourceTest {
  void SetUp() override {
    SourceTest::SetUp();
    TTerSearchDialog::Direction = 'F';
    TTerSearchDialog::Replace = false;
  }
  void TearDown() override {
    if (SearchDialogExists()) delete GetSearchDialog();
    SourceTest::TearDown();
  }
  template <class T>
  T* Ctl(const char* id) {
    T* w = GetSearchDialog()->findChild<T*>(id);
    EXPECT_NE(w, nullptr) << id;
    return w;
  }
  void Find(const char* text) {
    Ctl<QComboBox>("IDC_103")->setEditText(text);
    QTest::mouseClick(Ctl<QPushButton>("IDC_102"), Qt::LeftButton);
  }
  // A click on the box itself: a wide button takes clicks on its box and
  // text only.
  static void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
  long SelStart(TSourceEdit* e) { return e->Control()->textCursor().selectionStart(); }
};

TEST_F(FindTest, FindNextDirectionsAndTheWrapQuestion) {
  TSourceEdit* e = Open(Copy("counter.v"));
  e->Control()->SetTerCursorPos(3, 4);  // on "input"
  e->MakeSearchDialog();
  TTerSearchDialog* d = GetSearchDialog();
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(Ctl<QComboBox>("IDC_103")->currentText(), "input");  // the word at the caret
  EXPECT_TRUE(Ctl<QRadioButton>("IDC_108")->isChecked());
  EXPECT_FALSE(Ctl<QPushButton>("IDC_110")->isVisible());  // no replace part at first

  // From the start: finds the first "count", and goes on forward.
  Click(Ctl<QRadioButton>("IDC_107"));
  Find("count");
  const std::string text = e->Control()->GetText();
  EXPECT_EQ(SelStart(e), long(text.find("count")));
  EXPECT_TRUE(Ctl<QRadioButton>("IDC_108")->isChecked());
  Find("count");
  EXPECT_EQ(SelStart(e), long(text.find("count", text.find("count") + 1)));

  // Not found backward: Yes searches again from the start, forward.
  Click(Ctl<QRadioButton>("IDC_109"));
  e->Control()->SetTerCursorPos(0, 0);
  boxes.Answer(kv::IDYES);
  Find("endmodule");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Cannot find 'endmodule'. Search\nagain from the beginning?");
  EXPECT_EQ(boxes.Shown()[0].caption, "Search");
  EXPECT_TRUE(Ctl<QRadioButton>("IDC_108")->isChecked());
  EXPECT_EQ(SelStart(e), long(text.find("endmodule")));
  // Not anywhere: No sets the direction forward.
  boxes.Answer(kv::IDNO);
  Find("nowhere");
  EXPECT_EQ(boxes.Shown().back().text, "Cannot find 'nowhere'. Search\nagain from the beginning?");
  EXPECT_EQ(TTerSearchDialog::Direction, 'F');
  // Match case and whole word reach the control's flags.
  Click(Ctl<QCheckBox>("IDC_106"));
  Click(Ctl<QCheckBox>("IDC_112"));
  e->Control()->SetTerCursorPos(0, 0);
  Find("COUNT");
  EXPECT_EQ(e->Control()->GetSearchFlags(), TTerControl::kSearchOn | TTerControl::kSearchCase | TTerControl::kSearchWord);
  Grab(d, "source_find_dialog");
}

TEST_F(FindTest, ReplaceAndReplaceAll) {
  TSourceEdit* e = Open(Copy("counter.v"));
  e->MakeSearchDialog();
  // The check box changes only through its command.
  Click(Ctl<QCheckBox>("IDC_105"));
  EXPECT_TRUE(Ctl<QCheckBox>("IDC_105")->isChecked());
  EXPECT_TRUE(Ctl<QPushButton>("IDC_111")->isVisible());
  Click(Ctl<QCheckBox>("IDC_112"));
  Ctl<QComboBox>("IDC_103")->setEditText("count");
  Ctl<QComboBox>("IDC_104")->setEditText("count");
  QTest::mouseClick(Ctl<QPushButton>("IDC_111"), Qt::LeftButton);
  EXPECT_FALSE(e->IsModified());  // equal texts: nothing done
  Ctl<QComboBox>("IDC_104")->setEditText("total");
  QTest::mouseClick(Ctl<QPushButton>("IDC_111"), Qt::LeftButton);
  const std::string text = e->Control()->GetText();
  EXPECT_EQ(text.find("count"), text.find("counter"));  // whole words only
  EXPECT_NE(text.find("total <= total + 1"), std::string::npos);
  EXPECT_TRUE(e->IsModified());
  Grab(GetSearchDialog(), "source_find_replace_dialog");
}

TEST_F(FindTest, TreeRowsAreSearchedAroundTheCurrentOne) {
  TSftTree tree(nullptr, 1, 0, 0, 200, 200);
  for (const char* t : {"Project", "counter.v", "alu.vhd", "top.v"}) tree.AddString(t);
  TTerSearchDialog* d = GetSearchDialog();
  d->SetTreeHandle(&tree);
  d->show();
  EXPECT_FALSE(Ctl<QCheckBox>("IDC_105")->isEnabled());
  tree.SetCurSel(1);
  Find(".VHD");
  EXPECT_EQ(tree.GetCurSel(), 2);
  Find("o");
  EXPECT_EQ(tree.GetCurSel(), 3);
  Find("o");
  EXPECT_EQ(tree.GetCurSel(), 0);  // past the last row it goes on at the first
  Click(Ctl<QCheckBox>("IDC_112"));
  Find("alu");
  EXPECT_EQ(tree.GetCurSel(), 0);  // whole word: the whole text must match
  Find("alu.vhd");
  EXPECT_EQ(tree.GetCurSel(), 2);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(FindTest, PrintDialogMarginsAndRange) {
  EXPECT_EQ(TTerPrintDialog::ToTwips("0.5"), 720);
  EXPECT_EQ(TTerPrintDialog::ToTwips("1.25"), 1800);
  EXPECT_EQ(TTerPrintDialog::ToTwips("abc"), 0);
  EXPECT_EQ(TTerPrintDialog::ToTwips(" 2"), 2880);
  TSourceEdit* e = Open(Copy("counter.v"));
  TTerControl* c = e->Control();
  kvtest::TTempDir out;
  const std::string pdf = out.File("print.pdf");
  TTerControl::SetPrintFile(pdf);
  {
    TTerPrintDialog d(e, c);
    EXPECT_TRUE(d.findChild<QRadioButton*>("IDC_773")->isChecked());
    Grab(&d, "source_print_dialog");
    d.findChild<QLineEdit*>("IDC_1251")->setText("1.25");
    d.accept();
  }
  int l, r, t, b;
  c->GetTerMargin(l, r, t, b);
  EXPECT_EQ(l, 1800);
  EXPECT_EQ(r, 1800);
  EXPECT_EQ(t, 720);
  // Margins unchecked keep them; a selection prints only itself.
  c->SelectTerText(2, 0, 2, -1);
  {
    TTerPrintDialog d(e, c);
    EXPECT_TRUE(d.findChild<QRadioButton*>("IDC_774")->isChecked());
    d.findChild<QCheckBox*>("IDC_1250")->setChecked(false);
    d.accept();
  }
  c->GetTerMargin(l, r, t, b);
  EXPECT_EQ(l, 1800);
  TTerControl::SetPrintFile("");
  if (!kv::ProgramExists("pdftotext")) GTEST_SKIP() << "pdftotext is not installed; skipping the page check";
  const std::string txt = out.File("print.txt");
  ASSERT_EQ(kv::RunProcess({"pdftotext", "-layout", pdf, txt}, 30000).exitCode, 0);
  const std::string printed = kvtest::ReadFile(txt);
  EXPECT_NE(printed.find("module counter(clk, reset, count);"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("endmodule"), std::string::npos) << printed;  // the selection only
}

TEST_F(FindTest, PrintsWholeTextWithItsMarginsOnThePage) {
  if (!kv::ProgramExists("pdftotext")) GTEST_SKIP() << "pdftotext is not installed; skipping";
  TSourceEdit* e = Open(Copy("counter.v"));
  kvtest::TTempDir out;
  const std::string pdf = out.File("whole.pdf");
  TTerControl::SetPrintFile(pdf);
  e->Control()->TerSetMargin(1440, 1440, 1440, 1440);
  EXPECT_TRUE(e->Control()->TerPrintNoDialog(TTerControl::kPrintAll));
  TTerControl::SetPrintFile("");
  const std::string html = out.File("whole.html");
  ASSERT_EQ(kv::RunProcess({"pdftotext", "-bbox", pdf, html}, 30000).exitCode, 0);
  const std::string boxes = kvtest::ReadFile(html);
  EXPECT_NE(boxes.find(">endmodule<"), std::string::npos);
  // The first word starts one inch (72 points) from the left edge.
  const size_t at = boxes.find("xMin=\"");
  ASSERT_NE(at, std::string::npos);
  const double xMin = std::stod(boxes.substr(at + 6));
  EXPECT_NEAR(xMin, 72.0, 3.0) << boxes.substr(at, 80);
}

}  // namespace
