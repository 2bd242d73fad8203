#include "io/import/fastbinmodel.h"

#include <cstring>

DataGroup* DG = nullptr;
std::vector<int32_t> gDataArray;
std::vector<int32_t> gDataArrayForGlitch;
std::vector<long double> gLongDataArray;
std::vector<long double> gLongValueArray;

void FreeFastBinBuffers() {
  std::vector<int32_t>().swap(gDataArray);
  std::vector<int32_t>().swap(gDataArrayForGlitch);
  std::vector<long double>().swap(gLongDataArray);
  std::vector<long double>().swap(gLongValueArray);
}

// --- Helpers -------------------------------------------------------------------

int64_t MyPower10(int n) {
  int64_t r = 1;
  for (int i = 0; i < n; ++i) r = static_cast<int64_t>(static_cast<uint64_t>(r) * 10u);
  return r;
}

void StripLeadingSign(std::string& text) {
  if (!text.empty()) text.erase(0, 1);
}

int64_t _atoi64(const std::string& text) {
  std::string t = text;
  int64_t sign = 1;
  if (!t.empty() && t[0] == '-') {
    sign = -1;
    StripLeadingSign(t);
  } else if (!t.empty() && t[0] == '+') {
    StripLeadingSign(t);
  }
  // Unsigned arithmetic: a garbage or overlong text wraps instead of
  // overflowing.
  uint64_t sum = 0;
  const size_t n = t.size();
  for (size_t k = 0; k < n; ++k) {
    const int64_t digit = static_cast<unsigned char>(t[k]) - '0';
    sum += static_cast<uint64_t>(digit) * static_cast<uint64_t>(MyPower10(static_cast<int>(n - 1 - k)));
  }
  return static_cast<int64_t>(sum * static_cast<uint64_t>(sign));
}

void StripLineFeedFromString(std::string& text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
}

namespace {
// A line end may be CR LF in files that went through another system.
void StripLineEnd(std::string& text) {
  StripLineFeedFromString(text);
  if (!text.empty() && text.back() == '\r') text.pop_back();
}
}  // namespace

// --- Integral data -------------------------------------------------------------

void IntegralData::CreateArray(int row, int64_t) {
  if (row == 0) fArray[0] = TValueBuffer::Data;
  if (row == 1) fArray[1] = TValueBuffer::Glitch;
}

void IntegralData::CreateLongArray(int row, int64_t, TValueBuffer buffer) {
  if (ValidRow(row)) fLong[row] = buffer;
}

void IntegralData::CreateStringArray(int row, int64_t count) {
  if (!ValidRow(row)) return;
  fStrings[row].assign(count > 0 ? static_cast<size_t>(count) : 0u, std::string());
}

std::string* IntegralData::CreateStringArray(int row, int64_t index, int64_t length) {
  if (!ValidRow(row) || index < 0 || static_cast<size_t>(index) >= fStrings[row].size()) return nullptr;
  std::string& s = fStrings[row][static_cast<size_t>(index)];
  s.assign(length > 0 ? static_cast<size_t>(length) : 0u, '\0');
  return &s;
}

const std::string* IntegralData::GetString(int row, int64_t element) const {
  if (!ValidRow(row) || element < 0 || static_cast<size_t>(element) >= fStrings[row].size()) return nullptr;
  return &fStrings[row][static_cast<size_t>(element)];
}

bool IntegralData::IsBitPackedData() const { return std::strcmp(GetTypeName(), "BitPackedData") == 0; }
bool IntegralData::IsIntegralArray() const { return std::strcmp(GetTypeName(), "IntegralArray") == 0; }
bool IntegralData::IsStringData() const { return std::strcmp(GetTypeName(), "StringData") == 0; }

void IntegralData::CopySettingsFrom(const IntegralData& earlier) {
  SetFilePosition(earlier.GetFilePosition());
  SetNumberOfBits(earlier.GetNumberOfBits());
  SetSignedness(earlier.GetSignedness());
  SetNumberOfElements(earlier.GetNumberOfElements());
  SetStuckString(earlier.GetStuckString());
}

void BitPackedData::SetStuckString(const std::string& s) {
  fStuck = s;
  StripLineEnd(fStuck);
}

std::unique_ptr<IntegralData> NewIntegralData(std::string kind) {
  StripLineEnd(kind);
  if (kind == "BitPackedData") return std::make_unique<BitPackedData>();
  if (kind == "StringData") return std::make_unique<StringData>();
  static const char* const kArrays[] = {"IntegralArray<signed8>",    "IntegralArray<signed16>",
                                        "IntegralArray<signed32>",   "IntegralArray<signed64>",
                                        "IntegralArray<unsigned8>",  "IntegralArray<unsigned16>",
                                        "IntegralArray<unsigned32>", "IntegralArray<unsigned64>"};
  for (const char* k : kArrays)
    if (kind == k) return std::make_unique<IntegralArray>();
  return nullptr;
}

IntegralData* TIntegralSlots::CreateNewIntegralData(const std::string& kind) {
  fSlots.push_back(NewIntegralData(kind));
  return fSlots.back().get();
}

IntegralData* TIntegralSlots::Get(int slot) const {
  return slot >= 0 && static_cast<size_t>(slot) < fSlots.size() ? fSlots[static_cast<size_t>(slot)].get() : nullptr;
}

// --- Label data ----------------------------------------------------------------

void LabelData::SetRetrievalData(int integralIndex, int row, const std::string& kind) {
  if (row < 0 || row >= IntegralData::kRows) return;
  if (fRetrieval.size() <= static_cast<size_t>(row)) fRetrieval.resize(static_cast<size_t>(row) + 1);
  fRetrieval[static_cast<size_t>(row)] = {integralIndex, kind};
}

const LabelData::TRetrieval* LabelData::Retrieval(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= fRetrieval.size()) return nullptr;
  const TRetrieval& r = fRetrieval[static_cast<size_t>(row)];
  return r.index == -99 ? nullptr : &r;
}

bool LabelData::GetRetrievalData(int row, int& integralIndex, int& kind) const {
  const TRetrieval* r = Retrieval(row);
  integralIndex = r ? r->index : -99;
  kind = !r ? -1 : r->kind == "LongArray" ? 1 : r->kind == "StringArray" ? 2 : 0;
  return r != nullptr;
}

namespace {
template <class T>
T At(const std::vector<T>& buffer, int64_t element) {
  return element >= 0 && static_cast<size_t>(element) < buffer.size() ? buffer[static_cast<size_t>(element)] : T();
}

long double LongAt(TValueBuffer b, int64_t element) {
  if (b == TValueBuffer::Long) return At(gLongDataArray, element);
  if (b == TValueBuffer::LongValues) return At(gLongValueArray, element);
  return 0;
}
}  // namespace

int32_t LabelData::GetDataArray(int row, int64_t element) const {
  const TRetrieval* r = Retrieval(row);
  const IntegralData* o = r ? GetIntegralData(r->index) : nullptr;
  if (!o) return 0;
  switch (o->ArrayBuffer(row)) {
    case TValueBuffer::Data: return At(gDataArray, element);
    case TValueBuffer::Glitch: return At(gDataArrayForGlitch, element);
    default: return 0;
  }
}

int64_t LabelData::GetLongDataArray(int row, int64_t element) const {
  const TRetrieval* r = Retrieval(row);
  const IntegralData* o = r ? GetIntegralData(r->index) : nullptr;
  return o ? static_cast<int64_t>(LongAt(o->LongArrayBuffer(row), element)) : 0;
}

std::string LabelData::GetStringArray(int row, int64_t element) const {
  const TRetrieval* r = Retrieval(row);
  const IntegralData* o = r ? GetIntegralData(r->index) : nullptr;
  const std::string* s = o ? o->GetString(row, element) : nullptr;
  return s ? *s : std::string();
}

bool LabelData::IsGlitch() const { return std::strcmp(GetTypeName(), "Glitch") == 0; }
bool LabelData::IsStates() const { return std::strcmp(GetTypeName(), "States") == 0; }
bool LabelData::IsNoData() const { return std::strcmp(GetTypeName(), "NoData") == 0; }
bool LabelData::IsStateCount() const { return std::strcmp(GetTypeName(), "StateCount") == 0; }
bool LabelData::IsAnalog() const { return std::strcmp(GetTypeName(), "Analog") == 0; }
bool LabelData::IsText() const { return std::strcmp(GetTypeName(), "TextLines") == 0; }

void Analog::CreateNewVerticalHeader(const std::string& text) {
  std::string kind = text;
  StripLineEnd(kind);
  if (kind == "DefaultOrdinateHeader") fHeader = std::make_unique<TDefaultOrdinateHeader>();
  else if (kind == "ScopeHeader") fHeader = std::make_unique<TScopeHeader>();
}

void Analog::SetAnalogUnits(const std::string& units) {
  fUnits = units;
  StripLineEnd(fUnits);
}

// --- Label entries -------------------------------------------------------------

void LabelEntry::SetLabelName(std::string name) {
  StripLineEnd(name);
  fName = std::move(name);
}

LabelData* LabelEntry::CreateNewLabelData(const std::string& kind) {
  if (kind == "States") fData = std::make_unique<States>();
  else if (kind == "NoData") fData = std::make_unique<NoData>();
  else if (kind == "StateCount") fData = std::make_unique<StateCount>();
  else if (kind == "Glitch") fData = std::make_unique<Glitch>();
  else if (kind == "Analog") fData = std::make_unique<Analog>();
  else if (kind == "TextLines") fData = std::make_unique<TTextData>();
  else return nullptr;
  return fData.get();
}

// --- X-axis --------------------------------------------------------------------

int64_t AbscissaDataType::GetLongDataArray(int64_t index) const {
  const IntegralData* o = GetIntegralData(0);
  return o ? static_cast<int64_t>(LongAt(o->LongArrayBuffer(0), index)) : 0;
}

bool AbscissaDataType::IsTimeTags() const { return std::strcmp(GetTypeName(), "TimeTags") == 0; }
bool AbscissaDataType::IsPeriodic() const { return std::strcmp(GetTypeName(), "Periodic") == 0; }
bool AbscissaDataType::IsAbscissaData() const { return std::strcmp(GetTypeName(), "AbscissaData") == 0; }

void Periodic::SetOrigin(const std::string& text) {
  fOriginText = text;
  StripLineEnd(fOriginText);
  fOrigin = _atoi64(fOriginText);
}

void Periodic::SetIncrement(const std::string& text) {
  fIncrementText = text;
  StripLineEnd(fIncrementText);
  fIncrement = _atoi64(fIncrementText);
  if (fFemto) fIncrement = static_cast<int64_t>(static_cast<double>(fIncrement) / 1000.0);
}

// --- Data sets -----------------------------------------------------------------

void DataSet::SetNumberOfLabelEntries(int n) {
  fEntries.assign(n > 0 ? static_cast<size_t>(n) : 0u, nullptr);
  fAliased.assign(fEntries.size(), false);
}

LabelEntry* DataSet::CreateNewLabelEntry() {
  if (static_cast<size_t>(fLast + 1) >= fEntries.size()) return nullptr;
  fOwned.push_back(std::make_unique<LabelEntry>());
  fEntries[static_cast<size_t>(++fLast)] = fOwned.back().get();
  return fOwned.back().get();
}

LabelEntry* DataSet::GetLabelEntry(int i) const {
  return i >= 0 && static_cast<size_t>(i) < fEntries.size() ? fEntries[static_cast<size_t>(i)] : nullptr;
}

void DataSet::ReferToEarlierEntry(int i, LabelEntry* earlier) {
  if (i < 0 || static_cast<size_t>(i) >= fEntries.size() || !earlier) return;
  fEntries[static_cast<size_t>(i)] = earlier;
  fAliased[static_cast<size_t>(i)] = true;
}

bool DataSet::IsReferringSlot(int i) const {
  return i >= 0 && static_cast<size_t>(i) < fAliased.size() && fAliased[static_cast<size_t>(i)];
}

AbscissaDataType* DataSet::CreateNewAbscissaDataType(const std::string& kind) {
  fXAxis.reset();
  if (kind == "AbscissaData") fXAxis = std::make_unique<AbscissaData>();
  else if (kind == "Periodic") fXAxis = std::make_unique<Periodic>(false);
  else if (kind == "PeriodicFemto") fXAxis = std::make_unique<Periodic>(true);
  else if (kind == "TimeTags") fXAxis = std::make_unique<TimeTags>();
  return fXAxis.get();
}

TimeCorrelationInfo* DataSet::CreateNewTimeCorrelationInfo() {
  fTime = std::make_unique<TimeCorrelationInfo>();
  return fTime.get();
}

StateCorrelationInfo* DataSet::CreateNewStateCorrelationInfo() {
  fState = std::make_unique<StateCorrelationInfo>();
  return fState.get();
}

// --- Data group ----------------------------------------------------------------

void DataGroup::SetFileID(std::string id) {
  StripLineEnd(id);
  fFileId = std::move(id);
}

void DataGroup::SetNumberOfDataSets(int n) {
  fSets.clear();
  fSets.resize(n > 0 ? static_cast<size_t>(n) : 0u);
  fLast = -1;
}

DataSet* DataGroup::CreateNewDataSet() {
  if (static_cast<size_t>(fLast + 1) >= fSets.size()) return nullptr;
  fSets[static_cast<size_t>(++fLast)] = std::make_unique<DataSet>();
  return fSets[static_cast<size_t>(fLast)].get();
}

DataSet* DataGroup::GetDataSet(int i) const {
  return i >= 0 && static_cast<size_t>(i) < fSets.size() ? fSets[static_cast<size_t>(i)].get() : nullptr;
}

bool DataGroup::GetObjectWithSameLabelID(int& d, int& l, int32_t id) const {
  for (int j = 0; j <= d; ++j) {
    const DataSet* set = GetDataSet(j);
    if (!set) continue;
    const int last = j < d ? set->GetNumberOfLabelEntries() - 1 : l;
    for (int k = 0; k <= last; ++k) {
      if (j == d && k == l) continue;
      const LabelEntry* e = set->GetLabelEntry(k);
      if (e && !set->IsReferringSlot(k) && e->GetLabelID() == id && !e->IsShared()) {
        d = j, l = k;
        return true;
      }
    }
  }
  return false;
}

bool DataGroup::GetObjectWithSameIntegralID(int& d, int& l, int& i, int32_t id) const {
  auto matches = [id](const IntegralData* o) { return o && o->GetIntegralID() == id && !o->IsShared(); };
  for (int j = 0; j <= d; ++j) {
    const DataSet* set = GetDataSet(j);
    if (!set) continue;
    const int last = j < d ? set->GetNumberOfLabelEntries() - 1 : l;
    for (int k = 0; k <= last; ++k) {
      const LabelEntry* e = set->GetLabelEntry(k);
      const LabelData* data = e && !set->IsReferringSlot(k) ? e->GetLabelData() : nullptr;
      for (int s = 0; data && s <= 3; ++s) {
        if (j == d && k == l && s == i) continue;
        if (matches(data->GetIntegralData(s))) {
          d = j, l = k, i = s;
          return true;
        }
      }
    }
    for (int s = 0; fAbscissa && set->GetXAxis() && s <= 3; ++s) {
      if (matches(set->GetXAxis()->GetIntegralData(s))) {
        d = j, l = -1, i = s;
        return true;
      }
    }
  }
  return false;
}
