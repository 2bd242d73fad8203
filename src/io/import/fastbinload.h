#pragma once
// Delivering the labels of a fast binary file (read by THPFastBinRead) to
// diagram signals.
//
// Each import signal names its label by data set and label entry index,
// kept in its integer MSB and LSB until it is loaded.  Loading puts the
// signal into the active diagram's rows, gives it one change per sample and
// closes every loaded signal at the latest last sample time of them all.
//
// Times: the file counts picoseconds; they enter the diagram converted to
// its base time unit.  Data sets are aligned by their time correlation
// offsets, and every time is counted from the earliest first sample.
#include <cstdint>
#include <string>
#include <vector>

#include "core/dlist.h"

class TSignal;
class TSignalLoader;

// The largest value, and 0 when there is none above 0.
long double FindLargestLastTime(const std::vector<long double>& values);

// The value of sample k of label entry e of data set d as the text a signal
// holds: lower-case hexadecimal without leading zeros for numbers (a
// negative 32-bit value as its two's complement), the text for text labels.
std::string FastBinValueText(int d, int e, int64_t k);

// Loads the signals (whose MSB and LSB name their labels) into the active
// diagram, the loader making the new rows; signals that are rows already
// (loaded by an earlier Load of the same dialog) are left as they are; gReader must hold the file.  The
// shared buffers are made anew.
void LoadFastBinSignals(TSignalLoader& loader, DList<TSignal*>& signals);
