// Binding signal segments and samples to the test bench's data files
// through the Bus State and Sample HDL dialogs: the file-handle and column
// choosers, the binding texts and properties they store, and the messages
// of invalid bindings.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/controls/histctl.h"
#include "dialogs/misc/filechoosers.h"
#include "dialogs/misc/samplehdldlg.h"
#include "dialogs/signal/busdlg.h"
#include "dialogs_fixture.h"
#include "model/parameters/sample.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "testbench/compinfo.h"
#include "testbench/tbhost.h"

namespace {

// Fixture that gives the choosers something to list: a project registered with a null simulator
// that is made the current one. Tests add associations with Assoc and rows with Vector first and
// open a dialog afterwards, so the dialog finds both when it fills its boxes.
class FileChoosers : public dlgtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The simulator manager is global, so the back end that was current is kept here and put back
    // in TearDown. Otherwise the manager would go on pointing at a member of a destroyed fixture.
    previous = GetSimulatorManager()->MakeCurrent(&simulator);
    simulator.Load(&project);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the project is detached while both objects still live,
    // then the former back end returns, and the base restores its own state last.
    simulator.Load(nullptr);
    GetSimulatorManager()->MakeCurrent(previous);
    DialogTest::TearDown();
  }
  TComponentInformation* Info() { return project.GetComponentInformation(); }
  // An association whose file gave these columns: name, msb, lsb, radix.
  TFileAssocNode* Assoc(const char* type, const char* handle,
                        std::vector<std::tuple<const char*, const char*, const char*, const char*>> columns) {
    auto* a = new TFileAssocNode(handle, std::string(handle) + ".txt");
    // Numbers the columns from 0 and ends as their count: for a and b the indexes are 0 and 1, and
    // SetColumnCount gets 2.
    int n = 0;
    for (auto [name, msb, lsb, radix] : columns) {
      TFileColumnNode* c = a->AddColumnNodeWithData(name, n++, msb, lsb, radix);
      // Bits and radix are marked as read from the file. The bus test relies on this when it
      // expects the radix box to be locked once a column is bound.
      c->SetBitInfoByFile(true);
      c->SetRadixByFile(true);
    }
    a->SetColumnCount(n);
    // The conversion to std::string makes this compare characters, not addresses. A type that is
    // neither signal input nor sample output ends up among the RAM files.
    if (std::string(type) == kSignalInputType) Info()->AddInputFileAssoc(a);
    else if (std::string(type) == kSampleOutputType) Info()->AddOutputFileAssoc(a);
    else Info()->AddRamFileAssoc(a);
    // Returned after registration so that a test can still set a read error on the association or
    // read the reference counts of its columns.
    return a;
  }
  // Makes a four-bit row (3 down to 0) with two V events and a closing 0. The tests bind event 1;
  // a test that needs another width changes the MSB afterwards.
  TSignal* Vector(const char* name) {
    TSignal* s = AddSignal(name, {{'V', 0}, {'V', 100}, {'0', 200}});
    s->SetMSB("3");
    s->SetLSB("0");
    s->SetRadix("hex");
    return s;
  }
  static QStringList Items(QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
  }
  // The user picks an entry of a chooser.
  static void Pick(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    // A failed ASSERT leaves this helper but not the test that called it, so the expectations
    // after a bad pick still run and fail too.
    ASSERT_GE(i, 0) << text.toStdString();
    c->setCurrentIndex(i);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so it is sent by hand.
    // Without it, code that listens for the user's pick would not run.
    emit c->activated(i);
    QApplication::processEvents();
  }

  // Declared before the project and therefore destroyed after it, which is why TearDown has to
  // detach the project explicitly.
  TNullSimulator simulator;
  ISimulatorBackEnd* previous = nullptr;
  TSimulationProject project;
};

// Fixture for the bus dialog, a single global object that InitBusVectorDlg creates and Open reuses
// for one segment after another. A test works the controls directly and ends a round with CmOk or
// CancelDialog.
class BusBinding : public FileChoosers {
 protected:
  void SetUp() override {
    FileChoosers::SetUp();
    project.SetSimulationLanguageDialect("VHDL 93");
    InitBusVectorDlg(nullptr);
    // Borrowed from the global; valid until RemoveBusVectorDlg in TearDown.
    d = gBusDlg;
  }
  void TearDown() override {
    // The dialog goes first, while the project, the simulator and the rows it was opened on still
    // exist.
    RemoveBusVectorDlg();
    FileChoosers::TearDown();
  }
  void Open(TSignal* s, int event) {
    TEventIterator seg = s->GetEventI(event);
    // This returns with the dialog still up, which lets the test go on to type and pick in it. The
    // wait that follows makes sure the window is on screen before its visibility is checked.
    CreateBusVectorDialog(*s, seg);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  }
  TBusDialog* d = nullptr;
};

// Follows one binding from pick to stored state and back: the choosers write a text into State, OK
// stores it in the segment and counts a reference on the column, and a second Open reads it back.
TEST_F(BusBinding, ASegmentReadsAFileColumnAndComesBackBound) {
  Assoc(kSignalInputType, "stim", {{"din", "3", "0", "hex"}});
  Assoc(kStoreInMemoryType, "mem", {{"a", "7", "0", "hex"}, {"b", "0", "0", "bin"}});
  Assoc(kSignalInputType, "broken", {{"x", "0", "0", "hex"}})->RestoreReadError(true);
  TSignal* din = Vector("DIN");
  Open(din, 1);
  EXPECT_TRUE(d->FileHandle->isVisible());
  // A signal input file is listed with "(file)" after its handle, a memory by the handle alone, so
  // Pick needs the full entry text.
  EXPECT_EQ(Items(d->FileHandle), (QStringList{"stim(file)", "mem"})) << "a file with a read error is not offered";
  EXPECT_FALSE(d->Column->isEnabled());

  Pick(d->FileHandle, "stim(file)");
  EXPECT_EQ(d->State->text(), "@stim.din[3:0]") << "one column: it is bound at once";
  EXPECT_EQ(d->Radix->currentText(), "hex");
  EXPECT_FALSE(d->Radix->isEnabled()) << "the column's radix holds";
  EXPECT_EQ(d->RowBox->currentText(), "read pointer");
  EXPECT_FALSE(d->RowBox->isEnabled());
  dlgtest::DialogTest::Grab(d, "busdlg_filebinding");
  d->CmOk();
  EXPECT_FALSE(d->isVisible());
  // The segment is fetched again to read what OK stored. The stored text names the row that the
  // edit box left out: "@stim.din[3:0]" on screen becomes "@stim[read pointer].din[3:0]".
  TEventIterator seg = din->GetEventI(1);
  EXPECT_STREQ(din->GetExState(&seg, nullptr), "@stim[read pointer].din[3:0]");
  EXPECT_EQ(Info()->FindInputAssocNode("stim")->FindColumnNode("din")->GetReferenceCount(), 1);

  // Shown again, the segment's binding fills the choosers.
  Open(din, 1);
  EXPECT_EQ(d->FileHandle->currentText(), "stim(file)");
  EXPECT_EQ(d->Column->currentText(), "din");

  // A memory: the row is the user's, the column must be chosen.
  Pick(d->FileHandle, "mem");
  EXPECT_TRUE(d->RowBox->isEnabled());
  // With two columns to choose from, nothing is bound yet and the text stops after the row.
  EXPECT_EQ(d->State->text(), "@mem[read pointer]");
  Pick(d->Column, "a");
  // The slice follows the signal, not the column: a has bits 7 to 0, but DIN is four bits wide, so
  // the text gets [3:0].
  EXPECT_EQ(d->State->text(), "@mem[read pointer].a[3:0]");
  d->CancelDialog();
}

// Types bindings by hand, past the choosers, and expects OK to refuse them with the message that
// belongs to the code.
TEST_F(BusBinding, AnInvalidBindingIsReportedAndTheDialogStays) {
  Assoc(kSignalInputType, "stim", {{"din", "3", "0", "hex"}});
  Assoc(kSignalInputType, "cnt", {{"n", "0", "0", "dec"}});
  TSignal* din = Vector("DIN");
  struct TCase {
    const char* state;
    int code;
  };
  // A slice beyond the column's bits, a column the file lacks, a slice of a
  // decimal column.
  const TCase cases[] = {{"@stim.din[7:4]", 2}, {"@stim.nothere", 3}, {"@cnt.n[3:0]", 10}};
  for (const TCase& c : cases) {
    // Boxes of the previous case are dropped, since the checks below look at the first box shown.
    boxes.Clear();
    Open(din, 1);
    d->State->setText(c.state);
    // Empties the handle chooser so that the typed text is what remains to describe the binding.
    d->FileHandle->setCurrentIndex(-1);
    d->CmOk();
    ASSERT_FALSE(boxes.Shown().empty()) << c.state;
    EXPECT_EQ(boxes.Shown()[0].caption, "Output File Handle Error") << c.state;
    EXPECT_EQ(boxes.Shown()[0].text, OutputFileHandleErrorText(c.code)) << c.state;
    // For the decimal column the test leaves open whether the dialog stays; it checks just the
    // message.
    if (c.code != 10) {
      EXPECT_TRUE(d->isVisible()) << c.state << ": the dialog keeps the user's input";
    }
    d->CancelDialog();
  }
}

// The messages of bindings whose bits or types do not fit, in a VHDL project.
TEST_F(BusBinding, SlicesAndTypesThatDoNotFitTheColumn) {
  // Replaces the language answer and leaves the rest of the host at its defaults, so the type
  // checks see a VHDL project.
  struct TVhdlHost : ITestBenchHost {
    std::string GetSimulationLanguage() override { return "vhdl"; }
  } vhdl;
  ITestBenchHost* old = SetTestBenchHost(&vhdl);
  Assoc(kSignalInputType, "stim", {{"din", "3", "0", "hex"}});
  Assoc(kSignalInputType, "rl", {{"r", "0", "0", "real"}});
  TSignal* din = Vector("DIN");
  TSignal* real = Vector("RE");
  real->SetVhdlType("real");
  TSignal* wide = Vector("WIDE");
  // With the LSB still 0 this makes eight bits, twice what din offers.
  wide->SetMSB("7");
  struct TCase {
    TSignal* row;
    const char* state;
    int code;
  };
  // Width and position are judged separately. [2:0] lies inside the column but has three bits,
  // which gives 7. [5:2] has the right four bits, but 5 and 4 lie outside 3 to 0, which gives 2.
  // Without a slice the signal's own width counts, so WIDE asks for eight bits and also gives 2.
  const TCase cases[] = {
      {din, "@stim.din[2:0]", 7},   // three bits for a four-bit signal
      {din, "@rl.r", 9},            // a real column for a signal that is not real
      {real, "@stim.din", 8},       // a real signal on a hex column
      {wide, "@stim.din", 2},       // eight bits from a four-bit column
      {din, "@stim.din[5:2]", 2},   // a slice beyond the column's bits
  };
  for (const TCase& c : cases) {
    boxes.Clear();
    Open(c.row, 1);
    d->State->setText(c.state);
    d->FileHandle->setCurrentIndex(-1);
    d->CmOk();
    ASSERT_FALSE(boxes.Shown().empty()) << c.state;
    EXPECT_EQ(boxes.Shown()[0].text, OutputFileHandleErrorText(c.code)) << c.state;
    EXPECT_TRUE(d->isVisible()) << c.state;
    d->CancelDialog();
  }
  // A slice that fits is taken without a word.
  boxes.Clear();
  Open(din, 1);
  d->State->setText("@stim.din[3:0]");
  d->FileHandle->setCurrentIndex(-1);
  d->CmOk();
  EXPECT_TRUE(boxes.Shown().empty());
  // Cancel is called just in case the dialog is still up after the accepted binding; the test does
  // not insist that OK closed it.
  if (d->isVisible()) d->CancelDialog();
  SetTestBenchHost(old);
}

// Fixture for the sample dialog. Unlike the bus dialog it is an ordinary local object, so a test
// can destroy it and build a second one on the same sample.
class SampleBinding : public FileChoosers {
 protected:
  // Returns a sample that the caller owns, placed at 150 on the row and tied to the row's event 1.
  // The row must already be in the fixture's list, because the iterator is positioned by searching
  // that list.
  TSample* NewSample(TSignal* row) {
    TSigObjIterator at(rows);
    at.findF(row);
    return new TSample(false, 150.0, at, Edge(row, 1));
  }
  static void Show(QDialog& d) {
    // Shown with show, not exec, so control comes back and the test can work the controls.
    d.show();
    QApplication::processEvents();
  }
};

TEST_F(SampleBinding, ASampleWritesToAnOutputColumnUntilFileOutputIsSwitchedOff) {
  project.SetSimulationLanguageDialect("Verilog");
  TFileAssocNode* res = Assoc(kSampleOutputType, "res", {{"q", "3", "0", "hex"}});
  TSignal* q = Vector("Q");
  // Freed when the test body ends, before the fixture's rows that it refers to are destroyed.
  std::unique_ptr<TSample> sample(NewSample(q));
  ASSERT_EQ(sample->GetEndingEvent().GetSignal(), q);
  {
    // The block destroys this dialog before the next one is built, so the second can fill its
    // boxes from the sample's properties alone.
    TSampleHDLDialog dlg(nullptr, sample.get());
    Show(dlg);
    EXPECT_FALSE(dlg.OutputFile->isEnabled()) << "no file output yet";
    dlg.SampleFile->click();
    EXPECT_TRUE(dlg.OutputFile->isEnabled());
    EXPECT_EQ(Items(dlg.OutputFile), QStringList{"res(file)"});
    // OK without a file chosen: the binding is incomplete.
    boxes.Clear();
    dlg.CmOk();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The same code as for a typed column that the file lacks: here no column has been named at
    // all.
    EXPECT_EQ(boxes.Shown()[0].text, OutputFileHandleErrorText(3));
    EXPECT_TRUE(dlg.isVisible());
    Pick(dlg.OutputFile, "res(file)");
    EXPECT_EQ(dlg.OutputColumn->currentText(), "q");
    EXPECT_EQ(dlg.OutputMSB->text(), "3");
    EXPECT_EQ(dlg.OutputLSB->text(), "0");
    // An output file fixes its row at the write pointer, as an input file fixes it at the read
    // pointer in the bus dialog.
    EXPECT_EQ(dlg.OutputRow->currentText(), "write pointer");
    EXPECT_FALSE(dlg.OutputRow->isEnabled());
    dlgtest::DialogTest::Grab(&dlg, "samplehdl_filebinding");
    boxes.Clear();
    dlg.CmOk();
    EXPECT_TRUE(boxes.Shown().empty());
  }
  // Reads the sample anew at each call, so the same lambda shows the values after the first and
  // after the second dialog.
  const auto prop = [&](const char* key) { return std::string(sample->Props.GetValueOrBlank(key)); };
  EXPECT_EQ(prop("SampleFileOutput"), "TRUE");
  EXPECT_EQ(prop("SampleFileHandle"), "res");
  EXPECT_EQ(prop("SampleFileType"), "Sample Output");
  // The fixed row is not stored as text; the property reads back as one blank, not as an empty
  // string.
  EXPECT_EQ(prop("SampleRowExpression"), " ");
  EXPECT_EQ(prop("SampleFileColumn"), "q");
  EXPECT_EQ(prop("SampleFileMSB"), "3");
  EXPECT_EQ(prop("SampleFileLSB"), "0");
  // Kept as a baseline: the test asks for at least one reference now and for exactly one fewer
  // after the output is switched off.
  const int references = res->FindColumnNode("q")->GetReferenceCount();
  EXPECT_GE(references, 1);
  {
    TSampleHDLDialog dlg(nullptr, sample.get());
    Show(dlg);
    EXPECT_TRUE(dlg.SampleFile->isChecked());
    EXPECT_EQ(dlg.OutputFile->currentText(), "res(file)");
    EXPECT_EQ(dlg.OutputColumn->currentText(), "q");
    dlg.SampleFile->click();
    EXPECT_FALSE(dlg.OutputFile->isEnabled());
    dlg.CmOk();
  }
  // Switching off blanks the handle and the column, which make up the link, while type and bits
  // stay behind.
  EXPECT_EQ(prop("SampleFileHandle"), " ");
  EXPECT_EQ(prop("SampleFileColumn"), " ");
  EXPECT_EQ(prop("SampleFileType"), "Sample Output") << "kept";
  EXPECT_EQ(prop("SampleFileMSB"), "3") << "kept";
  EXPECT_EQ(res->FindColumnNode("q")->GetReferenceCount(), references - 1) << "the binding lets its column go";
}

// A slice that the chosen column refuses: OK says the column does not take
// the sample (code 1) and the binding waits for a slice that fits.
TEST_F(SampleBinding, ASliceTheColumnRefusesIsReportedWithCodeOne) {
  project.SetSimulationLanguageDialect("Verilog");
  // Two columns, so the column is picked explicitly and can be one that is narrower than the
  // signal.
  TFileAssocNode* two = Assoc(kSampleOutputType, "two", {{"a", "3", "0", "hex"}, {"b", "1", "0", "bin"}});
  TSignal* q = Vector("Q");
  std::unique_ptr<TSample> sample(NewSample(q));
  TSampleHDLDialog dlg(nullptr, sample.get());
  Show(dlg);
  dlg.SampleFile->click();
  Pick(dlg.OutputFile, "two(file)");
  Pick(dlg.OutputColumn, "b");
  // Bits 3 to 0 suit the four-bit signal, but b has just bits 1 and 0.
  dlg.OutputMSB->setText("3");
  dlg.OutputLSB->setText("0");
  boxes.Clear();
  dlg.CmOk();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Output File Handle Error");
  EXPECT_EQ(boxes.Shown()[0].text, "The column header selection is invalid for this\nsignal. type does not match the previously\nspecified value. ");
  EXPECT_TRUE(dlg.isVisible()) << "the dialog keeps the user's choice";
  // The refused OK must not count a reference, or b would seem bound although nothing was stored.
  EXPECT_EQ(two->FindColumnNode("b")->GetReferenceCount(), 0);
  // The slice is now 1 to 0, which b can take even though Q is wider.
  dlg.OutputMSB->setText("1");
  boxes.Clear();
  dlg.CmOk();
  EXPECT_TRUE(boxes.Shown().empty()) << (boxes.Shown().empty() ? "" : boxes.Shown()[0].text);
  EXPECT_EQ(std::string(sample->Props.GetValueOrBlank("SampleFileColumn")), "b");
  EXPECT_EQ(std::string(sample->Props.GetValueOrBlank("SampleFileMSB")), "1");
}

}  // namespace
