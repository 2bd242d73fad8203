# The VHDL bench of the test-bench generator (VHDL-93 with std.textio).
# The diagrams run as procedures of the bench's main process, one after the
# other; the data files are read into memories when the first one starts.
package TestBenchVhdl;
use strict;
use warnings;
require TestBenchData;
require TestBenchCommon;

sub Str {
    my ($s) = @_;
    $s = '' unless defined $s;
    $s =~ s/"/""/g;
    $s =~ s/\n/ /g;
    return $s;
}

sub Type {
    my ($s) = @_;
    # The bench and the design both drive an inout port: the bench's signal
    # is resolved, released to 'Z' where the design drives it.
    my $ulogic = UnresolvedInout($s);
    return $ulogic eq '' ? 'std_logic' : "std_logic_vector$ulogic" if defined $ulogic;
    # A real starts at 0.0, as a Verilog real does, not at real'left,
    # where the first product overflows.
    return 'real := 0.0' if $s->{real} && !($s->{dut} && ($s->{dut}{type} // '') =~ /:=/);
    return $s->{dut}{type} if $s->{dut} && $s->{dut}{type};
    return $s->{vector} ? "std_logic_vector($s->{msb} downto $s->{lsb})" : 'std_logic';
}

# For an inout port of an unresolved type: '' for std_ulogic, the range
# for std_ulogic_vector; else undef.
sub UnresolvedInout {
    my ($s) = @_;
    return undef unless $s->{dut} && $s->{dut}{dir} eq 'inout';
    my $t = $s->{dut}{type} // '';
    my $prefix = qr/(?:ieee\s*\.\s*std_logic_1164\s*\.\s*)?/i;
    return '' if $t =~ /^\s*${prefix}std_ulogic\s*(?::=.*)?$/si;
    return $1 if $t =~ /^\s*${prefix}std_ulogic_vector\s*(\((?:[^()]|\([^()]*\))*\))\s*(?::=.*)?$/si;
    return undef;
}

# A port's association.  The resolved vector the bench holds for an
# std_ulogic_vector inout port is another type in VHDL-93: the values are
# converted on their way in and out.
sub PortAssociation {
    my ($port, $sig) = @_;
    my $range = UnresolvedInout($sig);
    return "$port->{name} => $sig->{name}" unless defined $range && $range ne '';
    return "std_logic_vector($port->{name}) => std_ulogic_vector($sig->{name})";
}

sub Literal {
    my ($width, $state, $ex, $radix, $vector) = @_;
    $vector = $width > 1 unless defined $vector;
    my $one = sub { my ($c) = @_; return $vector ? '"' . ($c x $width) . '"' : "'$c'"; };
    return $one->($state) if $state =~ /^[01XZLH]$/;
    if ($state eq 'V') {
        my $bits = TestBenchData::ToBits($ex, $radix, $width);
        return $vector ? '"' . uc($bits) . '"' : "'" . uc($bits) . "'" if defined $bits;
    }
    return $one->('X');
}

sub Time {
    my ($g, $t) = @_;
    return TestBenchGenerator::Num($t) . " $g->{dtu}";
}

my $kHelpers = <<'EOT';
    -- Data-file values: a word of the memory from a hex, bin or dec text.
    function tb_bits(tok : string; radix : character; width : natural) return std_logic_vector is
      variable r : std_logic_vector(width - 1 downto 0) := (others => '0');
      variable b : std_logic_vector(3 downto 0);
      variable v : natural := 0;
    begin
      for i in tok'range loop
        if radix = 'b' then
          case tok(i) is
            when '0' => b := "0000"; when '1' => b := "0001";
            when 'z' | 'Z' => b := "ZZZZ"; when others => b := "XXXX";
          end case;
          r := r(width - 2 downto 0) & b(0);
        elsif radix = 'h' then
          case tok(i) is
            when '0' => b := "0000"; when '1' => b := "0001"; when '2' => b := "0010"; when '3' => b := "0011";
            when '4' => b := "0100"; when '5' => b := "0101"; when '6' => b := "0110"; when '7' => b := "0111";
            when '8' => b := "1000"; when '9' => b := "1001"; when 'a' | 'A' => b := "1010"; when 'b' | 'B' => b := "1011";
            when 'c' | 'C' => b := "1100"; when 'd' | 'D' => b := "1101"; when 'e' | 'E' => b := "1110";
            when 'f' | 'F' => b := "1111"; when 'z' | 'Z' => b := "ZZZZ"; when others => b := "XXXX";
          end case;
          for k in 3 downto 0 loop
            r := r(width - 2 downto 0) & b(k);
          end loop;
        elsif tok(i) >= '0' and tok(i) <= '9' then
          v := v * 10 + character'pos(tok(i)) - character'pos('0');
        end if;
      end loop;
      if radix = 'd' then
        for k in 0 to width - 1 loop
          if v mod 2 = 1 then r(k) := '1'; else r(k) := '0'; end if;
          v := v / 2;
        end loop;
      end if;
      return r;
    end tb_bits;

    function tb_char(s : std_logic) return character is
    begin
      case s is
        when '0' | 'L' => return '0'; when '1' | 'H' => return '1';
        when 'Z' => return 'z'; when others => return 'x';
      end case;
    end tb_char;

    function tb_bin(v : std_logic_vector) return string is
      variable r : string(1 to v'length);
      variable k : natural := 1;
    begin
      for i in v'range loop
        r(k) := tb_char(v(i));
        k := k + 1;
      end loop;
      return r;
    end tb_bin;

    function tb_hex(v : std_logic_vector) return string is
      constant n : natural := (v'length + 3) / 4;
      variable w : std_logic_vector(n * 4 - 1 downto 0) := (others => '0');
      variable r : string(1 to n);
      variable d : std_logic_vector(3 downto 0);
      constant digits : string(1 to 16) := "0123456789abcdef";
      variable x : natural;
    begin
      w(v'length - 1 downto 0) := v;
      for i in 0 to n - 1 loop
        d := w(n * 4 - 1 - i * 4 downto n * 4 - 4 - i * 4);
        if is_x(d) then
          r(i + 1) := 'x';
          if d = "ZZZZ" then r(i + 1) := 'z'; end if;
        else
          x := 0;
          for k in 3 downto 0 loop
            x := x * 2;
            if d(k) = '1' or d(k) = 'H' then x := x + 1; end if;
          end loop;
          r(i + 1) := digits(x + 1);
        end if;
      end loop;
      return r;
    end tb_hex;

    function tb_hex(v : std_logic) return string is
    begin
      return (1 => tb_char(v));
    end tb_hex;

    -- Reads a data file's rows, a word per column, skipping "//" comments.
    procedure tb_load(name : string; radixes : string; mem : inout tb_word_array; errors : inout natural) is
      file f : text;
      variable status : file_open_status;
      variable l : line;
      variable tb_i, tb_c, tb_p, tb_q : natural := 0;
    begin
      file_open(status, f, name, read_mode);
      if status /= open_ok then
        report "the data file " & name & " cannot be read" severity error;
        errors := errors + 1;
        return;
      end if;
      while not endfile(f) loop
        readline(f, l);
        tb_p := 1;
        tb_c := 0;
        loop
          while tb_p <= l.all'length and (l.all(tb_p) = ' ' or l.all(tb_p) = HT) loop
            tb_p := tb_p + 1;
          end loop;
          exit when tb_p > l.all'length;
          exit when tb_p < l.all'length and l.all(tb_p) = '/' and l.all(tb_p + 1) = '/';
          tb_q := tb_p;
          while tb_q <= l.all'length and l.all(tb_q) /= ' ' and l.all(tb_q) /= HT loop
            tb_q := tb_q + 1;
          end loop;
          if tb_i <= mem'high then
            if tb_c < radixes'length then
              mem(tb_i) := tb_bits(l.all(tb_p to tb_q - 1), radixes(tb_c + 1), mem(tb_i)'length);
            else
              mem(tb_i) := tb_bits(l.all(tb_p to tb_q - 1), radixes(radixes'length), mem(tb_i)'length);
            end if;
          end if;
          tb_i := tb_i + 1;
          tb_c := tb_c + 1;
          tb_p := tb_q;
        end loop;
      end loop;
      file_close(f);
    end tb_load;
EOT

sub Sections {
    my ($g, $template) = @_;
    my $c = TestBenchCommon::Prepare($g, sub { Literal(@_) });
    my %s;
    my @diagrams = @{ $c->{diagrams} };
    # Each diagram runs in a process of its own, so that a call without
    # waiting returns at once; a signal that several diagrams drive takes
    # the value that one of them assigned last.
    my %drivers;
    for my $d (@diagrams) {
        my %mine;
        for my $group (@{ $d->{timeline} }) {
            $mine{ $_->{row}{bench} } = 1 for grep { $_->{kind} eq 'drive' } @{ $group->[1] };
        }
        $d->{drives} = [ sort keys %mine ];
        push @{ $drivers{$_} }, $d->{macro} for @{ $d->{drives} };
    }
    my %shared = map { $_ => 1 } grep { @{ $drivers{$_} } > 1 } keys %drivers;
    for my $d (@diagrams) {
        $d->{target} = { map { $_ => $shared{$_} ? "tb_drv_$d->{macro}_" . TestBenchCommon::Id($_) : $_ } @{ $d->{drives} } };
    }
    my %type = map { $_->{name} => Type($_) } @{ $c->{signals} };

    my @d;
    push @d, "  signal tb_status, tb_status_driver : TStatus := TB_DONE;";
    push @d, "  type tb_word_array is array (natural range <>) of std_logic_vector(" . ($c->{wordWidth} - 1) . " downto 0);";
    push @d, "  -- Signals of the bench";
    for my $sig (@{ $c->{signals} }) { push @d, "  signal $sig->{name} : " . Type($sig) . ";"; }
    for my $f (@{ $c->{outputs} }) { push @d, "  file tb_fd_$f->{handle} : text open write_mode is \"" . Str($f->{file}) . "\";"; }
    my @watch;
    for my $d (@diagrams) {
        my $m = $d->{macro};
        my ($formal) = Inputs($d);
        push @d, "  -- The diagram $d->{base}: a request starts its process, which counts it done",
          "  signal tb_req_$m, tb_ack_$m : natural := 0;", "  signal tb_looping_$m : boolean := false;",
          "  signal tb_status_$m : TStatus := TB_DONE;", "  signal tb_errors_$m, tb_warnings_$m : natural := 0;";
        push @d, map { my $x = $_; $x =~ s/^(\w+) : /signal tb_arg_${m}_$1 : /; "  $x;" } @$formal;
        push @d, map { "  signal $d->{target}{$_} : $type{$_};" } grep { $shared{$_} } @{ $d->{drives} };
        # Each window's monitor, a process of its own, notes when the row
        # first and last left the value the window began with, and how often.
        for my $win (@{ $d->{windows} || [] }) {
            my $n = "${m}_$win->{n}";
            my $row = $win->{row}{bench};
            # The window holds the value it expects from its first instant
            # on: a change a delta after the bench opened it, which the
            # bench's own check did not see, is one inside it.
            push @d, "  signal tb_start_$n : boolean := false;", "  signal tb_left_$n : natural := 0;",
              "  signal tb_first_$n, tb_last_$n : time := 0 ns;", "  signal tb_want_$n : " . Type($win->{row}{benchSignal}) . ";";
            push @watch, "", "  tb_window_$n : process (tb_start_$n, $row)", "    variable from : time := 0 ns;",
              "    variable inside : boolean := true;", "    variable left : natural := 0;", "  begin",
              "    if tb_start_${n}'event then", "      from := now;", "      inside := true;", "      left := 0;",
              "      tb_left_$n <= 0;", "    end if;", "    if now >= from and inside and $row /= tb_want_$n then",
              "      if left = 0 then tb_first_$n <= now; end if;", "      tb_last_$n <= now;", "      left := left + 1;", "      inside := false;",
              "      tb_left_$n <= left;", "    elsif $row = tb_want_$n then", "      inside := true;", "    end if;",
              "  end process;";
        }
        my $q = $d->{sequence} or next;
        my ($n, $w) = (scalar @{ $q->{cycles} }, $q->{bits});
        (my $init = $q->{init}) =~ s/\s+/ /g;
        $init = "(0 => $1)" if $n == 1 && $init =~ /^\(\s*("[01]*")\s*\)$/;
        push @d, "  -- The expected order of the edges of $d->{base}'s edge-sensitive signals",
          "  type tb_sequence_$m is array (0 to " . ($n - 1) . ") of std_logic_vector(" . ($w - 1) . " downto 0);",
          "  constant tb_expectedSequence_$m : tb_sequence_$m := $init;",
          "  signal tb_seen_$m : std_logic_vector(" . ($w - 1) . " downto 0) := (others => '0');",
          "  signal tb_clear_$m : boolean := false;";
        my %rows;
        $rows{ $_->{row}{bench} } = 1 for @{ $q->{slots} };
        push @watch, "", "  tb_watch_$m : process (tb_clear_$m, " . join(', ', sort keys %rows) . ")",
          "    variable seen : std_logic_vector(" . ($w - 1) . " downto 0) := (others => '0');", "  begin",
          "    if tb_clear_${m}'event then seen := (others => '0'); end if;";
        # A row's first level, given at time 0, leaves 'U': where the diagram
        # draws an edge at 0 from the level before it, that is the edge.
        my $j = 0;
        for my $slot (@{ $q->{slots} }) {
            my ($f, $to) = $slot->{edge} eq 'neg' ? ('falling_edge', '0') : ('rising_edge', '1');
            my $r = $slot->{row}{bench};
            push @watch, "    if $f($r) or (${r}'event and To_X01($r) = '$to' and ${r}'last_value = 'U') then seen(" . ($w - 1 - $j) . ") := '1'; end if;";
            ++$j;
        }
        push @watch, "    tb_seen_$m <= seen;", "  end process;";
    }
    push @d, "", split /\n/, Outdent($kHelpers);
    push @d, "", TimeText($g);
    $s{DECLARATIONS} = join "\n", @d;

    my @p = ();
    if (my $top = $g->{top}) {
        my %byName = map { $_->{name} => $_ } @{ $c->{signals} };
        my @conn = map { "      " . PortAssociation($_, $byName{ $c->{portSignal}{ $_->{name} } }) }
          grep { $c->{portSignal}{ $_->{name} } } @{ $top->{ports} };
        push @p, "  -- The design under test", "  dut : entity work.$top->{name}", "    port map (", join(",\n", @conn), "    );", "";
    }
    push @p, "  -- Clocks";
    for my $clk (@{ $c->{clocks} }) { push @p, map { "  $_" } split /\n/, $clk->{vhdl}; }
    push @p, @watch;
    push @p, "", "  tb_status <= tb_status_driver;";
    push @p, "  -- The status of the diagram that changed it last",
      "  tb_status_merge : process (" . join(', ', map { "tb_status_$_->{macro}" } @diagrams) . ")", "  begin",
      (map { "    if tb_status_$_->{macro}'event then tb_status_driver <= tb_status_$_->{macro}; end if;" } @diagrams),
      "  end process;" if @diagrams;
    for my $sig (sort keys %shared) {
        my @from = map { "tb_drv_${_}_" . TestBenchCommon::Id($sig) } @{ $drivers{$sig} };
        push @p, "", "  tb_merge_" . TestBenchCommon::Id($sig) . " : process (" . join(', ', @from) . ")", "  begin",
          (map { "    if ${_}'event then $sig <= $_; end if;" } @from), "  end process;";
    }
    for my $d (@diagrams) { push @p, "", DiagramProcess($g, $c, $d); }
    my $oldForm = $template !~ /^\s*--@\s*PROCESSES\s*$/m;
    $s{PROCESSES} = join "\n", @p;

    my @t;
    push @t, "    variable tb_started : boolean := false;";
    push @t, "", "    -- Writes the output files' headers once, before the first diagram runs.", "    procedure tb_open_files is",
      "      variable l : line;", "    begin", "      if tb_started then return; end if;", "      tb_started := true;";
    for my $f (@{ $c->{outputs} }) {
        push @t, "      write(l, string'(\"// Sampled values written by the test bench.\"));", "      writeline(tb_fd_$f->{handle}, l);";
        push @t, "      write(l, string'(\"//% columns " . Str($f->{header}) . "\"));", "      writeline(tb_fd_$f->{handle}, l);";
    }
    push @t, "    end tb_open_files;", "";
    for my $d (@diagrams) { push @t, DiagramCalls($g, $c, $d); }
    my $sum = sub { my ($what) = @_; return @diagrams ? join(' + ', map { "tb_${what}_$_->{macro}" } @diagrams) : '0'; };
    push @t, "    -- The counts of the diagrams that have ended so far.", "    procedure tb_report is", "      constant errors : natural := " . $sum->('errors') . ";",
      "      constant warnings : natural := " . $sum->('warnings') . ";", "    begin";
    my $if = 'if';
    for my $case (TestBenchCommon::SummaryCases()) {
        my ($e, $w, $text) = @$case;
        my @test = ((defined $e ? "errors = $e" : ()), (defined $w ? "warnings = $w" : ()));
        push @t, @test ? "      $if " . join(' and ', @test) . " then" : "      else";
        $text = join ' & ', map { $_ eq '%E' ? "integer'image(errors)" : $_ eq '%W' ? "integer'image(warnings)" : "\"$_\"" } grep { length } split /(%[EW])/, $text;
        push @t, "        report $text severity " . ($case->[2] =~ /PASSED/ ? 'note' : 'failure') . ";";
        $if = 'elsif';
    }
    push @t, "      end if;", "    end tb_report;";
    $s{DIAGRAMS} = join "\n", @t;
    # The macro palette passes the project's name as the first argument of
    # a VHDL macro: the bench knows it as a constant.
    my $project = $g->{project} // '';
    my $argument = "\"" . Str($project) . "\"";
    if ($project =~ /^[A-Za-z][A-Za-z0-9_]*$/ && $project !~ /_$|__/ && !grep { lc $_->{name} eq lc $project } @{ $c->{signals} }) {
        $s{DIAGRAMS} = "    constant $project : string := \"$project\";\n$s{DIAGRAMS}";
        $argument = $project;
    }
    $s{CALLS} = join "\n", "    tb_open_files;", (map { "    $_->{macro}(" . join(', ', $argument, @{ (Inputs($_))[2] }) . ");" } @diagrams), "    tb_report;";
    $s{MONITORS} = '';
    $s{TIMESCALE} = '';
    if ($oldForm) {
        # A template made before the bench had a main process of its own.
        $s{DIAGRAMS} = join "\n", $s{PROCESSES}, "", "  tb_main : process", $s{DIAGRAMS}, "  begin";
        $s{CALLS} .= "\n    wait;\n  end process;";
    }
    return %s;
}

# tb_time: a time as the messages give it, in the display unit to the base
# unit's digits.
sub TimeText {
    my ($g) = @_;
    my %exp = (fs => -15, ps => -12, ns => -9, us => -6, ms => -3, s => 0);
    my $digits = $exp{ $g->{dtu} } - $exp{ $g->{btu} };
    my $unit = $g->{dtu} eq 's' ? 'sec' : $g->{dtu};
    my $name = $g->{dtu} eq 's' ? 's' : $g->{dtu};
    my @f = ("  function tb_time(t : time) return string is", "    constant whole : integer := t / 1 $unit;");
    if ($digits <= 0) {
        push @f, "  begin", "    return integer'image(whole) & \" $name\";", "  end tb_time;";
        return @f;
    }
    push @f, "    constant part : string := integer'image((t - whole * 1 $unit) / 1 $g->{btu} + 10 ** $digits);",
      "  begin", "    return integer'image(whole) & \".\" & part(2 to part'length) & \" $name\";", "  end tb_time;";
    return @f;
}

# The helpers at the architecture's level.
sub Outdent {
    my ($text) = @_;
    $text =~ s/^  //mg;
    return $text;
}

sub Comment { return '--'; }

# The comparison of a sampled row with its expected value.
sub Compare {
    my ($s, $op) = @_;
    return 'true' unless defined $op;
    return "$s->{row}{bench} " . ($op eq 'eq' ? '=' : '/=') . " " . Expected($s);
}

# The literal of the value a sample expects.
sub Expected {
    my ($s) = @_;
    my $r = $s->{row};
    return $r->{benchSignal}{real} ? $s->{expectedLiteral}
      : Literal($r->{width}, $s->{expected}{state}, $s->{expected}{ex}, $r->{radix}, $r->{benchSignal}{vector});
}

# A row's value in a message: a real as its number.
sub ValueImage {
    my ($r) = @_;
    return $r->{benchSignal}{real} ? "real'image($r->{bench})" : "tb_hex($r->{bench})";
}

sub DisplayMessage {
    my ($g, $d, $sample, $branch, $what) = @_;
    my ($text, $sev) = TestBenchCommon::MessageTextAndSeverity($sample, $branch);
    my $row = $sample->{row}{bench};
    my $msg = defined $text && $text =~ /\S/ ? '"' . Str($text) . " ($sample->{label} at \" & tb_time(now) & \")\""
      : "\"$sample->{label} at \" & tb_time(now) & \": " . Str($row) . " is \" & " . ValueImage($sample->{row}) . " & \", " . Str($what) . "\"";
    my @l = ("report $msg severity " . lc($sev) . ";");
    push @l, "tb_warnings := tb_warnings + 1;" if $sev eq 'Warning';
    push @l, "tb_errors := tb_errors + 1;" if $sev eq 'Error' || $sev eq 'Failure';
    if (my $f = FaultOf($sample, $branch)) {
        # A wrong value that another check of the row has counted already
        # (the change that brought it) is not counted again.
        @l = ("if ${row}'last_event > now then tb_changed := 0 ns; else tb_changed := now - ${row}'last_event; end if;",
            "if tb_changed > $f then", (map { "  $_" } @l, "$f := tb_changed;"), "end if;");
    }
    push @l, "tb_status_$d->{macro} <= TB_ABORT;", "return;" if $sev eq 'Failure';
    return @l;
}

# The name of a checked row's latest change already counted as an error.
sub FaultOf {
    my $k = TestBenchCommon::FaultRow(@_) or return undef;
    return "tb_counted_r$k";
}

sub EndDiagramCode { return ("tb_status_$_[1]{macro} <= TB_DONE;", "return;"); }

sub StopSimulation {
    my ($g, $d, $sample) = @_;
    return ("report \"sample $sample->{name}: pausing the simulation is for Verilog benches only\" severity note;");
}

sub DoDelayedTransition { return TestBenchCommon::BranchFlag(__PACKAGE__, $_[2], $_[3], sub { "$_[0] := true;" }); }

sub TriggerSample { return TestBenchCommon::BranchFlag(__PACKAGE__, $_[2], $_[3], sub { "$_[0] := true;" }); }

sub Action { return TestBenchCommon::Action(__PACKAGE__, @_); }

# A real as VHDL writes it.
sub Real {
    my $n = TestBenchGenerator::Num($_[0]);
    return $n =~ /\./ ? $n : "$n.0";
}

# The macro's inputs: the formal parameters after the project's name, the
# names passed on, and the values a call from the bench passes.
sub Inputs {
    my ($d) = @_;
    my @formal = ((map { "$_->{name} : " . ($_->{width} > 1 ? "std_logic_vector(" . ($_->{width} - 1) . " downto 0)" : 'std_logic') } @{ $d->{stateInputs} }),
        (map { "$_->{name} : real" } @{ $d->{parmInputs} }));
    my @names = map { $_->{name} } @{ $d->{stateInputs} }, @{ $d->{parmInputs} };
    my @defaults = ((map { $_->{width} > 1 ? '"' . ('X' x $_->{width}) . '"' : "'X'" } @{ $d->{stateInputs} }), (map { Real($_->{value}) } @{ $d->{parmInputs} }));
    return (\@formal, \@names, \@defaults);
}

sub Included {
    my ($indent, @files) = @_;
    return map { ("$indent-- from $_->{file}", (map { "$indent$_" } split /\n/, $_->{text})) } @files;
}

# The process that runs a diagram when the main process asks it to: its
# data files, its output rows and its run procedure are its own.
sub DiagramProcess {
    my ($g, $c, $d) = @_;
    my $m = $d->{macro};
    my $v = $d->{verbose};
    my ($formal, $names, $defaults) = Inputs($d);
    my $params = @$formal ? "(" . join('; ', @$formal) . ")" : '';
    my @t = ("  -- The diagram $d->{base}", "  tb_run_$m : process", "    variable tb_errors, tb_warnings : natural := 0;",
        "    variable tb_loaded : boolean := false;", "    variable tb_served, tb_loops : natural := 0;",
        ($d->{timeout} ? "    variable tb_deadline : time;  -- when the diagram's timeout ends the call" : ()));
    for my $f (@{ $c->{inputs} }) {
        push @t, "    variable tb_mem_$f->{handle} : tb_word_array(0 to " . ($f->{depth} - 1) . ");  -- $f->{file}";
        push @t, "    variable tb_rp_$f->{handle} : natural := 0;";
    }
    for my $f (@{ $c->{outputs} }) {
        for my $col (@{ $f->{columns} }) {
            push @t, "    variable tb_out_$f->{handle}_$col->{name} : std_logic_vector(" . ($col->{width} - 1) . " downto 0);",
              "    variable tb_set_$f->{handle}_$col->{name} : boolean := false;";
        }
    }
    for my $f (@{ $c->{outputs} }) {
        push @t, "", "    -- Writes the row of $f->{handle} collected so far.", "    procedure tb_flush_$f->{handle} is", "      variable l : line;", "    begin";
        push @t, "      if not (" . join(' or ', map { "tb_set_$f->{handle}_$_->{name}" } @{ $f->{columns} }) . ") then return; end if;";
        my $first = 1;
        for my $col (@{ $f->{columns} }) {
            push @t, "      write(l, ' ');" unless $first;
            $first = 0;
            my $x = "tb_out_$f->{handle}_$col->{name}";
            push @t, "      write(l, " . ($col->{radix} eq 'bin' ? "tb_bin($x)" : "tb_hex($x)") . ");";
            push @t, "      tb_set_$f->{handle}_$col->{name} := false;", "      $x := (others => 'X');";
        }
        push @t, "      writeline(tb_fd_$f->{handle}, l);", "    end tb_flush_$f->{handle};";
    }
    push @t, "", Included('    ', @{ $d->{before} }), "    procedure ${m}_run$params is", "      variable tb_now : time;",
        (map { "      variable tb_ok_$_->{n} : boolean;" } @{ $d->{windows} || [] }),
        (@{ $d->{checkedRows} || [] } ? "      variable tb_changed : time;" : ()),
        (map { "      variable tb_counted_r$_->{n} : time := time'low;" } @{ $d->{checkedRows} || [] }),
        (map { "      variable $_ : boolean := false;" } @{ $d->{flags} }), Included('      ', @{ $d->{inside} }), "    begin";
    my $now = 0;
    for my $group (@{ $d->{timeline} }) {
        my ($time, $items) = @$group;
        my $dt = $time - $now;
        if ($dt > 0) { push @t, "      wait for " . Time($g, $dt) . ";"; $now = $time; }
        my %advance;
        for my $it (@$items) {
            if ($it->{kind} eq 'drive') {
                my $r = $it->{row};
                my $sig = $r->{benchSignal};
                my $lhs = $d->{target}{ $r->{bench} };
                # Transport: the edge must not cancel the row's value until then.
                my $after = $it->{after} ? " after $it->{after} * 1 $g->{dtu}" : '';
                my $to = $it->{after} ? 'transport ' : '';
                my @l;
                if (my $b = $it->{binding}) {
                    my $f = $b->{file};
                    my $row = $b->{row} eq 'read pointer' ? "tb_rp_$f->{handle}" : "($b->{row})";
                    my $word = "tb_mem_" . $f->{handle} . "($row * $f->{cols} + $b->{index})";
                    my $slice = defined $b->{msb} ? "($b->{msb} downto $b->{lsb})" : $sig->{vector} ? "(" . ($r->{width} - 1) . " downto 0)" : "(0)";
                    push @l, "$lhs <= $to$word$slice$after;";
                    push @l, "report \"" . Str($r->{bench}) . " reads \" & tb_hex($word$slice) & \" from $f->{handle}, row \" & integer'image($row) severity note;"
                      if $v->{fileInput};
                    $advance{ $f->{handle} } = 1 if $b->{row} eq 'read pointer';
                } elsif (my $in = $it->{stateInput}) {
                    my $value = $in->{width} == 1 ? ($sig->{vector} ? "(0 => $in->{name})" : $in->{name})
                      : !$sig->{vector} ? "$in->{name}(0)" : $in->{width} == $r->{width} ? $in->{name} : "$in->{name}(" . ($r->{width} - 1) . " downto 0)";
                    push @l, "$lhs <= $to$value$after;";
                } else {
                    push @l, "$lhs <= $to$it->{value}$after;";
                }
                if ($it->{guards}) {
                    push @t, "      -- an edge of a delayed transition", "      if " . join(' or ', @{ $it->{guards} }) . " then", (map { "        $_" } @l), "      end if;";
                } else {
                    push @t, map { "      $_" } @l;
                }
            } elsif ($it->{kind} eq 'marker') {
                push @t, "      -- marker $it->{name}", map { "      $_" } split /\n/, $it->{code};
            } elsif ($it->{kind} eq 'delay') {
                push @t, "      -- delay $it->{name}: waits for $it->{condition}";
                if ($it->{timeout} > 0) {
                    push @t, "      tb_now := now;", "      if not ($it->{condition}) then",
                      "        wait until ($it->{condition}) for " . Time($g, $it->{timeout}) . ";", "      end if;",
                      "      if not ($it->{condition}) then";
                    # The design's fault whatever the bench does next.
                    push @t, "        report \"delay $it->{name} timed out\" severity error;", "        tb_errors := tb_errors + 1;";
                    push @t, "        tb_status_$m <= TB_ABORT;", "        return;" if $it->{action} =~ /^Abort Diagram$/i;
                    push @t, "      end if;";
                } elsif ($d->{noAbort}) {
                    # Without abort code the bench has no timeouts at all.
                    push @t, "      if not ($it->{condition}) then", "        wait until ($it->{condition});", "      end if;";
                } else {
                    # No timeout of its own: the bench waits up to the
                    # diagram's timeout, or, with none, as long as anything
                    # may still happen.  An edge that has not come by then
                    # is the design's fault, and the diagram cannot go on.
                    my $why = $d->{timeout} ? "when the diagram $d->{base} timed out after " . TestBenchCommon::Lengths($d->{timeout}) . "\""
                      : "when the simulation ran out of events; it waits since \" & tb_time(tb_now)";
                    push @t, "      tb_now := now;", "      if not ($it->{condition}) then",
                      $d->{timeout} ? ("        if tb_deadline > now then", "          wait until ($it->{condition}) for tb_deadline - now;", "        end if;")
                      : ("        wait until ($it->{condition}) for time'high - now;"),
                      "        if not ($it->{condition}) then", "          report \"delay $it->{name} still waiting $why severity error;",
                      "          tb_errors := tb_errors + 1;", "          tb_status_$m <= TB_ABORT;", "          return;", "        end if;", "      end if;";
                }
                push @t, "      report \"delay $it->{name}: " . Str($it->{condition}) . "\" severity note;" if $v->{delays};
            } elsif ($it->{kind} eq 'seqstart') {
                push @t, "      tb_clear_$m <= not tb_clear_$m;  -- expected sequence, cycle $it->{cycle}";
            } elsif ($it->{kind} eq 'seqcheck') {
                push @t, "      if tb_seen_$m /= tb_expectedSequence_$m($it->{cycle}) then",
                  "        report \"expected sequence of the diagram $d->{base}, cycle $it->{cycle} ($it->{window}): edges \" & tb_bin(tb_seen_$m) & \", expected \" & tb_bin(tb_expectedSequence_$m($it->{cycle})) severity error;",
                  "        tb_errors := tb_errors + 1;";
                push @t, "      else", "        report \"expected sequence of the diagram $d->{base}, cycle $it->{cycle} ($it->{window}): edges \" & tb_bin(tb_seen_$m) & \" as expected\" severity note;"
                  if $v->{sequence};
                push @t, "      end if;";
            } elsif ($it->{kind} eq 'sample' && $it->{second}) {
                # The end of a full-expect window: no change since its start.
                my $s = $it->{sample};
                my $r = $s->{row};
                my $w = $s->{windowId};
                my $n = "${m}_$w";
                my $text = "\"$s->{label} at \" & tb_time(tb_first_$n) & \": " . Str($r->{bench}) . " changed inside its window, expected "
                  . Str($s->{expectedText});
                my $f = FaultOf($s);
                # Changes that another check of the row has counted already
                # are not counted again.  A change at this instant reaches
                # the monitor's count only in the next delta: the row's own
                # value tells of it now.
                my $guard = $it->{guards} ? "(" . join(' or ', @{ $it->{guards} }) . ") and " : '';
                (my $now = $text) =~ s/tb_first_$n/now/;
                push @t, "      -- $s->{label} (end of its window)",
                  "      if ${guard}tb_ok_$w and tb_left_$n > 0 and tb_last_$n > $f then",
                  "        if tb_left_$n = 1 then", "          report $text\" severity error;", "        else",
                  "          report $text (left \" & integer'image(tb_left_$n) & \" times)\" severity error;", "        end if;",
                  "        tb_errors := tb_errors + 1;", "        $f := tb_last_$n;",
                  "      elsif ${guard}tb_ok_$w and " . Compare($s, 'ne') . " and $r->{bench}'last_event = 0 ns and now > $f then",
                  "        report $now\" severity error;", "        tb_errors := tb_errors + 1;", "        $f := now;", "      end if;";
            } elsif ($it->{kind} eq 'sample') {
                my $s = $it->{sample};
                my $r = $s->{row};
                my ($cond, $what) = TestBenchCommon::Condition($s, \&Compare);
                my @then = Action($g, $d, $s, 'then', $what);
                my @else = Action($g, $d, $s, 'else', $what);
                my @l;
                push @l, "tb_start_${m}_$s->{windowId} <= not tb_start_${m}_$s->{windowId};", "tb_want_${m}_$s->{windowId} <= " . Expected($s) . ";",
                  "tb_ok_$s->{windowId} := " . Compare($s, 'eq') . ";"
                  if $s->{window};
                push @l, "report \"$s->{label} at \" & tb_time(now) & \": " . Str($r->{bench}) . " is \" & " . ValueImage($r) . " & \", " . Str($what) . "\" severity note;"
                  if $v->{samples};
                if (@then) {
                    push @l, "if $cond then", (map { "  $_" } @then);
                    push @l, "else", map { "  $_" } @else if @else;
                    push @l, "end if;";
                } elsif (@else) {
                    push @l, "if not ($cond) then", (map { "  $_" } @else), "end if;";
                }
                if (my $b = $s->{output} and !$it->{second}) {
                    my $f = $b->{file};
                    my $slice = defined $b->{msb} ? "($b->{msb} downto $b->{lsb})" : '';
                    my $value = $r->{benchSignal}{vector} ? "$r->{bench}$slice" : "(0 => $r->{bench})";
                    if ($f->{type} eq 'Store in Memory') {
                        my $row = $b->{row} eq 'write pointer' || $b->{row} eq 'read pointer' ? "tb_rp_$f->{handle}" : "($b->{row})";
                        push @l, "tb_mem_" . $f->{handle} . "($row * $f->{cols} + $b->{index})(" . ($r->{width} - 1) . " downto 0) := $value;";
                    } else {
                        my $col = "$f->{handle}_$b->{column}";
                        push @l, "if tb_set_$col then tb_flush_$f->{handle}; end if;", "tb_out_$col := $value;", "tb_set_$col := true;";
                    }
                }
                push @t, "      -- $s->{label}" . ($it->{second} ? " (end of its window)" : '');
                if ($it->{guards} && @l) {
                    push @t, "      -- a triggered sample: checked when its owner's branch triggers it",
                      "      if " . join(' or ', @{ $it->{guards} }) . " then", (map { "        $_" } @l), "      end if;";
                } else {
                    push @t, map { "      $_" } @l;
                }
            }
        }
        # Past the file's last row the read pointer starts again at its first.
        my %depth = map { $_->{handle} => $_->{depth} } @{ $c->{inputs} };
        push @t, map { $depth{$_} ? "      tb_rp_$_ := (tb_rp_$_ + 1) mod $depth{$_};" : "      tb_rp_$_ := tb_rp_$_ + 1;" } sort keys %advance;
    }
    my $rest = $d->{endTime} - $now;
    push @t, "      wait for " . Time($g, $rest) . ";" if $rest > 0;
    push @t, map { "      tb_flush_$_->{handle};" } grep { $d->{usesOutput}{ $_->{handle} } } @{ $c->{outputs} };
    push @t, "    end ${m}_run;", "";
    my $n = $d->{timeout} || 0;
    push @t, "  begin", "    if tb_served = tb_req_$m then", "      wait until tb_req_$m /= tb_served;", "    end if;",
      "    tb_served := tb_served + 1;", "    if not tb_loaded then", "      tb_loaded := true;";
    for my $f (@{ $c->{inputs} }) {
        my $radixes = join '', map { $_->{radix} eq 'bin' ? 'b' : $_->{radix} eq 'dec' ? 'd' : 'h' } @{ $f->{columns} };
        $radixes = 'h' unless length $radixes;
        push @t, "      tb_load(\"" . Str($f->{file}) . "\", \"$radixes\", tb_mem_$f->{handle}, tb_errors);";
    }
    my $args = @$names ? "(" . join(', ', map { "tb_arg_${m}_$_" } @$names) . ")" : '';
    push @t, "    end if;", "    if tb_looping_$m then tb_status_$m <= TB_LOOPING; else tb_status_$m <= TB_ONCE; end if;",
      "    wait for 0 ns;", ($n ? "    tb_deadline := now + $n * " . Time($g, $d->{endTime}) . ";" : ()), "    tb_loops := 0;", "    loop",
      "      ${m}_run$args;", "      wait for 0 ns;",
      "      exit when tb_status_$m /= TB_LOOPING;";
    if ($n) {
        # The diagram's timeout ends the loop after that many diagram lengths.
        push @t, "      tb_loops := tb_loops + 1;", "      if tb_loops >= $n then",
          "        report \"the diagram $d->{base} timed out after " . TestBenchCommon::Lengths($n) . "\" severity warning;",
          "        tb_warnings := tb_warnings + 1;", "        exit;", "      end if;";
    }
    push @t, "    end loop;", "    if tb_status_$m = TB_ABORT then", "      report \"the diagram $d->{base} was aborted\" severity error;", "    end if;",
      "    tb_status_$m <= TB_DONE;", "    tb_errors_$m <= tb_errors;", "    tb_warnings_$m <= tb_warnings;", "    tb_ack_$m <= tb_served;",
      "    wait for 0 ns;", "  end process;";
    return @t;
}

# The main process's macros of a diagram: without waiting they hand the
# inputs to the diagram's process and return, else they also wait until it
# is done.  The project name is the first argument of every macro.
sub DiagramCalls {
    my ($g, $c, $d) = @_;
    my $m = $d->{macro};
    my ($formal, $names) = Inputs($d);
    my $params = "(" . join('; ', 'project : string', @$formal) . ")";
    my $args = "(" . join(', ', 'project', @$names) . ")";
    my @t;
    for my $mode ('', '_looping') {
        push @t, "    procedure $m${mode}_nowait$params is", "    begin", "      tb_open_files;",
          (map { "      tb_arg_${m}_$_ <= $_;" } @$names), "      tb_looping_$m <= " . ($mode ? 'true' : 'false') . ";",
          "      tb_req_$m <= tb_req_$m + 1;", "      wait for 0 ns;", "    end $m${mode}_nowait;", "";
        push @t, "    procedure $m$mode$params is", "    begin", "      $m${mode}_nowait$args;",
          "      wait until tb_ack_$m = tb_req_$m;", "    end $m$mode;", "";
    }
    return @t;
}

1;
