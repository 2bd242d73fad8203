#include "reader/fileparseimp.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <utility>

#include "core/numformat.h"
#include "platform/msgbox.h"
#include "reader/blockreaders.h"
#include "reader/eventline.h"
#include "reader/fileparsehost.h"
#include "reader/keywords.h"

// A carriage return inside a line is no line end to the reader, but the
// writer puts a blank in its place (it must not break the line): a name read
// with one is repaired as for a blank, so that it reads back as written.
const char* const gInvalidSignalChars = " \t\r\n";
const char* const gInvalidParmChars = " \t\r\n*/+-,";

namespace {

constexpr int kMaxLineLength = 999;  // lineBuffer holds this and a terminator
constexpr const char* kStoppedText = "Reading stopped here; the file was not read completely.";

bool Equal(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool EqualNoCase(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
    if (x == '\0') return true;
  }
  return true;
}

// A number read from a file, truncated toward zero, within the range of the
// result type (not a number gives 0).
long long TruncToInt64(double v) {
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return 9'200'000'000'000'000'000LL;
  if (v <= -9.2e18) return -9'200'000'000'000'000'000LL;
  return static_cast<long long>(v);
}

int TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// The delay rules an event can carry; anything else is taken as 0 (the
// options' default rule), never as an unchecked number.
int CheckedDelayRule(int rule) { return rule >= 0 && rule <= 4 ? rule : 0; }

// The file version from the version text of the header: the text read as a
// decimal number, times ten, truncated ("7.0b" 70, "2.10" 21, "10.2" 102).
// Worked out on the digits, so that no binary rounding of the product can
// lose a tenth.
int VersionFromText(const char* s) {
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  long whole = 0;
  while (*s >= '0' && *s <= '9' && whole < 100000000) whole = whole * 10 + (*s++ - '0');
  int tenth = 0;
  if (*s == '.' && s[1] >= '0' && s[1] <= '9') tenth = s[1] - '0';
  long v = whole * 10 + tenth;
  return static_cast<int>(negative ? -v : v);
}

// The block kind and visibility of a block line code.
struct TBlockOfCode {
  TBlockKind kind;
  TFileOptions options;
  bool known;
};

// By code, in one table: every block line comes here, and a switch over
// its thirty codes made a traced branch of each.
constexpr TBlockOfCode kBlockOfCode[] = {
    {TBlockKind::Delay, kFileVisible, true},             // kBlockDelay
    {TBlockKind::Delay, kFileHidden, true},              // kBlockHiddenDelay
    {TBlockKind::Setup, kFileVisible, true},             // kBlockSetup
    {TBlockKind::Setup, kFileHidden, true},              // kBlockHiddenSetup
    {TBlockKind::Hold, kFileVisible, true},              // kBlockHold
    {TBlockKind::Hold, kFileHidden, true},               // kBlockHiddenHold
    {TBlockKind::Sample, kFileVisible, true},            // kBlockSample
    {TBlockKind::Sample, kFileHidden, true},             // kBlockHiddenSample
    {TBlockKind::TriggeredSample, kFileVisible, true},   // kBlockTriggeredSample
    {TBlockKind::TriggeredSample, kFileHidden, true},    // kBlockHiddenTriggeredSample
    {TBlockKind::SampleDelay, kFileVisible, true},       // kBlockSampleDelay
    {TBlockKind::SampleDelay, kFileHidden, true},        // kBlockHiddenSampleDelay
    {TBlockKind::Signal, kFileVisible, true},            // kBlockSignal
    {TBlockKind::Signal, kFileHidden, true},             // kBlockHiddenSignal
    {TBlockKind::Bus, kFileVisible, true},               // kBlockBus
    {TBlockKind::Bus, kFileHidden, true},                // kBlockHiddenBus
    {TBlockKind::Text, kFileVisible, true},              // kBlockText
    {TBlockKind::ParmData, kFileVisible, true},          // kBlockParm
    {TBlockKind::ParmData, kFileHidden, true},           // kBlockHiddenParm
    {TBlockKind::Text, kFileHidden, true},               // kBlockHiddenText
    {TBlockKind::Clock, kFileVisible, true},             // kBlockClock
    {TBlockKind::Clock, kFileHidden, true},              // kBlockHiddenClock
    {TBlockKind::Marker, kFileVisible, true},            // kBlockMarker
    {TBlockKind::View, kFileVisible, true},              // kBlockView
    {TBlockKind::CorGroup, kFileVisible, true},          // kBlockCorGroup
    {TBlockKind::ParmFilters, kFileVisible, true},       // kBlockParmFilters
    {TBlockKind::SignalFilters, kFileVisible, true},     // kBlockSignalFilters
    {TBlockKind::Radix, kFileVisible, true},             // kBlockRadix
    {TBlockKind::Project, kFileVisible, false},          // kBlockProject (read by readProjVars)
    {TBlockKind::Style, kFileVisible, false},            // kBlockStyle (readStyle)
    {TBlockKind::DiagramSettings, kFileVisible, false},  // kBlockDiagramSettings (readDiagramSettings)
    {TBlockKind::Macros, kFileVisible, true},            // kBlockMacros
};
static_assert(std::size(kBlockOfCode) == kBlockMacros + 1);
static_assert(kBlockHiddenText == 19 && kBlockParm == 17 && kBlockHiddenParm == 18 && kBlockRadix == 27);

bool BlockOfCode(TReadType code, TBlockOfCode& out) {
  if (code < 0 || code > kBlockMacros) return false;
  out = kBlockOfCode[code];
  return out.known;
}

// The block keywords with their visible codes ("HIDDEN" may precede some),
// by length: every line at block level is looked up, and its length leaves
// at most five keywords to compare instead of all of them.
TReadType VisibleBlockCode(const char* w) {
  struct Entry {
    const char* word;
    TReadType code;
  };
  static constexpr std::size_t kLongest = 24;  // DIAGRAMTESTBENCHSETTINGS
  static constexpr std::size_t kMostOfALength = 5;
  static const Entry kByLength[kLongest + 1][kMostOfALength] = {
      {}, {}, {},
      {{"BUS", kBlockBus}, {"Bus", kBlockBus}},
      {{"HOLD", kBlockHold}, {"TEXT", kBlockText}, {"PARM", kBlockParm}, {"FREE", kBlockParm},
       {"VIEW", kBlockView}},
      {{"DELAY", kBlockDelay}, {"SETUP", kBlockSetup}, {"CLOCK", kBlockClock}, {"RADIX", kBlockRadix},
       {"STYLE", kBlockStyle}},
      {{"SAMPLE", kBlockSample}, {"SIGNAL", kBlockSignal}, {"MARKER", kBlockMarker},
       {"MACROS", kBlockMacros}},
      {{"PROJECT", kBlockProject}},
      {{"CORGROUP", kBlockCorGroup}},
      {}, {},
      {{"SAMPLEDELAY", kBlockSampleDelay}, {"PARMFILTERS", kBlockParmFilters}},
      {{"CORRELATIONS", kBlockCorrelations}},
      {{"SIGNALFILTERS", kBlockSignalFilters}},
      {},
      {{"TRIGGEREDSAMPLE", kBlockTriggeredSample}},
      {}, {}, {}, {}, {}, {}, {}, {},
      {{"DIAGRAMTESTBENCHSETTINGS", kBlockDiagramSettings}},
  };
  const std::size_t length = strnlen(w, kLongest + 1);
  if (length > kLongest) return kBlockUnknown;
  for (const Entry& e : kByLength[length]) {
    if (!e.word) break;
    if (Equal(w, e.word)) return e.code;
  }
  return kBlockUnknown;
}

// The visible codes that "HIDDEN" may precede (their hidden code follows
// them), as bits.
constexpr std::uint64_t kHideable = (1ull << kBlockDelay) | (1ull << kBlockSetup) | (1ull << kBlockHold) |
                                    (1ull << kBlockSample) | (1ull << kBlockTriggeredSample) |
                                    (1ull << kBlockSampleDelay) | (1ull << kBlockSignal) | (1ull << kBlockBus) |
                                    (1ull << kBlockParm) | (1ull << kBlockClock);

bool CanBeHidden(TReadType code) { return code >= 0 && code < 64 && ((kHideable >> code) & 1u) != 0; }

const char* InputName(TFileType type) {
  switch (type) {
    case kFileTabParm: case kFileCommaParm: return "parameter text file";
    case kFileChrono: return "Chrono file";
    case kFilePodData: return "pod data file";
    case kFileWorkviewWave: return "waveform file";
    default: return "file";
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Name repair

bool ConvertIllegalCharsToUnderscores(char* name, const char* set) {
  if (!name) return false;
  if (name[0] == '\'') name[0] = '_';
  // Found by the C library: most names hold none of them.
  bool found = false;
  for (char* p = std::strpbrk(name, set); p; p = std::strpbrk(p + 1, set)) {
    *p = '_';
    found = true;
  }
  return found;
}

void TFileParseImp::MakeParmNameValid(char* name) {
  if (!ConvertIllegalCharsToUnderscores(name, gInvalidParmChars) || fParmRepairShown) return;
  fParmRepairShown = true;
  SetReadCode(kReadNameMessage,
              TMyString("\"") + name +
                  "\" contains one or more illegal characters (space , * / + -).\n"
                  "This and all remaining illegal characters found in the file will be converted "
                  "to '_' without confirmation.");
  ParseError();
}

void TFileParseImp::MakeSignalNameValid(char* name) {
  if (!ConvertIllegalCharsToUnderscores(name, gInvalidSignalChars) || fSignalRepairShown) return;
  fSignalRepairShown = true;
  SetReadCode(kReadNameMessage,
              TMyString("\"") + name +
                  "\" contains spaces.\n"
                  "This and all remaining illegal characters found in the file will be converted "
                  "to '_' without confirmation.");
  ParseError();
}

// ---------------------------------------------------------------------------
// Life and opening

TFileParseImp::TFileParseImp() { words = fWords.Words(); }

TFileParseImp::~TFileParseImp() {
  ReleaseStream();
  KeepBlock(std::move(fAhead.data), fAhead.room);
}

void TFileParseImp::ReleaseStream() {
  if (fOwnsStream) delete stream;
  stream = nullptr;
  fOwnsStream = false;
  DropBlock(0);
}

namespace {
constexpr const char* kLineBlanks = " \t\n\v\f\r";
bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

std::string_view TReadLine::LineAfter(std::size_t keywordLength) const {
  // The copy ends at its terminator, so the leading runs of blanks are
  // found by the C library (no loop of ours whose length varies per line).
  const char* b = lineCopy;
  const char* e = b + strnlen(lineCopy, sizeof lineCopy);
  b += std::strspn(b, kLineBlanks);
  while (e > b && IsLineBlank(e[-1])) --e;
  b += keywordLength < static_cast<std::size_t>(e - b) ? keywordLength : static_cast<std::size_t>(e - b);
  const std::size_t blanks = std::strspn(b, kLineBlanks);
  b += blanks < static_cast<std::size_t>(e - b) ? blanks : static_cast<std::size_t>(e - b);
  return std::string_view(b, static_cast<std::size_t>(e - b));
}

// Close is declared with the interface; a reader knows whether the stream
// is its own, so a caller's stream is never deleted by mistake.
void TFileParse::Close() {
  if (auto* imp = dynamic_cast<TFileParseImp*>(this))
    imp->ReleaseStream();
  else
    delete stream;
  stream = nullptr;
  GetFileParseHost().DeleteCompressionList();
}

bool TFileParseImp::SetOpenConstants() {
  streamOffset = stream && !stream->fail() ? static_cast<std::streamoff>(stream->tellg()) : -1;
  static_cast<TFileParseReadState&>(*this) = TFileParseReadState();
  lineCount = 0;
  wordCount = 0;
  fReadMessage = "";
  fSetAside.clear();
  lineBuffer[0] = lineCopy[0] = '\0';
  DropBlock(streamOffset >= 0 ? streamOffset : 0);
  return true;
}

bool TFileParseImp::Open(const char* file) {
  ReleaseStream();
  if (!file || !*file) return false;
  // Library paths come from diagram files: only a regular file is opened,
  // never a device, a pipe or a directory.
  struct stat st;
  if (::stat(file, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  auto* in = new std::ifstream(file, std::ios::in | std::ios::binary);
  if (!in->is_open() || in->fail()) {
    delete in;
    return false;
  }
  stream = in;
  fOwnsStream = true;
  fileName = file;
  SetOpenConstants();
  UpdateStatusBar();
  return true;
}

bool TFileParseImp::OpenAsNew(const char* file) {
  fOpenMode = kOpenNew;
  fLibrary = nullptr;
  signalOffset = 0;
  return Open(file);
}

bool TFileParseImp::OpenForMerge(const char* file) {
  fOpenMode = kOpenMerge;
  fLibrary = nullptr;
  signalOffset = GetFileParseHost().GetScrSignalCount();
  return Open(file);
}

bool TFileParseImp::OpenForCompare(const char* file) {
  fOpenMode = kOpenCompare;
  fLibrary = nullptr;
  signalOffset = GetFileParseHost().GetScrSignalCount();
  return Open(file);
}

bool TFileParseImp::OpenAsLibrary(const char* file, TLibrary* library) {
  fOpenMode = kOpenLibrary;
  fLibrary = library;
  signalOffset = 0;
  return Open(file);
}

bool TFileParseImp::OpenAsFilter(const char* file) {
  fOpenMode = kOpenFilter;
  fLibrary = nullptr;
  signalOffset = 0;
  return Open(file);
}

bool TFileParseImp::OpenFromStream(std::istream& in) {
  fOpenMode = kOpenNew;
  fLibrary = nullptr;
  signalOffset = 0;
  if (in.fail()) return false;
  ReleaseStream();
  stream = &in;
  fOwnsStream = false;
  return SetOpenConstants();
}

bool TFileParseImp::OpenClipboardForSignalPaste() {
  fOpenMode = kOpenMerge;
  fLibrary = nullptr;
  fileName = "Clipboard";
  signalOffset = GetFileParseHost().GetScrSignalCount();
  return OpenMemoryStream();
}

bool TFileParseImp::OpenMemoryStream() {
  std::string text;
  if (!GetFileParseHost().GetClipboardText(text)) return false;
  ReleaseStream();
  auto* in = new std::istringstream(std::move(text));
  if (in->fail()) {
    delete in;
    return false;
  }
  stream = in;
  fOwnsStream = true;
  return SetOpenConstants();
}

// ---------------------------------------------------------------------------
// Lines

void TFileParseImp::UpdateStatusBar() {
  GetFileParseHost().ShowFileReadMessage(fileName, lineCount, fRowsRead, fParmsRead);
}

bool TFileParseImp::StopAtLongLine() {
  ++lineCount;
  lineBuffer[0] = '\0';
  fLineLength = 0;
  StopReading(TMyString("The line is longer than ") + TMyString(kMaxLineLength) + " characters.");
  return false;
}

bool TFileParseImp::ReadRawLineUnbuffered() {
  fLineStart = -1;
  if (stream->fail()) return false;
  stream->getline(lineBuffer, kMaxLineLength + 1);
  if (stream->fail()) {
    // Nothing extracted: the input has ended (or cannot be read).
    if (stream->gcount() == 0 || stream->bad()) {
      lineBuffer[0] = '\0';
      fLineLength = 0;
      return false;
    }
    // The buffer filled up before the end of the line.
    return StopAtLongLine();
  }
  ++lineCount;
  fLineLength = std::strlen(lineBuffer);
  return true;
}

#if defined(KV_ASAN)
#include <sanitizer/asan_interface.h>
// A kept block is poisoned while nobody holds it, so that AddressSanitizer
// reports a use of it as it would for a block given back to the heap.
#define KV_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KV_POISON(p, n) ((void)(p), (void)(n))
#define KV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
constexpr std::size_t kScanSlack = 16;

// The first line end among the n bytes at p, or null; zero tells whether a
// zero byte comes before it (the caller looks for itself when there is no
// line end).  The bytes are read sixteen at a time, so up to fifteen behind
// the n must be readable.
const char* FindLineEnd(const char* p, std::size_t n, bool& zero) {
  zero = false;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  // The zero bytes of the chunks before the one with the line end, which
  // lie inside the n bytes: gathered without a test per chunk, and bytes
  // past the n tested only where a line end was found (every chunk of
  // every line came through two more tests).
  unsigned zerosBefore = 0;
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, newline)));
    const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, nul)));
    if (ends) {
      const unsigned at = static_cast<unsigned>(__builtin_ctz(ends));
      if (i + at >= n) break;
      zero = (zerosBefore | (zeros & ((1u << at) - 1u))) != 0;
      return p + i + at;
    }
    zerosBefore |= zeros;
  }
  return nullptr;
#else
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == '\n') return p + i;
    if (p[i] == '\0') zero = true;
  }
  return nullptr;
#endif
}
}  // namespace

namespace {
// The read-ahead block of a reader that has ended, for the next one: a
// diagram is read again and again (opened, read back after every save and
// undo), and each reader took a new block from the heap, cleared, for a
// few kilobytes of text.  The largest one is kept.
struct TSpareBlock {
  std::unique_ptr<char[]> data;
  std::size_t room = 0;
};
TSpareBlock& Spare() {
  static TSpareBlock* spare = new TSpareBlock();
  return *spare;
}
}  // namespace

std::unique_ptr<char[]> TFileParseImp::TakeBlock(std::size_t bytes, std::size_t& room) {
  TSpareBlock& spare = Spare();
  if (spare.data && spare.room >= bytes) {
    room = spare.room;
    spare.room = 0;
    // Only the bytes asked for are handed out: the rest stays poisoned, as
    // it would lie past the end of a block of that size.
    KV_UNPOISON(spare.data.get(), bytes);
    return std::move(spare.data);
  }
  room = bytes;
  return std::unique_ptr<char[]>(new char[bytes]);
}

void TFileParseImp::KeepBlock(std::unique_ptr<char[]> block, std::size_t room) {
  if (!block) return;
  TSpareBlock& spare = Spare();
  if (spare.data && spare.room >= room) return;
  KV_POISON(block.get(), room);
  spare.data = std::move(block);
  spare.room = room;
}

void TFileParseImp::DropBlock(std::streamoff offset) {
  TReadAhead& b = fAhead;
  b.offset = offset;
  b.used = b.next = 0;
  b.streamEnded = false;
  b.readFailed = false;
}

bool TFileParseImp::FillBlock() {
  TReadAhead& b = fAhead;
  if (b.streamEnded) return false;
  std::istream& in = *stream;
  // The unread bytes move to the front; the block grows while the stream
  // fills it, so that a short input costs a small block and a long one is
  // read in large pieces.
  const std::size_t rest = b.used - b.next;
  if (b.next > 0) {
    std::memmove(b.data.get(), b.data.get() + b.next, rest);
    b.offset += static_cast<std::streamoff>(b.next);
    b.next = 0;
    b.used = rest;
  }
  // The stream is set to the end of the block first: whoever set it
  // elsewhere (an importer that reads the file again from its start) has
  // also set streamOffset, which ReadRawLine follows.
  const std::streamoff at = b.offset + static_cast<std::streamoff>(b.used);
  in.clear();
  in.seekg(at);
  if (in.fail()) {
    b.streamEnded = true;
    return false;
  }
  constexpr std::size_t kFirstBlock = 4096;
  constexpr std::size_t kLargestBlock = 256 * 1024;
  if (b.size < kLargestBlock) {
    std::size_t size = b.size < kFirstBlock ? kFirstBlock : b.size * 2;
    // What the stream can tell it holds (an input in memory, the rest of a
    // file) is read into one block with a byte to spare, so that the read
    // comes short and the end is known: a small input costs one block, not
    // one for each doubling.
    const std::streamsize held = in.rdbuf() ? in.rdbuf()->in_avail() : 0;
    if (held > 0 && b.used + static_cast<std::size_t>(held) + 1 > size)
      size = b.used + static_cast<std::size_t>(held) + 1;
    if (size > kLargestBlock) size = kLargestBlock;
    // Room behind the block for the line scan's last sixteen bytes.
    if (b.data && b.room >= size + kScanSlack) {
      KV_UNPOISON(b.data.get(), size + kScanSlack);
    } else {
      std::size_t room = 0;
      std::unique_ptr<char[]> bigger = TakeBlock(size + kScanSlack, room);
      if (b.used) std::memcpy(bigger.get(), b.data.get(), b.used);
      KeepBlock(std::exchange(b.data, std::move(bigger)), b.room);
      b.room = room;
    }
    b.size = size;
  }
  in.read(b.data.get() + b.used, static_cast<std::streamsize>(b.size - b.used));
  const std::streamsize got = in.gcount();
  if (in.bad()) b.readFailed = true;
  if (got <= 0 || in.fail()) b.streamEnded = true;
  if (got <= 0) return false;
  b.used += static_cast<std::size_t>(got);
  return true;
}

bool TFileParseImp::ReadRawLine() {
  // The reader's fields through its plain parts, taken once (see GetLine).
  TReadLine& current = *this;
  TFileParseReadState& state = *this;
  if (state.fStopped || !current.stream) return false;
  const std::streamoff wanted = current.streamOffset;
  if (wanted < 0) return ReadRawLineUnbuffered();
  TReadAhead& b = fAhead;
  if (wanted != b.offset + static_cast<std::streamoff>(b.next)) {
    // Set back to a mark, or to the start: from the block while it still
    // holds that place.
    if (wanted >= b.offset && wanted <= b.offset + static_cast<std::streamoff>(b.used))
      b.next = static_cast<std::size_t>(wanted - b.offset);
    else
      DropBlock(wanted);
  }
  state.fLineStart = b.offset + static_cast<std::streamoff>(b.next);
  const char* line = nullptr;
  std::size_t length = 0, taken = 0;
  bool zero = false;
  for (;;) {
    line = b.data.get() + b.next;
    const std::size_t unread = b.used - b.next;
    const std::size_t look = unread < kMaxLineLength + 1 ? unread : kMaxLineLength + 1;
    if (const char* nl = FindLineEnd(line, look, zero)) {
      length = static_cast<std::size_t>(nl - line);
      taken = length + 1;
      break;
    }
    if (unread > kMaxLineLength) return StopAtLongLine();
    if (FillBlock()) continue;
    if (b.readFailed || unread == 0) {
      // The input has ended (or cannot be read).
      current.lineBuffer[0] = '\0';
      state.fLineLength = 0;
      return false;
    }
    // The last line has no line end.
    line = b.data.get() + b.next;
    length = taken = unread;
    zero = std::memchr(line, '\0', length) != nullptr;
    break;
  }
  char* const buffer = current.lineBuffer;
  std::memcpy(buffer, line, length);
  buffer[length] = '\0';
  // A zero byte inside the line ends it, as it ends every text made of it.
  state.fLineLength = zero ? std::strlen(buffer) : length;
  b.next += taken;
  ++current.lineCount;
  current.streamOffset = b.offset + static_cast<std::streamoff>(b.next);
  return true;
}

void TFileParseImp::Split(bool keepEmpty) {
  // The reader's fields, reached through its plain part (as in GetLine).
  TWordTable& wordTable = fWords;
  TReadLine& current = *this;
  char* const text = current.lineBuffer;
  const char sep = current.fieldSeparator;
  if (!keepEmpty || sep == '\0') {
    TQString line(text);
    current.wordCount = keepEmpty ? line.WordSplitNoSkip(wordTable, sep) : line.WordSplit(wordTable, sep);
    current.words = wordTable.Words();
    return;
  }
  // Every field kept, empty ones too: the separators are found sixteen
  // bytes at a time (a line of events is mostly short fields).
  current.wordCount = 0;
  current.words = wordTable.Words();
  const std::size_t n = static_cast<const TFileParseReadState&>(*this).fLineLength;
  if (n == 0) return;
  // The table holds every field before the scan, which then walks
  // pointers, not indices: each index a field was put at cost checks of its
  // own, a few per field.  A line of n bytes has at most n + 1 fields; the
  // fields of a line longer than the table are counted first.
  char* at = text;
  char* const end = text + n;
  if (static_cast<std::size_t>(wordTable.Size()) <= n) {
    int fields = 1;
    for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, sep, static_cast<std::size_t>(end - p))));
         ++p)
      ++fields;
    wordTable.Reserve(fields);
  }
  TQString* const table = wordTable.Words();
  TQString* slot = table;
  new (slot++) TQString(text);
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(sep);
  // Whole chunks of the buffer, the last one masked to the line.
  char* const lastChunk = text + sizeof current.lineBuffer - 16;
  for (; at < end && at <= lastChunk; at += 16) {
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), wanted)));
    const std::size_t left = static_cast<std::size_t>(end - at);
    if (left < 16) mask &= (1u << left) - 1u;
    for (; mask; mask &= mask - 1) {
      char* const field = at + __builtin_ctz(mask);
      *field = '\0';
      // The views are trivial: one is made in place of the old one.
      new (slot++) TQString(field + 1);
    }
  }
#endif
  for (; at < end; ++at) {
    if (*at != sep) continue;
    *at = '\0';
    new (slot++) TQString(at + 1);
  }
  current.wordCount = static_cast<int>(slot - table);
  current.words = table;
}

bool TFileParseImp::GetLine() {
  // The reader's fields, reached through its plain parts taken once: in the
  // checked builds each access through the reader itself checks its
  // dynamic type, and this loop runs for every line of a record.
  TReadLine& current = *this;
  TFileParseReadState& state = *this;
  char* const buffer = current.lineBuffer;
  char* const copy = current.lineCopy;
  const bool keepEmpty = state.fVersion >= 21;
  current.wordCount = 0;
  for (;;) {
    if (!ReadRawLine()) return false;
    std::size_t len = state.fLineLength;
    if (len > 0 && buffer[len - 1] == '\r') {
      buffer[--len] = '\0';
      state.fLineLength = len;
    }
    std::memcpy(copy, buffer, len + 1);
    Split(keepEmpty);
    if (current.lineCount % 250 == 0) UpdateStatusBar();
    if (current.wordCount > 0) return true;
  }
}

bool TFileParseImp::GetLineNoDup() {
  TReadLine& current = *this;
  current.wordCount = 0;
  for (;;) {
    if (!ReadRawLine()) return false;
    Split(false);
    if (current.lineCount % 100 == 0) UpdateStatusBar();
    if (current.wordCount > 0) return true;
  }
}

bool TFileParseImp::GetLineOnly() {
  if (!ReadRawLine()) return false;
  if (static_cast<const TReadLine&>(*this).lineCount % 100 == 0) UpdateStatusBar();
  return true;
}

TQString& TFileParseImp::GetStringFromArray(int i) {
  TReadLine& current = *this;
  if (i >= 0 && i < current.wordCount) return current.words[i];
  SetReadCode(kReadInvalidString, "");
  ParseError();
  if (current.wordCount <= 0) {
    fWords[0] = TQString();
    current.wordCount = 1;
    current.words = fWords.Words();
    return current.words[0];
  }
  return current.words[current.wordCount - 1];
}

bool TFileParseImp::CurrentLineIsBlockEnd() const {
  const TReadLine& current = *this;
  return current.wordCount > 0 && Equal(current.words[0], "!");
}

// ---------------------------------------------------------------------------
// Fields and block lines

TFieldType TFileParseImp::ReadNextField() {
  if (gTimFileKeywordHash.Empty()) InitTimFileKeywordHash();
  if (!GetLine()) return kFieldEndOfInput;
  return gTimFileKeywordHash.Lookup(static_cast<const char*>(static_cast<const TReadLine&>(*this).words[0]));
}

TReadType TFileParseImp::FindNextKeyWord() {
  if (!GetLine()) return kBlockEndOfInput;
  const TReadLine& current = *this;
  const char* w = current.words[0];
  if (w[0] == '/' && w[1] == '/') return kBlockComment;
  if (Equal(w, "HIDDEN")) {
    if (current.wordCount < 2) return kBlockUnknown;
    TReadType code = VisibleBlockCode(current.words[1]);
    // A text's hidden code cannot follow its visible one: PARM has it.
    if (code == kBlockText) return kBlockHiddenText;
    return CanBeHidden(code) ? code + 1 : kBlockUnknown;
  }
  return VisibleBlockCode(w);
}

bool TFileParseImp::FindNextExclamation() {
  const TReadLine& current = *this;
  while (GetLine())
    if (Equal(current.words[0], "!")) return true;
  return false;
}

bool TFileParseImp::SkipRecord() {
  if (FindNextExclamation()) return true;
  SetReadCode(kReadEarlyEof, "");
  return false;
}

// ---------------------------------------------------------------------------
// Read codes

void TFileParseImp::SetReadCode(TReadCode code, const TMyString& text) {
  // Record readers report often on hostile input: through the plain parts.
  TFileParseReadState& state = *this;
  state.fReadCode = code;
  state.fErrorLine = static_cast<const TReadLine&>(*this).lineCount;
  fReadMessage = text;
}

// The text of a read error: file, line, what went wrong and the details,
// put together in one piece (a hostile file can hold an error on most lines).
std::string TFileParseImp::ErrorText(int line, const char* what, const char* details) const {
  char number[kv::kNumTextSize];
  const std::size_t digits = kv::FormatInt(line, number);
  const std::size_t whatLength = std::strlen(what), detailsLength = std::strlen(details);
  std::string text;
  text.reserve(40 + fileName.Len() + digits + whatLength + detailsLength);
  text.append("Error in file ").append(fileName, fileName.Len()).append(" at Line Number ");
  text.append(number, digits).append(1, '\n').append(what, whatLength).append(1, '\n');
  text.append(details, detailsLength);
  return text;
}

void TFileParseImp::ParseError() {
  TFileParseReadState& state = *this;
  if (state.fReadCode == kReadOk) return;
  TReadCode code = state.fReadCode;
  state.fReadCode = kReadOk;
  // A filtered record is dropped without a word, and once the reading has
  // stopped with a message its consequences are not reported again.
  if (code == kReadFiltered || state.fStopped) return;
  kv::MessageBox(ErrorText(state.fErrorLine, ReadCodeText(code), fReadMessage).c_str(), "File Open Error",
                 kv::MB_OK | kv::MB_ICONWARNING);
  UpdateStatusBar();
  GetFileParseHost().RepaintAfterError();
}

void TFileParseImp::StopReading(const TMyString& text) { StopReading(text, kStoppedText, -1); }

void TFileParseImp::StopReading(const TMyString& text, const char* details, int line) {
  if (!fStopped) {
    kv::MessageBox(ErrorText(line < 0 ? lineCount : line, text, details).c_str(), "File Open Error",
                   kv::MB_OK | kv::MB_ICONWARNING);
    UpdateStatusBar();
    GetFileParseHost().RepaintAfterError();
  }
  fStopped = true;
  fIncomplete = true;
  fReadCode = kReadOk;
}

void TFileParseImp::RefuseInput(const TMyString& text, int line) {
  StopReading(text, "Reading stopped here; the file is refused.", line);
  fRefused = true;
}

// A reader of no stream of its own records the refusal as a read error.
void TFileParse::RefuseInput(const TMyString& text, int) { SetReadCode(kReadEarlyEof, text); }

// ---------------------------------------------------------------------------
// Event lines

namespace {
// A number of an event line (its event number, a time, a width): the plain
// forms the writer gives (digits, or digits, a point and digits) with at
// most fifteen digits are worked out here, anything else by the number
// reader.  Such digits are an exact integer below 2^53 and the power of ten
// an exact double, so their quotient is the correctly rounded value, the
// same double the number reader gives.
//
// The runs of digits are read by the standard library's integer reader,
// which the compiler puts in place: as fast as a loop of ours, but no
// traced branch per character, which made the fuzzer's bookkeeping grow
// with every number's length.  The text ends with a terminator before end.
double PlainNumberOf(const char* text, const char* end) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  static constexpr std::uint64_t kScale[] = {1,           10,           100,           1000,
                                             10000,       100000,       1000000,       10000000,
                                             100000000,   1000000000,   10000000000,   100000000000,
                                             1000000000000, 10000000000000, 100000000000000, 1000000000000000};
  std::uint64_t v = 0;
  const char* p = std::from_chars(text, end, v).ptr;
  const std::size_t whole = static_cast<std::size_t>(p - text);
  if (whole == 0 || whole > 15) return kv::ParseDouble(text);
  std::size_t fraction = 0;
  if (*p == '.') {
    std::uint64_t part = 0;
    const char* q = std::from_chars(p + 1, end, part).ptr;
    fraction = static_cast<std::size_t>(q - (p + 1));
    if (fraction == 0 || whole + fraction > 15) return kv::ParseDouble(text);
    v = v * kScale[fraction] + part;
    p = q;
  }
  if (*p != '\0') return kv::ParseDouble(text);
  return static_cast<double>(v) / kPowers[fraction];
}
}  // namespace

bool TFileParseImp::IsLineEvent(TFileEventInfo& info) {
  // The line and the version through locals taken once: every event line
  // comes here, and each access to a field of the reader would check its
  // dynamic type in the checked builds.
  const TReadLine& current = *this;
  const int count = current.wordCount;
  TQString* const w = current.words;
  if (count < 4 || w[0][0] != 'E') return false;
  // An event without a state character cannot be rebuilt.
  char state = w[1][0];
  if (state == '\0') return false;
  const int version = static_cast<const TFileParseReadState&>(*this).fVersion;
  info = TFileEventInfo{};
  info.ExState = "";

  // The words lie in the line buffer, which bounds their digits; one put
  // elsewhere goes to the number reader.
  const char* const bufferEnd = current.lineBuffer + sizeof current.lineBuffer;
  const std::uintptr_t bufferStart = reinterpret_cast<std::uintptr_t>(current.lineBuffer);
  const auto numberOf = [bufferStart, bufferEnd](const char* text) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(text);
    return at - bufferStart < sizeof(TReadLine::lineBuffer) ? PlainNumberOf(text, bufferEnd) : kv::ParseDouble(text);
  };
  double number = numberOf(static_cast<const char*>(w[0]) + 1);
  if (version < 69) number -= 1.0;
  info.EventNumber = TruncToInt64(number);

  if (version < 30) {
    if (state == 'H') state = '1';
    else if (state == 'L') state = '0';
  }
  if (state == 'I') state = 'X';
  else if (state == 'T') state = 'Z';
  info.State = state;
  info.MinTime = numberOf(w[2]);
  // Most events are exact: the same text twice is read once.
  info.MaxTime = std::strcmp(w[3], w[2]) == 0 ? info.MinTime : numberOf(w[3]);

  if (version < 21) {
    switch (count) {
      case 4:
        return true;
      case 5:
        if (Equal(w[4], "LOCKED"))
          info.Locked = true;
        else
          info.DelayRule = CheckedDelayRule(TruncToInt(kv::ParseDouble(w[4])));
        return true;
      case 6:
        info.DelayRule = CheckedDelayRule(TruncToInt(kv::ParseDouble(w[4])));
        if (Equal(w[5], "LOCKED")) info.Locked = true;
        return true;
      default:
        return false;
    }
  }

  if (count > 4) info.ExState = w[4];
  int scan = 5;
  if (version >= 31) {
    scan = 7;
    if (count > 5) info.Driven = w[5][0] == '1' ? 1 : 0;
    // Every value is taken, also one below 1 ("0.5"): skipping a word that
    // begins with "0" would lose such a value on the way through the file,
    // and "0" itself reads as 0 all the same.
    if (count > 6) info.MinUncertainty = numberOf(w[6]);
  }
  for (int i = scan; i < count; ++i) {
    const char first = w[i][0];
    if (first == 'L' && Equal(w[i], "LOCKED")) {
      info.Locked = true;
    } else if (first == 'D' && Equal(w[i], "DR")) {
      if (i + 1 >= count) return false;
      info.DelayRule = CheckedDelayRule(w[i + 1][0] - '0');
      ++i;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Recognising the input

TFileType TFileParseImp::DetermineInputFileType() {
  fieldSeparator = ' ';
  fVersion = 0;
  if (!stream || stream->fail()) {
    kv::MessageBox("File format is invalid.", "Error", kv::MB_OK | kv::MB_ICONWARNING);
    return kFileUnknown;
  }
  FindNextKeyWord();
  if (wordCount == 0) return kFileUnknown;

  const char* w0 = words[0];
  // Files of this program begin with the header its writer writes; older
  // files begin with the word "Timing".  Word 3 is the letter v and the
  // version text in both.
  bool header = wordCount >= 3 && Equal(w0, "Veduvi") && Equal(words[1], "Duvidid") &&
                Equal(words[2], "Evavov");
  if (header || Equal(w0, "Timing")) {
    if (wordCount >= 4) {
      char text[5] = {};
      const char* w3 = words[3];
      std::size_t len = std::strlen(w3);
      if (len > 1) std::memcpy(text, w3 + 1, len - 1 < 4 ? len - 1 : 4);
      fVersion = VersionFromText(text);
    }
    return kFileNative;
  }
  if (Equal(w0, "[VEXTRUNAL")) return kFilePodData;
  if (Equal(w0, "VWFM")) return kFileWorkviewWave;
  if (EqualNoCase(w0, "NAME", 5)) return kFileTabParm;
  if (const char* comma = std::strchr(w0, ','))
    if (comma - w0 == 4 && EqualNoCase(w0, "NAME", 4)) return kFileCommaParm;

  const char* name = fileName;
  if (const char* dot = std::strrchr(name, '.'); dot && EqualNoCase(dot, ".tl", 4)) {
    // A Chrono file has no header: its first line is read again.
    stream->clear();
    stream->seekg(0);
    if (stream->fail()) return kFileUnknown;
    streamOffset = 0;
    lineCount = 0;
    wordCount = 0;
    return kFileChrono;
  }
  return kFileUnknown;
}

// ---------------------------------------------------------------------------
// The block loop

bool TFileParseImp::Parse() {
  IFileParseHost& host = GetFileParseHost();
  fieldSeparator = ' ';
  fFileType = DetermineInputFileType();
  if (fFileType == kFileUnknown) return false;

  host.ShowFileReadMessage(fileName, 0, fRowsRead, fParmsRead);
  host.BeginWaitCursor();
  switch (fFileType) {
    case kFileNative: {
      // Once a block: through the plain parts (see GetLine).
      TReadLine& current = *this;
      const TFileParseReadState& state = *this;
      for (;;) {
        current.fieldSeparator = state.fVersion > 20 ? '\t' : ' ';
        if (!parseNext()) break;
      }
      // The rows read so far are finished even when the reading stopped
      // early, so that no bus stays unbound and no spacer keeps its
      // written name.
      if (!fFinished) FinishUP();
      if (host.UsesFilterFile()) host.ReorderAccordingToFilter();
      break;
    }
    case kFileTabParm:
      fieldSeparator = '\t';
      RunInputReader();
      UpdateStatusBar();
      break;
    case kFileCommaParm:
    case kFileChrono:
      fieldSeparator = ',';
      RunInputReader();
      UpdateStatusBar();
      break;
    case kFilePodData:
    case kFileWorkviewWave:
      RunInputReader();
      break;
    default:
      break;
  }
  if (fOpenMode != kOpenLibrary && fOpenMode != kOpenFilter) {
    host.InitSignalPens();
    host.SetPixelSlantFromAngle();
    host.SetSelectedSigsFromList();
  }
  host.RestoreStatusBar();
  host.EndWaitCursor();
  return !fIncomplete;
}

void TFileParseImp::RunInputReader() {
  const TInputReader& reader = GetInputReader(fFileType);
  if (!reader) {
    StopReading(TMyString("The ") + InputName(fFileType) +
                " cannot be read: no reader is installed for it.");
    return;
  }
  if (fFileType == kFilePodData || fFileType == kFileWorkviewWave) {
    // An importer that refused a line has said so; the file is not read.
    if (!reader(*this)) fIncomplete = true;
    return;
  }
  while (!fStopped && reader(*this)) {
  }
}

void TFileParseImp::CallBlockReader(TBlockKind kind, TFileOptions options) {
  const TBlockReader& reader = GetBlockReader(kind);
  if (!reader) {
    StopReading(TMyString("The ") + BlockKindName(kind) +
                " block cannot be read: no reader is installed for it.");
    return;
  }
  fBlockStart = fLineStart;
  fBlockLine = lineCount;
  reader(*this, options);
}

bool TFileParseImp::SetBlockAside() {
  if (fReadingSetAside || fBlockStart < 0 || fStopped) return false;
  if (!CurrentLineIsBlockEnd() && !FindNextExclamation()) {
    SetReadCode(kReadEarlyEof, "");
    return false;
  }
  fSetAside.push_back({fBlockStart, fBlockLine});
  return true;
}

void TFileParseImp::ReadBlocksSetAside() {
  if (fSetAside.empty() || fRefused) return;
  std::vector<TSetAside> blocks;
  blocks.swap(fSetAside);
  // A read that stopped later on still gives the records before the stop;
  // they were read to their "!" once, so every line of them is known.
  const bool stopped = fStopped;
  fStopped = false;
  fReadingSetAside = true;
  for (const TSetAside& block : blocks) {
    streamOffset = block.offset;
    lineCount = block.line - 1;
    fieldSeparator = fVersion > 20 ? '\t' : ' ';
    TBlockOfCode kind;
    if (!BlockOfCode(FindNextKeyWord(), kind) || lineCount != block.line) break;
    CallBlockReader(kind.kind, kind.options);
    if (fStopped || !AfterBlock()) break;
  }
  fReadingSetAside = false;
  fStopped = fStopped || stopped;
}

bool TFileParseImp::parseNext() {
  const TFileParseReadState& state = *this;
  TReadType code = FindNextKeyWord();
  TBlockOfCode block;
  switch (code) {
    case kBlockEndOfInput:
      FinishUP();
      return false;
    case kBlockComment:
    case kBlockCorrelations:
      return true;
    case kBlockUnknown:
      SkipUnknownBlock();
      return !state.fStopped;
    case kBlockProject:
      readProjVars();
      break;
    case kBlockStyle:
      readStyle();
      break;
    case kBlockDiagramSettings:
      readDiagramSettings();
      break;
    default:
      if (!BlockOfCode(code, block)) return true;
      CallBlockReader(block.kind, block.options);
      break;
  }
  if (state.fStopped) return false;
  return AfterBlock();
}

void TFileParseImp::SkipUnknownBlock() {
  // A "!" on its own at block level closes nothing: skipping from it would
  // swallow the next block whole.
  if (CurrentLineIsBlockEnd()) return;
  // The block's name, kept for the messages past the lines the skip reads;
  // held here, as most unknown blocks are skipped without a message.
  char keyword[sizeof lineBuffer + 2];
  const bool hidden = Equal(words[0], "HIDDEN") && wordCount > 1;
  std::snprintf(keyword, sizeof keyword, "%s%s%s", static_cast<const char*>(words[0]), hidden ? " " : "",
                hidden ? static_cast<const char*>(words[1]) : "");
  int start = lineCount;
  ++fSkipped;
  if (!fUnknownShown) {
    fUnknownShown = true;
    SetReadCode(kReadUnknownWord,
                TMyString("The block \"") + keyword +
                    "\" is not known; it is skipped up to its \"!\".\n"
                    "Further unknown blocks in this file are skipped without a message.");
    ParseError();
  }
  if (FindNextExclamation() || fStopped) return;
  SetReadCode(kReadEarlyEof, TMyString("The block \"") + keyword + "\" that begins at line " +
                                 TMyString(start) + " has no closing \"!\".");
  ParseError();
  fIncomplete = true;
  fStopped = true;
}

bool TFileParseImp::AfterBlock() {
  switch (static_cast<const TFileParseReadState&>(*this).fReadCode) {
    case kReadOk:
      return true;
    case kReadFiltered:
      fReadCode = kReadOk;
      return true;
    case kReadInvalidFont:
      // Reading cannot go on, and the user has to know that the diagram is
      // not complete.
      fReadMessage += fReadMessage.Len() ? "\n" : "";
      fReadMessage += kStoppedText;
      ParseError();
      fStopped = true;
      fIncomplete = true;
      return false;
    default:
      break;
  }
  bool endedInside = fReadCode == kReadEarlyEof;
  ParseError();
  if (endedInside) {
    fIncomplete = true;
    return false;
  }
  ++fSkipped;
  // The record reader may already stand on the record's "!".
  if (CurrentLineIsBlockEnd()) return true;
  int start = lineCount;
  if (FindNextExclamation()) return true;
  if (!fStopped) {
    SetReadCode(kReadEarlyEof, TMyString("The record reported at line ") + TMyString(start) +
                                   " has no closing \"!\".");
    ParseError();
  }
  fIncomplete = true;
  return false;
}

void TFileParseImp::readProjVars() {
  switch (fOpenMode) {
    case kOpenFilter:
      SkipRecord();
      return;
    case kOpenNew:
      CallBlockReader(TBlockKind::Project, kFileVisible);
      return;
    default:
      break;
  }
  // Merge, compare, library: the options stay; only the time units are
  // compared, because the times of the file are in its own units.
  fMergeBaseGiven = fMergeDisplayGiven = false;
  for (;;) {
    TFieldType field = ReadNextField();
    if (field == kFieldEndOfInput) {
      SetReadCode(kReadEarlyEof, "");
      return;
    }
    if (field == kFieldEndBlock) break;
    if (field == kFieldBaseTimeUnit) {
      fMergeBaseTimeUnit = TruncToInt(GetStringFromArray(1).Value());
      fMergeBaseGiven = true;
    } else if (field == kFieldDisplayTimeUnit) {
      fMergeDisplayTimeUnit = TruncToInt(GetStringFromArray(1).Value());
      fMergeDisplayGiven = true;
    }
  }
  IFileParseHost& host = GetFileParseHost();
  bool baseDiffers = fMergeBaseGiven && fMergeBaseTimeUnit != host.GetBaseTimeUnit();
  bool displayDiffers = fMergeDisplayGiven && fMergeDisplayTimeUnit != host.GetDisplayTimeUnit();
  if (!baseDiffers && !displayDiffers) return;
  const char* text =
      baseDiffers && displayDiffers
          ? "Cannot merge files with different Base Time Units and different Display Time Units"
      : baseDiffers ? "Cannot merge files with different Base Time Units"
                    : "Cannot merge files with different Display Time Units";
  kv::MessageBox(text, "File Merge Error", kv::MB_OK | kv::MB_ICONWARNING);
  fStopped = true;
  fIncomplete = true;
}

void TFileParseImp::readStyle() {
  if (fOpenMode == kOpenFilter) {
    SkipRecord();
    return;
  }
  if (GetFileParseHost().GetStyleFromProject()) {
    CallBlockReader(TBlockKind::Style, kFileVisible);
    return;
  }
  // Not taken from the file: passed over as a whole, also when it is empty.
  SkipRecord();
}

void TFileParseImp::readDiagramSettings() {
  // A paste or merge brings rows into a diagram that keeps its own test
  // bench: the block would overwrite its switches and add to its file lists.
  if (fOpenMode == kOpenFilter || fOpenMode == kOpenMerge) {
    SkipRecord();
    return;
  }
  CallBlockReader(TBlockKind::DiagramSettings, kFileVisible);
}

void TFileParseImp::FinishUP() {
  fFinished = true;
  if (fOpenMode == kOpenFilter) return;
  IFileParseHost& host = GetFileParseHost();
  if (!fBusesEvaluated) EvaluateBusSignals();
  ReadBlocksSetAside();
  host.FlushDupSigList();
  host.ClearSpacerNames();
  if (fOpenMode != kOpenLibrary)
    if (const TReadFinisher& finish = GetReadFinisher()) finish(*this);
}

bool TFileParseImp::EvaluateBusSignals() {
  GetFileParseHost().ProcessSignals(*this);
  fBusesEvaluated = true;
  return true;
}

// ---------------------------------------------------------------------------
// Scroll position

void TFileParseImp::SetLocalScrollPos(double a, double b, double c) {
  fScroll[0] = a;
  fScroll[1] = b;
  fScroll[2] = c;
}

void TFileParseImp::SetActualScrollPos() {
  if (fScroll[0] == -1.0 || fScroll[1] == -1.0 || fScroll[2] == -1.0) return;
  GetFileParseHost().ApplyScrollPos(fScroll[0], fScroll[1], fScroll[2]);
}
