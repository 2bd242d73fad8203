#pragma once
// Pattern-generator pods.
//
// A pattern generator drives its channels through 30 pods of 8 bits each.
// Every exported signal gets a run of pod bits (or several runs, when it is
// wider than the free bits of one pod); the runs are kept with the row as its
// property "PODMAP", in the text form "POD 1 [7:0] POD 2 5" (pod 1 bits 7
// down to 0, then pod 2 bit 5).  TPodUsageMap counts how often each pod bit
// is covered by the rows of a diagram; the free functions at the end map the
// unmapped signals of the active diagram onto free bits and look for bits
// used twice.
#include <string>

#include "core/dlist.h"

class TSigObjList;
class TSignalObj;

// The row property that holds a row's pod map.
inline constexpr const char* kPodMapProperty = "PODMAP";

// One contiguous run of bits of one pod; its text form and its numbers are
// kept in step.
class TPod {
 public:
  // The longest text a pod takes.
  static constexpr std::size_t kMaxText = 99;

  TPod();
  TPod(int pod, int msb, int lsb);
  // Parses the text; the numbers stay 0 when it is no pod text.
  explicit TPod(const char* text);
  TPod(const TPod& other);
  TPod& operator=(const TPod& other);

  // "POD <n> <bit>" for a single bit, "POD <n> [<msb>:<lsb>]" for a run.
  void UpdateString();
  // Reads pod number and bits from the text: the word before the first blank
  // is not examined.  False (numbers unchanged, text rebuilt from them) for a
  // text without the blanks, a bracket without ":", or a text that is too
  // long.
  bool UpdatePod();
  // Copies and parses the text (UpdatePod's answer).
  bool SetString(const char* text);
  void SetPodNumber(int pod);
  void SetBitMSB(int msb);
  void SetBitLSB(int lsb);

  int GetPodNumber() const { return fPod; }
  int GetBitMSB() const { return fMsb; }
  int GetBitLSB() const { return fLsb; }
  // |MSB - LSB| + 1.
  int GetWidth() const;
  const char* GetString() const { return fText.c_str(); }

 private:
  int fPod = 0;
  int fMsb = 0;
  int fLsb = 0;
  std::string fText;
};

// A pod list never owns its pods: whoever made them deletes them
// (DeletePods below, or a TOwnedPodList).
using TPodList = DList<TPod*>;

// Empties the list (without deleting what it held) and appends one new pod
// per "POD " text found in the text.  False when the text is null (the list
// is left as it was) or when a pod text breaks off (the pods read before it
// stay); the new pods belong to the caller.
bool SetPodStringToList(TPodList& list, const char* text);
// The text form of the list: the pods' texts joined by single blanks.
std::string GetPodStringFromList(const TPodList& list);
// The form of the system's interface: the text into a buffer of at least
// size characters (cut there, always terminated).
void GetPodStringFromList(const TPodList& list, char* buffer, std::size_t size);
// A pod of the list has the same pod number, MSB and LSB.
bool IsInPodList(const TPodList& list, const TPod& pod);
// Deletes the pods and empties the list.
void DeletePods(TPodList& list);

// A pod list that deletes its pods when it goes.
class TOwnedPodList : public TPodList {
 public:
  TOwnedPodList() = default;
  explicit TOwnedPodList(const char* text) { SetPodStringToList(*this, text); }
  ~TOwnedPodList() override { DeletePods(*this); }
  // Parses a new text, deleting the pods held before.
  bool Set(const char* text) {
    DeletePods(*this);
    return SetPodStringToList(*this, text);
  }
};

// The number of bits a pod map covers: the sum of |MSB - LSB| + 1 over its
// pods (0 for an empty or missing map).
int PodBitCount(const char* podMap);
// The row's "PODMAP" text ("" when it has none).
const char* GetPodMap(const TSignalObj* row);
void SetPodMap(TSignalObj* row, const char* podMap);
// A row that is a plain signal (neither clock nor bus) and not a spacer.
bool IsPodSignal(const TSignalObj* row);

// The occupancy of all pod bits of a diagram, with a current position.
class TPodUsageMap {
 public:
  static constexpr int kPods = 30;
  static constexpr int kBits = 8;

  TPodUsageMap() { ClearMap(); }

  void ClearMap();
  // Counts the pod maps of the list's plain signals (hidden rows and rows
  // not exported included).  Pods outside the map are not counted.
  void SetMapFromSignals(TSigObjList& rows);
  // Gives pod maps, from the current position on, to the plain signals
  // without one (to every plain signal with overwrite).  True when the map
  // is full; a signal that does not fit any more gets no pod map.
  bool SetSignalsFromMap(TSigObjList& rows, bool overwrite);
  // Moves there when the position lies inside the map.
  void MoveTo(int pod, int bit);
  // The next position: bit by bit, pod by pod, after pod 29 pod 0.
  void MoveToNext();
  void IncrementPosition();
  // From the current position on (it first), the first empty position
  // becomes current: false.  True when every position is used (the
  // position is then back where it started).
  bool MoveToNextEmptyPosition();
  // The first empty position from pod 0 bit 0 (false); true, unchanged,
  // when there is none.
  bool MoveToFirstEmptyPosition();
  void GetCurrPosition(int& pod, int& bit) const;
  // Consecutive empty positions in the current pod from the current bit up
  // to bit 7; 0 when the current position is used.
  int GetCurrWidth() const;
  bool AreDuplicates() const;
  int GetCount(int pod, int bit) const { return fCounts[pod][bit]; }

 private:
  int fCounts[kPods][kBits];
  int fPod = 0;
  int fBit = 0;
};

// Maps the active diagram's plain signals that have no pods yet, from the
// position (pod, bit) on; true when the map is full.
bool MapEmptySignalsToPods(int pod, int bit);
// Some pod bit of the active diagram is covered more than once.
bool CheckMapForDuplicate();
// A bit of the named row's pod map is covered more than once; true as well
// when the active diagram has no row of that name (spacers and rows not
// exported are not looked at).
bool IsSignalDulicated(const char* name);
