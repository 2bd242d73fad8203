#include "dialogs/parameter/parmcordlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "core/active.h"
#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/parmpropdlg.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmhost.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"

namespace {

std::string Str(const TMyString& s) { return s.Len() ? static_cast<const char*>(s) : ""; }

std::string Trim(std::string s) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

DList<TCorrelationGroup*>* AllGroups() { return gActiveDiagram().corGroups; }

// The program makes groups of its own (the clocks' "$$" groups) and keeps
// pointers to them; the dialog changes their members but never deletes them.
bool IsProgramGroup(const TCorrelationGroup* g) { return Str(g->Name).rfind("$$", 0) == 0; }

void Leave(TParmData* d, TCorrelationGroup* g) {
  while (d->CorGroups.getPos(g) != -1) d->CorGroups.detach(g);
  g->Members.detach(d);
}

void DeleteGroupObject(TCorrelationGroup* g) {
  if (!g) return;
  // Every member leaves, wherever it is kept (the table, the undelete
  // lists): no value keeps a pointer to the deleted group.
  while (g->Members.head.next != &g->Members.tail) Leave(g->Members.head.next->item, g);
  if (IsProgramGroup(g)) return;
  if (DList<TCorrelationGroup*>* all = AllGroups()) all->detach(g);
  delete g;
}

}  // namespace

std::string MakeCorGroupString(const char* name, const char* percent) {
  return std::string(name ? name : "") + "\t" + (percent ? percent : "");
}

bool SharedCorGroup(TParmData*, const TMyString& name) {
  TParmDataList* values = gActiveDiagram().parmDatas;
  if (!values) return false;
  for (auto* e = values->head.next; e != &values->tail; e = e->next)
    for (auto* g = e->item->CorGroups.head.next; g != &e->item->CorGroups.tail; g = g->next)
      if (g->item->Name == name) return true;
  return false;
}

std::string ReadPercentText(const std::string& text) {
  std::string t;
  for (char c : Trim(text))
    if (c != ' ' && c != '\t') t += c;
  if (t.empty()) t = "0";
  for (size_t i = 0; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i]))) continue;
    t = t[i] == '.' ? t.substr(0, i) : "0";
    break;
  }
  if (t.empty()) t = "0";
  // Long digit runs are above 100 as well.
  if (t.size() > 3 || std::stoi(t) > 100) t = "100";
  return std::to_string(std::stoi(t));
}

TCorrelationDialog::TCorrelationDialog(QWidget* parent, TParmData* data)
    : TDialogBase(parent, tr("Correlation Groups")), Data(data) {
  setObjectName("TCorrelationDialog");
  Title = Id(new QLabel(this), IDC_TITLE);
  CorList = Id(new QListWidget(this), IDC_CORLIST);
  NameBox = Id(new QComboBox(this), IDC_CORNAME);
  NameBox->setEditable(true);
  NameBox->setInsertPolicy(QComboBox::NoInsert);
  Percent = Id(new QLineEdit(this), IDC_PERCENT);
  Percent->setMaxLength(39);
  Members = Id(new QListWidget(this), IDC_MEMBERS);
  AddButton = Id(new QPushButton(tr("Add"), this), IDC_ADD);
  RemoveButton = Id(new QPushButton(tr("Remove"), this), IDC_REMOVE);
  DeleteButton = Id(new QPushButton(tr("Delete Group"), this), IDC_DELETE);
  DeleteMemberButton = Id(new QPushButton(tr("Delete Member"), this), IDC_DELETEMEMBER);
  auto* apply = Id(new QPushButton(tr("Apply"), this), IDC_APPLY);
  auto* ok = Id(new QPushButton(tr("OK"), this), 1);
  auto* cancel = Id(new QPushButton(tr("Cancel"), this), 2);
  for (QPushButton* b : {AddButton, RemoveButton, DeleteButton, DeleteMemberButton, apply, cancel}) b->setAutoDefault(false);
  ok->setDefault(true);

  auto* grid = new QGridLayout();
  grid->addWidget(Title, 0, 0, 1, 2);
  grid->addWidget(new QLabel(tr("Groups (name, percent):"), this), 1, 0);
  grid->addWidget(new QLabel(tr("Members of the group:"), this), 1, 1);
  grid->addWidget(CorList, 2, 0);
  grid->addWidget(Members, 2, 1);
  auto* edit = new QHBoxLayout();
  edit->addWidget(new QLabel(tr("Group:"), this));
  edit->addWidget(NameBox, 1);
  edit->addWidget(new QLabel(tr("Percent:"), this));
  edit->addWidget(Percent);
  Percent->setMaximumWidth(60);
  auto* groupButtons = new QHBoxLayout();
  for (QPushButton* b : {AddButton, RemoveButton, DeleteButton, DeleteMemberButton}) groupButtons->addWidget(b);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  for (QPushButton* b : {apply, ok, cancel}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(edit);
  layout->addLayout(groupButtons);
  layout->addLayout(buttons);

  connect(CorList, &QListWidget::itemSelectionChanged, this, [this] { HandleCorListSelected(); });
  connect(NameBox, &QComboBox::activated, this, [this] { HandleNameSelChange(); });
  connect(NameBox, &QComboBox::editTextChanged, this, [this] { HandleEditUpdate(); });
  connect(AddButton, &QPushButton::clicked, this, [this] { HandleAddClicked(); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { HandleRemoveCorGroupClicked(); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { HandleDeleteCorGroupClicked(); });
  connect(DeleteMemberButton, &QPushButton::clicked, this, [this] { HandleParmDeleteClicked(); });
  connect(apply, &QPushButton::clicked, this, [this] { CmApply(); });
  connect(ok, &QPushButton::clicked, this, [this] { CmOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  SetupWindow();
}

TCorrelationGroup* TCorrelationDialog::OwnGroup(const std::string& name) const {
  if (!Data) return nullptr;
  for (auto* e = Data->CorGroups.head.next; e != &Data->CorGroups.tail; e = e->next)
    if (Str(e->item->Name) == name) return e->item;
  return nullptr;
}

std::string TCorrelationDialog::SelectedName() const {
  QListWidgetItem* item = CorList->currentItem();
  if (!item || !item->isSelected()) return {};
  const std::string line = item->text().toStdString();
  return line.substr(0, line.find('\t'));
}

void TCorrelationDialog::SetupWindow() {
  AddButton->setEnabled(false);
  RemoveButton->setEnabled(false);
  DeleteButton->setEnabled(false);
  if (!Data) return;
  Title->setText(kv::ToQt(Data->name) + ": ");
  const QSignalBlocker blockName(NameBox);
  const QSignalBlocker blockList(CorList);
  NameBox->clear();
  Percent->clear();
  if (DList<TCorrelationGroup*>* all = AllGroups())
    for (auto* e = all->head.next; e != &all->tail; e = e->next)
      if (NameBox->findText(kv::ToQt(e->item->Name), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        NameBox->addItem(kv::ToQt(e->item->Name));
  CorList->clear();
  for (auto* e = Data->CorGroups.head.next; e != &Data->CorGroups.tail; e = e->next)
    CorList->addItem(kv::ToQt(MakeCorGroupString(Str(e->item->Name).c_str(),
                                                 std::to_string(e->item->Percentage).c_str()).c_str()));
  NameBox->setEditText("");
  if (CorList->count() > 0) {
    AddButton->setEnabled(true);
    RemoveButton->setEnabled(true);
    DeleteButton->setEnabled(true);
    CorList->setCurrentRow(0);
    TCorrelationGroup* first = Data->CorGroups.head.next->item;
    NameBox->setEditText(kv::ToQt(first->Name));
    Percent->setText(QString::number(first->Percentage));
    FillParmList();
  }
}

void TCorrelationDialog::FillParmList() {
  Members->clear();
  const std::string name = SelectedName();
  if (name.empty()) return;
  if (TCorrelationGroup* g = FindCorGroup(name.c_str()))
    for (auto* e = g->Members.head.next; e != &g->Members.tail; e = e->next) Members->addItem(kv::ToQt(e->item->name));
}

void TCorrelationDialog::HandleCorListSelected() {
  const bool any = CorList->currentItem() && CorList->currentItem()->isSelected();
  RemoveButton->setEnabled(any);
  if (!any) return;
  NameBox->setEnabled(true);
  Percent->setEnabled(true);
  AddButton->setEnabled(true);
  DeleteButton->setEnabled(true);
  const std::string name = SelectedName();
  if (TCorrelationGroup* g = OwnGroup(name)) {
    const QSignalBlocker block(NameBox);
    NameBox->setEditText(kv::ToQt(name.c_str()));
    Percent->setText(QString::number(g->Percentage));
    FillParmList();
  }
}

void TCorrelationDialog::HandleEditUpdate() {
  if (Trim(NameBox->currentText().toStdString()).empty()) {
    AddButton->setEnabled(false);
    Percent->setEnabled(true);
  } else {
    AddButton->setEnabled(true);
  }
}

void TCorrelationDialog::HandleNameSelChange() {
  Percent->clear();
  AddButton->setEnabled(true);
  if (NameBox->currentIndex() < 0) {
    AddButton->setEnabled(false);
    return;
  }
  const std::string name = Trim(NameBox->currentText().toStdString());
  TCorrelationGroup* g = FindCorGroup(name.c_str());
  if (!g) g = OwnGroup(name);
  if (g) Percent->setText(QString::number(g->Percentage));
}

int TCorrelationDialog::ReadValue() {
  const std::string t = ReadPercentText(Percent->text().toStdString());
  Percent->setText(kv::ToQt(t.c_str()));
  return std::stoi(t);
}

void TCorrelationDialog::HandleAddClicked() {
  if (!Data) return;
  const std::string name = Trim(NameBox->currentText().toStdString());
  const int percent = ReadValue();
  if (name.empty()) {
    AddButton->setEnabled(false);
    Percent->setEnabled(false);
    return;
  }
  if (TCorrelationGroup* own = OwnGroup(name)) {
    own->Percentage = percent;
    for (int i = 0; i < CorList->count(); ++i)
      if (CorList->item(i)->text().toStdString().substr(0, name.size() + 1) == name + "\t")
        CorList->item(i)->setText(kv::ToQt(MakeCorGroupString(name.c_str(), std::to_string(percent).c_str()).c_str()));
    AddButton->setEnabled(false);
    return;
  }
  TCorrelationGroup* g = FindCorGroup(name.c_str());
  if (!g) {
    g = new TCorrelationGroup(name.c_str(), percent);
    if (DList<TCorrelationGroup*>* all = AllGroups()) all->addAtTail(g);
  }
  // The line shows the group's stored percentage: joining an existing group
  // does not change it.
  CorList->addItem(kv::ToQt(MakeCorGroupString(name.c_str(), std::to_string(g->Percentage).c_str()).c_str()));
  Percent->setText(QString::number(g->Percentage));
  CorList->setCurrentRow(CorList->count() - 1);
  g->AddParmData(Data);
  FillParmList();
}

void TCorrelationDialog::AfterLineRemoved(int line) {
  delete CorList->takeItem(line);
  if (CorList->count() > 0) {
    CorList->setCurrentRow(0);
    HandleCorListSelected();
  } else {
    Members->clear();
    NameBox->setEditText("");
    Percent->clear();
  }
}

void TCorrelationDialog::HandleRemoveCorGroupClicked() {
  const int line = CorList->currentRow();
  const std::string name = SelectedName();
  if (line < 0 || name.empty() || !Data) return;
  if (TCorrelationGroup* g = OwnGroup(name)) {
    Leave(Data, g);
    if (!SharedCorGroup(Data, g->Name)) DeleteGroupObject(FindCorGroup(name.c_str()));
  }
  AfterLineRemoved(line);
}

void TCorrelationDialog::DeleteCorGroup(const std::string& name) {
  DeleteGroupObject(FindCorGroup(name.c_str()));
  const int i = NameBox->findText(kv::ToQt(name.c_str()), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i >= 0) NameBox->removeItem(i);
}

void TCorrelationDialog::HandleDeleteCorGroupClicked() {
  const int line = CorList->currentRow();
  const std::string name = SelectedName();
  if (line < 0 || name.empty()) return;
  DeleteCorGroup(name);
  AfterLineRemoved(line);
}

void TCorrelationDialog::HandleParmDeleteClicked() {
  QListWidgetItem* member = Members->currentItem();
  const std::string name = SelectedName();
  if (!member || !member->isSelected() || name.empty()) return;
  TCorrelationGroup* g = FindCorGroup(name.c_str());
  if (!g) return;
  const std::string who = member->text().toStdString();
  for (auto* e = g->Members.head.next; e != &g->Members.tail; e = e->next)
    if (Str(e->item->name) == who) {
      Leave(e->item, g);
      break;
    }
  delete Members->takeItem(Members->row(member));
  const bool wasOwn = who == Str(Data->name);
  if (Members->count() == 0) {
    DeleteCorGroup(name);
    AfterLineRemoved(CorList->currentRow());
  } else if (wasOwn) {
    // The dialog's own value left: its line goes too.
    AfterLineRemoved(CorList->currentRow());
  }
}

void TCorrelationDialog::CmApply() {
  if (gParmDlg) gParmDlg->FromDialog();
  if (TGridWnd* g = GetGridWnd()) g->update();
}

void TCorrelationDialog::CmOk() {
  CmApply();
  EndOk();
}

void CreateCorrelationDialog(QWidget* parent) {
  TParmData* data = nullptr;
  if (gParmDlg) data = gParmDlg->CurParm ? gParmDlg->CurParm->GetParmData() : gParmDlg->CurParmData;
  TCorrelationDialog d(parent, data);
  kv::ExecDialog(d);
}
