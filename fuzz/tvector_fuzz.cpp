// libFuzzer target: the test-vector spreadsheet importer (the work is in fuzz/entries).
#include "fuzzentries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvfuzz::QuietStandardError();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return kvfuzz::TvectorImport(data, size);
}
