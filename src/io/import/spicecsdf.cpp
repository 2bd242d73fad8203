#include "io/import/spicecsdf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "io/import/importcore.h"
#include "reader/fileparse.h"
#include "reader/fileparseimp.h"

namespace {

constexpr size_t kMaxName = 1023;

const char* Word(const TFileParse& in, int i) { return i >= 0 && i < in.wordCount ? static_cast<const char*>(in.words[i]) : ""; }

bool Begins(const char* word, const char* prefix) { return std::strncmp(word, prefix, std::strlen(prefix)) == 0; }

std::string Where(const TFileParse& in) {
  return std::string("file ") + static_cast<const char*>(in.fileName) + ", line " + std::to_string(in.lineCount);
}

}  // namespace

bool ReadCsdfNodeNames(TFileParse& in, std::vector<std::string>& names, std::string& error) {
  names.clear();
  error.clear();
  // Lines before the header are not the file's.
  bool header = false;
  while (!header && in.GetLineNoDup()) header = Begins(Word(in, 0), "#H");
  long count = -1;
  while (header && count < 0 && in.GetLineNoDup()) {
    for (int i = 0; i < in.wordCount && count < 0; ++i) {
      const char* w = Word(in, i);
      if (!Begins(w, "NODES")) continue;
      // NODES='n': the text from the eighth character, less its last one.
      const size_t n = std::strlen(w);
      const std::string digits = n > 8 ? std::string(w + 7, n - 8) : std::string();
      count = std::strtol(digits.c_str(), nullptr, 10);
      if (count < 0) count = 0;
    }
  }
  const std::string file = static_cast<const char*>(in.fileName);
  if (!header) {
    error = "The file " + file + " is no SPICE CSDF output: its header line \"#H\" is missing.";
    return false;
  }
  if (count < 0) {
    error = "The header of the file " + file + " gives no node count: NODES='n' is missing.";
    return false;
  }
  if (count == 0) {
    error = "The file " + file + " holds no nodes (NODES='0').";
    return false;
  }
  while (in.GetLineNoDup())
    if (Begins(Word(in, 0), "#N")) break;
  if (in.wordCount == 0 || !Begins(Word(in, 0), "#N")) {
    error = "The node names of " + Where(in) + " are missing.";
    return false;
  }
  // Names may also stand on the "#N" line itself, after the keyword.  The
  // header's count is the file's word: a few names are room enough to begin
  // with (NODES='99999' reserved megabytes for every damaged header).
  names.reserve(static_cast<size_t>(std::min<long>(count, 64)));
  std::string pending;
  for (bool first = true;; first = false) {
    // The words are read where the line holds them.
    for (int i = 0; i < in.wordCount; ++i) {
      const char* w = Word(in, i) + (first && i == 0 ? 2 : 0);
      if (!*w || static_cast<long>(names.size()) >= count) continue;
      pending += w;
      if (pending.size() > kMaxName) {
        error = "A node name longer than 1023 characters in " + Where(in) + ".";
        return false;
      }
      if (pending.back() == ';') continue;
      // SPICE quotes its names ('V(OUT)'): the marks are not the name's.
      if (pending.size() >= 2 && (pending[0] == '\'' || pending[0] == '"') && pending.back() == pending[0])
        pending = pending.substr(1, pending.size() - 2);
      // The name ends at a NUL byte in it, as a C string.
      ConvertIllegalCharsToUnderscores(pending.data(), " ");
      names.emplace_back(pending.c_str());
      pending.clear();
    }
    if (static_cast<long>(names.size()) >= count) return true;
    if (!in.GetLineNoDup() || Begins(Word(in, 0), "#C")) break;
  }
  error = "The file ends before its " + std::to_string(count) + " node names (" + Where(in) + ").";
  return false;
}

void ScanCsdfSamples(TFileParse& in, const std::vector<int>& nodes, const std::function<bool(const TCsdfSample&)>& wantValues,
                     const std::function<void(const TCsdfSample&)>& take) {
  int needed = -1;
  for (int n : nodes) needed = std::max(needed, n);
  std::vector<std::string> words;  // the value words of one sample, node order
  std::vector<int> lines;          // and the line of each
  TCsdfSample sample;
  bool have = in.GetLineNoDup();
  while (have && !ImportStopAsked(in)) {
    if (!Begins(Word(in, 0), "#C")) {
      have = in.GetLineNoDup();
      continue;
    }
    sample.time = Word(in, 1);
    sample.seconds = std::atof(Word(in, 1));
    sample.line = in.lineCount;
    sample.values.clear();
    sample.valueCount = 0;
    if (!wantValues(sample)) {
      take(sample);
      have = in.GetLineNoDup();
      continue;
    }
    // The values up to the last wanted node, over as many lines as they
    // take; a line that begins with "#" belongs to what follows.
    size_t count = 0;
    bool pendingLine = false;
    while (static_cast<int>(count) <= needed) {
      have = in.GetLineNoDup();
      if (!have) break;
      if (Begins(Word(in, 0), "#")) {
        pendingLine = true;
        break;
      }
      for (int i = 0; i < in.wordCount; ++i) {
        if (count >= words.size()) words.emplace_back(), lines.emplace_back();
        lines[count] = in.lineCount;
        std::string& w = words[count++];
        w = Word(in, i);
        const size_t colon = w.find(':');
        if (colon != std::string::npos) w.resize(colon);
      }
    }
    sample.valueCount = static_cast<int>(count);
    sample.values.assign(nodes.size(), nullptr);
    sample.valueLines.assign(nodes.size(), 0);
    for (size_t k = 0; k < nodes.size(); ++k)
      if (nodes[k] >= 0 && static_cast<size_t>(nodes[k]) < count) {
        sample.values[k] = words[static_cast<size_t>(nodes[k])].c_str();
        sample.valueLines[k] = lines[static_cast<size_t>(nodes[k])];
      }
    take(sample);
    if (!pendingLine && have) have = in.GetLineNoDup();
  }
}
