#include "app/docwindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <algorithm>
#include <unistd.h>

#include "app/app.h"
#include "app/dde.h"
#include "app/harbor.h"
#include "dialogs/parameter/parmgrid.h"
#include "dialogs/signal/diagramsim.h"
#include "document/diagramio.h"
#include "editor/reportwnd.h"
#include "document/diagrammanager.h"
#include "document/diskfile.h"
#include "options/options.h"
#include "print/printer.h"
#include "project/simproject.h"
#include "project/ui/projwnd.h"
#include "script/scripthooks.h"
#include "simulator/backend.h"
#include "script/perlhost.h"
#include "testbench/tbgenerate.h"
#include "view/ui/dgmfiles.h"
#include "view/ui/dgmwindow.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"

std::vector<TDocumentWindow*> TDocumentWindow::sChildren;
std::string TDocumentWindow::sCWDForUpdates;

std::string CurrentDir() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

std::string DisplayFileName(const std::string& path) { return GetDisplayFileName(path); }

TDocumentWindow::TDocumentWindow(const char* title) : TSelfSizingMDIChild(title, true) {
  sChildren.push_back(this);
  setCWDForUpdates(CurrentDir());
}

TDocumentWindow::~TDocumentWindow() {
  sChildren.erase(std::remove(sChildren.begin(), sChildren.end(), this), sChildren.end());
}

bool TDocumentWindow::WndClose() { return close(); }

void TDocumentWindow::WndSaveAll() {
  // A copy: a save may open a dialog, but never a window of this registry.
  for (TDocumentWindow* w : std::vector<TDocumentWindow*>(sChildren)) w->WndSave();
}

void TDocumentWindow::WndSaveAllWindowPositions() {
  for (TDocumentWindow* w : sChildren) w->SavePosition();
}

void TDocumentWindow::WndReadAddWndSizeFromINI() {
  for (TDocumentWindow* w : sChildren) w->ReadWndSizeFromINI();
}

void TDocumentWindow::WndSaveAllSource() {
  for (TDocumentWindow* w : std::vector<TDocumentWindow*>(sChildren))
    if (w->IsSourceWindow) w->WndSave();
}

bool TDocumentWindow::IsModified() {
  for (TDocumentWindow* w : sChildren)
    if (w->IsSourceWindow && w->IsTextModified()) return true;
  return false;
}

void TDocumentWindow::SaveModified() {
  // When one source is modified every source is saved, so that a build
  // sees one consistent set of files.
  for (TDocumentWindow* w : std::vector<TDocumentWindow*>(sChildren)) {
    if (!w->IsSourceWindow) continue;
    if (!IsModified()) continue;
    w->WndSave();
  }
}

void TDocumentWindow::WndCloseAll() {
  // Closing removes windows from the registry while we walk it: each
  // window is looked up again before it is asked.
  std::vector<TDocumentWindow*> sources;
  for (TDocumentWindow* w : sChildren)
    if (w->IsSourceWindow) sources.push_back(w);
  for (TDocumentWindow* w : sources)
    if (std::find(sChildren.begin(), sChildren.end(), w) != sChildren.end()) w->WndClose();
}

void TDocumentWindow::UpdateAllCaptions() {
  for (TDocumentWindow* w : sChildren)
    if (!w->IsSourceWindow || w->HasFileName()) w->UpdateCaption();
}

void HandleCWDChange(bool force) {
  std::string dir = CurrentDir();
  if (!force && dir == TDocumentWindow::getCWDForUpdates()) return;
  TDocumentWindow::UpdateAllCaptions();
  TDocumentWindow::setCWDForUpdates(dir);
}

// --- The diagram's frame ------------------------------------------------------------------

namespace {
// The shell's services to the diagram window's file commands.
class TShellFileHost : public IDgmFileHost {
 public:
  void HandleCWDChange(bool force) override { ::HandleCWDChange(force); }
  void RefreshViewBox() override { ::RefreshViewBox(); }
  std::string AppName() override { return GetAppName(); }
  bool HasDefaultPrinter() override { return ProgramPrinter().HasDefaultPrinter(); }
  // An exported file shows as a tab of the report window; a binary pattern
  // file is shown but cannot be saved from its tab.
  void OpenReportTab(const std::string& path, bool text) override {
    if (TReportWindow* w = GetReportWnd()) w->OpenFileNoDup(path, true, true, true, text);
  }
  void PrintImageFile(TDgmWindow& window, int selector) override {
    TMyPrinter& printer = ProgramPrinter();
    printer.DrawWnd = &window.DrawWnd->Core();
    // A print that fails says why; one the user cancelled says nothing.
    if (!printer.PrintImageFile(&window, -1, "", 0, selector, nullptr) && !printer.LastError.empty() &&
        !TMyPrinter::UserAbort)
      kv::MessageBox(printer.LastError, "Printing Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  }
  void PrintSetup(TDgmWindow& window) override { ProgramPrinter().CreateSetupDlg(&window); }
  void GenerateEquationsForAllSignals() override {
    // While a test bench is generated its scripts' output stays out of the
    // report window.
    if (gGeneratingTB) gDisablePerlRedirect = 1;
    ::GenerateEquationsForAllSignals();
    if (gGeneratingTB) gDisablePerlRedirect = 0;
  }
  void DiagramSaved(const std::string& path) override {
    // Without an open project there is nothing to bring up to date; a save
    // does not open a project window of its own.
    if (!GetCurrentProjectView(false)) return;
    TSimulationProject* project = GetSimulationProject();
    const std::string full = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    if (!project || !project->ContainsFile(TSFileName::NewTSFileName(full.c_str()))) return;
    GenerateEquationsForAllSignals();
    ProcessTimFile();
  }
  void DiagramRenamed() override {
    // Asking for the model's name closes the tab of the one named after the
    // diagram's old name; the new one takes its place, behind the others.
    TSFileName* model = GetSimFile();
    TReportWindow* report = GetReportWnd();
    if (!report || !model || model->IsEmpty()) return;
    if (!report->GetTabPointerByFileName(model->GetCanonical())) report->OpenFileNoDup(model->GetCanonical(), true, true, false, true);
  }
  void CalcParmGridRowMax() override {
    if (TGridWnd* grid = GetGridWnd()) grid->CalcRowMax();
  }
  bool PrintTiming(TDgmWindow& window, int kind, const std::string& file) override {
    // The request's picture must not change what the user set for printing;
    // it prints silently, without the print dialog.
    TTimingPrintSettings settings;
    if (TOptions* o = GetOptions()) settings = o->PrintSettings;
    TMyPrinter printer(&settings);
    printer.DrawWnd = &window.DrawWnd->Core();
    if (printer.PrintTiming(&window, kind, file.c_str(), 1, nullptr)) return true;
    kv::MessageBox(file + ": " + (printer.LastError.empty() ? std::string("the picture could not be written") : printer.LastError),
                   GetAppName(), kv::MB_OK | kv::MB_ICONERROR);
    return false;
  }

 private:
  // The printer the print commands share, on the user's print settings.
  static TMyPrinter& ProgramPrinter() {
    static TTimingPrintSettings fallback;
    static TMyPrinter* printer = nullptr;
    TOptions* o = GetOptions();
    TTimingPrintSettings* settings = o ? &o->PrintSettings : &fallback;
    if (!printer) {
      printer = new TMyPrinter(settings);
      printer->ReadPrnFromINI();
      if (!Printer) Printer = printer;
    }
    // The options may have been made again since (a new run of the shell in
    // one process): the printer works on the settings in force.
    printer->Settings = settings;
    return *printer;
  }
};

TShellFileHost gShellFileHost;
int gFrames = 0;
}  // namespace

TDgmMDIChild::TDgmMDIChild(TTimingDiagram& diagram, TDgmView& view)
    : TDocumentWindow("Diagram"), fDiagram(&diagram), fView(&view) {
  setObjectName("TDgmMDIChild");
  if (gFrames++ == 0) SetDgmFileHost(&gShellFileHost);
  setWidget(&view);
  // The frame is never closed, so its system menu offers no Close.
  if (QMenu* menu = systemMenu()) {
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
      if (!items[i]->text().remove('&').startsWith("Close")) continue;
      if (i > 0 && items[i - 1]->isSeparator()) menu->removeAction(items[i - 1]);
      menu->removeAction(items[i]);
    }
  }
  resize(640, 400);
  if (diagram.document) diagram.document->RegisterDependentMDIChild(this);
  UpdateCaption();
}

TDgmMDIChild::~TDgmMDIChild() {
  if (--gFrames == 0 && &GetDgmFileHost() == &gShellFileHost) SetDgmFileHost(nullptr);
}

std::string TDgmMDIChild::FileName() const { return fDiagram ? fView->TimFile : std::string(); }

void TDgmMDIChild::UpdateCaption() {
  if (!fDiagram || !fDiagram->document) return;
  const bool dirty = fDiagram->document->IsDirtyDoc();
  const QString caption = "Diagram - " + kv::ToQt(GetDisplayFileName(fView->TimFile).c_str()) + (dirty ? "*" : "") +
                          kv::ToQt(DiskFileCaptionMark(fView->TimFile).c_str());
  if (caption != windowTitle()) setWindowTitle(caption);
}

void TDgmMDIChild::SetPendingImage(const std::string& file, const std::string& kind) {
  fView->SetImageFileName(file);
  fView->SetImageTypeString(kind);
}

std::string TDgmMDIChild::PendingImageFile() const { return fView->ImageFileName; }
std::string TDgmMDIChild::PendingImageKind() const { return fView->ImageTypeString; }
bool TDgmMDIChild::MayWriteImageFile(const std::string& path) const { return fView->MayWriteImageFile(path); }

void TDgmMDIChild::WndSave() {
  if (fDiagram) fView->CmFileSaveProject();
}

void TDgmMDIChild::WndSaveAs() {
  if (fDiagram) fView->CmFileSaveAs();
}

int TDgmMDIChild::SaveSessionCheck() { return fDiagram ? fView->SaveSessionCheck() : kv::IDYES; }

void TDgmMDIChild::closeEvent(QCloseEvent* e) {
  // The diagram's frame lives as long as the program: a close request from
  // its title bar only restores it.
  e->ignore();
  showNormal();
}

bool TDgmMDIChild::CanClose() {
  if (SaveSessionCheck() == kv::IDCANCEL) return false;
  return TDocumentWindow::CanClose();
}

bool TDgmMDIChild::OpenFile(const std::string& path) {
  return fDiagram && fView->OpenFile(path.c_str(), AUTOFILTER);
}

bool TDgmMDIChild::OpenFileAfterAsking(const std::string& path, bool* cancelled) {
  if (cancelled) *cancelled = false;
  return fDiagram && fView->OpenFileAfterAsking(path.c_str(), cancelled);
}

bool TDgmMDIChild::ConvertFile(int filterIndex) { return fDiagram && fView->ConvertFile(filterIndex); }
std::string TDgmMDIChild::ConvertedFileName(int filterIndex) const { return fView->ConvertedFileName(filterIndex); }

void TDgmMDIChild::CmFileNew() {
  if (fDiagram) fView->CmFileNew();
}

void TDgmMDIChild::CmFileOpen() {
  if (fDiagram) fView->CmFileOpen();
}
