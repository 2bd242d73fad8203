# Generate Equation from Waveform: the selected rows (every output row when
# none is selected) as Boolean functions of the input rows, read off the
# diagram: one product term per stretch of time in which the row is 1.
# The equations are written to a file in the language asked for and shown
# in the report window.
package Kelvane::WaveEqn;
use strict;
use warnings;
use Kelvane::Waves;

sub terms {
    my ($out, $inputs) = @_;
    my %seen;
    my @terms;
    for my $t (Kelvane::Waves::all_times($out, @$inputs)) {
        next unless Kelvane::Waves::value_at($out, $t) eq '1';
        my @bits = map { Kelvane::Waves::value_at($_, $t) } @$inputs;
        next if grep { $_ !~ /^[01]$/ } @bits;
        my $key = join('', @bits);
        push @terms, \@bits unless $seen{$key}++;
    }
    return @terms;
}

sub run {
    my ($language) = @_;
    my @rows = grep { $_->{kind} eq 'signal' && $_->{width} == 1 } Kelvane::Waves::rows();
    my @inputs = grep { $_->{dir} =~ /^in/ } @rows;
    my @targets = grep { $_->{obj}->IsSelected } grep { $_->{dir} !~ /^in/ } @rows;
    @targets = grep { $_->{dir} !~ /^in/ } @rows unless @targets;
    die "The diagram has no input rows to build an equation from.\n" unless @inputs;
    die "The diagram has no output rows to build an equation for.\n" unless @targets;
    my $vhdl = $language eq 'vhdl';
    my $name = $vhdl ? sub { my $n = qor::MakeLegalVhdlName($_[0]); $n =~ s/[^A-Za-z0-9_]/_/g; $n }
                     : sub { qor::MakeLegalVerilogName($_[0]) };
    my $text = ($vhdl ? '-- ' : '// ') . "Equations read from the waveforms of the diagram\n";
    for my $out (@targets) {
        my @terms = terms($out, \@inputs);
        my @products;
        for my $bits (@terms) {
            my @lits = map {
                my $n = $name->($inputs[$_]{name});
                $bits->[$_] eq '1' ? $n : ($vhdl ? "not $n" : "~$n")
            } 0 .. $#inputs;
            push @products, @lits > 1 ? '(' . join($vhdl ? ' and ' : ' & ', @lits) . ')' : $lits[0];
        }
        my $expr = @products ? join($vhdl ? ' or ' : ' | ', @products) : ($vhdl ? "'0'" : "1'b0");
        $text .= $vhdl ? $name->($out->{name}) . " <= $expr;\n" : "assign " . $name->($out->{name}) . " = $expr;\n";
    }
    my $dir = qor::InternalGetTempPath();
    $dir .= '/' unless $dir =~ m{/$};
    my $file = $dir . 'equations' . ($vhdl ? '.vhd' : '.v');
    open(my $fh, '>', $file) or die "Cannot write $file: $!\n";
    print $fh $text;
    close($fh) or die "Cannot write $file: $!\n";
    my $report = qor::GetReportWnd();
    $report->OpenFile($file) if defined $report;
    print STDERR $text;
    return $file;
}

1;
