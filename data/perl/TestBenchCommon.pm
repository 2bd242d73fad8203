# What the Verilog and VHDL benches share: the bench's signals and their
# connection to the design, the data files, and each diagram's time line of
# drives, markers, delay waits and sample checks.
package TestBenchCommon;
use strict;
use warnings;
require TestBenchData;

sub Log { TestBenchGenerator::Log(@_); }

sub LegalName {
    my ($g, $name) = @_;
    my $n = $g->{language} eq 'vhdl' ? qor::MakeLegalVhdlName($name) : qor::MakeLegalVerilogName($name);
    $n = $name unless defined $n && length $n;
    $n =~ s/\s+$//;
    return $n;
}

sub Prepare {
    my ($g, $literal) = @_;
    my $c = { signals => [], portSignal => {}, clocks => [], inputs => [], outputs => [], diagrams => [], wordWidth => 1 };
    my $scale = $g->{scale};
    my %port = map { lc($_->{name}) => $_ } @{ $g->{top} ? $g->{top}{ports} : [] };
    my %signal;
    my $add = sub {
        my ($name, $width, $msb, $lsb, $dut) = @_;
        my $key = lc $name;
        return $signal{$key} if $signal{$key};
        my $s = { name => $name, width => $width, msb => $msb, lsb => $lsb, dut => $dut };
        if ($dut) {
            $s->{width} = TestBenchData::Width($dut->{msb}, $dut->{lsb});
            ($s->{msb}, $s->{lsb}) = ($dut->{msb}, $dut->{lsb});
            $s->{vector} = $dut->{vector} || $s->{width} > 1;
            $c->{portSignal}{ $dut->{name} } = $name;
        } else {
            $s->{vector} = $width > 1;
        }
        push @{ $c->{signals} }, $s;
        return $signal{$key} = $s;
    };
    my %clockSeen;
    for my $d (@{ $g->{diagrams} }) {
        for my $clk (@{ $d->{clocks} }) {
            my $name = LegalName($g, $clk->{name});
            $add->($name, 1, 0, 0, $port{ lc $clk->{name} } || $port{ lc $name });
            next if $clockSeen{ lc $name }++;
            push @{ $c->{clocks} }, $clk;
        }
        for my $r (@{ $d->{rows} }) {
            my $name = LegalName($g, $r->{name});
            my $dut = $port{ lc $r->{name} } || $port{ lc $name };
            my $msb = defined $r->{msb} && length $r->{msb} ? $r->{msb} : $r->{width} - 1;
            my $lsb = defined $r->{lsb} && length $r->{lsb} ? $r->{lsb} : 0;
            my $s = $add->($name, $r->{width}, $msb, $lsb, $dut);
            $r->{bench} = $name;
            $r->{benchSignal} = $s;
            # The design drives its outputs; rows that are checked and not
            # inputs of the design are left to it as well.
            $r->{driven} = $dut ? $dut->{dir} ne 'output' : !$r->{sampled} && $r->{direction} ne 'output';
            $s->{driven} ||= $r->{driven};
        }
    }
    for my $p (@{ $g->{top} ? $g->{top}{ports} : [] }) {
        $add->($p->{name}, 1, 0, 0, $p) unless $c->{portSignal}{ $p->{name} };
    }
    my $ci = qor::GetSimulationProject()->GetComponentInformation;
    my $it = $ci->GetMonitorListIter;
    while ($it && $it->NotAtTail) {
        my $n = $it->PostInc or last;
        next unless $n->IsMonitored;
        my $s = $signal{ lc LegalName($g, $n->GetSignalName) };
        $s->{monitored} = 1 if $s;
    }

    # Data files.
    my %input;
    for my $type ('Signal Input', 'Store in Memory') {
        for my $f (values %{ $g->{files}{$type} || {} }) {
            my $cols = @{ $f->{columns} } || 1;
            my $e = { %$f, cols => $cols, depth => ($f->{rows} > 0 ? $f->{rows} : 1) * $cols };
            $e->{handle} = Id($f->{handle});
            Log("$f->{file}: the radix $f->{radix} cannot be read by the Verilog bench; use hex or bin.")
              if $g->{language} ne 'vhdl' && $f->{radix} ne 'hex' && $f->{radix} ne 'bin';
            $input{$type}{ $f->{handle} } = $e;
            push @{ $c->{inputs} }, $e;
            $c->{wordWidth} = $e->{width} if $e->{width} > $c->{wordWidth};
        }
    }
    my %output;
    for my $f (values %{ $g->{files}{'Sample Output'} || {} }) {
        my $e = { %$f, handle => Id($f->{handle}) };
        $e->{columns} = [ map { { %$_, name => Id($_->{name}) } } @{ $f->{columns} } ];
        $e->{header} = join ' ', map { "$_->{name}" . ($_->{width} > 1 || $_->{msb} ne $_->{lsb} ? "[$_->{msb}:$_->{lsb}]" : '') . ":$_->{radix}" } @{ $f->{columns} };
        $output{ $f->{handle} } = $e;
        push @{ $c->{outputs} }, $e;
    }
    @{ $c->{inputs} } = sort { $a->{handle} cmp $b->{handle} } @{ $c->{inputs} };
    @{ $c->{outputs} } = sort { $a->{handle} cmp $b->{handle} } @{ $c->{outputs} };

    for my $d (@{ $g->{diagrams} }) {
        my $base = TestBenchGenerator::BaseName($d->{file});
        my $cd = { macro => $d->{macro}, base => $base, endTime => $d->{end} / $scale, usesOutput => {}, timeout => $d->{timeout} || 0 };
        my @items;
        my $order = 0;
        for my $r (@{ $d->{rows} }) {
            next unless $r->{driven};
            my $ev = $r->{events};
            my $last;
            for my $i (0 .. $#$ev - 1) {
                my ($e, $next) = ($ev->[$i], $ev->[ $i + 1 ]);
                my $t = $e->{t};
                next if $t >= $d->{end};
                my $item = { kind => 'drive', row => $r, t => $t, rank => 1, order => $order++ };
                if ($next->{state} eq 'V' && defined $next->{ex} && $next->{ex} =~ /^\@/) {
                    my $b = TestBenchData::ParseBinding($next->{ex});
                    my $f = $b ? ($input{'Store in Memory'}{ $b->{handle} } || $input{'Signal Input'}{ $b->{handle} }) : undef;
                    my ($col) = $f ? grep { $_->{name} eq ($b->{column} // '') } @{ $f->{columns} } : ();
                    ($col) = @{ $f->{columns} } if $f && !$col && @{ $f->{columns} } == 1;
                    if (!$f || !$col) {
                        Log("$base: the row $r->{name} reads \"$next->{ex}\" at " . TestBenchGenerator::Num($t / $scale)
                            . " $g->{dtu}, but the project has no data file of that handle and column; it drives X there.");
                        $item->{value} = $literal->($r->{width}, 'X', '', $r->{radix});
                    } else {
                        $item->{binding} = { %$b, file => $f, index => $col->{index} };
                        $item->{binding}{row} = 'read pointer' if $f->{type} eq 'Signal Input';
                    }
                } else {
                    $item->{value} = $literal->($r->{width}, $next->{state}, $next->{ex}, $r->{radix});
                    next if defined $last && $last eq $item->{value};
                }
                $last = $item->{binding} ? undef : $item->{value};
                push @items, $item;
            }
        }
        for my $m (@{ $d->{markers} }) {
            push @items, { kind => 'marker', t => $m->{t}, rank => 2, order => $order++, name => $m->{name}, code => $m->{code} }
              if $m->{t} <= $d->{end};
        }
        for my $w (@{ $d->{delays} }) {
            my $timeout = $w->{timeout} =~ /^\s*(\d+(?:\.\d*)?)/ ? $1 : 0;
            push @items, { kind => 'delay', t => $w->{t}, rank => 0, order => $order++, name => $w->{name},
                condition => $w->{condition}, timeout => $timeout, action => $w->{action} };
        }
        for my $s (@{ $d->{samples} }) {
            my $r = $s->{row};
            $s->{when} = TestBenchGenerator::Num($s->{t} / $scale) . " $g->{dtu}";
            my $exp = $s->{expected};
            if ($exp->{state} ne 'X' && !($exp->{state} eq 'V' && defined $exp->{ex} && $exp->{ex} =~ /^\@/)) {
                $s->{expectedLiteral} = $literal->($r->{width}, $exp->{state}, $exp->{ex}, $r->{radix});
                $s->{expectedText} = $exp->{state} eq 'V' ? $exp->{ex} : $exp->{state};
            }
            if (my $fb = $s->{file}) {
                my $f = $fb->{type} eq 'Store in Memory' ? $input{'Store in Memory'}{ $fb->{handle} } : $output{ $fb->{handle} };
                my ($col) = $f && defined $fb->{column} ? grep { $_->{name} eq Id($fb->{column}) } @{ $f->{columns} } : ();
                ($col) = @{ $f->{columns} } if $f && !$col && @{ $f->{columns} } == 1;
                if (!$f || !$col) {
                    Log("$base: the sample $s->{name} writes to \"$fb->{handle}\", which the project's "
                        . "$fb->{type} files do not have (with that column); its value is not written.");
                } else {
                    my ($msb, $lsb) = ($fb->{msb}, $fb->{lsb});
                    ($msb, $lsb) = (undef, undef) unless defined $msb && $msb =~ /^\d+$/ && defined $lsb && $lsb =~ /^\d+$/;
                    $s->{output} = { file => $f, column => $col->{name}, index => $col->{index}, msb => $msb, lsb => $lsb,
                        row => $fb->{row} // 'write pointer' };
                    $cd->{usesOutput}{ $f->{handle} } = 1 if $fb->{type} ne 'Store in Memory';
                }
            }
            push @items, { kind => 'sample', t => $s->{t}, rank => 3, order => $order++, sample => $s };
            push @items, { kind => 'sample', t => $s->{tmax}, rank => 3, order => $order++, sample => $s, second => 1 }
              if $s->{fullExpect} && $s->{tmax} > $s->{t};
        }
        if (my $q = $d->{sequence}) {
            $cd->{sequence} = $q;
            my $k = 0;
            for my $cy (@{ $q->{cycles} }) {
                push @items, { kind => 'seqstart', t => $cy->[0], rank => 0, order => $order++, cycle => $k };
                # Just after the window, so that edges at its end are seen.
                push @items, { kind => 'seqcheck', t => $cy->[1] + 1, rank => 4, order => $order++, cycle => $k,
                    window => TestBenchGenerator::Num($cy->[0] / $scale) . " to " . TestBenchGenerator::Num($cy->[1] / $scale) . " $g->{dtu}" };
                ++$k;
            }
        }
        @items = sort { $a->{t} <=> $b->{t} || $a->{rank} <=> $b->{rank} || $a->{order} <=> $b->{order} } @items;
        my @timeline;
        for my $it (@items) {
            my $t = $it->{t} / $scale;
            $it->{timeout} = $it->{timeout} if $it->{kind} eq 'delay';
            if (@timeline && abs($timeline[-1][0] - $t) < 1e-9) { push @{ $timeline[-1][1] }, $it; }
            else { push @timeline, [ $t, [$it] ]; }
        }
        $cd->{timeline} = \@timeline;
        push @{ $c->{diagrams} }, $cd;
    }
    return $c;
}

# A handle or column name as part of an HDL identifier.
sub Id {
    my ($n) = @_;
    $n =~ s/\W/_/g;
    $n = "f_$n" unless $n =~ /^[A-Za-z]/;
    return $n;
}

1;
