// Rows from scripts: cursors over the row list and signal lists, the Ex
// steps over rows that are not exported, the lists' stack order, the
// selection, and what the row package reads and sets.
#include <gtest/gtest.h>

#include "core/active.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "script/test/diagramfixture.h"

namespace {

class ScriptRows : public kvtest::DiagramFixture {
 protected:
  void SetUp() override {
    Load("SIGNAL\t$$SPACER_1\nNOEXPORT\nDIRECTION\toutput\nRADIX\thex\nPROPS!\n!\n\n" +
         Signal("quiet", "", "NOEXPORT\n") + Clock("clk", 20) +
         Signal("data", "E0\t1\t10\t10\t\t1\t0\tDR\t0\nE1\t0\t20\t20\t\t1\t0\tDR\t0\n"));
  }
};

TEST_F(ScriptRows, CursorsWalkTheRowsAndSkipThoseNotExported) {
  EXPECT_EQ(Run(R"(
    my $rows = qortest::Rows();
    my $it = qortest::NewSigObjIterator($rows);
    my @names;
    while (defined(my $r = $it->PostInc)) { push @names, $r->TSignalObjPtr::GetName(); }
    out(join(',', map { $_ eq '' ? '(spacer)' : $_ } @names));
    out(defined($it->PostInc) ? 'row' : 'undef', $it->NotAtTail);
    $it->Restart;
    out(ref($it->GoNextValidEx) . ' ' . TSignalObjPtr::GetName($it->Current));
    out(TSignalObjPtr::GetName($it->PostIncEx) . ' ' . TSignalObjPtr::GetName($it->Current));
    $it->Restart;
    my $first = $it->PostIncEx;
    out((TSignalObjPtr::GetName($first) eq '' ? '(spacer)' : 'named') . ' then ' . TSignalObjPtr::GetName($it->Current));
    my $clk = $rows->GetSignal('clk');
    $it->Restart;
    $it->findF($clk);
    out(TSignalObjPtr::GetName($it->Current));
    $it->PostInc;
    $it->findF($clk);
    out($it->NotAtTail);
    out(defined($rows->GetSignal('nothing')) ? 'found' : 'undef', $rows->isEmpty);
    my $empty = qortest::NewSigObjList();
    my $e = qortest::NewSigObjIterator($empty);
    $e->Restart;
    out($e->NotAtTail, $empty->isEmpty, defined($e->Current) ? 1 : 0, defined($e->GoNextValidEx) ? 1 : 0);
  )"),
            "(spacer),quiet,clk,data\nundef\n0\n"
            "TSignalObjPtr clk\nclk data\n(spacer) then clk\nclk\n0\nundef\n0\n0\n1\n0\n0\n");
}

TEST_F(ScriptRows, SignalListsAreStacksAtTheirTail) {
  EXPECT_EQ(Run(R"(
    my $rows = qortest::Rows();
    my $clk = TSignalObjPtr::ToSignal($rows->GetSignal('clk'));
    my $data = TSignalObjPtr::ToSignal($rows->GetSignal('data'));
    my $quiet = TSignalObjPtr::ToSignal($rows->GetSignal('quiet'));
    my $list = qortest::NewSigList();
    out(defined($list->peekHead) ? 'head' : 'undef', $list->isEmpty);
    out(defined($list->Pop) ? 'popped' : 'undef', $list->isEmpty);
    $list->Push($clk)->Push($quiet);
    $list->addAtTail($data);
    my $it = qortest::NewSigIterator($list);
    out(TSignalObjPtr::GetName($it->GoNextValidEx));
    out(TSignalObjPtr::GetName($it->PreIncEx));
    out(defined($it->PreIncEx) ? 'more' : 'end', $it->NotAtTail);
    out(TSignalObjPtr::GetName($it->PreDecEx));
    out(TSignalObjPtr::GetName($it->PreDecEx));
    out(defined($it->PreDecEx) ? 'more' : 'undef', $it->NotAtTail, defined($it->Current) ? 1 : 0);
    out(TSignalObjPtr::GetName($list->peekHead) . ' ' . TSignalObjPtr::GetName($list->Pop));
    my $u = qortest::NewUnattachedSigIterator();
    out($u->NotAtTail, defined($u->PostInc) ? 1 : 0);
  )"),
            "undef\n1\nundef\n1\nclk\ndata\nend\n0\ndata\nclk\nundef\n1\n0\nclk data\n0\n0\n");
  // The diagram's rows are all still there.
  EXPECT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 4);
}

TEST_F(ScriptRows, RowsAddedToTheDiagramBecomeItsOwn) {
  EXPECT_EQ(Run(R"(
    my $s = qortest::NewSignal();
    TSignalObjPtr::SetName($s, 'added');
    my $mine = qortest::NewSigObjList();
    $mine->Add($s);
    $mine->Add(qortest::Rows()->GetSignal('data'));
    out(qortest::ScriptOwns($s));
    qortest::Rows()->Add($s);
    out(qortest::ScriptOwns($s));
    out(TSignalObjPtr::GetName(qortest::Rows()->GetSignal('added')));
    qortest::NewSignal();
  )"),
            "1\n0\nadded\n");
  // The script's own list let go of the diagram's row; the row given to the
  // diagram stays with it.
  TSigObjList* rows = gActiveDiagram().scrSignals;
  EXPECT_EQ(rows->getItemsInContainer(), 5);
  ASSERT_NE(rows->GetSignal("data"), nullptr);
  ASSERT_NE(rows->GetSignal("added"), nullptr);
}

TEST_F(ScriptRows, TheRowPackageReadsAndSetsWhatEveryRowHas) {
  EXPECT_EQ(Run(R"(
    my $rows = qortest::Rows();
    my $clk = $rows->GetSignal('clk');
    my $data = $rows->GetSignal('data');
    out(join(' ', $clk->TSignalObjPtr::IsClock, TSignalObjPtr::IsBus($clk), ref(TSignalObjPtr::ToSignal($clk)),
             ref(TSignalObjPtr::ToClock($clk)), defined(TSignalObjPtr::ToBus($clk)) ? 'bus' : 'undef'));
    my $sig = TSignalObjPtr::ToSignal($data);
    out(join(' ', TSignalObjPtr::GetMSB($sig), TSignalObjPtr::GetLSB($sig), TSignalObjPtr::GetBitSize($sig)));
    TSignalObjPtr::SetLSB($sig, '7');
    out(TSignalObjPtr::GetBitSize($sig));
    TSignalObjPtr::SetMSB($sig, 'abc');
    out(TSignalObjPtr::GetMSB($sig) . ' ' . TSignalObjPtr::GetBitSize($sig));
    out(TSignalObjPtr::GetVerilogMapping($data) . ' ' . TSignalObjPtr::GetVhdlMapping($data));
    TSignalObjPtr::SetDirection($data, 'persistent inout');
    out(TSignalObjPtr::GetVerilogDriverName($data));
    TSignalObjPtr::SetDirection($data, 'input');
    out(TSignalObjPtr::GetVerilogDriverName($data) . ' ' . TSignalObjPtr::GetDirection($data));
    out(ref(TSignalObjPtr::GetPropList($data)) . ' ' . TSignalObjPtr::GetRadix($data) . ' ' .
        TSignalObjPtr::RadixIsUserDefined($data) . ' ' . TSignalObjPtr::IsSelected($data));
    TSignalObjPtr::SetName($data, '');
    out('[' . TSignalObjPtr::GetName($data) . ']');
    out(err(sub { TClockPtr::GetPeriod($sig) }));
    out(err(sub { TSignalObjPtr::GetName('data') }));
    out(err(sub { TSignalObjPtr::GetExState('data', 'x', 'hex') }));
  )"),
            "1 0 TSignalPtr TClockPtr undef\n0 0 1\n8\nabc 8\nDefaultVerilogMapping DefaultVhdlMapping\n"
            "data_driver\ndata input\nTPropListPtr hex 0 0\n[]\n"
            "Undefined subroutine &TClockPtr::GetPeriod called\n"
            "THIS is not a reference\neventI is not of type TEventIteratorPtr\n");
  TSignalObj* data = gActiveDiagram().scrSignals->GetSignal("");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->Props.Find("VerilogMapping"));
}

}  // namespace
