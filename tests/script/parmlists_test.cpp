// Lists and cursors of parameter values and instances from scripts.
#include <gtest/gtest.h>

#include "core/active.h"
#include "model/parameters/parmdatalist.h"
#include "script/test/diagramfixture.h"

namespace {

// Loads two named values, walks them from a script with a cursor, and checks that the cursor stays
// at the end once it has passed the last value. SetUp supplies the diagram text before the script
// runs, and the script's printed lines are compared with one expected string. An empty instance
// list and two rejected arguments to its Add follow.
class ScriptParmLists : public kvtest::DiagramFixture {
 protected:
  void SetUp() override {
    Load("PARM\tfirst\nMIN\t1\nMAX\t2\nCOMMENT\tNULL\nCLOCKNAME\tUnclocked\nPROPS!\n!\n\n"
         "PARM\tsecond\nMIN\t3\nMAX\t4\nCOMMENT\tNULL\nCLOCKNAME\tUnclocked\nPROPS!\n!\n\n");
  }
};

TEST_F(ScriptParmLists, CursorsWalkTheValuesAndStayAtTheEnd) {
  // PreInc from second steps past the end, so it and the later PostInc and Current give undef.
  EXPECT_EQ(Run(R"(
    my $values = qortest::ParmDatas();
    my $first = $values->FindParmData('first');
    my $second = $values->FindParmData('second');
    out(defined($values->FindParmData('First')) ? 'found' : 'undef');
    my $it = qortest::NewParmDataIterator($values);
    out(${$it->Current} == $$first ? 'first' : 'other');
    out(${$it->PostInc} == $$first ? 'first' : 'other', ${$it->Current} == $$second ? 'second' : 'other');
    out(defined($it->PreInc) ? 'more' : 'undef', $it->NotAtTail, defined($it->PostInc) ? 'more' : 'undef',
        defined($it->Current) ? 'item' : 'undef');
    my $parms = qortest::NewParmList();
    out($parms->isEmpty);
    my $p = qortest::NewParmIterator($parms);
    out($p->NotAtTail, defined($p->PostInc) ? 'item' : 'undef');
    out(err(sub { $parms->Add($first) }));
    out(err(sub { $parms->Add('first') }));
  )"),
            "undef\nfirst\nfirst\nsecond\nundef\n0\nundef\nundef\n1\n0\nundef\n"
            "parm is not of type TParmPtr\nparm is not a reference\n");
}

}  // namespace
