#include "script/bind.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <new>
#include <unordered_map>

// perl.h defines macros that clash with ordinary C++ names: it comes last.
#define PERL_NO_GET_CONTEXT
#include <EXTERN.h>
#include <perl.h>
#include <XSUB.h>

namespace kvbind {

// Installs the binding's watch on the documents (bindwatch.cpp).
void WatchDocuments();

namespace {

// Every object handed to a script in the current run, with the types it
// was handed out as (one address can be a row and, at the same address, its
// first member).
struct THandles {
  std::unordered_map<std::uintptr_t, std::vector<const TTypeOps*>> known;
  void Record(const void* p, const TTypeOps& ops);
};
void THandles::Record(const void* p, const TTypeOps& ops) {
  {
    auto& types = known[reinterpret_cast<std::uintptr_t>(p)];
    for (const TTypeOps* t : types)
      if (t == &ops) return;
    types.push_back(&ops);
  }
  WatchDocuments();
}

THandles& Handles() {
  static THandles* h = new THandles;
  return *h;
}

struct TOwned {
  void* p;
  void (*destroy)(void*);
  TOwnedRank rank;
  void (*release)(void*);
};
std::vector<TOwned>& Owned() {
  static std::vector<TOwned>* o = new std::vector<TOwned>;
  return *o;
}

std::vector<void (*)(TRegistry&)>& BootHooks() {
  static std::vector<void (*)(TRegistry&)>* h = new std::vector<void (*)(TRegistry&)>;
  return *h;
}

// The registry lives to the end of the program: the interpreter keeps
// pointers to its entries.
std::deque<TEntry>& EntryStore() {
  static std::deque<TEntry>* s = new std::deque<TEntry>;
  return *s;
}

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

#define KV_INTERP PerlInterpreter* my_perl = static_cast<PerlInterpreter*>(fInterp)

}  // namespace

std::vector<TParam> ParseParams(std::string_view params) {
  std::vector<TParam> out;
  if (Trim(params).empty()) return out;
  std::size_t start = 0;
  while (start <= params.size()) {
    std::size_t comma = params.find(',', start);
    if (comma == std::string_view::npos) comma = params.size();
    std::string_view item = params.substr(start, comma - start);
    TParam p;
    const std::size_t eq = item.find('=');
    if (eq != std::string_view::npos) {
      p.name = Trim(item.substr(0, eq));
      p.def = Trim(item.substr(eq + 1));
      p.hasDefault = true;
    } else {
      p.name = Trim(item);
    }
    out.push_back(std::move(p));
    start = comma + 1;
  }
  return out;
}

namespace detail {
long long DefaultInt(const std::string& def) {
  if (def == "DEFAULT" || def == "MB_OK" || def == "false" || def.empty()) return 0;
  if (def == "true") return 1;
  return std::strtoll(def.c_str(), nullptr, 0);
}
double DefaultNum(const std::string& def) {
  if (def == "DEFAULT" || def.empty()) return 0;
  return std::strtod(def.c_str(), nullptr);
}
}  // namespace detail

const TParam& TCall::Param(int i) const {
  static const TParam none;
  return i >= 0 && static_cast<std::size_t>(i) < fEntry.parsed.size() ? fEntry.parsed[i] : none;
}

long long TCall::Int(int i) const {
  KV_INTERP;
  return static_cast<long long>(SvIV(PL_stack_base[fAx + i]));
}

unsigned long long TCall::UInt(int i) const {
  KV_INTERP;
  return static_cast<unsigned long long>(SvUV(PL_stack_base[fAx + i]));
}

double TCall::Num(int i) const {
  KV_INTERP;
  return static_cast<double>(SvNV(PL_stack_base[fAx + i]));
}

std::string TCall::Text(int i) const {
  KV_INTERP;
  SV* sv = PL_stack_base[fAx + i];
  if (!SvOK(sv)) return std::string();
  STRLEN len = 0;
  const char* s = SvPV(sv, len);
  // The text ends at its first NUL, as the operations read it.
  return std::string(s, strnlen(s, len));
}

bool TCall::IsRef(int i) const {
  KV_INTERP;
  return SvROK(PL_stack_base[fAx + i]);
}

bool TCall::IsDefined(int i) const {
  KV_INTERP;
  return SvOK(PL_stack_base[fAx + i]);
}

void* TCall::Object(int i, const char* package, TTypeKey key, int base) {
  KV_INTERP;
  SV* sv = PL_stack_base[fAx + i];
  const std::string& name = Param(i).name;
  auto notOfType = [&] {
    Fail(name + " is not of type " + package);
    return nullptr;
  };
  if (base >= 0) {
    if (!SvROK(sv)) {
      Fail(name + " is not a reference");
      return nullptr;
    }
  } else if (!SvROK(sv) || !sv_derived_from(sv, package)) {
    return notOfType();
  }
  SV* referent = SvRV(sv);
  if (SvROK(referent) || (!SvIOK(referent) && !SvNOK(referent) && !SvPOK(referent))) return notOfType();
  const std::uintptr_t address = static_cast<std::uintptr_t>(SvUV(referent));
  auto found = Handles().known.find(address);
  if (found == Handles().known.end()) return notOfType();
  for (const TTypeOps* t : found->second) {
    if (t->key == key) return reinterpret_cast<void*>(address);
    if (base >= 0 && t->toBase[base])
      if (void* b = t->toBase[base](reinterpret_cast<void*>(address))) return b;
  }
  return notOfType();
}

bool TCall::CopyReferent(int i) {
  KV_INTERP;
  SV* sv = PL_stack_base[fAx + i];
  SV* result = SvROK(sv) ? newSVsv(SvRV(sv)) : nullptr;
  if (!result) {
    PerlIO_printf(PerlIO_stderr(), "Internal error: GetCPointer expects a scalar reference.\n");
    result = newSV(0);
  }
  PL_stack_base[fAx] = sv_2mortal(result);
  fResults = 1;
  return SvROK(sv);
}

void TCall::ReturnInt(long long v) {
  KV_INTERP;
  PL_stack_base[fAx] = sv_2mortal(newSViv(static_cast<IV>(v)));
  fResults = 1;
}

void TCall::ReturnUInt(unsigned long long v) {
  KV_INTERP;
  PL_stack_base[fAx] = sv_2mortal(newSVuv(static_cast<UV>(v)));
  fResults = 1;
}

void TCall::ReturnNum(double v) {
  KV_INTERP;
  PL_stack_base[fAx] = sv_2mortal(newSVnv(static_cast<NV>(v)));
  fResults = 1;
}

void TCall::ReturnText(const char* s, std::size_t n) {
  KV_INTERP;
  PL_stack_base[fAx] = sv_2mortal(newSVpvn(s, n));
  fResults = 1;
}

void TCall::ReturnUndef() {
  KV_INTERP;
  PL_stack_base[fAx] = &PL_sv_undef;
  fResults = 1;
}

void TCall::ReturnObject(void* p, const char* package, const TTypeOps& ops) {
  KV_INTERP;
  if (!p) {
    ReturnUndef();
    return;
  }
  Handles().Record(p, ops);
  SV* sv = sv_newmortal();
  sv_setref_pv(sv, package, p);
  PL_stack_base[fAx] = sv;
  fResults = 1;
}

namespace {
constexpr std::size_t kSharedText = 8;
}  // namespace

void TCall::ReturnValues(const TValues& values) {
  KV_INTERP;
  const auto& items = values.Items();
  SV** sp = PL_stack_base + fAx - 1;
  EXTEND(sp, static_cast<SSize_t>(items.size()));
  int n = 0;
  for (const auto& v : items) {
    SV* sv = nullptr;
    switch (v.kind) {
      case TValues::kInt: sv = sv_2mortal(newSViv(static_cast<IV>(v.i))); break;
      case TValues::kNum: sv = sv_2mortal(newSVnv(v.d)); break;
      // A short text (a state, a radix, an empty value) is shared: a list of
      // millions of segments then holds no string of its own per value.
      case TValues::kText:
        sv = sv_2mortal(v.s.size() <= kSharedText ? newSVpvn_share(v.s.data(), static_cast<I32>(v.s.size()), 0)
                                                  : newSVpvn(v.s.data(), v.s.size()));
        break;
      case TValues::kObject:
        Handles().Record(v.p, *v.ops);
        sv = sv_newmortal();
        sv_setref_pv(sv, v.package, v.p);
        break;
      case TValues::kUndef: sv = &PL_sv_undef; break;
    }
    PL_stack_base[fAx + n++] = sv;
  }
  fResults = n;
  // Nothing at all is a result too: it must not fall back to the first
  // argument.
  fFirstArgument = false;
  if (n == 0) fResults = -1;
}

void TCall::ReturnFirstArgument() {
  fFirstArgument = true;
  fResults = fItems > 0 ? 1 : 0;
}

bool TCall::SetArgumentText(int i, const std::string& text) {
  KV_INTERP;
  SV* sv = PL_stack_base[fAx + i];
  if (SvREADONLY(sv)) {
    Fail("Modification of a read-only value attempted in " + fEntry.FullName());
    return false;
  }
  sv_setpvn(sv, text.data(), text.size());
  SvSETMAGIC(sv);
  return true;
}

void TCall::Fail(std::string message) {
  if (fFailed) return;
  fFailed = true;
  fMessage = std::move(message);
}

TEntry& TRegistry::Add(const char* package, const char* name, const char* params, TThunk thunk, std::size_t arity,
                       bool usesCall) {
  TEntry& e = EntryStore().emplace_back();
  e.package = package;
  e.name = name;
  e.params = params;
  e.thunk = thunk;
  e.parsed = ParseParams(params);
  e.method = !e.parsed.empty() && e.parsed[0].name == "THIS";
  e.maxArgs = static_cast<int>(e.parsed.size());
  e.minArgs = 0;
  for (const TParam& p : e.parsed)
    if (!p.hasDefault) ++e.minArgs;
  const std::size_t scriptArity = usesCall ? arity - 1 : arity;
  if (scriptArity != e.parsed.size()) {
    // A table error: the parameter text and the function disagree.
    std::fprintf(stderr, "Internal error: %s::%s has %zu parameters but its usage text names %zu\n", package, name,
                 scriptArity, e.parsed.size());
    std::abort();
  }
  for (TEntry*& old : fEntries) {
    if (old->package == e.package && old->name == e.name) {
      old = &e;
      return e;
    }
  }
  fEntries.push_back(&e);
  return e;
}

const TEntry* TRegistry::Find(const std::string& fullName) const {
  for (const TEntry* e : fEntries)
    if (e->FullName() == fullName) return e;
  return nullptr;
}

void AddBootHook(void (*hook)(TRegistry&)) {
  for (auto h : BootHooks())
    if (h == hook) return;
  BootHooks().push_back(hook);
}

void RecordOwned(void* p, void (*destroy)(void*), TOwnedRank rank, void (*release)(void*)) {
  Owned().push_back({p, destroy, rank, release});
}

void TakeOver(const void* p) {
  auto& owned = Owned();
  for (auto it = owned.begin(); it != owned.end(); ++it) {
    if (it->p == p) {
      owned.erase(it);
      return;
    }
  }
}

bool OwnedByScript(const void* p) {
  for (const TOwned& o : Owned())
    if (o.p == p) return true;
  return false;
}

void ForgetObject(const void* p) { Handles().known.erase(reinterpret_cast<std::uintptr_t>(p)); }

void ForgetTypeIf(const TTypeOps& ops, bool (*test)(const void*, const void*), const void* arg) {
  auto& known = Handles().known;
  for (auto it = known.begin(); it != known.end();) {
    auto& types = it->second;
    const void* object = reinterpret_cast<const void*>(it->first);
    if (std::find(types.begin(), types.end(), &ops) != types.end() && test(object, arg))
      types.erase(std::remove(types.begin(), types.end(), &ops), types.end());
    if (types.empty()) it = known.erase(it);
    else ++it;
  }
}


void ForgetDiagramHandles() {
  auto& known = Handles().known;
  for (auto it = known.begin(); it != known.end();) {
    const void* p = reinterpret_cast<const void*>(it->first);
    // The script's own objects too, which may refer to the diagram's (a
    // cursor on its rows, a delay on its edges, a walker over its clock);
    // but not its lists, which are emptied below.
    bool list = false;
    for (const TOwned& o : Owned())
      if (o.p == p && o.release) list = true;
    auto& types = it->second;
    if (!list)
      types.erase(std::remove_if(types.begin(), types.end(), [&](const TTypeOps* t) { return !t->lasts || !t->lasts(p); }),
                  types.end());
    if (types.empty()) it = known.erase(it);
    else ++it;
  }
  // The script's lists may hold the diagram's objects: they are emptied (what
  // the script made itself is still the script's and goes when the run ends).
  for (const TOwned& o : Owned())
    if (o.release) o.release(o.p);
}


void EndScriptRun() {
  Handles().known.clear();
  std::vector<TOwned> owned;
  owned.swap(Owned());
  for (const TOwned& o : owned)
    if (o.release) o.release(o.p);
  for (int rank : {kOwnedCursor, kOwnedObject})
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
      if (it->rank == rank) it->destroy(it->p);
}

std::size_t KnownHandleCount() { return Handles().known.size(); }

std::size_t gInterfaceCount = 0;
std::size_t InterfaceFunctionCount() { return gInterfaceCount; }

namespace {

// Runs the thunk inside C++ frames of its own: every C++ object of the call
// is gone before the dispatcher raises an error through Perl's longjmp.
// Returns the number of results, or -1 with the message in error.
int RunEntry(pTHX_ const TEntry& entry, I32 ax, I32 items, std::string& error) {
  try {
    TCall call(my_perl, ax, static_cast<int>(items), entry);
    entry.thunk(call);
    if (call.Failed()) {
      error = call.Message();
      return -1;
    }
    if (call.ResultCount() < 0) return 0;
    return call.ResultCount();
  } catch (const std::bad_alloc&) {
    error = entry.FullName() + ": out of memory";
  } catch (const std::exception& x) {
    error = entry.FullName() + ": " + x.what();
  } catch (...) {
    error = "Internal error in " + entry.FullName();
  }
  return -1;
}

XS(XS_kv_dispatch) {
  dXSARGS;
  const TEntry* entry = static_cast<const TEntry*>(CvXSUBANY(cv).any_ptr);
  if (items < entry->minArgs || items > entry->maxArgs) croak_xs_usage(cv, entry->params.c_str());
  SV* message = nullptr;
  int results = 0;
  {
    std::string error;
    results = RunEntry(aTHX_ * entry, ax, items, error);
    if (results < 0) message = sv_2mortal(newSVpvn(error.data(), error.size()));
  }
  if (message) croak_sv(message);
  XSRETURN(results);
}

}  // namespace

TRegistry& GetRegistry() {
  static TRegistry* r = new TRegistry;
  return *r;
}

void InstallRegistry(TRegistry& r);

}  // namespace kvbind

// Fills the registry (the package files' functions, in the interface's
// order); defined in boot.cpp.
void RegisterInterface(kvbind::TRegistry& r);

void boot_qor() {
  dTHX;
  kvbind::TRegistry& r = kvbind::GetRegistry();
  static bool filled = false;
  static std::size_t hooked = 0;
  if (!filled) {
    RegisterInterface(r);
    kvbind::gInterfaceCount = r.Entries().size();
    filled = true;
  }
  // Hooks added since the last boot add their packages once.
  for (; hooked < kvbind::BootHooks().size(); ++hooked) kvbind::BootHooks()[hooked](r);
  for (kvbind::TEntry* e : r.Entries()) {
    CV* cv = newXS(e->FullName().c_str(), kvbind::XS_kv_dispatch, "qor");
    CvXSUBANY(cv).any_ptr = e;
  }
}
