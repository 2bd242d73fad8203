#include "dialogs/misc/edgedlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>
#include <string>

#include "app/controls/editnum.h"
#include "core/mystring.h"
#include "dialogs/misc/dialoghost.h"
#include "model/parameters/smartevent.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "view/drawwnd.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

namespace {

QString TimeText(double t) {
  TMyString out;
  TFixTime(t).StrValue(out);
  return QString::fromUtf8(static_cast<const char*>(out));
}

TDrawWndCore* DrawCore() {
  TDgmView* v = GetDgmView();
  return v ? &v->DrawWnd->Core() : nullptr;
}

const char* const kRuleNames[5] = {"&Default rule", "&Earliest transitions", "La&test transitions",
                                   "Ma&x uncertainty", "Mi&n uncertainty"};

}  // namespace

TEdgePlacementDialog::TEdgePlacementDialog(QWidget* parent, TSmartEvent* edge)
    : TDialogBase(parent, tr("Edge Properties")), fEdge(edge) {
  MinTime = Id(new TEditF(this, IDC_MINTIME, 15), IDC_MINTIME);
  MaxTime = Id(new TEditF(this, IDC_MAXTIME, 15), IDC_MAXTIME);
  MinUncertainty = Id(new TEditF(this, IDC_MINUNCERTAINTY, 15), IDC_MINUNCERTAINTY);
  for (TEditF* e : {MinTime, MaxTime, MinUncertainty}) {
    e->setMaxLength(14);
    e->installEventFilter(this);
  }
  Uncertainty = Id(new QLabel(this), IDC_UNCERTAINTY);
  Locked = Id(new QCheckBox(tr("&Locked"), this), IDC_LOCKED);
  Driven = Id(new QCheckBox(tr("D&riven"), this), IDC_DRIVEN);
  auto* rules = new QGroupBox(tr("Delay rule"), this);
  auto* ruleColumn = new QVBoxLayout(rules);
  for (int i = 0; i < 5; ++i) {
    Rules[i] = Id(new QRadioButton(tr(kRuleNames[i]), rules), IDC_RULE0 + i);
    ruleColumn->addWidget(Rules[i]);
  }
  auto* apply = Id(new QPushButton(tr("&Apply"), this), IDC_APPLY);
  Next = Id(new QPushButton(tr("Ne&xt >"), this), IDC_NEXT);
  Prev = Id(new QPushButton(tr("< &Previous"), this), IDC_PREV);
  connect(Locked, &QCheckBox::clicked, this, [this] { HandleEdgeLockedClicked(); });
  connect(apply, &QPushButton::clicked, this, [this] { HandleApplyClicked(); });
  connect(Next, &QPushButton::clicked, this, [this] { HandleNextClicked(); });
  connect(Prev, &QPushButton::clicked, this, [this] { HandlePrevClicked(); });

  const QString unit = QString::fromUtf8(TOptions::UnitText(CurrentDisplayTimeUnit()));
  auto* grid = new QGridLayout;
  auto row = [&](int r, const QString& text, QWidget* field) {
    auto* label = new QLabel(text, this);
    label->setBuddy(field);
    grid->addWidget(label, r, 0);
    grid->addWidget(field, r, 1);
    grid->addWidget(new QLabel(unit, this), r, 2);
  };
  row(0, tr("M&inimum time:"), MinTime);
  row(1, tr("Maxi&mum time:"), MaxTime);
  row(2, tr("Minimum &uncertainty:"), MinUncertainty);
  grid->addWidget(new QLabel(tr("Uncertainty:"), this), 3, 0);
  grid->addWidget(Uncertainty, 3, 1, 1, 2);
  grid->addWidget(Locked, 4, 0, 1, 3);
  grid->addWidget(Driven, 5, 0, 1, 3);
  grid->setColumnMinimumWidth(1, QFontMetrics(font()).horizontalAdvance(QString(16, '0')));
  auto* middle = new QHBoxLayout;
  middle->addLayout(grid);
  middle->addWidget(rules);
  auto* steps = new QHBoxLayout;
  steps->addWidget(Prev);
  steps->addWidget(Next);
  steps->addStretch();
  steps->addWidget(apply);
  auto* top = new QVBoxLayout(this);
  top->addLayout(middle);
  top->addLayout(steps);
  top->addWidget(MakeOkCancel());
  SetupWindow();
}

bool TEdgePlacementDialog::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    if (watched == MinTime) HandleEdgeMinKillFocus();
    else if (watched == MaxTime) HandleEdgeMaxKillFocus();
  }
  return TDialogBase::eventFilter(watched, e);
}

void TEdgePlacementDialog::SetupWindow() {
  GetOriginalInfo();
  ToDialog();
}

void TEdgePlacementDialog::GetOriginalInfo() {
  TEventIterator& e = fEdge->EventI;
  fEntryLock = e.IsEdgeLockedDirect();
  fEntryMin = e.GetMinTime();
  fEntryMax = e.GetMaxTime();
  fEntryMinUncertainty = e.GetMinUncertainty();
  fEntryRule = e.GetDelayRule();
  fEntryDriven = e.IsDriven();
}

void TEdgePlacementDialog::FillEditBoxes() {
  TEventIterator& e = fEdge->EventI;
  MinTime->setText(TimeText(e.GetMinTime()));
  MaxTime->setText(TimeText(e.GetMaxTime()));
  Uncertainty->setText(TimeText(e.GetMaxTime() - e.GetMinTime()) + " " +
                       QString::fromUtf8(TOptions::UnitText(CurrentDisplayTimeUnit())));
  MinUncertainty->setText(TimeText(e.GetMinUncertainty()));
  Driven->setChecked(e.IsDriven() != 0);
}

void TEdgePlacementDialog::EnableEdits(bool on) {
  for (TEditF* f : {MinTime, MaxTime, MinUncertainty}) f->setEnabled(on);
}

void TEdgePlacementDialog::ToDialog() {
  FillEditBoxes();
  const bool locked = fEdge->IsLocked();
  EnableEdits(!locked);
  TSignalObj* row = fEdge->GetSignal();
  // The third state only reports an edge that cannot be locked; the user
  // switches between the other two.
  Locked->setTristate(false);
  auto fixed = [this](const char* caption) {
    Locked->setText(tr(caption));
    Locked->setTristate(true);
    Locked->setCheckState(Qt::PartiallyChecked);
    Locked->setEnabled(false);
    Driven->setEnabled(false);
  };
  if (row && row->IsBus()) fixed("Bus edges not lockable");
  else if (locked && row && row->IsClock()) fixed("clock edge: always locked");
  else if (locked && row && row->IsLocked()) fixed("simulated: always locked");
  else {
    Locked->setEnabled(true);
    Driven->setEnabled(true);
    if (locked) {
      Locked->setCheckState(fEdge->EventI.IsEdgeLockedDirect() ? Qt::Checked : Qt::Unchecked);
      Locked->setText(fEdge->EventI.IsEdgeLockedIndirect() ? tr("&Locked (indirectly locked)") : tr("&Locked"));
    } else {
      Locked->setText(tr("&Locked"));
      Locked->setCheckState(Qt::Unchecked);
    }
  }
  SetDelayRuleCheckBoxes();
  EnableDelayRuleCheckBoxes();
  EnableNextPrev();
  RepaintRow();
}

void TEdgePlacementDialog::SetDelayRuleCheckBoxes() {
  // Radio buttons refuse to be all off while they exclude each other.
  for (QRadioButton* b : Rules) b->setAutoExclusive(false);
  const int rule = fEdge->EventI.GetDelayRule();
  for (int i = 0; i < 5; ++i) Rules[i]->setChecked(i == rule);
  for (QRadioButton* b : Rules) b->setAutoExclusive(true);
}

void TEdgePlacementDialog::EnableDelayRuleCheckBoxes() {
  const bool on = !fEdge->IsUnmoveable();
  for (QRadioButton* b : Rules) b->setEnabled(on);
}

bool TEdgePlacementDialog::FieldTime(const TEditF* field, double& t) const {
  const std::string text = field->text().left(14).toStdString();
  TFixTime v(text.c_str());
  // A text that is no number leaves the edge as it is.
  if (v.GetErrorCode() != TFixTime::OK) return false;
  t = v.GetValue();
  return true;
}

void TEdgePlacementDialog::RepaintRow() {
  if (TSignalObj* row = fEdge->GetSignal()) row->Invalidate(nullptr, 0, -1);
}

void TEdgePlacementDialog::SetEdgeTimes() {
  TEventIterator& e = fEdge->EventI;
  const long long position = fEdge->GetPos();
  e.SetDriven(Driven->isChecked() ? 1 : 0);
  const double oldMin = e.GetMinTime();
  for (int i = 0; i < 5; ++i)
    if (Rules[i]->isChecked()) e.SetDelayRule(i);
  TSignalObj* row = fEdge->GetSignal();
  if (row && !row->IsClock() && !row->IsLocked()) {
    double u = 0;
    if (FieldTime(MinUncertainty, u) && u != e.GetMinUncertainty()) {
      e.SetMinUncertainty(u);
      e.SetMaxTime(e.GetMinTime() + u);
      e.MoveEndingEdge();
    }
    double t = 0;
    TDrawWndCore* core = DrawCore();
    const double maxTime = core ? core->MaxDiagramTime : std::numeric_limits<double>::infinity();
    if (FieldTime(MinTime, t) && t >= 0 && t <= maxTime && t != oldMin) {
      fEdge->ShoveToMin(t);
      fEdge->EventI.NotifyParms(nullptr);
    }
    UnkinkAndRepaint();
  } else {
    CalcRepaintingNeeded();
  }
  if (position >= 0) fEdge->SetPos(position);
  FillEditBoxes();
  RepaintRow();
}

void TEdgePlacementDialog::RestoreEdgeTimes() {
  TEventIterator& e = fEdge->EventI;
  e.SetDriven(fEntryDriven);
  e.SetEdgeLockedDirect(fEntryLock);
  TSignalObj* row = fEdge->GetSignal();
  if (row && !row->IsClock() && !row->IsLocked()) {
    e.SetMinUncertainty(fEntryMinUncertainty);
    e.SetDelayRule(fEntryRule);
    fEdge->ShoveToMin(fEntryMin);
    fEdge->EventI.NotifyParms(nullptr);
    UnkinkAndRepaint();
    FillEditBoxes();
  }
  RepaintRow();
}

void TEdgePlacementDialog::WarnIfNonInoutNotDriven() {
  TSignalObj* row = fEdge->GetSignal();
  if (Driven->isChecked() || !row || IsInoutSignal(*row)) return;
  kv::MessageBox("Non-driven segments will be treated as driven segments\nunless signal is of type inout.",
                 "Warning: Selected signal is not bidirectional.", kv::MB_OK | kv::MB_ICONWARNING);
}

void TEdgePlacementDialog::EnableNextPrev() {
  TSignalObj* row = fEdge->GetSignal();
  if (!row) return;
  TEventIterator next, prev;
  row->GetNextEvent(fEdge->EventI, next);
  row->GetPrevEvent(fEdge->EventI, prev);
  Next->setEnabled(next.NotAtTail());
  Prev->setEnabled(prev.NotAtHead());
}

void TEdgePlacementDialog::EnsureVisible() {
  TDrawWndCore* core = DrawCore();
  TSignalObj* row = fEdge->GetSignal();
  if (!core || !row) return;
  const double first = core->FirstVisibleTime, last = core->LastVisibleTime, w = last - first;
  const double maxT = fEdge->EventI.GetMaxTime();
  if (maxT > last - w / 8 && last < row->GetLastEventTime()) core->ChangeScrollPosition(maxT - w / 4);
  const double minT = fEdge->EventI.GetMinTime();
  const double f = core->FirstVisibleTime;
  if (minT < f + w / 8 && f > 0) core->ChangeScrollPosition(minT - 3 * w / 4);
}

void TEdgePlacementDialog::HandleEdgeMinKillFocus() {
  double t = 0;
  if (FieldTime(MinTime, t)) MaxTime->setText(TimeText(t + (fEntryMax - fEntryMin)));
}

void TEdgePlacementDialog::HandleEdgeMaxKillFocus() {
  double t = 0;
  if (FieldTime(MaxTime, t)) MinTime->setText(TimeText(t - (fEntryMax - fEntryMin)));
}

void TEdgePlacementDialog::HandleEdgeLockedClicked() {
  SetEdgeTimes();
  fEdge->EventI.SetEdgeLockedDirect(Locked->checkState() != Qt::Unchecked);
  EnableEdits(!fEdge->IsLocked());
  EnableDelayRuleCheckBoxes();
}

void TEdgePlacementDialog::Step(bool forward) {
  SetEdgeTimes();
  WarnIfNonInoutNotDriven();
  TSignalObj* row = fEdge->GetSignal();
  if (!row) return;
  TEventIterator to;
  if (forward) row->GetNextEvent(fEdge->EventI, to);
  else row->GetPrevEvent(fEdge->EventI, to);
  if (!to.Valid()) return;
  fEdge->EventI = to;
  GetOriginalInfo();
  ToDialog();
  // The selection moves with the edge shown, on the edge's own row.
  if (TSelection* sel = GetSelection()) {
    sel->SignalI = fEdge->SignalI;
    sel->SetEventI(fEdge->EventI);
  }
  EnsureVisible();
}

void TEdgePlacementDialog::CmOk() {
  SetEdgeTimes();
  WarnIfNonInoutNotDriven();
  EndOk();
  GetDialogsHost().TimingDocSaveAction("Edit Edge Properties");
}

void TEdgePlacementDialog::CmCancel() {
  RestoreEdgeTimes();
  fEdge->EventI.SetDriven(fEntryDriven);
  EndCancel();
}

void CreateEdgePlacementDialog(QWidget* parent, TSmartEvent& edge) {
  if (!edge.IsValid()) return;
  TEdgePlacementDialog dialog(parent, &edge);
  kv::ExecDialog(dialog);
}
