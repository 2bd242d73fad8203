# The diagram hook: runs after a diagram of the project was saved or added.
# It brings the macro table and the declarations of that diagram up to
# date (see DiagramCacheList.pm for what the program reads back).
use strict;
use warnings;
require DiagramCacheList;

if (!DiagramCacheList::HaveScriptingInterface()) {
    print STDERR "processtim.pl: the scripting interface of this program is not available; "
      . "the diagram's macros are not known.\n";
} elsif (!eval { require TestBenchGenerator; 1 }) {
    print STDERR "processtim.pl: the test-bench generator could not be loaded: $@";
} else {
    TestBenchGenerator::ProcessDiagram();
}
1;
