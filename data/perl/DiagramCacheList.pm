# The tables the test-bench generator scripts leave for the program.
#
#   %DiagramCacheList::gApplyMacros
#       macro name => { StateVariableInputs => [names],
#                       ParameterInputs     => [names],
#                       StoredOutputParams  => [names] }
#       The test-bench macros of the project's diagrams.  The insert-macro
#       palette lists them after every run of "processtim.pl",
#       "processproject.pl" and "rebuildproject.pl".
#
#   %DiagramCacheList::gTestBenchResult
#       bench => the file Export Test Bench wrote, error => why it failed
#       The program tells the user the outcome from it.
#
#   %DiagramCacheList::gMasterDeclarationList
#       signal name => anything
#       The signals the generated bench declares; the program reads the
#       keys when it brings the monitored-signal list in line.
#
# The hook scripts load this file with "require DiagramCacheList;".
package DiagramCacheList;
use strict;
use warnings;

our %gApplyMacros;
our %gMasterDeclarationList;
# What the last Export Test Bench came to: "bench" the file it wrote,
# "error" why it failed (the bench was not written or does not compile).
our %gTestBenchResult;

sub SetTestBenchResult {
    my ($bench, $error) = @_;
    %gTestBenchResult = ();
    $gTestBenchResult{bench} = $bench if defined $bench;
    $gTestBenchResult{error} = $error if defined $error;
    return;
}

# Forgets every macro and declaration (a project is read afresh).
sub ClearTables {
    %gApplyMacros = ();
    %gMasterDeclarationList = ();
    %gTestBenchResult = ();
    return;
}

# AddApplyMacro(name, [state-variable inputs], [parameter inputs],
#               [stored sample outputs]): a macro, replacing one of that name.
sub AddApplyMacro {
    my ($name, $state, $parms, $stored) = @_;
    die "AddApplyMacro: a macro needs a name\n" unless defined $name && length $name;
    $gApplyMacros{$name} = {
        StateVariableInputs => [ @{ $state  || [] } ],
        ParameterInputs     => [ @{ $parms  || [] } ],
        StoredOutputParams  => [ @{ $stored || [] } ],
    };
    return;
}

# Forgets the macros of one diagram (their names begin with its prefix).
sub RemoveApplyMacros {
    my ($prefix) = @_;
    delete @gApplyMacros{ grep { index($_, $prefix) == 0 } keys %gApplyMacros };
    return;
}

# DeclareSignal(name, [declaration text]): a signal the bench declares.
sub DeclareSignal {
    my ($name, $declaration) = @_;
    return unless defined $name && length $name;
    $gMasterDeclarationList{$name} = defined $declaration ? $declaration : 1;
    return;
}

# True when the program offers the scripting interface that generation
# needs (the project, its diagrams and the HDL text writers).
sub HaveScriptingInterface {
    no strict 'refs';
    return defined &{"qor::GetProjectFileListIter"} && defined &{"qor::GetTimFileTemplate"};
}

1;
