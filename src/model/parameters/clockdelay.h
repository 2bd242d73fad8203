#pragma once
// Clock buffer delays.
//
// Each edge of a buffered clock comes later than its ideal edge by the
// clock's rising or falling buffer delay.  When the event store asks which
// delay places such an edge, the answer is a TClockDelay made on the spot
// from the ideal (or the reference clock's) edge to the buffered edge; it
// lives in its handles (TSmartDelayPtr) and is deleted with the last one.
//
// TClockBufferValues are a clock's two buffer values ("$$" + clock name +
// "_BufferRising" / "_BufferFalling", formulas "0" and "0" when made) and
// its three correlation groups.  Until the clock keeps them itself, the
// values of each clock are kept here, made on the first request and
// following the clock's name and buffer formulas.
#include "model/parameters/delay.h"
#include "model/parameters/parmdatalist.h"

class TClock;

class TClockDelay : public TDelay {
 public:
  // A type-1 parameter without edges; reference count 0.
  TClockDelay();
  ~TClockDelay() override;

  // The clock recomputes its own edges when a buffer formula changes.
  void MinExprRecalculated() override {}
  void MaxExprRecalculated() override {}
  void AddRef() override { ++fRefCount; }
  // At 0 the delay deletes itself.
  void Release() override;
  int GetRefCount() const { return fRefCount; }

 private:
  int fRefCount = 0;
};

struct TClockBufferValues {
  TParmData Rising;
  TParmData Falling;
  TCorrelationGroup RisingGroup;
  TCorrelationGroup FallingGroup;
  TCorrelationGroup RisingFallingGroup;
};

// Makes the values and groups for the clock name: names, formulas "0" and
// "0", rich-text names, group memberships; the formulas are named MinLH,
// MaxLH (rising) and MinHL, MaxHL (falling).
void CreateClockBufferDelays(TClockBufferValues& values, const char* clockName);
// The values and groups take the names built from a new clock name.
void NameClockBufferDelays(TClockBufferValues& values, const char* clockName);

// The buffer values of a clock (kept here until the clock keeps them).
TClockBufferValues& GetClockBufferValues(TClock& clock);
// Forgets the values of a clock that goes away.
void DestroyClockBufferDelays(TClock& clock);

// The rising (falling) buffer delay that ends on the clock edge, or a null
// handle: none for a clock faster than its reference clock (divisor below
// 1) and none for an unbuffered edge of a clock without reference clock.
TSmartDelayPtr GetRisingDelay(TClock& clock, const TSmartEvent& edge);
TSmartDelayPtr GetFallingDelay(TClock& clock, const TSmartEvent& edge);
