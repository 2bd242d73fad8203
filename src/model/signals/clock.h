#pragma once
// Clocks.
//
// A clock is a row whose edges are never edited one by one: they follow from
// a handful of formulas (period, duty cycle, offset, rise and fall
// uncertainties, rise and fall jitter) or, for a derived clock, from another
// clock (its reference clock) scaled by a divisor and shifted by a pulse
// width and a pulse offset counted in the reference's edges.  The clock owns
// the formulas, keeps the last valid value of each, and hands the values to
// its two clock event blocks, which compute any edge on demand.
//
// Edge n carries state '0' when n is even and '1' when it is odd (swapped
// while the effective invert is set).  An event carries the state of the
// segment that ends at it, so a '0' edge is a rising edge: it takes the rise
// uncertainties and the rise jitter.  Edges 2k and 2k+1 lie at offset +
// k * period and offset + k * period + period * duty / 100.
//
// The clock buffer is two delays, rising and falling, whose minimum and
// maximum formulas are the clock's four uncertainty formulas, and three
// correlation groups; their names follow the clock's name ("$$" + name +
// "_BufferRising", "_BufferFalling", "_BufferRisingFalling").  Until the
// parameter values exist in the model, TClockBuffer below holds these
// formulas and names for the clock.
//
// Derived clocks observe their reference clock: a change of its edges
// (notification code 3) recomputes theirs, so chains of derived clocks
// update in order.  Cycles are refused when a reference is chosen.
#include <iosfwd>
#include <memory>
#include <vector>

#include "core/mystring.h"
#include "core/observer.h"
#include "model/expr/exprobj.h"
#include "model/signals/tsignal.h"

class TClockEventBlock;
class TSigObjIterator;
class TAttachableList;
struct TBufferClockDlg;

// The buffer delays and correlation groups of one clock: names, the four
// uncertainty formulas, and the groups' percentages.  The clock owns it.
struct TClockBuffer {
  struct TBufferDelay {
    TMyString Name;
    std::unique_ptr<TMinExpr> MinExpr;
    std::unique_ptr<TMaxExpr> MaxExpr;
  };
  struct TBufferGroup {
    TMyString Name;
    int Percentage = 100;
  };
  TBufferDelay Rising;        // its formulas are MinLH and MaxLH
  TBufferDelay Falling;       // MinHL and MaxHL
  TBufferGroup RisingGroup;   // holds the rising delay
  TBufferGroup FallingGroup;  // holds the falling delay
  TBufferGroup RisingFallingGroup;  // holds both
};

class TClock : public TSignal, public TObserverMgr, public TObserver {
 public:
  // The prefix of automatic clock names ("CLK" until the options set it).
  static TMyString AutoNamePrefix;

  // Defaults: the default period, offset 0, duty 50, no uncertainty or
  // jitter, divisor 1, pulse width 1, pulse offset 0, not inverted, MHz,
  // master and reference "None"; every formula empty but the four
  // uncertainties ("0").  With autoName the clock names itself "CLK" + n.
  explicit TClock(bool autoName);
  // A copy under a new name (clocks pasted at a later time): values and
  // formulas of the source, no reference clock, master "None".
  TClock(const char* newName, TClock& source, char state);
  ~TClock() override;

  // --- Naming ---------------------------------------------------------------
  // Renames the row, then the buffer delays and groups.
  void SetName(const char* newName) override;
  // TNamedObj's rules; then the diagram's invalid formulas are read again and
  // the formulas referring to this clock take the new name.
  int TryName(const char* text) override;
  // The form rule of every name (a clock is never a spacer).
  int IsBadName(const char* text) const override;

  // --- Formulas ---------------------------------------------------------------
  // Each sets the formula's text, parses it (which recalculates the clock)
  // and answers its error code (0 valid, 7 empty).
  char SetPeriodExprStr(const char* text);
  char SetOffsetExprStr(const char* text);
  char SetMaxUncertRiseExprStr(const char* text);
  char SetMaxUncertFallExprStr(const char* text);
  char SetMinUncertRiseExprStr(const char* text);
  char SetMinUncertFallExprStr(const char* text);
  char SetRiseJitterExprStr(const char* text);
  char SetFallJitterExprStr(const char* text);
  char SetDutyExprStr(const char* text);
  char SetDivisorExprStr(const char* text);
  char SetPulseWidthExprStr(const char* text);
  char SetPulseOffsetExprStr(const char* text);
  char GetPeriodErrorCode() const { return static_cast<char>(PeriodExpr->GetErrorCode()); }
  // The period formula's result, whatever the period value is.
  double GetPeriodResult() const { return PeriodExpr->GetValue(); }
  // The formula a reference "clock.attr" names: "Period" (also the empty
  // attribute), "Offset", "MinLH", "MaxLH", "MinHL", "MaxHL", "JRise",
  // "JFall", "Duty"; null for any other.
  TExpr* GetAttrExpr(const char* attr) const;

  void ReparseExprs() override;
  void ReparseInvalidExprs() override;
  // The base or the display unit changed: the time formulas are written
  // again in the new display unit, then every formula is parsed again.
  void BaseTimeUnitChanged(int decades);
  // Takes the valid results as the clock's values and recomputes the edges
  // unless a formula in use is in error.
  void ExprRecalculated(TExpr* changed) override;
  bool IsClock() const override { return true; }
  // As a signal's removal; then the formulas that refer to the clock's
  // period, offset, uncertainties and duty are parsed again without it, and
  // those formulas drop their tokens until the clock comes back.
  void Rem(TSigObjIterator& it) override;

  // --- Reference clock and inversion ------------------------------------------
  void SetInvert(bool invert);
  bool GetInvert() const { return Invert; }
  bool GetEffectiveInvert() const { return EffectiveInvert; }
  void SetReferenceClockNameOnly(const char* refName);
  // Stores the name (null keeps the stored one) and resolves it to a clock
  // row of the active diagram; the clock itself or one derived from it is
  // refused and the name becomes "None".
  void SetReferenceClockFromName(const char* refName);
  void SetReferenceClock(TClock* clock);
  TClock* GetReferenceClock() const { return ReferenceClock; }
  const TMyString& GetReferenceClockName() const { return ReferenceClockName; }
  // True when following the reference clocks from this one's reaches clock.
  bool IsDescendantOf(const TClock* clock) const;
  // The reference clock's edges moved.
  void ObserverNotified(int code, void* data) override;
  // After a file was read: the reference name is resolved.
  bool ProcessSignal(TFileParse& in) override;
  void SetMasterClockName(const char* masterName) { MasterClockName = masterName; }
  const TMyString& GetMasterClockName() const { return MasterClockName; }
  // The first clock row named as the master clock; null for "None".
  TClock* GetMasterClockPtr() const;

  // --- Edges ------------------------------------------------------------------
  // Derived values first, then both blocks recompute, then the clocks
  // derived from this one hear of it (code 3, this clock as data).
  void MoveEdges();
  void SetClockPropertiesFromSubClockProperties();
  char GetState(long long n) const;
  // The number of the first edge that can still lie at or after t.
  long long CalcEventNumAtTime(double t);
  // The reference edge at which this clock's edge n starts.
  long long GetStartEventNumberFromReferenceClock(long long n) const;
  TEventIterator GetStartEventFor(TEventIterator& edge);
  TEventIterator GetFirstUnbufferedEventI();
  // The row's own list starts with its clock event block.
  bool IsOk() const override;
  void GetStateVariables(TStateVariableIterator* it, TStateVariableList* list) override;
  TClockEventBlock* GetClockEventBlock() const;
  TClockEventBlock* GetUnbufferedClockEventBlock() const;
  // A cursor on edge n, owned by the caller.
  TEventIterator* NewEventI(long long n);

  using TSignal::GetNextEvent;
  bool GetNextEvent(double t, TEventIterator& it) override;
  bool GetNextEventMax(double t, TEventIterator& it) override;
  void GetPrevEvent(TEventIterator from, TEventIterator& it) override;
  TEventIterator GetNearestEvent(double t) override;
  // A clock has no last event: a cursor on nothing.
  TEventIterator GetLastEvent() override;
  TEventIterator GetLastEventI() override { return GetLastEvent(); }
  // The drawing cursor goes to the first edge whose maximum time is at or
  // after t.
  void SetVisibleI(double t) override;
  // The latest edge that carries something; 0.0 when none does.
  double GetLastEventTime() override;
  // 1 / period in seconds, in single precision.
  float GetFrequencyHz() const;

  // --- Cycle editing ------------------------------------------------------------
  // n edges are inserted ahead of it's edge: later real events renumber.
  void InsertEdges(TEventIterator& it, long long n);
  // n edges from it's edge on are removed (with an undelete record).
  void DeleteEdges(const TSigObjIterator& row, TEventIterator& it, long long n);
  void ShoveEvents(double t, double dt);
  void CopyExStates(double from, double to, double dest, bool inserted);
  void RemoveSegment(double t, double dt, TAttachableList& attachables, TParmList& parms);
  // Converts the values, and the time constants of the time formulas, for a
  // change of the base unit; a period that ends under 0.5 becomes 0.5.
  void Scale(TUnit u) override;

  // --- Drawing (clockdraw.cpp) --------------------------------------------------
  void Show(TGD& gd, double t0, double t1, TSigObjIterator& row) override;
  void ShowExtras(TGD& gd) override;
  void ShowExtras(TGD& gd, double t0, double t1, int unused) override;
  // A formula in use is in error, or its value cannot be drawn.
  bool IsBadClock() const;
  void DoubleClick() override { EditClock(); }
  void EditClock();

  // --- Row kind -------------------------------------------------------------------
  bool IsPlainSignal() const override { return false; }
  bool IsLocked() const override { return true; }
  bool IsClockRow() const override { return true; }
  int GetRowKind() const override { return 1; }
  void CalcEventNumbers() override {}
  TClock* ToClock() override { return this; }

  // --- Frequency units and texts ------------------------------------------------------
  // The unit the clock dialog shows the period in: base for GHz, base + 1
  // for MHz, base + 2 for kHz.
  TUnit GetClkDlgUnit() const;
  // The number of the text in that unit as base units; beyond the largest
  // time it is clipped to it.
  double ConvertStrBaseToTime(const TMyString& text, TUnit unit, bool& clipped) const;
  TMyString ConvertTimeToStrBase(double t, TUnit unit) const;
  static void trimLeadingWS(char* s);
  // 100 display units in base units.
  static double GetDefaultClockPeriod();
  // The formula texts of a clock the user adds.
  void MakeDefault(double period);

  // --- The CLOCK record (clockrecord.cpp) ------------------------------------------
  void printOn(std::ostream& os);
  void printOn(TFileType type, std::ostream& os) override;
  // Reads the record whose header is the reader's current line.
  bool readFrom(TFileParse& in) override;
  // After the record was read and its formulas parsed: true when its latest
  // edge lies before the latest time a diagram holds; otherwise the input is
  // refused at the line of that edge (EdgeTimesHeld, recordlines.h).
  bool ReadEdgesHeld(TFileParse& in) const;
  // The debugging file "dump.clk" in the current directory.
  void Dump();
  // The clock's edges as the debugging file lists them.
  void DumpTo(std::ostream& os);

  // --- The clock dialog's transfer record ------------------------------------------
  void ClockToTransferBuffer(TBufferClockDlg& b);
  void TransferDlgBufferToClock(TBufferClockDlg& b);
  void TransferPeriodAndButtons(double period, TBufferClockDlg& b);
  void ChangeReferenceClock(TBufferClockDlg& b);

  // --- Values (base units; duty in percent) -------------------------------------------
  double GetPeriod() const { return Period; }
  double GetOffset() const { return Offset; }
  double GetDuty() const { return Duty; }
  double GetMaxUncertRise() const { return MaxUncertRise; }
  double GetMaxUncertFall() const { return MaxUncertFall; }
  double GetMinUncertRise() const { return MinUncertRise; }
  double GetMinUncertFall() const { return MinUncertFall; }
  double GetRiseJitter() const { return RiseJitter; }
  double GetFallJitter() const { return FallJitter; }
  double GetDivisor() const { return Divisor; }
  int GetPulseWidth() const { return PulseWidth; }
  int GetPulseOffset() const { return PulseOffset; }
  // The frequency unit flags.
  bool IsKHz() const { return KHz; }
  bool IsMHz() const { return MHz; }
  bool IsGHz() const { return GHz; }
  void SetFrequencyUnit(bool kHz, bool mHz, bool gHz) {
    KHz = kHz;
    MHz = mHz;
    GHz = gHz;
  }

  // The formulas (the uncertainties are the buffer delays').
  TExpr* GetPeriodExpr() const { return PeriodExpr.get(); }
  TExpr* GetOffsetExpr() const { return OffsetExpr.get(); }
  TExpr* GetDutyExpr() const { return DutyExpr.get(); }
  TExpr* GetMaxUncertRiseExpr() const { return MaxUncertRiseExpr; }
  TExpr* GetMaxUncertFallExpr() const { return MaxUncertFallExpr; }
  TExpr* GetMinUncertRiseExpr() const { return MinUncertRiseExpr; }
  TExpr* GetMinUncertFallExpr() const { return MinUncertFallExpr; }
  TExpr* GetRiseJitterExpr() const { return RiseJitterExpr.get(); }
  TExpr* GetFallJitterExpr() const { return FallJitterExpr.get(); }
  TExpr* GetDivisorExpr() const { return DivisorExpr.get(); }
  TExpr* GetPulseWidthExpr() const { return PulseWidthExpr.get(); }
  TExpr* GetPulseOffsetExpr() const { return PulseOffsetExpr.get(); }
  const TClockBuffer& GetBuffer() const { return *Buffer; }
  TClockBuffer& GetBuffer() { return *Buffer; }

  // The unbuffered edges (jitter only).
  TEventList UnbufferedEvents;

 private:
  struct TClockSetUp;
  static TClockSetUp* gSetUp;

  void Init();
  // The clock's values and edges from its formulas as they stand.
  void RecalculateFromFormulas();
  // True when rewriting and parsing the formulas for a unit change of no
  // decades would change none of them.
  bool UnitChangeLeavesFormulas() const;
  std::vector<TExpr*> TimeExprs() const;
  // The buffer delays and groups, named after the clock, and the four
  // uncertainty formulas from them.
  void CreateClockBufferDelays();
  void NameBuffer();
  // Tells the clocks derived from this one that it is going away.
  void ReleaseDerivedClocks();
  void ApplyReadOldNumbers(TFileParse& in, const double old[6], const bool given[6]);
  // A record read without a period formula gets the text of the period the
  // clock has.
  void TakePeriodTextIfNone();

  // The edge of the highest number the record named, and its line: where
  // the edges lie is known only once the formulas are parsed.
  long long readLatestEdge = -1;
  int readLatestEdgeLine = -1;
  double Period = 0.0;
  std::unique_ptr<TPeriodExpr> PeriodExpr;
  std::unique_ptr<TOffsetExpr> OffsetExpr;
  std::unique_ptr<TClockBuffer> Buffer;
  TExpr* MaxUncertRiseExpr = nullptr;
  TExpr* MaxUncertFallExpr = nullptr;
  TExpr* MinUncertRiseExpr = nullptr;
  TExpr* MinUncertFallExpr = nullptr;
  std::unique_ptr<TJRiseExpr> RiseJitterExpr;
  std::unique_ptr<TJFallExpr> FallJitterExpr;
  std::unique_ptr<TDutyExpr> DutyExpr;
  double Offset = 0.0;
  bool Invert = false;
  bool EffectiveInvert = false;
  double MaxUncertRise = 0.0;
  double MaxUncertFall = 0.0;
  double MinUncertRise = 0.0;
  double MinUncertFall = 0.0;
  double RiseJitter = 0.0;
  double FallJitter = 0.0;
  double Duty = 50.0;
  bool KHz = false;
  bool MHz = true;
  bool GHz = false;
  TMyString MasterClockName;
  TMyString ReferenceClockName;
  TClock* ReferenceClock = nullptr;
  std::unique_ptr<TMinExpr> DivisorExpr;
  std::unique_ptr<TMinExpr> PulseWidthExpr;
  std::unique_ptr<TMinExpr> PulseOffsetExpr;
  double Divisor = 1.0;
  int PulseWidth = 1;
  int PulseOffset = 0;
};

// The reader of the CLOCK block of the native file (the program installs it
// at start-up, with the other block readers).
void InstallClockBlockReader();
void RemoveClockBlockReader();

// Two times are the same time when they differ by at most QORTIME_ZERO
// (2^-10 base units).
inline constexpr double kClockTimeTolerance = 0.0009765625;
