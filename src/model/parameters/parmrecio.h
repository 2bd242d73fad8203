#pragma once
// Line helpers shared by the parameter records of the native file.
#include <iosfwd>

#include "core/mystring.h"

class TFileParse;
class TSmartEvent;

// The longest line the native reader takes (longer ones stop a read).
inline constexpr unsigned kMaxRecordLine = 999;

// The rest of the current line: the whole line trimmed, its first word's
// characters removed from the start, trimmed again.
TMyString RecordFieldText(TFileParse& in);
// The rest of the current line after its first tab (a rich text may hold
// blanks); in files that separate fields by blanks, the second word.
// A view into the current line, valid until the next line is read.
const char* RecordTextAfterTab(TFileParse& in);
// A plain text on one record line: a line break inside it would end the
// line, so each is written as a blank; so is every other character of
// asBlanks (a tab in a one-word field, which it would split).
void WriteLineText(std::ostream& os, const char* text, const char* asBlanks = "\r\n");
// keyword + tab + the text as WriteLineText writes it + line end.
void WriteKeywordLine(std::ostream& os, const char* keyword, const char* text, const char* asBlanks = "\r\n");
// keyword + tab + the rich text without carriage returns and line feeds,
// cut to 10000 characters.  An empty rich text is written as the one the
// reader would build from the plain text, so that what was written reads
// back to the same texts.  A rich text that would make the line longer than
// the reader takes is left out (the keyword alone): the reader then builds
// it from the plain text, where a longer line would make the whole file
// unreadable.
void WriteRTFLine(std::ostream& os, const char* keyword, const TMyString& rtf, const char* plain);
// An edge reference: keyword, row name, [bus member position,] "E" + event
// number (when withEvent), "S" + the row's file number.
void WriteEdgeLine(std::ostream& os, const char* keyword, const TSmartEvent& edge, bool withEvent);
