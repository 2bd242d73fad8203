// The fast binary file's record model and its reader: the helpers, the
// first pass over fixtures written by tests/data/io/fastbin_writer.py, the
// value extraction of the second pass, and files cut short or damaged.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "io/import/fastbinmodel.h"
#include "io/import/fastbinread.h"
#include "support/testutil.h"

namespace {

std::string Fixture(const char* name) { return kvtest::DataFile(std::string("io/") + name); }

// A reader over a file, installed as gReader for the second pass.
struct TRead {
  explicit TRead(const std::string& path) : reader(path.c_str()) { gReader = &reader; }
  ~TRead() {
    gReader = nullptr;
    FreeFastBinBuffers();
  }
  THPFastBinRead reader;
};

void SizeBuffers(size_t n) {
  gDataArray.assign(n, 0);
  gDataArrayForGlitch.assign(n, 0);
  gLongDataArray.assign(n, 0);
  gLongValueArray.assign(n, 0);
}

LabelEntry& Entry(int d, int e) { return *DG->GetDataSet(d)->GetLabelEntry(e); }

}  // namespace

TEST(FastBinModel, TextHelpers) {
  EXPECT_EQ(_atoi64("+123"), 123);
  EXPECT_EQ(_atoi64("-0042"), -42);
  EXPECT_EQ(_atoi64(""), 0);
  EXPECT_EQ(_atoi64("9223372036854775807"), INT64_MAX);
  (void)_atoi64("12x4");  // meaningless, but no fault
  EXPECT_EQ(MyPower10(0), 1);
  EXPECT_EQ(MyPower10(-3), 1);
  EXPECT_EQ(MyPower10(3), 1000);
  std::string s = "abc";
  StripLineFeedFromString(s);
  EXPECT_EQ(s, "abc");
  s = "abc\n";
  StripLineFeedFromString(s);
  EXPECT_EQ(s, "abc");
  StripLeadingSign(s);
  EXPECT_EQ(s, "bc");
}

TEST(FastBinModel, KindsSlotsAndRetrieval) {
  Periodic femto(true);
  femto.SetIncrement("2500000\n");
  femto.SetOrigin("-40");
  EXPECT_EQ(femto.GetIncrement(), 2500);
  EXPECT_EQ(femto.GetOrigin(), -40);
  EXPECT_TRUE(femto.IsPeriodic());

  DataSet set;
  EXPECT_TRUE(set.CreateNewAbscissaDataType("PeriodicFemto")->IsPeriodic());
  EXPECT_EQ(set.CreateNewAbscissaDataType("Sampled"), nullptr);

  LabelEntry entry;
  EXPECT_EQ(entry.CreateNewLabelData("Voltage"), nullptr);
  LabelData* data = entry.CreateNewLabelData("TextLines");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->IsText());
  // An unknown integral kind leaves its slot empty; the next goes after it.
  EXPECT_EQ(data->CreateNewIntegralData("IntegralArray<signed24>"), nullptr);
  EXPECT_EQ(data->GetLastIntegralIndex(), 0);
  EXPECT_NE(data->CreateNewIntegralData("IntegralArray<unsigned8>\n"), nullptr);
  EXPECT_EQ(data->GetIntegralData(0), nullptr);
  EXPECT_TRUE(data->GetIntegralData(1)->IsIntegralArray());

  int index = 0, kind = 0;
  EXPECT_FALSE(data->GetRetrievalData(0, index, kind));
  EXPECT_EQ(index, -99);
  data->SetRetrievalData(1, 0, "LongArray");
  ASSERT_TRUE(data->GetRetrievalData(0, index, kind));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(kind, 1);
  // Rows read nothing outside the shared buffers.
  EXPECT_EQ(data->GetLongDataArray(0, 5), 0);
  EXPECT_EQ(data->GetDataArray(3, -1), 0);
}

TEST(FastBinModel, SameIdentifierSearchSkipsItselfSharedEmptyAndHighSlots) {
  DataGroup group;
  group.SetNumberOfDataSets(1);
  DataSet* set = group.CreateNewDataSet();
  set->SetNumberOfLabelEntries(2);
  LabelData* a = set->CreateNewLabelEntry()->CreateNewLabelData("Glitch");
  a->CreateNewIntegralData("bogus");                                   // slot 0 empty
  a->CreateNewIntegralData("IntegralArray<signed8>")->SetIntegralID(5);  // slot 1
  IntegralData* shared = a->CreateNewIntegralData("IntegralArray<signed8>");
  shared->SetIntegralID(6);
  shared->SetShared(true);  // slot 2: shared, never an answer
  for (int k = 3; k <= 4; ++k) a->CreateNewIntegralData("IntegralArray<signed8>")->SetIntegralID(7);
  LabelData* b = set->CreateNewLabelEntry()->CreateNewLabelData("States");
  b->CreateNewIntegralData("IntegralArray<signed8>")->SetIntegralID(5);

  int d = 0, l = 1, i = 0;
  ASSERT_TRUE(group.GetObjectWithSameIntegralID(d, l, i, 5));
  EXPECT_EQ(l, 0);
  EXPECT_EQ(i, 1);
  d = 0, l = 0, i = 1;
  EXPECT_FALSE(group.GetObjectWithSameIntegralID(d, l, i, 5)) << "the start position itself";
  d = 0, l = 1, i = 0;
  EXPECT_FALSE(group.GetObjectWithSameIntegralID(d, l, i, 6)) << "a shared object";
  d = 0, l = 1, i = 0;
  ASSERT_TRUE(group.GetObjectWithSameIntegralID(d, l, i, 7));
  EXPECT_EQ(i, 3);
  a->GetIntegralData(3)->SetIntegralID(8);
  d = 0, l = 1, i = 0;
  EXPECT_FALSE(group.GetObjectWithSameIntegralID(d, l, i, 7)) << "slot 4 lies beyond the search";
}

TEST(FastBinRead, FirstPassBuildsTheRecordTree) {
  TRead r(Fixture("fastbin_two_sets.bin"));
  ASSERT_TRUE(r.reader.StartFunction()) << r.reader.ErrorText();
  EXPECT_EQ(DG->GetFileID(), "HPLogic_Fast_Binary_Format_Data_File");
  EXPECT_EQ(DG->GetMajorVersion(), 1);
  EXPECT_EQ(DG->GetCorrelationBits(), (std::vector<int32_t>{3, 1, 2, 3}));
  EXPECT_EQ(DG->GetCrossCorrelationID(1), 8);
  ASSERT_EQ(DG->GetNumberOfDataSets(), 2);

  const DataSet& s0 = *DG->GetDataSet(0);
  ASSERT_EQ(s0.GetNumberOfLabelEntries(), 9);
  EXPECT_EQ(Entry(0, 0).GetLabelName(), "ADDR BUS");
  EXPECT_EQ(Entry(0, 0).GetAttributes(), (std::vector<int32_t>{1, 9}));
  EXPECT_EQ(Entry(0, 0).GetLabelData()->GetAttributes(), (std::vector<int32_t>{2, 5, 6}));
  const IntegralData* addr = Entry(0, 0).GetLabelData()->GetIntegralData(0);
  EXPECT_EQ(addr->GetNumberOfBits(), 16);
  EXPECT_EQ(addr->GetSignedness(), -1);
  EXPECT_EQ(addr->GetNumberOfElements(), 3);
  EXPECT_TRUE(Entry(0, 1).IsOneBit());
  EXPECT_FALSE(Entry(0, 2).IsOneBit()) << "a three-bit field";
  const LabelData* glitch = Entry(0, 2).GetLabelData();
  EXPECT_TRUE(glitch->IsGlitch());
  EXPECT_TRUE(glitch->GetIntegralData(0)->IsBitPackedData());
  EXPECT_EQ(glitch->GetIntegralData(0)->GetStuckString(), "stuck 00000000");
  EXPECT_TRUE(glitch->GetIntegralData(2)->IsIntegralArray());
  EXPECT_EQ(Entry(0, 3).GetLabelData()->GetIntegralData(0)->GetRowSize(), 2);
  const auto* analog = dynamic_cast<const Analog*>(Entry(0, 4).GetLabelData());
  ASSERT_NE(analog, nullptr);
  const auto* scope = dynamic_cast<const TScopeHeader*>(analog->GetVerticalHeader());
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(scope->first, 1.5f);
  EXPECT_EQ(scope->second, -2.0f);
  EXPECT_EQ(scope->secondInt, 4);
  EXPECT_EQ(analog->GetUnits(), "V");
  EXPECT_TRUE(Entry(0, 5).GetLabelData()->IsText());
  EXPECT_TRUE(Entry(0, 6).GetLabelData()->IsNoData());
  EXPECT_TRUE(Entry(0, 8).GetLabelData()->IsStateCount());
  const AbscissaDataType* x0 = s0.GetXAxis();
  ASSERT_TRUE(x0 && x0->IsPeriodic());
  EXPECT_EQ(x0->GetOrigin(), 1000);
  EXPECT_EQ(x0->GetIncrement(), 10);
  EXPECT_EQ(x0->GetAttributes(), (std::vector<int32_t>{1, 77}));
  EXPECT_EQ(s0.GetTimeCorrelation()->GetOffset(), 500);
  EXPECT_NE(s0.GetStateCorrelation(), nullptr);

  // Data set 1: a reference entry, an array and a bit field shared by
  // identifier with data set 0, and time tags.
  const DataSet& s1 = *DG->GetDataSet(1);
  EXPECT_TRUE(Entry(1, 0).IsShared());
  EXPECT_EQ(Entry(1, 0).GetLabelData(), nullptr);
  const IntegralData* addr2 = Entry(1, 1).GetLabelData()->GetIntegralData(0);
  EXPECT_TRUE(addr2->IsShared());
  EXPECT_EQ(addr2->GetFilePosition(), addr->GetFilePosition());
  EXPECT_EQ(addr2->GetNumberOfElements(), 3);
  EXPECT_EQ(addr2->GetNumberOfBits(), 16);
  EXPECT_TRUE(s1.IsReferringSlot(2));
  EXPECT_EQ(&Entry(1, 2), &Entry(0, 1)) << "the shared bit field names the earlier label";
  EXPECT_EQ(Entry(0, 1).GetAttributes(), (std::vector<int32_t>{1, 9, 1, 43}));
  EXPECT_EQ(Entry(1, 3).GetLabelName(), "DATA");
  EXPECT_TRUE(s1.GetXAxis()->IsTimeTags());
  EXPECT_EQ(s1.GetTimeCorrelation()->GetOffset(), 200);
  EXPECT_EQ(dynamic_cast<const Analog*>(Entry(1, 4).GetLabelData())->GetVerticalHeader()->GetTypeName(),
            std::string("DefaultOrdinateHeader"));
}

TEST(FastBinRead, OtherAxesAndVersion) {
  {
    TRead r(Fixture("fastbin_axes.bin"));
    ASSERT_TRUE(r.reader.StartFunction()) << r.reader.ErrorText();
    const AbscissaDataType* femto = DG->GetDataSet(0)->GetXAxis();
    EXPECT_TRUE(femto->IsPeriodic());
    EXPECT_EQ(femto->GetIncrement(), 2500);
    EXPECT_EQ(femto->GetOrigin(), -40);
    EXPECT_TRUE(DG->GetDataSet(1)->GetXAxis()->IsAbscissaData());
  }
  TRead r(Fixture("fastbin_version11.bin"));
  ASSERT_TRUE(r.reader.StartFunction());
  EXPECT_EQ(DG->GetMinorVersion(), 1);
}

TEST(FastBinRead, SecondPassReadsEachLabelAndItsTimes) {
  TRead r(Fixture("fastbin_two_sets.bin"));
  ASSERT_TRUE(r.reader.StartFunction());
  SizeBuffers(8);
  struct TCase {
    int d, e;
    std::vector<int64_t> values;
  } cases[] = {
      {0, 0, {0xA, 0xFF, 0xFFFF}},       // 16-bit elements zero-extended
      {0, 1, {0, 0, 1}},                 // one bit at start 4
      {0, 2, {3, 1, 7}},                 // start 4, width 3: 0xB6 gives 3
      {0, 3, {0xDC, 0xFF, 0x00}},        // start 4, width 8 across 0x12 0x34 gives 0x23, inverted
      {0, 4, {-1, 5, 7}},                // 32-bit elements as they stand
      {0, 8, {1, 2, 3}},                 // 8-bit
      {1, 1, {0xA, 0xFF, 0xFFFF}},       // read from the earlier array's block
      {1, 3, {1, 2, 3, -1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Entry(c.d, c.e).GetLabelName());
    ASSERT_TRUE(SetupForRead(c.d, c.e));
    for (size_t k = 0; k < c.values.size(); ++k)
      EXPECT_EQ(Entry(c.d, c.e).GetLabelData()->GetDataArray(0, static_cast<int64_t>(k)), c.values[k]) << k;
    EXPECT_EQ(LabelSampleCount(Entry(c.d, c.e)), static_cast<int64_t>(c.values.size()));
  }

  // Times: periodic 1000 + 10 k, and the time tags of data set 1.
  ASSERT_TRUE(SetupForRead(0, 0));
  EXPECT_EQ(DG->GetDataSet(0)->GetXAxis()->GetLongDataArray(2), 1020);
  ASSERT_TRUE(SetupForRead(1, 3));
  EXPECT_EQ(DG->GetDataSet(1)->GetXAxis()->GetLongDataArray(3), 90);
  EXPECT_EQ(DataSetSampleCount(1), 4);
  EXPECT_EQ(DataSetSampleCount(0), 3);

  // 64-bit values keep their own buffer: the sample times do not overwrite them.
  ASSERT_TRUE(SetupForRead(0, 7));
  EXPECT_EQ(Entry(0, 7).GetLabelData()->GetLongDataArray(0, 0), -4294967296LL);
  EXPECT_EQ(Entry(0, 7).GetLabelData()->GetLongDataArray(0, 2), 0x123456789LL);
  EXPECT_EQ(DG->GetDataSet(0)->GetXAxis()->GetLongDataArray(0), 1000);

  // Glitch data in row 1, strings in string rows.
  ASSERT_TRUE(SetupForRead(0, 2));
  EXPECT_EQ(Entry(0, 2).GetLabelData()->GetDataArray(1, 0), 1);
  EXPECT_EQ(Entry(0, 2).GetLabelData()->GetDataArray(1, 1), 0);
  ASSERT_TRUE(SetupForRead(0, 5));
  EXPECT_EQ(Entry(0, 5).GetLabelData()->GetStringArray(0, 1), "two words");
  EXPECT_EQ(Entry(0, 5).GetLabelData()->GetStringArray(0, 3), "");
}

TEST(FastBinRead, ExtractValueCases) {
  THPFastBinRead reader("/nonexistent");
  struct TCase {
    int start, width, invert, rowSize;
    std::vector<unsigned char> row;
    uint32_t value;
  } cases[] = {
      {4, 3, 0, 1, {0xB6}, 3},
      {4, 3, 1, 1, {0xB6}, 4},
      {4, 8, 0, 2, {0x12, 0x34}, 0x23},
      {0, 32, 0, 4, {0x12, 0x34, 0x56, 0x78}, 0x12345678},
      {4, 32, 0, 5, {0x01, 0x23, 0x45, 0x67, 0x89}, 0x12345678},  // five bytes touched
      {0, 32, 1, 4, {0, 0, 0, 0}, 0xFFFFFFFF},
      {6, 4, 0, 1, {0xFF}, 0},  // the field reaches past its row: no value, no read outside it
  };
  for (const TCase& c : cases) {
    reader.startBit = c.start, reader.fieldWidth = c.width, reader.invert = c.invert, reader.rowSize = c.rowSize;
    EXPECT_EQ(reader.extractValue(c.row.data(), 0), c.value) << c.start << "/" << c.width;
  }
  reader.startBit = 4, reader.fieldWidth = 40, reader.invert = 0, reader.rowSize = 6;
  const unsigned char wide[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xA0};
  EXPECT_EQ(reader.extractWideValue(wide, 0), 0x123456789AULL);
}

// Every prefix of a good file, and a few damaged ones, end with an error
// that names an offset inside the file: no hang, no read past the end
// (the dev build runs this under AddressSanitizer).
TEST(FastBinRead, CutOrDamagedFilesEndWithAnErrorAtAnOffset) {
  kvtest::TTempDir dir;
  std::ifstream in(Fixture("fastbin_two_sets.bin"), std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string path = dir.File("cut.bin");
  // The last lines of the trailer are read whole; cutting the final line end
  // alone still leaves a complete file.
  for (size_t n = 0; n + 1 < whole.size(); ++n) {
    const std::string cut = dir.File("cut" + std::to_string(n) + ".bin");
    kvtest::WriteFile(cut, whole.substr(0, n));
    TRead r(cut);
    ASSERT_FALSE(r.reader.StartFunction()) << "cut at " << n;
    ASSERT_TRUE(r.reader.HasError());
    ASSERT_GE(r.reader.ErrorOffset(), 0);
    ASSERT_LE(r.reader.ErrorOffset(), static_cast<int64_t>(n));
  }

  struct TDamage {
    std::string from, to, message;
  } damages[] = {
      {"\n2\n9\n1\n", "\n2000000000\n9\n1\n", "The count of data sets, 2000000000,"},
      {"101\n3\n", "101\n300000\n", "The count of elements"},
      {"IntegralArray<unsigned16>", "IntegralArray<unsigned24>", "Invalid IntegralArray object"},
      {"IntegralArray<unsigned16>", "IntegralArray<float16>", "Invalid IntegralArray object"},
      {"Periodic\n", "Sampled\n", "Unknown Abscissa Data Type"},
      {"TimeCorrelationInfo", "TimeCorrelation", "Read error in TIME_CORR_INFO section"},
      {"StateCorrelationInfo", "StateCorr", "Read error in STATE_CORR_INFO section"},
      {"ScopeHeader", "ScopeHeadex", "Invalid VerticalHeader object"},
      {"Glitch\n", "Glimpse\n", "Invalid LabelData object"},
      {"HPLogic_Fast", "HPLogic_Slow", "NOT HPLogic fast binary data format file"},
      {"`ADDR BUS`", "`" + std::string(1100, 'A') + "`", "A name longer than 1023 characters"},
      {"4 1 0\n", "4 9 0\n", "Bit field outside its sample row"},
      {std::string("\0\0\0\x06hello", 9), std::string("\x7f\0\0\x06hello", 9), "The string of"},
  };
  for (const TDamage& d : damages) {
    std::string bad = whole;
    const std::string& from = d.from;
    const size_t at = bad.find(from);
    ASSERT_NE(at, std::string::npos) << d.from;
    bad.replace(at, from.size(), d.to);
    kvtest::WriteFile(path, bad);
    TRead r(path);
    EXPECT_FALSE(r.reader.StartFunction()) << d.message;
    EXPECT_NE(r.reader.ErrorText().find(d.message), std::string::npos) << r.reader.ErrorText();
    EXPECT_NE(r.reader.ErrorText().find(" at offset "), std::string::npos);
  }
}
