/*
 * Edits the condition, the two actions, their texts and severities, and the data file output of a
 * sample, or the like-named defaults kept as properties of a signal. Which of the two it is
 * depends on fSample: with it set the dialog works on the sample, with it null on fSignal's Props.
 * Either constructor sets both pointers and calls Build, which makes the widgets and ends in
 * SetupWindow to fill and load them. CmOk writes back through DialogToSample or
 * DialogToSampleData. The choices come from RoutineEntries, and their description texts, not their
 * positions, decide which fields are enabled and what an action change triggers.
 */
#include "dialogs/misc/samplehdldlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <strings.h>

#include "app/controls/histctl.h"
#include "core/active.h"
#include "core/prop.h"
#include "dialogs/misc/filechoosers.h"
#include "model/parameters/parm.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/histlist.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "script/perlhost.h"

namespace {

// These texts are both the built-in descriptions and the keys compared with the current combo
// text. Entries from the registry hook must use the same wording, apart from case, for the text
// boxes and severity buttons to be enabled.
const char* const kUserCondition = "User-defined condition";
const char* const kUserAction = "User-defined action (enter below)";
const char* const kDisplayMessage = "Display Message";
const char* const kDelayedTransition = "Do Delayed Transition";

bool Same(const QString& a, const char* b) { return a.compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0; }

// The cut is made on the QString, so kMaxText counts UTF-16 units, not the bytes of the UTF-8
// result.
std::string Text(const QComboBox* c) { return c->currentText().left(TSample::kMaxText).toStdString(); }

// Null as long as there is no list of histories; the history controls are then built with a null
// list.
THistoryList* History(const char* name) { return gHistoryListList ? gHistoryListList->GetList(name) : nullptr; }

TMyString gIndirectPerlSub;

// A signal stores script names while the combos show descriptions, so loading goes through here:
// with the built-in list "DoNothing" gives "Do Nothing". Null or an unknown script gives an empty
// text, which SelectStartingWith turns into no selection.
std::string DescriptionOf(TSampleRegistry registry, const char* script) {
  if (!script) return {};
  for (const TRoutineEntry& e : RoutineEntries(registry))
    if (strcasecmp(e.script.c_str(), script) == 0) return e.description;
  return {};
}

// The reverse of DescriptionOf, used when saving to a signal. A combo without a selection has an
// empty text, which matches no built-in entry and so gives an empty script name.
std::string ScriptOf(TSampleRegistry registry, const std::string& description) {
  for (const TRoutineEntry& e : RoutineEntries(registry))
    if (strcasecmp(e.description.c_str(), description.c_str()) == 0) return e.script;
  return {};
}

}  // namespace

// The hook is a local static, made on the first call, so other start-up code can assign it
// whatever the order of initialisation. While it is empty RoutineEntries uses the built-in lists.
std::function<std::vector<TRoutineEntry>(TSampleRegistry)>& RoutineRegistryHook() {
  static std::function<std::vector<TRoutineEntry>(TSampleRegistry)> hook;
  return hook;
}

// Asks the hook anew on each call, so a changed registry shows up the next time a combo is filled
// or a name is translated. The result is a copy that the caller owns.
std::vector<TRoutineEntry> RoutineEntries(TSampleRegistry registry) {
  if (RoutineRegistryHook()) {
    // A registry the settings left empty falls back to the built-in routines.
    std::vector<TRoutineEntry> entries = RoutineRegistryHook()(registry);
    if (!entries.empty()) return entries;
  }
  // The order here is the order in the combo, and it settles prefix matches: "Sample state" would
  // select "Sample state matches", the first entry that starts so.
  if (registry == TSampleRegistry::Conditional)
    return {{"Sample state matches", "SampleStateMatches"},
            {"Sample state doesn't match", "VerifySampleState"},
            {kUserCondition, "UserDefinedCondition"}};
  return {{"Do Nothing", "DoNothing"},
          {kDisplayMessage, "DisplayMessage"},
          {"End Diagram (set status to DONE)", "EndDiagramCode"},
          {"Pause simulation (Verilog only)", "StopSimulation"},
          {kDelayedTransition, "DoDelayedTransition"},
          {kActionTriggerSample, "TriggerSample"},
          {kUserAction, "UserDefinedAction"}};
}

// Appends without clearing the combo, so filling the same one twice would double its entries. With
// all false the two actions that need a sample to carry their delays or triggers are left out; the
// dialog passes false when it edits a signal.
void FillComboBox(QComboBox* combo, TSampleRegistry registry, bool all) {
  combo->setEditText(QString());
  for (const TRoutineEntry& e : RoutineEntries(registry)) {
    const QString d = QString::fromStdString(e.description);
    if (!all && (Same(d, kDelayedTransition) || Same(d, kActionTriggerSample))) continue;
    combo->addItem(d);
  }
}

void SetIndirectPerlSub(const char* name) { gIndirectPerlSub = name; }
const char* GetIndirectPerlSub() { return gIndirectPerlSub; }

// Empty until someone assigns a viewer; SetupWindow then leaves the View HDL button disabled and
// CmViewHDL returns at once.
std::function<void(TSample&)>& SampleHdlViewer() {
  static std::function<void(TSample&)> viewer;
  return viewer;
}

// Each member may be left unset; ActionChanged tests a hook before it calls it.
TSamplePickHooks& SamplePickHooks() {
  static TSamplePickHooks hooks;
  return hooks;
}

// The position ties a level to its radio button and to its control id (base id plus 0 to 3). These
// untranslated texts are what gets stored, while the buttons show them through tr().
const char* const TSampleHDLDialog::kSeverities[4] = {"Note", "Warning", "Error", "Failure"};

// The signal is taken from the sample's ending event and stays null if that row is not a TSignal.
// It must be set before Build, which hands it to the column chooser.
TSampleHDLDialog::TSampleHDLDialog(QWidget* parent, TSample* sample)
    : TDialogBase(parent, tr("Sample HDL Code")), fSample(sample), fSignal(nullptr) {
  if (TSignalObj* row = sample->GetEndingEvent().GetSignal()) fSignal = dynamic_cast<TSignal*>(row);
  Build();
}

TSampleHDLDialog::TSampleHDLDialog(QWidget* parent, TSignal* signal)
    : TDialogBase(parent, tr("Sample HDL Code")), fSample(nullptr), fSignal(signal) {
  Build();
}

// SetupWindow has to stay the last step: filling and loading the combos fires the handlers
// connected here, and these touch the text boxes and severity buttons.
void TSampleHDLDialog::Build() {
  If = Id(new QComboBox(this), IDC_IF);
  IfText = Id(new THistoryControl(this, History("IfTextList"), IDC_IFTEXT, 256), IDC_IFTEXT);
  Then = Id(new QComboBox(this), IDC_THEN);
  ThenText = Id(new THistoryControl(this, History("ThenTextList"), IDC_THENTEXT, 256), IDC_THENTEXT);
  Else = Id(new QComboBox(this), IDC_ELSE);
  ElseText = Id(new THistoryControl(this, History("ElseTextList"), IDC_ELSETEXT, 256), IDC_ELSETEXT);
  for (THistoryControl* t : {IfText, ThenText, ElseText}) t->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
  Subroutine = Id(new QCheckBox(tr("Write the sample as a &subroutine"), this), IDC_SUBROUTINE);
  SampleFile = Id(new QCheckBox(tr("Write the sampled value to a data &file"), this), IDC_SAMPLEFILE);
  FullExpect = Id(new QCheckBox(tr("E&xpect the value over the whole window"), this), IDC_FULLEXPECT);
  ViewHDL = Id(new QPushButton(tr("&View HDL"), this), IDC_VIEWHDL);
  // currentIndexChanged also fires for changes made by code, including the first item added to an
  // empty combo, so the enabling follows while the dialog loads as well.
  connect(If, &QComboBox::currentIndexChanged, this, [this] { EnableUserTextBoxesIfNeeded(); });
  for (QComboBox* c : {Then, Else})
    connect(c, &QComboBox::currentIndexChanged, this, [this] {
      EnableSeverityLevelButtonsIfNeeded();
      EnableUserTextBoxesIfNeeded();
    });
  // clicked, unlike toggled, is not sent by setChecked, so loading the check boxes neither runs
  // these handlers nor writes FullExpect to the sample.
  connect(SampleFile, &QCheckBox::clicked, this, [this] { SampleFileOutputClicked(); });
  connect(FullExpect, &QCheckBox::clicked, this, [this] { FullExpectClicked(); });
  connect(ViewHDL, &QPushButton::clicked, this, [this] { CmViewHDL(); });
  OutputFile = Id(new TFileAssocComboBox(this), IDC_OUTPUTFILE);
  OutputFile->SetIsInputList(false);
  OutputColumn = Id(new TColumnHeaderComboBox(this), IDC_OUTPUTCOLUMN);
  OutputColumn->SignalObj = fSignal;
  OutputRow = Id(new THistoryControl(this, History("OutputRowList"), IDC_OUTPUTROW, 400), IDC_OUTPUTROW);
  OutputMSB = Id(new QLineEdit(this), IDC_OUTPUTMSB);
  OutputLSB = Id(new QLineEdit(this), IDC_OUTPUTLSB);
  for (QLineEdit* e : {OutputMSB, OutputLSB}) {
    e->setMaxLength(6);
    e->setMaximumWidth(fontMetrics().averageCharWidth() * 8);
  }
  // Only the user's choices count: the choosers refill themselves.
  connect(OutputFile, &QComboBox::activated, this, [this] { HandleFileHandleChange(); });
  connect(OutputColumn, &QComboBox::activated, this, [this] { HandleFileHandleChange(); });

  // Each call makes its own button group. All eight buttons share the dialog as parent, so without
  // the groups a choice for Then would clear the one for Else.
  auto severities = [this](QRadioButton** buttons, int id) {
    auto* row = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
      buttons[i] = Id(new QRadioButton(tr(kSeverities[i]), this), id + i);
      group->addButton(buttons[i]);
      row->addWidget(buttons[i]);
    }
    row->addStretch();
    return row;
  };
  auto* grid = new QGridLayout;
  fIfLabel = new QLabel(tr("&If:"), this);
  fIfLabel->setBuddy(If);
  grid->addWidget(fIfLabel, 0, 0);
  grid->addWidget(If, 0, 1);
  grid->addWidget(IfText, 1, 1);
  auto* thenLabel = new QLabel(tr("&Then:"), this);
  thenLabel->setBuddy(Then);
  grid->addWidget(thenLabel, 2, 0);
  grid->addWidget(Then, 2, 1);
  grid->addWidget(ThenText, 3, 1);
  grid->addLayout(severities(ThenSeverity, IDC_THENSEVERITY), 4, 1);
  auto* elseLabel = new QLabel(tr("&Else:"), this);
  elseLabel->setBuddy(Else);
  grid->addWidget(elseLabel, 5, 0);
  grid->addWidget(Else, 5, 1);
  grid->addWidget(ElseText, 6, 1);
  grid->addLayout(severities(ElseSeverity, IDC_ELSESEVERITY), 7, 1);
  fSubroutineLabel = new QLabel(tr("Output:"), this);
  grid->addWidget(fSubroutineLabel, 8, 0);
  grid->addWidget(Subroutine, 8, 1);
  grid->addWidget(SampleFile, 9, 1);
  grid->addWidget(FullExpect, 10, 1);
  fFileLabel = new QLabel(tr("Data fi&le:"), this);
  fFileLabel->setBuddy(OutputFile);
  grid->addWidget(fFileLabel, 11, 0);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(OutputFile, 1);
  auto* columnLabel = new QLabel(tr("Col&umn:"), this);
  columnLabel->setBuddy(OutputColumn);
  fileRow->addWidget(columnLabel);
  fileRow->addWidget(OutputColumn, 1);
  grid->addLayout(fileRow, 11, 1);
  fSliceLabel = new QLabel(tr("&Row:"), this);
  fSliceLabel->setBuddy(OutputRow);
  grid->addWidget(fSliceLabel, 12, 0);
  auto* sliceRow = new QHBoxLayout;
  sliceRow->addWidget(OutputRow, 1);
  sliceRow->addWidget(new QLabel(tr("MSB:"), this));
  sliceRow->addWidget(OutputMSB);
  sliceRow->addWidget(new QLabel(tr("LSB:"), this));
  sliceRow->addWidget(OutputLSB);
  grid->addLayout(sliceRow, 12, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(ViewHDL);
  bottom->addStretch();
  bottom->addWidget(MakeOkCancel());
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(bottom);
  SetupWindow();
}

// The combos must be filled before loading, since a stored value is selected by searching their
// items.
void TSampleHDLDialog::SetupWindow() {
  FillComboBox(If, TSampleRegistry::Conditional, fSample != nullptr);
  FillComboBox(Then, TSampleRegistry::Action, fSample != nullptr);
  FillComboBox(Else, TSampleRegistry::Action, fSample != nullptr);
  if (fSample) SampleToDialog();
  else SampleDataToDialog();
  // Called outright although the combos are connected: selecting the index that is already current
  // sends no signal. A stored "Do Nothing", for example, is item 0 of the built-in actions, which
  // filling the combo has already made current.
  EnableSeverityLevelButtonsIfNeeded();
  EnableUserTextBoxesIfNeeded();
  SetThenSeverityLevel();
  SetElseSeverityLevel();
  // Without a sample there is no code to show; without a viewer nothing
  // can show it.
  ViewHDL->setEnabled(fSample && SampleHdlViewer());
}

// Selects the first item that begins with the text, ignoring case, so a description that was cut
// short still finds its item. An empty text is excluded because each item would start with it; it
// and an unmatched text set the index to -1, which also clears the item that filling had selected.
void TSampleHDLDialog::SelectStartingWith(QComboBox* combo, const char* text) {
  const QString t = QString::fromUtf8(text ? text : "");
  int found = -1;
  for (int i = 0; i < combo->count() && found < 0; ++i)
    if (!t.isEmpty() && combo->itemText(i).startsWith(t, Qt::CaseInsensitive)) found = i;
  combo->setCurrentIndex(found);
}

void TSampleHDLDialog::SampleToDialog() {
  SelectStartingWith(If, fSample->GetIfType());
  SelectStartingWith(Then, fSample->GetThenType());
  SelectStartingWith(Else, fSample->GetElseType());
  IfText->AddNoDupAndShow(fSample->GetIfText());
  ThenText->AddNoDupAndShow(fSample->GetThenText());
  ElseText->AddNoDupAndShow(fSample->GetElseText());
  Subroutine->setChecked(fSample->IsSubroutineOutput());
  // What the sample held on opening; ActionChanged compares against these to see which action was
  // chosen or left, and puts them back if a delayed transition can't be made.
  fThenAtOpen = fSample->GetThenType();
  fElseAtOpen = fSample->GetElseType();
  SampleFile->setChecked(fSample->Props.Is("SampleFileOutput"));
  if (SampleFile->isChecked()) OutputFile->Enable(fSample, OutputColumn, OutputRow, OutputMSB, OutputLSB);
  else OutputFile->Disable(OutputColumn, OutputRow, OutputMSB, OutputLSB);
  // The box shows the stored property even where it is disabled because the sample has no window.
  FullExpect->setEnabled(fSample->IsWindowSample());
  FullExpect->setChecked(fSample->Props.Is("FullExpect"));
}

// Loads a signal's defaults. The condition is shown but locked, and the parts that need an actual
// sample (subroutine, file output, window) are disabled. With no signal each value is blank, so no
// combo item is selected and both severities fall to Warning.
void TSampleHDLDialog::SampleDataToDialog() {
  If->setEnabled(false);
  IfText->setEnabled(false);
  fIfLabel->setEnabled(false);
  TPropList* props = fSignal ? &fSignal->Props : nullptr;
  auto value = [props](const char* name) { return props ? props->GetValueOrBlank(name) : ""; };
  // The temporary string lives to the end of the full statement, so the pointer from c_str() stays
  // valid throughout the call.
  SelectStartingWith(If, DescriptionOf(TSampleRegistry::Conditional, value("IfAction")).c_str());
  IfText->AddNoDupAndShow(value("IfText"));
  SelectStartingWith(Then, DescriptionOf(TSampleRegistry::Action, value("ThenAction")).c_str());
  ThenText->AddNoDupAndShow(value("ThenText"));
  SelectStartingWith(Else, DescriptionOf(TSampleRegistry::Action, value("ElseAction")).c_str());
  ElseText->AddNoDupAndShow(value("ElseText"));
  Subroutine->setChecked(false);
  Subroutine->setEnabled(false);
  fSubroutineLabel->setEnabled(false);
  // Fixed as checked in this mode, so DialogToSampleData stores "True" for it.
  FullExpect->setChecked(true);
  FullExpect->setEnabled(false);
  SampleFile->setChecked(false);
  SampleFile->setEnabled(false);
  OutputFile->Disable(OutputColumn, OutputRow, OutputMSB, OutputLSB);
  fFileLabel->setEnabled(false);
  fSliceLabel->setEnabled(false);
}

// The match is exact, case included. An empty or null level checks index 1, "Warning"; "Error"
// checks index 2; a text that is none of the four matches no button.
void TSampleHDLDialog::SetSeverity(QRadioButton* const buttons[4], const char* level) {
  const std::string l = level ? level : "";
  // The group refuses an all-off state unless it is told.
  for (int i = 0; i < 4; ++i) buttons[i]->setAutoExclusive(false);
  for (int i = 0; i < 4; ++i) buttons[i]->setChecked(l == kSeverities[i] || (i == 1 && l.empty()));
  for (int i = 0; i < 4; ++i) buttons[i]->setAutoExclusive(true);
}

void TSampleHDLDialog::SetThenSeverityLevel() {
  SetSeverity(ThenSeverity, fSample ? fSample->GetThenSeverityLevel()
                                    : (fSignal ? fSignal->Props.GetValueOrBlank("ThenSeverityLevel") : ""));
}

void TSampleHDLDialog::SetElseSeverityLevel() {
  SetSeverity(ElseSeverity, fSample ? fSample->GetElseSeverityLevel()
                                    : (fSignal ? fSignal->Props.GetValueOrBlank("ElseSeverityLevel") : ""));
}

// Null when no button is checked; the callers then skip the write and the stored level stays as it
// was.
const char* TSampleHDLDialog::CheckedSeverity(QRadioButton* const buttons[4]) {
  for (int i = 0; i < 4; ++i)
    if (buttons[i]->isChecked()) return kSeverities[i];
  return nullptr;
}

// The test of If->isEnabled() matters for a signal: this runs again on each action change and
// would otherwise unlock the condition text if the locked combo shows the user-defined condition.
void TSampleHDLDialog::EnableUserTextBoxesIfNeeded() {
  IfText->setEnabled(If->isEnabled() && Same(If->currentText(), kUserCondition));
  ThenText->setEnabled(Same(Then->currentText(), kUserAction));
  ElseText->setEnabled(Same(Else->currentText(), kUserAction));
}

// Disabling keeps the checked button, so a level survives a switch to another action and back, and
// is still saved on OK.
void TSampleHDLDialog::EnableSeverityLevelButtonsIfNeeded() {
  const bool then = Same(Then->currentText(), kDisplayMessage);
  const bool otherwise = Same(Else->currentText(), kDisplayMessage);
  for (int i = 0; i < 4; ++i) {
    ThenSeverity[i]->setEnabled(then);
    ElseSeverity[i]->setEnabled(otherwise);
  }
}

void TSampleHDLDialog::SampleFileOutputClicked() {
  if (!fSample) return;
  if (SampleFile->isChecked()) OutputFile->Enable(fSample, OutputColumn, OutputRow, OutputMSB, OutputLSB);
  else OutputFile->Disable(OutputColumn, OutputRow, OutputMSB, OutputLSB);
}

void TSampleHDLDialog::HandleFileHandleChange() {
  if (fSample) OutputFile->HandleFileHandleChange(fSample, OutputColumn, OutputRow, OutputMSB, OutputLSB);
}

// Takes effect on the click itself; DialogToSample writes the property again from the check box.
void TSampleHDLDialog::FullExpectClicked() {
  if (fSample) fSample->Props.AddNoDup("FullExpect", FullExpect->isChecked() ? "TRUE" : "FALSE");
}

// Returns false, after showing the message, when the file output can't be accepted; CmOk then
// keeps the dialog open. The SampleFileOutput property is changed only once the checks have
// passed.
bool TSampleHDLDialog::HandleSampleFileOutputFromDlg() {
  if (!fSample) return true;
  const bool fileOutput = SampleFile->isChecked();
  OutputFile->FromDialog(fSample, OutputColumn, OutputRow, fileOutput, OutputMSB, OutputLSB);
  if (fileOutput) {
    int code = OutputFile->ShowPrompt(OutputColumn);
    // A sample that writes to a file needs a file and a column that took
    // its signal; the choosers' own check of samples stops short of that.
    if (code == 0 && OutputFile->currentIndex() < 0) code = 3;
    // Reached with a file selected. A nonzero StateCode gives 3 if no column is selected and 1 if
    // one is; so StateCode 2 with column 0 selected reports 1.
    if (code == 0 && OutputColumn->StateCode != 0) code = OutputColumn->currentIndex() < 0 ? 3 : 1;
    if (code != 0) {
      ShowOutputFileHandleErrorMsg(code);
      return false;
    }
  }
  // An existing property is updated in place. When the box is off and there is none, nothing is
  // added, so a sample that never wrote to a file does not gain the property.
  if (SampleFile->isChecked()) {
    if (TProp* p = fSample->Props.Find("SampleFileOutput")) p->SetValue("True");
    else fSample->Props.AddNoDup("SampleFileOutput", "TRUE");
  } else if (TProp* p = fSample->Props.Find("SampleFileOutput")) {
    p->SetValue("False");
  }
  return true;
}

// Carries out the side effects of a changed Then or Else action. It reads the new type back from
// the sample, so DialogToSample must have stored it first; an unchanged type returns at once and
// keeps its delays and triggers.
void TSampleHDLDialog::ActionChanged(bool then, bool& warned) {
  const TMyString& atOpen = then ? fThenAtOpen : fElseAtOpen;
  const std::string now = then ? fSample->GetThenType() : fSample->GetElseType();
  if (now == static_cast<const char*>(atOpen)) return;
  if (strcasecmp(now.c_str(), kDelayedTransition) == 0) {
    bool anyEvent = false;
    // Walks the rows between the list's head and tail sentinels and stops at the first with a
    // valid first event. Without a row list there is no event to attach to.
    if (TSigObjList* rows = gActiveDiagram().scrSignals)
      for (auto* e = rows->head.next; e != &rows->tail && !anyEvent; e = e->next)
        anyEvent = e->item->GetFirstEventI().Valid();
    if (!anyEvent) {
      // Puts back the action held on opening, so the sample is not left with a delayed transition
      // that has nothing to attach to.
      if (then) fSample->SetThenType(atOpen);
      else fSample->SetElseType(atOpen);
      // Both calls from DialogToSample share this flag: if Then and Else both ask for a delayed
      // transition, both are put back but one message appears.
      if (!warned)
        kv::MessageBox("There are no events available to attach to.\nDo Delayed Transition Aborted",
                       then ? "Warning" : "Warning!", kv::MB_OK | kv::MB_ICONEXCLAMATION);
      warned = true;
    } else {
      if (SamplePickHooks().HideParmDialog) SamplePickHooks().HideParmDialog();
      if (then) fSample->BeginAcceptingThenEvent();
      else fSample->BeginAcceptingElseEvent();
      GetSampleHost().SetSelectedParm(fSample);
      if (SamplePickHooks().AttachToDelaySampleEdge) SamplePickHooks().AttachToDelaySampleEdge(*fSample);
    }
  } else if (strcasecmp(atOpen, kDelayedTransition) == 0) {
    if (then) fSample->ClearAllThenSampleDelays();
    else fSample->ClearAllElseSampleDelays();
  }
  // Separate from the chain above because one change can need both: going from a delayed
  // transition to a trigger clears the delays there and starts accepting a trigger here.
  if (strcasecmp(now.c_str(), kActionTriggerSample) == 0) {
    if (SamplePickHooks().HideParmDialog) SamplePickHooks().HideParmDialog();
    if (then) fSample->AcceptingThenTrigger = true;
    else fSample->AcceptingElseTrigger = true;
  } else if (strcasecmp(atOpen, kActionTriggerSample) == 0) {
    if (then) fSample->ClearAllThenTriggeredSamples();
    else fSample->ClearAllElseTriggeredSamples();
  }
}

// The types are stored before ActionChanged runs, as it works from the sample and not from the
// combos.
void TSampleHDLDialog::DialogToSample() {
  fSample->SetIfType(Text(If).c_str());
  fSample->SetIfText(IfText->GetAndAddNoDup());
  fSample->SetThenType(Text(Then).c_str());
  fSample->SetThenText(ThenText->GetAndAddNoDup());
  fSample->SetElseType(Text(Else).c_str());
  fSample->SetElseText(ElseText->GetAndAddNoDup());
  fSample->SetSubroutineOutput(Subroutine->isChecked());
  if (const char* s = CheckedSeverity(ThenSeverity)) fSample->SetThenSeverityLevel(s);
  if (const char* s = CheckedSeverity(ElseSeverity)) fSample->SetElseSeverityLevel(s);
  fSample->Props.AddNoDup("FullExpect", FullExpect->isChecked() ? "True" : "False");
  bool warned = false;
  ActionChanged(true, warned);
  ActionChanged(false, warned);
}

// Stores script names for the actions, not the descriptions a sample gets. ActionChanged has no
// part here, since FillComboBox left out the actions it starts picking for.
void TSampleHDLDialog::DialogToSampleData() {
  if (!fSignal) return;
  TPropList& p = fSignal->Props;
  p.AddNoDup("IfAction", ScriptOf(TSampleRegistry::Conditional, Text(If)).c_str());
  p.AddNoDup("IfText", IfText->GetAndAddNoDup());
  p.AddNoDup("ThenAction", ScriptOf(TSampleRegistry::Action, Text(Then)).c_str());
  p.AddNoDup("ThenText", ThenText->GetAndAddNoDup());
  p.AddNoDup("ElseAction", ScriptOf(TSampleRegistry::Action, Text(Else)).c_str());
  p.AddNoDup("ElseText", ElseText->GetAndAddNoDup());
  p.AddNoDup("SampleHDLDialogFullExpect", FullExpect->isChecked() ? "True" : "False");
  if (const char* s = CheckedSeverity(ThenSeverity)) p.AddNoDup("ThenSeverityLevel", s);
  if (const char* s = CheckedSeverity(ElseSeverity)) p.AddNoDup("ElseSeverityLevel", s);
}

// Saves the fields first so that the viewer works on what the dialog shows. The file output
// choices are not taken over here; CmOk does that. The argument and the sub name are set before
// the viewer is called, so both are in place while it runs.
void TSampleHDLDialog::CmViewHDL() {
  if (!fSample || !SampleHdlViewer()) return;
  DialogToSample();
  // The script finds the sample by the name it is handed.
  SetPerlArgumentBuffer(fSample->GetName());
  SetIndirectPerlSub("ViewSampleHDL");
  SampleHdlViewer()(*fSample);
}

// The file output is checked first: if it is refused, this returns before the condition and
// actions are written and before any action change takes effect.
void TSampleHDLDialog::CmOk() {
  if (!fSample) {
    DialogToSampleData();
    EndOk();
    return;
  }
  if (!HandleSampleFileOutputFromDlg()) return;
  DialogToSample();
  EndOk();
}

// A null parm, or one that is not a sample, opens nothing, as dynamic_cast gives null for both.
// The dialog lives on the stack and is gone when ExecDialog returns.
void CreateSampleHDLDlg(QWidget* parent, TParm* parm) {
  auto* sample = dynamic_cast<TSample*>(parm);
  if (!sample) return;
  TSampleHDLDialog dialog(parent, sample);
  kv::ExecDialog(dialog);
}

void CreateSampleHDLDlg(QWidget* parent, TSignal* signal) {
  if (!signal) return;
  TSampleHDLDialog dialog(parent, signal);
  kv::ExecDialog(dialog);
}
