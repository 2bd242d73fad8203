// The option dialogs of the Options menu, driven with real key and mouse
// events: what OK stores, what Cancel keeps, and how odd field texts read.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "app/controls/editnum.h"
#include "app/controls/histctl.h"
#include "core/prop.h"
#include "dialogs/misc/drawoptdlg.h"
#include "dialogs/misc/edgedlg.h"
#include "dialogs/misc/gridlinesdlg.h"
#include "dialogs/misc/optiondlgs.h"
#include "dialogs/misc/propdlg.h"
#include "dialogs/misc/samplehdldlg.h"
#include "dialogs/misc/terrichedit.h"
#include "dialogs_fixture.h"
#include "core/active.h"
#include "model/expr/macrolist.h"
#include "model/parameters/liblist.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/smartevent.h"
#include "model/signals/clock.h"
#include "options/optionshost.h"
#include "platform/qt/execdialog.h"
#include "support/testutil.h"

namespace {

class OptionDialogs : public dlgtest::DialogTest {
 protected:
  kv::TScriptedDialogs dialogs;

  static void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }
  static QPushButton* Button(QDialog& d, int id) { return d.findChild<QPushButton*>(TDialogBase::IdName(id)); }
  static void Ok(QDialog& d) { Click(Button(d, 1)); }
  static void Cancel(QDialog& d) { Click(Button(d, 2)); }
  static void Show(QDialog& d) {
    d.show();
    QApplication::processEvents();
  }
};

// --- design preferences ------------------------------------------------------------------------

TEST_F(OptionDialogs, DesignUndoLevelsAfterUndoWasSwitchedOff) {
  options->MultipleUndoSwitchedOff = true;
  options->UndoLevels = 20;
  {
    TDesignOptionsDialog d(nullptr);
    Show(d);
    Grab(&d, "optdlg_design");
    EXPECT_EQ(d.UndoLevels->text(), "0");
    Ok(d);
  }
  // "0" while undo is off leaves the levels and records nothing.
  EXPECT_EQ(options->UndoLevels, 20);
  EXPECT_TRUE(host.undo.empty());
  EXPECT_EQ(host.dirty, 1);

  TDesignOptionsDialog d(nullptr);
  Show(d);
  Type(d.UndoLevels, "5");
  Ok(d);
  EXPECT_EQ(options->UndoLevels, 5);
  EXPECT_EQ(host.undo, std::vector<std::string>{"Change Design Prefs"});
}

TEST_F(OptionDialogs, DesignStoresEveryControlAndDefaultsThenCancelChangesNothing) {
  GetAppPropList()->AddNoDup("UndoBufSize", "");
  {
    TDesignOptionsDialog d(nullptr);
    Show(d);
    // An empty size shows the smallest buffer.
    EXPECT_EQ(d.UndoBufSize->currentText(), "1");
    d.MiddleMouse->setCurrentIndex(1);
    d.DelayRule->setCurrentIndex(2);
    d.UndoBufSize->setCurrentIndex(3);
    Click(d.EventOverlap);
    Click(d.WarnMinMax);
    Ok(d);
  }
  EXPECT_EQ(options->MiddleMouseFunction, 1);
  EXPECT_EQ(options->DefDelayRule, 3);
  EXPECT_STREQ(GetAppPropList()->GetValueOrBlank("UndoBufSize"), "8");
  EXPECT_EQ(options->UndoBufferBytes, 8u * 1048576u);
  EXPECT_TRUE(options->NoEventOverlap);
  EXPECT_TRUE(options->WarnMinMaxDialog);

  TDesignOptionsDialog d(nullptr);
  Show(d);
  EXPECT_EQ(d.UndoBufSize->currentText(), "8");
  Click(d.Ctl<QPushButton>(TDesignOptionsDialog::IDC_DEFAULTS));
  EXPECT_EQ(d.DelayRule->currentText(), "earliest transitions");
  EXPECT_EQ(d.MiddleMouse->currentText(), "toggle state buttons");
  EXPECT_EQ(d.UndoBufSize->currentText(), "2");
  EXPECT_TRUE(d.EventOverlap->isChecked());
  EXPECT_FALSE(d.WarnMinMax->isChecked());
  EXPECT_EQ(d.UndoLevels->text(), "20");
  Cancel(d);
  EXPECT_EQ(options->DefDelayRule, 3);
  EXPECT_STREQ(GetAppPropList()->GetValueOrBlank("UndoBufSize"), "8");
  EXPECT_TRUE(options->NoEventOverlap);
}

// --- snapping grids ------------------------------------------------------------------------------

TEST_F(OptionDialogs, GridStepsReadAsPositiveNumbers) {
  struct Case {
    const char* text;
    double step;
  } cases[] = {{"", 1.0}, {"0", 1.0}, {"-5", 1.0}, {"abc", 1.0}, {"2.7", 2.7}, {"250", 250.0}, {"12x", 12.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadGridStep(c.text), c.step) << c.text;
}

TEST_F(OptionDialogs, GridShowsStoredStepsAndOkStoresThemCancelKeeps) {
  options->BaseTimeUnit = TU_ns;
  options->TextGridX = 2.5;  // as a diagram file may hold it
  options->TextGridY = 6;
  options->EdgeGridX = 1000;
  {
    TGridDialog d(nullptr);
    Show(d);
    Grab(&d, "optdlg_grid");
    EXPECT_EQ(d.TextGridX->text(), "2.5");
    EXPECT_EQ(d.EdgeGridX->text(), "1000");
    EXPECT_EQ(d.Ctl<QLabel>(TGridDialog::IDC_UNIT1)->text(), "ns");
    Type(d.EdgeGridX, "2.7");
    Type(d.TextGridY, "0");
    // The vertical grid takes digits only.
    QTest::keyClicks(d.TextGridY, ".5");
    EXPECT_EQ(d.TextGridY->text(), "05");
    Type(d.TextGridY, "0");
    Cancel(d);
  }
  EXPECT_DOUBLE_EQ(options->EdgeGridX, 1000);
  EXPECT_EQ(host.dirty, 0);
  EXPECT_TRUE(host.undo.empty());

  TGridDialog d(nullptr);
  Show(d);
  Type(d.EdgeGridX, "2.7");
  Type(d.TextGridY, "0");
  Ok(d);
  EXPECT_DOUBLE_EQ(options->TextGridX, 2.5);
  EXPECT_DOUBLE_EQ(options->EdgeGridX, 2.7);
  EXPECT_EQ(options->TextGridY, 1);
  EXPECT_EQ(host.dirty, 1);
  EXPECT_EQ(host.undo, std::vector<std::string>{"Change Grid Settings"});
}

// --- the external simulator --------------------------------------------------------------------

TEST_F(OptionDialogs, SimulatorDirectoryEndsWithOneSeparator) {
  struct Case {
    const char* field;
    const char* stored;
  } cases[] = {{"/opt/msim/bin", "/opt/msim/bin/"},
               {"/opt/msim/bin/", "/opt/msim/bin/"},
               {"  /opt/msim/bin  ", "/opt/msim/bin/"},
               {"/opt/my sim", "/opt/my sim/"},
               {"   ", ""},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(ModelSimDirectoryFromField(c.field), c.stored) << c.field;
}

TEST_F(OptionDialogs, SimulatorSettingsOkStoresCancelAfterBrowseKeeps) {
  kvtest::TTempDir dir;
  const std::string vsim = dir.File("vsim");
  kvtest::WriteFile(vsim, "");
  options->ModelSimPath = "/old/";
  options->EnableModelSimIntegration = true;
  options->LaunchModelSim = true;
  {
    TExternalProgramSettingsDialog d(nullptr);
    Show(d);
    dialogs.AnswerFile(vsim);
    Click(d.Ctl<QPushButton>(TExternalProgramSettingsDialog::IDC_BROWSE));
    // Browse names the directory the program is in.
    EXPECT_EQ(d.Path->text().toStdString(), dir.Path());
    Cancel(d);
  }
  EXPECT_STREQ(options->ModelSimPath, "/old/");

  TExternalProgramSettingsDialog d(nullptr);
  Show(d);
  Click(d.Enable);
  for (QCheckBox* b : {d.Launch, d.PerlScript, d.BatchFile}) EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(d.Launch->isChecked());
  Type(d.Path, "   ");
  Grab(&d, "optdlg_external");
  Ok(d);
  EXPECT_STREQ(options->ModelSimPath, "/old/");
  EXPECT_FALSE(options->EnableModelSimIntegration);
  // A disabled box still gives its state.
  EXPECT_TRUE(options->LaunchModelSim);
  EXPECT_EQ(host.undo, std::vector<std::string>{"Change External Program Settings"});
  ASSERT_FALSE(dialogs.Shown().empty());
  EXPECT_EQ(dialogs.Shown()[0], "Select MopdelSim Executable:");
}

// --- the source editor -------------------------------------------------------------------------

TEST_F(OptionDialogs, EditorTabWidthReadsItsLeadingDigits) {
  struct Case {
    const char* text;
    int width;
  } cases[] = {{"12ab", 12}, {"", 0}, {"123456", 1234}, {"x3", 0}, {"4", 4}};
  for (const Case& c : cases) {
    TEditOptionsDialog d(nullptr);
    Show(d);
    Type(d.TabWidth, c.text);
    Ok(d);
    EXPECT_EQ(GetOptionsHost().GetTabSpaces(), c.width) << c.text;
  }
  GetOptionsHost().SetTabSpaces(2);
}

TEST_F(OptionDialogs, EditorHighlightOutsideTheChoicesStaysAndEmacsIsStoredOff) {
  options->WhenToHighlight = 5;
  options->UsingEmacs = true;
  int refreshed = 0;
  EditorWindowsHook().RefreshAll = [&refreshed] { ++refreshed; };
  {
    TEditOptionsDialog d(nullptr);
    Show(d);
    Grab(&d, "optdlg_editor");
    for (QRadioButton* b : d.Highlight) EXPECT_FALSE(b->isChecked());
    EXPECT_FALSE(d.UsingEmacs->isVisible());
    Ok(d);
  }
  EXPECT_EQ(options->WhenToHighlight, 5u);
  EXPECT_FALSE(options->UsingEmacs);
  EXPECT_EQ(refreshed, 1);

  TEditOptionsDialog d(nullptr);
  Show(d);
  Click(d.Highlight[1]);
  Ok(d);
  EXPECT_EQ(options->WhenToHighlight, 1u);
  EditorWindowsHook() = {};
}

TEST_F(OptionDialogs, EditorBackgroundStaysAfterCancel) {
  options->EditWndBackColor = RGB(255, 255, 255);
  COLORREF given = 0;
  EditorWindowsHook().SetBackgrounds = [&given](COLORREF c) { given = c; };
  TEditOptionsDialog d(nullptr);
  Show(d);
  dialogs.Answer([](QDialog& chooser) {
    static_cast<QColorDialog&>(chooser).setCurrentColor(QColor(10, 20, 30));
    return kv::kDialogOk;
  });
  Click(d.Ctl<QPushButton>(TEditOptionsDialog::IDC_BACKGROUND));
  Cancel(d);
  EXPECT_EQ(options->EditWndBackColor, RGB(10, 20, 30));
  EXPECT_EQ(given, RGB(10, 20, 30));
  EditorWindowsHook() = {};
}

// --- drawing options ---------------------------------------------------------------------------

TEST_F(OptionDialogs, DrawingPointsAndPixels) {
  const int dpi = ScreenPixelsPerInchY();
  EXPECT_DOUBLE_EQ(PointsToPixels(10.0), -static_cast<double>(MulDiv(10, dpi, 72)));
  EXPECT_DOUBLE_EQ(PointsToPixels(10.9), PointsToPixels(10.0));
  EXPECT_DOUBLE_EQ(PixelsToPoints(PointsToPixels(72.0)), 72.0);
  EXPECT_GE(PixelsToPoints(-13.0), 0.0);
}

TEST_F(OptionDialogs, DrawingOkStoresFieldsAsTheyRead) {
  options->DefaultRadix = "";
  style.ParamDispPref = 8;   // "Name and Value"
  style.MarkerDispPref = 7;  // "Custom"
  {
    TDrawingOptionsDialog d(nullptr);
    Show(d);
    Grab(&d, "optdlg_drawing");
    // An empty default radix is replaced at once.
    EXPECT_STREQ(options->DefaultRadix, "hex");
    EXPECT_EQ(d.Radix->currentText(), "hex");
    EXPECT_EQ(d.ParmLabel->currentText(), "Name and Value");
    EXPECT_EQ(d.MarkerLabel->currentText(), "Custom");
    d.Radix->setCurrentIndex(d.Radix->findText("signed"));
    Type(d.SlantAngle, "99");
    Type(d.AutosplitChar, "");
    Type(d.WaveWidth, "2");
    d.ParmLabel->setCurrentIndex(d.ParmLabel->findText("Custom"));
    d.MarkerLabel->setCurrentIndex(d.MarkerLabel->findText("Comment"));
    Ok(d);
  }
  EXPECT_STREQ(options->DefaultRadix, "signed");
  EXPECT_EQ(style.SlantAngle, 90);
  EXPECT_EQ(style.AutosplitChar, '\0');
  EXPECT_DOUBLE_EQ(style.WaveFormWidth, 2.0);
  // The pen width is a count of pixels.
  EXPECT_DOUBLE_EQ(style.WaveFormThickness, -PointsToPixels(2.0));
  EXPECT_EQ(style.ParamDispPref, 7);
  EXPECT_EQ(style.MarkerDispPref, 6);
  EXPECT_EQ(host.undo, std::vector<std::string>{"Change Style"});

  TDrawingOptionsDialog d(nullptr);
  Show(d);
  d.Radix->setCurrentIndex(d.Radix->findText("Varies"));
  Type(d.SlantAngle, "5");
  Ok(d);
  EXPECT_STREQ(options->DefaultRadix, "Varies");
  EXPECT_EQ(style.SlantAngle, 40);
}

TEST_F(OptionDialogs, DrawingCancelPutsBackOnlyColourFontHeightAndSlant) {
  style.WaveFormColor = RGB(1, 2, 3);
  options->SigLabelFontHeight = 10;
  options->LabelHeight = 14;
  const int slant = style.PixelSlant;
  TDrawingOptionsDialog d(nullptr);
  Show(d);
  dialogs.Answer([](QDialog& chooser) {
    static_cast<QColorDialog&>(chooser).setCurrentColor(QColor(200, 0, 0));
    return kv::kDialogOk;
  });
  Click(d.Ctl<QPushButton>(TDrawingOptionsDialog::IDC_SIGNALCOLOR));
  EXPECT_EQ(d.WorkingColor(), RGB(200, 0, 0));
  EXPECT_EQ(style.WaveFormColor, RGB(1, 2, 3));
  Type(d.SlantAngle, "45");
  Click(d.Ctl<QPushButton>(TDrawingOptionsDialog::IDC_APPLY));
  EXPECT_EQ(style.WaveFormColor, RGB(200, 0, 0));
  EXPECT_EQ(style.SlantAngle, 45);
  // The label height acts while typing.
  Type(d.LabelHeight, "20");
  EXPECT_EQ(options->LabelHeight, 20);
  EXPECT_EQ(style.LabelOffset, 10);
  Cancel(d);
  // Applied values stay; the three remembered ones go back.
  EXPECT_EQ(style.SlantAngle, 45);
  EXPECT_EQ(style.WaveFormColor, RGB(1, 2, 3));
  EXPECT_EQ(style.PixelSlant, slant);
  EXPECT_EQ(options->LabelHeight, 20);
}

TEST_F(OptionDialogs, DrawingDefaultsResetStyleAndControls) {
  style.SlantAngle = 50;
  style.AutosplitChar = '.';
  TDrawingOptionsDialog d(nullptr);
  Show(d);
  Click(d.DynamSized);
  Click(d.Ctl<QPushButton>(TDrawingOptionsDialog::IDC_DEFAULTS));
  EXPECT_EQ(style.SlantAngle, 75);
  EXPECT_EQ(d.SlantAngle->text(), "75");
  EXPECT_EQ(d.AutosplitChar->text(), "_");
  EXPECT_EQ(d.LabelHeight->text(), "12");
  EXPECT_FALSE(d.DynamSized->isChecked());
  EXPECT_EQ(d.ParmLabel->currentText(), "Name");
  EXPECT_EQ(d.MarkerLabel->currentText(), "Comment");
  EXPECT_NE(d.ParmCustom->GetPlainText().find("%n v=%mv"), std::string::npos);
  EXPECT_TRUE(d.Slanted->isChecked());
  EXPECT_EQ(d.WorkingColor(), RGB(0, 0, 0));
  Grab(&d, "optdlg_drawing_defaults");
}

}  // namespace

// --- grid lines of a signal --------------------------------------------------------------------

namespace {

class GridLines : public OptionDialogs {
 protected:
  void SetUp() override {
    OptionDialogs::SetUp();
    AddSignal("CLK", {{'1', 10}, {'0', 20}, {'1', 30}});
    row = AddSignal("DATA", {{'1', 15}});
    row->GridOptions.Enabled = true;
    row->GridOptions.LastEvent = -1;
    row->GridOptions.FirstEvent = 0;
    row->GridOptions.EventsPerLine = 2;
    row->GridOptions.PenStyle = 1;
    options->ShowGridLines = true;
  }
  TSignal* row = nullptr;
};

TEST_F(GridLines, EdgesShowOneBasedAndAnEmptyLastEdgeMeansThroughTheLast) {
  {
    TGridLinesDlg d(nullptr, row);
    Show(d);
    Grab(&d, "optdlg_gridlines");
    EXPECT_EQ(d.windowTitle(), "Grid Options");
    EXPECT_EQ(d.FirstEdge->text(), "1");
    EXPECT_EQ(d.LastEdge->text(), "");
    EXPECT_EQ(d.LineStyle->currentText(), "Dash");
    EXPECT_EQ(d.FirstSignal->itemText(0), "First Signal");
    EXPECT_EQ(d.LastSignal->count(), 3);
    Type(d.LastEdge, "7");
    Type(d.FirstEdge, "0");
    d.LineStyle->setCurrentIndex(4);
    d.LastSignal->setCurrentIndex(2);
    Ok(d);
    EXPECT_FALSE(d.isVisible());
  }
  EXPECT_EQ(row->GridOptions.LastEvent, 6);
  EXPECT_EQ(row->GridOptions.FirstEvent, 0);
  EXPECT_EQ(row->GridOptions.PenStyle, 4);
  EXPECT_EQ(row->GridOptions.LastSignal, 2);
  // A stored change must ask to be saved.
  EXPECT_EQ(host.dirty, 1);
  EXPECT_EQ(host.redraws, 1);

  TGridLinesDlg d(nullptr, row);
  Show(d);
  EXPECT_EQ(d.LastEdge->text(), "7");
  Type(d.LastEdge, "");
  Ok(d);
  EXPECT_EQ(row->GridOptions.LastEvent, -1);
}

TEST_F(GridLines, ShowGridSwitchesTheOtherControlsAndTheCaptionTellsWhenLinesAreOff) {
  options->ShowGridLines = false;
  TGridLinesDlg d(nullptr, row);
  Show(d);
  EXPECT_EQ(d.windowTitle(), "Grid Options (Grids not shown)");
  Click(d.ShowGrid);
  const std::vector<QWidget*> others = {d.DrawMin,   d.FirstEdge,   d.LastEdge,   d.EventsPerLine,
                                        d.LineStyle, d.FirstSignal, d.LastSignal, d.Ctl<QPushButton>(TGridLinesDlg::IDC_COLOR)};
  for (QWidget* w : others)
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(d.Ctl<QPushButton>(1)->isEnabled());
  Grab(&d, "optdlg_gridlines_off");
  Ok(d);
  EXPECT_FALSE(row->GridOptions.Enabled);
  EXPECT_EQ(row->GridOptions.EventsPerLine, 2);
}

TEST_F(GridLines, NoEventsPerLineWarnsAndKeepsTheDialogOpenApplyStaysAfterCancel) {
  TGridLinesDlg d(nullptr, row);
  Show(d);
  Type(d.EventsPerLine, "3");
  Click(d.Ctl<QPushButton>(TGridLinesDlg::IDC_APPLY));
  EXPECT_EQ(row->GridOptions.EventsPerLine, 3);
  boxes.Answer(kv::IDOK);
  Type(d.EventsPerLine, "0");
  Type(d.FirstEdge, "4");
  Ok(d);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Events Per Line must be greater than 0.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(d.EventsPerLine->hasFocus());
  EXPECT_EQ(row->GridOptions.FirstEvent, 0);
  Cancel(d);
  EXPECT_EQ(row->GridOptions.EventsPerLine, 3);
}

}  // namespace

// --- properties and macros -----------------------------------------------------------------------

namespace {

class PropertyDialogs : public OptionDialogs {
 protected:
  void SetUp() override {
    OptionDialogs::SetUp();
    a = AddSignal("A", {{'1', 10}});
    b = AddSignal("B", {{'1', 20}});
    // Without the simulation defaults every row starts with.
    const TPropList none;
    a->Props.Copy(&none);
    b->Props.Copy(&none);
    b->Props.AddNoDup("Color", "red");
    b->Props.AddNoDup("Width", "4");
    gActiveDiagram().macros = &macros;
  }
  static QStringList Lines(QListWidget* list) {
    QStringList r;
    for (int i = 0; i < list->count(); ++i) r << list->item(i)->text();
    return r;
  }
  TSignal* a = nullptr;
  TSignal* b = nullptr;
  TMacroList macros;
};

TEST_F(PropertyDialogs, OpensOnTheApplicationOrOnThePresetRow) {
  {
    TPropDialog d(nullptr, -1, nullptr);
    Show(d);
    EXPECT_EQ(d.Kind->currentText(), "Application Properties");
    EXPECT_EQ(d.Objects->count(), 0);
    EXPECT_EQ(d.CurrentProperties(), GetAppPropList());
  }
  TPropDialog d(nullptr, TPropDialog::kSignal, "B");
  Show(d);
  Grab(&d, "optdlg_properties");
  EXPECT_EQ(d.Objects->currentItem()->text(), "B");
  EXPECT_EQ(Lines(d.Props), (QStringList{"Color\tred", "Width\t4"}));
  EXPECT_EQ(d.Name->text(), "Color");
  // Another row shows its own (empty) list.
  d.Objects->setCurrentRow(0);
  EXPECT_EQ(d.CurrentProperties(), &a->Props);
  EXPECT_EQ(d.Props->count(), 0);
}

TEST_F(PropertyDialogs, AddTakesNamesOfTwoCharactersAndReplacesInPlace) {
  TPropDialog d(nullptr, TPropDialog::kSignal, "B");
  Show(d);
  Type(d.Name, "X");
  Type(d.Value, "1");
  Click(d.AddButton);
  EXPECT_EQ(d.Props->count(), 2);
  Type(d.Name, "Color");
  Type(d.Value, "blue");
  Click(d.AddButton);
  EXPECT_EQ(Lines(d.Props), (QStringList{"Color\tblue", "Width\t4"}));
  Type(d.Name, "Xy");
  Type(d.Value, "z");
  Ok(d);
  EXPECT_STREQ(b->Props.GetValueOrBlank("Xy"), "z");
  EXPECT_STREQ(b->Props.GetValueOrBlank("Color"), "blue");
  EXPECT_EQ(b->Props.Find("X"), nullptr);
  EXPECT_EQ(host.undo, std::vector<std::string>{"Edit Object Properties"});
}

TEST_F(PropertyDialogs, DeleteActsAtOnceAndCancelKeepsIt) {
  TPropDialog d(nullptr, TPropDialog::kSignal, "B");
  Show(d);
  d.Props->setCurrentRow(1);
  EXPECT_EQ(d.Name->text(), "Width");
  Click(d.DeleteButton);
  EXPECT_TRUE(d.Name->text().isEmpty());
  Cancel(d);
  EXPECT_EQ(b->Props.Find("Width"), nullptr);
  EXPECT_NE(b->Props.Find("Color"), nullptr);
  EXPECT_TRUE(host.undo.empty());
}

TEST_F(PropertyDialogs, MacroNamesAndLibraryShortNames) {
  struct Case {
    std::string field, name;
  } cases[] = {{"abc", "%abc%"}, {"%abc", "%abc%"}, {"abc%", "%abc%"}, {"a%b", "%a%b%"},
               {"%", "%"},       {"", "%"},         {std::string(398, 'm'), "%" + std::string(398, 'm') + "%"},
               // A full field: the name stays 400 characters, its last one the "%".
               {std::string(399, 'm'), "%" + std::string(398, 'm') + "%"}};
  for (const Case& c : cases) EXPECT_EQ(MacroNameFromField(c.field), c.name) << c.field;
  EXPECT_EQ(LibraryShortName("/lib/*vendor/ttl.lib"), "vendor:ttl");
  EXPECT_EQ(LibraryShortName("/lib/ttl.lib"), "");
}

TEST_F(PropertyDialogs, TheMacroValueListHoldsEachLibraryOnceAtEveryShow) {
  TLibList libs;
  libs.addAtTail(new TLibrary("/lib/*vendor/ttl.lib"));
  TLibList* before = gActiveDiagram().libs;
  gActiveDiagram().libs = &libs;
  {
    // The tool window is set up again each time it is shown.
    TMacroDialog d(nullptr);
    d.SetupWindow();
    d.SetupWindow();
    EXPECT_EQ(d.Value->count(), 1);
    EXPECT_EQ(d.Value->itemText(0), "vendor:ttl");
  }
  gActiveDiagram().libs = before;
}

TEST_F(PropertyDialogs, MacroDialogAddsUpdatesAndDeletesByName) {
  TMacroDialog d(nullptr);
  Show(d);
  Grab(&d, "optdlg_macros");
  // The name field hands the focus on before Add takes it.
  Type(d.Name, "tpd");
  d.Value->setFocus();
  d.Value->setEditText("5");
  Click(d.AddButton);
  Type(d.Name, "%tsu");
  d.Value->setFocus();
  d.Value->setEditText("2");
  Click(d.AddButton);
  EXPECT_EQ(Lines(d.Macros), (QStringList{"%tpd%\t5", "%tsu%\t2"}));
  // A bare "%" adds nothing, but the formulas are read again.
  const int before = host.redraws;
  Type(d.Name, "%");
  d.Value->setFocus();
  Click(d.AddButton);
  EXPECT_EQ(d.Macros->count(), 2);
  EXPECT_EQ(host.redraws, before + 1);
  // A macro of another place in the list than its line is still the one deleted.
  TProp* old = macros.Find("%tpd%");
  macros.detach(old);
  delete old;
  auto* moved = new TProp;
  moved->SetName("%tpd%");
  moved->SetValue("5");
  macros.Add(moved);
  d.Macros->setCurrentRow(0);
  Click(d.DeleteButton);
  EXPECT_EQ(macros.Find("%tpd%"), nullptr);
  EXPECT_NE(macros.Find("%tsu%"), nullptr);
  Type(d.Name, "tsu%");
  d.Value->setEditText("3");
  Ok(d);
  EXPECT_STREQ(macros.GetValueOrBlank("%tsu%"), "3");
  EXPECT_EQ(host.undo, std::vector<std::string>{"Edit Macros"});
}

}  // namespace

// --- the properties of one edge --------------------------------------------------------------------

namespace {

class EdgeDialog : public OptionDialogs {
 protected:
  void SetUp() override {
    OptionDialogs::SetUp();
    a = AddSignal("A", {{'0', 0}});
    a->AddBigEvent('1', 8, 12, "");
    a->AddSingleBitEvent('0', 30);
    a->AddSingleBitEvent('1', 50);
    a->SetDirection("output");
    edge = Edge(a, 1);
  }
  TSignal* a = nullptr;
  TSmartEvent edge;
};

TEST_F(EdgeDialog, TypingTheMinimumKeepsTheWidthAndOkMovesTheEdge) {
  TEdgePlacementDialog d(nullptr, &edge);
  Show(d);
  Grab(&d, "optdlg_edge");
  EXPECT_EQ(d.MinTime->text(), "8");
  EXPECT_EQ(d.MaxTime->text(), "12");
  EXPECT_EQ(d.Uncertainty->text(), "4 ps");
  EXPECT_EQ(d.Locked->text(), "&Locked");
  EXPECT_TRUE(d.Locked->isEnabled());
  Type(d.MinTime, "10");
  d.MinUncertainty->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(d.MaxTime->text(), "14");
  Ok(d);
  EXPECT_DOUBLE_EQ(edge.EventI.GetMinTime(), 10);
  EXPECT_DOUBLE_EQ(edge.EventI.GetMaxTime(), 14);
  EXPECT_EQ(host.undo, std::vector<std::string>{"Edit Edge Properties"});
  EXPECT_TRUE(boxes.Shown().empty()) << "still driven";
}

TEST_F(EdgeDialog, NextAndPreviousStepThroughTheRowAndCancelRestoresTheLastEdgeOnly) {
  TEdgePlacementDialog d(nullptr, &edge);
  Show(d);
  EXPECT_TRUE(d.Prev->isEnabled());
  Type(d.MinTime, "9");
  Click(d.Next);
  EXPECT_EQ(edge.GetPos(), 2);
  EXPECT_EQ(d.MinTime->text(), "30");
  Click(d.Next);
  EXPECT_FALSE(d.Next->isEnabled()) << "the last edge";
  Type(d.MinTime, "55");
  Cancel(d);
  EXPECT_DOUBLE_EQ(edge.EventI.GetMinTime(), 50) << "the edge shown last goes back";
  EXPECT_DOUBLE_EQ(a->GetEventI(1).GetMinTime(), 9) << "what Next committed stays";
  EXPECT_TRUE(host.undo.empty());

  TSmartEvent first = Edge(a, 0);
  TEdgePlacementDialog d0(nullptr, &first);
  Show(d0);
  EXPECT_FALSE(d0.Prev->isEnabled());
}

TEST_F(EdgeDialog, UncertaintySetsTheWidthAndApplyThenCancelKeepsIt) {
  TEdgePlacementDialog d(nullptr, &edge);
  Show(d);
  Type(d.MinUncertainty, "2");
  Click(d.Ctl<QPushButton>(TEdgePlacementDialog::IDC_APPLY));
  EXPECT_DOUBLE_EQ(edge.EventI.GetMaxTime() - edge.EventI.GetMinTime(), 2);
  Type(d.MinTime, "20");
  Click(d.Ctl<QPushButton>(TEdgePlacementDialog::IDC_APPLY));
  EXPECT_DOUBLE_EQ(edge.EventI.GetMinTime(), 20);
  Cancel(d);
  EXPECT_DOUBLE_EQ(edge.EventI.GetMinTime(), 8);
  EXPECT_DOUBLE_EQ(edge.EventI.GetMaxTime(), 10) << "with the width after Apply";
}

TEST_F(EdgeDialog, NotDrivenWarnsOnlyForRowsThatAreNotInout) {
  struct Case {
    const char* direction;
    bool warns;
  } cases[] = {{"output", true}, {"inout", false}, {"persistent inout", false}};
  for (const Case& c : cases) {
    a->SetDirection(c.direction);
    TSmartEvent e = Edge(a, 1);
    TEdgePlacementDialog d(nullptr, &e);
    Show(d);
    if (d.Driven->isChecked()) Click(d.Driven);
    const std::size_t before = boxes.Shown().size();
    boxes.Answer(kv::IDOK);
    Ok(d);
    EXPECT_EQ(e.EventI.IsDriven(), 0) << c.direction;
    EXPECT_EQ(boxes.Shown().size() > before, c.warns) << c.direction;
    if (c.warns) {
      EXPECT_EQ(boxes.Shown().back().caption, "Warning: Selected signal is not bidirectional.");
    }
  }
}

TEST_F(EdgeDialog, ALockedEdgeAndAClockEdgeTellWhy) {
  edge.EventI.SetEdgeLockedDirect(true);
  {
    TEdgePlacementDialog d(nullptr, &edge);
    Show(d);
    EXPECT_EQ(d.Locked->checkState(), Qt::Checked);
    EXPECT_FALSE(d.MinTime->isEnabled());
    // Unlocking gives the times back.
    Click(d.Locked);
    EXPECT_EQ(d.Locked->checkState(), Qt::Unchecked);
    EXPECT_TRUE(d.MinTime->isEnabled());
    Cancel(d);
    EXPECT_TRUE(edge.EventI.IsEdgeLockedDirect()) << "Cancel puts the lock back";
  }
  auto* clock = new TClock(false);
  clock->SetName("CLK");
  rows.Add(clock, true);
  clock->MakeDefault(50);
  TSmartEvent ce = Edge(clock, 1);
  TEdgePlacementDialog d(nullptr, &ce);
  Show(d);
  Grab(&d, "optdlg_edge_clock");
  EXPECT_EQ(d.Locked->text(), "clock edge: always locked");
  EXPECT_EQ(d.Locked->checkState(), Qt::PartiallyChecked);
  EXPECT_FALSE(d.Locked->isEnabled());
  EXPECT_FALSE(d.Driven->isEnabled());
  EXPECT_FALSE(d.MinTime->isEnabled());
}

}  // namespace

// --- the HDL of a sample ------------------------------------------------------------------------

namespace {

class SampleHdl : public OptionDialogs {
 protected:
  static QStringList Items(QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
  }
};

TEST_F(SampleHdl, SignalModeOffersNoPickActionsAndStoresNineProperties) {
  TSignal* s = AddSignal("S", {{'1', 10}});
  s->Props.AddNoDup("IfAction", "VerifySampleState");
  s->Props.AddNoDup("ThenAction", "DisplayMessage");
  s->Props.AddNoDup("ThenSeverityLevel", "Error");
  TSampleHDLDialog d(nullptr, s);
  Show(d);
  Grab(&d, "optdlg_samplehdl_signal");
  EXPECT_FALSE(Items(d.Then).contains("Do Delayed Transition"));
  EXPECT_FALSE(Items(d.Else).contains("Trigger Sample"));
  EXPECT_EQ(Items(d.Then).size(), 5);
  EXPECT_FALSE(d.If->isEnabled());
  EXPECT_EQ(d.If->currentText(), "Sample state doesn't match");
  EXPECT_TRUE(d.ThenSeverity[2]->isChecked());
  EXPECT_TRUE(d.ThenSeverity[0]->isEnabled()) << "Display Message takes a severity";
  EXPECT_FALSE(d.ViewHDL->isEnabled());
  d.Else->setCurrentIndex(d.Else->findText("User-defined action (enter below)"));
  EXPECT_TRUE(d.ElseText->isEnabled());
  d.ElseText->setEditText("$display(\"late\");");
  Ok(d);
  EXPECT_STREQ(s->Props.GetValueOrBlank("IfAction"), "VerifySampleState");
  EXPECT_STREQ(s->Props.GetValueOrBlank("ThenAction"), "DisplayMessage");
  EXPECT_STREQ(s->Props.GetValueOrBlank("ElseAction"), "UserDefinedAction");
  EXPECT_STREQ(s->Props.GetValueOrBlank("ElseText"), "$display(\"late\");");
  EXPECT_STREQ(s->Props.GetValueOrBlank("ThenSeverityLevel"), "Error");
  EXPECT_STREQ(s->Props.GetValueOrBlank("ElseSeverityLevel"), "Warning");
  EXPECT_STREQ(s->Props.GetValueOrBlank("SampleHDLDialogFullExpect"), "True");
  for (const char* p : {"IfText", "ThenText"}) EXPECT_NE(s->Props.Find(p), nullptr) << p;
}

TEST_F(SampleHdl, SampleModeDelayedTransitionsNeedEventsAndFullExpectActsAtOnce) {
  TSignal* s = AddSignal("S", {});
  TSigObjIterator row(rows);
  row.findF(s);
  auto* sample = new TSample(false, 5.0, row, TSmartEvent());
  sample->SetThenType("Display Message");
  sample->SetThenSeverityLevel("");
  const std::string elseBefore = sample->GetElseType();
  {
    TSampleHDLDialog d(nullptr, sample);
    Show(d);
    Grab(&d, "optdlg_samplehdl");
    EXPECT_TRUE(Items(d.Then).contains("Do Delayed Transition"));
    EXPECT_TRUE(d.ThenSeverity[1]->isChecked()) << "a blank severity is a warning";
    EXPECT_TRUE(d.ThenSeverity[1]->isEnabled());
    EXPECT_FALSE(d.FullExpect->isEnabled()) << "the window has no width";
    d.Then->setCurrentIndex(d.Then->findText("Do Delayed Transition"));
    d.Else->setCurrentIndex(d.Else->findText("Do Delayed Transition"));
    boxes.Answer(kv::IDOK);
    Ok(d);
  }
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
  EXPECT_STREQ(sample->GetThenType(), "Display Message");
  EXPECT_EQ(sample->GetElseType(), elseBefore);
  {
    TSampleHDLDialog d(nullptr, sample);
    Show(d);
    d.FullExpect->setEnabled(true);
    EXPECT_TRUE(d.FullExpect->isChecked());
    Click(d.FullExpect);
    Cancel(d);
  }
  EXPECT_STREQ(sample->Props.GetValueOrBlank("FullExpect"), "FALSE");
  delete sample;
}

}  // namespace
