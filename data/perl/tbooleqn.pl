# Turns the current row's Boolean equation into the Verilog that drives the
# row in the diagram's simulation model, and leaves it in "VerilogCode".
# A clocked row becomes a register or latch of the flip-flop library, its
# clock-to-out times taken from the row's register timing.
use strict;
use warnings;
use Kelvane::BoolEqn;

Kelvane::BoolEqn::TBoolEqn::run();

package Kelvane::BoolEqn::TBoolEqn;

sub legal { my ($n, $suffix) = @_; return qor::MakeLegalVerilogName($n, $suffix // ''); }

sub level {
    my ($name, $low, $unused) = @_;
    return $unused unless defined $name;
    my $n = legal($name);
    return $low ? "~$n" : $n;
}

sub run {
    my $row = Kelvane::BoolEqn::current_row();
    my $name = $row->GetName;
    my ($eqn, $tree) = Kelvane::BoolEqn::row_equation($row);
    my $expr = Kelvane::BoolEqn::verilog($tree, \&legal);
    my $out = legal($name);
    my $msb = $row->GetMSB // 0;
    my $lsb = $row->GetLSB // 0;
    my $width = abs($msb - $lsb) + 1;
    my $reg = Kelvane::BoolEqn::register($row);
    my $code;
    if (!$reg) {
        $code = "// $name = $eqn\nassign $out = $expr;\n";
    } else {
        my $q = legal($name, '_q');
        my $inst = legal($name, '_reg');
        my $set = level($reg->{set}, $reg->{lowsetclear}, "1'b0");
        my $clear = level($reg->{clear}, $reg->{lowsetclear}, "1'b0");
        my $enable = level($reg->{clockenable}, $reg->{lowenable}, "1'b1");
        my $clock = legal($reg->{clock});
        my $w = $width > 1 ? " #($width)" : '';
        my $range = $width > 1 ? " [$width-1:0]" : '';
        $range = $width > 1 ? ' [' . ($width - 1) . ':0]' : '';
        $code = "// $name = $eqn, $reg->{kind} on $reg->{clock}\n"
              . "wire$range $q;\n"
              . "$reg->{kind}$w $inst ($q, $expr, $clock, $set, $clear, $enable);\n";
        if ($reg->{ClockToOutLH} || $reg->{ClockToOutHL}) {
            qor::AddRegisterExpression($reg->{ClockToOutLH}, $name, 'P') if $reg->{ClockToOutLH};
            qor::AddRegisterExpression($reg->{ClockToOutHL}, $name, 'N') if $reg->{ClockToOutHL};
            my $rise = $reg->{ClockToOutLH} ? legal($name, '_ClockToOutMaxLH') : '0';
            my $fall = $reg->{ClockToOutHL} ? legal($name, '_ClockToOutMaxHL') : '0';
            my $d = legal($name, '_d');
            $code .= "reg$range $d;\n"
                   . "always @($q)\n"
                   . "  if ($q == 0) $d <= #($fall) $q;\n"
                   . "  else $d <= #($rise) $q;\n"
                   . "assign $out = $d;\n";
        } else {
            $code .= "assign $out = $q;\n";
        }
    }
    Kelvane::BoolEqn::set_prop($row, 'VerilogCode', $code);
}
