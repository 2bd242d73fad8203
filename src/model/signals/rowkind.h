#pragma once
// Row kind tests and the loading of waveforms state by state.
//
// The kind tests of a row are its ToSignal, ToClock and ToBus (a clock is a
// kind of signal; a plain signal with vector values is no bus); the two
// tests below tell the HDL writers how a row is written in generated code.
//
// Importers and scripts build waveforms in time order through the "future"
// events: each call names the state that begins at a time, and the signal
// closes the state that was waiting (its PendingState, with PendingExState
// for vectors) with an event at that time.  An event carries the state of
// the segment that ends at it, so the state just read is kept waiting until
// the next change.  Equal consecutive states merge into one segment, and a
// state that lasts no time is dropped.  Calls for one signal come in
// non-decreasing time order; an importer ends a file by closing every
// signal's waiting state at the common last time with the state "X".
#include "model/signals/tsignal.h"

// Driven as stimulus: the row's action type is 0 and it is not simulated in
// the current run.
bool IsStimulusSignal(const TSignalObj& row);
// A bidirectional port: the direction is exactly "inout" or "persistent
// inout" (letter case counts).
bool IsInoutSignal(const TSignalObj& row);

class TSmallEventBlock;
// The compact block that ends a row's events when no cursor stands on it
// (its last event may then be read and moved in place); null otherwise, and
// for a clock.
TSmallEventBlock* UnwatchedLastBlock(TSignal& signal);

// One-bit signals: the waiting state ends at t, and state waits.
void AddFutureEvent(TSignal& signal, char state, double t);
// Vector values: as AddFutureEvent, with exState the value that begins at t;
// a segment continues only when both state and value repeat.
void AddFutureExStateEvent(TSignal& signal, char state, const char* exState, double t);
