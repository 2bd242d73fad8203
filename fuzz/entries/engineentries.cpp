// The simulator's readers: the SDF reader and the Verilog lexer and parser
// with the preprocessor (`include, `define and the conditionals).  Each
// input starts from a fresh engine state, as the back end starts a compile,
// and the engine's memory is given back after it.
#include <string>

#include "fuzzentries.h"
#include "fuzzprogram.h"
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

// Messages are counted, never printed: they would flood the fuzzer's output.
// An `include reads only the files of the scratch include folder: the
// input's name loses its folders, so no input reads a file elsewhere.
class TQuietEngineClient : public zembl::TZemblClient {
 public:
  void Error(const char*, long, const char*) override { fErrorFound = true; }
  void Warn(const char*, long, const char*) override {}
  void ReportWriteLine(const char*) override {}
  bool OpenIncludeFile(const char* name) override {
    const std::string path = IncludePath(name ? name : "");
    if (path.empty()) {
      zembl::error("Could not open include file '%s'", name ? name : "");
      return false;
    }
    return TZemblClient::OpenIncludeFile(path.c_str());
  }
};

void FreshEngine(TQuietEngineClient& client) {
  zembl::SetZemblClient(&client);
  zembl::InitVerilog();
  zembl::init_tree();
  zembl::init_macro();
  zembl::fill_mask_tables();
}

void EngineDone() {
  zembl::InitVerilog();
  zembl::SetZemblClient(nullptr);
}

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

}  // namespace

std::string IncludePath(const std::string& name) {
  const std::string base = name.substr(name.find_last_of('/') + 1);
  if (base.empty() || base == "." || base == "..") return "";
  return TFuzzProgram::Get().includes + "/" + base;
}

int SdfReader(const std::uint8_t* data, std::size_t size) {
  TFuzzProgram& program = TFuzzProgram::Get();
  const std::string path = program.WriteScratch("fuzz.sdf", data, size);
  TQuietEngineClient client;
  FreshEngine(client);
  zembl::gSdfActions = zembl::sdf_actions{SdfNoTimeScale, SdfNoAbsolute, SdfNoReset,     SdfNoInstance,
                                          SdfNoCellType,  SdfNoConstraint, SdfMap,       SdfNoDelayType,
                                          SdfNoDelayType, SdfNoScale,    SdfNoScaleType, SdfNoDelayType};
  try {
    zembl::initSDFParse();
    if (zembl::sdflexOpenFile(path.c_str())) zembl::sdfparse();
  } catch (int) {
    // The engine ended the parse; its exit code is no fault of the reader.
  }
  zembl::sdflexCloseAll();
  zembl::gSdfActions = zembl::sdf_annotator_actions();
  EngineDone();
  return 0;
}

int VerilogParser(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TQuietEngineClient client;
  FreshEngine(client);
  try {
    zembl::init_lex();
    zembl::stream_close(zembl::gFin.fStream);
    zembl::gFin.fStream = zembl::fopenbuf(text.c_str(), static_cast<long>(text.size()));
    client.SetInputFileName("fuzz.v");
    zembl::prog_parse();
  } catch (int) {
  }
  EngineDone();
  return 0;
}

}  // namespace kvfuzz
