/*
 * Moves an event cursor through the linked blocks of an event list and leaves the work inside a
 * block to the block itself. The cursor's state is its block, an index in it and a cached absolute
 * time. Blocks receive the cursor as an argument for stepping, searching and editing, and report
 * their own changes back through ObserverNotified. The cursor therefore has to be registered as an
 * observer of exactly the block it stands on. SetEventBlock keeps that registration but resets the
 * time to the block's first event, so a caller wanting another event sets index and time
 * afterwards.
 */
#include "model/events/eventiterator.h"

#include <cstdint>

#include "model/events/bigevent.h"
#include "model/events/eventlist.h"
#include "platform/kvassert.h"

bool TEventIterator::ShoveFlag = false;
const TEventIterator NULL_EVENT_ITERATOR;
const char NOSTATE[] = "!";

TEventIterator::TEventIterator(TEventList& list, IEventBlock* block, long long index)
    : BlockIndex(index), fList(&list) {
  KV_ASSERT(block);
  SetEventBlock(block);
  // Has to follow SetEventBlock, which has just stored the time of event 0.
  EventTime = block->GetAbsoluteTime(index);
}

TEventIterator::TEventIterator(TBigEvent* event) { SetEventBlock(event); }

TEventIterator::TEventIterator(const TEventList& list) : fList(const_cast<TEventList*>(&list)) {
  SetEventBlock(list.head.next);
}

// Registers directly instead of through SetEventBlock, which would replace the copied time with
// that of the block's first event.
TEventIterator::TEventIterator(const TEventIterator& other)
    : TObserver(other), BlockIndex(other.BlockIndex), EventTime(other.EventTime), fList(other.fList) {
  fBlock = other.fBlock;
  if (fBlock) fBlock->AddObserver(this);
}

TEventIterator& TEventIterator::operator=(const TEventIterator& other) {
  if (this == &other) return *this;
  // Between two cursors on the same block the registration stays as it is; only index, time and
  // list are copied.
  if (fBlock != other.fBlock) {
    if (fBlock) fBlock->DeleteObserver(this);
    fBlock = other.fBlock;
    if (fBlock) fBlock->AddObserver(this);
  }
  fList = other.fList;
  BlockIndex = other.BlockIndex;
  EventTime = other.EventTime;
  return *this;
}

TEventIterator::~TEventIterator() {
  // The block must not keep a pointer to a destroyed cursor, which it would call at its next
  // notification.
  if (fBlock) fBlock->DeleteObserver(this);
}

void TEventIterator::SetEventBlock(IEventBlock* block) {
  if (block != fBlock) {
    // Registering again on the same block during its notification would have
    // the cursor called a second time in the same pass.
    if (fBlock) fBlock->DeleteObserver(this);
    fBlock = block;
    if (fBlock) fBlock->AddObserver(this);
  }
  // Runs even when the block is unchanged, and ignores BlockIndex: a cursor at index 3 gets the
  // time of event 0 until its caller corrects it.
  if (fBlock) EventTime = fBlock->GetAbsoluteTime(0);
}

void TEventIterator::attach(const TEventList& list) {
  fList = const_cast<TEventList*>(&list);
  StartAtHead();
}

// ---------------------------------------------------------------------------
// Notifications from the block the cursor stands on

void TEventIterator::ObserverNotified(int code, void* data) {
  IEventBlock* block = fBlock;
  if (!block) return;
  // What data holds depends on the code: a cursor for 6, 8, 9 and 10, a TShiftedTimes for 12, a
  // plain index for 11. The cast is made for every code, but changer may be followed only in the
  // cursor cases.
  const TEventIterator* changer = static_cast<const TEventIterator*>(data);
  switch (code) {
    case 0:
      block->DeleteObserver(this);
      fBlock = nullptr;
      break;
    case 6:
      // The block has become shorter. With 5 events left, a cursor at index 5 goes to index 0 of
      // the changer's block, one at index 7 restarts from 0 and advances by 7, and one at index 4
      // stays.
      if (block->GetNumberOfEvents() < BlockIndex) {
        const long long old = BlockIndex;
        BlockIndex = 0;
        AdvanceBy(old);
      } else if (block->GetNumberOfEvents() == BlockIndex) {
        BlockIndex = 0;
        SetEventBlock(changer->fBlock);
      }
      break;
    case 7:
      // Here the changer's block is not consulted: an index equal to the remaining count is also
      // carried forward by AdvanceBy.
      if (block->GetNumberOfEvents() <= BlockIndex) {
        const long long old = BlockIndex;
        BlockIndex = 0;
        AdvanceBy(old);
      }
      break;
    case 8:
      // The changer's event goes away. With the changer at 3, a cursor at 3 becomes unattached,
      // one at 5 moves to 4 and keeps its time, since it is still on the same event, and one at 2
      // is untouched.
      if (BlockIndex == changer->BlockIndex) {
        block->DeleteObserver(this);
        fBlock = nullptr;
      } else if (BlockIndex > changer->BlockIndex) {
        --BlockIndex;
      }
      break;
    case 9:
      if (BlockIndex == changer->BlockIndex) EventTime = changer->EventTime;
      break;
    case 12: {
      const auto* shifted = static_cast<const TShiftedTimes*>(data);
      // The range is half open: from 2, to 5 and delta 10 move the cached times at indexes 2, 3
      // and 4.
      if (BlockIndex >= shifted->from && BlockIndex < shifted->to) EventTime += shifted->delta;
      break;
    }
    case 10:
      // Cursors on the first event follow it to the changer's block, still at index 0; the others
      // close up by one.
      if (BlockIndex == 0) SetEventBlock(changer->fBlock);
      else --BlockIndex;
      break;
    case 11:
      if (block->IsSmallEventBlock()) {
        const long long x = static_cast<long long>(reinterpret_cast<intptr_t>(data));
        // A count equal to x means that the last event was extracted: with 3 events left and x 3,
        // a cursor at 3 has nothing left here and goes to the start of the next block, possibly
        // the tail sentinel.
        if (block->GetNumberOfEvents() == x) {
          if (BlockIndex == x) {
            BlockIndex = 0;
            SetEventBlock(block->next);
          }
        } else if (BlockIndex > x) {
          --BlockIndex;
          EventTime = block->GetAbsoluteTime(BlockIndex);
        } else if (BlockIndex == x) {
          // Now on the event that followed the extracted one: its time.
          EventTime = block->GetAbsoluteTime(BlockIndex);
        }
      } else {
        AdvanceBy(1);
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Stepping

void TEventIterator::RequireList() const {
  if (!fList) kv::AssertFailed("EventList", __FILE__, __LINE__);
}

void TEventIterator::StartAtHead() {
  RequireList();
  // SetEventBlock does not touch the index, so an old one would otherwise be carried into the
  // first block.
  BlockIndex = 0;
  SetEventBlock(fList->head.next);
}

void TEventIterator::StartAtTail() {
  RequireList();
  IEventBlock* last = fList->tail.prev;
  SetEventBlock(last);
  // SetEventBlock has only chosen the block and its first time; the block itself then puts the
  // cursor at its end.
  last->SetIteratorToEndOfBlock(this);
}

void TEventIterator::GoNext() {
  if (fBlock) fBlock->MoveToNextEvent(this);
}

TEventIterator TEventIterator::PreInc() {
  GoNext();
  return *this;
}

void TEventIterator::GoPrev() {
  // A cursor with a negative index is not stepped back any further.
  if (fBlock && BlockIndex >= 0) fBlock->MoveToPrevEvent(this);
}

TEventIterator TEventIterator::PreDec() {
  GoPrev();
  return *this;
}

void TEventIterator::AdvanceBy(long long n) {
  if (fBlock) fBlock->AdvanceBy(this, n);
}

bool TEventIterator::HasMoreUsefulEvents() const {
  if (!fBlock) return false;
  return fBlock->HasMoreUsefulEvents(GetMaxTime());
}

bool TEventIterator::operator==(const TEventIterator& other) const {
  if (fBlock != other.fBlock) return false;
  // Two unattached cursors are equal whatever their lists, and the index counts only in blocks
  // holding several events. Cached times are not compared.
  if (!fBlock || !fBlock->IsMultiEvent()) return true;
  return BlockIndex == other.BlockIndex;
}

// ---------------------------------------------------------------------------
// Positioning by time

IEventBlock* TEventIterator::SkipBlocks(double t, bool inclusive) const {
  // Needs a block that is not the tail sentinel, so callers test NotAtTail first. With following
  // blocks starting at 10, 20 and 30 and t = 20, the strict form stops at the block of 10 and the
  // inclusive one at the block of 20.
  IEventBlock* candidate = fBlock;
  for (;;) {
    IEventBlock* following = candidate->next;
    if (following->IsTailSentinel()) break;
    const double first = following->GetFirstEventTime();
    if (inclusive ? !(first <= t) : !(first < t)) break;
    candidate = following;
  }
  return candidate;
}

void TEventIterator::MoveIteratorToOrAfterTime(double t) {
  // The search only goes forward: a t at or before the current event's maximum time leaves the
  // cursor in place.
  if (!NotAtTail() || t <= GetMaxTime()) return;
  IEventBlock* candidate = SkipBlocks(t, false);
  // A cursor already in the right block keeps its position, so the block's search continues from
  // there and not from its first event.
  if (candidate != fBlock) candidate->SetIteratorToStartOfBlock(this);
  fBlock->MoveIteratorToOrAfterTime(this, t);
}

void TEventIterator::MoveIteratorAfterTime(double t) {
  // Strict, unlike the test above: at t equal to the maximum time the cursor still has to move on.
  if (!NotAtTail() || t < GetMaxTime()) return;
  IEventBlock* candidate = SkipBlocks(t, true);
  if (candidate != fBlock) candidate->SetIteratorToStartOfBlock(this);
  fBlock->MoveIteratorAfterTime(this, t);
}

IEventBlock* TEventIterator::FindPrecedingBlockForInsertion(double t) {
  // A compact block answers a cursor's minimum time with the cursor's own
  // time, whatever its index; asked directly so that no index check fires.
  auto minTime = [this](const IEventBlock* b) {
    return b->IsSmallEventBlock() ? EventTime : b->GetMinTime(this);
  };
  // With minimum times read as 10, 20 and 30, t = 15 and t = 20 both give the first block, since a
  // tie goes to the earlier one; 35 gives the last and 5 gives null.
  for (IEventBlock* b = fBlock; b && !b->IsTailSentinel(); b = b->next) {
    if (minTime(b) <= t && (b->next->IsTailSentinel() || t <= minTime(b->next))) return b;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// States at a time

void TEventIterator::GetStateAtTime(double t, char** start, char** end) {
  while (NotAtTail() && GetMaxTime() < t) GoNext();
  // On entry *start and *end must point to storage for a character, because states are written
  // through them. A null answer overwrites the caller's pointer, which must be set again before
  // another call.
  if (!NotAtTail()) {
    *start = nullptr;
    *end = nullptr;
    return;
  }
  **start = GetState();
  // The loop has ensured that t is not past the maximum time. For an edge from 10 to 14, t = 10
  // gives one state, while t = 12 lies inside and also needs the next event's.
  if (GetMinTime() >= t) {
    *end = nullptr;
    return;
  }
  GoNext();
  if (NotAtTail()) **end = GetState();
  else *end = nullptr;
}

void TEventIterator::GetStartEndExStates(double t, const char** start, const char** end) {
  *start = GetExStateRaw();
  // Relies on the caller for t being no later than the maximum time. Inside the edge the cursor
  // ends up one event further on.
  if (GetMinTime() >= t) {
    *end = nullptr;
    return;
  }
  GoNext();
  *end = NotAtTail() ? GetExStateRaw() : nullptr;
}

void TEventIterator::GetExStateAtTime(double t, const char** start, const char** end) {
  if (!NotAtTail()) {
    *start = nullptr;
    *end = nullptr;
    return;
  }
  if (t <= GetMaxTime()) {
    GetStartEndExStates(t, start, end);
    return;
  }
  IEventBlock* candidate = SkipBlocks(t, false);
  // Done even when the candidate is the cursor's own block, so that the block's search begins at
  // its first event.
  candidate->SetIteratorToStartOfBlock(this);
  candidate->GetExStateAtTime(this, t - 1.0, start, end);
}

template <class TRead>
auto TEventIterator::LookAhead(TRead read) {
  // Back onto the same event with the same time: stepping back would have
  // to find the time again from the deltas.
  IEventBlock* block = fBlock;
  const long long index = BlockIndex;
  const double time = EventTime;
  GoNext();
  const auto value = read();
  // The order matters: the value is read before the cursor goes back, and the time is restored
  // after SetEventBlock, which overwrites it.
  SetEventBlock(block);
  BlockIndex = index;
  EventTime = time;
  return value;
}

char TEventIterator::GetFutureState() {
  if (!NotAtTail()) return '!';
  return LookAhead([this] { return NotAtTail() ? GetState() : '!'; });
}

const char* TEventIterator::GetFutureExState(char*) {
  if (!NotAtTail()) return NOSTATE;
  return LookAhead([this] { return NotAtTail() ? GetExStateRaw() : NOSTATE; });
}

int TEventIterator::GetFutureIsDriven() {
  // IsDriven follows the block pointer without a test, so an unattached cursor has to be turned
  // away here.
  if (!NotAtTail()) return 1;
  return LookAhead([this] { return NotAtTail() ? IsDriven() : 1; });
}

// ---------------------------------------------------------------------------
// Structure changes

TBigEvent* TEventIterator::ConvertToBigEvent() {
  if (!fBlock || BlockIndex == -1) return nullptr;
  return fBlock->ConvertToBigEvent(this);
}

// This and the calls down to IsBuffered follow fBlock untested and need an attached cursor;
// ConvertToBigEvent above answers null instead.
bool TEventIterator::SplitEventBlock() { return fBlock->SplitEventBlock(this); }

void TEventIterator::InsertFNewBigEvent(char state, double time, const char* exState) {
  fBlock->InsertFNewBigEvent(this, state, time, exState);
}

TEventIterator TEventIterator::InsertFCopyEvent(const TEventIterator& src) {
  return fBlock->InsertFCopyEvent(this, src);
}

void TEventIterator::ExtractF(int) { fBlock->ExtractF(this); }

void TEventIterator::Remove(TSmartEvent& e) { fBlock->Rem(this, e); }

void TEventIterator::Rem(TSmartEvent& e) { fBlock->Rem(this, e); }

void TEventIterator::AddCopyOfThisTo(TEventList* list) {
  fBlock->AddCopyOfThisTo(this, list->tail.prev);
}

void TEventIterator::AddSmallEventAfter(char state, double time, const char* exState, unsigned driven) {
  // The cursor is not handed over, so its index plays no part in where the event is added.
  fBlock->AddSmallEventAfter(state, time, exState, driven);
}

void TEventIterator::IncreaseRealEventNumbers(long long n) { fBlock->IncreaseRealEventNumbers(BlockIndex, n); }

bool TEventIterator::IsBuffered() const { return fBlock->IsBuffered(); }

void TEventIterator::insert(const TEventIterator&) { KV_ASSERT(false); }

TEventIterator TEventIterator::remove() { return TEventIterator(); }

void TEventIterator::DumpEventsToFile(std::ostream&, const char*) {}

// ---------------------------------------------------------------------------
// Forwarders with a default when unattached

double TEventIterator::GetMinTime() const { return fBlock ? fBlock->GetMinTime(this) : 0.0; }

// The 0.0 of an unattached cursor looks like a real time, which is why the searches test NotAtTail
// before comparing.
double TEventIterator::GetMaxTime() const { return fBlock ? fBlock->GetMaxTime(this) : 0.0; }

void TEventIterator::SetMinTime(double t) {
  if (fBlock) fBlock->SetMinTime(this, t);
}

void TEventIterator::SetMaxTime(double t) {
  if (fBlock) fBlock->SetMaxTime(this, t);
}

char TEventIterator::GetState() const { return fBlock ? fBlock->GetState(this) : 'U'; }

void TEventIterator::SetState(char state) {
  if (fBlock) fBlock->SetState(this, state);
}

// Without a block the answer is an empty string, not null, so it can be read as text; the
// attachable and parameter lists below do answer null.
const char* TEventIterator::GetExStateRaw() const { return fBlock ? fBlock->GetExStateRaw(this) : ""; }

void TEventIterator::SetExStateRaw(const char* exState) {
  if (fBlock) fBlock->SetExStateRaw(this, exState);
}

TAttachableList* TEventIterator::GetAttachableList() const {
  return fBlock ? fBlock->GetAttachableList(this) : nullptr;
}

TParmList* TEventIterator::GetParmList() const { return fBlock ? fBlock->GetParmList(this) : nullptr; }
