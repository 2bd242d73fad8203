// The test-bench generator's cursors from scripts: the HDL event walk with
// its kind codes, clock triggers, the clock-by-clock walk, the expected
// sequence, and the VHDL texts of a clock.
#include <gtest/gtest.h>

#include "core/active.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "script/test/diagramfixture.h"

namespace {

// Builds a small diagram for each test, drives the generator's cursors over it from a Perl script
// and compares the printed lines with an exact text. Each test calls Build first, then makes one
// Run whose script gets rows and new cursors through qortest. Calls meant to fail go through
// err(), so their message becomes an expected line instead of ending the script.
class ScriptTestBenchCursors : public kvtest::DiagramFixture {
 protected:
  void Build(const std::string& extra = "") {
    // Both edges of a, at 10 and 20, come well before the clock's first rise at 5000. The extra
    // text goes into a's record only, ahead of PROPS!.
    Load(Clock("clk", 10) + Signal("a", "E0\t1\t10\t10\t\t1\t0\tDR\t0\nE1\t0\t20\t20\t\t1\t0\tDR\t0\n", extra));
    // Added after Load, because Load clears the active diagram first. Time 10 puts the marker on
    // a's first edge, giving the walk a tie.
    auto* marker = new TTimeMarker;
    marker->SetName("m10");
    marker->Time = 10;
    gActiveDiagram().attachables->addAtTail(marker);
  }
};

// At 10 the edge comes first as e, then the marker as m; the edge at 20 follows, and one more call
// returns 20 with o and no current marker. The kind is written into the second argument, so
// $literal and $copy must keep their x, and a constant there raises the read-only error. Started
// at 15 with signals only, the walk skips the edge at 10.
TEST_F(ScriptTestBenchCursors, TheHdlWalkNamesEachStepsKind) {
  Build();
  EXPECT_EQ(Run(R"(
    my $a = TSignalObjPtr::ToSignal(qortest::Rows()->GetSignal('a'));
    my $sigs = qortest::NewSigList();
    $sigs->addAtTail($a);
    my $marks = qortest::NewMarkerList();
    $marks->addAtTail(qortest::NewAttachableIterator(qortest::Attachables())->Current->ToTimeMarker);
    my $w = qortest::NewNextHDLEvent();
    $w->SetLists($sigs, qortest::NewSampleList(), $marks, qortest::NewParmList());
    my $literal = 'x';
    my $d = $literal;
    my $copy = $d;
    my $time = 0;
    my $t = $w->GetNextHDLEvent($time, $d);
    out("$t $d $literal $copy $time");
    out(${$w->GetCurrentEventSignal->Current} == $$a ? 'a' : 'other', $w->GetCurrentEvent->GetMinTime);
    my ($f1, $f2) = ($w->GetFutureEvent, $w->GetFutureEvent);
    out($$f1 != $$f2 ? 'two' : 'one', $f1->GetMinTime);
    $t = $w->GetNextHDLEvent($t, $d);
    out("$t $d", $w->GetCurrentMarker->GetName);
    $t = $w->GetNextHDLEvent($t, $d);
    out("$t $d");
    $t = $w->GetNextHDLEvent($t, $d);
    out("$t $d", defined($w->GetCurrentMarker) ? 'marker' : 'undef', defined($w->GetCurrentSetup) ? 'setup' : 'undef');
    out(err(sub { $w->GetNextHDLEvent(0, 'x') }));
    out(err(sub { $w->SetLists($sigs, undef, $marks, qortest::NewParmList()) }));
    my $only = qortest::NewNextHDLEvent();
    $only->SetSignalList($sigs);
    $t = $only->GetNextHDLEvent(15, $d);
    out("$t $d");
  )"),
            "10 e x x 0\na\n10\ntwo\n20\n10 m\nm10\n20 e\n20 o\nundef\nundef\n"
            "Modification of a read-only value attempted in TNextHDLEventPtr::GetNextHDLEvent\n"
            "sampleList is not of type TSampleListPtr\n20 e\n");
}

// Without a clock, or with the edge word rising instead of pos, the trigger is 0,0. With pos it is
// 5000,1, where the low first half of the period ends; a scalar call gets only the flag. The clock
// walk visits a alone, whose state has been 0 since 20.
TEST_F(ScriptTestBenchCursors, ClockTriggersAndClockSteps) {
  Build();
  EXPECT_EQ(Run(R"(
    my $rows = qortest::Rows();
    my $c = qortest::NewNextClockEvent();
    my @none = $c->GetNextClockTrigger;
    out(join(',', @none));
    $c->SetClock($rows->GetSignal('clk'), 'pos');
    my @first = $c->GetNextClockTrigger;
    my $flag = $c->GetNextClockTrigger;
    out(join(',', @first), $flag);
    $c->SetClock($rows->GetSignal('clk'), 'rising');
    out(join(',', $c->GetNextClockTrigger));
    out(err(sub { $c->SetClock('clk', 'pos') }));
    my $w = qortest::NewNextEventOnClock();
    $w->SetLists($rows);
    $w->AdvanceToNextClock;
    out($w->GetClockTime, $w->GetCurrentSignal->GetName, $w->GetCurrentSignalState->GetState);
    $w->NextSignal;
    out(defined($w->GetCurrentSignal) ? 'row' : 'undef', ref($w->GetCurrentSignalState));
    out(defined($w->GetSampleClock) ? 'clock' : 'undef');
  )"),
            "0,0\n5000,1\n1\n0,0\nclkSignal is not a reference\n5000\na\n0\nundef\nTEventIteratorPtr\nclock\n");
}

TEST_F(ScriptTestBenchCursors, ExpectedSequence) {
  Build();
  // out() receives $time itself, not a copy, so the printed 10 also shows that neither call taking
  // it wrote to it.
  EXPECT_EQ(Run(R"(
    my $v = qortest::NewSequenceVerification();
    my $time = '10';
    out(defined($v->GetExpectedSequenceInit) ? 'init' : 'undef', $v->GetNumberOfCycles, $v->GetNeedSequenceVerifier,
        $v->GetNumBitsInCycleState, $v->GetSignalList->isEmpty, $v->GetCycleNumAtTime($time), $time,
        $v->IsWithinCycleChange($time));
  )"),
            "undef\n0\n0\n0\n1\n0\n10\n0\n");
}

TEST_F(ScriptTestBenchCursors, SensitiveSignalsMakeAnExpectedSequence) {
  // This flag alone makes the verifier needed, with one state bit and a at the head of its list.
  Build("isRisingEdgeSensitive\tTRUE\n");
  EXPECT_EQ(Run(R"(
    my $v = qortest::NewSequenceVerification();
    out($v->GetNeedSequenceVerifier, $v->GetNumBitsInCycleState);
    my $list = $v->GetSignalList;
    out($list->peekHead->GetName, ${$v->GetSignalList} == $$list ? 'same' : 'other');
  )"),
            "1\n1\na\nsame\n");
}

TEST_F(ScriptTestBenchCursors, VhdlClockTexts) {
  Build();
  // Flag 0 gives a loop bounded by now, flag 1 one that tests tb_status. When a search fails, the
  // first two checks print the whole generated text, so the mismatch can be read from the test
  // output.
  EXPECT_EQ(Run(R"(
    my $clk = TSignalObjPtr::ToClock(qortest::Rows()->GetSignal('clk'));
    my $free = TClockPtr::GetVhdlClockDeclarationString($clk, 0);
    my $loop = $clk->GetVhdlClockDeclarationString(1);
    out(index($free, '  while ( now < ') >= 0 ? 'free' : $free);
    out(index($loop, "  while (tb_status = TB_ONCE) or (tb_status = TB_LOOPING) loop") >= 0 ? 'loop' : $loop);
    out(index($clk->GetVhdlClockProcessString(1), 'tb_status') >= 0 ? 'status' : 'none');
    out(length(TClockPtr::GetVhdlClockParametersDeclarationsString($clk)) > 0 ? 'decls' : 'empty');
    my $a = TSignalObjPtr::ToSignal(qortest::Rows()->GetSignal('a'));
    out(err(sub { TClockPtr::GetVhdlClockProcessString($a, 0) }));
  )"),
            "free\nloop\nstatus\ndecls\nclock is not of type TClockPtr\n");
}

}  // namespace
