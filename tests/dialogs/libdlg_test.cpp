// The library dialog: its three views, the edit lists (browse, remove,
// marker moves, save), the parts of a library copied into the diagram or
// sent to a receiver, the diagram's own table kept out of the library list
// whenever the dialog does not show it, and the Parameter Properties
// dialog's Choices button and F3 key.
#include <cerrno>
#include <cstring>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fstream>
#include <sstream>

#include "dialogs/parameter/libdlg.h"
#include "document/filereaders.h"
#include "model/parameters/liblist.h"
#include "model/parameters/parmexprhost.h"
#include "parm_fixture.h"
#include "support/testutil.h"

namespace {

// Heads the library files written by the fixture; its closing blank line sets it apart from the
// first record.
const char* const kHeader = "Veduvi Duvidid Evavov v7.0b - Output File\n\n";

// Builds one library record with tab-separated keys and values. Parm("tsu", "1", "2") gives the
// lines for PARM tsu, MIN 1 and MAX 2, a COMMENT with no text, and a PROPS! line closed by a lone
// "!".
std::string Parm(const char* name, const char* min, const char* max, const char* comment = "") {
  return std::string("PARM\t") + name + "\nMIN\t" + min + "\nMAX\t" + max + "\nCOMMENT\t" + comment +
         "\nPROPS!\n!\n\n";
}

// Stands in for a formula field and notes what the library dialog sends: names to insert go to
// texts, whole definitions to whole. The four parts are joined with "|" so that one comparison
// covers them.
struct TRecordingReceiver : TParmReceiver {
  void ReceiveParameters(const char* text) override { texts.push_back(text); }
  void ReceiveAllParameterData(const char* name, const char* min, const char* max, const char* comment) override {
    whole.push_back(std::string(name) + "|" + min + "|" + max + "|" + comment);
  }
  std::vector<std::string> texts;
  std::vector<std::string> whole;
};

class LibDialogTest : public parmwnd::ParmWindowTest {
 protected:
  void SetUp() override {
    ParmWindowTest::SetUp();
    // The libraries are read by the native reader's block readers.
    InstallDiagramFileReaders();
    // The streams are temporaries and close at the end of their statements, so both files are
    // complete before a test loads them.
    std::ofstream(Path("std.fp")) << kHeader << Parm("tpd", "3", "5", "prop delay") << Parm("tsu", "1", "2");
    std::ofstream(Path("plain.fp")) << kHeader << Parm("thold", "0.5", "1");
    InitLibDlg(nullptr);
  }
  void TearDown() override {
    // The dialog is removed before the base fixture ends, since it works on the document's library
    // list.
    RemoveLibDlg();
    ParmWindowTest::TearDown();
  }
  std::string Path(const char* file) { return dir.Path() + "/" + file; }
  TLibPreferencesDialog& Dlg() { return *gLibDlg; }
  // Returns the rows as one list, so that a comparison checks their number and order as well as
  // the texts.
  static QStringList Rows(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  static void Select(QListWidget* l, std::initializer_list<int> rows) {
    l->clearSelection();
    // The rows must exist: item returns null for a row past the end.
    for (int r : rows) l->item(r)->setSelected(true);
  }
  // Walks the entries between the list's two end nodes and compares addresses, so it finds the
  // document's own table object and not one that merely has the same content.
  bool OwnTableInList() {
    for (auto* e = doc->Libs.head.next; e != &doc->Libs.tail; e = e->next)
      if (e->item == &doc->ParmDatas) return true;
    return false;
  }

  // A member, so the folder outlasts TearDown and the files stay available as long as the dialog
  // does.
  kvtest::TTempDir dir;
};

// The diagram's table joins the library list while the parts view is up and leaves it on close.
// The count of entries, 1 while open and 0 afterwards, would reveal a duplicate or a leftover.
TEST_F(LibDialogTest, ViewPartsShowsTheDiagramsOwnTableOnce) {
  Value("a", "1", "2");
  Value("b", "x", "");
  View();
  CreateLibDialog(nullptr, LibDlgViewParts, nullptr, &doc->Libs);
  ASSERT_TRUE(Dlg().isVisible());
  EXPECT_EQ(Dlg().windowTitle(), "View Parameters in Libraries");
  EXPECT_EQ(Dlg().ListCaption->text(), "Select library to view parts:");
  EXPECT_TRUE(Dlg().ViewPartsButton->isChecked());
  EXPECT_EQ(Rows(Dlg().Libraries), QStringList{"Parameter Data Table"});
  // A row holds name, range and comment separated by tabs. An empty maximum leaves "[x,]", and an
  // empty comment leaves the blank after the last tab.
  EXPECT_EQ(Rows(Dlg().Parts), (QStringList{"a \t[1,2]\t ", "b \t[x,]\t "}));
  EXPECT_FALSE(Dlg().SaveButton->isVisible());
  EXPECT_FALSE(Dlg().PathList->isVisible());
  // Opening it again applies the view again, without a second table.
  CreateLibDialog(nullptr, LibDlgViewParts, nullptr, &doc->Libs);
  EXPECT_EQ(doc->Libs.getItemsInContainer(), 1);
  Select(Dlg().Parts, {0});
  EXPECT_FALSE(Dlg().IntoProjectButton->isEnabled()) << "own values are not copied into their own table";
  Dlg().CancelDialog();
  EXPECT_FALSE(Dlg().isVisible());
  EXPECT_FALSE(OwnTableInList());
  EXPECT_EQ(doc->Libs.getItemsInContainer(), 0);
}

TEST_F(LibDialogTest, BrowseRemoveAndMoveTheMarker) {
  View();
  CreateLibDialog(nullptr, LibDlgCurrentList, nullptr, &doc->Libs);
  EXPECT_EQ(Dlg().windowTitle(), "Parameter Library Preferences");
  EXPECT_EQ(Dlg().ListCaption->text(), "Current library list:");
  EXPECT_TRUE(Dlg().SaveButton->isVisible());
  EXPECT_FALSE(Dlg().RemoveButton->isEnabled());
  // Two chosen files are handed over as one answer, separated by a line break.
  dialogs.AnswerFile(Path("std.fp") + "\n" + Path("plain.fp"));
  QTest::mouseClick(Dlg().BrowseButton, Qt::LeftButton);
  EXPECT_EQ(doc->Libs.Names(), (std::vector<std::string>{Path("plain.fp"), Path("std.fp")}))
      << "taken in the reverse of the dialog's order";
  EXPECT_EQ(Rows(Dlg().PathList), (QStringList{QString::fromStdString(Path("plain.fp")),
                                               QString::fromStdString(Path("std.fp"))}));
  // Neither path carries a marker yet, so both reference names are empty, but the rows still exist
  // to match the path list.
  EXPECT_EQ(Rows(Dlg().RefNameList), (QStringList{"", ""}));
  EXPECT_TRUE(Dlg().RemoveButton->isEnabled());
  EXPECT_TRUE(doc->IsDirtyDoc());
  // The same file once more is not added; a marked entry is new.
  dialogs.AnswerFile(Path("std.fp"));
  QTest::mouseClick(Dlg().BrowseButton, Qt::LeftButton);
  EXPECT_EQ(doc->Libs.getItemsInContainer(), 2);

  // The marker moves for the selected rows; they stay selected, nothing
  // is reloaded and the document is not marked.
  doc->IDocument::SetDirty(false);
  Select(Dlg().PathList, {1});
  EXPECT_TRUE(Dlg().RefNameList->item(1)->isSelected()) << "the two lists select together";
  QTest::mouseClick(Dlg().MoveNameButton, Qt::LeftButton);
  // The marker splits an entry over the two lists: the file name without its extension becomes the
  // reference name, and the path list keeps just the folder.
  EXPECT_EQ(Dlg().RefNameList->item(1)->text(), "std");
  EXPECT_EQ(Dlg().PathList->item(1)->text().toStdString(), dir.Path());
  EXPECT_TRUE(Dlg().PathList->item(1)->isSelected());
  EXPECT_TRUE(Dlg().RefNameList->item(1)->isSelected());
  EXPECT_FALSE(doc->IsDirtyDoc());
  // In the stored list the marker is a "*" in front of the file name.
  EXPECT_EQ(doc->Libs.Names()[1], dir.Path() + "/*std.fp");
  QTest::mouseClick(Dlg().MovePathButton, Qt::LeftButton);
  EXPECT_EQ(doc->Libs.Names()[1], Path("std.fp"));
  // Marked once more, so that the removal below also shows that the remaining entry keeps its
  // marker.
  QTest::mouseClick(Dlg().MoveNameButton, Qt::LeftButton);
  Grab(&Dlg(), "libdlg_current_list");

  Select(Dlg().PathList, {0});
  QTest::mouseClick(Dlg().RemoveButton, Qt::LeftButton);
  // Row 0 was plain.fp, so the marked std.fp is left.
  EXPECT_EQ(doc->Libs.Names(), std::vector<std::string>{dir.Path() + "/*std.fp"});
  EXPECT_EQ(Rows(Dlg().RefNameList), QStringList{"std"});
  EXPECT_FALSE(Dlg().RemoveButton->isEnabled());
  EXPECT_TRUE(doc->IsDirtyDoc());

  // The default list is the options' one.
  QTest::mouseClick(Dlg().DefaultButton, Qt::LeftButton);
  EXPECT_EQ(Dlg().windowTitle(), "Default Parameter Library Preferences for new projects");
  EXPECT_EQ(Dlg().ListCaption->text(), "Default libs for new projects:");
  EXPECT_FALSE(Dlg().SaveButton->isVisible());
  EXPECT_EQ(Dlg().PathList->count(), 0);
  // The default view edits the startup list in place of the document's, so later changes in this
  // view do not reach the open diagram.
  EXPECT_EQ(Dlg().GetEditedList(), GetStartupLibList());
  Grab(&Dlg(), "libdlg_default_list");
  Dlg().CmOk();
  EXPECT_FALSE(Dlg().isVisible());
}

TEST_F(LibDialogTest, PartsGoIntoTheProjectUnderTheirQualifiedNames) {
  View();
  // Entries are separated by ";". The first carries the marker and the second does not, which
  // decides the names their parts get when they are copied.
  doc->Libs.MakeListFromString((dir.Path() + "/*std.fp;" + Path("plain.fp") + ";").c_str());
  // The list holds just paths until this call reads the files; without it the view would have no
  // parts to show.
  ASSERT_TRUE(doc->Libs.LoadAndEvaluate(true));
  CreateLibDialog(nullptr, LibDlgViewParts, nullptr, &doc->Libs);
  // The diagram's table comes first and the libraries follow in list order, so row 1 is std.fp and
  // row 2 is plain.fp in the selections below.
  EXPECT_EQ(Rows(Dlg().Libraries), (QStringList{"Parameter Data Table", QString::fromStdString(Path("std.fp")),
                                                QString::fromStdString(Path("plain.fp"))}));
  Select(Dlg().Libraries, {1});
  EXPECT_EQ(Rows(Dlg().Parts), (QStringList{"tpd \t[3,5]\t prop delay", "tsu \t[1,2]\t "}));
  EXPECT_FALSE(Dlg().IntoFormulaButton->isEnabled()) << "no receiver";
  Select(Dlg().Parts, {0});
  EXPECT_TRUE(Dlg().IntoProjectButton->isEnabled());
  Grab(&Dlg(), "libdlg_view_parts");
  QTest::mouseClick(Dlg().IntoProjectButton, Qt::LeftButton);
  // The library is marked, so its part is copied as "std:tpd"; thold from the unmarked library
  // keeps its plain name.
  EXPECT_EQ(Names(), std::vector<std::string>{"std:tpd"});
  // Copying clears the selection, which is why the test selects the part again before the next
  // copy.
  EXPECT_TRUE(Dlg().Parts->selectedItems().isEmpty());
  Select(Dlg().Libraries, {2});
  Select(Dlg().Parts, {0});
  QTest::mouseClick(Dlg().IntoProjectButton, Qt::LeftButton);
  EXPECT_EQ(Names(), (std::vector<std::string>{"std:tpd", "thold"}));
  // A second copy of a name is refused by the table, without a question
  // when the definitions agree.
  Select(Dlg().Parts, {0});
  QTest::mouseClick(Dlg().IntoProjectButton, Qt::LeftButton);
  EXPECT_EQ(Names().size(), 2u);
  EXPECT_TRUE(boxes.Shown().empty());

  // Find part: the first row that begins with the text, or none.
  Select(Dlg().Libraries, {1});
  QTest::keyClicks(Dlg().FindPart, "ts");
  // "ts" skips tpd and lands on tsu; the "x" typed next makes it "tsx", which no part begins with.
  EXPECT_EQ(Dlg().Parts->selectedItems().size(), 1);
  EXPECT_TRUE(Dlg().Parts->item(1)->isSelected());
  QTest::keyClicks(Dlg().FindPart, "x");
  EXPECT_TRUE(Dlg().Parts->selectedItems().isEmpty());

  // A double click copies and closes; the table leaves the list.
  Select(Dlg().Parts, {1});
  Dlg().HandlePartDoubleClick();
  EXPECT_FALSE(Dlg().isVisible());
  EXPECT_EQ(Names(), (std::vector<std::string>{"std:tpd", "thold", "std:tsu"}));
  EXPECT_FALSE(OwnTableInList());
  doc->Libs.Reset();  // deletes only the library objects
  // The copies belong to the diagram, so all three remain after the libraries they came from are
  // gone.
  EXPECT_EQ(doc->ParmDatas.getItemsInContainer(), 3);
}

TEST_F(LibDialogTest, ReceiverGetsNamesAndDefinitions) {
  View();
  doc->Libs.MakeListFromString((dir.Path() + "/*std.fp;").c_str());
  doc->Libs.LoadAndEvaluate(true);
  TRecordingReceiver receiver;
  CreateLibDialog(nullptr, LibDlgViewParts, &receiver, &doc->Libs);
  Select(Dlg().Libraries, {1});
  QTest::mouseClick(Dlg().SelectAllButton, Qt::LeftButton);
  EXPECT_TRUE(Dlg().IntoFormulaButton->isEnabled());
  EXPECT_FALSE(Dlg().ReplaceButton->isEnabled()) << "replace takes exactly one part";
  QTest::mouseClick(Dlg().IntoFormulaButton, Qt::LeftButton);
  // One call per part, in list order. The leading "+" lets the text be appended to an existing
  // formula.
  EXPECT_EQ(receiver.texts, (std::vector<std::string>{"+std:tpd", "+std:tsu"}));
  Select(Dlg().Parts, {0});
  QTest::mouseClick(Dlg().ReplaceButton, Qt::LeftButton);
  // Replace sends the bare name with its values, not the qualified "std:tpd" that goes into a
  // formula.
  EXPECT_EQ(receiver.whole, std::vector<std::string>{"tpd|3|5|prop delay"});
  Dlg().NewReceiver(nullptr);
  // A part is selected again so that the disabled button can be put down to the receiver being
  // gone and not to an empty selection.
  Select(Dlg().Parts, {0});
  EXPECT_FALSE(Dlg().IntoFormulaButton->isEnabled());
  Dlg().CancelDialog();
  // Sending parts to a receiver copies nothing into the diagram.
  EXPECT_TRUE(Names().empty());
}

TEST_F(LibDialogTest, SavingALibraryWritesItAndDropsTheMarker) {
  View();
  doc->Libs.MakeListFromString((dir.Path() + "/*std.fp;").c_str());
  doc->Libs.LoadAndEvaluate(true);
  CreateLibDialog(nullptr, LibDlgCurrentList, nullptr, &doc->Libs);
  Select(Dlg().PathList, {0});
  dialogs.AnswerFile(Path("saved.fp"));
  QTest::mouseClick(Dlg().SaveButton, Qt::LeftButton);
  // The entry now points at the file just written, and as the new path has no marker, the
  // reference name is empty too.
  EXPECT_EQ(doc->Libs.Names(), std::vector<std::string>{Path("saved.fp")});
  EXPECT_EQ(Rows(Dlg().RefNameList), QStringList{""});
  std::ifstream in(Path("saved.fp"));
  std::stringstream text;
  text << in.rdbuf();
  // A result of 0 from rfind with start 0 means that the text begins with this string. The saved
  // file has a PROJECT line after the header, which the fixture's own files do not.
  EXPECT_EQ(text.str().rfind("Veduvi Duvidid Evavov v7.0b - Output File\n\nPROJECT\n", 0), 0u);
  EXPECT_NE(text.str().find("PARM\ttpd\n"), std::string::npos);
  // A folder that cannot take the file: one box naming the file, the cause
  // and what was kept.
  Select(Dlg().PathList, {0});
  dialogs.AnswerFile(dir.Path() + "/missing/x.fp");
  QTest::mouseClick(Dlg().SaveButton, Qt::LeftButton);
  // Exactly one box in the whole test, so the successful save before this was silent.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // The cause is built with strerror, so the expected text matches the wording of the platform the
  // test runs on.
  EXPECT_EQ(boxes.Shown()[0].text, "Could not save " + dir.Path() + "/missing/x.fp:\nthe folder " + dir.Path() +
                                       "/missing does not exist (" + std::strerror(ENOENT) + ").\n\n"
                                       "No file was written; the library keeps its values. Save it to another file.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Error: File not saved");
  Dlg().CancelDialog();
}

// Follows both ways from the properties dialog into the library. F3 makes the formula field the
// receiver, so one formula changes; the Choices button makes the whole dialog the receiver, so
// both do.
TEST_F(LibDialogTest, ChoicesAndF3OpenTheLibraryForTheFormula) {
  TScopedParmExprHost formulas;  // formulas reach the diagram's libraries
  TParmData* v = Value("delay", "1", "2");
  View();
  doc->Libs.MakeListFromString((dir.Path() + "/*std.fp;").c_str());
  doc->Libs.LoadAndEvaluate(true);
  InitParmPropertiesDlg(nullptr);
  CreateParmPropertiesDlg(v, 2);
  TParmPropertiesDialog& p = *gParmDlg;
  // Key events and focus need an active window, so the test stops here if the window does not
  // become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
  p.Max->setFocus();
  // With nothing selected the name goes to the end of the formula.
  QTextCursor caret = p.Max->textCursor();
  caret.clearSelection();
  // textCursor returns a copy, so the cleared selection takes effect only when the cursor is set
  // back. With "2" still selected, the received text would replace it.
  p.Max->setTextCursor(caret);
  QTest::keyClick(p.Max, Qt::Key_F3);
  ASSERT_TRUE(Dlg().isVisible());
  EXPECT_EQ(Dlg().GetView(), LibDlgViewParts);
  EXPECT_EQ(Dlg().GetReceiver(), static_cast<TParmReceiver*>(p.Max));
  Select(Dlg().Libraries, {1});
  Select(Dlg().Parts, {0});
  QTest::mouseClick(Dlg().IntoFormulaButton, Qt::LeftButton);
  EXPECT_STREQ(v->GetMaxExprStr(), "2+std:tpd");
  // tpd has a maximum of 5, so the formula gives 2 + 5 = 7 against a minimum of 1. Comparing the
  // two results as a ratio keeps the check independent of the internal time unit.
  EXPECT_EQ(v->GetMaxResult(true, 0), 7 * v->GetMinResult(true, 0));
  Dlg().CancelDialog();

  // The button: the dialog itself receives, and fills the formulas the
  // library value has.
  QTest::mouseClick(p.ChoicesButton, Qt::LeftButton);
  EXPECT_EQ(Dlg().GetReceiver(), static_cast<TParmReceiver*>(&p));
  Select(Dlg().Libraries, {1});
  Select(Dlg().Parts, {1});
  Grab(&p, "parm_properties_choices");
  QTest::mouseClick(Dlg().IntoFormulaButton, Qt::LeftButton);
  // tsu has both a minimum and a maximum, so both formulas get the name; the maximum already held
  // tpd and grows to three terms.
  EXPECT_STREQ(v->GetMinExprStr(), "1+std:tsu");
  EXPECT_STREQ(v->GetMaxExprStr(), "2+std:tpd+std:tsu");
  // No library has this name, and the minimum formula stays as it was.
  p.ReceiveParameters("+nothing");
  EXPECT_STREQ(v->GetMinExprStr(), "1+std:tsu");
  // OK of the properties dialog takes the receiver from the library dialog.
  p.CmOk();
  // The library dialog is still open at this point, so it must let go of a receiver that has
  // finished its work.
  EXPECT_EQ(Dlg().GetReceiver(), nullptr);
  Dlg().CancelDialog();
}

TEST(DetermineFileNames, WildcardsAreRefusedAndNamesPrefixed) {
  kv::TScriptedMessageBoxes boxes;
  std::vector<std::string> names;
  // One wildcard refuses the whole call with -1, although a.fp by itself would be acceptable.
  EXPECT_EQ(DetermineFileNames(nullptr, {"a.fp", "*.fp"}, names, true), -1);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Wildcard characters are not supported.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Invalid Filename");
  // Success returns the number of names. The vector is reused from the refused call, yet index 0
  // holds this call's first name, so nothing of a.fp is left in it.
  EXPECT_EQ(DetermineFileNames(nullptr, {"my lib.fp", "/abs/b.fp"}, names, true), 2);
  // The last ten characters are the slash and "my lib.fp": a relative name gets a folder in front,
  // while the absolute one below is kept unchanged.
  EXPECT_EQ(names[0].substr(names[0].size() - 10), "/my lib.fp") << "a blank belongs to the name";
  EXPECT_EQ(names[1], "/abs/b.fp");
}

}  // namespace
