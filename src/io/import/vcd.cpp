#include "io/import/vcd.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/diagrammanager.h"
#include "io/import/importcore.h"
#include "io/import/importhost.h"
#include "io/import/vcdblocks.h"
#include "io/import/vcdvalues.h"
#include "model/events/smallevent.h"
#include "model/signals/rowkind.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparse.h"
#include "reader/fileparsehost.h"

namespace {

// Blank, tab, line feed and carriage return separate words; the other
// control characters are passed over like them.
inline bool IsSeparator(unsigned char c) { return c <= 32 || c == 127; }

// Below this size a file's value section is read on one thread: starting
// the workers and handing blocks over would cost more than they save.
constexpr long long kThreadsFrom = 8LL << 20;
// Set by SetVcdReadThreads: workers (-1: the machine's choice) and the
// size of their blocks.
int gVcdWorkers = -1;
int gVcdAppliers = -1;
constexpr std::size_t kBlockBytes = std::size_t(1) << 18;
// The blocks the appliers beside the reader's thread may run behind it.
constexpr std::size_t kAppliersAhead = 8;
std::size_t gVcdBlockBytes = kBlockBytes;

// The words of a VCD file, read in large blocks into one buffer.  Every
// word that begins before Limit() ends before it, so the value section is
// read straight from the buffer; the buffer grows only when one word does
// not fit in it.
class TVcdScanner {
 public:
  // A file of fileSize bytes gets a buffer no larger than it needs (a small
  // file is read at once without a megabyte to clear).
  TVcdScanner(std::istream& in, long long fileSize)
      : fIn(in), fBuf(fileSize >= 0 && fileSize < static_cast<long long>(kBlock) - kSlack
                          ? static_cast<std::size_t>(fileSize) + kSlack
                          : kBlock) {}

  // The next word (valid until the next call); false at the end of the
  // input or when a word outgrows every buffer (tooLong).
  bool Next(std::string_view& word) {
    if (fHasPending) {
      fHasPending = false;
      word = fPending;
      blanks = fPendingBlanks;
      line = fPendingLine;
      return true;
    }
    int separators = 0;
    bool onlyBlank = true;
    for (;;) {
      while (fPos < fLimit && IsSeparator(static_cast<unsigned char>(fBuf[fPos]))) {
        const char c = fBuf[fPos++];
        if (c == '\n') ++fLine;
        // A tab is white space like a blank (some writers align the
        // bit ranges of their $var lines with one).
        if (c != ' ' && c != '\t') onlyBlank = false;
        ++separators;
      }
      if (fPos < fLimit) break;
      if (!Refill()) return false;
    }
    blanks = onlyBlank ? separators : 0;
    line = fLine;
    // The word's end eight bytes at a time, the last few one by one.
    std::size_t p = fPos;
    for (;;) {
      if (fEnd - p < sizeof(std::uint64_t)) {
        while (p < fEnd && !IsSeparator(static_cast<unsigned char>(fBuf[p]))) ++p;
        break;
      }
      std::uint64_t x;
      std::memcpy(&x, fBuf.data() + p, sizeof x);
      if (const std::uint64_t m = SeparatorBits(x)) {
        p += static_cast<std::size_t>(__builtin_ctzll(m)) / 8;
        break;
      }
      p += sizeof x;
    }
    word = std::string_view(fBuf.data() + fPos, p - fPos);
    fPos = p;
    return true;
  }

  // The word just read comes back from the next Next.
  void Unget(std::string_view word) {
    fPending.assign(word);
    fPendingBlanks = blanks;
    fPendingLine = line;
    fHasPending = true;
  }

  // The buffer's unread words for a reader that walks them itself: from
  // Ptr() to Limit(), with the line count of Ptr().  A walker gives back
  // where it stopped with Seek before it calls Next or Refill.
  const char* Ptr() const { return fBuf.data() + fPos; }
  const char* Limit() const { return fBuf.data() + fLimit; }
  long Line() const { return fLine; }
  void Seek(const char* p, long atLine) {
    fPos = static_cast<std::size_t>(p - fBuf.data());
    fLine = atLine;
  }
  bool HasPending() const { return fHasPending; }
  // From here on the bytes come from the blocks of a read on several
  // threads, not from the stream.
  void UseBlocks(vcdblocks::TBlockSource* source) { fSource = source; }
  bool UsesBlocks() const { return fSource != nullptr; }
  // Whether a word runs on behind Limit().
  bool HasRest() const { return fEnd > fLimit; }
  // The unread bytes, for the blocks to begin with; the buffer is empty
  // after.
  std::string TakeRest() {
    std::string rest(fBuf.data() + fPos, fEnd - fPos);
    fDone += fEnd;
    fPos = fEnd = fLimit = 0;
    fEof = false;  // from here on: the blocks' end
    return rest;
  }
  void SetLine(long atLine) { fLine = atLine; }
  std::istream& Stream() { return fIn; }
  // More of the file behind the unread rest; false when nothing is left to
  // read (or a word outgrew every buffer).
  bool Refill() {
    fDone += fPos;
    const std::size_t rest = fEnd - fPos;
    if (rest && fPos) std::memmove(fBuf.data(), fBuf.data() + fPos, rest);
    fPos = 0;
    fEnd = rest;
    if (fSource) return RefillFromBlocks();
    for (;;) {
      if (fEof) {
        fLimit = fEnd;
        return fEnd > 0;
      }
      if (fEnd == fBuf.size()) {
        if (fBuf.size() >= kMaxBuffer) {
          tooLong = true;
          return false;
        }
        fBuf.resize(fBuf.size() * 2);
      }
      fIn.read(fBuf.data() + fEnd, static_cast<std::streamsize>(fBuf.size() - fEnd));
      const std::size_t got = static_cast<std::size_t>(fIn.gcount());
      if (got == 0) fEof = true;
      const std::size_t from = fEnd;
      fEnd += got;
      // A dump saved again by an editor may begin with UTF-8's byte-order
      // mark, which is no part of its first word.
      if (fDone == 0 && from == 0 && fEnd >= 3 && std::memcmp(fBuf.data(), "\xEF\xBB\xBF", 3) == 0) fPos = 3;
      for (std::size_t i = fEnd; i > from; --i)
        if (IsSeparator(static_cast<unsigned char>(fBuf[i - 1]))) {
          fLimit = i;
          return true;
        }
      // No separator in what came in: the word at the end runs on.
    }
  }
  // Bytes of the file behind the reading position.
  long long Done() const { return static_cast<long long>(fDone + fPos); }
  bool RefillFromBlocks() {
    for (;;) {
      if (fEof) {
        fLimit = fEnd;
        return fEnd > 0;
      }
      const char* bytes = nullptr;
      std::size_t count = 0;
      if (!fSource->Pull(bytes, count)) {
        fEof = true;
        continue;
      }
      if (fEnd + count + kSlack > fBuf.size()) {
        if (fEnd + count > kMaxBuffer) {
          tooLong = true;
          return false;
        }
        fBuf.resize(std::max(fBuf.size() * 2, fEnd + count + static_cast<std::size_t>(kSlack)));
      }
      std::memcpy(fBuf.data() + fEnd, bytes, count);
      const std::size_t from = fEnd;
      fEnd += count;
      for (std::size_t i = fEnd; i > from; --i)
        if (IsSeparator(static_cast<unsigned char>(fBuf[i - 1]))) {
          fLimit = i;
          return true;
        }
    }
  }

  int blanks = 0;            // the blanks and tabs the word followed, when no line end was between
  long line = 1;             // the line of the word
  bool tooLong = false;

 private:
  // A block stays in the core's second-level cache from its copy out of the
  // kernel to the value loop's pass over it; one of a megabyte came back
  // from the shared cache.
  static constexpr std::size_t kBlock = std::size_t(1) << 18;
  // Room behind a whole small file, so that its end is seen in one read.
  static constexpr long long kSlack = 64;
  static constexpr std::size_t kMaxBuffer = std::size_t(1) << 28;
  // A high bit for each separator byte of x, exact up to the first one
  // (a byte below 33, or 127).
  static std::uint64_t SeparatorBits(std::uint64_t x) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    const std::uint64_t del = x ^ (kOnes * 127);
    return (((x - kOnes * 33) & ~x) | ((del - kOnes) & ~del)) & kHigh;
  }

  std::istream& fIn;
  vcdblocks::TBlockSource* fSource = nullptr;
  std::vector<char> fBuf;
  std::size_t fPos = 0, fEnd = 0, fLimit = 0, fDone = 0;
  long fLine = 1;
  bool fEof = false;
  bool fHasPending = false;
  std::string fPending;
  int fPendingBlanks = 0;
  long fPendingLine = 1;
};

// A scalar level as the diagram's state: the four VCD levels and the
// letters of VHDL's nine values (U W L H; the don't-care "-" has no state
// of its own: a row shows it as the value "-", kDontCare).  0 for any
// other character.
constexpr char kDontCare = '-';
inline char StateOf(char c) {
  switch (c) {
    case '0': case '1': case '-': return c;
    case 'x': case 'X': return 'X';
    case 'z': case 'Z': return 'Z';
    case 'u': case 'U': return 'U';
    case 'w': case 'W': return 'W';
    case 'l': case 'L': return 'L';
    case 'h': case 'H': return 'H';
    default: return 0;
  }
}
// A bit of a vector value, kept as written: the VCD letters and those of
// VHDL's nine values.  0 for any other character.
inline char BitOf(char c) {
  switch (c) {
    case '0': case '1': case 'x': case 'X': case 'z': case 'Z':
    case 'u': case 'U': case 'w': case 'W': case 'l': case 'L': case 'h': case 'H': case '-':
      return c;
    default: return 0;
  }
}

// Whether every character is a bit of a vector value (BitOf).
struct TBitTable {
  bool bit[256] = {};
  TBitTable() {
    for (const char* c = "01xXzZuUwWlLhH-"; *c; ++c) bit[static_cast<unsigned char>(*c)] = true;
  }
};
inline bool AllBits(std::string_view s) {
  static const TBitTable table;
  for (char c : s)
    if (!table.bit[static_cast<unsigned char>(c)]) return false;
  return true;
}

bool IsReal(std::string_view text) {
  if (text.empty()) return false;
  double v;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc() && end == text.data() + text.size()) return true;
  // NaN and the infinities as C writes them.
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "nan" || lower == "inf" || lower == "-inf" || lower == "+inf" || lower == "-nan";
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Identifier codes are short strings of the printable characters 33 to
// 126, handed out densely from the shortest; a code of up to four
// characters has a number of its own below kCodeNumbers.
constexpr std::uint32_t kPrintables = 94;
constexpr std::uint32_t kCodeOffset[5] = {0, 0, 94, 94 + 94 * 94, 94 + 94 * 94 + 94 * 94 * 94};
constexpr std::uint32_t kNoCode = ~0u;
inline std::uint32_t CodeNumber(const char* p, std::size_t n) {
  if (n == 0 || n > 4) return kNoCode;
  std::uint32_t v = 0;
  for (std::size_t i = n; i-- > 0;) {
    const unsigned c = static_cast<unsigned char>(p[i]);
    if (c < 33 || c > 126) return kNoCode;
    v = v * kPrintables + (c - 33);
  }
  return kCodeOffset[n] + v;
}
// The direct table holds numbers up to this; others go to the hash.
constexpr std::uint32_t kDirectCodes = 1u << 22;
// The direct table is kept in pages, made where a chosen code falls: one
// code of four characters made the whole table up to it, some 16 MiB to
// fill for each import that named it.  Pages without a chosen code are
// one shared page that finds nothing (never written: a code put on it
// gets a page of its own first).
constexpr std::uint32_t kDirectPageBits = 12;
constexpr std::uint32_t kDirectPageSize = 1u << kDirectPageBits;
constexpr std::uint32_t kDirectPageMask = kDirectPageSize - 1;
// What a code's entry holds when it has no targets: a code some $var
// declares that was not chosen, or a code no $var declares (its changes
// are told, as they are left out).
constexpr int kNotChosen = -1;
constexpr int kUndeclared = -2;
int* AbsentCodePage(int entry) {
  static std::vector<int> undeclared(kDirectPageSize, kUndeclared), notChosen(kDirectPageSize, kNotChosen);
  return entry == kUndeclared ? undeclared.data() : notChosen.data();
}

struct TCodeHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A value text as a row shows it.  Nearly all are short and stay inside
// the target, so keeping, swapping and comparing one costs no call into
// the string library and no allocation.
class TValueText {
 public:
  std::string_view View() const {
    return fLength <= kInline ? std::string_view(fInline, fLength) : std::string_view(*fLong);
  }
  // Always followed by a terminator.
  const char* CStr() const { return fLength <= kInline ? fInline : fLong->c_str(); }
  bool Empty() const { return fLength == 0; }
  void Clear() {
    fLength = 0;
    fInline[0] = '\0';
  }
  void Assign(std::string_view v) {
    fLength = static_cast<std::uint32_t>(v.size());
    if (fLength <= kInline) {
      for (std::uint32_t i = 0; i < fLength; ++i) fInline[i] = v[i];
      fInline[fLength] = '\0';
      return;
    }
    if (!fLong) fLong = std::make_unique<std::string>();
    fLong->assign(v);
  }
  bool operator==(std::string_view v) const {
    if (v.size() != fLength) return false;
    const char* p = fLength <= kInline ? fInline : fLong->data();
    for (std::uint32_t i = 0; i < fLength; ++i)
      if (p[i] != v[i]) return false;
    return true;
  }
  bool operator==(const TValueText& o) const { return *this == o.View(); }

 private:
  static constexpr std::uint32_t kInline = 20;
  std::uint32_t fLength = 0;
  char fInline[kInline + 1] = {};
  std::unique_ptr<std::string> fLong;
};

// A value as a row holds it: a level (no text), a number (a vector or an
// integer of 0 and 1 bits no wider than 64, whose text is made only when
// something asks for it), or a text as the row shows it, kept in one of its
// target's two texts (textSlot), so that the waiting and the held value
// trade places without moving a text.
struct [[gnu::packed]] TValue {
  std::uint64_t number = 0;
  char state = 'X';
  // Whole bytes, not bits: a change writes them one after the other, and
  // a bit written into a byte read back at once stalled the next change.
  bool isNumber = false;
  unsigned char textSlot = 0;
};

// One chosen variable while its changes are read: the waiting value since
// a time, and the last segment that has ended but is not yet stored (a
// value that lasted no time may still take it back; while it is held it
// ended where the waiting value began, pendingStart).  Everything a change
// of a number or a level touches lies in the first cache line: across ten
// thousand variables each change of another one misses the cache.
struct alignas(64) TTarget {
  // The row's last compact block while the reader fills it: records go
  // straight into its free slots and are counted in (committed) at the end
  // of a block or a slice, so that the row is a valid list whenever it is
  // drawn.  In a run block (TSmallEventBlock::IsRun) slot is no slot but
  // the address of the record that continues the run plus one (1 before
  // the block's first record).
  TSmallEventPtr* slot = nullptr;  // the next free slot
  double last = 0.0;               // the time of the last record written
  double pendingStart = 0.0;
  double heldStart = 0.0;
  int next = -1;              // the next target of the same identifier code
  std::int16_t room = 0;      // free slots from slot on
  unsigned char numberWidth = 0;  // the width of a row whose values are numbers
  // kText: a string, or a variable of no bits, shown as written.
  enum TKind : unsigned char { kScalar, kVector, kInteger, kReal, kText } kind = kScalar;
  TValue pending;
  TValue heldValue{0, 'X', false, 1};
  bool held = false;
  // Set once: bits of one byte, which a change only reads.
  bool event : 1 = false;    // an event variable: every trigger is a change
  bool numbers : 1 = false;  // values of 0 and 1 bits are held as numbers
  // numbers, no event, and the only target of its code: the value loop's
  // one test for its shortest path.
  bool plainNumbers : 1 = false;
  // A vector of at most 8 bits held as numbers: its records are those of
  // fNarrow.
  bool narrow : 1 = false;
  // The rest is for the rarer steps.
  bool bin = false;     // a row in binary keeps the bits as they are
  bool joined = false;  // the block is in the row's list
  bool refused = false;  // a value of it was left out and told already
  int width = 1;
  TSmallEventBlock* block = nullptr;
  TSignal* sig = nullptr;
  // Texts looked up in a row without finding an equal recent record: a row
  // whose values do not repeat (a wide counter) stops looking, and tries
  // again now and then in case its values begin to.
  unsigned misses = 0;
  unsigned stored = 0;
  // A row of number records begins a block as a run block when its last
  // block ended in a run: a counter's records, one after the other in a
  // spaced number page, then take no slots at all.  (Spaced pages begin
  // after a thousand records of a kind: a row's first block takes slots,
  // and a small dump never meets a run.)
  bool runs = false;
  std::uint32_t runFirst = 0;  // the record number the run block began with
  // The records of levels stored last, one for each level's hash: a clock
  // finds its two records here.
  TSmallEvent* levels[8] = {};
  TValueText texts[2];
  const TValueText& Text(const TValue& v) const { return texts[v.textSlot]; }
  TValueText& Text(const TValue& v) { return texts[v.textSlot]; }
};
// offsetof of a class that is not standard-layout is conditionally
// supported; both compilers that build this support it and lay the
// fields out in their order.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(TTarget, bin) <= 64, "the fields of a change share one cache line");
#pragma GCC diagnostic pop

// Past the separators from p, counting the line ends.
[[gnu::always_inline]] inline void SkipSeparators(const char*& p, const char* lim, long& line) {
  if (lim - p >= 2 && *p == '\n' && !IsSeparator(static_cast<unsigned char>(p[1]))) [[likely]] {
    // One line end between two words, the usual case.
    ++line;
    ++p;
    return;
  }
  while (p < lim && IsSeparator(static_cast<unsigned char>(*p))) {
    if (*p == '\n') ++line;
    ++p;
  }
}

// The word after blanks and tabs from e (the code after a value's word),
// from q to ce: false when the line or the buffer ends first.
inline bool CodeOnTheLine(const char* e, const char* lim, const char*& q, const char*& ce) {
  q = e;
  while (q < lim && IsSeparator(static_cast<unsigned char>(*q)) && *q != '\n') ++q;
  ce = q;
  while (ce < lim && !IsSeparator(static_cast<unsigned char>(*ce))) ++ce;
  return q < lim && ce > q;
}

// The run of 0 and 1 bits from p (a vector change's bits, after its "b")
// as a number, read sixteen and eight at a time: where the run ends.  At
// most 64 bits make the number; a longer run ends past the 65th, so that
// the caller's width test fails.
[[gnu::always_inline]] inline const char* PlainBits(const char* p, const char* lim, std::uint64_t& number) {
  const char* q = p;
  unsigned run, n = 16;
  if (lim - q >= 64) [[likely]] {
    n = vcdvalues::LeadingBits16(q, run);
    number = run;
    q += n;
    // A vector of 16 bits ends here without a step that finds no bit; a
    // longer one (at most 64 bits read so) takes the rest in one.
    if (n == 16 && *q != ' ') {
      std::uint64_t rest;
      const unsigned m = vcdvalues::LeadingBits48(q, rest);
      number = (number << m) | rest;
      q += m;
      // Bits past the 64th run on below, to fail the width's test.
      n = m == 48 ? 16 : 0;
    }
  } else {
    while (lim - q >= 16) {
      n = vcdvalues::LeadingBits16(q, run);
      number = (number << n) | run;
      q += n;
      // As above (q stays before the buffer's limit, which follows a
      // separator).
      if (n < 16 || *q == ' ') break;
    }
  }
  if (n == 16 && *q != ' ') {
    // Near the buffer's end: eight at a time, then one by one.
    for (n = 8; n == 8 && lim - q >= 8; q += n) {
      n = vcdvalues::LeadingBits(q, run);
      number = (number << n) | run;
    }
    while (q < lim && (*q == '0' || *q == '1')) {
      number = (number << 1) | static_cast<unsigned>(*q - '0');
      ++q;
    }
  }
  return q;
}

// The digits of the time mark at w (its "#") as a number, the first
// sixteen eight at once (a mark in picoseconds has ten or more), at most
// 19 of them: where they end.
[[gnu::always_inline]] inline const char* MarkDigits(const char* w, const char* lim, std::uint64_t& n) {
  const char* d = w + 1;
  if (lim - d >= 16) {
    const unsigned k = vcdvalues::LeadingDigits(d, n);
    d += k;
    if (k == 8) {
      static constexpr std::uint64_t kTens[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
      std::uint64_t more;
      const unsigned m = vcdvalues::LeadingDigits(d, more);
      n = n * kTens[m] + more;
      d += m;
    }
  } else if (lim - d >= 8) {
    d += vcdvalues::LeadingDigits(d, n);
  }
  for (; d < lim && d - w <= 19 && static_cast<unsigned>(*d - '0') < 10; ++d) n = n * 10 + static_cast<unsigned>(*d - '0');
  return d;
}

// Where the targets lie, made before the appliers that refer to them.
struct TVcdTargetStore {
  std::vector<TTarget> fOwnTargets;
};

// The changes of a read's chosen variables as they are applied to their
// targets and stored as the rows' records.  The reader's thread applies
// them all, or, in a large file's read on several threads, each applier
// the changes of the variables given to it (every variable's in file
// order), with its own time, tables of recent records and record store,
// so that no two threads touch one target or table.
class TVcdApply {
 public:
  TVcdApply(TVcdSignalLoader& loader, std::vector<TTarget>& targets) : fLoader(loader), fTargets(targets) {}
  // An applier beside `from` on another thread: its settings and time,
  // records from `records`.
  TVcdApply(const TVcdApply& from, TEventAllocator* records)
      : fLoader(from.fLoader), fTargets(from.fTargets) {
    FollowTime(from);
    fStart = from.fStart;
    fEnd = from.fEnd;
    fFirstCapacity = from.fFirstCapacity;
    fNumberSlots = from.fNumberSlots;
    fUseMid = from.fUseMid;
    fRecords = records;
  }
  TVcdApply(const TVcdApply&) = delete;
  TVcdApply& operator=(const TVcdApply&) = delete;

  // One line per variable of which a value was left out (its first).
  std::vector<std::string> leftOutValues;
  // Where each of them was told in the file's order of changes: the
  // token's place, then the order of the reader's own steps (several
  // appliers' lines are merged by it).
  struct TOrder {
    std::uint64_t token = 0, step = 0;
    bool operator<(const TOrder& o) const { return token != o.token ? token < o.token : step < o.step; }
  };
  std::vector<TOrder> leftOutOrder;
  TOrder fOrder;
  // Changes of identifier codes that no $var declares (a $var line lost, a
  // dump spliced from two): the first change of each code, in file order,
  // and how many it had.  Told by the reader's thread alone, which reads
  // or is handed every such change in file order.
  struct TUndeclared {
    std::string code;
    long line = 0;
    std::size_t changes = 0;
  };
  std::vector<TUndeclared> undeclared;
  // Codes a $var among the values declares (read, not shown): no fault.
  std::unordered_set<std::string> fLateCodes;
  bool fCodesKnown = false;  // the tables tell a declared code from others
  [[gnu::noinline]] void UndeclaredCode(std::string_view code, long line);

  // The time and the dump block of another applier.
  void FollowTime(const TVcdApply& a) {
    fTime = a.fTime;
    fMark = a.fMark;
    fMarked = a.fMarked;
    fInRange = a.fInRange;
    fPastEnd = a.fPastEnd;
    fInDumpBlock = a.fInDumpBlock;
  }
  // A $dumpvars, $dumpall, $dumpon, $dumpoff or $end among the values.
  void DumpKeyword(std::string_view w) {
    if (fShowsStatus) {
      if (w == "$dumpvars") ShowImportStatus("Reading dumpvars block...");
      else if (w == "$dumpall") ShowImportStatus("Reading dumpall block...");
      else if (w == "$dumpon") ShowImportStatus("Reading dumpon block...");
    }
    fInDumpBlock = w != "$end";
  }
  // Applies the tokens of the block b from `from` to `end` (this
  // applier's share): the first token left to the reader's thread (an
  // item it reads itself, a time mark that goes back, or the mark past the
  // import range, after it was taken), or end.  blockKey: the block's
  // place in the file's order, shifted by 32.
  const vcdblocks::TToken* ApplyTokens(const vcdblocks::TBlock& b, const vcdblocks::TToken* from,
                                       const vcdblocks::TToken* end, std::uint64_t blockKey, long startLine);
  // The time of a time mark checked already.
  void SetTime(std::uint64_t mark);
  // A scalar change of the targets from first on.
  [[gnu::always_inline]] void ApplyLevel(TTarget* targets, int first, char level) {
    TTarget& g = targets[first];
    if (g.next < 0 && g.kind == TTarget::kScalar && level != kDontCare)
      ChangeState(g, level);
    else
      ApplyScalar(first, level, false);
  }
  void ApplyScalar(int first, char state, bool asState);
  void ApplyBits(int first, std::string_view bits, long line) {
    std::uint64_t number = 0;
    const bool plain = vcdvalues::BitsToNumber(bits, number);
    ApplyParsedBits(first, bits, plain, number, line);
  }
  // The same with the bits read as a number already (plain: only 0 and 1,
  // at most 64 of them).  line: where the change is written.
  void ApplyParsedBits(int first, std::string_view bits, bool plain, std::uint64_t number, long line);
  // A value the variable cannot take (an empty vector, more bits than it
  // has): the change is left out, and the first of each variable told.
  [[gnu::noinline]] void LeaveOutValue(TTarget& g, long line, std::string_view value, const std::string& why);
  void ApplyText(int first, std::string_view text);
  std::string_view Shown(const TTarget& g, std::string_view bits);
  // The change logic for every form of value: same(value) tells whether a
  // value equals the new one, set(value) makes it the new one.
  // (kMayTrigger false: for a target known to be no event variable.)
  template <bool kMayTrigger = true, class Same, class Set>
  void Change(TTarget& g, const Same& same, const Set& set);
  // Built into the value loop, where most changes are made: a call was
  // a tenth of a number change's instructions.
  [[gnu::always_inline]] inline void ChangeState(TTarget& g, char v);
  template <bool kMayTrigger = true>
  [[gnu::always_inline]] inline void ChangeNumber(TTarget& g, std::uint64_t v);
  void ChangeText(TTarget& g, char state, std::string_view text);
  // The text of a number as the row shows it (buf has room for 24).
  static std::string_view NumberText(const TTarget& g, std::uint64_t v, char* buf) {
    return {buf, g.kind == TTarget::kInteger ? vcdvalues::NumberToSigned(v, g.numberWidth, buf)
                                             : vcdvalues::NumberToHex(v, g.numberWidth, buf)};
  }
  static bool SameValue(const TTarget& g, const TValue& a, const TValue& b);
  // Stores a segment's value as the row's event at its end t.
  void Store(TTarget& g, const TValue& v, double t);
  // The record of a value that Store did not find among the last ones.
  [[gnu::noinline]] TSmallEvent* Record(TTarget& g, const TValue& v, double delta);
  // Where a row keeps the record of a level it stored last.
  static unsigned LevelSlot(char state) { return static_cast<unsigned>(state ^ (state >> 3)) & 7; }
  TSmallEvent* LevelRecord(TTarget& g, char state, double delta);
  TSmallEvent* TextRecord(TTarget& g, const char* text, std::size_t length, double delta);
  // A number kept as a number: the row's text of it is made only when
  // something asks for it (a repaint, a compare); saving writes it from
  // the number.
  TSmallEvent* NumberRecord(TTarget& g, std::uint64_t v, double delta);
  [[gnu::always_inline]] void Put(TTarget& g, TSmallEvent* record, double t) {
    if (g.room == 0) NewBlock(g);
    const auto s = reinterpret_cast<std::uintptr_t>(g.slot);
    if (!(s & 1)) [[likely]] {
      g.slot->Assign(*record);
      ++g.slot;
    } else if (s == reinterpret_cast<std::uintptr_t>(record) + 1) {
      g.slot = reinterpret_cast<TSmallEventPtr*>(s + TEventAllocator::kRecordStep);
    } else {
      PutOffRun(g, record);
    }
    --g.room;
    g.last = t;
  }
  // The same for a row that never keeps runs (!runs): the slot is a slot.
  [[gnu::always_inline]] void PutInSlot(TTarget& g, TSmallEvent* record, double t) {
    if (g.room == 0) NewBlock(g);
    g.slot->Assign(*record);
    ++g.slot;
    --g.room;
    g.last = t;
  }
  // A record that does not continue the row's run: the run block's first,
  // or the end of its run (the block ends there when the run was long, else
  // it takes slots for the rest).
  [[gnu::noinline]] void PutOffRun(TTarget& g, TSmallEvent* record);
  static void StartRun(TTarget& g, TSmallEvent* record) {
    g.runFirst = TEventAllocator::NumberOfRecord(*record);
    g.block->StartRun(g.runFirst);
    g.slot = reinterpret_cast<TSmallEventPtr*>(reinterpret_cast<std::uintptr_t>(record) + TEventAllocator::kRecordStep + 1);
  }
  static constexpr long long kRunAtLeast = 64;
  // Whether the block's last two records follow each other in the store.
  static bool EndsInRun(const TSmallEventBlock& b) {
    const long long n = b.GetNumberOfEvents();
    if (b.IsRun()) return n > 0;
    return n >= 2 && TEventAllocator::RecordNumber(b.GetRecord(n - 1)) ==
                         TEventAllocator::RecordNumber(b.GetRecord(n - 2)) + 1;
  }
  void NewBlock(TTarget& g);
  // The records written into the row's last block counted in, and the
  // block joined to the row (every row: CommitAll).
  static void Commit(TTarget& g);
  void CommitAll() {
    for (TTarget& g : fTargets) Commit(g);
  }
  // Forgets the row's block as $restart empties the row.
  static void DropBlock(TTarget& g);

  TVcdSignalLoader& fLoader;
  std::vector<TTarget>& fTargets;
  // The status line tells the dump blocks (the reader's thread alone).
  bool fShowsStatus = false;
  double fTime = 0.0;
  std::uint64_t fMark = 0;  // the last time mark as written
  bool fMarked = false;
  double fStart = 0.0, fEnd = kImportEndOfTime;
  bool fInRange = true;
  bool fPastEnd = false;  // a time mark beyond the import end: the rest is not needed
  long fPastEndLine = 0;  // that mark's line
  // Inside a $dumpvars, $dumpall, $dumpon or $dumpoff block values are
  // restated, not changed: an event variable is not triggered by them.
  bool fInDumpBlock = false;
  std::string fConv;  // scratch
  TEventAllocator* fRecords = TEventAllocator::GetInstance();
  // The records of the values of narrow vectors (one or two hexadecimal
  // digits), shared by every row with a value at an equal spacing.
  // Each with its delta, and marked shared when it is made: a change finds
  // it without reading the record (one of hundreds, spread over the store,
  // while every change of ten thousand rows misses the cache already).
  struct TNarrowSlot {
    double delta = 0.0;
    TSmallEvent* record = nullptr;
  };
  TNarrowSlot fNarrow[2][256] = {};
  int fFirstCapacity = TSmallEventBlock::kDefaultCapacity;  // of a row's first block
  // Recent number records by value, width and spacing (made on first use),
  // each with the hash of its key: a row of values that seldom repeat then
  // misses without reading an old record from memory.
  static constexpr std::size_t kNumberSlots = 4096;
  struct TNumberSlot {
    std::uint64_t hash = 0;
    TSmallEvent* record = nullptr;
  };
  std::vector<TNumberSlot> fNumbers;
  std::size_t fNumberSlots = kNumberSlots;  // a power of two
  // The last record of each value of vectors of 9 to 16 bits (made on first
  // use), those of 9 to 12 bits first: a counter or an address bus of that
  // width comes back to the same values again and again, which the recent
  // records above are too few to hold, and its records are found here by
  // the value alone.
  static constexpr std::size_t kMidValues = (std::size_t(1) << 12) + (std::size_t(1) << 16);
  static std::size_t MidIndex(int width, std::uint64_t v) {
    return width > 12 ? (std::size_t(1) << 12) + (v & 0xFFFF) : v & 0xFFF;
  }
  // With the record's spacing and width, so that a row finds out whether
  // its old record fits without reading it: the record was written a lap
  // of the values ago and is no longer in any cache.
  struct TMidSlot {
    double delta = 0.0;
    std::uint32_t record = 0;  // TEventAllocator::RecordNumber
    std::uint32_t width = 0;
  };
  std::vector<TMidSlot> fMid;
  bool fUseMid = true;
  std::unordered_map<std::string, std::size_t> fUndeclaredAt;  // code -> its entry in undeclared
};

class TVcdPass : private TVcdTargetStore, public TVcdApply {
 public:
  TVcdPass(TVcdSignalLoader& loader, bool scanning, std::istream& in, long long fileSize)
      : TVcdApply(loader, fOwnTargets), fScanning(scanning), fIn(in, fileSize), fFileSize(fileSize) {
    fShowsStatus = true;
    // A change takes at least three bytes of the file ("1!" and a line
    // end): a small file's rows begin with blocks of their size, not a
    // thousand slots each to clear.
    if (fileSize >= 0 && fileSize / 3 < TSmallEventBlock::kDefaultCapacity)
      fFirstCapacity = std::max(8, static_cast<int>(fileSize / 3));
    // Likewise the tables of recent number records: a file of fewer changes
    // than the table of 9 to 16 bits has values goes without it (the hash
    // below finds those records too), and the hash has no more slots than
    // the file has changes.
    if (fileSize >= 0 && fileSize / 3 < static_cast<long long>(kMidValues)) {
      fUseMid = false;
      while (fNumberSlots > 16 && static_cast<long long>(fNumberSlots / 2) >= fileSize / 3) fNumberSlots /= 2;
    }
    if (TTimingDiagramDocument* doc = GetTimingDocument()) {
      fStart = doc->ImportStartTime;
      fEnd = doc->ImportEndTime;
    }
    fInRange = fStart <= 0.0 && 0.0 <= fEnd;
  }

  // The line of the first time mark past the diagram's end of time, where
  // the import range was left open to it: the changes from there on have
  // no place in the diagram.  0 when there is none.
  long PastEndOfTimeLine() const { return fPastEnd && fEnd >= kImportEndOfTime ? fPastEndLine : 0; }
  std::uint64_t LastMark() const { return fMark; }

  // False after an error (error and errorLine tell it).
  bool Run() {
    fScope = &fLoader.Root;
    // The load finds the variables by what the scan read of them: a file
    // whose definitions changed between the two (a simulation run again
    // while the user chose) would give its values to the wrong rows.
    fHashing = true;
    if (fScanning) {
      // The scan makes a row for every variable, and nothing in it changes
      // the diagram's defaults or the options.
      TNewRowDefaults rowDefaults;
      const bool ok = Definitions();
      fLoader.DefinitionsHash = fHash;
      fLoader.DefinitionsEnded = ok && reachedEnd;
      return ok;
    }
    if (!Definitions()) return false;
    fHashing = false;
    if (fLoader.DefinitionsEnded && (!reachedEnd || fHash != fLoader.DefinitionsHash))
      return Fail("the file has changed since its variables were listed (its definitions are not the same); "
                  "import it again");
    if (!reachedEnd) return true;
    PutSelectedSignalsOnHashForLoading();
    return Values();
  }

  // Closes the waveforms of the rows this pass loaded.
  void AdjustSignalEndTimesAfterLoad();
  // The rows of a stopped load go back to the loader, as they were before.
  void TakeBackRows();

  bool reachedEnd = false;
  bool stopped = false;  // the user stopped the read (error stays empty)
  std::string error;
  long errorLine = 0;
  int signalCount = 0;
  std::vector<std::string> leftOut;  // one line per variable left out

 private:
  bool Fail(const std::string& why) { return FailAt(why, fIn.line); }
  bool FailAt(const std::string& why, long line) {
    error = why;
    errorLine = line;
    return false;
  }
  bool Word(std::string_view& w) {
    if (!fIn.Next(w)) return false;
    if (fHashing) {
      for (const char c : w) fHash = (fHash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
      fHash = (fHash ^ ' ') * 1099511628211ULL;
    }
    return true;
  }
  // The words of the definitions, hashed (FNV-1a) while they are read.
  bool fHashing = false;
  std::uint64_t fHash = 14695981039346656037ULL;
  // Skips up to and including the next "$end"; false when the input ends
  // first.
  bool SkipToEnd() {
    std::string_view w;
    while (Word(w))
      if (w == "$end") return true;
    return false;
  }
  bool Definitions();
  bool Values();
  // The value section on this thread from the scanner's position: ended
  // (the input or the import range), failed (error or stopped), or, when
  // the scanner reads blocks, at the end of what it was given.
  static constexpr int kFailed = 0, kEnded = 1, kAtLimit = 2;
  int ValueLoop();
  // The value section in blocks tokenised by that many workers, their
  // changes applied by that many appliers.
  bool BlockValues(int workers, int appliers);
  // A worker's share: the block's changes of chosen variables as tokens,
  // up to each item it cannot read alone.  Reads only what the loading
  // pass no longer changes.
  void Tokenise(vcdblocks::TBlock& b) const;
  // Applies the block's tokens; false when the read ends in them
  // (result tells how: ended or failed).
  bool ApplyBlock(vcdblocks::TBlockSource& source, vcdblocks::TBlock& b, bool& result);
  bool TimeScale();
  bool Var();
  // A variable that cannot be shown: a line of the message, and on.
  bool LeaveOut(long line, const std::string& declaration, const std::string& why);
  // ref without its range; msb and lsb are the range's bounds when ranged.
  void AddVCDSignal(const std::string& ref, bool ranged, const std::string& msb, const std::string& lsb,
                    const std::string& kind, long size, std::string& code);
  void PutSelectedSignalsOnHashForLoading();
  // The entry of a declared code in the tables (kNotChosen until a target
  // is put there); with make false no page is made for it (null then,
  // unless it is hashed).
  int* CodeEntry(const std::string& code, bool make = true);
  bool TimeMark(std::string_view digits, long line);
  // The direct table as the value loop holds it, in locals: a level or a
  // flag stored through a char may alias any member, so the compiler read
  // the vector's bounds again after every change.
  struct TDirect {
    int* const* pages;
    std::size_t size;
  };
  // The item at w in the forms read at once, in the order the value loop
  // tries them, given to the sink (Plain: bits of 0 and 1, at most 64 of
  // them, as a number; Bits: other bits; Mark: a time mark, which says
  // whether it is taken; Level: a scalar change), for the targets of its
  // identifier code: read (next is where the next item begins), stop (the
  // read ends after a mark), or other (next is the word's end: the word
  // is the caller's to read).
  static constexpr int kItemRead = 0, kItemStop = 1, kItemOther = 2;
  template <class TSink>
  [[gnu::always_inline]] int ReadItem(const char* w, const char* lim, TDirect direct, TSink& sink,
                                      const char*& next) const;
  std::size_t DirectSize() const { return fDirectPages.size() * kDirectPageSize; }
  int Direct(std::uint32_t number) const { return fDirectPages[number >> kDirectPageBits][number & kDirectPageMask]; }
  // The targets of the identifier code that begins at q, and where it ends
  // (the code's number is taken while it is scanned).
  [[gnu::always_inline]] int LookupCodeAt(const char* q, const char* lim, const char*& end, TDirect direct) const {
    if (lim - q >= 3) [[likely]] {
      // Codes of one and two characters, those of the first 8 930
      // variables, at once.
      const unsigned d0 = static_cast<unsigned char>(q[0]) - 33u;
      const unsigned d1 = static_cast<unsigned char>(q[1]) - 33u;
      if (d0 < kPrintables) {
        std::uint32_t number = kNoCode;
        if (IsSeparator(static_cast<unsigned char>(q[1]))) {
          end = q + 1;
          number = d0;
        } else if (d1 < kPrintables && IsSeparator(static_cast<unsigned char>(q[2]))) {
          end = q + 2;
          number = kCodeOffset[2] + d0 + kPrintables * d1;
        }
        if (number != kNoCode) {
          if (number < direct.size) [[likely]]
            return direct.pages[number >> kDirectPageBits][number & kDirectPageMask];
          return fHashed.empty() ? kUndeclared : Lookup(q, static_cast<std::size_t>(end - q));
        }
      }
    }
    if (lim - q >= 5) [[likely]] {
      // Up to four characters at once: the first separator among them
      // (a byte below 33; bytes of 127 and above take the long way) gives
      // the length, and the characters the code's number.
      std::uint32_t w;
      std::memcpy(&w, q, sizeof w);
      const std::uint32_t below = (w - 0x21212121u) & ~w & 0x80808080u;
      if ((w & 0x80808080u) == 0 && ((w + 0x01010101u) & 0x80808080u) == 0 &&
          (below != 0 || IsSeparator(static_cast<unsigned char>(q[4])))) {
        const unsigned n = below ? static_cast<unsigned>(__builtin_ctz(below)) / 8 : 4;
        if (n > 0) {
          const std::uint32_t keep = n == 4 ? ~0u : (1u << (8 * n)) - 1;
          const std::uint32_t d = (w & keep) - (0x21212121u & keep);
          const std::uint32_t number = kCodeOffset[n] + (d & 255) + kPrintables * ((d >> 8) & 255) +
                                       kPrintables * kPrintables * ((d >> 16) & 255) +
                                       kPrintables * kPrintables * kPrintables * (d >> 24);
          end = q + n;
          if (number < direct.size) [[likely]]
            return direct.pages[number >> kDirectPageBits][number & kDirectPageMask];
          return fHashed.empty() ? kUndeclared : Lookup(q, n);
        }
      }
    }
    return LookupCodeByCharacters(q, lim, end);
  }
  // The same one character at a time: near the end of the buffer, for
  // codes of more than four characters or of bytes above 126.
  [[gnu::noinline]] int LookupCodeByCharacters(const char* q, const char* lim, const char*& end) const {
    std::uint32_t v = 0, weight = 1;
    bool numbered = true;
    const char* c = q;
    for (; c < lim && !IsSeparator(static_cast<unsigned char>(*c)); ++c) {
      const unsigned digit = static_cast<unsigned char>(*c) - 33u;
      if (digit >= kPrintables || c - q >= 4) {
        numbered = false;
      } else {
        v += digit * weight;
        weight *= kPrintables;
      }
    }
    end = c;
    const auto n = static_cast<std::size_t>(c - q);
    if (!numbered || n == 0) return Lookup(q, n);
    const std::uint32_t number = kCodeOffset[n] + v;
    if (number < DirectSize()) return Direct(number);
    return fHashed.empty() ? kUndeclared : Lookup(q, n);
  }
  bool Keyword(std::string_view w);
  bool SlowValue(std::string_view w);
  // For a word that is no value change: whose change it seems to be (the
  // variables of its code, or the code no $var declares), or nothing.
  std::string OfWhat(std::string_view w, long line);
  bool MissingCode(std::string_view value, long line) {
    return FailAt("the file ends before the identifier code of the value \"" + std::string(value) + "\"", line);
  }
  int Lookup(const char* p, std::size_t n) const {
    const std::uint32_t number = CodeNumber(p, n);
    if (number < DirectSize()) return Direct(number);
    if (fHashed.empty()) return kUndeclared;
    auto it = fHashed.find(std::string_view(p, n));
    return it == fHashed.end() ? kUndeclared : it->second;
  }
  void Progress();
  bool ProgressDue() const { return std::chrono::steady_clock::now() - fLastProgress >= std::chrono::milliseconds(100); }
  // The applier of the code whose first target is `first`: this pass, or
  // in a read on several appliers the one it was given to, brought to this
  // pass's time (the reader's own items are read while the others wait).
  TVcdApply& At(int first) {
    if (fHelpers.empty()) return *this;
    ++fOrder.step;
    const unsigned char k = fOwner[static_cast<std::size_t>(first)];
    if (k == 0) return *this;
    TVcdApply& a = *fHelpers[k - 1u];
    a.FollowTime(*this);
    a.fOrder = fOrder;
    return a;
  }
  // Gives the codes to `appliers` appliers (this pass the first), each a
  // run of first targets one after the other, and makes the others.
  void MakeAppliers(int appliers);
  // Back to this pass alone: the others' lines of left-out values merged
  // into this pass's in the file's order.
  void DropAppliers();

  // A read on several appliers: the others, the record tables of all,
  // each code's applier by its first target (0: this pass), and the job
  // of a round.
  std::vector<std::unique_ptr<TEventAllocator>> fApplyRecords;
  std::vector<std::unique_ptr<TVcdApply>> fHelpers;
  std::vector<unsigned char> fOwner;
  int fAppliers = 1;
  vcdblocks::TCrew* fCrew = nullptr;
  std::uint64_t fBlocks = 0;  // blocks applied

  bool fScanning;
  TVcdScanner fIn;
  long long fFileSize;
  // For the workers: each target's width when its code's changes of 0 and
  // 1 bits go straight to it as numbers (plainNumbers), else 0.
  std::vector<unsigned char> fPlainWidth;
  TTreeNode* fScope = nullptr;
  // The names of the open scopes, each followed by a dot, and where each
  // begins.
  std::string fPath;
  std::vector<std::size_t> fPathEnds;
  // The same as the file writes them, escapes and all.
  std::string fRawPath;
  std::vector<std::size_t> fRawPathEnds;
  // Identifier code -> the first of its targets.
  std::vector<int*> fDirectPages;
  std::vector<std::unique_ptr<int[]>> fOwnPages;
  int* fAbsentPage = AbsentCodePage(kUndeclared);  // pages without a chosen code
  std::unordered_map<std::string, int, TCodeHash, std::equal_to<>> fHashed;
  // The first refill shows the progress (and so may stop the read).
  std::chrono::steady_clock::time_point fLastProgress{};
  // The texts of a $var and its row's name, kept from one variable to the
  // next so that each is made once for the file, not for every variable.
  std::string fVarWords[4];
  // Besides they keep the heap still between two rows: a text freed
  // before each row's allocation made the allocator gather its free lists
  // for every row.
  std::string fMsb, fLsb, fFull, fScopeName, fScopeKind, fAll, fName, fBound, fLeafName;
};

// The declarations the definitions section acts on; every other "$" word
// ($comment, $date, $version, $dumpvars, ...) opens a block skipped to its
// "$end".  Told by length first: one comparison of the whole word each.
enum class TDeclaration { kOther, kTimescale, kScope, kUpscope, kVar, kEndDefinitions, kEnd };
TDeclaration DeclarationOf(std::string_view w) {
  using enum TDeclaration;
  switch (w.size()) {
    case 4: return w == "$var" ? kVar : w == "$end" ? kEnd : kOther;
    case 6: return w == "$scope" ? kScope : kOther;
    case 8: return w == "$upscope" ? kUpscope : kOther;
    case 10: return w == "$timescale" ? kTimescale : kOther;
    case 15: return w == "$enddefinitions" ? kEndDefinitions : kOther;
    default: return kOther;
  }
}

// The kinds of scope the standard and the common extensions name.
bool IsScopeKind(const std::string& k) {
  static const char* const kKinds[] = {"module", "task", "function", "begin", "fork", "struct", "union",
                                       "interface", "package", "program", "class", "generate"};
  return k.rfind("vhdl_", 0) == 0 || k.rfind("sv_", 0) == 0 ||
         std::any_of(std::begin(kKinds), std::end(kKinds), [&](const char* x) { return k == x; });
}

bool UnescapeName(std::string& name);

bool TVcdPass::Definitions() {
  using enum TDeclaration;
  std::string_view w;
  while (Word(w)) {
    const TDeclaration d = w[0] == '$' ? DeclarationOf(w) : kOther;
    if (d == kTimescale) {
      if (!TimeScale()) return false;
    } else if (d == kScope) {
      // "$scope kind name $end".  A scope without a name (Verilator's top,
      // probe tools) adds nothing to the names below it; a name of several
      // words is taken whole.
      std::string& n = fScopeName;
      n.clear();
      std::string_view x;
      int count = 0;
      for (;;) {
        if (!Word(x)) return Fail("parse error ($scope without $end)");
        if (x == "$end") break;
        if (count++ == 0) {
          fScopeKind.assign(x);
          continue;
        }
        if (!n.empty()) n += ' ';
        n.append(x);
      }
      if (count == 1 && !IsScopeKind(fScopeKind)) n = fScopeKind;  // the name alone
      fRawPathEnds.push_back(fRawPath.size());
      if (!n.empty()) {
        fRawPath += n;
        fRawPath += '.';
      }
      UnescapeName(n);
      if (fScanning) {
        auto* node = new TScopeNode;
        node->SetName(n.c_str());
        fScope->AddChildNode(node);
        fScope = node;
      }
      fPathEnds.push_back(fPath.size());
      if (!n.empty()) {
        fPath += n;
        fPath += '.';
      }
    } else if (d == kUpscope) {
      std::string_view end;
      if (!Word(end) || end != "$end") return Fail("parse error ($upscope without $end)");
      if (fScanning && fScope->parent) fScope = fScope->parent;
      if (!fPathEnds.empty()) {
        fPath.resize(fPathEnds.back());
        fPathEnds.pop_back();
        fRawPath.resize(fRawPathEnds.back());
        fRawPathEnds.pop_back();
      }
    } else if (d == kVar) {
      if (!Var()) return false;
    } else if (d == kEndDefinitions) {
      if (!SkipToEnd()) return true;
      // "$enddefinitions $end $sigwin ... $end": the definitions go on.
      // The word looked at is no part of them otherwise: a simulation
      // still writing may not have written it whole when they were listed.
      const std::uint64_t hashed = fHash;
      std::string_view next;
      if (Word(next)) {
        if (next == "$sigwin") {
          if (!SkipToEnd()) return true;
          continue;
        }
        fIn.Unget(next);
      }
      fHash = hashed;
      reachedEnd = true;
      return true;
    } else if (d == kEnd) {
      return Fail("parse error (a $end that closes nothing)");
    } else if (w[0] == '#' && AllDigits(w.substr(1))) {
      if (!TimeMark(w.substr(1), fIn.line)) return false;
    } else if (w[0] == '$') {
      // A declaration this reader does not know: skipped whole.
      if (!SkipToEnd()) return true;
    } else if (!SlowValue(w)) {
      return error.empty();
    }
  }
  if (fIn.tooLong) return Fail("a word longer than 256 MiB");
  return true;
}

bool TVcdPass::TimeScale() {
  std::string text;
  std::string_view w;
  for (;;) {
    if (!Word(w)) return Fail("$timescale without $end");
    if (w == "$end") break;
    text.append(w);
  }
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  const std::string number = text.substr(0, digits), unit = text.substr(digits);
  static const char* const kUnits[] = {"s", "ms", "us", "ns", "ps", "fs"};
  bool unitOk = std::any_of(std::begin(kUnits), std::end(kUnits), [&](const char* u) { return unit == u; });
  bool numberOk = !number.empty() && number[0] == '1' &&
                  std::all_of(number.begin() + 1, number.end(), [](char c) { return c == '0'; }) &&
                  number.size() <= 9;
  if (!unitOk || !numberOk)
    return Fail("parse error (the time scale \"" + text + "\" is not 1, 10 or 100 of s, ms, us, ns, ps or fs)");
  if (fScanning) SetVCDTimeScale(std::stoi(number), unit.c_str());
  return true;
}

// A row holds every value at its full width, and no row is wider than this
// (the radix conversions stop there too): a width no design has would make
// each change of the variable gigabytes long.
constexpr long kMaxVcdWidth = 1L << 20;
// Bounds of a bit range stay in what a design's index can be.
constexpr long long kMaxVcdBound = 2147483647LL;

bool CutRange(std::string& ref, std::string& msb, std::string& lsb);

// nvc and GTKWave write a character that a VCD name cannot hold (a blank
// above all) as a backslash and three octal digits ("0\040HR"): the name
// is the character.  A backslash that begins the name is a Verilog escaped
// identifier's, which the name keeps.  True when something was unescaped.
bool UnescapeName(std::string& name) {
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::size_t at = name.find('\\', 1);
  if (at == std::string::npos) return false;
  std::string out = name.substr(0, at);
  bool changed = false;
  for (std::size_t i = at; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] >= '0' && name[i + 1] <= '3' && octal(name[i + 2]) &&
        octal(name[i + 3])) {
      const char c = static_cast<char>((name[i + 1] - '0') * 64 + (name[i + 2] - '0') * 8 + (name[i + 3] - '0'));
      if (c != '\0') {
        out += c;
        i += 3;
        changed = true;
        continue;
      }
    }
    out += name[i];
  }
  if (changed) name = std::move(out);
  return changed;
}

// pyvcd (cocotb, Amaranth) writes a blank in a string value as \x20, and
// GTKWave as \040 ("sIDLE\x20WAIT !"): the value is the character.  Only
// escapes of a printable character are read so (a row shows no line end or
// tab); any other backslash stays as written.
void UnescapeStringValue(std::string& text) {
  if (text.find('\\') == std::string::npos) return;
  auto digit = [](char c, int base) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    return d < base ? d : -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int c = -1, length = 0;
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char e = text[i + 1];
      if (e == '\\' || e == '"' || e == '\'' || e == '?') {
        c = e;
        length = 2;
      } else if (e == 'x' && i + 3 < text.size() && digit(text[i + 2], 16) >= 0 && digit(text[i + 3], 16) >= 0) {
        c = digit(text[i + 2], 16) * 16 + digit(text[i + 3], 16);
        length = 4;
      } else if (i + 3 < text.size() && digit(e, 4) >= 0 && digit(text[i + 2], 8) >= 0 && digit(text[i + 3], 8) >= 0) {
        c = digit(e, 4) * 64 + digit(text[i + 2], 8) * 8 + digit(text[i + 3], 8);
        length = 4;
      }
    }
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
      i += static_cast<std::size_t>(length) - 1;
    } else {
      out += text[i];
    }
  }
  text = std::move(out);
}

bool TVcdPass::Var() {
  std::string_view w;
  const long line = fIn.line;
  if (!fScanning) {
    // The loading pass only counts the variables the scanning pass read;
    // the code of one among the values is no code without a $var.
    for (int words = 0;; ++words) {
      if (!Word(w)) return Fail("parse error ($var without $end)");
      if (w == "$end") break;
      if (words == 2 && reachedEnd) fLateCodes.emplace(w);
    }
    ++signalCount;
    return true;
  }
  // Kind, size, code and reference; a fifth word leaves the variable out.
  std::string* const words = fVarWords;
  std::string& all = fAll;  // the declaration as written, for a message
  all.clear();
  std::size_t count = 0;
  // GHDL writes a VHDL extended identifier as it is spelt, blanks and all
  // (\odd name\): the words up to its closing backslash are one reference.
  // A Verilog escaped name ends at its first blank and has no closing
  // backslash, so words after one stay words of their own.
  std::size_t joined = 0;
  auto extendedOpen = [&] { return words[3][0] == '\\' && words[3].find('\\', 1) == std::string::npos; };
  for (;;) {
    if (!Word(w)) return Fail("parse error ($var without $end)");
    if (w == "$end") break;
    if (!all.empty()) all += ' ';
    all.append(w);
    // A bit range after exactly one blank belongs to the reference; so
    // it does after the blank that ends an escaped name and one more
    // (\bus  [1:0]).
    if (count == 4 && w[0] == '[' && (fIn.blanks == 1 || (fIn.blanks == 2 && words[3][0] == '\\'))) {
      words[3].append(w);
    } else if (count == 4 && extendedOpen()) {
      words[3] += ' ';
      words[3].append(w);
      ++joined;
    } else {
      if (count < 4) words[count].assign(w);
      ++count;
    }
  }
  ++signalCount;
  // Extended VCD ($dumpports) writes each port's level with its drive
  // strengths ("pD 6 0 <0"): no row holds those, and read as values of
  // $dumpvars they would be wrong in every change.
  if (count > 0 && words[0] == "port")
    return FailAt("$var " + all + " $end is a port of extended VCD (written by $dumpports, levels with drive "
                  "strengths), which is not read: import a dump written by $dumpvars",
                  line);
  if (count == 4 && joined && extendedOpen()) count += joined;
  if (count >= 3) fLoader.Codes.insert(words[2]);
  if (count != 4) return LeaveOut(line, all, "a $var of " + std::to_string(count) + " words instead of kind, size, code and name");
  long size = 0;
  const auto [sizeEnd, sizeError] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), size);
  if (sizeError != std::errc() || sizeEnd != words[1].data() + words[1].size() || size < 0)
    return LeaveOut(line, all, "the size " + words[1] + " is not a whole number of bits");
  if (size > kMaxVcdWidth)
    return LeaveOut(line, all, "the size " + words[1] + " is more than " + std::to_string(kMaxVcdWidth) + " bits");
  std::string& msb = fMsb;
  std::string& lsb = fLsb;
  std::string& ref = words[3];
  const bool ranged = CutRange(ref, msb, lsb);
  if (ranged) {
    long long m = 0, l = 0;
    const bool readM = std::from_chars(msb.data(), msb.data() + msb.size(), m).ec == std::errc();
    const bool readL = std::from_chars(lsb.data(), lsb.data() + lsb.size(), l).ec == std::errc();
    // Both bounds fit in 63 bits here, so their distance does not overflow.
    if (!readM || !readL || m > kMaxVcdBound || m < -kMaxVcdBound || l > kMaxVcdBound || l < -kMaxVcdBound ||
        (m > l ? m - l : l - m) >= kMaxVcdWidth)
      return LeaveOut(line, all, "the range [" + msb + ":" + lsb + "] is wider than " + std::to_string(kMaxVcdWidth) +
                                     " bits");
  }
  AddVCDSignal(ref, ranged, msb, lsb, words[0], size, words[2]);
  if (signalCount % 100 == 1) {
    GetImportHost().ShowReadProgress(fLoader.FileName, fIn.line, signalCount);
    if (GetImportHost().StopRequested()) {
      stopped = true;
      return false;
    }
  }
  return true;
}

bool TVcdPass::LeaveOut(long line, const std::string& declaration, const std::string& why) {
  leftOut.push_back(std::string(fLoader.FileName) + " line " + std::to_string(line) + ": $var " + declaration +
                    " $end left out: " + why + ".");
  return true;
}

// "[m:l]" at the end of a reference: true with the two bounds cut off.
bool CutRange(std::string& ref, std::string& msb, std::string& lsb) {
  if (ref.empty() || ref.back() != ']') return false;
  const std::size_t open = ref.rfind('[');
  if (open == std::string::npos || open == 0) return false;
  const std::string_view inside = std::string_view(ref).substr(open + 1, ref.size() - open - 2);
  const std::size_t colon = inside.find(':');
  if (colon == std::string_view::npos) return false;
  auto isInt = [](std::string_view s) {
    std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    return i < s.size() && std::all_of(s.begin() + static_cast<long>(i), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::string_view m = inside.substr(0, colon), l = inside.substr(colon + 1);
  if (!isInt(m) || !isInt(l)) return false;
  msb.assign(m);
  lsb.assign(l);
  ref.erase(open);
  return true;
}

void TVcdPass::AddVCDSignal(const std::string& ref, bool ranged, const std::string& msb, const std::string& lsb,
                            const std::string& kind, long size, std::string& code) {
  // The row's name as its producer meant it; the name as written stays
  // with the row for what is written back out.
  std::string& full = fFull;
  std::string& name = fName;
  name.assign(ref);
  const bool escaped = UnescapeName(name);
  full.assign(fPath);
  full += name;
  auto* s = new TSignal(full.c_str(), ' ');
  if (escaped || fRawPath != fPath) s->Props.AddNoDup("VcdName", (fRawPath + ref).c_str());
  TVcdSignalLoader::TVar var;
  var.code = std::move(code);
  var.integer = kind == "integer";
  // SystemVerilog's shortreal is written as a real too ("r1.5 !").
  var.real = kind == "real" || kind == "realtime" || kind == "shortreal";
  var.event = kind == "event";
  // A string, or a variable of no bits (nvc and GTKWave declare strings so):
  // its values are shown as the file writes them.
  var.text = !var.real && (kind == "string" || size == 0);
  if (var.integer) s->SetVhdlType("integer");
  // A real is a number of 64 bits whatever size the producer declares (1
  // for Icarus Verilog, 32 or 64 for others).
  std::string& bound = fBound;  // the msb of a row without a range
  if (!var.real && !ranged) {
    bound.clear();
    if (var.text) bound += '0';
    else {
      char digits[24];
      bound.append(digits, std::to_chars(digits, digits + sizeof digits, std::max(1L, size) - 1).ptr);
    }
  }
  if (var.real) s->SetBounds("63", "0");
  else if (ranged) s->SetBounds(msb.c_str(), lsb.c_str());
  else s->SetBounds(bound.c_str(), "0");
  if (var.text) s->SetRadix("ASCII");
  s->PendingState = 'X';
  s->PendingExState = "";
  fLoader.Vars.insert_or_assign(s, std::move(var));
  // The tree shows a bus with its bounds (data[7:0]): the row's name is the
  // reference alone.  A real and a string are no bus, whatever their size.
  const bool bus = !var.real && !var.text && (ranged ? msb != lsb : size > 1);
  auto* leaf = new TSignalNode(s);
  if (bus) {
    // The bounds as the row took them (its texts are these).
    std::string& shown = fLeafName;
    shown.assign(name);
    shown += '[';
    shown += ranged ? msb : bound;
    shown += ':';
    shown += ranged ? std::string_view(lsb) : std::string_view("0");
    shown += ']';
    leaf->SetName(shown.c_str());
  } else {
    leaf->SetName(name.c_str());
  }
  fScope->AddChildNode(leaf);
}

int* TVcdPass::CodeEntry(const std::string& code, bool make) {
  const std::uint32_t number = CodeNumber(code.data(), code.size());
  if (number >= kDirectCodes) return &fHashed.try_emplace(code, kNotChosen).first->second;
  const std::uint32_t page = number >> kDirectPageBits;
  if (fDirectPages.size() <= page) fDirectPages.resize(page + 1, fAbsentPage);
  if (!make) return nullptr;
  if (fDirectPages[page] == fAbsentPage) {
    fOwnPages.emplace_back(new int[kDirectPageSize]);
    std::fill_n(fOwnPages.back().get(), kDirectPageSize, fAbsentPage[0]);
    fDirectPages[page] = fOwnPages.back().get();
  }
  int& entry = fDirectPages[page][number & kDirectPageMask];
  if (entry == kUndeclared) entry = kNotChosen;
  return &entry;
}

void TVcdPass::PutSelectedSignalsOnHashForLoading() {
  // Every declared code has its entry, so that a code without one is a
  // code no $var declares; unless the codes are so sparse that their pages
  // would take more than a few hundred bytes a variable (16 KiB a page):
  // then every code the direct table holds no target for is taken as
  // declared.
  std::unordered_set<std::uint32_t> pages;
  for (const std::string& code : fLoader.Codes)
    if (const std::uint32_t n = CodeNumber(code.data(), code.size()); n < kDirectCodes) pages.insert(n >> kDirectPageBits);
  const bool dense = pages.size() <= 16 + fLoader.Codes.size() / 64;
  fAbsentPage = AbsentCodePage(dense ? kUndeclared : kNotChosen);
  for (const std::string& code : fLoader.Codes) CodeEntry(code, dense);
  fCodesKnown = true;
  // The rows already in the diagram, once (asking per chosen signal would
  // walk the rows for each).
  std::unordered_set<const TSignalObj*> rows;
  if (GetTimingDocument()) {
    TSigObjList* list = GetScrSignals();
    for (auto* e = list->head.next; e != &list->tail; e = e->next) rows.insert(e->item);
  }
  // Room for every chosen signal at once: growing the array step by step
  // moved ten thousand targets again and again.
  fTargets.reserve(static_cast<std::size_t>(fLoader.ChosenSignals.getItemsInContainer()));
  for (auto* e = fLoader.ChosenSignals.head.next; e != &fLoader.ChosenSignals.tail; e = e->next) {
    TSignal* s = e->item;
    if (!s || fLoader.WasLoaded(s) || rows.count(s)) continue;
    const TVcdSignalLoader::TVar* var = fLoader.Vars.find(s);
    if (!var) continue;
    fLoader.AddLoadedRow(s);
    TTarget g;
    g.sig = s;
    g.width = std::max(1, s->GetBitSize());
    g.event = var->event;
    if (var->real) g.kind = TTarget::kReal;
    else if (var->text) g.kind = TTarget::kText;
    else if (var->integer) g.kind = TTarget::kInteger;
    else if (g.width > 1) g.kind = TTarget::kVector;
    g.bin = s->GetRadix() == "bin";
    g.numbers = (g.kind == TTarget::kVector && !g.bin && g.width <= 64) ||
                (g.kind == TTarget::kInteger && g.width <= 63);
    g.numberWidth = static_cast<unsigned char>(g.numbers ? g.width : 0);
    g.narrow = g.numbers && g.kind == TTarget::kVector && g.width <= 8;
    // A narrow row's records are shared ones: never a run.
    g.runs = g.numbers && !g.narrow;
    g.last = s->Events.tail.BlockStartTime;
    g.pendingStart = std::max(0.0, fStart);
    if (fStart > 0.0) {
      // The time before the import range is not known.
      g.held = true;
      g.heldValue.state = 'X';
      g.heldStart = 0.0;
    }
    s->PendingState = '\0';
    s->PendingExState = "";
    const int index = static_cast<int>(fTargets.size());
    int* head = CodeEntry(var->code);
    // Targets of one code in the order they were chosen.
    if (*head < 0) {
      *head = index;
    } else {
      int last = *head;
      while (fTargets[static_cast<std::size_t>(last)].next >= 0) last = fTargets[static_cast<std::size_t>(last)].next;
      fTargets[static_cast<std::size_t>(last)].next = index;
    }
    fTargets.push_back(std::move(g));
  }
  for (TTarget& g : fTargets) g.plainNumbers = g.numbers && !g.event && g.next < 0;
}

bool TVcdPass::TimeMark(std::string_view digits, long line) {
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size())
    return FailAt("the time mark #" + std::string(digits) + " is too large", line);
  if (fMarked && n < fMark)
    return FailAt("the time mark #" + std::string(digits) + " goes back before #" + std::to_string(fMark) +
                      " (time marks must not decrease)",
                  line);
  SetTime(n);
  if (fPastEnd && !fPastEndLine) fPastEndLine = line;
  return true;
}

void TVcdApply::SetTime(std::uint64_t n) {
  fMark = n;
  fMarked = true;
  fTime = static_cast<double>(n);
  if (gScaleFactor != 1) fTime *= gScaleFactor;
  fInRange = fStart <= fTime && fTime <= fEnd;
  if (fTime > fEnd) fPastEnd = true;
}

// Values wait and are stored in the form the row shows them, so each is
// converted once and equal values compare equal however they were written.
std::string_view TVcdApply::Shown(const TTarget& g, std::string_view bits) {
  switch (g.kind) {
    case TTarget::kVector:
      if (g.bin) return bits;
      if (vcdvalues::FastBitsToHex(bits, g.width, fConv)) return fConv;
      if (bits.find_first_not_of("01xXzZ") != std::string_view::npos) {
        // Nine-valued bits have no hexadecimal digit: they stay binary,
        // extended to the row's width as Verilog extends (a leading 1 or a
        // level with 0, any other letter with itself).
        fConv.assign("'b");
        if (bits.size() < static_cast<std::size_t>(g.width)) {
          const char c = bits[0];
          const char pad = c == '1' || c == '0' || c == 'h' || c == 'H' || c == 'l' || c == 'L' ? '0' : c;
          fConv.append(static_cast<std::size_t>(g.width) - bits.size(), pad);
        }
        fConv.append(bits);
        return fConv;
      }
      vcdvalues::BitsToHex(bits, g.width, fConv);
      return fConv;
    case TTarget::kInteger:
      vcdvalues::BitsToSigned(bits, g.width, fConv);
      return fConv;
    case TTarget::kText:
      // Bits given to a row of no width: binary as written.
      fConv.assign("'b");
      fConv.append(bits);
      return fConv;
    default:
      return bits;
  }
}

template <bool kMayTrigger, class Same, class Set>
[[gnu::always_inline]] inline void TVcdApply::Change(TTarget& g, const Same& same, const Set& set) {
  if (!fInRange) {
    // A change before the range gives the value the range starts with.
    if (fTime < fStart) set(g.pending);
    return;
  }
  const bool trigger = kMayTrigger && g.event && !fInDumpBlock;
  if (!trigger && same(g.pending)) return;
  if (fTime == g.pendingStart) {
    // The waiting value lasted no time; when the new one is the value
    // before it, that segment goes on.
    if (g.held && !trigger && same(g.heldValue)) {
      g.held = false;
      g.pendingStart = g.heldStart;
    }
    set(g.pending);
    return;
  }
  if (g.held) Store(g, g.heldValue, g.pendingStart);
  g.held = true;
  // The waiting value is held now; the new one takes the other text (the
  // two never share one), and set gives it the rest.
  const unsigned char freeSlot = g.heldValue.textSlot;
  g.heldValue = g.pending;
  g.pending.textSlot = freeSlot;
  g.heldStart = g.pendingStart;
  g.pendingStart = fTime;
  set(g.pending);
}

inline void TVcdApply::ChangeState(TTarget& g, char v) {
  Change(
      g, [&](const TValue& x) { return x.state == v && !x.isNumber && g.Text(x).Empty(); },
      [&](TValue& x) {
        x.state = v;
        x.isNumber = false;
        g.Text(x).Clear();
      });
}

template <bool kMayTrigger>
inline void TVcdApply::ChangeNumber(TTarget& g, std::uint64_t v) {
  Change<kMayTrigger>(
      g,
      [&](const TValue& x) {
        if (x.isNumber) return x.number == v;
        // A text of the same value (bits written wider than the row).
        char buf[24];
        return x.state == 'V' && g.Text(x) == NumberText(g, v, buf);
      },
      [v](TValue& x) {
        x.state = 'V';
        x.isNumber = true;
        x.number = v;
      });
}

void TVcdApply::ChangeText(TTarget& g, char state, std::string_view text) {
  Change(
      g,
      [&](const TValue& x) {
        if (x.state != state) return false;
        if (!x.isNumber) return g.Text(x) == text;
        char buf[24];
        return NumberText(g, x.number, buf) == text;
      },
      [&](TValue& x) {
        x.state = state;
        x.isNumber = false;
        g.Text(x).Assign(text);
      });
}

bool TVcdApply::SameValue(const TTarget& g, const TValue& a, const TValue& b) {
  if (a.state != b.state) return false;
  if (a.isNumber && b.isNumber) return a.number == b.number;
  char ba[24], bb[24];
  const std::string_view ta = a.isNumber ? NumberText(g, a.number, ba) : g.Text(a).View();
  const std::string_view tb = b.isNumber ? NumberText(g, b.number, bb) : g.Text(b).View();
  return ta == tb;
}

// After this many texts in a row that found no equal recent record, a row
// looks up only every kRetry-th text.
constexpr unsigned kMissesBeforeSkipping = 64;
constexpr unsigned kRetry = 64;

// The records found again at once (a narrow vector's value, a level the
// row had last time at the same spacing) here, in the caller; every other
// record through Record.
[[gnu::always_inline]] inline void TVcdApply::Store(TTarget& g, const TValue& v, double t) {
  const double before = g.last;
  double delta = t - before;
  if (before + delta != t) [[unlikely]]
    delta = TSmallEventBlock::DeltaBetween(before, t);
  TSmallEvent* r = nullptr;
  if (v.isNumber) {
    if (g.narrow) {
      const TNarrowSlot& known = fNarrow[g.numberWidth > 4][v.number & 255];
      if (known.record && known.delta == delta) {
        PutInSlot(g, known.record, t);
        return;
      }
    } else if (g.misses >= kMissesBeforeSkipping && (g.stored + 1) % kRetry != 0) {
      // A row whose values do not repeat (a wide counter) takes a record
      // of its own here, as NumberRecord would.
      ++g.stored;
      Put(g, fRecords->NewNumberEvent(delta, 'V', v.number, g.numberWidth, g.kind == TTarget::kInteger, true), t);
      return;
    }
  } else if (v.state != 'V' || g.Text(v).Empty()) {
    TSmallEvent* known = g.levels[LevelSlot(v.state)];
    if (known && known->PlainDelta() == delta && known->GetState() == v.state) r = known;
  }
  if (r) {
    r->MarkShared();
  } else {
    r = Record(g, v, delta);
  }
  Put(g, r, t);
}

TSmallEvent* TVcdApply::Record(TTarget& g, const TValue& v, double delta) {
  if (v.isNumber) {
    if (g.kind == TTarget::kVector && g.numberWidth <= 8) {
      // Few values, shared by every row of the width: no look-up by text,
      // and the text made only for a new record.
      char buf[24];
      const std::string_view text = NumberText(g, v.number, buf);
      buf[text.size()] = '\0';
      TSmallEvent* r = fRecords->NewTextEvent(delta, 'V', buf, text.size(), true);
      // A text record, never a number record.  Marked shared before a
      // second event takes it: nothing changes a record while it is read.
      r->MarkPlainShared();
      fNarrow[g.numberWidth > 4][v.number & 255] = {r->PlainDelta(), r};
      return r;
    }
    return NumberRecord(g, v.number, delta);
  }
  if (v.state == 'V' && !g.Text(v).Empty())
    return TextRecord(g, g.Text(v).CStr(), g.Text(v).View().size(), delta);
  return LevelRecord(g, v.state, delta);
}

TSmallEvent* TVcdApply::LevelRecord(TTarget& g, char state, double delta) {
  TSmallEvent*& slot = g.levels[LevelSlot(state)];
  if (TSmallEvent* r = slot; r && r->PlainDelta() == delta && r->GetState() == state) {
    r->MarkShared();
    return r;
  }
  slot = fRecords->NewEvent(delta, state, "", true);
  return slot;
}


TSmallEvent* TVcdApply::NumberRecord(TTarget& g, std::uint64_t v, double delta) {
  const bool isSigned = g.kind == TTarget::kInteger;
  ++g.stored;
  if (g.misses >= kMissesBeforeSkipping && g.stored % kRetry != 0)
    return fRecords->NewNumberEvent(delta, 'V', v, g.numberWidth, isSigned, true);
  if (fUseMid && !isSigned && g.numberWidth > 8 && g.numberWidth <= 16) {
    if (fMid.empty()) fMid.assign(kMidValues, TMidSlot{});
    TMidSlot& known = fMid[MidIndex(g.numberWidth, v)];
    if (known.record && known.delta == delta && known.width == g.numberWidth) {
      // A number record counts as shared always.
      g.misses = 0;
      return TEventAllocator::RecordAt(known.record);
    }
    if (g.misses < kMissesBeforeSkipping) ++g.misses;
    TSmallEvent* r = fRecords->NewNumberEvent(delta, 'V', v, g.numberWidth, false, true);
    known = {delta, TEventAllocator::RecordNumber(r), g.numberWidth};
    return r;
  }
  if (fNumbers.empty()) fNumbers.assign(fNumberSlots, TNumberSlot{});
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t bits;
  std::memcpy(&bits, &delta, sizeof bits);
  std::uint64_t h = (v ^ (bits * kMul) ^ (static_cast<std::uint64_t>(g.numberWidth) << 1 | isSigned)) * kMul;
  h ^= h >> 29;
  TNumberSlot& slot = fNumbers[h & (fNumberSlots - 1)];
  if (TSmallEvent* r = slot.record; r && slot.hash == h && r->IsNumber() && r->NumberValue() == v &&
                                    r->NumberWidth() == g.numberWidth && r->NumberSigned() == isSigned &&
                                    r->Delta() == delta) {
    r->MarkShared();
    g.misses = 0;
    return r;
  }
  if (g.misses < kMissesBeforeSkipping) ++g.misses;
  slot.hash = h;
  slot.record = fRecords->NewNumberEvent(delta, 'V', v, g.numberWidth, isSigned, true);
  return slot.record;
}

TSmallEvent* TVcdApply::TextRecord(TTarget& g, const char* text, std::size_t length, double delta) {
  ++g.stored;
  if (g.misses >= kMissesBeforeSkipping && g.stored % kRetry != 0)
    return fRecords->NewOwnTextEvent(delta, 'V', text, length, true);
  TSmallEvent* r = fRecords->NewTextEvent(delta, 'V', text, length, true);
  if (r->IsShared()) g.misses = 0;
  else if (g.misses < kMissesBeforeSkipping) ++g.misses;
  return r;
}

void TVcdApply::NewBlock(TTarget& g) {
  Commit(g);
  const int capacity = g.block ? TSmallEventBlock::kDefaultCapacity : fFirstCapacity;
  TSmallEventBlock* b;
  if (g.runs && g.block && EndsInRun(*g.block)) {
    b = new TSmallEventBlock(capacity, TSmallEventBlock::TRunForm{});
    g.slot = reinterpret_cast<TSmallEventPtr*>(std::uintptr_t(1));
  } else {
    b = new TSmallEventBlock(capacity);
    g.slot = b->FreeSlots();
  }
  b->BlockStartTime = g.last;
  g.block = b;
  g.room = static_cast<std::int16_t>(b->GetCapacity());
  g.joined = false;
}

void TVcdApply::PutOffRun(TTarget& g, TSmallEvent* record) {
  if (reinterpret_cast<std::uintptr_t>(g.slot) == 1) {
    StartRun(g, record);
    return;
  }
  Commit(g);
  if (g.block->GetNumberOfEvents() >= kRunAtLeast) {
    // A spaced page is full: the block ends with its run, and the next
    // page's records begin another.
    g.block->CloseRun();
    g.room = 0;
    NewBlock(g);
    StartRun(g, record);
    return;
  }
  g.slot = g.block->OwnFreeSlots();
  g.slot->Assign(*record);
  ++g.slot;
}

void TVcdApply::Commit(TTarget& g) {
  if (!g.block) return;
  if (const auto s = reinterpret_cast<std::uintptr_t>(g.slot); s & 1) {
    if (s == 1) return;
    const auto first = reinterpret_cast<std::uintptr_t>(TEventAllocator::RecordAt(g.runFirst));
    const auto n = static_cast<long long>((s - 1 - first) / TEventAllocator::kRecordStep);
    if (n == g.block->GetNumberOfEvents()) return;
    g.block->CommitRun(n, g.last);
  } else {
    const auto written = static_cast<int>(g.slot - g.block->FreeSlots());
    if (written == 0) return;
    g.block->CommitWritten(written, g.last);
  }
  if (!g.joined) {
    g.sig->Events.JoinBlock(g.block);
    g.joined = true;
  }
}

void TVcdApply::DropBlock(TTarget& g) {
  if (g.block && !g.joined) delete g.block;
  g.block = nullptr;
  g.slot = nullptr;
  g.room = 0;
  g.joined = false;
}

void TVcdApply::ApplyScalar(int first, char state, bool asState) {
  for (int i = first; i >= 0;) {
    TTarget& g = fTargets[static_cast<std::size_t>(i)];
    if (state == kDontCare && (g.kind == TTarget::kScalar || g.kind == TTarget::kText || asState)) {
      ChangeText(g, 'V', std::string_view(&kDontCare, 1));
    } else if (g.kind == TTarget::kScalar || g.kind == TTarget::kText || asState) {
      ChangeState(g, state);
    } else if (g.numbers && (state == '0' || state == '1')) {
      ChangeNumber(g, state == '1');
    } else {
      // One level for a whole vector: extended to its width.
      const char bit = BitOf(state);
      const char bits[1] = {bit ? bit : 'x'};
      ChangeText(g, 'V', Shown(g, std::string_view(bits, 1)));
    }
    i = g.next;
  }
}

void TVcdApply::UndeclaredCode(std::string_view code, long line) {
  if (!fCodesKnown) return;
  std::string c(code);
  if (fLateCodes.count(c) || fLoader.Codes.count(c)) return;
  auto [at, added] = fUndeclaredAt.try_emplace(c, undeclared.size());
  if (added) undeclared.push_back({std::move(c), line, 0});
  ++undeclared[at->second].changes;
}

void TVcdApply::LeaveOutValue(TTarget& g, long line, std::string_view value, const std::string& why) {
  if (g.refused) return;
  g.refused = true;
  leftOutOrder.push_back(fOrder);
  leftOutValues.push_back(std::string(fLoader.FileName) + " line " + std::to_string(line) + ": \"" +
                          std::string(value.substr(0, 80)) + (value.size() > 80 ? "..." : "") + "\" of " +
                          static_cast<const char*>(g.sig->name) + " left out: " + why + ".");
}

void TVcdApply::ApplyParsedBits(int first, std::string_view bits, bool plain, std::uint64_t number, long line) {
  for (int i = first; i >= 0;) {
    TTarget& g = fTargets[static_cast<std::size_t>(i)];
    i = g.next;
    // A row of no width shows any bits as written; other rows take no more
    // bits than they have, but for leading zeros, which hold no value.
    // (A real's bits are its text.)
    std::string_view own = bits;
    bool ownPlain = plain;
    std::uint64_t ownNumber = number;
    if (bits.size() > static_cast<std::size_t>(g.width) && g.kind != TTarget::kText && g.kind != TTarget::kReal)
        [[unlikely]] {
      const std::size_t excess = bits.size() - static_cast<std::size_t>(g.width);
      if (bits.find_first_not_of('0') < excess) {
        LeaveOutValue(g, line, "b" + std::string(bits) + " " + fLoader.Vars.at(g.sig).code,
                      std::to_string(bits.size()) + " bits for a variable of " + std::to_string(g.width));
        continue;
      }
      own = bits.substr(excess);
      ownNumber = 0;
      ownPlain = vcdvalues::BitsToNumber(own, ownNumber);
    }
    if (g.kind == TTarget::kScalar) {
      // A one-bit row takes its bit as its state.
      if (const char state = StateOf(own.back()); state == kDontCare)
        ChangeText(g, 'V', std::string_view(&kDontCare, 1));
      else
        ChangeState(g, state);
    } else if (ownPlain && g.numbers && own.size() <= g.numberWidth) {
      ChangeNumber(g, ownNumber);
    } else {
      ChangeText(g, 'V', Shown(g, own));
    }
  }
}

void TVcdApply::ApplyText(int first, std::string_view text) {
  for (int i = first; i >= 0;) {
    TTarget& g = fTargets[static_cast<std::size_t>(i)];
    ChangeText(g, 'V', text);
    i = g.next;
  }
}

// A value change in a form the fast loop leaves to the word reader: among
// the definitions, after an "s" prefix, or at the end of the buffer.  False
// at an error, or at the end of the input with error empty.
bool TVcdPass::SlowValue(std::string_view w) {
  const long line = fIn.line;
  const char c = w[0];
  std::string_view code;
  if (StateOf(c)) {
    const char state = StateOf(c);
    if (w.size() > 1) code = w.substr(1);
    else if (!Word(code)) return MissingCode(w, line);
    const int first = Lookup(code.data(), code.size());
    if (first >= 0) At(first).ApplyScalar(first, state, !reachedEnd);
    else if (first == kUndeclared) UndeclaredCode(code, line);
    return true;
  }
  std::string value(w);
  if ((c == 'b' || c == 'B') && w.size() == 1) {
    // "b !": no bits at all, not even for a variable of none.
    if (!Word(code)) return MissingCode(w, line);
    const int first = Lookup(code.data(), code.size());
    if (first == kUndeclared) UndeclaredCode(code, line);
    for (int i = first; i >= 0;) {
      TTarget& g = fTargets[static_cast<std::size_t>(i)];
      At(first).LeaveOutValue(g, line, value + " " + std::string(code), "an empty vector");
      i = g.next;
    }
    return true;
  }
  if ((c == 'b' || c == 'B') && w.size() > 1 &&
      std::all_of(w.begin() + 1, w.end(), [](char b) { return BitOf(b) != 0; })) {
    for (char& b : value) b = BitOf(b);
    if (!Word(code)) return MissingCode(w, line);
    const int first = Lookup(code.data(), code.size());
    if (first >= 0) At(first).ApplyBits(first, std::string_view(value).substr(1), line);
    else if (first == kUndeclared) UndeclaredCode(code, line);
    return true;
  }
  if ((c == 'r' || c == 'R') && IsReal(w.substr(1))) {
    if (!Word(code)) return MissingCode(value, line);
    const int first = Lookup(code.data(), code.size());
    if (first >= 0) At(first).ApplyText(first, std::string_view(value).substr(1));
    else if (first == kUndeclared) UndeclaredCode(code, line);
    return true;
  }
  if (c == 's') {
    // A string value ("sTOP/0 !", "s !" the empty one), or, when the word
    // after "s" and digits is no identifier code, a change with a prefix
    // ("s3 1 !", "s3 word !").
    std::string_view v;
    if (!Word(v)) return MissingCode(value, line);
    if (AllDigits(w.substr(1)) && !fLoader.Codes.count(std::string(v))) {
      if (v.size() == 1 && (std::strchr("01xXzZuU", v[0]))) {
        // Here U is the unknown level.
        const char state = v[0] == 'u' || v[0] == 'U' ? 'X' : StateOf(v[0]);
        if (!Word(code)) return MissingCode(value, line);
        const int first = Lookup(code.data(), code.size());
        if (first >= 0) At(first).ApplyScalar(first, state, true);
        else if (first == kUndeclared) UndeclaredCode(code, line);
        return true;
      }
      std::string text(v);
      if (!Word(code)) return MissingCode(value, line);
      const int first = Lookup(code.data(), code.size());
      if (first >= 0) At(first).ApplyText(first, text);
      else if (first == kUndeclared) UndeclaredCode(code, line);
      return true;
    }
    const int first = Lookup(v.data(), v.size());
    UnescapeStringValue(value);
    if (first >= 0) At(first).ApplyText(first, std::string_view(value).substr(1));
    else if (first == kUndeclared) UndeclaredCode(v, line);
    return true;
  }
  return FailAt("\"" + value + "\" is no value change" + OfWhat(w, line) +
                    ": expected a time mark (#), a level 0 1 x z (or U W L H -) with its "
                    "identifier code, b and bits, r and a real number, s and a string, or a $ keyword",
                line);
}

std::string TVcdPass::OfWhat(std::string_view w, long line) {
  std::string code;
  if (std::strchr("bBrR", w[0])) {
    std::string_view next;
    if (Word(next) && fIn.line == line) code = next;
  } else {
    code = w.substr(1);
  }
  if (code.empty()) return "";
  std::vector<std::string> names;
  fLoader.Vars.ForEach([&](const TSignal* s, const TVcdSignalLoader::TVar& var) {
    if (var.code == code) names.emplace_back(static_cast<const char*>(s->name));
  });
  if (names.empty()) return " (its code " + code + " is declared by no $var)";
  std::sort(names.begin(), names.end());
  std::string of = " of ";
  for (std::size_t i = 0; i < names.size(); ++i) of += (i ? ", " : "") + names[i];
  return of;
}

bool TVcdPass::Keyword(std::string_view w) {
  if (w == "$dumpvars" || w == "$dumpall" || w == "$dumpon" || w == "$dumpoff" || w == "$end") {
    DumpKeyword(w);
  } else if (w == "$restart") {
    for (TTarget& g : fTargets) {
      DropBlock(g);
      g.sig->ClearEvents();
      g.last = g.sig->Events.tail.BlockStartTime;
      g.held = false;
      g.pendingStart = fTime;
    }
    SkipToEnd();
  } else if (w == "$var") {
    return Var();
  } else if (w.rfind("$dumpports", 0) == 0) {
    return Fail(std::string(w) + " begins port values of extended VCD (levels with drive strengths), which are not "
                "read: import a dump written by $dumpvars");
  } else {
    // "$comment" and blocks this reader does not know.
    SkipToEnd();
  }
  return true;
}

void TVcdPass::Progress() {
  if (!ProgressDue()) return;
  fLastProgress = std::chrono::steady_clock::now();
  // What is drawn between slices is what has been read.
  CommitAll();
  GetImportHost().ShowReadProgress(fLoader.FileName, fIn.Line(), static_cast<int>(fTargets.size()));
  if (GetImportHost().StopRequested()) stopped = true;
}

template <class TSink>
inline int TVcdPass::ReadItem(const char* w, const char* lim, TDirect direct, TSink& sink, const char*& next) const {
  auto sep = [](char c) { return IsSeparator(static_cast<unsigned char>(c)); };
  const char c = *w;
  if ((c == 'b' || c == 'B') && w + 1 < lim) {
    // The common vector change "b0101 code": bits of 0 and 1 read as a
    // number eight at a time up to the blank before the code.
    std::uint64_t number = 0;
    const char* q = PlainBits(w + 1, lim, number);
    if (q < lim && *q == ' ' && q > w + 1 && q - w <= 65) {
      const char* ce;
      const int first = LookupCodeAt(q + 1, lim, ce, direct);
      if (ce > q + 1) {
        if (first >= 0) sink.Plain(first, std::string_view(w + 1, static_cast<std::size_t>(q - w - 1)), number);
        else if (first == kUndeclared) [[unlikely]] sink.Undeclared(q + 1, ce);
        next = ce;
        return kItemRead;
      }
    }
    // Other bits (x, z, more than 64): their end found at once.
    const char* blank = static_cast<const char*>(std::memchr(w + 1, ' ', static_cast<std::size_t>(lim - w - 1)));
    if (blank && blank > w + 1) {
      const std::string_view bits(w + 1, static_cast<std::size_t>(blank - w - 1));
      number = 0;
      const bool plain = vcdvalues::BitsToNumber(bits, number);
      if (plain || AllBits(bits)) {
        const char* cq = blank + 1;
        const char* ce;
        const int first = LookupCodeAt(cq, lim, ce, direct);
        if (ce > cq) {
          if (first >= 0) sink.Bits(first, bits, plain, number);
          else if (first == kUndeclared) [[unlikely]] sink.Undeclared(cq, ce);
          next = ce;
          return kItemRead;
        }
      }
    }
  }
  if (c == '#') {
    std::uint64_t n = 0;
    const char* d = MarkDigits(w, lim, n);
    if (d > w + 1 && d < lim && sep(*d)) {
      const int taken = sink.Mark(w, n);
      if (taken != kItemOther) {
        next = d;
        return taken;
      }
    }
  } else if (const char level = StateOf(c); level && w + 1 < lim && !sep(w[1])) {
    // The common scalar change: level and code in one word.
    const char* ce;
    const int first = LookupCodeAt(w + 1, lim, ce, direct);
    if (first >= 0) sink.Level(first, level);
    else if (first == kUndeclared) [[unlikely]] sink.Undeclared(w + 1, ce);
    next = ce;
    return kItemRead;
  }
  const char* e = w + 1;
  while (e < lim && !sep(*e)) ++e;
  next = e;
  if (c == '#') return kItemOther;
  if (const char state = StateOf(c); state && e - w > 1) {
    const int first = Lookup(w + 1, static_cast<std::size_t>(e - w - 1));
    if (first >= 0) sink.Level(first, state);
    else if (first == kUndeclared) [[unlikely]] sink.Undeclared(w + 1, e);
    return kItemRead;
  }
  if ((c == 'b' || c == 'B') && e - w > 1) {
    // Bits, blanks, the code: all in the buffer unless at its end.
    const char *q, *ce;
    if (CodeOnTheLine(e, lim, q, ce)) {
      const std::string_view bits(w + 1, static_cast<std::size_t>(e - w - 1));
      if (AllBits(bits)) {
        const int first = Lookup(q, static_cast<std::size_t>(ce - q));
        if (first >= 0) {
          std::uint64_t number = 0;
          const bool plain = vcdvalues::BitsToNumber(bits, number);
          sink.Bits(first, bits, plain, number);
        } else if (first == kUndeclared) [[unlikely]] {
          sink.Undeclared(q, ce);
        }
        next = ce;
        return kItemRead;
      }
    }
  }
  return kItemOther;
}

// The value section: on the reader's thread alone, or, for a large file,
// in blocks that worker threads tokenise and this thread applies in order.
bool TVcdPass::Values() {
  if (fIn.HasPending()) {
    std::string_view w;
    Word(w);
    if (w[0] == '#' && AllDigits(w.substr(1))) {
      if (!TimeMark(w.substr(1), fIn.line)) return false;
    } else if (w[0] == '$') {
      if (!Keyword(w)) return false;
    } else if (!SlowValue(w)) {
      return error.empty();
    }
  }
  const int workers = gVcdWorkers >= 0 ? gVcdWorkers
                      : fFileSize >= 0 && fFileSize < kThreadsFrom ? 0
                                                                  : vcdblocks::MachineWorkers();
  if (workers > 0) return BlockValues(workers, gVcdAppliers >= 0 ? gVcdAppliers : vcdblocks::MachineAppliers());
  return ValueLoop() == kEnded;
}

// The value section straight from the scanner's buffer: one pass, each
// change's identifier code found by its number, each target's kind known.
int TVcdPass::ValueLoop() {
  const char* p = fIn.Ptr();
  const char* lim = fIn.Limit();
  long line = fIn.Line();
  // Neither changes in the loop ($var among the values only counts).
  const TDirect direct{fDirectPages.data(), DirectSize()};
  // The changes made at once.
  struct TApply {
    TVcdPass& pass;
    TTarget* const targets;
    const long& line;
    // Read once: a change written through a char may alias the list of
    // appliers, which was then read again after every change.
    const bool alone;
    [[gnu::always_inline]] TVcdApply& At(int first) { return alone ? pass : pass.At(first); }
    [[gnu::always_inline]] void Plain(int first, std::string_view bits, std::uint64_t number) {
      // A code of one number row, the usual case, changed here.
      TTarget& g = targets[first];
      // A dump lists a time's changes mostly in the order of the codes,
      // upwards or (Icarus Verilog) downwards: the targets on both sides
      // are on their way while this one changes (the one just changed is
      // in the cache already).  Only addresses are formed, never read, so
      // one outside the array does no harm.
      const auto at = reinterpret_cast<std::uintptr_t>(&g);
      __builtin_prefetch(reinterpret_cast<const void*>(at + sizeof(TTarget)), 1);
      __builtin_prefetch(reinterpret_cast<const void*>(at - sizeof(TTarget)), 1);
      if (g.plainNumbers && bits.size() <= g.numberWidth)
        At(first).ChangeNumber<false>(g, number);
      else
        At(first).ApplyParsedBits(first, bits, true, number, line);
    }
    void Bits(int first, std::string_view bits, bool plain, std::uint64_t number) {
      At(first).ApplyParsedBits(first, bits, plain, number, line);
    }
    [[gnu::always_inline]] int Mark(const char*, std::uint64_t n) {
      if (pass.fMarked && n < pass.fMark) return kItemOther;
      pass.SetTime(n);
      if (!pass.fPastEnd) return kItemRead;
      pass.fPastEndLine = line;
      return kItemStop;
    }
    [[gnu::always_inline]] void Level(int first, char level) { At(first).ApplyLevel(targets, first, level); }
    void Undeclared(const char* code, const char* end) {
      pass.UndeclaredCode(std::string_view(code, static_cast<std::size_t>(end - code)), line);
    }
  } apply{*this, fTargets.data(), line, fHelpers.empty()};
  for (;;) {
    SkipSeparators(p, lim, line);
    if (p >= lim) {
      fIn.Seek(p, line);
      // On several threads the blocks' reader goes on from here.
      if (fIn.UsesBlocks() && !fIn.HasRest()) return kAtLimit;
      if (fIn.tooLong || !fIn.Refill()) break;
      Progress();
      if (stopped) return kFailed;
      p = fIn.Ptr();
      lim = fIn.Limit();
      continue;
    }
    const char* w = p;
    const char c = *w;
    const int read = ReadItem(w, lim, direct, apply, p);
    if (read == kItemRead) continue;
    if (read == kItemStop) break;
    const char* e = p;
    if (c == '#') {
      if (e - w < 2 || !std::all_of(w + 1, e, [](char d) { return d >= '0' && d <= '9'; })) {
        fIn.Seek(e, line);
        FailAt("\"" + std::string(w, e) + "\" is no time mark: expected # and a decimal number", line);
        return kFailed;
      }
      if (!TimeMark(std::string_view(w + 1, static_cast<std::size_t>(e - w - 1)), line)) return kFailed;
      if (fPastEnd) break;
      continue;
    }
    if (c == '$') {
      fIn.Seek(e, line);
      if (!Keyword(std::string_view(w, static_cast<std::size_t>(e - w)))) return kFailed;
      p = fIn.Ptr();
      lim = fIn.Limit();
      line = fIn.Line();
      continue;
    }
    // Every other form through the word reader.
    fIn.Seek(e, line);
    fIn.line = line;
    const std::string word(w, e);
    if (!SlowValue(word)) return error.empty() ? kEnded : kFailed;
    p = fIn.Ptr();
    lim = fIn.Limit();
    line = fIn.Line();
  }
  if (fIn.tooLong) {
    FailAt("a word longer than 256 MiB", fIn.Line());
    return kFailed;
  }
  return kEnded;
}

void TVcdPass::Tokenise(vcdblocks::TBlock& b) const {
  using vcdblocks::TToken;
  const char* const base = b.text.data();
  // As the scanner's limit: a word that runs on behind the last separator
  // is read with what follows it.
  std::size_t limit = b.size;
  while (limit > 0 && !IsSeparator(static_cast<unsigned char>(base[limit - 1]))) --limit;
  b.limit = limit;
  const char* p = base;
  const char* const lim = base + limit;
  long line = 0;
  const TDirect direct{fDirectPages.data(), DirectSize()};
  // Every token takes two bytes of the block at least (a level and its
  // code; an item of the reader's own its line): the room always suffices.
  TToken* out = b.tokens.get();
  // For several appliers each token goes to its applier's share, a mark,
  // keyword or item of the reader's own to every share.
  const std::size_t appliers = static_cast<std::size_t>(fAppliers);
  TToken* outs[256];
  if (appliers > 1) {
    b.MakeShares(appliers);
    for (std::size_t k = 0; k < appliers; ++k) outs[k] = b.shares[k].get();
  }
  const unsigned char* const owner = fOwner.data();
  auto off = [base](const char* x) { return static_cast<std::uint32_t>(x - base); };
  auto put = [&](TToken::TKind kind, int first, std::uint32_t offset, std::uint64_t value) {
    const TToken t{value, offset, static_cast<std::uint32_t>(first) << 4 | kind};
    if (appliers <= 1) {
      *out++ = t;
    } else if (kind == TToken::kNumber || kind == TToken::kLevel || kind == TToken::kBits) {
      *outs[owner[first]]++ = t;
    } else if (kind == TToken::kUndeclared) {
      // Told by the reader's thread, whose share is the first.
      *outs[0]++ = t;
    } else {
      for (std::size_t k = 0; k < appliers; ++k) *outs[k]++ = t;
    }
  };
  auto lineAbove = [&line](std::uint64_t low) { return low | static_cast<std::uint64_t>(line) << 32; };
  // An item that the reader reads itself, with the rest of its line.
  auto own = [&](const char* w) {
    const char* nl = static_cast<const char*>(std::memchr(w, '\n', static_cast<std::size_t>(lim - w)));
    const char* r = nl ? nl + 1 : lim;
    put(TToken::kSlow, 0, off(w), lineAbove(off(r)));
    if (nl) ++line;
    p = r;
  };
  // A change the value loop makes at once is a token here (ReadItem reads
  // both), everything else the reader's own.
  struct TTokens {
    const unsigned char* const plainWidth;
    decltype(put)& emit;
    decltype(off)& offsetOf;
    decltype(lineAbove)& withLine;
    [[gnu::always_inline]] void Plain(int first, std::string_view bits, std::uint64_t number) {
      if (plainWidth[first] && bits.size() <= plainWidth[first])
        emit(TToken::kNumber, first, 0, number);
      else
        emit(TToken::kBits, first, offsetOf(bits.data()), withLine(bits.size()));
    }
    void Bits(int first, std::string_view bits, bool, std::uint64_t) {
      emit(TToken::kBits, first, offsetOf(bits.data()), withLine(bits.size()));
    }
    // Whether the mark goes back is the reader's to tell: it knows the
    // marks before the block.
    [[gnu::always_inline]] int Mark(const char* w, std::uint64_t n) {
      emit(TToken::kTime, 0, offsetOf(w), n);
      return kItemRead;
    }
    [[gnu::always_inline]] void Level(int first, char level) {
      emit(TToken::kLevel, first, 0, static_cast<unsigned char>(level));
    }
    void Undeclared(const char* code, const char* end) {
      emit(TToken::kUndeclared, 0, offsetOf(code), withLine(static_cast<std::uint64_t>(end - code)));
    }
  } tokens{fPlainWidth.data(), put, off, lineAbove};
  for (;;) {
    SkipSeparators(p, lim, line);
    if (p >= lim) break;
    const char* w = p;
    const int read = ReadItem(w, lim, direct, tokens, p);
    if (read == kItemRead) continue;
    const char* e = p;
    if (*w == '$') {
      const std::string_view k(w, static_cast<std::size_t>(e - w));
      if (k == "$dumpvars" || k == "$dumpall" || k == "$dumpon" || k == "$dumpoff" || k == "$end") {
        put(TToken::kKeyword, 0, off(w), k.size());
        p = e;
        continue;
      }
    }
    own(w);
  }
  if (limit < b.size) put(TToken::kSlow, 0, off(lim), lineAbove(b.size));
  b.count = static_cast<std::size_t>(out - b.tokens.get());
  b.lines = line;
  for (std::size_t k = 0; appliers > 1 && k < appliers; ++k)
    b.shareCount[k] = static_cast<std::size_t>(outs[k] - b.shares[k].get());
}

const vcdblocks::TToken* TVcdApply::ApplyTokens(const vcdblocks::TBlock& b, const vcdblocks::TToken* from,
                                                const vcdblocks::TToken* end, std::uint64_t blockKey,
                                                long startLine) {
  using vcdblocks::TToken;
  TTarget* const targets = fTargets.data();
  const char* const base = b.text.data();
  for (const TToken* t = from; t != end; ++t) {
    // The targets of the changes ahead are on their way while these are
    // made: across ten thousand variables nearly every one misses the
    // cache.
    if (end - t > 8) __builtin_prefetch(&targets[t[8].First()], 1);
    switch (t->Kind()) {
      case TToken::kNumber:
        ChangeNumber<false>(targets[t->First()], t->value);
        break;
      case TToken::kLevel:
        ApplyLevel(targets, t->First(), static_cast<char>(t->value));
        break;
      case TToken::kTime:
        if (fMarked && t->value < fMark) return t;
        SetTime(t->value);
        if (fPastEnd) return t;
        break;
      case TToken::kBits: {
        fOrder = {blockKey | t->offset, 0};
        const std::string_view bits(base + t->offset, static_cast<std::size_t>(t->value & 0xFFFFFFFFu));
        std::uint64_t number = 0;
        const bool plain = vcdvalues::BitsToNumber(bits, number);
        ApplyParsedBits(t->First(), bits, plain, number, startLine + static_cast<long>(t->value >> 32));
        break;
      }
      case TToken::kKeyword:
        DumpKeyword(std::string_view(base + t->offset, static_cast<std::size_t>(t->value)));
        break;
      case TToken::kUndeclared:
        UndeclaredCode(std::string_view(base + t->offset, static_cast<std::size_t>(t->value & 0xFFFFFFFFu)),
                       startLine + static_cast<long>(t->value >> 32));
        break;
      case TToken::kSlow:
        return t;
    }
  }
  return end;
}

bool TVcdPass::ApplyBlock(vcdblocks::TBlockSource& source, vcdblocks::TBlock& b, bool& result) {
  using vcdblocks::TToken;
  const long startLine = fIn.Line();
  const std::uint64_t key = ++fBlocks << 32;
  // This pass's share, or all the tokens for this pass alone.
  const TToken* from = fCrew ? b.shares[0].get() : b.tokens.get();
  const TToken* const end = fCrew ? from + b.shareCount[0] : b.tokens.get() + b.count;
  if (fCrew) {
    source.Hold(b, fCrew->Helpers());
    fCrew->Hand({&b, key, startLine});
  }
  for (;;) {
    // Every applier stops at the same token: the marks and the reader's
    // own items are in every share.
    const TToken* const t = ApplyTokens(b, from, end, key, startLine);
    if (t == end) break;
    if (fCrew) fCrew->Meet();
    if (t->Kind() == TToken::kTime) {
      result = true;
      const char* const base = b.text.data();
      if (fPastEnd) {
        fPastEndLine = startLine + static_cast<long>(std::count(base, base + t->offset, '\n'));
        return false;
      }
      // A mark that goes back.
      const char* digits = base + t->offset + 1;
      const char* d = digits;
      while (*d >= '0' && *d <= '9') ++d;
      result = TimeMark(std::string_view(digits, static_cast<std::size_t>(d - digits)),
                        startLine + static_cast<long>(std::count(base, base + t->offset, '\n')));
      return false;
    }
    // An item the reader reads itself, while the other appliers wait.
    fOrder = {key | t->offset, 0};
    fIn.SetLine(startLine + static_cast<long>(t->value >> 32));
    source.ReadOwn(t->offset, static_cast<std::size_t>(t->value & 0xFFFFFFFFu));
    int r = kAtLimit;
    if (!fIn.Refill()) {
      if (fIn.tooLong) FailAt("a word longer than 256 MiB", fIn.Line());
      r = fIn.tooLong ? kFailed : kEnded;
    } else {
      r = ValueLoop();
    }
    if (r != kAtLimit) {
      result = r == kEnded;
      return false;
    }
    for (auto& h : fHelpers) h->FollowTime(*this);
    // Its words ran on: the block (and perhaps more) is read.
    const bool overrun = source.Overrun();
    if (fCrew) fCrew->GoOn(overrun);
    if (overrun) return true;
    from = t + 1;
  }
  fIn.SetLine(startLine + b.lines);
  return true;
}

bool TVcdPass::BlockValues(int workers, int appliers) {
  fPlainWidth.clear();
  for (const TTarget& g : fTargets) fPlainWidth.push_back(g.plainNumbers ? g.numberWidth : 0);
  MakeAppliers(appliers);
  // The appliers go after the workers, which read their shares.
  struct TDrop {
    TVcdPass& pass;
    ~TDrop() { pass.DropAppliers(); }
  } drop{*this};
  vcdblocks::TBlockSource source(fIn.Stream(), fIn.TakeRest(), workers, gVcdBlockBytes,
                                 [this](vcdblocks::TBlock& b) { Tokenise(b); });
  fIn.UseBlocks(&source);
  // The scanner lets go of the blocks before they go.
  struct TDetach {
    TVcdScanner& scanner;
    ~TDetach() { scanner.UseBlocks(nullptr); }
  } detach{fIn};
  std::unique_ptr<vcdblocks::TCrew> crew;
  if (!fHelpers.empty()) {
    // The helpers run ahead of each other by a few blocks: a thread
    // running late on a busy machine holds the others up only when it
    // falls that far behind.
    crew = std::make_unique<vcdblocks::TCrew>(
        static_cast<int>(fHelpers.size()), kAppliersAhead,
        [this](int i, const vcdblocks::TCrew::TJob& job, const vcdblocks::TToken* from) -> const vcdblocks::TToken* {
          const auto k = static_cast<std::size_t>(i) + 1;
          const vcdblocks::TBlock& b = *job.block;
          const vcdblocks::TToken* const end = b.shares[k].get() + b.shareCount[k];
          const vcdblocks::TToken* const t =
              fHelpers[k - 1]->ApplyTokens(b, from ? from : b.shares[k].get(), end, job.key, job.line);
          return t == end ? nullptr : t;
        },
        [](const vcdblocks::TBlock* b) { vcdblocks::TBlockSource::GiveBack(b); });
    fCrew = crew.get();
  }
  struct TStopCrew {
    std::unique_ptr<vcdblocks::TCrew>& crew;
    vcdblocks::TCrew*& used;
    ~TStopCrew() {
      used = nullptr;
      crew.reset();
    }
  } stopCrew{crew, fCrew};
  bool result = true;
  while (vcdblocks::TBlock* b = source.Next()) {
    if (!ApplyBlock(source, *b, result)) return result;
    if (ProgressDue()) {
      // What is drawn is what every applier has applied.
      if (fCrew) fCrew->Drain();
      Progress();
      if (stopped) return false;
    }
  }
  if (fCrew) fCrew->Drain();
  if (fIn.tooLong) return FailAt("a word longer than 256 MiB", fIn.Line());
  return true;
}

// The fewest variables a share of the changes has when the machine
// chooses the appliers.
constexpr std::size_t kVariablesPerApplier = 16;

void TVcdPass::MakeAppliers(int appliers) {
  std::size_t firsts = 0;
  std::vector<bool> isFirst(fTargets.size(), true);
  for (const TTarget& g : fTargets)
    if (g.next >= 0) isFirst[static_cast<std::size_t>(g.next)] = false;
  for (bool f : isFirst) firsts += f;
  // A share of a few variables gains nothing: each applier takes every
  // time mark, and a clock among them may be half of all changes.  (A
  // number set by SetVcdReadThreads is taken as it is.)
  const std::size_t fewest = gVcdAppliers >= 0 ? 1 : kVariablesPerApplier;
  appliers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::clamp(appliers, 1, 255)),
                                                    std::max<std::size_t>(firsts / fewest, 1)));
  // One entry at least: a time mark's token names target 0.
  fOwner.assign(std::max<std::size_t>(fTargets.size(), 1), 0);
  if (appliers < 2) return;
  // Runs of codes one after the other: a dump writes a time's changes
  // mostly in the order of their codes, so each applier's changes come in
  // runs, and the targets one applier changes lie side by side.
  std::size_t k = 0;
  for (std::size_t i = 0; i < fTargets.size(); ++i)
    if (isFirst[i]) fOwner[i] = static_cast<unsigned char>(k++ * static_cast<std::size_t>(appliers) / firsts);
  fAppliers = appliers;
  for (int i = 0; i < appliers; ++i) fApplyRecords.push_back(TEventAllocator::NewHelper());
  fRecords = fApplyRecords[0].get();
  for (int i = 1; i < appliers; ++i)
    fHelpers.push_back(std::make_unique<TVcdApply>(*this, fApplyRecords[static_cast<std::size_t>(i)].get()));
}

void TVcdPass::DropAppliers() {
  if (fHelpers.empty()) return;
  std::vector<std::pair<TOrder, std::string>> lines;
  auto take = [&lines](TVcdApply& a) {
    for (std::size_t i = 0; i < a.leftOutValues.size(); ++i)
      lines.emplace_back(a.leftOutOrder[i], std::move(a.leftOutValues[i]));
    a.leftOutValues.clear();
    a.leftOutOrder.clear();
  };
  take(*this);
  for (auto& h : fHelpers) take(*h);
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& l : lines) {
    leftOutOrder.push_back(l.first);
    leftOutValues.push_back(std::move(l.second));
  }
  fHelpers.clear();
  fRecords = TEventAllocator::GetInstance();
  fApplyRecords.clear();
  fOwner.clear();
  fAppliers = 1;
}

void TVcdPass::AdjustSignalEndTimesAfterLoad() {
  const double end = std::min(fTime, fEnd);
  for (TTarget& g : fTargets) {
    TSignal* s = g.sig;
    if (end >= fStart) {
      // The value that holds at the end is stored even when it began at
      // the end itself (a clock that falls at the last time mark), unless
      // the last event already carries it there (an event variable's
      // trigger).  Without a held segment the last stored event carries
      // another value than the waiting one.
      bool same = false;
      if (g.held) {
        same = g.pendingStart == end && SameValue(g, g.heldValue, g.pending);
        Store(g, g.heldValue, g.pendingStart);
      }
      g.held = false;
      if (!same) Store(g, g.pending, end);
    }
    Commit(g);
    s->PendingState = '\0';
    s->PendingExState = "";
    if (g.kind == TTarget::kInteger) s->SetRadix("signed");
    else if (g.kind == TTarget::kReal) s->SetRadix("real");
  }
  // The rows were appended without the drawing window's vertical range.
  if (!fTargets.empty()) GetRowsHost().GrowVerticalRange(static_cast<int>(fTargets.size()));
  if (GetTimingDocument()) GetScrSignals()->AdjustLastEventTime(-1.0);
  GetImportHost().RowsLoaded();
  if (!fTargets.empty() && GetTimingDocument()) {
    const double last = GetScrSignals()->GetLastEventTime();
    if (last > 0.0) GetImportHost().ZoomToData(0.0, last);
  }
}

void TVcdPass::TakeBackRows() {
  for (auto g = fTargets.rbegin(); g != fTargets.rend(); ++g) {
    DropBlock(*g);
    g->sig->PendingState = '\0';
    g->sig->PendingExState = "";
    fLoader.TakeBackLoadedRow(g->sig);
  }
  GetImportHost().RowsLoaded();
}

// The loader's copy of an input read from a stream, read in place.
class TTextBuf : public std::streambuf {
 public:
  explicit TTextBuf(const std::string& text) {
    char* p = const_cast<char*>(text.data());  // only ever read
    setg(p, p, p + text.size());
  }
};

// Every producer ends each line of a dump: a last line without its end
// is where the writing stopped.
bool EndsInsideALine(const TVcdSignalLoader& loader) {
  if (loader.FromText) return !loader.Text.empty() && loader.Text.back() != '\n';
  std::ifstream in(static_cast<const char*>(loader.FileName), std::ios::in | std::ios::binary);
  if (!in.seekg(-1, std::ios::end)) return false;
  char last = '\n';
  return in.get(last) && last != '\n';
}

void ReportError(const TVcdSignalLoader& loader, const TVcdPass& pass) {
  kv::MessageBox("Error reading " + std::string(loader.FileName) + " at line " + std::to_string(pass.errorLine) +
                     ": " + pass.error + ".",
                 "VCD Import Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

}  // namespace

bool ParseVcdFile(TVcdSignalLoader& loader, bool scanning, bool* reachedEnd) {
  if (reachedEnd) *reachedEnd = false;
  // A file stream only for a file (an input in memory is read in place).
  std::optional<std::ifstream> file;
  TTextBuf textBuf(loader.Text);
  std::istream text(&textBuf);
  long long fileSize = static_cast<long long>(loader.Text.size());
  if (!loader.FromText) {
    file.emplace(static_cast<const char*>(loader.FileName), std::ios::in | std::ios::binary);
    if (!file->is_open()) {
      kv::MessageBox("The file " + std::string(loader.FileName) + " could not be found.", "Error: File not found.",
                     kv::MB_OK | kv::MB_ICONEXCLAMATION);
      return false;
    }
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(static_cast<const char*>(loader.FileName), sizeError);
    fileSize = sizeError ? -1 : static_cast<long long>(size);
  }
  GetImportHost().ShowReadProgress(loader.FileName, 0, 0);
  TVcdPass pass(loader, scanning, loader.FromText ? text : static_cast<std::istream&>(*file), fileSize);
  bool ok;
  if (scanning) {
    // The scanning pass refills the tree: what it held goes first.
    std::vector<TSignal*> old;
    for (TTreeNodeIterator it(&loader.Root); it.Valid(); it.GoNextTreeNode())
      if (TSignal* s = it.GetSignal(); s && !loader.WasLoaded(s)) old.push_back(s);
    loader.ChosenSignals.flush(0);
    loader.Root.Flush();
    for (TSignal* s : old) {
      loader.Vars.erase(s);
      delete s;
    }
    // A file that states no time scale counts in base time units, whatever
    // the file imported before it stated.
    gScaleFactor = 1;
  }
  ok = pass.Run();
  // The bar is free before the closing step, whose zoom to the data
  // repaints the window: nothing is being read any more.
  GetImportHost().RestoreStatus();
  if (pass.stopped) {
    // Nothing of a stopped read stays, and nothing of it is told but that.
    if (!scanning) pass.TakeBackRows();
    GetImportHost().ShowStatusText(("The import of " + std::string(loader.FileName) +
                                    " was stopped; the diagram is as it was before.").c_str());
    if (reachedEnd) *reachedEnd = false;
    return false;
  }
  if (!scanning) pass.AdjustSignalEndTimesAfterLoad();
  if (!ok) ReportError(loader, pass);
  if (ok && !scanning && pass.reachedEnd && EndsInsideALine(loader))
    kv::MessageBox(std::string(loader.FileName) +
                       " ends in the middle of its last line: the file may be cut short (a simulation still "
                       "writing it, a full disk).  What it holds up to there is shown.",
                   "VCD Import", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  if (const long line = ok && !scanning ? pass.PastEndOfTimeLine() : 0) {
    char end[32];
    std::snprintf(end, sizeof end, "%.0f", kImportEndOfTime);
    kv::MessageBox(std::string(loader.FileName) + " line " + std::to_string(line) + ": the time mark #" +
                       std::to_string(pass.LastMark()) + " lies past the end of the diagram's time (" + end +
                       (GetOptions() ? std::string(" ") + GetOptions()->GetBaseTimeUnitStr() : std::string()) +
                       "); the changes from there on were left out.",
                   "VCD Import", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  }
  if (!pass.leftOut.empty()) {
    std::string text = "These variables cannot be shown and were left out; the rest of the file is read:";
    for (const std::string& l : pass.leftOut) text += "\n" + l;
    kv::MessageBox(text, "VCD Import", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  }
  if (!pass.leftOutValues.empty()) {
    std::string text = "These values cannot be given to their variables and were left out; the rest of the file is read:";
    for (const std::string& l : pass.leftOutValues) text += "\n" + l;
    kv::MessageBox(text, "VCD Import", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  }
  if (!pass.undeclared.empty()) {
    std::string text =
        "These value changes name an identifier code that no $var declares and were left out; the rest of the file "
        "is read:";
    constexpr std::size_t kListed = 8;
    std::size_t changes = 0;
    for (std::size_t i = 0; i < pass.undeclared.size(); ++i) {
      const auto& u = pass.undeclared[i];
      changes += u.changes;
      if (i < kListed)
        text += "\n" + std::string(loader.FileName) + " line " + std::to_string(u.line) + ": code " + u.code + " (" +
                std::to_string(u.changes) + (u.changes == 1 ? " change)" : " changes)");
    }
    if (pass.undeclared.size() > kListed)
      text += "\nand " + std::to_string(pass.undeclared.size() - kListed) + " more codes; " +
              std::to_string(changes) + " changes in all.";
    kv::MessageBox(text, "VCD Import", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  }
  if (reachedEnd) *reachedEnd = pass.reachedEnd;
  return ok;
}

void TVcdSlotIndex::Reset(std::size_t items) { fSlots.assign(std::bit_ceil(std::max<std::size_t>(64, 4 * items + 4)), 0); }

std::size_t TVcdSignalLoader::TVarTable::SlotOf(const TSignal* s) const {
  // Rows lie a kilobyte and more apart: their addresses, mixed, spread
  // over the slots.
  const auto hash = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(s) >> 4) * 0x9E3779B97F4A7C15ull >> 32);
  return fSlots.Find(hash, [&](std::uint32_t k) { return fItems[k].first == s; });
}

void TVcdSignalLoader::TVarTable::Reindex() {
  // Erased variables go; the others keep their order.
  if (fErased) {
    std::erase_if(fItems, [](const auto& item) { return item.first == nullptr; });
    fErased = 0;
  }
  fSlots.Reset(fItems.size());
  for (std::size_t k = 0; k < fItems.size(); ++k) fSlots[SlotOf(fItems[k].first)] = static_cast<std::uint32_t>(k + 1);
}

TVcdSignalLoader::TVar& TVcdSignalLoader::TVarTable::operator[](const TSignal* s) {
  if (fSlots.Full(fItems.size())) Reindex();
  const std::size_t i = SlotOf(s);
  if (!fSlots[i]) {
    fItems.emplace_back(s, TVar());
    fSlots[i] = static_cast<std::uint32_t>(fItems.size());
  }
  return fItems[fSlots[i] - 1].second;
}

const TVcdSignalLoader::TVar* TVcdSignalLoader::TVarTable::find(const TSignal* s) const {
  if (fSlots.empty() || !s) return nullptr;
  const std::size_t i = SlotOf(s);
  return fSlots[i] ? &fItems[fSlots[i] - 1].second : nullptr;
}

const TVcdSignalLoader::TVar& TVcdSignalLoader::TVarTable::at(const TSignal* s) const {
  const TVar* var = find(s);
  if (!var) throw std::out_of_range("a signal without a VCD variable");
  return *var;
}

void TVcdSignalLoader::TVarTable::erase(const TSignal* s) {
  if (fSlots.empty() || !s) return;
  const std::size_t i = SlotOf(s);
  if (!fSlots[i]) return;
  // The slot stays taken (its item names no signal any more) until the
  // next reindex, so that the slots behind it are still found.
  auto& item = fItems[fSlots[i] - 1];
  item.first = nullptr;
  item.second = TVar();
  ++fErased;
}

std::size_t TVcdSignalLoader::TCodeSet::SlotOf(std::string_view code) const {
  return fSlots.Find(std::hash<std::string_view>{}(code), [&](std::uint32_t k) { return fCodes[k] == code; });
}

void TVcdSignalLoader::TCodeSet::insert(std::string_view code) {
  if (fSlots.Full(fCodes.size())) {
    fSlots.Reset(fCodes.size());
    for (std::size_t k = 0; k < fCodes.size(); ++k) fSlots[SlotOf(fCodes[k])] = static_cast<std::uint32_t>(k + 1);
  }
  const std::size_t i = SlotOf(code);
  if (fSlots[i]) return;
  fCodes.emplace_back(code);
  fSlots[i] = static_cast<std::uint32_t>(fCodes.size());
}

std::size_t TVcdSignalLoader::TCodeSet::count(std::string_view code) const {
  return !fSlots.empty() && fSlots[SlotOf(code)] ? 1 : 0;
}

void SetVcdReadThreads(int workers, std::size_t blockBytes, int appliers) {
  gVcdWorkers = workers;
  gVcdAppliers = appliers;
  gVcdBlockBytes = blockBytes;
}

void TVcdSignalLoader::LoadSelectedSignals(TSigList* list) {
  if (list && list != &ChosenSignals) {
    // Another list: its signals of this file are the ones to load.
    for (auto* e = list->head.next; e != &list->tail; e = e->next)
      if (ChosenSignals.getPos(e->item) < 0) ChosenSignals.addAtTail(e->item);
  }
  ParseVcdFile(*this, false);
}

bool VCD_To_IF(TFileParse& reader) {
  delete gSignalLoader;  // a loader that no dialog holds any more
  auto* loader = new TVcdSignalLoader;
  gSignalLoader = loader;
  loader->FileName = reader.fileName;
  loader->FromText = CopyCallerStream(reader, loader->Text);
  bool reachedEnd = false;
  const bool ok = ParseVcdFile(*loader, true, &reachedEnd);
  if (!ok || !reachedEnd) {
    if (ok)
      kv::MessageBox("The file " + std::string(loader->FileName) +
                         " holds no complete VCD header: $enddefinitions is missing.",
                     "VCD Import Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    delete loader;
    return false;
  }
  TOptions* o = GetOptions();
  if (o && o->UsesFilterFile) {
    loader->LoadFromFileFilter();
    delete loader;
    return true;
  }
  GetImportHost().OpenImportDialog(loader);
  return true;
}
