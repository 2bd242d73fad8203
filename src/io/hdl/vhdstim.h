#pragma once
// The VHDL stimulus file: the active diagram's waveforms as concurrent
// signal assignments with transport delays, one per exported signal and
// clock, to be pasted into an architecture body (it declares nothing).
#include <iosfwd>
#include <string>

class TSignal;

// A clock's edges are computed without end, and a diagram may run to 2^48
// base units: the file lists a clock's edges up to the output end time,
// but at most this many of them.
inline constexpr long long kMostVhdClockEdges = 20000;

// Writes the whole file for the active diagram; always true.  When a
// clock's edges stop short of the output end time, a message tells the
// user which clocks and from when.
bool IF_To_VHD(std::ostream& os);
// The VHDL literal of a state: '0', '1', 'L', 'H', 'Z' as they are, 'X'
// for every other state.
const char* ToVHDState(char state);
// The literal of a segment of the row: a one-bit row's by ToVHDState; a
// wider row's is a vector: a value's bits, or the state in every bit (also
// for a value that names a data file or a bench's input); a real row's is
// its number (RealLiteral), empty where the row holds none.
std::string VhdStimulusLiteral(TSignal& row, char state, const std::string& value);
// The VHDL name of a time unit index 0 to 4 ("fs" to "ms").
const char* VhdUnitName(int unit);

// The transport waveform of one row under construction: elements come in
// as a state and the time it starts; one that starts where the element
// before it starts replaces it (a segment of no length), since VHDL wants
// strictly increasing times.
class TVhdWaveform {
 public:
  TVhdWaveform(std::ostream& os, const char* unit) : fOs(os), fUnit(unit) {}
  void Add(const std::string& literal, const std::string& timeText, double time);
  // Writes the last element with the closing ";".
  void Finish();

 private:
  void Flush(const char* separator);
  std::ostream& fOs;
  const char* fUnit;
  bool fPending = false;
  bool fFirst = true;
  std::string fLiteral;
  std::string fTimeText;
  double fTime = 0.0;
};

