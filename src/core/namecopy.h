#pragma once
// A writable copy of a text, on the stack unless the text is long.
//
// The readers repair names in place (illegal characters become '_') as
// they read them, one for nearly every record and edge line; a copy on the
// heap for each cost an allocation, which the checked builds make dear.
#include <cstddef>
#include <cstring>
#include <memory>

class TNameCopy {
 public:
  TNameCopy(const char* text, std::size_t n) {
    if (n >= sizeof fSmall) {
      fLarge.reset(new char[n + 1]);
      fText = fLarge.get();
    }
    std::memcpy(fText, text, n);
    fText[n] = '\0';
  }
  explicit TNameCopy(const char* text) : TNameCopy(text, std::strlen(text)) {}
  TNameCopy(const TNameCopy&) = delete;
  TNameCopy& operator=(const TNameCopy&) = delete;

  char* data() noexcept { return fText; }

 private:
  char fSmall[256];
  std::unique_ptr<char[]> fLarge;
  char* fText = fSmall;
};
