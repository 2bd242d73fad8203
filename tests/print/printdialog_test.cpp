// The print dialog, the progress dialog, the print setup and the view
// selection, driven offscreen with real Qt events and grabbed to pictures.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <string>

#include "../view/viewtest.h"
#include "document/diagrammanager.h"
#include "document/imageview.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "print/printer.h"
#include "print/ui/printdialog.h"
#include "print/ui/printdialogs.h"
#include "support/testutil.h"

namespace {

namespace fs = std::filesystem;

// Saves a picture of the widget under the test output directory, creating that directory first.
// Nothing is asserted about the picture, so a change in looks does not fail a test.
void Grab(QWidget& w, const char* name) {
  const fs::path out = fs::path(kvtest::OutputDir());
  fs::create_directories(out);
  w.grab().save(QString::fromStdString((out / name).string()));
}

// Looks a control up by the object name that ControlName makes from its numeric id, and by its
// class W. A control of another class counts as missing. The failure is recorded before the null
// goes back, so the log names the id even if the caller then stops on it.
template <class W = QWidget>
W* Find(QWidget& parent, int id) {
  W* w = parent.findChild<W*>(kv::print::ControlName(id));
  EXPECT_NE(w, nullptr) << "no control " << id;
  return w;
}

// A document whose modified flag the test can clear without an undo history.
struct TTestDocument : TTimingDiagramDocument {
  TTestDocument() : TTimingDiagramDocument(nullptr) {}
  void Clean() { SetDirtyFlag(false); }
};

// Runs the print dialog on the real options with a replaced printer host, printer and active
// document. These three are globals, so SetUp keeps the old host and printer, and TearDown puts
// them back before the fixture's own objects are destroyed.
class PrintDialog : public viewtest::TViewFixture {
 protected:
  void SetUp() override {
    saved = gPrinterHost();
    // An empty host drops hooks that another test may have installed; a test here adds just the
    // ones it needs.
    gPrinterHost() = TPrinterHost{};
    gPrinterHost().DiagramPath = [] { return std::string("/home/u/a.b/clock.tim"); };
    // The event at 400 gives the entire-time test a last event that differs from zero.
    AddSignal("CLK", {{'0', 0, 0}, {'1', 400, 400}});
    settings = &GetOptions()->PrintSettings;
    // The settings live in the options and the dialog writes into them, so they are reset before
    // the printer and the dialog read them.
    settings->StaticDefaults();
    printer = std::make_unique<TMyPrinter>(settings);
    // Set after the printer is built, because its constructor writes a description of its own into
    // these settings.
    TTimingPrintSettings::SetField(settings->PrinterDescription, "PDF on FILE:");
    previousPrinter = Printer;
    Printer = printer.get();
    document = std::make_unique<TTestDocument>();
    gActiveDiagram().document = document.get();
  }
  void TearDown() override {
    // The document is owned by the fixture and dies with it, so the global must let go of it here.
    gActiveDiagram().document = nullptr;
    Printer = previousPrinter;
    gPrinterHost() = saved;
  }
  // Opens the dialog as the printer does, shown so that events reach it.
  std::unique_ptr<TTimingPrintDialog> Open() {
    auto d = std::make_unique<TTimingPrintDialog>(nullptr, settings);
    // Fills the controls from the settings, so a test that wants other starting values has to
    // store them before calling Open().
    d->SetupWindow();
    d->show();
    d->activateWindow();
    // Key presses and focus changes are only dependable in an active window, and several tests
    // rely on both.
    EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
    // Cleared last, so that a modified document found later comes from the test's own actions and
    // not from opening the dialog.
    document->Clean();
    return d;
  }
  // Picks an output kind with the keyboard, as a person would.
  static void ChooseKind(TTimingPrintDialog& d, int kind) {
    // Home goes to entry 0 and each Down moves one further, so kind 3 takes three presses. This
    // needs the entries to stand in the order of the kind numbers, which the assertion at the end
    // confirms.
    auto* combo = Find<QComboBox>(d, 543);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < kind; ++i) QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), kind);
  }
  // Clicks near the left end, where a box or radio has its mark (a stretched
  // radio takes no click beyond its text).
  static void Click(TTimingPrintDialog& d, int id) {
    QAbstractButton* b = Find<QAbstractButton>(d, id);
    // A control 200 wide is clicked 8 from its left edge, one 10 wide at 5, so the point stays
    // inside even a narrow control.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
  }
  static QString Text(TTimingPrintDialog& d, int id) {
    // An id does not tell the class of its control, so a line edit is tried first, then a button
    // or box, and a label last. Only the last lookup reports a missing control.
    if (auto* e = d.findChild<QLineEdit*>(kv::print::ControlName(id))) return e->text();
    if (auto* b = d.findChild<QAbstractButton*>(kv::print::ControlName(id))) return b->text();
    return Find<QLabel>(d, id)->text();
  }
  static bool Enabled(TTimingPrintDialog& d, int id) { return Find(d, id)->isEnabled(); }

  TPrinterHost saved;
  TTimingPrintSettings* settings = nullptr;
  std::unique_ptr<TMyPrinter> printer;
  TBasePrinter* previousPrinter = nullptr;
  std::unique_ptr<TTestDocument> document;
};

TEST_F(PrintDialog, OutputKindsSwitchTheSizeFieldsAndTheDefaultNames) {
  auto d = Open();
  Grab(*d, "print_dialog_printer.png");
  EXPECT_EQ(Text(*d, 10), "PDF on FILE:");
  EXPECT_EQ(Text(*d, 27), "");
  EXPECT_FALSE(Enabled(*d, 27));
  EXPECT_EQ(Text(*d, 35), "0.5");

  ChooseKind(*d, kPrintToMif);
  Grab(*d, "print_dialog_mif.png");
  EXPECT_EQ(Text(*d, 30), "Specify Image Size");
  EXPECT_EQ(Text(*d, 31), "Image size in inches:");
  // Controls 34 and 55 trade places: the picture kinds hide the first and show the second.
  EXPECT_FALSE(Find(*d, 34)->isVisible());
  EXPECT_TRUE(Find(*d, 55)->isVisible());
  EXPECT_EQ(Text(*d, 35), "Auto");
  EXPECT_FALSE(Enabled(*d, 35));
  // Only the file's own dot starts its extension: the folder keeps its dot.
  EXPECT_EQ(Text(*d, 27), "/home/u/a.b/clock.mif");

  // Another picture kind keeps the margin that "Auto" stands in for.
  ChooseKind(*d, kPrintToCgm);
  EXPECT_EQ(Text(*d, 35), "Auto");
  ChooseKind(*d, kPrintToPrinter);
  EXPECT_EQ(Text(*d, 30), "Use Margins");
  EXPECT_EQ(Text(*d, 35), "0.5");
  EXPECT_TRUE(Enabled(*d, 35));
  // The name proposed for the picture is withdrawn again, since a printer needs no file.
  EXPECT_EQ(Text(*d, 27), "");
  ChooseKind(*d, kPrintToFile);
  EXPECT_EQ(Text(*d, 27), "/home/u/a.b/clock.prn");
  ChooseKind(*d, kPrintToEps);
  EXPECT_TRUE(Enabled(*d, 25));
  Grab(*d, "print_dialog_eps.png");
  ChooseKind(*d, kPrintToJpeg);
  EXPECT_FALSE(Enabled(*d, 25));
  EXPECT_EQ(Text(*d, 27), "/home/u/a.b/clock.jpg");
  // Print keeps the real margin, not "Auto".
  Click(*d, 1093);
  // Button 1093 stores the controls into the settings and leaves the dialog open, whereas button 1
  // stores them and closes it.
  EXPECT_EQ(settings->PrintTo, kPrintToJpeg);
  EXPECT_STREQ(settings->MarginTB, "0.5");
}

TEST_F(PrintDialog, AStoredPngKindOpensChosenAndPrintsThere) {
  // Stored before Open(), which is where the dialog takes its kind from; no key press or selection
  // change helps it to the right name and margin text.
  settings->PrintTo = kPrintToPng;
  auto d = Open();
  EXPECT_EQ(Find<QComboBox>(*d, 543)->currentIndex(), kPrintToPng);
  EXPECT_EQ(Text(*d, 27), "/home/u/a.b/clock.png");
  EXPECT_EQ(Text(*d, 35), "Auto");
  Click(*d, 1);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(settings->PrintTo, kPrintToPng);
}

TEST_F(PrintDialog, MarginsFollowTheUserNotTheDialog) {
  settings->UseMargins = 0;
  auto d = Open();
  // Opening filled the fields and left the box as it was.
  EXPECT_FALSE(Find<QCheckBox>(*d, 30)->isChecked());
  EXPECT_FALSE(Enabled(*d, 34));
  // Fields 39 and 40 hold the header and the footer. They follow the margin box as well, not just
  // the margin fields.
  EXPECT_FALSE(Enabled(*d, 39));
  EXPECT_FALSE(Enabled(*d, 40));
  // Typing a margin asks for margins.
  Find<QCheckBox>(*d, 30)->setEnabled(true);
  // A disabled field takes no key presses, so it is enabled by hand; checking the box must then be
  // the work of the typing alone.
  Find(*d, 35)->setEnabled(true);
  QTest::keyClicks(Find<QLineEdit>(*d, 35), "1");
  EXPECT_TRUE(Find<QCheckBox>(*d, 30)->isChecked());
  EXPECT_TRUE(Enabled(*d, 34));
  EXPECT_TRUE(Enabled(*d, 39));
  // The typing left the box checked, so this click clears it and greys the fields again.
  Click(*d, 30);
  EXPECT_FALSE(Enabled(*d, 34));
  EXPECT_FALSE(Enabled(*d, 35));
  EXPECT_FALSE(Enabled(*d, 40));
}

TEST_F(PrintDialog, TheParameterTableGreysWhatItDoesNotUse) {
  auto d = Open();
  Click(*d, 1100);
  EXPECT_EQ(settings->PrintImage, kPrintParameters);
  // Choosing the table is stored and marks the document at the click itself. The text fields, by
  // contrast, reach the settings only with Print or Apply.
  EXPECT_TRUE(document->IsDirtyDoc());
  for (int id : {11, 12, 13, 14, 15, 16, 41, 42, 43, 44, 45, 46, 47}) EXPECT_FALSE(Enabled(*d, id)) << id;
  EXPECT_TRUE(Enabled(*d, 30));
  Grab(*d, "print_dialog_parameters.png");
  ChooseKind(*d, kPrintToWmf);
  EXPECT_EQ(Text(*d, 35), "0.5");
  // The table's name gets a p before the extension, clock.tim giving clockp.wmf, so it does not
  // collide with the diagram's own picture clock.wmf.
  EXPECT_EQ(Text(*d, 27), "/home/u/a.b/clockp.wmf");
  ChooseKind(*d, kPrintToEps);
  // The margin text depends on the kind even with the table chosen: WMF shows the real value, EPS
  // shows "Auto".
  EXPECT_EQ(Text(*d, 35), "Auto");
  Click(*d, 1096);
  EXPECT_EQ(settings->PrintImage, kPrintDiagram);
  EXPECT_TRUE(Enabled(*d, 45));
}

// A name the user typed survives the choice of the table, and the file of
// the last print is offered again; the names the dialog proposes follow the
// diagram, the kind and the choice.
TEST_F(PrintDialog, TheUsersFileNameStaysAndIsOfferedAgain) {
  {
    auto d = Open();
    ChooseKind(*d, kPrintToFile);
    auto* name = Find<QLineEdit>(*d, 27);
    name->selectAll();
    QTest::keyClicks(name, "/tmp/board/timing.prn");
    // A proposed clock.prn would become clockp.prn here. The typed name is not one of the dialog's
    // own, so it is left alone in both directions.
    Click(*d, 1100);
    EXPECT_EQ(Text(*d, 27), "/tmp/board/timing.prn");
    Click(*d, 1096);
    EXPECT_EQ(Text(*d, 27), "/tmp/board/timing.prn");
    ChooseKind(*d, kPrintToEps);
    // Changing the kind does replace a typed name, because its extension would no longer fit:
    // timing.prn gives way to the diagram's clock.eps.
    EXPECT_EQ(Text(*d, 27), "/home/u/a.b/clock.eps");
    name->selectAll();
    QTest::keyClicks(name, "/tmp/board/fig1.eps");
    Click(*d, 1);
    EXPECT_STREQ(settings->PrintFileName, "/tmp/board/fig1.eps");
  }
  // A second dialog on the same settings shows that the name comes from PrintFileName and is not
  // proposed afresh, which would give clock.eps.
  auto again = Open();
  EXPECT_EQ(Find<QComboBox>(*again, 543)->currentIndex(), kPrintToEps);
  EXPECT_EQ(Text(*again, 27), "/tmp/board/fig1.eps");
  // A proposed name, and the bare names of a diagram never saved, follow the
  // choice of the table.
  EXPECT_TRUE(TTimingPrintDialog::IsProposedName("/home/u/a.b/clockp.wmf"));
  EXPECT_TRUE(TTimingPrintDialog::IsProposedName("p.prn"));
  EXPECT_TRUE(TTimingPrintDialog::IsProposedName(".eps"));
  // The p at the start of "pins" is no mark of the table; the name as a whole is not one the
  // dialog would build from clock.tim.
  EXPECT_FALSE(TTimingPrintDialog::IsProposedName("/tmp/board/pins.eps"));
}

TEST_F(PrintDialog, TheClosingCheckRefusesAnEmptyNameButForWmf) {
  auto d = Open();
  // No answer is queued, so a box is recorded and gets its default button without waiting for
  // anyone.
  kv::TScriptedMessageBoxes boxes;
  ChooseKind(*d, kPrintToEps);
  Find<QLineEdit>(*d, 27)->clear();
  Click(*d, 1);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Cannot print to an existing file.\nEnter a new filename.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
  EXPECT_TRUE(d->isVisible());
  // A refusal keeps the dialog open and moves the focus to the name, ready for typing.
  EXPECT_TRUE(Find(*d, 27)->hasFocus());
  ChooseKind(*d, kPrintToWmf);
  // Choosing the kind has just proposed a new name, so the field must be emptied a second time.
  Find<QLineEdit>(*d, 27)->clear();
  Click(*d, 1);
  // Still one box in all: for WMF the empty name passes without a warning.
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(PrintDialog, ApplyThenCancelKeepsWhatApplyStored) {
  {
    auto d = Open();
    QLineEdit* header = Find<QLineEdit>(*d, 39);
    header->selectAll();
    QTest::keyClicks(header, "%f");
    // Apply with nothing changed marks nothing.
    Find<QLineEdit>(*d, 39)->setText(settings->Header);
    // The field was edited and then put back to the stored text. Apply must compare values, since
    // going by edits would mark the document here.
    Click(*d, 1093);
    EXPECT_FALSE(document->IsDirtyDoc());
    header->selectAll();
    QTest::keyClicks(header, "%f;;%p");
    Click(*d, 1093);
    EXPECT_TRUE(document->IsDirtyDoc());
    header->setText("not applied");
    Click(*d, 2);
    EXPECT_EQ(d->result(), QDialog::Rejected);
  }
  // Read after the dialog is destroyed: the text typed after the last Apply is lost, and neither
  // Cancel nor the destructor undoes what was applied.
  EXPECT_STREQ(settings->Header, "%f;;%p");
}

TEST_F(PrintDialog, EntireTimeTakesTheLastEventOfTheChosenRows) {
  settings->SignalRange = 5;  // neither radio
  auto d = Open();
  // Choosing the interval first makes the next click on 11 a real change of choice, which is what
  // fills in the end time.
  Click(*d, 12);
  EXPECT_FALSE(Find<QAbstractButton>(*d, 11)->isChecked());
  Click(*d, 11);
  TMyString zero;
  TFixTime(0.0).StrValue(zero);
  // Range 5 stands for no group of rows, so there is no last event and the end is zero. Once 15
  // chooses rows, the end moves to the last event of CLK.
  EXPECT_EQ(Text(*d, 14).toStdString(), static_cast<const char*>(zero));
  Click(*d, 15);
  EXPECT_NE(Text(*d, 14).toStdString(), static_cast<const char*>(zero));
  // Entering an interval chooses the interval.
  Find(*d, 13)->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(Find<QAbstractButton>(*d, 12)->isChecked());
  EXPECT_FALSE(Find<QAbstractButton>(*d, 11)->isChecked());
}

TEST_F(PrintDialog, ImageViewsAreAddedRecapturedAndDeleted) {
  // Each queued answer serves one dialog that would otherwise wait for a user. It is either a
  // result code or a function that works on the dialog first and then returns the code.
  kv::TScriptedDialogs dialogs;
  int refreshed = 0;
  gPrinterHost().RefreshViewBox = [&] { ++refreshed; };
  auto d = Open();
  auto* list = Find<QListWidget>(*d, 1099);
  // No selection: the first free automatic name is proposed.
  QString proposed;
  dialogs.Answer([&](QDialog& ask) {
    proposed = static_cast<QInputDialog&>(ask).textValue();
    Grab(ask, "print_dialog_view_name.png");
    return kv::kDialogOk;
  });
  Click(*d, 1097);
  EXPECT_EQ(proposed, "VIEW0");
  ASSERT_EQ(list->count(), 1);
  EXPECT_TRUE(document->IsDirtyDoc());
  // Blanks only: no view, and Add is greyed.
  dialogs.Answer([](QDialog& ask) {
    QTest::keyClicks(ask.findChild<QLineEdit*>(), "   ");
    return kv::kDialogOk;
  });
  list->clearSelection();
  list->setCurrentRow(-1);
  Click(*d, 1097);
  EXPECT_EQ(list->count(), 1);
  EXPECT_FALSE(Enabled(*d, 1097));
  // The name of an existing view captures into it again.
  Find(*d, 1097)->setEnabled(true);
  list->setCurrentRow(0);
  // Flipped so that the second capture differs from the first; otherwise a view left untouched
  // would pass the check below.
  GetOptions()->ShowGridLines = !GetOptions()->ShowGridLines;
  // A plain OK accepts the proposed name, which is the existing view's own name while its row is
  // current.
  dialogs.Answer(kv::kDialogOk);
  Click(*d, 1097);
  EXPECT_EQ(list->count(), 1);
  ASSERT_EQ(diagram.views.getItemsInContainer(), 1);
  // The list starts with a head node that holds no view, so the first view is at head.next.
  EXPECT_EQ(diagram.views.head.next->item->Show[TImageView::kShowGridLines], GetOptions()->ShowGridLines);
  // A name the file could not read back is refused.
  kv::TScriptedMessageBoxes boxes;
  dialogs.Answer([](QDialog& ask) {
    static_cast<QInputDialog&>(ask).setTextValue("a,b");
    return kv::kDialogOk;
  });
  Click(*d, 1097);
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(boxes.Shown().size(), 1u);
  Grab(*d, "print_dialog_views.png");
  // Delete without a selection deletes nothing but refreshes the view box.
  const int before = refreshed;
  list->setCurrentRow(-1);
  Click(*d, 1098);
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(refreshed, before + 1);
  list->setCurrentRow(0);
  Click(*d, 1098);
  EXPECT_EQ(list->count(), 0);
  // Deleting has to remove the view from the diagram too, not just its line in the dialog.
  EXPECT_EQ(diagram.views.getItemsInContainer(), 0);
}

TEST_F(PrintDialog, DoubleClickShowsAViewsSettings) {
  auto* v = new TImageView("wide");
  v->PrintSettings.PrintTo = kPrintToMif;
  TTimingPrintSettings::SetField(v->PrintSettings.Footer, "view footer");
  v->TimePerPixel = 40;
  // Must happen before Open(), which fills the dialog's list from the diagram's views.
  diagram.views.addAtTail(v);
  auto d = Open();
  auto* list = Find<QListWidget>(*d, 1099);
  QListWidgetItem* item = list->item(0);
  list->setCurrentItem(item);
  // The rectangle is in the coordinates of the list's viewport, so the mouse events below go to
  // the viewport and not to the list itself.
  const QPoint at = list->visualItemRect(item).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Find<QComboBox>(*d, 543)->currentIndex(), kPrintToMif);
  EXPECT_EQ(Text(*d, 30), "Specify Image Size");
  EXPECT_EQ(Text(*d, 40), "view footer");
  // The zoom changes with the double click itself, without waiting for Apply as the print settings
  // do.
  EXPECT_EQ(GetOptionsHost().GetTimePerPixel(), 40);
  // The settings take the view's values only when the user applies them.
  EXPECT_STREQ(settings->Footer, "");
  Click(*d, 1093);
  EXPECT_STREQ(settings->Footer, "view footer");
}

TEST_F(PrintDialog, PrinterSetupChoosesThePrinter) {
  kv::TScriptedDialogs dialogs;
  // Shows the real setup dialog, with the scripted answer in place of a user. The three strings
  // are filled in only after OK; returning false tells the printer to keep what it has.
  gPrinterHost().SetupDialog = [](std::string& device, std::string& driver, std::string& port) {
    std::vector<std::string> printers{"lab-laser", "PDF"};
    TPrintSetupDialog setup(nullptr, printers, "PDF");
    if (kv::ExecDialog(setup) != QDialog::Accepted) return false;
    device = setup.Chosen();
    driver = "qt";
    port = "local";
    return true;
  };
  auto d = Open();
  dialogs.Answer([](QDialog& setup) {
    auto* combo = setup.findChild<QComboBox*>(kv::print::ControlName(1139));
    combo->setFocus();
    // The box opens on "PDF", the current printer; Home moves it to the first entry, "lab-laser".
    QTest::keyClick(combo, Qt::Key_Home);
    Grab(setup, "print_setup.png");
    return kv::kDialogOk;
  });
  Click(*d, 48);
  EXPECT_EQ(Text(*d, 10), "lab-laser on local");
  // The print dialog must accept input again once the setup dialog has closed.
  EXPECT_TRUE(d->isEnabled());
  // Cancelled: the printer stays.
  dialogs.Answer(kv::kDialogCancel);
  Click(*d, 48);
  EXPECT_EQ(Text(*d, 10), "lab-laser on local");
}

TEST_F(PrintDialog, CreateTimingPrintDlgAnswersOneForPrint) {
  kv::TScriptedDialogs dialogs;
  dialogs.Answer(kv::kDialogOk);
  EXPECT_EQ(CreateTimingPrintDlg(nullptr), 1);
  dialogs.Answer(kv::kDialogCancel);
  EXPECT_EQ(CreateTimingPrintDlg(nullptr), 0);
}

// ---------------------------------------------------------------------------

class ProgressDialog : public viewtest::TViewFixture {};

TEST_F(ProgressDialog, CancelEnablesTheWindowsAtOnceAndGoes) {
  TPrinterHost saved = gPrinterHost();
  bool enabled = false;
  gPrinterHost().EnableWindows = [&](bool on) { enabled = on; };
  TTimingPrintSettings s;
  TMyPrinter p(&s);
  // Named before the progress dialog is created, so that its text can show the device and the
  // port.
  p.UpdatePrinterInfo("lab-laser", "qt", "local");
  TBasePrinter* previous = Printer;
  Printer = &p;
  // This flag is static and would otherwise still hold the result of an earlier cancelled print.
  TMyPrinter::UserAbort = false;
  ASSERT_TRUE(CreateAbortPrintingDialog());
  TAbortPrintingDialog* d = GetAbortPrintingDialog();
  ASSERT_NE(d, nullptr);
  d->NewPage(3);
  QApplication::processEvents();
  EXPECT_EQ(d->findChild<QLabel*>(kv::print::ControlName(12))->text(), "is now printing page 3 on the ");
  EXPECT_EQ(d->findChild<QLabel*>(kv::print::ControlName(13))->text(), "lab-laser connected to local");
  Grab(*d, "print_progress.png");
  QTest::mouseClick(d->findChild<QAbstractButton*>(kv::print::ControlName(2)), Qt::LeftButton);
  // These results must be in place when the click returns, before any further events run. The
  // checks read the flags and the global pointers and not d, which may be gone by now.
  EXPECT_TRUE(TMyPrinter::UserAbort);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(GetAbortPrintingDialog(), nullptr);
  EXPECT_EQ(TMyPrinter::AbortDialog, nullptr);
  QApplication::processEvents();
  TMyPrinter::UserAbort = false;
  // The global printer and the host's hook both refer to locals of this test, so both are put back
  // before it returns.
  Printer = previous;
  gPrinterHost() = saved;
}

// ---------------------------------------------------------------------------

class ViewSelection : public viewtest::TViewFixture {};

TEST_F(ViewSelection, OffersViewsOnlyWhenThereAreSome) {
  kv::TScriptedMessageBoxes boxes;
  // True means that no view was applied: there was none to choose, the file was not saved, or the
  // user cancelled. False means OK, even with nothing selected.
  EXPECT_TRUE(CreateViewSelectionDialog());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Create views in the print diagram dialog.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Information");
  auto* v = new TImageView("V1");
  v->TimePerPixel = 7;
  diagram.views.addAtTail(v);
  diagram.views.addAtTail(new TImageView("V2"));
  EXPECT_TRUE(CreateViewSelectionDialog());
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "The file must be saved first");

  kv::TScriptedDialogs dialogs;
  // Differs from the 7 stored in V1, so the checks can tell an untouched zoom from an applied one.
  GetOptionsHost().SetTimePerPixel(3);
  // OK without a selection applies nothing.
  dialogs.Answer(kv::kDialogOk);
  // Passing true gets past the demand for a saved file that stopped the previous call.
  EXPECT_FALSE(CreateViewSelectionDialog(true));
  EXPECT_EQ(GetOptionsHost().GetTimePerPixel(), 3);
  dialogs.Answer([](QDialog& d) {
    auto* list = d.findChild<QListWidget*>(kv::print::ControlName(1102));
    EXPECT_EQ(list->count(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    Grab(d, "view_selection.png");
    return kv::kDialogOk;
  });
  EXPECT_FALSE(CreateViewSelectionDialog(true));
  EXPECT_EQ(GetOptionsHost().GetTimePerPixel(), 7);
  dialogs.Answer(kv::kDialogCancel);
  EXPECT_TRUE(CreateViewSelectionDialog(true));
}

}  // namespace
