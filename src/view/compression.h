#pragma once
// TCompressionList: the time breaks of one waveform window.
//
// A time break takes a stretch of time out of the display, so that the time
// after it is drawn right beside the time before it.  The list holds the
// breaks sorted by start; after CompactList no two overlap or touch.  Every
// conversion between a time and an x pixel goes through it.  Times are base
// time units.
#include <functional>

class TAttachable;
class TAttachableList;

struct TCompressionInfo {
  double StartTime = 0.0;
  double Length = 0.0;  // > 0; the break covers [StartTime, StartTime + Length]
  double End() const { return StartTime + Length; }
};

struct TCompressionListNode {
  TCompressionListNode(double start, double length) : Info(new TCompressionInfo{start, length}) {}
  ~TCompressionListNode() { delete Info; }
  TCompressionListNode(const TCompressionListNode&) = delete;
  TCompressionListNode& operator=(const TCompressionListNode&) = delete;
  TCompressionInfo* Info;
  TCompressionListNode* Next = nullptr;
};

class TCompressionList {
 public:
  TCompressionList() = default;
  ~TCompressionList() { DeleteList(); }
  TCompressionList(const TCompressionList&) = delete;
  TCompressionList& operator=(const TCompressionList&) = delete;

  // Ignored for a negative start or a length that is not positive.
  void AddCompression(double start, double length);
  // The first break with start <= t <= end (inclusive) or start < t < end.
  TCompressionInfo* GetCompressionContaining(double t, bool inclusive) const;
  TCompressionInfo* GetFirstCompressionAfterTime(double t) const;
  // Both times in one and the same break (edges included).
  bool IsRangeCompressed(double t1, double t2) const;
  void DeleteList();
  // Merges breaks that overlap or touch.
  void CompactList();
  // The lengths of the breaks lying strictly between the two times.
  double ComputeFullyContainedCompressionTime(double t1, double t2) const;
  // The full lengths of the breaks that the range between the times touches.
  double ComputeContainedCompressionTime(double t1, double t2) const;
  // How much of the time between t1 and t2 (either order) lies in breaks.
  double ComputeCompressedTimeBetween(double t1, double t2) const;
  // The time reached from t by moving a displayed distance (either sign).
  double AbsoluteAdd(double t, double displayed) const;
  bool IsEmpty() const { return Head == nullptr; }
  const TCompressionListNode* First() const { return Head; }

  // Rebuilds the list from the time markers of an attachable list, leaving
  // out `skip`.  `compressTime` answers a marker's compressed time (0 for a
  // marker that is not a time break); without it, the markers' own
  // compression times.
  void Rescan(TAttachableList& attachables, const TAttachable* skip,
              const std::function<double(const TAttachable&)>& compressTime = {});

 private:
  TCompressionListNode* Head = nullptr;
};
