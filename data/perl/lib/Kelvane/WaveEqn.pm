# Generate Equation from Waveform: the selected rows (every output row when
# none is selected) as Boolean functions of the input rows, read off the
# diagram: one product term per stretch of time in which the row is 1.
# The equations are written to a file in the language asked for and shown
# in the report window.
package Kelvane::WaveEqn;
use strict;
use warnings;
use Kelvane::Export;
use Kelvane::Waves;

# The input combinations at which the row is 1, and the first combination
# that gives 1 at one time and 0 at another: a row like that (a register's
# output, say) is no Boolean function of the inputs, and any equation
# written for it would be wrong.
sub terms {
    my ($out, $inputs) = @_;
    my (%seen, %when);
    my @terms;
    for my $t (Kelvane::Waves::all_times($out, @$inputs)) {
        my $v = Kelvane::Waves::value_at($out, $t);
        next unless $v eq '1' || $v eq '0';
        my @bits = map { Kelvane::Waves::value_at($_, $t) } @$inputs;
        next if grep { $_ !~ /^[01]$/ } @bits;
        my $key = join('', @bits);
        $when{$key}{$v} //= $t;
        return (undef, { bits => \@bits, at => $when{$key} }) if exists $when{$key}{1 - $v};
        push @terms, \@bits if $v eq '1' && !$seen{$key}++;
    }
    return \@terms;
}

sub _time_text {
    my ($t) = @_;
    return Kelvane::Export::num($t / Kelvane::Export::display_factor()) . ' ' . Kelvane::Export::display_unit();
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
    my $comment = $vhdl ? '-- ' : '// ';
    my $text = $comment . "Equations read from the waveforms of the diagram\n";
    for my $out (@targets) {
        my ($terms, $clash) = terms($out, \@inputs);
        if ($clash) {
            my $inputs = join(' ', map { $name->($inputs[$_]{name}) . '=' . $clash->{bits}[$_] } 0 .. $#inputs);
            my $at = $clash->{at};
            my ($first, $then) = sort { $at->{$a} <=> $at->{$b} } (0, 1);
            $text .= $comment . $name->($out->{name}) . " is no function of the input rows: with $inputs it is $first at "
                . _time_text($at->{$first}) . " and $then at " . _time_text($at->{$then}) . "\n";
            next;
        }
        my @products;
        for my $bits (@$terms) {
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
    # The equations are the command's result: their tab comes to the front
    # of the report window, the one tab of the file read anew on each run
    # (without a window, the script log holds them).
    my $report = qor::GetReportWnd();
    if (defined $report) { $report->OpenFileNoDup($file); }
    else { print STDERR $text; }
    return $file;
}

1;
