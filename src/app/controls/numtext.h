#pragma once
// The text rules of the numeric edit fields, free of any widget: the number
// test, thousands separators, and the new text and caret that a typed
// character or a paste gives.  The widgets (editnum.h) apply the results.
#include <string>

// The number test: a text over "0123456789.-," with a minus only first and
// at most one ".".  1 = a number (the empty text is one), plus 2 when it
// holds a ".", plus 4 when it begins with "-"; 0 = not a number.
int IsFloat(const std::string& text);

// The text without any ",".
std::string DelCommas(const std::string& text);
// The text (without separators) with a "," between groups of three whole
// digits: 1234567.891 -> 1,234,567.891, -123456 -> -123,456.  True when a
// separator was inserted.
bool InsCommas(const std::string& source, std::string& dest);
// Length of the whole part: after an optional leading "-" up to the first
// "." or the end, separators included.
int CountWPlaces(const std::string& text);
// Characters after the first "."; 0 without one.
int CountDPlaces(const std::string& text);

// The limits of a real-number field.  Negative limits mean none; a decimal
// limit of 0 means whole numbers only, above 0 exactly that many decimals.
struct TNumLimits {
  bool useCommas = false;
  int wholeLimit = -1;
  int decimalLimit = -1;
};

enum class TNumEdit {
  kAccepted,  // text and caret hold the result
  kRefused,   // breaks the number test or a limit: nothing changes, no sound
  kInvalid,   // a paste whose result is not a number: the owner says so
};

struct TNumResult {
  TNumEdit kind = TNumEdit::kRefused;
  std::string text;
  int caret = 0;
};

// Typing c at caret into text (the selection already deleted): separators
// and fixed decimals are rebuilt and the caret lands just behind c.
TNumResult InputCharText(const std::string& text, int caret, char c, const TNumLimits& limits);
// Pasting clip over the selection [selStart, selEnd) of text: the caret
// lands behind the pasted characters.  The whole-digit limit is checked on
// the text without separators.
TNumResult PasteText(const std::string& text, int selStart, int selEnd, const std::string& clip,
                     const TNumLimits& limits);
