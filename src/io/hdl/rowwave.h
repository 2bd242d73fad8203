#pragma once
// A stimulus row's waveform as the writers read it: the level the row holds
// from time 0, then its edges in time order, each with the level after it.
//
// The writers of the Verilog and VHDL models and the export scripts all
// replay a row through this one reading, so that they agree on where a row
// starts, which level it keeps up to the output end, where an uncertain edge
// is unknown and where a row is released.  How each turns a level into its
// language's literal stays with the writer.
#include <cstddef>
#include <string>
#include <vector>

class TEventIterator;
class TSignal;
class TSignalObj;

// A level of the row.  An event carries the state of the segment that ends
// at it, so a level is the state of the event that closes it.
struct TWaveLevel {
  // '0' '1' 'L' 'H' 'Z' 'X' (and the other states an event can hold), 'V'
  // for a value, '!' where no event follows: the row has no level there.
  char state = '!';
  std::string value;   // a 'V' level's value as the event holds it
  bool driven = true;  // false where the diagram leaves the row undriven
};

// One edge: the row is unknown from earliest to latest (a sharp edge when
// they are equal), then holds the level.
struct TWaveEdge {
  double earliest = 0.0;
  double latest = 0.0;
  TWaveLevel level;
};

// How the edges' two times are taken, as the diagram's timing model says.
enum class TTimingModel { kMinMax, kMinOnly, kMaxOnly, kTypical };
// The model of a document's "DefaultTimingModel" text ("min only", "max
// only", "typical"; anything else keeps both times).
TTimingModel TimingModelOf(const std::string& text);

struct TRowWave {
  TWaveLevel first;  // the level up to the first event ('!' when the row has none)
  std::vector<TWaveEdge> edges;
  // Set when the edges stop at mostEvents before the end: the row is
  // followed up to cutFrom, where the last event taken closes its level.
  bool cut = false;
  double cutFrom = 0.0;
};

struct TRowWaveOptions {
  double end = 0.0;  // the output end (base units)
  TTimingModel model = TTimingModel::kMinMax;
  std::size_t mostEvents = 0;  // at most this many events are taken; 0: no bound
};

// The row's level at and after the cursor's event, read as the row reads
// its segments (TSignalObj::ReadState).
TWaveLevel LevelAt(const TSignalObj& row, const TEventIterator& it);
TWaveLevel FutureLevelAt(const TSignalObj& row, TEventIterator& it);

// The row's first level and its edges up to the first one that ends past
// the output end (included: its level is the one the row keeps there).  The
// edge of the row's last event has the level '!'.
TRowWave ReadRowWave(TSignal& row, const TRowWaveOptions& options);

// One segment of a row: from `from` on the row holds state (a 'V' state:
// the value) up to the next segment's start, or the output end.
struct TWaveSegment {
  double from = 0.0;
  char state = 'X';
  std::string value;
};

// The row's segments from time 0 up to the output end, as a stimulus
// replays them: the first level from 0 (an event at time 0 lasts no time),
// an uncertain edge unknown from its earliest to its latest time, every
// level kept up to the next edge, the last up to the end; an undriven level
// is 'Z' on an inout row only, the weak levels L and H stay.  A time holds
// its last segment; a segment like the one before it goes, unless every
// event is to start a segment of its own (a file listing each event, a
// value read from a data file anew at each one).
std::vector<TWaveSegment> SegmentsOf(const TSignal& row, const TRowWave& wave, double end, bool everyEvent = false);

// A row of real numbers (an analog row, a real variable of a dump): its
// values are numbers, not bits, and the languages hold them in a real
// variable or signal.
bool IsRealRow(const TSignalObj& row);

// The number a real row's level holds as a literal that Verilog and VHDL
// both read: a digit on each side of the point ("0.0", "-2.25",
// "1.0e+300"), the fewest digits that give the number back.  Empty where
// the level holds no number (unknown, undriven, a text that is none): a
// real has no such value, and the writers leave it out, the variable
// keeping the value it had.  The export scripts read it as qor::RealLiteral.
std::string RealLiteral(char state, const std::string& value);
