/*
 * Runs a search over the files of a folder from a single modeless dialog held in a file-wide
 * pointer. Each showing refills the fields through SetupWindow and ToDialog, from the active text
 * control's selection and the newest history entries. CmOk goes the other way: FromDialog reads
 * the fields into members, the histories and the grep object, CollectFiles builds the file list,
 * and the grep object then searches file by file. The grep object lives as long as the dialog, so
 * earlier results have to be cleared before each run.
 */
#include "dialogs/misc/findfilesdlg.h"

#include <fnmatch.h>

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "app/controls/histctl.h"
#include "editor/findinfiles.h"
#include "options/histlist.h"

namespace {

TFindInFilesDialog* gFindInFilesDialog = nullptr;

THistoryList* List(const char* name) {
  if (!gHistoryListList) return nullptr;
  return gHistoryListList->GetList(name);
}

std::string Text(THistoryControl* ctl) { return ctl->currentText().left(1023).toStdString(); }

// Beyond the match-all patterns, FNM_PERIOD lets a leading dot be matched only by a literal dot.
// So "*.v" takes "top.v" but not ".v", while "*.*" takes both, and also "Makefile", because it
// never reaches fnmatch.
bool NameFits(const std::string& name, const std::string& pattern) {
  // "*.*" is every file, as people who type it mean it.
  if (pattern.empty() || pattern == "*.*" || pattern == "*") return true;
  return ::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0;
}

}  // namespace

TFindInFilesDialog::TFindInFilesDialog(QWidget* parent) : TDialogBase(parent, "Find In Files") {
  setObjectName("IDD_FINDINFILES");
  setModal(false);
  THistoryList* patterns = List("Grep Search Pattern");
  THistoryList* names = List("Grep File Name");
  // The stock patterns go in at the tail, so a single remembered entry stays at position 0, which
  // ToDialog proposes.
  if (names && names->Count() <= 1)
    for (const char* p : {"*.v", "*.vhd", "*.*"}) names->addAtTail(new TMyString(p));
  THistoryList* dirs = List("Grep Dir Name");
  if (dirs && dirs->Count() == 0) dirs->AddNoDup(QDir::currentPath().toStdString().c_str());

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  fPatternCtl = Id(new THistoryControl(this, patterns, kPatternId, 1024), kPatternId);
  fFileNameCtl = Id(new THistoryControl(this, names, kFileNameId, 1024), kFileNameId);
  fDirCtl = Id(new THistoryControl(this, dirs, kDirId, 1024), kDirId);
  for (THistoryControl* c : {fPatternCtl, fFileNameCtl, fDirCtl}) c->setMinimumWidth(320);
  form->addRow("Fi&nd what:", fPatternCtl);
  form->addRow("In files of &type:", fFileNameCtl);
  form->addRow("In &folder:", fDirCtl);
  layout->addLayout(form);
  fRecursive = Id(new QCheckBox("Look in &subfolders", this), kRecursiveId);
  layout->addWidget(fRecursive);
  layout->addWidget(MakeOkCancel());
  fGrep = std::make_unique<TMyGrep>();
}

// A parent widget may delete the dialog too; clearing the pointer here keeps the functions below
// from using a dead object.
TFindInFilesDialog::~TFindInFilesDialog() {
  if (gFindInFilesDialog == this) gFindInFilesDialog = nullptr;
}

void TFindInFilesDialog::showEvent(QShowEvent* e) {
  SetupWindow();
  TDialogBase::showEvent(e);
}

void TFindInFilesDialog::SetupWindow() {
  for (THistoryControl* c : {fPatternCtl, fFileNameCtl, fDirCtl}) c->SetupWindow();
  ToDialog();
}

// The proposal for the pattern is the selection, else the newest history entry, else nothing. A
// null or different kind of active control fails both casts and counts as no selection. The
// subfolder switch is set again on each showing, whatever it was before.
void TFindInFilesDialog::ToDialog() {
  fPattern.clear();
  QString selected;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(fActiveText)) selected = plain->textCursor().selectedText();
  else if (auto* rich = qobject_cast<QTextEdit*>(fActiveText)) selected = rich->textCursor().selectedText();
  // A selection over several lines proposes its first line.
  selected = selected.section(QChar::ParagraphSeparator, 0, 0).left(1023);
  fPattern = selected.toStdString();
  THistoryList* patterns = fPatternCtl->GetHistoryList();
  if (fPattern.empty() && patterns && patterns->Count() > 0) fPattern = patterns->Entry(0);
  fPatternCtl->setCurrentText(QString::fromStdString(fPattern));
  THistoryList* names = fFileNameCtl->GetHistoryList();
  fFileName = names && names->Count() > 0 ? names->Entry(0) : "*.*";
  fFileNameCtl->setCurrentText(QString::fromStdString(fFileName));
  THistoryList* dirs = fDirCtl->GetHistoryList();
  fDir = dirs && dirs->Count() > 0 ? dirs->Entry(0) : QDir::currentPath().toStdString();
  fDirCtl->setCurrentText(QString::fromStdString(fDir));
  fRecursive->setChecked(true);
}

void TFindInFilesDialog::FromDialog() {
  fPattern = Text(fPatternCtl);
  fFileName = Text(fFileNameCtl);
  fDir = Text(fDirCtl);
  for (auto [ctl, text] : {std::pair{fPatternCtl, &fPattern}, {fFileNameCtl, &fFileName}, {fDirCtl, &fDir}}) {
    // An empty field is not remembered in its history, but its empty text still takes part in the
    // search: an empty file pattern fits every name, and an empty folder yields no files.
    if (text->empty()) continue;
    ctl->AddNoDup(text->c_str());
    ctl->setCurrentText(QString::fromStdString(*text));
  }
  fGrep->SetPattern(fPattern.c_str());
}

// EndOk is not called, which is what keeps the dialog open for another search.
void TFindInFilesDialog::CmOk() {
  FromDialog();
  fGrep->ClearPreviousResults();
  fGrep->SetRecursive(fRecursive->isChecked());
  // The walk is ours, over the folder itself: no outside program and no
  // shell ever sees the user's patterns.
  for (const std::string& file : CollectFiles(fDir, fFileName, fGrep->IsRecursive()))
    fGrep->FindInFile(file.c_str());
}

std::vector<std::string> TFindInFilesDialog::CollectFiles(const std::string& dir, const std::string& pattern,
                                                          bool recursive) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return files;
  // The lambda has an error code of its own, so one entry that cannot be examined is passed over
  // without setting ec, which would end the walk.
  auto consider = [&](const fs::directory_entry& entry) {
    std::error_code e;
    if (entry.is_regular_file(e) && NameFits(entry.path().filename().string(), pattern))
      files.push_back(entry.path().string());
  };
  const auto options = fs::directory_options::skip_permission_denied;
  if (recursive) {
    // The error_code forms report failures without throwing; an error ends the walk and the files
    // found so far are kept.
    for (fs::recursive_directory_iterator it(dir, options, ec), end; !ec && it != end; it.increment(ec)) consider(*it);
  } else {
    for (fs::directory_iterator it(dir, options, ec), end; !ec && it != end; it.increment(ec)) consider(*it);
  }
  // Directory iteration has no defined order. The sort compares whole paths by character code, so
  // "B.v" comes before "a.v" in the same folder.
  std::sort(files.begin(), files.end());
  return files;
}

void InitFindInFilesDialog(QWidget* parent) {
  if (!gFindInFilesDialog) gFindInFilesDialog = new TFindInFilesDialog(parent);
}

// Without an earlier InitFindInFilesDialog the dialog is made here with no parent. An already
// visible one is only raised, so its fields keep what the user typed.
void CreateFindInFilesDialog() {
  if (!gFindInFilesDialog) InitFindInFilesDialog(nullptr);
  if (!gFindInFilesDialog->isVisible()) gFindInFilesDialog->show();
  gFindInFilesDialog->raise();
  gFindInFilesDialog->activateWindow();
}

void RemoveFindInFilesDlg() {
  delete gFindInFilesDialog;
  gFindInFilesDialog = nullptr;
}

TFindInFilesDialog* GetFindInFilesDialog() { return gFindInFilesDialog; }
