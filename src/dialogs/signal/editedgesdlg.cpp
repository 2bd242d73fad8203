/*
 * Reads a time range and an operation from the fields, then deletes or moves the edges of the
 * chosen rows. The values pass through Record: ToDialog shows it, FromDialog reads the fields back
 * into it and parses the range into From and To, and EditEdges works from those alone, so OK and
 * Apply both call FromDialog first. The single instance hangs on gEditEdgesDialog, which the
 * functions at the end create, show, close and delete.
 */
#include "dialogs/signal/editedgesdlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <charconv>
#include <cstring>

#include "app/controls/histctl.h"
#include "core/active.h"
#include "core/mystring.h"
#include "dialogs/misc/dialoghost.h"
#include "model/signals/siglist.h"
#include "options/fixtime.h"
#include "options/histlist.h"
#include "platform/qt/qtplatform.h"
#include "view/editedges.h"
#include "view/ui/namewnd.h"

TEditEdgesDialog* gEditEdgesDialog = nullptr;

namespace {
// The limit counts UTF-8 bytes, while the fields' own maximum length counts Qt characters, so
// non-ASCII text that fits its field can still be cut here.
std::string Bounded(const QString& text, unsigned limit) {
  const QByteArray bytes = text.toUtf8();
  std::string s(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (s.size() > limit) s.resize(limit);
  return s;
}

// The leading decimal number of the text, as the C library reads one;
// false when the text does not start with a number.
bool LeadingNumber(const std::string& text, double& value) {
  // Text after the number is ignored: "12.5 ns" gives 12.5. The decimal separator is a point in
  // every locale. On failure value is 0.
  const char* p = text.c_str();
  const char* end = p + text.size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  // std::from_chars accepts a minus sign but no plus sign, so "+5" would fail without this step.
  if (p < end && *p == '+') ++p;
  value = 0.0;
  return std::from_chars(p, end, value).ec == std::errc();
}

std::string TimeText(double baseTime) {
  TMyString text;
  TFixTime(baseTime).StrValue(text);
  return static_cast<const char*>(text);
}

// Looked up on each call, so labels and deletions follow a change of the display unit.
const char* DisplayUnitName() { return unitstr[CurrentDisplayTimeUnit()]; }
}  // namespace

TEditEdgesDialog::TEditEdgesDialog(QWidget* parent) : TSelfSizingDialog(parent, "Edit Waveform Edges", false) {
  setWindowTitle("Edit Waveform Edges");
  setModal(false);
  auto named = [](QWidget* w, int id) {
    w->setObjectName(IdName(id));
    return w;
  };
  FromTime = static_cast<QLineEdit*>(named(new QLineEdit(this), IDC_FROMTIME));
  ToTime = static_cast<QLineEdit*>(named(new QLineEdit(this), IDC_TOTIME));
  for (QLineEdit* e : {FromTime, ToTime}) {
    e->setMaxLength(static_cast<int>(TEditEdgesRecord::kTimeLength));
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(12, '0')));
  }
  FromUnit = static_cast<QLabel*>(named(new QLabel(this), IDC_FROMUNIT));
  ToUnit = static_cast<QLabel*>(named(new QLabel(this), IDC_TOUNIT));
  // Room for every unit's name, so the layout need not change with the unit.
  for (QLabel* l : {FromUnit, ToUnit}) l->setMinimumWidth(l->fontMetrics().horizontalAdvance("Ms") + 2);
  // Without the global history lists the equation box gets a null history.
  THistoryList* history = gHistoryListList ? gHistoryListList->GetList("Edge Equations") : nullptr;
  Equation = new THistoryControl(this, history, IDC_EDGEEQUATION, TEditEdgesRecord::kEquationLength);
  named(Equation, IDC_EDGEEQUATION);
  Equation->setMinimumWidth(Equation->fontMetrics().horizontalAdvance(QString(32, 'x')));
  Delete = static_cast<QRadioButton*>(named(new QRadioButton("&Delete edges in range", this), IDC_DELETEEDGES));
  Transform =
      static_cast<QRadioButton*>(named(new QRadioButton("&Transform edges in range", this), IDC_TRANSFORMEDGES));
  Ok = static_cast<QPushButton*>(named(new QPushButton("OK", this), 1));
  Apply = static_cast<QPushButton*>(named(new QPushButton("&Apply", this), IDC_APPLY));
  Cancel = static_cast<QPushButton*>(named(new QPushButton("Cancel", this), 2));
  // OK is the default button. Apply and Cancel give up auto-default, which Qt would otherwise let
  // take over the Enter key when they have the focus.
  Ok->setDefault(true);
  Apply->setAutoDefault(false);
  Cancel->setAutoDefault(false);

  auto* range = new QGroupBox("Time range", this);
  auto* rangeLayout = new QGridLayout(range);
  rangeLayout->addWidget(new QLabel("&From:", range), 0, 0);
  rangeLayout->addWidget(FromTime, 0, 1);
  rangeLayout->addWidget(FromUnit, 0, 2);
  rangeLayout->addWidget(new QLabel("T&o:", range), 1, 0);
  rangeLayout->addWidget(ToTime, 1, 1);
  rangeLayout->addWidget(ToUnit, 1, 2);
  rangeLayout->setColumnStretch(1, 1);
  // The labels were added without keeping pointers, so they are fetched back from the grid. A
  // buddy lets the label's mnemonic move the focus to its field.
  static_cast<QLabel*>(rangeLayout->itemAtPosition(0, 0)->widget())->setBuddy(FromTime);
  static_cast<QLabel*>(rangeLayout->itemAtPosition(1, 0)->widget())->setBuddy(ToTime);

  auto* operation = new QGroupBox("Operation", this);
  auto* operationLayout = new QVBoxLayout(operation);
  operationLayout->addWidget(Delete);
  operationLayout->addWidget(Transform);
  auto* equationLabel = new QLabel("&Edge equation (Perl, $time in display units):", operation);
  equationLabel->setBuddy(Equation);
  operationLayout->addWidget(equationLabel);
  operationLayout->addWidget(Equation);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Ok);
  buttons->addWidget(Apply);
  buttons->addWidget(Cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(range);
  layout->addWidget(operation);
  layout->addLayout(buttons);
  // The dialog keeps to its size hint and cannot be resized by hand, hence the minimum widths set
  // above.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // clicked comes from the user's clicks and not from setChecked, so ToDialog can set the radio
  // buttons without running these handlers.
  connect(Delete, &QRadioButton::clicked, this, [this] { CmDeleteEdgesClicked(); });
  connect(Transform, &QRadioButton::clicked, this, [this] { CmTransformEdgesClicked(); });
  connect(Ok, &QPushButton::clicked, this, [this] { CmOk(); });
  connect(Apply, &QPushButton::clicked, this, [this] { CmApply(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { reject(); });

  // Gives Record a range from the start. ToDialog computes one in Transform mode only, so Delete
  // mode depends on a range stored earlier.
  ComputeRange();
}

TEditEdgesDialog::~TEditEdgesDialog() {
  if (gEditEdgesDialog == this) gEditEdgesDialog = nullptr;
}

// Fills Record only; ShowRange puts the texts into the fields. With no row list the first event
// time counts as 0, so the range starts at -1 base unit, written as text by TimeText.
void TEditEdgesDialog::ComputeRange() {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  const double first = rows ? rows->ComputeFirstEventTime() : 0.0;
  Record.from = TimeText(first - 1.0);
  Record.to = TimeText(GetLastOutputTime());
}

void TEditEdgesDialog::ShowRange() {
  FromTime->setText(kv::ToQt(Record.from.c_str()));
  ToTime->setText(kv::ToQt(Record.to.c_str()));
}

void TEditEdgesDialog::SetupWindow() {
  TSelfSizingDialog::SetupWindow();
  ToDialog();
}

void TEditEdgesDialog::ToDialog() {
  // Transformed edges may lie outside the old range, so it is computed afresh. In Delete mode the
  // recorded range stays.
  if (Record.mode == 1) ComputeRange();
  ShowRange();
  FromUnit->setText(DisplayUnitName());
  ToUnit->setText(DisplayUnitName());
  if (Record.mode == 0) {
    Delete->setChecked(true);
    Equation->setEnabled(false);
  } else {
    Transform->setChecked(true);
    Equation->setEnabled(true);
    // An empty equation is no entry for the history.
    if (Record.equation.empty()) Equation->setEditText("");
    else Equation->AddNoDupAndShow(Record.equation.c_str());
  }
}

// Record.mode follows the click at once, so a later ToDialog shows this choice even if FromDialog
// has not run.
void TEditEdgesDialog::CmDeleteEdgesClicked() {
  if (!Delete->isChecked()) return;
  Equation->setEnabled(false);
  Record.mode = 0;
}

void TEditEdgesDialog::CmTransformEdgesClicked() {
  if (!Transform->isChecked()) return;
  Equation->setEnabled(true);
  // Shows the equation as last recorded, which replaces any text in the box that FromDialog has
  // not read yet.
  Equation->setEditText(kv::ToQt(Record.equation.c_str()));
  Record.mode = 1;
}

void TEditEdgesDialog::FromDialog() {
  Record.from = Bounded(FromTime->text(), TEditEdgesRecord::kTimeLength);
  Record.to = Bounded(ToTime->text(), TEditEdgesRecord::kTimeLength);
  From = 0.0;
  To = 0.0;
  // Stays false unless both texts are filled and the second starts with a number; EditEdges then
  // does nothing.
  fRangeGiven = false;
  if (!Record.from.empty() && !Record.to.empty()) {
    // The result is not tested: a start that is no number counts as 0, so "abc" to "50" means 0 to
    // 50.
    LeadingNumber(Record.from, From);
    // A range may well end at 0 (edges before the diagram's start); only a
    // missing end leaves nothing to do.
    fRangeGiven = LeadingNumber(Record.to, To);
  }
  Record.equation = Bounded(Equation->currentText(), TEditEdgesRecord::kEquationLength);
  if (!Record.equation.empty()) Equation->AddNoDup(Record.equation.c_str());
  // With neither button checked the recorded mode stays.
  if (Delete->isChecked()) Record.mode = 0;
  else if (Transform->isChecked()) Record.mode = 1;
}

// The list has fixed head and tail elements, so head.next pointing at the tail means an empty
// selection. The result belongs to the name window or the diagram, not to the caller, and is null
// when the diagram has no rows.
TSigObjList* TEditEdgesDialog::ChosenRows() {
  if (TLabelWnd* names = GetLabelWnd()) {
    TSigObjList& selected = names->SelectedRows();
    if (selected.head.next != &selected.tail) return &selected;
  }
  return gActiveDiagram().scrSignals;
}

void TEditEdgesDialog::DeleteEdges() {
  if (TSigObjList* rows = ChosenRows()) DeleteEdgesInTimeRange(TSigObjIterator(rows), From, To, DisplayUnitName());
}

// An empty equation or a missing row list counts as success; a negative result from
// EditWaveformEdges is the one failure.
bool TEditEdgesDialog::MoveEdges() {
  if (Record.equation.empty()) return true;
  TSigObjList* rows = ChosenRows();
  return !rows || EditWaveformEdges(TMyString(Record.equation.c_str()), rows, From, To) >= 0;
}

void TEditEdgesDialog::EditEdges() {
  if (!fRangeGiven || !gActiveDiagram().scrSignals) return;
  if (Record.mode == 0) {
    DeleteEdges();
  } else if (!MoveEdges()) {
    // The equation failed before any edge moved: there is nothing to undo.
    return;
  }
  IDialogsHost& host = GetDialogsHost();
  // Reached after the edit, so the saved action covers the finished change. A missing range or a
  // failed equation returns earlier and leaves the document unmarked.
  host.SetDocumentDirty();
  host.TimingDocSaveAction("Edit WaveForm Edges");
}

void TEditEdgesDialog::CmOk() {
  FromDialog();
  EditEdges();
  TSelfSizingDialog::CmOk();
}

void TEditEdgesDialog::CmApply() {
  FromDialog();
  EditEdges();
  // After a transform the fields show the diagram's new extent. After a deletion the typed range
  // stays, ready for another Apply.
  if (Record.mode == 1) ToDialog();
}

// A second call keeps the existing dialog. The parent deletes it as a Qt child, unless
// RemoveEditEdgesDlg does so first.
void InitEditEdgesDialog(QWidget* mainWindow) {
  if (!gEditEdgesDialog) gEditEdgesDialog = new TEditEdgesDialog(mainWindow);
}

// Does nothing before InitEditEdgesDialog has run.
void CreateEditEdgesDlg(QWidget*) {
  TEditEdgesDialog* d = gEditEdgesDialog;
  if (!d) return;
  d->show();
  d->raise();
  d->activateWindow();
}

void CancelEditEdgesDlg() {
  if (gEditEdgesDialog && gEditEdgesDialog->isVisible()) gEditEdgesDialog->reject();
}

// The destructor clears the global pointer, so a repeated call deletes null and
// InitEditEdgesDialog can make a new dialog.
void RemoveEditEdgesDlg() { delete gEditEdgesDialog; }
