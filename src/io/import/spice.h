#pragma once
// Import of SPICE output in the Common Simulation Data Format, in two steps.
//
// CSDF_To_IF reads the file's node names into the loader's tree (one analog
// signal per node, radix "real"); then the filter file chooses, or the
// import dialog lets the user choose, and TSpiceSignalLoader reads the
// samples of the chosen nodes with a reader of its own (on the file again,
// or on a copy of an input read from memory).  Every sample
// becomes a value change at its time; the lowest and highest value in the
// import range become the row's "LowVoltageThreshold" and
// "HighVoltageThreshold".
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "io/import/signalloader.h"

class TFileParse;
class TFileParseImp;

class TSpiceSignalLoader : public TSignalLoader {
 public:
  TSpiceSignalLoader();
  ~TSpiceSignalLoader() override;
  // Remembers the path and opens a reader of its own on it (none when the
  // file cannot be opened: loading then does nothing).
  void SetFileName(const char* path);
  // For an input that came from a stream of the caller's rather than a file
  // (the fuzzing entries read from memory): the name, and the text the
  // samples are then read from.
  void SetText(const char* name, std::string text);
  void SetNodeNames(std::vector<std::string> names) { fNames = std::move(names); }
  int NodeCount() const { return static_cast<int>(fNames.size()); }
  const std::vector<std::string>& NodeNames() const { return fNames; }
  // The chosen signals that name a node and are no rows yet become rows
  // (in list order) and get the samples in the import range.  The file is
  // read from its start each time, so Load and then OK load nothing twice.
  void LoadSelectedSignals(TSigList* list) override;

 private:
  std::unique_ptr<std::istringstream> fText;  // outlives the reader made on it
  std::unique_ptr<TFileParseImp> fReader;
  std::vector<std::string> fNames;
};

// The converter "CSDF_To_IF": true when the nodes were offered (or those
// the filter file names loaded); false for a file without nodes, and for a
// file whose node names cannot be read (reported with file and line).
bool CSDF_To_IF(TFileParse& reader);
