/*
 * Edits the text of a numeric field as plain strings: separators come out, the new characters go
 * in, fixed decimals and separators are rebuilt, and the result is tested against the number
 * syntax and the limits. InputCharText and PasteText both work this way and keep no state, so a
 * refused edit leaves the caller's text alone. The caret survives the rebuild as a count of
 * characters other than ",", which CaretAfter turns back into a position.
 */
#include "app/controls/numtext.h"

#include <algorithm>

namespace {

// Pads or cuts the decimals to exactly n (n > 0); a text without a "."
// gets one.
void FixDecimals(std::string& s, int n) {
  // The "." must be there before the loops: CountDPlaces answers 0 without one, and the padding
  // would never end. "12" with n = 2 becomes "12." and then "12.00".
  if (s.find('.') == std::string::npos) s += '.';
  while (CountDPlaces(s) < n) s += '0';
  while (CountDPlaces(s) > n) s.pop_back();
}

// The position just after the k-th character that is not ",", or the end.
int CaretAfter(const std::string& s, int k) {
  if (k <= 0) return 0;
  int seen = 0;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    if (s[i] == ',') continue;
    if (++seen == k) return i + 1;
  }
  return static_cast<int>(s.size());
}

}  // namespace

// No digit is required, so beginnings of a number such as "-" or "." pass while the user types.
// "-12.5" gives 1 + 4 + 2 = 7.
int IsFloat(const std::string& text) {
  int flags = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') continue;
    if (c == ',') continue;
    if (c == '-') {
      if (i != 0) return 0;
      flags |= 4;
    } else if (c == '.') {
      if (flags & 2) return 0;
      flags |= 2;
    } else {
      return 0;
    }
  }
  return flags;
}

std::string DelCommas(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ',') out += c;
  return out;
}

bool InsCommas(const std::string& source, std::string& dest) {
  const std::string src = source;  // dest may be source
  std::string out;
  std::size_t start = 0;
  if (!src.empty() && src[0] == '-') {
    out += '-';
    start = 1;
  }
  std::size_t point = src.find('.', start);
  if (point == std::string::npos) point = src.size();
  const std::size_t whole = point - start;
  if (whole <= 3) {
    dest = src;
    return false;
  }
  std::size_t lead = whole % 3;
  // Six whole digits leave a remainder of 0; a first group of 3 keeps a "," from leading the
  // number.
  if (lead == 0) lead = 3;
  out.append(src, start, lead);
  for (std::size_t i = start + lead; i < point; i += 3) {
    out += ',';
    out.append(src, i, 3);
  }
  out.append(src, point, std::string::npos);
  dest = out;
  return true;
}

int CountWPlaces(const std::string& text) {
  std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  std::size_t point = text.find('.', start);
  if (point == std::string::npos) point = text.size();
  return static_cast<int>(point - start);
}

int CountDPlaces(const std::string& text) {
  const std::size_t point = text.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

TNumResult InputCharText(const std::string& text, int caret, char c, const TNumLimits& limits) {
  TNumResult r;
  caret = std::clamp(caret, 0, static_cast<int>(text.size()));
  std::string s = DelCommas(text.substr(0, caret));
  // k counts c as well. Typing 9 behind the 2 of "1,234" gives k = 3, the digits 12934, then
  // "12,934" with the caret at 4.
  const int k = static_cast<int>(s.size()) + 1;
  s += c;
  s += DelCommas(text.substr(caret));
  if (limits.useCommas) InsCommas(s, s);
  // A 5 typed at the end of "12.34" with two decimals is cut off again; k = 6 then exceeds the
  // text and the caret goes to the end.
  if (limits.decimalLimit > 0) FixDecimals(s, limits.decimalLimit);
  if (!IsFloat(s)) return r;
  // The separators are already in the text here, so they count toward wholeLimit.
  if (limits.wholeLimit >= 0 && CountWPlaces(s) > limits.wholeLimit) return r;
  if (limits.decimalLimit >= 0 && CountDPlaces(s) > limits.decimalLimit) return r;
  r.kind = TNumEdit::kAccepted;
  r.caret = CaretAfter(s, k);
  r.text = std::move(s);
  return r;
}

TNumResult PasteText(const std::string& text, int selStart, int selEnd, const std::string& clip,
                     const TNumLimits& limits) {
  TNumResult r;
  const int n = static_cast<int>(text.size());
  selStart = std::clamp(selStart, 0, n);
  selEnd = std::clamp(selEnd, selStart, n);
  std::string s = DelCommas(text.substr(0, selStart) + clip);
  const int k = static_cast<int>(s.size());
  s = DelCommas(s + text.substr(selEnd));
  if (limits.decimalLimit > 0) FixDecimals(s, limits.decimalLimit);
  if (!IsFloat(s)) {
    r.kind = TNumEdit::kInvalid;
    return r;
  }
  if (limits.wholeLimit >= 0 && CountWPlaces(s) > limits.wholeLimit) return r;
  if (limits.decimalLimit >= 0 && CountDPlaces(s) > limits.decimalLimit) return r;
  if (limits.useCommas) InsCommas(s, s);
  r.kind = TNumEdit::kAccepted;
  r.caret = CaretAfter(s, k);
  r.text = std::move(s);
  return r;
}
