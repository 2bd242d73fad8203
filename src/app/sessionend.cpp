#include "app/sessionend.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/dde.h"
#include "core/sfilename.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "document/diskfile.h"
#include "document/writer.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcelist.h"
#include "graphics/outfile.h"
#include "model/signals/rowshost.h"
#include "options/propcache.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "platform/qt/richedit.h"
#include "project/projectfile.h"
#include "project/simproject.h"
#include "project/ui/projwnd.h"
#include "view/ui/dgmwindow.h"

namespace {

int gSignalPipe[2] = {-1, -1};
bool gSessionEnded = false;

struct TSessionEndState {
  std::unique_ptr<QSocketNotifier> notifier;
  QMetaObject::Connection commit;
  struct sigaction oldTerm {}, oldHup {};
};
TSessionEndState& State() {
  static auto* state = new TSessionEndState;
  return *state;
}

// Only a write of one byte: what a handler may do.
void OnEndSignal(int signo) {
  const int saved = errno;
  const char byte = static_cast<char>(signo);
  if (gSignalPipe[1] >= 0) (void)!::write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

constexpr const char* kDiagramCopy = "diagram.tim";
constexpr const char* kDiagramInfo = "diagram.info";
constexpr const char* kProjectCopy = "project.hpj";
constexpr const char* kProjectInfo = "project.info";
// One line a modified source editor: its new-text flag, a tab, its file;
// its text in source<N>.txt, N its line.
constexpr const char* kSourceInfo = "sources.info";

std::string InRecovery(const char* name) { return kv::JoinPath(RecoveryDir(), name); }

// Written beside and renamed over, so that a copy is whole or not there.
bool WriteWhole(const std::string& path, const std::string& text) {
  return kv::WriteFileAtomic(path, text.data(), text.size());
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The info files: one value a line, in a fixed order.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TProjectWindow* ModifiedProject() {
  TProjectView* view = GetCurrentProjectView(false);
  TProjectWindow* w = view ? view->GetWindow() : nullptr;
  return w && w->GetProject() && w->GetProject()->IsModified() ? w : nullptr;
}

void SaveDiagramCopy() {
  TDgmWindow* view = GetDgmView();
  // Nothing new to keep: a copy still there (its offer not yet answered)
  // stays for the next start.
  if (!view || !GetTimingDocument() || !TimingDocIsDirty()) return;
  std::ostringstream text;
  SaveDiagramToStream(text, kFileTiming, true);
  const TDiskFileState& disk = ActiveDiskFile();
  std::ostringstream info;
  info << view->GetTimFile() << '\n'
       << (view->IsNativeFile ? 1 : 0) << '\n'
       << disk.path << '\n'
       << (disk.present ? 1 : 0) << '\n'
       << disk.size << '\n'
       << disk.mtimeNs << '\n'
       << disk.notRead << '\n';
  if (WriteWhole(InRecovery(kDiagramCopy), text.str())) WriteWhole(InRecovery(kDiagramInfo), info.str());
}

void SaveProjectCopy() {
  TProjectWindow* w = ModifiedProject();
  if (!w) return;
  const std::string text = TProjectList(w->GetProject()).ProjectText();
  const std::string name = w->GetProject()->GetProjectFileName()->Canonical();
  if (WriteWhole(InRecovery(kProjectCopy), text)) WriteWhole(InRecovery(kProjectInfo), name + "\n");
}

std::string SourceCopy(std::size_t n) { return InRecovery(("source" + std::to_string(n) + ".txt").c_str()); }

void RemoveSourceCopies() {
  const std::size_t count = Lines(ReadWhole(InRecovery(kSourceInfo))).size();
  ::unlink(InRecovery(kSourceInfo).c_str());
  for (std::size_t n = 0; n < count; ++n) ::unlink(SourceCopy(n).c_str());
}

void SaveSourceCopies() {
  TEditList* list = GetEditList();
  if (!list) return;
  std::vector<TSourceEdit*> modified;
  for (TSourceEdit* e : list->Editors())
    if (e->IsModified() && e->Control()) modified.push_back(e);
  if (modified.empty()) return;
  RemoveSourceCopies();
  std::string info;
  for (std::size_t n = 0; n < modified.size(); ++n) {
    if (!WriteWhole(SourceCopy(n), modified[n]->Control()->GetText())) break;
    info += std::string(modified[n]->IsNewText() ? "1" : "0") + '\t' + modified[n]->GetFileName() + '\n';
  }
  if (!info.empty()) WriteWhole(InRecovery(kSourceInfo), info);
}

// Each text comes back in an editor of its file, modified; the file on
// disk stays as the user saved it.
bool RestoreSources() {
  TEditList* list = GetEditList();
  const std::vector<std::string> info = Lines(ReadWhole(InRecovery(kSourceInfo)));
  if (!list || info.empty()) return false;
  for (std::size_t n = 0; n < info.size(); ++n) {
    const std::size_t tab = info[n].find('\t');
    if (tab == std::string::npos) return false;
    const std::string file = info[n].substr(tab + 1);
    list->ZoomTo(file, 0, false, info[n].compare(0, tab, "1") == 0);
    TSourceEdit* editor = list->FileMatch(file);
    if (!editor) return false;
    editor->RestoreText(ReadWhole(SourceCopy(n)));
  }
  return true;
}

void EndSessionNow() {
  char drain[16];
  while (gSignalPipe[0] >= 0 && ::read(gSignalPipe[0], drain, sizeof drain) > 0) {
  }
  SaveWorkForSessionEnd();
  DDeShutDown();
  // Inside a dialog's own loop the code after the dialog would go on with
  // work the user no longer sees: the program ends here, its work saved.
  const int level = QThread::currentThread()->loopLevel();
  if (level > 1) std::_Exit(0);
  // Outside every loop (events processed by hand) there is no loop to end,
  // and an exit asked for now would end the next loop at once.
  if (level == 1) QCoreApplication::exit(0);
}

// A restored diagram shows the user's file name and its state on disk as
// it was read, so that Save asks as it would have before the end.
bool RestoreDiagram() {
  const std::vector<std::string> info = Lines(ReadWhole(InRecovery(kDiagramInfo)));
  TDgmWindow* view = GetDgmView();
  if (info.size() < 6 || !view) return false;
  if (!RestoreDiagramFromText(ReadWhole(InRecovery(kDiagramCopy)))) return false;
  view->SetFileName(info[0]);
  view->IsNativeFile = info[1] == "1";
  TDiskFileState& disk = ActiveDiskFile();
  disk = TDiskFileState();
  disk.path = info[2];
  disk.present = info[3] == "1";
  disk.size = std::atoll(info[4].c_str());
  disk.mtimeNs = std::atoll(info[5].c_str());
  disk.notRead = info.size() > 6 ? info[6] : "";
  TimingDocResetUndoHandler();
  TimingDocSetDirtyFlag(true);
  if (TTimingDiagramDocument* doc = GetTimingDocument()) doc->UpdateCaptions();
  GetRowsHost().RescanAttachableList(true);
  RepaintDiagramWindows();
  return true;
}

// The project comes back under a new name beside its file (its file names
// are relative to that folder); the user's own file stays as it is.
bool RestoreProject() {
  const std::vector<std::string> info = Lines(ReadWhole(InRecovery(kProjectInfo)));
  if (info.empty() || !gApplication) return false;
  const std::string name = RecoveredProjectName(info[0]);
  if (name.empty()) return false;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const std::string text = ReadWhole(InRecovery(kProjectCopy));
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!ok) return false;
  gApplication->OpenProjectFile(name);
  return true;
}

}  // namespace

std::string RecoveredProjectName(const std::string& named) {
  // An untitled project comes back in the scratch folder.
  const std::string original = named.empty() ? kv::JoinPath(kv::ScratchDir(), "untitled.hpj") : named;
  const std::size_t slash = original.rfind('/');
  const std::size_t dot = original.rfind('.');
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                               ? original.substr(0, dot)
                               : original;
  for (int n = 0; n < 100; ++n) {
    const std::string name = stem + ".recovered" + (n ? std::to_string(n) : "") + ".hpj";
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
  }
  return {};
}

std::string RecoveryDir() { return kv::JoinPath(kv::ScratchDir(), "recovery"); }

bool SessionEnded() { return gSessionEnded; }

void SaveWorkForSessionEnd() {
  if (TTimingApp* app = gApplication) app->SaveSettingsAtClose();
  // The program may end before the options write their file.
  if (gPropCache) gPropCache->FlushToFile();
  ::mkdir(RecoveryDir().c_str(), 0700);
  SaveDiagramCopy();
  SaveProjectCopy();
  SaveSourceCopies();
  gSessionEnded = true;
}

void InstallSessionEndHandlers() {
  TSessionEndState& s = State();
  gSessionEnded = false;
  if (s.notifier) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalPipe) != 0) return;
  s.notifier = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
  QObject::connect(s.notifier.get(), &QSocketNotifier::activated, [] { EndSessionNow(); });
  struct sigaction sa {};
  sa.sa_handler = OnEndSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, &s.oldTerm);
  ::sigaction(SIGHUP, &sa, &s.oldHup);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    s.commit = QObject::connect(app, &QGuiApplication::commitDataRequest, [](QSessionManager&) {
      // The session may end without a further word: the work is kept now.
      SaveWorkForSessionEnd();
    });
}

void RemoveSessionEndHandlers() {
  TSessionEndState& s = State();
  if (!s.notifier) return;
  ::sigaction(SIGTERM, &s.oldTerm, nullptr);
  ::sigaction(SIGHUP, &s.oldHup, nullptr);
  QObject::disconnect(s.commit);
  s.notifier.reset();
  ::close(gSignalPipe[0]);
  ::close(gSignalPipe[1]);
  gSignalPipe[0] = gSignalPipe[1] = -1;
}

bool OfferRecoveredWork() {
  const bool diagram = ::access(InRecovery(kDiagramInfo).c_str(), F_OK) == 0;
  const bool project = ::access(InRecovery(kProjectInfo).c_str(), F_OK) == 0;
  const std::vector<std::string> sources = Lines(ReadWhole(InRecovery(kSourceInfo)));
  if (!diagram && !project && sources.empty()) return false;
  std::string text = "The program was ended (logout, shutdown or a signal) with unsaved work:\n";
  if (diagram) {
    const std::vector<std::string> info = Lines(ReadWhole(InRecovery(kDiagramInfo)));
    text += "\n  the diagram " + (info.empty() ? std::string("(untitled)") : info[0]);
  }
  std::string projectName;
  if (project) {
    const std::vector<std::string> info = Lines(ReadWhole(InRecovery(kProjectInfo)));
    const std::string original = info.empty() ? std::string() : info[0];
    projectName = RecoveredProjectName(original);
    text += "\n  the project " + (original.empty() ? std::string("(untitled)") : original) +
            (projectName.empty() ? "" : " (restored as " + projectName + ")");
  }
  for (const std::string& line : sources)
    text += "\n  the source file " + line.substr(line.find('\t') + 1);
  text += "\n\nThe copies are kept in " + RecoveryDir() +
          ".\nRestore them? No removes the copies; your files are as they were saved.";
  const int answer = kv::MessageBox(text, "Restore Unsaved Work", kv::MB_YESNO | kv::MB_ICONQUESTION);
  if (answer != kv::IDYES) {
    RemoveRecoveredWork();
    return false;
  }
  // What came back is in the program (or in its new project file) now;
  // from here on the session's end or a close keeps it as any other work.
  const bool restored = diagram && RestoreDiagram();
  if (restored) {
    ::unlink(InRecovery(kDiagramCopy).c_str());
    ::unlink(InRecovery(kDiagramInfo).c_str());
  }
  if (project && RestoreProject()) {
    ::unlink(InRecovery(kProjectCopy).c_str());
    ::unlink(InRecovery(kProjectInfo).c_str());
  }
  if (!sources.empty() && RestoreSources()) RemoveSourceCopies();
  return restored;
}

void RemoveRecoveredWork() {
  for (const char* name : {kDiagramCopy, kDiagramInfo, kProjectCopy, kProjectInfo})
    ::unlink(InRecovery(name).c_str());
  RemoveSourceCopies();
  ::rmdir(RecoveryDir().c_str());
}
