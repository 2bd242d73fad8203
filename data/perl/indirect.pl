# Runs the subroutine the program names with qor::GetIndirectPerlSub.
#
# ViewSampleHDL (the View HDL button of the sample HDL dialog): shows the
# code that Export Test Bench writes for one sample of the open diagram, in
# the project's language.  The program hands over the sample's name in the
# argument buffer.  The code comes from the test-bench generator itself, so
# that what is shown is what the bench holds.
use strict;
use warnings;

package IndirectScript;

# The line that opens a sample's code in a bench, and the lines at its
# indentation that begin what follows it: the next sample, a wait for the
# next time, a read-pointer step, an expected-sequence check.
sub SampleCode {
    my ($text, $name) = @_;
    my @lines = split /\n/, $text;
    my @out;
    for (my $i = 0; $i < @lines; ++$i) {
        next unless $lines[$i] =~ /^(\s*)(?:\/\/|--) sample \Q$name\E( \(end of its window\))?$/;
        my $indent = length $1;
        push @out, '' if @out;
        push @out, substr($lines[$i], $indent);
        for (my $j = $i + 1; $j < @lines; ++$j) {
            my $line = $lines[$j];
            my ($lead) = $line =~ /^(\s*)/;
            last if length($lead) < $indent || $line !~ /\S/;
            my $rest = substr($line, $indent);
            last if length($lead) == $indent && $rest =~ m{^(?://|--|#|wait\b|delay\(|tb_rp_|if \(?tb_seen_)};
            push @out, $rest;
        }
    }
    return @out;
}

# A diagram without a simulation project is written as in a Verilog
# project with no data files and no watched signals.
package IndirectScript::NoProject;
sub GetComponentInformation { return $_[0]; }
sub GetSimulationLanguage { return 'Verilog'; }
sub GetDelayType { return 1; }
our $AUTOLOAD;
sub AUTOLOAD { return undef; }
sub DESTROY { }

package IndirectScript;

sub ViewSampleHDL {
    my $name = qor::GetPerlArgumentBuffer();
    my $title = "HDL of sample $name";
    require TestBenchGenerator;
    require TestBenchData;
    no warnings 'redefine';
    my $project = qor::GetSimulationProject();
    local *qor::GetSimulationProject = sub { return bless {}, 'IndirectScript::NoProject'; } unless $project;
    my $view = qor::GetDgmView();
    my $file = $view ? $view->GetFileName : undef;
    $file = $file->GetFullFileName if ref $file;
    $file = 'untitled' unless defined $file && length $file;
    my $d = TestBenchGenerator::ReadDiagram($file);
    if (!grep { $_->{name} eq $name } @{ $d->{samples} }) {
        qor::AppMessageBox("The sample $name ends on no row of the diagram, so the test bench writes no code for it.", $title);
        return;
    }
    my $language = TestBenchGenerator::Language();
    my ($btu, $dtu, $scale) = TestBenchGenerator::Units();
    my $ci = qor::GetSimulationProject()->GetComponentInformation;
    my $g = { language => $language, top => undef, diagrams => [$d], btu => $btu, dtu => $dtu, scale => $scale,
        files => TestBenchData::Associations($ci, $language) };
    my $writer = $language eq 'vhdl' ? 'TestBenchVhdl' : $language eq 'vera' ? 'TestBenchVera' : 'TestBenchVerilog';
    eval "require $writer; 1" or die $@;
    my %sections = $writer->can('Sections')->($g, '');
    my @code = map { SampleCode($_, $name) } grep { defined } values %sections;
    my $shown = $language eq 'vhdl' ? 'VHDL' : $language eq 'vera' ? 'Vera' : 'Verilog';
    qor::AppMessageBox(@code ? join("\n", "The $shown code of the test bench for sample $name:", '', @code)
                             : "The test bench checks nothing for sample $name: its sample code is switched off in the test-bench settings.",
                       $title);
    return;
}

my %kSubroutines = (ViewSampleHDL => \&ViewSampleHDL);

package main;

my $sub = qor::GetIndirectPerlSub();
my $run = defined $sub ? $kSubroutines{$sub} : undef;
die "indirect.pl: the program asked for the subroutine \"" . ($sub // '') . "\", which this script does not have.\n" unless $run;
$run->();
1;
