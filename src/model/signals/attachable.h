#pragma once
// Attachables: annotations (text objects and time markers) whose place
// follows something in the waveform: a time, an edge of a row, the segment
// an edge begins, or a row.
//
// An edge-anchored object is registered in its edge's attachable list, so
// a moved edge carries it along; re-anchoring first unregisters it.  The
// ATTACH line records the anchor inside the kinds' own records.
#include <iosfwd>
#include <utility>
#include <vector>

#include "core/dlist.h"
#include "core/dlistiter.h"
#include "model/parameters/smartevent.h"
#include "platform/gdiclass.h"

class TGD;
class TFileParse;
class TSignalObj;
class TSigObjList;

enum TAttachment : std::int32_t {
  AttachedToTime = 0,
  AttachedToEdge = 1,
  AttachedToSegment = 2,
  AttachedToSignal = 3,
};

class TAttachable {
 public:
  TAttachable();
  // A copy of *se as the anchor, of that kind; not registered with the edge.
  TAttachable(TSmartEvent* se, POINT pt, TAttachment kind);
  // Every field but OldPaintRect; a smart event of its own.
  TAttachable(const TAttachable& other);
  TAttachable& operator=(const TAttachable&) = delete;
  // Neither unregisters from the edge nor leaves a list.
  virtual ~TAttachable();

  // --- Changes ----------------------------------------------------------------
  virtual void SetY(int y);
  virtual void Move(int x, int y);
  virtual void MoveToTime(double t, int y);
  virtual TRect& CalcPaintRect() { return PaintRect; }
  virtual TRect& GetSelectRect() { return PaintRect; }
  virtual void Show(TGD&, double, double, int) {}
  // Where the object writes its one-line label (left and right pixel, and
  // the top of the row it writes in) when it has one.
  virtual bool LabelSpan(TGD&, int& left, int& right, int& row) {
    (void)left, (void)right, (void)row;
    return false;
  }
  virtual bool IsEndDiagramMarker() const { return false; }
  // 3 a text object, 5 a time marker.
  virtual int GetSelType() const { return 0; }
  virtual void printOn(std::ostream&) {}
  virtual bool readFrom(TFileParse&) { return false; }

  // --- Queries ----------------------------------------------------------------
  // For a segment anchor: the time of the edge that begins the segment.
  double GetTime() const;
  int GetYPixelOffset() const;
  bool IsMarker() const { return GetSelType() == 5; }
  bool IsAttachedTo(const TSignalObj* row) const;
  bool IsEdgeAnchored() const { return Attachment == AttachedToEdge || Attachment == AttachedToSegment; }

  // --- Re-anchoring -------------------------------------------------------------
  void FixToTime();
  void FixToSignal();
  void FixToSmartEvent(TSmartEvent* se, TAttachment kind);
  // After an undelete: an edge or segment anchor registers with its edge
  // again.
  void RestoreEventLink();
  // Before an edit rebuilds the row's events: on a valid edge, n is kept as
  // the edge's number and the object leaves the edge; otherwise the kept
  // number becomes -1.
  void SaveEventNumber(long long n);
  // Back onto event number n of its row (the last event when the row has
  // fewer), registered there.
  void RestoreEventNumber();
  // Unregisters from the edge (edge anchors), then leaves the active
  // diagram's attachable list and is destroyed; not in the list: nothing.
  void Delete();

  // --- The ATTACH line ----------------------------------------------------------
  void printAttachment(std::ostream& out);
  bool AttachTo(TFileParse& fp);

  // --- Data ---------------------------------------------------------------------
  TSmartEvent* SmartEvent = nullptr;  // owned, never null
  double YOffset = 0.0;               // slots
  double Time = 0.0;
  double RelativeTime = 0.0;
  std::int32_t RelativePixel = 0;
  TAttachment Attachment = AttachedToTime;
  bool Hidden = false;
  TRect OldPaintRect{0, 0, 0, 0};
  TRect PaintRect{0, 0, 0, 0};
  TRect SelectRect{0, 0, 0, 0};
  long long SavedEventNumber = -1;
  // The line below its place the label takes so as not to cover the label
  // of an object just left of it (0: its own place); set by each drawing.
  int LabelLane = 0;

 private:
  void UnregisterFromEdge();
};

int operator==(TAttachable& a, TAttachable& b);

// The object lies in the block (from, to]: a time or an edge's latest time
// inside it, a segment wholly inside it; a row anchor never.
bool DoesAttachableFit(const TAttachable& a, double from, double to);

class TAttachableList : public DList<TAttachable*> {
 public:
  // Copies the list's edge and segment anchored objects that lie in the
  // block (from, to] on rows of `source` (or rows copied from them) into
  // `target`, each onto the row of `targetRows` at the same position,
  // moved by shift.  With `fresh` the copies go into the diagram: markers
  // are named anew and the copies registered with their edges; otherwise
  // they only point at the target rows' events.
  void CopyAttachablesToAnotherList(TSigObjList& source, double from, double to, TAttachableList& target,
                                    TSigObjList& targetRows, double shift, bool fresh);
  // The drawing pass: every object that does not lie wholly inside one
  // compressed stretch and whose row is not hidden by the display filters.
  void Show(TGD& gd, double t0, double t1, int bottom);
  // Gives each shown object's label its line (LabelLane).
  static void PlaceLabels(TGD& gd, const std::vector<TAttachable*>& shown);

  // The blank top row that automatic text placement adds, once a diagram.
  bool TopRowAdded = false;
};

// The line each label takes so that none is written over one to its left:
// the spans (left and right pixel) come sorted by left; a label goes to the
// first line (0 the label's own place) where it is clear of the last label
// written there.
std::vector<int> StackLabelLanes(const std::vector<std::pair<int, int>>& spans);

class TAttachableIterator : public DListIterator<TAttachable*> {
 public:
  TAttachableIterator() = default;
  explicit TAttachableIterator(TAttachableList& list) : DListIterator<TAttachable*>(list) {}
  TAttachable* PreIncSkipHid();
  TAttachable* PostIncSkipHid();
  TAttachable* PreDecSkipHid();
  TAttachable* PostDecSkipHid();
  TAttachable* GoNextValidSkipHid();
};
