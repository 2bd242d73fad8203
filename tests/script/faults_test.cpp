// Script mistakes that once hung or crashed the program, each driven from a
// script through the script host: the state-variable walk on a diagram with
// a clock, cursors that stand on no list, an item added twice to a list that
// deletes its items, and the member order of a bus built by a script.
#include <gtest/gtest.h>

#include <string>

#include "core/active.h"
#include "model/events/eventiterator.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "script/test/diagramfixture.h"

namespace {

class ScriptFaults : public kvtest::DiagramFixture {};

TEST_F(ScriptFaults, StateVariablesOfADiagramWithAClockEndAtItsLastMaterialisedEdge) {
  Load(Clock("clk", 10) + Signal("a", "E0\t1\t10\t10\t$$st\t1\t0\tDR\t0\nE1\t0\t20\t20\t\t1\t0\tDR\t0\n"));
  TClock* clk = gActiveDiagram().scrSignals->GetSignal("clk")->ToClock();
  ASSERT_NE(clk, nullptr);
  // An edge far out and one before it carry variables; the walk must still
  // end, and find them in the order of their edges.
  clk->GetEventI(4001).SetExStateRaw("$$far");
  clk->GetEventI(3).SetExStateRaw("$$st");
  EXPECT_EQ(Run(R"(
    my $vars = qor::GetStateVariablesIter();
    while ($vars->NotAtTail) {
      my $v = $vars->PostInc;
      my $it = qor::NewSigObjIterator($v->GetSignalObjList);
      my @names;
      while (defined(my $r = $it->PostInc)) { push @names, TSignalObjPtr::GetName($r); }
      out($v->GetName . ': ' . join(',', @names));
    }
  )"),
            "$$st: clk,a\n$$far: clk\n");
}

TEST_F(ScriptFaults, CursorsOnNoListAnswerAsAtTheEndOfAnEmptyList) {
  Load(Signal("a", "E0\t1\t10\t10\t\t1\t0\tDR\t0\n"));
  auto* fixed = new TTimeMarker;
  fixed->Time = 5;
  gActiveDiagram().attachables->addAtTail(fixed);
  // Each cursor is walked the way scripts walk: test, read, step, step back.
  EXPECT_EQ(Run(R"(
    sub walk {
      my ($name, $i) = @_;
      my @seen = ($i->NotAtTail, defined($i->Current) ? 'row' : 'undef', defined($i->PostInc) ? 'row' : 'undef');
      push @seen, defined($i->PostIncEx) ? 'row' : 'undef', defined($i->GoNextValidEx) ? 'row' : 'undef';
      $i->findF(qortest::NewSignal());
      $i->Restart;
      push @seen, $i->NotAtTail;
      out("$name " . join(' ', @seen));
    }
    walk('selection', qor::GetSelection()->GetSignalI);
    walk('sample', TParmPtr::GetStartingEvent(qor::NewSample())->GetSignalI);
    walk('delay', TParmPtr::GetStartingEvent(qor::NewDelay())->GetSignalI);
    walk('delay end', TParmPtr::GetEndingEvent(qor::NewDelay())->GetSignalI);
    my $it = qortest::NewAttachableIterator(qortest::Attachables());
    walk('fixed marker', $it->Current->ToTimeMarker->GetOwnerEventPtr->GetSignalI);
    my $none = qor::NewUnattachedSigIterator();
    out('signals ' . join(' ', $none->NotAtTail, map { defined($_) ? 'row' : 'undef' }
        $none->Current, $none->PostInc, $none->PreIncEx, $none->PreDecEx, $none->PostDecEx, $none->GoNextValidEx));
  )"),
            "selection 0 undef undef undef undef 0\n"
            "sample 0 undef undef undef undef 0\n"
            "delay 0 undef undef undef undef 0\n"
            "delay end 0 undef undef undef undef 0\n"
            "fixed marker 0 undef undef undef undef 0\n"
            "signals 0 undef undef undef undef undef undef\n");
}

TEST_F(ScriptFaults, ListsThatDeleteTheirItemsRefuseOneTheyHold) {
  Load(Signal("a", "E0\t1\t10\t10\t\t1\t0\tDR\t0\n") + Signal("b", ""));
  EXPECT_EQ(Run(R"(
    my $rows = qor::GetScrSignals();
    my $a = $rows->GetSignal('a');
    out(err(sub { $rows->Add($a) }));
    my $mine = qor::NewSignal();
    TSignalObjPtr::SetName($mine, 'mine');
    $rows->Add($mine);
    out(err(sub { $rows->Add($mine) }));
    my $parms = qor::GetParms();
    my $delay = qor::NewDelay();
    $parms->Add($delay);
    out(err(sub { $parms->Add($delay) }));
    my $texts = qor::GetAttachableList();
    my $text = qor::NewText();
    $texts->Add($text);
    out(err(sub { $texts->Add($text) }));
    my $values = qor::GetParmDatas();
    my $value = qor::NewParmData();
    $values->Add($value);
    out(err(sub { $values->addAtTail($value) }));
  )"),
            "signal is already in the list\nsignal is already in the list\nparm is already in the list\n"
            "textObj is already in the list\nparmData is already in the list\n");
  // Each list holds each item once, and closing the diagram deletes each
  // once (the sanitizers would report a second deletion).
  EXPECT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 3);
  EXPECT_EQ(gActiveDiagram().attachables->getItemsInContainer(), 1);
  ClearActiveDiagram(false);
}

TEST_F(ScriptFaults, ABusTakesItsRowsFromTheLastToTheFirst) {
  Load(Signal("A", "") + Signal("B", "") + Signal("C", "") + Signal("D", ""));
  EXPECT_EQ(Run(R"(
    my $rows = qor::NewSigObjList();
    $rows->Add(qor::GetScrSignals()->GetSignal($_)) for qw(A B C);
    my $bus = qor::NewBus();
    $bus->AddBusSignals($rows, 1);
    my $more = qor::NewSigObjList();
    $more->Add(qor::GetScrSignals()->GetSignal('D'));
    # The bus among its own rows is passed over: adding it to itself would
    # never end.
    $more->Add($bus);
    $bus->AddBusSignals($more, 0);
    my $it = qor::NewSigIterator($bus->GetBusSignals);
    my @names;
    while (defined(my $m = $it->PostInc)) { push @names, $m->GetName; }
    out(join(',', @names));
    my $in = qor::NewSigObjIterator($rows);
    my @order;
    while (defined(my $r = $in->PostInc)) { push @order, TSignalObjPtr::GetName($r); }
    out(join(',', @order));
  )"),
            "C,B,A,D\nA,B,C\n");
  TSigObjList* rows = gActiveDiagram().scrSignals;
  for (const char* name : {"A", "B", "C"}) EXPECT_TRUE(rows->GetSignal(name)->IsHidden()) << name;
  EXPECT_FALSE(rows->GetSignal("D")->IsHidden());
}

}  // namespace
