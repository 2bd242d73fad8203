#pragma once
// TSampleDelay: the delayed transition that a sample's THEN or ELSE action
// drives, drawn from the sample to the edge it makes happen.
//
// It runs from the sample's ending edge (the sampled row) to the driven
// edge and carries a value of its own named after the sample.  Unlike a
// delay it moves no edge: its value only labels and colours it.  It enters
// only its ending event's parameter list.
#include <iosfwd>

#include "model/parameters/delay.h"

class TSample;

// 0 the THEN action, 1 the ELSE action; 2 not yet known (the reader's).
using TSampleDelayType = int;

class TSampleDelay : public TDelay {
 public:
  // The reader's: kind 2, no owner, no value.
  TSampleDelay();
  // A delay of the sample's branch with a new value (the sample names it).
  TSampleDelay(TSample* owner, TSampleDelayType kind);
  // A delay of the sample's branch on the diagram's value of that name; the
  // creator connects it by name.
  TSampleDelay(TSample* owner, TSampleDelayType kind, const TMyString& name);
  ~TSampleDelay() override;

  // The starting edge becomes the owner's ending edge, the ending edge the
  // given one.
  void Setup(TSmartEvent* edge);
  void EndingEventMoved();
  // Removes itself from the diagram's list.
  virtual void Rem();

  TSample* GetOwner() const { return Owner; }
  void SetOwner(TSample* owner);
  void DropOwner() { Owner = nullptr; }
  TSampleDelayType GetKind() const { return Kind; }
  void SetKind(TSampleDelayType kind) { Kind = kind; }
  const TMyString& GetOwnerID() const { return OwnerID; }
  void SetOwnerID(const char* id) { OwnerID = id ? id : ""; }

  bool GetMargins(double& minMargin, double& maxMargin) override;
  TParmType GetParmType() const override { return kParmSampleDelay; }
  bool IsVisible() override;
  bool ParmTypeShown() const override;
  TMyString GetInstanceFromToString() override;
  bool IsHidden() const override;
  void Rem(TParmIterator& at) override;
  void JustUndeleted() override;
  bool IsRelative() const override { return false; }
  bool IsSample() const override { return false; }
  bool IsTriggeredSample() const override { return false; }
  bool IsSampleDelay() const override { return true; }
  bool IsDelay() const override { return false; }
  void Show(TGD& gd) override;
  void MaxExprRecalculated() override;
  void EventMoved(TEventIterator it, bool toHead) override;
  void printOnTiming(std::ostream& os) override;
  void AddToEventParmLists() override;
  void RemoveFromEventParmLists() override;
  void ClearTraverseFlags() override;
  bool SetStartEvent(TSmartEvent* edge) override;
  bool SetEndEvent(TSmartEvent* edge) override;
  void GetStartEndPixels(int& x1, int& x2) override;
  bool RepaintIfPathColorChanged() override { return false; }
  bool OkToUndelete() override;
  COLORREF CalcCriticalPathColor() override;
  void AddRef() override {}
  void Release() override {}
  bool ReadKindField(TFieldType code, TFileParse& in, bool& ok) override;

  // Where the record's owner reference was read (messages after linking).
  int OwnerLine = 0;

 private:
  void SetDefaults();
  // The owner's sample point (0 without an owner).
  double OwnerSamplePoint() const;

  TSampleDelayType Kind = 2;
  TSample* Owner = nullptr;
  TMyString OwnerID;
};
