// Script mistakes that once hung or crashed the program, each driven from a
// script through the script host: the state-variable walk on a diagram with
// a clock, cursors that stand on no list, an item added twice to a list that
// deletes its items, and the member order of a bus built by a script.
#include <gtest/gtest.h>

#include <string>

#include "core/active.h"
#include "model/events/eventiterator.h"
#include "model/parameters/smartevent.h"
#include "model/parameters/timemarker.h"
#include "platform/dirs.h"
#include "model/signals/attachable.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "script/test/diagramfixture.h"

namespace {

std::string gReloadPath;

class ScriptFaults : public kvtest::DiagramFixture {
 protected:
  ScriptFaults() {
    kvbind::AddBootHook([](kvbind::TRegistry& r) {
      r.Package("qortest").Def("ReloadDiagram", "", []() {
        ClearActiveDiagram(false);
        return ReadDiagramFile(gReloadPath.c_str());
      });
    });
  }
  kvtest::TTempDir fDir;
};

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
    # The event cursor of an unset edge stands on no event and answers so.
    my $edge = TParmPtr::GetStartingEvent(qor::NewDelay())->GetEventI;
    out('edge ' . join(' ', map { my $v = $edge->$_; defined($v) ? $v : 'undef' }
        qw(NotAtTail NotAtHead GetMinTime GetMaxTime GetEventNumber HasMoreUsefulEvents IsDriven GetFutureState)),
        ref($edge->Inc), ref($edge->SetMinTime(5)), $edge->GetMinTime);
    my $none = qor::NewUnattachedSigIterator();
    out('signals ' . join(' ', $none->NotAtTail, map { defined($_) ? 'row' : 'undef' }
        $none->Current, $none->PostInc, $none->PreIncEx, $none->PreDecEx, $none->PostDecEx, $none->GoNextValidEx));
  )"),
            "selection 0 undef undef undef undef 0\n"
            "sample 0 undef undef undef undef 0\n"
            "delay 0 undef undef undef undef 0\n"
            "delay end 0 undef undef undef undef 0\n"
            "fixed marker 0 undef undef undef undef 0\n"
            "edge 0 1 0 0 0 0 1 !\nTEventIteratorPtr\nTEventIteratorPtr\n0\n"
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

TEST_F(ScriptFaults, ACursorOnAnElementThatGoesIsRefused) {
  Load(Signal("a", "") + Signal("b", ""));
  EXPECT_EQ(Run(R"(
    my $list = qor::CreateSignalList();
    my $first = qor::NewSigIterator($list);
    my $last = qor::NewSigIterator($list);
    $last->PostInc;
    out($last->Current->GetName);
    out($list->Pop->GetName, err(sub { $last->Current }), $first->Current->GetName);
  )"),
            "b\nb\nTHIS is not of type TSigIteratorPtr\na\n");
}

TEST_F(ScriptFaults, HandlesIntoADiagramThatLetGoOfItsObjectsAreRefused) {
  const std::string records = Signal("a", "E0\t1\t10\t10\t\t1\t0\tDR\t0\n");
  Load(records);
  gReloadPath = fDir.File("again.tim");
  kvtest::WriteFile(gReloadPath, "Veduvi Duvidid Evavov v7.0 - Output File\n\n" + records);
  EXPECT_EQ(Run(R"(
    my $row = qor::GetScrSignals()->GetSignal('a');
    my $events = TSignalObjPtr::ToSignal($row)->NewFirstEventI;
    my $mine = qor::NewSigObjList();
    $mine->Add($row);
    my $opts = qor::GetOptions();
    qortest::ReloadDiagram() or die 'not read';
    out(err(sub { TSignalObjPtr::GetName($row) }), err(sub { $events->GetState }));
    # The script's own list let go of the row; the options live on.
    out($mine->isEmpty, defined($opts->GetDiagramTestBenchSettings) ? 'options' : 'none');
    out(TSignalObjPtr::GetName(qor::GetScrSignals()->GetSignal('a')));
    # Objects of the script's own that stood on the old diagram's edges and
    # rows go with the run as usual.
    my $delay = qor::NewDelay();
    TParmPtr::SetSource($delay, 'a', 0);
    TParmPtr::SetTarget($delay, 'a', 0);
    my $walk = qor::NewNextClockEvent();
    my $text = qor::NewText();
    $text->SetEvent('a', 0);
    qortest::ReloadDiagram();
  )"),
            "THIS is not of type TSignalObjPtr\nTHIS is not of type TEventIteratorPtr\n1\noptions\na\n");
}

// Reading a diagram with delays lists moved edges; once the diagram lets go
// of its rows, none of those entries may be left for the next unkinking.
TEST_F(ScriptFaults, AClearedDiagramLeavesNoMovedEdgesBehind) {
  std::string example = kvtest::ReadFile(kv::JoinPath(kv::JoinPath(KV_SOURCE_DATA_DIR, "examples"), "example.tim"));
  Load(example.substr(example.find("\n\n") + 2));
  const TSigObjList* rows = gActiveDiagram().scrSignals;
  ASSERT_NE(MovedEvents.head.next, &MovedEvents.tail);
  ClearActiveDiagram(false);
  for (auto* e = MovedEvents.head.next; e != &MovedEvents.tail; e = e->next)
    EXPECT_NE(e->item->SignalI.GetList(), rows);
  Load(Signal("a", "E0\t1\t10\t10\t\t1\t0\tDR\t0\n"));
  EXPECT_EQ(Run("qor::UnkinkAndRepaint(); out(TSignalObjPtr::GetName(qor::GetScrSignals()->GetSignal('a')));"), "a\n");
}

}  // namespace
