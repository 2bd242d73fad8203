/*
 * Compares the pod maps of the active diagram with the widths of its signals, and rebuilds the
 * list that shows the signals in pod-bit order. The rebuild makes one entry per pod run, sorts the
 * entries by pod and MSB, puts filler signals into the unused bits between them, and then hands
 * the signals over to the diagram's list. The entries live only during the rebuild, while the
 * fillers pass to the list, which must delete the old ones before it is filled again.
 */
#include "io/podorder.h"

#include <cstring>
#include <vector>

#include "core/dlistiter.h"
#include "document/diagrammanager.h"
#include "io/pods.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

namespace {

// Computed in 64 bits so that the difference cannot overflow; 7 to 0 and 0 to 7 both give 8.
int Width(int msb, int lsb) {
  const long long w = static_cast<long long>(msb) - lsb;
  return static_cast<int>((w < 0 ? -w : w) + 1);
}

}  // namespace

bool CheckSignalsForSize() {
  TSigObjList* rows = GetScrSignals();
  if (!rows) return false;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
    if (IsPodSignal(e->item) && PodBitCount(GetPodMap(e->item)) != e->item->GetBitSize()) return true;
  return false;
}

// Looks at whatever row has the name, not just plain signals, and takes the width from the bounds
// instead of GetBitSize. With repeated names the first row decides.
bool IsSignalWrongSize(const char* name) {
  TSigObjList* rows = GetScrSignals();
  if (!rows || !name) return false;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
    if (std::strcmp(e->item->name, name) == 0)
      return PodBitCount(GetPodMap(e->item)) != Width(e->item->GetIntMsb(), e->item->GetIntLsb());
  return false;
}

// Bit 7 of pod 0 comes before bit 0 of pod 1. Two runs with the same pod and MSB count as equal,
// whatever their LSB.
bool operator<(const TPodWithSignalBitInfo& a, const TPodWithSignalBitInfo& b) {
  if (a.pod != b.pod) return a.pod < b.pod;
  return a.podMsb < b.podMsb;
}

TSignalObj* AddFillerSignals(int msb, int lsb) {
  auto* s = new TSignal(kFillerSignalName, '\0');
  s->SetIntMsb(msb);
  s->SetIntLsb(lsb);
  return s;
}

// The filler signal is numbered from 0: pod bits 7 down to 3 become a signal of bits 4 down to 0.
// The caller takes over both the entry and its signal.
TPodWithSignalBitInfo* AddFillerPodWithSignal(int podMsb, int podLsb, int pod) {
  auto* e = new TPodWithSignalBitInfo;
  e->pod = pod;
  e->podMsb = podMsb;
  e->podLsb = podLsb;
  e->signal = AddFillerSignals(podMsb - podLsb, 0);
  e->signalHigh = podMsb - podLsb;
  e->signalLow = 0;
  return e;
}

void ArrangePodOrderedSignalsList() {
  TSigObjList* rows = GetScrSignals();
  if (!rows) return;
  DSList<TPodWithSignalBitInfo*> entries;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
    TSignalObj* row = e->item;
    if (!IsPodSignal(row)) continue;
    const int msb = row->GetIntMsb();
    const int lsb = row->GetIntLsb();
    int next = msb;
    TOwnedPodList pods(GetPodMap(row));
    for (auto* p = pods.head.next; p != &pods.tail; p = p->next) {
      auto* entry = new TPodWithSignalBitInfo;
      entry->pod = p->item->GetPodNumber();
      entry->podMsb = p->item->GetBitMSB();
      entry->podLsb = p->item->GetBitLSB();
      entry->signal = row;
      entry->signalHigh = msb;
      entry->signalLow = lsb;
      if (msb != lsb) {
        const int podWidth = entry->podMsb - entry->podLsb + 1;
        // A signal split over several runs takes its bits from its MSB
        // down, in pod-map order.
        if (msb - lsb + 1 > podWidth) {
          // For a signal 11 down to 0 on "POD 0 [7:0] POD 1 [3:0]" the first run gets bits 11 to 4
          // and leaves next at 3, so the second gets 3 to 0.
          entry->signalHigh = next;
          entry->signalLow = next - podWidth + 1;
          next -= podWidth;
        }
      }
      entries.addSorted(entry);
    }
  }

  // Fillers for the unused bits: the rest of each pod after its last run,
  // whole pods without runs, and the gaps below each run.  The last pod used
  // is not filled up.
  std::vector<TPodWithSignalBitInfo*> walk;
  // A copy of the runs alone, because the loop below adds fillers to entries while it goes through
  // them.
  for (auto* e = entries.head.next; e != &entries.tail; e = e->next) walk.push_back(e->item);
  int prevPod = 0;
  int prevMsb = -1;  // nothing of pod 0 is used yet
  int nextPod = 1;
  int nextFree = 0;
  // A single run on pod 1, bits 3 to 2, first gets a filler for all of pod 0, then one for bits 1
  // to 0 of pod 1; bits 4 to 7 stay open. A single run on pod 3 gets pods 0, 1 and 2 filled whole.
  for (const TPodWithSignalBitInfo* e : walk) {
    if (e->pod >= nextPod) {
      if (prevMsb < 7) entries.addSorted(AddFillerPodWithSignal(7, prevMsb + 1, prevPod));
      for (int pod = nextPod; pod < e->pod; ++pod) entries.addSorted(AddFillerPodWithSignal(7, 0, pod));
      nextFree = 0;
    }
    if (e->podLsb > nextFree) entries.addSorted(AddFillerPodWithSignal(e->podLsb - 1, nextFree, e->pod));
    nextFree = e->podMsb + 1;
    prevPod = e->pod;
    prevMsb = e->podMsb;
    nextPod = e->pod + 1;
  }

  TSigObjList* ordered = GetPodOrderedSignals();
  if (ordered && GetTimingDocument()) {
    ClearPodOrderedSignalsList();
  } else if (ordered) {
    // Lists without a document (a diagram being built): the same clearing.
    for (auto* e = ordered->head.next; e != &ordered->tail; e = e->next)
      if (std::strcmp(e->item->name, kFillerSignalName) == 0) delete e->item;
    ordered->flush(0);
  }
  // The list receives the diagram's own row pointers, so a signal with several runs appears once
  // per run. Without a list nobody would own the fillers, and they are deleted here.
  for (auto* e = entries.head.next; e != &entries.tail; e = e->next) {
    if (ordered)
      ordered->addAtTail(e->item->signal);
    else if (std::strcmp(e->item->signal->name, kFillerSignalName) == 0)
      delete e->item->signal;
    delete e->item;
  }
  entries.flush(0);
}
