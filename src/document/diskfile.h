#pragma once
// What a diagram knows of the file it came from: the file's size and
// modification time as they were when it was read or last saved, and what
// of it a read that stopped early did not take in.  Save asks before it
// replaces a file that changed since, or one that held more than the
// diagram now does.
#include <cstdint>
#include <string>

struct TDiskFileState {
  std::string path;          // the file as read or saved; empty: no file
  bool present = false;      // the file existed then
  std::int64_t size = 0;
  std::int64_t mtimeNs = 0;  // modification time, nanoseconds
  std::string notRead;       // what the read left out; empty: read whole

  // The state of the file at path now (present false when it is not there).
  static TDiskFileState Of(const std::string& path);
  // True when this names path and the file there is no longer as it was.
  bool ChangedOnDisk() const;
  bool Names(const std::string& other) const;
};

// The diagram's state lives with its document; these reach the active one.
TDiskFileState& ActiveDiskFile();

// After a read (whole or in part) or a save: the file is as it is now.
void RememberDiskFile(const std::string& path, std::string notRead = {});

// The question before a save replaces the file at path: when the diagram
// was read from it only in part, or the file changed on disk since it was
// read or saved, one box says so and asks.  kWrite: go on (also when there
// is nothing to ask); kSaveAs: choose another file; kCancel: save nothing.
enum class TReplaceAnswer { kWrite, kSaveAs, kCancel };
TReplaceAnswer AskBeforeReplacingDiagramFile(const std::string& path);
// The same question for any file whose state at read or save is s: what is
// kept ("diagram", "project") and the box's caption name what is saved.
TReplaceAnswer AskBeforeReplacingFile(const TDiskFileState& s, const std::string& path, const std::string& what,
                                      const std::string& caption);

// What a read that stopped at line `line` of the file left out, in words:
// the lines from there on and the records that begin among them.
std::string DescribeUnreadPart(const std::string& path, int line);

// What a diagram window's caption adds after the file name: " [read-only]"
// for a file the user may not write, " [read in part]" while the diagram
// holds a file that was not read to its end; empty otherwise.
std::string DiskFileCaptionMark(const std::string& path);
