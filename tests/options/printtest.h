#pragma once
// Shared pieces of the print-settings tests: field lines fed through the
// native reader's keyword table and a settings cache of its own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "options/printsettings.h"
#include "options/propcache.h"
#include "reader/fileparseimp.h"
#include "support/testutil.h"

namespace kvprint {

inline const char* kHeader70 = "Veduvi Duvidid Evavov v7.0b - Output File\n\n";

// Reads field lines as a block reader would: each line classified by the
// keyword table and offered to the settings with word 1 as its value.
// Returns the first words of the lines the settings did not take.
inline std::vector<std::string> FeedLines(TTimingPrintSettings& s, const std::string& lines) {
  std::istringstream in(kHeader70 + lines);
  TFileParseImp r;
  EXPECT_TRUE(r.OpenFromStream(in));
  EXPECT_EQ(r.DetermineInputFileType(), kFileNative);
  r.fieldSeparator = '\t';
  std::vector<std::string> refused;
  for (;;) {
    TFieldType code = r.ReadNextField();
    if (code == kFieldEndOfInput) break;
    const char* value = r.wordCount > 1 ? static_cast<const char*>(r.GetStringFromArray(1)) : "";
    if (!s.ReadIn(code, value)) refused.emplace_back(static_cast<const char*>(r.GetStringFromArray(0)));
  }
  r.CloseWithoutDeleting();
  return refused;
}

// A settings cache on a file of its own, installed as the program's cache
// for the life of the object.
class TScopedCache {
 public:
  explicit TScopedCache(const std::string& path) : cache(path), fPrevious(gPropCache) { gPropCache = &cache; }
  ~TScopedCache() { gPropCache = fPrevious; }
  TScopedCache(const TScopedCache&) = delete;
  TScopedCache& operator=(const TScopedCache&) = delete;
  TPropCache cache;

 private:
  TPropCache* fPrevious;
};

}  // namespace kvprint
