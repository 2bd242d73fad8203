/*
 * Parses text tokens and big-endian blocks in two passes that meet in the record tree under DG.
 * StartFunction walks from data group to data set, label entry and integral data; each level
 * stores its index in fCurrentDataSet or fCurrentLabel, and the readers below find their record
 * through those indexes and DG's processing flags. An error that leaves the next token unfindable
 * throws TStop, while others are only recorded. SetupForRead then copies one block's noted
 * settings into gReader's public fields and has readIntegralArray or readStringBlock decode it. It
 * therefore needs gReader set and a finished first pass.
 */
#include "io/import/fastbinread.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

// The constructors do not assign this. SetupForRead returns false while it is null, and the
// helpers below SetupForRead use it without a test of their own.
THPFastBinRead* gReader = nullptr;

namespace {

// Compared as a prefix only, so whatever follows on the first line, its line end included, is
// accepted.
constexpr const char* kFileId = "HPLogic_Fast_Binary_Format_Data_File";
constexpr int kMaxLine = 1023;   // longest text line, line end included
// Largest row size readBitBlock accepts, in bytes; the bit count of a row, at most 524288, then
// fits easily in an int.
constexpr int kMaxRowSize = 1 << 16;

// Takes an int so that the result of peek can be passed as it is. End of file matches none of the
// characters, which is what ends the loop in SkipWhite.
bool IsWhite(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// fIn is bound as a std::istream to fFile, which must already be constructed by then; that holds
// because the class declares fFile before fIn.
THPFastBinRead::THPFastBinRead(const char* fileName) : fFileName(fileName ? fileName : ""), fIn(fFile) {
  fFile.open(fFileName, std::ios::in | std::ios::binary);
  Begin();
}

// fFile is never opened here, so fFromMemory is what makes IsOpen true.
THPFastBinRead::THPFastBinRead(const char* fileName, std::string bytes)
    : fFileName(fileName ? fileName : ""), fBytes(std::move(bytes)), fFromMemory(true), fIn(fBytes) {
  Begin();
}

void THPFastBinRead::Begin() {
  // After a failed open the size stays 0, but the group is still made, so Group() and DG are set
  // even for a file that cannot be read.
  if (fIn) {
    fIn.seekg(0, std::ios::end);
    fSize = static_cast<int64_t>(fIn.tellg());
    fIn.seekg(0);
    if (fSize < 0) fSize = 0;
  }
  fGroup = new DataGroup;
  fGroup->SetFileName(fFileName);
  DG = fGroup;
}

THPFastBinRead::~THPFastBinRead() {
  // DG is cleared only while it still names this reader's group; a group made by a later reader
  // stays in place.
  if (DG == fGroup) DG = nullptr;
  delete fGroup;
  if (gReader == this) gReader = nullptr;
}

std::string THPFastBinRead::ErrorText() const {
  // A negative offset means that the file was not open when the error was recorded, so there is no
  // place to name.
  if (fErrorOffset < 0) return fErrorMessage;
  return fErrorMessage + " at offset " + std::to_string(fErrorOffset);
}

void THPFastBinRead::doError(int, const std::string& message) {
  // Later errors are often consequences of the first, whose message and offset are therefore kept;
  // they only set the flag again.
  if (!fError) {
    fErrorMessage = message;
    // Trailing line ends belong to the old report texts, not to the message.
    while (!fErrorMessage.empty() && fErrorMessage.back() == '\n') fErrorMessage.pop_back();
    fErrorOffset = IsOpen() ? Offset() : -1;
  }
  fError = true;
}

// Records the error and unwinds to the nearest catch of TStop, so callers need no return after it.
// StartFunction, the first-pass branch of readIntegralArray and the storing branch of
// readStringBlock are the places that catch it.
void THPFastBinRead::Stop(const std::string& message) {
  doError(fErrorLevel, message);
  throw TStop{};
}

// insert reports false in second for a value already present. The first call with 7 returns false
// and registers it, the next call with 7 returns true.
bool THPFastBinRead::inSharedObjects(int32_t id) { return !fIds.insert(id).second; }

// --- Tokens ----------------------------------------------------------------------

int64_t THPFastBinRead::Offset() {
  // A get or read that ran into the end leaves the stream failed, and tellg would then give -1.
  // Clearing it and seeking to the end makes the reported offset the file size.
  if (!fIn) {
    fIn.clear();
    fIn.seekg(0, std::ios::end);
  }
  const auto p = static_cast<int64_t>(fIn.tellg());
  // A peek at the end may set only the end-of-file bit, which passes the test above but can still
  // make tellg fail; the position is then the end.
  return p < 0 ? fSize : p;
}

int64_t THPFastBinRead::Remaining() { return std::max<int64_t>(0, fSize - Offset()); }

void THPFastBinRead::SkipWhite() {
  while (IsWhite(fIn.peek())) fIn.get();
}

// Reads an optional sign and decimal digits and leaves the character after them unread. From "12
// ab" it returns 12 and the space stays in the stream, which matters to callers that go on with
// ReadLine.
int64_t THPFastBinRead::ReadInt(int64_t lo, int64_t hi, const char* what) {
  SkipWhite();
  if (fIn.peek() == std::char_traits<char>::eof()) Stop("Unexpected end of file");
  std::string digits;
  if (fIn.peek() == '-' || fIn.peek() == '+') digits += static_cast<char>(fIn.get());
  while (std::isdigit(fIn.peek()) && digits.size() < 20) digits += static_cast<char>(fIn.get());
  // Rejects both an empty text and a sign with no digit after it.
  if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits.back())))
    Stop(std::string("A number was expected for the ") + what);
  // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would be
  // taken for a new one.
  errno = 0;
  const long long v = std::strtoll(digits.c_str(), nullptr, 10);
  // The loop above stops at 20 characters, sign included; a digit still waiting means the number
  // was cut and counts as out of range.
  if (errno == ERANGE || std::isdigit(fIn.peek()) || v < lo || v > hi)
    Stop(std::string("The ") + what + " " + digits + " is out of range");
  return v;
}

int64_t THPFastBinRead::ReadCount(const char* what, int64_t perItem) {
  const int64_t n = ReadInt(0, INT32_MAX, what);
  // Dividing what is left avoids the overflow that multiplying n could cause. With 10 bytes left
  // and 4 per item, 2 items pass and 3 stop the reading. The max keeps a perItem of 0 from
  // dividing by zero.
  if (n > Remaining() / std::max<int64_t>(1, perItem))
    Stop(std::string("The count of ") + what + ", " + std::to_string(n) + ", is more than the rest of the file can hold");
  return n;
}

// The white space that ends the word stays unread. A word of exactly 1023 characters passes; one
// more character stops the reading.
std::string THPFastBinRead::ReadWord() {
  SkipWhite();
  std::string w;
  while (fIn.peek() != std::char_traits<char>::eof() && !IsWhite(fIn.peek())) {
    if (static_cast<int>(w.size()) >= kMaxLine) Stop("A word longer than 1023 characters");
    w += static_cast<char>(fIn.get());
  }
  if (w.empty()) Stop("Unexpected end of file");
  return w;
}

// The returned text keeps its line end. Leading white space is not skipped, so a caller that has
// just read a number or word must call SkipWhite first or it gets only the rest of that line.
std::string THPFastBinRead::ReadLine() {
  std::string line;
  int c;
  while ((c = fIn.get()) != std::char_traits<char>::eof()) {
    line += static_cast<char>(c);
    if (c == '\n') break;
    if (static_cast<int>(line.size()) >= kMaxLine) Stop("A line longer than 1023 characters");
  }
  if (line.empty()) Stop("Unexpected end of file");
  // A last line without a line end finishes on a failed get. Its text is still valid, so the fail
  // bit goes and only the end-of-file bit stays.
  fIn.clear(fIn.rdstate() & ~std::ios::failbit);
  return line;
}

// Spaces and line ends between the quotes are kept, and the text may be empty. White space after
// the closing quote is consumed, so the stream rests on the next token.
std::string THPFastBinRead::ReadBackquoted() {
  SkipWhite();
  if (fIn.peek() == std::char_traits<char>::eof()) Stop("Unexpected end of file");
  if (fIn.peek() != '`') Stop("A text between backquotes was expected");
  fIn.get();
  std::string text;
  int c;
  while ((c = fIn.get()) != '`') {
    if (c == std::char_traits<char>::eof()) Stop("Unexpected end of file in a text between backquotes");
    if (static_cast<int>(text.size()) >= kMaxLine) Stop("A name longer than 1023 characters");
    text += static_cast<char>(c);
  }
  SkipWhite();
  return text;
}

uint32_t THPFastBinRead::ReadU32() {
  unsigned char b[4];
  if (Remaining() < 4 || !fIn.read(reinterpret_cast<char*>(b), 4)) Stop("Unexpected end of file");
  // Builds the value from the bytes in file order, whatever the byte order of the machine: 00 00
  // 01 02 gives 258.
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[3];
}

void THPFastBinRead::SkipBytes(int64_t n, const char* what) {
  // n may equal what is left, which puts the stream exactly at the end.
  if (n < 0 || n > Remaining())
    Stop(std::string("The ") + what + " of " + std::to_string(n) + " bytes runs past the end of the file");
  fIn.seekg(n, std::ios::cur);
}

bool THPFastBinRead::ReadBytes(int64_t pos, int64_t n, std::vector<unsigned char>& out) {
  // Comparing n with fSize - pos, once pos is known to be in range, avoids overflow in pos + n.
  // The test comes before the resize, so a length the file cannot back allocates nothing.
  if (pos < 0 || n < 0 || pos > fSize || n > fSize - pos) return false;
  out.resize(static_cast<size_t>(n));
  // seekg does nothing on a failed stream, so the state left by an earlier read at the end must go
  // first. Afterwards the stream stands behind the n bytes, where readStringBlock expects the next
  // length.
  fIn.clear();
  fIn.seekg(pos);
  return n == 0 || static_cast<bool>(fIn.read(reinterpret_cast<char*>(out.data()), n));
}

// --- The first pass --------------------------------------------------------------

bool THPFastBinRead::StartFunction() {
  if (!IsOpen()) {
    doError(fErrorLevel, "The file could not be opened");
    return false;
  }
  // Set again because another reader constructed in between would have turned DG to its own group.
  DG = fGroup;
  try {
    readDataGroup();
  } catch (const TStop&) {
    return false;
  }
  // Errors that were recorded without stopping also give false, although the pass went through to
  // the end.
  return !fError;
}

void THPFastBinRead::readDataGroup() {
  const std::string id = ReadLine();
  // A foreign first line is recorded but reading goes on. AcceptFileId has an effect only when it
  // is called before StartFunction.
  if (id.compare(0, std::strlen(kFileId), kFileId) != 0 && !fIdAccepted) doError(fErrorLevel, "NOT HPLogic fast binary data format file");
  DG->SetFileID(id);
  const int major = ReadInt32("major version");
  const int minor = ReadInt32("minor version");
  DG->SetVersion(major, minor);
  const int64_t n = ReadCount("correlation bits", 2);
  // The same setter takes the count first and then each value: for two bits 5 and 6 it is called
  // with 2, 5 and 6.
  DG->SetCorrelationBits(static_cast<int32_t>(n));
  for (int64_t i = 0; i < n; ++i) DG->SetCorrelationBits(ReadInt32("correlation bit"));
  const int32_t a = ReadInt32("cross-correlation identifier");
  const int32_t b = ReadInt32("cross-correlation identifier");
  DG->SetCrossCorrelationID(a, b);
  // A data set takes at least its label count, x-axis and correlation lines.
  DG->SetNumberOfDataSets(static_cast<int>(ReadCount("data sets", 16)));
  for (int j = 0; j < DG->GetNumberOfDataSets(); ++j) {
    DG->CreateNewDataSet();
    // readDataSet finds its record by this index, so call j of CreateNewDataSet has to make record
    // j. The index must be set before the call, and readers further down use it too.
    fCurrentDataSet = j;
    readDataSet();
  }
}

void THPFastBinRead::readDataSet() {
  DataSet* set = DG->GetDataSet(fCurrentDataSet);
  // The sections have no lengths of their own. Each reader must consume exactly its own text, in
  // this order, or the next one starts in the wrong place.
  set->SetNumberOfLabelEntries(static_cast<int>(ReadCount("label entries", 2)));
  for (int j = 0; j < set->GetNumberOfLabelEntries(); ++j) {
    set->CreateNewLabelEntry();
    fCurrentLabel = j;
    readLabelEntry();
  }
  readXaxis();
  readTimeCorrelationInfo();
  readStateCorrelationInfo();
  readTrailer();
}

void THPFastBinRead::readLabelEntry() {
  DataSet* set = DG->GetDataSet(fCurrentDataSet);
  LabelEntry* entry = set->GetLabelEntry(fCurrentLabel);
  const int32_t id = ReadInt32("label identifier");
  entry->SetLabelID(id);
  // A repeated identifier is the whole entry in the file: no name, data or attributes follow, so
  // returning here leaves the stream at the next entry.
  if (inSharedObjects(id)) {
    entry->SetShared(true);
    return;
  }
  entry->SetLabelName(ReadBackquoted());
  readLabelData();
  // The entry has its own attributes after those of its label data. readLabelData has switched its
  // flag off again by now, so this flag alone sends them to the entry.
  DG->SetProcessingLabelEntry(true);
  readAttributes();
  DG->SetProcessingLabelEntry(false);
}

void THPFastBinRead::readLabelData() {
  LabelEntry* entry = DG->GetDataSet(fCurrentDataSet)->GetLabelEntry(fCurrentLabel);
  const std::string kind = ReadWord();
  fReadingData = entry->CreateNewLabelData(kind);
  if (!fReadingData) {
    doError(fErrorLevel, "Invalid LabelData object");
    return;
  }
  // Glitch carries two integral records; Analog carries one, then a vertical header and a units
  // word. A kind that gets a record but matches no branch goes straight on to its attributes.
  if (kind == "States" || kind == "StateCount" || kind == "TextLines") {
    readIntegralData();
  } else if (kind == "Glitch") {
    readIntegralData();
    readIntegralData();
  } else if (kind == "Analog") {
    readIntegralData();
    readVerticalHeader();
    fReadingData->SetAnalogUnits(ReadWord());
  }
  DG->SetProcessingLabelData(true);
  readAttributes();
  DG->SetProcessingLabelData(false);
}

IntegralData* THPFastBinRead::CreateIntegralData(const std::string& kind) {
  if (DG->IsProcessingAbscissaData()) {
    AbscissaDataType* x = DG->GetDataSet(fCurrentDataSet)->GetXAxis();
    return x ? x->CreateNewIntegralData(kind) : nullptr;
  }
  return fReadingData ? fReadingData->CreateNewIntegralData(kind) : nullptr;
}

// Finds the record made last, so the readers need no pointer passed down. Once a nested
// readIntegralData has made another record the answer changes, which is why callers fetch it at
// their start.
IntegralData* THPFastBinRead::NewestIntegralData() {
  if (DG->IsProcessingAbscissaData()) {
    AbscissaDataType* x = DG->GetDataSet(fCurrentDataSet)->GetXAxis();
    return x ? x->GetIntegralData(x->GetLastIntegralIndex()) : nullptr;
  }
  return fReadingData ? fReadingData->GetIntegralData(fReadingData->GetLastIntegralIndex()) : nullptr;
}

void THPFastBinRead::readIntegralData() {
  const std::string kind = ReadWord();
  IntegralData* o = CreateIntegralData(kind);
  // The x-axis takes only integral arrays; bit fields and strings are refused here before any of
  // their fields are read.
  if (DG->IsProcessingAbscissaData() && kind.compare(0, 14, "IntegralArray<") != 0)
    Stop("Time tags must be an integral array");
  if (kind == "BitPackedData" || kind == "StringData") {
    if (!o) Stop("Invalid LabelData object");
  }
  if (kind == "BitPackedData") {
    readBitPackedData();
  } else if (kind == "StringData") {
    readStringData();
  } else if (kind.compare(0, 14, "IntegralArray<") == 0) {
    // The prefix has 14 characters. "IntegralArray<unsigned16>" leaves "unsigned16>", and atoi
    // from character 8 reads 16 and stops at the bracket.
    const std::string rest = kind.substr(14);
    if (rest.compare(0, 6, "signed") == 0) {
      signedness = 1;
      elementBits = std::atoi(rest.c_str() + 6);
    } else if (rest.compare(0, 8, "unsigned") == 0) {
      signedness = -1;
      elementBits = std::atoi(rest.c_str() + 8);
    } else {
      // Without the element width the block's length is unknown: nothing
      // after it can be found.
      Stop("Invalid IntegralArray object");
    }
    if (!o) Stop("Invalid IntegralArray object");
    readIntegralArrayFirstPass();
  } else {
    Stop("Invalid LabelData object");
  }
}

void THPFastBinRead::readIntegralArrayFirstPass() {
  IntegralData* o = NewestIntegralData();
  const int32_t id = ReadInt32("integral identifier");
  if (inSharedObjects(id)) {
    // Marked before the search so that the object cannot find itself.
    o->SetShared(true);
    // The search starts from the present place and, when it succeeds, d, l and i name the place of
    // the earlier record. A negative l then means that it belongs to the x-axis and not to a
    // label.
    int d = fCurrentDataSet, l = fCurrentLabel;
    int i = DG->IsProcessingAbscissaData() ? DG->GetDataSet(d)->GetXAxis()->GetLastIntegralIndex()
                                           : fReadingData->GetLastIntegralIndex();
    if (DG->GetObjectWithSameIntegralID(d, l, i, id)) {
      const DataSet* set = DG->GetDataSet(d);
      const IntegralData* earlier =
          l < 0 ? set->GetXAxis()->GetIntegralData(i) : set->GetLabelEntry(l)->GetLabelData()->GetIntegralData(i);
      o->CopySettingsFrom(*earlier);
    }
    // Set even when the search finds nothing; the record then has its identifier but no copied
    // block settings.
    o->SetIntegralID(id);
    return;
  }
  const int bytes = elementBits / 8;
  elementCount = ReadCount("elements", bytes);
  SkipWhite();
  // The binary block starts right after this line's end, so the position is taken at once. White
  // space must not be skipped here, since data bytes may have the same values as spaces or line
  // ends.
  const std::string line = ReadLine();
  filePosition = Offset();
  o->SetNumberOfBits(elementBits);
  o->SetSignedness(signedness);
  o->SetIntegralID(id);
  o->SetNumberOfElements(elementCount);
  o->SetStuckString(line);
  o->SetFilePosition(filePosition);
  // Moves over the data without reading it: 100 elements of 16 bits skip 200 bytes. The position
  // noted above is what the second pass reads from.
  SkipBytes(elementCount * bytes, "integral array");
}

void THPFastBinRead::ReferToEarlierLabel(IntegralData* current) {
  current->SetShared(true);
  int d = fCurrentDataSet, l = fCurrentLabel, i = fReadingData->GetLastIntegralIndex();
  // Without an earlier record, or with one on the x-axis, there is no label to refer to and only
  // the shared mark remains.
  if (!DG->GetObjectWithSameIntegralID(d, l, i, current->GetIntegralID()) || l < 0) return;
  LabelEntry* earlier = DG->GetDataSet(d)->GetLabelEntry(l);
  // The earlier record can lie in this same label, for instance when the second record of a Glitch
  // repeats the first. The entry must not be made to refer to itself.
  if (earlier && !(d == fCurrentDataSet && l == fCurrentLabel))
    DG->GetDataSet(fCurrentDataSet)->ReferToEarlierEntry(fCurrentLabel, earlier);
}

void THPFastBinRead::readBitPackedData() {
  IntegralData* o = NewestIntegralData();
  const int32_t id = ReadInt32("integral identifier");
  o->SetIntegralID(id);
  if (inSharedObjects(id)) {
    ReferToEarlierLabel(o);
    return;
  }
  startBit = ReadInt32("start bit");
  fieldWidth = ReadInt32("field width");
  invert = ReadInt32("invert flag");
  o->SetStartBit(startBit);
  o->SetWidth(fieldWidth);
  o->SetInvert(invert);
  if (fieldWidth == 1) DG->GetDataSet(fCurrentDataSet)->GetLabelEntry(fCurrentLabel)->SetOneBit(true);
  SkipWhite();
  o->SetStuckString(ReadLine());
  bitFieldMode = true;
  readBitBlock();
  bitFieldMode = false;
  // The row size is known only after readBitBlock, hence the late test; o still names the bit
  // field although the rows are now the newest record. With 2-byte rows, start 12 and width 4 just
  // fit, while width 5 does not. The rows were skipped by their own length, so reading can go on.
  if (fieldWidth < 1 || fieldWidth > 64 || startBit < 0 ||
      static_cast<int64_t>(startBit) + fieldWidth > static_cast<int64_t>(o->GetRowSize()) * 8)
    doError(fErrorLevel, "Bit field outside its sample row");
}

void THPFastBinRead::readBitBlock() {
  IntegralData* o = NewestIntegralData();
  // The lower limit of 1 matters because the second pass divides the block length by the row size.
  rowSize = static_cast<int>(ReadInt(1, kMaxRowSize, "row size"));
  bitBlockValue = ReadInt32("bit block value");
  o->SetRowSize(rowSize);
  o->SetBitBlockValue(bitBlockValue);
  // The rows are an integral record of their own, created right after the bit field in the same
  // label data. SetupReadForBitblock and BlockCount rely on finding them one slot further.
  readIntegralData();
}

void THPFastBinRead::readStringData() {
  IntegralData* o = NewestIntegralData();
  const int32_t id = ReadInt32("integral identifier");
  o->SetIntegralID(id);
  if (inSharedObjects(id)) {
    ReferToEarlierLabel(o);
    return;
  }
  // Each string takes at least its four length bytes.
  const int64_t count = ReadCount("strings", 4);
  o->SetNumberOfElements(count);
  SkipWhite();
  // Names the length field of the first string, to which SetupReadForStringBlock seeks later.
  o->SetFilePosition(Offset());
  readStringBlock(count, true, -99, -99, -99, -99);
}

bool THPFastBinRead::readStringBlock(int64_t count, bool skip, int d, int e, int s, int r) {
  if (skip) {
    // The lengths are the only way to find the end of the block, so every string is visited. A
    // failure here leaves as TStop for the caller to catch, unlike in the storing branch below.
    for (int64_t i = 0; i < count; ++i) SkipBytes(ReadU32(), "string");
    return true;
  }
  const DataSet* set = DG ? DG->GetDataSet(d) : nullptr;
  const LabelEntry* entry = set ? set->GetLabelEntry(e) : nullptr;
  IntegralData* o = entry && entry->GetLabelData() ? entry->GetLabelData()->GetIntegralData(s) : nullptr;
  if (!o) return false;
  try {
    std::vector<unsigned char> bytes;
    for (int64_t i = 0; i < count; ++i) {
      const uint32_t length = ReadU32();
      const int64_t at = Offset();
      if (!ReadBytes(at, length, bytes)) Stop("A string runs past the end of the file");
      // A string ends at its zero byte, or at its length without one.
      const auto end = std::find(bytes.begin(), bytes.end(), '\0');
      // For a length of 5 and the bytes "ab", zero, "cd", a string of 2 characters is made, which
      // is the room the copy needs. The stream has still passed all 5 bytes, so the next length is
      // found. A null result drops this string only.
      if (std::string* text = o->CreateStringArray(r, i, end - bytes.begin()))
        std::copy(bytes.begin(), end, text->begin());
    }
  } catch (const TStop&) {
    return false;
  }
  return true;
}

void THPFastBinRead::readXaxis() {
  DataSet* set = DG->GetDataSet(fCurrentDataSet);
  const std::string kind = ReadWord();
  // Made before the branches because each of the readers fetches the axis again through GetXAxis.
  set->CreateNewAbscissaDataType(kind);
  if (kind == "AbscissaData") readAbscissaData();
  else if (kind == "Periodic" || kind == "PeriodicFemto") readPeriodic();
  else if (kind == "TimeTags") readTimeTags();
  else doError(fErrorLevel, "Unknown Abscissa Data Type");
}

void THPFastBinRead::readAbscissaData() {
  AbscissaDataType* x = DG->GetDataSet(fCurrentDataSet)->GetXAxis();
  x->SetNumberOfSamples(ReadInt(0, INT32_MAX, "number of samples"));
  x->SetSecondCount(ReadInt(INT32_MIN, INT32_MAX, "second count"));
  // The file holds no block for this axis. The record is made so that the second pass has
  // something in slot 0 to create the computed times in.
  IntegralData* o = x->CreateNewIntegralData("IntegralArray<signed64>");
  o->SetNumberOfBits(64);
  o->SetSignedness(1);
}

void THPFastBinRead::readPeriodic() {
  AbscissaDataType* x = DG->GetDataSet(fCurrentDataSet)->GetXAxis();
  x->SetNumberOfSamples(ReadInt(0, INT32_MAX, "number of samples"));
  x->SetSecondCount(ReadInt(INT32_MIN, INT32_MAX, "second count"));
  x->SetOrigin(ReadWord());
  x->SetIncrement(ReadWord());
  // While this is set and both label flags are off, readAttributes stores into the x-axis.
  DG->SetProcessingAbscissaData(true);
  readAttributes();
  IntegralData* o = x->CreateNewIntegralData("IntegralArray<signed64>");
  o->SetNumberOfBits(64);
  o->SetSignedness(1);
  DG->SetProcessingAbscissaData(false);
}

void THPFastBinRead::readTimeTags() {
  AbscissaDataType* x = DG->GetDataSet(fCurrentDataSet)->GetXAxis();
  x->SetNumberOfSamples(ReadInt(0, INT32_MAX, "number of samples"));
  x->SetSecondCount(ReadInt(INT32_MIN, INT32_MAX, "second count"));
  // Must be set before readIntegralData, or the tags would be created in the label data read last.
  DG->SetProcessingAbscissaData(true);
  readIntegralData();
  readAttributes();
  DG->SetProcessingAbscissaData(false);
}

void THPFastBinRead::readTimeCorrelationInfo() {
  DataSet* set = DG->GetDataSet(fCurrentDataSet);
  if (ReadWord() != "TimeCorrelationInfo") doError(fErrorLevel, "Read error in TIME_CORR_INFO section");
  TimeCorrelationInfo* t = set->CreateNewTimeCorrelationInfo();
  t->first = ReadInt32("time correlation field");
  t->second = ReadInt32("time correlation field");
  t->SetOffset(ReadWord());
}

void THPFastBinRead::readStateCorrelationInfo() {
  // ReadWord left the white space after the offset unread; without this skip ReadLine could return
  // just that line's end.
  SkipWhite();
  if (ReadLine().compare(0, 20, "StateCorrelationInfo") != 0)
    doError(fErrorLevel, "Read error in STATE_CORR_INFO section");
  ReadLine();
  DG->GetDataSet(fCurrentDataSet)->CreateNewStateCorrelationInfo();
}

// Reads the closing fields of a data set only to bring the stream to the next one; none of them is
// stored.
void THPFastBinRead::readTrailer() {
  ReadBackquoted();
  ReadInt32("trailer field");
  ReadInt32("trailer field");
  ReadInt32("trailer field");
  ReadInt32("trailer field");
  SkipWhite();
  ReadLine();
  ReadLine();
}

void THPFastBinRead::readVerticalHeader() {
  const std::string kind = ReadWord();
  fReadingData->CreateNewVerticalHeader(kind);
  if (kind == "DefaultOrdinateHeader") readDefaultOrdinateHeader();
  else if (kind == "ScopeHeader") readScopeHeader();
  else doError(fErrorLevel, "Invalid VerticalHeader object");
}

void THPFastBinRead::readScopeHeader() {
  SkipWhite();
  float values[2];
  for (float& v : values) {
    // The floats are big-endian 32-bit patterns. Copying the bits keeps them as they are, where a
    // cast would convert the number: 3F 80 00 00 becomes 1.0.
    const uint32_t bits = ReadU32();
    std::memcpy(&v, &bits, sizeof v);
  }
  const int32_t a = ReadInt32("scope header field");
  const int32_t b = ReadInt32("scope header field");
  // All four fields are consumed before this test, so the stream advances even when there is no
  // header to receive them.
  if (auto* analog = dynamic_cast<Analog*>(fReadingData); analog && analog->GetVerticalHeader()) {
    TVerticalHeader* h = analog->GetVerticalHeader();
    h->SetFirstFloat(values[0]);
    h->SetSecondFloat(values[1]);
    h->SetFirstInt(a);
    h->SetSecondInt(b);
  }
}

void THPFastBinRead::readAttributes() {
  const int64_t n = ReadCount("attributes", 2);
  DataSet* set = DG->GetDataSet(fCurrentDataSet);
  LabelEntry* entry = set->GetLabelEntry(fCurrentLabel);
  // The first flag that is set, with its record present, decides the target: label data, then
  // label entry, then x-axis. With none set the value is dropped.
  auto append = [&](int32_t v) {
    if (DG->IsProcessingLabelData() && entry && entry->GetLabelData()) entry->GetLabelData()->SetAttributeBits(v);
    else if (DG->IsProcessingLabelEntry() && entry) entry->SetAttributeBits(v);
    else if (DG->IsProcessingAbscissaData() && set->GetXAxis()) set->GetXAxis()->SetAttributeBits(v);
  };
  // The count goes in ahead of the values: attributes 7 and 9 are stored as 2, 7, 9.
  append(static_cast<int32_t>(n));
  for (int64_t i = 0; i < n; ++i) append(ReadInt32("attribute"));
}

// --- The second pass -------------------------------------------------------------

uint64_t THPFastBinRead::extractWideValue(const unsigned char* rows, int64_t i) const {
  const int64_t rowBits = static_cast<int64_t>(rowSize) * 8;
  // The first pass only records a field that leaves its row, so such a field can still arrive
  // here; it yields 0.
  if (fieldWidth < 1 || fieldWidth > 64 || startBit < 0 || startBit + fieldWidth > rowBits) return 0;
  // Bits count from the top bit of the row's first byte. With 2-byte rows, start 5 and width 6,
  // first is 0, count is 2 and shift is 5; the bytes 07 E0 shift down to 3F, which is 63.
  const int first = startBit / 8;
  const int count = (startBit + fieldWidth - 1) / 8 - first + 1;
  const int shift = static_cast<int>((rowBits - (startBit + fieldWidth)) % 8);
  // A 64-bit field that starts inside a byte touches nine bytes, 72 bits in all, more than a
  // 64-bit accumulator holds.
  unsigned __int128 acc = 0;
  for (int b = 0; b < count; ++b) acc = acc << 8 | rows[i + first + b];
  uint64_t v = static_cast<uint64_t>(acc >> shift);
  // Shifting a 64-bit value by 64 is undefined, so the full width gets its mask separately.
  const uint64_t mask = fieldWidth == 64 ? ~uint64_t{0} : (uint64_t{1} << fieldWidth) - 1;
  v &= mask;
  if (invert) v = ~v & mask;
  return v;
}

uint32_t THPFastBinRead::extractValue(const unsigned char* rows, int64_t i) const {
  if (fieldWidth > 32) return 0;
  return static_cast<uint32_t>(extractWideValue(rows, i));
}

namespace {

// Drops values whose index lies outside the buffer, so a buffer shorter than the block cuts the
// values off instead of being overrun.
template <class T, class V>
void Store(std::vector<T>& buffer, int64_t i, V v) {
  if (i >= 0 && static_cast<size_t>(i) < buffer.size()) buffer[static_cast<size_t>(i)] = static_cast<T>(v);
}

// Gives null for a buffer of another kind, and readIntegralArray then stores nothing. LongArrayOf
// does the same for the wide buffers.
std::vector<int32_t>* ArrayOf(TValueBuffer b) {
  return b == TValueBuffer::Data ? &gDataArray : b == TValueBuffer::Glitch ? &gDataArrayForGlitch : nullptr;
}

std::vector<long double>* LongArrayOf(TValueBuffer b) {
  return b == TValueBuffer::Long ? &gLongDataArray : b == TValueBuffer::LongValues ? &gLongValueArray : nullptr;
}

uint64_t BigEndian(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int k = 0; k < bytes; ++k) v = v << 8 | p[k];
  return v;
}

}  // namespace

bool THPFastBinRead::readIntegralArray(bool firstPass, int d, int e, int s, int r, bool firstValueOnly) {
  if (firstPass) {
    try {
      readIntegralArrayFirstPass();
    } catch (const TStop&) {
      return false;
    }
    return true;
  }
  const DataSet* set = DG ? DG->GetDataSet(d) : nullptr;
  if (!set) return false;
  const bool axis = DG->IsProcessingAbscissaData();
  IntegralData* o = nullptr;
  if (axis) {
    o = set->GetXAxis() ? set->GetXAxis()->GetIntegralData(s) : nullptr;
  } else if (const LabelEntry* entry = set->GetLabelEntry(e); entry && entry->GetLabelData()) {
    o = entry->GetLabelData()->GetIntegralData(s);
  }
  if (!o || (elementBits != 8 && elementBits != 16 && elementBits != 32 && elementBits != 64)) return false;
  const int bytes = elementBits / 8;
  const int64_t count = firstValueOnly ? std::min<int64_t>(1, elementCount) : elementCount;
  // Testing against fSize / bytes first keeps count * bytes from overflowing.
  if (count < 0 || count > fSize / bytes) return false;
  std::vector<unsigned char> block;
  if (!ReadBytes(filePosition, count * bytes, block)) return false;
  const unsigned char* p = block.data();
  if (bitFieldMode) {
    // One value per sample row: the value of row j goes to element j.
    const int64_t rows = static_cast<int64_t>(block.size()) / std::max(1, rowSize);
    // SetupArray chooses its buffer by the same limit of 32 bits; the two tests must agree or the
    // values find no buffer. Only whole rows are counted: a 10-byte block with 4-byte rows gives
    // 2.
    if (fieldWidth > 32) {
      if (auto* out = LongArrayOf(o->LongArrayBuffer(r)))
        for (int64_t j = 0; j < rows; ++j) Store(*out, j, static_cast<long double>(extractWideValue(p, j * rowSize)));
    } else if (auto* out = ArrayOf(o->ArrayBuffer(r))) {
      for (int64_t j = 0; j < rows; ++j) Store(*out, j, static_cast<int32_t>(extractValue(p, j * rowSize)));
    }
    return true;
  }
  // Label values keep their bit pattern and are not sign-extended: 16-bit FFFF is stored as 65535,
  // 32-bit FFFFFFFF as -1. Signedness plays no part here.
  if (!axis && elementBits != 64) {
    if (auto* out = ArrayOf(o->ArrayBuffer(r)))
      for (int64_t i = 0; i < count; ++i) Store(*out, i, static_cast<int32_t>(static_cast<uint32_t>(BigEndian(p + i * bytes, bytes))));
    return true;
  }
  auto* out = LongArrayOf(o->LongArrayBuffer(r));
  if (!out) return true;
  for (int64_t i = 0; i < count; ++i) {
    const uint64_t raw = BigEndian(p + i * bytes, bytes);
    long double v;
    if (elementBits == 64) {
      // The high half carries the sign and the low half is added unsigned: FFFFFFFF FFFFFFFE gives
      // -4294967296 + 4294967294 = -2.
      const auto high = static_cast<int32_t>(static_cast<uint32_t>(raw >> 32));
      v = static_cast<long double>(high) * 4294967296.0L + static_cast<long double>(static_cast<uint32_t>(raw));
    } else if (signedness == 1) {
      // Narrower time tags: sign-extended from their width.
      const int shift = 64 - elementBits;
      // For 16 bits the shift is 48: FFFE moves to the top of the word and comes back down as -2.
      v = static_cast<long double>(static_cast<int64_t>(raw << shift) >> shift);
    } else {
      v = static_cast<long double>(raw);
    }
    Store(*out, i, v);
  }
  return true;
}

// --- SetupForRead ------------------------------------------------------------------

namespace {

// The integral data each value row is read from (index = row).
using TPair = IntegralData* [2];

bool AxisFlag() { return DG && DG->IsProcessingAbscissaData(); }

// Creates the buffer a row is decoded into, so it must run before the read. It looks at
// bitFieldMode and fieldWidth, which the callers therefore set first.
void SetupArray(TPair& pair, LabelData* data, int row, int slot) {
  IntegralData* o = pair[row];
  if (!o) return;
  const int64_t n = o->GetNumberOfElements();
  if (o->IsStringData()) {
    if (data) data->SetRetrievalData(slot, row, "StringArray");
    o->CreateStringArray(row, n);
  } else if (AxisFlag()) {
    // Sample times and wide label values use different buffers, because SetupForRead loads both
    // for the same label.
    o->CreateLongArray(row, n, TValueBuffer::Long);
  } else if (gReader->bitFieldMode ? gReader->fieldWidth > 32 : o->GetNumberOfBits() == 64) {
    if (data) data->SetRetrievalData(slot, row, "LongArray");
    o->CreateLongArray(row, n, TValueBuffer::LongValues);
  } else {
    if (data) data->SetRetrievalData(slot, row, "Array");
    o->CreateArray(row, n);
  }
}

// Leaves rowSize out: for a bit field it comes from the field's record, while these four come from
// the record of its rows.
void CopyArraySettings(const IntegralData& o) {
  gReader->signedness = o.GetSignedness();
  gReader->elementBits = o.GetNumberOfBits();
  gReader->filePosition = o.GetFilePosition();
  gReader->elementCount = o.GetNumberOfElements();
}

bool SetupReadForIntegralArray(TPair& pair, LabelData* data, AbscissaDataType* x, bool firstPass, int d, int e, int slot,
                               int row, bool firstValueOnly) {
  IntegralData* o = AxisFlag() ? (x ? x->GetIntegralData(slot) : nullptr) : (data ? data->GetIntegralData(slot) : nullptr);
  if (!o || !o->IsIntegralArray()) return false;
  pair[row] = o;
  gReader->bitFieldMode = false;
  CopyArraySettings(*o);
  gReader->rowSize = o->GetRowSize();
  // Without the label data the call cannot change the label's retrieval table while the axis is
  // being read.
  SetupArray(pair, AxisFlag() ? nullptr : data, row, slot);
  return gReader->readIntegralArray(firstPass, d, e, slot, row, firstValueOnly);
}

bool SetupReadForBitblock(TPair& pair, LabelData* data, bool firstPass, int d, int e, int slot, int row) {
  IntegralData* rows = data->GetIntegralData(slot);
  // The slot given is that of the rows; the field that describes them lies one slot before.
  const IntegralData* field = data->GetIntegralData(slot - 1);
  if (!rows || !rows->IsIntegralArray() || !field || !field->IsBitPackedData()) return false;
  pair[row] = rows;
  gReader->bitFieldMode = true;
  gReader->startBit = field->GetStartBit();
  gReader->fieldWidth = field->GetWidth();
  gReader->invert = field->GetInvert();
  gReader->rowSize = field->GetRowSize();
  CopyArraySettings(*rows);
  SetupArray(pair, data, row, slot);
  const bool ok = gReader->readIntegralArray(firstPass, d, e, slot, row, false);
  gReader->bitFieldMode = false;
  return ok;
}

bool SetupReadForStringBlock(TPair& pair, LabelData* data, bool firstPass, int d, int e, int slot, int row) {
  IntegralData* o = data->GetIntegralData(slot);
  if (!o || !o->IsStringData()) return false;
  pair[row] = o;
  gReader->bitFieldMode = false;
  const int64_t count = o->GetNumberOfElements();
  SetupArray(pair, data, row, slot);
  // readStringBlock reads from the current position, and seekg would have no effect while an
  // earlier failure is still flagged.
  gReader->File().clear();
  gReader->File().seekg(o->GetFilePosition());
  return gReader->readStringBlock(count, firstPass, d, e, slot, row);
}

// Reads the slot (a bit field reads the rows in the slot after it) into the
// row; the next slot after what it used goes to next.
bool ReadSlot(TPair& pair, LabelData* data, int d, int e, int slot, int row, int& next) {
  const IntegralData* o = data->GetIntegralData(slot);
  next = slot + 1;
  if (!o) return false;
  if (o->IsBitPackedData()) {
    // A Glitch made of two bit fields thus reads slots 0 and 1 into row 0, and slots 2 and 3 into
    // row 1.
    next = slot + 2;
    return SetupReadForBitblock(pair, data, false, d, e, slot + 1, row);
  }
  if (o->IsStringData()) return SetupReadForStringBlock(pair, data, false, d, e, slot, row);
  return SetupReadForIntegralArray(pair, data, nullptr, false, d, e, slot, row, false);
}

bool ReadValuesIntoPeriodicArray(AbscissaDataType* x, TPair& pair, int row, int index, int64_t n) {
  IntegralData* o = pair[index];
  if (!o) return false;
  o->CreateLongArray(row, n, TValueBuffer::Long);
  // Unsigned arithmetic wraps where signed would overflow, and the cast back restores negative
  // times: origin -100 and increment 50 give -100, -50, 0.
  const auto origin = static_cast<uint64_t>(x->GetOrigin());
  const auto increment = static_cast<uint64_t>(x->GetIncrement());
  for (int64_t j = 0; j < n; ++j)
    Store(gLongDataArray, j, static_cast<long double>(static_cast<int64_t>(origin + increment * static_cast<uint64_t>(j))));
  return true;
}

int64_t BlockCount(const LabelData& data, int slot) {
  const IntegralData* o = data.GetIntegralData(slot);
  if (!o) return 0;
  if (o->IsBitPackedData()) {
    const IntegralData* rows = data.GetIntegralData(slot + 1);
    if (!rows || rows->GetNumberOfBits() < 8) return 0;
    // Turns elements into bytes and bytes into rows: 64 elements of 8 bits with 4-byte rows are 16
    // samples.
    return rows->GetNumberOfElements() * (rows->GetNumberOfBits() / 8) / std::max(1, o->GetRowSize());
  }
  return o->GetNumberOfElements();
}

}  // namespace

int64_t LabelSampleCount(const LabelEntry& entry) {
  const LabelData* data = entry.GetLabelData();
  // Counts slot 0 only, so for a Glitch the first record decides.
  return data && !data->IsNoData() ? BlockCount(*data, 0) : 0;
}

int64_t DataSetSampleCount(int d) {
  const DataSet* set = DG ? DG->GetDataSet(d) : nullptr;
  const AbscissaDataType* x = set ? set->GetXAxis() : nullptr;
  if (!x) return 0;
  int64_t n = x->GetNumberOfSamples();
  if (x->IsTimeTags()) {
    const IntegralData* tags = x->GetIntegralData(0);
    // The smaller of the stated sample count and the tags present; without a tag record it is 0.
    return std::min(n, tags ? tags->GetNumberOfElements() : 0);
  }
  // A computed axis has no block of its own: it counts no further than the
  // longest label it times.
  int64_t longest = 0;
  for (int k = 0; k < set->GetNumberOfLabelEntries(); ++k)
    if (const LabelEntry* e = set->GetLabelEntry(k)) longest = std::max(longest, LabelSampleCount(*e));
  // An axis that states 1000 samples over labels of 800 and 600 counts 800; without any label data
  // the result is 0.
  return std::min(n, longest);
}

bool SetupForRead(int d, int e) {
  if (!gReader || !DG) return false;
  DataSet* set = DG->GetDataSet(d);
  if (!set) return false;
  const LabelEntry* entry = set->GetLabelEntry(e);
  LabelData* data = entry ? entry->GetLabelData() : nullptr;
  AbscissaDataType* x = set->GetXAxis();
  gReader->File().clear();
  gReader->File().seekg(0);
  TPair pair = {nullptr, nullptr};
  bool ok = true;
  // The helpers choose between label and axis by this flag, so it must be off for the label's
  // blocks.
  DG->SetProcessingAbscissaData(false);
  if (data && !data->IsNoData()) {
    int next = 0;
    ok = ReadSlot(pair, data, d, e, 0, 0, next);
    // The read stands before "&& ok" so that the second record is loaded even when the first one
    // failed; the axis calls below do the same.
    if (data->IsGlitch()) ok = ReadSlot(pair, data, d, e, next, 1, next) && ok;
  }
  if (x) {
    DG->SetProcessingAbscissaData(true);
    if (x->IsTimeTags()) {
      ok = SetupReadForIntegralArray(pair, data, x, false, d, e, 0, 0, false) && ok;
    } else {
      // The label's blocks are already decoded, so the pair can be used again for the axis.
      pair[0] = x->GetIntegralData(0);
      ok = ReadValuesIntoPeriodicArray(x, pair, 0, 0, DataSetSampleCount(d)) && ok;
    }
    // The flag belongs to DG and outlasts this call; left on, it would send later label reads to
    // the axis.
    DG->SetProcessingAbscissaData(false);
  }
  return ok;
}
