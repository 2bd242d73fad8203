# The program's persistent evaluator: every script the program runs is
# compiled once into a package of its own and kept, so a second run of the
# same script costs a call, not a compile.  A script file that changed on disk
# is compiled again.
package Embed::Persistent;
use strict;
use warnings;
use Symbol qw(delete_package);

our %Cache;
# Scripts compiled at least once in this interpreter.
our %Compiled;
our $OutputFile;
our $StdinFile;
# The package of the script run last (the program lets go of what its
# lexicals still hold once it has ended).
our $LastPackage;

# The program's shared script modules live in lib/ beside this file.
BEGIN {
    my $dir = __FILE__;
    $dir =~ s{[^/]*$}{};
    unshift @INC, "${dir}lib" if length $dir && -d "${dir}lib";
}

# A script's "exit" ends the script, never the program.
BEGIN {
    *CORE::GLOBAL::exit = sub (;$) {
        die bless { status => (@_ ? $_[0] : 0) }, 'Embed::Persistent::Exit';
    };
}

sub package_name {
    my ($path) = @_;
    my $name = $path;
    $name =~ s/([^A-Za-z0-9\/])/sprintf("_%02x", ord($1))/eg;
    $name =~ s{/(\d)}{sprintf("/_%02x", ord($1))}eg;
    $name =~ s{/+}{::}g;
    $name =~ s/^:*/Embed::Script::/;
    return $name;
}

sub compile_file {
    my ($path) = @_;
    my $package = package_name($path);
    my $mtime = -M $path;
    die "Cannot read the script $path: $!\n" unless defined $mtime;
    return $package if defined $Cache{$package} && $Cache{$package}{mtime} == $mtime;
    open(my $fh, '<', $path) or die "Cannot read the script $path: $!\n";
    my $code = do { local $/; <$fh> };
    close($fh);
    # Text after __END__ or __DATA__ is not code; a sub body cannot hold it.
    $code =~ s/^__(?:END|DATA)__\b.*//ms;
    delete_package($package) if defined $Cache{$package};
    # The closing brace of the wrapper is numbered as the script's last line,
    # so an error found at the end of the file (a brace left open) names the
    # line the user's own file ends with.
    my $lines = ($code =~ tr/\n//);
    $lines++ if length($code) && substr($code, -1) ne "\n";
    $lines = 1 if $lines < 1;
    my $source = "package $package; sub handler {\n#line 1 \"$path\"\n$code\n#line $lines \"$path\"\n;}";
    {
        no strict;
        no warnings;
        # A script compiled again replaces the subs it defined the last time
        # (those of a package it names stay when its own package goes).
        local $SIG{__WARN__} = $Compiled{$path} ? sub {
            my ($message) = @_;
            warn $message unless $message =~ /^Subroutine \S+ redefined at \Q$path\E line \d+\.$/;
        } : $SIG{__WARN__};
        eval $source;
    }
    $Compiled{$path} = 1 unless $@;
    die $@ if $@;
    $Cache{$package}{mtime} = $mtime;
    return $package;
}

# eval_file(path, delete, [output file]): runs the script; an export filter
# finds its output file in $ARGV[0] and in $Embed::Persistent::OutputFile.
# What an export filter prints on standard output becomes the output file
# when the filter wrote no file of its own; otherwise it goes to the log.
# A filter that leaves no output file at all has failed.
sub eval_file {
    my ($path, $delete, $output) = @_;
    my $package = compile_file($path);
    $LastPackage = $delete ? undef : $package;
    local $OutputFile = $output;
    local @ARGV = defined $output ? ($output) : ();
    my $printed = '';
    my $run = sub { my $done = eval { no strict 'refs'; &{"${package}::handler"}(); 1 }; return ($done, $@); };
    my ($ok, $error);
    if (defined $output) {
        # The program's own standard output (descriptor 1) stays open: the
        # script prints into a handle of its own for the length of the run.
        local *STDOUT;
        open(STDOUT, '>', \$printed) or die "Cannot catch the standard output of $path: $!\n";
        ($ok, $error) = $run->();
        close(STDOUT);
    } else {
        # Standard output and standard error share the script log: buffered,
        # every line printed to STDOUT would land after every STDERR line.
        my $was = select(STDOUT);
        my $flushed = $|;
        $| = 1;
        select($was);
        ($ok, $error) = $run->();
        $was = select(STDOUT);
        $| = $flushed;
        select($was);
    }
    if ($delete) {
        delete_package($package);
        delete $Cache{$package};
    }
    if (!$ok) {
        if (ref($error) eq 'Embed::Persistent::Exit') {
            my $status = $error->{status} // 0;
            die "$path: exit($status)\n" if $status;
        } else {
            die $error;
        }
    }
    if (defined $output) {
        if (length $printed) {
            if (-s $output) {
                print STDERR $printed;
            } else {
                open(my $fh, '>', $output) or die "Cannot write $output: $!\n";
                print $fh $printed;
                close($fh) or die "Cannot write $output: $!\n";
            }
        }
        die "$path wrote no output file $output\n" unless -e $output;
    }
    return;
}

# load_file_no_eval(paths...): compiles the scripts that exist, runs none.
sub load_file_no_eval {
    for my $path (@_) {
        next unless -f $path;
        eval { compile_file($path); 1 } or warn $@;
    }
    return;
}

1;
