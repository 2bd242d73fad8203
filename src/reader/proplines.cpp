#include "reader/proplines.h"

#include <cstring>

TPropLineResult ReadPropertyLine(TPropList& props, TFileParse& in) {
  if (in.wordCount <= 0 || !in.words) return kPropStored;  // nothing on the line to take
  if (std::strcmp(in.words[0], "PROPS!") == 0) return kPropsEnd;
  if (in.wordCount >= 2) {
    props.AddNoDup(in.words[0], in.words[1]);
    return kPropStored;
  }
  // A multi-line value: its lines are taken whole (tabs, blanks and empty
  // lines included) up to the end mark.
  TMyString propName(in.words[0]);
  TMyString value;
  for (bool first = true;; first = false) {
    if (!in.GetLineOnly()) {
      in.SetReadCode(kReadEarlyEof,
                     "The value of property \"" + propName + "\" has no \"EndMultiLineProp\" line.");
      return kPropReadError;
    }
    const char* line = in.lineBuffer;
    std::size_t n = std::strlen(line);
    if (n && line[n - 1] == '\r') --n;  // a line end written as CR LF
    if (IsEndMultiLinePropLine(line, n)) break;
    if (IsStuffedPropValueLine(line, n)) ++line, --n;
    if (!first) value += '\n';
    value.AddMid(line, 0, static_cast<unsigned>(n));
  }
  props.AddNoDup(propName, value);
  return kPropStored;
}
