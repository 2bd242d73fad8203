#pragma once
// The input read where it lies: a stream buffer over the fuzzer's bytes
// that can tell and set its position, as the readers' read-ahead needs.  A
// string stream took two heap copies of every input.
#include <cstddef>
#include <ios>
#include <streambuf>

namespace kvfuzz {

class TBytesBuf : public std::streambuf {
 public:
  TBytesBuf(const char* data, std::size_t size) { Point(data, size); }
  void Point(const char* data, std::size_t size) {
    char* p = const_cast<char*>(data);  // only ever read
    setg(p, p, p + size);
  }

 protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    // The area's pointers asked for once: in the sanitizer build each call
    // on the buffer checks its dynamic type, and every read tells and sets
    // its position a few times.
    char* const begin = eback();
    char* const end = egptr();
    const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - begin : end - begin;
    const off_type at = base + off;
    if (at < 0 || at > end - begin) return pos_type(off_type(-1));
    setg(begin, begin + at, end);
    return pos_type(at);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    return seekoff(off_type(pos), std::ios_base::beg, which);
  }
};

}  // namespace kvfuzz
