/*
 * Shows and edits the register properties of the rows that the signal dialog is editing. The
 * constructor builds the controls and fills them through ToDialog, where values are merged over
 * the rows: texts that differ show as "Varies", boxes that differ as partially checked. OK runs
 * FromDialog, which writes back the fields that are not in that merged state, and then ends the
 * dialog. With a single row, a click on a box writes to the row at once, before OK. The rows are
 * asked from the signal dialog anew on each use, so that dialog must outlive this one.
 */
#include "dialogs/signal/regoptsdlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <string>
#include <vector>

#include "core/active.h"
#include "core/prop.h"
#include "dialogs/signal/signaldlg.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"

namespace {

// Must be the same text that GetSelectedProp of the signal dialog returns for rows that differ,
// since FromDialog compares with it to leave such a field unwritten. signaldlg.cpp holds its own
// copy of the constant.
constexpr const char* kVaries = "Varies";

std::string S(const QString& q) { return q.toStdString(); }

// The row's value of a polarity box: its own property, else the diagram's
// default of that name, else false.
bool RowCheck(const TSignalObj* row, const char* key, const char* defaultKey) {
  // A property the row has wins even when it is false, so an own false hides a diagram default of
  // true.
  if (row->Props.Find(key)) return row->Props.Is(key);
  if (defaultKey && *defaultKey)
    if (const TPropList* diagram = gActiveDiagram().props) return diagram->Is(defaultKey);
  return false;
}

// Takes the result of GetSelectedCheck: 2 gives partially checked, 1 checked and 0 unchecked.
Qt::CheckState ToState(int v) { return v == 2 ? Qt::PartiallyChecked : v ? Qt::Checked : Qt::Unchecked; }

// Pairs a row's property with the diagram property that stands in when the row lacks it. Reading
// uses both names; writing uses key alone, so the diagram's default stays as it is.
struct TBox {
  const char* key;
  const char* defaultKey;
};
constexpr TBox kSCActiveLow{"ActiveLowSetClear", "DefaultActiveLowSetClear"};
constexpr TBox kSCAsync{"AsyncSetClear", "DefaultAsyncSetClear"};
constexpr TBox kCEActiveLow{"ActiveLowClockEnable", "DefaultActiveLowClockEnable"};

}  // namespace

// The hook is a local static, so it exists at the first call whatever the order of static
// initialisation. It is empty until someone assigns it.
std::function<void(int context)>& RegisterOptionsHelpHook() {
  static std::function<void(int)> hook;
  return hook;
}

// Compares the further rows with the first and stops at the first difference: true, true, false
// gives 2, while true, true gives 1. Without a signal dialog or without rows the result is 0.
int GetSelectedCheck(const char* key, const char* defaultKey) {
  if (!gSignalDlg) return 0;
  // The rows the dialog edits: its selection while it shows one, else its
  // current row (never a stale selection list).
  const std::vector<TSignalObj*> rows = gSignalDlg->EditedRows();
  if (rows.empty()) return 0;
  const bool first = RowCheck(rows.front(), key, defaultKey);
  if (gSignalDlg->SingleRow) return first ? 1 : 0;
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (RowCheck(rows[i], key, defaultKey) != first) return 2;
  return first ? 1 : 0;
}

// The index is tested before the table is read: without options u is -1, which gives the empty
// text, as does 8 or more. Index 2 gives "ns".
const char* GetDisplayTimeUnitStr() {
  static const char* const kUnits[] = {"fs", "ps", "ns", "us", "ms", "sec", "ks", "Ms"};
  const TOptions* o = GetOptions();
  const int u = o ? static_cast<int>(o->GetDisplayTimeUnit()) : -1;
  return u >= 0 && u < 8 ? kUnits[u] : "";
}

TAdvancedRegisterOptionsDialog::TAdvancedRegisterOptionsDialog(TEditSignalDialog& signalDialog)
    : TDialogBase(&signalDialog, "Advanced Register Options"), fSignalDlg(signalDialog) {
  setObjectName("TAdvancedRegisterOptionsDialog");
  auto edit = [this](int id) {
    auto* e = Id(new QLineEdit(this), id);
    e->setMaxLength(399);
    e->setMinimumWidth(140);
    return e;
  };
  ClockToOutLH = edit(IDC_CLOCKTOOUTLH);
  ClockToOutHL = edit(IDC_CLOCKTOOUTHL);
  Setup = edit(IDC_SETUP);
  Hold = edit(IDC_HOLD);
  // The ids are counted up from IDC_UNIT1, so Units[3] gets IDC_UNIT4; the four values in the
  // header must stay consecutive.
  for (int i = 0; i < 4; ++i) Units[i] = Id(new QLabel(this), IDC_UNIT1 + i);
  SCActiveLow = Id(new QCheckBox("Set/clear active low", this), IDC_SCACTIVELOW);
  SCAsync = Id(new QCheckBox("Set/clear asynchronous", this), IDC_SCASYNC);
  CEActiveLow = Id(new QCheckBox("Clock enable active low", this), IDC_CEACTIVELOW);
  // Three states are needed to show rows that differ. They also let a click arrive at the partial
  // state, which BoxClicked turns into a definite one.
  for (QCheckBox* b : {SCActiveLow, SCAsync, CEActiveLow}) b->setTristate(true);

  auto* grid = new QGridLayout;
  const std::pair<const char*, QLineEdit*> lines[] = {{"Clock to out, low to high:", ClockToOutLH},
                                                       {"Clock to out, high to low:", ClockToOutHL},
                                                       {"Setup:", Setup},
                                                       {"Hold:", Hold}};
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(new QLabel(lines[i].first, this), i, 0);
    grid->addWidget(lines[i].second, i, 1);
    grid->addWidget(Units[i], i, 2);
  }
  auto* boxes = new QVBoxLayout;
  for (QCheckBox* b : {SCActiveLow, SCAsync, CEActiveLow}) boxes->addWidget(b);
  auto* help = Id(new QPushButton("Help", this), IDC_HELP);
  // Push buttons in a dialog are auto-default; without this, Help could take the Enter key from
  // OK.
  help->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(help);
  bottom->addStretch();
  bottom->addWidget(MakeOkCancel());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(boxes);
  layout->addLayout(bottom);

  connect(SCActiveLow, &QCheckBox::clicked, this, [this] { CmSCActiveLowClicked(); });
  connect(SCAsync, &QCheckBox::clicked, this, [this] { CmSCAsyncClicked(); });
  connect(CEActiveLow, &QCheckBox::clicked, this, [this] { CmCEActiveLowClicked(); });
  connect(help, &QPushButton::clicked, this, [this] { CmHelp(); });
  // Comes last, because ToDialog writes into the controls made above.
  SetupWindow();
}

void TAdvancedRegisterOptionsDialog::SetupWindow() { ToDialog(); }

// These four text keys are not among the signal dialog's own-only keys, so a row without one shows
// the diagram's default and the empty fallback is not used. OK then stores the shown text as the
// row's own value.
void TAdvancedRegisterOptionsDialog::ToDialog() {
  ClockToOutLH->setText(kv::ToQt(fSignalDlg.GetSelectedProp("ClockToOutLH", "").c_str()));
  ClockToOutHL->setText(kv::ToQt(fSignalDlg.GetSelectedProp("ClockToOutHL", "").c_str()));
  Setup->setText(kv::ToQt(fSignalDlg.GetSelectedProp("Setup", "").c_str()));
  Hold->setText(kv::ToQt(fSignalDlg.GetSelectedProp("Hold", "").c_str()));
  for (QLabel* u : Units) u->setText(GetDisplayTimeUnitStr());
  SCActiveLow->setCheckState(ToState(GetSelectedCheck(kSCActiveLow.key, kSCActiveLow.defaultKey)));
  SCAsync->setCheckState(ToState(GetSelectedCheck(kSCAsync.key, kSCAsync.defaultKey)));
  CEActiveLow->setCheckState(ToState(GetSelectedCheck(kCEActiveLow.key, kCEActiveLow.defaultKey)));
}

void TAdvancedRegisterOptionsDialog::FromDialog() {
  const std::pair<QCheckBox*, const char*> boxes[] = {
      {SCActiveLow, kSCActiveLow.key}, {SCAsync, kSCAsync.key}, {CEActiveLow, kCEActiveLow.key}};
  const std::pair<QLineEdit*, const char*> edits[] = {
      {ClockToOutLH, "ClockToOutLH"}, {ClockToOutHL, "ClockToOutHL"}, {Setup, "Setup"}, {Hold, "Hold"}};
  for (TSignalObj* row : fSignalDlg.EditedRows()) {
    for (const auto& [box, key] : boxes) {
      // An undecided box leaves every row's own value alone.
      if (box->checkState() == Qt::PartiallyChecked) continue;
      row->Props.SetBoolean(key, box->checkState() == Qt::Checked);
    }
    for (const auto& [edit, key] : edits) {
      const std::string text = S(edit->text());
      // An empty text is written too, so that clearing a field replaces the old value.
      if (text != kVaries) row->Props.AddNoDup(key, text.c_str());
    }
  }
}

void TAdvancedRegisterOptionsDialog::CmOk() {
  FromDialog();
  EndOk();
}

// With one row the new value comes from the row and not from the box: the toolkit has already
// stepped the three-state box when the click arrives, so an unchecked box stands at partially
// checked. A row at false becomes true, and the box is then set to match.
void TAdvancedRegisterOptionsDialog::BoxClicked(QCheckBox* box, const char* key, const char* defaultKey) {
  if (fSignalDlg.SingleRow) {
    const std::vector<TSignalObj*> rows = fSignalDlg.EditedRows();
    if (rows.empty()) return;
    TSignalObj* row = rows.front();
    const bool now = !RowCheck(row, key, defaultKey);
    row->Props.SetBoolean(key, now);
    box->setCheckState(now ? Qt::Checked : Qt::Unchecked);
  } else if (box->checkState() == Qt::PartiallyChecked) {
    // A click never leaves the box undecided: that is only how the dialog
    // opens over rows that differ.
    box->setCheckState(Qt::Checked);
  }
}

void TAdvancedRegisterOptionsDialog::CmSCActiveLowClicked() {
  BoxClicked(SCActiveLow, kSCActiveLow.key, kSCActiveLow.defaultKey);
}
void TAdvancedRegisterOptionsDialog::CmSCAsyncClicked() { BoxClicked(SCAsync, kSCAsync.key, kSCAsync.defaultKey); }
void TAdvancedRegisterOptionsDialog::CmCEActiveLowClicked() {
  BoxClicked(CEActiveLow, kCEActiveLow.key, kCEActiveLow.defaultKey);
}

void TAdvancedRegisterOptionsDialog::CmHelp() {
  // The hook is tested first because calling an empty std::function throws.
  if (RegisterOptionsHelpHook()) RegisterOptionsHelpHook()(108);
}

void CreateAdvancedRegisterDlg(TEditSignalDialog& signalDialog) {
  // The dialog is a local object and is gone when the modal run returns; what lasts is the
  // properties written to the rows.
  TAdvancedRegisterOptionsDialog d(signalDialog);
  kv::ExecDialog(d);
}
