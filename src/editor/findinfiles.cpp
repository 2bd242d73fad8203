#include "editor/findinfiles.h"

#include <fstream>

#include "editor/reporttabs.h"

TMyGrep::TMyGrep() : fWindow(GetReportWnd()), fGrepTab(fWindow ? fWindow->GrepTab : nullptr) {
  if (fGrepTab) fGrepTab->ClearResults();
}

TMyGrep::~TMyGrep() = default;

void TMyGrep::SetPattern(const char* pattern) { fPattern = std::make_unique<TRegExp>(pattern ? pattern : ""); }

void TMyGrep::ClearPreviousResults() {
  // The window may have forgotten its Grep tab since (closed by a script).
  fWindow = GetReportWnd();
  fGrepTab = fWindow ? fWindow->GrepTab : nullptr;
  if (!fGrepTab) return;
  fWindow->setFocus();
  fWindow->SelectTab(fGrepTab);
  fGrepTab->setFocus();
  fGrepTab->ClearResults();
}

int TMyGrep::Match(const char* line) const {
  if (!fPattern || !fPattern->Compiled() || !line) return 0;
  unsigned length = 0;
  fPattern->find(line, &length, 0);
  return static_cast<int>(length);
}

int TMyGrep::FindInFile(const char* path) {
  if (!path || !fPattern || !fPattern->Compiled()) return 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  fWindow = GetReportWnd();
  fGrepTab = fWindow ? fWindow->GrepTab : nullptr;
  int found = 0;
  int number = 0;
  std::string line;
  // Lines are read whole, so a long line keeps the numbers of the lines
  // after it right; a carriage return before the newline is not text.
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t skip = 0;
    while (skip < line.size() && line[skip] == ' ') ++skip;
    if (Match(line.c_str() + skip) > 0) {
      ++found;
      if (fGrepTab) fGrepTab->SetGrepString(path, number, line.c_str());
    }
  }
  return found;
}
