#pragma once
// Import of a logic analyzer's fast binary data file, in two steps.
//
// HPFASTBIN_To_IF checks the file's first two lines, reads its records
// (THPFastBinRead) and offers one signal per label in the loader's tree;
// then the filter file chooses, or the import dialog lets the user choose,
// and the loader's LoadSelectedSignals reads the chosen labels' values.
//
// The loader owns the file's reader: while a loader lives, gReader and DG
// are its reader and records, and deleting the loader (the dialog's OK and
// Cancel, or the import itself after a filtered load) releases them with
// the shared value buffers.
#include <istream>
#include <memory>
#include <string>

#include "io/import/fastbinread.h"
#include "io/import/signalloader.h"

class TFileParse;

class THPFastBinarySignalLoader : public TSignalLoader {
 public:
  explicit THPFastBinarySignalLoader(std::unique_ptr<THPFastBinRead> reader);
  ~THPFastBinarySignalLoader() override;
  void LoadSelectedSignals(TSigList* list) override;
  THPFastBinRead* Reader() const { return fReader.get(); }

 private:
  std::unique_ptr<THPFastBinRead> fReader;
};

// The converter "HPFASTBIN_To_IF": true when the file was taken in (the
// signals offered in the import dialog, or those the filter file names
// loaded); false when the user declined the file, it could not be opened,
// or its records could not be read (reported, naming the offset).
bool HPFASTBIN_To_IF(TFileParse& reader);

// Reads the file's first two lines: the identification line must be
// exactly "HPLogic_Fast_Binary_Format_Data_File" and the version 1.0;
// otherwise the user is asked whether to go on.  False when declined.
// identityOk tells whether the first line was right; the prompts name path.
bool ValidHPFastBinFile(std::istream& file, bool* identityOk = nullptr, const std::string& path = std::string());
