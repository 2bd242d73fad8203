// The list of every entry, for the corpus replay of the test suite only: a
// libFuzzer program that linked it would link every reader, and libFuzzer
// scans the coverage counters of all the code linked in after every input.
#include "fuzzentries.h"

namespace kvfuzz {

const std::vector<TTarget>& Targets() {
  static const std::vector<TTarget> targets = {
      {"native_reader", "corpus", NativeReader},
      {"tdml_reader", "corpus_tdml_reader", TdmlReader},
      {"psscan", "corpus_psscan", PsScan},
      {"vcd", "corpus_vcd", VcdImport},
      {"spice", "corpus_spice", SpiceImport},
      {"fastbin", "corpus_fastbin", FastBinImport},
      {"textimport", "corpus_textimport", TextImport},
      {"listimport", "corpus_listimport", ListImport},
      {"otherimport", "corpus_otherimport", OtherImport},
      {"tvector", "corpus_tvector", TvectorImport},
      {"sdf", "corpus_sdf", SdfReader},
      {"verilog", "corpus_verilog", VerilogParser},
      {"project", "corpus_project", ProjectFile},
      {"desktop", "corpus_desktop", DesktopFile},
      {"settings", "corpus_settings", SettingsFile},
  };
  return targets;
}

}  // namespace kvfuzz
