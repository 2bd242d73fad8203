# The rebuild hook: forgets what is known of the project's diagrams and
# reads all of them again (see DiagramCacheList.pm for what the program
# reads back).
use strict;
use warnings;
require DiagramCacheList;

DiagramCacheList::ClearTables();
if (!DiagramCacheList::HaveScriptingInterface()) {
    print STDERR "rebuildproject.pl: the scripting interface of this program is not available; "
      . "no macros are known.\n";
} elsif (!eval { require TestBenchGenerator; 1 }) {
    print STDERR "rebuildproject.pl: the test-bench generator could not be loaded: $@";
} else {
    TestBenchGenerator::RebuildProject();
}
1;
