/*
 * Appends text to record strings and keeps a finished text beside the key it was made from. A
 * write calls NewKey, adds its values and asks Holds; on a miss it formats the text and hands it
 * to Keep.
 */
#include "core/textmemo.h"

#include <cstring>

#include <ostream>

namespace kv {

void AppendText(std::string& to, std::string_view text) { to.append(text.data(), text.size()); }

void AppendLine(std::string& to, std::string_view key, std::string_view value) {
  to.append(key.data(), key.size());
  to += '\t';
  to.append(value.data(), value.size());
  to += '\n';
}

void AppendWithBlanks(std::string& to, const char* text, const char* asBlanks) {
  // Run by run: most texts hold no character to replace.
  for (const char* p = text ? text : "";;) {
    const std::size_t run = std::strcspn(p, asBlanks);
    to.append(p, run);
    p += run;
    if (*p == '\0') return;
    to += ' ';
    ++p;
  }
}

void TTextMemo::AddBytes(const void* bytes, std::size_t n) { fNew.append(static_cast<const char*>(bytes), n); }

void TTextMemo::AddText(std::string_view text) {
  const std::size_t n = text.size();
  AddBytes(&n, sizeof n);
  AddBytes(text.data(), n);
}

bool TTextMemo::Holds() const { return fKept && fNew == fKey; }

void TTextMemo::Keep(std::string text) {
  // The swap leaves the old key's buffer in fNew, so NewKey must run before the next values are
  // added.
  fKey.swap(fNew);
  fText = std::move(text);
  fKept = true;
}

void TTextMemo::WriteTo(std::ostream& out) const {
  out.write(fText.data(), static_cast<std::streamsize>(fText.size()));
}

}  // namespace kv
