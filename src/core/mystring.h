#pragma once
// TMyString: the owning 8-bit text of the model.
//
// A string holds one pointer to a NUL-terminated array that it owns; every
// empty string made without an edit points at the shared BLANK, so empty
// strings cost no allocation.  The text is never null.  Texts are compared
// byte by byte (strcmp order); a null C string counts as the empty text
// wherever one is taken.
//
// Storage: an array carries a small hidden header in front of the text (its
// capacity and its length when known), so appending in a loop grows the
// array geometrically instead of copying the whole text each time; to the
// caller a string is still one pointer to its text.
//
// There is no length limit: copies, concatenations and value results keep
// the whole text.  Only an explicit length argument cuts.
//
// Fixed texts: a string made from "text"_lit refers to a constant array laid
// out as a heap text is (its header marks it as not owned), so the names and
// default values every new object starts with cost no allocation.  Copies
// share that array; the first edit, character reference or in-place change
// copies the text to the heap, as for BLANK.
#include <cstddef>
#include <iosfwd>

class TFixTime;  // a time value of the event model
class TQString;  // a view on someone else's buffer (core/qstring.h)

// The shared empty text: one terminator, never written, never released.
extern char BLANK[1];

class TMyString {
  // The hidden header in front of every text but BLANK.  len is the
  // remembered length, or unknown when the text may have been changed
  // through a character reference; cap 0 marks a fixed text.
  struct Header {
    std::size_t cap;  // bytes of the text array, terminator included
    std::size_t len;
  };

 public:
  // Length argument meaning "to the end of the text".
  static constexpr unsigned npos = ~0u;

  // A constant text with its header, made at compile time ("text"_lit).
  // The text ends at its first NUL.
  template <std::size_t N>
  struct Literal {
    consteval Literal(const char (&s)[N]) : head{0, 0}, text{} {
      while (head.len + 1 < N && s[head.len]) ++head.len;
      for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
    Header head;
    char text[N];
  };

  // Construction and destruction.
  TMyString() noexcept : text(BLANK) {}
  TMyString(char c, unsigned n);
  // Null s gives the empty text; start and length are clamped to s.
  TMyString(const char* s, unsigned start = 0, unsigned length = npos);
  TMyString(const TMyString& s, unsigned start, unsigned length = npos);
  TMyString(const TMyString& s);
  TMyString(TMyString&& s) noexcept : text(s.text) { s.text = BLANK; }
  // Refers to the fixed text; nothing is copied until the string changes.
  template <std::size_t N>
  explicit TMyString(const Literal<N>& s) noexcept
      : text(s.head.len ? const_cast<char*>(s.text) : BLANK) {}
  // Wide text, one byte per wide character (Latin-1; others become '#').
  TMyString(const wchar_t* s, unsigned start, unsigned length);
  TMyString(int value);
  TMyString(long value);
  TMyString(unsigned long value);
  // 10 significant digits in the gcvt form ("1.5", "100", "1e+10").
  TMyString(double value);
  // The text TFixTime::StrValue gives (defined with the time values).
  TMyString(const TFixTime& t);
  // The whole viewed text (defined with the views in core/qstring.cpp).
  TMyString(const TQString& v);
  ~TMyString();

  // Assignment and replacement.  The new text is complete before the old
  // one is released, so a source inside the own text is safe.
  TMyString& operator=(const TMyString& s);
  TMyString& operator=(TMyString&& s) noexcept;
  TMyString& operator=(const char* s);
  TMyString& operator=(const wchar_t* s);
  TMyString& operator=(char c);
  TMyString& operator=(int value);
  TMyString& operator=(long value);
  TMyString& operator=(unsigned long value);
  TMyString& operator=(double value);
  TMyString& operator=(const TQString& v);
  // At most n - 1 characters of s (n counts a terminator, as a buffer size
  // would); n of 0 or below takes all of s.
  TMyString& AssignN(const char* s, int n);
  // Exactly n bytes of s (which must provide them), then a terminator.
  TMyString& Copy(const char* s, int n);
  TMyString& Copy(const wchar_t* s, int n);
  // Releases old (array form) unless it is BLANK and returns a new heap copy
  // of the text that the caller owns.
  char* CopyTo(char* old) const;

  // Appending and insertion.
  TMyString& operator+=(char c);
  TMyString& operator+=(const char* s);
  TMyString& operator+=(const TMyString& s);
  // At most n characters of s from position start of s.
  TMyString& AddMid(const char* s, unsigned start, unsigned n);
  // The text repeated n times (0 empties it).
  TMyString& operator*=(unsigned n);
  // Inserts s before pos; a pos beyond the end appends.
  TMyString& Insert(unsigned pos, const TMyString& s);

  // In-place edits; each returns the string itself.  Start and count are
  // clamped to the text (unsigned comparison).
  TMyString& Mid(unsigned start, unsigned n);
  TMyString& Left(unsigned n);
  // The last n characters; n beyond the length leaves the empty text.
  TMyString& Right(unsigned n);
  TMyString& Delete(unsigned pos, unsigned n);
  // mode 0 leading, 1 both ends, 2 trailing; c = NUL trims white space.
  TMyString& Trim(int mode, char c);
  // mode 0 left, 1 centre, 2 right; pads with blanks or, with truncate set,
  // cuts to width.
  TMyString& Justify(int mode, unsigned width, int truncate);
  TMyString& toUpper();
  TMyString& toLower();
  TMyString& Replace(char a, char b);
  TMyString& StripChar(char c);
  TMyString& StripCRLF();
  // Keeps the bytes 32 to 127.
  TMyString& StripUnprintable();

  // Queries.
  operator const char*() const noexcept { return text; }
  unsigned Len() const;
  // The character at n; n outside 0 to Len() - 1 is a broken invariant.
  char& operator[](int n) const;
  char& operator[](unsigned n) const;
  char& operator[](long n) const;
  char& operator[](unsigned long n) const;
  int Index(const char* s) const;
  int FindCharAfterPos(char c, int pos) const;
  int FindCharBeforePos(char c, int pos) const;
  int FindFirstChar(char c) const { return FindCharAfterPos(c, 0); }
  int FindLastChar(char c) const;
  int& Value(int& v) const;
  long& Value(long& v) const;
  unsigned long& Value(unsigned long& v) const;
  double& Value(double& v) const;
  double Value() const;
  // Splits into a new array of words (runs of the delimiter count once; tabs
  // count as blanks unless the delimiter is the tab); the caller releases the
  // array with delete[].  Returns the number of words.
  int WordSplit(TMyString** words, char delimiter) const;
  // Every delimiter ends a field (empty fields kept, none after a final
  // delimiter); the caller releases the array with delete[].
  int WordSplitNoSkip(TMyString** words, char delimiter) const;

  // Narrow and wide text (Latin-1; wide characters above 0xFF become '#').
  // The caller owns the array returned and releases it with delete[].
  static wchar_t* WideCharFromString(const char* s);
  static char* StringFromWideChar(const wchar_t* s);

  // A range by the constructor rule.
  TMyString operator()(unsigned start, unsigned length) const;

 private:
  friend TMyString operator+(const TMyString& a, const char* b);
  friend TMyString operator+(const char* a, const TMyString& b);
  friend TMyString operator+(const TMyString& a, const TMyString& b);
  // a followed by b, in an array of exactly the needed size.
  static TMyString Concat(const char* a, std::size_t na, const char* b, std::size_t nb);

  static char* NewText(std::size_t capacity);
  static void FreeText(char* t) noexcept;
  static Header* HeaderOf(char* t) noexcept;
  // The text is a fixed one (not owned, never written).
  bool IsFixed() const noexcept;
  // Gives the string a heap text of its own before it is written in place.
  void Own() const;
  // Makes the string hold n bytes of s (copied before the old text goes).
  void AssignBytes(const char* s, std::size_t n);
  // Appends n bytes of s, growing the array geometrically when needed.
  void AppendBytes(const char* s, std::size_t n);
  // Replaces the text by an array made elsewhere (length known).
  void Adopt(char* t, std::size_t len) noexcept;
  // The length, measured once and remembered until the next edit.
  std::size_t Length() const noexcept;
  void ForgetLength() const noexcept;
  [[noreturn]] static void BadIndex(const char* file, int line);
  char& At(std::size_t n) const;

  // Mutable: a character reference from a const string may be written,
  // so even a const string takes its own copy of a fixed text for it.
  mutable char* text;
};

// "text"_lit: a string that refers to the constant text without a copy.
template <TMyString::Literal L>
TMyString operator""_lit() noexcept {
  return TMyString(L);
}

// Comparison of the texts, byte by byte (strcmp).
bool operator==(const TMyString& a, const TMyString& b);
bool operator==(const TMyString& a, const char* b);
bool operator<(const TMyString& a, const TMyString& b);

// Results by value.
TMyString operator+(const TMyString& a, const char* b);
TMyString operator+(const char* a, const TMyString& b);
TMyString operator+(const TMyString& a, const TMyString& b);
// s repeated n times; n of 1 or less gives s once.
TMyString operator*(const TMyString& s, int n);
TMyString left(const TMyString& s, unsigned n);
TMyString right(const TMyString& s, unsigned n);
TMyString mid(const TMyString& s, unsigned start, unsigned n);
TMyString substr(const TMyString& s, unsigned start, unsigned n);
TMyString justify(const TMyString& s, int mode, unsigned width, int truncate);
TMyString trim(const TMyString& s, int mode);
// Splits at a separator text (empty fields kept, also after a final
// separator) into a new array the caller releases with delete[]; returns the
// number of fields.  An empty separator gives the whole text as one field.
int split(const TMyString& s, TMyString** fields, const TMyString& separator);
// Replaces occurrences of pattern in target, left to right, not searching
// inserted text again; stops after maxCount replacements (0: no limit).
// Returns the number of replacements; an empty pattern replaces nothing.
int gsub(const TMyString& pattern, const TMyString& replacement, TMyString& target,
         unsigned maxCount = 10000);

// Streams: the text; one whitespace-delimited word of any length.
std::ostream& operator<<(std::ostream& os, const TMyString& s);
std::istream& operator>>(std::istream& is, TMyString& s);
