#include "view/ui/splitwords.h"

std::vector<std::string> SplitQuotedWords(const std::string& text, char separator, bool collapse) {
  std::vector<std::string> words(1);
  size_t i = 0;
  const size_t n = text.size();
  if (collapse)
    while (i < n && text[i] == separator) ++i;
  bool inQuotes = false;
  while (i < n) {
    const char c = text[i];
    if (c == '"' && !(i > 0 && text[i - 1] == '\\')) {
      if (inQuotes) {
        // What follows a closing quote directly starts the word again.
        ++i;
        if (i < n && text[i] != separator) words.back().clear();
      } else {
        words.back().clear();
        ++i;
      }
      inQuotes = !inQuotes;
      continue;
    }
    if (!inQuotes && c == separator) {
      ++i;
      if (collapse)
        while (i < n && text[i] == separator) ++i;
      // A separator at the very end starts no word.
      if (i < n) words.emplace_back();
      continue;
    }
    words.back() += c;
    ++i;
  }
  return words;
}
