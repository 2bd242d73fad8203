#pragma once
// Setups and holds: time constraints between a data edge and a clock edge.
//
// Both start on the data edge and end on the clock edge.  They never move
// an edge: they measure the distance between their edges, compare it with
// the minimum and maximum of their value, and report a violation (drawn in
// red with "Red Parms").  A setup measures forward (clock minus data), a
// hold backward (data minus clock).
#include <iosfwd>

#include "model/parameters/parm.h"

class TTimeConstraint : public TParm {
 public:
  ~TTimeConstraint() override;
  bool GetMargins(double& minMargin, double& maxMargin) override;
  TMyString GetDisplayStringPtr(unsigned& kind, bool plain) override;
  const TRect& CalcSelectRect() override;
  bool IsRelative() const override { return true; }
  bool IsSample() const override { return false; }
  bool IsTriggeredSample() const override { return false; }
  bool IsSampleDelay() const override { return false; }
  bool IsDelay() const override { return false; }
  // A non-empty bound whose margin is below 0.
  bool IsViolated() override;
  void Show(TGD& gd) override;
  TSigObjIterator GetContainingSignalI() override;
  void MinExprRecalculated() override;
  void MaxExprRecalculated() override;
  void EventMoved(TEventIterator it, bool toHead) override;

  // The arrow head at the clock edge.
  virtual void DrawClockA(TGD& gd, int x, int y) = 0;
  // The time of the check in generated test benches.
  virtual double GetHDLGenerateTime() const;

  // The "HIDDEN" prefix and the keyword, then the common record; nothing
  // when a row of the edges is not written.
  void printOnKind(std::ostream& os, const char* keyword);

 protected:
  explicit TTimeConstraint(TParmType type) : TParm(type) {}
  TTimeConstraint(TParmType type, const TSmartEvent& start, const TSmartEvent& end) : TParm(type, start, end) {}
  TTimeConstraint(TParmType type, const TSmartEvent& start, const TSmartEvent& end, TParmData* value, bool flag);
  // An automatic name for a nameless value, else the table hears of it.
  void InitConstraint(const char* prefix);
};

class TSetup : public TTimeConstraint {
 public:
  TSetup() : TTimeConstraint(kParmSetup) {}
  TSetup(const TSmartEvent& start, const TSmartEvent& end) : TTimeConstraint(kParmSetup, start, end) {}
  TSetup(const TSmartEvent& start, const TSmartEvent& end, TParmData* value, bool flag)
      : TTimeConstraint(kParmSetup, start, end, value, flag) {}
  ~TSetup() override;

  static const char* AutoNamePrefix;  // "S"
  void Init() { InitConstraint(AutoNamePrefix); }

  TParmType GetParmType() const override { return kParmSetup; }
  bool ParmTypeShown() const override;
  const TRect& CalcSelectRect() override;
  bool IsHidden() const override;
  void printOnTiming(std::ostream& os) override { printOnKind(os, "SETUP"); }
  // Starting maximum, ending minimum.
  void GetStartEndPixels(int& x1, int& x2) override;
  void DrawClockA(TGD& gd, int x, int y) override { DrawRightA(gd, x, y); }
};

class THold : public TTimeConstraint {
 public:
  THold() : TTimeConstraint(kParmHold) {}
  THold(const TSmartEvent& start, const TSmartEvent& end) : TTimeConstraint(kParmHold, start, end) {}
  THold(const TSmartEvent& start, const TSmartEvent& end, TParmData* value, bool flag)
      : TTimeConstraint(kParmHold, start, end, value, flag) {}
  ~THold() override;

  static const char* AutoNamePrefix;  // "H"
  void Init() { InitConstraint(AutoNamePrefix); }

  TParmType GetParmType() const override { return kParmHold; }
  bool ParmTypeShown() const override;
  const TRect& CalcSelectRect() override;
  bool IsHidden() const override;
  // Measured backward: data minus clock.
  void GetDistance(double& dmin, double& dmax) override { ComputeDistance(dmin, dmax, false); }
  void printOnTiming(std::ostream& os) override { printOnKind(os, "HOLD"); }
  // Starting minimum, ending maximum.
  void GetStartEndPixels(int& x1, int& x2) override;
  void DrawClockA(TGD& gd, int x, int y) override { DrawLeftA(gd, x, y); }
};
