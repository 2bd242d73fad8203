// The VCD reader on small hand-written dumps: the scope tree of the
// scanning pass, names and ranges, time scales, the value section's change
// forms, the import range, the closing step, loading twice, and the errors.
#include <gtest/gtest.h>

#include <sstream>

#include <cstring>
#include <fstream>
#include <memory>
#include <tuple>

#include "importfixture.h"
#include "io/import/importcore.h"
#include "io/import/importhost.h"
#include "io/import/vcd.h"
#include "io/import/vcdvalues.h"
#include "document/diagramio.h"
#include "document/writer.h"
#include "model/events/smallevent.h"
#include "model/signals/radix.h"
#include "model/signals/importlists.h"
#include "model/signals/rowkind.h"
#include "options/fixtime.h"

namespace {

using iotest::ImportFixture;

class VcdReader : public ImportFixture {
 protected:
  void TearDown() override {
    delete gSignalLoader;
    ImportFixture::TearDown();
  }
  std::string Write(const std::string& text, const char* name = "t.vcd") {
    const std::string path = dir.File(name);
    kvtest::WriteFile(path, text);
    return path;
  }
  // The scanning pass alone; the loader stays in gSignalLoader.
  TVcdSignalLoader* Scan(const std::string& text) {
    const std::string path = Write(text);
    if (!RunImporter(path.c_str(), VCD_To_IF)) return nullptr;
    return dynamic_cast<TVcdSignalLoader*>(gSignalLoader);
  }
  static std::string Tree(TSignalLoader& loader) {
    std::string out;
    for (TTreeNodeIterator it(&loader.Root); it.Valid(); it.GoNextTreeNode()) {
      if (it.GetNode() == &loader.Root) continue;
      out += std::string(static_cast<size_t>(it.GetTreeLevel() - 1), ' ') + it.GetName();
      if (it.GetSignal()) out += std::string("=") + it.GetFullName();
      out += "\n";
    }
    return out;
  }
  static void ChooseAll(TSignalLoader& loader) {
    for (TTreeNodeIterator it(&loader.Root); it.Valid(); it.GoNextTreeNode())
      if (TSignal* s = it.GetSignal(); s && loader.ChosenSignals.getPos(s) < 0) loader.ChosenSignals.addAtTail(s);
  }
  // The records the row's compact events point at, in order.
  static std::vector<const TSmallEvent*> Records(TSignal* s) {
    std::vector<const TSmallEvent*> out;
    for (IEventBlock* b = s->Events.head.next; b != &s->Events.tail; b = b->next)
      if (b->IsSmallEventBlock())
        for (long long i = 0; i < b->GetNumberOfEvents(); ++i)
          out.push_back(static_cast<TSmallEventBlock*>(b)->GetRecord(i));
    return out;
  }
  // Both passes over every signal of the file.
  bool ImportAll(const std::string& text) {
    TVcdSignalLoader* loader = Scan(text);
    if (!loader) return false;
    ChooseAll(*loader);
    loader->LoadSelectedSignals(&loader->ChosenSignals);
    return true;
  }

  kvtest::TTempDir dir;
};

const char* kCounter =
    "$date today $end\n$version a test $end\n$timescale 10 ns $end\n"
    "$scope module top $end\n"
    "$var wire 8 # data [7:0] $end\n"
    "$var reg 1 ! clk $end\n"
    "$scope begin blk $end\n$var integer 32 % count $end\n$upscope $end\n"
    "$upscope $end\n"
    "$enddefinitions $end\n"
    "#0\n$dumpvars\n0!\nb00000000 #\nb0 %\n$end\n"
    "#1\n1!\nb1010 #\n#2\n0!\nb11111111111111111111111111111001 %\n#4\n1!\nb101010 %\n#5\n";

TEST_F(VcdReader, ScanningBuildsTheScopeTreeAndTheSignalsOfTheDefinitions) {
  TVcdSignalLoader* loader = Scan(kCounter);
  ASSERT_NE(loader, nullptr);
  // The tree shows each bus with its bounds; its row is named without them.
  EXPECT_EQ(Tree(*loader), "top\n data[7:0]=top.data\n clk=top.clk\n blk\n  count[31:0]=top.blk.count\n");
  EXPECT_EQ(options->GetBaseTimeUnit(), TU_ns);
  EXPECT_EQ(gScaleFactor, 10);
  TSignal* data = loader->Root.GetFirstChild()->GetFirstChild()->GetSignal();
  EXPECT_STREQ(data->GetMSB(), "7");
  EXPECT_EQ(data->GetIntLsb(), 0);
  EXPECT_EQ(loader->Vars[data].code, "#");
  TSignal* clk = loader->Root.GetFirstChild()->GetFirstChild()->GetNextSibling()->GetSignal();
  EXPECT_EQ(clk->GetIntMsb(), 0);
  EXPECT_EQ(clk->GetIntLsb(), 0);
  EXPECT_EQ(RowNames(), "") << "nothing becomes a row before the user chose";
}

TEST_F(VcdReader, LoadingGivesTheChangesClosesAtTheLastTimeAndConvertsTheValues) {
  ASSERT_TRUE(ImportAll(kCounter));
  EXPECT_EQ(RowNames(), "top.data,top.clk,top.blk.count");
  // Initial values at time 0 make no event; times are scaled by 10.
  EXPECT_EQ(Wave(Row("top.clk")), "0@10 1@20 0@40 1@50");
  EXPECT_EQ(Wave(Row("top.data")), "V:00@10 V:0A@50");
  TSignal* count = Row("top.blk.count");
  EXPECT_EQ(count->GetRadix(), "signed") << "a Verilog integer is shown signed";
  EXPECT_EQ(Wave(count), "V:0@20 V:-7@40 V:42@50");
}

TEST_F(VcdReader, TimeScalesAndTheirSpellings) {
  struct {
    const char* scale;
    int unit, factor;
  } cases[] = {{"$timescale 1 s $end", TU_s, 1},      {"$timescale\n\t1ps\n$end", TU_ps, 1},
               {"$timescale 100us $end", TU_us, 100}, {"$timescale\n  1 fs\n$end", TU_fs, 1}};
  for (const auto& c : cases) {
    ASSERT_NE(Scan(std::string(c.scale) + "\n$var wire 1 ! a $end\n$enddefinitions $end\n"), nullptr) << c.scale;
    EXPECT_EQ(options->GetBaseTimeUnit(), c.unit) << c.scale;
    EXPECT_EQ(gScaleFactor, c.factor) << c.scale;
  }
  EXPECT_EQ(Scan("$timescale 3 ns $end\n$enddefinitions $end\n"), nullptr);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "VCD Import Error");
  EXPECT_NE(boxes.Shown()[0].text.find("at line 1: parse error"), std::string::npos) << boxes.Shown()[0].text;
}

TEST_F(VcdReader, ReferencesAndRanges) {
  // One blank joins the range to the name, none is the same, two are an error.
  TVcdSignalLoader* loader = Scan(
      "$scope module m $end\n$var wire 4 ! rev [0:3] $end\n$var wire 4 \" v[3:0] $end\n"
      "$var wire 3 $ neg [-1:-3] $end\n$var wire 1 & mem[2] $end\n$enddefinitions $end\n");
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(Tree(*loader), "m\n rev[0:3]=m.rev\n v[3:0]=m.v\n neg[-1:-3]=m.neg\n mem[2]=m.mem[2]\n");
  TSignal* rev = loader->Root.GetFirstChild()->GetFirstChild()->GetSignal();
  EXPECT_EQ(rev->GetIntMsb(), 0);
  EXPECT_EQ(rev->GetIntLsb(), 3);
  loader = Scan("$var wire 8 # data  [7:0] $end\n$var wire 1 ! ok $end\n$enddefinitions $end\n");
  ASSERT_NE(loader, nullptr) << "two blanks leave that variable out, not the file";
  EXPECT_EQ(Tree(*loader), "ok=ok\n");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("line 1: $var wire 8 # data [7:0] $end left out: a $var of 5 words"),
            std::string::npos)
      << boxes.Shown()[0].text;
}

TEST_F(VcdReader, ValueFormsOfTheValueSection) {
  ASSERT_TRUE(ImportAll(
      "$timescale 1ns $end\n$var wire 4 ! bus $end\n$var wire 1 # a $end\n"
      "$var wire 1 # twin $end\n$var real 1 $ r $end\n$var wire 1 % p $end\n$enddefinitions $end\n"
      "#0\nb0000 !\n0#\nr0 $\n0%\n"
      "#10\nb1010 !\n1 #\nr-1.5 $\ns3 1 %\n"
      "#20\n$dumpall\nb1010 !\n1#\n$end\nx#\n$comment a comment #99 $end\nr2.5e3 $\ns3 U %\n"
      "#30\n$dumpoff\nbx !\nx#\n$end\n#35\n$dumpon\nb0011 !\n0#\n$end\n#40\n"));
  EXPECT_EQ(Wave(Row("bus")), "V:0@10 V:A@30 V:X@35 V:3@40") << "$dumpall repeats a value without splitting it";
  EXPECT_EQ(Wave(Row("a")), "0@10 1@20 X@35 0@40")
      << "the x given at 20 replaces the repeated 1 of the same time; both rows of code # get it";
  EXPECT_EQ(Wave(Row("twin")), Wave(Row("a")));
  EXPECT_EQ(Wave(Row("r")), "V:0@10 V:-1.5@20 V:2.5e3@40");
  EXPECT_EQ(Row("r")->GetRadix(), "real");
  EXPECT_EQ(Wave(Row("p")), "0@10 1@20 X@40") << "after an s prefix U is the unknown level";
}

// Real variables as three producers dump them: Icarus Verilog (a real of
// size 1 beside an integer with a range), GHDL (a real of 64 bits, values
// such as 1.0e-1, an empty scope of the standard package, femtoseconds)
// and the program's own command-line simulator (a real of 32 bits, blanks
// in the declaration, $dumpvars before any time).  Each row is a real
// number row of 64 bits, no bus, with the values as written at their times.
TEST_F(VcdReader, RealVariablesOfEachProducer) {
  struct TCase {
    const char* producer;
    const char* text;
    const char* row;
    const char* wave;
  };
  const TCase cases[] = {
      {"Icarus",
       "$timescale\n\t1ns\n$end\n$scope module tb $end\n$var integer 32 ! i [31:0] $end\n$var real 1 \" r $end\n"
       "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\nr0 \"\nb0 !\n$end\n#10\nb11111111111111111111111111111001 !\n"
       "r1.5 \"\n#20\nr-2.25 \"\n#30\nr0.1 \"\n#35\n",
       "tb.r", "V:0@10 V:1.5@20 V:-2.25@30 V:0.1@35"},
      {"GHDL",
       "$timescale\n  1 fs\n$end\n$scope module standard $end\n$upscope $end\n$scope module tb $end\n"
       "$var real 64 ! r $end\n$upscope $end\n$enddefinitions $end\n#0\nr0.0 !\n#10000000\nr1.5 !\n"
       "#20000000\nr-2.25 !\n#30000000\nr1.0e-1 !\n#40000000\nr1.0e300 !\n",
       "tb.r", "V:0.0@10 V:1.5@20 V:-2.25@30 V:1.0e-1@40 V:1.0e300@40"},
      {"drelcmd",
       "$timescale\n      1 ns\n$end\n\n\n$scope module tb $end\n$var real     32 !    r  $end\n"
       "$var integer    32 #    i  $end\n$upscope $end\n\n$enddefinitions      $end\n$dumpvars\nb0 #\nr0 !\n$end\n"
       "#10\nr1.5 !\nb11111111111111111111111111111001 #\n#20\nr-2.25 !\n#30\nr0.1 !\n#35\n",
       "tb.r", "V:0@10 V:1.5@20 V:-2.25@30 V:0.1@35"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.producer);
    ASSERT_TRUE(ImportAll(c.text));
    // Times in nanoseconds, whatever the dump's unit.
    const double ns = ScaleValue(1.0, TU_ns, options->GetBaseTimeUnit());
    TSignal* r = Row(c.row);
    ASSERT_NE(r, nullptr) << RowNames();
    EXPECT_EQ(r->GetRadix(), "real");
    EXPECT_EQ(r->GetIntMsb(), 63) << "a real has 64 bits whatever size the dump gives";
    std::string wave;
    for (TEventIterator it = r->GetFirstEvent(); it.Valid(); it.GoNext()) {
      const char* ex = it.GetExStateRaw();
      wave += std::string(wave.empty() ? "" : " ") + it.GetState() + ":" + (ex ? ex : "") + "@" +
              std::to_string(int(it.GetMinTime() / ns + 0.5));
    }
    EXPECT_EQ(wave, c.wave);
    EXPECT_NE(Tree(*gSignalLoader).find(" r=tb.r\n"), std::string::npos) << "no bus: " << Tree(*gSignalLoader);
    delete gSignalLoader;
    gSignalLoader = nullptr;
    GetScrSignals()->Flush(true);
  }
}

TEST_F(VcdReader, TheValueThatBeginsAtTheEndIsKept) {
  struct {
    const char* values;
    double importEnd;
    const char* clk;
    const char* count;
  } cases[] = {
      // A change at the last time mark: its value is the row's last event.
      {"#0\n0!\nb0 %\n#10\n1!\n#20\n0!\nb101 %\n", kImportEndOfTime, "0@10 1@20 0@20", "V:0@20 V:5@20"},
      // A change at exactly the import end, with more of the file after it.
      {"#0\n0!\nb0 %\n#10\n1!\n#20\n0!\nb101 %\n#30\n1!\n", 20, "0@10 1@20 0@20", "V:0@20 V:5@20"},
      // A change at 2^48, the default import end.
      {"#0\n0!\nb0 %\n#10\n1!\n#281474976710656\n0!\nb101 %\n", kImportEndOfTime,
       "0@10 1@281474976710656 0@281474976710656", "V:0@281474976710656 V:5@281474976710656"},
      // Nothing begins at the end: the running value closes there once.
      {"#0\n0!\nb0 %\n#10\n1!\n#20\n", kImportEndOfTime, "0@10 1@20", "V:0@20"},
      // Only initial values: one event each, at the end.
      {"#0\n1!\nb11 %\n", kImportEndOfTime, "1@0", "V:3@0"},
  };
  for (const auto& c : cases) {
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    session->Document().ImportEndTime = c.importEnd;
    delete gSignalLoader;
    ASSERT_TRUE(ImportAll(std::string("$timescale 1 ns $end\n$var reg 1 ! clk $end\n$var integer 32 % count $end\n"
                                      "$enddefinitions $end\n") + c.values));
    EXPECT_EQ(Wave(Row("clk")), c.clk) << c.values;
    EXPECT_EQ(Wave(Row("count")), c.count) << c.values;
  }
}

// A value may be written with more or fewer leading zeros, as a single
// level, or wider than its row: equal values are one segment whatever form
// they came in, also when a value that lasted no time is taken back.
TEST_F(VcdReader, EqualValuesInOtherFormsAreOneSegment) {
  ASSERT_TRUE(ImportAll("$timescale 1 ns $end\n$var wire 4 ! bus $end\n$var integer 8 # n $end\n"
                        "$enddefinitions $end\n"
                        "#0\nb1 !\nb1 #\n#10\nb0001 !\nb00000001 #\n#20\n1!\nb11111111 #\n"
                        "#30\nb0x01 !\nb1 #\n#40\nb0001 !\nb0 #\nb0x01 !\nb1 #\n#50\n0!\n#60\n"));
  EXPECT_EQ(Wave(Row("bus")), "V:1@30 V:'b0x01@50 V:0@60");
  EXPECT_EQ(Wave(Row("n")), "V:1@20 V:-1@30 V:1@60");
}

TEST_F(VcdReader, LongCodesAndCodesSharedByVariables) {
  ASSERT_TRUE(ImportAll("$var wire 1 abcde a $end\n$var wire 1 ~~~~ b $end\n$var wire 2 ~~~~ c $end\n"
                        "$var wire 1 ! d $end\n$enddefinitions $end\n"
                        "#0\n0abcde\n0~~~~\n0!\n#5\n1abcde\n1~~~~\n#7\nb10 ~~~~\n1!\n#9\n"));
  EXPECT_EQ(Wave(Row("a")), "0@5 1@9");
  EXPECT_EQ(Wave(Row("b")), "0@5 1@9") << "a value of two bits is none of a variable of one";
  EXPECT_EQ(Wave(Row("c")), "V:0@5 V:1@7 V:2@9");
  EXPECT_EQ(Wave(Row("d")), "0@7 1@9");
}

// Codes of three and four characters lie far apart in the table of codes:
// rows on one part of it, on parts of their own, beyond it, and a variable
// left out between them each get their own changes only.
TEST_F(VcdReader, FarApartCodesFindTheirRowsOnly) {
  TVcdSignalLoader* loader =
      Scan("$var wire 1 !!! a $end\n$var wire 1 \"!! b $end\n$var wire 1 !!~ c $end\n"
           "$var wire 1 !!!# d $end\n$var wire 1 !!!+ e $end\n$var wire 1 !!!\" f $end\n"
           "$enddefinitions $end\n"
           "#0\n0!!!\n0\"!!\n0!!~\n0!!!#\n0!!!+\n0!!!\"\n"
           "#4\n1!!!\n1!!!\"\n#6\n1\"!!\n1!!!#\n#8\n1!!~\n1!!!+\n0!!!\"\n#9\n");
  ASSERT_NE(loader, nullptr);
  for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
    if (TSignal* s = it.GetSignal(); s && std::string(it.GetName()) != "f") loader->ChosenSignals.addAtTail(s);
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_EQ(Wave(Row("a")), "0@4 1@9");
  EXPECT_EQ(Wave(Row("b")), "0@6 1@9");
  EXPECT_EQ(Wave(Row("c")), "0@8 1@9");
  EXPECT_EQ(Wave(Row("d")), "0@6 1@9");
  EXPECT_EQ(Wave(Row("e")), "0@8 1@9");
  EXPECT_EQ(Row("f"), nullptr);
}

// A file of several megabytes, so that changes and their codes straddle
// every place where one block of the file ends and the next begins.
// An input the caller holds in a stream (a script's text, the fuzzing) is
// read by both passes as the file of that name would be, though no such
// file exists.
TEST_F(VcdReader, AnInputHeldInAStreamReadsAsTheFileOfItsName) {
  std::istringstream in(kCounter);
  const std::string name = dir.File("never-written.vcd");
  ASSERT_TRUE(RunImporterOnStream(in, name.c_str(), VCD_To_IF));
  auto* loader = dynamic_cast<TVcdSignalLoader*>(gSignalLoader);
  ASSERT_NE(loader, nullptr);
  ChooseAll(*loader);
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_EQ(Wave(Row("top.clk")), "0@10 1@20 0@40 1@50");
  EXPECT_EQ(Wave(Row("top.data")), "V:00@10 V:0A@50");
  EXPECT_EQ(Wave(Row("top.blk.count")), "V:0@20 V:-7@40 V:42@50");
  EXPECT_TRUE(boxes.Shown().empty());
  std::istringstream broken("$var wire 1 ! a $end\n$enddefinitions $end\n#5\n#3\n");
  ASSERT_TRUE(RunImporterOnStream(broken, name.c_str(), VCD_To_IF));
  loader = dynamic_cast<TVcdSignalLoader*>(gSignalLoader);
  ASSERT_NE(loader, nullptr);
  ChooseAll(*loader);
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Error reading " + name +
                                       " at line 4: the time mark #3 goes back before #5 (time marks must not "
                                       "decrease).");
}

// Bus values of 0 and 1 bits wider than a byte are held as numbers; every
// reader of the rows sees the texts a row converted from its bits would
// hold: saving writes them without making them (the records stay numbers),
// reading the saved diagram back gives the same waves, and an edit of a
// record two rows share changes only the row edited.
TEST_F(VcdReader, NumbersHeldAsNumbersReadSaveAndEditAsTheirTexts) {
  const char* dump =
      "$timescale 1 ns $end\n$var wire 16 ! a [15:0] $end\n$var wire 16 ! b [15:0] $end\n"
      "$var wire 40 \" w [39:0] $end\n$var integer 32 # n $end\n$enddefinitions $end\n"
      "#0\n$dumpvars\nb0 !\nb0 \"\nb0 #\n$end\n"
      "#10\nb1010101111001101 !\nb1 \"\nb11111111111111111111111111111110 #\n"
      "#20\nb1 !\nb1000000000000000000000000000000000000000 \"\nb101 #\n#30\n";
  ASSERT_TRUE(ImportAll(dump));
  for (const char* name : {"a", "b", "w", "n"}) {
    const auto r = Records(Row(name));
    ASSERT_EQ(r.size(), 3u) << name;
    for (const TSmallEvent* e : r) EXPECT_TRUE(e->IsNumber()) << name;
  }
  EXPECT_EQ(Records(Row("a"))[1], Records(Row("b"))[1]) << "rows of one code share their records";
  std::ostringstream saved;
  SaveDiagramToStream(saved, kFileTiming, true);
  for (const TSmallEvent* e : Records(Row("w"))) EXPECT_TRUE(e->IsNumber()) << "saving made no text";
  const std::string waves[] = {"V:0000@10 V:ABCD@20 V:0001@30", "V:0000@10 V:ABCD@20 V:0001@30",
                               "V:0000000000@10 V:0000000001@20 V:8000000000@30", "V:0@10 V:-2@20 V:5@30"};
  const char* names[] = {"a", "b", "w", "n"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Wave(Row(names[i])), waves[i]) << names[i];
  const char* text = Records(Row("a"))[1]->Text();
  EXPECT_EQ(Records(Row("a"))[1]->Text(), text) << "asked for, the text is kept";
  EXPECT_TRUE(Records(Row("a"))[1]->IsNumber()) << "beside the number";

  // The second event of a, shared with b, edited: b keeps its value.
  TEventIterator it = Row("a")->GetFirstEvent();
  it.GoNext();
  it.SetExStateRaw("1234");
  EXPECT_EQ(Wave(Row("a")), "V:0000@10 V:1234@20 V:0001@30");
  EXPECT_EQ(Wave(Row("b")), waves[1]);

  // The saved diagram reads back to the imported waves.
  std::istringstream back(saved.str());
  ASSERT_TRUE(LoadDiagramFromStream(back));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Wave(Row(names[i])), waves[i]) << names[i];
  std::ostringstream again;
  SaveDiagramToStream(again, kFileTiming, true);
  EXPECT_EQ(again.str(), saved.str());
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(VcdReader, RowsOfUpToSixteenBitsShareTheRecordsOfTheirRepeatedValues) {
  // A 16-bit and a 12-bit row going through a cycle of more values than the
  // table of recent records holds, three times at equal spacing, and a
  // 16-bit row given one of those values at another spacing.
  constexpr int kCycle = 2500;
  auto bits = [](unsigned v) {
    std::string b;
    for (; v; v >>= 1) b.insert(b.begin(), static_cast<char>('0' + (v & 1)));
    return b.empty() ? std::string("0") : b;
  };
  std::string dump = "$timescale 1 ns $end\n$var wire 16 ! x [15:0] $end\n$var wire 12 \" y [11:0] $end\n"
                     "$var wire 16 # z [15:0] $end\n$enddefinitions $end\n#0\nb1 #\n";
  std::string wx, wy;
  std::uint64_t t = 0;
  for (int turn = 0; turn < 3; ++turn)
    for (unsigned k = 0; k < kCycle; ++k) {
      const unsigned v = 13 * k + 1;
      dump += "#" + std::to_string(t) + "\nb" + bits(v) + " !\nb" + bits(v & 0xFFF) + " \"\n";
      if (turn == 1 && k == 0) dump += "b10 #\n";
      t += 10;
      char text[8];
      std::snprintf(text, sizeof text, "%04X", v);
      wx += std::string(t > 10 ? " " : "") + "V:" + text + "@" + std::to_string(t);
      std::snprintf(text, sizeof text, "%03X", v & 0xFFF);
      wy += std::string(t > 10 ? " " : "") + "V:" + text + "@" + std::to_string(t);
    }
  dump += "#" + std::to_string(t) + "\n";
  ASSERT_TRUE(ImportAll(dump));
  const auto x = Records(Row("x")), y = Records(Row("y"));
  ASSERT_EQ(x.size(), 3u * kCycle);
  ASSERT_EQ(y.size(), 3u * kCycle);
  int sharedX = 0, sharedY = 0;
  for (std::size_t i = kCycle; i + kCycle < x.size(); ++i) {
    sharedX += x[i] == x[i + kCycle];
    sharedY += y[i] == y[i + kCycle];
  }
  // A row that found no equal record for a while looks only now and then,
  // so the first values of the second turn may have no record in the table.
  EXPECT_GE(sharedX, kCycle - 64) << "the third turn shares the second's records";
  EXPECT_GE(sharedY, kCycle - 64);
  EXPECT_NE(x[0], y[0]) << "rows of other widths show other texts";
  EXPECT_EQ(Wave(Row("x")), wx);
  EXPECT_EQ(Wave(Row("y")), wy);
  EXPECT_EQ(Wave(Row("z")), "V:0001@" + std::to_string(10 * kCycle) + " V:0002@" + std::to_string(t));
  EXPECT_NE(Records(Row("z"))[0], x[kCycle]) << "a value at another spacing is a record of its own";
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(VcdReader, VectorValuesOfEveryLengthUpToTheRowsWidth) {
  // Values of 1 to 64 bits (each with leading ones so that none is cut
  // short), then the same bits written one and two characters wider, with
  // an x, and more than 64 bits: every split of the bits into the reader's
  // steps of eight, before a blank or at its word's end.
  std::string dump = "$timescale 1 ns $end\n$var wire 64 ! w [63:0] $end\n$var wire 1 \" c $end\n"
                     "$enddefinitions $end\n";
  std::string want;
  std::uint64_t t = 0;
  auto change = [&](const std::string& bits, const std::string& shown) {
    dump += "#" + std::to_string(t) + "\nb" + bits + " !\n" + std::to_string(t / 10 % 2) + "\"\n";
    if (t > 0) want += " ";
    t += 10;
    want += "V:" + shown + "@" + std::to_string(t);
  };
  for (int length = 1; length <= 64; ++length) {
    std::string bits;
    for (int i = 0; i < length; ++i) bits += (i == 0 || (i * 7 + length) % 3 == 0) ? '1' : '0';
    std::string hex;
    vcdvalues::BitsToHex(bits, 64, hex);
    change(bits, hex);
    if (length < 64) {
      std::string x = bits;
      x[static_cast<std::size_t>(length) / 2] = 'x';
      std::string shown;
      vcdvalues::BitsToHex(x, 64, shown);
      change(x, shown);
    }
  }
  std::string wide;
  // Leading zeros beyond the row's width are no bits of it.
  vcdvalues::BitsToHex(std::string(63, '0') + "1", 64, wide);
  change(std::string(66, '0') + "1", wide);
  change(std::string(64, '1'), "FFFFFFFFFFFFFFFF");
  dump += "#" + std::to_string(t) + "\n";
  ASSERT_TRUE(ImportAll(dump));
  EXPECT_EQ(Wave(Row("w")), want);
  EXPECT_EQ(Row("c")->Events.GetNumberOfEvents(), static_cast<long long>(t / 10));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(VcdReader, TimeMarksOfEveryLengthAndOneTooLarge) {
  // Marks of 1 to 19 digits (eight read at once, the rest one by one),
  // each toggling a; then a mark of 20 digits beyond 64 bits.
  std::string dump = "$timescale 1 ps $end\n$var wire 1 ! a $end\n$enddefinitions $end\n";
  const std::string digits = "1234567890123456789";
  for (std::size_t length = 1; length <= digits.size(); ++length)
    dump += "#" + digits.substr(0, length) + "\n" + std::to_string(length % 2) + "!\n";
  dump += "#98765432109876543210\n0!\n";
  session->Document().ImportEndTime = 1e300;  // no mark is past the end
  TVcdSignalLoader* loader = Scan(dump);
  ASSERT_NE(loader, nullptr);
  ChooseAll(*loader);
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("at line 42: the time mark #98765432109876543210 is too large"),
            std::string::npos)
      << boxes.Shown()[0].text;
  // The unknown level before the first mark ends there, each later value
  // at the next mark (exactly while a double holds every whole number; the
  // longer marks, read right, still do not go back).
  std::size_t length = 1;
  TEventIterator it = Row("a")->GetFirstEvent();
  for (; it.Valid() && length <= digits.size(); it.GoNext(), ++length) {
    if (length <= 15) {
      EXPECT_EQ(it.GetMinTime(), static_cast<double>(std::stoull(digits.substr(0, length)))) << length;
    }
  }
  EXPECT_EQ(length, digits.size() + 1) << "an event at each mark";
}

TEST_F(VcdReader, ChangesAcrossTheReadBlocksOfALargeFile) {
  // v and w: vector lines one after another, some of them split by a
  // block's end.
  std::string file =
      "$timescale 1 ps $end\n$var wire 1 ! s $end\n$var wire 12 \"# v $end\n$var wire 8 $ w $end\n"
      "$enddefinitions $end\n";
  const int steps = 200000;
  for (int t = 0; t < steps; ++t) {
    file += "#" + std::to_string(t) + "\n" + std::to_string(t % 2) + "!\nb";
    for (int b = 11; b >= 0; --b) file += ((t * 7) >> b) & 1 ? '1' : '0';
    file += std::string(1 + t % 3, ' ') + "\"#\nb";
    for (int b = 7; b >= 0; --b) file += ((t * 3) >> b) & 1 ? '1' : '0';
    file += " $\n";
  }
  ASSERT_GT(file.size(), 4u << 20);
  ASSERT_TRUE(ImportAll(file));
  TSignal* s = Row("s");
  TSignal* v = Row("v");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(s->Events.GetNumberOfEvents(), steps);
  EXPECT_EQ(v->Events.GetNumberOfEvents(), steps);
  TSignal* w = Row("w");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Events.GetNumberOfEvents(), steps);
  for (const auto& [name, row, step, format, mask] :
       {std::tuple{"v", v, 7, "%03X", 0xFFF}, std::tuple{"w", w, 3, "%02X", 0xFF}}) {
    long long t = 1;
    bool same = true;
    for (TEventIterator it = row->GetFirstEvent(); it.Valid() && t < steps; it.GoNext(), ++t) {
      char want[8];
      std::snprintf(want, sizeof want, format, static_cast<unsigned>(((t - 1) * step) & mask));
      if (it.GetMinTime() != static_cast<double>(t) || std::string(it.GetExStateRaw()) != want) {
        same = false;
        ADD_FAILURE() << name << " at " << t << ": " << it.GetExStateRaw() << "@" << it.GetMinTime()
                      << ", not " << want;
        break;
      }
    }
    EXPECT_TRUE(same);
  }
  // The line of a fault after a run of vector lines counts each of them.
  boxes.Clear();
  TVcdSignalLoader* loader = Scan(
      "$var wire 2 ! a $end\n$var wire 2 \" b $end\n$enddefinitions $end\n#1\nb01 !\nb10 \"\nb11 !\n#x\n");
  ASSERT_NE(loader, nullptr);
  ChooseAll(*loader);
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("at line 8: \"#x\" is no time mark"), std::string::npos)
      << boxes.Shown()[0].text;
}

// A counter's records follow each other in the record store, so that its
// blocks keep only their first record's number: the rows read, edit and
// save as every other, across a value that breaks the run (x), a change of
// spacing and the import's slices.
TEST_F(VcdReader, CountersReadEditAndSaveThroughBlocksOfRuns) {
  std::string file =
      "$timescale 1 ps $end\n$var wire 32 ! c [31:0] $end\n$var integer 32 \" n $end\n"
      "$var wire 1 # s $end\n$enddefinitions $end\n";
  const int steps = 8000;
  auto time = [](int t) { return t < 6500 ? 10 * t : 10 * t + 5 * (t - 6500); };
  auto value = [](int t) { return static_cast<std::uint32_t>(t * 2654435761u); };
  for (int t = 0; t < steps; ++t) {
    file += "#" + std::to_string(time(t)) + "\nb";
    for (int b = 31; b >= 0; --b) file += t == 5500 ? 'x' : (value(t) >> b) & 1 ? '1' : '0';
    file += " !\nb";
    for (int b = 31; b >= 0; --b) file += (static_cast<std::uint32_t>(-t) >> b) & 1 ? '1' : '0';
    file += " \"\n" + std::to_string(t % 2) + "#\n";
  }
  file += "#" + std::to_string(time(steps)) + "\n";
  ASSERT_TRUE(ImportAll(file));
  TSignal* c = Row("c");
  TSignal* n = Row("n");
  ASSERT_NE(c, nullptr);
  ASSERT_NE(n, nullptr);
  int runs = 0, inRun = -1;
  long long before = 0;
  for (IEventBlock* b = c->Events.head.next; b != &c->Events.tail; b = b->next) {
    if (b->IsSmallEventBlock() && static_cast<TSmallEventBlock*>(b)->IsRun()) {
      ++runs;
      if (inRun < 0) inRun = static_cast<int>(before) + 10;
    }
    before += b->GetNumberOfEvents();
  }
  EXPECT_GT(runs, 2) << "the counter's blocks keep runs";
  ASSERT_GE(inRun, 0);
  auto check = [&](TSignal* row, bool counter, int edited) {
    ASSERT_EQ(row->Events.GetNumberOfEvents(), steps);
    int t = 0;
    for (TEventIterator it = row->GetFirstEvent(); it.Valid(); it.GoNext(), ++t) {
      char want[16];
      if (counter) std::snprintf(want, sizeof want, "%08X", value(t));
      else std::snprintf(want, sizeof want, "%d", -t);
      const char* text = t == edited ? "1234" : counter && t == 5500 ? "XXXXXXXX" : want;
      if (it.GetMinTime() != static_cast<double>(time(t + 1)) || std::strcmp(text, it.GetExStateRaw()) != 0) {
        ADD_FAILURE() << t << ": " << it.GetExStateRaw() << "@" << it.GetMinTime() << ", not " << text;
        return;
      }
    }
  };
  check(c, true, -1);
  check(n, false, -1);
  // An event in a run edited: the rest keep their values.
  TEventIterator it = c->GetFirstEvent();
  for (int k = 0; k < inRun; ++k) it.GoNext();
  it.SetExStateRaw("1234");
  check(c, true, inRun);
  std::ostringstream saved;
  SaveDiagramToStream(saved, kFileTiming, true);
  std::istringstream back(saved.str());
  ASSERT_TRUE(LoadDiagramFromStream(back));
  check(Row("c"), true, inRun);
  check(Row("n"), false, -1);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(VcdReader, BinaryRowsTakeTheBitsWithoutTheirPrefix) {
  options->DefaultRadix = "bin";
  ASSERT_TRUE(ImportAll("$var wire 4 # v $end\n$enddefinitions $end\n#0\nb1010 #\n#5\nb0001 #\n#9\n"));
  EXPECT_EQ(Row("v")->GetRadix(), "bin");
  EXPECT_EQ(Wave(Row("v")), "V:1010@5 V:0001@9");
}

TEST_F(VcdReader, TheImportRangeKeepsOnlyChangesInsideItAndKnowsTheValueAtItsStart) {
  const char* file = "$var wire 1 ! s $end\n$enddefinitions $end\n#0\n0!\n#10\n1!\n#25\n0!\n#40\n";
  session->Document().ImportStartTime = 20;
  session->Document().ImportEndTime = 30;
  ASSERT_TRUE(ImportAll(file));
  EXPECT_EQ(Wave(Row("s")), "X@20 1@25 0@30") << "unknown before the range, 1 from 20 (set at 10), 0 from 25";
}

TEST_F(VcdReader, RestartAndSigwinBlocksAndUnknownKeywords) {
  ASSERT_TRUE(ImportAll("$var wire 1 ! s $end\n$enddefinitions $end\n$sigwin 3 $end\n$attrbegin x y $end\n"
                        "$var wire 1 \" t $end\n$enddefinitions $end\n"
                        "#0\n0!\n0\"\n#10\n1!\n#20\n$restart $end\n#30\n0!\n1\"\n#40\n"));
  EXPECT_EQ(RowNames(), "s,t") << "the definitions go on after \"$enddefinitions $end $sigwin\"";
  EXPECT_EQ(Wave(Row("s")), "1@30 0@40") << "$restart forgets what was read";
  EXPECT_EQ(Wave(Row("t")), "0@30 1@40");
}

TEST_F(VcdReader, CarriageReturnsSeparateWordsLikeBlanks) {
  std::string lf = "$var wire 1 ! s $end\n$enddefinitions $end\n#0\n0!\n#10\n1!\n#20\n0!\n#30\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_TRUE(ImportAll(crlf));
  EXPECT_EQ(Wave(Row("s")), "0@10 1@20 0@30");
}

// Every word ends at its first separator (a control character, a blank or
// DEL, never a byte above 127), whatever its length and wherever it falls
// against the steps in which the reader looks for its end; the file's last
// word may end without one.  A scope's name leaves the path at $upscope.
TEST_F(VcdReader, WordsOfEveryLengthEndAtTheirSeparator) {
  const std::string separators[] = {" ", "\t", std::string(1, '\0'), "\x7f", "\r", "\x01"};
  std::string dump = "$scope module top $end\n", values, names;
  for (int n = 1; n <= 17; ++n) {
    std::string name(static_cast<std::size_t>(n), static_cast<char>('a' + n - 1));
    if (n == 9) name.replace(3, 2, "\xc3\xa9");
    const std::string code(1, static_cast<char>('!' + n));
    dump += "$var wire 1 " + code + " " + name + separators[n % 6] + "$end\n";
    values += (n % 2 ? "1" : "0") + code + "\n";
    names += "top." + name + ",";
  }
  dump += "$upscope $end\n$var wire 1 ! last $end\n$enddefinitions $end\n#0\n" + values + "1!\n#5";
  ASSERT_TRUE(ImportAll(dump));
  EXPECT_EQ(RowNames(), names + "last");
  EXPECT_EQ(Wave(Row("top.qqqqqqqqqqqqqqqqq")), "1@5");
  EXPECT_EQ(Wave(Row("top.pppppppppppppppp")), "0@5");
  EXPECT_EQ(Wave(Row("last")), "1@5") << "the file's last word ends where the file does";
  // A last line without its end is where a writer stopped: said, all read kept.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("ends in the middle of its last line"), std::string::npos);
}

TEST_F(VcdReader, LoadingTwiceAddsAndChangesNothingOfRowsAlreadyLoaded) {
  TVcdSignalLoader* loader = Scan(kCounter);
  ASSERT_NE(loader, nullptr);
  ChooseAll(*loader);
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  const std::string first = Wave(Row("top.blk.count")) + "|" + Wave(Row("top.clk"));
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_EQ(RowNames(), "top.data,top.clk,top.blk.count");
  EXPECT_EQ(Wave(Row("top.blk.count")) + "|" + Wave(Row("top.clk")), first);
  delete gSignalLoader;
  EXPECT_EQ(gSignalLoader, nullptr);
  EXPECT_EQ(RowNames(), "top.data,top.clk,top.blk.count") << "the loaded rows stay with the diagram";
}

TEST_F(VcdReader, RowsThatWereInTheDiagramAreNotTouched) {
  auto* own = new TSignal("own", '0');
  AddFutureEvent(*own, '1', 30);
  AddImportedRow(own);
  const std::string before = Wave(own);
  ASSERT_TRUE(ImportAll("$var wire 1 ! s $end\n$enddefinitions $end\n#0\n0!\n#10\n1!\n#20\n$restart $end\n#50\n"));
  EXPECT_EQ(Wave(own), before);
  EXPECT_EQ(RowNames(), "own,s");
}

TEST_F(VcdReader, FilterFileChoosesAndLoadsWithoutADialog) {
  options->UsesFilterFile = true;
  gFileFilterList.addAtTail(new TMyString("top.blk.count"));
  gFileFilterList.addAtTail(new TMyString("top.clk"));
  ASSERT_TRUE(RunImporter(Write(kCounter).c_str(), VCD_To_IF));
  EXPECT_EQ(gSignalLoader, nullptr) << "the loader went once it had loaded";
  EXPECT_EQ(RowNames(), "top.blk.count,top.clk");
  gFileFilterList.flush(1);
}

TEST_F(VcdReader, BrokenAndMissingFilesAreReportedAndImportNothing) {
  struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"$scope module m $end\n$var wire 1 ! a $end\n$end\n$enddefinitions $end\n", "at line 3: parse error (a $end that closes nothing)"},
      {"$var wire 1 ! a $end\n", "$enddefinitions is missing"},
      {"", "$enddefinitions is missing"},
  };
  for (const auto& c : cases) {
    boxes.Clear();
    EXPECT_FALSE(RunImporter(Write(c.text).c_str(), VCD_To_IF));
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.text;
    EXPECT_NE(boxes.Shown()[0].text.find(c.says), std::string::npos) << boxes.Shown()[0].text;
    EXPECT_EQ(gSignalLoader, nullptr);
  }
  boxes.Clear();
  EXPECT_FALSE(RunImporter(dir.File("none.vcd").c_str(), VCD_To_IF));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Error: File not found.");
  EXPECT_EQ(RowNames(), "");
}

// A variable that cannot be shown is left out with one line of the message
// naming file, line and declaration; the others are read.
TEST_F(VcdReader, VariablesThatCannotBeShownAreLeftOutWithALineEach) {
  struct {
    const char* var;
    const char* why;
  } cases[] = {
      {"$var wire 2000000000 ! w $end", "the size 2000000000 is more than 1048576 bits"},
      {"$var wire 1 ! r [2147483647:-2147483648] $end", "the range [2147483647:-2147483648] is wider than 1048576 bits"},
      {"$var wire 1 ! r [99999999999999999999:0] $end", "the range [99999999999999999999:0] is wider than 1048576 bits"},
      {"$var wire -5 ! n $end", "the size -5 is not a whole number of bits"},
      {"$var wire wide ! n $end", "the size wide is not a whole number of bits"},
      {"$var wire 1 ! $end", "a $var of 3 words instead of kind, size, code and name"},
  };
  for (const auto& c : cases) {
    boxes.Clear();
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    delete gSignalLoader;
    const std::string path = Write(std::string("$var wire 1 \" good $end\n") + c.var +
                                   "\n$enddefinitions $end\n#0\n0\"\n1!\nb1 !\n#5\n1\"\n#9\n");
    TVcdSignalLoader* loader = Scan(kvtest::ReadFile(path));
    ASSERT_NE(loader, nullptr) << c.var;
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.var;
    EXPECT_EQ(boxes.Shown()[0].caption, "VCD Import");
    const std::string& text = boxes.Shown()[0].text;
    std::string decl = c.var;
    decl = decl.substr(0, decl.size() - 5);
    EXPECT_NE(text.find(path + " line 2: " + decl + " $end left out: " + c.why + "."), std::string::npos) << text;
    ChooseAll(*loader);
    loader->LoadSelectedSignals(&loader->ChosenSignals);
    EXPECT_EQ(RowNames(), "good") << c.var;
    EXPECT_EQ(Wave(Row("good")), "0@5 1@9");
    EXPECT_EQ(boxes.Shown().size(), 1u) << "the loading says it no second time";
  }
}

TEST_F(VcdReader, AWordLongerThanTheInputBufferIsReadWhole) {
  std::string bits(100000, '1');
  ASSERT_TRUE(ImportAll("$var wire 100000 ! wide $end\n$enddefinitions $end\n#0\nb0 !\n#5\nb" + bits + " !\n#6\n"));
  TSignal* wide = Row("wide");
  ASSERT_NE(wide, nullptr);
  TEventIterator last = wide->GetLastEvent();
  ASSERT_TRUE(last.Valid());
  const std::string value = last.GetExStateRaw();
  EXPECT_EQ(value.size(), 25000u);
  EXPECT_EQ(value.find_first_not_of('F'), std::string::npos);
}

}  // namespace

namespace {

// The texts the reader makes while it reads must be those the radix
// conversion gives for the same bits afterwards.
TEST(VcdValueTexts, AgreeWithTheRadixConversion) {
  struct {
    const char* bits;
    int width;
  } cases[] = {{"0", 1},   {"1", 4},        {"101", 8},   {"1010", 4},        {"11111111", 8},
               {"1", 13},  {"10000", 5},    {"x", 8},     {"x0", 8},          {"z1", 12},
               {"1x0z", 4}, {"111111111", 8}, {"0", 100}, {"1101010111100110111101111110101011110011011110111111", 100},
               // Eight bits at a time: an x or z inside a group of eight, and a
               // group before a shorter rest.
               {"1010x0101010", 16}, {"01010101z0101010", 16}, {"1110001101", 10}, {"10110011101", 12}};
  for (const auto& c : cases) {
    std::string fast;
    vcdvalues::BitsToHex(c.bits, c.width, fast);
    EXPECT_EQ(fast, static_cast<const char*>(ConvertExStateToRadix((std::string("'b") + c.bits).c_str(), "hex",
                                                                    "hex", 0, 0, c.width)))
        << c.bits << " in " << c.width;
    // Bits of 0 and 1 read as a number give the same text (the reader
    // takes numbers only of bits no wider than the row).
    std::uint64_t number = 0;
    char text[24];
    if (vcdvalues::BitsToNumber(c.bits, number) && c.width <= 64 && std::strlen(c.bits) <= std::size_t(c.width)) {
      EXPECT_EQ(std::string(text, vcdvalues::NumberToHex(number, c.width, text)), fast) << c.bits << " in " << c.width;
    }
  }
  // Numbers across the widths a row of numbers may have, odd digit counts
  // and the top bit included.
  for (int width : {1, 3, 4, 5, 8, 9, 31, 32, 33, 63, 64}) {
    std::string bits;
    for (int b = 0; b < width; ++b) bits += (b * 7 + width) % 3 ? '1' : '0';
    std::uint64_t number = 0;
    ASSERT_TRUE(vcdvalues::BitsToNumber(bits, number)) << bits;
    char text[24];
    std::string fast;
    vcdvalues::BitsToHex(bits, width, fast);
    EXPECT_EQ(std::string(text, vcdvalues::NumberToHex(number, width, text)), fast) << bits;
    if (width > 63) continue;
    vcdvalues::BitsToSigned(bits, width, fast);
    EXPECT_EQ(std::string(text, vcdvalues::NumberToSigned(number, width, text)), fast) << bits;
    // The top bit alone: the most negative number of the width.
    const std::string top = "1" + std::string(static_cast<std::size_t>(width - 1), '0');
    ASSERT_TRUE(vcdvalues::BitsToNumber(top, number));
    EXPECT_EQ(std::string(text, vcdvalues::NumberToSigned(number, width, text)),
              static_cast<const char*>(ConvertExStateToRadix(("'b" + top).c_str(), "hex", "signed", 0, 0, width)))
        << width;
  }
  // The run of bits at the front of eight (and of sixteen) bytes, against
  // a character loop: every run length before every kind of character that
  // ends one (those below '0' borrow in the arithmetic, those above '1' do
  // not).
  const struct {
    unsigned bytes;
    unsigned (*read)(const char*, unsigned&);
  } readers[] = {{8, vcdvalues::LeadingBits}, {16, vcdvalues::LeadingBits16}};
  for (const auto& reader : readers) {
    for (const char stop : {' ', '\n', '\0', '/', '2', 'x', 'z', '\x80', '\xff'}) {
      for (unsigned length = 0; length <= reader.bytes; ++length) {
        for (unsigned pattern : {0x0000u, 0xFFFFu, 0xA55Au, 0x5AA5u, 0x0001u, 0x8000u, 0x1234u}) {
          char word[16];
          for (unsigned i = 0; i < 16; ++i)
            word[i] = i < length ? static_cast<char>('0' + ((pattern >> i) & 1)) : stop;
          unsigned want = 0;
          for (unsigned i = 0; i < length; ++i) want = (want << 1) | static_cast<unsigned>(word[i] - '0');
          unsigned bits = ~0u;
          EXPECT_EQ(reader.read(word, bits), length) << reader.bytes << " stop " << int(stop) << " pattern " << pattern;
          EXPECT_EQ(bits, want) << reader.bytes << " length " << length << " stop " << int(stop) << " pattern "
                                << pattern;
        }
      }
    }
  }
  // The same for the 48 bytes read side by side after a vector's first
  // sixteen bits: runs ending in each of the three sixteens and at their
  // seams, and the whole 48.
  for (const char stop : {' ', '\n', '\0', '/', '2', 'x', '\x80', '\xff'}) {
    for (unsigned length = 0; length <= 48; ++length) {
      for (std::uint64_t pattern : {0x000000000000ull, 0xFFFFFFFFFFFFull, 0xA55A5AA5C33Cull, 0x800000000001ull,
                                    0x123456789ABCull}) {
        char word[48];
        for (unsigned i = 0; i < 48; ++i)
          word[i] = i < length ? static_cast<char>('0' + ((pattern >> i) & 1)) : stop;
        std::uint64_t want = 0;
        for (unsigned i = 0; i < length; ++i) want = (want << 1) | static_cast<unsigned>(word[i] - '0');
        std::uint64_t bits = ~0ull;
        EXPECT_EQ(vcdvalues::LeadingBits48(word, bits), length) << "stop " << int(stop) << " pattern " << pattern;
        EXPECT_EQ(bits, want) << "length " << length << " stop " << int(stop) << " pattern " << pattern;
      }
    }
  }
  // The same for the digits of a time mark, with the characters either
  // side of the digits among the stops.
  for (const char stop : {' ', '\n', '\0', '/', ':', 'a', '\x80', '\xff'}) {
    for (unsigned length = 0; length <= 8; ++length) {
      for (const char* digits : {"00000000", "99999999", "12345678", "90000001", "10203040"}) {
        char word[8];
        for (unsigned i = 0; i < 8; ++i) word[i] = i < length ? digits[i] : stop;
        std::uint64_t want = 0;
        for (unsigned i = 0; i < length; ++i) want = want * 10 + static_cast<unsigned>(word[i] - '0');
        std::uint64_t value = ~0ull;
        EXPECT_EQ(vcdvalues::LeadingDigits(word, value), length) << "stop " << int(stop) << " digits " << digits;
        EXPECT_EQ(value, want) << "length " << length << " stop " << int(stop) << " digits " << digits;
      }
    }
  }
  std::uint64_t number = 0;
  EXPECT_FALSE(vcdvalues::BitsToNumber(std::string(65, '1'), number)) << "more than 64 bits";
  EXPECT_FALSE(vcdvalues::BitsToNumber("1010x010", number));
  EXPECT_FALSE(vcdvalues::BitsToNumber("10z", number));
  const char* integers[] = {"0", "1", "101010", "11111111111111111111111111111001",
                            "10000000000000000000000000000000", "01111111111111111111111111111111", "x", "1z", "1011001110", "1111111100000001"};
  for (const char* bits : integers) {
    std::string fast;
    vcdvalues::BitsToSigned(bits, 32, fast);
    EXPECT_EQ(fast, static_cast<const char*>(
                        ConvertExStateToRadix((std::string("'b") + bits).c_str(), "hex", "signed", 0, 0, 32)))
        << bits;
  }
}

// The last quirks of real producers: values a variable cannot take (an
// empty vector, more bits than it has) are left out with one message
// while the rest of the file loads; nvc and GTKWave write names with octal
// escapes.
// A design's 0-bit vector among good variables, as the dump of a bus
// interface model writes it: its changes are empty vectors.
const char* kEmptyVector =
    "$date Tue Dec 29 10:00:00 2026 $end\n"
    "$version Icarus Verilog $end\n"
    "$timescale 1ns $end\n"
    "$scope module top $end\n"
    "$var wire 1 G valid $end\n"
    "$var wire 0 H read_idx $end\n"
    "$var wire 4 I addr [3:0] $end\n"
    "$upscope $end\n"
    "$enddefinitions $end\n"
    "#0\n"
    "$dumpvars\n"
    "0G\n"
    "b H\n"
    "b0000 I\n"
    "$end\n"
    "#5\n"
    "1G\n"
    "b H\n"
    "b0101 I\n"
    "#10\n"
    "0G\n"
    "b H\n"
    "#15\n";

TEST_F(VcdReader, AnEmptyVectorIsLeftOutWithOneMessageAndTheRestLoads) {
  ASSERT_TRUE(ImportAll(kEmptyVector));
  const std::string path = dir.File("t.vcd");
  EXPECT_EQ(RowNames(), "top.valid,top.read_idx,top.addr");
  EXPECT_EQ(Wave(Row("top.valid")), "0@5 1@10 0@15");
  EXPECT_EQ(Wave(Row("top.addr")), "V:0@5 V:5@15");
  EXPECT_EQ(Wave(Row("top.read_idx")), "X@15") << "the row has no value the file could give it";
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "VCD Import");
  EXPECT_EQ(boxes.Shown()[0].text,
            "These values cannot be given to their variables and were left out; the rest of the file is read:\n" +
                path + " line 13: \"b H\" of top.read_idx left out: an empty vector.");
}

TEST_F(VcdReader, AVectorWiderThanItsVariableIsLeftOut) {
  // Through the value loop's every path: plain bits, bits with x, more than
  // 64 bits, and a scalar given a vector; the good changes around each
  // still hold, leading zeros beyond the width are no more bits, and a
  // 0-bit variable shows any bits as written.
  const std::string wide(70, '1');
  ASSERT_TRUE(ImportAll(
      "$timescale 1ps $end\n$scope module tb $end\n"
      "$var wire 2 ! two $end\n$var wire 4 \" four $end\n$var wire 64 # w64 $end\n"
      "$var wire 1 $ bit $end\n$var wire 0 % none $end\n$upscope $end\n$enddefinitions $end\n"
      "#0\nb00 !\nb0000 \"\nb0 #\n0$\nb1 %\n"
      "#10\nb101 !\nb1x000 \"\nb" + wide + " #\nb10 $\nb101 %\n"
      "#20\nb0011 !\nb1x00 \"\nb1 #\n1$\n#30\n"));
  const std::string path = dir.File("t.vcd");
  EXPECT_EQ(Wave(Row("tb.two")), "V:0@20 V:3@30");
  EXPECT_EQ(Wave(Row("tb.four")), "V:0@20 V:'b1x00@30");
  EXPECT_EQ(Wave(Row("tb.w64")), "V:0000000000000000@20 V:0000000000000001@30");
  EXPECT_EQ(Wave(Row("tb.bit")), "0@20 1@30");
  EXPECT_EQ(Wave(Row("tb.none")), "V:'b1@10 V:'b101@30");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const std::string& text = boxes.Shown()[0].text;
  for (const std::string& line :
       {path + " line 17: \"b101 !\" of tb.two left out: 3 bits for a variable of 2.",
        path + " line 18: \"b1x000 \"\" of tb.four left out: 5 bits for a variable of 4.",
        path + " line 19: \"b" + wide + " #\" of tb.w64 left out: 70 bits for a variable of 64.",
        path + " line 20: \"b10 $\" of tb.bit left out: 2 bits for a variable of 1."})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  EXPECT_EQ(text.find("tb.none"), std::string::npos) << text;
}

TEST_F(VcdReader, OneMessageLineForEachVariableHoweverOftenItsValuesAreLeftOut) {
  ASSERT_TRUE(ImportAll(kEmptyVector));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const std::string& text = boxes.Shown()[0].text;
  EXPECT_EQ(text.find("read_idx"), text.rfind("read_idx")) << text;
}

// Changes of identifier codes that no $var declares, as a dump holds them
// when a $var line was lost or when the values of a larger design's run
// were spliced on: left out with one message naming the file, the line of
// each code's first change and the code, through every path of the value
// loop (a level, plain and x bits, a code of five characters, a code on
// the next line, a real, a string, the prefixed form), and the rest loads.
const char* kLostVar =
    "$date today $end\n$version Icarus Verilog $end\n$timescale 1ns $end\n"
    "$scope module top $end\n$var wire 1 ! clk $end\n$var wire 8 # data [7:0] $end\n$upscope $end\n"
    "$enddefinitions $end\n"
    "#0\n$dumpvars\n0!\n1\"\nb00000000 #\n$end\n"  // lines 9-14
    "#5\n1!\n0\"\nb00000101 #\n#10\n0!\n#15\n";     // lines 15-21

TEST_F(VcdReader, ChangesOfCodesNoVarDeclaresAreLeftOutWithOneMessage) {
  const std::string tenCodes = [] {
    std::string t = "$timescale 1ns $end\n$var wire 1 ! clk $end\n$enddefinitions $end\n#0\n0!\n";
    for (char c = '%'; c < '%' + 10; ++c) t += std::string("1") + c + "\n";
    return t + "#5\n1!\n1%\n#15\n";
  }();
  struct TCase {
    const char* name;
    std::string text;
    const char* clk;             // the wave of the row that is declared
    std::vector<std::string> lines;  // the message's lines after its first
  } cases[] = {
      {"a $var line lost", kLostVar, "0@5 1@10 0@15", {"line 12: code \" (2 changes)"}},
      {"a larger run spliced on",
       "$timescale 1ns $end\n$scope module top $end\n$var wire 1 ! clk $end\n$upscope $end\n$enddefinitions $end\n"
       "#0\n$dumpvars\n0!\n$end\n"                                      // lines 1-9
       "#5\n1!\n1%\nb1010 &\nbx1 &\nb1 abcde\n0\n'\nr2.5 (\nsIDLE )\n"  // lines 10-19
       "s2 1 *\n#10\n0!\n1%\n#15\n",                                    // lines 20-24
       "0@5 1@10 0@15",
       {"line 12: code % (2 changes)", "line 13: code & (2 changes)", "line 15: code abcde (1 change)",
        "line 16: code ' (1 change)", "line 18: code ( (1 change)", "line 19: code ) (1 change)",
        "line 20: code * (1 change)"}},
      {"more codes than the message lists", tenCodes, "0@5 1@15",
       {"line 6: code % (2 changes)", "line 7: code & (1 change)", "line 13: code , (1 change)",
        "and 2 more codes; 11 changes in all."}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    ASSERT_TRUE(ImportAll(c.text));
    const std::string path = dir.File("t.vcd");
    ASSERT_NE(Row("top.clk") ? Row("top.clk") : Row("clk"), nullptr) << RowNames();
    EXPECT_EQ(Wave(Row("top.clk") ? Row("top.clk") : Row("clk")), c.clk);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "VCD Import");
    const std::string& text = boxes.Shown()[0].text;
    EXPECT_EQ(text.rfind("These value changes name an identifier code that no $var declares and were left out; "
                         "the rest of the file is read:\n",
                         0),
              0u)
        << text;
    for (const std::string& l : c.lines) {
      const std::string want = l.rfind("and ", 0) == 0 ? "\n" + l : "\n" + path + " " + l;
      EXPECT_NE(text.find(want), std::string::npos) << want << "\nin:\n" << text;
    }
  }
}

TEST_F(VcdReader, ADeclaredVariableLeftUnchosenOrDeclaredAmongTheValuesIsNoUndeclaredCode) {
  TVcdSignalLoader* loader = Scan(
      "$timescale 1ns $end\n$scope module top $end\n$var wire 1 ! clk $end\n$var wire 8 # data [7:0] $end\n"
      "$upscope $end\n$enddefinitions $end\n#0\n0!\nb0 #\n#5\n1!\nb101 #\n"
      "$var wire 1 % late $end\n1%\n#10\n0%\n");
  ASSERT_NE(loader, nullptr);
  for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
    if (TSignal* s = it.GetSignal(); s && std::string(s->name) == "top.clk") loader->ChosenSignals.addAtTail(s);
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_EQ(RowNames(), "top.clk");
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
}

// Codes spread over the whole range of four characters, each far from the
// next (a producer numbering its variables sparsely): unchosen ones are no
// undeclared codes either, and a code beyond them all still is.
TEST_F(VcdReader, SparseCodesLeftUnchosenAreNoUndeclaredCodes) {
  std::string text = "$timescale 1ns $end\n$scope module top $end\n";
  std::string values;
  for (char c = '!'; c < '!' + 24; ++c) {
    const std::string code = std::string("!!") + c + "!";
    text += "$var wire 1 " + code + " s" + std::to_string(c - '!') + " $end\n";
    values += "1" + code + "\n";
  }
  text += "$upscope $end\n$enddefinitions $end\n#0\n" + values + "#5\n1~~~~~\n#10\n";
  TVcdSignalLoader* loader = Scan(text);
  ASSERT_NE(loader, nullptr);
  for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
    if (TSignal* s = it.GetSignal(); s && std::string(s->name) == "top.s3") loader->ChosenSignals.addAtTail(s);
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_EQ(RowNames(), "top.s3");
  EXPECT_EQ(Wave(Row("top.s3")), "1@10");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find(dir.File("t.vcd") + " line 55: code ~~~~~ (1 change)"), std::string::npos)
      << boxes.Shown()[0].text;
}

// A word that is no value change names the variable it seems to change,
// or the code when no $var declares it.
TEST_F(VcdReader, AWordThatIsNoValueChangeNamesItsVariableOrCode) {
  struct {
    const char* word;
    const char* says;
  } cases[] = {
      {"q!", "\"q!\" is no value change of top.clk: expected a time mark"},
      {"bxx2 #", "\"bxx2\" is no value change of top.data: expected a time mark"},
      {"k~", "\"k~\" is no value change (its code ~ is declared by no $var): expected a time mark"},
      {"r1.5e #", "\"r1.5e\" is no value change of top.data: expected a time mark"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    boxes.Clear();
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    std::string text = kLostVar;
    text.replace(text.find("0\"\n"), 3, std::string(c.word) + "\n");  // line 17
    ASSERT_TRUE(ImportAll(text));
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown()[0].caption, "VCD Import Error");
    EXPECT_EQ(boxes.Shown()[0].text.rfind("Error reading " + dir.File("t.vcd") + " at line 17: " + c.says, 0), 0u)
        << boxes.Shown()[0].text;
  }
}

TEST_F(VcdReader, OctalEscapesInNamesAreTheCharactersTheyStandFor) {
  // nvc writes a VHDL name's blank as \040, GTKWave (saving an FST as VCD)
  // likewise in scopes and names; a Verilog escaped name keeps its
  // backslash, and GHDL's extended identifier is read as it is spelt.
  ASSERT_TRUE(ImportAll(
      "$version nvc 1.11 $end\n$timescale 1 fs $end\n"
      "$scope module tb $end\n"
      "$var reg 1 ! 0\\040HR $end\n"
      "$scope module u\\040dut $end\n$var wire 1 \" at\\040null $end\n$upscope $end\n"
      "$var wire 1 # \\bus\\040x $end\n"
      "$var wire 1 $ plain $end\n"
      "$upscope $end\n$enddefinitions $end\n#0\n0!\n1\"\n0#\n1$\n#5\n1!\n"));
  EXPECT_EQ(RowNames(), "tb.0 HR,tb.u dut.at null,tb.\\bus x,tb.plain");
  TSignal* hr = Row("tb.0 HR");
  ASSERT_NE(hr, nullptr);
  EXPECT_EQ(Wave(hr), "0@5 1@5");
  EXPECT_STREQ(hr->GetPropertyValue("VcdName", ""), "tb.0\\040HR") << "the name as written is kept";
  ASSERT_NE(Row("tb.u dut.at null"), nullptr);
  EXPECT_STREQ(Row("tb.u dut.at null")->GetPropertyValue("VcdName", ""), "tb.u\\040dut.at\\040null");
  ASSERT_NE(Row("tb.plain"), nullptr);
  EXPECT_STREQ(Row("tb.plain")->GetPropertyValue("VcdName", ""), "") << "a name without escapes needs no copy";
  EXPECT_TRUE(boxes.Shown().empty());
}

// The user stops a read from its progress: a stopped load leaves no row
// and no message, and the loader loads the same signals whole afterwards; a
// stopped scan gives no loader and leaves the diagram as it was.
TEST_F(VcdReader, AStoppedReadLeavesTheDiagramAsItWas) {
  struct TStop : IImportHost {
    bool stop = false;
    int asked = 0;
    void ShowReadProgress(const char*, long, int) override {}
    bool StopRequested() override {
      ++asked;
      return stop;
    }
  } host;
  IImportHost* previous = SetImportHost(&host);
  // More than a few buffers of changes.
  std::string dump = "$var wire 1 ! a $end\n$var wire 8 \" d $end\n$enddefinitions $end\n";
  for (int t = 0; t < 60000; ++t)
    dump += "#" + std::to_string(t) + (t % 2 ? "\n1!\nb1010" : "\n0!\nb0101") + std::to_string(t % 7 ? 1010 : 1111) +
            " \"\n";
  TVcdSignalLoader* loader = Scan(dump);
  ASSERT_NE(loader, nullptr);
  ChooseAll(*loader);
  host.stop = true;
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_GT(host.asked, 0);
  EXPECT_EQ(RowNames(), "");
  EXPECT_TRUE(boxes.Shown().empty());
  host.stop = false;
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  EXPECT_EQ(RowNames(), "a,d");
  EXPECT_EQ(Row("a")->Events.GetNumberOfEvents(), 60000);
  host.stop = true;
  EXPECT_EQ(Scan("$var wire 1 ! b $end\n$enddefinitions $end\n#0\n1!\n"), nullptr);
  EXPECT_EQ(gSignalLoader, nullptr);
  EXPECT_EQ(RowNames(), "a,d");
  EXPECT_TRUE(boxes.Shown().empty());
  SetImportHost(previous);
}

}  // namespace
