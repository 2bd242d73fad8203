# The project hook: runs when a project is opened, when its language
# changes, and for Export Test Bench (then the program's gGeneratingTB is
# set).  It rebuilds the test-bench macro table and the declarations of the
# whole project; for Export Test Bench the scripts loaded below write the
# bench from the project's template.
#
# What the program reads back afterwards is kept in DiagramCacheList.pm.
# Errors go to standard error, that is to the script log kelvperl.log.
use strict;
use warnings;
require DiagramCacheList;

DiagramCacheList::ClearTables();
if (!DiagramCacheList::HaveScriptingInterface()) {
    print STDERR "processproject.pl: the scripting interface of this program is not available, "
      . "so no test bench was written and no macros are known.\n";
} elsif (!eval { require TestBenchGenerator; 1 }) {
    print STDERR "processproject.pl: the test-bench generator could not be loaded: $@";
} else {
    TestBenchGenerator::ProcessProject();
}
1;
