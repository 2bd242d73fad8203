# Search and Replace Signal Names: every row whose name contains the text
# asked for gets it replaced (plain text, not a pattern; case matters).
use strict;
use warnings;

Kelvane::ReplaceNames::run();

package Kelvane::ReplaceNames;

sub run {
    my $find = qor::AppInputDialog('Text to search for in the signal names:', 'Search and Replace Signal Names', '', 'ReplaceSignalFind');
    return if !defined $find || $find eq '';
    my $with = qor::AppInputDialog("Replace \"$find\" with:", 'Search and Replace Signal Names', '', 'ReplaceSignalWith');
    return unless defined $with;
    my $it = qor::NewSigObjIterator(qor::GetScrSignals());
    my @renamed;
    while (defined(my $r = $it->PostInc)) {
        my $old = $r->GetName;
        (my $new = $old) =~ s/\Q$find\E/$with/g;
        next if $new eq $old;
        $r->SetName($new);
        push @renamed, "$old -> " . $r->GetName;
    }
    print STDERR "$_\n" for @renamed;
    if (@renamed) {
        qor::SetDirtyFlag(1);
        qor::UnkinkAndRepaint();
        # The names are drawn in the label pane, which the edges' repaint
        # leaves alone: the whole view is drawn again.
        my $view = qor::GetDgmView();
        $view->RedrawDgm if defined $view;
    }
    qor::AppMessageBox(scalar(@renamed) . " signal name(s) changed.", 'Search and Replace Signal Names');
}
