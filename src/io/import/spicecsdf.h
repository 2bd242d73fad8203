#pragma once
// Reading SPICE output in the Common Simulation Data Format (CSDF).
//
// The file is lines of blank-separated words.  After a "#H" line the header
// holds NODES='n'; a "#N" line starts the n node names (a name ending in ";"
// continues with the next word); then every sample is a "#C <time in s>"
// line followed by lines of value words, one per node in node order, each
// a number optionally followed by ":" and more.  Values may wrap over any
// number of lines.
//
// These functions work on a reader opened on the file; the two import steps
// (io/import/spice.h) use them.
#include <functional>
#include <string>
#include <vector>

class TFileParse;

// The node names of the file, in node order, without the quote marks SPICE
// writes around them ('V(OUT)' is V(OUT)); a blank inside becomes "_".  False with a message naming the file and line when the
// header holds no node count or the names do not fit; an empty names list
// with no message when the count is 0 or missing.
bool ReadCsdfNodeNames(TFileParse& in, std::vector<std::string>& names, std::string& error);

// One sample as the scanner hands it out: its time in seconds and the value
// texts of the wanted nodes (cut at their ":"), by the position of each
// wanted node in the list given to ScanCsdfSamples; a node the sample does
// not reach has a null entry.
struct TCsdfSample {
  double seconds = 0;
  std::string time;                  // the time as written
  int line = 0;                      // the "#C" line
  std::vector<const char*> values;   // valid until the next sample
  std::vector<int> valueLines;       // the line of each wanted value
  int valueCount = 0;                // value words the sample held
};


// Reads every sample from the current position to the end of the input and
// calls take with each, or only with the time when wantValues (given the
// sample's time and line) answers false for it (samples outside the import
// range).  A sample's values end at the
// next line that begins with "#", so a short sample never reads into the
// next one.
void ScanCsdfSamples(TFileParse& in, const std::vector<int>& nodes, const std::function<bool(const TCsdfSample&)>& wantValues,
                     const std::function<void(const TCsdfSample&)>& take);
