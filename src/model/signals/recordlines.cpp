#include "model/signals/recordlines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <istream>
#include <string_view>
#include <vector>

#include "options/fixtime.h"
#include "reader/blockreaders.h"

namespace {
// The block line keywords by first letter and length: most lines (events
// above all) begin with a letter no keyword has, and of the others most
// match no keyword's length, so a line costs at most a comparison or two
// instead of one per keyword.
struct TBlockKeywords {
  static constexpr std::size_t kLongest = 32;
  std::vector<std::string_view> byLetter[256];
  TBlockKeywords() {
    auto add = [this](std::string_view w) { byLetter[static_cast<unsigned char>(w[0])].push_back(w); };
    for (const char* w : {"HIDDEN", "Bus", "FREE"}) add(w);
    for (int k = 0; k < static_cast<int>(TBlockKind::Count); ++k) add(BlockKindName(static_cast<TBlockKind>(k)));
  }
};
}  // namespace

bool IsBlockLine(const TReadLine& in) {
  if (in.wordCount <= 0 || !in.words) return false;
  const char* w = in.words[0];
  static const TBlockKeywords keywords;
  const std::vector<std::string_view>& candidates = keywords.byLetter[static_cast<unsigned char>(w[0])];
  if (candidates.empty()) return false;
  const std::string_view word(w, strnlen(w, TBlockKeywords::kLongest + 1));
  for (std::string_view k : candidates)
    if (k.size() == word.size() && std::memcmp(k.data(), word.data(), k.size()) == 0) return true;
  return false;
}

std::string EdgeTimeOutOfReach(double earliest, double latest, const char* rowName, double scale) {
  // Times from the latest time on stand for "never" in the diagram, which
  // neither shows nor reaches them: an edge there would end the diagram out
  // of reach, a clock would run its edges out to it, and a diagram that
  // holds one could not be written in a form that reads back.
  const double t = std::max(earliest, latest);
  if (t < kTimeLimit) return {};
  char text[96];
  std::snprintf(text, sizeof text, "edge time %.10g in the waveform of \"", t / scale);
  char limit[64];
  std::snprintf(limit, sizeof limit, "%.10g", kTimeLimit / scale);
  return text + std::string(rowName ? rowName : "") + "\" is not before " + limit + ", the latest time a diagram holds";
}

bool EdgeTimesHeld(TFileParse& in, double earliest, double latest, const char* rowName, int line) {
  const std::string wrong = EdgeTimeOutOfReach(earliest, latest, rowName);
  if (wrong.empty()) return true;
  in.RefuseInput(wrong.c_str(), line);
  return false;
}

TLineMark MarkLine(const TReadLine& in) {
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
