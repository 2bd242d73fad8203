#pragma once
// The checks of a diagram's pod assignment and the pod-ordered signal list.
//
// Before a pattern is exported every plain signal must cover exactly as many
// pod bits as it has bits, and no pod bit may be used twice.  The
// pod-ordered list of the active diagram holds its signals in pod-bit order,
// with filler signals ("$$FillerSignal", owned by that list) standing for the
// unused bits between them.
#include <string>

class TSignalObj;

inline constexpr const char* kFillerSignalName = "$$FillerSignal";

// Some plain, non-spacer row of the active diagram has a pod map whose bit
// count differs from its bit size (a row without pods counts 0 bits).
bool CheckSignalsForSize();
// The first row of that name: its pod map's bit count differs from its
// width; false when there is no such row.
bool IsSignalWrongSize(const char* name);

// One entry of the pod-ordered list under construction.
struct TPodWithSignalBitInfo {
  int pod = 0;
  int podMsb = 0;
  int podLsb = 0;
  TSignalObj* signal = nullptr;
  int signalHigh = 0;
  int signalLow = 0;
};
// By pod, then by the pod run's MSB.
bool operator<(const TPodWithSignalBitInfo& a, const TPodWithSignalBitInfo& b);

// A new filler signal of bits msb down to lsb.
TSignalObj* AddFillerSignals(int msb, int lsb);
// A new entry for a run of unused bits, with its own filler signal.
TPodWithSignalBitInfo* AddFillerPodWithSignal(int podMsb, int podLsb, int pod);

// Rebuilds the active diagram's pod-ordered signal list from the pod maps.
void ArrangePodOrderedSignalsList();
