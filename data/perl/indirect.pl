# Runs the subroutine whose name the program set (qor::GetIndirectPerlSub):
#   ViewSampleHDL  shows the test-bench code of the selected sample, as
#                  Export Test Bench writes it in the project's language.
# Errors go to the script log and into a message box.
use strict;
use warnings;
require DiagramCacheList;

package Indirect;

sub ViewSampleHDL {
    my $sel = qor::GetSelection();
    my $parm = $sel ? $sel->GetValidSelectedParm : undef;
    die "no sample is selected\n" unless $parm && TParmPtr::IsSample($parm);
    my $name = TParmPtr::GetName($parm);
    my $project = qor::GetSimulationProject();
    my $language = $project ? lc($project->GetSimulationLanguage) : 'verilog';
    $language = $language eq 'vhdl' ? 'vhdl' : 'verilog';
    require TestBenchGenerator;
    my $code = TestBenchGenerator::SampleCode($name, $language);
    qor::AppMessageBox($code, "Sample HDL Code - $name", 0);
    return;
}

package main;

my $sub = qor::GetIndirectPerlSub() // '';
my $code = Indirect->can($sub);
if (!$code) {
    print STDERR "indirect.pl: there is no routine \"$sub\" to run.\n";
    qor::AppMessageBox("indirect.pl: there is no routine \"$sub\" to run.", 'Script Error', 0x30);
} elsif (!eval { $code->(); 1 }) {
    (my $why = $@) =~ s/\s+$//;
    print STDERR "indirect.pl: $sub: $why\n";
    qor::AppMessageBox("indirect.pl: $sub: $why", 'Script Error', 0x30);
}
1;
