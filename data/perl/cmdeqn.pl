# Draws the current row from its temporal equation: states with the time
# each lasts, in the diagram's display time unit, and repeated groups:
#
#   0 10 1 20 (0 5 1 5)*3 X 10
#
# or each stretch as its duration, optionally with a time unit, and its
# state (the form new rows start with):
#
#   8ns=Z (5=1 5=0)*5 9=H 9=L 5=V 5=X
#
# A state is 0, 1, X, Z, H, L (a bit), V (a valid value) or, on a vector
# row, a value in the row's radix.  The row's old waveform is replaced.
use strict;
use warnings;
use Kelvane::BoolEqn;

Kelvane::TemporalEqn::run();

package Kelvane::TemporalEqn;

sub parse_seq {
    my ($text, $pos, $depth) = @_;
    my @items;
    while (1) {
        pos($text) = $$pos;
        if ($text =~ /\G\s+/gc) { $$pos = pos($text); }
        last if $$pos >= length $text;
        pos($text) = $$pos;
        if ($text =~ /\G\(/gc) {
            $$pos = pos($text);
            my $inner = parse_seq($text, $pos, $depth + 1);
            pos($text) = $$pos;
            Kelvane::BoolEqn::fault($text, $$pos, '")" expected') unless $text =~ /\G\)/gc;
            my $n = 1;
            if ($text =~ /\G\s*\*\s*(\d+)/gc) { $n = $1; }
            $$pos = pos($text);
            push @items, (@$inner) x $n;
            next;
        }
        if ($text =~ /\G\)/gc) {
            Kelvane::BoolEqn::fault($text, $$pos, 'unexpected ")"') unless $depth;
            last;
        }
        pos($text) = $$pos;
        if ($text =~ /\G(\d+(?:\.\d*)?|\.\d+)\s*(fs|ps|ns|us|ms|s)?\s*=\s*([^\s()*=]+)/gc) {
            push @items, [$3, $1, $2];
            $$pos = pos($text);
            next;
        }
        pos($text) = $$pos;
        if ($text =~ /\G([^\s()*=]+)\s+(\d+(?:\.\d*)?|\.\d+)/gc) {
            push @items, [$1, $2];
            $$pos = pos($text);
            next;
        }
        Kelvane::BoolEqn::fault($text, $$pos, 'a state and its duration expected');
    }
    return \@items;
}

sub run {
    my $row = Kelvane::BoolEqn::current_row();
    my $name = $row->GetName;
    my $eqn = Kelvane::BoolEqn::prop($row, 'TemporalEquation');
    my $pos = 0;
    my $items = eval { parse_seq($eqn, \$pos, 0) };
    die "Temporal equation of $name: $@" if $@;
    die "Temporal equation of $name is empty.\n" unless @$items;
    my $sig = $row->ToSignal;
    die "$name is not a signal: a temporal equation draws signals.\n" unless defined $sig;
    my $unit = qor::TimeInDTU(1);
    my $scale = $unit ? 1 / $unit : 1;
    # Base units per unit named in the equation.
    my @units = qw(fs ps ns us ms s);
    my $base = qor::GetOptions() ? qor::GetOptions()->GetBaseTimeUnit : 1;
    my %per = map { $units[$_] => 1000**($_ - $base) } 0 .. $#units;
    my $vector = ($row->GetMSB // 0) != ($row->GetLSB // 0);
    $sig->ClearEvents;
    my $t = 0;
    my $first = 1;
    for my $it (@$items) {
        my ($state, $dur, $u) = @$it;
        my @at = $first ? (0) : ();
        $first = 0;
        $t += $dur * (defined $u ? $per{lc $u} : $scale);
        for my $time (@at, $t) {
            if ($state =~ /^[01xXzZhHlL]$/) { $sig->AddSingleBitEvent(uc $state, $time); }
            elsif ($state =~ /^[vV]$/) { $sig->AddSmallEvent('V', $time, ''); }
            elsif ($vector) { $sig->AddSmallEvent('V', $time, $state); }
            else { die "Temporal equation of $name: \"$state\" is not a state of a one-bit row.\n"; }
        }
    }
    qor::SetDirtyFlag(1);
}
