#include "dialogs/misc/propdlg.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/active.h"
#include "core/prop.h"
#include "dialogs/misc/dialoghost.h"
#include "document/diagrammanager.h"
#include "model/expr/macrolist.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "model/parameters/liblist.h"
#include "platform/qt/execdialog.h"

namespace {

// Names and values are read as the fields hold them, at most this long.
constexpr int kFieldLimit = 399;

std::string Field(const QLineEdit* f) { return f->text().left(kFieldLimit).toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

TProp* NthProp(TPropList* list, int n) {
  int i = 0;
  for (auto* e = list->head.next; e != &list->tail; e = e->next, ++i)
    if (i == n) return e->item;
  return nullptr;
}

int PositionOf(TPropList* list, const TProp* p) {
  int i = 0;
  for (auto* e = list->head.next; e != &list->tail; e = e->next, ++i)
    if (e->item == p) return i;
  return -1;
}

void DeleteProp(TPropList* list, TProp* p) {
  list->detach(p);
  delete p;
}

// A property is set or added; the list line follows it in place.
void AddOrUpdate(TPropList* list, QListWidget* lines, const std::string& name, const std::string& value,
                 std::string (*line)(const TProp*)) {
  if (TProp* found = list->Find(name.c_str())) {
    found->SetValue(value.c_str());
    const int at = PositionOf(list, found);
    delete lines->takeItem(at);
    lines->insertItem(at, Q(line(found)));
    return;
  }
  auto* p = new TProp;
  list->Add(p);
  p->SetName(name.c_str());
  p->SetValue(value.c_str());
  lines->addItem(Q(line(p)));
}

}  // namespace

std::string MakePropString(const TProp* p) {
  return std::string(static_cast<const char*>(p->name)) + "\t" + static_cast<const char*>(p->value);
}

std::string MakeMacroString(const TProp* p) { return MakePropString(p); }

std::string MacroNameFromField(const std::string& text) {
  // The name, its "%" signs included, fits the 400-character field: a full
  // field gives up its last character to the closing "%".
  std::string name = "%";
  name += (text.size() && text[0] == '%' ? text.substr(1) : text).substr(0, kFieldLimit);
  if (name.size() == static_cast<std::size_t>(kFieldLimit) + 1) name.back() = '%';
  else if (name.back() != '%') name += '%';
  return name;
}

std::string LibraryShortName(const std::string& file) {
  const auto star = file.find('*');
  if (star == std::string::npos) return {};
  std::string s = file.substr(star + 1);
  s = s.substr(0, s.find('.'));
  for (char& c : s)
    if (c == '/') c = ':';
  return s;
}

// --- object properties -------------------------------------------------------------------------

const char* const TPropDialog::kKindNames[5] = {"Application Properties", "Project Properties",
                                                "Signal Properties", "Parameter Properties",
                                                "Parameter Instance Properties"};

TPropDialog::TPropDialog(QWidget* parent, int kind, const char* objectName)
    : TDialogBase(parent, tr("Object Properties")),
      fKind(kind < 0 || kind > 4 ? 0 : kind),
      fPreset(objectName ? objectName : "") {
  Kind = Id(new QComboBox(this), IDC_KIND);
  Objects = Id(new QListWidget(this), IDC_OBJECTS);
  Name = Id(new QLineEdit(this), IDC_NAME);
  Value = Id(new QLineEdit(this), IDC_VALUE);
  Name->setMaxLength(kFieldLimit);
  Value->setMaxLength(kFieldLimit);
  Props = Id(new QListWidget(this), IDC_PROPS);
  AddButton = Id(new QPushButton(tr("&Add"), this), IDC_ADD);
  DeleteButton = Id(new QPushButton(tr("&Delete"), this), IDC_DELETE);
  Name->installEventFilter(this);
  connect(Kind, &QComboBox::currentIndexChanged, this, [this] { HandleObjectTypeChange(); });
  connect(Objects, &QListWidget::currentRowChanged, this, [this] { HandleObjectChange(); });
  connect(Props, &QListWidget::currentRowChanged, this, [this] { HandleListChange(); });
  connect(AddButton, &QPushButton::clicked, this, [this] { HandleAddClicked(); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { HandleDeleteClicked(); });

  const int ch = QFontMetrics(font()).averageCharWidth();
  Objects->setMinimumWidth(ch * 24);
  Props->setMinimumWidth(ch * 44);
  auto* grid = new QGridLayout;
  auto* kindLabel = new QLabel(tr("&Kind:"), this);
  kindLabel->setBuddy(Kind);
  grid->addWidget(kindLabel, 0, 0);
  grid->addWidget(Kind, 0, 1);
  grid->addWidget(Objects, 1, 0, 4, 2);
  auto* nameLabel = new QLabel(tr("&Name:"), this);
  nameLabel->setBuddy(Name);
  auto* valueLabel = new QLabel(tr("&Value:"), this);
  valueLabel->setBuddy(Value);
  grid->addWidget(nameLabel, 0, 2);
  grid->addWidget(Name, 0, 3);
  grid->addWidget(valueLabel, 1, 2);
  grid->addWidget(Value, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddButton);
  buttons->addWidget(DeleteButton);
  buttons->addStretch();
  grid->addLayout(buttons, 2, 3);
  grid->addWidget(Props, 3, 2, 2, 2);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addWidget(MakeOkCancel());
  SetupWindow();
}

void TPropDialog::SetupWindow() {
  AddButton->setEnabled(false);
  DeleteButton->setEnabled(false);
  const QSignalBlocker block(Kind);
  for (const char* k : kKindNames) Kind->addItem(tr(k));
  Kind->setCurrentIndex(fKind);
  HandleObjectTypeChange();
}

void TPropDialog::HandleObjectTypeChange() {
  fKind = Kind->currentIndex();
  {
    const QSignalBlocker block(Objects);
    Objects->clear();
    if (fKind == kSignal) {
      if (TSigObjList* rows = gActiveDiagram().scrSignals)
        for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
          Objects->addItem(QString::fromUtf8(static_cast<const char*>(e->item->name)));
    } else if (fKind == kParameter) {
      if (TLibrary* data = GetParmDatas())
        for (auto* e = data->head.next; e != &data->tail; e = e->next)
          Objects->addItem(QString::fromUtf8(static_cast<const char*>(e->item->name)));
    } else if (fKind == kInstance) {
      if (TParmList* parms = GetParms())
        for (auto* e = parms->head.next; e != &parms->tail; e = e->next)
          Objects->addItem(QString::fromUtf8(static_cast<const char*>(e->item->GetInstanceName())));
    }
    if (Objects->count() > 0) Objects->setCurrentRow(0);
    if (!fPreset.empty()) {
      const auto found = Objects->findItems(Q(fPreset), Qt::MatchExactly);
      if (!found.isEmpty()) Objects->setCurrentItem(found.first());
      fPreset.clear();
    }
  }
  HandleObjectChange();
}

void TPropDialog::HandleObjectChange() {
  const int i = Objects->currentRow();
  fProps = nullptr;
  switch (fKind) {
    case kApplication:
      fProps = GetAppPropList();
      break;
    case kProject:
      fProps = GetProjPropList();
      break;
    case kSignal:
      if (TSigObjList* rows = gActiveDiagram().scrSignals; rows && i >= 0) {
        int n = 0;
        for (auto* e = rows->head.next; e != &rows->tail; e = e->next, ++n)
          if (n == i) fProps = &e->item->Props;
      }
      break;
    case kParameter:
      if (TLibrary* data = GetParmDatas(); data && i >= 0) {
        int n = 0;
        for (auto* e = data->head.next; e != &data->tail; e = e->next, ++n)
          if (n == i) fProps = &e->item->Props;
      }
      break;
    case kInstance:
      if (TParmList* parms = GetParms(); parms && i >= 0) {
        int n = 0;
        for (auto* e = parms->head.next; e != &parms->tail; e = e->next, ++n)
          if (n == i) fProps = &e->item->Props;
      }
      break;
    default:
      break;
  }
  FillPropList();
}

void TPropDialog::FillPropList() {
  const QSignalBlocker block(Props);
  Props->clear();
  // The dialog walks and edits the list's elements.
  if (fProps) fProps->OwnShared();
  const TProp* first = fProps && fProps->head.next != &fProps->tail ? fProps->head.next->item : nullptr;
  Name->setText(first ? QString::fromUtf8(static_cast<const char*>(first->name)) : QString());
  Value->setText(first ? QString::fromUtf8(static_cast<const char*>(first->value)) : QString());
  Name->setEnabled(fProps != nullptr);
  Value->setEnabled(fProps != nullptr);
  if (fProps)
    for (auto* e = fProps->head.next; e != &fProps->tail; e = e->next) Props->addItem(Q(MakePropString(e->item)));
  if (Props->count() > 0) Props->setCurrentRow(0);
  DeleteButton->setEnabled(Props->currentRow() >= 0);
  AddButton->setEnabled(fProps && !Name->text().isEmpty());
}

bool TPropDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Name && e->type() == QEvent::FocusOut) HandleNameKillFocus();
  return TDialogBase::eventFilter(watched, e);
}

void TPropDialog::HandleNameKillFocus() {
  const bool named = !Name->text().isEmpty() && fProps;
  Value->setEnabled(named);
  AddButton->setEnabled(named);
}

void TPropDialog::HandleListChange() {
  const int i = Props->currentRow();
  DeleteButton->setEnabled(i >= 0);
  if (i < 0 || !fProps) return;
  Value->setEnabled(true);
  AddButton->setEnabled(true);
  if (const TProp* p = NthProp(fProps, i)) {
    Name->setText(QString::fromUtf8(static_cast<const char*>(p->name)));
    Value->setText(QString::fromUtf8(static_cast<const char*>(p->value)));
  }
}

void TPropDialog::Add() {
  if (!fProps) return;
  const std::string name = Field(Name);
  // One-character names are not taken.
  if (name.size() <= 1) return;
  AddOrUpdate(fProps, Props, name, Field(Value), &MakePropString);
}

void TPropDialog::HandleDeleteClicked() {
  const int i = Props->currentRow();
  if (i < 0 || !fProps) return;
  TProp* p = NthProp(fProps, i);
  delete Props->takeItem(i);
  if (p) DeleteProp(fProps, p);
  Name->clear();
  Value->clear();
  DeleteButton->setEnabled(Props->currentRow() >= 0);
}

void TPropDialog::CmOk() {
  Add();
  EndOk();
  GetDialogsHost().TimingDocSaveAction("Edit Object Properties");
}

void ExecutePropDialog(QWidget* parent, int kind, const char* objectName) {
  TPropDialog dialog(parent, kind, objectName);
  kv::ExecDialog(dialog);
}

// --- macros ------------------------------------------------------------------------------------

TMacroDialog* gMacroDlg = nullptr;

TMacroDialog::TMacroDialog(QWidget* parent) : TSelfSizingDialog(parent, "Edit Macros", false) {
  setWindowTitle(tr("Edit Macros"));
  auto id = [](QWidget* w, int n) {
    w->setObjectName(TDialogBase::IdName(n));
    return w;
  };
  Name = static_cast<QLineEdit*>(id(new QLineEdit(this), IDC_NAME));
  Name->setMaxLength(kFieldLimit);
  Value = static_cast<QComboBox*>(id(new QComboBox(this), IDC_VALUE));
  Value->setEditable(true);
  Macros = static_cast<QListWidget*>(id(new QListWidget(this), IDC_MACROS));
  AddButton = static_cast<QPushButton*>(id(new QPushButton(tr("&Add"), this), IDC_ADD));
  DeleteButton = static_cast<QPushButton*>(id(new QPushButton(tr("&Delete"), this), IDC_DELETE));
  auto* ok = static_cast<QPushButton*>(id(new QPushButton(tr("OK"), this), 1));
  auto* cancel = static_cast<QPushButton*>(id(new QPushButton(tr("Cancel"), this), 2));
  ok->setDefault(true);
  Name->installEventFilter(this);
  connect(Macros, &QListWidget::currentRowChanged, this, [this] { HandleListChange(); });
  connect(AddButton, &QPushButton::clicked, this, [this] { HandleAddClicked(); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { HandleDeleteClicked(); });
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

  Macros->setMinimumWidth(QFontMetrics(font()).averageCharWidth() * 44);
  auto* grid = new QGridLayout;
  auto* nameLabel = new QLabel(tr("&Name:"), this);
  nameLabel->setBuddy(Name);
  auto* valueLabel = new QLabel(tr("&Value:"), this);
  valueLabel->setBuddy(Value);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(Name, 0, 1);
  grid->addWidget(valueLabel, 1, 0);
  grid->addWidget(Value, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddButton);
  buttons->addWidget(DeleteButton);
  buttons->addStretch();
  grid->addLayout(buttons, 2, 1);
  grid->addWidget(Macros, 3, 0, 1, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(bottom);
}

TMacroDialog::~TMacroDialog() {
  if (gMacroDlg == this) gMacroDlg = nullptr;
}

void TMacroDialog::SetupWindow() {
  TSelfSizingDialog::SetupWindow();
  AddButton->setEnabled(false);
  DeleteButton->setEnabled(false);
  FillValueList();
  FillMacroList();
}

void TMacroDialog::FillMacroList() {
  const QSignalBlocker block(Macros);
  Macros->clear();
  if (TMacroList* macros = GetMacros())
    for (auto* e = macros->head.next; e != &macros->tail; e = e->next)
      Macros->addItem(Q(MakeMacroString(e->item)));
}

void TMacroDialog::FillValueList() {
  // The hidden dialog is set up again at each show: the list starts afresh.
  const QString typed = Value->currentText();
  Value->clear();
  Value->setEditText(typed);
  if (TLibList* libs = GetLibs())
    for (const std::string& file : libs->Names()) Value->addItem(Q(LibraryShortName(file)));
}

bool TMacroDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Name && e->type() == QEvent::FocusOut) HandleNameKillFocus();
  return TSelfSizingDialog::eventFilter(watched, e);
}

void TMacroDialog::HandleNameKillFocus() {
  const bool named = !Name->text().isEmpty();
  if (named) Value->setEnabled(true);
  AddButton->setEnabled(named);
}

void TMacroDialog::HandleListChange() {
  const int i = Macros->currentRow();
  DeleteButton->setEnabled(i >= 0);
  if (i < 0) return;
  Value->setEnabled(true);
  AddButton->setEnabled(true);
  // The line itself says which macro it is.
  const QString line = Macros->item(i)->text();
  Name->setText(line.section('\t', 0, 0));
  Value->setEditText(line.section('\t', 1));
}

void TMacroDialog::Add() {
  const std::string name = MacroNameFromField(Field(Name));
  TMacroList* macros = GetMacros();
  if (macros && name.size() > 1)
    AddOrUpdate(macros, Macros, name, Value->currentText().toStdString(), &MakeMacroString);
  // A macro's value changes every formula that names it.
  ReparseAll();
  GetOptionsHost().CalcParmTextLengths();
  GetDialogsHost().RedrawDgm();
}

void TMacroDialog::HandleDeleteClicked() {
  const int i = Macros->currentRow();
  if (i < 0) return;
  // By the name the line shows: when another diagram became active since
  // the lines were made, its macro of that name goes (or none).
  const std::string name = Macros->item(i)->text().section('\t', 0, 0).toStdString();
  delete Macros->takeItem(i);
  if (TMacroList* macros = GetMacros())
    if (TProp* p = macros->Find(name.c_str())) DeleteProp(macros, p);
  Name->clear();
  Value->setEditText(QString());
  DeleteButton->setEnabled(Macros->currentRow() >= 0);
}

void TMacroDialog::CmOk() {
  Add();
  TSelfSizingDialog::CmOk();
  GetDialogsHost().TimingDocSaveAction("Edit Macros");
}

void InitMacroDlg(QWidget* mainWindow) {
  if (!gMacroDlg) gMacroDlg = new TMacroDialog(mainWindow);
  gMacroDlg->setModal(false);
}

void CreateMacroDialog() {
  if (!gMacroDlg) return;
  if (gMacroDlg->isVisible()) {
    gMacroDlg->raise();
    gMacroDlg->activateWindow();
    return;
  }
  gMacroDlg->show();
}

void CancelMacroDlg() {
  if (gMacroDlg && gMacroDlg->isVisible()) gMacroDlg->CmCancel();
}

void RemoveMacroDlg() {
  delete gMacroDlg;
  gMacroDlg = nullptr;
}

void UpdateMacroValueList() {
  if (!gMacroDlg || !gMacroDlg->isVisible()) return;
  gMacroDlg->FillValueList();
}

void ExecuteMacroDialog(QWidget* parent) {
  TMacroDialog dialog(parent);
  dialog.setModal(true);
  kv::ExecDialog(dialog);
}
