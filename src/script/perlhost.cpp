#include "script/perlhost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/prop.h"
#include "options/options.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "script/accuser.h"
#include "script/bind.h"

// perl.h defines macros that clash with ordinary C++ names: it comes last.
#include <EXTERN.h>
#include <perl.h>
#include <XSUB.h>

EXTERN_C void boot_DynaLoader(pTHX_ CV* cv);

// From the parameter list; its header cannot meet perl.h (both name their
// operators OP_ADD and the like).
void SetAllBlankRTFForParms();

int gStdErrRedirector = 0;
int gDisablePerlRedirect = 0;

namespace {
PerlInterpreter* gPerl = nullptr;
bool gSysInit = false;
std::string gArgument;
std::string gReturn;
std::string gScriptDir;
IPerlHostUi gNoUi;
IPerlHostUi* gUi = &gNoUi;
// The descriptors standard error and standard output had before the
// outermost run sent them to the log; they are put back when that run ends.
int gSavedStdErr = -1;
int gSavedStdOut = -1;
// Script runs under way, also while the redirection is disabled: the
// interpreter is never replaced under a running script.
int gRunDepth = 0;

// The user asked the running script to stop; every later check of the run
// dies again, so a script's own eval cannot keep it going.
bool gStopAsked = false;
bool gLastRunStopped = false;
const char* const kStoppedText = "Script stopped by the user.\n";

// The interpreter's op loop, as Perl's own, asking the windows every tenth
// of a second or so whether the user wants the script stopped.
int StoppableRunOps(pTHX) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point next;
  OP* op = PL_op;
  unsigned count = 0;
  while ((PL_op = op = op->op_ppaddr(aTHX))) {
    if ((++count & 0x3fff) != 0 || gRunDepth == 0) continue;
    const Clock::time_point now = Clock::now();
    if (!gStopAsked && now < next) continue;
    next = now + std::chrono::milliseconds(100);
    if (!gStopAsked && gUi->StopRequested()) gStopAsked = true;
    if (gStopAsked) Perl_croak(aTHX_ "%s", kStoppedText);
  }
  PERL_ASYNC_CHECK();
  TAINT_NOT;
  return 0;
}

// Paths and argument words longer than this are refused, as the parse's
// argument vector is built of fixed-size words elsewhere.
constexpr std::size_t kMaxPerlPath = 1023;

// Native functions run inside Perl's frames: nothing here may throw, and the
// argument checks come before any object with a destructor.
XS(XS_qor_GetPerlArgumentBuffer) {
  dXSARGS;
  if (items != 0) croak_xs_usage(cv, "");
  ST(0) = sv_2mortal(newSVpvn(gArgument.data(), gArgument.size()));
  XSRETURN(1);
}

XS(XS_qor_SetPerlReturnBuffer) {
  dXSARGS;
  if (items != 1) croak_xs_usage(cv, "text");
  STRLEN len = 0;
  const char* text = SvPV(ST(0), len);
  try {
    gReturn.assign(text, len);
  } catch (...) {
    croak("SetPerlReturnBuffer: out of memory");
  }
  XSRETURN_EMPTY;
}

void XsInit(pTHX) {
  (void)my_perl;
  InitPerlInterfaces();
}

bool AppPropertySet(const char* name) {
  const TPropList* props = GetAppPropList();
  return props && props->Is(name);
}

bool IsPlainFileName(const char* name) {
  return name && *name && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void FlushErrorStreams() {
  if (gPerl) {
    dTHXa(gPerl);
    PERL_SET_CONTEXT(my_perl);
    PerlIO_flush(PerlIO_stdout());
    PerlIO_flush(PerlIO_stderr());
  }
  std::fflush(stdout);
  std::fflush(stderr);
}

void RedirectStdErr(const std::string& log) {
  FlushErrorStreams();
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  gSavedStdErr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  // What a script prints goes to the log beside its errors, in the order
  // it was written: the report window's script log shows both.
  gSavedStdOut = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  ::dup2(fd, STDERR_FILENO);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
}

// Standard error goes back where it pointed before: a closed descriptor 2
// would be taken by the next file the program opens, and every later
// diagnostic would land in it.
void RestoreStdErr() {
  FlushErrorStreams();
  if (gSavedStdOut >= 0) {
    ::dup2(gSavedStdOut, STDOUT_FILENO);
    ::close(gSavedStdOut);
    gSavedStdOut = -1;
  }
  if (gSavedStdErr < 0) return;
  ::dup2(gSavedStdErr, STDERR_FILENO);
  ::close(gSavedStdErr);
  gSavedStdErr = -1;
}

void DestroyInterpreter() {
  if (!gPerl) return;
  dTHXa(gPerl);
  PERL_SET_CONTEXT(my_perl);
  PL_perl_destruct_level = 1;
  perl_destruct(gPerl);
  perl_free(gPerl);
  gPerl = nullptr;
}

int ParseRunPath(const std::string& path) {
  const std::string dir = GetPerlScriptDir();
  const TOptions* options = GetOptions();
  std::string word = PerlSwitchWord(options ? static_cast<const char*>(options->PerlOptions) : "", dir);
  if (path.size() > kMaxPerlPath || word.size() > kMaxPerlPath) {
    std::fprintf(stderr, "Script path too long: %s\n", path.c_str());
    return -1;
  }
  std::string program;
  std::string scriptPath = path;
  char* argv[] = {program.data(), word.data(), scriptPath.data(), nullptr};
  TPerlLocaleKeeper keep;
  dTHXa(gPerl);
  PERL_SET_CONTEXT(my_perl);
  int status = perl_parse(gPerl, XsInit, 3, argv, nullptr);
  if (status != 0) {
    std::fprintf(stderr, "Error %d encountered parsing file %s\n", status, path.c_str());
    return status;
  }
  status = perl_run(gPerl);
  if (status != 0) {
    std::fprintf(stderr, "Error %d encountered running file %s\n", status, path.c_str());
    return status;
  }
  return 0;
}

// A script named by its full path (chosen outside the script folder in the
// script dialog) is taken as it is.
std::string ScriptPath(const char* name) {
  if (name && name[0] == '/') return name;
  return GetPerlScriptDir() + (name ? name : "");
}

std::string Chomped(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// A failed script is never silent: the user is told which script failed and
// why, and the log, which holds the rest of what it said, comes forward.
void ReportScriptFailure(const std::string& path, const std::string& reason) {
  const std::string log = GetPerlLogPath();
  gUi->SelectPerlLog(log.c_str());
  std::string name = path;
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
  kv::MessageBox("The script " + name + " failed:\n" + (reason.empty() ? "see " + log : reason),
                 "Script Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

void ReleaseScriptLexicals();
void ShrinkPerlStacks();
bool ReleaseFreeSvArenas();
bool ReleaseFreeBodyArenas();

int RunScript(const std::string& path, const char* outputFile, int keep) {
  gUi->BeginWaitCursor();
  if (gRunDepth++ == 0) gStopAsked = false;
  struct TDone {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool released = false;
    ~TDone() {
      // What the outermost run's script still holds is let go with it.
      if (--gRunDepth == 0) {
        kvbind::EndScriptRun();
        // The heap keeps what a long script freed as free room of its own;
        // handing it back costs a walk of the heap, paid only after a run
        // that took long enough or gave back Perl's own room.
        using namespace std::chrono_literals;
        if (released || std::chrono::steady_clock::now() - start >= 200ms) ::malloc_trim(0);
      }
      gUi->EndWaitCursor();
    }
  } done;
  if (!AllocatePerlInterpreter()) {
    ReleasePerlRedirect();
    ReportScriptFailure(path, "The Perl interpreter could not be started.");
    return 1;
  }
  int result = 0;
  std::string failure;
  bool failed = false;
  if (!AppPropertySet("DoNotCacheScripts")) {
    dTHXa(gPerl);
    PERL_SET_CONTEXT(my_perl);
    TPerlLocaleKeeper locale;
    dSP;
    ENTER;
    SAVETMPS;
    PUSHMARK(SP);
    XPUSHs(sv_2mortal(newSVpvn(path.data(), path.size())));
    XPUSHs(sv_2mortal(newSViv(keep == 0 ? 1 : 0)));
    if (outputFile) XPUSHs(sv_2mortal(newSVpv(outputFile, 0)));
    PUTBACK;
    call_pv("Embed::Persistent::eval_file", G_DISCARD | G_EVAL);
    SV* err = ERRSV;
    if (SvTRUE(err)) {
      STRLEN len = 0;
      const char* text = SvPV(err, len);
      // A stop is the user's, not a fault of the script: the log says it
      // below in its own words.
      if (!gStopAsked) std::fprintf(stderr, "eval error: %s\n", text);
      failure = Chomped(std::string(text, len));
      failed = true;
    }
    FREETMPS;
    LEAVE;
    if (gRunDepth == 1) {
      ReleaseScriptLexicals();
      ShrinkPerlStacks();
      done.released = ReleaseFreeSvArenas();
      done.released = ReleaseFreeBodyArenas() || done.released;
    }
  } else {
    result = ParseRunPath(path);
    failed = result != 0;
    if (failed) failure = "Error " + std::to_string(result) + " encountered running file " + path;
  }
  if (gStopAsked) {
    // A stop is the user's, not a fault of the script: it is said in the
    // log, without a message box.
    std::fprintf(stderr, "%s: stopped by the user\n", path.c_str());
    failed = false;
    if (result == 0) result = 1;
  }
  gLastRunStopped = gStopAsked;
  ReleasePerlRedirect();
  gUi->ShowPerlLog(GetPerlLogPath().c_str());
  if (failed) ReportScriptFailure(path, failure);
  return result;
}

// A script's lexical arrays and hashes keep the room they grew to after
// the script ended, for the next run: a list of millions of segments would
// hold its memory until then.  What nothing else refers to (not captured by
// a closure, not a state or package variable, not tied or blessed) is let
// go; the next run makes it anew.
void ReleaseScriptLexicals() {
  dTHXa(gPerl);
  PERL_SET_CONTEXT(my_perl);
  SV* last = get_sv("Embed::Persistent::LastPackage", 0);
  if (!last || !SvOK(last)) return;
  const std::string name = std::string(SvPV_nolen(last)) + "::handler";
  CV* handler = get_cv(name.c_str(), 0);
  if (!handler || CvDEPTH(handler) != 0 || CvISXSUB(handler) || !CvPADLIST(handler)) return;
  PADLIST* padlist = CvPADLIST(handler);
  if (PadlistMAX(padlist) < 1) return;
  PADNAMELIST* names = PadlistNAMES(padlist);
  PAD* pad = PadlistARRAY(padlist)[1];
  if (!names || !pad) return;
  const SSize_t count = std::min<SSize_t>(PadnamelistMAX(names), AvFILLp(pad));
  for (SSize_t i = 1; i <= count; ++i) {
    PADNAME* n = PadnamelistARRAY(names)[i];
    SV* sv = PadARRAY(pad)[i];
    if (!n || !PadnamePV(n) || !sv || PadnameOUTER(n) || PadnameIsOUR(n) || PadnameIsSTATE(n)) continue;
    if (SvREFCNT(sv) != 1 || SvMAGICAL(sv) || SvOBJECT(sv) || SvREADONLY(sv)) continue;
    if (SvTYPE(sv) == SVt_PVAV) av_undef(MUTABLE_AV(sv));
    else if (SvTYPE(sv) == SVt_PVHV) hv_undef(MUTABLE_HV(sv));
  }
}

// The argument and temporaries stacks grow to the longest list a script
// returned (millions of segments) and Perl never shrinks them: between
// runs, with no Perl frame left, they go back to a small size.
void ShrinkPerlStacks() {
  dTHXa(gPerl);
  PERL_SET_CONTEXT(my_perl);
  constexpr SSize_t kKeep = SSize_t{1} << 12;
  if (PL_curstackinfo && !PL_curstackinfo->si_prev && PL_curstack == PL_mainstack && PL_stack_sp == PL_stack_base &&
      AvMAX(PL_curstack) > kKeep && AvALLOC(PL_curstack) == AvARRAY(PL_curstack)) {
    SV** stack = AvALLOC(PL_curstack);
    Renew(stack, kKeep + 1, SV*);
    AvALLOC(PL_curstack) = stack;
    AvARRAY(PL_curstack) = stack;
    AvMAX(PL_curstack) = kKeep;
    AvFILLp(PL_curstack) = 0;
    PL_stack_base = PL_stack_sp = stack;
    PL_stack_max = stack + kKeep;
  }
  if (PL_tmps_max > kKeep && PL_tmps_ix < kKeep / 2) {
    Renew(PL_tmps_stack, kKeep, SV*);
    PL_tmps_max = kKeep;
  }
}

// Perl keeps the room of every value it ever held in arenas of its own and
// never frees one before the interpreter ends: a script that held millions
// of values at once would keep their room for the rest of the session.  An
// arena all of whose values are free is taken off the free list and freed.
// Free values are reached only through that list, so nothing else points
// into such an arena.  A few free arenas stay for the next values.
bool ReleaseFreeSvArenas() {
  dTHXa(gPerl);
  PERL_SET_CONTEXT(my_perl);
  constexpr std::size_t kKeepArenas = 64;
  // An arena's first slot heads it: its body points to the next arena and
  // its count is the arena's number of slots, this one included.
  std::vector<SV*> arenas;
  for (SV* a = PL_sv_arenaroot; a; a = static_cast<SV*>(SvANY(a))) arenas.push_back(a);
  if (arenas.size() <= kKeepArenas) return false;
  std::sort(arenas.begin(), arenas.end());
  std::vector<U32> freeIn(arenas.size(), 0);
  auto arenaOf = [&](SV* sv) -> std::ptrdiff_t {
    auto it = std::upper_bound(arenas.begin(), arenas.end(), sv);
    if (it == arenas.begin()) return -1;
    --it;
    if (sv >= *it + SvREFCNT(*it)) return -1;
    return it - arenas.begin();
  };
  for (SV* f = PL_sv_root; f; f = static_cast<SV*>(SvARENA_CHAIN(f)))
    if (const auto i = arenaOf(f); i >= 0) ++freeIn[i];
  std::vector<char> drop(arenas.size(), 0);
  std::size_t kept = 0, dropped = 0;
  for (std::size_t i = 0; i < arenas.size(); ++i) {
    // An arena inside another allocation (flagged fake) is not ours to free.
    if (freeIn[i] + 1 != SvREFCNT(arenas[i]) || SvFAKE(arenas[i]) || kept < kKeepArenas) {
      if (freeIn[i] + 1 == SvREFCNT(arenas[i])) ++kept;
      continue;
    }
    drop[i] = 1;
    ++dropped;
  }
  if (dropped < kKeepArenas) return false;
  SV* last = nullptr;
  for (SV* f = PL_sv_root; f; f = static_cast<SV*>(SvARENA_CHAIN(f))) {
    if (const auto i = arenaOf(f); i >= 0 && drop[i]) continue;
    if (last) SvARENA_CHAIN_SET(last, f);
    else PL_sv_root = f;
    last = f;
  }
  if (last) SvARENA_CHAIN_SET(last, nullptr);
  else PL_sv_root = nullptr;
  SV* lastArena = nullptr;
  for (SV* a = PL_sv_arenaroot; a;) {
    SV* next = static_cast<SV*>(SvANY(a));
    if (drop[arenaOf(a)]) {
      Safefree(a);
    } else {
      if (lastArena) SvANY(lastArena) = a;
      else PL_sv_arenaroot = a;
      lastArena = a;
    }
    a = next;
  }
  if (lastArena) SvANY(lastArena) = nullptr;
  else PL_sv_arenaroot = nullptr;
  return true;
}

// The bodies of values (a string's length and room, a hash entry, ...)
// come from arenas of their own, one free list per kind, which Perl also
// keeps to its end.  Its record of them, as the interpreter lays it out:
// sets of arena descriptions, each set one arena's size.
struct TBodyArena {
  char* arena;
  std::size_t size;
  svtype kind;
};
struct TBodyArenaSet {
  TBodyArenaSet* next;
  unsigned int room;
  unsigned int used;
  TBodyArena* Arenas() { return reinterpret_cast<TBodyArena*>(this + 1); }
};
constexpr unsigned kBodyArenasPerSet =
    (PERL_ARENA_SIZE - sizeof(TBodyArenaSet*) - 2 * sizeof(int)) / sizeof(TBodyArena);
static_assert(sizeof(TBodyArenaSet) == sizeof(TBodyArenaSet*) + 2 * sizeof(int));

// A kind's body size and arena size as the interpreter allocates them; 0
// for a kind that has no arenas.  Kind 0 holds hash entries, kind 1 the
// bodies of hashes with their iterator.
std::size_t BodySize(unsigned kind) {
  if (kind == 0) return sizeof(HE);
  if (kind == 1) return fake_hv_with_aux.body_size;
  return kind < SVt_LAST && bodies_by_type[kind].arena ? bodies_by_type[kind].body_size : 0;
}
std::size_t BodyArenaSize(unsigned kind) {
  if (kind == 0) return PERL_ARENA_SIZE;
  if (kind == 1) return fake_hv_with_aux.arena_size;
  return kind < SVt_LAST && bodies_by_type[kind].arena ? bodies_by_type[kind].arena_size : 0;
}

// As for the values: an arena none of whose bodies is in use leaves its
// kind's free list and is freed; its description stays, empty (the
// interpreter frees an empty one as nothing when it ends).  When the record
// does not look as described above, nothing is touched.
bool ReleaseFreeBodyArenas() {
  dTHXa(gPerl);
  PERL_SET_CONTEXT(my_perl);
  constexpr std::size_t kKeepPerKind = 16;
  std::vector<TBodyArena*> arenas;
  for (auto* set = static_cast<TBodyArenaSet*>(PL_body_arenas); set; set = set->next) {
    if (set->room != kBodyArenasPerSet || set->used > set->room) return false;
    for (unsigned i = 0; i < set->used; ++i) {
      TBodyArena* a = set->Arenas() + i;
      if (!a->arena) continue;
      const auto kind = static_cast<unsigned>(a->kind);
      if (kind >= SVt_LAST || BodySize(kind) == 0 || a->size != BodyArenaSize(kind)) return false;
      arenas.push_back(a);
    }
  }
  if (arenas.size() <= kKeepPerKind) return false;
  std::sort(arenas.begin(), arenas.end(), [](const TBodyArena* x, const TBodyArena* y) { return x->arena < y->arena; });
  auto arenaOf = [&](const void* body) -> std::ptrdiff_t {
    const char* p = static_cast<const char*>(body);
    auto it = std::upper_bound(arenas.begin(), arenas.end(), p, [](const char* q, const TBodyArena* a) { return q < a->arena; });
    if (it == arenas.begin()) return -1;
    --it;
    return p < (*it)->arena + (*it)->size ? it - arenas.begin() : -1;
  };
  std::vector<std::size_t> freeIn(arenas.size(), 0);
  for (unsigned kind = 0; kind < SVt_LAST; ++kind)
    for (void* body = PL_body_roots[kind]; body; body = *static_cast<void**>(body)) {
      const auto i = arenaOf(body);
      // A free body outside the arenas of its kind: not the layout above.
      if (i < 0 || static_cast<unsigned>(arenas[i]->kind) != kind) return false;
      ++freeIn[i];
    }
  std::vector<char> drop(arenas.size(), 0);
  std::vector<std::size_t> kept(SVt_LAST, 0);
  bool any = false;
  for (std::size_t i = 0; i < arenas.size(); ++i) {
    const auto kind = static_cast<unsigned>(arenas[i]->kind);
    if (freeIn[i] != arenas[i]->size / BodySize(kind)) continue;
    if (kept[kind] < kKeepPerKind) {
      ++kept[kind];
      continue;
    }
    drop[i] = 1;
    any = true;
  }
  if (!any) return false;
  for (unsigned kind = 0; kind < SVt_LAST; ++kind) {
    void** link = &PL_body_roots[kind];
    for (void* body = *link; body; body = *static_cast<void**>(body)) {
      if (drop[arenaOf(body)]) continue;
      *link = body;
      link = static_cast<void**>(body);
    }
    *link = nullptr;
  }
  for (std::size_t i = 0; i < arenas.size(); ++i)
    if (drop[i]) {
      Safefree(arenas[i]->arena);
      arenas[i]->arena = nullptr;
    }
  return true;
}

void CallFunction(const char* subName, const char* input) {
  if (!gPerl || !subName) return;
  dTHXa(gPerl);
  PERL_SET_CONTEXT(my_perl);
  dSP;
  ENTER;
  SAVETMPS;
  PUSHMARK(SP);
  if (input) XPUSHs(sv_2mortal(newSVpv(input, 0)));
  PUTBACK;
  call_pv(subName, G_DISCARD | G_EVAL | (input ? 0 : G_NOARGS));
  FREETMPS;
  LEAVE;
}

// Perl's STDIN is closed and opened again by Perl itself: reopened in place,
// it would hand the next import what the last one left in its buffer.  The
// closed descriptor 0 is the lowest free one, so STDIN stays on it.  The path goes in as a
// variable, never as program text.
bool ReopenPerlStdin(const char* path) {
  dTHXa(gPerl);
  PERL_SET_CONTEXT(my_perl);
  SV* file = get_sv("Embed::Persistent::StdinFile", GV_ADD);
  sv_setpv(file, path);
  eval_pv("close(STDIN); open(STDIN, '<', $Embed::Persistent::StdinFile) "
          "or die \"$Embed::Persistent::StdinFile: $!\\n\";",
          FALSE);
  SV* err = ERRSV;
  if (SvTRUE(err)) {
    std::fprintf(stderr, "Cannot open the file to import: %s", SvPV_nolen(err));
    return false;
  }
  return true;
}
}  // namespace

TPerlLocaleKeeper::TPerlLocaleKeeper() {
  const char* l = std::setlocale(LC_ALL, nullptr);
  fLocale = l ? l : "C";
}

TPerlLocaleKeeper::~TPerlLocaleKeeper() { std::setlocale(LC_ALL, fLocale.c_str()); }

void PerlSysInit() {
  if (gSysInit) return;
  int argc = 0;
  char** argv = nullptr;
  char** env = nullptr;
  PERL_SYS_INIT3(&argc, &argv, &env);
  gSysInit = true;
}

struct interpreter* GetPerlInterpreter() { return gPerl; }

bool PerlScriptWasStopped() { return gLastRunStopped; }
bool PerlScriptRunning() { return gRunDepth > 0; }

IPerlHostUi* SetPerlHostUi(IPerlHostUi* ui) {
  IPerlHostUi* previous = gUi == &gNoUi ? nullptr : gUi;
  gUi = ui ? ui : &gNoUi;
  return previous;
}

void InitPerlInterfaces() {
  dTHX;
  const char* file = __FILE__;
  // Extension modules (Data::Dumper, POSIX, ...) load through DynaLoader.
  newXS("DynaLoader::boot_DynaLoader", boot_DynaLoader, file);
  newXS("qor::GetPerlArgumentBuffer", XS_qor_GetPerlArgumentBuffer, file);
  newXS("qor::SetPerlReturnBuffer", XS_qor_SetPerlReturnBuffer, file);
  boot_qor();
  boot_accuser(aTHX);
}

std::string GetPerlLogPath() {
  kv::EnsureSettingsDir();
  return kv::JoinPath(kv::SettingsDir(), "kelvperl.log");
}

std::string PerlSwitchWord(const char* perlOptions, const std::string& scriptDir) {
  return std::string("-") + (perlOptions ? perlOptions : "") + "I" + scriptDir;
}

bool AllocatePerlInterpreter() {
  if (AppPropertySet("PerlNotPersistent") && gPerl && gRunDepth <= 1) DestroyInterpreter();
  if (!gDisablePerlRedirect) {
    if (gStdErrRedirector == 0) RedirectStdErr(GetPerlLogPath());
    ++gStdErrRedirector;
  }
  if (gPerl) return true;
  TPerlLocaleKeeper locale;
  PerlSysInit();
  gPerl = perl_alloc();
  if (!gPerl) {
    std::fputs("Could not allocate Perl interpreter! Script failed.", stderr);
    return false;
  }
  {
    dTHXa(gPerl);
    PERL_SET_CONTEXT(my_perl);
    perl_construct(gPerl);
    PL_exit_flags |= PERL_EXIT_DESTRUCT_END;
    PL_runops = StoppableRunOps;
  }
  return ParseRunPerlScript("persist.pl") == 0;
}

void ReleasePerlRedirect() {
  if (gDisablePerlRedirect) return;
  if (gStdErrRedirector > 0 && --gStdErrRedirector == 0) RestoreStdErr();
}

int ParseRunPerlScript(const char* fileName) { return ParseRunPath(ScriptPath(fileName)); }

int ExecutePerlScriptWithRedirect(const char* scriptName, const char* outputFile, int keep) {
  return RunScript(ScriptPath(scriptName), outputFile, keep);
}

int ExecutePerlScriptInExternalDirectory(const char* scriptPath, const char* outputFile, int keep) {
  return RunScript(scriptPath ? scriptPath : "", outputFile, keep);
}

int ExecutePerlScript(const char* scriptName) { return ExecutePerlScriptWithRedirect(scriptName, nullptr, 1); }

extern "C" int ExecutePerlScriptC(const char* scriptName) { return ExecutePerlScript(scriptName); }

int ExecutePerlImportScript(const char* scriptName, const char* importFile) {
  bool opened = false;
  if (AllocatePerlInterpreter()) opened = ReopenPerlStdin(importFile ? importFile : "");
  ReleasePerlRedirect();
  if (!opened) {
    ReportScriptFailure(ScriptPath(scriptName), std::string("Cannot open the file to import: ") + (importFile ? importFile : ""));
    return 1;
  }
  const int result = ExecutePerlScript(scriptName);
  // Standard input is left on nothing, not closed: a closed descriptor 0
  // would be taken by the next file the program opens.
  if (gPerl) ReopenPerlStdin("/dev/null");
  SetAllBlankRTFForParms();
  return result;
}

int ExecutePerlExportScript(const char* scriptName, const char* outputFile) {
  return ExecutePerlScriptWithRedirect(scriptName, outputFile, 1);
}

void ExecutePerlFunction(const char* subName) { CallFunction(subName, nullptr); }

void ExecutePerlFunctionWithStringInput(const char* subName, const char* input) {
  CallFunction(subName, input ? input : "");
}

std::vector<std::string> CallPerlSubScalar(const char* subName, const std::vector<std::string>& args) {
  std::vector<std::string> values;
  if (!gPerl || !subName) return values;
  dTHXa(gPerl);
  PERL_SET_CONTEXT(my_perl);
  TPerlLocaleKeeper locale;
  dSP;
  ENTER;
  SAVETMPS;
  PUSHMARK(SP);
  for (const std::string& a : args) XPUSHs(sv_2mortal(newSVpvn(a.data(), a.size())));
  PUTBACK;
  const int count = call_pv(subName, G_SCALAR | G_EVAL);
  SPAGAIN;
  const bool failed = SvTRUE(ERRSV);
  for (int i = 0; i < count; ++i) {
    SV* sv = POPs;
    // An undefined answer (an empty return, or a die) is no value.
    if (failed || !SvOK(sv)) continue;
    STRLEN len = 0;
    const char* text = SvPV(sv, len);
    values.insert(values.begin(), std::string(text, len));
  }
  PUTBACK;
  FREETMPS;
  LEAVE;
  return values;
}

void PreloadPerlScripts() {
  if (AllocatePerlInterpreter() && !AppPropertySet("DoNotCacheScripts")) {
    dTHXa(gPerl);
    PERL_SET_CONTEXT(my_perl);
    TPerlLocaleKeeper locale;
    dSP;
    ENTER;
    SAVETMPS;
    PUSHMARK(SP);
    for (const char* name : {"tbooleqn.pl", "autostat.pl", "cmdeqn.pl"}) {
      const std::string path = ScriptPath(name);
      XPUSHs(sv_2mortal(newSVpvn(path.data(), path.size())));
    }
    PUTBACK;
    call_pv("Embed::Persistent::load_file_no_eval", G_DISCARD | G_EVAL);
    FREETMPS;
    LEAVE;
  }
  ReleasePerlRedirect();
}

// The start-up scripts are the user's to keep or remove: one that is not
// there is no failure.
void PreExecuteScripts() {
  for (const char* name : {"datadumper.pl", "autoexec.pl"})
    if (IsRegularFile(ScriptPath(name))) ExecutePerlScript(name);
}

void StopPerlInterpreter() { DestroyInterpreter(); }

bool PerlInterpreterRunning() { return gPerl != nullptr; }

void SetPerlArgumentBuffer(const char* text) { gArgument = text ? text : ""; }
const char* GetPerlArgumentBuffer() { return gArgument.c_str(); }
void SetPerlReturnBuffer(const char* text) { gReturn = text ? text : ""; }
const char* GetPerlReturnBuffer() { return gReturn.c_str(); }

void SetPerlScriptDir(const char* dir) { gScriptDir = dir ? dir : ""; }

std::string GetPerlScriptDir() {
  std::string dir = gScriptDir;
  if (dir.empty()) {
    if (TOptions* o = GetOptions(); o && o->GetScriptDir() && *o->GetScriptDir()) dir = o->GetScriptDir();
  }
  if (dir.empty()) dir = kv::JoinPath(kv::ProgramDir(), "perl");
  if (dir.back() != '/') dir += '/';
  return dir;
}

bool ExecutePerlScriptForResult(const char* scriptName, std::string& error) {
  error.clear();
  if (!IsPlainFileName(scriptName)) {
    error = std::string("Not a script name: ") + (scriptName ? scriptName : "");
    return false;
  }
  const std::string path = ScriptPath(scriptName);
  if (!IsRegularFile(path)) {
    error = "Script not found: " + path;
    return false;
  }
  // The formulas run once per edge: the log is left alone unless the
  // interpreter has to be made.
  if (!gPerl || AppPropertySet("PerlNotPersistent")) {
    ++gRunDepth;
    AllocatePerlInterpreter();
    ReleasePerlRedirect();
    --gRunDepth;
  }
  if (!gPerl) {
    error = "The Perl interpreter could not be started.";
    return false;
  }
  dTHXa(gPerl);
  PERL_SET_CONTEXT(my_perl);
  TPerlLocaleKeeper locale;
  SV* pathSv = get_sv("qor::ScriptPath", GV_ADD);
  sv_setpvn(pathSv, path.data(), path.size());
  gReturn.clear();
  eval_pv("package main; $! = 0; my $qor_ok = do $qor::ScriptPath; "
          "die($@ ne '' ? $@ : \"$qor::ScriptPath: $!\\n\") if $@ ne '' || (!defined $qor_ok && $! != 0);",
          FALSE);
  SV* err = ERRSV;
  if (SvTRUE(err)) {
    STRLEN len = 0;
    const char* text = SvPV(err, len);
    error.assign(text, len);
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    if (error.empty()) error = "The script failed.";
    return false;
  }
  return true;
}

bool TPerlEdgeScriptHost::ExecutePerlScript(const char* scriptName, TMyString& error) {
  std::string message;
  const bool ok = ::ExecutePerlScriptForResult(scriptName, message);
  if (!ok) error = message.c_str();
  return ok;
}
