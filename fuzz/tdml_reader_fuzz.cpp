// libFuzzer target for the diagram markup reader and the writers behind it.
//
// Every input is read into the one diagram of the program as Open reads a
// markup file (the diagram emptied, the settings back at their defaults),
// and whatever the reader built is written again, as markup and as a
// native file: the writers must cope with every diagram the reader can
// make.  When the reader accepted the input, the written markup is read
// into the emptied diagram once more and written a second time; a second
// text that differs from the first is a round-trip fault, which aborts with
// KV_FUZZ_ROUNDTRIP=1 so that libFuzzer keeps the input.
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
#include "document/tdml.h"
#include "document/writer.h"
#include "options/options.h"
#include "platform/msgbox.h"

namespace {

// Made once for the whole process and never torn down: libFuzzer ends the
// process from inside its loop.
struct TFuzzProgram {
  std::string home;
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
  bool roundTrip = false;

  TFuzzProgram() {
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
  static TFuzzProgram& Program() {
    static TFuzzProgram* program = new TFuzzProgram();
    return *program;
  }
};

bool ReadInto(const std::string& text) {
  ClearActiveDiagram(true);
  std::string error;
  return TDML_TextToIF(text, "fuzz.tdml", error);
}

std::string Markup() {
  std::ostringstream out;
  IF_To_TDML(out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzProgram& program = TFuzzProgram::Program();
  program.boxes.Clear();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const bool complete = ReadInto(input);
  {
    std::ostringstream native;
    SaveDiagramToStream(native, kFileTiming, true);
  }
  const std::string first = Markup();
  if (!complete) return 0;
  if (!ReadInto(first)) {
    if (program.roundTrip) {
      std::fprintf(stderr, "the written markup does not read back\n");
      std::abort();
    }
    return 0;
  }
  const std::string second = Markup();
  if (second != first && program.roundTrip) {
    std::fprintf(stderr, "round-trip fault: the markup is not written the same after being read back\n");
    program.RemoveHome();
    std::abort();
  }
  return 0;
}
