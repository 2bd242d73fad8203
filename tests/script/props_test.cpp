// Properties, histories, texts and the settings as scripts reach them: what
// a script reads of the application's property list and the options, and
// what its edits change there.
#include <string>

#include "core/prop.h"
#include "core/sfilename.h"
#include "options/options.h"
#include "options/style.h"
#include "options/tbsettings.h"
#include "script/perlhost.h"
#include "script/test/scriptfixture.h"

namespace {

// These tests work on the application's own property list, which outlives each of them. It is
// emptied before and after, so no entry passes from one test to the next.
class ScriptProps : public kvtest::ScriptFixture {
 protected:
  ScriptProps() {
    fApp = GetAppPropList();
    fApp->flush(1);
  }
  ~ScriptProps() override { fApp->flush(1); }

  static std::string ValuesOf(TPropList* l) {
    std::string s;
    // Head and tail are marker nodes inside the list. The walk starts after one and stops at the
    // other, so an empty list gives an empty string and the item of a marker is never read.
    for (auto* e = l->head.next; e != &l->tail; e = e->next)
      s += std::string(static_cast<const char*>(e->item->name)) + "=" + static_cast<const char*>(e->item->value) + " ";
    return s;
  }

  TPropList* fApp = nullptr;
};

TEST_F(ScriptProps, ScriptsReadAndEditAPropertyList) {
  fApp->flush(1);
  // Speed and Speed0 are both taken, which makes Speed1 the closest free name. The values from
  // Flag to Blank probe what counts as true, and Dup appears twice to show which entry AddNoDup
  // changes.
  for (auto [name, value] : {std::pair{"Speed", "fast"}, {"Speed0", "slow"}, {"Flag", "TrUe"}, {"One", "1"},
                             {"Yes", "yes"}, {"Blank", "TRUE "}, {"Dup", "a"}, {"Dup", "b"}}) {
    auto* p = new TProp;
    p->SetName(name);
    p->SetValue(value);
    fApp->Add(p);
  }
  // Is accepts "true" in any case but not "1", "yes" or "TRUE " with its blank. SetNameOrClosest
  // returns 1 when the name was free or already its own; Flag gets 0 and becomes Speed1. A
  // property outside the list has no rivals, so it takes Speed, and Add does not rename it. Find
  // then still gives the earlier entry, fast.
  EXPECT_EQ(Run(R"(
    my $l = qor::GetAppPropList();
    out(ref $l);
    out(join ',', map { $l->Is($_) } qw(Flag One Yes Blank missing));
    out(defined $l->Find('missing') ? 'found' : 'undef');
    $l->AddNoDup('Dup', 'c');
    $l->AddNoDup('New', 'v');
    out($l->Find('New')->GetValue);
    my $speed = $l->Find('Speed');
    out($speed->SetNameOrClosest('Speed') . ' ' . $speed->GetName);
    my $flag = $l->Find('Flag');
    out($flag->SetNameOrClosest('Speed') . ' ' . $flag->GetName);
    my $free = qor::NewProp();
    out($free->SetNameOrClosest('Speed') . ' ' . $free->GetName);
    $free->SetValue('mine');
    $l->Add($free);
    $l->Add($free);
    out($l->Find('Speed')->GetValue);
    out(err(sub { $l->Add($l) }));
  )"),
            "TPropListPtr\n1,0,0,0,0\nundef\nv\n1 Speed\n0 Speed1\n1 Speed\nfast\n"
            "prop is not of type TPropPtr\n");
  // The second Add left the property where it was: added once, owned once.
  EXPECT_EQ(ValuesOf(fApp), "Speed=fast Speed0=slow Speed1=TrUe One=1 Yes=yes Blank=TRUE  Dup=c Dup=b New=v Speed=mine ");
}

TEST_F(ScriptProps, AnEmptyListFindsNothing) {
  fApp->flush(1);
  // A history asked for by an unused name is still a list, with an empty last entry. PostInc on an
  // empty iterator gives undef and leaves it at its end.
  EXPECT_EQ(Run(R"(
    my $l = qor::GetAppPropList();
    out(defined $l->Find('x') ? 'found' : 'undef', $l->Is('x'));
    my $h = qor::GetHistoryList('never used');
    out(ref $h, '[' . $h->GetLastEntry . ']');
    my $names = qor::GetRegisterSignalIter();
    out(ref $names, $names->NotAtTail, $names->Current, $names->PostInc, $names->NotAtTail);
  )"),
            "undef\n0\nTHistoryListPtr\n[]\nTMyStringIterPtr\n0\nundef\nundef\n0\n");
}

TEST_F(ScriptProps, SettingsReadAndSetWithinTheirRange) {
  TOptions* o = GetOptions();
  // Kept to prove that the refused SetBaseTimeUnit(-1) changes nothing.
  const TUnit base = o->GetBaseTimeUnit();
  // Five characters more than 10000: GetModelSimPath cuts its text to 10000, whereas
  // GetTestBenchFileName returns all 10005 of the next one.
  o->ModelSimPath = std::string(10005, 'm').c_str();
  o->TestBenchFileName = std::string(10005, 't').c_str();
  o->PerlOptions = "";
  TDiagramTestBenchSettings* tb = o->GetDiagramTestBenchSettings();
  // The options are shared by the whole program, so the list is emptied first; the cursors below
  // must find first.v at its head.
  tb->GetFilesBeforeDiagramModel()->flush(0);
  tb->GetFilesBeforeDiagramModel()->addAtTail(TSFileName::NewTSFileName("first.v"));
  tb->GetFilesBeforeDiagramModel()->addAtTail(TSFileName::NewTSFileName("second.v"));
  // Moving $a to second.v leaves $b on first.v, as each call gives a cursor of its own. Unit codes
  // run from 0 to 7, and a code outside that range raises an error before anything is stored: the
  // display unit is still 3 after the attempt with 8.
  EXPECT_EQ(Run(R"(
    my $o = qor::GetOptions();
    my $tb = $o->GetDiagramTestBenchSettings();
    out(join ',', $tb->GetTimeOutInDiagramLengths, $tb->GetAbortHdlCodeEnabled, $tb->GetDelayHdlCodeEnabled,
        $tb->GetSampleHdlCodeEnabled, $tb->GetMarkerHdlCodeEnabled);
    my ($a, $b) = ($tb->GetFilesBeforeDiagramModel, $tb->GetFilesBeforeDiagramModel);
    out(ref $a, $tb->GetFilesInsideDiagramModelDeclarationSection->NotAtTail);
    $a->PostInc;
    out($a->Current->GetNameAndExt, $b->Current->GetNameAndExt);
    $o->SetDisplayTimeUnit(3);
    out($o->GetDisplayTimeUnit);
    out(err(sub { $o->SetDisplayTimeUnit(8) }), err(sub { $o->SetBaseTimeUnit(-1) }));
    out($o->GetDisplayTimeUnit);
    out(length $o->GetModelSimPath, length $o->GetTestBenchFileName);
    $o->SetDefaultDelayRule(9);
    $o->SetPerlOptions('w -Mstrict');
    $o->SetDefaultParmLabel(2);
  )"),
            "0,1,1,1,1\nTSFileNameListIteratorPtr\n0\nsecond.v\nfirst.v\n3\n"
            "dtu must be a time-unit code from 0 (fs) to 7 (Ms), not 8\n"
            "btu must be a time-unit code from 0 (fs) to 7 (Ms), not -1\n3\n10000\n10005\n");
  EXPECT_EQ(o->GetBaseTimeUnit(), base);
  EXPECT_EQ(o->DefDelayRule, 9);
  // The whole text is taken, whatever switches it holds.
  EXPECT_STREQ(o->PerlOptions, "w -Mstrict");
  EXPECT_EQ(PerlSwitchWord(o->PerlOptions, "/s"), "-w -MstrictI/s");
  EXPECT_EQ(PerlSwitchWord("", "/s"), "-I/s");
  // This default is set through the options object but kept in the diagram style.
  EXPECT_EQ(GetDiagramStyle()->ParamDispPref, 2);
  o->PerlOptions = "";
  tb->GetFilesBeforeDiagramModel()->flush(0);
}

}  // namespace
