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
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace kv {

class TTextMemo {
 public:
  // Starts the key of this write; the storage of earlier keys is reused.
  void NewKey() { fNew.clear(); }
  // Values whose bytes say what they are (numbers, flags, plain structs).
  template <class... T>
  void Add(const T&... values) {
    static_assert((std::is_trivially_copyable_v<T> && ...), "a key holds plain values");
    (fNew.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
  }
  // A text, with its length so that neighbouring texts cannot run together.
  void AddText(std::string_view text) {
    Add(text.size());
    fNew.append(text.data(), text.size());
  }
  void AddText(const char* text) { AddText(std::string_view(text ? text : "")); }

  // True when a text is kept and was made from the values of this key.
  bool Holds() const { return fKept && fNew == fKey; }
  // The text made from the values of this key.
  void Keep(std::string text) {
    fKey.swap(fNew);
    fText = std::move(text);
    fKept = true;
  }
  const std::string& Text() const { return fText; }
  void WriteTo(std::ostream& out) const { out.write(fText.data(), static_cast<std::streamsize>(fText.size())); }

 private:
  std::string fNew;
  std::string fKey;
  std::string fText;
  bool fKept = false;
};

}  // namespace kv
