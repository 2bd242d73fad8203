#include "dialogs/misc/showhidden.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/active.h"
#include "dialogs/misc/dialoghost.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"

namespace {

constexpr int kShowHiddenSignalsRes = 504;
constexpr int kShowHiddenParmsRes = 512;

QListWidget* MakeList(TDialogBase& d, int id) {
  auto* list = d.Id(new QListWidget(&d), id);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setMinimumSize(280, 200);
  return list;
}

// The button column beside the list, with Close (Cancel) at the bottom.
QVBoxLayout* ButtonColumn(TDialogBase& d, QPushButton* a, QPushButton* b, QWidget* extra) {
  auto* column = new QVBoxLayout();
  column->addWidget(a);
  column->addWidget(b);
  if (extra) column->addWidget(extra);
  column->addStretch();
  auto* close = d.Id(new QPushButton(QObject::tr("Close"), &d), 2);
  QObject::connect(close, &QPushButton::clicked, &d, [&d] { d.reject(); });
  column->addWidget(close);
  return column;
}

// The rows and parameters changed their flags: the panes measure and
// paint again, and the diagram is one undo step further.
void Repaint(QWidget* parent, bool parmTexts) {
  if (parmTexts)
    if (TParmList* parms = gActiveDiagram().parms)
      for (auto* e = parms->head.next; e != &parms->tail; e = e->next) e->item->CalcTextLength();
  if (auto* w = dynamic_cast<TDgmWindow*>(parent)) {
    // The flags were written directly, past the rows' own bookkeeping of
    // the scroll range.
    w->DrawWnd->Core().SyncVerticalRange();
    w->DrawWnd->CalcRepaintingNeeded(false);
    w->DrawWnd->Invalidate(true);
    w->LabelWnd->Invalidate(true);
  } else {
    GetDialogsHost().RedrawDgm();
  }
}

void Record(const char* label) {
  IDialogsHost& host = GetDialogsHost();
  host.TimingDocSaveAction(label);
  host.SetDocumentDirty();
}

}  // namespace

// --- rows --------------------------------------------------------------------------------

TSigsDialog::TSigsDialog(QWidget* parent, const char* title, const char* allCaption, const char* selectedCaption,
                         TRowTest test, TRowSetter setter, TOwnFlag ownFlag, int resId)
    : TDialogBase(parent, kv::ToQt(title)), fTest(test), fSetter(setter), fOwnFlag(ownFlag) {
  setObjectName(QString("TSigsDialog_%1").arg(resId));
  List = MakeList(*this, IDC_SIGLIST);
  AllButton = Id(new QPushButton(kv::ToQt(allCaption), this), IDC_SHOWALL);
  SelectedButton = Id(new QPushButton(kv::ToQt(selectedCaption), this), IDC_SHOWSELECTED);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(List, 1);
  layout->addLayout(ButtonColumn(*this, AllButton, SelectedButton, nullptr));
  connect(AllButton, &QPushButton::clicked, this, [this] { HandleShowAllClicked(); });
  connect(SelectedButton, &QPushButton::clicked, this, [this] { HandleShowSelectedClicked(); });
  connect(List, &QListWidget::itemDoubleClicked, this, [this] { HandleShowSelectedClicked(); });
  connect(List, &QListWidget::itemSelectionChanged, this, [this] { HandleListChange(); });
  SetupWindow();
}

void TSigsDialog::SetupWindow() {
  List->clear();
  fListed.clear();
  bool anyOwn = false;
  if (TSigObjList* rows = gActiveDiagram().scrSignals)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignalObj* row = e->item;
      if (!(row->*fTest)()) continue;
      fListed.push_back(row);
      const bool own = row->*fOwnFlag;
      anyOwn = anyOwn || own;
      QString line = kv::ToQt(row->name);
      if (!own) line += kFilteredOut;
      List->addItem(line);
    }
  AllButton->setEnabled(anyOwn);
  // Nothing is selected yet, so nothing could be shown by the selection.
  SelectedButton->setEnabled(false);
}

void TSigsDialog::HandleListChange() {
  bool any = false;
  for (int i = 0; i < List->count() && !any; ++i)
    any = List->item(i)->isSelected() && fListed[static_cast<size_t>(i)]->*fOwnFlag;
  SelectedButton->setEnabled(any);
}

void TSigsDialog::HandleShowSelectedClicked() {
  if (!SelectedButton->isEnabled()) return;
  std::vector<TSignalObj*> chosen;
  for (int i = 0; i < List->count(); ++i)
    if (List->item(i)->isSelected()) chosen.push_back(fListed[static_cast<size_t>(i)]);
  reject();
  // Directly: the rows' hidden parameters and objects stay as they are.
  for (TSignalObj* row : chosen) row->*fOwnFlag = false;
  Changed();
}

void TSigsDialog::HandleShowAllClicked() {
  if (!AllButton->isEnabled()) return;
  const std::vector<TSignalObj*> all = fListed;
  reject();
  for (TSignalObj* row : all) (row->*fSetter)(false);
  Changed();
}

void TSigsDialog::Changed() {
  Repaint(parentWidget(), false);
  // Both variants record this one label.
  Record("Show Hidden Signals");
}

// --- parameters --------------------------------------------------------------------------

TShowHiddenParametersDialog::TShowHiddenParametersDialog(QWidget* parent, int resId)
    : TDialogBase(parent, tr("Show Hidden Parameters")) {
  setObjectName(QString("TShowHiddenParametersDialog_%1").arg(resId));
  List = MakeList(*this, IDC_PARMLIST);
  AllButton = Id(new QPushButton(tr("Show All"), this), IDC_SHOWALL);
  SelectedButton = Id(new QPushButton(tr("Show Selected"), this), IDC_SHOWSELECTED);
  InternalBox = Id(new QCheckBox(tr("Leave out internal\nparameters"), this), IDC_INTERNAL);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(List, 1);
  layout->addLayout(ButtonColumn(*this, AllButton, SelectedButton, InternalBox));
  connect(AllButton, &QPushButton::clicked, this, [this] { HandleShowAllClicked(); });
  connect(SelectedButton, &QPushButton::clicked, this, [this] { HandleShowSelectedClicked(); });
  connect(List, &QListWidget::itemDoubleClicked, this, [this] { HandleShowSelectedClicked(); });
  connect(List, &QListWidget::itemSelectionChanged, this, [this] { HandleListChange(); });
  connect(InternalBox, &QCheckBox::clicked, this, [this] { HandleInternalParametersClicked(); });
  SetupWindow();
}

void TShowHiddenParametersDialog::SetupWindow() {
  FillListBox();
  InternalBox->setChecked(LeaveOutInternal);
}

void TShowHiddenParametersDialog::FillListBox() {
  // Refilling changes the lines under the selection: nothing stays selected.
  const QSignalBlocker block(List);
  List->clear();
  fListed.clear();
  if (TParmList* parms = gActiveDiagram().parms)
    for (auto* e = parms->head.next; e != &parms->tail; e = e->next) {
      TParm* p = e->item;
      if (LeaveOutInternal && p->IsInternal()) continue;
      QString line;
      if (p->GetHide())
        line = kv::ToQt(p->GetInstanceName());
      else if (p->IsHidden())
        line = kv::ToQt(p->GetInstanceName()) + kFilteredOut;
      else
        continue;
      fListed.push_back(p);
      List->addItem(line);
    }
  SelectedButton->setEnabled(false);
}

void TShowHiddenParametersDialog::HandleInternalParametersClicked() {
  LeaveOutInternal = InternalBox->isChecked();
  FillListBox();
}

void TShowHiddenParametersDialog::HandleListChange() {
  bool any = false;
  for (int i = 0; i < List->count() && !any; ++i)
    any = List->item(i)->isSelected() && fListed[static_cast<size_t>(i)]->GetHide();
  SelectedButton->setEnabled(any);
}

void TShowHiddenParametersDialog::HandleShowSelectedClicked() {
  if (!SelectedButton->isEnabled()) return;
  std::vector<TParm*> chosen;
  for (int i = 0; i < List->count(); ++i)
    if (List->item(i)->isSelected()) chosen.push_back(fListed[static_cast<size_t>(i)]);
  reject();
  for (TParm* p : chosen) p->SetHide(false);
  Changed();
}

void TShowHiddenParametersDialog::HandleShowAllClicked() {
  reject();
  if (TParmList* parms = gActiveDiagram().parms) parms->UnhideAllParms(LeaveOutInternal);
  Changed();
}

void TShowHiddenParametersDialog::Changed() {
  Repaint(parentWidget(), true);
  Record("Show Hidden Parameters");
}

// --- the warning before everything is deleted ---------------------------------------------

TWarnFreeDialog::TWarnFreeDialog(QWidget* parent, int resId) : TDialogBase(parent, tr("Delete All")) {
  setObjectName(QString("TWarnFreeDialog_%1").arg(resId));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Delete everything?"), this));
  auto* row = new QHBoxLayout();
  auto* all = Id(new QPushButton(tr("Delete All"), this), IDC_DELETEALL);
  auto* cancel = Id(new QPushButton(tr("Cancel Delete"), this), IDC_CANCELDELETE);
  cancel->setDefault(true);
  row->addWidget(all);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(all, &QPushButton::clicked, this, [this] { HandleDeleteAllClicked(); });
  connect(cancel, &QPushButton::clicked, this, [this] { HandleCancelDeleteClicked(); });
}

void TWarnFreeDialog::HandleDeleteAllClicked() { done(IDC_DELETEALL); }

void TWarnFreeDialog::HandleCancelDeleteClicked() {
  kv::MessageBox("Cancel Delete pressed", "Dialog Response", kv::MB_OK);
  reject();
}

// --- the callers ----------------------------------------------------------------------------

void ExecuteShowHiddenSignals(QWidget* parent) {
  TSigsDialog d(parent, "Show Hidden Signals", "Show All", "Show Selected", &TSignalObj::IsHidden,
                &TSignalObj::SetHide, &TSignalObj::Hidden, kShowHiddenSignalsRes);
  kv::ExecDialog(d);
}

void ExecuteShowNonExportedSignals(QWidget* parent) {
  TSigsDialog d(parent, "Show Non-Exported Signals", "Export All", "Export Selected", &TSignalObj::IsNoExport,
                &TSignalObj::SetNoExport, &TSignalObj::NoExport, kShowHiddenSignalsRes);
  kv::ExecDialog(d);
}

void ExecuteShowHiddenParameters(QWidget* parent) {
  TShowHiddenParametersDialog d(parent, kShowHiddenParmsRes);
  kv::ExecDialog(d);
}
