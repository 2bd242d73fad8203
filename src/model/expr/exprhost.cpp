#include "model/expr/exprhost.h"

#include <cstring>

#include "core/active.h"
#include "model/expr/exprobj.h"
#include "model/expr/exprowner.h"
#include "options/fixtime.h"
#include "options/style.h"
#include "options/stylehost.h"

IExprHost::~IExprHost() = default;

bool IExprHost::FindParmData(const char*, TExpr*&, TExpr*&) { return false; }

bool IExprHost::ReferenceLibraryParmData(const char*, TExpr*&, TExpr*&) { return false; }

const char* IExprHost::GetLibraryName(const TLibrary*) { return ""; }

char IExprHost::GetLibrarySeparator() { return ':'; }

TExprOwner* IExprHost::FindSignal(const char*) { return nullptr; }

TExpr* IExprHost::GetClockExpr(TExprOwner*, const char*) { return nullptr; }

TExpr* IExprHost::GetRegisterExprFromList(const char* name, char kind, bool max) {
  const DList<TExpr*>* list = gActiveDiagram().registerExprs;
  if (!list || !name) return nullptr;
  const char* qualifier = GetExpectedQualifier(kind, max);
  for (const DListElement<TExpr*>* e = list->head.next; e != &list->tail; e = e->next) {
    const TExpr* x = e->item;
    if (x && x->GetOwner() && x->GetOwner()->name == name && std::strcmp(x->GetAttrName(), qualifier) == 0)
      return e->item;
  }
  return nullptr;
}

TMacroList* IExprHost::GetMacros() { return gActiveDiagram().macros; }

DList<TExpr*>* IExprHost::GetChangedExpressions() {
  if (DList<TExpr*>* l = gActiveDiagram().changedExprs) return l;
  static DList<TExpr*> processWide;
  return &processWide;
}

double IExprHost::GetLargestTime() { return kTimeLimit; }

const char* IExprHost::GetSimulationLanguage() { return ""; }

void IExprHost::TextToRTFString(const char* text, TMyString& rtf) {
  // The drawing pane's font; without a font of its own, the diagram's default.
  const TDiagramStyle* style = GetDiagramStyle();
  const LOGFONT* font = style->DrawWndFont.HasOwnFont() ? &style->DrawWndFont.GetLogFont()
                        : style->HasOwnFont()           ? &style->GetLogFont()
                                                        : nullptr;
  GetStyleHost().TextToRTFString(text, rtf, font);
}

namespace {
IExprHost& DefaultHost() {
  static IExprHost host;
  return host;
}
IExprHost* gHost = nullptr;
}  // namespace

IExprHost& GetExprHost() { return gHost ? *gHost : DefaultHost(); }

IExprHost* SetExprHost(IExprHost* host) {
  IExprHost* previous = gHost;
  gHost = host;
  return previous;
}

const char* GetExpectedQualifier(char kind, bool max) {
  switch (kind) {
    case 'P': return max ? "ClockToOutMaxLH" : "ClockToOutMinLH";
    case 'N': return max ? "ClockToOutMaxHL" : "ClockToOutMinHL";
    case 'S': return "Setup";
    default: return "Hold";
  }
}
