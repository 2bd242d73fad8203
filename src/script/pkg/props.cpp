// Properties, histories and lists of texts for scripts: TPropPtr,
// TPropListPtr, THistoryListPtr, TMyStringIterPtr and TMyStringPtr.
#include <string>

#include "core/prop.h"
#include "options/histlist.h"
#include "options/options.h"
#include "script/bind.h"
#include "script/pkg/packages24.h"

namespace {

using TMyStringIter = DListIterator<TMyString*>;

// The name, or the first of name0, name1, ... that no other property of the
// property's list has; true when the name was taken as given.  A property
// in no list has nothing to clash with and takes the name.
bool SetNameOrClosest(TProp* p, const char* name) {
  TMyString base(name ? name : "");  // at most 10000 characters
  if (!p->NameAlreadyUsed(name ? name : "")) {
    p->SetName(name ? name : "");
    return true;
  }
  for (unsigned long n = 0;; ++n) {
    const std::string candidate = std::string(static_cast<const char*>(base)) + std::to_string(n);
    if (!p->NameAlreadyUsed(candidate.c_str())) {
      p->SetName(candidate.c_str());
      return false;
    }
  }
}

// A property has one owning list, which deletes it: one that another list
// owns leaves that list first, and one already in this list stays where it
// is, so that no property is ever deleted twice.
void AddProp(TPropList* list, TProp* p) {
  if (p->owner == list) {
    for (DListIterator<TProp*> i(list); i.NotAtTail();)
      if (i.PostInc() == p) return;
  } else if (p->owner) {
    p->owner->detach(p);
  }
  kvbind::TakeOver(p);
  list->Add(p);
}

TMyString* StepText(TMyStringIter* i) { return i->NotAtTail() ? i->PostInc() : nullptr; }

}  // namespace

void RegisterPropertyPackages(kvbind::TRegistry& r) {
  r.Package("TPropPtr")
      .Def("GetName", "THIS", [](TProp* p) -> const char* { return p->name; })
      .Def("SetName", "THIS, name", [](TProp* p, const char* name) { p->SetName(name); })
      .Def("SetNameOrClosest", "THIS, name", SetNameOrClosest)
      .Def("GetValue", "THIS", [](TProp* p) -> const char* { return p->value; })
      .Def("SetValue", "THIS, value", [](TProp* p, const char* value) { p->SetValue(value); });
  r.Package("TPropListPtr")
      .Def("Find", "THIS, name", [](TPropList* l, const char* name) { return l->Find(name); })
      .Def("Add", "THIS, prop", AddProp)
      .Def("AddNoDup", "THIS, name,value", [](TPropList* l, const char* name, const char* value) {
        l->AddNoDup(name, value);
      })
      .Def("Is", "THIS, name", [](TPropList* l, const char* name) { return l->Is(name); });
  r.Package("THistoryListPtr").Def("GetLastEntry", "THIS", [](THistoryList* h) { return h->GetLastEntry(); });
  r.Package("TMyStringIterPtr")
      .Def("Current", "THIS", [](TMyStringIter* i) { return i->NotAtTail() ? i->Current() : nullptr; })
      .Def("PostInc", "THIS", StepText)
      .Def("NotAtTail", "THIS", [](TMyStringIter* i) { return i->NotAtTail(); });
  r.Package("TMyStringPtr").Def("ptr", "THIS", [](TMyString* s) -> const char* { return *s; });
}

bool kvbind::IsApplicationPropList(const void* p) { return p && p == GetAppPropList(); }
