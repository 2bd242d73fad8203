#pragma once
// Shared records of compact events.
//
// A compact event is a pointer to a small record, TSmallEvent, that holds its
// time as a delta to the event before it.  Equally spaced events of a
// waveform thus have equal records, and TEventAllocator interns them so that
// equal ones are shared.  A shared record is never changed again: every
// change of a compact event whose record is shared points the event at
// another record (copy on write).  Records are never freed; sharing is a
// cache, not a guarantee.
#include <cstddef>
#include <cstdint>
#include <new>

struct TSmallEvent {
  // exState must outlive the record: the empty text or one the allocator
  // keeps (TEventAllocator::KeepText).
  TSmallEvent(double delta, char state, const char* exState, bool driven)
      : DeltaTime(delta), fText(exState), State(static_cast<unsigned char>(state)), Driven(driven), Shared(0),
        Spare(0), fNumber(0), fWidth(0), fSigned(0) {}
  // A record of a bus value held as a number of `width` bits (1 to 64):
  // its text, the hexadecimal digits or (isSigned, width 1 to 63) the signed
  // decimal number, is made only when something asks for it.  An imported
  // counter keeps eight bytes for a value instead of its text.
  TSmallEvent(double delta, char state, std::uint64_t value, int width, bool isSigned, bool driven)
      : DeltaTime(delta), fValue(value), State(static_cast<unsigned char>(state)), Driven(driven), Shared(0),
        Spare(0), fNumber(1), fWidth(static_cast<unsigned>(width)), fSigned(isSigned) {}

  char GetState() const { return static_cast<char>(State); }
  // The extended state; empty for single-bit values, never null.  A number
  // record makes its text on the first call and keeps it from then on (the
  // same text every time, so a shared record may be asked by any event).
  const char* Text() const { return fNumber ? MakeText() : fText; }
  // The text without keeping it: a number record writes it into buf (room
  // for kNumberTextRoom + 1 characters) and answers buf.
  const char* TextInto(char* buf) const;
  // A text the allocator keeps (or the empty text) replaces the value.
  void SetText(const char* text) {
    fText = text;
    fNumber = 0;
  }
  bool IsNumber() const { return fNumber; }
  std::uint64_t NumberValue() const { return fValue; }
  int NumberWidth() const { return static_cast<int>(fWidth); }
  bool NumberSigned() const { return fSigned; }

  // The event's time minus the time of the event before it in the block (or
  // minus the block's start time for its first event).
  double DeltaTime;

 private:
  const char* MakeText() const;
  // A record's text is kept as long as the record (records are never
  // freed), mostly right behind it.
  union {
    const char* fText;
    std::uint64_t fValue;
  };

 public:
  uint32_t State : 8;
  uint32_t Driven : 1;
  // More than one event may point at the record.
  uint32_t Shared : 1;
  uint32_t Spare : 1;

 private:
  uint32_t fNumber : 1;  // fValue holds the value, no text was made yet
  uint32_t fWidth : 7;
  uint32_t fSigned : 1;
};

class TEventAllocator {
 public:
  // The one intern table, made on first use.
  static TEventAllocator* GetInstance();

  // A record with these values, shared where possible.  A null extended
  // state counts as empty.  Only driven events of a state other than V with
  // a non-negative delta and no extended state are interned; every other
  // request gets a record of its own.
  TSmallEvent* NewEvent(double delta, char state, const char* exState, bool driven);
  // As NewEvent, but a record with an extended state is shared too when an
  // equal one was made recently (a bounded table of the last ones): the
  // values of an imported bus that repeat at equal spacings, a counter's
  // low bits or a bus of few values, keep one record for each value.
  TSmallEvent* NewTextEvent(double delta, char state, const char* exState, bool driven);
  // The same for a text whose length is known (exState[length] is its
  // terminator).
  TSmallEvent* NewTextEvent(double delta, char state, const char* exState, std::size_t length, bool driven);
  // A record of its own (never shared by the table) with the length
  // characters at text as its extended state; text needs no terminator.
  TSmallEvent* NewOwnTextEvent(double delta, char state, const char* text, std::size_t length, bool driven);
  // A record of its own holding a bus value as a number (TSmallEvent's
  // number form), from the same store as the records with texts.
  TSmallEvent* NewNumberEvent(double delta, char state, std::uint64_t value, int width, bool isSigned,
                              bool driven) {
#if !defined(__SANITIZE_ADDRESS__)
    // Cut from the record store here, in the caller: an import of counters
    // makes a record for nearly every change.
    static_assert(sizeof(TSmallEvent) % kRecordStep == 0, "records follow each other aligned");
    if (fTextUsed + sizeof(TSmallEvent) <= fTextSize) [[likely]] {
      void* p = fTextBlock + fTextUsed;
      fTextUsed += sizeof(TSmallEvent);
      return new (p) TSmallEvent(delta, state, value, width, isSigned, driven);
    }
#endif
    return NewNumberEventInNewBlock(delta, state, value, width, isSigned, driven);
  }

  // Every record and kept text lies in one range of addresses reserved at
  // the start, the record store (pages are taken from the system only as
  // they are written), so that an event names its record by a 32-bit number
  // of kRecordStep steps from the store's start: an event array takes half
  // the memory it took with full pointers, and a large import clears that
  // much less.  Number 0 is no record.
  static constexpr std::size_t kRecordStep = 8;
  static std::uint32_t NumberOfRecord(const TSmallEvent& r) {
    return static_cast<std::uint32_t>(static_cast<std::size_t>(reinterpret_cast<const char*>(&r) - sRecordBase) /
                                      kRecordStep);
  }
  static std::uint32_t RecordNumber(const TSmallEvent* r) { return r ? NumberOfRecord(*r) : 0u; }
  static TSmallEvent* RecordAt(std::uint32_t number) {
    return number ? reinterpret_cast<TSmallEvent*>(sRecordBase + std::size_t(number) * kRecordStep) : nullptr;
  }
  // Whether p lies in the record store (what RecordNumber can name).
  static bool InRecordStore(const void* p) {
    return sRecordBase && static_cast<const char*>(p) > sRecordBase &&
           static_cast<const char*>(p) < sRecordBase + sRecordRange;
  }
  // The bytes of the record store handed out since the start or the last
  // ReleaseAllRecords.
  std::size_t RecordBytesTaken() const { return fTextUsed - kStoreStart; }

  // 0 1 X Z U W L H give 0 to 7; any other state counts as X (2).
  static int StateToInt(char state, const char* exState, bool driven);
  // A copy of the text that lives as long as the records (the empty text
  // for null or empty), for a record whose text changes.
  const char* KeepText(const char* text);

  // Memory for the bulk of a large diagram's event arrays in pieces of
  // kLargeMemory bytes, each on one huge page where the system gives them:
  // on 4 KiB pages every page of a large import was a fault of its own, a
  // quarter of the import's time.  A piece comes zero-filled.
  static constexpr std::size_t kLargeMemory = std::size_t(1) << 21;
  static void* TakeLargeMemory();
  static void GiveBackLargeMemory(void* p);

  // The slot the table uses for a delta and a state index.
  int SlotOf(double delta, int stateIndex) const;
  int GetSlotCount() const { return fSlotCount; }

  // Destroys every record and empties the tables.  Only for a program in
  // which no event exists any more (the readers' fuzzing between inputs):
  // records otherwise live until the process ends.
  static void ReleaseAllRecords();

  // Releases the slot table only; records live until the process ends.
  ~TEventAllocator();
  TEventAllocator(const TEventAllocator&) = delete;
  TEventAllocator& operator=(const TEventAllocator&) = delete;

 private:
  explicit TEventAllocator(int bucketWidth);

  static TEventAllocator* _instance;
  TSmallEvent** fSlots;
  // The slots of a table written since it was last emptied, while they
  // are few: emptying the tables after a small import then clears those
  // instead of a quarter of a megabyte.
  struct TWritten {
    static constexpr unsigned kKept = 128;
    unsigned index[kKept];
    unsigned count = 0;  // above kKept: more were written than kept
    void Note(unsigned i) {
      if (count < kKept) index[count] = i;
      if (count <= kKept) ++count;
    }
  };
  TWritten fSlotsWritten, fTextSlotsWritten;
  // The recent records with extended states and the hashes of their
  // values (so that a miss touches no record); made on first use.
  struct TTextSlot {
    uint64_t hash;
    TSmallEvent* record;
  };
  TTextSlot* fTextSlots = nullptr;
  // A record and its text in one piece, from the record store.
  TSmallEvent* MakeTextRecord(double delta, char state, const char* exState, std::size_t length, bool driven);
  // Memory for records and texts: the record store cut in turn, given back
  // only by ReleaseAllRecords.
  void* TakeTextMemory(std::size_t bytes);
  TSmallEvent* NewNumberEventInNewBlock(double delta, char state, std::uint64_t value, int width, bool isSigned,
                                        bool driven);
  // Reserves the record store (once per process).
  static void ReserveRecordStore();
  static inline char* sRecordBase = nullptr;
  static inline std::size_t sRecordRange = 0;
  // The first bytes of the store are never handed out: number 0 is no
  // record.
  static constexpr std::size_t kStoreStart = 64;
  // The store seen as one block: fTextBlock is its start, fTextUsed the
  // bytes cut so far, fTextSize its reserved size.
  char* fTextBlock = nullptr;
  std::size_t fTextUsed = kStoreStart, fTextSize = 0;
  // The end of the part of the store that was written at some time (the
  // sanitizer build marks the rest unreadable in steps of kLargeMemory).
  std::size_t fTextTouched = 0;
  int fBucketWidth;
  int fSlotCount;
};
