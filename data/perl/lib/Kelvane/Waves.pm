# The active diagram's rows as plain data for the export filters and the
# equation scripts: each row's name, kind, width, radix and its value changes
# in the diagram's base time unit.
package Kelvane::Waves;
use strict;
use warnings;

# A row's changes from its segments (qor's GetSegments: time, state,
# value), the program's own reading of the waveform: the bits of each
# segment, the weak levels L and H as such when asked for.
sub _changes_of_segments {
    my ($row, $segments, $weak) = @_;
    my @changes;
    for (my $i = 0; $i + 2 < @$segments; $i += 3) {
        my ($t, $state, $ex) = @$segments[$i .. $i + 2];
        if ($row->{real}) {
            push @changes, [$t, real_literal($state, $ex) // 'x'];
            next;
        }
        my $bits = $weak && ($state eq 'L' || $state eq 'H') ? $state x $row->{width} : state_bits($state, $ex, $row);
        push @changes, [$t, $bits];
    }
    return _merge(\@changes);
}

# Later changes at the same time replace earlier ones; repeats go.
sub _merge {
    my ($changes) = @_;
    my @out;
    for my $c (sort { $a->[0] <=> $b->[0] } @$changes) {
        if (@out && $out[-1][0] == $c->[0]) { $out[-1][1] = $c->[1]; next; }
        next if @out && $out[-1][1] eq $c->[1];
        push @out, [@$c];
    }
    my @clean;
    for my $c (@out) {
        next if @clean && $clean[-1][1] eq $c->[1];
        push @clean, $c;
    }
    return \@clean;
}

my %kDigits = (bin => 1, oct => 3, hex => 4);

# A value in a radix as a bit string of the width, most significant first;
# x or z digits stay x or z.  A based value ('bxx01, as an imported dump
# gives a value with unknown bits) carries its own radix.
sub to_bits {
    my ($value, $radix, $width) = @_;
    $value = '' unless defined $value;
    $radix = lc($radix // 'hex');
    $value =~ s/^\s+|\s+$//g;
    $value =~ s/_//g;
    if ($value =~ /^\d*'([bohdBOHD])(.*)$/) {
        $radix = { b => 'bin', o => 'oct', h => 'hex', d => 'dec' }->{ lc $1 };
        $value = $2;
    }
    my $bits = '';
    if ($radix eq 'dec' || $radix eq 'signed' || $radix =~ /^sdec/) {
        if ($value =~ /^-?\d+$/) {
            my $n = $value;
            $n += 2**$width if $n < 0;
            $bits = sprintf('%b', $n);
        } else {
            $bits = 'x' x $width;
        }
    } else {
        my $per = $kDigits{$radix} // 4;
        my $digit = $per == 1 ? qr/[01]/ : $per == 3 ? qr/[0-7]/ : qr/[0-9a-fA-F]/;
        for my $d (split //, $value) {
            if ($d =~ /[xX]/) { $bits .= 'x' x $per; next; }
            if ($d =~ /[zZ]/) { $bits .= 'z' x $per; next; }
            # A text that is no value of the radix (a bench's input, a
            # value read from a data file) is unknown, as the program's
            # own writers give it.
            return 'x' x $width unless $d =~ $digit;
            my $n = hex($d);
            $n = oct($d) if $per == 3;
            $bits .= substr(sprintf('%04b', $n), 4 - $per);
        }
    }
    $bits = 'x' x $width if $bits eq '';
    if (length($bits) < $width) {
        my $fill = $bits =~ /^[xz]/ ? substr($bits, 0, 1) : '0';
        $bits = ($fill x ($width - length $bits)) . $bits;
    }
    return substr($bits, length($bits) - $width);
}

# The number a real row's segment holds (its state V, its value a number)
# as the literal the program's own HDL writers give it, which Verilog and
# VHDL both read ("0.0", "-2.25", "1.0e+300").  Undefined where the segment
# holds no number (unknown, undriven, a text that is none): a real has no
# such value.
sub real_literal {
    my ($state, $ex) = @_;
    my $s = qor::RealLiteral($state // '', $ex // '');
    return defined $s && length $s ? $s : undef;
}

# The bits of one event state of a row.
sub state_bits {
    my ($state, $ex, $row) = @_;
    my $w = $row->{width};
    return '0' x $w if $state eq '0' || $state eq 'L';
    return '1' x $w if $state eq '1' || $state eq 'H';
    return 'z' x $w if $state eq 'Z';
    if ($state eq 'V') {
        my $radix = $row->{radix};
        if ($row->{userradix}) {
            # A user-defined radix names its values; the program gives the
            # value as a based number ('h1F).
            my $v = eval { qor::ConvertUserDefinedRadixToExState($ex, $row->{radixname}) } // '';
            return to_bits($v, 'hex', $w) if length $v;
        }
        return to_bits($ex, $radix, $w);
    }
    return 'x' x $w;
}

# A clock's edges are computed, so its list never runs out: in a long
# diagram only its first ones are taken, as many as the program's own
# stimulus writers list, and the clock is noted as cut.
our $kMostClockEvents = 20000;
my @cut;

# rows(): every row of the active diagram, in list order.
sub rows {
    my $end = qor::GetLastOutputTime();
    my (@rows, %by);
    @cut = ();
    my $it = qor::NewSigObjIterator(qor::GetScrSignals());
    while (defined(my $r = $it->PostInc)) {
        my $msb = $r->GetMSB;
        my $lsb = $r->GetLSB;
        $msb = 0 unless defined $msb && $msb =~ /^-?\d+$/;
        $lsb = 0 unless defined $lsb && $lsb =~ /^-?\d+$/;
        my $row = {
            obj => $r,
            name => $r->GetName,
            radix => lc($r->GetRadix // 'hex'),
            radixname => $r->GetRadix // 'hex',
            userradix => $r->RadixIsUserDefined ? 1 : 0,
            dir => lc($r->GetDirection // 'output'),
            msb => $msb,
            lsb => $lsb,
            width => abs($msb - $lsb) + 1,
            kind => $r->IsBus ? 'bus' : $r->IsClock ? 'clock' : 'signal',
        };
        # A row of real numbers: its changes are number literals, 'x' where
        # it holds none.
        $row->{real} = 1 if $row->{kind} eq 'signal' && $row->{radix} eq 'real';
        if ($row->{kind} eq 'bus') {
            my @members;
            my $list = $r->ToBus->GetBusSignals;
            my $mi = qor::NewSigIterator($list);
            while (defined(my $m = $mi->PostInc)) { push @members, $m->GetName; }
            $row->{members} = \@members;
            $row->{width} = @members || 1;
            $row->{msb} = $row->{width} - 1;
            $row->{lsb} = 0;
        } else {
            my ($until, @segments) = $r->ToSignal->GetSegments($row->{kind} eq 'clock' ? $kMostClockEvents : 0);
            push @cut, [$row->{name}, $until] if $until < $end;
            $row->{changes} = _changes_of_segments($row, \@segments);
            # The same with the weak levels L and H kept.
            $row->{weak_changes} = _changes_of_segments($row, \@segments, 1);
        }
        push @rows, $row;
        $by{$row->{name}} = $row;
    }
    # A bus's value is its members' bits, first member most significant.
    for my $row (grep { $_->{kind} eq 'bus' } @rows) {
        my @m = grep { defined } map { $by{$_} } @{$row->{members}};
        my %times;
        for my $m (@m) { $times{$_->[0]} = 1 for @{$m->{changes}}; }
        my @changes;
        for my $t (sort { $a <=> $b } keys %times) {
            push @changes, [$t, join('', map { substr(value_at($_, $t), -1) } @m)];
        }
        $row->{changes} = _merge(\@changes);
    }
    return wantarray ? @rows : \@rows;
}

# The clocks the last rows() cut: each as [name, time from which its edges
# are left out], in list order.
sub cut_clocks { return map { [@$_] } @cut; }

# The row's bits at a time (after the changes at that time).
sub value_at {
    my ($row, $t) = @_;
    my $c = $row->{changes} || [];
    # The changes are in time order: the last one at or before the time is
    # found by halving, as a clock's list runs to thousands.
    my ($lo, $hi) = (0, scalar @$c);
    while ($lo < $hi) {
        my $mid = ($lo + $hi) >> 1;
        if ($c->[$mid][0] > $t) { $hi = $mid; } else { $lo = $mid + 1; }
    }
    return $lo ? $c->[$lo - 1][1] : 'x' x $row->{width};
}

# The end of the diagram's output, and every time some row changes.
sub end_time { return qor::GetLastOutputTime(); }

# The time up to which the rows follow the diagram: the output end, or the
# earliest time from which a clock the last rows() cut is left out.
sub complete_until {
    my $end = end_time();
    for my $c (@cut) { $end = $c->[1] if $c->[1] < $end; }
    return $end;
}

sub all_times {
    my (@rows) = @_;
    my %t = (0 => 1);
    for my $r (@rows) { $t{$_->[0]} = 1 for @{$r->{changes} || []}; }
    # A change at the end itself lasts no time: the step formats that list
    # a vector per time end with the one before it.
    my $end = end_time();
    return grep { $_ < $end || $_ == 0 } sort { $a <=> $b } keys %t;
}

# Rows that are stimulus: signals and clocks, the members of buses listed
# through their bus when the caller wants vectors.
sub stimulus_rows {
    my (%opt) = @_;
    my @rows = rows();
    my %member;
    for my $b (grep { $_->{kind} eq 'bus' } @rows) { $member{$_} = 1 for @{$b->{members}}; }
    return grep { $_->{kind} ne 'bus' } @rows unless $opt{buses};
    return grep { $_->{kind} eq 'bus' || !$member{$_->{name}} } @rows;
}

# Bits as a number in a radix of the output.
sub bits_to_hex {
    my ($bits) = @_;
    return 'X' if $bits =~ /x/i && $bits !~ /^[01]/;
    my $pad = (4 - length($bits) % 4) % 4;
    $bits = ('0' x $pad) . $bits;
    my $out = '';
    for my $n (unpack('(A4)*', $bits)) {
        if ($n =~ /x/i) { $out .= 'X'; next; }
        if ($n =~ /z/i) { $out .= 'Z'; next; }
        $out .= sprintf('%X', oct("0b$n"));
    }
    return $out;
}

# A legal identifier of the output's language.
sub ident {
    my ($name) = @_;
    $name =~ s/\$BAR$/_n/;
    $name =~ s/[^A-Za-z0-9_]/_/g;
    $name = "s_$name" if $name =~ /^[0-9_]/;
    return $name;
}

# Writes the text to the export filter's output file.
sub write_output {
    my ($text) = @_;
    my $file = $Embed::Persistent::OutputFile // $ARGV[0];
    die "No output file was given to the export filter.\n" unless defined $file && length $file;
    open(my $fh, '>', $file) or die "Cannot write $file: $!\n";
    print $fh $text;
    close($fh) or die "Cannot write $file: $!\n";
    return $file;
}

1;
