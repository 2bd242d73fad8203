#pragma once
// Splits a line of words at a separator, keeping double-quoted parts (which
// may hold separators) as one word without their quotes.  A quote after a
// backslash is an ordinary character and the backslash stays; text right
// after a closing quote starts the word again.  With collapse, runs of
// separators count as one and leading ones are skipped; without it two
// separators in a row hold an empty word.  An empty text is one empty word.
#include <string>
#include <vector>

std::vector<std::string> SplitQuotedWords(const std::string& text, char separator, bool collapse);
