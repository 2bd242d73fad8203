#pragma once
// The value section of a large VCD file in blocks: worker threads read the
// file in blocks cut at line ends (at a time mark's line where one is near)
// and tokenise each into the changes of the variables chosen, while the
// reader's own thread takes the blocks in file order and applies them.
// A block whose words the tokeniser cannot read alone (an item that needs
// the file's state, or that runs on into the next block) says where, and
// the reader reads those words itself, pulling bytes through this source,
// so that the result is the one of a read on one thread.
#include <condition_variable>
#include <cstddef>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vcdblocks {

// One change or mark of a block, in file order.
struct TToken {
  enum TKind : std::uint32_t {
    kTime,     // value: the mark; offset: its '#'
    kLevel,    // value: the level's character
    kNumber,   // value: the bits as a number, for a row that holds numbers
    kBits,     // offset: the bits; value: their count, and the line (relative) above 32
    kKeyword,  // offset and value (length): a $dumpvars, $dumpall, $dumpon, $dumpoff or $end
    kSlow,     // from offset to value's low half (a line start), the reader reads the words
               // itself; value's high half: the line (relative) of offset
    kUndeclared,  // offset: an identifier code no $var declares; value: its length, and the line
                  // (relative) above 32
  };
  std::uint64_t value;
  std::uint32_t offset;
  std::uint32_t firstAndKind;  // the first target of the identifier code, shifted by 4
  TKind Kind() const { return static_cast<TKind>(firstAndKind & 15); }
  int First() const { return static_cast<int>(firstAndKind >> 4); }
};

struct TBlock {
  std::vector<char> text;   // size bytes, then kPadding line ends
  std::size_t size = 0;
  std::size_t limit = 0;    // after the last separator: words before it end before it
  long lines = 0;           // line ends before limit
  mutable std::atomic<int> holders = 0;  // appliers still at it
  // The tokens, count of them, in room for more than the block can have
  // (a change takes three bytes at least): written without a test for
  // room or a clearing of the store first.
  std::unique_ptr<TToken[]> tokens;
  std::size_t count = 0, room = 0;
  // Room for a block of `usual` bytes made once, so that a recycled
  // block's store is the one its pages were touched in already.
  void MakeRoom(std::size_t usual) {
    const std::size_t need = std::max(size, usual) / 2 + 4;
    if (room < need) {
      tokens = std::make_unique_for_overwrite<TToken[]>(need);
      room = need;
    }
    count = 0;
  }
  // For several appliers the tokens go straight to each applier's share
  // instead (its changes, and every mark, keyword and item of the reader's
  // own), share i holding shareCount[i]; each has the room of all (only
  // the part written takes memory).
  std::vector<std::unique_ptr<TToken[]>> shares;
  std::vector<std::size_t> shareCount;
  std::size_t shareRoom = 0;
  void MakeShares(std::size_t appliers) {
    if (shareRoom < room || shares.size() != appliers) {
      shares.clear();
      for (std::size_t i = 0; i < appliers; ++i) shares.push_back(std::make_unique_for_overwrite<TToken[]>(room));
      shareRoom = room;
    }
    shareCount.assign(appliers, 0);
  }
  static constexpr std::size_t kPadding = 64;
};

// The source of a read's value section from `carry` (what the reader had
// read already) on through the stream.
class TBlockSource {
 public:
  using TTokeniser = std::function<void(TBlock&)>;
  TBlockSource(std::istream& in, std::string carry, int workers, std::size_t blockBytes, TTokeniser tokenise);
  ~TBlockSource();
  TBlockSource(const TBlockSource&) = delete;
  TBlockSource& operator=(const TBlockSource&) = delete;

  // The next block in file order, its tokens made (null at the end of the
  // input); the block before it is given back.
  TBlock* Next();
  // The reader reads [from, to) of the current block itself next: the next
  // Pull gives those bytes.
  void ReadOwn(std::size_t from, std::size_t to) {
    fCursor = from;
    fPullEnd = to;
    fOverrun = false;
  }
  // Bytes for the reader's own words: the range ReadOwn named, then the
  // rest of the block and the blocks after it whole (their tokens no
  // longer apply: Overrun).  False at the end of the input.
  bool Pull(const char*& bytes, std::size_t& count);
  // Whether the reader's own words ran past the range ReadOwn named: the
  // current block is read to its end then.
  bool Overrun() const { return fOverrun; }
  // The current block is applied on `appliers` threads besides the
  // reader's: it is kept until each gave it back (without a lock: a
  // worker reading the stream holds the source's lock a while).
  static void Hold(TBlock& b, int appliers) { b.holders.store(appliers, std::memory_order_relaxed); }
  static void GiveBack(const TBlock* b) { b->holders.fetch_sub(1, std::memory_order_acq_rel); }

 private:
  void Work();
  // Reads the next block and tokenises it (the lock let go meanwhile);
  // false at the end of the input or after a failure.
  bool TakeOne(std::unique_lock<std::mutex>& lock);
  // A block from the carry and the stream, cut at a line end; false when
  // nothing is left.  Under fReadLock.
  bool Read(TBlock& b);
  // The blocks every applier gave back are free again.  Under fLock.
  void Reclaim();

  std::istream& fIn;
  std::string fCarry;
  std::size_t fCarryAt = 0;  // what of the carry the blocks took
  std::size_t fBlockBytes;
  TTokeniser fTokenise;
  // The stream, the carry and the blocks' order, one reading worker at a
  // time: apart from the lock of the blocks, which the reader's thread
  // and the others take for every block.
  std::mutex fReadLock;
  bool fStreamEnd = false;  // the stream gave all it had
  bool fReadAll = false;    // and the carry too
  std::uint64_t fNextRead = 0;
  std::mutex fLock;
  std::condition_variable fCanWork, fReady;
  bool fReadEnd = false;    // every block has been read (fBlocks of them)
  bool fStop = false;
  std::exception_ptr fFailure;
  std::uint64_t fBegun = 0, fBlocks = 0, fNextTake = 0;
  std::size_t fAhead;
  std::map<std::uint64_t, std::unique_ptr<TBlock>> fDone;
  std::vector<std::unique_ptr<TBlock>> fFree;
  std::unique_ptr<TBlock> fCurrent;
  std::vector<std::unique_ptr<TBlock>> fHeld;  // past, still being applied
  std::size_t fCursor = 0, fPullEnd = 0;
  bool fOverrun = false;
  bool fEnded = false;  // Next found no block
  std::vector<std::thread> fThreads;
};

// Threads that apply their shares of the blocks the reader's thread hands
// them (the appliers of a block's changes beside the reader's own), each
// in file order and running ahead of the others and of the reader up to
// a few blocks.  They meet only where the reader asks: at an item it reads
// itself (every share stops there) and when it shows the progress.
class TCrew {
 public:
  // A block to apply: its place in the file's order (shifted by 32) and
  // the line it begins on.
  struct TJob {
    const TBlock* block = nullptr;
    std::uint64_t key = 0;
    long line = 0;
  };
  // Applies helper i's share of the job from `from` (null: its start): the
  // token it stopped at, or null at the share's end.
  using TShare = std::function<const TToken*(int, const TJob&, const TToken*)>;
  // A job every helper has finished with.
  using TRelease = std::function<void(const TBlock*)>;
  TCrew(int helpers, std::size_t depth, TShare share, TRelease release);
  ~TCrew();
  TCrew(const TCrew&) = delete;
  TCrew& operator=(const TCrew&) = delete;
  int Helpers() const { return static_cast<int>(fThreads.size()); }
  // Hands the helpers a job (after waiting for room in the queue).
  void Hand(const TJob& job);
  // Until every helper stopped at the token the reader stopped at.
  void Meet();
  // Each helper goes on past its stop, or (skipRest) with the next job.
  void GoOn(bool skipRest);
  // Until every helper has finished every job handed to it.
  void Drain();

 private:
  void Run(int index);
  // Until done() holds (asleep meanwhile); a helper's failure is thrown
  // here.
  template <class TDone>
  void Await(const TDone& done);
  TShare fShare;
  TRelease fRelease;
  std::vector<TJob> fJobs;  // a ring of depth jobs
  std::atomic<std::uint32_t> fHanded = 0;   // jobs handed
  std::atomic<std::uint32_t> fResume = 0;   // GoOn's count
  std::atomic<std::uint32_t> fChanged = 0;  // a helper finished a job or stopped
  std::atomic<int> fStopped = 0;            // helpers at a stop
  std::atomic<bool> fSkipRest = false;
  std::atomic<bool> fEnd = false;
  std::atomic<bool> fFailed = false;
  std::mutex fLock;
  std::exception_ptr fFailure;
  // Each helper's finished jobs, a cache line each.
  struct alignas(64) TFinished {
    std::atomic<std::uint32_t> jobs = 0;
  };
  std::unique_ptr<TFinished[]> fFinished;
  std::vector<std::thread> fThreads;
};

// The worker threads the machine offers a read beside its own (the
// processors this process may run on, at most 8 threads in all; none on
// fewer than three).
int MachineWorkers();
// The threads, the reader's own among them, that apply the changes (1 on
// fewer than three processors, and while the machine runs more threads
// than a quarter above its processors).
int MachineAppliers();

}  // namespace vcdblocks
