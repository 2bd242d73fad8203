#include "app/docwindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>
#include <unistd.h>

#include "app/app.h"
#include "app/dde.h"
#include "app/harbor.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "options/options.h"
#include "print/printer.h"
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

std::string DisplayFileName(const std::string& path) {
  std::string cwd = CurrentDir();
  if (!cwd.empty() && cwd != "/" && path.size() > cwd.size() + 1 && path.compare(0, cwd.size(), cwd) == 0 &&
      path[cwd.size()] == '/')
    return path.substr(cwd.size() + 1);
  return path;
}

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

// --- The diagram's stand-in window ------------------------------------------

TDiagramStandInWindow::TDiagramStandInWindow(TTimingDiagram& diagram, QWidget* view)
    : TDocumentWindow("Timing Diagram"), fDiagram(&diagram), fName(nullptr) {
  setObjectName("TDgmMDIChild");
  fUntitled = static_cast<const char*>(TTimingDiagramManager::NewUntitledFileName());
  if (view) {
    setWidget(view);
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
    return;
  }
  auto* body = new QWidget;
  body->setAutoFillBackground(true);
  QPalette pal = body->palette();
  pal.setColor(QPalette::Window, Qt::white);
  body->setPalette(pal);
  auto* layout = new QVBoxLayout(body);
  fName = new QLabel(body);
  fName->setObjectName("IDC_DIAGRAMNAME");
  fName->setAlignment(Qt::AlignCenter);
  QFont f = fName->font();
  f.setPointSize(f.pointSize() + 4);
  fName->setFont(f);
  layout->addWidget(fName);
  setWidget(body);
  resize(640, 400);
  if (diagram.document) diagram.document->RegisterDependentMDIChild(this);
  UpdateCaption();
}

std::string TDiagramStandInWindow::FileName() const {
  if (!fDiagram || !fDiagram->document) return "";
  return fDiagram->document->GetDocPath();
}

std::string TDiagramStandInWindow::Title() const {
  std::string path = FileName();
  return path.empty() ? fUntitled : DisplayFileName(path);
}

void TDiagramStandInWindow::UpdateCaption() {
  if (!fDiagram || !fDiagram->document) return;
  std::string title = Title();
  bool dirty = fDiagram->document->IsDirtyDoc();
  if (!fName) {
    const QString caption = "Diagram - " + kv::ToQt(title.c_str()) + (dirty ? "*" : "");
    if (caption != windowTitle()) setWindowTitle(caption);
    return;
  }
  setWindowTitle(kv::ToQt(title.c_str()) + (dirty ? " *" : ""));
  fName->setText(kv::ToQt(title.c_str()));
}

namespace {
// The native file and its markup: the name's extension decides which is
// written and read.
const char* const kDiagramFilter = "Timing Files (*.tim);;TDML Files (*.tdml *.tdm);;All Files (*)";
}  // namespace

bool TDiagramStandInWindow::SaveTo(const std::string& path) {
  if (!SaveDiagramFile(path.c_str())) return false;
  if (TOptions* o = GetOptions()) o->FileHistory.UpdateList(TMyString(path.c_str()));
  HandleCWDChange(true);
  UpdateCaption();
  SaveImageFileIfNecessary();
  return true;
}

void TDiagramStandInWindow::SetPendingImage(const std::string& file, const std::string& kind) {
  fPendingImageFile = file;
  fPendingImageKind = kind;
}

bool TDiagramStandInWindow::SaveImageFileIfNecessary() {
  if (fPendingImageKind.empty()) return true;
  const int kind = DdeImageKind(fPendingImageKind);
  const std::string file = fPendingImageFile;
  fPendingImageKind.clear();
  fPendingImageFile.clear();
  TDgmView* view = fDiagram ? fDiagram->dgmView : nullptr;
  if (kind < 0 || file.empty() || !view || !view->DrawWnd) return false;
  // The request's picture must not change what the user set for printing;
  // it prints silently, without the print dialog.
  TTimingPrintSettings settings;
  if (TOptions* o = GetOptions()) settings = o->PrintSettings;
  TMyPrinter printer(&settings);
  printer.DrawWnd = &view->DrawWnd->Core();
  if (printer.PrintTiming(this, kind, file.c_str(), 1, nullptr)) return true;
  kv::MessageBox(file + ": " + (printer.LastError.empty() ? std::string("the picture could not be written") : printer.LastError),
                 GetAppName(), kv::MB_OK | kv::MB_ICONERROR);
  return false;
}

void TDiagramStandInWindow::WndSave() {
  std::string path = FileName();
  if (path.empty())
    WndSaveAs();
  else
    SaveTo(path);
}

void TDiagramStandInWindow::WndSaveAs() {
  std::string path = kv::SaveFileDialog(this, "Save Timing Diagram As", kDiagramFilter);
  if (path.empty()) return;
  SaveTo(path);
}

int TDiagramStandInWindow::SaveSessionCheck() {
  if (!fDiagram || !fDiagram->document || !TimingDocIsDirty()) return kv::IDYES;
  std::string text = Title() + " has changed.\nSave changes?";
  int answer = kv::MessageBox(text, GetAppName(), kv::MB_YESNOCANCEL | kv::MB_ICONQUESTION);
  if (answer == kv::IDYES) {
    std::string path = FileName();
    if (path.empty()) path = kv::SaveFileDialog(this, "Save Timing Diagram As", kDiagramFilter);
    // A save that failed or was cancelled keeps the diagram and the program.
    if (path.empty() || !SaveTo(path)) return kv::IDCANCEL;
    return kv::IDYES;
  }
  if (answer == kv::IDNO) {
    TimingDocSetDirtyFlag(false);
    TimingDocSetNullStreamAsUndirty();
  }
  return answer;
}

void TDiagramStandInWindow::closeEvent(QCloseEvent* e) {
  if (!fName) {
    // The diagram's frame lives as long as the program: a close request
    // from its title bar only restores it.
    e->ignore();
    showNormal();
    return;
  }
  TDocumentWindow::closeEvent(e);
}

bool TDiagramStandInWindow::CanClose() {
  if (SaveSessionCheck() == kv::IDCANCEL) return false;
  return TDocumentWindow::CanClose();
}

bool TDiagramStandInWindow::OpenFile(const std::string& path) {
  if (!OpenDiagramFile(path.c_str())) return false;
  RefreshViewBox();
  if (TOptions* o = GetOptions()) o->FileHistory.UpdateList(TMyString(path.c_str()));
  HandleCWDChange(true);
  UpdateCaption();
  return true;
}

void TDiagramStandInWindow::CmFileNew() {
  if (SaveSessionCheck() == kv::IDCANCEL) return;
  ClearActiveDiagram(true);
  if (fDiagram && fDiagram->document) fDiagram->document->SetDocPath("");
  TimingDocSetDirtyFlag(false);
  TimingDocResetUndoHandler();
  fUntitled = static_cast<const char*>(TTimingDiagramManager::NewUntitledFileName());
  RefreshViewBox();
  UpdateCaption();
}

void TDiagramStandInWindow::CmFileOpen() {
  if (SaveSessionCheck() == kv::IDCANCEL) return;
  std::string path = kv::OpenFileDialog(this, "Open Timing Diagram", kDiagramFilter);
  if (path.empty()) return;
  OpenFile(path);
}
