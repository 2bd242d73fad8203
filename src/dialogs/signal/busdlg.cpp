#include "dialogs/signal/busdlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <cstring>

#include "app/controls/editcell.h"
#include "app/controls/histctl.h"
#include "core/active.h"
#include "core/prop.h"
#include "dialogs/misc/dialoghost.h"
#include "dialogs/misc/filechoosers.h"
#include "dialogs/signal/signaldlg.h"
#include "model/parameters/smartevent.h"
#include "model/signals/bus.h"
#include "model/signals/radix.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/histlist.h"
#include "platform/qt/qtplatform.h"
#include "view/drawwnd.h"
#include "view/selection.h"
#include "view/ui/buttonbar.h"
#include "view/ui/dgmwindow.h"

TBusDialog* gBusDlg = nullptr;

namespace {
constexpr int kStateLimit = 20009;  // characters, the terminator not counted
constexpr const char* kDefaultSuffix = "(default)";

std::string Utf8(const QString& text, size_t limit) {
  const QByteArray bytes = text.toUtf8();
  std::string s(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (s.size() > limit) s.resize(limit);
  return s;
}

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

void SetBusEditing(bool on) {
  TDgmView* view = GetDgmView();
  IButtonBar* bar = view ? view->GetButtonBar() : nullptr;
  if (bar && bar->GetBusEditing() != on) bar->SetBusEditing(on);
}

// The prefix a value written in the radix carries.
std::string PrefixOf(const std::string& radix) {
  switch (GetRadixType(radix.c_str())) {
    case RADIX_BIN: return "'b";
    case RADIX_DEC: return "'d";
    case RADIX_SIGNED: return "'s";
    case RADIX_HEX: return "'h";
    case RADIX_REAL: return "'real:";
    case RADIX_ASCII: return "'a";
    default: return "'" + radix + ":";
  }
}

// The radix a value's own prefix names (empty: none), and the value
// without it.  Only a leading apostrophe starts a prefix; a value without
// one that holds a point is a real number.
std::string SplitPrefix(std::string& text) {
  struct P {
    const char* prefix;
    const char* radix;
  } static const prefixes[] = {{"'real:", "real"}, {"'b", "bin"}, {"'d", "dec"}, {"'s", "signed"},
                               {"'h", "hex"},      {"'a", "ASCII"}};
  for (const P& p : prefixes)
    if (StartsWith(text, p.prefix)) {
      text.erase(0, std::strlen(p.prefix));
      return p.radix;
    }
  if (StartsWith(text, "'")) {
    const auto colon = text.find(':');
    if (colon != std::string::npos && colon > 1) {
      std::string name = text.substr(1, colon - 1);
      text.erase(0, colon + 1);
      return name;
    }
    return "";
  }
  if (text.find('.') != std::string::npos) return "real";
  return "";
}

double Threshold(const TSignalObj& row, const char* key, double fallback) {
  const char* v = row.Props.GetValueOrDefault(key);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const double d = std::strtod(v, &end);
  return end == v ? fallback : d;
}
}  // namespace

// --- construction ---------------------------------------------------------------------------

TBusDialog::TBusDialog(QWidget* parent) : TSelfSizingDialog(parent, "Bus State Dialog", false) {
  setWindowTitle("Bus State");
  setModal(false);
  Binary = new TEditBinary(this, IDC_BINARY, 1);
  Binary->setObjectName(IdName(IDC_BINARY));
  Hex = new TEditHex(this, IDC_HEX, 1);
  Hex->setObjectName(IdName(IDC_HEX));
  for (QLineEdit* e : {static_cast<QLineEdit*>(Binary), static_cast<QLineEdit*>(Hex)})
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(24, '0')));
  State = new QLineEdit(this);
  State->setObjectName(IdName(IDC_STATETEXT));
  State->setMaxLength(kStateLimit);
  State->setMinimumWidth(State->fontMetrics().horizontalAdvance(QString(24, '0')));
  Radix = new QComboBox(this);
  Radix->setObjectName(IdName(IDC_RADIX));
  FileHandle = new TFileAssocComboBox(this);
  FileHandle->setObjectName(IdName(IDC_FILEHANDLE));
  FileHandle->SetIsInputList(true);
  Column = new TColumnHeaderComboBox(this);
  Column->setObjectName(IdName(IDC_COLUMN));
  THistoryList* rows = gHistoryListList ? gHistoryListList->GetList("StateRowList") : nullptr;
  RowBox = new THistoryControl(this, rows, IDC_ROW, 400);
  RowBox->setObjectName(IdName(IDC_ROW));
  Prev = new QPushButton("&Previous", this);
  Prev->setObjectName(IdName(IDC_PREVSEGMENT));
  Next = new QPushButton("&Next", this);
  Next->setObjectName(IdName(IDC_NEXTSEGMENT));
  Ok = new QPushButton("OK", this);
  Ok->setObjectName("IDC_1");
  Cancel = new QPushButton("Cancel", this);
  Cancel->setObjectName("IDC_2");
  for (QPushButton* b : {Prev, Next, Cancel}) b->setAutoDefault(false);
  Ok->setDefault(true);
  auto label = [this](const char* text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  BinaryLabel = label("&Binary:", Binary);
  HexLabel = label("&Hex:", Hex);
  StateLabel = label("&State:", State);
  RadixLabel = label("&Radix:", Radix);
  FileHandleLabel = label("&File:", FileHandle);
  ColumnLabel = label("&Column:", Column);
  RowLabel = label("R&ow:", RowBox);

  auto* grid = new QGridLayout;
  grid->addWidget(BinaryLabel, 0, 0);
  grid->addWidget(Binary, 0, 1);
  grid->addWidget(HexLabel, 1, 0);
  grid->addWidget(Hex, 1, 1);
  grid->addWidget(StateLabel, 2, 0);
  grid->addWidget(State, 2, 1);
  grid->addWidget(RadixLabel, 3, 0);
  grid->addWidget(Radix, 3, 1);
  grid->addWidget(FileHandleLabel, 4, 0);
  grid->addWidget(FileHandle, 4, 1);
  grid->addWidget(ColumnLabel, 5, 0);
  grid->addWidget(Column, 5, 1);
  grid->addWidget(RowLabel, 6, 0);
  grid->addWidget(RowBox, 6, 1);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Prev);
  buttons->addWidget(Next);
  buttons->addStretch(1);
  buttons->addWidget(Ok);
  buttons->addWidget(Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(Binary, &QLineEdit::textEdited, this, [this] { HandleBinChange(); });
  connect(Hex, &QLineEdit::textEdited, this, [this] { HandleHexChange(); });
  connect(Radix, &QComboBox::activated, this, [this] { HandleRadixChange(); });
  connect(FileHandle, &QComboBox::activated, this, [this] { HandleFileHandleChange(); });
  connect(Column, &QComboBox::activated, this, [this] { HandleFileHandleChange(); });
  connect(Prev, &QPushButton::clicked, this, [this] { HandlePrevSegmentClicked(); });
  connect(Next, &QPushButton::clicked, this, [this] { HandleNextSegmentClicked(); });
  connect(Ok, &QPushButton::clicked, this, [this] { CmOk(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelDialog(); });
}

TBusDialog::~TBusDialog() {
  Observe(nullptr);
  if (gBusDlg == this) gBusDlg = nullptr;
}

void TBusDialog::Observe(TSigObjList* list) {
  if (fObserved == list) return;
  if (fObserved) fObserved->DeleteObserver(this);
  fObserved = list;
  if (fObserved) fObserved->AddObserver(this);
}

// --- targeting ---------------------------------------------------------------------------------

void TBusDialog::SetLimits() {
  const int width = Vector.GetLength();
  Binary->setMaxLength(width);
  Hex->setMaxLength((width - 1) / 4 + 1);
}

void TBusDialog::SetToNewSigObj(TSignalObj& row, TEventIterator& seg) {
  if (isVisible() && !Updating && Row()) UpdateOldSigObj();
  CleanUpForOldSigObj();
  Segment = seg;
  if (row.IsBus()) {
    Bus = &row;
    Vector.SetState(Segment.GetState(), row.GetBusSize());
    if (TBus* b = row.ToBus()) b->GetStateAtTime(Segment.GetMinTime(), Vector);
  } else {
    Signal = &row;
    Vector.SetState(Segment.GetState(), 1);
  }
  Observe(gActiveDiagram().scrSignals);
  if (isVisible()) {
    // The limits first: a field cuts a longer text it is given.
    SetLimits();
    FillEditBoxes();
    CheckNextPrev();
    SetupForSignal();
    FocusField = Signal ? static_cast<QWidget*>(State) : static_cast<QWidget*>(Binary);
  }
}

void TBusDialog::CleanUpForOldSigObj() {
  Bus = nullptr;
  Signal = nullptr;
  Vector.SetState('X', 1);
}

void TBusDialog::SetupWindow() {
  TSelfSizingDialog::SetupWindow();
  SetLimits();
  FillEditBoxes();
  CheckNextPrev();
  SetupForSignal();
  SetDefaultRadix();
  if (Signal) {
    State->setFocus();
    FocusField = State;
  } else {
    FocusField = Binary;
  }
}

void TBusDialog::ShowVector() {
  char* bin = nullptr;
  char* hex = nullptr;
  Vector.GetBinary(&bin);
  Vector.GetHex(&hex);
  Binary->setText(kv::ToQt(bin));
  Hex->setText(kv::ToQt(hex));
  delete[] bin;
  delete[] hex;
}

void TBusDialog::FillEditBoxes() {
  ShowVector();
  if (Bus || !Signal) {
    State->clear();
    return;
  }
  const std::string raw = static_cast<const char*>(Segment.GetExStateRaw());
  Column->SignalObj = Signal;
  State->setText(kv::ToQt((raw + FileHandle->Enable(raw, Column, RowBox)).c_str()));
}

void TBusDialog::CheckNextPrev() {
  TSignalObj* row = Row();
  if (!row || !Segment.Valid()) {
    Prev->setEnabled(false);
    Next->setEnabled(false);
    return;
  }
  TEventIterator before, after;
  row->GetPrevEvent(Segment, before);
  row->GetNextEvent(Segment, after);
  if (row->IsClock()) Prev->setEnabled(before.Valid() && before.GetEventNumber() != 0);
  else Prev->setEnabled(before.Valid());
  Next->setEnabled(after.Valid());
}

void TBusDialog::EnableEditBoxes(bool enable) {
  const bool bus = Bus != nullptr;
  for (QWidget* w : {static_cast<QWidget*>(Binary), static_cast<QWidget*>(Hex), static_cast<QWidget*>(BinaryLabel),
                     static_cast<QWidget*>(HexLabel)})
    w->setVisible(bus);
  State->setEnabled(!bus && enable);
  StateLabel->setEnabled(!bus && enable);
  Radix->setEnabled(!bus);
  RadixLabel->setEnabled(!bus);
  for (QWidget* w : {static_cast<QWidget*>(FileHandle), static_cast<QWidget*>(Column), static_cast<QWidget*>(RowBox),
                     static_cast<QWidget*>(FileHandleLabel), static_cast<QWidget*>(ColumnLabel),
                     static_cast<QWidget*>(RowLabel)})
    w->setVisible(!bus);
  if (bus) FileHandle->Disable(Column, RowBox);
}

void TBusDialog::SetupForSignal() { EnableEditBoxes(!(Signal && Signal->IsPliWatched())); }

void TBusDialog::SetDefaultRadix() {
  Radix->clear();
  FillRadixCombo(Radix);
  TSignalObj* row = Row();
  RadixName = row ? static_cast<const char*>(row->GetRadix()) : "";
  const int at = Radix->findText(kv::ToQt(RadixName), Qt::MatchExactly);
  if (at >= 0) {
    RadixName = TMyString((std::string(static_cast<const char*>(RadixName)) + kDefaultSuffix).c_str());
    Radix->setItemText(at, kv::ToQt(RadixName));
    Radix->setCurrentIndex(at);
  }
  ShowFileRadix();
}

void TBusDialog::ShowFileRadix() {
  if (!Signal || State->text().isEmpty()) return;
  const std::string radix = FileHandle->GetDisplayRadix(Utf8(State->text(), kStateLimit));
  if (radix.empty()) return;
  int at = Radix->findText(kv::ToQt(radix.c_str()), Qt::MatchExactly);
  if (at < 0) {
    Radix->addItem(kv::ToQt(radix.c_str()));
    at = Radix->count() - 1;
  }
  Radix->setCurrentIndex(at);
  Radix->setEnabled(false);
}

void TBusDialog::HandleFileHandleChange() {
  if (!Signal) return;
  const std::string text = FileHandle->HandleFileHandleChange(Signal, Column, RowBox);
  if (text.empty()) return;
  State->setText(kv::ToQt(text.c_str()));
  ShowFileRadix();
}

bool TBusDialog::CheckFileBinding() {
  if (!Signal) return true;
  const std::string text = FileHandle->FromDialog(Signal, Utf8(State->text(), kStateLimit), Column, RowBox);
  if (!text.empty()) State->setText(kv::ToQt(text.c_str()));
  if (const int code = FileHandle->ShowPrompt(Column)) {
    ShowOutputFileHandleErrorMsg(code);
    return false;
  }
  return true;
}

// --- typing ----------------------------------------------------------------------------------------

void TBusDialog::HandleBinChange() {
  Vector.SetBinary(Utf8(Binary->text(), static_cast<size_t>(Vector.GetLength())).c_str());
  char* hex = nullptr;
  Vector.GetHex(&hex);
  Hex->setText(kv::ToQt(hex));
  delete[] hex;
}

void TBusDialog::HandleHexChange() {
  Vector.SetHex(Utf8(Hex->text(), static_cast<size_t>((Vector.GetLength() - 1) / 4 + 1)).c_str());
  char* bin = nullptr;
  Vector.GetBinary(&bin);
  Binary->setText(kv::ToQt(bin));
  delete[] bin;
}

void TBusDialog::HandleRadixChange() {
  if (!Signal) return;
  std::string chosen = Utf8(Radix->currentText(), 399);
  const bool isDefault = chosen.size() > std::strlen(kDefaultSuffix) &&
                         chosen.compare(chosen.size() - std::strlen(kDefaultSuffix), std::string::npos,
                                        kDefaultSuffix) == 0;
  if (isDefault) chosen.resize(chosen.size() - std::strlen(kDefaultSuffix));
  std::string text = Utf8(State->text(), kStateLimit);
  std::string old = static_cast<const char*>(Signal->GetRadix());
  auto skipped = [](const std::string& r) { return r == "unknown" || r == "Varies"; };
  if (!skipped(old) && !skipped(chosen)) {
    const std::string own = SplitPrefix(text);
    if (!own.empty()) old = own;
    // Real values map onto the row's voltage range whichever way they go.
    const double low = Threshold(*Signal, "LowVoltageThreshold", 0.0);
    const double high = Threshold(*Signal, "HighVoltageThreshold", 5.0);
    TMyString converted =
        ConvertExStateToRadix(text.c_str(), old.c_str(), chosen.c_str(), low, high, Signal->GetBitSize());
    std::string result = static_cast<const char*>(converted);
    if (!result.empty()) {
      SplitPrefix(result);
      // The row's own radix needs no prefix; any other radix names itself,
      // so that the value never reads in the row's radix by mistake.
      if (!isDefault) result = PrefixOf(chosen) + result;
      State->setText(kv::ToQt(result.c_str()));
      SetSegmentState();
    }
  }
  UpdateOldSigObj();
}

// --- writing back ----------------------------------------------------------------------------------

bool TBusDialog::WriteBusMembers() {
  TBus* bus = Bus ? Bus->ToBus() : nullptr;
  if (!bus) return false;
  TStateVector now(bus->GetBusSize());
  bus->GetStateAtTime(Segment.GetMinTime(), now);
  if (now == Vector) return false;
  if (now.GetLength() == Vector.GetLength()) bus->SetStateAtTime(Segment, Vector);
  bus->PaintAffectors(nullptr, -1, -1);
  SimulateIfNecessary();
  GetRowsHost().CalcRepaintingNeeded(false);
  fWritten = true;
  return true;
}

void TBusDialog::UpdateOldSigObj() {
  if (Bus) {
    Vector.SetBinary(Utf8(Binary->text(), static_cast<size_t>(Vector.GetLength())).c_str());
    WriteBusMembers();
  } else if (Signal && Signal->HasEvents()) {
    SetSegmentState();
  }
}

void TBusDialog::SetSegmentState() {
  if (!Signal || !Segment.Valid()) return;
  bool changed = false;
  if (Segment.GetState() != Vector.GetBit(0)) {
    Segment.SetState(Vector.GetBit(0));
    changed = true;
  }
  const std::string text = Utf8(State->text(), kStateLimit);
  if (text != static_cast<const char*>(Signal->GetExState(&Segment, nullptr))) {
    Signal->SetExState(&Segment, text.c_str(), nullptr);
    changed = true;
  }
  // A value typed on a level makes the segment a value; a later write-back
  // keeps it one.
  Vector.SetBit(0, Segment.GetState());
  if (!changed) return;
  fWritten = true;
  Signal->InvalidateSegments(nullptr, Segment.GetMaxTime());
  SimulateIfNecessary();
  GetRowsHost().CalcRepaintingNeeded(false);
}

void TBusDialog::EnsureVisible() {
  TDrawWndCore* core = GetDrawWnd();
  TSignalObj* row = Row();
  if (!core || !row) return;
  double left = 0, right = 0;
  if (!core->GetShownTimeRange(left, right)) return;
  const double w = right - left;
  if (Segment.GetMaxTime() > right - w / 8 && row->GetLastEventTime() > right)
    core->ChangeScrollPosition(Segment.GetMaxTime() - w / 4);
  if (Segment.GetMinTime() < left + w / 8 && left > 0) core->ChangeScrollPosition(Segment.GetMinTime() - 3 * w / 4);
}

void TBusDialog::Step(bool forward) {
  TSignalObj* row = Row();
  if (!row || !Segment.Valid()) return;
  TEventIterator to;
  if (forward) row->GetNextEvent(Segment, to);
  else row->GetPrevEvent(Segment, to);
  if (!to.Valid()) return;
  if (Bus) {
    WriteBusMembers();
    Segment = to;
    if (TBus* b = Bus->ToBus()) {
      Vector.SetState(Segment.GetState(), b->GetBusSize());
      b->GetStateAtTime(Segment.GetMinTime(), Vector);
    }
  } else {
    if (!CheckFileBinding()) return;
    SetSegmentState();
    Segment = to;
    Vector.SetState(Segment.GetState(), 1);
  }
  TSelection* sel = GetSelection();
  if (sel) sel->SetEventI(Segment);
  FillEditBoxes();
  CheckNextPrev();
  if (FocusField) FocusField->setFocus();
  EnsureVisible();
  if (sel && gActiveDiagram().scrSignals) {
    TSigObjIterator at(gActiveDiagram().scrSignals);
    if (at.findF(row)) sel->SetSegment(at, Segment);
  }
  Radix->setCurrentIndex(Radix->findText(kv::ToQt(RadixName), Qt::MatchExactly));
}

// --- closing ---------------------------------------------------------------------------------------

void TBusDialog::CmOk() {
  if (!CheckFileBinding()) return;
  UpdateOldSigObj();
  CleanUpForOldSigObj();
  Observe(nullptr);
  SetBusEditing(false);
  TSelfSizingDialog::CmOk();
  IDialogsHost& host = GetDialogsHost();
  host.SetDocumentDirty();
  host.TimingDocSaveAction("Edit Bus");
  fWritten = false;
}

void TBusDialog::Detach() {
  CleanUpForOldSigObj();
  Observe(nullptr);
  fWritten = false;
  if (isVisible()) TSelfSizingDialog::CancelDialog();
}

void TBusDialog::CancelDialog() {
  CleanUpForOldSigObj();
  Observe(nullptr);
  SetBusEditing(false);
  // What Previous, Next or a radix change wrote stays, so it must also be
  // saved and undone like any edit.
  if (fWritten) {
    IDialogsHost& host = GetDialogsHost();
    host.SetDocumentDirty();
    host.TimingDocSaveAction("Edit Bus");
    fWritten = false;
  }
  TSelfSizingDialog::CancelDialog();
}

void TBusDialog::ObserverNotified(int code, void* data) {
  if (!isVisible()) return;
  if ((code == 0 || code == 2) && Row() && data == Row()) CancelDialog();
}

// --- life cycle --------------------------------------------------------------------------------------

void InitBusVectorDlg(QWidget* parent) {
  if (!gBusDlg) gBusDlg = new TBusDialog(parent);
}

void RemoveBusVectorDlg() { delete gBusDlg; }

void CreateBusVectorDialog(TSignalObj& row, TEventIterator& seg) {
  TBusDialog* d = gBusDlg;
  if (!d) return;
  SetBusEditing(true);
  if (d->isVisible()) {
    d->SetToNewSigObj(row, seg);
    d->activateWindow();
    d->SetDefaultRadix();
    d->showNormal();
    return;
  }
  d->SetToNewSigObj(row, seg);
  d->show();
  d->raise();
  d->activateWindow();
}

void UpdateBusDlg(TSignalObj& row, TEventIterator& seg) {
  TBusDialog* d = gBusDlg;
  if (!d || !d->isVisible()) return;
  d->Updating = true;
  d->SetToNewSigObj(row, seg);
  d->SetDefaultRadix();
  d->Updating = false;
}

void CancelEditBusDlg() {
  if (gBusDlg && gBusDlg->isVisible()) gBusDlg->CancelDialog();
}

void SetBusVectorDialogFocus() {
  if (gBusDlg && gBusDlg->isVisible()) gBusDlg->activateWindow();
}
