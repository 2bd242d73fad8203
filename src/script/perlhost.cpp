#include "script/perlhost.h"

#include <sys/stat.h>

#include <clocale>
#include <cstring>
#include <string>

#include "options/options.h"
#include "platform/dirs.h"

// perl.h defines macros that clash with ordinary C++ names: it comes last.
#include <EXTERN.h>
#include <perl.h>
#include <XSUB.h>

EXTERN_C void boot_DynaLoader(pTHX_ CV* cv);

namespace {
PerlInterpreter* gPerl = nullptr;
bool gSysInit = false;
std::string gArgument;
std::string gReturn;
std::string gScriptDir;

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
  const char* file = __FILE__;
  newXS("DynaLoader::boot_DynaLoader", boot_DynaLoader, file);
  newXS("qor::GetPerlArgumentBuffer", XS_qor_GetPerlArgumentBuffer, file);
  newXS("qor::SetPerlReturnBuffer", XS_qor_SetPerlReturnBuffer, file);
}

bool IsPlainFileName(const char* name) {
  return name && *name && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

bool StartPerlInterpreter() {
  if (gPerl) return true;
  if (!gSysInit) {
    int argc = 0;
    char** argv = nullptr;
    char** env = nullptr;
    PERL_SYS_INIT3(&argc, &argv, &env);
    gSysInit = true;
  }
  // Perl sets the process locale from the environment as it starts; the
  // program's numbers are read and written in the "C" locale, so it is put
  // back afterwards.
  const std::string locale = std::setlocale(LC_ALL, nullptr) ? std::setlocale(LC_ALL, nullptr) : "C";
  struct TRestore {
    const std::string& l;
    ~TRestore() { std::setlocale(LC_ALL, l.c_str()); }
  } restore{locale};
  gPerl = perl_alloc();
  if (!gPerl) return false;
  perl_construct(gPerl);
  PL_exit_flags |= PERL_EXIT_DESTRUCT_END;
  static char empty[] = "";
  static char dashE[] = "-e";
  static char zero[] = "0";
  char* args[] = {empty, dashE, zero, nullptr};
  if (perl_parse(gPerl, XsInit, 3, args, nullptr) != 0 || perl_run(gPerl) != 0) {
    perl_destruct(gPerl);
    perl_free(gPerl);
    gPerl = nullptr;
    return false;
  }
  return true;
}

void StopPerlInterpreter() {
  if (!gPerl) return;
  [[maybe_unused]] PerlInterpreter* my_perl = gPerl;
  PL_perl_destruct_level = 1;
  perl_destruct(gPerl);
  perl_free(gPerl);
  gPerl = nullptr;
}

bool PerlInterpreterRunning() { return gPerl != nullptr; }

void SetPerlArgumentBuffer(const char* text) { gArgument = text ? text : ""; }
const char* GetPerlArgumentBuffer() { return gArgument.c_str(); }
void SetPerlReturnBuffer(const char* text) { gReturn = text ? text : ""; }
const char* GetPerlReturnBuffer() { return gReturn.c_str(); }

void SetPerlScriptDir(const char* dir) { gScriptDir = dir ? dir : ""; }

std::string GetPerlScriptDir() {
  if (!gScriptDir.empty()) return gScriptDir;
  if (TOptions* o = GetOptions(); o && o->GetScriptDir() && *o->GetScriptDir()) return o->GetScriptDir();
  return kv::ProgramDir() + "/perl/";
}

bool ExecutePerlScript(const char* scriptName, std::string& error) {
  error.clear();
  if (!IsPlainFileName(scriptName)) {
    error = std::string("Not a script name: ") + (scriptName ? scriptName : "");
    return false;
  }
  std::string path = GetPerlScriptDir();
  if (!path.empty() && path.back() != '/') path += '/';
  path += scriptName;
  if (!IsRegularFile(path)) {
    error = "Script not found: " + path;
    return false;
  }
  if (!StartPerlInterpreter()) {
    error = "The Perl interpreter could not be started.";
    return false;
  }
  [[maybe_unused]] PerlInterpreter* my_perl = gPerl;
  PERL_SET_CONTEXT(my_perl);
  // The path goes in as a variable, never as program text.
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
  const bool ok = ::ExecutePerlScript(scriptName, message);
  if (!ok) error = message.c_str();
  return ok;
}
