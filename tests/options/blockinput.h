#pragma once
// A native diagram text opened in the real reader and positioned just after
// the keyword line of its first block, as the reader frame hands a block to
// its block reader.
#include <sstream>
#include <string>

#include "reader/fieldtypes.h"
#include "reader/fileparsehost.h"
#include "reader/fileparseimp.h"

class TBlockInput {
 public:
  // version: the version text of the header ("7.0b", "2.00", "5.0").
  TBlockInput(const std::string& keyword, const std::string& body, const std::string& version = "7.0b")
      : fIn("Veduvi Duvidid Evavov v" + version + " - Output File\n\n" + keyword + "\n" + body) {
    reader.OpenFromStream(fIn);
    reader.fileName = "test.tim";
    reader.DetermineInputFileType();
    reader.fieldSeparator = reader.GetFileVersion() > 20 ? '\t' : ' ';
    reader.FindNextKeyWord();
  }
  ~TBlockInput() { reader.CloseWithoutDeleting(); }
  TBlockInput(const TBlockInput&) = delete;
  TBlockInput& operator=(const TBlockInput&) = delete;

  TFileParseImp reader;

 private:
  std::istringstream fIn;
};

// Records where the reader sends the scroll values of a PROJECT block.
class TScrollRecorder : public IFileParseHost {
 public:
  void ApplyScrollPos(double a, double b, double c) override { scroll = {a, b, c}; }
  std::vector<double> scroll;
};
