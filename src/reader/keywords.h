#pragma once
// The field keyword table of the native diagram file: first word of a field
// line -> field code (reader/fieldtypes.h).
//
// The table is a plain string dictionary, so reading a file never needs the
// script interpreter.  It is filled once by InitTimFileKeywordHash during the
// application's start-up and only read afterwards; the reader fills it
// itself when nobody has (tests, command-line tools).  Keys are compared
// exactly: "TIME" and "Time" are different keywords.
#include <cstddef>
#include <string_view>

#include "reader/fileparse.h"

class TTimFileKeywordHash {
 public:
  // The code of a keyword; kFieldNotKeyword (157) when it is none.
  TFieldType Lookup(std::string_view keyword) const;
  bool Exists(std::string_view keyword) const { return Find(keyword) != nullptr; }
  // The entry of a keyword, made (code 0) when it is missing.  Keys are kept
  // as views, so a key entered here must live as long as the table (the
  // keywords of the file format are literals).
  TFieldType& operator[](std::string_view keyword);
  std::size_t Size() const { return fSize; }
  bool Empty() const { return fSize == 0; }

 private:
  // Every field line is looked up: an open table indexed by a few of the
  // word's letters and its length finds a keyword with one comparison of
  // its text, and a word that is none mostly with none.
  struct TSlot {
    std::string_view key;
    TFieldType code = 0;
  };
  static constexpr std::size_t kSlots = 1024;  // a power of two, well above the keywords
  static std::size_t Home(std::string_view keyword);
  const TSlot* Find(std::string_view keyword) const;
  TSlot fSlots[kSlots];
  std::size_t fSize = 0;
};

extern TTimFileKeywordHash gTimFileKeywordHash;

// Enters every keyword of the file format with its code.  Calling it again
// changes nothing.
void InitTimFileKeywordHash();

// One keyword of the table, in the order of entry.
struct TTimFileKeyword {
  const char* keyword;
  TFieldType code;
};
// The keywords of the file format (kTimFileKeywordCount entries).
extern const TTimFileKeyword kTimFileKeywords[];
extern const std::size_t kTimFileKeywordCount;
