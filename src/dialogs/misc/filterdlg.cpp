#include "dialogs/misc/filterdlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <string>

#include "app/controls/histctl.h"
#include "core/active.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/tsignal.h"
#include "document/listblocks.h"
#include "options/histlist.h"
#include "platform/qt/qtplatform.h"
#include "view/drawwnd.h"
#include "view/filters.h"
#include "view/ui/dgmwindow.h"

TFilterDialog* gParmFilterDlg = nullptr;
TFilterDialog* gSigFilterDlg = nullptr;

namespace {
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// A list line split at its tab into the filter text and its state.
void SplitLine(const QString& line, std::string& text, std::string& state) {
  const QByteArray bytes = line.toUtf8();
  const std::string s(bytes.constData(), static_cast<size_t>(bytes.size()));
  const auto tab = s.find('\t');
  text = s.substr(0, tab);
  state = tab == std::string::npos ? std::string() : s.substr(tab + 1);
}

QString LineOf(const TFilter* f) {
  TMyString line;
  MakeFilterString(line, f);
  return kv::ToQt(line);
}
}  // namespace

TFilterDialog::TFilterDialog(QWidget* parent, int resId, const char* kind)
    : TDialogBase(parent, std::string(kind) == "Parameters" ? "Parameter Filter" : "Signal Filter"),
      TSelfSizingWindow(*this, std::string(kind) == "Parameters" ? "Parameters" : "Signals", false),
      fKind(std::string(kind) == "Parameters" ? SelParm : SelSignals) {
  (void)resId;
  PlacementSection = kSelfSizingDialogSection;
  setModal(false);
  setObjectName(fKind == SelParm ? "Parameters" : "Signals");
  THistoryList* history =
      gHistoryListList ? gHistoryListList->GetList(fKind == SelParm ? "FilterParms List" : "FilterSigs List") : nullptr;
  FilterText = Id(new THistoryControl(this, history, IDC_FILTERTEXT, 400), IDC_FILTERTEXT);
  FilterListBox = Id(new QListWidget(this), IDC_FILTERLIST);
  // Room for the longest filter text and its state behind the tab.
  FilterListBox->setMinimumWidth(FilterListBox->fontMetrics().horizontalAdvance(QString(kMaxFilterText, 'x')) + 90);
  Include = Id(new QRadioButton("&Include", this), IDC_INCLUDE);
  Exclude = Id(new QRadioButton("&Exclude", this), IDC_EXCLUDE);
  On = Id(new QPushButton("O&n", this), IDC_ON);
  Off = Id(new QPushButton("O&ff", this), IDC_OFF);
  Add = Id(new QPushButton("&Add", this), IDC_ADD);
  Delete = Id(new QPushButton("&Delete", this), IDC_DELETE);
  for (QPushButton* b : {On, Off, Add, Delete}) b->setAutoDefault(false);
  auto* ok = Id(new QPushButton("OK", this), 1);
  ok->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(fKind == SelParm ? "Parameter name filter:" : "Signal name filter:", this), 0, 0, 1, 2);
  grid->addWidget(FilterText, 1, 0);
  grid->addWidget(Add, 1, 1);
  grid->addWidget(FilterListBox, 2, 0, 4, 1);
  grid->addWidget(On, 2, 1);
  grid->addWidget(Off, 3, 1);
  grid->addWidget(Delete, 4, 1);
  auto* mode = new QGroupBox("Mode", this);
  auto* modeLayout = new QVBoxLayout(mode);
  modeLayout->addWidget(Include);
  modeLayout->addWidget(Exclude);
  grid->addWidget(mode, 6, 0);
  grid->addWidget(ok, 6, 1, Qt::AlignBottom);
  grid->setRowStretch(5, 1);

  connect(FilterText, &QComboBox::editTextChanged, this, [this] { HandleEditUpdate(); });
  connect(FilterText, qOverload<int>(&QComboBox::activated), this, [this] { HandleFilterNameSelected(); });
  connect(FilterListBox, &QListWidget::currentRowChanged, this, [this] {
    if (!fFilling) HandleFilterListSelected();
  });
  connect(Include, &QRadioButton::clicked, this, [this] { HandleIncludeClicked(); });
  connect(Exclude, &QRadioButton::clicked, this, [this] { HandleExcludeClicked(); });
  connect(On, &QPushButton::clicked, this, [this] { HandleOnClicked(); });
  connect(Off, &QPushButton::clicked, this, [this] { HandleOffClicked(); });
  connect(Add, &QPushButton::clicked, this, [this] { HandleAddClicked(); });
  connect(Delete, &QPushButton::clicked, this, [this] { HandleDeleteClicked(); });
  connect(ok, &QPushButton::clicked, this, [this] { CmOk(); });
}

TFilterDialog::~TFilterDialog() {
  if (fKind == SelParm) {
    if (gParmFilterDlg == this) gParmFilterDlg = nullptr;
  } else if (gSigFilterDlg == this) {
    gSigFilterDlg = nullptr;
  }
}

TFilterList* TFilterDialog::Filters() const { return fKind == SelParm ? GetParmFilters() : GetSigFilters(); }

void TFilterDialog::showEvent(QShowEvent* e) {
  TDialogBase::showEvent(e);
  // The size is the dialog's own; only the position comes back.
  if (!e->spontaneous()) ReadWndSizeFromINI();
}

void TFilterDialog::SetupWindow() {
  FilterText->setEnabled(true);
  FilterListBox->setEnabled(true);
  Include->show();
  Exclude->show();
  for (QPushButton* b : {On, Off, Add, Delete}) b->setEnabled(false);
  FillFilterListBox(fKind);
  if (Filters()->Include) Include->setChecked(true);
  else Exclude->setChecked(true);
  fPending = false;
}

void TFilterDialog::FillFilterListBox(TSelType) {
  fFilling = true;
  FilterListBox->clear();
  TFilterList* list = Filters();
  for (auto* e = list->head.next; e != &list->tail; e = e->next) FilterListBox->addItem(LineOf(e->item));
  FilterListBox->setCurrentRow(-1);
  fFilling = false;
}

void TFilterDialog::FillFilterComboBox() {
  FilterText->clear();
  if (fKind == SelParm) {
    if (TParmList* parms = gActiveDiagram().parms)
      for (auto* e = parms->head.next; e != &parms->tail; e = e->next) FilterText->addItem(kv::ToQt(e->item->GetName()));
  } else if (TSigObjList* rows = gActiveDiagram().scrSignals) {
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) FilterText->addItem(kv::ToQt(e->item->name));
  }
}

std::string TFilterDialog::ReadEditText() const {
  const QByteArray bytes = FilterText->currentText().toUtf8();
  std::string s(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (s.size() > static_cast<size_t>(kMaxFilterText)) s.resize(kMaxFilterText);
  return s;
}

void TFilterDialog::HandleEditUpdate() {
  if (Trimmed(ReadEditText()).empty()) {
    fPending = false;
    FilterListBox->setEnabled(true);
    Add->setEnabled(false);
  } else {
    fPending = true;
    Add->setEnabled(true);
  }
}

void TFilterDialog::HandleFilterNameSelected() {
  Add->setEnabled(true);
  const bool selected = FilterText->currentIndex() >= 0;
  FilterListBox->setEnabled(selected);
  Add->setEnabled(selected);
}

void TFilterDialog::HandleFilterListSelected() {
  QListWidgetItem* item = FilterListBox->currentItem();
  if (item && FilterListBox->currentRow() >= 0) {
    std::string text, state;
    SplitLine(item->text(), text, state);
    FilterText->setEditText(kv::ToQt(text.c_str()));
    for (QWidget* w : std::initializer_list<QWidget*>{Off, On, Include, Exclude, Delete, FilterListBox, Add})
      w->setEnabled(true);
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{Include, Exclude, On, Off}) w->setEnabled(false);
  }
}

bool TFilterDialog::AddFilter(TFilterList* list, const char* text) {
  if (!AddFilterToList(list, text)) return false;
  FilterListBox->addItem(LineOf(list->tail.prev->item));
  return true;
}

void TFilterDialog::HandleAddClicked() {
  const std::string read = ReadEditText();
  FilterText->AddNoDupAndShow(read.c_str());
  const std::string trimmed = Trimmed(read);
  if (trimmed.empty()) {
    Add->setEnabled(false);
  } else {
    // Parameter names may carry blanks that matter; row names never do.
    AddFilter(Filters(), fKind == SelParm ? read.c_str() : trimmed.c_str());
  }
  Refresh();
  fPending = false;
}

void TFilterDialog::HandleDeleteClicked() {
  const int row = FilterListBox->currentRow();
  if (QListWidgetItem* item = FilterListBox->currentItem(); item && row >= 0) {
    std::string text, state;
    SplitLine(item->text(), text, state);
    DeleteFilterFromList(Filters(), text.c_str());
    delete FilterListBox->takeItem(row);
  }
  Refresh();
  fPending = false;
}

void TFilterDialog::HandleOnOff(const char* state) {
  const int row = FilterListBox->currentRow();
  if (QListWidgetItem* item = FilterListBox->currentItem(); item && row >= 0) {
    std::string text, current;
    SplitLine(item->text(), text, current);
    if (current != state) {
      item->setText(kv::ToQt((text + "\t" + state).c_str()));
      SetGlobalFilterOnOff(Filters(), text.c_str(), state);
    } else {
      (std::string(state) == "ON" ? On : Off)->setEnabled(false);
    }
  }
  Refresh();
}

void TFilterDialog::HandleIncExc(int include) {
  Filters()->Include = include != 0;
  Refresh();
}

void TFilterDialog::Refresh() {
  if (TDrawWndCore* wnd = GetDrawWnd()) wnd->ScrollTo(wnd->Scroller.XPos, 0.0);
  UpdateDgmView();
}

void TFilterDialog::UpdateDgmView() {
  if (fKind == SelParm) {
    if (TDrawWndCore* wnd = GetDrawWnd()) {
      wnd->CalcRepaintingNeeded(false);
      wnd->InvalidateRect(wnd->Client, true);
    }
  }
  RedrawDgm();
}

void TFilterDialog::CmOk() {
  if (fPending) {
    HandleAddClicked();
    return;
  }
  SavePosition();
  EndOk();
}

void TFilterDialog::CmCancel() {
  SavePosition();
  EndCancel();
}

void InitFilterDialog(QWidget* mainWindow) {
  if (!gParmFilterDlg) gParmFilterDlg = new TFilterDialog(mainWindow, 122, "Parameters");
  if (!gSigFilterDlg) gSigFilterDlg = new TFilterDialog(mainWindow, 122, "Signals");
}

void CreateFilterDialog(QWidget*, const char* kind) {
  TFilterDialog* d = kind && std::string(kind) == "Parameters" ? gParmFilterDlg : gSigFilterDlg;
  if (!d) return;
  if (!d->isVisible()) {
    d->SetupWindow();
    d->show();
  } else {
    d->show();
    d->raise();
    d->activateWindow();
  }
}

void CancelFilterDlg() {
  for (TFilterDialog* d : {gParmFilterDlg, gSigFilterDlg})
    if (d && d->isVisible()) d->CmCancel();
}

void RemoveFilterDlg() {
  delete gParmFilterDlg;
  delete gSigFilterDlg;
}
