#pragma once
// A small diagram for formula tests: parameter values, clocks and registers
// with their formulas, macros, a change list, the largest time and the
// project language, served to the formulas through an IExprHost.  Owners
// record every ExprRecalculated call in one shared log, so tests can check
// the order in which owners heard of a change.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/dlist.h"
#include "model/expr/exprhost.h"
#include "model/expr/exprobj.h"
#include "model/expr/exprowner.h"
#include "model/expr/macrolist.h"
#include "options/fixtime.h"

namespace exprtest {

class TTestHost;

// An owner that logs "name:attribute" for every changed formula.
class TLogOwner : public TExprOwner {
 public:
  TLogOwner(const char* n, std::vector<std::string>* log, bool clock = false) : fLog(log), fClock(clock) {
    name = n;
  }
  void ExprRecalculated(TExpr* e) override {
    if (fLog) fLog->push_back(std::string(name) + ":" + e->GetAttrName());
  }
  bool NameAlreadyUsed(const char*) const override { return false; }
  bool IsClock() const override { return fClock; }

 private:
  std::vector<std::string>* fLog;
  bool fClock;
};

// A parameter value: an owner with a min and a max formula.
struct TTestParm {
  TTestParm(const char* n, std::vector<std::string>* log) : owner(n, log), min(&owner), max(&owner) {}
  TLogOwner owner;
  TMinExpr min;
  TMaxExpr max;
};

// A clock row with the formulas formulas may name.
struct TTestClock {
  TTestClock(const char* n, std::vector<std::string>* log)
      : owner(n, log, true), period(&owner), offset(&owner), duty(&owner), jrise(&owner), jfall(&owner),
        minLH(&owner, "MinLH"), maxLH(&owner, "MaxLH"), minHL(&owner, "MinHL"), maxHL(&owner, "MaxHL") {}
  TLogOwner owner;
  TPeriodExpr period;
  TOffsetExpr offset;
  TDutyExpr duty;
  TJRiseExpr jrise;
  TJFallExpr jfall;
  TMinExpr minLH;
  TMaxExpr maxLH;
  TMinExpr minHL;
  TMaxExpr maxHL;
  TExpr* ByAttr(const std::string& a) {
    if (a == "Period") return &period;
    if (a == "Offset") return &offset;
    if (a == "Duty") return &duty;
    if (a == "JRise") return &jrise;
    if (a == "JFall") return &jfall;
    if (a == "MinLH") return &minLH;
    if (a == "MaxLH") return &maxLH;
    if (a == "MinHL") return &minHL;
    if (a == "MaxHL") return &maxHL;
    return nullptr;
  }
};

// A register row: its setup, hold and clock-to-out formulas stand in the
// diagram's register-formula list.
struct TTestRegister {
  TTestRegister(const char* n, std::vector<std::string>* log)
      : owner(n, log), setup(&owner), hold(&owner), c2oMinLH(&owner), c2oMaxLH(&owner), c2oMinHL(&owner),
        c2oMaxHL(&owner) {}
  TLogOwner owner;
  TSetupExpr setup;
  THoldExpr hold;
  TClockToOutMinLHExpr c2oMinLH;
  TClockToOutMaxLHExpr c2oMaxLH;
  TClockToOutMinHLExpr c2oMinHL;
  TClockToOutMaxHLExpr c2oMaxHL;
};

class TUnits : public TTimeUnitSource {
 public:
  TUnit GetBaseTimeUnit() const override { return base; }
  TUnit GetDisplayTimeUnit() const override { return display; }
  TUnit base = TU_ps;
  TUnit display = TU_ns;
};

class TTestHost : public IExprHost {
 public:
  TTestHost() {
    fPrevious = SetExprHost(this);
    SetTimeUnitSource(&units);
    SetUnits(TU_ps, TU_ns);
  }
  ~TTestHost() override {
    // Formulas go before the host that serves them.
    parms.clear();
    clocks.clear();
    registers.clear();
    macros.flush(1);
    SetExprHost(fPrevious);
    SetTimeUnitSource(nullptr);
    TFixTime::AdjustDecPos();
  }

  void SetUnits(TUnit base, TUnit display) {
    units.base = base;
    units.display = display;
    TFixTime::AdjustDecPos();
  }

  TTestParm& AddParm(const char* n, const char* minText = nullptr, const char* maxText = nullptr) {
    auto& p = parms[n];
    p = std::make_unique<TTestParm>(n, &log);
    if (minText) p->min.SetExpr(minText);
    if (maxText) p->max.SetExpr(maxText);
    return *p;
  }
  TTestClock& AddClock(const char* n) {
    auto& c = clocks[n];
    c = std::make_unique<TTestClock>(n, &log);
    return *c;
  }
  TTestRegister& AddRegister(const char* n) {
    auto& r = registers[n];
    r = std::make_unique<TTestRegister>(n, &log);
    for (TExpr* e : {static_cast<TExpr*>(&r->setup), static_cast<TExpr*>(&r->hold),
                     static_cast<TExpr*>(&r->c2oMinLH), static_cast<TExpr*>(&r->c2oMaxLH),
                     static_cast<TExpr*>(&r->c2oMinHL), static_cast<TExpr*>(&r->c2oMaxHL)})
      registerExprs.addAtTail(e);
    return *r;
  }
  void AddMacro(const char* n, const char* value) { macros.AddNoDup(n, value); }
  // A parameter value gets a new name (the owner's and the one it is found by).
  void RenameParm(const char* from, const char* to) {
    auto node = parms.extract(from);
    node.key() = to;
    node.mapped()->owner.SetName(to);
    parms.insert(std::move(node));
  }

  // --- IExprHost
  bool FindParmData(const char* n, TExpr*& minExpr, TExpr*& maxExpr) override {
    auto it = parms.find(n);
    if (it == parms.end() || !it->second) return false;
    minExpr = &it->second->min;
    maxExpr = &it->second->max;
    return true;
  }
  TExprOwner* FindSignal(const char* n) override {
    if (auto it = clocks.find(n); it != clocks.end() && it->second) return &it->second->owner;
    if (auto it = registers.find(n); it != registers.end() && it->second) return &it->second->owner;
    return nullptr;
  }
  TExpr* GetClockExpr(TExprOwner* clock, const char* attr) override {
    for (auto& [n, c] : clocks)
      if (&c->owner == clock) return c->ByAttr(attr);
    return nullptr;
  }
  TExpr* GetRegisterExprFromList(const char* n, char kind, bool max) override {
    lastRegisterKind = kind;
    lastRegisterMax = max;
    const char* q = GetExpectedQualifier(kind, max);
    for (auto* e = registerExprs.head.next; e != &registerExprs.tail; e = e->next)
      if (e->item->GetOwner()->name == n && std::string(e->item->GetAttrName()) == q) return e->item;
    return nullptr;
  }
  TMacroList* GetMacros() override { return &macros; }
  DList<TExpr*>* GetChangedExpressions() override { return &changed; }
  double GetLargestTime() override { return largestTime; }
  const char* GetSimulationLanguage() override { return language.c_str(); }

  TUnits units;
  std::vector<std::string> log;
  std::map<std::string, std::unique_ptr<TTestParm>> parms;
  std::map<std::string, std::unique_ptr<TTestClock>> clocks;
  std::map<std::string, std::unique_ptr<TTestRegister>> registers;
  DList<TExpr*> registerExprs;
  TMacroList macros;
  DList<TExpr*> changed;
  double largestTime = kTimeLimit;
  std::string language;
  char lastRegisterKind = 0;
  bool lastRegisterMax = false;

 private:
  IExprHost* fPrevious = nullptr;
};

inline int CountTokens(const TExpr& e) { return e.GetTokens() ? e.GetTokens()->getItemsInContainer() : 0; }

inline std::string Infix(TExpr& e) {
  e.InfixToString();
  return std::string(e.GetExpr());
}

inline std::string Hdl(const TExpr& e) {
  TMyString s;
  e.GetHdlString(s);
  return std::string(s);
}

}  // namespace exprtest
