#pragma once
// The records of a logic analyzer's fast binary data file in memory.
//
// A file is one data group (DG) of data sets; a data set holds label
// entries (named groups of analyzer channels), an x-axis that gives the
// sample times, and the correlation records that align data sets with each
// other.  The records keep the structure and settings of the file, never
// its sample values: an integral data record notes where its binary block
// lies, and the second reading (io/import/fastbinread.h) fills the value
// rows in buffers that all labels share.
//
// Ownership runs down the tree.  A data set slot may refer to an earlier
// label entry (a label whose data was written once and is only named again):
// such a slot does not own its entry, so every record is destroyed once.
//
// The original record layout has fixed capacities (100 attributes, 100
// integral data slots, 10 value rows ...); here the lists grow with the
// file, which the reader bounds by the size of the file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// 10^n by repeated multiplication; 1 for n <= 0.
int64_t MyPower10(int n);
// Drops the first character of text.
void StripLeadingSign(std::string& text);
// A decimal text as a 64-bit integer: one leading "-" or "+" is dropped (the
// minus makes the result negative); every other character c adds
// (c - '0') x 10^(its distance from the end).  Characters are not checked,
// so a text with a letter gives a meaningless value; the sum wraps instead
// of overflowing.
int64_t _atoi64(const std::string& text);
// Drops one final line-end character.
void StripLineFeedFromString(std::string& text);

// Which shared buffer a value row refers to.
enum class TValueBuffer : int8_t { None, Data, Glitch, Long, LongValues };

// --- Integral data -------------------------------------------------------------

class IntegralData {
 public:
  static constexpr int kRows = 10;
  virtual ~IntegralData() = default;
  virtual const char* GetTypeName() const { return "IntegralData"; }

  void SetIntegralID(int32_t id) { fId = id; }
  int32_t GetIntegralID() const { return fId; }
  void SetShared(bool on) { fShared = on; }
  bool IsShared() const { return fShared; }
  void SetFilePosition(int64_t pos) { fFilePos = pos; }
  int64_t GetFilePosition() const { return fFilePos; }
  virtual void SetRowSize(int) {}
  int GetRowSize() const { return fRowSize; }
  virtual void SetNumberOfBits(int) {}
  virtual int GetNumberOfBits() const { return -99; }
  virtual void SetSignedness(int) {}
  virtual int GetSignedness() const { return -99; }
  virtual void SetNumberOfElements(int64_t) {}
  int64_t GetNumberOfElements() const { return fCount; }
  virtual void SetStuckString(const std::string&) {}
  virtual std::string GetStuckString() const { return std::string(); }
  virtual void SetBitBlockValue(int) {}
  virtual void SetWidth(int) {}
  int GetWidth() const { return fWidth; }
  virtual void SetInvert(int) {}
  int GetInvert() const { return fInvert; }
  virtual void SetStartBit(int) {}
  int GetStartBit() const { return fStartBit; }

  // Row 0 refers to gDataArray, row 1 to gDataArrayForGlitch (other rows
  // stay unset); the buffers are sized by the import, not by count.
  void CreateArray(int row, int64_t count);
  // The row refers to the shared 64-bit buffer: gLongDataArray for the
  // sample times, gLongValueArray for a label's 64-bit values.
  void CreateLongArray(int row, int64_t count, TValueBuffer buffer = TValueBuffer::Long);
  // An owned row of count empty strings (replacing what the row held).
  void CreateStringArray(int row, int64_t count);
  // The text of slot index of the row, made length characters long.
  std::string* CreateStringArray(int row, int64_t index, int64_t length);

  TValueBuffer ArrayBuffer(int row) const { return ValidRow(row) ? fArray[row] : TValueBuffer::None; }
  TValueBuffer LongArrayBuffer(int row) const { return ValidRow(row) ? fLong[row] : TValueBuffer::None; }
  // The string at element of the row; null when there is none.
  const std::string* GetString(int row, int64_t element) const;

  bool IsBitPackedData() const;
  bool IsIntegralArray() const;
  bool IsStringData() const;

  // The settings a shared object takes over from the earlier one.
  void CopySettingsFrom(const IntegralData& earlier);

 protected:
  static bool ValidRow(int row) { return row >= 0 && row < kRows; }

  int32_t fId = 0;
  bool fShared = false;
  int64_t fFilePos = 0;
  int64_t fCount = 0;
  TValueBuffer fArray[kRows] = {};
  TValueBuffer fLong[kRows] = {};
  std::vector<std::string> fStrings[kRows];
  int fStartBit = 0;
  int fWidth = -99;
  int fInvert = 0;
  int fRowSize = 1;
  int fBits = -99;
  int fSignedness = -99;
  std::string fStuck;
  int fBitBlockValue = 0;
};

// count elements of 8, 16, 32 or 64 bits.
class IntegralArray : public IntegralData {
 public:
  const char* GetTypeName() const override { return "IntegralArray"; }
  void SetNumberOfBits(int bits) override { fBits = bits; }
  int GetNumberOfBits() const override { return fBits; }
  void SetSignedness(int s) override { fSignedness = s; }
  int GetSignedness() const override { return fSignedness; }
  void SetNumberOfElements(int64_t n) override { fCount = n; }
};

// A bit field inside fixed-size sample rows; the rows themselves are the
// integral array in the next slot of the label data.
class BitPackedData : public IntegralData {
 public:
  const char* GetTypeName() const override { return "BitPackedData"; }
  void SetRowSize(int n) override { fRowSize = n; }
  void SetStuckString(const std::string& s) override;
  std::string GetStuckString() const override { return fStuck; }
  void SetBitBlockValue(int v) override { fBitBlockValue = v; }
  void SetWidth(int w) override { fWidth = w; }
  void SetInvert(int v) override { fInvert = v; }
  void SetStartBit(int b) override { fStartBit = b; }
};

// count strings, each a 4-byte length and that many bytes.
class StringData : public IntegralData {
 public:
  const char* GetTypeName() const override { return "StringData"; }
  void SetNumberOfElements(int64_t n) override { fCount = n; }
};

// Creates the integral data of a kind word (line end removed first):
// "BitPackedData", "StringData" or one of the eight integral array kinds
// "IntegralArray<signed8>" ... "IntegralArray<unsigned64>"; null otherwise.
std::unique_ptr<IntegralData> NewIntegralData(std::string kind);

// Slots of integral data: the index advances before the kind is looked at,
// so an unknown kind leaves an empty slot and the next record goes after it.
class TIntegralSlots {
 public:
  IntegralData* CreateNewIntegralData(const std::string& kind);
  IntegralData* Get(int slot) const;
  int GetLastIntegralIndex() const { return static_cast<int>(fSlots.size()) - 1; }

 private:
  std::vector<std::unique_ptr<IntegralData>> fSlots;
};

// --- Vertical headers of analog labels ----------------------------------------

class TVerticalHeader {
 public:
  virtual ~TVerticalHeader() = default;
  virtual const char* GetTypeName() const = 0;
  virtual void SetFirstFloat(float) {}
  virtual void SetSecondFloat(float) {}
  virtual void SetFirstInt(int32_t) {}
  virtual void SetSecondInt(int32_t) {}
};

class TDefaultOrdinateHeader : public TVerticalHeader {
 public:
  const char* GetTypeName() const override { return "DefaultOrdinateHeader"; }
};

class TScopeHeader : public TVerticalHeader {
 public:
  const char* GetTypeName() const override { return "ScopeHeader"; }
  void SetFirstFloat(float v) override { first = v; }
  void SetSecondFloat(float v) override { second = v; }
  void SetFirstInt(int32_t v) override { firstInt = v; }
  void SetSecondInt(int32_t v) override { secondInt = v; }
  float first = 0, second = 0;
  int32_t firstInt = 0, secondInt = 0;
};

// --- Label data ----------------------------------------------------------------

class LabelData {
 public:
  virtual ~LabelData() = default;
  virtual const char* GetTypeName() const = 0;
  virtual void CreateNewVerticalHeader(const std::string&) {}
  virtual void SetAnalogUnits(const std::string&) {}

  void SetAttributeBits(int32_t v) { fAttributes.push_back(v); }
  const std::vector<int32_t>& GetAttributes() const { return fAttributes; }
  IntegralData* CreateNewIntegralData(const std::string& kind) { return fIntegral.CreateNewIntegralData(kind); }
  IntegralData* GetIntegralData(int slot) const { return fIntegral.Get(slot); }
  int GetLastIntegralIndex() const { return fIntegral.GetLastIntegralIndex(); }

  // Which integral data holds a value row: kind 0 "Array", 1 "LongArray",
  // 2 "StringArray".  False (index -99) when the row is unset.
  void SetRetrievalData(int integralIndex, int row, const std::string& kind);
  bool GetRetrievalData(int row, int& integralIndex, int& kind) const;
  // The value at element of a row, read from the shared buffer that the
  // row's integral data refers to; 0 (empty for strings) outside it.
  int32_t GetDataArray(int row, int64_t element) const;
  int64_t GetLongDataArray(int row, int64_t element) const;
  std::string GetStringArray(int row, int64_t element) const;

  bool IsGlitch() const;
  bool IsStates() const;
  bool IsNoData() const;
  bool IsStateCount() const;
  bool IsAnalog() const;
  bool IsText() const;

 private:
  struct TRetrieval {
    int index = -99;
    std::string kind;
  };
  const TRetrieval* Retrieval(int row) const;

  TIntegralSlots fIntegral;
  std::vector<int32_t> fAttributes;
  std::vector<TRetrieval> fRetrieval;
};

class States : public LabelData {
 public:
  const char* GetTypeName() const override { return "States"; }
};
class NoData : public LabelData {
 public:
  const char* GetTypeName() const override { return "NoData"; }
};
class StateCount : public LabelData {
 public:
  const char* GetTypeName() const override { return "StateCount"; }
};
class Glitch : public LabelData {
 public:
  const char* GetTypeName() const override { return "Glitch"; }
};
class TTextData : public LabelData {
 public:
  const char* GetTypeName() const override { return "TextLines"; }
};
class Analog : public LabelData {
 public:
  const char* GetTypeName() const override { return "Analog"; }
  void CreateNewVerticalHeader(const std::string& kind) override;
  void SetAnalogUnits(const std::string& units) override;
  TVerticalHeader* GetVerticalHeader() const { return fHeader.get(); }
  const std::string& GetUnits() const { return fUnits; }

 private:
  std::unique_ptr<TVerticalHeader> fHeader;
  std::string fUnits;
};

// --- Label entries -------------------------------------------------------------

class LabelEntry {
 public:
  void SetShared(bool on) { fReference = on; }
  bool IsShared() const { return fReference; }
  void SetLabelID(int32_t id) { fId = id; }
  int32_t GetLabelID() const { return fId; }
  void SetLabelName(std::string name);
  const std::string& GetLabelName() const { return fName; }
  void SetAttributeBits(int32_t v) { fAttributes.push_back(v); }
  const std::vector<int32_t>& GetAttributes() const { return fAttributes; }
  LabelData* GetLabelData() const { return fData.get(); }
  // Creates the label data of a kind word ("States", "NoData", "StateCount",
  // "Glitch", "Analog", "TextLines"); any other word creates nothing.
  LabelData* CreateNewLabelData(const std::string& kind);
  void SetOneBit(bool on) { fOneBit = on; }
  bool IsOneBit() const { return fOneBit; }

 private:
  bool fReference = false;
  int32_t fId = 0;
  std::string fName;
  std::unique_ptr<LabelData> fData;
  std::vector<int32_t> fAttributes;
  bool fOneBit = false;
};

// --- X-axis --------------------------------------------------------------------

class AbscissaDataType {
 public:
  virtual ~AbscissaDataType() = default;
  virtual const char* GetTypeName() const = 0;
  void SetNumberOfSamples(int64_t n) { fSamples = n; }
  int64_t GetNumberOfSamples() const { return fSamples; }
  void SetSecondCount(int64_t n) { fSecond = n; }
  int64_t GetSecondCount() const { return fSecond; }
  void SetAttributeBits(int32_t v) { fAttributes.push_back(v); }
  const std::vector<int32_t>& GetAttributes() const { return fAttributes; }
  IntegralData* CreateNewIntegralData(const std::string& kind) { return fIntegral.CreateNewIntegralData(kind); }
  IntegralData* GetIntegralData(int slot) const { return fIntegral.Get(slot); }
  int GetLastIntegralIndex() const { return fIntegral.GetLastIntegralIndex(); }
  virtual void SetOrigin(const std::string&) {}
  int64_t GetOrigin() const { return fOrigin; }
  virtual void SetIncrement(const std::string&) {}
  int64_t GetIncrement() const { return fIncrement; }
  // The sample time at index: row 0 of the first integral data.
  int64_t GetLongDataArray(int64_t index) const;
  bool IsTimeTags() const;
  bool IsPeriodic() const;
  bool IsAbscissaData() const;

 protected:
  int64_t fSamples = 0;
  int64_t fSecond = 0;
  std::vector<int32_t> fAttributes;
  TIntegralSlots fIntegral;
  int64_t fOrigin = 0;
  int64_t fIncrement = 10;
};

class AbscissaData : public AbscissaDataType {
 public:
  const char* GetTypeName() const override { return "AbscissaData"; }
};

class Periodic : public AbscissaDataType {
 public:
  explicit Periodic(bool femto) : fFemto(femto) {}
  const char* GetTypeName() const override { return "Periodic"; }
  void SetOrigin(const std::string& text) override;
  // A femtosecond increment becomes picoseconds (divided by 1000, truncated).
  void SetIncrement(const std::string& text) override;
  bool IsFemto() const { return fFemto; }
  const std::string& GetOriginText() const { return fOriginText; }
  const std::string& GetIncrementText() const { return fIncrementText; }

 private:
  bool fFemto;
  std::string fOriginText, fIncrementText;
};

class TimeTags : public AbscissaDataType {
 public:
  const char* GetTypeName() const override { return "TimeTags"; }
};

// --- Correlation ---------------------------------------------------------------

class TimeCorrelationInfo {
 public:
  void SetOffset(const std::string& text) { fOffset = _atoi64(text); }
  int64_t GetOffset() const { return fOffset; }
  int32_t first = 0, second = 0;

 private:
  int64_t fOffset = 0;
};

class StateCorrelationInfo {
 public:
  void SetOffset(const std::string& text) { fOffset = text; }
  const std::string& GetOffset() const { return fOffset; }

 private:
  std::string fOffset;
};

// --- Data sets and the data group ---------------------------------------------

class DataSet {
 public:
  void SetNumberOfLabelEntries(int n);
  int GetNumberOfLabelEntries() const { return static_cast<int>(fEntries.size()); }
  // An empty entry in the slot after the last created one; null when every
  // slot is taken.
  LabelEntry* CreateNewLabelEntry();
  int GetLastLabelIndex() const { return fLast; }
  // The entry of slot i (its own or an earlier one it refers to); null for
  // an empty slot or an index outside the array.
  LabelEntry* GetLabelEntry(int i) const;
  // Makes slot i refer to an earlier entry it does not own; the entry the
  // slot held is kept until the data set is destroyed.
  void ReferToEarlierEntry(int i, LabelEntry* earlier);
  // True when slot i holds an entry of another slot.
  bool IsReferringSlot(int i) const;

  // "AbscissaData", "Periodic", "PeriodicFemto" or "TimeTags"; any other
  // kind creates nothing (and drops an earlier x-axis).
  AbscissaDataType* CreateNewAbscissaDataType(const std::string& kind);
  AbscissaDataType* GetXAxis() const { return fXAxis.get(); }
  TimeCorrelationInfo* CreateNewTimeCorrelationInfo();
  TimeCorrelationInfo* GetTimeCorrelation() const { return fTime.get(); }
  StateCorrelationInfo* CreateNewStateCorrelationInfo();
  StateCorrelationInfo* GetStateCorrelation() const { return fState.get(); }

 private:
  std::vector<LabelEntry*> fEntries;                // by slot; may alias
  std::vector<std::unique_ptr<LabelEntry>> fOwned;  // what this set made
  std::vector<bool> fAliased;
  int fLast = -1;
  std::unique_ptr<AbscissaDataType> fXAxis;
  std::unique_ptr<TimeCorrelationInfo> fTime;
  std::unique_ptr<StateCorrelationInfo> fState;
};

class DataGroup {
 public:
  void SetFileName(const std::string& name) { fFileName = name; }
  const std::string& GetFileName() const { return fFileName; }
  void SetFileID(std::string id);
  const std::string& GetFileID() const { return fFileId; }
  void SetVersion(int major, int minor) { fMajor = major, fMinor = minor; }
  int GetMajorVersion() const { return fMajor; }
  int GetMinorVersion() const { return fMinor; }
  void SetCorrelationBits(int32_t v) { fCorrBits.push_back(v); }
  const std::vector<int32_t>& GetCorrelationBits() const { return fCorrBits; }
  void SetCrossCorrelationID(int32_t a, int32_t b) { fCross[0] = a, fCross[1] = b; }
  int32_t GetCrossCorrelationID(int i) const { return fCross[i & 1]; }
  void SetNumberOfDataSets(int n);
  int GetNumberOfDataSets() const { return static_cast<int>(fSets.size()); }
  // An empty data set in the slot after the last created one; null when
  // every slot is taken.
  DataSet* CreateNewDataSet();
  DataSet* GetDataSet(int i) const;
  int GetLastDataSetIndex() const { return fLast; }

  void SetProcessingLabelEntry(bool on) { Processing(on, false, false); }
  void SetProcessingLabelData(bool on) { Processing(false, on, false); }
  void SetProcessingAbscissaData(bool on) { Processing(false, false, on); }
  bool IsProcessingLabelEntry() const { return fLabelEntry; }
  bool IsProcessingLabelData() const { return fLabelData; }
  bool IsProcessingAbscissaData() const { return fAbscissa; }

  // The first label entry with the identifier at or before the position
  // (data set d, label l), the position itself excepted, that is no
  // reference entry.  Earlier data sets are searched whole.
  bool GetObjectWithSameLabelID(int& d, int& l, int32_t id) const;
  // The first integral data with the identifier in slots 0 to 3 of the label
  // data at or before (d, l), the slot (d, l, i) itself excepted, that is
  // not shared; while the x-axis flag is set also the x-axes' slots (label
  // index -1 when found there).  Earlier data sets are searched whole.
  bool GetObjectWithSameIntegralID(int& d, int& l, int& i, int32_t id) const;

 private:
  void Processing(bool entry, bool data, bool axis) { fLabelEntry = entry, fLabelData = data, fAbscissa = axis; }

  std::string fFileId;
  int fMajor = 0, fMinor = 0;
  std::vector<int32_t> fCorrBits;
  int32_t fCross[2] = {0, 0};
  std::vector<std::unique_ptr<DataSet>> fSets;
  int fLast = -1;
  bool fLabelEntry = false, fLabelData = false, fAbscissa = false;
  std::string fFileName;
};

// The data group of the file being read; owned by the reader.
extern DataGroup* DG;

// The value buffers of the second reading, shared by all labels: each label
// is read into them just before it is loaded.
extern std::vector<int32_t> gDataArray;           // row 0 of a label
extern std::vector<int32_t> gDataArrayForGlitch;  // row 1 of a glitch label
extern std::vector<long double> gLongDataArray;   // the sample times
// A label's own 64-bit values: kept apart from the sample times, which
// would otherwise overwrite them.
extern std::vector<long double> gLongValueArray;
// Releases the four buffers.
void FreeFastBinBuffers();
