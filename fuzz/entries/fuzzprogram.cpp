#include "fuzzprogram.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "document/diagramio.h"
#include "fuzzentries.h"
#include "model/events/eventalloc.h"

namespace kvfuzz {

TFuzzProgram::TFuzzProgram() {
  // make fuzz names a folder in the build tree that every fuzzing process
  // shares; otherwise each process makes its own.
  const char* given = std::getenv("KELVANE_HOME");
  if (!given || !*given) {
    home = std::filesystem::temp_directory_path().string() + "/kvfuzz.XXXXXX";
    if (::mkdtemp(home.data())) ::setenv("KELVANE_HOME", home.c_str(), 1);
    else home.clear();
  }
  scratch = std::filesystem::temp_directory_path().string() + "/kvfuzzin.XXXXXX";
  if (!::mkdtemp(scratch.data())) scratch = std::filesystem::temp_directory_path().string();
  includes = scratch + "/include";
  std::error_code made;
  std::filesystem::create_directory(includes, made);
  std::ofstream(includes + "/defs.vh") << "`define WIDTH 8\n`define ADD(a, b) ((a) + (b))\nparameter P = `WIDTH;\n";
  std::ofstream(includes + "/loop.vh") << "`include \"loop.vh\"\n";
  const char* rt = std::getenv("KV_FUZZ_ROUNDTRIP");
  roundTrip = rt && std::string(rt) == "1";
  options = std::make_unique<TOptions>();
  session = std::make_unique<TDocumentSession>(*options);
  if (const TDiagramStyle* style = GetDiagramStyle()) startStyle = std::make_unique<TDiagramStyle>(*style);
  std::atexit([] { Get().RemoveHome(); });
}

TFuzzProgram& TFuzzProgram::Get() {
  // Deliberately never destroyed (see the header).
  static TFuzzProgram* program = new TFuzzProgram();
  return *program;
}

void TFuzzProgram::RemoveHome() {
  std::error_code ec;
  if (!home.empty()) std::filesystem::remove_all(home, ec);
  home.clear();
  if (scratch.find("kvfuzzin.") != std::string::npos) std::filesystem::remove_all(scratch, ec);
  scratch.clear();
}

std::string TFuzzProgram::WriteScratch(const char* name, const std::uint8_t* data, std::size_t size) const {
  const std::string path = scratch + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

void TFuzzProgram::ForgetDiagram() {
  ClearActiveDiagram(true);
  TEventAllocator::ReleaseAllRecords();
  // A STYLE block changes the program's one style, which no reset of the
  // settings puts back: the next input starts from the style of the
  // program's start like every other, and its fonts and texts are not
  // memory this input kept.
  if (TDiagramStyle* style = GetDiagramStyle(); style && startStyle) *style = *startStyle;
  boxes.Clear();
}

void TFuzzProgram::RoundTripFault(const std::string& what) {
  if (!roundTrip) return;
  std::fprintf(stderr, "round-trip fault: %s\n", what.c_str());
  RemoveHome();
  std::abort();
}

}  // namespace kvfuzz
