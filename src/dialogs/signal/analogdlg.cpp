/*
 * Converts analog rows to single-bit signals and edits the voltage, switching and edge properties
 * of the rows chosen in the signal dialog. ToDialog shows the values of those rows, and FromDialog
 * writes the fields back to each of them on OK. Some buttons do not wait for OK: digitizing, and
 * the straight edges box when a single row is edited, change the rows at once. Digitizing takes
 * its thresholds from the properties stored on the row, not from the text fields, so figures typed
 * but not yet confirmed have no part in it.
 */
#include "dialogs/signal/analogdlg.h"
#include "dialogs/signal/regoptsdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/active.h"
#include "dialogs/misc/propdlg.h"
#include "dialogs/signal/signaldlg.h"
#include "document/diagrammanager.h"
#include "model/events/eventiterator.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"
#include "view/ui/dgmwindow.h"

namespace {

constexpr const char* kVaries = "Varies";

std::string S(const QString& q) { return q.toStdString(); }

// The row's own property, the diagram's "Default" + key, or blank (which
// reads as 0).
double Number(const TSignalObj& row, const char* key) { return std::atof(row.Props.GetValueOrDefault(key)); }

// Unlike Number, this looks only at the row's own property and falls back to the given figure, not
// to a diagram default.
double Percent(const TSignalObj& row, const char* key, double missing) {
  const TProp* p = row.Props.Find(key);
  return p ? std::atof(p->value) : missing;
}

bool IsPlainSignal(TSignalObj* row) { return row && row->ToSignal() && !row->ToClock() && !row->ToBus(); }

// Does nothing when no drawing view is open. The parameters' text lengths are recalculated first,
// then the window works out its repainting and is invalidated.
void RepaintDrawing() {
  TDgmView* view = GetDgmView();
  if (!view) return;
  if (TParmList* parms = gActiveDiagram().parms)
    for (auto* e = parms->head.next; e != &parms->tail; e = e->next) e->item->CalcTextLength();
  view->DrawWnd->CalcRepaintingNeeded(false);
  view->DrawWnd->Invalidate(true);
}

}  // namespace

// --- digitizing ------------------------------------------------------------------------

void GetSwitchingVoltages(const TSignal& row, double& low, double& high) {
  const double vLow = Number(row, "LowVoltageThreshold");
  const double vHigh = Number(row, "HighVoltageThreshold");
  const double pLow = Percent(row, "LowSwitch", 10);
  const double pHigh = Percent(row, "HighSwitch", 90);
  low = (vHigh - vLow) * pLow / 100 + vLow;
  high = (vHigh - vLow) * pHigh / 100 + vLow;
}

// A sample inside the band continues an edge already under way, so X after R or F is no change. X
// after 0 or 1 is one, because it starts an edge.
bool StateHasNotChanged(char previous, char next) {
  return previous == next || (next == 'X' && (previous == 'R' || previous == 'F'));
}

// Walks the events once, with p as the state reached before the current event and c as the level
// of its voltage. An event stores the state of the stretch that ends at it, so it receives p, not
// c. With levels 0.5 and 4.5 and samples 0, 2.5 and 5, the first event gets X, the second gets 0
// and starts a rise, and the third ends the rise: its time becomes the second's maximum time, and
// it is removed.
void DigitizeToSingleBitSignal(TSignal& row) {
  double low = 0, high = 0;
  GetSwitchingVoltages(row, low, high);
  char p = 'X';
  TEventIterator it = row.Events.peekHead();
  TEventIterator mark;  // on no event yet
  bool lastUnchanged = false;
  while (it.Valid()) {
    const double t = it.GetMaxTime();
    const char* text = it.GetExStateRaw();
    // An event without text counts as 0 volts.
    const double v = std::atof(text ? text : "");
    // A voltage exactly on a switching level counts as 0 or 1, not as X; the low level is tested
    // first.
    const char c = v <= low ? '0' : v >= high ? '1' : 'X';
    lastUnchanged = StateHasNotChanged(p, c);
    if (lastUnchanged) {
      TEventIterator next(it);
      next.GoNext();
      // The last event is kept even without a change, as it marks the end of the row. Its state is
      // set after the loop.
      if (!next.Valid()) break;
      it.ExtractF();  // the cursor goes on to the following event
      continue;
    }
    char nextP = c;
    switch (p) {
      case 'X':
        it.SetState('X');
        it.GoNext();
        break;
      case '0':
      case '1':
        it.SetState(p);
        // Remembers where an edge may begin, so that the event can be stretched once the voltage
        // has crossed the band.
        mark = it;
        it.GoNext();
        // Leaving 0 for the band starts a rise and leaving 1 starts a fall. A direct jump from 0
        // to 1 skips this and makes an edge without width.
        if (c == 'X') nextP = p == '0' ? 'R' : 'F';
        break;
      case 'R':
      case 'F':
        // Back into the band it came from: the edge was only a glitch.
        if ((p == 'R' && c == '0') || (p == 'F' && c == '1')) {
          if (mark.Valid()) mark.SetState('X');
          it.GoNext();
        } else {
          // Through the band: the edge ends here.  (A small event has
          // one time only: it becomes a big one to hold an edge.)
          if (mark.Valid()) {
            mark.ConvertToBigEvent();
            mark.SetMaxTime(t);
          }
          it.ExtractF();
        }
        break;
      default: it.GoNext(); break;
    }
    p = nextP;
  }
  // The flag is still set here only when the loop stopped at the last event. An edge that never
  // left the band has no settled level, so it ends as X.
  if (lastUnchanged && row.Events.head.next != &row.Events.tail) {
    TEventIterator last = row.Events.peekHead();
    for (TEventIterator n = last; n.Valid(); n.GoNext()) last = n;
    last.SetState(p == 'R' || p == 'F' ? 'X' : p);
  }
  for (TEventIterator e = row.Events.peekHead(); e.Valid(); e.GoNext()) {
    // A stretched event keeps its whole edge as uncertainty: a minimum time of 10 and a maximum of
    // 25 give 15. The voltage texts can be cleared now, since every level has been read.
    e.SetMinUncertainty(e.GetMaxTime() - e.GetMinTime());
    e.SetExStateRaw(nullptr);
  }
  row.Invalidate(nullptr, 0, 0);
}

// --- the dialog -------------------------------------------------------------------------

TAnalogDialog::TAnalogDialog(TEditSignalDialog& signalDialog)
    : TDialogBase(&signalDialog, "Analog Signal Properties"), fSignalDlg(signalDialog) {
  setObjectName("TAnalogDialog");
  auto edit = [this](int id) {
    auto* e = Id(new QLineEdit(this), id);
    e->setMaxLength(255);
    e->setMinimumWidth(110);
    return e;
  };
  RiseTime = edit(IDC_RISETIME);
  FallTime = edit(IDC_FALLTIME);
  HighSwitch = edit(IDC_HIGHSWITCH);
  LowSwitch = edit(IDC_LOWSWITCH);
  HighThreshold = edit(IDC_HIGHTHRESHOLD);
  LowThreshold = edit(IDC_LOWTHRESHOLD);
  RiseUnit = Id(new QLabel(this), IDC_RISEUNIT);
  FallUnit = Id(new QLabel(this), IDC_FALLUNIT);
  StraightEdges = Id(new QCheckBox("Straight edges", this), IDC_STRAIGHTEDGES);
  // The third state stands for rows that differ.
  StraightEdges->setTristate(true);
  Digitize = Id(new QPushButton("Digitize to Single Bit", this), IDC_DIGITIZE);
  UpdateHigh = Id(new QPushButton("Update High", this), IDC_UPDATEHIGH);
  UpdateLow = Id(new QPushButton("Update Low", this), IDC_UPDATELOW);
  Properties = Id(new QPushButton("Properties...", this), IDC_PROPERTIES);
  // Otherwise Enter in a text field could press one of these buttons, as push buttons in a dialog
  // are auto-default.
  for (QPushButton* b : {Digitize, UpdateHigh, UpdateLow, Properties}) b->setAutoDefault(false);

  auto* grid = new QGridLayout;
  int row = 0;
  // Fills the next grid row and advances the counter; a null extra leaves the third column empty.
  auto line = [&](const char* label, QWidget* field, QWidget* extra) {
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(field, row, 1);
    if (extra) grid->addWidget(extra, row, 2);
    ++row;
  };
  line("Rise time:", RiseTime, RiseUnit);
  line("Fall time:", FallTime, FallUnit);
  line("High switching level (% of range):", HighSwitch, nullptr);
  line("Low switching level (% of range):", LowSwitch, nullptr);
  line("High voltage threshold:", HighThreshold, UpdateHigh);
  line("Low voltage threshold:", LowThreshold, UpdateLow);
  grid->addWidget(StraightEdges, row++, 0, 1, 3);
  auto* actions = new QHBoxLayout;
  actions->addWidget(Digitize);
  actions->addWidget(Properties);
  actions->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(actions);
  layout->addWidget(MakeOkCancel());

  connect(UpdateHigh, &QPushButton::clicked, this, [this] { CmUpdateHighClicked(); });
  connect(UpdateLow, &QPushButton::clicked, this, [this] { CmUpdateLowClicked(); });
  connect(StraightEdges, &QCheckBox::clicked, this, [this] { CmStraightEdgesClicked(); });
  connect(Properties, &QPushButton::clicked, this, [this] { CmPropClicked(); });
  connect(Digitize, &QPushButton::clicked, this, [this] { CmDigitizeSingleClicked(); });
  SetupWindow();
}

void TAnalogDialog::SetupWindow() { ToDialog(); }

void TAnalogDialog::ToDialog() {
  const TOptions* o = GetOptions();
  const QString unit = o ? kv::ToQt(o->GetDisplayTimeUnitStr()) : QString();
  RiseUnit->setText(unit);
  FallUnit->setText(unit);
  // Having no radix selected counts as real here, so the threshold updates stay available.
  const bool realRadix = fSignalDlg.Radix->currentIndex() < 0 || fSignalDlg.Radix->currentText() == "real";
  UpdateHigh->setEnabled(realRadix);
  UpdateLow->setEnabled(realRadix);
  auto show = [this](QLineEdit* e, const char* key, const char* missing) {
    e->setText(kv::ToQt(fSignalDlg.GetSelectedProp(key, missing).c_str()));
  };
  show(RiseTime, "RiseTime", "0.1");
  show(FallTime, "FallTime", "0.1");
  show(HighSwitch, "HighSwitch", "90");
  show(LowSwitch, "LowSwitch", "10");
  show(HighThreshold, "HighVoltageThreshold", "5");
  show(LowThreshold, "LowVoltageThreshold", "0");
  // An answer of 2 means mixed and becomes the partial state; other nonzero answers mean checked.
  const int straight = GetSelectedCheck("StraightEdges", "");
  StraightEdges->setCheckState(straight == 2 ? Qt::PartiallyChecked : straight ? Qt::Checked : Qt::Unchecked);
  bool oneBit = false;
  // One single-bit row among those edited is enough to enable the button; with several rows, the
  // command itself skips the unsuitable ones.
  for (TSignalObj* row : fSignalDlg.EditedRows()) oneBit = oneBit || row->GetBitSize() == 1;
  Digitize->setEnabled(oneBit);
}

void TAnalogDialog::FromDialog() {
  const std::pair<QLineEdit*, const char*> edits[] = {
      {RiseTime, "RiseTime"},         {FallTime, "FallTime"},
      {HighSwitch, "HighSwitch"},     {LowSwitch, "LowSwitch"},
      {HighThreshold, "HighVoltageThreshold"}, {LowThreshold, "LowVoltageThreshold"}};
  const Qt::CheckState straight = StraightEdges->checkState();
  for (TSignalObj* row : fSignalDlg.EditedRows()) {
    for (const auto& [edit, key] : edits) {
      const std::string text = S(edit->text());
      // A field still reading Varies is left out, so each row keeps its own value. Any other text
      // goes to all edited rows, including a fallback such as 90 that was only shown because the
      // property was missing.
      if (text != kVaries) row->Props.AddNoDup(key, text.c_str());
    }
    // The partial state likewise leaves the rows as they are.
    if (straight != Qt::PartiallyChecked) row->Props.SetBoolean("StraightEdges", straight == Qt::Checked);
  }
}

void TAnalogDialog::CmOk() {
  FromDialog();
  EndOk();
}

void TAnalogDialog::CmUpdateHighClicked() {
  bool changed = false;
  // The update call stands before the || so that it runs for each row; the other way round, the
  // first change would short-circuit the remaining rows.
  for (TSignalObj* row : fSignalDlg.EditedRows())
    if (TSignal* s = row->ToSignal()) changed = s->UpdateMaxRealValue() || changed;
  // The field is reread only after a change, so typed text otherwise survives.
  if (changed) HighThreshold->setText(kv::ToQt(fSignalDlg.GetSelectedProp("HighVoltageThreshold", "5").c_str()));
}

void TAnalogDialog::CmUpdateLowClicked() {
  bool changed = false;
  for (TSignalObj* row : fSignalDlg.EditedRows())
    if (TSignal* s = row->ToSignal()) changed = s->UpdateMinRealValue() || changed;
  if (changed) LowThreshold->setText(kv::ToQt(fSignalDlg.GetSelectedProp("LowVoltageThreshold", "0").c_str()));
}

void TAnalogDialog::CmStraightEdgesClicked() {
  if (fSignalDlg.SingleRow) {
    const std::vector<TSignalObj*> rows = fSignalDlg.EditedRows();
    if (!rows.empty()) {
      TSignalObj* row = rows.front();
      // The new value comes from the row's property, not from the box: a tristate box passes
      // through the partial state when clicked, so its own state is no plain toggle. With several
      // rows the box only changes its display, and FromDialog writes the value on OK.
      const bool now = !row->Props.Is("StraightEdges");
      row->Props.SetBoolean("StraightEdges", now);
      StraightEdges->setCheckState(now ? Qt::Checked : Qt::Unchecked);
    }
  } else if (StraightEdges->checkState() == Qt::PartiallyChecked) {
    // A click never leaves the box undecided.
    StraightEdges->setCheckState(Qt::Checked);
  }
  if (GetTimingDocument()) TimingDocSetDirtyFlag(true);
  TSignalObj::InitSignalPens();
  RepaintDrawing();
}

void TAnalogDialog::CmPropClicked() {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  // An empty list passes null as the name, and the item of the tail sentinel is never read.
  const TSignalObj* first = rows && rows->head.next != &rows->tail ? rows->head.next->item : nullptr;
  ExecutePropDialog(fSignalDlg.parentWidget(), 2, first ? static_cast<const char*>(first->name) : nullptr);
}

void TAnalogDialog::CmDigitizeSingleClicked() {
  const std::vector<TSignalObj*> rows = fSignalDlg.EditedRows();
  if (fSignalDlg.SingleRow) {
    if (!rows.empty() && IsPlainSignal(rows.front())) DigitizeToSingleBitSignal(*rows.front()->ToSignal());
  } else {
    for (TSignalObj* row : rows)
      if (IsPlainSignal(row) && row->GetBitSize() == 1) DigitizeToSingleBitSignal(*row->ToSignal());
  }
  // One undo step covers all the rows digitized by this click.
  if (GetTimingDocument()) TimingDocSaveAction("Digitize to Single Bit Signal");
}

// Runs the dialog until it closes. It keeps a reference to the signal dialog, which must stay
// alive meanwhile.
void CreateAnalogDialog(TEditSignalDialog& signalDialog) {
  TAnalogDialog d(signalDialog);
  kv::ExecDialog(d);
}
