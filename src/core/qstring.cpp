/*
 * Edits, searches and splits NUL-terminated text in place through a bare pointer: cutting at the
 * front moves start, cutting at the back writes a terminator into the buffer. The splits record
 * where each piece begins in a word table, which grows on demand. Calls without a table argument
 * share StrArray, so one split reuses the entries of the one before. BLANK is shared by empty
 * views, so the editing calls either find nothing to write there or test Shared() first.
 */
#include "core/qstring.h"

#include <cstring>

#include "core/numformat.h"

// Constant initialization makes the table ready before any dynamic initializer runs, so a split
// made from one can already use it.
constinit TWordTable StrArray;

namespace {

bool IsCSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

unsigned Clamp(unsigned value, unsigned limit) { return value < limit ? value : limit; }

}  // namespace

// ---------------------------------------------------------------------------
// The word table

struct TWordTable::Retired {
  TQString* words;
  Retired* next;
};

TWordTable::~TWordTable() {
  // The first array, fixed, is part of the table itself and must not be deleted; for the same
  // reason Reserve never puts it on the retired list.
  if (entries != fixed) delete[] entries;
  while (retired) {
    Retired* r = retired;
    retired = r->next;
    delete[] r->words;
    delete r;
  }
}

// Growth at least doubles, so filling the table word by word stays cheap: a request for 201
// entries takes it from 200 to 400. A pointer taken from Words() before the growth still shows the
// old array.
void TWordTable::Reserve(int n) {
  if (n <= size) return;
  int grown = size * 2 > n ? size * 2 : n;
  TQString* bigger = new TQString[grown];
  for (int i = 0; i < size; ++i) bigger[i] = entries[i];
  // Views from an earlier split may still be read by a careless caller:
  // keep the old array readable rather than release it under them.
  if (entries != fixed) retired = new Retired{entries, retired};
  entries = bigger;
  size = grown;
}

// ---------------------------------------------------------------------------
// Views

TQString::TQString(const TQString& v, unsigned offset) noexcept : start(v.start) {
  if (offset) start += strnlen(start, offset);  // never past the terminator
}

// The cast only lets the view hold the pointer. A view assigned from a string literal is for
// reading; the editing calls need a writable buffer.
TQString& TQString::operator=(const char* s) noexcept {
  start = s ? const_cast<char*>(s) : BLANK;
  return *this;
}

TQString& TQString::operator=(const TQString& v) noexcept {
  start = v.start;
  return *this;
}

unsigned TQString::Len() const { return static_cast<unsigned>(std::strlen(start)); }

// n is clamped against what is left after skip, so from + n is never formed and cannot overflow:
// on "abcdef", Mid(4, 10) gives skip 4, count 2 and "ef". A terminator is written only when
// something is cut off the end.
TQString& TQString::Mid(unsigned from, unsigned n) {
  unsigned len = Len();
  unsigned skip = Clamp(from, len);
  unsigned count = Clamp(n, len - skip);
  start += skip;
  if (count < len - skip) start[count] = '\0';
  return *this;
}

TQString& TQString::Left(unsigned n) { return Mid(0, n); }

TQString& TQString::Right(unsigned n) { return Mid(Len() - n, n); }

// Mode 0 trims the front, 2 the back and 1 both; other values trim nothing. A NUL as c selects
// white space. "  ab " in mode 1 gives from 2 and end 4.
TQString& TQString::Trim(int mode, char c) {
  unsigned len = Len();
  if (len == 0) return *this;
  auto trimmed = [c](char ch) {
    return c == '\0' ? IsCSpace(static_cast<unsigned char>(ch)) : ch == c;
  };
  unsigned from = 0, end = len;
  if (mode == 0 || mode == 1)
    while (from < len && trimmed(start[from])) ++from;
  if (mode == 2 || mode == 1)
    while (end > from && trimmed(start[end - 1])) --end;
  // end counts from the old start, so the terminator must be written before start moves.
  if (end < len) start[end] = '\0';
  start += from;
  return *this;
}

TQString& TQString::toUpper() {
  for (char* p = start; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  return *this;
}

TQString& TQString::toLower() {
  for (char* p = start; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  return *this;
}

TQString& TQString::StripChar(char c) {
  if (c == '\0') return *this;
  // out never runs ahead of p, so the kept characters can move down within the same buffer.
  char* out = start;
  for (char* p = start; *p; ++p)
    if (*p != c) *out++ = *p;
  if (!Shared()) *out = '\0';
  return *this;
}

TQString& TQString::StripCRLF() {
  char* out = start;
  for (char* p = start; *p; ++p)
    if (*p != '\r' && *p != '\n') *out++ = *p;
  if (!Shared()) *out = '\0';
  return *this;
}

// With a NUL as b the text ends at the first a, although the walk goes on to the old terminator.
TQString& TQString::Replace(char a, char b) {
  if (a == '\0') return *this;
  for (char* p = start; *p; ++p)
    if (*p == a) *p = b;
  return *this;
}

TQString& TQString::Copy(const char* s, int n) {
  if (Shared()) return *this;
  std::size_t count = n > 0 && s ? static_cast<std::size_t>(n) : 0;
  // memmove allows s to lie inside the viewed buffer. A null s or an n below 1 leaves an empty
  // text.
  if (count) std::memmove(start, s, count);
  start[count] = '\0';
  return *this;
}

int& TQString::Value(int& v) const { return v = kv::ParseInt(start); }
long& TQString::Value(long& v) const { return v = kv::ParseLong(start); }
unsigned long& TQString::Value(unsigned long& v) const {
  return v = static_cast<unsigned long>(kv::ParseLong(start));
}
double TQString::Value() const { return kv::ParseDouble(start); }

// A null or empty s is found at position 0.
int TQString::Index(const char* s) const {
  const char* p = std::strstr(start, s ? s : "");
  return p ? static_cast<int>(p - start) : -1;
}

// The search includes pos but not the terminator, so looking for NUL gives -1.
int TQString::FindCharAfterPos(char c, int pos) const {
  std::size_t len = std::strlen(start);
  if (pos < 0 || static_cast<std::size_t>(pos) >= len) return -1;
  const void* p = std::memchr(start + pos, c, len - static_cast<std::size_t>(pos));
  return p ? static_cast<int>(static_cast<const char*>(p) - start) : -1;
}

// Walks down from pos, itself included: in "a.b.c", '.' from position 2 is found at 1. A pos
// beyond the text starts at the terminator.
int TQString::FindCharBeforePos(char c, int pos) const {
  if (pos < 0) return -1;
  std::size_t len = std::strlen(start);
  std::size_t i = static_cast<std::size_t>(pos) > len ? len : static_cast<std::size_t>(pos);
  for (;; --i) {
    if (start[i] == c) return static_cast<int>(i);
    // i is unsigned, so zero has to be caught before the decrement wraps it.
    if (i == 0) return -1;
  }
}

int TQString::FindLastChar(char c) const {
  return FindCharBeforePos(c, static_cast<int>(std::strlen(start)));
}

int TQString::WordSplit(TWordTable& table, char delimiter) {
  // Every line an importer reads is split here: the tabs, the runs of
  // delimiters and the words are found by the library's scans, which cost
  // less per character than a loop of our own.
  char* const end = start + std::strlen(start);
  if (delimiter != '\t')
    for (char* p = start; (p = static_cast<char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p)))); ++p)
      *p = ' ';
  const char delimiters[2] = {delimiter, '\0'};
  int count = 0;
  for (char* p = start; p < end; ++p) {
    p += std::strspn(p, delimiters);
    if (p == end) break;
    char* stop = static_cast<char*>(std::memchr(p, delimiter, static_cast<std::size_t>(end - p)));
    if (!stop) stop = end;
    table.Reserve(count + 1);
    table[count++] = p;
    *stop = '\0';  // over the delimiter, or over the terminator itself
    // The loop's ++p then steps over the overwritten delimiter, or past end after the last word,
    // which stops the loop.
    p = stop;
  }
  return count;
}

int TQString::WordSplit(TQString** words, char delimiter) {
  int n = WordSplit(StrArray, delimiter);
  // Words() is asked for only after the split, since growing may have replaced the array.
  if (words) *words = StrArray.Words();
  return n;
}

// Each delimiter opens a further field: "a,,b," gives "a", "", "b" and "", a count of 4.
int TQString::WordSplitNoSkip(TWordTable& table, char delimiter) {
  if (*start == '\0') return 0;
  table[0] = start;
  int count = 1;
  if (delimiter == '\0') return count;
  // Fields are short: a plain walk beats a library search per field.
  for (char* p = start; *p; ++p) {
    if (*p != delimiter) continue;
    *p = '\0';
    if (count + 1 > table.Size()) table.Reserve(count + 1);
    table[count++] = p + 1;
  }
  return count;
}

int TQString::WordSplitNoSkip(TQString** words, char delimiter) {
  int n = WordSplitNoSkip(StrArray, delimiter);
  if (words) *words = StrArray.Words();
  return n;
}

bool operator==(const TQString& a, const char* b) {
  return std::strcmp(static_cast<const char*>(a), b ? b : "") == 0;
}
bool operator==(const TQString& a, const TQString& b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) == 0;
}
bool operator==(const TQString& a, const TMyString& b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) == 0;
}

// ---------------------------------------------------------------------------
// The owning string's conversions from a view

TMyString::TMyString(const TQString& v) : text(BLANK) {
  const char* s = v;
  AssignBytes(s, std::strlen(s));
}

TMyString& TMyString::operator=(const TQString& v) {
  const char* s = v;
  // A view that begins at this string's own text already shows the same bytes, so there is nothing
  // to copy.
  if (s != text) AssignBytes(s, std::strlen(s));
  return *this;
}
