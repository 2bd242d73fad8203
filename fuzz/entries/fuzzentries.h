#pragma once
// The readers' fuzzing entries: one function per reader of outside input,
// called by its libFuzzer program (fuzz/<name>_fuzz.cpp) for every input
// and by the regression replay (tests/fuzz) for every file of its seed
// corpus.  Each returns 0; a fault it finds itself (a round trip that does
// not hold with KV_FUZZ_ROUNDTRIP=1, a range out of bounds) aborts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvfuzz {

using TEntry = int (*)(const std::uint8_t* data, std::size_t size);

struct TTarget {
  const char* name;    // the libFuzzer program less "_fuzz"
  const char* corpus;  // its seed folder below fuzz/
  TEntry run;
};

// Every target, in the order the replay runs them.
const std::vector<TTarget>& Targets();

int NativeReader(const std::uint8_t* data, std::size_t size);
int TdmlReader(const std::uint8_t* data, std::size_t size);
int PsScan(const std::uint8_t* data, std::size_t size);
int VcdImport(const std::uint8_t* data, std::size_t size);
int SpiceImport(const std::uint8_t* data, std::size_t size);
int FastBinImport(const std::uint8_t* data, std::size_t size);
// The text importers by family (the source file each comes from):
// logic-analyzer data, Workview and PLD waves; logic-analyzer listings and
// waves; five more line formats; the test-vector spreadsheet.
int TextImport(const std::uint8_t* data, std::size_t size);
int ListImport(const std::uint8_t* data, std::size_t size);
int OtherImport(const std::uint8_t* data, std::size_t size);
int TvectorImport(const std::uint8_t* data, std::size_t size);
int SdfReader(const std::uint8_t* data, std::size_t size);
int VerilogParser(const std::uint8_t* data, std::size_t size);
int ProjectFile(const std::uint8_t* data, std::size_t size);
int DesktopFile(const std::uint8_t* data, std::size_t size);
int SettingsFile(const std::uint8_t* data, std::size_t size);

// The file an `include of the Verilog input reads: the name's last part in
// the scratch include folder, whatever folders it names; "" for a name
// with no file in it.
std::string IncludePath(const std::string& name);

// Keeps the readers' standard-error chatter out of the fuzzer's output.
void QuietStandardError();

}  // namespace kvfuzz
