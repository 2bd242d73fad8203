# Turns the current row's Boolean equation into the VHDL that drives the row
# and leaves it in "VHDLCode".  A clocked row becomes a register or latch
# process; its kind and the count of registers are handed to the model.
use strict;
use warnings;
use Kelvane::BoolEqn;

Kelvane::BoolEqn::TBoolVhd::run();

package Kelvane::BoolEqn::TBoolVhd;

sub legal { my ($n) = @_; return qor::MakeLegalVhdlName($n); }

sub active {
    my ($name, $low) = @_;
    return legal($name) . ($low ? " = '0'" : " = '1'");
}

sub run {
    my $row = Kelvane::BoolEqn::current_row();
    my $name = $row->GetName;
    my ($eqn, $tree) = Kelvane::BoolEqn::row_equation($row);
    my $expr = Kelvane::BoolEqn::vhdl($tree, \&legal);
    my $out = legal($name);
    my $msb = $row->GetMSB // 0;
    my $lsb = $row->GetLSB // 0;
    my $vector = $msb != $lsb;
    my ($zero, $one) = $vector ? ("(others => '0')", "(others => '1')") : ("'0'", "'1'");
    my $reg = Kelvane::BoolEqn::register($row);
    my $code;
    if (!$reg) {
        $code = "-- $name = $eqn\n  $out <= $expr;\n";
    } else {
        qor::AddVhdlRegister();
        qor::DeclareVHDLRegister($reg->{kind});
        my $clock = legal($reg->{clock});
        my %when = (pos => "rising_edge($clock)", neg => "falling_edge($clock)", both => "${clock}'event",
                    high => "$clock = '1'", low => "$clock = '0'");
        my $when = $when{$reg->{edge}} // $when{pos};
        my @sens = ($clock);
        my $latch = $reg->{edge} eq 'high' || $reg->{edge} eq 'low';
        if ($latch) { push @sens, map { legal($_) } Kelvane::BoolEqn::names($tree); }
        my $assign = "$out <= $expr;";
        $assign = "if " . active($reg->{clockenable}, $reg->{lowenable}) . " then $assign end if;"
            if defined $reg->{clockenable};
        my @reset;
        push @reset, [active($reg->{clear}, $reg->{lowsetclear}), "$out <= $zero;"] if defined $reg->{clear};
        push @reset, [active($reg->{set}, $reg->{lowsetclear}), "$out <= $one;"] if defined $reg->{set};
        my $body = '';
        if ($reg->{async}) {
            push @sens, map { legal($reg->{$_}) } grep { defined $reg->{$_} } qw(clear set);
            my $kw = 'if';
            for my $r (@reset) { $body .= "    $kw $r->[0] then $r->[1]\n"; $kw = 'elsif'; }
            $body .= "    $kw $when then $assign\n    end if;\n";
        } else {
            $body .= "    if $when then\n";
            my $kw = 'if';
            for my $r (@reset) { $body .= "      $kw $r->[0] then $r->[1]\n"; $kw = 'elsif'; }
            $body .= @reset ? "      else $assign\n      end if;\n" : "      $assign\n";
            $body .= "    end if;\n";
        }
        my %seen;
        @sens = grep { !$seen{$_}++ } @sens;
        $code = "-- $name = $eqn, $reg->{kind} on $reg->{clock}\n"
              . "  ${out}_reg : process (" . join(', ', @sens) . ")\n  begin\n$body  end process;\n";
    }
    Kelvane::BoolEqn::set_prop($row, 'VHDLCode', $code);
}
