#include "dialogs/misc/scriptdlg.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "options/options.h"
#include "options/scriptmgr.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"

namespace {
QString IdName(int id) { return QString("IDC_%1").arg(id); }

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(IdName(id));
  return w;
}

std::string Text(const QLineEdit* field, int chars) { return field->text().left(chars).toStdString(); }

// The registries in the order the kind buttons are looked at.
TScriptMgr* RegistryOfKind(int id) {
  TOptions* o = GetOptions();
  if (!o) return nullptr;
  switch (id) {
    case TScriptDialog::IDC_DYNAMIC: return o->DynamicScripts;
    case TScriptDialog::IDC_IMPORT: return o->ImportFilters;
    case TScriptDialog::IDC_EXPORT: return o->ExportFilters;
    case TScriptDialog::IDC_CONDITIONAL: return o->ConditionalRoutines;
    case TScriptDialog::IDC_ACTION: return o->ActionRoutines;
    default: return nullptr;
  }
}

// A menu text as the list shows it: the "&" before a menu key vanishes,
// "&&" stands for one "&".
QString WithoutMenuKey(const std::string& text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    else if (text[i] == '&') continue;
    shown += text[i];
  }
  return kv::ToQt(shown.c_str());
}

void FillRow(QTreeWidgetItem* row, const TScript& s) {
  row->setText(0, kv::ToQt(s.Script));
  row->setToolTip(0, kv::ToQt(s.Script));
  row->setText(1, kv::ToQt(s.Filter));
  row->setText(2, WithoutMenuKey(static_cast<const char*>(s.Description)));
}
}  // namespace

TScriptDialog::TScriptDialog(QWidget* parent, IScriptMenu* scriptMenu, int resId)
    : TCancelOnCloseDialog(parent), fMenu(scriptMenu) {
  setObjectName(QString("IDD_%1").arg(resId));
  setWindowTitle("Scripts");
  auto* kinds = new QGroupBox("Script Type", this);
  auto* kindLayout = new QVBoxLayout(kinds);
  const std::pair<int, const char*> kindTexts[] = {{IDC_DYNAMIC, "&Menu Scripts"},
                                                   {IDC_EXPORT, "&Export Filters"},
                                                   {IDC_IMPORT, "&Import Filters"},
                                                   {IDC_CONDITIONAL, "&Condition Routines"},
                                                   {IDC_ACTION, "Ac&tion Routines"}};
  for (int i = 0; i < 5; ++i) {
    Kind[i] = Named(new QRadioButton(kindTexts[i].second, kinds), kindTexts[i].first);
    kindLayout->addWidget(Kind[i]);
    connect(Kind[i], &QRadioButton::clicked, this, [this] { SetScriptMgr(); });
  }

  Script = Named(new QLineEdit(this), IDC_SCRIPT);
  Script->setMaxLength(kScriptChars);
  Script->installEventFilter(this);
  Description = Named(new QLineEdit(this), IDC_DESCRIPTION);
  Description->setMaxLength(kDescriptionChars);
  Extension = Named(new QLineEdit(this), IDC_EXTENSION);
  Extension->setMaxLength(kExtensionChars);
  ExtensionLabel = Named(new QLabel("E&xtension:", this), IDC_EXTENSIONLABEL);
  ExtensionLabel->setBuddy(Extension);
  auto* scriptLabel = Named(new QLabel("&Script:", this), IDC_SCRIPTLABEL);
  scriptLabel->setBuddy(Script);
  auto* descriptionLabel = Named(new QLabel("&Description:", this), IDC_DESCRIPTIONLABEL);
  descriptionLabel->setBuddy(Description);
  Browse = Named(new QPushButton("&Browse...", this), IDC_BROWSE);

  auto* fields = new QGridLayout;
  fields->addWidget(scriptLabel, 0, 0);
  fields->addWidget(Script, 0, 1);
  fields->addWidget(Browse, 0, 2);
  fields->addWidget(descriptionLabel, 1, 0);
  fields->addWidget(Description, 1, 1, 1, 2);
  fields->addWidget(ExtensionLabel, 2, 0);
  fields->addWidget(Extension, 2, 1);
  fields->setColumnStretch(1, 1);

  List = Named(new QTreeWidget(this), IDC_LIST);
  List->setColumnCount(3);
  List->setHeaderLabels({"Script", "Extension", "Description"});
  List->setRootIsDecorated(false);
  List->setUniformRowHeights(true);
  List->setAllColumnsShowFocus(true);
  List->header()->setStretchLastSection(true);
  // A long path keeps its folder's start and its file name in view.
  List->setTextElideMode(Qt::ElideMiddle);
  List->setMinimumSize(640, 220);
  connect(List, &QTreeWidget::itemSelectionChanged, this, [this] { HandleListChange(); });

  Execute = Named(new QPushButton("E&xecute", this), IDC_EXECUTE);
  AddButton = Named(new QPushButton("&Add", this), IDC_ADD);
  Delete = Named(new QPushButton("De&lete", this), IDC_DELETE);
  connect(Execute, &QPushButton::clicked, this, [this] { HandleExecuteClicked(); });
  connect(AddButton, &QPushButton::clicked, this, [this] { HandleAddClicked(); });
  connect(Delete, &QPushButton::clicked, this, [this] { HandleDeleteClicked(); });
  connect(Browse, &QPushButton::clicked, this, [this] { HandleBrowseClicked(); });
  // Enter in a field would otherwise close the dialog in the middle of an
  // entry: only OK does that.
  for (QPushButton* b : {Execute, AddButton, Delete, Browse}) b->setAutoDefault(false);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("IDOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("IDCANCEL");
  buttons->addButton(QDialogButtonBox::Help)->setObjectName("IDHELP");
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { CmOk(); });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { CancelDialog(); });

  auto* side = new QVBoxLayout;
  side->addWidget(kinds);
  side->addWidget(Execute);
  side->addWidget(AddButton);
  side->addWidget(Delete);
  side->addStretch(1);
  auto* main = new QVBoxLayout;
  main->addLayout(fields);
  main->addWidget(List, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(main, 1);
  top->addLayout(side);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top, 1);
  outer->addWidget(buttons);
  SetupWindow();
}

void TScriptDialog::SetupWindow() {
  Execute->setEnabled(false);
  AddButton->setEnabled(false);
  Delete->setEnabled(false);
  Kind[0]->setChecked(true);
  if (TOptions* o = GetOptions(); o && o->DynamicScripts && fMenu) o->DynamicScripts->ClearScriptsFromMenu(*fMenu);
  SetScriptMgr();
}

void TScriptDialog::ClearFields() {
  Script->clear();
  Description->clear();
  Extension->clear();
  fFilledScript.clear();
}

void TScriptDialog::SetScriptMgr() {
  ClearFields();
  int kind = 0;
  for (int id : {IDC_DYNAMIC, IDC_IMPORT, IDC_EXPORT, IDC_CONDITIONAL, IDC_ACTION}) {
    if (findChild<QRadioButton*>(IdName(id))->isChecked()) {
      kind = id;
      break;
    }
  }
  TScriptMgr* registry = RegistryOfKind(kind);
  const bool filters = kind == IDC_IMPORT || kind == IDC_EXPORT;
  ExtensionLabel->setVisible(filters);
  Extension->setVisible(filters);
  if (registry != fShown) {
    fShown = registry;
    FillScriptList();
  }
}

void TScriptDialog::FillScriptList() {
  List->clear();
  if (!fShown) return;
  for (auto* e = fShown->GetScriptList()->head.next; e != &fShown->GetScriptList()->tail; e = e->next)
    FillRow(new QTreeWidgetItem(List), *e->item);
  for (int c = 0; c < 2; ++c) List->resizeColumnToContents(c);
  // The description keeps a third of the list at least.
  const int room = List->viewport()->width() > 0 ? List->viewport()->width() : List->minimumWidth();
  if (List->columnWidth(0) + List->columnWidth(1) > room * 2 / 3)
    List->setColumnWidth(0, std::max(room * 2 / 3 - List->columnWidth(1), room / 3));
}

bool TScriptDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Script && event->type() == QEvent::FocusOut) HandleScriptKillFocus();
  return TCancelOnCloseDialog::eventFilter(watched, event);
}

void TScriptDialog::HandleScriptKillFocus() {
  const bool any = !Script->text().isEmpty();
  Execute->setEnabled(any);
  AddButton->setEnabled(any);
}

void TScriptDialog::HandleListChange() {
  const QList<QTreeWidgetItem*> selected = List->selectedItems();
  const int row = selected.isEmpty() ? -1 : List->indexOfTopLevelItem(selected.front());
  Delete->setEnabled(row != -1);
  if (row == -1 || !fShown) return;
  const TScript* s = fShown->GetScriptAt(row + 1);
  if (!s) return;
  Execute->setEnabled(true);
  AddButton->setEnabled(true);
  Script->setText(kv::ToQt(s->Script));
  Extension->setText(kv::ToQt(s->Filter));
  Description->setText(kv::ToQt(s->Description));
  fFilledScript = static_cast<const char*>(s->Script);
  fFilledDescription = Text(Description, kDescriptionChars);
  fFilledExtension = Text(Extension, kExtensionChars);
}

// The run is the program's one way of running a user's script: busy while
// it runs, one undo step when it changed the diagram, none when it only
// read it or the user stopped it.
void TScriptDialog::HandleExecuteClicked() { ExecuteScriptByName(Text(Script, kScriptChars).c_str()); }

void TScriptDialog::Add() {
  if (!fShown) return;
  const std::string script = Text(Script, kScriptChars);
  std::string description = Text(Description, kDescriptionChars);
  std::string extension = Text(Extension, kExtensionChars);
  if (script.size() < 2) return;
  int row = 0;
  for (auto* e = fShown->GetScriptList()->head.next; e != &fShown->GetScriptList()->tail; e = e->next, ++row) {
    TScript* s = e->item;
    if (script != static_cast<const char*>(s->Script)) continue;
    // Fields filled from this entry and left as they were keep the entry's
    // whole texts, which may be longer than the fields take.
    const bool filled = script == fFilledScript;
    if (!(filled && description == fFilledDescription)) s->Description = description.c_str();
    if (!(filled && extension == fFilledExtension)) s->Filter = extension.c_str();
    delete List->takeTopLevelItem(row);
    auto* item = new QTreeWidgetItem;
    FillRow(item, *s);
    List->insertTopLevelItem(row, item);
    return;
  }
  fShown->Add(description.c_str(), extension.c_str(), script.c_str());
  FillRow(new QTreeWidgetItem(List), *fShown->GetScriptAt(fShown->Count()));
}

void TScriptDialog::HandleDeleteClicked() {
  const QList<QTreeWidgetItem*> selected = List->selectedItems();
  if (selected.isEmpty() || !fShown) return;
  const int row = List->indexOfTopLevelItem(selected.front());
  const bool deleteEnabled = Delete->isEnabled();
  delete List->takeTopLevelItem(row);
  fShown->DeleteAt(row + 1);
  ClearFields();
  Delete->setEnabled(deleteEnabled);
}

void TScriptDialog::HandleBrowseClicked() {
  const std::string path = kv::OpenFileDialog(
      parentWidget(), "Open Script File",
      "Script Files (*.pl);;Export Script Files (*.epl);;Import Script Files (*.ipl);;All Files (*)");
  if (path.empty()) return;
  // A script of the script folder is named as the registries keep it; any
  // other file by its full path.
  std::string name = path;
  const TOptions* o = GetOptions();
  const QFileInfo chosen(QString::fromStdString(path));
  if (o && o->GetScriptDir() && *o->GetScriptDir() &&
      QDir(chosen.absolutePath()) == QDir(kv::ToQt(o->GetScriptDir())))
    name = chosen.fileName().toStdString();
  Script->setText(QString::fromStdString(name));
  HandleScriptKillFocus();
}

void TScriptDialog::RestoreMenu() {
  if (fMenuRestored) return;
  fMenuRestored = true;
  if (TOptions* o = GetOptions(); o && o->DynamicScripts && fMenu) o->DynamicScripts->AddScriptsToMenu(*fMenu);
}

void TScriptDialog::CmOk() {
  Add();
  RestoreMenu();
  QDialog::accept();
}

void TScriptDialog::CancelDialog() {
  RestoreMenu();
  QDialog::reject();
}

void ExecuteScriptDialog(QWidget* parent, IScriptMenu* scriptMenu) {
  TScriptDialog dialog(parent, scriptMenu);
  kv::ExecDialog(dialog);
}
