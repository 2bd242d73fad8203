// A diagram saved as markup and opened again is the diagram the native
// round trip gives: a text on a bus member's edge stays on that member and
// edge, a derived clock keeps its derivation and its edges, a vector row its
// width.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>
#include <string>

#include "core/active.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "document/session.h"
#include "document/tdml.h"
#include "document/writer.h"
#include "model/events/eventiterator.h"
#include "model/parameters/textobject.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace tdml_readback_test {
namespace {

// CLK, CLK2 derived from it at half its rate, an 8-bit vector row DATA, and
// the bus DB of DB0 and DB1 with a text on DB0's second edge.
const char* const kDiagram =
    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
    "CLOCK\tCLK\nPERIODE\t20\nDUTY\t50\nOFFSETE\t0\nINITIAL\tHIGH\nPROPS!\n!\n\n"
    "CLOCK\tCLK2\nPERIODE\t20\nDUTY\t50\nOFFSETE\t0\nINITIAL\tHIGH\nREFERENCECLOCK\tCLK\nDIVISOR\t2\n"
    "PULSEWIDTH\t2\nPULSEOFFSET\t0\nPROPS!\n!\n\n"
    "SIGNAL\tDATA\nDIRECTION\tinput\nRADIX\thex\nMSB\t7\nLSB\t0\nPROPS!\n"
    "E0\tX\t0\t0\t\t1\t0\tDR\t0\nE1\tV\t30000\t30000\tA5\t1\t0\tDR\t0\nE2\tV\t90000\t90000\t3C\t1\t0\tDR\t0\n!\n\n"
    "SIGNAL\tDB0\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t0\t20000\t20000\t\t1\t0\tDR\t0\nE2\t1\t60000\t60000\t\t1\t0\tDR\t0\n"
    "E3\t0\t100000\t100000\t\t1\t0\tDR\t0\n!\n\n"
    "SIGNAL\tDB1\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
    "E0\t1\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t28000\t28000\t\t1\t0\tDR\t0\nE2\t0\t70000\t70000\t\t1\t0\tDR\t0\n!\n\n"
    "BUS\tDB\n\tDB0\tS3\n\tDB1\tS4\nDIRECTION\tinput\nRADIX\thex\nPROPS!\n!\n\n"
    "TEXT\t\"ready\"\nTextRTF\t\"\"\nATTACH\tDB\t0\tE1\tS5\nYSLOT\t0.500000\nTIME\t2\nFONT\tDEFAULT\n!\n\n";

class TdmlReadBack : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
    session = std::make_unique<TDocumentSession>(*options);
    const std::string path = work.File("d.tim");
    kvtest::WriteFile(path, kDiagram);
    ClearActiveDiagram(false);
    ASSERT_TRUE(ReadDiagramFile(path.c_str()));
  }
  void TearDown() override {
    session.reset();
    options.reset();
    gActiveDiagram() = saved;
  }
  static std::string Native() {
    std::ostringstream out;
    SaveDiagramToStream(out, kFileTiming, true);
    return out.str();
  }
  // The diagram through the native writer and reader.
  std::string NativeRoundTrip() {
    const std::string path = work.File("again.tim");
    kvtest::WriteFile(path, Native());
    ClearActiveDiagram(false);
    EXPECT_TRUE(ReadDiagramFile(path.c_str()));
    return Native();
  }
  // The diagram through the markup writer and reader.
  std::string MarkupRoundTrip() {
    std::ostringstream markup;
    EXPECT_TRUE(IF_To_TDML(markup));
    ClearActiveDiagram(true);
    std::string error;
    EXPECT_TRUE(TDML_TextToIF(markup.str(), "d.tdml", error)) << error;
    return Native();
  }
  static std::string Edges(const char* name) {
    std::string out;
    TSignal* s = GetScrSignals()->GetSignal(name)->ToSignal();
    int n = 0;
    for (TEventIterator it = s->GetFirstEventI(); it.Valid() && n < 12; it.GoNext(), ++n)
      out += std::string(1, it.GetState()) + "@" + std::to_string(static_cast<long long>(it.GetMinTime())) + " ";
    return out;
  }

  kvtest::TTempDir work;
  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
};

TEST_F(TdmlReadBack, OpensAsTheNativeRoundTripDoes) {
  const std::string clk2 = Edges("CLK2");
  const std::string native = NativeRoundTrip();
  EXPECT_EQ(Edges("CLK2"), clk2);
  const std::vector<std::string> lost = TdmlUnkeptItems();
  EXPECT_NE(std::find(lost.begin(), lost.end(), "the direction of the bus DB"), lost.end());
  const std::string markup = MarkupRoundTrip();
  // Line by line, the order of a row's properties and the direction the
  // warning names aside.
  const auto lines = [](std::string text) {
    const std::string in = "\nBUS\tDB\n\tDB0\tS3\n\tDB1\tS4\nDIRECTION\tinput\n";
    if (const std::size_t at = text.find(in); at != std::string::npos) text.replace(at, in.size(), "\nBUS\tDB\n\tDB0\tS3\n\tDB1\tS4\nDIRECTION\toutput\n");
    std::multiset<std::string> out;
    std::istringstream is(text);
    for (std::string l; std::getline(is, l);) out.insert(l);
    return out;
  };
  EXPECT_EQ(lines(markup), lines(native)) << markup;
  EXPECT_NE(markup.find("ATTACH\tDB\t0\tE1\tS5\n"), std::string::npos) << "the text on DB0's second edge";
  EXPECT_EQ(Edges("CLK2"), clk2) << "the derived clock's edges";
  TSignal* data = GetScrSignals()->GetSignal("DATA")->ToSignal();
  EXPECT_EQ(data->GetBitSize(), 8);
  EXPECT_EQ(data->GetIntMsb(), 7);
}

}  // namespace
}  // namespace tdml_readback_test
