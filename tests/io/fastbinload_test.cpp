// Labels of a fast binary file delivered to diagram signals: value texts,
// one-bit labels, time correlation between data sets, the import range, the
// common end time and the conversion of picoseconds to the base time unit.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "importfixture.h"
#include "io/import/fastbin.h"
#include "io/import/fastbinload.h"
#include "io/import/importcore.h"
#include "model/signals/importlists.h"
#include "options/optionshost.h"

namespace {

class FastBinLoad : public iotest::ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    auto read = std::make_unique<THPFastBinRead>(kvtest::DataFile("io/fastbin_two_sets.bin").c_str());
    ASSERT_TRUE(read->StartFunction());
    loader = std::make_unique<THPFastBinarySignalLoader>(std::move(read));
  }
  void TearDown() override {
    list.flush(0);
    loader.reset();
    ImportFixture::TearDown();
  }
  // The import signal of label e of data set d, as the import makes it.
  TSignal* Label(int d, int e, const char* name) {
    auto* s = new TSignal(name, 'X');
    s->SetIntMsb(d);
    s->SetIntLsb(e);
    list.addAtTail(s);
    return s;
  }
  void Load() { loader->LoadSelectedSignals(&list); }

  std::unique_ptr<THPFastBinarySignalLoader> loader;
  TSigList list;
};

using FastBinImport = iotest::ImportFixture;

// The import of a file, or (fromMemory) of its bytes handed over in a
// stream, as the fuzzing entry does.
bool ImportFastBin(const std::string& path, bool fromMemory) {
  if (!fromMemory) return RunImporter(path.c_str(), HPFASTBIN_To_IF);
  std::istringstream in(kvtest::ReadFile(path));
  return RunImporterOnStream(in, path.c_str(), HPFASTBIN_To_IF);
}

class FastBinImportFrom : public iotest::ImportFixture, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST(FastBinLoadHelpers, FindLargestLastTime) {
  EXPECT_EQ(FindLargestLastTime({}), 0);
  EXPECT_EQ(FindLargestLastTime({-5, -1}), 0);
  EXPECT_EQ(FindLargestLastTime({40, 90, 10}), 90);
}

// Data set 0 is periodic (1000 + 10 k ps, offset 500), data set 1 has time
// tags 0, 15, 40, 90 ps (offset 200): the earliest first time is 0, data
// set 0 moves by +300.
TEST_F(FastBinLoad, ValuesTimesAndTheCommonEnd) {
  TSignal* addr = Label(0, 0, "ADDR_BUS");
  TSignal* clk = Label(0, 1, "CLK");
  TSignal* data = Label(1, 3, "DATA");
  TSignal* none = Label(0, 6, "NOTHING");
  TSignal* text = Label(0, 5, "MSG");
  TSignal* big = Label(0, 7, "BIG");
  Load();
  EXPECT_EQ(RowNames(), "ADDR_BUS,CLK,DATA,NOTHING,MSG,BIG");
  EXPECT_TRUE(loader->WasLoaded(big));
  EXPECT_EQ(addr->GetIntMsb(), 0);
  EXPECT_EQ(data->GetIntLsb(), 0);
  // The end time is the latest last sample: 1020 + 300 = 1320.
  EXPECT_EQ(Wave(addr), "X@1300 V:a@1310 V:ff@1320");
  EXPECT_EQ(Wave(clk), "X@1300 0@1320");
  EXPECT_EQ(Wave(data), "X@0 V:1@15 V:2@40 V:3@90 V:ffffffff@1320");
  EXPECT_EQ(Wave(none), "X@1320");
  EXPECT_EQ(Wave(text), "X@1300 V:hello@1310 V:two words@1320");
  EXPECT_EQ(Wave(big), "X@1300 V:ffffffff00000000@1310 V:1@1320");
}

TEST_F(FastBinLoad, TheImportRangeAndTheBaseUnit) {
  // Only 15 and 40 lie inside [10, 50]; the last sample still sets the end.
  GetOptionsHost().SetImportStartTime(10);
  GetOptionsHost().SetImportEndTime(50);
  TSignal* data = Label(1, 3, "DATA");
  Load();
  EXPECT_EQ(Wave(data), "X@15 V:2@40 V:3@90");

  // In a nanosecond diagram the picosecond times are divided by 1000.
  list.flush(0);
  GetOptionsHost().SetImportStartTime(0);
  GetOptionsHost().SetImportEndTime(281474976710656.0);
  options->SetBaseTimeUnitButKeepTimes(TU_ns);
  TSignal* sig = Label(1, 4, "SIG");
  Load();
  EXPECT_EQ(Wave(sig), "X@0 V:1@0.015 V:2@0.04 V:3@0.09");
}

// The first step through the converter registry's way in: the tree offers
// each label once, under its name with blanks made "_"; the loader waits in
// gSignalLoader for the dialog (the default host opens none).
TEST_F(FastBinImport, FastBinImportOffersEachLabelOnce) {
  ASSERT_TRUE(RunImporter(kvtest::DataFile("io/fastbin_two_sets.bin").c_str(), HPFASTBIN_To_IF));
  EXPECT_TRUE(boxes.Shown().empty());
  auto* loader = dynamic_cast<THPFastBinarySignalLoader*>(gSignalLoader);
  ASSERT_NE(loader, nullptr);
  std::string names;
  for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
    if (it.GetSignal()) names += std::string(it.GetName()) + ",";
  EXPECT_EQ(names, "ADDR_BUS,CLK,GL,WIDE,VOLT,MSG,NOTHING,BIG,CNT,ADDR2,DATA,SIG,");
  EXPECT_EQ(RowNames(), "") << "nothing is a row before it is loaded";
  EXPECT_EQ(gReader, loader->Reader());
  delete loader;
  EXPECT_EQ(gReader, nullptr);
  EXPECT_EQ(DG, nullptr);
}

TEST_P(FastBinImportFrom, FastBinImportByTheFilterFileLoadsAndLetsGo) {
  options->UsesFilterFile = true;
  gFileFilterList.flush(1);
  for (const char* n : {"DATA", "ADDR_BUS"}) gFileFilterList.addAtTail(new TMyString(n));
  ASSERT_TRUE(ImportFastBin(kvtest::DataFile("io/fastbin_two_sets.bin"), GetParam()));
  gFileFilterList.flush(1);
  EXPECT_EQ(RowNames(), "DATA,ADDR_BUS");
  EXPECT_EQ(Wave(Row("DATA")), "X@0 V:1@15 V:2@40 V:3@90 V:ffffffff@1320");
  EXPECT_EQ(gSignalLoader, nullptr);
  EXPECT_EQ(gReader, nullptr);
}

INSTANTIATE_TEST_SUITE_P(FileOrMemory, FastBinImportFrom, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Memory" : "File"; });

// The identification and version prompts, and a damaged file: each ends
// the import without a row; a file read after "Yes" is taken in.  The same
// from memory.
TEST_P(FastBinImportFrom, FastBinPromptsAndErrors) {
  kvtest::TTempDir dir;
  const std::string good = kvtest::ReadFile(kvtest::DataFile("io/fastbin_two_sets.bin"));
  struct TCase {
    std::string content;
    std::vector<int> answers;
    bool taken;
    std::vector<std::string> captions;
  } cases[] = {
      {"HPLogic_Fast_Binary_Format_Data_File \n" + good.substr(good.find('\n') + 1), {kv::IDNO}, false, {"Invalid File"}},
      {"HPLogic_Fast_Binary_Format_Data_File \n" + good.substr(good.find('\n') + 1), {kv::IDYES}, true, {"Invalid File"}},
      {kvtest::ReadFile(kvtest::DataFile("io/fastbin_version11.bin")), {kv::IDNO}, false, {"Invalid Version"}},
      {kvtest::ReadFile(kvtest::DataFile("io/fastbin_version11.bin")), {kv::IDYES}, true, {"Invalid Version"}},
      {good.substr(0, 700), {}, false, {"Import Error"}},
      // Going on with a file of another kind is safe: its reading fails.
      {kvtest::ReadFile(kvtest::DataFile("io/csdf_wrapped.csd")), {kv::IDYES, kv::IDYES}, false,
       {"Invalid File", "Invalid Version", "Import Error"}},
  };
  int n = 0;
  for (const TCase& c : cases) {
    const std::string path = dir.File("f" + std::to_string(n++) + ".bin");
    kvtest::WriteFile(path, c.content);
    boxes.Clear();
    for (int a : c.answers) boxes.Answer(a);
    EXPECT_EQ(ImportFastBin(path, GetParam()), c.taken) << n;
    std::vector<std::string> captions;
    for (const auto& m : boxes.Shown()) captions.push_back(m.caption);
    EXPECT_EQ(captions, c.captions) << n;
    for (const auto& m : boxes.Shown())
      if (m.caption != "Import Error") {
        EXPECT_EQ(m.text.rfind("The file " + path + ":\n", 0), 0u) << m.text;
      }
    if (c.captions[0] == "Invalid Version") {
      EXPECT_NE(boxes.Shown()[0].text.find("whose version is 1.1\n You may try"), std::string::npos);
    }
    if (c.captions.size() == 1 && c.captions[0] == "Import Error") {
      EXPECT_NE(boxes.Shown()[0].text.find(path + " could not be read: Unexpected end of file at offset 700."),
                std::string::npos) << boxes.Shown()[0].text;
    }
    EXPECT_EQ(gSignalLoader != nullptr, c.taken);
    delete gSignalLoader;
  }
  EXPECT_EQ(RowNames(), "");
}

// The dialog's Load and then OK pass the same list twice: a label loaded by
// A load stopped from its progress leaves no row and no event, and gives
// the labels back: loaded again, they are whole.
TEST_F(FastBinLoad, ALoadStoppedFromItsProgressLeavesNoRowAndLoadsWholeLater) {
  iotest::TStopAtProgress host;
  loader->FileName = kvtest::DataFile("io/fastbin_two_sets.bin").c_str();
  TSignal* addr = Label(0, 0, "ADDR_BUS");
  TSignal* data = Label(1, 3, "DATA");
  Load();
  EXPECT_GT(host.shown, 0);
  EXPECT_EQ(RowNames(), "");
  EXPECT_FALSE(loader->WasLoaded(addr));
  EXPECT_EQ(addr->Events.GetNumberOfEvents(), 0);
  EXPECT_EQ(host.status, "The import of " + kvtest::DataFile("io/fastbin_two_sets.bin") +
                             " was stopped; the diagram is as it was before.");
  host.stop = false;
  Load();
  EXPECT_EQ(RowNames(), "ADDR_BUS,DATA");
  EXPECT_EQ(Wave(addr), "X@1300 V:a@1310 V:ff@1320");
  EXPECT_EQ(Wave(data), "X@0 V:1@15 V:2@40 V:3@90 V:ffffffff@1320");
}

// the first pass keeps its waveform.
TEST_F(FastBinLoad, ALabelLoadedBeforeIsNotLoadedAgain) {
  TSignal* data = Label(1, 3, "DATA");
  Load();
  const std::string once = Wave(data);
  Label(0, 0, "ADDR_BUS");
  Load();
  EXPECT_EQ(Wave(data), once);
  EXPECT_EQ(RowNames(), "DATA,ADDR_BUS");
}
