# The data-file reader: runs when a data file is associated with the test
# bench or checked again.  It reads the header of the current association's
# file (see TestBenchData.pm and the help page on data files) and records
# the file's columns, their bit ranges and radixes, the file's default radix
# and whether the file could be read.
use strict;
use warnings;
require TestBenchData;

sub AddColumnsToCurrentAssociation {
    my $project = qor::GetSimulationProject() or return;
    my $assoc = $project->GetComponentInformation->GetCurrentFileAssocNode or return;
    my $file = $assoc->GetFileName;
    $file =~ s/^\s+|\s+$//g;
    my $info = eval { TestBenchData::ReadDataFile($file) };
    if (!$info) {
        my $why = $@;
        $why =~ s/\s+$//;
        my $text = $why =~ /^line \d+/ ? "$file, $why" : $why;
        print STDERR "addcolumns.pl: $text\n";
        $assoc->SetFileError("The data file of \"" . $assoc->GetFileHandle . "\" cannot be used:\n$text");
        return;
    }
    $assoc->SetNoFileError;
    my %wanted = map { $_->{name} => 1 } @{ $info->{columns} };
    my @stale;
    my $it = $assoc->GetColumnIter;
    while ($it && $it->NotAtTail) {
        my $c = $it->PostInc or last;
        push @stale, $c->GetColumnName unless $wanted{ $c->GetColumnName };
    }
    $assoc->RemoveColumnNode($_) for @stale;
    my $number = 0;
    for my $col (@{ $info->{columns} }) {
        $assoc->AddColumnNode($col->{name}, $number);
        my $c = $assoc->FindColumnNode($col->{name}) or next;
        $c->SetColumnNumber($number) if $c->GetColumnNumber != $number;
        ++$number;
        if (defined $col->{msb}) {
            $c->SetMSB($col->{msb});
            $c->SetLSB($col->{lsb});
            $c->SetBitInfoByFile(1);
        }
        my $radix = $col->{radix} || $info->{radix};
        if (defined $radix) {
            $c->SetRadix($radix);
            $c->SetRadixByFile(1);
        }
    }
    $assoc->SetColumnCount(scalar @{ $info->{columns} });
    $assoc->SetDefaultRadix($info->{radix}) if defined $info->{radix};
    return;
}

AddColumnsToCurrentAssociation();
1;
