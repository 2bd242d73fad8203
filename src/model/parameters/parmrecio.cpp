#include "model/parameters/parmrecio.h"

#include <cstring>
#include <ostream>
#include <string_view>

#include "model/parameters/parmdata.h"
#include "reader/fileparse.h"

TMyString RecordFieldText(TFileParse& in) {
  const std::string_view v = in.LineAfter(in.wordCount > 0 ? in.words[0].Len() : 0);
  return TMyString(v.data(), 0, static_cast<unsigned>(v.size()));
}

const char* RecordTextAfterTab(TFileParse& in) {
  if (const char* tab = std::strchr(in.lineCopy, '\t')) return tab + 1;
  return in.wordCount > 1 ? static_cast<const char*>(in.words[1]) : "";
}

void WriteLineText(std::ostream& os, const char* text, const char* asBlanks) {
  // Written run by run: most texts hold no character to replace.
  for (const char* p = text ? text : "";;) {
    const std::size_t run = std::strcspn(p, asBlanks);
    os.write(p, static_cast<std::streamsize>(run));
    p += run;
    if (*p == '\0') return;
    os.put(' ');
    ++p;
  }
}

void WriteKeywordLine(std::ostream& os, const char* keyword, const char* text, const char* asBlanks) {
  // A record's lines are mostly short: one put together here goes to the
  // stream in one piece instead of three or four.
  if (!text) text = "";
  const std::size_t k = std::strlen(keyword), n = std::strlen(text);
  char line[256];
  if (k + n + 2 > sizeof line) {
    os.write(keyword, static_cast<std::streamsize>(k)).put('\t');
    WriteLineText(os, text, asBlanks);
    os.put('\n');
    return;
  }
  std::memcpy(line, keyword, k);
  line[k] = '\t';
  char* to = line + k + 1;
  for (const char* p = text;;) {
    const std::size_t run = std::strcspn(p, asBlanks);
    std::memcpy(to, p, run);
    to += run;
    p += run;
    if (*p == '\0') break;
    *to++ = ' ';
    ++p;
  }
  *to++ = '\n';
  os.write(line, static_cast<std::streamsize>(to - line));
}

namespace {
// The first line break among the bytes from p to end, or end.  The bytes
// are searched by the library, not one by one: an RTF text runs to a few
// hundred characters, most of them with no break at all.
const char* NextBreak(const char* p, const char* end) {
  const char* const cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
  const char* const stop = cr ? cr : end;
  const char* const lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
  return lf ? lf : stop;
}
}  // namespace

void WriteRTFLine(std::ostream& os, const char* keyword, const TMyString& rtf, const char* plain) {
  const TMyString made = rtf.Len() ? TMyString() : PlainToRTF(plain);
  const TMyString& source = rtf.Len() ? rtf : made;
  const char* const text = source;
  const std::size_t n = source.Len() < 10000 ? source.Len() : 10000;
  const char* const end = text + n;
  std::size_t breaks = 0;
  for (const char* p = NextBreak(text, end); p != end; p = NextBreak(p + 1, end)) ++breaks;
  const std::size_t keywordLength = std::strlen(keyword);
  os.write(keyword, static_cast<std::streamsize>(keywordLength)).put('\t');
  if (keywordLength + 1 + (n - breaks) <= kMaxRecordLine) {
    for (const char* p = text; p != end;) {
      const char* const stop = NextBreak(p, end);
      os.write(p, static_cast<std::streamsize>(stop - p));
      p = stop;
      while (p != end && (*p == '\r' || *p == '\n')) ++p;
    }
  }
  os.put('\n');
}
