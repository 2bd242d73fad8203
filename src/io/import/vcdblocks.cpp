#include "io/import/vcdblocks.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vcdblocks {
namespace {

inline bool IsSeparator(unsigned char c) { return c <= 32 || c == 127; }

// A block never grows past this looking for a line end: a word longer
// than every buffer is the reader's to refuse.
constexpr std::size_t kMaxBlock = std::size_t(1) << 28;

}  // namespace

namespace {
unsigned Processors() {
  unsigned n = std::thread::hardware_concurrency();
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const unsigned allowed = static_cast<unsigned>(CPU_COUNT(&set));
    if (allowed > 0 && (n == 0 || allowed < n)) n = allowed;
  }
  return n;
}
}  // namespace

int MachineAppliers() {
  const unsigned n = Processors();
  if (n < 3) return 1;
  // Each applier's share costs more processor time than its part of one
  // applier's work (its own tables of recent records find fewer records
  // to share), and on a machine with more threads to run than processors
  // the appliers only take turns: on fifteen processors at a load of
  // sixteen to eighteen, four appliers read as fast as one, give or take a
  // tenth, for a third more processor time.
  double load = 0.0;
  if (::getloadavg(&load, 1) == 1 && load > 1.25 * n) return 1;
  return static_cast<int>(std::min(4u, (n + 1) / 3));
}

int MachineWorkers() {
  unsigned n = std::min(Processors(), 8u);
  // On two processors a worker beside the reader gained nothing on few
  // variables and cost a fifth of the time on ten thousand: the reader
  // reads alone there.
  return n >= 3 ? static_cast<int>(n) - 1 : 0;
}

TCrew::TCrew(int helpers, std::size_t depth, TShare share, TRelease release)
    : fShare(std::move(share)),
      fRelease(std::move(release)),
      fJobs(std::max<std::size_t>(depth, 1)),
      fFinished(std::make_unique<TFinished[]>(static_cast<std::size_t>(std::max(helpers, 0)))) {
  for (int i = 0; i < helpers; ++i) fThreads.emplace_back([this, i] { Run(i); });
}

TCrew::~TCrew() {
  fEnd = true;
  fHanded.fetch_add(1, std::memory_order_release);
  fHanded.notify_all();
  fResume.fetch_add(1, std::memory_order_release);
  fResume.notify_all();
  for (std::thread& t : fThreads) t.join();
}

template <class TDone>
void TCrew::Await(const TDone& done) {
  // The waits spin a moment in the atomic's wait and then sleep: a longer
  // spin before it cost a tenth more processor time and gained nothing.
  auto ready = [&] { return fFailed.load(std::memory_order_acquire) || done(); };
  while (!ready()) {
    const std::uint32_t seen = fChanged.load(std::memory_order_acquire);
    if (ready()) break;
    fChanged.wait(seen, std::memory_order_acquire);
  }
  if (fFailed.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(fLock);
    std::rethrow_exception(fFailure);
  }
}

void TCrew::Hand(const TJob& job) {
  const std::uint32_t handed = fHanded.load(std::memory_order_relaxed);
  // The slot of the job `depth` back is free once every helper finished it.
  const std::uint32_t depth = static_cast<std::uint32_t>(fJobs.size());
  Await([&] {
    for (std::size_t i = 0; i < fThreads.size(); ++i)
      if (handed - fFinished[i].jobs.load(std::memory_order_acquire) >= depth) return false;
    return true;
  });
  fJobs[handed % depth] = job;
  fHanded.store(handed + 1, std::memory_order_release);
  fHanded.notify_all();
}

void TCrew::Meet() {
  const int n = Helpers();
  Await([&] { return fStopped.load(std::memory_order_acquire) == n; });
}

void TCrew::GoOn(bool skipRest) {
  fStopped.store(0, std::memory_order_relaxed);
  fSkipRest.store(skipRest, std::memory_order_relaxed);
  fResume.fetch_add(1, std::memory_order_release);
  fResume.notify_all();
}

void TCrew::Drain() {
  const std::uint32_t handed = fHanded.load(std::memory_order_relaxed);
  Await([&] {
    for (std::size_t i = 0; i < fThreads.size(); ++i)
      if (fFinished[i].jobs.load(std::memory_order_acquire) != handed) return false;
    return true;
  });
}

void TCrew::Run(int index) {
  const auto k = static_cast<std::size_t>(index);
  const std::uint32_t depth = static_cast<std::uint32_t>(fJobs.size());
  auto changed = [this] {
    fChanged.fetch_add(1, std::memory_order_release);
    fChanged.notify_all();
  };
  try {
    for (std::uint32_t next = 0;; ++next) {
      auto handed = [&] { return fEnd.load(std::memory_order_acquire) || fHanded.load(std::memory_order_acquire) != next; };
      while (!handed()) fHanded.wait(next, std::memory_order_acquire);
      if (fEnd.load(std::memory_order_acquire)) return;
      const TJob job = fJobs[next % depth];
      const TToken* from = nullptr;
      while (const TToken* stop = fShare(index, job, from)) {
        // The reader reads an item itself, or the read ends there: it
        // says when to go on.
        const std::uint32_t resume = fResume.load(std::memory_order_acquire);
        fStopped.fetch_add(1, std::memory_order_acq_rel);
        changed();
        // The end, too: the crew may be ending (a failure elsewhere) while
        // this helper was still on its way to the stop.
        auto resumed = [&] { return fEnd.load(std::memory_order_acquire) || fResume.load(std::memory_order_acquire) != resume; };
        while (!resumed()) fResume.wait(resume, std::memory_order_acquire);
        if (fEnd.load(std::memory_order_acquire)) return;
        if (fSkipRest.load(std::memory_order_acquire)) break;
        from = stop + 1;
      }
      fRelease(job.block);
      fFinished[k].jobs.store(next + 1, std::memory_order_release);
      changed();
    }
  } catch (...) {
    {
      std::lock_guard<std::mutex> lock(fLock);
      if (!fFailure) fFailure = std::current_exception();
    }
    fFailed.store(true, std::memory_order_release);
    changed();
  }
}

TBlockSource::TBlockSource(std::istream& in, std::string carry, int workers, std::size_t blockBytes,
                           TTokeniser tokenise)
    : fIn(in),
      fCarry(std::move(carry)),
      fBlockBytes(std::max<std::size_t>(blockBytes, 64)),
      fTokenise(std::move(tokenise)),
      // Enough blocks ahead that no worker waits while the reader applies
      // one, few enough that the blocks in flight stay a few megabytes (the
      // reader's own thread, which applies them, is the slower side).
      fAhead(static_cast<std::size_t>(std::clamp(workers, 1, 4)) + 1) {
  for (int i = 0; i < std::max(workers, 1); ++i) fThreads.emplace_back([this] { Work(); });
}

TBlockSource::~TBlockSource() {
  {
    std::lock_guard<std::mutex> lock(fLock);
    fStop = true;
  }
  fCanWork.notify_all();
  for (std::thread& t : fThreads) t.join();
}

bool TBlockSource::Read(TBlock& b) {
  std::vector<char>& t = b.text;
  if (t.size() < fBlockBytes + TBlock::kPadding) t.resize(fBlockBytes + TBlock::kPadding);
  // What the reader had read already comes first, a block at a time.
  std::size_t n = std::min(fCarry.size() - fCarryAt, fBlockBytes);
  std::memcpy(t.data(), fCarry.data() + fCarryAt, n);
  fCarryAt += n;
  if (fCarryAt == fCarry.size()) {
    fCarry.clear();
    fCarryAt = 0;
  }
  std::size_t cut = 0;
  for (;;) {
    while (n < t.size() - TBlock::kPadding && !fStreamEnd && fCarry.empty()) {
      fIn.read(t.data() + n, static_cast<std::streamsize>(t.size() - TBlock::kPadding - n));
      const auto got = static_cast<std::size_t>(fIn.gcount());
      if (got == 0) fStreamEnd = true;
      n += got;
    }
    if (fStreamEnd && fCarry.empty()) {
      cut = n;
      break;
    }
    // After the last line end that a time mark follows, in the block's
    // second half; else after its last line end; else after any separator.
    const std::size_t half = n / 2;
    for (std::size_t i = n - 1; i > half && !cut; --i)
      if (t[i] == '#' && t[i - 1] == '\n') cut = i;
    for (std::size_t i = n; i > 0 && !cut; --i)
      if (t[i - 1] == '\n') cut = i;
    for (std::size_t i = n; i > 0 && !cut; --i)
      if (IsSeparator(static_cast<unsigned char>(t[i - 1]))) cut = i;
    if (cut || t.size() >= kMaxBlock) {
      if (!cut) cut = n;
      break;
    }
    t.resize(t.size() * 2);
    // A word longer than the block: more of the carry, then of the stream.
    const std::size_t more = std::min(fCarry.size() - fCarryAt, t.size() - TBlock::kPadding - n);
    std::memcpy(t.data() + n, fCarry.data() + fCarryAt, more);
    n += more;
    fCarryAt += more;
    if (fCarryAt == fCarry.size()) {
      fCarry.clear();
      fCarryAt = 0;
    }
  }
  if (n == 0) return false;
  // The words after the cut come first in the next block: still in the
  // carry when the block came from it whole.
  if (cut < n) {
    if (!fCarry.empty()) fCarryAt -= n - cut;
    else fCarry.assign(t.data() + cut, n - cut);
  }
  b.size = cut;
  std::fill_n(t.data() + cut, TBlock::kPadding, '\n');
  if (fStreamEnd && fCarry.empty()) fReadAll = true;
  return true;
}

void TBlockSource::Reclaim() {
  for (std::size_t i = 0; i < fHeld.size();) {
    if (fHeld[i]->holders.load(std::memory_order_acquire) > 0) {
      ++i;
      continue;
    }
    fFree.push_back(std::move(fHeld[i]));
    fHeld[i] = std::move(fHeld.back());
    fHeld.pop_back();
  }
}

bool TBlockSource::TakeOne(std::unique_lock<std::mutex>& lock) {
  Reclaim();
  std::unique_ptr<TBlock> b;
  if (!fFree.empty()) {
    b = std::move(fFree.back());
    fFree.pop_back();
  } else {
    b = std::make_unique<TBlock>();
  }
  ++fBegun;
  lock.unlock();
  std::uint64_t seq = 0;
  bool got = false, all = false;
  try {
    {
      std::lock_guard<std::mutex> reading(fReadLock);
      got = !fReadAll && Read(*b);
      seq = fNextRead;
      if (got) ++fNextRead;
      all = fReadAll || !got;
    }
    if (got) {
      b->MakeRoom(fBlockBytes);
      fTokenise(*b);
    }
    lock.lock();
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    if (!fFailure) fFailure = std::current_exception();
    fStop = true;
    fReady.notify_all();
    fCanWork.notify_all();
    return false;
  }
  if (all && !fReadEnd) {
    fReadEnd = true;
    fBlocks = got ? seq + 1 : seq;
    fCanWork.notify_all();
  }
  if (got) fDone.emplace(seq, std::move(b));
  else fFree.push_back(std::move(b));
  fReady.notify_all();
  return got;
}

void TBlockSource::Work() {
  std::unique_lock<std::mutex> lock(fLock);
  for (;;) {
    fCanWork.wait(lock, [this] { return fStop || fReadEnd || fBegun < fNextTake + fAhead; });
    if (fStop || fReadEnd || !TakeOne(lock)) return;
  }
}

TBlock* TBlockSource::Next() {
  std::unique_lock<std::mutex> lock(fLock);
  if (fCurrent) {
    if (fCurrent->holders.load(std::memory_order_acquire) > 0) fHeld.push_back(std::move(fCurrent));
    else fFree.push_back(std::move(fCurrent));
  }
  fCursor = fPullEnd = 0;
  fOverrun = false;
  if (fEnded) return nullptr;
  for (;;) {
    if (fFailure) std::rethrow_exception(fFailure);
    if (fDone.count(fNextTake) || (fReadEnd && fNextTake >= fBlocks)) break;
    // The block no worker has begun (on a machine busy with other work
    // the workers may not run at all) is read here rather than waited for.
    if (fBegun == fNextTake && !fReadEnd && !fStop) {
      TakeOne(lock);
      continue;
    }
    fReady.wait(lock);
  }
  auto it = fDone.find(fNextTake);
  if (it == fDone.end()) {
    fEnded = true;
    return nullptr;
  }
  fCurrent = std::move(it->second);
  fDone.erase(it);
  ++fNextTake;
  fCanWork.notify_one();
  return fCurrent.get();
}

bool TBlockSource::Pull(const char*& bytes, std::size_t& count) {
  if (fCurrent && fCursor < fPullEnd) {
    bytes = fCurrent->text.data() + fCursor;
    count = fPullEnd - fCursor;
    fCursor = fPullEnd;
    return true;
  }
  if (fCurrent && fCursor < fCurrent->size) {
    bytes = fCurrent->text.data() + fCursor;
    count = fCurrent->size - fCursor;
    fCursor = fPullEnd = fCurrent->size;
    fOverrun = true;
    return true;
  }
  TBlock* b = Next();
  fOverrun = true;
  if (!b) return false;
  bytes = b->text.data();
  count = b->size;
  fCursor = fPullEnd = b->size;
  return true;
}

}  // namespace vcdblocks
