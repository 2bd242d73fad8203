// The rows the export filters read through Kelvane::Waves: a clock's
// computed edges taken only up to a bound in a long diagram, and the user
// told once, after the file is written, which clocks were cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "document/diagramio.h"
#include "platform/dirs.h"
#include "script/test/diagramfixture.h"
#include "support/testutil.h"

namespace {

class Waves : public kvtest::DiagramFixture {
 protected:
  // Runs the code with the export library loaded.
  std::string Perl(const std::string& code) {
    const std::string dir = kv::JoinPath(kv::ProgramDir(), "perl");
    return Run("use lib '" + dir + "/lib';\nrequire Kelvane::Export;\n" + code);
  }
  // Writes the diagram through the format's filter into the file; what the
  // script printed after it: the clocks the export cut, as name:time.
  std::string Export(const std::string& format, const std::string& file) {
    fBoxes.Clear();
    return Perl("$Embed::Persistent::OutputFile = q{" + file + "};\nKelvane::Export::run('" + format +
                "');\nout(join(' ', map { join(':', @$_) } Kelvane::Waves::cut_clocks()));");
  }
  // The assignments to the row in a VHDL text.
  static std::size_t Assignments(const std::string& text, const std::string& row) {
    std::size_t n = 0;
    for (auto at = text.find("    " + row + " <= "); at != std::string::npos; at = text.find("    " + row + " <= ", at + 1)) ++n;
    return n;
  }
  static std::string Marker(double time) {
    return "MARKER\tEND\nTIME\t" + std::to_string(time) +
           "\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\nWHILERETURN\t\nSNAPTO\t0\n"
           "COMPRESSTIME\t0.000000\nCOMMENT\t\n!\n\n";
  }
  kvtest::TTempDir fOut;
};

// A clock of period 2 ns from offset 0: an event every 1000 ps from 0 on,
// so an output end at n ns takes the events at 0 .. n, n + 1 of them.
// 20 000 are all taken; one more is due and the clock is cut where the rows
// stop showing its edges (its last event taken only closes a segment).  A
// slower clock and a signal beside it are taken whole until they too run
// past the bound; the slow clock's level at the end (from its edge at
// 18 us, which its next event closes) is among them.
TEST_F(Waves, AClockInALongDiagramIsTakenUpToTheBoundAndTheUserIsToldOnce) {
  const std::string rest =
      Clock("SLOW", 6000) +
      Signal("A", "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t0\t10000\t10000\t\t1\t0\tDR\t0\n"
                  "E2\t1\t20000\t20000\t\t1\t0\tDR\t0\n");
  // The changes listed are one fewer than the events taken: the first
  // event only closes the level before it.
  struct {
    double end;  // ps
    std::size_t clk, slow;
    const char* cut;
  } cases[] = {
      {19999000, 19999, 7, ""},
      {20000000, 19999, 7, "CLK:19999000"},
      {1e12, 19999, 19999, "CLK:19999000 SLOW:59997000000"},
  };
  std::string whole;
  for (const auto& c : cases) {
    Load(Clock("CLK", 2) + rest + Marker(c.end));
    const std::string file = fOut.File("out.vhd");
    EXPECT_EQ(Export("vhdl_wait", file), std::string(c.cut) + "\n") << c.end;
    const std::string text = kvtest::ReadFile(file);
    EXPECT_EQ(Assignments(text, "CLK"), c.clk) << c.end;
    EXPECT_EQ(Assignments(text, "SLOW"), c.slow) << c.end;
    EXPECT_EQ(Assignments(text, "A"), 2u) << c.end;
    // The edges listed are the same whether the clock is cut or not.
    if (c.end == cases[0].end) whole = text;
    if (c.end == cases[1].end) {
      EXPECT_EQ(text, whole);
    }
    if (!*c.cut) {
      EXPECT_TRUE(fBoxes.Shown().empty()) << fBoxes.Shown().front().text;
      continue;
    }
    ASSERT_EQ(fBoxes.Shown().size(), 1u) << c.end;
    const std::string& told = fBoxes.Shown()[0].text;
    EXPECT_EQ(fBoxes.Shown()[0].caption, "Export");
    EXPECT_NE(told.find("at most 20000 events of a clock"), std::string::npos) << told;
    EXPECT_NE(told.find("\n  - the edges of the clock CLK from 19999000 ps on"), std::string::npos) << told;
    EXPECT_EQ(told.find("SLOW") != std::string::npos, c.end > cases[1].end) << told;
    EXPECT_EQ(told.find("the clock A "), std::string::npos) << told;
  }
}

// A shipped file whose clock has no period record: it draws an edge every
// 50 ns, and its period, 100 ns, puts the output end at 10 us.  It used to
// report the largest time as its period, and every filter that reads rows
// ran out to an end far past it.
TEST_F(Waves, AFileWhoseClockHasNoPeriodRecordIsExportedToItsOutputEnd) {
  ClearActiveDiagram(false);
  ASSERT_TRUE(ReadDiagramFile(kvtest::DataFile("document/blocks_v70.tim").c_str()));
  const std::string file = fOut.File("out.vhd");
  EXPECT_EQ(Export("vhdl_wait", file), "\n") << "nothing cut";
  const std::string text = kvtest::ReadFile(file);
  // The head and the process's 13 lines, then a line for each of the 201
  // changes of its edges up to the end, the edge at the end itself
  // included, and a wait between each two, and the 3 closing lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13 + 2 * 201 - 1 + 3) << text.substr(0, 400);
  EXPECT_TRUE(fBoxes.Shown().empty()) << fBoxes.Shown()[0].text;
}

// A file without timing lists one vector per step, the largest step on
// which every change falls: a change at 1 ps makes the step 1 ps, and a
// long diagram would give a vector per picosecond without end.  Up to the
// bound every vector is listed; past it the file stops there and the user
// is told where.
TEST_F(Waves, AVectorFileWithoutTimingStopsAtItsBound) {
  struct {
    double end;  // ps
    std::size_t vectors;
    bool cut;
  } cases[] = {{100000, 100000, false}, {100001, 100000, true}, {1e12, 100000, true}};
  for (const auto& c : cases) {
    Load(Signal("A", "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t1\t1\t\t1\t0\tDR\t0\nE2\t0\t7\t7\t\t1\t0\tDR\t0\n") +
         Marker(c.end));
    const std::string file = fOut.File("out.tvt");
    Export("tvectornotiming", file);
    const std::string text = kvtest::ReadFile(file);
    const auto rows = text.find('\n', text.find("[Vectors]"));
    ASSERT_NE(rows, std::string::npos) << text.substr(0, 400);
    const auto vectors = text.find('\n', rows + 1);
    const auto end = text.rfind("\n[End]\n");
    ASSERT_NE(end, std::string::npos) << text.substr(text.size() - std::min<std::size_t>(text.size(), 200));
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin() + vectors, text.begin() + end, '\n')), c.vectors) << c.end;
    EXPECT_NE(text.find("[Vectors] Radix=hex End=0.001\n"), std::string::npos) << text.substr(0, 400);
    // The level each vector holds is the row's in its step: 1 up to the
    // event at 1 ps, 0 from there.
    EXPECT_EQ(text.substr(vectors + 1, 16), "1\n0\n0\n0\n0\n0\n0\n0\n") << c.end;
    if (!c.cut) {
      EXPECT_TRUE(fBoxes.Shown().empty()) << fBoxes.Shown().front().text;
      continue;
    }
    ASSERT_EQ(fBoxes.Shown().size(), 1u) << c.end;
    EXPECT_EQ(fBoxes.Shown()[0].caption, "Export");
    EXPECT_NE(fBoxes.Shown()[0].text.find("at most 100000 vectors, one every 1 ps"), std::string::npos)
        << fBoxes.Shown()[0].text;
    EXPECT_NE(fBoxes.Shown()[0].text.find("Left out: the vectors from 100000 ps on."), std::string::npos)
        << fBoxes.Shown()[0].text;
  }
}

}  // namespace

namespace {

// An event carries the level up to it: a clock with an offset, or a row
// whose first event lies after 0, holds its first event's level from 0, as
// the diagram draws it and the VHDL stimulus writer lists it.
TEST_F(Waves, TheLevelBeforeAFirstEventAfterZeroIsKept) {
  Load("CLOCK\tCLK\nPERIODE\t20\nDUTY\t50\nOFFSETE\t5\nINITIAL\tLOW\nPROPS!\n!\n\n" +
       Signal("LATE", "E0\t1\t7000\t7000\t\t1\t0\tDR\t0\nE1\t0\t30000\t30000\t\t1\t0\tDR\t0\n") +
       Signal("A", "E0\t1\t0\t0\t\t1\t0\tDR\t0\nE1\t0\t10000\t10000\t\t1\t0\tDR\t0\n"
                   "E2\t1\t20000\t20000\t\t1\t0\tDR\t0\n") +
       Marker(40000));
  EXPECT_EQ(Perl("for my $r (Kelvane::Waves::rows()) {\n"
                 "  out($r->{name} . ' ' . join(' ', map { \"$_->[0]:$_->[1]\" } @{$r->{changes}}));\n}"),
            "CLK 0:1 5000:0 15000:1 25000:0 35000:1\n"
            "LATE 0:1 7000:0\n"
            "A 0:0 10000:1\n");
}


// Each row's segments from the program's own reading, the one its HDL
// writers replay: the first level from 0 (an event at 0 lasts no time), an
// uncertain edge unknown between its two times, every level kept up to the
// output end and none past it, undriven stretches released on an inout row
// only, weak levels and values as drawn.  A clock's bound on its events
// says where the segments stop following it.
TEST_F(Waves, ARowsSegmentsFollowItUpToTheOutputEnd) {
  const auto row = [](const char* name, const char* dir, const char* events, const char* extra = "") {
    return std::string("SIGNAL\t") + name + "\nDIRECTION\t" + dir + "\nRADIX\thex\n" + extra + "PROPS!\n" + events + "!\n\n";
  };
  Load(Clock("CLK", 20) +
       row("LATE", "output", "E0\t1\t7000\t7000\t\t1\t0\tDR\t0\nE1\t0\t30000\t30000\t\t1\t0\tDR\t0\n") +
       row("PAST", "output",
           "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t10000\t10000\t\t1\t0\tDR\t0\nE2\t1\t20000\t20000\t\t1\t0\tDR\t0\n"
           "E3\t0\t45000\t45000\t\t1\t0\tDR\t0\nE4\t1\t60000\t60000\t\t1\t0\tDR\t0\nE5\t0\t80000\t80000\t\t1\t0\tDR\t0\n") +
       row("UNC", "output",
           "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t10000\t14000\t\t1\t0\tDR\t0\nE2\t0\t30000\t30000\t\t1\t0\tDR\t0\n") +
       row("IO", "inout",
           "E0\t1\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t10000\t10000\t\t0\t0\tDR\t0\nE2\t0\t20000\t20000\t\t1\t0\tDR\t0\n") +
       row("IN", "input",
           "E0\t1\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t10000\t10000\t\t0\t0\tDR\t0\nE2\t0\t20000\t20000\t\t1\t0\tDR\t0\n") +
       row("WEAK", "output",
           "E0\tL\t0\t0\t\t1\t0\tDR\t0\nE1\tL\t20000\t20000\t\t1\t0\tDR\t0\nE2\tH\t40000\t40000\t\t1\t0\tDR\t0\n") +
       row("ADDR", "output",
           "E0\tX\t0\t0\t\t1\t0\tDR\t0\nE1\tV\t10000\t10000\t00\t1\t0\tDR\t0\nE2\tV\t20000\t20000\tA5\t1\t0\tDR\t0\n",
           "MSB\t7\nLSB\t0\n") +
       Marker(50000));
  const std::string all = Perl(
      "my $it = qor::NewSigObjIterator(qor::GetScrSignals());\n"
      "while (defined(my $r = $it->PostInc)) {\n"
      "  for my $most ($r->IsClock ? (0, 3) : (0)) {\n"
      "    my ($until, @s) = $r->ToSignal->GetSegments($most);\n"
      "    my @t;\n"
      "    while (my ($t, $state, $value) = splice(@s, 0, 3)) { push @t, \"$t:$state\" . (length $value ? \":$value\" : ''); }\n"
      "    out($r->GetName . \" $until \" . join(' ', @t));\n"
      "  }\n"
      "}");
  // The clock's rise at the end itself is its last segment.
  EXPECT_EQ(all,
            "CLK 50000 0:0 10000:1 20000:0 30000:1 40000:0 50000:1\n"
            "CLK 20000 0:0 10000:1\n"
            "LATE 50000 0:1 7000:0\n"
            "PAST 50000 0:1 20000:0 45000:1\n"
            "UNC 50000 0:1 10000:X 14000:0\n"
            "IO 50000 0:Z 10000:0\n"
            "IN 50000 0:1 10000:0\n"
            "WEAK 50000 0:L 20000:H\n"
            "ADDR 50000 0:V:00 10000:V:A5\n");
}

}  // namespace
