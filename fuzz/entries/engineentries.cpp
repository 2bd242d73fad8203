// The simulator's readers: the SDF reader and the Verilog lexer and parser
// with the preprocessor (`include, `define and the conditionals).  The
// engine is set up once; after each input it is reset as the back end
// resets it before a compile, which also gives the input's memory back (a
// leak check after every input would otherwise cost more than the input).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <map>
#include <string>

#include "fuzzentries.h"
#include "zemblsrc/client.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/sdf.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/verilog.h"

namespace kvfuzz {

namespace {

// The only folder an input's `include or INCLUDE reads from, made once per
// process and removed at its end: a header of definitions and one that
// includes itself.  The engine's entries keep it themselves so that their
// programs link none of the diagram's start-up.
const std::string& IncludeFolder() {
  static const std::string* folder = [] {
    std::string made = std::filesystem::temp_directory_path().string() + "/kvfuzzinc.XXXXXX";
    const bool own = ::mkdtemp(made.data()) != nullptr;
    if (!own) made = std::filesystem::temp_directory_path().string();
    std::ofstream(made + "/defs.vh") << "`define WIDTH 8\n`define ADD(a, b) ((a) + (b))\nparameter P = `WIDTH;\n";
    std::ofstream(made + "/loop.vh") << "`include \"loop.vh\"\n";
    auto* kept = new std::string(made);  // never destroyed: the exit handler below still needs it
    if (own)
      std::atexit([] {
        std::error_code gone;
        std::filesystem::remove_all(IncludeFolder(), gone);
      });
    return kept;
  }();
  return *folder;
}

// Messages are counted, never printed: they would flood the fuzzer's output.
// An `include reads only the files of the scratch include folder: the
// input's name loses its folders, so no input reads a file elsewhere.  The
// folder's files are read once and kept (a self-including file opened 64
// files per input); a name of no file there looks for it again.
class TQuietEngineClient : public zembl::TZemblClient {
 public:
  void Error(const char*, long, const char*) override { fErrorFound = true; }
  void Warn(const char*, long, const char*) override {}
  void ReportWriteLine(const char*) override {}
  zembl::kv_stream* OpenIncludeStream(const char* name, std::string& found) override {
    found = IncludePath(name ? name : "");
    if (found.empty()) return nullptr;
    auto kept = fTexts.find(found);
    if (kept == fTexts.end()) {
      // Most names are of no file: a bare open finds that out without the
      // stream object (its locale and its buffer) that each look cost.
      const int fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return nullptr;
      std::string text;
      char buffer[4096];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
      ::close(fd);
      kept = fTexts.emplace(found, std::move(text)).first;
    }
    return zembl::stream_open_text(kept->second.data(), kept->second.size());
  }

 private:
  std::map<std::string, std::string> fTexts;
};

TQuietEngineClient& Client() {
  // Deliberately never destroyed, like the program (see fuzzprogram.h).
  static TQuietEngineClient* client = [] {
    auto* c = new TQuietEngineClient;
    zembl::SetZemblClient(c);
    zembl::InitVerilog();
    return c;
  }();
  return *client;
}

// A compile's start, on an engine that InitVerilog has reset.
void StartCompile() {
  zembl::SetZemblClient(&Client());
  zembl::init_tree();
  zembl::init_macro();
  zembl::fill_mask_tables();
}

void EndCompile() { zembl::InitVerilog(); }

// The reader's calls go nowhere: no design is compiled to annotate.
void SdfNoTimeScale(int) {}
void SdfNoAbsolute(int) {}
void SdfNoReset() {}
int SdfNoInstance(const char*) { return 0; }
void SdfNoCellType(const char*) {}
void SdfNoConstraint(zembl::eSDFConstruct_t, zembl::port_t*, zembl::port_t*, zembl::elist_t) {}
int SdfMap(zembl::eSDFConstruct_t c, zembl::eVerilogConstruct_t t) { return zembl::sdf_annotator_actions().setMap(c, t); }
void SdfNoDelayType(zembl::eDelayType_t) {}
void SdfNoScale(double, double, double) {}
void SdfNoScaleType(zembl::eScaleType_t) {}

// An INCLUDE reads only the scratch include folder, as an `include does:
// two files of a cell's entries there, one of which includes itself.
FILE* SdfInclude(const char* name) {
  static const bool written = [] {
    const std::string& folder = IncludeFolder();
    std::ofstream(folder + "/cell.sdf") << "(DELAY (ABSOLUTE (IOPATH a y (1:2:3))))\n";
    std::ofstream(folder + "/self.sdf") << "(INCLUDE \"self.sdf\")\n";
    return true;
  }();
  (void)written;
  const std::string path = IncludePath(name ? name : "");
  return path.empty() ? nullptr : std::fopen(path.c_str(), "r");
}

}  // namespace

std::string IncludePath(const std::string& name) {
  const std::string base = name.substr(name.find_last_of('/') + 1);
  if (base.empty() || base == "." || base == "..") return "";
  return IncludeFolder() + "/" + base;
}

// The SDF reader needs no compiled design: the engine is set up once and
// only the reader's own state (the annotation settings, the error count)
// is reset per input.  The input is read from memory under the name
// "fuzz.sdf".
int SdfReader(const std::uint8_t* data, std::size_t size) {
  zembl::SetZemblClient(&Client());
  zembl::gSdfActions = zembl::sdf_actions{SdfNoTimeScale, SdfNoAbsolute,   SdfNoReset,     SdfNoInstance,
                                          SdfNoCellType,  SdfNoConstraint, SdfMap,         SdfNoDelayType,
                                          SdfNoDelayType, SdfNoScale,      SdfNoScaleType, SdfNoDelayType,
                                          SdfInclude};
  // fmemopen refuses an empty buffer: the empty input reads one blank.
  static char blank = ' ';
  void* text = size ? const_cast<std::uint8_t*>(data) : static_cast<void*>(&blank);
  try {
    zembl::initSDFParse();
    if (FILE* f = ::fmemopen(text, size ? size : 1, "r"); f && zembl::sdflexOpenStream(f, "fuzz.sdf"))
      zembl::sdfparse();
  } catch (int) {
    // The engine ended the parse; its exit code is no fault of the reader.
  }
  zembl::sdflexCloseAll();
  zembl::purgeStrings();
  zembl::init_sdf();
  zembl::gErrorCount = zembl::gWarningCount = 0;
  return 0;
}

int VerilogParser(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TQuietEngineClient& client = Client();
  StartCompile();
  try {
    zembl::init_lex();
    zembl::stream_close(zembl::gFin.fStream);
    zembl::gFin.fStream = zembl::fopenbuf(text.c_str(), static_cast<long>(text.size()));
    client.SetInputFileName("fuzz.v");
    zembl::prog_parse();
  } catch (int) {
  }
  EndCompile();
  return 0;
}

}  // namespace kvfuzz
