/*
 * Edits the current project's file associations in one modeless dialog that is created once, then
 * shown and hidden. The association type picks which of the project's lists is displayed, and the
 * rows of the tree and the items of the handle box are filled together, so one index serves both.
 * Add and Delete act on the project's component information at once; OK just passes the modified
 * mark on to the project. The project is looked up afresh for each action, because it can change
 * while the dialog exists.
 */
#include "testbench/ui/fileassocdlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/qt/execdialog.h"
#include "project/simproject.h"
#include "testbench/tbhost.h"

TFileAssocDialog* gFileAssocDialog = nullptr;

namespace {
std::string Text(const QComboBox* c) { return c->currentText().toStdString(); }
// A text of nothing but white space gives an empty string.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
}  // namespace

TFileAssocDialog::TFileAssocDialog(QWidget* parent) : TDialogBase(parent, "Test Bench File Associations") {
  setModal(false);
  Type = Id(new QComboBox(this), IDC_TYPE);
  Handle = Id(new QComboBox(this), IDC_HANDLE);
  Handle->setEditable(true);
  // Without this, Enter in the box would append the typed text as an item with no matching tree
  // row, and the shared index would be off.
  Handle->setInsertPolicy(QComboBox::NoInsert);
  // Qt's default completer ignores case and completes while typing, which would get in the way of
  // entering a new handle that resembles an existing one.
  Handle->setCompleter(nullptr);
  Radix = Id(new QComboBox(this), IDC_RADIX);
  FileName = Id(new QLineEdit(this), IDC_FILENAME);
  FileName->setMaxLength(1023);
  FileName->setMinimumWidth(320);
  List = Id(new QTreeWidget(this), IDC_ASSOCLIST);
  List->setColumnCount(4);
  List->setHeaderLabels({"File handle", "Radix", "File", "Status"});
  List->setRootIsDecorated(false);
  List->setMinimumSize(560, 160);
  List->header()->setStretchLastSection(true);
  Add = Id(new QPushButton("&Add", this), IDC_ADD);
  Delete = Id(new QPushButton("&Delete", this), IDC_DELETE);
  auto* browse = Id(new QPushButton("&Browse...", this), IDC_BROWSE);

  auto* form = new QGridLayout;
  auto label = [this](const char* text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  form->addWidget(label("Association &type:", Type), 0, 0);
  form->addWidget(Type, 0, 1);
  form->addWidget(label("File &handle:", Handle), 1, 0);
  form->addWidget(Handle, 1, 1);
  form->addWidget(label("&Radix:", Radix), 2, 0);
  form->addWidget(Radix, 2, 1);
  form->addWidget(label("&File name:", FileName), 3, 0);
  form->addWidget(FileName, 3, 1);
  form->addWidget(browse, 3, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Add);
  buttons->addWidget(Delete);
  buttons->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(List, 1);
  middle->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(form);
  outer->addWidget(label("&Associations:", List));
  outer->addLayout(middle, 1);
  outer->addWidget(MakeOkCancel());
  connect(Add, &QPushButton::clicked, this, [this] { HandleAddFileAssoc(); });
  connect(Delete, &QPushButton::clicked, this, [this] { HandleDeleteFileAssoc(); });
  connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  // The activated signal comes from user choices alone, whereas itemSelectionChanged also fires
  // when code selects a row. Choosing a handle therefore selects its row, whose handler sets the
  // handle index again, and the exchange ends there.
  connect(Handle, &QComboBox::activated, this, [this] { HandleChangeFileHandle(); });
  connect(Type, &QComboBox::activated, this, [this] { HandleChangeFileAssocType(); });
  connect(List, &QTreeWidget::itemSelectionChanged, this, [this] { HandleListChangeAssoc(); });
  static const int kHelp[][2] = {{IDC_TYPE, 3501},    {IDC_HANDLE, 3502}, {IDC_FILENAME, 3503}, {IDC_RADIX, 3504},
                                 {IDC_ADD, 3505},     {IDC_ASSOCLIST, 3506}, {IDC_BROWSE, 3029}, {IDC_DELETE, 3035},
                                 {1, 3016},           {2, 3023}};
  for (const auto& h : kHelp)
    if (QWidget* w = Ctl<QWidget>(h[0])) w->setProperty("helpId", h[1]);
}

TFileAssocDialog::~TFileAssocDialog() {
  // Covers deletion by the Qt parent as well as by RemoveFileAssocDlg, so the global does not
  // dangle.
  if (gFileAssocDialog == this) gFileAssocDialog = nullptr;
}

TComponentInformation* TFileAssocDialog::GetComponentInformation() {
  TSimulationProject* p = GetCurrentSimulationProject();
  return p ? p->GetComponentInformation() : nullptr;
}

// The text shown in the type box is the key of the list, so the box must be filled before this is
// called. Null without a project; callers test for it.
TComponentInformation::TAssocList* TFileAssocDialog::GetFileAssocList() {
  TComponentInformation* ci = GetComponentInformation();
  return ci ? ci->GetFileAssocList(Type->currentText().left(19).toStdString()) : nullptr;
}

void TFileAssocDialog::SetupWindow() {
  FileName->setEnabled(true);
  Handle->setEnabled(true);
  List->setEnabled(true);
  Add->setEnabled(true);
  Radix->setEnabled(true);
  Delete->setEnabled(false);
  // Comes before the list is filled, because the type chosen here decides which list that is. It
  // also enables the radix box, so the language test below has to come after it.
  FillCombosByLanguage();
  Radix->setCurrentIndex(Radix->findText("(file default)"));
  Radix->setEnabled(TestBenchHost().GetSimulationLanguage() == "verilog");
  FillFileHandleAndFileAssocList();
}

void TFileAssocDialog::FillCombosByLanguage() {
  Type->setEnabled(true);
  Type->clear();
  Type->addItems({kSampleOutputType, kStoreInMemoryType});
  Radix->clear();
  Radix->setEnabled(true);
  Radix->addItems({"(file default)", "bin", "dec", "hex"});
  // VHDL projects get one more radix and one more association type, and start on that type; other
  // languages start on sample output.
  if (TestBenchHost().GetSimulationLanguage() == "vhdl") {
    Radix->addItem("real");
    Type->addItem(kSignalInputType);
    Type->setCurrentText(kSignalInputType);
  } else {
    Type->setCurrentText(kSampleOutputType);
  }
  // Leaves no radix selected. SetNewRadix takes the resulting empty text as no choice.
  Radix->setCurrentIndex(-1);
}

// Both controls are emptied together, since a row and its handle item share an index.
void TFileAssocDialog::ClearLists() {
  List->clear();
  Handle->clear();
}

// Appends one tree row and one handle item. The two must stay paired: HandleChangeFileHandle and
// HandleListChangeAssoc use the index of one to address the other.
void TFileAssocDialog::AddFileAssocToList(TFileAssocNode* node, bool trimRadix) {
  const std::string radix = trimRadix ? Trimmed(node->GetDefaultRadix()) : node->GetDefaultRadix();
  auto* item = new QTreeWidgetItem(List);
  item->setText(0, QString::fromStdString(node->GetFileHandle()));
  item->setText(1, QString::fromStdString(radix));
  item->setText(2, QString::fromStdString(node->GetFileName()));
  item->setText(3, node->HasFileError() ? "!Error Reading File" : "");
  Handle->addItem(QString::fromStdString(node->GetFileHandle()));
}

// Joins the four columns with three tabs, so a row without an error ends in a tab. An index
// without a row gives an empty string.
std::string TFileAssocDialog::RowText(int i) const {
  const QTreeWidgetItem* item = List->topLevelItem(i);
  if (!item) return "";
  std::string row;
  for (int c = 0; c < 3; ++c) row += item->text(c).toStdString() + "\t";
  return row + item->text(3).toStdString();
}

void TFileAssocDialog::FillFileHandleAndFileAssocList() {
  TComponentInformation::TAssocList* list = GetFileAssocList();
  if (!list) return;
  // The handle box keeps its edit text: a refill after Add shows the handle.
  const QString typed = Handle->currentText();
  ClearLists();
  // The list has sentinel nodes at both ends, so the walk starts after the head and stops at the
  // tail; an empty list gives no pass.
  for (auto* e = list->head.next; e != &list->tail; e = e->next) AddFileAssocToList(e->item, true);
  // Clearing the box wiped its text and adding the first item made that one current, so the saved
  // text is put back last.
  Handle->setEditText(typed);
}

void TFileAssocDialog::SetNewRadix(TFileAssocNode* node) {
  if (!node) return;
  const std::string radix = Radix->currentText().left(39).toStdString();
  // An empty choice or the file default leaves the node's radix as it is.
  if (radix.empty() || radix == "(file default)") return;
  node->SetUserRadix(radix);
}

void TFileAssocDialog::HandleAddFileAssoc() {
  TComponentInformation* ci = GetComponentInformation();
  TComponentInformation::TAssocList* list = GetFileAssocList();
  if (!ci || !list) return;
  const std::string handle = Text(Handle);
  const std::string file = FileName->text().toStdString();
  const std::string type = Type->currentText().left(19).toStdString();
  if (handle.empty() || file.empty()) return;
  // A known handle has its node updated in place, so the list keeps one entry for it. The refill
  // then shows the new file name and status.
  if (TFileAssocNode* node = ci->IsDupFileHandle(handle, list)) {
    node->SetFileName(file);
    ci->ReadFileAssoc(node);
    if (type == kSampleOutputType) SetNewRadix(node);
    FillFileHandleAndFileAssocList();
    // The refill restored the edit text but left the box's index on another item; this brings the
    // two together again.
    Handle->setCurrentIndex(Handle->findText(QString::fromStdString(handle), Qt::MatchExactly | Qt::MatchCaseSensitive));
    return;
  }
  auto* node = new TFileAssocNode(handle, file);
  // The type text selects the list that receives the node; a type that is neither signal input nor
  // sample output goes to the memory list.
  if (type == kSignalInputType) {
    ci->AddInputFileAssoc(node);
  } else if (type == kSampleOutputType) {
    ci->AddOutputFileAssoc(node);
    SetNewRadix(node);
  } else {
    ci->AddRamFileAssoc(node);
  }
  // Reading the file can remove the node from the project. Do not use the pointer after this call
  // until the list is found to hold it still, as the test below does.
  ci->ReadFileAssoc(node);
  fModified = true;
  // The script may have dropped the association (a project cleared while it
  // ran); the list shows what is there.
  if (ci->GetFileAssocList(type) && ci->GetFileAssocList(type)->getPos(node) >= 0) AddFileAssocToList(node);
}

void TFileAssocDialog::HandleDeleteFileAssoc() {
  TComponentInformation* ci = GetComponentInformation();
  TComponentInformation::TAssocList* list = GetFileAssocList();
  if (!ci || !list || list->getItemsInContainer() == 0) return;
  // The node is found by the text in the handle box, not by the selected row. Selecting a row
  // copies its handle there, so the two agree unless the user has edited the text since.
  ci->DeleteFileAssoc(ci->FindAssocNode(Text(Handle), list), list);
  fModified = true;
  ClearLists();
  FileName->clear();
  FillFileHandleAndFileAssocList();
  // Leaves the box blank after the refill, so that no remaining association looks chosen.
  Handle->setEditText(QString());
}

void TFileAssocDialog::HandleChangeFileHandle() {
  const int i = Handle->currentIndex();
  if (i < 0) return;
  List->setCurrentItem(List->topLevelItem(i));
  // Called directly as well, because a row that was already selected sends no selection signal and
  // the file name would not be refreshed.
  SetFileNameTextRadix(Handle->itemText(i).toStdString());
}

void TFileAssocDialog::HandleListChangeAssoc() {
  QTreeWidgetItem* item = List->currentItem();
  // A row can be current without being selected, for instance after the selection is cleared, so
  // both are tested before Delete is enabled.
  if (!item || !item->isSelected()) {
    Delete->setEnabled(false);
    return;
  }
  const int i = List->indexOfTopLevelItem(item);
  Handle->setCurrentIndex(i);
  SetFileNameTextRadix(Handle->itemText(i).toStdString());
  Delete->setEnabled(true);
}

void TFileAssocDialog::SetFileNameTextRadix(const std::string& handle) {
  TComponentInformation* ci = GetComponentInformation();
  TFileAssocNode* node = ci ? ci->FindAssocNode(handle, GetFileAssocList()) : nullptr;
  // An unknown handle leaves file name and radix as they were.
  if (!node) return;
  SetFileNameText(node);
  const QString radix = node->IsRadixFromFile() ? "(file default)" : QString::fromStdString(node->GetDefaultRadix());
  // A radix that is not among the items gives index -1, which shows none selected.
  Radix->setCurrentIndex(Radix->findText(radix));
}

void TFileAssocDialog::SetFileNameText(TFileAssocNode* node) {
  if (node) FileName->setText(QString::fromStdString(node->GetFileName()));
}

void TFileAssocDialog::HandleChangeFileAssocType() {
  // The refill keeps the typed handle, so the user can add the same handle under the new type; the
  // file name is cleared below.
  FillFileHandleAndFileAssocList();
  Radix->setEnabled(Type->currentText() == kSampleOutputType);
  FileName->clear();
}

void TFileAssocDialog::Browse() {
  const std::string path =
      kv::OpenFileDialog(parentWidget(), "Select file to associate:", FILEASSOC_FILE_FILTER, FileName->text());
  if (path.empty()) return;
  FileName->setText(QString::fromStdString(path));
  // Choosing a file adds the association straight away. If the handle box is still empty nothing
  // is added, but the path stays in the box for a later Add.
  HandleAddFileAssoc();
}

void TFileAssocDialog::CmOk() {
  EndOk();
  // The dialog is modeless and reused, so it is hidden rather than destroyed.
  hide();
  if (fModified)
    if (TSimulationProject* p = GetCurrentSimulationProject()) p->SetModified(true);
  // Reset because the same object serves the next opening; otherwise an OK without changes would
  // mark the project again.
  fModified = false;
}

void TFileAssocDialog::CmCancel() {
  EndCancel();
  hide();
}

void InitFileAssocDialog(QWidget* mainWindow) {
  // A repeated call keeps the existing dialog. The main window becomes its Qt parent and deletes
  // it if RemoveFileAssocDlg has not done so.
  if (!gFileAssocDialog) gFileAssocDialog = new TFileAssocDialog(mainWindow);
}

void CreateFileAssocDialog(QWidget* /*parent*/) {
  if (!gFileAssocDialog) return;
  // A hidden dialog is set up from scratch. A visible one has its combo boxes and list refilled,
  // which also resets the type to the language's default, and is brought to the front.
  if (!gFileAssocDialog->isVisible()) {
    gFileAssocDialog->SetupWindow();
    gFileAssocDialog->show();
    return;
  }
  gFileAssocDialog->FillCombosByLanguage();
  gFileAssocDialog->FillFileHandleAndFileAssocList();
  gFileAssocDialog->show();
  gFileAssocDialog->raise();
  gFileAssocDialog->activateWindow();
}

void CancelFileAssocDlg() {
  // A hidden dialog is left alone, so the call may be made at any time.
  if (gFileAssocDialog && gFileAssocDialog->isVisible()) gFileAssocDialog->CmCancel();
}

void RemoveFileAssocDlg() {
  if (gFileAssocDialog) gFileAssocDialog->ClearLists();
  delete gFileAssocDialog;
  gFileAssocDialog = nullptr;
}
