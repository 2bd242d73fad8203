# Shared pieces of the test-bench scripts: the data-file format (read by
# "addcolumns.pl" and by the generator), the file bindings of the diagrams,
# the project's associations, and reading the design's sources.
#
# Data files (see the help page "Test-bench data files"):
#   // a comment                       "//" to the end of the line
#   //% radix hex                      the file's default radix: bin, dec, hex, real
#   //% columns a[7:0]:hex b c:bin     the columns: name, bit range, radix
#   0f 1 0                              one row: a value per column
# The "//" comments keep the files readable by $readmemh and $readmemb.
package TestBenchData;
use strict;
use warnings;

my %kRadix = map { $_ => 1 } qw(bin dec hex real);

sub Slurp {
    my ($path) = @_;
    return undef unless defined $path && -f $path;
    open(my $fh, '<', $path) or return undef;
    local $/;
    my $text = <$fh>;
    close $fh;
    return $text;
}

# Writes beside the target and renames, so a failed write keeps the old file.
sub WriteText {
    my ($path, $text) = @_;
    my $tmp = "$path.tmp$$";
    open(my $fh, '>', $tmp) or die "$path cannot be written: $!\n";
    print {$fh} $text or die "$path cannot be written: $!\n";
    close $fh or die "$path cannot be written: $!\n";
    rename($tmp, $path) or do { unlink $tmp; die "$path cannot be written: $!\n" };
    return;
}

# ReadDataFile(path): { radix, columns => [{name, msb, lsb, radix, rangeFromFile,
# radixFromFile}], rows => count } or dies with "line N: message".
sub ReadDataFile {
    my ($path) = @_;
    die "the file name is empty\n" unless defined $path && length $path;
    die "$path does not exist\n" unless -e $path;
    die "$path is not a regular file\n" unless -f $path;
    open(my $fh, '<', $path) or die "$path cannot be read: $!\n";
    my $info = { radix => undef, columns => undef, rows => 0 };
    my $n = 0;
    while (my $line = <$fh>) {
        ++$n;
        $line =~ s/\r?\n$//;
        if ($line =~ m{^\s*//%\s*(\w+)\s*(.*?)\s*$}) {
            my ($key, $rest) = (lc $1, $2);
            if ($key eq 'radix') {
                die "line $n: the radix \"$rest\" is not one of bin, dec, hex, real\n" unless $kRadix{ lc $rest };
                $info->{radix} = lc $rest;
            } elsif ($key eq 'columns') {
                die "line $n: a second column header\n" if $info->{columns};
                my @cols;
                my %seen;
                for my $word (split ' ', $rest) {
                    $word =~ /^([A-Za-z_][A-Za-z0-9_]*)(?:\[(\d+)(?::(\d+))?\])?(?::(\w+))?$/
                      or die "line $n: the column \"$word\" is not name, name[msb:lsb] or name[msb:lsb]:radix\n";
                    my ($name, $msb, $lsb, $radix) = ($1, $2, $3, $4);
                    die "line $n: the column $name is named twice\n" if $seen{$name}++;
                    die "line $n: the radix \"$radix\" of column $name is not one of bin, dec, hex, real\n"
                      if defined $radix && !$kRadix{ lc $radix };
                    $lsb = $msb if defined $msb && !defined $lsb;
                    push @cols, { name => $name, msb => $msb, lsb => $lsb, radix => defined $radix ? lc $radix : undef };
                }
                die "line $n: the column header names no column\n" unless @cols;
                $info->{columns} = \@cols;
            } else {
                die "line $n: \"//% $key\" is not a directive of data files (radix, columns)\n";
            }
            next;
        }
        $line =~ s{//.*$}{};
        next unless $line =~ /\S/;
        my @values = split ' ', $line;
        if (!$info->{columns}) {
            $info->{columns} = [ map { { name => "col$_" } } 1 .. @values ];
        }
        my $want = @{ $info->{columns} };
        die "line $n: " . scalar(@values) . " values, the header has $want columns\n" unless @values == $want;
        for my $i (0 .. $#values) {
            my $c = $info->{columns}[$i];
            my $r = $c->{radix} || $info->{radix} || 'hex';
            my $v = $values[$i];
            my $ok = $r eq 'hex' ? $v =~ /^[0-9a-fA-FxXzZ_]+$/
              : $r eq 'bin' ? $v =~ /^[01xXzZ_]+$/
              : $r eq 'dec' ? $v =~ /^-?\d+$/
              : $v =~ /^-?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/;
            die "line $n: \"$v\" in column $c->{name} is not a $r value\n" unless $ok;
        }
        ++$info->{rows};
    }
    close $fh;
    $info->{columns} ||= [];
    return $info;
}

sub Width {
    my ($msb, $lsb) = @_;
    return 1 unless defined $msb && $msb =~ /^\s*-?\d+/ && defined $lsb && $lsb =~ /^\s*-?\d+/;
    return abs($msb - $lsb) + 1;
}

# The project's associations for the bench: handle => { type, file,
# columns [{name, msb, lsb, width, radix, index}], width, rows, radix }.
sub Associations {
    my ($ci, $language) = @_;
    my %out;
    my @lists = ([ 'Signal Input', $ci->GetInputFileAssocIter ], [ 'Sample Output', $ci->GetOutputFileAssocIter ],
        [ 'Store in Memory', $ci->GetRamFileAssocIter ]);
    for my $l (@lists) {
        my ($type, $it) = @$l;
        while ($it && $it->NotAtTail) {
            my $a = $it->PostInc or last;
            my $handle = $a->GetFileHandle;
            $handle =~ s/^\s+|\s+$//g;
            next unless length $handle;
            my $e = { type => $type, handle => $handle, file => $a->GetFileName, radix => 'hex', columns => [], width => 1, rows => 0 };
            my $info = eval { ReadDataFile($e->{file}) };
            $e->{radix} = $info->{radix} if $info && $info->{radix};
            $e->{rows} = $info->{rows} if $info;
            my $ci2 = $a->GetColumnIter;
            my $index = 0;
            while ($ci2 && $ci2->NotAtTail) {
                my $c = $ci2->PostInc or last;
                my ($msb, $lsb) = ($c->GetMSB, $c->GetLSB);
                my $radix = lc($c->GetRadix || $e->{radix});
                $radix = 'dec' if $radix eq 'integer';
                push @{ $e->{columns} }, { name => $c->GetColumnName, msb => $msb, lsb => $lsb,
                    width => $radix eq 'dec' || $radix eq 'real' ? 32 : Width($msb, $lsb), radix => $radix, index => $index++ };
            }
            for my $c (@{ $e->{columns} }) { $e->{width} = $c->{width} if $c->{width} > $e->{width}; }
            $out{$type}{$handle} = $e;
        }
    }
    return \%out;
}

# A file-binding text @handle[row].column[msb:lsb]: { handle, row, column,
# msb, lsb } or undef.
sub ParseBinding {
    my ($text) = @_;
    return undef unless defined $text && $text =~ /^\@/;
    (my $t = $text) =~ s/\@//g;
    $t =~ /^([^.\[]+)(?:\[([^\]]*)\])?(?:\.([^\[]*))?(?:\[(\d+)(?::(\d+))?\])?\s*$/ or return undef;
    my ($handle, $row, $column, $msb, $lsb) = ($1, $2, $3, $4, $5);
    $lsb = $msb if defined $msb && !defined $lsb;
    $row = 'read pointer' unless defined $row && length $row;
    return { handle => $handle, row => $row, column => $column, msb => $msb, lsb => $lsb };
}

# A value text of a radix as a string of bits, width bits long (x and z
# digits kept); undef for a value that is no number of that radix.
sub ToBits {
    my ($value, $radix, $width) = @_;
    $value = '' unless defined $value;
    $value =~ s/_//g;
    my $bits;
    if ($radix eq 'hex') {
        return undef unless $value =~ /^[0-9a-fA-FxXzZ]+$/;
        $bits = join '', map { /[xX]/ ? 'xxxx' : /[zZ]/ ? 'zzzz' : sprintf('%04b', hex $_) } split //, $value;
    } elsif ($radix eq 'bin') {
        return undef unless $value =~ /^[01xXzZ]+$/;
        $bits = lc $value;
    } elsif ($radix eq 'dec' || $radix eq 'integer') {
        return undef unless $value =~ /^-?\d+$/;
        my $v = $value < 0 ? (2**$width + $value) : $value;
        $bits = '';
        for (1 .. $width) { $bits = ($v % 2) . $bits; $v = int($v / 2); }
    } else {
        return undef;
    }
    if (length $bits > $width) { $bits = substr($bits, -$width); }
    elsif (length $bits < $width) {
        my $fill = $bits =~ /^[xz]/ ? substr($bits, 0, 1) : '0';
        $bits = ($fill x ($width - length $bits)) . $bits;
    }
    return $bits;
}

# --- the design's sources ---------------------------------------------------

sub StripVerilogComments {
    my ($t) = @_;
    $t =~ s{/\*.*?\*/}{ }gs;
    $t =~ s{//[^\n]*}{}g;
    return $t;
}

sub VerilogModules {
    my ($text) = @_;
    my $t = StripVerilogComments($text);
    my @mods;
    while ($t =~ /\bmodule\s+([A-Za-z_][\w\$]*)\s*(.*?)\bendmodule\b/gs) {
        my ($name, $body) = ($1, $2);
        my (%dir, @order);
        if ($body =~ /^\s*(?:#\s*\(.*?\)\s*)?\((.*?)\)\s*;/s) {
            for my $p (split /,/, $1) {
                $p =~ s/^\s+|\s+$//g;
                my ($d, $r, $n) = $p =~ /^(?:(input|output|inout)\s+)?(?:(?:wire|reg|signed)\s+)*(?:\[\s*(-?\d+\s*:\s*-?\d+)\s*\]\s*)?([A-Za-z_][\w\$]*)$/;
                next unless defined $n;
                push @order, $n;
                $dir{$n} = { dir => $d, range => $r } if $d;
            }
        }
        while ($body =~ /\b(input|output|inout)\s+(?:(?:wire|reg|signed)\s+)*(?:\[\s*(-?\d+)\s*:\s*(-?\d+)\s*\]\s*)?([^;]*);/g) {
            my ($d, $msb, $lsb, $names) = ($1, $2, $3, $4);
            for my $n (split /\s*,\s*/, $names) {
                $n =~ s/^\s+|\s+$//g;
                next unless $n =~ /^[A-Za-z_][\w\$]*$/;
                $dir{$n} = { dir => $d, range => defined $msb ? "$msb:$lsb" : undef };
            }
        }
        my @ports;
        for my $n (@order) {
            my $p = $dir{$n} or next;
            my ($msb, $lsb) = defined $p->{range} ? split(/\s*:\s*/, $p->{range}) : (0, 0);
            push @ports, { name => $n, dir => $p->{dir}, msb => $msb, lsb => $lsb };
        }
        push @mods, { name => $name, ports => \@ports, body => $body };
    }
    return @mods;
}

sub VerilogInstances {
    my ($text) = @_;
    my $t = StripVerilogComments($text);
    my @names;
    my %kw = map { $_ => 1 } qw(module input output inout wire reg assign always initial begin end if else case
      endcase for while repeat forever task endtask function endfunction parameter integer real time event or and not
      nand nor xor xnor buf bufif0 bufif1 notif0 notif1 supply0 supply1 tri defparam);
    while ($t =~ /\b([A-Za-z_][\w\$]*)\s+(?:#\s*\([^;]*?\)\s*)?[A-Za-z_][\w\$]*\s*\(/g) {
        push @names, $1 unless $kw{$1};
    }
    return @names;
}

sub VhdlEntities {
    my ($text) = @_;
    (my $t = $text) =~ s/--[^\n]*//g;
    my @ents;
    while ($t =~ /\bentity\s+(\w+)\s+is\s+(.*?)\bend\b/gsi) {
        my ($name, $body) = ($1, $2);
        my @ports;
        if ($body =~ /\bport\s*\((.*)\)\s*;/si) {
            for my $decl (split /;/, $1) {
                my ($names, $dir, $type) = $decl =~ /^\s*([\w\s,]+?)\s*:\s*(in|out|inout|buffer)\s+(.*?)\s*$/si or next;
                my ($msb, $lsb) = (0, 0);
                if ($type =~ /\(\s*(\d+)\s+(?:downto|to)\s+(\d+)\s*\)/i) { ($msb, $lsb) = ($1, $2); }
                my $vector = $type =~ /vector/i;
                for my $n (split /\s*,\s*/, $names) {
                    $n =~ s/^\s+|\s+$//g;
                    push @ports, { name => $n, dir => lc $dir eq 'in' ? 'input' : lc $dir eq 'inout' ? 'inout' : 'output',
                        msb => $msb, lsb => $lsb, vector => $vector, type => $type };
                }
            }
        }
        push @ents, { name => $name, ports => \@ports };
    }
    return @ents;
}

sub VhdlInstances {
    my ($text) = @_;
    (my $t = $text) =~ s/--[^\n]*//g;
    my @names;
    push @names, $1 while $t =~ /:\s*entity\s+(?:\w+\.)?(\w+)/gi;
    push @names, $1 while $t =~ /\w+\s*:\s*(?:component\s+)?(\w+)\s+(?:generic|port)\s+map/gi;
    return @names;
}

1;
