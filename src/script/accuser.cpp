#include "script/accuser.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "script/perlhost.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/pli/acc_user.h"
#include "zemblsrc/tree.h"

// Routines of IEEE 1364 that the simulator may not have (path delays,
// timing checks, cells, attributes, pulse control, the calling task
// instance).  They are reached through weak references under names of our
// own, so that a simulator that defines them is called and one that does
// not is reported to the script instead of crashing it.
#define KV_WEAK(ret, name, ...) \
  extern "C" ret kvweak_##name(__VA_ARGS__) __asm__(#name) __attribute__((weak))
KV_WEAK(handle, acc_next_modpath, handle, handle);
KV_WEAK(handle, acc_next_tchk, handle, handle);
KV_WEAK(handle, acc_next_cell, handle, handle);
KV_WEAK(handle, acc_next_cell_load, handle, handle);
KV_WEAK(handle, acc_next_input, handle, handle);
KV_WEAK(handle, acc_next_output, handle, handle);
KV_WEAK(handle, acc_next_loconn, handle, handle);
KV_WEAK(handle, acc_next_hiconn, handle, handle);
KV_WEAK(handle, acc_handle_path, handle, handle);
KV_WEAK(handle, acc_handle_tchkarg1, handle);
KV_WEAK(handle, acc_handle_tchkarg2, handle);
KV_WEAK(handle, acc_handle_pathin, handle);
KV_WEAK(handle, acc_handle_pathout, handle);
KV_WEAK(handle, acc_handle_datapath, handle);
KV_WEAK(handle, acc_handle_notifier, handle);
KV_WEAK(handle, acc_handle_condition, handle);
KV_WEAK(int, acc_fetch_delay_mode, handle);
KV_WEAK(int, acc_fetch_polarity, handle);
KV_WEAK(int, acc_fetch_edge, handle);
KV_WEAK(handle, acc_handle_tfinst, void);
KV_WEAK(handle, acc_handle_calling_mod_m, void);
KV_WEAK(handle, acc_handle_modpath, handle, const char*, const char*, ...);
KV_WEAK(handle, acc_handle_tchk, handle, int, const char*, int, const char*, int, ...);
KV_WEAK(int, acc_append_pulsere, handle, double, double, double, double, double, double, double, double, double, double,
        double, double);
KV_WEAK(int, acc_replace_pulsere, handle, double, double, double, double, double, double, double, double, double, double,
        double, double);
KV_WEAK(int, acc_set_pulsere, handle, double, double);
KV_WEAK(int, acc_fetch_pulsere, handle, double*, double*, double*, double*, double*, double*, double*, double*, double*,
        double*, double*, double*);
KV_WEAK(double, acc_fetch_attribute, handle, const char*, double);
KV_WEAK(int, acc_fetch_attribute_int, handle, const char*, int);
KV_WEAK(const char*, acc_fetch_attribute_str, handle, const char*, const char*);
#undef KV_WEAK

// perl.h defines macros that clash with ordinary C++ names: it comes last.
#define PERL_NO_GET_CONTEXT
#include <EXTERN.h>
#include <perl.h>
#include <XSUB.h>

namespace {

// One argument on its way to the routine.
union TArg {
  handle h;
  int i;
  const char* s;
  double d;
  void* p;
};

// What the routine gave back.
struct TRes {
  handle h = nullptr;
  int i = 0;
  const char* s = nullptr;
  double d = 0;
  char** c = nullptr;
};

using TCall = void (*)(const TArg* a, TRes& r);

// Argument kinds: 'h' handle, 'i' integer, 's' text, 'd' number, 'a' plain
// integer address (acc_free); records by their package: 'I' an int type
// list the routine reads (intPtr), 'W' an int it writes (intPtr), 'D' a
// double it writes (doublePtr), 'V' p_setval_value, 'Y' p_setval_delay,
// 'T' p_timescale_info, 'L' p_location.
// Result kinds: 'h' handle, 'i' integer, 's' text, 'd' number,
// 'c' charPtrPtr, '-' none.
struct TRoutine {
  const char* name;
  const char* args;
  char result;
  bool more;            // accepts further arguments after the fixed ones
  bool weakRef;         // reached through a weak reference ...
  const void* weak;     // ... which is null when the simulator lacks it
  TCall call;
  const char* usage;    // built at registration
};

#define R(name, args, result, expr) {#name, args, result, false, false, nullptr, +[](const TArg* a, TRes& r) { (void)a, (void)r; expr; }, nullptr}
#define RV(name, args, result, expr) {#name, args, result, true, false, nullptr, +[](const TArg* a, TRes& r) { (void)a, (void)r; expr; }, nullptr}
#define W(name, args, result, expr) \
  {#name, args, result, false, true, reinterpret_cast<const void*>(&kvweak_##name), +[](const TArg* a, TRes& r) { (void)a, (void)r; expr; }, nullptr}
#define WV(name, args, result, expr) \
  {#name, args, result, true, true, reinterpret_cast<const void*>(&kvweak_##name), +[](const TArg* a, TRes& r) { (void)a, (void)r; expr; }, nullptr}
// The delay routines read their delay values from further arguments, which
// a script cannot give as the routine expects them: they are refused.
#define REFUSED(name) {#name, "h", 'i', true, false, nullptr, nullptr, nullptr}

#define HH(n) R(n, "hh", 'h', r.h = n(a[0].h, a[1].h))
#define WHH(n) W(n, "hh", 'h', r.h = kvweak_##n(a[0].h, a[1].h))
#define H_H(n) R(n, "h", 'h', r.h = n(a[0].h))
#define WH_H(n) W(n, "h", 'h', r.h = kvweak_##n(a[0].h))
#define H_I(n) R(n, "h", 'i', r.i = n(a[0].h))
#define WH_I(n) W(n, "h", 'i', r.i = kvweak_##n(a[0].h))
#define H_S(n) R(n, "h", 's', r.s = n(a[0].h))
#define A12 a[1].d, a[2].d, a[3].d, a[4].d, a[5].d, a[6].d, a[7].d, a[8].d, a[9].d, a[10].d, a[11].d, a[12].d
#define P12                                                                                                      \
  static_cast<double*>(a[1].p), static_cast<double*>(a[2].p), static_cast<double*>(a[3].p),                    \
      static_cast<double*>(a[4].p), static_cast<double*>(a[5].p), static_cast<double*>(a[6].p),                \
      static_cast<double*>(a[7].p), static_cast<double*>(a[8].p), static_cast<double*>(a[9].p),                \
      static_cast<double*>(a[10].p), static_cast<double*>(a[11].p), static_cast<double*>(a[12].p)

TRoutine gRoutines[] = {
    HH(acc_next_scope), HH(acc_next_child), HH(acc_next_port), WHH(acc_next_modpath), HH(acc_next_primitive),
    HH(acc_next_terminal), HH(acc_next_driver), WHH(acc_next_tchk), WHH(acc_next_cell), WHH(acc_next_cell_load),
    HH(acc_next_load), HH(acc_next_bit), HH(acc_next_parameter), HH(acc_next_specparam), HH(acc_next_portout),
    HH(acc_next_net), WHH(acc_next_input), WHH(acc_next_output), WHH(acc_next_loconn), WHH(acc_next_hiconn),
    WHH(acc_handle_path),

    H_H(acc_next_topmod), WH_H(acc_handle_tchkarg1), WH_H(acc_handle_tchkarg2), H_H(acc_handle_parent),
    WH_H(acc_handle_pathin), WH_H(acc_handle_pathout), H_H(acc_handle_simulated_net), H_H(acc_handle_conn),
    H_H(acc_handle_scope), H_H(acc_handle_loconn), WH_H(acc_handle_datapath), WH_H(acc_handle_notifier),
    H_H(acc_handle_hiconn), WH_H(acc_handle_condition),

    H_I(acc_fetch_size), H_I(acc_fetch_type), H_I(acc_fetch_fulltype), H_I(acc_fetch_direction),
    WH_I(acc_fetch_delay_mode), H_I(acc_fetch_paramtype), H_I(acc_release_object), H_I(acc_fetch_index),
    WH_I(acc_fetch_polarity), WH_I(acc_fetch_edge),

    H_S(acc_fetch_name), H_S(acc_fetch_fullname), H_S(acc_fetch_defname),
    R(acc_fetch_paramval, "h", 'd', r.d = acc_fetch_paramval(a[0].h)),
    R(acc_compare_handles, "hh", 'i', r.i = acc_compare_handles(a[0].h, a[1].h)),
    R(acc_handle_port, "hi", 'h', r.h = acc_handle_port(a[0].h, a[1].i)),
    R(acc_handle_terminal, "hi", 'h', r.h = acc_handle_terminal(a[0].h, a[1].i)),
    R(acc_object_of_type, "hi", 'i', r.i = acc_object_of_type(a[0].h, a[1].i)),
    R(acc_set_scope, "hs", 's', r.s = acc_set_scope(a[0].h, a[1].s)),
    R(acc_object_in_typelist, "hI", 'i', r.i = acc_object_in_typelist(a[0].h, static_cast<int*>(a[1].p))),
    R(acc_fetch_range, "hWW", 'i',
      r.i = acc_fetch_range(a[0].h, static_cast<int*>(a[1].p), static_cast<int*>(a[2].p))),
    R(acc_next, "Ihh", 'h', r.h = acc_next(static_cast<int*>(a[0].p), a[1].h, a[2].h)),
    R(acc_handle_object, "s", 'h', r.h = acc_handle_object(a[0].s)),
    R(acc_handle_by_name, "sh", 'h', r.h = acc_handle_by_name(a[0].s, a[1].h)),
    R(acc_handle_tfarg, "i", 'h', r.h = acc_handle_tfarg(a[0].i)),
    R(acc_fetch_tfarg, "i", 'd', r.d = acc_fetch_tfarg(a[0].i)),
    R(acc_fetch_tfarg_int, "i", 'i', r.i = acc_fetch_tfarg_int(a[0].i)),
    R(acc_fetch_tfarg_str, "i", 's', r.s = acc_fetch_tfarg_str(a[0].i)),
    R(acc_fetch_type_str, "i", 's', r.s = acc_fetch_type_str(a[0].i)),
    R(acc_configure, "is", 'i', r.i = acc_configure(a[0].i, a[1].s)),
    R(acc_free, "a", '-', acc_free(static_cast<handle*>(a[0].p))),
    R(acc_initialize, "", 'i', r.i = acc_initialize()),
    R(acc_product_type, "", 'i', r.i = acc_product_type()),
    R(acc_fetch_argc, "", 'i', r.i = acc_fetch_argc()),
    R(acc_fetch_precision, "", 'i', r.i = acc_fetch_precision()),
    R(acc_handle_interactive_scope, "", 'h', r.h = acc_handle_interactive_scope()),
    W(acc_handle_tfinst, "", 'h', r.h = kvweak_acc_handle_tfinst()),
    R(acc_set_interactive_scope, "", 'h', r.h = acc_set_interactive_scope()),
    W(acc_handle_calling_mod_m, "", 'h', r.h = kvweak_acc_handle_calling_mod_m()),
    R(acc_product_version, "", 's', r.s = acc_product_version()),
    R(acc_version, "", 's', r.s = acc_version()),
    R(acc_fetch_argv, "", 'c', r.c = acc_fetch_argv()),
    R(acc_close, "", '-', acc_close()),
    R(acc_reset_buffer, "", '-', acc_reset_buffer(nullptr)),
    // No value record can be given: the "%%" format finds none and gives
    // undef, as an unknown format does.
    RV(acc_fetch_value, "hs", 's', r.s = acc_fetch_value(a[0].h, a[1].s, nullptr)),
    WV(acc_handle_modpath, "hss", 'h', r.h = kvweak_acc_handle_modpath(a[0].h, a[1].s, a[2].s)),
    WV(acc_handle_tchk, "hisisi", 'h',
       r.h = kvweak_acc_handle_tchk(a[0].h, a[1].i, a[2].s, a[3].i, a[4].s, a[5].i)),
    REFUSED(acc_fetch_delays), REFUSED(acc_replace_delays), REFUSED(acc_append_delays),
    W(acc_append_pulsere, "hdddddddddddd", 'i', r.i = kvweak_acc_append_pulsere(a[0].h, A12)),
    W(acc_replace_pulsere, "hdddddddddddd", 'i', r.i = kvweak_acc_replace_pulsere(a[0].h, A12)),
    W(acc_set_pulsere, "hdd", 'i', r.i = kvweak_acc_set_pulsere(a[0].h, a[1].d, a[2].d)),
    W(acc_fetch_pulsere, "hDDDDDDDDDDDD", 'i', r.i = kvweak_acc_fetch_pulsere(a[0].h, P12)),
    R(acc_set_value, "hVY", 'i',
      r.i = acc_set_value(a[0].h, static_cast<p_setval_value>(a[1].p), static_cast<p_setval_delay>(a[2].p))),
    R(acc_fetch_timescale_info, "hT", '-', acc_fetch_timescale_info(a[0].h, static_cast<p_timescale_info>(a[1].p))),
    R(acc_fetch_location, "Lh", '-', acc_fetch_location(static_cast<p_location>(a[0].p), a[1].h)),
    W(acc_fetch_attribute, "hsd", 'd', r.d = kvweak_acc_fetch_attribute(a[0].h, a[1].s, a[2].d)),
    W(acc_fetch_attribute_int, "hsi", 'i', r.i = kvweak_acc_fetch_attribute_int(a[0].h, a[1].s, a[2].i)),
    W(acc_fetch_attribute_str, "hss", 's', r.s = kvweak_acc_fetch_attribute_str(a[0].h, a[1].s, a[2].s)),
};

#undef R
#undef RV
#undef W
#undef WV
#undef REFUSED
#undef HH
#undef WHH
#undef H_H
#undef WH_H
#undef H_I
#undef WH_I
#undef H_S
#undef A12
#undef P12

constexpr int kMaxArgs = 13;

int IndexOf(const char* name) {
  for (std::size_t i = 0; i < sizeof gRoutines / sizeof gRoutines[0]; ++i)
    if (std::strcmp(gRoutines[i].name, name) == 0) return int(i);
  return 0;
}
const int kFreeIndex = IndexOf("acc_free");
const int kModpathIndex = IndexOf("acc_handle_modpath");
const int kTchkIndex = IndexOf("acc_handle_tchk");

// Handles the package handed out for the design now elaborated.  A new
// elaboration makes a new top level and forgets them all.
std::unordered_set<std::uintptr_t> gLiveHandles;
const void* gLiveDesign = nullptr;

void ForgetStaleHandles() {
  if (gLiveDesign != zembl::gTopLevel) {
    gLiveHandles.clear();
    gLiveDesign = zembl::gTopLevel;
  }
}

const char* PackageOf(char kind) {
  switch (kind) {
    case 'h': return "handle";
    case 'I':
    case 'W': return "intPtr";
    case 'D': return "doublePtr";
    case 'V': return "p_setval_value";
    case 'Y': return "p_setval_delay";
    case 'T': return "p_timescale_info";
    case 'L': return "p_location";
    default: return nullptr;
  }
}

std::size_t RecordSize(char kind) {
  switch (kind) {
    case 'W': return sizeof(int);
    case 'D': return sizeof(double);
    case 'V': return sizeof(s_setval_value);
    case 'Y': return sizeof(s_setval_delay);
    case 'T': return sizeof(s_timescale_info);
    case 'L': return sizeof(s_location);
    default: return 0;
  }
}

bool IsWrittenRecord(char kind) { return kind == 'W' || kind == 'D' || kind == 'T' || kind == 'L'; }

// The live scalar of the script whose string holds [p, p + size), or null.
// A record the routine fills must be the scalar's own string: not shared
// with another scalar (copy on write) and not read-only.
SV* ScriptStringAt(pTHX_ const char* p, std::size_t size, bool write) {
  if (!p) return nullptr;
  for (SV* arena = PL_sv_arenaroot; arena; arena = MUTABLE_SV(SvANY(arena))) {
    const SV* end = &arena[SvREFCNT(arena)];
    for (SV* sv = arena + 1; sv < end; ++sv) {
      if (SvTYPE(sv) == static_cast<svtype>(SVTYPEMASK) || !SvREFCNT(sv)) continue;
      const svtype t = SvTYPE(sv);
      if (t != SVt_PV && t != SVt_PVIV && t != SVt_PVNV && t != SVt_PVMG && t != SVt_PVLV) continue;
      if (!SvPOKp(sv) || !SvPVX(sv)) continue;
      const char* begin = SvPVX(sv);
      const std::size_t cur = SvCUR(sv);
      if (p < begin || p > begin + cur || size > std::size_t(begin + cur - p)) continue;
      if (write && (SvREADONLY(sv) || SvIsCOW(sv))) return nullptr;
      return sv;
    }
  }
  return nullptr;
}

// A text a value record points at: inside a script string, which Perl ends
// with a NUL at its length.
bool IsScriptText(pTHX_ const char* p) { return ScriptStringAt(aTHX_ p, 0, false) != nullptr; }

// A zero-terminated list of type codes inside one script string.
bool IsTypeList(pTHX_ const char* p) {
  SV* sv = ScriptStringAt(aTHX_ p, sizeof(int), false);
  if (!sv) return false;
  const char* end = SvPVX(sv) + SvCUR(sv);
  for (; p + sizeof(int) <= end; p += sizeof(int)) {
    int code = 0;
    std::memcpy(&code, p, sizeof code);
    if (code == 0) return true;
  }
  return false;
}

// The storage of a record argument: the routine reads and writes a copy,
// which goes back into the script's string afterwards.
struct TRecord {
  SV* owner = nullptr;
  char* target = nullptr;
  std::size_t size = 0;
  alignas(double) unsigned char copy[sizeof(s_setval_delay) > sizeof(s_setval_value) ? sizeof(s_setval_delay)
                                                                                      : sizeof(s_setval_value)];
};

// Why a call stopped before the routine ran; the message is croaked once
// every local object is gone.
struct TFailure {
  char text[320];
};

bool Fail(TFailure& f, const char* format, const char* a, int b = 0) {
  std::snprintf(f.text, sizeof f.text, format, a, b);
  return false;
}

bool CheckReference(pTHX_ SV* sv, char kind, int pos, TArg& arg, TRecord& rec, TFailure& f) {
  const char* package = PackageOf(kind);
  if (!SvROK(sv) || !sv_derived_from(sv, package)) {
    std::snprintf(f.text, sizeof f.text, "arg%d is not of type %s", pos, package);
    return false;
  }
  const std::uintptr_t address = static_cast<std::uintptr_t>(SvIV(SvRV(sv)));
  if (kind == 'h') {
    if (address != 0 && !gLiveHandles.count(address)) {
      std::snprintf(f.text, sizeof f.text, "arg%d is not a handle of the design now elaborated", pos);
      return false;
    }
    arg.h = reinterpret_cast<handle>(address);
    return true;
  }
  char* p = reinterpret_cast<char*>(address);
  if (kind == 'I') {
    if (!IsTypeList(aTHX_ p)) {
      std::snprintf(f.text, sizeof f.text, "arg%d does not address a zero-ended list of types in a string of the script",
                    pos);
      return false;
    }
    arg.p = p;
    return true;
  }
  const std::size_t size = RecordSize(kind);
  SV* owner = ScriptStringAt(aTHX_ p, size, IsWrittenRecord(kind));
  if (!owner) {
    std::snprintf(f.text, sizeof f.text, "arg%d does not address a %s record in a %sstring of the script", pos, package,
                  IsWrittenRecord(kind) ? "writable " : "");
    return false;
  }
  rec.owner = owner;
  rec.target = p;
  rec.size = size;
  std::memcpy(rec.copy, p, size);
  arg.p = rec.copy;
  return true;
}

// The texts and vectors a value record points at must be the script's too.
bool CheckValueRecord(pTHX_ const TRecord& rec, handle object, TFailure& f) {
  s_setval_value v;
  std::memcpy(&v, rec.copy, sizeof v);
  switch (v.format) {
    case accBinStrVal:
    case accOctStrVal:
    case accDecStrVal:
    case accHexStrVal:
    case accStringVal:
      if (!IsScriptText(aTHX_ v.value.str)) return Fail(f, "%s", "the value record's text is not a string of the script");
      return true;
    case accVectorVal: {
      int bits = 0;
      try {
        bits = acc_fetch_size(object);
      } catch (...) {
        bits = 0;
      }
      const std::size_t groups = bits > 32 ? std::size_t(bits + 31) / 32 : 1;
      if (!ScriptStringAt(aTHX_ reinterpret_cast<const char*>(v.value.vector), groups * sizeof(s_acc_vecval), false))
        return Fail(f, "%s", "the value record's vector does not lie in a string of the script");
      return true;
    }
    default: return true;
  }
}

SV* NewHandle(pTHX_ const char* package, void* address) {
  SV* sv = sv_newmortal();
  if (address) {
    sv_setref_pv(sv, package, address);
  }
  return sv;
}

XS(XS_accuser_constant) {
  dXSARGS;
  if (items != 2) croak_xs_usage(cv, "name,arg");
  (void)SvPV_nolen(ST(0));
  (void)SvIV(ST(1));
  ST(0) = sv_2mortal(newSViv(0));
  XSRETURN(1);
}

XS(XS_accuser_routine) {
  dXSARGS;
  const TRoutine& r = gRoutines[XSANY.any_i32];
  const int fixed = int(std::strlen(r.args));
  if (r.more ? items < fixed : items != fixed) croak_xs_usage(cv, r.usage);

  // Nothing below owns memory until the routine has run: croak unwinds
  // without destructors.
  TFailure failure;
  bool ok = true;
  TArg args[kMaxArgs] = {};
  TRecord records[kMaxArgs];
  TRes res;
  ForgetStaleHandles();
  // Plain values first, then the references in argument order.
  for (int i = 0; i < fixed; ++i) {
    SV* sv = ST(i);
    switch (r.args[i]) {
      case 'i': args[i].i = int(SvIV(sv)); break;
      case 's': args[i].s = SvPV_nolen(sv); break;
      case 'd': args[i].d = SvNV(sv); break;
      case 'a': args[i].p = reinterpret_cast<void*>(static_cast<std::uintptr_t>(SvIV(sv))); break;
      default: break;
    }
  }
  for (int i = 0; ok && i < fixed; ++i)
    if (PackageOf(r.args[i])) ok = CheckReference(aTHX_ ST(i), r.args[i], i, args[i], records[i], failure);
  for (int i = 0; ok && i < fixed; ++i)
    if (r.args[i] == 'V') ok = CheckValueRecord(aTHX_ records[i], args[0].h, failure);
  if (ok && !r.call)
    ok = Fail(failure, "accuser::%s: the delay values cannot be passed from a script", r.name);
  else if (ok && r.weakRef && !r.weak)
    ok = Fail(failure, "accuser::%s: the simulator has no such access routine", r.name);
  else if (ok && &r == &gRoutines[kFreeIndex] && args[0].p)
    // No routine of the package hands out an array to free: any address a
    // script gives here would free memory that the simulator still uses.
    ok = Fail(failure, "accuser::%s: arg0 is no array that the access routines made", r.name);
  else if (ok && &r == &gRoutines[kModpathIndex] && zembl::gPliInfo.modpath_args)
    ok = Fail(failure, "accuser::%s: the further path arguments cannot be passed from a script", r.name);
  else if (ok && &r == &gRoutines[kTchkIndex] && zembl::gPliInfo.tchk_args)
    ok = Fail(failure, "accuser::%s: the further timing-check arguments cannot be passed from a script", r.name);
  if (!ok) croak("%s", failure.text);
  if (&r == &gRoutines[kFreeIndex]) XSRETURN_EMPTY;  // the null address: nothing to free
  bool threw = false;
  try {
    r.call(args, res);
  } catch (...) {
    threw = true;
  }
  if (threw) croak("accuser::%s: the simulator stopped the routine", r.name);
  // What the routine filled goes back into the script's strings.
  for (int i = 0; i < fixed; ++i) {
    TRecord& rec = records[i];
    if (rec.owner && IsWrittenRecord(r.args[i])) {
      std::memcpy(rec.target, rec.copy, rec.size);
      SvIOK_off(rec.owner);
      SvNOK_off(rec.owner);
      SvSETMAGIC(rec.owner);
    }
  }
  switch (r.result) {
    case 'h':
      if (res.h) gLiveHandles.insert(reinterpret_cast<std::uintptr_t>(res.h));
      ST(0) = NewHandle(aTHX_ "handle", res.h);
      break;
    case 'c': ST(0) = NewHandle(aTHX_ "charPtrPtr", static_cast<void*>(res.c)); break;
    case 'i': ST(0) = sv_2mortal(newSViv(res.i)); break;
    case 'd': ST(0) = sv_2mortal(newSVnv(res.d)); break;
    case 's': ST(0) = res.s ? sv_2mortal(newSVpv(res.s, 0)) : &PL_sv_undef; break;
    default: XSRETURN_EMPTY;
  }
  XSRETURN(1);
}

}  // namespace

void boot_accuser(struct interpreter* my_perl) {
  static const char* const kFile = "accuser";
  newXS("accuser::constant", XS_accuser_constant, kFile);
  static bool usageMade = false;
  if (!usageMade) {
    // "arg0, arg1, ..." for every routine, made once for the whole run.
    static std::string usages[sizeof gRoutines / sizeof gRoutines[0]];
    for (std::size_t i = 0; i < sizeof gRoutines / sizeof gRoutines[0]; ++i) {
      std::string u;
      for (std::size_t k = 0; gRoutines[i].args[k]; ++k) u += (k ? ", arg" : "arg") + std::to_string(k);
      if (gRoutines[i].more) u += ", ...";
      usages[i] = u;
      gRoutines[i].usage = usages[i].c_str();
    }
    usageMade = true;
  }
  for (std::size_t i = 0; i < sizeof gRoutines / sizeof gRoutines[0]; ++i) {
    const std::string name = std::string("accuser::") + gRoutines[i].name;
    CV* cv = newXS(name.c_str(), XS_accuser_routine, kFile);
    CvXSUBANY(cv).any_i32 = I32(i);
  }
}

void InstallPerlTaskHost() {
  zembl::gPerlScriptHook = [](const char* name) { ExecutePerlScript(name); };
}
