#pragma once
// The program's start-up shared by the entries, made once for the whole
// process and never torn down: libFuzzer ends the process from inside its
// loop.
#include <memory>
#include <string>

#include "document/session.h"
#include "options/options.h"
#include "options/style.h"
#include "platform/msgbox.h"

namespace kvfuzz {

struct TFuzzProgram {
  std::string home;  // KELVANE_HOME: no settings file of the user is touched
  std::string scratch;  // a private folder for the inputs the readers open by name
  // The only folder the Verilog input's `include reads from (inside
  // scratch): a header of definitions and one that includes itself.
  std::string includes;
  kv::TScriptedMessageBoxes boxes;  // the readers' messages stay quiet
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
  bool roundTrip = false;  // KV_FUZZ_ROUNDTRIP=1: a round-trip fault aborts
  // The style as the program started, which every diagram input starts from.
  std::unique_ptr<TDiagramStyle> startStyle;

  static TFuzzProgram& Get();
  void RemoveHome();
  // Writes the input as a file of that name in the scratch folder; its path.
  std::string WriteScratch(const char* name, const std::uint8_t* data, std::size_t size) const;
  // Empties the diagram and frees the event records it shared: libFuzzer
  // looks for leaks after every input that allocated more than it freed,
  // and each such look scans the whole heap.
  void ForgetDiagram();
  // Aborts with the message when the round-trip check is on.
  void RoundTripFault(const std::string& what);

 private:
  TFuzzProgram();
};

}  // namespace kvfuzz
