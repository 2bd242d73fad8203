#pragma once
// Reading the lines of a record so that a missing "!" cannot swallow the
// blocks after it.
//
// A record reader that finds a block line ("SIGNAL", "HIDDEN", "RADIX" ...)
// where its own lines should be has met the next block: the record lost its
// "!".  The line is handed back to the input (the stream is set back to
// where the line began, and the line counter with it), so that the block
// dispatch reads it next and the block is not lost.
#include <string>

#include "reader/fileparse.h"

// Whether the current line begins a block of the native diagram file.  The
// line and the mark are taken from the reader's plain part: every event
// line of a row asks both, and in the checked builds each access to a field
// of the reader itself checks its dynamic type.
bool IsBlockLine(const TReadLine& in);

// Empty when an edge of the row rowName with these earliest and latest
// times lies before the latest time a diagram holds; otherwise what is
// wrong, the times shown divided by scale (the file's own unit).  Both the
// native and the markup reader refuse such an edge with this text.
std::string EdgeTimeOutOfReach(double earliest, double latest, const char* rowName, double scale = 1.0);
// True when the edge lies before the latest time; otherwise the input is
// refused at the line (the current one when -1) and false.
bool EdgeTimesHeld(TFileParse& in, double earliest, double latest, const char* rowName, int line = -1);

// Where the input stood before a line was read.
struct TLineMark {
  std::streampos position = std::streampos(-1);
  int lineCount = 0;
};

TLineMark MarkLine(const TReadLine& in);
// Sets the input back to the mark; false when the stream cannot go back.
bool RewindToMark(TFileParse& in, const TLineMark& mark);
