// The CLOCK record (writing, reading, old versions) and the clock dialog's
// transfer record.
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include "model/clock_fixture.h"
#include "model/signals/clockxfer.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

namespace {

using clocktest::ClockTest;

TClock* ClockNamed(TSigObjList& rows, const char* name) {
  TSignalObj* row = rows.GetSignal(name);
  return row ? row->ToClock() : nullptr;
}

// The clock "clk" of a file of the record alone read into emptied rows;
// null when the read did not complete or made no such clock.
TClock* ReadAlone(TSigObjList& rows, const std::string& record) {
  rows.Flush(true);
  if (!clocktest::ReadNative("7.0", record).complete) return nullptr;
  return ClockNamed(rows, "clk");
}

TEST_F(ClockTest, RecordRoundTripKeepsFormulasNamesFlagsAndRealEvents) {
  TClock* a = AddClock("clkA", "100 + 20", "40", "5", true);
  a->SetMinUncertRiseExprStr("1");
  a->SetMaxUncertRiseExprStr("3");
  a->SetMinUncertFallExprStr("2");
  a->SetMaxUncertFallExprStr("4");
  a->SetRiseJitterExprStr("6");
  a->SetFallJitterExprStr("7");
  a->SetMasterClockName("clkB");
  a->Hidden = true;
  a->NoExport = true;
  a->SetDirection("input");
  a->Props.AddNoDup("Comment", "two words");
  a->GridOptions.Enabled = true;
  a->GridOptions.LastEvent = 10;
  a->GetEventI(4).SetExStateRaw("four");
  a->GetEventI(1).SetExStateRaw("one");
  AddDerived("clkB", a, "2", "1", "3");
  a->SetFrequencyUnit(false, false, true);

  const std::string written = clocktest::WriteClocks(rows);
  // The real events stand between the properties and the closing "!", in
  // ascending number.
  const std::size_t props = written.find("PROPS!\nE1\t0\t");
  ASSERT_NE(props, std::string::npos) << written;
  EXPECT_NE(written.find("!\n\n", props), std::string::npos);
  EXPECT_LT(written.find("E1\t0\t"), written.find("E4\t1\t"));
  EXPECT_EQ(written.find("HIDDEN\tCLOCK\tclkA\nPERIODE\t100 + 20\nDUTY\t40\nOFFSETE\t5\nINITIAL\tLOW\n"), 0u)
      << written;
  EXPECT_NE(written.find("REFERENCECLOCK\tclkA\nDIVISOR\t2\nPULSEWIDTH\t1\nPULSEOFFSET\t3\n"), std::string::npos);
  EXPECT_EQ(written.find("UNITS"), std::string::npos);

  rows.Flush(true);
  ASSERT_TRUE(clocktest::ReadNative("7.0", written).complete);
  TClock* ra = ClockNamed(rows, "clkA");
  TClock* rb = ClockNamed(rows, "clkB");
  ASSERT_TRUE(ra && rb);
  EXPECT_STREQ(ra->GetPeriodExpr()->GetExpr(), "100 + 20");
  EXPECT_EQ(ra->GetPeriod(), 120);
  EXPECT_TRUE(ra->GetInvert());
  EXPECT_TRUE(ra->Hidden);
  EXPECT_TRUE(ra->NoExport);
  EXPECT_STREQ(ra->GetDirection(), "input");
  EXPECT_STREQ(ra->GetMasterClockName(), "clkB");
  EXPECT_STREQ(ra->Props.GetValueOrBlank("Comment"), "two words");
  EXPECT_EQ(ra->GridOptions.LastEvent, 10);
  EXPECT_EQ(ra->GetFallJitter(), 7);
  EXPECT_EQ(ra->GetMinUncertFall(), 2);
  EXPECT_STREQ(ra->GetEventI(1).GetExStateRaw(), "one");
  EXPECT_STREQ(ra->GetEventI(4).GetExStateRaw(), "four");
  EXPECT_EQ(ra->GetClockEventBlock()->CountRealEvents(), 2);
  // The frequency unit is not part of the record.
  EXPECT_TRUE(ra->IsMHz());
  EXPECT_FALSE(ra->IsGHz());
  // The derived clock found its reference, and follows it.
  EXPECT_EQ(rb->GetReferenceClock(), ra);
  EXPECT_EQ(rb->GetDivisor(), 2);
  EXPECT_EQ(rb->GetPulseOffset(), 3);
  EXPECT_EQ(rb->GetPeriod(), 240);
  EXPECT_EQ(clocktest::WriteClocks(rows), written);
}

// A record without a duty or an offset (or with empty lines for them) still
// gives a clock whose edges follow its period, whether an edge was made by
// an event line while the record was read or asked for by number later (as
// a parameter's FROM line does): otherwise each save and read moved the
// edges.  A record without a period formula, or with an empty one, gives
// the clock the period a new clock has (100 display units) and the formula
// of it, so that every place that reports the period (the dialog, exports,
// formulas naming it) says the period the edges follow, not the empty
// formula's initial result.
TEST_F(ClockTest, AClockWithoutSomeFormulasFollowsThePeriodItReports) {
  SetUnits(TU_ps, TU_ns);
  const struct {
    const char* record;
    const char* formula;  // the period formula after the read
    double period;
    const char* shown;  // the dialog's period
  } cases[] = {
      {"CLOCK\tclk\nPERIODE\t2\n!\n\n", "2", 2000, "2."},
      {"CLOCK\tclk\nPERIODE\t2\nDUTY\t\nOFFSETE\t\nPROPS!\nE4\t0\t200000\t200000\t\t1\t0\tDR\t0\n!\n\n", "2", 2000,
       "2."},
      {"CLOCK\tclk\n!\n\n", "100", 100000, "100."},
      {"CLOCK\tclk\nPERIODE\t\nDUTY\t50\n!\n\n", "100", 100000, "100."},
      {"CLOCK\tclk\nPERIODE\t  \nPROPS!\nE3\t0\t150000\t150000\t\t1\t0\tDR\t0\n!\n\n", "100", 100000, "100."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.record);
    TClock* c = ReadAlone(rows, k.record);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetPeriod(), k.period);
    EXPECT_EQ(c->GetPeriodErrorCode(), EXPR_OK);
    EXPECT_EQ(c->GetPeriodResult(), k.period);
    EXPECT_STREQ(c->GetPeriodExpr()->GetExpr(), k.formula);
    EXPECT_DOUBLE_EQ(c->GetEventI(4).GetMaxTime(), 2 * k.period);
    EXPECT_DOUBLE_EQ(c->GetEventI(5).GetMaxTime(), 2.5 * k.period);
    TBufferClockDlg b{};
    c->ClockToTransferBuffer(b);
    EXPECT_STREQ(b.Period, k.shown);
    EXPECT_STREQ(b.PeriodExpr, k.formula);

    const std::string written = clocktest::WriteClocks(rows);
    EXPECT_NE(written.find(std::string("CLOCK\tclk\nPERIODE\t") + k.formula + "\n"), std::string::npos) << written;
    c = ReadAlone(rows, written);
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->GetEventI(4).GetMaxTime(), 2 * k.period);
    EXPECT_EQ(clocktest::WriteClocks(rows), written);
  }
}

// Each formula line sets its own formula; an empty minimum uncertainty is
// none, and the old uncertainty lines set the maximum and clear the minimum.
TEST_F(ClockTest, EachFormulaLineSetsItsFormula) {
  SetUnits(TU_ps, TU_ns);
  TClock* c = ReadAlone(rows,
                        "CLOCK\tclk\nPERIODE\t10\nDUTY\t40\nOFFSETE\t1\nMAXUNCERTRISE\t0.1\n"
                        "MAXUNCERTFALL\t0.2\nMINUNCERTRISE\t\nMINUNCERTFALL\t 0.05 \nJRISEE\t0.3\nJFALLE\t0.4\n"
                        "DIVISOR\t2\nPULSEWIDTH\t1\nPULSEOFFSET\t3\nPROPS!\n!\n\n");
  ASSERT_TRUE(c);
  const std::pair<TExpr*, const char*> expected[] = {
      {c->GetPeriodExpr(), "10"},         {c->GetDutyExpr(), "40"},           {c->GetOffsetExpr(), "1"},
      {c->GetMaxUncertRiseExpr(), "0.1"}, {c->GetMaxUncertFallExpr(), "0.2"}, {c->GetMinUncertRiseExpr(), "0"},
      {c->GetMinUncertFallExpr(), "0.05"}, {c->GetRiseJitterExpr(), "0.3"},   {c->GetFallJitterExpr(), "0.4"},
      {c->GetDivisorExpr(), "2"},         {c->GetPulseWidthExpr(), "1"},      {c->GetPulseOffsetExpr(), "3"}};
  for (const auto& [formula, text] : expected) EXPECT_STREQ(formula->GetExpr(), text) << text;

  c = ReadAlone(rows, "CLOCK\tclk\nPERIODE\t10\nMINUNCERTRISE\t0.1\nUNCERTRISE\t0.7\nMINUNCERTFALL\t0.2\n"
                      "UNCERTFALL\t0.8\nPROPS!\n!\n\n");
  ASSERT_TRUE(c);
  EXPECT_STREQ(c->GetMaxUncertRiseExpr()->GetExpr(), "0.7");
  EXPECT_STREQ(c->GetMinUncertRiseExpr()->GetExpr(), "0");
  EXPECT_STREQ(c->GetMaxUncertFallExpr()->GetExpr(), "0.8");
  EXPECT_STREQ(c->GetMinUncertFallExpr()->GetExpr(), "0");
}

// A clock writes its property list as it stands: a record without the row's
// action type, as other programs and older versions write it, comes back
// unchanged, and one that carries it keeps its value.
TEST_F(ClockTest, PropertyListIsWrittenAsItWasRead) {
  AddClock("clk", "10", "50", "0", false);
  std::string written = clocktest::WriteClocks(rows);
  const std::string line = "SignalActionType\t0\n";
  const std::size_t at = written.find(line);
  if (at != std::string::npos) written.erase(at, line.size());
  ASSERT_EQ(written.find("SignalActionType"), std::string::npos) << written;
  const std::size_t propsEnd = written.find("PROPS!\n");
  ASSERT_NE(propsEnd, std::string::npos) << written;

  struct Case {
    const char* props;  // property lines of the record as read
  } cases[] = {{""}, {"Comment\tfast one\n"}, {"SignalActionType\t2\n"}};
  for (const Case& c : cases) {
    std::string text = written;
    text.insert(propsEnd, c.props);
    rows.Flush(true);
    ASSERT_TRUE(clocktest::ReadNative("7.0", text).complete) << text;
    EXPECT_EQ(clocktest::WriteClocks(rows), text) << c.props;
  }
}

TEST_F(ClockTest, OldVersionsReadAsTheirRulesSay) {
  SetUnits(TU_ps, TU_ns);
  ASSERT_TRUE(clocktest::ReadNativeText(kvtest::ReadFile(kvtest::DataFile("model/clocks/v14_numbers.tim"))).complete);
  TClock* c14 = ClockNamed(rows, "clk14");
  ASSERT_TRUE(c14);
  // Numbers in base units become formulas in display units at the "!".
  EXPECT_STREQ(c14->GetPeriodExpr()->GetExpr(), "100");
  EXPECT_STREQ(c14->GetOffsetExpr()->GetExpr(), "2");
  EXPECT_STREQ(c14->GetMaxUncertRiseExpr()->GetExpr(), "0.5");
  EXPECT_STREQ(c14->GetFallJitterExpr()->GetExpr(), "0.25");
  EXPECT_STREQ(c14->GetRiseJitterExpr()->GetExpr(), "0");
  EXPECT_STREQ(c14->GetMinUncertRiseExpr()->GetExpr(), "0");
  EXPECT_EQ(c14->GetPeriod(), 100000);
  EXPECT_TRUE(c14->GetInvert());

  SetUnits(TU_ps, TU_ps);
  ASSERT_TRUE(clocktest::ReadNativeText(kvtest::ReadFile(kvtest::DataFile("model/clocks/v59_jitter.tim"))).complete);
  ASSERT_TRUE(clocktest::ReadNativeText(kvtest::ReadFile(kvtest::DataFile("model/clocks/v60_jitter.tim"))).complete);
  TClock* c59 = ClockNamed(rows, "c59");
  TClock* c60 = ClockNamed(rows, "c60");
  ASSERT_TRUE(c59 && c60);
  // Before 6.0 the jitter lines are the maximum uncertainties.
  EXPECT_STREQ(c59->GetMaxUncertRiseExpr()->GetExpr(), "2");
  EXPECT_STREQ(c59->GetMaxUncertFallExpr()->GetExpr(), "3");
  EXPECT_STREQ(c59->GetRiseJitterExpr()->GetExpr(), "0");
  EXPECT_STREQ(c59->GetMinUncertRiseExpr()->GetExpr(), "0");
  EXPECT_STREQ(c60->GetRiseJitterExpr()->GetExpr(), "2");
  EXPECT_STREQ(c60->GetFallJitterExpr()->GetExpr(), "3");
  EXPECT_STREQ(c60->GetMaxUncertRiseExpr()->GetExpr(), "0");
  EXPECT_TRUE(c60->IsGHz());
  EXPECT_FALSE(c60->IsMHz());
}

TEST_F(ClockTest, EventLinesOnlyBringBackValuesAndAForeignLineEndsTheRecord) {
  kv::TScriptedMessageBoxes boxes;
  ASSERT_TRUE(clocktest::ReadNativeText(kvtest::ReadFile(kvtest::DataFile("model/clocks/v70_events.tim"))).complete);
  EXPECT_TRUE(boxes.Shown().empty());
  TClock* quiet = ClockNamed(rows, "quiet");
  ASSERT_TRUE(quiet);
  EXPECT_TRUE(quiet->Hidden);
  // The first of two lines of one edge counts; the times are the clock's.
  EXPECT_STREQ(quiet->GetEventI(2).GetExStateRaw(), "first");
  EXPECT_DOUBLE_EQ(quiet->GetClockEventBlock()->GetRealEvent(2)->MaxTime, 110);
  EXPECT_STREQ(quiet->GetEventI(5).GetExStateRaw(), "last");
  EXPECT_EQ(quiet->GetEventI(5).IsDriven(), 1);
  // A clock record without its "!" ends at the next block, which is read.
  ASSERT_TRUE(ClockNamed(rows, "noend"));
  TSignalObj* after = rows.GetSignal("after");
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->IsPlainSignal());
  EXPECT_STREQ(after->GetDirection(), "input");
}

TEST_F(ClockTest, AFileThatEndsInsideAClockRecordIsReported) {
  kv::TScriptedMessageBoxes boxes;
  EXPECT_FALSE(clocktest::ReadNativeText(kvtest::ReadFile(kvtest::DataFile("model/clocks/truncated.tim"))).complete);
  EXPECT_EQ(rows.getItemsInContainer(), 0);
  bool unable = false, early = false;
  for (const kv::TMessage& m : boxes.Shown()) {
    unable |= m.text == "Unable to read Clock" && m.caption == "File I/O Error";
    early |= m.text.find("EARLY END-OF-FILE") != std::string::npos;
  }
  EXPECT_TRUE(unable);
  EXPECT_TRUE(early);
}

TEST_F(ClockTest, DumpListsTheEdgesInTheProgramsFolder) {
  TClock* c = AddClock("clk", "100", "50", "10");
  c->GetEventI(2).SetExStateRaw("x");
  c->Dump();
  EXPECT_EQ(kvtest::ReadFile(kv::JoinPath(kv::SettingsDir(), "dump.clk")), "clk\n10 \n60 \n110 x\n");
}

TEST_F(ClockTest, PeriodTextAndUnitButtons) {
  TClock* c = AddClock("clk", "100", "50", "0");
  struct TCase {
    double period;
    const char* text;
    bool kHz, mHz, gHz;
  };
  const TCase cases[] = {
      {999, "999.", false, false, true},
      {1500, "1.5", false, true, false},
      {2500000, "2.5", true, false, false},
      {1e12, "1000000.", true, false, false},
      {0.5, "0.5", false, false, true},
  };
  for (const TCase& k : cases) {
    TBufferClockDlg b{};
    c->TransferPeriodAndButtons(k.period, b);
    EXPECT_STREQ(b.Period, k.text) << k.period;
    EXPECT_EQ(b.KHz != 0, k.kHz) << k.period;
    EXPECT_EQ(b.MHz != 0, k.mHz) << k.period;
    EXPECT_EQ(b.GHz != 0, k.gHz) << k.period;
    EXPECT_EQ(c->IsKHz(), k.kHz);
    EXPECT_EQ(c->GetClkDlgUnit(), CurrentBaseTimeUnit() + (k.kHz ? 2 : k.mHz ? 1 : 0));
  }
  c->SetPeriodExprStr("3 +");
  TBufferClockDlg b{};
  c->TransferPeriodAndButtons(100, b);
  EXPECT_STREQ(b.Period, "ERR");
}

TEST_F(ClockTest, TransferRecordCarriesTheClockBothWays) {
  TClock* c = AddClock("clk", "1500", "40", "5");
  c->SetMaxUncertRiseExprStr("2");
  TBufferClockDlg b{};
  c->ClockToTransferBuffer(b);
  EXPECT_STREQ(b.ClockName, "clk");
  EXPECT_STREQ(b.ReferenceClockName, "None");
  EXPECT_STREQ(b.PeriodExpr, "1500");
  EXPECT_STREQ(b.DutyExpr, "40");
  EXPECT_STREQ(b.OffsetResult, "5");
  EXPECT_STREQ(b.MaxUncertRiseResult, "2");
  EXPECT_STREQ(b.DutyResult, "40");
  EXPECT_STREQ(b.RisingGroupPercent, "100");
  EXPECT_STREQ(b.Period, "1.5");
  EXPECT_EQ(b.MHz, 1);
  EXPECT_EQ(b.Invert, 0);

  // The dialog gives the same period text back: the period stays exactly.
  SetTransferField(b.ClockName, "fast");
  SetTransferField(b.OffsetExpr, "7");
  SetTransferField(b.RisingFallingGroupPercent, "80");
  b.Invert = 1;
  c->TransferDlgBufferToClock(b);
  EXPECT_STREQ(c->name, "fast");
  EXPECT_EQ(rows.GetSignal("fast"), c);
  EXPECT_EQ(c->GetOffset(), 7);
  EXPECT_TRUE(c->GetInvert());
  EXPECT_EQ(c->GetBuffer().RisingFallingGroup.Percentage, 80);
  EXPECT_EQ(c->GetPeriod(), 1500);
  EXPECT_EQ(c->GetState(0), '1');
  // A period typed in the dialog's unit.
  SetTransferField(b.Period, "2");
  c->TransferDlgBufferToClock(b);
  EXPECT_EQ(c->GetPeriod(), 2000);
  // "ERR" and a period too small to draw leave the period alone.
  SetTransferField(b.Period, "ERR");
  c->TransferDlgBufferToClock(b);
  EXPECT_EQ(c->GetPeriod(), 2000);
  SetTransferField(b.Period, "0");
  c->TransferDlgBufferToClock(b);
  EXPECT_EQ(c->GetPeriod(), 2000);
  // Long formulas are cut to their field.
  c->SetPeriodExprStr(std::string(600, '1').c_str());
  c->ClockToTransferBuffer(b);
  EXPECT_EQ(std::strlen(b.PeriodExpr), 399u);
}

TEST_F(ClockTest, LeavingDerivedModeKeepsTheClocksEdges) {
  struct TCase {
    const char* refOffset;
    const char* offset;
  };
  const TCase cases[] = {{"0", "150"}, {"10", "160"}};
  for (const TCase& k : cases) {
    TClock* ref = AddClock("ref", "100", "50", k.refOffset);
    TClock* d = AddDerived("d", ref, "2", "1", "3");
    const double edge1 = MinAt(d, 1);
    TBufferClockDlg b{};
    d->ClockToTransferBuffer(b);
    EXPECT_STREQ(b.PeriodExpr, "2");  // the divisor while derived
    SetTransferField(b.ReferenceClockName, "None");
    d->ChangeReferenceClock(b);
    EXPECT_EQ(d->GetReferenceClock(), nullptr);
    EXPECT_STREQ(b.PeriodExpr, "200");
    EXPECT_STREQ(b.OffsetExpr, k.offset);
    EXPECT_STREQ(b.DutyExpr, "25");
    EXPECT_STREQ(d->GetOffsetExpr()->GetExpr(), k.offset);
    EXPECT_STREQ(d->GetDutyExpr()->GetExpr(), "25");
    d->TransferDlgBufferToClock(b);
    EXPECT_DOUBLE_EQ(MinAt(d, 1), edge1) << k.refOffset;

    // And back: the divisor fields come in.
    SetTransferField(b.ReferenceClockName, "ref");
    d->ChangeReferenceClock(b);
    EXPECT_EQ(d->GetReferenceClock(), ref);
    EXPECT_STREQ(b.PeriodExpr, "2");
    EXPECT_STREQ(b.OffsetExpr, "3");
    rows.Flush(true);
  }
}

}  // namespace
