#include "app/keptdiagram.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>

#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "document/writer.h"
#include "platform/dirs.h"

namespace {
constexpr std::size_t kChunk = std::size_t{1} << 20;

bool HasDiagram() { return GetTimingDiagramManager() && GetTimingDocument(); }

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}
// What the writer writes, handed on as it comes.
class TSink : public std::streambuf {
 protected:
  virtual void Put(const char* s, std::size_t n) = 0;
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    Put(s, static_cast<std::size_t>(n));
    return n;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    Put(&ch, 1);
    return c;
  }
};
}  // namespace

// What the writer gives goes to memory, and past the limit to the file.
class TKeptDiagram::TWriter : public TSink {
 public:
  TWriter(TKeptDiagram& kept, std::size_t inMemory) : fKept(kept), fInMemory(inMemory) {}
  // The rest of the text into the file.
  void Finish() {
    if (fKept.fFd < 0 || fBuffer.empty()) return;
    if (WriteAll(fKept.fFd, fBuffer.data(), fBuffer.size())) fWritten += fBuffer.size();
    else BackToMemory();
    fBuffer.clear();
  }

 private:
  void Put(const char* s, std::size_t n) override {
    fKept.fSize += n;
    if (fKept.fFd < 0) {
      fKept.fText.append(s, n);
      if (!fTried && fKept.fText.size() > fInMemory) ToFile();
      return;
    }
    fBuffer.append(s, n);
    if (fBuffer.size() >= kChunk) Finish();
  }
  void ToFile() {
    fTried = true;
    std::string name = kv::ScratchDir() + "/kept.XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return;  // it stays in memory
    // No name: the file goes when it is closed, also if the program dies.
    ::unlink(name.c_str());
    if (!WriteAll(fd, fKept.fText.data(), fKept.fText.size())) {
      ::close(fd);
      return;
    }
    fKept.fFd = fd;
    fWritten = fKept.fText.size();
    std::string().swap(fKept.fText);
    fBuffer.reserve(kChunk + 4096);
  }
  // The file takes no more (a full disk): what it holds comes back and the
  // rest follows it in memory.
  void BackToMemory() {
    std::string text(fWritten, '\0');
    const std::size_t got = fKept.Read(0, text.data(), fWritten);
    ::close(fKept.fFd);
    fKept.fFd = -1;
    if (got != fWritten) {
      fKept.fBroken = true;
      return;
    }
    text += fBuffer;
    fKept.fText.swap(text);
  }

  TKeptDiagram& fKept;
  std::size_t fInMemory;
  std::size_t fWritten = 0;
  bool fTried = false;
  std::string fBuffer;
};

// Compares what the writer gives with the kept text, as it comes.
class TKeptDiagram::TComparer : public TSink {
 public:
  explicit TComparer(const TKeptDiagram& kept) : fKept(kept) {}
  bool Same() const { return fSame && fAt == fKept.fSize; }

 private:
  void Put(const char* s, std::size_t n) override {
    if (!fSame) return;
    if (fAt + n > fKept.fSize) {
      fSame = false;
      return;
    }
    if (!fKept.InFile()) {
      fSame = fKept.fText.compare(fAt, n, s, n) == 0;
      fAt += n;
      return;
    }
    while (n > 0 && fSame) {
      if (fAt < fChunkAt || fAt >= fChunkAt + fChunk.size()) {
        fChunk.resize(std::min(kChunk, fKept.fSize - fAt));
        fChunkAt = fAt;
        if (fKept.Read(fAt, fChunk.data(), fChunk.size()) != fChunk.size()) {
          fSame = false;
          return;
        }
      }
      const std::size_t off = fAt - fChunkAt;
      const std::size_t k = std::min(n, fChunk.size() - off);
      fSame = std::memcmp(fChunk.data() + off, s, k) == 0;
      fAt += k;
      s += k;
      n -= k;
    }
  }

  const TKeptDiagram& fKept;
  std::size_t fAt = 0;
  bool fSame = true;
  std::string fChunk;
  std::size_t fChunkAt = 0;
};

// Reads the kept text back, a chunk at a time.
class TKeptDiagram::TReader : public std::streambuf {
 public:
  explicit TReader(const TKeptDiagram& kept) : fKept(kept), fChunk(kChunk, '\0') {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::size_t got = fKept.Read(fAt, fChunk.data(), fChunk.size());
    if (got == 0) return traits_type::eof();
    fAt += got;
    setg(fChunk.data(), fChunk.data(), fChunk.data() + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  const TKeptDiagram& fKept;
  std::string fChunk;
  std::size_t fAt = 0;
};

TKeptDiagram::TKeptDiagram(std::size_t inMemory) {
  fHadDiagram = HasDiagram();
  if (!fHadDiagram) return;
  TWriter writer(*this, inMemory);
  std::ostream os(&writer);
  SaveDiagramToStream(os, kFileTiming, true);
  writer.Finish();
}

TKeptDiagram::~TKeptDiagram() {
  if (fFd >= 0) ::close(fFd);
}

std::size_t TKeptDiagram::Read(std::size_t at, char* buffer, std::size_t n) const {
  if (at >= fSize) return 0;
  n = std::min(n, fSize - at);
  if (fFd < 0) {
    fText.copy(buffer, n, at);
    return n;
  }
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fFd, buffer + got, n - got, static_cast<off_t>(at + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

bool TKeptDiagram::Same() const {
  if (!HasDiagram()) return !fHadDiagram;
  // Nothing to compare with: the diagram counts as changed.
  if (fBroken || !fHadDiagram) return false;
  TComparer comparer(*this);
  std::ostream os(&comparer);
  SaveDiagramToStream(os, kFileTiming, true);
  return comparer.Same();
}

bool TKeptDiagram::Restore() const {
  if (fBroken || !fHadDiagram || !HasDiagram()) return false;
  TReader reader(*this);
  std::istream in(&reader);
  return RestoreDiagramFromStream(in);
}
