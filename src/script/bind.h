#pragma once
// The binding of the program's operations to the embedded Perl interpreter.
//
// Every function a script can call ("qor::GetLibs", "TSignalPtr::AddEvent")
// is one entry of a registry: its full name, its parameter text (the text
// shown in its usage message) and a thunk that converts the arguments, calls
// the operation and hands back the result.  The thunks are made from plain
// C++ functions by Thunk<F>: the parameter and result types of F decide the
// conversions, the parameter text the names (for the messages) and the
// defaults.  Nothing here includes the interpreter's headers, so package
// files include the model freely; bind.cpp alone speaks to Perl.
//
// Objects cross as references to a scalar holding the object's address,
// blessed into the package of the declared class ("TSignalPtr" for
// TSignal*).  The binding records every object it hands out (and every
// object a script makes through a factory) and accepts an object argument
// only when it is one of those, of a type the parameter can take: a forged
// handle, or one kept from an earlier run, ends the call with the usual type
// message instead of touching memory.  Objects made for a script belong to
// it until an operation hands them to the program (TakeOver); whatever the
// script still owns is deleted when the outermost script run ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/mystring.h"

class TSignalObj;
class TParm;
class TAttachable;

namespace kvbind {

// A type's identity without RTTI and without needing the type complete.
using TTypeKey = const void*;
template <class T>
TTypeKey KeyOf() {
  static const char key = 0;
  return &key;
}

// The three polymorphic bases whose handles are taken from any package
// that derives from them.
enum TBase { kBaseSignalObj = 0, kBaseParm = 1, kBaseAttachable = 2, kBaseCount = 3 };

// What the binding knows of the type an object was handed out as.
struct TTypeOps {
  TTypeKey key;
  // The object as one of the bases, or null when it is not one (a null
  // function: never one).
  void* (*toBase[kBaseCount])(void*);
  // Whether an object of the type outlives the diagrams (the options, the
  // project and its design tree): its handles stay good when a diagram lets
  // go of its objects.  Null: it never does.
  bool (*lasts)(const void*) = nullptr;
};

// Types whose objects do not belong to a diagram; Of may look at the object
// (the application's property list lasts, a row's does not).
template <class T>
struct Lasting {
  static constexpr bool (*Of)(const void*) = nullptr;
};
#define KV_BIND_LASTING(Type)                                              \
  template <>                                                              \
  struct kvbind::Lasting<Type> {                                           \
    static bool Of(const void*) { return true; }                           \
  }

template <class T>
const TTypeOps& OpsOf() {
  static_assert(sizeof(T) > 0, "a handle's class must be complete where it is made");
  static const TTypeOps ops = {
      KeyOf<T>(),
      {
          [](void* p) -> void* {
            if constexpr (std::is_base_of_v<TSignalObj, T>) return static_cast<TSignalObj*>(static_cast<T*>(p));
            else return nullptr;
          },
          [](void* p) -> void* {
            if constexpr (std::is_base_of_v<TParm, T>) return static_cast<TParm*>(static_cast<T*>(p));
            else return nullptr;
          },
          [](void* p) -> void* {
            if constexpr (std::is_base_of_v<TAttachable, T>) return static_cast<TAttachable*>(static_cast<T*>(p));
            else return nullptr;
          },
      },
      Lasting<T>::Of};
  return ops;
}

// The package of a class: Package<T>::name; base says whether handles of
// derived packages are taken too (the three polymorphic bases).
template <class T>
struct Package;

#define KV_BIND_PACKAGE(Type, Name)              \
  template <>                                    \
  struct kvbind::Package<Type> {                 \
    static constexpr const char* name = Name;    \
    static constexpr int base = -1;              \
  }
#define KV_BIND_BASE_PACKAGE(Type, Name, Base)   \
  template <>                                    \
  struct kvbind::Package<Type> {                 \
    static constexpr const char* name = Name;    \
    static constexpr int base = Base;            \
  }

template <class T, class = void>
struct HasPackage : std::false_type {};
template <class T>
struct HasPackage<T, std::void_t<decltype(Package<T>::name)>> : std::true_type {};

// A package name as a template argument.
template <std::size_t N>
struct FixedString {
  constexpr FixedString(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  char text[N]{};
};

// An object handed out under a package other than its class's: a result
// declared as As<TEventIterator, "TClockEventIteratorPtr">.
template <class T, FixedString P>
struct As {
  T* p = nullptr;
};

// Text results.  A TMyString, std::string or char pointer result is the
// whole text; Capped is a text an object copies out of its own owning-text
// member, which keeps at most 10000 characters.
struct Capped {
  std::string text;
};
inline constexpr std::size_t kOwningTextLimit = 10000;

class TCall;
struct TEntry;

// A parameter whose script value the function reads itself: the argument's
// index in the call.
struct TRawArg {
  int index = 0;
};

// Several result values, pushed in order.
class TValues {
 public:
  void Int(long long v) { fItems.push_back({kInt, v, 0, {}, nullptr, nullptr, nullptr}); }
  void Num(double v) { fItems.push_back({kNum, 0, v, {}, nullptr, nullptr, nullptr}); }
  void Text(std::string v) { fItems.push_back({kText, 0, 0, std::move(v), nullptr, nullptr, nullptr}); }
  template <class T>
  void Object(T* p) {
    if (!p) fItems.push_back({kUndef, 0, 0, {}, nullptr, nullptr, nullptr});
    else fItems.push_back({kObject, 0, 0, {}, p, Package<T>::name, &OpsOf<T>()});
  }
  bool Empty() const { return fItems.empty(); }

  enum TKind { kInt, kNum, kText, kObject, kUndef };
  struct TItem {
    TKind kind;
    long long i;
    double d;
    std::string s;
    void* p;
    const char* package;
    const TTypeOps* ops;
  };
  const std::vector<TItem>& Items() const { return fItems; }

 private:
  std::vector<TItem> fItems;
};

// One parameter of a function, from its parameter text.
struct TParam {
  std::string name;
  bool hasDefault = false;
  std::string def;  // the default as written ("0", "DEFAULT", "1.5")
};

// One call in progress: the arguments the script passed and the results the
// function hands back.  A failed check records its message; the dispatcher
// raises it as a Perl error once every C++ object of the call is gone.
class TCall {
 public:
  TCall(void* interp, long ax, int items, const TEntry& entry) : fInterp(interp), fAx(ax), fItems(items), fEntry(entry) {}
  TCall(const TCall&) = delete;
  TCall& operator=(const TCall&) = delete;

  const TEntry& Entry() const { return fEntry; }
  int Items() const { return fItems; }
  bool Has(int i) const { return i < fItems; }
  const TParam& Param(int i) const;

  // Plain values of argument i (Perl's own conversions).
  long long Int(int i) const;
  unsigned long long UInt(int i) const;
  double Num(int i) const;
  std::string Text(int i) const;
  bool IsRef(int i) const;
  bool IsDefined(int i) const;
  // The object behind argument i as the class of key (a package-checked
  // parameter) or as one of the bases; null, with the message recorded, when
  // the argument is not such a handle.
  void* Object(int i, const char* package, TTypeKey key, int base);
  // Argument i's referenced scalar, copied (qor::GetCPointer).
  bool CopyReferent(int i);

  // Results.
  void ReturnInt(long long v);
  void ReturnUInt(unsigned long long v);
  void ReturnNum(double v);
  void ReturnText(const char* s, std::size_t n);
  void ReturnText(const char* s) {
    if (s) ReturnText(s, std::char_traits<char>::length(s));
    else ReturnUndef();
  }
  void ReturnUndef();
  void ReturnObject(void* p, const char* package, const TTypeOps& ops);
  template <class T>
  void ReturnObject(T* p) {
    if (!p) ReturnUndef();
    else ReturnObject(p, Package<T>::name, OpsOf<T>());
  }
  void ReturnValues(const TValues& values);
  // A function without a result hands back its first argument.
  void ReturnFirstArgument();
  // Writes a text into the script's variable passed as argument i (an out
  // parameter), the way an assignment in Perl would.
  bool SetArgumentText(int i, const std::string& text);

  void Fail(std::string message);
  bool Failed() const { return fFailed; }
  const std::string& Message() const { return fMessage; }

  // For the dispatcher.
  int ResultCount() const { return fResults; }
  bool ReturnsFirstArgument() const { return fFirstArgument; }

 private:
  void* fInterp;
  long fAx;
  int fItems;
  const TEntry& fEntry;
  int fResults = 0;
  bool fFirstArgument = false;
  bool fFailed = false;
  std::string fMessage;
};

using TThunk = void (*)(TCall&);

// One registered function.
inline constexpr std::size_t kFunctionSize = 2 * sizeof(void*);

struct TEntry {
  // The function the thunk calls (a function or member-function pointer).
  alignas(void*) unsigned char function[kFunctionSize] = {};
  std::string package;  // "qor", "TSignalPtr"
  std::string name;     // "AddEvent"
  std::string params;   // "THIS, state,time", as the usage message shows it
  TThunk thunk = nullptr;
  bool method = false;  // the first parameter is THIS
  // What each script parameter takes: an object's package ("TSignalPtr"),
  // or "text", "int", "num", "bool", "char", or "any" for an argument the
  // function reads itself.
  std::vector<std::string> kinds;
  std::vector<TParam> parsed;
  int minArgs = 0;
  int maxArgs = 0;
  std::string FullName() const { return package + "::" + name; }
};

// Splits a parameter text into names and defaults.
std::vector<TParam> ParseParams(std::string_view params);

namespace detail {

template <class F>
struct FnTraits;
template <class... A>
struct TypeList {};

template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
  static constexpr std::size_t arity = sizeof...(A);
  using Fn = R (*)(A...);
  static R Call(Fn f, A... a) { return f(std::forward<A>(a)...); }
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {
  using Fn = R (*)(A...) noexcept;
  static R Call(Fn f, A... a) { return f(std::forward<A>(a)...); }
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> {
  using Result = R;
  using Rest = TypeList<A...>;
  using Args = std::tuple<C*, A...>;
  static constexpr std::size_t arity = sizeof...(A) + 1;
  using Fn = R (C::*)(A...);
  static R Call(Fn f, C* self, A... a) { return (self->*f)(std::forward<A>(a)...); }
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> {
  using Result = R;
  using Rest = TypeList<A...>;
  using Args = std::tuple<C*, A...>;
  static constexpr std::size_t arity = sizeof...(A) + 1;
  using Fn = R (C::*)(A...) const;
  static R Call(Fn f, C* self, A... a) { return (self->*f)(std::forward<A>(a)...); }
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {
  using Fn = R (C::*)(A...) noexcept;
  static R Call(Fn f, C* self, A... a) { return (self->*f)(std::forward<A>(a)...); }
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...) const> {
  using Fn = R (C::*)(A...) const noexcept;
  static R Call(Fn f, C* self, A... a) { return (self->*f)(std::forward<A>(a)...); }
};

// Numbers written in a parameter text's defaults.
long long DefaultInt(const std::string& def);
double DefaultNum(const std::string& def);

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

// Conversion of one argument to the parameter type A.
template <class A, class = void>
struct Arg {
  static_assert(sizeof(A) == 0, "no conversion from a script value to this parameter type");
};

// Text: the argument's string value, copied (the operation never writes
// into the script's own buffer); a missing argument with the default 0 is no
// text at all.
template <class A>
struct Arg<A, std::enable_if_t<std::is_same_v<A, const char*> || std::is_same_v<A, char*>>> {
  struct Store {
    std::string text;
    bool null = false;
  };
  static bool Get(TCall& c, int i, Store& s) {
    if (!c.Has(i)) {
      s.null = c.Param(i).def == "0" || c.Param(i).def.empty();
      if (!s.null) s.text = c.Param(i).def;
      if (s.text.size() >= 2 && s.text.front() == '"' && s.text.back() == '"') s.text = s.text.substr(1, s.text.size() - 2);
      return true;
    }
    s.text = c.Text(i);
    return true;
  }
  static A Pass(Store& s) {
    if (s.null) return nullptr;
    return s.text.data();
  }
};

// Owning text taken by the operation: at most 10000 characters.
template <class A>
struct Arg<A, std::enable_if_t<std::is_same_v<Bare<A>, TMyString>>> {
  using Store = TMyString;
  static bool Get(TCall& c, int i, Store& s) {
    std::string t = c.Has(i) ? c.Text(i) : std::string();
    if (t.size() > kOwningTextLimit) t.resize(kOwningTextLimit);
    s = t.c_str();
    return true;
  }
  static A Pass(Store& s) { return s; }
};

template <class A>
struct Arg<A, std::enable_if_t<std::is_same_v<Bare<A>, std::string>>> {
  using Store = std::string;
  static bool Get(TCall& c, int i, Store& s) {
    s = c.Has(i) ? c.Text(i) : c.Param(i).def;
    s.resize(std::char_traits<char>::length(s.c_str()));
    return true;
  }
  static A Pass(Store& s) { return s; }
};

// bool: the low-order byte of the integer value.
template <>
struct Arg<bool> {
  using Store = bool;
  static bool Get(TCall& c, int i, Store& s) {
    const long long v = c.Has(i) ? c.Int(i) : DefaultInt(c.Param(i).def);
    s = static_cast<unsigned char>(static_cast<unsigned long long>(v) & 0xff) != 0;
    return true;
  }
  static bool Pass(Store& s) { return s; }
};

// char: the first character of the text; empty text gives NUL.
template <>
struct Arg<char> {
  using Store = char;
  static bool Get(TCall& c, int i, Store& s) {
    if (!c.Has(i)) {
      const std::string& d = c.Param(i).def;
      s = d.size() >= 3 && d.front() == '\'' ? d[1] : static_cast<char>(DefaultInt(d));
      return true;
    }
    const std::string t = c.Text(i);
    s = t.empty() ? '\0' : t[0];
    return true;
  }
  static char Pass(Store& s) { return s; }
};

// Integers and enumerations of 32 bits or fewer: the integer value cut to
// the parameter's width.  Wider integers (event numbers, sizes) keep it whole.
template <class A>
struct Arg<A, std::enable_if_t<(std::is_integral_v<A> && !std::is_same_v<A, bool> && !std::is_same_v<A, char>) ||
                               std::is_enum_v<A>>> {
  using Store = A;
  static bool Get(TCall& c, int i, Store& s) {
    long long v = 0;
    if (c.Has(i)) {
      if constexpr (std::is_unsigned_v<A> && sizeof(A) == 8) v = static_cast<long long>(c.UInt(i));
      else v = c.Int(i);
    } else {
      v = DefaultInt(c.Param(i).def);
    }
    if constexpr (std::is_enum_v<A>) s = static_cast<A>(static_cast<std::underlying_type_t<A>>(v));
    else s = static_cast<A>(v);
    return true;
  }
  static A Pass(Store& s) { return s; }
};

template <class A>
struct Arg<A, std::enable_if_t<std::is_floating_point_v<A>>> {
  using Store = A;
  static bool Get(TCall& c, int i, Store& s) {
    s = static_cast<A>(c.Has(i) ? c.Num(i) : DefaultNum(c.Param(i).def));
    return true;
  }
  static A Pass(Store& s) { return s; }
};

// Objects: a handle of the parameter's package (or, for the three bases, of
// any package deriving from them).
template <class T>
struct Arg<T*, std::enable_if_t<std::is_class_v<T>>> {
  using C = std::remove_cv_t<T>;
  static_assert(HasPackage<C>::value, "the parameter's class has no package (KV_BIND_PACKAGE)");
  using Store = T*;
  static bool Get(TCall& c, int i, Store& s) {
    if (!c.Has(i)) {
      s = nullptr;
      return true;
    }
    s = static_cast<T*>(c.Object(i, Package<C>::name, KeyOf<C>(), Package<C>::base));
    return s != nullptr;
  }
  static T* Pass(Store& s) { return s; }
};

template <class T>
struct Arg<T&, std::enable_if_t<std::is_class_v<T> && !std::is_same_v<std::remove_cv_t<T>, TMyString> &&
                                !std::is_same_v<std::remove_cv_t<T>, std::string>>> {
  using Store = T*;
  static bool Get(TCall& c, int i, Store& s) { return Arg<T*>::Get(c, i, s); }
  static T& Pass(Store& s) { return *s; }
};

// An argument taken as it is, unconverted and unchecked: the function reads
// it through the call (qor::GetCPointer).
template <>
struct Arg<TRawArg> {
  using Store = TRawArg;
  static bool Get(TCall&, int i, Store& s) {
    s.index = i;
    return true;
  }
  static TRawArg Pass(Store& s) { return s; }
};

// The call itself, for functions that handle their arguments or results in
// their own way (several values, out parameters).
template <>
struct Arg<TCall&> {
  using Store = TCall*;
  static bool Get(TCall& c, int, Store& s) {
    s = &c;
    return true;
  }
  static TCall& Pass(Store& s) { return *s; }
};

// What a parameter of type A takes, for the registry's record.
template <class A>
const char* KindOf() {
  using B = Bare<A>;
  if constexpr (std::is_same_v<B, const char*> || std::is_same_v<B, char*> || std::is_same_v<B, TMyString> ||
                std::is_same_v<B, std::string>)
    return "text";
  else if constexpr (std::is_same_v<B, bool>) return "bool";
  else if constexpr (std::is_same_v<B, char>) return "char";
  else if constexpr (std::is_integral_v<B> || std::is_enum_v<B>) return "int";
  else if constexpr (std::is_floating_point_v<B>) return "num";
  else if constexpr (std::is_same_v<B, TRawArg> || std::is_same_v<B, TCall>) return "any";
  else if constexpr (std::is_pointer_v<B>) return Package<std::remove_cv_t<std::remove_pointer_t<B>>>::name;
  else return Package<B>::name;
}
template <class Args, std::size_t... I>
std::vector<std::string> KindsOf(std::size_t count, std::index_sequence<I...>) {
  std::vector<std::string> kinds = {KindOf<std::tuple_element_t<I, Args>>()...};
  kinds.resize(count);
  return kinds;
}

template <class T, FixedString P>
void ReturnAs(TCall& c, const As<T, P>& r) {
  if (!r.p) c.ReturnUndef();
  else c.ReturnObject(r.p, P.text, OpsOf<T>());
}

// Result conversion.
template <class R>
void Return(TCall& c, R&& r) {
  using B = Bare<R>;
  if constexpr (std::is_same_v<B, TValues>) {
    c.ReturnValues(r);
  } else if constexpr (std::is_same_v<B, const char*> || std::is_same_v<B, char*>) {
    c.ReturnText(r);
  } else if constexpr (std::is_same_v<B, TMyString>) {
    c.ReturnText(static_cast<const char*>(r), r.Len());
  } else if constexpr (std::is_same_v<B, std::string>) {
    c.ReturnText(r.data(), std::char_traits<char>::length(r.c_str()));
  } else if constexpr (std::is_same_v<B, Capped>) {
    const std::size_t n = std::char_traits<char>::length(r.text.c_str());
    c.ReturnText(r.text.data(), n < kOwningTextLimit ? n : kOwningTextLimit);
  } else if constexpr (std::is_same_v<B, bool>) {
    c.ReturnInt(r ? 1 : 0);
  } else if constexpr (std::is_same_v<B, char>) {
    const char ch = r;
    c.ReturnText(&ch, 1);
  } else if constexpr (std::is_enum_v<B>) {
    c.ReturnInt(static_cast<long long>(r));
  } else if constexpr (std::is_integral_v<B> && std::is_unsigned_v<B> && sizeof(B) == 8) {
    c.ReturnUInt(r);
  } else if constexpr (std::is_integral_v<B>) {
    c.ReturnInt(static_cast<long long>(r));
  } else if constexpr (std::is_floating_point_v<B>) {
    c.ReturnNum(static_cast<double>(r));
  } else if constexpr (std::is_pointer_v<B>) {
    using T = std::remove_cv_t<std::remove_pointer_t<B>>;
    c.ReturnObject(const_cast<T*>(r));
  } else if constexpr (std::is_class_v<B> && HasPackage<B>::value && std::is_lvalue_reference_v<R>) {
    c.ReturnObject(const_cast<B*>(&r));
  } else {
    return ReturnAs(c, r);
  }
}

template <class Traits, class Args, std::size_t... I>
void Invoke(TCall& c, typename Traits::Fn f, std::index_sequence<I...>) {
  std::tuple<typename Arg<std::tuple_element_t<I, Args>>::Store...> store{};
  bool ok = true;
  const bool method = c.Entry().method;
  // Every parameter but THIS in order, then THIS: the first wrong object
  // parameter is the one a message names, THIS only when all others pass.
  ((ok = ok && ((method && I == 0) || Arg<std::tuple_element_t<I, Args>>::Get(c, static_cast<int>(I), std::get<I>(store)))), ...);
  if constexpr (sizeof...(I) > 0) {
    if (ok && method) ok = Arg<std::tuple_element_t<0, Args>>::Get(c, 0, std::get<0>(store));
  }
  if (!ok) return;
  using R = typename Traits::Result;
  if constexpr (std::is_void_v<R>) {
    Traits::Call(f, Arg<std::tuple_element_t<I, Args>>::Pass(std::get<I>(store))...);
    if (!c.Failed() && c.ResultCount() == 0) c.ReturnFirstArgument();
  } else {
    decltype(auto) r = Traits::Call(f, Arg<std::tuple_element_t<I, Args>>::Pass(std::get<I>(store))...);
    if (!c.Failed()) Return<decltype(r)>(c, std::forward<decltype(r)>(r));
  }
}

template <class C, auto M, class R, class... A>
constexpr auto OnImpl(TypeList<A...>) -> R (*)(C*, A...) {
  return [](C* self, A... a) -> R { return (self->*M)(std::forward<A>(a)...); };
}

}  // namespace detail

// A member function M inherited by C, called on a C: the THIS of the
// package of C, not of the base that declares M.
template <class C, auto M>
inline constexpr auto On = detail::OnImpl<C, M, typename detail::FnTraits<decltype(M)>::Result>(
    typename detail::FnTraits<decltype(M)>::Rest{});

// The thunk of functions or member functions of type F; the function
// itself is kept in the entry.
template <class F>
void Thunk(TCall& c);

// Where package files put their functions.
class TRegistry {
 public:
  class TPackage {
   public:
    TPackage(TRegistry& r, const char* name) : fRegistry(r), fName(name) {}
    // Def("Method", "THIS, name,value", f): f (a function, a member
    // function or a lambda without captures) takes THIS for a method and
    // then one C++ parameter for each name of the parameter text (and, last,
    // the call itself where it needs it).
    template <class F>
    TPackage& Def(const char* method, const char* params, F f) {
      if constexpr (std::is_class_v<F>) return Store(method, params, +f);
      else return Store(method, params, f);
    }

   private:
    template <class G>
    TPackage& Store(const char* method, const char* params, G g) {
      static_assert(sizeof(G) <= kFunctionSize, "function pointer too large for an entry");
      using Args = typename detail::FnTraits<G>::Args;
      bool usesCall = false;
      if constexpr (std::tuple_size_v<Args> > 0)
        usesCall = std::is_same_v<std::tuple_element_t<std::tuple_size_v<Args> - 1, Args>, TCall&>;
      TEntry& e = fRegistry.Add(fName, method, params, &Thunk<G>, detail::FnTraits<G>::arity, usesCall);
      std::memcpy(e.function, &g, sizeof(G));
      e.kinds = detail::KindsOf<Args>(e.parsed.size(), std::make_index_sequence<std::tuple_size_v<Args>>{});
      return *this;
    }
    TRegistry& fRegistry;
    const char* fName;
  };

  TPackage Package(const char* name) { return TPackage(*this, name); }
  // arity: the C++ parameters of the thunk's function (a trailing TCall&
  // is not a script parameter).
  TEntry& Add(const char* package, const char* name, const char* params, TThunk thunk, std::size_t arity, bool usesCall);

  const std::vector<TEntry*>& Entries() const { return fEntries; }
  const TEntry* Find(const std::string& fullName) const;

 private:
  std::vector<TEntry*> fEntries;
};

template <class F>
void Thunk(TCall& c) {
  using Traits = detail::FnTraits<F>;
  using Args = typename Traits::Args;
  typename Traits::Fn f;
  std::memcpy(&f, c.Entry().function, sizeof(f));
  detail::Invoke<Traits, Args>(c, f, std::make_index_sequence<Traits::arity>{});
}

// The registry boot_qor fills and installs (made once, kept to the end).
TRegistry& GetRegistry();
// Extra packages installed with the interface at every boot (tests add a
// package of their own through it).
void AddBootHook(void (*hook)(TRegistry&));

// Objects made for a script.  NewOwned records the object as the script's;
// TakeOver is called by every operation that hands such an object to the
// program (adding a row to a list that owns its rows), after which the
// script's end leaves it alone.
// Cursors go first when a run ends, then lists (each first let go of its
// items: a script's row list does not own what it holds for the script),
// then everything else, newest first.
enum TOwnedRank { kOwnedCursor = 0, kOwnedObject = 1 };
void RecordOwned(void* p, void (*destroy)(void*), TOwnedRank rank = kOwnedObject, void (*release)(void*) = nullptr);
template <class T, class... A>
T* NewOwned(A&&... a) {
  T* p = new T(std::forward<A>(a)...);
  RecordOwned(p, [](void* q) { delete static_cast<T*>(q); });
  return p;
}
template <class T, class... A>
T* NewCursor(A&&... a) {
  T* p = new T(std::forward<A>(a)...);
  RecordOwned(p, [](void* q) { delete static_cast<T*>(q); }, kOwnedCursor);
  return p;
}
// An item put into a container: when the container is the program's and
// the item the script's, the program has it from now on.
inline void Adopt(const void* container, const void* item);
void TakeOver(const void* p);
bool OwnedByScript(const void* p);
inline void Adopt(const void* container, const void* item) {
  if (item && !OwnedByScript(container)) TakeOver(item);
}
// Ends what a script run leaves: forgets every handle and deletes what the
// script still owns (newest first).  The host calls it when its outermost
// run ends.
void EndScriptRun();
// Number of handles known (tests).
std::size_t KnownHandleCount();
// Number of functions of the interface itself: the first entries of the
// registry, before those of boot hooks (tests).
std::size_t InterfaceFunctionCount();
// Forgets one object's handles (an operation that deletes an object a script
// may hold, such as a list's Pop with deletion).
void ForgetObject(const void* p);
// A diagram lets go of its objects: every handle of an object that does not
// outlive it is forgotten (the script's own objects too, which may refer to
// the diagram's), and the script's own lists let go of what they hold.  The binding watches the
// documents itself; tests call it directly.
void ForgetDiagramHandles();

}  // namespace kvbind

// Registers every function of the interface with the running interpreter:
// the main package qor and every object package, in their order.  Called by
// the host's start-up callback at each parse.
void boot_qor();
