# The test-bench generator of the program's script layer.
#
# ProcessProject (run by "processproject.pl") rebuilds the macro table of
# the project's diagrams and, during Export Test Bench, opens every diagram
# of the project, reads its rows, samples, markers and delays and writes the
# test bench from the project's template.  ProcessDiagram and RebuildProject
# serve the two hook scripts; SampleCode gives View HDL ("indirect.pl") a
# sample's lines of the bench, with or without a project.  What the program reads back afterwards is
# kept in DiagramCacheList.pm.
#
# A bench consists of
#   - the design's top module (or entity) with a bench signal per port,
#   - the clocks of the diagrams, as the program writes them, gated by
#     tb_status,
#   - per diagram a task (Verilog) or procedure (VHDL) that drives the
#     stimulus rows with the diagram's waveforms, checks every sample and
#     writes sampled values to their data files, and the run modes
#     NAME_looping, NAME_nowait and NAME_looping_nowait,
#   - the data files: read into memories at the start, written row by row.
# Messages name the diagram, the sample and its time in the diagram.
package TestBenchGenerator;
use strict;
use warnings;
use POSIX ();
require DiagramCacheList;
require TestBenchData;

my @kUnits = qw(fs ps ns us ms s);

sub Log { print STDERR "processproject.pl: ", @_, "\n"; return; }

# --- the project ---------------------------------------------------------

sub ProjectFiles {
    my @files;
    my $it = qor::GetProjectFileListIter();
    while ($it && $it->NotAtTail) {
        my $f = $it->PostInc or last;
        my $name = $f->GetFileName or next;
        push @files, $name->GetFullFileName;
    }
    return @files;
}

sub BaseName {
    my ($path) = @_;
    my $b = $path;
    $b =~ s{.*/}{};
    $b =~ s{\.[^.]*$}{};
    return $b;
}

# A diagram's macro name: a legal identifier in both languages.
sub MacroName {
    my ($path) = @_;
    my $n = BaseName($path);
    $n =~ s/[^A-Za-z0-9_]/_/g;
    $n = "d_$n" if $n !~ /^[A-Za-z]/;
    $n =~ s/_+$//;
    $n =~ s/__+/_/g;
    return $n;
}

sub Language {
    my $p = qor::GetSimulationProject();
    my $l = $p ? lc($p->GetSimulationLanguage) : 'verilog';
    return $l eq 'vhdl' ? 'vhdl' : $l eq 'vera' ? 'vera' : 'verilog';
}

# The language a template is written in, by its extension as the template
# dialog gives it.
sub TemplateLanguage {
    my ($file) = @_;
    return $file =~ /\.vhdl?$/i ? 'vhdl' : $file =~ /\.vr$/i ? 'vera' : 'verilog';
}

sub LanguageName {
    my ($language) = @_;
    return { verilog => 'Verilog', vhdl => 'VHDL', vera => 'Vera' }->{$language};
}

# --- hook entry points ----------------------------------------------------

# A macro's inputs are the diagram's state variables and the parameters
# whose values its caller applies, named as the bench names them.
sub RegisterMacros {
    my (@diagrams) = @_;
    my $language = Language();
    for my $d (@diagrams) {
        my @stored = map { $_->{name} } grep { $_->{file} && $_->{file}{type} eq 'Store in Memory' } @{ $d->{samples} || [] };
        # A Vera bench takes no inputs (see TestBenchVera).
        my @state = $language eq 'vera' ? () : map { InputName($_->{name}, $language eq 'vhdl') } @{ $d->{stateInputs} || [] };
        my @parms = $language eq 'vera' ? () : map { InputName($_->{name}, $language eq 'vhdl') } @{ $d->{parmInputs} || [] };
        DiagramCacheList::AddApplyMacro($d->{macro}, \@state, \@parms, \@stored);
    }
    return;
}

sub InputName {
    my ($name, $vhdl) = @_;
    my $n = $vhdl ? qor::MakeLegalVhdlName($name) : qor::MakeLegalVerilogName($name);
    $n = $name unless defined $n && length $n;
    $n =~ s/\s+$//;
    return $n;
}

sub ProcessProject {
    my @files = ProjectFiles();
    my @diagramFiles = grep { qor::IsDiagramFile($_) } @files;
    if (!qor::IsGeneratingTestBench()) {
        # Opening the project: the diagrams are not opened, their names
        # are the macros.
        RegisterMacros(map { { macro => MacroName($_), samples => [] } } @diagramFiles);
        return;
    }
    if (!qor::GetSimulationProject()) {
        Log("no simulation project is open; no test bench was written.");
        DiagramCacheList::SetTestBenchResult(undef, "No simulation project is open; no test bench was written.");
        return;
    }
    my $language = Language();
    my @templates = grep { qor::IsTemplateFile($_) } @files;
    if (!@templates) {
        Log("the project holds no template file; no test bench was written.");
        DiagramCacheList::SetTestBenchResult(undef, "The project holds no template file; no test bench was written.");
        return;
    }
    # A project may hold a template per language; the bench is written
    # from the one in the project's language.
    my ($template) = grep { TemplateLanguage($_) eq $language } @templates;
    if (!defined $template) {
        my $names = join(", ", map { my $n = $_; $n =~ s{.*/}{}; $n } @templates);
        my $why = "The project's template $names is written in " . LanguageName(TemplateLanguage($templates[0]))
          . ", but the project's language is " . qor::GetSimulationProject()->GetSimulationLanguageDialect()
          . "; no test bench was written.\nAdd a " . LanguageName($language)
          . " template with \"Copy Harrowquill Template File...\" in the project window's context menu.";
        Log($why);
        DiagramCacheList::SetTestBenchResult(undef, $why);
        return;
    }
    my @diagrams;
    for my $file (@diagramFiles) {
        if (!qor::OpenFile($file)) {
            Log("$file: the diagram could not be opened; it is left out of the test bench.");
            next;
        }
        push @diagrams, ReadDiagram($file);
    }
    RegisterMacros(@diagrams);
    DeclareRows(@diagrams);
    my $bench = eval { WriteBench($template, $language, \@files, \@diagrams) };
    if (!defined $bench) {
        (my $why = $@) =~ s/\s+$//;
        Log("no test bench was written: $why");
        DiagramCacheList::SetTestBenchResult(undef, "No test bench was written: $why");
        return;
    }
    Log("wrote the test bench $bench");
    DiagramCacheList::SetTestBenchResult($bench, CheckBench($bench, $language, \@files, $template));
    return;
}

# The program's own Verilog compiler, or GHDL for VHDL, reads the bench
# with the project's sources: undef when it compiles, else the reason.
sub CheckBench {
    my ($bench, $language, $files, $template) = @_;
    my @sources = grep { !qor::IsDiagramFile($_) && !qor::IsTemplateFile($_) && $_ ne $bench && $_ ne $template } @$files;
    my @command;
    require File::Temp;
    my $work = File::Temp::tempdir(CLEANUP => 1);
    if ($language eq 'verilog') {
        @sources = grep { /\.(v|vl|ver)$/i && !IsBenchSource($_) } @sources;
        my $dir = qor::GetExecutionDirectory() // '';
        my $drel = "${dir}drelcmd";
        if (!-x $drel) {
            Log("the bench was not compiled: the program's simulator $drel is missing.");
            return undef;
        }
        @command = ($drel, '-c', $bench, @sources);
    } elsif ($language eq 'vhdl') {
        @sources = grep { /\.vhdl?$/i && !IsBenchSource($_) } @sources;
        my ($ghdl) = grep { -x "$_/ghdl" } split /:/, ($ENV{PATH} // '');
        if (!defined $ghdl) {
            Log("the bench was not compiled: GHDL is not installed.");
            return undef;
        }
        @command = ("$ghdl/ghdl", '-a', "--workdir=$work", @sources, $bench);
    } else {
        return undef;
    }
    my ($status, $output) = RunCommand($work, @command);
    return undef if $status == 0;
    my @lines = grep { /\S/ && !/^(Beginning|Finished) Phase/ } split /\n/, $output;
    splice(@lines, 8) if @lines > 8;
    Log("the bench $bench does not compile:\n" . join("\n", @lines));
    return "The test bench $bench does not compile:\n" . join("\n", @lines);
}

# A source that a bench of the generator's or of the user's fills alone.
sub IsBenchSource {
    my ($f) = @_;
    my $text = TestBenchData::Slurp($f);
    return 0 unless defined $text;
    return 1 if $text =~ /\A(?:\/\/|--) Test bench written by /;
    if ($f =~ /\.vhdl?$/i) {
        my @found = TestBenchData::VhdlEntities($text);
        return @found && TestBenchData::VhdlInstances($text) && !grep { @{ $_->{ports} } } @found;
    }
    my @mods = TestBenchData::VerilogModules($text);
    return @mods && !grep { @{ $_->{ports} } || !TestBenchData::VerilogInstances("module x;$_->{body}endmodule") } @mods;
}

# Runs a program from its argument vector in a folder; its exit status and
# what it wrote on both outputs.
sub RunCommand {
    my ($dir, @command) = @_;
    my $pid = open(my $out, '-|');
    return (-1, "$command[0] cannot be started: $!") unless defined $pid;
    if (!$pid) {
        open(STDERR, '>&', \*STDOUT);
        open(STDIN, '<', '/dev/null');
        chdir $dir;
        exec { $command[0] } @command or print "$command[0] cannot be started: $!\n";
        POSIX::_exit(127);
    }
    local $/;
    my $text = <$out> // '';
    close $out;
    return ($? >> 8 || $? & 127 ? ($? >> 8 || 1) : 0, $text);
}

sub ProcessDiagram {
    my $file = DiagramFile();
    if (!defined $file) {
        # An untitled diagram is no file of the project: it has no macro yet.
        Log("the active diagram has not been saved; its macro is made when it is.");
        return;
    }
    my $d = ReadDiagram($file);
    RegisterMacros($d);
    DeclareRows($d);
    return;
}

# The diagrams' rows and clocks are signals the bench declares.
sub DeclareRows {
    for my $d (@_) { DiagramCacheList::DeclareSignal($_->{name}) for @{ $d->{rows} }, @{ $d->{clocks} }; }
    return;
}

# The active diagram's file as a path; undef when no diagram is open or it
# has never been saved.
sub DiagramFile {
    my $view = qor::GetDgmView() or return undef;
    my $name = $view->GetFileName;
    return undef unless defined $name;
    my $path = ref $name ? $name->GetFullFileName : $name;
    return defined $path && length $path ? $path : undef;
}

sub RebuildProject {
    RegisterMacros(map { { macro => MacroName($_), samples => [] } } grep { qor::IsDiagramFile($_) } ProjectFiles());
    return;
}

# --- reading the active diagram --------------------------------------------

sub PropValue {
    my ($props, $name) = @_;
    return undef unless $props;
    my $p = $props->Find($name) or return undef;
    my $v = $p->GetValue;
    return undef unless defined $v;
    $v =~ s/^\s+|\s+$//g;
    return length $v ? $v : undef;
}

# The time of an event by the project's delay selection, in base units.
sub EventTime {
    my ($e, $delay) = @_;
    my ($min, $max) = ($e->GetMinTime, $e->GetMaxTime);
    return $delay == 0 ? $min : $delay == 2 ? $max : ($min + $max) / 2.0;
}

sub ReadDiagram {
    my ($file) = @_;
    my $project = qor::GetSimulationProject();
    my $delay = $project ? $project->GetDelayType : 1;
    # The clocks' declarations give the diagram's output end as their stop
    # time: it is worked out before the first row is read.
    qor::GetLastOutputTime();
    my $d = { file => $file, macro => MacroName($file), rows => [], clocks => [], samples => [], markers => [], delays => [],
        stateInputs => [], parmInputs => [], applied => [] };
    my $rows = qor::GetScrSignals();
    my $it = qor::NewSigObjIterator($rows);
    while ($it->NotAtTail) {
        my $r = $it->PostInc or last;
        my $name = $r->GetName;
        next unless defined $name && length $name && $name =~ /\S/;
        next if $r->IsBus;    # a bus groups rows that are written on their own
        if ($r->IsClock) {
            my $c = $r->ToClock;
            push @{ $d->{clocks} }, { name => $name, clock => $c,
                verilog => qor::GetVerilogClockDeclarationString($c), vhdl => qor::GetVhdlClockDeclarationString($c, 1) };
            next;
        }
        my $s = $r->ToSignal or next;
        my @ev;
        my $e = $s->NewFirstEventI;
        while ($e && $e->NotAtTail) {
            push @ev, { t => EventTime($e, $delay), min => $e->GetMinTime, max => $e->GetMaxTime, state => $e->GetState, ex => $e->GetExStateRaw };
            $e->Inc;
        }
        # What the bench drives: the program's own reading of the row, each
        # edge at the time of the delay selection, a segment per event.
        my ($until, @flat) = $s->GetSegments(0, $delay == 0 || $delay == 2 ? $delay : 1, 1);
        my @drive;
        while (my ($t, $state, $ex) = splice(@flat, 0, 3)) { push @drive, { t => $t, state => $state, ex => $ex }; }
        my $props = $r->GetPropList;
        my $action = PropValue($props, 'SignalActionType') // 0;
        $action = $action =~ /^\d+$/ ? $action + 0 : 0;
        push @{ $d->{rows} }, { name => $name, signal => $s, msb => $r->GetMSB, lsb => $r->GetLSB,
            width => $r->GetBitSize || 1, radix => lc($r->GetRadix || 'bin'), direction => lc($r->GetDirection || ''),
            events => \@ev, drive => \@drive, watched => $action == 1 || $action == 2 || $action == 3, compare => $action == 3,
            tolerance => [ map { ToleranceOf(PropValue($props, $_)) } 'PosTolerance', 'NegTolerance' ] };
    }
    my %rowOf = map { $_->{name} => $_ } @{ $d->{rows} };
    # A segment whose value is a state variable ($$NAME) takes it from the
    # macro's caller: an input as wide as its widest row.
    my %stateVar;
    for my $r (@{ $d->{rows} }) {
        for my $e (@{ $r->{events} }) {
            next unless $e->{state} eq 'V' && defined $e->{ex} && $e->{ex} =~ /^\$\$(.+?)\s*$/;
            my $v = $stateVar{$1} ||= do { push @{ $d->{stateInputs} }, { name => $1, width => 1 }; $d->{stateInputs}[-1] };
            $v->{width} = $r->{width} if $r->{width} > $v->{width};
        }
    }
    my $si = qor::GetSampleListIter();
    while ($si && $si->NotAtTail) {
        my $p = $si->Current or last;
        $si->PostInc;
        my $s = $p->ToSample or next;
        my $end = $p->GetEndingEvent;
        my $rowName = $end && $end->GetSignalI && $end->GetSignalI->Current ? $end->GetSignalI->Current->GetName : undef;
        next unless defined $rowName && $rowOf{$rowName};
        my $props = $p->GetPropList;
        my ($tmin, $tmax) = ($s->GetMinSampleTime, $s->GetMaxSampleTime);
        my $row = $rowOf{$rowName};
        $row->{sampled} = 1;
        my $sample = { name => $p->GetName, row => $row, t => $tmin, tmax => $tmax,
            expected => StateAt($row, $tmin),
            if => $s->GetIfRoutine, ifText => $s->GetIfText,
            then => $s->GetThenRoutine, thenText => $s->GetThenText, thenSeverity => $s->GetThenSeverityLevel,
            else => $s->GetElseRoutine, elseText => $s->GetElseText, elseSeverity => $s->GetElseSeverityLevel,
            fullExpect => uc(PropValue($props, 'FullExpect') || '') eq 'TRUE' };
        if ($s->IsFileOutputEnabled) {
            my $handle = PropValue($props, 'SampleFileHandle');
            if (defined $handle) {
                $sample->{file} = { handle => $handle, type => PropValue($props, 'SampleFileType') || 'Sample Output',
                    row => PropValue($props, 'SampleRowExpression'), column => PropValue($props, 'SampleFileColumn'),
                    msb => PropValue($props, 'SampleFileMSB'), lsb => PropValue($props, 'SampleFileLSB') };
            }
        }
        for my $branch ('then', 'else') {
            my $di = $branch eq "then" ? $s->GetThenSampleDelayIter : $s->GetElseSampleDelayIter;
            while ($di && $di->NotAtTail) {
                my $sd = $di->PostInc or last;
                my $edge = TParmPtr::GetEndingEvent($sd) or next;
                my $row = $edge->GetSignalI && $edge->GetSignalI->Current ? $edge->GetSignalI->Current->GetName : undef;
                my $ei = $edge->GetEventI;
                push @{ $sample->{delayed}{$branch} }, { row => $row, t => EventTime($ei, $delay) } if defined $row && $ei;
            }
            my $ti = $branch eq "then" ? $s->GetThenTriggeredSampleIter : $s->GetElseTriggeredSampleIter;
            while ($ti && $ti->NotAtTail) {
                my $ts = $ti->PostInc or last;
                push @{ $sample->{triggered}{$branch} }, TParmPtr::GetName($ts);
            }
        }
        push @{ $d->{samples} }, $sample;
    }
    push @{ $d->{samples} }, CompareWindows($_) for grep { $_->{compare} } @{ $d->{rows} };
    my $mi = qor::GetMarkerListIter();
    my $end;
    while ($mi && $mi->NotAtTail) {
        my $a = $mi->Current or last;
        $mi->PostInc;
        my $m = $a->ToTimeMarker or next;
        my $type = $m->GetMarkerType || '';
        my $t = $a->GetTime;
        if ($type eq 'End Diagram') {
            $end = $t if !defined $end || $t < $end;
            next;
        }
        my $code = $m->GetHDLCode;
        push @{ $d->{markers} }, { name => $m->GetName, type => $type, t => $t, code => $code } if defined $code && $code =~ /\S/;
    }
    my $di = qor::GetDelayListIter();
    while ($di && $di->NotAtTail) {
        my $p = $di->Current or last;
        $di->PostInc;
        my $props = $p->GetPropList;
        my $ending = $p->GetEndingEvent;
        my $ei = $ending ? $ending->GetEventI : undef;
        next unless $ei;
        # A delay whose value the macro's caller applies moves its ending
        # edge to that distance from its starting one.
        my $pd = TParmPtr::IsSampleDelay($p) ? undef : TParmPtr::GetParmData($p);
        if ($pd && uc(PropValue($pd->GetPropList, 'IsApplyInput') || '') eq 'TRUE') {
            my $start = $p->GetStartingEvent;
            my $si2 = $start ? $start->GetEventI : undef;
            my $row = $ending->GetSignalI && $ending->GetSignalI->Current ? $ending->GetSignalI->Current->GetName : undef;
            if ($si2 && defined $row) {
                my $t0 = EventTime($si2, $delay);
                my $t1 = EventTime($ei, $delay);
                push @{ $d->{applied} }, { parm => $pd->GetName, row => $row, start => $t0, t => $t1, value => $t1 - $t0 };
            }
        }
        my $cond = PropValue($props, 'BooleanExpression');
        next unless defined $cond && uc($cond) ne 'TRUE';
        push @{ $d->{delays} }, { name => $p->GetName, t => EventTime($ei, $delay), condition => $cond,
            timeout => PropValue($props, 'TimeoutValue') || '0', action => PropValue($props, 'TimeoutAction') || 'Do Edge Transition' };
    }
    my %parmSeen;
    for my $a (@{ $d->{applied} }) {
        push @{ $d->{parmInputs} }, { name => $a->{parm}, value => $a->{value} } unless $parmSeen{ $a->{parm} }++;
    }
    ReadSequence($d, \%rowOf);
    if (Language() eq 'vera') {
        # The program's own Vera texts of the clocks and parameters; they
        # belong to the diagram that is open now.
        $d->{vera} = { assignments => qor::GetVeraParmAssignmentsString(),
            declarations => [ map { qor::GetVeraClockParameterDeclarationsString($_->{clock}) } @{ $d->{clocks} } ],
            clocks => [ map { qor::GetVeraClockProcessString($_->{clock}) } @{ $d->{clocks} } ] };
    }
    my $last = 0;
    for my $r (@{ $d->{rows} }) { $last = $_->{t} > $last ? $_->{t} : $last for @{ $r->{events} }; }
    $last = $_->{tmax} > $last ? $_->{tmax} : $last for @{ $d->{samples} };
    $d->{lastEvent} = $last;
    $d->{end} = defined $end ? $end : $last;
    $d->{samples} = [ grep { !$_->{compare} || $_->{tmax} <= $d->{end} } @{ $d->{samples} } ];
    SettingsSwitches($d);
    return $d;
}

# The diagram's test-bench settings: a looping run ends after the timeout,
# counted in diagram lengths (0: never); with its sample code switched off the
# samples check nothing (their values still go to their output files), with
# its delay code off the delays wait for no condition, with its marker code
# off the markers' code is left out.
sub SettingsSwitches {
    my ($d) = @_;
    my $o = qor::GetOptions() or return;
    my $s = $o->GetDiagramTestBenchSettings or return;
    my $timeout = $s->GetTimeOutInDiagramLengths;
    $d->{timeout} = defined $timeout && $timeout =~ /^\d+$/ ? $timeout : 0;
    $d->{verbose} = { samples => $s->GetVerboseSamples ? 1 : 0, delays => $s->GetVerboseDelays ? 1 : 0,
        fileInput => $s->GetVerboseFileInput ? 1 : 0, sequence => $s->GetVerboseSequenceVerification ? 1 : 0 };
    # HDL files of the user's that the bench takes in: before the diagram's
    # code, and inside its declarations.
    for my $list (['before', $s->GetFilesBeforeDiagramModel], ['inside', $s->GetFilesInsideDiagramModelDeclarationSection]) {
        my ($key, $it) = @$list;
        $d->{$key} = [];
        while ($it && $it->NotAtTail) {
            my $f = $it->PostInc or last;
            my $path = $f->GetFullFileName;
            my $text = TestBenchData::Slurp($path);
            if (!defined $text) {
                Log("$d->{file}: the HDL file $path of the diagram's test-bench settings cannot be read; it is left out.");
                next;
            }
            push @{ $d->{$key} }, { file => $path, text => $text };
        }
    }
    if (!$s->GetAbortHdlCodeEnabled && Language() eq 'vhdl') {
        # Without abort code the bench has no timeouts, samples do not end
        # the diagram and an End Diagram marker does not cut it short.  Only
        # a VHDL bench can do without it (the settings dialog keeps it on
        # in the other languages).
        $d->{timeout} = 0;
        $d->{noAbort} = 1;
        $_->{timeout} = '0' for @{ $d->{delays} };
        for my $x (@{ $d->{samples} }) { $x->{$_} = 'DoNothing' for grep { ($x->{$_} // '') eq 'EndDiagramCode' } 'then', 'else'; }
        $d->{end} = $d->{lastEvent};
        Log("$d->{file}: the diagram's abort code is switched off: no timeouts, End Diagram samples or markers.");
    }
    if (!$s->GetSampleHdlCodeEnabled) {
        for my $x (@{ $d->{samples} }) { $x->{then} = $x->{else} = 'DoNothing'; $x->{unchecked} = 1; }
        Log("$d->{file}: the diagram's sample code is switched off; its samples check nothing.") if @{ $d->{samples} };
    }
    if (!$s->GetDelayHdlCodeEnabled && @{ $d->{delays} }) {
        $d->{delays} = [];
        Log("$d->{file}: the diagram's delay code is switched off; its delays wait for no condition.");
    }
    if (!$s->GetMarkerHdlCodeEnabled && @{ $d->{markers} }) {
        $d->{markers} = [];
        Log("$d->{file}: the diagram's marker code is switched off.");
    }
    return;
}

# The expected order of the edges of the edge-sensitive signals: the
# program's table, and the window of each of its cycles, grouped as the
# program groups them (edges whose windows overlap share a cycle).
sub ReadSequence {
    my ($d, $rowOf) = @_;
    my $seq = qor::NewSequenceVerification() or return;
    return unless $seq->GetNeedSequenceVerifier;
    my (@slots, @edges);
    for my $r (@{ $d->{rows} }) {
        my $s = $r->{signal};
        my @kinds = (($s->IsFallingEdgeSensitive ? ['neg', '1', '0'] : ()), ($s->IsRisingEdgeSensitive ? ['pos', '0', '1'] : ()));
        for my $k (@kinds) {
            push @slots, { row => $r, edge => $k->[0] };
            my $slot = $#slots;
            my $e = $s->NewFirstEventI;
            my @ev;
            while ($e && $e->NotAtTail) { push @ev, [ $e->GetState, $e->GetMinTime, $e->GetMaxTime ]; $e->Inc; }
            for my $i (0 .. $#ev - 1) {
                push @edges, { slot => $slot, tmin => $ev[$i][1], tmax => $ev[$i][2] }
                  if $ev[$i][0] eq $k->[1] && $ev[ $i + 1 ][0] eq $k->[2];
            }
        }
    }
    @edges = sort { $a->{tmin} <=> $b->{tmin} || $a->{slot} <=> $b->{slot} } @edges;
    # A cycle is open from its first edge on: an end of zero is a cycle
    # that closes at time 0, not the absence of one, so an edge at time 0
    # keeps a cycle of its own as the program's table does.
    my (@cycles, $S, $E);
    for my $e (@edges) {
        if (defined $E && $e->{tmin} > $E) { push @cycles, [ $S, $E ]; ($S, $E) = ($e->{tmin}, $e->{tmax}); }
        elsif (!defined $E) { ($S, $E) = ($e->{tmin}, $e->{tmax}); }
        $S = $e->{tmin} if $e->{tmin} < $S;
        $E = $e->{tmax} if $e->{tmax} > $E;
    }
    push @cycles, [ $S, $E ] if @edges;
    my $entries = $seq->GetNumberOfCycles - 1;
    splice(@cycles, $entries) if @cycles > $entries;
    return unless @cycles;
    $d->{sequence} = { bits => $seq->GetNumBitsInCycleState, init => $seq->GetExpectedSequenceInit, cycles => \@cycles, slots => \@slots };
    return;
}

# A compare tolerance as a time in base units: a number with an optional
# unit, the display unit when it has none.
sub ToleranceOf {
    my ($text) = @_;
    return 0 unless defined $text && $text =~ /^\s*(\d+(?:\.\d*)?|\.\d+)\s*(fs|ps|ns|us|ms|s)?\s*$/i;
    my ($v, $unit) = ($1, lc($2 // ''));
    my $o = qor::GetOptions();
    my ($b, $dtu) = ($o->GetBaseTimeUnit, $o->GetDisplayTimeUnit);
    my %index = map { $kUnits[$_] => $_ } 0 .. $#kUnits;
    my $u = length $unit ? $index{$unit} : $dtu;
    return $v * 1000**($u - $b);
}

# A compared row demands its drawn value between its edges: each segment
# is a window checked over its whole span, its edges' uncertainty and the
# row's tolerances (or one base unit, so that the design's own edge at the
# drawn time is no difference) left out at either end.
sub CompareWindows {
    my ($row) = @_;
    my ($pos, $neg) = @{ $row->{tolerance} };
    my $ev = $row->{events};
    my @windows;
    for my $i (0 .. $#$ev - 1) {
        my ($from, $to) = ($ev->[$i], $ev->[ $i + 1 ]);
        next if $to->{state} eq 'X' || $to->{state} eq 'U' || ($to->{state} eq 'V' && defined $to->{ex} && $to->{ex} =~ /^[\@\$]/);
        my $start = $from->{max} + ($pos > 0 ? $pos : 1);
        my $end = $to->{min} - ($neg > 0 ? $neg : 1);
        next unless $end > $start;
        push @windows, { name => $row->{name}, row => $row, t => $start, tmax => $end, compare => 1,
            expected => { state => $to->{state}, ex => $to->{ex} }, if => 'VerifySampleState', then => 'DisplayMessage',
            else => 'DoNothing', thenSeverity => 'Error', fullExpect => 1 };
    }
    $row->{sampled} = 1;
    return @windows;
}

# The state of a row in force at a time: the event that ends the segment
# holding the time carries it.
sub StateAt {
    my ($row, $t) = @_;
    for my $e (@{ $row->{events} }) {
        return { state => $e->{state}, ex => $e->{ex} } if $e->{t} > $t;
    }
    return { state => 'X', ex => '' };
}

# --- the design under test ------------------------------------------------

# The top module or entity and its ports: the design tree's when the
# project was compiled, else the source module (entity) that no other one
# instantiates.  Never a bench: the template's module, a bench this
# generator wrote earlier (it may have joined the project), or a unit
# without ports that instantiates others (a test bench of the user's, whose
# instances are the design it tests).  Returns the top and the names of the
# benches, in lower case.
sub FindTop {
    my ($language, $files) = @_;
    my (@units, %instantiated, %bench);
    for my $f (@$files) {
        next if qor::IsDiagramFile($f);
        my $text = TestBenchData::Slurp($f);
        next unless defined $text;
        my $generated = qor::IsTemplateFile($f) || $text =~ /\A(?:\/\/|--) Test bench written by /;
        if ($language eq 'vhdl' && $f =~ /\.vhdl?$/i) {
            my @found = TestBenchData::VhdlEntities($text);
            my @inst = TestBenchData::VhdlInstances($text);
            if ($generated || (@found && @inst && !grep { @{ $_->{ports} } } @found)) { $bench{ lc $_->{name} } = 1 for @found; next; }
            push @units, @found;
            $instantiated{ lc $_ } = 1 for @inst;
        } elsif ($language eq 'verilog' && $f =~ /\.(v|vl|ver|sv)$/i) {
            for my $m (TestBenchData::VerilogModules($text)) {
                my @inst = TestBenchData::VerilogInstances("module x;$m->{body}endmodule");
                if ($generated || (!@{ $m->{ports} } && @inst)) { $bench{ lc $m->{name} } = 1; next; }
                push @units, $m;
                $instantiated{ lc $_ } = 1 for @inst;
            }
        }
    }
    my $p = qor::GetSimulationProject();
    my $top = $p ? $p->GetTheTopModule : undef;
    if ($top && $language eq 'verilog' && !$bench{ lc($top->GetName // '') }) {
        my @ports;
        my $it = qor::NewTreeConnectionInstIter($top->GetPortList);
        while ($it->NotAtTail) {
            my $c = $it->PostInc or last;
            my $dir = lc($c->GetDirection || '');
            push @ports, { name => $c->GetName, dir => $dir =~ /out/ ? ($dir =~ /in/ ? 'inout' : 'output') : 'input',
                msb => $c->GetIntMsb, lsb => $c->GetIntLsb };
        }
        return ({ name => $top->GetName, ports => \@ports }, \%bench) if @ports;
    }
    my @tops = grep { !$instantiated{ lc $_->{name} } } @units;
    return ($tops[-1] || $units[-1], \%bench);
}

# --- writing ----------------------------------------------------------------

sub Units {
    my $o = qor::GetOptions();
    my ($b, $d) = ($o->GetBaseTimeUnit, $o->GetDisplayTimeUnit);
    $b = 1 unless defined $b && $kUnits[$b];
    $d = 2 unless defined $d && $kUnits[$d];
    return ($kUnits[$b], $kUnits[$d], 1000**($d - $b));
}

# A number as short as it reads back.
sub Num {
    my ($v) = @_;
    my $s = sprintf('%.6f', $v);
    $s =~ s/0+$//;
    $s =~ s/\.$//;
    return $s eq '-0' ? '0' : $s;
}

# What the bench writers take: the language, the design under test and the
# benches to leave alone, the diagrams, the time units, the project's data
# files and its name ('' without a project: then the bench has no files).
sub Generation {
    my ($language, $top, $benches, $diagrams) = @_;
    my ($btu, $dtu, $scale) = Units();
    my $project = qor::GetSimulationProject();
    my $ci = $project ? $project->GetComponentInformation : undef;
    my $file = $project ? $project->GetProjectFileName : undef;
    return { language => $language, top => $top, benches => $benches || {}, diagrams => $diagrams, btu => $btu, dtu => $dtu,
        scale => $scale, files => $ci ? TestBenchData::Associations($ci, $language) : {},
        project => $file ? BaseName($file->GetFullFileName) : '' };
}

# The package that writes a bench in the language, loaded.
sub Writer {
    my ($language) = @_;
    my $writer = $language eq 'vhdl' ? 'TestBenchVhdl' : $language eq 'vera' ? 'TestBenchVera' : 'TestBenchVerilog';
    eval "require $writer; 1" or die $@;
    return $writer;
}

# The lines a bench in the language (Verilog or VHDL) writes for the sample
# of the active diagram: its comment line and what follows, up to the next
# item of the diagram's run.  The diagram need not be saved nor belong to a
# project; with a project its design and data files name the signals as the
# project's bench does.  Dies with a message for the user where there is no
# such code.
sub SampleCode {
    my ($name, $language) = @_;
    die "no diagram is open\n" unless qor::GetScrSignals();
    my $d = ReadDiagram(DiagramFile() // 'untitled.tim');
    my ($sample) = grep { $_->{name} eq $name && !$_->{compare} } @{ $d->{samples} };
    die "the sample $name is on no row of the diagram\n" unless $sample;
    $d->{samples} = [$sample];
    $d->{rows} = [ $sample->{row} ];
    $sample->{row}{sampled} = 1;
    $d->{$_} = [] for qw(clocks markers delays applied stateInputs parmInputs);
    delete $d->{sequence};
    my ($top, $benches) = qor::GetSimulationProject() ? FindTop($language, [ ProjectFiles() ]) : (undef, {});
    my $g = Generation($language, $top, $benches, [$d]);
    my $writer = Writer($language);
    require TestBenchCommon;
    my $c = TestBenchCommon::Prepare($g, $language eq 'vhdl' ? sub { TestBenchVhdl::Literal(@_) } : \&TestBenchVerilog::Literal);
    my ($cd) = @{ $c->{diagrams} };
    my @lines = $language eq 'vhdl' ? TestBenchVhdl::DiagramProcess($g, $c, $cd) : TestBenchVerilog::DiagramTasks($g, $c, $cd);
    my $comment = $language eq 'vhdl' ? '--' : '//';
    # The sample's block ends at the next item of the run beside it (a
    # delay, a wait, another comment) or where the run's own block closes;
    # the lines nested inside the block, their closing lines among them,
    # are the sample's.
    my (@out, $in, $depth);
    for my $l (@lines) {
        my $at = length(($l =~ /^(\s*)/)[0]);
        if ($l =~ /^\s*\Q$comment\E sample \Q$name\E\b/) { ($in, $depth) = (1, $at); }
        elsif ($in && $l =~ /\S/ && ($at < $depth || ($at == $depth && $l =~ /^\s*(?:#|wait for |\Q$comment\E )/))) { $in = 0; }
        push @out, $l if $in;
    }
    die "no code is written for the sample $name\n" unless @out;
    my ($indent) = $out[0] =~ /^(\s*)/;
    s/^\Q$indent\E// for @out;
    return join("\n", @out) . "\n";
}

sub WriteBench {
    my ($template, $language, $files, $diagrams) = @_;
    my $text = TestBenchData::Slurp($template);
    die "the template $template cannot be read\n" unless defined $text;
    # A Vera program reaches the design through its signals; it
    # instantiates nothing.
    my ($top, $benches) = $language eq 'vera' ? (undef, {}) : FindTop($language, $files);
    Log("no top module was found in the project's sources; the bench drives its own signals only.") unless $top || $language eq 'vera';
    my $g = Generation($language, $top, $benches, $diagrams);
    my $writer = Writer($language);
    my %sections = $writer->can('Sections')->($g, $text);
    # The VHDL bench reads and writes its data files with textio.
    $text =~ s/^(\s*use\s+ieee\.std_logic_1164\.all\s*;[^\n]*\n)/$1use std.textio.all;\n/mi
      if $language eq 'vhdl' && $text !~ /^\s*use\s+std\.textio\.all/mi;
    my $marker = $language eq 'vhdl' ? '--@' : '//@';
    my @out;
    my @lines = split /\n/, $text, -1;
    pop @lines if @lines && $lines[-1] eq '';
    my $first = 1;
    for my $line (@lines) {
        if ($first) {
            # The template's first line marks it as a template; the bench
            # says where it came from instead.
            $first = 0;
            my $c = $language eq 'vhdl' ? '--' : '//';
            push @out, "$c Test bench written by " . (qor::GetAppName() || 'the program') . " from the template "
              . BaseName($template) . " and the project's diagrams; changes here are lost at the next export.";
            next;
        }
        if ($line =~ /^\s*\Q$marker\E\s*([A-Z]+)\s*$/) {
            my $name = $1;
            if (exists $sections{$name}) { push @out, $sections{$name} if length $sections{$name}; }
            else { Log("$template: the directive $name is not known; the line is left out."); }
            next;
        }
        push @out, $line;
    }
    my $ext = $language eq 'vhdl' ? '.vhd' : $language eq 'vera' ? '.vr' : '.v';
    my $dir = $template =~ m{^(.*)/} ? $1 : '.';
    my $name = $g->{project};
    die "no simulation project is open\n" unless length $name;
    my $bench = "$dir/${name}_tb$ext";
    $bench = "$dir/${name}_tb_out$ext" if $bench eq $template;
    # A file of that name that this generator did not write is the user's:
    # it is replaced only when the user says so.
    if (-e $bench) {
        my $old = TestBenchData::Slurp($bench);
        if (!defined $old || $old !~ /\A(?:\/\/|--) Test bench written by /) {
            my $answer = qor::AppMessageBox("The file $bench already exists and was not written by Export Test Bench.\n"
                . "Replace it with the generated test bench?", "Export Test Bench", 0x4 | 0x20 | 0x100);
            die "$bench already exists and was kept.\n" unless defined $answer && $answer == 6;
        }
    }
    TestBenchData::WriteText($bench, join("\n", @out) . "\n");
    return $bench;
}

1;
