/*
 * Scans the text once, byte by byte, and returns at the first error with the line it is on. Three
 * pieces of state decide what a byte means: the count of open statements, whether the scan is
 * inside a string, and whether a statement name must come next. What is still open after the last
 * byte is reported at the end.
 */
#include "mif_checker.h"

#include <cctype>

namespace miftest {

std::string Check(const std::string& mif) {
  int depth = 0, line = 1;
  bool inString = false, expectName = false;
  auto at = [&](const std::string& what) { return "line " + std::to_string(line) + ": " + what; };
  for (std::size_t i = 0; i < mif.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(mif[i]);
    if (c >= 0x80) return at("a byte above 127");
    if (c == '\n') {
      if (inString) return at("a string runs past the end of the line");
      ++line;
      continue;
    }
    if (inString) {
      if (c == '\'') {
        inString = false;
      } else if (c == '>') {
        return at("a bare > inside a string");
      } else if (c == '\\') {
        char n = i + 1 < mif.size() ? mif[i + 1] : '\0';
        if (n == '\\' || n == 'q' || n == 'Q' || n == '>' || n == 't') {
          ++i;
        } else if (n == 'x') {
          // For \x41 followed by a blank, i is at the backslash, the digits are at i + 2 and i + 3
          // and the blank at i + 4. The blank belongs to the sequence, so it is skipped too.
          if (i + 4 >= mif.size() || !std::isxdigit(static_cast<unsigned char>(mif[i + 2])) ||
              !std::isxdigit(static_cast<unsigned char>(mif[i + 3])) || mif[i + 4] != ' ')
            return at("a \\x sequence without two hex digits and a blank");
          i += 4;
        } else {
          return at(std::string("an unknown backslash sequence \\") + n);
        }
      }
      continue;
    }
    if (c == '#' && !expectName) {
      while (i < mif.size() && mif[i] != '\n') ++i;
      // Steps back so that the loop's own increment lands on the newline, which must still be seen
      // to count the line.
      --i;
      continue;
    }
    if (expectName) {
      // The name must follow the < directly; even a blank between them is an error.
      if (!std::isalpha(c)) return at("a statement without a name");
      while (i + 1 < mif.size() && std::isalnum(static_cast<unsigned char>(mif[i + 1]))) ++i;
      expectName = false;
      continue;
    }
    if (c == '<') {
      ++depth;
      expectName = true;
    } else if (c == '>') {
      if (--depth < 0) return at("a > that closes nothing");
    } else if (c == '`') {
      inString = true;
    } else if (c == '\'') {
      return at("a straight quote outside a string");
    }
  }
  if (inString) return at("an unterminated string");
  if (depth != 0) return "the file ends with " + std::to_string(depth) + " statements open";
  return "";
}

}  // namespace miftest
