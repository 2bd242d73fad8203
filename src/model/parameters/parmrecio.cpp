#include "model/parameters/parmrecio.h"

#include <cstring>
#include <ostream>

#include "model/parameters/parmdata.h"
#include "reader/fileparse.h"

TMyString RecordFieldText(TFileParse& in) {
  TMyString line(in.lineCopy);
  line.Trim(1, '\0');
  const unsigned keyword = in.wordCount > 0 ? in.words[0].Len() : 0;
  line.Delete(0, keyword);
  line.Trim(1, '\0');
  return line;
}

TMyString RecordTextAfterTab(TFileParse& in) {
  if (const char* tab = std::strchr(in.lineCopy, '\t')) return TMyString(tab + 1);
  return in.wordCount > 1 ? TMyString(static_cast<const char*>(in.words[1])) : TMyString();
}

void WriteLineText(std::ostream& os, const char* text) {
  for (const char* p = text ? text : ""; *p; ++p) os << (*p == '\r' || *p == '\n' ? ' ' : *p);
}

void WriteRTFLine(std::ostream& os, const char* keyword, const TMyString& rtf, const char* plain) {
  TMyString text = mid(rtf.Len() ? rtf : PlainToRTF(plain), 0, 10000);
  text.StripCRLF();
  os << keyword << '\t';
  if (std::strlen(keyword) + 1 + text.Len() <= kMaxRecordLine) os << text;
  os << '\n';
}
