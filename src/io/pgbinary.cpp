/*
 * Writes the active diagram as a pattern-generator file: a few text lines, then binary vectors of
 * fixed size. ExportHpBin runs the steps in an order they depend on: the clock line yields the
 * period, pods are assigned before the labels print them, the labels tell whether there is
 * anything to export, and the depth and width lines fix how many bytes OutputBinData has to
 * deliver. Labels, order line and vector bytes all pick their rows with IsExported, which keeps
 * them in step. The output goes through TAtomicOut, so the target is replaced only once the whole
 * text and data are written.
 */
#include "io/pgbinary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/active.h"
#include "core/sfilename.h"
#include "io/lastoutputtime.h"
#include "io/nextonclock.h"
#include "io/pods.h"
#include "model/signals/attachable.h"
#include "model/signals/clock.h"
#include "model/signals/radix.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "platform/msgbox.h"

namespace {

// The depth written is clamped to these limits. OutputSize tests the upper one before it converts
// to int.
constexpr int kMinDepth = 4096;
constexpr int kMaxDepth = 8388608;

void AppMessageBox(const char* text, const char* caption) { kv::MessageBox(text, caption, kv::MB_OK); }

TSigObjList* Rows() { return gActiveDiagram().scrSignals; }

bool IsExported(const TSignalObj* row) { return IsPodSignal(row) && !row->NoExport; }

// The bounds may stand in either order: 7 to 0 and 0 to 7 both give 8. The difference is taken in
// 64 bits so that extreme bounds cannot overflow, and the cap of 2^20 bits keeps one row to at
// most 131072 bytes in a vector.
int SignalBits(const TSignalObj* row) {
  const long long span = static_cast<long long>(row->GetIntMsb()) - row->GetIntLsb();
  return static_cast<int>(std::min<long long>((span < 0 ? -span : span) + 1, 1 << 20));
}

// Rounds up to whole bytes: 8 bits take 1 byte, 9 bits take 2.
int SignalBytes(const TSignalObj* row) { return (SignalBits(row) + 7) / 8; }

// The first exportable clock row and how many there are.
TClock* FirstClock(int* count) {
  // The loop goes on after the first hit because OutputClock needs the number of clocks for its
  // warning. OutputBinData passes null for the count and gets the same clock, so the samples match
  // the clock line.
  TClock* first = nullptr;
  int n = 0;
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignalObj* row = e->item;
      if (!row->IsClock() || row->IsSpacer() || row->NoExport) continue;
      ++n;
      if (!first) first = row->ToClock();
    }
  if (count) *count = n;
  return first;
}

// Shifting instead of copying the integer makes the byte order independent of the machine: 4096 is
// written as 00 00 10 00.
void PutU32(std::ostream& os, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  os.write(b, 4);
}

// The signal's state as the bytes of its value, most significant first.
void StateBytes(TSignalObj* row, const TEventIterator& state, unsigned char* out, int bytes) {
  // Cleared first, since the cases below only set bits and the buffer still holds the previous
  // vector.
  std::memset(out, 0, static_cast<std::size_t>(bytes));
  if (bytes <= 0) return;
  switch (state.GetState()) {
    case '1':
    case 'H':
      // A plain high level is the number 1, so on a row of several bits only bit 0 is set.
      out[bytes - 1] = 1;
      return;
    case 'V': {
      const TMyString bin =
          ConvertExStateToRadix(state.GetExStateRaw(), row->GetRadix(), "bin", 0.0, 5.0, row->GetBitSize());
      // The binary digits from the right; x and z bits, and any prefix
      // such as "'b", give 0.
      const char* text = bin;
      // Reading "'b1010" from the right gives bits 0, 1, 0, 1 and then stops at the quote, so the
      // byte is 0x0A. Digits beyond the row's bytes are dropped, which also keeps the index inside
      // the buffer; with 2 bytes, bit 9 lands in out[0] as bit 1.
      std::size_t len = std::strlen(text);
      int bit = 0;
      for (std::size_t i = len; i-- > 0 && bit < bytes * 8;) {
        const char c = text[i];
        if (c == '\'' ) break;
        if (c == '_') continue;
        if (c == '1') out[bytes - 1 - bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
        if (c == '0' || c == '1' || c == 'x' || c == 'X' || c == 'z' || c == 'Z') ++bit;
      }
      return;
    }
    default:
      // 0, X, Z, and the states a generator cannot drive (L, U, W ...): 0.
      return;
  }
}

// The rows the vectors are made of, and a list for the walker: the clock
// the export samples on, then those rows, so that the walker's signals are
// exactly the exported ones in row order.
struct TExportRows {
  // Built anew for each export. The walker follows the first clock in this list, so the chosen
  // clock has to go in ahead of the rows.
  TSigObjList walk{false};
  std::vector<TSignalObj*> rows;
  explicit TExportRows(TClock* clock) {
    if (clock) walk.addAtTail(clock);
    if (TSigObjList* all = Rows())
      for (auto* e = all->head.next; e != &all->tail; e = e->next)
        if (IsExported(e->item)) {
          walk.addAtTail(e->item);
          rows.push_back(e->item);
        }
  }
  // Empties the list without deleting its items; the rows still belong to the diagram.
  ~TExportRows() { walk.flush(0); }
};

// A temporary file beside the target, renamed over it when all went well.
class TAtomicOut {
 public:
  // The temporary name is made from the target's own path because rename works only within one
  // file system. mkstemp replaces the X characters in fTemp itself, so fTemp then holds the real
  // name. When it fails, fTemp is cleared and the destructor has nothing to unlink.
  explicit TAtomicOut(std::string target) : fTarget(std::move(target)) {
    fTemp = fTarget + ".XXXXXX";
    const int fd = ::mkstemp(fTemp.data());
    if (fd < 0) {
      fError = std::strerror(errno);
      fTemp.clear();
      return;
    }
    // mkstemp makes the file private; an export gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    fStream.open(fTemp, std::ios::binary | std::ios::trunc);
    if (!fStream) fError = "cannot write a temporary file beside it";
  }
  // Until Commit succeeds fTemp still names the file, so leaving early for whatever reason removes
  // it and leaves the target as it was.
  ~TAtomicOut() {
    if (!fTemp.empty()) ::unlink(fTemp.c_str());
  }
  bool Ok() const { return fError.empty(); }
  std::ostream& Stream() { return fStream; }
  bool Commit() {
    if (!Ok()) return false;
    // The order matters: stream buffers go to the file, the file goes to the disk, and only then
    // does it take the target's name. Renaming before the fsync could leave an incomplete target
    // after a crash.
    fStream.flush();
    if (!fStream) fError = "write failed";
    fStream.close();
    if (Ok()) {
      const int fd = ::open(fTemp.c_str(), O_RDONLY);
      // EINVAL is let through because it means that the file does not support fsync, not that data
      // was lost.
      if (fd < 0 || (::fsync(fd) != 0 && errno != EINVAL)) fError = "flush failed";
      if (fd >= 0) ::close(fd);
    }
    if (Ok() && ::rename(fTemp.c_str(), fTarget.c_str()) != 0) fError = std::strerror(errno);
    if (!Ok()) return false;
    // The temporary name no longer exists after the rename; clearing it keeps the destructor from
    // unlinking.
    fTemp.clear();
    return true;
  }
  const std::string& Error() const { return fError; }

 private:
  std::string fTarget;
  std::string fTemp;
  std::string fError;
  std::ofstream fStream;
};

}  // namespace

void Endl(std::ostream& os) { os.put('\n'); }

// The exponent counts three decades per step of the unit enumeration, relative to seconds, and
// then takes off six more. With seconds as the base unit it is -6, so 5 becomes 0.000005.
void ConvertToSec(double& value) {
  const TOptions* o = GetOptions();
  const int unit = o ? static_cast<int>(o->GetBaseTimeUnit()) : static_cast<int>(TU_ps);
  value = TimesPowerOfTen(value, 3 * (unit - static_cast<int>(TU_s)) - 6);
}

double OutputClock(std::ostream& os) {
  int clocks = 0;
  TClock* clock = FirstClock(&clocks);
  if (!clock) {
    AppMessageBox("A clock signal is required to sample the signals.", "Error");
    return 0.0;
  }
  const double period = clock->GetPeriod();
  os << "CLOCK INTERNAL ";
  // For a period of 40 ns the converted duration is 4e-14, the frequency 25 MHz and the text
  // "25e6"; for 3 us it is "0.3333e6". A period of 0 is kept away from the division and gives 0.
  double duration = period;
  ConvertToSec(duration);
  // Hertz are the reciprocal of the period in seconds (duration * 10^6).
  const double mhz = duration > 0.0 ? 1.0 / (duration * 1e6) / 1e6 : 0.0;
  char text[64];
  // Whole megahertz from 1 MHz on, as the pattern generator reads them;
  // below, four decimals.
  if (mhz >= 1.0) std::snprintf(text, sizeof text, "%.0f", std::round(mhz));
  else std::snprintf(text, sizeof text, "%.4f", mhz);
  os << text << "e6";
  Endl(os);
  if (clocks > 1) AppMessageBox("More than one clock was given.  The first clock will be used.", "Warning");
  return period;
}

int OutputLabels(std::ostream& os) {
  int width = 0;
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignalObj* row = e->item;
      if (!IsExported(row)) continue;
      os << "LABEL \"" << static_cast<const char*>(row->name) << "\" " << GetPodMap(row);
      Endl(os);
      // Counts ceil(bits / 8), but a row without pod bits still adds 1, since (0 - 1) / 8
      // truncates to 0. The sum is therefore 0 only when no row is exported, and that is what
      // ExportHpBin tests.
      width += (PodBitCount(GetPodMap(row)) - 1) / 8 + 1;
    }
  return width;
}

void OutputOrder(std::ostream& os, int) {
  os << "ORDER";
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (IsExported(e->item)) os << " \"" << static_cast<const char*>(e->item->name) << '"';
  Endl(os);
}

int OutputSize(std::ostream& os, int width, double period) {
  double last = 0.0;
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignalObj* row = e->item;
      if (row->IsSpacer() || row->NoExport || row->IsClock() || !row->ToSignal() || !row->HasEvents()) continue;
      last = std::max(last, row->GetLastEvent().GetMinTime());
    }
  const double marker = GetEndDiagramMarkerTime();
  // A marker before time 0 makes the limit negative; the depth is then raised to 0 and from there
  // to the minimum.
  if (marker != -1.0) last = std::min(last, marker);
  double vectors = period > 0.0 ? std::ceil(last / period) : 0.0;
  int depth;
  // Written as a negated comparison so that infinity and NaN also take this branch; converting
  // either to int would be undefined.
  if (!(vectors < kMaxDepth)) {
    depth = kMaxDepth;
  } else {
    depth = std::max(0, static_cast<int>(vectors));
    // Odd counts are rounded up to even ones: a last event at 150030 with a period of 30 needs
    // 5001 vectors and gives 5002. Both limits are even, so the clamp keeps this.
    depth += depth % 2;
    depth = std::clamp(depth, kMinDepth, kMaxDepth);
  }
  os << "DEPTH " << depth;
  Endl(os);
  os << "WIDTH " << width;
  Endl(os);
  return depth;
}

// The first matching marker in list order decides. Callers compare with exactly -1.0 before they
// use the result as a limit.
double GetEndDiagramMarkerTime() {
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return -1.0;
  auto* e = list->head.next;
  while (e != &list->tail && e->item->Hidden) e = e->next;
  for (; e != &list->tail; e = e->next)
    if (e->item->IsMarker() && e->item->IsEndDiagramMarker()) return e->item->GetTime();
  return -1.0;
}

int VectorBytes() {
  int bytes = 0;
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (IsExported(e->item)) bytes += SignalBytes(e->item);
  return bytes;
}

// The width has to equal VectorBytes(), as ExportHpBin passes it, because the vectors are written
// with that size whatever the header says.
void OutputBinData(std::ostream& os, int depth, int width, double) {
  os << "BEGIN";
  Endl(os);
  PutU32(os, static_cast<std::uint32_t>(depth));
  PutU32(os, static_cast<std::uint32_t>(width));

  // Declared before the walker, which keeps pointers to these rows, so that it is destroyed after
  // it. The walker has no states until its first step, hence the advance before the loop.
  TExportRows exported(FirstClock(nullptr));
  TNextEventOnClock walker(&exported.walk);
  double t = walker.AdvanceToNextClock();
  const double lastOutput = kv::io::GetLastOutputTime();
  const double marker = GetEndDiagramMarkerTime();

  std::vector<int> bytesOf;
  for (TSignalObj* row : exported.rows) bytesOf.push_back(SignalBytes(row));
  const std::size_t bytes = static_cast<std::size_t>(VectorBytes());
  std::vector<unsigned char> vector(bytes, 0);
  // An edge exactly at the last output time or at the marker is still sampled. When the clock has
  // no further rising edge the walker's time stands still, and the depth is what ends the loop.
  int stored = 0;
  // Each step of the walker is the next rising edge; its states are those
  // just after it.
  while (stored < depth && !(t > lastOutput) && !(marker != -1.0 && t > marker)) {
    std::size_t at = 0;
    for (std::size_t j = 0; j < exported.rows.size(); ++j) {
      StateBytes(exported.rows[j], *walker.GetCurrentSignalState(), vector.data() + at, bytesOf[j]);
      at += static_cast<std::size_t>(bytesOf[j]);
      // Keeps the walker's current signal level with j. AdvanceToNextClock sets it back to the
      // first signal for the next vector.
      walker.NextSignal();
    }
    os.write(reinterpret_cast<const char*>(vector.data()), static_cast<std::streamsize>(bytes));
    ++stored;
    t = walker.AdvanceToNextClock();
  }
  // The rest of the pattern holds the last vector (all zero when none was
  // sampled), written in large pieces.
  if (bytes == 0 || stored >= depth) return;
  // With 3 bytes per vector a piece holds 21845 vectors, or 65535 bytes. Vectors larger than 64
  // KiB would give 0 here, so at least one is taken; otherwise the loop below would never end.
  const std::size_t perChunk = std::max<std::size_t>(1, (1 << 16) / bytes);
  std::vector<unsigned char> chunk;
  chunk.reserve(perChunk * bytes);
  for (std::size_t i = 0; i < perChunk; ++i) chunk.insert(chunk.end(), vector.begin(), vector.end());
  std::size_t left = static_cast<std::size_t>(depth - stored);
  while (left > 0) {
    const std::size_t n = std::min(left, perChunk);
    os.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(n * bytes));
    left -= n;
  }
}

bool ExportHpBin(const TSFileName* file) {
  if (!file) return false;
  const std::string path = file->GetCanonical();
  TAtomicOut out(path);
  if (out.Ok()) {
    std::ostream& os = out.Stream();
    os << "PGBINARY";
    Endl(os);
    const double period = OutputClock(os);
    if (period != 0.0) {
      // Has to come before the labels, which print the pod maps. The new maps are stored in the
      // diagram's rows, so they remain after the export.
      if (MapEmptySignalsToPods(0, 0))
        AppMessageBox("Maximum Number of Pods have been filled.  No more signals will be input.", "Error");
      if (OutputLabels(os) != 0) {
        // The header describes the vectors that follow, also where a pod map
        // covers more or fewer bits than its signal has.
        const int width = VectorBytes();
        os << "MODE FULL";
        Endl(os);
        OutputOrder(os, width);
        const int depth = OutputSize(os, width, period);
        OutputBinData(os, depth, width, period);
      }
    }
  }
  // Also reached when the temporary file could not be made; Commit then fails at once and the
  // message below shows the reason kept in out.
  if (out.Commit()) return true;
  kv::MessageBox("Cannot write \"" + path + "\": " + out.Error(), "Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  return false;
}
