// A VCD import in the running program, as File > Import As, All and OK do
// it: the scanning pass opens the import dialog, every variable is loaded
// with the program's own status bar, repaints between slices and closing
// zoom, and the import's one undo step as OK takes it, then the dialog lets
// go.
//
//   bench_app_vcd --import FILE.vcd   one import; the times of its steps
//                                     and the messages it showed on stdout
//
// The whole process, start-up included, is what farm-bench times side by
// side with other programs on the same file.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "document/diagrammanager.h"
#include "io/import/importcore.h"
#include "io/import/signalloader.h"
#include "io/import/vcd.h"
#include "io/ui/importdlg.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "view/ui/dgmfiles.h"

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int ImportOnce(const char* path) {
  const auto start = std::chrono::steady_clock::now();
  std::string dir = std::filesystem::temp_directory_path().string() + "/kvbenchappvcd.XXXXXX";
  if (!::mkdtemp(dir.data())) return 1;
  ::setenv("KELVANE_HOME", dir.c_str(), 1);
  CreateDrovellantDocTypes();
  // The program reads its options from here.
  [[maybe_unused]] auto* options = new TOptions;
  auto app = std::make_unique<TTimingApp>(QStringList{"kelvane", "-bench"});
  gApplication = app.get();
  app->InitInstance();
  kv::TScriptedMessageBoxes boxes;
  const double startUp = Since(start);

  auto t0 = std::chrono::steady_clock::now();
  if (!RunImporter(path, VCD_To_IF) || !gSignalLoader) {
    std::fprintf(stderr, "the scanning pass of %s failed\n", path);
    return 1;
  }
  const double scan = Since(t0);
  TSignalLoader* loader = gSignalLoader;
  for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
    if (TSignal* s = it.GetSignal()) loader->ChosenSignals.addAtTail(s);
  t0 = std::chrono::steady_clock::now();
  {
    TImportUndoStep step;
    loader->LoadSelectedSignals(&loader->ChosenSignals);
  }
  const double load = Since(t0);
  // The dialog lets the loader go; the rows stay.
  CancelImportWaveformDlg();
  long long events = 0;
  int rows = 0;
  for (auto* e = GetScrSignals()->head.next; e != &GetScrSignals()->tail; e = e->next)
    if (TSignal* s = e->item->ToSignal()) {
      events += s->Events.GetNumberOfEvents();
      ++rows;
    }
  std::printf("file %s\nrows %d\nevents %lld\nstart_up_s %.3f\nscan_s %.3f\nload_s %.3f\nwhole_s %.3f\n", path, rows,
              events, startUp, scan, load, Since(start));
  for (const auto& box : boxes.Shown()) std::printf("message %s\n", box.text.c_str());
  std::fflush(stdout);
  // The process ends here: tearing the program down is not the import.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--import") != 0) {
    std::fprintf(stderr, "usage: bench_app_vcd --import FILE.vcd\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  return ImportOnce(argv[2]);
}
