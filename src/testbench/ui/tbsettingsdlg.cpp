/*
 * Edits the test-bench settings of a diagram on working copies. The constructor runs ToDialog,
 * which copies the two file lists into BeforeFiles and InsideFiles and sets the controls. Add and
 * Delete change these copies and their list boxes, whose rows stand in the same order as the list
 * nodes. Nothing reaches the settings until CmOk, which records an undo step, runs FromDialog and
 * marks the document as changed.
 */
#include "testbench/ui/tbsettingsdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/sfilename.h"
#include "document/diagrammanager.h"
#include "editor/ui/sourcehost.h"
#include "options/options.h"
#include "options/tbsettings.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "testbench/tbhost.h"

namespace {
// Looked up afresh at each use instead of being kept, and null when there are no options; the
// callers check for that.
TDiagramTestBenchSettings* Settings() {
  TOptions* o = GetOptions();
  return o ? o->GetDiagramTestBenchSettings() : nullptr;
}
}  // namespace

TTBSettingsDialog::TTBSettingsDialog(QWidget* parent) : TDialogBase(parent, "Diagram Test Bench Settings") {
  BeforeList = Id(new QListWidget(this), IDC_BEFORELIST);
  InsideList = Id(new QListWidget(this), IDC_INSIDELIST);
  // Several rows can be selected at once, which DeleteSelected has to allow for.
  for (QListWidget* l : {BeforeList, InsideList}) {
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setMinimumSize(420, 80);
  }
  auto* beforeAdd = Id(new QPushButton("&Add...", this), IDC_BEFOREADD);
  auto* beforeDelete = Id(new QPushButton("&Delete", this), IDC_BEFOREDELETE);
  auto* insideAdd = Id(new QPushButton("A&dd...", this), IDC_INSIDEADD);
  auto* insideDelete = Id(new QPushButton("De&lete", this), IDC_INSIDEDELETE);
  TimeOut = Id(new QComboBox(this), IDC_TIMEOUT);
  AbortCode = Id(new QCheckBox("A&bort code", this), IDC_ABORTCODE);
  DelayCode = Id(new QCheckBox("Dela&y code", this), IDC_DELAYCODE);
  SampleCode = Id(new QCheckBox("&Sample code", this), IDC_SAMPLECODE);
  MarkerCode = Id(new QCheckBox("&Marker code", this), IDC_MARKERCODE);
  VerboseSamples = Id(new QCheckBox("Verbose sam&ples", this), IDC_VERBOSESAMPLES);
  VerboseDelays = Id(new QCheckBox("Verbose d&elays", this), IDC_VERBOSEDELAYS);
  VerboseFileInput = Id(new QCheckBox("Verbose &file input", this), IDC_VERBOSEFILEINPUT);
  VerboseSequence = Id(new QCheckBox("Verbose se&quence verification", this), IDC_VERBOSESEQUENCE);
  IncludeDelayTime = Id(new QCheckBox("&Include delay time", this), IDC_INCLUDEDELAYTIME);
  ExecuteFromTopLevel = Id(new QCheckBox("E&xecute from top level", this), IDC_EXECUTEFROMTOP);

  // Frames one file list with its buttons in a column at the right. The layouts make the box the
  // parent of the widgets passed in.
  auto fileBox = [this](const char* title, QListWidget* list, QPushButton* add, QPushButton* del) {
    auto* box = new QGroupBox(title, this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout(box);
    row->addWidget(list, 1);
    row->addLayout(buttons);
    return box;
  };
  auto* code = new QGroupBox("Generated HDL code", this);
  auto* codeGrid = new QGridLayout(code);
  codeGrid->addWidget(AbortCode, 0, 0);
  codeGrid->addWidget(DelayCode, 1, 0);
  codeGrid->addWidget(SampleCode, 0, 1);
  codeGrid->addWidget(MarkerCode, 1, 1);
  auto* timeoutLabel = new QLabel("&Time-out:", code);
  timeoutLabel->setBuddy(TimeOut);
  codeGrid->addWidget(timeoutLabel, 2, 0);
  codeGrid->addWidget(TimeOut, 2, 1);
  auto* flags = new QGroupBox("Messages and execution", this);
  auto* flagGrid = new QGridLayout(flags);
  flagGrid->addWidget(VerboseSamples, 0, 0);
  flagGrid->addWidget(VerboseDelays, 1, 0);
  flagGrid->addWidget(VerboseFileInput, 2, 0);
  flagGrid->addWidget(VerboseSequence, 0, 1);
  flagGrid->addWidget(IncludeDelayTime, 1, 1);
  flagGrid->addWidget(ExecuteFromTopLevel, 2, 1);
  auto* switches = new QHBoxLayout;
  switches->addWidget(code);
  switches->addWidget(flags);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(fileBox("HDL files before the diagram model", BeforeList, beforeAdd, beforeDelete));
  outer->addWidget(fileBox("HDL files inside the diagram model's declarations", InsideList, insideAdd, insideDelete));
  outer->addLayout(switches);
  outer->addWidget(MakeOkCancel());
  connect(beforeAdd, &QPushButton::clicked, this, [this] { HandleBeforeAddClicked(); });
  connect(insideAdd, &QPushButton::clicked, this, [this] { HandleInsideAddClicked(); });
  connect(beforeDelete, &QPushButton::clicked, this, [this] { HandleBeforeDeleteClicked(); });
  connect(insideDelete, &QPushButton::clicked, this, [this] { HandleInsideDeleteClicked(); });
  // Bound to clicked and not to toggled, so setChecked calls in the code do not bring up the
  // warning.
  connect(AbortCode, &QCheckBox::clicked, this, [this] { HandleEnableAbortClicked(); });
  SetupWindow();
}

TTBSettingsDialog::~TTBSettingsDialog() {
  // The file names are shared; only the lists' own nodes go.
  BeforeFiles.flush(0);
  InsideFiles.flush(0);
}

void TTBSettingsDialog::SetupWindow() { ToDialog(); }

// The entries are ordered so that the index is the number of diagram lengths, with 0 for "Never"
// and 9 as the highest.
void TTBSettingsDialog::FillTimeOut() {
  TimeOut->clear();
  TimeOut->addItem("Never");
  TimeOut->addItem("1 diagram length");
  for (int n = 2; n <= 9; ++n) TimeOut->addItem(QString::number(n) + " diagram lengths");
  const TDiagramTestBenchSettings* s = Settings();
  const int t = s ? s->TimeOutInDiagramLengths : 0;
  // A negative value shows as "Never", 3 selects "3 diagram lengths", and 12 is beyond the ten
  // entries and selects nothing. FromDialog skips the index -1, so 12 remains stored.
  TimeOut->setCurrentIndex(t < 0 ? 0 : t < TimeOut->count() ? t : -1);
}

void TTBSettingsDialog::ToDialog() {
  TDiagramTestBenchSettings* s = Settings();
  if (!s) return;
  // The working lists are emptied first, so nothing from an earlier fill remains. The argument 0
  // leaves the file names alone, since the settings use them too.
  BeforeFiles.flush(0);
  InsideFiles.flush(0);
  BeforeFiles.copyList(s->FilesBeforeDiagramModel);
  InsideFiles.copyList(s->FilesInsideDiagramModelDeclarationSection);
  FillBeforeFiles();
  FillInsideFiles();
  // Must run before the abort code is handled below, which may move the selection back to "Never".
  FillTimeOut();
  // Only VHDL leaves the abort code to the user. For other languages the box is checked and
  // locked, and OK then stores it as enabled whatever was stored before.
  if (TestBenchHost().GetSimulationLanguage() != "vhdl") {
    AbortCode->setChecked(true);
    AbortCode->setEnabled(false);
  } else if (s->AbortHdlCodeEnabled) {
    AbortCode->setChecked(true);
  } else {
    AbortCode->setChecked(false);
    // Without abort code the time-out is fixed at "Never", so OK stores 0 even if the settings
    // held another number.
    TimeOut->setCurrentIndex(0);
    TimeOut->setEnabled(false);
  }
  DelayCode->setChecked(s->DelayHdlCodeEnabled);
  SampleCode->setChecked(s->SampleHdlCodeEnabled);
  MarkerCode->setChecked(s->MarkerHdlCodeEnabled);
  VerboseSamples->setChecked(s->VerboseSamples);
  VerboseDelays->setChecked(s->VerboseDelays);
  VerboseFileInput->setChecked(s->VerboseFileInput);
  VerboseSequence->setChecked(s->VerboseSequenceVerification);
  IncludeDelayTime->setChecked(s->IncludeDelayTime);
  ExecuteFromTopLevel->setChecked(s->ExecuteFromTopLevel);
}

void TTBSettingsDialog::Fill(QListWidget* box, DList<TSFileName*>& list) {
  box->clear();
  // The list has a fixed node at each end that carries no file. In an empty list head.next is the
  // tail and the loop does not run.
  for (auto* e = list.head.next; e != &list.tail; e = e->next)
    box->addItem(QString::fromUtf8(e->item->GetCanonical()));
}
void TTBSettingsDialog::FillBeforeFiles() { Fill(BeforeList, BeforeFiles); }
void TTBSettingsDialog::FillInsideFiles() { Fill(InsideList, InsideFiles); }

// With a, b and c returned by the dialog, the files are offered to the list as c, b, a. An empty
// result adds nothing. The callers refill the list box afterwards.
void TTBSettingsDialog::AddFiles(DList<TSFileName*>& list) {
  std::vector<std::string> files = kv::OpenFilesDialog(this, "Add HDL Source File(s)", kHdlFileFilter, QString(), nullptr);
  // Taken in the reverse of the order the dialog names them.
  for (auto it = files.rbegin(); it != files.rend(); ++it)
    if (!it->empty()) list.AddAtTailNoDup(TSFileName::NewTSFileName(it->c_str()));
}

void TTBSettingsDialog::HandleBeforeAddClicked() {
  AddFiles(BeforeFiles);
  FillBeforeFiles();
}
void TTBSettingsDialog::HandleInsideAddClicked() {
  AddFiles(InsideFiles);
  FillInsideFiles();
}

// Removes the selected rows from the box and the same positions from the list, keeping both in
// step.
void TTBSettingsDialog::DeleteSelected(QListWidget* box, DList<TSFileName*>& list) {
  std::vector<int> rows;
  // The rows are copied out as plain numbers, since removing items changes the selection while the
  // loop runs.
  for (const QModelIndex& i : box->selectionModel()->selectedIndexes()) rows.push_back(i.row());
  if (rows.empty()) return;
  // Qt returns the selected indexes in no particular order, and the correction below needs them
  // ascending.
  std::sort(rows.begin(), rows.end());
  for (size_t k = 0; k < rows.size(); ++k) {
    // Each earlier removal has moved the later rows up by one. Rows 1, 3 and 4 are therefore
    // removed at 1, 2 and 2.
    const int at = rows[k] - static_cast<int>(k);
    // A new iterator for each round, so none is used after its node has been detached.
    DListIterator<TSFileName*> it(list);
    it.setPos(at);
    if (it.NotAtTail()) list.detach(it.Current());
    // takeItem hands the item over to the caller, who has to delete it.
    delete box->takeItem(at);
  }
}
void TTBSettingsDialog::HandleBeforeDeleteClicked() { DeleteSelected(BeforeList, BeforeFiles); }
void TTBSettingsDialog::HandleInsideDeleteClicked() { DeleteSelected(InsideList, InsideFiles); }

// The box has already changed when clicked arrives, so isChecked tells the new state. Checking it
// again unlocks the time-out but does not bring back the earlier choice, which stays at "Never".
void TTBSettingsDialog::HandleEnableAbortClicked() {
  if (AbortCode->isChecked()) {
    TimeOut->setEnabled(true);
    return;
  }
  if (kv::MessageBox("This will disable all timeout code,\nEnd Diagram Samples,\nand End Diagram Markers.",
                     "Disabling Abort Code Warning", kv::MB_OKCANCEL) == kv::IDCANCEL) {
    // The user backed out, so the check mark returns; the time-out has not been touched yet.
    AbortCode->setChecked(true);
    return;
  }
  TimeOut->setCurrentIndex(0);
  TimeOut->setEnabled(false);
}

void TTBSettingsDialog::FromDialog() {
  TDiagramTestBenchSettings* s = Settings();
  if (!s) return;
  // The stored lists are replaced as a whole, which carries over deletions as well as additions.
  s->FilesBeforeDiagramModel.flush(0);
  s->FilesBeforeDiagramModel.copyList(BeforeFiles);
  s->FilesInsideDiagramModelDeclarationSection.flush(0);
  s->FilesInsideDiagramModelDeclarationSection.copyList(InsideFiles);
  s->AbortHdlCodeEnabled = AbortCode->isChecked();
  s->DelayHdlCodeEnabled = DelayCode->isChecked();
  s->SampleHdlCodeEnabled = SampleCode->isChecked();
  s->MarkerHdlCodeEnabled = MarkerCode->isChecked();
  s->VerboseSamples = VerboseSamples->isChecked();
  s->VerboseDelays = VerboseDelays->isChecked();
  s->VerboseFileInput = VerboseFileInput->isChecked();
  s->VerboseSequenceVerification = VerboseSequence->isChecked();
  s->IncludeDelayTime = IncludeDelayTime->isChecked();
  s->ExecuteFromTopLevel = ExecuteFromTopLevel->isChecked();
  // A stored time-out the box does not offer stays as it was.
  if (TimeOut->currentIndex() >= 0) s->TimeOutInDiagramLengths = TimeOut->currentIndex();
}

void TTBSettingsDialog::CmOk() {
  // The step holds the settings as they were, so that Undo brings them back.
  TimingDocSaveAction("Diagram Test Bench Settings");
  // Writing comes after the undo step and before the dialog ends.
  FromDialog();
  // Set on each OK, without comparing old and new settings.
  TimingDocSetDirtyFlag(true);
  EndOk();
}

void CreateTBSettingsDialog(QWidget* parent) {
  TTBSettingsDialog dialog(parent);
  kv::ExecDialog(dialog);
}
