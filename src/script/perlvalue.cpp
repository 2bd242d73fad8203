/*
 * Lets C++ code create, read and change Perl scalars, arrays and hashes through small wrappers.
 * Values the wrappers make themselves live in a private interpreter started on first need, while
 * wrapped values that already exist are tied to the script interpreter if there is one. Each
 * wrapper remembers its owner, and operations that call into Perl first switch to that owner and
 * switch back on return. fExisted is 0 for a value made here and 1 for one merely wrapped. Element
 * access and dereferencing hand back wrappers of the stored value itself, so assigning to the
 * result changes the container.
 */
#include "script/perlvalue.h"

#include <cstring>
#include <ostream>

#include "script/perlhost.h"

// perl.h defines macros that clash with ordinary C++ names: it comes last.
#include <EXTERN.h>
#include <perl.h>

namespace {
PerlInterpreter* gDictionaryPerl = nullptr;

// The interpreter that values made by the wrappers themselves live in.
PerlInterpreter* DictionaryInterpreter() {
  if (gDictionaryPerl) return gDictionaryPerl;
  PerlSysInit();
  // Starting an interpreter changes the current context, and a script may be running in another
  // one, so the old context is kept and put back before returning.
  PerlInterpreter* previous = static_cast<PerlInterpreter*>(PERL_GET_CONTEXT);
  PerlInterpreter* p = perl_alloc();
  PERL_SET_CONTEXT(p);
  perl_construct(p);
  static char empty[] = "";
  static char dashE[] = "-e";
  static char zero[] = "0";
  // Equivalent to running perl with -e 0: a program that does nothing, yet leaves a fully started
  // interpreter. The null start-up callback means no native packages are registered in it.
  char* args[] = {empty, dashE, zero, nullptr};
  {
    TPerlLocaleKeeper locale;
    perl_parse(p, nullptr, 3, args, nullptr);
    perl_run(p);
  }
  gDictionaryPerl = p;
  PERL_SET_CONTEXT(previous);
  return p;
}

// Wrappers of existing values belong to the script interpreter when there is
// one: those values come from scripts.
PerlInterpreter* OwnerOfExisting() {
  if (PerlInterpreter* p = static_cast<PerlInterpreter*>(GetPerlInterpreter())) return p;
  return DictionaryInterpreter();
}

// Every operation runs in its value's interpreter and leaves the context as
// it found it: a native function of a script may use a dictionary.
class TContext {
 public:
  explicit TContext(interpreter* owner) : fPrevious(PERL_GET_CONTEXT) { PERL_SET_CONTEXT(owner); }
  ~TContext() { PERL_SET_CONTEXT(fPrevious); }
  TContext(const TContext&) = delete;
  TContext& operator=(const TContext&) = delete;

 private:
  void* fPrevious;
};
}  // namespace

// Must stand directly in the function's scope, once: the context object lives until that scope
// ends, so a return expression is still evaluated in the owner's interpreter. my_perl is the name
// the Perl API macros pick up implicitly.
#define KV_PERL_IN(owner)   \
  TContext context(owner);  \
  dTHXa(owner);             \
  (void)my_perl

// ---------------------------------------------------------------- TPerlScalar

TPerlScalar::TPerlScalar(interpreter* owner, sv* value) : fSV(value), fExisted(1), fOwner(owner) {}

// A positive length copies exactly that many bytes, embedded nulls included. Zero or less means
// null-terminated text, not an empty string: "abc" with length 0 gives "abc", and a null pointer
// gives "".
TPerlScalar::TPerlScalar(const char* text, int length) : fExisted(0), fOwner(DictionaryInterpreter()) {
  KV_PERL_IN(fOwner);
  fSV = length > 0 ? newSVpvn(text, length) : newSVpv(text ? text : "", 0);
}

TPerlScalar::TPerlScalar(const char* text) : TPerlScalar(text, 0) {}

TPerlScalar::TPerlScalar(int value) : fExisted(0), fOwner(DictionaryInterpreter()) {
  KV_PERL_IN(fOwner);
  fSV = newSViv(value);
}

TPerlScalar::TPerlScalar(double value) : fExisted(0), fOwner(DictionaryInterpreter()) {
  KV_PERL_IN(fOwner);
  fSV = newSVnv(value);
}

TPerlScalar::TPerlScalar(sv* value) : fSV(value), fExisted(1), fOwner(OwnerOfExisting()) {}

// Makes an independent value in the source's interpreter, even when the source only wraps an
// existing one; later changes to the copy don't reach the original.
TPerlScalar::TPerlScalar(const TPerlScalar& other) : fExisted(0), fOwner(other.fOwner) {
  KV_PERL_IN(fOwner);
  fSV = newSVsv(other.fSV);
}

TPerlScalar& TPerlScalar::operator=(const char* text) {
  KV_PERL_IN(fOwner);
  sv_setpv(fSV, text ? text : "");
  return *this;
}

TPerlScalar& TPerlScalar::operator=(int value) {
  KV_PERL_IN(fOwner);
  sv_setiv(fSV, value);
  return *this;
}

TPerlScalar& TPerlScalar::operator=(double value) {
  KV_PERL_IN(fOwner);
  sv_setnv(fSV, value);
  return *this;
}

TPerlScalar& TPerlScalar::operator=(const TPerlScalar& other) {
  if (this == &other) return *this;
  KV_PERL_IN(fOwner);
  sv_setsv(fSV, other.fSV);
  return *this;
}

// These four test the flags as they stand and convert nothing: the string "5" is not an int here,
// although the int conversion below yields 5.
bool TPerlScalar::IsString() const { return SvPOK(fSV); }
bool TPerlScalar::IsInt() const { return SvIOK(fSV); }
bool TPerlScalar::IsDouble() const { return SvNOK(fSV); }
bool TPerlScalar::IsDefined() const { return SvOK(fSV); }

// Follows Perl's numeric rules: "12abc" gives 12 and 3.9 gives 3.
TPerlScalar::operator int() const {
  KV_PERL_IN(fOwner);
  return static_cast<int>(SvIV(fSV));
}

TPerlScalar::operator double() const {
  KV_PERL_IN(fOwner);
  return SvNV(fSV);
}

// The pointer refers to the scalar's own buffer, so it must not be used after the value is changed
// or freed.
TPerlScalar::operator const char*() const {
  KV_PERL_IN(fOwner);
  return SvPV_nolen(fSV);
}

// The three dereferences check nothing. The value must be a reference of the matching kind, so ask
// GetRefType first: 1 for a scalar, 2 for an array, 3 for a hash.
TPerlScalar TPerlScalar::DereferenceScalar() const { return TPerlScalar(fOwner, SvRV(fSV)); }

TPerlArray TPerlScalar::DereferenceArray() const { return TPerlArray(fOwner, reinterpret_cast<AV*>(SvRV(fSV))); }

TPerlHash TPerlScalar::DereferenceHash() const { return TPerlHash(fOwner, reinterpret_cast<HV*>(SvRV(fSV))); }

TPerlScalar TPerlScalar::CreateReference() const {
  KV_PERL_IN(fOwner);
  return TPerlScalar(fOwner, newRV_inc(fSV));
}

// Returns 0 for a value that is no reference. Blessing doesn't hide a container: an object built
// on a hash still gives 3, while one built on a plain scalar gives 6.
int TPerlScalar::GetRefType() const {
  if (!SvROK(fSV)) return 0;
  switch (SvTYPE(SvRV(fSV))) {
    case SVt_IV:
    case SVt_NV:
    case SVt_PV:
      return 1;
    case SVt_PVAV:
      return 2;
    case SVt_PVHV:
      return 3;
    case SVt_PVCV:
      return 4;
    case SVt_PVGV:
      return 5;
    case SVt_PVMG:
      return 6;
    default:
      return 0;
  }
}

// ----------------------------------------------------------------- TPerlArray

TPerlArray::TPerlArray(interpreter* owner, av* array) : fExisted(1), fAV(array), fOwner(owner) {}

TPerlArray::TPerlArray() : fExisted(0), fOwner(DictionaryInterpreter()) {
  KV_PERL_IN(fOwner);
  fAV = newAV();
}

TPerlArray::TPerlArray(av* array) : fExisted(1), fAV(array), fOwner(OwnerOfExisting()) {}

TPerlArray::TPerlArray(int count, char** strings) : TPerlArray() {
  KV_PERL_IN(fOwner);
  for (int i = 0; i < count; ++i) av_push(fAV, newSVpv(strings[i] ? strings[i] : "", 0));
}

TPerlArray::TPerlArray(int count, TPerlScalar** values) : TPerlArray() {
  KV_PERL_IN(fOwner);
  for (int i = 0; i < count; ++i) av_push(fAV, newSVsv(values[i]->fSV));
}

void TPerlArray::Push(const TPerlScalar& value) {
  KV_PERL_IN(fOwner);
  av_push(fAV, newSVsv(value.fSV));
}

// On an empty array Perl returns its shared read-only undef, so check IsDefined and don't assign
// to the result. Shift behaves the same way.
TPerlScalar TPerlArray::Pop() {
  KV_PERL_IN(fOwner);
  return TPerlScalar(fOwner, av_pop(fAV));
}

TPerlScalar TPerlArray::Shift() {
  KV_PERL_IN(fOwner);
  return TPerlScalar(fOwner, av_shift(fAV));
}

void TPerlArray::Clear() {
  KV_PERL_IN(fOwner);
  av_clear(fAV);
}

int TPerlArray::Length() const {
  KV_PERL_IN(fOwner);
  // The top index of an empty array is -1, which gives 0.
  return static_cast<int>(av_top_index(fAV) + 1);
}

// Reading can grow the array. With two elements, index 5 stores zeros at 2, 3 and 4, then one at
// 5, and wraps that last one. Negative indexes mean the first element, not Perl's count from the
// end.
TPerlScalar TPerlArray::operator[](int index) {
  KV_PERL_IN(fOwner);
  if (index < 0) index = 0;
  for (SSize_t i = av_top_index(fAV) + 1; i < index; ++i) av_store(fAV, i, newSViv(0));
  SV** element = av_fetch(fAV, index, 0);
  if (!element || !*element) element = av_store(fAV, index, newSViv(0));
  return TPerlScalar(fOwner, *element);
}

TPerlScalar TPerlArray::CreateReference() const {
  KV_PERL_IN(fOwner);
  return TPerlScalar(fOwner, newRV_inc(reinterpret_cast<SV*>(fAV)));
}

// ------------------------------------------------------------------ TPerlHash

TPerlHash::TPerlHash(interpreter* owner, hv* hash) : fExisted(1), fHV(hash), fOwner(owner) {}

TPerlHash::TPerlHash() : fExisted(0), fOwner(DictionaryInterpreter()) {
  KV_PERL_IN(fOwner);
  fHV = newHV();
}

TPerlHash::TPerlHash(hv* hash) : fExisted(1), fHV(hash), fOwner(OwnerOfExisting()) {}

// Looking up an absent key inserts it with the value 0; use Exists to test without changing the
// hash.
TPerlScalar TPerlHash::operator[](const char* key) {
  KV_PERL_IN(fOwner);
  const I32 length = static_cast<I32>(std::strlen(key ? key : ""));
  SV** value = hv_fetch(fHV, key ? key : "", length, 0);
  if (!value) value = hv_store(fHV, key ? key : "", length, newSViv(0), 0);
  return TPerlScalar(fOwner, *value);
}

// A negative length means a null-terminated key and is measured here, because Perl itself would
// take a negative length as marking a UTF-8 key.
bool TPerlHash::Exists(const char* key, int length) const {
  KV_PERL_IN(fOwner);
  if (!key) return false;
  return hv_exists(fHV, key, length < 0 ? static_cast<I32>(std::strlen(key)) : length);
}

void TPerlHash::Delete(const char* key, int length) {
  KV_PERL_IN(fOwner);
  if (!key) return;
  (void)hv_delete(fHV, key, length < 0 ? static_cast<I32>(std::strlen(key)) : length, G_DISCARD);
}

void TPerlHash::Clear() {
  KV_PERL_IN(fOwner);
  hv_clear(fHV);
}

TPerlScalar TPerlHash::CreateReference() const {
  KV_PERL_IN(fOwner);
  return TPerlScalar(fOwner, newRV_inc(reinterpret_cast<SV*>(fHV)));
}

// Returns the number of keys and restarts the walk. The position is kept in the hash itself, so
// two walks over one hash disturb each other.
int TPerlHash::InitIterator() {
  KV_PERL_IN(fOwner);
  return static_cast<int>(hv_iterinit(fHV));
}

// Call InitIterator first and then at most as many times as it returned: past the last pair the
// wrapper holds a null value and key is not to be used. Read the key by its length.
TPerlScalar TPerlHash::GetNextPair(char** key, long* length) {
  KV_PERL_IN(fOwner);
  I32 keyLength = 0;
  SV* value = hv_iternextsv(fHV, key, &keyLength);
  if (length) *length = keyLength;
  return TPerlScalar(fOwner, value);
}

void TPerlHash::Dump(std::ostream& out) {
  const int n = InitIterator();
  for (int i = 0; i < n; ++i) {
    char* key = nullptr;
    long length = 0;
    GetNextPair(&key, &length);
    out << "key[0]=";
    for (long c = 0; c < length; ++c) out << key[c];
    out << std::endl;
  }
}

// Looks only in the script interpreter and never starts it. Null when there is none or no such
// hash exists, since the 0 flag keeps Perl from creating it.
hv* GetPerlHash(const char* name) {
  PerlInterpreter* p = static_cast<PerlInterpreter*>(GetPerlInterpreter());
  if (!p || !name) return nullptr;
  KV_PERL_IN(p);
  return get_hv(name, 0);
}
