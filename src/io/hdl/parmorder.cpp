/*
 * Collects clock, parameter and register expressions, sorts them by who reads whom and prints them
 * as assignments in one of three languages. PutParmsInOrder gathers ordinary, applied and preset
 * lists, and OrderExprList puts the preset ones in front of the sorted ordinary ones.
 * WriteAssignments starts that gathering afresh on each call, prints from the two resulting lists
 * and ends with the cycle counts. RightSide and OrderExprList belong together: where one bound
 * borrows its value from the other, the sort has to know of it, because no formula shows that
 * link.
 */
#include "io/hdl/parmorder.h"

#include <cstring>
#include <deque>
#include <ostream>
#include <string>
#include <unordered_set>

#include "core/active.h"
#include "core/mystring.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/vernames.h"
#include "io/hdl/vhdlnames.h"
#include "model/expr/exprobj.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/signals/clock.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "options/fixtime.h"

namespace {

// Null and all-blank texts both come out empty. For "  5 " the first and last non-blank are both
// at index 2, so the length is 2 - 2 + 1 = 1.
std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  const char* blanks = " \t\r\n\v\f";
  const size_t a = s.find_first_not_of(blanks);
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

std::string TextOf(const TExpr* e) { return Trimmed(e ? static_cast<const char*>(e->GetExpr()) : ""); }

std::string OwnerName(const TExpr* e) {
  return e && e->GetOwner() ? static_cast<const char*>(e->GetOwner()->name) : "";
}

std::string AttrName(const TExpr* e) { return e ? e->GetAttrName() : ""; }

// The other bound of a minimum or maximum: a parameter's other formula, a
// clock's other rise or fall uncertainty; none for the other formulas.
TExpr* PartnerOf(const TExpr* e) {
  const int kind = e->GetKind();
  if (kind != 0 && kind != 1) return nullptr;
  TExprOwner* owner = e->GetOwner();
  if (!owner) return nullptr;
  const std::string name = AttrName(e);
  // A clock has two pairs of bounds, so the attribute name has to choose: MinLH goes with MaxLH
  // and MinHL with MaxHL.
  if (owner->IsClock()) {
    auto* clock = dynamic_cast<TClock*>(owner);
    if (!clock) return nullptr;
    if (kind == 0 && name == "MinLH") return clock->GetMaxUncertRiseExpr();
    if (kind == 0 && name == "MinHL") return clock->GetMaxUncertFallExpr();
    if (kind == 1 && name == "MaxLH") return clock->GetMinUncertRiseExpr();
    if (kind == 1 && name == "MaxHL") return clock->GetMinUncertFallExpr();
    return nullptr;
  }
  auto* data = dynamic_cast<TParmData*>(owner);
  if (!data) return nullptr;
  return kind == 0 ? static_cast<TExpr*>(data->GetMaxExprPtr()) : static_cast<TExpr*>(data->GetMinExprPtr());
}

// The dependents of e are the expressions that read it, so a hit means a member of the set still
// needs e assigned before it.
bool AnyDependentIn(const TExpr* e, const std::unordered_set<const TExpr*>& set) {
  const DList<TExpr*>& deps = e->GetDependents();
  for (const DListElement<TExpr*>* d = deps.head.next; d != &deps.tail; d = d->next)
    if (set.count(d->item)) return true;
  return false;
}

enum class TLang { kVerilog, kVhdl, kVera };

// The assignment's right-hand side.
std::string RightSide(const TExpr* e, TLang lang) {
  const std::string name = AttrName(e);
  const bool max = name == "ClockToOutMaxLH" || name == "ClockToOutMaxHL" || (lang != TLang::kVhdl && name == "max");
  std::string r = ParseParmExprString(e, lang == TLang::kVhdl, max);
  const std::string owner = OwnerName(e);
  // A bound without a formula borrows the other bound: an empty max of P1 becomes P1_min, or the
  // legal form of P1_min_real in VHDL. OrderExprList has to place the lending bound first.
  if (r.empty()) {
    if (name == "min" || name == "max") {
      const char* other = name == "min" ? "_max" : "_min";
      r = lang == TLang::kVhdl ? MakeLegalVhdlName((owner + other + "_real").c_str()) : owner + other;
    } else {
      r = "0.0";
    }
  }
  if (r == "0.0" && name.rfind("Ma", 0) == 0 && name.size() >= 3) {
    // A maximum uncertainty of 0 means "the same as the minimum".
    std::string minName = name;
    // Overwriting two letters turns MaxLH into MinLH, so a clock CLK reads CLK_MinLH. The
    // lower-case max of a parameter does not start with "Ma" and keeps its 0.0.
    minName[1] = 'i';
    minName[2] = 'n';
    r = lang == TLang::kVhdl ? MakeLegalVhdlName((owner + "_" + minName + "_real").c_str()) : owner + "_" + minName;
  }
  return r;
}

// The variable an expression is assigned to: owner + "_" + attribute.
std::string VariableOf(const TExpr* e) { return OwnerName(e) + "_" + AttrName(e); }

void WriteAssignments(std::ostream& os, TLang lang) {
  TExprList exprs, applied;
  PutParmsInOrder(exprs, applied);
  // Applied inputs are copied in before any formula, since the sorted assignments may read them.
  // VHDL gets no line for them here.
  for (const TExpr* e : applied) {
    const std::string n = VariableOf(e);
    if (lang == TLang::kVerilog) os << "    " << MakeLegalVerilogName(n.c_str()) << " = $bitstoreal(" << MakeLegalVerilogName(n.c_str(), "_bits") << ");\n";
    else if (lang == TLang::kVera) os << "    this." << n << " = " << n << ";\n";
  }
  const std::string unit = VhdlTimeUnitName();
  for (const TExpr* e : exprs) {
    const std::string n = VariableOf(e);
    const std::string r = RightSide(e, lang);
    if (lang == TLang::kVhdl) {
      // VHDL gets two targets per expression. The _real variable changes at once, so later
      // formulas can read it; the signal takes its new value only when the process suspends, so
      // reading it in the same run would give the old one.
      const std::string real = MakeLegalVhdlName((n + "_real").c_str());
      os << "      " << real << " := " << r << ";" << "\n";
      // The duty is a percentage, which the clock processes read back by
      // dividing by 1 ns whatever the display unit.
      os << "      " << MakeLegalVhdlName(n.c_str()) << " <= " << real << " * 1 " << (e->GetKind() == 6 ? "ns" : unit)
         << ";" << "\n";
    } else if (lang == TLang::kVerilog) {
      os << "    " << MakeLegalVerilogName(n.c_str()) << " = " << r << ";" << "\n";
    } else {
      os << "    " << n << " = " << r << ";" << "\n";
    }
  }
  if (TParmDataList* datas = gActiveDiagram().parmDatas)
    for (auto* d = datas->head.next; d != &datas->tail; d = d->next) {
      TParmData* p = d->item;
      // The cycle counts read the bounds assigned above, so they must come after the main loop.
      // Only the diagram's own parameters are visited here, not those of the libraries. In VHDL
      // the INTEGER conversion rounds to the nearest whole number, so 2.7 gives 3.
      if (!p || !p->IsClocked()) continue;
      const std::string name = static_cast<const char*>(p->name);
      for (const TExpr* e : {static_cast<const TExpr*>(p->GetMinExprPtr()), static_cast<const TExpr*>(p->GetMaxExprPtr())}) {
        const std::string pm = name + "_" + AttrName(e);
        if (lang == TLang::kVhdl)
          os << "      " << MakeLegalVhdlName((pm + "_cycles").c_str()) << " <= INTEGER("
             << MakeLegalVhdlName((pm + "_real").c_str()) << ");" << "\n";
        else if (lang == TLang::kVerilog)
          os << "    " << MakeLegalVerilogName((pm + "_cycles").c_str()) << " = " << MakeLegalVerilogName(pm.c_str()) << ";" << "\n";
        else
          os << "    " << pm << "_cycles = " << pm << ";" << "\n";
      }
    }
}

}  // namespace

TParmData* FindLibraryParmData(const char* name) {
  // The order of GetLibs decides between libraries that hold the same name; null entries are
  // skipped.
  for (TParmDataList* lib : GetHdlHost().GetLibs())
    if (TParmData* found = lib ? lib->FindParmData(name) : nullptr) return found;
  return nullptr;
}

void AddSignalsToClockAndParmExprList(TExprList& exprs) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
    TClock* clock = e->item ? e->item->ToClock() : nullptr;
    if (!clock || clock->IsSpacer() || clock->GetReferenceClock() || !IsStimulusSignal(*clock) ||
        std::strcmp(clock->GetDirection(), "input") == 0)
      continue;
    // Each minimum stands before its maximum, so a pass of OrderExprList meets the minimum first.
    // When it takes both together, the one it met ends up in front, and a maximum of 0 reads its
    // minimum.
    for (TExpr* x : {clock->GetPeriodExpr(), clock->GetOffsetExpr(), clock->GetMinUncertRiseExpr(),
                     clock->GetMaxUncertRiseExpr(), clock->GetMinUncertFallExpr(), clock->GetMaxUncertFallExpr(),
                     clock->GetRiseJitterExpr(), clock->GetFallJitterExpr(), clock->GetDutyExpr()})
      if (x) exprs.push_back(x);
  }
}

void PutParmsOnClockAndParmExprList(TParmDataList& datas, bool fromLibrary, TExprList& exprs, TExprList& applied,
                                    TExprList& preset) {
  for (auto* d = datas.head.next; d != &datas.tail; d = d->next) {
    TParmData* p = d->item;
    if (!p) continue;
    if (fromLibrary) {
      // Of several library parameters of one name only the one the
      // library search finds counts.
      const TParmData* found = FindLibraryParmData(p->name);
      // The libraries are compared, not the parameters, so only an entry that another library
      // hides is dropped.
      if (found && found->GetOwnerLib() != p->GetOwnerLib()) continue;
    }
    TExpr* min = p->GetMinExprPtr();
    TExpr* max = p->GetMaxExprPtr();
    if (!p->Props.Is("IsApplyInput")) {
      exprs.push_back(min);
      exprs.push_back(max);
    } else if (std::strcmp(p->GetMaxExprHdlString(), "-1") == 0) {
      preset.push_back(max);
      applied.push_back(min);
    } else if (std::strcmp(p->GetMinExprHdlString(), "-1") == 0) {
      preset.push_back(min);
      applied.push_back(max);
    } else {
      applied.push_back(min);
      applied.push_back(max);
    }
  }
}

bool DependentsAlreadyAssigned(const TExpr* e, const TExprList& list) {
  // The set is rebuilt on each call; OrderExprList instead keeps one set that shrinks as it goes.
  const std::unordered_set<const TExpr*> set(list.begin(), list.end());
  return !AnyDependentIn(e, set);
}

// Builds the order from the back. An expression is taken once no pending one reads it, and goes in
// front of those taken before. If B reads A, the first pass skips A and takes B, the second puts A
// before it: A, B. Unrelated expressions therefore come out in reverse order of taking.
void OrderExprList(TExprList& pendingList, const TExprList&, TExprList& preset) {
  std::deque<TExpr*> out;
  std::unordered_set<const TExpr*> pending(pendingList.begin(), pendingList.end());
  TExprList order = pendingList;
  // Taking one expression can free those it reads, so passes repeat until one moves nothing.
  // Expressions that read each other in a circle never become free and stay pending, as does
  // whatever they read.
  for (bool moved = true; moved;) {
    moved = false;
    for (TExpr* e : order) {
      if (!pending.count(e)) continue;  // moved already, maybe as a partner
      if (TextOf(e).empty()) continue;
      if (AnyDependentIn(e, pending)) continue;
      TExpr* partner = PartnerOf(e);
      auto take = [&](TExpr* x) {
        pending.erase(x);
        out.push_front(x);
        moved = true;
      };
      // With no partner, or with the partner already placed, only the formulas' own dependencies
      // matter.
      if (!partner || !pending.count(partner)) {
        take(e);
        continue;
      }
      const std::string name = AttrName(e);
      // Two bounds that both have formulas are placed separately. With min "5" and an empty max,
      // the last branch applies: max is pushed first and min in front of it, so P1_min is assigned
      // before P1_max reads it. That branch waits until nothing pending reads the partner either.
      if ((name == "min" || name == "max") && !TextOf(partner).empty()) take(e);
      else if ((name == "MinLH" || name == "MinHL") && TextOf(partner) != "0") take(e);
      else if (!AnyDependentIn(partner, pending)) take(partner), take(e);
    }
  }
  // What could not be ordered (empty formulas) goes last, in its order.
  TExprList result;
  result.reserve(out.size() + preset.size() + pending.size());
  // The preset halves take their values from the applied inputs, which are
  // assigned before everything: they go first, in their order.
  for (TExpr* e : preset) result.push_back(e);
  // Moved expressions were erased from pending, so this list and the leftovers below do not
  // overlap.
  for (TExpr* e : out) result.push_back(e);
  for (TExpr* e : order)
    if (pending.count(e)) result.push_back(e);
  preset.clear();
  pendingList.swap(result);
}

// Both lists are emptied first, so earlier contents are lost. Clocks come first, then library
// parameters, the diagram's own parameters and the register formulas; this sequence also settles
// the order of leftovers. Sorting must wait until all sources are in, because an expression added
// later could read one already placed.
void PutParmsInOrder(TExprList& exprs, TExprList& applied) {
  exprs.clear();
  applied.clear();
  AddSignalsToClockAndParmExprList(exprs);
  TExprList preset;
  for (TParmDataList* lib : GetHdlHost().GetLibs())
    if (lib) PutParmsOnClockAndParmExprList(*lib, true, exprs, applied, preset);
  if (TParmDataList* own = gActiveDiagram().parmDatas) PutParmsOnClockAndParmExprList(*own, false, exprs, applied, preset);
  if (const DList<TExpr*>* regs = gActiveDiagram().registerExprs)
    for (const DListElement<TExpr*>* e = regs->head.next; e != &regs->tail; e = e->next)
      if (e->item) exprs.push_back(e->item);
  OrderExprList(exprs, applied, preset);
}

void DefineVerParmsInOrder(std::ostream& os) { WriteAssignments(os, TLang::kVerilog); }
void DefineVhdlParmsInOrder(std::ostream& os) { WriteAssignments(os, TLang::kVhdl); }
void DefineVeraParmsInOrder(std::ostream& os) { WriteAssignments(os, TLang::kVera); }
