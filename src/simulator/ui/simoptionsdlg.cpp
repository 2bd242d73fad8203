/*
 * Builds and runs the dialog that edits simulation settings kept in two places: register defaults
 * in the active diagram's property list, and simulation choices in the program's options. The
 * constructor creates the controls and then fills them through SetupWindow and ToDialog. Edits
 * stay in the controls until CmOk calls FromDialog, which writes both stores and then passes the
 * continuous simulation state to the simulator host. The diagram and the options are looked up
 * again on each transfer, and either may be absent.
 */
#include "simulator/ui/simoptionsdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/controls/editnum.h"
#include "document/diagrammanager.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/dirs.h"
#include "platform/qt/execdialog.h"
#include "simulator/backend.h"

namespace {
// A null pointer becomes an empty string, so option and property texts can be passed in unchecked.
QString Q(const char* s) { return QString::fromUtf8(s ? s : ""); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// The display time unit as the three unit labels name it.
const char* DisplayTimeUnitLabel() {
  static const char* const kLabels[] = {"fs", "ps", "ns", "us", "ms", "sec", "ks", "Ms"};
  TOptions* o = GetOptions();
  // Without options the index is -1, which fails the range test below and gives an empty label; a
  // unit of 2 gives "ns".
  const int u = o ? int(o->GetDisplayTimeUnit()) : -1;
  return u >= 0 && u < 8 ? kLabels[u] : "";
}

// A signal box: its first entry, then the names of the diagram's rows.
QComboBox* SignalCombo(QWidget* parent, const char* first) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  box->addItem(Q(first));
  // The rows are asked for only when a timing document exists. Entries that are not signals, or
  // whose key is empty, are left out.
  if (TSigObjList* rows = GetTimingDocument() ? GetScrSignals() : nullptr)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (e->item && e->item->ToSignal() && *e->item->GetHashKey()) box->addItem(Q(e->item->GetHashKey()));
  return box;
}

// Selects the matching entry if there is one, then sets the edit text as well. A stored value that
// is not in the list, such as a signal since renamed, therefore still shows and is written back
// unchanged on OK.
void SetBoxText(QComboBox* box, const char* text) {
  const int i = box->findText(Q(text));
  if (i >= 0) box->setCurrentIndex(i);
  if (box->isEditable()) box->setEditText(Q(text));
}

// A property that is missing counts as checked; only one that is present and not true clears the
// box.
bool CheckedByProp(const TPropList& props, const char* name) { return !props.Find(name) || props.Is(name); }

std::string Cut(const QString& text) {
  std::string s = S(text);
  // The limit counts UTF-8 bytes, not characters: a text of 450 bytes keeps its first 399.
  if (s.size() > 399) s.resize(399);
  return s;
}
}  // namespace

// Bare file names, because the simulator's Compile joins the chosen one to the program's
// directory. The header fixes the array's size, so change both together.
const char* const TSimOptionsDialog::kLibraries[4] = {"inertialdelay.v", "transportdelay.v", "exactdelay.v", ""};

// Appends to what the box already holds. FromDialog stores the displayed text itself, so rewording
// an entry also changes the value written to diagrams.
void FillTimingModelCombo(QComboBox* box) {
  for (const char* t : {"min only", "max only", "typical", "minmax"}) box->addItem(Q(t));
}

void FillStartupStateCombo(QComboBox* box) {
  for (const char* t : {"unknown", "low", "high"}) box->addItem(Q(t));
}

TSimOptionsDialog::TSimOptionsDialog(QWidget* parent, TPropList*) : TDialogBase(parent, "Simulation Options") {
  // Kept only for the Defaults button; the dialog opens with the stored values, not with these.
  fDefaults.SetSimulationDefaults();
  auto* top = new QVBoxLayout(this);

  auto* modes = new QGroupBox("Simulation", this);
  auto* modesLayout = new QVBoxLayout(modes);
  fContinuousSim = Id(new QCheckBox("Continuous simulation (simulate after each change)", modes), 24);
  fContinuousModel = Id(new QCheckBox("Auto-create test bench and tree", modes), 11);
  modesLayout->addWidget(fContinuousSim);
  modesLayout->addWidget(fContinuousModel);
  top->addWidget(modes);

  auto* regs = new QGroupBox("Default register settings", this);
  auto* grid = new QGridLayout(regs);
  int row = 0;
  // Places one caption, control and optional unit label, then moves to the next row. The nine
  // calls use rows 0 to 8, so the check boxes further down land on rows 9 to 11.
  auto label = [&](const char* text, int id, QWidget* control, QLabel* unit = nullptr) {
    grid->addWidget(Id(new QLabel(Q(text), regs), id), row, 0);
    grid->addWidget(control, row, 1);
    if (unit) grid->addWidget(unit, row, 2);
    ++row;
  };
  fTimingModel = Id(new QComboBox(regs), 23);
  fTimingModel->setEditable(true);
  label("Timing model:", 27, fTimingModel);
  fClockToOut = Id(new TEditF(regs, 22, 20), 22);
  fSetup = Id(new TEditF(regs, 16, 20), 16);
  fHold = Id(new TEditF(regs, 15, 20), 15);
  // These labels stay blank until SetControlsFromPropList writes the display time unit into them.
  for (int i = 0; i < 3; ++i) fUnits[i] = Id(new QLabel(regs), 28 + i);
  label("Clock to out:", 1274, fClockToOut, fUnits[0]);
  label("Setup:", 1275, fSetup, fUnits[1]);
  label("Hold:", 1276, fHold, fUnits[2]);
  fEdgeLevel = Id(new QComboBox(regs), 18);
  fEdgeLevel->setEditable(true);
  label("Edge or level:", 1271, fEdgeLevel);
  fClock = Id(SignalCombo(regs, "Unclocked"), 17);
  label("Clock:", 1270, fClock);
  fSet = Id(SignalCombo(regs, "Not Used"), 19);
  label("Set:", 1272, fSet);
  fClear = Id(SignalCombo(regs, "Not Used"), 20);
  label("Clear:", 1273, fClear);
  fClockEnable = Id(SignalCombo(regs, "Not Used"), 21);
  label("Clock enable:", 1278, fClockEnable);
  fActiveLowSetClear = Id(new QCheckBox("Active low set and clear", regs), 12);
  fAsyncSetClear = Id(new QCheckBox("Asynchronous set and clear", regs), 13);
  fActiveLowClockEnable = Id(new QCheckBox("Active low clock enable", regs), 14);
  grid->addWidget(fActiveLowSetClear, row++, 0, 1, 3);
  grid->addWidget(fAsyncSetClear, row++, 0, 1, 3);
  grid->addWidget(fActiveLowClockEnable, row++, 0, 1, 3);
  top->addWidget(regs);

  auto* model = new QGroupBox("Generated model", this);
  auto* modelGrid = new QGridLayout(model);
  fInertial = Id(new QRadioButton("Inertial delays", model), 1209);
  fTransport = Id(new QRadioButton("Transport delays", model), 1210);
  modelGrid->addWidget(fInertial, 0, 0);
  modelGrid->addWidget(fTransport, 0, 1);
  modelGrid->addWidget(Id(new QLabel("Flip-flop library:", model), 1277), 1, 0);
  fLibrary = Id(new QComboBox(model), 1080);
  fLibrary->setEditable(true);
  modelGrid->addWidget(fLibrary, 1, 1);
  top->addWidget(model);

  auto* buttons = new QHBoxLayout;
  auto* defaults = Id(new QPushButton("Defaults", this), 10);
  connect(defaults, &QPushButton::clicked, this, [this] { CmDefaults(); });
  buttons->addWidget(defaults);
  buttons->addStretch();
  buttons->addWidget(MakeOkCancel(true));
  top->addLayout(buttons);

  // Context-help numbers of the controls.
  const std::pair<QWidget*, int> help[] = {
      {fContinuousSim, 266}, {fContinuousModel, 268}, {fTimingModel, 267}, {fClockToOut, 287}, {fSetup, 290},
      {fHold, 294},          {fActiveLowSetClear, 283}, {fAsyncSetClear, 284}, {fActiveLowClockEnable, 283},
      {fEdgeLevel, 270},     {fClock, 269},            {fSet, 271},          {fClear, 282},
      {fClockEnable, 285},   {fInertial, 295},         {fTransport, 296},    {fLibrary, 297}};
  for (const auto& [w, id] : help) w->setProperty("helpId", id);
  // Must follow the creation of all controls, since it fills them.
  SetupWindow();
}

// Points into the active diagram's document, which keeps ownership; null when there is no manager,
// diagram or document.
TPropList* TSimOptionsDialog::DiagramProps() const {
  TTimingDiagramManager* m = GetTimingDiagramManager();
  TTimingDiagram* d = m ? m->GetTimingDiagram() : nullptr;
  return d && d->document ? &d->document->ProjProps : nullptr;
}

void TSimOptionsDialog::SetupWindow() {
  FillTimingModelCombo(fTimingModel);
  // The entries are added before ToDialog so that SetBoxText can find and select the stored one.
  for (const char* t : {"neg", "pos", "both", "low", "high", "Varies"}) fEdgeLevel->addItem(Q(t));
  ToDialog();
}

void TSimOptionsDialog::SetControlsFromPropList(const TPropList& p) {
  SetBoxText(fTimingModel, p.GetValueOrBlank("DefaultTimingModel"));
  fClockToOut->setText(Q(p.GetValueOrBlank("DefaultClockToOutLH")));
  fSetup->setText(Q(p.GetValueOrBlank("DefaultSetup")));
  fHold->setText(Q(p.GetValueOrBlank("DefaultHold")));
  SetBoxText(fEdgeLevel, p.GetValueOrBlank("DefaultEdgeLevel"));
  SetBoxText(fClock, p.GetValueOrBlank("DefaultClock"));
  SetBoxText(fSet, p.GetValueOrBlank("DefaultSet"));
  SetBoxText(fClear, p.GetValueOrBlank("DefaultClear"));
  SetBoxText(fClockEnable, p.GetValueOrBlank("DefaultClockEnable"));
  fActiveLowSetClear->setChecked(CheckedByProp(p, "DefaultActiveLowSetClear"));
  fAsyncSetClear->setChecked(CheckedByProp(p, "DefaultAsyncSetClear"));
  fActiveLowClockEnable->setChecked(CheckedByProp(p, "DefaultActiveLowClockEnable"));
  for (QLabel* u : fUnits) u->setText(Q(DisplayTimeUnitLabel()));
}

void TSimOptionsDialog::ToDialog() {
  // Stands in when no diagram is active: the texts come out blank and the three register check
  // boxes checked.
  static const TPropList kEmpty;
  TPropList* props = DiagramProps();
  SetControlsFromPropList(props ? *props : kEmpty);
  TOptions* o = GetOptions();
  // The options hold "off" flags while the boxes say "on", hence the negation here and in
  // FromDialog. Without options both boxes are cleared.
  fContinuousSim->setChecked(o && !o->ContinuousSimulationOff);
  fContinuousModel->setChecked(o && !o->ContinuousCreateModelOff);
  (o && o->GetDelayMode() == 1 ? fTransport : fInertial)->setChecked(true);
  // Each call appends these names again, so ToDialog is meant to run once per dialog.
  for (const char* lib : kLibraries) fLibrary->addItem(Q(lib));
  // Set after the entries, because adding the first item to an empty box makes it current and
  // replaces the edit text.
  fLibrary->setEditText(Q(o ? static_cast<const char*>(o->FlipFlopLibrary) : ""));
}

void TSimOptionsDialog::FromDialog() {
  // Comes before the first property write, while the document still has its old values.
  if (GetTimingDiagramManager() && GetTimingDocument()) TimingDocSaveAction("Change Simulation Options");
  TOptions* o = GetOptions();
  if (o) o->ContinuousCreateModelOff = !fContinuousModel->isChecked();
  // With no active diagram the register settings are dropped, but the options are still saved.
  if (TPropList* p = DiagramProps()) {
    p->AddNoDup("DefaultTimingModel", Cut(fTimingModel->currentText()).c_str());
    p->AddNoDup("DefaultClockToOutLH", Cut(fClockToOut->text()).c_str());
    p->AddNoDup("DefaultSetup", Cut(fSetup->text()).c_str());
    p->AddNoDup("DefaultHold", Cut(fHold->text()).c_str());
    p->SetBoolean("DefaultActiveLowSetClear", fActiveLowSetClear->isChecked());
    p->SetBoolean("DefaultAsyncSetClear", fAsyncSetClear->isChecked());
    p->SetBoolean("DefaultActiveLowClockEnable", fActiveLowClockEnable->isChecked());
    p->AddNoDup("DefaultEdgeLevel", Cut(fEdgeLevel->currentText()).c_str());
    p->AddNoDup("DefaultClock", Cut(fClock->currentText()).c_str());
    p->AddNoDup("DefaultSet", Cut(fSet->currentText()).c_str());
    p->AddNoDup("DefaultClear", Cut(fClear->currentText()).c_str());
    p->AddNoDup("DefaultClockEnable", Cut(fClockEnable->currentText()).c_str());
  }
  if (o) {
    // The two radio buttons share a parent and so exclude each other; testing one is enough.
    o->SimulationDelayMode = fTransport->isChecked() ? 1 : 0;
    o->FlipFlopLibrary = S(fLibrary->currentText()).c_str();
    o->SetVerilogLibDir(kv::ProgramDir().c_str());
  }
  // Runs last, when the properties and options above already hold the new values.
  GetSimulatorHost().SetContinuousSimulationState(fContinuousSim->isChecked());
}

void TSimOptionsDialog::CmOk() {
  FromDialog();
  EndOk();
}

// Changes only the controls, so nothing is stored until OK. The delay mode and the flip-flop
// library keep their current choice.
void TSimOptionsDialog::CmDefaults() {
  SetControlsFromPropList(fDefaults);
  fContinuousSim->setChecked(true);
  fContinuousModel->setChecked(true);
}

void CreateSimOptionsDlg(QWidget* parent, TPropList* props) {
  TSimOptionsDialog dialog(parent, props);
  // The result is not needed, as CmOk has already stored the settings by the time this returns.
  kv::ExecDialog(dialog);
}
