#pragma once
// A record's text kept with the values it was made from.
//
// Some records are written far more often than what they show changes: the
// settings blocks go into every undo snapshot, and formatting them costs
// more than the rows of a small diagram.  Their writer gathers the values
// the record shows into a key, unformatted; while the key equals the one
// the kept text was made from, the kept text is written again.  Nothing has
// to tell the memo of a change, so a field written directly anywhere in the
// program is seen at the next write: the key is only as good as its list of
// values, which must hold everything the record's text depends on.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace kv {

// The appends of the record writers, out of line in one place: a string
// append written in a writer is compiled into the writer, its length checks
// and growth branches at every place it is written, and each copy is more
// code for every write to pass through and for the fuzzers' coverage to
// track.
void AppendText(std::string& to, std::string_view text);
// "key", a TAB, the value and a line feed.
void AppendLine(std::string& to, std::string_view key, std::string_view value);
// The text (null: none) with each of the characters of asBlanks written as
// a blank: a line of a file cannot hold a line end, a field no tab.
void AppendWithBlanks(std::string& to, const char* text, const char* asBlanks);

class TTextMemo {
 public:
  // Starts the key of this write; the storage of earlier keys is reused.
  void NewKey() { fNew.clear(); }
  // Values whose bytes say what they are (numbers, flags, plain structs).
  // Each value is one call of an out-of-line append (see AppendText).
  template <class... T>
  void Add(const T&... values) {
    static_assert((std::is_trivially_copyable_v<T> && ...), "a key holds plain values");
    (AddBytes(&values, sizeof values), ...);
  }
  // A text, with its length so that neighbouring texts cannot run together.
  void AddText(std::string_view text);
  void AddText(const char* text) { AddText(std::string_view(text ? text : "")); }

  // True when a text is kept and was made from the values of this key.
  bool Holds() const;
  // The text made from the values of this key.
  void Keep(std::string text);
  const std::string& Text() const { return fText; }
  void WriteTo(std::ostream& out) const;

 private:
  void AddBytes(const void* bytes, std::size_t n);

  std::string fNew;
  std::string fKey;
  std::string fText;
  bool fKept = false;
};

}  // namespace kv
