/*
 * Converts pod assignments between three forms: the text stored as a property of a row, lists of
 * TPod runs, and a table that counts the uses of each pod bit. The checks and the automatic
 * assignment first fill a fresh TPodUsageMap from the rows' texts, then read its counts or give
 * out bits whose count is 0. The map's methods share one current position, so a MoveTo or a search
 * has to come before a walk that counts or reads bits. Its searches answer true when nothing is
 * free.
 */
#include "io/pods.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "document/diagrammanager.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

namespace {

// The decimal number at p (leading blanks skipped, optional sign; no digit
// gives 0), clamped to int; *end gets the first character after it.
int ReadInt(const char* p, const char** end) {
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    // Stops growing once past INT_MAX, so the 64-bit value cannot overflow, yet the remaining
    // digits are still passed over for the caller. "99999999999" gives 2147483647.
    if (v < INT_MAX) v = v * 10 + (*p - '0');
    ++p;
  }
  if (v > INT_MAX) v = INT_MAX;
  if (end) *end = p;
  return static_cast<int>(negative ? -v : v);
}

}  // namespace

// --- TPod --------------------------------------------------------------------------------------

TPod::TPod() { UpdateString(); }

TPod::TPod(int pod, int msb, int lsb) : fPod(pod), fMsb(msb), fLsb(lsb) { UpdateString(); }

TPod::TPod(const char* text) { SetString(text); }

TPod::TPod(const TPod& other) : fPod(other.fPod), fMsb(other.fMsb), fLsb(other.fLsb) { UpdateString(); }

// The text is rebuilt from the numbers, not copied, since the other pod may still hold its text as
// it was entered.
TPod& TPod::operator=(const TPod& other) {
  fPod = other.fPod;
  fMsb = other.fMsb;
  fLsb = other.fLsb;
  UpdateString();
  return *this;
}

// Gives "POD 2 [7:4]" for a run and "POD 2 3" for a single bit.
void TPod::UpdateString() {
  fText = "POD " + std::to_string(fPod) + " ";
  if (fMsb == fLsb)
    fText += std::to_string(fMsb);
  else
    fText += "[" + std::to_string(fMsb) + ":" + std::to_string(fLsb) + "]";
}

// Reads the number after the first blank, then the bits after the next one. The word before the
// first blank is not checked and the closing bracket is not required. Text longer than kMaxText is
// refused like text without a blank.
bool TPod::UpdatePod() {
  const char* text = fText.c_str();
  const char* blank = fText.size() <= kMaxText ? std::strchr(text, ' ') : nullptr;
  if (!blank) {
    UpdateString();
    return false;
  }
  const char* p = blank + 1;
  const int pod = ReadInt(p, nullptr);
  const char* next = std::strchr(p, ' ');
  if (!next) {
    UpdateString();
    return false;
  }
  int msb;
  int lsb;
  if (next[1] == '[') {
    const char* end = nullptr;
    msb = ReadInt(next + 2, &end);
    const char* colon = std::strchr(end, ':');
    if (!colon) {
      // "[7" without its ":": no pod text.
      UpdateString();
      return false;
    }
    lsb = ReadInt(colon + 1, nullptr);
  } else {
    msb = lsb = ReadInt(next + 1, nullptr);
  }
  // Assigned only after the whole text was read. On each failure above the old numbers are
  // untouched and UpdateString makes the text agree with them again.
  fPod = pod;
  fMsb = msb;
  fLsb = lsb;
  return true;
}

// Accepted text is kept as given, without being brought into the standard form.
bool TPod::SetString(const char* text) {
  fText = text ? text : "";
  return UpdatePod();
}

void TPod::SetPodNumber(int pod) {
  fPod = pod;
  UpdateString();
}

void TPod::SetBitMSB(int msb) {
  fMsb = msb;
  UpdateString();
}

void TPod::SetBitLSB(int lsb) {
  fLsb = lsb;
  UpdateString();
}

int TPod::GetWidth() const {
  const long long w = static_cast<long long>(fMsb) - fLsb;
  return static_cast<int>((w < 0 ? -w : w) + 1);
}

// --- pod lists ---------------------------------------------------------------------------------

bool SetPodStringToList(TPodList& list, const char* text) {
  // Null leaves the list as it is. Otherwise the old elements are dropped without deleting their
  // pods, so a list that owns pods needs DeletePods first.
  if (!text) return false;
  list.flush(0);
  const char* p = text;
  for (;;) {
    const char* at = std::strstr(p, "POD ");
    // No further pod ends the reading with success, so a text without pods gives an empty list and
    // true. A failure below keeps the pods added so far.
    if (!at) return true;
    p = at + 4;
    const int pod = ReadInt(p, nullptr);
    const char* blank = std::strchr(p, ' ');
    if (!blank) return false;
    p = blank + 1;
    if (*p == '[') ++p;
    // ReadInt moves p behind the number, where a colon tells a run from a single bit: "POD 1 3"
    // has none and gives MSB and LSB 3.
    const int msb = ReadInt(p, &p);
    int lsb = msb;
    if (*p == ':') lsb = ReadInt(p + 1, &p);
    list.addAtTail(new TPod(pod, msb, lsb));
  }
}

std::string GetPodStringFromList(const TPodList& list) {
  std::string text;
  for (const DListElement<TPod*>* e = list.head.next; e != &list.tail; e = e->next) {
    // A single blank between pods gives text that SetPodStringToList can read back.
    if (!text.empty()) text += ' ';
    text += e->item->GetString();
  }
  return text;
}

// Text that does not fit is cut to size - 1 characters, and the buffer is always terminated unless
// it is null or of size 0.
void GetPodStringFromList(const TPodList& list, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  const std::string text = GetPodStringFromList(list);
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

bool IsInPodList(const TPodList& list, const TPod& pod) {
  for (const DListElement<TPod*>* e = list.head.next; e != &list.tail; e = e->next)
    if (e->item->GetPodNumber() == pod.GetPodNumber() && e->item->GetBitMSB() == pod.GetBitMSB() &&
        e->item->GetBitLSB() == pod.GetBitLSB())
      return true;
  return false;
}

void DeletePods(TPodList& list) {
  // The pods go first, because flush(0) removes only the list elements and their addresses would
  // then be lost.
  for (DListElement<TPod*>* e = list.head.next; e != &list.tail; e = e->next) delete e->item;
  list.flush(0);
}

// Adds up the widths, so a bit named twice counts twice: "POD 0 [7:0] POD 1 [3:0]" gives 12.
int PodBitCount(const char* podMap) {
  TOwnedPodList pods(podMap ? podMap : "");
  int bits = 0;
  for (const DListElement<TPod*>* e = pods.head.next; e != &pods.tail; e = e->next) bits += e->item->GetWidth();
  return bits;
}

const char* GetPodMap(const TSignalObj* row) { return row->Props.GetValueOrBlank(kPodMapProperty); }

void SetPodMap(TSignalObj* row, const char* podMap) { row->Props.AddNoDup(kPodMapProperty, podMap); }

bool IsPodSignal(const TSignalObj* row) { return row && row->IsPlainSignal() && !row->IsSpacer(); }

// --- TPodUsageMap ------------------------------------------------------------------------------

void TPodUsageMap::ClearMap() {
  std::memset(fCounts, 0, sizeof fCounts);
  fPod = 0;
  fBit = 0;
}

namespace {

// A pod that has its place in the map.
bool InMap(const TPod& pod) {
  auto bitOk = [](int b) { return b >= 0 && b < TPodUsageMap::kBits; };
  return pod.GetPodNumber() >= 0 && pod.GetPodNumber() < TPodUsageMap::kPods && bitOk(pod.GetBitMSB()) &&
         bitOk(pod.GetBitLSB());
}

}  // namespace

void TPodUsageMap::SetMapFromSignals(TSigObjList& rows) {
  ClearMap();
  for (auto* e = rows.head.next; e != &rows.tail; e = e->next) {
    TSignalObj* row = e->item;
    if (!IsPodSignal(row) || !*GetPodMap(row)) continue;
    TOwnedPodList pods(GetPodMap(row));
    for (auto* p = pods.head.next; p != &pods.tail; p = p->next) {
      const TPod& pod = *p->item;
      // MoveTo ignores positions outside the map, so such a pod would be counted wherever the
      // previous run ended.
      if (!InMap(pod)) continue;
      MoveTo(pod.GetPodNumber(), std::min(pod.GetBitMSB(), pod.GetBitLSB()));
      for (int i = 0; i < pod.GetWidth(); ++i) {
        IncrementPosition();
        MoveToNext();
      }
    }
  }
}

bool TPodUsageMap::SetSignalsFromMap(TSigObjList& rows, bool overwrite) {
  // The position must stand on a free bit before each round of the inner loop. On a used bit
  // GetCurrWidth gives 0, the chunk would be empty and the loop would never end.
  bool full = MoveToNextEmptyPosition();
  for (auto* e = rows.head.next; e != &rows.tail && !full; e = e->next) {
    TSignalObj* row = e->item;
    if (!IsPodSignal(row) || !(overwrite || !*GetPodMap(row))) continue;
    const long long span = static_cast<long long>(row->GetIntMsb()) - row->GetIntLsb();
    const long long total = (span < 0 ? -span : span) + 1;
    long long remaining = total;
    long long placed = 0;
    TOwnedPodList pods;
    while (placed < total && !full) {
      int pod;
      int bit;
      GetCurrPosition(pod, bit);
      // A run never leaves its pod. With 8-bit pods and an empty map a 12-bit row first gets 8
      // bits, "POD 0 [7:0]", and then the remaining 4, "POD 1 [3:0]".
      const int chunk = static_cast<int>(std::min<long long>(GetCurrWidth(), remaining));
      pods.addAtTail(new TPod(pod, bit + chunk - 1, bit));
      remaining -= chunk;
      MoveTo(pod, bit);
      for (int i = 0; i < chunk; ++i) {
        IncrementPosition();
        MoveToNext();
      }
      full = MoveToNextEmptyPosition();
      placed += chunk;
    }
    // The map ran out before the row was placed: it gets nothing.
    if (placed < total) return true;
    SetPodMap(row, GetPodStringFromList(pods).c_str());
  }
  // Also true when the last row fitted and took the last free bit.
  return full;
}

void TPodUsageMap::MoveTo(int pod, int bit) {
  if (pod < 0 || pod >= kPods || bit < 0 || bit >= kBits) return;
  fPod = pod;
  fBit = bit;
}

// Goes from the last bit of the last pod back to the first bit of pod 0.
void TPodUsageMap::MoveToNext() {
  if (++fBit < kBits) return;
  fBit = 0;
  if (++fPod >= kPods) fPod = 0;
}

void TPodUsageMap::IncrementPosition() { ++fCounts[fPod][fBit]; }

// Searches from the current position and wraps round, looking at each bit once. When all are used,
// the position is back where it began.
bool TPodUsageMap::MoveToNextEmptyPosition() {
  for (int i = 0; i < kPods * kBits; ++i) {
    if (fCounts[fPod][fBit] == 0) return false;
    MoveToNext();
  }
  return true;
}

// Always begins at pod 0, bit 0, and leaves the position alone when nothing is free.
bool TPodUsageMap::MoveToFirstEmptyPosition() {
  for (int pod = 0; pod < kPods; ++pod)
    for (int bit = 0; bit < kBits; ++bit)
      if (fCounts[pod][bit] == 0) {
        fPod = pod;
        fBit = bit;
        return false;
      }
  return true;
}

void TPodUsageMap::GetCurrPosition(int& pod, int& bit) const {
  pod = fPod;
  bit = fBit;
}

// Length of the free run from the current bit up to the next used bit or the end of the pod; 0
// when the current bit is used.
int TPodUsageMap::GetCurrWidth() const {
  int n = 0;
  for (int bit = fBit; bit < kBits && fCounts[fPod][bit] == 0; ++bit) ++n;
  return n;
}

bool TPodUsageMap::AreDuplicates() const {
  for (const auto& pod : fCounts)
    for (int count : pod)
      if (count > 1) return true;
  return false;
}

// --- the active diagram ------------------------------------------------------------------------

bool MapEmptySignalsToPods(int pod, int bit) {
  TSigObjList* rows = GetScrSignals();
  if (!rows) return false;
  TPodUsageMap map;
  map.SetMapFromSignals(*rows);
  // Filling the map left the position behind the last run counted, so it is set here. Because the
  // search wraps, free bits before this start are used as well once those after it are gone.
  map.MoveTo(pod, bit);
  return map.SetSignalsFromMap(*rows, false);
}

bool CheckMapForDuplicate() {
  TSigObjList* rows = GetScrSignals();
  if (!rows) return false;
  TPodUsageMap map;
  map.SetMapFromSignals(*rows);
  return map.AreDuplicates();
}

// Null, an unknown name and a row that is a spacer or not exported all count as duplicated. With A
// on "POD 0 [3:0]" and B on "POD 0 [5:2]", bits 3 and 2 have count 2, so both names answer true.
bool IsSignalDulicated(const char* name) {
  TSigObjList* rows = GetScrSignals();
  if (!rows || !name) return true;
  TPodUsageMap map;
  map.SetMapFromSignals(*rows);
  const TSignalObj* row = nullptr;
  for (auto* e = rows->head.next; e != &rows->tail && !row; e = e->next)
    if (!e->item->IsSpacer() && !e->item->NoExport && std::strcmp(e->item->name, name) == 0) row = e->item;
  if (!row) return true;
  TOwnedPodList pods(GetPodMap(row));
  for (auto* p = pods.head.next; p != &pods.tail; p = p->next) {
    const TPod& pod = *p->item;
    // The same filter and the same walk as in SetMapFromSignals, so each bit visited was counted
    // at least once for this row and a count above 1 means a second use.
    if (!InMap(pod)) continue;
    map.MoveTo(pod.GetPodNumber(), std::min(pod.GetBitMSB(), pod.GetBitLSB()));
    for (int i = 0; i < pod.GetWidth(); ++i) {
      int at;
      int bit;
      map.GetCurrPosition(at, bit);
      if (map.GetCount(at, bit) > 1) return true;
      map.MoveToNext();
    }
  }
  return false;
}
