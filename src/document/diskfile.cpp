/*
 * Snapshots a file's real path, size and modification time at a read or save, keeps that in the
 * active document, and compares it with the disk before a save replaces the file. RememberDiskFile
 * stores the snapshot; the caption mark and the question before a save get it back through
 * ActiveDiskFile. DescribeUnreadPart stands apart: it scans a file whose read stopped early and
 * words the remainder so that it fits after "Not read:".
 */
#include "document/diskfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "document/diagrammanager.h"
#include "platform/msgbox.h"

namespace {

// The form two names of one file share: the file's real path where it
// exists, else the name as given.
std::string DiskFileSameForm(const std::string& path) {
  if (path.empty()) return path;
  // realpath allocates its result, so it is copied and freed here. It fails for a file that does
  // not exist yet, and such a name is compared as given.
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    std::string s = real;
    std::free(real);
    return s;
  }
  return path;
}

std::string DiskFileCount(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The first word of a line and the one after it (tab- or blank-separated).
std::vector<std::string> DiskFileFirstWords(const std::string& line, std::size_t count) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (words.size() < count && at < line.size()) {
    while (at < line.size() && (line[at] == '\t' || line[at] == ' ' || line[at] == '\r')) ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != '\t' && line[end] != ' ' && line[end] != '\r') ++end;
    // Blanks at the end of a line leave end equal to at, so no empty word is added and a blank
    // line gives an empty list.
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace

TDiskFileState TDiskFileState::Of(const std::string& path) {
  TDiskFileState s;
  s.path = DiskFileSameForm(path);
  struct stat st {};
  // A missing file keeps present false with size and time 0, so two snapshots of a missing file
  // compare equal.
  if (!path.empty() && ::stat(s.path.c_str(), &st) == 0) {
    s.present = true;
    s.size = static_cast<std::int64_t>(st.st_size);
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return s;
}

bool TDiskFileState::Names(const std::string& other) const { return !path.empty() && path == DiskFileSameForm(other); }

bool TDiskFileState::ChangedOnDisk() const {
  if (path.empty()) return false;
  const TDiskFileState now = Of(path);
  return now.present != present || now.size != size || now.mtimeNs != mtimeNs;
}

TDiskFileState& ActiveDiskFile() {
  static TDiskFileState none;
  if (TTimingDiagramDocument* doc = GetTimingDocument()) return doc->DiskFile;
  // Without a document each call empties the shared object first, so what a caller wrote into it
  // is gone at the next call.
  return none = TDiskFileState();
}

void RememberDiskFile(const std::string& path, std::string notRead) {
  TDiskFileState& s = ActiveDiskFile();
  s = TDiskFileState::Of(path);
  // Must follow the assignment above, which replaces the whole state and so clears notRead.
  s.notRead = std::move(notRead);
  if (TTimingDiagramDocument* doc = GetTimingDocument()) doc->UpdateCaptions();
}

std::string DiskFileCaptionMark(const std::string& path) {
  std::string mark;
  // A path that is not on disk yet gets no mark; the file has to exist and refuse writing.
  if (!path.empty() && ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) mark += " [read-only]";
  const TDiskFileState& s = ActiveDiskFile();
  if (!s.notRead.empty() && s.Names(path)) mark += " [read in part]";
  return mark;
}

TReplaceAnswer AskBeforeReplacingDiagramFile(const std::string& path) {
  return AskBeforeReplacingFile(ActiveDiskFile(), path, "diagram", "Save");
}

TReplaceAnswer AskBeforeReplacingFile(const TDiskFileState& s, const std::string& path, const std::string& what,
                                      const std::string& caption) {
  if (!s.Names(path)) return TReplaceAnswer::kWrite;
  const bool inPart = !s.notRead.empty();
  const bool changed = s.ChangedOnDisk();
  if (!inPart && !changed) return TReplaceAnswer::kWrite;
  // A file that is gone since has nothing left to lose but what was not read.
  if (!inPart && !TDiskFileState::Of(path).present) return TReplaceAnswer::kWrite;
  std::string text = s.path;
  if (inPart) {
    text += "\nwas read only in part. Not read: " + s.notRead + ".";
    if (changed) text += "\nIt has also been changed on disk since it was read.";
    text += "\n\nSaving over it replaces the file with the part that was read; the rest is lost "
            "(the previous file is kept as its backup).";
  } else {
    text += "\nhas been changed on disk by another program since it was read or last saved.";
    text += "\n\nSaving over it replaces those changes with this " + what + " "
            "(the previous file is kept as its backup).";
  }
  text += "\n\nYes: replace the file.\nNo: save under another name.\nCancel: save nothing.";
  const int answer =
      kv::MessageBox(text, caption, kv::MB_YESNOCANCEL | kv::MB_DEFBUTTON2 | kv::MB_ICONEXCLAMATION);
  if (answer == kv::IDYES) return TReplaceAnswer::kWrite;
  if (answer == kv::IDNO) return TReplaceAnswer::kSaveAs;
  // Whatever is neither Yes nor No saves nothing. No is the default button, so Enter alone does
  // not replace the file.
  return TReplaceAnswer::kCancel;
}

std::string DescribeUnreadPart(const std::string& path, int line) {
  // One pass: a diagram that stopped early may be a large file.
  std::ifstream in(path, std::ios::binary);
  const std::size_t from = line > 0 ? static_cast<std::size_t>(line) : 1;
  std::vector<std::string> rows;
  std::size_t others = 0;
  std::size_t total = 0;
  // The first line of the record the read stopped in (it began after the
  // last "!" before the stop), and whether the next line begins a record.
  std::vector<std::string> stoppedIn;
  bool atStart = true;
  // Sorts a record by its first line: "HIDDEN SIGNAL CLK0" loses its prefix and lists CLK0 as a
  // row, which is why three words are read per line. A row keyword without a name counts among the
  // others.
  auto take = [&](std::vector<std::string> w) {
    if (w[0] == "HIDDEN" && w.size() > 1) w.erase(w.begin());
    const bool row = w[0] == "SIGNAL" || w[0] == "CLOCK" || w[0] == "BUS" || w[0] == "Bus";
    if (row && w.size() > 1)
      rows.push_back(w[1]);
    else
      ++others;
  };
  for (std::string l; std::getline(in, l);) {
    ++total;
    std::vector<std::string> w = DiskFileFirstWords(l, 3);
    if (w.empty()) continue;
    if (w[0] == "!") {
      atStart = true;
      if (total < from) stoppedIn.clear();
      continue;
    }
    if (total < from) {
      if (atStart) stoppedIn = w;
      atStart = false;
      continue;
    }
    if (!stoppedIn.empty()) {
      take(stoppedIn);
      stoppedIn.clear();
    }
    if (atStart) take(w);
    atStart = false;
  }
  // An empty file, or one that cannot be opened, also ends here, as total stays 0.
  if (from > total) return "the end of the file (from line " + std::to_string(from) + " on)";
  std::string text = total == from ? "line " + std::to_string(from)
                                   : "lines " + std::to_string(from) + " to " + std::to_string(total);
  if (!rows.empty()) {
    text += ", with the row" + std::string(rows.size() == 1 ? " " : "s ");
    // Up to 12 names are listed in full; beyond that ten are, so 13 rows end in "and 3 others".
    const std::size_t named = rows.size() > 12 ? 10 : rows.size();
    for (std::size_t i = 0; i < named; ++i) text += (i == 0 ? "" : i + 1 == rows.size() ? " and " : ", ") + rows[i];
    if (named < rows.size()) text += " and " + DiskFileCount(rows.size() - named, "other", "others");
    if (others) text += " and " + DiskFileCount(others, "other record", "other records");
  } else if (others) {
    text += ", with " + DiskFileCount(others, "record", "records");
  }
  return text;
}
