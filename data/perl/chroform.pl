# Translates the formulas of Chrono parameter files into the program's
# expression language, one text per call of ChroForm::ProcessFormula(name,
# formula, "min" or "max").  Chrono writes MIN()/MAX() in capitals, names
# with their arguments (f(a,b), which the program names f(a_b)), and
# references to a parameter's own limits as name.min and name.max.
use strict;
use warnings;

package ChroForm;

sub ProcessFormula {
    my ($name, $text, $which) = @_;
    return '' unless defined $text;
    my $f = $text;
    $f =~ s/^\s+|\s+$//g;
    # The limit a formula is evaluated for: .min/.max references read that.
    $f =~ s/\b(MIN|MAX|ABS)\s*\(/lc($1) . '('/ge;
    $f =~ s/\.(?:MIN|Min)\b/.min/g;
    $f =~ s/\.(?:MAX|Max)\b/.max/g;
    # Parameter names with arguments: the commas inside become "_".
    $f =~ s/\b([A-Za-z_]\w*)\(([^()]*,[^()]*)\)/my ($n, $a) = ($1, $2); $n =~ m{^(min|max|abs)$} ? "$n($a)" : do { $a =~ s{\s*,\s*}{_}g; "$n($a)" }/ge;
    return $f;
}

1;
