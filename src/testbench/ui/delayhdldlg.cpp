/*
 * Edits three text properties of one delay in a modal dialog. The constructor builds the controls
 * and fills them from the delay through SetupWindow and ToDialog; from then on the timeout text
 * decides whether the action box is usable. OK goes through FromDialog, which writes the
 * properties back and marks the timing document changed if a stored text differs or was missing.
 * The delay is borrowed and must outlive the dialog.
 */
#include "testbench/ui/delayhdldlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <strings.h>

#include "app/controls/histctl.h"
#include "document/diagrammanager.h"
#include "model/parameters/parm.h"
#include "options/histlist.h"
#include "options/options.h"
#include "platform/qt/execdialog.h"

namespace {
THistoryList* History(const char* name) { return gHistoryListList ? gHistoryListList->GetList(name) : nullptr; }
std::string Value(TParm* p, const char* name) {
  const char* v = p ? p->Props.GetValueOrDefault(name) : "";
  return v ? v : "";
}
// A comparison of text, not of numbers: just an empty string or exactly "0" means no timeout,
// while "0.0" counts as one.
bool Blank(const std::string& t) { return t.empty() || t == "0"; }
}  // namespace

TDelayHdlDialog::TDelayHdlDialog(QWidget* parent, TParm* delay, TParmData* value)
    : TDialogBase(parent, "Delay HDL Code"), fDelay(delay), fValue(value) {
  Timeout = Id(new QLineEdit(this), IDC_TIMEOUT);
  Unit = Id(new QLabel(this), IDC_UNIT);
  NoTimeout = Id(new QLabel(tr("No timeout: the bench waits for the condition as long as it takes."), this), IDC_NOTIMEOUT);
  NoTimeout->setWordWrap(true);
  Action = Id(new QComboBox(this), IDC_ACTION);
  Condition = Id(new THistoryControl(this, History("Delay HDL Boolean"), IDC_CONDITION, 400), IDC_CONDITION);
  Condition->setMinimumWidth(Condition->fontMetrics().averageCharWidth() * 40);

  auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  auto* grid = new QGridLayout;
  grid->addWidget(label(tr("&Condition (Boolean expression):"), Condition), 0, 0);
  grid->addWidget(Condition, 0, 1, 1, 2);
  grid->addWidget(label(tr("&Timeout:"), Timeout), 1, 0);
  grid->addWidget(Timeout, 1, 1);
  grid->addWidget(Unit, 1, 2);
  grid->addWidget(label(tr("&When the timeout expires:"), Action), 2, 0);
  grid->addWidget(Action, 2, 1, 1, 2);
  grid->addWidget(NoTimeout, 3, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addStretch(1);
  outer->addWidget(MakeOkCancel());
  connect(Timeout, &QLineEdit::textChanged, this, [this] { HandleTimeoutChanged(); });
  SetupWindow();
}

void TDelayHdlDialog::SetupWindow() {
  // A second run would refill the controls from the delay and throw away what the user has typed.
  if (fSetUp) return;
  fSetUp = true;
  Condition->SetupWindow();
  SetContextHelpIDs();
  ToDialog();
}

void TDelayHdlDialog::SetContextHelpIDs() {
  static const int kHelp[][2] = {{IDC_TIMEOUT, 3601}, {IDC_UNIT, 3601}, {IDC_NOTIMEOUT, 3601}, {IDC_ACTION, 3602},
                                 {IDC_CONDITION, 3603}, {1, 3016},       {2, 3023}};
  for (const auto& h : kHelp)
    if (QWidget* w = Ctl<QWidget>(h[0])) w->setProperty("helpId", h[1]);
}

void TDelayHdlDialog::ToDialog() {
  fTimeoutText = Value(fDelay, "TimeoutValue");
  {
    // Keeps textChanged from running HandleTimeoutChanged while the dialog is half filled;
    // EnableAction is called below, once the action box has its items.
    QSignalBlocker quiet(Timeout);
    Timeout->setText(QString::fromStdString(fTimeoutText));
  }
  TOptions* o = GetOptions();
  Unit->setText(o ? o->GetDisplayTimeUnitStr() : "");
  Action->clear();
  Action->addItems({DO_TRANSITION_TEXT, DO_NOTHING_TEXT, ABORT_DIAGRAM_TEXT});
  fActionText = Value(fDelay, "TimeoutAction");
  // The index follows the order of the items added above. Case is ignored, and an empty or unknown
  // text selects the edge transition. A stored "do nothing" thus selects index 1, and OK writes it
  // back as "Do Nothing", which counts as a change.
  fActionIndex = strcasecmp(fActionText.c_str(), DO_NOTHING_TEXT) == 0      ? 1
                 : strcasecmp(fActionText.c_str(), ABORT_DIAGRAM_TEXT) == 0 ? 2
                                                                           : 0;
  Action->setCurrentIndex(fActionIndex);
  EnableAction();
  const std::string condition = Value(fDelay, "BooleanExpression");
  if (!condition.empty()) Condition->AddNoDup(condition.c_str());
  // A delay without a condition shows TRUE, and OK then stores that text as its condition.
  Condition->setEditText(condition.empty() ? "TRUE" : QString::fromStdString(condition));
}

void TDelayHdlDialog::EnableAction() {
  const bool timeout = !Blank(fTimeoutText);
  Action->setEnabled(timeout);
  NoTimeout->setVisible(!timeout);
}

void TDelayHdlDialog::HandleTimeoutChanged() {
  // The cut to 254 characters is the same as in FromDialog, so the enabled state is judged on the
  // text that would be stored.
  fTimeoutText = Timeout->text().left(254).toStdString();
  EnableAction();
}

void TDelayHdlDialog::FromDialog() {
  fTimeoutText = Timeout->text().left(254).toStdString();
  // With no item selected the action text read from the delay is kept.
  if (Action->currentIndex() >= 0) {
    fActionIndex = Action->currentIndex();
    static const char* const kTexts[] = {DO_TRANSITION_TEXT, DO_NOTHING_TEXT, ABORT_DIAGRAM_TEXT};
    fActionText = kTexts[fActionIndex < 3 ? fActionIndex : 0];
  }
  const std::string condition = Condition->currentText().left(399).toStdString();
  // An emptied timeout box is stored as "0", the form the property uses for no timeout.
  if (fTimeoutText.empty()) fTimeoutText = "0";
  if (!fDelay) return;
  // The old texts have to be read before the AddNoDup calls below replace them, or no difference
  // would be found.
  const std::string oldTimeout = fDelay->Props.GetValueOrBlank("TimeoutValue");
  const std::string oldAction = fDelay->Props.GetValueOrBlank("TimeoutAction");
  const std::string oldCondition = fDelay->Props.GetValueOrBlank("BooleanExpression");
  // A delay that lacks either property gains it on OK, so the document counts as changed even when
  // the user accepts the texts as shown.
  const bool hadAll = fDelay->Props.Find("TimeoutValue") && fDelay->Props.Find("TimeoutAction");
  fDelay->Props.AddNoDup("TimeoutValue", fTimeoutText.c_str());
  fDelay->Props.AddNoDup("TimeoutAction", fActionText.c_str());
  // Clearing the condition box does not erase the property: the earlier condition stays and does
  // not count as a change.
  if (!condition.empty()) fDelay->Props.AddNoDup("BooleanExpression", condition.c_str());
  // The properties are saved with the diagram: a change must not be lost
  // for want of a save question.
  const bool changed = !hadAll || oldTimeout != fTimeoutText || oldAction != fActionText ||
                       (!condition.empty() && oldCondition != condition);
  if (changed && GetTimingDocument()) TimingDocSetDirtyFlag(true);
}

void TDelayHdlDialog::CmOk() {
  // The controls are read into the delay before the dialog ends. No other method here calls
  // FromDialog, which is why Cancel leaves the delay alone.
  FromDialog();
  EndOk();
}

void CreateDelayHdlDlg(TParm* delay, TParmData* value, QWidget* parent) {
  if (!delay) return;
  TDelayHdlDialog dialog(parent, delay, value);
  // The result is not needed, since CmOk has already stored the texts by the time this returns.
  kv::ExecDialog(dialog);
}
