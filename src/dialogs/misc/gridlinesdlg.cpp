/*
 * Edits the grid options of one signal in a modal dialog. The constructor copies the signal's
 * options into fGrid and shows them through SetupWindow and ToDialog; OK and Apply both go through
 * FromDialog, which checks the fields, writes the result back to the signal, marks the document
 * when something changed and redraws. Cancel drops only what has not been applied. Event numbers
 * are stored from 0 and shown from 1.
 */
#include "dialogs/misc/gridlinesdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/controls/editnum.h"
#include "core/active.h"
#include "core/numformat.h"
#include "dialogs/misc/dialoghost.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "platform/qt/choosecolor.h"
#include "platform/qt/execdialog.h"

// The position in this table is the pen style number stored in the grid options, so the order must
// not change.
const char* const kGridLineStyleNames[5] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"};

// The result 5 stands for "none of the five": style 3 gives 3, while 7 or -1 gives 5. The overload
// for names answers the same way.
int GetCBPosition(int style) { return style >= 0 && style < 5 ? style : 5; }

int GetCBPosition(const QString& name) {
  for (int i = 0; i < 5; ++i)
    if (name == kGridLineStyleNames[i]) return i;
  return 5;
}

namespace {
int FieldInt(const QLineEdit* field) { return kv::ParseInt(field->text().left(5).toStdString().c_str()); }
}  // namespace

// The signal is dereferenced at once and written to later, so it must not be null and must outlive
// the dialog.
TGridLinesDlg::TGridLinesDlg(QWidget* parent, TSignal* signal)
    : TDialogBase(parent, tr("Grid Options")), fSignal(signal), fGrid(signal->GridOptions), fColor(fGrid.Color) {
  ShowGrid = Id(new QCheckBox(tr("&Show grid"), this), IDC_SHOWGRID);
  DrawMin = Id(new QCheckBox(tr("Draw at &minimum times"), this), IDC_DRAWMIN);
  FirstEdge = Id(new TEditInt(this, IDC_FIRSTEDGE, 6), IDC_FIRSTEDGE);
  LastEdge = Id(new TEditInt(this, IDC_LASTEDGE, 6), IDC_LASTEDGE);
  EventsPerLine = Id(new TEditInt(this, IDC_EVENTSPERLINE, 6), IDC_EVENTSPERLINE);
  for (TEditInt* e : {FirstEdge, LastEdge, EventsPerLine}) e->setMaxLength(5);
  LineStyle = Id(new QComboBox(this), IDC_LINESTYLE);
  auto* color = Id(new QPushButton(tr("&Colour..."), this), IDC_COLOR);
  FirstSignal = Id(new QComboBox(this), IDC_FIRSTSIGNAL);
  LastSignal = Id(new QComboBox(this), IDC_LASTSIGNAL);
  auto* apply = Id(new QPushButton(tr("&Apply"), this), IDC_APPLY);
  // The clicked signal comes from the user only, not from setChecked, so SetupWindow has to set
  // the enabled state itself.
  connect(ShowGrid, &QCheckBox::clicked, this, [this] { HandleEnableGridClicked(); });
  connect(color, &QPushButton::clicked, this, [this] { HandleColorClicked(); });
  connect(apply, &QPushButton::clicked, this, [this] { HandleApplyClicked(); });

  auto* grid = new QGridLayout;
  // Each label and field made here also joins fDependent, the widgets that go grey with the grid
  // switched off. Show grid, OK, Cancel and Apply stay out of it, so the grid can be switched on
  // again and a switch-off can be confirmed.
  auto row = [&](int r, const QString& text, QWidget* field) {
    auto* label = new QLabel(text, this);
    label->setBuddy(field);
    grid->addWidget(label, r, 0);
    grid->addWidget(field, r, 1);
    fDependent << label << field;
  };
  row(0, tr("&First edge:"), FirstEdge);
  row(1, tr("&Last edge:"), LastEdge);
  row(2, tr("&Events per line:"), EventsPerLine);
  row(3, tr("Line st&yle:"), LineStyle);
  row(4, tr("From si&gnal:"), FirstSignal);
  row(5, tr("&To signal:"), LastSignal);
  grid->addWidget(color, 3, 2);
  fDependent << DrawMin << color;
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(MakeOkCancel());
  bottom->addWidget(apply);
  auto* top = new QVBoxLayout(this);
  top->addWidget(ShowGrid);
  top->addWidget(DrawMin);
  top->addLayout(grid);
  top->addLayout(bottom);
  SetupWindow();
}

// Entry 0 is the general choice and the rows follow from 1 with spacers left out. With rows A,
// spacer, B, the index of B is 2, and this index is what the options store.
void TGridLinesDlg::FillSignalList(QComboBox* list, const char* first) {
  list->addItem(tr(first));
  if (TSigObjList* rows = gActiveDiagram().scrSignals)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (!e->item->IsSpacer()) list->addItem(QString::fromUtf8(static_cast<const char*>(e->item->name)));
}

void TGridLinesDlg::SetupWindow() {
  // Both lists must be filled before ToDialog, which compares the stored indexes with their
  // counts.
  FillSignalList(FirstSignal, "First Signal");
  FillSignalList(LastSignal, "Last Signal");
  const TOptions* o = GetOptions();
  if (o && !o->ShowGridLines) setWindowTitle("Grid Options (Grids not shown)");
  ToDialog();
  for (const char* n : kGridLineStyleNames) LineStyle->addItem(tr(n));
  const int pos = GetCBPosition(fGrid.PenStyle);
  LineStyle->setCurrentIndex(pos < 5 ? pos : -1);
  EnableGridOptions(fGrid.Enabled);
}

void TGridLinesDlg::ToDialog() {
  ShowGrid->setChecked(fGrid.Enabled);
  DrawMin->setChecked(fGrid.AtMinTime);
  FirstEdge->setText(QString::number(fGrid.FirstEvent + 1));
  // A negative last event means no limit and shows as an empty field; a stored 4 shows as 5.
  LastEdge->setText(fGrid.LastEvent < 0 ? QString() : QString::number(fGrid.LastEvent + 1));
  EventsPerLine->setText(QString::number(fGrid.EventsPerLine));
  // An index past the end of the list, for instance 12 in a list of 8, shows no selection, and
  // FromDialog then leaves the stored number as it is.
  FirstSignal->setCurrentIndex(fGrid.FirstSignal < FirstSignal->count() ? fGrid.FirstSignal : -1);
  LastSignal->setCurrentIndex(fGrid.LastSignal < LastSignal->count() ? fGrid.LastSignal : -1);
}

void TGridLinesDlg::EnableGridOptions(bool on) {
  for (QWidget* w : fDependent) w->setEnabled(on);
}

void TGridLinesDlg::HandleEnableGridClicked() { EnableGridOptions(ShowGrid->isChecked()); }

void TGridLinesDlg::HandleColorClicked() {
  // The choice is kept in fColor alone and reaches the signal with the next OK or Apply.
  COLORREF c = fColor;
  if (kv::ChooseColor(this, c, fCustom)) fColor = c;
}

bool TGridLinesDlg::FromDialog() {
  // All fields are gathered in a copy, so a refused entry leaves the signal and fGrid untouched.
  TGridOptions g = fGrid;
  g.Enabled = ShowGrid->isChecked();
  g.AtMinTime = DrawMin->isChecked();
  // Back to counting from 0: an entered 1 becomes 0 and 5 becomes 4. A first edge below 1 is
  // raised to the first event, while a last edge below 1 becomes -1, no limit.
  g.FirstEvent = FieldInt(FirstEdge) - 1;
  if (g.FirstEvent < 0) g.FirstEvent = 0;
  g.LastEvent = FieldInt(LastEdge) - 1;
  if (g.LastEvent < 0) g.LastEvent = -1;
  g.EventsPerLine = FieldInt(EventsPerLine);
  // A signal that held a style outside the five keeps it until one is
  // chosen; the drawing then falls back to solid lines.
  if (LineStyle->currentIndex() >= 0) g.PenStyle = LineStyle->currentIndex();
  g.Color = fColor;
  if (FirstSignal->currentIndex() >= 0) g.FirstSignal = FirstSignal->currentIndex();
  if (LastSignal->currentIndex() >= 0) g.LastSignal = LastSignal->currentIndex();
  if (g.EventsPerLine <= 0) {
    kv::MessageBox("Events Per Line must be greater than 0.", "Warning", kv::MB_OK | kv::MB_ICONWARNING);
    EventsPerLine->setFocus();
    return false;
  }
  // The comparison has to come before the assignment below, which would make both sides equal.
  const bool changed = g.Enabled != fSignal->GridOptions.Enabled || g.AtMinTime != fSignal->GridOptions.AtMinTime ||
                       g.FirstEvent != fSignal->GridOptions.FirstEvent ||
                       g.LastEvent != fSignal->GridOptions.LastEvent ||
                       g.EventsPerLine != fSignal->GridOptions.EventsPerLine ||
                       g.PenStyle != fSignal->GridOptions.PenStyle || g.Color != fSignal->GridOptions.Color ||
                       g.FirstSignal != fSignal->GridOptions.FirstSignal ||
                       g.LastSignal != fSignal->GridOptions.LastSignal;
  fSignal->GridOptions = g;
  fGrid = g;
  // The grid lines are saved with the signal: without the mark a changed
  // grid would be lost on close without the save question.
  if (changed) GetDialogsHost().SetDocumentDirty();
  GetDialogsHost().RedrawDgm();
  return true;
}

// A refused entry keeps the dialog open, with the focus on the field to correct.
void TGridLinesDlg::HandleOkClicked() {
  if (FromDialog()) EndOk();
}

void TGridLinesDlg::HandleApplyClicked() { FromDialog(); }

void CreateGridLinesDlg(QWidget* parent, TSignal* signal) {
  if (!signal) return;
  TGridLinesDlg dialog(parent, signal);
  kv::ExecDialog(dialog);
}
