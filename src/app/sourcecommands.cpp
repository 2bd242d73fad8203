// The shell's side of the source editors: the MDI frame that shows an
// editor among the document windows, the host through which the editors
// reach the shell, and the source commands of the File and Edit menus.
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <unistd.h>

#include "app/app.h"
#include "app/docwindow.h"
#include "app/mainframe.h"
#include "app/mdiclient.h"
#include "document/diagrammanager.h"
#include "editor/reportwnd.h"
#include "editor/ui/sourceedit.h"
#include "project/simproject.h"
#include "project/ui/projwnd.h"
#include "simulator/backend.h"
#include "testbench/ui/macrodlg.h"
#include "zemblsrc/pli/acc_user.h"
#include "zemblsrc/print.h"
#include "zemblsrc/tree.h"
#include "core/sfilename.h"
#include "platform/msgbox.h"
#include "editor/ui/sourcehost.h"
#include "editor/ui/sourcelist.h"
#include "options/filehistory.h"
#include "options/options.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/richedit.h"
#include "dialogs/misc/findfilesdlg.h"
#include "dialogs/misc/optiondlgs.h"
#include "graphics/fontobj.h"

namespace {

// A source editor among the document windows: saves, closes and captions
// go to the editor, so Save All, Close All Sources and the caption refresh
// reach it like any other document window.
class TSourceEditFrame : public TDocumentWindow {
 public:
  explicit TSourceEditFrame(TSourceEdit& editor) : TDocumentWindow("SourceEdit"), fEditor(&editor) {
    setObjectName("TSourceEditFrame");
    IsSourceWindow = true;
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(&editor);
    resize(800, 500);
  }
  void WndSave() override {
    if (fEditor) fEditor->WndSave();
  }
  void WndSaveAs() override {
    if (fEditor) fEditor->WndSaveAs();
  }
  void UpdateCaption() override {
    if (fEditor) fEditor->UpdateCaption();
  }
  bool IsTextModified() const override { return fEditor && fEditor->IsModified(); }
  bool HasFileName() const override { return fEditor && !fEditor->IsNewText(); }
  bool CanClose() override { return TDocumentWindow::CanClose() && (!fEditor || fEditor->CanClose()); }
  bool TextCommand(int command) override { return fEditor && fEditor->Control() && fEditor->Control()->TerCommand(command); }
  bool TextUndoEnabled(bool undo) const override {
    return fEditor && fEditor->Control() && fEditor->Control()->TerUndoEnabled(undo);
  }
  TSourceEdit* Editor() const { return fEditor; }

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (!CanClose()) {
      e->ignore();
      return;
    }
    GetEditList()->ClearFocusFileName();
    e->accept();
  }

 private:
  TSourceEdit* fEditor;
};

class TShellSourceHost : public ISourceHost {
 public:
  QWidget* CreateFrame(TSourceEdit& editor) override {
    if (!gClientWindow) return nullptr;
    auto* frame = new TSourceEditFrame(editor);
    // The editor's size, as far as the client area holds it.
    const QSize room = gClientWindow->viewport()->size();
    if (room.width() > 100 && room.height() > 100)
      frame->resize(std::min(frame->width(), room.width()), std::min(frame->height(), room.height()));
    gClientWindow->AddChild(frame);
    return frame;
  }
  void HandleCWDChange() override { ::HandleCWDChange(false); }
  void UpdateBreakPoints() override {
    if (TReportWindow* w = GetReportWnd()) w->UpdateBreakPoints();
  }
  // Only a stopped simulation stands on a line.
  bool GetCurrentLine(std::string& file, long& line) override {
    ISimulatorBackEnd* sim = GetSimulator();
    if (!sim || sim->GetRunState() != kSimStopped) return false;
    TSFileName* f = sim->GetCurrentLinesFileName();
    if (!f || f->IsEmpty()) return false;
    file = f->GetCanonical();
    line = sim->GetCurrentLinesLineNumber();
    return line > 0;
  }
  // The name is looked for in the scope the run stopped in and then in the
  // scopes around it; only a variable or net has a value to show.
  std::string VariableTooltip(const std::string& word) override {
    ISimulatorBackEnd* sim = GetSimulator();
    if (!sim || word.empty()) return {};
    for (zembl::tree_node* scope = sim->GetLocalScope(); scope; scope = zembl::BLOCK_UP(scope)) {
      handle h = acc_handle_by_name(word.c_str(), scope);
      if (!h) continue;
      // A real's bits mean nothing to a reader: it is shown as $display
      // prints it.
      if (acc_fetch_type(h) == accRealVar) {
        s_acc_value v{};
        v.format = accRealVal;
        acc_fetch_value(h, "%%", &v);
        return word + " = " + zembl::real_text("%g", v.value.real);
      }
      const char* value = acc_fetch_value(h, "%b", nullptr);
      return value ? word + " = 'b" + value : std::string();
    }
    return {};
  }
  // An include file is looked for in the working folder, the project's
  // folder and the project's include directories.
  std::string IncludeFileFullPath(const std::string& word) override {
    if (word.empty()) return {};
    std::vector<std::string> dirs{CurrentDir()};
    if (TSimulationProject* p = GetCurrentSimulationProject()) {
      if (TSFileName* f = p->GetProjectFileName(); f && !f->IsEmpty()) dirs.push_back(f->GetPathOnly());
      DList<TMyString*>* list = p->GetIncludeDirectoryList();
      for (auto* e = list->head.next; e != &list->tail; e = e->next)
        if (e->item) dirs.push_back(static_cast<const char*>(*e->item));
    }
    for (const std::string& d : dirs) {
      const QFileInfo info(QDir(QString::fromStdString(d)), QString::fromStdString(word));
      if (info.isFile()) return info.absoluteFilePath().toStdString();
    }
    return {};
  }
  void SetModifiedSinceLastHalfSimulation() override { GetSimulatorHost().SetModifiedSinceLastHalfSimulation(true); }
  void AddFileToProject(const std::string& file) override {
    if (TProjectView* v = GetCurrentProjectView(true)) v->GetWindow()->AddFilesToProjectWithUpdate(file.c_str());
  }
  void RenameFileInProject(const std::string& oldFile, const std::string& newFile) override {
    TProjectView* v = GetCurrentProjectView(false);
    if (v && IsInProject(oldFile)) v->GetWindow()->RenameFileInProjectWithUpdate(oldFile.c_str(), newFile.c_str());
  }
  void FindInFiles() override { ::CreateFindInFilesDialog(); }
  void AimFindInFiles(TTerControl* control) override {
    if (TFindInFilesDialog* d = GetFindInFilesDialog()) d->SetHandle(control);
  }
  void InsertDiagramCalls() override { CreateInsertMacrosDialog(); }
  void UpdateReportFile(const std::string& file) override {
    if (TReportWindow* w = GetReportWnd()) w->UpdateFile(file, nullptr);
  }
  // The closable text tabs are the user's; the logs and lists are fixed.
  int UserTextTabCount() override {
    int n = 0;
    if (TReportWindow* w = GetReportWnd())
      for (IReportTab* t : w->GetTabWindows())
        if (t->IsTextTab() && t->IsClosable()) ++n;
    return n;
  }
  void CloseAllUserCreatedTextTabs() override {
    TReportWindow* w = GetReportWnd();
    if (!w) return;
    std::vector<IReportTab*> user;
    for (IReportTab* t : w->GetTabWindows())
      if (t->IsTextTab() && t->IsClosable()) user.push_back(t);
    for (IReportTab* t : user) w->Close(t);
  }
  void ClearLogFile() override {
    TReportWindow* w = GetReportWnd();
    if (w && w->SimLogTab) w->ClearFile(w->SimLogTab->GetFileName());
  }
};

TShellSourceHost gShellSourceHost;

TSourceEdit* ActiveSourceEditor() {
  auto* frame = gClientWindow ? dynamic_cast<TSourceEditFrame*>(gClientWindow->GetActiveMDIChild()) : nullptr;
  return frame ? frame->Editor() : nullptr;
}

}  // namespace

ISourceHost& ShellSourceHost() { return gShellSourceHost; }

// The editor options dialog reaches the open editors.
void InstallEditorWindowsHook() {
  TEditorWindowsHook& h = EditorWindowsHook();
  h.SetBackgrounds = [](COLORREF colour) { GetEditList()->SetBackgrounds(colour); };
  h.SetDefaultFont = [](const THighFontObject& font) {
    // The logical height is taken at the screen's resolution, as a new
    // editor takes it.
    const LOGFONT& lf = font.GetLogFont();
    const int dpi = std::max(1, gMainWindow ? gMainWindow->logicalDpiY() : 96);
    if (lf.lfFaceName[0]) GetEditList()->SetDefaultFont(lf.lfFaceName, std::abs(lf.lfHeight * 72 / dpi));
  };
  h.RefreshAll = [] { GetEditList()->RefreshAll(); };
}

void TTimingApp::CmNewSource() {
  const std::string name = CurrentDir() + "/untitled" + std::to_string(fUntitledSources++) + ".v";
  // Nothing is written until the user saves.
  GetEditList()->ZoomTo(name, 0, false, true);
}

void TTimingApp::CmOpenSource() {
  int filter = 1;
  const std::string path = kv::OpenFileDialog(gMainWindow, "Open Source File", kHdlFileFilter, {}, &filter);
  if (path.empty()) return;
  GetEditList()->ZoomTo(path, 0, false, false);
  HandleCWDChange(false);
  // Opening a source is no change of the diagram.
  if (GetTimingDiagramManager()) TimingDocSetCurrentStreamAsUndirty();
}

void TTimingApp::LoadFileSourceFromHistory(int id) {
  TOptions* o = GetOptions();
  const int index = id - 320;
  if (!o || index < 0 || index >= o->EditorHistory.GetFileCount()) return;
  const std::string path = static_cast<const char*>(o->EditorHistory.GetFile(index));
  if (path.empty()) return;
  GetEditList()->ZoomTo(path, 0, false, false);
  // The file's folder becomes the working directory.
  const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
  if (QDir(folder).exists()) QDir::setCurrent(folder);
  HandleCWDChange(false);
}

void TTimingApp::CmPrintSource() {
  if (TSourceEdit* e = ActiveSourceEditor()) e->Print();
}

// Find searches the active source editor, or the report window's text tab
// when the report window is the active one.
void TTimingApp::CmFind() {
  if (TSourceEdit* e = ActiveSourceEditor()) {
    e->MakeSearchDialog();
    return;
  }
  QWidget* active = gClientWindow ? gClientWindow->GetActiveMDIChild() : nullptr;
  TReportWindow* report = GetReportWnd();
  if (active && report && active->isAncestorOf(report)) report->MakeSearchDialog();
}

void TTimingApp::CmGotoLine() {
  if (TSourceEdit* e = ActiveSourceEditor()) e->MakeGotoLineDialog();
}

// --- The project commands of the active source editor --------------------------------------------

void TTimingApp::CmPrjAddBreakPoint() {
  if (TSourceEdit* e = ActiveSourceEditor()) {
    if (TSimulationProject* p = GetCurrentSimulationProject()) {
      // The editor counts lines from 0, breakpoints from 1.
      p->AddBreakPoint(TSFileName::NewTSFileName(e->GetFileName().c_str()), static_cast<int>(e->CurrentLine()) + 1,
                       true);
      e->UpdateDisplay(true);
    }
  }
  if (TReportWindow* r = GetReportWnd()) r->UpdateBreakPoints();
}

void TTimingApp::CmPrjCompileThisFile() {
  TSourceEdit* e = ActiveSourceEditor();
  TSimulationProject* p = GetCurrentSimulationProject();
  if (!e || !p) return;
  PromptUserOnProjectFileChangesBeforeBuild();
  TSFileName* file = TSFileName::NewTSFileName(e->GetFileName().c_str());
  const std::string shortName = QFileInfo(QString::fromStdString(e->GetFileName())).fileName().toStdString();
  const bool inProject = p->GetFileList()->FindFromTSFileName(file) != nullptr;
  if (!inProject) {
    if (kv::MessageBox("Add " + shortName + " to the project?", "File Status",
                       kv::MB_YESNO | kv::MB_ICONQUESTION) != kv::IDYES)
      return;
    p->AddFile(file, false, false);
  }
  // The back end answers true when the compile failed.
  const bool failed = GetSimulator()->CompileThisFile(file->GetCanonical());
  if (!inProject)
    if (TProjectView* v = GetCurrentProjectView(false); v && v->GetWindow()) {
      v->GetWindow()->SetRebuildTreeFlag(true);
      v->GetWindow()->Refresh();
    }
  kv::MessageBox(shortName + (failed ? " compile failed." : " compiled successful."), "File Status",
                 kv::MB_OK | kv::MB_ICONINFORMATION);
}
