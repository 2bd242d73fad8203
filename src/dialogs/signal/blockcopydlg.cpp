#include "dialogs/signal/blockcopydlg.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/controls/editnum.h"
#include "core/active.h"
#include "core/mystring.h"
#include "document/diagrammanager.h"
#include "document/futdoc.h"
#include "model/events/eventiterator.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "platform/desktop.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "view/drawwnd.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/timeruler.h"

namespace {

constexpr int kMaxCopies = 5000;
constexpr const char* kTooLate = "The new time exceeds the maximum time range.";

std::string TimeString(double t) {
  TMyString out;
  TFixTime(t).StrValue(out);
  return static_cast<const char*>(out);
}

std::string DisplayUnitName() {
  std::string unit = TOptions::UnitText(CurrentDisplayTimeUnit());
  while (!unit.empty() && unit.back() == ' ') unit.pop_back();
  return unit;
}

std::string NameOf(const TSignalObj* row) { return row ? static_cast<const char*>(row->name) : ""; }

// The drawing window's largest time: its horizontal range in base units.
double LargestTime() {
  TDrawWndCore* w = GetDrawWnd();
  return w ? w->MaxDiagramTime : kTimeLimit;
}

bool IsPlainSignal(TSignalObj* row) { return !row->IsClock() && !row->IsBus() && !row->IsSpacer(); }
bool IsCopyableClock(TSignalObj* row) { return row->IsClock() && !row->IsBus() && !row->IsSpacer(); }

// Offsets closer than the time tolerance are the same offset: both are
// differences of doubles and rarely agree to the last bit.
bool SameOffset(double a, double b) { return std::fabs(a - b) < QORTIME_ZERO; }

int Warn(QWidget* owner, const std::string& text, const char* caption, unsigned flags) {
  (void)owner;
  return kv::MessageBox(text, caption, flags | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
}

}  // namespace

// The quotient is truncated as a double: a block many periods long stays
// exact where a 32-bit count would overflow.
double QORTimeMOD(double a, double b) {
  if (b == 0.0) return a;
  const double q = std::trunc(a / b);
  const double r = a - b * q;
  return r > b / 2.0 ? b - r : r;
}

double ReferenceEdgeTime(TClock& clock, double t) {
  TEventIterator e = clock.GetFirstEventI();
  e.MoveIteratorAfterTime(t);
  if (!(e.Valid() && e.GetState() == '0' && e.GetMinTime() <= t)) {
    e.PreDec();
    if (e.Valid() && e.GetState() != '0') e.PreDec();
  }
  if (!e.Valid()) {
    e = clock.GetFirstEventI();
    if (!e.Valid()) return 0.0;
  }
  return e.GetMinTime();
}

double ClockOffset(TClock& clock, double t) { return t - ReferenceEdgeTime(clock, t); }

bool PeriodFits(const TClock& clock, double start, double end) {
  const double period = clock.GetPeriod();
  if (period <= 0) return false;
  return QORTimeMOD(end - start, period) < QORTIME_ZERO && end - start >= period - QORTIME_ZERO;
}

void TSignalPair::CreateListBoxDisplayString(double start, double end, double placeAt) {
  std::string name = NameOf(Source);
  if (name.size() > 26) name.resize(26);
  std::string second;
  if (TClock* clock = Source ? Source->ToClock() : nullptr) {
    if (!SameOffset(ClockOffset(*clock, placeAt), ClockOffset(*clock, start)))
      second = "Period/place at time offset conflict";
    else if (!PeriodFits(*clock, start, end))
      second = "End/Start time conflict";
    else
      second = " ";
  } else {
    second = NameOf(Destination);
  }
  Text = name + "\t" + second;
  if (Text.size() > 53) Text.resize(53);
}

// --- the two row lists ------------------------------------------------------------------------------

namespace {
template <class Pick>
void FillCombo(QComboBox& box, Pick pick) {
  const QString saved = box.currentText().left(399);
  box.clear();
  if (TSigObjList* rows = gActiveDiagram().scrSignals)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (pick(e->item)) box.addItem(QString::fromUtf8(NameOf(e->item).c_str()));
  box.setCurrentIndex(box.findText(saved));
}
}  // namespace

TOnlySignalComboBox::TOnlySignalComboBox(QWidget* parent, int id, int textLimit) : QComboBox(parent) {
  setObjectName(TDialogBase::IdName(id));
  (void)textLimit;  // the list is not editable: its texts are the rows' names
  FillSignalCombo();
}

void TOnlySignalComboBox::FillSignalCombo() { FillCombo(*this, IsPlainSignal); }

TOnlyClockComboBox::TOnlyClockComboBox(QWidget* parent, int id, int textLimit) : QComboBox(parent) {
  setObjectName(TDialogBase::IdName(id));
  (void)textLimit;
  FillSignalCombo();
}

void TOnlyClockComboBox::FillSignalCombo() { FillCombo(*this, IsCopyableClock); }

// --- the dialog -----------------------------------------------------------------------------------

TBlockCopyWaveformsDlg::TBlockCopyWaveformsDlg(QWidget* parent) : TDialogBase(parent, "Block Copy Waveforms") {
  Start = Id(new TEditF(this, 101, 14), 101);
  End = Id(new TEditF(this, 102, 14), 102);
  PlaceAt = Id(new TEditF(this, 103, 14), 103);
  for (TEditF* f : {Start, End, PlaceAt}) {
    f->setMaxLength(14);
    f->installEventFilter(this);
  }
  StartUnit = Id(new QLabel(this), 111);
  EndUnit = Id(new QLabel(this), 112);
  PlaceAtUnit = Id(new QLabel(this), 113);
  Copies = Id(new TEditInt(this, 104, 3), 104);
  Copies->setMaxLength(3);
  Insert = Id(new QRadioButton("Insert", this), 121);
  Overwrite = Id(new QRadioButton("Paste over", this), 122);
  TimeUnits = Id(new QRadioButton("Time units", this), 131);
  CycleUnits = Id(new QRadioButton("Clock cycle units", this), 132);
  ClockList = new TOnlyClockComboBox(this, 141, 400);
  SourceName = Id(new QLabel(this), 151);
  DestinationList = new TOnlySignalComboBox(this, 152, 400);
  ClockDestination = Id(new QLabel(this), 153);
  PairList = Id(new QListWidget(this), 161);
  Help = Id(new QPushButton("&Help", this), 9);

  auto* times = new QGroupBox("Block", this);
  auto* tg = new QGridLayout(times);
  const char* const captions[3] = {"Start time:", "End time:", "Place at time:"};
  TEditF* fields[3] = {Start, End, PlaceAt};
  QLabel* units[3] = {StartUnit, EndUnit, PlaceAtUnit};
  for (int i = 0; i < 3; ++i) {
    tg->addWidget(new QLabel(captions[i], this), i, 0);
    tg->addWidget(fields[i], i, 1);
    tg->addWidget(units[i], i, 2);
    units[i]->setMinimumWidth(QFontMetrics(font()).horizontalAdvance("cycles,  000000000 ns"));
  }
  tg->addWidget(new QLabel("Number of copies:", this), 3, 0);
  tg->addWidget(Copies, 3, 1);

  // Paste mode and units are separate choices: each pair of buttons has a
  // box of its own.
  auto* mode = new QGroupBox("Paste", this);
  auto* mg = new QVBoxLayout(mode);
  mg->addWidget(Insert);
  mg->addWidget(Overwrite);
  auto* unitBox = new QGroupBox("Units", this);
  auto* ug = new QGridLayout(unitBox);
  ug->addWidget(TimeUnits, 0, 0);
  ug->addWidget(CycleUnits, 1, 0);
  ug->addWidget(new QLabel("Controlling clock:", this), 2, 0);
  ug->addWidget(ClockList, 3, 0);
  auto* options = new QHBoxLayout;
  options->addWidget(mode);
  options->addWidget(unitBox, 1);

  auto* pairs = new QGroupBox("Source and destination", this);
  auto* pg = new QGridLayout(pairs);
  pg->addWidget(new QLabel("Source:", this), 0, 0);
  pg->addWidget(SourceName, 0, 1);
  pg->addWidget(new QLabel("Destination:", this), 1, 0);
  pg->addWidget(DestinationList, 1, 1);
  pg->addWidget(ClockDestination, 1, 1);
  pg->addWidget(PairList, 2, 0, 1, 2);
  pg->setColumnStretch(1, 1);
  PairList->setMinimumHeight(90);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Help);
  buttons->addWidget(MakeOkCancel(), 1);
  auto* top = new QVBoxLayout(this);
  top->addWidget(times);
  top->addLayout(options);
  top->addWidget(pairs, 1);
  top->addLayout(buttons);

  connect(DestinationList, QOverload<int>::of(&QComboBox::activated), this, [this] { HandleNewDestinationSelected(); });
  connect(PairList, &QListWidget::currentRowChanged, this, [this] {
    if (!fFilling) HandleNewEditSignals();
  });
  connect(ClockList, QOverload<int>::of(&QComboBox::activated), this, [this] { HandleNewControlingClockSelected(); });
  connect(TimeUnits, &QRadioButton::clicked, this, [this] { HandleTimeUnits(); });
  connect(CycleUnits, &QRadioButton::clicked, this, [this] { HandleClockcycleUnits(); });
  connect(Help, &QPushButton::clicked, this, [this] { HandleHelp(); });
  SetupWindow();
}

TBlockCopyWaveformsDlg::~TBlockCopyWaveformsDlg() {
  // The fields lose the focus as the window goes; the pairs are gone by then.
  for (TEditF* f : {Start, End, PlaceAt}) f->removeEventFilter(this);
}

void TBlockCopyWaveformsDlg::SetupWindow() {
  if (TSigObjList* rows = gActiveDiagram().scrSignals)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (IsPlainSignal(e->item)) fCandidates.push_back(e->item);
  TSigObjList* selected = GetSelection()->GetSignalList();
  if (selected)
    for (auto* e = selected->head.next; e != &selected->tail; e = e->next)
      if (IsCopyableClock(e->item)) fClocks.push_back(e->item->ToClock());
  SetSelectedClock();
  InitializeTimes();
  Copies->setText("1");
  if (selected)
    for (auto* e = selected->head.next; e != &selected->tail; e = e->next) {
      TSignalObj* row = e->item;
      if (row->IsBus() || row->IsSpacer() || !row->ToSignal()) continue;
      auto pair = std::make_unique<TSignalPair>();
      pair->Source = pair->Destination = row->ToSignal();
      pair->CreateListBoxDisplayString(fStart, fEnd, fPlaceAt);
      fPairs.push_back(std::move(pair));
    }
  RefreshSignalPairsListBox();
  SetToFromText(0);
  if (!fClock) {
    TimeUnits->setEnabled(false);
    CycleUnits->setEnabled(false);
    ClockList->setEnabled(false);
  }
  Insert->setChecked(true);
  Overwrite->setChecked(false);
}

void TBlockCopyWaveformsDlg::SetSelectedClock() {
  fClock = nullptr;
  double best = -1.0;
  for (TClock* c : fClocks)
    if (c->GetPeriod() > best) {
      fClock = c;
      best = std::trunc(c->GetPeriod());
    }
  if (fClock) ClockList->setCurrentIndex(ClockList->findText(QString::fromUtf8(NameOf(fClock).c_str())));
}

void TBlockCopyWaveformsDlg::InitializeTimes() {
  fStart = 0.0;
  TSigObjList* selected = GetSelection()->GetSignalList();
  fEnd = fPlaceAt = selected ? selected->ComputeLastEventTime() : 0.0;
  if (QORTimeLine* ruler = GetTimeLine(); ruler && ruler->RangeStartTime != -1.0) {
    fStart = std::min(ruler->RangeStartTime, ruler->RangeEndTime);
    fEnd = std::max(ruler->RangeStartTime, ruler->RangeEndTime);
  }
  const bool wantTime = fClock == nullptr;
  fTimeUnits = !wantTime;
  SetUnitsRadioButton(wantTime);
}

void TBlockCopyWaveformsDlg::ShowTime(TEditF* field, QLabel* unit, double time) {
  field->setText(QString::fromUtf8(TimeString(time).c_str()));
  unit->setText(QString::fromUtf8(DisplayUnitName().c_str()));
}

void TBlockCopyWaveformsDlg::SetUnitsRadioButton(bool timeUnits) {
  if (fTimeUnits == timeUnits) return;
  fTimeUnits = timeUnits;
  if (timeUnits) {
    TimeUnits->setChecked(true);
    CycleUnits->setChecked(false);
    ShowTime(Start, StartUnit, fStart);
    ShowTime(End, EndUnit, fEnd);
    ShowTime(PlaceAt, PlaceAtUnit, fPlaceAt);
    ClockList->setEnabled(false);
    fClock = nullptr;
    return;
  }
  CycleUnits->setChecked(true);
  TimeUnits->setChecked(false);
  ClockList->setEnabled(true);
  SetSelectedClock();
  if (!fClock || fClock->GetPeriod() <= 0) return;
  const double period = fClock->GetPeriod();
  TEditF* fields[3] = {Start, End, PlaceAt};
  QLabel* units[3] = {StartUnit, EndUnit, PlaceAtUnit};
  double* times[3] = {&fStart, &fEnd, &fPlaceAt};
  for (int i = 0; i < 3; ++i) {
    // A time a hair past a whole cycle (rounding of earlier conversions)
    // is that cycle, not the next.
    const long long n = static_cast<long long>(std::ceil((*times[i] - QORTIME_ZERO) / period));
    const std::string text = std::to_string(std::max(0LL, n));
    std::string label;
    if (!ComputeCycleTimeString(text, *times[i], label)) units[i]->setText(QString::fromUtf8(label.c_str()));
    fields[i]->setText(QString::fromStdString(text));
  }
}

bool TBlockCopyWaveformsDlg::ComputeCycleTimeString(const std::string& text, double& time, std::string& label) {
  const double read = std::atof(text.c_str());
  const long long n = std::isfinite(read) ? static_cast<long long>(std::clamp(read, -1e15, 1e15)) : 0;
  label = n != 1 ? "cycles,  " : "cycle,   ";
  const double period = fClock ? fClock->GetPeriod() : 0.0;
  if (period <= 0 || LargestTime() / period < static_cast<double>(n)) {
    Warn(this, kTooLate, "Warning", kv::MB_OK);
    return true;
  }
  time = static_cast<double>(n) * period;
  label += TimeString(time) + " " + DisplayUnitName();
  return false;
}

void TBlockCopyWaveformsDlg::NewTime(TEditF* field, QLabel* unit, double& time) {
  const std::string text = field->text().left(14).toStdString();
  if (!fTimeUnits) {
    std::string label;
    if (!ComputeCycleTimeString(text, time, label)) {
      unit->setText(QString::fromUtf8(label.c_str()));
    } else if (fClock && fClock->GetPeriod() > 0) {
      // The field shows the count that still holds.
      field->setText(QString::number(std::llround(time / fClock->GetPeriod())));
    }
  } else {
    // The typed text is in the display unit; the range is in base units.
    TFixTime typed(text.c_str());
    if (typed.GetErrorCode() == TFixTime::OK && typed.GetValue() >= LargestTime()) {
      Warn(this, kTooLate, "Warning", kv::MB_OK);
      field->setText(QString::fromUtf8(TimeString(time).c_str()));
    } else if (typed.GetErrorCode() == TFixTime::OK) {
      time = typed.GetValue();
    } else {
      field->setText(QString::fromUtf8(TimeString(time).c_str()));
    }
  }
  RefreshClocksStatus();
  RefreshSignalPairsListBox();
}

bool TBlockCopyWaveformsDlg::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    if (watched == Start) HandleNewStartTime();
    else if (watched == End) HandleNewEndTime();
    else if (watched == PlaceAt) HandleNewPlaceAtTime();
  }
  return TDialogBase::eventFilter(watched, e);
}

void TBlockCopyWaveformsDlg::SetToFromText(int index) {
  if (fPairs.empty() || index < 0 || index >= static_cast<int>(fPairs.size())) return;
  fCurrent = fPairs[index].get();
  SourceName->setText(QString::fromUtf8(NameOf(fCurrent->Source).c_str()));
  const bool clock = fCurrent->Source->IsClock();
  ClockDestination->setEnabled(clock);
  ClockDestination->setVisible(clock);
  DestinationList->setEnabled(!clock);
  DestinationList->setVisible(!clock);
  if (clock) {
    ClockDestination->setText(QString::fromUtf8(NameOf(fCurrent->Source).c_str()));
  } else {
    const auto at = std::find(fCandidates.begin(), fCandidates.end(), fCurrent->Destination);
    DestinationList->setCurrentIndex(at == fCandidates.end() ? -1 : static_cast<int>(at - fCandidates.begin()));
  }
}

void TBlockCopyWaveformsDlg::HandleNewEditSignals() { SetToFromText(PairList->currentRow()); }

void TBlockCopyWaveformsDlg::HandleNewDestinationSelected() {
  const int index = DestinationList->currentIndex();
  if (!fCurrent || index < 0 || index >= static_cast<int>(fCandidates.size())) return;
  fCurrent->Destination = fCandidates[index]->ToSignal();
  fCurrent->CreateListBoxDisplayString(fStart, fEnd, fPlaceAt);
  RefreshSignalPairsListBox();
}

void TBlockCopyWaveformsDlg::HandleNewControlingClockSelected() {
  const std::string name = ClockList->currentText().toStdString();
  if (TSigObjList* rows = gActiveDiagram().scrSignals)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (IsCopyableClock(e->item) && NameOf(e->item) == name) fClock = e->item->ToClock();
  NewTime(Start, StartUnit, fStart);
  NewTime(End, EndUnit, fEnd);
  NewTime(PlaceAt, PlaceAtUnit, fPlaceAt);
}

void TBlockCopyWaveformsDlg::HandleTimeUnits() {
  SetUnitsRadioButton(true);
  RefreshClocksStatus();
  RefreshSignalPairsListBox();
}

void TBlockCopyWaveformsDlg::HandleClockcycleUnits() {
  SetUnitsRadioButton(false);
  RefreshClocksStatus();
  RefreshSignalPairsListBox();
}

void TBlockCopyWaveformsDlg::RefreshClocksStatus() {
  for (auto& p : fPairs)
    if (p->Source->IsClock()) p->CreateListBoxDisplayString(fStart, fEnd, fPlaceAt);
}

void TBlockCopyWaveformsDlg::RefreshSignalPairsListBox() {
  fFilling = true;
  const int row = PairList->currentRow();
  PairList->clear();
  for (auto& p : fPairs) PairList->addItem(QString::fromUtf8(p->Text.c_str()));
  PairList->setCurrentRow(row >= 0 && row < PairList->count() ? row : 0);
  fFilling = false;
}

void TBlockCopyWaveformsDlg::HandleCmOk() {
  HandleNewStartTime();
  HandleNewEndTime();
  HandleNewPlaceAtTime();
  for (std::size_t i = 0; i < fPairs.size(); ++i)
    for (std::size_t k = i + 1; k < fPairs.size(); ++k)
      if (fPairs[i]->Destination == fPairs[k]->Destination) {
        Warn(this, "The destination signal, " + NameOf(fPairs[i]->Destination) + ", is not unique.", "Error",
             kv::MB_OK);
        return;
      }
  const int copies = std::atoi(Copies->text().left(3).toStdString().c_str());
  if (!(fStart < fEnd)) {
    Warn(this, "The start time must be less than the end time.", "Error", kv::MB_OK);
    return;
  }
  if (copies < 1 || copies > kMaxCopies) {
    Warn(this, "The number of copies must be within the range 1 to " + std::to_string(kMaxCopies) + ".", "Error",
         kv::MB_OK);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool done = PerformBlockCopy(fStart, fEnd, fPlaceAt, copies);
  QApplication::restoreOverrideCursor();
  if (!done) return;
  EndOk();
  if (GetTimingDiagramManager() && GetTimingDocument()) {
    TimingDocSetDirtyFlag(true);
    TimingDocSaveAction("Block Copy Waveforms");
  }
}

bool TBlockCopyWaveformsDlg::PerformBlockCopy(double start, double end, double placeAt, int copies) {
  const bool insert = Insert->isChecked();
  TSigObjList sources(false), destinations(false);
  for (auto& p : fPairs)
    if (!p->Source->IsClock()) {
      sources.addAtTail(p->Source);
      destinations.addAtTail(p->Destination);
    }
  bool cancelled = false;
  for (TClock* clock : fClocks) {
    const double startOffset = ClockOffset(*clock, start);
    const double placeOffset = ClockOffset(*clock, placeAt);
    const std::string name = NameOf(clock);
    int answer;
    if (!SameOffset(startOffset, placeOffset)) {
      const double suggested = ReferenceEdgeTime(*clock, placeAt) + startOffset + clock->GetPeriod();
      answer = Warn(this,
                    "Warning: " + name +
                        "'s place at time should be the same offset, from the rising edge of the clock," +
                        "  \n                as the start time offset. Required offset value:" + TimeString(startOffset) +
                        " \n\n                  Suggested place at time: " + TimeString(suggested) +
                        " \n                  Exclude this clock from block Copy?",
                    "Warning", kv::MB_OKCANCEL | kv::MB_DEFBUTTON2);
    } else if (PeriodFits(*clock, start, end)) {
      sources.addAtTail(clock);
      destinations.addAtTail(clock);
      continue;
    } else {
      const double period = clock->GetPeriod();
      const double k = period > 0 ? std::trunc((end - start) / period) : 0.0;
      answer = Warn(this,
                    "Warning: " + name + "'s period is not a multiple of the end time minus the start time" +
                        "; \n                therefore, it will be excluded from the block copy." +
                        "; \n                This constraint is only required when inserting." +
                        "  \n                Suggested end time: " + TimeString(start + (k + 1) * period) +
                        " \n                Exclude this clock from the Block Copy?",
                    "Warning", kv::MB_OKCANCEL);
    }
    if (answer != kv::IDOK) {
      cancelled = true;
      break;
    }
  }
  if (cancelled) {
    sources.flush(0);
    destinations.flush(0);
    return false;
  }
  if (sources.head.next != &sources.tail) {
    double from = start, to = end;
    TFutureDocument block(&sources, from, to);
    for (int i = 0; i < copies; ++i) block.PasteSignals(destinations, placeAt + i * (end - start), insert);
  }
  if (TSigObjList* rows = gActiveDiagram().scrSignals) rows->AdjustLastEventTime(-1.0);
  if (TDgmView* view = GetDgmView()) view->DrawWnd->Invalidate(true);
  sources.flush(0);
  destinations.flush(0);
  return true;
}

void TBlockCopyWaveformsDlg::HandleHelp() {
  const TOptions* o = GetOptions();
  const std::string path = o ? static_cast<const char*>(o->HelpFile) : "";
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    kv::MessageBox("The help file " + path + " was not found.", "Help", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return;
  }
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
  url.setFragment("BlockCopyWaveforms");
  kv::OpenWithDesktop(url.toString(QUrl::FullyEncoded).toStdString());
}

void CreateBlockCopyWaveformsDialog() {
  TDgmView* view = GetDgmView();
  if (!view) return;
  bool selectedAll = false, usable = false;
  int answer = kv::IDYES;
  TSigObjList* rows = GetSelection()->GetSignalListPromptIfNone(selectedAll, usable, answer);
  if (rows && usable) {
    TBlockCopyWaveformsDlg dialog(view);
    kv::ExecDialog(dialog);
  }
  if (selectedAll) view->LabelWnd->ClearSelections();
  UnkinkAndRepaint();
  if (!(rows && usable) && answer == kv::IDYES)
    kv::MessageBox("No valid signals were selected to copy.", "Warning: Block Copy did nothing",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
}
