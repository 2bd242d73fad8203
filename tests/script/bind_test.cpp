// The binding's rules, seen from Perl: argument counts and their usage
// messages, the kind checks and their order, the conversions both ways,
// handles and their lifetime, several values, the registration itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/bind.h"
#include "script/bindtypes.h"
#include "script/perlhost.h"
#include "script/test/scriptfixture.h"

namespace {

// Registers small C++ functions under the Perl packages qortest and TBindProbePtr, runs short
// scripts that call them, and compares the printed lines with exact text. RegisterProbes is added
// as a boot hook by the fixture's constructor, ahead of the first Run. Several setters leave what
// they received as text in the probe, and the script reads it back with Last, so a conversion is
// seen from both sides. The counter here rises and falls with the probes, which lets the lifetime
// test tell whether the script's objects are gone.
int gProbesAlive = 0;

// Copying is deleted so that each probe passes through the counting constructor and gProbesAlive
// stays exact.
struct TBindProbe {
  TBindProbe() { ++gProbesAlive; }
  ~TBindProbe() { --gProbesAlive; }
  TBindProbe(const TBindProbe&) = delete;
  TBindProbe& operator=(const TBindProbe&) = delete;
  std::string last;
};

// A second bound type, needed to pass a live handle of the wrong package. Its n stays 0, which is
// the 0 that $p->Other($o) prints.
struct TOtherProbe {
  int n = 0;
};

}  // namespace

// Ties the C++ type to the package name that the script sees in ref() and in messages such as
// "THIS is not of type TBindProbePtr".
KV_BIND_PACKAGE(TBindProbe, "TBindProbePtr");
KV_BIND_PACKAGE(TOtherProbe, "TOtherProbePtr");

namespace {

// Static storage, handed out as a plain pointer; NewProbe goes through NewOwned instead, and its
// objects end with the run.
TOtherProbe gOther;

// The second argument of Def is repeated word for word in the usage message, so even its spacing
// is under test. Parameters with an equals sign may be left out: TempFile takes two or three
// arguments.
void RegisterProbes(kvbind::TRegistry& r) {
  r.Package("qortest")
      .Def("NewProbe", "", []() { return kvbind::NewOwned<TBindProbe>(); })
      .Def("Other", "", []() { return &gOther; })
      .Def("NoArgs", "", []() {})
      .Def("Reboot", "", []() { boot_qor(); })
      .Def("GetCPointer", "ref", [](kvbind::TRawArg ref, kvbind::TCall& c) { c.CopyReferent(ref.index); })
      .Def("TempFile", "path,prefix,unique=0", [](const char* path, const char* prefix, int unique) {
        // Only joins the arguments into text and touches no file: "/tmp" and "x" without a third
        // argument give "/tmp/x:0".
        return std::string(path) + "/" + prefix + ":" + std::to_string(unique);
      });
  r.Package("TBindProbePtr")
      .Def("SetBool", "THIS, flag", [](TBindProbe* p, bool flag) { p->last = flag ? "true" : "false"; })
      .Def("SetChar", "THIS, c", [](TBindProbe* p, char c) {
        // Stored as a number by way of unsigned char, so an empty string shows as 0 and a high
        // byte would not turn negative.
        p->last = std::to_string(static_cast<int>(static_cast<unsigned char>(c)));
      })
      .Def("NulChar", "THIS", [](TBindProbe*) { return '\0'; })
      .Def("Single", "THIS, f", [](TBindProbe*, float f) { return f; })
      .Def("Int32", "THIS, i", [](TBindProbe*, int i) { return i; })
      .Def("Int64", "THIS, i", [](TBindProbe*, long i) { return i; })
      .Def("AddCompleteEvent",
         "THIS, state,min,max,exState = 0,delayRule = DEFAULT,minUncertainty = 0,driven = 1,locked = 0", [](TBindProbe* p, char state, double min, double max, const char* exState, int delayRule,
                double minUncertainty, int driven, bool locked) {
        // The default 0 for exState arrives as a null pointer, which must not be appended to a
        // string. DEFAULT for delayRule arrives as 0.
        p->last = std::string(1, state) + " " + std::to_string(min) + " " + std::to_string(max) + " " +
                  (exState ? exState : "(null)") + " " + std::to_string(delayRule) + " " +
                  std::to_string(minUncertainty) + " " + std::to_string(driven) + " " + (locked ? "1" : "0");
      })
      .Def("Last", "THIS", [](TBindProbe* p) { return p->last; })
      .Def("Same", "THIS, other", [](TBindProbe*, TBindProbe* other) { return other; })
      .Def("Other", "THIS, other", [](TBindProbe*, TOtherProbe* other) { return other->n; })
      .Def("Nothing", "THIS", [](TBindProbe*) -> TBindProbe* { return nullptr; })
      .Def("Restart", "THIS", [](TBindProbe*) {})
      .Def("Values", "THIS, n", [](TBindProbe*, int n) {
        kvbind::TValues v;
        // For n = 3 this yields 10, 20, 30; for n = 0 the loop is skipped and the result has no
        // values.
        for (int i = 1; i <= n; ++i) v.Int(i * 10);
        return v;
      })
      .Def("Echo", "THIS, text", [](TBindProbe*, const char* text) { return text; })
      .Def("Distinguish", "THIS, distinguisher", [](TBindProbe*, char* text, kvbind::TCall& c) {
        // Argument numbers start at 0 with THIS, so 1 is the distinguisher.
        text[0] = 'e';
        c.SetArgumentText(1, "e");
      });
}

class ScriptBinding : public kvtest::ScriptFixture {
 protected:
  // The constructor runs before SetUp, so the hook is known by the time the fixture sets itself
  // up.
  ScriptBinding() { kvbind::AddBootHook(&RegisterProbes); }
};

TEST_F(ScriptBinding, ArgumentCountsAndTheirUsageMessages) {
  // In the loop $n counts THIS as well, so $n - 1 values follow it: 4 passes three values and
  // leaves five defaults, 9 passes all eight. The last call has only two values after THIS and
  // falls below the minimum.
  EXPECT_EQ(Run(R"(
    my $p = qortest::NewProbe();
    out(qortest::TempFile("/tmp", "x"));
    out(qortest::TempFile("/tmp", "x", 7));
    out(err(sub { qortest::TempFile("/tmp") }));
    out(err(sub { qortest::TempFile("/tmp", "x", 1, 2) }));
    out(err(sub { qortest::NoArgs(1) }));
    out(err(sub { $p->Last(1) }));
    out(err(sub { TBindProbePtr::Last() }));
    for my $n (4 .. 9) { my @a = ('1', 2.5, 3.5, 'ab', 4, 0.25, 5, 1); $p->AddCompleteEvent(@a[0 .. $n - 2]); out($p->Last); }
    out(err(sub { $p->AddCompleteEvent('1', 2) }));
  )"),
            "/tmp/x:0\n/tmp/x:7\n"
            "Usage: qortest::TempFile(path,prefix,unique=0)\n"
            "Usage: qortest::TempFile(path,prefix,unique=0)\n"
            "Usage: qortest::NoArgs()\n"
            "Usage: TBindProbePtr::Last(THIS)\n"
            "Usage: TBindProbePtr::Last(THIS)\n"
            "1 2.500000 3.500000 (null) 0 0.000000 1 0\n"
            "1 2.500000 3.500000 ab 0 0.000000 1 0\n"
            "1 2.500000 3.500000 ab 4 0.000000 1 0\n"
            "1 2.500000 3.500000 ab 4 0.250000 1 0\n"
            "1 2.500000 3.500000 ab 4 0.250000 5 0\n"
            "1 2.500000 3.500000 ab 4 0.250000 5 1\n"
            "Usage: TBindProbePtr::AddCompleteEvent(THIS, "
            "state,min,max,exState = 0,delayRule = DEFAULT,minUncertainty = 0,driven = 1,locked = 0)\n");
}

TEST_F(ScriptBinding, ObjectArgumentsMustBeLiveHandlesOfTheirPackage) {
  // A blessing alone is not enough: 4660 blessed into the right package is refused, and so is a
  // real probe address under the other package. Same returns the address it was given in a new
  // reference, which is why $$q equals $$p while $q and $p differ.
  EXPECT_EQ(Run(R"(
    my $p = qortest::NewProbe();
    my $o = qortest::Other();
    out(err(sub { TBindProbePtr::Last("TBindProbePtr") }));
    out(err(sub { TBindProbePtr::Last($o) }));
    out(err(sub { my $x = $$p; TBindProbePtr::Last(bless \$x, 'TOtherProbePtr') }));
    # A forged handle, blessed by the script, is no object of the program.
    out(err(sub { my $x = 4660; TBindProbePtr::Last(bless \$x, 'TBindProbePtr') }));
    out(err(sub { $p->Same($o) }));
    out(err(sub { $p->Same(42) }));
    # The first wrong parameter is named before THIS.
    out(err(sub { TBindProbePtr::Same($o, $o) }));
    out($p->Other($o));
    my $q = $p->Same($p);
    out(ref($q) . ' ' . ($$q == $$p ? 'same' : 'other') . ' ' . ($q == $p ? 'one ref' : 'two refs'));
    out(defined($p->Nothing) ? 'defined' : 'undef');
    out(qortest::GetCPointer($p) == $$p ? 'address' : 'other', defined(qortest::GetCPointer(5)) ? 'defined' : 'undef');
  )"),
            "THIS is not of type TBindProbePtr\n"
            "THIS is not of type TBindProbePtr\n"
            "THIS is not of type TBindProbePtr\n"
            "THIS is not of type TBindProbePtr\n"
            "other is not of type TBindProbePtr\n"
            "other is not of type TBindProbePtr\n"
            "other is not of type TBindProbePtr\n"
            "0\n"
            "TBindProbePtr same two refs\n"
            "undef\n"
            "address\nundef\n");
}

TEST_F(ScriptBinding, ValuesConvertByTheirDeclaredKind) {
  // A bool keeps only the low byte of the number, so 256 is false and 257 is true; 'abc' counts as
  // 0. A char takes the first character, so 5 gives 53, the code of the digit. Int32 keeps the low
  // 32 bits, turning 2**32 + 5 into 5, while Int64 keeps the whole number and relies on a 64-bit
  // long. Echo stops at the zero byte.
  EXPECT_EQ(Run(R"(
    my $p = qortest::NewProbe();
    for my $b (0, 1, 2, 256, 257, -1, 'abc', undef) { $p->SetBool($b); out($p->Last); }
    for my $c ('', 'ab', 'A', 5) { $p->SetChar($c); out($p->Last); }
    my $nul = $p->NulChar;
    out(length($nul) . ' ' . ord($nul));
    out(sprintf('%.17g', $p->Single(33.3)));
    out($p->Int32(2**32 + 5) . ' ' . $p->Int32(-3.9) . ' ' . $p->Int32('12abc'));
    out($p->Int64(2**32 + 5));
    out($p->Echo(undef) eq '' ? 'empty' : 'text');
    out($p->Echo("ab\0cd"));
  )"),
            "false\ntrue\ntrue\nfalse\ntrue\ntrue\nfalse\nfalse\n"
            "0\n97\n65\n53\n"
            "1 0\n"
            "33.299999237060547\n"
            "5 -3 12\n"
            "4294967301\n"
            "empty\n"
            "ab\n");
}

TEST_F(ScriptBinding, ResultsWithoutValueAndWithSeveralValues) {
  // A void method called on an object returns that object, while a void function without one
  // returns an empty list. In scalar context several values shrink to the last, here 30, and none
  // to undef.
  EXPECT_EQ(Run(R"(
    my $p = qortest::NewProbe();
    my $r = $p->Restart;
    out(ref($r) . ' ' . ($$r == $$p ? 'same' : 'other'));
    my @none = qortest::NoArgs();
    out(scalar(@none));
    my @three = $p->Values(3);
    out(join(',', @three));
    my $last = $p->Values(3);
    out($last);
    my @empty = $p->Values(0);
    out(scalar(@empty));
    my $undef = $p->Values(0);
    out(defined($undef) ? 'defined' : 'undef');
  )"),
            "TBindProbePtr same\n0\n10,20,30\n30\n0\nundef\n");
}

TEST_F(ScriptBinding, OutParametersNeverWriteThroughSharedStrings) {
  // Perl may let $d share its buffer with the literal "x". Writing into that buffer would make the
  // second pass start with e, and would change $t along with $s.
  EXPECT_EQ(Run(R"(
    my $p = qortest::NewProbe();
    my @seen;
    for (1 .. 2) { my $d = "x"; push @seen, $d; $p->Distinguish($d); push @seen, $d; }
    out(join(',', @seen));
    my $s = "x"; my $t = $s;
    $p->Distinguish($s);
    out("$s $t");
    out(err(sub { $p->Distinguish("x") }) =~ /read-only/ ? 'read-only refused' : 'written');
  )"),
            "x,e,x,e\ne x\nread-only refused\n");
}

TEST_F(ScriptBinding, HandlesAndScriptObjectsEndWithTheRun) {
  // Compared with the count at the start rather than with zero, so probes alive from elsewhere do
  // not matter.
  const int before = gProbesAlive;
  EXPECT_EQ(Run(R"(
    $main::kept = qortest::NewProbe();
    qortest::NewProbe();
    out($main::kept->Last eq '' ? 'live' : 'odd');
  )"),
            "live\n");
  // Whatever the script made and did not hand to the program is gone, and
  // the handle it kept from that run is refused, not followed.
  EXPECT_EQ(gProbesAlive, before);
  EXPECT_EQ(kvbind::KnownHandleCount(), 0u);
  // The global $main::kept outlives the first Run, which shows that both runs share one
  // interpreter. Its address is no longer a known handle, so the call ends with the type message.
  EXPECT_EQ(Run("out(err(sub { $main::kept->Last }));"), "THIS is not of type TBindProbePtr\n");
}

TEST_F(ScriptBinding, EveryFunctionIsANativeFunctionOfTheFileQor) {
  // The B module shows how each function was defined: XSUB is nonzero for native code, and FILE is
  // the file name given at registration. The missing DESTROY means that Perl dropping a reference
  // does not call into the binding.
  EXPECT_EQ(Run(R"(
    use B;
    my @names = ('qortest::NewProbe', 'TBindProbePtr::Last', 'TBindProbePtr::AddCompleteEvent');
    for my $n (@names) {
      no strict 'refs';
      my $cv = B::svref_2object(\&{$n});
      out("$n " . ($cv->XSUB ? 'xsub' : 'perl') . ' ' . $cv->FILE);
    }
    out(defined(&TBindProbePtr::DESTROY) ? 'destructor' : 'no destructor');
  )"),
            "qortest::NewProbe xsub qor\nTBindProbePtr::Last xsub qor\nTBindProbePtr::AddCompleteEvent xsub qor\n"
            "no destructor\n");
  // A second boot in the same interpreter registers the same functions again.
  const std::size_t count = kvbind::GetRegistry().Entries().size();
  // The left side of // is in scalar context, where NoArgs gives undef, so "ok" proves that the
  // function can still be called after the second boot.
  EXPECT_EQ(Run("qortest::Reboot(); out(qortest::NoArgs() // 'ok');"), "ok\n");
  EXPECT_EQ(kvbind::GetRegistry().Entries().size(), count);
}

}  // namespace
