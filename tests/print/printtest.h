#pragma once
// Shared pieces of the print tests: field lines fed through the native
// reader's keyword table, a settings cache of its own, and a row source
// over named stand-in rows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/fileparseimp.h"
#include "options/propcache.h"
#include "print/imageview.h"
#include "print/printsettings.h"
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

// Rows of a diagram as the views see them: names at addresses that are
// never followed (the rows subsystem is not needed for the views' records).
class TFakeRows : public IImageViewRows {
 public:
  TFakeRows() { fPrevious = SetImageViewRows(this); }
  ~TFakeRows() override { SetImageViewRows(fPrevious); }

  TSignalObj* Add(const std::string& name, bool hidden = false) {
    fStore.push_back(std::make_unique<char>());
    TSignalObj* row = reinterpret_cast<TSignalObj*>(fStore.back().get());
    rows.push_back({row, name, hidden});
    return row;
  }
  void Remove(TSignalObj* row) {
    for (auto it = rows.begin(); it != rows.end(); ++it)
      if (it->row == row) {
        rows.erase(it);
        return;
      }
  }
  TSignalObj* FindFirstRow(const char* name) override {
    for (const Row& r : rows)
      if (r.name == name) return r.row;
    return nullptr;
  }
  const char* RowName(const TSignalObj* row) override {
    for (const Row& r : rows)
      if (r.row == row) return r.name.c_str();
    return nullptr;
  }
  std::vector<TSignalObj*> HiddenRows() override {
    std::vector<TSignalObj*> h;
    for (const Row& r : rows)
      if (r.hidden) h.push_back(r.row);
    return h;
  }
  std::vector<std::string> Names(const std::vector<TSignalObj*>& list) {
    std::vector<std::string> n;
    for (TSignalObj* row : list) n.push_back(RowName(row) ? RowName(row) : "<gone>");
    return n;
  }

  struct Row {
    TSignalObj* row;
    std::string name;
    bool hidden;
  };
  std::vector<Row> rows;

 private:
  std::vector<std::unique_ptr<char>> fStore;
  IImageViewRows* fPrevious = nullptr;
};

}  // namespace kvprint
