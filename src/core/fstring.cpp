/*
 * Keeps a terminated text in an array whose size is set by SetSize. The constructors, Copy and the
 * appending methods pass their bytes to Append, the one place that cuts at the capacity and
 * records the cut; UnsafeCopy fills the array itself. Without an array (size 0) the text stays
 * empty and writes do nothing.
 */
#include "core/fstring.h"

#include <cstring>

#include "core/numformat.h"

TFString::TFString(unsigned size) { SetSize(size); }

TFString::TFString(const char* s) {
  unsigned len = s ? static_cast<unsigned>(std::strlen(s)) : 0;
  SetSize(len + 1);
  Append(s, len);
}

TFString::TFString(const char* s, unsigned start, unsigned size) {
  SetSize(size);
  if (!s) return;
  std::size_t len = std::strlen(s);
  if (start > len) start = static_cast<unsigned>(len);
  Append(s + start, static_cast<unsigned>(len - start));
}

TFString::~TFString() { delete[] data; }

void TFString::SetSize(unsigned n) {
  delete[] data;
  data = n ? new char[n] : nullptr;
  if (data) data[0] = '\0';
  capacity = n;
  length = 0;
  truncated = false;
}

void TFString::Append(const char* s, unsigned n) {
  if (!data || !s || n == 0) return;
  // length stays at or below capacity - 1, so this cannot wrap: capacity 8 and length 5 leave room
  // for 2.
  unsigned room = capacity - 1 - length;
  if (n > room) {
    n = room;
    truncated = true;
  }
  std::memcpy(data + length, s, n);
  length += n;
  data[length] = '\0';
  // Raw bytes may carry a NUL: the text ends there.
  if (std::memchr(data + length - n, '\0', n)) length = static_cast<unsigned>(std::strlen(data));
}

int& TFString::Value(int& v) const { return v = kv::ParseInt(*this); }
long& TFString::Value(long& v) const { return v = kv::ParseLong(*this); }
unsigned long& TFString::Value(unsigned long& v) const {
  return v = static_cast<unsigned long>(kv::ParseLong(*this));
}

TFString& TFString::Copy(const char* s, int n) {
  if (!data) return *this;
  // truncated is left as it is, so a cut made earlier is still reported after new text has come
  // in.
  length = 0;
  data[0] = '\0';
  if (n > 0) Append(s, static_cast<unsigned>(n));
  return *this;
}

TFString& TFString::UnsafeCopy(const char* s) {
  if (!data) return *this;
  // The text reads the same as a copy of exactly capacity - 1 bytes, without
  // reading past the end of a shorter s.
  std::size_t n = s ? strnlen(s, capacity - 1) : 0;
  if (n) std::memcpy(data, s, n);
  // n is at most capacity - 1, so at least one byte is cleared and the text is terminated.
  std::memset(data + n, 0, capacity - n);
  length = static_cast<unsigned>(n);
  return *this;
}

TFString& TFString::operator+=(char c) {
  if (c != '\0') Append(&c, 1);
  return *this;
}

TFString& TFString::operator+=(const char* s) {
  if (s) Append(s, static_cast<unsigned>(std::strlen(s)));
  return *this;
}

TFString& TFString::AddMid(const char* s, unsigned start, unsigned n) {
  if (!s) return *this;
  // The bound keeps the search within start + n bytes, so s needs no terminator beyond them.
  std::size_t len = strnlen(s, std::size_t{start} + n);
  if (start > len) start = static_cast<unsigned>(len);
  std::size_t count = len - start < n ? len - start : n;
  Append(s + start, static_cast<unsigned>(count));
  return *this;
}

TFString& TFString::StrCatInteger(int v) {
  char buf[kv::kNumTextSize];
  std::size_t n = kv::FormatInt(v, buf);
  Append(buf, static_cast<unsigned>(n));
  return *this;
}
