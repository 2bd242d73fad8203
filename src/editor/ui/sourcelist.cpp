/*
 * Keeps the list of open editors and carries out what concerns more than one of them: jumping to a
 * line, saving, reloading after outside changes and closing. Editors are found by canonical path,
 * so Add activates an existing window before it makes a new one. ZoomTo builds on Add and moves
 * the marks between editors, with ExecEditor and ZoomEditor naming the holders. A file watcher
 * follows the list and starts the check for outside changes, so WatchFiles must run after the set
 * of files changes.
 */
#include "editor/ui/sourcelist.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <algorithm>

#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcehost.h"
#include "editor/ui/textfind.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "platform/qt/richedit.h"

namespace {

bool UsingEmacs() {
  const TOptions* o = GetOptions();
  return o && o->UsingEmacs;
}

std::string BaseName(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName().toStdString(); }

// Another program's write to an editor's file brings the check for changed
// files at once, not only when an editor next takes the focus: Build reads
// the files from disk, and the editors are to show what it reads.
QFileSystemWatcher& FileWatcher() {
  // Made once, on first use, and never deleted, so the signal is connected a single time.
  static QFileSystemWatcher* watcher = [] {
    auto* w = new QFileSystemWatcher;
    QObject::connect(w, &QFileSystemWatcher::fileChanged, w, [](const QString&) {
      // A file written by replacing it is no longer watched; the check runs
      // once the writer is done and watches the new file.
      QTimer::singleShot(0, [] {
        CheckSourceWindowsForUpdate();
        GetEditList()->WatchFiles();
      });
    });
    return w;
  }();
  return *watcher;
}

}  // namespace

TEditList* GetEditList() {
  // Editors may outlive any static object at the end of the run; the list
  // stays for the whole run.
  static TEditList* list = new TEditList;
  return list;
}

TEditList::TEditList() { SetSourceEditors(this); }

TEditList::~TEditList() { SetSourceEditors(nullptr); }

std::string TEditList::CanonicalOf(const std::string& path) { return CanonicalPath(path); }

void TEditList::ZoomTo(const std::string& path, long line, bool exec, bool newText) {
  // With Emacs in use no window is opened and no mark moves.
  if (UsingEmacs()) return;
  const std::string file = CanonicalOf(path);
  if (file.empty()) return;
  if (TOptions* o = GetOptions()) o->EditorHistory.UpdateList(file.c_str());
  // A new editor draws its bar while it is made, which may claim the
  // execution mark already: the previous holders are taken first.
  TSourceEdit* const previousExec = ExecEditor;
  TSourceEdit* const previousZoom = ZoomEditor;
  TSourceEdit* editor = Add(file, false, newText);
  if (!editor) return;
  LastZoomWasExec = exec;
  if (exec) {
    // The saved pointers are copies that Remove does not clear, so Contains confirms the editor is
    // still listed before it is touched.
    if (previousExec && previousExec != editor && Contains(previousExec)) {
      previousExec->ExecLine = 0;
      previousExec->UpdateDisplay(true);
    }
    ExecEditor = editor;
  } else {
    if (previousZoom && previousZoom != editor && Contains(previousZoom)) {
      previousZoom->ZoomLine = 0;
      previousZoom->UpdateDisplay(true);
    }
    ZoomEditor = editor;
    editor->ZoomLine = line;
  }
  editor->ExecLine = line;
  editor->CenterOn(line, exec);
  ExecEditor = editor;
  editor->UpdateDisplay(exec);
  // Done last, because a new editor has its control only after Add has run SetupWindow.
  AimSearchDialog(editor->Control());
  GetSourceHost().AimFindInFiles(editor->Control());
}

TSourceEdit* TEditList::Add(const std::string& path, bool externalOpen, bool newText) {
  // An editor already open is only brought to the front; externalOpen and newText have no effect
  // on it.
  if (TSourceEdit* found = FileMatch(path)) {
    QWidget* frame = found->Frame();
    frame->show();
    frame->raise();
    frame->activateWindow();
    if (found->Control()) found->Control()->setFocus();
    return found;
  }
  auto* editor = new TSourceEdit(path, externalOpen, newText);
  // The editor is listed before its frame and control exist, which is why loops over the list test
  // Control() for null. The frame is set before SetupWindow, and Frame() falls back to the editor
  // itself when the host makes none.
  fEditors.push_back(editor);
  if (QWidget* frame = GetSourceHost().CreateFrame(*editor)) editor->SetFrame(frame);
  editor->SetupWindow();
  editor->Frame()->show();
  return editor;
}

// Compares addresses only and does not look into the editor.
bool TEditList::Contains(const TSourceEdit* editor) const {
  return std::find(fEditors.begin(), fEditors.end(), editor) != fEditors.end();
}

TSourceEdit* TEditList::FileMatch(const std::string& path) const {
  const std::string file = CanonicalOf(path);
  for (TSourceEdit* e : fEditors)
    if (e->GetFileName() == file) return e;
  return nullptr;
}

// Takes the editor off the list without deleting it. Both mark holders are cleared so that none
// points to an unlisted editor, and the watch list is rebuilt after the erase because it is
// computed from fEditors.
void TEditList::Remove(TSourceEdit* editor) {
  if (ExecEditor == editor) ExecEditor = nullptr;
  if (ZoomEditor == editor) ZoomEditor = nullptr;
  fEditors.erase(std::remove(fEditors.begin(), fEditors.end(), editor), fEditors.end());
  WatchFiles();
}

void TEditList::WatchFiles() {
  QStringList wanted;
  for (const TSourceEdit* e : fEditors)
    if (!e->GetFileName().empty() && QFileInfo::exists(QString::fromStdString(e->GetFileName())))
      wanted << QString::fromStdString(e->GetFileName());
  QFileSystemWatcher& w = FileWatcher();
  QStringList gone;
  for (const QString& f : w.files())
    if (!wanted.contains(f)) gone << f;
  if (!gone.isEmpty()) w.removePaths(gone);
  QStringList added;
  for (const QString& f : wanted)
    if (!w.files().contains(f)) added << f;
  if (!added.isEmpty()) w.addPaths(added);
}

// The focus is remembered by name, not by pointer, so after that editor leaves the list the answer
// is simply null.
TSourceEdit* TEditList::GetCurrentFocus() const { return FocusFileName.empty() ? nullptr : FileMatch(FocusFileName); }

bool TEditList::InsertAtCurrent(const std::string& text, bool asLine) {
  TSourceEdit* editor = GetCurrentFocus();
  if (!editor || !editor->Control()) return false;
  editor->Control()->setFocus();
  return editor->InsertText(text, asLine);
}

void TEditList::SetBackgrounds(COLORREF colour) {
  for (TSourceEdit* e : fEditors)
    if (e->Control()) e->Control()->SetTerBkColor(colour);
}

void TEditList::SetDefaultFont(const std::string& face, int points) {
  for (TSourceEdit* e : fEditors)
    if (e->Control()) e->Control()->SetTerDefaultFont(face, points);
}

void TEditList::RefreshAll() {
  for (TSourceEdit* e : fEditors)
    if (e->Control()) e->Control()->viewport()->repaint();
}

// The path is compared as given, so it must be canonical already. The loop walks a copy in case a
// reload alters the list; report tabs are told even when no editor matched.
void TEditList::UpdateFile(const std::string& file, const TSourceEdit* except) {
  for (TSourceEdit* e : std::vector<TSourceEdit*>(fEditors))
    if (e->GetFileName() == file && e != except) e->UpdateFile();
  GetSourceHost().UpdateReportFile(file);
}

bool TEditList::IsModified() const {
  for (TSourceEdit* e : fEditors)
    if (e->Control() && e->Control()->TerGetModify()) return true;
  return false;
}

// True means at least one file was written, not that all were: if one of two saves fails, its
// error is shown and the result is still true.
bool TEditList::SaveModified() {
  if (UsingEmacs()) return false;
  bool any = false;
  for (TSourceEdit* e : std::vector<TSourceEdit*>(fEditors)) {
    if (!e->IsModified() || !e->Control()) continue;
    std::string error;
    if (!e->Control()->SaveTerFile(e->GetFileName(), &error)) {
      kv::MessageBox(error, "Save", kv::MB_OK | kv::MB_ICONERROR);
      continue;
    }
    // Our own write is no change from outside.
    e->UpdateDateAndTimeInfo();
    GetSourceHost().UpdateReportFile(e->GetFileName());
    any = true;
  }
  return any;
}

void TEditList::ShowSearchDialog(TTerControl* control) { GetSearchDialog()->ShowFor(control); }

void TEditList::AimSearchDialog(TTerControl* control) {
  // Does not create the dialog; one that already exists is pointed at the new control.
  if (SearchDialogExists() && control) GetSearchDialog()->SetHandle(control);
}

void TEditList::UpdateAllDisplays() {
  for (TSourceEdit* e : fEditors) e->UpdateDisplay(true);
}

void TEditList::ZoomOff() {
  if (!ExecEditor) return;
  ExecEditor->ExecLine = 0;
  ExecEditor->UpdateDisplay(true);
}

void CheckSourceWindowsForUpdate() {
  // The question below moves the focus, which asks again.
  static bool checking = false;
  // An early return added below would leave this flag set and stop all later checks.
  if (checking) return;
  checking = true;
  for (TSourceEdit* e : std::vector<TSourceEdit*>(GetEditList()->Editors())) {
    TTerControl* ter = e->Control();
    if (!ter) continue;
    // Caret line and top line are read before the reload, which replaces the text, and are put
    // back after it.
    const long line = ter->CurrentLine();
    const long top = ter->TopLine();
    // This call also remembers the new time, so a user who answers No is not asked again until the
    // file changes once more.
    if (e->IsFileModified()) {
      // An editor without unsaved changes is reloaded without a question. Otherwise No is the
      // default button, so a hasty Enter keeps the edits.
      bool reload = true;
      if (e->IsModified()) {
        reload = kv::MessageBox(BaseName(e->GetFileName()) + " has been modified outside of the source editor." +
                                    " Do you want to reload it and lose the changes made in the source editor?",
                                "File Status",
                                kv::MB_YESNO | kv::MB_DEFBUTTON2 | kv::MB_ICONQUESTION | kv::MB_TASKMODAL) ==
                 kv::IDYES;
      }
      if (reload) {
        e->ReloadText();
        ter->TerPosLineAtTop(top);
        ter->SetTerCursorPos(line, 0);
        if (e->IsModified()) e->WndSaveCleared();
      }
    }
    e->ColorHighlightSyntax();
  }
  checking = false;
}

void PromptAndHandleSourceWindowClosings() {
  TEditList* list = GetEditList();
  ISourceHost& host = GetSourceHost();
  if (!list->Empty() || host.UserTextTabCount() > 0) {
    if (kv::MessageBox("Close all of the text files?", "Quennarble",
                       kv::MB_YESNO | kv::MB_ICONQUESTION | kv::MB_TASKMODAL) == kv::IDYES) {
      // A copy, since Remove shrinks the list during the loop.
      const std::vector<TSourceEdit*> editors = list->Editors();
      list->ExecEditor = list->ZoomEditor = nullptr;
      for (TSourceEdit* e : editors) {
        // A refused close leaves the editor open, outside the list.
        list->Remove(e);
        e->WndClose();
      }
      host.CloseAllUserCreatedTextTabs();
    }
  }
  // The log is cleared whatever the answer, and also when there was nothing to ask about.
  host.ClearLogFile();
}
