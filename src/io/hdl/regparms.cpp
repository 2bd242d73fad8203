/*
 * Looks up, creates, updates, deletes and prints the entries of the active diagram's registerExprs
 * list. An entry is known by two strings, its owner's name and its attribute name, compared
 * exactly; there is no index, so a lookup walks the list from its head. The formulas created here
 * for one signal share one owner, which OwnerFor makes on the first request. The list is fetched
 * anew in each function that needs it, and a null list counts as no formulas.
 */
#include "io/hdl/regparms.h"

#include <cstring>
#include <map>
#include <memory>
#include <ostream>

#include "core/active.h"
#include "core/dlist.h"
#include "io/hdl/vhdlnames.h"
#include "model/expr/exprhost.h"
#include "model/expr/exprobj.h"
#include "model/parameters/parmdata.h"

namespace {

// The owners of register formulas, one per signal name.  Formulas keep a
// plain pointer to their owner and live in the diagram's list until the
// diagram goes, so the owners stay for the whole run.
TParmData* OwnerFor(const char* signal) {
  static auto* owners = new std::map<std::string, std::unique_ptr<TParmData>>;
  // The lookup itself inserts an empty slot for a new name, which is then filled; a second formula
  // of the same signal gets the same owner.
  std::unique_ptr<TParmData>& owner = (*owners)[signal];
  if (!owner) {
    owner = std::make_unique<TParmData>();
    owner->SetName(signal);
  }
  return owner.get();
}

// Null becomes an empty string, because std::string objects are built from the result.
const char* Safe(const char* s) { return s ? s : ""; }

}  // namespace

const char* GetExpectedQualifierName(char kind, bool max) { return GetExpectedQualifier(kind, max); }

TExpr* GetRegisterExprFromList(const char* signal, char kind, bool max) {
  const DList<TExpr*>* list = gActiveDiagram().registerExprs;
  if (!list || !signal) return nullptr;
  const char* qualifier = GetExpectedQualifier(kind, max);
  for (const DListElement<TExpr*>* e = list->head.next; e != &list->tail; e = e->next) {
    const TExpr* x = e->item;
    if (x && x->GetOwner() && std::strcmp(x->GetOwner()->name, signal) == 0 &&
        std::strcmp(x->GetAttrName(), qualifier) == 0)
      return e->item;
  }
  return nullptr;
}

std::string addRegisterParameter(const char* formula, const char* signal, char kind) {
  signal = Safe(signal);
  formula = Safe(formula);
  const bool pair = kind == 'P' || kind == 'N';
  // The min formula stands for its pair: once it is found nothing is created, and the max gets the
  // text only if the list holds it. With a null list the call creates nothing but still answers
  // the name.
  if (TExpr* found = GetRegisterExprFromList(signal, kind, false)) {
    found->SetExpr(formula);
    if (pair)
      if (TExpr* max = GetRegisterExprFromList(signal, kind, true)) max->SetExpr(formula);
  } else if (DList<TExpr*>* list = gActiveDiagram().registerExprs) {
    TParmData* owner = OwnerFor(signal);
    TExpr* first = nullptr;
    TExpr* second = nullptr;
    switch (kind) {
      case 'P': first = new TClockToOutMinLHExpr(owner), second = new TClockToOutMaxLHExpr(owner); break;
      case 'N': first = new TClockToOutMinHLExpr(owner), second = new TClockToOutMaxHLExpr(owner); break;
      case 'S': first = new TSetupExpr(owner); break;
      default: first = new THoldExpr(owner); break;
    }
    list->addAtTail(first);
    if (second) list->addAtTail(second);
    first->SetExpr(formula);
    if (second) second->SetExpr(formula);
  }
  if (pair) return std::string(signal) + "_ClockToOut";
  return std::string(signal) + "_" + GetExpectedQualifier(kind, false);
}

void addRegisterExpression(std::ostream& os, const char* formula, const char* signal, char kind) {
  os << addRegisterParameter(formula, signal, kind);
}

bool AreRegisters() {
  const DList<TExpr*>* list = gActiveDiagram().registerExprs;
  return list && list->getItemsInContainer() > 0;
}

void DeleteRegisterExpressionsOwnedBy(const char* signal) {
  DList<TExpr*>* list = gActiveDiagram().registerExprs;
  if (!list || !signal) return;
  for (DListElement<TExpr*>* e = list->head.next; e != &list->tail;) {
    // Read before detach, since e must not be used once its item has left the list.
    DListElement<TExpr*>* next = e->next;
    TExpr* x = e->item;
    // A formula that others depend on stays; the count is taken when the walk reaches it.
    if (x && x->GetOwner() && std::strcmp(x->GetOwner()->name, signal) == 0 && x->GetDependents().getItemsInContainer() == 0) {
      list->detach(x);
      delete x;
    }
    e = next;
  }
}

// Null yields "_", and a formula without an owner yields "_" followed by its attribute name.
std::string RegisterVariableName(const TExpr* expr) {
  return std::string(expr && expr->GetOwner() ? static_cast<const char*>(expr->GetOwner()->name) : "") + "_" +
         (expr ? expr->GetAttrName() : "");
}

void VERPrintRegisterParmDeclarations(std::ostream& os) {
  // This also rules out a null list, so the loop below needs no check of its own.
  if (!AreRegisters()) return;
  os << "// Register Parameter Declarations" << "\n";
  const DList<TExpr*>* list = gActiveDiagram().registerExprs;
  for (const DListElement<TExpr*>* e = list->head.next; e != &list->tail; e = e->next)
    os << "    real " << RegisterVariableName(e->item) << ";" << "\n";
  os << "\n";
}

void VHDLPrintRegisterParmDeclarations(std::ostream& os) {
  if (!AreRegisters()) return;
  os << "  -- Register Parameter Declarations" << "\n";
  const DList<TExpr*>* list = gActiveDiagram().registerExprs;
  for (const DListElement<TExpr*>* e = list->head.next; e != &list->tail; e = e->next)
    os << "  signal " << MakeLegalVhdlName(RegisterVariableName(e->item).c_str()) << " : time := 0 ns;\n";
}
