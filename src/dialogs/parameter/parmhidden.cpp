/*
 * Ties list rows to parameter values by position alone: Listed() walks the active diagram's values
 * with the current filter, FillListBox() turns the result into rows, and the Show handlers call
 * Listed() again to map rows back to values. That mapping holds only while the filter and the
 * hidden flags are the same as at the last fill, so a filter change refills the list at once. Both
 * Show handlers clear flags and end in Changed(), which updates the grid and reports the action.
 */
#include "dialogs/parameter/parmhidden.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/active.h"
#include "dialogs/misc/dialoghost.h"
#include "dialogs/parameter/parmgrid.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"

namespace {
constexpr int kShowHiddenParmWndRes = 513;
}  // namespace

TShowHiddenParmWndDialog::TShowHiddenParmWndDialog(QWidget* parent, int resId)
    : TDialogBase(parent, tr("Show Hidden Parameter Data")) {
  setObjectName(QString("TShowHiddenParmWndDialog_%1").arg(resId));
  List = Id(new QListWidget(this), IDC_HIDDENLIST);
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->setMinimumSize(260, 200);
  AllButton = Id(new QPushButton(tr("Show All"), this), IDC_SHOWALL);
  SelectedButton = Id(new QPushButton(tr("Show Selected"), this), IDC_SHOWSELECTED);
  ExcludeBox = Id(new QCheckBox(tr("Leave out internal\nparameters"), this), IDC_EXCLUDEINTERNAL);
  auto* close = Id(new QPushButton(tr("Close"), this), 2);
  auto* column = new QVBoxLayout();
  column->addWidget(AllButton);
  column->addWidget(SelectedButton);
  column->addWidget(ExcludeBox);
  column->addStretch();
  column->addWidget(close);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(List, 1);
  layout->addLayout(column);
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  connect(AllButton, &QPushButton::clicked, this, [this] { HandleShowAllClicked(); });
  connect(SelectedButton, &QPushButton::clicked, this, [this] { HandleShowSelectedClicked(); });
  connect(List, &QListWidget::itemDoubleClicked, this, [this] { HandleShowSelectedClicked(); });
  connect(List, &QListWidget::itemSelectionChanged, this, [this] { HandleListChange(); });
  connect(ExcludeBox, &QCheckBox::clicked, this, [this] { HandleExcludeInternalClicked(); });
  // Must come last, since it uses the list, the button and the check box created above.
  SetupWindow();
}

// Results come in model order, and are empty when the diagram has no value list. With A visible, B
// hidden and C hidden and internal, the filter gives B alone; without it, B and C.
std::vector<TParmData*> TShowHiddenParmWndDialog::Listed() const {
  std::vector<TParmData*> out;
  if (TParmDataList* values = gActiveDiagram().parmDatas)
    for (auto* e = values->head.next; e != &values->tail; e = e->next)
      if (e->item->hidden && !(ExcludeInternal && e->item->IsInternal())) out.push_back(e->item);
  return out;
}

void TShowHiddenParmWndDialog::SetupWindow() {
  FillListBox();
  // setChecked() does not emit clicked, so the handler connected to the box does not fill the list
  // a second time.
  ExcludeBox->setChecked(ExcludeInternal);
}

void TShowHiddenParmWndDialog::FillListBox() {
  // Clearing a list with a selection would otherwise run HandleListChange() midway; the button is
  // therefore disabled by hand below.
  const QSignalBlocker block(List);
  List->clear();
  for (TParmData* d : Listed()) List->addItem(kv::ToQt(d->name));
  SelectedButton->setEnabled(false);
}

void TShowHiddenParmWndDialog::HandleExcludeInternalClicked() {
  // Listed() reads this flag, so it is stored before the refill.
  ExcludeInternal = ExcludeBox->isChecked();
  FillListBox();
}

void TShowHiddenParmWndDialog::HandleListChange() { SelectedButton->setEnabled(!List->selectedItems().isEmpty()); }

void TShowHiddenParmWndDialog::HandleShowSelectedClicked() {
  // The rows are read while the list still exists; the dialog closes after.
  const std::vector<TParmData*> listed = Listed();
  std::vector<TParmData*> chosen;
  for (int i = 0; i < List->count() && i < static_cast<int>(listed.size()); ++i)
    if (List->item(i)->isSelected()) chosen.push_back(listed[static_cast<size_t>(i)]);
  reject();
  for (TParmData* d : chosen) d->hidden = false;
  Changed();
}

void TShowHiddenParmWndDialog::HandleShowAllClicked() {
  // Covers what the filter lets through, so internal values stay hidden while the box is checked.
  const std::vector<TParmData*> listed = Listed();
  reject();
  for (TParmData* d : listed) d->hidden = false;
  Changed();
}

void TShowHiddenParmWndDialog::Changed() {
  // There may be no grid; the action is still reported. The row count is renewed before the
  // repaint because unhidden values add rows.
  if (TGridWnd* g = GetGridWnd()) {
    g->CalcRowMax();
    g->update();
  }
  GetDialogsHost().TimingDocSaveAction("Show Hidden Parameters");
}

void CreateShowHiddenParmWndDialog(QWidget* parent) {
  // The dialog lives on this stack frame, so its handlers can go on using members after reject().
  TShowHiddenParmWndDialog d(parent, kShowHiddenParmWndRes);
  kv::ExecDialog(d);
}
