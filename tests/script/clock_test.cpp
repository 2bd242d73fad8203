// Clocks from scripts: formulas within their bounds, inversion, the
// reference clock, and the clock's Verilog texts.
#include <gtest/gtest.h>

#include <sstream>

#include "core/active.h"
#include "io/hdl/verclock.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "script/test/diagramfixture.h"

namespace {

class ScriptClock : public kvtest::DiagramFixture {
 protected:
  void SetUp() override { Load(Clock("clk", 20) + Clock("slow", 40) + Signal("data", "")); }
};

TEST_F(ScriptClock, FormulasAreTakenOnlyWithinTheirBounds) {
  EXPECT_EQ(Run(R"(
    my $c = TSignalObjPtr::ToClock(qortest::Rows()->GetSignal('clk'));
    my @d;
    for my $duty ('40', '150', '0', '33.3') { $c->SetDuty($duty); push @d, sprintf('%.17g', $c->GetDuty); }
    out(join(' ', @d));
    my $edges = sub { my $e = TSignalObjPtr::ToSignal($c)->NewFirstEventI; my @t; for (1 .. 4) { push @t, $e->GetMinTime; $e->Inc; } join(',', @t) };
    my $before = $edges->();
    $c->SetPeriodExprStr('(((');
    out(($edges->() eq $before ? 'same edges' : 'moved') . ' ' . $c->GetOffset);
    $c->SetOffsetExprStr('-5');
    out($c->GetOffset);
    # The period is still invalid: the offset is kept, the edges wait.
    $c->SetOffsetExprStr('3');
    out($c->GetOffset . ' ' . ($edges->() eq $before ? 'same edges' : 'moved'));
    $c->SetPeriodExprStr('20');
    out($edges->() eq $before ? 'same edges' : 'moved');
    my $n = qortest::NewClock();
    out(join(' ', $n->GetState(0), $n->GetState(1), $n->GetState(-1)));
    $n->SetInvert(2);
    out($n->GetInvert . ' ' . $n->GetState(0));
    $n->SetInvert(0);
    $n->SetInvert(256);
    out($n->GetInvert);
    $c->SetMasterClock('any text');
    out($c->GetMasterClock);
  )"),
            "40 40 40 33.299999237060547\nsame edges 0\n0\n3000 same edges\nmoved\n0 1 1\n1 1\n1\nany text\n");
}

TEST_F(ScriptClock, ReferenceClocksNeverFormACycle) {
  EXPECT_EQ(Run(R"(
    my $rows = qortest::Rows();
    my $clk = TSignalObjPtr::ToClock($rows->GetSignal('clk'));
    my $slow = TSignalObjPtr::ToClock($rows->GetSignal('slow'));
    $clk->SetReferenceClockFromName('None');
    out(defined($clk->GetReferenceClock) ? 'ref' : 'undef');
    $slow->SetReferenceClockFromName('clk');
    out($slow->GetReferenceClock->GetName);
    $clk->SetReferenceClockFromName('slow');
    out(defined($clk->GetReferenceClock) ? 'ref' : 'undef');
    $clk->SetReferenceClockFromName('data');
    out(defined($clk->GetReferenceClock) ? 'ref' : 'undef');
    out(err(sub { TClockPtr::GetVerilogClockDeclarationString(TSignalObjPtr::ToSignal($clk)) }));
    out(err(sub { TClockPtr::GetVerilogClockDeclarationString() }));
    qor::SetPerlReturnBuffer('');
  )"),
            "undef\nclk\nundef\nundef\nclock is not of type TClockPtr\nUsage: TClockPtr::GetVerilogClockDeclarationString(clock)\n");
}

TEST_F(ScriptClock, TheVerilogTextsAreTheWritersOwn) {
  TClock* clk = gActiveDiagram().scrSignals->GetSignal("clk")->ToClock();
  std::ostringstream decl, parms, proc;
  VERshowClock(decl, clk, true);
  VERshowClockParms(parms, clk);
  VERshowHarrowquillClock(proc, clk, true, 1);
  EXPECT_EQ(Run(R"(
    my $c = TSignalObjPtr::ToClock(qortest::Rows()->GetSignal('clk'));
    out($c->GetVerilogClockDeclarationString, TClockPtr::GetVerilogClockParametersString($c),
        $c->GetVerilogClockProcessString);
  )"),
            decl.str() + "\n" + parms.str() + "\n" + proc.str() + "\n");
  EXPECT_NE(proc.str().find("always"), std::string::npos) << proc.str();
}

}  // namespace
