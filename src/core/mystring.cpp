/*
 * Implements a growable byte string whose single pointer, text, is in one of three states: the
 * shared BLANK for empty, a fixed text whose header has capacity 0, or an owned block from NewText
 * with its capacity and length in a header just before the characters. Assignments and appends
 * mostly run through AssignBytes and AppendBytes, while edits that build a new block hand it over
 * with Adopt. In-place edits call Own first, because a fixed text is shared and must not be
 * written. The free functions at the end build their results from these methods.
 */
#include "core/mystring.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <istream>
#include <new>
#include <ostream>
#include <string>

#include "core/numformat.h"
#include "core/pool.h"
#include "core/runtime.h"
#include "platform/kvassert.h"

// The one empty text shared by all empty strings. It is recognised by its address and has no
// header, so it must stay NUL and must never reach HeaderOf or a delete.
char BLANK[1] = {'\0'};

namespace {

// The header's len when the text may have been changed through a character
// reference (operator[] hands one out) and must be measured again.
constexpr std::size_t kUnknownLen = SIZE_MAX;

// The whitespace set of the C locale, written out so that the program's current locale does not
// change what Trim removes.
bool IsCSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t Clamp(std::size_t value, std::size_t limit) { return value < limit ? value : limit; }

// One wide character always gives one byte: 0xE9 stays the byte 0xE9, while 0x20AC becomes '#'.
// The unsigned cast makes a negative wchar_t large, so it becomes '#' too.
char NarrowOf(wchar_t w) {
  auto u = static_cast<std::uint32_t>(w);
  return u <= 0xFF ? static_cast<char>(static_cast<unsigned char>(u)) : '#';
}

}  // namespace

// ---------------------------------------------------------------------------
// Storage

namespace {

// Short texts (names, numbers, the values of most properties) come from two
// pools of fixed slots instead of the general heap: a diagram holds
// thousands of them, made and released as it is read and cleared.  A
// pooled text has the whole slot as its capacity, so the capacity alone
// tells a pooled text from a heap one: a heap text is always larger.
constexpr std::size_t kHeaderBytes = 2 * sizeof(std::size_t);
constexpr std::size_t kSmallTextSlot = 32;
constexpr std::size_t kMediumTextSlot = 64;
// Capacities count the terminator. With an 8-byte size_t the header takes 16 bytes, which leaves
// 16 in a small slot and 48 in a medium one, so texts of up to 15 and 47 characters are pooled.
constexpr std::size_t kSmallTextCap = kSmallTextSlot - kHeaderBytes;
constexpr std::size_t kMediumTextCap = kMediumTextSlot - kHeaderBytes;

// Never destroyed as objects: a global string in another file may be
// destroyed after this file's objects and still give its text back.  The
// blocks go at exit once the last slot is back.
union TTextPool {
  OTC_Pool pool;
  constexpr TTextPool(unsigned slot) : pool(slot, 8192) {}
  ~TTextPool() {}
};
// constinit makes both pools ready before any dynamic initialisation, so a global string
// constructed in another file can already take a slot.
constinit TTextPool sSmallTexts(kSmallTextSlot);
constinit TTextPool sMediumTexts(kMediumTextSlot);

struct TReleaseTextsAtExit {
  ~TReleaseTextsAtExit() {
    sSmallTexts.pool.ReleaseWhenIdle();
    sMediumTexts.pool.ReleaseWhenIdle();
  }
} sReleaseTextsAtExit;

}  // namespace

// Returns a pointer to the characters, not to the block, with an empty text and length 0 in place;
// the caller fills in the text and sets the length. The capacity asked for includes the terminator
// and may be rounded up: with 8-byte sizes, 17 gives a medium slot of 48, while 49 gives a heap
// block of exactly 49.
char* TMyString::NewText(std::size_t capacity) {
  static_assert(sizeof(Header) == kHeaderBytes);
  if (capacity < 1) capacity = 1;
  char* block;
  if (capacity <= kMediumTextCap) {
    const bool small = capacity <= kSmallTextCap;
    OTC_Pool& pool = small ? sSmallTexts.pool : sMediumTexts.pool;
    capacity = small ? kSmallTextCap : kMediumTextCap;
    block = static_cast<char*>(pool.takeSlot());
    // Zero-filled, as the global allocator hands memory out (the model
    // relies on it): nothing past the text's end shows its last holder's.
    std::memset(block, 0, kHeaderBytes + capacity);
  } else {
    block = new char[sizeof(Header) + capacity];
  }
  new (block) Header{capacity, 0};
  char* t = block + sizeof(Header);
  t[0] = '\0';
  return t;
}

// Accepts any value text can have: null, BLANK and fixed texts are left alone. The way back is
// chosen by the capacity in the header, so that field must stay as NewText wrote it, or a slot
// would go to the wrong pool or to delete.
void TMyString::FreeText(char* t) noexcept {
  if (!t || t == BLANK) return;
  const std::size_t cap = HeaderOf(t)->cap;
  if (cap == 0) return;
  char* block = t - sizeof(Header);
  if (cap == kSmallTextCap) sSmallTexts.pool.returnSlot(block);
  else if (cap == kMediumTextCap) sMediumTexts.pool.returnSlot(block);
  else delete[] block;
}

// Valid for fixed and owned texts only. BLANK is a lone byte with nothing in front of it, so
// callers rule it out first.
TMyString::Header* TMyString::HeaderOf(char* t) noexcept {
  static_assert(offsetof(Literal<2>, text) == sizeof(Header),
                "a fixed text must sit behind its header as a heap text does");
  return std::launder(reinterpret_cast<Header*>(t - sizeof(Header)));
}

bool TMyString::IsFixed() const noexcept { return text != BLANK && HeaderOf(text)->cap == 0; }

// To be called before any write into the characters. It gives the string a private copy of a fixed
// text and leaves other texts alone. text may move here, so a pointer taken from it earlier may no
// longer be the string's own text.
void TMyString::Own() const {
  if (!IsFixed()) return;
  std::size_t len = HeaderOf(text)->len;
  char* t = NewText(len + 1);
  std::memcpy(t, text, len + 1);
  HeaderOf(t)->len = len;
  text = t;  // the fixed text is never released
}

// Normally just reads the header. After ForgetLength it measures the text once and stores the
// result, so even this const call may write to the header.
std::size_t TMyString::Length() const noexcept {
  if (text == BLANK) return 0;
  Header* h = HeaderOf(text);
  if (h->len == kUnknownLen) h->len = std::strlen(text);
  return h->len;
}

// The header of a fixed text is shared and never written; its characters do not change either, so
// its length stays right.
void TMyString::ForgetLength() const noexcept {
  if (text != BLANK && !IsFixed()) HeaderOf(text)->len = kUnknownLen;
}

// Makes the n bytes at s the whole text; s needs no terminator and may be null when n is 0. An
// empty result always gives the block back and returns to BLANK, so no room is kept for later.
void TMyString::AssignBytes(const char* s, std::size_t n) {
  if (n == 0) {
    FreeText(text);
    text = BLANK;
    return;
  }
  // A text that fits the room the string has is copied into it: strings
  // are assigned again and again (a reader's fields, the options at every
  // read) with texts of about the same length.  Room far larger than the
  // text goes back instead of staying held.  A fixed text has no room.
  if (text != BLANK) {
    Header* h = HeaderOf(text);
    // For n = 10 a capacity from 11 to 104 is reused, and one of 200 is given back. A fixed text
    // has capacity 0 and so never passes the first test.
    if (h->cap > n && h->cap <= 4 * n + 64) {
      std::memmove(text, s, n);  // s may point into this very text
      text[n] = '\0';
      h->len = n;
      return;
    }
  }
  char* t = NewText(n + 1);
  std::memcpy(t, s, n);
  t[n] = '\0';
  HeaderOf(t)->len = n;
  FreeText(text);  // only now: s may point into the old text
  text = t;
}

// Adds n bytes behind the text. s may point into this string, so x += x works: the old block is
// released only after both copies are made.
void TMyString::AppendBytes(const char* s, std::size_t n) {
  if (n == 0) return;
  std::size_t len = Length();
  std::size_t need = len + n + 1;
  if (text != BLANK && HeaderOf(text)->cap >= need) {
    std::memmove(text + len, s, n);
    text[len + n] = '\0';
    HeaderOf(text)->len = len + n;
    return;
  }
  // Grow geometrically, so that building a text piece by piece stays linear.
  std::size_t cap = text == BLANK ? need : HeaderOf(text)->cap * 2;
  // With 8-byte sizes, a full small slot (15 characters, capacity 16) that gets one more needs 17;
  // doubling asks for 32 and NewText hands out a medium slot of 48. A fixed text doubles to 0, so
  // need decides.
  if (cap < need) cap = need;
  char* t = NewText(cap);
  std::memcpy(t, text, len);
  std::memcpy(t + len, s, n);  // s may point into the old text, still alive
  t[len + n] = '\0';
  HeaderOf(t)->len = len + n;
  FreeText(text);
  text = t;
}

// Takes over a block from NewText and releases the old text. Whatever the caller still wants from
// the old text must be copied before this call.
void TMyString::Adopt(char* t, std::size_t len) noexcept {
  HeaderOf(t)->len = len;
  FreeText(text);
  text = t;
}

// Joins two byte ranges with a single allocation; the operator+ overloads use it so that no
// intermediate copy has to grow.
TMyString TMyString::Concat(const char* a, std::size_t na, const char* b, std::size_t nb) {
  TMyString r;
  if (na + nb == 0) return r;
  char* t = NewText(na + nb + 1);
  std::memcpy(t, a, na);
  std::memcpy(t + na, b, nb);
  t[na + nb] = '\0';
  r.Adopt(t, na + nb);
  return r;
}

// ---------------------------------------------------------------------------
// Construction

TMyString::TMyString(char c, unsigned n) : text(BLANK) {
  // A NUL cannot be part of a text, so asking for NUL characters gives the empty string.
  if (c == '\0' || n == 0) return;
  char* t = NewText(std::size_t{n} + 1);
  std::memset(t, c, n);
  t[n] = '\0';
  Adopt(t, n);
}

TMyString::TMyString(const char* s, unsigned start, unsigned length) : text(BLANK) {
  if (!s) return;
  // Measure no further than the range asked for.
  std::size_t len = strnlen(s, std::size_t{start} + length);
  // A start past the end is moved to the end, which leaves nothing to copy. For "abcdef" with
  // start 4 and length 5, the text measures 6, from is 4 and 2 characters are taken.
  std::size_t from = Clamp(start, len);
  AssignBytes(s + from, Clamp(length, len - from));
}

TMyString::TMyString(const TMyString& s, unsigned start, unsigned length) : text(BLANK) {
  std::size_t len = s.Length();
  std::size_t from = Clamp(start, len);
  AssignBytes(s.text + from, Clamp(length, len - from));
}

TMyString::TMyString(const TMyString& s) : text(BLANK) {
  if (s.IsFixed()) text = s.text;  // shared: it is never written
  else AssignBytes(s.text, s.Length());
}

TMyString::TMyString(const wchar_t* s, unsigned start, unsigned length) : text(BLANK) {
  if (!s) return;
  std::size_t len = std::wcslen(s);
  std::size_t from = Clamp(start, len);
  std::size_t count = Clamp(length, len - from);
  if (count == 0) return;
  char* t = NewText(count + 1);
  for (std::size_t i = 0; i < count; ++i) t[i] = NarrowOf(s[from + i]);
  t[count] = '\0';
  Adopt(t, count);
}

// text must be BLANK before the assignment runs, because assigning examines and may release what
// the string holds.
TMyString::TMyString(int value) : text(BLANK) { *this = value; }
TMyString::TMyString(long value) : text(BLANK) { *this = value; }
TMyString::TMyString(unsigned long value) : text(BLANK) { *this = value; }
TMyString::TMyString(double value) : text(BLANK) { *this = value; }

TMyString::~TMyString() { FreeText(text); }

// ---------------------------------------------------------------------------
// Assignment

TMyString& TMyString::operator=(const TMyString& s) {
  // Equal pointers mean the same string, two empty ones or two sharing one fixed text; in each
  // case there is nothing to do.
  if (s.text == text) return *this;
  if (s.IsFixed()) {
    FreeText(text);
    text = s.text;
  } else {
    AssignBytes(s.text, s.Length());
  }
  return *this;
}

// Takes the source's pointer, whichever of the three kinds it is, and leaves the source as a valid
// empty string.
TMyString& TMyString::operator=(TMyString&& s) noexcept {
  if (&s != this) {
    FreeText(text);
    text = s.text;
    s.text = BLANK;
  }
  return *this;
}

TMyString& TMyString::operator=(const char* s) {
  if (!s) {
    AssignBytes(nullptr, 0);
  } else if (s != text) {
    AssignBytes(s, std::strlen(s));
  }
  return *this;
}

TMyString& TMyString::operator=(const wchar_t* s) {
  if (!s) {
    AssignBytes(nullptr, 0);
    return *this;
  }
  TMyString converted(s, 0, npos);
  // The cast selects the move assignment, so the converted block is handed over instead of copied.
  return *this = static_cast<TMyString&&>(converted);
}

TMyString& TMyString::operator=(char c) {
  AssignBytes(&c, c == '\0' ? 0 : 1);
  return *this;
}

TMyString& TMyString::operator=(int value) { return *this = static_cast<long>(value); }

TMyString& TMyString::operator=(long value) {
  char buf[kv::kNumTextSize];
  AssignBytes(buf, kv::FormatInt(value, buf));
  return *this;
}

TMyString& TMyString::operator=(unsigned long value) {
  char buf[kv::kNumTextSize];
  AssignBytes(buf, kv::FormatUnsigned(value, buf));
  return *this;
}

TMyString& TMyString::operator=(double value) {
  char buf[kv::kNumTextSize];
  AssignBytes(buf, kv::FormatGcvt(value, 10, buf));
  return *this;
}

// With n = 4, "abcdef" gives "abc", and n = 1 gives the empty text. Passing the string's own text
// leaves it unchanged, whatever n is.
TMyString& TMyString::AssignN(const char* s, int n) {
  if (s == text) return *this;
  if (!s) return *this = static_cast<const char*>(nullptr);
  // n counts a terminator; compared unsigned, so n <= 0 takes everything.
  unsigned limit = static_cast<unsigned>(n) - 1u;
  AssignBytes(s, strnlen(s, limit));
  return *this;
}

// Unlike AssignN, this takes n as a byte count without a terminator and does not look for one
// first, so all n bytes of s must be readable.
TMyString& TMyString::Copy(const char* s, int n) {
  if (s == text) return *this;
  if (!s || n <= 0) {
    AssignBytes(nullptr, 0);
    return *this;
  }
  AssignBytes(s, static_cast<std::size_t>(n));
  // Raw bytes may hold a NUL; the text then ends there.
  HeaderOf(text)->len = std::strlen(text);
  return *this;
}

TMyString& TMyString::Copy(const wchar_t* s, int n) {
  if (!s || n <= 0) {
    AssignBytes(nullptr, 0);
    return *this;
  }
  std::size_t count = static_cast<std::size_t>(n);
  char* t = NewText(count + 1);
  for (std::size_t i = 0; i < count; ++i) t[i] = NarrowOf(s[i]);
  t[count] = '\0';
  // A wide NUL among the n characters ends the text, so the length is measured instead of taken
  // from count.
  Adopt(t, std::strlen(t));
  return *this;
}

// Returns a new[] array that the caller owns. old is deleted before the text is read, so it must
// be null, BLANK or a new[] array, and never this string's own text.
char* TMyString::CopyTo(char* old) const {
  if (old != BLANK) delete[] old;
  std::size_t len = Length();
  char* copy = new char[len + 1];
  std::memcpy(copy, text, len + 1);
  return copy;
}

// ---------------------------------------------------------------------------
// Appending

TMyString& TMyString::operator+=(char c) {
  if (c != '\0') AppendBytes(&c, 1);
  return *this;
}

TMyString& TMyString::operator+=(const char* s) {
  if (s) AppendBytes(s, std::strlen(s));
  return *this;
}

// s may be this very string; AppendBytes copes with a source inside the text it extends.
TMyString& TMyString::operator+=(const TMyString& s) {
  AppendBytes(s.text, s.Length());
  return *this;
}

TMyString& TMyString::AddMid(const char* s, unsigned start, unsigned n) {
  if (!s) return *this;
  std::size_t len = strnlen(s, std::size_t{start} + n);
  std::size_t from = Clamp(start, len);
  AppendBytes(s + from, Clamp(n, len - from));
  return *this;
}

TMyString& TMyString::operator*=(unsigned n) {
  if (n == 1) return *this;
  std::size_t len = Length();
  if (n == 0 || len == 0) {
    AssignBytes(nullptr, 0);
    return *this;
  }
  // Ensures that len * n + 1 cannot wrap, which would allocate a block too small for the copies
  // below.
  if (len > (SIZE_MAX - 1) / n) throw std::bad_alloc();
  char* t = NewText(len * n + 1);
  for (unsigned i = 0; i < n; ++i) std::memcpy(t + i * len, text, len);
  t[len * n] = '\0';
  Adopt(t, len * n);
  return *this;
}

// Inserting "XY" at 2 in "abcd" gives "abXYcd"; a position at or past the end appends. The result
// is built in a new block, so s may be this string itself.
TMyString& TMyString::Insert(unsigned pos, const TMyString& s) {
  std::size_t len = Length();
  std::size_t add = s.Length();
  if (pos >= len) {
    AppendBytes(s.text, add);
    return *this;
  }
  if (add == 0) return *this;
  char* t = NewText(len + add + 1);
  std::memcpy(t, text, pos);
  std::memcpy(t + pos, s.text, add);
  std::memcpy(t + pos + add, text + pos, len - pos);
  t[len + add] = '\0';
  Adopt(t, len + add);
  return *this;
}

// ---------------------------------------------------------------------------
// In-place edits

TMyString& TMyString::Mid(unsigned start, unsigned n) {
  std::size_t len = Length();
  std::size_t from = Clamp(start, len);
  std::size_t count = Clamp(n, len - from);
  // Keeping everything leaves the text untouched, so a fixed text stays shared.
  if (from == 0 && count == len) return *this;
  AssignBytes(text + from, count);
  return *this;
}

TMyString& TMyString::Left(unsigned n) { return Mid(0, n); }

TMyString& TMyString::Right(unsigned n) {
  // Unsigned arithmetic: a count beyond the length wraps the start past the
  // end, which leaves the empty text.
  unsigned start = static_cast<unsigned>(Length()) - n;
  // Length 3 and n = 5 give the start 4294967294, which Mid moves to the end.
  return Mid(start, n);
}

// Deleting 3 at position 2 of "abcdef" gives "abf"; n may reach beyond the end. The rest goes into
// a new block, so a fixed text needs no Own here.
TMyString& TMyString::Delete(unsigned pos, unsigned n) {
  std::size_t len = Length();
  if (pos >= len || n == 0) return *this;
  std::size_t count = Clamp(n, len - pos);
  if (count == len) {
    AssignBytes(nullptr, 0);
    return *this;
  }
  char* t = NewText(len - count + 1);
  std::memcpy(t, text, pos);
  std::memcpy(t + pos, text + pos + count, len - pos - count);
  t[len - count] = '\0';
  Adopt(t, len - count);
  return *this;
}

// Mode 0 trims the front, 2 the back and 1 both; any other mode changes nothing. A NUL for c
// stands for whitespace, otherwise just that character is removed.
TMyString& TMyString::Trim(int mode, char c) {
  std::size_t len = Length();
  if (len == 0) return *this;
  auto trimmed = [c](char ch) {
    return c == '\0' ? IsCSpace(static_cast<unsigned char>(ch)) : ch == c;
  };
  std::size_t start = 0, end = len;
  if (mode == 0 || mode == 1)
    while (start < len && trimmed(text[start])) ++start;
  // The back stops at start, so a text made up only of trimmed characters becomes empty and end -
  // start cannot go negative.
  if (mode == 2 || mode == 1)
    while (end > start && trimmed(text[end - 1])) --end;
  return Mid(static_cast<unsigned>(start), static_cast<unsigned>(end - start));
}

TMyString& TMyString::Justify(int mode, unsigned width, int truncate) {
  // Surrounding blanks go first, so the width is compared with the bare text and old padding is
  // not counted. This happens in every mode, even when nothing else changes.
  Trim(1, '\0');
  std::size_t len = Length();
  if (len >= width && !truncate) return *this;
  // Too long a text keeps its left part, its middle or its right part. In the middle case, length
  // 10 and width 4 keep the characters from position 3 to 6.
  if (len > width) {
    if (mode == 0) Left(width);
    else if (mode == 1) Mid(static_cast<unsigned>((len - width) / 2), width);
    else if (mode == 2) Right(width);
    return *this;
  }
  std::size_t pad = width - len;
  if (mode == 0) {
    *this += TMyString(' ', static_cast<unsigned>(pad));
  } else if (mode == 1) {
    unsigned front = static_cast<unsigned>(pad / 2);
    // Rounds the other way from front, so the odd blank goes behind the text: width 10 and length
    // 3 give 3 in front and 10 - 6 = 4 behind.
    unsigned back = static_cast<unsigned>(width - (width + len) / 2);
    *this = TMyString(' ', front) + *this + TMyString(' ', back);
  } else if (mode == 2) {
    *this = TMyString(' ', static_cast<unsigned>(pad)) + *this;
  }
  return *this;
}

// Changes ASCII letters only, whatever the locale; bytes above 127 stay as they are. The length
// does not change, so the header needs no update.
TMyString& TMyString::toUpper() {
  Own();
  std::size_t len = Length();
  for (std::size_t i = 0; i < len; ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  return *this;
}

TMyString& TMyString::toLower() {
  Own();
  std::size_t len = Length();
  for (std::size_t i = 0; i < len; ++i)
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
  return *this;
}

TMyString& TMyString::Replace(char a, char b) {
  std::size_t len = Length();
  // This return comes before Own, so a call that cannot change anything makes no private copy of a
  // fixed text.
  if (a == '\0' || a == b) return *this;
  Own();
  for (std::size_t i = 0; i < len; ++i)
    if (text[i] == a) text[i] = b;
  // Replacing by NUL cuts the text at the first place replaced, so the stored length no longer
  // holds.
  if (b == '\0') ForgetLength();
  return *this;
}

namespace {
// Removes in place every byte of the text for which drop() holds; returns
// the new length.
template <class Drop>
std::size_t Compact(char* t, std::size_t len, Drop drop) {
  // out never runs ahead of i, so each kept byte is written at or before the place it was read
  // from and no unread byte is lost.
  std::size_t out = 0;
  for (std::size_t i = 0; i < len; ++i)
    if (!drop(static_cast<unsigned char>(t[i]))) t[out++] = t[i];
  if (out != len) t[out] = '\0';
  return out;
}
}  // namespace

TMyString& TMyString::StripChar(char c) {
  std::size_t len = Length();
  if (len == 0 || c == '\0') return *this;
  Own();
  unsigned char uc = static_cast<unsigned char>(c);
  // len was not 0, so text is not BLANK, and after Own its header may be written. The new length
  // has to be stored here because Compact sees only the characters.
  HeaderOf(text)->len = Compact(text, len, [uc](unsigned char ch) { return ch == uc; });
  return *this;
}

TMyString& TMyString::StripCRLF() {
  std::size_t len = Length();
  if (len == 0) return *this;
  Own();
  HeaderOf(text)->len = Compact(text, len, [](unsigned char ch) { return ch == 13 || ch == 10; });
  return *this;
}

TMyString& TMyString::StripUnprintable() {
  std::size_t len = Length();
  if (len == 0) return *this;
  Own();
  // Keeps the bytes 32 to 127. Tabs and line ends go, and so does every byte from 128 up, which
  // removes all bytes of a UTF-8 character outside ASCII.
  HeaderOf(text)->len = Compact(text, len, [](unsigned char ch) { return ch < 32 || ch > 127; });
  return *this;
}

// ---------------------------------------------------------------------------
// Queries

unsigned TMyString::Len() const { return static_cast<unsigned>(Length()); }

void TMyString::BadIndex(const char* file, int line) { kv::AssertFailed("n < Len()", file, line); }

char& TMyString::At(std::size_t n) const {
  // The terminator's position counts as out of range, so an empty string has no valid index.
  if (n >= Length()) BadIndex(__FILE__, __LINE__);
  // The caller may write through the reference, a NUL too.
  Own();
  // Must follow Own, since a fixed text is skipped here. Reading through [] also drops the stored
  // length, so the next Length call measures the text again.
  ForgetLength();
  return text[n];
}

char& TMyString::operator[](int n) const {
  if (n < 0) BadIndex(__FILE__, __LINE__);
  return At(static_cast<std::size_t>(n));
}
char& TMyString::operator[](unsigned n) const { return At(n); }
char& TMyString::operator[](long n) const {
  if (n < 0) BadIndex(__FILE__, __LINE__);
  return At(static_cast<std::size_t>(n));
}
char& TMyString::operator[](unsigned long n) const { return At(n); }

// A null or empty s is found at position 0, also in an empty string.
int TMyString::Index(const char* s) const {
  const char* p = std::strstr(text, s ? s : "");
  return p ? static_cast<int>(p - text) : -1;
}

int TMyString::FindCharAfterPos(char c, int pos) const {
  std::size_t len = Length();
  // The character at pos itself takes part in the search; a pos at or past the end finds nothing.
  if (pos < 0 || static_cast<std::size_t>(pos) >= len) return -1;
  const void* p = std::memchr(text + pos, c, len - static_cast<std::size_t>(pos));
  return p ? static_cast<int>(static_cast<const char*>(p) - text) : -1;
}

int TMyString::FindCharBeforePos(char c, int pos) const {
  if (pos < 0) return -1;
  std::size_t len = Length();
  std::size_t i = static_cast<std::size_t>(pos) > len ? len : static_cast<std::size_t>(pos);
  // At the length itself the terminator is examined, so NUL is found there.
  for (;; --i) {
    if (text[i] == c) return static_cast<int>(i);
    // Tested after the comparison, so position 0 is still examined and the unsigned i is never
    // decremented below 0.
    if (i == 0) return -1;
  }
}

int TMyString::FindLastChar(char c) const {
  return FindCharBeforePos(c, static_cast<int>(Length()));
}

int& TMyString::Value(int& v) const { return v = kv::ParseInt(text); }
long& TMyString::Value(long& v) const { return v = kv::ParseLong(text); }
unsigned long& TMyString::Value(unsigned long& v) const {
  return v = static_cast<unsigned long>(kv::ParseLong(text));
}
double& TMyString::Value(double& v) const { return v = kv::ParseDouble(text); }
double TMyString::Value() const { return kv::ParseDouble(text); }

// Runs of delimiters separate words and give no empty ones. The caller gets a new[] array to
// delete, even when there are no words; only the first elements, as many as the return value says,
// hold words.
int TMyString::WordSplit(TMyString** words, char delimiter) const {
  const std::size_t len = Length();
  // Unless the tab is the delimiter, tabs count as blanks (also inside the
  // words handed out); the string itself stays as it is.
  auto at = [this, delimiter](std::size_t i) {
    return delimiter != '\t' && text[i] == '\t' ? ' ' : text[i];
  };
  // This first pass gives an upper bound. For " a  b" split at blanks, the leading blank counts as
  // a step of its own, so 3 elements are made and 2 are filled.
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < len; ++count) {
    while (pos < len && at(pos) != delimiter) ++pos;
    while (pos < len && at(pos) == delimiter) ++pos;
  }
  TMyString* array = new TMyString[count];
  int stored = 0;
  for (std::size_t pos = 0; pos < len;) {
    while (pos < len && at(pos) == delimiter) ++pos;
    std::size_t start = pos;
    while (pos < len && at(pos) != delimiter) ++pos;
    if (pos > start) {
      TMyString& w = array[stored++];
      w.AssignBytes(text + start, pos - start);
      if (delimiter != '\t') w.Replace('\t', ' ');
    }
  }
  if (words) *words = array;
  else delete[] array;
  return stored;
}

// Each delimiter ends a field, so neighbouring ones give empty fields, but nothing follows a
// delimiter at the very end: "a,,b," split at commas gives "a", "" and "b". The caller deletes the
// array with delete[].
int TMyString::WordSplitNoSkip(TMyString** words, char delimiter) const {
  const std::size_t len = Length();
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < len; ++count) {
    while (pos < len && text[pos] != delimiter) ++pos;
    ++pos;
  }
  TMyString* array = new TMyString[count];
  int stored = 0;
  for (std::size_t pos = 0; pos < len; ++pos) {
    std::size_t start = pos;
    while (pos < len && text[pos] != delimiter) ++pos;
    array[stored++].AssignBytes(text + start, pos - start);
  }
  if (words) *words = array;
  else delete[] array;
  return stored;
}

wchar_t* TMyString::WideCharFromString(const char* s) {
  std::size_t len = kv::strlen(s);
  wchar_t* w = new wchar_t[len + 1];
  // Going through unsigned char keeps the bytes from 128 up positive: 0xE9 becomes 233 even where
  // char is signed.
  for (std::size_t i = 0; i < len; ++i) w[i] = static_cast<wchar_t>(static_cast<unsigned char>(s[i]));
  w[len] = L'\0';
  return w;
}

// Returns a new[] array that the caller owns, also for null, which gives an empty text.
char* TMyString::StringFromWideChar(const wchar_t* s) {
  std::size_t len = s ? std::wcslen(s) : 0;
  char* t = new char[len + 1];
  for (std::size_t i = 0; i < len; ++i) t[i] = NarrowOf(s[i]);
  t[len] = '\0';
  return t;
}

TMyString TMyString::operator()(unsigned start, unsigned length) const {
  return TMyString(*this, start, length);
}

// ---------------------------------------------------------------------------
// Free functions

bool operator==(const TMyString& a, const TMyString& b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) == 0;
}

bool operator==(const TMyString& a, const char* b) {
  // A null pointer counts as the empty text.
  return std::strcmp(static_cast<const char*>(a), b ? b : "") == 0;
}

bool operator<(const TMyString& a, const TMyString& b) {
  // Orders by byte value, not by language rules: "Z" comes before "a".
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) < 0;
}

TMyString operator+(const TMyString& a, const char* b) {
  return TMyString::Concat(a.text, a.Length(), b ? b : "", kv::strlen(b));
}

TMyString operator+(const char* a, const TMyString& b) {
  return TMyString::Concat(a ? a : "", kv::strlen(a), b.text, b.Length());
}

TMyString operator+(const TMyString& a, const TMyString& b) {
  return TMyString::Concat(a.text, a.Length(), b.text, b.Length());
}

// Any n below 2, including 0 and negative numbers, returns a plain copy, whereas *= with 0 empties
// the string.
TMyString operator*(const TMyString& s, int n) {
  TMyString r(s);
  if (n > 1) r *= static_cast<unsigned>(n);
  return r;
}

TMyString left(const TMyString& s, unsigned n) { return TMyString(s, 0, n); }

TMyString right(const TMyString& s, unsigned n) {
  return TMyString(s, s.Len() - n, n);  // unsigned wrap: n beyond the length gives ""
}

TMyString mid(const TMyString& s, unsigned start, unsigned n) { return TMyString(s, start, n); }

TMyString substr(const TMyString& s, unsigned start, unsigned n) { return TMyString(s, start, n); }

TMyString justify(const TMyString& s, int mode, unsigned width, int truncate) {
  TMyString r(s);
  r.Justify(mode, width, truncate);
  return r;
}

TMyString trim(const TMyString& s, int mode) {
  TMyString r(s);
  r.Trim(mode, '\0');
  return r;
}

int split(const TMyString& s, TMyString** fields, const TMyString& separator) {
  const char* t = s;
  const char* sep = separator;
  const std::size_t len = s.Len();
  const std::size_t n = separator.Len();
  // The length test comes first and keeps memcmp within the text near its end.
  auto sepAt = [&](std::size_t pos) { return pos + n <= len && std::memcmp(t + pos, sep, n) == 0; };
  // An empty separator would match everywhere without moving on, so the whole text is returned as
  // one field.
  if (n == 0) {
    TMyString* array = new TMyString[1];
    array[0] = s;
    *fields = array;
    return 1;
  }
  // Overlapping matches are counted too, so this may be too high but never too low: "aaa" split at
  // "aa" makes 3 elements and fills 2, "" and "a".
  std::size_t count = 1;
  for (std::size_t pos = 0; pos < len; ++pos)
    if (sepAt(pos)) ++count;
  TMyString* array = new TMyString[count];
  int stored = 0;
  std::size_t pos = 0, fieldStart = 0;
  while (pos < len) {
    if (sepAt(pos)) {
      array[stored++] = TMyString(t + fieldStart, 0, static_cast<unsigned>(pos - fieldStart));
      pos += n;
      fieldStart = pos;
    } else {
      ++pos;
    }
  }
  // The rest is always stored, even when empty: "a," split at a comma gives "a" and "", and an
  // empty text gives one empty field. WordSplitNoSkip differs in both cases.
  array[stored++] = TMyString(t + fieldStart, 0, static_cast<unsigned>(len - fieldStart));
  *fields = array;
  return stored;
}

int gsub(const TMyString& pattern, const TMyString& replacement, TMyString& target,
         unsigned maxCount) {
  const std::size_t p = pattern.Len();
  // An empty pattern would match without advancing pos, and the loop would not end.
  if (p == 0) return 0;
  const char* pat = pattern;
  // One pass over the target as it was: text behind a replacement is the
  // unchanged rest, and inserted text is never searched again, so this is
  // the same as replacing in place and scanning on behind the insertion.
  const char* t = target;
  const std::size_t len = target.Len();
  TMyString result;
  int count = 0;
  std::size_t pos = 0, copied = 0;
  while (pos + p <= len) {
    if (std::memcmp(t + pos, pat, p) == 0) {
      result.AddMid(t, static_cast<unsigned>(copied), static_cast<unsigned>(pos - copied));
      result += replacement;
      pos += p;
      copied = pos;
      // count is at least 1 here, so a maxCount of 0 sets no limit.
      if (static_cast<unsigned>(++count) == maxCount) break;
    } else {
      ++pos;
    }
  }
  if (count > 0) {
    result += t + copied;
    // target changes only now, because t points into its text until the rest has been appended.
    // For the same reason pattern or replacement may be target itself.
    target = static_cast<TMyString&&>(result);
  }
  return count;
}

std::ostream& operator<<(std::ostream& os, const TMyString& s) {
  return os << static_cast<const char*>(s);
}

std::istream& operator>>(std::istream& is, TMyString& s) {
  std::string word;
  is >> word;
  // When no word can be read, word is still empty and s becomes empty instead of keeping its old
  // text.
  s = word.c_str();
  return is;
}
