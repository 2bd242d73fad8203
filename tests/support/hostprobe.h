#pragma once
// Which functions of an installed host still run the body of the interface
// they come from.
//
// How: an object of a class with virtual functions starts with a pointer to
// its class's table of function addresses.  A function that a derived class
// does not override keeps the interface's address in its slot, so slot by
// slot the installed object's table is compared with that of a plain object
// of the interface.  The number of slots is the size of the interface's
// table symbol, and a slot's name is the symbol at its address; both come
// from the program's dynamic symbol table, so a test binary that uses this
// is linked with its symbols exported (ENABLE_EXPORTS).  Destructors are
// left out: every host keeps the interface's.
//
// The installed pointer must point at the interface's part of the object
// (a pointer of the interface's type does), so hosts that derive from
// several classes are probed correctly.
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace kvtest {

inline std::string Demangle(const char* name) {
  if (!name) return "?";
  int status = 0;
  char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && text ? text : name;
  std::free(text);
  return out;
}

// The function part of "IFoo::Bar(int) const": "Bar".
inline std::string MemberName(const std::string& full, const std::string& cls) {
  std::string s = full;
  if (s.compare(0, cls.size() + 2, cls + "::") == 0) s = s.substr(cls.size() + 2);
  auto paren = s.find('(');
  if (paren != std::string::npos) s = s.substr(0, paren);
  // Functions that answer a std::string carry an ABI tag in their name.
  auto tag = s.find("[abi:");
  return tag == std::string::npos ? s : s.substr(0, tag);
}

struct TProbeResult {
  std::string host;  // the interface
  std::string installedClass;
  bool defaultObject = false;  // the installed object is of the interface's own class
  int functions = 0;            // virtual functions of the interface, destructors left out
  std::vector<std::string> defaults;  // those still running the interface's body
  std::string error;                  // the probe could not read the tables
};

// Compares the installed object's table with that of the reference object:
// a plain object of the interface class, or of its default class where the
// interface leaves functions without a body.
template <class Interface>
TProbeResult ProbeHost(const Interface* installed, const Interface& reference) {
  TProbeResult r;
  r.host = Demangle(typeid(Interface).name());
  const std::string own = Demangle(typeid(reference).name());
  if (!installed) {
    r.error = "no host installed";
    return r;
  }
  r.installedClass = Demangle(typeid(*installed).name());
  r.defaultObject = typeid(*installed) == typeid(reference);
  void* const* mine = *reinterpret_cast<void* const* const*>(installed);
  void* const* base = *reinterpret_cast<void* const* const*>(&reference);
  Dl_info info{};
  ElfW(Sym)* sym = nullptr;
  if (!dladdr1(base, &info, reinterpret_cast<void**>(&sym), RTLD_DL_SYMENT) || !sym || !info.dli_saddr ||
      !info.dli_sname || std::strncmp(info.dli_sname, "_ZTV", 4) != 0) {
    r.error = "the table of " + r.host + " is not in the dynamic symbol table";
    return r;
  }
  const auto* start = static_cast<const char*>(info.dli_saddr);
  const long offset = reinterpret_cast<const char*>(base) - start;
  const long count = (static_cast<long>(sym->st_size) - offset) / static_cast<long>(sizeof(void*));
  for (long i = 0; i < count; ++i) {
    Dl_info fn{};
    if (!dladdr(base[i], &fn) || !fn.dli_sname) continue;
    const std::string full = Demangle(fn.dli_sname);
    if (full.find("::~") != std::string::npos) continue;
    if (full == "__cxa_pure_virtual") {
      ++r.functions;
      continue;
    }
    ++r.functions;
    if (mine[i] == base[i]) r.defaults.push_back(MemberName(MemberName(full, own), r.host));
  }
  return r;
}

// One hook slot: its name and whether it is filled.
struct THookSlot {
  std::string name;
  bool filled;
};

template <class F>
THookSlot Slot(std::string name, const std::function<F>& f) {
  return {std::move(name), static_cast<bool>(f)};
}

}  // namespace kvtest
