# The Verilog bench of the test-bench generator (Verilog 1995: tasks, named
# blocks, $readmemh/$readmemb, $fopen/$fdisplay).
package TestBenchVerilog;
use strict;
use warnings;
require TestBenchData;
require TestBenchCommon;

sub Str {
    my ($s) = @_;
    $s = '' unless defined $s;
    $s =~ s/\\/\\\\/g;
    $s =~ s/"/\\"/g;
    $s =~ s/%/%%/g;
    $s =~ s/\n/ /g;
    return $s;
}

sub Range {
    my ($msb, $lsb, $width) = @_;
    return '' if !defined $msb || ($width || 1) <= 1 && $msb == $lsb && $msb == 0;
    return "[$msb:$lsb] ";
}

sub Literal {
    my ($width, $state, $ex, $radix) = @_;
    my $all = sub { my ($b) = @_; return "${width}'b" . ($b x $width); };
    return $all->('0') if $state eq '0' || $state eq 'L';
    return $all->('1') if $state eq '1' || $state eq 'H';
    return "${width}'bz" if $state eq 'Z';
    if ($state eq 'V') {
        my $bits = TestBenchData::ToBits($ex, $radix, $width);
        return "${width}'b$bits" if defined $bits;
        return $ex if defined $ex && $ex =~ /^-?\d+(\.\d+)?$/;
    }
    return "${width}'bx";
}

sub Sections {
    my ($g) = @_;
    my $c = TestBenchCommon::Prepare($g, \&Literal);
    my %s;
    $s{TIMESCALE} = "`timescale 1$g->{dtu} / 1$g->{btu}";
    my @d;
    push @d, "  // Test-bench status: bit 0 is set while a diagram runs.";
    push @d, "  parameter TB_DONE = 2'b00, TB_ONCE = 2'b01, TB_ABORT = 2'b10, TB_LOOPING = 2'b11;";
    push @d, "  wire [1:0] tb_status;", "  reg [1:0] tb_status_driver;", "  assign tb_status = tb_status_driver;";
    push @d, "  integer tb_errors, tb_warnings;", "  reg tb_started;";
    push @d, "  reg [" . ($c->{wordWidth} - 1) . ":0] tb_word;";
    push @d, "", "  // Signals of the bench";
    for my $sig (@{ $c->{signals} }) {
        my $kind = $sig->{dut} && $sig->{dut}{dir} ne 'input' ? 'wire' : 'reg';
        my $range = Range($sig->{msb}, $sig->{lsb}, $sig->{width});
        ($kind, $range) = ('real', '') if $sig->{real};
        push @d, "  $kind $range$sig->{name};";
        # The bench shares an inout port with the design: it drives the net
        # through a register of its own, which holds Z where the diagram
        # leaves the port to the design.
        next unless $kind eq 'wire' && $sig->{driven};
        $sig->{driver} = $sig->{name} =~ /^\\(.*?)\s*$/ ? "\\tb_drive_$1 " : "tb_drive_$sig->{name}";
        push @d, "  reg $range$sig->{driver};", "  assign $sig->{name} = $sig->{driver};";
    }
    for my $f (@{ $c->{inputs} }) {
        push @d, "  reg [" . ($f->{width} - 1) . ":0] tb_mem_$f->{handle} [0:" . ($f->{depth} - 1) . "];  // $f->{file}";
        push @d, "  integer tb_rp_$f->{handle};";
    }
    for my $f (@{ $c->{outputs} }) {
        push @d, "  integer tb_fd_$f->{handle};  // $f->{file}";
        for my $col (@{ $f->{columns} }) {
            push @d, "  reg [" . ($col->{width} - 1) . ":0] tb_out_$f->{handle}_$col->{name};", "  reg tb_set_$f->{handle}_$col->{name};";
        }
    }
    if (my $top = $g->{top}) {
        push @d, "", "  // The design under test";
        my @conn = map { "    .$_->{name}($c->{portSignal}{ $_->{name} })" } grep { $c->{portSignal}{ $_->{name} } } @{ $top->{ports} };
        push @d, "  $top->{name} dut (", join(",\n", @conn), "  );";
    }
    push @d, "", "  // Clocks";
    for my $clk (@{ $c->{clocks} }) { push @d, map { "  $_" } split /\n/, $clk->{verilog}; }
    # Messages give the simulation time in the display unit, to the base unit.
    my %exp = (fs => -15, ps => -12, ns => -9, us => -6, ms => -3, s => 0);
    my $digits = $exp{ $g->{dtu} } - $exp{ $g->{btu} };
    $digits = 0 if $digits < 0;
    push @d, "", "  initial", "    begin", "      tb_status_driver = TB_DONE;", "      tb_errors = 0;", "      tb_warnings = 0;",
      "      tb_started = 0;", "      \$timeformat($exp{ $g->{dtu} }, $digits, \" $g->{dtu}\", 0);", "    end";
    $s{DECLARATIONS} = join "\n", @d;

    my @t;
    # Data files: read and opened once, before the first diagram runs.
    push @t, "  task tb_open_files;", "    begin", "      if (!tb_started)", "        begin", "          tb_started = 1;";
    for my $f (@{ $c->{inputs} }) {
        my $read = $f->{radix} eq 'bin' ? '$readmemb' : '$readmemh';
        push @t, "          $read(\"" . Str($f->{file}) . "\", tb_mem_$f->{handle});", "          tb_rp_$f->{handle} = 0;";
    }
    for my $f (@{ $c->{outputs} }) {
        push @t, "          tb_fd_$f->{handle} = \$fopen(\"" . Str($f->{file}) . "\");";
        push @t, "          \$fdisplay(tb_fd_$f->{handle}, \"// Sampled values written by the test bench.\");";
        push @t, "          \$fdisplay(tb_fd_$f->{handle}, \"//%% columns " . Str($f->{header}) . "\");";
        push @t, map { "          tb_set_$f->{handle}_$_->{name} = 0;" } @{ $f->{columns} };
    }
    push @t, "        end", "    end", "  endtask", "";
    for my $f (@{ $c->{outputs} }) {
        my $fmt = join ' ', map { $_->{radix} eq 'bin' ? '%b' : $_->{radix} eq 'dec' ? '%0d' : '%h' } @{ $f->{columns} };
        my $args = join ', ', map { "tb_out_$f->{handle}_$_->{name}" } @{ $f->{columns} };
        push @t, "  // Writes the row of $f->{handle} collected so far.", "  task tb_flush_$f->{handle};", "    begin";
        push @t, "      if (" . join(' || ', map { "tb_set_$f->{handle}_$_->{name}" } @{ $f->{columns} }) . ")";
        push @t, "        \$fdisplay(tb_fd_$f->{handle}, \"$fmt\", $args);";
        push @t, map { ("      tb_set_$f->{handle}_$_->{name} = 0;", "      tb_out_$f->{handle}_$_->{name} = " . $_->{width} . "'bx;") } @{ $f->{columns} };
        push @t, "    end", "  endtask", "";
    }
    for my $d (@{ $c->{diagrams} }) { push @t, DiagramTasks($g, $c, $d); }
    push @t, "  task tb_report;", "    begin";
    push @t, TestBenchCommon::CSummary("      ", sub { "\$display(" . join(', ', "\"$_[0]\"", @_[1 .. $#_]) . ");" });
    push @t, map { "      \$fclose(tb_fd_$_->{handle});" } @{ $c->{outputs} };
    # A failing bench ends with a non-zero exit status where the simulator
    # has a way to say so (Verilog 1995 has none of its own): Icarus Verilog
    # and our own engine.  No `elsif before Verilog 2001.
    my @fail = ("      if (tb_errors != 0)", "        \$finish_and_return(1);");
    push @t, "`ifdef __ICARUS__", @fail, "`else", "`ifdef __OSTRIVAN__", @fail, "`endif", "`endif";
    push @t, "    end", "  endtask";
    $s{DIAGRAMS} = join "\n", @t;

    my @mon = grep { $_->{monitored} } @{ $c->{signals} };
    $s{MONITORS} = "      tb_open_files;" . (@mon ? "\n      \$monitor(\"%t " . join(' ', map { Str($_->{name}) . ($_->{real} ? "=%g" : "=%h") } @mon) . "\", \$realtime, " . join(', ', map { $_->{name} } @mon) . ");" : '');
    $s{CALLS} = join("\n", (map { "      $_->{macro}" . (Inputs($_))[3] . ";" } @{ $c->{diagrams} }), "      tb_report;");
    return %s;
}

sub Comment { return '//'; }

# The comparison of a sampled row with its expected value.
sub Compare {
    my ($s, $op) = @_;
    return "1'b1" unless defined $op;
    # A real has no x or z: its equality is the number's.
    my @ops = $s->{row}{benchSignal}{real} ? ('==', '!=') : ('===', '!==');
    return "$s->{row}{bench} " . ($op eq 'eq' ? $ops[0] : $ops[1]) . " $s->{expectedLiteral}";
}

# How a message prints a row's value: a real as its number.
sub ValueFormat { return $_[0]{benchSignal}{real} ? '%g' : '%h'; }

sub DisplayMessage {
    my ($g, $d, $sample, $branch, $what) = @_;
    my ($text, $sev) = TestBenchCommon::MessageTextAndSeverity($sample, $branch);
    my $row = $sample->{row}{bench};
    my $msg = defined $text && $text =~ /\S/ ? Str($text) . " ($sample->{label} at %t)"
      : "$sample->{label} at %t: " . Str($row) . " is " . ValueFormat($sample->{row}) . ", " . Str($what);
    my @l = ("\$display(\"$sev: $msg\", \$realtime" . ($msg =~ /%[hg]/ ? ", $row" : '') . ");");
    push @l, "tb_warnings = tb_warnings + 1;" if $sev eq 'Warning';
    push @l, "tb_errors = tb_errors + 1;" if $sev eq 'Error' || $sev eq 'Failure';
    if (my $f = FaultOf($d, $sample, $branch)) {
        # A wrong value that another check of the row has counted already
        # (the change that brought it) is not counted again; a change at
        # this instant may not have reached the row's record yet, so the
        # count takes in every change up to now.
        @l = ("if ($f->{changed} > $f->{counted})", Block('', @l, "$f->{counted} = \$realtime;"));
    }
    push @l, "tb_status_driver = TB_ABORT;", "disable $d->{macro}_body;" if $sev eq 'Failure';
    return @l;
}

# The names of a checked row's record of its faults: when the row last
# changed and the latest change already counted as an error.
sub FaultOf {
    my ($d, $s, $branch) = @_;
    my $k = TestBenchCommon::FaultRow($s, $branch) or return undef;
    return { changed => "tb_changed_$d->{macro}_r$k", counted => "tb_counted_$d->{macro}_r$k" };
}

sub EndDiagramCode {
    my ($g, $d) = @_;
    return ("tb_status_driver = TB_DONE;", "disable $d->{macro}_body;");
}

sub StopSimulation { return ("\$stop;"); }

sub DoDelayedTransition { return TestBenchCommon::BranchFlag(__PACKAGE__, $_[2], $_[3], sub { "$_[0] = 1'b1;" }); }

sub TriggerSample { return TestBenchCommon::BranchFlag(__PACKAGE__, $_[2], $_[3], sub { "$_[0] = 1'b1;" }); }

sub Action { return TestBenchCommon::Action(__PACKAGE__, @_); }

sub Block {
    my ($indent, @lines) = @_;
    return () unless @lines;
    return ("$indent  begin", (map { "$indent    $_" } @lines), "$indent  end");
}

# The macro's inputs: their declarations, the names passed on, and the
# values a call from the bench passes when the diagram gives none.
sub Inputs {
    my ($d) = @_;
    my @decl = ((map { "input " . Range($_->{width} - 1, 0, $_->{width}) . "$_->{name};" } @{ $d->{stateInputs} }),
        (map { "input [63:0] $_->{name};  // a real, as \$realtobits gives it" } @{ $d->{parmInputs} }));
    my @names = map { $_->{name} } @{ $d->{stateInputs} }, @{ $d->{parmInputs} };
    my @defaults = ((map { "$_->{width}'bx" } @{ $d->{stateInputs} }), (map { "\$realtobits(" . TestBenchGenerator::Num($_->{value}) . ")" } @{ $d->{parmInputs} }));
    my $args = @names ? "(" . join(', ', @names) . ")" : '';
    return (\@decl, \@names, $args, @defaults ? "(" . join(', ', @defaults) . ")" : '');
}

sub Included {
    my ($indent, @files) = @_;
    return map { ("$indent// from $_->{file}", (map { "$indent$_" } split /\n/, $_->{text})) } @files;
}

# A delay, in the display unit, that only a simulation with nothing left
# to do reaches: 2**62 base units, well inside the 64-bit time.
sub Forever {
    my ($g) = @_;
    my %exp = (fs => -15, ps => -12, ns => -9, us => -6, ms => -3, s => 0);
    my $digits = $exp{ $g->{dtu} } - $exp{ $g->{btu} };
    my $n = 4611686018427387904;
    $n = int($n / 10**$digits) if $digits > 0;
    return "64'd$n";
}

sub DiagramTasks {
    my ($g, $c, $d) = @_;
    my $m = $d->{macro};
    my $v = $d->{verbose};
    my ($decl, $names, $args) = Inputs($d);
    my @t = ("  // The diagram $d->{base}");
    my @waits;
    push @t, Included('  ', @{ $d->{before} });
    push @t, map { "  reg $_;" } @{ $d->{flags} };
    for my $f (@{ $d->{checkedRows} }) {
        my $n = "${m}_r$f->{n}";
        push @t, "  real tb_changed_$n, tb_counted_$n;", "  always @($f->{row}{bench}) tb_changed_$n = \$realtime;";
    }
    # The windows' monitors: when the row first and last left the value its
    # window began with, and how often it left it.
    for my $w (@{ $d->{windows} }) {
        my $n = "${m}_$w->{n}";
        my $row = $w->{row}{bench};
        # A real row is compared as a number: the case equalities take no reals.
        my $real = $w->{row}{benchSignal}{real};
        my ($ne, $eq) = $real ? ('!=', '==') : ('!==', '===');
        my $want = $real ? "  real tb_want_$n;" : "  reg " . Range($w->{row}{width} - 1, 0, $w->{row}{width}) . "tb_want_$n;";
        # A window holds its first and its last instant: a change in the
        # same step as its start or end check, before or after it, is one
        # inside the window.  Once the end check has run (tb_closed names
        # its window) a change at that instant is reported here.
        my @late;
        for my $s (@{ $w->{samples} }) {
            my $f = FaultOf($d, $s);
            my $text = "Error: $s->{label} at %t: " . Str($row) . " changed inside its window, expected " . Str($s->{expectedText});
            push @late, "              $s->{closeId}:", "                if (tb_last_$n > $f->{counted})", "                  begin",
              "                    \$display(\"$text\", tb_last_$n);", "                    tb_errors = tb_errors + 1;",
              "                    $f->{counted} = tb_last_$n;", "                  end";
        }
        push @t, "  real tb_from_$n, tb_to_$n, tb_first_$n, tb_last_$n;", "  reg tb_ok_$n, tb_in_$n;", "  integer tb_left_$n, tb_closed_$n;",
          $want, "  always @($row)",
          "    if (tb_ok_$n && \$realtime >= tb_from_$n && (tb_closed_$n == 0 || \$realtime == tb_to_$n))", "      begin",
          "        if (tb_in_$n && $row $ne tb_want_$n)", "          begin",
          "            if (tb_left_$n == 0) tb_first_$n = \$realtime;", "            tb_last_$n = \$realtime;",
          "            tb_left_$n = tb_left_$n + 1;", "            tb_in_$n = 0;",
          "            case (tb_closed_$n)", @late, "            endcase",
          "          end", "        else if ($row $eq tb_want_$n)", "          tb_in_$n = 1;", "      end";
    }
    if (my $q = $d->{sequence}) {
        my $n = @{ $q->{cycles} };
        (my $init = $q->{init}) =~ s/tb_expectedSequence/tb_expectedSequence_$m/g;
        push @t, "  // The expected order of the edges of the edge-sensitive signals, cycle by cycle",
          "  reg [" . ($q->{bits} - 1) . ":0] tb_expectedSequence_$m [0:" . ($n - 1) . "];", "  reg [" . ($q->{bits} - 1) . ":0] tb_seen_$m;",
          "  initial", "    begin", (grep { /\S/ } split /\n/, $init), "    end";
        my $j = 0;
        for my $slot (@{ $q->{slots} }) {
            push @t, "  always @($slot->{edge}edge $slot->{row}{bench}) tb_seen_$m\[" . ($q->{bits} - 1 - $j) . "] = 1'b1;";
            ++$j;
        }
    }
    push @t, "  task ${m}_run;", (map { "    $_" } @$decl), Included('    ', @{ $d->{inside} }), "    begin : ${m}_body";
    push @t, map { "      $_ = 1'b0;" } @{ $d->{flags} };
    push @t, map { "      tb_counted_${m}_r$_->{n} = -1;" } @{ $d->{checkedRows} };
    my $now = 0;
    for my $group (@{ $d->{timeline} }) {
        my ($time, $items) = @$group;
        my $dt = $time - $now;
        push @t, "      #" . TestBenchGenerator::Num($dt) . ";" if $dt > 0;
        $now = $time if $dt > 0;
        my %advance;
        my $settled;
        for my $it (@$items) {
            # A sample reads its row once the changes due at this instant
            # have run, not before some of them and after others.
            if ($it->{kind} eq 'sample' && !$settled++) {
                push @t, "      #0;  // the changes due now come first";
            }
            if ($it->{kind} eq 'drive') {
                my $r = $it->{row};
                my $lhs = $r->{benchSignal}{driver} // $r->{bench};
                my @l;
                my $assign = sub {
                    my ($rhs) = @_;
                    return $it->{after} ? "$lhs <= #(\$bitstoreal($it->{after})) $rhs;" : "$lhs = $rhs;";
                };
                if (my $b = $it->{binding}) {
                    my $f = $b->{file};
                    my $row = $b->{row} eq 'read pointer' ? "tb_rp_$f->{handle}" : "($b->{row})";
                    push @l, "tb_word = tb_mem_" . $f->{handle} . "[$row * $f->{cols} + $b->{index}];";
                    my $slice = defined $b->{msb} ? "[$b->{msb}:$b->{lsb}]" : "[" . ($r->{width} - 1) . ":0]";
                    push @l, $assign->("tb_word$slice");
                    push @l, "\$display(\"Note: " . Str($r->{bench}) . " reads %h from $f->{handle}, row %0d at %t\", tb_word$slice, $row, \$realtime);"
                      if $v->{fileInput};
                    $advance{ $f->{handle} } = 1 if $b->{row} eq 'read pointer';
                } elsif (my $in = $it->{stateInput}) {
                    push @l, $assign->($in->{width} == $r->{width} ? $in->{name} : "$in->{name}\[" . ($r->{width} - 1) . ":0]");
                } else {
                    push @l, $assign->($it->{value});
                }
                if ($it->{guards}) {
                    push @t, "      // an edge of a delayed transition", "      if (" . join(' || ', @{ $it->{guards} }) . ")", Block('      ', @l);
                } else {
                    push @t, map { "      $_" } @l;
                }
            } elsif ($it->{kind} eq 'marker') {
                push @t, "      // marker $it->{name}", map { "      $_" } split /\n/, $it->{code};
            } elsif ($it->{kind} eq 'delay') {
                my $n = "${m}_$it->{name}_wait";
                $n =~ s/\W/_/g;
                push @t, "      // delay $it->{name}: waits for $it->{condition}";
                if ($it->{timeout} > 0) {
                    # The design's edge that did not come in time is its
                    # fault whatever the bench does next: abort the diagram,
                    # or go on as drawn.
                    my $next = $it->{action} =~ /^Abort Diagram$/i ? "tb_status_driver = TB_ABORT; disable ${m}_body;" : "disable $n;";
                    push @t, "      fork : $n", "        begin wait ($it->{condition}); disable $n; end",
                      "        begin", "          #" . TestBenchGenerator::Num($it->{timeout}) . ";",
                      "          \$display(\"Error: delay $it->{name} timed out at %t\", \$realtime);", "          tb_errors = tb_errors + 1;",
                      "          $next", "        end", "      join";
                } else {
                    # No timeout of its own: the bench waits up to the
                    # diagram's timeout, or, with none, as long as anything
                    # may still happen.  An edge that has not come by then
                    # is the design's fault, and the diagram cannot go on.
                    my $since = "tb_since_$n";
                    push @t, "      $since = \$realtime;", "      fork : $n", "        begin wait ($it->{condition}); disable $n; end", "        begin";
                    if ($d->{timeout}) {
                        push @t, "          if (tb_deadline_$m > \$realtime) #(tb_deadline_$m - \$realtime);", "          else #0;",
                          "          \$display(\"Error: delay $it->{name} still waiting when the diagram $d->{base} timed out after "
                          . TestBenchCommon::Lengths($d->{timeout}) . " at %t\", \$realtime);";
                    } else {
                        # Only a simulation with nothing left to do reaches
                        # this far ahead (Verilog 1995 has no end-of-simulation
                        # block): the time it gives is no moment of the design's.
                        push @t, "          #(" . Forever($g) . ");",
                          "          \$display(\"Error: delay $it->{name} still waiting when the simulation ran out of events; it waits since %t\", $since);";
                    }
                    push @t, "          tb_errors = tb_errors + 1;", "          tb_status_driver = TB_ABORT;", "          disable ${m}_body;", "        end", "      join";
                    push @waits, "  real $since;";
                }
                push @t, "      \$display(\"Note: delay $it->{name}: " . Str($it->{condition}) . " at %t\", \$realtime);" if $v->{delays};
            } elsif ($it->{kind} eq 'seqstart') {
                push @t, "      tb_seen_$m = 0;  // expected sequence, cycle $it->{cycle}";
            } elsif ($it->{kind} eq 'seqcheck') {
                push @t, "      if (tb_seen_$m !== tb_expectedSequence_$m\[$it->{cycle}])", "        begin",
                  "          \$display(\"Error: expected sequence of the diagram $d->{base}, cycle $it->{cycle}: edges %b, expected %b at %t\", tb_seen_$m, tb_expectedSequence_$m\[$it->{cycle}], \$realtime);",
                  "          tb_errors = tb_errors + 1;", "        end";
                push @t, "      else", "        \$display(\"Note: expected sequence of the diagram $d->{base}, cycle $it->{cycle}: edges %b as expected at %t\", tb_seen_$m, \$realtime);"
                  if $v->{sequence};
            } elsif ($it->{kind} eq 'sample' && $it->{second}) {
                # The end of a full-expect window: no change since its start.
                my $s = $it->{sample};
                my $w = "${m}_$s->{windowId}";
                my $text = "Error: $s->{label} at %t: " . Str($s->{row}{bench}) . " changed inside its window, expected " . Str($s->{expectedText});
                my $f = FaultOf($d, $s);
                my $row = $s->{row}{bench};
                my $ne = $s->{row}{benchSignal}{real} ? '!=' : '!==';
                my @l = ("if (tb_left_$w == 1)", "  \$display(\"$text\", tb_first_$w);", "else",
                    "  \$display(\"$text (left %0d times)\", tb_first_$w, tb_left_$w);", "tb_errors = tb_errors + 1;",
                    "$f->{counted} = tb_last_$w;");
                # A change in this step that the monitor has not seen yet is
                # one at the window's last instant.  Changes that another
                # check of the row has counted already are not counted again.
                my @end = ("if (tb_ok_$w && tb_in_$w && $row $ne tb_want_$w)",
                    Block('', "if (tb_left_$w == 0) tb_first_$w = \$realtime;", "tb_last_$w = \$realtime;", "tb_left_$w = tb_left_$w + 1;",
                        "tb_in_$w = 0;"),
                    "if (tb_ok_$w && tb_left_$w > 0 && tb_last_$w > $f->{counted})", Block('', @l), "tb_to_$w = \$realtime;", "tb_closed_$w = $s->{closeId};");
                push @t, "      // $s->{label} (end of its window)";
                if ($it->{guards}) { push @t, "      if (" . join(' || ', @{ $it->{guards} }) . ")", Block('      ', @end); }
                else { push @t, map { "      $_" } @end; }
            } elsif ($it->{kind} eq 'sample') {
                my $s = $it->{sample};
                my $r = $s->{row};
                my ($cond, $what) = TestBenchCommon::Condition($s, \&Compare);
                my @l;
                if ($s->{window}) {
                    my $w = "${m}_$s->{windowId}";
                    push @l, "tb_from_$w = \$realtime;", "tb_closed_$w = 0;", "tb_ok_$w = " . Compare($s, 'eq') . ";", "tb_want_$w = $r->{bench};", "tb_in_$w = 1;", "tb_left_$w = 0;";
                }
                push @l, "\$display(\"Note: $s->{label} at %t: " . Str($r->{bench}) . " is " . ValueFormat($r) . ", " . Str($what) . "\", \$realtime, $r->{bench});"
                  if $v->{samples};
                my @then = Action($g, $d, $s, 'then', $what);
                my @else = Action($g, $d, $s, 'else', $what);
                if (@then) {
                    push @l, "if ($cond)", Block('', @then);
                    push @l, "else", Block('', @else) if @else;
                } elsif (@else) {
                    push @l, "if (!($cond))", Block('', @else);
                }
                if (my $b = $s->{output} and !$it->{second}) {
                    my $f = $b->{file};
                    my $slice = defined $b->{msb} ? "[$b->{msb}:$b->{lsb}]" : '';
                    if ($f->{type} eq 'Store in Memory') {
                        my $row = $b->{row} eq 'write pointer' || $b->{row} eq 'read pointer' ? "tb_rp_$f->{handle}" : "($b->{row})";
                        push @l, "tb_mem_" . $f->{handle} . "[$row * $f->{cols} + $b->{index}] = $r->{bench}$slice;";
                    } else {
                        my $col = "$f->{handle}_$b->{column}";
                        push @l, "if (tb_set_$col) tb_flush_$f->{handle};", "tb_out_$col = $r->{bench}$slice;", "tb_set_$col = 1;";
                    }
                }
                push @t, "      // $s->{label}" . ($it->{second} ? " (end of its window)" : '');
                if ($it->{guards}) {
                    push @t, "      // a triggered sample: checked when its owner's branch triggers it",
                      "      if (" . join(' || ', @{ $it->{guards} }) . ")", Block('      ', @l) if @l;
                } else {
                    push @t, map { "      $_" } @l;
                }
            }
        }
        # Past the file's last row the read pointer starts again at its first.
        my %depth = map { $_->{handle} => $_->{depth} } @{ $c->{inputs} };
        push @t, map { $depth{$_} ? "      tb_rp_$_ = (tb_rp_$_ + 1) % $depth{$_};" : "      tb_rp_$_ = tb_rp_$_ + 1;" } sort keys %advance;
    }
    my $rest = $d->{endTime} - $now;
    push @t, "      #" . TestBenchGenerator::Num($rest) . ";" if $rest > 0;
    push @t, map { "      tb_flush_$_->{handle};" } grep { $d->{usesOutput}{ $_->{handle} } } @{ $c->{outputs} };
    push @t, "    end", "  endtask", "";
    # When the diagram's timeout ends a call of it, counted from the call.
    my $n = $d->{timeout} || 0;
    push @waits, "  real tb_deadline_$m;" if $n;
    my @deadline = $n ? ("      tb_deadline_$m = \$realtime + $n * " . TestBenchGenerator::Num($d->{endTime}) . ";") : ();
    splice @t, 1, 0, @waits;
    push @t, "  task $m;", (map { "    $_" } @$decl), "    begin", "      tb_open_files;", "      tb_status_driver = TB_ONCE;", @deadline, "      ${m}_run$args;",
      "      if (tb_status_driver == TB_ABORT)", "        \$display(\"Error: the diagram $d->{base} was aborted at %t\", \$realtime);",
      "      tb_status_driver = TB_DONE;", "      #0;", "    end", "  endtask", "";
    push @t, "  task ${m}_looping;", (map { "    $_" } @$decl), ($n ? "    integer tb_loops;" : ()), "    begin", "      tb_open_files;",
      "      tb_status_driver = TB_LOOPING;", @deadline;
    if ($n) {
        # The diagram's timeout ends the loop after that many diagram lengths.
        push @t, "      tb_loops = 0;", "      while (tb_status_driver == TB_LOOPING)", "        begin", "          ${m}_run$args;",
          "          tb_loops = tb_loops + 1;", "          if (tb_status_driver == TB_LOOPING && tb_loops >= $n)", "            begin",
          "              \$display(\"Warning: the diagram $d->{base} timed out after " . TestBenchCommon::Lengths($n) . " at %t\", \$realtime);",
          "              tb_warnings = tb_warnings + 1;", "              tb_status_driver = TB_DONE;", "            end", "        end";
    } else {
        push @t, "      while (tb_status_driver == TB_LOOPING)", "        ${m}_run$args;";
    }
    push @t,
      "      if (tb_status_driver == TB_ABORT)", "        \$display(\"Error: the diagram $d->{base} was aborted at %t\", \$realtime);",
      "      tb_status_driver = TB_DONE;", "      #0;", "    end", "  endtask", "";
    # Without waiting, the call hands its inputs to a process of the bench's
    # own that runs the diagram.
    my @saved = map { my $x = $_; $x =~ s/^input /reg /; $x =~ s/(\w+);/${m}_arg_$1;/; "  $x" } @$decl;
    my $savedArgs = @$names ? "(" . join(', ', map { "${m}_arg_$_" } @$names) . ")" : '';
    my @save = map { "      ${m}_arg_$_ = $_;" } @$names;
    push @t, "  event ${m}_go, ${m}_go_looping;", @saved, "  always @(${m}_go) $m$savedArgs;", "  always @(${m}_go_looping) ${m}_looping$savedArgs;";
    for my $mode ('', '_looping') {
        push @t, "  task ${m}${mode}_nowait;", (map { "    $_" } @$decl), "    begin", @save, "      -> ${m}_go$mode;", "    end", "  endtask";
    }
    push @t, "";
    return @t;
}

1;
