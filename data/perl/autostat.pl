# Labels the valid segments of the current row from its state equation:
# either the values in order ("IDLE READ WRITE", "0 1 2 3"), or a counter
# "start+step" / "start-step" in the row's radix ("0+1", "FF-2"), or the
# same as Radix(Inc(start,step[,count])) or Radix(Dec(...)) with the radix
# of the values named (Hex, Dec, Oct, Bin; "Hex(Inc(0,2,5))").  Segments
# beyond the values keep theirs.
use strict;
use warnings;
use Kelvane::BoolEqn;

package Kelvane::StateEqn;

my %kBase = (hex => 16, dec => 10, oct => 8, bin => 2);

sub counter_values {
    my ($start, $sign, $step, $radix, $n) = @_;
    my $base = $kBase{$radix} // 16;
    my $value = 0;
    for my $d (split //, lc $start) { $value = $value * $base + hex($d); }
    my @out;
    for (1 .. $n) {
        push @out, $base == 16 ? sprintf('%X', $value) : $base == 8 ? sprintf('%o', $value)
                 : $base == 2 ? sprintf('%b', $value) : $value;
        $value += $sign eq '-' ? -$step : $step;
        $value = 0 if $value < 0;
    }
    return @out;
}

sub run {
    my $row = Kelvane::BoolEqn::current_row();
    my $name = $row->GetName;
    my $eqn = Kelvane::BoolEqn::prop($row, 'StateEquation');
    $eqn =~ s/^\s+|\s+$//g;
    die "State equation of $name is empty.\n" if $eqn eq '';
    my $sig = $row->ToSignal;
    die "$name is not a signal: a state equation labels the segments of a signal.\n" unless defined $sig;
    my $radix = lc($row->GetRadix // 'hex');
    my @segments;
    my $e = $sig->NewFirstEventI;
    my $k = 0;
    while ($e->NotAtTail) {
        # The first event ends no segment that is drawn.
        push @segments, $k if $k > 0 && $e->GetState eq 'V';
        $e->Inc;
        $k++;
    }
    die "$name has no valid segments to label.\n" unless @segments;
    my @values;
    if ($eqn =~ /^([0-9A-Fa-f]+)\s*([+-])\s*([0-9]+)$/) {
        @values = counter_values($1, $2, $3, $radix, scalar @segments);
    } elsif ($eqn =~ /^(Hex|Dec|Oct|Bin)\s*\(\s*(Inc|Dec)\s*\(\s*([0-9A-Fa-f]+)\s*,\s*(\d+)\s*(?:,\s*(\d+)\s*)?\)\s*\)$/i) {
        my ($r, $op, $start, $step, $count) = (lc $1, lc $2, $3, $4, $5);
        my $n = defined $count && $count < @segments ? $count : scalar @segments;
        @values = counter_values($start, $op eq 'dec' ? '-' : '+', $step, $r, $n);
    } elsif ($eqn =~ /[()]/) {
        die "State equation of $name: \"$eqn\" is neither a list of values, a counter such as 0+1, nor Hex(Inc(0,1)).\n";
    } else {
        @values = split /[\s,]+/, $eqn;
    }
    my %label = map { $segments[$_] => $values[$_] } grep { defined $values[$_] } 0 .. $#segments;
    $e = $sig->NewFirstEventI;
    $k = 0;
    while ($e->NotAtTail) {
        $e->SetExStateRaw($label{$k}) if exists $label{$k};
        $e->Inc;
        $k++;
    }
    qor::SetDirtyFlag(1);
}

# Runs after the tables above are filled.
Kelvane::StateEqn::run();
