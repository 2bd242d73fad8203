/*
 * Builds and drives the modeless palette that turns a listed macro into a call with run modes.
 * Showing it fills the list through SetupWindow and UpdateList, and ResetOptions then puts the
 * choices back to their defaults. Row changes and radio clicks go to HandleClick, which rewrites
 * the preview; a double click goes to HandleDoubleClick, which builds the call again from the list
 * item and inserts it. The free functions at the end manage the one instance through
 * gInsertMacroDialog.
 */
#include "testbench/ui/macrodlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

#include "editor/ui/sourcelist.h"
#include "testbench/macrotext.h"
#include "testbench/tbhost.h"

TInsertMacroDialog* gInsertMacroDialog = nullptr;

namespace {
template <class W>
W* Id(W* w, int id) {
  w->setObjectName(QString("IDC_%1").arg(id));
  return w;
}
}  // namespace

TInsertMacroDialog::TInsertMacroDialog(QWidget* parent) : TSelfSizingDialog(parent, "Insert Harrowquill Macro", false) {
  setWindowTitle(tr("Insert Test Bench Macro"));
  setModal(false);
  MacroList = Id(new QListWidget(this), IDC_MACROLIST);
  const QFontMetrics fm(font());
  MacroList->setMinimumSize(fm.averageCharWidth() * 60, fm.height() * 12);
  Preview = Id(new QLineEdit(this), IDC_PREVIEW);
  // QLineEdit cuts text at 32767 characters by default; the limit is lifted so that a long call is
  // shown whole.
  Preview->setMaxLength(std::numeric_limits<int>::max());
  Once = Id(new QRadioButton(tr("&Once"), this), IDC_ONCE);
  Looping = Id(new QRadioButton(tr("&Looping"), this), IDC_LOOPING);
  Wait = Id(new QRadioButton(tr("&Wait for completion"), this), IDC_WAIT);
  NoWait = Id(new QRadioButton(tr("&No wait"), this), IDC_NOWAIT);

  // Adding the radio buttons to a group box's layout makes that box their parent. Qt keeps radio
  // buttons exclusive among siblings, so each pair switches on its own.
  auto* repetition = new QGroupBox(tr("Repetition"), this);
  auto* r = new QVBoxLayout(repetition);
  r->addWidget(Once);
  r->addWidget(Looping);
  auto* waiting = new QGroupBox(tr("Waiting"), this);
  auto* w = new QVBoxLayout(waiting);
  w->addWidget(Wait);
  w->addWidget(NoWait);
  auto* modes = new QHBoxLayout;
  modes->addWidget(repetition);
  modes->addWidget(waiting);
  modes->addStretch(1);

  auto* listLabel = new QLabel(tr("&Macros (double-click inserts into the source editor):"), this);
  listLabel->setBuddy(MacroList);
  auto* previewLabel = new QLabel(tr("&Call:"), this);
  previewLabel->setBuddy(Preview);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  ok->setObjectName("IDC_1");
  cancel->setObjectName("IDC_2");
  cancel->setText(tr("Close"));
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(listLabel);
  outer->addWidget(MacroList, 1);
  outer->addWidget(previewLabel);
  outer->addWidget(Preview);
  outer->addLayout(modes);
  outer->addWidget(buttons);

  connect(MacroList, &QListWidget::currentRowChanged, this, [this] { HandleClick(); });
  connect(MacroList, &QListWidget::itemDoubleClicked, this, [this] { HandleDoubleClick(); });
  for (QRadioButton* b : {Once, Looping, Wait, NoWait}) connect(b, &QRadioButton::clicked, this, [this] { HandleClick(); });
  connect(ok, &QPushButton::clicked, this, [this] { CmOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { CmCancel(); });
}

// The main window may delete the palette as its child; clearing the pointer here keeps the free
// functions from using a dead dialog.
TInsertMacroDialog::~TInsertMacroDialog() {
  if (gInsertMacroDialog == this) gInsertMacroDialog = nullptr;
}

void TInsertMacroDialog::SetupWindow() {
  TSelfSizingDialog::SetupWindow();
  UpdateList();
}

std::string TInsertMacroDialog::GetCommentString() {
  return ::GetCommentString(TestBenchHost().GetSimulationLanguage());
}

// When the host delivers no macros the old rows stay. Signals are blocked during the refill, so
// clearing the list does not run HandleClick and the preview keeps its text.
void TInsertMacroDialog::UpdateList() {
  std::vector<ITestBenchHost::TMacro> macros;
  if (!TestBenchHost().GetApplyMacros(macros)) return;
  const std::string language = TestBenchHost().GetSimulationLanguage();
  const std::string project = TestBenchHost().GetProjectBaseName();
  MacroList->blockSignals(true);
  MacroList->clear();
  for (const auto& m : macros) MacroList->addItem(QString::fromStdString(MacroEntryText(m, language, project)));
  MacroList->blockSignals(false);
}

void TInsertMacroDialog::ResetOptions() {
  Once->setChecked(true);
  Wait->setChecked(true);
  if (MacroList->count() > 0) {
    MacroList->blockSignals(true);
    MacroList->setCurrentRow(0);
    MacroList->blockSignals(false);
  }
  // Called directly because the list's signals were blocked and setChecked does not emit clicked.
  HandleClick();
}

// Only Looping and NoWait are read; their partners Once and Wait are the false cases.
std::string TInsertMacroDialog::AddModeInfo(const std::string& text) const {
  return ::AddModeInfo(text, Looping->isChecked(), NoWait->isChecked());
}

void TInsertMacroDialog::HandleClick() {
  QListWidgetItem* item = MacroList->currentItem();
  if (!item || !item->isSelected()) return;
  Preview->clear();
  Preview->setText(QString::fromStdString(AddModeInfo(item->text().toStdString())));
}

// Works from the list item, so text typed into the preview is not inserted. The plain call follows
// only when inserting the commented copy succeeded.
void TInsertMacroDialog::HandleDoubleClick() {
  QListWidgetItem* item = MacroList->currentItem();
  if (!item || !item->isSelected()) return;
  const std::string call = AddModeInfo(item->text().toStdString());
  if (gActiveEditList->InsertAtCurrent(GetCommentString() + call, true)) gActiveEditList->InsertAtCurrent(call, true);
}

// Empty on purpose of staying open: accept() also ends here, so QDialog's own closing does not
// run.
void TInsertMacroDialog::CmOk() {}

void TInsertMacroDialog::CmCancel() { TSelfSizingDialog::CmCancel(); }

void InitInsertMacrosDialog(QWidget* mainWindow) {
  if (!gInsertMacroDialog) gInsertMacroDialog = new TInsertMacroDialog(mainWindow);
}

void CreateInsertMacrosDialog() {
  TInsertMacroDialog* d = gInsertMacroDialog;
  if (!d) return;
  if (!d->isVisible()) {
    // Showing runs SetupWindow, which fills the list.
    d->show();
    // Must follow show(), since it selects the first row of the list that showing has just filled.
    d->ResetOptions();
    return;
  }
  // An open palette keeps its run modes; only the rows are renewed.
  d->UpdateList();
  d->raise();
  d->activateWindow();
}

// A hidden palette is skipped because the next show refills it.
void UpdateMacroPalette() {
  if (gInsertMacroDialog && gInsertMacroDialog->isVisible()) gInsertMacroDialog->UpdateList();
}

void RemoveInsertMacroDlg() {
  delete gInsertMacroDialog;
  gInsertMacroDialog = nullptr;
}
