#pragma once
// The active diagram as it was before a long job (a script), in its file's
// text: whether the job changed it, and the way back when the user stops
// the job.  A small diagram's text is held in memory; one larger than
// inMemory bytes goes to an unnamed file in the scratch folder as it is
// written, so that a diagram of millions of edges is not held a second
// time in memory beside the diagram itself.
#include <cstddef>
#include <string>

class TKeptDiagram {
 public:
  static constexpr std::size_t kInMemory = std::size_t{8} << 20;

  // Writes the active diagram (nothing without one).
  explicit TKeptDiagram(std::size_t inMemory = kInMemory);
  ~TKeptDiagram();
  TKeptDiagram(const TKeptDiagram&) = delete;
  TKeptDiagram& operator=(const TKeptDiagram&) = delete;

  // True when the active diagram, written again, is the kept text.
  bool Same() const;
  // Empties the active diagram and reads the kept text back into it; false
  // when it could not be read to its end.
  bool Restore() const;
  // Bytes of the kept text, and whether they went to the scratch file.
  std::size_t Size() const { return fSize; }
  bool InFile() const { return fFd >= 0; }

 private:
  class TWriter;
  class TComparer;
  class TReader;
  // The kept bytes from offset `at` into buffer (at most n); what was read.
  std::size_t Read(std::size_t at, char* buffer, std::size_t n) const;

  std::string fText;
  int fFd = -1;
  std::size_t fSize = 0;
  bool fHadDiagram = false;
  bool fBroken = false;  // the file failed and its text could not be read back
};
