#!/usr/bin/perl
# Writes the flip-flop libraries that the simulation options offer into the
# program directory given as the argument.  The three libraries hold the
# same register and latch models and differ only in how a model's output
# follows its state, so they are made from one description here.
use strict;
use warnings;

my $out_dir = shift or die "usage: flipflops.pl DIRECTORY\n";

# file => [what the library does, its delay parameters, the output stage,
# the output's declaration]
my %libraries = (
    'exactdelay.v' => [
        "Exact-delay flip-flop library: every change of a register or latch reaches\n"
          . "// its output after its own clock-to-out time, TLH for a rising and THL for a\n"
          . "// falling output, each change kept (no pulse is swallowed).",
        "  parameter TLH = 0, THL = 0;\n",
        "  always @(state)\n    if (state == 0) Q <= #THL state;\n    else Q <= #TLH state;\n",
        "  reg [W-1:0] Q;\n",
    ],
    'transportdelay.v' => [
        "Transport-delay flip-flop library: every change of a register or latch\n"
          . "// reaches its output TCO later, short pulses included.",
        "  parameter TCO = 0;\n",
        "  always @(state)\n    Q <= #TCO state;\n",
        "  reg [W-1:0] Q;\n",
    ],
    'inertialdelay.v' => [
        "Inertial-delay flip-flop library: the output follows a register or latch\n"
          . "// TCO later; a pulse shorter than TCO does not reach it.",
        "  parameter TCO = 0;\n",
        "  assign #TCO Q = state;\n",
        "  wire [W-1:0] Q;\n",
    ],
);

my $ports = <<'END';
//
// Ports of every model: Q output; D data; C clock (or latch enable);
// S set and R clear, active high (R wins over S); E clock enable, active
// high.  W is the width; the delays count nanoseconds.  Registers: P rising
// edge, N falling edge, B both edges; latches: H transparent while C is
// high, L while C is low.  _Asyn: set and clear act at once; _Syn: only at
// the clock edge or while the latch is open.  The state starts unknown.

`timescale 1ns / 1ps
END

# How the state follows the inputs: the sensitivity of each model kind and
# the condition under which a clock edge or an open latch loads D.
my $load = "      if (R) state = {W{1'b0}};\n      else if (S) state = {W{1'b1}};\n      else if (E) state = D;\n";
my %edge = (P => 'posedge C', N => 'negedge C', B => 'C');
my @models;
for my $k (qw(P N B)) {
    # A change of C to or from x or z is no edge of a register clocked on both.
    my $when = $k eq 'B' ? "(C === 1'b0 || C === 1'b1)" : '';
    push @models, ["register${k}_Asyn", "$edge{$k} or posedge S or posedge R",
                   "    if (R) state = {W{1'b0}};\n    else if (S) state = {W{1'b1}};\n    else if (E" . ($when ? " && $when" : '') . ") state = D;\n"];
    push @models, ["register${k}_Syn", $edge{$k}, ($when ? "    if ($when) begin\n" : "    begin\n") . "$load    end\n"];
}
for my $k (qw(H L)) {
    my $open = $k eq 'H' ? 'C' : '!C';
    push @models, ["latch${k}_Asyn", 'C or D or S or R or E',
                   "    if (R) state = {W{1'b0}};\n    else if (S) state = {W{1'b1}};\n    else if ($open && E) state = D;\n"];
    push @models, ["latch${k}_Syn", 'C or D or S or R or E', "    if ($open) begin\n$load    end\n"];
}

for my $file (sort keys %libraries) {
    my ($what, $params, $stage, $qdecl) = @{$libraries{$file}};
    my @text = ("// $what\n$ports");
    for my $m (@models) {
        my ($name, $sensitivity, $body) = @$m;
        push @text, "\nmodule $name (Q, D, C, S, R, E);\n  parameter W = 1;\n$params"
          . "  output [W-1:0] Q;\n  input [W-1:0] D;\n  input C, S, R, E;\n$qdecl  reg [W-1:0] state;\n"
          . "  always @($sensitivity)\n$body$stage" . "endmodule\n";
    }
    my $path = "$out_dir/$file";
    open(my $fh, '>', "$path.tmp") or die "Cannot write $path.tmp: $!\n";
    print $fh @text;
    close($fh) or die "Cannot write $path.tmp: $!\n";
    rename("$path.tmp", $path) or die "Cannot write $path: $!\n";
}
