/*
 * Walks the design tree in pre-order, one node for each call of Traverse, without recursion: the
 * path down to the current node is a stack of cursors. A cursor stands on a file, a module of a
 * root, a member list or a single member. GetNext either opens the level below it or moves it to
 * its next sibling, and Traverse pushes, keeps or pops according to the result. A cursor on a root
 * keeps no position of its own but uses the root's one iterator, so walks over the same root move
 * each other.
 */
#include "simulator/treewalk.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {
TTreeContextMenuHook& MenuHook() {
  static TTreeContextMenuHook hook;
  return hook;
}

// Released cursors, kept for the next walk: the head is the one released
// last, the tail the one released longest ago.
TTreeList<CallStackItem*>& Pool() {
  static TTreeList<CallStackItem*> pool{"", true};
  return pool;
}
// Kept by hand beside the pool: whatever adds or detaches a cursor there has to change this too.
int gPoolCount = 0;

template <class T>
bool ElementValid(const DList<T>* list, const DListElement<T>* e) {
  // Head and tail are sentinels. In an empty list head.next is the tail, so a cursor set to the
  // first element of an empty list is refused here before its item is read.
  return list && e && e != &list->head && e != &list->tail;
}

// The module a node belongs to: the first module on the way up.
TTreeModule* ModuleOf(ITreeScope* node) {
  // The node itself counts, so a module gives itself. With the parents clk, u1, top, where u1 is
  // an instance and top a module, the climb passes u1 and gives top.
  for (ITreeScope* s = node; s; s = s->GetParent())
    if (s->IsA("TTreeModule")) return static_cast<TTreeModule*>(s);
  return nullptr;
}

bool Uninstantiated(TTreeModule* m) { return m && !m->IsTopModule() && m->GetInstanceList()->IsEmpty(); }
}  // namespace

// Returns the hook installed before, so that a caller can put it back.
TTreeContextMenuHook SetTreeContextMenuHook(TTreeContextMenuHook hook) { return std::exchange(MenuHook(), std::move(hook)); }

// ---- CallStackItem ----

CallStackItem::CallStackItem(DListIterator<TTreeFile*>& files) : fFileList(files.GetList()), fFileElem(files.GetElement()) {}
// Takes no position: the node meant is whichever module the root's iterator stands on when the
// cursor is read.
CallStackItem::CallStackItem(TTreeSuperModule* root) : fRoot(root) {}
CallStackItem::CallStackItem(DListIterator<TTreeMemberList*>& lists)
    : fListList(lists.GetList()), fListElem(lists.GetElement()) {}
CallStackItem::CallStackItem(DListIterator<ITreeScope*>& members)
    : fScopeList(members.GetList()), fScopeElem(members.GetElement()) {}

// The expanded mark is copied too, so the copy goes on where the other stood. Of a root only the
// pointer is copied.
CallStackItem& CallStackItem::operator=(const CallStackItem& other) {
  if (this == &other) return *this;
  fExpanded = other.fExpanded;
  fFileList = other.fFileList, fFileElem = other.fFileElem;
  fRoot = other.fRoot;
  fListList = other.fListList, fListElem = other.fListElem;
  fScopeList = other.fScopeList, fScopeElem = other.fScopeElem;
  return *this;
}

// The element pointers keep their old values; the checks and moves test the list pointer first, so
// an element without its list is not followed.
void CallStackItem::Clean() {
  fExpanded = false;
  fFileList = nullptr;
  fRoot = nullptr;
  fListList = nullptr;
  fScopeList = nullptr;
}

bool CallStackItem::FileValid() const { return ElementValid(fFileList, fFileElem); }
bool CallStackItem::ListValid() const { return ElementValid(fListList, fListElem); }
bool CallStackItem::ScopeValid() const { return ElementValid(fScopeList, fScopeElem); }

bool CallStackItem::IsConnection() const { return ScopeValid() && fScopeElem->item && fScopeElem->item->IsConnection(); }

// Makes a cursor for the first child, or returns null where there is nothing to open. The caller
// must push the new cursor or release it; this one does not move in its own list.
CallStackItem* CallStackItem::GetObjectInternals() {
  if (FileValid()) {
    TTreeFile* f = fFileElem->item;
    TTreeSuperModule* embedded = f->GetSuperModule();
    // The embedded root keeps its iterator between walks; without this the file would open at the
    // module reached last time.
    embedded->InitIterator();
    if (embedded->GetCurrentModule() && !f->HasNoModules()) return TReadTreeTraveler::CreateCallStackItem(embedded);
    return nullptr;
  }
  if (fRoot && fRoot->GetCurrentModule()) {
    TTreeList<TTreeMemberList*>* subs = fRoot->GetCurrentModule()->GetSubNodeList();
    if (subs->IsEmpty()) return nullptr;
    DListIterator<TTreeMemberList*> it(subs);
    return TReadTreeTraveler::CreateCallStackItem(it);
  }
  if (ListValid()) {
    TTreeMemberList* members = fListElem->item;
    if (members->IsEmpty()) return nullptr;
    DListIterator<ITreeScope*> it(members);
    return TReadTreeTraveler::CreateCallStackItem(it);
  }
  if (ScopeValid()) {
    ITreeScope* s = fScopeElem->item;
    if (!s || s->IsLeaf()) return nullptr;
    auto* c = dynamic_cast<TTreeComponentInst*>(s);
    if (!c) return nullptr;
    DListIterator<TTreeMemberList*> it(c->GetSubNodeList());
    return TReadTreeTraveler::CreateCallStackItem(it);
  }
  return nullptr;
}

// Moves this cursor and returns it, or null past the last sibling. The kinds are tested in the
// order file, root, list, member and the first pointer set decides, so a cursor must carry only
// one.
CallStackItem* CallStackItem::IncrementIterator() {
  if (fFileList) {
    if (fFileElem) fFileElem = fFileElem->next;
    return FileValid() ? this : nullptr;
  }
  if (fRoot) return fRoot->GetNextPair() ? this : nullptr;
  if (fListList) {
    if (fListElem) fListElem = fListElem->next;
    return ListValid() ? this : nullptr;
  }
  if (fScopeList) {
    if (fScopeElem) fScopeElem = fScopeElem->next;
    return ScopeValid() ? this : nullptr;
  }
  return nullptr;
}

// The first call on a node opens its children, the second moves on to its sibling. For module A
// with one list, followed by module B, the first call returns a new cursor on the list and the
// second returns this cursor, now on B. A node without children does both in one call.
CallStackItem* CallStackItem::GetNext() {
  if (!fExpanded) {
    fExpanded = true;
    if (CallStackItem* child = GetObjectInternals()) return child;
  }
  // The mark belongs to the node just left; if it stayed set, the next sibling would be passed
  // over without its children.
  fExpanded = false;
  return IncrementIterator();
}

// Tells whether Traverse may stop here. A refused node is merely not returned: its children are
// still walked unless the expanded mark is set as well.
bool CallStackItem::ShowNode() {
  IDesignTreeProject* project = GetDesignTreeProject();
  if (!project || !project->HasProjectView()) return true;
  if (project->HideEmptyLists() && ListValid() && fListElem->item->IsEmpty()) return false;
  // The types of the design's variables and its primitives are kept as
  // modules of their own file; they are no part of the design's hierarchy,
  // in either view.
  TSFileName* file = nullptr;
  if (FileValid()) file = fFileElem->item->GetFileName();
  else if (fRoot && fRoot->GetCurrentModule()) file = fRoot->GetCurrentModule()->GetFileName();
  if (IsPrimitiveTypesFile(file)) {
    // With the mark set, GetNext goes straight to the sibling, so the contents are skipped along
    // with the node.
    fExpanded = true;
    return false;
  }
  return true;
}

const char* CallStackItem::GetDisplayString() {
  if (fFileList) return FileValid() && fFileElem->item->GetFileName() ? fFileElem->item->GetFileName()->GetCanonical() : "";
  if (fRoot) return fRoot->GetCurrentModule() ? fRoot->GetCurrentModule()->GetDisplayString() : "";
  if (fListList) return ListValid() ? fListElem->item->GetName() : "";
  if (fScopeList) return ScopeValid() && fScopeElem->item ? fScopeElem->item->GetDisplayString() : "";
  return "";
}

const char* CallStackItem::GetName() {
  if (fFileList) return FileValid() && fFileElem->item->GetFileName() ? fFileElem->item->GetFileName()->GetCanonical() : "";
  if (fRoot) return fRoot->GetCurrentModule() ? fRoot->GetCurrentModule()->GetName() : "";
  if (fListList) return ListValid() ? fListElem->item->GetName() : "";
  if (fScopeList) return ScopeValid() && fScopeElem->item ? fScopeElem->item->GetName() : "";
  return "";
}

const char* CallStackItem::GetStateString() {
  if (fRoot) return fRoot->GetCurrentModule() ? fRoot->GetCurrentModule()->GetStateString() : "";
  if (fScopeList && ScopeValid() && fScopeElem->item) return fScopeElem->item->GetStateString();
  return "";
}

const char* CallStackItem::GetDirectionString() {
  if (fScopeList && ScopeValid() && fScopeElem->item) return fScopeElem->item->GetDirectionString();
  return "";
}

const char* CallStackItem::GetTypeString() {
  if (fScopeList && ScopeValid() && fScopeElem->item) return fScopeElem->item->GetTypeString();
  return "";
}

TSFileName* CallStackItem::GetFileName() {
  if (fFileList) return FileValid() ? fFileElem->item->GetFileName() : nullptr;
  if (fRoot) return fRoot->GetCurrentModule() ? fRoot->GetCurrentModule()->GetFileName() : nullptr;
  if (fScopeList) return ScopeValid() && fScopeElem->item ? fScopeElem->item->GetFileName() : nullptr;
  return nullptr;
}

int CallStackItem::GetFileLine() {
  if (fFileList) return 1;
  if (fRoot) return fRoot->GetCurrentModule() ? fRoot->GetCurrentModule()->GetFileLine() : -1;
  if (fScopeList) return ScopeValid() && fScopeElem->item ? fScopeElem->item->GetFileLine() : -1;
  return -1;
}

// For a file this is the root embedded in it, not the root whose file list is being walked.
TTreeSuperModule* CallStackItem::GetSuperModule() {
  if (fFileList) return FileValid() ? fFileElem->item->GetSuperModule() : nullptr;
  return fRoot;
}

ITreeScope* CallStackItem::GetITreeScope() { return fScopeList && ScopeValid() ? fScopeElem->item : nullptr; }
TTreeMemberList* CallStackItem::GetITreeScopeList() { return fListList && ListValid() ? fListElem->item : nullptr; }
TTreeFile* CallStackItem::GetFileObject() { return fFileList && FileValid() ? fFileElem->item : nullptr; }

// Describes the node to the installed hook and returns its answer, or 0 when there is no node or
// no hook. A cursor without any position asks for the project's menu.
int CallStackItem::ExecuteContextMenu() {
  TTreeMenuRequest r;
  if (fFileList) {
    r.kind = TTreeMenuKind::kFile;
    r.file = GetFileObject();
    r.first = true;
  } else if (fRoot) {
    TTreeModule* m = fRoot->GetCurrentModule();
    if (!m) return 0;
    r.kind = TTreeMenuKind::kComponent;
    r.scope = m;
    r.first = m->CanWatch();
    r.second = Uninstantiated(m);
  } else if (fListList) {
    TTreeMemberList* list = GetITreeScopeList();
    if (!list) return 0;
    r.kind = TTreeMenuKind::kList;
    r.list = list;
    // The last member tells whether the list can be watched, the first one leads to the module.
    ITreeScope* last = list->IsEmpty() ? nullptr : list->tail.prev->item;
    ITreeScope* first = list->IsEmpty() ? nullptr : list->head.next->item;
    r.first = last && last->CanWatch();
    // An empty list has no member to find its module from; the list's owner
    // is its component, which is the node the menu then starts from.
    r.second = first ? Uninstantiated(ModuleOf(first)) : false;
  } else if (fScopeList) {
    ITreeScope* s = GetITreeScope();
    if (!s) return 0;
    if (s->IsA("TTreeConnectionInst")) r.kind = TTreeMenuKind::kConnection;
    else if (s->IsA("TTreeComponentInst")) r.kind = TTreeMenuKind::kComponent;
    else return 0;
    r.scope = s;
    r.first = s->CanWatch();
    r.second = Uninstantiated(ModuleOf(s));
  } else {
    r.kind = TTreeMenuKind::kProject;
  }
  return MenuHook() ? MenuHook()(r) : 0;
}

// ---- TReadTreeTraveler ----

TReadTreeTraveler::TReadTreeTraveler(TTreeSuperModule* root, bool fileView) { InitializeSuperModule(root, fileView); }

TReadTreeTraveler::TReadTreeTraveler(CallStackItem* cursor, bool fileView) {
  if (cursor && cursor->IsRootPosition()) InitializeSuperModule(cursor->GetSuperModule(), fileView);
}

TReadTreeTraveler::TReadTreeTraveler(DListIterator<TTreeMemberList*>& lists) : fStart(lists), fBase(lists) {}
TReadTreeTraveler::TReadTreeTraveler(DListIterator<ITreeScope*>& members) : fStart(members), fBase(members) {}

// Adding at the tail keeps the deepest cursor at the head. The current node must become the copy's
// own cursor, since the original's is released or moved as that walk goes on.
TReadTreeTraveler::TReadTreeTraveler(const TReadTreeTraveler& other) : fStart(other.fStart), fBase(other.fBase) {
  for (auto* e = other.fStack.head.next; e != &other.fStack.tail; e = e->next) {
    auto* copy = new CallStackItem(*e->item);
    fStack.addAtTail(copy);
    ++fDepth;
    if (e->item == other.fCurrent) fCurrent = copy;
  }
}

TReadTreeTraveler::~TReadTreeTraveler() = default;

void TReadTreeTraveler::InitializeSuperModule(TTreeSuperModule* root, bool fileView) {
  if (!root) return;
  if (fileView) {
    // Has to come first, as the cursors below take head.next of the list it fills.
    root->BuildFileTreeList();
    fStart.Clean();
    fBase.Clean();
    TTreeList<TTreeFile*>* files = root->GetFileTreeList();
    fStart.SetFile(files, files->head.next);
    fBase.SetFile(files, files->head.next);
  } else {
    fStart.SetRoot(root);
    fBase.SetRoot(root);
  }
}

// Leaves fCurrent alone, possibly at a released cursor, so the callers set it afterwards.
void TReadTreeTraveler::ClearStack() {
  while (!fStack.IsEmpty()) {
    CallStackItem* c = fStack.head.next->item;
    fStack.detachFirst();
    DestroyCallStackItem(c);
  }
  fDepth = 0;
}

void TReadTreeTraveler::Reset() {
  ClearStack();
  fCurrent = nullptr;
}

CallStackItem* TReadTreeTraveler::GetStartingPoint() {
  if (fStart.IsRootPosition() && !fStart.GetSuperModule()->GetCurrentModule()) fStart.GetSuperModule()->InitIterator();
  return new CallStackItem(fStart);
}

CallStackItem* TReadTreeTraveler::GetBasePoint() {
  if (fBase.IsRootPosition() && !fBase.GetSuperModule()->GetCurrentModule()) fBase.GetSuperModule()->InitIterator();
  return new CallStackItem(fBase);
}

void TReadTreeTraveler::SetStartingPointToCurrent() {
  if (fCurrent) fStart = *fCurrent;
}

void TReadTreeTraveler::SetStartingPointToBase() {
  if (!fCurrent) return;
  fStart = fBase;
  // Copying the base does not rewind the modules, because their position lives in the root.
  if (fStart.IsRootPosition()) fStart.GetSuperModule()->InitIterator();
}

// More than a question for a root: InitIterator restarts the iterator, so a walk from a root
// begins at its first module. An invalid start answers false and is left for Traverse to refuse.
bool TReadTreeTraveler::IsStartingPointEmpty() {
  if (!fStart.IsValid()) return false;
  if (fStart.IsRootPosition()) return fStart.GetSuperModule()->InitIterator() <= 0;
  if (fStart.IsFilePosition()) return !fStart.GetFileObject();
  if (fStart.IsListPosition()) return !fStart.GetITreeScopeList();
  if (fStart.IsScopePosition()) return !fStart.GetITreeScope();
  return false;
}

// Returns the next visible node, or null at the end; the stack is then empty and a further call
// starts over. The cursor stays the traveler's and the next call may move or release it, so read
// it before that.
CallStackItem* TReadTreeTraveler::Traverse() {
  if (fStack.IsEmpty()) {
    CallStackItem* first = GetStartingPoint();
    // Cursors of the walk come from the pool and go back to it.
    CallStackItem* pooled = CreateCallStackItem();
    *pooled = *first;
    delete first;
    if (IsStartingPointEmpty()) {
      DestroyCallStackItem(pooled);
    } else if (pooled->IsValid()) {
      fCurrent = pooled;
      fStack.addAtHead(pooled);
      ++fDepth;
    } else {
      DestroyCallStackItem(pooled);
    }
  } else {
    // Makes the loop move on before it looks; the node returned last time would pass ShowNode
    // again.
    fCurrent = nullptr;
  }
  while (!fStack.IsEmpty()) {
    if (fCurrent && fCurrent->ShowNode()) break;
    CallStackItem* top = fStack.head.next->item;
    CallStackItem* next = top->GetNext();
    fCurrent = next;
    // A module at depth 1 that opens a list gives depth 2. When the lists run out, that cursor is
    // popped back to depth 1, and the module, already marked expanded, moves to its sibling.
    if (!next) {
      fStack.detachFirst();
      --fDepth;
      DestroyCallStackItem(top);
    } else if (next != top) {
      fStack.addAtHead(next);
      ++fDepth;
    }
  }
  return fCurrent;
}

// Returns false when the node is found and true when it is not. Each level needs its name, lists
// included: if module top has a list Ports holding clk, the path is top.Ports.clk. A failure
// leaves the stack and the current node as they were, though a root's iterator may have moved.
bool TReadTreeTraveler::GotoLocation(const char* path) {
  if (!fBase.IsValid() || !path) return true;
  const std::string p = path;
  if (p == ".") {
    ClearStack();
    CallStackItem* base = GetBasePoint();
    CallStackItem* c = CreateCallStackItem();
    *c = *base;
    delete base;
    c->SetExpanded(false);
    fStack.addAtHead(c);
    ++fDepth;
    fCurrent = c;
    return false;
  }
  if (p.empty()) return true;
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t dot = p.find('.', start);
    fields.push_back(p.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // One leading dot is allowed: .top.Ports loses its empty first field here. An empty field
  // elsewhere, as in top..clk, fails below.
  if (!fields.empty() && fields.front().empty()) fields.erase(fields.begin());
  if (fields.empty()) return true;
  for (const auto& f : fields)
    if (f.empty()) return true;

  CallStackItem* base = GetBasePoint();
  CallStackItem* cursor = CreateCallStackItem();
  *cursor = *base;
  delete base;
  for (size_t i = 0; i < fields.size(); ++i) {
    // The cursor's own node counts first, then its following siblings.
    bool found = std::strcmp(cursor->GetName(), fields[i].c_str()) == 0 && cursor->IsValid();
    while (!found) {
      if (!cursor->IncrementIterator()) break;
      found = std::strcmp(cursor->GetName(), fields[i].c_str()) == 0;
    }
    if (!found) {
      DestroyCallStackItem(cursor);
      return true;
    }
    if (i + 1 < fields.size()) {
      // The child is made before the cursor is released, since releasing clears the list it is
      // found through.
      CallStackItem* child = cursor->GetObjectInternals();
      DestroyCallStackItem(cursor);
      if (!child) return true;
      cursor = child;
    }
  }
  // The old path is dropped only once the whole name has matched. The stack then holds one cursor,
  // so Traverse goes on below it and through its later siblings, and ends without climbing to the
  // parents.
  Reset();
  cursor->SetExpanded(false);
  fStack.addAtHead(cursor);
  ++fDepth;
  fCurrent = cursor;
  return false;
}

// A reused cursor may still hold old element pointers, so it needs a position before it is read.
CallStackItem* TReadTreeTraveler::CreateCallStackItem() {
  TTreeList<CallStackItem*>& pool = Pool();
  if (pool.IsEmpty()) return new CallStackItem;
  CallStackItem* c = pool.tail.prev->item;
  pool.detachLast();
  --gPoolCount;
  return c;
}

CallStackItem* TReadTreeTraveler::CreateCallStackItem(DListIterator<TTreeFile*>& files) {
  CallStackItem* c = CreateCallStackItem();
  c->SetFile(files.GetList(), files.GetElement());
  return c;
}

CallStackItem* TReadTreeTraveler::CreateCallStackItem(TTreeSuperModule* root) {
  CallStackItem* c = CreateCallStackItem();
  if (root && !root->GetCurrentModule()) root->InitIterator();
  c->SetRoot(root);
  return c;
}

CallStackItem* TReadTreeTraveler::CreateCallStackItem(DListIterator<TTreeMemberList*>& lists) {
  CallStackItem* c = CreateCallStackItem();
  c->SetList(lists.GetList(), lists.GetElement());
  return c;
}

CallStackItem* TReadTreeTraveler::CreateCallStackItem(DListIterator<ITreeScope*>& members) {
  CallStackItem* c = CreateCallStackItem();
  c->SetScope(members.GetList(), members.GetElement());
  return c;
}

void TReadTreeTraveler::DestroyCallStackItem(CallStackItem* cursor) {
  if (!cursor) return;
  // A file list left in a parked cursor would win over the member list set at its next use, as
  // files are tested first.
  cursor->Clean();
  TTreeList<CallStackItem*>& pool = Pool();
  // The count is tested before it grows: at 1000 one more is kept, at 1001 the cursor is deleted.
  if (gPoolCount <= 1000) {
    pool.addAtHead(cursor);
    ++gPoolCount;
  } else {
    delete cursor;
  }
}

int TReadTreeTraveler::PoolSize() { return gPoolCount; }
