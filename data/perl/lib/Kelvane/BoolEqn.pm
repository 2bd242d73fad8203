# The Boolean-equation language of computed rows, and its translation into
# Verilog and VHDL expressions.
#
#   operators, loosest first:  | + # ||  (or)   ^ (xor)   & * && (and)
#                              ~ ! (not, prefix)
#   operands: row names (RESET$BAR, DATA[3], DATA[7:4]), 0, 1, sized
#   constants (4'b1010, 8'hFF), ( ... ), and {a,b,...}: the rows side by
#   side, first most significant, as Add Bus writes a simulated bus.
package Kelvane::BoolEqn;
use strict;
use warnings;

# parse(text) -> tree, or dies with the position of the fault.
sub parse {
    my ($text) = @_;
    my @tokens;
    my $pos = 0;
    my $len = length $text;
    while ($pos < $len) {
        my $rest = substr($text, $pos);
        if ($rest =~ /^\s+/) { $pos += length $&; next; }
        if ($rest =~ /^(\d+'[bBhHdDoO][0-9a-fA-FxXzZ_]+)/) { push @tokens, ['const', $1, $pos]; $pos += length $1; next; }
        if ($rest =~ /^([A-Za-z_\\][A-Za-z0-9_\$.]*)(\[\s*\d+\s*(?::\s*\d+\s*)?\])?/) {
            my ($name, $sel) = ($1, $2 // '');
            $sel =~ s/\s+//g;
            push @tokens, ['name', $name, $pos, $sel];
            $pos += length $&;
            next;
        }
        if ($rest =~ /^([01])(?![0-9'])/) { push @tokens, ['const', $1, $pos]; $pos += 1; next; }
        if ($rest =~ /^(\|\||&&|[|+#^&*~!(){},])/) { push @tokens, ['op', $1, $pos]; $pos += length $1; next; }
        fault($text, $pos, 'unexpected character "' . substr($rest, 0, 1) . '"');
    }
    die "The equation is empty.\n" unless @tokens;
    my $p = { tokens => \@tokens, i => 0, text => $text };
    my $tree = _or($p);
    if ($p->{i} < @tokens) { fault($text, $tokens[$p->{i}][2], "unexpected \"$tokens[$p->{i}][1]\""); }
    return $tree;
}

sub fault {
    my ($text, $pos, $what) = @_;
    die sprintf("%s at position %d:\n%s\n%s^\n", $what, $pos + 1, $text, ' ' x $pos);
}

sub _peek { my ($p) = @_; return $p->{tokens}[$p->{i}]; }

sub _is_op {
    my ($p, @ops) = @_;
    my $t = _peek($p);
    return 0 unless $t && $t->[0] eq 'op';
    for (@ops) { return 1 if $t->[1] eq $_; }
    return 0;
}

sub _end_pos { my ($p) = @_; return length $p->{text}; }

sub _or {
    my ($p) = @_;
    my $l = _xor($p);
    while (_is_op($p, '|', '+', '#', '||')) { $p->{i}++; $l = ['or', $l, _xor($p)]; }
    return $l;
}

sub _xor {
    my ($p) = @_;
    my $l = _and($p);
    while (_is_op($p, '^')) { $p->{i}++; $l = ['xor', $l, _and($p)]; }
    return $l;
}

sub _and {
    my ($p) = @_;
    my $l = _not($p);
    while (_is_op($p, '&', '*', '&&')) { $p->{i}++; $l = ['and', $l, _not($p)]; }
    return $l;
}

sub _not {
    my ($p) = @_;
    if (_is_op($p, '~', '!')) { $p->{i}++; return ['not', _not($p)]; }
    return _primary($p);
}

sub _primary {
    my ($p) = @_;
    my $t = _peek($p);
    fault($p->{text}, _end_pos($p), 'an operand is missing') unless $t;
    if ($t->[0] eq 'name') { $p->{i}++; return ['name', $t->[1], $t->[3]]; }
    if ($t->[0] eq 'const') { $p->{i}++; return ['const', $t->[1]]; }
    if ($t->[1] eq '(') {
        $p->{i}++;
        my $e = _or($p);
        _expect($p, ')');
        return $e;
    }
    if ($t->[1] eq '{') {
        $p->{i}++;
        my @items = (_or($p));
        while (_is_op($p, ',')) { $p->{i}++; push @items, _or($p); }
        _expect($p, '}');
        return ['cat', @items];
    }
    fault($p->{text}, $t->[2], "an operand is missing before \"$t->[1]\"");
}

sub _expect {
    my ($p, $op) = @_;
    my $t = _peek($p);
    fault($p->{text}, $t ? $t->[2] : _end_pos($p), "\"$op\" expected") unless _is_op($p, $op);
    $p->{i}++;
}

# The row names a tree reads.
sub names {
    my ($t) = @_;
    return ($t->[1]) if $t->[0] eq 'name';
    return () if $t->[0] eq 'const';
    return map { names($_) } @$t[1 .. $#$t];
}

sub verilog {
    my ($t, $legal) = @_;
    my $k = $t->[0];
    return $legal->($t->[1]) . ($t->[2] // '') if $k eq 'name';
    return $t->[1] eq '0' || $t->[1] eq '1' ? "1'b$t->[1]" : $t->[1] if $k eq 'const';
    return '~' . _vparen($t->[1], $legal) if $k eq 'not';
    return '{' . join(', ', map { verilog($_, $legal) } @$t[1 .. $#$t]) . '}' if $k eq 'cat';
    my %op = (and => '&', or => '|', xor => '^');
    return _vparen($t->[1], $legal) . " $op{$k} " . _vparen($t->[2], $legal);
}

sub _vparen {
    my ($t, $legal) = @_;
    my $s = verilog($t, $legal);
    return $t->[0] =~ /^(name|const|not|cat)$/ ? $s : "($s)";
}

sub vhdl {
    my ($t, $legal) = @_;
    my $k = $t->[0];
    if ($k eq 'name') {
        my $sel = $t->[2] // '';
        $sel =~ s/\[(\d+):(\d+)\]/($1 downto $2)/;
        $sel =~ s/\[(\d+)\]/($1)/;
        return $legal->($t->[1]) . $sel;
    }
    if ($k eq 'const') {
        my $c = $t->[1];
        return "'$c'" if $c eq '0' || $c eq '1';
        my ($w, $r, $v) = $c =~ /^(\d+)'([bBhHdDoO])(.*)$/;
        $v =~ s/_//g;
        return 'X"' . uc($v) . '"' if lc $r eq 'h' && $w % 4 == 0;
        return '"' . $v . '"' if lc $r eq 'b';
        require Kelvane::Waves;
        my %rad = (h => 'hex', o => 'oct', d => 'dec', b => 'bin');
        return '"' . Kelvane::Waves::to_bits($v, $rad{lc $r}, $w) . '"';
    }
    return 'not ' . _hparen($t->[1], $legal) if $k eq 'not';
    return '(' . join(' & ', map { _hparen($_, $legal) } @$t[1 .. $#$t]) . ')' if $k eq 'cat';
    return _hparen($t->[1], $legal) . " $k " . _hparen($t->[2], $legal);
}

sub _hparen {
    my ($t, $legal) = @_;
    my $s = vhdl($t, $legal);
    return $t->[0] =~ /^(name|const|cat)$/ ? $s : "($s)";
}

# The current row and its register settings, each read with the diagram's
# default when the row says "Default" or has none.
sub current_row {
    my $row = qor::GetCurrentSignalObj();
    die "No row is being worked on: the equation scripts run for the current signal.\n" unless defined $row;
    return $row;
}

sub prop {
    my ($row, $key) = @_;
    my $list = $row->GetPropList;
    my $p = defined $list ? $list->Find($key) : undef;
    my $v = defined $p ? $p->GetValue : undef;
    if (!defined $v || $v eq '' || $v eq 'Default') {
        my $dl = qor::GetProjPropList();
        my $d = defined $dl ? $dl->Find("Default$key") : undef;
        $v = defined $d ? $d->GetValue : $v;
    }
    return defined $v ? $v : '';
}

sub set_prop {
    my ($row, $key, $value) = @_;
    $row->GetPropList->AddNoDup($key, $value);
}

sub is_true { my ($v) = @_; return defined $v && $v =~ /^(true|1|yes)$/i; }

# register(row): the row's register settings, or undef for a plain row.
sub register {
    my ($row) = @_;
    my $clock = prop($row, 'Clock');
    return undef if $clock eq '' || $clock eq 'Unclocked';
    my %r = (clock => $clock);
    $r{edge} = lc(prop($row, 'EdgeLevel') || 'pos');
    for my $k (qw(Set Clear ClockEnable)) {
        my $v = prop($row, $k);
        $r{lc $k} = ($v eq '' || $v eq 'Not Used') ? undef : $v;
    }
    $r{lowsetclear} = is_true(prop($row, 'ActiveLowSetClear'));
    $r{async} = is_true(prop($row, 'AsyncSetClear'));
    $r{lowenable} = is_true(prop($row, 'ActiveLowClockEnable'));
    $r{startup} = lc(prop($row, 'RegStartupState') || 'unknown');
    for my $k (qw(ClockToOutLH ClockToOutHL)) {
        my $v = prop($row, $k);
        $r{$k} = ($v ne '' && $v ne '0') ? $v : undef;
    }
    my %kinds = (pos => 'registerP', neg => 'registerN', both => 'registerB', high => 'latchH', low => 'latchL');
    $r{kind} = ($kinds{$r{edge}} // 'registerP') . ($r{async} ? '_Asyn' : '_Syn');
    return \%r;
}

# The equation of the current row, parsed; dies naming the row.
sub row_equation {
    my ($row) = @_;
    my $eqn = prop($row, 'BooleanEquation');
    my $name = $row->GetName;
    my $tree = eval { parse($eqn) };
    die "Boolean equation of $name: $@" if $@;
    return ($eqn, $tree);
}

1;
