#include "view/compression.h"

#include <cmath>

#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "view/viewconst.h"

void TCompressionList::AddCompression(double start, double length) {
  if (start < 0 || !(length > 0)) return;
  auto* node = new TCompressionListNode(start, length);
  if (!Head || start < Head->Info->StartTime) {
    node->Next = Head;
    Head = node;
    return;
  }
  TCompressionListNode* at = Head;
  while (at->Next && start > at->Next->Info->StartTime) at = at->Next;
  node->Next = at->Next;
  at->Next = node;
}

TCompressionInfo* TCompressionList::GetCompressionContaining(double t, bool inclusive) const {
  for (TCompressionListNode* n = Head; n; n = n->Next) {
    const TCompressionInfo* c = n->Info;
    if (inclusive ? (c->StartTime <= t && t <= c->End()) : (c->StartTime < t && t < c->End()))
      return n->Info;
  }
  return nullptr;
}

TCompressionInfo* TCompressionList::GetFirstCompressionAfterTime(double t) const {
  for (TCompressionListNode* n = Head; n; n = n->Next)
    if (n->Info->StartTime >= t) return n->Info;
  return nullptr;
}

bool TCompressionList::IsRangeCompressed(double t1, double t2) const {
  const TCompressionInfo* c = GetCompressionContaining(t1, true);
  return c && c == GetCompressionContaining(t2, true);
}

void TCompressionList::DeleteList() {
  while (Head) {
    TCompressionListNode* next = Head->Next;
    delete Head;
    Head = next;
  }
}

void TCompressionList::CompactList() {
  TCompressionListNode* cur = Head;
  while (cur && cur->Next) {
    TCompressionListNode* next = cur->Next;
    const double s1 = cur->Info->StartTime, e1 = cur->Info->End();
    const double s2 = next->Info->StartTime, e2 = next->Info->End();
    bool remove = true;
    if (s1 == s2) {
      if (e1 <= e2) cur->Info->Length = e2 - s2;
    } else if (e1 > e2) {
      // the next break lies inside this one
    } else if (e1 >= s2) {
      cur->Info->Length = e2 - s1;
    } else {
      remove = false;
    }
    if (remove) {
      cur->Next = next->Next;
      delete next;
    } else {
      cur = next;
    }
  }
}

double TCompressionList::ComputeFullyContainedCompressionTime(double t1, double t2) const {
  double total = 0.0;
  for (TCompressionListNode* n = Head; n; n = n->Next) {
    if (n->Info->StartTime >= t2) break;  // sorted: nothing later can lie inside
    if (t1 < n->Info->StartTime && n->Info->End() < t2) total += n->Info->Length;
  }
  return total;
}

double TCompressionList::ComputeContainedCompressionTime(double t1, double t2) const {
  const double lo = std::min(t1, t2), hi = std::max(t1, t2);
  double total = 0.0;
  for (TCompressionListNode* n = Head; n; n = n->Next) {
    const double s = n->Info->StartTime, e = n->Info->End();
    if ((s < lo && lo < e) || (s < hi && hi < e) || (lo <= s && hi >= e)) total += n->Info->Length;
  }
  return total;
}

double TCompressionList::ComputeCompressedTimeBetween(double t1, double t2) const {
  if (!Head) return 0.0;
  if (t1 > t2) std::swap(t1, t2);
  const TCompressionInfo* c1 = GetCompressionContaining(t1, true);
  const TCompressionInfo* c2 = GetCompressionContaining(t2, true);
  if (c1 && c1 == c2) return t2 - t1;
  double total = 0.0;
  if (c1) {
    total += c1->End() - t1;
    t1 = c1->End();
  }
  if (c2) {
    total += t2 - c2->StartTime;
    t2 = c2->StartTime;
  }
  return total + ComputeFullyContainedCompressionTime(t1, t2);
}

double TCompressionList::AbsoluteAdd(double t, double d) const {
  if (!Head) return t + d;
  const TCompressionInfo* c = GetCompressionContaining(t, true);
  double sign;
  if (d < 0) {
    sign = -1.0;
    if (c) t = c->StartTime;
  } else {
    sign = 1.0;
    if (c) t = c->End();
  }
  double h = d;
  double l = d;
  // Each pass takes in the breaks the last step reached; the breaks are
  // finite in number, so the length stops growing.
  for (;;) {
    l = d + sign * ComputeContainedCompressionTime(t, t + h);
    if (std::fabs(l) - std::fabs(h) > kQorTimeZero) {
      h = l;
      continue;
    }
    break;
  }
  return t + l;
}

void TCompressionList::Rescan(TAttachableList& attachables, const TAttachable* skip,
                              const std::function<double(const TAttachable&)>& compressTime) {
  DeleteList();
  for (DListElement<TAttachable*>* e = attachables.head.next; e != &attachables.tail; e = e->next) {
    const TAttachable* a = e->item;
    if (!a || a == skip || !a->IsMarker()) continue;
    AddCompression(a->GetTime(), compressTime ? compressTime(*a) : static_cast<const TTimeMarker*>(a)->GetCompressTime());
  }
  CompactList();
}
