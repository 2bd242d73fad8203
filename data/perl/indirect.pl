# Runs the subroutine whose name the program set (qor::GetIndirectPerlSub):
#   ViewSampleHDL  shows the test-bench code of the selected sample, as
#                  Export Test Bench writes it in the project's language.
# Errors go to the script log and into a message box.
use strict;
use warnings;
require DiagramCacheList;

package Indirect;

# The lines the bench writes for the sample: its comment line and what
# follows, up to the next item of the diagram's run.
sub SampleCode {
    my ($name, $language) = @_;
    require TestBenchGenerator;
    require TestBenchCommon;
    my $file = qor::GetDgmView() ? qor::GetDgmView()->GetFileName : undef;
    $file = 'untitled.tim' unless defined $file && length $file;
    my $d = TestBenchGenerator::ReadDiagram($file);
    my ($sample) = grep { $_->{name} eq $name && !$_->{compare} } @{ $d->{samples} };
    die "the sample $name is on no row of the diagram\n" unless $sample;
    $d->{samples} = [$sample];
    $d->{rows} = [ $sample->{row} ];
    $sample->{row}{sampled} = 1;
    $d->{$_} = [] for qw(clocks markers delays applied stateInputs parmInputs);
    delete $d->{sequence};
    my ($btu, $dtu, $scale) = TestBenchGenerator::Units();
    my $g = { language => $language, top => undef, benches => {}, diagrams => [$d], btu => $btu, dtu => $dtu, scale => $scale, files => {} };
    my $writer = $language eq 'vhdl' ? 'TestBenchVhdl' : 'TestBenchVerilog';
    eval "require $writer; 1" or die $@;
    my $c = TestBenchCommon::Prepare($g, $language eq 'vhdl' ? sub { TestBenchVhdl::Literal(@_) } : \&TestBenchVerilog::Literal);
    my ($cd) = @{ $c->{diagrams} };
    my @lines = $language eq 'vhdl' ? TestBenchVhdl::DiagramProcess($g, $c, $cd) : TestBenchVerilog::DiagramTasks($g, $c, $cd);
    my $comment = $language eq 'vhdl' ? '--' : '//';
    my (@out, $in);
    for my $l (@lines) {
        if ($l =~ /^\s*\Q$comment\E sample \Q$name\E\b/) { $in = 1; }
        elsif ($in && ($l =~ /^\s*(?:#|wait for |end\b|\Q$comment\E )/ && $l !~ /^\s*\Q$comment\E sample \Q$name\E\b/)) { $in = 0; }
        push @out, $l if $in;
    }
    die "no code is written for the sample $name\n" unless @out;
    my ($indent) = $out[0] =~ /^(\s*)/;
    s/^\Q$indent\E// for @out;
    return join("\n", @out) . "\n";
}

sub ViewSampleHDL {
    my $sel = qor::GetSelection();
    my $parm = $sel ? $sel->GetValidSelectedParm : undef;
    die "no sample is selected\n" unless $parm && TParmPtr::IsSample($parm);
    my $name = TParmPtr::GetName($parm);
    my $project = qor::GetSimulationProject();
    my $language = $project ? lc($project->GetSimulationLanguage) : 'verilog';
    $language = $language eq 'vhdl' ? 'vhdl' : 'verilog';
    my $code = SampleCode($name, $language);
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
