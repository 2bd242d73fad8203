// libFuzzer target for the native diagram reader and the writer behind it.
//
// Every input is read into the one diagram of the program as Open reads a
// file (the diagram emptied, the settings back at their defaults), and
// whatever the reader built is written again: the writer must cope with
// every diagram the reader can make.  When the reader read the input to its
// end, the written text is read into the emptied diagram once more and
// written a second time; a second text that differs from the first is a
// round-trip fault.  With KV_FUZZ_ROUNDTRIP=1 such a fault aborts, so that
// libFuzzer keeps the input; otherwise it is passed over.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "document/diagramio.h"
#include "document/session.h"
#include "document/writer.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"

namespace {

// The program's start-up, made once for the whole process and never torn
// down: libFuzzer ends the process from inside its loop.
struct TFuzzProgram {
  std::string home;
  kv::TScriptedMessageBoxes boxes;  // the reader's messages stay quiet
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
  bool roundTrip = false;

  TFuzzProgram() {
    // No settings file of the user is read or written (the reader may write
    // a clock dump there).  make fuzz names a folder in the build tree that
    // every fuzzing process shares; otherwise each process makes its own.
    const char* given = std::getenv("KELVANE_HOME");
    if (!given || !*given) {
      home = std::filesystem::temp_directory_path().string() + "/kvfuzz.XXXXXX";
      if (::mkdtemp(home.data())) ::setenv("KELVANE_HOME", home.c_str(), 1);
      else home.clear();
    }
    const char* rt = std::getenv("KV_FUZZ_ROUNDTRIP");
    roundTrip = rt && std::string(rt) == "1";

    options = std::make_unique<TOptions>();
    session = std::make_unique<TDocumentSession>(*options);
    std::atexit([] { Program().RemoveHome(); });
  }

  void RemoveHome() {
    if (home.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    home.clear();
  }

  static TFuzzProgram& Program();
};

TFuzzProgram& TFuzzProgram::Program() {
  // Deliberately never destroyed (see above).
  static TFuzzProgram* program = new TFuzzProgram();
  return *program;
}

// Empties the diagram and puts the settings back, as Open does before it
// reads, then reads the text; true when the reader read it to its end.
bool ReadInto(const std::string& text) {
  ClearActiveDiagram(true);
  std::istringstream in(text);
  TFileParseImp reader;
  if (!reader.OpenFromStream(in)) return false;
  const bool complete = reader.Parse();
  reader.CloseWithoutDeleting();
  if (complete) reader.SetActualScrollPos();
  return complete;
}

std::string Written() {
  std::ostringstream out;
  SaveDiagramToStream(out, kFileTiming, true);
  return out.str();
}

// The first line where the two texts part, for the report of a fault.
void ReportDifference(const std::string& a, const std::string& b) {
  std::istringstream sa(a), sb(b);
  std::string la, lb;
  int line = 0;
  for (;;) {
    ++line;
    const bool ha = static_cast<bool>(std::getline(sa, la));
    const bool hb = static_cast<bool>(std::getline(sb, lb));
    if (!ha && !hb) break;
    if (!ha || !hb || la != lb) {
      std::fprintf(stderr, "round-trip fault at line %d of the written text\n  first:  %s\n  second: %s\n", line,
                   ha ? la.c_str() : "<end>", hb ? lb.c_str() : "<end>");
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzProgram& program = TFuzzProgram::Program();
  program.boxes.Clear();

  const std::string input(reinterpret_cast<const char*>(data), size);
  const bool complete = ReadInto(input);
  const std::string first = Written();
  if (!complete) return 0;

  ReadInto(first);
  const std::string second = Written();
  if (second != first) {
    if (program.roundTrip) {
      ReportDifference(first, second);
      program.RemoveHome();
      std::abort();
    }
  }
  return 0;
}
