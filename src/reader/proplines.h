#pragma once
// The property block of a record (core/prop.h) as the record readers read
// it, one line at a time, through the native reader.
#include "core/prop.h"
#include "reader/fileparse.h"

// How ReadPropertyLine left the block.
enum TPropLineResult {
  kPropStored,     // a property was read and stored
  kPropsEnd,       // the line "PROPS!": the block is over
  kPropReadError,  // the input ended inside a multi-line value (read code 1 set)
};

// Reads the property block line that is the reader's current line (its
// first word is no keyword of the record): "PROPS!", a "name<TAB>value"
// line, or the name line of a multi-line value, whose lines it then reads
// up to "EndMultiLineProp".  Values are stored with AddNoDup.
TPropLineResult ReadPropertyLine(TPropList& props, TFileParse& in);
