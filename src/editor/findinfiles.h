#pragma once
// The search behind find in files: one compiled pattern, applied to one
// text file at a time, each matching line listed in the report window's
// Grep tab.
#include <memory>
#include <string>

#include "editor/regex.h"

class TReportWindow;
class TGrepTab;

class TMyGrep {
 public:
  // Takes the report window and its Grep tab, and empties the tab.
  TMyGrep();
  ~TMyGrep();
  TMyGrep(const TMyGrep&) = delete;
  TMyGrep& operator=(const TMyGrep&) = delete;

  void SetPattern(const char* pattern);
  // Brings the Grep tab to the front and empties it.
  void ClearPreviousResults();
  // Lists every matching line of the file; a file that cannot be read adds
  // nothing.  Answers the number of lines listed.
  int FindInFile(const char* path);
  // The length of the first match in the line, 0 when none.
  int Match(const char* line) const;

  bool IsRecursive() const { return fRecursive; }
  void SetRecursive(bool recursive) { fRecursive = recursive; }

 private:
  TReportWindow* fWindow;
  TGrepTab* fGrepTab;
  std::unique_ptr<TRegExp> fPattern;
  bool fRecursive = false;
};
