// SPICE CSDF import: node names (continued names, apostrophes), values
// wrapped over lines, the import range, the voltage thresholds, a second
// load, a short sample, and the filter-file path.  The fixtures come from
// tests/data/io/csdf_writer.py.
#include <gtest/gtest.h>

#include <sstream>

#include "importfixture.h"
#include "io/import/importcore.h"
#include "io/import/importhost.h"
#include "io/import/spice.h"
#include "io/import/spicecsdf.h"
#include "model/signals/importlists.h"
#include "options/optionshost.h"
#include "reader/fileparseimp.h"

namespace {

std::string Csdf(const char* name) { return kvtest::DataFile(std::string("io/") + name); }

class SpiceImport : public iotest::ImportFixture {
 protected:
  void TearDown() override {
    delete gSignalLoader;
    ImportFixture::TearDown();
  }
  // fromMemory: the file's text is handed over in a stream, as the fuzzing
  // entry does; the loader then reads its samples from a copy of it.
  TSpiceSignalLoader* Import(const char* file, bool fromMemory = false) {
    if (fromMemory) {
      std::istringstream in(kvtest::ReadFile(Csdf(file)));
      if (!RunImporterOnStream(in, Csdf(file).c_str(), CSDF_To_IF)) return nullptr;
    } else if (!RunImporter(Csdf(file).c_str(), CSDF_To_IF)) {
      return nullptr;
    }
    return dynamic_cast<TSpiceSignalLoader*>(gSignalLoader);
  }
  // The tree's signal of that name.
  static TSignal* Node(TSignalLoader& loader, const char* name) {
    for (TTreeNodeIterator it(&loader.Root); it.Valid(); it.GoNextTreeNode())
      if (it.GetSignal() && std::string(it.GetName()) == name) return it.GetSignal();
    return nullptr;
  }
  static std::string Props(TSignal* s) {
    return std::string(s->Props.GetValueOrBlank("LowVoltageThreshold")) + ".." +
           s->Props.GetValueOrBlank("HighVoltageThreshold");
  }
};

class SpiceImportFrom : public SpiceImport, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST(CsdfNames, NamesAcrossLinesAndMissingNodes) {
  TFileParseImp in;
  ASSERT_TRUE(in.OpenAsNew(Csdf("csdf_wrapped.csd").c_str()));
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(ReadCsdfNodeNames(in, names, error)) << error;
  EXPECT_EQ(names, (std::vector<std::string>{"V(1)", "V(2)", "V(OUT)", "I(VIN)", "V(LONG;NAME)"}));
  in.Close();

  ASSERT_TRUE(in.OpenAsNew(Csdf("csdf_nonodes.csd").c_str()));
  EXPECT_FALSE(ReadCsdfNodeNames(in, names, error));
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(error, "The header of the file " + Csdf("csdf_nonodes.csd") + " gives no node count: NODES='n' is missing.");
  in.Close();

  // Files that are no CSDF, and one whose header counts no nodes.
  kvtest::TTempDir other;
  struct {
    const char* text;
    const char* says;
  } cases[] = {{"Circuit: rc\nIndex time v(out)\n0 0 0\n", " is no SPICE CSDF output: its header line \"#H\" is missing."},
               {"#H\nNODES='0'\n#N\n#C 0 0\n", " holds no nodes (NODES='0')."}};
  for (const auto& c : cases) {
    kvtest::WriteFile(other.File("x.csd"), c.text);
    ASSERT_TRUE(in.OpenAsNew(other.File("x.csd").c_str()));
    EXPECT_FALSE(ReadCsdfNodeNames(in, names, error));
    EXPECT_NE(error.find(other.File("x.csd") + c.says), std::string::npos) << error;
    in.Close();
  }

  // Fewer names than NODES says: an error that names the file and line.
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("few.csd"), "#H\nNODES='3'\n#N 'A' 'B'\n#C 0 3\n1 2 3\n");
  ASSERT_TRUE(in.OpenAsNew(dir.File("few.csd").c_str()));
  EXPECT_FALSE(ReadCsdfNodeNames(in, names, error));
  EXPECT_EQ(error, "The file ends before its 3 node names (file " + dir.File("few.csd") + ", line 4).");
  in.Close();
}

TEST_F(SpiceImport, FirstStepOffersTheNodes) {
  TSpiceSignalLoader* loader = Import("csdf_wrapped.csd");
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->NodeCount(), 5);
  TSignal* out = Node(*loader, "V(OUT)");
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out->GetRadix(), "real");
  EXPECT_EQ(RowNames(), "");
  delete loader;
  EXPECT_FALSE(Import("csdf_nonodes.csd")) << "a file without nodes";
  EXPECT_EQ(gSignalLoader, nullptr);
  ASSERT_EQ(boxes.Shown().size(), 1u) << "and the user hears why";
  EXPECT_EQ(boxes.Shown()[0].caption, "Import Error");
  EXPECT_NE(boxes.Shown()[0].text.find("NODES='n' is missing"), std::string::npos) << boxes.Shown()[0].text;
}

// Samples at 0, 1, 2, 3 ns in a ps diagram; node 4 stands on the third value
// line of each sample, node 1 on the first: chosen in that order.
TEST_P(SpiceImportFrom, WrappedValuesThresholdsAndASecondLoad) {
  TSpiceSignalLoader* loader = Import("csdf_wrapped.csd", GetParam());
  ASSERT_NE(loader, nullptr);
  TSignal* last = Node(*loader, "V(LONG;NAME)");
  TSignal* v2 = Node(*loader, "V(2)");
  loader->ChosenSignals.addAtTail(last);
  loader->ChosenSignals.addAtTail(v2);
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_EQ(RowNames(), "V(LONG;NAME),V(2)");
  EXPECT_EQ(Wave(last), "V:7.0000e+00@0 V:6.0000e+00@1000 V:8.0000e+00@2000 V:1.0000e+00@3000")
      << "each sample at its own time, the first and the last included";
  EXPECT_EQ(Wave(v2), "V:5.0000e+00@0 V:5.0000e+00@1000 V:4.0000e+00@2000 V:5.0000e+00@3000");
  EXPECT_EQ(Props(last), "1.0000e+00..8.0000e+00");
  EXPECT_EQ(Props(v2), "4.0000e+00..5.0000e+00");
  EXPECT_TRUE(last->GetDrawAnalog());
  // Load again (the dialog's Load, then OK): rows already loaded stay as they are.
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_EQ(Wave(v2), "V:5.0000e+00@0 V:5.0000e+00@1000 V:4.0000e+00@2000 V:5.0000e+00@3000");
  EXPECT_EQ(RowNames(), "V(LONG;NAME),V(2)");
}

INSTANTIATE_TEST_SUITE_P(FileOrMemory, SpiceImportFrom, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Memory" : "File"; });

// A load stopped from its progress leaves no row and no event; the same
// nodes load whole later.
TEST_F(SpiceImport, ALoadStoppedFromItsProgressLeavesNoRowAndLoadsWholeLater) {
  TSpiceSignalLoader* loader = Import("csdf_wrapped.csd");
  ASSERT_NE(loader, nullptr);
  TSignal* v2 = Node(*loader, "V(2)");
  loader->ChosenSignals.addAtTail(v2);
  iotest::TStopAtProgress host;
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_GT(host.shown, 0);
  EXPECT_EQ(RowNames(), "");
  EXPECT_EQ(v2->Events.GetNumberOfEvents(), 0);
  EXPECT_EQ(host.status, "The import of " + Csdf("csdf_wrapped.csd") + " was stopped; the diagram is as it was before.");
  EXPECT_TRUE(boxes.Shown().empty());
  host.stop = false;
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_EQ(RowNames(), "V(2)");
  EXPECT_EQ(Wave(v2), "V:5.0000e+00@0 V:5.0000e+00@1000 V:4.0000e+00@2000 V:5.0000e+00@3000");
}

TEST_F(SpiceImport, TheImportRangeBoundsEventsAndThresholds) {
  GetOptionsHost().SetImportStartTime(1000);
  GetOptionsHost().SetImportEndTime(2500);
  TSpiceSignalLoader* loader = Import("csdf_wrapped.csd");
  ASSERT_NE(loader, nullptr);
  TSignal* v1 = Node(*loader, "V(1)");
  loader->ChosenSignals.addAtTail(v1);
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_EQ(Wave(v1), "V:1.0000e+00@1000 V:3.5000e+00@2000");
  EXPECT_EQ(Props(v1), "1.0000e+00..3.5000e+00");
}

// A sample that stops before a chosen node: that node gets no value there,
// the next sample is not read into, and the user hears of it.
TEST_F(SpiceImport, AShortSampleIsReported) {
  TSpiceSignalLoader* loader = Import("csdf_short.csd");
  ASSERT_NE(loader, nullptr);
  TSignal* c = Node(*loader, "C");
  TSignal* a = Node(*loader, "A");
  loader->ChosenSignals.addAtTail(c);
  loader->ChosenSignals.addAtTail(a);
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_EQ(Wave(c), "V:6.0@1000");
  EXPECT_EQ(Wave(a), "V:1.0@0 V:4.0@1000");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text,
            "The sample at line 10 of the file " + Csdf("csdf_short.csd") + " holds 2 values, fewer than its 3 nodes.");
}

TEST_F(SpiceImport, TheFilterFileChoosesAndOrders) {
  options->UsesFilterFile = true;
  gFileFilterList.flush(1);
  for (const char* n : {"I(VIN)", "V(1)"}) gFileFilterList.addAtTail(new TMyString(n));
  EXPECT_TRUE(RunImporter(Csdf("csdf_wrapped.csd").c_str(), CSDF_To_IF));
  gFileFilterList.flush(1);
  EXPECT_EQ(gSignalLoader, nullptr) << "loaded and let go";
  EXPECT_EQ(RowNames(), "I(VIN),V(1)");
  EXPECT_EQ(Wave(Row("I(VIN)")), "V:-1.5000e-03@0 V:-1.0000e-03@1000 V:2.0000e-03@2000 V:0.0000e+00@3000");
}

namespace {

// The zoom the loading asks of the window.
struct TZoomHost : IImportHost {
  double from = -1, to = -1;
  void ZoomToData(double f, double t) override { from = f, to = t; }
};

}  // namespace

// Times land where the file writes them (3.3 ns is 3300 ps, not a product's
// neighbour), node names lose SPICE's quote marks, the window zooms to the
// samples, and a time or value that is no number is reported with its file,
// line and column, the samples before it kept.
TEST_F(SpiceImport, TimesAsWrittenPlainNamesZoomAndCellsThatAreNoNumbers) {
  TZoomHost zoom;
  IImportHost* previous = SetImportHost(&zoom);
  kvtest::TTempDir dir;
  struct {
    const char* samples;
    const char* in;
    const char* message;
  } cases[] = {
      {"#C 0 2\n0 0.5\n#C 1.1e-9 2\n1 0.7\n#C 3.3e-9 2\n2 0.9:2\n", "V:0@0 V:1@1100 V:2@3300", nullptr},
      {"#C 0 2\n0 0.5\n#C 1.x1e-9 2\n1 0.7\n", "V:0@0",
       " at line 7, column 2 (the time of the sample): \"1.x1e-9\" is not a number of seconds."},
      {"#C 0 2\n0 0.5\n#C 1e-9 2\n1\n1.x1\n", "V:0@0",
       " at line 9, the value of node v(out) (node 2 of the sample at line 7): \"1.x1\" is not a number."},
  };
  for (const auto& c : cases) {
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    delete gSignalLoader;
    boxes.Clear();
    zoom.from = zoom.to = -1;
    const std::string path = dir.File("rc.csd");
    kvtest::WriteFile(path, std::string("#H\nNODES='2'\n#N\n'v(in)' 'v(out)'\n") + c.samples + "#;\n");
    ASSERT_TRUE(RunImporter(path.c_str(), CSDF_To_IF));
    auto* loader = dynamic_cast<TSpiceSignalLoader*>(gSignalLoader);
    ASSERT_NE(loader, nullptr);
    TSignal* in = Node(*loader, "v(in)");
    TSignal* out = Node(*loader, "v(out)");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    loader->ChosenSignals.addAtTail(in);
    loader->ChosenSignals.addAtTail(out);
    loader->LoadSelectedSignals(&loader->ChosenSignals);
    EXPECT_EQ(Wave(Row("v(in)")), c.in) << c.samples;
    if (!c.message) {
      EXPECT_EQ(Row("v(in)")->GetLastEvent().GetMinTime(), 3300.0) << "exactly";
      EXPECT_EQ(Wave(Row("v(out)")), "V:0.5@0 V:0.7@1100 V:0.9@3300");
      EXPECT_EQ(zoom.from, 0.0);
      EXPECT_EQ(zoom.to, 3300.0);
      EXPECT_TRUE(boxes.Shown().empty());
      continue;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.samples;
    EXPECT_EQ(boxes.Shown()[0].text, "Error in file " + path + c.message + "\nThe samples before it were read.");
  }
  SetImportHost(previous);
}
