// The package accuser: Perl scripts started by the simulator's $perl task
// walk a small compiled design through the access routines, and what they
// see is compared with what the engine itself answers to the same walk.
#include <map>
#include <memory>
#include <string>

#include "options/options.h"
#include "platform/dirs.h"
#include "script/accuser.h"
#include "script/perlhost.h"
#include "support/testutil.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/engine_fixture.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/pli/veriuser.h"

namespace {

// Walks one small elaborated Verilog design twice within a single simulation, first in C++ from
// the $enginewalk task and then in Perl from a script that $perl starts, and compares the two
// texts. The C++ walk gathers its lines in gEngineWalk, while each script hands its text back
// through the Perl return buffer, which the fixture's hook stores under the script's name. A test
// writes the three scripts that the design's initial block names, calls Run, and only then reads
// the answers. A second test uses the same route to check the messages that wrong calls from Perl
// end with.
std::string gEngineWalk;

// Depth 2 gives four leading blanks. The sub line in walk.pl indents the same way, and the two
// walks are compared as whole strings, so both must change together.
std::string Line(int depth, const std::string& text) { return std::string(size_t(depth) * 2, ' ') + text + "\n"; }
// A null name becomes the word that the sub text in walk.pl prints for undef. Building a
// std::string from a null pointer would be undefined behaviour.
std::string Text(const char* s) { return s ? s : "(undef)"; }

// The engine's own answer, walked the way walk.pl walks.
void WalkScope(handle scope, int depth) {
  // The scope's own line comes first, then its nets, its ports and its child scopes. The order is
  // part of the compared text and has to stay that of the sub walk.
  gEngineWalk += Line(depth, "scope " + Text(acc_fetch_fullname(scope)) + " type " +
                                 std::to_string(acc_fetch_type(scope)) + " def " + Text(acc_fetch_defname(scope)));
  // Each acc_next routine takes the previous object and starts over on null, so the loop needs no
  // other state.
  for (handle n = acc_next_net(scope, nullptr); n; n = acc_next_net(scope, n))
    gEngineWalk += Line(depth + 1, "net " + Text(acc_fetch_name(n)) + " size " + std::to_string(acc_fetch_size(n)));
  for (handle p = acc_next_port(scope, nullptr); p; p = acc_next_port(scope, p))
    gEngineWalk += Line(depth + 1, "port " + std::to_string(acc_fetch_index(p)) + " dir " +
                                       std::to_string(acc_fetch_direction(p)));
  // Children go one level deeper: top is at depth 0, top.u2 at depth 1, and the nets of top.u2 at
  // depth 2.
  for (handle c = acc_next_child(scope, nullptr); c; c = acc_next_child(scope, c)) WalkScope(c, depth + 1);
}

int EngineWalk(int, int) {
  // The string is global and both tests run the design, so without this the second run in one
  // process would append to the first.
  gEngineWalk.clear();
  // The design has two modules that nothing instantiates, top and other, so this loop starts two
  // separate trees.
  for (handle t = acc_next_topmod(nullptr); t; t = acc_next_topmod(t)) WalkScope(t, 0);
  return 0;
}

// The entry whose first field is 0 ends the table. SetUp registers this array and TearDown passes
// the same one to unregister it.
s_tfcell gCells[] = {
    {usertask, 0, nullptr, nullptr, EngineWalk, nullptr, const_cast<char*>("$enginewalk"), 0, nullptr, nullptr, 0, nullptr,
     nullptr, nullptr, 0},
    {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
};

const char* kDesign =
    "module leaf(a, y);\n"
    "  input [3:0] a;\n"
    "  output y;\n"
    "  wire [3:0] a;\n"
    "  wire y = a[0];\n"
    "endmodule\n"
    "module top;\n"
    "  wire [3:0] bus;\n"
    "  wire o1, o2;\n"
    "  leaf u1(bus, o1);\n"
    "  leaf u2(bus, o2);\n"
    "  initial begin $enginewalk; $perl(\"walk.pl\"); $perl(\"misuse.pl\"); $perl(\"args.pl\", 42, bus); end\n"
    "endmodule\n"
    "module other;\n"
    "  wire w;\n"
    "endmodule\n";

// The Perl twin of WalkScope. A walk starts with null(), a blessed handle that holds 0, because a
// plain undef is refused as not being of type handle; the end of a walk does come back as undef.
const char* kWalk = R"PERL(
use strict;
my $out = '';
sub null { my $z = 0; return bless \$z, 'handle'; }
sub line { my ($depth, $text) = @_; $out .= ('  ' x $depth) . $text . "\n"; }
sub text { defined $_[0] ? $_[0] : '(undef)' }
sub walk {
  my ($scope, $depth) = @_;
  line($depth, 'scope ' . text(accuser::acc_fetch_fullname($scope)) . ' type ' . accuser::acc_fetch_type($scope)
       . ' def ' . text(accuser::acc_fetch_defname($scope)));
  for (my $n = accuser::acc_next_net($scope, null()); defined $n; $n = accuser::acc_next_net($scope, $n)) {
    line($depth + 1, 'net ' . text(accuser::acc_fetch_name($n)) . ' size ' . accuser::acc_fetch_size($n));
  }
  for (my $p = accuser::acc_next_port($scope, null()); defined $p; $p = accuser::acc_next_port($scope, $p)) {
    line($depth + 1, 'port ' . accuser::acc_fetch_index($p) . ' dir ' . accuser::acc_fetch_direction($p));
  }
  for (my $c = accuser::acc_next_child($scope, null()); defined $c; $c = accuser::acc_next_child($scope, $c)) {
    walk($c, $depth + 1);
  }
}
for (my $t = accuser::acc_next_topmod(null()); defined $t; $t = accuser::acc_next_topmod($t)) { walk($t, 0); }
qor::SetPerlReturnBuffer($out);
)PERL";

// Each misuse, the message that it ends with (the script position cut off).
const char* kMisuse = R"PERL(
use strict;
my @out;
sub null { my $z = 0; return bless \$z, 'handle'; }
sub try { my ($code) = @_; my $r = eval { $code->(); 'ok' }; my $m = $@; $m =~ s/ at \S+ line \d+\.\n$//; push @out, defined $r ? $r : $m; }
my $top = accuser::acc_handle_by_name('top', null());
try(sub { accuser::acc_close(1) });
try(sub { accuser::acc_next_child($top) });
try(sub { accuser::acc_fetch_value($top) });
try(sub { accuser::constant('accModule') });
try(sub { accuser::acc_next_child($top, undef) });
try(sub { accuser::acc_next_child($top, 'handle') });
my $loc = "\0" x 16;
my $locp = bless \(my $a = unpack('J', pack('p', $loc))), 'p_location';
try(sub { accuser::acc_fetch_location($top, $locp) });
# A handle made up by the script, not one the package handed out.
my $forged = bless \(my $f = 12345678), 'handle';
try(sub { accuser::acc_fetch_name($forged) });
# A record that is no string of the script; a literal that copy-on-write shares.
my $nowhere = bless \(my $w = 16), 'p_location';
try(sub { accuser::acc_fetch_location($nowhere, $top) });
my $lit = "0123456789abcdef";
my $litp = bless \(my $l = unpack('J', pack('p', $lit))), 'p_location';
try(sub { accuser::acc_fetch_location($litp, $top) });
try(sub { accuser::acc_free(4096) });
try(sub { accuser::acc_fetch_delays($top) });
push @out, 'constant ' . accuser::constant('accModule', 7);
# Derived packages pass the package test.
@MyHandle::ISA = ('handle');
my $child = accuser::acc_next_child($top, null());
bless $child, 'MyHandle';
push @out, 'derived ' . accuser::acc_fetch_name($child);
push @out, 'fetch_value ' . accuser::acc_fetch_value(accuser::acc_handle_by_name('bus', $top), '%b', 1, 2);
push @out, 'bad format ' . (defined accuser::acc_fetch_value(accuser::acc_handle_by_name('bus', $top), '%q') ? 'defined' : 'undef');
push @out, 'unnamed ' . (defined accuser::acc_fetch_name(null()) ? 'defined' : 'undef');
# The records the routines fill land in the script's strings.
accuser::acc_fetch_location($locp, $top);
my ($lineNo, $file) = unpack('i x4 p', $loc);
push @out, "location $lineNo " . ($file =~ m{t\.v$} ? 't.v' : $file);
my ($msb, $lsb) = (pack('i', -1), pack('i', -1));
my $mp = bless \(my $m1 = unpack('J', pack('p', $msb))), 'intPtr';
my $lp = bless \(my $l1 = unpack('J', pack('p', $lsb))), 'intPtr';
accuser::acc_fetch_range(accuser::acc_handle_by_name('bus', $top), $mp, $lp);
push @out, 'range ' . unpack('i', $msb) . ':' . unpack('i', $lsb);
my $types = pack('i*', 25, 0);
my $tp = bless \(my $t1 = unpack('J', pack('p', $types))), 'intPtr';
my @nets;
for (my $n = accuser::acc_next($tp, $top, null()); defined $n; $n = accuser::acc_next($tp, $top, $n)) {
  push @nets, accuser::acc_fetch_name($n);
}
push @out, 'acc_next ' . join(',', @nets);
my $unterminated = pack('i', 25);
my $up = bless \(my $u1 = unpack('J', pack('p', $unterminated))), 'intPtr';
try(sub { accuser::acc_next($up, $top, null()) });
qor::SetPerlReturnBuffer(join("\n", @out));
)PERL";

// Arguments count from 1 and include the script name: for $perl("args.pl", 42, bus) they are the
// name, 42 and the net. The argument count is only checked for not being negative.
const char* kArgs = R"PERL(
qor::SetPerlReturnBuffer(join(' ', accuser::acc_fetch_tfarg_str(1), accuser::acc_fetch_tfarg_int(2),
  accuser::acc_fetch_name(accuser::acc_handle_tfarg(3)), accuser::acc_fetch_argc() >= 0 ? 'argc' : ''));
)PERL";

class Accuser : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // An options object that already exists is left alone; one made here belongs to the fixture.
    if (!GetOptions()) options = std::make_unique<TOptions>();
    StopPerlInterpreter();
    // The script directory is about to be pointed at the temporary one, so persist.pl is copied
    // there to lie beside the test's scripts.
    kvtest::WriteFile(scripts.File("persist.pl"),
                      kvtest::ReadFile(kv::JoinPath(kv::JoinPath(kv::ProgramDir(), "perl"), "persist.pl")));
    SetPerlScriptDir(scripts.Path().c_str());
    InstallPerlTaskHost();
    zembl::pli_register_tfcells(gCells);
  }
  void TearDown() override {
    zembl::pli_unregister_tfcells(gCells);
    // The hook holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed.
    zembl::gPerlScriptHook = nullptr;
    SetPerlScriptDir(nullptr);
    StopPerlInterpreter();
    EngineTest::TearDown();
  }
  // Runs the design; each $perl script leaves its answer in the return
  // buffer, which the next one overwrites: the hook keeps each.
  void Run() {
    kvtest::WriteFile(design.File("t.v"), kDesign);
    zembl::gPerlScriptHook = [this](const char* name) {
      // Emptying the buffer first keeps a script that sets no answer, such as the "1;" stubs, from
      // being credited with the text of the script before it.
      SetPerlReturnBuffer("");
      ExecutePerlScript(name);
      answers[name] = GetPerlReturnBuffer();
    };
    zembl::TDrelOptions o;
    o.files = {design.File("t.v")};
    o.logFile.clear();
    zembl::drel_run(o);
  }
  std::unique_ptr<TOptions> options;
  kvtest::TTempDir scripts, design;
  // Keyed by the name given to $perl. Looking up a script that never ran yields an empty string,
  // so it shows up as a mismatch.
  std::map<std::string, std::string> answers;
};

TEST_F(Accuser, ScriptWalksTheDesignAsTheEngineDoes) {
  kvtest::WriteFile(scripts.File("walk.pl"), kWalk);
  // The design starts all three scripts in every run, so the one this test has no use for is a
  // stub that does nothing.
  kvtest::WriteFile(scripts.File("misuse.pl"), "1;\n");
  kvtest::WriteFile(scripts.File("args.pl"), kArgs);
  Run();
  // Two empty walks would compare equal, so the engine's text must hold something before the
  // comparison means anything.
  ASSERT_NE(gEngineWalk, "");
  EXPECT_NE(gEngineWalk.find("scope top.u2 type 20 def leaf"), std::string::npos) << gEngineWalk;
  EXPECT_NE(gEngineWalk.find("scope other"), std::string::npos) << gEngineWalk;
  EXPECT_EQ(answers["walk.pl"], gEngineWalk) << kvtest::ReadFile(GetPerlLogPath());
  // The routines of the current task call answer for the $perl call.
  EXPECT_EQ(answers["args.pl"], "args.pl 42 bus argc") << kvtest::ReadFile(GetPerlLogPath());
}

TEST_F(Accuser, MisuseEndsTheCallWithItsMessage) {
  kvtest::WriteFile(scripts.File("walk.pl"), "1;\n");
  kvtest::WriteFile(scripts.File("misuse.pl"), kMisuse);
  kvtest::WriteFile(scripts.File("args.pl"), "1;\n");
  Run();
  // One line for each push in kMisuse, in the same order: twelve refused calls, then the results
  // of calls that succeed, then one more refusal. "derived u2" shows that the first child handed
  // out for top is u2, although u1 is declared before it. The script joins its lines with line
  // feeds, so the last one has none.
  const std::string expected =
      "Usage: accuser::acc_close()\n"
      "Usage: accuser::acc_next_child(arg0, arg1)\n"
      "Usage: accuser::acc_fetch_value(arg0, arg1, ...)\n"
      "Usage: accuser::constant(name,arg)\n"
      "arg1 is not of type handle\n"
      "arg1 is not of type handle\n"
      "arg0 is not of type p_location\n"
      "arg0 is not a handle of the design now elaborated\n"
      "arg0 does not address a p_location record in a writable string of the script\n"
      "arg0 does not address a p_location record in a writable string of the script\n"
      "accuser::acc_free: arg0 is no array that the access routines made\n"
      "accuser::acc_fetch_delays: the delay values cannot be passed from a script\n"
      "constant 0\n"
      "derived u2\n"
      "fetch_value z\n"
      "bad format undef\n"
      "unnamed undef\n"
      "location 7 t.v\n"
      "range 3:0\n"
      "acc_next bus,o1,o2\n"
      "arg0 does not address a zero-ended list of types in a string of the script";
  EXPECT_EQ(answers["misuse.pl"], expected) << kvtest::ReadFile(GetPerlLogPath());
}

}  // namespace
