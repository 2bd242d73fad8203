#pragma once
// One event line of a native diagram file as the reader gives it to the
// event store.

// How the delays that end at one edge combine into its time window: 1 to 4,
// 0 meaning that the options' default rule applies.
typedef int TDelayRule;

// One event line of a diagram file as read.  The reader fills it; a signal
// hands it to TEventList::AddEvent.  ExState points at text the reader owns
// (valid until it reads the next line); null or "" means none.
struct TFileEventInfo {
  long long EventNumber = 0;
  char State = 'X';
  double MinTime = 0.0;
  double MaxTime = 0.0;
  double MinUncertainty = 0.0;
  int Driven = 1;
  const char* ExState = "";
  TDelayRule DelayRule = 0;
  bool Locked = false;

  // An event that a compact block can hold: one exact time, not locked, no
  // minimum uncertainty and no delay rule.
  bool IsPlain() const {
    return MinTime == MaxTime && !Locked && MinUncertainty == 0.0 && DelayRule == 0;
  }
};
