// Events from scripts: cursor steps and their ends, the state at a time,
// in-place edits, and the four ways a script builds a waveform.
#include <gtest/gtest.h>

#include "core/active.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "script/test/diagramfixture.h"

namespace {

class ScriptEvents : public kvtest::DiagramFixture {
 protected:
  void SetUp() override {
    Load(Signal("data", "E0\t1\t10\t10\t\t1\t0\tDR\t0\nE1\t0\t20\t20\t\t1\t0\tDR\t0\n") +
         Signal("window", "E0\t1\t5\t5\t\t1\t0\tDR\t0\nE1\t0\t18\t22\t\t1\t0\tDR\t0\nE2\t1\t30\t30\t\t1\t0\tDR\t0\n") +
         Signal("empty", ""));
  }
};

TEST_F(ScriptEvents, CursorsStopAtBothEnds) {
  EXPECT_EQ(Run(R"(
    my $data = TSignalObjPtr::ToSignal(qortest::Rows()->GetSignal('data'));
    my $e = $data->NewFirstEventI;
    out($e->GetState . $e->GetMinTime, $e->NotAtHead);
    $e->Dec;
    out($e->NotAtHead);
    $e->Dec->Inc;
    out($e->GetMinTime);
    $e->Inc->Inc;
    out($e->NotAtTail);
    $e->Inc;
    out($e->NotAtTail . ' ' . $e->GetFutureState);
    $e->StartAtHead;
    $e->Inc;
    out($e->GetFutureState . ' ' . $e->GetFutureIsDriven . ' ' . $e->GetFutureExState('hex') . ' ' . $e->GetMinTime);
    my $none = TSignalObjPtr::ToSignal(qortest::Rows()->GetSignal('empty'))->NewFirstEventI;
    $none->StartAtHead;
    my @s = $none->GetStateAtTime(5);
    out($none->NotAtTail . $none->NotAtHead . scalar(@s));
    my $u = qortest::NewUnattachedEventIterator();
    $u->Inc; $u->SetState('1'); $u->SetMinTime(5);
    out(join(' ', $u->NotAtTail, $u->NotAtHead, $u->GetMinTime, $u->GetState, '[' . $u->GetExStateRaw . ']',
             $u->HasMoreUsefulEvents, defined($u->GetEventBlock) ? 'block' : 'undef'));
  )"),
            "110\n1\n0\n10\n0\n0 !\n! 1 ! 20\n010\n0 1 0 U [] 0 undef\n");
}

TEST_F(ScriptEvents, TheStateAtATime) {
  EXPECT_EQ(Run(R"(
    my $rows = qortest::Rows();
    my $e = TSignalObjPtr::ToSignal($rows->GetSignal('data'))->NewFirstEventI;
    my @s = $e->GetStateAtTime(15);
    out(scalar(@s) . ' ' . $s[0] . ' ' . $e->GetMinTime);
    @s = $e->GetStateAtTime(25);
    out(scalar(@s) . ' ' . $e->NotAtTail);
    my $w = TSignalObjPtr::ToSignal($rows->GetSignal('window'));
    $e = $w->NewFirstEventI;
    $e->Inc;
    @s = $e->GetStateAtTime(20);
    out(join(',', @s) . ' ' . $e->GetMinTime);
    $e->StartAtHead; $e->Inc;
    @s = $e->GetStateAtTime(18);
    out(join(',', @s) . ' ' . $e->GetMinTime);
    $e->StartAtHead;
    my $last = $e->GetStateAtTime(20);
    out($last);
    out(join(',', $w->GetStateAtTime(20)) . ' ' . join(',', $w->GetStateAtTime(99)));
  )"),
            "1 0 20\n0 0\n0,1 30\n0 18\n1\n0 X\n");
}

TEST_F(ScriptEvents, EditsChangeTheEventInPlace) {
  EXPECT_EQ(Run(R"(
    my $data = TSignalObjPtr::ToSignal(qortest::Rows()->GetSignal('data'));
    my $e = $data->NewFirstEventI;
    $e->SetMinTime(12);
    out($e->GetMinTime . ' ' . $e->GetMaxTime);
    $e->SetMinUncertainty(3);
    out($e->GetMinUncertainty . ' ' . $e->GetMaxTime . ' ' . $e->GetDelayRule . ' ' . $e->GetEventNumber);
    $e->SetState('Z')->SetExStateRaw('$width')->SetDriven(0);
    out($e->GetState . ' ' . $e->GetExStateRaw . ' ' . $e->GetAttachedPropertyName . ' ' . $e->IsDriven);
    my $v = $data->GetVisibleIPtr;
    out(ref($v) . ' ' . ($$v == ${$data->GetVisibleIPtr} ? 'member' : 'copy'));
    out(err(sub { TEventIteratorPtr::GetState($data) }));
  )"),
            "12 12\n3 15 0 0\nZ $width width 0\nTEventIteratorPtr member\nTHIS is not of type TEventIteratorPtr\n");
  TSignalObj* data = gActiveDiagram().scrSignals->GetSignal("data");
  TEventIterator first = data->GetFirstEventI();
  EXPECT_EQ(first.GetState(), 'Z');
  EXPECT_EQ(first.GetMinTime(), 12);
}

TEST_F(ScriptEvents, ScriptsBuildWaveforms) {
  EXPECT_EQ(Run(R"(
    my $s = qortest::NewSignal();
    $s->AddFutureEvent('1', 0)->AddFutureEvent('0', 10)->AddFutureEvent('0', 20)->AddFutureEvent('1', 30);
    my $e = $s->NewFirstEventI;
    my @w;
    while ($e->NotAtTail) { push @w, $e->GetState . '@' . $e->GetMinTime; $e->Inc; }
    out(join(' ', @w));
    my $c = qortest::NewSignal();
    $c->AddCompleteEvent('1', 10, 10);
    $c->AddCompleteEvent('0', 20, 22);
    $c->AddCompleteEvent('1', 30, 30, undef, 0, 0, 1, 1);
    $c->AddCompleteEvent('0', 40, 40, 'ab', 2);
    $c->AddCompleteEventNoDup('0', 45, 46, 'ab');
    $e = $c->NewFirstEventI;
    @w = ();
    while ($e->NotAtTail) { push @w, join('/', $e->GetState, $e->GetMinTime, $e->GetMaxTime, $e->GetDelayRule); $e->Inc; }
    out(join(' ', @w));
    my $n = qortest::NewSignal();
    $n->AddSingleBitEvent('1', 10)->AddSingleBitEventNoDup('1', 20)->AddSingleBitEventNoDup('V', 30)->AddSingleBitEventNoDup('V', 40);
    my $l = $n->GetLastEventPtr;
    out($l->GetMinTime . ' ' . $l->GetEventNumber);
    $n->ClearEvents;
    out($n->NewFirstEventI->NotAtTail);
    my @members = map { my $m = qortest::NewSignal(); TSignalObjPtr::SetName($m, "b$_"); $m } 0 .. 2;
    my $rows = qortest::NewSigObjList();
    $rows->Add($_) for @members;
    my $bus = qortest::NewBus();
    $bus->AddBusSignals($rows, 0);
    my $it = qortest::NewSigIterator($bus->GetBusSignals);
    my @names;
    while (defined(my $m = $it->PostInc)) { push @names, $m->GetName; }
    out(join(',', sort @names));
    $bus->AddFutureBusEvent('101', 0)->AddFutureBusEvent('', 10)->AddFutureBusEvent('01', 20);
    out(join(' ', map { join(',', $_->GetStateAtTime(5), $_->GetStateAtTime(15)) } @members));
  )"),
            "1@10 0@30\n1/10/10/0 0/20/22/0 1/30/30/0 0/45/46/2\n40 2\n0\nb0,b1,b2\n1,1 0,0 1,1\n");
}

}  // namespace
