#pragma once
// A signal's event list.
//
// The events stand in a chain of event blocks between two sentinel blocks,
// `head` and `tail`, each a default big event at time 0.0 holding one
// (non-)event.  The sentinels are not events of the signal.  In an empty list
// the head's next is the tail and the tail's prev the head; the head's prev
// and the tail's next point at themselves.  The list owns its real blocks.
#include "model/events/bigevent.h"
#include "model/events/eventiterator.h"

struct TAppendedEvent;

class TEventBlockList {
 public:
  TEventBlockList();
  // Deletes the blocks still in the list.
  ~TEventBlockList();
  TEventBlockList(const TEventBlockList&) = delete;
  TEventBlockList& operator=(const TEventBlockList&) = delete;

  // Resets the links and the sentinels' start times to the empty state; the
  // real blocks are neither deleted nor unlinked (use it on a fresh list or
  // after Flush).
  void ClearList();
  void AddAtTail(IEventBlock* b);
  void AddAtHead(IEventBlock* b);
  // Forgets every real block, deleting each when del is non-zero (their
  // cursors become unattached).
  void Flush(int del);
  int getItemsInContainer() const;
  // 0-based position among the real blocks, -1 when absent.
  int getPos(const IEventBlock* b) const;
  // Every real block and the tail start exactly at the last event time of
  // the block before them, the first at 0.0.
  bool BlockStartTimesOK() const;
  bool AllDeltaTimesArePositive() const { return true; }
  bool EventsAreTimeSequential() const { return true; }
  // A block leaves the list through RemoveBlockFromEventList: an internal
  // error.
  void detach(IEventBlock* b);

  TBigEvent head;
  TBigEvent tail;
};

class TEventList : public TEventBlockList {
 public:
  // On the first event (the tail sentinel when empty).
  TEventIterator peekHead();
  // On the last event (the head sentinel, index 0, when empty).
  TEventIterator peekTail();
  TEventIterator Peek() { return peekTail(); }

  // Appends an event read from a file: plain events go into compact blocks
  // of up to 1000, others become big events.
  void AddEvent(TFileEventInfo& info);
  void AddSmallEvent(char state, double time, const char* exState, unsigned driven);
  // The same for an importer that appends many events: a value that
  // repeats at an equal spacing shares its record with the last ones like
  // it (see TEventAllocator::NewTextEvent).
  void AppendSmallEvent(char state, double time, const char* exState, unsigned driven);
  // A run of driven events appended in order, as AppendSmallEvent would one
  // by one, with the list's last block looked up once per block filled.
  // Gives the number of texts looked up that shared a recent record.
  int AppendSmallEvents(const TAppendedEvent* events, int n);
  // Joins a compact block that holds at least one event at the list's end
  // (a reader that fills its blocks itself: TSmallEventBlock::FreeSlots);
  // its start time becomes the list's last event time.
  void JoinBlock(IEventBlock* b) { tail.prev->AddEventBlockAfter(b); }
  void AddBigEvent(char state, double minTime, double maxTime, const char* exState);
  // Appends a copy of the event under it (which may stand in another list).
  void AddCopyEvent(const TEventIterator& it);
  // Appends a clock's computed edges (defined with the clock block).
  void AddClockEventBlock(TClock* clock, bool buffered);
  void flush(int del) { Flush(del); }
  bool isEmpty() const { return head.next == &tail; }
  long long GetNumberOfEvents() const;
  IEventBlock* GetFirstEventBlock() const { return head.next; }
};
