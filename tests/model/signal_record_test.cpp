// The SIGNAL record: writing, reading with the real reader, round trips,
// the old blank-separated form and the property upgrade of older files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/msgbox.h"
#include "signal_testhost.h"
#include "support/testutil.h"

namespace {

// A null from a getter becomes the visible text "(null)". Building a std::string from a null
// pointer is undefined, so without this a missing value could crash the test rather than fail its
// comparison.
std::string S(const char* s) { return s ? s : "(null)"; }

class SignalRecord : public RowTest {
 protected:
  // Each call uses a fresh stream, so the answer holds this one record and no file heading.
  std::string Write(TSignal& s, TFileType type = kFileTiming) {
    std::ostringstream os;
    s.printOn(type, os);
    return os.str();
  }
  // The records follow each other in the order of host.rows. The result has no heading line and
  // can go straight to ReadText, which puts its own in front.
  std::string WriteAll(TFileType type = kFileTiming) {
    std::ostringstream os;
    for (TSignalObj* r : host.rows) r->printOn(type, os);
    return os.str();
  }
};

TEST_F(SignalRecord, WrittenLayout) {
  TSignal s("clk_en", '0');
  s.SetDirection("input");
  s.SetRadix("hex");
  // The GRID line carries the switch first and the colour as a plain number: 16711680 is 255 *
  // 65536, which is RGB(0, 0, 255). LastEvent has no place in that line and goes out on ENDGRID.
  s.GridOptions.Enabled = true;
  s.GridOptions.LastEvent = 4;
  // A new row starts with a set of default properties. They are flushed so that the expected text
  // holds just the two added below, and the SignalActionType line that writing adds by itself.
  s.Props.flush(1);
  s.Props.AddNoDup("Clock", "clk");
  // A value with a line break can't stand on its name's line. The name goes out alone, then the
  // lines of the value, then EndMultiLineProp to close them.
  s.Props.AddNoDup("Note", "two\nlines");
  s.AddSmallEvent('1', 10, nullptr, 1);
  // An event with a time range writes both ends, 20 and 25.5. The small event above writes its
  // single time 10 twice.
  s.AddBigEvent('0', 20, 25.5, "ab");
  EXPECT_EQ(Write(s),
            "SIGNAL\tclk_en\n"
            "DIRECTION\tinput\n"
            "RADIX\thex\n"
            "GRID\t1\t1\t0\t1\t0\t16711680\t0\t0\n"
            "ENDGRID\t4\n"
            "Clock\tclk\n"
            "Note\n"
            "two\n"
            "lines\n"
            "EndMultiLineProp\n"
            "SignalActionType\t0\n"
            "PROPS!\n"
            "E0\t1\t10\t10\t\t1\t0\tDR\t0\n"
            "E1\t0\t20\t25.5\tab\t1\t0\tDR\t0\n"
            "!\n"
            "\n");
  // A signal filter file has no events; a hidden row says so first.
  s.Hidden = true;
  // rfind with position 0 tries a match at the start alone, so this asks for a prefix.
  std::string filter = Write(s, kFileFilterTim);
  EXPECT_EQ(filter.rfind("HIDDEN\tSIGNAL\tclk_en\n", 0), 0u);
  EXPECT_EQ(filter.find("E0"), std::string::npos);

  TSignal spacer("", '0');
  // NoExport was never set here: an empty name is enough for the NOEXPORT line, and the SIGNAL
  // line keeps its tab with nothing after it.
  std::string text = Write(spacer);
  EXPECT_EQ(text.rfind("SIGNAL\t\nNOEXPORT\nDIRECTION", 0), 0u) << text;
}

// Compact blocks on both sides of a big event number their events on from
// the blocks before, each at its own summed time; rows with other grid
// options in turn each write their own.
TEST_F(SignalRecord, EventsAcrossBlocksAndGridsInTurn) {
  // The order of the calls matters: two small events, one with a range, two small again. A count
  // restarted after the range event would write E0 where E3 is expected, and a lost time base
  // would move 30.1 and 40.2.
  TSignal s("s", '0');
  s.AddSmallEvent('1', 10, nullptr, 1);
  s.AddSmallEvent('V', 12.5, "A", 0);
  s.AddBigEvent('Z', 20, 21, nullptr);
  s.AddSmallEvent('1', 30.1, nullptr, 1);
  s.AddSmallEvent('0', 40.2, nullptr, 1);
  const std::string text = Write(s);
  EXPECT_NE(text.find("PROPS!\n"
                      "E0\t1\t10\t10\t\t1\t0\tDR\t0\n"
                      "E1\tV\t12.5\t12.5\tA\t0\t0\tDR\t0\n"
                      "E2\tZ\t20\t21\t\t1\t0\tDR\t0\n"
                      "E3\t1\t30.1\t30.1\t\t1\t0\tDR\t0\n"
                      "E4\t0\t40.2\t40.2\t\t1\t0\tDR\t0\n"
                      "!\n\n"),
            std::string::npos)
      << text;
  TSignal other("o", '0');
  other.GridOptions.Enabled = true;
  other.GridOptions.LastEvent = 7;
  // The second round writes s again after other, so grid text kept over from the row written
  // before would show up as a wrong switch or a wrong ENDGRID number.
  for (int round = 0; round < 2; ++round) {
    EXPECT_NE(Write(s).find("GRID\t0\t1\t0\t1\t0\t16711680\t0\t0\nENDGRID\t-1\n"), std::string::npos);
    EXPECT_NE(Write(other).find("GRID\t1\t1\t0\t1\t0\t16711680\t0\t0\nENDGRID\t7\n"), std::string::npos);
  }
}

TEST_F(SignalRecord, RoundTrip) {
  TSignal* a = host.Keep(new TSignal("a", '0'));
  a->SetDirection("inout");
  a->SetRadix("hex");
  a->SetMSB("15");
  // The empty line inside the value must not be taken for the end of the property or of the
  // record.
  a->Props.AddNoDup("Comment", "first line\n\nthird line after a blank one");
  a->Props.AddNoDup("Time", "a property named like a keyword");
  // A tab separates the words of a line, and a one-line property takes its second word alone. In
  // that form this value would come back as "a".
  a->Props.AddNoDup("Tabbed", "a\tb");
  a->AddSmallEvent('V', 100, "ABCD", 1);
  a->AddSmallEvent('V', 200.25, "1x", 0);
  a->AddBigEvent('Z', 300, 350, "");
  // These eight fields get values other than a new row's defaults, so a field that is dropped in
  // writing or reading can't pass by chance.
  a->GridOptions.Enabled = true;
  a->GridOptions.AtMinTime = false;
  a->GridOptions.FirstEvent = 1;
  a->GridOptions.EventsPerLine = 3;
  a->GridOptions.PenStyle = 4;
  a->GridOptions.Color = RGB(1, 2, 3);
  a->GridOptions.FirstSignal = 2;
  a->GridOptions.LastSignal = 5;
  // The nameless row stands between two named ones, so the checks by index below also prove that
  // it keeps its place.
  TSignal* spacer = host.Keep(new TSignal("", '0'));
  spacer->Hidden = true;
  TSignal* b = host.Keep(new TSignal("b", '0'));
  b->NoExport = true;
  b->SetSignalActionType(kActionCompare);
  b->Props.AddNoDup("NegTolerance", "0.5");

  const std::string written = WriteAll();
  // Clear deletes the rows, so a, spacer and b dangle from here on. The checks below fetch the
  // read rows through Row.
  host.Clear();
  ASSERT_TRUE(ReadText(written));
  // This has to stop the test on a mismatch: Row answers null for an index past the end, and the
  // lines below dereference it.
  ASSERT_EQ(host.rows.size(), 3u);
  EXPECT_EQ(WriteAll(), written) << "written again, the same bytes";

  TSignal* ra = Row(0);
  EXPECT_EQ(S(ra->GetDirection()), "inout");
  EXPECT_EQ(ra->GetIntMsb(), 15) << "MSB re-applied when the events begin";
  EXPECT_EQ(ra->GetBitSize(), 16);
  EXPECT_EQ(S(ra->Props.GetValueOrBlank("Comment")), "first line\n\nthird line after a blank one");
  EXPECT_EQ(S(ra->Props.GetValueOrBlank("Time")), "a property named like a keyword");
  EXPECT_EQ(S(ra->Props.GetValueOrBlank("Tabbed")), "a\tb");
  EXPECT_EQ(ra->Events.GetNumberOfEvents(), 3);
  EXPECT_EQ(ra->GridOptions.Color, RGB(1, 2, 3));
  EXPECT_EQ(ra->GridOptions.LastSignal, 5);
  TSignal* rs = Row(1);
  EXPECT_TRUE(rs->IsSpacer());
  EXPECT_TRUE(rs->Hidden);
  EXPECT_TRUE(rs->NoExport) << "a spacer reads back with the flag set";
  TSignal* rb = Row(2);
  EXPECT_TRUE(rb->NoExport);
  EXPECT_EQ(rb->GetSignalActionType(), kActionCompare);
  // The tolerance was given as property text before writing, so this shows that reading also
  // carries it from the property into the row's member.
  EXPECT_DOUBLE_EQ(rb->GetNegTolerance(), TFixTime("0.5").GetValue()) << "a time in display units";
}

TEST_F(SignalRecord, FieldsOfOlderAndOddRecords) {
  // The first record has neither PROPS! nor events and closes with "!" right after its fields. The
  // second leaves the two signal numbers off its GRID line and ends its event line after the
  // eighth word.
  const std::string body =
      "SIGNAL\tminimal\n"
      "RADIX\tdec\n"
      "!\n"
      "SIGNAL\tthree\n"
      "GRID\t1\t0\t2\t5\t1\t255\n"
      "ENDGRID\t-1\n"
      "Prop\tvalue\textra\n"
      "Multi\n"
      "line one\n"
      "line two\n"
      "EndMultiLineProp\n"
      "PROPS!\n"
      "E0\t1\t5\t5\t\t1\t0\n"
      "!\n";
  ASSERT_TRUE(ReadText(body));
  ASSERT_EQ(host.rows.size(), 2u);
  EXPECT_EQ(S(Row(0)->GetRadix()), "dec");
  EXPECT_FALSE(Row(0)->HasEvents());
  TSignal* t = Row(1);
  EXPECT_EQ(S(t->Props.GetValueOrBlank("Prop")), "value") << "the second word";
  EXPECT_EQ(S(t->Props.GetValueOrBlank("Multi")), "line one\nline two");
  EXPECT_TRUE(t->GridOptions.Enabled);
  EXPECT_FALSE(t->GridOptions.AtMinTime);
  EXPECT_EQ(t->GridOptions.FirstEvent, 2);
  EXPECT_EQ(t->GridOptions.EventsPerLine, 5);
  EXPECT_EQ(t->GridOptions.Color, 255u);
  EXPECT_EQ(t->GridOptions.FirstSignal, 0) << "a GRID line of 7 words";
  EXPECT_EQ(t->GridOptions.LastSignal, 0);
  EXPECT_EQ(t->Events.GetNumberOfEvents(), 1);
}

TEST_F(SignalRecord, BlankSeparatedVersion20) {
  // Before 2.1: words split at blanks, no property block, the first line
  // that is no keyword is the first event.
  const std::string body =
      "SIGNAL  old\n"
      "DIRECTION  output\n"
      "E1  H   0  0\n"
      "E2 L 10 12\n"
      "!\n";
  ASSERT_TRUE(ReadText(body, "2.00"));
  ASSERT_EQ(host.rows.size(), 1u);
  TSignal* s = Row(0);
  EXPECT_EQ(S(s->name), "old");
  EXPECT_EQ(S(s->GetDirection()), "output");
  std::vector<char> states;
  // The letters of the old form are turned while reading: H arrives as '1' and L as '0'.
  for (TEventIterator it = s->GetFirstEventI(); it.Valid(); it.GoNext()) states.push_back(it.GetState());
  EXPECT_EQ(states, (std::vector<char>{'1', '0'}));
  // GetEventI counts from 0, so index 1 is the line "E2 L 10 12", whose last word is the later
  // time.
  EXPECT_DOUBLE_EQ(s->GetEventI(1).GetMaxTime(), 12);
}

TEST_F(SignalRecord, ContinuouslySimulatedUpgrade) {
  const std::string body =
      "SIGNAL\tsim\n"
      "ContinuouslySimulated\ttrue\n"
      "PROPS!\n"
      "!\n";
  // The version in the heading decides. At 4.0 the property becomes the action type and leaves the
  // list; at 5.2 the same body leaves both alone.
  ASSERT_TRUE(ReadText(body, "4.0"));
  EXPECT_EQ(Row(0)->GetSignalActionType(), kActionContinuouslySimulated);
  EXPECT_EQ(Row(0)->Props.Find("ContinuouslySimulated"), nullptr);
  // Read rows are appended to the host, so without this Row(0) would still be the row from the
  // reading before.
  host.Clear();
  ASSERT_TRUE(ReadText(body, "5.2"));
  EXPECT_EQ(Row(0)->GetSignalActionType(), kActionNone);
  EXPECT_NE(Row(0)->Props.Find("ContinuouslySimulated"), nullptr) << "kept, not interpreted";
  host.Clear();
  // A false value is used up as well: the property goes although the action type stays at none.
  ASSERT_TRUE(ReadText("SIGNAL\tf\nContinuouslySimulated\tFALSE\nPROPS!\n!\n", "4.0"));
  EXPECT_EQ(Row(0)->GetSignalActionType(), kActionNone);
  EXPECT_EQ(Row(0)->Props.Find("ContinuouslySimulated"), nullptr);
}

TEST_F(SignalRecord, FilterFileHasNoEvents) {
  TSignal* a = host.Keep(new TSignal("a", '0'));
  // The event gives the filter writer something to leave out; without it the final check would
  // hold for a timing file too.
  a->AddSingleBitEvent('1', 10);
  std::string text = WriteAll(kFileFilterTim);
  host.Clear();
  ASSERT_TRUE(ReadText(text));
  ASSERT_EQ(host.rows.size(), 1u);
  EXPECT_FALSE(Row(0)->HasEvents());
}

TEST_F(SignalRecord, FilteredRowsAreLeftOut) {
  kv::TScriptedMessageBoxes boxes;
  // The host answers IsFilteredOut from this set by exact name. The dropped record has an event of
  // its own, so its whole body must be passed over for "keep" to be found.
  host.filtered.insert("skip");
  const std::string body =
      "SIGNAL\tskip\nPROPS!\nE0\t1\t5\t5\t\t1\t0\n!\n"
      "SIGNAL\tkeep\nPROPS!\n!\n";
  ASSERT_TRUE(ReadText(body));
  ASSERT_EQ(host.rows.size(), 1u);
  EXPECT_EQ(S(Row(0)->name), "keep");
  EXPECT_TRUE(boxes.Shown().empty()) << "dropped without a word";
}

TEST_F(SignalRecord, RecordWithoutEnd) {
  kv::TScriptedMessageBoxes boxes;
  // Of four records only "third" is closed. "first" is cut off among its events and "second" among
  // its properties, the latter by a line that starts with HIDDEN and not with SIGNAL.
  const std::string body =
      "SIGNAL\tfirst\n"
      "PROPS!\n"
      "E0\t1\t5\t5\t\t1\t0\n"
      "SIGNAL\tsecond\n"
      "Name\tvalue\n"
      "HIDDEN\tSIGNAL\tthird\n"
      "PROPS!\n"
      "!\n"
      "SIGNAL\tlast\n"
      "PROPS!\n"
      "E0\t1\t5\t5\t\t1\t0\n";
  // Parse reports failure for the whole text even though three rows have joined the host by then.
  EXPECT_FALSE(ReadText(body));
  ASSERT_EQ(host.rows.size(), 3u) << "the blocks after a record without its \"!\" are read";
  EXPECT_EQ(S(Row(0)->name), "first");
  EXPECT_EQ(Row(0)->Events.GetNumberOfEvents(), 1);
  EXPECT_EQ(S(Row(1)->name), "second");
  EXPECT_EQ(S(Row(1)->Props.GetValueOrBlank("Name")), "value");
  EXPECT_EQ(S(Row(2)->name), "third");
  EXPECT_TRUE(Row(2)->Hidden);
  // Two messages for the cut records and at least one for the last. Stopping here keeps the
  // indexes below within the list.
  ASSERT_GE(boxes.Shown().size(), 3u);
  EXPECT_NE(boxes.Shown()[0].text.find("\"first\" has no closing \"!\"; it ends before line 5"),
            std::string::npos)
      << boxes.Shown()[0].text;
  EXPECT_NE(boxes.Shown()[1].text.find("\"second\" has no closing"), std::string::npos);
  // The last record ends with the input: it is not taken.
  bool unable = false;
  for (const auto& m : boxes.Shown()) unable |= m.text == "Unable to read Signal" && m.caption == "File I/O Error";
  EXPECT_TRUE(unable);
}

TEST_F(SignalRecord, FixtureFile) {
  // A diagram file as a user might keep it: it reads, and writes back the
  // same bytes.
  std::string text = kvtest::ReadFile(kvtest::DataFile("model/signals/rows_v70.tim"));
  // An unreadable or empty data file should stop here, not show up as a puzzling row count further
  // down.
  ASSERT_FALSE(text.empty());
  // The file's own heading is cut off because ReadText supplies one and WriteAll writes none,
  // which leaves the same span of text on both sides of the comparison.
  std::string body = text.substr(text.find('\n') + 1);
  ASSERT_TRUE(ReadText(body));
  ASSERT_EQ(host.rows.size(), 3u);
  EXPECT_EQ(WriteAll(), body);
}

}  // namespace
