/*
 * Edits the test-bench defaults directly against the shared options object. The constructor takes
 * a snapshot of the options and then fills the controls. OK writes the controls to the options,
 * while Defaults resets the options at once and shows the result. Because of that, Cancel has to
 * put the snapshot back rather than merely close.
 */
#include "testbench/ui/tbprefsdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "app/controls/histctl.h"
#include "dialogs/misc/samplehdldlg.h"
#include "document/diagrammanager.h"
#include "options/histlist.h"
#include "options/options.h"
#include "platform/qt/execdialog.h"

namespace {
// The whole choice of the language box. A stored language outside this list is still displayed by
// Show and survives OK, because TakeSelected then finds no selected entry.
const char* const kLanguages[] = {"Verilog", "VHDL 87", "VHDL 93", "Vera"};

THistoryList* History(const char* name) { return gHistoryListList ? gHistoryListList->GetList(name) : nullptr; }

// The entry equal to the value is selected; otherwise the value is shown
// with no entry selected.
void Show(QComboBox* box, const char* value) {
  // A null value is treated as empty text.
  const QString v = QString::fromUtf8(value ? value : "");
  // Case counts in the comparison: a stored "vhdl 93" does not select "VHDL 93" and is shown as
  // unlisted text instead.
  const int i = box->findText(v, Qt::MatchExactly | Qt::MatchCaseSensitive);
  box->setCurrentIndex(i);
  if (i >= 0) return;
  // Has to come after setCurrentIndex, because index -1 empties the edit field of an editable box.
  // A box that is not editable can show the value only as its placeholder.
  if (box->isEditable()) box->setEditText(v);
  else box->setPlaceholderText(v);
}

// The selected entry's text; the value stays when nothing is selected.
void TakeSelected(QComboBox* box, TMyString& option) {
  // Works together with Show: a value without a matching entry leaves the index at -1, so the
  // option is not overwritten. With "VHDL 2008" stored, the language box shows that text, and OK
  // leaves "VHDL 2008" in place.
  if (box->currentIndex() >= 0) option = box->itemText(box->currentIndex()).left(399).toUtf8().constData();
}
}  // namespace

// A copy of the options' test-bench values for Cancel. It holds more than the dialog shows: the
// bench file name, the timing, the two factory values and the sample generation have no control
// here. A new value needs a member, an initializer in the constructor and a line in Restore.
struct TTBPreferencesDialog::TSaved {
  TMyString direction, vhdlType, verilogType, ifDefault, thenDefault, elseDefault, language, fileName, timing,
      factoryLanguage, factoryTiming;
  bool verboseSamples, verboseSequence, includeDelay, verboseDelays, verboseFileInput, executeFromTop;
  // Kept as a number, so Restore returns the exact value and not just on or off.
  int sampleGeneration;

  explicit TSaved(const TOptions& o)
      : direction(o.TestBenchSignalDirection),
        vhdlType(o.TestBenchSignalVhdlType),
        verilogType(o.TestBenchSignalVerilogType),
        ifDefault(o.TestBenchSampleIfDefault),
        thenDefault(o.TestBenchSampleThenDefault),
        elseDefault(o.TestBenchSampleElseDefault),
        language(o.TestBenchLanguage),
        fileName(o.TestBenchFileName),
        timing(o.TestBenchTransitionTiming),
        factoryLanguage(o.FactoryTestBenchLanguage),
        factoryTiming(o.FactoryTransitionTiming),
        verboseSamples(o.TestBenchVerboseSamples),
        verboseSequence(o.TestBenchVerboseSequenceVerification),
        includeDelay(o.TestBenchIncludeDelayTime),
        verboseDelays(o.TestBenchVerboseDelays),
        verboseFileInput(o.TestBenchVerboseFileInput),
        executeFromTop(o.TestBenchExecuteFromTopLevel),
        sampleGeneration(o.TestBenchEnableSampleGeneration) {}

  // Writes back each value that the constructor read. One left out here would keep what Defaults
  // or OK had put into the options.
  void Restore(TOptions& o) const {
    o.TestBenchSignalDirection = direction;
    o.TestBenchSignalVhdlType = vhdlType;
    o.TestBenchSignalVerilogType = verilogType;
    o.TestBenchSampleIfDefault = ifDefault;
    o.TestBenchSampleThenDefault = thenDefault;
    o.TestBenchSampleElseDefault = elseDefault;
    o.TestBenchLanguage = language;
    o.TestBenchFileName = fileName;
    o.TestBenchTransitionTiming = timing;
    o.FactoryTestBenchLanguage = factoryLanguage;
    o.FactoryTransitionTiming = factoryTiming;
    o.TestBenchVerboseSamples = verboseSamples;
    o.TestBenchVerboseSequenceVerification = verboseSequence;
    o.TestBenchIncludeDelayTime = includeDelay;
    o.TestBenchVerboseDelays = verboseDelays;
    o.TestBenchVerboseFileInput = verboseFileInput;
    o.TestBenchExecuteFromTopLevel = executeFromTop;
    o.TestBenchEnableSampleGeneration = sampleGeneration;
  }
};

TTBPreferencesDialog::TTBPreferencesDialog(QWidget* parent) : TDialogBase(parent, "Test Bench Preferences") {
  Direction = new THistoryControl(this, History("DirectionList"), IDC_DIRECTION, 0);
  VhdlType = new THistoryControl(this, History("Vhdl Types"), IDC_VHDLTYPE, 400);
  VerilogType = new THistoryControl(this, History("Verilog Types"), IDC_VERILOGTYPE, 400);
  // Each history control already carries its number, so the object name is derived from GetId
  // instead of repeating the constant.
  for (THistoryControl* h : {Direction, VhdlType, VerilogType}) Id(h, h->GetId());
  SampleIf = Id(new QComboBox(this), IDC_SAMPLEIF);
  SampleThen = Id(new QComboBox(this), IDC_SAMPLETHEN);
  SampleElse = Id(new QComboBox(this), IDC_SAMPLEELSE);
  Language = Id(new QComboBox(this), IDC_LANGUAGE);
  VerboseSamples = Id(new QCheckBox("Verbose &samples", this), IDC_VERBOSESAMPLES);
  VerboseDelays = Id(new QCheckBox("Verbose &delays", this), IDC_VERBOSEDELAYS);
  VerboseFileInput = Id(new QCheckBox("Verbose &file input", this), IDC_VERBOSEFILEINPUT);
  VerboseSequence = Id(new QCheckBox("Verbose se&quence verification", this), IDC_VERBOSESEQUENCE);
  IncludeDelayTime = Id(new QCheckBox("&Include delay time", this), IDC_INCLUDEDELAYTIME);
  ExecuteFromTopLevel = Id(new QCheckBox("E&xecute from top level", this), IDC_EXECUTEFROMTOP);
  auto* defaults = Id(new QPushButton("D&efaults", this), IDC_DEFAULTS);

  auto* signalBox = new QGroupBox("New test-bench signals", this);
  auto* signalForm = new QFormLayout(signalBox);
  signalForm->addRow("Di&rection:", Direction);
  signalForm->addRow("&VHDL type:", VhdlType);
  signalForm->addRow("Verilo&g type:", VerilogType);
  auto* samples = new QGroupBox("New samples", this);
  auto* sampleForm = new QFormLayout(samples);
  sampleForm->addRow("I&f:", SampleIf);
  sampleForm->addRow("&Then:", SampleThen);
  sampleForm->addRow("E&lse:", SampleElse);
  auto* diagrams = new QGroupBox("New diagrams", this);
  auto* flags = new QGridLayout(diagrams);
  flags->addWidget(VerboseSamples, 0, 0);
  flags->addWidget(VerboseDelays, 1, 0);
  flags->addWidget(VerboseFileInput, 2, 0);
  flags->addWidget(VerboseSequence, 0, 1);
  flags->addWidget(IncludeDelayTime, 1, 1);
  flags->addWidget(ExecuteFromTopLevel, 2, 1);
  auto* languageRow = new QFormLayout;
  languageRow->addRow("Test-bench &language:", Language);

  auto* top = new QHBoxLayout;
  top->addWidget(signalBox, 1);
  top->addWidget(samples, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(defaults);
  bottom->addStretch(1);
  bottom->addWidget(MakeOkCancel());
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addLayout(languageRow);
  outer->addWidget(diagrams);
  outer->addLayout(bottom);
  // The casts give the list one element type; the history controls and the plain combo boxes would
  // not deduce to a common pointer type.
  for (QComboBox* c : {static_cast<QComboBox*>(Direction), static_cast<QComboBox*>(VhdlType),
                       static_cast<QComboBox*>(VerilogType), SampleIf, SampleThen, SampleElse})
    c->setMinimumWidth(190);
  connect(defaults, &QPushButton::clicked, this, [this] { CmDefaultsClicked(); });
  // Taken before the user can press Defaults, so it holds the values from the opening. Without
  // options fSaved stays empty and CmCancel skips the restore. A shared_ptr stores its deleter
  // here, where TSaved is complete, so the header can leave the type undefined.
  if (TOptions* o = GetOptions()) fSaved = std::make_shared<TSaved>(*o);
  SetupWindow();
}

// The sample and language boxes get their entries before OptionsToDialog, because Show can select
// only entries that exist. The languages are appended without clearing, so a second call would
// list them twice.
void TTBPreferencesDialog::SetupWindow() {
  FillComboBox(SampleIf, TSampleRegistry::Conditional, true);
  FillComboBox(SampleThen, TSampleRegistry::Action, true);
  FillComboBox(SampleElse, TSampleRegistry::Action, true);
  for (const char* l : kLanguages) Language->addItem(l);
  OptionsToDialog();
}

// Runs on opening and again after Defaults. It changes the controls only; without options they are
// left as they are.
void TTBPreferencesDialog::OptionsToDialog() {
  const TOptions* o = GetOptions();
  if (!o) return;
  Show(Direction, o->TestBenchSignalDirection);
  Show(VhdlType, o->TestBenchSignalVhdlType);
  Show(VerilogType, o->TestBenchSignalVerilogType);
  Show(SampleIf, o->TestBenchSampleIfDefault);
  Show(SampleThen, o->TestBenchSampleThenDefault);
  Show(SampleElse, o->TestBenchSampleElseDefault);
  Show(Language, o->TestBenchLanguage);
  VerboseSamples->setChecked(o->TestBenchVerboseSamples);
  VerboseDelays->setChecked(o->TestBenchVerboseDelays);
  VerboseFileInput->setChecked(o->TestBenchVerboseFileInput);
  VerboseSequence->setChecked(o->TestBenchVerboseSequenceVerification);
  IncludeDelayTime->setChecked(o->TestBenchIncludeDelayTime);
  ExecuteFromTopLevel->setChecked(o->TestBenchExecuteFromTopLevel);
}

void TTBPreferencesDialog::DialogToOptions() {
  TOptions* o = GetOptions();
  if (!o) return;
  // The save action is recorded ahead of the first assignment below.
  TimingDocSaveAction("Change Test Bench Prefs");
  // The direction is taken only as a selected entry, whereas the two signal types also accept
  // typed text and add it to their histories.
  TakeSelected(Direction, o->TestBenchSignalDirection);
  o->TestBenchSignalVhdlType = VhdlType->GetAndAddNoDup();
  o->TestBenchSignalVerilogType = VerilogType->GetAndAddNoDup();
  TakeSelected(Language, o->TestBenchLanguage);
  TakeSelected(SampleIf, o->TestBenchSampleIfDefault);
  TakeSelected(SampleThen, o->TestBenchSampleThenDefault);
  TakeSelected(SampleElse, o->TestBenchSampleElseDefault);
  o->TestBenchVerboseSamples = VerboseSamples->isChecked();
  o->TestBenchVerboseDelays = VerboseDelays->isChecked();
  o->TestBenchVerboseFileInput = VerboseFileInput->isChecked();
  o->TestBenchVerboseSequenceVerification = VerboseSequence->isChecked();
  o->TestBenchIncludeDelayTime = IncludeDelayTime->isChecked();
  o->TestBenchExecuteFromTopLevel = ExecuteFromTopLevel->isChecked();
}

// The options themselves change here, before OK. The controls are then reloaded from them, which
// discards any edits made in the dialog so far.
void TTBPreferencesDialog::CmDefaultsClicked() {
  if (TOptions* o = GetOptions()) o->TBINIDefaults();
  OptionsToDialog();
}

void TTBPreferencesDialog::CmOk() {
  DialogToOptions();
  EndOk();
}

void TTBPreferencesDialog::CmCancel() {
  // The values go back before the dialog closes, so code that runs after it sees the options as
  // they were at the opening.
  if (TOptions* o = GetOptions(); o && fSaved) fSaved->Restore(*o);
  EndCancel();
}

void CreateTBPreferencesDlg(QWidget* parent) {
  // The dialog lives on the stack and must not be set to delete itself on closing.
  TTBPreferencesDialog dialog(parent);
  kv::ExecDialog(dialog);
}
