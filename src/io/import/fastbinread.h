#pragma once
// THPFastBinRead: the reader of a logic analyzer's fast binary data file.
//
// The file is text tokens with big-endian binary blocks between them.  The
// first pass (StartFunction) builds the record tree of DG
// (io/import/fastbinmodel.h) and notes where each binary block starts,
// skipping its bytes; the second pass (SetupForRead) reads one label's
// values and its data set's sample times into the shared buffers, straight
// from the noted positions.
//
// Every count and length read from the file is checked against the bytes
// that are left, so a truncated or damaged file ends the reading with an
// error that names the offset; nothing is allocated or looped over on the
// strength of a number the file cannot back.  Format errors the layout
// names (an unknown kind word, a missing keyword) are recorded and reading
// goes on; the first error recorded is what HasError and ErrorText report.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "io/import/fastbinmodel.h"

class THPFastBinRead {
 public:
  // Opens the file for binary reading and makes a new data group for it,
  // which DG then names.
  explicit THPFastBinRead(const char* fileName);
  // The same for the bytes of a file already in memory (an input the caller
  // held in a stream), which the reader keeps; fileName names them.
  THPFastBinRead(const char* fileName, std::string bytes);
  // Destroys the reader's data group with every record below it (DG forgets
  // it) and closes the file.
  ~THPFastBinRead();
  THPFastBinRead(const THPFastBinRead&) = delete;
  THPFastBinRead& operator=(const THPFastBinRead&) = delete;

  // The first pass over the whole file.  False when the file could not be
  // opened or the reading stopped before the end (HasError says why).
  bool StartFunction();

  bool IsOpen() const { return fFromMemory || fFile.is_open(); }
  DataGroup* Group() const { return fGroup; }
  // The user chose to read a file whose first line is not the fast binary
  // identification: that line is then no error.
  void AcceptFileId() { fIdAccepted = true; }
  const std::string& GetFileName() const { return fFileName; }
  bool HasError() const { return fError; }
  // The first error: its message and the file offset where it was found.
  const std::string& ErrorMessage() const { return fErrorMessage; }
  int64_t ErrorOffset() const { return fErrorOffset; }
  // "<message> at offset <n>".
  std::string ErrorText() const;
  // Records an error (the error flag, and the message when it is the first).
  void doError(int code, const std::string& message);

  // True when the identifier was registered before; otherwise registers it.
  // Label and integral identifiers share the registry.
  bool inSharedObjects(int32_t id);

  // --- The second pass (io/import/fastbinread.cpp, SetupForRead) ------------
  // Reads the block of the integral data in slot s (of data set d's x-axis
  // while DG's x-axis flag is set, else of label entry e's label data) into
  // value row r; with firstValueOnly only its first element.  The reader's
  // current array settings (the Setup helpers copy them) say how.
  bool readIntegralArray(bool firstPass, int d, int e, int s, int r, bool firstValueOnly);
  // The value of the current bit field in the row that starts at byte i.
  uint32_t extractValue(const unsigned char* rows, int64_t i) const;
  // The same for fields up to 64 bits wide.
  uint64_t extractWideValue(const unsigned char* rows, int64_t i) const;
  // count counted strings from the current position: skipped, or stored in
  // row r of the string data in slot s of label entry e's label data.
  bool readStringBlock(int64_t count, bool skip, int d, int e, int s, int r);

  std::istream& File() { return fIn; }

  // The settings of the block about to be read (second pass).
  bool bitFieldMode = false;
  int rowSize = 1;
  int bitBlockValue = 0;
  int startBit = 0;
  int fieldWidth = 0;
  int invert = 0;
  int signedness = 1;
  int elementBits = 8;
  int64_t filePosition = 0;
  int64_t elementCount = 0;

 private:
  struct TStop {};  // the reading cannot go on
  [[noreturn]] void Stop(const std::string& message);

  // Tokens of the text layout.
  int64_t Offset();
  int64_t Remaining();
  void SkipWhite();
  int64_t ReadInt(int64_t lo, int64_t hi, const char* what);
  int32_t ReadInt32(const char* what) { return static_cast<int32_t>(ReadInt(INT32_MIN, INT32_MAX, what)); }
  // A count of records or elements that each need at least perItem bytes of
  // what is left of the file.
  int64_t ReadCount(const char* what, int64_t perItem);
  std::string ReadWord();
  std::string ReadLine();
  std::string ReadBackquoted();
  uint32_t ReadU32();
  void SkipBytes(int64_t n, const char* what);
  bool ReadBytes(int64_t pos, int64_t n, std::vector<unsigned char>& out);

  void readDataGroup();
  void readDataSet();
  void readLabelEntry();
  void readLabelData();
  void readIntegralData();
  void readIntegralArrayFirstPass();
  void readBitPackedData();
  void readBitBlock();
  void readStringData();
  void readXaxis();
  void readAbscissaData();
  void readPeriodic();
  void readTimeTags();
  void readTimeCorrelationInfo();
  void readStateCorrelationInfo();
  void readVerticalHeader();
  void readScopeHeader();
  void readDefaultOrdinateHeader() {}
  void readAttributes();
  void readTrailer();

  // The record that receives integral data now: the x-axis while the x-axis
  // flag is set, otherwise the label data being read.
  IntegralData* NewestIntegralData();
  IntegralData* CreateIntegralData(const std::string& kind);
  // Shared bit-packed or string data: the slot of the current entry refers
  // to the label whose data was written first.
  void ReferToEarlierLabel(IntegralData* current);

  // Sets the size and makes the data group (both constructors).
  void Begin();

  std::string fFileName;
  std::ifstream fFile;
  std::istringstream fBytes;
  bool fFromMemory = false;
  std::istream& fIn;  // fFile, or fBytes for a file read from memory
  DataGroup* fGroup = nullptr;
  bool fIdAccepted = false;
  int64_t fSize = 0;
  bool fError = false;
  std::string fErrorMessage;
  int64_t fErrorOffset = -1;
  int fErrorLevel = 100;
  int fCurrentDataSet = 0;
  int fCurrentLabel = 0;
  // The label data whose records are being read; the entry's slot may by
  // then refer to an earlier label.
  LabelData* fReadingData = nullptr;
  std::unordered_set<int32_t> fIds;  // label and integral identifiers seen
};

// The reader of the current import (owned by the import, io/import/fastbin.h).
extern THPFastBinRead* gReader;

// The values of label entry e of data set d and its data set's sample times
// into the shared buffers (which must exist); sets the label's retrieval
// table.  False when the blocks could not be read.
bool SetupForRead(int d, int e);
// The number of samples a label delivers: its values as the x-axis counts
// them, never more than its block holds.
int64_t LabelSampleCount(const LabelEntry& entry);
// The number of sample times of data set d the x-axis can back.
int64_t DataSetSampleCount(int d);
