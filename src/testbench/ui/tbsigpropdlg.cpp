/*
 * Lets the user choose which monitored signals are ports of the generated test bench and edit
 * their properties, working directly on the nodes held by the current project's
 * TComponentInformation. Picking a row turns its text back into a signal name, looks the node up
 * and loads it through GetSignalProperties, which also remembers it as the current signal. The
 * button handlers fetch that node again through CurrentSignal, change it, then rebuild both lists
 * from the project, so the list widgets hold no state of their own. The single instance is made by
 * InitTBSigPropDialog, shown and hidden as needed, and destroyed by RemoveTBSigPropDlg.
 */
#include "testbench/ui/tbsigpropdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/msgbox.h"
#include "project/simproject.h"

TTBSigPropDialog* gTBSigPropDialog = nullptr;

namespace {
// Text of blanks only gives an empty string, so the second search is sure to find a character. For
// "  clk " the first hit is 2 and the last is 4, which makes a length of 3.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
// The limit counts QString characters before the conversion to UTF-8, so the result can be longer
// than 1023 bytes.
std::string Text(const QLineEdit* e) { return e->text().left(1023).toStdString(); }
}  // namespace

TTBSigPropDialog::TTBSigPropDialog(QWidget* parent) : TDialogBase(parent, "Test Bench Signal Properties") {
  setModal(false);
  Name = Id(new QLineEdit(this), IDC_NAME);
  File = Id(new QLineEdit(this), IDC_FILE);
  Name->setMaxLength(1023);
  File->setMaxLength(1023);
  Msb = Id(new QLineEdit(this), IDC_MSB);
  Lsb = Id(new QLineEdit(this), IDC_LSB);
  Direction = Id(new QComboBox(this), IDC_DIRECTION);
  VerilogType = Id(new QComboBox(this), IDC_VERILOGTYPE);
  VhdlType = Id(new QComboBox(this), IDC_VHDLTYPE);
  SignalList = Id(new QListWidget(this), IDC_SIGNALLIST);
  PortList = Id(new QListWidget(this), IDC_PORTLIST);
  ChangeList = Id(new QPushButton("Move to TB Port List", this), IDC_CHANGELIST);
  MoveBelow = Id(new QPushButton("Move Belo&w", this), IDC_MOVEBELOW);
  MoveAbove = Id(new QPushButton("Move &Above", this), IDC_MOVEABOVE);
  New = Id(new QPushButton("&New", this), IDC_NEW);
  Apply = Id(new QPushButton("A&pply", this), IDC_APPLY);
  auto* del = Id(new QPushButton("Dele&te", this), IDC_DELETE);
  Monitored = Id(new QCheckBox("Monito&red", this), IDC_MONITORED);
  for (QListWidget* l : {SignalList, PortList}) l->setMinimumSize(300, 150);
  // The caption changes with the signal shown; room for the longer one.
  ChangeList->setMinimumWidth(ChangeList->fontMetrics().horizontalAdvance("Remove from TB Port List") + 24);
  Msb->setMaximumWidth(60);
  Lsb->setMaximumWidth(60);

  auto* props = new QGroupBox("Signal properties", this);
  auto* grid = new QGridLayout(props);
  // The buddy gives the label's Alt key a field to move the focus to.
  auto label = [this](const char* text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label("Na&me:", Name), 0, 0);
  grid->addWidget(Name, 0, 1, 1, 3);
  grid->addWidget(label("&File:", File), 1, 0);
  grid->addWidget(File, 1, 1, 1, 3);
  grid->addWidget(label("MS&B:", Msb), 2, 0);
  grid->addWidget(Msb, 2, 1);
  grid->addWidget(label("&LSB:", Lsb), 2, 2);
  grid->addWidget(Lsb, 2, 3);
  grid->addWidget(label("&Direction:", Direction), 0, 4);
  grid->addWidget(Direction, 0, 5);
  grid->addWidget(label("&Verilog type:", VerilogType), 1, 4);
  grid->addWidget(VerilogType, 1, 5);
  grid->addWidget(label("V&HDL type:", VhdlType), 2, 4);
  grid->addWidget(VhdlType, 2, 5);
  grid->addWidget(Monitored, 3, 0, 1, 2);
  auto* lists = new QGridLayout;
  lists->addWidget(label("&Signals:", SignalList), 0, 0);
  lists->addWidget(label("Test-bench p&orts:", PortList), 0, 1);
  lists->addWidget(SignalList, 1, 0);
  lists->addWidget(PortList, 1, 1);
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(ChangeList);
  listButtons->addStretch(1);
  listButtons->addWidget(MoveAbove);
  listButtons->addWidget(MoveBelow);
  auto* editButtons = new QHBoxLayout;
  editButtons->addWidget(New);
  editButtons->addWidget(del);
  editButtons->addWidget(Apply);
  editButtons->addStretch(1);
  editButtons->addWidget(MakeOkCancel());
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(lists, 1);
  outer->addLayout(listButtons);
  outer->addWidget(props);
  outer->addLayout(editButtons);
  // OK and Cancel read as a modeless window's OK and Close.
  if (auto* close = Ctl<QPushButton>(2)) close->setText("Close");

  // itemSelectionChanged also fires when code changes the selection, not just on a click. Code
  // that refills or clears a list therefore blocks the list's signals first.
  connect(SignalList, &QListWidget::itemSelectionChanged, this, [this] { HandleSignalListSelChange(); });
  connect(PortList, &QListWidget::itemSelectionChanged, this, [this] { HandlePortListSelChange(); });
  connect(ChangeList, &QPushButton::clicked, this, [this] { HandleChangeListClicked(); });
  connect(MoveBelow, &QPushButton::clicked, this, [this] { HandleMoveBelowClicked(); });
  connect(MoveAbove, &QPushButton::clicked, this, [this] { HandleMoveAboveClicked(); });
  connect(New, &QPushButton::clicked, this, [this] { HandleNewClicked(); });
  connect(Apply, &QPushButton::clicked, this, [this] { HandleApplyClicked(); });
  connect(del, &QPushButton::clicked, this, [this] { HandleDeleteClicked(); });
  FillPropertyLists();
}

TTBSigPropDialog::~TTBSigPropDialog() {
  // Keeps the global from dangling when the window is destroyed by some way other than
  // RemoveTBSigPropDlg.
  if (gTBSigPropDialog == this) gTBSigPropDialog = nullptr;
}

// Asked anew at each use and not cached, because the current project can change while this
// modeless window exists. Null without a project, which GetMonitorList, GetPortList and the
// handlers pass on or test for.
TComponentInformation* TTBSigPropDialog::GetComponentInformation() {
  TSimulationProject* p = GetCurrentSimulationProject();
  return p ? p->GetComponentInformation() : nullptr;
}
TComponentInformation::TMonitorList* TTBSigPropDialog::GetMonitorList() {
  TComponentInformation* ci = GetComponentInformation();
  return ci ? ci->GetMonitorList() : nullptr;
}
TComponentInformation::TMonitorList* TTBSigPropDialog::GetPortList() {
  TComponentInformation* ci = GetComponentInformation();
  return ci ? ci->GetTBPortList() : nullptr;
}

TMonitorNode* TTBSigPropDialog::CurrentSignal() {
  // The signal may have gone with an import, a cleared or another project.
  TComponentInformation* ci = GetComponentInformation();
  // The owner is compared first, so a null ci or another project's ci is never asked about the
  // node. The remembered pointer may be stale and is not dereferenced here.
  if (!fCurrent || ci != fCurrentOwner || !ci->HoldsMonitorNode(fCurrent)) {
    fCurrent = nullptr;
    fCurrentOwner = nullptr;
  }
  return fCurrent;
}

// The item texts are themselves the values stored in the node. "internal" and "output" are also
// compared and assigned literally elsewhere in this code, so a changed spelling must be changed
// there too.
void TTBSigPropDialog::FillPropertyLists() {
  Direction->clear();
  Direction->addItems({"output", "input", "internal"});
  VerilogType->clear();
  VerilogType->addItems({"wire", "integer", "real"});
  VhdlType->clear();
  VhdlType->addItems({"std_logic", "std_ulogic", "integer", "real"});
}

void TTBSigPropDialog::SetupWindow() {
  File->setEnabled(true);
  Name->setEnabled(true);
  SignalList->setEnabled(true);
  PortList->setEnabled(true);
  Monitored->setEnabled(true);
  ChangeList->setEnabled(false);
  FillSignalLists();
  // A window made again shows the signal it remembers, so that OK writes
  // that signal's own values back, not empty fields.
  GetSignalProperties(CurrentSignal());
}

// File, Monitored and Direction are left out on purpose of this pair of methods: they stay
// editable for signals that come from the diagrams.
void TTBSigPropDialog::EnablePropertyControls() {
  for (QWidget* w : {static_cast<QWidget*>(Name), static_cast<QWidget*>(Msb), static_cast<QWidget*>(Lsb),
                     static_cast<QWidget*>(VerilogType), static_cast<QWidget*>(VhdlType)})
    w->setEnabled(true);
}
void TTBSigPropDialog::DisablePropertyControls() {
  for (QWidget* w : {static_cast<QWidget*>(Name), static_cast<QWidget*>(Msb), static_cast<QWidget*>(Lsb),
                     static_cast<QWidget*>(VerilogType), static_cast<QWidget*>(VhdlType)})
    w->setEnabled(false);
}

// Also unlocks the property fields, so a caller that wants them locked has to lock them after the
// refill, as Initialize does.
void TTBSigPropDialog::ClearLists() {
  EnablePropertyControls();
  SignalList->clear();
  PortList->clear();
}

// Builds the text that stands for a node in either list. A monitored DATA with bits 7 and 0 and
// file d.txt gives "DATA[7:0]", tab, "Enabled", tab, "d.txt"; equal bit numbers give no range.
// GetSignalNameFromListSelection takes this layout apart again, so the two must change together.
std::string TTBSigPropDialog::RowOf(const TMonitorNode* n) {
  std::string row = n->SignalName;
  if (n->GetMSBInt() != n->GetLSBInt()) row += "[" + n->MSB + ":" + n->LSB + "]";
  return row + "\t" + (n->Monitored ? "Enabled" : "Not Enabled") + "\t" + n->FileName;
}

// "DATA[7:0]" followed by a tab is cut at index 4 and gives "DATA"; a row without a bracket is cut
// at its first tab. A bracket at index 0 is not taken as a cut, since that would leave an empty
// name.
std::string TTBSigPropDialog::GetSignalNameFromListSelection(const std::string& row) {
  if (row.empty()) return "";
  const auto bracket = row.find('[');
  const auto cut = bracket != std::string::npos && bracket > 0 ? bracket : row.find('\t');
  return Trimmed(row.substr(0, cut));
}

// Finds the row by comparing its whole text, so the list must have been filled from the node's
// present values. Without a match the selection stays as it was.
void TTBSigPropDialog::SelectRowOf(QListWidget* list, const TMonitorNode* node) {
  const QString row = QString::fromStdString(RowOf(node));
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == row) {
      list->setCurrentRow(i);
      return;
    }
}

void TTBSigPropDialog::FillSignalLists() {
  // Held to the end of the method: clearing the lists and selecting a row would otherwise run the
  // selection handlers, which load a signal into the fields in the middle of the refill.
  const QSignalBlocker a(SignalList), b(PortList);
  ClearLists();
  Name->setEnabled(true);
  // The walk runs from the node after head up to the tail sentinel, which carries no signal. The
  // two loops test PortDirection in opposite ways, so a signal cannot show up in both lists.
  if (auto* l = GetMonitorList())
    for (auto* e = l->head.next; e != &l->tail; e = e->next)
      if (e->item->PortDirection == "internal") SignalList->addItem(QString::fromStdString(RowOf(e->item)));
  if (auto* l = GetPortList())
    for (auto* e = l->head.next; e != &l->tail; e = e->next)
      if (e->item->PortDirection != "internal") PortList->addItem(QString::fromStdString(RowOf(e->item)));
  // Selects the remembered signal again, since clearing the lists dropped the selection.
  // CurrentSignal has checked that the node still belongs to the project.
  if (TMonitorNode* c = CurrentSignal()) {
    if (c->IsPortEnabled()) {
      SignalList->clearSelection();
      SelectRowOf(PortList, c);
    } else {
      PortList->clearSelection();
      SelectRowOf(SignalList, c);
    }
  }
}

// Loads a node into the fields and makes it the current signal; null empties the fields and
// forgets the current one. Text typed but not applied is overwritten.
void TTBSigPropDialog::GetSignalProperties(TMonitorNode* n) {
  if (!n) {
    ChangeList->setEnabled(false);
    Name->clear();
    Msb->clear();
    Lsb->clear();
    File->clear();
    Monitored->setChecked(false);
    DisablePropertyControls();
    fCurrent = nullptr;
    fCurrentOwner = nullptr;
    Apply->setEnabled(false);
    MoveBelow->setEnabled(false);
    MoveAbove->setEnabled(false);
    return;
  }
  EnablePropertyControls();
  Name->setText(QString::fromStdString(n->SignalName));
  Direction->setCurrentText(QString::fromStdString(n->PortDirection));
  VerilogType->setCurrentText(QString::fromStdString(n->VerilogType));
  VhdlType->setCurrentText(QString::fromStdString(n->VhdlType));
  Msb->setText(QString::fromStdString(n->MSB));
  Lsb->setText(QString::fromStdString(n->LSB));
  Monitored->setChecked(n->Monitored);
  File->setText(QString::fromStdString(n->FileName));
  // Must follow the EnablePropertyControls call above, which unlocks the fields whatever signal
  // was shown before.
  if (!n->UserDefined) DisablePropertyControls();
  // Only ports have an order to change.
  MoveBelow->setEnabled(n->IsPortEnabled());
  MoveAbove->setEnabled(n->IsPortEnabled());
  fCurrent = n;
  // Stored along with the node so that CurrentSignal can tell when the project has been switched.
  fCurrentOwner = GetComponentInformation();
  ChangeList->setEnabled(true);
  ChangeList->setText(n->IsPortEnabled() ? "Remove from TB Port List" : "Move to TB Port List");
  Apply->setEnabled(true);
}

// Shared by both lists: drops the selection in the other one, so that a single row is selected
// overall, and loads the signal named by the new row.
void TTBSigPropDialog::ListSelChange(QListWidget* list, QListWidget* other) {
  TComponentInformation* ci = GetComponentInformation();
  QListWidgetItem* item = list->currentItem();
  // A cleared selection also arrives here, and the current item can then remain without being
  // selected.
  if (!ci || !item || !item->isSelected()) return;
  {
    // Without the blocker, clearing the other list would call this method again with the roles
    // swapped.
    const QSignalBlocker b(other);
    other->clearSelection();
  }
  const std::string name = Trimmed(GetSignalNameFromListSelection(item->text().left(1023).toStdString()));
  if (TMonitorNode* n = ci->FindMonitorNode(name); n && !n->SignalName.empty()) GetSignalProperties(n);
}
void TTBSigPropDialog::HandleSignalListSelChange() { ListSelChange(SignalList, PortList); }
void TTBSigPropDialog::HandlePortListSelChange() { ListSelChange(PortList, SignalList); }

// Toggles the signal between internal and port. The direction is changed after RemoveTBPort but
// before AddTBPortAtTail, so both calls see the node as a port. A signal made a port starts as
// "output" at the end of the list.
void TTBSigPropDialog::HandleChangeListClicked() {
  TComponentInformation* ci = GetComponentInformation();
  TMonitorNode* c = CurrentSignal();
  if (!ci || !c) return;
  if (c->IsPortEnabled()) {
    ci->RemoveTBPort(c);
    c->PortDirection = "internal";
  } else {
    c->PortDirection = "output";
    ci->AddTBPortAtTail(c, true);
  }
  FillSignalLists();
  GetSignalProperties(c);
  fModified = true;
}

// Reloading the fields first discards edits that were not applied. The refill then shows the new
// order and selects the moved port again.
void TTBSigPropDialog::HandleMoveAboveClicked() {
  TComponentInformation* ci = GetComponentInformation();
  TMonitorNode* c = CurrentSignal();
  if (!ci || !c) return;
  GetSignalProperties(c);
  ci->MoveTBPortAbove(c);
  FillSignalLists();
  fModified = true;
}

void TTBSigPropDialog::HandleMoveBelowClicked() {
  TComponentInformation* ci = GetComponentInformation();
  TMonitorNode* c = CurrentSignal();
  if (!ci || !c) return;
  GetSignalProperties(c);
  ci->MoveTBPortBelow(c);
  FillSignalLists();
  fModified = true;
}

// Writes the fields to the current signal. Monitoring, file and direction apply to any signal;
// name, range and types are taken for user-defined ones only.
void TTBSigPropDialog::HandleApplyClicked() {
  EnablePropertyControls();
  TComponentInformation* ci = GetComponentInformation();
  TMonitorNode* c = CurrentSignal();
  if (!ci || !c) return;
  c->Monitored = Monitored->isChecked();
  c->FileName = Text(File);
  // Has to be read before the direction is overwritten, because the comparison below decides
  // whether the port list changes. From "output" to "input" neither branch runs and the port keeps
  // its place; from "internal" to "input" it joins at the tail.
  const bool wasPort = c->IsPortEnabled();
  c->PortDirection = Direction->currentText().toStdString();
  if (!wasPort && c->IsPortEnabled()) ci->AddTBPortAtTail(c, true);
  else if (wasPort && !c->IsPortEnabled()) {
    // RemoveTBPort works on ports only.
    c->PortDirection = "output";
    ci->RemoveTBPort(c);
    c->PortDirection = "internal";
  }
  if (c->UserDefined) {
    const std::string name = Text(Name);
    // Signal names are the monitored list's key: another signal's name or
    // an empty one would make one of the two unreachable.
    TMonitorNode* other = ci->FindMonitorNode(name);
    // Finding the signal itself is no clash, so an unchanged name passes. After a refusal the
    // range and types below are still stored.
    if (name.empty() || (other && other != c))
      kv::MessageBox(name.empty() ? "A test-bench signal needs a name." : "A test-bench signal named " + name +
                                                                              " exists already.\nThe name is kept.",
                     "Test Bench Signal Properties", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    else
      c->SignalName = name;
    c->MSB = Text(Msb);
    c->LSB = Text(Lsb);
    c->VerilogType = VerilogType->currentText().left(1023).toStdString();
    c->VhdlType = VhdlType->currentText().left(1023).toStdString();
  }
  // The row text depends on the values just written, so the lists are rebuilt now. Reloading the
  // fields afterwards also puts the old name back if the new one was refused.
  FillSignalLists();
  GetSignalProperties(c);
  if (!c->UserDefined) DisablePropertyControls();
  fModified = true;
}

void TTBSigPropDialog::HandleNewClicked() {
  TComponentInformation* ci = GetComponentInformation();
  if (!ci) return;
  std::string name;
  // Takes the lowest free number: with TBSIG0 and TBSIG2 present the new signal becomes TBSIG1.
  for (int i = 0;; ++i) {
    name = "TBSIG" + std::to_string(i);
    if (!ci->FindMonitorNode(name)) break;
  }
  auto* n = new TMonitorNode(name, false);
  // Set before GetSignalProperties, which would otherwise lock the name field that gets the focus
  // at the end.
  n->UserDefined = true;
  ci->AddMonitorNode(n);
  EnablePropertyControls();
  GetSignalProperties(n);
  FillSignalLists();
  Name->setFocus();
}

// Removes a user-defined signal and moves on to a neighbour; signals from the diagrams are
// refused.
void TTBSigPropDialog::HandleDeleteClicked() {
  TComponentInformation* ci = GetComponentInformation();
  TMonitorNode* c = CurrentSignal();
  if (!ci || !c || !c->UserDefined) return;
  TMonitorNode* next = nullptr;
  if (c->IsPortEnabled()) {
    // Read before the deletion, after which c must not be used any more.
    const int number = c->PortNumber;
    ci->DeleteTBPort(c);
    next = ci->GetTBPortNodeByNumber(number);
  } else {
    const int row = SignalList->currentRow();
    ci->DeleteMonitorNode(c);
    // Forgotten before the refill, which would otherwise look for the deleted node in order to
    // select it.
    fCurrent = nullptr;
    FillSignalLists();
    // The row after the deleted one now stands at its index.
    const int at = row < SignalList->count() ? row : row - 1;
    if (QListWidgetItem* item = SignalList->item(at))
      next = ci->FindMonitorNode(GetSignalNameFromListSelection(item->text().toStdString()));
  }
  fCurrent = nullptr;
  EnablePropertyControls();
  GetSignalProperties(next);
  FillSignalLists();
}

// Brings in the declarations afresh and shows the first internal signal. CreateTBSigPropDialog
// calls this when the window is already visible.
void TTBSigPropDialog::Initialize() {
  TComponentInformation* ci = GetComponentInformation();
  if (!ci) return;
  ci->ImportPerlMasterDeclarationList();
  EnablePropertyControls();
  FillSignalLists();
  // The first signal of the list is shown.
  if (QListWidgetItem* item = SignalList->item(0)) {
    const std::string name = GetSignalNameFromListSelection(item->text().left(1023).toStdString());
    if (TMonitorNode* n = ci->FindMonitorNode(name); n && !name.empty()) {
      GetSignalProperties(n);
      // Fills a second time so that the row of the signal just loaded gets selected. That unlocks
      // the fields again, hence the lock after it.
      FillSignalLists();
      if (!n->UserDefined) DisablePropertyControls();
    }
  } else {
    // With no internal signals, for instance when all are ports, the remembered signal is shown if
    // it still exists.
    GetSignalProperties(CurrentSignal());
  }
}

// Applies the fields first, so OK also keeps edits for which Apply was not pressed. The window is
// only hidden, and the flag is reset for its next showing.
void TTBSigPropDialog::CmOk() {
  HandleApplyClicked();
  if (fModified)
    if (TSimulationProject* p = GetCurrentSimulationProject()) p->SetModified(true);
  EndOk();
  hide();
  fModified = false;
}

// Rolls nothing back: the handlers write straight to the project's nodes, so only text not yet
// applied is given up.
void TTBSigPropDialog::CmCancel() {
  EndCancel();
  hide();
}

void InitTBSigPropDialog(QWidget* mainWindow) {
  if (!gTBSigPropDialog) gTBSigPropDialog = new TTBSigPropDialog(mainWindow);
}

// Does nothing until InitTBSigPropDialog has run. A hidden window is set up around its remembered
// signal, while a visible one is read again and brought to the front.
void CreateTBSigPropDialog(QWidget* /*parent*/) {
  if (!gTBSigPropDialog) return;
  if (!gTBSigPropDialog->isVisible()) {
    gTBSigPropDialog->SetupWindow();
    gTBSigPropDialog->show();
    return;
  }
  gTBSigPropDialog->Initialize();
  gTBSigPropDialog->show();
  gTBSigPropDialog->raise();
  gTBSigPropDialog->activateWindow();
}

void CancelTBSigPropDlg() {
  if (gTBSigPropDialog && gTBSigPropDialog->isVisible()) gTBSigPropDialog->CmCancel();
}

void RemoveTBSigPropDlg() {
  delete gTBSigPropDialog;
  gTBSigPropDialog = nullptr;
}
