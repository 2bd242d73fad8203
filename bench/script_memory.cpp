// The program's memory around one long menu script on a large diagram: the
// resident size before the script, its peak while the script runs, and what
// stays once the script has ended.
//
//   bench_script_memory [--rows R] [--edges E] [--script walk|segments|edit]
//
// The diagram (R rows of E edges, 40 x 100 000 by default) is built through
// the model in the running program, which then takes it as opened (its undo
// list starts afresh).  The script is run as Export > the script's menu item
// runs it:
//   walk      steps through every edge of every row with an event cursor;
//   segments  takes every row's segments into a Perl list and counts them;
//   edit      renames one row after the walk (a change the undo list sees).
// It runs twice and prints, in MiB, the resident size before (base), each
// run's peak and what stays after it, and the heap in use and held free;
// then the same once the diagram is cleared.
#include <QApplication>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/menuscript.h"
#include "document/diagrammanager.h"
#include "options/options.h"
#include "platform/msgbox.h"

#include "bigdiagram.h"

namespace {

const char* const kWalk =
    "my ($rows, $edges) = (0, 0); my $it = qor::NewSigObjIterator(qor::GetScrSignals());\n"
    "while (defined(my $r = $it->PostInc)) { $rows++; my $s = $r->ToSignal or next;\n"
    "  my $e = $s->NewFirstEventI; while ($e->NotAtTail) { $edges++; $e->Inc; } }\n"
    "print \"$rows rows, $edges edges\\n\";\n";
const char* const kSegments =
    "my ($rows, $segments) = (0, 0); my $it = qor::NewSigObjIterator(qor::GetScrSignals());\n"
    "while (defined(my $r = $it->PostInc)) { $rows++; my $s = $r->ToSignal or next;\n"
    "  my ($until, @flat) = $s->GetSegments; $segments += @flat / 3; }\n"
    "print \"$rows rows, $segments segments\\n\";\n";
const char* const kEdit =
    "my $it = qor::NewSigObjIterator(qor::GetScrSignals());\n"
    "while (defined(my $r = $it->PostInc)) { my $s = $r->ToSignal or next;\n"
    "  my $e = $s->NewFirstEventI; $e->Inc while $e->NotAtTail; }\n"
    "$it = qor::NewSigObjIterator(qor::GetScrSignals());\n"
    "while (defined(my $r = $it->PostInc)) { $r->SetName('RENAMED') if $r->GetName eq 'S0'; }\n";

// Resident size and its peak since the last reset, in MiB.
double StatusMiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0) return std::strtod(line.c_str() + n + 1, nullptr) / 1024.0;
  return -1;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BuildDiagram(int rows, int edges) {
  bigdiagram::BuildRows(rows, edges);
  TimingDocSetDirtyFlag(false);
  TimingDocResetUndoHandler();
}

int Run(int rows, int edges, const std::string& which) {
  std::string dir = std::filesystem::temp_directory_path().string() + "/kvbenchscript.XXXXXX";
  if (!::mkdtemp(dir.data())) return 1;
  ::setenv("KELVANE_HOME", dir.c_str(), 1);
  const char* body = which == "walk" ? kWalk : which == "segments" ? kSegments : which == "edit" ? kEdit : nullptr;
  if (!body) return 2;
  const std::string script = dir + "/script1.pl";
  std::ofstream(script) << body;
  std::ofstream(dir + "/kelvane.ini") << "[Version]\nDrovellant=7.0\n\n[Dynamic Scripts]\nMAXFILTERS=1\nFILTER1=Bench,,"
                                      << script << "\n";
  CreateDrovellantDocTypes();
  [[maybe_unused]] auto* options = new TOptions;
  auto app = std::make_unique<TTimingApp>(QStringList{"kelvane", "-bench"});
  gApplication = app.get();
  app->InitInstance();
  kv::TScriptedMessageBoxes boxes;
  const double startUp = StatusMiB("VmRSS:");
  BuildDiagram(rows, edges);
  QApplication::processEvents();
  // The first run starts the interpreter and compiles the script; the
  // second shows whether what the first left is used again or grows.
  const double base = StatusMiB("VmRSS:");
  std::printf("base_heap_used_mib %.1f\n", mallinfo2().uordblks / 1048576.0);
  std::printf("rows %d\nedges %lld\nscript %s\nstart_up_mib %.1f\nbase_mib %.1f\n", rows,
              static_cast<long long>(rows) * edges, which.c_str(), startUp, base);
  for (int run = 1; run <= 2; ++run) {
    ResetPeak();
    ExecuteMenuScript(1);
    const double peak = StatusMiB("VmHWM:");
    QApplication::processEvents();
    const double after = StatusMiB("VmRSS:");
    const struct mallinfo2 heap = mallinfo2();
    std::printf("run%d_peak_mib %.1f\nrun%d_after_mib %.1f\nrun%d_kept_mib %.1f\nrun%d_heap_used_mib %.1f\n"
                "run%d_heap_free_mib %.1f\n",
                run, peak, run, after, run, after - base, run, heap.uordblks / 1048576.0, run,
                heap.fordblks / 1048576.0);
  }
  // The diagram let go as a new one replaces it: what the heap keeps of it
  // (held free, not in use) shows whether freeing it gives memory back.
  ClearActiveDiagram(false);
  TimingDocResetUndoHandler();
  QApplication::processEvents();
  {
    const struct mallinfo2 heap = mallinfo2();
    std::printf("cleared_mib %.1f\ncleared_heap_used_mib %.1f\ncleared_heap_free_mib %.1f\n", StatusMiB("VmRSS:"),
                heap.uordblks / 1048576.0, heap.fordblks / 1048576.0);
  }
  for (const auto& box : boxes.Shown()) std::printf("message %s\n", box.text.c_str());
  std::fflush(stdout);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 40, edges = 100000;
  std::string script = "walk";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rows") == 0) rows = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--edges") == 0) edges = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--script") == 0) script = argv[i + 1];
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  return Run(rows, edges, script);
}
