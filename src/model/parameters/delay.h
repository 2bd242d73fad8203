#pragma once
// TDelay: an ending edge follows a starting edge after at least the
// minimum and at most the maximum of the delay's value.
//
// Delays move edges.  When the starting edge moves or the value changes,
// the ending edge recomputes its times from every delay that ends on it
// (the edge's delay rule combines them), and the move travels on along the
// delays that start there.  When the user drags the ending edge, the delay
// pulls its starting edge along.  A chain of delays is worked off from a
// queue, never by nested calls, so chains of any length follow a move.
//
// Two special delays share the class: the internal zero delay
// ("$$ZERODELAY") that binds bus edges to the edges of their members, and
// the clock buffer delay (TClockDelay, model/parameters/clockdelay.h).
#include <iosfwd>

#include "core/dlist.h"
#include "model/parameters/parm.h"

class TDelay;

// The delays that start, or end, at one event.
class TDelayList : public DList<TDelay*> {};

class TDelay : public TParm {
 public:
  // A delay between the edges with a new (or shared) value; then Init.
  TDelay(const TSmartEvent& start, const TSmartEvent& end);
  // A delay on an existing value; then Init.
  TDelay(const TSmartEvent& start, const TSmartEvent& end, TParmData* value, bool flag);
  // Without edges or value (the reader's and the clock buffer's); Init does
  // nothing then.
  TDelay();
  ~TDelay() override;

  static const char* AutoNamePrefix;  // "D"

  // An automatic name for a nameless value; "BooleanExpression" = "TRUE".
  void Init();

  // --- The internal zero delay ---------------------------------------------------
  void MakeZeroDelay();
  bool IsZeroDelay(const TEventIterator& from, const TEventIterator& to) const;

  // --- Times (base units) --------------------------------------------------------------
  // The ending edge's earliest (latest) time from this delay, clamped into
  // [0, the drawing window's maximal time].
  void CalcMinTime(double& t) const;
  void CalcMaxTime(double& t) const;
  double GetEndMaxTime() const;
  double GetUncertainty() const;
  // The "DCORR" property as a number (0 when absent).
  long double GetCorFactor() const;
  // The delay sets the ending edge's minimum or maximum (within the time
  // tolerance); WasDominant on the times before the current move.
  bool IsDominant() const;
  bool WasDominant() const;

  // --- Clock counting -------------------------------------------------------------------
  bool IsClocked() const;
  TMyString GetClockName() const;
  TMyString GetClockEdge() const;
  long long GetMinEdgeCount() const;
  long long GetMaxEdgeCount() const;

  // --- Edge reactions --------------------------------------------------------------------
  void StartingEventMoved(bool toHead);
  void EndingEventMoved();
  // Moves the starting edge for the ending edge's new times under its rule;
  // true when it moved.
  bool MoveStartingEdge();

  // --- Overrides ---------------------------------------------------------------------------
  bool GetMargins(double& minMargin, double& maxMargin) override;
  TParmType GetParmType() const override { return kParmDelay; }
  TMyString GetDisplayStringPtr(unsigned& kind, bool plain) override;
  bool ParmTypeShown() const override;
  const TRect& CalcSelectRect() override;
  bool IsHidden() const override;
  void Rem(TParmIterator& at) override;
  bool IsRelative() const override { return false; }
  bool IsSample() const override { return false; }
  bool IsTriggeredSample() const override { return false; }
  bool IsSampleDelay() const override { return false; }
  bool IsDelay() const override { return true; }
  bool IsViolated() override;
  void Show(TGD& gd) override;
  TSigObjIterator GetContainingSignalI() override;
  void MinExprRecalculated() override;
  void MaxExprRecalculated() override;
  void EventMoved(TEventIterator it, bool toHead) override;
  bool FormsDelayLoopStart() override;
  bool FormsDelayLoop(TEventIterator& origin) override;
  void printOnTiming(std::ostream& os) override;
  bool IsDelayEnd(const TEventIterator& it) const override;
  bool XLocksEvent(const TEventIterator& it) override;
  void ClearTraverseFlags() override;
  bool SetEndEvent(TSmartEvent* edge) override;
  bool CausesDelayLoop() override;
  void GetStartEndPixels(int& x1, int& x2) override;
  bool RepaintIfPathColorChanged() override;
  void EnforceOnStartingEdge() override;

  // --- Added operations -------------------------------------------------------------------
  virtual COLORREF CalcCriticalPathColor();
  virtual COLORREF SetCriticalPathColor(TGD& gd);
  virtual void DrawEdgeConnectionArrow(TGD& gd, int x1, int x2, int yS, int yE, int yA, bool withText);
  // Reference counting; only the clock buffer delay counts.
  virtual void AddRef() {}
  virtual void Release() {}

 protected:
  // The parameter constructor without the delay's own set-up (clock buffer
  // delays).
  explicit TDelay(TParmType type) : TParm(type) {}
};

// Parameters told that an edge moved, waiting for their turn: a move
// travels along chains of delays by this queue, not by nested calls.
// While a queue is being worked off, further notifications join it.
void DeferNotifyParms(const TEventIterator& at, TParm* except, bool allButStartingDelays);
