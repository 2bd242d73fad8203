#include "dialogs/signal/clockdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/active.h"
#include "dialogs/misc/dialoghost.h"
#include "model/expr/exprobj.h"
#include "model/parameters/smartevent.h"
#include "model/signals/clock.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "options/fixtime.h"
#include "platform/msgbox.h"
#include "platform/qt/qtplatform.h"
#include "view/ui/namewnd.h"

TClockDlg* gClockDlg = nullptr;
const char* const DUTY_TITLE_STRING = "Duty Cycle %: ";
const char* const WIDTH_TITLE_STRING = "Pulse Width: ";
const char* const PERIOD_FORMULA_STRING = "Period Formula: ex. 2*CLK0.period";
const char* const DIVISOR_FORMULA_STRING = "Divisor Value: ex. 2 doubles period";
const char* const OFFSET_TIME_STRING = "Starting Offset:";
const char* const OFFSET_EDGE_STRING = "Edge Offset:";
const char* const INVALID_CLOCK_DATA = "Warning: invalid data in clock dialog";

namespace {
// The caption of a unit button by time unit: frequency unit / period unit.
const char* const kUnitCaptions[] = {"THz / fs", "GHz / ps", "MHz / ns", "KHz / us",
                                     "Hz / ms ", "mHz / s ", "uHz / ks", "nHz / Ms"};
constexpr int kUnitCaptionCount = static_cast<int>(sizeof kUnitCaptions / sizeof kUnitCaptions[0]);

std::string Utf8(const QString& text, size_t limit) {
  const QByteArray bytes = text.toUtf8();
  std::string s(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (s.size() > limit) s.resize(limit);
  return s;
}

// The leading decimal number of a text as the C library reads one (0 when
// there is none), independent of the locale.
long double LeadingNumber(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '+') ++text;
  double v = 0.0;
  std::from_chars(text, text + std::strlen(text), v);
  return v;
}

long double Pow10(int e) { return std::pow(10.0L, static_cast<long double>(e)); }

// printf of one long double, the decimal point always '.', with the blanks
// and then the trailing zeros taken off.
std::string Format(const char* format, long double v) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, v);
  std::string s = buf;
  for (char& c : s)
    if (c == ',') c = '.';
  const auto first = s.find_first_not_of(' ');
  const auto last = s.find_last_not_of(' ');
  s = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

QString Text(const char* field) { return kv::ToQt(field); }
}  // namespace

// --- the clock lists -----------------------------------------------------------------------

TClockComboBox::TClockComboBox(QWidget* parent, int id) : QComboBox(parent) {
  setObjectName(QString("IDC_%1").arg(id));
}

void TClockComboBox::FillSignalCombo(TSigObjList* rows) {
  const QString shown = Utf8(currentText(), 399).c_str();
  blockSignals(true);
  clear();
  addItem("None");
  if (Clock && rows)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (e->item && e->item->IsClock() && !(e->item->name == Clock->name))
        addItem(kv::ToQt(static_cast<const char*>(e->item->name)));
  setCurrentIndex(findText(shown, Qt::MatchExactly));
  blockSignals(false);
}

// --- the fields ------------------------------------------------------------------------------

TFocusEdit::TFocusEdit(QWidget* parent, int id, int limit) : QLineEdit(parent) {
  setObjectName(QString("IDC_%1").arg(id));
  setMaxLength(limit);
}

void TFocusEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  selectAll();
}

void TFocusEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  QWidget* to = QApplication::focusWidget();
  if (CancelButton && to == CancelButton) return;
  if (e->reason() == Qt::PopupFocusReason) return;
  if (KillFocus) KillFocus();
}

// --- construction ------------------------------------------------------------------------------

TClockDlg::TClockDlg(QWidget* parent) : TSelfSizingDialog(parent, "Clock Dialog", false) {
  setWindowTitle("Clock Properties");
  setModal(false);
  Cancel = new QPushButton("Cancel", this);
  Cancel->setObjectName("IDC_2");
  Cancel->setAutoDefault(false);
  Ok = new QPushButton("OK", this);
  Ok->setObjectName("IDC_1");
  Ok->setDefault(true);
  auto edit = [this](int id, int limit, int chars) {
    auto* e = new TFocusEdit(this, id, limit);
    e->CancelButton = Cancel;
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(chars, 'x')));
    return e;
  };
  auto value = [this](int id) {
    auto* l = new QLabel(this);
    l->setObjectName(IdName(id));
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QString(10, '0')));
    return l;
  };
  Label = edit(IDC_LABEL, 1023, 20);
  Master = new TClockComboBox(this, IDC_MASTER);
  Reference = new TClockComboBox(this, IDC_REFERENCE);
  Frequency = edit(IDC_FREQUENCY, 14, 12);
  Period = edit(IDC_PERIOD, 14, 12);
  PeriodFormula = edit(IDC_PERIODFORMULA, 399, 20);
  Duty = edit(IDC_DUTY, 399, 14);
  Offset = edit(IDC_OFFSET, 399, 14);
  MaxRise = edit(IDC_MAXRISE, 399, 10);
  MaxFall = edit(IDC_MAXFALL, 399, 10);
  MinRise = edit(IDC_MINRISE, 399, 10);
  MinFall = edit(IDC_MINFALL, 399, 10);
  JRise = edit(IDC_JRISE, 399, 10);
  JFall = edit(IDC_JFALL, 399, 10);
  RiseCorr = edit(IDC_RISECORR, 4, 4);
  FallCorr = edit(IDC_FALLCORR, 4, 4);
  RiseFallCorr = edit(IDC_RISEFALLCORR, 4, 4);
  OffsetValue = value(IDC_OFFSETVALUE);
  MaxRiseValue = value(IDC_MAXRISEVALUE);
  MaxFallValue = value(IDC_MAXFALLVALUE);
  MinRiseValue = value(IDC_MINRISEVALUE);
  MinFallValue = value(IDC_MINFALLVALUE);
  JRiseValue = value(IDC_JRISEVALUE);
  JFallValue = value(IDC_JFALLVALUE);
  DutyValue = value(IDC_DUTYVALUE);
  OffsetTitle = value(IDC_OFFSETTITLE);
  DutyTitle = value(IDC_DUTYTITLE);
  PeriodTitle = value(IDC_PERIODTITLE);
  PeriodTitle->setMinimumWidth(PeriodTitle->fontMetrics().horizontalAdvance(DIVISOR_FORMULA_STRING) + 4);
  OffsetTitle->setMinimumWidth(OffsetTitle->fontMetrics().horizontalAdvance(OFFSET_TIME_STRING) + 4);
  DutyTitle->setMinimumWidth(DutyTitle->fontMetrics().horizontalAdvance(DUTY_TITLE_STRING) + 4);
  for (int k = 0; k < 3; ++k) {
    Unit[k] = new QRadioButton(this);
    Unit[k]->setObjectName(IdName(IDC_UNIT1 + k));
  }
  Invert = new QCheckBox("&Invert", this);
  Invert->setObjectName(IdName(IDC_INVERT));

  auto buddy = [](const char* text, QWidget* parent, QWidget* field) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(field);
    return l;
  };
  auto* top = new QGridLayout;
  top->addWidget(buddy("&Name:", this, Label), 0, 0);
  top->addWidget(Label, 0, 1);
  top->addWidget(Invert, 0, 2);
  top->addWidget(buddy("&Master clock:", this, Master), 1, 0);
  top->addWidget(Master, 1, 1);
  top->addWidget(buddy("&Reference clock:", this, Reference), 2, 0);
  top->addWidget(Reference, 2, 1);
  top->setColumnStretch(1, 1);

  auto* timing = new QGroupBox("Period", this);
  auto* tg = new QGridLayout(timing);
  tg->addWidget(buddy("&Frequency:", timing, Frequency), 0, 0);
  tg->addWidget(Frequency, 0, 1);
  tg->addWidget(buddy("&Period:", timing, Period), 1, 0);
  tg->addWidget(Period, 1, 1);
  auto* units = new QVBoxLayout;
  for (QRadioButton* b : Unit) units->addWidget(b);
  tg->addLayout(units, 0, 2, 3, 1);
  tg->addWidget(PeriodTitle, 3, 0, 1, 3);
  tg->addWidget(PeriodFormula, 4, 0, 1, 3);

  auto* shape = new QGroupBox("Waveform", this);
  auto* sg = new QGridLayout(shape);
  sg->addWidget(DutyTitle, 0, 0);
  sg->addWidget(Duty, 0, 1);
  sg->addWidget(DutyValue, 0, 2);
  sg->addWidget(OffsetTitle, 1, 0);
  sg->addWidget(Offset, 1, 1);
  sg->addWidget(OffsetValue, 1, 2);
  sg->setColumnStretch(1, 1);

  auto* uncert = new QGroupBox("Uncertainty and jitter", this);
  auto* ug = new QGridLayout(uncert);
  ug->addWidget(new QLabel("Rise", uncert), 0, 1, 1, 2, Qt::AlignHCenter);
  ug->addWidget(new QLabel("Fall", uncert), 0, 3, 1, 2, Qt::AlignHCenter);
  auto row = [ug, uncert](int r, const char* caption, QWidget* a, QWidget* av, QWidget* b, QWidget* bv) {
    ug->addWidget(new QLabel(caption, uncert), r, 0);
    ug->addWidget(a, r, 1);
    if (av) ug->addWidget(av, r, 2);
    ug->addWidget(b, r, 3);
    if (bv) ug->addWidget(bv, r, 4);
  };
  row(1, "Minimum:", MinRise, MinRiseValue, MinFall, MinFallValue);
  row(2, "Maximum:", MaxRise, MaxRiseValue, MaxFall, MaxFallValue);
  row(3, "Jitter:", JRise, JRiseValue, JFall, JFallValue);
  ug->addWidget(new QLabel("Correlation %:", uncert), 4, 0);
  ug->addWidget(RiseCorr, 4, 1);
  ug->addWidget(FallCorr, 4, 3);
  ug->addWidget(new QLabel("Rise/fall correlation %:", uncert), 5, 0, 1, 3);
  ug->addWidget(RiseFallCorr, 5, 3);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Ok);
  buttons->addWidget(Cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  auto* middle = new QHBoxLayout;
  middle->addWidget(timing);
  middle->addWidget(shape);
  layout->addLayout(middle);
  layout->addWidget(uncert);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Tab order follows the layout: the field checks run in the order a
  // person fills the fields.
  QWidget* order[] = {Label, Invert, Master, Reference, Frequency, Period, PeriodFormula, Duty, Offset, MinRise,
                      MinFall, MaxRise, MaxFall, JRise, JFall, RiseCorr, FallCorr, RiseFallCorr, Ok, Cancel};
  for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i) setTabOrder(order[i - 1], order[i]);

  Label->KillFocus = [this] {
    if (CheckGuard && !fClosing) CloseLabel();
  };
  Period->KillFocus = [this] { HandlePeriodKillFocus(); };
  Frequency->KillFocus = [this] { HandleFreqKillFocus(); };
  PeriodFormula->KillFocus = [this] { HandlePeriodFormulaKillFocus(); };
  for (TFocusEdit* e : {Duty, Offset, MaxRise, MaxFall, MinRise, MinFall, JRise, JFall})
    e->KillFocus = [this, e] { HandleFormulaKillFocus(e); };
  for (TFocusEdit* e : {RiseCorr, FallCorr, RiseFallCorr}) e->KillFocus = [this, e] { HandleCorrelationKillFocus(e); };
  for (int k = 0; k < 3; ++k) connect(Unit[k], &QRadioButton::clicked, this, [this, k] { HandleUnitClicked(k + 1); });
  connect(Invert, &QCheckBox::clicked, this, [this] { HandleInvertClicked(); });
  connect(Master, &QComboBox::activated, this, [this] { HandleMasterClockSelectionChanged(); });
  connect(Reference, &QComboBox::activated, this, [this] { HandleReferenceClockSelectionChanged(); });
  connect(Ok, &QPushButton::clicked, this, [this] { CmOk(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelDialog(); });
}

TClockDlg::~TClockDlg() {
  Observe(nullptr);
  if (gClockDlg == this) gClockDlg = nullptr;
}

void TClockDlg::Observe(TSigObjList* list) {
  if (fObserved == list) return;
  if (fObserved) fObserved->DeleteObserver(this);
  fObserved = list;
  if (fObserved) fObserved->AddObserver(this);
}

void TClockDlg::FillClockLists() {
  Master->FillSignalCombo(gActiveDiagram().scrSignals);
  Reference->FillSignalCombo(gActiveDiagram().scrSignals);
}

int TClockDlg::DialogUnit() const {
  const int base = static_cast<int>(CurrentBaseTimeUnit());
  if (Unit[0]->isChecked()) return base;
  if (Unit[1]->isChecked()) return base + 1;
  return base + 2;
}

void TClockDlg::Report(const std::string& text, QWidget* refocus, const char* caption) {
  if (refocus) {
    CheckGuard = false;
    refocus->setFocus();
  }
  kv::MessageBox(text, caption ? caption : INVALID_CLOCK_DATA, kv::MB_OK | kv::MB_ICONEXCLAMATION);
  CheckGuard = true;
}

// --- pointing and moving data ------------------------------------------------------------

void TClockDlg::SetClock(TClock* clock) {
  Clock = clock;
  Master->Clock = clock;
  Reference->Clock = clock;
}

void TClockDlg::SetupWindow() {
  TSelfSizingDialog::SetupWindow();
  fClosing = false;
  const int base = static_cast<int>(CurrentBaseTimeUnit());
  for (int k = 0; k < 3; ++k) {
    // Base units above seconds have no unit pairs to offer.
    const int u = base + k;
    Unit[k]->setText(u < kUnitCaptionCount ? kUnitCaptions[u] : "");
  }
  SetToNewClock(nullptr);
}

void TClockDlg::SetToNewClock(TClock* clock) {
  if (clock) {
    if (Clock && isVisible() && !CheckControls()) return;
    SetClock(clock);
  }
  if (!Clock) return;
  Observe(gActiveDiagram().scrSignals);
  FillClockLists();
  Clock->ClockToTransferBuffer(Buffer);
  Clock->TransferDlgBufferToClock(Buffer);
  ToDialog();
  EnableFreqPeriodControls();
  SetStaticTextStrings();
  SetPeriodFreqFromPeriodFormula();
  TMyString duty;
  Clock->GetDutyExpr()->GetResultStr(duty);
  DutyValue->setText(kv::ToQt(duty));
  FromDialog();
  Saved = Buffer;
}

void TClockDlg::ToDialog() {
  Label->setText(Text(Buffer.ClockName));
  Master->setCurrentIndex(Master->findText(Text(Buffer.MasterClockName), Qt::MatchExactly));
  Reference->setCurrentIndex(Reference->findText(Text(Buffer.ReferenceClockName), Qt::MatchExactly));
  SetParms();
}

void TClockDlg::SetParms() {
  Frequency->setText(Text(Buffer.Frequency));
  Period->setText(Text(Buffer.Period));
  PeriodFormula->setText(Text(Buffer.PeriodExpr));
  Duty->setText(Text(Buffer.DutyExpr));
  Offset->setText(Text(Buffer.OffsetExpr));
  MaxRise->setText(Text(Buffer.MaxUncertRiseExpr));
  MaxFall->setText(Text(Buffer.MaxUncertFallExpr));
  MinRise->setText(Text(Buffer.MinUncertRiseExpr));
  MinFall->setText(Text(Buffer.MinUncertFallExpr));
  JRise->setText(Text(Buffer.RiseJitterExpr));
  JFall->setText(Text(Buffer.FallJitterExpr));
  RiseCorr->setText(Text(Buffer.RisingGroupPercent));
  FallCorr->setText(Text(Buffer.FallingGroupPercent));
  RiseFallCorr->setText(Text(Buffer.RisingFallingGroupPercent));
  OffsetValue->setText(Text(Buffer.OffsetResult));
  MaxRiseValue->setText(Text(Buffer.MaxUncertRiseResult));
  MaxFallValue->setText(Text(Buffer.MaxUncertFallResult));
  MinRiseValue->setText(Text(Buffer.MinUncertRiseResult));
  MinFallValue->setText(Text(Buffer.MinUncertFallResult));
  JRiseValue->setText(Text(Buffer.RiseJitterResult));
  JFallValue->setText(Text(Buffer.FallJitterResult));
  DutyValue->setText(Text(Buffer.DutyResult));
  Unit[0]->setChecked(Buffer.GHz != 0);
  Unit[1]->setChecked(Buffer.MHz != 0);
  Unit[2]->setChecked(Buffer.KHz != 0);
  Invert->setChecked(Buffer.Invert != 0);
  for (QLineEdit* e : {static_cast<QLineEdit*>(Frequency), static_cast<QLineEdit*>(Period),
                       static_cast<QLineEdit*>(PeriodFormula)})
    e->setModified(false);
}

void TClockDlg::FromDialog() {
  auto take = [](auto& field, const QString& text) { SetTransferField(field, Utf8(text, sizeof field - 1).c_str()); };
  take(Buffer.ClockName, Label->text());
  take(Buffer.MasterClockName, Master->currentText());
  take(Buffer.ReferenceClockName, Reference->currentText());
  take(Buffer.Frequency, Frequency->text());
  take(Buffer.Period, Period->text());
  take(Buffer.PeriodExpr, PeriodFormula->text());
  take(Buffer.DutyExpr, Duty->text());
  take(Buffer.OffsetExpr, Offset->text());
  take(Buffer.MaxUncertRiseExpr, MaxRise->text());
  take(Buffer.MaxUncertFallExpr, MaxFall->text());
  take(Buffer.MinUncertRiseExpr, MinRise->text());
  take(Buffer.MinUncertFallExpr, MinFall->text());
  take(Buffer.RiseJitterExpr, JRise->text());
  take(Buffer.FallJitterExpr, JFall->text());
  take(Buffer.RisingGroupPercent, RiseCorr->text());
  take(Buffer.FallingGroupPercent, FallCorr->text());
  take(Buffer.RisingFallingGroupPercent, RiseFallCorr->text());
  Buffer.GHz = Unit[0]->isChecked();
  Buffer.MHz = Unit[1]->isChecked();
  Buffer.KHz = Unit[2]->isChecked();
  Buffer.Invert = Invert->isChecked();
}

bool TClockDlg::CheckControls() {
  QWidget* focus = QApplication::focusWidget();
  if (CloseLabel()) return false;
  bool reported;
  if (focus == PeriodFormula && PeriodFormula->isModified()) reported = ClosePeriodFormula();
  else if (focus == Frequency && Frequency->isModified()) reported = CloseFreq();
  else reported = ClosePeriod();
  return !reported;
}

void TClockDlg::EnableFreqPeriodControls() {
  const bool free = Clock && !Clock->GetReferenceClock();
  Frequency->setEnabled(free);
  Period->setEnabled(free);
  for (QRadioButton* b : Unit) b->setEnabled(free);
}

void TClockDlg::SetStaticTextStrings() {
  const bool derived = Clock && Clock->GetReferenceClock();
  DutyTitle->setText(derived ? WIDTH_TITLE_STRING : DUTY_TITLE_STRING);
  PeriodTitle->setText(derived ? DIVISOR_FORMULA_STRING : PERIOD_FORMULA_STRING);
  OffsetTitle->setText(derived ? OFFSET_EDGE_STRING : OFFSET_TIME_STRING);
}

void TClockDlg::ExprRecalculated(TExpr* changed) {
  if (!Clock || !changed) return;
  QLabel* label = nullptr;
  if (changed == Clock->GetOffsetExpr()) label = OffsetValue;
  else if (changed == Clock->GetMinUncertRiseExpr()) label = MinRiseValue;
  else if (changed == Clock->GetMinUncertFallExpr()) label = MinFallValue;
  else if (changed == Clock->GetDutyExpr()) label = DutyValue;
  if (!label) return;
  TMyString text;
  changed->GetResultStr(text);
  label->setText(kv::ToQt(text));
}

void TClockDlg::ObserverNotified(int code, void* data) {
  if (!isVisible()) return;
  switch (code) {
    case 0:
    case 2:
      if (Clock && data == static_cast<TSignalObj*>(Clock)) CancelDialog();
      else FillClockLists();
      break;
    case 1:
    case 3: FillClockLists(); break;
    default: break;
  }
}

// --- period and frequency ---------------------------------------------------------------------

void TClockDlg::UpdateFrequency(long double p) {
  const int u = DialogUnit();
  const long double f = (1.0L / (p * Pow10(3 * u - 15))) / Pow10(12 - 3 * u);
  Frequency->setText(kv::ToQt(Format("%-12.10Lf", f).c_str()));
}

void TClockDlg::UpdatePeriod(long double f) {
  const int u = DialogUnit();
  const long double p = (1.0L / (f * Pow10(12 - 3 * u))) / Pow10(3 * u - 15);
  Period->setText(kv::ToQt(Format("%-5.8Lf", p).c_str()));
}

int TClockDlg::CheckFreq(long double& f) {
  SetTransferField(Buffer.Frequency, Utf8(Frequency->text(), sizeof Buffer.Frequency - 1).c_str());
  f = LeadingNumber(Buffer.Frequency);
  if (f <= 0) return 1;
  if ((Unit[0]->isChecked() && f > 2000) || (Unit[1]->isChecked() && f > 2000000) ||
      (Unit[2]->isChecked() && f > 2000000000))
    return 2;
  return 0;
}

int TClockDlg::CheckPeriod(long double& p) {
  SetTransferField(Buffer.Period, Utf8(Period->text(), sizeof Buffer.Period - 1).c_str());
  p = LeadingNumber(Buffer.Period);
  if ((Unit[0]->isChecked() && p < 0.5L) || (Unit[1]->isChecked() && p < 0.0005L) ||
      (Unit[2]->isChecked() && p < 0.0000005L) || p <= 0)
    return 2;
  if (!Clock) return 0;
  bool clamped = false;
  Clock->ConvertStrBaseToTime(TMyString(Buffer.Period), static_cast<TUnit>(DialogUnit()), clamped);
  return clamped ? 3 : 0;
}

void TClockDlg::UpdateUsingPeriod() {
  long double p = 0, f = 0;
  if (CheckPeriod(p) != 0) return;
  UpdateFrequency(p);
  CheckFreq(f);
  UpdatePeriod(f);
  CheckPeriod(p);
  UpdateFrequency(p);
}

void TClockDlg::UpdateUsingFreq() {
  long double p = 0, f = 0;
  if (CheckFreq(f) != 0) return;
  UpdatePeriod(f);
  CheckPeriod(p);
  UpdateFrequency(p);
  CheckFreq(f);
  UpdatePeriod(f);
}

bool TClockDlg::ClosePeriod() {
  UpdateUsingPeriod();
  long double p = 0;
  switch (CheckPeriod(p)) {
    case 2: Report("Period must be greater than .5 base time units.", Period); return true;
    case 3: Report("Period exceeds maximum time at this base time unit.", Period); return true;
    default: return false;
  }
}

bool TClockDlg::CloseFreq() {
  UpdateUsingFreq();
  long double f = 0;
  switch (CheckFreq(f)) {
    case 2: Report("Frequency exceeds Base Time Unit resolution.", Frequency); return true;
    case 1: Report("Frequency must be positive.", Frequency); return true;
    default: return false;
  }
}

void TClockDlg::SetPeriodFormulaUsingClockPeriod() {
  if (!Clock) return;
  TMyString text;
  TFixTime(Clock->GetPeriod()).StrValue(text);
  Clock->SetPeriodExprStr(text);
  PeriodFormula->setText(kv::ToQt(text));
  PeriodFormula->setModified(false);
}

void TClockDlg::UpdatePeriodFormulaUsingDlgPeriod() {
  if (!Clock) return;
  FromDialog();
  Clock->TransferDlgBufferToClock(Buffer);
  SetPeriodFormulaUsingClockPeriod();
}

void TClockDlg::SetPeriodFreqFromPeriodFormula() {
  if (!Clock) return;
  long double p = 0;
  const int state = Clock->GetPeriodErrorCode();
  if (state == 0) {
    FromDialog();
    Clock->TransferPeriodAndButtons(Clock->GetPeriodResult(), Buffer);
    ToDialog();
    if (CheckPeriod(p) == 0) UpdateFrequency(p);
  } else if (state == 7) {
    if (Period->text() == "ERR") {
      FromDialog();
      Clock->TransferPeriodAndButtons(Clock->GetPeriod(), Buffer);
      ToDialog();
    }
    if (CheckPeriod(p) == 0) {
      UpdateFrequency(p);
      SetPeriodFormulaUsingClockPeriod();
    }
  } else {
    Period->setText("ERR");
    Frequency->setText("ERR");
  }
}

void TClockDlg::UpdateUsingPeriodFormula() {
  if (!Clock) return;
  SetTransferField(Buffer.PeriodExpr, Utf8(PeriodFormula->text(), 399).c_str());
  Clock->SetPeriodExprStr(Buffer.PeriodExpr);
  SetPeriodFreqFromPeriodFormula();
  UnkinkDiagram(true);
}

bool TClockDlg::ClosePeriodFormula() {
  UpdateUsingPeriodFormula();
  const int state = Clock ? Clock->GetPeriodErrorCode() : 0;
  if (state != 0 && state != 7) {
    Report("Illegal formula for clock's period.", PeriodFormula);
    return true;
  }
  long double p = 0;
  switch (CheckPeriod(p)) {
    case 2: Report("Period must be greater than .5 base time units.", PeriodFormula); return true;
    case 3: Report("Period exceeds maximum time at this base time unit.", PeriodFormula); return true;
    default: return false;
  }
}

// --- formulas and the label ----------------------------------------------------------------------

QLabel* TClockDlg::ValueLabelOf(TFocusEdit* edit) const {
  if (edit == Offset) return OffsetValue;
  if (edit == MaxRise) return MaxRiseValue;
  if (edit == MaxFall) return MaxFallValue;
  if (edit == MinRise) return MinRiseValue;
  if (edit == MinFall) return MinFallValue;
  if (edit == JRise) return JRiseValue;
  if (edit == JFall) return JFallValue;
  return nullptr;
}

TExpr* TClockDlg::FormulaOf(TFocusEdit* edit) const {
  if (!Clock) return nullptr;
  const bool derived = Clock->GetReferenceClock() != nullptr;
  if (edit == PeriodFormula) return derived ? Clock->GetDivisorExpr() : Clock->GetPeriodExpr();
  if (edit == Duty) return derived ? Clock->GetPulseWidthExpr() : Clock->GetDutyExpr();
  if (edit == Offset) return derived ? Clock->GetPulseOffsetExpr() : Clock->GetOffsetExpr();
  if (edit == MaxRise) return Clock->GetMaxUncertRiseExpr();
  if (edit == MaxFall) return Clock->GetMaxUncertFallExpr();
  if (edit == MinRise) return Clock->GetMinUncertRiseExpr();
  if (edit == MinFall) return Clock->GetMinUncertFallExpr();
  if (edit == JRise) return Clock->GetRiseJitterExpr();
  if (edit == JFall) return Clock->GetFallJitterExpr();
  return nullptr;
}

bool TClockDlg::CheckBoxAndExpr(TFocusEdit* edit, TExpr* expr) {
  if (!Clock || !expr) return false;
  expr->SetExpr(Utf8(edit->text(), 399).c_str());
  const std::string name = static_cast<const char*>(expr->GetAttrName());
  if (expr->GetErrorCode() != 0) {
    Report(name + " contains an invalid formula.", edit);
    return true;
  }
  const double v = TFixTime(expr->GetValue()).DtuValue();
  if (edit == Duty && Clock->GetReferenceClock()) {
    if (v < 0) {
      Report(name + " must be zero or greater.", nullptr);
      return true;
    }
    if (v >= 2 * Clock->GetDivisor()) {
      Report(name + " must be less than twice the divisor.", nullptr);
      return true;
    }
    return false;
  }
  if (edit == Duty) {
    if (v <= 0) {
      Report(name + " must be greater than 0%.", edit);
      return true;
    }
    if (v >= 100) {
      Report(name + " must be less than 100%.", edit);
      return true;
    }
    return false;
  }
  if (expr->GetValue() < 0) {
    Report(name + " must be zero or greater.", edit);
    return true;
  }
  if (QLabel* label = ValueLabelOf(edit)) {
    TMyString text;
    expr->GetResultStr(text);
    label->setText(kv::ToQt(text));
  }
  return false;
}

bool TClockDlg::CloseLabel() {
  if (!Clock) return false;
  std::string text = Utf8(Label->text(), 1023);
  const auto first = text.find_first_not_of(" \t\r\n");
  const auto last = text.find_last_not_of(" \t\r\n");
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  if (text == static_cast<const char*>(Clock->name)) return false;
  // Another row's name would make the references by name ("CLK0.Period",
  // the rows clocked by it) ambiguous, so it is refused as in the names.
  const int code = Clock->TryName(text.c_str());
  switch (code) {
    case 0: break;
    case -2:
      Report("Spaces not allowed in signal name. Enter new name.", Label, "Warning: Illegal Signal Name");
      return true;
    case -1:
      Report("Clock name cannot be blank. Enter new name.", Label, "Warning: Illegal Clock Name");
      return true;
    default:
      Report("Signal names must be unique. Enter new name.", Label, "Warning: Duplicate Signal Name");
      return true;
  }
  SetTransferField(Buffer.ClockName, text.c_str());
  Master->Clock = Reference->Clock = Clock;
  FillClockLists();
  GetRowsHost().InvalidateLabelWnd(true);
  return false;
}

// --- handlers ------------------------------------------------------------------------------------

void TClockDlg::HandleUnitClicked(int button) {
  (void)button;
  if (!Clock) return;
  if (Clock->GetPeriodExpr()->IsTimeValue()) UpdatePeriodFormulaUsingDlgPeriod();
  else FromDialog();
  UnkinkDiagram(true);
}

void TClockDlg::HandleInvertClicked() {
  if (!Clock) return;
  FromDialog();
  Clock->TransferDlgBufferToClock(Buffer);
}

void TClockDlg::HandleMasterClockSelectionChanged() {
  if (!Clock) return;
  const std::string m = Utf8(Master->currentText(), 1023);
  if (m == "None") return;
  TSigObjList* rows = gActiveDiagram().scrSignals;
  TSignalObj* row = rows ? rows->GetSignal(m.c_str()) : nullptr;
  TClock* master = row ? row->ToClock() : nullptr;
  if (!master) return;
  FromDialog();
  SetTransferField(Buffer.MasterClockName, m.c_str());
  auto field = [&m](auto& f, const char* attr) { SetTransferField(f, (m + attr).c_str()); };
  field(Buffer.PeriodExpr, ".Period");
  field(Buffer.DutyExpr, ".Duty");
  field(Buffer.OffsetExpr, ".Offset");
  field(Buffer.MinUncertRiseExpr, ".MinLH");
  field(Buffer.MinUncertFallExpr, ".MinHL");
  field(Buffer.MaxUncertRiseExpr, ".MaxLH");
  field(Buffer.MaxUncertFallExpr, ".MaxHL");
  field(Buffer.RiseJitterExpr, ".JRise");
  field(Buffer.FallJitterExpr, ".JFall");
  Buffer.Invert = master->GetInvert();
  ToDialog();
  Clock->SetPeriodExprStr(Buffer.PeriodExpr);
  SetPeriodFreqFromPeriodFormula();
  Clock->TransferDlgBufferToClock(Buffer);
  Clock->ClockToTransferBuffer(Buffer);
  ToDialog();
  // The frequency is the dialog's own field: it follows the new period.
  long double p = 0;
  if (CheckPeriod(p) == 0) UpdateFrequency(p);
}

void TClockDlg::HandleReferenceClockSelectionChanged() {
  if (!Clock) return;
  FromDialog();
  Clock->ChangeReferenceClock(Buffer);
  Clock->TransferDlgBufferToClock(Buffer);
  Clock->ClockToTransferBuffer(Buffer);
  ToDialog();
  SetPeriodFreqFromPeriodFormula();
  EnableFreqPeriodControls();
  SetStaticTextStrings();
}

void TClockDlg::HandlePeriodKillFocus() {
  if (fClosing || !Period->isModified() || !CheckGuard) return;
  ClosePeriod();
  UpdatePeriodFormulaUsingDlgPeriod();
  Period->setModified(false);
  UnkinkDiagram(true);
}

void TClockDlg::HandleFreqKillFocus() {
  if (fClosing || !Frequency->isModified() || !CheckGuard) return;
  CloseFreq();
  UpdatePeriodFormulaUsingDlgPeriod();
  Frequency->setModified(false);
  UnkinkDiagram(true);
}

void TClockDlg::HandlePeriodFormulaKillFocus() {
  if (fClosing || !CheckGuard || !Clock) return;
  if (Clock->GetReferenceClock()) {
    CheckBoxAndExpr(PeriodFormula, Clock->GetDivisorExpr());
    SetPeriodFreqFromPeriodFormula();
  } else {
    ClosePeriodFormula();
  }
  PeriodFormula->setModified(false);
  UnkinkDiagram(true);
}

void TClockDlg::HandleFormulaKillFocus(TFocusEdit* edit) {
  if (fClosing || !CheckGuard || !Clock) return;
  CheckBoxAndExpr(edit, FormulaOf(edit));
  UnkinkDiagram(true);
}

void TClockDlg::HandleCorrelationKillFocus(TFocusEdit* edit) {
  if (fClosing || !edit->isModified() || !Clock) return;
  const std::string text = Utf8(edit->text(), 4);
  // A percentage outside 0 to 100 means nothing to the delay calculation.
  int pct = std::atoi(text.c_str());
  pct = pct < 0 ? 0 : pct > 100 ? 100 : pct;
  TClockBuffer& b = Clock->GetBuffer();
  if (edit == RiseCorr) {
    SetTransferField(Buffer.RisingGroupPercent, text.c_str());
    b.RisingGroup.Percentage = pct;
  } else if (edit == FallCorr) {
    SetTransferField(Buffer.FallingGroupPercent, text.c_str());
    b.FallingGroup.Percentage = pct;
  } else {
    SetTransferField(Buffer.RisingFallingGroupPercent, text.c_str());
    b.RisingFallingGroup.Percentage = pct;
  }
  if (std::to_string(pct) != text) edit->setText(QString::number(pct));
  UnkinkDiagram(true);
  GetRowsHost().InvalidateDrawWnd(true);
  edit->setModified(false);
}

void TClockDlg::CmOk() {
  if (Period->isModified() || Frequency->isModified()) {
    HandlePeriodKillFocus();
    HandleFreqKillFocus();
  } else {
    FromDialog();
  }
  if (!CheckControls()) return;
  // Enter in a formula field closes without leaving it: its text counts.
  auto* focus = dynamic_cast<TFocusEdit*>(QApplication::focusWidget());
  if (focus && focus->KillFocus && focus != Label && focus != Period && focus != Frequency && focus != PeriodFormula) {
    focus->KillFocus();
    if (QApplication::focusWidget() != focus || !CheckGuard) return;
  }
  fClosing = true;
  Observe(nullptr);
  TSelfSizingDialog::CmOk();
  IDialogsHost& host = GetDialogsHost();
  host.SetDocumentDirty();
  host.TimingDocSaveAction("Edit Clock Parameters");
}

void TClockDlg::Detach() {
  fClosing = true;
  Observe(nullptr);
  SetClock(nullptr);
  if (isVisible()) TSelfSizingDialog::CancelDialog();
}

void TClockDlg::CancelDialog() {
  fClosing = true;
  if (Clock) {
    Buffer = Saved;
    Clock->TransferDlgBufferToClock(Saved);
  }
  Observe(nullptr);
  TSelfSizingDialog::CancelDialog();
}

// --- life cycle --------------------------------------------------------------------------------

void InitClockDlg(QWidget* mainWindow) {
  if (!gClockDlg) gClockDlg = new TClockDlg(mainWindow);
}

void CreateClockDlg(TClock* clock) {
  TClockDlg* d = gClockDlg;
  if (!d || !clock) return;
  if (d->isVisible()) {
    d->SetToNewClock(clock);
    d->showNormal();
    d->raise();
    d->activateWindow();
    return;
  }
  clock->ClockToTransferBuffer(d->Buffer);
  d->SetClock(clock);
  d->show();
  d->raise();
  d->activateWindow();
}

void CancelClockDlg() {
  if (gClockDlg && gClockDlg->isVisible()) gClockDlg->CancelDialog();
}

void RemoveClockDlg() { delete gClockDlg; }

void NotifyClockDlgExprRecalculated(TExpr* changed) {
  if (gClockDlg && gClockDlg->isVisible()) gClockDlg->ExprRecalculated(changed);
}
