#include "model/events/eventlist.h"

#include "model/events/smallevent.h"
#include "platform/kvassert.h"

TEventBlockList::TEventBlockList() { ClearList(); }

TEventBlockList::~TEventBlockList() { Flush(1); }

void TEventBlockList::ClearList() {
  head.next = &tail;
  head.prev = &head;
  tail.prev = &head;
  tail.next = &tail;
  head.BlockStartTime = 0.0;
  tail.BlockStartTime = 0.0;
  IEventBlock::EventCountsChanged();
}

void TEventBlockList::AddAtTail(IEventBlock* b) { tail.prev->AddEventBlockAfter(b); }

void TEventBlockList::AddAtHead(IEventBlock* b) { head.AddEventBlockAfter(b); }

void TEventBlockList::Flush(int del) {
  IEventBlock* b = head.next;
  while (b && b != &tail) {
    IEventBlock* following = b->next;
    if (del) delete b;
    b = following;
  }
  ClearList();
}

int TEventBlockList::getItemsInContainer() const {
  int n = 0;
  for (const IEventBlock* b = head.next; b && b != &tail; b = b->next) ++n;
  return n;
}

int TEventBlockList::getPos(const IEventBlock* block) const {
  int n = 0;
  for (const IEventBlock* b = head.next; b && b != &tail; b = b->next, ++n)
    if (b == block) return n;
  return -1;
}

bool TEventBlockList::BlockStartTimesOK() const {
  double running = 0.0;
  for (const IEventBlock* b = head.next; b && b != &tail; b = b->next) {
    if (b->BlockStartTime != running) return false;
    running = b->GetLastEventTime();
  }
  return running == tail.BlockStartTime;
}

void TEventBlockList::detach(IEventBlock*) { KV_ASSERT(false); }

TEventIterator TEventList::peekHead() { return TEventIterator(*this, head.next, 0); }

TEventIterator TEventList::peekTail() {
  IEventBlock* last = tail.prev;
  return TEventIterator(*this, last, last->GetNumberOfEvents() - 1);
}

void TEventList::AddEvent(TFileEventInfo& info) { tail.prev->AddEventAfter(info); }

void TEventList::AddSmallEvent(char state, double time, const char* exState, unsigned driven) {
  if (!isEmpty()) {
    tail.prev->AddSmallEventAfter(state, time, exState, driven);
    return;
  }
  auto* b = new TSmallEventBlock(TSmallEventBlock::kDefaultCapacity);
  b->FillNextSmallEvent(state, time, exState, driven);
  AddAtTail(b);
}

void TEventList::AppendSmallEvent(char state, double time, const char* exState, unsigned driven) {
  IEventBlock* last = tail.prev;
  if (last != &head && last->IsSmallEventBlock()) {
    auto* b = static_cast<TSmallEventBlock*>(last);
    if (b->GetNumberOfEvents() < b->GetCapacity()) {
      b->AppendSharedEvent(state, time, exState, driven);
      return;
    }
  }
  auto* b = new TSmallEventBlock(TSmallEventBlock::kDefaultCapacity);
  b->BlockStartTime = tail.BlockStartTime;
  b->AppendSharedEvent(state, time, exState, driven);
  last->AddEventBlockAfter(b);
}

int TEventList::AppendSmallEvents(const TAppendedEvent* events, int n) {
  int found = 0;
  while (n > 0) {
    IEventBlock* last = tail.prev;
    TSmallEventBlock* b = nullptr;
    if (last != &head && last->IsSmallEventBlock()) {
      b = static_cast<TSmallEventBlock*>(last);
      if (b->GetNumberOfEvents() >= b->GetCapacity()) b = nullptr;
    }
    if (!b) {
      b = new TSmallEventBlock(TSmallEventBlock::kDefaultCapacity);
      b->BlockStartTime = tail.BlockStartTime;
      // The block joins the list with its first event, as AppendSmallEvent
      // adds it; the rest of the run follows inside the list.
      if (events->fresh) b->FillNextSmallEvent(events->state, events->time, events->exState, 1);
      else b->AppendSharedEvent(events->state, events->time, events->exState, 1);
      if (!events->fresh && events->exState && *events->exState && b->GetRecord(0)->IsShared()) ++found;
      last->AddEventBlockAfter(b);
      ++events;
      --n;
    }
    const int room = static_cast<int>(b->GetCapacity() - b->GetNumberOfEvents());
    const int take = n < room ? n : room;
    found += b->AppendSharedEvents(events, take);
    events += take;
    n -= take;
  }
  return found;
}

void TEventList::AddBigEvent(char state, double minTime, double maxTime, const char* exState) {
  tail.prev->AddBigEventAfter(state, minTime, maxTime, exState);
}

void TEventList::AddCopyEvent(const TEventIterator& it) {
  TEventIterator source(it);
  source.AddCopyOfThisTo(this);
}

long long TEventList::GetNumberOfEvents() const {
  long long n = 0;
  for (const IEventBlock* b = head.next; b && b != &tail; b = b->next) n += b->GetNumberOfEvents();
  return n;
}
