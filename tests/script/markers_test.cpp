// Markers, text objects and attachables from scripts, and the cursors over
// the test-bench information.
#include <gtest/gtest.h>

#include "core/active.h"
#include "model/events/eventiterator.h"
#include "model/parameters/textobject.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/siglist.h"
#include "model/signals/statevar.h"
#include "script/test/diagramfixture.h"
#include "testbench/compinfo.h"

namespace {

// Row a with edges at 10 and 20; the diagram's attachables: a hidden text,
// a loop marker "top" and an unnamed documentation marker.
class ScriptMarkers : public kvtest::DiagramFixture {
 protected:
  void SetUp() override {
    Load(Signal("a", "E0\t1\t10\t10\t\t1\t0\tDR\t0\nE1\t0\t20\t20\t\t1\t0\tDR\t0\n"));
    TAttachableList* list = gActiveDiagram().attachables;
    hidden = new TTextObject;
    hidden->Hidden = true;
    hidden->SetText("hidden");
    list->addAtTail(hidden);
    auto* loop = new TTimeMarker;
    loop->SetName("top");
    loop->Props.AddNoDup("Type", "Loop Start");
    loop->Props.AddNoDup("WhileReturn", "count < 3");
    loop->Time = 12.5;
    list->addAtTail(loop);
    list->addAtTail(new TTimeMarker);
  }
  TTextObject* hidden = nullptr;
};

TEST_F(ScriptMarkers, MarkersReadTheirProperties) {
  EXPECT_EQ(Run(R"(
    my $it = qortest::NewAttachableIterator(qortest::Attachables());
    my $first = $it->GoNextValidSkipHid;
    out($first->IsMarker, $first->GetTime);
    my $m = $first->ToTimeMarker;
    out($m->GetName, $m->GetMarkerType, $m->GetWhileCondition, $m->GetReturnMarker, $m->GetHDLCode);
    out('[' . $m->GetForLoopBegin . ']', $m->IsRelative, ref($m->GetOwnerEventPtr));
    my $plain = $it->PreInc->ToTimeMarker;
    out('[' . $plain->GetMarkerType . ']', defined($plain->GetRelativeSig) ? 'row' : 'undef', $plain->RelativeState);
    out(defined($it->PreInc) ? 'more' : 'undef', $it->NotAtTail, defined($it->PostInc) ? 'more' : 'undef');
    out(err(sub { TAttachablePtr::IsMarker('top') }));
    my $markers = qortest::NewMarkerList();
    out($markers->isEmpty, defined($markers->peekHead) ? 'head' : 'undef', defined($markers->Pop) ? 'item' : 'undef');
    $markers->Push($m);
    $markers->addAtTail($plain);
    my $mi = qortest::NewMarkerIterator($markers);
    out(${$mi->PostInc} == $$m ? 'top' : 'other', ${$mi->Current} == $$plain ? 'plain' : 'other');
    out(${$markers->Pop} == $$plain ? 'plain' : 'other', ${$markers->peekHead} == $$m ? 'top' : 'other');
    out(${$markers->Pop} == $$m ? 'top' : 'other', $markers->isEmpty);
  )"),
            "1\n12.5\ntop\nLoop Start\ncount < 3\ncount < 3\ncount < 3\n[]\n0\nTSmartEventPtr\n"
            "[]\nundef\n!\nundef\n0\nundef\nTHIS is not a reference\n1\nundef\nundef\ntop\nplain\nplain\ntop\ntop\n1\n");
}

TEST_F(ScriptMarkers, TextsArePlacedAndAttached) {
  EXPECT_EQ(Run(R"(
    my $t = qortest::NewText();
    $t->SetText('note');
    $t->SetTextPosition(7);
    $t->SetXTime(40);
    out($t->GetText, $t->GetTextPosition, TAttachablePtr::GetTime($t), TAttachablePtr::IsMarker($t),
        defined(TAttachablePtr::ToTimeMarker($t)) ? 'marker' : 'undef');
    $t->SetEvent('a', 1);
    $t->SetAttachment(1);
    out(TAttachablePtr::GetTime($t));
    $t->SetEvent('nowhere', 0);
    out(TAttachablePtr::GetTime($t));
    $t->SetYFromSlots(1.5);
    qortest::Attachables()->Add($t);
    my $u = qortest::NewText();
    $u->SetYFromSlots(1.26);
    $u->SetEvent('a', 0);
    $u->SetAttachment(0);
    out(err(sub { qortest::Attachables()->Add('text') }));
  )"),
            "note\n7\n40\n0\nundef\n20\n20\ntextObj is not a reference\n");
  ASSERT_EQ(fBoxes.Shown().size(), 1u);
  EXPECT_EQ(fBoxes.Shown()[0].caption, "Signal Not Found");
  TAttachableList* list = gActiveDiagram().attachables;
  auto* added = static_cast<TTextObject*>(list->tail.prev->item);
  EXPECT_EQ(added->GetYPixelOffset(), 30);
  EXPECT_EQ(added->Attachment, AttachedToEdge);
  // Registered with the edge it is anchored to, once.
  TEventIterator edge = added->SmartEvent->EventI;
  ASSERT_TRUE(edge.Valid());
  ASSERT_NE(edge.GetAttachableList(), nullptr);
  EXPECT_EQ(edge.GetAttachableList()->getItemsInContainer(), 1);
}

TEST_F(ScriptMarkers, TestBenchInformationCursors) {
  TComponentInformation info;
  TComponentInformation::TAssocList* inputs = info.GetInputFileAssocList();
  auto* first = new TFileAssocNode;
  inputs->addAtTail(first);
  auto* column = new TFileColumnNode;
  first->GetColumnList()->addAtTail(column);
  static TComponentInformation* gInfo;
  gInfo = &info;
  kvbind::AddBootHook([](kvbind::TRegistry& r) {
    r.Package("qortest")
        .Def("Inputs", "", []() { return gInfo->GetInputFileAssocList(); })
        .Def("InputIter", "", []() { return kvbind::NewCursor<DListIterator<TFileAssocNode*>>(gInfo->GetInputFileAssocList()); })
        .Def("RamIter", "", []() { return kvbind::NewCursor<DListIterator<TFileAssocNode*>>(gInfo->GetRamFileAssocList()); })
        .Def("ColumnIter", "node",
             [](TFileAssocNode* n) { return kvbind::NewCursor<DListIterator<TFileColumnNode*>>(n->GetColumnList()); })
        .Def("NewAssoc", "", []() { return kvbind::NewOwned<TFileAssocNode>(); })
        .Def("StateVariables", "", []() { return kvbind::NewCursor<DListIterator<TStateVariable*>>(GetStateVariableList()); });
  });
  EXPECT_EQ(Run(R"(
    my $ram = qortest::RamIter();
    out($ram->NotAtTail, defined($ram->Current) ? 1 : 0, defined($ram->PostInc) ? 1 : 0);
    $ram->restart;
    out($ram->NotAtTail);
    my $in = qortest::InputIter();
    my $first = $in->Current;
    my $done = qortest::InputIter();
    $done->PostInc;
    my $new = qortest::NewAssoc();
    qortest::Inputs()->addAtTail($new);
    qortest::Inputs()->addAtTail($new);
    out(${$in->PostInc} == $$first ? 'first' : 'other', ${$in->PostInc} == $$new ? 'new' : 'other',
        defined($in->PostInc) ? 'more' : 'undef', $in->NotAtTail);
    out(defined($done->Current) ? 'item' : 'end');
    $in->restart;
    out(${$in->Current} == $$first ? 'first' : 'other');
    my $cols = qortest::ColumnIter($first);
    out(ref($cols->PostInc), $cols->NotAtTail, defined($cols->PostInc) ? 1 : 0);
    $cols->restart;
    out($cols->NotAtTail);
    out(err(sub { qortest::Inputs()->addAtTail($cols->Current) }));
    out(err(sub { TFileAssocListPtr::addAtTail($in, $cols->Current) }));
    my $vars = qortest::StateVariables();
    out($vars->NotAtTail, defined($vars->PostInc) ? 1 : 0);
  )"),
            "0\n0\n0\n0\nfirst\nnew\nundef\n0\nend\nfirst\nTFileColumnNodePtr\n0\n0\n1\n"
            "newNode is not of type TFileAssocNodePtr\nnewNode is not of type TFileAssocNodePtr\n0\n0\n");
  // Appended once, and the list's from then on.
  EXPECT_EQ(inputs->getItemsInContainer(), 2);
  EXPECT_FALSE(kvbind::OwnedByScript(inputs->tail.prev->item));
  kvbind::EndScriptRun();
}

}  // namespace
