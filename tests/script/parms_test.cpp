// Parameter values and instances, samples and delays from scripts: results
// and formulas, margins, the kinds and their casts, edges set by row name,
// the sample's branches and the lists used as stacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/active.h"
#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/liblist.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "script/libsearch.h"
#include "script/test/diagramfixture.h"

namespace {

// Builds a small diagram with known edges and formulas, lets a Perl script read or change it, and
// compares the printed lines with one expected string. SetUp makes fresh objects for the fixture's
// tests, and scripts reach them through the active diagram, telling instances apart by list
// position or type number. Some script changes are read back in C++ as well. The library test at
// the end runs no script and calls the search functions directly.
std::string Value(const std::string& name, const std::string& min, const std::string& max) {
  return "PARM\t" + name + "\nMIN\t" + min + "\nMAX\t" + max + "\nCOMMENT\tNULL\nCLOCKNAME\tUnclocked\nPROPS!\n!\n\n";
}

// Rows a (edges at 10 and 20) and b (15 and 30); a delay a#0 -> b#0 and a
// setup a#0 -> b#1, both on values of their own; a second delay on the
// delay's value; a sample on a with a sample delay and a triggered sample
// in its then branch; a free value; a value with an empty minimum.
class ScriptParms : public kvtest::DiagramFixture {
 protected:
  void SetUp() override {
    // Formulas count in units a thousand times larger than the edge times: dly's 5 reads back as
    // 5000, while row a's first edge reads back as 10.
    Load(Signal("a", "E0\t1\t10\t10\t\t1\t0\tDR\t0\nE1\t0\t20\t20\t\t1\t0\tDR\t0\n") +
         Signal("b", "E0\t1\t15\t15\t\t1\t0\tDR\t0\nE1\t0\t30\t30\t\t1\t0\tDR\t0\n") + Value("dly", "5", "7") +
         Value("su", "0.002", "0.003") + Value("free", "1", "2") + Value("half", "NULL", "4"));
    // The order of these steps fixes the order scripts see: this delay comes first, the next one
    // second, and both share the value dly.
    delay = new TDelay(Edge("a", 0), Edge("b", 0), Find("dly"), false);
    Add(delay);
    Add(new TDelay(Edge("a", 1), Edge("b", 1), Find("dly"), false));
    Add(new TSetup(Edge("a", 0), Edge("b", 1), Find("su"), false));
    TSigObjIterator rowA(gActiveDiagram().scrSignals);
    rowA.findF(gActiveDiagram().scrSignals->GetSignal("a"));
    sample = new TSample(false, 12.0, rowA, TSmartEvent());
    Add(sample);
    TSmartEvent target = Edge("b", 1);
    // This call lists the new sample delay in the diagram itself, so it needs no Add: the kinds
    // test finds type 6 between the sample and the triggered sample.
    sample->CreateThenSampleDelay(&target, TMyString("sd"));
    auto* triggered = new TTriggeredSample(sample, kTrigThen, 5.0, rowA);
    sample->AddThenTriggeredSample(triggered);
    Add(triggered);
  }
  static TParmData* Find(const char* name) { return gActiveDiagram().parmDatas->FindParmData(name); }
  static TSmartEvent Edge(const char* row, long long n) {
    TSmartEvent e;
    GetSmartEvent(row, n, e);
    return e;
  }
  static void Add(TParm* p) {
    gActiveDiagram().parms->Add(p);
    p->AddToEventParmLists();
  }
  TDelay* delay = nullptr;
  TSample* sample = nullptr;
};

TEST_F(ScriptParms, ValuesResultsFormulasAndComments) {
  // half has no minimum, so its maximum of 4 answers for both results (4000); once that is emptied
  // too, the result is 0. SetMinExprOnly changes the text alone: the minimum reads 6 while its
  // result stays 5000 until ReparseAll makes it 6000. A comment of 500 characters is cut to 399.
  // The setup's value yields two margins, the delays' value and the unused one none.
  EXPECT_EQ(Run(R"(
    my $v = qortest::ParmDatas();
    my ($half, $dly) = ($v->FindParmData('half'), $v->FindParmData('dly'));
    out($half->GetMinResult, $half->GetMaxResult, $half->GetMinExprHdlString, $half->GetMinExprStr);
    $half->SetMaxExprStr('');
    out($half->GetMinResult);
    out(defined($v->FindParmData('DLY')) ? 'found' : 'undef', $dly->GetName);
    $dly->SetMinExprOnly('6');
    out($dly->GetMinExprStr, $dly->GetMinResult);
    $v->ReparseAll;
    out($dly->GetMinResult, $dly->GetMaxExprHdlString);
    $dly->SetComment('c' x 500);
    out(length($dly->GetComment), $dly->IsClocked, defined($dly->GetOwnerLib) ? 'lib' : 'undef');
    my @free = $v->FindParmData('free')->GetMargins;
    my @delay = $dly->GetMargins;
    my @setup = $v->FindParmData('su')->GetMargins;
    out(scalar(@free), scalar(@delay), scalar(@setup), $setup[0] > 0 ? 'positive' : $setup[0]);
    my $props = $dly->GetPropList;
    out($$props == ${$dly->GetPropList} ? 'same' : 'other');
    my $libs = qortest::Libs();
    out(ref($libs->GetReferencedParms), ${$libs->GetReferencedParms} == ${$libs->GetReferencedParms} ? 'same' : 'other',
        defined($libs->FindParmData('lib:dly')) ? 'found' : 'undef');
  )"),
            "4000\n4000\n-1\n\n0\nundef\ndly\n6\n5000\n6000\n7.0\n399\n0\nundef\n0\n0\n2\npositive\nsame\n"
            "TLibraryPtr\nsame\nundef\n");
}

// Kind tests and casts differ for a sample delay (type 6): IsDelay is 0, yet ToDelay hands it out.
// A triggered sample (type 7) counts as a sample in both. A cast that does not fit gives undef;
// ToDelay on a delay keeps the address.
TEST_F(ScriptParms, InstancesKindsAndCasts) {
  // Each instance: type, the five kind tests, and which casts hand it out.
  EXPECT_EQ(Run(R"(
    my $it = qortest::NewParmIterator(qortest::Parms());
    while ($it->NotAtTail) {
      my $p = $it->PostInc;
      my @casts = map { defined($p->$_) ? 1 : 0 } qw(ToSample ToDelay ToSampleDelay ToTriggeredSample);
      out(join(' ', $p->GetParmType, $p->IsRelative, $p->IsSample, $p->IsDelay, $p->IsSampleDelay,
                    $p->IsTriggeredSample, '|', @casts));
    }
    my $s = qortest::NewParmIterator(qortest::Parms())->Current;
    out(ref($s->ToDelay), ${$s->ToDelay} == $$s ? 'same' : 'moved');
  )"),
            "1 0 0 1 0 0 | 0 1 0 0\n1 0 0 1 0 0 | 0 1 0 0\n2 1 0 0 0 0 | 0 0 0 0\n"
            "5 0 1 0 0 0 | 1 0 0 0\n6 0 0 0 1 0 | 0 1 1 0\n7 0 1 0 0 1 | 1 0 0 1\n"
            "TDelayPtr\nsame\n");
}

TEST_F(ScriptParms, SharedFormulasEdgesAndValues) {
  // Both delays use dly, so a formula of 4 set through the first gives 4000 through the second.
  // $start follows the delay's own event: the unknown row leaves it at 10, and b's first edge
  // shows 4010, a's 10 plus the new minimum of 4000. Taking the value free then renames the first
  // delay alone.
  EXPECT_EQ(Run(R"(
    my $it = qortest::NewParmIterator(qortest::Parms());
    my ($d1, $d2) = ($it->PostInc, $it->PostInc);
    $d1->SetMinExprStr('4');
    out($d2->GetMinExprStr, $d2->GetMinResult, $d2->GetMinError, $d2->GetName);
    my $start = $d1->GetStartingEvent;
    out($$start == ${$d1->GetStartingEvent} ? 'same' : 'other', ref($start));
    $d1->SetSource('nowhere', 1);
    out($start->GetEventI->GetMinTime);
    $d1->SetSource('b', 0);
    out($start->GetEventI->GetMinTime);
    $d1->SetParmData(qortest::ParmDatas()->FindParmData('free'));
    out($d1->GetName, $d2->GetName, $d1->GetMinResult);
    $d1->SetHidden(1); $d1->SetOutArrows(1); $d1->SetDrawWndLabel(2); $d1->PlaceSpaceLevel(2);
    out(err(sub { $d1->SetSource('a') }));
    out(err(sub { TParmPtr::GetName('d1') }));
  )"),
            "4\n4000\n0\ndly\nsame\nTSmartEventPtr\n10\n4010\nfree\ndly\n1000\n"
            "Usage: TParmPtr::SetSource(THIS, signame,eventNum)\nTHIS is not a reference\n");
  // The unknown row must be reported in exactly one box; ASSERT stops the test on another count,
  // before element 0 is read.
  ASSERT_EQ(fBoxes.Shown().size(), 1u);
  EXPECT_EQ(fBoxes.Shown()[0].caption, "Signal Not Found");
  EXPECT_EQ(fBoxes.Shown()[0].text, "nowhere");
  // The instance left its old value when it took the new one.
  EXPECT_EQ(Find("dly")->GetInstances().getItemsInContainer(), 1);
  // dly began with two instances and free with none, so after the switch both count one.
  EXPECT_EQ(Find("free")->GetInstances().getItemsInContainer(), 1);
  EXPECT_TRUE(delay->GetHide());
  EXPECT_TRUE(delay->GetOutArrows());
  EXPECT_EQ(delay->GetDisplayAs(), 2);
}

// SetSubroutineOutput(256) reads back as 0, as a value cut to its low eight bits would. The then
// branch holds one sample delay, so one PreInc ends that walk; the empty else branch still gives a
// usable iterator. Iterators over one branch move independently: t1's PostInc leaves t2 on its
// item. TSamplePtr::GetIfType refuses that item, which has not gone through ToSample.
TEST_F(ScriptParms, SampleBranchesAndOwners) {
  EXPECT_EQ(Run(R"(
    my $s;
    for (my $it = qortest::NewParmIterator(qortest::Parms()); $it->NotAtTail;) {
      my $p = $it->PostInc;
      $s = $p->ToSample if $p->GetParmType == 5;
    }
    out($s->GetIfType, $s->GetIfRoutine, $s->GetThenType, $s->GetThenRoutine, $s->GetThenSeverityLevel);
    out($s->GetClockName, $s->IsClocked, $s->GetMinSampleTime, $s->GetOutputFileHandle, '[' . $s->GetIfText . ']');
    $s->SetSubroutineOutput(1);
    out($s->IsSubroutineOutput);
    $s->SetSubroutineOutput(256);
    out($s->IsSubroutineOutput);
    my $d = $s->GetThenSampleDelayIter;
    out(${$d->Current->GetOwner} == $$s ? 'owner' : 'other', defined($d->PreInc) ? 'more' : 'end', $d->NotAtTail);
    out(defined($d->PostInc) ? 'more' : 'undef', defined($d->Current) ? 'more' : 'undef');
    my $e = $s->GetElseSampleDelayIter;
    out($e->NotAtTail, defined($e->Current) ? 1 : 0, defined($e->PreInc) ? 1 : 0, defined($e->PostInc) ? 1 : 0);
    my ($t1, $t2) = ($s->GetThenTriggeredSampleIter, $s->GetThenTriggeredSampleIter);
    out(${$t1->PostInc->GetOwner} == $$s ? 'owner' : 'other', $t1->NotAtTail, $t2->NotAtTail);
    out(err(sub { TSamplePtr::GetIfType($t2->Current) }));
  )"),
            "Sample state matches\nSampleStateMatches\nTrigger Sample\nTriggerSample\nWarning\n"
            "Unclocked\n0\n12\nNO_DATA\n[]\n1\n0\nowner\nend\n0\nundef\nundef\n0\n0\n0\n0\nowner\n0\n1\n"
            "THIS is not of type TSamplePtr\n");
}

// Push and addAtTail both append and Pop takes from the tail: after x then y, peekHead shows x
// while Pop gives y, then x. Edge counts are the plain formula numbers 5 and 7, not the scaled
// results. The last instance is the triggered sample, whose ToSampleDelay is undef; that is
// refused as a wrong type, not as a non-reference.
TEST_F(ScriptParms, ListsAreStacksAtTheirTail) {
  // The same checks over the three list packages of parameters.
  EXPECT_EQ(Run(R"(
    my @parms;
    for (my $it = qortest::NewParmIterator(qortest::Parms()); $it->NotAtTail;) { push @parms, $it->PostInc; }
    my @samples = map { $_->ToSample } grep { $_->GetParmType == 5 || $_->GetParmType == 7 } @parms;
    my @delays = map { $_->ToDelay } grep { $_->GetParmType == 1 } @parms;
    for my $case ([qortest::NewSampleList(), @samples], [qortest::NewDelayList(), @delays]) {
      my ($l, $x, $y) = @$case;
      out($l->isEmpty, defined($l->peekHead) ? 'head' : 'undef', defined($l->Pop) ? 'item' : 'undef', $l->isEmpty);
      $l->Push($x); $l->addAtTail($y);
      out(${$l->peekHead} == $$x ? 'x' : 'y', ${$l->Pop} == $$y ? 'y' : 'x', ${$l->Pop} == $$x ? 'x' : 'y', $l->isEmpty);
    }
    my $d = qortest::NewDelayIterator(qortest::NewDelayList());
    out($d->NotAtTail, defined($d->PreInc) ? 1 : 0, defined($d->PostInc) ? 1 : 0, defined($d->Current) ? 1 : 0);
    my $delay = $delays[0];
    out($delay->GetClockName, $delay->IsClocked, $delay->GetMinEdgeCount, $delay->GetMaxEdgeCount);
    out(${$delay->GetPropList} == ${$delay->GetPropList} ? 'same' : 'other');
    out(err(sub { TDelayPtr::IsClocked($parms[-1]->ToSampleDelay) }));
  )"),
            "1\nundef\nundef\n1\nx\ny\nx\n1\n1\nundef\nundef\n1\nx\ny\nx\n1\n0\n0\n0\n0\n"
            "Unclocked\n0\n5\n7\nsame\nTHIS is not of type TDelayPtr\n");
}

TEST(ScriptLibraries, QualifiedNamesSearchOnlyTheirLibrary) {
  TLibList list;
  auto* first = new TLibrary("/libs/first.lib");      // unqualified: plain names
  auto* second = new TLibrary("/libs/*second.lib");   // qualified: "second:name"
  list.addAtTail(first);
  list.addAtTail(second);
  auto* a = new TParmData;
  a->SetName("tpd");
  first->addAtTail(a);
  auto* b = new TParmData;
  b->SetName("tpd");
  second->addAtTail(b);
  EXPECT_EQ(FindLibraryParmData(&list, "tpd"), a);
  EXPECT_EQ(a->GetOwnerLib(), first);
  EXPECT_EQ(FindLibraryParmData(&list, "second:tpd"), b);
  EXPECT_EQ(b->GetOwnerLib(), second);
  // An unknown library name gives null instead of falling back to the plain tpd in the first
  // library.
  EXPECT_EQ(FindLibraryParmData(&list, "third:tpd"), nullptr);
  EXPECT_EQ(FindLibraryParmData(&list, nullptr), nullptr);
  // Addresses are compared: the list's own member is handed out, not a copy of it.
  EXPECT_EQ(ReferencedParms(&list), &list.ReferencedCopies);
}

}  // namespace
