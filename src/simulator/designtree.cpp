/*
 * Presents the engine's parsed design as a tree: a root with a table of modules, and under each
 * module its ports, signals and component instances. An instance points to its module through
 * fType, and once the modules are filled in, FillOutModuleComponents copies each module's contents
 * into its instances, level by level. BuildFileTreeList then groups the same module objects by
 * source file. Scopes read names, lines and ranges from the engine's nodes on demand, and composed
 * names share one static buffer.
 */
#include "simulator/designtree.h"

#include <strings.h>

#include <cstring>

#include "platform/msgbox.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/tree.h"

using namespace zembl;

namespace {
IDesignTreeProject* gTreeProject = nullptr;
TConnectionValueHook gValueHook = nullptr;

bool NameIs(const char* className, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (strcasecmp(className ? className : "", n) == 0) return true;
  return false;
}

// Gives an empty string rather than null for a missing or unexpected node, so callers can compare
// or print the result directly.
const char* IdentText(tree_node* id) {
  if (!id) return "";
  if (id->code == IDENTIFIER_NODE) return IDENTIFIER_POINTER(id);
  return "";
}

// Writes indent + 1 steps of three spaces, so level 0 is already set in by three.
void Indent(std::ostream& out, int indent) {
  for (int i = 0; i <= indent; ++i) out << "   ";
}

const char* CanonicalOf(TSFileName* f) { return f ? f->GetCanonical() : ""; }

// A port declared again as a register keeps its values in that second
// declaration.
tree_node* ValueDecl(tree_node* d) {
  // The class test comes before the redirect is read, so only declaration nodes are asked for one.
  if (d && TREE_CODE_CLASS(d->code) == 'd' && (d->flags & TF_PORT_REDEFINED) && DECL_REDIRECT(d)) return DECL_REDIRECT(d);
  return d;
}
bool HasRange(tree_node* d) {
  return d && (d->code == NET_VECTOR_DECL || d->code == REG_VECTOR_DECL || d->code == ARRAY_DECL);
}
}  // namespace

// The type name of a declaration, or null when the node is not a declaration or has no type text.
// For an array, slot 0 holds the code of the element type, and anything other than integer, time
// or real is reported as reg.
const char* GetTreeType(tree_node* decl) {
  if (!decl || TREE_CODE_CLASS(decl->code) != 'd') return nullptr;
  decl = ValueDecl(decl);
  if (decl->code == ARRAY_DECL) {
    switch (TREE_SLOT(decl, 0).i) {
      case INTEGER_DECL: return "integer";
      case TIME_DECL: return "time";
      case REAL_DECL: return "real";
      default: return "reg";
    }
  }
  const char* t = decl_type(decl);
  return t && *t ? t : nullptr;
}

IDesignTreeProject* GetDesignTreeProject() { return gTreeProject; }
// Hands back the previous project so that a caller can put it back later.
IDesignTreeProject* SetDesignTreeProject(IDesignTreeProject* project) {
  IDesignTreeProject* previous = gTreeProject;
  gTreeProject = project;
  return previous;
}
void SetConnectionValueHook(TConnectionValueHook hook) { gValueHook = hook; }

// ---- TTreeConcreteScope ----

TTreeConcreteScope::TTreeConcreteScope(tree_node* node)
    : ITreeScope(node), fFile(TSFileName::NewTSFileName(kPrimitiveTypesFile)) {}

// One buffer serves every scope, so text returned by GetFullName, or by the GetDisplayString
// methods here, lasts only until the next such call. Copy it before asking for a second name.
std::string& TTreeConcreteScope::FullNameBuffer() {
  static std::string buffer;
  return buffer;
}

// Takes over the file and the node pointer only. The copy has no parent or children from the
// source, and both scopes refer to the same engine node.
void TTreeConcreteScope::Duplicate(ITreeScope* source) {
  fFile = source->GetFileName();
  fNode = source->GetOstrivanNode();
}

void TTreeConcreteScope::SetFileName(const char* text) { fFile = TSFileName::NewTSFileName(text ? text : ""); }

int TTreeConcreteScope::GetFileLine() { return fNode ? int(TREE_LINE(fNode)) : -1; }

// Collects the scopes from this one up to the root, drops the root and joins the names downwards:
// clk in u1 in top gives top.u1.clk. A scope without a parent counts as the root itself, so its
// path is empty.
const char* TTreeConcreteScope::GetFullName() {
  std::vector<ITreeScope*> chain;
  for (ITreeScope* s = this; s; s = s->GetParent()) chain.push_back(s);
  chain.pop_back();  // the root: not part of the path
  // The names may come from the buffer itself (a module's display string):
  // compose apart and copy in at the end.
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '.';
    path += (*it)->GetName();
  }
  FullNameBuffer() = path;
  return FullNameBuffer().c_str();
}

// Each class tests its own names and then asks its base class, so an object also answers to the
// names of its ancestors. Case does not matter.
bool TTreeConcreteScope::IsA(const char* className) {
  return NameIs(className, {"ttreeconcretescope", "itreescope"});
}

// ---- ITreeInst ----

void ITreeInst::Duplicate(ITreeScope* source) {
  TTreeConcreteScope::Duplicate(source);
  if (auto* inst = dynamic_cast<ITreeInst*>(source)) fType = inst->GetType();
}

// Finds the module table by climbing to the root, so the instance must have its parent set first;
// otherwise fType stays unchanged. A module not seen yet is created empty under that name, which
// lets an instance come before its module's definition.
void ITreeInst::SetType(const char* moduleName) {
  ITreeScope* top = this;
  while (top->GetParent()) top = top->GetParent();
  if (auto* root = dynamic_cast<TTreeSuperModule*>(top)) fType = root->GetModule(moduleName, true);
}

const char* ITreeInst::GetTypeString() { return fType ? fType->GetName() : ""; }

// The answer comes from the nearest ancestor that decides for itself; a scope outside the tree
// cannot be watched.
bool ITreeInst::CanWatch() { return fParent && fParent->CanWatch(); }

bool ITreeInst::IsA(const char* className) {
  return NameIs(className, {"itreeinst"}) || TTreeConcreteScope::IsA(className);
}

// ---- TTreeConnectionInst ----

TTreeConnectionInst::TTreeConnectionInst(tree_node* decl) : ITreeInst(decl) {
  // A declaration without a file keeps the primitive types file that the base constructor put in.
  if (decl && TREE_FILE(decl)) SetFileName(TREE_FILE(decl));
}

const char* TTreeConnectionInst::GetName() { return fNode ? IdentText(DECL_NAME(fNode)) : ""; }

int TTreeConnectionInst::GetFileLine() { return fNode ? int(TREE_LINE(fNode)) : -1; }

ITreeScope* TTreeConnectionInst::Clone() {
  auto* c = new TTreeConnectionInst;
  c->Duplicate(this);
  return c;
}

bool TTreeConnectionInst::IsArrayDecl() const { return fNode && fNode->code == ARRAY_DECL; }
bool TTreeConnectionInst::IsParameterDecl() const { return fNode && fNode->code == PARAM_DECL; }

// Only vectors and arrays of vectors have a range of their own; the engine
// keeps working values in the range words of other declarations (integers,
// parameters), which the tree shows as scalars without touching them.
int TTreeConnectionInst::GetIntMsb() {
  tree_node* d = ValueDecl(fNode);
  return HasRange(d) ? int(DECL_MSB_VALUE(d)) : 0;
}
int TTreeConnectionInst::GetIntLsb() {
  tree_node* d = ValueDecl(fNode);
  return HasRange(d) ? int(DECL_LSB_VALUE(d)) : 0;
}
// Writes into the engine's declaration, not into this object, so every copy that shares the node
// sees the new value. Scalars and arrays are left alone.
void TTreeConnectionInst::SetMSB(int msb) {
  tree_node* d = ValueDecl(fNode);
  if (HasRange(d) && d->code != ARRAY_DECL) DECL_MSB_VALUE(d) = msb;
}
void TTreeConnectionInst::SetLSB(int lsb) {
  tree_node* d = ValueDecl(fNode);
  if (HasRange(d) && d->code != ARRAY_DECL) DECL_LSB_VALUE(d) = lsb;
}
int TTreeConnectionInst::GetLBound() { return IsArrayDecl() ? int(ARRAY_FIRST_VALUE(fNode)) : 0; }
int TTreeConnectionInst::GetUBound() { return IsArrayDecl() ? int(ARRAY_SECOND_VALUE(fNode)) : 0; }

const char* TTreeConnectionInst::GetDirection() {
  if (!fNode) return "";
  const bool in = fNode->flags & TF_PORT_INPUT, out = fNode->flags & TF_PORT_OUTPUT;
  if (in && out) return "inout";
  if (in) return "input";
  if (out) return "output";
  return "";
}

// Shows one range at most: a vector gives data[7:0], while an array whose elements have equal
// bounds gives its own range, as in mem[255:0]. Equal bounds print no range, so a vector declared
// [0:0] looks like a scalar.
const char* TTreeConnectionInst::GetDisplayString() {
  std::string text = GetName();
  const int msb = GetIntMsb(), lsb = GetIntLsb();
  if (msb != lsb) {
    text += "[" + std::to_string(msb) + ":" + std::to_string(lsb) + "]";
  } else if (GetUBound() != GetLBound()) {
    text += "[" + std::to_string(GetUBound()) + ":" + std::to_string(GetLBound()) + "]";
  }
  FullNameBuffer() = text;
  return FullNameBuffer().c_str();
}

const char* TTreeConnectionInst::GetStateString() { return gValueHook ? gValueHook(this) : ""; }

bool TTreeConnectionInst::CanWatch() { return !IsArrayDecl() && ITreeInst::CanWatch(); }

bool TTreeConnectionInst::IsA(const char* className) {
  return NameIs(className, {"ttreeconnectioninst"}) || ITreeInst::IsA(className);
}

void TTreeConnectionInst::Dump(std::ostream& out, int indent, bool) {
  out.flush();
  Indent(out, indent);
  if (fType) out << fType->GetName() << "  ";
  else out << "<<no type>>   ";
  out << GetFullName() << "  (" << static_cast<const void*>(fFile) << "," << GetFileLine() << ")" << '\n';
  Indent(out, indent);
  out << " MSB,LSB=" << GetIntMsb() << "," << GetIntLsb() << '\n';
  Indent(out, indent);
  out << " lbound,ubound=" << GetLBound() << "," << GetUBound() << '\n';
}

// ---- TTreeComponentInst ----

TTreeComponentInst::TTreeComponentInst(tree_node* instance) : ITreeInst(instance) { BuildSubNodeList(); }

TTreeComponentInst::~TTreeComponentInst() = default;

// Each list goes in at the head, so the reverse order here leaves ports first, then signals, then
// components.
void TTreeComponentInst::BuildSubNodeList() {
  fSubNodes.addAtHead(&fComponents);
  fSubNodes.addAtHead(&fSignals);
  fSubNodes.addAtHead(&fPorts);
}

const char* TTreeComponentInst::GetName() {
  if (!fNode || fNode->code != INSTANCE_NODE) return "";
  return IdentText(INSTANCE_NAME(fNode));
}

int TTreeComponentInst::GetFileLine() { return fNode ? int(TREE_LINE(fNode)) : -1; }

ITreeScope* TTreeComponentInst::Clone() {
  auto* c = new TTreeComponentInst;
  c->Duplicate(this);
  return c;
}

void TTreeComponentInst::AddComponent(ITreeScope* node) {
  fComponents.addAtTail(node);
  node->SetParent(this);
}
void TTreeComponentInst::AddPort(ITreeScope* node) {
  fPorts.addAtTail(node);
  node->SetParent(this);
}
void TTreeComponentInst::AddSignal(ITreeScope* node) {
  fSignals.addAtTail(node);
  node->SetParent(this);
}

namespace {
// The cast relies on the list holding only TTreeConnectionInst objects, so nothing else may be
// added as a port or signal. The first exact match wins, and a null name is looked up as the empty
// string.
TTreeConnectionInst* FindByName(TTreeMemberList& list, const char* name) {
  for (auto* e = list.head.next; e != &list.tail; e = e->next)
    if (std::strcmp(e->item->GetName(), name ? name : "") == 0) return static_cast<TTreeConnectionInst*>(e->item);
  return nullptr;
}
}  // namespace

TTreeConnectionInst* TTreeComponentInst::GetPort(const char* name) { return FindByName(fPorts, name); }
TTreeConnectionInst* TTreeComponentInst::GetSignal(const char* name) { return FindByName(fSignals, name); }

// Fills this instance with copies of its module's ports, signals and components, then does the
// same for each copied component. If top holds u1 of type A, and A holds u2 of type B, u1 gets its
// own u2, which in turn gets B's contents. Clones come without children, so the order in which
// modules are rebuilt does not matter. Nothing is emptied first: a second call on the same
// instance would add everything again.
void TTreeComponentInst::Rebuild(TTreeSuperModule* root) {
  if (!fType) {
    kv::MessageBox("Type is null inside of a TTreeComponentInst::Rebuild", "Error", kv::MB_OK);
    return;
  }
  auto copyInto = [&](TTreeMemberList& from, void (TTreeComponentInst::*add)(ITreeScope*)) {
    for (auto* e = from.head.next; e != &from.tail; e = e->next) {
      ITreeScope* c = e->item->Clone();
      if (!c) continue;
      if (root) root->Adopt(c);
      (this->*add)(c);
    }
  };
  copyInto(*fType->GetPorts(), &TTreeComponentInst::AddPort);
  copyInto(*fType->GetSignals(), &TTreeComponentInst::AddSignal);
  copyInto(*fType->GetComponents(), &TTreeComponentInst::AddComponent);
  for (auto* e = fComponents.head.next; e != &fComponents.tail; e = e->next) e->item->Rebuild(root);
}

bool TTreeComponentInst::IsLeaf() { return fSubNodes.IsEmpty(); }

bool TTreeComponentInst::IsA(const char* className) {
  return NameIs(className, {"ttreecomponentinst"}) || ITreeInst::IsA(className);
}

void TTreeComponentInst::AddThisInstanceToModuleInstanceList() {
  if (fType) fType->AddInstance(this);
}

// Records this instance and those below it in the instance lists of their modules. Nested
// instances exist only after Rebuild, so that has to run first. An instance without a type is not
// recorded, but its components are still visited.
void TTreeComponentInst::AddInstanceAndSubComponentInstances() {
  AddThisInstanceToModuleInstanceList();
  for (auto* e = fComponents.head.next; e != &fComponents.tail; e = e->next)
    static_cast<TTreeComponentInst*>(e->item)->AddInstanceAndSubComponentInstances();
}

// Without full, only the heading line is written; with it, the three lists follow, one level
// deeper.
void TTreeComponentInst::Dump(std::ostream& out, int indent, bool full) {
  out.flush();
  Indent(out, indent);
  if (full) out << "begin ";
  if (fType) out << fType->GetName() << "   ";
  out << GetFullName() << "()" << "  (" << static_cast<const void*>(fFile) << "," << GetFileLine() << ")" << '\n';
  if (!full) return;
  const std::pair<const char*, TTreeMemberList*> lists[] = {
      {" **Ports**", &fPorts}, {" **Signals**", &fSignals}, {" **Components**", &fComponents}};
  for (const auto& [heading, list] : lists) {
    Indent(out, indent);
    out << heading << '\n';
    for (auto* e = list->head.next; e != &list->tail; e = e->next) e->item->Dump(out, indent + 1, true);
  }
  Indent(out, indent);
  out << "end " << GetFullName() << '\n';
}

// ---- TTreeModule ----

TTreeModule::TTreeModule(const char* name) : TTreeComponentInst(nullptr), fName(name ? name : "") {}

int TTreeModule::GetFileLine() { return fNode ? int(TREE_LINE(fNode)) : -1; }

// The base constructor runs its own version, not this override, so ports, signals and components
// are already in place; this adds only the instance list behind them.
void TTreeModule::BuildSubNodeList() { fSubNodes.addAtTail(&fInstantiations); }

// A module already holds its own declarations, so unlike an instance it copies nothing into itself
// and only has its components filled.
void TTreeModule::Rebuild(TTreeSuperModule* root) {
  for (auto* e = fComponents.head.next; e != &fComponents.tail; e = e->next) e->item->Rebuild(root);
}

const char* TTreeModule::GetDisplayString() {
  std::string text = fTop ? std::string("<<< ") + GetName() + " >>>" : std::string(GetName());
  FullNameBuffer() = text;
  return FullNameBuffer().c_str();
}

bool TTreeModule::IsA(const char* className) {
  return NameIs(className, {"TTreeModule"}) || TTreeComponentInst::IsA(className);
}

void TTreeModule::Dump(std::ostream& out, int indent, bool) {
  out.flush();
  if (!fNode) {
    out << "TTreeModule " << GetName() << " has no OstrivanNode (probably a primitive)." << '\n';
    return;
  }
  Indent(out, indent);
  out << "Top Level : " << GetName() << "()" << " (" << CanonicalOf(fFile) << "," << GetFileLine() << ")" << '\n';
  const std::pair<const char*, TTreeMemberList*> lists[] = {{"  **Ports**", &fPorts},
                                                            {"  **Signals**", &fSignals},
                                                            {"  **Components**", &fComponents},
                                                            {"  **Instances**", &fInstantiations}};
  for (const auto& [heading, list] : lists) {
    Indent(out, indent);
    out << heading << '\n';
    for (auto* e = list->head.next; e != &list->tail; e = e->next) e->item->Dump(out, indent + 1, true);
  }
  Indent(out, indent);
  out << "end " << GetName() << '\n';
}

// ---- TTreeSuperModule ----

TTreeSuperModule::TTreeSuperModule() = default;

TTreeSuperModule::~TTreeSuperModule() {
  fChildren.Empty();
  fFiles.Empty();
}

bool TTreeSuperModule::IsA(const char* className) { return NameIs(className, {"ttreesupermodule", "itreescope"}); }

// The index maps a name to its position in fTable. Removing an entry shifts all later positions,
// so the map is built anew.
void TTreeSuperModule::Reindex() {
  fIndex.clear();
  for (size_t i = 0; i < fTable.size(); ++i) fIndex[fTable[i].first] = i;
}

// Looks the module up by name and, if asked, creates it. A new module goes into the child list,
// the table and the index together; its position is the table size before it is appended, so the
// first one gets 0. An empty or null name gives null even when create is set.
TTreeModule* TTreeSuperModule::GetModule(const char* name, bool create) {
  if (!name || !*name) return nullptr;
  auto it = fIndex.find(name);
  if (it != fIndex.end()) return fTable[it->second].second;
  if (!create) return nullptr;
  auto* m = Adopt(new TTreeModule(name));
  m->SetParent(this);
  ++fModuleCount;
  fChildren.addAtTail(m);
  fIndex[m->GetName()] = fTable.size();
  fTable.emplace_back(m->GetName(), m);
  return m;
}

// Replaces the module behind a name the table already knows; an unknown name is ignored. The entry
// keeps its position, so the index stays correct.
void TTreeSuperModule::AttachComponent(ITreeScope* node) {
  if (!node || !node->IsA("TTreeModule")) return;
  auto it = fIndex.find(node->GetName());
  if (it == fIndex.end()) return;
  fTable[it->second].second = static_cast<TTreeModule*>(node);
  fChildren.addAtTail(node);
}

void TTreeSuperModule::RemoveChild(ITreeScope* node) {
  if (!node) return;
  Delete(node->GetName());
  fChildren.detach(node);
}

// Enters an existing module in the table only: it is not made a child and keeps its parent, so its
// full name still runs through its real root. The file view depends on this. A name already
// present keeps its first module.
void TTreeSuperModule::Add(const char* name, ITreeScope* object) {
  if (!name || !object || !object->IsA("TTreeModule") || fIndex.count(name)) return;
  fIndex[name] = fTable.size();
  fTable.emplace_back(name, static_cast<TTreeModule*>(object));
}

// A negative length means that the name ends at its null character; otherwise only the first
// length characters count.
bool TTreeSuperModule::Exists(const char* name, int length) const {
  if (!name) return false;
  const std::string key = length < 0 ? std::string(name) : std::string(name, size_t(length));
  return fIndex.count(key) != 0;
}

// Removes the table entry but neither frees the module nor takes it off the child list. With three
// entries delivered, deleting position 1 lowers fDelivered to 2, where the old entry 3 now stands,
// so the walk skips nothing.
void TTreeSuperModule::Delete(const char* name, int length) {
  if (!Exists(name, length)) return;
  const std::string key = length < 0 ? std::string(name) : std::string(name, size_t(length));
  const size_t at = fIndex[key];
  if (fTable[at].second == fCurrent) fCurrent = nullptr;
  fTable.erase(fTable.begin() + long(at));
  // An iteration under way keeps its place among the entries that remain.
  if (int(at) < fDelivered) --fDelivered;
  --fIterCount;
  Reindex();
}

// Also steps to the first entry: fCurrent is then entry 0, and the next GetNextPair gives entry 1.
// Returns the number of entries, 0 for an empty table.
int TTreeSuperModule::InitIterator() {
  fCurrent = nullptr;
  GetNextPair();
  return int(fTable.size());
}

// A null fCurrent means start from the beginning, so a table of A and B yields A, B, null and then
// A again. The count is taken at the start, which keeps modules added during a walk out of it. At
// the end key and keyLength are left untouched.
TTreeModule* TTreeSuperModule::GetNextPair(const char** key, int* keyLength) {
  if (!fCurrent) {
    fDelivered = 0;
    fIterCount = int(fTable.size());
  }
  if (fDelivered < fIterCount && fDelivered < int(fTable.size())) {
    auto& entry = fTable[size_t(fDelivered++)];
    if (key) *key = entry.first.c_str();
    if (keyLength) *keyLength = int(entry.first.size());
    fCurrent = entry.second;
  } else {
    fCurrent = nullptr;
  }
  return fCurrent;
}

// Run this once, after all modules have their contents, since Rebuild copies what it finds at that
// moment and adds to what is there.
void TTreeSuperModule::FillOutModuleComponents() {
  for (auto* e = fChildren.head.next; e != &fChildren.tail; e = e->next) e->item->Rebuild(this);
}

namespace {
// Turns /lib/cells.v into cells. Only the last extension goes, so a.b.v gives a.b, and a name that
// starts with its only dot is kept whole.
std::string BaseNameWithoutExtension(const char* path) {
  std::string s = path ? path : "";
  const size_t slash = s.rfind('/');
  if (slash != std::string::npos) s = s.substr(slash + 1);
  const size_t dot = s.rfind('.');
  if (dot != std::string::npos && dot > 0) s = s.substr(0, dot);
  return s;
}
}  // namespace

bool IsPrimitiveTypesFile(TSFileName* file) {
  return file && BaseNameWithoutExtension(file->GetCanonical()) == kPrimitiveTypesFile;
}

// Starts with the project's files, so that a file without modules still gets an entry, then puts
// each module under its file. A module from a file outside the project gets a new entry at the
// end, which later modules of that file share.
void TTreeSuperModule::BuildFileTreeList() {
  fFiles.Empty();
  if (gTreeProject)
    for (TSFileName* f : gTreeProject->ProjectFiles()) fFiles.addAtTail(new TTreeFile(f));
  // Walked by index, not through the shared iteration: a walker may be in
  // the middle of the module table while the file view is rebuilt.
  for (auto& [name, module] : fTable) {
    TSFileName* mf = module->GetFileName();
    TTreeFile* target = nullptr;
    for (auto* e = fFiles.head.next; e != &fFiles.tail; e = e->next) {
      TSFileName* ff = e->item->GetFileName();
      // Two name objects can stand for one file, so the canonical text is compared when the
      // pointers differ. A module without a file matches only an entry without one.
      if (ff == mf || (ff && mf && std::strcmp(ff->GetCanonical(), mf->GetCanonical()) == 0)) {
        target = e->item;
        break;
      }
    }
    if (!target) {
      target = new TTreeFile(mf);
      fFiles.addAtTail(target);
    }
    target->GetSuperModule()->Add(module->GetName(), module);
  }
  for (auto* e = fFiles.head.next; e != &fFiles.tail; e = e->next)
    e->item->SetNoModules(e->item->GetSuperModule()->InitIterator() <= 0);
}

// At most one module is marked as top: the old mark is removed before the new one is set. An
// unknown name leaves the present top in place.
void TTreeSuperModule::SetTheTopModule(const char* name) {
  TTreeModule* m = GetModule(name, false);
  if (!m) return;
  if (fTop) fTop->SetTopModule(false);
  fTop = m;
  m->SetTopModule(true);
}

void TTreeSuperModule::Dump(std::ostream& out, int, bool) {
  out.flush();
  out << "begin supermodule" << '\n';
  out << "keys" << "(" << fModuleCount << "):  ";
  for (auto& entry : fTable) out << entry.first << ", ";
  out << '\n';
  for (auto* e = fChildren.head.next; e != &fChildren.tail; e = e->next) e->item->Dump(out, 0, true);
  out << "end supermodule" << '\n';
}

TTreeSuperModule* NewSuperModule() { return new TTreeSuperModule; }
