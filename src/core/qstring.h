#pragma once
// TQString: a view on a NUL-terminated buffer that belongs to someone else.
//
// A view never allocates and never releases: cutting, trimming and splitting
// move its start and write terminators into the viewed buffer, so the buffer
// must outlive the view and be writable for every edit.  The file readers
// take lines apart with it without copying.
//
// Word splits store their views in a word table.  The classic calls that
// take a TQString** use the one program-wide table StrArray: their results
// stay valid until the next such split anywhere and only while the split
// buffer is unchanged.  A user that must keep its words across other splits
// (a file reader, whose record readers split further and may start a nested
// reader) splits into a TWordTable of its own.  A table grows as needed, so
// no word of a long line is dropped; the arrays it grew out of stay
// allocated until the table goes, so a view handed out earlier never points
// at released memory.
#include "core/mystring.h"

class TWordTable;

class TQString {
 public:
  // A view on the shared empty text (BLANK, never written).
  constexpr TQString() noexcept : start(BLANK) {}
  TQString(char* buffer) noexcept : start(buffer ? buffer : BLANK) {}
  // A view from position offset of v (limited to v's length).
  TQString(const TQString& v, unsigned offset = 0) noexcept;
  ~TQString() = default;

  TQString& operator=(const char* s) noexcept;
  TQString& operator=(const TQString& v) noexcept;

  // The character at i; unchecked: i must lie inside the text or be the
  // position of its terminator.
  char& operator[](int i) const { return start[i]; }
  char& operator[](unsigned i) const { return start[i]; }
  char& operator[](long i) const { return start[i]; }
  char& operator[](unsigned long i) const { return start[i]; }

  operator const char*() const noexcept { return start; }
  unsigned Len() const;

  // Edits in the viewed buffer; start and count are clamped to the text.
  TQString& Mid(unsigned from, unsigned n);
  TQString& Left(unsigned n);
  TQString& Right(unsigned n);
  TQString& Trim(int mode, char c);
  TQString& toUpper();
  TQString& toLower();
  TQString& StripChar(char c);
  TQString& StripCRLF();
  TQString& Replace(char a, char b);
  // Copies exactly n bytes of s into the viewed buffer and a terminator
  // behind them: the buffer must hold n + 1 bytes.
  TQString& Copy(const char* s, int n);

  int& Value(int& v) const;
  long& Value(long& v) const;
  unsigned long& Value(unsigned long& v) const;
  double Value() const;

  int Index(const char* s) const;
  int FindCharAfterPos(char c, int pos) const;
  int FindCharBeforePos(char c, int pos) const;
  int FindFirstChar(char c) const { return FindCharAfterPos(c, 0); }
  int FindLastChar(char c) const;

  // Splits in place, runs of the delimiter counting once (tabs become blanks
  // in the buffer unless the delimiter is the tab); returns the number of
  // words.  The first form fills StrArray and points words at it.
  int WordSplit(TQString** words, char delimiter);
  int WordSplit(TWordTable& table, char delimiter);
  // Splits in place at every delimiter, empty fields kept (also after a
  // final delimiter); an empty view gives 0 fields and leaves the table.
  int WordSplitNoSkip(TQString** words, char delimiter);
  int WordSplitNoSkip(TWordTable& table, char delimiter);

 private:
  bool Shared() const noexcept { return start == BLANK; }
  char* start;
};

// Comparison of the viewed texts, byte by byte (so that view == "PROPS!"
// compares texts, not addresses).
bool operator==(const TQString& a, const char* b);
bool operator==(const TQString& a, const TQString& b);
bool operator==(const TQString& a, const TMyString& b);

// The word views of splits.  Starts with 200 entries, all on the empty text.
class TWordTable {
 public:
  static constexpr int kInitialSize = 200;

  constexpr TWordTable() noexcept : entries(fixed), size(kInitialSize) {}
  ~TWordTable();
  TWordTable(const TWordTable&) = delete;
  TWordTable& operator=(const TWordTable&) = delete;

  TQString* Words() noexcept { return entries; }
  TQString& operator[](int i) noexcept { return entries[i]; }
  int Size() const noexcept { return size; }
  // Room for n entries; the entries so far are kept.
  void Reserve(int n);

 private:
  struct Retired;
  TQString fixed[kInitialSize];
  TQString* entries;
  int size;
  Retired* retired = nullptr;
};

// The program-wide table of the TQString** splits.
extern TWordTable StrArray;
