// What a big event does with the timing parameters and objects attached to
// it, its edge locks and its delay rule.
//
// Parameters (TParmList, TDelayList, TParm, TDelay) and attached objects
// (TAttachableList, TAttachable) are not part of the model yet, so no event
// carries any: the lists stay absent and everything here is the behaviour of
// an event without attachments, which is also what these operations do for
// such an event once attachments exist.  Attaching something is refused as a
// broken invariant until then.
#include "model/events/bigevent.h"
#include "model/events/eventiterator.h"
#include "platform/kvassert.h"

namespace {
constexpr bool kAttachmentsAvailable = false;
}

void TBigEvent::DestroyAttachmentLists() {
  KV_ASSERT(!ParmList && !AttachableList && !StartDelays && !EndDelays);
}

bool TBigEvent::AttachedListEmpty() const { return !AttachableList; }

bool TBigEvent::ParmListEmpty() const { return !ParmList; }

void TBigEvent::AddAttachable(TAttachable*) { KV_ASSERT(kAttachmentsAvailable); }

void TBigEvent::AddParm(TParm*) { KV_ASSERT(kAttachmentsAvailable); }

void TBigEvent::DetachAttachable(TAttachable*) { KV_ASSERT(!AttachableList); }

void TBigEvent::Remove(TAttachable* a) { DetachAttachable(a); }

void TBigEvent::DeleteParm(TParm*) { KV_ASSERT(!ParmList); }

void TBigEvent::Remove(TParm*) { KV_ASSERT(!ParmList); }

void TBigEvent::NotifyParms(TParm*) { KV_ASSERT(!ParmList); }

void TBigEvent::NotifyAllButStartingDelays(TParm*) { KV_ASSERT(!ParmList); }

// No delay ends here, so nothing has to be enforced again under the new rule.
void TBigEvent::SetDelayRule(TDelayRule rule) {
  DelayRule = rule;
  KV_ASSERT(!EndDelays);
}

TDelay* TBigEvent::GetDominantDelay() const { return nullptr; }

// Without delays ending here the window keeps what it has.
bool TBigEvent::MoveEndingEdge() { return false; }

bool TBigEvent::CannotBeShoved() const { return false; }

bool TBigEvent::IsDelayEnd() const { return false; }

TDelay* TBigEvent::GetZeroDelayTo(const TEventIterator&) const { return nullptr; }

bool TBigEvent::IsBefore(double lo, double hi) const { return MinTime < lo || MaxTime < hi; }

bool TBigEvent::IsAfter(double lo, double hi) const { return MinTime > lo || MaxTime > hi; }

bool TBigEvent::XIsEdgeLockedIndirect() {
  if (TraverseFlag) return false;
  TraverseFlag = true;
  return false;  // no delay starts here
}

bool TBigEvent::XIsEdgeLocked() {
  if (TraverseFlag) return false;
  return EdgeLockedDirect || XIsEdgeLockedIndirect();
}

bool TBigEvent::IsEdgeLocked() {
  const bool locked = XIsEdgeLocked();
  ClearTraverseFlags();
  return locked && !TEventIterator::ShoveFlag;
}

bool TBigEvent::IsEdgeLockedIndirect() {
  const bool locked = XIsEdgeLockedIndirect();
  ClearTraverseFlags();
  return locked;
}

void TBigEvent::ClearTraverseFlags() { TraverseFlag = false; }

bool TBigEvent::FormsDelayLoop(TEventIterator&) {
  if (TraverseFlag) return false;
  TraverseFlag = true;
  return false;
}

bool TBigEvent::IsBlocking() const { return EdgeLockedDirect; }

void TBigEvent::RemoveAttachedParms() {}

void TBigEvent::RemoveAttached() {}

void TBigEvent::RemoveAttachedParms(TSigObjIterator&) {}

void TBigEvent::RemoveAttached(TSigObjIterator&) {}

void TBigEvent::Rem(TSmartEvent&) {
  RemoveAttachedParms();
  RemoveAttached();
  RemoveBlockFromEventList();
  delete this;
}

// The removal records of the diagram (one level of undelete) do not exist
// yet; with nothing attached there is nothing to record.
void TBigEvent::Remove(TSmartEvent& e) { Rem(e); }

void TBigEvent::SaveEventNumToAttached(TEventIterator*, long long) {}

void TBigEvent::CopyAttributesNoDuplicates(TAttachableList&, TParmList&) {}

void TBigEvent::AddNeededObjects(TParmList*, TParmDataList*) {}

void TBigEvent::MoveEdges(int k) { EventNumber += k; }
