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
#include "core/sfilename.h"
#include "platform/msgbox.h"
#include "editor/ui/sourcehost.h"
#include "editor/ui/sourcelist.h"
#include "options/filehistory.h"
#include "options/options.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/richedit.h"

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
};

TShellSourceHost gShellSourceHost;

// The program's editors use the shell from the start, also when another
// part (the report window, the back end) opens the first one.
const bool gInstalled = [] {
  SetSourceHost(&gShellSourceHost);
  GetEditList();
  return true;
}();

TSourceEdit* ActiveSourceEditor() {
  auto* frame = gClientWindow ? dynamic_cast<TSourceEditFrame*>(gClientWindow->GetActiveMDIChild()) : nullptr;
  return frame ? frame->Editor() : nullptr;
}

}  // namespace

void TTimingApp::CmNewSource() {
  (void)gInstalled;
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

void TTimingApp::CmFind() {
  if (TSourceEdit* e = ActiveSourceEditor()) e->MakeSearchDialog();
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
