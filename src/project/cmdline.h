#pragma once
// A project's simulator options as one option text, and the splitting of
// such a text into words, as the options dialog and the compile hand them
// to the command-line reader.
#include <string>
#include <vector>

#include "core/mystring.h"

class TSimulationProject;

// The project's options as the words of a command line, each one word
// whatever it holds: the compile takes these, never a text split again.
std::vector<std::string> CommandLineWords(TSimulationProject* project);
// The option text of the project; every piece begins with a blank so that
// it can be appended to a command.
TMyString CommandLineParameters(TSimulationProject* project);
// The same for the open project (empty without one).
TMyString CommandLineParameters();

// Splits the text in place at the separator and points the entries of words
// at the words; a wholly quoted word loses its quotes and may hold
// separators.  With skip, repeated separators count as one.  Returns the
// number of words (a text without words gives one empty word).  At most
// room entries are filled (room <= 0: the caller promises half the text's
// length plus one); the rest of the text stays in the last word.
int SplitQuotedWordsFromDialog(char* text, char** words, char separator, bool skip, int room = 0);
