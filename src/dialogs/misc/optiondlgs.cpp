#include "dialogs/misc/optiondlgs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string>

#include "app/controls/editnum.h"
#include "core/numformat.h"
#include "core/prop.h"
#include "dialogs/misc/dialoghost.h"
#include "document/diagrammanager.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/smartevent.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "options/style.h"
#include "platform/gdi.h"
#include "platform/qt/choosecolor.h"
#include "platform/qt/execdialog.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/timereadout.h"

namespace {

bool HaveDocument() { return GetTimingDiagramManager() && GetTimingDocument(); }

// The undo step of a dialog that changed the active diagram's settings.
void SaveAction(const char* label) { GetDialogsHost().TimingDocSaveAction(label); }

void SetDirty() { GetDialogsHost().SetDocumentDirty(); }

QWidget* MainWindowOr(QWidget* parent) {
  if (parent) return parent;
  if (TDgmView* v = GetDgmView()) return v->window();
  return QApplication::activeWindow();
}

std::string FieldText(const QLineEdit* field, int limit) { return field->text().left(limit).toStdString(); }

QLabel* Buddy(QWidget* parent, const QString& text, QWidget* field) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(field);
  return label;
}

QCheckBox* Check(TDialogBase& d, const char* text, int id) { return d.Id(new QCheckBox(d.tr(text), &d), id); }

}  // namespace

// --- design preferences ---------------------------------------------------------------------

const char* const kMouseFunctionNames[2] = {"toggle state buttons", "cycle state buttons"};
const char* const kDelayRuleNames[4] = {"earliest transitions", "latest transitions", "max uncertainty",
                                        "min uncertainty"};

TDesignOptionsDialog::TDesignOptionsDialog(QWidget* parent) : TDialogBase(parent, tr("Design Preferences")) {
  MiddleMouse = Id(new QComboBox(this), IDC_MIDDLEMOUSE);
  DelayRule = Id(new QComboBox(this), IDC_DELAYRULE);
  UndoBufSize = Id(new QComboBox(this), IDC_UNDOBUFSIZE);
  MeasureButtons = Check(*this, "&Measure buttons in the time readout", IDC_MEASUREBUTTONS);
  EventOverlap = Check(*this, "Allow &event overlap", IDC_EVENTOVERLAP);
  WarnDuplicate = Check(*this, "Warn on &duplicate parameter names", IDC_WARNDUPLICATE);
  WarnMinMax = Check(*this, "Warn when min is greater than ma&x", IDC_WARNMINMAX);
  SmartSharing = Check(*this, "&Smart parameter sharing", IDC_SMARTSHARING);
  UndoLevels = Id(new TEditInt(this, IDC_UNDOLEVELS, 4), IDC_UNDOLEVELS);
  UndoLevels->setMaxLength(3);
  auto* defaults = Id(new QPushButton(tr("De&faults"), this), IDC_DEFAULTS);
  connect(defaults, &QPushButton::clicked, this, [this] { HandleDefaultsClicked(); });

  auto* form = new QFormLayout;
  form->addRow(tr("Middle mouse &button:"), MiddleMouse);
  form->addRow(tr("Default delay &rule:"), DelayRule);
  form->addRow(tr("Undo buffer size (M&B):"), UndoBufSize);
  form->addRow(tr("&Undo levels:"), UndoLevels);
  auto* boxes = new QVBoxLayout;
  for (QCheckBox* b : {MeasureButtons, EventOverlap, WarnDuplicate, WarnMinMax, SmartSharing}) boxes->addWidget(b);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(defaults);
  bottom->addStretch();
  bottom->addWidget(MakeOkCancel());
  auto* top = new QVBoxLayout(this);
  top->addLayout(form);
  top->addLayout(boxes);
  top->addLayout(bottom);
  SetupWindow();
}

void TDesignOptionsDialog::SetupWindow() {
  for (const char* n : kMouseFunctionNames) MiddleMouse->addItem(n);
  for (const char* n : kDelayRuleNames) DelayRule->addItem(n);
  for (const char* n : {"1", "2", "4", "8", "16"}) UndoBufSize->addItem(n);
  ToDialog();
}

void TDesignOptionsDialog::ToDialog() {
  const TOptions* o = GetOptions();
  if (!o) return;
  const TPropList* props = GetAppPropList();
  const char* size = props ? props->GetValueOrBlank("UndoBufSize") : "";
  const QString value = *size ? QString::fromUtf8(size) : QString("1");
  // The entry the stored size begins with; a size none of the entries
  // begins with selects nothing.
  int found = -1;
  for (int i = 0; i < UndoBufSize->count() && found < 0; ++i)
    if (UndoBufSize->itemText(i).startsWith(value)) found = i;
  UndoBufSize->setCurrentIndex(found);
  MiddleMouse->setCurrentIndex(o->MiddleMouseFunction >= 0 && o->MiddleMouseFunction < 2 ? o->MiddleMouseFunction
                                                                                        : -1);
  DelayRule->setCurrentIndex(o->DefDelayRule >= 1 && o->DefDelayRule <= 4 ? o->DefDelayRule - 1 : -1);
  MeasureButtons->setChecked(o->MeasureButtons);
  EventOverlap->setChecked(!o->NoEventOverlap);
  WarnDuplicate->setChecked(o->WarnOnDuplicateParameters);
  WarnMinMax->setChecked(o->WarnMinMaxDialog);
  SmartSharing->setChecked(o->SmartParameterSharing);
  UndoLevels->setText(o->MultipleUndoSwitchedOff ? QString("0") : QString::number(o->UndoLevels));
}

void TDesignOptionsDialog::HandleDefaultsClicked() {
  const TOptions* o = GetOptions();
  if (!o) return;
  TDesignPrj prj{};
  TDesignIni ini{};
  o->FillDesignPrjStruct(&prj);
  o->FillDesignIniStruct(&ini);
  EventOverlap->setChecked(!prj.NoEventOverlap);
  DelayRule->setCurrentIndex(prj.DefDelayRule - 1);
  MiddleMouse->setCurrentIndex(ini.MiddleMouseFunction);
  UndoBufSize->setCurrentIndex(1);
  MeasureButtons->setChecked(ini.MeasureButtons);
  WarnDuplicate->setChecked(ini.WarnOnDuplicateParameters);
  WarnMinMax->setChecked(ini.WarnMinMaxDialog);
  SmartSharing->setChecked(ini.SmartParameterSharing);
  UndoLevels->setText(QString::number(ini.UndoLevels));
}

void TDesignOptionsDialog::FromDialog() {
  TOptions* o = GetOptions();
  if (!o) return;
  SetDirty();
  if (MiddleMouse->currentIndex() >= 0) o->MiddleMouseFunction = MiddleMouse->currentIndex();
  if (DelayRule->currentIndex() >= 0) o->DefDelayRule = DelayRule->currentIndex() + 1;
  // With no entry selected (a stored size none of them matched) the size
  // stays as it was.
  if (UndoBufSize->currentIndex() >= 0) {
    const std::string text = UndoBufSize->currentText().toStdString();
    if (TPropList* props = GetAppPropList()) props->AddNoDup("UndoBufSize", text.c_str());
    const std::size_t bytes = static_cast<std::size_t>(kv::ParseInt(text.c_str())) * 1048576u;
    // A new buffer of the same size would only throw away the one in use.
    if (bytes != o->UndoBufferBytes) {
      o->UndoBufferBytes = bytes;
      GetOptionsHost().NewBigHolder(bytes);
    }
  }
  if (MeasureButtons->isChecked() != o->MeasureButtons) {
    o->MeasureButtons = MeasureButtons->isChecked();
    if (TDgmView* v = GetDgmView(); v && v->TimeMeasure) v->TimeMeasure->update();
  }
  o->NoEventOverlap = !EventOverlap->isChecked();
  o->WarnOnDuplicateParameters = WarnDuplicate->isChecked();
  o->WarnMinMaxDialog = WarnMinMax->isChecked();
  o->SmartParameterSharing = SmartSharing->isChecked();
  const int levels = kv::ParseInt(FieldText(UndoLevels, 3).c_str());
  if (o->MultipleUndoSwitchedOff && levels == 0) return;
  if (levels != o->UndoLevels) {
    o->UndoLevels = levels;
    if (HaveDocument()) TimingDocResizeUndoHandler();
  }
  SaveAction("Change Design Prefs");
}

void TDesignOptionsDialog::CmOk() {
  FromDialog();
  EndOk();
}

void CreateDesignOptionsDialog() {
  TOptions* o = GetOptions();
  if (!o) return;
  const int rule = o->DefDelayRule;
  TDesignOptionsDialog dialog(MainWindowOr(nullptr));
  kv::ExecDialog(dialog);
  if (o->DefDelayRule != rule && HaveDocument()) {
    ReparseAll();
    UnkinkDiagram(true);
  }
  if (TDgmView* v = GetDgmView()) v->DrawWnd->Invalidate(true);
}

// --- snapping grids ------------------------------------------------------------------------------

double ReadGridStep(const char* text) {
  // Whole base time units only: the integer the first 15 characters begin with.
  const std::string head = std::string(text ? text : "").substr(0, 15);
  const long v = std::strtol(head.c_str(), nullptr, 10);
  return v > 0 ? static_cast<double>(v) : 1.0;
}

TGridDialog::TGridDialog(QWidget* parent) : TDialogBase(parent, tr("Grid, Edge and Text")) {
  TextGridX = Id(new TEditF(this, IDC_TEXTGRIDX, 15), IDC_TEXTGRIDX);
  TextGridY = Id(new TEditInt(this, IDC_TEXTGRIDY, 5), IDC_TEXTGRIDY);
  TextGridY->setMaxLength(4);
  EdgeGridX = Id(new TEditF(this, IDC_EDGEGRIDX, 15), IDC_EDGEGRIDX);
  auto* unit1 = Id(new QLabel(this), IDC_UNIT1);
  auto* unit2 = Id(new QLabel(this), IDC_UNIT2);
  auto* grid = new QGridLayout;
  grid->addWidget(Buddy(this, tr("Text grid &X:"), TextGridX), 0, 0);
  grid->addWidget(TextGridX, 0, 1);
  grid->addWidget(unit1, 0, 2);
  grid->addWidget(Buddy(this, tr("Text grid &Y:"), TextGridY), 1, 0);
  grid->addWidget(TextGridY, 1, 1);
  grid->addWidget(Buddy(this, tr("&Edge grid X:"), EdgeGridX), 2, 0);
  grid->addWidget(EdgeGridX, 2, 1);
  grid->addWidget(unit2, 2, 2);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addWidget(MakeOkCancel());
  SetupWindow();
}

void TGridDialog::SetupWindow() { ToDialog(); }

void TGridDialog::ToDialog() {
  const TOptions* o = GetOptions();
  if (!o) return;
  const QString unit = QString::fromUtf8(TOptions::UnitText(o->GetBaseTimeUnit()));
  Ctl<QLabel>(IDC_UNIT1)->setText(unit);
  Ctl<QLabel>(IDC_UNIT2)->setText(unit);
  // The steps are shown as stored: a step of 2.5 read from a diagram file
  // comes back as 2.5 on OK.
  // The steps are whole base time units; a fraction read from a file is cut.
  auto whole = [](double v) {
    return std::isfinite(v) && std::fabs(v) < 2e9 ? QString::number(static_cast<int>(v)) : QString("1");
  };
  TextGridX->setText(whole(o->TextGridX));
  TextGridY->setText(QString::number(o->TextGridY));
  EdgeGridX->setText(whole(o->EdgeGridX));
}

int TGridDialog::FromDialog() {
  TOptions* o = GetOptions();
  if (!o) return 0;
  o->TextGridX = ReadGridStep(FieldText(TextGridX, 15).c_str());
  const double y = std::trunc(kv::ParseDouble(FieldText(TextGridY, 15).c_str()));
  o->TextGridY = y >= 1.0 && y < 1e9 ? static_cast<int>(y) : 1;
  o->EdgeGridX = ReadGridStep(FieldText(EdgeGridX, 15).c_str());
  // The snapshot is taken after the change, so that undo returns to the
  // grids before it.
  SaveAction("Change Grid Settings");
  return 0;
}

void TGridDialog::CmOk() {
  FromDialog();
  SetDirty();
  EndOk();
}

void CreateGridDlg() {
  TDgmView* v = GetDgmView();
  TGridDialog dialog(v ? static_cast<QWidget*>(v) : MainWindowOr(nullptr));
  kv::ExecDialog(dialog);
}

// --- the external simulator --------------------------------------------------------------------

// The simulator's programs carry no extension here.
const char* const MODELSIM_FILE_FILTER = "All Files (*)";

std::string ModelSimDirectoryFromField(const std::string& field) {
  const auto first = field.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = field.find_last_not_of(" \t");
  std::string dir = field.substr(first, last - first + 1);
  if (dir.back() != '/') dir += '/';
  return dir;
}

TExternalProgramSettingsDialog::TExternalProgramSettingsDialog(QWidget* parent)
    : TDialogBase(parent, tr("External Program Settings")) {
  Path = Id(new QLineEdit(this), IDC_PATH);
  Path->setMaxLength(1023);
  Path->setMinimumWidth(QFontMetrics(font()).averageCharWidth() * 44);
  auto* browse = Id(new QPushButton(tr("&Browse..."), this), IDC_BROWSE);
  Enable = Check(*this, "&Enable ModelSim integration", IDC_ENABLE);
  Launch = Check(*this, "&Launch ModelSim on build", IDC_LAUNCH);
  PerlScript = Check(*this, "Generate ModelSim &Perl script", IDC_PERLSCRIPT);
  BatchFile = Check(*this, "Generate ModelSim ba&tch file", IDC_BATCHFILE);
  connect(browse, &QPushButton::clicked, this, [this] { CmBrowse(); });
  connect(Enable, &QCheckBox::clicked, this, [this] { HandleEnableIntegrationClicked(); });

  auto* pathBox = new QGroupBox(tr("Directory of the ModelSim programs (vsim)"), this);
  auto* pathRow = new QHBoxLayout(pathBox);
  pathRow->addWidget(Path, 1);
  pathRow->addWidget(browse);
  auto* flags = new QVBoxLayout;
  flags->addWidget(Enable);
  for (QCheckBox* b : {Launch, PerlScript, BatchFile}) {
    auto* row = new QHBoxLayout;
    row->addSpacing(20);
    row->addWidget(b);
    flags->addLayout(row);
  }
  auto* top = new QVBoxLayout(this);
  top->addWidget(pathBox);
  top->addLayout(flags);
  top->addWidget(MakeOkCancel());
  SetupWindow();
}

void TExternalProgramSettingsDialog::SetupWindow() { ToDialog(); }

void TExternalProgramSettingsDialog::ToDialog() {
  const TOptions* o = GetOptions();
  if (!o) return;
  Path->setText(QString::fromUtf8(static_cast<const char*>(o->ModelSimPath)));
  Enable->setChecked(o->EnableModelSimIntegration);
  Launch->setChecked(o->LaunchModelSim);
  PerlScript->setChecked(o->GenerateModelSimPerlScript);
  BatchFile->setChecked(o->GenerateModelSimBatchFile);
  HandleEnableIntegrationClicked();
}

void TExternalProgramSettingsDialog::HandleEnableIntegrationClicked() {
  const bool on = Enable->isChecked();
  for (QCheckBox* b : {Launch, PerlScript, BatchFile}) b->setEnabled(on);
}

void TExternalProgramSettingsDialog::CmBrowse() {
  const QFileInfo current(Path->text().trimmed());
  const QString dir = current.isDir() ? current.filePath() : current.path();
  const std::string chosen =
      kv::OpenFileDialog(MainWindowOr(nullptr), "Select MopdelSim Executable:", MODELSIM_FILE_FILTER, dir);
  if (chosen.empty()) return;
  // The setting names the directory the programs are in, not one program.
  const QFileInfo file(QString::fromStdString(chosen));
  Path->setText(file.isDir() ? file.filePath() : file.path());
}

void TExternalProgramSettingsDialog::FromDialog() {
  TOptions* o = GetOptions();
  if (!o) return;
  const std::string dir = ModelSimDirectoryFromField(FieldText(Path, 1023));
  if (!dir.empty()) o->ModelSimPath = dir.c_str();
  o->EnableModelSimIntegration = Enable->isChecked();
  o->LaunchModelSim = Launch->isChecked();
  o->GenerateModelSimBatchFile = BatchFile->isChecked();
  o->GenerateModelSimPerlScript = PerlScript->isChecked();
  SaveAction("Change External Program Settings");
}

void TExternalProgramSettingsDialog::CmOk() {
  FromDialog();
  EndOk();
}

bool CreateExternalProgramSettingsDlg(QWidget* parent) {
  TExternalProgramSettingsDialog dialog(MainWindowOr(parent));
  return kv::ExecDialog(dialog) == QDialog::Accepted;
}

// --- the source editor -------------------------------------------------------------------------

TEditorWindowsHook& EditorWindowsHook() {
  static TEditorWindowsHook hook;
  return hook;
}

TEditOptionsDialog::TEditOptionsDialog(QWidget* parent) : TDialogBase(parent, tr("Editor Preferences")) {
  TabWidth = Id(new QLineEdit(this), IDC_TABWIDTH);
  TabWidth->setMaxLength(399);
  static const char* const kChoices[3] = {"Colour the &syntax", "&No syntax colouring",
                                          "Colour the syntax (&default)"};
  auto* colouring = new QGroupBox(tr("Syntax colouring"), this);
  auto* column = new QVBoxLayout(colouring);
  for (int i = 0; i < 3; ++i) {
    Highlight[i] = Id(new QRadioButton(tr(kChoices[i]), colouring), IDC_HIGHLIGHT0 + i);
    column->addWidget(Highlight[i]);
  }
  PrintInColor = Check(*this, "&Print in colour", IDC_PRINTCOLOR);
  UsingEmacs = Check(*this, "Use an e&xternal editor", IDC_EMACS);
  auto* background = Id(new QPushButton(tr("&Background..."), this), IDC_BACKGROUND);
  auto* fontButton = Id(new QPushButton(tr("&Font..."), this), IDC_FONT);
  connect(background, &QPushButton::clicked, this, [this] { CmEditBkgnd(); });
  connect(fontButton, &QPushButton::clicked, this, [this] { CmEditFont(); });

  auto* form = new QFormLayout;
  form->addRow(tr("&Tab width (spaces):"), TabWidth);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(background);
  buttons->addWidget(fontButton);
  buttons->addStretch();
  auto* top = new QVBoxLayout(this);
  top->addLayout(form);
  top->addWidget(colouring);
  top->addWidget(PrintInColor);
  top->addWidget(UsingEmacs);
  top->addLayout(buttons);
  top->addWidget(MakeOkCancel());
  SetupWindow();
}

void TEditOptionsDialog::SetupWindow() { ToDialog(); }

void TEditOptionsDialog::ToDialog() {
  const TOptions* o = GetOptions();
  if (!o) return;
  // Radio buttons of one group exclude each other only while one is on;
  // for a value outside 0 to 2 none may show checked.
  for (QRadioButton* b : Highlight) b->setAutoExclusive(false);
  for (unsigned i = 0; i < 3; ++i) Highlight[i]->setChecked(o->WhenToHighlight == i);
  for (QRadioButton* b : Highlight) b->setAutoExclusive(true);
  TabWidth->setText(QString::number(GetOptionsHost().GetTabSpaces()));
  PrintInColor->setChecked(o->EditWindowPrintInColor);
  UsingEmacs->setVisible(false);
}

void TEditOptionsDialog::FromDialog() {
  TOptions* o = GetOptions();
  if (!o) return;
  GetOptionsHost().SetTabSpaces(kv::ParseInt(FieldText(TabWidth, 4).c_str()));
  for (unsigned i = 0; i < 3; ++i)
    if (Highlight[i]->isChecked()) {
      o->WhenToHighlight = i;
      break;
    }
  o->EditWindowPrintInColor = PrintInColor->isChecked();
  o->UsingEmacs = UsingEmacs->isChecked();
}

void TEditOptionsDialog::CmOk() {
  FromDialog();
  EndOk();
  if (EditorWindowsHook().RefreshAll) EditorWindowsHook().RefreshAll();
}

void TEditOptionsDialog::CmEditBkgnd() {
  TOptions* o = GetOptions();
  if (!o) return;
  COLORREF c = o->EditWndBackColor;
  if (kv::ChooseColor(MainWindowOr(nullptr), c, o->CustomColors)) o->EditWndBackColor = c;
  if (EditorWindowsHook().SetBackgrounds) EditorWindowsHook().SetBackgrounds(o->EditWndBackColor);
}

void TEditOptionsDialog::CmEditFont() {
  TOptions* o = GetOptions();
  TDiagramStyle* style = GetDiagramStyle();
  if (!o || !style) return;
  bool chosen = false;
  {
    std::unique_ptr<TGdiDC> dc = CreateScreenDC();
    chosen = style->EditWndFont.LoadFontDialog(nullptr, dc.get());
  }
  if (chosen) o->DefaultStyle = *style;
  if (EditorWindowsHook().SetDefaultFont) EditorWindowsHook().SetDefaultFont(style->EditWndFont);
}

void CreateEditOptionsDialog(QWidget* parent) {
  TEditOptionsDialog dialog(MainWindowOr(parent));
  kv::ExecDialog(dialog);
}
