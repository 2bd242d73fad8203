#pragma once
// The group bus.
//
// A TBus owns no events.  Its value at a time is the vector of its member
// signals' states (the first member is bit 0 of a state vector and the most
// significant digit of a text), and its edges are its members' edges.  Every
// row query put to a bus (next, previous, nearest event, state at a time,
// segment edits) is answered by merging the members' answers; ties go to the
// earlier member.  The members stay rows of the diagram and are not owned.
//
// A bus read from a file has no members until the whole file was read:
// readFrom keeps the stored member names (and, in newer files, row
// positions) and ProcessSignal turns them into members (busrecord.cpp).
// Drawing is in busdraw.cpp.
#include <iosfwd>

#include "core/dlist.h"
#include "core/dlistiter.h"
#include "core/mystring.h"
#include "model/signals/statevar.h"
#include "model/signals/tsignal.h"

using TSigList = DList<TSignal*>;
using TSigIterator = DListIterator<TSignal*>;

class TBus : public TSignalObj {
 public:
  // No name, no members, radix "hex".
  TBus();
  // Named from the rows (CreateBusName), then every row joins
  // (AddBusSignals); the list must hold at least one row.
  TBus(TSigObjList& rows, bool hide);
  // Forgets the members without deleting them.
  ~TBus() override;

  // The prefix of automatic bus names ("BUS" until the options set it).
  static TMyString AutoNamePrefix;

  // --- Row interface --------------------------------------------------------
  bool HasEvents() override;
  TEventIterator GetNearestEvent(double t) override;
  bool GetNextEvent(double t, TEventIterator& out) override;
  bool GetNextEventMax(double, TEventIterator&) override { return false; }
  void GetPrevEvent(TEventIterator it, TEventIterator& out) override;
  void GetNextEvent(TEventIterator it, TEventIterator& out) override;
  TEventIterator GetLastEvent() override;
  TEventIterator GetFirstEventI() override;
  TEventIterator GetLastEventI() override;
  double GetLastEventTime() override;
  void InsertNewSegment(int x, int y) override;
  void SetVisibleI(double t) override;
  bool HasOverlappingPlacedParm() override { return false; }
  void Show(TGD& gd, double t0, double t1, TSigObjIterator& row) override;
  void ShowExtras(TGD&) override {}
  void ShowExtras(TGD&, double, double, int) override {}
  // The BUS record (the file type is not consulted).
  void printOn(TFileType type, std::ostream& os) override;
  void AddTo(TBus* bus) override;
  void Rem(TSigObjIterator& it) override;
  void RelinkBus() override;
  bool IsClockRow() const override { return false; }
  void PaintDependents(TSignalObj*, int, int) override {}
  void PaintAffectors(TSignalObj* from, int x0, int x1) override;
  // Buses have no event numbers: an iterator at no event.
  TEventIterator GetEventI(long long) override { return TEventIterator(); }
  void Scale(TUnit) override {}
  void AppendNewSegment(double t, char state) override;
  void ShowAppendedNewSegment(double) override {}
  void Expand() override;
  int GetRowKind() const override { return 2; }
  bool ProcessSignal(TFileParse& in) override;
  int GetBusSize() const override;
  void ChangeSegmentState(char state, TEventIterator& seg) override;
  bool MoveMinAllEdges(double oldTime, double newTime) override;
  bool MoveMaxAllEdges(double oldTime, double newTime) override;
  bool IsBus() const override { return true; }
  using TSignalObj::AlignEventsIfBus;
  using TSignalObj::BindEventsIfBus;
  using TSignalObj::UnbindEventsIfBus;
  bool BindEventsIfBus(double t) override;
  void UnbindEventsIfBus(double t) override;
  void AlignEventsIfBus(double t, bool useMin) override;
  void ClearRedEvents() override;
  void DeleteSegment(double t0, double t1) override;
  void AddNeededObjects(TParmList* parms, TParmDataList* datas, TSigObjList* rows) override;
  void CalcEventNumbers() override {}
  void SetDelayRule(TEventIterator& e, TDelayRule rule) override;
  bool HasWaveformDifferences() override { return false; }
  bool IsOk() const override { return true; }
  bool Compare(TSignalObj*) override { return true; }
  TBus* ToBus() override { return this; }

  // --- Operations the bus adds ------------------------------------------------
  virtual void CreateBusName(TSigObjList& rows);
  virtual void AddOffscreenParm(TParm*, TEventIterator) {}
  // Reads a BUS record whose header is the reader's current line.
  virtual bool readFrom(TFileParse& in);
  // The member event with the latest minimum time before t (a member's
  // head position when none).
  virtual void GetPrevEvent(double t, TEventIterator& out);

  // --- Membership ---------------------------------------------------------------
  // Every row joins (its AddTo); with hide the row is then hidden.
  void AddBusSignals(TSigObjList& rows, bool hide);
  // Gives the bus the first free name AutoNamePrefix + counter.
  const char* GetAutoName();
  // The member leaves (not deleted); a bus left without members removes
  // itself from the active row list, else its row repaints.
  void DetachSignal(TSignal* s);
  // The member at 0-based position n; null past the last.
  TSignal* GetSigPos(int n);
  // A cursor on Members at the first member owning the event (at the end
  // when none).
  TSigIterator GetEventOwnerSigI(const TEventIterator& e);
  // Called by a member's AddTo (through the signal host): appends it.
  void AppendMember(TSignal* s) { Members.addAtTail(s); }

  // --- Value and segment editing ----------------------------------------------
  // Bit i of v becomes member i's state at t; v must hold GetBusSize() bits.
  void GetStateAtTime(double t, TStateVector& v);
  TBusDrawState GetDrawState(double t);
  // The segment that ends at seg's minimum time takes the value.
  void SetStateAtTime(TEventIterator& seg, TStateVector& v);
  // Member i appends a segment ending at t in bit i.
  void SectionAdd(double t, const TStateVector& v);

  // --- Drawing (busdraw.cpp) ----------------------------------------------------
  // The first bus edge after t (2^48 when none) and the last before t (0.0
  // when none), through the members' drawing cursors, which stay where the
  // search left them.
  double GetNextEdge(double t, TSigIterator& owner, TEventIterator& edge, bool& isMin);
  double GetPrevEdge(double t, TSigIterator& owner, TEventIterator& edge, bool& isMin);
  bool IsSlanted(double t);
  // Writes the value of the segment from tA to tB, taken at tB, in the
  // bus radix, centred when it fits.
  void ShowState(TGD& gd, int y, double tA, double tB);

  // --- Data ---------------------------------------------------------------
  TMyString LoadedMemberNames;      // between readFrom and ProcessSignal
  TMyString LoadedMemberPositions;  // likewise, files above version 5.0
  TSigList Members;                 // not owned
};

// The edge shapes of bus drawing (min edge: a crossing; max edge: a bar),
// X sides shaded first.
void DrawMinBusEdge(TGD& gd, int y, double t, TBusDrawState before, TBusDrawState after, bool vertical);
void DrawMaxBusEdge(TGD& gd, int y, double t, TBusDrawState before, TBusDrawState after, bool vertical);

// The last event of the signal whose minimum time is before t; the head
// position (not at an event, NotAtHead false) when none.
void SignalPrevEvent(TSignal& s, double t, TEventIterator& out);
// The event whose minimum time is exactly t (searching from t - 1.0); past
// the last event when none.
void SignalEventAtTime(TSignal& s, double t, TEventIterator& out);

// What a bus asks of its member signals.  The segment of the signal that
// ends at `end` (starting at `start`) takes the state; the events of the
// signal from t0 to t1 go (into the removal lists when they can).
void SetSegmentState(TSignal& s, double start, double end, char state);
void DeleteSegmentOfBus(TSignal& s, double t0, double t1);

// The BUS block reader of the native file.
void InstallBusBlockReader();
void RemoveBusBlockReader();
