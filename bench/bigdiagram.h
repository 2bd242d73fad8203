#pragma once
// The large diagram that the document benchmarks save and open: the
// program's start-up with its one diagram and a temporary folder for the
// files, and 100 rows of 10^4 edges built through the model.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "document/diagramio.h"
#include "document/session.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"

namespace bigdiagram {

constexpr int kSignals = 100;
constexpr int kEventsPerSignal = 10000;
constexpr double kEvents = static_cast<double>(kSignals) * kEventsPerSignal;

// Made once, on first use.
struct TProgram {
  TProgram() {
    dir = std::filesystem::temp_directory_path().string() + "/kvbench.XXXXXX";
    if (!::mkdtemp(dir.data())) std::abort();
    ::setenv("KELVANE_HOME", dir.c_str(), 1);
    options = std::make_unique<TOptions>();
    // The settings file's default: an open ends with the first undo snapshot.
    options->UndoLevels = 20;
    session = std::make_unique<TDocumentSession>(*options);
  }
  ~TProgram() {
    session.reset();
    options.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::string dir;
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
};

inline TProgram& Program() {
  static TProgram program;
  return program;
}

// Each row toggles with spacings of 1 to 3 ns, shifted a little from row to
// row, as imported data would be.
// The active diagram cleared and given rows S0, S1, ... of that many edges.
inline void BuildRows(int rows, int edges) {
  ClearActiveDiagram(false);
  for (int s = 0; s < rows; ++s) {
    const std::string name = "S" + std::to_string(s);
    auto* row = new TSignal(name.c_str(), '0');
    double t = 100.0 * s;
    for (int i = 0; i < edges; ++i) {
      t += 1000.0 * (1 + (i * 7 + s) % 3);
      AddFutureEvent(*row, i % 2 ? '0' : '1', t);
    }
    GetScrSignals()->Add(row, true);
  }
}

inline void BuildDiagram() {
  Program();
  BuildRows(kSignals, kEventsPerSignal);
}

// The process's resident size now.
inline long ResidentKiB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

inline long FileSize(const std::string& path) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<long>(n);
}

// The built diagram saved once under fileName in the folder (its extension
// picks the format), for the loads.
inline const std::string& SavedFile(const char* fileName) {
  static const std::string path = [fileName] {
    BuildDiagram();
    const std::string file = Program().dir + "/" + fileName;
    if (!SaveDiagramFile(file.c_str())) std::abort();
    return file;
  }();
  return path;
}

}  // namespace bigdiagram
