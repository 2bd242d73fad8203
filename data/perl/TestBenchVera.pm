# The Vera bench of the test-bench generator.  The clocks' variables and
# driving code and the parameters' assignments are the program's own Vera
# texts; the drives and checks of each diagram follow them in a task.  No
# Vera simulator checks this text here.
package TestBenchVera;
use strict;
use warnings;
require TestBenchCommon;
require TestBenchVerilog;

sub Comment { return '//'; }

sub Str { return TestBenchVerilog::Str(@_); }

sub Compare {
    my ($s, $op) = @_;
    return "1'b1" unless defined $op;
    return "\$$s->{row}{bench} " . ($op eq 'eq' ? '==' : '!=') . " $s->{expectedLiteral}";
}

sub DisplayMessage {
    my ($g, $d, $sample, $branch, $what) = @_;
    my ($text, $sev) = TestBenchCommon::MessageTextAndSeverity($sample, $branch);
    my $row = $sample->{row}{bench};
    my $msg = defined $text && $text =~ /\S/ ? Str($text) . " (sample $sample->{name} at $sample->{when})"
      : "sample $sample->{name} at $sample->{when}: $row is %h, $what";
    my @l = ("printf(\"$sev: $msg\\n\"" . ($msg =~ /%h/ ? ", \$$row" : '') . ");");
    push @l, "tb_warnings++;" if $sev eq 'Warning';
    push @l, "tb_errors++;" if $sev eq 'Error' || $sev eq 'Failure';
    push @l, "tb_status = TB_ABORT;", "return;" if $sev eq 'Failure';
    return @l;
}

sub EndDiagramCode { return ("tb_status = TB_DONE;", "return;"); }

sub StopSimulation {
    my ($g, $d, $sample) = @_;
    return ("printf(\"Note: sample $sample->{name}: pausing the simulation is for Verilog benches only\\n\");");
}

sub DoDelayedTransition { return TestBenchCommon::BranchFlag(__PACKAGE__, $_[2], $_[3], sub { "$_[0] = 1;" }); }

sub TriggerSample { return TestBenchCommon::BranchFlag(__PACKAGE__, $_[2], $_[3], sub { "$_[0] = 1;" }); }

sub Action { return TestBenchCommon::Action(__PACKAGE__, @_); }

sub Block {
    my ($indent, @lines) = @_;
    return ("${indent}{", (map { "$indent  $_" } @lines), "${indent}}");
}

sub Sections {
    my ($g) = @_;
    my $c = TestBenchCommon::Prepare($g, \&TestBenchVerilog::Literal);
    my %s;
    my @d = ("// Test-bench status: bit 0 is set while a diagram runs.", "#define TB_DONE 2'b00", "#define TB_ONCE 2'b01",
        "#define TB_ABORT 2'b10", "#define TB_LOOPING 2'b11", "bit [1:0] tb_status = TB_DONE;", "integer tb_errors = 0;",
        "integer tb_warnings = 0;");
    $s{DECLARATIONS} = join "\n", @d;
    my @t;
    for my $d (@{ $c->{diagrams} }) { push @t, DiagramTask($g, $c, $d); }
    push @t, "task tb_report()", "{";
    push @t, TestBenchCommon::CSummary("  ", sub { "printf(" . join(', ', "\"$_[0]\\n\"", @_[1 .. $#_]) . ");" });
    push @t, "}";
    $s{DIAGRAMS} = join "\n", @t;
    $s{CALLS} = join "\n", (map { "  $_->{macro}();" } @{ $c->{diagrams} }), "  tb_report();";
    $s{TIMESCALE} = $s{MONITORS} = $s{PROCESSES} = '';
    Log("Vera benches read no data files; their bindings are left out.") if @{ $c->{inputs} } || @{ $c->{outputs} };
    return %s;
}

sub Log { TestBenchGenerator::Log(@_); }

sub DiagramTask {
    my ($g, $c, $d) = @_;
    my $m = $d->{macro};
    my $vera = $d->{vera} || {};
    # The clocks start once and run while the bench runs.
    my @t = ("// The diagram $d->{base}", "integer tb_clocks_$m = 0;", "task ${m}_clocks()", "{");
    my @declared = grep { /\S/ } map { split /\n/ } @{ $vera->{declarations} || [] };
    push @t, @declared;
    # The parameters' variables have no declaration text of their own.
    my %known = map { /integer\s+(\w+)/ ? ($1 => 1) : () } @declared;
    for my $line (split /\n/, $vera->{assignments} // '') {
        next unless $line =~ /^\s*(\w+)\s*=/ && !$known{$1}++;
        push @t, "  integer $1;";
    }
    push @t, "  if (tb_clocks_$m) return;", "  tb_clocks_$m = 1;";
    push @t, grep { /\S/ } split /\n/, $vera->{assignments} // '';
    for my $clock (@{ $vera->{clocks} || [] }) {
        push @t, "  fork", "  {", (grep { /\S/ } split /\n/, $clock), "  }", "  join none";
    }
    push @t, "}", "", "task ${m}_run()", "{";
    push @t, map { "  integer $_ = 0;" } @{ $d->{flags} };
    my $now = 0;
    for my $group (@{ $d->{timeline} }) {
        my ($time, $items) = @$group;
        my $dt = $time - $now;
        if ($dt > 0) { push @t, "  delay(" . TestBenchGenerator::Num($dt) . ");"; $now = $time; }
        for my $it (@$items) {
            if ($it->{kind} eq 'drive') {
                my $r = $it->{row};
                if ($it->{fromFile} || $it->{stateInput} || $it->{after}) {
                    my $what = $it->{fromFile} ? "reads \"$it->{fromFile}\"" : $it->{stateInput} ? "takes a state variable" : "waits for an applied parameter";
                    push @t, "  // $r->{bench} $what: not written for Vera";
                    next;
                }
                my $l = "\$$r->{bench} = $it->{value} async;";
                push @t, $it->{guards} ? ("  if (" . join(' || ', @{ $it->{guards} }) . ")", "    $l") : "  $l";
            } elsif ($it->{kind} eq 'marker') {
                push @t, "  // marker $it->{name}", map { "  $_" } split /\n/, $it->{code};
            } elsif ($it->{kind} eq 'delay') {
                push @t, "  // delay $it->{name}: waits for $it->{condition}", "  wait_var($it->{condition});";
            } elsif ($it->{kind} eq 'sample') {
                my $s = $it->{sample};
                my ($cond, $what) = TestBenchCommon::Condition($s, \&Compare);
                my @then = Action($g, $d, $s, 'then', $what);
                my @else = Action($g, $d, $s, 'else', $what);
                my @l;
                if (@then) {
                    push @l, "if ($cond)", Block('', @then);
                    push @l, "else", Block('', @else) if @else;
                } elsif (@else) {
                    push @l, "if (!($cond))", Block('', @else);
                }
                push @t, "  // sample $s->{name}" . ($it->{second} ? " (end of its window)" : '');
                push @t, $it->{guards} && @l ? ("  if (" . join(' || ', @{ $it->{guards} }) . ")", Block('  ', @l)) : map { "  $_" } @l;
            }
        }
    }
    my $rest = $d->{endTime} - $now;
    push @t, "  delay(" . TestBenchGenerator::Num($rest) . ");" if $rest > 0;
    push @t, "}", "";
    push @t, "task $m()", "{", "  tb_status = TB_ONCE;", "  ${m}_clocks();", "  ${m}_run();", "  if (tb_status == TB_ABORT)",
      "    printf(\"Error: the diagram $d->{base} was aborted\\n\");", "  tb_status = TB_DONE;", "}", "";
    push @t, "task ${m}_looping()", "{", "  tb_status = TB_LOOPING;", "  ${m}_clocks();", "  while (tb_status == TB_LOOPING)", "    ${m}_run();",
      "  tb_status = TB_DONE;", "}", "";
    for my $mode ('', '_looping') {
        push @t, "task $m${mode}_nowait()", "{", "  fork", "    $m$mode();", "  join none", "}", "";
    }
    return @t;
}

1;
