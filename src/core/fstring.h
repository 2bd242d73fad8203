#pragma once
// TFString: a text buffer of fixed capacity that owns its array.
//
// It is sized once (or resized, losing its contents) and then filled by
// copying and appending; the rich-text parser builds its chunks in it.  No
// operation writes beyond the array: a text that does not fit is cut at
// capacity - 1 characters, and Truncated() tells the owner that something was
// cut since the last SetSize, so that it can report the loss instead of
// passing on a shortened text unnoticed.  A buffer is never copied.
class TFString {
 public:
  // An empty buffer of that capacity (terminator included).
  explicit TFString(unsigned size);
  // Capacity = length of s + 1, holding a copy of s (null: capacity 1, empty).
  explicit TFString(const char* s);
  // Capacity size, holding the text of s from position start.
  TFString(const char* s, unsigned start, unsigned size);
  ~TFString();
  TFString(const TFString&) = delete;
  TFString& operator=(const TFString&) = delete;

  // Releases the array; n = 0 leaves none, else a new empty one of n bytes.
  void SetSize(unsigned n);
  unsigned Capacity() const noexcept { return capacity; }
  bool Truncated() const noexcept { return truncated; }

  int& Value(int& v) const;
  long& Value(long& v) const;
  unsigned long& Value(unsigned long& v) const;

  // min(n, capacity - 1) bytes of s (no search for a terminator) and a
  // terminator behind them.
  TFString& Copy(const char* s, int n);
  // The first capacity - 1 characters of s; the terminator goes at position
  // capacity - 1.  Reads s no further than its own terminator.
  TFString& UnsafeCopy(const char* s);
  TFString& operator+=(char c);
  TFString& operator+=(const char* s);
  // At most n characters of s from position start of s.
  TFString& AddMid(const char* s, unsigned start, unsigned n);
  // Appends the decimal text of v.
  TFString& StrCatInteger(int v);

  // The text as a C string (the empty text when there is no array).
  operator const char*() const noexcept { return data ? data : ""; }

 private:
  void Append(const char* s, unsigned n);

  unsigned capacity = 0;
  char* data = nullptr;
  unsigned length = 0;  // characters before the terminator
  bool truncated = false;
};
