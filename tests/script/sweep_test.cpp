// Every function of the scripting interface, called wrongly on purpose: too
// few and too many arguments, undef, empty and huge texts, negative and huge
// numbers, handles of the wrong package, forged handles, handles kept from
// an earlier run and handles of objects the diagram has deleted.  The table
// of functions comes from the registry, so a function added later is swept
// too.  The program must answer each call with the function's result or its
// usage or error text, never crash (the sanitizers watch) and never hang (a
// watchdog bounds every call).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "core/active.h"
#include "document/diagramio.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "platform/dirs.h"
#include "project/simproject.h"
#include "script/bind.h"
#include "script/test/diagramfixture.h"
#include "simulator/backend.h"

namespace {

using Clock = std::chrono::steady_clock;

// Bounds every call: a call still running after the limit ends the test
// binary with the function's name, so that CI reports the hang at once.
class TWatchdog {
 public:
  explicit TWatchdog(std::chrono::seconds limit) : fLimit(limit), fThread([this] { Watch(); }) {}
  ~TWatchdog() {
    {
      std::lock_guard<std::mutex> lock(fMutex);
      fStop = true;
    }
    fWake.notify_all();
    fThread.join();
  }
  void Mark(const std::string& name) {
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(fMutex);
    if (!fName.empty()) {
      const auto took = now - fSince;
      if (took > fSlowest) {
        fSlowest = took;
        fSlowestName = fName;
      }
    }
    fName = name;
    fSince = now;
  }
  std::string Slowest() {
    std::lock_guard<std::mutex> lock(fMutex);
    return fSlowestName + " " +
           std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(fSlowest).count()) + " ms";
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(fMutex);
    while (!fStop) {
      fWake.wait_for(lock, std::chrono::milliseconds(200));
      if (!fName.empty() && Clock::now() - fSince > fLimit) {
        std::fprintf(stderr, "script function %s did not return within %lld s\n", fName.c_str(),
                     static_cast<long long>(fLimit.count()));
        std::fflush(stderr);
        std::abort();
      }
    }
  }
  std::chrono::seconds fLimit;
  std::mutex fMutex;
  std::condition_variable fWake;
  bool fStop = false;
  std::string fName;
  Clock::time_point fSince{};
  Clock::duration fSlowest{};
  std::string fSlowestName;
  std::thread fThread;
};

TWatchdog* gWatchdog = nullptr;
std::string gDiagramPath;

void RegisterSweepProbes(kvbind::TRegistry& r) {
  r.Package("qortest")
      .Def("Mark", "name", [](const char* name) {
        // KV_SWEEP_TRACE=file names each call in the file as it starts.
        static std::FILE* trace = std::getenv("KV_SWEEP_TRACE") ? std::fopen(std::getenv("KV_SWEEP_TRACE"), "w") : nullptr;
        if (trace) {
          std::fprintf(trace, "%s\n", name ? name : "");
          std::fflush(trace);
        }
        if (gWatchdog) gWatchdog->Mark(name ? name : "");
      })
      // Reads the diagram again: every object of the old one is deleted.
      .Def("Reload", "", []() {
        ClearActiveDiagram(false);
        return ReadDiagramFile(gDiagramPath.c_str());
      });
}

// The interface's functions as a Perl table: package, name, the least and
// most arguments, the usage parameter text and what each parameter takes.
std::string FunctionTable() {
  const auto& entries = kvbind::GetRegistry().Entries();
  const std::size_t n = kvbind::InterfaceFunctionCount();
  std::ostringstream out;
  out << "@main::F = (\n";
  for (std::size_t i = 0; i < n && i < entries.size(); ++i) {
    const kvbind::TEntry& e = *entries[i];
    std::string kinds;
    for (const std::string& k : e.kinds) kinds += (kinds.empty() ? "" : ",") + k;
    out << "  ['" << e.package << "', '" << e.name << "', " << e.minArgs << ", " << e.maxArgs << ", q\x01"
        << e.params << "\x01, '" << kinds << "'],\n";
  }
  out << ");\n";
  return out.str();
}

// The sweep's own Perl: the handle pool, its discovery and the calls.
const char* const kSweep = R"PERL(
no strict 'refs';
no warnings;
our (%pool, @fail, %count);
my %derived = (TSignalObjPtr => [qw(TSignalPtr TClockPtr TBusPtr)],
               TParmPtr => [qw(TDelayPtr TSetupPtr THoldPtr TSamplePtr TSampleDelayPtr TTriggeredSamplePtr)],
               TAttachablePtr => [qw(TTextObjectPtr TTimeMarkerPtr)]);
sub keep {
  for my $h (@_) {
    next unless defined $h && ref $h && ref($h) =~ /Ptr\z/;
    my $l = ($pool{ref $h} ||= []);
    push @$l, $h if @$l < 3 && !grep { $$_ == $$h } @$l;
  }
}
sub handles {
  my ($k) = @_;
  return (@{$pool{$k} || []}, map { @{$pool{$_} || []} } @{$derived{$k} || []});
}
sub scalar_kind { $_[0] =~ /\A(text|int|num|bool|char|any)\z/ }
sub valid {
  my ($k) = @_;
  return 'x' if $k eq 'text';
  return 1 if $k eq 'int' || $k eq 'bool';
  return 1.5 if $k eq 'num';
  return '1' if $k eq 'char';
  return 0 if $k eq 'any';
  my @h = handles($k);
  return $h[0];
}
sub full { "$_[0][0]::$_[0][1]" }
sub call {
  my ($f, @a) = @_;
  my $name = full($f);
  qortest::Mark($name);
  ++$count{calls};
  my @r = eval { &{$name}(@a) };
  my $e = $@;
  $e =~ s/ at \S+ line \d+\.\n\z//;
  return ($e, @r);
}
sub discover {
  for my $f (grep { $_->[0] eq 'qor' && $_->[2] == 0 && $_->[1] =~ /\A(Get|New|Create)/ } @main::F) {
    my ($e, @r) = call($f);
    keep(@r);
  }
  for (1 .. 3) {
    for my $f (grep { $_->[0] ne 'qor' && $_->[2] == 1 && $_->[3] == 1 } @main::F) {
      next unless $f->[1] =~ /\A(Get|To|Current|peekHead|New|Find|First|Last)/;
      my ($k) = split /,/, $f->[5];
      for my $h (handles($k)) { my ($e, @r) = call($f, $h); keep(@r); }
    }
    # Getters with arguments, given the diagram's names where they ask for
    # one.
    for my $f (grep { $_->[2] > ($_->[0] eq 'qor' ? 0 : 1) } @main::F) {
      next unless $f->[1] =~ /\A(Get|New|Find|Create)/;
      my @kinds = split /,/, $f->[5];
      my @args = map { valid($_) } @kinds;
      next if grep { !defined } @args;
      for my $name (qw(CLK D0 DATA tco chk END)) {
        my ($e, @r) = call($f, map { $_ eq 'x' ? $name : $_ } @args);
        keep(@r);
      }
    }
  }
}
sub fail { push @fail, full($_[0]) . ": $_[1]"; }

# Values that no parameter of the kind can take well.
my $huge = 'x' x 1000000;
my @bad_scalars = (undef, '', $huge, '9' x 400, -1, -2147483649, 2147483648, 2**53, -1e300, 1e300,
                   9**9**9, -9**9**9, 'nan', "\0x");
sub bad_handles {
  my ($k, $stale) = @_;
  my $x = 4660;
  my @wrong = grep { $_ ne $k && !grep({ $_ eq $k } @{$derived{$_} || []}) } sort keys %pool;
  my @b = (undef, '', $k, 42, -1, \'plain', [], bless(\$x, $k));
  push @b, $pool{$wrong[0]}[0] if @wrong;
  push @b, @$stale if $stale;
  return @b;
}

sub sweep {
  my ($f, $stale) = @_;
  my ($pkg, $name, $min, $max, $params, $kinds) = @$f;
  my @kinds = split /,/, $kinds, -1;
  my $usage = "Usage: $pkg\::$name($params)";
  ++$count{functions};
  my @args = map { valid($_) } @kinds;
  for my $n ($min > 0 ? ($min - 1) : (), $max + 1) {
    my @a = @args;
    $#a = $n - 1;
    $a[$n - 1] = 1 if $n > @args;
    my ($e) = call($f, @a);
    $e eq $usage ? ++$count{usage} : fail($f, "$n arguments gave '$e'");
  }
  # Every other parameter is valid where the pool has a handle for it.
  my $complete = !grep { !scalar_kind($_) && !defined valid($_) } @kinds;
  for my $i (0 .. $#kinds) {
    my $k = $kinds[$i];
    my $pname = (split /\s*,\s*/, $params)[$i] // '';
    $pname =~ s/\s*=.*//;
    if (scalar_kind($k)) {
      next if $k eq 'any';
      for my $v (@bad_scalars) {
        my @a = @args;
        $a[$i] = $v;
        my ($e) = call($f, @a);
        if ($e eq '') { ++$count{answered}; next; }
        ++$count{refused};
        fail($f, "$pname given a bad value died with '$e'") if $e =~ /Internal error|^\s*\z/;
      }
    } else {
      for my $v (bad_handles($k, $stale->{$k})) {
        my @a = @args;
        $a[$i] = $v;
        my ($e) = call($f, @a);
        if ($e =~ /\A(\w+) is not (of type \w+|a reference)\z/) {
          ++$count{refused_handle};
          fail($f, "a bad $pname was reported as '$1'") if $complete && $1 ne $pname;
        } elsif ($stale && $e !~ /Internal error/ && grep { ref $v && $_ == $v } @{$stale->{$k} || []}) {
          # A handle from before the reload whose object lives on: the
          # options, the project, or a list the diagram keeps where it was.
          ++$count{stale_alive};
        } else {
          fail($f, "a bad $pname gave '$e'");
        }
      }
    }
  }
  # Last the proper call, once the bad ones are through.
  call($f, @args) if $complete;
}
)PERL";

class ScriptSweep : public kvtest::DiagramFixture {
 protected:
  // An open project too, so that its packages and its test-bench
  // information are swept with live handles.
  ScriptSweep() : fWatchdog(std::chrono::seconds(60)) {
    gWatchdog = &fWatchdog;
    kvbind::AddBootHook(&RegisterSweepProbes);
    fPreviousProject = GetSimulator()->GetSimProject();
    fProject.SetKeyFile(fDir.File("verilog.key").c_str());
    fProject.SetLogFile(fDir.File("verilog.log").c_str());
    GetSimulator()->Load(&fProject);
  }
  ~ScriptSweep() override {
    StopPerlInterpreter();
    GetSimulator()->Load(fPreviousProject);
    gWatchdog = nullptr;
  }

  // The bundled example (a clock, signals, a bus, every kind of parameter,
  // a marker and a text) with a second clock and a state variable.
  void SetUp() override {
    std::string example = kvtest::ReadFile(kv::JoinPath(kv::JoinPath(KV_SOURCE_DATA_DIR, "examples"), "example.tim"));
    example = example.substr(example.find("\n\n") + 2);
    const std::string records = example + Clock("CLK2", 7) +
                                Signal("ST", "E0\t1\t10\t10\t$$st\t1\t0\tDR\t0\nE1\t0\t20\t20\t\t1\t0\tDR\t0\n");
    Load(records);
    ASSERT_NE(gActiveDiagram().scrSignals->GetSignal("DATA"), nullptr);
    // Reload reads the same diagram again.
    gDiagramPath = fDir.File("sweep.tim");
    kvtest::WriteFile(gDiagramPath, "Veduvi Duvidid Evavov v7.0 - Output File\n\n" + records);
  }

  kvtest::TTempDir fDir;
  TSimulationProject fProject;
  TSimulationProject* fPreviousProject = nullptr;
  TWatchdog fWatchdog;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'' || c == '\\') q += '\\';
    q += c;
  }
  return q + "'";
}

TEST_F(ScriptSweep, EveryFunctionAnswersBadArgumentsWithItsUsageOrAnError) {
  Run("1;");  // the registry is filled at the first start
  const std::size_t functions = kvbind::InterfaceFunctionCount();
  EXPECT_EQ(functions, 672u);
  const std::string work = Quote(fDir.Path());
  const char* only = std::getenv("KV_SWEEP_ONLY");
  const std::string table = FunctionTable() + "$main::only = " + Quote(only ? only : "") + ";\n";
  // The first run sweeps the live diagram and keeps a few handles; the
  // second uses those, then reads the diagram again and sweeps with the
  // handles of the deleted objects.
  const std::string first = Run(table + kSweep + "chdir " + work + R"(;
    discover();
    my %pools = map { $_ => scalar @{$pool{$_}} } keys %pool;
    my %packages = map { $_->[0] => 1 } grep { $_->[0] ne 'qor' } @main::F;
    out('packages with handles ' . scalar(grep { $pools{$_} } keys %packages) . ' of ' . scalar(keys %packages));
    out('without handles ' . join(' ', sort grep { !$pools{$_} } keys %packages));
    # KV_SWEEP_ONLY=regex sweeps only the functions it matches (to chase a fault).
    sweep($_) for grep { $main::only eq '' || full($_) =~ /$main::only/ } @main::F;
    %main::kept = map { $_ => [$pool{$_}[0]] } keys %pool;
    out('functions ' . $count{functions}, 'calls ' . $count{calls}, 'usage ' . $count{usage},
        'answered ' . ($count{answered} // 0), 'refused ' . ($count{refused} // 0),
        'refused handles ' . $count{refused_handle});
    out("FAIL $_") for @fail;
    out('alive ' . (qor::GetScrSignals()->isEmpty ? 'empty' : 'rows'));
  )");
  std::cout << "first sweep: " << first << "slowest call: " << fWatchdog.Slowest() << "\n";
  EXPECT_EQ(first.find("FAIL"), std::string::npos) << first;
  EXPECT_NE(first.find("functions " + std::to_string(functions) + "\n"), std::string::npos) << first;
  EXPECT_NE(first.find("\nalive "), std::string::npos) << first;

  const std::string second = Run(table + kSweep + "chdir " + work + R"(;
    discover();
    my %gone = map { $_ => [@{$pool{$_}}] } keys %pool;
    qortest::Reload() or die 'no diagram';
    # What is left: the program's lasting objects and the script's own.
    %pool = ();
    discover();
    my %stale = map { $_ => [@{$gone{$_}}, @{$main::kept{$_} || []}] } keys %gone;
    sweep($_, \%stale) for @main::F;
    out('functions ' . $count{functions}, 'calls ' . $count{calls}, 'refused handles ' . $count{refused_handle},
        'stale handles still alive ' . ($count{stale_alive} // 0));
    out("FAIL $_") for @fail;
    out('alive ' . (qor::GetScrSignals()->isEmpty ? 'empty' : 'rows'));
  )");
  std::cout << "second sweep: " << second << "slowest call: " << fWatchdog.Slowest() << "\n";
  EXPECT_EQ(second.find("FAIL"), std::string::npos) << second;
  EXPECT_NE(second.find("\nalive rows"), std::string::npos) << second;
}

}  // namespace

namespace {

// A script as a test-bench generator writes one: it walks every kind of
// object the example diagram holds, in the ways the interface offers, and
// reads what it finds.
TEST_F(ScriptSweep, AScriptWalksEveryKindOfObject) {
  const std::string out = Run(R"(
    my $rows = qor::GetScrSignals();
    my $it = qor::NewSigObjIterator($rows);
    while (defined(my $row = $it->PostInc)) {
      my $name = TSignalObjPtr::GetName($row);
      my @line = ($name, TSignalObjPtr::GetRadix($row), TSignalObjPtr::GetBitSize($row));
      if (TSignalObjPtr::IsClock($row)) {
        my $clock = TSignalObjPtr::ToClock($row);
        push @line, 'clock', $clock->GetPeriodResult, $clock->GetDuty, join('', map { $clock->GetState($_) } 0 .. 3);
      } elsif (TSignalObjPtr::IsBus($row)) {
        my $bus = TSignalObjPtr::ToBus($row);
        my $members = qor::NewSigIterator($bus->GetBusSignals);
        my @m;
        while (defined(my $m = $members->PostInc)) { push @m, $m->GetName; }
        push @line, 'bus', join('+', @m);
      } else {
        my $signal = TSignalObjPtr::ToSignal($row);
        my $e = $signal->NewFirstEventI;
        my @ev;
        while ($e->NotAtTail) { push @ev, $e->GetState . '@' . $e->GetMinTime; $e->Inc; }
        push @line, join(' ', @ev), $signal->GetStateAtTime(50000);
        my $props = TSignalObjPtr::GetPropList($row);
        push @line, defined($props->Find('no such')) ? 'prop' : 'no prop';
      }
      out(join(' | ', @line));
    }
    my $parms = qor::NewParmIterator(qor::GetParms());
    while (defined(my $p = $parms->PostInc)) {
      my $from = TParmPtr::GetStartingEvent($p);
      my $to = TParmPtr::GetEndingEvent($p);
      my $row = $to->GetSignalI->Current;
      my @line = (TParmPtr::GetName($p), TParmPtr::GetParmType($p), TParmPtr::GetMinResult($p),
                  defined($row) ? TSignalObjPtr::GetName($row) : 'no row');
      if (my $sample = TParmPtr::ToSample($p)) {
        my $then = $sample->GetThenSampleDelayIter;
        my $else = $sample->GetElseTriggeredSampleIter;
        push @line, 'sample', $sample->GetIfRoutine, defined($then->Current) ? 'then delay' : 'none',
            defined($else->Current) ? 'else sample' : 'none';
      }
      if (my $data = TParmPtr::GetParmData($p)) { push @line, $data->GetName, $data->GetComment; }
      out(join(' | ', @line));
    }
    my $values = qor::NewParmDataIterator(qor::GetParmDatas());
    my @names;
    while (defined(my $d = $values->PostInc)) { push @names, $d->GetName; }
    out('values ' . join(',', @names));
    my $things = qor::NewAttachableIterator(qor::GetAttachableList());
    while (defined(my $a = $things->PostInc)) {
      if (TAttachablePtr::IsMarker($a)) {
        my $m = TAttachablePtr::ToTimeMarker($a);
        out('marker ' . join(' | ', $m->GetName, $m->GetMarkerType, TAttachablePtr::GetTime($a)));
      } else {
        out('text at ' . TAttachablePtr::GetTime($a));
      }
    }
    for my $iter (qor::GetMarkerListIter(), qor::GetSampleListIter(), qor::GetDelayListIter(),
                  qor::GetTimeConstraintListIter()) {
      my $n = 0;
      while (defined($iter->PostInc)) { ++$n; }
      out(ref($iter) . " $n");
    }
    my $vars = qor::GetStateVariablesIter();
    while (defined(my $v = $vars->PostInc)) { out('variable ' . $v->GetName); }
    my $sel = qor::GetSelection();
    out('selection ' . $sel->GetValidSelType . ' ' . $sel->GetSignalI->NotAtTail);
    my $project = qor::GetSimulationProject();
    my $info = $project->GetComponentInformation;
    out('project ' . $project->GetSimulationLanguage . ' ' . $project->GetDelayType . ' ' .
        (defined($project->GetTheTopModule) ? 'top' : 'no top') . ' ' . $info->GetInputFileAssocIter->NotAtTail);
    my $opts = qor::GetOptions();
    out('options ' . (defined($opts->GetDiagramTestBenchSettings) ? 'settings' : 'none'));
    out('last ' . qor::GetLastOutputTime());
  )");
  ASSERT_EQ(out.find("died"), std::string::npos) << out;
  // The rows in their order, each read through its kind's package.
  EXPECT_NE(out.find("CLK | "), std::string::npos) << out;
  EXPECT_NE(out.find("CLK | hex | 1 | clock | 20000 | 50 | 1010\n"), std::string::npos) << out;
  // An event's state holds up to the event: at 50 ns the segment up to the
  // edge at 200 ns.
  EXPECT_NE(out.find("RESET$BAR | bin | 1 | 1@0 0@35000 1@200000 | 1 | no prop\n"), std::string::npos) << out;
  EXPECT_NE(out.find("DATA | hex | "), std::string::npos) << out;
  EXPECT_NE(out.find("| bus | D0+D1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("chk | "), std::string::npos) << out;
  EXPECT_NE(out.find("chk | 5 | 60000 | D1 | sample | SampleStateMatches | then delay | else sample | chk | "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("TAttachableIteratorPtr 1\nTParmIteratorPtr 2\nTParmIteratorPtr 2\nTParmIteratorPtr 1\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("values tco,tsu,chk,chk_THEN,chk_ELSE\n"), std::string::npos) << out;
  EXPECT_NE(out.find("marker END | End Diagram | 200000\n"), std::string::npos) << out;
  EXPECT_NE(out.find("text at "), std::string::npos) << out;
  EXPECT_NE(out.find("variable $$st\n"), std::string::npos) << out;
  EXPECT_NE(out.find("project vhdl 1 no top 0\noptions settings\n"), std::string::npos) << out;
  EXPECT_NE(out.find("last 200000\n"), std::string::npos) << out;
}

}  // namespace
