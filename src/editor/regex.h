#pragma once
// The regular expressions of find in files: a small line matcher with its
// own compiled form (a fixed buffer of element codes), so that a search
// allocates nothing per line.  The language is deliberately small: literals,
// ".", "^" first, "$" last, classes, and "*", "+" and "?" after one element;
// no groups, no alternation, case-sensitive.
#include <climits>

class TRegExp {
 public:
  // The size of a compiled pattern, its terminating zero included.
  static constexpr unsigned maxpat = 128;

  enum StatVal {
    OK = 0,
    ILLEGAL = 1,     // empty, or beginning with a newline, "*", "+" or "?"
    NOMEMORY = 2,    // no pattern buffer
    TOOLONG = 3,     // does not fit, or a repetition of what cannot repeat
  };

  // Element codes: the pattern characters with the top bit set.
  static constexpr unsigned char kAny = 0xAE;
  static constexpr unsigned char kBol = 0xDE;
  static constexpr unsigned char kEol = 0xA4;
  static constexpr unsigned char kClass = 0xDB;
  static constexpr unsigned char kStar = 0xAA;
  static constexpr unsigned char kPlus = 0xAB;
  static constexpr unsigned char kOpt = 0xBF;
  static constexpr unsigned kClassBytes = 16;

  explicit TRegExp(const char* pattern);
  TRegExp(const TRegExp& other);
  TRegExp& operator=(const TRegExp&) = delete;
  ~TRegExp();

  // The result of compiling; reading it resets it to OK.
  StatVal status();
  // Whether the pattern compiled (unlike status, not reset by reading).
  bool Compiled() const { return fCompiled; }

  // Searches text + from.  On a match: the offset of its first character
  // from text, with its length in *length; else *length = 0 and UINT_MAX.
  unsigned find(const char* text, unsigned* length, unsigned from = 0) const;

  // Compiles exp into buffer of size bytes; answers a StatVal.
  static int makepat(const char* exp, unsigned char* buffer, unsigned size);

  // The compiled element codes (tests and tools).
  const unsigned char* Code() const { return pattern; }

 private:
  static unsigned char* gen_pattern();
  void copy_pattern(const TRegExp& other);

  unsigned char* pattern = nullptr;
  StatVal stat = OK;
  bool fCompiled = false;
};

// Reads one possibly escaped character and moves the cursor past it.
int Esc(const char** cursor);
// The leftmost match in text: a pointer to its last character (null when
// none), with its first character in *start.
const char* Matchs(const char* text, const unsigned char* pattern, const char** start);
// The pattern at one position: a pointer to the last matched character, or
// null.
const char* Patcmp(const char* text, const unsigned char* pattern, const char* lineStart);
