#include "model/signals/recordlines.h"

#include <cstring>
#include <istream>

#include "reader/blockreaders.h"

namespace {
// The first letters of the block line keywords: most lines (events above
// all) begin with another one and need no comparison.
struct TFirstLetters {
  bool letter[256] = {};
  TFirstLetters() {
    for (const char* w : {"HIDDEN", "Bus", "FREE"}) letter[static_cast<unsigned char>(w[0])] = true;
    for (int k = 0; k < static_cast<int>(TBlockKind::Count); ++k)
      letter[static_cast<unsigned char>(BlockKindName(static_cast<TBlockKind>(k))[0])] = true;
  }
};
}  // namespace

bool IsBlockLine(const TFileParse& in) {
  if (in.wordCount <= 0 || !in.words) return false;
  const char* w = in.words[0];
  static const TFirstLetters first;
  if (!first.letter[static_cast<unsigned char>(w[0])]) return false;
  if (std::strcmp(w, "HIDDEN") == 0 || std::strcmp(w, "Bus") == 0 || std::strcmp(w, "FREE") == 0)
    return true;
  for (int k = 0; k < static_cast<int>(TBlockKind::Count); ++k)
    if (std::strcmp(w, BlockKindName(static_cast<TBlockKind>(k))) == 0) return true;
  return false;
}

TLineMark MarkLine(const TFileParse& in) {
  TLineMark mark;
  if (in.streamOffset >= 0)
    mark.position = std::streampos(in.streamOffset);
  else if (in.stream && !in.stream->fail())
    mark.position = in.stream->tellg();
  mark.lineCount = in.lineCount;
  return mark;
}

bool RewindToMark(TFileParse& in, const TLineMark& mark) {
  if (!in.stream || mark.position == std::streampos(-1)) return false;
  in.stream->clear();
  in.stream->seekg(mark.position);
  if (in.stream->fail()) return false;
  if (in.streamOffset >= 0) in.streamOffset = mark.position;
  in.lineCount = mark.lineCount;
  return true;
}
