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
    my $n = $g->{language} eq 'vhdl' ? qor::MakeLegalVhdlName($name) : $g->{language} eq 'vera' ? $name : qor::MakeLegalVerilogName($name);
    $n = $name unless defined $n && length $n;
    $n =~ s/\s+$//;
    # An escaped Verilog identifier ends at a blank.
    $n .= ' ' if $n =~ /^\\/ && $g->{language} eq 'verilog';
    # Without extended identifiers (before VHDL 93) the export filters'
    # basic one.
    if ($g->{language} eq 'vhdl' && $n !~ /^\\.*\\$/ && $n !~ /^[A-Za-z](?:_?[A-Za-z0-9])*$/) {
        require Kelvane::Export;
        $n = Kelvane::Export::vhdl_name($name);
    }
    return $n;
}

# The bench's name for a diagram row, or undef for a row inside the design.
# A row of a hierarchical name is the bench's own signal only when its path
# starts at a bench of the project (a row watched in the project's earlier
# test bench) and names a port of the design there.
sub BenchRowName {
    my ($g, $name, $port) = @_;
    return $name if $name =~ /^\\/ || $name !~ /\./;
    my ($first, $rest) = $name =~ /^([^.]*)\.(.*)$/;
    return $rest if $g->{benches}{ lc $first } && $rest !~ /\./ && $port->{ lc $rest };
    return undef;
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
        my @kept;
        # The diagram's own rows and clocks of the bench's signals: a watched
        # copy of one from an earlier bench (counter_test.clk beside clk) holds
        # what that bench drove and must not drive or check it a second time.
        my %own = map { lc LegalName($g, $_->{name}) => 1 }
            grep { $_->{name} !~ /\./ || $_->{name} =~ /^\\/ } @{ $d->{rows} }, @{ $d->{clocks} };
        for my $r (@{ $d->{rows} }) {
            my $source = BenchRowName($g, $r->{name}, \%port);
            if (defined $source && $source ne $r->{name} && $own{ lc LegalName($g, $source) }) {
                Log("$d->{file}: the row $r->{name} repeats the diagram's row $source; the bench drives and checks $source from the diagram's own row only.");
                $r->{outside} = 1;
                next;
            }
            if (!defined $source) {
                # A net inside the design: the bench declares nothing of that
                # name and can neither drive nor check it from outside.
                Log("$d->{file}: the row $r->{name} lies inside the design; the bench neither declares, drives nor checks it.");
                $r->{outside} = 1;
                next;
            }
            push @kept, $r;
            my $name = LegalName($g, $source);
            my $dut = $port{ lc $source } || $port{ lc $name };
            my $msb = defined $r->{msb} && length $r->{msb} ? $r->{msb} : $r->{width} - 1;
            my $lsb = defined $r->{lsb} && length $r->{lsb} ? $r->{lsb} : 0;
            my $s = $add->($name, $r->{width}, $msb, $lsb, $dut);
            $r->{bench} = $name;
            $r->{benchSignal} = $s;
            $s->{real} ||= HoldsReal($r, $dut);
            # The design drives its outputs; rows that are checked, compared or
            # watched and not inputs of the design are left to it as well, and
            # so is an inout port that the diagram shows as an output: the
            # bench releases it and only checks it.
            $r->{driven} = !$dut ? !$r->{sampled} && !$r->{watched} && $r->{direction} ne 'output'
              : $dut->{dir} eq 'inout' ? $r->{direction} ne 'output'
              : $dut->{dir} ne 'output';
            $s->{driven} ||= $r->{driven};
        }
        $d->{rows} = \@kept;
        $d->{samples} = [ grep { !$_->{row}{outside} } @{ $d->{samples} } ];
    }
    for my $p (@{ $g->{top} ? $g->{top}{ports} : [] }) {
        $add->($p->{name}, 1, 0, 0, $p) unless $c->{portSignal}{ $p->{name} };
    }
    my $project = qor::GetSimulationProject();
    my $ci = $project ? $project->GetComponentInformation : undef;
    my $it = $ci ? $ci->GetMonitorListIter : undef;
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
              if $g->{language} eq 'verilog' && $f->{radix} ne 'hex' && $f->{radix} ne 'bin';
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
        my $vhdl = $g->{language} eq 'vhdl';
        my $cd = { macro => $d->{macro}, base => $base, endTime => $d->{end} / $scale, usesOutput => {}, timeout => $d->{timeout} || 0, noAbort => $d->{noAbort} || 0,
            verbose => $d->{verbose} || {}, before => $d->{before} || [], inside => $d->{inside} || [], flags => [], vera => $d->{vera},
            stateInputs => [ map { { name => TestBenchGenerator::InputName($_->{name}, $vhdl), width => $_->{width} } } @{ $d->{stateInputs} || [] } ],
            parmInputs => [ map { { name => TestBenchGenerator::InputName($_->{name}, $vhdl), value => $_->{value} / $scale } } @{ $d->{parmInputs} || [] } ] };
        my %stateInput = map { $_->{name} => $_ } @{ $cd->{stateInputs} };
        my @items;
        my $order = 0;
        for my $r (@{ $d->{rows} }) {
            next unless $r->{driven};
            my @segments = map { [ $_->{t}, $_ ] } @{ $r->{drive} };
            my $last;
            for my $segment (@segments) {
                my ($t, $next) = @$segment;
                next if $t >= $d->{end};
                my $item = { kind => 'drive', row => $r, t => $t, rank => 1, order => $order++ };
                if ($next->{state} eq 'V' && defined $next->{ex} && $next->{ex} =~ /^\@/ && $g->{language} eq 'vera') {
                    $item->{fromFile} = $next->{ex};
                } elsif ($next->{state} eq 'V' && defined $next->{ex} && $next->{ex} =~ /^\@/) {
                    my $b = TestBenchData::ParseBinding($next->{ex});
                    my $f = $b ? ($input{'Store in Memory'}{ $b->{handle} } || $input{'Signal Input'}{ $b->{handle} }) : undef;
                    my ($col) = $f ? grep { $_->{name} eq ($b->{column} // '') } @{ $f->{columns} } : ();
                    ($col) = @{ $f->{columns} } if $f && !$col && @{ $f->{columns} } == 1;
                    if (!$f || !$col) {
                        Log("$base: the row $r->{name} reads \"$next->{ex}\" at " . TestBenchGenerator::Num($t / $scale)
                            . " $g->{dtu}, but the project has no data file of that handle and column; it drives X there.");
                        $item->{value} = RowLiteral($literal, $r, 'X', '');
                    } else {
                        $item->{binding} = { %$b, file => $f, index => $col->{index} };
                        $item->{binding}{row} = 'read pointer' if $f->{type} eq 'Signal Input';
                    }
                } elsif ($next->{state} eq 'V' && defined $next->{ex} && $next->{ex} =~ /^\$\$(.+?)\s*$/) {
                    $item->{stateInput} = $stateInput{ TestBenchGenerator::InputName($1, $vhdl) };
                } else {
                    $item->{value} = RowLiteral($literal, $r, $next->{state}, $next->{ex});
                    # A real without a number keeps the one it had.
                    next unless defined $item->{value};
                    next if defined $last && $last eq $item->{value};
                }
                $last = $item->{binding} || $item->{stateInput} || $item->{fromFile} ? undef : $item->{value};
                push @items, $item;
            }
        }
        my $driveAt = sub {
            my ($row, $t) = @_;
            my ($it) = grep { $_->{kind} eq 'drive' && $_->{row}{name} eq $row && abs($_->{t} - $t) < 1e-6 } @items;
            return $it;
        };
        # An edge whose delay the caller applies is scheduled at the delay's
        # starting edge, that far ahead.
        for my $a (@{ $d->{applied} || [] }) {
            my $it = $driveAt->($a->{row}, $a->{t}) or next;
            $it->{t} = $a->{start};
            $it->{after} = TestBenchGenerator::InputName($a->{parm}, $vhdl);
        }
        # A branch that does delayed transitions or triggers samples sets its
        # flag; those edges and samples wait for it.
        my %triggeredBy;
        for my $s (@{ $d->{samples} }) {
            for my $branch ('then', 'else') {
                my @edges = @{ $s->{delayed}{$branch} || [] };
                my @trig = @{ $s->{triggered}{$branch} || [] };
                next unless @edges || @trig;
                my $flag = "tb_go_$d->{macro}_" . Id("$s->{name}_$branch");
                $s->{flag}{$branch} = $flag;
                push @{ $cd->{flags} }, $flag;
                for my $e (@edges) {
                    my $it = $driveAt->($e->{row}, $e->{t});
                    if ($it) { push @{ $it->{guards} }, $flag; }
                    else { Log("$base: the delayed transition of sample $s->{name} ends at no edge the bench drives; it is left out."); }
                }
                push @{ $triggeredBy{$_} }, $flag for @trig;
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
        $cd->{windows} = [];
        $cd->{checkedRows} = [];
        my %checkedRow;
        for my $s (@{ $d->{samples} }) {
            my $r = $s->{row};
            $s->{when} = TestBenchGenerator::Num($s->{t} / $scale) . " $g->{dtu}";
            $s->{label} = $s->{compare} ? "row $r->{bench}" : "sample $s->{name}";
            my $exp = $s->{expected};
            if ($exp->{state} ne 'X' && !($exp->{state} eq 'V' && defined $exp->{ex} && $exp->{ex} =~ /^\@/)) {
                $s->{expectedLiteral} = RowLiteral($literal, $r, $exp->{state}, $exp->{ex});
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
            my $guards = $triggeredBy{ $s->{name} };
            # A full-expect window holds its value over its whole span: the
            # value is checked at its start, and at its end the row must not
            # have changed since.
            $s->{window} = $s->{fullExpect} && $s->{tmax} > $s->{t} && defined $s->{expectedLiteral} && !$s->{unchecked};
            if ($s->{window} && !$s->{compare}) {
                ($s->{t}, $s->{tmax}) = WindowBetweenEdges($r, $s->{t}, $s->{tmax});
                $s->{window} = $s->{tmax} > $s->{t};
            }
            # The checks of one row share the record of the faults already
            # counted, so that a change seen by several checks counts once.
            $s->{fault} = $checkedRow{ $r->{bench} } ||= do {
                push @{ $cd->{checkedRows} }, { n => scalar(@{ $cd->{checkedRows} }) + 1, row => $r };
                $cd->{checkedRows}[-1]{n};
            } if $s->{window} || defined MismatchBranch($s);
            push @items, { kind => 'sample', t => $s->{t}, rank => 3, order => $order++, sample => $s, guards => $guards };
            push @items, { kind => 'sample', t => $s->{tmax}, rank => 3, order => $order++, sample => $s, second => 1, guards => $guards }
              if $s->{window};
        }
        AssignWindowMonitors($cd, $d->{samples});
        if (my $q = $d->{sequence}) {
            $cd->{sequence} = $q;
            my $k = 0;
            my $checked = 0;
            for my $cy (@{ $q->{cycles} }) {
                # In VHDL a base unit before the window: an edge scheduled
                # earlier for its start comes a delta before the clearing.
                my $start = $vhdl && $cy->[0] - 1 >= $checked ? $cy->[0] - 1 : $cy->[0];
                $checked = $cy->[1] + 1;
                push @items, { kind => 'seqstart', t => $start, rank => 0, order => $order++, cycle => $k };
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

# Every window is watched by a monitor of its own while it is open: a
# monitor serves a later window of its row only once its window has closed,
# so that neither the segments of a compared row nor overlapping sample
# windows reset each other's record.  The windows of a compared row follow
# one another and share one monitor; a sample window inside one of them
# gets another.
sub AssignWindowMonitors {
    my ($cd, $samples) = @_;
    my %free;    # row -> its monitors, each with the end of its last window
    for my $s (sort { $a->{t} <=> $b->{t} || $a->{tmax} <=> $b->{tmax} } grep { $_->{window} } @$samples) {
        my $r = $s->{row};
        my ($w) = grep { $_->{until} < $s->{t} } @{ $free{ $r->{bench} } ||= [] };
        if (!$w) {
            $w = { n => scalar(@{ $cd->{windows} }) + 1, row => $r, fault => $s->{fault} };
            push @{ $cd->{windows} }, $w;
            push @{ $free{ $r->{bench} } }, $w;
        }
        $w->{until} = $s->{tmax};
        $s->{windowId} = $w->{n};
        push @{ $w->{samples} }, $s;
        $s->{closeId} = scalar @{ $w->{samples} };
    }
    return;
}

# A window that begins or ends on an edge the diagram draws on its row
# leaves that edge to the design, as a compared row's segments do: it opens
# one base unit after the edge's latest time and closes one before its
# earliest, so the design's own edge at the drawn time is no change inside
# it.  The window's span in base units.
sub WindowBetweenEdges {
    my ($r, $from, $to) = @_;
    my $ev = $r->{events};
    for my $i (0 .. $#$ev - 1) {
        my ($e, $next) = ($ev->[$i], $ev->[ $i + 1 ]);
        next if $e->{state} eq $next->{state} && ($e->{ex} // '') eq ($next->{ex} // '');
        $from = $e->{max} + 1 if $e->{min} <= $from && $from <= $e->{max};
        $to = $e->{min} - 1 if $e->{min} <= $to && $to <= $e->{max};
    }
    return ($from, $to);
}

# A row of real numbers the bench holds as a real: one of its own, or a
# port of a real type (Verilog 1995 has no real ports).
sub HoldsReal {
    my ($r, $dut) = @_;
    return 0 unless $r->{radix} eq 'real';
    return !$dut || ($dut->{type} // '') =~ /^\s*real\b/i;
}

# The literal of a row's level: a real's number in the form both languages
# read (undef where the level holds none), else the writer's own.
sub RowLiteral {
    my ($literal, $r, $state, $ex) = @_;
    if ($r->{benchSignal} && $r->{benchSignal}{real}) {
        my $n = qor::RealLiteral($state, $ex // '');
        return defined $n && length $n ? $n : undef;
    }
    return $literal->($r->{width}, $state, $ex, $r->{radix});
}

# --- the samples' routines --------------------------------------------------
#
# Named as in the Conditional and Action Routines lists and chosen by name
# from the tables below.  A condition gives the bench's test and the words
# its message uses; the writer's comparison turns a sample and 'eq' or 'ne'
# into its language's test (undef: the test that always holds).  An action
# gives the bench lines of a branch ('then' or 'else'); those whose code
# differs between the languages are routines of the writer of that name.
sub Compared {
    my ($s, $compare, $op) = @_;
    return ($compare->($s, undef), 'any value expected') unless defined $s->{expectedLiteral};
    return ($compare->($s, $op), "expected $s->{expectedText}");
}

sub SampleStateMatches { return Compared(@_, 'eq'); }

sub VerifySampleState { return Compared(@_, 'ne'); }

sub UserDefinedCondition {
    my ($s) = @_;
    return SampleStateMatches(@_) unless defined $s->{ifText} && $s->{ifText} =~ /\S/;
    return ("($s->{ifText})", "condition $s->{ifText}");
}

my %kConditions = (SampleStateMatches => \&SampleStateMatches, VerifySampleState => \&VerifySampleState,
                   UserDefinedCondition => \&UserDefinedCondition);

sub Condition {
    my ($s, $compare) = @_;
    my $f = $kConditions{ $s->{if} // '' } || \&SampleStateMatches;
    return $f->($s, $compare);
}

sub NotWritten {
    my ($writer, $name, $s) = @_;
    return ($writer->Comment . " the action \"$name\" of sample $s->{name} is not written by this generator");
}

# A sample branch's message text and its severity (Warning unless it names
# one the benches know).
sub MessageTextAndSeverity {
    my ($sample, $branch) = @_;
    my $severity = $sample->{"${branch}Severity"};
    $severity = $severity && $severity =~ /^(Note|Warning|Error|Failure)$/ ? $severity : 'Warning';
    my $mismatch = MismatchBranch($sample);
    # The branch's text is its own action's (code, for a user-defined one)
    # unless the branch displays it.
    my $text = ($sample->{$branch} // '') eq 'DisplayMessage' ? $sample->{"${branch}Text"} : undef;
    $severity = 'Error' if defined $mismatch && $mismatch eq $branch && $severity ne 'Failure';
    return ($text, $severity);
}

sub DoNothing { return (); }

sub UserDefinedAction {
    my ($writer, $g, $d, $s, $branch) = @_;
    my $text = $s->{"${branch}Text"};
    return defined $text && $text =~ /\S/ ? ($text) : NotWritten($writer, 'UserDefinedAction', $s);
}

my %kActions = (DoNothing => \&DoNothing, UserDefinedAction => \&UserDefinedAction,
    map { my $name = $_; ($name => sub { my $writer = shift; return $writer->can($name)->(@_); }) }
      qw(DisplayMessage EndDiagramCode StopSimulation DoDelayedTransition TriggerSample));

# The branch that a sample takes when its row does not hold the value the
# diagram shows there (undef when the sample compares nothing).
sub MismatchBranch {
    my ($s) = @_;
    return undef unless defined $s->{expectedLiteral} && !$s->{unchecked};
    my $if = $s->{if} // '';
    return 'then' if $if eq 'VerifySampleState';
    return undef if $if eq 'UserDefinedCondition' && defined $s->{ifText} && $s->{ifText} =~ /\S/;
    return 'else';
}

# The number of the sample's row among the diagram's checked rows where
# the branch (undef: the end of its window) reports a difference from the
# diagram; undef where it reports none.
sub FaultRow {
    my ($s, $branch) = @_;
    return undef unless $s->{fault};
    return $s->{fault} unless defined $branch;
    my $mismatch = MismatchBranch($s);
    return defined $mismatch && $mismatch eq $branch ? $s->{fault} : undef;
}

# A difference from the diagram is an error whatever the branch does: it is
# reported and counted before the branch's own actions.
sub Action {
    my ($writer, $g, $d, $s, $branch, $what) = @_;
    my $name = $s->{$branch} || 'DoNothing';
    my $f = $kActions{$name};
    my @l = $f ? $f->($writer, $g, $d, $s, $branch, $what) : NotWritten($writer, $name, $s);
    my $mismatch = MismatchBranch($s);
    unshift @l, $writer->can('DisplayMessage')->($g, $d, $s, $branch, $what)
      if defined $mismatch && $mismatch eq $branch && $name ne 'DisplayMessage';
    return @l;
}

# A branch that moves edges or triggers samples sets its flag.
sub BranchFlag {
    my ($writer, $s, $branch, $set) = @_;
    my $flag = $s->{flag}{$branch};
    return ($writer->Comment . " sample $s->{name}: its $branch branch has no delayed transition or triggered sample") unless $flag;
    return ($set->($flag));
}

# The bench's closing line, case by case so that one error or one warning
# reads in the singular: a list of [errors, warnings, text] to be tried in
# order, where a count is 0 or 1, or undef for any other, and the text holds
# %E and %W where it gives those.
sub SummaryCases {
    my @cases;
    for my $e (0, 1, undef) {
        for my $w (1, undef) {
            my $head = defined $e && $e == 0 ? 'Test bench PASSED: ' : 'Test bench FAILED: ';
            my $errors = defined $e ? ($e == 1 ? '1 error' : '0 errors') : '%E errors';
            my $warnings = defined $w ? '1 warning' : '%W warnings';
            push @cases, [ $e, $w, "$head$errors, $warnings" ];
        }
    }
    return @cases;
}

# The closing line as an if-else chain of Verilog or Vera; print: the
# statement that prints a format with its arguments.
sub CSummary {
    my ($indent, $print) = @_;
    my ($else, @l) = ('');
    for my $case (SummaryCases()) {
        my ($e, $w, $text) = @$case;
        my @test = ((defined $e ? "tb_errors == $e" : ()), (defined $w ? "tb_warnings == $w" : ()));
        my @args = (($text =~ /%E/ ? 'tb_errors' : ()), ($text =~ /%W/ ? 'tb_warnings' : ()));
        $text =~ s/%[EW]/%0d/g;
        push @l, $indent . ($else . (@test ? "if (" . join(' && ', @test) . ")" : '')) =~ s/\s+$//r if @test || $else;
        push @l, "$indent  " . $print->($text, @args);
        $else = 'else ';
    }
    return @l;
}

# A count of diagram lengths as the messages give it.
sub Lengths { return $_[0] == 1 ? "1 diagram length" : "$_[0] diagram lengths"; }

# A handle or column name as part of an HDL identifier.
sub Id {
    my ($n) = @_;
    $n =~ s/\W/_/g;
    $n = "f_$n" unless $n =~ /^[A-Za-z]/;
    return $n;
}

1;
