#include "app/diskwatch.h"

#include <QApplication>
#include <QTimer>
#include <memory>
#include <string>

#include "document/diagrammanager.h"
#include "document/diskfile.h"
#include "platform/msgbox.h"
#include "view/ui/dgmwindow.h"

namespace {

// The state of the file that was last offered for reloading: No is not
// asked again until the file changes once more.
TDiskFileState& Offered() {
  static TDiskFileState* offered = new TDiskFileState;
  return *offered;
}

std::unique_ptr<QTimer>& WatchTimer() {
  static auto* timer = new std::unique_ptr<QTimer>;
  return *timer;
}

bool SameState(const TDiskFileState& a, const TDiskFileState& b) {
  return a.path == b.path && a.present == b.present && a.size == b.size && a.mtimeNs == b.mtimeNs;
}

}  // namespace

void CheckDiagramFileOnDisk() {
  static bool checking = false;
  if (checking || QApplication::activeModalWidget()) return;
  TDgmWindow* view = GetDgmView();
  if (!view || !GetTimingDocument()) return;
  const TDiskFileState& known = ActiveDiskFile();
  // Only the file the diagram shows; an untitled diagram or an import has
  // none of its own to watch.
  if (!known.Names(view->GetTimFile()) || !known.ChangedOnDisk()) return;
  // Edits in the diagram: Save asks before it replaces the changed file.
  if (TimingDocIsDirty()) return;
  const TDiskFileState now = TDiskFileState::Of(known.path);
  if (!now.present || SameState(now, Offered())) return;
  checking = true;
  Offered() = now;
  const std::string text = known.path +
                           "\nhas been changed on disk by another program.\n\n"
                           "Reload it? The diagram has no unsaved changes.";
  const int answer = kv::MessageBox(text, "File Status", kv::MB_YESNO | kv::MB_DEFBUTTON2 | kv::MB_ICONQUESTION);
  if (answer == kv::IDYES) {
    const std::string path = known.path;
    view->OpenFile(path.c_str(), 1);
  }
  checking = false;
}

void StartDiagramFileWatch() {
  std::unique_ptr<QTimer>& timer = WatchTimer();
  if (timer) return;
  timer = std::make_unique<QTimer>();
  timer->setInterval(2000);
  QObject::connect(timer.get(), &QTimer::timeout, [] { CheckDiagramFileOnDisk(); });
  timer->start();
}

void StopDiagramFileWatch() { WatchTimer().reset(); }
